"""A twelve-column row grid drawn with reportlab's canvas, as our PDF builder draws it.

The reference writers draw the same rows our documents draw: A4 portrait, fixed row heights
in millimetres, a row that does not fit goes whole to the next page, texts that wrap at
blanks, borders, fills, Code 128, an optional footer and page numbers, with Liberation Sans
embedded as a TrueType font.
"""

from reportlab.graphics.barcode.code128 import Code128
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

PT_PER_MM = 72 / 25.4
PAGE_W, PAGE_H = 210.0, 297.0
FONT_DIR = "/usr/share/fonts/truetype/liberation2/"
FACES = {"R": "LiberationSans", "B": "LiberationSans-Bold", "I": "LiberationSans-Italic"}
FILES = {"LiberationSans": "LiberationSans-Regular.ttf", "LiberationSans-Bold": "LiberationSans-Bold.ttf",
         "LiberationSans-Italic": "LiberationSans-Italic.ttf"}

for _face, _file in FILES.items():
    pdfmetrics.registerFont(TTFont(_face, FONT_DIR + _file))


class Text:
    __slots__ = ("value", "size", "style", "align", "top", "left", "right", "color")

    def __init__(self, value, size=10, style="R", align="L", top=0, left=0, right=0, color=None):
        self.value, self.size, self.style, self.align = value, size, style, align
        self.top, self.left, self.right, self.color = top, left, right, color


class Barcode:
    __slots__ = ("value", "percent", "left", "top")

    def __init__(self, value, percent, left, top):
        self.value, self.percent, self.left, self.top = value, percent, left, top


class Col:
    __slots__ = ("width", "components", "border", "fill")

    def __init__(self, width, components=(), border=0, fill=None):
        self.width, self.components, self.border, self.fill = width, components, border, fill


class Row:
    __slots__ = ("height", "cols", "border", "fill")

    def __init__(self, height, cols=(), border=0, fill=None):
        self.height, self.cols, self.border, self.fill = height, cols, border, fill


def wrap_at_blanks(text, width, face, size):
    """Lines of a text wrapped at blanks; a word wider than the line overflows."""
    width *= PT_PER_MM
    if pdfmetrics.stringWidth(text, face, size) <= width:
        return [text]
    lines, line = [], ""
    for word in text.split(" "):
        candidate = word if not line else line + " " + word
        if line and pdfmetrics.stringWidth(candidate, face, size) > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    lines.append(line)
    return lines


class Grid:
    def __init__(self, path, margins=(10, 10, 10, 20.0025), footer=(), page_numbers=False):
        self.c = canvas.Canvas(path, pagesize=(PAGE_W * PT_PER_MM, PAGE_H * PT_PER_MM), pageCompression=1)
        self.left, self.right, self.top, self.bottom = margins
        self.content_width = PAGE_W - self.left - self.right
        self.footer = footer
        self.page_numbers = page_numbers

    def _rect(self, x, y, w, h, border, fill):
        c = self.c
        if fill:
            c.setFillColorRGB(fill[0] / 255, fill[1] / 255, fill[2] / 255)
        if border:
            c.setStrokeColorRGB(0, 0, 0)
            c.setLineWidth(border * PT_PER_MM)
        c.rect(x * PT_PER_MM, (PAGE_H - y - h) * PT_PER_MM, w * PT_PER_MM, h * PT_PER_MM,
               stroke=1 if border else 0, fill=1 if fill else 0)

    def _text(self, t, x, y, width):
        if not t.value:
            return
        c = self.c
        face = FACES[t.style]
        height = t.size / PT_PER_MM
        color = t.color or (0, 0, 0)
        c.setFillColorRGB(color[0] / 255, color[1] / 255, color[2] / 255)
        c.setFont(face, t.size)
        space = width - t.left - t.right
        baseline = y + t.top + height
        for line in wrap_at_blanks(t.value, space, face, t.size):
            px = (x + t.left) * PT_PER_MM
            py = (PAGE_H - baseline) * PT_PER_MM
            if t.align == "L":
                c.drawString(px, py, line)
            elif t.align == "C":
                c.drawCentredString(px + space * PT_PER_MM / 2, py, line)
            else:
                c.drawRightString(px + space * PT_PER_MM, py, line)
            baseline += height

    def _barcode(self, b, x, y, width):
        target = width * b.percent / 100
        probe = Code128(b.value, barWidth=1, quiet=0)
        bar_width = target * PT_PER_MM / probe.width
        code = Code128(b.value, barWidth=bar_width, barHeight=target / 5 * PT_PER_MM, quiet=0)
        code.drawOn(self.c, (x + b.left) * PT_PER_MM, (PAGE_H - y - b.top - target / 5) * PT_PER_MM)

    def draw_row(self, row, top):
        twelfth = self.content_width / 12
        if row.border or row.fill:
            self._rect(self.left, top, self.content_width, row.height, row.border, row.fill)
        x = self.left
        for col in row.cols:
            if not (row.border or row.fill) and (col.border or col.fill):
                self._rect(x, top, twelfth * col.width, row.height, col.border, col.fill)
            x += twelfth * col.width
        x = self.left
        for col in row.cols:
            width = twelfth * col.width
            for comp in col.components:
                if isinstance(comp, Text):
                    self._text(comp, x, top, width)
                else:
                    self._barcode(comp, x, top, width)
            x += width

    def render(self, rows):
        footer_height = sum(r.height for r in self.footer)
        body_bottom = PAGE_H - self.bottom - footer_height
        placed, page, y = [], 1, self.top
        for row in rows:
            if y + row.height > body_bottom + 1e-6:
                page += 1
                y = self.top
            placed.append((page, y))
            y += row.height
        pages = page
        current = 1
        for row, (page, top) in zip(rows, placed):
            while page > current:
                self._finish_page(current, pages, body_bottom)
                current += 1
            self.draw_row(row, top)
        while current <= pages:
            self._finish_page(current, pages, body_bottom)
            current += 1
        self.c.save()
        return pages

    def _finish_page(self, page, pages, body_bottom):
        y = body_bottom
        for row in self.footer:
            self.draw_row(row, y)
            y += row.height
        if self.page_numbers:
            height = 10 / PT_PER_MM
            self._text(Text("%d / %d" % (page, pages), align="C", top=(self.bottom - height) / 2),
                       self.left, PAGE_H - self.bottom, self.content_width)
        self.c.showPage()
