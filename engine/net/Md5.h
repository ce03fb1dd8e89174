// MD5 digests, as the asset manifests give them: 32 lowercase hex digits.
// Used to check that a downloaded file is the one the manifest describes,
// not for anything that needs a secure hash.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hz {

// A digest computed piece by piece, as the bytes of a download arrive.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(Md5&&) noexcept;
    Md5& operator=(Md5&&) noexcept;

    void update(const void* data, std::size_t size);
    void update(std::string_view data) { update(data.data(), data.size()); }
    // The digest of everything so far, in hex (empty where MD5 is not
    // available); the digest may go on after it.
    std::string hex() const;

    static std::string of(std::string_view data);
    // The digest of a whole file; nothing when it cannot be read. `onRead`,
    // when set, is told the size of each piece read.
    static std::optional<std::string> ofFile(const std::string& path,
                                             const std::function<void(std::size_t bytes)>& onRead = {});

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace hz
