// The value layer of the filers: typed reads and writes of single values in the binary
// component stream. The property and component layers are in filer_read.cpp and
// filer_write.cpp.
//
// What the typed reads accept (anything else raises "Invalid property value"):
//   ReadInteger    vaInt8 vaInt16 vaInt32, vaInt64 when within Integer's range
//   ReadInt64      vaInt8 vaInt16 vaInt32 vaInt64
//   ReadFloat      vaExtended vaSingle vaDate vaCurrency and the integers
//   ReadSingle     as ReadFloat (vaSingle exactly)
//   ReadDate       as ReadFloat (vaDate exactly)
//   ReadCurrency   vaCurrency exactly; other numbers rounded to four decimals (halves to even)
//   ReadString     vaString vaLString vaUTF8String (bytes as stored), vaWString (as UTF-8)
//   ReadWideString the same kinds; 8-bit bytes that are not UTF-8 become the unit of their value
//   ReadIdent      vaIdent; vaFalse vaTrue vaNil vaNull as "False" "True" "nil" "Null"
#include "platform/classes/filer.h"

#include <cmath>
#include <cstring>

#include "platform/classes/textcodec.h"
#include "platform/rtl/variant.h"

namespace {

// The four signed integer kinds, which are also the ones ReadIntValue can decode.
bool IsIntType(TValueType T) { return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64; }

// Compares without regard to case by folding A to Z only, so the result does not depend on the
// locale and bytes of 0x80 and above must match exactly.
bool SameTextAscii(const String& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TFiler::TFiler(TStream* AStream) : FStream(AStream) {
  if (!AStream) throw EFilerError("A filer needs a stream");
}

// ---------------------------------------------------------------------------------------
// TReader: values

Int64 TReader::Position() { return FStream->Position(); }

void TReader::SetPosition(Int64 Value) { FStream->SetPosition(Value); }

String TReader::DescribePosition(Int64 Offset) const {
  if (FLineMap && !FLineMap->empty()) {
    Int64 rel = Offset - FStart;
    Integer line = FLineMap->front().second;
    for (const auto& [off, ln] : *FLineMap) {
      // The map is in offset order, so no later entry can apply.
      if (off > rel) break;
      line = ln;
    }
    return Format(" on line %d", {line});
  }
  return Format(" at offset %d", {Offset});
}

void TReader::ReadError(const String& Message, Int64 Offset) const {
  throw EReadError(Message + DescribePosition(Offset));
}

void TReader::PropValueError(Int64 Offset) const { ReadError("Invalid property value", Offset); }

// Compares Count with the bytes left according to the cached size. FSize starts at -1, so the
// first call has to ask the stream; later calls ask again only when the cached size is too small,
// which also lets a stream that has grown be read on.
bool TReader::Available(Int64 Count) {
  Int64 pos = FStream->Position();
  if (Count <= FSize - pos) return true;
  FSize = FStream->Size();  // asked again only when the bytes seem to run out
  return Count <= FSize - pos;
}

// Fills Buf completely or raises. ValueStart is where the enclosing value began, so an error names
// the value's start and not the byte where the data ran out.
void TReader::ReadBytes(void* Buf, Int64 Count, Int64 ValueStart) {
  if (Count <= 0) return;
  if (!Available(Count)) ReadError("Unexpected end of stream", ValueStart);
  auto* p = static_cast<char*>(Buf);
  while (Count > 0) {
    // TStream::Read takes an Integer count, so larger requests go in pieces of at most 1 GiB.
    Integer chunk = Count > 0x40000000 ? 0x40000000 : static_cast<Integer>(Count);
    Integer got = FStream->Read(p, chunk);
    // A read may return fewer bytes than asked, which the loop makes up for; no progress at all is
    // an error, otherwise the loop would never end.
    if (got <= 0) ReadError("Unexpected end of stream", ValueStart);
    p += got;
    Count -= got;
  }
}

void TReader::Read(void* Buf, Integer Count) {
  ReadBytes(Buf, Count, FStream->Position());
}

// Reads the four-byte length, low byte first, and checks it against the rest of the stream before
// the caller allocates that much. The bytes FF FF FF FF are reported as "Invalid length -1".
Int64 TReader::ReadLength(Int64 ValueStart) {
  unsigned char b[4];
  ReadBytes(b, 4, ValueStart);
  uint32_t n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  // The length is a signed 32-bit count; it must fit in what is left of the stream.
  if (n > 0x7FFFFFFFu) ReadError(Format("Invalid length %d", {Int64(Integer(n))}), ValueStart);
  if (!Available(Int64(n))) ReadError(Format("Invalid length %d", {Int64(n)}), ValueStart);
  return Int64(n);
}

TValueType TReader::ReadValue() {
  Int64 at = FStream->Position();
  unsigned char b = 0;
  ReadBytes(&b, 1, at);
  // Checked before the cast, so callers only switch on values the enum has.
  if (b > vaLastValueType) ReadError(Format("Invalid value type %d", {Integer(b)}), at);
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  FStream->SetPosition(at);
  return t;
}

void TReader::CheckValue(TValueType Value) {
  Int64 at = FStream->Position();
  if (ReadValue() != Value) {
    // Every typed read steps back to the type byte before raising a kind mismatch, so the stream
    // then stands at the start of a whole value that SkipValue can pass over.
    FStream->SetPosition(at);
    PropValueError(at);
  }
}

// Looks at the raw byte instead of calling NextValue, because the next item may be a name and not
// a value. A 25-byte property name begins with the byte 25, which lies above vaLastValueType and
// would raise there. The test serves both kinds of list, since vaNull is 0 and so is the length of
// an empty name.
bool TReader::EndOfList() {
  Int64 at = FStream->Position();
  unsigned char b = 0;
  ReadBytes(&b, 1, at);
  FStream->SetPosition(at);
  return b == vaNull;
}

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

void TReader::ReadSignature() {
  Int64 at = FStream->Position();
  char sig[4] = {};
  // Tested first so that a stream shorter than the signature is reported as a format error and not
  // as an unexpected end.
  if (!Available(4)) ReadError("Invalid stream format", at);
  ReadBytes(sig, 4, at);
  if (std::memcmp(sig, "TPF0", 4) != 0) ReadError("Invalid stream format", at);
}

// Reads the optional prefix and always sets both results, to no flags and position 0 when there is
// none. The byte F2 means ffChildPos alone, so an integer value with the child position follows;
// F1 means ffInherited and nothing more follows.
void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
  Flags = TFilerFlags();
  AChildPos = 0;
  Int64 at = FStream->Position();
  unsigned char b = 0;
  ReadBytes(&b, 1, at);
  if ((b & 0xF0) != 0xF0) {
    // Without the high nibble F the byte is the length of the class name, 5 for TForm, and ReadStr
    // has to see it again.
    FStream->SetPosition(at);
    return;
  }
  // Only the three low bits have a flag; bit 3 must be clear.
  if (b & 0x08) ReadError("Invalid stream format", at);
  Flags = TFilerFlags::FromBits(b & 0x07);
  if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
}

String TReader::ReadStr() {
  Int64 at = FStream->Position();
  unsigned char n = 0;
  ReadBytes(&n, 1, at);
  String s(n, '\0');
  ReadBytes(s.data(), n, at);
  return s;
}

// Reads the bytes after a type byte that the caller has already consumed. The value is put
// together from single bytes, low byte first, so the result does not depend on the machine's byte
// order, and the cast to the signed type of the same width restores the sign: FE FF as vaInt16 is
// 0xFFFE, which gives -2.
Int64 TReader::ReadIntValue(TValueType T, Int64 ValueStart) {
  unsigned char b[8] = {};
  switch (T) {
    case vaInt8:
      ReadBytes(b, 1, ValueStart);
      return static_cast<int8_t>(b[0]);
    case vaInt16:
      ReadBytes(b, 2, ValueStart);
      return static_cast<int16_t>(uint16_t(b[0] | b[1] << 8));
    case vaInt32: {
      ReadBytes(b, 4, ValueStart);
      uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      return static_cast<int32_t>(v);
    }
    case vaInt64: {
      ReadBytes(b, 8, ValueStart);
      uint64_t v = 0;
      // Starts at the highest byte, so each shift makes room for the next lower one.
      for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
      return static_cast<Int64>(v);
    }
    default:
      PropValueError(ValueStart);
  }
}

Integer TReader::ReadInteger() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  if (!IsIntType(t)) {
    FStream->SetPosition(at);
    PropValueError(at);
  }
  Int64 v = ReadIntValue(t, at);
  // Only a vaInt64 can fail here; the smaller kinds fit by their width.
  if (v < INT32_MIN || v > INT32_MAX) ReadError("Integer value out of range", at);
  return static_cast<Integer>(v);
}

