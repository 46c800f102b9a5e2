"""Prints a workbook's first sheet as JSON for the report tests: sheet names, merged
ranges, column widths and every cell that holds a value or a style."""
import datetime
import json
import sys

import openpyxl
from openpyxl.cell.cell import MergedCell


def colour(c):
    return c.rgb if c is not None and c.type == "rgb" else None


def side(s):
    return {"style": s.style, "color": colour(s.color)} if s is not None and s.style else None


def describe(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        value = value.isoformat()
    return {
        "type": cell.data_type,
        "value": value,
        "format": cell.number_format,
        "format_id": cell._style.numFmtId,
        "bold": bool(cell.font.b),
        "size": cell.font.sz,
        "font_color": colour(cell.font.color),
        "fill": cell.fill.fill_type,
        "fill_color": colour(cell.fill.fgColor) if cell.fill.fill_type else None,
        "horizontal": cell.alignment.horizontal,
        "vertical": cell.alignment.vertical,
        "border": {name: side(getattr(cell.border, name)) for name in ("left", "right", "top", "bottom")},
    }


def main(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if isinstance(cell, MergedCell):
                continue
            if cell.value is not None or cell.has_style:
                cells[cell.coordinate] = describe(cell)
    json.dump({
        "sheets": book.sheetnames,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "widths": {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth},
        "cells": cells,
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
