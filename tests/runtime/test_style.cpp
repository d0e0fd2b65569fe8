// Control styles and stylists: value resolution, broadcasts, derived values, border and
// check-box painting, window regions and the default stylists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/units.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/graphic.h"
#include "runtime/lu_style.h"
#include "runtime/lu_xptheme.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

// A style that logs StyleChanged and can be made hot, with a default stylist of choice.
class TLogStyle : public TzoControlCustomStyle {
 public:
  // The base constructor finishes before FDefault is set, and a virtual call made inside it would
  // not reach the overrides below. The default given here can therefore take effect only in calls
  // made after construction of the base.
  explicit TLogStyle(TWinControl* AControl, TzoControlCustomStylist* ADefault = nullptr)
      : TzoControlCustomStyle(AControl), FDefault(ADefault) {}
  TzoControlCustomStylist* GetDefaultStylist() override {
    // A null FDefault means no choice was made, so the base class decides which shared stylist
    // applies.
    return FDefault ? FDefault : TzoControlCustomStyle::GetDefaultStylist();
  }
  // Hot has three states: negative asks the base class, 0 forces not hot, and a positive value
  // forces hot. Tests that leave it at -1 exercise the real rule.
  bool IsHot() override { return Hot < 0 ? TzoControlCustomStyle::IsHot() : Hot > 0; }
  bool FlatOuterEdge() override { return FlatOuter; }
  void StyleChanged(bool ContentOnly) override {
    // The flag is logged before the callback runs, so the call is already counted if OnChanged
    // frees other styles. The base method is not called, so nothing is repainted or recalculated
    // on a change; tests that need such an effect ask for it explicitly.
    Changes.push_back(ContentOnly);
    if (OnChanged) OnChanged();
  }
  std::vector<bool> Changes;
  Integer Hot = -1;  // -1: the base's answer
  bool FlatOuter = false;
  std::function<void()> OnChanged;

 private:
  TzoControlCustomStylist* FDefault;
};

// Walks the stylist's list and compares by pointer, so an equal-valued but different style does
// not count.
bool Registered(TzoControlCustomStylist* S, TzoControlCustomStyle* Style) {
  for (Integer I = 0; I < S->StyleCount(); ++I)
    if (S->Styles(I) == Style) return true;
  return false;
}

// Every test leaves the shared default stylists as the unit made them.
class StyleTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use DefaultEditStylist
  // without checking it again.
  void SetUp() override { ASSERT_NE(nullptr, DefaultEditStylist); }
  void TearDown() override {
    // Objects go in reverse order of the list, so whatever stands nearer the front outlives what
    // follows it. BorderTest relies on this to keep its control alive until its style is gone.
    for (auto It = FOwned.rbegin(); It != FOwned.rend(); ++It) (*It)->Free();
    // A newly built stylist holds the constructor's values, and Assign copies them over whatever
    // the test wrote. This runs after the listed styles are freed, so they get no broadcast from
    // it. Only the edit stylist is reset; a test that writes to DefaultGridStylist must restore it
    // itself.
    TOwnedPtr<TzoEditStylist> Fresh(New<TzoEditStylist>(nullptr));
    DefaultEditStylist->Assign(Fresh.get());
    UseXPThemes = false;
  }
  TLogStyle* MakeStyle(TWinControl* Control = nullptr, TzoControlCustomStylist* Default = nullptr) {
    auto* S = New<TLogStyle>(Control, Default);
    // The fixture owns the style from here on. A test that frees a style itself must create it
    // with New instead, or TearDown would free it a second time.
    FOwned.push_back(S);
    return S;
  }
  std::vector<TObject*> FOwned;
};

TEST_F(StyleTest, TheDefaultStylistsOfTheUnit) {
  EXPECT_EQ(bseNative, DefaultEditStylist->BorderStyle());
  EXPECT_EQ(cvsNative, DefaultEditStylist->CheckBoxStyle());
  ASSERT_NE(nullptr, DefaultCheckBoxEditStylist);
  EXPECT_EQ(bseEmpty, DefaultCheckBoxEditStylist->BorderStyle());
  ASSERT_NE(nullptr, DefaultGridStylist);
  EXPECT_EQ(cvsFlat, DefaultGridStylist->CheckBoxStyle());
  EXPECT_EQ(bseNative, DefaultGridStylist->BorderStyle());
  // The casts give the braced list a single element type, which the loop needs in order to deduce
  // it from two different stylist classes.
  for (TzoControlCustomStylist* S :
       {static_cast<TzoControlCustomStylist*>(DefaultEditStylist),
        static_cast<TzoControlCustomStylist*>(DefaultGridStylist)}) {
    EXPECT_EQ(clWindowFrame, S->BorderColor());
    EXPECT_EQ(bvsDefault, S->ButtonStyle());
    EXPECT_EQ(AllEdges, S->Edges());
    EXPECT_FALSE(S->HotTrack());
    EXPECT_FALSE(S->Shadow());
  }
  // A new check-box stylist's published default is its constructor's.
  const TPropInfo* P = GetPropInfo(TzoCheckBoxEditStylist::StaticClass(), "BorderStyle");
  ASSERT_NE(nullptr, P);
  EXPECT_EQ(bseEmpty, P->Default());
  // The edit stylist does have a CheckBoxStyle, as read above, but does not publish it; the grid
  // stylist does.
  EXPECT_EQ(nullptr, GetPropInfo(TzoEditStylist::StaticClass(), "CheckBoxStyle"));
  EXPECT_NE(nullptr, GetPropInfo(TzoGridStylist::StaticClass(), "CheckBoxStyle"));
}

