// The stock designers: defaults, line widths, the pixel-scrolling permission, the writers,
// assignment, streaming and the shared instances.
#include <gtest/gtest.h>

#include <functional>

#include "grid/lu_comm.h"
#include "platform/classes/compstream.h"
#include "platform/ui/forms.h"

namespace {

// The designer gets no owner, so the returned pointer alone keeps it alive and it goes when the
// test's local does. The concrete type is kept, which lets tests call the setters of T directly.
template <class T>
TOwnedPtr<T> Make() {
  return TOwnedPtr<T>(New<T>(nullptr));
}

// Six widths compared as one value. The expected rows below are written positionally, so changing
// the field order silently changes the meaning of each table entry.
struct TWidths {
  Integer VertInner, VertLast, RowTop, RowBottom, TitleTop, TitleBottom;
  bool operator==(const TWidths&) const = default;
};

// The brace list fills TWidths by position and must follow its field order. Any designer class can
// be passed, since only the common width getters are used.
TWidths WidthsOf(TtxDesigner* D) {
  return {D->VertLineWidth(),   D->LastVertLineWidth(),  D->RowTopLineWidth(),
          D->RowBottomLineWidth(), D->TitleTopLineWidth(), D->TitleBottomLineWidth()};
}

// Lets a failed EXPECT_EQ print readable widths: {3, 1, 0, 1, 0, 3} comes out as "vert 3/1 row 0/1
// title 0/3". It has to stay in the namespace of TWidths for googletest to find it.
std::ostream& operator<<(std::ostream& S, const TWidths& W) {
  return S << "vert " << W.VertInner << "/" << W.VertLast << " row " << W.RowTop << "/"
           << W.RowBottom << " title " << W.TitleTop << "/" << W.TitleBottom;
}

using TMaker = std::function<TOwnedPtr<TtxBaseDesigner>()>;

// Builds a factory, not a designer: each call makes a new one, so table rows share no state. Setup
// is captured by value and runs on the concrete T before the pointer is narrowed to the base
// class. T must be named explicitly at the call, and it also fixes the type of auto* in the setup
// lambdas.
template <class T>
TMaker Maker(std::function<void(T*)> Setup = nullptr) {
  return [Setup] {
    T* D = New<T>(nullptr);
    // An empty std::function throws when called, so rows without a setup skip this step.
    if (Setup) Setup(D);
    return TOwnedPtr<TtxBaseDesigner>(D);
  };
}

// Each variant row changes one setting, so comparing it with its plain row shows what that setting
// controls. Hiding the last line only turns the second width from 1 to 0, while hiding all lines
// clears both vertical widths and the row bottom but leaves the title bottom at 1.
TEST(Designers, LineWidthsPerDesignerAndOption) {
  struct Row {
    const char* Name;
    TMaker Make;
    TWidths Want;
  } Rows[] = {
      {"lite", Maker<TLiteDesigner>(), {1, 1, 0, 1, 0, 1}},
      {"lite without lines", Maker<TLiteDesigner>([](auto* D) { D->SetShowLines(false); }),
       {0, 0, 0, 0, 0, 1}},
      {"lite without last line", Maker<TLiteDesigner>([](auto* D) { D->SetShowLastLine(false); }),
       {1, 0, 0, 1, 0, 1}},
      {"lite without row lines", Maker<TLiteDesigner>([](auto* D) { D->SetHorizLines(clNone); }),
       {1, 1, 0, 0, 0, 1}},
      {"classic", Maker<TdsgClassic>(), {1, 1, 0, 1, 0, 1}},
      {"flat", Maker<TdsgFlat>(), {1, 1, 0, 1, 0, 1}},
      {"list", Maker<TdsgList>(), {0, 0, 0, 0, 0, 1}},
      {"data list", Maker<TdsgDataList>(), {1, 0, 0, 0, 0, 1}},
      {"inspector", Maker<TInspectorDesigner>(), {2, 0, 1, 2, 0, 1}},
      {"standard", Maker<TStandardDesigner>(), {3, 1, 0, 1, 0, 3}},
      {"standard without horizontal lines", Maker<TStandardDesigner>([](auto* D) {
         // Set difference drops this one option and keeps the other defaults. Only the row bottom
         // goes from 1 to 0; the title bottom stays at 3.
         D->SetOptions(D->Options() - TStdDsgnOptions{dgHorizLines});
       }),
       {3, 1, 0, 0, 0, 3}},
      {"standard without 3D titles", Maker<TStandardDesigner>([](auto* D) {
         // All six widths stay as in the plain standard row, so dropping the 3D title changes how
         // the title lines look but not the room they take.
         D->SetOptions(D->Options() - TStdDsgnOptions{dg3DTitle});
       }),
       {3, 1, 0, 1, 0, 3}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    auto D = R.Make();
    EXPECT_EQ(WidthsOf(D.get()), R.Want);
    // The footer pair is the base designer's for all of them.
    EXPECT_EQ(D->FooterTopLineWidth(), 4);
    EXPECT_EQ(D->FooterBottomLineWidth(), 3);
  }
}

// For the standard designer the rows spell out one rule: scrolling by pixels is refused when bound
// lines are shown and do not match the row lines, either in colour or because there are no row
// lines. The other designers allow it as constructed.
TEST(Designers, PixelScrollingPermission) {
  struct Row {
    const char* Name;
    TMaker Make;
    bool Allowed;
  } Rows[] = {
      {"lite", Maker<TLiteDesigner>(), true},
      {"classic", Maker<TdsgClassic>(), true},
      {"flat", Maker<TdsgFlat>(), true},
      {"list", Maker<TdsgList>(), true},
      {"data list", Maker<TdsgDataList>(), true},
      {"inspector", Maker<TInspectorDesigner>(), true},
      {"standard: bound lines equal the row lines", Maker<TStandardDesigner>(), true},
      {"standard: bound lines differ",
       Maker<TStandardDesigner>([](auto* D) { D->SetBoundLines(clRed); }), false},
      {"standard: bound lines without row lines", Maker<TStandardDesigner>([](auto* D) {
         // The bound line is still on but has no row line to match, so equal colours (both still
         // black) do not help.
         D->SetOptions(D->Options() - TStdDsgnOptions{dgHorizLines});
       }),
       false},
      {"standard: differing colours without bound lines", Maker<TStandardDesigner>([](auto* D) {
         // Red against black would refuse scrolling, but with dgBoundLines removed the colour is
         // not looked at.
         D->SetBoundLines(clRed);
         D->SetOptions(D->Options() - TStdDsgnOptions{dgBoundLines});
       }),
       true},
      {"standard: neither lines", Maker<TStandardDesigner>([](auto* D) {
         D->SetOptions(D->Options() - TStdDsgnOptions{dgBoundLines, dgHorizLines});
       }),
       true},
      {"standard: bound lines back to the row colour", Maker<TStandardDesigner>([](auto* D) {
         // The permission has to follow the current colours: red withdraws it and black, the row
         // lines' default, gives it back.
         D->SetBoundLines(clRed);
         D->SetBoundLines(clBlack);
       }),
       true},
      {"standard: row lines that leave the bound line's colour",
       Maker<TStandardDesigner>([](auto* D) { D->SetHorizLines(clRed); }), false},
      {"standard: row lines that take the bound line's colour", Maker<TStandardDesigner>([](auto* D) {
         // After the first call the colours differ (red and black); the second makes both red, so
         // the answer must be worked out again when the row colour changes too.
         D->SetBoundLines(clRed);
         D->SetHorizLines(clRed);
       }),
       true},
      {"standard: margin lines do not matter",
       Maker<TStandardDesigner>([](auto* D) { D->SetMarginLines(clRed); }), true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.Make()->PixelScrolling(), R.Allowed);
  }
}

// Nothing is set before the checks, so each value comes from the constructors. The text form tests
// rely on these values, because a property left out of the text falls back to them.
TEST(Designers, ConstructionDefaults) {
  auto Lite = Make<TLiteDesigner>();
  EXPECT_EQ(Lite->TitleStyle(), lts3D);
  EXPECT_TRUE(Lite->ShowLines());
  EXPECT_TRUE(Lite->ShowLastLine());
  for (TColor C : {Lite->VertLines(), Lite->HorizLines(), Lite->CellSeparator()}) EXPECT_EQ(C, clSilver);
  EXPECT_EQ(Lite->RowSeparator(), clNone);
  EXPECT_TRUE(Lite->RaisedTitles());

  EXPECT_EQ(Make<TdsgFlat>()->TitleStyle(), ltsFlat);

  // With both ShowLines and ShowLastLine off, the list has the zero vertical and row widths
  // expected in the width table.
  auto List = Make<TdsgList>();
  EXPECT_EQ(List->FocusRectKind(), frcRow);
  EXPECT_EQ(List->CellMargins()->LeftMargin(), 3);
  EXPECT_EQ(List->CellMargins()->RightMargin(), 3);
  EXPECT_EQ(List->CellMargins()->TopMargin(), 2);
  EXPECT_EQ(List->SelectedCell(), clNone);
  EXPECT_EQ(List->SelectedCellText(), clNone);
  EXPECT_FALSE(List->SelectedCellFill());
  EXPECT_TRUE(List->SelectedRowFill());
  for (TColor C : {List->VertLines(), List->HorizLines(), List->CellSeparator()}) EXPECT_EQ(C, clNone);
  EXPECT_EQ(List->RowSeparator(), clGray);
  EXPECT_FALSE(List->ShowLines());
  EXPECT_FALSE(List->ShowLastLine());

  auto DataList = Make<TdsgDataList>();
  EXPECT_EQ(DataList->FocusRectKind(), frcNone);
  EXPECT_EQ(DataList->CellMargins()->TopMargin(), 1);
  EXPECT_EQ(DataList->CellMargins()->BottomMargin(), 1);
  EXPECT_EQ(DataList->CellMargins()->LeftMargin(), 2);
  EXPECT_FALSE(DataList->SelectedCellFill());
  EXPECT_TRUE(DataList->SelectedRowFill());
  EXPECT_EQ(DataList->VertLines(), clSilver);
  EXPECT_EQ(DataList->HorizLines(), clNone);
  // Lines are on here, yet the row bottom width is 0 because HorizLines is clNone; the vertical
  // line stays at 1 and the last one is off, giving 1/0.
  EXPECT_TRUE(DataList->ShowLines());
  EXPECT_FALSE(DataList->ShowLastLine());

  auto Inspector = Make<TInspectorDesigner>();
  EXPECT_TRUE(Inspector->FlatTitle());
  EXPECT_EQ(Inspector->SurfaceColor(), clBtnFace);
  EXPECT_EQ(Inspector->CellSeparator(), clSilver);
  EXPECT_EQ(Inspector->HorizLines(), clGray);
  EXPECT_EQ(Inspector->FocusRectKind(), frcNone);
  for (TColor C : {Inspector->SelectedRow(), Inspector->SelectedRowText(), Inspector->SelectedCell(),
                   Inspector->SelectedCellText()})
    EXPECT_EQ(C, clNone);
  EXPECT_FALSE(Inspector->RaisedTitles());

  auto Standard = Make<TStandardDesigner>();
  EXPECT_EQ(Standard->Options(), (TStdDsgnOptions{dg3DTitle, dg3DFooter, dgMarginLines, dgBoundLines,
                                                  dgHorizLines, dgHorizBackground}));
  EXPECT_EQ(Standard->TitleSeparator(), clBlack);
  EXPECT_EQ(Standard->MarginLines(), clSilver);
  EXPECT_EQ(Standard->BoundLines(), clBlack);
  for (TColor C : {Standard->VertLines(), Standard->HorizLines(), Standard->CellSeparator()})
    EXPECT_EQ(C, clBlack);
  EXPECT_EQ(Standard->RowSeparator(), clNone);
  EXPECT_FALSE(Standard->FlatCaption());
  EXPECT_FALSE(Standard->FlatFooter());
  EXPECT_TRUE(Standard->RaisedTitles());
}

TEST(Designers, InspectorEdgesAndBackground) {
  auto D = Make<TInspectorDesigner>();
  // GetEdgeInsets works on the caller's rectangle, so it starts from zeros. The result has 1 in
  // the second field, the top edge.
  TRect Insets{0, 0, 0, 0};
  D->GetEdgeInsets(Insets);
  EXPECT_EQ(Insets, (TRect{0, 1, 0, 0}));
  // The colour is passed in and out: the caller offers its own background, and the designer
  // replaces it only when it has a surface colour.
  TColor Background = clWindow;
  D->GetBackgroundColor(Background);
  EXPECT_EQ(Background, clBtnFace);
  D->SetSurfaceColor(clNone);
  // The earlier call left clBtnFace in the variable. Without this reset the check could not show
  // that clNone leaves the caller's colour alone.
  Background = clWindow;
  D->GetBackgroundColor(Background);
  EXPECT_EQ(Background, clWindow);
}

// Options is the single source for several derived properties. Leaving out dg3DFooter gives a flat
// footer, dgFlatCaption gives a flat caption, and dg3DTitle gives raised titles, so these must be
// updated on each write.
TEST(Designers, StandardOptionsWriterDerivesTheLook) {
  auto D = Make<TStandardDesigner>();
  // Losing the row lines brings the horizontal background with it.
  D->SetOptions(TStdDsgnOptions{dg3DTitle});
  EXPECT_EQ(D->Options(), (TStdDsgnOptions{dg3DTitle, dgHorizBackground}));
  EXPECT_EQ(D->RowBottomLineWidth(), 0);
  EXPECT_TRUE(D->FlatFooter());
  EXPECT_FALSE(D->FlatCaption());
  EXPECT_TRUE(D->RaisedTitles());
  // The opposite case: with dgHorizLines present no background option is added, so the set reads
  // back exactly as written, and each derived flag flips.
  D->SetOptions(TStdDsgnOptions{dgFlatCaption, dg3DFooter, dgHorizLines});
  EXPECT_EQ(D->Options(), (TStdDsgnOptions{dgFlatCaption, dg3DFooter, dgHorizLines}));
  EXPECT_EQ(D->RowBottomLineWidth(), 1);
  EXPECT_TRUE(D->FlatCaption());
  EXPECT_FALSE(D->FlatFooter());
  EXPECT_FALSE(D->RaisedTitles());
}

TEST(Designers, LiteTitleStyleSetsThePressedLook) {
  auto D = Make<TLiteDesigner>();
  // Raised titles are the default, so starting with ltsNon3D makes a setter that does nothing fail
  // at once. The first element names std::pair so that the bare braces after it can convert to the
  // same type.
  for (auto [Style, Raised] : {std::pair{ltsNon3D, false}, {ltsFlat, true}, {lts3D, true}}) {
    D->SetTitleStyle(Style);
    EXPECT_EQ(D->RaisedTitles(), Raised) << Style;
  }
}

TEST(Designers, LiteAssignCopiesTheLookButNotTheCaption) {
  auto Source = Make<TLiteDesigner>();
  auto Dest = Make<TLiteDesigner>();
  Source->SetShowLines(false);
  Source->SetShowLastLine(false);
  Source->SetTitleStyle(ltsNon3D);
  Source->SetFlatFooter(true);
  // These three are set away from their defaults on purpose; if Assign copied them, the
  // destination would show red in the last checks.
  Source->SetCaptionColor(clRed);
  Source->SetGroupPanelColor(clRed);
  Source->SetNodeColor(clRed);
  Source->SetTitleColor(clYellow);
  Source->SetHorizLines(clGreen);
  Source->CellMargins()->SetLeftMargin(7);
  // Asking for the cell font creates it in the source. The title font is never asked for, which is
  // what the final HasFont check depends on.
  Source->CellFont()->SetColor(clBlue);
  Dest->Assign(Source.get());
  EXPECT_FALSE(Dest->ShowLines());
  EXPECT_FALSE(Dest->ShowLastLine());
  EXPECT_EQ(Dest->TitleStyle(), ltsNon3D);
  EXPECT_TRUE(Dest->FlatFooter());
  EXPECT_EQ(Dest->TitleColor(), clYellow);
  EXPECT_EQ(Dest->HorizLines(), clGreen);
  EXPECT_EQ(Dest->CellMargins()->LeftMargin(), 7);
  EXPECT_EQ(Dest->CellFont()->Color(), clBlue);
  // Widths are derived from the copied settings, so this also catches a copy that moves the flags
  // but leaves the widths stale.
  EXPECT_EQ(WidthsOf(Dest.get()), WidthsOf(Source.get()));
  // Caption, group-panel and node settings stay; a font the source never made stays unmade.
  EXPECT_EQ(Dest->CaptionColor(), clBtnFace);
  EXPECT_EQ(Dest->GroupPanelColor(), clBtnShadow);
  EXPECT_EQ(Dest->NodeColor(), clBtnFace);
  EXPECT_FALSE(Dest->HasFont(dfTitle));
}

TEST(Designers, StandardAssignSetsOptionsLast) {
  auto Source = Make<TStandardDesigner>();
  auto Dest = Make<TStandardDesigner>();
  Source->SetOptions(TStdDsgnOptions{dgFlatCaption, dgHorizLines});
  Source->SetBoundLines(clRed);
  Source->SetTitleSeparator(clNone);
  Dest->Assign(Source.get());
  EXPECT_EQ(Dest->Options(), Source->Options());
  EXPECT_TRUE(Dest->FlatCaption());
  EXPECT_TRUE(Dest->FlatFooter());
  EXPECT_EQ(Dest->BoundLines(), clRed);
  EXPECT_EQ(Dest->TitleSeparator(), clNone);
  // The source shows no bound lines, so scrolling is allowed on both sides even though the copied
  // red differs from the black row lines.
  EXPECT_EQ(Dest->PixelScrolling(), Source->PixelScrolling());
}

TEST(Designers, InspectorAssignCopiesItsFlags) {
  auto Source = Make<TInspectorDesigner>();
  auto Dest = Make<TInspectorDesigner>();
  // The inspector starts with a flat title, so false can only reach the destination by being
  // copied.
  Source->SetFlatTitle(false);
  Source->SetFlatFooter(true);
  Source->SetSurfaceColor(clRed);
  Dest->Assign(Source.get());
  EXPECT_FALSE(Dest->FlatTitle());
  EXPECT_TRUE(Dest->FlatFooter());
  // The surface is not part of the copied look.
  EXPECT_EQ(Dest->SurfaceColor(), clBtnFace);
}

// The text form of a designer read back into a fresh one of its class.
template <class T>
TOwnedPtr<T> RoundTrip(T* Source, String* Text = nullptr) {
  String S = ComponentToString(Source, true);
  // Text is optional and receives the written form, letting a caller check which properties were
  // stored as well as what came back.
  if (Text) *Text = S;
  // A new T starts with its constructor's values, so a property missing from the text comes back
  // as the class default and not as the source's value.
  auto Copy = Make<T>();
  StringToComponent(S, Copy.get(), true);
  return Copy;
}

TEST(Designers, InspectorSilverRowLinesSurviveTheTextForm) {
  auto D = Make<TInspectorDesigner>();
  D->SetName("Inspector1");
  String Text;
  EXPECT_EQ(RoundTrip(D.get(), &Text)->HorizLines(), clGray);
  EXPECT_EQ(Text.find("HorizLines"), String::npos) << Text;
  // Silver is what a fresh lite designer uses, but the inspector starts with gray. If silver were
  // left out as a default, the copy would come back gray.
  D->SetHorizLines(clSilver);
  EXPECT_EQ(RoundTrip(D.get(), &Text)->HorizLines(), clSilver);
  EXPECT_NE(Text.find("HorizLines = clSilver"), String::npos) << Text;
  EXPECT_EQ(Text.find("VertLines"), String::npos);
  EXPECT_EQ(Text.find("FocusRectKind"), String::npos);
}

TEST(Designers, PresetsStoreWhatDiffersFromTheirOwnConstruction) {
  auto List = Make<TdsgList>();
  List->SetName("List1");
  String Text;
  auto Copy = RoundTrip(List.get(), &Text);
  EXPECT_EQ(Text.find("HorizLines"), String::npos) << Text;
  EXPECT_EQ(Text.find("ShowLines"), String::npos) << Text;
  // Silver and true are the values of a fresh lite designer, but not of a list, so both must be
  // written. The checks above cover the reverse: clNone and false are the list's own and stay out.
  List->SetHorizLines(clSilver);
  List->SetShowLines(true);
  Copy = RoundTrip(List.get(), &Text);
  EXPECT_EQ(Copy->HorizLines(), clSilver);
  EXPECT_TRUE(Copy->ShowLines());
  EXPECT_EQ(WidthsOf(Copy.get()), WidthsOf(List.get()));

  auto Standard = Make<TStandardDesigner>();
  Standard->SetName("Standard1");
  // Row lines are kept, so no background option is added and the stored set has exactly one entry.
  // The flat footer follows from reading Options back and needs no entry of its own.
  Standard->SetOptions(TStdDsgnOptions{dgHorizLines});
  auto StandardCopy = RoundTrip(Standard.get(), &Text);
  EXPECT_NE(Text.find("Options = [dgHorizLines]"), String::npos) << Text;
  EXPECT_EQ(StandardCopy->Options(), TStdDsgnOptions{dgHorizLines});
  EXPECT_TRUE(StandardCopy->FlatFooter());
  EXPECT_EQ(Text.find("FlatFooter"), String::npos);
}

// The options here are still the constructed ones, so the property is written even when nothing
// has changed, unlike the row lines of a fresh inspector.
TEST(Designers, StandardAlwaysStoresItsOptions) {
  auto D = Make<TStandardDesigner>();
  D->SetName("Standard1");
  String Text = ComponentToString(D.get(), true);
  EXPECT_NE(Text.find("Options = ["), String::npos) << Text;
}

// ---- shared instances ----

TEST(SharedDesigners, OnePerKindOwnedByTheApplication) {
  struct Row {
    TtxDesignKind Kind;
    TClass Class;
    // The shared variable is read when the function is called, after GetSharedDesigner has had the
    // chance to create the instance. A pointer stored in the table would be read too early and
    // could be null.
    std::function<TtxBaseDesigner*()> Ref;
  } Rows[] = {
      {tdkDefault, TStandardDesigner::StaticClass(), [] { return SharedStandardDesigner; }},
      {tdkClassic, TdsgClassic::StaticClass(), [] { return SharedClassicDesigner; }},
      {tdkFlat, TdsgFlat::StaticClass(), [] { return SharedFlatDesigner; }},
      {tdkList, TdsgList::StaticClass(), [] { return SharedListDesigner; }},
      {tdkInspector, TInspectorDesigner::StaticClass(), [] { return SharedInspectorDesigner; }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Kind);
    TtxBaseDesigner* D = GetSharedDesigner(R.Kind);
    // The lines below dereference D, so a null must end the test here.
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->ClassType(), R.Class);
    EXPECT_EQ(D->Owner(), Application);
    EXPECT_EQ(GetSharedDesigner(R.Kind), D);
    EXPECT_EQ(R.Ref(), D);
  }
  // The custom kind has no shared instance, so callers of GetSharedDesigner must expect null for
  // it.
  EXPECT_EQ(GetSharedDesigner(tdkCustom), nullptr);
  EXPECT_EQ(static_cast<TtxBaseDesigner*>(SharedStandardDesigner), GetSharedDesigner(tdkDefault));
  EXPECT_EQ(SharedInspectorDesigner->CellMargins()->TopMargin(), 1);
  EXPECT_EQ(SharedInspectorDesigner->CellMargins()->BottomMargin(), 1);
  EXPECT_EQ(SharedInspectorDesigner->CellMargins()->LeftMargin(), 2);
}

TEST(SharedDesigners, AFreedOneIsForgottenAndMadeAgainWhenAskedFor) {
  // Tests can run alone or in any order, so this one makes sure the instances exist before using
  // the variable.
  CreateSharedDesigners();
  TdsgFlat* Old = SharedFlatDesigner;
  ASSERT_NE(Old, nullptr);
  TtxBaseDesigner* Standard = SharedStandardDesigner;
  // Freeing a shared designer must also clear its variable, otherwise the next creation would take
  // the dead pointer for a live one. Old is not used after this; comparing it with the new
  // instance would prove nothing, as the address can be reused.
  Old->Free();
  EXPECT_EQ(SharedFlatDesigner, nullptr);
  // Making what is missing leaves the others alone.
  CreateSharedDesigners();
  ASSERT_NE(SharedFlatDesigner, nullptr);
  EXPECT_EQ(static_cast<TtxBaseDesigner*>(SharedStandardDesigner), Standard);
  SharedFlatDesigner->Free();
  // This time nothing calls CreateSharedDesigners first: asking for the kind is enough to make the
  // missing one again.
  EXPECT_NE(GetSharedDesigner(tdkFlat), nullptr);
}

// Unlike the designers above, which belong to Application, this one has a null owner, so no owner
// frees it. Running the initialization again must keep the same instance, since pointers to it
// would otherwise go stale.
TEST(SharedDesigners, DataListDesignerHasNoOwner) {
  InitializeCommUnit();  // makes only what is missing
  ASSERT_NE(DataListDesigner, nullptr);
  EXPECT_EQ(DataListDesigner->ClassType(), TdsgDataList::StaticClass());
  EXPECT_EQ(DataListDesigner->Owner(), nullptr);
  TdsgDataList* Same = DataListDesigner;
  InitializeCommUnit();
  EXPECT_EQ(DataListDesigner, Same);
}

}  // namespace
