/*
 * Packs named byte strings into an AES-256 encrypted zip and reads them back. Writing first reads
 * the archive already at the target and stops if its entries are equal, so the reader also decides
 * whether anything gets written. Otherwise a new zip is built beside the target and renamed over
 * it once libzip has finished it. Failures of libzip surface as PackError, and the owning pointers
 * release the handles on the way out.
 */
#include "Archive.h"

#include <fmt/format.h>
#include <zip.h>

#include <memory>
#include <system_error>

#include "Sheet.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

// A fixed entry time (2020-01-01 00:00:00 UTC) keeps the entries free of the build's clock.
constexpr time_t kEntryTime = 1577836800;

// Drops an archive without saving changes, which suits both a finished read and a write abandoned
// by an exception.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// PNG and Ogg data is compressed already, so deflating it again would gain next to nothing. The
// match is case-sensitive: "a.png" is stored, "a.PNG" deflated.
bool isCompressed(const std::string& name) { return name.ends_with(".png") || name.ends_with(".ogg"); }

}  // namespace

ArchiveEntries readArchive(const fs::path& path, const std::string& password) {
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) throw PackError(fmt::format("{}: cannot open the archive (libzip error {})", path.string(), code));
    ArchiveEntries entries;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_uint64_t index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0)
            throw PackError(fmt::format("{}: entry {} unreadable", path.string(), i));
        // Declared after the archive and so closed before it, at the end of each pass.
        std::unique_ptr<zip_file_t, ZipFileClose> file(
            zip_fopen_index_encrypted(archive.get(), index, 0, password.c_str()));
        if (!file)
            throw PackError(
                fmt::format("{}: cannot open {}: {}", path.string(), stat.name, zip_strerror(archive.get())));
        std::string data;
        char buffer[1 << 16];
        zip_int64_t got;
        // Read to the end: only then are the checksum and the authentication code checked.
        while ((got = zip_fread(file.get(), buffer, sizeof buffer)) > 0)
            data.append(buffer, static_cast<std::size_t>(got));
        if (got < 0)
            throw PackError(
                fmt::format("{}: cannot read {}: {}", path.string(), stat.name, zip_file_strerror(file.get())));
        // If a name occurs twice, the first entry stays, as emplace does not overwrite.
        entries.emplace(stat.name, std::move(data));
    }
    return entries;
}

bool writeArchive(const fs::path& path, const ArchiveEntries& entries, const std::string& password) {
    std::error_code ignored;
    // With an error code, a failed check counts as "not there" and leads to a fresh write instead
    // of an exception.
    if (fs::exists(path, ignored)) {
        try {
            if (readArchive(path, password) == entries) return false;
        } catch (const PackError&) {
            // Damaged or from another password: write it again.
        }
    }
    fs::create_directories(path.parent_path());
    const fs::path temporary = path.string() + ".tmp";
    const std::string where = path.string();
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) throw PackError(fmt::format("{}: cannot create (libzip error {})", where, code));
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the bytes owned by `entries`; libzip reads them only in zip_close, so
        // the map must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive.get(), data.data(), data.size(), 0);
        if (!source) throw PackError(fmt::format("{}: {}: {}", where, name, zip_strerror(archive.get())));
        zip_int64_t added = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            // Only a successful zip_file_add takes over the source; after a failure it is still
            // ours to free.
            zip_source_free(source);
            throw PackError(fmt::format("{}: cannot add {}: {}", where, name, zip_strerror(archive.get())));
        }
        zip_uint64_t index = static_cast<zip_uint64_t>(added);
        bool ok = zip_set_file_compression(archive.get(), index, isCompressed(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                           9) == 0 &&
                  zip_file_set_mtime(archive.get(), index, kEntryTime, 0) == 0 &&
                  zip_file_set_encryption(archive.get(), index, ZIP_EM_AES_256, password.c_str()) == 0;
        if (!ok) throw PackError(fmt::format("{}: cannot set up {}: {}", where, name, zip_strerror(archive.get())));
    }
    // Compression, encryption and writing happen here. On failure the handle stays valid, so its
    // error text can be read before the deleter discards it.
    if (zip_close(archive.get()) != 0)
        throw PackError(fmt::format("{}: cannot write: {}", where, zip_strerror(archive.get())));
    archive.release();  // zip_close freed it
    fs::rename(temporary, path);
    return true;
}

}  // namespace pack
