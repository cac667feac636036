#pragma once
// The designer as the rest of the system sees it: the report being edited, the current page,
// the objects that can be selected, the selection, and the operations property editors and
// in-place editors call after they change something.

#include <string>
#include <vector>

#include "base/vqxStringList.h"
#include "designer/core/vqxSelectedObjects.h"

namespace vqx {

class TvqxComponent;
class TvqxPage;
class TvqxReport;

// Who made the last change, so that it is not refreshed from the change it made itself.
enum class TvqxModifier { None, Window, Workspace, Inspector, DataTree, ReportTree };

class TvqxCustomDesigner {
public:
  TvqxCustomDesigner(TvqxReport& report, bool isPreviewDesigner) noexcept
      : FReport(report), FIsPreviewDesigner(isPreviewDesigner) {}
  virtual ~TvqxCustomDesigner() = default;
  TvqxCustomDesigner(const TvqxCustomDesigner&) = delete;
  TvqxCustomDesigner& operator=(const TvqxCustomDesigner&) = delete;

  TvqxReport& Report() const noexcept { return FReport; }
  // Edits one prepared page of the preview instead of a template.
  bool IsPreviewDesigner() const noexcept { return FIsPreviewDesigner; }
  bool Modified() const noexcept { return FModified; }
  // The current page; null while the script page is shown.
  TvqxPage* Page() const noexcept { return FPage; }
  // Every object of the current page, then the report and the page: what can be selected,
  // hit and searched.
  const std::vector<TvqxComponent*>& Objects() const noexcept { return FObjects; }
  TvqxSelectedObjectsList& SelectedObjects() noexcept { return FSelectedObjects; }
  const TvqxSelectedObjectsList& SelectedObjects() const noexcept { return FSelectedObjects; }

  // Stores the flag; a change also marks the report modified.
  virtual void SetModified(bool value);
  virtual void SetPage(TvqxPage* page) { FPage = page; }
  virtual StringList GetCode() const;
  // An expression for `text` chosen by the user (the expression editor); the text as it is here.
  virtual std::string InsertExpression(const std::string& text) { return text; }
  virtual bool IsChangedExpression(const std::string& /*old*/, std::string& /*changed*/) { return false; }
  virtual void Lock();
  virtual void ReloadPages(int index) = 0;
  virtual void ReloadReport() = 0;
  virtual void ReloadObjects(bool resetSelection = true) = 0;
  virtual void UpdateDataTree() {}
  virtual void UpdatePage() {}
  virtual void UpdateInspector() {}
  void DisableInspectorUpdate() noexcept { FInspectorLock = true; }
  void EnableInspectorUpdate() noexcept { FInspectorLock = false; }
  bool InspectorLocked() const noexcept { return FInspectorLock; }
  // Objects that are parts of a container (table rows, cells) copy and paste their own way.
  virtual void InternalCopy() {}
  virtual void InternalPaste() {}
  virtual bool InternalIsPasteAvailable() const { return false; }

protected:
  std::vector<TvqxComponent*>& MutableObjects() noexcept { return FObjects; }
  void StoreModified(bool value) noexcept { FModified = value; }

private:
  TvqxReport& FReport;
  bool FIsPreviewDesigner;
  bool FModified = false;
  bool FInspectorLock = false;
  TvqxPage* FPage = nullptr;
  std::vector<TvqxComponent*> FObjects;
  TvqxSelectedObjectsList FSelectedObjects;
};

}  // namespace vqx
