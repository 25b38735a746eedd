// Overlay: panel stack, modal input and the node building blocks.
#include "apps/velvet/Overlay.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace velvet {

namespace {
constexpr const char* kFont = "DejaVu Sans";
}

// The root lives as long as the overlay and is never replaced, so the pointer that root() hands
// out stays valid until destruction.
Overlay::Overlay() : root_(ve::Node::create()) {}

Overlay::~Overlay() {
    if (root_)
        root_->removeAllChildren();
}

void Overlay::show(Panel panel) {
    // Removing the same id first keeps ids unique, so a lookup by id finds at most one panel.
    // Showing a panel again also moves it to the top, because push_back appends.
    hide(panel.id);
    if (panel.node)
        root_->addChild(panel.node.get());
    panels_.push_back(std::move(panel));
}

void Overlay::hide(const std::string& id) {
    auto it =
        std::find_if(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.id == id; });
    if (it == panels_.end())
        return;
    if (it->node)
        it->node->removeFromParent();
    panels_.erase(it);
    // touchTaken_ stays set, so the rest of the touch is still swallowed, but no button acts, even
    // if a panel with the same id is shown again before the finger lifts.
    if (touchPanel_ == id)
        touchButton_ = -1;
}

bool Overlay::isShown(const std::string& id) const {
    return std::any_of(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.id == id; });
}

bool Overlay::hasModal() const {
    return topModal() != nullptr;
}

std::vector<std::string> Overlay::shownIds() const {
    std::vector<std::string> ids;
    for (const Panel& p : panels_)
        ids.push_back(p.id);
    return ids;
}

// Searches from the back, where the top panel is, and skips non-modal ones: with a modal dialog
// below a toast, the dialog is returned. The pointer goes into panels_ and holds only until that
// vector changes.
const Overlay::Panel* Overlay::topModal() const {
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
        if (it->modal)
            return &*it;
    return nullptr;
}

bool Overlay::touchBegan(const ve::Vec2& point) {
    touchTaken_ = false;
    touchButton_ = -1;
    const Panel* panel = topModal();
    if (!panel)
        return false;
    touchTaken_ = true;
    touchPanel_ = panel->id;
    // The loop does not stop at a hit, so of overlapping boxes the last in the list wins. A touch
    // outside every box leaves -1 and is still taken.
    for (size_t i = 0; i < panel->buttons.size(); ++i)
        if (panel->buttons[i].box.containsPoint(point))
            touchButton_ = static_cast<int>(i);
    return true;
}

bool Overlay::touchMoved(const ve::Vec2&) {
    return touchTaken_;
}

bool Overlay::touchEnded(const ve::Vec2& point) {
    if (!touchTaken_)
        return false;
    touchTaken_ = false;
    // The press is cleared before the action runs, so nothing the action does can meet a leftover
    // button index.
    int index = std::exchange(touchButton_, -1);
    if (index < 0)
        return true;
    // The panel is looked up again by id because it may have been hidden or replaced since the
    // touch began; the index is checked against the buttons it has now.
    auto it = std::find_if(panels_.begin(), panels_.end(),
                           [&](const Panel& p) { return p.id == touchPanel_; });
    if (it == panels_.end() || static_cast<size_t>(index) >= it->buttons.size())
        return true;
    const Button& button = it->buttons[static_cast<size_t>(index)];
    if (button.box.containsPoint(point) && button.action) {
        std::function<void()> action = button.action;  // it may hide the panel
        action();
    }
    return true;
}

bool Overlay::backKey() {
    const Panel* panel = topModal();
    if (!panel)
        return false;
    if (panel->onBack) {
        // Run from a copy, since the callback may hide its own panel and so destroy the function
        // stored in it.
        std::function<void()> onBack = panel->onBack;
        onBack();
    }
    return true;
}

ve::Node* Overlay::makeBox(const ve::Rect& rect, const ve::Color4B& fill) {
    ve::LayerColor* box = ve::LayerColor::create(fill, rect.size.width, rect.size.height);
    // A plain empty node stands in when creation fails, so callers can add the result without a
    // null check.
    if (!box)
        return ve::Node::create();
    box->setPosition(rect.origin);
    box->setGlobalZOrder(kGlobalZ);
    return box;
}

ve::Node* Overlay::makeText(const std::string& text, float size, const ve::Color3B& color,
                            const ve::Vec2& centre, float wrapWidth) {
    ve::Label* label = ve::Label::createWithSystemFont(text, kFont, size, ve::Size(wrapWidth, 0),
                                                       ve::TextHAlign::Center);
    if (!label)
        return ve::Node::create();
    label->setColor(color);
    label->setPosition(centre);
    label->setGlobalZOrder(kGlobalZ);
    return label;
}

// The returned button is not registered anywhere: it reacts only once the caller puts it in its
// panel's buttons. The box is added before the label because both share one global z.
Overlay::Button Overlay::addButton(ve::Node* parent, const std::string& label, const ve::Rect& rect,
                                   const ve::Color4B& fill, const ve::Color3B& textColor,
                                   std::function<void()> action) {
    parent->addChild(makeBox(rect, fill));
    parent->addChild(makeText(label, 30, textColor, ve::Vec2(rect.getMidX(), rect.getMidY())));
    return Button{rect, std::move(action)};
}

}  // namespace velvet
