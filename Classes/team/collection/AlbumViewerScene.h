// One bond album shown large: its picture, the faces of the two people it
// belongs to (or a school emblem or a plain badge, by album type), its name
// and its stamina bonus, with a close button. The opener removes it in the
// close callback.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "data/Record.h"
#include "scene/Scene.h"

class BondAlbum;

class AlbumViewerScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kBadgeSheet = "face/icon_face_h_000.png";

    static AlbumViewerScene* create(Callback closeCallback, BondAlbum* album, const RowTable& cardMasterRows);
    ~AlbumViewerScene() override;
    virtual bool init(Callback closeCallback, BondAlbum* album, const RowTable& cardMasterRows);

    // The home-face cell of person `index`: column (k - 1) mod 8, row (k - 1) / 8.
    static hz::Rect homeFaceCell(int index);
    std::string describeClass() const override { return "AlbumViewerScene"; }

private:
    void addFace(const RowTable& cards, int index, float x);

    Callback _closeCallback;
    std::string _picturePath;
    hz::Layer* _panel = nullptr;
};
