// The notice board: an overlay that asks the service for the current
// notices and shows their pictures one after another, each with a close
// button; when there is none it says so. A picture that cannot be fetched is
// skipped, and pictures are fetched only from the service's own address. The
// home screen puts the board above its content and calls `connect`; the
// board runs its finish callback once the player has seen everything, and
// the home screen removes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphics/Texture.h"
#include "net/HttpClient.h"
#include "scene/Scene.h"

class NoticeWindow;

class GameNoticeManager : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kPictureTag = 1;
    static constexpr int kCloseMenuTag = 2;
    static constexpr const char* kNoNoticesText = "新しいお知らせはありません。";

    static GameNoticeManager* create(Callback finish);
    virtual bool init(Callback finish);

    // Asks the service for the notices (request 5). True.
    bool connect();
    // Shows the next picture, fetching it unless it has come ahead; false
    // when every one has been used.
    bool start();

    const std::vector<std::string>& getUrls() const { return _urls; }
    // The next picture has come while this one shows.
    bool hasNextAhead() const { return bool(_ahead); }
    NoticeWindow* getNoNoticesWindow() const { return _noNotices.get(); }
    std::string describeClass() const override { return "GameNoticeManager"; }

private:
    void onNotices();
    void showNextOrFinish();
    void fetch();
    // While a picture shows, the next is fetched and decoded behind it.
    void fetchAhead();
    void onPicture(const std::string& url, const hz::HttpResponse& response);
    void show(hz::Texture* picture);
    void showNoNotices();

    std::vector<std::string> _urls;
    std::size_t _next = 0;
    Callback _finish;
    hz::Handle<NoticeWindow> _noNotices;
    hz::HttpRequestToken _download;
    bool _fetching = false;  // a picture's download is under way
    bool _wanted = false;    // the player waits for the picture being fetched
    hz::Handle<hz::Texture> _ahead;
    bool _shownAny = false;
};
