// The suite's and the demo's forms, written as form texts with every property and event they set,
// load, keep what they set and stream back out. A property a form uses but a control does not
// publish fails here at load time.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"

namespace {

// One form class with a handler of every event shape the texts below name.
class TTextHostForm : public TForm {
 public:
  explicit TTextHostForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    // The descriptor is built on the first call and shared from then on, after the parent's has
    // been built by TForm::StaticClass(). The quoted names are what a text line such as OnClose =
    // AnyClose is matched against, so renaming one here breaks the loading of the texts that use
    // it.
    static TClass C = TClassBuilder<TTextHostForm>("TTextHostForm", TForm::StaticClass())
                          .Method<&TTextHostForm::AnyClick>("AnyClick")
                          .Method<&TTextHostForm::AnyMouse>("AnyMouse")
                          .Method<&TTextHostForm::AnyKeyDown>("AnyKeyDown")
                          .Method<&TTextHostForm::AnyKeyPress>("AnyKeyPress")
                          .Method<&TTextHostForm::AnyClose>("AnyClose")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  // Serves the events that pass nothing but the sender. The texts bind it to OnClick, OnCreate,
  // OnShow, OnPopup, OnPaint, OnChange and others, so the number is not a count of clicks alone.
  void AnyClick(TObject*) { ++Clicks; }
  void AnyMouse(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Mice; }
  void AnyKeyDown(TObject*, Word&, TShiftState) {}
  void AnyKeyPress(TObject*, Char&) {}
  void AnyClose(TObject*, TCloseAction&) {}
  Integer Clicks = 0;
  Integer Mice = 0;
};

// The tool forms derive from the custom panel and publish what they set.
class TToolPanelProbe : public TCustomPanel {
 public:
  explicit TToolPanelProbe(TComponent* AOwner) : TCustomPanel(AOwner) {}
  static TClass StaticClass() {
    // TCustomPanel keeps these properties out of form texts until a subclass publishes them by
    // name. The tool panel text also sets Tag, Width, Height, ImeMode and ImeName, which are not
    // listed here and so have to come published from an ancestor. A new property line for
    // TToolPanelProbe in a text needs a Publish here unless an ancestor has it.
    static TClass C = TClassBuilder<TToolPanelProbe>("TToolPanelProbe", TCustomPanel::StaticClass())
                          .Publish("Align").Publish("BiDiMode").Publish("BorderWidth")
                          .Publish("Color").Publish("Constraints").Publish("Font")
                          .Publish("ParentBiDiMode").Publish("ParentColor").Publish("ParentFont")
                          .Publish("OnKeyDown").Publish("OnKeyPress").Publish("OnPaint")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
};

struct TFormTextCase {
  const char* Name;
  const char* Text;
};

// The demo's main form.
const char* kMainFormText = R"(object MainHost: TTextHostForm
  Left = 10
  Top = 10
  Width = 640
  Height = 480
  Caption = 'Demo'
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  Menu = MainMenu1
  OnCreate = AnyClick
  OnShow = AnyClick
  OnClose = AnyClose
  object Panel1: TPanel
    Align = alLeft
    Width = 72
    BevelOuter = bvLowered
    Color = 16311249
    object sbGrid: TSpeedButton
      Left = 4
      Top = 4
      Width = 64
      Height = 64
      Flat = True
      Layout = blGlyphTop
      Caption = 'Bold'#13'overview'
      Tag = 1
      OnClick = AnyClick
    end
  end
  object pnBackground: TPanel
    Align = alClient
    BorderWidth = 1
    object pnCaption: TPanel
      Align = alTop
      Height = 32
      BevelInner = bvLowered
      object lbCaption: TLabel
        Align = alClient
        Color = clGray
        Transparent = False
        Font.Name = 'Times New Roman'
        Font.Height = -21
        Font.Color = clWhite
        Font.Style = [fsItalic]
        Layout = tlCenter
        Caption = 'Overview'
      end
    end
    object Book: TNotebook
      Align = alClient
      PageIndex = 1
      OnPageChanged = AnyClick
      object TPage
        Caption = 'One'
        object pnHints: TPanel
          Align = alRight
          Width = 185
          object lbHint: TLabel
            Caption = 'A long hint that wraps'
            WordWrap = True
          end
        end
        object Shape1: TShape
          Shape = stRoundRect
          Brush.Color = 15395562
          Pen.Color = clGray
        end
        object Group: TRadioGroup
          Caption = 'Pick'
          Items.Strings = (
            'a'
            'b')
          ItemIndex = 0
          OnClick = AnyClick
        end
      end
      object TPage
        Caption = 'Two'
        object Bar: TToolBar
          Flat = True
          Images = ImageList1
          ShowHint = True
          object tbFirst: TToolButton
            Tag = 3
            Hint = 'First'
            ImageIndex = 0
            Style = tbsCheck
            Grouped = True
            Down = True
            OnClick = AnyClick
          end
          object tbSep: TToolButton
            Style = tbsSeparator
          end
        end
      end
      object TPage
        Caption = 'Three'
      end
    end
  end
  object Status: TStatusBar
    SimplePanel = True
    SimpleText = 'Ready'
  end
  object MainMenu1: TMainMenu
    object miFile: TMenuItem
      Caption = '&File'
      object miExit: TMenuItem
        Caption = 'Exit'
        ShortCut = 32883
        OnClick = AnyClick
      end
    end
  end
  object ImageList1: TImageList
  end
end
)";

// The hidden environment form with its context menu.
const char* kEnvText = R"(object EnvHost: TTextHostForm
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  OnCreate = AnyClick
  OnDestroy = AnyClick
  object Glyphs: TImageList
  end
  object Menu: TPopupMenu
    Alignment = paCenter
    AutoHotkeys = maManual
    Images = Glyphs
    OnPopup = AnyClick
    object miSort: TMenuItem
      Caption = 'Sort'
      Tag = 2
      ImageIndex = 1
      RadioItem = True
      Checked = True
      OnClick = AnyClick
    end
    object miLine: TMenuItem
      Caption = '-'
    end
    object miHidden: TMenuItem
      Caption = 'Hidden'
      Visible = False
      Enabled = False
    end
  end
end
)";

