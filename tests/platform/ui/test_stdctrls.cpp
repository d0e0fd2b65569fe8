// Labels, push buttons and radio buttons: clicks, dialog keys, accelerators and modal results.
#include "ui_fixture.h"

#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

// Works labels, push buttons and radio buttons through injected mouse and key input, dialog
// messages performed on the form and direct calls, then checks click counts, logs, focus and
// pixels. Injected input waits in the queue, so RunUntilIdle has to run before its effect is read.
// Perform, Click and the property setters take effect before they return. Each form test builds
// its own form and controls, so no state passes between tests.
class StdCtrlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
  }
  // P becomes both owner and parent, and L and T are measured inside it. The size is fixed at 75
  // by 25, so points such as (5, 5) are on the button and (200, 100) is well off it.
  TButton* MakeButton(TWinControl* P, const String& Caption, Integer L, Integer T) {
    auto* B = New<TButton>(P);
    B->SetParent(P);
    B->SetCaption(Caption);
    B->SetBounds(L, T, 75, 25);
    return B;
  }
  // X and Y are relative to the control, and At converts them to the point that injected input
  // takes. The queue is drained before returning, so callers can check results at once.
  void ClickAt(TControl* C, Integer X = 5, Integer Y = 5) {
    TPoint S = At(C, X, Y);
    InjectClick(S.X, S.Y);
    RunUntilIdle();
  }
};

TEST(IsAccelTest, FindsTheAcceleratorOfACaption) {
  // A doubled ampersand is a literal one and marks nothing, so "A&&B" has no accelerator. In
  // "A&&&B" the first two make the literal and the third marks B. An ampersand at the end has no
  // letter to mark. Case is ignored, for Cyrillic letters too.
  struct Case {
    Char Key;
    const char* Caption;
    bool Expect;
  } Cases[] = {
      {U'O', "&OK", true},        {U'o', "&OK", true},      {U'K', "&OK", false},
      {U'C', "&Cancel", true},    {U'A', "No accel", false}, {U'B', "A&&B", false},
      {U'B', "A&&&B", true},      {U'X', "Trailing&", false}, {U'Д', "&Дата", true},
      {U'д', "&Дата", true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(IsAccel(C.Key, C.Caption), C.Expect) << C.Caption << " " << uint32_t(C.Key);
}

TEST_F(StdCtrlsTest, AButtonClicksWhenReleasedOverIt) {
  TForm* F = MakeForm();
  TButton* B = MakeButton(F, "&Go", 10, 10);
  Integer Clicks = 0;
  B->SetOnClick([&](TObject*) { ++Clicks; });
  RunUntilIdle();
  ClickAt(B);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(B->Focused()) << "a click focuses the button";
  // Pressed, dragged off and released: no click.
  TPoint In = At(B, 5, 5), Out = At(B, 200, 100);
  // The button receives the press but the release falls outside it, so the count must stay at 1.
  InjectMouseDown(nmbLeft, In.X, In.Y);
  InjectMouseMove(Out.X, Out.Y);
  InjectMouseUp(nmbLeft, Out.X, Out.Y);
  RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  // The space bar clicks the focused button on release.
  InjectKey(VK_SPACE);
  RunUntilIdle();
  EXPECT_EQ(Clicks, 2);
  // A disabled button does nothing.
  B->SetEnabled(false);
  ClickAt(B);
  EXPECT_EQ(Clicks, 2);
}

TEST_F(StdCtrlsTest, ReturnAndEscapeReachTheDefaultAndCancelButtons) {
  TForm* F = MakeForm();
  TButton* Ok = MakeButton(F, "&OK", 10, 10);
  TButton* Cancel = MakeButton(F, "&Cancel", 100, 10);
  // The probe holds the focus so that neither button does, and the keys can only reach the buttons
  // through the form.
  TProbeControl* P = MakeProbe(F, 10, 60, 50, 40);
  Ok->SetDefault(true);
  Cancel->SetCancel(true);
  std::vector<String> Log;
  Ok->SetOnClick([&](TObject*) { Log.push_back("ok"); });
  Cancel->SetOnClick([&](TObject*) { Log.push_back("cancel"); });
  RunUntilIdle();
  P->SetFocus();
  RunUntilIdle();
  // If the probe lacked the focus, a focused button could answer Return by itself and the log
  // would say nothing about Default.
  ASSERT_TRUE(P->Focused());
  InjectKey(VK_RETURN);
  RunUntilIdle();
  InjectKey(VK_ESCAPE);
  RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"ok", "cancel"}));
  // With another button focused, Return clicks that one, not the default.
  Log.clear();
  Cancel->SetFocus();
  RunUntilIdle();
  // Active follows the focus: Cancel takes over the answer to Return while Ok keeps its Default
  // property.
  EXPECT_FALSE(Ok->Active());
  EXPECT_TRUE(Cancel->Active());
  InjectKey(VK_RETURN);
  RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"cancel"}));
  // A disabled default button lets Return pass.
  Log.clear();
  P->SetFocus();
  Ok->SetEnabled(false);
  RunUntilIdle();
  // The message is performed directly because its result tells whether anyone took the key; 0
  // means it was passed on. The focus went back to the probe first, since a focused Cancel would
  // have answered Return.
  EXPECT_EQ(F->Perform(CM_DIALOGKEY, VK_RETURN, 0), 0);
  EXPECT_TRUE(Log.empty());
}

