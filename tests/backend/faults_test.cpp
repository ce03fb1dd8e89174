// The faults the service plays for the device's fault runs, and what every
// write must bear: an answer lost after the work was done, then the retry.
#include "BackendFixture.h"

namespace backend::test {
namespace {

// Adds to the fixture a seed with something to claim, and a helper that loses one answer and sends
// the same call again.
class FaultsTest : public BackendFixture {
protected:
    // The code's two uses make a double count visible: if a retry took the second use, the next
    // account would be refused. The gift gives the owner's present box a row besides the invite
    // reward.
    std::string seed() const override {
        return R"({"serial_codes": [{"key": "TWICE-ONLY", "serial_type": 0, "reward_type": 2,
                                     "reward_number": 10, "max_uses": 2}],
                   "presents": [{"id": "gift", "item_type": 3, "number": 5}]})";
    }
    // Sends the call once with its answer lost, then again as a retry.
    Reply lostThenRetried(const std::string& request, const picojson::object& args, const std::string& session,
                          const std::string& requestId = {}) {
        // The fault is set for one call, so the first send does its work and loses the answer, and
        // the second is answered. Status -1 is how the fixture reports that nothing arrived.
        service->injectFault(request, {Fault::Kind::LostAnswer});
        EXPECT_EQ(call(request, args, session, requestId).status, -1) << request << ": no answer arrives";
        Reply retry = call(request, args, session, requestId);
        EXPECT_EQ(retry.status, 200) << request;
        return retry;
    }
};

// Sets each fault on load_appState in turn and checks three things: another request is not
// touched, the answer has the stated form, and the call after it is normal again.
TEST_F(FaultsTest, EachFaultShapesTheAnswerAsItSays) {
    // The undisturbed answer, against which the truncated one and the one after each fault are
    // compared.
    Reply normal = call("load_appState");
    struct Case {
        Fault fault;
        int status;
        bool json;
    };
    const Case cases[] = {
        {{Fault::Kind::Unavailable}, 503, true}, {{Fault::Kind::Slow, std::chrono::milliseconds(50)}, 200, true},
        {{Fault::Kind::Garbage}, 200, false},    {{Fault::Kind::Truncated}, 200, false},
        {{Fault::Kind::WrongTypes}, 200, true},  {{Fault::Kind::LostAnswer}, -1, false}};
    for (const Case& item : cases) {
        SCOPED_TRACE(static_cast<int>(item.fault.kind));
        service->injectFault("load_appState", item.fault);
        EXPECT_EQ(call("load_noticeDatas").status, 200) << "another request is untouched";
        Reply faulty = call("load_appState");
        EXPECT_EQ(faulty.status, item.status);
        picojson::value parsed;
        // picojson::parse returns its error text, so an empty result means that the body was sound
        // JSON.
        EXPECT_EQ(picojson::parse(parsed, faulty.raw).empty(), item.json);
        // Found at position 0, so what arrived is the beginning of the normal answer and not some
        // other broken text.
        if (item.fault.kind == Fault::Kind::Truncated) {
            EXPECT_EQ(normal.raw.find(faulty.raw), 0u);
        }
        // The body still parses, but types are changed: status_code, normally the string "0",
        // comes as a number, and the boolean is_open_campaign as a string.
        if (item.fault.kind == Fault::Kind::WrongTypes) {
            EXPECT_TRUE(faulty.object().at("status_code").is<double>());
            EXPECT_TRUE(faulty.object().at("is_open_campaign").is<std::string>());
        }
        if (item.fault.kind == Fault::Kind::Slow) {
            EXPECT_EQ(faulty.text("status_code"), "0");
        }
        EXPECT_EQ(call("load_appState").raw, normal.raw) << "played once";
    }
    // Set to play twice and not bound to one request: load_noticeDatas takes the first, logout the
    // second, and the third call is answered normally.
    service->injectFault("", {Fault::Kind::Unavailable}, 2);
    EXPECT_EQ(call("load_noticeDatas").status, 503);
    EXPECT_EQ(call("logout").status, 503);
    EXPECT_EQ(call("logout").status, 200);
}

