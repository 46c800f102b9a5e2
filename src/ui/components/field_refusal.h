#pragma once

#include <expected>
#include <utility>

#include "base/error.h"

namespace sorlen::ui::components {

// A check that failed, with the field the person has to correct.
template <typename Field>
struct FieldRefusal : base::Error {
  FieldRefusal(base::Error error, Field at) : base::Error(std::move(error)), field(at) {}
  Field field;
};

// A checked value, or the first refusal.
template <typename T, typename Field>
using Checked = std::expected<T, FieldRefusal<Field>>;

}  // namespace sorlen::ui::components
