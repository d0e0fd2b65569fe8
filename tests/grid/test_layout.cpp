// The band layout of a column collection: proportional scaling, bands and lines, fitting to the
// width, the layout operations and the negative indexes of the system collection. Most cases
// use a collection without a grid, which lays itself out after every change.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "grid/lu_ctl.h"
#include "tests/grid/testkit/testkit.h"

namespace {

using TColumnsPtr = TOwnedPtr<TTestColumns>;

// The null argument means no grid. The caller owns the collection through the returned pointer.
TColumnsPtr MakeColumns() { return TColumnsPtr(New<TTestColumns>(nullptr)); }

// One column per (Visible, LayoutLevel, LayoutIndex), inside one update.
struct TSpec {
  bool Visible;
  // Level and Index together decide where bands begin: (0,0) opens a new band, whether the column
  // shows or not, and a change of Level opens a new line.
  Integer Level;
  Integer Index;
  Integer Width = DefaultColumnWidth;
};

TColumnsPtr MakeLayout(const std::vector<TSpec>& Specs) {
  TColumnsPtr cols = MakeColumns();
  // The update holds the layout back until all columns have their places. Otherwise each Add and
  // setter would lay out a half-built collection and could rescale widths already given.
  cols->BeginUpdate();
  for (const TSpec& s : Specs) {
    TTestColumn* c = cols->Add(s.Width);
    c->SetVisible(s.Visible);
    c->SetLayoutLevel(s.Level);
    c->SetLayoutIndex(s.Index);
  }
  cols->EndUpdate();
  return cols;
}

// Lists every column by index, hidden ones included.
std::vector<Integer> Widths(const TTestColumns* Cols) {
  std::vector<Integer> r;
  for (Integer i = 0; i < Cols->Count(); ++i) r.push_back(Cols->Column(i)->Width());
  return r;
}

std::vector<String> Captions(const TTestColumns* Cols) {
  std::vector<String> r;
  for (Integer i = 0; i < Cols->Count(); ++i) r.push_back(Cols->Column(i)->Caption());
  return r;
}

void Name(TTestColumns* Cols, const std::vector<String>& Names) {
  // There may be fewer names than columns, but not more, since each name is put on the column with
  // the same index.
  for (size_t i = 0; i < Names.size(); ++i) Cols->Column(static_cast<Integer>(i))->SetCaption(Names[i]);
}

}  // namespace

// ---- TScaleableItems ---------------------------------------------------------------------------

