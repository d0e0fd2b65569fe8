// Invalid regions, painting, device contexts, ScrollWindowEx and the frame.
#include <unistd.h>

#include <string>

#include "ui_fixture.h"

namespace {
// Checks how invalid areas become pixels, by reading back update rectangles, message counts and
// single pixels. A test puts a red probe on a white form, lets RunUntilIdle do the first paint,
// then invalidates, scrolls, reframes or hides and looks at the result. Painting happens when the
// queue runs empty, so update rectangles are read before the next RunUntilIdle and repainted
// pixels after it. Colours keep red in the low byte, which is why kRed is 0x0000FF and kBlue
// 0xFF0000.
constexpr Integer kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
}

using PaintTest = UiTest;

TEST_F(PaintTest, ACustomControlPaintsWhenTheQueueIsEmpty) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  EXPECT_EQ(P->Paints, 0) << "painting waits for the queue to empty";
  RunUntilIdle();
  EXPECT_EQ(P->Paints, 1);
  EXPECT_EQ(WindowPixel(P->Handle(), 0, 0), kRed);
  // The last pixel of a 50 by 40 probe, so the paint is seen to reach both far edges.
  EXPECT_EQ(WindowPixel(P->Handle(), 49, 39), kRed);
  EXPECT_EQ(WindowPixel(F->Handle(), 5, 5), kWhite) << "the form's background";
  // And it reached the screen.
  TPoint S = At(P, 1, 1);
  EXPECT_EQ(Headless().ScreenPixel(S.X, S.Y), static_cast<uint32_t>(kRed));
  RunUntilIdle();
  EXPECT_EQ(P->Paints, 1) << "nothing invalid, no paint";
}

TEST_F(PaintTest, InvalidationCollectsAndValidationRemoves) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  HWND H = P->Handle();
  TRect A{0, 0, 10, 10}, B{20, 20, 30, 30};
  InvalidateRect(H, &A, false);
  InvalidateRect(H, &B, true);
  TRect U;
  ASSERT_TRUE(GetUpdateRect(H, &U, false));
  // The rectangle is the bounding box of the two squares; the region itself holds only the
  // squares.
  EXPECT_EQ(U, (TRect{0, 0, 30, 30}));
  ValidateRect(H, &A);
  ASSERT_TRUE(GetUpdateRect(H, &U, false));
  // Exactly B is left, which proves that a region is kept and not just its box: the box 0,0,30,30
  // without its corner A would still have the bounds 0,0,30,30.
  EXPECT_EQ(U, B);
  ValidateRect(H, nullptr);
  EXPECT_FALSE(GetUpdateRect(H, &U, false));
  RunUntilIdle();
  // The one paint is the first one; a window validated in full gets no other.
  EXPECT_EQ(P->Paints, 1);
}

TEST_F(PaintTest, BeginPaintClipsToTheInvalidRegion) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  // Paint green where it is invalid only.
  P->SetWindowProc([P, Old = P->WindowProc()](TMessage& M) {
    // Only a paint without a device context in WParam is taken over; other messages go on to the
    // old procedure.
    if (M.Msg == WM_PAINT && M.WParam == 0) {
      TPaintStruct PS;
      HDC DC = BeginPaint(P->Handle(), PS);
      DC->Brush()->SetColor(static_cast<TColor>(kGreen));
      // Fills the whole client on purpose: the clipping set by BeginPaint alone must hold the
      // green inside the invalid square.
      DC->FillRect(TRect{0, 0, 50, 40});
      EndPaint(P->Handle(), PS);
      // Leaving here keeps the old procedure from painting its red over the green.
      return;
    }
    Old(M);
  });
  TRect R{5, 5, 15, 15};
  InvalidateRect(P->Handle(), &R, false);
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(P->Handle(), 5, 5), kGreen);
  EXPECT_EQ(WindowPixel(P->Handle(), 14, 14), kGreen);
  // Right and bottom are exclusive: for 5,5,15,15 the pixel 14,14 is the last one inside and 15,15
  // the first outside.
  EXPECT_EQ(WindowPixel(P->Handle(), 15, 15), kRed);
  EXPECT_EQ(WindowPixel(P->Handle(), 30, 30), kRed);
  P->SetWindowProc(nullptr);
}

