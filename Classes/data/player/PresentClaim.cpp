/*
 * Turns a present of the box into a kept claim, sends it to the service and gives the player what
 * the answer names. Control runs through claim, send and then grant, and the claim is what ties
 * them together: its args hold what a resend or a grant needs, so neither goes back to the
 * PresentInfo. Both send and grant read the gift through giftOf, send with an empty answer and
 * grant with the service's own.
 */
#include "data/player/PresentClaim.h"

#include <cmath>
#include <limits>

#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/MasterList.h"
#include "data/master/PresentInfo.h"
#include "data/player/Grants.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"

namespace {
// A whole number of 32 bits, when `value` is one.
std::optional<int> wholeNumber(const picojson::value& value) {
    if (!value.is<double>()) return std::nullopt;
    const double number = value.get<double>();
    // The range is tested before the cast, because converting a double outside the range of int is
    // undefined behaviour.
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

std::optional<int> member(const picojson::object& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() ? std::nullopt : wholeNumber(found->second);
}

std::string text(const picojson::object& object, const char* name) {
    auto found = object.find(name);
    return found != object.end() && found->second.is<std::string>() ? found->second.get<std::string>() : "";
}
}  // namespace

PresentMasters PresentMasters::load() {
    return {masterList<ItemInfo>(JsonParse::item_jsonParser(readMaster("json/datas/json_item_datas.json"))),
            masterList<CharacterParameter>(
                JsonParse::character_jsonParser(readMaster("json/datas/json_character_datas.json")))};
}

ItemInfo* PresentMasters::itemAt(int itemId) const { return atPosition(items, itemId); }

CharacterParameter* PresentMasters::cardAt(int itemId) const { return atPosition(cards, itemId); }

std::optional<Claim> PresentClaim::claim(const PresentInfo& present) {
    // A claim still pending for this object id is handed back under its old id, so a second try
    // goes out under the same request id as the first.
    for (Claim& kept : Claims::pending(kKind))
        if (text(kept.args, "object_id") == present.getObjectId()) return std::move(kept);
    // The numbers are stored as double, the number type of picojson; a double holds every 32-bit
    // int exactly, so member reads them back unchanged.
    Claim claim{Claims::newId(),
                kKind,
                {{"object_id", picojson::value(present.getObjectId())},
                 {"user_data_id", picojson::value(present.getUserDataId())},
                 {"item_type", picojson::value(double(present.getItemType()))},
                 {"item_id", picojson::value(double(present.getItemId()))},
                 {"number", picojson::value(double(present.getNumber()))},
                 {"message", picojson::value(present.getMessage())}}};
    if (!Claims::keep(claim)) return std::nullopt;
    return claim;
}

bool PresentClaim::send(const Claim& claim) {
    const std::string objectId = text(claim.args, "object_id");
    if (objectId.empty()) return false;
    ZUZAzuvaveManager& backend = *ZUZAzuvaveManager::getInstance();
    const Gift listed = giftOf(claim, {});
    // The claim's id, not a fresh one, names the request, so a resend after a restart repeats the
    // same request.
    return backend.withRequestId(claim.id, [&] {
        return backend.connect_savePresentData(objectId, text(claim.args, "user_data_id"), listed.itemType,
                                               listed.itemId, listed.number, true, text(claim.args, "message"));
    });
}

PresentClaim::Gift PresentClaim::giftOf(const Claim& claim, const std::string& answer) {
    picojson::value parsed;
    static const picojson::object kNone;
    // The reference points into parsed or to the static empty object, so parsed must stay alive as
    // long as said is used.
    const picojson::object& said =
        JsonParse::parseValue(answer, parsed) && parsed.is<picojson::object>() ? parsed.get<picojson::object>() : kNone;
    // Each field falls back on its own: an answer with only number 5, for a claim of type 4, item
    // 12, number 1, gives {4, 12, 5}. A field missing from both is 0, and type 0 is no kind that
    // give knows.
    auto field = [&](const char* name) { return member(said, name).value_or(member(claim.args, name).value_or(0)); };
    return {field("item_type"), field("item_id"), field("number")};
}

bool PresentClaim::give(UserParameter& user, const Gift& gift, const PresentMasters& masters) {
    switch (gift.itemType) {
        case kGold:
            user.addGoldCoin(gift.number);
            return true;
        case kSilver:
            user.addSilverCoind(gift.number);
            return true;
        case kTicket:
            user.addTicket(gift.number);
            return true;
        case kItem:
            if (ItemInfo* item = masters.itemAt(gift.itemId)) {
                // The gift's itemId is a position, so the master's own id is what gets granted:
                // with item ids 10, 20 and 40, position 3 grants item 40.
                grants::grantItem(user, item->getItemID(), gift.number, grants::Unknown::Drop);
                return true;
            }
            return false;
        case kCharacter:
            if (CharacterParameter* card = masters.cardAt(gift.itemId)) {
                grants::grantCard(user, int(card->getCh_ID()), gift.number, grants::Unknown::Drop);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool PresentClaim::grant(const Claim& claim, const std::string& answer) {
    UserParameter& user = *Global::getInstance()->getUserParam();
    const Gift gift = giftOf(claim, answer);
    // The snapshot must be taken before give changes the user, since it stands for the state
    // without the gift.
    grants::Snapshot before(user);
    // The service holds the present as received: the claim ends even when
    // the device has nothing to give for it.
    if (!give(user, gift, PresentMasters::load()))
        hz::log("presents", "present {} of kind {} ({}) gives nothing here", text(claim.args, "object_id"),
                gift.itemType, gift.itemId);
    // One fixed set covers every kind: coins and tickets live in the user data, cards and items in
    // the other two blocks.
    if (before.save({SaveBlock::ud, SaveBlock::uc, SaveBlock::ui}, claim.id)) return true;
    hz::log("presents", "the grant of present {} could not be saved; its claim stays", text(claim.args, "object_id"));
    return false;
}
