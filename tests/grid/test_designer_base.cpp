// The designer component on its own: defaults, margins, child fonts and their streaming, line
// widths and assignment.

#include <gtest/gtest.h>

#include "grid/lu_ctl.h"
#include "platform/classes/compstream.h"
#include "platform/classes/typinfo.h"

namespace {

// A designer that publishes the look (as the concrete designers do) and reports what the
// dynamic operations were asked.
class TProbeDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TProbeDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}

  // Rows have a bottom line while HorizLines is drawn.
  void GetRowLineWidths(Integer& Top, Integer& Bottom) override {
    Top = 0;
    Bottom = HorizLines() != clNone ? 1 : 0;
  }
  // The two widths differ on purpose, so a mix-up of inner and last line would show in the
  // results.
  void GetVertLineWidths(Integer& Inner, Integer& Last) override {
    Inner = 1;
    Last = 2;
  }
  // The source and the assigning state are recorded before the possible throw, so they are known
  // even when the copy fails. Only the title colour is copied.
  void AssignDesigner(TtxDesigner* Source) override {
    AssignedFrom = Source;
    AssigningSeen = IsAssigning();
    if (FailAssign) throw EluError("assign failed");
    SetTitleColor(Source->TitleColor());
  }

  // Used for identity checks only; the probe does not own the designer it points to.
  TtxDesigner* AssignedFrom = nullptr;
  bool AssigningSeen = false;
  bool FailAssign = false;
};

TClass TProbeDesigner::StaticClass() {
  // The static is built once, on the first call, and asks for the parent's class first. The
  // published names are what streaming and access by name can see, so the tests below depend on
  // this list.
  static TClass C = TClassBuilder<TProbeDesigner>("TProbeDesigner", TtxBaseDesigner::StaticClass())
                        .Publish("TitleColor")
                        .Publish("FocusRectKind")
                        .Publish("TitleFont")
                        .Publish("CellFont")
                        .Publish("CellMargins")
                        .Publish("HorizLines")
                        .Build();
  return C;
}

// A sibling of the probe with the same base class, needed to show that a shared ancestor is not
// enough for Assign.
class TOtherDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TOtherDesigner>("TOtherDesigner", TtxBaseDesigner::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TOtherDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}
};

template <class T>
TOwnedPtr<T> Make() {
  // The component is created without an owner, so the returned pointer alone is responsible for
  // freeing it.
  return TOwnedPtr<T>(New<T>(nullptr));
}

}  // namespace

TEST(DesignerBase, ConstructorDefaults) {
  auto D = Make<TtxBaseDesigner>();
  struct {
    const char* Name;
    // Got is filled while the table is built, so all colours are read from the untouched designer
    // before the first comparison.
    TColor Got, Want;
  } Colors[] = {
      {"CaptionColor", D->CaptionColor(), clBtnFace},
      {"TitleColor", D->TitleColor(), clBtnFace},
      {"FixedColor", D->FixedColor(), clBtnFace},
      {"NodeColor", D->NodeColor(), clBtnFace},
      {"FooterColor", D->FooterColor(), clBtnFace},
      {"GroupPanelColor", D->GroupPanelColor(), clBtnShadow},
      {"NodeButtonColor", D->NodeButtonColor(), clWindow},
      {"NodeButtonFrameColor", D->NodeButtonFrameColor(), clBlack},
      {"NodeButtonShadowColor", D->NodeButtonShadowColor(), clNone},
      {"SelectedCell", D->SelectedCell(), clHighlight},
      {"SelectedRow", D->SelectedRow(), clHighlight},
      {"SelectedCellText", D->SelectedCellText(), clHighlightText},
      {"SelectedRowText", D->SelectedRowText(), clHighlightText},
      {"HiddenSelection", D->HiddenSelection(), clBtnFace},
      {"VertLines", D->VertLines(), clBlack},
      {"HorizLines", D->HorizLines(), clBlack},
      {"CellSeparator", D->CellSeparator(), clBlack},
      {"RowSeparator", D->RowSeparator(), clNone},
      {"FooterSurfaceColor", D->FooterSurfaceColor(), clBtnFace},
      {"FooterLines", D->FooterLines(), clGray},
  };
  for (const auto& C : Colors) EXPECT_EQ(C.Got, C.Want) << C.Name;
  EXPECT_TRUE(D->SelectedCellFill());
  EXPECT_FALSE(D->SelectedRowFill());
  EXPECT_FALSE(D->UltraSoftSelectedCell());
  EXPECT_FALSE(D->UltraSoftSelectedRow());
  EXPECT_EQ(D->FocusRectKind(), frcCell);
  EXPECT_TRUE(D->RaisedTitles());
  EXPECT_FALSE(D->PixelScrolling());
  EXPECT_FALSE(D->FlatCaption());
  EXPECT_FALSE(D->FlatFooter());
  // The loop relies on the margin indexes from dmTitle to dmNode being consecutive.
  for (Integer I = dmTitle; I <= dmNode; ++I) {
    TtxCellMargins* M = D->GetMargins(I);
    EXPECT_EQ(M->LeftMargin(), 2);
    EXPECT_EQ(M->TopMargin(), 2);
    EXPECT_EQ(M->RightMargin(), 2);
    EXPECT_EQ(M->BottomMargin(), 2);
  }
  // No font is made until it is read.
  for (Integer I = dfCaption; I <= dfGroupPanel; ++I) EXPECT_FALSE(D->HasFont(I)) << I;
}

