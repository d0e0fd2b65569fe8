// The window system's calls: windows and their procedures, the message queue, timers,
// painting, coordinates, focus, capture, activation, scroll bars, cursors and system values.
//
// Windows are kept in a table of checked ids (HWND): a call on a window that is gone fails
// quietly (answers 0/false) and a message queued for it is dropped when it would be dispatched.
// A top-level window (no parent, or WS_POPUP, or WS_CHILD without a parent) has a native window
// and one backing image surface; children draw into their top-level's surface. A window's
// rectangle is in its parent's client coordinates (screen coordinates for a top-level one).
// The caption and frame of a framed top-level window belong to the native side; the rectangle
// of a top-level window is what the native window shows.
#pragma once

#include <functional>

#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"
#include "platform/rtl/strings.h"
#include "platform/ui/messages.h"

using TWndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using TTimerProc = std::function<void(HWND, UINT, UINT, uint32_t)>;

struct TCreateWindowInfo {
  uint32_t ExStyle = 0;
  uint32_t Style = 0;
  uint32_t ClassStyle = 0;
  String ClassName;
  String Caption;
  TRect Bounds{0, 0, 0, 0};  // in the parent's client coordinates (screen for top-level)
  HWND Parent = 0;           // for WS_POPUP windows: the owner
  TWndProc WndProc;          // nullptr: DefWindowProc
  void* UserData = nullptr;  // the control behind the window (FindControl)
};

// ---- windows -------------------------------------------------------------------------------
// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE (WM_SIZE, WM_MOVE follow when it is shown).
HWND CreateWindowEx(const TCreateWindowInfo& Info);
// Destroys the window and its children (WM_DESTROY to the parent first, then to the children;
// WM_NCDESTROY last); the focus, capture and activation leave it.
bool DestroyWindow(HWND Wnd);
bool IsWindow(HWND Wnd);
bool IsWindowVisible(HWND Wnd);  // it and all its ancestors visible
bool IsWindowEnabled(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable);  // sends WM_ENABLE; answers whether it was disabled
bool ShowWindow(HWND Wnd, Integer Cmd);
bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY,
                  UINT Flags);
bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer W, Integer H, bool Repaint);
HWND GetParent(HWND Wnd);
HWND SetParent(HWND Wnd, HWND NewParent);
// The top-level window that holds Wnd (Wnd itself when it is top-level).
HWND GetTopLevel(HWND Wnd);
bool IsTopLevel(HWND Wnd);
bool IsChild(HWND Parent, HWND Wnd);
// Children in z-order, the top one first.
std::vector<HWND> GetChildWindows(HWND Wnd);
// Top-level windows in z-order, the top one first.
std::vector<HWND> GetTopLevelWindows();
uint32_t GetWindowStyle(HWND Wnd);
uint32_t GetWindowExStyle(HWND Wnd);
uint32_t GetClassStyle(HWND Wnd);
// Style changes take effect with SetWindowPos(SWP_FRAMECHANGED).
void SetWindowStyle(HWND Wnd, uint32_t Style);
void SetWindowExStyle(HWND Wnd, uint32_t ExStyle);
void SetClassStyle(HWND Wnd, uint32_t Style);
// Native kind flags the styles do not say (TNativeWindowKindFlag: nwkModal, nwkDialog).
void SetWindowKindFlags(HWND Wnd, unsigned Kind);
String GetWindowText(HWND Wnd);
bool SetWindowText(HWND Wnd, const String& Text);
void* GetWindowUserData(HWND Wnd);
// Replaces the window procedure; answers the previous one.
TWndProc SetWindowProc(HWND Wnd, TWndProc Proc);
TWndProc GetWindowProc(HWND Wnd);
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
LRESULT CallWindowProc(const TWndProc& Proc, HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
// The window region (screen-independent: window coordinates); nullptr removes it. Takes
// ownership of Rgn.
Integer SetWindowRgn(HWND Wnd, HRGN Rgn, bool Redraw);

// ---- coordinates ---------------------------------------------------------------------------
bool GetWindowRect(HWND Wnd, TRect& R);  // screen coordinates
bool GetClientRect(HWND Wnd, TRect& R);  // (0, 0, client width, client height)
bool ClientToScreen(HWND Wnd, TPoint& P);
bool ScreenToClient(HWND Wnd, TPoint& P);
Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, Integer Count);
// The deepest visible window at a screen point (0: none of ours).
HWND WindowFromPoint(const TPoint& ScreenPos);
HWND ChildWindowFromPoint(HWND Parent, const TPoint& ClientPos);

// ---- messages ------------------------------------------------------------------------------
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
bool PostMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
void PostQuitMessage(Integer ExitCode);
// Min = Max = 0: any message. Wnd 0: any window. Pulls native input, posted messages, timers
// and paints, in the host's order: posted and input first, WM_PAINT and WM_TIMER only when
// nothing else is waiting.
bool PeekMessage(TMsg& Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg);
// Waits (WaitMessage) and answers false on WM_QUIT.
bool GetMessage(TMsg& Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax);
// Posts WM_CHAR / WM_SYSCHAR for a key-down message (they are queued first, before anything
// posted later, so that the key's handler finds them).
bool TranslateMessage(const TMsg& Msg);
LRESULT DispatchMessage(const TMsg& Msg);
// Waits for the next event or timer. Under a virtual clock with nothing that can ever arrive it
// returns false at once (a local loop then asks its script, see LocalLoopIdle).
bool WaitMessage();
uint32_t GetMessagePos();  // screen position of the last message taken, packed
uint32_t GetMessageTime();
// The number of messages posted and not yet taken (for tests).
Integer QueuedMessageCount();

