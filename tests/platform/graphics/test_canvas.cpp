/*
 * Draws lines, shapes, fills and bitmap copies on tiny bitmaps and reads the pixels back, as a
 * text picture or singly. Drawing goes through TCanvas or through GDI-style calls on the device
 * context that its Handle returns. The fixture's tests share one bitmap, B, and C() asks it for
 * its canvas at each call. Putting a new bitmap in B therefore gives a case a fresh pen, brush,
 * clip and pen position, and a device context fetched before that has to be fetched again. The
 * last two tests make their own canvases, one with no surface and one on a cairo surface.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/graphics/canvas.h"
#include "tests/platform/graphics/pixels.h"

namespace {

// GoogleTest builds a new fixture object for each test, so pen, brush or clip changes made in one
// test don't reach the next.
class CanvasTest : public ::testing::Test {
 protected:
  // A Picture of this bitmap has rows of nine characters, eight pixels and a newline, which
  // matters to tests that cut out a row with substr.
  TOwnedPtr<TBitmap> B = MakeBitmap(8, 6);
  // Looks the canvas up through B each time. A TCanvas pointer kept across an assignment to B
  // would belong to the bitmap that was replaced.
  TCanvas* C() { return B->Canvas(); }
};

TEST_F(CanvasTest, LineToLeavesOutTheEndPoint) {
  struct Case {
    const char* Name;
    TPoint From, To;
    const char* Expect;
  };
  // Each direction leaves out its own end, not the rightmost or lowest pixel: going left from 5 to
  // 1 on row 2 inks columns 5, 4, 3 and 2.
  const Case cases[] = {
      {"right", {1, 1}, {5, 1},
       "........\n.####...\n........\n........\n........\n........\n"},
      {"left", {5, 2}, {1, 2},
       "........\n........\n..####..\n........\n........\n........\n"},
      {"down", {3, 0}, {3, 4},
       "...#....\n...#....\n...#....\n...#....\n........\n........\n"},
      {"diagonal", {0, 0}, {4, 4},
       "#.......\n.#......\n..#.....\n...#....\n........\n........\n"},
      {"single point line draws nothing", {2, 2}, {2, 2},
       "........\n........\n........\n........\n........\n........\n"},
  };
  for (const Case& c : cases) {
    B = MakeBitmap(8, 6);
    C()->MoveTo(c.From.X, c.From.Y);
    C()->LineTo(c.To.X, c.To.Y);
    EXPECT_EQ(Picture(B.get()), c.Expect) << c.Name;
    // The pen moves to the end point although that pixel stays undrawn. A following LineTo starts
    // there and draws it, so joined segments paint their shared point once, which inverting pens
    // depend on.
    EXPECT_EQ(C()->PenPos(), c.To) << c.Name;
  }
}

TEST_F(CanvasTest, LinesReachingFarOutsideDrawOnlyWhatShows) {
  // Walking two thousand million points would take minutes; only the visible part is walked.
  C()->MoveTo(-2000000000, -2000000000);
  // The two ends lie 4,000,000,000 apart on each axis, more than a signed 32-bit number holds, so
  // the line's length has to be computed in a wider type before it is clipped.
  C()->LineTo(2000000000, 2000000000);
  EXPECT_EQ(Px(B.get(), 3, 3), clBlack);
  EXPECT_EQ(Px(B.get(), 4, 3), clWhite);
  // A width of 3 around row 1 covers rows 0 to 2. The pixel checked, (7, 2), is in the last column
  // and the lowest of these rows, which the diagonal did not touch.
  C()->Pen()->SetWidth(3);
  C()->MoveTo(-2000000000, 1);
  C()->LineTo(2000000000, 1);
  EXPECT_EQ(Px(B.get(), 7, 2), clBlack);
}

TEST_F(CanvasTest, RectangleOutlineInsideAndFillWithBrush) {
  C()->Pen()->SetColor(clBlack);
  C()->Brush()->SetColor(clRed);
  C()->Rectangle(1, 1, 6, 5);
  // With red as background, '#' stands for both the white outside and the black outline. The
  // picture proves the 3 by 2 interior, columns 2 to 4 of rows 2 and 3, and the single pixels
  // below tell outline from outside.
  EXPECT_EQ(Picture(B.get(), clRed), "########\n########\n##...###\n##...###\n########\n########\n");
  EXPECT_EQ(Px(B.get(), 1, 1), clBlack);
  EXPECT_EQ(Px(B.get(), 5, 4), clBlack);
  EXPECT_EQ(Px(B.get(), 2, 2), clRed);
  EXPECT_EQ(Px(B.get(), 4, 3), clRed);
}

TEST_F(CanvasTest, RectangleWithoutPenIsOnePixelSmaller) {
  C()->Pen()->SetStyle(psClear);
  C()->Brush()->SetColor(clBlue);
  // With a pen the box would reach column 4 and row 3. Without one the fill stops a pixel earlier
  // on the right and bottom, leaving columns 1 to 3 of rows 1 and 2.
  C()->Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Picture(B.get()), "........\n.###....\n.###....\n........\n........\n........\n");
}

TEST_F(CanvasTest, WidePensAreCentredUnlessInsideFrame) {
  struct Case {
    const char* Name;
    TPenStyle Style;
    Integer Width;
    TPoint Outside, PenA, PenB, Fill;
  };
  // Both boxes start at 2. A centred pen of width 3 covers 1 to 3, so it spills one pixel outside;
  // an inside-frame pen of width 2 covers 2 and 3 and leaves pixel 1 white. In both cases the fill
  // begins at 4.
  const Case cases[] = {
      {"centred", psSolid, 3, {0, 0}, {1, 1}, {3, 3}, {4, 4}},
      {"inside", psInsideFrame, 2, {1, 1}, {2, 2}, {3, 3}, {4, 4}},
  };
  for (const Case& c : cases) {
    B = MakeBitmap(10, 10);
    C()->Pen()->SetStyle(c.Style);
    C()->Pen()->SetWidth(c.Width);
    C()->Brush()->SetColor(clRed);
    C()->Rectangle(2, 2, 8, 8);
    EXPECT_EQ(Px(B.get(), c.Outside.X, c.Outside.Y), clWhite) << c.Name;
    EXPECT_EQ(Px(B.get(), c.PenA.X, c.PenA.Y), clBlack) << c.Name;
    EXPECT_EQ(Px(B.get(), c.PenB.X, c.PenB.Y), clBlack) << c.Name;
    EXPECT_EQ(Px(B.get(), c.Fill.X, c.Fill.Y), clRed) << c.Name;
  }
  // The same centring for a plain line: width 3 on row 5 inks rows 4, 5 and 6.
  B = MakeBitmap(10, 10);
  C()->Pen()->SetWidth(3);
  C()->MoveTo(2, 5);
  C()->LineTo(8, 5);
  EXPECT_EQ(Px(B.get(), 5, 4), clBlack) << "three pixels thick";
  EXPECT_EQ(Px(B.get(), 5, 6), clBlack);
  EXPECT_EQ(Px(B.get(), 5, 7), clWhite);
}

TEST_F(CanvasTest, PatternBrushTilesFromTheDeviceOrigin) {
  TOwnedPtr<TBitmap> pattern = MakeBitmap(2, 2, clWhite);
  pattern->Canvas()->SetPixels(0, 0, clBlue);
  C()->Brush()->SetBitmap(pattern.get());
  // The rectangle starts at (1, 1) on purpose. Tiling from the bitmap's origin puts blue where x
  // and y are both even, so (2, 2) is blue and (1, 1) white; tiling from the rectangle's corner
  // would give the reverse.
  C()->FillRect(TRect{1, 1, 6, 5});
  EXPECT_EQ(Px(B.get(), 2, 2), clBlue);
  EXPECT_EQ(Px(B.get(), 4, 2), clBlue);
  EXPECT_EQ(Px(B.get(), 3, 2), clWhite);
  EXPECT_EQ(Px(B.get(), 1, 1), clWhite);
  // The pattern is a local and is destroyed before the fixture's B, so the brush lets go of it
  // first.
  C()->Brush()->SetBitmap(nullptr);
}

TEST_F(CanvasTest, FillRectAndFrameRectCoverHalfOpenRectangles) {
  C()->Brush()->SetColor(clGreen);
  C()->FillRect(TRect{2, 1, 5, 3});
  EXPECT_EQ(Picture(B.get()), "........\n..###...\n..###...\n........\n........\n........\n");
  B = MakeBitmap(8, 6);
  C()->Brush()->SetColor(clGreen);
  // FrameRect draws its one-pixel frame with the brush, not the pen: columns 1 to 5 and rows 1 to
  // 4, with the inside untouched.
  C()->FrameRect(TRect{1, 1, 6, 5});
  EXPECT_EQ(Picture(B.get()), "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n");
  B = MakeBitmap(8, 6);
  C()->Brush()->SetStyle(bsClear);
  C()->FillRect(TRect{0, 0, 8, 6});
  EXPECT_EQ(Ink(B.get()), 0) << "a clear brush fills nothing";
}

TEST_F(CanvasTest, XorAndNotPensInvertTwiceBack) {
  B = MakeBitmap(8, 6, clSilver);
  C()->Brush()->SetColor(clNavy);
  // Half navy and half silver, so that inverting is tried on two different colours.
  C()->FillRect(TRect{0, 0, 4, 6});
  TOwnedPtr<TBitmap> before(New<TBitmap>());
  before->Assign(B.get());
  for (TPenMode mode : {pmNot, pmXor}) {
    C()->Pen()->SetMode(mode);
    // XOR with white flips all 24 colour bits, the same effect that pmNot has whatever the pen's
    // colour.
    C()->Pen()->SetColor(clWhite);
    C()->Brush()->SetStyle(bsClear);
    // Where the shapes cross, a pixel flips more than once in a pass. Two equal passes still add
    // up to an even number of flips, so the picture must come back exactly; MoveTo makes both
    // passes start the line at the same point.
    for (int pass = 0; pass < 2; ++pass) {
      C()->Rectangle(1, 1, 7, 5);
      C()->MoveTo(0, 0);
      C()->LineTo(7, 5);
      C()->Ellipse(0, 0, 8, 6);
      if (pass == 0) {
        // The change shows in the silver half, where '.' becomes '#'. Navy pixels are '#' before
        // and after inversion.
        EXPECT_NE(Picture(B.get(), clSilver), Picture(before.get(), clSilver));
      }
    }
    // Exact colours are compared here, because Picture would hide a wrong colour in the navy half.
    for (Integer y = 0; y < 6; ++y) {
      for (Integer x = 0; x < 8; ++x) {
        ASSERT_EQ(Px(B.get(), x, y), Px(before.get(), x, y)) << mode << " at " << x << "," << y;
      }
    }
  }
  C()->Pen()->SetMode(pmNot);
  C()->MoveTo(0, 5);
  C()->LineTo(3, 5);
  // Navy is $800000 and inverts to $7FFFFF. The mask removes the top byte, which ~ also sets.
  EXPECT_EQ(Px(B.get(), 0, 5), static_cast<TColor>(~clNavy & 0xFFFFFF));
  EXPECT_EQ(Px(B.get(), 3, 5), clNavy) << "the end point stays";
}

TEST_F(CanvasTest, InvertRectAndFocusRectRestoreWhenDrawnTwice) {
  C()->Brush()->SetColor(clYellow);
  C()->FillRect(TRect{0, 0, 3, 6});
  TOwnedPtr<TBitmap> before(New<TBitmap>());
  before->Assign(B.get());
  HDC dc = C()->Handle();
  InvertRect(dc, TRect{1, 1, 6, 5});
  EXPECT_EQ(Px(B.get(), 1, 1), static_cast<TColor>(~clYellow & 0xFFFFFF));
  EXPECT_EQ(Px(B.get(), 5, 4), clBlack);
  // Undoes the first inversion, so that the count below sees nothing but the focus rectangle.
  InvertRect(dc, TRect{1, 1, 6, 5});
  C()->DrawFocusRect(TRect{0, 0, 8, 6});
  int changed = 0;
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 8; ++x) changed += Px(B.get(), x, y) != Px(before.get(), x, y);
  // The frame of an 8 by 6 box has 2 * (8 + 6) - 4 = 24 pixels, its corners counted once.
  EXPECT_EQ(changed, 12) << "every other pixel of the 24-pixel frame";
  C()->DrawFocusRect(TRect{0, 0, 8, 6});
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 8; ++x) ASSERT_EQ(Px(B.get(), x, y), Px(before.get(), x, y));
}

TEST_F(CanvasTest, FocusRectFollowsTheTextAndBackgroundColours) {
  // Black background and white text invert the pixels the default colours leave alone.
  HDC dc = C()->Handle();
  C()->DrawFocusRect(TRect{0, 0, 4, 1});
  std::string normal = Picture(B.get()).substr(0, 4);
  // A clean bitmap for the second drawing; the device context is fetched again because the old one
  // belonged to the bitmap just replaced.
  B = MakeBitmap(8, 6);
  dc = C()->Handle();
  // Each setter returns the colour it replaces, which also checks the defaults: white background
  // and black text.
  COLORREF oldBk = SetBkColor(dc, 0x000000), oldText = SetTextColor(dc, 0xFFFFFF);
  DrawFocusRect(dc, TRect{0, 0, 4, 1});
  EXPECT_EQ(oldBk, 0xFFFFFFu);
  EXPECT_EQ(oldText, 0x000000u);
  std::string swapped = Picture(B.get()).substr(0, 4);
  EXPECT_EQ(normal, "#.#.");
  // Swapping the two colours shifts the dots by one pixel, so the two drawings together cover the
  // row.
  EXPECT_EQ(swapped, ".#.#");
}

TEST_F(CanvasTest, ToolSelectionSetsTheDeviceContextColours) {
  HDC dc = C()->Handle();
  C()->Font()->SetColor(clRed);
  C()->Brush()->SetColor(clBlue);
  // Asking for the handle after the tools changed is the point at which the font's and brush's
  // colours must show in the device context.
  dc = C()->Handle();
  EXPECT_EQ(GetTextColor(dc), ColorToRGB(clRed));
  EXPECT_EQ(GetBkColor(dc), ColorToRGB(clBlue));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // A colour set directly on the device context survives another call of Handle while the font is
  // unchanged. Changing the font then overrides it.
  SetTextColor(dc, 0x00FF00);
  EXPECT_EQ(GetTextColor(C()->Handle()), 0x00FF00u) << "holds until the font changes";
  C()->Font()->SetColor(clBlack);
  EXPECT_EQ(GetTextColor(C()->Handle()), 0u);
  C()->Brush()->SetStyle(bsClear);
  EXPECT_EQ(GetBkMode(C()->Handle()), TRANSPARENT);
  // Both the background colour and the clip are changed after the save, and RestoreDC has to bring
  // both back.
  Integer saved = SaveDC(dc);
  SetBkColor(dc, 0x123456);
  IntersectClipRect(dc, 0, 0, 2, 2);
  EXPECT_TRUE(RestoreDC(dc, saved));
  EXPECT_NE(GetBkColor(dc), 0x123456u);
  EXPECT_EQ(C()->ClipRect(), (TRect{0, 0, 8, 6}));
  // The one saved state was used up by the restore above, so level 5 does not exist and the call
  // reports failure.
  EXPECT_FALSE(RestoreDC(dc, 5));
}

TEST_F(CanvasTest, ClippingLimitsEveryOperation) {
  HDC dc = C()->Handle();
  EXPECT_EQ(IntersectClipRect(dc, 1, 1, 7, 5), SIMPLEREGION);
  // Cutting a hole from the middle of the clip leaves an area that one rectangle can't describe,
  // hence COMPLEXREGION.
  EXPECT_EQ(ExcludeClipRect(dc, 3, 2, 5, 4), COMPLEXREGION);
  C()->Brush()->SetColor(clBlack);
  C()->FillRect(TRect{0, 0, 8, 6});
  // The fill covers the whole bitmap, so the picture is the clip itself: columns 1 to 6 of rows 1
  // to 4, without columns 3 and 4 of rows 2 and 3.
  EXPECT_EQ(Picture(B.get()), "........\n.######.\n.##..##.\n.##..##.\n.######.\n........\n");
  // ClipRect gives the bounding box, in which the hole doesn't show.
  EXPECT_EQ(C()->ClipRect(), (TRect{1, 1, 7, 5}));
  EXPECT_EQ(C()->Pixels(0, 0), static_cast<TColor>(CLR_INVALID)) << "outside the clip";
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(C()->ClipRect(), (TRect{0, 0, 8, 6}));
  HRGN r = CreateRectRgn(0, 0, 2, 2);
  SelectClipRgn(dc, r);
  // The region is deleted before anything is drawn, yet the line below must still be clipped to
  // two pixels. The device context needs its own copy of the selected region.
  DeleteObject(r);
  C()->MoveTo(0, 0);
  C()->LineTo(8, 0);
  EXPECT_EQ(Picture(B.get()).substr(0, 8), "##......");
}

TEST_F(CanvasTest, ViewportOriginMovesDrawingAndClipStaysInDevicePixels) {
  HDC dc = C()->Handle();
  SetViewportOrgEx(dc, 2, 1, nullptr);
  C()->Brush()->SetColor(clBlack);
  C()->FillRect(TRect{0, 0, 2, 2});
  EXPECT_EQ(Picture(B.get()), "........\n..##....\n..##....\n........\n........\n........\n");
  // The clip is the same eight by six device pixels, reported in logical coordinates: each edge
  // less the origin (2, 1), so 0 becomes -2 and 8 becomes 6.
  EXPECT_EQ(C()->ClipRect(), (TRect{-2, -1, 6, 5}));
  EXPECT_EQ(C()->Pixels(0, 0), clBlack);
}

TEST_F(CanvasTest, PixelsReadAndWrite) {
  C()->SetPixels(3, 2, clMaroon);
  EXPECT_EQ(C()->Pixels(3, 2), clMaroon);
  C()->SetPixels(3, 3, clBtnFace);
  // A system colour is resolved when written, so reading gives its RGB value and not the index
  // form.
  EXPECT_EQ(C()->Pixels(3, 3), static_cast<TColor>(ColorToRGB(clBtnFace)));
  EXPECT_EQ(C()->Pixels(8, 0), static_cast<TColor>(CLR_INVALID));
  EXPECT_EQ(C()->Pixels(-1, 0), static_cast<TColor>(CLR_INVALID));
}

TEST_F(CanvasTest, FloodFillBorderAndSurface) {
  B = MakeBitmap(7, 7);
  C()->Pen()->SetColor(clBlack);
  C()->Brush()->SetStyle(bsClear);
  C()->Rectangle(1, 1, 6, 6);
  // Giving the clear brush a colour makes it paint again, which the red interior below relies on.
  C()->Brush()->SetColor(clRed);
  // With fsBorder the colour names where to stop: the fill crosses pixels of any other colour
  // until it meets black.
  C()->FloodFill(3, 3, clBlack, fsBorder);
  EXPECT_EQ(Px(B.get(), 3, 3), clRed);
  EXPECT_EQ(Px(B.get(), 2, 2), clRed);
  EXPECT_EQ(Px(B.get(), 0, 0), clWhite) << "outside the border";
  EXPECT_EQ(Px(B.get(), 1, 1), clBlack);
  C()->Brush()->SetColor(clLime);
  // With fsSurface the colour names what to cover: the fill runs round the white margin to (6, 6)
  // and can't cross the black outline.
  C()->FloodFill(0, 0, clWhite, fsSurface);
  EXPECT_EQ(Px(B.get(), 0, 0), clLime);
  EXPECT_EQ(Px(B.get(), 6, 6), clLime);
  EXPECT_EQ(Px(B.get(), 3, 3), clRed);
  C()->Brush()->SetColor(clRed);
  // A pixel just painted still matches the surface colour, so a fill that tested colour alone
  // would keep finding it.
  C()->FloodFill(3, 3, clRed, fsSurface);  // same colour: must end
  EXPECT_EQ(Px(B.get(), 3, 3), clRed);
}

TEST_F(CanvasTest, LineDDAYieldsThePointsLineToDraws) {
  std::vector<TPoint> pts;
  LineDDA(0, 0, 5, 2, [&](Integer x, Integer y) { pts.push_back({x, y}); });
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(pts.front(), (TPoint{0, 0}));
  C()->MoveTo(0, 0);
  C()->LineTo(5, 2);
  for (const TPoint& p : pts) EXPECT_EQ(Px(B.get(), p.X, p.Y), clBlack);
  // Five points are yielded, each is black, and five pixels are inked in all, so line and callback
  // agree on the path.
  EXPECT_EQ(Ink(B.get()), 5);
  struct Ctx {
    int n = 0;
  } ctx;
  // The other form of LineDDA hands a number through to the callback. The lambda captures nothing
  // and reaches the counter through that number.
  LineDDA(
      0, 0, 0, 3, [](Integer, Integer, LPARAM d) { ++reinterpret_cast<Ctx*>(d)->n; },
      reinterpret_cast<LPARAM>(&ctx));
  EXPECT_EQ(ctx.n, 3);
}

TEST_F(CanvasTest, DottedPenGapsTakeTheBackgroundWhenOpaque) {
  B = MakeBitmap(12, 2, clSilver);
  C()->Pen()->SetStyle(psDot);
  C()->Brush()->SetColor(clWhite);  // solid: gaps white
  C()->MoveTo(0, 0);
  C()->LineTo(12, 0);
  // The bitmap is silver, so a gap left unpainted would appear as '#' here.
  EXPECT_EQ(Picture(B.get(), clWhite).substr(0, 12), "###...###...");
  C()->Brush()->SetStyle(bsClear);  // transparent: gaps stay silver
  C()->MoveTo(0, 1);
  C()->LineTo(12, 1);
  // Row 1 starts at offset 13, after twelve pixels and a newline.
  EXPECT_EQ(Picture(B.get(), clSilver).substr(13, 12), "###...###...");
}

TEST_F(CanvasTest, EllipseAndRoundRectStayInsideTheirBox) {
  B = MakeBitmap(10, 10);
  C()->Brush()->SetColor(clRed);
  // The box covers columns 1 to 8, so column x mirrors to 9 - x, as the loop below uses.
  C()->Ellipse(1, 1, 9, 9);
  EXPECT_EQ(Px(B.get(), 5, 5), clRed);
  EXPECT_EQ(Px(B.get(), 1, 1), clWhite) << "corners are outside";
  EXPECT_EQ(Px(B.get(), 0, 5), clWhite);
  EXPECT_EQ(Px(B.get(), 9, 5), clWhite);
  EXPECT_EQ(Px(B.get(), 1, 5), clBlack) << "the outline touches the box's left side";
  EXPECT_EQ(Px(B.get(), 8, 4), clBlack) << "and its right side at Right - 1";
  // Symmetric left to right.
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 1; x < 5; ++x) ASSERT_EQ(Px(B.get(), x, y), Px(B.get(), 9 - x, y)) << x << "," << y;
  B = MakeBitmap(10, 10);
  C()->RoundRect(0, 0, 10, 10, 4, 4);
  EXPECT_EQ(Px(B.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(B.get(), 0, 5), clBlack);
  EXPECT_EQ(Px(B.get(), 5, 9), clBlack);
}

TEST_F(CanvasTest, PolygonAndPolyline) {
  B = MakeBitmap(8, 8);
  C()->Brush()->SetColor(clBlue);
  // The outline returns to its first vertex, so each corner starts an edge and gets drawn. The
  // shape reaches column 6 itself, where Rectangle would stop at Right - 1.
  C()->Polygon({{1, 1}, {6, 1}, {6, 6}, {1, 6}});
  EXPECT_EQ(Px(B.get(), 1, 1), clBlack);
  EXPECT_EQ(Px(B.get(), 6, 6), clBlack) << "a closed outline includes every vertex";
  EXPECT_EQ(Px(B.get(), 3, 3), clBlue);
  EXPECT_EQ(Px(B.get(), 7, 7), clWhite);
  B = MakeBitmap(8, 8);
  C()->Polyline({{0, 0}, {4, 0}, {4, 4}});
  EXPECT_EQ(Px(B.get(), 4, 0), clBlack);
  EXPECT_EQ(Px(B.get(), 4, 3), clBlack);
  EXPECT_EQ(Px(B.get(), 4, 4), clWhite) << "the last point is not drawn";
}

TEST_F(CanvasTest, HatchedBrushDrawsItsLinesOnly) {
  B = MakeBitmap(8, 8);
  C()->Brush()->SetColor(clBlack);
  C()->Brush()->SetStyle(bsHorizontal);
  C()->FillRect(TRect{0, 0, 8, 8});
  // A hatch repeating every eight rows crosses this area once; a denser one would ink sixteen
  // pixels or more.
  EXPECT_EQ(Ink(B.get()), 8) << "one line of eight, background left transparent";
}

TEST_F(CanvasTest, CopyRectAndBitBltRasterOperations) {
  TOwnedPtr<TBitmap> src = MakeBitmap(4, 4, clRed);
  src->Canvas()->SetPixels(0, 0, clBlue);
  C()->CopyRect(TRect{2, 1, 6, 5}, src->Canvas(), TRect{0, 0, 4, 4});
  EXPECT_EQ(Px(B.get(), 2, 1), clBlue);
  EXPECT_EQ(Px(B.get(), 5, 4), clRed);
  EXPECT_EQ(Px(B.get(), 6, 4), clWhite);
  // Stretched to twice the size: each source pixel covers two by two.
  B = MakeBitmap(8, 8);
  C()->CopyRect(TRect{0, 0, 8, 8}, src->Canvas(), TRect{0, 0, 4, 4});
  EXPECT_EQ(Px(B.get(), 1, 1), clBlue);
  EXPECT_EQ(Px(B.get(), 2, 1), clRed);
  // SRCINVERT twice restores; SRCAND with white keeps; DSTINVERT ignores the source.
  B = MakeBitmap(4, 4, clGreen);
  // Taken after B was replaced, so that d belongs to the green bitmap.
  HDC d = C()->Handle(), s = src->Canvas()->Handle();
  BitBlt(d, 0, 0, 4, 4, s, 0, 0, SRCINVERT);
  // $008000 xor $0000FF gives $0080FF.
  EXPECT_EQ(Px(B.get(), 1, 1), static_cast<TColor>(clGreen ^ clRed));
  BitBlt(d, 0, 0, 4, 4, s, 0, 0, SRCINVERT);
  EXPECT_EQ(Px(B.get(), 1, 1), clGreen);
  PatBlt(d, 0, 0, 2, 2, DSTINVERT);
  EXPECT_EQ(Px(B.get(), 0, 0), static_cast<TColor>(~clGreen & 0xFFFFFF));
  PatBlt(d, 0, 0, 1, 1, BLACKNESS);
  PatBlt(d, 1, 0, 1, 1, WHITENESS);
  EXPECT_EQ(Px(B.get(), 0, 0), clBlack);
  EXPECT_EQ(Px(B.get(), 1, 0), clWhite);
  // A copy within one canvas reads the pixels as they were.
  B = MakeBitmap(4, 1);
  C()->SetPixels(0, 0, clBlack);
  // Source columns 0 to 2 overlap destination columns 1 to 3. Copying in place from left to right
  // would spread the black pixel along the row and give "####".
  BitBlt(C()->Handle(), 1, 0, 3, 1, C()->Handle(), 0, 0, SRCCOPY);
  EXPECT_EQ(Picture(B.get()).substr(0, 4), "##..");
}

TEST_F(CanvasTest, MonochromeSourceTakesTheDestinationColours) {
  TOwnedPtr<TBitmap> mono = MakeBitmap(2, 1);
  mono->SetPixelFormat(pf1bit);
  mono->Canvas()->SetPixels(0, 0, clBlack);
  ASSERT_TRUE(mono->Monochrome());
  HDC d = C()->Handle();
  // The colours are set on the destination, since that is where a monochrome source takes them
  // from.
  SetTextColor(d, ColorToRGB(clRed));
  SetBkColor(d, ColorToRGB(clBlue));
  BitBlt(d, 0, 0, 2, 1, mono->Canvas()->Handle(), 0, 0, SRCCOPY);
  EXPECT_EQ(Px(B.get(), 0, 0), clRed) << "black gives the text colour";
  EXPECT_EQ(Px(B.get(), 1, 0), clBlue) << "white gives the background colour";
}

TEST_F(CanvasTest, BrushCopyReplacesOneColourByTheBrush) {
  TOwnedPtr<TBitmap> src = MakeBitmap(3, 1, clFuchsia);
  src->Canvas()->SetPixels(1, 0, clBlack);
  C()->Brush()->SetColor(clBtnFace);
  C()->BrushCopy(TRect{0, 0, 3, 1}, src.get(), TRect{0, 0, 3, 1}, clFuchsia);
  EXPECT_EQ(Px(B.get(), 0, 0), static_cast<TColor>(ColorToRGB(clBtnFace)));
  EXPECT_EQ(Px(B.get(), 1, 0), clBlack);
}

TEST_F(CanvasTest, DrawTransparentBitmapSkipsItsTransparentColour) {
  TOwnedPtr<TBitmap> src = MakeBitmap(2, 2, clFuchsia);
  src->Canvas()->SetPixels(0, 0, clNavy);
  src->SetTransparent(true);
  src->SetTransparentColor(clFuchsia);
  B = MakeBitmap(4, 4, clYellow);
  // Source pixel (1, 1) lands on (2, 2). It is fuchsia and skipped, so the yellow beneath remains;
  // with transparency off, the same call paints it.
  C()->Draw(1, 1, src.get());
  EXPECT_EQ(Px(B.get(), 1, 1), clNavy);
  EXPECT_EQ(Px(B.get(), 2, 2), clYellow);
  src->SetTransparent(false);
  C()->Draw(1, 1, src.get());
  EXPECT_EQ(Px(B.get(), 2, 2), clFuchsia);
  C()->StretchDraw(TRect{0, 0, 4, 4}, src.get());
  EXPECT_EQ(Px(B.get(), 1, 1), clNavy);
  EXPECT_EQ(Px(B.get(), 3, 3), clFuchsia);
}

TEST(CanvasWithoutSurface, RaisesOnDrawingButMeasures) {
  // No surface is attached, so drawing raises, while measuring text needs none. An empty bitmap's
  // canvas differs: it accepts the call and draws nothing.
  TOwnedPtr<TCanvas> c(New<TCanvas>());
  EXPECT_THROW(c->FillRect(TRect{0, 0, 1, 1}), EInvalidOperation);
  EXPECT_GT(c->TextWidth("abc"), 0);
  TOwnedPtr<TBitmap> empty(New<TBitmap>());
  EXPECT_NO_THROW(empty->Canvas()->FillRect(TRect{0, 0, 5, 5})) << "an empty bitmap draws nothing";
}

TEST(CanvasOnSurface, DrawsOnACairoSurfaceItIsGiven) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  TOwnedPtr<TCanvas> c(New<TCanvas>(s));
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect{0, 0, 4, 4});
  // Cairo requires a flush before a surface's memory is read directly.
  cairo_surface_flush(s);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // Index 5 is column 1 of row 1, four pixels to a row. Red is the low byte of a TColor but bits
  // 16 to 23 here, and the alpha byte must be filled in too.
  EXPECT_EQ(px[5], 0xFFFF0000u) << "opaque red in cairo's layout";
  // The canvas goes before the surface it draws on.
  c.reset();
  cairo_surface_destroy(s);
  cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
  // An alpha-only surface has no colour channels and is refused by the constructor. The test still
  // holds it and destroys it.
  EXPECT_THROW(New<TCanvas>(a8), EInvalidGraphicOperation);
  cairo_surface_destroy(a8);
}

}  // namespace
