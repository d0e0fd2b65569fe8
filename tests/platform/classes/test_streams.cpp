// The stream family: byte-exact round trips, seeking, sizing, copying and the error paths.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/classes/streams.h"

namespace {

// Every byte value, NUL and bytes that are not UTF-8 included.
String AllBytes() {
  String s;
  // The counter is an int so that it can reach 256 and end the loop; a one-byte counter would wrap
  // to 0 first.
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Rewinds before reading, so the result covers the whole stream wherever the caller left the
// position, and leaves the position at the end. ReadBuffer raises on a short read, so a Size that
// promises too much also fails the test here.
String ReadAll(TStream& s) {
  s.SetPosition(0);
  String r(static_cast<size_t>(s.Size()), '\0');
  s.ReadBuffer(r.data(), static_cast<Integer>(r.size()));
  return r;
}

// A fresh directory per test, removed afterwards.
class StreamFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/lu_streams_XXXXXX";
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // Dir.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  String Path(const String& name) const { return Dir + "/" + name; }
  String Dir;
};

// A memory stream over a fixed buffer, which cannot grow.
class TFixedStream : public TCustomMemoryStream {
 public:
  // The stream works on the caller's block, so the block has to outlive it; the tests declare the
  // block first for that reason.
  TFixedStream(char* p, Int64 n) { SetPointer(p, n); }
};

}  // namespace

// ---- Memory streams --------------------------------------------------------------------------

TEST(MemoryStream, RoundTripsEveryByte) {
  TMemoryStream ms;
  const String bytes = AllBytes();
  ms.WriteBuffer(bytes.data(), 256);
  EXPECT_EQ(ms.Size(), 256);
  EXPECT_EQ(ms.Position(), 256);
  EXPECT_EQ(ReadAll(ms), bytes);
  // The data begins with a NUL byte, so only a comparison by length looks at all 256 bytes.
  EXPECT_EQ(std::memcmp(ms.Memory(), bytes.data(), 256), 0);
}

// The result is the origin's base plus the offset, with no clamping: on ten bytes, 5 from the end
// gives 10 + 5 = 15, and -5 from position 2 gives -3. Both are kept as the new position; reads and
// writes deal with them later.
TEST(MemoryStream, SeekFromEachOrigin) {
  struct Case {
    const char* name;
    Int64 start;
    Int64 offset;
    TSeekOrigin origin;
    Int64 expected;
  } cases[] = {
      {"beginning", 7, 3, soFromBeginning, 3},
      {"current forward", 4, 3, soFromCurrent, 7},
      {"current back", 4, -3, soFromCurrent, 1},
      {"end", 0, -2, soFromEnd, 8},
      {"past the end", 0, 5, soEnd, 15},
      {"before the start", 2, -5, soCurrent, -3},
  };
  for (const auto& c : cases) {
    TMemoryStream ms;
    ms.WriteBuffer("0123456789", 10);
    ms.SetPosition(c.start);
    EXPECT_EQ(ms.Seek(c.offset, c.origin), c.expected) << c.name;
    EXPECT_EQ(ms.Position(), c.expected) << c.name;
  }
}

TEST(MemoryStream, ReadsStopAtTheEndAndOutsideTheData) {
  TMemoryStream ms;
  ms.WriteBuffer("abcdef", 6);
  char buf[16] = {};
  ms.SetPosition(4);
  // Six bytes less position 4 leaves two, so a request for ten is answered with a count of 2 and
  // no exception.
  EXPECT_EQ(ms.Read(buf, 10), 2);
  EXPECT_EQ(String(buf, 2), "ef");
  EXPECT_EQ(ms.Read(buf, 10), 0);
  // The seek itself succeeds and leaves the position at -1; the next two calls show that data
  // access there moves no bytes.
  ms.Seek(-1, soBeginning);
  EXPECT_EQ(ms.Read(buf, 1), 0);
  EXPECT_EQ(ms.Write("x", 1), 0);  // a negative position takes nothing either
  ms.SetPosition(20);
  EXPECT_EQ(ms.Read(buf, 1), 0);
  ms.SetPosition(0);
  EXPECT_EQ(ms.Read(buf, -1), 0);
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream ms;
  ms.WriteBuffer("ab", 2);
  // Moving past the end does not change the size. The write at 5 does: bytes 2, 3 and 4 become
  // zeros and the size goes from 2 to 6.
  ms.SetPosition(5);
  ms.WriteBuffer("z", 1);
  EXPECT_EQ(ReadAll(ms), String("ab\0\0\0z", 6));
}

