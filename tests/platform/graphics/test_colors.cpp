/*
 * Checks how colours are encoded, named, parsed and lightened, and how regions combine areas made
 * of rectangles. A colour constant holds either $00BBGGRR directly or a special value, such as a
 * system colour index that ColorToRGB looks up. The region tests first use TRegion values, then
 * the handle-based calls, in which a destination region must exist before the call and each handle
 * is deleted at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/region.h"
#include "platform/rtl/strings.h"

namespace {

TEST(Colors, EncodingAndSystemTable) {
  EXPECT_EQ(clRed, 0x0000FF);
  EXPECT_EQ(clNone, 0x1FFFFFFF);
  // The top bit marks a system colour and the low byte is its index, 15. The cast is needed
  // because a TColor with that bit set is negative.
  EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0x8000000Fu);
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0xD4, 0xD0, 0xC8));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(ColorToRGB(clWindowText), 0u);
  EXPECT_EQ(ColorToRGB(clHighlightText), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu) << "clNone stays for writers to test";
  // An index outside the table gives 0, which is also black, so the result alone can't reveal a
  // bad index.
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  // The light look: shadows darker than the face, highlights lighter.
  auto lum = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  EXPECT_LT(lum(ColorToRGB(cl3DDkShadow)), lum(ColorToRGB(clBtnShadow)));
  EXPECT_LT(lum(ColorToRGB(clBtnShadow)), lum(ColorToRGB(clBtnFace)));
  EXPECT_LT(lum(ColorToRGB(clBtnFace)), lum(ColorToRGB(clBtnHighlight)));
}

TEST(Colors, IdentifiersBothWays) {
  struct Case {
    TColor Value;
    const char* Name;
  };
  const Case cases[] = {{clRed, "clRed"},           {clBtnFace, "clBtnFace"},
                        {clNone, "clNone"},         {clDefault, "clDefault"},
                        {cl3DDkShadow, "cl3DDkShadow"}, {clCream, "clCream"},
                        {clInfoBk, "clInfoBk"},     {clFuchsia, "clFuchsia"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.Value), c.Name);
    EXPECT_EQ(StringToColor(c.Name), c.Value);
    Integer v = 0;
    // The lower-cased name must be found as well, so the lookup ignores case.
    EXPECT_TRUE(IdentToColor(AnsiLowerCase(c.Name), v)) << c.Name;
    EXPECT_EQ(v, c.Value);
  }
  // A value without a name becomes '$' and eight hex digits, and StringToColor reads that form
  // back. Plain decimal is accepted too.
  EXPECT_EQ(ColorToString(0x00F8E3D1), "$00F8E3D1");
  EXPECT_EQ(StringToColor("$00F8E3D1"), 0x00F8E3D1);
  EXPECT_EQ(StringToColor("255"), 255);
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}

TEST(Colors, GetColorValuesWalksTheWholeTableOnce) {
  std::vector<String> names;
  GetColorValues([&](const String& s) { names.push_back(s); });
  EXPECT_EQ(names.front(), "clBlack");
  std::set<String> unique(names.begin(), names.end());
  // The set drops duplicates, so equal sizes mean that no name was reported twice.
  EXPECT_EQ(unique.size(), names.size());
  for (const char* n : {"clMaroon", "clBtnFace", "clHighlightText", "clNone", "clWindowFrame",
                        "clMoneyGreen", "clMenuHighlight"})
    EXPECT_EQ(unique.count(n), 1u) << n;
  for (const String& n : names) {
    Integer v;
    ASSERT_TRUE(IdentToColor(n, v));
    // Going from name to value and back must end at the same name. If two names shared a value,
    // one of them would fail here.
    EXPECT_EQ(ColorToString(v), n) << "every identifier names one value";
  }
}

TEST(Colors, StreamingTypeKnowsTheIdentifiers) {
  TIntToIdent toIdent = FindIntToIdent(TypeInfo_TColor());
  TIdentToInt toInt = FindIdentToInt(TypeInfo_TColor());
  ASSERT_TRUE(toIdent && toInt);
  String s;
  EXPECT_TRUE(toIdent(clBtnFace, s));
  EXPECT_EQ(s, "clBtnFace");
  Integer v;
  EXPECT_TRUE(toInt("clNone", v));
  EXPECT_EQ(v, clNone);
  // A colour without an identifier returns false, which lets the caller write it as a number.
  EXPECT_FALSE(toIdent(0x123456, s));
}

TEST(Colors, AdjustLuma) {
  EXPECT_EQ(ColorAdjustLuma(RGB(100, 100, 100), 0), RGB(100, 100, 100));
  EXPECT_EQ(ColorAdjustLuma(RGB(100, 100, 100), 100), RGB(255, 255, 255));
  EXPECT_EQ(ColorAdjustLuma(RGB(100, 100, 100), -100), RGB(0, 0, 0));
  // Minus 50 takes half of each channel away: 100 becomes 50, 200 becomes 100 and 0 stays.
  EXPECT_EQ(ColorAdjustLuma(RGB(100, 200, 0), -50), RGB(50, 100, 0));
}

// ---- regions ------------------------------------------------------------------------------

TEST(Regions, CombineModes) {
  // Two squares of area 16 sharing a 2 by 2 corner. Union is 16 + 16 - 4 = 28, difference 16 - 4 =
  // 12 and xor 28 - 4 = 24. Point (1, 1) lies in a alone, (3, 3) in both and (5, 5) in b alone.
  TRegion a(TRect{0, 0, 4, 4}), b(TRect{2, 2, 6, 6});
  struct Case {
    const char* Name;
    TRegion Result;
    int Area;
    bool Contains11, Contains33, Contains55;
  };
  // Adding the rectangles' areas is right only while none overlap, which the pairwise check below
  // establishes.
  auto area = [](const TRegion& r) {
    int n = 0;
    for (const TRect& q : r.Rects()) n += q.Width() * q.Height();
    return n;
  };
  const Case cases[] = {
      {"union", a.Union(b), 28, true, true, true},
      {"intersect", a.Intersect(b), 4, false, true, false},
      {"subtract", a.Subtract(b), 12, true, false, false},
      {"xor", a.Xor(b), 24, true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(area(c.Result), c.Area) << c.Name;
    EXPECT_EQ(c.Result.Contains(1, 1), c.Contains11) << c.Name;
    EXPECT_EQ(c.Result.Contains(3, 3), c.Contains33) << c.Name;
    EXPECT_EQ(c.Result.Contains(5, 5), c.Contains55) << c.Name;
    // Banded: rectangles are disjoint.
    const auto& rs = c.Result.Rects();
    for (size_t i = 0; i < rs.size(); ++i)
      for (size_t j = i + 1; j < rs.size(); ++j) {
        TRect x;
        EXPECT_FALSE(IntersectRect(x, rs[i], rs[j])) << c.Name;
      }
  }
  EXPECT_EQ(a.Union(b).Bounds(), (TRect{0, 0, 6, 6}));
  EXPECT_TRUE(a.Subtract(a).IsEmpty());
}

TEST(Regions, OneRepresentationPerRegion) {
  // The same square is built from side-by-side halves and from stacked bands. Both must merge into
  // one rectangle, so that equal areas compare equal however they were made.
  TRegion halves = TRegion(TRect{0, 0, 2, 4}).Union(TRegion(TRect{2, 0, 4, 4}));
  TRegion stacked = TRegion(TRect{0, 0, 4, 1}).Union(TRegion(TRect{0, 1, 4, 4}));
  EXPECT_TRUE(halves == TRegion(TRect{0, 0, 4, 4}));
  EXPECT_TRUE(stacked == halves);
  EXPECT_TRUE(halves.IsRect());
  TRegion r = TRegion::FromRects({{0, 0, 2, 2}, {1, 1, 3, 3}, {5, 5, 5, 9}});
  // Row 0 spans columns 0 to 1, row 1 spans 0 to 2 and row 2 spans 1 to 2, so no two rows can
  // merge.
  EXPECT_EQ(r.Rects().size(), 3u) << "three bands; the empty rectangle is dropped";
}

TEST(Regions, ApiCalls) {
  HRGN a = CreateRectRgn(4, 4, 0, 0);  // corners in any order
  HRGN b = CreateRectRgnIndirect(TRect{2, 0, 6, 2});
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(d, 5, 1));
  // Point (5, 3) is inside the bounding box but outside the L-shaped union, so testing the box
  // alone would not do.
  EXPECT_FALSE(PtInRegion(d, 5, 3));
  EXPECT_TRUE(RectInRegion(d, TRect{5, 1, 9, 9}));
  EXPECT_FALSE(RectInRegion(d, TRect{4, 2, 9, 9}));
  EXPECT_EQ(CombineRgn(d, d, a, RGN_AND), SIMPLEREGION) << "a source may be the destination";
  EXPECT_TRUE(EqualRgn(d, a));
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_COPY), SIMPLEREGION);
  // RGN_COPY ignores the second source and accepts null for it; RGN_OR needs both.
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), RGN_ERROR);
  EXPECT_EQ(CombineRgn(d, a, b, 77), RGN_ERROR);
  EXPECT_EQ(OffsetRgn(d, 10, 20), SIMPLEREGION);
  TRect box;
  EXPECT_EQ(GetRgnBox(d, box), SIMPLEREGION);
  // The failed calls left d as the copy of a, 4 by 4 at the origin, which the offset then moved by
  // (10, 20).
  EXPECT_EQ(box, (TRect{10, 20, 14, 24}));
  SetRectRgn(d, 1, 1, 2, 2);
  EXPECT_TRUE(PtInRegion(d, 1, 1));
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(d));
  EXPECT_FALSE(DeleteObject(static_cast<HRGN>(nullptr)));
}

}  // namespace
