// Vertical and horizontal scrolling of the grid.
//
// Vertical scrolling works in one of three top-row modes. In ttrInsensitive and ttrList the
// grid moves TopRow itself (SetTopRow) and the current record may leave the screen; in
// ttrSensitive it moves the current record through the binding (MoveCursor) and the row layout
// follows it. After a change of TopRow by one row the pixels of the data area are moved
// (ScrollRows) with the scroll metrics taken before the re-layout, and only the rows at the
// edges are painted again; any other change repaints the data area.
//
// The vertical bar is exact when the binding can tell the position, else it has five positions
// (top 0, middle 2, bottom 4). The horizontal bar scrolls by bands: one position per scrolling
// band. Row numbers that are computed (TopRow + 1, a move to the highest integer) are kept in
// 64 bits and brought back into [0, MaxInt], so no step overflows.

#include "grid/lu_ctl.h"

#include <algorithm>

namespace {

Integer ClampRow(Int64 Row) { return static_cast<Integer>(std::clamp<Int64>(Row, 0, MaxInt)); }

// A difference of row numbers as an Integer (saturating).
Integer ClampDelta(Int64 Delta) {
  return static_cast<Integer>(std::clamp<Int64>(Delta, -Int64{MaxInt} - 1, MaxInt));
}

}  // namespace

// ---- top row -----------------------------------------------------------------------------------

void TCustomTabrix::ScrollToTop(Int64 NewTop, Integer AnchorRow, bool FromTop,
                                Integer OldCurrentRow) {
  const Integer OldTop = FTopRow;
  const Integer Top = ClampRow(NewTop);
  FRowDefs->CacheScrollMetrics();
  FTopRow = Top;
  LayoutRows(ClampDelta(Int64{Top} - OldTop), AnchorRow, true, FromTop);
  RowsLaidOut(false);
  // The layout may have moved TopRow again (the data ended early): the pixels move by what
  // really changed, so a top that came back where it was repaints instead of shifting.
  ScrollRows(ClampDelta(Int64{FTopRow} - OldTop), OldCurrentRow);
}

void TCustomTabrix::SetTopRow(Integer Index) {
  Integer NewTop = Index != 0 ? ClampRow(ClampTopRow(Index)) : 0;
  if (NewTop == FTopRow || !FRowDefs) return;
  ScrollToTop(NewTop, 0, true, -1);
  UpdateVertScrollBar();
  if (AlwaysShowEditor()) ShowEditor(FCurrentColumn);
  else CloseEditor(feaCancel, false);
}

//   F < 1 or no current record          nothing
//   current above TopRow                the current record becomes the top
//   current below TopRow + F - 1        it becomes the last fully visible row
//   ttrInsensitive outside ChangeCurrent nothing
bool TCustomTabrix::KeepCurrentRecordVisible(bool FromChangeCurrent) {
  const Integer F = FRowDefs ? FRowDefs->GetFullyVisibleCount() : 0;
  const Int64 Current = FCurrentRecord;
  if (F < 1 || Current < 0 || !FRowDefs) return false;
  if (FTopRowMode == ttrInsensitive && !FromChangeCurrent) return false;
  Int64 NewTop;
  if (Current < FTopRow) NewTop = Current;
  else if (Current > Int64{FTopRow} + F - 1) NewTop = Current - F + 1;
  else return false;
  // Scrolling up fills from the top; scrolling down is anchored at the current record, so
  // that it ends the screen.
  ScrollToTop(NewTop, FCurrentRecord, NewTop <= FTopRow, FCurrentRow);
  return true;
}

bool TCustomTabrix::IsRowInView(Integer Row) {
  return Row != -1 && FTopRow <= Row &&
         Int64{Row} < Int64{FTopRow} + (FRowDefs ? FRowDefs->GetFullyVisibleCount() : 0);
}

void TCustomTabrix::CenterCurrentRow() {
  if (FCurrentRecord < 0 || FCurrentRow != -1) return;
  Integer F = FRowDefs ? FRowDefs->GetFullyVisibleCount() : 0;
  SetTopRow(ClampTopRow(FCurrentRecord - F / 2));
}

// ---- moving pixels -----------------------------------------------------------------------------

