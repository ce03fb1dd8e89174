// A database file that cannot be read: the game's own is kept aside and a new
// one made (with none of the old file's journal), so that the service starts and answers; an
// operator's file is left as it is and the service refuses to start, saying
// why.
#include <random>

#include "BackendFixture.h"

namespace backend::test {
namespace {

class DamagedDatabaseTest : public BackendFixture {
protected:
    // A service over the fixture's database; its port, or 0.
    int startOver(bool setAsideDamaged) {
        service.reset();
        Settings settings;
        settings.database = folder / "service.db";
        settings.passwordCost = PasswordCost::lowest();
        settings.setAsideDamagedDatabase = setAsideDamaged;
        settings.log = [this](std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        };
        service = std::make_unique<Service>(std::move(settings));
        service->clock().set(now);
        return service->start();
    }
    std::string bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    bool logged(const std::string& part) {
        std::lock_guard lock(logMutex);
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

std::string noise(std::size_t size) {
    std::mt19937 random(3);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>(random());
    return text;
}

TEST_F(DamagedDatabaseTest, TheGamesOwnIsKeptAsideAndANewOneMade) {
    const fs::path file = folder / "service.db";
    newPlayer();
    service.reset();
    const std::string good = bytes(file);
    ASSERT_GT(good.size(), 3 * 4096u);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string page = good;
    page.replace(4096, 4096, noise(4096));  // the second page: read only when its table is
    const Case cases[] = {
        {"random bytes", noise(8192)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a page of garbage", page},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string aside = ++n == 1 ? "service.db.damaged" : "service.db.damaged." + std::to_string(n);
        write(file, c.bytes);
        write(folder / "service.db-wal", "a log of the damaged file");
        ASSERT_NE(startOver(true), 0);
        EXPECT_EQ(service->setAsideDatabase(), folder / aside);
        EXPECT_EQ(bytes(folder / aside), c.bytes) << "kept as it was";
        EXPECT_NE(bytes(folder / "service.db-wal"), "a log of the damaged file") << "the new file takes no old log";
        EXPECT_TRUE(logged("is damaged"));
        // The new database works and knows nobody.
        Player player = newPlayer();
        EXPECT_FALSE(player.doid.empty());
        EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("ui"), "first:ui");
        ASSERT_NE(startOver(true), 0);
        EXPECT_TRUE(service->setAsideDatabase().empty()) << "a sound file stays where it is";
        service.reset();
    }
}

TEST_F(DamagedDatabaseTest, AnOperatorsFileIsLeftAsItIsAndTheServiceDoesNotStart) {
    const fs::path file = folder / "service.db";
    service.reset();
    const std::string damaged = noise(8192);
    write(file, damaged);
    EXPECT_EQ(startOver(false), 0);
    EXPECT_EQ(bytes(file), damaged);
    EXPECT_FALSE(fs::exists(folder / "service.db.damaged"));
    EXPECT_TRUE(logged("is damaged")) << "the operator is told why";
    EXPECT_TRUE(logged("left as it is"));
}

}  // namespace
}  // namespace backend::test
