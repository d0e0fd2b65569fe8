// Tool bars: the row laid out from a form text, check buttons and grouped check buttons, clicks
// from code, hot tracking and the image lists.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/graphics/imagelist.h"
#include "platform/ui/hints.h"
#include "platform/ui/toolbar.h"

namespace {

// Loads a tool bar from a form text, fills its image lists in code and checks the layout, button
// states, clicks, drawing and hints. The Left and Top values in the text serve to order the row,
// and the bar then places the controls itself. ToolClick logs the button's name, with " down"
// added if the button is down at that moment, so the log shows both the order of the clicks and
// the state after a toggle.
class TToolForm : public TForm {
 public:
  explicit TToolForm(TComponent* AOwner) : TForm(AOwner) {}
  // Registering the method under the name "ToolClick" lets the OnClick lines of the form text find
  // it, so the two spellings must agree.
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TToolForm>("TToolForm", TForm::StaticClass())
                          .Method<&TToolForm::ToolClick>("ToolClick")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  // The cast is unchecked, so only tool buttons may use this handler; in the form text only they
  // do.
  void ToolClick(TObject* Sender) {
    auto* B = static_cast<TToolButton*>(Sender);
    Log.push_back(B->Name() + (B->Down() ? " down" : ""));
  }
  std::vector<String> Log;
};

// Images and DisabledImages name lists that appear further down, so those references can be
// settled only once the lists have been read. Main, Lite and Web are Grouped, while the indicator
// and footer buttons before the divider toggle singly. The lists hold no pictures here.
const char* kToolForm = R"(object ToolForm: TToolForm
  Left = 50
  Top = 50
  Width = 420
  Height = 160
  Caption = 'Tool bar'
  object Bar: TToolBar
    Left = 0
    Top = 0
    Width = 412
    Height = 29
    AutoSize = True
    BorderWidth = 1
    Flat = True
    Images = Pics
    DisabledImages = GreyPics
    ShowHint = True
    object tbIndicator: TToolButton
      Left = 0
      Top = 0
      Hint = 'Show/hide indicator'
      ImageIndex = 0
      Style = tbsCheck
      Down = True
      Tag = 1
      OnClick = ToolClick
    end
    object tbFooter: TToolButton
      Left = 23
      Top = 0
      Hint = 'Show/hide footer'
      ImageIndex = 1
      Style = tbsCheck
      Tag = 2
      OnClick = ToolClick
    end
    object Divider1: TToolButton
      Left = 46
      Top = 0
      Width = 8
      Style = tbsDivider
    end
    object tbMain: TToolButton
      Left = 54
      Top = 0
      Grouped = True
      ImageIndex = 0
      Style = tbsCheck
      Down = True
      OnClick = ToolClick
    end
    object tbLite: TToolButton
      Left = 77
      Top = 0
      Grouped = True
      ImageIndex = 1
      Style = tbsCheck
      OnClick = ToolClick
    end
    object tbWeb: TToolButton
      Left = 100
      Top = 0
      Grouped = True
      ImageIndex = 0
      Style = tbsCheck
      OnClick = ToolClick
    end
    object Sep: TToolButton
      Left = 123
      Top = 0
      Width = 6
      Style = tbsSeparator
    end
    object lbPage: TLabel
      Left = 129
      Top = 0
      Width = 40
      Height = 22
      AutoSize = False
      Caption = 'Page'
      Layout = tlCenter
    end
    object edPage: TEdit
      Left = 169
      Top = 0
      Width = 48
      Height = 20
      AutoSize = False
      TabOrder = 0
    end
    object btnExit: TToolButton
      Left = 217
      Top = 0
      Hint = 'Exit'
      ImageIndex = 1
      OnClick = ToolClick
    end
  end
  object Pics: TImageList
    Left = 8
    Top = 60
  end
  object GreyPics: TImageList
    Left = 40
    Top = 60
  end
end
)";

// A 16 x 16 image of one colour.
void AddSquare(TCustomImageList* L, TColor C) {
  // The bitmap belongs to this function and is freed right after Add. The tests draw the picture
  // later, so the list has to keep the pixels and not the bitmap.
  auto* B = New<TBitmap>();
  B->SetSize(16, 16);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(TRect{0, 0, 16, 16});
  L->Add(B, nullptr);
  FreeObject(B);
}

}  // namespace

class ToolBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterGraphicsClasses();
    RegisterStockControls();
    RegisterStdEditClasses();
    RegisterClasses({TToolForm::StaticClass()});
    RegisterComponentResource("TToolForm", kToolForm);
    F = New<TToolForm>(nullptr);
    FOwned.push_back(F);
    Bar = dynamic_cast<TToolBar*>(F->FindComponent("Bar"));
    ASSERT_TRUE(Bar);
    auto* Pics = dynamic_cast<TCustomImageList*>(F->FindComponent("Pics"));
    auto* Grey = dynamic_cast<TCustomImageList*>(F->FindComponent("GreyPics"));
    ASSERT_TRUE(Pics && Grey);
    // The order of adding gives the index that ImageIndex refers to: 0 is red and 1 blue, and in
    // the disabled list 0 is gray and 1 silver. A new picture has to go at the same index in both
    // lists.
    AddSquare(Pics, clRed);
    AddSquare(Pics, clBlue);
    AddSquare(Grey, clGray);
    AddSquare(Grey, clSilver);
    F->Show();
    RunUntilIdle();
  }
  // Gives null for an unknown name and for a control that is not a tool button, such as lbPage or
  // edPage. Callers use the result unchecked.
  TToolButton* Btn(const char* Name) {
    return dynamic_cast<TToolButton*>(F->FindComponent(Name));
  }
  // Aims at the middle, so the click stays on the control at whatever size the layout gave it.
  void ClickAt(TControl* C) {
    TPoint P = At(C, C->Width() / 2, C->Height() / 2);
    InjectClick(P.X, P.Y);
    RunUntilIdle();
  }
  TToolForm* F = nullptr;
  TToolBar* Bar = nullptr;
};

TEST_F(ToolBarTest, TheRowIsLaidOutFromTheText) {
  EXPECT_TRUE(Bar->Flat());
  EXPECT_TRUE(Bar->ShowHint());
  // The form text gives no Align, so this is the bar's default.
  EXPECT_EQ(Bar->Align(), alTop);
  // AutoSize replaces the Height of 29 from the text.
  EXPECT_EQ(Bar->Height(), 22 + 2) << "AutoSize: the buttons and the border";
  EXPECT_EQ(Bar->Images(), F->FindComponent("Pics"));
  // The row holds ten controls, but the label and the edit are not tool buttons and are not
  // counted, so btnExit has index 7.
  EXPECT_EQ(Bar->ButtonCount(), 8);
  EXPECT_EQ(Bar->Buttons(7), Btn("btnExit"));
  struct Case {
    const char* Name;
    Integer Left, Top, Width, Height;
  };
  // The row starts at the border width of 1, and each control begins where the one before it ends:
  // 1 + 23 = 24, 24 + 23 = 47, and the 8 of the divider leads to 55. The edit is 20 high in a row
  // of 22, so it is centred one pixel lower, at 2.
  const Case Cases[] = {
      {"tbIndicator", 1, 1, 23, 22}, {"tbFooter", 24, 1, 23, 22}, {"Divider1", 47, 1, 8, 22},
      {"tbMain", 55, 1, 23, 22},     {"tbLite", 78, 1, 23, 22},   {"tbWeb", 101, 1, 23, 22},
      {"Sep", 124, 1, 6, 22},        {"lbPage", 130, 1, 40, 22},  {"edPage", 170, 2, 48, 20},
      {"btnExit", 218, 1, 23, 22},
  };
  for (const Case& C : Cases) {
    auto* Ctl = dynamic_cast<TControl*>(F->FindComponent(C.Name));
    ASSERT_TRUE(Ctl) << C.Name;
    EXPECT_EQ(Ctl->BoundsRect(), (TRect{C.Left, C.Top, C.Left + C.Width, C.Top + C.Height}))
        << C.Name;
  }
  EXPECT_EQ(Btn("tbIndicator")->Hint(), "Show/hide indicator");
  EXPECT_TRUE(Btn("tbIndicator")->Down());
  EXPECT_TRUE(Btn("tbMain")->Down());
  EXPECT_TRUE(F->Log.empty()) << "loading clicks nothing";
  // A wider button or a bigger border moves the row along.
  Bar->SetButtonWidth(30);
  // The border and one button of the new width: 1 + 30 = 31. The divider keeps its own width of 8.
  EXPECT_EQ(Btn("tbFooter")->Left(), 31);
  EXPECT_EQ(Btn("Divider1")->Width(), 8);
  Bar->SetBorderWidth(3);
  // The border counts at the top and the bottom: 22 + 2 * 3 = 28.
  EXPECT_EQ(Bar->Height(), 28);
  EXPECT_EQ(Btn("tbIndicator")->BoundsRect(), (TRect{3, 3, 33, 25}));
  // A button added in code goes where its Left puts it.
  auto* Extra = New<TToolButton>(F);
  // Left is set before Parent because the bar reads it when the button joins. A value of 1000
  // sorts it after btnExit, and the layout then closes the gap, leaving it one button width of 30
  // further on.
  Extra->SetLeft(1000);
  Extra->SetParent(Bar);
  EXPECT_EQ(Bar->Buttons(8), Extra);
  EXPECT_EQ(Extra->Left(), Btn("btnExit")->Left() + 30);
}

