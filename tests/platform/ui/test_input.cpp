// Mouse routing, capture, focus, the key pipeline and scroll bars.
#include "ui_fixture.h"

#include <algorithm>

namespace {
// Compares whole entries, so "down 5,5" does not match "down 5,5 double".
bool Has(const std::vector<String>& V, const String& S) {
  return std::find(V.begin(), V.end(), S) != V.end();
}
// Position of the first match, or -1 when there is none.
Integer IndexOf(const std::vector<String>& V, const String& S) {
  auto It = std::find(V.begin(), V.end(), S);
  return It == V.end() ? -1 : static_cast<Integer>(It - V.begin());
}
}  // namespace

using InputTest = UiTest;

TEST_F(InputTest, AClickGivesDownUpAndClickInClientCoordinates) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  TPoint S = At(P, 7, 8);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  // The click comes before OnMouseUp, as the class library orders them.
  EXPECT_EQ(P->Events, (std::vector<String>{"mouseenter", "down 7,8", "click", "up 7,8"}));
}

TEST_F(InputTest, ReleasingOutsideGivesNoClickAndCaptureKeepsTheMouse) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  TPoint S = At(P, 5, 5);
  InjectMouseMove(S.X, S.Y);
  InjectMouseDown(nmbLeft, S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(GetCapture(), P->Handle()) << "csCaptureMouse captures on press";
  // The press was at 5,5, so 20 left and 30 up is -15,-25 in client coordinates. The window still
  // gets the mouse there because it holds the capture.
  InjectMouseMove(S.X - 20, S.Y - 30, {ssLeft});
  InjectMouseUp(nmbLeft, S.X - 20, S.Y - 30);
  RunUntilIdle();
  EXPECT_TRUE(Has(P->Events, "up -15,-25")) << "signed coordinates outside the window";
  EXPECT_FALSE(Has(P->Events, "click"));
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTheTime) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  TPoint S = At(P, 5, 5);
  InjectDoubleClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_TRUE(Has(P->Events, "dblclick"));
  EXPECT_TRUE(Has(P->Events, "down 5,5 double"));
  // Two clicks too far apart in time are two single clicks.
  P->Events.clear();
  // Keeps the next press from pairing with the double click above.
  Headless().Advance(1000);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  // Longer than the double-click time, so the second click at the same place starts anew.
  Headless().Advance(600);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_FALSE(Has(P->Events, "dblclick"));
  // Without CS_DBLCLKS the second press is a plain press.
  SetClassStyle(P->Handle(), 0);
  P->Events.clear();
  Headless().Advance(1000);
  InjectDoubleClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_FALSE(Has(P->Events, "dblclick"));
  // The entries lack the " double" suffix: both presses arrived as ordinary ones.
  EXPECT_EQ(std::count(P->Events.begin(), P->Events.end(), "down 5,5"), 2);
}

TEST_F(InputTest, TransparentHitTestPassesToTheWindowBelow) {
  TForm* F = MakeForm();
  TProbeControl* Below = MakeProbe(F, 10, 10, 50, 40);
  // Same bounds as Below but created later, so it lies on top and is asked first.
  TProbeControl* Above = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  // The hook answers only the hit test and hands all other messages to the procedure that was in
  // place before. HTTRANSPARENT makes the search go on with the window underneath.
  Above->SetWindowProc([Above, Old = Above->WindowProc()](TMessage& M) {
    if (M.Msg == WM_NCHITTEST) {
      M.Result = HTTRANSPARENT;
      return;
    }
    Old(M);
  });
  TPoint S = At(Below, 5, 5);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_TRUE(Has(Below->Events, "click"));
  EXPECT_FALSE(Has(Above->Events, "click"));
  Above->SetWindowProc(nullptr);
}

