// The X11 backend against a real X server: an Xvfb of its own on a free display number, started
// once for these tests and stopped at the end. A second client (TX11Probe) plays the user and
// the window manager: it sends synthetic events and reads back pixels and properties.
// Every wait has a time-out, so a broken backend fails the tests instead of hanging them.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "platform/classes/compstream.h"
#include "platform/graphics/colors.h"
#include "platform/ui/backend.h"
#include "platform/ui/buttons.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdedits.h"
#include "platform/ui/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/winapi.h"
#include "platform/ui/x11/x11_keys.h"
#include "platform/ui/x11/x11_probe.h"
#include "platform/ui/x11/x11_screenshot.h"

namespace {

uint32_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

bool FileExists(const String& Path) {
  struct stat St;
  return stat(Path.c_str(), &St) == 0;
}

bool XvfbInstalled() {
  const char* Path = std::getenv("PATH");
  String P = Path ? Path : "/usr/bin:/bin";
  size_t Start = 0;
  while (Start <= P.size()) {
    size_t End = P.find(':', Start);
    if (End == String::npos) End = P.size();
    String Dir = P.substr(Start, End - Start);
    if (!Dir.empty() && access((Dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    Start = End + 1;
  }
  return false;
}

// An Xvfb server of the tests' own.
class TXvfb {
 public:
  ~TXvfb() { Stop(); }

  // Tries free display numbers until a server answers; Why tells what went wrong. Depth is
  // the screen's bits per pixel.
  bool Start(String& Why, int Depth = 24) {
    for (int N = 91; N < 160; ++N) {
      String Num = std::to_string(N);
      if (FileExists("/tmp/.X11-unix/X" + Num) || FileExists("/tmp/.X" + Num + "-lock")) continue;
      pid_t Pid = fork();
      if (Pid < 0) {
        Why = "fork failed";
        return false;
      }
      if (Pid == 0) {
        int Null = open("/dev/null", O_RDWR);
        if (Null >= 0) {
          dup2(Null, 1);
          dup2(Null, 2);
        }
        String Name = ":" + Num;
        String Screen = "1024x768x" + std::to_string(Depth);
        execlp("Xvfb", "Xvfb", Name.c_str(), "-screen", "0", Screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
      }
      FPid = Pid;
      FName = ":" + Num;
      TX11Probe Probe;
      uint32_t Begin = NowMs();
      bool Exited = false;
      while (NowMs() - Begin < 10000) {
        int Status = 0;
        if (waitpid(Pid, &Status, WNOHANG) == Pid) {
          Exited = true;  // the number was taken after all: try the next one
          break;
        }
        if (Probe.Open(FName)) {
          // Our own server, not one another program started on the same number a moment
          // earlier (ours would then have exited on finding its lock file).
          usleep(20000);
          if (waitpid(Pid, &Status, WNOHANG) == 0) return true;
          Exited = true;
          break;
        }
        usleep(20000);
      }
      if (!Exited) {
        Stop();
        Why = "Xvfb did not accept connections within 10 s";
        return false;
      }
      FPid = -1;
    }
    Why = "no free display number";
    return false;
  }

  void Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    uint32_t Begin = NowMs();
    int Status = 0;
    while (waitpid(FPid, &Status, WNOHANG) == 0) {
      if (NowMs() - Begin > 3000) {
        kill(FPid, SIGKILL);
        waitpid(FPid, &Status, 0);
        break;
      }
      usleep(10000);
    }
    FPid = -1;
  }

  const String& Name() const { return FName; }

 private:
  pid_t FPid = -1;
  String FName;
};

TXvfb* GServer = nullptr;
String GSkipReason;
String GSavedDisplay;
bool GHadDisplay = false;

class X11Backend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbInstalled()) {
      GSkipReason = "Xvfb is not installed (./dev installs xvfb and xauth); X11 tests skipped";
      return;
    }
    const char* Old = std::getenv("DISPLAY");
    GHadDisplay = Old != nullptr;
    if (Old) GSavedDisplay = Old;
    GServer = new TXvfb;
    String Why;
    if (!GServer->Start(Why)) {
      FailedStart = "could not start Xvfb: " + Why;
      delete GServer;
      GServer = nullptr;
      return;
    }
    setenv("DISPLAY", GServer->Name().c_str(), 1);
  }

  static void TearDownTestSuite() {
    delete GServer;
    GServer = nullptr;
    if (GHadDisplay)
      setenv("DISPLAY", GSavedDisplay.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

  void SetUp() override {
    if (!GSkipReason.empty()) GTEST_SKIP() << GSkipReason;
    ASSERT_TRUE(GServer) << FailedStart;
    String Reason;
    B = CreateX11Backend(Reason);
    ASSERT_TRUE(B) << Reason;
    ASSERT_TRUE(Probe.Open(GServer->Name()));
  }

  void TearDown() override {
    Probe.Close();
    B.reset();
  }

  // Runs the backend's event source until Pred holds for an event (collected in Seen) or the
  // time is up.
  bool PumpUntil(const std::function<bool(const TNativeEvent&)>& Pred, int TimeoutMs = 3000) {
    uint32_t Start = NowMs();
    while (NowMs() - Start < static_cast<uint32_t>(TimeoutMs)) {
      TNativeEvent E;
      while (B->NextEvent(E)) {
        Seen.push_back(E);
        if (Pred(E)) return true;
      }
      B->WaitForEvent(10);
    }
    return false;
  }

  // Waits until the server has carried out every request of the backend (a round trip on its
  // connection), so that the probe, another client, sees their effect.
  void Sync() { B->CursorPos(); }

  // Takes every event that arrives within a short while.
  void Drain(int Ms = 60) {
    PumpUntil([](const TNativeEvent&) { return false; }, Ms);
  }

  TNativeWindow Window(const TRect& R, unsigned Kind = nwkNormal, TNativeWindow Owner = 0,
                       bool Maximized = false) {
    TNativeWindowParams P;
    P.Bounds = R;
    P.Kind = Kind;
    P.Caption = "test";
    P.Owner = Owner;
    P.Maximized = Maximized;
    TNativeWindow W = B->CreateNativeWindow(P);
    Sync();
    return W;
  }

  // A window on the screen, its first events taken.
  TNativeWindow ShownWindow(const TRect& R, unsigned Kind = nwkNormal) {
    TNativeWindow W = Window(R, Kind);
    B->ShowNativeWindow(W, !(Kind & nwkPopup));
    EXPECT_TRUE(Probe.WaitViewable(W, 3000));
    Drain();
    Seen.clear();
    return W;
  }

  // A pump for the probe's clipboard requests, so that the backend answers them.
  std::function<void()> Pump() {
    return [this] {
      TNativeEvent E;
      B->WaitForEvent(0);
      while (B->NextEvent(E)) Seen.push_back(E);
    };
  }

  static String FailedStart;
  std::unique_ptr<TBackend> B;
  TX11Probe Probe;
  std::vector<TNativeEvent> Seen;
};

String X11Backend::FailedStart;

cairo_surface_t* SolidImage(int W, int H, uint32_t Rgb) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* Cr = cairo_create(S);
  cairo_set_source_rgb(Cr, ((Rgb >> 16) & 0xFF) / 255.0, ((Rgb >> 8) & 0xFF) / 255.0,
                       (Rgb & 0xFF) / 255.0);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  cairo_surface_flush(S);
  return S;
}

void FillRect(cairo_surface_t* S, const TRect& R, uint32_t Rgb) {
  cairo_t* Cr = cairo_create(S);
  cairo_set_source_rgb(Cr, ((Rgb >> 16) & 0xFF) / 255.0, ((Rgb >> 8) & 0xFF) / 255.0,
                       (Rgb & 0xFF) / 255.0);
  cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
  cairo_fill(Cr);
  cairo_destroy(Cr);
  cairo_surface_flush(S);
}

uint32_t PixelOf(cairo_surface_t* S, int X, int Y) {
  cairo_surface_flush(S);
  auto* Row = cairo_image_surface_get_data(S) + Y * cairo_image_surface_get_stride(S);
  return reinterpret_cast<uint32_t*>(Row)[X] & 0xFFFFFF;
}

cairo_status_t CollectPng(void* Closure, const unsigned char* Data, unsigned int Length) {
  static_cast<String*>(Closure)->append(reinterpret_cast<const char*>(Data), Length);
  return CAIRO_STATUS_SUCCESS;
}

struct TPngSource {
  const String* Bytes;
  size_t Pos = 0;
};

cairo_status_t FeedPng(void* Closure, unsigned char* Data, unsigned int Length) {
  auto* S = static_cast<TPngSource*>(Closure);
  if (S->Pos + Length > S->Bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(Data, S->Bytes->data() + S->Pos, Length);
  S->Pos += Length;
  return CAIRO_STATUS_SUCCESS;
}

bool Has(const std::vector<String>& V, const String& S) {
  return std::find(V.begin(), V.end(), S) != V.end();
}

// ---- key translation without a server -------------------------------------------------------

TEST(X11Keys, KeySymsGiveTheHostApiVirtualKeys) {
  struct {
    uint32_t Sym;
    Word Vk;
  } Cases[] = {
    {'a', 'A'}, {'Z', 'Z'}, {'0', '0'}, {'9', '9'},
    {0xff08, VK_BACK}, {0xff09, VK_TAB}, {0xfe20, VK_TAB} /* ISO_Left_Tab: Shift+Tab */,
    {0xff0d, VK_RETURN}, {0xff8d, VK_RETURN} /* KP_Enter */, {0xff1b, VK_ESCAPE},
    {0xffff, VK_DELETE}, {0xff63, VK_INSERT}, {0xff50, VK_HOME}, {0xff57, VK_END},
    {0xff55, VK_PRIOR}, {0xff56, VK_NEXT}, {0xff51, VK_LEFT}, {0xff52, VK_UP},
    {0xff53, VK_RIGHT}, {0xff54, VK_DOWN}, {0xffbe, VK_F1}, {0xffc9, VK_F12},
    {0xffca, VK_F12 + 1} /* F13 */, {0xff67, VK_APPS}, {0xffe1, VK_SHIFT},
    {0xffe4, VK_CONTROL}, {0xffe9, VK_MENU}, {0xfe03, VK_MENU} /* AltGr */, {0xffeb, VK_LWIN},
    {0xff13, VK_PAUSE}, {0xffe5, VK_CAPITAL}, {0xff7f, VK_NUMLOCK}, {0xff14, VK_SCROLL},
    {0xff61, VK_SNAPSHOT}, {' ', VK_SPACE},
    // The keypad with Num Lock, and without it.
    {0xffb0, VK_NUMPAD0}, {0xffb7, VK_NUMPAD7}, {0xffaa, VK_MULTIPLY}, {0xffab, VK_ADD},
    {0xffad, VK_SUBTRACT}, {0xffae, VK_DECIMAL}, {0xffaf, VK_DIVIDE}, {0xff95, VK_HOME},
    {0xff9f, VK_DELETE}, {0xff9d, VK_CLEAR} /* KP_Begin, the 5 */,
    // Punctuation by US position.
    {';', VK_OEM_1}, {':', VK_OEM_1}, {'=', VK_OEM_PLUS}, {',', VK_OEM_COMMA},
    {'-', VK_OEM_MINUS}, {'.', VK_OEM_PERIOD}, {'/', VK_OEM_2}, {'`', VK_OEM_3},
    {'[', VK_OEM_4}, {'\\', VK_OEM_5}, {']', VK_OEM_6}, {'\'', VK_OEM_7},
    // No virtual key.
    {0xe4 /* adiaeresis */, 0}, {0x6c1 /* Cyrillic_a */, 0}, {0, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(KeySymToVirtualKey(C.Sym), C.Vk) << std::hex << C.Sym;
}

TEST(X11Keys, KeysOfOtherLayoutsAreNumberedByPosition) {
  struct {
    unsigned Keycode;
    Word Vk;
  } Cases[] = {{38, 'A'}, {24, 'Q'}, {58, 'M'}, {10, '1'}, {19, '0'}, {47, VK_OEM_1},
               {61, VK_OEM_2}, {94, VK_OEM_102}, {9 /* Escape */, 0}, {200, 0}};
  for (const auto& C : Cases) EXPECT_EQ(KeycodeToVirtualKey(C.Keycode), C.Vk) << C.Keycode;
}

TEST(X11Keys, KeySymsGiveTheirCharacters) {
  struct {
    uint32_t Sym;
    uint32_t Char;
  } Cases[] = {{'a', 'a'}, {'~', '~'}, {0xe9, 0xe9}, {0x10020ac, 0x20ac} /* euro */,
               {0x101f600, 0x1f600}, {0xffb5, '5'}, {0xffab, '+'}, {0xffae, '.'},
               {0xff0d, 0}, {0xffbe, 0}, {0x7f, 0}, {0x1f, 0}};
  for (const auto& C : Cases) EXPECT_EQ(KeySymToUnicode(C.Sym), C.Char) << std::hex << C.Sym;
}

// ---- against the server -----------------------------------------------------------------------

TEST_F(X11Backend, ReportsItselfAndTheScreen) {
  EXPECT_STREQ(B->Name(), "x11");
  EXPECT_EQ(B->ScreenSize(), (TSize{1024, 768}));
  EXPECT_EQ(B->WorkArea(), Rect(0, 0, 1024, 768));
  Probe.SetWorkArea(Bounds(0, 24, 1024, 720));
  EXPECT_EQ(B->WorkArea(), Rect(0, 24, 1024, 744));
  // A work area reaching past the screen is cut to it; a nonsensical one is ignored.
  Probe.SetWorkArea(Bounds(-10, 0, 2000, 700));
  EXPECT_EQ(B->WorkArea(), Rect(0, 0, 1024, 700));
  Probe.SetWorkArea(Bounds(0, 0, 0, 0));
  EXPECT_EQ(B->WorkArea(), Rect(0, 0, 1024, 768));
  uint32_t T1 = B->TickCount(), T2 = B->TickCount();
  EXPECT_LE(T1, T2);
}

TEST_F(X11Backend, NoDisplayIsReportedWithAReason) {
  String Saved = std::getenv("DISPLAY");
  int N = 199;  // a number no server uses
  while (FileExists("/tmp/.X11-unix/X" + std::to_string(N)) ||
         FileExists("/tmp/.X" + std::to_string(N) + "-lock"))
    --N;
  String None = ":" + std::to_string(N);
  setenv("DISPLAY", None.c_str(), 1);
  String Reason;
  EXPECT_EQ(CreateX11Backend(Reason), nullptr);
  EXPECT_EQ(Reason, "cannot open display " + None);
  unsetenv("DISPLAY");
  EXPECT_EQ(CreateX11Backend(Reason), nullptr);
  EXPECT_EQ(Reason, "DISPLAY is not set");
  setenv("DISPLAY", Saved.c_str(), 1);
}

TEST_F(X11Backend, PresentCopiesTheBackingRectangleToTheScreen) {
  TNativeWindow W = ShownWindow(Bounds(100, 80, 200, 150));
  cairo_surface_t* Backing = SolidImage(200, 150, 0xFF0000);
  FillRect(Backing, Rect(100, 0, 200, 150), 0x0000FF);
  B->Present(W, Backing, Rect(0, 0, 200, 150));
  Sync();
  std::vector<uint32_t> Px = Probe.ReadPixels(W, Rect(0, 0, 200, 150));
  ASSERT_EQ(Px.size(), 200u * 150u);
  EXPECT_EQ(Px[10 * 200 + 10], 0xFF0000u);
  EXPECT_EQ(Px[140 * 200 + 99], 0xFF0000u);
  EXPECT_EQ(Px[10 * 200 + 100], 0x0000FFu);
  EXPECT_EQ(Px[149 * 200 + 199], 0x0000FFu);

  // Only the rectangle asked for reaches the screen.
  FillRect(Backing, Rect(0, 0, 200, 150), 0x00FF00);
  B->Present(W, Backing, Rect(20, 30, 60, 50));
  Sync();
  Px = Probe.ReadPixels(W, Rect(0, 0, 200, 150));
  EXPECT_EQ(Px[30 * 200 + 20], 0x00FF00u);
  EXPECT_EQ(Px[49 * 200 + 59], 0x00FF00u);
  EXPECT_EQ(Px[29 * 200 + 20], 0xFF0000u);
  EXPECT_EQ(Px[30 * 200 + 60], 0xFF0000u);
  EXPECT_EQ(Px[50 * 200 + 59], 0xFF0000u);

  // After a resize the whole new size is drawn.
  B->SetNativeBounds(W, Bounds(100, 80, 300, 200));
  cairo_surface_t* Bigger = SolidImage(300, 200, 0x123456);
  B->Present(W, Bigger, Rect(0, 0, 300, 200));
  Sync();
  Px = Probe.ReadPixels(W, Rect(0, 0, 300, 200));
  ASSERT_EQ(Px.size(), 300u * 200u);
  EXPECT_EQ(Px[199 * 300 + 299], 0x123456u);
  // Empty rectangles and unknown windows are ignored.
  B->Present(W, Bigger, Rect(10, 10, 10, 40));
  B->Present(W + 12345, Bigger, Rect(0, 0, 10, 10));
  B->Present(W, nullptr, Rect(0, 0, 10, 10));
  cairo_surface_destroy(Bigger);
  cairo_surface_destroy(Backing);
}

TEST_F(X11Backend, OtherScreenDepthsAreConverted) {
  TXvfb Shallow;
  String Why;
  ASSERT_TRUE(Shallow.Start(Why, 16)) << Why;
  String Saved = std::getenv("DISPLAY");
  setenv("DISPLAY", Shallow.Name().c_str(), 1);
  String Reason;
  std::unique_ptr<TBackend> B16 = CreateX11Backend(Reason);
  setenv("DISPLAY", Saved.c_str(), 1);
  ASSERT_TRUE(B16) << Reason;
  TX11Probe P16;
  ASSERT_TRUE(P16.Open(Shallow.Name()));
  TNativeWindowParams P;
  P.Bounds = Bounds(10, 10, 40, 30);
  TNativeWindow W = B16->CreateNativeWindow(P);
  B16->ShowNativeWindow(W, true);
  ASSERT_TRUE(P16.WaitViewable(W, 3000));
  cairo_surface_t* Img = SolidImage(40, 30, 0xFF0000);
  FillRect(Img, Rect(20, 0, 40, 30), 0x00FF00);
  B16->Present(W, Img, Rect(0, 0, 40, 30));
  B16->CursorPos();  // a round trip: the image is on the screen
  std::vector<uint32_t> Px = P16.ReadPixels(W, Rect(0, 0, 40, 30));
  ASSERT_EQ(Px.size(), 40u * 30u);
  EXPECT_EQ(Px[5 * 40 + 5], 0xF800u);    // red in 5-6-5
  EXPECT_EQ(Px[5 * 40 + 30], 0x07E0u);   // green
  cairo_surface_destroy(Img);
  P16.Close();
  B16.reset();
}

TEST_F(X11Backend, MappingExposesTheWindow) {
  TNativeWindow W = Window(Bounds(50, 50, 120, 90));
  B->ShowNativeWindow(W, true);
  ASSERT_TRUE(PumpUntil([&](const TNativeEvent& E) { return E.Kind == neExpose; }));
  const TNativeEvent& E = Seen.back();
  EXPECT_EQ(E.Window, W);
  TRect Inside;
  EXPECT_TRUE(IntersectRect(Inside, E.Rect, Rect(0, 0, 120, 90)));
  EXPECT_EQ(Inside, E.Rect);
}

TEST_F(X11Backend, MouseEventsCarryScreenPositionButtonAndShiftState) {
  TNativeWindow W = ShownWindow(Bounds(200, 100, 160, 120));
  struct {
    TNativeMouseButton Button;
    bool Press;
    TShiftState Shift;
  } Cases[] = {
    {nmbLeft, true, {}},
    {nmbLeft, false, TShiftState{} + ssLeft},
    {nmbRight, true, TShiftState{} + ssCtrl},
    {nmbMiddle, true, TShiftState{} + ssShift + ssAlt},
    {nmbMiddle, false, TShiftState{} + ssMiddle},
  };
  int I = 0;
  for (const auto& C : Cases) {
    TPoint P{210 + I * 7, 130 + I};
    ++I;
    Seen.clear();
    Probe.SendButton(W, P, C.Button, C.Press, C.Shift);
    ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) {
      return E.Kind == neMouseDown || E.Kind == neMouseUp;
    }));
    const TNativeEvent& E = Seen.back();
    EXPECT_EQ(E.Kind, C.Press ? neMouseDown : neMouseUp) << I;
    EXPECT_EQ(E.Window, W);
    EXPECT_EQ(E.Button, C.Button) << I;
    EXPECT_EQ(E.ScreenPos, P) << I;
    EXPECT_EQ(E.Shift, C.Shift) << I;
  }

  Seen.clear();
  Probe.SendMotion(W, {250, 150}, TShiftState{} + ssShift);
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neMouseMove; }));
  EXPECT_EQ(Seen.back().ScreenPos, (TPoint{250, 150}));
  EXPECT_EQ(Seen.back().Shift, TShiftState{} + ssShift);

  // Crossing the window's edge: a move over the window on entering, a move over none of ours
  // on leaving.
  Seen.clear();
  Probe.SendCrossing(W, {199, 150}, false);
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neMouseMove; }));
  EXPECT_EQ(Seen.back().Window, 0u);
  EXPECT_EQ(Seen.back().ScreenPos, (TPoint{199, 150}));
  Seen.clear();
  Probe.SendCrossing(W, {201, 150}, true);
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neMouseMove; }));
  EXPECT_EQ(Seen.back().Window, W);
  EXPECT_EQ(Seen.back().ScreenPos, (TPoint{201, 150}));

  for (bool Up : {true, false}) {
    Seen.clear();
    Probe.SendWheel(W, {220, 140}, Up, TShiftState{} + ssCtrl);
    ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neMouseWheel; }));
    EXPECT_EQ(Seen.back().WheelDelta, Up ? 120 : -120);
    EXPECT_EQ(Seen.back().ScreenPos, (TPoint{220, 140}));
    EXPECT_EQ(Seen.back().Shift, TShiftState{} + ssCtrl);
    // A wheel notch is one event: its button release reports nothing.
    Drain();
    for (const auto& E : Seen) EXPECT_NE(E.Kind, neMouseUp);
  }
}

