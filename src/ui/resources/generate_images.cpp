// Draws the program's built-in images. Run it after changing a drawing and commit its output:
//   sorlen_generate_images src/ui/resources
// Every image is drawn twice where the theme matters: "light" drawings go on a light background
// (dark strokes), "dark" drawings on a dark one (light strokes).
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Paints shapes given as fixed coordinates into PNG files, so one drawing serves several pixel
// sizes. main walks two tables that pair file names with drawing functions and adds the program's
// mark by hand. For each image, Render prepares a transparent canvas scaled to the drawing's own
// units and calls the function with one of two colour sets; Save then writes the result. The shape
// helpers use whatever pen and brush are current, so a drawing must set both first. A failed write
// is remembered for the exit code but does not stop the run.
struct Ink {
  QColor stroke;
  QColor accent;
  QColor sun;
  QColor moon;
  QColor info;
  QColor warning;
  QColor error;
};

// Filled by position, so the values must keep the order of the fields in Ink: a colour inserted in
// the middle of the struct would shift the later ones here and in kOnDark.
const Ink kOnLight{QColor(0x2b, 0x2d, 0x33), QColor(0x1f, 0x6f, 0xd1), QColor(0xe8, 0x9a, 0x00),
                   QColor(0x3d, 0x4b, 0x72), QColor(0x1f, 0x6f, 0xd1), QColor(0xb8, 0x6e, 0x00),
                   QColor(0xc6, 0x28, 0x28)};
const Ink kOnDark{QColor(0xe6, 0xe7, 0xec), QColor(0x6a, 0xa8, 0xff), QColor(0xff, 0xc9, 0x4a),
                  QColor(0xd7, 0xde, 0xf7), QColor(0x6a, 0xa8, 0xff), QColor(0xf0, 0xb4, 0x29),
                  QColor(0xff, 0x6b, 0x6b)};

// A drawing works in a square of `units` logical units, whatever the pixel size.
using Drawing = std::function<void(QPainter&, const Ink&)>;

// Fits the square drawing to the shorter side and centres it on the longer one. At 1280 by 1133
// with 100 units the scale is 11.33, which leaves a margin of 73.5 pixels left and right and none
// above or below. `units` must not be zero.
QImage Render(int width, int height, double units, const Ink& ink, const Drawing& draw) {
  QImage image(width, height, QImage::Format_RGBA8888);
  // A new QImage holds uninitialised pixels, so without this the parts no drawing covers would
  // show garbage.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = std::min(width, height) / units;
  // The offset is in pixels, so it has to be set before the scale; after it, the offset would be
  // multiplied too.
  painter.translate((width - units * scale) / 2, (height - units * scale) / 2);
  painter.scale(scale, scale);
  draw(painter, ink);
  return image;
}

// Round caps reach half the pen width past both ends of a line, which the gaps between shapes in
// the drawings must allow for.
QPen Stroke(const QColor& color, double width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Polyline(QPainter& p, std::initializer_list<QPointF> points) {
  const std::vector<QPointF> list(points);
  p.drawPolyline(list.data(), static_cast<int>(list.size()));
}

// Unlike Polyline, joins the last point to the first and fills the inside with the current brush;
// outlines need Qt::NoBrush set beforehand.
void Polygon(QPainter& p, std::initializer_list<QPointF> points) {
  const std::vector<QPointF> list(points);
  p.drawPolygon(list.data(), static_cast<int>(list.size()));
}

// Saves and restores the painter, so a drawing can place a dot between two strokes without setting
// its pen again.
void Dot(QPainter& p, const QColor& color, QPointF centre, double radius) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
  p.restore();
}

