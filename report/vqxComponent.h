#pragma once
// The base of every report object: the tree of parents and children (the child list is the
// z-order), naming with the tree's name index, geometry in report units with anchors and
// alignment, the font children inherit, restrictions and the style flags.
//
// Ownership: an object created with a report object as owner belongs to that object's report
// (names are unique per report) and is a child of it; parents free their children, so a
// detached tree is freed through its root.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxComponent.h"
#include "report/vqxTypes.h"

namespace vqx {

class Stream;
class StringList;
class TFont;
class TvqxComponent;
class TvqxPage;
class TvqxReport;
class TvqxXMLItem;

// The children of a report object in z-order (first drawn first). Insertions and removals
// happen through SetParent; the list itself only reorders.
class TvqxObjectList {
public:
  size_t Count() const noexcept { return FItems.size(); }
  bool Empty() const noexcept { return FItems.empty(); }
  TvqxComponent* operator[](size_t index) const { return FItems.at(index); }
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }
  std::ptrdiff_t IndexOf(const TvqxComponent* item) const noexcept;
  void Move(size_t from, size_t to);
  void Exchange(size_t a, size_t b);

private:
  friend class TvqxComponent;
  std::vector<TvqxComponent*> FItems;
};

class TvqxComponent : public TComponent {
  VQX_CLASS(TvqxComponent)

  explicit TvqxComponent(TComponent* owner);
  ~TvqxComponent() override;

  // An object of `cls` as the designer inserts one: designing, with the class's defaults for
  // the designer's insertion flags.
  static TvqxComponent* DesignCreate(const ClassInfo& cls, TComponent* owner, std::uint16_t flags);
  virtual void DesignCreated(std::uint16_t /*flags*/) {}

  // ---- tree ----
  const TvqxObjectList& Objects() const noexcept { return FObjects; }
  TvqxObjectList& Objects() noexcept { return FObjects; }
  // All descendants, depth first, parents before their children, without this object.
  std::vector<TvqxComponent*> AllObjects() const;
  TvqxComponent* Parent() const noexcept { return FParent; }
  virtual void SetParent(TvqxComponent* parent);
  TvqxPage* Page() const noexcept;
  TvqxReport* Report() const noexcept;
  // The report object of the tree as a component (the owner of every object in it), or null.
  TvqxComponent* ReportNode() const noexcept;
  TvqxComponent* TopParent() const noexcept;
  // Frees the children, except those an ancestor template introduced (they are cleared).
  virtual void Clear();
  // Called for every object when the report's script is prepared, before a run.
  virtual void BeforeStartReport() {}
  // Told about every data row the engine prints when listed in its notify list.
  virtual void OnNotify(TvqxComponent* /*sender*/) {}
  // Called once the designer has pasted this object onto a page.
  virtual void OnPaste() {}

  // ---- naming ----
  // Duplicate names within the report raise "Duplicate name"; objects an ancestor template
  // introduced cannot be renamed.
  void SetName(const std::string& name) override;
  void CreateUniqueName(TvqxComponent* defaultReport = nullptr);
  virtual TvqxComponent* FindObject(std::string_view name) const;
  // Stem of default names: the class name without "Tvqx" and "View" (Memo, MasterData).
  const std::string& BaseName() const;
  // The object a name stands for in this tree's name index, or null.
  TvqxComponent* IndexedObject(std::string_view name) const;

  // ---- geometry (report units; Left and Top relative to the parent) ----
  double Left() const noexcept { return FLeft; }
  double Top() const noexcept { return FTop; }
  double Width() const noexcept { return FWidth; }
  double Height() const noexcept { return FHeight; }
  virtual void SetLeft(double value);
  virtual void SetTop(double value);
  virtual void SetWidth(double value);
  virtual void SetHeight(double value);
  void SetBounds(double left, double top, double width, double height);
  double AbsLeft() const noexcept;
  double AbsTop() const noexcept;
  virtual TvqxRect GetClientArea() const;
  virtual bool IsLeftStored() const { return true; }
  virtual bool IsTopStored() const { return true; }
  virtual bool IsWidthStored() const { return true; }
  virtual bool IsHeightStored() const { return true; }
  TvqxAnchors Anchors() const noexcept { return FAnchors; }
  virtual void SetAnchors(TvqxAnchors anchors);
  void LockAnchorsUpdate() noexcept { FAnchorsUpdating = true; }
  void UnlockAnchorsUpdate() noexcept { FAnchorsUpdating = false; }
  // The parent's size changed by the deltas: move or size the children by their anchors.
  virtual void UpdateAnchors(double deltaX, double deltaY);
  // Places the children by their Align; views answer their own Align, others baHidden.
  virtual void AlignChildren(bool ignoreInvisible = false, TvqxMirrorControlModes modes = {});
  virtual TvqxAlign AlignMode() const noexcept { return baHidden; }
  virtual void DoMirror(TvqxMirrorControlModes modes);
  virtual void MirrorContent(TvqxMirrorControlModes) {}

