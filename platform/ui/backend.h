// The native side of the window system: what the window layer asks of a display.
//
// The window layer (handles, messages, painting, focus, controls) is the same on every display;
// a backend only owns top-level native windows, the clock, native input and the clipboard.
// Every top-level window of ours has one backing image surface (ARGB32, owned by the window
// layer, the size of the window including its frame); children draw into it, and the backend
// copies a rectangle of it to the screen when asked (Present). Coordinates are screen pixels.
//
// Backend choice (ChooseBackend):
//   LU_BACKEND=headless        -> headless
//   LU_BACKEND=x11             -> X11; when no display is reachable, headless with a message on
//                                 stderr ("Lumitra: no X display reachable (...); running headless")
//   unset, program             -> as x11
//   unset, test (ForTests)     -> headless
//   anything else              -> headless with a message on stderr
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/types.h"

typedef struct _cairo_surface cairo_surface_t;

class TBitmap;

// A native top-level window, as the backend knows it; 0 is "none".
using TNativeWindow = uint64_t;

// What kind of top-level window to make; several flags may combine.
enum TNativeWindowKindFlag {
  nwkNormal = 0,           // a normal framed application window
  nwkDialog = 1 << 0,      // a dialog (window type dialog)
  nwkToolWindow = 1 << 1,  // a tool window (small caption, no task-bar entry)
  nwkPopup = 1 << 2,       // override-redirect: no frame, no manager, placed by us
  nwkStayOnTop = 1 << 3,   // above the others
  nwkModal = 1 << 4,       // modal transient for its owner
  nwkNoActivate = 1 << 5,  // never takes the activation (hints, drag markers)
};

struct TNativeWindowParams {
  TRect Bounds;               // screen rectangle, frame included
  unsigned Kind = nwkNormal;  // TNativeWindowKindFlag bits
  String Caption;
  TNativeWindow Owner = 0;    // transient-for (dialogs, modal forms, popups)
  bool Maximized = false;
};

enum TNativeEventKind {
  neNone,
  neMouseMove,
  neMouseDown,
  neMouseUp,
  neMouseWheel,
  neKeyDown,
  neKeyUp,
  neExpose,      // Rect (window-relative) must be presented again
  neConfigure,   // the window manager moved or sized the window: Rect is the new screen rect
  neFocusIn,     // the native window got the input focus / became the active one
  neFocusOut,
  neCloseRequest,  // the window manager asks to close (the close box, Alt+F4 of the manager)
  neClipboardChanged,
  neQuit,        // the display went away
};

enum TNativeMouseButton { nmbLeft, nmbRight, nmbMiddle };

// One native event in neutral form.
struct TNativeEvent {
  TNativeEventKind Kind = neNone;
  TNativeWindow Window = 0;    // the native window it arrived on (0: not ours / any)
  TPoint ScreenPos{0, 0};      // mouse events: pointer position in screen coordinates
  TNativeMouseButton Button = nmbLeft;
  int WheelDelta = 0;          // multiples of 120, positive away from the user
  TShiftState Shift;           // modifiers and buttons held (before this event changes them)
  Word Key = 0;                // key events: the VK code
  String Text;                 // key down: the characters it produces (UTF-8), may be empty
  bool Repeat = false;         // key down: auto-repeat
  TRect Rect{0, 0, 0, 0};      // expose / configure
  uint32_t Time = 0;           // event time in the backend's clock (ms)
};

class TBackend {
 public:
  virtual ~TBackend() = default;

  virtual const char* Name() const = 0;  // "headless" or "x11"

  // Top-level windows.
  virtual TNativeWindow CreateNativeWindow(const TNativeWindowParams& P) = 0;
  virtual void DestroyNativeWindow(TNativeWindow W) = 0;
  virtual void ShowNativeWindow(TNativeWindow W, bool Activate) = 0;
  virtual void HideNativeWindow(TNativeWindow W) = 0;
  virtual void SetNativeBounds(TNativeWindow W, const TRect& ScreenRect) = 0;
  virtual void SetNativeCaption(TNativeWindow W, const String& Caption) = 0;
  virtual void SetNativeKind(TNativeWindow W, unsigned Kind, bool Maximized) = 0;
  virtual void RaiseNativeWindow(TNativeWindow W) = 0;
  // Gives the native window the input focus (activation); popups never take it.
  virtual void ActivateNativeWindow(TNativeWindow W) = 0;
  // Copies the Rect (window-relative) of the backing surface to the screen.
  virtual void Present(TNativeWindow W, cairo_surface_t* Backing, const TRect& Rect) = 0;

  // Cursor: a cursor id of the class library's set (crDefault 0, crArrow -2, ...).
  virtual void SetNativeCursor(TNativeWindow W, int Cursor) = 0;
  virtual void GrabPointer(TNativeWindow W) = 0;
  virtual void UngrabPointer() = 0;
  virtual TPoint CursorPos() = 0;
  virtual void SetCursorPos(const TPoint& P) = 0;

  // Clock: milliseconds on a free-running base (GetTickCount).
  virtual uint32_t TickCount() = 0;
  // Waits until an event is pending or TimeoutMs has passed (-1: no limit). Under headless the
  // virtual clock moves on by the timeout instead of waiting, and -1 returns false at once
  // (nothing can arrive). Returns true when an event is pending.
  virtual bool WaitForEvent(int TimeoutMs) = 0;
  // Takes the next native event; false when none is pending.
  virtual bool NextEvent(TNativeEvent& E) = 0;
  // Wakes a WaitForEvent (after PostMessage from the same thread it is not needed).
  virtual void Wake() {}

  // Clipboard.
  virtual void SetClipboardText(const String& Text) = 0;
  virtual bool ClipboardText(String& Text) = 0;
  virtual bool HasClipboardText() = 0;
  // A bitmap is handed as an ARGB32 image surface (the backend keeps a reference / copy).
  virtual void SetClipboardBitmap(cairo_surface_t* Image) = 0;
  // Returns a new reference (caller destroys) or nullptr.
  virtual cairo_surface_t* ClipboardBitmap() = 0;
  virtual void ClearClipboard() = 0;

  // Screen.
  virtual TSize ScreenSize() = 0;
  virtual TRect WorkArea() = 0;

  // Sound.
  virtual void Beep() = 0;
};

// The backend in use (chosen on first use by ChooseBackend(false) unless one was installed).
TBackend& Backend();
bool BackendInstalled();
// Installs a backend (takes ownership); the previous one is destroyed.
void InstallBackend(std::unique_ptr<TBackend> B);
// Picks a backend as the rules above say; ForTests makes headless the default.
std::unique_ptr<TBackend> ChooseBackend(bool ForTests);

// Made by the backends' own sources.
std::unique_ptr<TBackend> CreateHeadlessBackend();
// Returns nullptr (and a reason) when no display is reachable.
std::unique_ptr<TBackend> CreateX11Backend(String& Reason);
