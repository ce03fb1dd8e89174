// The race's bond-album bonus: over a looping cut-in a banner slides in, then
// each registered album picture zooms in, stands and slides out to the left
// while a three-digit counter above it adds the album's bonus and jumps.
//
// Unlike the other effects it does not remove itself: its owner reads
// getIsExist every frame and removes it once that turns false.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/Geometry.h"
#include "ui/Effect.h"

namespace hz {
class Sprite;
}
class SkilCutIn;
class Character;

class BondAlbumBonus : public Effect {
public:
    static constexpr int kMaxPoints = 999;

    struct BondAlbumBonusStatus {
        hz::Handle<hz::Sprite> picture;
        int bonus = 0;
    };

    // The two numbers have no effect (callers pass 160 and 240).
    static BondAlbumBonus* create(float f1, float f2, bool dim);
    bool init(float f1, float f2, bool dim);

    // Registers a picture (a cut of "folder/name.png" from its archive) with its bonus value.
    void entryBondAlbum(std::string_view imagePath, hz::Rect sourceRect, int bonus);
    // Registers the owned albums that pair `lead` with the racers behind it,
    // nearest first, stopping at the first without a card record: in album
    // order, each album of the lead's person whose second person is that
    // racer's, worth its level's recovery. Returns the sum of their values.
    int entryRacerAlbums(const Character& lead);
    // Starts the presentation; with `show` false the banner and the counter
    // stay hidden. With nothing registered it has ended at once.
    void startAnimation(int n, bool show);

    // The owner removes it; the self-removal of effects does not apply.
    void update(float dt) override;
    void update(float dt, hz::Vec2 point) override;
    void pause() override;
    void resume() override;

    int getBonusPoints() const { return _bonusPoints; }
    std::size_t getAlbumCount() const { return _albums.size(); }
    std::string describeClass() const override { return "BondAlbumBonus"; }

private:
    void addBanner();
    void showAlbum();
    void nextAlbum();
    void update_BonusPoint(int value);

    std::vector<BondAlbumBonusStatus> _albums;
    std::array<hz::Handle<hz::Sprite>, 3> _digits;
    int _bonusPoints = 0;
    bool _show = false;
    std::size_t _current = 0;
    hz::Handle<SkilCutIn> _cutIn;
};