TEST(ScaleableItems, ScaleTable) {
  struct {
    const char* Name;
    std::vector<Integer> Sizes;
    // May be shorter than Sizes; the items past its end count as not fixed.
    std::vector<bool> Fixed;
    Integer MinSize;
    // The wanted size of the item at Index, or of the whole list when Index is -1.
    Integer NewSize;
    // The item's growth is taken from the others: 100 to 160 costs two neighbours 30 each, so they
    // end at 70. If one neighbour is fixed, the other pays all 60 and ends at 40. For the last
    // item the ones before it adjust. A list of one item ignores the index, so even 5 is accepted
    // there.
    Integer Index;
    // Limits win over the wanted size. Three items of 10 with a minimum of 2 can give item 0 only
    // 8 + 8, so it ends at 26 and not at 30. Over a whole list, fixed items come off first: 600
    // less 100 leaves 500, shared 100 to 300 as 125 and 375.
    std::vector<Integer> Want;
  } cases[] = {
      {"first of three grows, the others share", {100, 100, 100}, {}, 2, 160, 0, {160, 70, 70}},
      {"a fixed neighbour keeps its size", {100, 100, 100}, {false, true, false}, 2, 160, 0, {160, 100, 40}},
      {"what the others cannot give goes back", {10, 10, 10}, {}, 2, 30, 0, {26, 2, 2}},
      {"the last item scales the ones before it", {100, 100, 100}, {}, 2, 40, 2, {130, 130, 40}},
      {"whole list in proportion", {100, 300}, {}, 2, 600, -1, {150, 450}},
      {"whole list with a fixed item", {100, 100, 300}, {true, false, false}, 2, 600, -1, {100, 125, 375}},
      {"one item takes the size whatever the index", {50}, {}, 2, 80, 5, {80}},
      {"one item within its limits", {50}, {}, 2, 1, 0, {2}},
      {"zero-sum side absorbs nothing", {100, 0, 0}, {}, 0, 160, 0, {100, 0, 0}},
      {"zero-sum list gets one pixel each", {0, 0}, {}, 0, 10, -1, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwnedPtr<TScaleableItems> items(New<TScaleableItems>());
    for (size_t i = 0; i < c.Sizes.size(); ++i)
      items->Add(c.Sizes[i], i < c.Fixed.size() && c.Fixed[i], c.MinSize, ScaleMaxSize);
    items->Scale(c.NewSize, c.Index);
    std::vector<Integer> got;
    for (Integer i = 0; i < items->Count(); ++i) got.push_back(items->Items(i)->Size);
    EXPECT_EQ(got, c.Want);
  }
}

TEST(ScaleableItems, FixedItemHasEqualLimitsAndClearFreesRecords) {
  TOwnedPtr<TScaleableItems> items(New<TScaleableItems>());
  items->Add(30, true, 2, 100);
  items->Add(40, false, 2, 100);
  EXPECT_EQ(items->Items(0)->MinSize, 30);
  // The given limits 2 and 100 are replaced by the size itself, so scaling has no room to move a
  // fixed item.
  EXPECT_EQ(items->Items(0)->MaxSize, 30);
  EXPECT_EQ(items->Items(1)->MinSize, 2);
  EXPECT_EQ(items->Items(1)->MaxSize, 100);
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  items->Scale(10, -1);  // nothing to scale
}

TEST(ScaleableItems, RandomCasesEndWithinLimits) {
  // A constant seed repeats the same rounds in each run, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 rng(20261221);
  auto rand = [&](Integer lo, Integer hi) { return std::uniform_int_distribution<Integer>(lo, hi)(rng); };
  for (int round = 0; round < 2000; ++round) {
    TOwnedPtr<TScaleableItems> items(New<TScaleableItems>());
    const Integer n = rand(1, 9);
    for (Integer i = 0; i < n; ++i) {
      const Integer size = rand(0, 400);
      // The lower limit is at most the size and the upper one at least the size, so each item
      // starts within its limits and Scale has to keep it there.
      const Integer lo = rand(0, size);
      items->Add(size, rand(0, 4) == 0, lo, size + rand(0, 400));
    }
    // Some targets cannot be met: no list can have a negative size, and four items of at most 800
    // cannot fill 4000. Such calls must still end within the limits.
    const Integer newSize = rand(-200, 4000);
    // -1 stands for scaling the whole list and is drawn as often as each single item.
    const Integer index = rand(-1, n - 1);
    items->Scale(newSize, index);
    for (Integer i = 0; i < n; ++i) {
      const TScaleableItem* it = items->Items(i);
      ASSERT_GE(it->Size, it->MinSize) << "round " << round << " item " << i;
      ASSERT_LE(it->Size, it->MaxSize) << "round " << round << " item " << i;
    }
  }
}

TEST(ScaleableItems, LargeSizesDoNotOverflow) {
  TOwnedPtr<TScaleableItems> items(New<TScaleableItems>());
  for (int i = 0; i < 4; ++i) items->Add(ScaleMaxSize - 10, false, 2, ScaleMaxSize);
  // The largest possible target on sizes near the upper limit; sums or products that wrapped
  // around would show up as sizes outside the limits.
  items->Scale(MaxInt, -1);
  for (Integer i = 0; i < items->Count(); ++i) {
    EXPECT_GE(items->Items(i)->Size, 2);
    EXPECT_LE(items->Items(i)->Size, ScaleMaxSize);
  }
  // Nobody can grow: the item takes back what it gave, within its limits.
  items->Scale(-MaxInt, 0);
  EXPECT_EQ(items->Items(0)->Size, ScaleMaxSize);
}

// ---- BuildLayout -------------------------------------------------------------------------------

TEST(BandLayout, BuildLayoutTable) {
  struct TWant {
    Integer Band;  // band index of the column (-9: none)
    Integer Line;
    Integer InLine;
  };
  struct {
    const char* Name;
    std::vector<TSpec> Specs;
    // Counts only bands with a showing column. A hidden (0,0) column still separates what follows
    // it from the band before, but gets no record if its whole band is hidden.
    Integer Bands;
    // One entry per band, while Want has one per column. Both must match the specs, as they are
    // used as indexes.
    std::vector<Integer> LineCounts;
    std::vector<TWant> Want;
  } cases[] = {
      {"two columns on a line, one below: one band of two lines",
       {{true, 0, 0}, {true, 0, 1}, {true, 1, 0}},
       1,
       {2},
       {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {"a fourth (0,0) column opens a second band",
       {{true, 0, 0}, {true, 0, 1}, {true, 1, 0}, {true, 0, 0}},
       2,
       {2, 1},
       {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
      {"hidden columns keep their band but no line",
       {{true, 0, 0}, {false, 0, 1}, {true, 0, 2}},
       1,
       {1},
       {{0, 0, 0}, {0, -1, -1}, {0, 0, 1}}},
      {"a hidden band start still starts the band",
       {{true, 0, 0}, {false, 0, 0}, {true, 0, 1}},
       2,
       {1, 1},
       {{0, 0, 0}, {1, -1, -1}, {1, 0, 0}}},
      {"a band with nothing showing gets no record",
       {{true, 0, 0}, {false, 0, 0}, {false, 0, 1}, {true, 0, 0}},
       2,
       {1, 1},
       {{0, 0, 0}, {-9, -1, -1}, {-9, -1, -1}, {1, 0, 0}}},
      {"every change of level starts the next line",
       {{true, 0, 0}, {true, 2, 0}, {true, 2, 1}, {true, 0, 5}},
       1,
       {3},
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TColumnsPtr cols = MakeLayout(c.Specs);
    // Fatal, because the lines below fetch bands by index up to this count.
    ASSERT_EQ(cols->BandCount(), c.Bands);
    for (Integer b = 0; b < c.Bands; ++b) EXPECT_EQ(cols->GetBand(b)->LineCount, c.LineCounts[static_cast<size_t>(b)]);
    for (size_t i = 0; i < c.Want.size(); ++i) {
      TTestColumn* col = cols->Column(static_cast<Integer>(i));
      SCOPED_TRACE(i);
      // A column whose band has no record must answer null and not point at a neighbouring band.
      if (c.Want[i].Band == -9)
        EXPECT_EQ(col->Band(), nullptr);
      else
        EXPECT_EQ(col->Band(), cols->GetBand(c.Want[i].Band));
      EXPECT_EQ(col->LevelOrdinal(), c.Want[i].Line);
      EXPECT_EQ(col->LineIndex(), c.Want[i].InLine);
    }
  }
}

TEST(BandLayout, BandRecordsAndColumnLinks) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 40}, {false, 0, 1}, {true, 0, 2, 60}, {true, 1, 0, 100}, {true, 0, 0, 30}});
  ASSERT_EQ(cols->BandCount(), 2);
  const TtxGroupInfo* b0 = cols->GetBand(0);
  EXPECT_EQ(b0->Index, 0);
  EXPECT_EQ(b0->LayoutNumber, 0);
  EXPECT_EQ(b0->FirstColumn, 0);
  // First and last column span the hidden one too, while the three showing indexes skip it: 0,
  // then 2, then 3.
  EXPECT_EQ(b0->LastColumn, 3);
  EXPECT_EQ(b0->FirstShowing, 0);
  EXPECT_EQ(b0->SecondShowing, 2);
  EXPECT_EQ(b0->LastShowing, 3);
  EXPECT_FALSE(b0->SingleColumn);
  EXPECT_EQ(b0->EdgeKind, 0);
  const TtxGroupInfo* b1 = cols->GetBand(1);
  EXPECT_TRUE(b1->SingleColumn);
  // Band 1 is the last band, which is what gives it 3 here; band 0 has another scrolling band
  // after it and stays at 0.
  EXPECT_EQ(b1->EdgeKind, 3);
  EXPECT_EQ(b1->SecondShowing, LayoutUnset);
  // Widths: the widest line, the last line's width, 2 px per showing column as the minimum.
  EXPECT_EQ(b0->Width, 100);
  EXPECT_EQ(b0->ContentWidth, 100);
  EXPECT_EQ(b0->MinWidth, 4);
  // Bands lie end to end by FullWidth, not by Width, so positions and the total have to use the
  // same figure.
  EXPECT_EQ(b1->X, b0->FullWidth);
  EXPECT_EQ(cols->TotalWidth(), b0->FullWidth + b1->FullWidth);
  // Offsets inside the line and the line flags.
  EXPECT_EQ(cols->Column(2)->LowLevelInfo().X, 40);
  // A hidden column has no place in a line; -1 keeps it apart from a real offset of 0.
  EXPECT_EQ(cols->Column(1)->LowLevelInfo().X, -1);
  EXPECT_FALSE(cols->Column(0)->LowLevelInfo().LastInLine);
  EXPECT_TRUE(cols->Column(2)->LowLevelInfo().LastInLine);
  EXPECT_FALSE(cols->Column(2)->LowLevelInfo().OnLastLine);
  EXPECT_TRUE(cols->Column(3)->LowLevelInfo().OnLastLine);
  // The flag goes to the last showing column of the line, which is column 2.
  EXPECT_FALSE(cols->Column(1)->LowLevelInfo().LastInLine);
  // Neighbours among the showing columns.
  EXPECT_EQ(cols->Column(0)->LowLevelInfo().PrevShowing, nullptr);
  EXPECT_EQ(cols->Column(0)->LowLevelInfo().NextShowing, cols->Column(2));
  // Hidden columns get links to their showing neighbours too, so a walk may start from one.
  EXPECT_EQ(cols->Column(1)->LowLevelInfo().NextShowing, cols->Column(2));
  EXPECT_EQ(cols->Column(3)->LowLevelInfo().PrevShowing, cols->Column(2));
  EXPECT_EQ(cols->Column(4)->LowLevelInfo().NextShowing, nullptr);
}

TEST(BandLayout, FixedBandsAndEdges) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}});
  // Both columns are fixed inside one update, so no layout with just one fixed band comes between.
  cols->BeginUpdate();
  cols->Column(0)->SetFixed(cfLeft);
  cols->Column(1)->SetFixed(cfLeft);
  cols->EndUpdate();
  EXPECT_TRUE(cols->HasFixedBands());
  EXPECT_TRUE(cols->HasScrollingBands());
  EXPECT_EQ(cols->LastFixedBand(), 1);
  EXPECT_EQ(cols->FirstScrollingBand(), 2);
  EXPECT_EQ(cols->LastScrollingBand(), 3);
  // The last fixed band has 1 and the last band of all has 3; the bands that are neither have 0.
  const Integer edges[] = {0, 1, 0, 3};
  for (Integer b = 0; b < 4; ++b) EXPECT_EQ(cols->GetBand(b)->EdgeKind, edges[b]) << b;
  // Only bands 0 and 1 count here; the scrolling ones are left out.
  EXPECT_EQ(cols->FixedWidth(), 90);
  // No bands at all.
  TColumnsPtr empty = MakeColumns();
  // Building with no columns must work and leave the band indexes at LayoutUnset, so that they
  // don't look like band 0.
  empty->BuildLayout();
  EXPECT_FALSE(empty->HasBands());
  EXPECT_EQ(empty->LastFixedBand(), LayoutUnset);
  EXPECT_EQ(empty->FirstScrollingBand(), LayoutUnset);
}

