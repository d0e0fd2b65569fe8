// Panels, bevels, shapes, images, radio groups, speed buttons and the status bar; a form of
// every stock control loaded from text and dumped as a picture.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"

namespace {

// The form that kStockForm is loaded into. It has no controls of its own; the text supplies them,
// and the test looks them up by name. The two handlers only record that they ran, which lets the
// test show that setting Down, Checked or ItemIndex during loading does not count as a click.
class TStockForm : public TForm {
 public:
  explicit TStockForm(TComponent* AOwner) : TForm(AOwner) {}
  // The class record is built once, on the first call, and chains to TForm's. ToolClick and
  // GroupClick are registered under the exact names used by the OnClick lines in the text;
  // renaming one side alone would break the link between them.
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TStockForm>("TStockForm", TForm::StaticClass())
                          .Method<&TStockForm::ToolClick>("ToolClick")
                          .Method<&TStockForm::GroupClick>("GroupClick")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  // The cast is unchecked, so this handler may be attached only to components.
  void ToolClick(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->Name()); }
  void GroupClick(TObject*) { ++GroupClicks; }
  std::vector<String> Clicked;
  Integer GroupClicks = 0;
};

// The object names must match the FindComponent calls in the test, and several numbers feed its
// checks. Tool2 and Tool3 share GroupIndex 1 with only Tool2 down. Status gives no Align, so the
// value checked later is the control's default.
const char* kStockForm = R"(object StockForm: TStockForm
  Left = 20
  Top = 20
  Width = 520
  Height = 360
  Caption = 'Stock controls'
  Color = clBtnFace
  object Side: TPanel
    Left = 0
    Top = 0
    Width = 72
    Height = 300
    Align = alLeft
    BevelOuter = bvLowered
    Color = $00F8E3D1
    object Tool1: TSpeedButton
      Left = 4
      Top = 4
      Width = 64
      Height = 64
      Flat = True
      Layout = blGlyphTop
      Caption = 'Two'#13'lines'
      Tag = 1
      OnClick = ToolClick
    end
    object Tool2: TSpeedButton
      Left = 4
      Top = 72
      Width = 64
      Height = 64
      GroupIndex = 1
      Down = True
      Caption = 'Down'
      OnClick = ToolClick
    end
    object Tool3: TSpeedButton
      Left = 4
      Top = 140
      Width = 64
      Height = 64
      GroupIndex = 1
      Caption = 'Up'
      OnClick = ToolClick
    end
  end
  object Body: TPanel
    Left = 72
    Top = 0
    Width = 440
    Height = 300
    Align = alClient
    BorderWidth = 1
    object Head: TPanel
      Left = 2
      Top = 2
      Width = 436
      Height = 32
      Align = alTop
      BevelInner = bvLowered
      Caption = 'Left caption'
      Alignment = taLeftJustify
      object HeadLabel: TLabel
        Left = 200
        Top = 4
        Width = 120
        Height = 24
        AutoSize = False
        Caption = 'Centred'
        Color = clGray
        Font.Color = clWhite
        Font.Height = -16
        Font.Style = [fsItalic]
        Layout = tlCenter
      end
    end
    object Box: TShape
      Left = 10
      Top = 44
      Width = 120
      Height = 50
      Brush.Color = $00EAEAEA
      Pen.Color = clGray
      Shape = stRoundRect
    end
    object Line: TBevel
      Left = 10
      Top = 100
      Width = 200
      Height = 8
      Shape = bsBottomLine
      Style = bsRaised
    end
    object Choice: TRadioGroup
      Left = 220
      Top = 44
      Width = 200
      Height = 90
      Caption = 'Choice'
      Columns = 2
      ItemIndex = 1
      Items.Strings = (
        'First'
        'Second'
        'Third')
      OnClick = GroupClick
    end
    object Picture: TImage
      Left = 10
      Top = 120
      Width = 60
      Height = 60
      Center = True
    end
    object Ok: TButton
      Left = 220
      Top = 150
      Width = 75
      Height = 25
      Caption = '&OK'
      Default = True
      ModalResult = 1
    end
    object Opt: TRadioButton
      Left = 220
      Top = 190
      Width = 120
      Height = 17
      Caption = 'Option'
      Checked = True
    end
  end
  object Status: TStatusBar
    Left = 0
    Top = 300
    Width = 512
    Height = 19
    SimplePanel = True
    SimpleText = 'Ready'
  end