TEST_F(StyleTest, TheUnitsAreRegisteredInOrder) {
  TUnitTable& T = UnitTable();
  Integer Theme = -1, Styles = -1;
  for (Integer I = 0; I < T.Count(); ++I) {
    if (T.UnitName(I) == "lu_xptheme") Theme = I;
    if (T.UnitName(I) == "lu_style") Styles = I;
  }
  // Without this check a missing lu_xptheme would leave Theme at -1, and the comparison below
  // would pass for any position of lu_style. That comparison in turn fails if lu_style is the
  // missing one, since -1 is not greater than a valid index.
  ASSERT_GE(Theme, 0);
  EXPECT_GT(Styles, Theme);
  EXPECT_TRUE(T.IsInitialized("lu_xptheme"));
  EXPECT_TRUE(T.IsInitialized("lu_style"));
  ASSERT_NE(nullptr, XPTheme);
  EXPECT_FALSE(XPTheme->IsAvailable());
}

TEST_F(StyleTest, StylesOutliveTheDefaultStylists) {
  TLogStyle* S = MakeStyle();
  DefaultEditStylist->SetBorderStyle(bseThick);
  // Drops the entry logged by the bseThick write, so the later check sees only what finalizing
  // causes.
  S->Changes.clear();
  FinalizeStyleUnit();
  EXPECT_EQ(nullptr, DefaultEditStylist);
  EXPECT_EQ(bseNative, S->BorderStyle());  // the built-in value
  EXPECT_TRUE(S->Changes.empty());         // the default going restyles nothing
  // The unit must be initialized again before the test ends, because TearDown writes to
  // DefaultEditStylist. The existing style is not told about the new object, yet has to find it.
  InitializeStyleUnit();
  EXPECT_EQ(bseNative, S->BorderStyle());
  DefaultEditStylist->SetBorderStyle(bseSoft);
  EXPECT_EQ(bseSoft, S->BorderStyle());  // read from the new default
  EXPECT_EQ(cvsFlat, DefaultGridStylist->CheckBoxStyle());
}

TEST_F(StyleTest, ANewStyleFollowsTheDefaultOfItsKind) {
  TLogStyle* S = MakeStyle();
  EXPECT_TRUE(Registered(DefaultEditStylist, S));
  // Stylist() reports only an explicitly set stylist. A style that merely follows its default
  // answers null here, although it is registered with that default.
  EXPECT_EQ(nullptr, S->Stylist());
  EXPECT_EQ(bseNative, S->BorderStyle());
  EXPECT_EQ(bvsDefault, S->ButtonStyle());
  // bvsDefault is resolved from the border: a native border gives 3D buttons. The stored value
  // stays bvsDefault.
  EXPECT_EQ(bvs3D, S->ActualButtonStyle());
  EXPECT_EQ(AllEdges, S->Edges());
  EXPECT_FALSE(S->Shadow());
  EXPECT_EQ(2, S->GetBorderWidth());
  EXPECT_EQ(0, S->GetBorderInset());

  TLogStyle* G = MakeStyle(nullptr, DefaultGridStylist);
  EXPECT_TRUE(Registered(DefaultGridStylist, G));
  EXPECT_FALSE(Registered(DefaultEditStylist, G));
  EXPECT_EQ(cvsFlat, G->CheckBoxStyle());

  DefaultEditStylist->SetBorderStyle(bseSingle);
  EXPECT_EQ(bseSingle, S->BorderStyle());
  // One write to the stylist gives one call, with false because a border change affects more than
  // the content. The grid style below stays silent since it is registered elsewhere.
  EXPECT_EQ(std::vector<bool>{false}, S->Changes);
  EXPECT_TRUE(G->Changes.empty());
}

TEST_F(StyleTest, AnOwnValueEqualToTheStylistsStillBecomesOwn) {
  TLogStyle* S = MakeStyle();
  // The value already reads bseNative through the default stylist, so only the override bit
  // changes. That bit alone must trigger a notification and cut the style off from later stylist
  // changes.
  S->SetBorderStyle(bseNative);
  EXPECT_TRUE(S->IsOverriden(osvBorderStyle));
  EXPECT_EQ(std::vector<bool>{false}, S->Changes);
  DefaultEditStylist->SetBorderStyle(bseSingle);
  EXPECT_EQ(bseNative, S->BorderStyle());
  S->Changes.clear();
  // Clearing the bit is how an own value is given up. The style then reads the stylist again, so
  // the value goes from bseNative to the bseSingle written above, and one call is logged.
  S->SetOverridenValues(S->OverridenValues() - TzoOverridenStyleValues{osvBorderStyle});
  EXPECT_EQ(bseSingle, S->BorderStyle());
  EXPECT_EQ(std::vector<bool>{false}, S->Changes);
  S->SetOverridenValues(S->OverridenValues());  // no change: no call
  EXPECT_EQ(1u, S->Changes.size());
}