//   no pixel move (delta not +-1, no valid cache, no rows): the data area is repainted at once
//   designer permits pixel scrolling:
//     +1  rows 1 .. last fully visible move up by row 0's height; the strip below them is
//         repainted
//     -1  the same band moves down by the new row 0's height; the top strip down to the new
//         row 1 is painted at once, then the strip below the new last fully visible row
//   otherwise (the edge rows are painted again, their lines differ):
//     +1  from the bottom of row 1 to the top of the last fully visible row, up by row 0's
//         height; the top strip of row 1's height at once, then from the last fully visible
//         row's top less row 1's height down to the footer band
//     -1  from the top of row 1 to the top of the next-to-last fully visible row, down by the
//         new row 0's height; from the data top down to the old row 0's bottom at once, then
//         from the next-to-last fully visible row's top down to the footer band
void TCustomTabrix::ScrollRows(Integer Delta, Integer OldCurrentRow) {
  if (!FPaintingEnabled || !HandleAllocated() || !FRowDefs) return;
  const TtxRowScrollCache& C = FRowDefs->ScrollCache();
  const HWND Wnd = Handle();
  const Integer W = ClientWidth();
  const Integer Top = FDataTop;
  const Integer Bottom = FooterBandTop();
  const TRect Clip{0, Top, W, Bottom};
  // The window scrolling keeps the pixels inside its scroll rectangle: that rectangle is the
  // band together with where it goes, so the band lands whole (within the data area) and only
  // what it uncovers is invalidated.
  auto Move = [&](Integer From, Integer To, Integer DY) {
    TRect Span{0, Top + From + std::min(DY, 0), W, Top + To + std::max(DY, 0)};
    ScrollWindowEx(Wnd, 0, DY, &Span, &Clip, nullptr, nullptr, SW_INVALIDATE);
  };
  auto Strip = [&](Integer From, Integer To, bool Now) {
    TRect R{0, std::max(Top, From), W, std::min(Bottom, To)};
    if (R.Top < R.Bottom) InvalidateRect(Wnd, &R, false);
    if (Now) Update();
  };
  const TtxCustomRowDefs* Rows = FRowDefs;
  const Integer Count = Rows->GetCount();
  const bool Pixels = FActiveDesigner && FActiveDesigner->PixelScrolling();
  // Without rows there is nothing to move (with or without the permission).
  if ((Delta != 1 && Delta != -1) || !C.Valid || Count == 0) {
    InvalidateRows();
    Update();
  } else if (Pixels) {
    if (Delta == 1) {
      Move(C.Row0Height, C.LastBottom, -C.Row0Height);
      Strip(Top + C.LastBottom - C.Row0Height, Bottom, false);
    } else {
      Move(C.Row0Height, C.LastBottom, Rows->GetItem(0)->Height());
      const TtxCustomRowDef* Edge = Rows->GetItem(std::min(Count, 2) - 1);
      Strip(Top, Top + Edge->GetBottom(), true);
      const Integer F = Rows->GetFullyVisibleCount();
      Strip(Top + Rows->GetItem(F - 1)->GetBottom(), Bottom, false);
    }
  } else if (Delta == 1) {
    Move(C.Row0Height + C.Row1Height, C.LastTop, -C.Row0Height);
    Strip(Top, Top + C.Row1Height, true);
    Strip(Top + C.LastTop - C.Row1Height, Bottom, false);
  } else {
    const Integer NewRow0 = Rows->GetItem(0)->Height();
    Move(C.Row0Height, C.PrevLastTop, NewRow0);
    Strip(Top, Top + NewRow0 + C.Row0Height, true);
    Strip(Top + C.PrevLastTop, Bottom, false);
  }
  Update();
  const Int64 Moved = Int64{OldCurrentRow} - Delta;
  if (Moved >= 0 && Moved < Rows->GetFullyVisibleCount()) InvalidateRow(static_cast<Integer>(Moved));
}

// ---- scroll bars -------------------------------------------------------------------------------