end
)";

}  // namespace

class ExtCtrlsTest : public UiTest {
 protected:
  // The base fixture is set up first. The control classes, the form class and its text must all be
  // registered before a TStockForm is created, because the test expects a newly created form to
  // hold its children already. The text is keyed by the class name.
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
    RegisterClasses({TStockForm::StaticClass()});
    RegisterComponentResource("TStockForm", kStockForm);
  }
  // Makes a 30 x 30 button with its top at 10, owned by and placed in P. Group 0 means ungrouped;
  // any other number groups it with buttons of the same parent.
  TSpeedButton* MakeSpeed(TWinControl* P, Integer L, Integer Group) {
    auto* B = New<TSpeedButton>(P);
    B->SetParent(P);
    B->SetBounds(L, 10, 30, 30);
    B->SetGroupIndex(Group);
    return B;
  }
  // X and Y are relative to the control; At turns them into the coordinates that injected input
  // uses. The default (5, 5) falls inside the 30 x 30 buttons of MakeSpeed. Messages are drained
  // before returning, so callers can check the results at once.
  void ClickAt(TControl* C, Integer X = 5, Integer Y = 5) {
    TPoint S = At(C, X, Y);
    InjectClick(S.X, S.Y);
    RunUntilIdle();
  }
};

TEST_F(ExtCtrlsTest, EveryStockControlLoadsFromTextAndPaints) {
  auto* F = New<TStockForm>(nullptr);
  FOwned.push_back(F);
  auto Find = [&](const char* N) { return F->FindComponent(N); };
  auto* Side = dynamic_cast<TPanel*>(Find("Side"));
  auto* Tool1 = dynamic_cast<TSpeedButton*>(Find("Tool1"));
  auto* Tool2 = dynamic_cast<TSpeedButton*>(Find("Tool2"));
  auto* Head = dynamic_cast<TPanel*>(Find("Head"));
  auto* Body = dynamic_cast<TPanel*>(Find("Body"));
  auto* Label = dynamic_cast<TLabel*>(Find("HeadLabel"));
  auto* Box = dynamic_cast<TShape*>(Find("Box"));
  auto* Line = dynamic_cast<TBevel*>(Find("Line"));
  auto* Choice = dynamic_cast<TRadioGroup*>(Find("Choice"));
  auto* Picture = dynamic_cast<TImage*>(Find("Picture"));
  auto* Ok = dynamic_cast<TButton*>(Find("Ok"));
  auto* Opt = dynamic_cast<TRadioButton*>(Find("Opt"));
  auto* Status = dynamic_cast<TStatusBar*>(Find("Status"));
  // A control that is missing or of another class gives null here, and the test stops before the
  // checks below dereference it.
  ASSERT_TRUE(Side && Tool1 && Tool2 && Head && Body && Label && Box && Line && Choice &&
              Picture && Ok && Opt && Status);
  EXPECT_EQ(Side->BevelOuter(), bvLowered);
  // The #13 between the quoted parts of the text is a carriage return, so the caption is one
  // string with a line break in it.
  EXPECT_EQ(Tool1->Caption(), "Two\rlines");
  EXPECT_EQ(Tool1->Layout(), blGlyphTop);
  EXPECT_TRUE(Tool1->Flat());
  EXPECT_EQ(Tool1->Tag(), 1);
  EXPECT_TRUE(Tool2->Down());
  EXPECT_EQ(Head->BevelInner(), bvLowered);
  EXPECT_EQ(Head->Alignment(), taLeftJustify);
  EXPECT_EQ(Label->Layout(), tlCenter);
  EXPECT_FALSE(Label->AutoSize());
  EXPECT_EQ(Box->Shape(), stRoundRect);
  // All three channels are equal, so the byte order of TColor plays no part in this value.
  EXPECT_EQ(Box->Brush()->Color(), static_cast<TColor>(0xEAEAEA));
  EXPECT_EQ(Line->Shape(), bsBottomLine);
  EXPECT_EQ(Line->Style(), bsRaised);
  EXPECT_EQ(Choice->Items()->Count(), 3);
  EXPECT_EQ(Choice->ItemIndex(), 1);
  EXPECT_EQ(Choice->Columns(), 2);
  // This one asserts because the next line indexes the buttons.
  ASSERT_EQ(Choice->ButtonCount(), 3);
  EXPECT_TRUE(Choice->Buttons(1)->Checked());
  EXPECT_TRUE(Picture->Center());
  EXPECT_TRUE(Ok->Default());
  EXPECT_EQ(Ok->ModalResult(), mrOk);
  EXPECT_TRUE(Opt->Checked());
  EXPECT_TRUE(Status->SimplePanel());
  EXPECT_EQ(Status->SimpleText(), "Ready");
  EXPECT_EQ(Status->Align(), alBottom);
  // Loading fires no clicks.
  EXPECT_TRUE(F->Clicked.empty());
  EXPECT_EQ(F->GroupClicks, 0);
  // Aligned children sit inside the panel's border.
  EXPECT_EQ(Head->Left(), 2);
  // Body has its default outer bevel of 1 plus BorderWidth 1, so the frame is 2 on each side. Head
  // therefore starts at (2, 2) and loses 4 from the width.
  EXPECT_EQ(Head->Top(), 2);
  EXPECT_EQ(Head->Width(), Body->ClientWidth() - 4);

  // A picture for the image, drawn in code.
  auto* B = New<TBitmap>();
  B->SetSize(20, 20);
  B->Canvas()->Brush()->SetColor(clRed);
  B->Canvas()->FillRect(TRect{0, 0, 20, 20});
  // B is freed right after this call while its red pixels are checked further down, so the test
  // depends on the picture no longer needing B.
  Picture->Picture()->SetGraphic(B);
  FreeObject(B);

  // The pixel checks need a form that is shown and has handled its paint messages.
  F->Show();
  RunUntilIdle();
  EXPECT_TRUE(DumpWindowPNG(F->Handle(), "stock_controls.png"));
  // A few pixels that tell the controls painted where they should.
  HWND BodyWnd = Body->Handle();
  // Box is 120 x 50 at (10, 44), so its middle is (70, 69) in Body, well away from the grey
  // outline and the round corners.
  TPoint BoxMid{Box->Left() + 60, Box->Top() + 25};
  EXPECT_EQ(WindowPixel(BodyWnd, BoxMid.X, BoxMid.Y), 0xEAEAEA) << "the shape's brush";
  TPoint PicMid{Picture->Left() + 30, Picture->Top() + 30};
  // Pixels read as 0xBBGGRR, so red is 0x0000FF. The 20 x 20 bitmap centred in the 60 x 60 image
  // covers 20 to 39 both ways: offset 30 hits it and offset 2, checked next, misses it.
  EXPECT_EQ(WindowPixel(BodyWnd, PicMid.X, PicMid.Y), 0x0000FF) << "the centred picture";
  EXPECT_NE(WindowPixel(BodyWnd, Picture->Left() + 2, Picture->Top() + 2), 0x0000FF)
      << "the picture is centred, not at the top left";
  // The point lies near the label's corner, so it should show the clGray background and not the
  // vertically centred text.
  EXPECT_EQ(WindowPixel(Head->Handle(), Label->Left() + 2, Label->Top() + 2), 0x808080)
      << "the opaque label";
  EXPECT_EQ(WindowPixel(Side->Handle(), 0, 0), static_cast<Integer>(ColorToRGB(clBtnShadow)))
      << "the lowered bevel's top-left edge";
}

