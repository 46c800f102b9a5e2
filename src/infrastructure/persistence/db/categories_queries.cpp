/*
 * Holds the SQL of `categories` and runs it through the helpers One, Many, Exec and ExecResult,
 * picked by the shape of the result. Whole categories are read by one scan function, so the
 * statements that use it must select the same six columns in the same order. Each paged search has
 * a count statement beside it with the same WHERE clause, and the two have to change together or
 * the totals stop fitting the pages. Argument lists follow the order of the $n placeholders.
 */
#include "infrastructure/persistence/db/categories_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// Compares the name only, so a category of another type with this name counts too. EXISTS yields
// one row in either case, true or false.
constexpr std::string_view kCategoryExists = R"sql(-- name: CategoryExists :one
SELECT EXISTS(
  SELECT 1 FROM categories
  WHERE name = $1 AND id != $2
))sql";

constexpr std::string_view kCountCategoryTransactions = R"sql(-- name: CountCategoryTransactions :one
SELECT count(*) FROM transactions WHERE category_id = $1)sql";

// $1 stands twice but is bound once. ILIKE ignores case and either column may match: "%inc%" finds
// a category named "Prince" as well as any whose type contains "inc".
constexpr std::string_view kCountCategories = R"sql(-- name: CountCategories :one
SELECT count(*) FROM categories
WHERE (name ILIKE $1 OR type ILIKE $1))sql";

// A NULL $2 makes the first half of its test true and lets every type through; otherwise the type
// must be equal. The casts give the server a type for $2, which IS NULL alone would not. The two
// NOT LIKE tests drop a name that contains the phrase anywhere, and unlike ILIKE they respect
// case.
constexpr std::string_view kCountSelectableCategories = R"sql(-- name: CountSelectableCategories :one
SELECT count(*) FROM categories
WHERE (name ILIKE $1 OR type ILIKE $1)
  AND ($2::text IS NULL OR type = $2::text)
  AND name NOT LIKE '%Anular Transacción%'
  AND name NOT LIKE '%Ajuste por Reconciliación%')sql";

constexpr std::string_view kCreateCategory = R"sql(-- name: CreateCategory :one
INSERT INTO categories (name, type, monthly_budget, created_at, updated_at)
VALUES ($1, $2, $3, $4, $5)
RETURNING id, created_at, updated_at)sql";

constexpr std::string_view kDeleteCategory = R"sql(-- name: DeleteCategory :execresult
DELETE FROM categories WHERE id = $1)sql";

// Uses plain equality, so "%" and "_" in the name are ordinary characters here, unlike in the
// searches.
constexpr std::string_view kFindCategoryByNameAndType = R"sql(-- name: FindCategoryByNameAndType :one
SELECT id, name, type, monthly_budget, created_at, updated_at
FROM categories
WHERE name = $1 AND type = $2)sql";

// Names repeat across types, so the id settles the order of equal names.
constexpr std::string_view kGetAllCategories = R"sql(-- name: GetAllCategories :many
SELECT id, name, type, monthly_budget, created_at, updated_at
FROM categories
ORDER BY name ASC, id ASC)sql";

constexpr std::string_view kGetCategoryByID = R"sql(-- name: GetCategoryByID :one
SELECT id, name, type, monthly_budget, created_at, updated_at
FROM categories
WHERE id = $1)sql";

// FOR UPDATE, not FOR NO KEY UPDATE: only it conflicts with the key-share lock that the
// foreign-key check of a new transaction takes, so such an insert waits for us and we for it.
constexpr std::string_view kLockCategory = R"sql(-- name: LockCategory :exec
SELECT id FROM categories WHERE id = $1 FOR UPDATE)sql";

// Pages must not share or skip rows of equal names: the id breaks ties.
constexpr std::string_view kSearchCategories = R"sql(-- name: SearchCategories :many
SELECT id, name, type, monthly_budget, created_at, updated_at
FROM categories
WHERE (name ILIKE $1 OR type ILIKE $1)
ORDER BY name ASC, id ASC
LIMIT $2 OFFSET $3)sql";

// The type takes $2, which moves the limit and the offset to $3 and $4, one place later than in
// kSearchCategories. Both apply after filtering and sorting: LIMIT 20 OFFSET 40 returns the 41st
// to the 60th selectable match.
constexpr std::string_view kSearchSelectableCategories = R"sql(-- name: SearchSelectableCategories :many
SELECT id, name, type, monthly_budget, created_at, updated_at
FROM categories
WHERE (name ILIKE $1 OR type ILIKE $1)
  AND ($2::text IS NULL OR type = $2::text)
  AND name NOT LIKE '%Anular Transacción%'
  AND name NOT LIKE '%Ajuste por Reconciliación%'
ORDER BY name ASC, id ASC
LIMIT $3 OFFSET $4)sql";

