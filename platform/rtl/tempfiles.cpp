#include "platform/rtl/tempfiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"

namespace {

// Random name letters. The kernel's generator is the source; should it fail, a mix of time,
// process id and a counter still differs between attempts, and O_EXCL keeps it safe anyway.
String RandomLetters(size_t count) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[32];
  if (count > sizeof raw) count = sizeof raw;
  if (getrandom(raw, count, GRND_NONBLOCK) != static_cast<ssize_t>(count)) {
    static std::atomic<uint64_t> counter{0};
    uint64_t x = static_cast<uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    for (size_t i = 0; i < count; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      raw[i] = static_cast<unsigned char>(x);
    }
  }
  String s(count, ' ');
  for (size_t i = 0; i < count; ++i) s[i] = kAlphabet[raw[i] % (sizeof kAlphabet - 1)];
  return s;
}

// Makes a new empty file Folder + Prefix + random + Suffix with Mode (the umask applies) and
// answers its name; Shown is the name that failure messages give.
String CreateUniqueFile(const String& folder, const String& prefix, const String& suffix,
                        mode_t mode, const String& shown) {
  int code = EEXIST;
  for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
    const String name = folder + prefix + RandomLetters(8) + suffix;
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    code = errno;
  }
  throw EFCreateError("Cannot create file \"%s\". %s", {shown, SysErrorMessage(code)});
}

// Follows symbolic links by text (also a dangling one: the save creates what it points to).
String ResolveLinks(const String& fileName) {
  String name = fileName;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char buf[PATH_MAX];
    const ssize_t n = readlink(name.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return name;
    String target(buf, static_cast<size_t>(n));
    name = target[0] == PathDelim ? target : ExtractFilePath(name) + target;
  }
  return name;  // a loop of links: the rename will replace the last one we saw
}

void FlushFolder(const String& fileName) {
  String dir = ExtractFileDir(fileName);
  if (dir.empty()) dir = ".";
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename stands; only its durability is not forced
  fsync(fd);
  close(fd);
}

[[noreturn]] void RaiseWrite(const String& fileName, int code) {
  throw EWriteError("Cannot write file \"%s\". %s", {fileName, SysErrorMessage(code)});
}

}  // namespace

String GetTempDir() {
  const char* env = std::getenv("TMPDIR");
  if (env && *env && DirectoryExists(env)) return IncludeTrailingPathDelimiter(env);
  return "/tmp/";
}

// ---- TTempFile ------------------------------------------------------------------------------

TTempFile::TTempFile(const String& Extension, const String& Prefix) {
  const String dir = GetTempDir();
  // Private to the user: temporary files often hold documents on their way to a printer.
  FFileName = CreateUniqueFile(dir, Prefix, Extension, 0600, dir + Prefix + "XXXXXXXX" + Extension);
}

TTempFile TTempFile::Beside(const String& Target) {
  TTempFile t{TNoFile{}};
  const String name = ExtractFileName(Target);
  t.FFileName = CreateUniqueFile(ExtractFilePath(Target), "." + name + ".", ".tmp", 0666, Target);
  return t;
}

TTempFile::TTempFile(TTempFile&& Other) noexcept : FFileName(std::move(Other.FFileName)) {
  Other.FFileName.clear();
}

TTempFile& TTempFile::operator=(TTempFile&& Other) noexcept {
  if (this != &Other) {
    Remove();
    FFileName = std::move(Other.FFileName);
    Other.FFileName.clear();
  }
  return *this;
}

TTempFile::~TTempFile() { Remove(); }

bool TTempFile::Remove() {
  if (FFileName.empty()) return true;
  const bool gone = unlink(FFileName.c_str()) == 0 || errno == ENOENT;
  if (gone) FFileName.clear();
  return gone;
}

String TTempFile::Release() {
  String name = std::move(FFileName);
  FFileName.clear();
  return name;
}

// ---- atomic saves ------------------------------------------------------------------------------

namespace {
const String& RequireName(const String& fileName) {
  if (fileName.empty())
    throw EFCreateError("Cannot create file \"%s\". %s", {fileName, SysErrorMessage(ENOENT)});
  return fileName;
}
}  // namespace

TAtomicFile::TAtomicFile(const String& FileName)
    : FFileName(ResolveLinks(RequireName(FileName))), FTemp(TTempFile::Beside(FFileName)) {}

void TAtomicFile::Commit() {
  if (FCommitted) throw EInvalidOperation("The file has already been saved");
  const String temp = FTemp.FileName();
  // Whatever fails below, the destructor (or the next line's Remove) takes the temporary away.
  const int fd = open(temp.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    FTemp.Remove();
    RaiseWrite(FFileName, code);
  }
  const bool synced = fsync(fd) == 0;
  const int syncCode = errno;
  const bool closed = close(fd) == 0;
  const int closeCode = errno;
  if (!synced || !closed) {
    FTemp.Remove();
    RaiseWrite(FFileName, synced ? closeCode : syncCode);
  }
  struct stat st;
  if (stat(FFileName.c_str(), &st) == 0) chmod(temp.c_str(), st.st_mode & 07777);
  if (rename(temp.c_str(), FFileName.c_str()) != 0) {
    const int code = errno;
    FTemp.Remove();
    throw EFCreateError("Cannot create file \"%s\". %s", {FFileName, SysErrorMessage(code)});
  }
  FTemp.Release();
  FCommitted = true;
  FlushFolder(FFileName);
}

void SaveFileAtomic(const String& FileName,
                    const std::function<void(const String& TempFileName)>& Write) {
  TAtomicFile file(FileName);
  Write(file.TempFileName());
  file.Commit();
}

void SaveStringToFileAtomic(const String& FileName, const String& Data) {
  SaveFileAtomic(FileName, [&](const String& temp) {
    const int fd = open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) RaiseWrite(FileName, errno);
    size_t done = 0;
    while (done < Data.size()) {
      const ssize_t n = write(fd, Data.data() + done, Data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int code = n < 0 ? errno : ENOSPC;
        close(fd);
        RaiseWrite(FileName, code);
      }
      done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) RaiseWrite(FileName, errno);
  });
}