TEST_F(ExtCtrlsTest, GroupedSpeedButtonsActAsOneOption) {
  TForm* F = MakeForm();
  TSpeedButton* A = MakeSpeed(F, 10, 1);
  TSpeedButton* B = MakeSpeed(F, 50, 1);
  TSpeedButton* Free = MakeSpeed(F, 90, 0);
  std::vector<String> Log;
  for (auto* S : {A, B, Free}) {
    // S, A and B are captured by value because S changes with each pass of the loop; Log is
    // captured by reference and outlives the clicks. The button that is neither A nor B logs as F.
    S->SetOnClick([&Log, S, A, B](TObject*) { Log.push_back(S == A ? "A" : S == B ? "B" : "F"); });
  }
  RunUntilIdle();
  ClickAt(A);
  EXPECT_TRUE(A->Down());
  ClickAt(B);
  EXPECT_TRUE(B->Down());
  EXPECT_FALSE(A->Down()) << "one down per group";
  // Without AllowAllUp the down button stays down when clicked again, but still clicks.
  ClickAt(B);
  EXPECT_TRUE(B->Down());
  // With AllowAllUp it comes up.
  A->SetAllowAllUp(true);
  // The property was set on A and is read from B.
  EXPECT_TRUE(B->AllowAllUp()) << "the group shares AllowAllUp";
  ClickAt(B);
  EXPECT_FALSE(B->Down());
  // An ungrouped button springs back and cannot be put down.
  ClickAt(Free);
  EXPECT_FALSE(Free->Down());
  // With group 0 the request is ignored; only grouped buttons can stay down.
  Free->SetDown(true);
  EXPECT_FALSE(Free->Down());
  // The clicks in order: A goes down, B goes down, B stays down, B comes up, then Free. Every one
  // is logged, including the one that changed no state.
  EXPECT_EQ(Log, (std::vector<String>{"A", "B", "B", "B", "F"}));
  // Setting Down in code releases the other button of the group, without a click.
  A->SetDown(true);
  // Both buttons were up after the last group click, so A goes down first to give B something to
  // release. The log stays at five entries.
  B->SetDown(true);
  EXPECT_FALSE(A->Down());
  EXPECT_EQ(Log.size(), 5u);
  // Another parent is another group.
  auto* P = New<TPanel>(F);
  P->SetParent(F);
  P->SetBounds(10, 100, 200, 60);
  // C has the same group number as B but sits in P. Putting it down must leave B down, as a group
  // is the pair of parent and GroupIndex.
  TSpeedButton* C = MakeSpeed(P, 10, 1);
  C->SetDown(true);
  EXPECT_TRUE(B->Down());
}