TEST_F(PaintTest, EraseComesWithTheEraseFlagOnly) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  // Drops the messages of the first paint, so the counts below belong to one invalidation each.
  P->Messages.clear();
  InvalidateRect(P->Handle(), nullptr, false);
  RunUntilIdle();
  EXPECT_EQ(P->Count(WM_PAINT), 1);
  EXPECT_EQ(P->Count(WM_ERASEBKGND), 0);
  P->Messages.clear();
  InvalidateRect(P->Handle(), nullptr, true);
  RunUntilIdle();
  EXPECT_EQ(P->Count(WM_ERASEBKGND), 1);
}

TEST_F(PaintTest, ChildrenPaintAboveTheirParent) {
  // The form has no WS_CLIPCHILDREN effect on the shared surface here: a probe without it
  // (a plain parent) repaints, and the child it covers paints again after it.
  TForm* F = MakeForm();
  TProbeControl* Outer = MakeProbe(F, 10, 10, 100, 80);
  Outer->SetControlStyle(Outer->ControlStyle() - TControlStyle{csAcceptsControls});
  // The window is made again so that it is created with the changed style, and before Inner
  // exists.
  Outer->RecreateWnd();
  TProbeControl* Inner = MakeProbe(Outer, 10, 10, 20, 20);
  Inner->SetColor(static_cast<TColor>(kBlue));
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(Inner->Handle(), 5, 5), kBlue);
  Integer Before = Inner->Paints;
  Outer->Invalidate();
  RunUntilIdle();
  // Only Outer was invalidated. Inner must paint again all the same, or Outer's red would stay
  // over its blue.
  EXPECT_GT(Inner->Paints, Before);
  EXPECT_EQ(WindowPixel(Inner->Handle(), 5, 5), kBlue);
  EXPECT_EQ(WindowPixel(Outer->Handle(), 5, 5), kRed);
}

TEST_F(PaintTest, ScrollWindowExMovesPixelsAndInvalidatesTheUncovered) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 60, 60);
  RunUntilIdle();
  HWND H = P->Handle();
  // Stripes: rows 0..9 green, the rest red.
  HDC DC = GetDC(H);
  DC->Brush()->SetColor(static_cast<TColor>(kGreen));
  // Drawn straight to the window, outside any paint. A repaint would lose the stripe, so the queue
  // is not run before the pixels are read.
  DC->FillRect(TRect{0, 0, 60, 10});
  ReleaseDC(H, DC);
  TRect Update;
  TRegion UpdRgn;
  Integer Kind = ScrollWindowEx(H, 0, 20, nullptr, nullptr, &UpdRgn, &Update, SW_INVALIDATE);
  EXPECT_EQ(Kind, SIMPLEREGION);
  // Moving everything down by 20 takes rows 0 to 9 to rows 20 to 29 and uncovers rows 0 to 19 over
  // the full width of 60.
  EXPECT_EQ(Update, (TRect{0, 0, 60, 20}));
  EXPECT_EQ(WindowPixel(H, 5, 20), kGreen) << "the stripe moved down by 20";
  EXPECT_EQ(WindowPixel(H, 5, 29), kGreen);
  EXPECT_EQ(WindowPixel(H, 5, 30), kRed);
  TRect U;
  ASSERT_TRUE(GetUpdateRect(H, &U, false));
  EXPECT_EQ(U, (TRect{0, 0, 60, 20}));
  // Scrolling a part, clipped: only that part moves; nothing to invalidate without the flag.
  TRect Part{0, 40, 30, 60};
  // Removes the strip the first scroll left invalid, which would otherwise still be reported
  // below.
  ValidateRect(H, nullptr);
  ScrollWindowEx(H, 10, 0, &Part, &Part, nullptr, &Update, 0);
  // The part moved right by 10, so its columns 0 to 9 are uncovered. The rectangle is reported
  // even without SW_INVALIDATE.
  EXPECT_EQ(Update, (TRect{0, 40, 10, 60}));
  EXPECT_FALSE(GetUpdateRect(H, &U, false));
}

