// The stream family. Contents:
//   TStream           buffers, CopyFrom, Position/Size on top of Seek
//   THandleStream     read/write/seek/truncate on a descriptor, retrying interrupted calls
//   TFileStream       opening by mode, the create/open errors
//   TCustomMemoryStream / TMemoryStream   a block with 8 KB growth steps
//   TStringStream     a String as the block
#include "platform/classes/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/classes/typinfo.h"

namespace {

// The system's text for an error number, never translated by a locale the process may set,
// so that messages (and tests) read the same everywhere.
String SysErrorText(int code) {
  if (const char* text = strerrordesc_np(code)) return text;
  return "Unknown error " + std::to_string(code);
}

// Position arithmetic that would leave the Int64 range is a caller error, not a wrap-around.
Int64 AddPosition(Int64 base, Int64 offset) {
  Int64 r;
  if (__builtin_add_overflow(base, offset, &r)) throw EStreamError("Stream seek error");
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Metaclasses: no published properties; they give the classes their names and ancestry.

TClass TStream::StaticClass() {
  static const TClass meta = TClassBuilder<TStream>("TStream", TObject::StaticClass()).Build();
  return meta;
}
TClass THandleStream::StaticClass() {
  static const TClass meta =
      TClassBuilder<THandleStream>("THandleStream", TStream::StaticClass()).Build();
  return meta;
}
TClass TFileStream::StaticClass() {
  static const TClass meta =
      TClassBuilder<TFileStream>("TFileStream", THandleStream::StaticClass()).Build();
  return meta;
}
TClass TCustomMemoryStream::StaticClass() {
  static const TClass meta =
      TClassBuilder<TCustomMemoryStream>("TCustomMemoryStream", TStream::StaticClass()).Build();
  return meta;
}
TClass TMemoryStream::StaticClass() {
  static const TClass meta =
      TClassBuilder<TMemoryStream>("TMemoryStream", TCustomMemoryStream::StaticClass()).Build();
  return meta;
}
TClass TStringStream::StaticClass() {
  static const TClass meta =
      TClassBuilder<TStringStream>("TStringStream", TStream::StaticClass()).Build();
  return meta;
}

// ---------------------------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // 60 KB: large enough that the per-call overhead vanishes, small enough for the stack
  // of any thread; it lives on the heap anyway.
  constexpr Integer MaxBufSize = 0xF000;
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  if (Count <= 0) return 0;  // an empty source, or one whose size cannot be known
  const Int64 result = Count;
  const Integer bufSize = static_cast<Integer>(std::min<Int64>(Count, MaxBufSize));
  std::unique_ptr<char[]> buffer(new char[bufSize]);
  while (Count != 0) {
    const Integer n = static_cast<Integer>(std::min<Int64>(Count, bufSize));
    Source->ReadBuffer(buffer.get(), n);
    WriteBuffer(buffer.get(), n);
    Count -= n;
  }
  return result;
}

Int64 TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }

Int64 TStream::Size() {
  const Int64 pos = Seek(0, soCurrent);
  const Int64 result = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return result;
}

void TStream::SetSize(Int64) {}

// ---------------------------------------------------------------------------------------------
// THandleStream
//
// POSIX may move fewer bytes than asked (signals, pipes); both directions loop until the count
// is done, the end is reached, or a real error stops them. A read error counts as the end.

Integer THandleStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0 || FHandle < 0) return 0;
  char* p = static_cast<char*>(Buffer);
  Integer done = 0;
  while (done < Count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Integer>(n);
  }
  return done;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0 || FHandle < 0) return 0;
  const char* p = static_cast<const char*>(Buffer);
  Integer done = 0;
  while (done < Count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Integer>(n);
  }
  return done;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int whence = SEEK_SET;
  if (Origin == soCurrent) whence = SEEK_CUR;
  else if (Origin == soEnd) whence = SEEK_END;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  return r < 0 ? -1 : static_cast<Int64>(r);
}

void THandleStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size (%d)", {NewSize});
  const Int64 pos = Position();
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Cannot change the stream size. %s", {SysErrorText(errno)});
  if (pos > NewSize) Seek(NewSize, soBeginning);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const String& AFileName, Word Mode) : TFileStream(AFileName, Mode, 0666) {}

TFileStream::TFileStream(const String& AFileName, Word Mode, Cardinal Rights)
    : FFileName(AFileName) {
  Open(Mode, Rights);
}

// Mode            flags                        failure
// fmCreate (|sh)  O_RDWR | O_CREAT | O_TRUNC    EFCreateError
// fmOpenRead      O_RDONLY                      EFOpenError
// fmOpenWrite     O_WRONLY                      EFOpenError
// fmOpenReadWrite O_RDWR                        EFOpenError
// access 3        (not a mode)                  EFOpenError "Invalid argument"
// A directory opens on Linux but cannot be read as a file, so it is refused as well.
void TFileStream::Open(Word Mode, Cardinal Rights) {
  const bool create = (Mode & fmCreate) == fmCreate;
  auto fail = [&](int code) {
    if (create) throw EFCreateError("Cannot create file \"%s\". %s", {FFileName, SysErrorText(code)});
    throw EFOpenError("Cannot open file \"%s\". %s", {FFileName, SysErrorText(code)});
  };
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 3) {
      case fmOpenRead: flags |= O_RDONLY; break;
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: fail(EINVAL);
    }
  }
  if (FFileName.find('\0') != String::npos) fail(EINVAL);  // the system would see a shorter name
  int fd;
  do {
    fd = ::open(FFileName.c_str(), flags, static_cast<mode_t>(Rights));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(errno);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(EISDIR);
  }
  FHandle = fd;
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---------------------------------------------------------------------------------------------
// TCustomMemoryStream

