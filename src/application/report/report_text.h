#pragma once

#include <string>

#include "domain/user.h"

// Texts that every report writer prints the same way.
namespace sorlen::application::report {

// A double with exactly two decimals as printf's "%.2f" writes it in the C locale: the
// binary value decides the rounding (2.675 gives 2.67), whatever the process's locale.
std::string TwoDecimals(double value);

// The acting user as reports print them: first name, a blank, last name.
std::string FullName(const domain::User& user);

}  // namespace sorlen::application::report
