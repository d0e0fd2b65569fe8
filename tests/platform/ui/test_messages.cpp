// Windows, the message queue and timers.
#include "ui_fixture.h"

#include "platform/classes/typinfo.h"

// Drives the window layer with raw windows, the message queue, key translation, timers and
// coordinate mapping, and checks what the handlers recorded. Most tests build a window with
// MakeWindow or a probe control on a form, then post, send or inject something. Posted and
// injected messages wait until Pump, PeekMessage or RunUntilIdle takes them, while sent ones run
// inside the call. The timer tests move a virtual clock with Advance or RunFor, or by waiting in
// the message loop.
TClass TProbeControl::StaticClass() {
  // Built on the first call and kept, so later calls return the same class value.
  static TClass C = TClassBuilder<TProbeControl>("TProbeControl", TCustomControl::StaticClass())
                        .Publish("Align").Publish("Anchors").Publish("Color").Publish("Enabled")
                        .Publish("Font").Publish("ParentFont").Publish("TabOrder").Publish("TabStop")
                        .Publish("Visible").Publish("OnClick")
                        .Build();
  return C;
}

namespace {

struct TLog {
  std::vector<std::pair<HWND, UINT>> Calls;
};

// Without a parent the window is a 100 by 100 popup at (10, 10); with one it is a visible 20 by 20
// child at the parent's origin. A null Log records nothing. Extra sees each message after it is
// logged and before the default handling.
HWND MakeWindow(TLog* Log, TWndProc Extra = nullptr, HWND Parent = 0) {
  TCreateWindowInfo I;
  I.Style = Parent ? (WS_CHILD | WS_VISIBLE) : WS_POPUP;
  I.Bounds = Parent ? TRect{0, 0, 20, 20} : TRect{10, 10, 110, 110};
  I.Parent = Parent;
  I.WndProc = [Log, Extra](HWND H, UINT M, WPARAM W, LPARAM L) -> LRESULT {
    if (Log) Log->Calls.push_back({H, M});
    if (Extra) {
      LRESULT R = Extra(H, M, W, L);
      // -12345 is how Extra says it did not handle the message. Zero could not serve, being an
      // ordinary result, and a handler can't return -12345 as a real answer.
      if (R != -12345) return R;
    }
    return DefWindowProc(H, M, W, L);
  };
  return CreateWindowEx(I);
}

// Handles what is queued, including messages that handlers post meanwhile, and returns once a peek
// finds nothing. It does not wait.
void Pump() {
  TMsg M;
  while (PeekMessage(M, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(M);
    DispatchMessage(M);
  }
}

}  // namespace

using MessagesTest = UiTest;

TEST_F(MessagesTest, CreateSendsFrameAndCreateMessagesInOrder) {
  TLog L;
  HWND H = MakeWindow(&L);
  ASSERT_TRUE(IsWindow(H));
  std::vector<UINT> First;
  for (auto& C : L.Calls) First.push_back(C.second);
  // Stops the test here if fewer than three messages came, since the next lines index the list.
  ASSERT_GE(First.size(), 3u);
  EXPECT_EQ(First[0], WM_NCCREATE);
  EXPECT_EQ(First[1], WM_NCCALCSIZE);
  EXPECT_EQ(First[2], WM_CREATE);
  DestroyWindow(H);
  EXPECT_FALSE(IsWindow(H));
  // No pumping is needed: destruction sends its messages before DestroyWindow returns.
  EXPECT_EQ(L.Calls.back().second, WM_NCDESTROY);
}

TEST_F(MessagesTest, SendMessageInsideAHandlerRunsAtOnce) {
  TLog L;
  // B has to exist before A, whose handler sends to it.
  HWND B = MakeWindow(&L);
  std::vector<String> Order;
  HWND A = MakeWindow(nullptr, [&](HWND, UINT M, WPARAM, LPARAM) -> LRESULT {
    if (M != WM_USER) return -12345;
    Order.push_back("a-begin");
    LRESULT R = SendMessage(B, WM_USER + 1, 0, 0);
    Order.push_back("a-end " + std::to_string(R));
    return 7;
  });
  // Replaces the procedure MakeWindow installed, so B answers 42, which A's handler then writes
  // into "a-end 42".
  SetWindowProc(B, [&](HWND H, UINT M, WPARAM W, LPARAM P) -> LRESULT {
    if (M == WM_USER + 1) {
      Order.push_back("b");
      return 42;
    }
    return DefWindowProc(H, M, W, P);
  });
  EXPECT_EQ(SendMessage(A, WM_USER, 0, 0), 7);
  EXPECT_EQ(Order, (std::vector<String>{"a-begin", "b", "a-end 42"}));
}

TEST_F(MessagesTest, PostedMessagesKeepTheirOrderAndDeadWindowsDropThem) {
  std::vector<LPARAM> Got;
  // Both windows share this recorder, so Got shows the order across windows and not just within
  // one.
  auto Rec = [&](HWND, UINT M, WPARAM, LPARAM P) -> LRESULT {
    if (M == WM_USER) Got.push_back(P);
    return -12345;
  };
  HWND A = MakeWindow(nullptr, Rec);
  HWND B = MakeWindow(nullptr, Rec);
  PostMessage(A, WM_USER, 0, 1);
  PostMessage(B, WM_USER, 0, 2);
  PostMessage(A, WM_USER, 0, 3);
  // Message 2 is still queued for B at this point, so only 1 and 3 are left for Pump.
  DestroyWindow(B);
  EXPECT_FALSE(PostMessage(B, WM_USER, 0, 4)) << "posting to a gone window fails";
  Pump();
  EXPECT_EQ(Got, (std::vector<LPARAM>{1, 3}));
  // A window destroyed while its message waits: the message is dropped, not dispatched.
  PostMessage(A, WM_USER, 0, 5);
  DestroyWindow(A);
  TMsg M;
  EXPECT_FALSE(PeekMessage(M, 0, WM_USER, WM_USER, PM_REMOVE));
  // A hand-built message to the dead handle gives 0 and never reaches Rec, so Got keeps its two
  // entries.
  EXPECT_EQ(DispatchMessage(TMsg{A, WM_USER, 0, 6, 0, {}}), 0);
  EXPECT_EQ(Got.size(), 2u);
}

TEST_F(MessagesTest, PeekMessageFiltersByWindowAndRange) {
  HWND A = MakeWindow(nullptr);
  HWND B = MakeWindow(nullptr);
  PostMessage(A, WM_USER + 1, 0, 0);
  PostMessage(B, WM_USER + 2, 0, 0);
  PostMessage(A, WM_USER + 3, 0, 0);
  TMsg M;
  // A range of 0 to 0 means no message filter; only the window filter passes over A's earlier
  // message.
  ASSERT_TRUE(PeekMessage(M, B, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(M.message, WM_USER + 2u);
  EXPECT_EQ(QueuedMessageCount(), 3) << "PM_NOREMOVE leaves it";
  // A's first message lies below the range and B's belongs to another window, so the third one
  // posted is taken.
  ASSERT_TRUE(PeekMessage(M, A, WM_USER + 2, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(M.message, WM_USER + 3u);
  EXPECT_FALSE(PeekMessage(M, A, WM_USER + 2, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(QueuedMessageCount(), 2);
}

TEST_F(MessagesTest, TranslateQueuesCharactersAheadOfLaterInput) {
  // Key down, key up and another key are all queued before the first is translated: the
  // character must still come right after its key down.
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  InjectKeyDown('A', {}, "a");
  InjectKeyUp('A');
  TMsg M;
  ASSERT_TRUE(PeekMessage(M, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(M.message, WM_KEYDOWN);
  EXPECT_EQ(M.hwnd, P->Handle());
  TranslateMessage(M);
  TMsg Next;
  ASSERT_TRUE(PeekMessage(Next, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(Next.message, WM_CHAR);
  EXPECT_EQ(Next.wParam, static_cast<WPARAM>('a'));
  ASSERT_TRUE(PeekMessage(Next, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(Next.message, WM_KEYUP);
}

TEST_F(MessagesTest, ControlLettersGiveControlCharacters) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  struct {
    Word Key;
    // The expected character is the letter's place in the alphabet: 'C' - 'A' + 1 = 3.
    uint32_t Char;
  } Cases[] = {{'C', 3}, {'V', 22}, {'X', 24}};
  for (auto& C : Cases) {
    P->Events.clear();
    InjectKeyDown(VK_CONTROL, {ssCtrl});
    InjectKeyDown(C.Key, {ssCtrl});
    InjectKeyUp(C.Key, {ssCtrl});
    InjectKeyUp(VK_CONTROL, {});
    RunUntilIdle();
    EXPECT_NE(std::find(P->Events.begin(), P->Events.end(), "char " + std::to_string(C.Char)),
              P->Events.end())
        << "Ctrl+" << static_cast<char>(C.Key);
  }
}

TEST_F(MessagesTest, WindowTimersFollowTheVirtualClock) {
  std::vector<WPARAM> Fired;
  HWND H = MakeWindow(nullptr, [&](HWND, UINT M, WPARAM W, LPARAM) -> LRESULT {
    if (M == WM_TIMER) Fired.push_back(W);
    return -12345;
  });
  SetTimer(H, 7, 100);
  RunUntilIdle();
  EXPECT_TRUE(Fired.empty()) << "nothing is due before the clock moves";
  Headless().Advance(99);
  RunUntilIdle();
  EXPECT_TRUE(Fired.empty());
  Headless().Advance(1);
  RunUntilIdle();
  EXPECT_EQ(Fired, (std::vector<WPARAM>{7}));
  // A late timer fires once, not once per period missed.
  Headless().Advance(1000);
  RunUntilIdle();
  // The 1000 ms span ten periods of 100, yet add one firing to the first.
  EXPECT_EQ(Fired.size(), 2u);
  EXPECT_TRUE(KillTimer(H, 7));
  EXPECT_FALSE(KillTimer(H, 7));
  Headless().Advance(500);
  RunUntilIdle();
  EXPECT_EQ(Fired.size(), 2u);
}

TEST_F(MessagesTest, CallbackTimersAndWaitsOnTheTickCount) {
  Integer Calls = 0;
  // With no window and an id of 0, SetTimer picks the id, which KillTimer needs later.
  UINT Id = SetTimer(0, 0, 50, [&](HWND, UINT, UINT, uint32_t) { ++Calls; });
  EXPECT_NE(Id, 0u);
  uint32_t Start = GetTickCount();
  RunFor(160);
  // Calls fall at 50, 100 and 150; the remaining 10 ms show only in the tick count.
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(GetTickCount() - Start, 160u);
  // Removed so that the 30 ms timer alone paces the loop below.
  KillTimer(0, Id);
  // A loop that spins on GetTickCount ends: waiting moves the virtual clock to the next timer.
  SetTimer(0, 0, 30, [](HWND, UINT, UINT, uint32_t) {});
  uint32_t T0 = GetTickCount();
  while (GetTickCount() - T0 < 50) Application->HandleMessage();
  // Not an exact match, because the clock moves in timer steps: 30 is too early, so the loop ends
  // at 60.
  EXPECT_GE(GetTickCount() - T0, 50u);
}

TEST_F(MessagesTest, TimersOfADestroyedWindowGo) {
  Integer Fired = 0;
  HWND H = MakeWindow(nullptr, [&](HWND, UINT M, WPARAM, LPARAM) -> LRESULT {
    if (M == WM_TIMER) ++Fired;
    return -12345;
  });
  SetTimer(H, 1, 20);
  DestroyWindow(H);
  // -1 means no timer is pending at all, so the destroyed window's timer left with it.
  EXPECT_EQ(NextTimerDue(), -1);
  RunFor(100);
  EXPECT_EQ(Fired, 0);
}

TEST_F(MessagesTest, KeyStateFollowsInjectedKeys) {
  TForm* F = MakeForm();
  (void)F;
  InjectKeyDown(VK_SHIFT, {ssShift});
  RunUntilIdle();
  // The high bit marks a key as held, which makes the signed result negative.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_TRUE(GetCurrentShiftState().Contains(ssShift));
  InjectKeyUp(VK_SHIFT, {});
  RunUntilIdle();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessagesTest, BeepsAreCounted) {
  MessageBeep(0);
  MessageBeep(0);
  EXPECT_EQ(MessageBeepCount(), 2);
  EXPECT_EQ(Headless().Beeps(), 2);
}

TEST_F(MessagesTest, SystemValues) {
  TRect WA;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &WA, 0));
  EXPECT_EQ(WA, (TRect{0, 0, 800, 600}));
  UINT Lines = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0));
  EXPECT_EQ(Lines, 3u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  // The accented letter lies outside ASCII, so the test must go by Unicode class.
  EXPECT_TRUE(IsCharAlphaNumeric(U'\u00e9'));
  EXPECT_FALSE(IsCharAlphaNumeric(U'-'));
}

TEST_F(MessagesTest, CoordinatesMapBetweenWindows) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 30, 20, 50, 40);
  RunUntilIdle();
  TPoint O{0, 0};
  ClientToScreen(P->Handle(), O);
  TPoint FO{0, 0};
  ClientToScreen(F->Handle(), FO);
  // Both points are client origins, so the form's frame and caption cancel out and the probe's own
  // offset remains.
  EXPECT_EQ(O, (TPoint{FO.X + 30, FO.Y + 20}));
  TPoint Pts[1] = {{5, 6}};
  MapWindowPoints(P->Handle(), F->Handle(), Pts, 1);
  // (5, 6) in the probe plus its offset (30, 20) gives (35, 26).
  EXPECT_EQ(Pts[0], (TPoint{35, 26}));
  TRect WR;
  GetWindowRect(P->Handle(), WR);
  // The window rectangle starts at the client origin, which holds because the probe has no frame.
  EXPECT_EQ(WR, (TRect{O.X, O.Y, O.X + 50, O.Y + 40}));
  EXPECT_EQ(WindowFromPoint(TPoint{O.X + 1, O.Y + 1}), P->Handle());
  EXPECT_EQ(FindControl(P->Handle()), P);
  EXPECT_EQ(FindControl(0), nullptr);
}
