/*
 * Keeps the outstanding claims as a JSON array in one file. Nothing is cached: each query reads
 * the whole file again, and keep and drop read it, change the list in memory and commit the
 * complete new text. textWithout stops before the commit, so that its text can join a larger set
 * of saves.
 */
#include "data/save/Claims.h"

#include <algorithm>
#include <array>
#include <random>

#include "core/Log.h"
#include "data/master/JsonParse.h"
#include "data/save/SaveFiles.h"

std::string Claims::newId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    for (int i = 0; i < 8; ++i) {
        unsigned word = source();
        // Each draw gives four digits from its low 16 bits, so eight draws make the 32.
        for (int nibble = 0; nibble < 4; ++nibble, word >>= 4) id += kHex[word & 0xf];
    }
    return id;
}

std::vector<Claim> Claims::readAll() {
    SaveFiles::Read file = SaveFiles::read(SaveFiles::kClaimsName);
    std::vector<Claim> claims;
    // An absent file, an unreadable one and an empty one all count as no claims.
    if (file.status != SaveFiles::Status::Read || file.text.empty()) return claims;
    picojson::value root;
    if (!JsonParse::parseValue(file.text, root) || !root.is<picojson::array>()) {
        // Kept for whoever looks into it; the claims in it are lost to the game.
        std::string aside = SaveFiles::setAside(SaveFiles::kClaimsName);
        hz::log("save", "the claims file does not read as a list of claims; it is kept as \"{}\"", aside);
        return claims;
    }
    for (const picojson::value& row : root.get<picojson::array>()) {
        // A malformed entry is skipped alone; the claims around it still count.
        if (!row.is<picojson::object>()) continue;
        const picojson::object& object = row.get<picojson::object>();
        auto id = object.find("id"), kind = object.find("kind"), args = object.find("args");
        if (id == object.end() || !id->second.is<std::string>() || id->second.get<std::string>().empty() ||
            kind == object.end() || !kind->second.is<std::string>() || args == object.end() ||
            !args->second.is<picojson::object>())
            continue;
        claims.push_back(
            {id->second.get<std::string>(), kind->second.get<std::string>(), args->second.get<picojson::object>()});
    }
    return claims;
}

std::string Claims::textOf(const std::vector<Claim>& claims) {
    // An empty text, not "[]", stands for no claims, and readAll takes it back as such.
    if (claims.empty()) return {};
    picojson::array rows;
    for (const Claim& claim : claims)
        rows.emplace_back(picojson::object{{"id", picojson::value(claim.id)},
                                           {"kind", picojson::value(claim.kind)},
                                           {"args", picojson::value(claim.args)}});
    return picojson::value(std::move(rows)).serialize();
}

std::vector<Claim> Claims::pending(std::string_view kind) {
    std::vector<Claim> claims = readAll();
    if (!kind.empty()) std::erase_if(claims, [&](const Claim& claim) { return claim.kind != kind; });
    return claims;
}

std::optional<Claim> Claims::find(std::string_view id) {
    for (Claim& claim : readAll())
        if (claim.id == id) return std::move(claim);
    return std::nullopt;
}

bool Claims::keep(const Claim& claim) {
    // An entry with an empty id would be skipped by readAll, so such a claim is refused before it
    // is written.
    if (claim.id.empty() || claim.kind.empty()) return false;
    std::vector<Claim> claims = readAll();
    // A claim kept again under its id takes the old one's place, so the order of the list does not
    // change.
    auto same = std::find_if(claims.begin(), claims.end(), [&](const Claim& kept) { return kept.id == claim.id; });
    if (same != claims.end())
        *same = claim;
    else
        claims.push_back(claim);
    return SaveFiles::commit(SaveFiles::Files{{SaveFiles::kClaimsName, textOf(claims)}});
}

bool Claims::drop(std::string_view id) {
    // An id that is not kept is no error: the same claims are written back.
    return SaveFiles::commit(SaveFiles::Files{{SaveFiles::kClaimsName, textWithout(id)}});
}

std::string Claims::textWithout(std::string_view id) {
    std::vector<Claim> claims = readAll();
    std::erase_if(claims, [&](const Claim& claim) { return claim.id == id; });
    return textOf(claims);
}