TEST_F(StyleTest, WritingValuesAndTheirContentOnlyFlag) {
  struct Case {
    const char* Name;
    std::function<void(TzoControlCustomStyle*)> Write;
    std::function<void(TzoControlCustomStylist*)> WriteStylist;
    TzoOverridenStyleValue Bit;
    bool ContentOnly;
  };
  // Each value must differ from what a new grid stylist holds, or the second half would see no
  // broadcast. For example, cvsMono is used for the check box because the grid stylist starts with
  // cvsFlat.
  const Case Cases[] = {
      {"BorderColor", [](auto* S) { S->SetBorderColor(clRed); },
       [](auto* S) { S->SetBorderColor(clRed); }, osvBorderColor, false},
      {"BorderStyle", [](auto* S) { S->SetBorderStyle(bseSoft); },
       [](auto* S) { S->SetBorderStyle(bseSoft); }, osvBorderStyle, false},
      {"ButtonStyle", [](auto* S) { S->SetButtonStyle(bvsSoft); },
       [](auto* S) { S->SetButtonStyle(bvsSoft); }, osvButtonStyle, true},
      {"CheckBoxStyle", [](auto* S) { S->SetCheckBoxStyle(cvsMono); },
       [](auto* S) { S->SetCheckBoxStyle(cvsMono); }, osvCheckBoxStyle, true},
      {"Edges", [](auto* S) { S->SetEdges(TzoEdges{egTop}); },
       [](auto* S) { S->SetEdges(TzoEdges{egTop}); }, osvEdges, false},
      {"HotTrack", [](auto* S) { S->SetHotTrack(true); }, [](auto* S) { S->SetHotTrack(true); },
       osvHotTrack, false},
      {"Shadow", [](auto* S) { S->SetShadow(true); }, [](auto* S) { S->SetShadow(true); },
       osvShadow, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogStyle* S = MakeStyle();
    C.Write(S);
    C.Write(S);  // the same value with its bit set: nothing
    // The braces build a one-element vector, so this checks both the flag and that the second
    // write logged nothing.
    EXPECT_EQ(std::vector<bool>{C.ContentOnly}, S->Changes);
    EXPECT_EQ(TzoOverridenStyleValues{C.Bit}, S->OverridenValues());

    TOwnedPtr<TzoGridStylist> Stylist(New<TzoGridStylist>(nullptr));
    TLogStyle* A = MakeStyle();
    TLogStyle* B = MakeStyle();
    A->SetStylist(Stylist.get());
    B->SetStylist(Stylist.get());
    // Attaching a stylist logs a change of its own, so both logs are emptied before the broadcast
    // is measured.
    A->Changes.clear();
    B->Changes.clear();
    C.WriteStylist(Stylist.get());
    C.WriteStylist(Stylist.get());  // equal: no broadcast
    EXPECT_EQ(std::vector<bool>{C.ContentOnly}, A->Changes);
    EXPECT_EQ(std::vector<bool>{C.ContentOnly}, B->Changes);
  }
}

TEST_F(StyleTest, PromotionWhileHot) {
  const struct {
    TzoBorderStyleEx Border;
    TzoBorderStyleEx HotBorder;
    TzoButtonVisualStyle Button, HotButton;
    Integer Width, HotWidth;
  } Cases[] = {
      {bseNone, bseSoft, bvsSimple, bvsSoft, 0, 2},
      {bseSingle, bseThick, bvsHotFlat, bvsHotFlat, 1, 2},
      {bseSingleOuter, bseThick, bvsHotFlat, bvsHotFlat, 2, 2},
      {bseThick, bseThick, bvs3D, bvs3D, 2, 2},
      {bseSoft, bseNative, bvsSoft, bvs3D, 2, 2},
      {bseNative, bseNative, bvs3D, bvs3D, 2, 2},
      {bseEmpty, bseEmpty, bvs3D, bvs3D, 2, 2},
  };
  // Take bseSingle: at rest it is 1 wide with hot-flat buttons. With HotTrack on and Hot at 1 it
  // becomes bseThick, 2 wide, and the buttons stay hot-flat. Soft moves up to native in the same
  // way, while thick, native and empty have nowhere further to go.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Border);
    TLogStyle* S = MakeStyle();
    S->SetBorderStyle(C.Border);
    EXPECT_EQ(C.Border, S->ActualBorderStyle());
    EXPECT_EQ(C.Button, S->ActualButtonStyle());
    EXPECT_EQ(C.Width, S->GetBorderWidth());
    // Width and inset share two pixels, so a narrower border leaves a larger inset: bseSingle
    // gives 1 and 1, bseNone gives 0 and 2.
    EXPECT_EQ(2 - C.Width, S->GetBorderInset());
    S->Hot = 1;  // hot but not hot-tracking: no promotion
    EXPECT_EQ(C.Border, S->ActualBorderStyle());
    S->SetHotTrack(true);
    EXPECT_EQ(C.HotBorder, S->ActualBorderStyle());
    EXPECT_EQ(C.HotButton, S->ActualButtonStyle());
    EXPECT_EQ(C.HotWidth, S->GetBorderWidth());
    S->Hot = 0;  // hot-tracking but not hot
    EXPECT_EQ(C.Border, S->ActualBorderStyle());
  }
  // Explicit button styles: only soft and simple are promoted.
  const std::pair<TzoButtonVisualStyle, TzoButtonVisualStyle> Buttons[] = {
      {bvs3D, bvs3D}, {bvsSoft, bvs3D}, {bvsHotFlat, bvsHotFlat}, {bvsSimple, bvsSoft}};
  for (const auto& [Own, Hot] : Buttons) {
    TLogStyle* S = MakeStyle();
    S->SetButtonStyle(Own);
    EXPECT_EQ(Own, S->ActualButtonStyle());
    // The resting value has to be read before this line, because Hot is still -1 and turning
    // HotTrack on is enough to promote the buttons.
    S->SetHotTrack(true);  // the base counts as hot while hot-tracking
    EXPECT_EQ(Hot, S->ActualButtonStyle());
  }
}

