// Graphic controls, change notifications, message filters and the grid's key pattern.
#include "ui_fixture.h"

#include <algorithm>

#include "platform/classes/typinfo.h"

namespace {

// Fills its client rectangle with its own colour and counts clicks and font changes, so tests can
// check painting, mouse routing and font notification from outside. It descends from
// TGraphicControl and so has no window: its pixels are read from the parent's window, and injected
// mouse input reaches it through that parent. Both counting overrides go on to the inherited
// method, so the normal handling still takes place.
class TSwatch : public TGraphicControl {
 public:
  explicit TSwatch(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 20, 20);
    SetColor(static_cast<TColor>(0x00FF00));
  }
  static TClass StaticClass() {
    // The static local builds the class reference on the first call and returns the same one
    // afterwards. The parent's reference is an argument of the builder, so it exists before this
    // one.
    static TClass C = TClassBuilder<TSwatch>("TSwatch", TGraphicControl::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  Integer Clicks = 0;
  Integer FontChanges = 0;
  void Click() override {
    ++Clicks;
    TGraphicControl::Click();
  }
  void CMFontChanged(TMessage& M) override {
    ++FontChanges;
    TGraphicControl::CMFontChanged(M);
  }

 protected:
  void Paint() override {
    // The colour is read at each paint, so a later SetColor shows once the control is repainted.
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

}  // namespace

using ControlsTest = UiTest;

TEST_F(ControlsTest, AGraphicControlPaintsOnItsParentAndTakesTheMouse) {
  TForm* F = MakeForm();
  auto* S = New<TSwatch>(F);
  S->SetParent(F);
  S->SetBounds(30, 40, 20, 20);
  RunUntilIdle();
  // The swatch covers x 30 to 49 and y 40 to 59, so (35,45) lies inside it, while x 29 is the
  // first column to its left and must keep the form's white.
  EXPECT_EQ(WindowPixel(F->Handle(), 35, 45), 0x00FF00);
  EXPECT_EQ(WindowPixel(F->Handle(), 29, 45), 0xFFFFFF);
  TPoint P = At(S, 5, 5);
  InjectClick(P.X, P.Y);
  RunUntilIdle();
  EXPECT_EQ(S->Clicks, 1);
  // Hidden, its area shows the parent again; it no longer takes clicks.
  S->Hide();
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 35, 45), 0xFFFFFF);
  InjectClick(P.X, P.Y);
  RunUntilIdle();
  EXPECT_EQ(S->Clicks, 1);
}

TEST_F(ControlsTest, ParentFontAndColourFollowTheParentUntilSetOwn) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  auto* S = New<TSwatch>(P);
  S->SetParent(P);
  EXPECT_TRUE(S->ParentFont());
  F->Font()->SetSize(14);
  // The swatch sits in the probe and the probe in the form, so a size set on the form has to pass
  // two levels.
  EXPECT_EQ(P->Font()->Size(), 14);
  EXPECT_EQ(S->Font()->Size(), 14) << "passed on down the chain";
  EXPECT_TRUE(S->ParentFont());
  EXPECT_GE(S->FontChanges, 1);
  // Changing the font directly clears ParentFont, which is why the form's later change to 20
  // leaves the swatch at 9.
  S->Font()->SetSize(9);
  EXPECT_FALSE(S->ParentFont());
  F->Font()->SetSize(20);
  EXPECT_EQ(S->Font()->Size(), 9);
  // The constructor gave the swatch a colour of its own, so following the parent has to be
  // switched on. From then on a change on the probe arrives without another call.
  S->SetParentColor(true);
  EXPECT_EQ(S->Color(), P->Color());
  P->SetColor(static_cast<TColor>(0x123456));
  EXPECT_EQ(S->Color(), static_cast<TColor>(0x123456));
}