TEST(BandLayout, SurplusBandRecordsAreFreedFromTheFront) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0}, {true, 0, 0}});
  TtxGroupInfo* last = cols->GetBand(2);
  cols->Column(0)->SetVisible(false);
  ASSERT_EQ(cols->BandCount(), 2);
  // The record that was third now serves band 1. Records are reused from the back, so a pointer to
  // a band record may stand for a different band after a layout, or for none.
  EXPECT_EQ(cols->GetBand(1), last);
}

TEST(BandLayout, SystemCollectionCountsFromTheEnd) {
  TColumnsPtr users = MakeColumns();
  TColumnsPtr sys = MakeColumns();
  sys->SetIsSystem(true);
  // The user collection keeps a plain pointer to the system one, which has its own owner.
  users->SetPartner(sys.get());
  for (int i = 0; i < 3; ++i) sys->Add(20);
  users->Add(50);
  Name(sys.get(), {"s1", "s2", "s3"});
  ASSERT_EQ(sys->BandCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    // Three system columns have the grid indexes -3, -2 and -1, so the last one comes right before
    // user column 0. Adding a system column shifts the numbers of those before it.
    EXPECT_EQ(sys->Column(i)->GetGridIndex(), i - 3);
    EXPECT_EQ(sys->GetBand(i)->Index, i - 3);
    EXPECT_EQ(sys->GetBand(i)->FirstColumn, i - 3);
    // The system collection takes both ways of counting: with three bands, 0 and -3 name the same
    // one.
    EXPECT_EQ(sys->GetBand(i - 3), sys->GetBand(i));
  }
  // The user collection passes negative indexes on.
  EXPECT_EQ(users->GetColumn(-1), sys->Column(2));
  EXPECT_EQ(users->GetColumn(-3), sys->Column(0));
  EXPECT_EQ(users->GetBand(-1), sys->GetBand(2));
  EXPECT_EQ(users->GetColumn(0)->GetGridIndex(), 0);
  // The search goes on into the partner and answers in grid numbering: the middle one of three is
  // -2.
  EXPECT_EQ(users->IndexOf(sys->Column(1)), -2);
  EXPECT_FALSE(sys->Column(0)->IsSelectable());
  EXPECT_TRUE(users->Column(0)->IsSelectable());
  // One past the front of three system columns. It raises, unlike the counted lists, which answer
  // null when out of range.
  EXPECT_THROW(users->GetColumn(-4), EListError);
  // Locals are destroyed in reverse order, so sys goes first. Cutting the link keeps users from
  // holding a pointer to a freed collection while it is destroyed itself.
  users->SetPartner(nullptr);
}

