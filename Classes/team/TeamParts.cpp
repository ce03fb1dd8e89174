/*
 * Makes the small pieces that several team screens draw alike: a face icon cut from a card's
 * picture, and page arrows that pulse and report their direction.
 */
#include "team/TeamParts.h"

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/master/CharacterParameter.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace team {

hz::Sprite* createFaceIcon(const CharacterParameter* master, float side) {
    if (!master) return hz::Sprite::create();
    const hz::Rect cut = master->getFaceIconRect();
    hz::Sprite* face = createPicture(master->getFaceImgName(), cut);
    // Each axis has its own scale, so the result is `side` points both ways whatever the cut. A
    // cut 128 wide shown at 60 gets 60 / 128 = 0.46875.
    face->setScale(side / cut.size.width, side / cut.size.height);
    return face;
}

hz::RepeatForever* arrowPulse() {
    return hz::RepeatForever::create(
        hz::Sequence::create({hz::ScaleTo::create(0.5f, 0.4f), hz::ScaleTo::create(0.5f, 0.5f)}));
}

// `turn` is copied into both buttons, so the caller's function need not outlive this call.
void addPageArrows(hz::Menu& menu, float y, std::function<void(bool right)> turn) {
    for (bool right : {false, true})
        addButton(
            menu, skin::kSkin1, right ? skin::kArrowRight : skin::kArrowLeft, [turn, right](hz::Node*) { turn(right); },
            hz::Vec2(right ? 304 : 16, y))
            ->runAction(arrowPulse());
}

}  // namespace team
