#pragma once

#include <xlsxwriter.h>

#include <filesystem>
#include <string>

#include "base/error.h"

namespace sorlen::application::report {

// A workbook of one worksheet, built in memory and written to its path only by Save.
// The XLSX library assembles the file under a private temporary name; its bytes then go to
// the report's path as an OutputFile, so a full disk or an unwritable path fails the report
// with the file system's error and leaves no file, and an earlier failure writes nothing at all.
class XlsxWorkbook {
 public:
  // A workbook whose only sheet has this name; fails only when no temporary file can be made.
  static base::Result<XlsxWorkbook> Create(const std::string& sheet_name);

  XlsxWorkbook(XlsxWorkbook&& other) noexcept;
  XlsxWorkbook& operator=(XlsxWorkbook&&) = delete;
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;
  ~XlsxWorkbook();  // drops an unsaved workbook

  lxw_workbook* Book() const { return book_; }
  lxw_worksheet* Sheet() const { return sheet_; }

  // Refuses a path of 208 bytes or more ("la ruta del archivo es demasiado larga ...") and one
  // whose extension is not ".xlsx" in any case ("el nombre del archivo debe terminar en
  // .xlsx"), both InvalidInput; otherwise writes the workbook there. Once only. Every failure
  // is Spanish, libxlsxwriter's words kept below it for the log.
  base::Status Save(const std::filesystem::path& path);

 private:
  XlsxWorkbook(std::filesystem::path temp, lxw_workbook* book, lxw_worksheet* sheet)
      : temp_(std::move(temp)), book_(book), sheet_(sheet) {}

  std::filesystem::path temp_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
};

}  // namespace sorlen::application::report
