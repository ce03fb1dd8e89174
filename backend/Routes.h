// Puts the game's sixteen requests and the served folder on an HTTP server.
#pragma once

#include <httplib.h>

#include "Requests.h"

namespace backend {

void addRoutes(httplib::Server& server, Core& core);

}  // namespace backend