TEST_F(InputTest, ClientHitOverTheFrameGivesClientMessages) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  SetWindowExStyle(P->Handle(), WS_EX_CLIENTEDGE);
  // Nothing moves or changes size; SWP_FRAMECHANGED makes the window work out its frame again,
  // without which the new edge style would not take effect.
  SetWindowPos(P->Handle(), 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  TRect WR;
  GetWindowRect(P->Handle(), WR);
  // Over the edge: a non-client press, no client event.
  InjectClick(WR.Left, WR.Top);
  RunUntilIdle();
  EXPECT_FALSE(Has(P->Events, "click"));
  EXPECT_EQ(P->Count(WM_NCLBUTTONDOWN), 1);
  // From here on the hit test calls the whole window client area, so the same press has to arrive
  // as a client message.
  P->SetWindowProc([P, Old = P->WindowProc()](TMessage& M) {
    if (M.Msg == WM_NCHITTEST) {
      M.Result = HTCLIENT;
      return;
    }
    Old(M);
  });
  InjectClick(WR.Left, WR.Top);
  RunUntilIdle();
  // The edge is 2 pixels wide and client coordinates start inside it, so the window's corner is
  // -2,-2.
  EXPECT_TRUE(Has(P->Events, "down -2,-2"));
  P->SetWindowProc(nullptr);
}

TEST_F(InputTest, FocusMovesWithKillAndSetFocusAndEnterExit) {
  TForm* F = MakeForm();
  TProbeControl* A = MakeProbe(F, 10, 10, 50, 40);
  TProbeControl* B = MakeProbe(F, 70, 10, 50, 40);
  RunUntilIdle();
  A->SetFocus();
  EXPECT_TRUE(A->Focused());
  EXPECT_EQ(F->ActiveControl(), A);
  EXPECT_EQ(Screen->ActiveControl(), A);
  // Drops what was logged while A took the focus, so the counts below cover only the change from A
  // to B.
  A->Messages.clear();
  B->Messages.clear();
  A->Events.clear();
  B->Events.clear();
  B->SetFocus();
  EXPECT_TRUE(B->Focused());
  EXPECT_EQ(A->Count(WM_KILLFOCUS), 1);
  EXPECT_EQ(B->Count(WM_SETFOCUS), 1);
  EXPECT_TRUE(Has(A->Events, "exit"));
  EXPECT_TRUE(Has(B->Events, "enter"));
  EXPECT_EQ(F->ActiveControl(), B);
  // A disabled or hidden control cannot take it.
  A->SetEnabled(false);
  EXPECT_FALSE(A->CanFocus());
  // Making a control active that cannot take the focus raises an exception; it is not silently
  // ignored.
  EXPECT_THROW(F->SetActiveControl(A), EInvalidOperation);
}

TEST_F(InputTest, TabMovesByTabOrderAndShiftTabBack) {
  TForm* F = MakeForm();
  TProbeControl* A = MakeProbe(F, 10, 10, 30, 30);
  TProbeControl* B = MakeProbe(F, 50, 10, 30, 30);
  TProbeControl* C = MakeProbe(F, 90, 10, 30, 30);
  // The controls are numbered as they are created (A, B, C), and moving C to 0 pushes the other
  // two back.
  C->SetTabOrder(0);  // C, A, B
  B->SetTabStop(true);
  RunUntilIdle();
  C->SetFocus();
  InjectKey(VK_TAB);
  RunUntilIdle();
  EXPECT_TRUE(A->Focused());
  InjectKey(VK_TAB);
  RunUntilIdle();
  EXPECT_TRUE(B->Focused());
  InjectKey(VK_TAB);
  RunUntilIdle();
  EXPECT_TRUE(C->Focused()) << "wraps around";
  // Shift goes down before Tab and up after it, each event carrying the shift state as it is at
  // that time. From C, the first in the order, going back wraps to B, the last.
  InjectKeyDown(VK_SHIFT, {ssShift});
  InjectKey(VK_TAB, {ssShift});
  InjectKeyUp(VK_SHIFT, {});
  RunUntilIdle();
  EXPECT_TRUE(B->Focused());
  // A control that asks for Tab keeps it.
  B->DlgCode = DLGC_WANTTAB;
  InjectKey(VK_TAB);
  RunUntilIdle();
  EXPECT_TRUE(B->Focused());
  EXPECT_TRUE(Has(B->Events, "keydown 9"));
}

