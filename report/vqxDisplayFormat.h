#pragma once
// How a text object shows a value: as text, a number, a date-time or a boolean, with a
// picture and the separators to use. One format per expression of the text.

#include <cstdint>
#include <string>

#include "report/vqxCollection.h"

namespace vqx {

enum TvqxFormatKind : std::uint8_t { fkText, fkNumeric, fkDateTime, fkBoolean };
extern const EnumInfo kFormatKindInfo;  // "TvqxFormatKind"

class TvqxFormat : public TvqxCollectionItem {
  VQX_CLASS(TvqxFormat)
  TvqxFormat() = default;
  void Assign(const Persistent& source) override;
  bool StoresUniqueIndex() const override { return false; }

  std::string DecimalSeparator;
  std::string ThousandSeparator;
  std::string FormatStr;
  TvqxFormatKind Kind = fkText;
};

class TvqxFormatCollection : public TvqxCollection {
public:
  TvqxFormatCollection() : TvqxCollection(TvqxFormat::StaticClass()) {}
  TvqxFormat& operator[](size_t index) const { return static_cast<TvqxFormat&>(*Items(index)); }
  TvqxFormat& AddFormat() { return static_cast<TvqxFormat&>(*Add()); }
};

}  // namespace vqx