Int64 TReader::ReadInt64() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  if (!IsIntType(t)) {
    FStream->SetPosition(at);
    PropValueError(at);
  }
  return ReadIntValue(t, at);
}

Extended TReader::ReadFloatValue(TValueType T, Int64 ValueStart) {
  switch (T) {
    case vaExtended: {
      long double v = 0;
      static_assert(sizeof(long double) >= 10, "Extended must be the 80-bit format");
      // Only ten bytes belong to the value in the stream; the rest of the long double is padding
      // and keeps what the initialization left there.
      ReadBytes(&v, 10, ValueStart);
      return v;
    }
    case vaSingle: {
      float f = 0;
      ReadBytes(&f, 4, ValueStart);
      return f;
    }
    case vaDate: {
      double d = 0;
      ReadBytes(&d, 8, ValueStart);
      return d;
    }
    case vaCurrency:
      // Stored as a count of ten-thousandths: 125000 gives 12.5.
      return static_cast<Extended>(ReadIntValue(vaInt64, ValueStart)) / 10000.0L;
    default:
      if (IsIntType(T)) return static_cast<Extended>(ReadIntValue(T, ValueStart));
      PropValueError(ValueStart);
  }
}

Extended TReader::ReadFloat() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  if (t != vaExtended && t != vaSingle && t != vaDate && t != vaCurrency && !IsIntType(t)) {
    FStream->SetPosition(at);
    PropValueError(at);
  }
  return ReadFloatValue(t, at);
}