TEST_F(X11Backend, KeysGiveVirtualKeysAndText) {
  TNativeWindow W = ShownWindow(Bounds(100, 100, 100, 100));
  struct {
    uint32_t Sym;
    TShiftState Shift;
    bool NumLock;
    Word Vk;
    const char* Text;
  } Cases[] = {
    {'a', {}, false, 'A', "a"},
    {'a', TShiftState{} + ssShift, false, 'A', "A"},
    {'1', {}, false, '1', "1"},
    {'c', TShiftState{} + ssCtrl, false, 'C', "\x03"},     // Ctrl+letter: a control character
    {'x', TShiftState{} + ssAlt, false, 'X', "x"},         // Alt leaves the character alone
    {0xff0d, {}, false, VK_RETURN, "\r"},
    {0xff1b, {}, false, VK_ESCAPE, "\x1b"},
    {0xff08, {}, false, VK_BACK, "\b"},
    {0xff09, {}, false, VK_TAB, "\t"},
    {' ', {}, false, VK_SPACE, " "},
    {';', {}, false, VK_OEM_1, ";"},
    {0xffff, {}, false, VK_DELETE, ""},                    // Delete types nothing
    {0xffc2, {}, false, VK_F5, ""},
    {0xff51, TShiftState{} + ssShift, false, VK_LEFT, ""},
    {0xffb7, {}, true, VK_NUMPAD7, "7"},                    // keypad 7 with Num Lock
    {0xffb7, {}, false, VK_HOME, ""},                       // ... and without
    {0xffab, {}, false, VK_ADD, "+"},
  };
  for (const auto& C : Cases) {
    Seen.clear();
    ASSERT_TRUE(Probe.SendKey(W, C.Sym, true, C.Shift, C.NumLock)) << std::hex << C.Sym;
    ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neKeyDown; }))
        << std::hex << C.Sym;
    const TNativeEvent& D = Seen.back();
    EXPECT_EQ(D.Window, W);
    EXPECT_EQ(D.Key, C.Vk) << std::hex << C.Sym;
    EXPECT_EQ(D.Text, C.Text) << std::hex << C.Sym;
    EXPECT_EQ(D.Shift, C.Shift) << std::hex << C.Sym;
    EXPECT_FALSE(D.Repeat);
    Seen.clear();
    Probe.SendKey(W, C.Sym, false, C.Shift, C.NumLock);
    ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neKeyUp; }));
    EXPECT_EQ(Seen.back().Key, C.Vk) << std::hex << C.Sym;
    EXPECT_EQ(Seen.back().Text, "");
  }
}