// Sets the three editable columns at once, so a NULL $3 erases the budget rather than keeping it.
// created_at is left alone.
constexpr std::string_view kUpdateCategory = R"sql(-- name: UpdateCategory :execresult
UPDATE categories
SET name = $1, type = $2, monthly_budget = $3, updated_at = $4
WHERE id = $5)sql";

// Positions follow the shared column list. The budget is the one column read as nullable; the
// others are read as plain values.
FindCategoryByNameAndTypeRow ScanCategory(const Row& row) {
  return FindCategoryByNameAndTypeRow{
      .ID = row.Int4(0),
      .Name = row.Text(1),
      .Type = row.Text(2),
      .MonthlyBudget = row.NullNumeric(3),
      .CreatedAt = row.Timestamptz(4),
      .UpdatedAt = row.Timestamptz(5),
  };
}

// count(*) is a bigint and comes as exactly one row, 0 when nothing matches.
std::int64_t ScanCount(const Row& row) { return row.Int8(0); }

}  // namespace

base::Result<bool> CategoriesQueries::CategoryExists(const base::Context& ctx, const CategoryExistsParams& arg) const {
  return One(ctx, kCategoryExists, {arg.Name, arg.ID}, [](const Row& row) { return row.Bool(0); });
}

base::Result<std::int64_t> CategoriesQueries::CountCategoryTransactions(const base::Context& ctx,
                                                                        std::int64_t category_id) const {
  return One(ctx, kCountCategoryTransactions, {category_id}, ScanCount);
}

base::Result<std::int64_t> CategoriesQueries::CountCategories(const base::Context& ctx,
                                                              const std::string& pattern) const {
  return One(ctx, kCountCategories, {pattern}, ScanCount);
}

base::Result<std::int64_t> CategoriesQueries::CountSelectableCategories(
    const base::Context& ctx, const CountSelectableCategoriesParams& arg) const {
  return One(ctx, kCountSelectableCategories, {arg.Name, arg.Type}, ScanCount);
}

base::Result<CreateCategoryRow> CategoriesQueries::CreateCategory(const base::Context& ctx,
                                                                  const CreateCategoryParams& arg) const {
  // Needs its own reader because RETURNING gives three columns, which ScanCategory would misread:
  // its position 1 is the name, here it is created_at.
  return One(ctx, kCreateCategory, {arg.Name, arg.Type, arg.MonthlyBudget, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) {
               return CreateCategoryRow{.ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

base::Result<CommandTag> CategoriesQueries::DeleteCategory(const base::Context& ctx, std::int64_t id) const {
  // The command tag carries the number of deleted rows, which is how the caller learns that the id
  // did not exist.
  return ExecResult(ctx, kDeleteCategory, {id});
}

base::Result<FindCategoryByNameAndTypeRow> CategoriesQueries::FindCategoryByNameAndType(
    const base::Context& ctx, const FindCategoryByNameAndTypeParams& arg) const {
  return One(ctx, kFindCategoryByNameAndType, {arg.Name, arg.Type}, ScanCategory);
}

base::Result<std::vector<GetAllCategoriesRow>> CategoriesQueries::GetAllCategories(const base::Context& ctx) const {
  return Many(ctx, kGetAllCategories, {}, ScanCategory);
}

base::Result<GetCategoryByIDRow> CategoriesQueries::GetCategoryByID(const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetCategoryByID, {id}, ScanCategory);
}

base::Status CategoriesQueries::LockCategory(const base::Context& ctx, std::int64_t id) const {
  // Only the lock is wanted, so the selected id is not returned. An id without a row locks
  // nothing.
  return Exec(ctx, kLockCategory, {id});
}

base::Result<std::vector<SearchCategoriesRow>> CategoriesQueries::SearchCategories(
    const base::Context& ctx, const SearchCategoriesParams& arg) const {
  return Many(ctx, kSearchCategories, {arg.Name, arg.Limit, arg.Offset}, ScanCategory);
}

base::Result<std::vector<SearchSelectableCategoriesRow>> CategoriesQueries::SearchSelectableCategories(
    const base::Context& ctx, const SearchSelectableCategoriesParams& arg) const {
  // An empty arg.Type is bound as NULL, which is what switches the type test off in the statement.
  return Many(ctx, kSearchSelectableCategories, {arg.Name, arg.Type, arg.Limit, arg.Offset}, ScanCategory);
}

base::Result<CommandTag> CategoriesQueries::UpdateCategory(const base::Context& ctx,
                                                           const UpdateCategoryParams& arg) const {
  // The id goes last because the WHERE clause uses $5; the values before it follow the SET list.
  return ExecResult(ctx, kUpdateCategory, {arg.Name, arg.Type, arg.MonthlyBudget, arg.UpdatedAt, arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
