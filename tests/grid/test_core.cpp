// The grid core: construction and its parts, published properties and their write rules,
// designer attachment, the text form's extras, GIDs, change notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/lu_comm.h"
#include "platform/classes/compstream.h"
#include "platform/classes/typinfo.h"
#include "platform/classes/units.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "tests/grid/testkit/grid_fixture.h"

namespace {

using CoreTest = GridTest;

// Log is compared as a whole vector and is not cleared first, so a factory that is added, dropped,
// moved or called twice breaks this test, and so does any other entry logged during construction.
TEST_F(CoreTest, FactoriesRunInOrderAndRowAttributesComeFromThePaintInformation) {
  TTestTabrix* G = MakeBareGrid();
  const std::vector<std::string> Expected = {"CreateSystemColumns",
                                             "CreateColumns",
                                             "CreateSelection",
                                             "CreateRowDefs",
                                             "CreateDragger",
                                             "CreateAutoSearchParams",
                                             "CreateDeleteParams",
                                             "CreateIndicatorParams",
                                             "CreateCaptionParams",
                                             "CreateFilterParams",
                                             "CreateDataGroupingParams",
                                             "CreateRowAttrs"};
  EXPECT_EQ(G->Log, Expected);
  EXPECT_TRUE(G->SystemColumns()->IsSystem());
  EXPECT_FALSE(G->Columns()->IsSystem());
  // The grid keeps two column collections. The ordinary one must be linked to the system one as
  // its partner, and only the latter reports IsSystem.
  EXPECT_EQ(G->Columns()->Partner(), G->SystemColumns());
  EXPECT_NE(G->PaintInfo()->RowAttrs(), nullptr);
  EXPECT_NE(G->Style(), nullptr);
  EXPECT_EQ(G->Style()->Grid(), G);
  EXPECT_NE(G->OverPrevPos(), nullptr);
  EXPECT_NE(G->TitleImageLink(), nullptr);
}

TEST_F(CoreTest, ConstructionState) {
  TTestTabrix* G = MakeBareGrid();
  // The style is compared as a complete set, so an extra flag fails the test just as a missing one
  // does.
  EXPECT_EQ(G->ControlStyle(), (TControlStyle{csCaptureMouse, csClickEvents, csOpaque,
                                              csDoubleClicks, csDisplayDragImage}));
  EXPECT_EQ(G->Width(), 340);
  EXPECT_EQ(G->Height(), 240);
  EXPECT_EQ(G->Left(), 0);
  EXPECT_EQ(G->Top(), 0);
  EXPECT_TRUE(G->ShowHint());
  EXPECT_FALSE(G->ParentColor());
  EXPECT_EQ(G->Color(), clWindow);
  EXPECT_TRUE(G->TabStop());
  EXPECT_TRUE(G->Ctl3D());
  EXPECT_FALSE(G->ParentCtl3D());
  // The qualified name reads the drag mode kept by TControl, whatever a derived class declares
  // under the same name.
  EXPECT_EQ(G->TControl::DragMode(), dmManual);
  for (Integer H : {G->ChipHeight(), G->NodeRowHeight(), G->CaptionHeight(), G->TitleHeight(),
                    G->RowHeight(), G->FooterHeight()})
    EXPECT_EQ(H, 10);
  EXPECT_EQ(G->FreezeCount(), 0);
  EXPECT_TRUE(G->PaintingEnabled());
  EXPECT_TRUE(G->RowLayoutEnabled());
  EXPECT_FALSE(G->DataActive());
  EXPECT_FALSE(G->ThumbTracking());
  EXPECT_FALSE(G->ShowFilterButtons());
  // The current column, record and row start at -1, which means "none". TopRow and LastColumnGID
  // start at 0 instead: the first row is on top and no GID has been given out.
  EXPECT_EQ(G->CurrentColumnIndex(), -1);
  EXPECT_EQ(G->CurrentRecord(), -1);
  EXPECT_EQ(G->CurrentRow(), -1);
  EXPECT_EQ(G->LastDataRow(), -1);
  EXPECT_EQ(G->TopRow(), 0);
  EXPECT_EQ(G->LastColumnGID(), 0);
  // No designer has been assigned at this point, yet the active one is not null: it is the shared
  // designer of the default kind.
  EXPECT_EQ(G->ActiveDesigner(), GetSharedDesigner(tdkDefault));
}

// Ordinal published properties: name and value after construction.
TEST_F(CoreTest, PublishedPropertiesStartWithTheirValues) {
  TTestTabrix* G = MakeBareGrid();
  // GetOrdProp returns every kind of ordinal property as one Int64. Enums and booleans come back
  // as their ordinal, a set such as OptionsPickup as its bit mask, and an unset object reference
  // as 0.
  const struct {
    const char* Name;
    Int64 Value;
  } Cases[] = {
      {"DragMode", dmManual},
      {"ScrollBars", ssBoth},
      {"AutoColumnFit", 0},
      {"TitleLines", 1},
      {"RowLines", 1},
      {"FootLines", 1},
      {"ShowTitles", 1},
      {"ShowFooters", 0},
      {"ShowEmptyRow", 1},
      {"ShowIndicator", 0},
      {"ShowCaption", 0},
      {"ShowGroupPanel", 0},
      {"StripStep", -1},
      {"RowSelect", 0},
      {"MultiSelect", 0},
      {"HideSelection", 1},
      {"VertAlignment", tlCenter},
      {"OptionsPickup", static_cast<Int64>(TtxPickupOptions{txoReturnKey, txoDblClick}.Bits())},
      {"ReadOnly", 0},
      {"WantTabs", 1},
      {"WantReturns", 1},
      {"DesignKind", tdkDefault},
      {"TopRowMode", ttrList},
      {"TitleImages", 0},
      {"Designer", 0},
      {"PopupMenu", 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(GetOrdProp(G, C.Name), C.Value) << C.Name;
  // The defaults the class reports are the values a new grid has, so none of them is written.
  const String Text = ComponentToString(G, true);
  // The leading space and the trailing " =" make the search match the whole name at the start of
  // an entry. A nested property, written after its parent's name and a dot, does not count as a
  // hit.
  for (const auto& C : Cases)
    EXPECT_EQ(Text.find(String(" ") + C.Name + " ="), String::npos) << C.Name;
}

TEST_F(CoreTest, LineCountsMustBePositiveAndKeepTheirValueOtherwise) {
  TTestTabrix* G = MakeBareGrid();
  using Getter = Integer (TCustomTabrix::*)() const;
  using Setter = void (TCustomTabrix::*)(Integer);
  // Pointers to members let the three properties share one loop, so another line count needs only
  // a row in this table.
  const struct {
    const char* Name;
    Getter Get;
    Setter Set;
  } Props[] = {{"TitleLines", &TCustomTabrix::TitleLines, &TCustomTabrix::SetTitleLines},
               {"RowLines", &TCustomTabrix::RowLines, &TCustomTabrix::SetRowLines},
               {"FootLines", &TCustomTabrix::FootLines, &TCustomTabrix::SetFootLines}};
  for (const auto& P : Props) {
    // 0 is the highest value that must be refused and -1 lies just below it, so the pair pins the
    // limit at 1.
    for (Integer Bad : {0, -1}) {
      try {
        (G->*P.Set)(Bad);
        // This line is reached only if the setter returned without throwing. An exception of a
        // type other than EluError is not caught below and fails the test by itself.
        ADD_FAILURE() << P.Name << " accepted " << Bad;
      } catch (const EluError& E) {
        EXPECT_EQ(E.Message(), "Value must be positive (" + std::to_string(Bad) + ")");
      }
      // Checked after each refused write: the setter must throw before it stores anything, so the
      // constructed value 1 is still there.
      EXPECT_EQ((G->*P.Get)(), 1) << P.Name;
    }
    (G->*P.Set)(3);
    // A write of 3 has to stick. Without this check, a setter that refused every value would pass
    // as well.
    EXPECT_EQ((G->*P.Get)(), 3) << P.Name;
  }
}

TEST_F(CoreTest, StripStepTakesMinusOneOrAStepAboveOne) {
  // Value is written over Start. A refused value is dropped silently and leaves the old step: 3
  // then 0 stays 3, while 3 then -1 becomes -1 because -1 is a permitted value.
  const struct {
    Integer Start, Value, Expected;
  } Cases[] = {{-1, -1, -1}, {-1, 0, -1}, {-1, 1, -1}, {-1, 2, 2},
               {3, -1, -1},  {3, 1, 3},   {3, 0, 3}};
  for (const auto& C : Cases) {
    // Each case gets a new grid, so a step left over from the previous row cannot hide a write
    // that was ignored.
    TTestTabrix* G = MakeBareGrid();
    G->SetStripStep(C.Start);
    G->SetStripStep(C.Value);
    EXPECT_EQ(G->StripStep(), C.Expected) << C.Start << " then " << C.Value;
  }
}

// Each setter that repaints marks its area; a second write of the same value marks nothing.
TEST_F(CoreTest, RepaintingSettersMarkTheirAreaOnlyOnAChange) {
  TTestTabrix* G = MakeGrid(10, 300, 200);
  G->AddColumn(60);
  G->AddColumn(60);
  // RowSelect repaints the current row alone, so there must be one. Record 1 is used because its
  // row starts below the top of the data area, which tells its rectangle apart from one at the
  // first row.
  G->SetCurrent(1);
  // Layout and painting still pending from the setup have to finish first, because the rectangles
  // below are computed once from the final band and row positions.
  RunUntilIdle();
  const Integer W = G->ClientWidth();
  const TRect Rows{0, G->DataTop(), W, G->FooterBandTop()};
  TtxCustomRowDef* Row1 = G->RowDefs()->Items(1);
  // A row's top is relative to the data area, so DataTop() is added to get client coordinates, the
  // ones GetUpdateRect reports.
  const TRect Current{0, G->DataTop() + Row1->GetTop(), W,
                      G->DataTop() + Row1->GetTop() + Row1->Height()};
  const TRect Titles{0, G->TitleBandTop(), W, G->DataTop()};
  // The cases run in order on the same grid, so each must write a value that differs from the one
  // in force. StripStep goes from -1 to 3, HideSelection from true to false, and VertAlignment
  // from tlCenter to tlTop.
  const struct {
    const char* Name;
    std::function<void()> Write;
    TRect Expected;
  } Cases[] = {
      {"StripStep", [&] { G->SetStripStep(3); }, Rows},
      {"HideSelection", [&] { G->SetHideSelection(false); }, Rows},
      {"VertAlignment", [&] { G->SetVertAlignment(tlTop); }, Rows},
      {"RowSelect", [&] { G->SetRowSelect(true); }, Current},
      {"ShowFilterButtons", [&] { G->SetShowFilterButtons(true); }, Titles},
  };
  for (const auto& C : Cases) {
    for (Integer Pass = 0; Pass < 2; ++Pass) {
      // A null rectangle validates the whole client area. What GetUpdateRect finds afterwards
      // therefore comes from the write that follows and not from an earlier case.
      ValidateRect(G->Handle(), nullptr);
      C.Write();
      TRect R{0, 0, 0, 0};
      // The final false asks for the rectangle without erasing the background. The result is false
      // when nothing is waiting to be painted.
      const bool Marked = GetUpdateRect(G->Handle(), &R, false);
      if (Pass == 0)
        EXPECT_EQ(R, C.Expected) << C.Name;
      else
        EXPECT_FALSE(Marked) << C.Name << " written twice";
    }
  }
  // The counter covers the setup and all ten writes. A value of 1 means that just one of those
  // steps told the columns about changed settings, and that its repeated write did not tell them
  // again.
  EXPECT_EQ(G->TestColumns()->Column(0)->SettingsChangedCalls, 1);
  EXPECT_EQ(G->TestColumns()->Column(1)->SettingsChangedCalls, 1);
}

// A change of the title images re-measures: taller titles repaint the whole grid, unchanged
// metrics only the titles; while loading nothing is measured or repainted.
TEST_F(CoreTest, TitleImageChangesRemeasureAndRepaint) {
  TTestTabrix* G = MakeGrid(10, 300, 200);
  // The title needs a valid image index, otherwise the images would have no influence on the
  // height of the titles.
  G->AddColumn(60)->SetTitleImageIndex(0);
  RunUntilIdle();
  const Integer Before = G->TitleHeight();
  auto* Images = New<TImageList>(nullptr);
  FOwned.insert(FOwned.begin(), Images);  // freed after the grid's form
  // Twenty pixels more than the present title height ensures that the image, not the text, decides
  // the new height.
  Images->SetHeight(Before + 20);
  // An empty rectangle stands for "nothing to repaint", so the result can be compared directly
  // with the expected area.
  auto Invalid = [G] {
    TRect R{0, 0, 0, 0};
    if (!GetUpdateRect(G->Handle(), &R, false)) return TRect{0, 0, 0, 0};
    return R;
  };
  ValidateRect(G->Handle(), nullptr);
  G->SetTitleImages(Images);
  EXPECT_GT(G->TitleHeight(), Before);
  // Taller titles push down everything below them, so repainting the title band alone would leave
  // the rows drawn at their old place.
  EXPECT_EQ(Invalid(), G->ClientRect());
  ValidateRect(G->Handle(), nullptr);
  TOwnedPtr<TBitmap> Picture(New<TBitmap>());
  // The bitmap takes the size of the list's images, so adding it changes the contents of the list
  // but not the measured title height.
  Picture->SetSize(Images->Width(), Images->Height());
  Images->Add(Picture.get(), nullptr);  // a change that keeps the height
  EXPECT_EQ(Invalid(), (TRect{0, G->TitleBandTop(), G->ClientWidth(), G->DataTop()}));
  // The loading state is set by hand to imitate a form being read. It is removed at the end so
  // that the grid is not left in that state.
  G->IncludeComponentState(csLoading);
  ValidateRect(G->Handle(), nullptr);
  const Integer Tall = G->TitleHeight();
  // The images are now taller than the titles, a change that would re-measure outside loading. The
  // height must stay at Tall and the update area must stay empty.
  Images->SetHeight(Tall + 20);
  EXPECT_EQ(G->TitleHeight(), Tall);
  EXPECT_TRUE(IsRectEmpty(Invalid()));
  G->ExcludeComponentState(csLoading);
}

TEST_F(CoreTest, LayoutSettersChangeTheAreas) {
  TTestTabrix* G = MakeGrid(10, 300, 200);
  G->AddColumn(60);
  // The height of one title line is the reference for the rest of the test: hiding and showing the
  // titles must restore exactly this value, and two lines must exceed it.
  const Integer Titles = G->TitleAreaHeight();
  ASSERT_GT(Titles, 0);
  G->SetShowTitles(false);
  EXPECT_EQ(G->TitleAreaHeight(), 0);
  // Without titles, and with the caption and group panel off by default, nothing is left above the
  // rows. The data area starts at 0 immediately after the setter, with no message loop in between.
  EXPECT_EQ(G->DataTop(), 0);
  G->SetShowFooters(true);
  EXPECT_GT(G->FooterAreaHeight(), 0);
  G->SetShowCaption(true);
  EXPECT_GT(G->CaptionAreaHeight(), 0);
  G->SetShowGroupPanel(true);
  EXPECT_GT(G->GroupPanelAreaHeight(), 0);
  G->SetShowTitles(true);
  EXPECT_EQ(G->TitleAreaHeight(), Titles);
  G->SetTitleLines(2);
  EXPECT_GT(G->TitleAreaHeight(), Titles);
}

TEST_F(CoreTest, ThePartsAreAssignedIntoTheOwnedOnes) {
  TTestTabrix* G = MakeBareGrid();
  TTestTabrix* Other = MakeBareGrid();
  Other->ParamsCaption()->SetText("Orders");
  Other->ParamsCaption()->SetOwnerDraw(true);
  TtxCustomCaptionParams* Own = G->ParamsCaption();
  // The setter copies values into the grid's own object instead of taking over the pointer, so
  // references to the parts stay valid and the two grids share nothing.
  G->SetParamsCaption(Other->ParamsCaption());
  EXPECT_EQ(G->ParamsCaption(), Own);
  EXPECT_EQ(Own->Text(), "Orders");
  // OwnerDraw was set to true on the source and must not come along: assigning caption parameters
  // carries the text but leaves this flag alone.
  EXPECT_FALSE(Own->OwnerDraw());
  Other->Style()->SetBorderStyle(bseSingle);
  TzoGridStyle* OwnStyle = G->Style();
  G->SetStyle(Other->Style());
  EXPECT_EQ(G->Style(), OwnStyle);
  EXPECT_EQ(OwnStyle->BorderStyle(), bseSingle);
}

// ---- designers -----------------------------------------------------------------------------

bool Attached(TtxDesigner* D, TCustomTabrix* G) {
  // This looks at the designer's own list of grids, so the tests can check both directions of the
  // link: the grid's ActiveDesigner and the designer's registration.
  for (Integer I = 0; I < D->GridCount(); ++I)
    if (D->Grids(I) == G) return true;
  return false;
}

TEST_F(CoreTest, DesignKindChoosesASharedDesignerAndCustomIsOnlySetByDesigner) {
  TTestTabrix* G = MakeBareGrid();
  TtxDesigner* Standard = GetSharedDesigner(tdkDefault);
  EXPECT_TRUE(Attached(Standard, G));
  // tdkCustom cannot be chosen by hand because no designer would stand behind it. The write is
  // ignored without an exception, and kind and designer stay as they were.
  G->SetDesignKind(tdkCustom);
  EXPECT_EQ(G->DesignKind(), tdkDefault);
  EXPECT_EQ(G->ActiveDesigner(), Standard);
  // The grid starts at tdkDefault and the list ends with it, so each step is a real change and the
  // last one leaves tdkInspector.
  for (TtxDesignKind K : {tdkClassic, tdkFlat, tdkList, tdkInspector, tdkDefault}) {
    G->SetDesignKind(K);
    EXPECT_EQ(G->DesignKind(), K);
    EXPECT_EQ(G->ActiveDesigner(), GetSharedDesigner(K));
    EXPECT_TRUE(Attached(GetSharedDesigner(K), G));
    EXPECT_EQ(G->Designer(), nullptr);
  }
  // Switching must also detach: the designer used before the last step may no longer list the
  // grid, or its broadcasts would still reach it.
  EXPECT_FALSE(Attached(GetSharedDesigner(tdkInspector), G));
}

TEST_F(CoreTest, ADesignerOfItsOwnMakesTheKindCustomAndNilReturnsToDefault) {
  TTestTabrix* G = MakeBareGrid();
  auto* Mine = New<TtxBaseDesigner>(nullptr);
  FOwned.push_back(Mine);
  // A kind other than the default is set first, so that clearing the designer later shows a return
  // to tdkDefault and not to the kind used before.
  G->SetDesignKind(tdkFlat);
  G->SetDesigner(Mine);
  EXPECT_EQ(G->DesignKind(), tdkCustom);
  EXPECT_EQ(G->ActiveDesigner(), Mine);
  EXPECT_TRUE(Attached(Mine, G));
  EXPECT_FALSE(Attached(GetSharedDesigner(tdkFlat), G));
  G->SetDesigner(nullptr);
  EXPECT_EQ(G->DesignKind(), tdkDefault);
  EXPECT_EQ(G->ActiveDesigner(), GetSharedDesigner(tdkDefault));
  EXPECT_FALSE(Attached(Mine, G));
  // A kind chosen while a designer is set drops the designer.
  G->SetDesigner(Mine);
  G->SetDesignKind(tdkList);
  EXPECT_EQ(G->Designer(), nullptr);
  EXPECT_EQ(G->ActiveDesigner(), GetSharedDesigner(tdkList));
  EXPECT_FALSE(Attached(Mine, G));
}

TEST_F(CoreTest, AFreedDesignerReturnsTheGridToTheStandardOne) {
  TTestTabrix* G = MakeBareGrid();
  auto* Mine = New<TtxBaseDesigner>(nullptr);
  G->SetDesigner(Mine);
  // The designer is freed here by the test itself and is therefore not put into FOwned. The grid
  // has to notice the removal and drop its pointer, which would otherwise dangle.
  Mine->Free();
  EXPECT_EQ(G->Designer(), nullptr);
  EXPECT_EQ(G->DesignKind(), tdkDefault);
  EXPECT_EQ(G->ActiveDesigner(), GetSharedDesigner(tdkDefault));
}

TEST_F(CoreTest, AFreedGridLeavesItsDesignerAndABroadcastRepaintsOnlyTheOther) {
  auto* Shared = New<TtxBaseDesigner>(nullptr);
  FOwned.push_back(Shared);
  TTestTabrix* A = MakeGrid(3);
  TTestTabrix* B = MakeGrid(3);
  A->SetDesigner(Shared);
  B->SetDesigner(Shared);
  RunUntilIdle();
  EXPECT_EQ(Shared->GridCount(), 2);
  B->Free();
  EXPECT_EQ(Shared->GridCount(), 1);
  // B no longer exists here. Attached just compares its address with the entries of the list and
  // calls nothing on it.
  EXPECT_FALSE(Attached(Shared, B));
  const Integer Before = A->PaintCount;
  Shared->RepaintGrids();
  RunUntilIdle();
  // One broadcast gives exactly one paint of A, counted after the message loop has run dry.
  EXPECT_EQ(A->PaintCount, Before + 1);
}

// ---- text form ---------------------------------------------------------------------------------

String GridText(const String& Body) { return "object Grid1: TTestTabrix\n" + Body + "end\n"; }

TEST_F(CoreTest, LegacyBorderStyleIsReadInAnyCaseAndNeverWritten) {
  RegisterClass(TTestTabrix::StaticClass());
  // The old names map to a border style and, for the flat and mono ones, to a border color too.
  // bsFancy is not a known name: reading it raises nothing and keeps both preset values.
  const struct {
    const char* Ident;
    TzoBorderStyleEx Style;
    TColor Color;  // clNone: unchanged
  } Cases[] = {
      {"bsNoBorder", bseEmpty, clNone},     {"BS3D", bseNative, clNone},
      {"bssoft", bseSoft, clNone},          {"bsSoftExt", bseSoft, clNone},
      {"bsFlat", bseSingle, clBtnShadow},   {"BSFLATEXT", bseSingleOuter, clBtnShadow},
      {"bsMono", bseSingle, clWindowFrame}, {"bsMonoExt", bseSingleOuter, clWindowFrame},
      {"bsFancy", bseSoft, clRed},
  };
  for (const auto& C : Cases) {
    TTestTabrix* G = MakeBareGrid();
    // A value that differs from every result, so that "unchanged" shows.
    G->Style()->SetBorderStyle(bseSoft);
    G->Style()->SetBorderColor(clRed);
    StringToComponent(GridText(String("  BorderStyle = ") + C.Ident + "\n"), G, true);
    EXPECT_EQ(G->Style()->BorderStyle(), C.Style) << C.Ident;
    EXPECT_EQ(G->Style()->BorderColor(), C.Color == clNone ? clRed : C.Color) << C.Ident;
    const String Written = ComponentToString(G, true);
    // The two leading spaces tie the search to a property of the grid itself. The same name
    // written as part of Style follows a dot and is allowed.
    EXPECT_EQ(Written.find("  BorderStyle ="), String::npos) << C.Ident;
  }
}

TEST_F(CoreTest, LastColumnGIDIsAlwaysWrittenAndReadBack) {
  RegisterClass(TTestTabrix::StaticClass());
  TTestTabrix* G = MakeBareGrid();
  EXPECT_NE(ComponentToString(G, true).find("LastColumnGID = 0"), String::npos);
  TTestTabrix* H = MakeBareGrid();
  StringToComponent(GridText("  LastColumnGID = 7\n"), H, true);
  EXPECT_EQ(H->LastColumnGID(), 7);
  // The counter holds the last number given out, so it is raised first and then returned as text:
  // 7 becomes 8 and the result is "8".
  EXPECT_EQ(H->NextColumnGID(), "8");
  EXPECT_EQ(H->LastColumnGID(), 8);
}

TEST_F(CoreTest, ColumnsOfAFormWithoutGIDsAreNumberedInIndexOrder) {
  RegisterClass(TTestTabrix::StaticClass());
  TTestTabrix* G = MakeBareGrid();
  // Neither the items nor the grid carry a GID in this text, so the numbers 1, 2 and 3 can come
  // only from the numbering done while loading.
  StringToComponent(GridText("  Columns = <\n    item\n    end\n    item\n    end\n    item\n"
                             "    end>\n"),
                    G, true);
  ASSERT_EQ(G->Columns()->Count(), 3);
  for (Integer I = 0; I < 3; ++I)
    EXPECT_EQ(G->Columns()->GetColumn(I)->GID(), std::to_string(I + 1));
  EXPECT_EQ(G->LastColumnGID(), 3);
  EXPECT_NE(ComponentToString(G, true).find("LastColumnGID = 3"), String::npos);
}

TEST_F(CoreTest, GIDsAlreadyHeldAreKeptAndNeverHandedOutAgain) {
  TTestTabrix* G = MakeBareGrid();
  G->AddColumn()->SetGID("2");
  G->AddColumn()->SetGID("");
  G->AddColumn()->SetGID("");
  // The counter is put back to 0 so that numbering has to start at 1 and runs into the "2" that
  // the first column holds.
  G->SetLastColumnGID(0);
  G->IncludeComponentState(csLoading);
  G->Loaded();
  EXPECT_EQ(G->Columns()->GetColumn(0)->GID(), "2");
  // The second column gets 1. The next number, 2, is taken by the first column and is skipped, so
  // the third column gets 3, which is also where the counter ends.
  EXPECT_EQ(G->Columns()->GetColumn(1)->GID(), "1");
  EXPECT_EQ(G->Columns()->GetColumn(2)->GID(), "3");
  EXPECT_EQ(G->LastColumnGID(), 3);
}

TEST_F(CoreTest, GIDsReadFromAFormAreKept) {
  RegisterClass(TTestTabrix::StaticClass());
  TTestTabrix* G = MakeBareGrid();
  // LastColumnGID follows the columns in the text, so the items are read before the counter is
  // known. Their GIDs must survive that order.
  StringToComponent(GridText("  Columns = <\n    item\n      GID = '5'\n    end\n    item\n"
                             "      GID = '9'\n    end>\n  LastColumnGID = 9\n"),
                    G, true);
  ASSERT_EQ(G->Columns()->Count(), 2);
  EXPECT_EQ(G->Columns()->GetColumn(0)->GID(), "5");
  EXPECT_EQ(G->Columns()->GetColumn(1)->GID(), "9");
  EXPECT_EQ(G->LastColumnGID(), 9);
}

TEST_F(CoreTest, AFormWithLastColumnGIDZeroAndNoColumnsStaysZero) {
  RegisterClass(TTestTabrix::StaticClass());
  TTestTabrix* G = MakeBareGrid();
  StringToComponent(GridText("  LastColumnGID = 0\n"), G, true);
  EXPECT_EQ(G->LastColumnGID(), 0);
}

// ---- notifications ---------------------------------------------------------------------------

TEST_F(CoreTest, FilterNotificationsInsideTheBracketGiveOneChangeAtItsEnd) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* A = G->AddColumn();
  TTestColumn* B = G->AddColumn();
  G->Log.clear();
  G->BeginFilterUpdate();
  // Two different columns change inside the bracket. The single report at the end cannot name one
  // of them, so it carries nil.
  G->NotifyFilterChanged(A);
  G->NotifyFilterChanged(B);
  EXPECT_TRUE(G->LogOf("FilterChanged").empty());
  G->EndFilterUpdate();
  EXPECT_EQ(G->LogOf("FilterChanged"), std::vector<std::string>{"FilterChanged(nil)"});
  G->Log.clear();
  // Outside the bracket the change is reported at once and names its column, here by index 0.
  G->NotifyFilterChanged(A);
  EXPECT_EQ(G->LogOf("FilterChanged"), std::vector<std::string>{"FilterChanged(0)"});
}

TEST_F(CoreTest, ClearFiltersClearsEveryActiveFilterAsOneChange) {
  TTestTabrix* G = MakeBareGrid();
  for (Integer I = 0; I < 3; ++I) G->AddColumn();
  // Columns 0 and 2 are filtered and column 1 is not, so clearing has to get past an inactive
  // column in the middle.
  static_cast<TTestColumnFilter*>(G->Columns()->GetColumn(0)->Filter())->SetActive(true);
  static_cast<TTestColumnFilter*>(G->Columns()->GetColumn(2)->Filter())->SetActive(true);
  ASSERT_EQ(G->Columns()->GetFilteredCount(), 2);
  G->Log.clear();
  G->ClearFilters();
  EXPECT_EQ(G->Columns()->GetFilteredCount(), 0);
  EXPECT_EQ(G->LogOf("FilterChanged"), std::vector<std::string>{"FilterChanged(nil)"});
  // ClearFilters must close the bracket it works in. A lock left above 0 would hold back later
  // filter changes.
  EXPECT_EQ(G->FilterLock(), 0);
}

TEST_F(CoreTest, SortAndGroupingNotificationsReachTheBinding) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* A = G->AddColumn();
  G->Log.clear();
  G->NotifySortChanged(A);
  G->NotifyGroupingChanged(A);
  G->NotifyGroupingChanged(nullptr);
  // The whole log is compared, which fixes the order and rules out extra calls. A grouping change
  // without a column is legal and arrives as nil.
  EXPECT_EQ(G->Log, (std::vector<std::string>{"SortChanged(0)", "DataGroupingChanged(0)",
                                              "DataGroupingChanged(nil)"}));
}

TEST_F(CoreTest, RemovedComponentsAreDropped) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* Column = G->AddColumn();
  auto* Menu = New<TPopupMenu>(nullptr);
  auto* TitleMenu = New<TPopupMenu>(nullptr);
  auto* Images = New<TImageList>(nullptr);
  G->SetPopupMenu(Menu);
  // This menu is held by the indicator parameters and not by the grid directly, so the removal has
  // to be passed on to that part.
  G->ParamsIndicator()->SetTitleMenu(TitleMenu);
  G->SetTitleImages(Images);
  // The grid's own popup menu is the published one.
  EXPECT_NE(GetOrdProp(G, "PopupMenu"), 0);
  EXPECT_EQ(G->TControl::PopupMenu(), nullptr);
  Menu->Free();
  EXPECT_EQ(G->PopupMenu(), nullptr);
  TitleMenu->Free();
  EXPECT_EQ(G->ParamsIndicator()->TitleMenu(), nullptr);
  Images->Free();
  EXPECT_EQ(G->TitleImages(), nullptr);
  // The column is told about each of the three freed components, including those it does not use
  // itself.
  EXPECT_EQ(Column->FreedComponents.size(), 3u);
}

