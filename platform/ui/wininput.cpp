// Native input to messages: mouse routing by hit test, capture, double clicks, the wheel, keys,
// focus, activation, cursors, the size loop, and the default window procedure.
#include <algorithm>
#include <cairo.h>
#include <cstdlib>

#include "platform/ui/winsys_impl.h"

// Turns backend events into window messages: HandleNativeEvent sends mouse and key events to
// MouseEvent and KeyEvent, which update the shared state behind S() and then queue the result with
// Post. Activation, cursor and size messages are instead sent at once, so window procedures run in
// the middle of these functions and may destroy windows; handles are therefore looked up again
// with Find after such calls. SetFocus, SetCapture and SetActiveWindow change the same shared
// state and send the matching notifications in a fixed order. What a window leaves unhandled ends
// in DefWindowProc, which starts size and scroll tracking; later mouse events then go to the
// tracker before normal routing.
void lu_ui_DefaultNCCalcSize(HWND Wnd, TNCCalcSizeParams* P);
void lu_ui_DefaultNCPaint(HWND Wnd);

using namespace lu_ui_detail;

namespace {

// The one edge drag that can run at a time. StartSizeTrack fills it, SizeTrackMouse reads it on
// each mouse event, and the other fields mean something only while Active is true.
struct TSizeTrack {
  bool Active = false;
  HWND Wnd = 0;
  Integer Edge = 0;  // WMSZ_*
  // Screen position of the press; moves are measured from here and not from the previous move.
  TPoint Start{0, 0};
  TRect StartRect{0, 0, 0, 0};  // screen
};

TSizeTrack& SizeTrack() {
  static TSizeTrack T;
  return T;
}

// Zero means the hit code is no sizing edge. Both WM_NCLBUTTONDOWN and StartSizeTrack rely on that
// to tell a resize from other non-client presses.
Integer EdgeOfHit(Integer Hit) {
  switch (Hit) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT: case HTGROWBOX: return WMSZ_BOTTOMRIGHT;
  }
  return 0;
}

// Reads the key table, so SetKey must already have run for the current event. On a left release
// MK_LBUTTON is therefore already gone from the message.
WPARAM MouseKeys() {
  WPARAM K = 0;
  if (GetKeyState(VK_LBUTTON) < 0) K |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) K |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) K |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) K |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) K |= MK_CONTROL;
  return K;
}

// The message point comes from S().CursorPos, which MouseEvent must have updated before it posts.
// An event without a time gets the current tick count.
void Post(HWND Wnd, UINT Msg, WPARAM W, LPARAM L, const TNativeEvent& E, const String& Text = {}) {
  TMsg M;
  M.hwnd = Wnd;
  M.message = Msg;
  M.wParam = W;
  M.lParam = L;
  M.time = E.Time ? E.Time : GetTickCount();
  M.pt = S().CursorPos;
  PostQueued(M, Text);
}

// The window that takes the mouse at a screen point, asking WM_NCHITTEST on the way:
// HTTRANSPARENT passes to what lies below; disabled children pass to their parent.
HWND HitWindow(TWin* W, const TPoint& P, Integer& Hit) {
  // A child's Rect is in its parent's client coordinates, so the point is converted once per
  // level, while P stays in screen coordinates for WM_NCHITTEST and the recursion.
  TPoint C = P;
  ScreenToClient(W->Id, C);
  // Works on a copy of the child list, since a WM_NCHITTEST handler may create, destroy or reorder
  // children during the loop.
  for (HWND Ch : std::vector<HWND>(W->Children)) {
    TWin* CW = Find(Ch);
    if (!CW || !CW->Visible || !CW->Enabled || !PtInRect(CW->Rect, C)) continue;
    // Window regions are relative to the window's own top left corner, not to its client area.
    if (CW->WindowRgn && !CW->WindowRgn->Contains(C.X - CW->Rect.Left, C.Y - CW->Rect.Top))
      continue;
    // A zero result means the child let the point through, so the next sibling below is tried and
    // finally this window itself. A transparent label over a button thus gives the button.
    if (HWND R = HitWindow(CW, P, Hit)) return R;
  }
  if (!Find(W->Id)) return 0;
  Hit = static_cast<Integer>(SendMessage(W->Id, WM_NCHITTEST, 0, PointToLParam(P)));
  if (Hit == HTTRANSPARENT) return 0;
  return W->Id;
}