TEST_F(InputTest, AReflectedKeyDownThatIsHandledNeverArrives) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  // The probe now reports CN_KEYDOWN as handled. This message comes before WM_KEYDOWN, so the key
  // ends there and no character is made from it either.
  P->EatKeyDownAsShortCut = true;
  InjectKey('A');
  RunUntilIdle();
  EXPECT_EQ(P->Count(CN_KEYDOWN), 1);
  EXPECT_EQ(P->Count(WM_KEYDOWN), 0);
  EXPECT_EQ(P->Count(WM_CHAR), 0) << "no translation for a handled key";
  P->EatKeyDownAsShortCut = false;
  InjectKey('A');
  RunUntilIdle();
  // CN_KEYDOWN, then the character is queued before WM_KEYDOWN runs.
  Integer Key = IndexOf(P->Events, "keydown 65"), Ch = IndexOf(P->Events, "char 97");
  // IndexOf gives -1 for a missing entry, and then any character would seem to come after the key.
  // This check rules that out.
  EXPECT_GE(Key, 0);
  EXPECT_GT(Ch, Key);
}

TEST_F(InputTest, KeyPreviewShowsKeysToTheFormFirst) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  F->SetKeyPreview(true);
  F->SetOnKeyDown([](TObject*, Word& Key, TShiftState) {
    // Setting the key to 0 consumes it: F2 (113) never gets to the control, while F3 (114) passes
    // through unchanged.
    if (Key == VK_F2) Key = 0;
  });
  InjectKey(VK_F2);
  InjectKey(VK_F3);
  RunUntilIdle();
  EXPECT_FALSE(Has(P->Events, "keydown 113"));
  EXPECT_TRUE(Has(P->Events, "keydown 114"));
}

TEST_F(InputTest, EscapeGoesToTheFormUnlessWanted) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  Integer DialogKeys = 0;
  // Stands in for a form that acts on Escape. The result of 1 marks the key as handled, so it is
  // not passed on to the control as a key press.
  F->SetWindowProc([&, Old = F->WindowProc()](TMessage& M) {
    if (M.Msg == CM_DIALOGKEY && M.WParam == VK_ESCAPE) {
      ++DialogKeys;
      M.Result = 1;
      return;
    }
    Old(M);
  });
  InjectKey(VK_ESCAPE);
  RunUntilIdle();
  EXPECT_EQ(DialogKeys, 1);
  EXPECT_FALSE(Has(P->Events, "keydown 27"));
  P->WantEscape = true;
  InjectKey(VK_ESCAPE);
  RunUntilIdle();
  // Still 1: once the control wants Escape, the form is no longer asked.
  EXPECT_EQ(DialogKeys, 1);
  EXPECT_TRUE(Has(P->Events, "keydown 27"));
  F->SetWindowProc(nullptr);
}

TEST_F(InputTest, AltCharactersAreSystemCharactersWithTheAltBit) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  LPARAM Data = 0;
  P->SetWindowProc([&, Old = P->WindowProc()](TMessage& M) {
    // Keeps the LParam of the latest WM_SYSKEYDOWN. Bit 29 (0x20000000) in it says that Alt was
    // held.
    if (M.Msg == WM_SYSKEYDOWN) Data = M.LParam;
    Old(M);
  });
  InjectKeyDown(VK_MENU, {ssAlt});
  InjectKeyDown('X', {ssAlt}, "x");
  InjectKeyUp('X', {ssAlt});
  InjectKeyUp(VK_MENU, {});
  RunUntilIdle();
  EXPECT_NE(Data & 0x20000000, 0);
  // At least one, since pressing Alt may count as a system key as well as the X.
  EXPECT_GE(P->Count(WM_SYSKEYDOWN), 1);
  EXPECT_EQ(P->Count(WM_SYSCHAR), 1);
  EXPECT_EQ(P->Count(WM_CHAR), 0);
  P->SetWindowProc(nullptr);
}

TEST_F(InputTest, AltF4ClosesTheForm) {
  TForm* F = MakeForm();
  bool Closed = false;
  F->SetOnClose([&](TObject*, TCloseAction& A) {
    Closed = true;
    // Hiding rather than freeing keeps F valid for the visibility check at the end.
    A = caHide;
  });
  InjectKeyDown(VK_MENU, {ssAlt});
  InjectKeyDown(VK_F4, {ssAlt});
  InjectKeyUp(VK_F4, {ssAlt});
  InjectKeyUp(VK_MENU, {});
  RunUntilIdle();
  EXPECT_TRUE(Closed);
  EXPECT_FALSE(F->Visible());
}

