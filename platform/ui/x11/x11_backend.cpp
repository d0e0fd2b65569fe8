// The X11 backend: real top-level windows through Xlib, drawn by copying the window layer's
// backing image surface to the window: with XPutImage straight from the backing's pixels when
// the screen stores pixels as the backing does (32-bit TrueColor), else with cairo-xlib, which
// converts.
//
// What the window system relies on here:
// - Every native window is an X top-level (a child of the root); TNativeWindow is its XID, so
//   another X client (the test's probe) can address it.
// - Popups are override-redirect windows: no manager, no frame, placed exactly where asked. They
//   never take the X input focus; the application's framed windows keep it and the window layer
//   routes the keys to the active popup itself.
// - Window kinds become the manager's hints:
//     nwkDialog      _NET_WM_WINDOW_TYPE_DIALOG
//     nwkToolWindow  _NET_WM_WINDOW_TYPE_UTILITY, _NET_WM_STATE_SKIP_TASKBAR
//     nwkPopup       override-redirect, save-under; type DROPDOWN_MENU (TOOLTIP with NoActivate)
//     nwkStayOnTop   _NET_WM_STATE_ABOVE
//     nwkModal       _NET_WM_STATE_MODAL (and WM_TRANSIENT_FOR the owner)
//     nwkNoActivate  WM_HINTS input False, _NET_WM_USER_TIME 0
//     Maximized      _NET_WM_STATE_MAXIMIZED_VERT + _HORZ
//   A window that is already mapped gets the state changes as _NET_WM_STATE client messages to
//   the root, as the manager expects; a change of override-redirect re-maps the window.
// - Keys go through XIM (Xutf8LookupString) when an input method opens, else XLookupString and
//   our own keysym-to-Unicode step. The virtual key comes from the unshifted keysym, except on
//   the keypad, where Num Lock decides between digits and navigation keys.
// - The clipboard is the CLIPBOARD selection. While we own it the data is ours and is served on
//   SelectionRequest (TARGETS, UTF8_STRING, text/plain;charset=utf-8, TEXT, STRING, image/png);
//   otherwise it is requested from the owner with a time-out, so a dead owner never hangs us.
//   Large incoming transfers (INCR) are read in chunks.
// - Activation: FocusIn/FocusOut of the X focus. Focus passing between two of our own windows
//   is reported as the FocusIn alone, so the application never seems inactive in between.
// - X protocol errors (a window destroyed by the manager under our feet, focus on a window being
//   unmapped) are counted and ignored: none of them may end the program. A lost connection is
//   reported once as neQuit; after it every call is answered without the server.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/messages.h"
#include "platform/ui/x11/x11_keys.h"

