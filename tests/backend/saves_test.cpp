// The server copy of the save data: kept byte for byte, one per account, and
// no one else's to read or overwrite.
#include "BackendFixture.h"

namespace backend::test {
namespace {

using SavesTest = BackendFixture;

// Gives each block a different awkward text, so a block that is altered, or stored under another's
// name, shows up as a mismatch.
TEST_F(SavesTest, BlocksComeBackByteForByte) {
    Player player = newPlayer();
    picojson::object args = saveArgs(s(player.doid), "");
    // The texts are matched to kBlockNames by position, so this list needs at least as many
    // entries as there are block names. A new block needs a new text here.
    const std::string texts[] = {R"([{"id":1,"name":"ヒバリ🐦"}])",
                                 "",
                                 "\"quoted\" \\ back/slash",
                                 "line\nbreak\ttab\u0001",
                                 std::string(200000, 'x'),
                                 "[]",
                                 "{\"a\":[1,2.5e3,null,true]}",
                                 "\xe2\x80\xa8",
                                 "  ",
                                 "0"};
    for (std::size_t i = 0; i < std::size(kBlockNames); ++i) args[kBlockNames[i]] = s(texts[i]);
    ASSERT_EQ(call("save_userData", args, player.session).text("udsk_doid"), player.doid);

    Reply loaded = call("load_userData", {{"data_object_id", s(player.doid)}}, player.session);
    ASSERT_EQ(loaded.status, 200);
    // The answer holds the blocks and nothing else, so an extra member would fail here.
    EXPECT_EQ(loaded.object().size(), std::size(kBlockNames));
    for (std::size_t i = 0; i < std::size(kBlockNames); ++i) EXPECT_EQ(loaded.text(kBlockNames[i]), texts[i]);
}

// A device whose first answer was lost sends the same save again, still without a data object id.
// The service must find the account's existing object, or the device would end up with a second
// one.
TEST_F(SavesTest, TheFirstSaveMakesOneDataObjectAndARetryNoOther) {
    Player player = newPlayer(false);
    Reply first = call("save_userData", saveArgs(null(), "a"), player.session);
    Reply retry = call("save_userData", saveArgs(null(), "a"), player.session);
    Reply empty = call("save_userData", saveArgs(s(""), "b"), player.session);
    EXPECT_GE(first.text("udsk_doid").size(), 4u);
    EXPECT_EQ(retry.text("udsk_doid"), first.text("udsk_doid"));
    EXPECT_EQ(empty.text("udsk_doid"), first.text("udsk_doid"));
    // The repeated saves are written and not just acknowledged: the load gives the blocks of the
    // last one, tagged b.
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(first.text("udsk_doid"))}}, player.session).text("um"),
              "b:um");
}

