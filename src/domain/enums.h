#pragma once

#include <optional>
#include <string_view>

// Enumerations that are stored and compared as their exact text (letter case counts).
// Record fields keep the text itself in a std::string, so a value outside these lists
// (the old "Ajuste" category row, a role typed by hand) survives a read and a write
// unchanged and simply parses to nothing.
namespace sorlen::domain {

enum class AccountType { Ahorros, Corriente };
enum class CategoryType { Ingreso, Egreso };
enum class UserRole { Admin, Supervisor, Cajero };
enum class RecurrenceInterval { Weekly, Monthly };

std::string_view ToString(AccountType value);
std::string_view ToString(CategoryType value);
std::string_view ToString(UserRole value);
std::string_view ToString(RecurrenceInterval value);

// Exact matches only: "admin" or "Ingreso " is no value.
std::optional<AccountType> ParseAccountType(std::string_view text);
std::optional<CategoryType> ParseCategoryType(std::string_view text);
std::optional<UserRole> ParseUserRole(std::string_view text);
std::optional<RecurrenceInterval> ParseRecurrenceInterval(std::string_view text);

}  // namespace sorlen::domain
