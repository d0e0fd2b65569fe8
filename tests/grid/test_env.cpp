// luEnv: the form read from its text, the footer menu, the image lists and the unit's nesting.
#include <gtest/gtest.h>

#include "grid/lu_env.h"
#include "platform/classes/compstream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/resources.h"
#include "platform/ui/extctrls.h"
#include "tests/grid/testkit/grid_fixture.h"

namespace {

// Every test holds one start-up of its own, whether or not the unit table started the unit.
class EnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture opens one start-up before the body, so luEnv exists throughout a test as long as
    // the body keeps its own starts and ends in balance.
    InitializeEnvUnit();
    // A fatal failure here makes googletest skip the body, so the tests use luEnv without checking
    // it again.
    ASSERT_NE(luEnv, nullptr);
  }
  void TearDown() override { FinalizeEnvUnit(); }

  // Ends every open start-up (so the next one acts), runs Body, then restores the count.
  template <class F>
  void FromScratch(F Body) {
    // Read once before the loop, because FinalizeEnvUnit lowers the nesting. With two start-ups
    // open, a loop that compared against the live count would stop after one end and leave the
    // unit running.
    const Integer Open = EnvUnitNesting();
    for (Integer i = 0; i < Open; ++i) FinalizeEnvUnit();
    ASSERT_EQ(luEnv, nullptr);
    Body();
    // Body has to leave the nesting at 0, as it found it; then this brings it back to Open and
    // TearDown has its own start-up to end. The first pass creates a new luEnv, so pointers taken
    // from the old form before FromScratch must not be used afterwards.
    for (Integer i = 0; i < Open; ++i) InitializeEnvUnit();
  }
};

TEST_F(EnvTest, FooterMenuItemsInOrderWithTheirCaptionsTagsAndImages) {
  TPopupMenu* Menu = luEnv->pumFooterMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->AutoHotkeys(), maManual);
  EXPECT_EQ(Menu->Alignment(), paCenter);
  EXPECT_EQ(Menu->Images(), luEnv->FooterStateImgs());
  // The rows stand in menu order, and the position in the table is compared with the position in
  // the menu. The tags equal the footer kinds 0 to 5. The separator has tag 0 too, the same as
  // Average, so a tag alone doesn't tell the two apart.
  struct Row {
    TMenuItem* Item;
    const char* Caption;
    Integer Tag, ImageIndex;
  } Rows[] = {{luEnv->miAverage(), "Average", 0, 0}, {luEnv->miCount(), "Count", 1, 1},
              {luEnv->miMax(), "Maximum", 2, 2},     {luEnv->miMin(), "Minimum", 3, 3},
              {luEnv->miSum(), "Sum", 4, 4},         {luEnv->miSep1(), "-", 0, -1},
              {luEnv->miNone(), "None", 5, -1}};
  // Fatal, because the loop below indexes the menu's items from 0 to 6.
  ASSERT_EQ(Menu->Items()->Count(), 7);
  for (Integer i = 0; i < 7; ++i) {
    SCOPED_TRACE(Rows[i].Caption);
    ASSERT_EQ(Menu->Items()->Items(i), Rows[i].Item);
    EXPECT_EQ(Rows[i].Item->Caption(), Rows[i].Caption);
    EXPECT_EQ(Rows[i].Item->Tag(), Rows[i].Tag);
    EXPECT_EQ(Rows[i].Item->ImageIndex(), Rows[i].ImageIndex);
    // Position 5 is the separator, which is neither a radio item nor has a click handler.
    EXPECT_EQ(Rows[i].Item->RadioItem(), i != 5);
    EXPECT_EQ(static_cast<bool>(Rows[i].Item->OnClick()), i != 5);
  }
}

TEST_F(EnvTest, FormTextNamesMaxAndMinButStartUpSaysMaximumAndMinimum) {
  // The resource holds the form as text. Start-up sets these two captions after reading it, so
  // editing the captions in the form text does not change what the menu shows.
  const String* Text = FindComponentResource("TluEnv");
  ASSERT_NE(Text, nullptr);
  EXPECT_NE(Text->find("Caption = 'Max'"), String::npos);
  EXPECT_NE(Text->find("Caption = 'Min'"), String::npos);
  EXPECT_EQ(luEnv->miMax()->Caption(), "Maximum");
  EXPECT_EQ(luEnv->miMin()->Caption(), "Minimum");
}

