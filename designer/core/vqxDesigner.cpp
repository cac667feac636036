/*
 * Describes the designer's settings component to the property system and tracks which instance is
 * current. Constructing a component makes it current, and code elsewhere reads it through
 * Current() or asks vqxDesignerAllows() whether an operation is permitted.
 */
#include "designer/core/vqxDesigner.h"

#include "base/vqxClassDef.h"
#include "platform/vqxFont.h"

namespace vqx {
namespace {

// Names stand in the order of the enum's values, which are implicit, so a new restriction must go
// in at the same position in both lists.
constexpr std::string_view kRestrictionNames[] = {
    "drDontInsertObject",      "drDontDeletePage",       "drDontCreatePage",       "drDontChangePageOptions",
    "drDontCreateReport",      "drDontLoadReport",       "drDontSaveReport",       "drDontPreviewReport",
    "drDontEditVariables",     "drDontChangeReportOptions", "drDontEditReportData", "drDontShowRecentFiles",
    "drDontEditReportScript",  "drDontEditInternalDatasets"};
constexpr std::string_view kUnitNames[] = {"duCM", "duInches", "duPixels", "duChars"};

// Not owned; the component's constructor and destructor keep it up to date.
TvqxDesigner* gCurrent = nullptr;

}  // namespace

const EnumInfo kDesignerRestrictionsInfo{"TvqxDesignerRestrictions", kRestrictionNames};
const EnumInfo kDesignerUnitsInfo{"TvqxDesignerUnits", kUnitNames};

const ClassInfo& TvqxDesigner::StaticClass() {
  using D = TvqxDesigner;
  // Built once, on the first call. The defaults given here repeat the member initialisers in the
  // class, so a change to one needs the same change in the other.
  static const ClassInfo info =
      ClassDef<D, TComponent>("TvqxDesigner")
          .Prop<&D::FCloseQuery>("CloseQuery").Default(true)
          .Prop<&D::FDefaultScriptLanguage>("DefaultScriptLanguage").Default(Variant("PascalScript"))
          .Prop<&D::DefaultFont, &D::SetDefaultFont>("DefaultFont")
          .Prop<&D::FDefaultLeftMargin>("DefaultLeftMargin").Default(10.0)
          .Prop<&D::FDefaultRightMargin>("DefaultRightMargin").Default(10.0)
          .Prop<&D::FDefaultTopMargin>("DefaultTopMargin").Default(10.0)
          .Prop<&D::FDefaultBottomMargin>("DefaultBottomMargin").Default(10.0)
          .Prop<&D::FDefaultPaperSize>("DefaultPaperSize").Default(9)
          .Prop<&D::FDefaultOrientation>("DefaultOrientation").Enum(kPrinterOrientationInfo).Default(poPortrait)
          .Prop<&D::FOpenDir>("OpenDir")
          .Prop<&D::FSaveDir>("SaveDir")
          .Prop<&D::FTemplatesExt>("TemplatesExt").Default(Variant("vq3"))
          .Prop<&D::FTemplateDir>("TemplateDir")
          .Prop<&D::FStandalone>("Standalone").Default(false)
          .Prop<&D::FRestrictions>("Restrictions").Enum(kDesignerRestrictionsInfo).Default(TvqxDesignerRestrictions{})
          .Prop<&D::FRTLLanguage>("RTLLanguage")
          .Prop<&D::FMemoParentFont>("MemoParentFont")
          .Build();
  return info;
}

TvqxDesigner::TvqxDesigner(TComponent* owner) : TComponent(owner), FDefaultFont(std::make_unique<TFont>()) {
  gCurrent = this;
}

TvqxDesigner::~TvqxDesigner() {
  // Destroying an older component leaves a newer current one in place.
  if (gCurrent == this) gCurrent = nullptr;
}

TvqxDesigner* TvqxDesigner::Current() noexcept { return gCurrent; }

// Copies into the font already owned, so references handed out by DefaultFont() stay valid.
void TvqxDesigner::SetDefaultFont(const TFont& font) { FDefaultFont->Assign(font); }

bool vqxDesignerAllows(TvqxDesignerRestriction restriction) noexcept {
  // The null test comes first, so without a designer component nothing is forbidden.
  return !gCurrent || !gCurrent->Restrictions().Contains(restriction);
}

}  // namespace vqx