TEST_F(StyleTest, ShadowSizeAndHiddenEdges) {
  TLogStyle* S = MakeStyle();
  EXPECT_EQ(0, S->GetShadowSize());
  S->SetShadow(true);
  EXPECT_EQ(2, S->GetShadowSize());
  UseXPThemes = true;
  EXPECT_EQ(0, S->GetShadowSize());  // a native border under themes has no shadow
  // An own bseSingle border is not drawn by the theme, so the shadow comes back even though themes
  // are still on.
  S->SetBorderStyle(bseSingle);
  EXPECT_EQ(2, S->GetShadowSize());
  UseXPThemes = false;

  const struct {
    TzoBorderStyleEx Border;
    bool Themes;
    TRect Expected;
  } Cases[] = {
      {bseSingle, false, Rect(10, 10, 99, 49)},  // width 1: right and bottom hidden
      {bseThick, false, Rect(10, 10, 98, 48)},
      {bseNative, false, Rect(10, 10, 98, 48)},
      {bseNative, true, Rect(10, 10, 100, 50)},
      {bseNone, false, Rect(10, 10, 100, 50)},
      {bseEmpty, false, Rect(10, 10, 100, 50)},
  };
  // Right and bottom are hidden, so those two sides move in by the border width: thick takes 100
  // and 50 to 98 and 48. The empty border leaves the rectangle alone although it reports a width
  // of 2, and so does a native border under themes.
  for (const auto& C : Cases) {
    TLogStyle* E = MakeStyle();
    E->SetBorderStyle(C.Border);
    E->SetEdges(TzoEdges{egLeft, egTop});
    UseXPThemes = C.Themes;
    TRect R = Rect(10, 10, 100, 50);
    E->ExcludeHiddenEdges(R);
    EXPECT_EQ(C.Expected, R) << C.Border;
    UseXPThemes = false;
  }
}

TEST_F(StyleTest, NeedsHotTrackPaint) {
  const struct {
    bool HotTrack;
    TzoButtonVisualStyle Button;
    bool Themes;
    bool ForButtons, Other;
  } Cases[] = {
      {false, bvsDefault, false, false, false}, {true, bvsDefault, false, true, true},
      {true, bvsHotFlat, false, true, true},    {true, bvs3D, false, false, true},
      {true, bvsSoft, false, false, true},      {false, bvs3D, true, true, false},
      {true, bvs3D, true, true, false},
  };
  // In these cases, without themes, HotTrack decides the general answer, and buttons also need the
  // default or hot-flat look. With themes it turns round: buttons need the repaint even without
  // HotTrack, and the rest does not.
  for (const auto& C : Cases) {
    TLogStyle* S = MakeStyle();
    S->SetHotTrack(C.HotTrack);
    S->SetButtonStyle(C.Button);
    UseXPThemes = C.Themes;
    EXPECT_EQ(C.ForButtons, S->NeedsHotTrackPaint(true));
    EXPECT_EQ(C.Other, S->NeedsHotTrackPaint(false));
    UseXPThemes = false;
  }
}

TEST_F(StyleTest, AssignCopiesSixEffectiveValues) {
  TOwnedPtr<TzoGridStylist> Stylist(New<TzoGridStylist>(nullptr));
  Stylist->SetBorderStyle(bseSoft);
  Stylist->SetHotTrack(true);
  TLogStyle* Source = MakeStyle();
  Source->SetStylist(Stylist.get());
  Source->SetCheckBoxStyle(cvsSoft);
  Source->SetShadow(true);
  TLogStyle* Target = MakeStyle();
  Target->SetCheckBoxStyle(cvsMono);
  Target->Changes.clear();
  // Effective values are copied, so the soft border and hot-tracking that Source merely reads from
  // its stylist become Target's own. The stylist link is not copied, and neither is CheckBoxStyle:
  // Target keeps its cvsMono, whose override bit in the set below comes from the earlier write.
  Target->Assign(Source);
  EXPECT_EQ(bseSoft, Target->BorderStyle());
  EXPECT_TRUE(Target->HotTrack());
  EXPECT_TRUE(Target->Shadow());
  EXPECT_EQ(cvsMono, Target->CheckBoxStyle());
  EXPECT_EQ(nullptr, Target->Stylist());
  EXPECT_EQ((TzoOverridenStyleValues{osvBorderColor, osvBorderStyle, osvButtonStyle,
                                     osvCheckBoxStyle, osvEdges, osvHotTrack, osvShadow}),
            Target->OverridenValues());
  // BorderColor, BorderStyle, ButtonStyle, Edges, Shadow, HotTrack: all newly own.
  EXPECT_EQ((std::vector<bool>{false, false, true, false, false, false}), Target->Changes);
  // A stylist is not a valid source for a style, although both carry the same kind of values.
  // StylistAssignWritesAllSeven checks the opposite direction.
  EXPECT_THROW(Target->Assign(Stylist.get()), EConvertError);
  EXPECT_THROW(Target->Assign(nullptr), EConvertError);
}