TEST_F(EnvTest, GetFooterMenuItemPerKind) {
  // Indexed by the footer kind itself, so the order has to follow the values of
  // TtxColumnFooterState from fsAverage to fsNone. The separator has no kind and is left out.
  TMenuItem* Want[] = {luEnv->miAverage(), luEnv->miCount(), luEnv->miMax(),
                       luEnv->miMin(),     luEnv->miSum(),   luEnv->miNone()};
  for (Integer Kind = fsAverage; Kind <= fsNone; ++Kind) {
    TMenuItem* Item = luEnv->GetFooterMenuItem(static_cast<TtxColumnFooterState>(Kind));
    EXPECT_EQ(Item, Want[Kind]) << Kind;
    // The tag carries the kind, so item to kind and kind to item have to agree in both directions.
    EXPECT_EQ(Item->Tag(), Kind);
  }
}

TEST_F(EnvTest, SharedValuesAndTheFormItself) {
  EXPECT_EQ(luEnv->FilterButtonWidth(), 15);
  EXPECT_TRUE(luEnv->CenteredEllipsisDots());
  EXPECT_EQ(luEnv->Name(), "luEnv");
  // Without an owner no other component frees the form; its life ends with the unit's last
  // FinalizeEnvUnit.
  EXPECT_EQ(luEnv->Owner(), nullptr);
  EXPECT_FALSE(luEnv->Visible());
  EXPECT_EQ(luEnv->Color(), clBtnFace);
  EXPECT_EQ(luEnv->Font()->Name(), "MS Sans Serif");
}

TEST_F(EnvTest, ImageListsAtTheirSizes) {
  struct Row {
    const char* Name;
    TImageList* List;
    Integer Width, Height, Count;
  } Rows[] = {{"ArrowsYwImgs", luEnv->ArrowsYwImgs(), 15, 15, 4},
              {"ArrowsGrImgs", luEnv->ArrowsGrImgs(), 15, 15, 4},
              {"TitleStateImgs", luEnv->TitleStateImgs(), 10, 9, 2},
              {"FooterStateImgs", luEnv->FooterStateImgs(), 16, 16, 5},
              {"DesigntimeImgs", luEnv->DesigntimeImgs(), 16, 16, 0},
              {"ToolbarImages", luEnv->ToolbarImages(), 16, 16, 7},
              {"BlobMarkers", luEnv->BlobMarkers(), 16, 16, 4},
              {"IndicatorImages", luEnv->IndicatorImages(), 6, 11, 5},
              {"ConstraintIndicatorImages", luEnv->ConstraintIndicatorImages(), 12, 12, 2}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    ASSERT_NE(R.List, nullptr);
    EXPECT_EQ(R.List->Width(), R.Width);
    EXPECT_EQ(R.List->Height(), R.Height);
    EXPECT_EQ(R.List->Count(), R.Count);
  }
  // Pointers are compared, so both functions must hand out the form's own lists and not copies of
  // them.
  EXPECT_EQ(SortMarkImages(), luEnv->TitleStateImgs());
  EXPECT_EQ(IndicatorImageList(), luEnv->IndicatorImages());
}

TEST_F(EnvTest, IndicatorListsHoldOneImagePerStripSlot) {
  struct Row {
    const char* Resource;
    TImageList* List;
  } Rows[] = {{"TX_INDICATORS", luEnv->IndicatorImages()},
              {"TX_CONSTR_INDICATORS", luEnv->ConstraintIndicatorImages()}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Resource);
    TOwnedPtr<TBitmap> Strip(New<TBitmap>());
    LoadBitmapResource(Strip.get(), R.Resource);
    EXPECT_EQ(Strip->Height(), R.List->Height());
    // The number of images follows from the strip's width: with slots 6 pixels wide, a strip of 30
    // pixels gives 5 images. Adding a slot to the bitmap therefore raises the count without a
    // change here.
    EXPECT_EQ(R.List->Count(), Strip->Width() / R.List->Width());
  }
  EXPECT_GE(luEnv->IndicatorImages()->Count(), 5);
}

TEST_F(EnvTest, WhiteIsTransparentInTheIndicatorImages) {
  TOwnedPtr<TBitmap> Target(New<TBitmap>());
  Target->SetSize(6, 11);
  // A red ground tells the two outcomes apart: a transparent pixel stays red, while a painted
  // white one would turn white.
  Target->Canvas()->Brush()->SetColor(clRed);
  Target->Canvas()->FillRect(TRect{0, 0, 6, 11});
  // Image 0, the current-row arrow: white around a black triangle pointing right.
  luEnv->IndicatorImages()->Draw(Target->Canvas(), 0, 0, 0);
  // The corner (5,0) is white in the image. In the middle row, y = 5, the triangle covers x = 0 to
  // x = 4, and x = 5 lies past its tip.
  EXPECT_EQ(Target->Canvas()->Pixels(5, 0), clRed);
  EXPECT_EQ(Target->Canvas()->Pixels(0, 5), clBlack);
  EXPECT_EQ(Target->Canvas()->Pixels(4, 5), clBlack);
  EXPECT_EQ(Target->Canvas()->Pixels(5, 5), clRed);
}

