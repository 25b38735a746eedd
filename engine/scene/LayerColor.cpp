// LayerColor: colour, opacity and size of the fill, and its quad.
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"

namespace ve {

// Builds a one-colour node and submits its fill as a single quad. The create overloads and init()
// all end in the three-argument initWithColor(), which splits the colour into the node's colour
// and opacity. draw() reads back the displayed values of both and joins them, premultiplied, in
// each corner.
LayerColor* LayerColor::create(const Color4B& color) {
    return makeAutoreleased<LayerColor>([&](LayerColor& l) { return l.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeAutoreleased<LayerColor>(
        [&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    // Has to follow Layer::init(), which sets the window size and would overwrite this one.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& m, uint32_t) {
    if (!renderer || contentSize_.width <= 0 || contentSize_.height <= 0)
        return;
    uint8_t a = displayedOpacity_;
    // Zero opacity is skipped only when the blend leaves the destination as it was.
    if (a == 0 && zeroFragmentKeepsDestination(blendFunc_))
        return;
    const Color3B& c = displayedColor_;
    auto corner = [&](float x, float y) {
        Vertex v;
        Vec2 p = m.apply(Vec2(x, y));
        v.x = p.x, v.y = p.y;
        // Red 255 at opacity 128 goes out as about 128, the form the default blend expects.
        v.r = premultiplyChannel(c.r, a), v.g = premultiplyChannel(c.g, a);
        v.b = premultiplyChannel(c.b, a), v.a = a;
        return v;
    };
    float w = contentSize_.width, h = contentSize_.height;
    renderer->addQuad(globalZOrder_, {corner(0, 0), corner(w, 0), corner(0, h), corner(w, h)},
                      nullptr, nullptr, blendFunc_);
}

}  // namespace ve
