/*
 * Draws the program's icons with vector commands at run time and hands them out by name. vqxIcon
 * answers from a cache; on a miss it takes the name's paint function from the table in Painters,
 * has Render run it once for each of four pixel sizes, and keeps the finished icon. The paint
 * functions work in grid units and know nothing of the final size, since Render scales the painter
 * before calling them. Small helpers for shared shapes set the pen and brush they need and mostly
 * leave them set, so a table entry that draws after a helper chooses its own again. Shapes are
 * painted over one another, so the order of calls decides what stays visible. The drawing goes
 * through QPixmap, which needs a running QGuiApplication and belongs on the GUI thread.
 */
#include "preview/vqxIcons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <map>
#include <string>

namespace vqx {
namespace {

// The icons are drawn on a 16 x 16 grid in a few shared colours, at each size a tool bar asks.
const QColor kInk(0x33, 0x3a, 0x44);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x2f, 0x74, 0xd0);
const QColor kRed(0xd2, 0x3c, 0x3c);
const QColor kGreen(0x2f, 0x9e, 0x55);
const QColor kAmber(0xe8, 0xa3, 0x17);
const QColor kGrey(0x9a, 0xa3, 0xad);

using Painter = void (*)(QPainter&);

// Widths are in grid units, because Render's scale applies to pens too: the default 1.2 becomes
// 2.4 pixels in a 32 pixel icon. Round caps and joins let strokes that share an end point meet
// without notches.
QPen Pen(const QColor& c, double w = 1.2) {
  QPen p(c, w);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

// Traces a page whose top right corner is cut off 3 units from each edge, so w and h must stay
// above 3; the smallest callers pass 6 x 6 and 8 x 5. With the defaults the cut runs from (10,
// 1.5) to (13, 4.5). The paper fill hides what lies beneath, which is how overlapping sheets
// appear stacked.
void Sheet(QPainter& p, double x = 3, double y = 1.5, double w = 10, double h = 13) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + w - 3, y);
  path.lineTo(x + w, y + 3);
  path.lineTo(x + w, y + h);
  path.lineTo(x, y + h);
  path.closeSubpath();
  p.setPen(Pen(kInk));
  p.setBrush(kPaper);
  p.drawPath(path);
  // The path itself has only the slanted cut; these two strokes add the inner edges that make it
  // look like a folded corner.
  p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
  p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

// Draws n text lines downwards from y, the first at y itself. The "new" icon passes y 7 and n 3,
// giving lines at 7, 9.5 and 12, all inside a sheet that ends at 14.5.
void Lines(QPainter& p, double x, double y, double w, int n, double gap = 2.5) {
  p.setPen(Pen(kGrey, 1));
  for (int i = 0; i < n; ++i) p.drawLine(QPointF(x, y + i * gap), QPointF(x + w, y + i * gap));
}

// The disc covers 7.5 to 15.5 both ways and hides what is under it, so callers draw it last. The
// horizontal bar is common to both signs; plus only adds the vertical one.
void Badge(QPainter& p, const QColor& c, bool plus) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
  p.setPen(Pen(Qt::white, 1.5));
  p.drawLine(QPointF(9.5, 11.5), QPointF(13.5, 11.5));
  if (plus) p.drawLine(QPointF(11.5, 9.5), QPointF(11.5, 13.5));
}

// The pixel size is in grid units as well, so 12 grows to 36 pixels in a 48 pixel icon. The text
// box is 15 high instead of 16, which puts the centre at 7.5 and lifts the letter half a unit.
void Letter(QPainter& p, const char* text, bool bold, bool italic, bool underline) {
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  p.setFont(f);
  p.setPen(kInk);
  p.drawText(QRectF(0, 0, 16, 15), Qt::AlignCenter, text);
}

