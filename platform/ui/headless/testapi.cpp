// The test API over the headless backend: input, running the queue, local loop scripts, PNGs.
#include <cairo.h>
#include <deque>

#include "platform/ui/forms.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/winapi.h"

namespace {
// Drives the user interface from tests: the Inject functions turn user actions into TNativeEvent
// records and queue them on the headless backend, and RunUntilIdle or RunFor then pumps the
// messages. Code that sits in a nested loop of its own, such as an open popup menu, is fed through
// LocalLoopIdle, which takes one prepared step at a time from the queue returned here. That script
// is shared by the whole process, and ResetHeadless empties it. DumpWindowPNG and WindowPixel read
// the outcome from the top-level window's backing surface.
std::deque<std::function<void()>>& Script() {
  static std::deque<std::function<void()>> S;
  return S;
}

// Answers nullptr both when no backend is installed and when the installed one is of another kind,
// so callers also use it to tell the virtual display from a real one.
THeadlessBackend* Current() {
  if (!BackendInstalled()) return nullptr;
  return dynamic_cast<THeadlessBackend*>(&Backend());
}

void QueueMouse(TNativeEventKind Kind, TNativeMouseButton B, Integer X, Integer Y,
                TShiftState Shift, Integer Delta = 0) {
  TNativeEvent E;
  E.Kind = Kind;
  E.Button = B;
  E.ScreenPos = TPoint{X, Y};
  E.Shift = Shift;
  E.WheelDelta = Delta;
  Headless().Queue(E);
}

// A release names its own button in the shift state, while a press passes the caller's state on
// unchanged.
TShiftState WithButton(TShiftState S, TNativeMouseButton B) {
  S.Include(B == nmbLeft ? ssLeft : B == nmbRight ? ssRight : ssMiddle);
  return S;
}
}  // namespace

// Puts a headless backend in place of one of another kind, so the first Inject call of a test can
// set up the display by itself.
THeadlessBackend& Headless() {
  if (THeadlessBackend* H = Current()) return *H;
  ResetHeadless();
  return *Current();
}

void ResetHeadless(TSize Screen) {
  // Runs while the old backend is still the installed one.
  if (BackendInstalled()) ResetWindowSystem();
  InstallBackend(std::make_unique<THeadlessBackend>(Screen));
  ClearLoopScript();
  // A popup menu's loop gives up when Terminated is set, so a flag left by one test would end the
  // loops of the next.
  if (Application) Application->ResetTerminated();
}

void InjectMouseMove(Integer X, Integer Y, TShiftState Shift) {
  QueueMouse(neMouseMove, nmbLeft, X, Y, Shift);
}
void InjectMouseDown(TNativeMouseButton B, Integer X, Integer Y, TShiftState Shift) {
  QueueMouse(neMouseDown, B, X, Y, Shift);
}
void InjectMouseUp(TNativeMouseButton B, Integer X, Integer Y, TShiftState Shift) {
  QueueMouse(neMouseUp, B, X, Y, WithButton(Shift, B));
}
void InjectClick(Integer X, Integer Y, TNativeMouseButton B, TShiftState Shift) {
  InjectMouseMove(X, Y, Shift);
  InjectMouseDown(B, X, Y, Shift);
  InjectMouseUp(B, X, Y, Shift);
}
// Queues one move, then press, release, press, release; no event here carries a double-click mark.
void InjectDoubleClick(Integer X, Integer Y, TShiftState Shift) {
  InjectClick(X, Y, nmbLeft, Shift);
  InjectMouseDown(nmbLeft, X, Y, Shift);
  InjectMouseUp(nmbLeft, X, Y, Shift);
}
void InjectWheel(Integer X, Integer Y, Integer Delta, TShiftState Shift) {
  QueueMouse(neMouseWheel, nmbLeft, X, Y, Shift, Delta);
}
void InjectKeyDown(Word Key, TShiftState Shift, const String& Text) {
  TNativeEvent E;
  E.Kind = neKeyDown;
  E.Key = Key;
  E.Shift = Shift;
  E.Text = Text;
  Headless().Queue(E);
}
void InjectKeyUp(Word Key, TShiftState Shift) {
  TNativeEvent E;
  E.Kind = neKeyUp;
  E.Key = Key;
  E.Shift = Shift;
  Headless().Queue(E);
}

