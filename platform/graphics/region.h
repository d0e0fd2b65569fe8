// Regions as sets of rectangles, and the windowing API's region calls over them.
//
// A TRegion keeps disjoint rectangles in bands: rectangles of one band share Top and Bottom,
// bands are sorted by Top and do not overlap, rectangles within a band are sorted by Left and
// neither overlap nor touch, and two adjacent bands never hold the same columns (they are
// merged). So every region has exactly one representation, and equal regions compare equal.
// Rectangles are start-inclusive, end-exclusive, like TRect.
#pragma once

#include <vector>

#include "platform/rtl/types.h"

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& R);
  // Any rectangles, overlapping or not; empty ones are dropped.
  static TRegion FromRects(const std::vector<TRect>& Rects);

  const std::vector<TRect>& Rects() const { return FRects; }
  bool IsEmpty() const { return FRects.empty(); }
  bool IsRect() const { return FRects.size() == 1; }
  // The bounding box; an empty rectangle (0, 0, 0, 0) for an empty region.
  TRect Bounds() const;
  bool Contains(Integer X, Integer Y) const;
  // True when some part of R lies in the region.
  bool Intersects(const TRect& R) const;
  void Offset(Integer DX, Integer DY);

  TRegion Union(const TRegion& Other) const;
  TRegion Intersect(const TRegion& Other) const;
  TRegion Subtract(const TRegion& Other) const;
  TRegion Xor(const TRegion& Other) const;

  bool operator==(const TRegion& Other) const;

 private:
  enum TOp { opUnion, opIntersect, opSubtract, opXor };
  static TRegion Combine(const TRegion& A, const TRegion& B, TOp Op);
  std::vector<TRect> FRects;
};

// ---- the windowing API's region calls ------------------------------------------------------
// HRGN is a region made by the Create* calls and freed by DeleteObject.
using HRGN = TRegion*;

// Region kinds answered by CombineRgn, GetRgnBox, OffsetRgn and the clipping calls.
constexpr Integer RGN_ERROR = 0;
constexpr Integer NULLREGION = 1;
constexpr Integer SIMPLEREGION = 2;
constexpr Integer COMPLEXREGION = 3;
// CombineRgn modes.
constexpr Integer RGN_AND = 1;
constexpr Integer RGN_OR = 2;
constexpr Integer RGN_XOR = 3;
constexpr Integer RGN_DIFF = 4;
constexpr Integer RGN_COPY = 5;

HRGN CreateRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom);
HRGN CreateRectRgnIndirect(const TRect& R);
// Frees a region; false for nullptr.
bool DeleteObject(HRGN Rgn);
void SetRectRgn(HRGN Rgn, Integer Left, Integer Top, Integer Right, Integer Bottom);
// Dest := Src1 op Src2 (Src2 is ignored for RGN_COPY); Dest may be one of the sources.
// Answers the kind of the result, RGN_ERROR for a nullptr region or an unknown mode.
Integer CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, Integer Mode);
bool PtInRegion(HRGN Rgn, Integer X, Integer Y);
bool RectInRegion(HRGN Rgn, const TRect& R);
bool EqualRgn(HRGN A, HRGN B);
Integer OffsetRgn(HRGN Rgn, Integer DX, Integer DY);
Integer GetRgnBox(HRGN Rgn, TRect& R);
// The kind of a region: NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
Integer RegionKind(const TRegion& Rgn);