namespace {

// Xlib's protocol-error hook is process-wide; errors only ever mean that a window went away
// between our request and the server's answer, so they are counted and dropped.
unsigned long GX11ErrorCount = 0;

int IgnoreXError(Display*, XErrorEvent*) {
  ++GX11ErrorCount;
  return 0;
}

// A lost connection is reported here, and then (per display) to the backend, which tells the
// window layer with neQuit and stops talking to the server; the program is not ended from
// inside Xlib.
int ReportLostDisplay(Display*) {
  std::fprintf(stderr, "Lumitra: the connection to the X display was lost\n");
  std::fflush(stderr);
  return 0;
}

uint32_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// How long a clipboard request may wait for the owner.
constexpr uint32_t ClipboardTimeoutMs = 1500;

// Atoms the backend uses, interned in one round trip.
enum TAtomId {
  aWM_PROTOCOLS, aWM_DELETE_WINDOW, aWM_STATE, aNET_WM_NAME, aUTF8_STRING, aNET_WM_PID,
  aNET_WM_WINDOW_TYPE, aNET_WM_WINDOW_TYPE_NORMAL, aNET_WM_WINDOW_TYPE_DIALOG,
  aNET_WM_WINDOW_TYPE_UTILITY, aNET_WM_WINDOW_TYPE_DROPDOWN_MENU, aNET_WM_WINDOW_TYPE_TOOLTIP,
  aNET_WM_STATE, aNET_WM_STATE_ABOVE, aNET_WM_STATE_MODAL, aNET_WM_STATE_SKIP_TASKBAR,
  aNET_WM_STATE_MAXIMIZED_VERT, aNET_WM_STATE_MAXIMIZED_HORZ, aNET_WM_USER_TIME,
  aNET_ACTIVE_WINDOW, aNET_WORKAREA, aNET_CURRENT_DESKTOP, aNET_SUPPORTING_WM_CHECK,
  aCLIPBOARD, aTARGETS, aTEXT, aTEXT_PLAIN_UTF8, aIMAGE_PNG, aINCR, aLU_SELECTION,
  aLU_TIMESTAMP, aAtomCount
};

const char* const AtomNames[aAtomCount] = {
  "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID",
  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
  "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
  "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL",
  "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
  "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP",
  "_NET_SUPPORTING_WM_CHECK", "CLIPBOARD", "TARGETS", "TEXT", "text/plain;charset=utf-8",
  "image/png", "INCR", "LU_SELECTION", "LU_TIMESTAMP",
};

// The class library's cursor ids and the X font cursors standing for them. crNone (-1) is an
// empty cursor made from a blank pixmap.
struct TCursorShape {
  int Id;
  unsigned Shape;
};
const TCursorShape CursorShapes[] = {
  {0, XC_left_ptr},              // crDefault
  {-2, XC_left_ptr},             // crArrow
  {-3, XC_crosshair},            // crCross
  {-4, XC_xterm},                // crIBeam
  {-5, XC_fleur},                // crSize
  {-6, XC_bottom_left_corner},   // crSizeNESW
  {-7, XC_sb_v_double_arrow},    // crSizeNS
  {-8, XC_bottom_right_corner},  // crSizeNWSE
  {-9, XC_sb_h_double_arrow},    // crSizeWE
  {-10, XC_center_ptr},          // crUpArrow
  {-11, XC_watch},               // crHourGlass
  {-12, XC_dotbox},              // crDrag
  {-13, XC_circle},              // crNoDrop
  {-14, XC_sb_h_double_arrow},   // crHSplit
  {-15, XC_sb_v_double_arrow},   // crVSplit
  {-16, XC_dotbox},              // crMultiDrag
  {-17, XC_watch},               // crSQLWait
  {-18, XC_circle},              // crNo
  {-19, XC_watch},               // crAppStart
  {-20, XC_question_arrow},      // crHelp
  {-21, XC_hand2},               // crHandPoint
  {-22, XC_fleur},               // crSizeAll
};

TShiftState ShiftFromXState(unsigned State) {
  TShiftState S;
  if (State & ShiftMask) S.Include(ssShift);
  if (State & ControlMask) S.Include(ssCtrl);
  if (State & Mod1Mask) S.Include(ssAlt);
  if (State & Button1Mask) S.Include(ssLeft);
  if (State & Button2Mask) S.Include(ssMiddle);
  if (State & Button3Mask) S.Include(ssRight);
  return S;
}

// Appends a code point as UTF-8.
void AppendUtf8(String& S, uint32_t C) {
  if (C < 0x80) {
    S += static_cast<char>(C);
  } else if (C < 0x800) {
    S += static_cast<char>(0xC0 | (C >> 6));
    S += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    S += static_cast<char>(0xE0 | (C >> 12));
    S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    S += static_cast<char>(0xF0 | (C >> 18));
    S += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// STRING (ISO Latin-1) <-> UTF-8 for clients that only speak the old target.
String Latin1ToUtf8(const unsigned char* P, size_t N) {
  String S;
  for (size_t i = 0; i < N; ++i) AppendUtf8(S, P[i]);
  return S;
}

String Utf8ToLatin1(const String& Text) {
  String S;
  const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  size_t N = Text.size(), i = 0;
  while (i < N) {
    unsigned char B = P[i];
    uint32_t C = B;
    size_t Len = 1;
    if (B >= 0xC0 && B < 0xE0 && i + 1 < N) {
      C = ((B & 0x1Fu) << 6) | (P[i + 1] & 0x3Fu);
      Len = 2;
    } else if (B >= 0xE0 && B < 0xF0 && i + 2 < N) {
      C = 0x100;  // outside Latin-1 either way
      Len = 3;
    } else if (B >= 0xF0 && i + 3 < N) {
      C = 0x100;
      Len = 4;
    }
    S += C <= 0xFF ? static_cast<char>(C) : '?';
    i += Len;
  }
  return S;
}

cairo_status_t AppendPngBytes(void* Closure, const unsigned char* Data, unsigned int Length) {
  static_cast<std::vector<unsigned char>*>(Closure)->insert(
      static_cast<std::vector<unsigned char>*>(Closure)->end(), Data, Data + Length);
  return CAIRO_STATUS_SUCCESS;
}

struct TPngReader {
  const std::vector<unsigned char>* Bytes;
  size_t Pos = 0;
};

cairo_status_t ReadPngBytes(void* Closure, unsigned char* Data, unsigned int Length) {
  auto* R = static_cast<TPngReader*>(Closure);
  if (R->Pos + Length > R->Bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(Data, R->Bytes->data() + R->Pos, Length);
  R->Pos += Length;
  return CAIRO_STATUS_SUCCESS;
}

// A copy of an image as an ARGB32 image surface (the clipboard keeps its own pixels).
cairo_surface_t* CopyToArgb32(cairo_surface_t* Src) {
  if (!Src || cairo_surface_status(Src) != CAIRO_STATUS_SUCCESS) return nullptr;
  int W = cairo_image_surface_get_width(Src), H = cairo_image_surface_get_height(Src);
  cairo_surface_t* Dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* Cr = cairo_create(Dst);
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(Cr, Src, 0, 0);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  cairo_surface_flush(Dst);
  return Dst;
}

struct TX11Window {
  Window Id = 0;
  Window Parent = 0;       // the root, or a manager's frame
  unsigned long BoundsSerial = 0;  // request number of our last move/size of it
  unsigned Kind = nwkNormal;
  bool Maximized = false;
  bool Mapped = false;     // MapNotify seen
  bool Shown = false;      // we asked for it to be shown
  bool FocusOnMap = false; // activation asked for before the window was viewable
  TRect Bounds{0, 0, 0, 0};
  cairo_surface_t* Surface = nullptr;  // cairo-xlib surface on the window
  XIC Ic = nullptr;
  int Cursor = 0;
};

class TX11Backend final : public TBackend {
 public:
  TX11Backend(Display* D) : FDisplay(D) {
    FScreen = DefaultScreen(D);
    FRoot = RootWindow(D, FScreen);
    XInternAtoms(D, const_cast<char**>(AtomNames), aAtomCount, False, FAtoms);
    int Supported = 0;
    FDetectableRepeat = XkbSetDetectableAutoRepeat(D, True, &Supported) && Supported;
    // The selection window: unmapped, owns CLIPBOARD, receives the transfers.
    XSetWindowAttributes A{};
    A.event_mask = PropertyChangeMask;
    FSelectionWindow = XCreateWindow(D, FRoot, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWEventMask, &A);
    OpenInputMethod();
    FDepth = DefaultDepth(D, FScreen);
    FGc = XCreateGC(D, FRoot, 0, nullptr);
    XSetGraphicsExposures(D, FGc, False);
    FDirectPut = CanPutDirect();
    if (pipe2(FWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) FWakePipe[0] = FWakePipe[1] = -1;
  }

  ~TX11Backend() override {
    for (auto& [Id, W] : FWindows) ReleaseWindow(W);
    FWindows.clear();
    if (FClipboardBitmap) cairo_surface_destroy(FClipboardBitmap);
    if (!FDead) {
      for (auto& [Id, C] : FCursors) XFreeCursor(FDisplay, C);
      if (FIm) XCloseIM(FIm);
      XDestroyWindow(FDisplay, FSelectionWindow);
    }
    // Also on a lost display: Xlib then only frees its own record of the GC.
    XFreeGC(FDisplay, FGc);
    XCloseDisplay(FDisplay);
    for (int Fd : FWakePipe)
      if (Fd >= 0) close(Fd);
  }

  const char* Name() const override { return "x11"; }

  // The server went away: say so once (neQuit) and stop talking to it.
  void DisplayLost() {
    if (FDead) return;
    FDead = true;
    FGrabWindow = 0;
    TNativeEvent E;
    E.Kind = neQuit;
    E.Time = MonotonicMs();
    FPending.push_back(E);
  }

  // ---- windows -------------------------------------------------------------------------------

  TNativeWindow CreateNativeWindow(const TNativeWindowParams& P) override {
    if (FDead) return 0;
    TRect B = SaneBounds(P.Bounds);
    XSetWindowAttributes A{};
    A.background_pixmap = 0;  // no background: the backing surface paints every pixel
    A.bit_gravity = NorthWestGravity;
    A.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                   LeaveWindowMask | FocusChangeMask | PropertyChangeMask;
    A.override_redirect = (P.Kind & nwkPopup) ? True : False;
    A.save_under = (P.Kind & nwkPopup) ? True : False;
    unsigned long Mask = CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect | CWSaveUnder;
    Window Id = XCreateWindow(FDisplay, FRoot, B.Left, B.Top, static_cast<unsigned>(B.Width()),
                              static_cast<unsigned>(B.Height()), 0, CopyFromParent, InputOutput,
                              CopyFromParent, Mask, &A);
    TX11Window& W = FWindows[Id];
    W.Id = Id;
    W.Parent = FRoot;
    W.Kind = P.Kind;
    W.Maximized = P.Maximized;
    W.Bounds = B;
    W.Surface = cairo_xlib_surface_create(FDisplay, Id, DefaultVisual(FDisplay, FScreen), B.Width(),
                                          B.Height());

    XClassHint Class{const_cast<char*>("lumitra"), const_cast<char*>("Lumitra")};
    XSetClassHint(FDisplay, Id, &Class);
    Atom Protocols[] = {FAtoms[aWM_DELETE_WINDOW]};
    XSetWMProtocols(FDisplay, Id, Protocols, 1);
    long Pid = static_cast<long>(getpid());
    XChangeProperty(FDisplay, Id, FAtoms[aNET_WM_PID], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Pid), 1);
    if (P.Owner && FWindows.count(static_cast<Window>(P.Owner)))
      XSetTransientForHint(FDisplay, Id, static_cast<Window>(P.Owner));
    SetSizeHints(W);
    ApplyKindProperties(W);
    SetCaption(Id, P.Caption);
    ApplyCursor(W);
    CreateInputContext(W);
    XFlush(FDisplay);
    return Id;
  }

  void DestroyNativeWindow(TNativeWindow N) override {
    auto It = FWindows.find(static_cast<Window>(N));
    if (It == FWindows.end()) return;
    if (FGrabWindow == It->first) UngrabPointer();
    ReleaseWindow(It->second);
    FWindows.erase(It);
    if (!FDead) XFlush(FDisplay);
  }

  void ShowNativeWindow(TNativeWindow N, bool Activate) override {
    TX11Window* W = Find(N);
    if (!W) return;
    if (!Activate || (W->Kind & nwkNoActivate)) {
      // _NET_WM_USER_TIME 0 asks the manager not to give the new window the focus.
      long Zero = 0;
      XChangeProperty(FDisplay, W->Id, FAtoms[aNET_WM_USER_TIME], XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&Zero), 1);
    } else {
      XDeleteProperty(FDisplay, W->Id, FAtoms[aNET_WM_USER_TIME]);
    }
    W->Shown = true;
    bool Focusable = Activate && !(W->Kind & (nwkPopup | nwkNoActivate));
    XMapRaised(FDisplay, W->Id);
    if (W->Mapped && Focusable)
      Focus(*W);  // shown already: no MapNotify will come
    else
      W->FocusOnMap = Focusable;  // the focus can only go to a viewable window
    XFlush(FDisplay);
  }

  void HideNativeWindow(TNativeWindow N) override {
    TX11Window* W = Find(N);
    if (!W || !W->Shown) return;
    W->Shown = false;
    W->FocusOnMap = false;
    if (W->Kind & nwkPopup)
      XUnmapWindow(FDisplay, W->Id);
    else
      XWithdrawWindow(FDisplay, W->Id, FScreen);  // managed windows are withdrawn, not just unmapped
    XFlush(FDisplay);
  }

  void SetNativeBounds(TNativeWindow N, const TRect& ScreenRect) override {
    TX11Window* W = Find(N);
    if (!W) return;
    TRect B = SaneBounds(ScreenRect);
    W->Bounds = B;
    SetSizeHints(*W);
    W->BoundsSerial = NextRequest(FDisplay);
    XMoveResizeWindow(FDisplay, W->Id, B.Left, B.Top, static_cast<unsigned>(B.Width()),
                      static_cast<unsigned>(B.Height()));
    cairo_xlib_surface_set_size(W->Surface, B.Width(), B.Height());
    XFlush(FDisplay);
  }

  void SetNativeCaption(TNativeWindow N, const String& Caption) override {
    if (!Find(N)) return;
    SetCaption(static_cast<Window>(N), Caption);
    XFlush(FDisplay);
  }

  void SetNativeKind(TNativeWindow N, unsigned Kind, bool Maximized) override {
    TX11Window* W = Find(N);
    if (!W) return;
    unsigned Old = W->Kind;
    bool OldMax = W->Maximized;
    W->Kind = Kind;
    W->Maximized = Maximized;
    bool Remap = ((Old ^ Kind) & nwkPopup) && W->Shown;
    if (Remap) {
      // Override-redirect only counts when a window is mapped: off and on again. A managed
      // window is withdrawn so that its manager lets it go.
      if (Old & nwkPopup)
        XUnmapWindow(FDisplay, W->Id);
      else
        XWithdrawWindow(FDisplay, W->Id, FScreen);
      W->Mapped = false;  // its properties are read afresh at the next map
    }
    if ((Old ^ Kind) & nwkPopup) {
      XSetWindowAttributes A{};
      A.override_redirect = (Kind & nwkPopup) ? True : False;
      A.save_under = A.override_redirect;
      XChangeWindowAttributes(FDisplay, W->Id, CWOverrideRedirect | CWSaveUnder, &A);
    }
    if (W->Mapped && !Remap && !(Kind & nwkPopup)) {
      // A mapped managed window: the manager owns _NET_WM_STATE; ask it.
      SendStateChange(*W, aNET_WM_STATE_ABOVE, (Kind & nwkStayOnTop) != 0,
                      (Old & nwkStayOnTop) != 0);
      SendStateChange(*W, aNET_WM_STATE_MODAL, (Kind & nwkModal) != 0, (Old & nwkModal) != 0);
      SendStateChange(*W, aNET_WM_STATE_SKIP_TASKBAR, (Kind & nwkToolWindow) != 0,
                      (Old & nwkToolWindow) != 0);
      if (Maximized != OldMax) {
        SendStateChange(*W, aNET_WM_STATE_MAXIMIZED_VERT, Maximized, OldMax);
        SendStateChange(*W, aNET_WM_STATE_MAXIMIZED_HORZ, Maximized, OldMax);
      }
    }
    ApplyKindProperties(*W);
    if (Remap) XMapRaised(FDisplay, W->Id);
    XFlush(FDisplay);
  }

  void RaiseNativeWindow(TNativeWindow N) override {
    if (TX11Window* W = Find(N)) {
      XRaiseWindow(FDisplay, W->Id);
      XFlush(FDisplay);
    }
  }

  void ActivateNativeWindow(TNativeWindow N) override {
    TX11Window* W = Find(N);
    if (!W || (W->Kind & (nwkPopup | nwkNoActivate))) return;
    if (!W->Mapped) {
      W->FocusOnMap = W->Shown;
      return;
    }
    Focus(*W);
    XFlush(FDisplay);
  }

  void Present(TNativeWindow N, cairo_surface_t* Backing, const TRect& Rect) override {
    TX11Window* W = Find(N);
    if (!W || !Backing || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return;
    cairo_surface_flush(Backing);
    if (PutDirect(*W, Backing, Rect)) return;
    // The window layer writes the backing's pixels directly; painting from a short-lived view
    // of them keeps cairo from caching an upload of the backing (which would go stale).
    cairo_surface_t* View = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(Backing), cairo_image_surface_get_format(Backing),
        cairo_image_surface_get_width(Backing), cairo_image_surface_get_height(Backing),
        cairo_image_surface_get_stride(Backing));
    cairo_t* Cr = cairo_create(W->Surface);
    cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(Cr, View, 0, 0);
    cairo_rectangle(Cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
    cairo_fill(Cr);
    cairo_destroy(Cr);
    cairo_surface_destroy(View);
    cairo_surface_flush(W->Surface);
    XFlush(FDisplay);
  }

  // ---- cursor and pointer --------------------------------------------------------------------

  void SetNativeCursor(TNativeWindow N, int Cursor) override {
    TX11Window* W = Find(N);
    if (!W || W->Cursor == Cursor) return;
    W->Cursor = Cursor;
    ApplyCursor(*W);
    XFlush(FDisplay);
  }

  void GrabPointer(TNativeWindow N) override {
    TX11Window* W = Find(N);
    if (!W || !W->Mapped) return;
    // Owner events: our own windows still see their events; everything else comes to W.
    int R = XGrabPointer(FDisplay, W->Id, True,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                             EnterWindowMask | LeaveWindowMask,
                         GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
    FGrabWindow = R == GrabSuccess ? W->Id : 0;
    XFlush(FDisplay);
  }

  void UngrabPointer() override {
    FGrabWindow = 0;
    if (FDead) return;
    XUngrabPointer(FDisplay, CurrentTime);
    FGrabWindow = 0;
    XFlush(FDisplay);
  }

  TPoint CursorPos() override {
    if (FDead) return {0, 0};
    Window RootRet = 0, Child = 0;
    int RX = 0, RY = 0, WX = 0, WY = 0;
    unsigned Mask = 0;
    XQueryPointer(FDisplay, FRoot, &RootRet, &Child, &RX, &RY, &WX, &WY, &Mask);
    return {RX, RY};
  }

  void SetCursorPos(const TPoint& P) override {
    if (FDead) return;
    XWarpPointer(FDisplay, 0, FRoot, 0, 0, 0, 0, P.X, P.Y);
    XFlush(FDisplay);
  }

  // ---- clock and events ----------------------------------------------------------------------

  uint32_t TickCount() override { return MonotonicMs(); }

  bool WaitForEvent(int TimeoutMs) override {
    if (!FPending.empty()) return true;
    if (FDead) return false;
    if (XEventsQueued(FDisplay, QueuedAfterFlush) > 0 || !FPending.empty()) return true;
    pollfd Fds[2] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FWakePipe[0], POLLIN, 0}};
    int Count = FWakePipe[0] >= 0 ? 2 : 1;
    uint32_t Start = MonotonicMs();
    for (;;) {
      int Left = -1;
      if (TimeoutMs >= 0) {
        uint32_t Spent = MonotonicMs() - Start;
        Left = Spent >= static_cast<uint32_t>(TimeoutMs) ? 0 : TimeoutMs - static_cast<int>(Spent);
      }
      int R = poll(Fds, static_cast<nfds_t>(Count), Left);
      if (R < 0 && errno == EINTR) continue;
      if (R <= 0) return false;
      if (Count == 2 && (Fds[1].revents & POLLIN)) {
        // Woken from another thread: something (a posted message) waits for the caller, who
        // looks and, finding nothing, simply waits again. A false answer to an unlimited wait
        // would say that nothing can ever arrive.
        char Buf[64];
        while (read(FWakePipe[0], Buf, sizeof Buf) > 0) {
        }
        return true;
      }
      if (Fds[0].revents & (POLLHUP | POLLERR)) {
        DisplayLost();
        return true;
      }
      if (XPending(FDisplay) > 0 || !FPending.empty()) return true;
      if (TimeoutMs == 0) return false;
      // Data that held no whole event yet: wait on for the rest of the time.
    }
  }

  bool NextEvent(TNativeEvent& E) override {
    for (;;) {
      if (!FPending.empty()) {
        E = FPending.front();
        FPending.pop_front();
        return true;
      }
      // XPending may find the connection broken: the neQuit it queues then comes first.
      if (FDead || XPending(FDisplay) == 0) {
        if (FPending.empty()) return false;
        continue;
      }
      XEvent X{};
      XNextEvent(FDisplay, &X);
      if (FDead) continue;  // the connection broke while reading
      if (XFilterEvent(&X, 0)) continue;  // taken by the input method (compose, dead keys)
      TNativeEvent Out;
      if (Translate(X, Out)) {
        E = Out;
        return true;
      }
    }
  }

  void Wake() override {
    // The thread that waits posts without waking itself: it looks at its queue before waiting.
    if (std::this_thread::get_id() == FOwnerThread) return;
    if (FWakePipe[1] >= 0) {
      char C = 1;
      ssize_t R = write(FWakePipe[1], &C, 1);
      (void)R;  // a full pipe already wakes the waiter
    }
  }

  // ---- clipboard -----------------------------------------------------------------------------

  void SetClipboardText(const String& Text) override {
    DropClipboardData();
    FClipboardText = Text;
    FOwnText = true;
    TakeClipboard();
  }

  bool ClipboardText(String& Text) override {
    if (OwnsClipboard()) {
      if (!FOwnText) return false;
      Text = FClipboardText;
      return true;
    }
    std::vector<unsigned char> Data;
    Atom Type = 0;
    if (RequestSelection(FAtoms[aUTF8_STRING], Data, Type) && Type != FAtoms[aINCR]) {
      Text.assign(Data.begin(), Data.end());
      return true;
    }
    if (RequestSelection(XA_STRING, Data, Type)) {
      Text = Latin1ToUtf8(Data.data(), Data.size());
      return true;
    }
    return false;
  }

  bool HasClipboardText() override {
    if (OwnsClipboard()) return FOwnText;
    std::vector<Atom> Targets = ClipboardTargets();
    for (Atom T : Targets)
      if (T == FAtoms[aUTF8_STRING] || T == XA_STRING || T == FAtoms[aTEXT] ||
          T == FAtoms[aTEXT_PLAIN_UTF8])
        return true;
    return false;
  }

  void SetClipboardBitmap(cairo_surface_t* Image) override {
    DropClipboardData();
    FClipboardBitmap = CopyToArgb32(Image);
    if (FClipboardBitmap) TakeClipboard();
  }

  cairo_surface_t* ClipboardBitmap() override {
    if (OwnsClipboard()) return FClipboardBitmap ? CopyToArgb32(FClipboardBitmap) : nullptr;
    std::vector<unsigned char> Data;
    Atom Type = 0;
    if (!RequestSelection(FAtoms[aIMAGE_PNG], Data, Type) || Data.empty()) return nullptr;
    TPngReader Reader{&Data};
    cairo_surface_t* Png = cairo_image_surface_create_from_png_stream(ReadPngBytes, &Reader);
    cairo_surface_t* Result = nullptr;
    if (cairo_surface_status(Png) == CAIRO_STATUS_SUCCESS) Result = CopyToArgb32(Png);
    cairo_surface_destroy(Png);
    return Result;
  }

  void ClearClipboard() override {
    bool Owned = OwnsClipboard();
    DropClipboardData();
    if (FDead) return;
    if (Owned) XSetSelectionOwner(FDisplay, FAtoms[aCLIPBOARD], 0, ServerTime());
    XFlush(FDisplay);
  }

  // ---- screen and sound ----------------------------------------------------------------------

  TSize ScreenSize() override {
    return {DisplayWidth(FDisplay, FScreen), DisplayHeight(FDisplay, FScreen)};
  }

  TRect WorkArea() override {
    TSize S = ScreenSize();
    TRect Full = Rect(0, 0, S.cx, S.cy);
    if (FDead) return Full;
    std::vector<long> Area = CardinalProperty(FRoot, FAtoms[aNET_WORKAREA]);
    if (Area.size() < 4) return Full;
    size_t Desk = 0;
    std::vector<long> Current = CardinalProperty(FRoot, FAtoms[aNET_CURRENT_DESKTOP]);
    if (!Current.empty() && Current[0] >= 0 &&
        (static_cast<size_t>(Current[0]) + 1) * 4 <= Area.size())
      Desk = static_cast<size_t>(Current[0]);
    TRect R = Bounds(static_cast<Integer>(Area[Desk * 4]), static_cast<Integer>(Area[Desk * 4 + 1]),
                     static_cast<Integer>(Area[Desk * 4 + 2]),
                     static_cast<Integer>(Area[Desk * 4 + 3]));
    TRect Clipped;
    if (R.Width() <= 0 || R.Height() <= 0 || !IntersectRect(Clipped, R, Full)) return Full;
    return Clipped;
  }

  void Beep() override {
    if (FDead) return;
    XBell(FDisplay, 0);
    XFlush(FDisplay);
  }

 private:
  Display* FDisplay;
  int FScreen = 0;
  Window FRoot = 0;
  Atom FAtoms[aAtomCount]{};
  std::map<Window, TX11Window> FWindows;
  std::map<int, Cursor> FCursors;
  std::deque<TNativeEvent> FPending;
  XIM FIm = nullptr;
  GC FGc = nullptr;
  int FDepth = 24;
  bool FDirectPut = false;
  Window FSelectionWindow = 0;
  Window FGrabWindow = 0;
  Time FLastTime = 0;
  std::set<unsigned> FKeysDown;
  bool FDetectableRepeat = false;
  bool FDead = false;
  int FWakePipe[2] = {-1, -1};
  std::thread::id FOwnerThread = std::this_thread::get_id();
  // What we hold while we own CLIPBOARD.
  bool FOwnText = false;
  String FClipboardText;
  cairo_surface_t* FClipboardBitmap = nullptr;

  // The window record; none once the display is gone, so every window call is a no-op then.
  // Copies a rectangle of the backing with XPutImage when the screen's pixels are the backing's
  // own (32-bit TrueColor x8r8g8b8, the usual case): no conversion and no cached uploads.
  bool PutDirect(TX11Window& W, cairo_surface_t* Backing, const TRect& Area) {
    if (!FDirectPut) return false;
    cairo_format_t F = cairo_image_surface_get_format(Backing);
    if (F != CAIRO_FORMAT_ARGB32 && F != CAIRO_FORMAT_RGB24) return false;
    int BW = cairo_image_surface_get_width(Backing), BH = cairo_image_surface_get_height(Backing);
    TRect R;
    if (!IntersectRect(R, Area, Rect(0, 0, BW, BH))) return true;  // nothing of it to show
    XImage Img{};
    Img.width = BW;
    Img.height = BH;
    Img.format = ZPixmap;
    Img.data = reinterpret_cast<char*>(cairo_image_surface_get_data(Backing));
    const uint32_t Probe = 1;
    Img.byte_order = *reinterpret_cast<const unsigned char*>(&Probe) ? LSBFirst : MSBFirst;
    Img.bitmap_unit = 32;
    Img.bitmap_bit_order = Img.byte_order;
    Img.bitmap_pad = 32;
    Img.depth = FDepth;
    Img.bytes_per_line = cairo_image_surface_get_stride(Backing);
    Img.bits_per_pixel = 32;
    Img.red_mask = 0xFF0000;
    Img.green_mask = 0x00FF00;
    Img.blue_mask = 0x0000FF;
    if (!XInitImage(&Img)) return false;
    XPutImage(FDisplay, W.Id, FGc, &Img, R.Left, R.Top, R.Left, R.Top,
              static_cast<unsigned>(R.Width()), static_cast<unsigned>(R.Height()));
    XFlush(FDisplay);
    return true;
  }

  // Whether the default visual stores pixels as the backing does.
  bool CanPutDirect() {
    Visual* V = DefaultVisual(FDisplay, FScreen);
    if (!V || V->c_class != TrueColor || V->red_mask != 0xFF0000 || V->green_mask != 0xFF00 ||
        V->blue_mask != 0xFF || (FDepth != 24 && FDepth != 32))
      return false;
    int Count = 0;
    XPixmapFormatValues* Formats = XListPixmapFormats(FDisplay, &Count);
    bool Ok = false;
    for (int i = 0; i < Count; ++i)
      if (Formats[i].depth == FDepth) Ok = Formats[i].bits_per_pixel == 32;
    if (Formats) XFree(Formats);
    return Ok;
  }

  TX11Window* Find(TNativeWindow N) {
    if (FDead) return nullptr;
    auto It = FWindows.find(static_cast<Window>(N));
    return It == FWindows.end() ? nullptr : &It->second;
  }

  // X windows are at least 1x1 and at most 32767 wide.
  static TRect SaneBounds(const TRect& R) {
    Integer W = std::clamp(R.Width(), 1, 32767), H = std::clamp(R.Height(), 1, 32767);
    return Bounds(R.Left, R.Top, W, H);
  }

  void ReleaseWindow(TX11Window& W) {
    if (W.Ic && !FDead) XDestroyIC(W.Ic);
    W.Ic = nullptr;
    if (W.Surface) cairo_surface_destroy(W.Surface);
    W.Surface = nullptr;
    if (!FDead) XDestroyWindow(FDisplay, W.Id);
  }

  void SetCaption(Window Id, const String& Caption) {
    XChangeProperty(FDisplay, Id, FAtoms[aNET_WM_NAME], FAtoms[aUTF8_STRING], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Caption.data()),
                    static_cast<int>(Caption.size()));
    // WM_NAME for managers that do not read _NET_WM_NAME: Latin-1 is what STRING holds.
    String Latin = Utf8ToLatin1(Caption);
    XChangeProperty(FDisplay, Id, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Latin.data()),
                    static_cast<int>(Latin.size()));
  }

  // Asks the manager to put the window where we say (our layer places its forms itself).
  void SetSizeHints(TX11Window& W) {
    XSizeHints* H = XAllocSizeHints();
    H->flags = USPosition | USSize | PPosition | PSize | PWinGravity;
    H->x = W.Bounds.Left;
    H->y = W.Bounds.Top;
    H->width = W.Bounds.Width();
    H->height = W.Bounds.Height();
    H->win_gravity = StaticGravity;
    XSetWMNormalHints(FDisplay, W.Id, H);
    XFree(H);
  }

  void ApplyKindProperties(TX11Window& W) {
    Atom Type;
    if (W.Kind & nwkPopup)
      Type = FAtoms[(W.Kind & nwkNoActivate) ? aNET_WM_WINDOW_TYPE_TOOLTIP
                                              : aNET_WM_WINDOW_TYPE_DROPDOWN_MENU];
    else if (W.Kind & (nwkDialog | nwkModal))
      Type = FAtoms[aNET_WM_WINDOW_TYPE_DIALOG];
    else if (W.Kind & nwkToolWindow)
      Type = FAtoms[aNET_WM_WINDOW_TYPE_UTILITY];
    else
      Type = FAtoms[aNET_WM_WINDOW_TYPE_NORMAL];
    XChangeProperty(FDisplay, W.Id, FAtoms[aNET_WM_WINDOW_TYPE], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Type), 1);

    XWMHints* Hints = XAllocWMHints();
    Hints->flags = InputHint | StateHint;
    Hints->input = (W.Kind & (nwkPopup | nwkNoActivate)) ? False : True;
    Hints->initial_state = NormalState;
    XSetWMHints(FDisplay, W.Id, Hints);
    XFree(Hints);

    // Before the first map the manager reads _NET_WM_STATE from the window itself.
    if (!W.Mapped) {
      std::vector<Atom> States;
      if (W.Kind & nwkStayOnTop) States.push_back(FAtoms[aNET_WM_STATE_ABOVE]);
      if (W.Kind & nwkModal) States.push_back(FAtoms[aNET_WM_STATE_MODAL]);
      if (W.Kind & nwkToolWindow) States.push_back(FAtoms[aNET_WM_STATE_SKIP_TASKBAR]);
      if (W.Maximized) {
        States.push_back(FAtoms[aNET_WM_STATE_MAXIMIZED_VERT]);
        States.push_back(FAtoms[aNET_WM_STATE_MAXIMIZED_HORZ]);
      }
      XChangeProperty(FDisplay, W.Id, FAtoms[aNET_WM_STATE], XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(States.data()),
                      static_cast<int>(States.size()));
    }
  }

