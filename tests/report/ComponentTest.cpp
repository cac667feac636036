/*
 * Checks the tree of report components: names and the name index, geometry, anchors and alignment,
 * font inheritance, links between objects, and ownership. Most tests put a root without a parent
 * on the stack and hang heap objects below it, which the root frees when it goes out of scope. The
 * tests then change one object and look at the effect on its parent, children or linked objects,
 * so the order of the calls is part of what is checked.
 */
#include <gtest/gtest.h>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "platform/vqxFont.h"
#include "report/vqxComponent.h"

using namespace vqx;

namespace {

// A plain report object whose alignment a test can set.
class TvqxTestMemoView : public TvqxComponent {
  VQX_CLASS(TvqxTestMemoView)
  using TvqxComponent::TvqxComponent;
  // AlignChildren sees the alignment through this override, so a test can change FAlign directly
  // and call AlignChildren again. With baNone an object stays where its bounds put it.
  TvqxAlign AlignMode() const noexcept override { return FAlign; }
  TvqxAlign FAlign = baNone;
};

const ClassInfo& TvqxTestMemoView::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxTestMemoView, TvqxComponent>("TvqxTestMemoView").Build();
  return info;
}

TvqxTestMemoView* Make(TvqxComponent* parent, const std::string& name = {}, double l = 0, double t = 0,
                       double w = 0, double h = 0) {
  // The parent owns the new object, so the returned pointer is valid only while the parent lives
  // or until a test deletes the object itself.
  auto* c = new TvqxTestMemoView(parent);
  // Without a name the object stays unnamed, which is what the CreateUniqueName test starts from.
  if (!name.empty()) c->SetName(name);
  c->SetBounds(l, t, w, h);
  return c;
}

}  // namespace

TEST(Component, BaseNamesAndUniqueNames) {
  TvqxComponent root(nullptr);
  auto* first = Make(&root);
  // The base name is the class name without its "Tvqx" prefix and "View" suffix: TvqxTestMemoView
  // gives TestMemo.
  EXPECT_EQ(first->BaseName(), "TestMemo");
  first->CreateUniqueName();
  EXPECT_EQ(first->Name(), "TestMemo1");  // a small index starts the search at 1

  TvqxComponent page(nullptr);
  Make(&page, "Page1");
  Make(&page, "MasterData1");
  Make(&page, "TestMemo2");
  Make(&page, "TestMemo3");
  auto* next = Make(&page);
  next->CreateUniqueName();
  EXPECT_EQ(next->Name(), "TestMemo4");  // estimated from the index; TestMemo1 is not reused
  auto* another = Make(&page);
  another->CreateUniqueName();
  EXPECT_EQ(another->Name(), "TestMemo5");
}

TEST(Component, RenamingKeepsTheIndexTrue) {
  TvqxComponent root(nullptr);
  auto* memo = Make(&root, "Memo1");
  memo->SetName("memo1");  // a change of letter case alone is not applied
  EXPECT_EQ(memo->Name(), "Memo1");
  // A name may not start with a digit or contain a space. A refused name throws before anything
  // changes, so the object is still Memo1 afterwards.
  EXPECT_THROW(memo->SetName("1abc"), EVqxError);
  EXPECT_THROW(memo->SetName("a b"), EVqxError);
  EXPECT_EQ(memo->Name(), "Memo1");
  memo->SetName("Total");
  // The old entry has to go when the new one is added, and lookups ignore letter case.
  EXPECT_EQ(root.IndexedObject("MEMO1"), nullptr);
  EXPECT_EQ(root.IndexedObject("total"), memo);
  // An empty name is allowed and takes the object out of the index.
  memo->SetName("");
  EXPECT_EQ(root.IndexedObject("Total"), nullptr);

  // A freed object leaves no entry behind that could point to it.
  auto* gone = Make(&root, "Gone");
  delete gone;
  EXPECT_EQ(root.IndexedObject("Gone"), nullptr);
  auto* reused = Make(&root, "Gone");
  EXPECT_EQ(root.IndexedObject("Gone"), reused);
  EXPECT_EQ(root.FindObject("GONE"), reused);

  // Moving a subtree moves its names from one tree's index to the other's.
  TvqxComponent other(nullptr);
  auto* band = Make(&root, "Band");
  Make(band, "Inner");
  // Only band gets a new parent; Inner stays its child, yet its index entry has to move as well,
  // because the index belongs to the root of the tree.
  band->SetParent(&other);
  EXPECT_EQ(root.IndexedObject("Inner"), nullptr);
  ASSERT_NE(other.IndexedObject("Inner"), nullptr);
  EXPECT_EQ(other.IndexedObject("Inner")->Parent(), band);
  EXPECT_THROW(root.SetParent(reused), EVqxError);  // no cycles
}

