// Temporary files, and saves that write a file whole or not at all.
//
// TTempFile owns a new, empty file with a name no other file has, and removes it when it goes
// out of scope, on every path (return or exception), unless Release hands the file over. The
// file is made with O_EXCL, so the name cannot be taken over by another process in between.
//   TTempFile pdf(".pdf");                 in the temporary folder: /tmp/lu-Xy3k9QaB.pdf (0600)
//   TTempFile::Beside("/home/ann/a.xls")   next to the target:  /home/ann/.a.xls.Xy3k9QaB.tmp
//
// Atomic saves. A saver writes into a temporary file beside the target, which is then flushed
// to disk (fsync) and renamed over the target, so that readers and a crash see either the old
// file or the new one, never a part:
//   SaveFileAtomic(Name, [&](const String& Temp) { ...write the whole file to Temp... });
// An exception from the writer (or a failed flush or rename) removes the temporary file,
// leaves the target as it was and propagates. The new file gets the permissions of the file
// it replaces (a new target those of a newly made file); a target that is a symbolic link is
// written where the link points, and the link stays.
//
// Failures raise EFCreateError "Cannot create file \"%s\". %s" (the temporary file or the
// rename) and EWriteError "Cannot write file \"%s\". %s" (writing or flushing), with the
// target's name and the system's error text.
#pragma once

#include <functional>

#include "platform/rtl/types.h"

// The folder for temporary files, with its trailing '/': $TMPDIR when that names a folder,
// else /tmp/.
String GetTempDir();

class TTempFile {
 public:
  // A new file in GetTempDir() named Prefix + random letters and digits + Extension.
  explicit TTempFile(const String& Extension = String(), const String& Prefix = "lu-");
  // A new file in the folder of Target (the current folder for a bare name), hidden and named
  // after it: ".<name>.<random>.tmp". Being on the target's file system it can be renamed
  // over the target.
  static TTempFile Beside(const String& Target);
  TTempFile(TTempFile&& Other) noexcept;
  TTempFile& operator=(TTempFile&& Other) noexcept;
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  // Removes the file unless it was released or removed.
  ~TTempFile();

  // '' once released or removed.
  const String& FileName() const { return FFileName; }
  // Removes the file now. True when it is gone (also when something else removed it).
  bool Remove();
  // Gives the file up: it stays, and its name is returned.
  String Release();

 private:
  struct TNoFile {};
  explicit TTempFile(TNoFile) {}
  String FFileName;
};

// One atomic save: the temporary file beside the target, then Commit. Without Commit (an
// exception on the way) the destructor removes the temporary file.
class TAtomicFile {
 public:
  explicit TAtomicFile(const String& FileName);
  ~TAtomicFile() = default;
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // The file that is replaced (a symbolic link resolved to what it points to).
  const String& FileName() const { return FFileName; }
  // Where the new contents are written; '' after Commit.
  const String& TempFileName() const { return FTemp.FileName(); }
  bool Committed() const { return FCommitted; }
  // Flushes the temporary file, gives it the target's permissions, renames it over the target
  // and flushes the folder. On failure the temporary file is removed and the target is kept.
  // Committing twice raises EInvalidOperation.
  void Commit();

 private:
  String FFileName;
  TTempFile FTemp;
  bool FCommitted = false;
};

// Calls Write with the temporary file's name, then commits (see above).
void SaveFileAtomic(const String& FileName,
                    const std::function<void(const String& TempFileName)>& Write);
// Data (any bytes) as the whole new contents of FileName.
void SaveStringToFileAtomic(const String& FileName, const String& Data);
