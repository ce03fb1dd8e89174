// What the pack offers for download and what it leaves to look at: the served
// manifest lists every archive with its true digest and size, under a
// version that moves only when an archive does; the game finds and opens the
// archives where that manifest puts them; the package carries the manifest
// that lists nothing; and every sheet has its contact sheet, at its size.
#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "BuildSettings.h"
#include "Manifest.h"
#include "Pack.h"
#include "Sheet.h"
#include "files/FileUtils.h"
#include "net/AssetManager.h"
#include "net/AssetManifest.h"
#include "net/Md5.h"
#include "support/Files.h"

namespace pack {
namespace {
namespace fs = std::filesystem;
using hz::test::readFile;
using hz::test::writeFile;

// A 120 x 60 sheet: a button of `colour` on the left, a blue one on the
// right, the rest transparent. `extra` goes into the root element.
std::string sheet(const std::string& colour, const std::string& extra = {}) {
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" {}>
  <g id="button_left" data-cut="0 0 50 40"><rect x="0" y="0" width="50" height="40" fill="{}"/></g>
  <g id="button_blue" data-cut="60 0 60 40"><rect x="60" y="0" width="60" height="40" fill="#0000ff"/></g>
</svg>
)",
                       extra, colour);
}

struct Png {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, cairo_surface_destroy};
    bool ok() const { return surface && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }
    // ARGB, premultiplied; opaque pictures decode with alpha 0xff.
    std::uint32_t pixel(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface.get()) + y * cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
};

Png decode(const fs::path& file) {
    Png png;
    png.surface.reset(cairo_image_surface_create_from_png(file.c_str()));
    return png;
}

hz::AssetManifest manifestAt(const fs::path& file) {
    std::string why;
    std::optional<hz::AssetManifest> manifest = hz::AssetManifest::parse(readFile(file), &why);
    if (!manifest) ADD_FAILURE() << file << ": " << why;
    return manifest.value_or(hz::AssetManifest{});
}

// Every entry of the served manifest under `out` is the archive it names,
// byte for byte, and the game opens each archive where it stores the entry
// (its storage folder, the writable one followed by "data/") with its own
// reader and password, finding there what unpacked/ shows.
void expectServedArchivesAreWhatTheManifestSays(const fs::path& out) {
    const hz::AssetManifest served = manifestAt(out / "served" / kManifestPath);
    hz::FileUtils& files = hz::FileUtils::get();
    files.setWritablePath((out / "served").string());
    for (const hz::AssetEntry& entry : served.assets) {
        SCOPED_TRACE(entry.path);
        const fs::path archive = out / "served" / kServedArchiveFolder / entry.path;
        EXPECT_EQ(hz::Md5::ofFile(archive.string()), entry.md5);
        EXPECT_EQ(fs::file_size(archive), entry.size);
        const fs::path unpacked = out / "unpacked" / entry.path;
        int entries = 0;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(unpacked)) {
            if (!file.is_regular_file()) continue;
            const std::string name = fs::relative(file.path(), unpacked).generic_string();
            std::size_t size = 0;
            std::optional<hz::Bytes> data =
                files.getFileDataFromZip(files.getLibraryCachesPath() + "data/" + entry.path, name, &size, "");
            ASSERT_TRUE(data.has_value()) << name;
            EXPECT_TRUE(std::string(data->begin(), data->end()) == readFile(file.path())) << name;
            ++entries;
        }
        EXPECT_GT(entries, 0) << "an archive with nothing unpacked";
    }
    // The same manifest lists nothing in the package, so that a fresh
    // install downloads every archive, from the same addresses.
    const hz::AssetManifest package = manifestAt(out / "package" / kManifestPath);
    EXPECT_EQ(package.version, "0");
    EXPECT_TRUE(package.assets.empty());
    EXPECT_EQ(package.remoteManifestUrl, served.remoteManifestUrl);
    EXPECT_EQ(package.packageUrl, served.packageUrl);
}

// Every picture sheet under `out` (in the package, or in an archive's
// folder) has a contact sheet of its own size.
void expectAContactSheetPerSheet(const fs::path& out) {
    std::set<fs::path> sheets;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "package"))
        if (file.path().extension() == ".png") sheets.insert(file.path());
    for (const fs::directory_entry& archive : fs::directory_iterator(out / "served" / kServedArchiveFolder)) {
        const std::string name = archive.path().filename().string();
        for (const fs::directory_entry& file : fs::directory_iterator(out / "unpacked" / name / name))
            if (file.path().extension() == ".png") sheets.insert(file.path());
    }
    EXPECT_FALSE(sheets.empty());
    for (const fs::path& file : sheets) {
        SCOPED_TRACE(file.string());
        Png picture = decode(file);
        Png contact = decode(out / "unpacked" / "contact" / file.filename());
        ASSERT_TRUE(picture.ok());
        ASSERT_TRUE(contact.ok());
        EXPECT_EQ(contact.width(), picture.width());
        EXPECT_EQ(contact.height(), picture.height());
    }
}

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_manifest_{}_{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        content = root / "content";
        out = root / "out";
        // Two archives, a picture that is in the package and in one of them,
        // and one in the package alone.
        writeFile(content / "sheets" / "package" / "ipl.svg", sheet("#ff0000"));
        writeFile(content / "sheets" / "system" / "hz_sys_08.svg", sheet("#00ff00", R"(data-also="package")"));
        writeFile(content / "sheets" / "face" / "face_01.svg", sheet("#ffff00"));
        writeFile(root / "fonts" / "SomeFont.ttf", "font bytes");
    }
    void TearDown() override { fs::remove_all(root); }

    PackSummary run() { return runPack({content, out, root / "fonts", build_settings::kArchivePassword, 2}); }
    hz::AssetManifest served() const { return manifestAt(out / "served" / kManifestPath); }

    fs::path root, content, out;
};