TEST_F(StdCtrlsTest, AcceleratorsClickButtonsAndFocusLabelTargets) {
  TForm* F = MakeForm();
  TButton* B = MakeButton(F, "&Save", 10, 10);
  Integer Clicks = 0;
  B->SetOnClick([&](TObject*) { ++Clicks; });
  TProbeControl* P = MakeProbe(F, 10, 100, 50, 30);
  auto* L = New<TLabel>(F);
  L->SetParent(F);
  L->SetCaption("&Name:");
  L->SetFocusControl(P);
  RunUntilIdle();
  // A lower-case key matches "&Save". The nonzero result reports the key as taken, and the click
  // has already run when Perform returns.
  EXPECT_NE(F->Perform(CM_DIALOGCHAR, U's', 0), 0);
  EXPECT_EQ(Clicks, 1);
  // The label takes no focus itself; it hands it to its FocusControl.
  EXPECT_NE(F->Perform(CM_DIALOGCHAR, U'N', 0), 0);
  RunUntilIdle();
  EXPECT_TRUE(P->Focused());
  EXPECT_EQ(F->Perform(CM_DIALOGCHAR, U'q', 0), 0);
  // The label forgets a freed focus control.
  P->Free();
  EXPECT_EQ(L->FocusControl(), nullptr);
  // With no control to focus, the label no longer takes its own accelerator, so the result is 0.
  EXPECT_EQ(F->Perform(CM_DIALOGCHAR, U'N', 0), 0);
}

TEST_F(StdCtrlsTest, ModalResultEndsTheModalLoopBeforeOnClickRuns) {
  MakeForm();
  TForm* D = MakeForm(false);
  TButton* Ok = MakeButton(D, "OK", 10, 10);
  Ok->SetModalResult(mrOk);
  TModalResult Seen = mrNone;
  Ok->SetOnClick([&](TObject*) { Seen = D->ModalResult(); });
  // ShowModal does not return until the dialog ends, so the click is queued beforehand and runs
  // inside the modal loop.
  PushLoopStep([&] { ClickAt(Ok); });
  EXPECT_EQ(D->ShowModal(), mrOk);
  // The handler read the form's result while it ran, so mrOk here proves that the result is set
  // before OnClick.
  EXPECT_EQ(Seen, mrOk);
  // Click() from code does the same, and a non-modal popup watching ModalResult sees it.
  TForm* Popup = MakeForm(false);
  TButton* C = MakeButton(Popup, "Cancel", 10, 10);
  C->SetModalResult(mrCancel);
  Popup->Show();
  C->Click();
  EXPECT_EQ(Popup->ModalResult(), mrCancel);
}

