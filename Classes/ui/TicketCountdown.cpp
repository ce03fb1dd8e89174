/*
 * Works out the ticket count, the recovery time and the bar's text from three integers. It keeps
 * no state, so the caller must store the results. Five or more tickets return early with the
 * recovery time as given.
 */
#include "ui/TicketCountdown.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

TicketCountdown countDownTickets(int tickets, int recoveryTime, int now) {
    TicketCountdown result;
    result.tickets = tickets;
    result.recoveryTime = recoveryTime;
    if (tickets > TicketCountdown::kFullTickets) {
        result.text =
            fmt::format("+{}", std::min(tickets - TicketCountdown::kFullTickets, TicketCountdown::kMaxExtraShown));
        return result;
    }
    if (tickets == TicketCountdown::kFullTickets) return result;

    // Wide, so that no pair of times can overflow; both truncate toward zero.
    const std::int64_t elapsed = std::int64_t(now) - recoveryTime;
    const std::int64_t earned = elapsed / TicketCountdown::kSecondsPerTicket;
    const std::int64_t rest = elapsed % TicketCountdown::kSecondsPerTicket;
    if (earned > 0) {
        // The seconds not yet used up carry over: from 0 to 2000 two tickets are earned, 200
        // seconds remain and the new time is 1800.
        result.recoveryTime = int(std::int64_t(now) - rest);
        result.recovered = true;
    }
    const std::int64_t count = std::max<std::int64_t>(earned, 0) + tickets;
    result.tickets = count > TicketCountdown::kFullTickets - 1 ? TicketCountdown::kFullTickets : int(count);
    if (result.tickets < TicketCountdown::kFullTickets) {
        // With the clock 100 seconds behind, the rest is -100 and the text reads "(16:40)".
        const std::int64_t left = TicketCountdown::kSecondsPerTicket - rest;
        result.text = fmt::format("({:02}:{:02})", left / 60, left % 60);
    }
    return result;
}