// The characters plain keys give (US layout): letters, digits, space and the keypad.
static String KeyText(Word Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return String();
  bool Up = Shift.Contains(ssShift);
  // Letter keys have the upper-case ASCII codes: 'A' (65) without Shift gives 65 - 65 + 97 = 97,
  // 'a'.
  if (Key >= 'A' && Key <= 'Z') return String(1, static_cast<char>(Up ? Key : Key - 'A' + 'a'));
  // A shifted digit falls through to the empty string.
  if (Key >= '0' && Key <= '9' && !Up) return String(1, static_cast<char>(Key));
  if (Key == VK_SPACE) return " ";
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return String(1, static_cast<char>('0' + Key - VK_NUMPAD0));
  switch (Key) {
    case VK_MULTIPLY: return "*";
    case VK_ADD: return "+";
    case VK_SUBTRACT: return "-";
    case VK_DIVIDE: return "/";
    case VK_DECIMAL: return ".";
  }
  return String();
}

void InjectKey(Word Key, TShiftState Shift) {
  InjectKeyDown(Key, Shift, KeyText(Key, Shift));
  InjectKeyUp(Key, Shift);
}

// Splits the text into UTF-8 characters by their lead bytes and queues a press and a release for
// each. The whole sequence travels as the text of one press: the two bytes C3 A9 make one key,
// with Key 0 because only plain letters, digits and the space get a key code.
void InjectText(const String& Text) {
  size_t I = 0;
  while (I < Text.size()) {
    size_t N = 1;
    unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C >= 0xF0) N = 4;
    else if (C >= 0xE0) N = 3;
    else if (C >= 0xC0) N = 2;
    String Ch = Text.substr(I, N);
    // May step past the end for a sequence cut short; substr has then returned just the bytes that
    // were left, and the loop ends.
    I += N;
    Word Key = 0;
    TShiftState Shift;
    if (Ch.size() == 1) {
      char A = Ch[0];
      if (A >= 'a' && A <= 'z') Key = static_cast<Word>(A - 'a' + 'A');
      else if (A >= 'A' && A <= 'Z') Key = static_cast<Word>(A), Shift.Include(ssShift);
      else if (A >= '0' && A <= '9') Key = static_cast<Word>(A);
      else if (A == ' ') Key = VK_SPACE;
    }
    InjectKeyDown(Key, Shift, Ch);
    InjectKeyUp(Key, Shift);
  }
}

void RunUntilIdle() {
  InitApplication();
  // Bounded, so that a message that keeps posting itself fails the test instead of hanging.
  for (int Guard = 0; Guard < 100000; ++Guard) {
    TMsg Msg;
    // Each handled message starts the round again, so DoIdle is asked only when no message is
    // left; its false answer calls for another round.
    if (Application->ProcessMessage(Msg)) continue;
    if (!Application->DoIdle()) continue;
    return;
  }
  throw ELocalLoopStuck("The message queue does not become idle");
}

// Moves the virtual clock in steps that stop at each timer on the way and runs the queue after
// each step, so timers fire at their own times. With Ms 100 and a timer due in 30, the first step
// is 30 and the next at most 70.
void RunFor(uint32_t Ms) {
  THeadlessBackend& H = Headless();
  uint32_t End = H.TickCount() + Ms;
  RunUntilIdle();
  for (;;) {
    Integer Due = NextTimerDue();
    uint32_t Now = H.TickCount();
    // The signed difference survives the wrap of the 32-bit tick count: End 5 and Now 0xFFFFFFFB
    // leave 10. Ms has to stay below 2^31 for this.
    int32_t Left = static_cast<int32_t>(End - Now);
    if (Left <= 0) break;
    // Due is negative when no timer is set; the step is then all the time left, as it is for a
    // timer beyond the end.
    uint32_t Step = Due < 0 || Due > Left ? static_cast<uint32_t>(Left) : static_cast<uint32_t>(Due);
    H.Advance(Step);
    RunUntilIdle();
  }
}