  bool HasWindowManager() {
    std::vector<long> Check = CardinalProperty(FRoot, FAtoms[aNET_SUPPORTING_WM_CHECK], XA_WINDOW);
    return !Check.empty() && Check[0] != 0;
  }

  void SendStateChange(TX11Window& W, TAtomId State, bool On, bool WasOn) {
    if (On == WasOn) return;
    if (!HasWindowManager()) {
      // Nobody manages the window: keep the property itself up to date.
      std::vector<long> Cur = CardinalProperty(W.Id, FAtoms[aNET_WM_STATE], XA_ATOM);
      std::vector<Atom> States;
      for (long A : Cur)
        if (static_cast<Atom>(A) != FAtoms[State]) States.push_back(static_cast<Atom>(A));
      if (On) States.push_back(FAtoms[State]);
      XChangeProperty(FDisplay, W.Id, FAtoms[aNET_WM_STATE], XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(States.data()),
                      static_cast<int>(States.size()));
      return;
    }
    XEvent Ev{};
    Ev.xclient.type = ClientMessage;
    Ev.xclient.window = W.Id;
    Ev.xclient.message_type = FAtoms[aNET_WM_STATE];
    Ev.xclient.format = 32;
    Ev.xclient.data.l[0] = On ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    Ev.xclient.data.l[1] = static_cast<long>(FAtoms[State]);
    Ev.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(FDisplay, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &Ev);
  }

