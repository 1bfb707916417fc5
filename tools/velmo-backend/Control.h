#pragma once

// The control endpoint: switches of a running backend, one path per service.
//   POST /_control/<service>?status=404&stall=2   sets switches (reset=1 first
//                                                 goes back to the command line's)
//   GET  /_control/<service>                       the switches in force
//   POST /_control/reset                           resets every service

#include <httplib.h>

#include <memory>
#include <vector>

#include "Service.h"

namespace velmo::backend {

void mountControl(httplib::Server& server, const std::vector<std::unique_ptr<Service>>& services);

}  // namespace velmo::backend