// The lines lie at y 3.5, 6.5, 9.5 and 12.5 between margins at 2 and 14. Unequal widths make the
// ragged side visible; block mode replaces them all with the full 12.
void AlignLines(QPainter& p, int mode) {  // 0 left, 1 centre, 2 right, 3 block
  p.setPen(Pen(kInk, 1.4));
  const double widths[] = {12, 8, 11, 7};
  for (int i = 0; i < 4; ++i) {
    const double w = mode == 3 ? 12 : widths[i];
    // For the second line, 8 wide, this gives 2 to 10 on the left, 4 to 12 centred and 6 to 14 on
    // the right. Block shares the left start because its lines fill the whole width.
    const double x = mode == 0 || mode == 3 ? 2 : mode == 1 ? 8 - w / 2 : 14 - w;
    p.drawLine(QPointF(x, 3.5 + i * 3), QPointF(x + w, 3.5 + i * 3));
  }
}

void VAlign(QPainter& p, int mode) {  // 0 top, 1 middle, 2 bottom
  p.setPen(Pen(kGrey, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 2, 12, 12));
  p.setPen(Pen(kInk, 1.6));
  const double y = mode == 0 ? 4.5 : mode == 1 ? 7 : 9.5;
  p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
  p.drawLine(QPointF(5.5, y + 2.5), QPointF(10.5, y + 2.5));
}

// The bits combine, so 15 (1 + 2 + 4 + 8) marks all four edges and 0 leaves just the dotted
// outline. The outline comes first so that the thicker blue strokes cover its dots on the chosen
// edges.
void FrameBox(QPainter& p, int edges) {  // bits: 1 top, 2 bottom, 4 left, 8 right
  p.setPen(QPen(kGrey, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  p.setPen(Pen(kBlue, 2));
  if (edges & 1) p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 2.5));
  if (edges & 2) p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 13.5));
  if (edges & 4) p.drawLine(QPointF(2.5, 2.5), QPointF(2.5, 13.5));
  if (edges & 8) p.drawLine(QPointF(13.5, 2.5), QPointF(13.5, 13.5));
}

// Fills 12.5 to 15.5 at the foot of the grid; callers keep their main picture above that, as
// "framecolor" does with a box ending at 10.5.
void ColourBar(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(QRectF(1.5, 12.5, 13, 3));
}

// Only the undo arrow is described by coordinates. Redo reuses it through a mirror that maps x to
// 16 - x, so the head's corner at 1.5 lands at 14.5. The save and restore pair keeps the mirror,
// pen and brush from reaching later drawing.
void Arrow(QPainter& p, bool redo) {
  p.save();
  if (redo) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  QPainterPath path;
  path.moveTo(4, 6);
  path.cubicTo(7, 2.5, 13, 3, 13.5, 8.5);
  path.cubicTo(13.5, 11, 11.5, 13, 9, 13);
  p.setPen(Pen(kBlue, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // The curve starts at (4, 6), inside this triangle, so filling the head afterwards hides the
  // round end of the shaft.
  p.setBrush(kBlue);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(1.5, 3), QPointF(7, 4.5), QPointF(3, 9)}));
  p.restore();
}

// Both icons share the two stepped boxes; the dashed frame around them is the whole difference
// between grouped and ungrouped.
void Boxes(QPainter& p, bool grouped) {
  p.setPen(Pen(kInk, 1));
  p.setBrush(QColor(0xd8, 0xe6, 0xf8));
  p.drawRect(QRectF(2.5, 2.5, 6, 5));
  p.drawRect(QRectF(7.5, 8.5, 6, 5));
  if (!grouped) return;
  p.setPen(QPen(kBlue, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 15, 15));
}

// Described for horizontal alignment and turned for the vertical one. Moving by 16 and rotating 90
// degrees maps (x, y) to (16 - y, x), so the guide at x 2 becomes a horizontal line at y 2: mode 0
// means left in one case and top in the other, and mode 2 right or bottom.
void Align(QPainter& p, bool vertical, int mode) {  // mode: 0 start, 1 centre, 2 end
  p.save();
  if (vertical) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(Pen(kRed, 1.2));
  const double x = mode == 0 ? 2 : mode == 1 ? 8 : 14;
  p.drawLine(QPointF(x, 1), QPointF(x, 15));
  p.setPen(Pen(kInk, 1));
  p.setBrush(QColor(0xd8, 0xe6, 0xf8));
  const double w1 = 9, w2 = 6;
  // Gives a box's left edge so that it touches or straddles the red guide. For the widths 9 and 6
  // that is 2 and 2 at the start, 3.5 and 5 when centred, and 5 and 8 at the end, where both boxes
  // finish at 14.
  const auto left = [&](double w) { return mode == 0 ? 2.0 : mode == 1 ? 8 - w / 2 : 14 - w; };
  p.drawRect(QRectF(left(w1), 3, w1, 4));
  p.drawRect(QRectF(left(w2), 9, w2, 4));
  p.restore();
}

