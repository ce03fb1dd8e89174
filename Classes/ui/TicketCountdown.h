// How the race tickets come back on the device clock: one every 900 seconds
// while there are fewer than 5, never more than 5 that way, and the text the
// status bar shows beside the ticket icons. A plain rule, so that it can be
// checked without a screen.
#pragma once

#include <string>

struct TicketCountdown {
    static constexpr int kFullTickets = 5;
    static constexpr int kSecondsPerTicket = 900;
    static constexpr int kMaxExtraShown = 9999;

    int tickets = 0;
    // When the last whole ticket came back (moved only when tickets did).
    int recoveryTime = 0;
    // "+2" above five tickets, "" at five, "(mm:ss)" to the next ticket below.
    std::string text;
    bool recovered = false;
};

// The tickets and the recovery time as of `now` (all on the device clock's
// local scale). With the clock set back before the recovery time nothing
// comes back, and the countdown reads more than 15 minutes until it catches up.
TicketCountdown countDownTickets(int tickets, int recoveryTime, int now);
