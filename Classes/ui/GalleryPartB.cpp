// Gallery pieces: the list widget, numbers and spinner, effects, status bar
// and the bond-album bonus.
#include <fmt/format.h>

#include <memory>
#include <vector>

#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "input/MenuItem.h"
#include "race/racers/Character.h"
#include "scenes/rewards/MissionScene.h"
#include "ui/BondAlbumBonus.h"
#include "ui/CountDown.h"
#include "ui/Indicator.h"
#include "ui/InfoTable.h"
#include "ui/NumberSprite.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollMenu.h"
#include "ui/SimpleToast.h"
#include "ui/SkilCutIn.h"
#include "ui/Skin.h"
#include "ui/SpecialSkilCutIn.h"
#include "ui/ToolkitGallery.h"
#include "ui/UserStatusWindow.h"
#include "ui/WarningNotice.h"

namespace {
constexpr const char* kRaceSheet = "system/obj_race_02.png";
constexpr hz::Rect kDigitZero{0, 112, 80, 112};
constexpr TextStyle kLeft{{0, 0, 0, 255}, {255, 255, 255, 255}, 2, hz::TextHAlignment::Left};

// Runs `launch` now and again every `seconds`, so that a short effect can be watched more than once.
void everySeconds(ToolkitGallery& gallery, float seconds, std::function<void()> launch) {
    launch();
    gallery.schedule([launch](float) { launch(); }, seconds, "gallery.again");
}

// A caption along the top of the piece.
void caption(ToolkitGallery& gallery, std::string_view text) {
    addLabel(gallery, text, 24, hz::Vec2(160, visibleOrigin().y + visibleSize().height - 20));
}

// Thirty rows of presents, each with a button that claims it: the list
// scrolled partly out shows that no hidden button takes a tap.
void buildList(ToolkitGallery& gallery) {
    caption(gallery, "InfoTable: 30 rows, bar, select");
    auto claimed = std::make_shared<std::vector<bool>>(30, false);
    InfoTable* list = InfoTable::createWithSize({10, 120}, {300, 360}, {300, 60}, InfoTable::kVertical, true, true);
    list->setCallback_cellMax([claimed] { return int(claimed->size()); });
    list->setCallback_cellData([claimed](hz::TableViewCell* cell, int index) {
        const bool done = (*claimed)[std::size_t(index)];
        // The button first and the texts, all of one size, after it: a row
        // draws in three batches (colour, sheet, font).
        ScrollMenu* menu = ScrollMenu::create();
        menu->setName("menu");
        menu->setPosition(0, 0);
        cell->addChild(menu);
        addLabel(*cell, fmt::format("プレゼント {}", index + 1), 26, {16, 30}, kLeft, {0, 0.5f});
        hz::Label* state = addLabel(*cell, done ? "受取済" : "未受取", 26, {150, 30}, kLeft, {0, 0.5f});
        addLabel(*cell, "受け取る", 26, {250, 30});
        hz::MenuItemSprite* button = createButton(
            skin::kSkin1, skin::kWideButton,
            [claimed, index, state](hz::Node* sender) {
                playYesSound();
                (*claimed)[std::size_t(index)] = true;
                state->setString("受取済");
                static_cast<hz::MenuItem*>(sender)->setEnabled(false);
            },
            {250, 30}, 0.2f);
        button->setEnabled(!done);
        menu->addChild(button);
    });
    gallery.addChild(list);
}

// Twelve cards side by side that snap to whole cards when a fling ends.
void buildHorizontalList(ToolkitGallery& gallery) {
    caption(gallery, "InfoTable: horizontal, snapping");
    InfoTable* list = InfoTable::createWithSize({10, 230}, {300, 110}, {100, 110}, InfoTable::kHorizontal, true, true);
    list->setCallback_cellMax([] { return 12; });
    list->setCallback_cellData([](hz::TableViewCell* cell, int index) {
        addPicture(*cell, skin::kSkin1, skin::kTicketIcon, {50, 66}, 0.75f);
        addLabel(*cell, fmt::format("{}", index + 1), 32, {50, 20});
    });
    list->setAutomaticCorrection(true);
    gallery.addChild(list);
}

// Digit pictures counting up, a label counting up with a suffix and one counting down.
void buildNumbers(ToolkitGallery& gallery) {
    caption(gallery, "NumberSprite: 90, 60 and 30 frames");
    NumberSprite* digits = NumberSprite::create(90);
    digits->setSprite({220, 380}, {0.5f, 0.5f}, loadImage(kRaceSheet), kDigitZero, 1234567, 0, true);
    gallery.addChild(digits);
    NumberSprite* coins = NumberSprite::create(60);
    coins->setLabel({160, 280}, hz::TextHAlignment::Center, 48, 1500, 0, " 枚");
    gallery.addChild(coins);
    NumberSprite* down = NumberSprite::create(30);
    down->setLabel({300, 200}, hz::TextHAlignment::Right, 48, 0, 1234, "");
    gallery.addChild(down);
}

void buildSpinner(ToolkitGallery& gallery) {
    caption(gallery, "Indicator: 40 and 80 points");
    gallery.addChild(Indicator::create({160, 284}, {40, 40}));
    gallery.addChild(Indicator::create({160, 160}, {80, 80}));
}

// A cut-in over a dim layer; one whose animation is missing ends at once.
void buildCutIn(ToolkitGallery& gallery) {
    caption(gallery, "SkilCutIn: eff_07_02 / start_1");
    hz::Label* ends = addLabel(gallery, "", 28, {160, 120});
    auto count = std::make_shared<int>(0);
    everySeconds(gallery, 3.0f, [&gallery, ends, count] {
        gallery.addChild(SkilCutIn::create(
            160, 284, "eff_07_02", "start_1", true,
            [ends, count] { ends->setString(fmt::format("終わり {} 回", ++*count)); }, 1));
    });
}

void buildToast(ToolkitGallery& gallery) {
    caption(gallery, "SimpleToast: 2 s, up 100 points");
    everySeconds(gallery, 2.5f, [&gallery] {
        SimpleToast* text = SimpleToast::create(2.0f);
        text->setText({160, 300}, 28, "コピーしました", hz::Color3B::kWhite, hz::Color3B::kBlack);
        text->setSprite({30, 300}, {40, 40}, hz::TextureCache::get().addImage(skin::kSkin1), skin::kTicketIcon);
        gallery.addChild(text);
        text->startAnimation({0, 100});
    });
}

void buildCountDown(ToolkitGallery& gallery) {
    caption(gallery, "CountDown: 5 over 8 s");
    hz::Label* ends = addLabel(gallery, "", 28, {160, 120});
    CountDown* countDown = CountDown::create({160, 284}, 160, 5, 8.0f);
    gallery.addChild(countDown);
    countDown->startAnimation([ends] { ends->setString("スタート"); });
}

UserStatusWindow* addStatusBar(ToolkitGallery& gallery) {
    hz::Label* state = addLabel(gallery, "", 24, {160, 200});
    UserStatusWindow* bar =
        UserStatusWindow::create([state] { state->setString("opened"); }, [state] { state->setString("closed"); });
    const float top = visibleOrigin().y + visibleSize().height;
    bar->createLevelAndCoinStatusBar({160, top - 22});
    bar->createTicketStatusBar({160, top - 68}, true, true, true);
    gallery.addChild(bar);
    return bar;
}

void buildStatusBar(ToolkitGallery& gallery) { addStatusBar(gallery); }

// The working ticket copy at 3, the last ticket back 850 s ago: the
// countdown reads (00:50) and the tickets come back as the clock moves.
void buildStatusBarTickets(ToolkitGallery& gallery) {
    UserParameter* user = Global::getInstance()->getUserParam();
    user->setUserTmpTicket(3);
    user->setTicketTmpRecoveryTime(Global::getNewLocalGMTTime() - 850);
    addStatusBar(gallery);
}

void buildBondAlbum(ToolkitGallery& gallery) {
    caption(gallery, "BondAlbumBonus: 300, 400, 500");
    everySeconds(gallery, 3.0f, [&gallery] {
        BondAlbumBonus* bonus = BondAlbumBonus::create(160, 240, true);
        bonus->entryBondAlbum("album/album_00_001.png", {464, 256, 456, 256}, 300);
        bonus->entryBondAlbum("album/album_00_001.png", {0, 512, 456, 256}, 400);
        bonus->entryBondAlbum("album/album_00_001.png", {464, 512, 456, 256}, 500);
        bonus->startAnimation(0, true);
        gallery.addChild(bonus);
        // The owner takes it away once it has finished.
        bonus->schedule(
            [bonus](float) {
                if (!bonus->getIsExist()) bonus->removeFromParent();
            },
            0, "gallery.owner");
    });
}

// The line at 30 degrees, and a mark at each edge.
void buildWarning(ToolkitGallery& gallery) {
    caption(gallery, "WarningNotice: line 30°, marks");
    gallery.addChild(WarningNotice::createWithParam(30, DISPLAY_DIRECTION::TOP, WarningNotice::kLine));
    for (DISPLAY_DIRECTION edge :
         {DISPLAY_DIRECTION::TOP, DISPLAY_DIRECTION::BOTTOM, DISPLAY_DIRECTION::LEFT, DISPLAY_DIRECTION::RIGHT})
        gallery.addChild(WarningNotice::createWithParam(0, edge, WarningNotice::kMark));
}

// A racer of card 1 at a third of its stamina, with cards 9 and 16 behind
// it; the player owns every album, so those pairing person 1 with 9 (and
// then with 16) are shown and restore stamina.
void buildSpecialCutIn(ToolkitGallery& gallery) {
    caption(gallery, "SpecialSkilCutIn: card 1, 9 and 16 behind");
    hz::Label* state = addLabel(gallery, "", 26, {160, 90});
    RowTable cards = JsonParse::character_jsonParser(
        JsonParse::loadZipJsonFile("json/datas/json_character_datas.json", JsonParse::kMasterArchive));
    auto racer = [&cards](int cardId) -> Character* {
        auto row = cards.find(cardId);
        CharacterParameter* master = row == cards.end() ? nullptr : CharacterParameter::parseMapData(row->second);
        if (!master) return nullptr;
        CharacterUserParameter* owned = CharacterUserParameter::create();
        owned->setDrawStaminaMax(float(master->getStaminaMax()));
        owned->setDrawStamina(float(master->getStaminaMax()) / 3);
        master->setUserChParameter(owned);
        return Character::createWithParameter(master);
    };
    hz::HandleVector<Character> team;
    for (int cardId : {1, 9, 16})
        if (Character* member = racer(cardId)) team.pushBack(member);
    for (std::size_t i = 1; i < team.size(); ++i) {
        team.at(i - 1)->setBackCharacter(team.at(i));
        team.at(i)->setFrontCharacter(team.at(i - 1));
    }
    if (team.empty()) return;
    UserParameter* user = Global::getInstance()->getUserParam();
    RowTable albums = JsonParse::bondAlbum_jsonParser(
        JsonParse::loadZipJsonFile("json/datas/json_bond_album_datas.json", JsonParse::kMasterArchive));
    for (const auto& [id, row] : albums) {
        if (user->searchUserBondAlbum(id)) continue;
        UserBondAlbum* owned = UserBondAlbum::create();
        owned->setAlbumID(id);
        owned->setUserRecordID(id);
        user->addUserBandAlbum(owned);
    }
    Character* lead = team.at(0);
    CharacterUserParameter* card = lead->card();
    state->setString(fmt::format("スタミナ {:.0f} / {:.0f}", card->getDrawStamina(), card->getDrawStaminaMax()));
    gallery.addChild(lead);
    for (std::size_t i = 1; i < team.size(); ++i) lead->addChild(team.at(i));
    const std::string cutIn = lead->getChParam()->getKtinImgName();
    gallery.addChild(SpecialSkilCutIn::create(
        160, 284, cutIn, cutIn + "_b", lead, true,
        [state, card] {
            state->setString(
                fmt::format("スタミナ {:.0f} / {:.0f}", card->getDrawStamina(), card->getDrawStaminaMax()));
        },
        1));
}
// The missions screen as the stage select opens it, over the player's own
// records (it is reached from the race's stage select).
void buildMissions(ToolkitGallery& gallery) {
    MissionScene* missions = MissionScene::create([node = &gallery] {
        for (const auto& child : node->getChildren())
            if (dynamic_cast<MissionScene*>(child.get())) return child->removeFromParent();
    });
    if (missions) gallery.addChild(missions);
}
}  // namespace

