// The open reactions of one person as pages that slide sideways: the
// figure playing the reaction, its explanation, a speech balloon for the
// reactions above 3, a page counter and a close button, with two arrows.
// The picture book opens it and removes it in the close callback.
#pragma once

#include <functional>

#include "core/Object.h"
#include "data/master/ReactionInfo.h"
#include "data/player/UserReactionInfo.h"
#include "input/Menu.h"
#include "scene/Scene.h"

class CharacterUserParameter;
class InfoTable;
namespace hz {
class Sprite;
class TableViewCell;
}  // namespace hz

class ReactionViewerScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kLayerOrder = 1000020;
    static constexpr float kPage = 320;
    static constexpr int kFigureTag = 1;

    static ReactionViewerScene* create(Callback closeCallback, CharacterUserParameter* personRow,
                                       const hz::HandleVector<ReactionInfo>& reactionMasterRows);
    virtual bool init(Callback closeCallback, CharacterUserParameter* personRow,
                      const hz::HandleVector<ReactionInfo>& reactionMasterRows);

    // The figure of one row of the card's run sheet: four frames across, two
    // rows when the sheet is at most 256 high, else four; drawn 100 points
    // wide. A sheet that failed to load gives a figure that shows nothing.
    hz::Sprite* createCharacterAnime(int row);
    // The frame size of a sheet of that size (zero for none).
    static hz::Size frameSize(hz::Size sheet);

    int pageCount() const { return _pages; }
    InfoTable* getTable() const { return _table; }
    std::string describeClass() const override { return "ReactionViewerScene"; }

private:
    void fillPage(hz::TableViewCell* cell, int page);
    void turnPage(bool right);

    Callback _closeCallback;
    CharacterUserParameter* _personRow = nullptr;  // the book holds it
    hz::Handle<hz::Menu> _menu;
    hz::HandleVector<ReactionInfo> _reactionMasters;
    hz::HandleVector<UserReactionInfo> _openReactions;
    InfoTable* _table = nullptr;
    hz::Layer* _panel = nullptr;
    int _pages = 0;
    int _total = 0;
};