// The column customizer.
const char* kCustomizerText = R"(object CustHost: TTextHostForm
  BorderStyle = bsSizeToolWin
  FormStyle = fsStayOnTop
  Position = poDefault
  Caption = 'Columns'
  Font.Name = 'Tahoma'
  Font.Size = 8
  ClientHeight = 200
  OnActivate = AnyClick
  OnClose = AnyClose
  OnCreate = AnyClick
  OnDestroy = AnyClick
  OnShow = AnyClick
  object pnBottom: TPanel
    Align = alBottom
    Height = 26
    BevelOuter = bvNone
    Visible = False
    object sbAll: TSpeedButton
      Flat = True
      Font.Style = [fsBold]
      Caption = 'All'
      OnClick = AnyClick
    end
  end
  object pnRight: TPanel
    Align = alRight
    Width = 100
  end
end
)";

// The filter dialog.
const char* kFilterText = R"(object FilterHost: TTextHostForm
  BorderStyle = bsDialog
  Position = poDesktopCenter
  ClientHeight = 160
  ActiveControl = Value1
  object Label1: TLabel
    Caption = 'Show rows where'
  end
  object Frame: TBevel
    Shape = bsFrame
  end
  object Op1: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'equals'
      'is less than')
    ItemIndex = 1
    TabOrder = 0
  end
  object Value1: TEdit
    Text = '12'
    TabOrder = 1
  end
  object rbAnd: TRadioButton
    Caption = '&And'
    Checked = True
  end
  object rbOr: TRadioButton
    Caption = '&Or'
  end
  object btOk: TButton
    Caption = 'OK'
    Default = True
    ModalResult = 1
  end
  object btCancel: TButton
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
  end
end
)";

