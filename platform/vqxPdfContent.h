#pragma once
// A page's content stream as it is built: path, colour, text and image operators with their
// operands in the page's drawing space. It remembers the colours, line width and dashes in
// force, so repeating them costs nothing, and keeps text objects open across runs until
// something that is not text is drawn.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vqxColor.h"

namespace vqx {

struct PdfPoint {
  double X = 0;
  double Y = 0;
};

class PdfContent {
public:
  const std::string& Data() const noexcept { return FData; }
  // Empties the stream for a new page.
  void Clear();

  // Raw operator text (with its operands), outside any text object.
  void Operator(std::string_view text);
  // q and Q; a restore forgets the colours and line state set since the save.
  void Save();
  void Restore();

  void FillColor(TColor color);
  void StrokeColor(TColor color);
  void LineWidth(double width);
  void Dashes(std::span<const double> dashes);

  // Path construction.
  void MoveTo(PdfPoint p);
  void LineTo(PdfPoint p);
  void CurveTo(PdfPoint c1, PdfPoint c2, PdfPoint p);
  void ClosePath();
  void Rectangle(double x, double y, double w, double h);
  // Path painting: "S", "f*", "B*", "W n" (clip by the non-zero rule, then no painting), ...
  void Paint(std::string_view op);

  // Text: the font resource and size, the text matrix (written as a move where only its
  // place changes), and glyphs as two-byte codes with adjustments (thousandths of the size,
  // positive moves back) before each.
  void BeginText();
  void EndText();
  void TextFont(std::string_view resource, double size);
  void TextMatrix(double a, double b, double c, double d, double e, double f);
  void ShowGlyphs(std::span<const unsigned> glyphs, std::span<const double> adjustments);

  // Marks what follows as standing for `utf8` (text that its glyphs do not tell, as for
  // characters the font lacks), up to EndActualText.
  void BeginActualText(std::string_view utf8);
  void EndActualText();

  // Paints the image resource into the unit square mapped by the matrix.
  void DrawImage(std::string_view resource, double a, double b, double c, double d, double e, double f);

  void Number(double value, int decimals = 2);

private:
  void Color(TColor color, const char* op);
  struct State {
    TColor Fill = clNone;
    TColor Stroke = clNone;
    double Width = -1;
    std::vector<double> Dash;
    bool DashSet = false;
  };
  std::string FData;
  State FState;
  std::vector<State> FSaved;
  std::string FFont;
  double FFontSize = 0;
  // The text matrix of the last run in the open text object.
  struct LineMatrix {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    bool Set = false;
  };
  LineMatrix FLine;
  bool FInText = false;
};

}  // namespace vqx
