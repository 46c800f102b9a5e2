#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/persistence/db/arg.h"
#include "infrastructure/persistence/db/dbtx.h"
#include "infrastructure/persistence/db/row.h"

namespace sorlen::infrastructure::persistence::db {

// The statements of one table family. `Queries` derives from every family and supplies the
// DBTX they all run on; a family's methods use the helpers below, one per statement kind.
class QueryFamily {
 public:
  virtual ~QueryFamily() = default;

 protected:
  virtual DBTX& Db() const = 0;

  // ":one": the row that `scan` makes of the first result row; "no rows" when none matched.
  template <typename Scan>
  auto One(const base::Context& ctx, std::string_view sql, const Args& args, Scan scan) const
      -> base::Result<std::invoke_result_t<Scan&, const Row&>> {
    auto row = Db().QueryRow(ctx, sql, args);
    if (!row) return std::unexpected(row.error());
    return ScanRow(*row, scan);
  }

  // ":many": every result row through `scan`, in order; the first failure ends the list.
  template <typename Scan>
  auto Many(const base::Context& ctx, std::string_view sql, const Args& args, Scan scan) const
      -> base::Result<std::vector<std::invoke_result_t<Scan&, const Row&>>> {
    auto rows = Db().Query(ctx, sql, args);
    if (!rows) return std::unexpected(rows.error());
    std::vector<std::invoke_result_t<Scan&, const Row&>> items;
    items.reserve(rows->size());
    for (const Row& row : *rows) {
      auto item = ScanRow(row, scan);
      if (!item) return std::unexpected(item.error());
      items.push_back(std::move(*item));
    }
    return items;
  }

  // ":exec".
  base::Status Exec(const base::Context& ctx, std::string_view sql, const Args& args) const {
    auto tag = Db().Exec(ctx, sql, args);
    if (!tag) return std::unexpected(tag.error());
    return {};
  }

  // ":execresult".
  base::Result<CommandTag> ExecResult(const base::Context& ctx, std::string_view sql, const Args& args) const {
    return Db().Exec(ctx, sql, args);
  }

 private:
  template <typename Scan>
  static auto ScanRow(const Row& row, Scan& scan) -> base::Result<std::invoke_result_t<Scan&, const Row&>> {
    try {
      return scan(row);
    } catch (const std::exception& e) {
      return base::Fail(std::string("cannot scan row: ") + e.what());
    }
  }
};

}  // namespace sorlen::infrastructure::persistence::db
