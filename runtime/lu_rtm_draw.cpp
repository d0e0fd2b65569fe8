// The drawing kit: aligned text, edit-button faces, small buttons, edges, the soft colour,
// border sizes and the small bitmap and line helpers. (The border painting and the scroll-bar
// width ask the window layer; they live in lu_rtm_border.cpp, and the non-client size in
// lu_rtm_ncsize.cpp.)
#include "runtime/lu_rtm_draw.h"

#include <memory>

#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"

// ---- text ---------------------------------------------------------------------------------

void DrawTextAligned(HDC DC, const TRect& Rect, const String& Text, TAlignment Alignment,
                     TTextLayout Layout, Integer LeftMargin, Integer RightMargin, bool WordWrap,
                     bool EndEllipsis, bool EditControl, UINT ExcludeFlags) {
  TRect R = Rect;
  R.Left += LeftMargin;
  R.Right -= RightMargin;
  if (Text.empty()) return;

  UINT Horizontal = DT_NOPREFIX;
  if (Alignment == taRightJustify)
    Horizontal |= DT_RIGHT;
  else if (Alignment == taCenter)
    Horizontal |= DT_CENTER;  // taLeftJustify: DT_LEFT is 0
  UINT Extra = 0;
  if (EndEllipsis) Extra |= DT_END_ELLIPSIS;
  if (EditControl) Extra |= DT_EDITCONTROL;

  if (!WordWrap) {
    UINT Vertical = DT_TOP;
    if (Layout == tlCenter)
      Vertical = DT_VCENTER;
    else if (Layout == tlBottom)
      Vertical = DT_BOTTOM;
    const UINT Flags = ((Horizontal | Vertical | DT_SINGLELINE) & ~ExcludeFlags) | Extra;
    DrawText(DC, Text, -1, R, Flags);
    return;
  }

  const UINT DrawFlags = ((Horizontal | DT_WORDBREAK) & ~ExcludeFlags) | Extra;
  // Measured with the prefix flag the drawing uses, so that "&" counts the same in both.
  TRect M = R;
  DrawText(DC, Text, -1, M, DT_CALCRECT | DT_WORDBREAK | (DrawFlags & DT_NOPREFIX) | Extra);
  M.Left = R.Left;
  M.Right = R.Right;
  if (M.Bottom > R.Bottom) M.Bottom = R.Bottom;
  const Integer H = M.Bottom - M.Top;
  if (Layout == tlCenter)
    M.Top = R.Top + (R.Height() - H) / 2;  // truncates toward zero, as div
  else if (Layout == tlBottom)
    M.Top = R.Bottom - H;
  else
    M.Top = R.Top;
  M.Bottom = M.Top + H;
  DrawText(DC, Text, -1, M, DrawFlags);
}

// ---- small buttons ------------------------------------------------------------------------

