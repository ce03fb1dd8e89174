/*
 * Works through the kept claims one at a time with the shared backend client: start collects them,
 * sendNext puts one in flight, and answered or refused settles it and calls sendNext again. The
 * counters and flags gathered on the way decide the ending: after a grant the player's data is
 * saved first, then tell turns the results into notices and calls the finish callback. The
 * client's callbacks are held from start to tell only.
 */
#include "data/backend/PendingClaims.h"

#include "core/Log.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/InviteClaim.h"
#include "data/player/PresentClaim.h"
#include "data/player/SerialClaim.h"

namespace {
// The kinds of claim sent again, one line each.
constexpr PendingClaims::Kind kKinds[] = {
    PendingClaims::kind<PresentClaim>(),
    PendingClaims::kind<SerialClaim>(),
    PendingClaims::kind<InviteClaim>(),
};

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

PendingClaims* PendingClaims::create(Callback onFinished) { return hz::create<PendingClaims>(std::move(onFinished)); }

bool PendingClaims::init(Callback onFinished) {
    if (!Layer::init()) return false;
    _onFinished = std::move(onFinished);
    return true;
}

PendingClaims::~PendingClaims() {
    // An answer still on its way must not reach a layer that has gone.
    if (_listening) backend().clearCallbacks();
}

// The pointer aims into kKinds and so stays valid for the whole run; null means that no entry has
// this name.
const PendingClaims::Kind* PendingClaims::kindNamed(const std::string& name) {
    for (const Kind& kind : kKinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

void PendingClaims::dropRefused(const Claim& claim) {
    if (backend().getErrorStatus().code == "-1") {
        hz::log("claims", "claim {} was not sent again; it is kept for the next start", claim.id);
        return;
    }
    Claims::drop(claim.id);
}

bool PendingClaims::start() {
    _claims.clear();
    for (Claim& claim : Claims::pending()) {
        // A kind this build does not know waits for one that does.
        if (kindNamed(claim.kind))
            _claims.push_back(std::move(claim));
        else
            hz::log("claims", "claim {} of kind \"{}\" is kept for a build that knows it", claim.id, claim.kind);
    }
    if (_claims.empty()) return false;
    _next = 0;
    listen(true);
    sendNext();
    return true;
}

void PendingClaims::listen(bool on) {
    _listening = on;
    if (on)
        backend().setCallbacks([this](int request) { answered(request); }, [this](int request) { refused(request); });
    else
        backend().clearCallbacks();
}

void PendingClaims::sendNext() {
    _sent.reset();
    while (_next < _claims.size()) {
        // _next moves on before the send, so a claim that cannot start is passed over instead of
        // being tried for ever.
        const Claim& claim = _claims[_next++];
        if (kindNamed(claim.kind)->send(claim)) {
            _sent = claim;
            return;
        }
        // It stays kept: what it takes to send it may hold another time.
        hz::log("claims", "claim {} could not be sent", claim.id);
    }
    if (_granted > 0) return saveToService();
    tell();
}

void PendingClaims::answered(int request) {
    // The answer to the closing save finds _sent empty, as sendNext reset it; it ends the run.
    if (request == ZUZAzuvaveManager::save_user_data || !_sent) return tell();
    if (kindNamed(_sent->kind)->grant(*_sent, backend().getSuccessData()))
        ++_granted;
    else
        _notSaved = true;
    sendNext();
}

void PendingClaims::refused(int request) {
    if (request == ZUZAzuvaveManager::save_user_data || !_sent) {
        _serviceLater = true;
        return tell();
    }
    // Comes before sendNext, because starting the next request resets the error status that
    // dropRefused reads.
    dropRefused(*_sent);
    ++_refused;
    sendNext();
}

void PendingClaims::saveToService() {
    // When the save cannot start, no callback follows, so tell has to be called from here.
    if (backend().connect_save_user_data()) return;
    _serviceLater = true;
    tell();
}

void PendingClaims::tell() {
    listen(false);
    std::vector<std::string> texts;
    if (_granted > 0) texts.emplace_back(kGrantedText);
    if (_refused > 0) texts.emplace_back(kRefusedText);
    if (_notSaved) texts.emplace_back(kNotSavedText);
    if (_serviceLater && _granted > 0) texts.emplace_back(kServiceSaveLaterText);
    hz::Handle<PendingClaims> self(this);
    backend().resetThen([self, texts = std::move(texts)]() mutable {
        self->_notices.tell(*self, std::move(texts), [self] {
            // Emptied before it is called, so the callback runs once at most.
            if (Callback done = std::exchange(self->_onFinished, nullptr)) done();
        });
    });
}
