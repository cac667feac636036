#pragma once
// Named styles (font, fill and frame) that text objects take by name, the report's style
// set, and style sheets: several sets kept in one ".vs3" file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vqxColor.h"
#include "report/vqxCollection.h"
#include "report/vqxFill.h"

namespace vqx {

class Stream;
class StringList;
class TFont;
class TvqxFrame;
class TvqxReport;
class TvqxStyles;

class TvqxStyleItem : public TvqxCollectionItem {
  VQX_CLASS(TvqxStyleItem)
  TvqxStyleItem();
  ~TvqxStyleItem() override;
  void Assign(const Persistent& source) override;
  std::string InheritedName() const override;

  const std::string& Name() const noexcept { return FName; }
  // Raises "Duplicate name" when another item of the set has the name (ignoring case).
  void SetName(const std::string& name);
  // "Style" and the smallest number from 1 that no item of the set uses.
  void CreateUniqueName();

  TFont& Font() const noexcept { return *FFont; }
  void SetFont(const TFont& font);
  TvqxFrame& Frame() const noexcept { return *FFrame; }
  void SetFrame(const TvqxFrame& frame);
  TvqxCustomFill& Fill() const noexcept { return *FFill; }
  void SetFill(const TvqxCustomFill& fill);
  TvqxFillType FillType() const noexcept { return FFill->FillType(); }
  void SetFillType(TvqxFillType type);
  // The brush's background, a gradient's start colour, else clNone.
  TColor Color() const noexcept;
  void SetColor(TColor color);

  bool ApplyFont = true;
  bool ApplyFill = true;
  bool ApplyFrame = true;

private:
  TvqxStyles* Styles() const noexcept;

  std::string FName;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TvqxFrame> FFrame;
  std::unique_ptr<TvqxCustomFill> FFill;
};

class TvqxXMLItem;

class TvqxStyles : public TvqxCollection {
public:
  explicit TvqxStyles(TvqxReport* report = nullptr);

  TvqxReport* Report() const noexcept { return FReport; }
  TvqxStyleItem& operator[](size_t index) const { return static_cast<TvqxStyleItem&>(*Items(index)); }
  TvqxStyleItem& AddStyle() { return static_cast<TvqxStyleItem&>(*Add()); }
  TvqxStyleItem* Find(std::string_view name) const noexcept;
  void GetList(StringList& list) const;
  // Gives every text object of the report its style again (or none when the set lacks it).
  void Apply();

  std::string Name;

  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(Stream& stream);
  void SaveToFile(const std::string& fileName) const;
  void SaveToStream(Stream& stream) const;
  void LoadFromXMLItem(const TvqxXMLItem& item, bool oldXMLFormat);
  void SaveToXMLItem(TvqxXMLItem& item) const;

private:
  TvqxReport* FReport;
};

class TvqxStyleSheet {
public:
  TvqxStyleSheet();
  ~TvqxStyleSheet();

  // A new set that belongs to no report.
  TvqxStyles& Add();
  void Delete(size_t index);
  void Clear() noexcept { FItems.clear(); }
  size_t Count() const noexcept { return FItems.size(); }
  TvqxStyles& Items(size_t index) const { return *FItems.at(index); }
  TvqxStyles* Find(std::string_view name) const noexcept;
  void GetList(StringList& list) const;

  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(Stream& stream);
  void SaveToFile(const std::string& fileName) const;
  void SaveToStream(Stream& stream) const;

private:
  std::vector<std::unique_ptr<TvqxStyles>> FItems;
};

}  // namespace vqx
