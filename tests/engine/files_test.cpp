// Where files are found and kept: the order of the search paths and their
// cache, writes that stay inside the writable folder, entries of the
// password-protected archives, and the settings store that survives a kill.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "BuildSettings.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "files/KeyValueStore.h"
#include "support/Files.h"

namespace hz {
namespace {
namespace fs = std::filesystem;
using hz::test::readFile;
using hz::test::writeFile;

std::string asText(const std::optional<Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// A package folder and a writable folder of its own for each test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::path(::testing::TempDir()) /
            fmt::format("hz_files_{}_{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        package = root / "package";
        writable = root / "writable";
        fs::create_directories(package);
        fs::create_directories(writable);
        FileUtils& files = FileUtils::get();
        files.setPackagePath(package.string());
        files.setWritablePath(writable.string());
        files.setSearchPaths({writable.string(), "hd", "res"});
        KeyValueStore::get().reset();
        MissingAssets::clear();
    }
    void TearDown() override {
        KeyValueStore::get().reset();
        fs::remove_all(root);
    }

    fs::path root, package, writable;
};

TEST_F(FilesTest, SearchPathsKeepTheirOrderAndTheLookupIsCachedPerName) {
    FileUtils& files = FileUtils::get();
    writeFile(writable / "master.json", "downloaded");
    writeFile(package / "res" / "master.json", "packaged");
    writeFile(package / "hd" / "only_hd.png", "hd");
    writeFile(package / "fonts" / "face.ttf", "font");

    EXPECT_EQ(files.fullPathForFilename("master.json"), (writable / "master.json").string());
    EXPECT_EQ(files.fullPathForFilename("only_hd.png"), (package / "hd" / "only_hd.png").string());
    EXPECT_EQ(files.fullPathForFilename("fonts/face.ttf"), (package / "fonts" / "face.ttf").string())
        << "the package folder itself is searched last";
    EXPECT_EQ(files.fullPathForFilename("absent.png"), "");
    EXPECT_EQ(files.fullPathForFilename((package / "hd" / "only_hd.png").string()),
              (package / "hd" / "only_hd.png").string());

    // The answer stays cached after the file goes, until that one name is dropped.
    fs::remove(writable / "master.json");
    EXPECT_EQ(files.fullPathForFilename("master.json"), (writable / "master.json").string());
    files.removeFullPathCache("master.json");
    EXPECT_EQ(files.getStringFromFile("master.json"), "packaged");

    // A miss is not cached: a file that arrives later is found.
    writeFile(writable / "absent.png", "late");
    EXPECT_EQ(files.getStringFromFile("absent.png"), "late");

    fs::remove(package / "hd" / "only_hd.png");
    EXPECT_TRUE(files.isFileExist("only_hd.png"));
    files.purgeCachedEntries();
    EXPECT_FALSE(files.isFileExist("only_hd.png"));
    EXPECT_FALSE(files.getDataFromFile("only_hd.png").has_value());
}

TEST_F(FilesTest, WritesStayInsideTheWritableFolder) {
    FileUtils& files = FileUtils::get();
    fs::path outside = root / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, writable / "link");

    struct Case {
        std::string path;
        bool allowed;
        fs::path lands;
    };
    const Case cases[] = {
        {"save/player.dat", true, writable / "save" / "player.dat"},
        {(writable / "top.dat").string(), true, writable / "top.dat"},
        {"save/../inside.dat", true, writable / "inside.dat"},
        {"../outside/escape.dat", false, outside / "escape.dat"},
        {"save/../../outside/escape2.dat", false, outside / "escape2.dat"},
        {(outside / "absolute.dat").string(), false, outside / "absolute.dat"},
        {"link/through_link.dat", false, outside / "through_link.dat"},
        {"", false, {}},
        {writable.string(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files.writeDataToFile(std::string_view("bytes"), c.path), c.allowed);
        if (!c.lands.empty()) {
            EXPECT_EQ(fs::exists(c.lands), c.allowed);
        }
        if (c.allowed) {
            EXPECT_EQ(readFile(c.lands), "bytes");
        }
    }
    EXPECT_TRUE(fs::is_empty(outside));

    // A rewrite replaces the whole file and leaves no temporary file behind.
    ASSERT_TRUE(files.writeDataToFile(Bytes{'x'}, "top.dat"));
    EXPECT_EQ(readFile(writable / "top.dat"), "x");
    EXPECT_FALSE(fs::exists(writable / "top.dat.tmp"));
}

TEST(XorWithKey, RepeatsTheKeyAndUndoesItself) {
    std::string scrambled = xorWithKey("abcdef", "12");
    EXPECT_EQ(scrambled, std::string({'a' ^ '1', 'b' ^ '2', 'c' ^ '1', 'd' ^ '2', 'e' ^ '1', 'f' ^ '2'}));
    EXPECT_EQ(xorWithKey(scrambled, "12"), "abcdef");
    EXPECT_EQ(xorWithKey("abc", ""), "abc");
}

// Writes an archive whose entries are encrypted with `password`.
void makeArchive(const fs::path& path, const std::map<std::string, std::string>& entries, const char* password,
                 zip_uint16_t method = ZIP_EM_AES_256) {
    fs::create_directories(path.parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : entries) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_NE(source, nullptr);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), method, password), 0);
    }
    if (zip_close(archive) != 0) {
        ADD_FAILURE() << zip_strerror(archive);
        zip_discard(archive);
    }
}