// ---- widths ------------------------------------------------------------------------------------

TEST(BandLayout, AutoColumnFitSharesTheWidth) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 100}, {true, 0, 0, 300}});
  cols->SetAutoColumnFit(true);
  cols->SetAvailableWidth(600);
  cols->Relayout();
  // 400 grows to 600, a factor of 1.5, so 100 becomes 150 and 300 becomes 450.
  EXPECT_EQ(Widths(cols.get()), (std::vector<Integer>{150, 450}));
  EXPECT_EQ(cols->TotalWidth(), 600);

  TColumnsPtr withFixed = MakeLayout({{true, 0, 0, 100}, {true, 0, 0, 100}, {true, 0, 0, 300}});
  withFixed->Column(0)->SetOptionsBehavior({cboFixedWidth});
  withFixed->BuildLayout();  // without a grid an option change waits for the next layout
  withFixed->CalcBandWidths();
  withFixed->SetAutoColumnFit(true);
  withFixed->SetAvailableWidth(600);
  withFixed->Relayout();
  EXPECT_EQ(withFixed->Column(0)->Width(), 100);
  // The fixed-width column keeps its 100, which leaves 500 for the other two. Only their sum is
  // checked, so the rounding between them is left open.
  EXPECT_EQ(withFixed->Column(1)->Width() + withFixed->Column(2)->Width(), 500);

  // Nothing to fit into.
  TColumnsPtr none = MakeLayout({{true, 0, 0, 100}});
  none->SetAutoColumnFit(true);
  // No available width was set, so fitting has no target and must leave the width as it is.
  none->Relayout();
  EXPECT_EQ(none->Column(0)->Width(), 100);
}

TEST(BandLayout, AutoColumnFitGivesFixedBandsTheirShare) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 100}, {true, 0, 0, 100}, {true, 0, 0, 200}});
  cols->Column(0)->SetFixed(cfLeft);
  cols->SetAutoColumnFit(true);
  cols->SetAvailableWidth(800);
  cols->Relayout();
  // The fixed band keeps its part of the width (100 of 400), the scrolling ones share the rest.
  EXPECT_EQ(cols->Column(0)->Width(), 200);
  // After the fixed band's 200 out of 800, the remaining 600 goes to the two scrolling bands.
  EXPECT_EQ(cols->Column(1)->Width() + cols->Column(2)->Width(), 600);
  EXPECT_EQ(cols->TotalWidth(), 800);
}

TEST(BandLayout, ResizeLineAndFitBand) {
  // Band: A B on line 0, C on line 1.
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 60}, {true, 0, 1, 40}, {true, 1, 0, 100}});
  TtxGroupInfo* band = cols->GetBand(0);
  // Line 0 to 150: both columns grow in proportion; the band does not follow (no propagation).
  cols->ResizeLine(band, 0, -1, 150, false, 0);
  EXPECT_EQ(cols->Column(0)->Width(), 90);
  EXPECT_EQ(cols->Column(1)->Width(), 60);
  // All lines to 200.
  cols->SetBandLines(band, 200);
  EXPECT_EQ(cols->Column(0)->Width() + cols->Column(1)->Width(), 200);
  EXPECT_EQ(cols->Column(2)->Width(), 200);
  // Never below the band's minimum.
  cols->CalcBandWidths();
  cols->SetBandLines(band, 1);
  EXPECT_EQ(cols->Column(0)->Width() + cols->Column(1)->Width(), 4);
  EXPECT_EQ(cols->Column(2)->Width(), 4);
  // FitBand with 0 means the content width plus the delta.
  cols->CalcBandWidths();
  cols->FitBand(band, 0, 96);
  // The band's content is 4 wide after the step before, so 4 + 96 gives 100.
  EXPECT_EQ(cols->Column(2)->Width(), 100);
  EXPECT_EQ(band->ContentWidth, 100);
}

// ---- width and visibility of a column ----------------------------------------------------------

TEST(ColumnWidth, BelowTwoBecomesTwo) {
  for (Integer w : {0, -5, 1, INT32_MIN}) {
    // A new collection for each value, so every case starts from the default width and not from
    // the 2 left by the one before.
    TColumnsPtr cols = MakeLayout({{true, 0, 0}});
    cols->Column(0)->SetWidth(w);
    EXPECT_EQ(cols->Column(0)->Width(), 2) << w;
  }
  // Stored as it is while not laid out.
  TColumnsPtr cols = MakeColumns();
  cols->BeginUpdate();
  TTestColumn* c = cols->Add();
  c->SetWidth(-5);
  // The lower limit of 2 holds even before the column is laid out; the upper limit does not, as
  // the MaxInt below shows.
  EXPECT_EQ(c->Width(), 2);
  c->SetWidth(MaxInt);
  EXPECT_EQ(c->Width(), MaxInt);
  cols->EndUpdate();
}