  void Focus(TX11Window& W) {
    if (HasWindowManager()) {
      XEvent Ev{};
      Ev.xclient.type = ClientMessage;
      Ev.xclient.window = W.Id;
      Ev.xclient.message_type = FAtoms[aNET_ACTIVE_WINDOW];
      Ev.xclient.format = 32;
      Ev.xclient.data.l[0] = 1;  // from a normal application
      Ev.xclient.data.l[1] = static_cast<long>(FLastTime);
      XSendEvent(FDisplay, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &Ev);
    } else {
      XRaiseWindow(FDisplay, W.Id);
    }
    // Also directly: a manager may refuse the request, and without one it is the only way.
    XSetInputFocus(FDisplay, W.Id, RevertToParent, CurrentTime);
  }

  Cursor CursorFor(int Id) {
    auto It = FCursors.find(Id);
    if (It != FCursors.end()) return It->second;
    Cursor C = 0;
    if (Id == -1) {  // crNone: a blank cursor
      static const char Blank[1] = {0};
      Pixmap P = XCreateBitmapFromData(FDisplay, FRoot, Blank, 1, 1);
      XColor Black{};
      C = XCreatePixmapCursor(FDisplay, P, P, &Black, &Black, 0, 0);
      XFreePixmap(FDisplay, P);
    } else {
      unsigned Shape = XC_left_ptr;  // unknown ids (custom cursors) show the arrow
      for (const auto& S : CursorShapes)
        if (S.Id == Id) Shape = S.Shape;
      C = XCreateFontCursor(FDisplay, Shape);
    }
    FCursors[Id] = C;
    return C;
  }