TEST_F(PaintTest, ScrollWindowExMovesTheInvalidRegionToo) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 60, 60);
  RunUntilIdle();
  HWND H = P->Handle();
  TRect R{0, 0, 10, 10};
  InvalidateRect(H, &R, false);
  // No flags, so the uncovered strips are not added and the update rectangle is purely the old one
  // moved by 5,5.
  ScrollWindowEx(H, 5, 5, nullptr, nullptr, nullptr, nullptr, 0);
  TRect U;
  ASSERT_TRUE(GetUpdateRect(H, &U, false));
  EXPECT_EQ(U, (TRect{5, 5, 15, 15}));
}

TEST_F(PaintTest, BordersTakeTheirFrameAndPaint) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  SetWindowExStyle(P->Handle(), GetWindowExStyle(P->Handle()) | WS_EX_CLIENTEDGE);
  // SWP_FRAMECHANGED has the frame worked out again for the new style. The zero position and size
  // are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  SetWindowPos(P->Handle(), 0, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RunUntilIdle();
  // The edge takes 2 pixels on each side: 50 - 4 is 46, and 40 - 4 is 36.
  EXPECT_EQ(P->ClientWidth(), 46);
  EXPECT_EQ(P->ClientHeight(), 36);
  EXPECT_EQ(WindowPixel(P->Handle(), 0, 0), static_cast<Integer>(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(WindowPixel(P->Handle(), 2, 2), kRed) << "the client starts inside the edge";
}

TEST_F(PaintTest, WindowRegionClipsPaintingAndHitTesting) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  SetWindowRgn(P->Handle(), CreateRectRgn(0, 0, 25, 40), true);
  // The colour changes after the region is set, so blue can appear only where the region lets it
  // through.
  P->SetColor(static_cast<TColor>(kBlue));
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(P->Handle(), 10, 10), kBlue);
  EXPECT_NE(WindowPixel(P->Handle(), 40, 10), kBlue);
  // Column 40 lies outside the region's 25 columns, so the point falls through to the form behind.
  EXPECT_EQ(WindowFromPoint(At(P, 40, 10)), F->Handle());
  EXPECT_EQ(WindowFromPoint(At(P, 10, 10)), P->Handle());
}

TEST_F(PaintTest, HidingAControlRepaintsWhatItCovered) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  // Read through the form's handle, the pixel still shows the probe: child and form share one
  // surface.
  EXPECT_EQ(WindowPixel(F->Handle(), 20, 20), kRed);
  P->Hide();
  RunUntilIdle();
  EXPECT_EQ(WindowPixel(F->Handle(), 20, 20), kWhite);
}

TEST_F(PaintTest, DumpsAWindowAsPNG) {
  TForm* F = MakeForm();
  MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  // One name per process, so that runs side by side do not share the file.
  String Name = ::testing::TempDir() + "lu_ui_dump_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(DumpWindowPNG(F->Handle(), Name));
  ASSERT_TRUE(DumpWindowPNG(0, Name + "2"));
  FILE* Fp = std::fopen(Name.c_str(), "rb");
  ASSERT_NE(Fp, nullptr);
  unsigned char Sig[8] = {};
  EXPECT_EQ(std::fread(Sig, 1, 8, Fp), 8u);
  std::fclose(Fp);
  // A PNG file begins with an eight-byte signature whose second byte is the letter P.
  EXPECT_EQ(Sig[1], 'P');
  std::remove(Name.c_str());
  std::remove((Name + "2").c_str());
}
