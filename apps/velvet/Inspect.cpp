// Class names by demangling the dynamic type, and the tree and store listings.
#include "apps/velvet/Inspect.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"

namespace velvet {

// Turns a node tree and a store's entries into lines of text. treeLines walks the tree depth
// first, a parent ahead of its children, and builds each line with className, imageOf and
// formatNumber. storeLines sends floats through the same formatNumber, so numbers look alike in
// both listings. Negative zero is printed as 0, so that two equal positions do not give different
// text.
std::string formatNumber(double value) {
    char buffer[32];
    // Seven significant digits hide the noise of widening a float: 0.1f becomes 0.10000000149 as a
    // double and still prints as 0.1.
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    std::string text = buffer;
    if (text == "-0")
        text = "0";
    return text;
}

std::string className(const ve::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the deleter has to be free rather than
    // delete. If demangling fails, the raw name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop the namespaces (the engine's ve::, an anonymous one), keeping template arguments.
    size_t cut = std::string::npos;
    // Only a :: outside brackets moves the cut. For ve::Box<ve::Node> the cut stays after the
    // first ve::, giving Box<ve::Node>; without the depth count it would give Node>. The
    // parentheses of (anonymous namespace) open and close again, so the :: behind them still
    // counts.
    int depth = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<' || name[i] == '(')
            ++depth;
        else if (name[i] == '>' || name[i] == ')')
            --depth;
        else if (depth == 0 && name[i] == ':' && name[i + 1] == ':')
            cut = i + 2;
    }
    return cut == std::string::npos ? name : name.substr(cut);
}

// The first child stands for the scene's layer. A null scene and one without children both give
// "none", so callers need no check of their own.
std::string sceneLayerName(const ve::Node* scene) {
    if (!scene || scene->getChildren().empty())
        return "none";
    return className(*scene->getChildren().front());
}

namespace {

// " image=FILE" for a sprite's image or an emitter's particle file, else nothing.
std::string imageOf(const ve::Node& node) {
    std::string file;
    if (auto* sprite = dynamic_cast<const ve::Sprite*>(&node))
        file = sprite->getFileName();
    else if (auto* emitter = dynamic_cast<const ve::ParticleSystem*>(&node))
        file = emitter->getFileName();
    return file.empty() ? std::string() : " image=" + file;
}

// Indents by two spaces a level, so a grandchild of the root starts after four. The line is stored
// before the recursion, which keeps each parent directly above its subtree.
void appendTree(const ve::Node& node, int depth, std::vector<std::string>& out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += className(node);
    line += imageOf(node);
    line += " x=" + formatNumber(node.getPositionX());
    line += " y=" + formatNumber(node.getPositionY());
    line += " sx=" + formatNumber(node.getScaleX());
    line += " sy=" + formatNumber(node.getScaleY());
    line += " rot=" + formatNumber(node.getRotation());
    line += " opacity=" + std::to_string(node.getOpacity());
    line += std::string(" visible=") + (node.isVisible() ? "1" : "0");
    line += " tag=" + std::to_string(node.getTag());
    line += " name=" + node.getName();
    line += " z=" + std::to_string(node.getLocalZOrder());
    line += " gz=" + formatNumber(node.getGlobalZOrder());
    out.push_back(std::move(line));
    for (const ve::Node* child : node.getChildren())
        appendTree(*child, depth + 1, out);
}

}  // namespace

// A null root gives an empty list.
std::vector<std::string> treeLines(const ve::Node* root) {
    std::vector<std::string> out;
    if (root)
        appendTree(*root, 0, out);
    return out;
}

std::vector<std::string> storeLines(const std::vector<ve::KeyValueStore::Entry>& entries) {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const ve::KeyValueStore::Entry& entry : entries) {
        std::string value;
        // std::get throws when the value holds another type than the one asked for, so each case
        // must ask for exactly the type its tag names. Remaining types use the entry's own text.
        switch (entry.type) {
            case ve::KeyValueStore::Type::Bool:
                value = std::get<bool>(entry.value) ? "true" : "false";
                break;
            case ve::KeyValueStore::Type::Int:
                value = std::to_string(std::get<int>(entry.value));
                break;
            case ve::KeyValueStore::Type::Float:
                value = formatNumber(std::get<float>(entry.value));
                break;
            default:
                value = entry.text();
                break;
        }
        out.push_back(entry.key + " = " + value);
    }
    return out;
}

}  // namespace velvet