TEST(ColumnWidth, WideningTheOnlyColumnOfALineWidensTheBand) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 100}, {true, 1, 0, 50}, {true, 1, 1, 50}});
  cols->Column(0)->SetWidth(160);
  EXPECT_EQ(Widths(cols.get()), (std::vector<Integer>{160, 80, 80}));
  EXPECT_EQ(cols->GetBand(0)->Width, 160);
}

TEST(ColumnWidth, AColumnInALineTakesFromItsNeighbours) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 100}, {true, 0, 1, 100}, {true, 0, 2, 100}});
  // The line stays at 300: the extra 60 comes from the other two, 30 each.
  cols->Column(0)->SetWidth(160);
  EXPECT_EQ(Widths(cols.get()), (std::vector<Integer>{160, 70, 70}));
  // A fixed-width column is sized like any other when it is the one set, and keeps its flag.
  TColumnsPtr fixed = MakeLayout({{true, 0, 0, 100}, {true, 0, 1, 100}, {true, 0, 2, 100}});
  fixed->Column(1)->SetOptionsBehavior({cboFixedWidth});
  fixed->Column(0)->SetWidth(160);
  // The fixed-width neighbour gives nothing, so column 2 pays all 60 and drops from 100 to 40.
  EXPECT_EQ(Widths(fixed.get()), (std::vector<Integer>{160, 100, 40}));
  fixed->Column(1)->SetWidth(130);
  EXPECT_TRUE(fixed->Column(1)->OptionsBehavior().Contains(cboFixedWidth));
  EXPECT_EQ(fixed->Column(1)->Width(), 130);
  // The flag protects a column from its neighbours' changes, not from its own setter. The 30 that
  // column 1 gains comes from the others, so the line still adds up to 300.
  EXPECT_EQ(fixed->Column(0)->Width() + fixed->Column(1)->Width() + fixed->Column(2)->Width(), 300);
}

TEST(ColumnVisible, HidingAndShowingKeepLineWidths) {
  // Hiding the only column of a line removes the line.
  TColumnsPtr lines = MakeLayout({{true, 0, 0, 90}, {true, 1, 0, 90}});
  lines->Column(1)->SetVisible(false);
  EXPECT_EQ(lines->GetBand(0)->LineCount, 1);
  // The remaining line already has the band's width, so nothing is scaled.
  EXPECT_EQ(lines->Column(0)->Width(), 90);
  // Hiding one of two columns of a line gives its width to the other.
  TColumnsPtr two = MakeLayout({{true, 0, 0, 45}, {true, 0, 1, 45}});
  two->Column(1)->SetVisible(false);
  // The line keeps its 90: column 0 takes over the 45 of the hidden column.
  EXPECT_EQ(two->Column(0)->Width(), 90);
  EXPECT_EQ(two->GetBand(0)->Width, 90);
  // Showing it again: the line gives up the column's width.
  two->Column(1)->SetVisible(true);
  EXPECT_EQ(two->Column(0)->Width() + two->Column(1)->Width(), 90);
  // The hidden column kept its own width of 45, and gets exactly that back when it shows again.
  EXPECT_EQ(two->Column(1)->Width(), 45);
  // Showing the only column of a line: the band widens to it.
  TColumnsPtr wide = MakeLayout({{true, 0, 0, 50}, {false, 1, 0, 120}});
  wide->Column(1)->SetVisible(true);
  EXPECT_EQ(wide->GetBand(0)->LineCount, 2);
  // The band was 50 wide and the new line needs 120, so the band widens and column 0 is scaled up
  // with it.
  EXPECT_EQ(wide->Column(0)->Width(), 120);
  EXPECT_EQ(wide->Column(1)->Width(), 120);
}

// ---- layout operations ---------------------------------------------------------------------------

TEST(LayoutOperations, PlaceColumn) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0}, {true, 0, 0}});
  Name(cols.get(), {"A", "B", "C"});
  // Invalid positions raise and change nothing.
  try {
    cols->PlaceColumn(cols->Column(2), cols->GetBand(0), -1, 0);
    FAIL() << "no exception";
  } catch (const EDBTabrix& e) {
    // The message names the level first, then the index.
    EXPECT_STREQ(e.what(), "Invalid layout position (-1,0)");
  }
  // Index -2 is refused while -1 is accepted, since -1 asks for a new line. The check comes before
  // any change, so the three bands are still there afterwards.
  EXPECT_THROW(cols->PlaceColumn(cols->Column(2), cols->GetBand(0), 0, -2), EDBTabrix);
  EXPECT_EQ(cols->BandCount(), 3);
  // Into band 0 after A; the band keeps its width.
  cols->PlaceColumn(cols->Column(2), cols->GetBand(0), 0, 1);
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"A", "C", "B"}));
  // C was alone in its band, so that band goes away when C leaves.
  ASSERT_EQ(cols->BandCount(), 2);
  EXPECT_EQ(cols->Column(1)->Band(), cols->GetBand(0));
  EXPECT_EQ(cols->Column(1)->LayoutLevel(), 0);
  EXPECT_EQ(cols->Column(1)->LayoutIndex(), 1);
  // A and C now share the width A had alone; taking in a column does not widen the band.
  EXPECT_EQ(cols->Column(0)->Width() + cols->Column(1)->Width(), DefaultColumnWidth);
  // Index -1 opens a new line at the level: the lines from there move down.
  cols->PlaceColumn(cols->Column(2), cols->GetBand(0), 0, -1);
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"B", "A", "C"}));
  ASSERT_EQ(cols->BandCount(), 1);
  EXPECT_EQ(cols->GetBand(0)->LineCount, 2);
  EXPECT_EQ(cols->Column(0)->LevelOrdinal(), 0);
  EXPECT_EQ(cols->Column(1)->LevelOrdinal(), 1);
  EXPECT_EQ(cols->Column(2)->LevelOrdinal(), 1);
  // B is alone on its line and therefore fills the band's width.
  EXPECT_EQ(cols->Column(0)->Width(), DefaultColumnWidth);
}