// Three bars 3 units wide start 5 apart, leaving equal gaps of 2. The quarter turn used in Align
// stacks them for the vertical icon.
void Space(QPainter& p, bool vertical) {
  p.save();
  if (vertical) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(Pen(kInk, 1));
  p.setBrush(QColor(0xd8, 0xe6, 0xf8));
  for (double x : {1.5, 6.5, 11.5}) p.drawRect(QRectF(x, 4, 3, 8));
  p.restore();
}

// The same quarter turn carries the red guide from x 8 to y 8 and makes the 13 x 9 outer frame 9
// wide and 13 high, while the 5 x 5 box stays in the middle.
void Centre(QPainter& p, bool vertical) {
  p.save();
  if (vertical) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(Pen(kGrey, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 3.5, 13, 9));
  p.setPen(Pen(kInk, 1));
  p.setBrush(QColor(0xd8, 0xe6, 0xf8));
  p.drawRect(QRectF(5.5, 5.5, 5, 5));
  p.setPen(Pen(kRed, 1));
  p.drawLine(QPointF(8, 1), QPointF(8, 15));
  p.restore();
}

// Two bars of one size, 11 x 4, show equal width when they lie above each other; after the quarter
// turn they stand side by side, 4 wide and 11 high, and show equal height.
void Same(QPainter& p, bool height) {
  p.save();
  if (height) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(Pen(kInk, 1));
  p.setBrush(QColor(0xd8, 0xe6, 0xf8));
  p.drawRect(QRectF(2.5, 2.5, 11, 4));
  p.drawRect(QRectF(2.5, 9.5, 11, 4));
  p.setPen(Pen(kRed, 1));
  p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
  p.restore();
}

// The loop gives lines at 2.5, 6, 9.5 and 13 in both directions and stops at 16.5. The box of
// "gridalign" relies on these positions: its left, right and top edges lie on 2.5, 9.5 and 6.
void Grid(QPainter& p) {
  p.setPen(Pen(kGrey, 1));
  for (double i = 2.5; i < 15; i += 3.5) {
    p.drawLine(QPointF(i, 1), QPointF(i, 15));
    p.drawLine(QPointF(1, i), QPointF(15, i));
  }
}

// A paging arrow: a triangle pointing left or right, with a bar at its tip for first and last.
void Nav(QPainter& p, bool right, bool bar) {
  p.setPen(Pen(kInk, 1));
  p.setBrush(kBlue);
  // The triangle is 6 units long either way. The bar keeps a gap of 1 from the tip: 12.5 to 14
  // when pointing right, 2 to 3.5 when pointing left.
  const double tip = right ? 11.5 : 4.5, base = right ? 5.5 : 10.5;
  p.drawPolygon(QPolygonF({QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)}));
  if (bar) p.drawRect(QRectF(right ? 12.5 : 2, 3, 1.5, 10));
}

// A magnifier with a plus, a minus or nothing in its glass.
void Magnifier(QPainter& p, int sign) {
  p.setPen(Pen(kInk, 1.6));
  p.setBrush(QColor(0xd8, 0xe6, 0xf8));
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(Pen(kInk, 1.2));
  // Any nonzero sign gets the horizontal stroke and only a positive one the vertical, so 1 shows a
  // plus, -1 a minus and 0 an empty glass.
  if (sign != 0) p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  if (sign > 0) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// A tree of three rows, its branches open or closed.
void Tree(QPainter& p, bool open) {
  p.setPen(Pen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 2, 4, 4));
  p.drawLine(QPointF(2.5, 4), QPointF(4.5, 4));
  // The horizontal stroke above is already the minus of an open node; the extra vertical one turns
  // it into the plus of a closed node.
  if (!open) p.drawLine(QPointF(3.5, 3), QPointF(3.5, 5));
  p.setPen(Pen(kGrey, 1));
  p.drawLine(QPointF(3.5, 6), QPointF(3.5, 12));
  p.drawLine(QPointF(3.5, 9), QPointF(6.5, 9));
  p.drawLine(QPointF(3.5, 12), QPointF(6.5, 12));
  Lines(p, 7.5, 4, 7, 1);
  // With a gap of 3 the two lines fall at y 9 and 12, level with the ends of the branches drawn
  // above. Moving either means moving both.
  if (open) Lines(p, 8, 9, 6, 2, 3);
}

