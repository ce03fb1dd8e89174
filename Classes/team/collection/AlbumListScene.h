// The collection screen of bond albums: the albums of types 2 and 3 as a
// sideways grid of frames, five to a column, with the icon of each one the
// player owns and the count owned; an owned icon opens the album viewer. The
// home screen lists every album, the character screen those of one person.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "data/Record.h"
#include "data/master/BondAlbum.h"
#include "input/Menu.h"
#include "scene/Scene.h"

class AlbumViewerScene;
class InfoTable;
namespace hz {
class Label;
class TableViewCell;
}  // namespace hz

class AlbumListScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kLayerOrder = 900010;
    static constexpr int kIconTag = 909;
    static constexpr int kRows = 5;
    static constexpr float kColumn = 97, kPage = 291;
    static constexpr const char* kNothingText = "アルバムはまだありません。";

    static AlbumListScene* create(Callback closeCallback, int filter);
    ~AlbumListScene() override;
    virtual bool init(Callback closeCallback, int filter);

    static hz::Rect getImgSrc(int albumId);
    static std::string getImgFilePath(int albumId);
    // The next scroll position for a press of a page button, from `x` with `columns` columns.
    static float pageLeftOffset(float x);
    static float pageRightOffset(float x, int columns);

    int columns() const { return (int(_albums.size()) + kRows - 1) / kRows; }
    const hz::HandleVector<BondAlbum>& getAlbums() const { return _albums; }
    int getOwnedCount() const { return _owned; }
    AlbumViewerScene* getViewer() const { return _viewer.get(); }
    InfoTable* getTable() const { return _table; }
    std::string describeClass() const override { return "AlbumListScene"; }

private:
    void fillColumn(hz::TableViewCell* cell, int column);
    void tapColumn(hz::Vec2 point, hz::TableViewCell* cell);
    void turnPage(bool right);

    Callback _closeCallback;
    InfoTable* _table = nullptr;  // a child of the panel
    hz::Handle<hz::Menu> _menu;
    hz::HandleVector<BondAlbum> _albums;
    RowTable _cardRows;
    hz::Handle<AlbumViewerScene> _viewer;
    int _filter = 0;
    int _owned = 0;
    hz::Layer* _panel = nullptr;
};
