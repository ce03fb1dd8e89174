// The claims this device has put to the service and not yet granted: a serial
// code, an invite, a present. A grant that the service must agree to goes in
// three steps, so that it lands exactly once whatever is killed or lost:
//   1. keep the claim here, with the request id it is sent under;
//   2. send it under that id (after a restart, again under the same id: the
//      service answers a repeated id with its first answer);
//   3. grant what the answer says in the same set of saves that ends the
//      claim (`Global::localSave_blocks` with the claim's id), or, when the
//      service refuses it, drop the claim and grant nothing.
//
// The claims live in one scrambled file beside the save blocks, replaced as
// they are. Game thread only.
#pragma once

#include <picojson.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Claim {
    std::string id;         // the request id, the same on every sending
    std::string kind;       // whose claim: the screen that sends it again
    picojson::object args;  // what sending it again takes
};

class Claims {
public:
    // A new request id: 32 hex digits from the system's random source.
    static std::string newId();

    // The claims kept, in the order they were kept; of one kind when given.
    static std::vector<Claim> pending(std::string_view kind = {});
    static std::optional<Claim> find(std::string_view id);

    // Keeps a claim (replacing one of the same id); false, keeping nothing,
    // when the file cannot be written: the claim must not be sent then.
    static bool keep(const Claim& claim);
    // Ends a claim that the service refused: nothing is granted.
    static bool drop(std::string_view id);

    // The claims file's text without claim `id`: what the set of saves that
    // grants it writes.
    static std::string textWithout(std::string_view id);

private:
    static std::vector<Claim> readAll();
    static std::string textOf(const std::vector<Claim>& claims);
};
