// The claims that a kill or an outage left kept on the device, sent again
// when the home screen opens, before the login bonus: each in the order it
// was kept and under its own request id, so that the service answers each as
// it did the first time. A success is granted (its grant ends the claim), a
// refusal drops it, an outage keeps it behind the error window's retry (or
// for the next start). After granting, the player's data goes to the service
// once, and a notice says what came.
//
// Each kind of claim is a struct of the kind's name and its two steps, the
// same that the screen which makes the claim uses:
//
//     struct PresentClaim {
//         static constexpr const char* kKind = "present";
//         static bool send(const Claim& claim);  // false when it cannot start
//         // Grants the success answer in the set that ends the claim; false
//         // when nothing could be saved (the claim stays).
//         static bool grant(const Claim& claim, const std::string& answer);
//     };
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/save/Claims.h"
#include "scene/Scene.h"
#include "ui/Notices.h"

class PendingClaims : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kGrantedText = "前回受け取れなかった\n報酬を受け取りました。";
    static constexpr const char* kRefusedText = "受け取れなかった\n報酬がありました。";
    static constexpr const char* kNotSavedText = "保存できなかったため\n前回の報酬を\n受け取れませんでした。";

    // A kind of claim: what `Claim::kind` names, and its steps.
    struct Kind {
        const char* name;
        bool (*send)(const Claim& claim);
        bool (*grant)(const Claim& claim, const std::string& answer);
    };
    template <class K>
    static constexpr Kind kind() {
        return {K::kKind, &K::send, &K::grant};
    }

    // Ends a claim that the service refused, granting nothing; a refusal of
    // the device's own (a retry that could not be sent again) keeps it for
    // the next start instead, as its first try may have been carried out.
    static void dropRefused(const Claim& claim);

    static PendingClaims* create(Callback onFinished);
    virtual bool init(Callback onFinished);
    ~PendingClaims() override;

    // Sends the first kept claim of a known kind; false when there is none
    // (nothing is sent, and no callback comes).
    bool start();

    NoticeWindow* getNotice() const { return _notices.getOpen(); }
    std::string describeClass() const override { return "PendingClaims"; }

private:
    static const Kind* kindNamed(const std::string& name);
    void listen(bool on);
    // Sends the next claim; when none is left, saves and tells.
    void sendNext();
    void answered(int request);
    void refused(int request);
    void saveToService();
    void tell();

    Callback _onFinished;
    std::vector<Claim> _claims;
    std::size_t _next = 0;
    std::optional<Claim> _sent;  // the claim in flight
    int _granted = 0, _refused = 0;
    bool _notSaved = false, _serviceLater = false;
    bool _listening = false;
    NoticeQueue _notices;
};