TEST_F(X11Backend, AHeldKeyRepeats) {
  TNativeWindow W = ShownWindow(Bounds(100, 100, 100, 100));
  for (bool Expected : {false, true, true}) {
    Seen.clear();
    Probe.SendKey(W, 'q', true);
    ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neKeyDown; }));
    EXPECT_EQ(Seen.back().Repeat, Expected);
  }
  Probe.SendKey(W, 'q', false);
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neKeyUp; }));
  Seen.clear();
  Probe.SendKey(W, 'q', true);
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neKeyDown; }));
  EXPECT_FALSE(Seen.back().Repeat);
}

TEST_F(X11Backend, TheManagersCloseBoxIsACloseRequest) {
  TNativeWindow W = ShownWindow(Bounds(10, 10, 80, 60));
  EXPECT_TRUE(Has(Probe.AtomNames(W, "WM_PROTOCOLS"), "WM_DELETE_WINDOW"));
  Probe.SendCloseRequest(W);
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neCloseRequest; }));
  EXPECT_EQ(Seen.back().Window, W);
  // The window stays until the window layer destroys it.
  EXPECT_TRUE(Probe.Viewable(W));
  B->DestroyNativeWindow(W);
  Sync();
  EXPECT_FALSE(Probe.Viewable(W));
  // Calls on a destroyed window do nothing.
  B->ShowNativeWindow(W, true);
  B->SetNativeBounds(W, Bounds(0, 0, 10, 10));
  B->DestroyNativeWindow(W);
  Sync();
  EXPECT_FALSE(Probe.Viewable(W));
}