TEST_F(ControlsTest, AWindowProcFilterSeesMessagesFirst) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  std::vector<UINT> Seen;
  TWndMethod Old = P->WindowProc();
  // Old is captured by value as the way on to the normal handling. Seen is captured by reference,
  // so the filter has to come off before the test returns and the vector is gone.
  P->SetWindowProc([&, Old](TMessage& M) {
    Seen.push_back(M.Msg);
    if (M.Msg == WM_USER + 5) {
      M.Result = 99;
      return;  // swallowed
    }
    Old(M);
  });
  EXPECT_EQ(P->Perform(WM_USER + 5, 0, 0), 99);
  // A message sent to the window handle passes the same filter as Perform, and its Result comes
  // back as the return value.
  EXPECT_EQ(SendMessage(P->Handle(), WM_USER + 5, 0, 0), 99);
  EXPECT_EQ(P->Count(WM_USER + 5), 0);
  P->SetWindowProc(nullptr);  // back to WndProc
  P->Perform(WM_USER + 5, 0, 0);
  EXPECT_EQ(P->Count(WM_USER + 5), 1);
  // One entry from Perform and one from SendMessage; the last Perform ran after the filter was
  // removed.
  EXPECT_EQ(Seen.size(), 2u);
}

TEST_F(ControlsTest, AKeyHandlerCanRemoveTheCharacterAlreadyQueued) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  // The key-down handler runs before the queued character is dispatched, which is the only moment
  // it can still be taken out. Clearing Key alone would not touch that queued message.
  P->SetOnKeyDown([P](TObject*, Word& Key, TShiftState) {
    if (Key != 'Q') return;
    TMsg M;
    // The character of this key is already in the queue: take it out.
    PeekMessage(M, P->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    Key = 0;
  });
  InjectKey('Q');
  InjectKey('W');
  RunUntilIdle();
  // 113 and 119 are the codes of lower-case q and w, as no Shift is held. The w must still arrive,
  // which shows that only one character was removed.
  EXPECT_EQ(std::count(P->Events.begin(), P->Events.end(), "char 113"), 0);
  EXPECT_EQ(std::count(P->Events.begin(), P->Events.end(), "char 119"), 1);
}

TEST_F(ControlsTest, DestroyingAParentFreesItsChildrenAndTheirWindows) {
  TForm* F = MakeForm();
  TProbeControl* Outer = MakeProbe(F, 10, 10, 100, 80);
  TProbeControl* Inner = MakeProbe(Outer, 5, 5, 20, 20);
  RunUntilIdle();
  Inner->SetFocus();
  // The handles are read now because the controls no longer exist after Free.
  HWND IH = Inner->Handle(), OH = Outer->Handle();
  Outer->Free();
  EXPECT_FALSE(IsWindow(IH));
  EXPECT_FALSE(IsWindow(OH));
  EXPECT_EQ(F->ControlCount(), 0);
  // Inner had the focus, so the form must forget it or it would keep a pointer to a freed control.
  EXPECT_EQ(F->ActiveControl(), nullptr);
  EXPECT_EQ(F->FindComponent(""), nullptr);
  // Messages still queued for the destroyed windows are worked off here and must not reach the
  // freed controls.
  RunUntilIdle();
}

TEST_F(ControlsTest, ConstraintsLimitTheSize) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  P->Constraints()->SetMaxWidth(60);
  P->Constraints()->SetMinHeight(30);
  // The request of 100 by 10 breaks both limits: the width is cut to 60 and the height raised to
  // 30.
  P->SetBounds(10, 10, 100, 10);
  EXPECT_EQ(P->Width(), 60);
  EXPECT_EQ(P->Height(), 30);
}

TEST_F(ControlsTest, ScaleChangesBoundsAndOwnFonts) {
  TForm* F = MakeForm(false);
  TProbeControl* P = MakeProbe(F, 10, 20, 50, 40);
  P->Font()->SetSize(10);
  P->ChangeScale(3, 2);
  // Every edge is multiplied by 3/2: left 10 gives 15, top 20 gives 30, and the right and bottom
  // edges, both at 60, give 90. The font was set on the probe itself, so it scales as well, from
  // 10 to 15.
  EXPECT_EQ(P->BoundsRect(), (TRect{15, 30, 90, 90}));
  EXPECT_EQ(P->Font()->Size(), 15);
}

