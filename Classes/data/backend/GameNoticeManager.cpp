/*
 * Fetches a list of picture addresses from the service and steps through the pictures, holding at
 * most one in reserve. connect leads to onNotices, which fills _urls, and showNextOrFinish then
 * starts the first picture; show puts it up and has the following one fetched behind it. The close
 * button calls start again until nothing is left and _finish runs. _fetching, _wanted and _ahead
 * together tell whether a download is under way, whether its result is to be shown at once, and
 * whether a picture is already waiting.
 */
#include "data/backend/GameNoticeManager.h"

#include <picojson.h>

#include "core/Log.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "input/Menu.h"
#include "scene/Director.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kPictureRect{0, 0, 640, 864};
constexpr int kMaxNotices = 5;
constexpr int kNoNoticesOrder = 800030;
constexpr int kReadTimeout = 180;
const hz::Color4B kBlack{0, 0, 0, 255};
const hz::Color4B kWhite{255, 255, 255, 255};

float halfHeight() { return hz::Director::get().getWinSize().height / 2; }

// Only the service's own pictures are fetched.
bool fromService(const std::string& url) {
    const std::string origin = NativeLauncher::getServiceOrigin();
    // The slash right after the origin is required, so a longer host name that merely begins with
    // the same text does not match. With no origin set, nothing matches.
    return !origin.empty() && url.size() > origin.size() + 1 && url.compare(0, origin.size(), origin) == 0 &&
           url[origin.size()] == '/';
}
}  // namespace

GameNoticeManager* GameNoticeManager::create(Callback finish) {
    return hz::create<GameNoticeManager>(std::move(finish));
}

bool GameNoticeManager::init(Callback finish) {
    if (!Layer::init()) return false;
    _finish = std::move(finish);
    addDimLayer(*this);
    const float centre = halfHeight();
    hz::Sprite* body = addPicture(*this, skin::kSkin2, skin::kPanelBody, hz::Vec2(160, centre));
    // Stretches the body to a height of 403; the top and bottom pieces below are placed from half
    // of that, 201.5, on either side of the centre.
    body->setScale(0.5f, 403 / skin::kPanelBody.size.height);
    addPicture(*this, skin::kSkin2, skin::kPanelTop, hz::Vec2(160, centre + 201.5f + 10.25f));
    addPicture(*this, skin::kSkin2, skin::kPanelBottom, hz::Vec2(160, centre - 201.5f - 4.25f));
    return true;
}

bool GameNoticeManager::connect() {
    ZUZAzuvaveManager* client = ZUZAzuvaveManager::getInstance();
    // Refused, the board has no notices to show.
    client->setCallbacks([this](int) { onNotices(); }, [this](int) { onNotices(); });
    // Sent after the callbacks are in place, so that the answer finds them.
    client->connect_load_notice_datas();
    return true;
}

void GameNoticeManager::onNotices() {
    ZUZAzuvaveManager* client = ZUZAzuvaveManager::getInstance();
    picojson::value answer;
    if (JsonParse::parseValue(client->getSuccessData(), answer) && answer.is<picojson::object>()) {
        const picojson::object& members = answer.get<picojson::object>();
        for (int i = 0; i < kMaxNotices; ++i) {
            auto found = members.find(std::to_string(i));
            // The members are named "0" to "4". A gap is passed over and does not end the list:
            // with "0" and "2" present, both are taken, in that order.
            if (found == members.end() || !found->second.is<std::string>()) continue;
            const std::string& url = found->second.get<std::string>();
            if (fromService(url))
                _urls.push_back(url);
            else
                hz::log("notices", "a notice picture not on the service's host is skipped");
        }
    }
    client->clearCallbacks();
    // The callback given to reset holds the board through this handle, so the board still exists
    // when it runs.
    hz::Handle<GameNoticeManager> self(this);
    client->reset([self] { self->showNextOrFinish(); });
}