TEST_F(CoreTest, AGridFreedBeforeTheComponentsItWatchesLeavesThemSound) {
  auto* Menu = New<TPopupMenu>(nullptr);
  auto* TitleMenu = New<TPopupMenu>(nullptr);
  auto* Images = New<TImageList>(nullptr);
  auto* Mine = New<TtxBaseDesigner>(nullptr);
  TTestTabrix* G = MakeGrid(5);
  G->AddColumn();
  G->SetPopupMenu(Menu);
  G->ParamsIndicator()->SetTitleMenu(TitleMenu);
  G->SetTitleImages(Images);
  G->SetDesigner(Mine);
  G->Free();
  // The grid must take itself off the designer's list while it is being freed, because the
  // designer outlives it and broadcasts below.
  EXPECT_EQ(Mine->GridCount(), 0);
  // Changing or freeing them afterwards reaches no grid.
  Images->Clear();
  Mine->RepaintGrids();
  Menu->Free();
  TitleMenu->Free();
  Images->Free();
  Mine->Free();
  // Messages still queued are handled now, so one that was meant for the freed grid would show up
  // inside this test.
  RunUntilIdle();
}

// A grid that has the focus when it is freed loses it (and its window) after its parts are
// gone: the focus, exit and window messages of that moment must not reach them, and an exit
// action that would refuse cannot stop the grid from being freed.
TEST_F(CoreTest, AFocusedGridCanBeFreed) {
  TTestTabrix* G = MakeGrid(5);
  G->AddColumn();
  TTestTabrix* Other = MakeGrid(5);
  Other->SetBounds(0, 250, 100, 80);
  G->SetFocus();
  RunUntilIdle();
  // The test proves something only if the grid really has the focus, so it stops here otherwise.
  ASSERT_TRUE(G->FocusedMark());
  // The action throws when the grid is left. Free must not let that exception out, or the
  // destruction would stop halfway.
  G->ExitAction = [] { throw EluError("cannot leave"); };
  EXPECT_NO_THROW(G->Free());
  RunUntilIdle();
  Other->SetFocus();
  RunUntilIdle();
  EXPECT_TRUE(Other->FocusedMark());
}

