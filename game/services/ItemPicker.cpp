// The item picker's parts: thumbnail lists with lock badges, the list's content point, the tint
// slider.
#include "game/services/ItemPicker.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/ScrollView.h"

namespace picker {

// Builds the scrolling thumbnail list and the tint slider that the picker scenes share, and
// converts touches into the list's content space. buildThumbList stacks the entries, sizes the
// content from them and scrolls to topEnd; contentPoint then turns a world point into the space
// those entries were placed in.
ve::ScrollView* buildThumbList(ve::Node* panel, const ThumbList& thumbs,
                               const std::function<void(int, ve::Sprite*, ve::Sprite*)>& made) {
    ve::ScrollView* list = ve::ScrollView::create(thumbs.view);
    if (!list)
        return nullptr;
    list->setDirection(ve::ScrollView::Direction::VERTICAL);
    list->setScale(thumbs.scale);
    list->setPosition(thumbs.position);
    if (panel)
        panel->addChild(list);

    // y is the bottom edge of the next entry. With heights 100 and 80 and a gap of 10, the centres
    // land at 50 and 150 and y ends at 190, the last gap included. Skipped entries leave no hole.
    float y = 0;
    float width = 0;
    for (int j = thumbs.first; j <= thumbs.last; ++j) {
        ve::Sprite* entry = ve::Sprite::create(thumbs.image(j));
        if (!entry)
            continue;
        // Measured from the content size, so entryScale does not change the spacing.
        const float h = entry->getContentSize().height;
        if (j == thumbs.widthEntry)
            width = entry->getContentSize().width;
        entry->setScale(thumbs.entryScale.x, thumbs.entryScale.y);
        entry->setPosition({kThumbX, y + h / 2});
        y += h + thumbs.gap;
        list->addChild(entry);

        ve::Sprite* badge = nullptr;
        if (thumbs.isFree) {
            badge = ve::Sprite::create(kLockBadgeImage);
            if (badge) {
                badge->setPosition(kLockBadgeAt);
                badge->setScale(kLockBadgeScale);
                entry->addChild(badge);
            }
            // Asked even when the badge image failed, so a locked entry is still greyed.
            const bool free = thumbs.isFree(j);
            if (badge)
                badge->setVisible(!free);
            if (!free)
                entry->setColor(kLockedGrey);
        }
        if (made)
            made(j, entry, badge);
    }
    list->setContentSize(ve::Size(thumbs.widthFactor * width, y));
    list->setContentOffset(topEnd(list));
    return list;
}

ve::Vec2 topEnd(const ve::ScrollView* list) {
    return {0, list->minContainerOffset().y};
}

ve::Vec2 contentPoint(const ve::ScrollView* list, const ve::Vec2& world) {
    // The offset is the content's position inside the list: a point at y 100 with an offset of
    // -300 is content y 400.
    return list->convertToNodeSpace(world) - list->getContentOffset();
}

TintSlider buildTintSlider(ve::Node* parent, int z, ve::Vec2 at,
                           const std::function<void(ve::ControlSlider*)>& changed) {
    TintSlider out;
    out.panel = ve::Sprite::create(kTintPanelImage);
    if (!out.panel)
        return out;
    out.panel->setPosition(at);
    out.panel->setRotation(-90);
    out.panel->setScale(0);
    parent->addChild(out.panel, z);

    out.slider = ve::ControlSlider::create(kTintTrack, kTintFill, kTintKnob);
    // The panel is already on the parent here, so a caller can get a panel with a null slider.
    if (!out.slider)
        return out;
    const ve::Size size = out.panel->getContentSize();
    out.slider->setPosition(size.width / 2, size.height / 2);
    out.slider->setMinimumValue(0);
    out.slider->setMaximumValue(1);
    out.slider->setValueChangedCallback(changed);
    out.panel->addChild(out.slider);
    return out;
}

}  // namespace picker
