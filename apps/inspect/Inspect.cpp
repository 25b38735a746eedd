// Class names by demangling the dynamic type, and the tree and store listings.
#include "apps/inspect/Inspect.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/services/SpriteWithHue.h"

namespace inspect {

std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    std::string text = buffer;
    if (text == "-0")
        text = "0";
    return text;
}

std::string className(const ve::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop the namespaces (the engine's ve::, an anonymous one), keeping template arguments.
    size_t cut = std::string::npos;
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

// " box=X0,Y0,X1,Y1": the content rectangle through every ancestor (the scene's banner squash
// included), in design points, so a script can tell where to tap.
ve::Rect screenBox(const ve::Node& node) {
    return node.getNodeToWorldTransform().applyToRect(
        ve::Rect(ve::Vec2::ZERO, node.getContentSize()));
}

std::string boxOf(const ve::Node& node) {
    const ve::Rect box = screenBox(node);
    // To a hundredth of a point: the float noise of the products is no use to a script.
    auto point = [](float v) {
        return formatNumber(std::round(static_cast<double>(v) * 100) / 100);
    };
    return " box=" + point(box.getMinX()) + "," + point(box.getMinY()) + "," +
           point(box.getMaxX()) + "," + point(box.getMaxY());
}

// A label's text in double quotes: quotes and backslashes escaped, control bytes as \n, \t,
// \r or \xNN, so the node stays on one line.
std::string quotedText(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

// " text=..." for a label, " color=R,G,B" for a sprite, " hue=RADIANS" for a hue sprite.
std::string looksOf(const ve::Node& node) {
    std::string out;
    if (auto* label = dynamic_cast<const ve::Label*>(&node))
        out += " text=" + quotedText(label->getString());
    if (dynamic_cast<const ve::Sprite*>(&node)) {
        const ve::Color3B& c = node.getColor();
        out +=
            " color=" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    if (auto* hue = dynamic_cast<const SpriteWithHue*>(&node))
        out += " hue=" + formatNumber(hue->getHue());
    return out;
}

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
    line += boxOf(node);
    line += looksOf(node);
    out.push_back(std::move(line));
    for (const ve::Node* child : node.getChildren())
        appendTree(*child, depth + 1, out);
}

// Walks the visible nodes only: a hidden node hides everything under it.
bool findShownImage(const ve::Node& node, const std::string& file) {
    if (!node.isVisible())
        return false;
    if (auto* sprite = dynamic_cast<const ve::Sprite*>(&node);
        sprite && sprite->getFileName() == file && node.getDisplayedOpacity() > 0) {
        const ve::Rect box = screenBox(node);
        const ve::Rect frame(0, 0, 640, 1136);
        if (box.size.width > 0 && box.size.height > 0 && box.intersectsRect(frame))
            return true;
    }
    for (const ve::Node* child : node.getChildren())
        if (findShownImage(*child, file))
            return true;
    return false;
}

}  // namespace

bool showsImage(const ve::Node* root, const std::string& file) {
    return root && findShownImage(*root, file);
}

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

}  // namespace inspect