TEST_F(CoreTest, LayoutTakesTheIndicatorWidthAndKeepsASelectableCurrentColumn) {
  TTestTabrix* G = MakeGrid(5);
  G->AddColumn(40);
  G->AddColumn(40);
  G->AddColumn(40);
  G->LayoutChanged();
  EXPECT_EQ(G->IndicatorWidth(), 0);
  G->SetShowIndicator(true);
  EXPECT_EQ(G->IndicatorWidth(), 12);
  // The fixed area is the indicator plus the system columns, so it has to follow the indicator's
  // width.
  EXPECT_EQ(G->FixedWidth(), 12 + G->SystemColumnsWidth());
  G->ParamsIndicator()->SetWidth(20);
  EXPECT_EQ(G->IndicatorWidth(), 20);
  // Without a current column the first selectable one becomes current.
  EXPECT_EQ(G->CurrentColumnIndex(), 0);
  G->SetCurrentColumnIndex(2);
  EXPECT_EQ(G->CurrentColumnIndex(), 2);
  // A column that stops showing hands the current cell to the nearest selectable one.
  G->Columns()->GetColumn(2)->SetVisible(false);
  G->LayoutChanged();
  // With column 2 hidden there is nothing to its right, so the search goes left and finds column 1
  // before column 0.
  EXPECT_EQ(G->CurrentColumnIndex(), 1);
  EXPECT_EQ(G->CurrentColumn(), G->Columns()->GetColumn(1));
}