  void ApplyCursor(TX11Window& W) { XDefineCursor(FDisplay, W.Id, CursorFor(W.Cursor)); }

  // ---- keyboard --------------------------------------------------------------------------------

  void OpenInputMethod() {
    // The default modifiers pick the user's input method; "@im=none" is Xlib's own, which
    // always opens and still composes.
    XSetLocaleModifiers("");
    FIm = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    if (!FIm) {
      XSetLocaleModifiers("@im=none");
      FIm = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    }
  }

  void CreateInputContext(TX11Window& W) {
    if (!FIm) return;
    W.Ic = XCreateIC(FIm, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                     W.Id, XNFocusWindow, W.Id, nullptr);
    if (!W.Ic) return;
    long Filter = 0;
    if (!XGetICValues(W.Ic, XNFilterEvents, &Filter, nullptr) && Filter) {
      XWindowAttributes A;
      XGetWindowAttributes(FDisplay, W.Id, &A);
      XSelectInput(FDisplay, W.Id, A.your_event_mask | Filter);
    }
  }

  // The text a key press gives and the keysym it means with the modifiers held.
  void LookupKey(TX11Window* W, XKeyEvent& K, String& Text, KeySym& Sym) {
    Sym = 0;
    Text.clear();
    if (W && W->Ic) {
      char Buf[64];
      Status St = 0;
      int N = Xutf8LookupString(W->Ic, &K, Buf, sizeof Buf, &Sym, &St);
      if (St == XBufferOverflow) {
        std::vector<char> Big(static_cast<size_t>(N) + 1);
        N = Xutf8LookupString(W->Ic, &K, Big.data(), N + 1, &Sym, &St);
        if (St == XLookupChars || St == XLookupBoth) Text.assign(Big.data(), static_cast<size_t>(N));
      } else if (St == XLookupChars || St == XLookupBoth) {
        Text.assign(Buf, static_cast<size_t>(N));
      }
      if (St != XLookupKeySym && St != XLookupBoth) Sym = 0;
      if (Sym || !Text.empty()) return;
    }
    char Buf[32];
    int N = XLookupString(&K, Buf, sizeof Buf, &Sym, nullptr);
    // XLookupString answers in Latin-1; beyond it the keysym tells the character.
    uint32_t C = KeySymToUnicode(static_cast<uint32_t>(Sym));
    if (N == 1 && static_cast<unsigned char>(Buf[0]) < 0x20)
      AppendUtf8(Text, static_cast<unsigned char>(Buf[0]));  // control characters (Ctrl+letter)
    else if (C)
      AppendUtf8(Text, C);
    else if (N > 0)
      Text = Latin1ToUtf8(reinterpret_cast<unsigned char*>(Buf), static_cast<size_t>(N));
  }