// A tool panel, the calculator on it, and the calendar's header.
const char* kToolPanelText = R"(object ToolHost: TTextHostForm
  KeyPreview = True
  AutoScroll = False
  object Tool: TToolPanelProbe
    Color = clWindow
    ParentColor = False
    Font.Name = 'Tahoma'
    ParentFont = False
    BiDiMode = bdLeftToRight
    Constraints.MinWidth = 100
    Constraints.MinHeight = 60
    Tag = 7
    BorderWidth = 2
    Width = 204
    Height = 144
    ImeMode = imDontCare
    ImeName = ''
    OnKeyDown = AnyKeyDown
    OnKeyPress = AnyKeyPress
    OnPaint = AnyClick
    object btMem: TSpeedButton
      Flat = True
      Caption = 'MC'
      Tag = 11
      Font.Color = clMaroon
      Enabled = False
      AllowAllUp = True
      GroupIndex = 1
      Down = True
      OnClick = AnyClick
    end
    object pnMemory: TPanel
      Alignment = taLeftJustify
      BevelOuter = bvLowered
      Font.Name = 'Tahoma'
      Font.Height = -11
      Font.Color = clGrayText
      Font.Charset = DEFAULT_CHARSET
      Caption = 'M'
    end
  end
  object Header: TPanel
    Align = alTop
    BevelOuter = bvRaised
    object sbPrior: TSpeedButton
      Flat = True
      OnMouseDown = AnyMouse
      OnMouseUp = AnyMouse
    end
    object lbMonth: TLabel
      Alignment = taCenter
      AutoSize = False
      Width = 60
      Height = 16
      OnClick = AnyClick
      OnMouseDown = AnyMouse
    end
  end
  object MonthMenu: TPopupMenu
    object miJan: TMenuItem
      Caption = 'January'
      Enabled = False
      OnClick = AnyClick
    end
  end
end
)";

// The blob picker and the picture preview.
const char* kPickerText = R"(object PickerHost: TTextHostForm
  BorderIcons = [biSystemMenu]
  Position = poScreenCenter
  ClientWidth = 400
  ClientHeight = 300
  object pnButtons: TPanel
    Align = alBottom
    Height = 32
    BevelOuter = bvNone
    object Line: TBevel
      Align = alTop
      Shape = bsBottomLine
      Style = bsRaised
    end
    object pnRight: TPanel
      Align = alRight
      Width = 136
      Height = 30
      BevelOuter = bvNone
      object btOk: TButton
        Caption = '&OK'
        Default = True
        Enabled = True
        OnClick = AnyClick
      end
      object btCancel: TButton
        Caption = '&Cancel'
        Cancel = True
        ModalResult = 2
      end
    end
  end
  object pnClient: TPanel
    Align = alClient
    Color = clWindow
    FullRepaint = False
    object Memo: TRichEdit
      Align = alClient
      PlainText = True
      BorderStyle = bsNone
      Alignment = taRightJustify
      HideScrollBars = False
      WantReturns = False
      WantTabs = True
      WordWrap = False
      ScrollBars = ssBoth
      MaxLength = 100
      ReadOnly = True
      OnChange = AnyClick
    end
    object Img: TImage
      Align = alClient
      PopupMenu = ImgMenu
      Center = True
      Stretch = True
      Proportional = True
    end
  end
  object ImgMenu: TPopupMenu
    Images = Icons
    OnPopup = AnyClick
    object miLoad: TMenuItem
      Caption = 'Load'
      Tag = 1
      ImageIndex = 0
      Enabled = True
      Visible = True
      OnClick = AnyClick
    end
  end
  object Icons: TImageList
  end
  object dlgOpen: TOpenPictureDialog
  end
  object dlgSave: TSavePictureDialog
  end
end
)";