TEST(Component, GeometryThroughNestedParents) {
  TvqxComponent page(nullptr);
  auto* band = Make(&page, "Band", 10, 100, 500, 50);
  auto* memo = Make(band, "Memo", 5, 7, 20, 10);
  // Absolute positions add up the parents' offsets: 10 + 5 = 15 and 100 + 7 = 107. With a size of
  // 20 by 10 the memo ends at (35, 117), the corner used below.
  EXPECT_DOUBLE_EQ(memo->AbsLeft(), 15);
  EXPECT_DOUBLE_EQ(memo->AbsTop(), 107);
  EXPECT_TRUE(memo->IsContain(35, 117));  // edges are inclusive
  EXPECT_FALSE(memo->IsContain(35.1, 117));
  EXPECT_TRUE(memo->IsInRect({35, 117, 40, 120}));  // touching counts
  // Both band and memo contain (20, 110), and the innermost one wins. At (100, 110) the point is
  // beyond the memo's right edge of 35, which leaves the band.
  EXPECT_EQ(page.GetContainedComponent(20, 110), memo);
  EXPECT_EQ(page.GetContainedComponent(100, 110), band);

  auto* line = Make(band, "Line", 50, 0, 0, 40);  // a vertical line of width 0
  // The line stands at 10 + 50 = 60. A line without width could hardly be hit, so a point 4 away
  // still counts and one 4.5 away does not.
  EXPECT_TRUE(line->IsContain(64, 120));
  EXPECT_FALSE(line->IsContain(64.5, 120));
}

TEST(Component, AnchorsFollowTheParentsSize) {
  TvqxComponent band(nullptr);
  band.SetBounds(0, 0, 100, 50);
  // Left and width expected after the band has grown by 10; each child starts at left 10 with
  // width 20.
  struct Case {
    TvqxAnchors anchors;
    double left, width;
  };
  const Case cases[] = {
      {{vqaLeft, vqaTop}, 10, 20},            // unchanged
      {{vqaRight, vqaTop}, 20, 20},           // moves
      {{vqaLeft, vqaRight, vqaTop}, 10, 30},  // widens
      {{vqaTop}, 18, 20},                     // moves by round(10 / 1.18) = 8
  };
  std::vector<TvqxComponent*> children;
  for (const Case& c : cases) {
    auto* child = Make(&band, {}, 10, 0, 20, 10);
    child->SetAnchors(c.anchors);
    children.push_back(child);
  }
  band.SetWidth(100.005);  // below the threshold: nothing moves
  EXPECT_DOUBLE_EQ(children[1]->Left(), 10);
  // The step from 100.005 to 110.005 is 10, the distance by which the right-anchored child moves
  // and the one anchored on both sides widens.
  band.SetWidth(110.005);
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_DOUBLE_EQ(children[i]->Left(), cases[i].left) << i;
    EXPECT_DOUBLE_EQ(children[i]->Width(), cases[i].width) << i;
  }
}

