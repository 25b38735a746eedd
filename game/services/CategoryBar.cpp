// The paged category bar: building the pages, buttons and arrows from their layout, turning a
// page, and which buttons answer taps.
#include "game/services/CategoryBar.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/Controls.h"
#include "game/app/DesignSpace.h"
#include "game/services/GameAudio.h"
#include "game/services/NodeHelpers.h"

namespace picker {

// Builds a strip of category pages inside one container and turns pages by sliding that container.
// build must come first, since the arrows and taps read the layout it stores. Opacity doubles as
// state: 255 means a button or arrow answers, and tapArrow reads it back to decide. tapArrow
// updates page_ and the arrows but not the buttons, whose opacities change only when showPage runs
// again.
void CategoryBar::build(ve::Node* parent, const CategoryBarLayout& layout) {
    layout_ = layout;
    // Rounds up so a part-filled last page counts: 7 categories at 3 per page give (7 + 2) / 3 = 3
    // pages.
    pages_ = (layout.categories + layout.perPage - 1) / layout.perPage;
    page_ = 0;
    // One slot more than the categories, because they count from 1; slot 0 stays null.
    buttons_.assign(static_cast<size_t>(layout.categories) + 1, nullptr);
    container_ = ve::Layer::create();
    if (!container_)
        return;
    container_->setPosition(layout.enterSeconds > 0 ? layout.enterFrom : ve::Vec2(0, 0));
    parent->addChild(container_, layout.z);

    std::vector<ve::Layer*> pages(static_cast<size_t>(pages_), nullptr);
    for (int k = 0; k < pages_; ++k) {
        ve::Layer* page = ve::Layer::create();
        if (!page)
            continue;
        page->setPosition(layout.pageAt(k));
        page->setScale(layout.pageScale.x, layout.pageScale.y);
        page->setGlobalZOrder(layout.pageGlobalZ);
        container_->addChild(page);
        pages[static_cast<size_t>(k)] = page;
    }
    for (int c = 1; c <= layout.categories; ++c) {
        // With 3 per page, category 3 lands on page 0 and category 4 on page 1.
        ve::Layer* page = pages[static_cast<size_t>(pageOf(c))];
        ve::Sprite* button =
            page ? ve::Sprite::create(nodes::numbered(layout.buttonPattern, c)) : nullptr;
        if (!button)
            continue;
        button->setScale(layout.buttonScale.x, layout.buttonScale.y);
        button->setPosition(layout.buttonAt(c));
        page->addChild(button);
        buttons_[static_cast<size_t>(c)] = button;
    }
    showPage();
    if (layout.enterSeconds > 0)
        container_->runAction(ve::MoveTo::create(layout.enterSeconds, {0, 0}));
}

void CategoryBar::buildArrows(ve::Node* parent) {
    auto make = [&](ve::Vec2 at, bool flipped, unsigned char opacity) -> ve::Sprite* {
        ve::Sprite* arrow = ve::Sprite::create(layout_.arrowImage);
        if (!arrow)
            return nullptr;
        arrow->setFlippedX(flipped);
        arrow->setScale(layout_.arrowScale.x, layout_.arrowScale.y);
        arrow->setPosition(at);
        arrow->setGlobalZOrder(layout_.arrowGlobalZ);
        arrow->setOpacity(opacity);
        parent->addChild(arrow, layout_.arrowZ);
        return arrow;
    };
    nextArrow_ = make(layout_.nextAt, layout_.flipNext, kBarActive);
    previousArrow_ = make(layout_.previousAt, !layout_.flipNext, kBarDimmed);
}

int CategoryBar::tapArrow(const ve::Vec2& world) {
    // The way in is also an action on the container, so arrows do not answer until it has ended.
    if (!container_ || isSliding())
        return 0;
    int step = 0;
    for (int direction : {1, -1}) {
        ve::Sprite* arrow = direction > 0 ? nextArrow_ : previousArrow_;
        // A dimmed arrow fails the opacity test, which keeps page_ from going past either end.
        if (arrow && controls::hits(arrow, world) && arrow->getOpacity() == kBarActive) {
            step = direction;
            break;
        }
    }
    if (step == 0)
        return 0;
    ve::Sprite* arrow = step > 0 ? nextArrow_ : previousArrow_;
    ve::Sprite* other = step > 0 ? previousArrow_ : nextArrow_;
    GameAudio::playEffect(kPageTurnSound);
    page_ += step;
    // Having just left a page, there is one to go back to, so the opposite arrow answers again.
    if (other)
        other->setOpacity(kBarActive);
    const DesignFactors f = designFactors();
    const float s = f.s;
    arrow->runAction(ve::Sequence::create(ve::ScaleTo::create(kArrowPulse, 0.9f * s),
                                          ve::ScaleTo::create(kArrowPulse, s)));
    // The container moves against the step: next with a slideStep of 640 moves it 640 to the left,
    // previous 640 to the right. MoveBy is relative, so a slide has to finish before the next
    // starts or the pages would drift; the isSliding check above sees to that.
    ve::MoveBy* slide = ve::MoveBy::create(
        kPageSlide,
        ve::Vec2(-static_cast<float>(step) * layout_.slideStep * (layout_.slideScaled ? f.sx : 1),
                 0));
    if (layout_.arrived) {
        // Copied into a local so the action holds its own callback and does not reach through this
        // object when the slide ends.
        std::function<void()> arrived = layout_.arrived;
        container_->runAction(
            ve::Sequence::create(slide, ve::CallFunc::create([arrived] { arrived(); })));
    } else {
        container_->runAction(slide);
    }
    // With 3 pages, next dims on reaching page 2 and previous on reaching page 0.
    if (page_ == (step > 0 ? pages_ - 1 : 0))
        arrow->setOpacity(kBarDimmed);
    return step;
}

void CategoryBar::showPage() {
    // 254 looks almost the same as 255, so the difference serves as a tap flag rather than a
    // visible change.
    for (int c = 1; c <= layout_.categories; ++c)
        if (ve::Sprite* b = buttons_[static_cast<size_t>(c)])
            b->setOpacity(pageOf(c) == page_ ? kBarActive : kBarInactive);
}

bool CategoryBar::isSliding() const {
    return container_ && container_->getNumberOfRunningActions() > 0;
}

ve::Sprite* CategoryBar::button(int category) const {
    // Also covers a call before build, when the vector is still empty.
    if (category < 1 || category >= static_cast<int>(buttons_.size()))
        return nullptr;
    return buttons_[static_cast<size_t>(category)];
}

}  // namespace picker
