#include "team/TeamParts.h"

#include "data/master/CharacterParameter.h"
#include "graphics/Sprite.h"
#include "ui/ScreenParts.h"

namespace team {

hz::Sprite* createFaceIcon(const CharacterParameter* master, float side) {
    if (!master) return hz::Sprite::create();
    const hz::Rect cut = master->getFaceIconRect();
    hz::Sprite* face = createPicture(master->getFaceImgName(), cut);
    face->setScale(side / cut.size.width, side / cut.size.height);
    return face;
}

}  // namespace team
