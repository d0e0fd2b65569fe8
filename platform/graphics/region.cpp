/*
 * Region operations work by slicing: Combine cuts at the top and bottom edges of both operands,
 * SpansAt reads each operand's columns in a slice, CombineSpans applies the operation to them, and
 * AppendBand stores the outcome, joining equal neighbours. The queries depend on the resulting
 * order to stop early. The handle functions at the end wrap the same class for callers that hold
 * regions by pointer, and several of them answer the kind of the resulting region.
 */
#include "platform/graphics/region.h"

#include <algorithm>

namespace {

using TSpans = std::vector<std::pair<Integer, Integer>>;  // [left, right) per band

// The spans of a banded region in the band that covers y (empty when none does).
TSpans SpansAt(const std::vector<TRect>& rects, Integer y) {
  // Bands are sorted by Top, so the scan stops at the first rectangle starting below y. Stored
  // order is kept, which gives CombineSpans spans sorted by Left.
  TSpans r;
  for (const TRect& q : rects) {
    if (q.Top > y) break;
    if (q.Bottom > y) r.emplace_back(q.Left, q.Right);
  }
  return r;
}

// Combines two sorted span lists: a point is in the result by the truth table of the op.
//   op        in A  in B  -> result
//   union      a  |  b
//   intersect  a  &  b
//   subtract   a  & !b
//   xor        a  ^  b
TSpans CombineSpans(const TSpans& a, const TSpans& b, int op) {
  std::vector<Integer> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (auto& s : a) {
    xs.push_back(s.first);
    xs.push_back(s.second);
  }
  for (auto& s : b) {
    xs.push_back(s.first);
    xs.push_back(s.second);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const TSpans& s, Integer x) {
    for (auto& p : s)
      if (p.first <= x && x < p.second) return true;
    return false;
  };
  TSpans r;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    // No span edge lies between two neighbouring cuts, so testing the left cut decides the whole
    // piece. With a = [0,10) and b = [5,15) the cuts are 0, 5, 10, 15: subtract keeps [0,5), and
    // union joins three pieces into [0,15).
    bool ia = inside(a, xs[i]), ib = inside(b, xs[i]);
    // The numbers follow the declaration order of TRegion::TOp, which Combine casts to int;
    // reordering that enum would change the operation performed.
    bool in = op == 0 ? (ia || ib) : op == 1 ? (ia && ib) : op == 2 ? (ia && !ib) : (ia != ib);
    if (!in) continue;
    // Touching pieces must be joined, or one area could be stored in several ways and operator==
    // would tell equal regions apart.
    if (!r.empty() && r.back().second == xs[i]) r.back().second = xs[i + 1];
    else r.emplace_back(xs[i], xs[i + 1]);
  }
  return r;
}

// Appends one band, merging it into the previous one when that ends here with the same spans.
void AppendBand(std::vector<TRect>& out, Integer top, Integer bottom, const TSpans& spans) {
  // An empty band is left as a gap; the next band's top then differs from the last Bottom, so
  // nothing is merged across it.
  if (spans.empty()) return;
  // Find the previous band (the rectangles at the end sharing one Top).
  if (!out.empty() && out.back().Bottom == top) {
    size_t n = 0;
    Integer prevTop = out.back().Top;
    while (n < out.size() && out[out.size() - 1 - n].Top == prevTop) ++n;
    if (n == spans.size()) {
      bool same = true;
      for (size_t i = 0; i < n && same; ++i) {
        const TRect& q = out[out.size() - n + i];
        same = q.Left == spans[i].first && q.Right == spans[i].second;
      }
      if (same) {
        // Only Bottom grows: spans [0,10) over rows 0..5 and then 5..10 stay one rectangle
        // covering 0..10.
        for (size_t i = 0; i < n; ++i) out[out.size() - n + i].Bottom = bottom;
        return;
      }
    }
  }
  for (auto& s : spans) out.push_back(TRect{s.first, top, s.second, bottom});
}

}  // namespace

TRegion::TRegion(const TRect& R) {
  if (!IsRectEmpty(R)) FRects.push_back(R);
}

// Each union restores the banded form, so the input may come in any order and its order does not
// affect the result.
TRegion TRegion::FromRects(const std::vector<TRect>& Rects) {
  TRegion r;
  for (const TRect& q : Rects) {
    if (IsRectEmpty(q)) continue;
    r = r.Union(TRegion(q));
  }
  return r;
}

TRect TRegion::Bounds() const {
  if (FRects.empty()) return TRect{};
  // Top needs no minimum in the loop, because the first rectangle belongs to the topmost band.
  TRect b = FRects.front();
  for (const TRect& q : FRects) {
    b.Left = std::min(b.Left, q.Left);
    b.Right = std::max(b.Right, q.Right);
    b.Bottom = std::max(b.Bottom, q.Bottom);
  }
  return b;
}

bool TRegion::Contains(Integer X, Integer Y) const {
  for (const TRect& q : FRects) {
    if (q.Top > Y) break;
    if (Y < q.Bottom && X >= q.Left && X < q.Right) return true;
  }
  return false;
}

