// Notebooks: pages read from a form text as unnamed children, page changes by code and by the
// buttons that select them, the page list, the focus on a page that hides, and the pages
// written back.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/ui/buttons.h"
#include "platform/ui/notebook.h"

namespace {

// Drives a notebook inside a form that is built from text, shown and clicked like a running
// program. The fixture registers the classes and the form text, makes the form and drains the
// message queue, so a test starts with page 1 active and no change recorded. A button click runs
// PageButtonClick, which hands the button's Tag to SetPageIndex; the notebook answers through
// NotebookPageChanged, which appends the caption to Changes. The last test registers a second text
// under the same class name and builds another form from it.
class TNoteForm : public TForm {
 public:
  explicit TNoteForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    // The method names given here are the ones OnClick and OnPageChanged use in the form text, so
    // a handler renamed on one side has to be renamed on the other.
    static TClass C = TClassBuilder<TNoteForm>("TNoteForm", TForm::StaticClass())
                          .Method<&TNoteForm::PageButtonClick>("PageButtonClick")
                          .Method<&TNoteForm::NotebookPageChanged>("NotebookPageChanged")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void PageButtonClick(TObject* Sender) {
    // The cast is unchecked: a form text that binds this handler must hold a TNotebook of exactly
    // this name.
    auto* N = static_cast<TNotebook*>(FindComponent("Notebook"));
    // Tag is the page index. The first button writes no Tag and relies on the default of 0; the
    // second has Tag = 1 for the page Editors.
    N->SetPageIndex(static_cast<TComponent*>(Sender)->Tag());
  }
  void NotebookPageChanged(TObject* Sender) {
    // The caption is read while the event runs, so the notebook must have switched already: going
    // from Editors to Overview records Overview.
    Changes.push_back(static_cast<TNotebook*>(Sender)->ActivePage());
  }
  std::vector<String> Changes;
};

// The pages have no names; their order gives the index, so Overview is 0, Editors 1 and Industries
// 2. PageIndex = 1 stands before the pages in the text, so the notebook has to keep the value
// until the page it means has been read.
const char* kNoteForm = R"(object NoteForm: TNoteForm
  Left = 60
  Top = 60
  Width = 400
  Height = 300
  Caption = 'Notebook'
  object Side: TPanel
    Left = 0
    Top = 0
    Width = 72
    Height = 273
    Align = alLeft
    object sbOverview: TSpeedButton
      Left = 4
      Top = 4
      Width = 64
      Height = 64
      Caption = 'Overview'
      OnClick = PageButtonClick
    end
    object sbEditors: TSpeedButton
      Tag = 1
      Left = 4
      Top = 72
      Width = 64
      Height = 64
      Caption = 'Editors'
      OnClick = PageButtonClick
    end
  end
  object Notebook: TNotebook
    Left = 72
    Top = 0
    Width = 320
    Height = 273
    Align = alClient
    PageIndex = 1
    OnPageChanged = NotebookPageChanged
    object TPage
      Left = 0
      Top = 0
      Caption = 'Overview'
      object edFirst: TEdit
        Left = 8
        Top = 8
        Width = 100
        Height = 21
        TabOrder = 0
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Editors'
      object edName: TEdit
        Left = 8
        Top = 8
        Width = 100
        Height = 21
        TabOrder = 0
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Industries'
    end
  end
end
)";

}  // namespace

class NotebookTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
    RegisterStdEditClasses();
    RegisterClasses({TNoteForm::StaticClass()});
    RegisterComponentResource("TNoteForm", kNoteForm);
    // Making the form reads its text, so the classes and the resource have to be registered before
    // this line.
    F = New<TNoteForm>(nullptr);
    FOwned.push_back(F);
    N = dynamic_cast<TNotebook*>(F->FindComponent("Notebook"));
    ASSERT_TRUE(N);
    F->Show();
    RunUntilIdle();
  }
  // Which pages are visible, as a string of 0 and 1.
  String Shown() const {
    String S;
    // Every page is asked, not just the active one, so two pages shown at once would give a string
    // such as 110.
    for (Integer I = 0; I < N->PageCount(); ++I) S += N->PageAt(I)->Visible() ? '1' : '0';
    return S;
  }
  TNoteForm* F = nullptr;
  TNotebook* N = nullptr;
};

