/*
 * Sends printed lines through logLine to the installed sink or, without one, to standard error.
 * One mutex covers both the sink and the printing, so lines from different threads do not mix; the
 * verbose flag is a separate atomic.
 */
#include "core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace hz {
namespace {

std::atomic<bool> gVerbose{false};

struct Output {
    std::mutex mutex;
    LogSink sink;
};

Output& output() {
    static Output out;
    return out;
}

}  // namespace

void logLine(std::string_view area, std::string_view message) {
    Output& out = output();
    std::lock_guard lock(out.mutex);
    if (out.sink) {
        // Runs with the mutex held, so a sink must not log or call setLogSink itself.
        out.sink(area, message);
        return;
    }
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(area.size()), area.data(), static_cast<int>(message.size()),
                 message.data());
}

void logDetailLine(std::string_view area, std::string_view message) {
    if (isVerboseLog()) logLine(area, message);
}

bool isVerboseLog() { return gVerbose.load(std::memory_order_relaxed); }

void setVerboseLog(bool verbose) { gVerbose.store(verbose, std::memory_order_relaxed); }

void setLogSink(LogSink sink) {
    Output& out = output();
    std::lock_guard lock(out.mutex);
    out.sink = std::move(sink);
}

}  // namespace hz