std::string pictureBytes() {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += static_cast<char>((i * 7919) >> 3);
    return text;
}

TEST_F(FilesTest, ArchiveEntriesReadOnlyWithTheBuiltInPasswordAndWhenWhole) {
    const std::string picture = pictureBytes();
    const fs::path good = writable / "data" / "system";
    makeArchive(good, {{"system/hz_sys_08.png", picture}, {"system/small.json", "{}"}},
                build_settings::kArchivePassword);
    const fs::path foreign = writable / "data" / "foreign";
    makeArchive(foreign, {{"system/hz_sys_08.png", picture}}, "another-password-of-31-letters0");

    // One byte flipped inside the entry's data, and an archive cut short.
    std::string bytes = readFile(good);
    const fs::path flipped = writable / "data" / "flipped";
    std::string damaged = bytes;
    damaged[damaged.size() / 3] = static_cast<char>(damaged[damaged.size() / 3] ^ 0x40);
    writeFile(flipped, damaged);
    const fs::path truncated = writable / "data" / "truncated";
    writeFile(truncated, bytes.substr(0, bytes.size() / 2));

    struct Case {
        std::string archive, entry;
        std::string expected;  // "<none>" when refused
    };
    const Case cases[] = {
        {good.string(), "system/hz_sys_08.png", picture},
        {"data/system", "system/small.json", "{}"},  // a relative archive is found along the search paths
        {foreign.string(), "system/hz_sys_08.png", "<none>"},
        {flipped.string(), "system/hz_sys_08.png", "<none>"},
        {truncated.string(), "system/hz_sys_08.png", "<none>"},
        {good.string(), "system/absent.png", "<none>"},
        {(writable / "data" / "absent").string(), "system/hz_sys_08.png", "<none>"},
        {good.string(), "../system/hz_sys_08.png", "<none>"},
        {good.string(), "system/../../hz_sys_08.png", "<none>"},
        {good.string(), "/system/hz_sys_08.png", "<none>"},
        {good.string(), "system\\..\\..\\x.png", "<none>"},
        {good.string(), "", "<none>"},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive + " : " + c.entry);
        std::size_t size = 99;
        std::optional<Bytes> data = FileUtils::get().getFileDataFromZip(c.archive, c.entry, &size, "ignored");
        // Compared without printing: the picture is 40 KB of binary.
        EXPECT_TRUE(asText(data) == c.expected) << (data ? data->size() : 0) << " bytes read";
        EXPECT_EQ(size, data ? c.expected.size() : 0u);
        if (!data) ++refused;
    }
    // Each refusal is counted as a missing asset.
    EXPECT_EQ(MissingAssets::list().size(), static_cast<std::size_t>(refused));
}

