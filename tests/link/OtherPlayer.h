// Another player on another phone, speaking the service's wire format over
// HTTP straight to it, while the device under test waits: takes the last use
// of a code or an invite from under it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <picojson.h>

#include <string>

namespace link_test {

class OtherPlayer {
public:
    // Registers and logs in a new account.
    explicit OtherPlayer(int port) : _port(port) {
        picojson::object made = post("userRegistration", {});
        post("login", {{"id", made["id"]}, {"password", made["password"]}});
        EXPECT_FALSE(_session.empty()) << "the other player could not log in";
    }

    // Searches and redeems `code`; true when it was redeemed.
    bool redeemCode(const std::string& code) {
        picojson::value found;
        if (!call("search_serialCode", {{"serial_code", picojson::value(code)}}, found) ||
            !found.is<picojson::array>() || found.get<picojson::array>().empty())
            return false;
        picojson::object row = found.get<picojson::array>()[0].get<picojson::object>();
        picojson::value redeemed;
        return call("save_serialCode", {{"object_id", row["object_id"]}, {"serial_key", picojson::value(code)}},
                    redeemed);
    }

    // Searches and redeems the invite id; true when it was redeemed.
    bool redeemInvite(const std::string& inviteId) {
        picojson::value found;
        if (!call("search_compaignID", {{"campaign_id", picojson::value(inviteId)}}, found) ||
            !found.is<picojson::array>() || found.get<picojson::array>().empty())
            return false;
        picojson::object row = found.get<picojson::array>()[0].get<picojson::object>();
        picojson::value redeemed;
        return call("save_campaignID",
                    {{"object_id", row["object_id"]},
                     {"campaign_id", row["campaign_id"]},
                     {"user_data_id", row["user_data_id"]}},
                    redeemed);
    }

private:
    // True on a 200, with the body in `answer`.
    bool call(const std::string& name, const picojson::object& body, picojson::value& answer) {
        httplib::Client client("127.0.0.1", _port);
        client.set_keep_alive(false);
        httplib::Headers headers{{"Request-Id", "other-" + std::to_string(++_calls)}};
        if (!_session.empty()) headers.emplace("Authorization", "Bearer " + _session);
        auto result = client.Post("/api/" + name, headers, picojson::value(body).serialize(), "application/json");
        if (!result || result->status != 200) return false;
        if (result->has_header("Session-Token")) _session = result->get_header_value("Session-Token");
        return picojson::parse(answer, result->body).empty();
    }
    picojson::object post(const std::string& name, const picojson::object& body) {
        picojson::value answer;
        EXPECT_TRUE(call(name, body, answer)) << name;
        return answer.is<picojson::object>() ? answer.get<picojson::object>() : picojson::object{};
    }

    int _port;
    std::string _session;
    int _calls = 0;
};

}  // namespace link_test
