/*
 * Holds one detached text object as a store of formatting and copies a fixed set of attributes
 * between it and other text objects. Both directions share one copy routine, so saving and
 * applying cover the same attributes.
 */
#include "designer/core/vqxSampleFormat.h"

#include "designer/core/vqxDesigner.h"
#include "platform/vqxFont.h"
#include "report/vqxFill.h"
#include "report/vqxFrame.h"
#include "report/vqxMemoView.h"

namespace vqx {
namespace {

// The eight attributes a sample carries, from one text object to another.
void CopyFormat(const TvqxCustomMemoView& from, TvqxCustomMemoView& to) {
  to.SetFillType(from.FillType());
  to.SetFill(from.Fill());
  to.SetFont(from.Font());
  to.SetFrame(from.Frame());
  to.SetHAlign(from.HAlign());
  to.SetVAlign(from.VAlign());
  to.SetRTLReading(from.RTLReading());
  to.SetParentFont(from.ParentFont());
}

}  // namespace

TSampleFormat::TSampleFormat() { Clear(); }
// Defined here because the header only forward-declares TvqxMemoView, and unique_ptr needs the
// complete type to delete it.
TSampleFormat::~TSampleFormat() = default;

void TSampleFormat::Clear() {
  // Replaces the object, so a reference obtained earlier from Memo() dangles after this call.
  FMemo = std::make_unique<TvqxMemoView>(nullptr);
  if (const TvqxDesigner* designer = TvqxDesigner::Current()) {
    FMemo->SetFont(designer->DefaultFont());
    FMemo->SetRTLReading(designer->RTLLanguage());
    FMemo->SetParentFont(designer->MemoParentFont());
  } else {
    FMemo->SetParentFont(false);
  }
}

void TSampleFormat::ApplySample(TvqxCustomMemoView& memo) const { CopyFormat(*FMemo, memo); }

void TSampleFormat::SetAsSample(const TvqxCustomMemoView& memo) { CopyFormat(memo, *FMemo); }

}  // namespace vqx