TEST(MemoryStream, OverwritesInTheMiddle) {
  TMemoryStream ms;
  ms.WriteBuffer("abcdef", 6);
  ms.SetPosition(2);
  ms.WriteBuffer("XY", 2);
  EXPECT_EQ(ms.Position(), 4);
  EXPECT_EQ(ReadAll(ms), "abXYef");
}

TEST(MemoryStream, SetSizeGrowsWithZerosAndShrinksThePosition) {
  TMemoryStream ms;
  ms.WriteBuffer("abc", 3);
  ms.SetSize(6);
  // Growing leaves the position at 3, where the earlier write ended; the new bytes lie behind it.
  EXPECT_EQ(ms.Position(), 3);
  EXPECT_EQ(ReadAll(ms), String("abc\0\0\0", 6));
  ms.SetPosition(5);
  ms.SetSize(2);
  // The position was 5, beyond the new size of 2, so it is pulled back to the new end.
  EXPECT_EQ(ms.Position(), 2);
  EXPECT_EQ(ReadAll(ms), "ab");
  EXPECT_THROW(ms.SetSize(-1), EStreamError);
  ms.SetSize(0);
  EXPECT_EQ(ms.Size(), 0);
  EXPECT_EQ(ms.Position(), 0);
}

TEST(MemoryStream, GrowsAcrossManyWrites) {
  TMemoryStream ms;
  String expected;
  // The pieces are 2 to 5 bytes long and add up to 23,890 bytes, so the block has to grow
  // repeatedly and keep what it already holds each time.
  for (int i = 0; i < 5000; ++i) {
    const String piece = std::to_string(i) + ";";
    ms.WriteBuffer(piece.data(), static_cast<Integer>(piece.size()));
    expected += piece;
  }
  EXPECT_EQ(ReadAll(ms), expected);
}

TEST(MemoryStream, ClearEmptiesAndReleases) {
  TMemoryStream ms;
  ms.WriteBuffer("abc", 3);
  ms.Clear();
  EXPECT_EQ(ms.Size(), 0);
  EXPECT_EQ(ms.Position(), 0);
  EXPECT_EQ(ms.Memory(), nullptr);
  // Memory is null after Clear, so this write has to obtain a new block; a cleared stream stays
  // usable.
  ms.WriteBuffer("d", 1);
  EXPECT_EQ(ReadAll(ms), "d");
}

TEST(MemoryStream, SaveToStreamWritesEverythingWhateverThePosition) {
  TMemoryStream src;
  src.WriteBuffer("hello", 5);
  src.SetPosition(3);
  TStringStream dst("<");
  // A string stream starts at position 0 even with initial data. Without this seek the saved bytes
  // would overwrite the "<".
  dst.Seek(0, soEnd);
  src.SaveToStream(&dst);
  EXPECT_EQ(dst.DataString(), "<hello");
  EXPECT_EQ(src.Position(), 3);
}

TEST(MemoryStream, LoadFromStreamTakesTheWholeSource) {
  TStringStream src(AllBytes());
  src.SetPosition(100);
  TMemoryStream ms;
  // The count limits this to the first 20 bytes of the literal. They must be gone after loading,
  // and the source's position of 100 must not cut off its first 100 bytes.
  ms.WriteBuffer("old content that is longer than nothing", 20);
  ms.LoadFromStream(&src);
  EXPECT_EQ(ReadAll(ms), AllBytes());
}