// Built on the first call and constant afterwards. The lambdas capture nothing, which is what lets
// them convert to the plain Painter pointer. std::less<> allows lookup by string_view without
// building a string. Names must be unique, as the map keeps one entry per key, and "object" must
// remain because vqxIcon falls back on it.
const std::map<std::string, Painter, std::less<>>& Painters() {
  static const std::map<std::string, Painter, std::less<>> table = {
      {"new", [](QPainter& p) { Sheet(p); Lines(p, 5, 7, 6, 3); }},
      {"open",
       [](QPainter& p) {
         p.setPen(Pen(kInk));
         p.setBrush(kAmber);
         p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(6, 4), QPointF(7.5, 5.5), QPointF(14.5, 5.5),
                                  QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
         // The lighter front panel is painted over the back one and shares its bottom edge at
         // 13.5, so the folder looks tilted open.
         p.setBrush(QColor(0xf6, 0xc8, 0x5f));
         p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(15.5, 8), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
       }},
      {"save",
       [](QPainter& p) {
         p.setPen(Pen(kInk));
         p.setBrush(kBlue);
         p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 1.5, 8, 5));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(3.5, 9, 9, 5.5));
       }},
      {"preview",
       [](QPainter& p) {
         Sheet(p, 1.5, 1.5, 10, 13);
         p.setPen(Pen(kInk, 1.6));
         // An alpha of 200 lets the sheet's edge show faintly through the glass.
         p.setBrush(QColor(0xd8, 0xe6, 0xf8, 200));
         p.drawEllipse(QPointF(9, 9), 3.5, 3.5);
         p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
       }},
      {"newpage", [](QPainter& p) { Sheet(p, 1.5); Badge(p, kGreen, true); }},
      {"newdialog",
       [](QPainter& p) {
         p.setPen(Pen(kInk));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 2.5, 11, 9));
         p.setBrush(kBlue);
         p.drawRect(QRectF(1.5, 2.5, 11, 2.5));
         Badge(p, kGreen, true);
       }},
      {"deletepage", [](QPainter& p) { Sheet(p, 1.5); Badge(p, kRed, false); }},
      {"pagesettings",
       [](QPainter& p) {
         Sheet(p, 1.5);
         p.setPen(QPen(kBlue, 1, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3.5, 4.5, 6, 8));
       }},
      {"cut",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.4));
         p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
         p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
         p.setBrush(Qt::NoBrush);
         p.setPen(Pen(kRed, 1.4));
         p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
         p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
       }},
      {"copy", [](QPainter& p) { Sheet(p, 1.5, 1.5, 8, 10); Sheet(p, 6.5, 4.5, 8, 10); }},
      {"paste",
       [](QPainter& p) {
         p.setPen(Pen(kInk));
         p.setBrush(kAmber);
         p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
         p.setBrush(kGrey);
         p.drawRect(QRectF(4, 1, 5, 3));
         // The sheet comes last so that it covers the lower right part of the board.
         Sheet(p, 7, 6, 7.5, 8.5);
       }},
      {"undo", [](QPainter& p) { Arrow(p, false); }},
      {"redo", [](QPainter& p) { Arrow(p, true); }},
      {"group", [](QPainter& p) { Boxes(p, true); }},
      {"ungroup", [](QPainter& p) { Boxes(p, false); }},
      {"bold", [](QPainter& p) { Letter(p, "B", true, false, false); }},
      {"italic", [](QPainter& p) { Letter(p, "I", false, true, false); }},
      {"underline", [](QPainter& p) { Letter(p, "U", false, false, true); }},
      {"font",
       [](QPainter& p) {
         Letter(p, "F", true, false, false);
         p.setPen(Pen(kBlue, 1));
         p.drawLine(QPointF(11, 12), QPointF(15, 12));
       }},
      {"fontcolor",
       [](QPainter& p) {
         // Letter is not used here because its glyph would run into the colour bar. This one is
         // smaller, and its box from -1 to 12 centres it at 5.5, above the bar that starts at
         // 12.5.
         QFont f("DejaVu Sans");
         f.setPixelSize(11);
         f.setBold(true);
         p.setFont(f);
         p.setPen(kInk);
         p.drawText(QRectF(0, -1, 16, 13), Qt::AlignCenter, "A");
         ColourBar(p, kRed);
       }},
      {"highlight",
       [](QPainter& p) {
         p.setPen(Pen(kInk));
         p.setBrush(QColor(0xff, 0xe0, 0x4a));
         p.drawPolygon(QPolygonF({QPointF(9, 1.5), QPointF(14.5, 7), QPointF(8, 13.5), QPointF(2.5, 8)}));
         p.drawLine(QPointF(2.5, 8), QPointF(1.5, 14.5));
       }},
      {"rotation",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.6));
         p.setBrush(Qt::NoBrush);
         // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
         // The arc starts at 30 degrees and spans 270, which leaves a quarter open; the arrowhead
         // sits on the 30 degree end.
         p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 270 * 16);
         p.setBrush(kBlue);
         p.setPen(Qt::NoPen);
         p.drawPolygon(QPolygonF({QPointF(10.5, 0.5), QPointF(15, 4.5), QPointF(9.5, 6.5)}));
       }},
      {"alignleft", [](QPainter& p) { AlignLines(p, 0); }},
      {"aligncenter", [](QPainter& p) { AlignLines(p, 1); }},
      {"alignright", [](QPainter& p) { AlignLines(p, 2); }},
      {"alignblock", [](QPainter& p) { AlignLines(p, 3); }},
      {"aligntop", [](QPainter& p) { VAlign(p, 0); }},
      {"alignmiddle", [](QPainter& p) { VAlign(p, 1); }},
      {"alignbottom", [](QPainter& p) { VAlign(p, 2); }},
      {"frametop", [](QPainter& p) { FrameBox(p, 1); }},
      {"framebottom", [](QPainter& p) { FrameBox(p, 2); }},
      {"frameleft", [](QPainter& p) { FrameBox(p, 4); }},
      {"frameright", [](QPainter& p) { FrameBox(p, 8); }},
      {"frameall", [](QPainter& p) { FrameBox(p, 15); }},
      {"framenone", [](QPainter& p) { FrameBox(p, 0); }},
      {"frameedit",
       [](QPainter& p) {
         FrameBox(p, 15);
         p.setPen(Pen(kInk, 1.5));
         p.drawLine(QPointF(6, 10), QPointF(12, 4));
       }},
      {"fillcolor",
       [](QPainter& p) {
         p.setPen(Pen(kInk));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF({QPointF(7, 1.5), QPointF(13, 7.5), QPointF(8, 12.5), QPointF(2, 6.5)}));
         p.setBrush(kAmber);
         p.setPen(Qt::NoPen);
         p.drawEllipse(QPointF(13.5, 11), 1.5, 2);
       }},
      {"filledit",
       [](QPainter& p) {
         // The gradient's points are in grid units and follow the painter's scale, so the blend
         // looks the same at each size.
         QLinearGradient g(0, 0, 16, 16);
         g.setColorAt(0, QColor(0xd8, 0xe6, 0xf8));
         g.setColorAt(1, kBlue);
         p.setPen(Pen(kInk));
         p.setBrush(g);
         p.drawRect(QRectF(2.5, 2.5, 11, 11));
       }},
      {"framecolor",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.4));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(2.5, 2.5, 11, 8));
         ColourBar(p, kBlue);
       }},
      {"framestyle",
       [](QPainter& p) {
         // Pen takes no line style, so these pens are made directly, one style for each row.
         p.setPen(QPen(kInk, 1.4));
         p.drawLine(QPointF(1.5, 3.5), QPointF(14.5, 3.5));
         p.setPen(QPen(kInk, 1.4, Qt::DashLine));
         p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
         p.setPen(QPen(kInk, 1.4, Qt::DotLine));
         p.drawLine(QPointF(1.5, 12.5), QPointF(14.5, 12.5));
       }},
      {"showgrid", [](QPainter& p) { Grid(p); }},
      {"gridalign",
       [](QPainter& p) {
         Grid(p);
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(2.5, 6, 7, 5.5));
       }},
      {"settogrid",
       [](QPainter& p) {
         Grid(p);
         p.setPen(Pen(kRed, 1.6));
         // The three strokes share the point (9, 9), which makes it the tip of an arrow pointing
         // up and left.
         p.drawLine(QPointF(9, 9), QPointF(14, 14));
         p.drawLine(QPointF(9, 9), QPointF(12, 9));
         p.drawLine(QPointF(9, 9), QPointF(9, 12));
       }},
      {"alignlefts", [](QPainter& p) { Align(p, false, 0); }},
      {"alignhcenters", [](QPainter& p) { Align(p, false, 1); }},
      {"alignrights", [](QPainter& p) { Align(p, false, 2); }},
      {"aligntops", [](QPainter& p) { Align(p, true, 0); }},
      {"alignvcenters", [](QPainter& p) { Align(p, true, 1); }},
      {"alignbottoms", [](QPainter& p) { Align(p, true, 2); }},
      {"spaceh", [](QPainter& p) { Space(p, false); }},
      {"spacev", [](QPainter& p) { Space(p, true); }},
      {"centerh", [](QPainter& p) { Centre(p, false); }},
      {"centerv", [](QPainter& p) { Centre(p, true); }},
      {"samewidth", [](QPainter& p) { Same(p, false); }},
      {"sameheight", [](QPainter& p) { Same(p, true); }},
      {"select",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF({QPointF(4, 1.5), QPointF(12.5, 10), QPointF(8.5, 10), QPointF(10.5, 14.5),
                                  QPointF(8.5, 15), QPointF(6.5, 10.5), QPointF(4, 13)}));
       }},
      {"hand",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xfb, 0xe3, 0xc8));
         p.drawRoundedRect(QRectF(3.5, 6.5, 9, 8), 3, 3);
         // Each finger starts 1 left of x and is 2.2 wide, so the first spans 3 to 5.2 and the
         // next 5.5 to 7.7. They reach down to y 9, overlapping the palm that begins at 6.5.
         for (double x : {4.0, 6.5, 9.0, 11.5}) p.drawRoundedRect(QRectF(x - 1, 2, 2.2, 7), 1, 1);
       }},
      {"zoom", [](QPainter& p) { Magnifier(p, 1); }},
      {"texttool", [](QPainter& p) { Letter(p, "T", true, false, false); }},
      {"print",
       [](QPainter& p) {
         Sheet(p, 4, 1.5, 8, 5);
         p.setPen(Pen(kInk));
         p.setBrush(kGrey);
         p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.5, 1.5);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 10, 8, 4.5));
         p.setPen(Pen(kGreen, 1.4));
         // A point drawn with a round cap comes out as a dot as wide as the pen, here the
         // printer's lamp.
         p.drawPoint(QPointF(12.5, 8));
       }},
      {"pdf",
       [](QPainter& p) {
         Sheet(p, 2.5, 1.5, 11, 13);
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawRect(QRectF(1, 8, 14, 5.5));
         // Text is drawn with the pen, so the NoPen used for the red band has to be replaced or
         // the label would not appear.
         p.setPen(kPaper);
         QFont font("DejaVu Sans");
         font.setPixelSize(5);
         font.setBold(true);
         p.setFont(font);
         p.drawText(QRectF(1, 8, 14, 5.5), Qt::AlignCenter, "PDF");
       }},
      {"find", [](QPainter& p) { Magnifier(p, 0); }},
      {"zoomin", [](QPainter& p) { Magnifier(p, 1); }},
      {"zoomout", [](QPainter& p) { Magnifier(p, -1); }},
      {"fullscreen",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.4));
         // Each entry holds a corner and the direction inwards from it. For {14, 2, -1, 1} the
         // strokes run from (14, 2) to (10, 2) and to (14, 6).
         for (const auto& [x, y, dx, dy] : {std::array{2.0, 2.0, 1.0, 1.0}, std::array{14.0, 2.0, -1.0, 1.0},
                                            std::array{2.0, 14.0, 1.0, -1.0}, std::array{14.0, 14.0, -1.0, -1.0}}) {
           p.drawLine(QPointF(x, y), QPointF(x + 4 * dx, y));
           p.drawLine(QPointF(x, y), QPointF(x, y + 4 * dy));
         }
         p.setPen(Pen(kBlue, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(5, 5, 6, 6));
       }},
      {"outline", [](QPainter& p) { Tree(p, true); }},
      {"expandall", [](QPainter& p) { Tree(p, true); Badge(p, kGreen, true); }},
      {"collapseall", [](QPainter& p) { Tree(p, false); Badge(p, kRed, false); }},
      {"thumbnails",
       [](QPainter& p) {
         // Starts of 1.5 and 8.5 with sheets 6 wide leave a gap of 1 between the four pages.
         for (double y : {1.5, 8.5})
           for (double x : {1.5, 8.5}) Sheet(p, x, y, 6, 6);
       }},
      {"editpage",
       [](QPainter& p) {
         Sheet(p, 1.5, 1.5, 10, 13);
         p.setPen(Pen(kInk, 1));
         p.setBrush(kAmber);
         p.drawPolygon(QPolygonF({QPointF(13, 3), QPointF(15, 5), QPointF(8, 12), QPointF(5.5, 12.5), QPointF(6, 10)}));
       }},
      {"first", [](QPainter& p) { Nav(p, false, true); }},
      {"prior", [](QPainter& p) { Nav(p, false, false); }},
      {"next", [](QPainter& p) { Nav(p, true, false); }},
      {"last", [](QPainter& p) { Nav(p, true, true); }},
      {"close",
       [](QPainter& p) {
         p.setPen(Pen(kRed, 2));
         p.drawLine(QPointF(4, 4), QPointF(12, 12));
         p.drawLine(QPointF(12, 4), QPointF(4, 12));
       }},
      {"format",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kAmber);
         p.drawRect(QRectF(2.5, 1.5, 11, 5));
         p.setBrush(kGrey);
         p.drawRect(QRectF(7, 6.5, 2, 8));
       }},
      {"band",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(1.5, 2.5, 13, 4));
         p.setBrush(QColor(0xfd, 0xe8, 0xb8));
         p.drawRect(QRectF(1.5, 9.5, 13, 4));
       }},
      {"memo",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 3.5, 13, 9));
         QFont f("DejaVu Sans");
         f.setPixelSize(8);
         p.setFont(f);
         p.drawText(QRectF(1.5, 3.5, 13, 9), Qt::AlignCenter, "ab");
       }},
      {"picture",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(1.5, 2.5, 13, 11));
         p.setBrush(kGreen);
         p.setPen(Qt::NoPen);
         // The hills have no outline and stop at y 13, just where the frame's bottom line begins:
         // it is centred on 13.5 and 1 wide.
         p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6.5, 7), QPointF(9.5, 11), QPointF(11, 9),
                                  QPointF(14, 13)}));
         p.setBrush(kAmber);
         p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
       }},
      {"shape",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawEllipse(QRectF(1.5, 4.5, 8, 8));
         p.setBrush(QColor(0xfd, 0xe8, 0xb8));
         p.drawRect(QRectF(7.5, 2.5, 7, 7));
       }},
      {"barcode",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         // Pairs of left edge and width, from 2 to 14 in all. They are filled without a pen, since
         // an outline would thicken the 0.6 bars and close the narrow gaps.
         const double bars[][2] = {{2, 1}, {4, 0.6}, {5.5, 1.4}, {8, 0.6}, {9.5, 1}, {11.5, 0.6}, {13, 1}};
         for (const auto& b : bars) p.drawRect(QRectF(b[0], 3, b[1], 10));
       }},
      {"crosstab",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 2.5, 13, 11));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
         p.drawRect(QRectF(1.5, 6, 4, 7.5));
         // The two lines halve the area left by the shaded header row and column: 10 lies midway
         // between 5.5 and 14.5, and 9.75 midway between 6 and 13.5.
         p.drawLine(QPointF(10, 2.5), QPointF(10, 13.5));
         p.drawLine(QPointF(5.5, 9.75), QPointF(14.5, 9.75));
       }},
      {"table",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 2.5, 13, 11));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
         // Splits the width of 13 into columns of 4.3, 4.4 and 4.3.
         for (double x : {5.8, 10.2}) p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
         p.drawLine(QPointF(1.5, 9.75), QPointF(14.5, 9.75));
       }},
      {"line",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.6));
         p.drawLine(QPointF(2, 14), QPointF(14, 2));
       }},
      {"subreport",
       [](QPainter& p) {
         Sheet(p, 1.5, 1.5, 12, 13);
         p.setPen(Pen(kBlue, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRect(QRectF(4, 6.5, 7, 5));
       }},
      {"object",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
       }},
      {"code",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         p.drawPolyline(QPolygonF({QPointF(5, 4), QPointF(1.5, 8), QPointF(5, 12)}));
         p.drawPolyline(QPolygonF({QPointF(11, 4), QPointF(14.5, 8), QPointF(11, 12)}));
         p.setPen(Pen(kInk, 1.2));
         p.drawLine(QPointF(9, 3), QPointF(7, 13));
       }},
      {"data",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(QColor(0xd8, 0xe6, 0xf8));
         p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
         p.drawRect(QRectF(2.5, 3.5, 11, 9));
         // Drawn last so that its fill covers the body's straight bottom edge at 12.5, which runs
         // through the middle of this ellipse.
         p.drawEllipse(QRectF(2.5, 10.5, 11, 4));
       }},
      {"field",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(2.5, 4.5, 11, 7));
         p.setPen(Pen(kBlue, 1.4));
         p.drawLine(QPointF(4.5, 8), QPointF(10, 8));
       }},
      {"variable", [](QPainter& p) { Letter(p, "x", false, true, false); }},
      {"function", [](QPainter& p) { Letter(p, "f", false, true, false); }},
      {"class",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1));
         p.setBrush(kAmber);
         p.drawRect(QRectF(3.5, 3.5, 9, 9));
       }},
      {"report",
       [](QPainter& p) {
         Sheet(p);
         Lines(p, 5, 6, 6, 4);
       }},
  };
  return table;
}

