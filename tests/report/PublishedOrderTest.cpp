// Templates write properties in published order, so each class's order is part of the file
// format: one row per class, its own published properties in the order it publishes them (the
// tail of the whole list, after what its bases publish).

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "base/vqxReflection.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"

namespace vqx {
namespace {

struct OrderRow {
  const ClassInfo& (*Class)();
  std::vector<std::string_view> Tail;
};

const OrderRow kRows[] = {
    {&TvqxMemoView::StaticClass,
     {"FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth", "AllowExpressions", "AllowHTMLTags",
      "BrushStyle", "CharSpacing", "Clipped", "Color", "DataField", "DataSet", "DataSetName", "DisplayFormat",
      "ExpressionDelimiters", "FlowTo", "Font", "Frame", "FillType", "Fill", "GapX", "GapY", "HAlign", "HideZeros",
      "Highlight", "LineSpacing", "Memo", "ParagraphGap", "ParentFont", "Processing", "Rotation", "RTLReading", "Style",
      "SuppressRepeated", "Duplicates", "Underlines", "UnderlinesTextMode", "UseDefaultCharset", "WordBreak",
      "WordWrap", "Wysiwyg", "VAlign"}},
    {&TvqxSysMemoView::StaticClass,
     {"FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth", "CharSpacing", "Color",
      "DisplayFormat", "Font", "Frame", "FillType", "Fill", "GapX", "GapY", "HAlign", "HideZeros", "Highlight", "Memo",
      "ParentFont", "Rotation", "RTLReading", "Style", "SuppressRepeated", "Duplicates", "VAlign", "WordWrap"}},
    {&TvqxLineView::StaticClass,
     {"Color", "TagStr", "ArrowEnd", "ArrowLength", "ArrowSolid", "ArrowStart", "ArrowWidth", "Frame", "Diagonal"}},
};

TEST(PublishedOrder, EachClassPublishesInItsOwnOrder) {
  for (const OrderRow& row : kRows) {
    const ClassInfo& cls = row.Class();
    std::vector<std::string_view> names;
    for (const PropInfo& p : cls.Properties()) names.push_back(p.Name);
    ASSERT_GE(names.size(), row.Tail.size()) << cls.Name();
    const std::vector<std::string_view> tail(names.end() - static_cast<std::ptrdiff_t>(row.Tail.size()), names.end());
    EXPECT_EQ(tail, row.Tail) << cls.Name();
  }
}

}  // namespace
}  // namespace vqx
