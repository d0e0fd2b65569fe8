// The window table and the window system's state, shared by the window system's sources
// (winsys.cpp, winpaint.cpp, wininput.cpp, scrollbar.cpp). Not for controls.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/winapi.h"

namespace lu_ui_detail {

struct TScrollBarState {
  Integer Min = 0, Max = 0, Pos = 0, TrackPos = 0;
  UINT Page = 0;
  bool Shown = false;      // the style bit mirrors it
  UINT Disabled = 0;       // ESB_* arrows
  bool DisableNoScroll = false;
};

struct TWin {
  HWND Id = 0;
  HWND Parent = 0;  // child windows: the parent; top-level: 0
  HWND Owner = 0;   // top-level popups: the owner
  std::vector<HWND> Children;  // z-order, top first
  uint32_t Style = 0, ExStyle = 0, ClassStyle = 0;
  unsigned ExtraKind = 0;  // native kind flags set by the framework (modal, dialog)
  String ClassName, Text;
  TRect Rect{0, 0, 0, 0};        // parent client coordinates (screen for top-level)
  TRect ClientInWin{0, 0, 0, 0};  // the client area in window coordinates
  TWndProc Proc;
  void* UserData = nullptr;
  bool Visible = false;
  bool Enabled = true;
  bool Destroying = false;
  TRegion Update;        // client coordinates
  bool Erase = false;
  bool NCPaint = false;  // the frame needs painting
  std::unique_ptr<TRegion> WindowRgn;  // window coordinates
  TScrollBarState HBar, VBar;
  // Top-level only.
  TNativeWindow Native = 0;
  cairo_surface_t* Backing = nullptr;
  TRegion Dirty;  // window coordinates: painted, not yet presented
  bool NoActivate = false;
  bool Maximized = false;
};

struct TTimer {
  HWND Wnd = 0;
  UINT Id = 0;
  UINT Elapse = 0;
  uint32_t Due = 0;
  TTimerProc Proc;
};

struct TQueued {
  TMsg M;
  String Text;  // key downs: the characters of the native event
};

struct TState {
  std::unordered_map<HWND, std::unique_ptr<TWin>> Windows;
  std::vector<HWND> TopLevels;  // z-order, top first
  HWND NextId = 0x1000;
  std::deque<TQueued> Queue;
  bool QuitPosted = false;
  Integer QuitCode = 0;
  std::vector<TTimer> Timers;
  UINT NextTimerId = 1;
  HWND Focus = 0, Capture = 0, Active = 0;
  bool AppActive = false;
  Byte Keys[256] = {};  // bit 7 down, bit 0 toggled
  TPoint CursorPos{0, 0};
  HCURSOR Cursor = 0;
  uint32_t LastMsgPos = 0, LastMsgTime = 0;
  String LastKeyText;
  TMsg LastKey;
  Integer Beeps = 0;
  // Double-click synthesis.
  HWND LastDownWnd = 0;
  UINT LastDownMsg = 0;
  uint32_t LastDownTime = 0;
  TPoint LastDownPos{0, 0};
  bool LastWasDouble = false;
  HWND MouseWnd = 0;  // the window under the pointer (WM_MOUSELEAVE)
  bool PendingFocusOut = false;
};

TState& S();
// A top-level window the native side shows without a frame and without a manager: a parentless
// WS_CHILD window, or a WS_POPUP window without a caption (drop-downs, hints, menus).
inline bool IsOverrideRedirect(uint32_t Style) {
  return (Style & WS_CHILD) || ((Style & WS_POPUP) && (Style & WS_CAPTION) != WS_CAPTION);
}
TWin* Find(HWND Wnd);
bool IsTop(const TWin* W);
TWin* TopOf(TWin* W);
// The window's rectangle in its top-level's window coordinates.
TRect RectInTop(const TWin* W);
// The client origin in the top-level's window coordinates.
TPoint ClientOriginInTop(const TWin* W);
TPoint ClientOriginOnScreen(const TWin* W);
// What of the window (client only or all of it) can be seen, in top-level window coordinates:
// clipped by the ancestors' client areas, siblings above (WS_CLIPSIBLINGS), its own children
// (WS_CLIPCHILDREN, client only) and window regions.
TRegion VisibleRegion(const TWin* W, bool ClientOnly);
bool ReallyVisible(const TWin* W);
// Recomputes the client area (WM_NCCALCSIZE) and sends WM_SIZE when it changed.
void RecalcFrame(TWin* W, bool SendSize);
void DrawFrame(TWin* W);  // the default WM_NCPAINT
void PresentDirty(TWin* Top);
void PresentAll();
void EnsureBacking(TWin* Top);
void InvalidateWin(TWin* W, const TRegion& ClientRgn, bool Erase, bool Children);
// Invalidates the part of the windows under a screen rectangle (a popup hides or moves).
void InvalidateScreenRect(const TRect& R, HWND Except);
TWin* NextPaintWindow();
void PostQueued(const TMsg& M, const String& Text);
// Scroll bars (scrollbar.cpp).
Integer ScrollBarHit(TWin* W, const TPoint& WinPt);
void DrawScrollBars(TWin* W, TCanvas* C);
bool ScrollTrackActive();
bool ScrollTrackMouse(UINT NativeKind, const TPoint& ScreenPos);
void StartScrollTrack(TWin* W, Integer Hit, const TPoint& ScreenPos);
void EndScrollTrack(HWND Wnd);
// Size loop (wininput.cpp).
bool SizeTrackActive();
bool SizeTrackMouse(UINT NativeKind, const TPoint& ScreenPos);
void StartSizeTrack(TWin* W, Integer Hit, const TPoint& ScreenPos);
void ForgetWindowInput(HWND Wnd);
// Turns one native event into state changes and queued messages (wininput.cpp).
void HandleNativeEvent(const TNativeEvent& E);
constexpr Integer kScrollBarSize = 16;

}  // namespace lu_ui_detail