TEST(DesignerBase, LineWidthsComeFromTheOverridableQueries) {
  auto Base = Make<TtxBaseDesigner>();
  EXPECT_EQ(Base->VertLineWidth(), 0);
  EXPECT_EQ(Base->LastVertLineWidth(), 0);
  EXPECT_EQ(Base->RowTopLineWidth(), 0);
  EXPECT_EQ(Base->RowBottomLineWidth(), 0);
  EXPECT_EQ(Base->TitleTopLineWidth(), 0);
  EXPECT_EQ(Base->TitleBottomLineWidth(), 0);
  // The footer is the exception among the base widths: it reserves 4 above and 3 below even
  // without a descendant's override.
  EXPECT_EQ(Base->FooterTopLineWidth(), 4);
  EXPECT_EQ(Base->FooterBottomLineWidth(), 3);

  // A descendant's queries count from construction on, without a call of its own.
  auto Probe = Make<TProbeDesigner>();
  // In C++ a virtual call made inside the base constructor runs the base version, so widths stored
  // at that point alone would still be 0 here. The bottom width is 1 because HorizLines starts as
  // clBlack.
  EXPECT_EQ(Probe->VertLineWidth(), 1);
  EXPECT_EQ(Probe->LastVertLineWidth(), 2);
  EXPECT_EQ(Probe->RowBottomLineWidth(), 1);
  // HorizLines to clNone refreshes the stored widths; another colour keeps them.
  Probe->SetHorizLines(clNone);
  EXPECT_EQ(Probe->RowBottomLineWidth(), 0);
  // Leaving clNone must refresh the stored width as well, taking it from 0 back to 1.
  Probe->SetHorizLines(clGray);
  EXPECT_EQ(Probe->RowBottomLineWidth(), 1);
  Probe->SetHorizLines(clSilver);
  EXPECT_EQ(Probe->RowBottomLineWidth(), 1);
}

TEST(DesignerBase, MarginsRefuseNegativeValuesAndKeepTheOldOne) {
  auto D = Make<TtxBaseDesigner>();
  TtxCellMargins* M = D->CellMargins();
  using Setter = void (TtxCellMargins::*)(Integer);
  using Getter = Integer (TtxCellMargins::*)() const;
  // Pairing each setter with its getter as member pointers puts all four sides through the same
  // steps.
  const std::pair<Setter, Getter> Sides[] = {
      {&TtxCellMargins::SetLeftMargin, &TtxCellMargins::LeftMargin},
      {&TtxCellMargins::SetTopMargin, &TtxCellMargins::TopMargin},
      {&TtxCellMargins::SetRightMargin, &TtxCellMargins::RightMargin},
      {&TtxCellMargins::SetBottomMargin, &TtxCellMargins::BottomMargin},
  };
  // Each side is first set to 5, which differs from the default 2 and from 0, so the check after
  // the refusal proves that the old value was kept and not reset. Zero is the lowest value
  // accepted.
  for (const auto& [Set, Get] : Sides) {
    (M->*Set)(5);
    try {
      (M->*Set)(-3);
      ADD_FAILURE() << "a negative margin was accepted";
    } catch (const EluError& E) {
      EXPECT_STREQ(E.what(), "Value can not be negative (-3)");
    }
    EXPECT_EQ((M->*Get)(), 5);
    (M->*Set)(0);
    EXPECT_EQ((M->*Get)(), 0);
  }
}

