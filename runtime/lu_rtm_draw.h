// The painting routines the grid, its designers, the edits and the calendars share: aligned
// text, edit-button faces, small arrow, close and drop-down buttons, raised edges, non-client
// borders, the soft look's frame colour, bitmap strips, dotted lines and focus frames.
#pragma once

#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/drawtext.h"
#include "platform/rtl/types.h"

class TBitmap;
class TCustomImageList;
// WM_NCCALCSIZE's parameters (platform/ui/messages.h).
struct TNCCalcSizeParams;
// A window id of the window layer (platform/ui/messages.h).
using HWND = NativeUInt;

// The non-client border of a control (the month calendar's).
enum TzoBorderStyle { bsNoBorder, bs3D, bsSoft, bsSoftExt, bsFlat, bsFlatExt, bsMono, bsMonoExt };

// Edit-button state bits (the State word of DrawEditButton).
enum : Word {
  ebsPressed = 1,       // pressed; for a spin the upper half
  ebsLowerPressed = 2,  // the lower half of a spin pressed
  ebsDisabled = 4,
  ebsSoft = 8,          // the soft look
  ebsSimple = 16,       // a simple one-pixel frame
  ebsHotFlat = 32       // the hot-flat frame
};
// Edit-button kinds.
enum : Integer { ebkDropDown = 1, ebkEllipsis = 2, ebkSpin = 3, ebkGlyph = 4 };

// The direction of a scroll-bar arrow.
enum TzoArrowDirection { zadUp, zadDown };

// ---- text ---------------------------------------------------------------------------------

// Draws Text in Rect less the margins, never with prefix processing:
//   horizontal   taLeftJustify DT_LEFT, taRightJustify DT_RIGHT, taCenter DT_CENTER (with
//                DT_NOPREFIX)
//   single line  horizontal | tlTop DT_TOP, tlCenter DT_VCENTER, tlBottom DT_BOTTOM |
//                DT_SINGLELINE, less ExcludeFlags
//   word wrap    measured with DT_CALCRECT | DT_WORDBREAK (and the drawing's prefix flag) in
//                the working width; the measured height, cut at the working bottom, is placed
//                at the top, centre ((height - h) div 2) or bottom of the working rectangle;
//                drawn with horizontal | DT_WORDBREAK, less ExcludeFlags
// then DT_END_ELLIPSIS when EndEllipsis and DT_EDITCONTROL when EditControl (ExcludeFlags
// cannot remove these). An empty text draws nothing; margins wider than the rectangle give an
// inverted rectangle, which is still handed to DrawText.
void DrawTextAligned(HDC DC, const TRect& Rect, const String& Text, TAlignment Alignment,
                     TTextLayout Layout, Integer LeftMargin, Integer RightMargin, bool WordWrap,
                     bool EndEllipsis, bool EditControl, UINT ExcludeFlags = 0);

// ---- edit buttons and small buttons -------------------------------------------------------

// The face of an edit button of a Kind (ebk...) in a State (ebs... bits) on Rect; Color is the
// edit's colour (for the simple and hot-flat frames), Glyph the picture of a glyph button.
// Nothing for an empty rectangle.
void DrawEditButton(Integer Kind, Word State, TCanvas* Canvas, const TRect& Rect, TColor Color,
                    TBitmap* Glyph);
// The arrow of a scroll-bar button without its frame (see the comment in the source for the
// pixel rules).
void DrawScrollArrow(TCanvas* Canvas, const TRect& Rect, TzoArrowDirection Direction,
                     bool Disabled, bool Pressed, bool Soft, bool FullWidth, bool Hot);
// A column title's filter button: nothing when Rect is 4 pixels wide or high or less.
void DrawDropDownButton(TCanvas* Canvas, const TRect& Rect, TColor FrameColor, bool Hot,
                        bool Pressed);
// A small caption button (Flags: DFCS_CAPTION...) centred in Rect.
void DrawCloseButton(TCanvas* Canvas, const TRect& Rect, UINT Flags, bool Inactive,
                     bool Pressed);
// A raised edge; flat when pressed. Soft and not pressed: the inner raised bevel at the top,
// bottom and right and the full raised edge at the left.
void DrawRaisedEdge(TCanvas* Canvas, const TRect& Rect, bool Pressed, bool Soft);
// The soft look's frame colour, per channel of Color's RGB value (white gives (174, 178,
// 202), black (0, 11, 38)).
TColor GetSoftColor(TColor Color);

// ---- borders ------------------------------------------------------------------------------

// SM_CXHSCROLL, less 1 when MakeOdd and it is even. Needs the window layer.
Integer GetScrollBarWidth(bool MakeOdd);
// WM_NCCALCSIZE: shrinks the proposed client rectangle (rgrc[0]) by 1 pixel on each side,
// by 2 for bsSoftExt, bsFlatExt and bsMonoExt. Nothing for nullptr.
void CalcBorderNCSize(TzoBorderStyle Style, TNCCalcSizeParams* Params);
// 2 for bsNoBorder; 1 for bsSoft, bsFlat and bsMono; 0 for the others.
Integer GetBorderMargins(TzoBorderStyle Style);
// Paints the non-client border of the window Wnd of a control whose brush colour is
// BrushColor (for the inner frame of bsFlatExt and bsMonoExt). Needs the window layer.
void PaintNCBorder(TzoBorderStyle Style, HWND Wnd, TColor BrushColor, bool WithMargins);

// ---- small helpers ------------------------------------------------------------------------

// Cuts Bitmap from the left into as many whole images of ImageList's size as fit in its width
// and adds each masked with the bitmap's transparent colour. Nothing for nullptr or a list of
// no size.
void AddBitmapStrip(TBitmap* Bitmap, TCustomImageList* ImageList);
// Draws Bitmap at (X, Y) and restores the device context's background and text colours.
void DrawBitmapKeepColors(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap);
// The system focus rectangle with a black background and white text colour, both restored.
void DrawFocusFrame(HDC DC, const TRect& Rect);
// A dotted line in the pen colour: every second point LineDDA yields, the first one painted.
void DrawDottedLine(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2);