TEST_F(ExtCtrlsTest, SpeedButtonsReportMouseAndClickFromCode) {
  TForm* F = MakeForm();
  TSpeedButton* S = MakeSpeed(F, 10, 0);
  S->SetFlat(true);
  std::vector<String> Log;
  // The state is checked inside the handler because it is bsDown by the time the message loop is
  // idle again. The two checks together fix the order: event first, pressed look second.
  S->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    Log.push_back("down");
    EXPECT_EQ(S->State(), bsUp) << "OnMouseDown runs before the button shows pressed";
  });
  S->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { Log.push_back("up"); });
  S->SetOnClick([&](TObject*) { Log.push_back("click"); });
  RunUntilIdle();
  TPoint In = At(S, 5, 5);
  InjectMouseMove(In.X, In.Y);
  RunUntilIdle();
  EXPECT_TRUE(S->MouseInControl()) << "hot tracking";
  // Press and release are injected separately, with the queue drained between them, so that the
  // pressed state can be seen.
  InjectMouseDown(nmbLeft, In.X, In.Y);
  RunUntilIdle();
  EXPECT_EQ(S->State(), bsDown);
  InjectMouseUp(nmbLeft, In.X, In.Y);
  RunUntilIdle();
  EXPECT_EQ(S->State(), bsUp);
  // Click called from code adds one more "click" to the log with no mouse events, which accounts
  // for the two at the end.
  S->Click();
  EXPECT_EQ(Log, (std::vector<String>{"down", "up", "click", "click"}));
  // The button spans 10 to 39 both ways, so this point is clear of it and ends the hot state.
  TPoint Away = At(F, 250, 150);
  InjectMouseMove(Away.X, Away.Y);
  RunUntilIdle();
  EXPECT_FALSE(S->MouseInControl());
  // Disabled: no press, no click.
  Log.clear();
  S->SetEnabled(false);
  ClickAt(S);
  EXPECT_TRUE(Log.empty());
}