// ---- keyboard state ------------------------------------------------------------------------
// High bit (negative) when down; bit 0 toggles.
SmallInt GetKeyState(Integer VKey);
SmallInt GetAsyncKeyState(Integer VKey);
TShiftState KeyDataToShiftState(LPARAM KeyData);
TShiftState KeysToShiftState(Word Keys);
TShiftState GetCurrentShiftState();

// ---- time and timers -----------------------------------------------------------------------
uint32_t GetTickCount();
// A window timer posts WM_TIMER (wParam = id); a callback timer (Wnd 0) calls Proc with a new id.
UINT SetTimer(HWND Wnd, UINT IDEvent, UINT Elapse, TTimerProc Proc = nullptr);
bool KillTimer(HWND Wnd, UINT IDEvent);
// The time (ms from now) of the next timer; -1 when none is set.
Integer NextTimerDue();
void MessageBeep(UINT Type);
Integer MessageBeepCount();  // beeps so far (tests)
void ResetMessageBeepCount();
uint32_t GetDoubleClickTime();

// ---- painting ------------------------------------------------------------------------------
struct TPaintStruct {
  HDC hdc = nullptr;
  bool fErase = false;
  TRect rcPaint{0, 0, 0, 0};
};
bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase);
bool InvalidateRgn(HWND Wnd, HRGN Rgn, bool Erase);
bool ValidateRect(HWND Wnd, const TRect* R);
bool ValidateRgn(HWND Wnd, HRGN Rgn);
bool RedrawWindow(HWND Wnd, const TRect* R, HRGN Rgn, UINT Flags);
// Sends WM_PAINT (after WM_NCPAINT) when the window has something to paint.
bool UpdateWindow(HWND Wnd);
bool GetUpdateRect(HWND Wnd, TRect* R, bool Erase);
Integer GetUpdateRgn(HWND Wnd, HRGN Rgn, bool Erase);
HDC BeginPaint(HWND Wnd, TPaintStruct& PS);
bool EndPaint(HWND Wnd, const TPaintStruct& PS);
// A canvas on the client area (GetDC) or the whole window (GetWindowDC), clipped to what of it
// is visible; ReleaseDC presents what was drawn and frees it.
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
Integer ReleaseDC(HWND Wnd, HDC DC);
// ExcludeClipRect / IntersectClipRect on a device context are the graphics layer's.
// Moves the pixels of the client area (or Scroll), clipped to Clip, by DX, DY; the uncovered
// area goes to Update / UpdateRect and, with SW_INVALIDATE, into the invalid region.
Integer ScrollWindowEx(HWND Wnd, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip,
                       HRGN Update, TRect* UpdateRect, UINT Flags);
bool ScrollWindow(HWND Wnd, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip);
// The region a device context of ours is limited to (device coordinates); nullptr for other
// canvases.
const TRegion* GetDCBaseClip(HDC DC);
// The client rectangle a window of these styles and this size would have.
TRect CalcClientRect(uint32_t Style, uint32_t ExStyle, bool TopLevel, Integer Width,
                     Integer Height);
// The backing surface of a top-level window (for the backends' tests and dumps).
cairo_surface_t* GetBackingSurface(HWND TopLevel);
// Paints every window that needs it and presents the results (what the idle queue does).
void UpdateAllWindows();
bool HasPendingPaint();

// ---- scroll bars ---------------------------------------------------------------------------
Integer SetScrollInfo(HWND Wnd, Integer Bar, const TScrollInfo& Info, bool Redraw);
bool GetScrollInfo(HWND Wnd, Integer Bar, TScrollInfo& Info);
Integer SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, bool Redraw);
Integer GetScrollPos(HWND Wnd, Integer Bar);
bool SetScrollRange(HWND Wnd, Integer Bar, Integer Min, Integer Max, bool Redraw);
bool ShowScrollBar(HWND Wnd, Integer Bar, bool Show);
bool EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows);

// ---- focus, capture, activation ------------------------------------------------------------
HWND GetFocus();
HWND SetFocus(HWND Wnd);
HWND GetCapture();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND Wnd);
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND Wnd);
// Whether the application is the active one (WM_ACTIVATEAPP has told it so).
bool IsApplicationActive();

// ---- cursor --------------------------------------------------------------------------------
using HCURSOR = Integer;  // the class library's cursor ids
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
bool GetCursorPos(TPoint& P);
bool SetCursorPos(Integer X, Integer Y);

// ---- system --------------------------------------------------------------------------------
bool SystemParametersInfo(UINT Action, UINT Param, void* PvParam, UINT WinIni);
Integer GetSystemMetrics(Integer Index);
// IsCharAlphaNumeric / IsCharAlpha are the runtime library's (platform/rtl/strings.h).

// ---- native input (the application's loop and the tests drive these) -----------------------
// Takes every pending native event and turns it into queued messages.
void PumpNativeEvents();
// Hooks the framework sets: a key message first goes to the filter (the class library's
// IsKeyMsg/IsDialogMessage); answering true ends it. Called by the message loop, not by
// DispatchMessage.
using TNativeCloseHook = std::function<void(HWND)>;
// Removes every window, timer and queued message (tests start afresh).
void ResetWindowSystem();
