// The platform log: one line per message on standard error, tagged by area.
#pragma once

#include <fmt/format.h>

#include <string_view>

namespace hz {

void logLine(std::string_view area, std::string_view message);

template <class... Args>
void log(std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    logLine(area, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace hz
