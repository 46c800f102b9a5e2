/*
 * Turns the row count of a write by ID into success or a NotFound error.
 */
#include "application/service/vanished_record.h"

#include <string>

namespace sorlen::application::service {

base::Error NotFoundError(std::string_view message) {
  return base::Error::WrapAs(base::Error("no rows in result set", base::ErrorKind::NoRows), std::string(message),
                             base::ErrorKind::NotFound);
}

base::Status RequireRow(const base::Result<std::int64_t>& written, std::string_view message) {
  // A failed write holds no count, so this test must precede the read of `*written`.
  if (!written) return base::Fail(written.error());
  if (*written == 0) return base::Fail(NotFoundError(message));
  return {};
}

}  // namespace sorlen::application::service
