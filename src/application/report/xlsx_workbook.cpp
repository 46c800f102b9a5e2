#include "application/report/xlsx_workbook.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "application/report/output_file.h"
#include "base/system_reason.h"

namespace sorlen::application::report {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPathLength = 207;

bool IsWorkbookExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".xlsx";
}

base::Result<std::string> ReadAll(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  std::string bytes(ec ? 0 : size, '\0');
  if (ec || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    return base::Fail(base::Explain("cannot read the assembled workbook " + path.string(),
                                    "no se pudo leer la hoja de cálculo armada"));
  }
  return bytes;
}

}  // namespace

base::Result<XlsxWorkbook> XlsxWorkbook::Create(const std::string& sheet_name) {
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path(ec);
  if (ec) {
    return base::Fail(base::Explain("no temporary folder for the workbook: " + ec.message(),
                                    "no hay una carpeta temporal para armar la hoja de cálculo"));
  }
  // Created exclusively and readable by its owner only; the library later rewrites it.
  std::string pattern = (dir / "sorlen-xlsx-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return base::Fail(base::SystemError(errno, "no se pudo crear la hoja de cálculo temporal", pattern));
  ::close(fd);
  lxw_workbook* book = workbook_new(pattern.c_str());
  lxw_worksheet* sheet = book != nullptr ? workbook_add_worksheet(book, sheet_name.c_str()) : nullptr;
  if (sheet == nullptr) {
    if (book != nullptr) lxw_workbook_free(book);
    fs::remove(pattern, ec);
    return base::Fail(base::Explain("cannot create the workbook", "no se pudo crear la hoja de cálculo"));
  }
  return XlsxWorkbook(pattern, book, sheet);
}

XlsxWorkbook::XlsxWorkbook(XlsxWorkbook&& other) noexcept
    : temp_(std::move(other.temp_)), book_(other.book_), sheet_(other.sheet_) {
  other.book_ = nullptr;
  other.sheet_ = nullptr;
  other.temp_.clear();
}

XlsxWorkbook::~XlsxWorkbook() {
  if (book_ != nullptr) lxw_workbook_free(book_);
  if (!temp_.empty()) {
    std::error_code ignored;
    fs::remove(temp_, ignored);
  }
}

base::Status XlsxWorkbook::Save(const fs::path& path) {
  if (book_ == nullptr) return base::Fail("la hoja de cálculo ya fue guardada");
  // libxlsxwriter's own limits, checked first so that its English words never reach a person.
  if (path.native().size() > kMaxPathLength) {
    return base::Fail(base::Explain(
        "file path length exceeds maximum limit " + std::to_string(kMaxPathLength) + " characters",
        "la ruta del archivo es demasiado larga (máximo " + std::to_string(kMaxPathLength) + " caracteres)",
        base::ErrorKind::InvalidInput));
  }
  if (!IsWorkbookExtension(path)) {
    return base::Fail(base::Explain("unsupported workbook file format", "el nombre del archivo debe terminar en .xlsx",
                                    base::ErrorKind::InvalidInput));
  }
  // workbook_close assembles the file and frees the workbook whatever it answers.
  const lxw_error assembled = workbook_close(book_);
  book_ = nullptr;
  sheet_ = nullptr;
  if (assembled != LXW_NO_ERROR)
    return base::Fail(base::Explain(std::string("cannot assemble the workbook: ") + lxw_strerror(assembled),
                                    "no se pudo armar la hoja de cálculo"));
  auto bytes = ReadAll(temp_);
  if (!bytes) return std::unexpected(bytes.error());
  return WriteWholeFile(path, *bytes);
}

}  // namespace sorlen::application::report
