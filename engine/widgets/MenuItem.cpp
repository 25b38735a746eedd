// Menu items: state, callback and the image shown for each state.
#include "engine/widgets/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace ve {

// --- MenuItem ---

MenuItem* MenuItem::create(Callback callback) {
    return makeAutoreleased<MenuItem>(
        [&](MenuItem& m) { return m.initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init())
        return false;
    // The item's position is therefore its centre, and an item at (0, 0) in a menu is centred on
    // the menu's origin.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    // Menu finds only enabled items, but activate is public and may be called directly, so the
    // flag is tested here as well. Calling an empty std::function would be an error, so an item
    // without a callback does nothing.
    if (!enabled_ || !callback_)
        return;
    // A copy: the callback may replace itself or drop the item.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    return makeAutoreleased<MenuItemSprite>([&](MenuItemSprite& m) {
        return m.initWithImages(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    Callback callback) {
    if (!normal) {
        VE_LOGE("menu", "menu item without a normal image");
        return false;
    }
    // Sets enabled_ and selected_ before the first image goes in, because updateImages chooses by
    // them.
    if (!initWithCallback(std::move(callback)))
        return false;
    // The item's opacity and colour reach its images.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    // replaceImage refuses an image that already has a parent and leaves normal_ null, which fails
    // the whole init. A refused selected or disabled image only leaves its slot empty.
    if (!normal_)
        return false;
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Must come before the parent test: the current image already has this item as its parent and
    // would be reported as an error.
    if (image == slot)
        return;
    if (image && image->getParent()) {
        VE_LOGE("menu", "menu item image already has a parent; not used");
        return;
    }
    // The slot is a plain pointer and the removal may free the image, so the slot is overwritten
    // straight after.
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        // Lines the image up with the item's content rectangle, the one Menu tests for hits.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        VE_LOGW("menu", "a menu item's normal image cannot be removed");
        return;
    }
    replaceImage(normal_, image);
    // Null only when the first image was refused; a later refusal keeps the old normal image.
    if (!normal_)
        return;
    // The touch area follows the normal image alone: a larger selected image does not widen it.
    setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // One node cannot serve two states: passing the current normal image here is refused, as it
    // already has a parent.
    replaceImage(selectedImage_, image);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImages();
}

void MenuItemSprite::selected() {
    // The base class sets the flag first, since updateImages reads it.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    // Disabled wins over selected. A disabled item that is still selected and has no disabled
    // image shows the normal one, because the second branch asks for enabled_ too.
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image)
            image->setVisible(image == shown);
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Callback callback) {
    return create(normalImage, selectedImage, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    return makeAutoreleased<MenuItemImage>([&](MenuItemImage& m) {
        return m.initWithFiles(normalImage, selectedImage, disabledImage, std::move(callback));
    });
}

bool MenuItemImage::initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                                  const std::string& disabledImage, Callback callback) {
    auto sprite = [](const std::string& name) -> Node* {
        return name.empty() ? nullptr : Sprite::create(name);
    };
    // An empty selected or disabled name gives a null image and so the normal look; the normal
    // name goes to Sprite::create without that test.
    return initWithImages(Sprite::create(normalImage), sprite(selectedImage), sprite(disabledImage),
                          std::move(callback));
}

}  // namespace ve
