/*
 * Converts the stored enumerations to text and back, using one constant table of value and text
 * pairs for each enumeration. Both directions search the same table, so a text that ToString gives
 * is one its parser accepts. The public functions only choose the table; the two templates do the
 * search.
 */
#include "domain/enums.h"

#include <array>
#include <utility>

namespace sorlen::domain {
namespace {

using namespace std::string_view_literals;

constexpr std::array kAccountTypes{std::pair{AccountType::Ahorros, "Ahorros"sv},
                                   std::pair{AccountType::Corriente, "Corriente"sv}};
constexpr std::array kCategoryTypes{std::pair{CategoryType::Ingreso, "Ingreso"sv},
                                    std::pair{CategoryType::Egreso, "Egreso"sv}};
constexpr std::array kUserRoles{std::pair{UserRole::Admin, "Admin"sv},
                                std::pair{UserRole::Supervisor, "Supervisor"sv},
                                std::pair{UserRole::Cajero, "Cajero"sv}};
constexpr std::array kIntervals{std::pair{RecurrenceInterval::Weekly, "WEEKLY"sv},
                                std::pair{RecurrenceInterval::Monthly, "MONTHLY"sv}};

// An enumerator without a row in its table still compiles and gives an empty text, so adding one
// to the enumeration means adding its row too. The returned view points at a literal and stays
// valid for the whole run.
template <typename Table, typename E>
std::string_view TextOf(const Table& table, E value) {
  for (const auto& [known, text] : table) {
    if (known == value) return text;
  }
  return {};
}

// The result type comes from the table's pairs, so kUserRoles yields a UserRole: "Cajero" gives
// UserRole::Cajero, while "cajero" or an empty text gives nullopt.
template <typename Table>
auto ValueOf(const Table& table, std::string_view text) -> std::optional<typename Table::value_type::first_type> {
  for (const auto& [known, known_text] : table) {
    if (known_text == text) return known;
  }
  return std::nullopt;
}

}  // namespace

std::string_view ToString(AccountType value) { return TextOf(kAccountTypes, value); }
std::string_view ToString(CategoryType value) { return TextOf(kCategoryTypes, value); }
std::string_view ToString(UserRole value) { return TextOf(kUserRoles, value); }
std::string_view ToString(RecurrenceInterval value) { return TextOf(kIntervals, value); }

std::optional<AccountType> ParseAccountType(std::string_view text) { return ValueOf(kAccountTypes, text); }
std::optional<CategoryType> ParseCategoryType(std::string_view text) { return ValueOf(kCategoryTypes, text); }
std::optional<UserRole> ParseUserRole(std::string_view text) { return ValueOf(kUserRoles, text); }
std::optional<RecurrenceInterval> ParseRecurrenceInterval(std::string_view text) {
  return ValueOf(kIntervals, text);
}

}  // namespace sorlen::domain
