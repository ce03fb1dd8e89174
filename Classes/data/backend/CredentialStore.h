// The protected storage of the account's user id ("udsk_ui") and password
// ("udsk_upw", which the player also sees as the transfer code): one file in
// the writable folder that only the player's own user may read or write
// (mode 0600), replaced whole on every change so that a kill leaves the old
// pair or the new one. Its contents are never logged, and the password never
// goes to the key-value store.
#pragma once

#include <string>
#include <string_view>

class CredentialStore {
public:
    static constexpr const char* kUserId = "udsk_ui";
    static constexpr const char* kPassword = "udsk_upw";
    static constexpr const char* kFileName = "credentials";

    // The empty text when the key (or the file) is absent or unreadable.
    static std::string get(std::string_view key);
    // False, with a log line naming the key only, when the file cannot be written.
    static bool set(std::string_view key, const std::string& value);
    static bool remove(std::string_view key);
};
