// Passwords, session tokens and the service's random ids. Passwords are kept
// only as libsodium's Argon2 strings; tokens only as their digest; a code that
// must be handed out again later only sealed to another code's key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// The work one password hash costs. `interactive` is the standard setting (about
// 70 ms and 64 MiB a call); tests use `lowest` to stay fast.
struct PasswordCost {
    unsigned long long operations;
    std::size_t memoryBytes;

    static PasswordCost interactive();
    static PasswordCost lowest();
};

// Initialises libsodium once for the process; false when it cannot.
bool initSecrets();

// The hash string to store; nothing when the system refuses the memory.
std::optional<std::string> hashPassword(std::string_view password, PasswordCost cost);
bool verifyPassword(const std::string& hash, std::string_view password);

// The shown user id, the transfer code (password), the opaque object ids, the
// numeric invite id and the session token: each a fresh random text.
std::string newUserId();
std::string newPassword();
std::string newObjectId();
std::string newInviteId();
std::string newSessionToken();
// A transfer code that `key` and `context` always give again: a retried call
// that carries the same request id gets the same code, and nothing but its
// hash is stored.
std::string derivedPassword(std::string_view key, std::string_view context);

// A transfer code's public key (hex), made from the code and its account's
// user id: what is sealed to it opens only with the code itself.
std::string codePublicKey(std::string_view userId, std::string_view code);
// `secret` sealed to a code's public key (hex), and opened again with the code;
// nothing when the code is not the one it was sealed to.
std::string sealToCode(const std::string& publicKey, std::string_view secret);
std::optional<std::string> openWithCode(const std::string& sealed, std::string_view userId, std::string_view code);

// A one-way digest (hex) under which a token or a request id is stored.
std::string digest(std::string_view text);

}  // namespace backend