TEST_F(StdCtrlsTest, RadioButtonsOfOneParentCheckOneAtATime) {
  TForm* F = MakeForm();
  // F owns all the buttons whatever their parent, so the parent alone decides which group a button
  // is in.
  auto MakeRadio = [&](TWinControl* P, Integer T) {
    auto* R = New<TRadioButton>(F);
    R->SetParent(P);
    R->SetBounds(10, T, 100, 17);
    R->SetCaption("Option");
    return R;
  };
  TRadioButton* A = MakeRadio(F, 10);
  TRadioButton* B = MakeRadio(F, 30);
  auto* Other = New<TPanel>(F);
  Other->SetParent(F);
  Other->SetBounds(150, 10, 100, 80);
  TRadioButton* C = MakeRadio(Other, 10);
  Integer Clicks = 0;
  B->SetOnClick([&](TObject*) { ++Clicks; });
  A->SetChecked(true);
  C->SetChecked(true);
  RunUntilIdle();
  ClickAt(B);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(C->Checked()) << "another parent is another group";
  EXPECT_EQ(Clicks, 1);
  // Clicking the checked one again changes nothing.
  ClickAt(B);
  // B is already checked, so the second click neither unchecks it nor runs OnClick.
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(B->TabStop());
  EXPECT_FALSE(A->TabStop()) << "only the checked button of a group is a tab stop";
  // With none checked, Tab reaches every button again.
  B->SetChecked(false);
  // Unchecking B leaves the group with no checked button. A gets its tab stop back although only B
  // was changed.
  EXPECT_TRUE(A->TabStop());
  EXPECT_TRUE(B->TabStop());
}

TEST_F(StdCtrlsTest, ALabelSizesToItsText) {
  TForm* F = MakeForm();
  auto* L = New<TLabel>(F);
  L->SetParent(F);
  L->SetCaption("Short");
  Integer W1 = L->Width();
  L->SetCaption("A rather longer caption");
  EXPECT_GT(L->Width(), W1);
  EXPECT_GT(L->Height(), 0);
  // Word wrap keeps the width and grows the height.
  Integer OneLine = L->Height();
  L->SetWordWrap(true);
  // Wrapping is turned on before the width is fixed; without it the next caption would refit the
  // width to the text.
  L->SetWidth(40);
  L->SetCaption("one two three four five");
  EXPECT_EQ(L->Width(), 40);
  EXPECT_GT(L->Height(), OneLine);
  // Without AutoSize the bounds stay.
  L->SetAutoSize(false);
  L->SetBounds(0, 0, 30, 30);
  L->SetCaption("Something much longer than thirty pixels");
  EXPECT_EQ(L->BoundsRect(), (TRect{0, 0, 30, 30}));
  // A right-aligned auto-size label keeps its right edge.
  auto* R = New<TLabel>(F);
  R->SetParent(F);
  R->SetAlignment(taRightJustify);
  R->SetCaption("x");
  R->SetLeft(100);
  Integer Right = R->Left() + R->Width();
  R->SetCaption("xxxxxxxx");
  // The longer caption makes the label wider, so Left has to move back by the same amount.
  EXPECT_EQ(R->Left() + R->Width(), Right);
}

TEST_F(StdCtrlsTest, AnOpaqueLabelFillsItsColourAndATransparentOneDoesNot) {
  TForm* F = MakeForm();
  auto* L = New<TLabel>(F);
  L->SetParent(F);
  L->SetAutoSize(false);
  L->SetBounds(10, 10, 60, 20);
  L->SetColor(static_cast<TColor>(0x808080));
  L->SetLayout(tlCenter);
  L->SetCaption("");
  RunUntilIdle();
  // The label draws on the form's window, so the pixel is read there; (12, 12) lies inside its
  // bounds, which start at (10, 10).
  EXPECT_EQ(WindowPixel(F->Handle(), 12, 12), 0x808080);
  L->SetTransparent(true);
  RunUntilIdle();
  // The form's white background shows through.
  EXPECT_EQ(WindowPixel(F->Handle(), 12, 12), 0xFFFFFF);
}

TEST_F(StdCtrlsTest, MouseEventsReachALabel) {
  TForm* F = MakeForm();
  auto* L = New<TLabel>(F);
  L->SetParent(F);
  L->SetAutoSize(false);
  L->SetBounds(10, 10, 60, 20);
  std::vector<String> Log;
  L->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
    Log.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  });
  L->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    Log.push_back("up");
  });
  L->SetOnClick([&](TObject*) { Log.push_back("click"); });
  RunUntilIdle();
  ClickAt(L, 4, 6);
  // The position is relative to the label: the form sees (14, 16), the handler (4, 6). OnClick
  // runs before OnMouseUp, and the log fixes that order.
  EXPECT_EQ(Log, (std::vector<String>{"down 4,6", "click", "up"}));
}
