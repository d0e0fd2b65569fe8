// Under a real X server of the test's own (Xvfb, which picks a free display itself): a PNG of
// the whole screen shows what the server shows, popups included, and the backend's connection
// to the server is never inherited by programs we start.
#include <cairo.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/backend.h"
#include "platform/ui/process.h"
#include "platform/ui/x11/x11_probe.h"
#include "platform/ui/x11/x11_screenshot.h"

namespace {

// An Xvfb with a black root window, stopped and reaped at the end.
class TTestXvfb {
 public:
  ~TTestXvfb() { Stop(); }
  bool Start(String& Why) {
    int P[2];
    if (::pipe(P) != 0) return Why = "pipe failed", false;
    ::fcntl(P[0], F_SETFD, FD_CLOEXEC);
    pid_t Pid = ::fork();
    if (Pid < 0) return Why = "fork failed", false;
    if (Pid == 0) {
      int Null = ::open("/dev/null", O_RDWR);
      if (Null >= 0) ::dup2(Null, 1), ::dup2(Null, 2);
      String Fd = std::to_string(P[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "320x240x24", "-br",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    FPid = Pid;
    ::close(P[1]);
    String Num;
    for (;;) {
      pollfd Fd{P[0], POLLIN, 0};
      if (::poll(&Fd, 1, 10000) <= 0) break;
      char C;
      if (::read(P[0], &C, 1) != 1 || C == '\n') break;
      Num += C;
    }
    ::close(P[0]);
    if (Num.empty()) {
      Stop();
      return Why = "Xvfb gave no display number within 10 s", false;
    }
    FName = ":" + Num;
    return true;
  }
  void Stop() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    int Status;
    ::waitpid(FPid, &Status, 0);
    FPid = -1;
  }
  const String& Name() const { return FName; }

 private:
  pid_t FPid = -1;
  String FName;
};

class X11ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    String Why;
    ASSERT_TRUE(FServer.Start(Why)) << Why;
    if (const char* D = std::getenv("DISPLAY")) FOldDisplay = D, FHadDisplay = true;
    ::setenv("DISPLAY", FServer.Name().c_str(), 1);
    FPng = (std::filesystem::temp_directory_path() /
            ("lu_screen_" + std::to_string(::getpid()) + ".png"))
               .string();
  }
  void TearDown() override {
    FBackend.reset();
    if (FHadDisplay) ::setenv("DISPLAY", FOldDisplay.c_str(), 1);
    else ::unsetenv("DISPLAY");
    std::filesystem::remove(FPng);
  }
  TBackend* Backend() {
    if (!FBackend) {
      String Reason;
      FBackend = CreateX11Backend(Reason);
      EXPECT_TRUE(FBackend) << Reason;
    }
    return FBackend.get();
  }
  // The pixel of the PNG at (X, Y) as 0xRRGGBB.
  static uint32_t PngPixel(cairo_surface_t* S, int X, int Y) {
    auto* Row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(S) +
                                                  Y * cairo_image_surface_get_stride(S));
    return Row[X] & 0xFFFFFF;
  }

  TTestXvfb FServer;
  std::unique_ptr<TBackend> FBackend;
  String FOldDisplay, FPng;
  bool FHadDisplay = false;
};

TEST_F(X11ScreenTest, TheScreenPictureShowsPopupsOverTheRoot) {
  TBackend* B = Backend();
  ASSERT_TRUE(B);
  TNativeWindowParams P;
  P.Bounds = TRect{40, 30, 140, 90};
  P.Kind = nwkPopup | nwkNoActivate;
  TNativeWindow W = B->CreateNativeWindow(P);
  B->ShowNativeWindow(W, false);
  cairo_surface_t* Red = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 60);
  cairo_t* Cr = cairo_create(Red);
  cairo_set_source_rgb(Cr, 1, 0, 0);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  // Presents until the server shows it (the map may take a moment).
  TX11Probe Probe;
  ASSERT_TRUE(Probe.Open(FServer.Name()));
  ASSERT_TRUE(Probe.WaitViewable(W, 5000));
  B->Present(W, Red, TRect{0, 0, 100, 60});
  B->CursorPos();  // a round trip: the drawing has reached the server
  const std::vector<uint32_t> RedPixel{0xFF0000};
  for (int I = 0; I < 100 && Probe.ReadScreen(TRect{50, 40, 51, 41}) != RedPixel; ++I)
    ::usleep(20000);
  cairo_surface_destroy(Red);

  String Reason;
  ASSERT_TRUE(SaveX11ScreenPNG(FServer.Name(), FPng, Reason)) << Reason;
  cairo_surface_t* S = cairo_image_surface_create_from_png(FPng.c_str());
  ASSERT_EQ(cairo_surface_status(S), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(S), 320);
  EXPECT_EQ(cairo_image_surface_get_height(S), 240);
  EXPECT_EQ(PngPixel(S, 40, 30), 0xFF0000u);
  EXPECT_EQ(PngPixel(S, 139, 89), 0xFF0000u);
  EXPECT_EQ(PngPixel(S, 39, 30), 0x000000u) << "the root is black (-br)";
  EXPECT_EQ(PngPixel(S, 140, 89), 0x000000u);
  EXPECT_EQ(PngPixel(S, 319, 239), 0x000000u);
  cairo_surface_destroy(S);
  B->DestroyNativeWindow(W);
}

TEST_F(X11ScreenTest, FailuresAreReportedWithAReason) {
  String Reason;
  EXPECT_FALSE(SaveX11ScreenPNG(":4711", FPng, Reason));
  EXPECT_EQ(Reason, "cannot open display :4711");
  EXPECT_FALSE(SaveX11ScreenPNG(FServer.Name(), "/nonexistent/dir/x.png", Reason));
  EXPECT_EQ(Reason.rfind("cannot write /nonexistent/dir/x.png: ", 0), 0u) << Reason;
}

TEST_F(X11ScreenTest, TheBackendsConnectionClosesOnExec) {
  ASSERT_TRUE(Backend());
  // Every socket of ours (the backend's X connection among them) is close-on-exec.
  Integer Sockets = 0;
  for (const auto& E : std::filesystem::directory_iterator("/proc/self/fd")) {
    int Fd = std::stoi(E.path().filename().string());
    struct stat St;
    if (::fstat(Fd, &St) != 0 || !S_ISSOCK(St.st_mode)) continue;
    ++Sockets;
    EXPECT_TRUE(::fcntl(Fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << Fd;
  }
  EXPECT_GE(Sockets, 1);
  // And a started program sees none of them.
  TProcessResult R = RunProcess("sh", {"-c", "ls /proc/$$/fd"});
  EXPECT_EQ(R.StdOut, "0\n1\n2\n");
}

}  // namespace
