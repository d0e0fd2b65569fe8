// Scroll bars in the non-client area: their state, the show/hide rule, drawing and tracking.
//
// Show rule (without SIF_DISABLENOSCROLL), as the host has it:
//   nPage = 0   shown when nMax > nMin
//   nPage > 0   shown when nMax - nMin + 1 > nPage
// With SIF_DISABLENOSCROLL a bar that cannot scroll stays shown and is disabled instead.
// The position is clamped to nMin .. nMax - max(nPage - 1, 0).
#include <algorithm>

#include "platform/ui/winsys_impl.h"

using namespace lu_ui_detail;

namespace {

// Null for a null window or for a value such as SB_BOTH, so the public functions can pass the
// result of Find straight in and test once. Callers that dereference at once must hold a live
// window and pass SB_HORZ or SB_VERT.
TScrollBarState* BarOf(TWin* W, Integer Bar) {
  if (!W) return nullptr;
  if (Bar == SB_HORZ) return &W->HBar;
  if (Bar == SB_VERT) return &W->VBar;
  return nullptr;
}

// The sum is done in 64 bits because a range over the full Integer span would overflow. With
// 0..99, a page of 20 can scroll; a page of 100 shows everything and cannot.
bool CanScroll(const TScrollBarState& B) {
  return B.Page == 0 ? B.Max > B.Min : static_cast<int64_t>(B.Max) - B.Min + 1 > B.Page;
}

// The highest position still shows a full last page: 0..99 with a page of 20 gives 80. The result
// is at least Min, which the std::clamp calls on positions rely on.
Integer MaxPos(const TScrollBarState& B) {
  return std::max(B.Min, B.Max - std::max<Integer>(static_cast<Integer>(B.Page) - 1, 0));
}

// The frame width inside which the bars lie (window coordinates).
TRect InnerFrame(TWin* W) {
  TRect R{0, 0, W->Rect.Width(), W->Rect.Height()};
  // The client area plus the bars gives the inner frame.
  TRect C = W->ClientInWin;
  // Worked back from the client area, so ClientInWin and the style bits must agree: after a change
  // of WS_VSCROLL or WS_HSCROLL, RecalcFrame has to run before a bar is measured.
  R = C;
  if (W->Style & WS_VSCROLL) R.Right += kScrollBarSize;
  if (W->Style & WS_HSCROLL) R.Bottom += kScrollBarSize;
  return R;
}

// With both bars shown, each stops short of the corner square. Ask only for a bar whose style bit
// is set; otherwise the strip returned lies over the client area.
TRect BarRect(TWin* W, Integer Bar) {
  TRect F = InnerFrame(W);
  if (Bar == SB_VERT) return TRect{F.Right - kScrollBarSize, F.Top, F.Right,
                                   F.Bottom - ((W->Style & WS_HSCROLL) ? kScrollBarSize : 0)};
  return TRect{F.Left, F.Bottom - kScrollBarSize,
               F.Right - ((W->Style & WS_VSCROLL) ? kScrollBarSize : 0), F.Bottom};
}

// Along the bar: arrow, track, thumb in bar-relative units.
struct TBarGeom {
  // ThumbStart counts from the start of the bar, so it includes the first arrow.
  Integer Len = 0, Arrow = kScrollBarSize, ThumbStart = 0, ThumbLen = 0;
  // While false, ThumbStart and ThumbLen are left at 0 and mean nothing.
  bool HasThumb = false;
};

// Drawing, hit testing and dragging all measure through here, so they agree on where the thumb is.
// Example: a track of 100, range 0..199 and page 50 give a thumb of 25 and a highest position of
// 150; position 75 puts it 75 * 75 / 150 = 37 units past the arrow.
TBarGeom Geometry(TWin* W, Integer Bar, const TScrollBarState& B, Integer Pos) {
  TRect R = BarRect(W, Bar);
  TBarGeom G;
  G.Len = Bar == SB_VERT ? R.Height() : R.Width();
  // A bar too short for two full arrows is split between them, which leaves no room for a thumb.
  G.Arrow = std::min(kScrollBarSize, G.Len / 2);
  Integer Track = G.Len - 2 * G.Arrow;
  // 8 is also the lower bound of the thumb's clamp below, which needs Track to be no smaller.
  if (!CanScroll(B) || B.Disabled == ESB_DISABLE_BOTH || Track < 8) return G;
  int64_t Range = static_cast<int64_t>(B.Max) - B.Min + 1;
  Integer Thumb = B.Page ? static_cast<Integer>(Track * static_cast<int64_t>(B.Page) / Range)
                         : kScrollBarSize;
  Thumb = std::clamp(Thumb, 8, Track);
  Integer Span = MaxPos(B) - B.Min;
  Integer Off = Span > 0 ? static_cast<Integer>(static_cast<int64_t>(Track - Thumb) *
                                                (std::clamp(Pos, B.Min, MaxPos(B)) - B.Min) / Span)
                         : 0;
  G.HasThumb = true;
  G.ThumbStart = G.Arrow + Off;
  G.ThumbLen = Thumb;
  return G;
}

// The one mouse action in progress on a bar. It keeps the window's handle, not a pointer, because
// scroll handlers may destroy the window between events.
struct TTrack {
  HWND Wnd = 0;
  Integer Bar = SB_VERT;
  Integer Code = -1;  // SB_LINEUP.. or SB_THUMBTRACK for a thumb drag
  // Distance from the thumb's start to the point where it was grabbed.
  Integer GrabOffset = 0;
  UINT Timer = 0;
  bool Active = false;
};

TTrack& Track() {
  static TTrack T;
  return T;
}

// The position travels in the high 16 bits of the parameter; a handler that needs more reads
// nTrackPos through GetScrollInfo. The handler runs before this returns and may destroy the
// window, so look the window up again before using it afterwards.
void SendScroll(HWND Wnd, Integer Bar, Integer Code, Integer Pos) {
  SendMessage(Wnd, Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MakeLong(Code, Pos), 0);
}

// Along receives the distance from the bar's start. Only that axis is compared, so a pointer that
// slid off the bar's side still matches its part. The up and down codes serve as left and right on
// a horizontal bar; -1 means a track without a thumb.
Integer PartAt(TWin* W, Integer Bar, const TPoint& WinPt, Integer& Along) {
  TScrollBarState& B = *BarOf(W, Bar);
  TRect R = BarRect(W, Bar);
  Along = Bar == SB_VERT ? WinPt.Y - R.Top : WinPt.X - R.Left;
  TBarGeom G = Geometry(W, Bar, B, B.Pos);
  if (Along < G.Arrow) return SB_LINEUP;
  if (Along >= G.Len - G.Arrow) return SB_LINEDOWN;
  if (!G.HasThumb) return -1;
  if (Along < G.ThumbStart) return SB_PAGEUP;
  if (Along >= G.ThumbStart + G.ThumbLen) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

void RepeatTick(HWND, UINT, UINT, uint32_t) {
  TTrack& T = Track();
  TWin* W = Find(T.Wnd);
  if (!T.Active || !W) return;
  // Replacing the timer turns the first wait of 400 ms into steps of 50 ms.
  KillTimer(0, T.Timer);
  T.Timer = SetTimer(0, 0, 50, RepeatTick);
  TPoint P = S().CursorPos;
  TRect WR;
  GetWindowRect(T.Wnd, WR);
  Integer Along;
  Integer Part = PartAt(W, T.Bar, TPoint{P.X - WR.Left, P.Y - WR.Top}, Along);
  // Repeats while the pointer is over the part first pressed: paging pauses once the thumb arrives
  // under it, since the part is then SB_THUMBTRACK. Nothing may use W after the message.
  if (Part == T.Code) SendScroll(T.Wnd, T.Bar, T.Code, 0);
}

void ApplyShowRule(TWin* W, Integer Bar, bool Redraw) {
  TScrollBarState& B = *BarOf(W, Bar);
  uint32_t Bit = Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // The style bit set from this is what measuring, drawing and hit testing go by.
  bool Show = CanScroll(B) || B.DisableNoScroll;
  bool Was = (W->Style & Bit) != 0;
  if (Show != Was) {
    if (Show) W->Style |= Bit; else W->Style &= ~Bit;
    B.Shown = Show;
    // RecalcFrame leads to WM_SIZE, whose handler may destroy the window, so the handle is kept
    // and looked up again.
    HWND H = W->Id;
    // The frame changes: the client area shrinks or grows and WM_SIZE follows.
    RecalcFrame(W, true);
    if ((W = Find(H)) && ReallyVisible(W)) {
      W->NCPaint = true;
      InvalidateWin(W, TRegion(TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()}),
                    true, false);
    }
  } else if (Redraw && Was) {
    W->NCPaint = true;
  }
}

}  // namespace

