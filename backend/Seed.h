// The seed: what the service offers, written by the content pack and applied
// at every start. One JSON object; each member is optional, and a member that
// is there replaces what earlier seeds set for it. Times are UTC texts
// "YYYY-MM-DD HH:MM:SS"; "from" is the first second of a window, "until" the
// first second after it; either may be left out.
//
//   {
//     "app_state": {"status_code": "0", "message": "", "is_open_campaign": true, "maintenance": false},
//     "notices": [{"picture": "notices/notice_01.png", "from": "2026-01-01 00:00:00", "until": "…"}],
//     "presents": [{"id": "welcome-gold", "item_type": 1, "item_id": 0, "number": 100,
//                   "message": "ようこそ", "from": "…", "until": "…"}],
//     "serial_codes": [{"key": "HIBA2026", "serial_type": 1, "reward_type": 4, "reward_item_id": 3,
//                       "reward_number": 5, "max_uses": 0, "from": "…", "until": "…"}],
//     "invite_campaign": {"max_uses": 30, "reward": {"item_type": 1, "item_id": 0, "number": 30},
//                         "milestone_every": 10,
//                         "milestone_reward": {"item_type": 5, "item_id": 201, "number": 1},
//                         "invitee_reward": {"item_type": 1, "item_id": 0, "number": 30},
//                         "message": "招待キャンペーン%d人目報酬"}
//   }
//
// - app_state: status "0" goes on, "1" shows the message with a retry, "2" asks
//   for an update. "\n" written as the two characters backslash and n breaks
//   the message's line on the device. "maintenance" answers 503 to everything.
// - notices: shown in list order, at most five at a time; "picture" is a path
//   inside the served folder (letters, digits, "._-/", no "..").
// - presents: every account receives each present once, the first time it
//   opens its present box while the present's window is open. "id" names the
//   present for later seeds; a present left out of a later seed is given no more.
// - serial_codes: "key" (4 to 64 bytes) is what players type. Each account
//   redeems a code once; codes of the same non-zero "serial_type" count as one
//   for an account. "max_uses" bounds the redemptions of all accounts (0: no
//   bound). A code left out of a later seed is unknown from then on.
// - Rewards ("item_type"/"reward_type"): 1 gold coins, 2 silver coins, 3 tickets
//   (item id 0, number 1 to 1000000); 4 an item (item id = its master position
//   + 1, number 1 to 9999); 5 a card (item id as for items, number = its level,
//   1 to 99).
// - invite_campaign: an invite id serves "max_uses" invitees; its owner gets
//   "reward" for each use and "milestone_reward" for every "milestone_every"-th;
//   "%d" in the message becomes the use's number. Each invitee gets
//   "invitee_reward" when it redeems the id.
//
// An entry that breaks these rules is skipped with one log line.
#pragma once

#include <filesystem>

#include "Requests.h"

namespace backend {

// Reads the stored app state, invite campaign and key into `core`, creating
// them on the first start.
void loadConfig(Core& core);
// Applies the seed file; false (with one log line) when it cannot be read.
bool applySeed(Core& core, const std::filesystem::path& file);
// Keeps the app state across restarts.
void storeAppState(Core& core, const AppState& state);

bool rewardInRange(const Reward& reward);

}  // namespace backend