TEST_F(ManifestTest, ServedManifestIsEveryArchiveWithItsDigestWhereTheGameStoresAndReadsIt) {
    run();
    const hz::AssetManifest manifest = served();
    // Relative addresses: the service's own address is known only at run time.
    EXPECT_EQ(manifest.remoteManifestUrl, kManifestPath);
    EXPECT_EQ(manifest.packageUrl, "data/");
    ASSERT_EQ(manifest.assets.size(), 2u);
    EXPECT_EQ(manifest.assets[0].path, "face");
    EXPECT_EQ(manifest.assets[1].path, "system");
    EXPECT_EQ(manifest.version.size(), 16u);
    expectServedArchivesAreWhatTheManifestSays(out);
    // The asset manager's own check of stored archives passes on them.
    EXPECT_TRUE(hz::AssetManager::verifyFiles(manifest, (out / "served" / kServedArchiveFolder).string()).empty());
}

TEST_F(ManifestTest, VersionMovesWithTheArchivesAndWithNothingElse) {
    run();
    const hz::AssetManifest first = served();
    const std::string packageManifest = readFile(out / "package" / kManifestPath);

    EXPECT_EQ(run().filesWritten, 0);
    EXPECT_EQ(served(), first);

    // A picture of the package alone is not downloaded: nothing moves.
    writeFile(content / "sheets" / "package" / "ipl.svg", sheet("#880000"));
    EXPECT_EQ(run().filesWritten, 2);  // the picture and its contact sheet
    EXPECT_EQ(served(), first);

    // A changed archive gets a new digest and the manifest a new version;
    // the other archive keeps its digest, so devices fetch only the one.
    writeFile(content / "sheets" / "face" / "face_01.svg", sheet("#00ffff"));
    run();
    const hz::AssetManifest second = served();
    EXPECT_NE(second.version, first.version);
    ASSERT_EQ(second.assets.size(), 2u);
    EXPECT_NE(second.assets[0].md5, first.assets[0].md5);
    EXPECT_EQ(second.assets[1], first.assets[1]);
    EXPECT_TRUE(readFile(out / "package" / kManifestPath) == packageManifest);
    expectServedArchivesAreWhatTheManifestSays(out);

    // An archive whose last sheet goes leaves the manifest.
    fs::remove(content / "sheets" / "face" / "face_01.svg");
    run();
    ASSERT_EQ(served().assets.size(), 1u);
    EXPECT_EQ(served().assets[0], first.assets[1]);
    EXPECT_FALSE(fs::exists(out / "served" / kServedArchiveFolder / "face"));
}

TEST_F(ManifestTest, ContactSheetShowsTheSheetOnACheckerboardWithEveryCutOutlined) {
    run();
    expectAContactSheetPerSheet(out);
    EXPECT_TRUE(fs::exists(out / "unpacked" / "contact" / "face_01.png"));

    Png contact = decode(out / "unpacked" / "contact" / "hz_sys_08.png");
    ASSERT_TRUE(contact.ok());
    const std::uint32_t blue = 0xff0000ffu;
    EXPECT_EQ(contact.pixel(90, 30), blue) << "the picture shows inside its cut";
    for (auto [x, y] : {std::pair{60, 30}, {119, 30}, {90, 39}})
        EXPECT_NE(contact.pixel(x, y), blue) << "the outline on the cut's edge at " << x << ", " << y;
    EXPECT_NE(contact.pixel(70, 4), blue) << "the name in the cut's corner";
    // Where the sheet is transparent, the checkerboard: opaque, two shades.
    const std::uint32_t light = contact.pixel(1, 57), dark = contact.pixel(9, 57);
    EXPECT_EQ(light >> 24, 0xffu);
    EXPECT_EQ(dark >> 24, 0xffu);
    EXPECT_NE(light, dark);
    EXPECT_EQ(contact.pixel(17, 57), light);
}

TEST_F(ManifestTest, TwoSheetsOfOneNameAreRefusedForSharingAContactSheet) {
    writeFile(content / "sheets" / "face" / "ipl.svg", sheet("#ffff00"));
    try {
        run();
        ADD_FAILURE() << "accepted";
    } catch (const PackError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find((content / "sheets" / "package" / "ipl.svg").string()), std::string::npos) << message;
        EXPECT_NE(message.find((content / "sheets" / "face" / "ipl.svg").string()), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(out / "served"));
}

// The content that the build made, where it made it (beside the package that
// the game's tests run on).
TEST(BuiltContentTest, ServedArchivesAndContactSheetsAreRight) {
    const char* package = std::getenv("HZ_TEST_CONTENT");
    if (!package || !fs::exists(fs::path(package) / kManifestPath)) GTEST_SKIP() << "the content is not built";
    const fs::path out = fs::path(package).parent_path();
    expectServedArchivesAreWhatTheManifestSays(out);
    expectAContactSheetPerSheet(out);
}

}  // namespace
}  // namespace pack