TEST_F(StyleTest, StylistAssignWritesAllSeven) {
  TOwnedPtr<TzoGridStylist> A(New<TzoGridStylist>(nullptr));
  TOwnedPtr<TzoEditStylist> B(New<TzoEditStylist>(nullptr));
  A->SetBorderColor(clRed);
  A->SetBorderStyle(bseThick);
  A->SetButtonStyle(bvsSimple);
  A->SetCheckBoxStyle(cvsSoft);
  A->SetEdges(TzoEdges{egBottom});
  A->SetShadow(true);
  A->SetHotTrack(true);
  TLogStyle* S = MakeStyle();
  S->SetStylist(B.get());
  S->Changes.clear();
  B->Assign(A.get());
  EXPECT_EQ(clRed, B->BorderColor());
  EXPECT_EQ(bseThick, B->BorderStyle());
  EXPECT_EQ(bvsSimple, B->ButtonStyle());
  EXPECT_EQ(cvsSoft, B->CheckBoxStyle());
  EXPECT_EQ(TzoEdges{egBottom}, B->Edges());
  EXPECT_TRUE(B->Shadow());
  EXPECT_TRUE(B->HotTrack());
  // Seven calls for seven values, since every value set on A differs from the one B started with.
  // The two true entries are ButtonStyle and CheckBoxStyle, the content-only ones.
  EXPECT_EQ((std::vector<bool>{false, false, true, true, false, false, false}), S->Changes);
  EXPECT_THROW(B->Assign(S), EConvertError);
}

TEST_F(StyleTest, AnExplicitStylistAndItsRemoval) {
  TLogStyle* S = MakeStyle();
  auto* Placed = New<TzoEditStylist>(nullptr);
  Placed->SetBorderStyle(bseSingle);
  S->SetStylist(Placed);
  EXPECT_EQ(Placed, S->Stylist());
  EXPECT_EQ(Placed, S->ActualStylist());
  EXPECT_TRUE(Registered(Placed, S));
  EXPECT_FALSE(Registered(DefaultEditStylist, S));
  EXPECT_EQ(bseSingle, S->BorderStyle());
  EXPECT_EQ(std::vector<bool>{false}, S->Changes);
  S->SetStylist(Placed);  // the same again: nothing
  EXPECT_EQ(1u, S->Changes.size());
  // The default stylist is not the one set explicitly, so the notice must be ignored and Placed
  // kept.
  S->NotifyRemoval(DefaultEditStylist);  // not its stylist
  EXPECT_EQ(Placed, S->Stylist());

  // Freed without the control passing the notification on: the style follows its default.
  Placed->Free();
  EXPECT_EQ(nullptr, S->Stylist());
  EXPECT_TRUE(Registered(DefaultEditStylist, S));
  EXPECT_EQ(bseNative, S->BorderStyle());
  // The running count is one for attaching Placed and one for losing it.
  EXPECT_EQ(2u, S->Changes.size());

  auto* Other = New<TzoEditStylist>(nullptr);
  S->SetStylist(Other);
  // This detaches the style while Other is still alive, which is why its empty style list can be
  // checked before it is freed.
  S->NotifyRemoval(Other);
  EXPECT_EQ(nullptr, S->Stylist());
  EXPECT_TRUE(Registered(DefaultEditStylist, S));
  EXPECT_EQ(0, Other->StyleCount());
  Other->Free();
  S->SetStylist(nullptr);  // already none
  // Attaching and detaching Other added two calls to the earlier two. Setting null when no stylist
  // is set adds none.
  EXPECT_EQ(4u, S->Changes.size());
}

// A control that hands its free notifications to its style, as the grids and edits do.
class TStyledControl : public TCustomControl {
 public:
  explicit TStyledControl(TComponent* AOwner) : TCustomControl(AOwner) {
    Style = New<TLogStyle>(this);
  }
  // The style was created for this control, so it goes first, while the control's base part still
  // exists.
  ~TStyledControl() override { Style->Free(); }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TCustomControl::Notification(AComponent, Operation);
    // Style is null until the constructor body has created it, hence the check. The component is
    // passed on unfiltered, because NotifyRemoval itself ignores anything that is not the style's
    // stylist.
    if (Operation == opRemove && Style) Style->NotifyRemoval(AComponent);
  }
  TLogStyle* Style = nullptr;
};

TEST_F(StyleTest, AStylistOnAFormLeavesItsControlsToTheirDefault) {
  TOwnedPtr<TComponent> Form(New<TComponent>(nullptr));
  auto* C1 = New<TStyledControl>(Form.get());
  auto* C2 = New<TStyledControl>(Form.get());
  auto* Placed = New<TzoEditStylist>(Form.get());
  Placed->SetShadow(true);
  C1->Style->SetStylist(Placed);
  C2->Style->SetStylist(Placed);
  EXPECT_TRUE(C1->Style->Shadow());
  // Two controls share this stylist, so its removal has to reach both. Each must end up unlinked,
  // registered with the default again and without the shadow.
  Placed->Free();
  for (TStyledControl* C : {C1, C2}) {
    EXPECT_EQ(nullptr, C->Style->Stylist());
    EXPECT_FALSE(C->Style->Shadow());
    EXPECT_TRUE(Registered(DefaultEditStylist, C->Style));
  }
}

TEST_F(StyleTest, BroadcastSurvivesStylesLeavingDuringIt) {
  TLogStyle* A = MakeStyle();
  // Not made through MakeStyle, because the callback below frees it during the test and the
  // fixture must not free it again.
  auto* B = New<TLogStyle>(nullptr);
  TLogStyle* C = MakeStyle();
  // A is registered before B and C, so its callback removes B from the list in the middle of the
  // broadcast. B is captured by reference and set to null, which makes a repeated call harmless
  // and lets the test see that the callback ran.
  A->OnChanged = [&B] {
    if (B) B->Free();
    B = nullptr;
  };
  DefaultEditStylist->SetShadow(true);
  EXPECT_EQ(nullptr, B);
  EXPECT_EQ(1u, A->Changes.size());
  // C stood behind the removed entry. Exactly one call shows that the walk neither skipped it nor
  // reached it twice.
  EXPECT_EQ(1u, C->Changes.size());
}

// ---- painting -------------------------------------------------------------------------------

