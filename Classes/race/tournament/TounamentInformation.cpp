/*
 * Builds the list of opponents for a course and shows it as a grid of tappable faces in a slide-in
 * panel. init reads the course's rival table from the master archive, rivalsOf joins its rows with
 * the card rows and sorts them, and each face button carries its place in _rivals as its tag.
 * openInformation turns that tag back into a card and lays its page over the panel. While _page is
 * set the close button does nothing, so the page has to go first.
 */
#include "race/tournament/TounamentInformation.h"

#include <algorithm>
#include <cstdlib>

#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "scene/Director.h"
#include "team/cards/CharacterSelectScene.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
// A missing key and a text that is not a number both give 0, so a caller cannot tell them from a
// real zero.
int field(const JsonRow& row, const char* key) {
    auto it = row.find(key);
    return it == row.end() ? 0 : std::atoi(it->second.c_str());
}
}  // namespace

TounamentInformation* TounamentInformation::create(Callback closeCallback, StageInfo* course,
                                                   const RowTable& cardRows) {
    return hz::create<TounamentInformation>(std::move(closeCallback), course, cardRows);
}

std::vector<TounamentInformation::RivalInfo> TounamentInformation::rivalsOf(const RowTable& rivalRows,
                                                                            const RowTable& cardRows) {
    std::vector<RivalInfo> rivals;
    for (const auto& [id, row] : rivalRows) {
        auto card = cardRows.find(field(row, "character_index"));
        if (card == cardRows.end()) continue;
        hz::Handle<CharacterParameter> master = CharacterParameter::parseMapData(card->second);
        if (!master || master->getNameIndex() == 0) continue;
        const int level = field(row, "lv");
        // Keeps the card as worked out for this level, not the base card. The sort, the grid and
        // openInformation each check it for null.
        rivals.push_back({level, CharacterUserParameter::getLevelRevChParam(level, master)});
    }
    // Stable, so equal rarities keep the order of the rows: 3, 5, 3 become 5, 3, 3 with the first
    // 3 still ahead. Entries without a card go last, and two of them compare as equal, which keeps
    // the ordering valid for the sort.
    std::stable_sort(rivals.begin(), rivals.end(), [](const RivalInfo& a, const RivalInfo& b) {
        if (!a.card || !b.card) return a.card && !b.card;
        return a.card->getRare() > b.card->getRare();
    });
    return rivals;
}

bool TounamentInformation::init(Callback closeCallback, StageInfo* course, const RowTable& cardRows) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    hz::Layer* content = addSlideInContent(*this, getLocalZOrder());
    const float cy = screenCentre().y;
    addPanel(*content, {280, 408}, {160, cy});
    addTitle(*content, {488, 312, 280, 56}, {160, cy + 202});
    // Without a course or a table name the panel opens with no faces.
    if (course && !course->getStageRivalTableName().empty()) {
        const std::string entry = "json/stages/" + course->getStageRivalTableName();
        _rivals = rivalsOf(
            JsonParse::stageRival_jsonParser(JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive)), cardRows);
        hz::FileUtils::get().removeFullPathCache(entry);
    }
    hz::Menu* faces = addMenu(*content, 900000);
    // Four faces to a row, filled to the right and then downward. Index 5 is column 1 of row 1: x
    // is 67 + 60 = 127 and y is cy + 118 - 72 = cy + 46.
    for (std::size_t i = 0; i < _rivals.size(); ++i) {
        const hz::Vec2 at(67.0f + 60.0f * float(i % 4), cy + 118.0f - 72.0f * float(i / 4));
        addButton(
            *faces, "hz_sys_07.png", {368, 264, 104, 104}, [this](hz::Node* face) { openInformation(face->getTag()); },
            at)
            ->setTag(int(i));
        // Drawn one order above the buttons' menu. A rival without a card keeps a bare button, and
        // openInformation ignores its taps.
        if (CharacterParameter* card = _rivals[i].card.get())
            addPictureSized(*content, card->getFaceImgName(), card->getFaceIconRect(), at, {52, 52}, 900001);
    }
    _closeMenu = addMenu(*content, 900000);
    addButton(*_closeMenu, skin::kSkin1, skin::kCloseButton,
              [this](hz::Node*) {
                  if (_page) return;
                  playCloseSound();
                  if (_closeCallback) _closeCallback();
              },
              {160, cy - 160});
    return true;
}

void TounamentInformation::openInformation(int index) {
    if (_page || index < 0 || index >= int(_rivals.size()) || !_rivals[std::size_t(index)].card) return;
    playYesSound();
    const RivalInfo& rival = _rivals[std::size_t(index)];
    _page = CharacterSelectScene::createInformation(
        [this] {
            // Inside the page's own close: it goes on the next frame.
            hz::Handle<CharacterSelectScene> page = std::move(_page);
            _page = nullptr;
            if (_closeMenu) _closeMenu->setVisible(true);
            if (!page) return;
            page->removeFromParent();
            hz::Director::get().performInGameThread([page] {});
        },
        rival.card.get(), rival.level, 1, true);
    // If no page could be made, the close button stays visible and the panel can still be left.
    if (!_page) return;
    addChild(_page, 900002);
    if (_closeMenu) _closeMenu->setVisible(false);
}