  Word VirtualKeyOf(XKeyEvent& K, KeySym Modified) {
    KeySym Base = XLookupKeysym(&K, 0);
    // On the keypad Num Lock (folded into the looked-up keysym) picks digit or navigation key.
    if (Modified && Base >= XK_KP_Space && Base <= XK_KP_Equal)
      return KeySymToVirtualKey(static_cast<uint32_t>(Modified));
    Word Vk = KeySymToVirtualKey(static_cast<uint32_t>(Base));
    if (!Vk && Modified) Vk = KeySymToVirtualKey(static_cast<uint32_t>(Modified));
    if (!Vk) Vk = KeycodeToVirtualKey(K.keycode);  // a non-Latin layout: by position
    return Vk;
  }

  // ---- event translation ---------------------------------------------------------------------

  bool Translate(XEvent& X, TNativeEvent& E) {
    E = TNativeEvent{};
    E.Time = MonotonicMs();
    auto It = FWindows.find(X.xany.window);
    TX11Window* W = It == FWindows.end() ? nullptr : &It->second;
    E.Window = W ? W->Id : 0;
    switch (X.type) {
      case MotionNotify: {
        // Only the latest position of a run of moves matters.
        while (XPending(FDisplay)) {
          XEvent Next;
          XPeekEvent(FDisplay, &Next);
          if (Next.type != MotionNotify || Next.xmotion.window != X.xmotion.window) break;
          XNextEvent(FDisplay, &X);
        }
        NoteTime(X.xmotion.time);
        E.Kind = neMouseMove;
        E.ScreenPos = {X.xmotion.x_root, X.xmotion.y_root};
        E.Shift = ShiftFromXState(X.xmotion.state);
        return W != nullptr || FGrabWindow;
      }
      case EnterNotify:
      case LeaveNotify: {
        if (X.xcrossing.mode != NotifyNormal) return false;  // grabs come with their own events
        NoteTime(X.xcrossing.time);
        // Leaving: the window layer sees a move to where the pointer went, over no window of
        // ours unless it entered one (which reports its own move).
        E.Kind = neMouseMove;
        E.ScreenPos = {X.xcrossing.x_root, X.xcrossing.y_root};
        E.Shift = ShiftFromXState(X.xcrossing.state);
        if (X.type == LeaveNotify) E.Window = 0;
        return W != nullptr;
      }
      case ButtonPress:
      case ButtonRelease: {
        NoteTime(X.xbutton.time);
        E.ScreenPos = {X.xbutton.x_root, X.xbutton.y_root};
        E.Shift = ShiftFromXState(X.xbutton.state);
        unsigned B = X.xbutton.button;
        if (B >= 4 && B <= 7) {
          // Buttons 4/5 are the wheel (away from / towards the user); 6/7 tilt it sideways and
          // are not reported.
          if (X.type != ButtonPress || B > 5) return false;
          E.Kind = neMouseWheel;
          E.WheelDelta = B == 4 ? 120 : -120;
          return true;
        }
        if (B < 1 || B > 3) return false;
        E.Kind = X.type == ButtonPress ? neMouseDown : neMouseUp;
        E.Button = B == 1 ? nmbLeft : B == 2 ? nmbMiddle : nmbRight;
        return true;
      }
      case KeyPress:
      case KeyRelease:
        return TranslateKey(X, W, E);
      case Expose: {
        if (!W) return false;
        E.Kind = neExpose;
        E.Rect = Bounds(X.xexpose.x, X.xexpose.y, X.xexpose.width, X.xexpose.height);
        return true;
      }
      case ConfigureNotify: {
        // Events the server made before our last move of the window (a raise, an earlier
        // move) describe a geometry that no longer holds.
        if (!W || X.xany.serial < W->BoundsSerial) return false;
        // The event's position is on the root unless a manager reparented the window into a
        // frame: then it is relative to the frame (the manager's own synthetic event carries
        // root coordinates again), and the server is asked where the window really is.
        int RX = X.xconfigure.x, RY = X.xconfigure.y;
        if (!X.xconfigure.send_event && W->Parent != FRoot) {
          Window Child = 0;
          XTranslateCoordinates(FDisplay, W->Id, FRoot, 0, 0, &RX, &RY, &Child);
        }
        TRect R = Bounds(RX, RY, X.xconfigure.width, X.xconfigure.height);
        if (X.xconfigure.width != W->Bounds.Width() || X.xconfigure.height != W->Bounds.Height())
          cairo_xlib_surface_set_size(W->Surface, X.xconfigure.width, X.xconfigure.height);
        if (R == W->Bounds) return false;  // our own move coming back
        W->Bounds = R;
        E.Kind = neConfigure;
        E.Rect = R;
        return true;
      }
      case MapNotify:
        if (W) {
          W->Mapped = true;
          if (W->FocusOnMap) {
            W->FocusOnMap = false;
            Focus(*W);
          }
        }
        return false;
      case UnmapNotify:
        if (W) W->Mapped = false;
        return false;
      case ReparentNotify:
        if (W && X.xreparent.window == W->Id) W->Parent = X.xreparent.parent;
        return false;
      case FocusIn:
      case FocusOut: {
        if (!W) return false;
        // Focus moving inside the window or because of a keyboard grab is no activation change.
        int Mode = X.xfocus.mode, Detail = X.xfocus.detail;
        if (Mode == NotifyGrab || Mode == NotifyUngrab) return false;
        if (Detail == NotifyPointer || Detail == NotifyInferior || Detail == NotifyPointerRoot ||
            Detail == NotifyDetailNone)
          return false;
        if (W->Ic) {
          if (X.type == FocusIn)
            XSetICFocus(W->Ic);
          else
            XUnsetICFocus(W->Ic);
        }
        if (X.type == FocusOut) {
          FKeysDown.clear();
          // Focus passing to another window of ours comes as FocusOut + FocusIn in one go; the
          // window layer hears only the FocusIn, so the application never looks inactive in
          // between (that would close its drop-downs).
          // The server makes both at once, so after a round trip the FocusIn, if any, is in
          // the queue; the predicate only looks (it never takes an event).
          XSync(FDisplay, False);
          struct TLook {
            TX11Backend* Self;
            bool Found;
          } Look{this, false};
          XEvent Dummy;
          XCheckIfEvent(
              FDisplay, &Dummy,
              [](Display*, XEvent* Ev, XPointer Arg) -> Bool {
                auto* L = reinterpret_cast<TLook*>(Arg);
                if (Ev->type == FocusIn && L->Self->FWindows.count(Ev->xfocus.window) &&
                    Ev->xfocus.mode != NotifyGrab && Ev->xfocus.mode != NotifyUngrab &&
                    Ev->xfocus.detail != NotifyPointer && Ev->xfocus.detail != NotifyInferior)
                  L->Found = true;
                return False;
              },
              reinterpret_cast<XPointer>(&Look));
          if (Look.Found) return false;
        }
        E.Kind = X.type == FocusIn ? neFocusIn : neFocusOut;
        return true;
      }
      case ClientMessage:
        if (W && X.xclient.message_type == FAtoms[aWM_PROTOCOLS] && X.xclient.format == 32 &&
            static_cast<Atom>(X.xclient.data.l[0]) == FAtoms[aWM_DELETE_WINDOW]) {
          E.Kind = neCloseRequest;
          return true;
        }
        return false;
      case SelectionRequest:
        ServeSelection(X.xselectionrequest);
        return false;
      case SelectionClear:
        if (X.xselectionclear.selection == FAtoms[aCLIPBOARD] &&
            X.xselectionclear.window == FSelectionWindow) {
          DropClipboardData();
          E.Kind = neClipboardChanged;
          E.Window = 0;
          return true;
        }
        return false;
      case PropertyNotify:
        NoteTime(X.xproperty.time);
        return false;
      case MappingNotify:
        if (X.xmapping.request == MappingKeyboard || X.xmapping.request == MappingModifier)
          XRefreshKeyboardMapping(&X.xmapping);
        return false;
      default:
        return false;
    }
  }