constexpr COLORREF Marker = 0x00FF00;
// Turns a system colour constant into its actual RGB value, the form in which pixels are read
// back.
COLORREF Sys(TColor C) { return ColorToRGB(C); }

// A bitmap filled with a marker colour before any drawing, so pixels the code under test never
// touched can be told from painted ones. It owns the bitmap, and the canvas it hands out is valid
// only as long as the surface lives.
class Surface {
 public:
  Surface(Integer W, Integer H) : FBmp(New<TBitmap>()) {
    FBmp->SetSize(W, H);
    FBmp->Canvas()->Brush()->SetColor(static_cast<TColor>(Marker));
    FBmp->Canvas()->FillRect(Rect(0, 0, W, H));
  }
  TCanvas* Canvas() { return FBmp->Canvas(); }
  COLORREF At(Integer X, Integer Y) { return static_cast<COLORREF>(FBmp->Canvas()->Pixels(X, Y)); }
  // Only this surface's width and height are walked, so both surfaces must have been made the same
  // size.
  bool SameAs(Surface& O) {
    for (Integer y = 0; y < FBmp->Height(); ++y)
      for (Integer x = 0; x < FBmp->Width(); ++x)
        if (At(x, y) != O.At(x, y)) return false;
    return true;
  }
  // One row as a text: B border colour, C control colour, S shadow, . untouched, ? other.
  std::string Row(Integer Y, COLORREF Border, COLORREF Control) {
    std::string R;
    for (Integer x = 0; x < FBmp->Width(); ++x) {
      const COLORREF P = At(x, Y);
      // The first match wins, so the border and control colours must differ from the marker and
      // from each other, or a pixel gets the wrong letter.
      R += P == Marker ? '.' : P == Border ? 'B' : P == Control ? 'C'
           : P == Sys(clBtnShadow) ? 'S' : '?';
    }
    return R;
  }

 private:
  TOwnedPtr<TBitmap> FBmp;
};