// Disabled top-level windows are not skipped here, unlike disabled children in HitWindow.
// MouseEvent needs them as targets to beep when a modal window blocks them.
HWND RouteMouse(const TPoint& P, Integer& Hit) {
  Hit = HTNOWHERE;
  for (HWND T : std::vector<HWND>(S().TopLevels)) {
    TWin* W = Find(T);
    if (!W || !W->Visible || !PtInRect(W->Rect, P)) continue;
    if (W->WindowRgn && !W->WindowRgn->Contains(P.X - W->Rect.Left, P.Y - W->Rect.Top)) continue;
    if (HWND R = HitWindow(W, P, Hit)) return R;
  }
  return 0;
}

// The button's enum value indexes the rows, so these must stay in the enum's order: left, right,
// middle. Kind picks the column.
UINT ButtonMsg(TNativeMouseButton B, Integer Kind /*0 down,1 up,2 dbl*/, bool NC) {
  static const UINT Client[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  // A right or middle double click outside the client area is reported as another press; only the
  // left button has its own double click message here.
  static const UINT NonClient[3][3] = {
      {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK},
      {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDOWN},
      {WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDOWN}};
  return NC ? NonClient[B][Kind] : Client[B][Kind];
}

Word ButtonVK(TNativeMouseButton B) {
  return B == nmbLeft ? VK_LBUTTON : B == nmbRight ? VK_RBUTTON : VK_MBUTTON;
}

// Bit 0x80 says the key is down, bit 1 is the toggle that flips on each change from up to down.
// From 0x00 a press gives 0x81, the release 0x01, the next press 0x80. A repeated press leaves the
// toggle alone, so holding Caps Lock doesn't make it flicker.
void SetKey(Word VK, bool Down) {
  Byte& K = S().Keys[VK & 0xFF];
  if (Down && !(K & 0x80)) K ^= 1;
  K = Down ? (K | 0x80) : (K & ~0x80);
}

// Brings the key table in line with the modifier state carried by the event, as a modifier may
// have changed while another application had the keyboard. Nothing is touched when both agree,
// which keeps the toggle bits intact.
void SyncModifiers(const TShiftState& Shift) {
  auto Sync = [](Word VK, Word L, Word R, bool Down) {
    if (Down == (GetKeyState(VK) < 0)) return;
    SetKey(VK, Down);
    // The event doesn't tell left from right, so a release clears both sides, while a press sets
    // only the common key.
    if (!Down) SetKey(L, false), SetKey(R, false);
  };
  Sync(VK_SHIFT, VK_LSHIFT, VK_RSHIFT, Shift.Contains(ssShift));
  Sync(VK_CONTROL, VK_LCONTROL, VK_RCONTROL, Shift.Contains(ssCtrl));
  Sync(VK_MENU, VK_LMENU, VK_RMENU, Shift.Contains(ssAlt));
}

void MouseEvent(const TNativeEvent& E) {
  SyncModifiers(E.Shift);
  // Must come before anything is posted or sent, because Post and GetCursorPos report this
  // position.
  S().CursorPos = E.ScreenPos;
  if (E.Kind == neMouseDown) SetKey(ButtonVK(E.Button), true);
  if (E.Kind == neMouseUp) SetKey(ButtonVK(E.Button), false);
  // A running scroll or size drag takes moves and buttons before any routing, so no window gets
  // them as ordinary mouse messages. The wheel is let through.
  if (E.Kind != neMouseWheel) {
    if (ScrollTrackMouse(E.Kind, E.ScreenPos)) return;
    if (SizeTrackMouse(E.Kind, E.ScreenPos)) return;
  }
  if (E.Kind == neMouseWheel) {
    // The wheel goes to the focused window; its default passes it up the parents.
    HWND Target = S().Focus ? S().Focus : S().Active;
    if (!Target) return;
    // Keys go in the low word and the signed delta in the high word. A delta of -120 with no keys
    // gives 0xFF880000; the mask removes the sign extension a 64-bit WPARAM would otherwise carry.
    Post(Target, WM_MOUSEWHEEL, static_cast<WPARAM>(MakeLong(static_cast<Integer>(MouseKeys()),
                                                             E.WheelDelta)) & 0xFFFFFFFFu,
         PointToLParam(E.ScreenPos), E);
    return;
  }
  // With a capture no hit test is made and Hit stays HTCLIENT, so the capturing window gets client
  // messages even when the pointer is over its frame or outside it.
  Integer Hit = HTCLIENT;
  HWND Target = S().Capture;
  if (!Target) Target = RouteMouse(E.ScreenPos, Hit);
  // The pointer left the window it was over.
  if (S().MouseWnd && S().MouseWnd != Target && Find(S().MouseWnd))
    Post(S().MouseWnd, WM_MOUSELEAVE, 0, 0, E);
  S().MouseWnd = Target;
  if (!Target) return;
  TWin* W = Find(Target);
  UINT Msg = WM_MOUSEMOVE;
  // Index for ButtonMsg; -1 marks a plain move.
  Integer Kind = E.Kind == neMouseDown ? 0 : E.Kind == neMouseUp ? 1 : -1;
  bool NC = Hit != HTCLIENT && !S().Capture;
  if (Kind >= 0) Msg = ButtonMsg(E.Button, Kind, NC);
  else if (NC) Msg = WM_NCMOUSEMOVE;
  if (E.Kind == neMouseDown) {
    TWin* Top = TopOf(W);
    // A disabled top-level window (another one is modal) only beeps.
    if (!Top->Enabled || !W->Enabled) {
      MessageBeep(0);
      return;
    }
    if (Top->Id != S().Active && !Top->NoActivate) {
      // Sent, not posted, because the answer decides whether the press is delivered at all. The
      // low word holds the hit code and the high word the mouse message. MA_NOACTIVATE falls
      // through: the press arrives without activation.
      LRESULT MA = SendMessage(Target, WM_MOUSEACTIVATE, Top->Id, MakeLong(Hit, Msg));
      if (!Find(Target)) return;
      if (MA == MA_ACTIVATE || MA == MA_ACTIVATEANDEAT) {
        SetActiveWindow(Top->Id);
        if (!Find(Target)) return;
      }
      // The two "eat" answers drop the press here, before it is recorded as the first half of a
      // double click.
      if (MA == MA_ACTIVATEANDEAT || MA == MA_NOACTIVATEANDEAT) return;
    }
    // Double clicks: the same window and button, in time, not far off.
    if (!NC || true) {
      uint32_t Now = E.Time ? E.Time : GetTickCount();
      // A window gets double clicks only if its class has CS_DBLCLKS. LastWasDouble stops a third
      // quick press from pairing with the second: four quick presses give down, double, down,
      // double.
      bool Dbl = (GetClassStyle(Target) & CS_DBLCLKS) && S().LastDownWnd == Target &&
                 S().LastDownMsg == Msg && !S().LastWasDouble &&
                 Now - S().LastDownTime <= GetDoubleClickTime() &&
                 std::abs(E.ScreenPos.X - S().LastDownPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                 std::abs(E.ScreenPos.Y - S().LastDownPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
      S().LastDownWnd = Target;
      // Stores the plain down message, before Msg may become the double click one, so that the
      // next press compares like with like.
      S().LastDownMsg = Msg;
      S().LastDownTime = Now;
      S().LastDownPos = E.ScreenPos;
      S().LastWasDouble = Dbl;
      if (Dbl) Msg = ButtonMsg(E.Button, 2, NC);
    }
  }
  if (Kind < 0 || E.Kind == neMouseDown) {
    // The cursor: asked of the window under the pointer.
    if (!S().Capture)
      SendMessage(Target, WM_SETCURSOR, Target, MakeLong(Hit, Msg));
    if (!Find(Target)) return;
  }
  if (NC) {
    // Non-client messages carry the hit code and screen coordinates; client ones carry the key
    // flags and client coordinates.
    Post(Target, Msg, static_cast<WPARAM>(Hit), PointToLParam(E.ScreenPos), E);
  } else {
    TPoint C = E.ScreenPos;
    ScreenToClient(Target, C);
    Post(Target, Msg, MouseKeys(), PointToLParam(C), E);
  }
}

void KeyEvent(const TNativeEvent& E) {
  SyncModifiers(E.Shift);
  bool Down = E.Kind == neKeyDown;
  // Must be read before SetKey overwrites it; it tells a repeated press from a first one.
  bool WasDown = GetKeyState(E.Key) < 0;
  SetKey(E.Key, Down);
  HWND Target = S().Focus ? S().Focus : S().Active;
  if (!Target) return;
  // The test on E.Key covers the release of Alt itself: the table already shows it up by then, yet
  // the message must still be WM_SYSKEYUP.
  bool Alt = GetKeyState(VK_MENU) < 0 || E.Key == VK_MENU;
  bool Ctrl = GetKeyState(VK_CONTROL) < 0;
  // Alt (without Ctrl) and F10 make system keys.
  bool Sys = (Alt && !Ctrl) || E.Key == VK_F10;
  UINT Msg = Down ? (Sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (Sys ? WM_SYSKEYUP : WM_KEYUP);
  // The low word is the repeat count, always 1. Bit 30 says the key was down before, bit 31 that
  // it is being released, so a first press of A gives 1, a repeated one 0x40000001 and its release
  // 0xC0000001.
  LPARAM L = 1;
  if (Alt && !Ctrl) L |= KF_ALTDOWN_LPARAM;
  if (Down && (WasDown || E.Repeat)) L |= 0x40000000;
  if (!Down) L |= static_cast<LPARAM>(0xC0000000u);
  // The typed text travels with the press only, so a release can't enter it a second time.
  Post(Target, Msg, E.Key, L, E, Down ? E.Text : String());
}

// Active is cleared before the messages go out, so handlers that ask GetActiveWindow get 0.
// S().Focus is left as it is.
void Deactivate() {
  HWND Old = S().Active;
  S().Active = 0;
  if (Old) {
    SendMessage(Old, WM_NCACTIVATE, 0, 0);
    SendMessage(Old, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  // The flag makes WM_ACTIVATEAPP go out once per change, even when focus loss is reported
  // repeatedly.
  if (S().AppActive) {
    S().AppActive = false;
    for (HWND T : std::vector<HWND>(S().TopLevels)) SendMessage(T, WM_ACTIVATEAPP, 0, 0);
  }
}

}  // namespace

namespace lu_ui_detail {

bool SizeTrackActive() { return SizeTrack().Active; }

// Called from the default WM_NCLBUTTONDOWN. A hit code that is no edge leaves tracking off and
// sends nothing.
void StartSizeTrack(TWin* W, Integer Hit, const TPoint& ScreenPos) {
  TSizeTrack& T = SizeTrack();
  T = TSizeTrack();
  T.Edge = EdgeOfHit(Hit);
  if (!T.Edge) return;
  T.Active = true;
  T.Wnd = W->Id;
  T.Start = ScreenPos;
  GetWindowRect(W->Id, T.StartRect);
  SendMessage(W->Id, WM_ENTERSIZEMOVE, 0, 0);
  // The capture grabs the pointer, so the drag goes on when it leaves the window; the mouse-up
  // branch of SizeTrackMouse gives it back.
  SetCapture(T.Wnd);
}

// Returns true when the event belongs to the drag and must go no further, which includes extra
// button presses during it.
bool SizeTrackMouse(UINT NativeKind, const TPoint& P) {
  TSizeTrack& T = SizeTrack();
  if (!T.Active) return false;
  if (!Find(T.Wnd)) {
    T.Active = false;
    return false;
  }
  if (NativeKind == neMouseMove) {
    Integer DX = P.X - T.Start.X, DY = P.Y - T.Start.Y;
    // Each move starts again from the original rectangle, so snapping done in WM_SIZING can't add
    // up. With a right edge at 300 grabbed at x 300, a pointer at 340 gives 340 whatever the moves
    // between gave.
    TRect R = T.StartRect;
    switch (T.Edge) {
      case WMSZ_LEFT: R.Left += DX; break;
      case WMSZ_RIGHT: R.Right += DX; break;
      case WMSZ_TOP: R.Top += DY; break;
      case WMSZ_BOTTOM: R.Bottom += DY; break;
      case WMSZ_TOPLEFT: R.Left += DX, R.Top += DY; break;
      case WMSZ_TOPRIGHT: R.Right += DX, R.Top += DY; break;
      case WMSZ_BOTTOMLEFT: R.Left += DX, R.Bottom += DY; break;
      case WMSZ_BOTTOMRIGHT: R.Right += DX, R.Bottom += DY; break;
    }
    // An edge dragged past the opposite one gives a size of zero, never a negative one.
    if (R.Right < R.Left) R.Right = R.Left;
    if (R.Bottom < R.Top) R.Bottom = R.Top;
    // The window may change the rectangle (snapping, limits).
    SendMessage(T.Wnd, WM_SIZING, static_cast<WPARAM>(T.Edge), reinterpret_cast<LPARAM>(&R));
    // The WM_SIZING handler may have destroyed the window; the event still counts as used.
    if (!Find(T.Wnd)) return true;
    TPoint TL = R.TopLeft();
    // The drag works in screen coordinates, but a child is placed in its parent's client
    // coordinates.
    if (HWND P2 = (IsTopLevel(T.Wnd) ? 0 : ::GetParent(T.Wnd))) ScreenToClient(P2, TL);
    SetWindowPos(T.Wnd, 0, TL.X, TL.Y, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (NativeKind == neMouseUp) {
    HWND H = T.Wnd;
    // Tracking ends before the capture is released and WM_EXITSIZEMOVE is sent, so handlers of
    // both already find SizeTrackActive false.
    T.Active = false;
    if (S().Capture == H) ReleaseCapture();
    SendMessage(H, WM_EXITSIZEMOVE, 0, 0);
  }
  return true;
}

// Removes the handle from drag, hover and double click state, so that later events can't refer to
// it. Focus, activation and capture are not touched here.
void ForgetWindowInput(HWND Wnd) {
  if (SizeTrack().Active && SizeTrack().Wnd == Wnd) SizeTrack().Active = false;
  EndScrollTrack(Wnd);
  if (S().MouseWnd == Wnd) S().MouseWnd = 0;
  if (S().LastDownWnd == Wnd) S().LastDownWnd = 0;
}

void HandleNativeEvent(const TNativeEvent& E) {
  switch (E.Kind) {
    case neMouseMove: case neMouseDown: case neMouseUp: case neMouseWheel:
      MouseEvent(E);
      break;
    case neKeyDown: case neKeyUp:
      KeyEvent(E);
      break;
    case neExpose:
      for (HWND T : S().TopLevels)
        if (TWin* W = Find(T); W && W->Native == E.Window && W->Backing) {
          // An expose only copies finished pixels from the backing surface and sends no WM_PAINT.
          // The flush completes pending cairo drawing before the backend reads the surface.
          cairo_surface_flush(W->Backing);
          Backend().Present(W->Native, W->Backing, E.Rect);
        }
      break;
    case neConfigure:
      for (HWND T : std::vector<HWND>(S().TopLevels)) {
        TWin* W = Find(T);
        if (!W || W->Native != E.Window) continue;
        // Nothing changed, for instance when the native side confirms a rectangle that is already
        // stored; without this test handlers would get needless WM_MOVE messages.
        if (W->Rect == E.Rect) break;
        bool Sized = W->Rect.Width() != E.Rect.Width() || W->Rect.Height() != E.Rect.Height();
        W->Rect = E.Rect;
        if (Sized) {
          EnsureBacking(W);
          // False holds back WM_SIZE, which is sent further down after WM_MOVE, when the new frame
          // and the invalid region are in place.
          RecalcFrame(W, false);
          if (!(W = Find(T))) break;
          W->NCPaint = true;
          InvalidateWin(W, TRegion(TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()}),
                        true, true);
        }
        SendMessage(T, WM_MOVE, 0, MakeLong(E.Rect.Left, E.Rect.Top));
        if (Sized && Find(T))
          SendMessage(T, WM_SIZE, SIZE_RESTORED,
                      MakeLong(W->ClientInWin.Width(), W->ClientInWin.Height()));
        break;
      }
      break;
    case neFocusIn:
      for (HWND T : std::vector<HWND>(S().TopLevels))
        if (TWin* W = Find(T); W && W->Native == E.Window) {
          // Windows that may not become active are skipped. The second branch covers focus
          // returning to the application without a new window to activate.
          if (!W->NoActivate && !(W->Style & WS_CHILD) && W->Enabled && T != S().Active)
            SetActiveWindow(T);
          else if (!S().AppActive)
            SetActiveWindow(S().Active ? S().Active : T);
          break;
        }
      break;
    case neFocusOut: {
      // Another application took the focus (our own windows say neFocusIn when it is theirs).
      bool Ours = false;
      for (HWND T : S().TopLevels)
        if (TWin* W = Find(T); W && W->Native == E.Window && T == S().Active) Ours = true;
      // Loss reported for a window that isn't the active one is ignored. A zero window stands for
      // the application as a whole.
      if (Ours || E.Window == 0) Deactivate();
      break;
    }
    case neCloseRequest:
      for (HWND T : S().TopLevels)
        if (TWin* W = Find(T); W && W->Native == E.Window) {
          // Posted as a system command, so the window can refuse; by default it leads to WM_CLOSE
          // and then DestroyWindow.
          Post(T, WM_SYSCOMMAND, SC_CLOSE, 0, E);
          break;
        }
      break;
    case neQuit:
      PostQuitMessage(0);
      break;
    default:
      break;
  }
}

}  // namespace lu_ui_detail

// Drains the backend's queue completely. Most input only gets queued as messages, but activation,
// cursor and resize handlers can run inside this call.
void PumpNativeEvents() {
  TNativeEvent E;
  while (Backend().NextEvent(E)) HandleNativeEvent(E);
}

// ---- focus, capture, activation ----------------------------------------------------------------
HWND GetFocus() { return Find(S().Focus) ? S().Focus : 0; }

// Returns the window that had the focus, or 0 if Wnd is unknown, disabled or inside a disabled
// parent; in those cases the focus stays where it was.
HWND SetFocus(HWND Wnd) {
  HWND Old = GetFocus();
  if (Wnd == 0) {
    if (Old) {
      S().Focus = 0;
      SendMessage(Old, WM_KILLFOCUS, 0, 0);
    }
    return Old;
  }
  TWin* W = Find(Wnd);
  if (!W || !W->Enabled) return 0;
  for (TWin* P = W; P; P = P->Parent ? Find(P->Parent) : nullptr)
    if (!P->Enabled) return 0;
  if (Wnd == Old) return Old;
  TWin* Top = TopOf(W);
  if (Top->Id != S().Active && !Top->NoActivate && !(Top->Style & WS_CHILD)) {
    // Focusing a window of another top-level window activates that one first (its default
    // WM_ACTIVATE may focus something itself; the focus then moves on to Wnd).
    SetActiveWindow(Top->Id);
    if (!Find(Wnd)) return Old;
    // Activation may have moved the focus, so the old owner is read again; otherwise WM_KILLFOCUS
    // could go to a window that has already lost it.
    Old = GetFocus();
    if (Old == Wnd) return Old;
  }
  if (Old) SendMessage(Old, WM_KILLFOCUS, Wnd, 0);
  if (!Find(Wnd)) return Old;
  // Set between the two messages: WM_KILLFOCUS still finds the old focus, WM_SETFOCUS already
  // finds the new one.
  S().Focus = Wnd;
  SendMessage(Wnd, WM_SETFOCUS, Old, 0);
  return Old;
}

HWND GetCapture() { return Find(S().Capture) ? S().Capture : 0; }

// An unknown handle, 0 included, leaves the present capture alone; only ReleaseCapture ends it.
HWND SetCapture(HWND Wnd) {
  HWND Old = GetCapture();
  if (!Find(Wnd)) return Old;
  // Stored before WM_CAPTURECHANGED is sent, so the old owner's handler already sees the new one.
  S().Capture = Wnd;
  if (TWin* T = TopOf(Find(Wnd)); T && T->Native) Backend().GrabPointer(T->Native);
  if (Old && Old != Wnd) SendMessage(Old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(Wnd));
  return Old;
}

bool ReleaseCapture() {
  // Takes the raw handle, not GetCapture, so the native grab is undone even if the capturing
  // window is gone. Clearing it first makes a nested call from the WM_CAPTURECHANGED handler do
  // nothing.
  HWND Old = S().Capture;
  S().Capture = 0;
  if (Old) {
    Backend().UngrabPointer();
    if (Find(Old)) SendMessage(Old, WM_CAPTURECHANGED, 0, 0);
  }
  return true;
}

HWND GetActiveWindow() { return Find(S().Active) ? S().Active : 0; }

// A child is replaced by its top-level window. The return value is the previously active window,
// or 0 for an unknown handle, so it doesn't tell whether the activation took place.
HWND SetActiveWindow(HWND Wnd) {
  TWin* W = Find(Wnd);
  if (!W) return 0;
  W = TopOf(W);
  Wnd = W->Id;
  HWND Old = GetActiveWindow();
  if (W->NoActivate || (W->Style & WS_CHILD) || !W->Enabled) return Old;
  // The application becomes active before any single window does. This also runs if Wnd is already
  // the active one, which lets focus-in restore the flag alone.
  if (!S().AppActive) {
    S().AppActive = true;
    for (HWND T : std::vector<HWND>(S().TopLevels)) SendMessage(T, WM_ACTIVATEAPP, 1, 0);
  }
  if (Old == Wnd) return Old;
  if (Old) {
    SendMessage(Old, WM_NCACTIVATE, 0, 0);
    SendMessage(Old, WM_ACTIVATE, WA_INACTIVE, Wnd);
  }
  // The old window's handlers may have destroyed the new one; Active then stays unchanged.
  if (!Find(Wnd)) return Old;
  S().Active = Wnd;
  auto& TL = S().TopLevels;
  if (std::find(TL.begin(), TL.end(), Wnd) != TL.end() && W->Visible) {
    // Raises the window without SWP activation, since the activation is already under way here.
    SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (W->Native) Backend().ActivateNativeWindow(W->Native);
  SendMessage(Wnd, WM_NCACTIVATE, 1, 0);
  SendMessage(Wnd, WM_ACTIVATE, WA_ACTIVE, Old);
  return Old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
// SetActiveWindow returns 0 when no window was active before, so the second test is needed to
// recognise that success.
bool SetForegroundWindow(HWND Wnd) { return SetActiveWindow(Wnd) || GetActiveWindow() == Wnd; }
bool IsApplicationActive() { return S().AppActive; }

// ---- cursor ----------------------------------------------------------------------------------
HCURSOR SetCursor(HCURSOR Cursor) {
  HCURSOR Old = S().Cursor;
  S().Cursor = Cursor;
  // The native cursor belongs to a top-level window: the one under the pointer, or the capturing
  // one when the pointer is outside our windows.
  HWND Under = WindowFromPoint(S().CursorPos);
  if (!Under) Under = S().Capture;
  if (TWin* T = TopOf(Find(Under)); T && T->Native) Backend().SetNativeCursor(T->Native, Cursor);
  return Old;
}
HCURSOR GetCursor() { return S().Cursor; }
bool GetCursorPos(TPoint& P) {
  P = S().CursorPos;
  return true;
}
bool SetCursorPos(Integer X, Integer Y) {
  // Only asks the backend to move the pointer; the new position isn't stored here.
  Backend().SetCursorPos(TPoint{X, Y});
  return true;
}

// ---- the default window procedure --------------------------------------------------------------
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WP, LPARAM LP) {
  TWin* W = Find(Wnd);
  if (!W) return 0;
  switch (Msg) {
    case WM_NCCREATE:
      return 1;
    case WM_NCCALCSIZE:
      lu_ui_DefaultNCCalcSize(Wnd, reinterpret_cast<TNCCalcSizeParams*>(LP));
      return 0;
    case WM_NCPAINT:
      lu_ui_DefaultNCPaint(Wnd);
      return 0;
    case WM_PAINT: {
      if (WP) return 0;  // painting into a given context: nothing of its own to draw
      // The pair does the necessary work without drawing: BeginPaint takes the invalid region and
      // has the background erased, EndPaint marks the result for presenting.
      TPaintStruct PS;
      BeginPaint(Wnd, PS);
      EndPaint(Wnd, PS);
      return 0;
    }
    case WM_ERASEBKGND: {
      HDC DC = reinterpret_cast<HDC>(WP);
      if (!DC) return 0;
      DC->Brush()->SetColor(clBtnFace);
      TRect R;
      GetClientRect(Wnd, R);
      DC->FillRect(R);
      // Tells BeginPaint that the background is done, so fErase becomes false.
      return 1;
    }
    case WM_NCHITTEST: {
      TPoint P = LParamToPoint(LP);
      TRect WR;
      GetWindowRect(Wnd, WR);
      TPoint WinPt{P.X - WR.Left, P.Y - WR.Top};
      // Order matters: client area, then scroll bars, then sizing edges, so that a bar lying at
      // the edge scrolls and doesn't resize.
      if (PtInRect(W->ClientInWin, WinPt)) return HTCLIENT;
      if (Integer H = ScrollBarHit(W, WinPt); H != HTNOWHERE) return H;
      // Framed top-level windows are resized by the native side, so edges are reported only for
      // frames drawn here.
      bool OwnFrame = !IsTop(W) || IsOverrideRedirect(W->Style);
      if ((W->Style & WS_THICKFRAME) && OwnFrame) {
        Integer B = 4;
        bool L = WinPt.X < B, R = WinPt.X >= WR.Width() - B;
        bool T = WinPt.Y < B, Bo = WinPt.Y >= WR.Height() - B;
        // Corners come before sides, as a corner point satisfies both tests. In a window 200 by
        // 100 the point (2, 97) is left and bottom, as 97 >= 96, and gives HTBOTTOMLEFT.
        if (T && L) return HTTOPLEFT;
        if (T && R) return HTTOPRIGHT;
        if (Bo && L) return HTBOTTOMLEFT;
        if (Bo && R) return HTBOTTOMRIGHT;
        if (L) return HTLEFT;
        if (R) return HTRIGHT;
        if (T) return HTTOP;
        if (Bo) return HTBOTTOM;
      }
      return HTBORDER;
    }
    case WM_NCLBUTTONDOWN: {
      Integer Hit = static_cast<Integer>(WP);
      if (Hit == HTVSCROLL || Hit == HTHSCROLL) {
        StartScrollTrack(W, Hit, LParamToPoint(LP));
      } else if (EdgeOfHit(Hit)) {
        StartSizeTrack(W, Hit, LParamToPoint(LP));
      }
      return 0;
    }
    case WM_SETCURSOR: {
      // The parent decides first; then the hit code's cursor.
      HWND P = W->Parent;
      if (P && SendMessage(P, WM_SETCURSOR, WP, LP)) return 1;
      // Hit codes can be negative, such as HTTRANSPARENT, so the word is read as a signed value.
      Integer Hit = static_cast<SmallInt>(LoWord(static_cast<NativeUInt>(LP)));
      switch (Hit) {
        case HTLEFT: case HTRIGHT: SetCursor(-9); return 1;     // crSizeWE
        case HTTOP: case HTBOTTOM: SetCursor(-7); return 1;     // crSizeNS
        case HTTOPLEFT: case HTBOTTOMRIGHT: case HTGROWBOX: SetCursor(-8); return 1;  // crSizeNWSE
        case HTTOPRIGHT: case HTBOTTOMLEFT: SetCursor(-6); return 1;  // crSizeNESW
        case HTCLIENT: case HTVSCROLL: case HTHSCROLL: case HTBORDER:
          if (!P) SetCursor(-2);  // crArrow
          return P ? 0 : 1;
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (W->Parent) {
        LRESULT R = SendMessage(W->Parent, WM_MOUSEACTIVATE, WP, LP);
        if (R) return R;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
      // Up the parents until one takes it.
      if (W->Parent) return SendMessage(W->Parent, WM_MOUSEWHEEL, WP, LP);
      return 0;
    case WM_ACTIVATE:
      if (LoWord(WP) != WA_INACTIVE) {
        HWND F = GetFocus();
        // The focus stays put if it is already on this window or inside it; otherwise activation
        // would take it away from a child control.
        if (!F || (F != Wnd && !IsChild(Wnd, F))) SetFocus(Wnd);
      }
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_SYSKEYDOWN:
      if (LoWord(WP) == VK_F4 && (LP & KF_ALTDOWN_LPARAM))
        return SendMessage(GetTopLevel(Wnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      if (LoWord(WP) == VK_F10 || LoWord(WP) == VK_MENU)
        return 0;
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and released alone asks for the menu bar.
      if (LoWord(WP) == VK_MENU || LoWord(WP) == VK_F10)
        return SendMessage(GetTopLevel(Wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // Alt+character asks for the menu with that key; without a menu bar it beeps.
      if (WP != VK_RETURN && WP != VK_ESCAPE)
        return SendMessage(GetTopLevel(Wnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(WP));
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for internal use, so they are masked
      // off before comparing.
      switch (WP & 0xFFF0) {
        case SC_CLOSE: return SendMessage(Wnd, WM_CLOSE, 0, 0);
        // LP is the character typed with Alt. Zero, from releasing Alt or F10, and a space stay
        // silent; any other character beeps.
        case SC_KEYMENU: if (LP && LP != ' ') MessageBeep(0); return 0;
        case SC_MAXIMIZE: ShowWindow(Wnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(Wnd, SW_RESTORE); return 0;
      }
      return 0;
    case WM_CLOSE:
      // Closing destroys by default. A window that wants to stay open must handle WM_CLOSE and not
      // pass it on.
      DestroyWindow(Wnd);
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(W->Text.size());
    case WM_SETTEXT:
      // LP points to a String object here, not to a character array; the same holds for
      // WM_GETTEXT.
      if (LP) SetWindowText(Wnd, *reinterpret_cast<const String*>(LP));
      return 1;
    case WM_GETTEXT:
      if (LP) *reinterpret_cast<String*>(LP) = W->Text;
      return static_cast<LRESULT>(W->Text.size());
    case WM_GETMINMAXINFO:
      return 0;
    case WM_CANCELMODE:
      EndScrollTrack(Wnd);
      if (S().Capture == Wnd) ReleaseCapture();
      return 0;
  }
  return 0;
}
