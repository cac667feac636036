#pragma once
// The designer's object clipboard: the selected objects as text on the system clipboard,
// beginning "#VQ3 clipboard#", placed relative to the top left of the selection, and read
// back onto the current page with bands kept unique and names kept where they are free.

#include <string>
#include <string_view>

namespace vqx {

class TvqxCustomDesigner;
class TvqxDesignPictures;

class TvqxPictureView;

class TvqxClipboard {
public:
  static constexpr std::string_view kPrefix = "#VQ3 clipboard#";

  TvqxClipboard(TvqxCustomDesigner& designer, TvqxDesignPictures& pictures) noexcept
      : FDesigner(designer), FPictures(pictures) {}

  // The selection as clipboard text (without touching the clipboard).
  std::string CopyText();
  // Reads clipboard text onto the current page; what was pasted becomes the selection.
  void PasteText(std::string_view text);

  void Copy();
  void Paste();
  bool PasteAvailable() const;

private:
  // The one selected picture object when the clipboard holds an image for it, else null.
  TvqxPictureView* PicturePasteTarget() const;

  TvqxCustomDesigner& FDesigner;
  TvqxDesignPictures& FPictures;
};

}  // namespace vqx
