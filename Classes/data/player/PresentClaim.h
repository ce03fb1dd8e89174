// A present of the box, claimed from the service and granted exactly once,
// whatever is killed or lost: the claim is kept on the device with what
// sending it again takes, request 13 goes under the claim's request id, and
// the present that the service's answer names is granted in the set of saves
// that ends the claim. The box sends it at once; the home screen sends a
// claim still kept after a restart (PendingClaims); both grant it here.
#pragma once

#include <optional>
#include <string>

#include "core/Object.h"
#include "data/save/Claims.h"

class CharacterParameter;
class ItemInfo;
class PresentInfo;
class UserParameter;

// The master lists that a present's item id counts in: every item and every
// card of the master data, in ascending id; the id is a position in them,
// from 1.
struct PresentMasters {
    hz::HandleVector<ItemInfo> items;
    hz::HandleVector<CharacterParameter> cards;

    static PresentMasters load();
    // Null for an id outside the list.
    ItemInfo* itemAt(int itemId) const;
    CharacterParameter* cardAt(int itemId) const;
};

struct PresentClaim {
    static constexpr const char* kKind = "present";
    // Present kinds.
    enum ItemType { kGold = 1, kSilver = 2, kTicket = 3, kItem = 4, kCharacter = 5 };

    // What one present gives.
    struct Gift {
        int itemType = 0;
        int itemId = 0;  // a position in the master lists, for items and cards
        int number = 0;  // coins, tickets, items, or the level of a new card
    };

    // The claim of `present`, kept before it is sent: the one still kept for
    // it (sent before, its grant not saved), else a new one; nothing when it
    // could not be kept, and then it must not be sent.
    static std::optional<Claim> claim(const PresentInfo& present);
    // Starts request 13 under the claim's id; false when it cannot start.
    static bool send(const Claim& claim);
    // What the service's answer grants; where the answer is silent, what the
    // box listed.
    static Gift giftOf(const Claim& claim, const std::string& answer);
    // Gives `gift` to the player in memory; false when the device cannot give
    // it (an unknown kind, an item or card that the masters lack).
    static bool give(UserParameter& user, const Gift& gift, const PresentMasters& masters);
    // Grants the answer's gift and saves it with the end of the claim as one
    // set; false, with nothing granted and the claim still kept, when that
    // could not be saved.
    static bool grant(const Claim& claim, const std::string& answer);
};
