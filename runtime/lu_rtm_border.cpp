// The drawing kit's pieces that ask the window layer: the scroll-bar width and the painting
// of a non-client border. Kept apart from lu_rtm_draw.cpp so that code drawing on bitmaps
// only does not pull in the window layer.
#include <memory>

#include "platform/graphics/gdiobjects.h"
#include "platform/ui/winapi.h"
#include "runtime/lu_rtm_draw.h"

Integer GetScrollBarWidth(bool MakeOdd) {
  Integer W = GetSystemMetrics(SM_CXHSCROLL);
  if (MakeOdd && W % 2 == 0) --W;
  return W;
}

// 1. the window DC (nothing without one), the window rectangle in window coordinates, the
//    client area excluded from clipping;
// 2. with margins, the rectangle shrinks by GetBorderMargins on each side;
// 3. one sunken outer bevel with BF_ADJUST (BF_FLAT for the flat styles, BF_MONO for the
//    mono ones), then clipping narrows to the adjusted rectangle;
// 4. the Ext styles add a one-pixel inner frame: clBtnFace when the window is disabled,
//    else cl3DLight (bsSoftExt) or the control's brush colour (bsFlatExt, bsMonoExt);
// 5. the DC is released in every case.
void PaintNCBorder(TzoBorderStyle Style, HWND Wnd, TColor BrushColor, bool WithMargins) {
  HDC DC = GetWindowDC(Wnd);
  if (!DC) return;
  struct TRelease {
    HWND W;
    HDC D;
    ~TRelease() { ReleaseDC(W, D); }
  } Release{Wnd, DC};

  TRect WR;
  GetWindowRect(Wnd, WR);
  TPoint ClientOrigin{0, 0};
  ClientToScreen(Wnd, ClientOrigin);
  TRect CR;
  GetClientRect(Wnd, CR);
  OffsetRect(CR, ClientOrigin.X - WR.Left, ClientOrigin.Y - WR.Top);
  TRect R = Rect(0, 0, WR.Width(), WR.Height());
  ExcludeClipRect(DC, CR.Left, CR.Top, CR.Right, CR.Bottom);

  if (WithMargins) {
    const Integer M = GetBorderMargins(Style);
    InflateRect(R, -M, -M);
  }
  UINT Flags = BF_RECT | BF_ADJUST;
  if (Style == bsFlat || Style == bsFlatExt) Flags |= BF_FLAT;
  if (Style == bsMono || Style == bsMonoExt) Flags |= BF_MONO;
  DrawEdge(DC, R, BDR_SUNKENOUTER, Flags);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);

  if (Style == bsSoftExt || Style == bsFlatExt || Style == bsMonoExt) {
    TColor Inner;
    if (!IsWindowEnabled(Wnd))
      Inner = clBtnFace;
    else if (Style == bsSoftExt)
      Inner = cl3DLight;
    else
      Inner = BrushColor;
    TOwnedPtr<TBrush> Brush(New<TBrush>());
    Brush->SetColor(Inner);
    DC->FrameRectWith(R, Brush.get());
  }
}