// An arc in Qt's angle convention (degrees, counter-clockwise from three o'clock) ending in an
// arrowhead that points the way the arc runs.
void ArcWithArrow(QPainter& p, QPointF centre, double radius, double start, double sweep, double head) {
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QPainterPath arc;
  arc.arcMoveTo(box, start);
  arc.arcTo(box, start, sweep);
  p.drawPath(arc);
  // Where the arc stops, in radians. In DrawRefresh 110 + 290 gives 400 degrees, the same place as
  // 40, so the tip lands near (17.7, 7.2).
  const double end = (start + sweep) * std::numbers::pi / 180;
  // The sine is subtracted because the painter's y grows downwards while the angles run
  // counter-clockwise.
  const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
  const double sign = sweep > 0 ? 1 : -1;
  // The unit tangent at the tip, turned round for a clockwise sweep. At 40 degrees with a positive
  // sweep it is about (-0.64, -0.77), up and to the left.
  const QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
  const QPointF across(-along.y(), along.x());
  p.save();
  // The head takes the colour of the caller's pen but a thin outline, so a wide stroke does not
  // swell it. The restore below gives the caller's pen and brush back.
  p.setPen(Stroke(p.pen().color(), 1));
  p.setBrush(p.pen().color());
  // The point lies `head` beyond the end of the arc, and the base 0.3 `head` behind it, so the
  // base covers the arc's round cap. The base is two `head` wide.
  Polygon(p, {tip + along * head, tip - along * head * 0.3 + across * head, tip - along * head * 0.3 - across * head});
  p.restore();
}

// Navigation and theme images, in a 100-unit square.

void DrawBank(QPainter& p, const Ink& ink) {
  p.setPen(Stroke(ink.stroke, 6));
  p.setBrush(Qt::NoBrush);
  Polygon(p, {{12, 36}, {50, 13}, {88, 36}});
  Dot(p, ink.accent, {50, 28}, 5);
  p.drawLine(QPointF(18, 44), QPointF(82, 44));
  p.setPen(Stroke(ink.stroke, 7));
  // With a pen of 7 the caps stretch the columns from 48.5 to 75.5, which leaves 1.5 units to the
  // beam above and to the step below.
  for (double x : {25.0, 41.7, 58.3, 75.0}) p.drawLine(QPointF(x, 52), QPointF(x, 72));
  p.setPen(Stroke(ink.stroke, 6));
  p.drawLine(QPointF(16, 80), QPointF(84, 80));
  p.drawLine(QPointF(10, 88), QPointF(90, 88));
}

void DrawTwoArrows(QPainter& p, const Ink& ink) {
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(ink.stroke, 8));
  p.drawLine(QPointF(14, 34), QPointF(82, 34));
  Polyline(p, {{66, 18}, {83, 34}, {66, 50}});
  // The second arrow is the first turned half a circle about (50, 50): x and y become 100 minus
  // their value, so a change to one needs the same change in the other.
  p.setPen(Stroke(ink.accent, 8));
  p.drawLine(QPointF(86, 66), QPointF(18, 66));
  Polyline(p, {{34, 50}, {17, 66}, {34, 82}});
}

void DrawBarChart(QPainter& p, const Ink& ink) {
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(ink.stroke, 6));
  Polyline(p, {{12, 10}, {12, 88}, {92, 88}});
  p.setPen(Qt::NoPen);
  const double heights[] = {26, 46, 34, 62};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(i == 3 ? ink.accent : ink.stroke);
    // Bars are measured up from a common foot at y = 80. The last one starts at x = 23 + 3 * 17 =
    // 74 and, being 62 high, has its top at 18.
    p.drawRoundedRect(QRectF(23 + i * 17, 80 - heights[i], 12, heights[i]), 2.5, 2.5);
  }
}

void DrawSun(QPainter& p, const Ink& ink) {
  p.setPen(Stroke(ink.sun, 7));
  p.setBrush(ink.sun);
  p.drawEllipse(QPointF(50, 50), 17, 17);
  for (int i = 0; i < 8; ++i) {
    const double angle = i * std::numbers::pi / 4;
    const QPointF direction(std::cos(angle), std::sin(angle));
    // The rays start at 29 because the disc, with half its pen, reaches 20.5 and the ray's cap
    // comes back to 25.5. For i = 2 the ray points straight down, from (50, 79) to (50, 91).
    p.drawLine(QPointF(50, 50) + direction * 29, QPointF(50, 50) + direction * 41);
  }
}