Single TReader::ReadSingle() {
  Int64 at = FStream->Position();
  Extended v = ReadFloat();
  // A finite value too large for a Single is refused rather than turned into infinity. An infinity
  // or NaN that was in the stream passes through unchanged.
  if (std::isfinite(v) && std::fabs(v) > 3.40282346638528859812e+38L)
    ReadError("Floating point overflow", at);
  return static_cast<Single>(v);
}

TDateTime TReader::ReadDate() {
  Int64 at = FStream->Position();
  Extended v = ReadFloat();
  if (std::isfinite(v) && std::fabs(v) > 1.7976931348623157e308L)
    ReadError("Floating point overflow", at);
  return TDateTime(static_cast<double>(v));
}

// Takes the shortest exact route for each kind: vaCurrency as its raw count, integers by integer
// multiplication, and only the remaining kinds through floating point. The type is peeked at first
// because ReadInt64 and ReadFloat read the type byte themselves.
Currency TReader::ReadCurrency() {
  Int64 at = FStream->Position();
  TValueType t = NextValue();
  if (t == vaCurrency) {
    ReadValue();
    return Currency::FromRaw(ReadIntValue(vaInt64, at));
  }
  if (IsIntType(t)) {
    Int64 v = ReadInt64();
    // The limit is tested before multiplying, since signed overflow is undefined. The largest
    // whole amount that passes is 922337203685477.
    if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) ReadError("Floating point overflow", at);
    return Currency::FromRaw(v * 10000);
  }
  Extended v = ReadFloat() * 10000.0L;
  // Checked before the conversion, as llrint gives no usable result outside the Int64 range.
  // Unlike ReadSingle and ReadDate this refuses infinities and NaN too, because Currency has no
  // form for them.
  if (!std::isfinite(v) || v >= 9223372036854775807.0L || v <= -9223372036854775808.0L)
    ReadError("Floating point overflow", at);
  // 0.03125 becomes 312.5 and is stored as 312, while 0.09375 becomes 937.5 and is stored as 938.
  return Currency::FromRaw(std::llrint(v));  // the default rounding mode: halves to even
}