TEST_F(X11Backend, WindowKindsBecomeManagerHints) {
  TNativeWindow Owner = ShownWindow(Bounds(10, 10, 300, 200));
  struct {
    unsigned Kind;
    bool Maximized;
    const char* Type;
    std::vector<String> States;
    bool Override;
    bool Focusable;
  } Cases[] = {
    {nwkNormal, false, "_NET_WM_WINDOW_TYPE_NORMAL", {}, false, true},
    {nwkDialog, false, "_NET_WM_WINDOW_TYPE_DIALOG", {}, false, true},
    {nwkToolWindow, false, "_NET_WM_WINDOW_TYPE_UTILITY", {"_NET_WM_STATE_SKIP_TASKBAR"}, false,
     true},
    {nwkToolWindow | nwkStayOnTop, false, "_NET_WM_WINDOW_TYPE_UTILITY",
     {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}, false, true},
    {nwkStayOnTop, false, "_NET_WM_WINDOW_TYPE_NORMAL", {"_NET_WM_STATE_ABOVE"}, false, true},
    {nwkModal, false, "_NET_WM_WINDOW_TYPE_DIALOG", {"_NET_WM_STATE_MODAL"}, false, true},
    {nwkNormal, true, "_NET_WM_WINDOW_TYPE_NORMAL",
     {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, false, true},
    {nwkPopup, false, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", {}, true, false},
    {nwkPopup | nwkNoActivate, false, "_NET_WM_WINDOW_TYPE_TOOLTIP", {}, true, false},
  };
  for (const auto& C : Cases) {
    TNativeWindow W = Window(Bounds(40, 40, 100, 80), C.Kind, Owner, C.Maximized);
    EXPECT_EQ(Probe.AtomNames(W, "_NET_WM_WINDOW_TYPE"), std::vector<String>{C.Type}) << C.Kind;
    EXPECT_EQ(Probe.AtomNames(W, "_NET_WM_STATE"), C.States) << C.Kind;
    EXPECT_EQ(Probe.OverrideRedirect(W), C.Override) << C.Kind;
    EXPECT_EQ(Probe.AcceptsFocus(W), C.Focusable) << C.Kind;
    EXPECT_EQ(Probe.TransientFor(W), Owner) << C.Kind;
    B->DestroyNativeWindow(W);
  }
  // Without an owner there is no transient-for.
  TNativeWindow Lone = Window(Bounds(0, 0, 10, 10), nwkModal);
  EXPECT_EQ(Probe.TransientFor(Lone), 0u);
}

TEST_F(X11Backend, KindChangesOfAShownWindowTakeEffect) {
  TNativeWindow W = ShownWindow(Bounds(40, 40, 100, 80));
  B->SetNativeKind(W, nwkStayOnTop, true);
  Sync();
  std::vector<String> States = Probe.AtomNames(W, "_NET_WM_STATE");
  EXPECT_TRUE(Has(States, "_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(Has(States, "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_TRUE(Has(States, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  B->SetNativeKind(W, nwkNormal, false);
  Sync();
  EXPECT_EQ(Probe.AtomNames(W, "_NET_WM_STATE"), std::vector<String>{});
  // Becoming a popup re-maps the window without a manager. The round trip makes sure the server
  // has handled the unmap and map before the probe (another connection) looks.
  B->SetNativeKind(W, nwkPopup, false);
  Sync();
  EXPECT_TRUE(Probe.WaitViewable(W, 3000));
  EXPECT_TRUE(Probe.OverrideRedirect(W));
  EXPECT_EQ(Probe.AtomNames(W, "_NET_WM_WINDOW_TYPE"),
            std::vector<String>{"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"});
  // And back to a managed, stay-on-top tool window.
  B->SetNativeKind(W, nwkToolWindow | nwkStayOnTop, false);
  Sync();
  EXPECT_TRUE(Probe.WaitViewable(W, 3000));
  EXPECT_FALSE(Probe.OverrideRedirect(W));
  EXPECT_EQ(Probe.AtomNames(W, "_NET_WM_STATE"),
            (std::vector<String>{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}));
}

TEST_F(X11Backend, CaptionsAreUtf8WithALatin1Fallback) {
  TNativeWindow W = Window(Bounds(0, 0, 50, 50));
  B->SetNativeCaption(W, "Grüße €");
  Sync();
  EXPECT_EQ(Probe.TextProperty(W, "_NET_WM_NAME"), "Grüße €");
  EXPECT_EQ(Probe.TextProperty(W, "WM_NAME"), "Gr\xfc\xdf" "e ?");
}

TEST_F(X11Backend, ShowHideAndBoundsAreWhatTheServerHolds) {
  TNativeWindow W = Window(Bounds(120, 110, 90, 70));
  EXPECT_FALSE(Probe.Viewable(W));
  B->ShowNativeWindow(W, false);
  ASSERT_TRUE(Probe.WaitViewable(W, 3000));
  EXPECT_EQ(Probe.ScreenRect(W), Bounds(120, 110, 90, 70));
  B->SetNativeBounds(W, Bounds(130, 140, 60, 50));
  Sync();
  EXPECT_EQ(Probe.ScreenRect(W), Bounds(130, 140, 60, 50));
  // Our own move is no news to the window layer.
  Drain(100);
  for (const auto& E : Seen) EXPECT_NE(E.Kind, neConfigure);
  // Degenerate sizes are made 1x1 rather than refused by the server.
  B->SetNativeBounds(W, Rect(10, 10, 5, 5));
  Sync();
  EXPECT_EQ(Probe.ScreenRect(W), Bounds(10, 10, 1, 1));
  B->HideNativeWindow(W);
  uint32_t Start = NowMs();
  while (Probe.Viewable(W) && NowMs() - Start < 3000) usleep(5000);
  EXPECT_FALSE(Probe.Viewable(W));
}

TEST_F(X11Backend, MovesFromOutsideAreReported) {
  TNativeWindow W = ShownWindow(Bounds(100, 100, 120, 80));
  Probe.MoveWindow(W, Bounds(300, 200, 220, 160));
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neConfigure; }));
  EXPECT_EQ(Seen.back().Window, W);
  EXPECT_EQ(Seen.back().Rect, Bounds(300, 200, 220, 160));
}

TEST_F(X11Backend, ActivationGivesTheFocusPopupsNeverTakeIt) {
  TNativeWindow A = Window(Bounds(0, 0, 100, 100));
  B->ShowNativeWindow(A, true);
  ASSERT_TRUE(PumpUntil([&](const TNativeEvent& E) { return E.Kind == neFocusIn && E.Window == A; }));
  EXPECT_EQ(Probe.FocusWindow(), A);

  TNativeWindow Popup = Window(Bounds(20, 20, 50, 50), nwkPopup);
  B->ShowNativeWindow(Popup, true);
  B->ActivateNativeWindow(Popup);
  ASSERT_TRUE(Probe.WaitViewable(Popup, 3000));
  Drain();
  EXPECT_EQ(Probe.FocusWindow(), A);

  TNativeWindow C = Window(Bounds(200, 0, 100, 100));
  B->ShowNativeWindow(C, false);
  ASSERT_TRUE(Probe.WaitViewable(C, 3000));
  Drain();
  EXPECT_EQ(Probe.FocusWindow(), A);  // shown without activation
  Seen.clear();
  B->ActivateNativeWindow(C);
  ASSERT_TRUE(PumpUntil([&](const TNativeEvent& E) { return E.Kind == neFocusIn && E.Window == C; }));
  EXPECT_EQ(Probe.FocusWindow(), C);
  // Focus moving between our own windows is no deactivation of the application.
  for (const auto& E : Seen) EXPECT_NE(E.Kind, neFocusOut);

  // Another application taking the focus is.
  Seen.clear();
  Probe.TakeFocus();
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neFocusOut; }));
  EXPECT_EQ(Seen.back().Window, C);

  // Showing a window that is up already, with activation, gives it the focus back.
  Seen.clear();
  B->ShowNativeWindow(A, true);
  ASSERT_TRUE(PumpUntil([&](const TNativeEvent& E) { return E.Kind == neFocusIn && E.Window == A; }));
  EXPECT_EQ(Probe.FocusWindow(), A);
}