//   exact, ttrSensitive            0 .. Count - 1 at Position, page 1
//   exact, ttrInsensitive/ttrList  0 .. n - 1 at TopRow, page 1; n = Count - fully visible + 1,
//                                  at least 1
//   not exact                      0 .. 4, page 0: 0 at the top, 4 with the end on screen, else 2
//   no range                       1 .. 1 at 1, page 0 (no data, no rows, all rows fit, a
//                                  maximum below the minimum)
void TCustomTabrix::UpdateVertScrollBar() {
  if (!HandleAllocated()) return;
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_VERT, SI);
  const Integer Count = FRowDefs ? FRowDefs->GetCount() : 0;
  const Integer F = FRowDefs ? FRowDefs->GetFullyVisibleCount() : 0;
  const bool AllFit = FLastDataRow != -1 && Int64{F} == Int64{FLastDataRow} + 1;
  bool Range = FDataActive && (FScrollBars == ssVertical || FScrollBars == ssBoth) && Count > 0 &&
               !AllFit;
  if (Range) {
    bool Exact = true;
    Integer Position = 0, DataCount = -1;
    GetScrollData(Exact, Position, DataCount);
    SI.nMin = 0;
    if (Exact) {
      SI.nPage = 1;
      if (FTopRowMode == ttrSensitive) {
        SI.nMax = ClampDelta(Int64{DataCount} - 1);
        SI.nPos = Position;
      } else {
        Int64 N = Int64{DataCount} - F;
        N = N > 0 ? N + 1 : 1;
        SI.nMax = ClampDelta(N - 1);
        SI.nPos = FTopRow;
      }
      Range = SI.nMax >= SI.nMin;
    } else {
      SI.nPage = 0;
      SI.nMax = 4;
      SI.nPos = FTopRow == 0 ? 0 : FLastDataRow != -1 ? 4 : 2;
    }
    SI.nTrackPos = SI.nPos;
  }
  if (!Range) {
    SI.nMin = 1;
    SI.nMax = 1;
    SI.nPage = 0;
    SI.nPos = 1;
    SI.nTrackPos = 1;
  }
  SI.fMask = SIF_ALL;
  if (FPaintingEnabled) SetScrollInfo(Handle(), SB_VERT, SI, true);
}

// One position per scrolling band; none without scrolling bands.
void TCustomTabrix::UpdateHorzScrollBar(bool Force) {
  if (!HandleAllocated() || !FColumns) return;
  TScrollInfo Want;
  const bool Bands = FColumns->HasScrollingBands() &&
                     FColumns->FirstScrollingBand() != LayoutUnset &&
                     FColumns->LastScrollingBand() != LayoutUnset;
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && Bands) {
    Want.nMin = 0;
    Want.nPage = 1;
    Want.nMax = ClampDelta(Int64{FColumns->LastScrollingBand()} - FColumns->FirstScrollingBand());
    // Positions past the scroll positions stay as they are; the band layout clamps them.
    Want.nPos =
        ClampDelta(Int64{FColumns->FirstVisibleScrollBand()} - FColumns->FirstScrollingBand());
  } else {
    Want.nMin = 1;
    Want.nPage = 0;
    Want.nMax = 1;
    Want.nPos = 1;
  }
  Want.nTrackPos = Want.nPos;
  TScrollInfo Now;
  Now.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_HORZ, Now);
  if (!Force && Now.nMin == Want.nMin && Now.nMax == Want.nMax && Now.nPage == Want.nPage &&
      Now.nPos == Want.nPos)
    return;
  Want.fMask = SIF_ALL;
  SetScrollInfo(Handle(), SB_HORZ, Want, FPaintingEnabled);
}

// ---- scroll messages ---------------------------------------------------------------------------

namespace {

// The thumb position of a WM_VSCROLL. The message carries only the low 16 bits of it; the
// bar's track position has all of them while the thumb is dragged (and is the bar's position
// otherwise). The bar's value is taken whenever it agrees with the message in those 16 bits, so
// a bar of more than 65,535 positions lands where the thumb was let go, also where the drag
// started; a message that does not come from the bar is taken as it stands.
Integer ThumbPosition(HWND Wnd, const TMessage& M) {
  const Word Pos = HiWord(M.WParam);
  TScrollInfo SI;
  SI.fMask = SIF_TRACKPOS;
  if (GetScrollInfo(Wnd, SB_VERT, SI) && static_cast<Word>(SI.nTrackPos) == Pos)
    return SI.nTrackPos;
  return Pos;
}

}  // namespace

