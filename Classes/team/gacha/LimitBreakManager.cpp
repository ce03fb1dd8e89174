/*
 * Queues the results of a grant in four maps and shows them one window at a time. The entry
 * methods add up counts or coins per record, startAction opens the first window, and each closing
 * window calls windowClosed, which asks actionMove for the next until the finish callback runs.
 * Queue everything before startAction: _shownCount is a position across the maps, and a later
 * entry could shift it.
 */
#include "team/gacha/LimitBreakManager.h"

#include <iterator>

#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserBondAlbum.h"
#include "team/TeamParts.h"
#include "team/cards/LevelUpWindow.h"
#include "ui/ScreenParts.h"

namespace {
template <class Map>
auto nth(const Map& map, int n) {
    return std::next(map.begin(), n);
}
}  // namespace

LimitBreakManager* LimitBreakManager::create(Callback finishCallback) {
    return hz::create<LimitBreakManager>(std::move(finishCallback));
}

bool LimitBreakManager::init(Callback finishCallback) {
    if (!Layer::init()) return false;
    _finishCallback = std::move(finishCallback);
    return true;
}

void LimitBreakManager::entryLimitCharacter(CharacterUserParameter* card) {
    // A first entry starts from zero, so two limit breaks of one card make one notice with the
    // count 2.
    if (card) ++_limitCharacters[card];
}
void LimitBreakManager::entryBreakCharacter(CharacterUserParameter* card) {
    if (card) _breakCharacters[card] += CharacterUserParameter::getChangeSilverCoinValue(card->getChParam());
}
void LimitBreakManager::entryLimitAlbum(UserBondAlbum* album) {
    if (album) ++_limitAlbums[album];
}
void LimitBreakManager::entryBreakAlbum(UserBondAlbum* album) {
    if (album) _breakAlbums[album] += album->getChangeSilverCoinValue();
}

int LimitBreakManager::notices() const {
    return int(_limitCharacters.size() + _limitAlbums.size() + _breakAlbums.size() + _breakCharacters.size());
}

bool LimitBreakManager::startAction() {
    if (notices() == 0) return false;
    addDimLayer(*this);
    _isAction = true;
    // If no window could be opened, finish runs at once and the result is still true. The callback
    // is copied first because it may destroy this layer, and the member with it.
    if (!actionMove())
        if (Callback finish = _finishCallback) finish();
    return true;
}

BondAlbum* LimitBreakManager::albumMaster(const UserBondAlbum* album) {
    if (_albumMasters.empty())
        _albumMasters = team::masterList<BondAlbum>(
            JsonParse::bondAlbum_jsonParser(team::readMaster("json/datas/json_bond_album_datas.json")));
    return team::atPosition(_albumMasters, album->getAlbumID());
}

bool LimitBreakManager::actionMove() {
    const int a = int(_limitCharacters.size()), b = int(_limitAlbums.size()), d = int(_breakAlbums.size());
    const int n = _shownCount;
    if (n >= notices()) return false;
    _window = LevelUpWindow::create([this] { windowClosed(); });
    if (!_window) return false;
    // The position runs through the maps in this fixed order. With 2 limit cards, 1 limit album
    // and 3 duplicate albums, n = 4 gives 4 - 2 - 1 = 1, the second duplicate album.
    if (n < a) {
        auto entry = nth(_limitCharacters, n);
        _window->setCharacterLimitUp(entry->first, entry->second);
    } else if (n < a + b) {
        auto entry = nth(_limitAlbums, n - a);
        _window->setAlbumLevelUp(entry->first, albumMaster(entry->first), entry->second);
    } else if (n < a + b + d) {
        auto entry = nth(_breakAlbums, n - a - b);
        _window->setAlbumConvertCoin(albumMaster(entry->first), entry->second);
    } else {
        auto entry = nth(_breakCharacters, n - a - b - d);
        _window->setCharacterConvertCoin(entry->first->getChParam(), entry->second);
    }
    // A notice that could not be filled has no button: it is passed over.
    if (!_window->getConfirmButton()) {
        _window = nullptr;
        ++_shownCount;
        return actionMove();
    }
    addChild(_window);
    ++_shownCount;
    return true;
}

void LimitBreakManager::windowClosed() {
    // The local handle keeps the window alive until this call, which comes from the window's own
    // callback, has returned.
    hz::Handle<LevelUpWindow> closed = std::move(_window);
    if (closed) closed->removeFromParent();
    if (actionMove()) return;
    if (Callback finish = _finishCallback) finish();
}
