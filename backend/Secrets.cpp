/*
 * Makes random ids, codes and tokens, and hashes or seals the secrets the database keeps.
 * Passwords go through a slow salted hash, while digest is fast and repeatable, so its result can
 * serve as a lookup key. A transfer code also yields a key pair: codePublicKey gives the half that
 * can be stored, sealToCode encrypts a newer code to it, and openWithCode rebuilds the pair from
 * the typed code to read it. The functions share no state of their own, but initSecrets must have
 * succeeded before the others run.
 */
#include "Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace backend {

namespace {

// No 0/O, 1/l/I: the user id and the transfer code are read off a screen and typed.
constexpr std::string_view kLower = "abcdefghjkmnpqrstuvwxyz23456789";
// 24 capitals, 23 small letters and 8 digits make 55 characters. Changing or reordering them
// changes what derivedPassword gives for the same inputs, so a retry would no longer reproduce a
// code issued before.
constexpr std::string_view kMixed = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz23456789";
constexpr std::string_view kDigits = "0123456789";

// The alphabet must not be empty. randombytes_uniform picks an index without the bias that a plain
// remainder would give.
std::string randomText(std::size_t length, std::string_view alphabet) {
    std::string text(length, ' ');
    for (char& c : text) c = alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))];
    return text;
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating NUL, which needs the extra byte and is then popped:
    // 32 bytes take a buffer of 65 and give 64 characters.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

}  // namespace

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::lowest() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

// sodium_init returns 1 when it has already run, so a repeated call still counts as success.
bool initSecrets() { return sodium_init() >= 0; }

std::optional<std::string> hashPassword(std::string_view password, PasswordCost cost) {
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // The result holds a fresh salt and the cost beside the hash. The same password therefore
    // gives a different string each time, and stored hashes can't be compared or looked up by
    // equality.
    if (crypto_pwhash_str(out.data(), password.data(), password.size(), cost.operations, cost.memoryBytes) != 0)
        return std::nullopt;
    return std::string(out.data());
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    // Salt and cost are read from the stored string, so hashes made with an earlier PasswordCost
    // still verify after the setting changes.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string derivedPassword(std::string_view key, std::string_view context) {
    std::array<unsigned char, randombytes_SEEDBYTES> seed{};
    // The context is the hashed message and the key its hash key, of which only the first 64 bytes
    // count, the longest key the function takes. The result seeds a deterministic generator, so
    // equal inputs give equal bytes.
    crypto_generichash(seed.data(), seed.size(), reinterpret_cast<const unsigned char*>(context.data()), context.size(),
                       reinterpret_cast<const unsigned char*>(key.data()),
                       std::min(key.size(), std::size_t{crypto_generichash_KEYBYTES_MAX}));
    std::array<unsigned char, 256> bytes{};
    randombytes_buf_deterministic(bytes.data(), bytes.size(), seed.data());
    // Bytes past the last whole multiple of the alphabet are dropped, so that
    // every character is equally likely.
    const std::size_t size = kMixed.size(), limit = 256 / size * size;
    std::string password;
    // With 55 characters the limit is 220: byte 57 gives index 2, 'C', while 220 to 255 are
    // skipped. About 220 of the 256 bytes are usable on average, far more than the 12 needed.
    for (unsigned char byte : bytes)
        if (byte < limit && password.size() < 12) password += kMixed[byte % size];
    return password;
}

std::string newUserId() { return randomText(12, kLower); }

std::string newPassword() { return randomText(12, kMixed); }

std::string newObjectId() { return randomText(20, kLower); }

// Gives 10000000 to 99999999. Nothing here checks for an id already taken; the UNIQUE column in
// invites refuses a duplicate.
std::string newInviteId() {
    // Eight digits that never start with 0, so a number pad and a numeric
    // reading give the same id.
    return randomText(1, kDigits.substr(1)) + randomText(7, kDigits);
}

std::string newSessionToken() {
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return hex(bytes.data(), bytes.size());
}

namespace {

struct CodeKeys {
    std::array<unsigned char, crypto_box_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_box_SECRETKEYBYTES> secretKey{};
};

// A code of twelve characters out of 55 carries 69 bits: a plain keyed hash
// of it is as hard to guess as the code.
CodeKeys codeKeys(std::string_view userId, std::string_view code) {
    // The leading label keeps this hash apart from digest, which uses the same unkeyed function.
    // User ids from newUserId contain no newline, so each pair of id and code gives its own text.
    // Any change to this text makes stored public keys and sealed codes useless.
    const std::string text = "transfer code key\n" + std::string(userId) + "\n" + std::string(code);
    std::array<unsigned char, crypto_box_SEEDBYTES> seed{};
    crypto_generichash(seed.data(), seed.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    CodeKeys keys;
    crypto_box_seed_keypair(keys.publicKey.data(), keys.secretKey.data(), seed.data());
    sodium_memzero(seed.data(), seed.size());
    return keys;
}

// Nothing on a non-hex character or an odd length. An empty text gives empty bytes rather than
// nothing, so callers check the length themselves.
std::optional<std::string> unhex(const std::string& text) {
    std::string bytes(text.size() / 2, '\0');
    std::size_t size = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.c_str(), text.size(), nullptr,
                       &size, nullptr) != 0 ||
        size * 2 != text.size())
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

}  // namespace

std::string codePublicKey(std::string_view userId, std::string_view code) {
    CodeKeys keys = codeKeys(userId, code);
    // Only the public half leaves this function; openWithCode derives the secret half again when
    // it is needed.
    sodium_memzero(keys.secretKey.data(), keys.secretKey.size());
    return hex(keys.publicKey.data(), keys.publicKey.size());
}

std::string sealToCode(const std::string& publicKey, std::string_view secret) {
    auto key = unhex(publicKey);
    // A malformed key gives an empty text, not an exception, so the caller has to tell that from a
    // sealed value.
    if (!key || key->size() != crypto_box_PUBLICKEYBYTES) return {};
    // Sealing adds 48 bytes, so a 12-character code becomes 60 bytes, or 120 hex characters. Each
    // call uses a fresh one-time key, so sealing the same secret twice gives different texts.
    std::string sealed(secret.size() + crypto_box_SEALBYTES, '\0');
    crypto_box_seal(reinterpret_cast<unsigned char*>(sealed.data()),
                    reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                    reinterpret_cast<const unsigned char*>(key->data()));
    return hex(reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size());
}

std::optional<std::string> openWithCode(const std::string& sealed, std::string_view userId, std::string_view code) {
    auto bytes = unhex(sealed);
    // The length check also keeps the unsigned subtraction below from wrapping around.
    if (!bytes || bytes->size() < crypto_box_SEALBYTES) return std::nullopt;
    CodeKeys keys = codeKeys(userId, code);
    std::string secret(bytes->size() - crypto_box_SEALBYTES, '\0');
    bool opened = crypto_box_seal_open(reinterpret_cast<unsigned char*>(secret.data()),
                                       reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(),
                                       keys.publicKey.data(), keys.secretKey.data()) == 0;
    // Wiped before the result is looked at, so that a failed opening clears the key too.
    sodium_memzero(keys.secretKey.data(), keys.secretKey.size());
    if (!opened) return std::nullopt;
    return secret;
}

// Unsalted, so the same token or request id always gives the same 64 characters and its row can be
// found by equality. Being fast as well, it suits long random tokens, not passwords.
std::string digest(std::string_view text) {
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    return hex(out.data(), out.size());
}

}  // namespace backend