TEST_F(X11Backend, PointerGrabAndPosition) {
  TNativeWindow W = ShownWindow(Bounds(0, 0, 200, 200));
  B->SetCursorPos({321, 123});
  EXPECT_EQ(B->CursorPos(), (TPoint{321, 123}));
  EXPECT_EQ(Probe.PointerGrabbedElsewhere(), false);
  B->GrabPointer(W);
  EXPECT_TRUE(Probe.PointerGrabbedElsewhere());
  B->UngrabPointer();
  Sync();
  EXPECT_FALSE(Probe.PointerGrabbedElsewhere());
  // Destroying the grabbing window lets the pointer go.
  B->GrabPointer(W);
  B->DestroyNativeWindow(W);
  Sync();
  EXPECT_FALSE(Probe.PointerGrabbedElsewhere());
}

TEST_F(X11Backend, ClipboardTextIsServedToOtherClients) {
  B->SetClipboardText("Grüße 1\nzwei");
  String Data;
  ASSERT_TRUE(Probe.RequestClipboard("UTF8_STRING", Data, Pump()));
  EXPECT_EQ(Data, "Grüße 1\nzwei");
  ASSERT_TRUE(Probe.RequestClipboard("STRING", Data, Pump()));
  EXPECT_EQ(Data, "Gr\xfc\xdf" "e 1\nzwei");
  ASSERT_TRUE(Probe.RequestClipboard("TARGETS", Data, Pump()));
  EXPECT_NE(Data.find("UTF8_STRING\n"), String::npos);
  EXPECT_EQ(Data.find("image/png"), String::npos);
  EXPECT_FALSE(Probe.RequestClipboard("image/png", Data, Pump()));
  // Our own reads do not go through the server.
  String Text;
  EXPECT_TRUE(B->HasClipboardText());
  ASSERT_TRUE(B->ClipboardText(Text));
  EXPECT_EQ(Text, "Grüße 1\nzwei");
  EXPECT_EQ(B->ClipboardBitmap(), nullptr);

  B->ClearClipboard();
  EXPECT_FALSE(B->HasClipboardText());
  EXPECT_FALSE(B->ClipboardText(Text));
  EXPECT_FALSE(Probe.RequestClipboard("UTF8_STRING", Data, Pump(), 300));
}

TEST_F(X11Backend, ClipboardTextOfOtherClientsIsRead) {
  B->SetClipboardText("ours");
  Probe.ServeClipboard("UTF8_STRING", "from outside ✓");
  // Losing the ownership is news for the window layer.
  ASSERT_TRUE(PumpUntil([](const TNativeEvent& E) { return E.Kind == neClipboardChanged; }));
  EXPECT_TRUE(B->HasClipboardText());
  String Text;
  ASSERT_TRUE(B->ClipboardText(Text));
  EXPECT_EQ(Text, "from outside ✓");
  EXPECT_EQ(B->ClipboardBitmap(), nullptr);
  Probe.StopServing();

  // An owner that only speaks STRING is read as Latin-1.
  Probe.ServeClipboard("STRING", "caf\xe9");
  ASSERT_TRUE(B->ClipboardText(Text));
  EXPECT_EQ(Text, "café");
  Probe.StopServing();
}

TEST_F(X11Backend, LargeClipboardTextComesInChunks) {
  String Big;
  for (int i = 0; Big.size() < 300000; ++i) Big += "line " + std::to_string(i) + " äöü\n";
  Probe.ServeClipboard("UTF8_STRING", Big, 65536);
  String Text;
  ASSERT_TRUE(B->ClipboardText(Text));
  EXPECT_EQ(Text.size(), Big.size());
  EXPECT_TRUE(Text == Big);
  Probe.StopServing();
}