TEST_F(InputTest, TheWindowManagersCloseBoxClosesTheForm) {
  TForm* F = MakeForm();
  bool Asked = false;
  F->SetOnCloseQuery([&](TObject*, bool& CanClose) {
    Asked = true;
    CanClose = false;
  });
  TNativeEvent E;
  E.Kind = neCloseRequest;
  Headless().RequestClose(Headless().ActiveNative());
  RunUntilIdle();
  EXPECT_TRUE(Asked);
  EXPECT_TRUE(F->Visible()) << "OnCloseQuery refused";
}

TEST_F(InputTest, TheWheelGoesToTheFocusedControlAndUpItsParents) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  Integer FormWheel = 0, Delta = 0;
  F->SetOnMouseWheel([&](TObject*, TShiftState, Integer D, TPoint, bool& Handled) {
    ++FormWheel;
    Delta = D;
    // Stops the message at the form. A delta of -120 is one notch towards the user.
    Handled = true;
  });
  TPoint S = At(F, 250, 150);  // not over the control: the focus decides
  InjectWheel(S.X, S.Y, -120);
  RunUntilIdle();
  EXPECT_EQ(P->Count(WM_MOUSEWHEEL), 1);
  EXPECT_EQ(FormWheel, 1) << "unhandled by the control, it bubbles to the form";
  EXPECT_EQ(Delta, -120);
  // With the control handling the wheel itself, the form's count has to stay at 1.
  P->SetOnMouseWheel([](TObject*, TShiftState, Integer, TPoint, bool& Handled) { Handled = true; });
  InjectWheel(S.X, S.Y, 120);
  RunUntilIdle();
  EXPECT_EQ(FormWheel, 1);
}

TEST_F(InputTest, PressingAnotherControlCancelsTheFocusedOnesMode) {
  TForm* F = MakeForm();
  TProbeControl* A = MakeProbe(F, 10, 10, 50, 40);
  TProbeControl* B = MakeProbe(F, 70, 10, 50, 40);
  RunUntilIdle();
  A->SetFocus();
  // The press lands on B while A has the focus, so A is told to end whatever mode it is in; B, the
  // control being pressed, is not.
  TPoint S = At(B, 5, 5);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_TRUE(Has(A->Events, "cancelmode"));
  EXPECT_FALSE(Has(B->Events, "cancelmode"));
}

TEST_F(InputTest, MouseEnterAndLeave) {
  TForm* F = MakeForm();
  TProbeControl* A = MakeProbe(F, 10, 10, 50, 40);
  TProbeControl* B = MakeProbe(F, 70, 10, 50, 40);
  RunUntilIdle();
  TPoint SA = At(A, 5, 5), SB = At(B, 5, 5);
  InjectMouseMove(SA.X, SA.Y);
  InjectMouseMove(SB.X, SB.Y);
  RunUntilIdle();
  // Full lists again: A gets one enter and one leave, and B's enter is not repeated.
  EXPECT_EQ(A->Events, (std::vector<String>{"mouseenter", "mouseleave"}));
  EXPECT_EQ(B->Events, (std::vector<String>{"mouseenter"}));
}

TEST_F(InputTest, SetCursorAppliesTheControlsCursorAndTheTable) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetCursor(crHSplit);
  TPoint S = At(P, 5, 5);
  InjectMouseMove(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), crHSplit);
  // Puts another cursor into the table under the same number. The control still asks for crHSplit,
  // but what appears is now the size-all cursor.
  Screen->SetCursors(crHSplit, Screen->Cursors(crSizeAll));
  // The cursor is chosen when the mouse moves, so the new table entry shows only after another
  // move.
  InjectMouseMove(S.X + 1, S.Y);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), crSizeAll);
  EXPECT_EQ(Headless().LastCursor(), crSizeAll);
  // 0 removes the replacement, after which the number stands for its own cursor again. Screen is
  // shared, so this also keeps the change out of later tests.
  Screen->SetCursors(crHSplit, 0);
  EXPECT_EQ(Screen->Cursors(crHSplit), crHSplit);
  TPoint Pos;
  SetCursorPos(S.X + 3, S.Y + 4);
  RunUntilIdle();
  GetCursorPos(Pos);
  EXPECT_EQ(Pos, (TPoint{S.X + 3, S.Y + 4}));
}