// Edges that merely touch do not count: a region ending at column 10 does not intersect a
// rectangle starting there.
bool TRegion::Intersects(const TRect& R) const {
  if (IsRectEmpty(R)) return false;
  for (const TRect& q : FRects) {
    if (q.Top >= R.Bottom) break;
    if (q.Bottom > R.Top && q.Left < R.Right && q.Right > R.Left) return true;
  }
  return false;
}

// Moving every rectangle by the same amount keeps order and gaps, so the bands need no rebuilding.
void TRegion::Offset(Integer DX, Integer DY) {
  for (TRect& q : FRects) OffsetRect(q, DX, DY);
}

TRegion TRegion::Combine(const TRegion& A, const TRegion& B, TOp Op) {
  // Fast paths that keep the common clipping case (one rectangle each) cheap.
  if (Op == opIntersect && A.IsRect() && B.IsRect()) {
    TRect r;
    IntersectRect(r, A.FRects[0], B.FRects[0]);
    // The constructor drops an empty rectangle, so disjoint operands give an empty region.
    return TRegion(r);
  }
  if (B.IsEmpty()) return Op == opIntersect ? TRegion() : A;
  if (A.IsEmpty()) return (Op == opUnion || Op == opXor) ? B : TRegion();

  // Between two neighbouring edges neither operand changes vertically, so sampling at the upper
  // edge describes the whole band. The union of (0,0,10,10) and (5,5,15,15) has edges 0, 5, 10, 15
  // and becomes three bands with columns [0,10), [0,15) and [5,15).
  std::vector<Integer> ys;
  ys.reserve((A.FRects.size() + B.FRects.size()) * 2);
  for (const TRect& q : A.FRects) {
    ys.push_back(q.Top);
    ys.push_back(q.Bottom);
  }
  for (const TRect& q : B.FRects) {
    ys.push_back(q.Top);
    ys.push_back(q.Bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TRegion r;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    TSpans sa = SpansAt(A.FRects, ys[i]);
    TSpans sb = SpansAt(B.FRects, ys[i]);
    AppendBand(r.FRects, ys[i], ys[i + 1], CombineSpans(sa, sb, static_cast<int>(Op)));
  }
  return r;
}

TRegion TRegion::Union(const TRegion& Other) const { return Combine(*this, Other, opUnion); }
TRegion TRegion::Intersect(const TRegion& Other) const {
  return Combine(*this, Other, opIntersect);
}
TRegion TRegion::Subtract(const TRegion& Other) const {
  return Combine(*this, Other, opSubtract);
}
TRegion TRegion::Xor(const TRegion& Other) const { return Combine(*this, Other, opXor); }

// A plain list comparison is enough because the banded form is unique.
bool TRegion::operator==(const TRegion& Other) const { return FRects == Other.FRects; }

// ---- API ---------------------------------------------------------------------------------

Integer RegionKind(const TRegion& Rgn) {
  if (Rgn.IsEmpty()) return NULLREGION;
  return Rgn.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// Equal opposite edges still give a valid handle, to an empty region; the caller must free it with
// DeleteObject.
HRGN CreateRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  // The windowing API accepts the corners in any order.
  return new TRegion(TRect{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                           std::max(Top, Bottom)});
}

HRGN CreateRectRgnIndirect(const TRect& R) {
  return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
}

bool DeleteObject(HRGN Rgn) {
  if (!Rgn) return false;
  delete Rgn;
  return true;
}

void SetRectRgn(HRGN Rgn, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!Rgn) return;
  *Rgn = TRegion(TRect{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                       std::max(Top, Bottom)});
}

Integer CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, Integer Mode) {
  if (!Dest || !Src1) return RGN_ERROR;
  if (Mode != RGN_COPY && !Src2) return RGN_ERROR;
  // Each operation builds a separate result before assigning it, which is why Dest may also be a
  // source. The error returns leave Dest unchanged.
  switch (Mode) {
    case RGN_AND: *Dest = Src1->Intersect(*Src2); break;
    case RGN_OR: *Dest = Src1->Union(*Src2); break;
    case RGN_XOR: *Dest = Src1->Xor(*Src2); break;
    case RGN_DIFF: *Dest = Src1->Subtract(*Src2); break;
    case RGN_COPY: *Dest = *Src1; break;
    default: return RGN_ERROR;
  }
  return RegionKind(*Dest);
}

bool PtInRegion(HRGN Rgn, Integer X, Integer Y) { return Rgn && Rgn->Contains(X, Y); }
bool RectInRegion(HRGN Rgn, const TRect& R) { return Rgn && Rgn->Intersects(R); }
bool EqualRgn(HRGN A, HRGN B) { return A && B && *A == *B; }

Integer OffsetRgn(HRGN Rgn, Integer DX, Integer DY) {
  if (!Rgn) return RGN_ERROR;
  Rgn->Offset(DX, DY);
  return RegionKind(*Rgn);
}

// An empty region sets R to zeros and answers NULLREGION, while a null handle leaves R untouched.
Integer GetRgnBox(HRGN Rgn, TRect& R) {
  if (!Rgn) return RGN_ERROR;
  R = Rgn->Bounds();
  return RegionKind(*Rgn);
}