TEST_F(EnvTest, SeparatorShowsExactlyWhenNoneShows) {
  TPopupMenu* Menu = luEnv->pumFooterMenu();
  ASSERT_TRUE(static_cast<bool>(Menu->OnPopup()));
  // From the second pass on, each value differs from the one before, so the handler has to both
  // show and hide the separator.
  for (bool Visible : {false, true, false, true}) {
    luEnv->miNone()->SetVisible(Visible);
    // Runs the popup handler directly, without opening the menu and entering its loop.
    Menu->OnPopup()(Menu);
    EXPECT_EQ(luEnv->miSep1()->Visible(), Visible);
  }
}

TEST_F(EnvTest, ASecondStartUpMakesNothing) {
  TluEnv* First = luEnv;
  const Integer Open = EnvUnitNesting();
  InitializeEnvUnit();
  EXPECT_EQ(luEnv, First);
  // A nested start-up only raises the count; the matching end lowers it and keeps the same form,
  // because the fixture's start-up is still open.
  EXPECT_EQ(EnvUnitNesting(), Open + 1);
  FinalizeEnvUnit();
  EXPECT_EQ(luEnv, First);
  EXPECT_EQ(EnvUnitNesting(), Open);
}

TEST_F(EnvTest, TheLastEndFreesAndAnEndTooManyDoesNothing) {
  FromScratch([] {
    EXPECT_EQ(EnvUnitNesting(), 0);
    // An end at nesting 0 must not take the count to -1, or the next start-up would reach 0
    // instead of 1.
    FinalizeEnvUnit();
    EXPECT_EQ(EnvUnitNesting(), 0);
    InitializeEnvUnit();
    EXPECT_NE(luEnv, nullptr);
    FinalizeEnvUnit();
    EXPECT_EQ(luEnv, nullptr);
    // With the form gone both functions answer null instead of reading through luEnv.
    EXPECT_EQ(SortMarkImages(), nullptr);
    EXPECT_EQ(IndicatorImageList(), nullptr);
  });
}

TEST_F(EnvTest, FilterFormLivesInLuEnvWhileTheUnitRuns) {
  // Made without an owner, so the test frees it itself at the end.
  TPanel* FilterForm = New<TPanel>(nullptr);
  FromScratch([&] {
    SetEnvFilterFormGetter([&] { return static_cast<TWinControl*>(FilterForm); });
    InitializeEnvUnit();
    EXPECT_EQ(FilterForm->Parent(), luEnv);
    FinalizeEnvUnit();
    // The panel is still in use after the form is gone, so the unit's end has to take it out of
    // luEnv and not destroy it along with the form.
    EXPECT_EQ(FilterForm->Parent(), nullptr);
    // A unit without a filter form starts as well.
    SetEnvFilterFormGetter([] { return static_cast<TWinControl*>(nullptr); });
    InitializeEnvUnit();
    EXPECT_NE(luEnv, nullptr);
    FinalizeEnvUnit();
    // Removes this test's getter before FromScratch starts the unit again.
    SetEnvFilterFormGetter(nullptr);
  });
  FilterForm->Free();
}

TEST_F(EnvTest, AFailedStartUpLeavesNothingAndTheNextOneActs) {
  FromScratch([] {
    // The throw interrupts a start-up that is already under way. Both luEnv and the count must go
    // back, otherwise the next call would count as a nested one and make no form.
    SetEnvFilterFormGetter([]() -> TWinControl* { throw EluError("no filter form"); });
    EXPECT_THROW(InitializeEnvUnit(), EluError);
    EXPECT_EQ(luEnv, nullptr);
    EXPECT_EQ(EnvUnitNesting(), 0);
    SetEnvFilterFormGetter(nullptr);
    InitializeEnvUnit();
    EXPECT_NE(luEnv, nullptr);
    FinalizeEnvUnit();
  });
}

TEST_F(EnvTest, AChoiceWithoutAColumnDoesNothing) {
  SetFooterMenuColumn(nullptr);
  EXPECT_EQ(FooterMenuColumn(), nullptr);
  // The posted click of an item, as the menu delivers it.
  luEnv->miSum()->Click();
  ApplyFooterMenuItem(nullptr, luEnv->miSum());
  ApplyFooterMenuItem(nullptr, nullptr);
  EXPECT_EQ(FooterMenuColumn(), nullptr);
}

// ---- the footer menu's choice on a grid's column ----