// ---- scroll bars ---------------------------------------------------------------------------
namespace {
// Filled by ListenScroll, in the order the messages arrive.
struct TScrollLog {
  std::vector<std::pair<Integer, Integer>> Codes;  // code, pos
  Integer Sizes = 0;
  Integer TrackAtThumbPosition = -1;  // what GetScrollInfo answers while SB_THUMBPOSITION runs
};
// The hook keeps a reference to L, so it has to be taken off before L goes out of scope. Messages
// are logged first and then passed to the earlier procedure.
void ListenScroll(TProbeControl* P, TScrollLog& L) {
  P->SetWindowProc([P, &L, Old = P->WindowProc()](TMessage& M) {
    if (M.Msg == WM_VSCROLL) L.Codes.push_back({TWMScroll{M}.ScrollCode(), TWMScroll{M}.Pos()});
    if (M.Msg == WM_VSCROLL && TWMScroll{M}.ScrollCode() == SB_THUMBPOSITION) {
      TScrollInfo SI;
      SI.fMask = SIF_TRACKPOS;
      // Asked from inside the message, because the track position has to be readable while the
      // drag's last report is being handled.
      GetScrollInfo(P->Handle(), SB_VERT, SI);
      L.TrackAtThumbPosition = SI.nTrackPos;
    }
    if (M.Msg == WM_SIZE) ++L.Sizes;
    Old(M);
  });
}
}  // namespace

TEST_F(InputTest, ScrollBarsShowByTheRangeRule) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 100, 100);
  RunUntilIdle();
  TScrollLog L;
  ListenScroll(P, L);
  HWND H = P->Handle();
  // The bar shows when Max - Min is greater than Page - 1, with a page of 0 counted as 1. For 0..9
  // and page 10, 9 is not greater than 9 and the bar is hidden; for 0..10 it is 10 against 9 and
  // the bar shows.
  struct {
    Integer Min, Max;
    UINT Page;
    bool Shown;
  } Cases[] = {{0, 0, 0, false}, {0, 1, 0, true}, {0, 9, 10, false}, {0, 10, 10, true},
               {5, 5, 1, false}};
  for (auto& C : Cases) {
    TScrollInfo SI;
    SI.fMask = SIF_RANGE | SIF_PAGE;
    SI.nMin = C.Min;
    SI.nMax = C.Max;
    SI.nPage = C.Page;
    SetScrollInfo(H, SB_VERT, SI, true);
    EXPECT_EQ((GetWindowStyle(H) & WS_VSCROLL) != 0, C.Shown)
        << C.Min << ".." << C.Max << " page " << C.Page;
    // The bar takes 16 of the 100 pixels, leaving 84.
    EXPECT_EQ(P->ClientWidth(), C.Shown ? 84 : 100);
  }
  EXPECT_GE(L.Sizes, 2) << "showing and hiding the bar resizes the client";
  // SIF_DISABLENOSCROLL keeps it shown.
  TScrollInfo SI;
  SI.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  // A page of 10 covers all of 0..5, so by the range rule alone the bar would be hidden.
  SI.nMax = 5;
  SI.nPage = 10;
  SetScrollInfo(H, SB_VERT, SI, true);
  EXPECT_NE(GetWindowStyle(H) & WS_VSCROLL, 0u);
  // The position is clamped to max - page + 1.
  SI.fMask = SIF_ALL;
  SI.nMin = 0;
  SI.nMax = 99;
  SI.nPage = 10;
  SI.nPos = 200;
  // The return value is the position after clamping: 99 - 10 + 1 = 90 instead of the 200 asked
  // for.
  EXPECT_EQ(SetScrollInfo(H, SB_VERT, SI, true), 90);
  // The hook refers to the local L, while the control lives on after this function returns.
  P->SetWindowProc(nullptr);
}

