// The collection of reactions: one face for every person of whom the player
// owns a card, four to a row, each with the person's open reactions over
// the reactions the person can have; a face opens the reaction viewer.
// Opening the book gives every listed person the reaction records a person
// starts with, and saves the mission statistic of open reactions.
#pragma once

#include <functional>

#include "core/Object.h"
#include "data/master/ReactionInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "input/Menu.h"
#include "scene/Scene.h"

class InfoTable;
class ReactionViewerScene;
namespace hz {
class TableViewCell;
}

class ReactionPictureBookScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kLayerOrder = 1000012;
    static constexpr int kFaceTag = 909;
    static constexpr int kColumns = 4;
    static constexpr const char* kNothingText = "リアクションはまだありません。";

    static ReactionPictureBookScene* create(Callback closeCallback);
    virtual bool init(Callback closeCallback);

    const hz::HandleVector<CharacterUserParameter>& getPersonRows() const { return _personRows; }
    ReactionViewerScene* getViewer() const { return _viewer.get(); }
    InfoTable* getTable() const { return _table; }
    std::string describeClass() const override { return "ReactionPictureBookScene"; }

private:
    void buildPersonRows();
    void saveTotal();
    void fillRow(hz::TableViewCell* cell, int row);
    void tapRow(hz::Vec2 point, hz::TableViewCell* cell);

    Callback _closeCallback;
    hz::Handle<hz::Menu> _menu;
    hz::HandleVector<CharacterUserParameter> _personRows;
    InfoTable* _table = nullptr;
    hz::HandleVector<ReactionInfo> _reactionMasters;
    hz::Handle<ReactionViewerScene> _viewer;
    hz::Layer* _panel = nullptr;
};
