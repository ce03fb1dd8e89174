// Requests 3 and 4: the server copy of a player's ten save blocks, kept byte
// for byte and never read by the service.
#include <array>
#include <string_view>

#include "Requests.h"
#include "Secrets.h"

namespace backend {

namespace {

constexpr std::array<const char*, 10> kBlocks = {"uba", "uc", "uccp", "ui", "umm", "um", "up", "ud", "usi", "ul"};
constexpr std::size_t kMaxBlockBytes = 1 << 20;

// Whether the text is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF. The blocks
// go back under a UTF-8 label, and JSON takes nothing else.
bool isUtf8(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = byte(i);
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The second byte's range, narrower after E0, ED, F0 and F4.
        unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = byte(i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

Answer saveUserData(Core& core, const Call& call) {
    auto doid = call.args.optionalText("data_object_id");
    std::array<std::string, kBlocks.size()> blocks;
    for (std::size_t i = 0; i < kBlocks.size(); ++i) {
        blocks[i] = call.args.text(kBlocks[i]);
        if (blocks[i].size() > kMaxBlockBytes) throw Refusal{413, "a block is too large"};
        if (!isUtf8(blocks[i])) throw Refusal{400, "a block is not UTF-8"};
    }
    call.args.optionalText("app_key");  // names the build; it authorises nothing
    return core.db.run(Database::Mode::Write, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        auto own = dataObjectOf(tx, account);
        // No id: the account's one data object, made by its first save.
        if (doid && !doid->empty() && doid != own) throw Refusal{403, "not the caller's data"};
        if (!own) {
            own = newObjectId();
            tx.exec("INSERT INTO saves(account_id, data_object_id, updated) VALUES (?, ?, ?)", account, *own,
                    core.clock.now());
        }
        tx.exec(
            "UPDATE saves SET uba = ?, uc = ?, uccp = ?, ui = ?, umm = ?, um = ?, up = ?, ud = ?, usi = ?, ul = ?, "
            "updated = ? WHERE account_id = ?",
            blocks[0], blocks[1], blocks[2], blocks[3], blocks[4], blocks[5], blocks[6], blocks[7], blocks[8],
            blocks[9], core.clock.now(), account);
        return Answer{picojson::value(picojson::object{{"udsk_doid", text(*own)}}), {}};
    });
}

Answer loadUserData(Core& core, const Call& call) {
    std::string doid = call.args.text("data_object_id", 1);
    return core.db.run(Database::Mode::Read, [&](Transaction& tx) {
        std::int64_t account = sessionAccount(tx, call);
        requireOwnDataObject(tx, account, doid);
        auto row =
            tx.query("SELECT uba, uc, uccp, ui, umm, um, up, ud, usi, ul FROM saves WHERE account_id = ?", account);
        row.step();
        picojson::object body;
        for (std::size_t i = 0; i < kBlocks.size(); ++i) body[kBlocks[i]] = text(row.text(static_cast<int>(i)));
        return Answer{picojson::value(std::move(body)), {}};
    });
}

}  // namespace backend