TEST_F(NotebookTest, PagesLoadAsChildrenWithTheActiveOneShown) {
  ASSERT_EQ(N->PageCount(), 3);
  EXPECT_EQ(N->Pages()->Count(), 3);
  EXPECT_EQ(N->Pages()->Strings(0), "Overview");
  EXPECT_EQ(N->Pages()->Strings(2), "Industries");
  EXPECT_EQ(N->Pages()->Objects(1), N->PageAt(1));
  EXPECT_EQ(N->PageIndex(), 1);
  EXPECT_EQ(N->ActivePage(), "Editors");
  EXPECT_EQ(Shown(), "010");
  EXPECT_TRUE(F->Changes.empty()) << "loading changes no page";
  // The pages are the notebook's; what lies on them is the form's.
  EXPECT_EQ(N->PageAt(0)->Owner(), N);
  // The form finds the edit although it lies two levels down, because the form owns it; the page
  // is only its parent.
  auto* First = dynamic_cast<TEdit*>(F->FindComponent("edFirst"));
  ASSERT_TRUE(First);
  EXPECT_EQ(First->Parent(), N->PageAt(0));
  // The active page covers the notebook.
  EXPECT_EQ(N->PageAt(1)->BoundsRect(), (TRect{0, 0, N->ClientWidth(), N->ClientHeight()}));
  // HandleAllocated is asked first so that Handle is used only where a window exists. No window at
  // all passes as well as a hidden one.
  EXPECT_FALSE(First->HandleAllocated() && IsWindowVisible(First->Handle()));
  EXPECT_FALSE(First->CanFocus());
  auto* Name = dynamic_cast<TEdit*>(F->FindComponent("edName"));
  EXPECT_TRUE(IsWindowVisible(Name->Handle()));
}

TEST_F(NotebookTest, PagesChangeByCodeAndByTheirButtons) {
  struct Case {
    const char* Name;
    std::function<void()> Act;
    Integer Index;
    const char* Visible;
    // A running total since the form was loaded, not the changes of this case alone.
    size_t Changes;
  };
  // The cases run in order on one notebook, each starting where the one before ended, so they
  // can't be reordered. The first click goes from page 1 to 0 and counts one change. Index 0
  // again, 3 and -1 change nothing and raise nothing, so the count stays 1 until the caption
  // Industries makes it 2.
  const Case Cases[] = {
      {"the first button", [&] {
         TPoint P = At(static_cast<TControl*>(F->FindComponent("sbOverview")), 10, 10);
         InjectClick(P.X, P.Y);
         RunUntilIdle();
       }, 0, "100", 1},
      {"the same page again", [&] { N->SetPageIndex(0); }, 0, "100", 1},
      {"out of range", [&] { N->SetPageIndex(3); }, 0, "100", 1},
      {"negative", [&] { N->SetPageIndex(-1); }, 0, "100", 1},
      {"by caption", [&] { N->SetActivePage("Industries"); }, 2, "001", 2},
      {"an unknown caption", [&] { N->SetActivePage("Nowhere"); }, 2, "001", 2},
      {"the second button", [&] {
         TPoint P = At(static_cast<TControl*>(F->FindComponent("sbEditors")), 10, 10);
         InjectClick(P.X, P.Y);
         RunUntilIdle();
       }, 1, "010", 3},
  };
  for (const Case& C : Cases) {
    C.Act();
    EXPECT_EQ(N->PageIndex(), C.Index) << C.Name;
    EXPECT_EQ(Shown(), C.Visible) << C.Name;
    EXPECT_EQ(F->Changes.size(), C.Changes) << C.Name;
  }
  EXPECT_EQ(F->Changes, (std::vector<String>{"Overview", "Industries", "Editors"}));
}