TEST_F(X11Backend, ClipboardBitmapsTravelAsPng) {
  cairo_surface_t* Img = SolidImage(4, 3, 0xFF0000);
  FillRect(Img, Rect(3, 2, 4, 3), 0x00FF00);
  B->SetClipboardBitmap(Img);
  cairo_surface_destroy(Img);  // the clipboard keeps its own copy
  EXPECT_FALSE(B->HasClipboardText());
  String Png;
  ASSERT_TRUE(Probe.RequestClipboard("image/png", Png, Pump()));
  TPngSource Src{&Png};
  cairo_surface_t* Got = cairo_image_surface_create_from_png_stream(FeedPng, &Src);
  ASSERT_EQ(cairo_surface_status(Got), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(Got), 4);
  EXPECT_EQ(cairo_image_surface_get_height(Got), 3);
  EXPECT_EQ(PixelOf(Got, 0, 0), 0xFF0000u);
  EXPECT_EQ(PixelOf(Got, 3, 2), 0x00FF00u);
  cairo_surface_destroy(Got);
  cairo_surface_t* Own = B->ClipboardBitmap();
  ASSERT_NE(Own, nullptr);
  EXPECT_EQ(PixelOf(Own, 3, 2), 0x00FF00u);
  cairo_surface_destroy(Own);

  // A PNG from another client comes back as an image surface.
  cairo_surface_t* Blue = SolidImage(5, 2, 0x0000FF);
  String Bytes;
  cairo_surface_write_to_png_stream(Blue, CollectPng, &Bytes);
  cairo_surface_destroy(Blue);
  Probe.ServeClipboard("image/png", Bytes);
  cairo_surface_t* In = B->ClipboardBitmap();
  ASSERT_NE(In, nullptr);
  EXPECT_EQ(cairo_image_surface_get_format(In), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(cairo_image_surface_get_width(In), 5);
  EXPECT_EQ(PixelOf(In, 4, 1), 0x0000FFu);
  cairo_surface_destroy(In);
  EXPECT_FALSE(B->HasClipboardText());
  Probe.StopServing();
}

TEST_F(X11Backend, ALostServerIsReportedOnceAndNothingCrashes) {
  TXvfb Second;
  String Why;
  ASSERT_TRUE(Second.Start(Why)) << Why;
  String Saved = std::getenv("DISPLAY");
  setenv("DISPLAY", Second.Name().c_str(), 1);
  String Reason;
  std::unique_ptr<TBackend> Lost = CreateX11Backend(Reason);
  setenv("DISPLAY", Saved.c_str(), 1);
  ASSERT_TRUE(Lost) << Reason;
  TNativeWindowParams P;
  P.Bounds = Bounds(0, 0, 50, 50);
  TNativeWindow W = Lost->CreateNativeWindow(P);
  Lost->ShowNativeWindow(W, true);
  Lost->SetClipboardText("kept");
  Second.Stop();

  int Quits = 0;
  uint32_t Start = NowMs();
  while (NowMs() - Start < 3000 && Quits == 0) {
    TNativeEvent E;
    Lost->WaitForEvent(20);
    while (Lost->NextEvent(E)) Quits += E.Kind == neQuit;
  }
  EXPECT_EQ(Quits, 1);
  // From now on every call is answered without the server.
  cairo_surface_t* Img = SolidImage(50, 50, 0);
  Lost->Present(W, Img, Rect(0, 0, 50, 50));
  cairo_surface_destroy(Img);
  Lost->SetNativeBounds(W, Bounds(5, 5, 20, 20));
  Lost->GrabPointer(W);
  Lost->UngrabPointer();
  EXPECT_EQ(Lost->CreateNativeWindow(P), 0u);
  String Text;
  EXPECT_TRUE(Lost->ClipboardText(Text));
  EXPECT_EQ(Text, "kept");
  EXPECT_EQ(Lost->WorkArea(), Rect(0, 0, 1024, 768));
  EXPECT_FALSE(Lost->WaitForEvent(0));
  TNativeEvent E;
  EXPECT_FALSE(Lost->NextEvent(E));
  Lost->DestroyNativeWindow(W);
  Lost.reset();
}

TEST_F(X11Backend, WakeEndsAWaitFromAnotherThread) {
  Drain();
  uint32_t Start = NowMs();
  std::thread T([this] {
    usleep(50000);
    B->Wake();
  });
  // A woken wait says that something is pending: an unlimited wait that answers false would
  // mean that nothing can ever arrive.
  EXPECT_TRUE(B->WaitForEvent(20000));
  T.join();
  EXPECT_LT(NowMs() - Start, 10000u);
  // The wake is used up; with nothing pending a zero wait answers at once. The waiting thread
  // itself needs no waking (it looks at its queue before it waits).
  EXPECT_FALSE(B->WaitForEvent(0));
  B->Wake();
  EXPECT_FALSE(B->WaitForEvent(0));
}


// ---- the window system on the X11 backend ---------------------------------------------------
// The same custom window as a headless test would make, on real X windows: it paints, is
// clicked, takes the focus and keys, scrolls its pixels and runs a timer.

struct TPad {
  HWND Wnd = 0;
  TColor Color = clRed;
  std::vector<TPoint> Clicks;
  std::vector<Word> Keys;
  String Chars;
  Integer Timers = 0;
  Integer Paints = 0;
  bool Focused = false;
};

class X11WindowSystem : public X11Backend {
 protected:
  void SetUp() override {
    X11Backend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetWindowSystem();
    InstallBackend(std::move(B));
  }

  void TearDown() override {
    if (!IsSkipped()) {
      ResetWindowSystem();
      InstallBackend(CreateHeadlessBackend());
    }
    X11Backend::TearDown();
  }

  void SyncServer() { Backend().CursorPos(); }

  // Runs the message loop (real time) until Done holds or the time is up.
  bool RunUntil(const std::function<bool()>& Done, uint32_t TimeoutMs = 3000) {
    uint32_t Start = NowMs();
    while (NowMs() - Start < TimeoutMs) {
      TMsg M;
      while (PeekMessage(M, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(M);
        DispatchMessage(M);
      }
      UpdateAllWindows();
      if (Done && Done()) return true;
      Backend().WaitForEvent(5);
    }
    return Done && Done();
  }

  void RunIdle(uint32_t Ms = 100) { RunUntil(nullptr, Ms); }

  // The pads live in the fixture: their windows are destroyed (and told so) only in TearDown.
  TPad& MakePad(HWND Parent, const TRect& R) {
    TPad& Pad = Pads.emplace_back();
    TCreateWindowInfo Info;
    Info.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    Info.ClassName = "TPad";
    Info.Bounds = R;
    Info.Parent = Parent;
    Info.WndProc = [&Pad](HWND Wnd, UINT Msg, WPARAM W, LPARAM L) -> LRESULT {
      switch (Msg) {
        case WM_PAINT: {
          TPaintStruct PS;
          HDC DC = BeginPaint(Wnd, PS);
          TRect C;
          GetClientRect(Wnd, C);
          DC->Brush()->SetColor(Pad.Color);
          DC->FillRect(C);
          // A 10-pixel blue band at the top shows where scrolling moved the pixels.
          DC->Brush()->SetColor(clBlue);
          DC->FillRect(Rect(0, 0, C.Right, 10));
          EndPaint(Wnd, PS);
          ++Pad.Paints;
          return 0;
        }
        case WM_LBUTTONDOWN:
          Pad.Clicks.push_back(LParamToPoint(L));
          Pad.Color = clLime;
          SetFocus(Wnd);
          InvalidateRect(Wnd, nullptr, false);
          return 0;
        case WM_KEYDOWN:
          Pad.Keys.push_back(static_cast<Word>(W));
          return 0;
        case WM_CHAR:
          Pad.Chars += static_cast<char>(W);
          return 0;
        case WM_SETFOCUS:
          Pad.Focused = true;
          return 0;
        case WM_KILLFOCUS:
          Pad.Focused = false;
          return 0;
        case WM_TIMER:
          ++Pad.Timers;
          return 0;
        default:
          return DefWindowProc(Wnd, Msg, W, L);
      }
    };
    Pad.Wnd = CreateWindowEx(Info);
    return Pad;
  }

  HWND MakeFrame(const TRect& R) {
    TCreateWindowInfo Info;
    Info.Style = WS_OVERLAPPEDWINDOW;
    Info.ClassName = "TFrameWindow";
    Info.Caption = "X11 window system";
    Info.Bounds = R;
    HWND Wnd = CreateWindowEx(Info);
    ShowWindow(Wnd, SW_SHOW);
    return Wnd;
  }

  TPoint ScreenOf(HWND Wnd, TPoint P) {
    ClientToScreen(Wnd, P);
    return P;
  }

  uint32_t ScreenPixel(TPoint P) {
    std::vector<uint32_t> Px = Probe.ReadScreen(Bounds(P.X, P.Y, 1, 1));
    return Px.empty() ? 0xDEADBEEFu : Px[0];
  }

  std::deque<TPad> Pads;
};

TEST_F(X11WindowSystem, ACustomWindowPaintsTakesClicksFocusKeysAndTimers) {
  HWND Frame = MakeFrame(Bounds(100, 100, 320, 240));
  TPad& Pad = MakePad(Frame, Bounds(20, 30, 120, 80));
  TNativeWindow Native = 0;
  ASSERT_TRUE(RunUntil([&] {
    Native = Probe.FindByCaption("X11 window system");
    return Native && Probe.Viewable(Native) && Pad.Paints > 0;
  }));
  RunIdle();
  SyncServer();
  // Painted: red under the blue band.
  EXPECT_EQ(ScreenPixel(ScreenOf(Pad.Wnd, {5, 5})), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(ScreenOf(Pad.Wnd, {60, 40})), 0xFF0000u);

  // A click (synthetic, through the server) reaches the window in its client coordinates.
  TPoint At = ScreenOf(Pad.Wnd, {60, 40});
  Probe.SendMotion(Native, At);
  Probe.SendButton(Native, At, nmbLeft, true);
  Probe.SendButton(Native, At, nmbLeft, false, TShiftState{} + ssLeft);
  ASSERT_TRUE(RunUntil([&] { return !Pad.Clicks.empty() && Pad.Color == clLime && Pad.Paints > 1; }));
  EXPECT_EQ(Pad.Clicks[0], (TPoint{60, 40}));
  RunIdle();
  SyncServer();
  EXPECT_EQ(ScreenPixel(At), 0x00FF00u);
  EXPECT_TRUE(Pad.Focused);
  EXPECT_EQ(GetFocus(), Pad.Wnd);

  // Keys of the X focus window go to the focused window, with their characters.
  Probe.SendKey(Native, 'h', true);
  Probe.SendKey(Native, 'h', false);
  Probe.SendKey(Native, 'I', true, TShiftState{} + ssShift);
  Probe.SendKey(Native, 'I', false, TShiftState{} + ssShift);
  ASSERT_TRUE(RunUntil([&] { return Pad.Chars.size() >= 2; }));
  EXPECT_EQ(Pad.Chars, "hI");
  EXPECT_EQ(Pad.Keys, (std::vector<Word>{'H', 'I'}));

  // A window timer runs on the real clock.
  SetTimer(Pad.Wnd, 7, 20);
  ASSERT_TRUE(RunUntil([&] { return Pad.Timers >= 2; }));
  KillTimer(Pad.Wnd, 7);
}

TEST_F(X11WindowSystem, ScrollingMovesThePixelsOnTheScreen) {
  HWND Frame = MakeFrame(Bounds(200, 150, 300, 200));
  TPad& Pad = MakePad(Frame, Bounds(10, 10, 100, 100));
  ASSERT_TRUE(RunUntil([&] {
    TNativeWindow N = Probe.FindByCaption("X11 window system");
    return N && Probe.Viewable(N) && Pad.Paints > 0;
  }));
  RunIdle();
  // Scroll down by 20 pixels, and paint nothing new: the band must now lie at 20..30, the
  // uncovered strip is validated without repainting.
  Pad.Color = clLime;
  ScrollWindowEx(Pad.Wnd, 0, 20, nullptr, nullptr, nullptr, nullptr, 0);
  ValidateRect(Pad.Wnd, nullptr);
  RunIdle();
  SyncServer();
  EXPECT_EQ(ScreenPixel(ScreenOf(Pad.Wnd, {50, 25})), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(ScreenOf(Pad.Wnd, {50, 35})), 0xFF0000u);
}


// ---- a form with a custom control on the X11 backend ------------------------------------------

// A custom control written the way the suite writes its controls.
class TX11Pad : public TCustomControl {
 public:
  explicit TX11Pad(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }

  TColor Fill = clRed;
  std::vector<TPoint> Clicks;
  std::vector<Word> Keys;
  std::u32string Typed;
  Integer Timers = 0;
  Integer Paints = 0;
  std::vector<Integer> Wheel;

 protected:
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override {
    Wheel.push_back(WheelDelta);
    TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    return true;
  }
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(0, 0, ClientWidth(), 10));
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    Clicks.push_back({X, Y});
    Fill = clLime;
    SetFocus();
    Invalidate();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(Char& Key) override {
    Typed += Key;
    TCustomControl::KeyPress(Key);
  }
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_TIMER) ++Timers;
    TCustomControl::WndProc(M);
  }
};

