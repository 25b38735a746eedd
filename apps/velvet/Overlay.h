// The runner's overlay: panels the desktop host shows above the game (the ad, the exit dialog,
// the loading indicator, a toast, the banner, the link prompt), built from engine nodes in a
// tree of their own that is drawn after the scene and never joins it. A modal panel takes every
// touch and the back key; its buttons act when a touch ends on the button it began on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace velvet {

class Overlay {
public:
    // Above everything the game draws.
    static constexpr float kGlobalZ = 1.0e6f;

    struct Button {
        ve::Rect box;  // design points
        std::function<void()> action;
    };

    struct Panel {
        std::string id;
        ve::RefPtr<ve::Node> node;
        bool modal = false;
        std::vector<Button> buttons;
        // The back key while this modal panel is on top; empty: the key does nothing.
        std::function<void()> onBack;
    };

    Overlay();
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // The tree to draw after the scene.
    ve::Node* root() const { return root_.get(); }

    // Shows the panel on top (a shown panel of the same id is replaced).
    void show(Panel panel);
    void hide(const std::string& id);
    bool isShown(const std::string& id) const;
    bool hasModal() const;
    // Ids from bottom to top.
    std::vector<std::string> shownIds() const;

    // Input in design points. True when the overlay took it: a touch that began on a modal
    // panel, with its moves and end; the back key while a modal panel is shown.
    bool touchBegan(const ve::Vec2& point);
    bool touchMoved(const ve::Vec2& point);
    bool touchEnded(const ve::Vec2& point);
    bool backKey();

    // Building blocks, drawn at kGlobalZ. Positions in design points.
    static ve::Node* makeBox(const ve::Rect& rect, const ve::Color4B& fill);
    static ve::Node* makeText(const std::string& text, float size, const ve::Color3B& color,
                              const ve::Vec2& centre, float wrapWidth = 0);
    // A filled box with a centred label, added to `parent`; returns the button's hit box.
    static Button addButton(ve::Node* parent, const std::string& label, const ve::Rect& rect,
                            const ve::Color4B& fill, const ve::Color3B& textColor,
                            std::function<void()> action);

private:
    const Panel* topModal() const;

    ve::RefPtr<ve::Node> root_;
    std::vector<Panel> panels_;
    // The touch in progress belongs to the overlay; which button it began on (or -1).
    bool touchTaken_ = false;
    std::string touchPanel_;
    int touchButton_ = -1;
};

}  // namespace velvet
