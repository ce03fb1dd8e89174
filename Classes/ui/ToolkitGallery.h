// A scene of the game's own that shows one piece of the screen toolkit by
// itself on a plain backdrop, so that a piece can be looked at, tapped and
// measured without the screens that use it. Only playtest and the tests open
// it; no screen of the game leads here.
//
// Pieces are listed in one table file per group of pieces (GalleryPartA.cpp,
// GalleryPartB.cpp), each of which fills its table in its own function, so
// adding a piece touches only that group's file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/Scene.h"

class ToolkitGallery : public hz::Layer {
public:
    // Builds a piece into the gallery's layer (already in its scene).
    using Builder = std::function<void(ToolkitGallery& gallery)>;
    struct Piece {
        std::string name;
        std::string about;  // one line: what the piece shows
        Builder build;
    };

    // Every piece, in table order.
    static const std::vector<Piece>& pieces();
    static const Piece* find(std::string_view name);
    // A scene showing the piece `name`; null when there is none.
    static hz::Scene* createScene(std::string_view name);

    static ToolkitGallery* create(const Piece& piece);
    bool init(const Piece& piece);
    std::string describeClass() const override { return "ToolkitGallery"; }

    const std::string& pieceName() const { return _name; }

private:
    std::string _name;
};

// The tables, one per group (see above).
void addGalleryPiecesPartA(std::vector<ToolkitGallery::Piece>& table);
void addGalleryPiecesPartB(std::vector<ToolkitGallery::Piece>& table);
// The card, party and gacha screens (Classes/team/TeamGallery.cpp).
void addGalleryPiecesTeam(std::vector<ToolkitGallery::Piece>& table);
