#pragma once
// The remembered text format: the fill, font, frame, alignments and reading order of the
// text object edited last, given to each new text object.

#include <memory>

namespace vqx {

class TvqxCustomMemoView;
class TvqxMemoView;

class TSampleFormat {
public:
  TSampleFormat();
  ~TSampleFormat();
  TSampleFormat(const TSampleFormat&) = delete;
  TSampleFormat& operator=(const TSampleFormat&) = delete;

  // Starts again from the designer component's default font, reading order and parent-font
  // switch.
  void Clear();
  void ApplySample(TvqxCustomMemoView& memo) const;
  void SetAsSample(const TvqxCustomMemoView& memo);
  const TvqxMemoView& Memo() const noexcept { return *FMemo; }

private:
  std::unique_ptr<TvqxMemoView> FMemo;
};

}  // namespace vqx