// The report preview.
const char* kPreviewText = R"(object PreviewHost: TTextHostForm
  KeyPreview = True
  WindowState = wsMaximized
  Menu = Menu
  OnShow = AnyClick
  OnKeyDown = AnyKeyDown
  OnKeyPress = AnyKeyPress
  object Bar: TToolBar
    AutoSize = True
    BorderWidth = 1
    Flat = True
    ShowHint = True
    Images = Normal
    DisabledImages = Grey
    object tbPrint: TToolButton
      ImageIndex = 0
      Tag = 1
      Hint = 'Print'
      Enabled = False
      OnClick = AnyClick
    end
    object tbDiv: TToolButton
      Style = tbsDivider
    end
    object lbPage: TLabel
      AutoSize = False
      Layout = tlCenter
      Font.Style = [fsBold]
      Font.Charset = RUSSIAN_CHARSET
      Caption = 'Page'
    end
    object edPage: TEdit
      Text = '1'
      OnExit = AnyClick
      OnKeyPress = AnyKeyPress
    end
  end
  object Pages: TScrollBox
    Align = alClient
  end
  object Menu: TMainMenu
  end
  object dlgOpen: TOpenDialog
    Filter = 'Snapshots|*.ndr'
    Options = [ofHideReadOnly, ofFileMustExist]
  end
  object dlgSave: TSaveDialog
    DefaultExt = 'ndr'
    Filter = 'Web page|*.html;*.htm|PDF|*.pdf'
    FilterIndex = 2
    OnTypeChange = AnyClick
  end
  object Normal: TImageList
  end
  object Grey: TImageList
  end
end
)";

// Adding a row here is enough to put a new text through the round trip below, provided its classes
// are registered in SetUp and its handlers are methods of TTextHostForm. The order of the rows
// does not matter, since the cases share no forms.
const TFormTextCase kFormTexts[] = {
    {"main form", kMainFormText},     {"environment", kEnvText},  {"customizer", kCustomizerText},
    {"filter dialog", kFilterText},   {"tool panel", kToolPanelText},
    {"blob picker", kPickerText},     {"report preview", kPreviewText},
};

}  // namespace

class FormTextTest : public UiTest {
 protected:
  // The texts name classes as plain strings, so the stock controls and the two classes of this
  // file must be registered before the first Load; otherwise the reader could not turn a line such
  // as object Tool: TToolPanelProbe into an instance.
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
    RegisterClasses({TTextHostForm::StaticClass(), TToolPanelProbe::StaticClass()});
  }
  // Fills an empty form from the text and returns it; an Exception raised by the reader passes
  // through to the caller. The returned pointer is borrowed, as the fixture holds the form.
  TTextHostForm* Load(const char* Text) {
    // CreateNew makes the form without looking for a form resource under the class name; this
    // suite registers none for TTextHostForm.
    TTextHostForm* F = TCustomForm::CreateNew<TTextHostForm>(nullptr);
    // Recorded before the read, so a form whose text fails half way still belongs to the fixture.
    FOwned.push_back(F);
    ReadComponentResText(Text, F);
    return F;
  }
  // Looks a component up in its owner, not in its parent. The form owns the nested controls too,
  // so lbCaption is found from the form although it sits two panels deep.
  template <class T>
  T* Get(TComponent* Owner, const char* Name) {
    // The cast yields null both for a name that is not there and for a component of another class,
    // so one check covers both.
    auto* C = dynamic_cast<T*>(Owner->FindComponent(Name));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a pointer. The test goes on after a failure, so callers check the result before
    // using it.
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
};

// Runs text to form F, F to text Once, Once to form G and G to text again, then compares the last
// two texts. The source text is not part of the comparison, since its hand-written order and
// defaults need not match what the writer produces.
TEST_F(FormTextTest, EveryFormLoadsAndStreamsBackTheSame) {
  for (const TFormTextCase& Case : kFormTexts) {
    SCOPED_TRACE(Case.Name);
    TTextHostForm* F = nullptr;
    // A loading error is turned into a reported failure, so one bad text does not keep the
    // remaining ones from being tried.
    try {
      F = Load(Case.Text);
    } catch (const Exception& E) {
      ADD_FAILURE() << "loading fails: " << E.Message();
      continue;
    }
    // Written out and read into a second form, the text is a fixed point.
    String Once = ComponentToString(F, true);
    TTextHostForm* G = TCustomForm::CreateNew<TTextHostForm>(nullptr);
    FOwned.push_back(G);
    try {
      ReadComponentResText(Once, G);
    } catch (const Exception& E) {
      ADD_FAILURE() << "reading back fails: " << E.Message() << "\n" << Once;
      continue;
    }
    // Both sides come from the writer, so this shows that writing is stable; the values themselves
    // are checked by the tests that follow.
    EXPECT_EQ(ComponentToString(G, true), Once);
  }
}

