// Temporary files and atomic saves: unique names, removal on every path, whole-or-nothing
// replacement, permissions, links and failures.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/tempfiles.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are. A file that cannot be opened also gives an empty string, so tests
// that expect empty contents check for existence as well.
String ReadAll(const String& name) {
  std::ifstream in(name, std::ios::binary);
  return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the file or replaces its contents. The stream closes on return, so the data can be read
// back at once.
void WriteAll(const String& name, const String& data) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << data;
}

// Masks out the file type and keeps the permission bits, so the result compares directly with 0600
// or 0640. Links are followed.
mode_t ModeOf(const String& name) {
  struct stat st;
  EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
  return st.st_mode & 07777;
}

// A private folder per test, removed afterwards; TMPDIR points at it so that the temporary
// folder is ours too.
class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, because mkdtemp puts the generated name in place of the X's.
    char pattern[] = "/tmp/lu-tempfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The trailing slash lets tests append names directly and compare with the results of
    // ExtractFilePath and GetTempDir, which end in one.
    FDir = String(pattern) + "/";
    const char* old = getenv("TMPDIR");
    // An unset variable and an empty one are different states, so whether it existed is kept apart
    // from its value.
    FHadTmpDir = old != nullptr;
    if (old) FOldTmpDir = old;
    setenv("TMPDIR", FDir.c_str(), 1);
  }
  void TearDown() override {
    if (FHadTmpDir)
      setenv("TMPDIR", FOldTmpDir.c_str(), 1);
    else
      unsetenv("TMPDIR");
    // A test may have taken away write permission and stopped before giving it back; without it
    // the files inside could not be removed.
    chmod(FDir.c_str(), 0700);
    fs::remove_all(FDir);
  }
  // The names in the folder, except those listed.
  std::set<String> Entries() const {
    // Hidden names are included, so a temporary file left beside a target would show up here.
    std::set<String> r;
    for (const auto& e : fs::directory_iterator(FDir)) r.insert(e.path().filename().string());
    return r;
  }
  String FDir;
  bool FHadTmpDir = false;
  String FOldTmpDir;
};

TEST_F(TempFiles, TempDirFollowsTMPDIR) {
  EXPECT_EQ(GetTempDir(), FDir);
  setenv("TMPDIR", (FDir + "missing").c_str(), 1);
  EXPECT_EQ(GetTempDir(), "/tmp/") << "a folder that does not exist is not used";
  // An empty variable counts as not set.
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(GetTempDir(), "/tmp/");
}

