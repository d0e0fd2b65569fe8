// The grid's small parts: option objects and their write rules, the selection's helpers, the
// filter status bar's buttons, the indicator cells, the row attributes the grid fills.
#include <gtest/gtest.h>

#include "grid/lu_comm.h"
#include "platform/classes/typinfo.h"
#include "tests/grid/testkit/grid_fixture.h"

namespace {

using PartsTest = GridTest;

// GetOrdProp reads each property by name as an ordinal, so one table can hold booleans (0 or 1),
// colours, enum values and plain integers.
TEST_F(PartsTest, OptionObjectsStartWithTheirPublishedDefaults) {
  TTestTabrix* G = MakeBareGrid();
  const struct {
    TPersistent* Object;
    const char* Name;
    Int64 Value;
  } Cases[] = {
      {G->ParamsAutoSearch(), "Enabled", 0},
      {G->ParamsAutoSearch(), "SearchFromBegin", 1},
      {G->ParamsAutoSearch(), "CycleSearch", 0},
      {G->ParamsAutoSearch(), "WndColor", clInfoBk},
      {G->ParamsAutoSearch(), "WndTextColor", clInfoText},
      {G->ParamsAutoSearch(), "EnablePrompt", 1},
      {G->ParamsAutoSearch(), "ShortCut", 0},
      {G->ParamsDelete(), "Enabled", 0},
      {G->ParamsDelete(), "ShortCut", 16430},
      {G->ParamsDelete(), "PromptKind", dpkAlways},
      {G->ParamsIndicator(), "Width", 12},
      {G->ParamsIndicator(), "OwnerDraw", 0},
      {G->ParamsIndicator(), "TitleClickAction", icaSelectAll},
      {G->ParamsCaption(), "Alignment", taCenter},
      {G->ParamsCaption(), "Height", 0},
      {G->ParamsCaption(), "OwnerDraw", 0},
      {G->ParamsFilter(), "CaseSensitive", 1},
      {G->ParamsFilter(), "DropDownCount", 14},
      {G->ParamsFilter(), "ShowStatusMode", fssAuto},
      {G->ParamsDataGrouping(), "HideGroupedColumns", 1},
      {G->ParamsDataGrouping(), "ExpandNodeOnDblClick", 0},
  };
  // The message joins class and property name because "Enabled", "ShortCut" and "OwnerDraw" each
  // occur on more than one option object.
  for (const auto& C : Cases)
    EXPECT_EQ(GetOrdProp(C.Object, C.Name), C.Value) << C.Object->ClassName() << "." << C.Name;
  EXPECT_TRUE(G->ParamsFilter()->FilteringEnabled());
  EXPECT_TRUE(G->TestSelection()->IsEmpty());
  EXPECT_FALSE(G->TestSelection()->ClearOnRelease());
}

// A refused write must do two things: throw an EluError whose text quotes the rejected value, and
// leave the property as it was. The grid is new, so the values kept are the defaults 12, 14 and 0.
TEST_F(PartsTest, WriteRulesOfTheOptionObjects) {
  TTestTabrix* G = MakeBareGrid();
  const struct {
    const char* Name;
    // Both closures capture G by reference, which lets rows about different option objects share
    // one loop. They are valid only inside this test.
    std::function<void()> Write;
    std::function<Integer()> Read;
    Integer Kept;
    const char* Message;
  } Cases[] = {
      {"indicator width 0", [&] { G->ParamsIndicator()->SetWidth(0); },
       [&] { return G->ParamsIndicator()->Width(); }, 12, "Value must be positive (0)"},
      {"drop-down count -2", [&] { G->ParamsFilter()->SetDropDownCount(-2); },
       [&] { return G->ParamsFilter()->DropDownCount(); }, 14, "Value must be positive (-2)"},
      {"caption height -1", [&] { G->ParamsCaption()->SetHeight(-1); },
       [&] { return G->ParamsCaption()->Height(); }, 0, "Value can not be negative (-1)"},
  };
  for (const auto& C : Cases) {
    try {
      C.Write();
      // ADD_FAILURE does not leave the loop body, so the read below still runs and shows what an
      // accepted value did to the property.
      ADD_FAILURE() << C.Name << " accepted";
    } catch (const EluError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Name;
    }
    EXPECT_EQ(C.Read(), C.Kept) << C.Name;
  }
  // The lower bounds differ: a caption height may be 0, while the smallest indicator width is 1.
  G->ParamsCaption()->SetHeight(0);
  G->ParamsIndicator()->SetWidth(1);
  EXPECT_EQ(G->ParamsIndicator()->Width(), 1);
}

// Assign copies text, alignment and height but not OwnerDraw. The source has it set to true, so
// the final false shows that it was skipped rather than equal by chance.
TEST_F(PartsTest, AssigningCaptionParamsLeavesOwnerDraw) {
  TTestTabrix* A = MakeBareGrid();
  TTestTabrix* B = MakeBareGrid();
  A->ParamsCaption()->SetText("Sales");
  A->ParamsCaption()->SetAlignment(taRightJustify);
  A->ParamsCaption()->SetHeight(30);
  A->ParamsCaption()->SetOwnerDraw(true);
  B->ParamsCaption()->Assign(A->ParamsCaption());
  EXPECT_EQ(B->ParamsCaption()->Text(), "Sales");
  EXPECT_EQ(B->ParamsCaption()->Alignment(), taRightJustify);
  EXPECT_EQ(B->ParamsCaption()->Height(), 30);
  EXPECT_FALSE(B->ParamsCaption()->OwnerDraw());
}

// Two queries are kept apart here. IsFilterActive needs an active column filter and filtering
// switched on; in the automatic mode IsStatusBarShown follows the column filter alone, so the bar
// stays up after filtering is switched off.
TEST_F(PartsTest, TheStatusBarShowsWhileAFilterIsActiveEvenWithFilteringOff) {
  TTestTabrix* G = MakeGrid(5);
  TTestColumn* C = G->AddColumn();
  TtxCustomFilterParams* P = G->ParamsFilter();
  EXPECT_FALSE(P->IsStatusBarShown());
  static_cast<TTestColumnFilter*>(C->Filter())->SetActive(true);
  EXPECT_TRUE(P->IsStatusBarShown());
  EXPECT_TRUE(P->IsFilterActive());
  EXPECT_GT(G->FilterBarAreaHeight(), 0);
  // Setting up the grid and its filter may have logged calls already. Clearing first lets the
  // comparison below demand exactly one FilterChanged entry, with nil as its argument.
  G->Log.clear();
  P->SetFilteringEnabled(false);
  EXPECT_EQ(G->LogOf("FilterChanged"), std::vector<std::string>{"FilterChanged(nil)"});
  EXPECT_FALSE(P->IsFilterActive());
  EXPECT_TRUE(P->IsStatusBarShown());
  // The explicit modes override the filter state in both directions: fssNever hides the bar
  // although the column filter is still active, and fssAlways keeps it once that filter is off.
  P->SetShowStatusMode(fssNever);
  EXPECT_FALSE(P->IsStatusBarShown());
  P->SetShowStatusMode(fssAlways);
  static_cast<TTestColumnFilter*>(C->Filter())->SetActive(false);
  EXPECT_TRUE(P->IsStatusBarShown());
  // Filtering switched without an active filter tells nobody.
  G->Log.clear();
  // Filtering was switched off above, so this is a real change from false to true and not a
  // repeated value.
  P->SetFilteringEnabled(true);
  EXPECT_TRUE(G->LogOf("FilterChanged").empty());
}

TEST_F(PartsTest, StatusBarButtonsAndTheirHitTest) {
  TTestTabrix* G = MakeGrid(5, 300, 200);
  G->AddColumn();
  TtxCustomFilterParams* P = G->ParamsFilter();
  // The mode is still automatic and no filter is active, so even a point near the bottom edge hits
  // nothing.
  EXPECT_EQ(P->HitTestStatusBar(5, G->ClientHeight() - 5), 0);  // no bar
  P->SetShowStatusMode(fssAlways);
  const Integer Bar = G->FilterBarAreaHeight();
  ASSERT_GT(Bar, 0);
  TRect R;
  P->GetClearButtonRect(true, R);
  // Both buttons are centred vertically with integer division. For a bar 20 high the clear
  // button's top is (20 - 15) / 2 = 2 and the toggle button's is (20 - 13) / 2 = 3. The clear
  // button covers x 3 to 18, and the toggle button starts at 22.
  EXPECT_EQ(R, Bounds(3, (Bar - 15) / 2, 16, 15));
  P->GetToggleButtonRect(true, R);
  EXPECT_EQ(R, Bounds(22, (Bar - 13) / 2, 13, 13));
  // Passing true gives coordinates relative to the bar, false gives client coordinates. With a
  // client height of 200 and a bar of 20, the top moves from 3 to 200 - 20 + 3 = 183.
  P->GetToggleButtonRect(false, R);
  EXPECT_EQ(R, Bounds(22, G->ClientHeight() - Bar + (Bar - 13) / 2, 13, 13));
  const Integer Y = G->ClientHeight() - Bar + Bar / 2;
  // The hit test takes client coordinates. At mid-bar height, x = 5 falls in the clear button (1),
  // 25 in the toggle button (2), and 60 is right of both (0).
  EXPECT_EQ(P->HitTestStatusBar(5, Y), 1);
  EXPECT_EQ(P->HitTestStatusBar(25, Y), 2);
  EXPECT_EQ(P->HitTestStatusBar(60, Y), 0);
}

TEST_F(PartsTest, IndicatorRectangles) {
  TTestTabrix* G = MakeGrid(10, 300, 200);
  G->AddColumn();
  G->SetShowIndicator(true);
  G->SetShowCaption(true);
  TRect R;
  // Index -1 stands for the title band, from its top down to the start of the data. The right edge
  // is 12, the default indicator width.
  G->ParamsIndicator()->GetIndicatorRect(-1, R);
  EXPECT_EQ(R, (TRect{0, G->TitleBandTop(), 12, G->DataTop()}));
  G->ParamsIndicator()->GetIndicatorRect(2, R);
  // Row positions count from the top of the data area, so DataTop() is added to get client
  // coordinates.
  TtxCustomRowDef* Row = G->RowDefs()->Items(2);
  EXPECT_EQ(R, (TRect{0, G->DataTop() + Row->GetTop(), 12, G->DataTop() + Row->GetBottom()}));
  // Row 500 does not exist in a grid of 10. The result is a rectangle of zero height at DataTop(),
  // not an error.
  G->ParamsIndicator()->GetIndicatorRect(500, R);
  EXPECT_EQ(R, (TRect{0, G->DataTop(), 12, G->DataTop()}));
}

TEST_F(PartsTest, SelectionRangesAndToggles) {
  TTestTabrix* G = MakeBareGrid();
  G->SetRowCount(20);
  TTestSelection* S = G->TestSelection();
  // The lower bound is clamped to 0, which leaves the eight rows 0 to 7.
  S->SelectRange(-3, 7, false);
  EXPECT_EQ(S->Rows, (std::set<Integer>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Reversed bounds are accepted, and true keeps what was selected before: 8 rows plus 10 and 11
  // make 10. The later call with false replaces the whole set.
  S->SelectRange(11, 10, true);
  EXPECT_EQ(S->GetCount(), 10);
  EXPECT_TRUE(S->IsSelected(11));
  S->SelectRange(15, 15, false);
  EXPECT_EQ(S->Rows, std::set<Integer>{15});
  S->Toggle(15, false);
  S->Toggle(3, false);
  EXPECT_EQ(S->Rows, std::set<Integer>{3});
  // Flags gather over calls until ResetChangeFlags. The selection calls so far raised only
  // gsfSelection; the first argument of AddChangeFlags brings in gsfCurrentChanged.
  EXPECT_TRUE(S->PendingFlags().Contains(gsfSelection));
  EXPECT_FALSE(S->PendingFlags().Contains(gsfCurrentChanged));
  S->AddChangeFlags(true, false);
  EXPECT_TRUE(S->PendingFlags().Contains(gsfCurrentChanged));
  S->ResetChangeFlags();
  EXPECT_EQ(S->PendingFlags().Bits(), 0u);
}

TEST_F(PartsTest, KeyHelpers) {
  for (Word Key : {Word(VK_SHIFT), Word(VK_CONTROL), Word(VK_MENU)})
    EXPECT_FALSE(IsNotModifierKey(Key));
  for (Word Key : {Word(VK_RETURN), Word(VK_DOWN), Word(65)}) EXPECT_TRUE(IsNotModifierKey(Key));
  // Ctrl alone decides the flag: adding Shift does not change it, and Shift without Ctrl gives 0.
  EXPECT_EQ(CtrlSelectFlag(TShiftState{ssCtrl, ssShift}), 0x1000);
  EXPECT_EQ(CtrlSelectFlag(TShiftState{ssShift}), 0);
}

TEST_F(PartsTest, RowAttributesOfCurrentSelectedAndStripedRows) {
  TTestTabrix* G = MakeGrid(10, 300, 200);
  G->AddColumn();
  G->AddColumn();
  G->SetStripStep(3);
  G->SetCurrent(1);
  // Rows is filled directly, bypassing SelectRange and Toggle, so the empty state has to be
  // cleared by hand on the next line.
  G->TestSelection()->Rows = {1, 2};
  G->TestSelection()->SetIsEmpty(false);
  // The same attribute object serves all three GetRowAttrs calls, so each call must overwrite what
  // the previous row left in it.
  TtxCustomRowAttrs* A = G->PaintInfo()->RowAttrs();
  TtxDesigner* D = G->ActiveDesigner();
  G->GetRowAttrs(G->RowDefs()->Items(2), A, false);
  // Strip numbers start at 1 and repeat every three rows: row 2 gives 3, row 1 gives 2.
  EXPECT_EQ(A->StripIndex(), 2 % 3 + 1);
  EXPECT_FALSE(A->IsCurrent());
  EXPECT_TRUE(A->IsSelected());
  EXPECT_EQ(A->FontColor(), D->SelectedRowText());
  G->GetRowAttrs(G->RowDefs()->Items(1), A, false);
  EXPECT_TRUE(A->IsCurrent());
  EXPECT_TRUE(A->IsSelected());
  ASSERT_NE(G->CurrentColumn(), nullptr);
  // GetRowAttrs also reaches beyond the row object: for the current row it marks the current
  // column's cell attributes, and the plain call below has to clear that mark again.
  EXPECT_TRUE(G->CurrentColumn()->CellAttrs()->IsCurrentCell());
  // Plain rows (printing, exporting) stop after the strip.
  G->GetRowAttrs(G->RowDefs()->Items(1), A, true);
  EXPECT_FALSE(A->IsCurrent());
  EXPECT_FALSE(A->IsSelected());
  EXPECT_EQ(A->StripIndex(), 1 % 3 + 1);
  EXPECT_FALSE(G->CurrentColumn()->CellAttrs()->IsCurrentCell());
}

}  // namespace
