// The content build: a sheet that breaks the convention stops the build with
// a message naming the file and the cut; a good one becomes a PNG of the
// sheet's size; the whole run places every picture, the font and the
// encrypted archives where the game and the service look for them.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Archive.h"
#include "BuildSettings.h"
#include "Pack.h"
#include "PackPictures.h"
#include "Sheet.h"
#include "files/FileUtils.h"
#include "support/Files.h"

namespace pack {
namespace {
namespace fs = std::filesystem;
using hz::test::readFile;
using hz::test::writeFile;

// A 120 x 60 sheet: a red button on the left, a blue one on the right, the
// rest left transparent. `extra` goes into the root element.
std::string goodSheet(const std::string& extra = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" )" +
           extra + R"(>
  <!-- two cuts -->
  <g id="button_red" data-cut="0 0 50 40"><rect x="0" y="0" width="50" height="40" fill="#ff0000"/></g>
  <g id="button_blue" data-cut="60,0,60,40"><rect x="60" y="0" width="60" height="40" fill="#0000ff"/></g>
</svg>
)";
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::path(::testing::TempDir()) /
            fmt::format("hz_pack_{}_{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(PackTest, SheetThatBreaksTheConventionIsRefusedByFileAndCut) {
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60">)";
    struct Case {
        std::string svg;
        std::string expected;  // part of the message besides the file name
    };
    const Case cases[] = {
        {head + R"(<g id="button_ok" data-cut="100 0 40 20"/></svg>)",
         "cut \"button_ok\" (100 0 40 20) does not lie inside"},
        {head + R"(<g id="tall" data-cut="0 30 10 31"/></svg>)", "cut \"tall\""},
        {head + R"(<g id="flat" data-cut="0 0 10 0"/></svg>)", "cut \"flat\""},
        {head + R"(<g id="short" data-cut="1 2 3"/></svg>)",
         "cut \"short\": data-cut=\"1 2 3\" is not four whole numbers"},
        {head + R"(<g id="half" data-cut="0 0 10.5 4"/></svg>)", "cut \"half\""},
        {head + R"(<g id="minus" data-cut="-1 0 10 4"/></svg>)", "cut \"minus\""},
        {head + R"(<g id="twice" data-cut="0 0 1 1"/><g id="twice" data-cut="2 2 1 1"/></svg>)",
         "cut \"twice\" appears twice"},
        {head + R"(<g data-cut="0 0 1 1"/></svg>)", "has no id"},
        {head + R"(<rect id="lone" data-cut="0 0 1 1"/></svg>)", "only groups carry cuts"},
        {head + R"(<g id="open" data-cut="0 0 1 1">)", "does not parse"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" height="60"/>)", "has no width"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="12cm" height="60"/>)",
         "width of the <svg> must be in pixels"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120.5" height="60"/>)", "not a whole number of pixels"},
        {"not markup at all", "does not parse"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        const fs::path file = root / fmt::format("bad_{}.svg", index++);
        writeFile(file, c.svg);
        try {
            renderSheet(file);
            ADD_FAILURE() << "accepted";
        } catch (const PackError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST_F(PackTest, GoodSheetRendersAtItsSizeOnATransparentBackground) {
    const fs::path file = root / "buttons.svg";
    writeFile(file, goodSheet());
    RenderedSheet rendered = renderSheet(file);

    ASSERT_EQ(rendered.sheet.cuts.size(), 2u);
    EXPECT_EQ(rendered.sheet.cuts[1].name, "button_blue");
    EXPECT_EQ(rendered.sheet.cuts[1].x, 60);
    EXPECT_EQ(rendered.sheet.cuts[1].height, 40);
    const test::Image png(rendered.png);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 120);
    EXPECT_EQ(png.height(), 60);
    EXPECT_EQ(png.pixel(25, 20), 0xffff0000u);
    EXPECT_EQ(png.pixel(90, 20), 0xff0000ffu);
    EXPECT_EQ(png.pixel(55, 20), 0u);
    EXPECT_EQ(png.pixel(60, 50), 0u);
    // The same source always gives the same bytes.
    EXPECT_TRUE(renderSheet(file).png == rendered.png);
}

TEST_F(PackTest, RunPlacesPicturesFontAndArchivesAndRewritesOnlyWhatChanged) {
    const fs::path content = root / "content";
    const fs::path out = root / "out";
    writeFile(content / "sheets" / "package" / "ipl.svg", goodSheet());
    // Asked for both by bare name and inside the system archive.
    writeFile(content / "sheets" / "system" / "hz_sys_08.svg", goodSheet(R"(data-also="package")"));
    writeFile(content / "sheets" / "system" / "hz_sys_01.svg", goodSheet());
    writeFile(content / "sheets" / "system" / "notes.txt", "not a sheet");
    writeFile(root / "fonts" / "SomeFont.ttf", "font bytes");
    const PackOptions options{content, out, root / "fonts", build_settings::kArchivePassword, 2};

    PackSummary first = runPack(options);
    EXPECT_EQ(first.sheets, 3);
    EXPECT_EQ(first.archivesWritten, 1);
    EXPECT_EQ(readFile(out / "package" / kFontPath), "font bytes");
    const std::string picture = readFile(out / "unpacked" / "system" / "system" / "hz_sys_08.png");
    EXPECT_EQ(test::Image(picture).width(), 120);
    EXPECT_TRUE(readFile(out / "package" / "hz_sys_08.png") == picture);
    EXPECT_TRUE(fs::exists(out / "package" / "ipl.png"));
    EXPECT_TRUE(fs::exists(out / "unpacked" / "system" / "system" / "hz_sys_01.png"));

    // The game reads the served archive with its built-in password.
    const fs::path archive = out / "served" / "data" / "system";
    std::optional<hz::Bytes> entry =
        hz::FileUtils::get().getFileDataFromZip(archive.string(), "system/hz_sys_08.png", nullptr);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(std::string(entry->begin(), entry->end()) == picture);
    EXPECT_EQ(readArchive(archive, build_settings::kArchivePassword).size(), 2u);

    // Nothing changed: nothing is written, and the archive keeps its bytes.
    const std::string archiveBytes = readFile(archive);
    PackSummary again = runPack(options);
    EXPECT_EQ(again.filesWritten, 0);
    EXPECT_EQ(again.archivesWritten, 0);
    EXPECT_TRUE(readFile(archive) == archiveBytes);

    // A sheet that goes takes its outputs with it.
    fs::remove(content / "sheets" / "system" / "hz_sys_01.svg");
    PackSummary removed = runPack(options);
    EXPECT_EQ(removed.archivesWritten, 1);
    EXPECT_EQ(removed.filesRemoved, 2);  // the picture and its contact sheet
    EXPECT_FALSE(fs::exists(out / "unpacked" / "system" / "system" / "hz_sys_01.png"));
    EXPECT_EQ(readArchive(archive, build_settings::kArchivePassword).size(), 1u);

    // A bad sheet stops the run before anything is written, and is named.
    writeFile(content / "sheets" / "package" / "ipl.svg", goodSheet());
    writeFile(
        content / "sheets" / "face" / "face_01.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><g id="eye" data-cut="5 5 6 6"/></svg>)");
    try {
        runPack(options);
        ADD_FAILURE() << "accepted";
    } catch (const PackError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("face_01.svg: cut \"eye\""), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(out / "served" / "data" / "face"));
}

}  // namespace
}  // namespace pack
