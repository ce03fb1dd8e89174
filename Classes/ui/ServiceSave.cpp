#include "ui/ServiceSave.h"

#include "data/backend/ZUZAzuvaveManager.h"

namespace {
ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

void ServiceSave::start(hz::Node& screen, std::function<void()> done) {
    hz::Handle<ServiceSave> save(hz::create<ServiceSave>());
    if (!save) {
        if (done) done();
        return;
    }
    save->_done = std::move(done);
    screen.addChild(save);
    auto ended = [save](int) {
        backend().clearCallbacks();
        backend().reset([save] { save->finish(); });
    };
    backend().setCallbacks(ended, ended);
    backend().setErrorWayOn(kGoOnText, [save] { save->finish(); });
    if (!backend().connect_save_user_data()) {
        // Another request runs, or the data cannot be sent: the device's save
        // stands, and the service takes the data with its next save.
        backend().clearCallbacks();
        save->finish();
    }
}

void ServiceSave::finish() {
    if (_finished) return;
    _finished = true;
    std::function<void()> done = std::move(_done);
    hz::Handle<ServiceSave> keep(this);
    const bool attached = getParent() != nullptr;
    removeFromParent();
    if (attached && done) done();
}
