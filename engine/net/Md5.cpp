/*
 * Computes MD5 digests through OpenSSL, piece by piece or for a whole string or file. The context
 * in State carries the running digest: update() feeds it and hex() finishes a copy, so the stream
 * can go on after a digest is read. Where no context can be set up it stays null, update() does
 * nothing and hex() returns an empty string.
 */
#include "net/Md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "core/Log.h"

namespace hz {

struct Md5::State {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

Md5::Md5() : _state(std::make_unique<State>()) {
    // A system that forbids MD5 gets empty digests, which match no manifest.
    if (_state->context && EVP_DigestInit_ex(_state->context.get(), EVP_md5(), nullptr) == 1) return;
    _state->context.reset();
    static std::once_flag logged;
    std::call_once(logged, [] { log("md5", "MD5 is not available: downloads cannot be checked"); });
}

// Defaulted here, where State is complete: unique_ptr needs the full type to delete it.
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::update(const void* data, std::size_t size) {
    if (size > 0 && _state->context) EVP_DigestUpdate(_state->context.get(), data, size);
}

std::string Md5::hex() const {
    // Finishing consumes a context, so finish a copy.
    if (!_state->context) return {};
    std::unique_ptr<EVP_MD_CTX, State::Free> copy(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), _state->context.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), digest, &length) != 1)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    // Two digits for each byte, high half first: 0xAF gives 10 and then 15, so "af".
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}

std::string Md5::of(std::string_view data) {
    Md5 md5;
    md5.update(data);
    return md5.hex();
}

std::optional<std::string> Md5::ofFile(const std::string& path, const std::function<void(std::size_t)>& onRead) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    Md5 md5;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        md5.update(buffer, got);
        if (onRead) onRead(got);
    }
    // fread returns 0 both at the end and on an error; without this test a partly read file would
    // get the digest of its first part.
    if (std::ferror(file.get())) return std::nullopt;
    return md5.hex();
}

}  // namespace hz
