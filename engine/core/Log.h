// The platform log: one line per message on standard error, tagged by area.
// A line of `log` tells of a fault, a refusal or a loss that the person at
// the terminal may need, and always prints. A line of `logDetail` is for
// someone following the program (the advertising and tracking layers'
// calls, the sound library's probing, the ticket clock) and prints only when
// the log is verbose, as the programs' --verbose makes it.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace hz {

void logLine(std::string_view area, std::string_view message);
void logDetailLine(std::string_view area, std::string_view message);

template <class... Args>
void log(std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    logLine(area, fmt::format(format, std::forward<Args>(args)...));
}

bool isVerboseLog();
void setVerboseLog(bool verbose);

template <class... Args>
void logDetail(std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    if (isVerboseLog()) logDetailLine(area, fmt::format(format, std::forward<Args>(args)...));
}

// Where printed lines go in place of standard error, for tests; an empty
// sink returns them to standard error.
using LogSink = std::function<void(std::string_view area, std::string_view message)>;
void setLogSink(LogSink sink);

}  // namespace hz