TEST(MemoryStream, FixedMemoryReadsButDoesNotGrow) {
  char block[4] = {'w', 'x', 'y', 'z'};
  TFixedStream fs(block, 4);
  char buf[4];
  fs.ReadBuffer(buf, 4);
  EXPECT_EQ(String(buf, 4), "wxyz");
  // The read left the position at the end, so this write would need a fifth byte. Write reports
  // the refusal as a count of 0, while WriteBuffer turns the same refusal into an exception.
  EXPECT_EQ(fs.Write("a", 1), 0);
  EXPECT_THROW(fs.WriteBuffer("a", 1), EWriteError);
}

// ---- Buffers and copying ---------------------------------------------------------------------

TEST(Stream, BufferErrorsRaiseWithTheirMessages) {
  TMemoryStream ms;
  ms.WriteBuffer("ab", 2);
  ms.SetPosition(0);
  char buf[4];
  try {
    // Two bytes are available and three are asked for. Read would answer 2 here; ReadBuffer
    // accepts nothing less than the full count.
    ms.ReadBuffer(buf, 3);
    FAIL() << "a short read must raise";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  ms.ReadBuffer(buf, 0);  // nothing asked, nothing wrong
  char block[1];
  // The position is 0 and the block has room for one byte, so the refusal below is not a matter of
  // space: this kind of stream takes no writes even inside its data.
  TFixedStream fixed(block, 1);
  try {
    fixed.WriteBuffer("a", 1);
    FAIL() << "a refused write must raise";
  } catch (const EWriteError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
}

TEST(Stream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
  TStringStream src("abcdef");
  src.SetPosition(4);
  TMemoryStream dst;
  dst.WriteBuffer(">", 1);
  // A count of 0 means the whole source: its position of 4 is ignored and 6 bytes are copied. The
  // destination is not rewound, so they land behind the ">".
  EXPECT_EQ(dst.CopyFrom(&src, 0), 6);
  EXPECT_EQ(ReadAll(dst), ">abcdef");
  EXPECT_EQ(src.Position(), 6);
}

TEST(Stream, CopyFromCopiesCountBytesFromThePosition) {
  TStringStream src("abcdef");
  src.SetPosition(1);
  TStringStream dst;
  EXPECT_EQ(dst.CopyFrom(&src, 3), 3);
  EXPECT_EQ(dst.DataString(), "bcd");
  EXPECT_EQ(src.Position(), 4);
  // Two bytes are left after position 4, so a count of 10 cannot be met and the copy raises
  // instead of returning a smaller number.
  EXPECT_THROW(dst.CopyFrom(&src, 10), EReadError);
}

TEST(Stream, CopyFromMovesLargeStreamsInPieces) {
  String big;
  // The cast keeps the low byte of i * 7. As 7 is odd, the sequence runs through all 256 values
  // before it repeats, so lost or shifted bytes show up in the comparison.
  for (int i = 0; i < 200000; ++i) big += static_cast<char>(i * 7);
  TStringStream src(big);
  TMemoryStream dst;
  EXPECT_EQ(dst.CopyFrom(&src, 0), 200000);
  EXPECT_EQ(ReadAll(dst), big);
}

TEST(Stream, CopyFromAnEmptySourceCopiesNothing) {
  TStringStream src;
  TMemoryStream dst;
  // With a count of 0 the length comes from the source, here 0, so this is a valid copy and not a
  // read error.
  EXPECT_EQ(dst.CopyFrom(&src, 0), 0);
  EXPECT_EQ(dst.Size(), 0);
}

// ---- String streams --------------------------------------------------------------------------

TEST(StringStream, ReadsAndWritesItsDataString) {
  TStringStream ss(String("a\0b", 3));
  EXPECT_EQ(ss.Size(), 3);
  EXPECT_EQ(ss.ReadString(2), String("a\0", 2));
  EXPECT_EQ(ss.ReadString(10), "b");
  // At the end ReadString gives an empty string, in the same way as Read gives 0; it does not
  // raise.
  EXPECT_EQ(ss.ReadString(10), "");
  ss.SetPosition(1);
  // Writing starts at index 1, replaces the NUL and the "b", and extends the string by one byte,
  // from 3 to 4.
  ss.WriteString("XYZ");
  EXPECT_EQ(ss.DataString(), "aXYZ");
  ss.SetPosition(0);
  ss.WriteString("q");
  EXPECT_EQ(ss.DataString(), "qXYZ");  // a write overwrites and keeps what follows
}

// Unlike a memory stream, a string stream clamps the target to 0..Size: 10 becomes 4, 4 - 10
// becomes 0, and 4 - 1 = 3 needs no change.
TEST(StringStream, SeeksStayWithinTheData) {
  TStringStream ss("abcd");
  EXPECT_EQ(ss.Seek(10, soBeginning), 4);
  EXPECT_EQ(ss.Seek(-10, soCurrent), 0);
  EXPECT_EQ(ss.Seek(-1, soEnd), 3);
  char c;
  ss.ReadBuffer(&c, 1);
  EXPECT_EQ(c, 'd');
}

TEST(StringStream, SetSizeCutsAndExtends) {
  TStringStream ss("abcdef");
  ss.Seek(0, soEnd);
  ss.SetSize(3);
  EXPECT_EQ(ss.DataString(), "abc");
  // The position stood at 6 and follows the new end when the string is cut to 3 bytes.
  EXPECT_EQ(ss.Position(), 3);
  ss.SetSize(5);
  EXPECT_EQ(ss.DataString(), String("abc\0\0", 5));
  EXPECT_THROW(ss.SetSize(-2), EStreamError);
}

// ---- File streams ----------------------------------------------------------------------------

TEST_F(StreamFiles, FileRoundTripsEveryByte) {
  const String name = Path("bytes.bin");
  {
    TFileStream fs(name, fmCreate);
    // The temporary string lives until the end of the full expression, so its data pointer stays
    // valid for the call.
    fs.WriteBuffer(AllBytes().data(), 256);
    EXPECT_EQ(fs.FileName(), name);
    EXPECT_EQ(fs.Size(), 256);
  }
  // The writing stream has been closed by the end of its block, so this checks what reached the
  // file and not what one open stream remembers.
  TFileStream fs(name, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(fs.Size(), 256);
  EXPECT_EQ(ReadAll(fs), AllBytes());
  char c;
  EXPECT_EQ(fs.Read(&c, 1), 0);
  EXPECT_EQ(fs.Write("x", 1), 0);  // opened for reading only
}

TEST_F(StreamFiles, FileModesAndShareFlags) {
  const String name = Path("modes.txt");
  { TFileStream(name, fmCreate | fmShareExclusive).WriteBuffer("hello", 5); }
  {
    TFileStream fs(name, fmOpenWrite | fmShareDenyNone);
    // Opening with fmOpenWrite does not empty the file, so changing one byte turns "hello" into
    // "hEllo"; fmCreate would have discarded the content.
    fs.Seek(1, soBeginning);
    fs.WriteBuffer("E", 1);
    char c;
    EXPECT_EQ(fs.Read(&c, 1), 0);  // opened for writing only
  }
  {
    TFileStream fs(name, fmOpenReadWrite | fmShareDenyRead);
    EXPECT_EQ(ReadAll(fs), "hEllo");
    fs.Seek(0, soEnd);
    fs.WriteBuffer("!", 1);
    fs.SetSize(3);
    // The position was 6 after appending the "!", and cutting the file to 3 bytes brings it back
    // to 3.
    EXPECT_EQ(fs.Position(), 3);
    EXPECT_EQ(ReadAll(fs), "hEl");
  }
  { TFileStream fs(name, fmCreate); }  // creating again empties the file
  TFileStream fs(name, fmOpenRead);
  EXPECT_EQ(fs.Size(), 0);
}

TEST_F(StreamFiles, FileErrorsNameThePathAndTheReason) {
  const String dirAsFile = Dir;
  struct Case {
    const char* name;
    String path;
    Word mode;
    String expected;
    // Tells which exception class the case expects: EFCreateError when true, EFOpenError when
    // false. Mode 3 is not a create mode, so its "Invalid argument" is expected as an open error.
    bool create;
  } cases[] = {
      {"missing file", Path("none.txt"), fmOpenRead,
       "Cannot open file \"" + Path("none.txt") + "\". No such file or directory", false},
      {"missing folder", Path("no/such.txt"), fmCreate,
       "Cannot create file \"" + Path("no/such.txt") + "\". No such file or directory", true},
      {"a directory", dirAsFile, fmOpenRead,
       "Cannot open file \"" + dirAsFile + "\". Is a directory", false},
      {"a directory to create", dirAsFile, fmCreate,
       "Cannot create file \"" + dirAsFile + "\". Is a directory", true},
      {"not an access mode", Path("x"), 3,
       "Cannot open file \"" + Path("x") + "\". Invalid argument", false},
  };
  for (const auto& c : cases) {
    try {
      TFileStream fs(c.path, c.mode);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(c.create) << c.name;
      EXPECT_EQ(e.Message(), c.expected) << c.name;
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.create) << c.name;
      EXPECT_EQ(e.Message(), c.expected) << c.name;
    }
  }
}

TEST_F(StreamFiles, FileWithoutPermissionCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  // The permission bits are 0000. They apply to later opens, so creating the file still works and
  // only the second open is refused.
  const String name = Path("locked.txt");
  { TFileStream fs(name, fmCreate, 0000); }
  EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
}

TEST_F(StreamFiles, MemoryStreamFiles) {
  const String name = Path("mem.bin");
  TMemoryStream out;
  out.WriteBuffer(AllBytes().data(), 256);
  out.SaveToFile(name);
  TMemoryStream in;
  in.LoadFromFile(name);
  EXPECT_EQ(ReadAll(in), AllBytes());
  EXPECT_THROW(in.LoadFromFile(Path("missing.bin")), EFOpenError);
}

TEST_F(StreamFiles, FileStreamSizeFromSeeking) {
  const String name = Path("size.bin");
  TFileStream fs(name, fmCreate);
  fs.WriteBuffer("abcdef", 6);
  fs.SetPosition(2);
  EXPECT_EQ(fs.Size(), 6);
  EXPECT_EQ(fs.Position(), 2);  // measuring the size leaves the position
  // A file stream refuses a target before the start: it answers -1 and stays at 2, where a memory
  // stream would move to the negative position.
  EXPECT_EQ(fs.Seek(-1, soBeginning), -1);
  EXPECT_EQ(fs.Position(), 2);
  fs.SetSize(10);
  EXPECT_EQ(ReadAll(fs), String("abcdef\0\0\0\0", 10));
}

TEST(HandleStream, ReadsUntilTheCountOrTheEndOfAPipe) {
  int fds[2];
  // Three bytes fit in the pipe's buffer, so the write below finishes although nobody is reading
  // yet.
  ASSERT_EQ(pipe(fds), 0);
  {
    THandleStream out(fds[1]);
    out.WriteBuffer("abc", 3);
  }
  // The reader asks for ten bytes and gets three. Without closing the write end, its next read
  // would wait for more data instead of seeing the end.
  close(fds[1]);
  THandleStream in(fds[0]);
  char buf[10];
  EXPECT_EQ(in.Read(buf, 10), 3);
  EXPECT_EQ(String(buf, 3), "abc");
  EXPECT_EQ(in.Read(buf, 10), 0);
  EXPECT_EQ(in.Seek(0, soCurrent), -1);  // a pipe cannot seek
  EXPECT_EQ(in.Handle(), fds[0]);
  close(fds[0]);  // the stream does not own its descriptor
}
