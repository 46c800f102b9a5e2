#include "application/report/xlsx_styles.h"

#include <cstdint>

namespace sorlen::application::report {

namespace {

constexpr lxw_color_t kLightGrey = 0xD9D9D9;

void LightBottomLine(lxw_format* format) {
  format_set_bottom(format, LXW_BORDER_THIN);
  format_set_bottom_color(format, kLightGrey);
}

}  // namespace

base::Result<XlsxStyles> CreateStyles(lxw_workbook* book) {
  lxw_format* title = workbook_add_format(book);
  lxw_format* header = workbook_add_format(book);
  lxw_format* money = workbook_add_format(book);
  lxw_format* date = workbook_add_format(book);
  if (title == nullptr || header == nullptr || money == nullptr || date == nullptr) {
    return base::Fail("cannot register the workbook's cell styles");
  }

  format_set_bold(title);
  format_set_font_size(title, 16);
  format_set_font_color(title, 0x1F4E78);
  format_set_align(title, LXW_ALIGN_CENTER);
  format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);

  format_set_bold(header);
  format_set_font_color(header, LXW_COLOR_WHITE);
  format_set_pattern(header, LXW_PATTERN_SOLID);
  format_set_bg_color(header, 0x2F75B5);  // a solid fill's colour
  format_set_align(header, LXW_ALIGN_CENTER);
  format_set_border(header, LXW_BORDER_THIN);
  format_set_border_color(header, LXW_COLOR_BLACK);

  format_set_num_format_index(money, 44);  // accounting: sign, thousands, two decimals, (negatives), "-" for zero
  LightBottomLine(money);

  format_set_num_format(date, "dd/mm/yyyy hh:mm:ss");
  format_set_align(date, LXW_ALIGN_CENTER);
  LightBottomLine(date);

  return XlsxStyles{.header = header, .money = money, .date = date, .title = title};
}

lxw_format* CreateBold(lxw_workbook* book) {
  lxw_format* bold = workbook_add_format(book);
  if (bold != nullptr) format_set_bold(bold);
  return bold;
}

void SetColumnWidths(lxw_worksheet* sheet, std::initializer_list<int> widths) {
  lxw_col_t col = 0;
  for (const int width : widths) {
    // The library's width unit adds the cell padding that the stored width already holds;
    // in pixels of the default font's 7-pixel digit, a stored width w is exactly 7 w.
    worksheet_set_column_pixels(sheet, col, col, static_cast<std::uint32_t>(width) * 7, nullptr);
    ++col;
  }
}

}  // namespace sorlen::application::report
