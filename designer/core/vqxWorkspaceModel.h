#pragma once
// What the design workspace decides, without a window: the gestures of the mouse (select,
// move, size with the handles, size a band by its edge, scale several objects, rubber band,
// insert), grid snapping, the keyboard table, deleting, grouping, guides and alignment lines,
// and fields dropped from the data tree. Positions are report units from the top left of
// the page's printable area; the widget converts its pixels and paints what this answers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report/vqxTypes.h"

namespace vqx {

class ClassInfo;
class TvqxBand;
class TvqxComponent;
class TvqxDesignSession;

enum class TvqxDesignTool : std::uint8_t { Select, Hand, Zoom, Text, Format, Editor };
enum class TvqxGesture : std::uint8_t {
  None, Move, Size, SizeBand, Scale, InPlaceEdit, SelectionRect, InsertObject, InsertLine, MoveGuide, Container
};
// Which handle the mouse is over, as the cursor shows it.
enum TvqxCursorType : std::uint8_t {
  crNone, crTopLeft, crBottomRight, crTopRight, crBottomLeft, crRightMiddle, crLeftMiddle, crTopMiddle,
  crBottomMiddle, crLineStart, crLineEnd, crBandEdge, crInPlaceEdit,
  // a container's handles: a column's right edge, a row's bottom edge, both, a selector strip
  // of columns or of rows, the handle that moves the whole object
  crColumnSplit, crRowSplit, crCellSplit, crSelectColumn, crSelectRow, crMoveAll
};

struct TvqxMouse {
  double X = 0, Y = 0;
  bool Shift = false, Ctrl = false, Alt = false;
  bool Right = false;
};

enum class TvqxKey : std::uint8_t { Left, Right, Up, Down, Tab, Enter, Delete, Escape };

// A temporary line drawn where an edge of the moving object meets one of another object.
struct TvqxAlignLine {
  double X1, Y1, X2, Y2;
};

// A field of the data tree dropped on the page; no data set for variables and the like.
struct TvqxDroppedField {
  std::string DataSet;  // the alias; empty for a variable
  std::string Field;    // the field or variable name; empty for a whole data set
  std::string Caption;  // its display name, for the caption above it
};

class TvqxWorkspaceModel {
public:
  explicit TvqxWorkspaceModel(TvqxDesignSession& session) noexcept : FSession(session) {}

  // ---- settings the window gives ----
  bool GridAlign() const noexcept { return FGridAlign; }
  void SetGridAlign(bool on) noexcept { FGridAlign = on; }
  bool StickToGuides() const noexcept { return FStickToGuides; }
  void SetStickToGuides(bool on) noexcept { FStickToGuides = on; }
  bool GuidesAsAnchor() const noexcept { return FGuidesAsAnchor; }
  void SetGuidesAsAnchor(bool on) noexcept { FGuidesAsAnchor = on; }
  TvqxDesignTool Tool() const noexcept { return FTool; }
  // The format painter takes the text object selected when it is chosen as its source.
  void SetTool(TvqxDesignTool tool);
  // The next drawn rectangle inserts an object of `cls` (null: back to selecting); lines
  // stay armed after one is drawn.
  void SetInsertion(const ClassInfo* cls, std::uint16_t flags = 0);
  const ClassInfo* Insertion() const noexcept { return FInsertClass; }
  // Called instead of the built-in editor on Enter and double clicks.
  std::function<void(TvqxComponent&)> OnEdit;

  // ---- input ----
  void MouseDown(const TvqxMouse& m);
  void MouseMove(const TvqxMouse& m);
  void MouseUp(const TvqxMouse& m);
  // The mouse passing with no button down; true when the page must be painted again.
  bool Hover(double x, double y);
  // True when the key was the workspace's.
  bool KeyDown(TvqxKey key, bool shift, bool ctrl, bool alt);

  // Pasted objects follow the mouse from (x, y) until a click puts them down; Escape takes
  // them away again.
  void StartSimulatedMove(double x, double y);
  bool Simulating() const noexcept { return FSimulating; }

