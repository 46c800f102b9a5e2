/*
 * Carries category calls from the domain interface to the SQL behind queries_ and copies the rows
 * back into domain::Category. The two paged listings share one template that checks the page,
 * counts the matches and then reads the page, with the pair of statements passed in as callables.
 * Inserts and updates take their times from base::Now(), not from the database clock. Update and
 * delete report how many rows they touched, so an id that matches nothing comes back as 0 rather
 * than as an error.
 */
#include "infrastructure/persistence/category_repository.h"

#include "infrastructure/persistence/paging.h"

namespace sorlen::infrastructure::persistence {

namespace {

// Serves the single reads and the lists alike, because their row types are aliases of this one. A
// NULL budget arrives as an empty optional and so stays distinct from a budget of 0.
domain::Category ToCategory(const db::FindCategoryByNameAndTypeRow& row) {
  domain::Category category;
  category.ID = row.ID;
  category.Name = row.Name;
  category.Type = row.Type;
  category.MonthlyBudget = row.MonthlyBudget;
  category.CreatedAt = row.CreatedAt;
  category.UpdatedAt = row.UpdatedAt;
  return category;
}

// Keeps the order of the rows, so the ORDER BY of the statement reaches the caller. No rows give
// an empty vector, not an error.
std::vector<domain::Category> ToCategories(const std::vector<db::FindCategoryByNameAndTypeRow>& rows) {
  std::vector<domain::Category> categories;
  categories.reserve(rows.size());
  for (const auto& row : rows) categories.push_back(ToCategory(row));
  return categories;
}

// The filter text goes in unescaped: "%" and "_" typed by the user work as wildcards.
std::string Pattern(const std::optional<std::string>& filter) { return "%" + filter.value_or(std::string()) + "%"; }

// Counting and reading the page are two statements, not one snapshot.
template <typename Count, typename Search>
base::Result<domain::PaginatedResult<domain::Category>> Paginate(std::int64_t page, std::int64_t page_size,
                                                                 const std::optional<std::string>& filter,
                                                                 Count count, Search search) {
  // Comes first so that a page or size that PageOffset refuses returns before either statement
  // runs.
  auto offset = PageOffset(page, page_size);
  if (!offset) return std::unexpected(offset.error());
  // No filter and an empty filter both give "%%", which matches every name, so the listing is
  // unfiltered; "rent" gives "%rent%", a match anywhere in the text.
  const std::string pattern = Pattern(filter);
  auto total = count(pattern);
  if (!total) return std::unexpected(total.error());
  // The page is read with the same pattern as the count; with different ones TotalCount and
  // TotalPages would describe another list than Data.
  auto rows = search(db::SearchCategoriesParams{.Name = pattern, .Limit = page_size, .Offset = *offset});
  if (!rows) return std::unexpected(rows.error());
  // An offset beyond the last match still succeeds: Data is empty while TotalCount keeps the full
  // number of matches.
  return domain::PaginatedResult<domain::Category>{
      .Data = ToCategories(*rows),
      .TotalCount = *total,
      .Page = page,
      .PageSize = page_size,
      .TotalPages = domain::TotalPagesFor(*total, page_size),
  };
}

}  // namespace

// exclude_id names the row to leave out of the check. An update passes the category's own id, or
// its unchanged name would count as a duplicate. The type plays no part, so the same name under
// another type also answers true.
base::Result<bool> CategoryRepositoryImpl::CategoryExists(const base::Context& ctx, const std::string& name,
                                                          std::int64_t exclude_id) {
  return queries_.CategoryExists(ctx, {.Name = name, .ID = exclude_id});
}

base::Result<std::int64_t> CategoryRepositoryImpl::CountTransactions(const base::Context& ctx,
                                                                     std::int64_t category_id) {
  return queries_.CountCategoryTransactions(ctx, category_id);
}

// Writes the generated id and the stored times into the caller's object, and only after the insert
// succeeded; on failure the object keeps what it had.
base::Status CategoryRepositoryImpl::CreateCategory(const base::Context& ctx, domain::Category& category) {
  // Read once, so a new row starts with equal creation and update times.
  const auto now = base::Now();
  auto created = queries_.CreateCategory(ctx, {
                                                  .Name = category.Name,
                                                  .Type = category.Type,
                                                  .MonthlyBudget = category.MonthlyBudget,
                                                  .CreatedAt = now,
                                                  .UpdatedAt = now,
                                              });
  if (!created) return base::Wrap(created.error(), "failed to create category");
  // Taken from the returned row rather than from now: PostgreSQL keeps timestamps to the
  // microsecond, so the stored value can be coarser than the clock's.
  category.ID = created->ID;
  category.CreatedAt = created->CreatedAt;
  category.UpdatedAt = created->UpdatedAt;
  return {};
}

base::Result<std::int64_t> CategoryRepositoryImpl::DeleteCategory(const base::Context& ctx, std::int64_t id) {
  auto deleted = queries_.DeleteCategory(ctx, id);
  if (!deleted) return std::unexpected(deleted.error());
  return deleted->RowsAffected;
}

base::Result<domain::Category> CategoryRepositoryImpl::FindByNameAndType(const base::Context& ctx,
                                                                         const std::string& name,
                                                                         const std::string& type) {
  auto row = queries_.FindCategoryByNameAndType(ctx, {.Name = name, .Type = type});
  if (!row) return base::Wrap(row.error(), "failed to find category by name and type");
  return ToCategory(*row);
}

base::Result<std::vector<domain::Category>> CategoryRepositoryImpl::GetAllCategories(const base::Context& ctx) {
  auto rows = queries_.GetAllCategories(ctx);
  if (!rows) return base::Wrap(rows.error(), "failed to list categories");
  return ToCategories(*rows);
}

base::Result<domain::Category> CategoryRepositoryImpl::GetCategoryByID(const base::Context& ctx, std::int64_t id) {
  auto row = queries_.GetCategoryByID(ctx, id);
  if (!row) return base::Wrap(row.error(), "failed to get category");
  return ToCategory(*row);
}

base::Result<domain::PaginatedResult<domain::Category>> CategoryRepositoryImpl::GetPaginatedCategories(
    const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter) {
  // The lambdas capture ctx by reference, which holds because Paginate calls them before it
  // returns and keeps neither.
  return Paginate(
      page, page_size, filter, [&](const std::string& pattern) { return queries_.CountCategories(ctx, pattern); },
      [&](const db::SearchCategoriesParams& arg) { return queries_.SearchCategories(ctx, arg); });
}

base::Result<domain::PaginatedResult<domain::Category>> CategoryRepositoryImpl::GetSelectablePaginatedCategories(
    const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
    const std::optional<std::string>& type) {
  // Paginate knows only the name pattern and the page, so the type reaches both statements by
  // capture. Leaving it out of one would make the total disagree with the rows.
  return Paginate(
      page, page_size, filter,
      [&](const std::string& pattern) { return queries_.CountSelectableCategories(ctx, {.Name = pattern, .Type = type}); },
      [&](const db::SearchCategoriesParams& arg) {
        return queries_.SearchSelectableCategories(
            ctx, {.Name = arg.Name, .Type = type, .Limit = arg.Limit, .Offset = arg.Offset});
      });
}

base::Status CategoryRepositoryImpl::LockCategory(const base::Context& ctx, std::int64_t id) {
  return queries_.LockCategory(ctx, id);
}

// Replaces name, type and budget together, so the caller must pass a complete category; an empty
// budget clears the stored one. The UpdatedAt of the argument is ignored, and since the argument
// is const it still holds the old time afterwards.
base::Result<std::int64_t> CategoryRepositoryImpl::UpdateCategory(const base::Context& ctx,
                                                                  const domain::Category& category) {
  auto updated = queries_.UpdateCategory(ctx, {
                                                  .Name = category.Name,
                                                  .Type = category.Type,
                                                  .MonthlyBudget = category.MonthlyBudget,
                                                  .UpdatedAt = base::Now(),
                                                  .ID = category.ID,
                                              });
  if (!updated) return std::unexpected(updated.error());
  return updated->RowsAffected;
}

}  // namespace sorlen::infrastructure::persistence