// Draws a style's border for an unparented 10 x 8 control (no window: no client clipping).
class BorderTest : public StyleTest {
 protected:
  void SetUp() override {
    StyleTest::SetUp();
    Control = New<TProbeControl>(nullptr);
    Control->SetBounds(0, 0, 10, 8);
    // Put at the front because TearDown frees from the back: the style made on the next line is
    // freed before the control it refers to.
    FOwned.insert(FOwned.begin(), Control);
    Style = MakeStyle(Control);
    Style->SetBorderColor(static_cast<TColor>(0x0000FF));
  }
  // Each call paints on a new surface the size of the control, so results of successive calls do
  // not mix. The letters assume the border colour set in SetUp.
  std::vector<std::string> Draw(TColor ControlColor = static_cast<TColor>(0xFF0000)) {
    Surface S(10, 8);
    Style->DrawBorder(Control, S.Canvas(), ControlColor);
    std::vector<std::string> Rows;
    for (Integer y = 0; y < 8; ++y) Rows.push_back(S.Row(y, 0x0000FF, ColorToRGB(ControlColor)));
    return Rows;
  }
  TProbeControl* Control = nullptr;
  TLogStyle* Style = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(BorderTest, SingleLooksWithAllEdges) {
  // A single border is 1 wide with an inset of 1, so the line runs around (1, 1, 9, 7) and the
  // outermost ring stays untouched.
  Style->SetBorderStyle(bseSingle);
  EXPECT_EQ((Rows{"..........", ".BBBBBBBB.", ".B......B.", ".B......B.", ".B......B.",
                  ".B......B.", ".BBBBBBBB.", ".........."}),
            Draw());
  // This look is 2 wide: the border colour on the outer ring and the control colour on the ring
  // inside it.
  Style->SetBorderStyle(bseSingleOuter);
  EXPECT_EQ((Rows{"BBBBBBBBBB", "BCCCCCCCCB", "BC......CB", "BC......CB", "BC......CB",
                  "BC......CB", "BCCCCCCCCB", "BBBBBBBBBB"}),
            Draw());
  Style->SetBorderStyle(bseThick);
  EXPECT_EQ((Rows{"BBBBBBBBBB", "BBBBBBBBBB", "BB......BB", "BB......BB", "BB......BB",
                  "BB......BB", "BBBBBBBBBB", "BBBBBBBBBB"}),
            Draw());
  // Hot-tracked and hot, the single look paints as the thick one.
  Style->SetBorderStyle(bseSingle);
  Style->SetHotTrack(true);
  // Row 1 tells the two looks apart: the single one leaves its first and last pixel untouched, the
  // thick one fills the row.
  EXPECT_EQ(Draw()[1], "BBBBBBBBBB");
}

TEST_F(BorderTest, TheInnerLineOfADisabledControlIsButtonFace) {
  Style->SetBorderStyle(bseSingleOuter);
  Control->SetEnabled(false);
  Surface S(10, 8);
  Style->DrawBorder(Control, S.Canvas(), static_cast<TColor>(0xFF0000));
  // The blue passed in as control colour is replaced for a disabled control, while the outer line
  // keeps the border colour.
  EXPECT_EQ(Sys(clBtnFace), S.At(1, 1));
  EXPECT_EQ(0x0000FFu, S.At(0, 0));
}

TEST_F(BorderTest, StripsForThePresentEdges) {
  Style->SetBorderStyle(bseSingle);
  // The hidden right and bottom edges first take 1 off the frame (1, 1, 9, 7), leaving (1, 1, 8,
  // 6). The top line therefore covers columns 1 to 7 and the left one rows 1 to 5.
  Style->SetEdges(TzoEdges{egLeft, egTop});
  EXPECT_EQ((Rows{"..........", ".BBBBBBB..", ".B........", ".B........", ".B........",
                  ".B........", "..........", ".........."}),
            Draw());
  Style->SetBorderStyle(bseSingleOuter);
  Style->SetEdges(TzoEdges{egLeft, egTop, egBottom});
  EXPECT_EQ((Rows{"BBBBBBBB..", "BCCCCCCC..", "BC........", "BC........", "BC........",
                  "BC........", "BCCCCCCC..", "BBBBBBBB.."}),
            Draw());
}

TEST_F(BorderTest, ShadowAndEmpty) {
  Style->SetBorderStyle(bseEmpty);
  // The parentheses matter: this is eight copies of one untouched row.
  EXPECT_EQ(Rows(8, ".........."), Draw());
  Style->SetShadow(true);
  // The frame (0, 0, 8, 6) draws nothing; its shadow fills the last two rows and columns
  // of the frame moved by 2.
  EXPECT_EQ((Rows{"..........", "..........", "........SS", "........SS", "........SS",
                  "........SS", "..SSSSSSSS", "..SSSSSSSS"}),
            Draw());
  // The shadow takes 2 from the right and bottom of the 10 x 8 control, leaving (0, 0, 8, 6), and
  // the inset of 1 then moves every side in.
  Style->SetBorderStyle(bseSingle);
  // The frame (1, 1, 7, 5) and the shadow of (3, 3, 9, 7).
  EXPECT_EQ((Rows{"..........", ".BBBBBB...", ".B....B...", ".B....BSS.", ".BBBBBBSS.",
                  "...SSSSSS.", "...SSSSSS.", ".........."}),
            Draw());
}

TEST_F(BorderTest, SoftAndNativeAreTheirEdges) {
  const struct {
    TzoBorderStyleEx Border;
    bool FlatOuter;
    std::vector<std::pair<UINT, UINT>> Edges;  // DrawEdge calls on (0, 0, 10, 8)
  } Cases[] = {
      {bseSoft, false, {{BDR_SUNKENOUTER, BF_RECT | BF_ADJUST}, {BDR_SUNKENINNER, BF_RECT | BF_FLAT}}},
      {bseSoft, true, {{BDR_SUNKENINNER, BF_RECT | BF_FLAT | BF_ADJUST}, {BDR_SUNKENOUTER, BF_RECT}}},
      {bseNative, false, {{EDGE_SUNKEN, BF_RECT}}},
  };
  for (const auto& C : Cases) {
    Style->SetBorderStyle(C.Border);
    Style->FlatOuter = C.FlatOuter;
    Surface Got(10, 8), Want(10, 8);
    Style->DrawBorder(Control, Got.Canvas(), clWindow);
    TRect R = Rect(0, 0, 10, 8);
    // R is shared by the calls on purpose. BF_ADJUST shrinks it after the first edge, so the
    // second edge is drawn inside the first.
    for (const auto& [Edge, Flags] : C.Edges) DrawEdge(Want.Canvas(), R, Edge, Flags);
    EXPECT_TRUE(Got.SameAs(Want)) << C.Border << " " << C.FlatOuter;
  }
}

TEST_F(BorderTest, CheckBoxes) {
  const struct {
    TzoCheckBoxVisualStyle Look;
    Integer State;
    bool Pressed, Enabled;
    UINT Flags;
  } Cases[] = {
      {cvsNative, 0, false, true, DFCS_BUTTONCHECK},
      {cvsNative, 1, false, true, DFCS_CHECKED},
      {cvsNative, 2, true, false, DFCS_CHECKED | DFCS_BUTTON3STATE | DFCS_PUSHED | DFCS_INACTIVE},
      {cvsSoft, 1, false, true, DFCS_CHECKED},
      {cvsMono, 1, false, true, DFCS_CHECKED | DFCS_FLAT},
      {cvsFlat, 0, false, true, DFCS_FLAT},
  };
  for (const auto& C : Cases) {
    // Puts look and state into one number for the failure message, the state being the last digit.
    SCOPED_TRACE(C.Look * 10 + C.State);
    Style->SetCheckBoxStyle(C.Look);
    Surface Got(16, 16), Want(16, 16);
    Style->DrawCheckBox(Control, Got.Canvas(), 2, 1, C.State, C.Pressed, C.Enabled);
    // The box is 13 x 13 with its corner at the position passed in: 2 + 13 = 15 and 1 + 13 = 14.
    // The 16 x 16 surface leaves a margin on every side for catching stray pixels.
    TRect R = Rect(2, 1, 15, 14);
    DrawFrameControl(Want.Canvas(), R, DFC_BUTTON, C.Flags);
    if (C.Look == cvsNative) {
      EXPECT_TRUE(Got.SameAs(Want));
      continue;
    }
    // The frames over the native box.
    const bool Flat = C.Look == cvsFlat;
    const COLORREF Inner = C.Look == cvsSoft ? Sys(cl3DLight) : Sys(clWindow);
    // Opposite corners stand for a whole ring. On the outer ring only the flat look paints over
    // the native box; the ring one pixel further in is recoloured for all three looks.
    EXPECT_EQ(Flat ? Sys(clBtnShadow) : Want.At(2, 1), Got.At(2, 1));
    EXPECT_EQ(Flat ? Sys(clBtnShadow) : Want.At(14, 13), Got.At(14, 13));
    EXPECT_EQ(Inner, Got.At(3, 2));
    EXPECT_EQ(Inner, Got.At(13, 12));
    // The middle must still match the native drawing, so the frames have not covered the check
    // mark area.
    EXPECT_EQ(Want.At(7, 7), Got.At(7, 7));
    EXPECT_EQ(Marker, Got.At(1, 1));
    EXPECT_EQ(Marker, Got.At(15, 14));
  }
}

// ---- on real windows ------------------------------------------------------------------------

class StyleWindowTest : public UiTest {
 protected:
  void TearDown() override {
    // The styles go before the base fixture tears down, so they do not outlive anything it
    // destroys.
    for (auto It = FStyles.rbegin(); It != FStyles.rend(); ++It) (*It)->Free();
    UiTest::TearDown();
  }
  std::vector<TObject*> FStyles;
};

TEST_F(StyleWindowTest, TheWindowRegionHidesTheShadowsCorners) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 40, 30);
  RunUntilIdle();
  auto* S = New<TLogStyle>(P);
  FStyles.push_back(S);
  S->SetBorderStyle(bseSingle);  // inset 1
  S->SetShadow(true);
  // TLogStyle only logs its changes, so the region has to be updated by hand after the properties
  // are set.
  S->UpdateWindowRegion(P);
  // A point outside the window region does not belong to the window, so hit-testing shows the
  // region's shape without reading it back.
  const auto Hit = [&](Integer X, Integer Y) { return WindowFromPoint(At(P, X, Y)) == P->Handle(); };
  // The frame (1, 1, 37, 27) joined with itself moved by 2.
  const struct {
    Integer X, Y;
    bool In;
  } Points[] = {{0, 0, false},   {1, 1, true},   {36, 1, true},  {37, 1, false}, {38, 2, false},
                {38, 3, true},   {1, 26, true},  {1, 27, false}, {2, 28, false}, {3, 28, true},
                {38, 28, true},  {39, 29, false}, {20, 15, true}};
  // Right and bottom bounds are exclusive. The frame ends before x = 37, and its moved copy covers
  // (3, 3, 39, 29). So (38, 3) is inside through the shadow, while (38, 2) lies above the shadow
  // and (2, 28) to the left of it.
  for (const auto& Pt : Points) EXPECT_EQ(Pt.In, Hit(Pt.X, Pt.Y)) << Pt.X << "," << Pt.Y;

  // Hidden edges move the frame in; without a shadow only the frame remains.
  S->SetShadow(false);
  S->SetEdges(TzoEdges{egLeft, egTop});
  S->UpdateWindowRegion(P);
  // The hidden right and bottom edges cut 40 x 30 to 39 x 29, and the inset of 1 gives (1, 1, 38,
  // 28). The last pixel inside is (37, 27).
  EXPECT_TRUE(Hit(37, 27));
  EXPECT_FALSE(Hit(38, 27));
  EXPECT_FALSE(Hit(37, 28));
  // A null control must be accepted; there is nothing to check beyond returning normally.
  S->UpdateWindowRegion(nullptr);
}

