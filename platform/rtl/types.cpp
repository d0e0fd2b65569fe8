/*
 * Rectangle arithmetic that writes through the first argument; intersection and union also report
 * whether the result has any area.
 */
#include "platform/rtl/types.h"

#include <algorithm>

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  // Rectangles that only touch count as apart: spans 0..10 and 10..20 give 10..10.
  if (IsRectEmpty(r)) {
    dst = TRect{};
    return false;
  }
  dst = r;
  return true;
}

bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  // Otherwise an all-zero rectangle would stretch the union to the origin.
  if (IsRectEmpty(a)) {
    dst = IsRectEmpty(b) ? TRect{} : b;
  } else if (IsRectEmpty(b)) {
    dst = a;
  } else {
    dst = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
           std::max(a.Bottom, b.Bottom)};
  }
  return !IsRectEmpty(dst);
}

void OffsetRect(TRect& r, Integer dx, Integer dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

void InflateRect(TRect& r, Integer dx, Integer dy) {
  // Width grows by twice dx; -6 on width 10 leaves -2, which IsRectEmpty reports as empty.
  r.Left -= dx;
  r.Right += dx;
  r.Top -= dy;
  r.Bottom += dy;
}

void SetRect(TRect& r, Integer left, Integer top, Integer right, Integer bottom) {
  r = {left, top, right, bottom};
}

void SetRectEmpty(TRect& r) { r = TRect{}; }