// An archive stays open between reads; one replaced or damaged since is read
// as the file now stands.
TEST_F(FilesTest, ArchiveReadAgainAfterItChangedGivesWhatItHoldsNow) {
    const fs::path path = writable / "data" / "system";
    makeArchive(path, {{"system/a.json", "first"}}, build_settings::kArchivePassword);
    EXPECT_EQ(asText(FileUtils::get().getFileDataFromZip(path.string(), "system/a.json", nullptr)), "first");
    makeArchive(path, {{"system/a.json", "second"}, {"system/b.json", "new"}}, build_settings::kArchivePassword);
    EXPECT_EQ(asText(FileUtils::get().getFileDataFromZip(path.string(), "system/a.json", nullptr)), "second");
    EXPECT_EQ(asText(FileUtils::get().getFileDataFromZip(path.string(), "system/b.json", nullptr)), "new");
    std::string bytes = readFile(path);
    writeFile(path, bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(FileUtils::get().getFileDataFromZip(path.string(), "system/a.json", nullptr).has_value());
    fs::remove(path);
    EXPECT_FALSE(FileUtils::get().getFileDataFromZip(path.string(), "system/b.json", nullptr).has_value());
}

// With the traditional method a wrong password passes the opening check about
// once in a few hundred tries and then yields garbage; only the check at the
// end of the entry tells. Many entries make sure that case comes up.
TEST_F(FilesTest, ArchiveEntryUnderAForeignPasswordIsNeverReturned) {
    // Many small archives rather than one large one: each read opens its archive anew.
    for (int archive = 0; archive < 24; ++archive) {
        std::map<std::string, std::string> entries;
        for (int i = 0; i < 50; ++i) entries[fmt::format("json/{:02}.json", i)] = fmt::format("{{\"id\":{}}}", i);
        const fs::path path = writable / "data" / fmt::format("json{}", archive);
        makeArchive(path, entries, "not-the-password-of-this-build0", ZIP_EM_TRAD_PKWARE);
        for (const auto& [name, text] : entries) {
            ASSERT_FALSE(FileUtils::get().getFileDataFromZip(path.string(), name, nullptr).has_value())
                << path << ":" << name;
        }
    }
}

TEST_F(FilesTest, StoreKeepsEachTypeAcrossALoad) {
    KeyValueStore& store = KeyValueStore::get();
    EXPECT_FALSE(store.getBoolForKey("udsk_tutorial_start"));
    EXPECT_EQ(store.getStringForKey("account", "none"), "none");

    store.setBoolForKey("udsk_tutorial_start", true);
    store.setIntegerForKey("count", -2147483647 - 1);
    store.setFloatForKey("volume", 0.1f);
    store.setStringForKey("account", "ヒバリ \"坂\"\n");
    store.setStringForKey("gone", "soon");
    store.deleteValueForKey("gone");
    store.setFloatForKey("volume_nan", std::numeric_limits<float>::quiet_NaN());  // refused
    EXPECT_TRUE(store.flush());

    store.reset();  // everything below comes from the file
    EXPECT_TRUE(store.getBoolForKey("udsk_tutorial_start"));
    EXPECT_EQ(store.getIntegerForKey("count"), -2147483647 - 1);
    EXPECT_EQ(store.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store.getStringForKey("account"), "ヒバリ \"坂\"\n");
    EXPECT_EQ(store.getStringForKey("gone", "default"), "default");
    EXPECT_EQ(store.getFloatForKey("volume_nan", 2.0f), 2.0f);
    // A key read as another type gives the default.
    EXPECT_EQ(store.getIntegerForKey("account", 7), 7);
    EXPECT_FALSE(store.getBoolForKey("count", false));

    // A new data folder is a new store.
    fs::create_directories(root / "other");
    FileUtils::get().setWritablePath((root / "other").string());
    store.reset();
    EXPECT_FALSE(store.getBoolForKey("udsk_tutorial_start"));
}

TEST_F(FilesTest, DamagedStoreReadsAsEmptyAndIsReplacedByTheNextWrite) {
    const std::string damaged[] = {"",
                                   "not json",
                                   "{\"a\":",
                                   "[true]",
                                   "{\"a\":[1e999]}",
                                   "{\"a\":true} {\"a\":false}",
                                   hz::test::nestedObjects(50000)};
    const fs::path file = writable / std::string(KeyValueStore::kFileName);
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        writeFile(file, text);
        KeyValueStore& store = KeyValueStore::get();
        store.reset();
        EXPECT_TRUE(store.getBoolForKey("a", true));
        store.setIntegerForKey("b", 3);
        store.reset();
        EXPECT_EQ(store.getIntegerForKey("b"), 3);
        EXPECT_TRUE(store.getBoolForKey("a", true));
    }
}

TEST_F(FilesTest, InterruptedWriteLeavesTheOldValue) {
    KeyValueStore& store = KeyValueStore::get();
    const fs::path temporary = writable / (std::string(KeyValueStore::kFileName) + ".tmp");
    store.setStringForKey("account", "old");

    // A kill in the middle of a write leaves a partial temporary file beside
    // the store; the store itself still holds the old value.
    writeFile(temporary, "{\"account\":\"ne");
    store.reset();
    EXPECT_EQ(store.getStringForKey("account"), "old");
    store.setStringForKey("account", "new");
    EXPECT_FALSE(fs::exists(temporary));

    // A write that cannot finish (here the temporary file cannot be made)
    // keeps the value in memory, leaves the file alone and is retried.
    fs::create_directories(temporary / "blocker");
    store.setStringForKey("account", "newer");
    EXPECT_EQ(store.getStringForKey("account"), "newer");
    EXPECT_FALSE(store.flush());
    fs::remove_all(temporary);
    EXPECT_TRUE(store.flush());
    store.reset();
    EXPECT_EQ(store.getStringForKey("account"), "newer");

    fs::create_directories(temporary / "blocker");
    store.setStringForKey("account", "lost");
    store.reset();  // as after a kill: only the file counts
    EXPECT_EQ(store.getStringForKey("account"), "newer");
}

}  // namespace
}  // namespace hz
