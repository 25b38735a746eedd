// Menu items: MenuItem (enabled flag, selected state, a callback with the sender, activated by
// its Menu on a release over it), MenuItemSprite (normal, selected and disabled images, one
// shown at a time) and MenuItemImage (the same from image files).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace ve {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    // Runs the callback with this item as the sender, when enabled.
    virtual void activate();
    // Pressed / no longer pressed (the Menu calls these while a finger is on the item).
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    // A disabled item takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    // `normal` is required (null gives null); `selected` and `disabled` may be null, and the
    // normal image stands in for a missing one. The images become children of the item, their
    // bottom-left corner at the item's; the item's size is the normal image's.
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  Callback callback = nullptr);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Each replaces the image of its state (null removes the selected or disabled one; the
    // normal one cannot be null) and resizes the item to the normal image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    // Shows the image of the current state and hides the others.
    void updateImages();
    void replaceImage(Node*& slot, Node* image);

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Sprites from image files; an empty name means no image for that state. A missing file
    // is reported once and shows the placeholder.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback = nullptr);
    bool initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage, Callback callback);
};

}  // namespace ve
