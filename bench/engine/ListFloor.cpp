// The floor of the list workload: what any program must do to turn its rows into the same PDF
// pages, and nothing more. It reads the CSV, formats each cell (the id, the texts, the date,
// the amount and amount * qty with two decimals), measures each with an advance table of
// Liberation Sans read once through FreeType (for the right-aligned columns), and writes a
// minimal PDF: one deflated content stream a page (as every real writer packs them), the standard Helvetica, 52 rows a page
// under a caption line, a "Page N" footer.
//
//   vqx_list_floor ROWS.csv OUT.pdf

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kPt = 72.0 / 25.4;  // points a millimetre
constexpr double kPageW = 210 * kPt, kPageH = 297 * kPt;
constexpr int kRowsPerPage = 52;
constexpr double kSize = 9;

struct Column {
  double X, W;
  bool Right;
};
constexpr Column kColumns[] = {{0, 15, true}, {17, 50, false}, {69, 30, false}, {101, 25, false}, {128, 28, true}, {158, 32, true}};
const char* const kCaptions[] = {"Id", "Company", "City", "Date", "Amount", "Total"};

// Advances of the first 256 code points in thousandths of the size.
struct Advances {
  double Em[256] = {};
  bool Load(const char* file) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, file, 0, &face)) return false;
    for (unsigned c = 0; c < 256; ++c)
      if (!FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        Em[c] = static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
  }
  double Width(std::string_view s) const {
    double w = 0;
    for (unsigned char c : s) w += Em[c];
    return w * kSize;
  }
};

class Writer {
public:
  explicit Writer(FILE* f) : F(f) {}
  void Put(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), F);
    Offset += s.size();
  }
  int Begin() {
    Offsets.push_back(Offset);
    const int id = static_cast<int>(Offsets.size());
    Put(std::to_string(id) + " 0 obj\n");
    return id;
  }
  FILE* F;
  size_t Offset = 0;
  std::vector<size_t> Offsets;
};

void Number(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  out.append(buf, r.ptr);
}

void Text(std::string& out, double x, double y, std::string_view s) {
  out += "BT ";
  Number(out, x);
  out += ' ';
  Number(out, y);
  out += " Td (";
  for (char c : s) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ") Tj ET\n";
}

void Cell(std::string& out, const Advances& adv, const Column& c, double y, std::string_view s) {
  const double left = (10 + c.X) * kPt;
  Text(out, c.Right ? left + c.W * kPt - adv.Width(s) : left, y, s);
}

// Splits a CSV line (no quoting in this data) into its fields.
int Split(std::string_view line, std::string_view* fields, int n) {
  int k = 0;
  size_t start = 0;
  while (k < n) {
    const size_t comma = line.find(',', start);
    fields[k++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return k;
}

double Parse(std::string_view s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vqx_list_floor ROWS.csv OUT.pdf\n");
    return 2;
  }
  Advances adv;
  if (!adv.Load("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")) return 1;
  FILE* in = std::fopen(argv[1], "rb");
  FILE* out = std::fopen(argv[2], "wb");
  if (!in || !out) return 1;
  Writer w(out);
  w.Put("%PDF-1.4\n");
  // 1 catalog, 2 pages, 3 font; pages from 4 on, two objects each.
  w.Offsets = {0, 0, 0};
  std::vector<int> pages;
  std::string content, packed;
  char* line = nullptr;
  size_t cap = 0;
  int row = 0, page = 0;
  const auto flush = [&] {
    ++page;
    std::string footer = "Page " + std::to_string(page);
    Text(content, (kPageW - adv.Width(footer)) / 2, 12 * kPt, footer);
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    packed.resize(size);
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
             static_cast<uLong>(content.size()));
    packed.resize(size);
    const int stream = w.Begin();
    w.Put("<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n");
    w.Put(packed);
    w.Put("\n");
    w.Put("endstream\nendobj\n");
    const int obj = w.Begin();
    pages.push_back(obj);
    w.Put("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(stream) + " 0 R >>\nendobj\n");
    content.clear();
    row = 0;
  };
  ssize_t n = getline(&line, &cap, in);  // the header
  while ((n = getline(&line, &cap, in)) > 0) {
    std::string_view f[6];
    if (Split(std::string_view(line, static_cast<size_t>(n)).substr(0, static_cast<size_t>(n) - 1), f, 6) < 6) continue;
    if (row == 0) {
      content += "/F1 9 Tf\n";
      const double y = kPageH - 16 * kPt;
      for (int c = 0; c < 6; ++c) Cell(content, adv, kColumns[c], y, kCaptions[c]);
      content += "0.5 w 28.35 ";
      Number(content, y - 4);
      content += " m 566.93 ";
      Number(content, y - 4);
      content += " l S\n";
    }
    const double y = kPageH - (10 + 10 + 5 * row + 4) * kPt;
    std::string amount, total;
    Number(amount, Parse(f[4]));
    Number(total, Parse(f[4]) * Parse(f[5]));
    const std::string_view cells[6] = {f[0], f[1], f[2], f[3], amount, total};
    for (int c = 0; c < 6; ++c) Cell(content, adv, kColumns[c], y, cells[c]);
    if (++row == kRowsPerPage) flush();
  }
  if (row > 0) flush();
  std::free(line);
  w.Offsets[0] = w.Offset;
  w.Put("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  w.Offsets[2] = w.Offset;
  w.Put("3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n");
  w.Offsets[1] = w.Offset;
  std::string kids;
  for (int id : pages) kids += std::to_string(id) + " 0 R ";
  w.Put("2 0 obj\n<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [" + kids +
        "] /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 3 0 R >> >> >>\nendobj\n");
  const size_t xref = w.Offset;
  w.Put("xref\n0 " + std::to_string(w.Offsets.size() + 1) + "\n0000000000 65535 f \n");
  for (size_t o : w.Offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
    w.Put(entry);
  }
  w.Put("trailer\n<< /Size " + std::to_string(w.Offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
        "\n%%EOF\n");
  std::fclose(in);
  return std::fclose(out) == 0 ? 0 : 1;
}
