// The headless backend and the test API over it: an in-memory screen of a set size, a virtual
// clock, injected input, PNG dumps and a script for local loops.
//
// The virtual clock only moves when a test advances it or when a message loop has nothing to
// do but wait for the next timer (it then jumps to that timer). A local loop (a modal form, a
// drop-down, a drag) that would wait for a user runs the next step of the modal script; with
// no step left it raises ELocalLoopStuck, so such a test fails instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/backend.h"

LU_EXCEPTION_CLASS(ELocalLoopStuck, Exception);

class THeadlessBackend : public TBackend {
 public:
  explicit THeadlessBackend(TSize AScreen = TSize{1024, 768});
  ~THeadlessBackend() override;

  const char* Name() const override { return "headless"; }
  TNativeWindow CreateNativeWindow(const TNativeWindowParams& P) override;
  void DestroyNativeWindow(TNativeWindow W) override;
  void ShowNativeWindow(TNativeWindow W, bool Activate) override;
  void HideNativeWindow(TNativeWindow W) override;
  void SetNativeBounds(TNativeWindow W, const TRect& ScreenRect) override;
  void SetNativeCaption(TNativeWindow W, const String& Caption) override;
  void SetNativeKind(TNativeWindow W, unsigned Kind, bool Maximized) override;
  void RaiseNativeWindow(TNativeWindow W) override;
  void ActivateNativeWindow(TNativeWindow W) override;
  void Present(TNativeWindow W, cairo_surface_t* Backing, const TRect& Rect) override;
  void SetNativeCursor(TNativeWindow W, int Cursor) override;
  void GrabPointer(TNativeWindow W) override;
  void UngrabPointer() override;
  TPoint CursorPos() override { return FPointer; }
  void SetCursorPos(const TPoint& P) override;
  uint32_t TickCount() override { return FTick; }
  bool WaitForEvent(int TimeoutMs) override;
  bool NextEvent(TNativeEvent& E) override;
  void SetClipboardText(const String& Text) override;
  bool ClipboardText(String& Text) override;
  bool HasClipboardText() override { return FHasText; }
  void SetClipboardBitmap(cairo_surface_t* Image) override;
  cairo_surface_t* ClipboardBitmap() override;
  void ClearClipboard() override;
  TSize ScreenSize() override { return FScreen; }
  TRect WorkArea() override { return FWorkArea; }
  void Beep() override { ++FBeeps; }

  // ---- for tests ----
  void SetScreenSize(TSize Size);
  void SetWorkArea(const TRect& R) { FWorkArea = R; }
  void Advance(uint32_t Ms) { FTick += Ms; }
  void Queue(const TNativeEvent& E);
  bool HasEvents() const { return !FEvents.empty(); }
  // The screen composed from the windows shown, in their order (the desktop is $808080).
  cairo_surface_t* ComposeScreen();
  // A pixel of the composed screen, $00BBGGRR.
  uint32_t ScreenPixel(Integer X, Integer Y);
  bool SaveScreenPNG(const String& FileName);
  Integer Beeps() const { return FBeeps; }
  int CursorOf(TNativeWindow W) const;
  int LastCursor() const { return FLastCursor; }
  TNativeWindow Grabbed() const { return FGrab; }
  TNativeWindow ActiveNative() const { return FActive; }
  bool NativeVisible(TNativeWindow W) const;
  TRect NativeBounds(TNativeWindow W) const;
  String NativeCaption(TNativeWindow W) const;
  unsigned NativeKind(TNativeWindow W) const;
  // Window manager actions: the close box, moving/sizing the window, another program taking
  // the focus.
  void RequestClose(TNativeWindow W);
  void ManagerMoveResize(TNativeWindow W, const TRect& R);
  void FocusElsewhere();

 private:
  struct TNative {
    TNativeWindowParams Params;
    bool Visible = false;
    bool Maximized = false;
    int Cursor = 0;
    cairo_surface_t* Shown = nullptr;  // what was presented
  };
  TNative* Get(TNativeWindow W);
  void Raise(TNativeWindow W);

  TSize FScreen;
  TRect FWorkArea;
  uint32_t FTick = 100000;
  std::deque<TNativeEvent> FEvents;
  std::map<TNativeWindow, TNative> FWindows;
  std::vector<TNativeWindow> FOrder;  // top first
  TNativeWindow FNext = 1;
  TNativeWindow FGrab = 0;
  TNativeWindow FActive = 0;
  TPoint FPointer{0, 0};
  int FLastCursor = 0;
  Integer FBeeps = 0;
  String FText;
  bool FHasText = false;
  cairo_surface_t* FBitmap = nullptr;
  cairo_surface_t* FComposed = nullptr;
};

// The installed headless backend; installs a fresh one when another (or none) is installed.
THeadlessBackend& Headless();
// A fresh headless backend and a window system without windows (tests start afresh).
void ResetHeadless(TSize Screen = TSize{1024, 768});

// ---- injected input (queued as native events; RunUntilIdle delivers them) ---------------
void InjectMouseMove(Integer X, Integer Y, TShiftState Shift = {});
void InjectMouseDown(TNativeMouseButton B, Integer X, Integer Y, TShiftState Shift = {});
void InjectMouseUp(TNativeMouseButton B, Integer X, Integer Y, TShiftState Shift = {});
// Move, down and up (a double click: two of them, within the double-click time).
void InjectClick(Integer X, Integer Y, TNativeMouseButton B = nmbLeft, TShiftState Shift = {});
void InjectDoubleClick(Integer X, Integer Y, TShiftState Shift = {});
void InjectWheel(Integer X, Integer Y, Integer Delta, TShiftState Shift = {});
void InjectKeyDown(Word Key, TShiftState Shift = {}, const String& Text = {});
void InjectKeyUp(Word Key, TShiftState Shift = {});
// Down and up; printable keys without Ctrl/Alt produce their character.
void InjectKey(Word Key, TShiftState Shift = {});
// Each character as a key press with its text.
void InjectText(const String& Text);

// Delivers everything queued and paints, until nothing is left to do (timers due later do not
// fire; advance the clock for them). Uses the application's message handling.
void RunUntilIdle();
// Advances the virtual clock by Ms in steps to each timer due on the way, handling messages.
void RunFor(uint32_t Ms);

// ---- local loops -------------------------------------------------------------------------
void PushLoopStep(std::function<void()> Step);
void ClearLoopScript();
Integer LoopStepsLeft();
// Called by local loops when they have nothing to do: under the virtual clock it moves to the
// next timer, else runs the next script step, else raises ELocalLoopStuck (a message naming
// Where). Under a real display it runs the next step once no event has come for a short while
// (the step then usually sends input through the server), and with no step left it waits for
// the next event, as for a user.
void LocalLoopIdle(const char* Where);

// ---- pictures ------------------------------------------------------------------------------
// A PNG of a window (its top-level's backing, cut to the window) or of the whole screen
// (Wnd 0). Returns false when it could not be written.
bool DumpWindowPNG(NativeUInt Wnd, const String& FileName);
// A pixel of a window's backing in its window coordinates ($00BBGGRR); -1 outside.
Integer WindowPixel(NativeUInt Wnd, Integer X, Integer Y);