  // ---- what to paint ----
  TvqxGesture Gesture() const noexcept { return FGesture; }
  // `alt`: over a text object the in-place edit cursor shows.
  TvqxCursorType CursorAt(double x, double y, bool alt = false) const;
  // The rubber band or the insertion frame while drawn (Left, Top, Width, Height).
  TvqxRect SelectionRect() const;
  TvqxRect InsertionFrame() const;
  const std::vector<TvqxAlignLine>& AlignLines() const noexcept { return FAlignLines; }

  // ---- commands ----
  // The smallest group number no object of the page uses, given to the whole selection.
  void GroupSelection();
  void UngroupSelection();
  // Adds every object that shares a group with a selected one.
  void ExpandGroups();
  // Deletes what may be deleted; restricted objects stay selected.
  void DeleteSelection();
  // Creates bound text objects (and their captions, and bands for whole data sets) from the
  // point (x, y) on; answers what was made.
  std::vector<TvqxComponent*> DropFields(const std::vector<TvqxDroppedField>& fields, double x, double y,
                                         bool captions);
  // A guide at `position` (vertical: an X), snapped to the grid when grid alignment is on.
  void AddGuide(bool vertical, double position);

  // Stacking and re-parenting after a gesture: bands in print order, each moved object in the
  // band or container under its top-left corner.
  void AdjustBands();

private:
  struct Saved {
    TvqxComponent* Object;
    TvqxRect Rect;
    TvqxAlign Align;
  };
  TvqxComponent* SingleSelected() const;
  // Starts moving the selection from the mouse down.
  void StartMove();
  TvqxCursorType HandleAt(const TvqxComponent& c, double x, double y) const;
  TvqxBand* BandEdgeAt(double x, double y) const;
  // The delta snapped to the grid (nothing until a whole step is reached).
  bool SnapDelta(const TvqxMouse& m, double& dx, double& dy);
  void MoveSelection(double dx, double dy);
  void SizeSelection(double dx, double dy);
  void ScaleSelection(double x, double y);
  void SizeBand(double dx, double dy);
  void FinishRect();
  void FinishInsert(const TvqxMouse& m);
  void FinishGesture();
  void SnapToGuides(double& dx, double& dy) const;
  // The guide under (x, y): its list and index, or false.
  bool GuideAt(double x, double y, bool& vertical, int& index) const;
  void MoveGuide(double position);
  void FinishGuide();
  void UpdateAlignLines();
  void Reparent(TvqxComponent& c);
  void SelectNearest(TvqxKey key);
  void MoveToNeighbour(TvqxKey key);
  void Commit();

  TvqxDesignSession& FSession;
  bool FGridAlign = true;
  bool FStickToGuides = true;
  bool FGuidesAsAnchor = true;
  bool FGuideVertical = false;
  int FGuideIndex = -1;
  double FGuidePosition = 0;
  TvqxDesignTool FTool = TvqxDesignTool::Select;
  TvqxGesture FGesture = TvqxGesture::None;
  TvqxCursorType FHandle = crNone;
  const ClassInfo* FInsertClass = nullptr;
  std::uint16_t FInsertFlags = 0;
  bool FInsertLine = false;
  TvqxBand* FSizedBand = nullptr;
  class TvqxDesignContainer* FContainer = nullptr;  // the one whose gesture runs
  double FDownX = 0, FDownY = 0;  // where the gesture began
  double FLastX = 0, FLastY = 0;  // the last position applied
  double FAccX = 0, FAccY = 0;    // the delta not applied yet (grid)
  double FCurX = 0, FCurY = 0;
  bool FModified = false;
  bool FSelectionChanged = false;
  TvqxRect FScaleRect;
  bool FVerticalBandJoined = false;
  bool FSimulating = false;  // a vertical band's first drag took the views in it
  std::vector<Saved> FSaved;
  std::vector<TvqxAlignLine> FAlignLines;
  std::string FFormatSource;  // by name: the source may be freed meanwhile
};

}  // namespace vqx