// Gives one square pixmap of the icon, size pixels on a side. Each size is painted afresh instead
// of being enlarged from a smaller one, so edges stay sharp.
QPixmap Render(Painter paint, int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap holds undefined pixels; clearing it also gives the icon its transparent
  // background.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Has to come before paint, which draws in grid units. The divisor is a floating-point 16.0
  // because 24 must give 1.5; integer division would give 1.
  p.scale(size / 16.0, size / 16.0);
  paint(p);
  return pixmap;
}

}  // namespace

// A name missing from the table gets the "object" picture and is cached under the name asked for,
// so the next request is a plain cache hit. Names match exactly, including case. The cache keeps
// its entries for the life of the process, and answering by value is cheap because QIcon shares
// its data.
QIcon vqxIcon(std::string_view name) {
  static std::map<std::string, QIcon, std::less<>> cache;
  if (const auto it = cache.find(name); it != cache.end()) return it->second;
  const auto& painters = Painters();
  const auto found = painters.find(name);
  // at throws std::out_of_range if "object" ever leaves the table, and then only for unknown
  // names.
  const Painter paint = found != painters.end() ? found->second : painters.at("object");
  QIcon icon;
  // With several sizes stored, QIcon picks a fitting one and scales down when needed, but does not
  // enlarge beyond the biggest, so 48 is the upper limit.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(Render(paint, size));
  // The key is copied into a string because the caller's view may not outlive this call.
  cache.emplace(std::string(name), icon);
  return icon;
}

// Asks the table and not the cache, so it stays false for a name that vqxIcon has answered with
// the fallback picture, and it renders nothing.
bool vqxHasIcon(std::string_view name) { return Painters().contains(name); }

}  // namespace vqx