TEST_F(ExtCtrlsTest, ASingleGlyphGetsAnEtchedDisabledLook) {
  TForm* F = MakeForm();
  TSpeedButton* S = MakeSpeed(F, 10, 0);
  S->SetBounds(10, 10, 40, 40);
  auto* G = New<TBitmap>();
  G->SetSize(16, 16);
  G->Canvas()->Brush()->SetColor(clFuchsia);  // the transparent colour (bottom-left)
  // The whole 16 x 16 cell gets the transparent colour, then an 8 x 8 black square covers pixels 4
  // to 11; the right and bottom of a TRect are exclusive.
  G->Canvas()->FillRect(TRect{0, 0, 16, 16});
  G->Canvas()->Brush()->SetColor(clBlack);
  G->Canvas()->FillRect(TRect{4, 4, 12, 12});
  S->SetGlyph(G);
  FreeObject(G);
  // The count comes from width over height when a glyph is assigned: 16 / 16 is 1 here, and 32 /
  // 16 is 2 for the strip below.
  EXPECT_EQ(S->NumGlyphs(), 1);
  // A strip of two square cells counts as two glyphs.
  auto* Two = New<TBitmap>();
  Two->SetSize(32, 16);
  TSpeedButton* T = MakeSpeed(F, 100, 0);
  T->SetGlyph(Two);
  FreeObject(Two);
  EXPECT_EQ(T->NumGlyphs(), 2);
  // A width of 48 would make three cells if the count were worked out again, so a result of 2
  // shows that changing the glyph in place leaves it alone.
  T->Glyph()->SetSize(48, 16);
  EXPECT_EQ(T->NumGlyphs(), 2) << "drawing into the glyph keeps the count";
  RunUntilIdle();
  // The glyph is centred: its cell starts at (12, 12) in the button.
  Integer X = S->Left() + 12 + 8, Y = S->Top() + 12 + 8;
  EXPECT_EQ(WindowPixel(F->Handle(), X, Y), 0x000000);
  // Offset 13 is pixel (1, 1) of the glyph, which lies in the transparent area.
  EXPECT_NE(WindowPixel(F->Handle(), S->Left() + 13, S->Top() + 13), 0xFF00FF)
      << "the transparent colour is not drawn";
  S->SetEnabled(false);
  RunUntilIdle();
  // The shadow copy covers glyph pixels 4 to 11 and the highlight copy, moved by one, covers 5 to
  // 12. In the middle both overlap and the shadow must win; at (12, 12), checked next, only the
  // highlight reaches.
  EXPECT_EQ(WindowPixel(F->Handle(), X, Y), static_cast<Integer>(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(WindowPixel(F->Handle(), S->Left() + 12 + 12, S->Top() + 12 + 12),
            static_cast<Integer>(ColorToRGB(clBtnHighlight)))
      << "the highlight one pixel right and down";
}

TEST_F(ExtCtrlsTest, ARadioGroupFollowsItsItems) {
  TForm* F = MakeForm();
  auto* G = New<TRadioGroup>(F);
  G->SetParent(F);
  G->SetBounds(10, 10, 200, 120);
  Integer Clicks = 0;
  G->SetOnClick([&](TObject*) { ++Clicks; });
  G->Items()->Add("One");
  G->Items()->Add("Two");
  G->Items()->Add("Three");
  G->Items()->Add("Four");
  ASSERT_EQ(G->ButtonCount(), 4);
  // Adding items creates buttons but selects none of them.
  EXPECT_EQ(G->ItemIndex(), -1);
  G->SetItemIndex(2);
  EXPECT_TRUE(G->Buttons(2)->Checked());
  EXPECT_EQ(Clicks, 0) << "setting ItemIndex in code does not click";
  // There are four items, so 9 becomes the last index, 3.
  G->SetItemIndex(9);
  EXPECT_EQ(G->ItemIndex(), 3) << "clamped to the items";
  RunUntilIdle();
  // A real click on a button moves the selection and fires the group's OnClick once, unlike the
  // two assignments above.
  ClickAt(G->Buttons(0), 3, 8);
  EXPECT_EQ(G->ItemIndex(), 0);
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(G->Buttons(3)->Checked());
  // Two columns: the items run down the first column, then the second.
  G->SetColumns(2);
  EXPECT_EQ(G->Buttons(0)->Left(), G->Buttons(1)->Left());
  EXPECT_GT(G->Buttons(2)->Left(), G->Buttons(0)->Left());
  EXPECT_EQ(G->Buttons(2)->Top(), G->Buttons(0)->Top());
  // Removing items removes buttons and keeps ItemIndex in range.
  G->SetItemIndex(3);
  G->Items()->Delete(3);
  EXPECT_EQ(G->ButtonCount(), 3);
  EXPECT_EQ(G->ItemIndex(), 2);
  G->Items()->Clear();
  EXPECT_EQ(G->ButtonCount(), 0);
  EXPECT_EQ(G->ItemIndex(), -1);
}

TEST_F(ExtCtrlsTest, APanelKeepsItsFrameFreeAndCanChangeParent) {
  TForm* F = MakeForm();
  auto* P = New<TPanel>(F);
  P->SetParent(F);
  P->SetBounds(0, 0, 200, 100);
  P->SetBevelInner(bvLowered);
  P->SetBorderWidth(3);
  TProbeControl* C = MakeProbe(P, 0, 0, 10, 10);
  C->SetAlign(alClient);
  // Outer bevel 1 + border 3 + inner bevel 1 on each side.
  EXPECT_EQ(P->FrameWidth(), 5);
  // The panel is 200 x 100, and 5 off each side gives 5 to 195 and 5 to 95. The child is realigned
  // by the property setters themselves, with no message loop run in between.
  EXPECT_EQ(C->BoundsRect(), (TRect{5, 5, 195, 95}));
  // BevelWidth applies to both bevels: 2 + 3 + 2 = 7 on each side.
  P->SetBevelWidth(2);
  EXPECT_EQ(C->BoundsRect(), (TRect{7, 7, 193, 93}));
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetBorderWidth(0);
  EXPECT_EQ(C->BoundsRect(), (TRect{0, 0, 200, 100}));
  // Moved to another panel at run time, it keeps working there.
  auto* Q = New<TPanel>(F);
  Q->SetParent(F);
  Q->SetBounds(0, 110, 150, 60);
  RunUntilIdle();
  C->SetParent(Q);
  RunUntilIdle();
  EXPECT_EQ(C->Parent(), Q);
  // C keeps alClient when it moves. Q has only its default outer bevel, so its 150 x 60 area
  // shrinks by 1 on each side.
  EXPECT_EQ(C->BoundsRect(), (TRect{1, 1, 149, 59}));
  // The count is taken after the move has settled, so an increase can come only from the
  // Invalidate below.
  Integer Before = C->Paints;
  C->Invalidate();
  RunUntilIdle();
  EXPECT_GT(C->Paints, Before);
  // The panel itself can move between parents too.
  P->SetParent(Q);
  RunUntilIdle();
  EXPECT_EQ(P->Parent(), Q);
  EXPECT_TRUE(P->HandleAllocated());
}

TEST_F(ExtCtrlsTest, ImagesPlaceTheirPicture) {
  // Each row gives the flags and the expected rectangle. Centring alone leaves (100 - 40) / 2 = 30
  // and (100 - 20) / 2 = 40 as margins. Stretch with Proportional uses the smaller scale, 100 / 40
  // = 2.5, for 100 x 50; centring that puts 25 above and below.
  struct Case {
    bool Stretch, Proportional, Center;
    TRect Expect;
  } Cases[] = {
      // A 40 x 20 picture in an 100 x 100 image.
      {false, false, false, {0, 0, 40, 20}},
      {false, false, true, {30, 40, 70, 60}},
      {true, false, false, {0, 0, 100, 100}},
      {true, true, false, {0, 0, 100, 50}},
      {true, true, true, {0, 25, 100, 75}},
      {false, true, false, {0, 0, 40, 20}},  // smaller than the image: not enlarged
  };
  // The image has no owner, so it goes into FOwned, and no parent, since DestRect is checked
  // without painting.
  auto* I = New<TImage>(nullptr);
  FOwned.push_back(I);
  I->SetBounds(0, 0, 100, 100);
  auto* B = New<TBitmap>();
  B->SetSize(40, 20);
  I->Picture()->SetGraphic(B);
  FreeObject(B);
  for (const Case& C : Cases) {
    I->SetStretch(C.Stretch);
    I->SetProportional(C.Proportional);
    I->SetCenter(C.Center);
    EXPECT_EQ(I->DestRect(), C.Expect) << C.Stretch << C.Proportional << C.Center;
  }
  // A picture larger than the image shrinks with Proportional alone.
  auto* Big = New<TBitmap>();
  Big->SetSize(400, 100);
  I->Picture()->SetGraphic(Big);
  FreeObject(Big);
  // The flags are set again so that this check does not depend on the last row of the table. The
  // scale is 100 / 400, so 400 x 100 becomes 100 x 25.
  I->SetStretch(false);
  I->SetProportional(true);
  I->SetCenter(false);
  EXPECT_EQ(I->DestRect(), (TRect{0, 0, 100, 25}));
  // AutoSize fits the image to the picture.
  I->SetAutoSize(true);
  EXPECT_EQ(I->Width(), 400);
  EXPECT_EQ(I->Height(), 100);
  I->Picture()->SetGraphic(nullptr);
  EXPECT_EQ(I->DestRect(), (TRect{0, 0, 0, 0}));
}

TEST_F(ExtCtrlsTest, BevelsAndShapesDrawTheirKinds) {
  TForm* F = MakeForm();
  auto* Bv = New<TBevel>(F);
  Bv->SetParent(F);
  Bv->SetBounds(10, 10, 40, 20);
  auto* Sh = New<TShape>(F);
  Sh->SetParent(F);
  Sh->SetBounds(100, 10, 60, 40);
  Sh->Brush()->SetColor(clLime);
  Sh->Pen()->SetColor(clBlue);
  RunUntilIdle();
  HWND W = F->Handle();
  const Integer Shadow = static_cast<Integer>(ColorToRGB(clBtnShadow));
  const Integer Light = static_cast<Integer>(ColorToRGB(clBtnHighlight));
  EXPECT_EQ(WindowPixel(W, 10, 10), Shadow) << "a lowered box: shadow at the top left";
  // The bevel covers x 10 to 49 and y 10 to 29, so this is its last pixel at the bottom right.
  EXPECT_EQ(WindowPixel(W, 49, 29), Light);
  // Nothing here invalidates the bevel by hand; the setter has to cause the repaint that the next
  // check reads.
  Bv->SetStyle(bsRaised);
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(W, 10, 10), Light);
  Bv->SetShape(bsTopLine);
  RunUntilIdle();
  // A raised line is two rows, light at 10 and shadow at 11. Row 20 must show the form's white
  // again, so the old box has to be erased.
  EXPECT_EQ(WindowPixel(W, 30, 10), Light);
  EXPECT_EQ(WindowPixel(W, 30, 11), Shadow);
  EXPECT_EQ(WindowPixel(W, 30, 20), 0xFFFFFF) << "a line leaves the rest";
  // The shape: pen outline, brush inside; an ellipse leaves the corners.
  EXPECT_EQ(WindowPixel(W, 100, 10), 0xFF0000);
  EXPECT_EQ(WindowPixel(W, 130, 30), 0x00FF00);
  Sh->SetShape(stEllipse);
  RunUntilIdle();
  // One pixel in from the corner is outside the ellipse, so the form shows through.
  EXPECT_EQ(WindowPixel(W, 101, 11), 0xFFFFFF);
  EXPECT_EQ(WindowPixel(W, 130, 30), 0x00FF00);
  Sh->Brush()->SetColor(clYellow);
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(W, 130, 30), 0x00FFFF) << "a brush change repaints";
}

TEST_F(ExtCtrlsTest, TheStatusBarShowsItsSimpleText) {
  TForm* F = MakeForm();
  auto* S = New<TStatusBar>(F);
  S->SetParent(F);
  EXPECT_EQ(S->Align(), alBottom);
  // The bar is aligned as soon as it gets its parent, before any messages run.
  EXPECT_EQ(S->Top() + S->Height(), F->ClientHeight());
  RunUntilIdle();
  // Counts pure black pixels as a sign of text, keeping away from the bar's edges so that its
  // frame is not counted. It reads what is on screen, so the queue must be drained first.
  auto CountDark = [&] {
    Integer N = 0;
    for (Integer X = 3; X < 60; ++X)
      for (Integer Y = 3; Y < S->Height() - 1; ++Y)
        N += WindowPixel(S->Handle(), X, Y) == 0;
    return N;
  };
  // The empty bar must give zero, or the later counts would prove nothing about the text.
  EXPECT_EQ(CountDark(), 0);
  S->SetSimpleText("Ready");
  RunUntilIdle();
  EXPECT_EQ(CountDark(), 0) << "the text shows only with SimplePanel";
  S->SetSimplePanel(true);
  RunUntilIdle();
  EXPECT_GT(CountDark(), 0);
}