TEST(DesignerBase, MarginsApplyAndAssign) {
  auto D = Make<TtxBaseDesigner>();
  TtxCellMargins* M = D->TitleMargins();
  // Four different values make swapped sides visible, both in Apply and in the copy further down.
  M->SetLeftMargin(1);
  M->SetTopMargin(2);
  M->SetRightMargin(3);
  M->SetBottomMargin(4);
  TRect R = Rect(10, 20, 110, 60);
  // Apply shrinks the rectangle in place: 10 + 1, 20 + 2, 110 - 3 and 60 - 4 give (11, 22, 107,
  // 56).
  M->Apply(R);
  EXPECT_EQ(R, Rect(11, 22, 107, 56));

  D->SetFooterMargins(M);
  TtxCellMargins* F = D->FooterMargins();
  EXPECT_NE(F, M);  // the designer keeps its own set
  EXPECT_EQ(F->LeftMargin(), 1);
  EXPECT_EQ(F->TopMargin(), 2);
  EXPECT_EQ(F->RightMargin(), 3);
  EXPECT_EQ(F->BottomMargin(), 4);
  EXPECT_THROW(F->Assign(nullptr), EConvertError);
  // Index 5 lies outside the margin sets and is refused with an exception, not answered with null.
  EXPECT_THROW(D->GetMargins(5), EluError);
}

TEST(DesignerBase, FontsAreMadeOnFirstReadAndFreedByNil) {
  auto D = Make<TtxBaseDesigner>();
  TOwnedPtr<TFont> Base(New<TFont>());
  Base->SetName("Arial");
  D->ApplyFont(dfTitle, Base.get());  // applying never makes the font
  EXPECT_FALSE(D->HasFont(dfTitle));
  EXPECT_EQ(Base->Name(), "Arial");

  TChildFont* Title = D->TitleFont();
  ASSERT_NE(Title, nullptr);
  EXPECT_TRUE(D->HasFont(dfTitle));
  EXPECT_EQ(D->TitleFont(), Title);  // made once
  Title->SetName("Courier New");
  Title->SetStyle(TFontStyles{fsBold});
  // Once the title font exists, ApplyFont writes its name and style over the font passed in, which
  // held "Arial" until now.
  D->ApplyFont(dfTitle, Base.get());
  EXPECT_EQ(Base->Name(), "Courier New");
  EXPECT_TRUE(Base->Style().Contains(fsBold));

  TOwnedPtr<TChildFont> Other(New<TChildFont>());
  Other->SetColor(clRed);
  // The setter makes the designer's own cell font and copies the values into it. Other still
  // belongs to this test and is freed here.
  D->SetCellFont(Other.get());
  EXPECT_TRUE(D->HasFont(dfCell));
  EXPECT_NE(D->CellFont(), Other.get());
  EXPECT_EQ(D->CellFont()->Color(), clRed);

  // Setting nil frees the font, so the Title pointer fetched above must not be used after this
  // line.
  D->SetTitleFont(nullptr);
  EXPECT_FALSE(D->HasFont(dfTitle));
  EXPECT_THROW(D->GetFont(0), EluError);
  EXPECT_THROW(D->GetFont(7), EluError);
}

