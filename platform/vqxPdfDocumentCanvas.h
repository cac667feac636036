#pragma once
// A canvas that writes a PDF file: pages of their own paper sizes, document information,
// bookmarks and link areas besides the drawing. The PDF export writes through this, whichever
// writer makes the file.

#include <string>

#include "platform/vqxCanvas.h"

namespace vqx {

class PdfDocumentCanvas : public Canvas {
public:
  // Ends the current page; the next one has the paper size given here.
  virtual void NewPage(double widthMm, double heightMm) = 0;
  // Document information; `creationDate` as "YYYY-MM-DDThh:mm:ss", empty for a fixed one.
  virtual void SetInfo(const std::string& title, const std::string& creator, const std::string& creationDate) = 0;
  // A bookmark under `parent` (0 for the top level) pointing at `page` (1-based) and the
  // vertical place `y` in pixels; answers its id for children.
  virtual int AddBookmark(int parent, const std::string& text, int page, double y) = 0;
  // A link area over `r` (current pixels, no rotation) to a web address.
  virtual void AddLink(const RectD& r, const std::string& uri) = 0;
  // Finishes the file and puts it in place; drawing calls afterwards are ignored. Raises
  // EStreamError naming the file and the reason when writing failed.
  virtual void End() = 0;
};

}  // namespace vqx
