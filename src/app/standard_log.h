#pragma once

#include <string_view>

namespace sorlen::app {

// The process's standard logger, for failures before the log files exist: one line of the
// local date and time and the message on standard error, then exit status 1.
[[noreturn]] void StandardFatal(std::string_view message);

}  // namespace sorlen::app
