// Gallery pieces: the card, party and gacha screens over the player's own
// records, each closed by its own way out.
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "team/TeamParts.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/collection/AlbumListScene.h"
#include "team/collection/ReactionPictureBookScene.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/CharactersSortScene.h"
#include "team/party/PartySelectScene.h"
#include "ui/ToolkitGallery.h"

namespace {
// Adds `screen`, which its close callback removes again.
template <class Screen, class Make>
void show(ToolkitGallery& gallery, Make make) {
    // The screens save through the service: its busy and error windows show here.
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // The manager is a single shared node and a node can have one parent at most, so it is added
    // only while it has none. A piece opened later finds it in place.
    if (!backend->getParent()) gallery.addChild(backend);
    hz::Node* node = &gallery;
    // The close callback is made before the screen exists, so it cannot hold a pointer to it. It
    // looks for the first child of the screen's type instead, and returns as soon as that child is
    // removed, because the removal changes the list being walked.
    Screen* screen = make([node] {
        for (const auto& child : node->getChildren())
            if (dynamic_cast<Screen*>(child.get())) return child->removeFromParent();
    });
    // A screen whose records are missing may come back as null; the piece then shows nothing.
    if (screen) gallery.addChild(screen);
}

// The player's saved records, read when the gallery opens before the game has.
UserParameter* player() {
    // Loads when there is no player yet or the player has no cards. The pointer is fetched again
    // afterwards, since `user` may have been null before the load.
    UserParameter* user = Global::getInstance()->getUserParam();
    if (!user || user->getUserCharacters().empty()) Global::getInstance()->loadUserData();
    return Global::getInstance()->getUserParam();
}

// The first card in the order of the player's records, or null without a player or cards. The
// builders that use it then return without adding a screen.
CharacterUserParameter* firstCard() {
    UserParameter* user = player();
    return user && !user->getUserCharacters().empty() ? user->getUserCharacters().at(0) : nullptr;
}

// Opened with controls and without the back bar: the way out is the back button among the
// controls.
void buildCharacter(ToolkitGallery& gallery) {
    CharacterUserParameter* card = firstCard();
    if (!card) return;
    show<CharacterSelectScene>(gallery, [card](auto close) {
        return CharacterSelectScene::create(card->getUserRecordID(), close, true, false);
    });
}

// Needs the card only for its master. The page shows that master at level 30 with skill level 1,
// and closes through its own back bar.
void buildInformation(ToolkitGallery& gallery) {
    CharacterUserParameter* card = firstCard();
    if (!card || !card->getChParam()) return;
    show<CharacterSelectScene>(gallery, [card](auto close) {
        return CharacterSelectScene::createInformation(close, card->getChParam(), 30, 1, true);
    });
}

// One builder for both growth windows. A window that could not be made is returned as null, which
// `show` skips.
void buildWindow(ToolkitGallery& gallery, bool levelUp) {
    CharacterUserParameter* card = firstCard();
    if (!card) return;
    show<LevelUpWindow>(gallery, [card, levelUp](auto close) {
        LevelUpWindow* window = LevelUpWindow::create(close);
        if (!window) return window;
        if (levelUp)
            window->setCharacterLevelUp(card);
        else
            window->setSkilLevelUp(card);
        return window;
    });
}

// The notice takes its figures as arguments, so this piece works without any saved record and does
// not call player().
void buildUserLevelUp(ToolkitGallery& gallery) {
    show<LevelUpWindow>(gallery, [](auto close) {
        LevelUpWindow* window = LevelUpWindow::create(close);
        if (window) window->setUserLevelUp(4, 5, 129, 132, 2);
        return window;
    });
}

// The dialog's callback takes three arguments where `show` hands out a plain close, so this piece
// adds and removes its dialog itself. The sort chosen is ignored: the callback only takes the
// dialog away. Without a player the list is simply empty.
void buildSort(ToolkitGallery& gallery) {
    UserParameter* user = player();
    std::vector<CharacterUserParameter*> cards;
    if (user)
        for (CharacterUserParameter* card : user->getUserCharacters()) cards.push_back(card);
    hz::Node* node = &gallery;
    CharactersSortScene* dialog = CharactersSortScene::create(cards, [node](const auto&, int, const std::string&) {
        for (const auto& child : node->getChildren())
            if (dynamic_cast<CharactersSortScene*>(child.get())) return child->removeFromParent();
    });
    if (dialog) gallery.addChild(dialog);
}

// player() is called for its loading alone; its result is not needed here.
void buildParty(ToolkitGallery& gallery) {
    player();
    show<PartySelectScene>(gallery, [](auto close) { return PartySelectScene::create(close); });
}
// The coins are set and not added, so opening the piece again gives the same amounts.
void buildGacha(ToolkitGallery& gallery) {
    if (UserParameter* user = player()) {
        user->setSilverCoin(50000);
        user->setGoldCoin(3000);
    }
    show<GatshaScene>(gallery, [](auto close) { return GatshaScene::create(close); });
}
// The albums, with the first three of the list owned.
void buildAlbums(ToolkitGallery& gallery) {
    UserParameter* user = player();
    int owned = 0;
    const RowTable rows = JsonParse::bondAlbum_jsonParser(team::readMaster("json/datas/json_bond_album_datas.json"));
    for (const auto& [id, row] : rows) {
        hz::Handle<BondAlbum> album = BondAlbum::parseMapData(row);
        // `owned++` stands last in the condition, so only albums of type 2 or 3 are counted. The
        // first three see 0, 1 and 2 and go on; the fourth sees 3 and is skipped. An album the
        // player already has still uses up one of the three places.
        if (!user || !album || (album->getAlbumType() != 2 && album->getAlbumType() != 3) || owned++ >= 3) continue;
        // Keeps an album from getting a second record when it is owned already, for instance after
        // this piece was opened before.
        if (user->searchUserBondAlbum(id)) continue;
        UserBondAlbum* record = UserBondAlbum::create();
        record->setAlbumID(id);
        // The album's id doubles as the record id. The ids are the keys of the table, so the added
        // records differ from one another.
        record->setUserRecordID(id);
        user->addUserBandAlbum(record);
    }
    show<AlbumListScene>(gallery, [](auto close) { return AlbumListScene::create(close, 0); });
}
void buildReactions(ToolkitGallery& gallery) {
    player();
    show<ReactionPictureBookScene>(gallery, [](auto close) { return ReactionPictureBookScene::create(close); });
}
}  // namespace

void addGalleryPiecesTeam(std::vector<ToolkitGallery::Piece>& table) {
    table.push_back({"character", "the character screen of the first owned card", buildCharacter});
    table.push_back({"information", "the information page of the first card's master at level 30", buildInformation});
    // This piece and the next share buildWindow, so each wraps it in a lambda that fixes the flag.
    table.push_back({"level-up", "the level-up window of the first owned card", [](auto& g) { buildWindow(g, true); }});
    table.push_back(
        {"skill-up", "the skill-up window of the first owned card", [](auto& g) { buildWindow(g, false); }});
    table.push_back({"player-level-up", "the player's level-up notice, 2 tickets", buildUserLevelUp});
    table.push_back({"sort", "the sort dialog over the owned cards", buildSort});
    table.push_back({"party", "the party editor", buildParty});
    table.push_back({"albums", "the bond-album list with its first three albums owned", buildAlbums});
    table.push_back({"reactions", "the reaction picture book over the player's cards", buildReactions});
    table.push_back({"gacha", "the gacha list, with 50000 silver and 3000 gold coins in hand", buildGacha});
}
