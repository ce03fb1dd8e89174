// A skill cut-in that first shows a racer's bond-album bonus: over a bright
// backdrop the albums that pair the racer with those running behind it zoom
// in one by one and add up; then the racer's face shows, its stamina grows by
// their sum, a sparkle plays, and the cut-in itself runs. With no album to
// show it runs at once.
#pragma once

#include "ui/SkilCutIn.h"

class BondAlbumBonus;
class Character;
namespace hz {
class Sprite;
}

class SpecialSkilCutIn : public SkilCutIn {
public:
    static SpecialSkilCutIn* create(float x, float y, const std::string& animationFile,
                                    const std::string& animationName, Character* racer, bool dim, EndCallback onEnd,
                                    int loops);
    bool init(float x, float y, const std::string& animationFile, const std::string& animationName, Character* racer,
              bool dim, EndCallback onEnd, int loops);

    void update(float dt) override;

    int getBonusTotal() const { return _bonusTotal; }
    std::string describeClass() const override { return "SpecialSkilCutIn"; }

private:
    void presentationEnded();

    hz::Handle<Character> _racer;
    hz::Handle<BondAlbumBonus> _presentation;
    hz::Handle<hz::Sprite> _face;
    hz::Handle<hz::Sprite> _backdrop;
    // The sparkle between the presentation and the cut-in.
    hz::Handle<SkilCutIn> _sparkle;
    int _bonusTotal = 0;
};