TEST_F(TempFiles, UniqueEmptyPrivateFilesRemovedAtScopeEnd) {
  // Declared outside the block so that the names outlive the three owners and can be checked after
  // their destructors have run.
  std::set<String> names;
  {
    TTempFile a(".pdf");
    TTempFile b(".pdf");
    // The second argument takes the place of the default prefix "lu-", which the other two files
    // get.
    TTempFile c(".txt", "print-");
    for (const TTempFile* t : {&a, &b, &c}) {
      EXPECT_TRUE(FileExists(t->FileName()));
      EXPECT_EQ(ReadAll(t->FileName()), "");
      EXPECT_EQ(ModeOf(t->FileName()), 0600u) << "only the user reads temporary files";
      EXPECT_EQ(ExtractFilePath(t->FileName()), FDir);
      names.insert(t->FileName());
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(ExtractFileExt(a.FileName()), ".pdf");
    EXPECT_EQ(ExtractFileName(c.FileName()).substr(0, 6), "print-");
    EXPECT_EQ(ExtractFileName(a.FileName()).substr(0, 3), "lu-");
    WriteAll(a.FileName(), "content");
  }
  for (const String& n : names) EXPECT_FALSE(FileExists(n)) << n;
  EXPECT_TRUE(Entries().empty());
}

TEST_F(TempFiles, RemovedWhenAnExceptionLeavesTheScope) {
  String name;
  try {
    TTempFile t(".pdf");
    // Copied out before the throw, since t is destroyed while the stack unwinds.
    name = t.FileName();
    throw EAbort("cancelled");
  } catch (const EAbort&) {
  }
  EXPECT_FALSE(name.empty());
  EXPECT_FALSE(FileExists(name));
}

TEST_F(TempFiles, ReleaseRemoveAndMove) {
  TTempFile kept(".x");
  // From here on the caller is responsible for the file. In this test it goes away with the
  // folder.
  const String keptName = kept.Release();
  EXPECT_EQ(kept.FileName(), "");
  EXPECT_TRUE(kept.Remove()) << "nothing left to remove";
  EXPECT_TRUE(FileExists(keptName)) << "a released file stays";

  TTempFile gone(".y");
  const String goneName = gone.FileName();
  DeleteFile(goneName);  // something else took it away first
  // A file that is already gone counts as removed, so the call succeeds and the owner lets go of
  // the name.
  EXPECT_TRUE(gone.Remove());
  EXPECT_EQ(gone.FileName(), "");

  TTempFile first(".a");
  const String firstName = first.FileName();
  TTempFile moved(std::move(first));
  EXPECT_EQ(moved.FileName(), firstName);
  EXPECT_EQ(first.FileName(), "");  // NOLINT: the moved-from owner holds nothing
  TTempFile other(".b");
  const String otherName = other.FileName();
  moved = std::move(other);  // the file moved owned before is removed
  EXPECT_FALSE(FileExists(firstName));
  EXPECT_EQ(moved.FileName(), otherName);
  EXPECT_TRUE(FileExists(otherName));
}

TEST_F(TempFiles, BesideTheTargetHiddenAndNamedAfterIt) {
  const String target = FDir + "report.xls";
  TTempFile t = TTempFile::Beside(target);
  EXPECT_EQ(ExtractFilePath(t.FileName()), FDir);
  const String name = ExtractFileName(t.FileName());
  // A dot, the 10 characters of report.xls and another dot make 12; the unique part comes after
  // them. Sharing the target's folder keeps both on one file system, which an atomic rename
  // requires.
  EXPECT_EQ(name.substr(0, 12), ".report.xls.");
  EXPECT_EQ(ExtractFileExt(name), ".tmp");
  EXPECT_FALSE(FileExists(target)) << "the target is not touched";
}

TEST_F(TempFiles, CreationFailureNamesTheFile) {
  const String target = FDir + "no/such/folder/a.txt";
  try {
    // Missing folders are not created, and the message names the target the caller asked for, not
    // the temporary file.
    TTempFile::Beside(target);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + target + "\". No such file or directory");
  }
}

TEST_F(TempFiles, AtomicSaveReplacesWholeAndKeepsPermissions) {
  const String target = FDir + "data.xml";
  SaveStringToFileAtomic(target, "first");
  EXPECT_EQ(ReadAll(target), "first");
  chmod(target.c_str(), 0640);
  // A mebibyte, far more than a usual stream buffer, so the data cannot pass in one small write.
  const String big(1 << 20, 'x');
  SaveStringToFileAtomic(target, big);
  EXPECT_EQ(ReadAll(target), big);
  EXPECT_EQ(ModeOf(target), 0640u) << "the replaced file's permissions carry over";
  EXPECT_EQ(Entries(), std::set<String>{"data.xml"}) << "no temporary file is left";
  SaveStringToFileAtomic(target, "");
  EXPECT_EQ(ReadAll(target), "");
  EXPECT_TRUE(FileExists(target));
}

TEST_F(TempFiles, AtomicSaveWithAWriterByName) {
  const String target = FDir + "out.bin";
  String seen;
  SaveFileAtomic(target, [&](const String& temp) {
    // The writer receives the name of the temporary file, which is kept to check afterwards that
    // it is gone.
    seen = temp;
    EXPECT_NE(temp, target);
    EXPECT_EQ(ExtractFilePath(temp), FDir);
    WriteAll(temp, "bytes");
    EXPECT_FALSE(FileExists(target)) << "the target appears only at the end";
  });
  EXPECT_EQ(ReadAll(target), "bytes");
  EXPECT_FALSE(FileExists(seen));
}