class X11Form : public X11WindowSystem {
 protected:
  void TearDown() override {
    if (Form) Form->Free();
    Form = nullptr;
    X11WindowSystem::TearDown();
  }

  // Application.ProcessMessages on the real clock until Done holds.
  bool ProcessUntil(const std::function<bool()>& Done, uint32_t TimeoutMs = 3000) {
    uint32_t Start = NowMs();
    while (NowMs() - Start < TimeoutMs) {
      Application->ProcessMessages();
      if (Done()) return true;
      Backend().WaitForEvent(5);
    }
    return Done();
  }

  void Settle() {
    uint32_t Start = NowMs();
    while (NowMs() - Start < 100) {
      Application->ProcessMessages();
      Backend().WaitForEvent(5);
    }
    SyncServer();
  }

  TForm* Form = nullptr;
};

TEST_F(X11Form, ACustomControlPaintsTakesTheClickFocusKeysAndTimers) {
  Form = TCustomForm::CreateNew<TForm>(nullptr);
  Form->SetCaption("X11 form");
  Form->SetBounds(150, 120, 320, 240);
  TX11Pad* Pad = New<TX11Pad>(Form);
  Pad->SetBounds(20, 30, 120, 80);
  Pad->SetParent(Form);
  Form->Show();
  TNativeWindow Native = 0;
  ASSERT_TRUE(ProcessUntil([&] {
    Native = Probe.FindByCaption("X11 form");
    return Native && Probe.Viewable(Native) && Pad->Paints > 0;
  }));
  Settle();
  // The drawn pixels, read back from the server.
  TPoint Inside = Pad->ClientToScreen(TPoint{60, 40});
  EXPECT_EQ(ScreenPixel(Pad->ClientToScreen(TPoint{60, 5})), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(Inside), 0xFF0000u);

  // A synthetic click through the server: the control sees it in its own coordinates,
  // repaints, and takes the focus.
  Probe.SendMotion(Native, Inside);
  Probe.SendButton(Native, Inside, nmbLeft, true);
  Probe.SendButton(Native, Inside, nmbLeft, false, TShiftState{} + ssLeft);
  ASSERT_TRUE(ProcessUntil([&] { return !Pad->Clicks.empty() && Pad->Paints > 1; }));
  EXPECT_EQ(Pad->Clicks[0], (TPoint{60, 40}));
  Settle();
  EXPECT_EQ(ScreenPixel(Inside), 0x00FF00u);
  EXPECT_TRUE(Pad->Focused());
  EXPECT_EQ(Form->ActiveControl(), Pad);

  // Keys arrive at the form's X window and are routed to the focused control.
  Probe.SendKey(Native, 'o', true);
  Probe.SendKey(Native, 'o', false);
  Probe.SendKey(Native, 'K', true, TShiftState{} + ssShift);
  Probe.SendKey(Native, 'K', false, TShiftState{} + ssShift);
  ASSERT_TRUE(ProcessUntil([&] { return Pad->Typed.size() >= 2; }));
  EXPECT_EQ(Pad->Typed, U"oK");
  EXPECT_EQ(Pad->Keys, (std::vector<Word>{'O', 'K'}));

  // Timers run on the real clock.
  SetTimer(Pad->Handle(), 1, 20);
  ASSERT_TRUE(ProcessUntil([&] { return Pad->Timers >= 2; }));
  KillTimer(Pad->Handle(), 1);

  // Two quick clicks make a double click (whichever earlier click the first pairs with); the
  // wheel goes to the focused control.
  Integer DblClicks = 0;
  Pad->SetOnDblClick([&](TObject*) { ++DblClicks; });
  for (int i = 0; i < 2; ++i) {
    Probe.SendButton(Native, Inside, nmbLeft, true);
    Probe.SendButton(Native, Inside, nmbLeft, false, TShiftState{} + ssLeft);
  }
  ASSERT_TRUE(ProcessUntil([&] { return DblClicks >= 1; }));
  Settle();
  EXPECT_EQ(DblClicks, 1);
  Probe.SendWheel(Native, Inside, false);
  ASSERT_TRUE(ProcessUntil([&] { return !Pad->Wheel.empty(); }));
  EXPECT_EQ(Pad->Wheel, std::vector<Integer>{-120});

  // The window manager's close box closes the form (hidden by default).
  Probe.SendCloseRequest(Native);
  ASSERT_TRUE(ProcessUntil([&] { return !Form->Visible(); }));
  uint32_t Start = NowMs();
  while (Probe.Viewable(Native) && NowMs() - Start < 3000) usleep(5000);
  EXPECT_FALSE(Probe.Viewable(Native));
}

TEST_F(X11Form, StockControlsFromAFormTextShowOnTheScreenAsDrawn) {
  // The look is drawn once, through the canvas: what the server shows is the backing surface,
  // pixel for pixel, for every stock control of a form text.
  RegisterStockControls();
  const char* Text = R"(object StockX11: TForm
  Left = 120
  Top = 100
  Width = 360
  Height = 260
  Caption = 'X11 stock controls'
  object Body: TPanel
    Align = alClient
    BevelInner = bvLowered
    Caption = 'Body'
    object Head: TLabel
      Left = 8
      Top = 8
      Caption = 'Label'
    end
    object Frame: TBevel
      Left = 8
      Top = 28
      Width = 120
      Height = 40
      Shape = bsFrame
    end
    object Box: TShape
      Left = 140
      Top = 28
      Width = 60
      Height = 40
      Shape = stRoundRect
      Brush.Color = 15395562
    end
    object Speed: TSpeedButton
      Left = 210
      Top = 28
      Width = 60
      Height = 40
      Caption = 'Two'#13'lines'
    end
    object Ok: TButton
      Left = 8
      Top = 80
      Caption = '&OK'
    end
    object Name: TEdit
      Left = 100
      Top = 80
      Text = 'text'
    end
    object Op: TComboBox
      Left = 8
      Top = 112
      Style = csDropDownList
      Items.Strings = (
        'equals')
      ItemIndex = 0
    end
  end
  object Status: TStatusBar
    SimplePanel = True
    SimpleText = 'Ready'
  end
end
)";
  Form = TCustomForm::CreateNew<TForm>(nullptr);
  ReadComponentResText(Text, Form);
  auto* Body = dynamic_cast<TPanel*>(Form->FindComponent("Body"));
  ASSERT_NE(Body, nullptr);
  Form->Show();
  TNativeWindow Native = 0;
  ASSERT_TRUE(ProcessUntil([&] {
    Native = Probe.FindByCaption("X11 stock controls");
    return Native && Probe.Viewable(Native);
  }));
  Settle();
  TPoint Origin = Body->ClientToScreen(TPoint{0, 0});
  std::vector<uint32_t> Shown =
      Probe.ReadScreen(Bounds(Origin.X, Origin.Y, Body->Width(), Body->Height()));
  ASSERT_EQ(Shown.size(), static_cast<size_t>(Body->Width() * Body->Height()));
  Integer Differ = 0, Colours = 0;
  uint32_t First = Shown[0];
  for (Integer Y = 0; Y < Body->Height(); ++Y)
    for (Integer X = 0; X < Body->Width(); ++X) {
      uint32_t Drawn = static_cast<uint32_t>(WindowPixel(Body->Handle(), X, Y));
      uint32_t AsShown = ((Drawn & 0xFF) << 16) | (Drawn & 0xFF00) | ((Drawn >> 16) & 0xFF);
      uint32_t S = Shown[static_cast<size_t>(Y * Body->Width() + X)];
      Differ += S != AsShown;
      Colours += S != First;
    }
  EXPECT_EQ(Differ, 0);
  EXPECT_GT(Colours, 0) << "the controls are drawn, not a blank panel";
}