TEST(DesignerBase, OnlyFontsThatWereMadeAreStored) {
  auto D = Make<TProbeDesigner>();
  // An unmade font must be left out without being created, so the writer has to decide before it
  // reads the property; the HasFont check below would catch a font made along the way.
  String Text = ComponentToString(D.get(), true);
  EXPECT_EQ(Text.find("TitleFont"), String::npos) << Text;
  EXPECT_EQ(Text.find("CellFont"), String::npos) << Text;
  EXPECT_FALSE(D->HasFont(dfTitle));  // writing did not make it

  // One font, one margin and one enum are moved off their defaults. The text must then hold these
  // three, while the untouched cell font and top margin stay out.
  D->TitleFont()->SetName("Courier New");
  D->CellMargins()->SetLeftMargin(7);
  D->SetFocusRectKind(frcRow);
  Text = ComponentToString(D.get(), true);
  EXPECT_NE(Text.find("TitleFont.Name = 'Courier New'"), String::npos) << Text;
  EXPECT_EQ(Text.find("CellFont"), String::npos) << Text;
  EXPECT_NE(Text.find("CellMargins.LeftMargin = 7"), String::npos) << Text;
  EXPECT_EQ(Text.find("CellMargins.TopMargin"), String::npos) << "a default margin is not stored";
  EXPECT_NE(Text.find("FocusRectKind = frcRow"), String::npos) << Text;

  auto Back = Make<TProbeDesigner>();
  // Back starts without any font, so reading the TitleFont entry has to create one before its name
  // can be set.
  StringToComponent(Text, Back.get(), true);
  EXPECT_TRUE(Back->HasFont(dfTitle));
  EXPECT_EQ(Back->TitleFont()->Name(), "Courier New");
  EXPECT_EQ(Back->CellMargins()->LeftMargin(), 7);
  EXPECT_EQ(Back->FocusRectKind(), frcRow);
}

TEST(DesignerBase, AssignOnlyFromTheSameClass) {
  auto A = Make<TProbeDesigner>();
  auto B = Make<TProbeDesigner>();
  B->SetTitleColor(clRed);
  A->Assign(B.get());
  // Assign hands over to AssignDesigner, which saw IsAssigning() as true; the flag must be down
  // again once Assign returns.
  EXPECT_EQ(A->AssignedFrom, B.get());
  EXPECT_TRUE(A->AssigningSeen);
  EXPECT_FALSE(A->IsAssigning());
  EXPECT_EQ(A->TitleColor(), clRed);

  auto Other = Make<TOtherDesigner>();
  // Reset first, so that the null found after the exception proves the refusal came before
  // AssignDesigner was called.
  A->AssignedFrom = nullptr;
  EXPECT_THROW(A->Assign(Other.get()), EConvertError);
  EXPECT_EQ(A->AssignedFrom, nullptr);
  auto Plain = Make<TtxBaseDesigner>();
  // The class must match exactly: even the probe's own base class is refused as a source.
  EXPECT_THROW(A->Assign(Plain.get()), EConvertError);

  // The assigning flag does not outlive a failed copy.
  A->FailAssign = true;
  // B has the right class, so the call passes the class check and the EluError comes from inside
  // AssignDesigner. The flag therefore has to be lowered on the exception path too.
  EXPECT_THROW(A->Assign(B.get()), EluError);
  EXPECT_FALSE(A->IsAssigning());
}

TEST(DesignerBase, LookPropertiesArePublishedOnlyByDescendants) {
  // The base class has these properties with getters and setters but does not publish them, so
  // each descendant chooses what is streamed.
  EXPECT_FALSE(IsPublishedProp(TtxBaseDesigner::StaticClass(), "TitleColor"));
  EXPECT_FALSE(IsPublishedProp(TtxBaseDesigner::StaticClass(), "HorizLines"));
  EXPECT_TRUE(IsPublishedProp(TProbeDesigner::StaticClass(), "TitleColor"));
  EXPECT_TRUE(IsPublishedProp(TProbeDesigner::StaticClass(), "HorizLines"));
  auto D = Make<TProbeDesigner>();
  // The value is given as the enum's name, so the published type information must translate the
  // text into frcPersistentCell.
  SetEnumProp(D.get(), "FocusRectKind", "frcPersistentCell");
  EXPECT_EQ(D->FocusRectKind(), frcPersistentCell);
}