TEST(LayoutOperations, PlacingAColumnAloneInItsBandChangesNothing) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0, 70}});
  Name(cols.get(), {"A", "B"});
  TtxGroupInfo* band = cols->GetBand(1);
  // Level 3 and index 4 are valid but are ignored: the column is already the only one in this
  // band, so it keeps (0,0) and its width.
  cols->PlaceColumn(cols->Column(1), band, 3, 4);
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"A", "B"}));
  EXPECT_EQ(cols->Column(1)->LayoutLevel(), 0);
  EXPECT_EQ(cols->Column(1)->LayoutIndex(), 0);
  EXPECT_EQ(cols->Column(1)->Width(), 70);
  // Even the band's record is the same one, so a caller may go on using its pointer after such a
  // call.
  EXPECT_EQ(cols->GetBand(1), band);
}

TEST(LayoutOperations, DetachMoveBandAddColumnAt) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 1}, {true, 0, 0}});
  Name(cols.get(), {"A", "B", "C"});
  // B leaves the band of A into one of its own at the end; A's band keeps its width.
  cols->DetachColumn(cols->Column(1), nullptr);
  // A null target means the end of the order, here and in MoveBand.
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"A", "C", "B"}));
  EXPECT_EQ(cols->BandCount(), 3);
  // A is left alone on its line and takes over B's width.
  EXPECT_EQ(cols->Column(0)->Width(), 2 * DefaultColumnWidth);
  EXPECT_TRUE(cols->Column(2)->StartsBand());
  // Detached before a band.
  cols->DetachColumn(cols->Column(2), cols->GetBand(0));
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"B", "A", "C"}));
  // The last band before the first one.
  cols->MoveBand(cols->GetBand(2), cols->GetBand(0));
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"C", "B", "A"}));
  // To the end.
  cols->MoveBand(cols->GetBand(0), nullptr);
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"B", "A", "C"}));
  // A new column on band 1's line, after A.
  TtxCustomColumn* added = cols->AddColumnAt(cols->GetBand(1), 0, 1, nullptr);
  ASSERT_NE(added, nullptr);
  // A is at 1, so the new column gets index 2 and C moves from 2 to 3.
  EXPECT_EQ(added->Index(), 2);
  EXPECT_EQ(added->Band(), cols->GetBand(1));
  EXPECT_EQ(added->LayoutIndex(), 1);
  EXPECT_EQ(cols->BandCount(), 3);
  // Level -1: a band of its own before band 0.
  TtxCustomColumn* own = cols->AddColumnAt(cols->GetBand(0), -1, 0, nullptr);
  // A level of -1 is allowed here, unlike in PlaceColumn, and the index then plays no part in
  // placing the column.
  EXPECT_EQ(own->Index(), 0);
  EXPECT_EQ(cols->BandCount(), 4);
  EXPECT_TRUE(own->Band()->SingleColumn);
}

TEST(LayoutOperations, SetIndexMovesWholeBands) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 1}, {true, 0, 0}, {true, 0, 0}});
  Name(cols.get(), {"A", "B", "C", "D"});
  // Left: before the band of the target.
  cols->Column(2)->SetIndex(1);
  // Index 1 belongs to B, whose band starts with A, so C goes before A and ends at 0 rather than
  // 1. A band is not split by a move.
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"C", "A", "B", "D"}));
  // Right: after the band of the target.
  cols->Column(0)->SetIndex(1);
  // Index 1 is now A, so C goes behind the whole band A B and ends at 2.
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"A", "B", "C", "D"}));
  cols->Column(1)->SetIndex(3);
  // B takes A along, since the whole band moves behind D.
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"C", "D", "A", "B"}));
  // Inside its own band: nothing.
  cols->Column(2)->SetIndex(3);
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"C", "D", "A", "B"}));
}

TEST(LayoutOperations, FixedColumnsAreRegroupedToTheLeft) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0}, {true, 0, 1}});
  Name(cols.get(), {"A", "B", "C"});
  cols->Column(2)->SetFixed(cfLeft);
  // C shared a band with B. Fixing it takes it out into a band of its own, placed before all
  // scrolling bands, which is why three bands remain afterwards.
  EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"C", "A", "B"}));
  EXPECT_TRUE(cols->HasFixedBands());
  EXPECT_EQ(cols->GetBand(0)->Fixed, cfLeft);
  EXPECT_EQ(cols->BandCount(), 3);
  cols->Column(0)->SetFixed(cfNone);
  EXPECT_FALSE(cols->HasFixedBands());
}

TEST(LayoutOperations, NormalizeBand) {
  TColumnsPtr cols = MakeColumns();
  cols->BeginUpdate();
  for (int i = 0; i < 4; ++i) cols->Add();
  cols->EndUpdate();
  // One band whose levels came out of order: 0 0 3 3 -> runs 0, 1.
  cols->BeginUpdate();
  // Each column begins as a band of its own at (0,0). Index 4 stops column 1 from opening one, so
  // it joins column 0, and level 3 does the same for the last two.
  cols->Column(1)->SetLayoutIndex(4);
  cols->Column(2)->SetLayoutLevel(3);
  cols->Column(3)->SetLayoutLevel(3);
  cols->Column(3)->SetLayoutIndex(7);
  cols->EndUpdate();
  ASSERT_EQ(cols->BandCount(), 1);  // (3,0) does not start a band
  cols->NormalizeBand(cols->GetBand(0));
  // NormalizeBand rewrites levels and indexes; the rebuild then has to find the same single band
  // in the new numbers.
  cols->BuildLayout();
  // Gaps are closed and the order is kept: index 4 becomes 1, level 3 becomes 1, and index 7 on
  // that line becomes 1.
  EXPECT_EQ(cols->Column(1)->LayoutIndex(), 1);
  EXPECT_EQ(cols->Column(2)->LayoutLevel(), 1);
  EXPECT_EQ(cols->Column(2)->LayoutIndex(), 0);
  EXPECT_EQ(cols->Column(3)->LayoutLevel(), 1);
  EXPECT_EQ(cols->Column(3)->LayoutIndex(), 1);
}

