/*
 * Declares the inputs and rows of the `categories` statements and the methods that run them. Reads
 * of whole categories share one row struct through aliases, so a single conversion serves them
 * all. Each listing comes as a count and a search that take the same name pattern, and a caller
 * that pages has to give both the same filter values. The class adds no state to QueryFamily.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

struct CategoryExistsParams {
  std::string Name;
  // The category to leave out of the check. The default 0 excludes nothing unless a row has that
  // id.
  std::int64_t ID = 0;
};

struct CreateCategoryParams {
  std::string Name;
  std::string Type;
  // None is stored as NULL, meaning no budget value at all, which is not the same as a budget of
  // 0.
  std::optional<base::Decimal> MonthlyBudget;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// What the database reports about the new row. The other columns are not returned, since the
// caller supplied them.
struct CreateCategoryRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// Both fields must match, because a name alone can belong to categories of different types.
struct FindCategoryByNameAndTypeParams {
  std::string Name;
  std::string Type;
};

// Also the row of GetAllCategories, GetCategoryByID, SearchCategories and
// SearchSelectableCategories: the table's columns in order.
struct FindCategoryByNameAndTypeRow {
  // Read as a 4-byte integer, though ids passed to the statements are 64-bit.
  std::int32_t ID = 0;
  std::string Name;
  std::string Type;
  std::optional<base::Decimal> MonthlyBudget;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};
using GetAllCategoriesRow = FindCategoryByNameAndTypeRow;
using GetCategoryByIDRow = FindCategoryByNameAndTypeRow;
using SearchCategoriesRow = FindCategoryByNameAndTypeRow;
using SearchSelectableCategoriesRow = FindCategoryByNameAndTypeRow;

// The pattern is tested against the type column as well as the name, and it needs its own "%"
// signs: without them ILIKE matches only the whole text.
struct SearchCategoriesParams {
  std::string Name;  // an ILIKE pattern
  // The default 0 is a real limit and returns no rows, so a caller has to set it.
  std::int64_t Limit = 0;
  std::int64_t Offset = 0;
};

// Carries the same two filters as SearchSelectableCategoriesParams; equal values in both make the
// count fit the pages.
struct CountSelectableCategoriesParams {
  std::string Name;                 // an ILIKE pattern
  std::optional<std::string> Type;  // none: either type
};

struct SearchSelectableCategoriesParams {
  std::string Name;                 // an ILIKE pattern
  std::optional<std::string> Type;  // none: either type
  std::int64_t Limit = 0;
  std::int64_t Offset = 0;
};

// Describes the full new state, not a set of changes: a field left at its default is written as
// such, so an empty MonthlyBudget clears the budget.
struct UpdateCategoryParams {
  std::string Name;
  std::string Type;
  std::optional<base::Decimal> MonthlyBudget;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

// Statements of `categories`. "Selectable" leaves out the voiding and reconciliation
// categories by name.
class CategoriesQueries : public QueryFamily {
 public:
  base::Result<bool> CategoryExists(const base::Context& ctx, const CategoryExistsParams& arg) const;
  base::Result<std::int64_t> CountCategoryTransactions(const base::Context& ctx, std::int64_t category_id) const;
  // Takes the finished ILIKE pattern, not the raw filter text.
  base::Result<std::int64_t> CountCategories(const base::Context& ctx, const std::string& pattern) const;
  base::Result<std::int64_t> CountSelectableCategories(const base::Context& ctx,
                                                       const CountSelectableCategoriesParams& arg) const;
  base::Result<CreateCategoryRow> CreateCategory(const base::Context& ctx, const CreateCategoryParams& arg) const;
  base::Result<CommandTag> DeleteCategory(const base::Context& ctx, std::int64_t id) const;
  base::Result<FindCategoryByNameAndTypeRow> FindCategoryByNameAndType(
      const base::Context& ctx, const FindCategoryByNameAndTypeParams& arg) const;
  base::Result<std::vector<GetAllCategoriesRow>> GetAllCategories(const base::Context& ctx) const;
  base::Result<GetCategoryByIDRow> GetCategoryByID(const base::Context& ctx, std::int64_t id) const;
  // Useful inside a transaction only, since the row lock is released when the transaction ends.
  base::Status LockCategory(const base::Context& ctx, std::int64_t id) const;
  base::Result<std::vector<SearchCategoriesRow>> SearchCategories(const base::Context& ctx,
                                                                  const SearchCategoriesParams& arg) const;
  base::Result<std::vector<SearchSelectableCategoriesRow>> SearchSelectableCategories(
      const base::Context& ctx, const SearchSelectableCategoriesParams& arg) const;
  // Success does not prove that a row changed; the affected-row count in the tag is 0 when no
  // category has the id.
  base::Result<CommandTag> UpdateCategory(const base::Context& ctx, const UpdateCategoryParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