TEST_F(ControlsTest, FixedHeightIsNotStretchedByAlignment) {
  TForm* F = MakeForm(false);
  TProbeControl* P = MakeProbe(F, 0, 0, 50, 21);
  // The style has to be in place before SetAlign, which would otherwise stretch the height along
  // with the width.
  P->SetControlStyle(P->ControlStyle() + TControlStyle{csFixedHeight});
  P->SetAlign(alClient);
  EXPECT_EQ(P->Height(), 21);
  EXPECT_EQ(P->Width(), F->ClientWidth());
}

TEST_F(ControlsTest, APressedGraphicControlKeepsTheMouseThroughItsParent) {
  TForm* F = MakeForm();
  auto* S = New<TSwatch>(F);
  S->SetParent(F);
  S->SetBounds(30, 40, 20, 20);
  std::vector<TPoint> Moves;
  S->SetOnMouseMove([&](TObject*, TShiftState, Integer X, Integer Y) { Moves.push_back({X, Y}); });
  RunUntilIdle();
  TPoint P = At(S, 5, 5);
  InjectMouseMove(P.X, P.Y);
  InjectMouseDown(nmbLeft, P.X, P.Y);
  RunUntilIdle();
  // Only a window can hold the native capture, so the form holds it and GetCaptureControl names
  // the swatch that the messages are passed on to.
  EXPECT_EQ(GetCapture(), F->Handle());
  EXPECT_EQ(GetCaptureControl(), S);
  InjectMouseMove(P.X + 100, P.Y, {ssLeft});
  InjectMouseUp(nmbLeft, P.X + 100, P.Y);
  RunUntilIdle();
  ASSERT_FALSE(Moves.empty());
  // The press was at 5,5 and the pointer then moved 100 to the right, hence 105,5, far outside the
  // width of 20.
  EXPECT_EQ(Moves.back(), (TPoint{105, 5})) << "outside, still its own coordinates";
  EXPECT_EQ(S->Clicks, 0);
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(ControlsTest, SendToBackAndBringToFrontReorderPaintingAndTheMouse) {
  TForm* F = MakeForm();
  // Two graphic controls over each other: the later one is on top until sent back.
  auto* Under = New<TSwatch>(F);
  Under->SetParent(F);
  Under->SetBounds(10, 10, 20, 20);
  auto* Over = New<TSwatch>(F);
  Over->SetParent(F);
  // Both swatches have the same bounds, so their order alone decides which one shows and which one
  // gets the click.
  Over->SetBounds(10, 10, 20, 20);
  Over->SetColor(static_cast<TColor>(0xFF0000));
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 15, 15), 0xFF0000);
  Over->SendToBack();
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 15, 15), 0x00FF00);
  TPoint G = At(Under, 5, 5);
  InjectClick(G.X, G.Y);
  RunUntilIdle();
  EXPECT_EQ(Under->Clicks, 1);
  EXPECT_EQ(Over->Clicks, 0);
  // Windowed ones: the native order follows, for painting and for the mouse.
  TProbeControl* A = MakeProbe(F, 100, 10, 50, 40);
  TProbeControl* B = MakeProbe(F, 100, 10, 50, 40);
  B->SetColor(static_cast<TColor>(0x0000FF));
  A->SetColor(static_cast<TColor>(0x00FFFF));
  RunUntilIdle();
  // Counts presses by the text the probe logs, with the position in its own coordinates.
  auto Downs = [](TProbeControl* P) {
    return std::count(P->Events.begin(), P->Events.end(), String("down 5,5"));
  };
  TPoint W = At(A, 5, 5);
  InjectClick(W.X, W.Y);
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 105, 15), 0x0000FF);
  EXPECT_EQ(Downs(B), 1);
  EXPECT_EQ(Downs(A), 0);
  // Sent back, the window it covered shows and takes the click.
  B->SendToBack();
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 105, 15), 0x00FFFF);
  InjectClick(W.X, W.Y);
  RunUntilIdle();
  EXPECT_EQ(Downs(A), 1);
  // The one press counted for B is the earlier click; the second went to A alone.
  EXPECT_EQ(Downs(B), 1);
  B->BringToFront();
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 105, 15), 0x0000FF);
}