class EnvFooterMenuTest : public GridTest {
 protected:
  void SetUp() override {
    // The unit is started before the grid is made and ended after the base class has torn down, so
    // the grid's set-up and tear-down both run while luEnv exists.
    GridTest::SetUp();
    InitializeEnvUnit();
    G = MakeGrid(5);
    Column = G->AddColumn();
    Other = G->AddColumn();
  }
  void TearDown() override {
    // The remembered column and the popup component refer to this test's grid, so both are cleared
    // before the base class tears down. This also needs a live luEnv, which is why the unit is
    // ended last.
    SetFooterMenuColumn(nullptr);
    luEnv->pumFooterMenu()->SetPopupComponent(nullptr);
    GridTest::TearDown();
    FinalizeEnvUnit();
  }
  // What the grid does before it pops the menu up.
  void Show(TtxCustomColumn* C, TCustomTabrix* Grid) {
    SetFooterMenuColumn(C);
    luEnv->pumFooterMenu()->SetPopupComponent(Grid);
  }
  // The chosen item's command, as the menu delivers it after its loop.
  void Choose(TMenuItem* Item) {
    // The item is found by its command number, as for a real menu choice. The assertion is fatal
    // only within this helper; the calling test carries on.
    ASSERT_TRUE(luEnv->pumFooterMenu()->DispatchCommand(Item->Command()));
  }
  TTestTabrix* G = nullptr;
  TTestColumn* Column = nullptr;
  TTestColumn* Other = nullptr;
};

TEST_F(EnvFooterMenuTest, AChoiceSetsTheKindAndTheSameKindAgainSwitchesItOff) {
  // The steps build on each other: Sum on fsNone gives fsSum, Sum again gives fsNone, and a
  // different kind replaces the current one directly. None chosen twice stays fsNone.
  struct Step {
    TMenuItem* Item;
    TtxColumnFooterState Want;
  } Steps[] = {{luEnv->miSum(), fsSum},   {luEnv->miSum(), fsNone},       {luEnv->miCount(), fsCount},
               {luEnv->miMax(), fsMax},   {luEnv->miAverage(), fsAverage}, {luEnv->miMin(), fsMin},
               {luEnv->miNone(), fsNone}, {luEnv->miNone(), fsNone}};
  for (const Step& S : Steps) {
    Show(Column, G);
    Choose(S.Item);
    EXPECT_EQ(Column->FooterState(), S.Want) << S.Item->Name();
  }
  // The second column of the same grid must not follow the choice.
  EXPECT_EQ(Other->FooterState(), fsNone);
  EXPECT_FALSE(G->LogOf("FooterStateChanged").empty());
}

TEST_F(EnvFooterMenuTest, AChoiceAfterItsColumnWasFreedDoesNothing) {
  Show(Column, G);
  EXPECT_EQ(FooterMenuColumn(), Column);
  Column->Free();
  Column = nullptr;
  // The unit has to drop its pointer when the column is freed; the menu's command arrives later
  // and would otherwise reach a destroyed object.
  EXPECT_EQ(FooterMenuColumn(), nullptr);
  Choose(luEnv->miSum());
  EXPECT_EQ(Other->FooterState(), fsNone);
  // Freeing another column leaves the remembered one alone.
  Show(Other, G);
  G->AddColumn()->Free();
  EXPECT_EQ(FooterMenuColumn(), Other);
}

TEST_F(EnvFooterMenuTest, AChoiceAfterItsGridWasFreedDoesNothing) {
  // A second grid with a column stays alive, to show that the late choice is not passed on to some
  // other column.
  TTestTabrix* Second = MakeGrid(3);
  TTestColumn* Kept = Second->AddColumn();
  Show(Column, G);
  G->Free();
  G = nullptr;
  EXPECT_EQ(FooterMenuColumn(), nullptr);
  Choose(luEnv->miSum());
  EXPECT_EQ(Kept->FooterState(), fsNone);
}

TEST_F(EnvFooterMenuTest, AChoiceFromAnotherGridsMenuIsNotForTheColumn) {
  TTestTabrix* Second = MakeGrid(3);
  // The remembered column belongs to G while the menu's popup component is Second. The two must
  // match for a choice to act.
  Show(Column, Second);
  Choose(luEnv->miSum());
  EXPECT_EQ(Column->FooterState(), fsNone);
}

TEST_F(EnvFooterMenuTest, TheUnitsEndForgetsTheColumn) {
  Show(Column, G);
  const Integer Open = EnvUnitNesting();
  for (Integer i = 0; i < Open; ++i) FinalizeEnvUnit();
  EXPECT_EQ(FooterMenuColumn(), nullptr);
  // TearDown reads luEnv and ends one start-up, so the nesting has to be back at its old value.
  for (Integer i = 0; i < Open; ++i) InitializeEnvUnit();
}

}  // namespace