TEST_F(FormTextTest, TheMainFormKeepsWhatItSets) {
  TTextHostForm* F = Load(kMainFormText);
  EXPECT_EQ(F->Font()->Name(), "Tahoma");
  EXPECT_EQ(F->Font()->Height(), -11);
  // Menu = MainMenu1 stands at the top of the text while the menu object comes near the end, so
  // the name has to be kept and resolved once the component exists.
  EXPECT_NE(F->Menu(), nullptr);
  auto* Label = Get<TLabel>(F, "lbCaption");
  auto* Book = Get<TNotebook>(F, "Book");
  auto* Bar = Get<TToolBar>(F, "Bar");
  auto* First = Get<TToolButton>(F, "tbFirst");
  auto* Exit = Get<TMenuItem>(F, "miExit");
  ASSERT_TRUE(Label && Book && Bar && First && Exit);
  EXPECT_FALSE(Label->Transparent());
  // The label gives its font in four dotted lines (name, height, colour, style), and they must add
  // up on the one font object.
  EXPECT_TRUE(Label->Font()->Style().Contains(fsItalic));
  EXPECT_EQ(Label->Font()->Color(), clWhite);
  // PageIndex = 1 is read before the pages, since an object's own lines come ahead of its child
  // objects. The value has to outlast the moment when the notebook has no page 1 yet.
  EXPECT_EQ(Book->PageIndex(), 1);
  // The three TPage objects carry no name in the text, so they are counted through the notebook
  // and not fetched with Get.
  EXPECT_EQ(Book->Pages()->Count(), 3);
  EXPECT_TRUE(Bar->ShowHint());
  EXPECT_NE(Bar->Images(), nullptr);
  EXPECT_TRUE(First->Grouped());
  EXPECT_TRUE(First->Down());
  EXPECT_EQ(First->Style(), tbsCheck);
  // 32883 is 32768 + 115: the Alt bit 0x8000 of a shortcut plus the key code of F4, 0x73. The next
  // line checks the same split in words.
  EXPECT_EQ(Exit->ShortCut(), 32883);
  EXPECT_EQ(ShortCutToText(Exit->ShortCut()), "Alt+F4");
}

TEST_F(FormTextTest, ToolPanelsAndPickersKeepWhatTheySet) {
  TTextHostForm* F = Load(kToolPanelText);
  auto* Tool = Get<TToolPanelProbe>(F, "Tool");
  auto* Mem = Get<TSpeedButton>(F, "btMem");
  auto* Memory = Get<TPanel>(F, "pnMemory");
  auto* Month = Get<TLabel>(F, "lbMonth");
  ASSERT_TRUE(Tool && Mem && Memory && Month);
  EXPECT_EQ(Tool->Constraints()->MinWidth(), 100);
  EXPECT_EQ(Tool->BorderWidth(), 2);
  EXPECT_FALSE(Tool->ParentFont());
  EXPECT_EQ(Tool->ImeMode(), imDontCare);
  EXPECT_EQ(Tool->Color(), clWindow);
  // Shows that the handler names were bound to something; the test does not fire the events.
  EXPECT_NE(Tool->OnPaint(), nullptr);
  EXPECT_NE(Tool->OnKeyDown(), nullptr);
  EXPECT_FALSE(Mem->Enabled());
  EXPECT_TRUE(Mem->AllowAllUp());
  // GroupIndex = 1 precedes Down = True in the text, and the button is also disabled; the pressed
  // state must hold through both.
  EXPECT_TRUE(Mem->Down());
  EXPECT_EQ(Mem->Font()->Color(), clMaroon);
  EXPECT_EQ(Memory->Alignment(), taLeftJustify);
  EXPECT_EQ(Memory->Font()->Color(), clGrayText);
  EXPECT_EQ(Month->Alignment(), taCenter);
  EXPECT_FALSE(Month->AutoSize());
  // lbMonth has no caption. AutoSize is turned off ahead of Width = 60, so the width stays as
  // written instead of shrinking to fit the text.
  EXPECT_EQ(Month->Width(), 60);

  TTextHostForm* P = Load(kPickerText);
  auto* Memo = Get<TRichEdit>(P, "Memo");
  auto* Img = Get<TImage>(P, "Img");
  auto* Client = Get<TPanel>(P, "pnClient");
  ASSERT_TRUE(Memo && Img && Client);
  EXPECT_TRUE(Memo->PlainText());
  EXPECT_EQ(Memo->BorderStyle(), bsNone);
  EXPECT_EQ(Memo->Alignment(), taRightJustify);
  EXPECT_FALSE(Memo->HideScrollBars());
  EXPECT_FALSE(Memo->WantReturns());
  EXPECT_TRUE(Memo->WantTabs());
  EXPECT_FALSE(Memo->WordWrap());
  EXPECT_EQ(Memo->ScrollBars(), ssBoth);
  EXPECT_EQ(Memo->MaxLength(), 100);
  EXPECT_TRUE(Memo->ReadOnly());
  // ImgMenu comes after the image in the text, and it in turn names Icons further down, so both
  // links are settled late.
  EXPECT_NE(Img->PopupMenu(), nullptr);
  EXPECT_TRUE(Img->Proportional());
  EXPECT_FALSE(Client->FullRepaint());
  EXPECT_EQ(P->ClientWidth(), 400);
  // Equality and not Contains: the set in the text replaces the default icons, so nothing but
  // biSystemMenu may remain.
  EXPECT_EQ(P->BorderIcons(), TBorderIcons{biSystemMenu});
}