void addGalleryPiecesPartB(std::vector<ToolkitGallery::Piece>& table) {
    table.push_back({"list", "a vertical list of 30 rows with buttons, a scroll bar and a selection", buildList});
    table.push_back({"list-horizontal", "a horizontal list that snaps to whole cells", buildHorizontalList});
    table.push_back({"numbers", "counters of digit pictures and of labels, up and down", buildNumbers});
    table.push_back({"spinner", "the busy spinner at two sizes", buildSpinner});
    table.push_back({"cut-in", "a keyframe cut-in over a dim layer, again every 3 s", buildCutIn});
    table.push_back({"toast", "a toast of a picture and a text, again every 2.5 s", buildToast});
    table.push_back({"count-down", "the race's count-down from 5", buildCountDown});
    table.push_back({"status-bar", "the status bar with both bars", buildStatusBar});
    table.push_back({"status-bar-tickets", "the status bar with 3 tickets and the countdown", buildStatusBarTickets});
    table.push_back({"warning", "the warning line at 30 degrees and the mark at each edge", buildWarning});
    table.push_back({"special-cut-in", "a cut-in that shows a racer's bond-album bonus first", buildSpecialCutIn});
    table.push_back({"bond-album", "the bond-album bonus of three albums, again every 3 s", buildBondAlbum});
    table.push_back({"missions", "the missions screen over the player's records", buildMissions});
}