bool TReader::ReadBoolean() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  if (t == vaTrue) return true;
  if (t == vaFalse) return false;
  FStream->SetPosition(at);
  PropValueError(at);
}

// Reads the body after the type byte. The callers decide which kinds they accept; this only knows
// the layouts: a one-byte length for vaString and vaIdent, a four-byte length for the long kinds,
// and a count of code units for vaWString. Zero bytes inside the value are kept, since the length
// alone marks the end.
String TReader::ReadStringBody(TValueType T, Int64 ValueStart) {
  switch (T) {
    case vaString:
    case vaIdent: {
      unsigned char n = 0;
      ReadBytes(&n, 1, ValueStart);
      String s(n, '\0');
      ReadBytes(s.data(), n, ValueStart);
      return s;
    }
    case vaLString:
    case vaUTF8String:
    case vaBinary: {
      Int64 n = ReadLength(ValueStart);
      String s(static_cast<size_t>(n), '\0');
      ReadBytes(s.data(), n, ValueStart);
      return s;
    }
    case vaWString:
      return lu_textcodec::Utf16ToUtf8Lossless(ReadWideBody(ValueStart));
    default:
      PropValueError(ValueStart);
  }
}

WideString TReader::ReadWideBody(Int64 ValueStart) {
  unsigned char b[4];
  ReadBytes(b, 4, ValueStart);
  uint32_t n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  // The length counts code units, so the byte count is twice as large; up to 0x3FFFFFFF units it
  // still fits a signed 32-bit count. The check comes before the two buffers are allocated.
  if (n > 0x3FFFFFFFu || !Available(Int64(n) * 2))
    ReadError(Format("Invalid length %d", {Int64(n)}), ValueStart);
  String raw(size_t(n) * 2, '\0');
  ReadBytes(raw.data(), Int64(n) * 2, ValueStart);
  WideString w(n, u'\0');
  // Each unit is joined low byte first. The casts to unsigned char keep a byte such as E9 from
  // being sign-extended and filling the high half with ones.
  for (uint32_t i = 0; i < n; ++i)
    w[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                 static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  return w;
}

String TReader::ReadString() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  if (t != vaString && t != vaLString && t != vaUTF8String && t != vaWString) {
    FStream->SetPosition(at);
    PropValueError(at);
  }
  return ReadStringBody(t, at);
}

WideString TReader::ReadWideString() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  // Taken directly, so UTF-16 units arrive as stored and make no detour through UTF-8.
  if (t == vaWString) return ReadWideBody(at);
  if (t != vaString && t != vaLString && t != vaUTF8String) {
    FStream->SetPosition(at);
    PropValueError(at);
  }
  WideString w;
  lu_textcodec::Utf8ToUtf16Lenient(ReadStringBody(t, at), w);
  return w;
}

String TReader::ReadIdent() {
  Int64 at = FStream->Position();
  // Words that have their own value type carry no text, so their spelling is supplied here;
  // WriteIdent makes the opposite choice.
  switch (ReadValue()) {
    case vaIdent: return ReadStringBody(vaIdent, at);
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default:
      FStream->SetPosition(at);
      PropValueError(at);
  }
}

char TReader::ReadChar() {
  Int64 at = FStream->Position();
  TValueType t = NextValue();
  if (IsIntType(t)) {
    Int64 v = ReadInt64();
    if (v < 0 || v > 255) PropValueError(at);
    return static_cast<char>(v);
  }
  String s = ReadString();
  // Counts bytes, not characters: a character that UTF-8 stores in two bytes is refused, and so is
  // an empty string.
  if (s.size() != 1) PropValueError(at);
  return s[0];
}

