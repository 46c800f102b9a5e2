#pragma once

#include <xlsxwriter.h>

#include <initializer_list>

#include "base/error.h"

namespace sorlen::application::report {

// The cell styles both workbooks share.
struct XlsxStyles {
  lxw_format* header = nullptr;  // bold white on solid blue, thin black border all round, centred
  lxw_format* money = nullptr;   // built-in accounting format 44, light grey bottom line
  lxw_format* date = nullptr;    // "dd/mm/yyyy hh:mm:ss", centred, light grey bottom line
  lxw_format* title = nullptr;   // bold 16 pt dark blue, centred both ways
};

base::Result<XlsxStyles> CreateStyles(lxw_workbook* book);

// Bold and nothing else; null when it cannot be registered, which leaves cells plain.
lxw_format* CreateBold(lxw_workbook* book);

// Widths of the columns from A on, as stored in the file.
void SetColumnWidths(lxw_worksheet* sheet, std::initializer_list<int> widths);

}  // namespace sorlen::application::report