TEST(LayoutOperations, SelectableColumns) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {false, 0, 0}, {true, 0, 0}});
  cols->Column(2)->SetOptionsBehavior({cboNoSelecting});
  // Without a grid a changed option is not picked up at once, so the list of selectable columns is
  // renewed by hand.
  cols->UpdateSelectable();
  EXPECT_TRUE(cols->HasSelectable());
  // Column 1 is hidden and column 2 refuses selection, which leaves column 0.
  ASSERT_EQ(cols->GetSelectableCount(), 1);
  EXPECT_EQ(cols->GetSelectable(0), cols->Column(0));
  EXPECT_EQ(cols->GetSelectable(1), nullptr);
  EXPECT_EQ(cols->NearestSelectable(), 0);
}

TEST(LayoutOperations, CountedLists) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0}, {false, 0, 0}, {true, 0, 0}});
  Name(cols.get(), {"A", "B", "C", "D"});
  // The order of these two calls matters: the sort order follows the sequence of sorting and not
  // the column order, so D gets 0 and A gets 1.
  cols->Column(3)->SetTitleState(tsSortedUp);
  cols->Column(0)->SetTitleState(tsSortedDown);
  cols->Column(1)->SetFooterState(fsSum);
  cols->Column(2)->SetFooterState(fsCount);  // hidden: not counted
  EXPECT_EQ(cols->GetShowingCount(), 3);
  // The lists count showing columns only, so the third entry is column 3, past the hidden C. An
  // index beyond the end answers null.
  EXPECT_EQ(cols->GetShowing(2), cols->Column(3));
  EXPECT_EQ(cols->GetShowing(3), nullptr);
  ASSERT_EQ(cols->GetSortedCount(), 2);
  EXPECT_EQ(cols->GetSorted(0), cols->Column(3));
  EXPECT_EQ(cols->GetSorted(1), cols->Column(0));
  EXPECT_EQ(cols->Column(3)->SortOrder(), 0);
  EXPECT_EQ(cols->Column(0)->SortOrder(), 1);
  EXPECT_EQ(cols->GetFooterCount(), 1);
  EXPECT_EQ(cols->GetFooter(0), cols->Column(1));
  EXPECT_EQ(cols->GetFilteredCount(), 0);
  EXPECT_EQ(cols->GetFiltered(0), nullptr);
  cols->Column(1)->SetDataGroupIndex(0);
  EXPECT_EQ(cols->GetGroupedCount(), 1);
  EXPECT_EQ(cols->GetGrouped(0), cols->Column(1));
  EXPECT_EQ(cols->GetGrouped(1), nullptr);
  EXPECT_EQ(cols->GetGrouped(-1), nullptr);  // not the first ungrouped column
  // Grouping sorts first.
  EXPECT_EQ(cols->Column(1)->TitleState(), tsSortedUp);
  EXPECT_EQ(cols->Column(1)->SortOrder(), 0);
  // Grouping B puts it at the head of the sort order, and the columns sorted before move back by
  // one: D from 0 to 1, A from 1 to 2.
  EXPECT_EQ(cols->Column(3)->SortOrder(), 1);
  EXPECT_EQ(cols->Column(0)->SortOrder(), 2);
  // A grouped column cannot be unsorted; hiding it ungroups and unsorts it.
  cols->Column(1)->SetTitleState(tsSortedNone);
  EXPECT_EQ(cols->Column(1)->TitleState(), tsSortedUp);
  cols->Column(1)->SetVisible(false);
  EXPECT_EQ(cols->Column(1)->DataGroupIndex(), -1);
  EXPECT_EQ(cols->Column(1)->TitleState(), tsSortedNone);
  EXPECT_EQ(cols->GetSortedCount(), 2);
  // With B gone from the sort order the others close up again, and D is back at 0.
  EXPECT_EQ(cols->Column(3)->SortOrder(), 0);
}

TEST(LayoutOperations, GroupIndexesMakeRoom) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0}, {true, 0, 0}, {true, 0, 0}});
  cols->Column(0)->SetDataGroupIndex(0);
  cols->Column(1)->SetDataGroupIndex(0);  // goes first, column 0 moves to 1
  EXPECT_EQ(cols->Column(1)->DataGroupIndex(), 0);
  EXPECT_EQ(cols->Column(0)->DataGroupIndex(), 1);
  cols->Column(2)->SetDataGroupIndex(9);  // at most the number grouped
  // Two columns are grouped already, so 9 is cut down to 2, the next free place.
  EXPECT_EQ(cols->Column(2)->DataGroupIndex(), 2);
  cols->Column(2)->SetDataGroupIndex(0);  // moving to an earlier place
  // Columns 1, 0, 2 were grouped in that order. Moving column 2 to the front pushes the other two
  // back by one.
  EXPECT_EQ(cols->Column(2)->DataGroupIndex(), 0);
  EXPECT_EQ(cols->Column(1)->DataGroupIndex(), 1);
  EXPECT_EQ(cols->Column(0)->DataGroupIndex(), 2);
  cols->Column(2)->SetDataGroupIndex(5);  // moving to a later place: at most the last
  // The moved column is one of the three grouped, so the last place is 2 and not 3; the two behind
  // its old place move up.
  EXPECT_EQ(cols->Column(2)->DataGroupIndex(), 2);
  EXPECT_EQ(cols->Column(1)->DataGroupIndex(), 0);
  EXPECT_EQ(cols->Column(0)->DataGroupIndex(), 1);
  cols->Column(1)->SetDataGroupIndex(-1);
  // -1 takes a column out of the grouping, and the remaining indexes close up from 0 without a
  // gap.
  EXPECT_EQ(cols->Column(0)->DataGroupIndex(), 0);
  EXPECT_EQ(cols->Column(2)->DataGroupIndex(), 1);
  cols->Column(0)->SetDataGroupIndex(-2);  // ignored
  EXPECT_EQ(cols->Column(0)->DataGroupIndex(), 0);
}