  // ---- hit tests (absolute units) ----
  virtual bool IsContain(double x, double y) const;
  virtual bool IsInRect(const TvqxRect& rect) const;
  // The object a click at (x, y) hits, or null.
  virtual TvqxComponent* GetContainedComponent(double x, double y, TvqxComponent* isCanContain = nullptr);
  virtual void GetContainedComponents(const TvqxRect& rect, const ClassInfo& inheritsFrom,
                                      std::vector<TvqxComponent*>& found, bool selectContainers = false);
  bool IsAcceptControl(const TvqxComponent* control) const;
  virtual bool IsAcceptAsChild(const TvqxComponent*) const { return false; }
  bool IsAcceptControls() const noexcept { return FComponentStyle.Contains(cstAcceptsChildren); }

  // ---- font ----
  TFont& Font() const noexcept { return *FFont; }
  virtual void SetFont(const TFont& font);
  bool ParentFont() const noexcept { return FParentFont; }
  virtual void SetParentFont(bool value);
  bool IsFontStored() const noexcept { return !FParentFont; }

  // ---- state and flags ----
  TvqxRestrictions Restrictions() const { return GetRestrictions(); }
  void SetRestrictions(TvqxRestrictions r) noexcept { FRestrictions = r; }
  bool Visible() const noexcept { return FVisible; }
  virtual void SetVisible(bool value) { FVisible = value; }
  std::int32_t GroupIndex() const noexcept { return FGroupIndex; }
  void SetGroupIndex(std::int32_t value) noexcept { FGroupIndex = value; }
  const std::string& Description() const noexcept { return FDescription; }
  void SetDescription(std::string value) { FDescription = std::move(value); }
  virtual std::string GetDescription() const { return std::string(ClassName()); }
  std::int64_t IndexTag() const noexcept { return FIndexTag; }
  void SetIndexTag(std::int64_t value) noexcept { FIndexTag = value; }
  bool AllowMirrorMode() const noexcept { return FAllowMirrorMode; }
  void SetAllowMirrorMode(bool value) noexcept { FAllowMirrorMode = value; }
  TvqxComponentStyle ComponentStyle() const noexcept { return FComponentStyle; }
  void SetComponentStyle(TvqxComponentStyle s) noexcept { FComponentStyle = s; }
  bool IsDesigning() const noexcept { return FIsDesigning; }
  void SetIsDesigning(bool value) noexcept { FIsDesigning = value; }
  bool IsLoading() const noexcept { return FIsLoading || IsState(csLoading); }
  void SetIsLoading(bool value) noexcept { FIsLoading = value; }
  bool IsPrinting() const noexcept { return FIsPrinting; }
  void SetIsPrinting(bool value) noexcept { FIsPrinting = value; }
  bool IsWriting() const noexcept { return FIsWriting; }
  void SetIsWriting(bool value) noexcept { FIsWriting = value; }
  bool IsAncestor() const noexcept { return FAncestor || IsState(csAncestor); }
  void SetAncestor(bool value) noexcept { FAncestor = value; }
  bool IsSelected() const noexcept { return FSelectList != nullptr; }
  void SetSelectList(const void* list) noexcept { FSelectList = list; }

  // Printed copies remember the template object they came from; the link clears itself when
  // that object is freed.
  const std::string& AliasName() const noexcept { return FAliasName; }
  void SetAliasName(std::string name) { FAliasName = std::move(name); }
  TvqxComponent* OriginalComponent() const noexcept { return FOriginalComponent; }
  void SetOriginalComponent(TvqxComponent* original);
  const TvqxRect& OriginalRect() const noexcept { return FOriginalRect; }
  TvqxXMLItem* SerializedItem() const noexcept { return FSerializedItem; }
  void SetSerializedItem(TvqxXMLItem* item) noexcept { FSerializedItem = item; }

  // ---- storage ----
  // The object (and, with saveChildren, its subtree) as one XML document.
  virtual void SaveToStream(Stream& stream, bool saveChildren = true, bool saveDefaultValues = false,
                            bool streaming = false);
  // Frees the children first (unless only ancestor differences are read), then reads.
  virtual void LoadFromStream(Stream& stream);
  // From another report object: all its properties through the template format, no children.
  void Assign(const Persistent& source) override;
  void AssignAll(const TvqxComponent& source, bool streaming = false);
  // AssignAll, then each copied object takes the alias and the template link of its source.
  void AssignAllWithOriginals(const TvqxComponent& source, bool streaming = false);
  bool AncestorOnlyStream() const noexcept { return FAncestorOnlyStream; }
  void SetAncestorOnlyStream(bool on) noexcept { FAncestorOnlyStream = on; }