WideChar TReader::ReadWideChar() {
  Int64 at = FStream->Position();
  TValueType t = NextValue();
  if (IsIntType(t)) {
    Int64 v = ReadInt64();
    if (v < 0 || v > 0xFFFF) PropValueError(at);
    return static_cast<WideChar>(v);
  }
  WideString w = ReadWideString();
  // A character that needs a surrogate pair has two units and is refused.
  if (w.size() != 1) PropValueError(at);
  return w[0];
}

// Picks the variant's type from the stream's value type. The type is only peeked at, because the
// typed reads consume it themselves; the cases without such a read call ReadValue to move past it.
// Identifiers, sets, binary values and collections have no variant form here and raise.
Variant TReader::ReadVariant() {
  Int64 at = FStream->Position();
  TValueType t = NextValue();
  switch (t) {
    case vaNil: ReadValue(); return Unassigned();
    case vaNull: ReadValue(); return Null();
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(static_cast<long long>(ReadInt64()));
    // A variant has no Extended, so the 80-bit value is narrowed to a double.
    case vaExtended: return Variant(static_cast<double>(ReadFloat()));
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return Variant(ReadDate());
    case vaString:
    case vaLString:
    case vaUTF8String: return Variant(ReadString());
    case vaWString: return Variant(ReadWideString());
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaList: {
      ReadValue();
      // Lists can hold lists, and each level is a recursive call; the guard counts it and gives
      // the level back on every way out, exceptions included.
      TNestingGuard guard(this, at);
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      return VarArrayOf(items);
    }
    default: PropValueError(at);
  }
}

std::vector<String> TReader::ReadIdentSet() {
  CheckValue(vaSet);
  std::vector<String> names;
  for (;;) {
    String s = ReadStr();
    // The empty name that ends the set is consumed here, which leaves the stream at the next item.
    if (s.empty()) break;
    names.push_back(std::move(s));
  }
  return names;
}

String TReader::ReadBinary() {
  Int64 at = FStream->Position();
  CheckValue(vaBinary);
  return ReadStringBody(vaBinary, at);
}

void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

