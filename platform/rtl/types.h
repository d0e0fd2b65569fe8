// Plain value types of the runtime: integer widths, strings and characters, sets,
// rectangles and points, shift states, the date-time value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

// Integer and float widths. Extended is the 80-bit x87 format on x86-64.
using Integer = int32_t;
using Cardinal = uint32_t;
using LongWord = uint32_t;
using LongInt = int32_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using Word = uint16_t;
using Byte = uint8_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using NativeInt = intptr_t;
using NativeUInt = uintptr_t;
using Single = float;
using Double = double;
using Extended = long double;
using Pointer = void*;

constexpr Integer MaxInt = 2147483647;
constexpr Int64 MaxInt64 = INT64_MAX;

// String is UTF-8 bytes; it may hold bytes that are not valid UTF-8 (blobs travel as text).
// WideString is UTF-16. Char is one code point, so key handlers see whole characters.
using String = std::string;
using AnsiString = std::string;
using WideString = std::u16string;
using Char = char32_t;
using AnsiChar = char;
using WideChar = char16_t;

// A set over a plain enumeration whose values lie in 0..63; the bit pattern is the
// enumeration value's bit, as streams and property access expect.
template <class E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet is a set over an enumeration");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }

  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet operator+(E e) const { return FromBits(FBits | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(FBits & ~Bit(e)); }
  constexpr TSet& operator+=(TSet o) {
    FBits |= o.FBits;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    FBits &= ~o.FBits;
    return *this;
  }
  constexpr TSet& operator*=(TSet o) {
    FBits &= o.FBits;
    return *this;
  }
  constexpr TSet& operator+=(E e) { return Include(e); }
  constexpr TSet& operator-=(E e) { return Exclude(e); }
  constexpr bool operator==(const TSet&) const = default;
  // Subset and superset, as the class library's <= and >= on sets.
  constexpr bool operator<=(TSet o) const { return (FBits & ~o.FBits) == 0; }
  constexpr bool operator>=(TSet o) const { return o <= *this; }

 private:
  static constexpr uint64_t Bit(E e) { return uint64_t(1) << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};

enum TShiftStateElem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateElem>;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Vertical placement of text in a rectangle (labels, the drawing kit).
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TLeftRight { lrLeft = taLeftJustify, lrRight = taRightJustify };

// A short cut packs a virtual key with the scShift/scCtrl/scAlt bits (Ctrl+Del = 16430).
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// Right and Bottom are exclusive, as in the class library: Width = Right - Left.
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
constexpr TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
  return {left, top, right, bottom};
}
constexpr TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

// The rectangle helpers of the windowing API, on our TRect.
constexpr bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
constexpr bool PtInRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
constexpr bool EqualRect(const TRect& a, const TRect& b) { return a == b; }
// Returns False and an empty rectangle when the two do not overlap.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty one does not count.
bool UnionRect(TRect& dst, const TRect& a, const TRect& b);
void OffsetRect(TRect& r, Integer dx, Integer dy);
void InflateRect(TRect& r, Integer dx, Integer dy);
void SetRect(TRect& r, Integer left, Integer top, Integer right, Integer bottom);
void SetRectEmpty(TRect& r);

// Days since 1899-12-30 with the time of day as the fraction. A distinct type so that
// overloads can tell a date from a plain float; arithmetic happens on the double.
struct TDateTime {
  double Value = 0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : Value(v) {}
  constexpr operator double() const { return Value; }
};
using TDate = TDateTime;
using TTime = TDateTime;