  // Difference texts for prepared pages: attributes that differ from `other`, each " name=\"value\"".
  virtual std::string Diff(const TvqxComponent& other);
  // Whether Diff's hand-written rules decide about a published property (writing it or leaving
  // it out on purpose); each class with a rule of its own extends this next to its Diff. The
  // answer depends on the class alone.
  virtual bool DiffRuleCovers(std::string_view property) const;
  // Diff followed by every other published property that differs, generated from the
  // reflection table, so a property a class adds cannot be forgotten.
  std::string PreparedDiff(const TvqxComponent& other);
  // The published properties no rule covers, worked out once per class.
  const std::vector<std::string_view>& PropertiesBelowDiffRule() const;
  std::string InternalDiff(const TvqxComponent& other);
  // Published properties against `other` (as the serializer writes them), then InternalDiff.
  std::string AllDiff(const TvqxComponent* other);
  static std::string DiffFont(const TFont& font, const TFont& other, std::string_view add);
  // A text object that sizes itself leaves its width out of difference texts.
  virtual bool IsAutoWidth() const { return false; }
  // The report keeps the error lines a load collects.
  virtual void AddLoadErrors(const StringList&) {}

  // ---- storage hooks of the template format ----
  // A text object's text travels as the attribute "Text" after the properties.
  virtual bool HasTextAttribute() const { return false; }
  virtual std::string TextAttribute() const { return {}; }
  virtual void SetTextAttribute(const std::string&) {}
  // Objects with cstNestedProps write and read child elements of their own.
  virtual void WriteNestedProperties(TvqxXMLItem&, const TvqxComponent* /*ancestor*/) {}
  virtual bool ReadNestedProperty(TvqxXMLItem&) { return false; }
  // Runs once a read has finished and references are resolved.
  virtual void Loaded() {}

  // Kind tests the tree needs without knowing every class.
  virtual TvqxReport* AsReport() noexcept { return nullptr; }
  virtual TvqxPage* AsPage() noexcept { return nullptr; }
  virtual bool IsBand() const noexcept { return false; }
  virtual bool IsNullBand() const noexcept { return false; }
  // Children of a dialog page keep their own coordinates as absolute ones.
  virtual bool IsDialogPage() const noexcept { return false; }

protected:
  virtual TvqxRestrictions GetRestrictions() const { return FRestrictions; }
  void SetBaseName(std::string name) { FBaseName = std::move(name); }
  // Points `link` at `target` with free notification, so the link can clear itself: the
  // class's Notification calls ClearLink when a component is removed.
  template <class T>
  void SetLink(T*& link, T* target) {
    if (link == target) return;
    if (link) link->RemoveFreeNotification(this);
    link = target;
    if (link) link->FreeNotification(this);
  }
  template <class T>
  static void ClearLink(T*& link, const TComponent* removed) noexcept {
    if (link && static_cast<const TComponent*>(link) == removed) link = nullptr;
  }
  virtual void FontChanged();
  // Told about every child inserted into or removed from Objects.
  virtual void ObjectListNotify(TvqxComponent* child, TOperation operation);
  void Notification(TComponent* component, TOperation operation) override;

  TvqxComponentStyle FComponentStyle{cstToPreview};
  TvqxRect FOriginalRect;
  double FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;

private:
  class NameIndex;
  NameIndex* GetNameIndex();
  void IndexSubtree(NameIndex& index, TvqxComponent* root, bool add);

  std::unique_ptr<TFont> FFont;
  TvqxObjectList FObjects;
  std::unique_ptr<NameIndex> FSortedObjects;  // kept by the topmost object of a tree only
  bool FParentFont = true;
  std::int32_t FGroupIndex = 0;
  bool FIsDesigning = false, FIsLoading = false, FIsPrinting = false, FIsWriting = false;
  const void* FSelectList = nullptr;
  TvqxRestrictions FRestrictions;
  bool FVisible = true;
  std::string FDescription;
  std::int64_t FIndexTag = 0;
  TvqxAnchors FAnchors{vqaLeft, vqaTop};
  bool FAnchorsUpdating = false;
  bool FAllowMirrorMode = false;
  TvqxComponent* FParent = nullptr;
  std::string FAliasName;
  mutable std::string FBaseName;
  bool FAncestor = false;
  bool FAncestorOnlyStream = false;
  TvqxComponent* FOriginalComponent = nullptr;
  TvqxXMLItem* FSerializedItem = nullptr;
};

}  // namespace vqx
