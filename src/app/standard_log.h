#pragma once

#include <string_view>

namespace sorlen::app {

// The process's standard logger, for failures before the log files exist: one line of the
// local date and time and the message on standard error.
void StandardLog(std::string_view message);

}  // namespace sorlen::app