  bool TranslateKey(XEvent& X, TX11Window* W, TNativeEvent& E) {
    XKeyEvent& K = X.xkey;
    NoteTime(K.time);
    E.Shift = ShiftFromXState(K.state);
    if (X.type == KeyRelease) {
      // Without detectable auto-repeat the server sends release+press pairs with one time stamp;
      // the release of such a pair is dropped and the press marked as a repeat.
      if (!FDetectableRepeat && XPending(FDisplay)) {
        XEvent Next;
        XPeekEvent(FDisplay, &Next);
        if (Next.type == KeyPress && Next.xkey.keycode == K.keycode && Next.xkey.time == K.time)
          return false;
      }
      FKeysDown.erase(K.keycode);
      E.Kind = neKeyUp;
      // The same key as its press: Num Lock folded in (keypad digits stay digits).
      KeySym Modified = 0;
      char Buf[32];
      XLookupString(&K, Buf, sizeof Buf, &Modified, nullptr);
      E.Key = VirtualKeyOf(K, Modified);
      return E.Key != 0;
    }
    String Text;
    KeySym Sym = 0;
    LookupKey(W, K, Text, Sym);
    E.Kind = neKeyDown;
    E.Key = VirtualKeyOf(K, Sym);
    // X gives DEL for the Delete key; on the host API that key types no character.
    if (E.Key == VK_DELETE && Text == "\x7f") Text.clear();
    E.Text = Text;
    E.Repeat = !FKeysDown.insert(K.keycode).second;
    return E.Key != 0 || !E.Text.empty();
  }

  void NoteTime(Time T) {
    if (T) FLastTime = T;
  }

  // A real server time stamp, as ICCCM wants for selection ownership: the last event's, or a
  // fresh one from a zero-length property change on our own window.
  Time ServerTime() {
    if (FLastTime) return FLastTime;
    XChangeProperty(FDisplay, FSelectionWindow, FAtoms[aLU_TIMESTAMP], XA_INTEGER, 8,
                    PropModeAppend, nullptr, 0);
    XEvent Ev;
    if (WaitForOwnEvent(PropertyNotify, FAtoms[aLU_TIMESTAMP], Ev, 500))
      FLastTime = Ev.xproperty.time;
    return FLastTime ? FLastTime : CurrentTime;
  }

  // ---- clipboard transfers -------------------------------------------------------------------

  void DropClipboardData() {
    FOwnText = false;
    FClipboardText.clear();
    if (FClipboardBitmap) cairo_surface_destroy(FClipboardBitmap);
    FClipboardBitmap = nullptr;
  }

  void TakeClipboard() {
    if (FDead) return;  // the data stays ours, for this process only
    XSetSelectionOwner(FDisplay, FAtoms[aCLIPBOARD], FSelectionWindow, ServerTime());
    XFlush(FDisplay);
  }

  bool OwnsClipboard() {
    if (FDead) return FOwnText || FClipboardBitmap;
    return (FOwnText || FClipboardBitmap) &&
           XGetSelectionOwner(FDisplay, FAtoms[aCLIPBOARD]) == FSelectionWindow;
  }

  void ServeSelection(const XSelectionRequestEvent& R) {
    XSelectionEvent Reply{};
    Reply.type = SelectionNotify;
    Reply.display = FDisplay;
    Reply.requestor = R.requestor;
    Reply.selection = R.selection;
    Reply.target = R.target;
    Reply.time = R.time;
    Reply.property = 0;  // refused unless set below
    Atom Prop = R.property ? R.property : R.target;  // obsolete clients give no property
    bool Mine = R.selection == FAtoms[aCLIPBOARD] && R.owner == FSelectionWindow &&
                (FOwnText || FClipboardBitmap);
    // Requests bigger than one protocol request would need an incremental transfer; they
    // are refused rather than sent broken.
    long MaxBytes = (XExtendedMaxRequestSize(FDisplay) ? XExtendedMaxRequestSize(FDisplay)
                                                       : XMaxRequestSize(FDisplay)) * 4 - 256;
    if (Mine) {
      if (R.target == FAtoms[aTARGETS]) {
        std::vector<Atom> Targets{FAtoms[aTARGETS]};
        if (FOwnText) {
          Targets.insert(Targets.end(), {FAtoms[aUTF8_STRING], FAtoms[aTEXT_PLAIN_UTF8],
                                         FAtoms[aTEXT], XA_STRING});
        } else {
          Targets.push_back(FAtoms[aIMAGE_PNG]);
        }
        XChangeProperty(FDisplay, R.requestor, Prop, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(Targets.data()),
                        static_cast<int>(Targets.size()));
        Reply.property = Prop;
      } else if (FOwnText && (R.target == FAtoms[aUTF8_STRING] ||
                              R.target == FAtoms[aTEXT_PLAIN_UTF8] || R.target == FAtoms[aTEXT])) {
        if (static_cast<long>(FClipboardText.size()) <= MaxBytes) {
          Atom Type = R.target == FAtoms[aTEXT] ? FAtoms[aUTF8_STRING] : R.target;
          XChangeProperty(FDisplay, R.requestor, Prop, Type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(FClipboardText.data()),
                          static_cast<int>(FClipboardText.size()));
          Reply.property = Prop;
        }
      } else if (FOwnText && R.target == XA_STRING) {
        String Latin = Utf8ToLatin1(FClipboardText);
        if (static_cast<long>(Latin.size()) <= MaxBytes) {
          XChangeProperty(FDisplay, R.requestor, Prop, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(Latin.data()),
                          static_cast<int>(Latin.size()));
          Reply.property = Prop;
        }
      } else if (FClipboardBitmap && R.target == FAtoms[aIMAGE_PNG]) {
        std::vector<unsigned char> Png;
        if (cairo_surface_write_to_png_stream(FClipboardBitmap, AppendPngBytes, &Png) ==
                CAIRO_STATUS_SUCCESS &&
            static_cast<long>(Png.size()) <= MaxBytes) {
          XChangeProperty(FDisplay, R.requestor, Prop, FAtoms[aIMAGE_PNG], 8, PropModeReplace,
                          Png.data(), static_cast<int>(Png.size()));
          Reply.property = Prop;
        }
      }
    }
    XEvent Ev;
    Ev.xselection = Reply;
    XSendEvent(FDisplay, R.requestor, False, NoEventMask, &Ev);
    XFlush(FDisplay);
  }

