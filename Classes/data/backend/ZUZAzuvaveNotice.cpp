/*
 * Pairs answers with requests purely by order: expect queues a number, and a success or error
 * answer takes the oldest one and carries it to the game thread. The queue is touched from more
 * than one thread, so each access holds gMutex.
 */
#include "data/backend/ZUZAzuvaveNotice.h"

#include <deque>
#include <mutex>
#include <optional>

#include "core/BackgroundWork.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "scene/Director.h"

namespace {

std::mutex gMutex;
std::deque<std::uint64_t> gAwaiting;

// The number of the request the arriving answer belongs to.
std::optional<std::uint64_t> takeAwaited() {
    std::lock_guard lock(gMutex);
    if (gAwaiting.empty()) return std::nullopt;
    std::uint64_t call = gAwaiting.front();
    gAwaiting.pop_front();
    return call;
}

void handOver(std::uint64_t call, ZUZAzuvaveManager::Answer answer) {
    // The closure owns its number and texts, because it runs after the calling Java-thread
    // function may have returned.
    hz::Director::get().performInGameThread(
        [call, answer = std::move(answer)] { ZUZAzuvaveManager::getInstance()->receive(call, answer); });
}

}  // namespace

void ZUZAzuvaveNotice::expect(std::uint64_t call) {
    hz::BackgroundWork::begin();
    std::lock_guard lock(gMutex);
    gAwaiting.push_back(call);
}

void ZUZAzuvaveNotice::withdraw(std::uint64_t call, const std::string& code) {
    {
        std::lock_guard lock(gMutex);
        // Erased by value, not popped: with 4, 5, 6 queued, withdrawing 6 leaves 4 at the front
        // for the next answer.
        std::erase(gAwaiting, call);
    }
    hz::BackgroundWork::end();
    handOver(call, {false, {}, {"", "the request did not reach the activity", code}});
}

void ZUZAzuvaveNotice::setSuccessData(const std::string& text) {
    auto call = takeAwaited();
    if (!call) return;  // nothing was asked
    handOver(*call, {true, text, {}});
    hz::BackgroundWork::end();
}

void ZUZAzuvaveNotice::setErrorStatus(const std::string& code, const std::string& message, const std::string& detail) {
    auto call = takeAwaited();
    if (!call) return;
    // The error part lists detail first and code last, the reverse of the parameters.
    handOver(*call, {false, {}, {detail, message, code}});
    hz::BackgroundWork::end();
}

std::size_t ZUZAzuvaveNotice::awaiting() {
    std::lock_guard lock(gMutex);
    return gAwaiting.size();
}
