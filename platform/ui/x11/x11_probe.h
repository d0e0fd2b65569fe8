// A second X client that looks at the backend's windows from outside and sends them input, as a
// user or a window manager would: the X11 tests' hands and eyes. It talks to the server over its
// own connection, so what it reads back (pixels, properties) is what the server really holds.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/types.h"
#include "platform/ui/backend.h"

class TX11Probe {
 public:
  TX11Probe();
  ~TX11Probe();
  TX11Probe(const TX11Probe&) = delete;
  TX11Probe& operator=(const TX11Probe&) = delete;

  // Connects to the display (":99"); false when no server answers there.
  bool Open(const String& DisplayName);
  void Close();
  bool IsOpen() const;

  // ---- looking -------------------------------------------------------------------------------
  bool Viewable(TNativeWindow W);
  // Polls until the window is mapped (or the time is up); answers whether it is.
  bool WaitViewable(TNativeWindow W, int TimeoutMs);
  bool OverrideRedirect(TNativeWindow W);
  TNativeWindow TransientFor(TNativeWindow W);
  // The atom names of an ATOM-list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE, WM_PROTOCOLS).
  std::vector<String> AtomNames(TNativeWindow W, const String& Property);
  // An 8-bit text property as it stands (_NET_WM_NAME, WM_NAME).
  String TextProperty(TNativeWindow W, const String& Property);
  // Whether the WM_HINTS input flag is set (the window may take the focus).
  bool AcceptsFocus(TNativeWindow W);
  // Where the window is on the screen.
  TRect ScreenRect(TNativeWindow W);
  TNativeWindow FocusWindow();
  // Whether another client holds the pointer grab (our own try to grab it fails).
  bool PointerGrabbedElsewhere();
  // The screen pixels of a window-relative rectangle as 0xRRGGBB, row by row; empty on failure.
  std::vector<uint32_t> ReadPixels(TNativeWindow W, const TRect& R);
  // The same for a rectangle of the whole screen (whatever window shows there).
  std::vector<uint32_t> ReadScreen(const TRect& R);
  // The size of the default screen (the root window).
  TSize ScreenSize();
  // The top-level window whose _NET_WM_NAME is Caption (the top-most of several); 0 if none.
  TNativeWindow FindByCaption(const String& Caption);

  // ---- input ---------------------------------------------------------------------------------
  void SendMotion(TNativeWindow W, TPoint ScreenPos, TShiftState Shift = {});
  void SendButton(TNativeWindow W, TPoint ScreenPos, TNativeMouseButton Button, bool Press,
                  TShiftState Shift = {});
  // The pointer entering or leaving the window (at ScreenPos).
  void SendCrossing(TNativeWindow W, TPoint ScreenPos, bool Enter);
  // Wheel notch: Up is away from the user.
  void SendWheel(TNativeWindow W, TPoint ScreenPos, bool Up, TShiftState Shift = {});
  // A key by keysym (its keycode is looked up; Shift must be given for shifted symbols). NumLock
  // adds the Num Lock modifier. False when the keyboard has no key for the keysym.
  bool SendKey(TNativeWindow W, uint32_t KeySym, bool Press, TShiftState Shift = {},
               bool NumLock = false);
  // A raw keycode with its modifiers (keys of other layouts, auto-repeat).
  void SendKeycode(TNativeWindow W, unsigned Keycode, bool Press, TShiftState Shift = {});
  // ---- real input through the server (the XTest extension) ----------------------------------
  // Unlike the Send* events above, these are indistinguishable from a user's: the server moves
  // its own pointer, picks the window under it (or the focus window for keys) and applies grabs.
  // Each call waits until the server has carried it out. False when the server lacks XTest or
  // the keyboard has no key for the keysym.
  bool HasXTest();
  bool FakeMotion(TPoint ScreenPos);
  bool FakeButton(TNativeMouseButton Button, bool Press);
  // Press and release at a screen point: motion first, so the click lands where it says.
  bool FakeClick(TPoint ScreenPos, TNativeMouseButton Button = nmbLeft);
  // Shift adds the Shift key around the key (for shifted symbols and Shift-combinations).
  bool FakeKey(uint32_t KeySym, bool Press);
  bool FakeKeyStroke(uint32_t KeySym, TShiftState Shift = {});

  // The close box of the window manager: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void SendCloseRequest(TNativeWindow W);
  // Maps a window of the probe's own and gives it the input focus: another application taking
  // the focus.
  void TakeFocus();
  // Moves and sizes the window from outside, as a manager does.
  void MoveWindow(TNativeWindow W, const TRect& ScreenRect);

  // ---- the desktop ---------------------------------------------------------------------------
  // Sets (or, with an empty rectangle, removes) _NET_WORKAREA on the root window.
  void SetWorkArea(const TRect& R);

  // ---- clipboard -----------------------------------------------------------------------------
  // Asks the CLIPBOARD owner for Target ("UTF8_STRING", "STRING", "TARGETS", "image/png"),
  // calling Pump between polls so that an owner in this same thread can answer. TARGETS come
  // back as their names, one per line.
  bool RequestClipboard(const String& Target, String& Data, const std::function<void()>& Pump,
                        int TimeoutMs = 2000);
  // Owns CLIPBOARD from a thread of its own and serves Data as Target (and TARGETS), until
  // StopServing or a new owner takes it. With IncrChunk, data longer than that goes as an
  // incremental (INCR) transfer in chunks of that size.
  void ServeClipboard(const String& Target, const String& Data, size_t IncrChunk = 0);
  void StopServing();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