namespace lu_ui_detail {

Integer ScrollBarHit(TWin* W, const TPoint& WinPt) {
  // The style bits are tested first because the strip measured for a hidden bar would take hits
  // from the client area.
  bool V = W->Style & WS_VSCROLL, H = W->Style & WS_HSCROLL;
  if (V && PtInRect(BarRect(W, SB_VERT), WinPt)) return HTVSCROLL;
  if (H && PtInRect(BarRect(W, SB_HORZ), WinPt)) return HTHSCROLL;
  if (V && H) {
    TRect F = InnerFrame(W);
    TRect Corner{F.Right - kScrollBarSize, F.Bottom - kScrollBarSize, F.Right, F.Bottom};
    if (PtInRect(Corner, WinPt)) return HTGROWBOX;
  }
  return HTNOWHERE;
}

// Works in window coordinates, as BarRect does, so the canvas must have its origin at the window's
// corner.
void DrawScrollBars(TWin* W, TCanvas* C) {
  auto DrawButton = [&](TRect R, bool Pressed) {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
    C->Pen()->SetColor(Pressed ? clBtnShadow : clBtnHighlight);
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Left, R.Top);
    C->LineTo(R.Right - 1, R.Top);
    C->Pen()->SetColor(Pressed ? clBtnHighlight : clBtnShadow);
    C->LineTo(R.Right - 1, R.Bottom - 1);
    C->LineTo(R.Left - 1, R.Bottom - 1);
  };
  auto Arrow = [&](TRect R, Integer Dir, bool Enabled) {
    // Dir: 0 up, 1 down, 2 left, 3 right; a small filled triangle.
    Integer CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
    std::vector<TPoint> P;
    // Around a centre of (8, 8) the up arrow is (5, 9), (11, 9), (8, 6).
    if (Dir == 0) P = {{CX - 3, CY + 1}, {CX + 3, CY + 1}, {CX, CY - 2}};
    if (Dir == 1) P = {{CX - 3, CY - 1}, {CX + 3, CY - 1}, {CX, CY + 2}};
    if (Dir == 2) P = {{CX + 1, CY - 3}, {CX + 1, CY + 3}, {CX - 2, CY}};
    if (Dir == 3) P = {{CX - 1, CY - 3}, {CX - 1, CY + 3}, {CX + 2, CY}};
    TColor Col = Enabled ? clBtnText : clGrayText;
    C->Pen()->SetColor(Col);
    C->Brush()->SetColor(Col);
    C->Polygon(P);
  };
  for (Integer Bar : {SB_VERT, SB_HORZ}) {
    if (!(W->Style & (Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    TScrollBarState& B = *BarOf(W, Bar);
    TRect R = BarRect(W, Bar);
    // During a drag the thumb follows TrackPos, since the owner may not have moved Pos yet.
    bool Tracking = Track().Active && Track().Wnd == W->Id && Track().Bar == Bar &&
                    Track().Code == SB_THUMBTRACK;
    TBarGeom G = Geometry(W, Bar, B, Tracking ? B.TrackPos : B.Pos);
    C->Brush()->SetColor(clScrollBar);
    C->FillRect(R);
    // A bar kept by SIF_DISABLENOSCROLL with nothing to scroll is drawn with grey arrows and no
    // thumb.
    bool Enabled = CanScroll(B) && B.Disabled != ESB_DISABLE_BOTH;
    TRect A1 = R, A2 = R;
    if (Bar == SB_VERT) A1.Bottom = R.Top + G.Arrow, A2.Top = R.Bottom - G.Arrow;
    else A1.Right = R.Left + G.Arrow, A2.Left = R.Right - G.Arrow;
    DrawButton(A1, false);
    DrawButton(A2, false);
    Arrow(A1, Bar == SB_VERT ? 0 : 2, Enabled && !(B.Disabled & ESB_DISABLE_LTUP));
    Arrow(A2, Bar == SB_VERT ? 1 : 3, Enabled && !(B.Disabled & ESB_DISABLE_RTDN));
    if (G.HasThumb) {
      TRect T = R;
      if (Bar == SB_VERT) T.Top = R.Top + G.ThumbStart, T.Bottom = T.Top + G.ThumbLen;
      else T.Left = R.Left + G.ThumbStart, T.Right = T.Left + G.ThumbLen;
      DrawButton(T, false);
    }
  }
  if ((W->Style & WS_VSCROLL) && (W->Style & WS_HSCROLL)) {
    TRect F = InnerFrame(W);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(TRect{F.Right - kScrollBarSize, F.Bottom - kScrollBarSize, F.Right, F.Bottom});
  }
}

bool ScrollTrackActive() { return Track().Active; }

void StartScrollTrack(TWin* W, Integer Hit, const TPoint& ScreenPos) {
  Integer Bar = Hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  TScrollBarState& B = *BarOf(W, Bar);
  // A press on a bar that cannot move starts nothing and sends no message.
  if (!CanScroll(B) || B.Disabled == ESB_DISABLE_BOTH) return;
  TRect WR;
  GetWindowRect(W->Id, WR);
  Integer Along;
  Integer Part = PartAt(W, Bar, TPoint{ScreenPos.X - WR.Left, ScreenPos.Y - WR.Top}, Along);
  if (Part < 0) return;
  if ((Part == SB_LINEUP && (B.Disabled & ESB_DISABLE_LTUP)) ||
      (Part == SB_LINEDOWN && (B.Disabled & ESB_DISABLE_RTDN)))
    return;
  TTrack& T = Track();
  // Clears the timer and grab offset left by an earlier action.
  T = TTrack();
  T.Wnd = W->Id;
  T.Bar = Bar;
  T.Code = Part;
  T.Active = true;
  HWND H = W->Id;
  SetCapture(H);
  if (Part == SB_THUMBTRACK) {
    TBarGeom G = Geometry(W, Bar, B, B.Pos);
    // Keeping this offset stops the thumb from jumping to the pointer: grabbed at 40 with its
    // start at 30, it stays 10 behind.
    T.GrabOffset = Along - G.ThumbStart;
    // Moves are compared with TrackPos, so a drag that has not changed the position sends nothing.
    B.TrackPos = B.Pos;
  } else {
    SendScroll(H, Bar, Part, 0);
    // The first step's handler may already have ended the tracking; a timer set then would have
    // nobody to stop it.
    if (Track().Active) Track().Timer = SetTimer(0, 0, 400, RepeatTick);
  }
}

// A Wnd of 0 ends the tracking whichever window has it; another handle ends only its own. No
// message is sent from here: SB_ENDSCROLL is left to ScrollTrackMouse.
void EndScrollTrack(HWND Wnd) {
  TTrack& T = Track();
  if (!T.Active || (Wnd && T.Wnd != Wnd)) return;
  // Cleared before the capture is released, so that a call back into here returns at once.
  T.Active = false;
  if (T.Timer) KillTimer(0, T.Timer);
  T.Timer = 0;
  if (S().Capture == T.Wnd) ReleaseCapture();
  // The thumb has to be redrawn at Pos instead of TrackPos.
  if (TWin* W = Find(T.Wnd)) W->NCPaint = true;
}

// True means the event was taken: while tracking is on, other mouse events are swallowed too.
bool ScrollTrackMouse(UINT NativeKind, const TPoint& ScreenPos) {
  TTrack& T = Track();
  if (!T.Active) return false;
  TWin* W = Find(T.Wnd);
  if (!W) {
    T.Active = false;
    return false;
  }
  TScrollBarState& B = *BarOf(W, T.Bar);
  HWND H = T.Wnd;
  if (NativeKind == neMouseMove && T.Code == SB_THUMBTRACK) {
    TRect WR;
    GetWindowRect(H, WR);
    TRect R = BarRect(W, T.Bar);
    Integer Along = T.Bar == SB_VERT ? ScreenPos.Y - WR.Top - R.Top : ScreenPos.X - WR.Left - R.Left;
    TBarGeom G = Geometry(W, T.Bar, B, B.Pos);
    Integer Track = G.Len - 2 * G.Arrow - G.ThumbLen;
    Integer Off = std::clamp(Along - T.GrabOffset - G.Arrow, 0, std::max(Track, 0));
    Integer Span = MaxPos(B) - B.Min;
    // The reverse of Geometry, rounded to the nearest position: with 75 units of travel and a span
    // of 150, offset 37 gives 74 and offset 75 gives exactly 150, so the end can be reached.
    Integer NewPos = B.Min + (Track > 0 ? static_cast<Integer>((static_cast<int64_t>(Off) * Span + Track / 2) / Track) : 0);
    if (NewPos != B.TrackPos) {
      // Stored before the message, so the handler can read the full value with GetScrollInfo.
      B.TrackPos = NewPos;
      W->NCPaint = true;
      SendScroll(H, T.Bar, SB_THUMBTRACK, NewPos);
    }
  } else if (NativeKind == neMouseUp) {
    // Copied first, because B belongs to a window that the handlers below may destroy.
    Integer Bar = T.Bar, Code = T.Code, Pos = B.TrackPos;
    // The final thumb position goes out while the drag is still on, so that its handler can
    // read the full track position (the message carries only 16 bits of it).
    if (Code == SB_THUMBTRACK) SendScroll(H, Bar, SB_THUMBPOSITION, Pos);
    EndScrollTrack(H);
    SendScroll(H, Bar, SB_ENDSCROLL, 0);
  }
  return true;
}

}  // namespace lu_ui_detail

// Returns the position after clamping, or 0 when there is no such window or bar.
Integer SetScrollInfo(HWND Wnd, Integer Bar, const TScrollInfo& Info, bool Redraw) {
  TWin* W = Find(Wnd);
  TScrollBarState* B = BarOf(W, Bar);
  if (!B) return 0;
  if (Info.fMask & SIF_RANGE) B->Min = Info.nMin, B->Max = Info.nMax;
  if (Info.fMask & SIF_PAGE) B->Page = Info.nPage;
  if (Info.fMask & SIF_POS) B->Pos = Info.nPos;
  // Not remembered from call to call: leaving the flag out lets a bar with nothing to scroll hide
  // again.
  B->DisableNoScroll = (Info.fMask & SIF_DISABLENOSCROLL) != 0;
  int64_t Range = static_cast<int64_t>(B->Max) - B->Min + 1;
  // A page larger than the range is cut to it: page 50 on 0..9 becomes 10.
  if (B->Page > Range && Range > 0) B->Page = static_cast<UINT>(Range);
  B->Pos = std::clamp(B->Pos, B->Min, MaxPos(*B));
  // Taken before the show rule runs, since a WM_SIZE handler may destroy the window and B with it.
  Integer Pos = B->Pos;
  ApplyShowRule(W, Bar, Redraw);
  return Pos;
}

bool GetScrollInfo(HWND Wnd, Integer Bar, TScrollInfo& Info) {
  TScrollBarState* B = BarOf(Find(Wnd), Bar);
  if (!B) return false;
  if (Info.fMask & SIF_RANGE) Info.nMin = B->Min, Info.nMax = B->Max;
  if (Info.fMask & SIF_PAGE) Info.nPage = B->Page;
  if (Info.fMask & SIF_POS) Info.nPos = B->Pos;
  if (Info.fMask & SIF_TRACKPOS) {
    // TrackPos counts only while this bar's thumb is being dragged; otherwise nTrackPos answers
    // with Pos.
    bool Tracking = Track().Active && Track().Wnd == Wnd && Track().Bar == Bar &&
                    Track().Code == SB_THUMBTRACK;
    Info.nTrackPos = Tracking ? B->TrackPos : B->Pos;
  }
  return true;
}

Integer SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, bool Redraw) {
  TScrollBarState* B = BarOf(Find(Wnd), Bar);
  if (!B) return 0;
  Integer Old = B->Pos;
  TScrollInfo SI;
  // Passes the flag on, as SetScrollInfo would otherwise clear it and a disabled bar could vanish
  // on a mere move.
  SI.fMask = SIF_POS | (B->DisableNoScroll ? SIF_DISABLENOSCROLL : 0);
  SI.nPos = Pos;
  SetScrollInfo(Wnd, Bar, SI, Redraw);
  return Old;
}

Integer GetScrollPos(HWND Wnd, Integer Bar) {
  TScrollBarState* B = BarOf(Find(Wnd), Bar);
  return B ? B->Pos : 0;
}

bool SetScrollRange(HWND Wnd, Integer Bar, Integer Min, Integer Max, bool Redraw) {
  TScrollInfo SI;
  SI.fMask = SIF_RANGE;
  SI.nMin = Min;
  SI.nMax = Max;
  // Tested here because the 0 that SetScrollInfo returns for a missing bar is also a valid
  // position.
  if (!BarOf(Find(Wnd), Bar)) return false;
  SetScrollInfo(Wnd, Bar, SI, Redraw);
  return true;
}

// Changes the style bits and leaves range and page alone, so the next SetScrollInfo applies the
// show rule afresh and may undo this.
bool ShowScrollBar(HWND Wnd, Integer Bar, bool Show) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  uint32_t Bits = Bar == SB_BOTH ? uint32_t{WS_HSCROLL | WS_VSCROLL}
                  : Bar == SB_VERT ? uint32_t{WS_VSCROLL} : Bar == SB_HORZ ? uint32_t{WS_HSCROLL} : 0u;
  uint32_t NewStyle = Show ? (W->Style | Bits) : (W->Style & ~Bits);
  if (NewStyle == W->Style) return true;
  W->Style = NewStyle;
  W->HBar.Shown = (NewStyle & WS_HSCROLL) != 0;
  W->VBar.Shown = (NewStyle & WS_VSCROLL) != 0;
  RecalcFrame(W, true);
  if ((W = Find(Wnd)) && ReallyVisible(W)) {
    W->NCPaint = true;
    InvalidateWin(W, TRegion(TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()}), true,
                  false);
  }
  return true;
}

// Arrows is stored as given: ESB_DISABLE_LTUP greys one arrow and leaves the thumb,
// ESB_DISABLE_BOTH removes the thumb too. Whatever differs from ESB_ENABLE_BOTH also stops a
// running arrow or page repeat on that bar.
bool EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  for (Integer B : {SB_HORZ, SB_VERT}) {
    if (!(Bar == SB_BOTH || static_cast<Integer>(Bar) == B)) continue;
    BarOf(W, B)->Disabled = Arrows;
    // Disabling a bar ends a drag of its thumb.
    if (Arrows != ESB_ENABLE_BOTH && Track().Active && Track().Wnd == Wnd && Track().Bar == B)
      EndScrollTrack(Wnd);
  }
  W->NCPaint = true;
  return true;
}