// A control with a 3-pixel non-client frame that it leaves unpainted.
class TFramedControl : public TCustomControl {
 public:
  explicit TFramedControl(TComponent* AOwner) : TCustomControl(AOwner) {}
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_NCCALCSIZE) {
      auto* P = reinterpret_cast<TNCCalcSizeParams*>(M.LParam);
      // On entry the first rectangle is the proposed window, and on return it is taken as the
      // client area. For a 20 x 16 control this leaves a client area of 14 x 10 starting at (3,
      // 3).
      InflateRect(P->rgrc[0], -3, -3);
      M.Result = 0;
      return;
    }
    // Swallowed so that the frame is not painted by default handling, and the test's own drawing
    // is what gets read back.
    if (M.Msg == WM_NCPAINT) return;
    TCustomControl::Dispatch(M);
  }
};

TEST_F(StyleWindowTest, DrawBorderKeepsOffTheClientArea) {
  TForm* F = MakeForm();
  auto* C = New<TFramedControl>(F);
  C->SetParent(F);
  C->SetBounds(10, 10, 20, 16);
  RunUntilIdle();
  auto* S = New<TLogStyle>(C);
  FStyles.push_back(S);
  S->SetBorderStyle(bseThick);
  S->SetBorderColor(static_cast<TColor>(0x0000FF));
  // A pixel well inside the client area, remembered before drawing so that the same spot can be
  // compared afterwards.
  const Integer Before = WindowPixel(C->Handle(), 10, 8);
  // A window DC has its origin at the window's corner and covers the non-client frame, which a
  // client DC could not paint. It must be given back with ReleaseDC.
  HDC DC = GetWindowDC(C->Handle());
  ASSERT_NE(nullptr, DC);
  // The thick look's rings would reach the client area were it not excluded; the whole frame
  // is in the border colour here, the client untouched.
  S->SetBorderStyle(bseThick);
  DC->Brush()->SetColor(static_cast<TColor>(0x0000FF));
  S->DrawBorder(C, DC, clWindow);
  ReleaseDC(C->Handle(), DC);
  EXPECT_EQ(0x0000FF, WindowPixel(C->Handle(), 0, 0));
  EXPECT_EQ(0x0000FF, WindowPixel(C->Handle(), 1, 1));
  EXPECT_EQ(0x0000FF, WindowPixel(C->Handle(), 19, 15));
  EXPECT_EQ(Before, WindowPixel(C->Handle(), 10, 8));
  // (3, 3) is the first client pixel next to the frame, the place where a border drawn too far in
  // would show first.
  EXPECT_NE(0x0000FF, WindowPixel(C->Handle(), 3, 3));
}

}  // namespace