void PushLoopStep(std::function<void()> Step) { Script().push_back(std::move(Step)); }
void ClearLoopScript() { Script().clear(); }
Integer LoopStepsLeft() { return static_cast<Integer>(Script().size()); }

// For a loop that found no message waiting: returns after an event, a timer or one script step,
// and the caller looks at its queue again. Under the headless backend it throws when none of these
// can come.
void LocalLoopIdle(const char* Where) {
  if (!Current() && !Script().empty()) {
    // A real display with a script: a step stands for the user's next action, so it runs only
    // once the loop has settled (no event within a short while, no timer due sooner); what the
    // server sends meanwhile, the answers to the previous step included, is handled first.
    constexpr Integer SettleMs = 50;
    Integer Due = NextTimerDue();
    if (Due == 0) return;
    bool TimerFirst = Due > 0 && Due <= SettleMs;
    // With a timer due in 20 the wait is 20 and the step stays for a later call; a step runs only
    // after the full 50 ms brought nothing.
    if (Backend().WaitForEvent(TimerFirst ? Due : SettleMs) || TimerFirst) return;
    // Taken off the queue before it runs, since a step may push others or enter a loop that comes
    // back here.
    auto Step = std::move(Script().front());
    Script().pop_front();
    Step();
    return;
  }
  // Timers or real events end the wait; under the virtual clock the clock moves to the timer.
  if (WaitMessage()) return;
  // A real display only woke up early: the loop simply waits again.
  if (!Current()) return;
  if (!Script().empty()) {
    auto Step = std::move(Script().front());
    Script().pop_front();
    Step();
    return;
  }
  throw ELocalLoopStuck(String("Waiting for input in ") + Where + " with no script step left");
}

namespace {
// The caller must destroy the returned image; nullptr means the top-level window has no backing
// surface.
cairo_surface_t* Cut(NativeUInt Wnd) {
  HWND Top = GetTopLevel(Wnd);
  cairo_surface_t* B = GetBackingSurface(Top);
  if (!B) return nullptr;
  TRect R, TR;
  GetWindowRect(Wnd, R);
  GetWindowRect(Top, TR);
  // From screen to top-level coordinates: a child at 130, 90 in a window at 100, 50 is cut out at
  // 30, 40.
  OffsetRect(R, -TR.Left, -TR.Top);
  cairo_surface_t* Out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, R.Width()),
                                                    std::max(1, R.Height()));
  cairo_t* Cr = cairo_create(Out);
  cairo_set_source_surface(Cr, B, -R.Left, -R.Top);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  return Out;
}
}  // namespace

bool DumpWindowPNG(NativeUInt Wnd, const String& FileName) {
  if (Wnd == 0) {
    // Window 0 stands for the whole screen, which can be saved only under the headless backend.
    THeadlessBackend* H = Current();
    return H && H->SaveScreenPNG(FileName);
  }
  cairo_surface_t* S = Cut(Wnd);
  if (!S) return false;
  bool Ok = cairo_surface_write_to_png(S, FileName.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(S);
  return Ok;
}

Integer WindowPixel(NativeUInt Wnd, Integer X, Integer Y) {
  HWND Top = GetTopLevel(Wnd);
  cairo_surface_t* B = GetBackingSurface(Top);
  if (!B) return -1;
  TRect R, TR;
  GetWindowRect(Wnd, R);
  GetWindowRect(Top, TR);
  Integer PX = R.Left - TR.Left + X, PY = R.Top - TR.Top + Y;
  if (X < 0 || Y < 0 || X >= R.Width() || Y >= R.Height()) return -1;
  // A child may reach beyond its top-level window's surface, where there are no pixels to read.
  // The answer -1 cannot be mistaken for a colour, which uses the low 24 bits.
  if (PX < 0 || PY < 0 || PX >= cairo_image_surface_get_width(B) ||
      PY >= cairo_image_surface_get_height(B))
    return -1;
  const unsigned char* D = cairo_image_surface_get_data(B);
  uint32_t P = *reinterpret_cast<const uint32_t*>(D + PY * cairo_image_surface_get_stride(B) + PX * 4);
  // Cairo keeps red in bits 16 to 23 and blue in the low byte; the result has the two swapped, so
  // 0x00FF8000 becomes 0x000080FF.
  return static_cast<Integer>(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}