// Takes one owner and one invitee through the writes in the order they depend on each other:
// account, save, invite, redemption, serial code, presents, renewal, logout. Each step uses ids
// from the retry's answer, since a device would have no other.
TEST_F(FaultsTest, EveryWriteRetriedAfterALostAnswerGrantsNothingTwice) {
    Reply made = lostThenRetried("userRegistration", {}, {}, "registration-1");
    Reply again = call("userRegistration", {}, {}, "registration-1");
    EXPECT_EQ(again.text("id"), made.text("id")) << "one account for the call";
    // The last field, the data object id, stays empty until the first save below has returned one.
    Player owner{made.text("id"), made.text("password"), made.text("objectId"), made.session, ""};
    EXPECT_EQ(call("login", {{"id", s(owner.id)}, {"password", s(owner.password)}}).status, 200);

    Reply saved = lostThenRetried("save_userData", saveArgs(null(), "kept"), owner.session);
    owner.doid = saved.text("udsk_doid");
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(owner.doid)}}, owner.session).text("ud"), "kept:ud");

    Reply invite = lostThenRetried("create_campaignID", {{"data_object_id", s(owner.doid)}}, owner.session);
    EXPECT_EQ(call("create_campaignID", {{"data_object_id", s(owner.doid)}}, owner.session).text("campaign_id"),
              invite.text("campaign_id"));

    Player invitee = newPlayer();
    Reply found =
        lostThenRetried("search_compaignID", {{"campaign_id", s(invite.text("campaign_id"))}}, invitee.session);
    picojson::object row = found.array().at(0).get<picojson::object>();
    Reply counted = lostThenRetried("save_campaignID",
                                    {{"object_id", row.at("object_id")},
                                     {"campaign_id", row.at("campaign_id")},
                                     {"user_data_id", row.at("user_data_id")}},
                                    invitee.session, "invite-claim");
    // A count of 2 would mean that both the lost call and its retry were entered.
    EXPECT_EQ(counted.number("campaign_cnt"), 1);
    EXPECT_EQ(counted.number("reward_number"), 30);

    Reply code = call("search_serialCode", {{"serial_code", s("TWICE-ONLY")}}, invitee.session);
    const auto& serial = code.array().at(0).get<picojson::object>();
    picojson::object redeem{{"object_id", serial.at("object_id")}, {"serial_key", serial.at("serial_key")}};
    EXPECT_EQ(lostThenRetried("save_serialCode", redeem, invitee.session, "serial-claim").number("reward_number"), 10);
    // These accounts use the invitee's request id and are still served on their own account, so an
    // id counts per account. Of the two uses the invitee took one and second the other, which
    // leaves third with 409.
    Player second = newPlayer(), third = newPlayer();
    EXPECT_EQ(call("save_serialCode", redeem, second.session, "serial-claim").status, 200)
        << "the retry took no second use";
    EXPECT_EQ(call("save_serialCode", redeem, third.session, "serial-claim").status, 409);

    Reply box = call("load_presentDatas", {{"data_object_id", s(owner.doid)}}, owner.session);
    ASSERT_EQ(box.array().size(), 2u) << "the seed's gift and one invite reward";
    for (const auto& entry : box.array()) {
        // The claim is the listed row sent back, with received set and isReceived taken out.
        picojson::object claim = entry.get<picojson::object>();
        claim["received"] = b(true);
        claim.erase("isReceived");
        // A claim goes under its own request id, which its retry keeps.
        lostThenRetried("save_presentData", claim, owner.session, "claim-" + claim.at("object_id").to_str());
    }
    // Claimed presents are no longer listed, so an empty box shows that both claims were kept.
    EXPECT_EQ(call("load_presentDatas", {{"data_object_id", s(owner.doid)}}, owner.session).array().size(), 0u);

    Reply renewed = lostThenRetried("update_userStatus", {{"data_object_id", s(owner.doid)}, {"extend", b(true)}},
                                    owner.session, "renew-1");
    EXPECT_EQ(call("login", {{"id", s(owner.id)}, {"password", s(renewed.text("password"))}}).status, 200)
        << "the retry's code is the account's code";
    // Must come after the login with the new code: until that login, the replaced code would still
    // be good for one.
    EXPECT_EQ(call("login", {{"id", s(owner.id)}, {"password", s(owner.password)}}).status, 401);
    // Comes last because it ends the session the owner's calls run on. Its retry arrives with a
    // session already ended and must still get 200.
    lostThenRetried("logout", {}, owner.session);
}

}  // namespace
}  // namespace backend::test