// The binding moves its cursor when asked and reports every new position back.
TEST_F(CoreTest, MovesGoThroughTheBindingAndComeBackAsTheCurrentRecord) {
  TTestTabrix* G = MakeGrid(50);
  G->AddColumn();
  std::vector<TtxSelectionFlags> Changes;
  G->SetOnSelectionChanged([&](TObject*, TtxSelectionFlags F) { Changes.push_back(F); });
  // Each case starts from the record the previous one left. With 0x8 Row is the target, with 0x4
  // it is added: 10 + 3 gives 13, and 13 - 20 is held at 0. A target of 500 is held at 49, the
  // last of 50 records. With 0x2 and 0x1 the row passed on is -1.
  const struct {
    Integer Flags, Row, Expected;
    const char* Logged;
  } Cases[] = {
      {0x8, 10, 10, "MoveCursor(8,10)"},  {0x4, 3, 13, "MoveCursor(4,3)"},
      {0x4, -20, 0, "MoveCursor(4,-20)"}, {0x2, 0, 49, "MoveCursor(2,-1)"},
      {0x1, 0, 0, "MoveCursor(1,-1)"},    {0x8, 500, 49, "MoveCursor(8,500)"},
  };
  for (const auto& C : Cases) {
    G->Log.clear();
    Changes.clear();
    // Saved before the move because the notification carries the previous record, not the new one.
    const Integer Old = G->CurrentRecord();
    G->ChangeCurrent(C.Flags, C.Row, -1);
    EXPECT_EQ(G->CurrentRecord(), C.Expected) << C.Logged;
    EXPECT_EQ(G->LogOf("MoveCursor"), std::vector<std::string>{C.Logged});
    EXPECT_EQ(G->LogOf("CurrentRecordChanged"),
              std::vector<std::string>{"CurrentRecordChanged(" + std::to_string(Old) + ")"});
    // The checks below index the first entry, so the test has to stop here if no event or more
    // than one arrived.
    ASSERT_EQ(Changes.size(), 1u) << C.Logged;
    EXPECT_TRUE(Changes[0].Contains(gsfCurrentChanged));
    EXPECT_TRUE(Changes[0].Contains(gsfUserAction));
    EXPECT_TRUE(Changes[0].Contains(gsfCurrentNotNil));
    // The change flag must be down again after the move, since KeepsCurrentRowVisible gives a
    // different answer while it is set.
    EXPECT_FALSE(G->InChange());
  }
  // The same record again changes nothing.
  G->Log.clear();
  G->SetCurrent(G->CurrentRecord());
  EXPECT_TRUE(G->LogOf("CurrentRecordChanged").empty());
  // Without rows the binding reports no record.
  TTestTabrix* Empty = MakeGrid(0);
  Empty->SetCurrent(0);
  Empty->ChangeCurrent(0x2, 0, -1);
  EXPECT_EQ(Empty->CurrentRecord(), -1);
}