void DrawMoon(QPainter& p, const Ink& ink) {
  QPainterPath disc;
  disc.addEllipse(QPointF(46, 54), 34, 34);
  QPainterPath bite;
  bite.addEllipse(QPointF(66, 36), 30, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(ink.moon);
  // The crescent is cut as a shape, not painted over, so the bitten part stays transparent on
  // whatever background the image lands on.
  p.drawPath(disc.subtracted(bite));
  // A four-point star beside the crescent.
  const QPointF star(80, 26);
  QPainterPath sparkle;
  sparkle.moveTo(star + QPointF(0, -10));
  // The control point of all four curves is the star's centre, which pulls the sides inwards and
  // leaves four sharp points.
  sparkle.quadTo(star, star + QPointF(10, 0));
  sparkle.quadTo(star, star + QPointF(0, 10));
  sparkle.quadTo(star, star + QPointF(-10, 0));
  sparkle.quadTo(star, star + QPointF(0, -10));
  p.drawPath(sparkle);
}

// The program's mark: an "S" over ledger rules in a rounded square, blue into teal.
void DrawAppIcon(QPainter& p, const Ink&) {
  QLinearGradient fill(QPointF(4, 4), QPointF(96, 96));
  fill.setColorAt(0, QColor(0x1e, 0x6f, 0xd9));
  fill.setColorAt(1, QColor(0x12, 0xa8, 0x9d));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(4, 4, 92, 92), 21, 21);
  p.setPen(Stroke(QColor(255, 255, 255, 46), 2.2));
  for (double y : {32.0, 50.0, 68.0}) p.drawLine(QPointF(20, y), QPointF(80, y));
  QPainterPath letter;
  const double half_width = 16.5;
  const double half_height = 14.5;
  // Two equal ovals stacked to touch at (50, 50): the upper spans y from 21 to 50, the lower from
  // 50 to 79. The letter is built from arcs and so depends on no installed font.
  const QRectF upper(50 - half_width, 50 - 2 * half_height, 2 * half_width, 2 * half_height);
  const QRectF lower(50 - half_width, 50, 2 * half_width, 2 * half_height);
  letter.arcMoveTo(upper, 25);
  letter.arcTo(upper, 25, 245);
  // The upper arc ends at 25 + 245 = 270 degrees, the bottom of its oval, exactly where this one
  // begins at 90, the top of the lower oval. Both run to the right there, so the S passes through
  // the middle without a gap or a corner.
  letter.arcTo(lower, 90, -245);
  p.setPen(Stroke(Qt::white, 10.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(letter);
}

// Toolkit icons, in a 24-unit square.

void Pen(QPainter& p, const QColor& color, double width = 1.9) {
  p.setPen(Stroke(color, width));
  p.setBrush(Qt::NoBrush);
}

void DrawHome(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  Polyline(p, {{3, 11.5}, {12, 3.5}, {21, 11.5}});
  Polyline(p, {{5.5, 9.5}, {5.5, 20.5}, {18.5, 20.5}, {18.5, 9.5}});
  Polyline(p, {{10, 20.5}, {10, 14.5}, {14, 14.5}, {14, 20.5}});
}

void DrawArrowBack(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
  Polyline(p, {{11, 5.5}, {4.5, 12}, {11, 18.5}});
}

void DrawMenu(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  for (double y : {6.0, 12.0, 18.0}) p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
}

void DrawAccount(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawEllipse(QPointF(12, 8), 4, 4);
  QPainterPath shoulders;
  shoulders.moveTo(4, 21);
  // The arc begins at (4, 21), the point just moved to; otherwise arcTo would first draw a line to
  // its start.
  shoulders.arcTo(QRectF(4, 14, 16, 14), 180, -180);
  p.drawPath(shoulders);
}

void DrawSettings(QPainter& p, const Ink& ink) {
  QPainterPath gear;
  gear.addEllipse(QPointF(12, 12), 7, 7);
  for (int i = 0; i < 8; ++i) {
    QPainterPath tooth;
    // The tooth reaches in to 5 units from the centre, inside the hub's radius of 7, so the union
    // leaves one outline without a seam.
    tooth.addRoundedRect(QRectF(-1.9, -10, 3.8, 5), 0.8, 0.8);
    QTransform turn;
    turn.translate(12, 12);
    // Qt applies the later call to the points first: the tooth turns about the origin and then
    // moves to (12, 12). In the other order it would swing about the icon's corner.
    turn.rotate(i * 45);
    gear = gear.united(turn.map(tooth));
  }
  Pen(p, ink.stroke, 1.7);
  p.drawPath(gear.simplified());
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void DrawSearch(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawEllipse(QPointF(10, 10), 6, 6);
  p.setPen(Stroke(ink.stroke, 2.4));
  // The handle's cap reaches back to about 5.3 units from the lens centre, within the ring's
  // stroke, so it joins the ring without showing inside the lens.
  p.drawLine(QPointF(14.6, 14.6), QPointF(20.5, 20.5));
}

void DrawAdd(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawLine(QPointF(12, 4.5), QPointF(12, 19.5));
  p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
}

void DrawDelete(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
  Polyline(p, {{9.5, 6.5}, {9.5, 3.8}, {14.5, 3.8}, {14.5, 6.5}});
  Polyline(p, {{6, 6.5}, {7, 20.5}, {17, 20.5}, {18, 6.5}});
  p.drawLine(QPointF(10, 10.5), QPointF(10, 16.5));
  p.drawLine(QPointF(14, 10.5), QPointF(14, 16.5));
}

void DrawEdit(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  Polygon(p, {{15.5, 4.5}, {19.5, 8.5}, {8.5, 19.5}, {4, 20}, {4.5, 15.5}});
  p.drawLine(QPointF(13, 7), QPointF(17, 11));
}

void DrawView(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  QPainterPath eye;
  eye.moveTo(2.5, 12);
  eye.cubicTo(6, 5.5, 18, 5.5, 21.5, 12);
  eye.cubicTo(18, 18.5, 6, 18.5, 2.5, 12);
  p.drawPath(eye);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void DrawRefresh(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  ArcWithArrow(p, {12, 12}, 7.5, 110, 290, 2.6);
}

void DrawDocument(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  Polygon(p, {{5.5, 3}, {14.5, 3}, {19, 7.5}, {19, 21}, {5.5, 21}});
  Polyline(p, {{14.5, 3}, {14.5, 7.5}, {19, 7.5}});
  for (double y : {11.5, 14.5, 17.5}) p.drawLine(QPointF(9, y), QPointF(15.5, y));
}

void DrawMail(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
  Polyline(p, {{3.8, 6.5}, {12, 13}, {20.2, 6.5}});
}

// Sets no pen of its own: the caller must have called Pen first.
void DrawTray(QPainter& p) { Polyline(p, {{4, 15}, {4, 20}, {20, 20}, {20, 15}}); }

void DrawUpload(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawLine(QPointF(12, 15), QPointF(12, 3.5));
  Polyline(p, {{7, 8.5}, {12, 3.5}, {17, 8.5}});
  DrawTray(p);
}

void DrawDownload(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawLine(QPointF(12, 3.5), QPointF(12, 15));
  Polyline(p, {{7, 10}, {12, 15}, {17, 10}});
  DrawTray(p);
}

void DrawLogout(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  Polyline(p, {{10, 4}, {4.5, 4}, {4.5, 20}, {10, 20}});
  p.drawLine(QPointF(9.5, 12), QPointF(20.5, 12));
  Polyline(p, {{16, 7.5}, {20.5, 12}, {16, 16.5}});
}

void DrawHelp(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
  QPainterPath hook;
  const QRectF bowl(9.2, 6.6, 5.6, 5.6);
  hook.arcMoveTo(bowl, 165);
  hook.arcTo(bowl, 165, -240);
  // The bowl ends at 165 - 240 = -75 degrees, near (12.7, 12.1), and this line brings the hook
  // back over the dot.
  hook.lineTo(12, 13.6);
  p.drawPath(hook);
  Dot(p, ink.stroke, {12, 16.9}, 1.2);
}

void DrawInfo(QPainter& p, const Ink& ink) {
  Pen(p, ink.info);
  p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
  p.drawLine(QPointF(12, 11), QPointF(12, 17));
  Dot(p, ink.info, {12, 7.6}, 1.25);
}

void DrawWarning(QPainter& p, const Ink& ink) {
  Pen(p, ink.warning);
  Polygon(p, {{12, 3}, {21.5, 20}, {2.5, 20}});
  p.drawLine(QPointF(12, 9), QPointF(12, 13.8));
  Dot(p, ink.warning, {12, 16.9}, 1.2);
}

void DrawError(QPainter& p, const Ink& ink) {
  Pen(p, ink.error);
  p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
  p.drawLine(QPointF(12, 7), QPointF(12, 13));
  Dot(p, ink.error, {12, 16.5}, 1.25);
}

void DrawConfirm(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke, 2.2);
  Polyline(p, {{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}});
}

void DrawCancel(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke, 2.2);
  p.drawLine(QPointF(6, 6), QPointF(18, 18));
  p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void DrawCalendar(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
  p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
  p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
  p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
  for (int row = 0; row < 2; ++row) {
    // Dots fall at x = 8, 12 and 16 and y = 13.2 and 17. The 8.0 keeps the sum a double, since an
    // int inside these braces would be a narrowing conversion.
    for (int column = 0; column < 3; ++column) Dot(p, ink.stroke, {8.0 + column * 4, 13.2 + row * 3.8}, 1.05);
  }
}

void DrawList(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  for (double y : {6.0, 12.0, 18.0}) {
    Dot(p, ink.stroke, {4.8, y}, 1.4);
    p.drawLine(QPointF(9, y), QPointF(20.5, y));
  }
}

void DrawHistory(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  ArcWithArrow(p, {12.5, 12}, 8.5, -40, 225, 2.8);
  Polyline(p, {{12.5, 7.5}, {12.5, 12}, {15.5, 14}});
}

void DrawMoney(QPainter& p, const Ink& ink) {
  Pen(p, ink.stroke);
  p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 1.5, 1.5);
  p.drawEllipse(QPointF(12, 12), 3, 3);
  Dot(p, ink.stroke, {6.2, 12}, 1.1);
  Dot(p, ink.stroke, {17.8, 12}, 1.1);
}

struct NamedDrawing {
  // Becomes the file name, so it must be unique within the table or a later entry would overwrite
  // an earlier one.
  const char* name;
  void (*draw)(QPainter&, const Ink&);
};

// The dark transactions drawing carries the singular name the rest of the program looks up.
struct ThemeImage {
  const char* light;
  const char* dark;
  void (*draw)(QPainter&, const Ink&);
};

const ThemeImage kThemeImages[] = {
    {"accounts_tab_icon_light", "accounts_tab_icon_dark", DrawBank},
    {"transactions_tab_icon_light", "transaction_tab_icon_dark", DrawTwoArrows},
    {"reports_tab_icon_light", "reports_tab_icon_dark", DrawBarChart},
    {"light_theme_icon_light", "light_theme_icon_dark", DrawSun},
    {"dark_theme_icon_light", "dark_theme_icon_dark", DrawMoon},
};

const NamedDrawing kToolkitIcons[] = {
    {"home", DrawHome},         {"arrowBack", DrawArrowBack}, {"menu", DrawMenu},         {"account", DrawAccount},
    {"settings", DrawSettings}, {"search", DrawSearch},       {"add", DrawAdd},           {"delete", DrawDelete},
    {"edit", DrawEdit},         {"view", DrawView},           {"refresh", DrawRefresh},   {"document", DrawDocument},
    {"mail", DrawMail},         {"upload", DrawUpload},       {"download", DrawDownload}, {"logout", DrawLogout},
    {"help", DrawHelp},         {"info", DrawInfo},           {"warning", DrawWarning},   {"error", DrawError},
    {"confirm", DrawConfirm},   {"cancel", DrawCancel},       {"calendar", DrawCalendar}, {"list", DrawList},
    {"history", DrawHistory},   {"money", DrawMoney},
};

bool Save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  if (!root.mkpath(QStringLiteral("assets")) || !root.mkpath(QStringLiteral("icons"))) {
    std::fprintf(stderr, "cannot create the folders under %s\n", argv[1]);
    return 1;
  }
  // Joined with &= below, which still runs its right side after a failure, so one unwritable file
  // does not keep the others from being drawn.
  bool ok = true;
  for (const auto& [light, dark, draw] : kThemeImages) {
    const auto path = [&](const char* name) {
      return root.filePath(QStringLiteral("assets/%1.png").arg(QLatin1String(name)));
    };
    ok &= Save(Render(256, 256, 100, kOnLight, draw), path(light));
    ok &= Save(Render(409, 409, 100, kOnDark, draw), path(dark));
  }
  ok &= Save(Render(1280, 1133, 100, kOnLight, DrawAppIcon), root.filePath(QStringLiteral("assets/icon.png")));
  ok &= Save(Render(512, 512, 100, kOnLight, DrawAppIcon), root.filePath(QStringLiteral("icon-512.png")));
  for (const auto& [name, draw] : kToolkitIcons) {
    const QString base = QString::fromLatin1(name);
    ok &= Save(Render(48, 48, 24, kOnLight, draw), root.filePath(QStringLiteral("icons/%1.png").arg(base)));
    ok &= Save(Render(48, 48, 24, kOnDark, draw), root.filePath(QStringLiteral("icons/%1_dark.png").arg(base)));
  }
  return ok ? 0 : 1;
}
