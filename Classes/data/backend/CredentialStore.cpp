/*
 * Keeps named texts as one JSON object in a file and holds no copy in memory. Reading parses the
 * file afresh; set and remove share change, which reads the object, alters it and writes it whole
 * to a temporary file that is then renamed over the old one. One mutex spans the full
 * read-alter-write, so two threads cannot lose each other's change.
 */
#include "data/backend/CredentialStore.h"

#include <fcntl.h>
#include <picojson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/Log.h"
#include "data/master/JsonParse.h"
#include "files/FileUtils.h"

namespace {

std::mutex gMutex;

std::string pathOf(const char* name) { return hz::FileUtils::get().getWritablePath() + name; }

picojson::object readAll() {
    const std::string path = pathOf(CredentialStore::kFileName);
    // O_NOFOLLOW makes the open fail when the name is a symbolic link. A failed open, as before
    // the first write, reads as an empty object.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    ::close(fd);
    picojson::value value;
    if (!JsonParse::parseValue(text, value) || !value.is<picojson::object>()) {
        hz::log("credentials", "the protected credentials file is damaged; it reads as empty");
        return {};
    }
    return value.get<picojson::object>();
}

bool writeAll(const picojson::object& values) {
    const std::string path = pathOf(CredentialStore::kFileName);
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL refuses a name that exists, which is why a leftover temporary file is unlinked first.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const std::string text = picojson::value(values).serialize();
    // The umask can alter the mode given to open; this sets exactly 0600 before a byte is written.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    // The calls stand left of "&& ok" so that they run after a failed write too. Syncing before
    // the rename keeps the final name off contents that have not been flushed.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool change(std::string_view key, const picojson::value* value) {
    std::lock_guard lock(gMutex);
    picojson::object values = readAll();
    if (value) {
        values[std::string(key)] = *value;
    } else if (!values.erase(std::string(key))) {
        // Removing an absent key succeeds without touching the file.
        return true;
    }
    if (writeAll(values)) return true;
    hz::log("credentials", "cannot write \"{}\" to the protected credentials file: {}", key, std::strerror(errno));
    return false;
}

}  // namespace

std::string CredentialStore::get(std::string_view key) {
    std::lock_guard lock(gMutex);
    picojson::object values = readAll();
    auto found = values.find(std::string(key));
    return found != values.end() && found->second.is<std::string>() ? found->second.get<std::string>() : "";
}

bool CredentialStore::set(std::string_view key, const std::string& value) {
    picojson::value text(value);
    return change(key, &text);
}

bool CredentialStore::remove(std::string_view key) { return change(key, nullptr); }