// ---- driving the layer through the server, as CI drives the demo ---------------------------

// Real input (XTest) reaches a modal form's local loop, whose script steps stand for the user.
TEST_F(X11Form, AScriptedUserClicksThroughAModalFormWithRealInput) {
  if (!Probe.HasXTest()) GTEST_SKIP() << "the X server has no XTest extension";
  Form = TCustomForm::CreateNew<TForm>(nullptr);
  Form->SetCaption("Modal under X11");
  Form->SetPosition(poScreenCenter);
  Form->SetBounds(0, 0, 240, 140);
  TButton* Ok = New<TButton>(Form);
  Ok->SetCaption("OK");
  Ok->SetModalResult(mrOk);
  Ok->SetBounds(80, 50, 80, 25);
  Ok->SetParent(Form);
  bool Clicked = false;
  Ok->SetOnClick([&](TObject*) { Clicked = true; });

  TRect Placed;
  PushLoopStep([&] {
    // No window manager placed the transient: our layer centred it on the screen.
    SyncServer();
    TNativeWindow Native = Probe.FindByCaption("Modal under X11");
    ASSERT_NE(Native, 0u);
    Placed = Probe.ScreenRect(Native);
    Probe.FakeClick(Ok->ClientToScreen(TPoint{40, 12}));
  });
  // Should the click go astray, the next quiet moment ends the loop instead of hanging the test.
  PushLoopStep([&] { Form->SetModalResult(mrAbort); });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_TRUE(Clicked);
  EXPECT_EQ(LoopStepsLeft(), 1);
  ClearLoopScript();
  TSize Screen = Probe.ScreenSize();
  EXPECT_EQ(Placed.Left, (Screen.cx - 240) / 2);
  EXPECT_EQ(Placed.Top, (Screen.cy - 140) / 2);
}

// A maximized modal form without a window manager covers the screen (the work area falls back to
// it), and the whole-screen picture shows it; typed keys arrive as real key presses.
TEST_F(X11Form, AMaximizedModalFormFillsTheScreenAndTakesRealKeys) {
  if (!Probe.HasXTest()) GTEST_SKIP() << "the X server has no XTest extension";
  Probe.SetWorkArea(TRect{});
  Form = TCustomForm::CreateNew<TForm>(nullptr);
  Form->SetCaption("Maximized under X11");
  Form->SetColor(clYellow);
  Form->SetKeyPreview(true);
  Form->SetWindowState(wsMaximized);
  String Typed;
  Form->SetOnKeyPress([&](TObject*, Char& Key) {
    Typed += CharToUTF8(Key);
    if (Key == 'q') Form->SetModalResult(mrCancel);
  });
  TRect Placed;
  uint32_t Middle = 0;
  PushLoopStep([&] {
    SyncServer();
    TNativeWindow Native = Probe.FindByCaption("Maximized under X11");
    ASSERT_NE(Native, 0u);
    Placed = Probe.ScreenRect(Native);
    TSize Screen = Probe.ScreenSize();
    // The picture CI takes: the whole screen as the server holds it.
    String Png = "x11_maximized_" + std::to_string(getpid()) + ".png", Reason;
    ASSERT_TRUE(SaveX11ScreenPNG(GServer->Name(), Png, Reason)) << Reason;
    cairo_surface_t* Shot = cairo_image_surface_create_from_png(Png.c_str());
    if (cairo_surface_status(Shot) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(Shot) == Screen.cx)
      Middle = PixelOf(Shot, Screen.cx / 2, Screen.cy / 2);
    cairo_surface_destroy(Shot);
    Probe.FakeKeyStroke('a');
    Probe.FakeKeyStroke('q');
  });
  PushLoopStep([&] { Form->SetModalResult(mrAbort); });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  ClearLoopScript();
  TSize Screen = Probe.ScreenSize();
  EXPECT_EQ(Placed, Rect(0, 0, Screen.cx, Screen.cy));
  EXPECT_EQ(Middle, 0xFFFF00u);
  EXPECT_EQ(Typed, "aq");
}

// The stock message box under a real display: centred by our layer, answered by a real key.
TEST_F(X11Form, AMessageBoxTakesItsAcceleratorAsARealKey) {
  if (!Probe.HasXTest()) GTEST_SKIP() << "the X server has no XTest extension";
  TRect Placed;
  PushLoopStep([&] {
    SyncServer();
    TNativeWindow Native = Probe.FindByCaption("Question under X11");
    ASSERT_NE(Native, 0u);
    Placed = Probe.ScreenRect(Native);
    Probe.FakeKeyStroke('n');
  });
  PushLoopStep([&] {
    if (TCustomForm* F = Screen->ActiveCustomForm()) F->SetModalResult(mrAbort);
  });
  EXPECT_EQ(MessageBox(0, "Replace the file?\r\nIt exists.", "Question under X11",
                       MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(LoopStepsLeft(), 1);
  ClearLoopScript();
  TSize Screen = Probe.ScreenSize();
  EXPECT_NEAR(Placed.Left + Placed.Width() / 2, Screen.cx / 2, 1);
  EXPECT_NEAR(Placed.Top + Placed.Height() / 2, Screen.cy / 2, 1);
}

// A combo box's drop-down under a real display: its loop runs the script once it settles, and
// a real click on a row of the list chooses it; a real Down and Return work the open list.
TEST_F(X11Form, AComboBoxDropDownIsChosenWithRealInput) {
  if (!Probe.HasXTest()) GTEST_SKIP() << "the X server has no XTest extension";
  Form = TCustomForm::CreateNew<TForm>(nullptr);
  Form->SetCaption("Combo under X11");
  Form->SetBounds(60, 60, 260, 200);
  auto* Combo = New<TComboBox>(Form);
  Combo->SetParent(Form);
  Combo->SetBounds(10, 10, 150, 21);
  Combo->SetStyle(csDropDownList);
  Combo->SetItemHeight(16);
  for (const char* S : {"zero", "one", "two", "three"}) Combo->Items()->Add(S);
  Combo->SetItemIndex(0);
  Form->Show();
  ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }));
  Settle();
  HWND List = 0;
  PushLoopStep([&] {
    SyncServer();
    List = Combo->ListHandle();
    TPoint Row = Combo->ClientToScreen(TPoint{20, Combo->Height() + 1 + 2 * 16 + 8});
    Probe.FakeMotion(Row);
    Probe.FakeClick(Row);
  });
  PushLoopStep([&] { Combo->SetDroppedDown(false); });  // a click gone astray ends it
  Combo->SetDroppedDown(true);
  EXPECT_NE(List, 0u);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(LoopStepsLeft(), 1);
  ClearLoopScript();
  PushLoopStep([&] {
    SyncServer();
    Probe.FakeKeyStroke(0xFF54);  // Down
    Probe.FakeKeyStroke(0xFF0D);  // Return
  });
  PushLoopStep([&] { Combo->SetDroppedDown(false); });
  Combo->SetDroppedDown(true);
  EXPECT_EQ(Combo->ItemIndex(), 3);
  EXPECT_EQ(LoopStepsLeft(), 1);
  ClearLoopScript();
}

}  // namespace