TEST_F(CoreTest, TheCurrentColumnMovesOnlyToSelectableColumnsInRange) {
  TTestTabrix* G = MakeGrid(5);
  for (Integer I = 0; I < 3; ++I) G->AddColumn();
  // The layout makes column 0 current before the handlers are attached, which is why the first
  // move below reports leaving column 0.
  G->LayoutChanged();
  std::vector<std::string> Events;
  G->SetOnColExiting([&](TObject*, TtxCustomColumn* C) {
    Events.push_back("exiting " + std::to_string(C ? C->Index() : -1));
  });
  G->SetOnColExit([&](TObject*, TtxCustomColumn* C) {
    Events.push_back("exit " + std::to_string(C ? C->Index() : -1));
  });
  G->SetOnColEnter([&](TObject*, TtxCustomColumn* C) {
    Events.push_back("enter " + std::to_string(C ? C->Index() : -1));
  });
  G->SetCurrentColumnIndex(2);
  EXPECT_EQ(G->CurrentColumnIndex(), 2);
  // The column being left is reported twice, before and after the step, and the new one is
  // reported last.
  EXPECT_EQ(Events, (std::vector<std::string>{"exiting 0", "exit 0", "enter 2"}));
  try {
    G->SetCurrentColumnIndex(3);
    ADD_FAILURE() << "an index past the columns passed";
  } catch (const EluError& E) {
    // Valid indexes are 0 to 2, so 3 is the first one past the end and raises an exception instead
    // of being clamped.
    EXPECT_EQ(E.Message(), "Index is out of range (3/3)");
  }
  Events.clear();
  G->SetCurrentColumn(nullptr);
  EXPECT_EQ(G->CurrentColumnIndex(), -1);
  // Clearing the current column still reports leaving it, but no column is entered, so no enter
  // event follows.
  EXPECT_EQ(Events, (std::vector<std::string>{"exiting 2", "exit 2"}));
}

