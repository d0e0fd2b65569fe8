#include "platform/ui/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace {

// An owned descriptor, closed on every path.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() { Reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  void Reset(int Fd = -1) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
  }

 private:
  int FFd = -1;
};

String ErrorText(int Err) { return std::generic_category().message(Err); }

[[noreturn]] void StartFailed(const String& Program, const String& Reason) {
  throw EProcessError("Cannot start \"%s\": %s", {Program, Reason});
}

void MakePipe(TFd& Read, TFd& Write, const String& Program) {
  int P[2];
  if (::pipe2(P, O_CLOEXEC) != 0) StartFailed(Program, ErrorText(errno));
  Read.Reset(P[0]);
  Write.Reset(P[1]);
}

pid_t WaitFor(pid_t Pid, int& Status) {
  pid_t R;
  do R = ::waitpid(Pid, &Status, 0);
  while (R < 0 && errno == EINTR);
  return R;
}

// What the child does between fork and exec. Only async-signal-safe calls are allowed here: the
// parent may have other threads, whose locks the child inherits in whatever state they were.
struct TChildSetup {
  const char* Path;
  char* const* Argv;
  int Std[3];       // descriptors for 0, 1, 2; -1 keeps ours
  int ErrFd;        // close-on-exec pipe: an exec failure writes errno here
  bool Detach;      // run in a new session as a grandchild, so that nothing is left to reap
  int MaxFd;        // fallback bound when close_range is unavailable
};

[[noreturn]] void ChildFail(int ErrFd, int Err) {
  ssize_t R = ::write(ErrFd, &Err, sizeof Err);
  (void)R;
  ::_exit(127);
}

[[noreturn]] void RunChild(const TChildSetup& S) {
  sigset_t None;
  sigemptyset(&None);
  ::sigprocmask(SIG_SETMASK, &None, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  if (S.Detach) {
    ::setsid();
    pid_t P = ::fork();
    if (P < 0) ChildFail(S.ErrFd, errno);
    if (P > 0) ::_exit(0);  // the middle process ends at once; the program is adopted by init
  }
  for (int I = 0; I < 3; ++I) {
    if (S.Std[I] < 0) continue;
    if (S.Std[I] == I) {
      ::fcntl(I, F_SETFD, 0);  // keep it across exec
    } else if (::dup2(S.Std[I], I) < 0) {
      ChildFail(S.ErrFd, errno);
    }
  }
  // Everything above 2 closes at exec, whatever flags it was opened with (the X connection, a
  // library's pipes): the error pipe stays open until the exec succeeds.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int Fd = 3; Fd < S.MaxFd; ++Fd) ::fcntl(Fd, F_SETFD, FD_CLOEXEC);
  ::execv(S.Path, S.Argv);
  ChildFail(S.ErrFd, errno);
}

// Forks and execs; answers the child's pid (the middle process's when detached, already
// reaped). Raises naming the program when the exec fails.
pid_t Spawn(const String& Program, const std::vector<String>& Args, const int Std[3], bool Detach) {
  String Path = FindProgram(Program);
  if (Path.empty()) StartFailed(Program, "program not found");
  std::vector<char*> Argv;
  Argv.reserve(Args.size() + 2);
  Argv.push_back(const_cast<char*>(Program.c_str()));
  for (const String& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);

  TFd ErrRead, ErrWrite;
  MakePipe(ErrRead, ErrWrite, Program);
  long Max = ::sysconf(_SC_OPEN_MAX);
  TChildSetup S{Path.c_str(), Argv.data(), {Std[0], Std[1], Std[2]}, ErrWrite.Get(), Detach,
                Max > 0 && Max < INT_MAX ? static_cast<int>(Max) : 1024};
  pid_t Pid = ::fork();
  if (Pid < 0) StartFailed(Program, ErrorText(errno));
  if (Pid == 0) RunChild(S);
  ErrWrite.Reset();

  int ChildErr = 0;
  size_t Got = 0;
  while (Got < sizeof ChildErr) {
    ssize_t R = ::read(ErrRead.Get(), reinterpret_cast<char*>(&ChildErr) + Got,
                       sizeof ChildErr - Got);
    if (R < 0 && errno == EINTR) continue;
    if (R <= 0) break;
    Got += static_cast<size_t>(R);
  }
  if (Detach || Got > 0) {
    int Status = 0;
    WaitFor(Pid, Status);
  }
  if (Got > 0) StartFailed(Program, ErrorText(ChildErr));
  return Pid;
}

TFd OpenDevNull(int Flags) { return TFd(::open("/dev/null", Flags | O_CLOEXEC)); }

}  // namespace

