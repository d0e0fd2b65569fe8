// File-name helpers, file and folder operations, program arguments, the current folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"

namespace {

namespace fs = std::filesystem;

// In each row Path followed by FileName gives Name back, so no byte is lost or added. Dir is Path
// without its last slash, but the slash stays when it is the root or follows another slash:
// "dir.d/" gives "dir.d", while "/" and "a//" stay whole. Ext runs from the last dot after the
// last slash, so ".profile" is all extension. The last row checks that bytes that are not valid
// UTF-8 pass through unchanged.
TEST(FileNames, Parts) {
  struct Row { String Name, Path, Dir, FileName, Ext; };
  const Row rows[] = {
      {"/home/ann/report.v2.txt", "/home/ann/", "/home/ann", "report.v2.txt", ".txt"},
      {"report", "", "", "report", ""},
      {"/report", "/", "/", "report", ""},
      {"/", "/", "/", "", ""},
      {"", "", "", "", ""},
      {"dir.d/file", "dir.d/", "dir.d", "file", ""},  // a dot in a folder is no extension
      {"a/.profile", "a/", "a", ".profile", ".profile"},
      {"a/file.", "a/", "a", "file.", "."},
      {"a//b", "a//", "a//", "b", ""},
      {"relative/sub/", "relative/sub/", "relative/sub", "", ""},
      {"caf\u00E9/\u00E9t\u00E9.txt", "caf\u00E9/", "caf\u00E9", "\u00E9t\u00E9.txt", ".txt"},
      {"x\x80/y\xFF.z\x80", "x\x80/", "x\x80", "y\xFF.z\x80", ".z\x80"},
  };
  for (const Row& r : rows) {
    // Four checks share a row, so the trace tells which name failed.
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(ExtractFilePath(r.Name), r.Path);
    EXPECT_EQ(ExtractFileDir(r.Name), r.Dir);
    EXPECT_EQ(ExtractFileName(r.Name), r.FileName);
    EXPECT_EQ(ExtractFileExt(r.Name), r.Ext);
  }
}

// The old extension is cut at the last dot of the file name before the new one is added:
// "a/b.tar.gz" with "" loses only ".gz", and "a/.profile" becomes "a/.bak". The dot in "a.d/b"
// belongs to a folder and is left alone.
TEST(FileNames, ChangeFileExt) {
  struct Row { String Name, Ext, Want; };
  const Row rows[] = {
      {"a/b.txt", ".csv", "a/b.csv"},  {"a/b", ".csv", "a/b.csv"},
      {"a.d/b", ".x", "a.d/b.x"},      {"a/b.tar.gz", "", "a/b.tar"},
      {"", ".x", ".x"},                {"a/.profile", ".bak", "a/.bak"},
      {"a/file.", ".txt", "a/file.txt"},
  };
  for (const Row& r : rows) EXPECT_EQ(ChangeFileExt(r.Name, r.Ext), r.Want) << r.Name;
}

TEST(FileNames, TrailingDelimiter) {
  // An empty name stays empty, since adding a slash would turn it into the root.
  const std::pair<String, String> include[] = {{"a", "a/"}, {"a/", "a/"}, {"", ""}, {"/", "/"}};
  for (const auto& [in, want] : include) EXPECT_EQ(IncludeTrailingPathDelimiter(in), want) << in;
  // At most one slash is removed, so "a//" becomes "a/", and the root keeps its only one.
  const std::pair<String, String> exclude[] = {
      {"a/", "a"}, {"a", "a"}, {"/", "/"}, {"a//", "a/"}, {"", ""}};
  for (const auto& [in, want] : exclude) EXPECT_EQ(ExcludeTrailingPathDelimiter(in), want) << in;
  // Positions count from 1, so the slash in "a/b" is at 2. Positions 0 and 4 lie outside the
  // string and give false.
  EXPECT_TRUE(IsPathDelimiter("a/b", 2));
  EXPECT_FALSE(IsPathDelimiter("a/b", 1));
  EXPECT_FALSE(IsPathDelimiter("a/b", 0));
  EXPECT_FALSE(IsPathDelimiter("a/b", 4));
}

// A final slash survives ("/a/b/"), but a final "." leaves none ("/a/b/." gives "/a/b"). Going up
// from the root stays at the root, and an empty name is not expanded.
TEST(FileNames, ExpandAbsolute) {
  const std::pair<String, String> rows[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b//c", "/a/b/c"}, {"/..", "/"},   {"/a/b/", "/a/b/"},
      {"/", "/"},            {"/a/..", "/"},          {"/a/../", "/"}, {"", ""},
      {"/a/b/.", "/a/b"},
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(ExpandFileName(in), want) << in;
}

// A fresh folder per test, made the current one; the old current folder comes back after.
class FilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    FOldDir = fs::current_path();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and pattern
    // then holds the real name.
    String pattern = (fs::temp_directory_path() / "lu_files_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The temporary folder may be reached through a symbolic link. Resolving it here lets FDir
    // equal what GetCurrentDir reports.
    FDir = fs::canonical(pattern).string();
    ASSERT_TRUE(SetCurrentDir(FDir));
  }
  // The test folder is left before it is deleted, so the process never sits in a removed folder.
  // The error_code form keeps a failed removal from throwing.
  void TearDown() override {
    fs::current_path(FOldDir);
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  String In(const String& name) const { return FDir + "/" + name; }
  static void Write(const String& name, const String& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the caller's next check.
    std::ofstream(name, std::ios::binary) << text;
  }
  static String Read(const String& name) {
    std::ifstream in(name, std::ios::binary);
    return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path FOldDir;
  String FDir;
};

TEST_F(FilesOnDisk, CurrentFolderAndRelativeNames) {
  EXPECT_EQ(GetCurrentDir(), FDir);
  EXPECT_EQ(ExpandFileName("x/y"), FDir + "/x/y");
  EXPECT_EQ(ExpandFileName("."), FDir);
  // "x" does not exist here, yet "x/.." still cancels out.
  EXPECT_EQ(ExpandFileName("./x/../y/"), FDir + "/y/");
  EXPECT_EQ(ExpandFileName(".."), ExtractFileDir(FDir));

  ASSERT_TRUE(ForceDirectories("sub"));
  EXPECT_TRUE(SetCurrentDir("sub"));
  EXPECT_EQ(GetCurrentDir(), In("sub"));
  // A failed change returns false and must leave the current folder where it was, as the last
  // check confirms.
  EXPECT_FALSE(SetCurrentDir("missing"));
  EXPECT_FALSE(SetCurrentDir(""));
  EXPECT_EQ(GetCurrentDir(), In("sub"));
}

TEST_F(FilesOnDisk, ExistenceTests) {
  Write(In("file.txt"), "x");
  ASSERT_TRUE(fs::create_directory(In("folder")));
  fs::create_symlink(In("file.txt"), In("link"));
  // A link is judged by its target, so "link" counts as a file. "/dev/null" exists but is a
  // device, so it is neither file nor folder.
  const struct { String Name; bool File, Dir; } rows[] = {
      {In("file.txt"), true, false}, {In("folder"), false, true}, {In("link"), true, false},
      {In("missing"), false, false}, {"", false, false},          {"/dev/null", false, false},
      {"file.txt", true, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(FileExists(r.Name), r.File) << r.Name;
    EXPECT_EQ(DirectoryExists(r.Name), r.Dir) << r.Name;
  }
}

TEST_F(FilesOnDisk, ForceDirectories) {
  EXPECT_TRUE(ForceDirectories(In("a/b/c")));
  EXPECT_TRUE(DirectoryExists(In("a/b/c")));
  EXPECT_TRUE(ForceDirectories(In("a/b/c")));  // already there
  EXPECT_TRUE(ForceDirectories(In("a/d/")));
  EXPECT_TRUE(DirectoryExists(In("a/d")));
  EXPECT_TRUE(ForceDirectories("rel/x"));
  EXPECT_TRUE(DirectoryExists(In("rel/x")));
  EXPECT_TRUE(ForceDirectories("/"));

  Write(In("plain"), "x");
  // A plain file in the way, as the target or as a parent, gives false instead of an exception,
  // and the file survives.
  EXPECT_FALSE(ForceDirectories(In("plain")));
  EXPECT_FALSE(ForceDirectories(In("plain/below")));
  EXPECT_TRUE(FileExists(In("plain")));

  // Only the empty name is expected to raise; FAIL is reached if the call returns normally.
  try {
    ForceDirectories("");
    FAIL() << "an empty name must raise";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Unable to create directory");
  }
}

TEST_F(FilesOnDisk, DeleteFile) {
  Write(In("f"), "x");
  EXPECT_TRUE(DeleteFile(In("f")));
  EXPECT_FALSE(FileExists(In("f")));
  EXPECT_FALSE(DeleteFile(In("f")));
  EXPECT_FALSE(DeleteFile(""));
  ASSERT_TRUE(fs::create_directory(In("d")));
  // A folder is refused even when empty.
  EXPECT_FALSE(DeleteFile(In("d")));
  EXPECT_TRUE(DirectoryExists(In("d")));
}

TEST_F(FilesOnDisk, RenameFileNeverReplaces) {
  Write(In("a"), "first");
  EXPECT_TRUE(RenameFile(In("a"), In("b")));
  EXPECT_FALSE(FileExists(In("a")));
  EXPECT_EQ(Read(In("b")), "first");

  Write(In("c"), "second");
  // POSIX rename would silently replace "b", so both contents are checked to show that neither
  // file was touched.
  EXPECT_FALSE(RenameFile(In("c"), In("b")));
  EXPECT_EQ(Read(In("b")), "first");
  EXPECT_EQ(Read(In("c")), "second");

  EXPECT_FALSE(RenameFile(In("missing"), In("z")));
  EXPECT_FALSE(FileExists(In("z")));
  EXPECT_FALSE(RenameFile("", In("z")));
  EXPECT_FALSE(RenameFile(In("c"), ""));

  ASSERT_TRUE(ForceDirectories(In("dir/inner")));
  EXPECT_TRUE(RenameFile(In("dir"), In("moved")));
  EXPECT_TRUE(DirectoryExists(In("moved/inner")));
}

// The checks against the recorded command line must come before the first SetProgramArguments
// call, which replaces those arguments for the whole process.
TEST(ProgramArguments, ParamStrAndParamCount) {
  // Before main registers anything the kernel's record of the command line is used.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const String raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<String> recorded;
  // Each argument ends with a zero byte. For "prog\0one\0" the first pass takes 0 to 4 and the
  // second 5 to 8; empty arguments are kept as empty strings.
  for (size_t i = 0; i < raw.size();) {
    const size_t j = raw.find('\0', i);
    recorded.push_back(raw.substr(i, j - i));
    i = j + 1;
  }
  ASSERT_FALSE(recorded.empty());
  ASSERT_EQ(ParamCount(), static_cast<Integer>(recorded.size()) - 1);
  for (Integer i = 1; i <= ParamCount(); ++i) EXPECT_EQ(ParamStr(i), recorded[i]);

  // ParamStr(0) is the program's own file, whatever name it was started by.
  EXPECT_EQ(ParamStr(0), fs::read_symlink("/proc/self/exe").string());
  // This ties the test to the name of its executable, so renaming the binary means changing this
  // line.
  EXPECT_EQ(ExtractFileName(ParamStr(0)), "test_pf_rtl");
  EXPECT_EQ(ParamStr(-1), "");
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");

  // Four entries give a count of 3, as the program name is not counted. ParamStr(2) is a real
  // empty argument while ParamStr(4) is past the end; both read as "", and only ParamCount tells
  // them apart.
  const char* const argv[] = {"prog", "one", "", "three"};
  SetProgramArguments(4, argv);
  EXPECT_EQ(ParamCount(), 3);
  EXPECT_EQ(ParamStr(1), "one");
  EXPECT_EQ(ParamStr(2), "");
  EXPECT_EQ(ParamStr(3), "three");
  EXPECT_EQ(ParamStr(4), "");
  EXPECT_EQ(ParamStr(0), fs::read_symlink("/proc/self/exe").string());

  // With no entries at all the count is 0, not -1.
  SetProgramArguments(0, nullptr);
  EXPECT_EQ(ParamCount(), 0);

  // Put back what the program was started with, for whatever runs after.
  std::vector<const char*> original;
  // These pointers lead into the strings of recorded, which must stay unchanged while they are in
  // use.
  for (const String& a : recorded) original.push_back(a.c_str());
  SetProgramArguments(static_cast<int>(original.size()), original.data());
  EXPECT_EQ(ParamCount(), static_cast<Integer>(recorded.size()) - 1);
}

}  // namespace
