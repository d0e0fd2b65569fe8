/*
 * Splits and joins path names as byte strings, wraps the system's file calls, and answers for the
 * program's arguments and current folder. The name helpers work with 1-based positions from
 * LastDelimiter, while s[...] is 0-based, hence the i - 1. ForceDirectories climbs through parents
 * with ExtractFileDir, and ExpandFileName starts relative names from GetCurrentDir. The arguments
 * sit in one shared record behind a mutex, filled by SetProgramArguments or, failing that, from
 * /proc on first use.
 */
#include "platform/rtl/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------------------
// Name parts

String ExtractFilePath(const String& fileName) {
  return Copy(fileName, 1, LastDelimiter("/", fileName));
}

String ExtractFileDir(const String& fileName) {
  // "/home/ann" gives i = 6, which drops to 5 for "/home"; "/ann" gives 1, which stays for "/";
  // "a//b" keeps 3 for "a//".
  Integer i = LastDelimiter("/", fileName);
  // Drop the '/' itself unless it is the root or the last of a run of them.
  if (i > 1 && !IsPathDelimiter(fileName, i - 1)) --i;
  return Copy(fileName, 1, i);
}

String ExtractFileName(const String& fileName) {
  return Copy(fileName, LastDelimiter("/", fileName) + 1, MaxInt);
}

String ExtractFileExt(const String& fileName) {
  // Searching for both characters keeps a dot in a folder name from counting: "/a.b/c" stops at
  // the '/' in position 5, so it has no extension.
  const Integer i = LastDelimiter("./", fileName);
  if (i > 0 && fileName[i - 1] == '.') return Copy(fileName, i, MaxInt);
  return String();
}

String ChangeFileExt(const String& fileName, const String& extension) {
  Integer i = LastDelimiter("./", fileName);
  // One past the end makes Copy keep the whole name, so the extension is simply appended.
  if (i == 0 || fileName[i - 1] != '.') i = Length(fileName) + 1;
  return Copy(fileName, 1, i - 1) + extension;
}

bool IsPathDelimiter(const String& s, Integer index) {
  return index >= 1 && index <= Length(s) && s[index - 1] == PathDelim;
}

String IncludeTrailingPathDelimiter(const String& s) {
  if (s.empty() || s.back() == PathDelim) return s;
  return s + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& s) {
  if (s.size() > 1 && s.back() == PathDelim) return s.substr(0, s.size() - 1);
  return s;
}