TEST_F(ToolBarTest, GroupedCheckButtonsKeepOneDown) {
  TToolButton* Main = Btn("tbMain");
  TToolButton* Lite = Btn("tbLite");
  TToolButton* Web = Btn("tbWeb");
  // Any member can be asked for the group. It includes the button asked and follows the order of
  // the row.
  EXPECT_EQ(Main->Group(), (std::vector<TToolButton*>{Main, Lite, Web}))
      << "the divider ends the group";
  ClickAt(Lite);
  EXPECT_TRUE(Lite->Down());
  EXPECT_FALSE(Main->Down());
  ClickAt(Web);
  EXPECT_TRUE(Web->Down());
  EXPECT_FALSE(Lite->Down());
  // Without AllowAllUp the down button of a group stays down, and still clicks.
  ClickAt(Web);
  EXPECT_TRUE(Web->Down());
  // The last click changed no state but still ran OnClick, hence the repeated entry.
  EXPECT_EQ(F->Log, (std::vector<String>{"tbLite down", "tbWeb down", "tbWeb down"}));
  // With AllowAllUp (shared by the group) it comes up.
  Main->SetAllowAllUp(true);
  // The property was set on Main and is read back from Web, so one member changes it for the whole
  // group.
  EXPECT_TRUE(Web->AllowAllUp());
  ClickAt(Web);
  EXPECT_FALSE(Web->Down());
  EXPECT_FALSE(Main->Down() || Lite->Down());
  // Down set in code releases the others, without a click.
  F->Log.clear();
  Main->SetDown(true);
  Lite->SetDown(true);
  // Setting Lite down released Main even though AllowAllUp is on: that property permits none down,
  // not two.
  EXPECT_FALSE(Main->Down());
  EXPECT_TRUE(F->Log.empty());
  // Check buttons outside the group toggle on their own.
  TToolButton* Ind = Btn("tbIndicator");
  TToolButton* Foot = Btn("tbFooter");
  ClickAt(Foot);
  // The indicator was loaded down, so its first click brings it up and logs the bare name.
  ClickAt(Ind);
  EXPECT_TRUE(Foot->Down());
  EXPECT_FALSE(Ind->Down());
  ClickAt(Foot);
  EXPECT_FALSE(Foot->Down());
  EXPECT_TRUE(Lite->Down()) << "another group is untouched";
  EXPECT_EQ(F->Log, (std::vector<String>{"tbFooter down", "tbIndicator", "tbFooter"}));
  // A plain button never stays down.
  TToolButton* Exit = Btn("btnExit");
  Exit->SetDown(true);
  // The form text gives btnExit no Style, and the default style ignores a request to be down.
  EXPECT_FALSE(Exit->Down());
}

TEST_F(ToolBarTest, ClicksFromCodeTheMouseAndDisabledButtons) {
  TToolButton* Exit = Btn("btnExit");
  TToolButton* Foot = Btn("tbFooter");
  // The toggle belongs to the mouse click and not to Click(), so the log entry below has no "
  // down".
  Foot->Click();
  EXPECT_FALSE(Foot->Down()) << "Click() in code runs OnClick only";
  Exit->Click();
  EXPECT_EQ(F->Log, (std::vector<String>{"tbFooter", "btnExit"}));
  F->Log.clear();
  // Released off the button: no click.
  TPoint In = At(Exit, 5, 5), Off = At(F, 300, 100);
  // The press, the move and the release are injected apart, with the queue drained between them,
  // so that Pressed can be read at each stage.
  InjectMouseDown(nmbLeft, In.X, In.Y);
  RunUntilIdle();
  EXPECT_TRUE(Exit->Pressed());
  InjectMouseMove(Off.X, Off.Y);
  RunUntilIdle();
  // Leaving the button ends Pressed while the mouse button is still held, so the release outside
  // has nothing to click.
  EXPECT_FALSE(Exit->Pressed());
  InjectMouseUp(nmbLeft, Off.X, Off.Y);
  RunUntilIdle();
  EXPECT_TRUE(F->Log.empty());
  // Disabled buttons and separators take no clicks.
  Exit->SetEnabled(false);
  ClickAt(Exit);
  ClickAt(Btn("Divider1"));
  EXPECT_TRUE(F->Log.empty());
}

