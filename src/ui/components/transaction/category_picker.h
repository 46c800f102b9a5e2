#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "domain/category.h"

namespace sorlen::ui::components::transaction {

// Opens the category search over `parent`, limited to categories of `type` when one is given,
// and hands the chosen category to `chosen`; nothing happens when the person cancels.
using CategoryPicker = std::function<void(QWidget* parent, const std::optional<std::string>& type,
                                          std::function<void(const domain::Category&)> chosen)>;

}  // namespace sorlen::ui::components::transaction