bool GameNoticeManager::start() {
    if (_ahead) {
        // The local handle holds the texture while show builds its sprite. _ahead is given up
        // first because show ends in fetchAhead, which fetches only when that place is empty.
        hz::Handle<hz::Texture> picture = std::move(_ahead);
        show(picture.get());
        return true;
    }
    if (!_fetching) {
        if (_next >= _urls.size()) return false;
        fetch();
    }
    // Set for a download just begun and for one that fetchAhead had already begun; onPicture then
    // shows the result instead of storing it.
    _wanted = true;
    return true;
}

void GameNoticeManager::fetch() {
    // Needs _next to be below _urls.size(), which both callers check. The index moves on before
    // the result is known, so a picture that fails is not tried again.
    const std::string url = _urls[_next++];
    hz::HttpClient& http = hz::HttpClient::get();
    http.setReadTimeout(kReadTimeout);
    hz::HttpRequest request;
    request.url = url;
    _fetching = true;
    _download =
        http.send(std::move(request), [this, url](const hz::HttpResponse& response) { onPicture(url, response); });
}

void GameNoticeManager::fetchAhead() {
    if (!_fetching && !_ahead && _next < _urls.size()) fetch();
}

void GameNoticeManager::showNextOrFinish() {
    if (start()) return;
    // Nothing was shown, either because the list was empty or because each picture in it failed.
    if (!_shownAny)
        showNoNotices();
    else if (_finish)
        _finish();
}

void GameNoticeManager::onPicture(const std::string& url, const hz::HttpResponse& response) {
    // Cleared first, since start and fetchAhead below test it before beginning another download.
    _fetching = false;
    hz::Texture* picture = response.succeeded ? hz::TextureCache::get().textureForBytes(response.data, url) : nullptr;
    if (!picture) {
        // The board goes on with the next picture rather than stand without a button.
        hz::log("notices", "a notice picture could not be fetched; it is skipped");
        if (!_wanted) return fetchAhead();
        _wanted = false;
        return showNextOrFinish();
    }
    if (!_wanted) {
        _ahead = picture;  // it decodes while the one before shows
        return;
    }
    _wanted = false;
    show(picture);
}

void GameNoticeManager::show(hz::Texture* picture) {
    _shownAny = true;
    const float centre = halfHeight();
    hz::Sprite* sprite = hz::Sprite::createWithTexture(picture, kPictureRect);
    // Brings the 640 x 864 picture to 320 x 432, a factor of 0.5 both ways.
    sprite->setScale(320.0f / kPictureRect.size.width, 432.0f / kPictureRect.size.height);
    sprite->setPosition(hz::Vec2(160, centre));
    showOnceDecoded(*sprite);
    addChild(sprite, 0, kPictureTag);
    hz::Menu* menu = hz::Menu::create();
    menu->setPosition(hz::Vec2(0, 0));
    addButton(
        *menu, skin::kSkin2, skin::kCloseCross,
        [this](hz::Node*) {
            removeChildByTag(kPictureTag);
            removeChildByTag(kCloseMenuTag);
            // When start returns true without a picture in reserve, the board stays up empty until
            // onPicture delivers one.
            if (!start() && _finish) _finish();
        },
        hz::Vec2(290, centre + 190));
    addChild(menu, 0, kCloseMenuTag);
    fetchAhead();
}

void GameNoticeManager::showNoNotices() {
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(hz::Size(240, 240), nullptr, nullptr, true, 0.05f);
    if (!window) return;
    window->setText(hz::Vec2(0, 30), kNoNoticesText, 24, kBlack, kWhite, hz::TextHAlignment::Center);
    window->setFinishBtn(loadImage(skin::kRaceWindows), skin::kOkButton);
    window->setWinCloseFinishCallback([this] {
        // Keeps the board alive to the end of this function, even if _finish lets go of it.
        hz::Handle<GameNoticeManager> keep(this);
        if (_noNotices) _noNotices->removeFromParent();
        _noNotices = nullptr;
        playYesSound();
        if (_finish) _finish();
    });
    _noNotices = window;
    addChild(window, kNoNoticesOrder);
    window->windowOpen();
}