// Moves past a value by its layout alone, without converting it, so a property nobody knows can be
// passed over. Fixed sizes and length-prefixed bodies are jumped; names, lists and collections
// have to be walked, because only their terminators show where they end.
void TReader::SkipValue() {
  Int64 at = FStream->Position();
  TValueType t = ReadValue();
  auto skip = [&](Int64 n) {
    // A seek reads nothing and may go beyond the end, so the bounds are checked here.
    if (!Available(n)) ReadError("Unexpected end of stream", at);
    FStream->Seek(n, soCurrent);
  };
  switch (t) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList: {
      TNestingGuard guard(this, at);
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case vaInt8: skip(1); break;
    case vaInt16: skip(2); break;
    case vaInt32:
    case vaSingle: skip(4); break;
    case vaInt64:
    case vaCurrency:
    case vaDate: skip(8); break;
    case vaExtended: skip(10); break;
    case vaString:
    case vaIdent: ReadStr(); break;
    case vaLString:
    case vaUTF8String:
    case vaBinary: skip(ReadLength(at)); break;
    case vaWString: ReadWideBody(at); break;
    case vaSet:
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection: {
      TNestingGuard guard(this, at);
      while (!EndOfList()) {
        // An item may begin with an integer value before its property list, so it is skipped only
        // when there is one.
        if (IsIntType(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) SkipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// TWriter: values

TWriter::TWriter(TStream* AStream) : TFiler(AStream) {}

TWriter::~TWriter() = default;

Int64 TWriter::Position() { return FStream->Position(); }

void TWriter::Write(const void* Buf, Integer Count) {
  // A count of zero or less writes nothing, so callers need no test for empty data.
  if (Count > 0) FStream->WriteBuffer(Buf, Count);
}

void TWriter::WriteValue(TValueType Value) {
  auto b = static_cast<unsigned char>(Value);
  Write(&b, 1);
}

void TWriter::WriteSignature() { Write("TPF0", 4); }

// Mirrors ReadPrefix. No flags means no byte at all, and the reader then takes the class name's
// length byte for what it is. With ffInherited and ffChildPos the byte is F3, followed by the
// position as an integer value.
void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
  if (Flags.Empty()) return;
  auto b = static_cast<unsigned char>(0xF0 | (Flags.Bits() & 0x07));
  Write(&b, 1);
  if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

void TWriter::WriteStr(const String& Value) {
  // Refused before anything is written, since the length has to fit one byte.
  if (Value.size() > 255)
    throw EWriteError("Name too long to stream (" + std::to_string(Value.size()) + " bytes): " +
                      Value.substr(0, 64) + "...");
  auto n = static_cast<unsigned char>(Value.size());
  Write(&n, 1);
  Write(Value.data(), n);
}

namespace {
void PutLength(TWriter* W, size_t n) {
  // ReadLength takes the length as a signed 32-bit count, so a larger one could not be read back.
  if (n > 0x7FFFFFFFu) throw EWriteError("Value too long to stream");
  unsigned char b[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                        static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  W->Write(b, 4);
}
void PutBytes(TWriter* W, const String& s) {
  size_t done = 0;
  while (done < s.size()) {
    // Write takes an Integer count, so long data is passed on in pieces of at most 1 GiB.
    size_t chunk = std::min<size_t>(s.size() - done, 0x40000000);
    W->Write(s.data() + done, static_cast<Integer>(chunk));
    done += chunk;
  }
}
}  // namespace

// The type byte tells the reader how wide the length is: 255 bytes still go out as vaString with
// one length byte, 256 bytes as vaLString with four.
void TWriter::WriteString(const String& Value) {
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
  } else {
    WriteValue(vaLString);
    PutLength(this, Value.size());
    PutBytes(this, Value);
  }
}

void TWriter::WriteUTF8Str(const String& Value) {
  WriteValue(vaUTF8String);
  PutLength(this, Value.size());
  PutBytes(this, Value);
}

void TWriter::WriteWideString(const WideString& Value) {
  WriteValue(vaWString);
  // This bound is in code units and keeps twice the count, the size in bytes, within 31 bits, as
  // ReadWideBody requires.
  if (Value.size() > 0x3FFFFFFFu) throw EWriteError("Value too long to stream");
  PutLength(this, Value.size());
  String raw(Value.size() * 2, '\0');
  for (size_t i = 0; i < Value.size(); ++i) {
    raw[2 * i] = static_cast<char>(Value[i] & 0xFF);
    raw[2 * i + 1] = static_cast<char>(Value[i] >> 8);
  }
  PutBytes(this, raw);
}

void TWriter::WriteInteger(Integer Value) {
  unsigned char b[4];
  auto u = static_cast<uint32_t>(Value);
  // Splits the two's complement form low byte first. A number that fits a smaller kind is fully
  // held by its low bytes, so the branches below write only the start of b: -2 goes out as FE, and
  // 200, too large for vaInt8, as C8 00.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    Write(b, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    Write(b, 2);
  } else {
    WriteValue(vaInt32);
    Write(b, 4);
  }
}

void TWriter::WriteInteger(Int64 Value) {
  unsigned char b[8];
  auto u = static_cast<uint64_t>(Value);
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  WriteValue(vaInt64);
  Write(b, 8);
}

void TWriter::WriteFloat(Extended Value) {
  unsigned char b[sizeof(long double)] = {};
  // Copied into a zeroed buffer of the full size, of which the first ten bytes are the 80-bit
  // value; the padding after them is not written.
  std::memcpy(b, &Value, sizeof(long double));
  WriteValue(vaExtended);
  Write(b, 10);
}

void TWriter::WriteSingle(Single Value) {
  WriteValue(vaSingle);
  Write(&Value, 4);
}

void TWriter::WriteCurrency(Currency Value) {
  unsigned char b[8];
  // The raw count of ten-thousandths is written without any conversion: 12.5 is 125000, the bytes
  // 48 E8 01 followed by five zeros.
  auto u = static_cast<uint64_t>(Value.Raw());
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  WriteValue(vaCurrency);
  Write(b, 8);
}

void TWriter::WriteDate(TDateTime Value) {
  double d = Value.Value;
  WriteValue(vaDate);
  Write(&d, 8);
}

// The type byte is the whole value.
void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// The four reserved words go out as bare type bytes, so their spelling is lost: "TRUE" is read
// back as "True".
void TWriter::WriteIdent(const String& Ident) {
  if (SameTextAscii(Ident, "False")) {
    WriteValue(vaFalse);
  } else if (SameTextAscii(Ident, "True")) {
    WriteValue(vaTrue);
  } else if (SameTextAscii(Ident, "nil")) {
    WriteValue(vaNil);
  } else if (SameTextAscii(Ident, "Null")) {
    WriteValue(vaNull);
  } else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteChar(char Value) { WriteString(String(1, Value)); }

void TWriter::WriteWideChar(WideChar Value) { WriteWideString(WideString(1, Value)); }

void TWriter::WriteVariant(const Variant& Value) {
  Word vt = VarType(Value);
  // Tested before the switch, because an array's type is the element type with the varArray bit
  // added and would match no case.
  if (vt & varArray) {
    WriteListBegin();
    // Walks the first dimension only. The bounds themselves are not written, so the list shows how
    // many elements there were but not where the index started; an empty array gives an empty
    // list.
    Integer lo = VarArrayLowBound(Value, 1), hi = VarArrayHighBound(Value, 1);
    for (Integer i = lo; i <= hi; ++i) WriteVariant(VarArrayGet(Value, i));
    WriteListEnd();
    return;
  }
  switch (vt) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: WriteInteger(Value.AsInteger()); break;
    case varLongWord: {
      Int64 v = Value.AsInt64();
      // A value up to MaxInt takes the compact form; 3000000000 does not fit an Integer and goes
      // out as vaInt64.
      if (v <= MaxInt)
        WriteInteger(static_cast<Integer>(v));
      else
        WriteInteger(v);
      break;
    }
    case varInt64: WriteInteger(Value.AsInt64()); break;
    case varSingle: WriteSingle(Value.AsSingle()); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    case varString: WriteString(Value.AsString()); break;
    case varOleStr: WriteWideString(Value.AsWideString()); break;
    default:
      throw EWriteError("Cannot stream a variant of type " + VarTypeAsText(vt));
  }
}

void TWriter::WriteIdentSet(const std::vector<String>& Idents) {
  WriteValue(vaSet);
  for (const String& s : Idents) {
    // An empty name is the terminator of the set, so writing one here would cut the set short for
    // the reader.
    if (s.empty()) throw EWriteError("A set element needs a name");
    WriteStr(s);
  }
  WriteStr(String());
}

void TWriter::WriteBinary(const String& Bytes) {
  WriteValue(vaBinary);
  PutLength(this, Bytes.size());
  PutBytes(this, Bytes);
}

// The length comes before the bytes and is not known until WriteData has run, so the data is
// collected in memory first. An empty proc gives a value of length 0.
void TWriter::WriteBinary(const TStreamProc& WriteData) {
  TMemoryStream scratch;
  if (WriteData) WriteData(&scratch);
  Int64 n = scratch.Size();
  if (n > 0x7FFFFFFF) throw EWriteError("Value too long to stream");
  WriteValue(vaBinary);
  PutLength(this, static_cast<size_t>(n));
  if (n > 0) Write(scratch.Memory(), static_cast<Integer>(n));
}

void TWriter::WriteListBegin() { WriteValue(vaList); }

// The same byte as the 0 that ends a property or component list, so EndOfList recognizes all of
// them.
void TWriter::WriteListEnd() { WriteValue(vaNull); }