TEST_F(NotebookTest, ThePageListAddsRenamesAndFreesPages) {
  TStrings* P = N->Pages();
  P->Add("Fourth");
  ASSERT_EQ(N->PageCount(), 4);
  EXPECT_EQ(N->PageIndex(), 1) << "adding keeps the active page";
  // Inserting before the active page moves its index from 1 to 2, while the same page stays
  // active. The list is now Zero, Overview, Editors, Industries, Fourth.
  P->Insert(0, "Zero");
  EXPECT_EQ(N->PageIndex(), 2);
  EXPECT_EQ(N->ActivePage(), "Editors");
  P->SetStrings(2, "Edit");
  EXPECT_EQ(N->ActivePage(), "Edit");
  // Deleting the active page shows the one that takes its place.
  P->Delete(2);
  EXPECT_EQ(N->PageCount(), 4);
  // Without Edit the list is Zero, Overview, Industries, Fourth: the index stays 2 and now means
  // Industries.
  EXPECT_EQ(N->ActivePage(), "Industries");
  EXPECT_EQ(Shown(), "0010");
  EXPECT_EQ(F->FindComponent("edName"), nullptr) << "the page's controls went with it";
  // The list raises an error for a bad index, where SetPageIndex ignores one.
  EXPECT_THROW(P->Delete(9), EStringListError);
  P->Clear();
  EXPECT_EQ(N->PageCount(), 0);
  // With no pages left the index is -1 and the caption empty; the next page added becomes active
  // by itself.
  EXPECT_EQ(N->PageIndex(), -1);
  EXPECT_EQ(N->ActivePage(), "");
  P->Add("Again");
  EXPECT_EQ(N->PageIndex(), 0);
  EXPECT_EQ(Shown(), "1");
  // A notebook made in code has one page.
  auto* Fresh = New<TNotebook>(F);
  EXPECT_EQ(Fresh->Pages()->Text(), "Default\n");
  EXPECT_EQ(Fresh->PageIndex(), 0);
}

TEST_F(NotebookTest, TheFocusLeavesAPageThatHides) {
  auto* Name = dynamic_cast<TEdit*>(F->FindComponent("edName"));
  auto* First = dynamic_cast<TEdit*>(F->FindComponent("edFirst"));
  Name->SetFocus();
  RunUntilIdle();
  ASSERT_TRUE(Name->Focused());
  N->SetPageIndex(0);
  RunUntilIdle();
  EXPECT_TRUE(First->Focused()) << "the first control of the page shown";
  // Industries holds no controls, so there is nothing on the new page to take the focus; the test
  // asks only that the hidden edit has lost it.
  N->SetPageIndex(2);
  RunUntilIdle();
  EXPECT_FALSE(First->Focused());
  // The form's own record is checked too, since it could still point at a control on the hidden
  // page.
  EXPECT_NE(F->ActiveControl(), First);
}

TEST_F(NotebookTest, ThePagesAreWrittenAsUnnamedChildren) {
  String Text = ComponentToString(N, true);
  // The line break right after the class shows that no name was written; a named page would read
  // as a name, a colon and the class.
  EXPECT_NE(Text.find("object TPage\n"), String::npos) << Text;
  EXPECT_NE(Text.find("Caption = 'Industries'"), String::npos) << Text;
  EXPECT_EQ(Text.find("Pages"), String::npos) << "the page list is not stored: " << Text;
  // With nullptr in place of a component a new one is made. It has no owner, so it goes to FOwned
  // below.
  auto* Copy = dynamic_cast<TNotebook*>(StringToComponent(Text, nullptr, true));
  ASSERT_TRUE(Copy);
  FOwned.push_back(Copy);
  EXPECT_EQ(Copy->Pages()->Text(), "Overview\nEditors\nIndustries\n")
      << "the pages read replace the Default page";
  EXPECT_EQ(Copy->PageIndex(), 1);
}