void TCustomMemoryStream::SetPointer(Pointer Ptr, Int64 ASize) {
  FMemory = Ptr;
  FSize = ASize;
}

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
  const Integer n = static_cast<Integer>(std::min<Int64>(FSize - FPosition, Count));
  std::memmove(Buffer, static_cast<char*>(FMemory) + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Integer TCustomMemoryStream::Write(const void*, Integer) { return 0; }

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition = AddPosition(FPosition, Offset); break;
    case soEnd: FPosition = AddPosition(FSize, Offset); break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  // The content is written in Integer-sized pieces, the most one WriteBuffer moves.
  const char* p = static_cast<const char*>(FMemory);
  Int64 left = FSize;
  while (left > 0) {
    const Integer n = static_cast<Integer>(std::min<Int64>(left, MaxInt));
    Stream->WriteBuffer(p, n);
    p += n;
    left -= n;
  }
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

namespace {
// Growth step: capacity is rounded up to it, so that many small writes reallocate rarely.
constexpr Int64 MemoryDelta = 0x2000;
}  // namespace

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity > 0 && NewCapacity <= INT64_MAX - MemoryDelta)
    NewCapacity = (NewCapacity + (MemoryDelta - 1)) & ~(MemoryDelta - 1);
  if (NewCapacity == FCapacity) return;
  if (NewCapacity <= 0) {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  if (static_cast<UInt64>(NewCapacity) > SIZE_MAX)
    throw EStreamError("Out of memory while expanding memory stream");
  void* p = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
  if (!p) throw EStreamError("Out of memory while expanding memory stream");
  FMemory = p;
  FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size (%d)", {NewSize});
  const Int64 oldPosition = FPosition;
  const Int64 oldSize = FSize;
  SetCapacity(NewSize);
  if (NewSize > oldSize)
    std::memset(static_cast<char*>(FMemory) + oldSize, 0, static_cast<size_t>(NewSize - oldSize));
  FSize = NewSize;
  if (oldPosition > NewSize) Seek(0, soEnd);
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const Int64 end = AddPosition(FPosition, Count);
  if (end > FSize) {
    if (end > FCapacity) SetCapacity(end);
    // The gap between the old end and a position set beyond it reads as zeros.
    if (FPosition > FSize)
      std::memset(static_cast<char*>(FMemory) + FSize, 0, static_cast<size_t>(FPosition - FSize));
    FSize = end;
  }
  std::memmove(static_cast<char*>(FMemory) + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const Int64 count = Stream->Size();
  SetSize(count);
  char* p = static_cast<char*>(FMemory);
  Int64 left = count;
  while (left > 0) {
    const Integer n = static_cast<Integer>(std::min<Int64>(left, MaxInt));
    Stream->ReadBuffer(p, n);
    p += n;
    left -= n;
  }
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// ---------------------------------------------------------------------------------------------
// TStringStream

Integer TStringStream::Read(void* Buffer, Integer Count) {
  const Int64 size = Size();
  if (Count <= 0 || FPosition >= size) return 0;
  const Integer n = static_cast<Integer>(std::min<Int64>(size - FPosition, Count));
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  const size_t end = static_cast<size_t>(FPosition) + static_cast<size_t>(Count);
  if (end > FDataString.size()) FDataString.resize(end);
  std::memmove(FDataString.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = static_cast<Int64>(end);
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 pos = FPosition;
  switch (Origin) {
    case soBeginning: pos = Offset; break;
    case soCurrent: pos = AddPosition(FPosition, Offset); break;
    case soEnd: pos = AddPosition(Size(), Offset); break;
  }
  FPosition = std::clamp<Int64>(pos, 0, Size());
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size (%d)", {NewSize});
  FDataString.resize(static_cast<size_t>(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

String TStringStream::ReadString(Integer Count) {
  const Int64 size = Size();
  if (Count <= 0 || FPosition >= size) return String();
  const Int64 n = std::min<Int64>(size - FPosition, Count);
  String result = FDataString.substr(static_cast<size_t>(FPosition), static_cast<size_t>(n));
  FPosition += n;
  return result;
}

void TStringStream::WriteString(const String& AString) {
  const char* p = AString.data();
  size_t left = AString.size();
  while (left > 0) {
    const Integer n = static_cast<Integer>(std::min<size_t>(left, MaxInt));
    WriteBuffer(p, n);
    p += n;
    left -= static_cast<size_t>(n);
  }
}