TEST_F(FormTextTest, ControlsThatFollowTheirParentStillDoAfterARoundTrip) {
  // Written out and read back, a control that took its font, colour and hint flag from its
  // parent must keep taking them: a later change of the form reaches it.
  TTextHostForm* F = Load(kFilterText);
  TTextHostForm* G = TCustomForm::CreateNew<TTextHostForm>(nullptr);
  FOwned.push_back(G);
  ReadComponentResText(ComponentToString(F, true), G);
  // Label1 sets nothing but its caption, so its font, colour and hint flag come from the form.
  auto* Label = Get<TLabel>(G, "Label1");
  ASSERT_NE(Label, nullptr);
  // These flags would be lost if the writer put the inherited font or colour down as the label's
  // own, because setting a font or colour explicitly ends the following of the parent.
  EXPECT_TRUE(Label->ParentFont());
  EXPECT_TRUE(Label->ParentColor());
  EXPECT_TRUE(Label->ParentShowHint());
  G->Font()->SetName("Tahoma");
  G->SetColor(clWhite);
  G->SetShowHint(true);
  // No messages are pumped in between, so the change has to reach the label within the setter
  // call.
  EXPECT_EQ(Label->Font()->Name(), "Tahoma");
  EXPECT_EQ(Label->Color(), clWhite);
  EXPECT_TRUE(Label->ShowHint());
}

TEST_F(FormTextTest, TheApplicationFreesWhatItOwnsLastMadeFirst) {
  // Forms and packs inserted into the application go in reverse order of insertion.
  struct TLogged : TComponent {
    TLogged(std::vector<String>* Log, String Tag) : TComponent(nullptr), L(Log), T(std::move(Tag)) {}
    ~TLogged() override { L->push_back(T); }
    // Borrowed pointer to the test's vector, which must outlive the component because the
    // destructor writes to it.
    std::vector<String>* L;
    String T;
  };
  std::vector<String> Log;
  // An application of the test's own, since the test has to free it.
  auto* App = New<TApplication>(nullptr);
  // The bare new is handed over: from here on the application owns the component, and a delete in
  // the test would free it twice.
  App->InsertComponent(new TLogged(&Log, "first"));
  App->InsertComponent(new TLogged(&Log, "second"));
  EXPECT_EQ(App->ComponentCount(), 2);
  FreeObject(App);
  EXPECT_EQ(Log, (std::vector<String>{"second", "first"}));
}