String ExpandFileName(const String& fileName) {
  if (fileName.empty()) return String();
  String full = fileName;
  if (full[0] != PathDelim) {
    const String cwd = GetCurrentDir();
    if (cwd.empty()) return String();
    full = IncludeTrailingPathDelimiter(cwd) + full;
  }
  // The parts work as a stack: "/home/ann/../bob/./x" pushes home and ann, pops ann, pushes bob,
  // skips "." and pushes x, giving "/home/bob/x".
  std::vector<String> parts;
  size_t i = 0;
  while (i < full.size()) {
    size_t j = full.find(PathDelim, i);
    if (j == String::npos) j = full.size();
    const String part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // ".." at the root stays at the root
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  String out;
  for (const String& p : parts) out += PathDelim + p;
  // No parts left means the root, returned at once so that the step below cannot add a second '/'.
  if (out.empty()) return String(1, PathDelim);
  if (fileName.back() == PathDelim) out += PathDelim;
  return out;
}

// ---------------------------------------------------------------------------------------
// Files and folders

namespace {
bool StatIs(const String& name, mode_t kind) {
  struct stat st;
  if (name.empty() || stat(name.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IFMT) == kind;
}

// lstat looks at the name itself, so a link whose target is gone still counts as taken; stat would
// report it missing.
bool Exists(const String& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}
}  // namespace

bool FileExists(const String& fileName) { return StatIs(fileName, S_IFREG); }

bool DirectoryExists(const String& directory) { return StatIs(directory, S_IFDIR); }

bool ForceDirectories(const String& dir) {
  if (dir.empty()) throw EInOutError("Unable to create directory");
  const String d = ExcludeTrailingPathDelimiter(dir);
  if (DirectoryExists(d)) return true;
  const String parent = ExtractFileDir(d);
  // Parents are made first, from the top down. An empty parent (a one-part relative name) or a
  // parent equal to d (the root) ends the recursion.
  if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
  if (mkdir(d.c_str(), 0777) == 0) return true;
  // Another process may have made it in the meantime; a file of that name is a failure.
  return errno == EEXIST && DirectoryExists(d);
}

bool DeleteFile(const String& fileName) {
  return !fileName.empty() && unlink(fileName.c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName) {
  if (oldName.empty() || newName.empty()) return false;
  // The kernel checks and renames in one step, so no other process can create newName in between.
  if (renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // These two errors mean the flag is unsupported; any other, such as EEXIST, is a final answer.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace by itself: check first.
  if (Exists(newName)) return false;
  return rename(oldName.c_str(), newName.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------
// The program's arguments

namespace {
// Lock guards both fields. Known tells "not read yet" from a list that is really empty, so /proc
// is read at most once.
struct TProgramArguments {
  std::mutex Lock;
  bool Known = false;
  std::vector<String> Args;  // Args[0] is the name the program was started by
};

TProgramArguments& ProgramArguments() {
  static TProgramArguments args;
  return args;
}

// What the kernel recorded: the arguments separated by NUL bytes.
std::vector<String> ReadCommandLine() {
  std::vector<String> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const String all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t i = 0;
  // Empty arguments are kept: "a", NUL, NUL, "b", NUL gives "a", "" and "b". If the file cannot be
  // opened, the text and the list are empty.
  while (i < all.size()) {
    size_t j = all.find('\0', i);
    if (j == String::npos) j = all.size();
    args.push_back(all.substr(i, j - i));
    i = j + 1;
  }
  return args;
}

std::vector<String> Arguments() {
  TProgramArguments& a = ProgramArguments();
  std::lock_guard<std::mutex> guard(a.Lock);
  if (!a.Known) {
    a.Args = ReadCommandLine();
    a.Known = true;
  }
  // Returns a copy made under the lock, so callers can use it after the lock is released.
  return a.Args;
}
}  // namespace

void SetProgramArguments(int argc, const char* const* argv) {
  std::vector<String> args;
  for (int i = 0; i < argc && argv; ++i) args.push_back(argv[i] ? argv[i] : "");
  TProgramArguments& a = ProgramArguments();
  std::lock_guard<std::mutex> guard(a.Lock);
  // Replaces whatever was there, including a list already read from /proc; the last registration
  // wins.
  a.Args = std::move(args);
  a.Known = true;
}

Integer ParamCount() {
  const size_t n = Arguments().size();
  // Args[0] is not counted, and an empty list gives 0 instead of -1.
  return n > 0 ? static_cast<Integer>(n) - 1 : 0;
}

String ParamStr(Integer index) {
  if (index == 0) {
    std::vector<char> buf(256);
    for (;;) {
      // readlink cuts a long path silently and adds no NUL, so a completely filled buffer may be
      // incomplete: retry with 512 bytes, then 1024 and so on.
      const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
      if (n < 0) break;
      if (static_cast<size_t>(n) < buf.size()) return String(buf.data(), n);
      buf.resize(buf.size() * 2);
    }
    // Without /proc the name the program was started by is the best there is.
    const std::vector<String> args = Arguments();
    return args.empty() ? String() : args[0];
  }
  const std::vector<String> args = Arguments();
  if (index < 0 || static_cast<size_t>(index) >= args.size()) return String();
  return args[index];
}

// ---------------------------------------------------------------------------------------
// The current folder

String GetCurrentDir() {
  std::vector<char> buf(256);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return String(buf.data());
    // ERANGE only means the buffer is too small; other errors, such as a removed folder, give ''.
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
}

bool SetCurrentDir(const String& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

String SysErrorMessage(Integer ErrorCode) {
  // This GNU call returns untranslated text, or null for a number it does not know.
  if (const char* text = strerrordesc_np(ErrorCode)) return text;
  return "Unknown error " + std::to_string(ErrorCode);
}