namespace {

void FillWith(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

void FrameWith(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

void InvertInside(TCanvas* Canvas, TRect R) {
  InflateRect(R, -1, -1);
  InvertRect(Canvas->Handle(), R);
}

}  // namespace

// The arrow is drawn by DrawFrameControl into a bitmap of the (narrowed) size, with the
// control's frame falling outside the bitmap:
//   narrowed     2 pixels off the left and right unless FullWidth
//   frame rect   (-2, -2, width + 2, height + 2) on the bitmap
//   state        DFCS_SCROLLUP / DFCS_SCROLLDOWN, + DFCS_INACTIVE when Disabled, + DFCS_HOT
//   copy         to the corner + (1 when Soft or FullWidth, 1 when Pressed), the size less
//                the same amounts
void DrawScrollArrow(TCanvas* Canvas, const TRect& Rect, TzoArrowDirection Direction,
                     bool Disabled, bool Pressed, bool Soft, bool FullWidth, bool Hot) {
  if (!Canvas) return;
  TRect R = Rect;
  if (!FullWidth) InflateRect(R, -2, 0);
  const Integer W = R.Width(), H = R.Height();
  if (W <= 0 || H <= 0) return;
  TOwnedPtr<TBitmap> Bmp(New<TBitmap>());
  Bmp->SetSize(W, H);
  UINT State = Direction == zadUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
  if (Disabled) State |= DFCS_INACTIVE;
  if (Hot) State |= DFCS_HOT;
  TRect F = ::Rect(-2, -2, W + 2, H + 2);
  DrawFrameControl(Bmp->Canvas()->Handle(), F, DFC_SCROLL, State);
  const Integer DX = (Soft || FullWidth) ? 1 : 0;
  const Integer DY = Pressed ? 1 : 0;
  BitBlt(Canvas->Handle(), R.Left + DX, R.Top + DY, W - DX, H - DY, Bmp->Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

void DrawDropDownButton(TCanvas* Canvas, const TRect& Rect, TColor FrameColor, bool Hot,
                        bool Pressed) {
  if (!Canvas || Rect.Width() <= 4 || Rect.Height() <= 4) return;
  FillWith(Canvas, Rect, clBtnFace);
  TRect A = Rect;
  InflateRect(A, 1, 1);
  DrawScrollArrow(Canvas, A, zadDown, false, false, false, false, Hot);
  FrameWith(Canvas, Rect, FrameColor);
  if (Pressed) InvertInside(Canvas, Rect);
}

void DrawCloseButton(TCanvas* Canvas, const TRect& Rect, UINT Flags, bool Inactive,
                     bool Pressed) {
  if (!Canvas) return;
  FillWith(Canvas, Rect, clBtnFace);
  TOwnedPtr<TBitmap> Bmp(New<TBitmap>());
  Bmp->SetSize(14, 15);
  TRect F = ::Rect(0, 0, 14, 15);
  DrawFrameControl(Bmp->Canvas()->Handle(), F, DFC_CAPTION, Flags | (Inactive ? DFCS_INACTIVE : 0));
  BitBlt(Canvas->Handle(), Rect.Left + (Rect.Width() - 10) / 2, Rect.Top + (Rect.Height() - 9) / 2,
         10, 9, Bmp->Canvas()->Handle(), 2, 2, SRCCOPY);
  FrameWith(Canvas, Rect, Inactive ? clInactiveBorder : cl3DDkShadow);
  if (Pressed) InvertInside(Canvas, Rect);
}

void DrawRaisedEdge(TCanvas* Canvas, const TRect& Rect, bool Pressed, bool Soft) {
  if (!Canvas) return;
  HDC DC = Canvas->Handle();
  TRect R = Rect;
  if (Soft && !Pressed) {
    DrawEdge(DC, R, BDR_RAISEDINNER, BF_TOP);
    R = Rect;
    DrawEdge(DC, R, EDGE_RAISED, BF_LEFT);
    R = Rect;
    DrawEdge(DC, R, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT);
  } else {
    DrawEdge(DC, R, EDGE_RAISED, BF_RECT | (Pressed ? BF_FLAT : 0));
  }
}

// Per channel (div truncates; a result below 0 becomes 0):
//   red    R - (81 - (256 - R) div 4)
//   green  G <= 47: G + (47 - G) div 4;  else G - (77 - 3 * ((255 - G) div 8))
//   blue   B - (53 - round((255 - B) / 2.8)), halves to even
// The division by 2.8 is done as * 5 / 14 in integers, so that a tie such as 175 / 2.8 is an
// exact 12.5 (a binary float would make it 62.500000000000007 / 5 and round it up).
TColor GetSoftColor(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  const Integer R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
  Integer NR = R - (81 - (256 - R) / 4);
  Integer NG = G <= 47 ? G + (47 - G) / 4 : G - (77 - 3 * ((255 - G) / 8));
  const Integer N = (255 - B) * 5;
  Integer Q = N / 14;
  const Integer Rem = N % 14;
  if (Rem * 2 > 14 || (Rem * 2 == 14 && (Q & 1) != 0)) ++Q;
  Integer NB = B - (53 - Q);
  if (NR < 0) NR = 0;
  if (NG < 0) NG = 0;
  if (NB < 0) NB = 0;
  return static_cast<TColor>(RGB(static_cast<Byte>(NR), static_cast<Byte>(NG), static_cast<Byte>(NB)));
}

// ---- edit buttons -------------------------------------------------------------------------

namespace {

// The frame of a button or of a spin half:
//   simple or hot-flat bit   a one-pixel frame: clBtnFace when disabled, else the edit's
//                            colour made soft (clWindow stays clWindow); hot-flat makes it
//                            clBtnShadow; pressed inverts the inside
//   otherwise                the raised edge, flat when pressed, soft with the soft bit
void DrawButtonFrame(TCanvas* Canvas, const TRect& R, Word State, TColor Color, bool Pressed) {
  if (State & (ebsSimple | ebsHotFlat)) {
    TColor Frame;
    if (State & ebsDisabled)
      Frame = clBtnFace;
    else
      Frame = Color == clWindow ? clWindow : GetSoftColor(Color);
    if (State & ebsHotFlat) Frame = clBtnShadow;
    FrameWith(Canvas, R, Frame);
    if (Pressed) InvertInside(Canvas, R);
  } else {
    DrawRaisedEdge(Canvas, R, Pressed, (State & ebsSoft) != 0);
  }
}

}  // namespace

void DrawEditButton(Integer Kind, Word State, TCanvas* Canvas, const TRect& Rect, TColor Color,
                    TBitmap* Glyph) {
  if (!Canvas || IsRectEmpty(Rect)) return;
  const Integer Offset = ((State & ebsPressed) && !(State & ebsSimple)) ? 1 : 0;
  const bool Disabled = (State & ebsDisabled) != 0;
  const bool Soft = (State & ebsSoft) != 0;
  const bool Simple = (State & ebsSimple) != 0;
  FillWith(Canvas, Rect, clBtnFace);
  const Integer W = Rect.Width(), H = Rect.Height();
  switch (Kind) {
    case ebkDropDown:
      DrawScrollArrow(Canvas, Rect, zadDown, Disabled, Offset != 0, Soft, false, false);
      DrawButtonFrame(Canvas, Rect, State, Color, (State & ebsPressed) != 0);
      break;
    case ebkEllipsis: {
      const Integer CX = (W - 2) / 2;
      const Integer CY = (H - 4) / 2 + 1 + Offset;
      const Integer S = W > 16 ? 2 : 1;
      Canvas->Pen()->SetColor(Disabled ? clGrayText : clBlack);
      Canvas->Brush()->SetColor(clBlack);
      const Integer Y = Rect.Top + CY;
      for (Integer X : {Rect.Left + CX - S - 2, Rect.Left + CX, Rect.Left + CX + S + 2})
        Canvas->Rectangle(X, Y, X + 2, Y + 2);
      Canvas->Pen()->SetColor(clBlack);
      DrawButtonFrame(Canvas, Rect, State, Color, (State & ebsPressed) != 0);
      break;
    }
    case ebkSpin: {
      TRect Up = Rect;
      Up.Bottom = Rect.Top + H / 2;
      TRect Down = Rect;
      Down.Top = Rect.Top + H / 2;
      DrawScrollArrow(Canvas, Up, zadUp, Disabled, (State & ebsPressed) && !Simple, Soft, true,
                      false);
      DrawButtonFrame(Canvas, Up, State, Color, (State & ebsPressed) != 0);
      DrawScrollArrow(Canvas, Down, zadDown, Disabled, (State & ebsLowerPressed) && !Simple, Soft,
                      true, false);
      DrawButtonFrame(Canvas, Down, State, Color, (State & ebsLowerPressed) != 0);
      break;
    }
    case ebkGlyph:
      DrawButtonFrame(Canvas, Rect, State, Color, (State & ebsPressed) != 0);
      if (Glyph && !Glyph->Empty())
        DrawBitmapKeepColors(Canvas, Rect.Left + (W - Glyph->Width()) / 2,
                             Rect.Top + (H - Glyph->Height()) / 2 + Offset, Glyph);
      break;
    default:  // an unknown kind shows the bare face
      break;
  }
}

// ---- borders ------------------------------------------------------------------------------

Integer GetBorderMargins(TzoBorderStyle Style) {
  switch (Style) {
    case bsNoBorder:
      return 2;
    case bsSoft:
    case bsFlat:
    case bsMono:
      return 1;
    default:
      return 0;
  }
}

// ---- small helpers ------------------------------------------------------------------------

void AddBitmapStrip(TBitmap* Bitmap, TCustomImageList* ImageList) {
  if (!Bitmap || !ImageList) return;
  const Integer W = ImageList->Width(), H = ImageList->Height();
  if (W <= 0 || H <= 0 || Bitmap->Empty()) return;
  const TColor Transparent = Bitmap->TransparentColor();
  const Integer Count = Bitmap->Width() / W;
  for (Integer i = 0; i < Count; ++i) {
    TOwnedPtr<TBitmap> Piece(New<TBitmap>());
    Piece->SetPixelFormat(Bitmap->PixelFormat());
    Piece->SetSize(W, H);
    Piece->SetTransparentColor(Transparent);
    BitBlt(Piece->Canvas()->Handle(), 0, 0, W, H, Bitmap->Canvas()->Handle(), i * W, 0, SRCCOPY);
    ImageList->AddMasked(Piece.get(), Transparent);
  }
}

void DrawBitmapKeepColors(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap) return;
  HDC DC = Canvas->Handle();
  const COLORREF Bk = GetBkColor(DC);
  const COLORREF Text = GetTextColor(DC);
  Canvas->Draw(X, Y, Bitmap);
  SetBkColor(DC, Bk);
  SetTextColor(DC, Text);
}

void DrawFocusFrame(HDC DC, const TRect& Rect) {
  if (!DC) return;
  const COLORREF Bk = SetBkColor(DC, 0x000000);
  const COLORREF Text = SetTextColor(DC, 0xFFFFFF);
  DrawFocusRect(DC, Rect);
  SetBkColor(DC, Bk);
  SetTextColor(DC, Text);
}

namespace {
// Whether the next point of a dotted line is painted; every DrawDottedLine starts it afresh.
bool DottedLinePaint = true;
}  // namespace

void DrawDottedLine(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  if (!Canvas) return;
  DottedLinePaint = true;
  const COLORREF Color = ColorToRGB(Canvas->Pen()->Color());
  HDC DC = Canvas->Handle();
  LineDDA(X1, Y1, X2, Y2, [&](Integer X, Integer Y) {
    if (DottedLinePaint) SetPixel(DC, X, Y, Color);
    DottedLinePaint = !DottedLinePaint;
  });
}