TEST(LayoutOperations, FreeingAColumnLeavesItsBandWhole) {
  TColumnsPtr cols = MakeLayout({{true, 0, 0, 50}, {true, 0, 1, 50}, {false, 0, 2, 50}, {true, 0, 0}});
  cols->Column(1)->Free();
  ASSERT_EQ(cols->Count(), 3);
  // The freed column's 50 goes to A, the other showing column of the line; the hidden one takes no
  // share.
  EXPECT_EQ(cols->Column(0)->Width(), 100);
  cols->Column(1)->Free();  // the hidden one
  EXPECT_EQ(cols->Count(), 2);
  EXPECT_EQ(cols->Column(0)->Width(), 100);
  // Freeing columns 1 and 2 left A in its band and the last column in its own.
  EXPECT_EQ(cols->BandCount(), 2);
  cols->Clear();
  EXPECT_EQ(cols->BandCount(), 0);
}

TEST(ColumnWidth, HugeWidthsStayWithinTheIntegerRange) {
  // Ten bands at the largest width the scaling allows: their positions pass MaxInt.
  TColumnsPtr cols = MakeColumns();
  cols->BeginUpdate();
  for (int i = 0; i < 10; ++i) cols->Add(ScaleMaxSize);
  cols->EndUpdate();
  ASSERT_EQ(cols->BandCount(), 10);
  EXPECT_EQ(cols->Column(9)->Width(), ScaleMaxSize);
  // The sum stops at MaxInt instead of wrapping to a negative number, and so do the band positions
  // worked out from it.
  EXPECT_EQ(cols->TotalWidth(), MaxInt);
  EXPECT_EQ(cols->GetBand(9)->X, MaxInt);
  cols->PositionBands(false, true);
  EXPECT_EQ(cols->GetBand(9)->ScreenX, MaxInt);
  TRect r;
  cols->Column(9)->GetTitleRect(grIncludeLines, r);
  // Both edges stop at the same limit, so the title rectangle has no width, but its right edge
  // does not fall left of its left edge.
  EXPECT_EQ(r.Left, MaxInt);
  EXPECT_EQ(r.Right, MaxInt);
  // A width beyond the limits, set on a laid-out column, is brought within them.
  cols->Column(0)->SetWidth(MaxInt);
  EXPECT_EQ(cols->Column(0)->Width(), ScaleMaxSize);
  // Stored as it is while the collection is in an update, and kept by the layout of its
  // one-column band.
  cols->BeginUpdate();
  cols->Column(1)->SetWidth(MaxInt);
  EXPECT_EQ(cols->Column(1)->Width(), MaxInt);
  cols->EndUpdate();
  // The scaling that would bring the width down to ScaleMaxSize does not touch a column alone in
  // its band, so the stored MaxInt stays and later sums must cope with it.
  EXPECT_EQ(cols->Column(1)->Width(), MaxInt);
  EXPECT_EQ(cols->TotalWidth(), MaxInt);
}


TEST(LayoutOperations, ABandOpenedOnlyByBeingFirstStaysWholeWhenMoved) {
  // A and B share line 1 of band 0, which they open only because A is the first column.
  struct {
    const char* Name;
    // Lambdas without captures convert to a plain function pointer, so each one gets the
    // collection as its argument.
    void (*Op)(TTestColumns*);
  } cases[] = {
      {"C detached before band 0", [](TTestColumns* Cols) { Cols->DetachColumn(Cols->Column(2), Cols->GetBand(0)); }},
      {"band 0 moved to the end", [](TTestColumns* Cols) { Cols->MoveBand(Cols->GetBand(0), nullptr); }},
      {"band 1 moved before band 0", [](TTestColumns* Cols) { Cols->MoveBand(Cols->GetBand(1), Cols->GetBand(0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Level 1 does not open a band by itself. A does so only as the first column, which stops
    // being true once C stands in front.
    TColumnsPtr cols = MakeLayout({{true, 1, 0}, {true, 1, 1}, {true, 0, 0}});
    Name(cols.get(), {"A", "B", "C"});
    ASSERT_EQ(cols->BandCount(), 2);
    c.Op(cols.get());
    // All three operations lead to the same order, so one set of checks serves for all of them.
    EXPECT_EQ(Captions(cols.get()), (std::vector<String>{"C", "A", "B"}));
    ASSERT_EQ(cols->BandCount(), 2);
    // A needs a position that opens a band before it is moved. With its old (1,0) it would
    // continue C's band as a second line, and one band would be left.
    EXPECT_TRUE(cols->Column(1)->StartsBand());
    EXPECT_EQ(cols->Column(1)->Band(), cols->Column(2)->Band());
    EXPECT_EQ(cols->Column(2)->LevelOrdinal(), 0);
    // B has to be renumbered along with A. If it kept level 1 while A went to level 0, it would
    // fall onto a line of its own instead of standing beside A.
    EXPECT_EQ(cols->Column(2)->LineIndex(), 1);
  }
}