TEST_F(SavesTest, AnotherAccountCannotReadOverwriteOrFillTheData) {
    Player owner = newPlayer(), other = newPlayer();
    picojson::object doid{{"data_object_id", s(owner.doid)}};
    struct Case {
        const char* request;
        picojson::object args;
    };
    // Each entry is a well-formed request that names the owner's data, so what differs from a
    // normal call is the session it is sent under.
    const Case cases[] = {
        {"load_userData", doid},
        {"save_userData", saveArgs(s(owner.doid), "overwritten")},
        {"load_presentDatas", doid},
        {"create_campaignID", doid},
        {"update_userStatus", {{"data_object_id", s(owner.doid)}, {"extend", b(true)}}},
        {"save_presentData",
         {{"object_id", null()},
          {"user_data_id", s(owner.doid)},
          {"item_type", n(1)},
          {"item_id", n(0)},
          {"number", n(99999)},
          {"received", b(false)},
          {"message", null()}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.request);
        Reply refused = call(item.request, item.args, other.session);
        // Any 4xx will do here. The exact status of each refusal is pinned in SecondAccountTest.
        EXPECT_GE(refused.status, 400);
        EXPECT_LT(refused.status, 500);
        EXPECT_TRUE(refused.has("error"));
        // The same arguments without a session must give 401, whatever else the request would be
        // refused for.
        EXPECT_EQ(call(item.request, item.args).status, 401) << "and nothing at all without a session";
    }
    // The statuses alone do not prove that nothing was written, so the owner's state is read back:
    // the save, the present list, and the password, which a renewal would have replaced.
    Reply mine = call("load_userData", doid, owner.session);
    EXPECT_EQ(mine.text("ud"), "first:ud");
    EXPECT_EQ(call("load_presentDatas", doid, owner.session).array().size(), 0u);
    EXPECT_EQ(call("login", {{"id", s(owner.id)}, {"password", s(owner.password)}}).status, 200);
}

// Such blocks were once stored and sent back under a UTF-8 label.
TEST_F(SavesTest, BlocksThatAreNotUtf8AreRefusedAndNothingIsWritten) {
    Player player = newPlayer();
    // Each entry breaks UTF-8 in one way, so a failure points at one rule. A hex escape runs on
    // for as long as hex digits follow: the x after \x81 ends it, but a letter such as a would be
    // taken into it.
    const std::string bad[] = {
        "\xff",                                   // never in UTF-8
        "ok\x80",                                 // a stray continuation byte
        "\xe3\x81",                               // cut short
        "\xe3\x81x",                              // a missing continuation byte
        "\xc0\xaf",                               // an overlong "/"
        "\xe0\x80\xaf",                           // the same in three bytes
        "\xed\xa0\x80",                           // a surrogate
        "\xf4\x90\x80\x80",                       // past U+10FFFF
        "[{\"name\":\"\xe3\x83\x92\xe3\x83\"}]",  // a name cut inside its last character
    };
    for (const std::string& text : bad) {
        picojson::object args = saveArgs(s(player.doid), "bad");
        // Only ud is spoilt. The other blocks are valid, so the refusal must come from this text.
        args["ud"] = s(text);
        Reply refused = call("save_userData", args, player.session);
        EXPECT_EQ(refused.status, 400) << text;
        EXPECT_EQ(refused.text("error"), "a block is not UTF-8");
    }
    // One load after the loop is enough, because a write by any of the refused saves would have
    // replaced first:ud.
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("ud"), "first:ud");
    // The edges of the ranges are UTF-8.
    picojson::object good = saveArgs(s(player.doid), "good");
    // Holds the accepted neighbours of the refused texts above: \xed\x9f\xbf comes right before
    // the refused \xed\xa0\x80, and \xf4\x8f\xbf\xbf right before \xf4\x90\x80\x80. A check that
    // is too strict by one step fails here.
    good["ud"] = s("\x7f \xc2\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf");
    ASSERT_EQ(call("save_userData", good, player.session).status, 200);
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("ud"),
              good["ud"].get<std::string>());
}

TEST_F(SavesTest, OversizedOrMissingBlocksAreRefusedAndNothingIsWritten) {
    Player player = newPlayer();
    picojson::object large = saveArgs(s(player.doid), "large");
    // One byte over 1 MiB, 1,048,577 in all, which is answered with 413. The 200,000 bytes in the
    // first test are accepted.
    large["uc"] = s(std::string((1 << 20) + 1, 'x'));
    picojson::object missing = saveArgs(s(player.doid), "missing");
    missing.erase("usi");
    picojson::object wrong = saveArgs(s(player.doid), "wrong");
    // The block is present but holds a number, which is refused with 400 just like a missing one.
    wrong["ul"] = n(1);
    EXPECT_EQ(call("save_userData", large, player.session).status, 413);
    EXPECT_EQ(call("save_userData", missing, player.session).status, 400);
    EXPECT_EQ(call("save_userData", wrong, player.session).status, 400);
    // Reads uc because the second and third saves carried a valid uc of their own. Had either been
    // written in part before its refusal, missing:uc or wrong:uc would appear here.
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).text("uc"), "first:uc");
}

}  // namespace
}  // namespace backend::test