TEST_F(TempFiles, AFailingWriterLeavesTheOldFile) {
  const String target = FDir + "keep.txt";
  WriteAll(target, "old contents");
  String temp;
  // The writer's own exception must reach the caller with its type intact, after the half-written
  // file has been removed.
  EXPECT_THROW(SaveFileAtomic(target,
                              [&](const String& t) {
                                temp = t;
                                WriteAll(t, "half of the new");
                                throw EWriteError("Stream write error");
                              }),
               EWriteError);
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_FALSE(FileExists(temp));
  EXPECT_EQ(Entries(), std::set<String>{"keep.txt"});
}

TEST_F(TempFiles, AtomicFileWithoutCommitChangesNothing) {
  const String target = FDir + "a.txt";
  WriteAll(target, "old");
  {
    // Leaving the block without Commit discards the temporary file; only Commit touches the
    // target.
    TAtomicFile f(target);
    WriteAll(f.TempFileName(), "new");
    EXPECT_FALSE(f.Committed());
  }
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(Entries(), std::set<String>{"a.txt"});
  TAtomicFile f(target);
  WriteAll(f.TempFileName(), "new");
  f.Commit();
  EXPECT_TRUE(f.Committed());
  EXPECT_EQ(f.TempFileName(), "");
  EXPECT_EQ(ReadAll(target), "new");
  // A commit works once: the temporary file has already become the target, so a second call throws
  // and leaves the target alone.
  EXPECT_THROW(f.Commit(), EInvalidOperation);
  EXPECT_EQ(ReadAll(target), "new");
}

TEST_F(TempFiles, ALinkedTargetIsWrittenWhereTheLinkPoints) {
  const String real = FDir + "real.txt";
  const String link = FDir + "link.txt";
  WriteAll(real, "old");
  ASSERT_EQ(symlink("real.txt", link.c_str()), 0);  // relative to the link's folder
  SaveStringToFileAtomic(link, "new");
  EXPECT_EQ(ReadAll(real), "new");
  EXPECT_TRUE(fs::is_symlink(link.c_str())) << "the link stays a link";
  // FileName is the resolved target, not the name passed in. This unnamed object is destroyed
  // uncommitted, so the real file keeps its contents.
  EXPECT_EQ(TAtomicFile(link).FileName(), real);
}

TEST_F(TempFiles, AtomicSaveFailures) {
  EXPECT_THROW(SaveStringToFileAtomic("", "x"), EFCreateError);
  // A folder where the file should be: the rename fails, the folder and the temp are gone/kept.
  const String dir = FDir + "sub";
  ASSERT_TRUE(ForceDirectories(dir));
  try {
    SaveStringToFileAtomic(dir, "x");
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    // The text comes from the system error, so it tells the user why the name cannot be used.
    EXPECT_EQ(e.Message(), "Cannot create file \"" + dir + "\". Is a directory");
  }
  EXPECT_TRUE(DirectoryExists(dir));
  EXPECT_EQ(Entries(), std::set<String>{"sub"});
  if (geteuid() != 0) {  // permissions do not bind the superuser
    // Without write permission on the folder no file can be created in it, and that failure
    // arrives as the same exception type as the others.
    chmod(FDir.c_str(), 0500);
    EXPECT_THROW(SaveStringToFileAtomic(FDir + "ro.txt", "x"), EFCreateError);
    chmod(FDir.c_str(), 0700);
  }
}

TEST(SysErrorMessage, SystemTexts) {
  EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
  EXPECT_EQ(SysErrorMessage(EACCES), "Permission denied");
  // A number the system does not know still gives a readable text containing the number.
  EXPECT_EQ(SysErrorMessage(99999), "Unknown error 99999");
}

}  // namespace