TEST_F(InputTest, ClickingTheArrowsAndDraggingTheThumbSendScrollMessages) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 100, 100);
  RunUntilIdle();
  TScrollLog L;
  ListenScroll(P, L);
  HWND H = P->Handle();
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  SI.nMax = 99;
  SI.nPage = 10;
  SetScrollInfo(H, SB_VERT, SI, true);
  RunUntilIdle();
  TRect WR;
  GetWindowRect(H, WR);
  // The middle of the 16 pixel wide bar.
  Integer BarX = WR.Right - 8;
  // The down arrow: one line, repeated while held, then the end.
  InjectMouseMove(BarX, WR.Bottom - 8);
  InjectMouseDown(nmbLeft, BarX, WR.Bottom - 8);
  RunUntilIdle();
  ASSERT_EQ(L.Codes.size(), 1u);
  EXPECT_EQ(L.Codes[0].first, SB_LINEDOWN);
  RunFor(500);  // 400 ms to the first repeat, then every 50 ms
  // The press itself gives one code and the repeats at 400 and 450 ms give two more; one due right
  // at 500 ms may or may not be in yet.
  EXPECT_GE(L.Codes.size(), 3u);
  InjectMouseUp(nmbLeft, BarX, WR.Bottom - 8);
  RunUntilIdle();
  EXPECT_EQ(L.Codes.back().first, SB_ENDSCROLL);
  // The thumb: track positions while moving, the final position on release.
  L.Codes.clear();
  // 16 pixels pass the up arrow, and 3 more land on the thumb, which sits right below the arrow
  // while the position is 0.
  Integer ThumbY = WR.Top + 16 + 3;
  InjectMouseMove(BarX, ThumbY);
  InjectMouseDown(nmbLeft, BarX, ThumbY);
  InjectMouseMove(BarX, ThumbY + 30, {ssLeft});
  RunUntilIdle();
  ASSERT_FALSE(L.Codes.empty());
  EXPECT_EQ(L.Codes.back().first, SB_THUMBTRACK);
  Integer Track = L.Codes.back().second;
  EXPECT_GT(Track, 0);
  SI.fMask = SIF_TRACKPOS;
  GetScrollInfo(H, SB_VERT, SI);
  EXPECT_EQ(SI.nTrackPos, Track);
  InjectMouseUp(nmbLeft, BarX, ThumbY + 30);
  RunUntilIdle();
  // The drag leaves at least a track, the final position and the end code, and the next check
  // reads the entry before the last.
  ASSERT_GE(L.Codes.size(), 3u);
  // The release reports the same position as the last track message, and the end code follows it.
  EXPECT_EQ(L.Codes[L.Codes.size() - 2], (std::pair<Integer, Integer>{SB_THUMBPOSITION, Track}));
  EXPECT_EQ(L.Codes.back().first, SB_ENDSCROLL);
  // The drag is still on while its final position is reported: the 32-bit track position is
  // there for ranges the message's 16 bits cannot carry.
  EXPECT_EQ(L.TrackAtThumbPosition, Track);
  P->SetWindowProc(nullptr);
}

TEST_F(InputTest, DisablingTheBarEndsAThumbDrag) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 100, 100);
  RunUntilIdle();
  TScrollLog L;
  ListenScroll(P, L);
  HWND H = P->Handle();
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  SI.nMax = 99;
  SI.nPage = 10;
  SetScrollInfo(H, SB_VERT, SI, true);
  TRect WR;
  GetWindowRect(H, WR);
  Integer BarX = WR.Right - 8, ThumbY = WR.Top + 19;
  InjectMouseMove(BarX, ThumbY);
  InjectMouseDown(nmbLeft, BarX, ThumbY);
  RunUntilIdle();
  EXPECT_EQ(GetCapture(), H);
  EnableScrollBar(H, SB_VERT, ESB_DISABLE_BOTH);
  // Enabled again at once, so the silence checked below comes from the drag having ended and not
  // from a bar that is still disabled.
  EnableScrollBar(H, SB_VERT, ESB_ENABLE_BOTH);
  EXPECT_EQ(GetCapture(), 0u);
  L.Codes.clear();
  // The button is still down, so a drag that was still on would send SB_THUMBTRACK for this move.
  InjectMouseMove(BarX, ThumbY + 30, {ssLeft});
  RunUntilIdle();
  EXPECT_TRUE(L.Codes.empty());
  P->SetWindowProc(nullptr);
}