TEST_F(ToolBarTest, FlatButtonsRaiseUnderThePointerAndDrawTheirImages) {
  TToolButton* Exit = Btn("btnExit");
  HWND W = Bar->Handle();
  // The buttons are drawn in the bar's own window, so a point on a button is offset by its place
  // in the bar.
  auto Px = [&](TControl* C, Integer X, Integer Y) {
    return WindowPixel(W, C->Left() + X, C->Top() + Y);
  };
  // System colours are turned into plain RGB values so that they can be compared with pixels.
  const Integer Face = static_cast<Integer>(ColorToRGB(clBtnFace));
  const Integer Light = static_cast<Integer>(ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(Exit, 0, 0), Face) << "flat: no edge while the pointer is elsewhere";
  // Red is in the low byte of these values, so 0xFF0000 is blue and 0x0000FF red. The point (11,
  // 11) is the middle of a 23 by 22 button, well inside its 16 by 16 image.
  EXPECT_EQ(Px(Exit, 11, 11), 0xFF0000) << "image 1 (blue) in the middle";
  EXPECT_EQ(Px(Btn("tbFooter"), 11, 11), 0xFF0000);
  EXPECT_EQ(Px(Btn("tbIndicator"), 11, 11), 0x0000FF) << "image 0 (red)";
  TPoint In = At(Exit, 5, 5);
  InjectMouseMove(In.X, In.Y);
  RunUntilIdle();
  EXPECT_TRUE(Exit->MouseInControl());
  EXPECT_EQ(Px(Exit, 0, 0), Light) << "hot: a raised edge";
  TPoint Off = At(F, 300, 100);
  InjectMouseMove(Off.X, Off.Y);
  RunUntilIdle();
  EXPECT_FALSE(Exit->MouseInControl());
  EXPECT_EQ(Px(Exit, 0, 0), Face);
  // Disabled: the disabled list's image.
  Exit->SetEnabled(false);
  RunUntilIdle();
  // btnExit has ImageIndex 1, which is silver in the disabled list.
  EXPECT_EQ(Px(Exit, 11, 11), static_cast<Integer>(ColorToRGB(clSilver)));
  // A freed list is let go.
  FreeObject(F->FindComponent("GreyPics"));
  // The bar clears its reference when the list is freed, so the repaint that follows cannot use a
  // dead object and falls back on Images.
  EXPECT_EQ(Bar->DisabledImages(), nullptr);
  RunUntilIdle();
  EXPECT_NE(Px(Exit, 11, 11), static_cast<Integer>(ColorToRGB(clSilver)))
      << "the normal image, embossed";
  // A non-flat bar draws raised buttons.
  Bar->SetFlat(false);
  RunUntilIdle();
  // The pointer is still off the bar, so this edge comes from the bar not being flat and not from
  // hot tracking. It is read one pixel in from the corner.
  EXPECT_EQ(Px(Btn("tbFooter"), 1, 1), Light);
}

TEST_F(ToolBarTest, AButtonShowsItsHintWhenTheBarShowsHints) {
  TPoint In = At(Btn("tbFooter"), 5, 5);
  InjectMouseMove(In.X, In.Y);
  RunUntilIdle();
  // The hint appears only after the pointer has rested for HintPause, so the loop runs for that
  // time and 20 ms more.
  RunFor(static_cast<uint32_t>(Application->HintPause() + 20));
  THintWindow* W = ActiveHintWindow();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Caption(), "Show/hide footer");
  // Without ShowHint on the bar (the buttons follow it) no hint shows.
  TPoint Off = At(F, 300, 100);
  // The pointer leaves the first button before ShowHint changes, so the second part starts a new
  // hover.
  InjectMouseMove(Off.X, Off.Y);
  RunUntilIdle();
  Bar->SetShowHint(false);
  EXPECT_FALSE(Btn("tbFooter")->ShowHint());
  // btnExit has a hint text of its own, so a missing hint window can only come from ShowHint being
  // off.
  In = At(Btn("btnExit"), 5, 5);
  InjectMouseMove(In.X, In.Y);
  RunUntilIdle();
  RunFor(static_cast<uint32_t>(Application->HintPause() + 20));
  EXPECT_EQ(ActiveHintWindow(), nullptr);
}
