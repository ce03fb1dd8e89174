// The serial code and invite claims, granted exactly once whatever happens
// between their steps: kept on the device, sent, answered, saved. The game is
// killed between each pair of steps, or the service fails at the claim's
// request, and the next start sends what is still kept again under the same
// request id, as the home screen does; the reward is then there once, never
// lost and never twice, and the service carried the claim out once.
#include "ClaimFixture.h"
#include "data/master/CampaignDatas.h"
#include "data/master/JsonParse.h"
#include "data/player/InviteClaim.h"
#include "data/player/SerialClaim.h"
#include "data/player/UserParameter.h"

namespace link_test {
namespace {

using backend::Fault;

// Where the claim's course is cut.
enum class Cut {
    AfterKeep,     // killed before the request went
    AfterRequest,  // carried out by the service, killed before its answer came
    AfterAnswer,   // killed with the answer in, before the grant was saved
    AfterSave,     // killed after the grant, before the service save
    Down,          // the service is down once at the request: its retry
    AnswerLost,    // carried out, its answer lost: its retry
};

struct ClaimKind {
    const char* name;
    const char* kind;
    int request;
    const char* path;
    // Brings the device to where the claim is made and makes it.
    std::function<Claim()> make;
    bool (*send)(const Claim&);
    bool (*grant)(const Claim&, const std::string&);
    // What the grant raises, and by how much.
    std::function<int(UserParameter&)> granted;
    int amount;
    const char* carriedOut;  // counts the service's records of it
};

class ClaimsTest : public ClaimFixture {
protected:
    // Sends and grants every kept claim of `kind`, as the home screen does
    // after a start.
    void sendKept(const ClaimKind& kind) {
        for (const Claim& claim : Claims::pending(kind.kind)) {
            SCOPED_TRACE(claim.id);
            ASSERT_TRUE(kind.send(claim));
            ASSERT_TRUE(finishes(kind.request));
            EXPECT_TRUE(kind.grant(claim, answers.back()));
            client().reset();
        }
    }

    JsonRow firstRow(int request, const std::function<bool()>& start) {
        EXPECT_TRUE(runs(request, start));
        RowTable rows = request == 8 ? JsonParse::serialDatas_jsonParser(answers.back())
                                     : JsonParse::campaignDatas_jsonParser(answers.back());
        return rows.empty() ? JsonRow{} : rows.begin()->second;
    }

    std::vector<ClaimKind> kinds() {
        return {
            {"serial", SerialClaim::kKind, 9, "save_serialCode",
             [this] {
                 registerAccount();
                 JsonRow row = firstRow(8, [&] { return client().connect_search_serialCode("HIBA2026"); });
                 return SerialClaim::make("HIBA2026", row["object_id"]);
             },
             SerialClaim::send, SerialClaim::grant, [](UserParameter& user) { return user.getSilverCoin(); }, 500,
             "SELECT COUNT(*) FROM serial_redemptions"},
            // The coins and the invite count, as one figure.
            {"invite", InviteClaim::kKind, 11, "save_campaignID",
             [this] {
                 registerAccount();
                 const std::string invite = key(Manager::kInviteIdKey);
                 useDevice("b");
                 registerAccount();
                 JsonRow row = firstRow(10, [&] { return client().connect_search_campaignID(invite); });
                 hz::Handle<CampaignDatas> found = CampaignDatas::parseJSON(row);
                 return found ? InviteClaim::make(*found) : Claim{};
             },
             InviteClaim::send, InviteClaim::grant,
             [](UserParameter& user) { return user.getGoldCoin() + 1000 * user.getInviteCnt(); }, 1030,
             "SELECT COUNT(*) FROM redemptions WHERE use_number IS NOT NULL"},
        };
    }
};

TEST_F(ClaimsTest, AClaimIsGrantedOnceWhateverIsKilledOrLost) {
    struct Case {
        Cut cut;
        const char* name;
    };
    const Case cuts[] = {{Cut::AfterKeep, "killed after keeping"},
                         {Cut::AfterRequest, "killed after the request"},
                         {Cut::AfterAnswer, "killed after the answer"},
                         {Cut::AfterSave, "killed after the save"},
                         {Cut::Down, "the service down"},
                         {Cut::AnswerLost, "the answer lost"}};
    for (const ClaimKind& kind : kinds()) {
        for (const Case& c : cuts) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            restartEverything();
            const Claim claim = kind.make();
            ASSERT_FALSE(claim.id.empty());
            const int before = kind.granted(user());
            ASSERT_TRUE(Claims::keep(claim));
            switch (c.cut) {
                case Cut::AfterKeep:
                    break;
                case Cut::AfterRequest:
                    service().injectFault(kind.path, {Fault::Kind::LostAnswer}, 1);
                    ASSERT_TRUE(kind.send(claim));
                    ASSERT_TRUE(showsError(Manager::kCommunicationFailureText));
                    break;
                case Cut::AfterAnswer:
                    ASSERT_TRUE(kind.send(claim));
                    ASSERT_TRUE(finishes(kind.request));
                    break;
                case Cut::AfterSave:
                case Cut::Down:
                case Cut::AnswerLost:
                    if (c.cut != Cut::AfterSave)
                        service().injectFault(
                            kind.path, {c.cut == Cut::Down ? Fault::Kind::Unavailable : Fault::Kind::LostAnswer}, 1);
                    ASSERT_TRUE(kind.send(claim));
                    if (c.cut != Cut::AfterSave) {
                        ASSERT_TRUE(showsError(c.cut == Cut::Down ? Manager::kMaintenanceText
                                                                  : Manager::kCommunicationFailureText));
                        pressErrorButton();
                    }
                    ASSERT_TRUE(finishes(kind.request));
                    ASSERT_TRUE(kind.grant(claim, answers.back()));
                    client().reset();
                    break;
            }
            const bool killed = c.cut != Cut::Down && c.cut != Cut::AnswerLost;
            if (killed) {
                ASSERT_NO_FATAL_FAILURE(kill());
            }
            EXPECT_EQ(Claims::pending().size(), c.cut == Cut::AfterSave || !killed ? 0u : 1u);
            ASSERT_NO_FATAL_FAILURE(sendKept(kind));
            EXPECT_EQ(kind.granted(user()), before + kind.amount) << "granted once";
            EXPECT_TRUE(Claims::pending().empty());
            EXPECT_EQ(serviceCount(kind.carriedOut), 1) << "carried out once";
            // A later start has nothing to send, and the grant is in the files.
            ASSERT_NO_FATAL_FAILURE(kill());
            EXPECT_TRUE(Claims::pending().empty());
            EXPECT_EQ(kind.granted(user()), before + kind.amount);
        }
    }
}

}  // namespace
}  // namespace link_test