TEST_F(CoreTest, KeepsCurrentRowVisibleInsideAChangeOrInTheSensitiveMode) {
  TTestTabrix* G = MakeBareGrid();
  EXPECT_FALSE(G->KeepsCurrentRowVisible());
  G->SetTopRowMode(ttrSensitive);
  EXPECT_TRUE(G->KeepsCurrentRowVisible());
  // The sensitive mode is switched off first, so the answer below can come only from the change
  // flag.
  G->SetTopRowMode(ttrInsensitive);
  G->SetInChange(true);
  EXPECT_TRUE(G->KeepsCurrentRowVisible());
}

TEST_F(CoreTest, BaseAnswersOfTheBindingContract) {
  TTestTabrix* G = MakeBareGrid();
  TCustomTabrix* B = G;
  // The qualified name skips virtual dispatch and calls the base version even where the test grid
  // overrides it. The base holds a negative row at 0 and sets no upper limit, so 7 passes
  // unchanged.
  EXPECT_EQ(B->TCustomTabrix::ClampTopRow(-5), 0);
  EXPECT_EQ(B->TCustomTabrix::ClampTopRow(7), 7);
  bool Exact = false;
  // The starting values differ from the expected results where the base must write: Exact turns
  // true and Count becomes -1. Position keeps 42, which shows that the base leaves it alone.
  Integer Position = 42, Count = 0;
  B->TCustomTabrix::GetScrollData(Exact, Position, Count);
  EXPECT_TRUE(Exact);
  EXPECT_EQ(Position, 42);
  EXPECT_EQ(Count, -1);
  // Any non-null address will do here. It is never dereferenced; it only shows that the base sets
  // the output to null when it reports no row.
  TtxCustomRowDef* RowDef = reinterpret_cast<TtxCustomRowDef*>(G);
  EXPECT_FALSE(B->TCustomTabrix::GetRowDef(0, RowDef, false));
  EXPECT_EQ(RowDef, nullptr);
  bool Up = false, Down = false;
  B->GetScrollLimits(Up, Down);
  EXPECT_TRUE(Up && Down);
  EXPECT_FALSE(B->TCustomTabrix::TestBehaviorOption(boColumnMoving));
  EXPECT_FALSE(B->TestExtraOption(1));
  EXPECT_TRUE(B->QueryAction(1));
  EXPECT_TRUE(B->PrepareFooterMenu(nullptr));
  EXPECT_TRUE(B->TCustomTabrix::HasData());
  EXPECT_EQ(B->GetPrintRowCount(), 0);
  EXPECT_EQ(B->GetExportRowCount(), 0);
  EXPECT_EQ(B->CreateFilterValueList(nullptr), nullptr);
  EXPECT_FALSE(B->InsertRecord(true));
  String Hint = "x";
  EXPECT_FALSE(B->GetCellHint(nullptr, Hint));
}

TEST_F(CoreTest, TheGridUnitsAreRegisteredInProgramOrder) {
  TUnitTable& T = UnitTable();
  std::vector<std::string> Names;
  for (Integer I = 0; I < T.Count(); ++I) Names.push_back(T.UnitName(I));
  auto Pos = [&](const char* N) {
    // A name that is not in the table gives the number of names, which is larger than any real
    // position.
    return std::find(Names.begin(), Names.end(), N) - Names.begin();
  };
  // This has to stop the test, because for a missing unit the comparisons below would work with
  // that end position.
  ASSERT_LT(Pos("lu_ctl"), static_cast<long>(Names.size()));
  EXPECT_LT(Pos("lu_ctl"), Pos("lu_env"));
  EXPECT_LT(Pos("lu_env"), Pos("lu_comm"));
  for (const char* N : {"lu_ctl", "lu_env", "lu_comm"}) EXPECT_TRUE(T.IsInitialized(N)) << N;
  // The engine started after the forms: its shared designers belong to the application.
  ASSERT_NE(Application, nullptr);
  // The application can own the shared designers only if it existed when they were created, so the
  // owner confirms the start order.
  EXPECT_EQ(GetSharedDesigner(tdkDefault)->Owner(), Application);
}

}  // namespace