  // Waits (at most TimeoutMs) for a SelectionNotify or PropertyNotify of ours, leaving every
  // other event queued for the window layer.
  bool WaitForOwnEvent(int Type, Atom Which, XEvent& Out, uint32_t TimeoutMs) {
    struct TMatch {
      int Type;
      Window Win;
      Atom Which;
    } M{Type, FSelectionWindow, Which};
    auto Pred = [](Display*, XEvent* Ev, XPointer Arg) -> Bool {
      auto* Mt = reinterpret_cast<TMatch*>(Arg);
      if (Ev->type != Mt->Type) return False;
      if (Ev->type == SelectionNotify)
        return Ev->xselection.requestor == Mt->Win && Ev->xselection.selection == Mt->Which;
      return Ev->xproperty.window == Mt->Win && Ev->xproperty.atom == Mt->Which &&
             Ev->xproperty.state == PropertyNewValue;
    };
    uint32_t Start = MonotonicMs();
    XFlush(FDisplay);
    for (;;) {
      if (XCheckIfEvent(FDisplay, &Out, Pred, reinterpret_cast<XPointer>(&M))) return true;
      uint32_t Spent = MonotonicMs() - Start;
      if (Spent >= TimeoutMs) return false;
      pollfd Fd{ConnectionNumber(FDisplay), POLLIN, 0};
      int R = poll(&Fd, 1, static_cast<int>(TimeoutMs - Spent));
      if (R < 0 && errno != EINTR) return false;
      if (Fd.revents & (POLLHUP | POLLERR)) return false;
    }
  }

  // Reads our transfer property whole (and deletes it).
  bool ReadTransferProperty(std::vector<unsigned char>& Data, Atom& Type) {
    Data.clear();
    long Offset = 0;
    for (;;) {
      Atom ActualType = 0;
      int Format = 0;
      unsigned long Count = 0, After = 0;
      unsigned char* P = nullptr;
      if (XGetWindowProperty(FDisplay, FSelectionWindow, FAtoms[aLU_SELECTION], Offset, 1 << 16,
                             False, AnyPropertyType, &ActualType, &Format, &Count, &After,
                             &P) != Success)
        return false;
      Type = ActualType;
      size_t Unit = Format == 32 ? sizeof(long) : Format == 16 ? sizeof(short) : 1;
      if (P && Count) {
        if (Format == 32) {
          // 32-bit items come as longs on the client side; keep them as 32-bit values.
          for (unsigned long i = 0; i < Count; ++i) {
            uint32_t V = static_cast<uint32_t>(reinterpret_cast<long*>(P)[i]);
            auto* B = reinterpret_cast<unsigned char*>(&V);
            Data.insert(Data.end(), B, B + 4);
          }
        } else {
          Data.insert(Data.end(), P, P + Count * Unit);
        }
      }
      if (P) XFree(P);
      if (ActualType == 0) return false;  // no such property
      if (After == 0) break;
      Offset += static_cast<long>((Count * (Format == 32 ? 4 : Unit)) / 4);
    }
    XDeleteProperty(FDisplay, FSelectionWindow, FAtoms[aLU_SELECTION]);
    XFlush(FDisplay);
    return true;
  }

  bool RequestSelection(Atom Target, std::vector<unsigned char>& Data, Atom& Type) {
    Data.clear();
    Type = 0;
    if (FDead || XGetSelectionOwner(FDisplay, FAtoms[aCLIPBOARD]) == 0) return false;
    XDeleteProperty(FDisplay, FSelectionWindow, FAtoms[aLU_SELECTION]);
    XConvertSelection(FDisplay, FAtoms[aCLIPBOARD], Target, FAtoms[aLU_SELECTION],
                      FSelectionWindow, ServerTime());
    XEvent Ev;
    if (!WaitForOwnEvent(SelectionNotify, FAtoms[aCLIPBOARD], Ev, ClipboardTimeoutMs))
      return false;
    if (Ev.xselection.property == 0) return false;  // the owner refused the target
    if (!ReadTransferProperty(Data, Type)) return false;
    if (Type != FAtoms[aINCR]) return true;
    // Incremental transfer: deleting the property (done above) asks for each next chunk; an
    // empty chunk ends it.
    std::vector<unsigned char> All, Chunk;
    for (;;) {
      if (!WaitForOwnEvent(PropertyNotify, FAtoms[aLU_SELECTION], Ev, ClipboardTimeoutMs))
        return false;
      Atom ChunkType = 0;
      // The notice of the INCR value itself may still be queued: the property is gone then,
      // and the wait goes on for the first real chunk.
      if (!ReadTransferProperty(Chunk, ChunkType)) continue;
      if (Chunk.empty()) break;
      Type = ChunkType;
      All.insert(All.end(), Chunk.begin(), Chunk.end());
    }
    Data.swap(All);
    return true;
  }

  std::vector<Atom> ClipboardTargets() {
    std::vector<unsigned char> Data;
    Atom Type = 0;
    std::vector<Atom> Targets;
    if (!RequestSelection(FAtoms[aTARGETS], Data, Type)) return Targets;
    for (size_t i = 0; i + 4 <= Data.size(); i += 4) {
      uint32_t V;
      std::memcpy(&V, Data.data() + i, 4);
      Targets.push_back(V);
    }
    return Targets;
  }

  std::vector<long> CardinalProperty(Window Win, Atom Prop, Atom Type = XA_CARDINAL) {
    std::vector<long> Out;
    Atom ActualType = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* P = nullptr;
    if (XGetWindowProperty(FDisplay, Win, Prop, 0, 1024, False, Type, &ActualType, &Format,
                           &Count, &After, &P) == Success &&
        P) {
      if (Format == 32 && ActualType == Type)
        Out.assign(reinterpret_cast<long*>(P), reinterpret_cast<long*>(P) + Count);
      XFree(P);
    }
    return Out;
  }
};

}  // namespace

std::unique_ptr<TBackend> CreateX11Backend(String& Reason) {
  const char* Name = std::getenv("DISPLAY");
  if (!Name || !*Name) {
    Reason = "DISPLAY is not set";
    return nullptr;
  }
  XSetErrorHandler(IgnoreXError);
  XSetIOErrorHandler(ReportLostDisplay);
  Display* D = XOpenDisplay(Name);
  if (!D) {
    Reason = String("cannot open display ") + Name;
    return nullptr;
  }
  // Programs we start must not inherit the connection: their requests would corrupt our stream.
  fcntl(ConnectionNumber(D), F_SETFD, fcntl(ConnectionNumber(D), F_GETFD) | FD_CLOEXEC);
  auto B = std::make_unique<TX11Backend>(D);
  XSetIOErrorExitHandler(
      D, [](Display*, void* Self) { static_cast<TX11Backend*>(Self)->DisplayLost(); }, B.get());
  return B;
}
