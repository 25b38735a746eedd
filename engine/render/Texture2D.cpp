// Texture creation, upload and deletion in the context that made it.
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLSurface.h"
#include "engine/render/Image.h"

namespace ve {
namespace {

// Makes, counts and deletes GL textures, and tells whether a texture is usable in the current
// context. The creators run initWithImage or initEmpty, which set sizes, trim and alpha form first
// and reach makeName only when a surface is current. makeName records the context id that getName
// later compares, so state(), the destructor and setAntiAlias treat a name from another context as
// absent. The file-level byte count is shared by all textures and changes only in makeName and the
// destructor.
GLuint makeGLTexture(int w, int h, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter reads mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!checkGLError("texture upload")) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

// GL storage of the live textures, for the context it was counted in: a context that has gone
// took its textures with it, so the count starts again (a new epoch) in the next. A texture
// takes its bytes off only from the epoch that counted them.
size_t gGLBytes = 0;
uint64_t gGLBytesContext = 0;
// Context ids alone would not do: going from context 5 to 6 and back to 5 gives epochs 1, 2 and 3,
// so a texture counted in epoch 1 no longer matches and cannot pull the unsigned count below zero.
uint64_t gGLBytesEpoch = 0;

// Widened before multiplying, so large sides don't overflow int: 1024 x 512 gives 2,097,152 bytes.
size_t glBytesOf(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

}  // namespace

size_t Texture2D::glBytesInCurrentContext() {
    const uint64_t context = GLSurface::currentContextId();
    return context != 0 && context == gGLBytesContext ? gGLBytes : 0;
}

bool Texture2D::makeName(int w, int h, const void* pixels) {
    name_ = makeGLTexture(w, h, pixels);
    contextId_ = GLSurface::currentContextId();
    // A failed upload leaves before the count is touched, and its zero name keeps the destructor
    // from subtracting.
    if (name_ == 0)
        return false;
    if (gGLBytesContext != contextId_) {
        gGLBytesContext = contextId_;
        gGLBytes = 0;
        ++gGLBytesEpoch;
    }
    gGLBytes += glBytesOf(w, h);
    glBytesEpoch_ = gGLBytesEpoch;
    return true;
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    return makeAutoreleased<Texture2D>([&](Texture2D& t) { return t.initWithImage(image); });
}

Texture2D* Texture2D::createWithSize(int pixelsWide, int pixelsHigh) {
    return makeAutoreleased<Texture2D>(
        [&](Texture2D& t) { return t.initEmpty(pixelsWide, pixelsHigh, false); });
}

Texture2D* Texture2D::createRenderable(int pixelsWide, int pixelsHigh) {
    return makeAutoreleased<Texture2D>(
        [&](Texture2D& t) { return t.initEmpty(pixelsWide, pixelsHigh, true); });
}

bool Texture2D::initWithImage(const Image& image) {
    // The upload reads width * height * 4 bytes from the buffer, so a 2 x 2 image must hold
    // exactly 16.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    pixelsWide_ = image.width;
    pixelsHigh_ = image.height;
    trim_ =
        ImageLayout::whole(Size(static_cast<float>(image.width), static_cast<float>(image.height)));
    alpha_ = findAlphaExtent(image);
    opaque_ = alpha_.opaque == PixelRect{0, 0, image.width, image.height};
    // Set even without a surface, so the texture turns Stale rather than Waiting once a context is
    // current.
    hasPixels_ = true;
    if (GLSurface::current() == nullptr)
        return true;
    return makeName(image.width, image.height, image.pixels.data());
}

Texture2D::State Texture2D::state() const {
    // Tested first: a texture without pixels is Waiting even when drawing is off.
    if (!hasPixels_)
        return State::Waiting;
    return GLSurface::current() == nullptr || getName() != 0 ? State::Live : State::Stale;
}

bool Texture2D::fillPixels(const Image& image) {
    if (renderable_ || state() == State::Live || GLSurface::current() == nullptr ||
        image.width != pixelsWide_ || image.height != pixelsHigh_)
        return false;
    // The GL object of a context that has gone went with it; nothing to delete.
    const ImageLayout trim = trim_;  // the pixels come; where they sit stays
    // Read before initWithImage, which sets hasPixels_ ahead of the upload; after a failure only a
    // texture that was waiting goes back to waiting, while a stale one stays stale.
    const State was = state();
    const bool filled = initWithImage(image);
    // initWithImage resets the trim to the whole texture; without this, 50 x 40 pixels placed in a
    // 100 x 100 image would lay out as 50 x 40.
    trim_ = trim;
    if (!filled && was == State::Waiting)
        hasPixels_ = false;
    return filled;
}

bool Texture2D::initEmpty(int w, int h, bool renderable) {
    if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide)
        return false;
    renderable_ = renderable;
    pixelsWide_ = w;
    pixelsHigh_ = h;
    trim_ = ImageLayout::whole(Size(static_cast<float>(w), static_cast<float>(h)));
    alpha_ = {PixelRect{0, 0, w, h}, PixelRect{}};
    // A plain sized texture stays Waiting and gets no GL object here, even with a context current.
    hasPixels_ = renderable;
    if (!renderable || GLSurface::current() == nullptr)
        return true;
    return makeName(w, h, nullptr);
}

Texture2D::~Texture2D() {
    GLuint name = getName();
    if (name != 0) {
        glDeleteTextures(1, &name);
        if (glBytesEpoch_ == gGLBytesEpoch)
            gGLBytes -= glBytesOf(pixelsWide_, pixelsHigh_);
    }
}

uint32_t Texture2D::getName() const {
    return contextId_ != 0 && contextId_ == GLSurface::currentContextId() ? name_ : 0;
}

bool Texture2D::setTrim(const ImageLayout& layout) {
    const Rect r = layout.storedRect();
    const bool fits = r.origin.x >= 0 && r.origin.y >= 0 &&
                      r.getMaxX() <= layout.logicalSize.width &&
                      r.getMaxY() <= layout.logicalSize.height;
    // For 50 x 40 pixels in a 100 x 100 image, an x origin of 50 fits and 51 is refused.
    if (!fits || !(layout.storedSize == trim_.storedSize))
        return false;
    trim_ = layout;
    return true;
}

void Texture2D::setAntiAlias(bool linear) {
    GLuint name = getName();
    if (name == 0)
        return;
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace ve
