// The stream family: TStream and its file, memory and string descendants.
//
// Every stream moves bytes exactly as given: no encoding, no line-break translation, NUL and
// bytes that are not valid UTF-8 included.
//
//   TStream                 abstract: Read, Write, Seek; Position, Size, buffers, CopyFrom
//     THandleStream         over an open POSIX file descriptor
//       TFileStream         opens or creates a file by name and closes it when freed
//     TCustomMemoryStream   over a block of memory someone else provides
//       TMemoryStream       owns a growable block
//     TStringStream         over a String (DataString)
//
// Positions and sizes are Int64; one Read or Write moves at most an Integer count, as in the
// class library. A memory stream may be positioned beyond its end (reads there give nothing,
// a write there first fills the gap with zero bytes) or before its start (nothing is read or
// written there); a string stream keeps its position within 0..Size. A seek whose arithmetic
// would leave the Int64 range raises EStreamError "Stream seek error".
//
// Streams do nothing in BeforeDestruction, so besides New<T>(...) and Free() they may also be
// plain locals (TMemoryStream ms;) or members.
#pragma once

#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

// Seek origins. The class library's older Word constants soFromBeginning/soFromCurrent/
// soFromEnd are the same values of this one enumeration, so that a single virtual Seek serves
// both spellings and an override never hides the other one.
enum TSeekOrigin { soBeginning, soCurrent, soEnd };
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

// File open modes: one access mode, optionally or-ed with a share mode. Share modes are
// accepted and ignored (POSIX has no mandatory sharing). fmCreate creates the file, or empties
// an existing one, and opens it for reading and writing.
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
constexpr Word fmCreate = 0xFF00;

class TStream : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Reads up to Count bytes at the position and moves past them; answers the number read
  // (0 at the end, for a negative Count, or when the stream cannot be read).
  virtual Integer Read(void* Buffer, Integer Count) = 0;
  // Writes Count bytes at the position and moves past them; answers the number written.
  virtual Integer Write(const void* Buffer, Integer Count) = 0;
  // Moves the position; answers the new position (-1 when a file stream cannot seek there).
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  // Reads or writes exactly Count bytes or raises EReadError "Stream read error" /
  // EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, Integer Count);
  void WriteBuffer(const void* Buffer, Integer Count);

  // Copies Count bytes from Source's position to this stream's position. A Count of 0 (or
  // less) copies the whole of Source from its start. Answers the number of bytes copied;
  // a short source raises EReadError.
  Int64 CopyFrom(TStream* Source, Int64 Count);

  Int64 Position();
  void SetPosition(Int64 Pos);
  // The size found by seeking to the end and back; descendants that know it answer directly.
  virtual Int64 Size();
  // Cuts or extends the stream; the base stream cannot change its size and does nothing.
  virtual void SetSize(Int64 NewSize);
};

// A stream over a POSIX file descriptor it does not own.
class THandleStream : public TStream {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit THandleStream(int AHandle) : FHandle(AHandle) {}
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  // Truncates or extends (with zero bytes) the file; a failure raises EStreamError
  // "Cannot change the stream size. <reason>". A position beyond the new end moves to it.
  void SetSize(Int64 NewSize) override;
  int Handle() const { return FHandle; }

 protected:
  THandleStream() = default;
  int FHandle = -1;
};

// A file opened by name. Failures raise EFCreateError 'Cannot create file "<name>". <reason>'
// or EFOpenError 'Cannot open file "<name>". <reason>', the reason being the system's text
// ("No such file or directory", "Permission denied", "Is a directory", ...).
class TFileStream : public THandleStream {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TFileStream(const String& AFileName, Word Mode);
  // Rights are the permission bits for a created file (before the umask); default 0666.
  TFileStream(const String& AFileName, Word Mode, Cardinal Rights);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

 private:
  void Open(Word Mode, Cardinal Rights);
  String FFileName;
};

// A stream over memory given by a descendant (SetPointer); it reads and seeks but cannot grow.
class TCustomMemoryStream : public TStream {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;  // writes nothing: answers 0
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSize; }
  Pointer Memory() const { return FMemory; }
  // Writes the whole content (whatever the position) to Stream, or to a new file.
  void SaveToStream(TStream* Stream);
  void SaveToFile(const String& FileName);

 protected:
  void SetPointer(Pointer Ptr, Int64 ASize);
  Pointer FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

// A memory stream that owns its block and grows as written (in 8 KB steps).
class TMemoryStream : public TCustomMemoryStream {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TMemoryStream() = default;
  ~TMemoryStream() override;
  Integer Write(const void* Buffer, Integer Count) override;
  // New bytes are zero. A negative size raises EStreamError "Invalid stream size (<n>)";
  // memory that cannot be had raises EStreamError "Out of memory while expanding memory stream".
  void SetSize(Int64 NewSize) override;
  // Empties the stream and releases its memory.
  void Clear();
  // Replaces the content with the whole of Stream (read from its start), or of a file.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);

 protected:
  Int64 Capacity() const { return FCapacity; }
  void SetCapacity(Int64 NewCapacity);

 private:
  Int64 FCapacity = 0;
};

// A stream over a String. Writes overwrite and extend DataString like a memory stream's;
// seeks are kept within 0..Size.
class TStringStream : public TStream {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TStringStream(const String& AString = String()) : FDataString(AString) {}
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return static_cast<Int64>(FDataString.size()); }
  void SetSize(Int64 NewSize) override;
  // Reads up to Count bytes as a String (fewer at the end).
  String ReadString(Integer Count);
  // Writes the bytes of AString at the position.
  void WriteString(const String& AString);
  const String& DataString() const { return FDataString; }

 private:
  String FDataString;
  Int64 FPosition = 0;
};