String FindProgram(const String& Name) {
  auto Runnable = [](const String& P) {
    struct stat St;
    return ::stat(P.c_str(), &St) == 0 && S_ISREG(St.st_mode) && ::access(P.c_str(), X_OK) == 0;
  };
  if (Name.empty()) return String();
  if (Name.find('/') != String::npos) return Runnable(Name) ? Name : String();
  const char* Env = std::getenv("PATH");
  String Path = Env ? Env : "/usr/local/bin:/usr/bin:/bin";
  size_t Start = 0;
  for (;;) {
    size_t End = Path.find(':', Start);
    String Dir = Path.substr(Start, End == String::npos ? String::npos : End - Start);
    String Candidate = Dir.empty() ? "./" + Name : (Dir.back() == '/' ? Dir : Dir + '/') + Name;
    if (Runnable(Candidate)) return Candidate;
    if (End == String::npos) break;
    Start = End + 1;
  }
  return String();
}

TProcessResult RunProcess(const String& Program, const std::vector<String>& Args,
                          Integer TimeoutMs) {
  TFd In = OpenDevNull(O_RDONLY);
  if (In.Get() < 0) StartFailed(Program, ErrorText(errno));
  TFd OutRead, OutWrite, ErrRead, ErrWrite;
  MakePipe(OutRead, OutWrite, Program);
  MakePipe(ErrRead, ErrWrite, Program);
  const int Std[3] = {In.Get(), OutWrite.Get(), ErrWrite.Get()};
  pid_t Pid = Spawn(Program, Args, Std, false);
  In.Reset();
  OutWrite.Reset();
  ErrWrite.Reset();

  TProcessResult Result;
  using Clock = std::chrono::steady_clock;
  const auto Deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
  bool OutOpen = true, ErrOpen = true, TimedOut = false;
  char Buf[4096];
  while (OutOpen || ErrOpen) {
    pollfd Fds[2] = {{OutOpen ? OutRead.Get() : -1, POLLIN, 0},
                     {ErrOpen ? ErrRead.Get() : -1, POLLIN, 0}};
    int Wait = -1;
    if (TimeoutMs > 0) {
      auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
      if (Left.count() <= 0) {
        TimedOut = true;
        break;
      }
      Wait = static_cast<int>(Left.count()) + 1;
    }
    int N = ::poll(Fds, 2, Wait);
    if (N < 0) {
      if (errno == EINTR) continue;
      // Cannot happen with valid descriptors. Closing our ends lets a child blocked on a full
      // pipe go on (its writes fail), so the wait below ends.
      OutRead.Reset();
      ErrRead.Reset();
      break;
    }
    for (int I = 0; I < 2; ++I) {
      if (!(Fds[I].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t R = ::read(Fds[I].fd, Buf, sizeof Buf);
      if (R < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (R <= 0) {
        (I == 0 ? OutOpen : ErrOpen) = false;
        continue;
      }
      (I == 0 ? Result.StdOut : Result.StdErr).append(Buf, static_cast<size_t>(R));
    }
  }
  if (TimedOut) ::kill(Pid, SIGKILL);
  int Status = 0;
  WaitFor(Pid, Status);
  if (TimedOut)
    throw EProcessError("\"%s\" did not finish within %d ms", {Program, TimeoutMs});
  if (WIFSIGNALED(Status)) {
    Result.Signal = WTERMSIG(Status);
    Result.ExitCode = 128 + Result.Signal;
  } else if (WIFEXITED(Status)) {
    Result.ExitCode = WEXITSTATUS(Status);
  }
  return Result;
}

void StartProcess(const String& Program, const std::vector<String>& Args) {
  TFd In = OpenDevNull(O_RDONLY);
  if (In.Get() < 0) StartFailed(Program, ErrorText(errno));
  const int Std[3] = {In.Get(), -1, -1};
  Spawn(Program, Args, Std, true);
}

void OpenDocument(const String& FileOrUrl) { StartProcess("xdg-open", {FileOrUrl}); }

std::vector<String> TextEditorCommand() {
  std::vector<String> Words;
  if (const char* V = std::getenv("VISUAL")) {
    String S = V;
    size_t I = 0;
    while (I < S.size()) {
      while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
      size_t J = I;
      while (J < S.size() && S[J] != ' ' && S[J] != '\t') ++J;
      if (J > I) Words.push_back(S.substr(I, J - I));
      I = J;
    }
  }
  if (Words.empty()) Words.push_back("xdg-open");
  return Words;
}

void StartTextEditor(const String& FileName) {
  std::vector<String> Cmd = TextEditorCommand();
  std::vector<String> Args(Cmd.begin() + 1, Cmd.end());
  Args.push_back(FileName);
  StartProcess(Cmd.front(), Args);
}
