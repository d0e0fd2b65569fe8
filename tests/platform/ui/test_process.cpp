// Running other programs: lookup by PATH, argument vectors passed verbatim, exit status and
// output captured, failures that name the program, no descriptor leaks and no zombies.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ui/process.h"

namespace {

// Keeps an environment variable and puts it back after the test.
class TEnvGuard {
 public:
  explicit TEnvGuard(const char* Name) : FName(Name) {
    if (const char* V = std::getenv(Name)) FOld = V, FHad = true;
  }
  ~TEnvGuard() {
    if (FHad) ::setenv(FName, FOld.c_str(), 1);
    else ::unsetenv(FName);
  }

 private:
  const char* FName;
  String FOld;
  bool FHad = false;
};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char Tmpl[] = "/tmp/lu_process_XXXXXX";
    ASSERT_NE(::mkdtemp(Tmpl), nullptr);
    FDir = Tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  String WriteFile(const String& Name, const String& Text, bool Executable) {
    String P = FDir + "/" + Name;
    std::ofstream(P) << Text;
    ::chmod(P.c_str(), Executable ? 0755 : 0644);
    return P;
  }
  static String ReadFile(const String& P) {
    std::ifstream In(P);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  // Waits for a file a detached program writes (it runs on after StartProcess returns).
  static String WaitForFile(const String& P) {
    for (int I = 0; I < 500; ++I) {
      if (std::filesystem::exists(P + ".done")) return ReadFile(P);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<not written>";
  }
  // No child of ours is left, running or unreaped.
  static bool NoChildren() {
    int Status;
    return ::waitpid(-1, &Status, WNOHANG) == -1 && errno == ECHILD;
  }
  static String ErrorOf(const std::function<void()>& F) {
    try {
      F();
    } catch (const EProcessError& E) {
      return E.Message();
    }
    return "<no error>";
  }

  String FDir;
};

TEST_F(ProcessTest, FindProgramSearchesPath) {
  TEnvGuard Path("PATH");
  String Tool = WriteFile("lu-tool", "#!/bin/sh\n", true);
  WriteFile("lu-plain", "not executable\n", false);
  std::filesystem::create_directory(FDir + "/lu-dir");
  ::setenv("PATH", ("/nonexistent:" + FDir + ":/usr/bin:/bin").c_str(), 1);

  EXPECT_EQ(FindProgram("lu-tool"), Tool);
  EXPECT_EQ(FindProgram("lu-plain"), "");  // not executable
  EXPECT_EQ(FindProgram("lu-dir"), "");    // a folder is no program
  EXPECT_EQ(FindProgram("lu-no-such-program"), "");
  EXPECT_EQ(FindProgram(""), "");
  EXPECT_NE(FindProgram("sh"), "");
  // A name with a slash is taken as it stands.
  EXPECT_EQ(FindProgram(Tool), Tool);
  EXPECT_EQ(FindProgram(FDir + "/lu-plain"), "");
  // An empty PATH entry is the current folder.
  ::setenv("PATH", ":/bin", 1);
  String Cwd = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(FDir.c_str()), 0);
  EXPECT_EQ(FindProgram("lu-tool"), "./lu-tool");
  ASSERT_EQ(::chdir(Cwd.c_str()), 0);
}

TEST_F(ProcessTest, RunCapturesExitStatusAndBothOutputs) {
  TProcessResult R = RunProcess("sh", {"-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(R.ExitCode, 3);
  EXPECT_EQ(R.Signal, 0);
  EXPECT_FALSE(R.Succeeded());
  EXPECT_EQ(R.StdOut, "out\n");
  EXPECT_EQ(R.StdErr, "err\n");
  EXPECT_TRUE(NoChildren());

  TProcessResult Ok = RunProcess("true", {});
  EXPECT_TRUE(Ok.Succeeded());
  EXPECT_EQ(Ok.StdOut, "");
}

TEST_F(ProcessTest, ArgumentsTravelVerbatimWithoutAShell) {
  TProcessResult R =
      RunProcess("printf", {"%s|", "a b", "'q'", "\"d\"", "$HOME", "*", "x;rm -rf y", ""});
  EXPECT_EQ(R.StdOut, "a b|'q'|\"d\"|$HOME|*|x;rm -rf y||");
}

TEST_F(ProcessTest, StandardInputIsEmpty) {
  TProcessResult R = RunProcess("wc", {"-c"});
  EXPECT_EQ(R.StdOut.substr(R.StdOut.find_first_not_of(' ')), "0\n");
}

TEST_F(ProcessTest, ASignalEndingTheProgramIsReported) {
  TProcessResult R = RunProcess("sh", {"-c", "kill -9 $$"});
  EXPECT_EQ(R.Signal, 9);
  EXPECT_EQ(R.ExitCode, 137);
  EXPECT_FALSE(R.Succeeded());
  EXPECT_TRUE(NoChildren());
}

TEST_F(ProcessTest, LargeOutputOnBothStreamsDoesNotBlock) {
  // More than a pipe holds on each stream, the error stream written first.
  TProcessResult R = RunProcess(
      "sh", {"-c", "head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero; echo end >&2"});
  EXPECT_EQ(R.StdOut.size(), 200000u);
  EXPECT_EQ(R.StdErr.size(), 300004u);
  EXPECT_EQ(R.StdErr.substr(300000), "end\n");
}

TEST_F(ProcessTest, StartFailuresNameTheProgram) {
  String Garbage = WriteFile("lu-garbage", "\x7f" "ELF but not really", true);
  struct Case {
    String Program;
    String Message;
  } Cases[] = {
      {"lu-no-such-program", "Cannot start \"lu-no-such-program\": program not found"},
      {"/nonexistent/tool", "Cannot start \"/nonexistent/tool\": program not found"},
      {Garbage, "Cannot start \"" + Garbage + "\": Exec format error"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Program);
    EXPECT_EQ(ErrorOf([&] { RunProcess(C.Program, {}); }), C.Message);
    EXPECT_EQ(ErrorOf([&] { StartProcess(C.Program, {}); }), C.Message);
    EXPECT_TRUE(NoChildren());
  }
}

TEST_F(ProcessTest, OurDescriptorsStayWithUs) {
  // A descriptor opened without close-on-exec, as a library might, is not inherited.
  int Leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GT(Leaky, 2);
  String Probe = "test -e /proc/$$/fd/" + std::to_string(Leaky);
  TProcessResult R = RunProcess("sh", {"-c", Probe + " && echo leaked || echo closed"});
  EXPECT_EQ(R.StdOut, "closed\n");
  // Standard output and error are the capture pipes, standard input is /dev/null.
  R = RunProcess("sh", {"-c", "readlink /proc/$$/fd/0; test -p /proc/$$/fd/1 && echo pipe"});
  EXPECT_EQ(R.StdOut, "/dev/null\npipe\n");
  // The child's closing leaves ours open.
  EXPECT_EQ(::fcntl(Leaky, F_GETFD), 0);
  ::close(Leaky);
}

TEST_F(ProcessTest, TimeoutKillsAndReaps) {
  EXPECT_EQ(ErrorOf([] { RunProcess("sleep", {"30"}, 100); }),
            "\"sleep\" did not finish within 100 ms");
  EXPECT_TRUE(NoChildren());
}

TEST_F(ProcessTest, StartedProgramsRunOnDetachedAndLeaveNothingToReap) {
  String Out = FDir + "/started.txt";
  // Field 6 of /proc/<pid>/stat is the session id.
  StartProcess("sh", {"-c", "sleep 0.2; cut -d' ' -f6 /proc/$$/stat > \"$1\"; : > \"$1.done\"",
                      "sh", Out});
  // The call returned before the program ended, and no child of ours is left.
  EXPECT_FALSE(std::filesystem::exists(Out + ".done"));
  EXPECT_TRUE(NoChildren());
  String Sid = WaitForFile(Out);
  ASSERT_NE(Sid, "<not written>");
  // It leads a session of its own, not ours.
  EXPECT_NE(std::stol(Sid), static_cast<long>(::getsid(0)));
}

TEST_F(ProcessTest, TextEditorCommandComesFromVisual) {
  TEnvGuard Visual("VISUAL");
  ::unsetenv("VISUAL");
  EXPECT_EQ(TextEditorCommand(), std::vector<String>{"xdg-open"});
  ::setenv("VISUAL", "", 1);
  EXPECT_EQ(TextEditorCommand(), std::vector<String>{"xdg-open"});
  ::setenv("VISUAL", "  my-editor \t--new-window  -w ", 1);
  EXPECT_EQ(TextEditorCommand(), (std::vector<String>{"my-editor", "--new-window", "-w"}));
}

TEST_F(ProcessTest, StartTextEditorPassesTheFileAsOneArgument) {
  TEnvGuard Visual("VISUAL");
  String Log = FDir + "/editor.log";
  String Editor = WriteFile("lu-editor",
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > " + Log +
                                "\n: > " + Log + ".done\n",
                            true);
  ::setenv("VISUAL", (Editor + " -n").c_str(), 1);
  StartTextEditor(FDir + "/my layout 'v1'.txt");
  EXPECT_EQ(WaitForFile(Log), "-n|" + FDir + "/my layout 'v1'.txt|");
  EXPECT_TRUE(NoChildren());
}

}  // namespace