// A form of the tool bar, the notebook, the combo boxes, the scroll box and the rich edit,
// read from one text and dumped (with a drop-down open) so that a reader can look.
namespace {
// The object is AllForm but its class is TNoteForm, so the test can register this text under that
// class name. The buttons lie edge to edge: tbDiv at 23 is 8 wide, so tbB starts at 31, and tbC
// and the label follow at 54 and 77. No PageIndex is written, and the controls to be seen lie on
// the first page.
const char* kAllForm = R"(object AllForm: TNoteForm
  Left = 20
  Top = 20
  Width = 520
  Height = 360
  Caption = 'Tool bar, notebook, combo boxes, scroll box, rich edit'
  Color = clBtnFace
  object Bar: TToolBar
    Left = 0
    Top = 0
    Width = 512
    AutoSize = True
    BorderWidth = 1
    Flat = True
    object tbA: TToolButton
      Left = 0
      Top = 0
      Style = tbsCheck
      Down = True
      Caption = 'A'
    end
    object tbDiv: TToolButton
      Left = 23
      Top = 0
      Width = 8
      Style = tbsDivider
    end
    object tbB: TToolButton
      Left = 31
      Top = 0
      Grouped = True
      Style = tbsCheck
      Down = True
    end
    object tbC: TToolButton
      Left = 54
      Top = 0
      Grouped = True
      Style = tbsCheck
    end
    object lbZoom: TLabel
      Left = 77
      Top = 0
      Width = 44
      Height = 22
      AutoSize = False
      Caption = 'Zoom'
      Layout = tlCenter
    end
    object edZoom: TEdit
      Left = 121
      Top = 0
      Width = 38
      Height = 22
      AutoSize = False
      TabOrder = 0
      Text = '100'
    end
  end
  object Notebook: TNotebook
    Left = 0
    Top = 24
    Width = 512
    Height = 309
    Align = alClient
    object TPage
      Left = 0
      Top = 0
      Caption = 'Controls'
      object Op: TComboBox
        Left = 16
        Top = 16
        Width = 184
        Height = 21
        Style = csDropDownList
        ItemHeight = 16
        ItemIndex = 2
        TabOrder = 0
        Items.Strings = (
          'equals'
          'does not equal'
          'is less than'
          'is greater than')
      end
      object Free: TComboBox
        Left = 16
        Top = 48
        Width = 184
        Height = 21
        TabOrder = 1
        Text = 'free text'
      end
      object Memo: TRichEdit
        Left = 16
        Top = 150
        Width = 184
        Height = 120
        Alignment = taCenter
        Lines.Strings = (
          'Plain text,'
          'centred, with a bar'
          'that shows when the'
          'lines do not fit'
          'in the box'
          'any more.'
          'Seven lines.')
        PlainText = True
        ScrollBars = ssVertical
        TabOrder = 2
      end
      object Box: TScrollBox
        Left = 220
        Top = 16
        Width = 270
        Height = 254
        TabOrder = 3
        object Sheet: TPanel
          Left = 0
          Top = 0
          Width = 400
          Height = 500
          Caption = 'a sheet larger than the box'
          Color = clWhite
        end
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Other'
    end
  end
end
)";
}  // namespace

TEST_F(NotebookTest, AFormOfTheseControlsIsDumpedForAReader) {
  // Takes the place of the text registered in SetUp for forms made from here on; F is already
  // built and keeps its own controls.
  RegisterComponentResource("TNoteForm", kAllForm);
  auto* A = New<TNoteForm>(nullptr);
  FOwned.push_back(A);
  auto* Op = dynamic_cast<TComboBox*>(A->FindComponent("Op"));
  auto* Box = dynamic_cast<TScrollBox*>(A->FindComponent("Box"));
  ASSERT_TRUE(Op && Box && A->FindComponent("Memo") && A->FindComponent("Bar"));
  A->Show();
  RunUntilIdle();
  Box->VertScrollBar()->SetPosition(40);
  // ItemIndex = 2 counts from zero, which makes it the third string. It stands before
  // Items.Strings in the text, so it must survive until the items are read.
  EXPECT_EQ(Op->Text(), "is less than");
  bool Dumped = false;
  // Pushed before the list drops down, because Dumped is checked straight after
  // SetDroppedDown(true) with no RunUntilIdle between: the step has to run inside that call. It
  // closes the list again once the picture is taken.
  PushLoopStep([&] {
    // Painting waits for an empty queue, so it is forced here to have the open list in the
    // picture.
    UpdateAllWindows();
    Dumped = DumpWindowPNG(0, "more_stock_controls.png");
    Op->SetDroppedDown(false);
  });
  Op->SetDroppedDown(true);
  EXPECT_TRUE(Dumped);
  RunUntilIdle();
  // The combo box's text is highlighted while focused, and the sheet scrolled under the box.
  EXPECT_EQ(WindowPixel(Op->Handle(), 4, 4), static_cast<Integer>(ColorToRGB(clHighlight)));
  EXPECT_EQ(WindowPixel(Box->Handle(), 100, 5), 0xFFFFFF);
}
