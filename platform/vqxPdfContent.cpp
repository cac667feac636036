/*
 * Turns drawing calls into PDF operators appended to one string, operands first and operator last.
 * The colour, width, dash and font setters append nothing when the value matches the one last
 * written, so the remembered state must follow the q and Q in the stream. A path starts with
 * MoveTo or Rectangle and is finished by Paint; text runs from BeginText through font, matrix and
 * glyphs. Drawing that may not stand inside a text object closes it first through EndText.
 */
#include "platform/vqxPdfContent.h"

#include <algorithm>
#include <cmath>

#include "platform/vqxPdfObjects.h"

namespace vqx {

void PdfContent::Clear() {
  FData.clear();
  // A width of -1 and an unset DashSet make the new page write its own line state, since a content
  // stream inherits none from the page before.
  FState = State{};
  FSaved.clear();
  FFont.clear();
  FFontSize = 0;
  FInText = false;
}

void PdfContent::Number(double value, int decimals) {
  pdf::AppendNumber(FData, value, decimals);
  FData += ' ';
}

void PdfContent::Operator(std::string_view text) {
  EndText();
  FData.append(text).append("\n");
}

void PdfContent::Save() {
  Operator("q");
  FSaved.push_back(FState);
}

void PdfContent::Restore() {
  if (FSaved.empty()) return;
  Operator("Q");
  // After Q the reader is back at the outer values; comparing with the inner ones would drop
  // changes that are needed.
  FState = std::move(FSaved.back());
  FSaved.pop_back();
  // A font is text state, which q and Q keep too; it is set again to be safe in a new object.
  FFont.clear();
}

void PdfContent::Color(TColor color, const char* op) {
  const TColor rgb = ColorToRGB(color);
  // Red is the lowest byte: 0x0000FF gives 1, 0, 0. Equal parts such as 0x808080 take one number,
  // 128 / 255 = 0.502, and the grey operator.
  const double r = (rgb & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0, b = ((rgb >> 16) & 0xff) / 255.0;
  if (r == g && g == b) {
    Number(r, 3);
    FData += op[0] == 'r' ? "g\n" : "G\n";
    return;
  }
  Number(r, 3);
  Number(g, 3);
  Number(b, 3);
  FData.append(op).append("\n");
}

void PdfContent::FillColor(TColor color) {
  if (FState.Fill == color) return;
  FState.Fill = color;
  Color(color, "rg");
}

void PdfContent::StrokeColor(TColor color) {
  if (FState.Stroke == color) return;
  EndText();
  FState.Stroke = color;
  Color(color, "RG");
}

void PdfContent::LineWidth(double width) {
  if (FState.Width == width) return;
  EndText();
  FState.Width = width;
  Number(width);
  FData += "w\n";
}

void PdfContent::Dashes(std::span<const double> dashes) {
  // DashSet tells a solid line already written from one never set; both have an empty Dash.
  if (FState.DashSet && std::equal(dashes.begin(), dashes.end(), FState.Dash.begin(), FState.Dash.end())) return;
  EndText();
  FState.Dash.assign(dashes.begin(), dashes.end());
  FState.DashSet = true;
  FData += '[';
  for (const double d : dashes) Number(d);
  FData += "] 0 d\n";
}

void PdfContent::MoveTo(PdfPoint p) {
  EndText();
  Number(p.X);
  Number(p.Y);
  FData += "m\n";
}

void PdfContent::LineTo(PdfPoint p) {
  Number(p.X);
  Number(p.Y);
  FData += "l\n";
}

void PdfContent::CurveTo(PdfPoint c1, PdfPoint c2, PdfPoint p) {
  for (const PdfPoint& q : {c1, c2, p}) {
    Number(q.X);
    Number(q.Y);
  }
  FData += "c\n";
}

void PdfContent::ClosePath() { FData += "h\n"; }

void PdfContent::Rectangle(double x, double y, double w, double h) {
  EndText();
  Number(x);
  Number(y);
  Number(w);
  Number(h);
  FData += "re\n";
}

void PdfContent::Paint(std::string_view op) { FData.append(op).append("\n"); }

void PdfContent::BeginText() {
  if (FInText) return;
  FData += "BT\n";
  FInText = true;
  // A text object starts with the identity matrix, so its first run needs a full Tm.
  FLine.Set = false;
}

void PdfContent::EndText() {
  if (!FInText) return;
  FData += "ET\n";
  FInText = false;
}

void PdfContent::TextFont(std::string_view resource, double size) {
  if (FFont == resource && FFontSize == size) return;
  FFont = resource;
  FFontSize = size;
  FData.append("/").append(resource).append(" ");
  Number(size, 3);
  FData += "Tf\n";
}

void PdfContent::TextMatrix(double a, double b, double c, double d, double e, double f) {
  // Under the same turn and scale as the last run, a move from its start is shorter.
  if (FInText && FLine.Set && FLine.A == a && FLine.B == b && FLine.C == c && FLine.D == d) {
    // Td moves in the run's own coordinates, so the page offset goes through the inverse matrix.
    // With a = 2, d = -2, b = c = 0 and an offset of (10, 6), det is -4, tx is 5 and ty is -3. A
    // zero determinant has no inverse and gets a full Tm.
    const double det = a * d - b * c;
    if (det != 0) {
      const double dx = e - FLine.E, dy = f - FLine.F;
      // The reader's place follows the written (rounded) moves, so rounding does not add up.
      const double tx = std::nearbyint((d * dx - c * dy) / det * 1000) / 1000;
      const double ty = std::nearbyint((a * dy - b * dx) / det * 1000) / 1000;
      Number(tx, 3);
      Number(ty, 3);
      FData += "Td\n";
      FLine.E += a * tx + c * ty;
      FLine.F += b * tx + d * ty;
      return;
    }
  }
  FLine = {a, b, c, d, e, f, true};
  Number(a, 4);
  Number(b, 4);
  Number(c, 4);
  Number(d, 4);
  Number(e);
  Number(f);
  FData += "Tm\n";
}

void PdfContent::ShowGlyphs(std::span<const unsigned> glyphs, std::span<const double> adjustments) {
  // Two bytes a glyph in a literal string: half the size of hex digits.
  const auto byte = [&](unsigned b) {
    const char c = static_cast<char>(b);
    if (c == '(' || c == ')' || c == '\\') FData += '\\';
    if (c == '\r') FData += "\\r";  // a reader would take a raw one for a line end
    else FData += c;
  };
  FData += '[';
  bool open = false;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const double adjust = i < adjustments.size() ? adjustments[i] : 0;
    // In a TJ array numbers stand between strings, so an open string is closed first; glyphs
    // without an adjustment share one.
    if (adjust != 0) {
      if (open) FData += ')';
      open = false;
      pdf::AppendNumber(FData, adjust, 1);
    }
    if (!open) FData += '(';
    open = true;
    // High byte first: glyph 0x0128 is 01 then 28, and the 28 is a '(' that gets its backslash.
    byte((glyphs[i] >> 8) & 0xff);
    byte(glyphs[i] & 0xff);
  }
  if (open) FData += ')';
  FData += "]TJ\n";
}

void PdfContent::BeginActualText(std::string_view utf8) {
  FData.append("/Span<</ActualText").append(pdf::TextString(utf8)).append(">>BDC\n");
}

void PdfContent::EndActualText() { FData += "EMC\n"; }

void PdfContent::DrawImage(std::string_view resource, double a, double b, double c, double d, double e, double f) {
  EndText();
  // This q and Q bypass Save because nothing FState tracks changes between them.
  FData += "q ";
  Number(a, 4);
  Number(b, 4);
  Number(c, 4);
  Number(d, 4);
  Number(e);
  Number(f);
  FData.append("cm /").append(resource).append(" Do Q\n");
}

}  // namespace vqx
