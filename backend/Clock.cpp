/*
 * Tells the time from a fixed value if one is set, otherwise from the followed source or the
 * system clock plus an offset, all under one mutex. The two free functions turn such seconds into
 * UTC text and back.
 */
#include "Clock.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace backend {

std::int64_t Clock::now() const {
    std::lock_guard lock(_mutex);
    if (_fixed) return *_fixed;
    // The source runs with the mutex held, so it must not call back into this clock.
    std::int64_t base =
        _source ? _source()
                : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                      .count();
    return base + _offset;
}

void Clock::set(std::int64_t secondsSinceEpoch) {
    std::lock_guard lock(_mutex);
    _fixed = secondsSinceEpoch;
}

void Clock::advance(std::int64_t seconds) {
    std::lock_guard lock(_mutex);
    if (_fixed)
        *_fixed += seconds;
    else
        _offset += seconds;
}

void Clock::follow(std::function<std::int64_t()> source) {
    std::lock_guard lock(_mutex);
    _source = std::move(source);
    _fixed.reset();
    _offset = 0;
}

std::string formatUtc(std::int64_t secondsSinceEpoch) {
    using namespace std::chrono;
    sys_seconds time{seconds{secondsSinceEpoch}};
    // floor rounds towards the past, so times before 1970 work too: -1 gives 1969-12-31 and a
    // clock of 23:59:59.
    auto day = floor<days>(time);
    year_month_day date{day};
    hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

std::optional<std::int64_t> parseUtc(const std::string& text) {
    using namespace std::chrono;
    if (text.size() != 19) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        char expected = i == 10 ? ' ' : (i == 13 || i == 16) ? ':' : '-';
        // With only digits left at the number positions, std::stoi below cannot throw.
        if (separator ? c != expected : (c < '0' || c > '9')) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
    year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                        day{static_cast<unsigned>(number(8, 2))}};
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // date.ok() knows month lengths and leap years: 2023-02-29 is rejected, 2024-02-29 passes. A
    // leap second written as :60 is rejected.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return (sys_days{date}.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second}).count();
}

}  // namespace backend