void TCustomTabrix::ScrollVertTopRow(Integer Code, Integer TrackPos, bool Exact) {
  switch (Code) {
    case SB_LINEUP:
    case SB_PAGEUP:
      // A page is one row in these modes.
      if (FTopRow > 0) SetTopRow(FTopRow - 1);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: SetTopRow(ClampRow(Int64{FTopRow} + 1)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (Exact) SetTopRow(TrackPos);
      else if (TrackPos == 0) SetTopRow(0);
      else if (TrackPos == 4) SetTopRow(MaxInt);
      break;
    case SB_TOP: SetTopRow(0); break;
    case SB_BOTTOM: SetTopRow(MaxInt); break;
  }
}

void TCustomTabrix::ScrollVertSensitive(Integer Code, Integer TrackPos, bool Exact) {
  const Int64 Current = FCurrentRecord, Top = FTopRow;
  const Int64 F = FRowDefs ? FRowDefs->GetFullyVisibleCount() : 0;
  switch (Code) {
    case SB_LINEUP: MoveCursor(mcBy, ClampDelta(Top - Current - 1)); break;
    case SB_LINEDOWN: MoveCursor(mcBy, ClampDelta(F - (Current - Top))); break;
    case SB_PAGEUP: MoveCursor(mcBy, ClampDelta(-F)); break;
    case SB_PAGEDOWN: MoveCursor(mcBy, ClampDelta(F)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (Exact) MoveCursor(mcTo, TrackPos);
      else if (TrackPos == 0) MoveCursor(mcFirst, -1);
      else if (TrackPos == 4) MoveCursor(mcLast, -1);
      break;
    case SB_TOP: MoveCursor(mcFirst, -1); break;
    case SB_BOTTOM: MoveCursor(mcLast, -1); break;
  }
}

//   code above SB_BOTTOM                 nothing
//   thumb on a five-position bar at 2    nothing at all (not even the result)
//   SB_THUMBTRACK without thumb tracking no move
//   an SB_THUMBTRACK acted on            the bar is disabled and enabled again (ends the drag)
void TCustomTabrix::WMVScroll(TMessage& M) {
  if (!FDataActive) return;
  const Integer Code = LoWord(M.WParam);
  if (Code > SB_BOTTOM) return;
  const bool Thumb = Code == SB_THUMBPOSITION || (Code == SB_THUMBTRACK && FThumbTracking);
  bool Exact = true;
  Integer TrackPos = 0;
  if (Thumb) {
    Integer Position = 0, Count = -1;
    GetScrollData(Exact, Position, Count);
    TrackPos = HandleAllocated() ? ThumbPosition(Handle(), M) : HiWord(M.WParam);
    if (!Exact && TrackPos == 2) return;
  }
  if (Code != SB_THUMBTRACK || Thumb) {
    if (FTopRowMode == ttrSensitive) ScrollVertSensitive(Code, TrackPos, Exact);
    else ScrollVertTopRow(Code, TrackPos, Exact);
  }
  if (Code == SB_THUMBTRACK && Thumb && HandleAllocated()) {
    EnableScrollBar(Handle(), SB_VERT, ESB_DISABLE_BOTH);
    EnableScrollBar(Handle(), SB_VERT, ESB_ENABLE_BOTH);
  }
  UpdateEditorPosition();
  TCustomControl::WMVScroll(M);
  // The default window handling answers 0 for a scroll message; the grid's answer is 1.
  M.Result = 1;
}

void TCustomTabrix::WMMouseWheel(TMessage& M) {
  TCustomControl::WMMouseWheel(M);
  CloseEditor(feaPost, true);
  // One line per message, whatever the size of the turn.
  const SmallInt WheelDelta = TWMMouseWheel{M}.WheelDelta();
  if (HandleAllocated())
    SendMessage(Handle(), WM_VSCROLL, WheelDelta < 1 ? SB_LINEDOWN : SB_LINEUP, 0);
  if (AlwaysShowEditor()) ShowEditor(FCurrentColumn);
}

//   SB_LINELEFT, SB_PAGELEFT     the band before the first visible scrolling band
//   SB_LINERIGHT, SB_PAGERIGHT   the band after it
//   SB_THUMBPOSITION             moved by the message position less the bar's position
//   SB_LEFT, SB_RIGHT            the first, the last scrolling band
void TCustomTabrix::WMHScroll(TMessage& M) {
  CloseEditor(feaPost, false);
  if (!FColumns || !FSystemColumns) return;
  const Int64 B = FColumns->FirstVisibleScrollBand();
  Int64 Target = B;
  switch (LoWord(M.WParam)) {
    case SB_LINELEFT:
    case SB_PAGELEFT: Target = B - 1; break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: Target = B + 1; break;
    case SB_THUMBPOSITION: {
      Integer BarPos = HandleAllocated() ? GetScrollPos(Handle(), SB_HORZ) : 0;
      Target = B + (Int64{HiWord(M.WParam)} - BarPos);
      break;
    }
    case SB_LEFT: Target = FColumns->FirstScrollingBand(); break;
    case SB_RIGHT: Target = FColumns->LastScrollingBand(); break;
    default: return;
  }
  if (!FColumns->HasScrollingBands() || Target == B) return;
  const Integer Band = ClampDelta(Target);
  for (TtxCustomColumns* Cols : {FColumns, FSystemColumns}) {
    Cols->SetFirstVisibleScrollBand(Band);
    Cols->PositionBands(false, false);
  }
  InvalidateGrid();
}