TEST(Component, AlignChildrenPlacesByNeighbours) {
  TvqxComponent band(nullptr);
  band.SetBounds(0, 0, 300, 40);
  auto* a = Make(&band, "A", 50, 0, 30, 20);
  auto* b = Make(&band, "B", 120, 5, 40, 20);
  // It spans 25 to 35 vertically, while B ends at 5 + 20 = 25; touching edges do not make them
  // neighbours, so it goes to the band's left edge.
  auto* alone = Make(&band, "Alone", 200, 25, 10, 10);  // overlaps neither vertically
  auto* right = Make(&band, "Right", 250, 0, 25, 20);
  auto* client = Make(&band, "Client", 0, 0, 1, 1);
  a->FAlign = b->FAlign = alone->FAlign = baLeft;
  right->FAlign = baRight;
  client->FAlign = baHidden;  // takes no part
  band.AlignChildren();
  EXPECT_DOUBLE_EQ(a->Left(), 0);
  // B shares the heights 5 to 20 with A, so it stops at A's right edge, 0 + 30, instead of going
  // to 0.
  EXPECT_DOUBLE_EQ(b->Left(), 30);
  EXPECT_DOUBLE_EQ(alone->Left(), 0);
  // Flush with the band's right edge: 300 - 25 = 275.
  EXPECT_DOUBLE_EQ(right->Left(), 275);
  EXPECT_DOUBLE_EQ(client->Left(), 0);
  client->FAlign = baClient;
  band.AlignChildren();
  EXPECT_DOUBLE_EQ(client->Width(), 300);
  EXPECT_DOUBLE_EQ(client->Height(), 40);
}

TEST(Component, FontFlowsDownToInheritingChildren) {
  TvqxComponent band(nullptr);
  auto* inherits = Make(&band);
  auto* own = Make(&band);
  TFont courier;
  courier.SetName("Courier New");
  own->SetFont(courier);
  EXPECT_FALSE(own->ParentFont());
  // Font() gives access to the live font, so changing it in place must both end the band's own
  // inheritance and reach the children that still inherit.
  band.Font().SetSize(14);
  EXPECT_FALSE(band.ParentFont());
  EXPECT_EQ(inherits->Font().Size(), 14);
  EXPECT_TRUE(inherits->ParentFont());
  EXPECT_EQ(own->Font().Size(), 10);
  EXPECT_EQ(own->Font().Name(), "Courier New");
  // A new child takes its parent's font.
  EXPECT_EQ(Make(&band)->Font().Size(), 14);
}

TEST(Component, LinksToFreedObjectsClearThemselves) {
  auto* original = new TvqxComponent(nullptr);
  TvqxComponent copy(nullptr);
  copy.SetOriginalComponent(original);
  EXPECT_EQ(copy.OriginalComponent(), original);
  delete original;
  EXPECT_EQ(copy.OriginalComponent(), nullptr);

  // A copy freed first leaves nothing behind in the original either.
  TvqxComponent template_(nullptr);
  { TvqxComponent printed(nullptr); printed.SetOriginalComponent(&template_); }
  // Linking and freeing a second copy would run into a dangling entry if the first copy had left
  // one in template_.
  auto* again = new TvqxComponent(nullptr);
  again->SetOriginalComponent(&template_);
  delete again;
}

TEST(Component, OwnedComponentsAndSerials) {
  auto* owner = new TComponent(nullptr);
  auto* child = new TvqxComponent(owner);
  // The number is kept because the pointer dangles once the owner is deleted; looking up the
  // serial then gives null instead.
  const std::uint64_t serial = child->Serial();
  EXPECT_EQ(TComponent::FromSerial(serial), child);
  EXPECT_EQ(owner->FindComponent("x"), nullptr);
  child->SetName("x");
  EXPECT_EQ(owner->FindComponent("X"), child);
  auto* clash = new TComponent(owner);
  EXPECT_THROW(clash->SetName("X"), EVqxError);  // the owner's uniqueness check
  delete owner;                                   // frees what it owns
  EXPECT_EQ(TComponent::FromSerial(serial), nullptr);
}
