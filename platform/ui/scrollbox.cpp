// TControlScrollBar, TScrollingWinControl and TScrollBox.
#include "platform/ui/scrollbox.h"

#include <algorithm>

#include "platform/classes/typinfo.h"

PTypeInfo TypeInfo_TScrollBarKind() {
  static PTypeInfo T = NewEnumTypeInfo("TScrollBarKind", {"sbHorizontal", "sbVertical"});
  return T;
}

// ---- TControlScrollBar -----------------------------------------------------------------------
TClass TControlScrollBar::StaticClass() {
  static TClass C =
      TClassBuilder<TControlScrollBar>("TControlScrollBar", TPersistent::StaticClass())
          .Prop<&TControlScrollBar::Increment, &TControlScrollBar::SetIncrement>(
              "Increment", TypeInfoOf<Integer>())
              .Default(8)
          .Prop<&TControlScrollBar::Margin, &TControlScrollBar::SetMargin>("Margin",
                                                                          TypeInfoOf<Integer>())
              .Default(0)
          .Prop<&TControlScrollBar::Position, &TControlScrollBar::SetPosition>(
              "Position", TypeInfoOf<Integer>())
              .Default(0)
          // An automatic range is the children's; only a range set by hand is stored.
          .Prop<&TControlScrollBar::Range, &TControlScrollBar::SetRange>("Range",
                                                                        TypeInfoOf<Integer>())
              .Default(0)
              .StoredFn([](const TControlScrollBar* B) { return !B->Control()->AutoScroll(); })
          .Prop<&TControlScrollBar::Tracking, &TControlScrollBar::SetTracking>(
              "Tracking", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TControlScrollBar::Visible, &TControlScrollBar::SetVisible>("Visible",
                                                                            TypeInfoOf<bool>())
              .Default(true)
          .Build();
  return C;
}

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

// The plain fields go first, so the updates set off by the two setters see them. Range precedes
// position because SetPosition clamps to the range.
void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TControlScrollBar*>(Source)) {
    FIncrement = S->FIncrement;
    FMargin = S->FMargin;
    FTracking = S->FTracking;
    FVisible = S->FVisible;
    SetRange(S->FRange);
    SetPosition(S->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

// The lower limit of 1 keeps an arrow click from being a step of nothing.
void TControlScrollBar::SetIncrement(Integer V) { FIncrement = std::clamp<Integer>(V, 1, 32767); }

void TControlScrollBar::SetMargin(Integer V) {
  V = std::max<Integer>(0, V);
  if (FMargin == V) return;
  FMargin = V;
  // The margin enters the range only through CalcAutoRange; a range set by hand is left as it is.
  if (FControl->AutoScroll()) FControl->CalcAutoRange();
}

// Measured on the client area, so it shrinks when the other axis's bar appears.
Integer TControlScrollBar::ControlSize() const {
  TRect R = FControl->ClientRect();
  return FKind == sbHorizontal ? R.Width() : R.Height();
}

// Tells whether the bar is wanted, not what the window shows: range 300 in a client width of 200
// says yes, range 200 says no.
bool TControlScrollBar::IsScrollBarVisible() const {
  return FVisible && FRange > ControlSize();
}

void TControlScrollBar::SetPosition(Integer V) {
  if (FControl->ComponentState().Contains(csLoading)) {
    // The children read stand where they were written, scrolled already.
    FPosition = std::max<Integer>(0, V);
    return;
  }
  // Range 300 in a client size of 200 allows 0 to 100; content that fits allows 0 alone.
  V = std::clamp<Integer>(V, 0, std::max<Integer>(0, FRange - ControlSize()));
  if (V == FPosition) return;
  // Going from 20 to 50 gives -30: the children move up or left as the position grows.
  Integer Delta = FPosition - V;
  // Stored before the children move, because AdjustClientRect places the aligned ones by this
  // value.
  FPosition = V;
  if (FKind == sbHorizontal) FControl->ScrollBy(Delta, 0);
  else FControl->ScrollBy(0, Delta);
  FControl->UpdateScrollBars();
}

// With AutoScroll on, the value lasts until the next CalcAutoRange replaces it. When the range
// shrinks, UpdateScrollBars pulls the position back in.
void TControlScrollBar::SetRange(Integer V) {
  V = std::max<Integer>(0, V);
  if (FRange == V) return;
  FRange = V;
  FControl->UpdateScrollBars();
}

// Governs the bar alone: SetPosition does not look at it, so code can still scroll, while the
// mouse wheel needs a visible bar.
void TControlScrollBar::SetVisible(bool V) {
  if (FVisible == V) return;
  FVisible = V;
  FControl->UpdateScrollBars();
}

// ---- TScrollingWinControl --------------------------------------------------------------------
TClass TScrollingWinControl::StaticClass() {
  static TClass C =
      TClassBuilder<TScrollingWinControl>("TScrollingWinControl", TWinControl::StaticClass())
          .Declare<&TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll>(
              "AutoScroll", TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TScrollingWinControl::HorzScrollBar, &TScrollingWinControl::SetHorzScrollBar>(
              "HorzScrollBar", TypeInfoOf<TControlScrollBar*>())
          .Declare<&TScrollingWinControl::VertScrollBar, &TScrollingWinControl::SetVertScrollBar>(
              "VertScrollBar", TypeInfoOf<TControlScrollBar*>())
          .Build();
  return C;
}

// The two bars are owned here and freed in the destructor; each holds a plain pointer back to this
// control.
TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorzScrollBar = new TControlScrollBar(this, sbHorizontal);
  FVertScrollBar = new TControlScrollBar(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() {
  FreeObject(FHorzScrollBar);
  FreeObject(FVertScrollBar);
}

void TScrollingWinControl::SetAutoScroll(bool V) {
  if (FAutoScroll == V) return;
  FAutoScroll = V;
  if (V) {
    CalcAutoRange();
  } else {
    // Without it nothing scrolls until ranges are set by hand.
    FHorzScrollBar->FRange = 0;
    FVertScrollBar->FRange = 0;
    FHorzScrollBar->SetPosition(0);
    FVertScrollBar->SetPosition(0);
    // Still needed: SetPosition returns early when the position was 0 already, which would leave
    // the bars with their old range.
    UpdateScrollBars();
  }
}

// The aligned children share the whole content, scrolled along with it.
void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  TWinControl::AdjustClientRect(Rect);
  // With a client area of 200 by 100, a horizontal range of 300 and position 50, the rectangle
  // runs from -50 to 250, so a child aligned to the top spans the whole content and not just the
  // visible part.
  Integer W = std::max(FHorzScrollBar->FRange, Rect.Width());
  Integer H = std::max(FVertScrollBar->FRange, Rect.Height());
  Integer L = Rect.Left - FHorzScrollBar->FPosition, T = Rect.Top - FVertScrollBar->FPosition;
  Rect = TRect{L, T, L + W, T + H};
}

void TScrollingWinControl::AlignControl(TControl* AControl) {
  TWinControl::AlignControl(AControl);
  // Comes after the base has aligned the children, since the range is read from where they now
  // stand.
  if (FAutoScroll) CalcAutoRange();
}

// The ranges reach the far edges of the visible children, in content coordinates, plus the
// margin: a child aligned to the right or bottom spans the content and counts only by its
// own extent on the other axis.
void TScrollingWinControl::CalcAutoRange() {
  // While ScrollBy runs, the position is already new but some children have not moved, so their
  // sums would be wrong. A range skipped during loading is made up for in Loaded.
  if (FUpdating || FScrolling || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  Integer MaxX = 0, MaxY = 0;
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (!C->Visible()) continue;
    // A child's stretched side follows the range, so counting it would keep the range from
    // shrinking. alClient therefore counts on neither axis.
    TAlign A = C->Align();
    if (A == alNone || A == alLeft || A == alCustom)
      MaxX = std::max(MaxX, C->Left() + C->Width() + FHorzScrollBar->FPosition);
    if (A == alNone || A == alTop || A == alCustom)
      MaxY = std::max(MaxY, C->Top() + C->Height() + FVertScrollBar->FPosition);
  }
  // The margin is added only when there is content: an edge at 300 with margin 10 gives 310, no
  // counted child gives 0. Both ranges are written directly so that one update handles them
  // together.
  FHorzScrollBar->FRange = MaxX > 0 ? MaxX + FHorzScrollBar->FMargin : 0;
  FVertScrollBar->FRange = MaxY > 0 ? MaxY + FVertScrollBar->FMargin : 0;
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  if (FUpdating || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  // Setting a bar can resize the client area and bring WMSize back into this method; the flag
  // makes that inner call return.
  FUpdating = true;
  try {
    // Showing one bar takes client room from the other's axis: go round until it settles.
    for (Integer Pass = 0; Pass < 3; ++Pass) {
      TRect Before = ClientRect();
      for (TControlScrollBar* B : {FHorzScrollBar, FVertScrollBar}) {
        Integer Max = std::max<Integer>(0, B->FRange - B->ControlSize());
        // When the range shrinks or the client area grows, the content moves back: position 100
        // with a new limit of 60 shifts the children by +40.
        if (B->FPosition > Max) {
          Integer Delta = B->FPosition - Max;
          B->FPosition = Max;
          if (B->FKind == sbHorizontal) ScrollBy(Delta, 0);
          else ScrollBy(0, Delta);
        }
        // Without a window the positions are still corrected; CreateWnd calls again to set up the
        // bars.
        if (!HandleAllocated()) continue;
        TScrollInfo SI;
        SI.fMask = SIF_ALL;
        SI.nMin = 0;
        bool Show = B->IsScrollBarVisible();
        // nMax is inclusive, hence the 1: range 300 and client size 200 become 0..299 with page
        // 200, whose highest position is 100, the same limit as in SetPosition. With 0 for both
        // maximum and page, the show rule hides the bar.
        SI.nMax = Show ? B->FRange - 1 : 0;
        SI.nPage = Show ? static_cast<UINT>(B->ControlSize()) : 0;
        SI.nPos = Show ? B->FPosition : 0;
        SetScrollInfo(Handle(), B->FKind == sbHorizontal ? SB_HORZ : SB_VERT, SI, true);
      }
      if (ClientRect() == Before) break;
    }
  } catch (...) {
    // Left set, the flag would turn later updates into no-ops.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

// Moves the children only; the caller changes FPosition beforehand. Hidden children move too and
// so keep their place in the content.
void TScrollingWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
  if (!DeltaX && !DeltaY) return;
  // The old value is restored at the end, so a nested call does not clear the flag for the outer
  // one.
  bool Was = FScrolling;
  FScrolling = true;
  DisableAlign();
  try {
    for (Integer I = 0; I < ControlCount(); ++I) {
      TControl* C = Controls(I);
      C->SetBounds(C->Left() + DeltaX, C->Top() + DeltaY, C->Width(), C->Height());
    }
  } catch (...) {
    EnableAlign();
    FScrolling = Was;
    throw;
  }
  // Alignment resumes while FScrolling is still set, so a realignment started here does not
  // recompute the ranges.
  EnableAlign();
  FScrolling = Was;
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  // The control's rectangle in our client coordinates.
  TPoint P = ScreenToClient(AControl->Parent()->ClientToScreen(AControl->BoundsRect().TopLeft()));
  TRect R{P.X, P.Y, P.X + AControl->Width(), P.Y + AControl->Height()};
  TRect CR = ClientRect();
  for (TControlScrollBar* B : {FHorzScrollBar, FVertScrollBar}) {
    bool H = B->FKind == sbHorizontal;
    Integer Lo = H ? R.Left : R.Top, Hi = H ? R.Right : R.Bottom;
    Integer Size = H ? CR.Width() : CR.Height();
    Integer Pos = B->FPosition;
    // First brings the far edge in: bottom at 150 in a height of 100 adds 50 to the position.
    if (Hi > Size) Pos += Hi - Size;
    // Then the near edge, which wins for a control larger than the view: top 20 and bottom 170 in
    // 100 first give 70, and this line takes it back to 20.
    if (Lo - (Pos - B->FPosition) < 0) Pos += Lo - (Pos - B->FPosition);
    B->SetPosition(Pos);
  }
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Earlier updates had no window to set bars on, so they are applied now.
  UpdateScrollBars();
}

void TScrollingWinControl::Loaded() {
  // The base call goes first: as long as csLoading is set, both methods below return without doing
  // anything.
  TWinControl::Loaded();
  if (FAutoScroll) CalcAutoRange();
  else UpdateScrollBars();
}

void TScrollingWinControl::WMSize(TMessage& M) {
  TWinControl::WMSize(M);
  // A new client size changes the page and the highest position on both axes.
  UpdateScrollBars();
}

// The sums may run past either end, and SB_BOTTOM does so on purpose; SetPosition does the
// clamping.
void TScrollingWinControl::ScrollMessage(TControlScrollBar* Bar, TMessage& M) {
  TWMScroll S{M};
  Integer Pos = Bar->FPosition;
  Integer Page = Bar->ControlSize();
  switch (S.ScrollCode()) {
    case SB_LINEUP: Pos -= Bar->FIncrement; break;
    case SB_LINEDOWN: Pos += Bar->FIncrement; break;
    case SB_PAGEUP: Pos -= Page; break;
    case SB_PAGEDOWN: Pos += Page; break;
    case SB_THUMBTRACK:
      // Without Tracking the content stays put during the drag and moves when SB_THUMBPOSITION
      // arrives on release.
      if (!Bar->FTracking) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      // The message carries the position in a word; past that, the bar's own track
      // position (valid while the thumb is dragged) is the one to take.
      Pos = HiWord(M.WParam);
      TScrollInfo SI;
      SI.fMask = SIF_TRACKPOS | SIF_POS;
      // 0xFFFF is the most a word can carry, so smaller ranges can use the message as it is.
      if (Bar->FRange > 0xFFFF && HandleAllocated() &&
          GetScrollInfo(Handle(), Bar->FKind == sbHorizontal ? SB_HORZ : SB_VERT, SI))
        Pos = SI.nTrackPos;
      break;
    }
    case SB_TOP: Pos = 0; break;
    case SB_BOTTOM: Pos = Bar->FRange; break;
    default: return;
  }
  Bar->SetPosition(Pos);
  M.Result = 0;
}

void TScrollingWinControl::WMHScroll(TMessage& M) { ScrollMessage(FHorzScrollBar, M); }
void TScrollingWinControl::WMVScroll(TMessage& M) { ScrollMessage(FVertScrollBar, M); }

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The inherited handling comes first and can take the event for itself.
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  bool Horz = Shift.Contains(ssShift);
  TControlScrollBar* Bar = Horz ? FHorzScrollBar : FVertScrollBar;
  // False reports the turn as not handled when this axis has no visible bar.
  if (!Bar->IsScrollBarVisible() || WheelDelta == 0) return false;
  // Stands if the system call leaves the variable untouched.
  UINT Lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  // One notch is 120, so a delta of 240 is 2 notches; at 3 lines and an increment of 8 the content
  // moves 48 pixels. A smaller delta still counts as one notch.
  Integer Notches = std::max<Integer>(1, std::abs(WheelDelta) / WHEEL_DELTA);
  WPARAM Code = WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (Integer I = 0; I < Notches * static_cast<Integer>(Lines); ++I)
    Perform(Horz ? WM_HSCROLL : WM_VSCROLL, Code, 0);
  return true;
}

void TScrollingWinControl::CMFocusChanged(TMessage& M) {
  auto* Focused = reinterpret_cast<TWinControl*>(M.LParam);
  // Covers controls nested deeper too, so that tabbing through the children brings the focused one
  // into view. The control itself is left out, being no part of its own content.
  if (FAutoScroll && Focused && Focused != this && ContainsControl(Focused))
    ScrollInView(Focused);
  TWinControl::CMFocusChanged(M);
}

// ---- TScrollBox ------------------------------------------------------------------------------
TClass TScrollBox::StaticClass() {
  static TClass C =
      TClassBuilder<TScrollBox>("TScrollBox", TScrollingWinControl::StaticClass())
          .Publish("Align").Publish("Anchors").Publish("AutoScroll").Publish("BiDiMode")
          .Prop<&TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle>(
              "BorderStyle", TypeInfo_TFormBorderStyle())
              .Default(bsSingle)
          .Publish("Color").Publish("Constraints").Publish("Ctl3D").Publish("DragCursor")
          .Publish("DragKind").Publish("DragMode").Publish("Enabled").Publish("Font")
          .Publish("HorzScrollBar").Publish("ParentBiDiMode").Publish("ParentColor")
          .Publish("ParentCtl3D").Publish("ParentFont").Publish("ParentShowHint")
          .Publish("ShowHint").Publish("TabOrder").Publish("TabStop").Publish("VertScrollBar")
          .Publish("Visible").Publish("OnClick").Publish("OnDblClick").Publish("OnDragDrop")
          .Publish("OnDragOver").Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnMouseWheel").Publish("OnMouseWheelDown").Publish("OnMouseWheelUp")
          .Publish("OnResize").Publish("OnStartDrag")
          .Build();
  return C;
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // Added to the inherited style, so flags set by the ancestors remain.
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csCaptureMouse,
                                                 csClickEvents, csSetCaption, csDoubleClicks});
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle V) {
  // The property shares the form's border type, but only two of its values apply here: the rest
  // become bsNone.
  if (V != bsSingle) V = bsNone;
  if (FBorderStyle == V) return;
  FBorderStyle = V;
  // The border comes from the window styles chosen in CreateParams, so an existing window has to
  // be made anew.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    // A 3D box gets the sunken client edge, a flat one a thin line, never both.
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TScrollBox::Dispatch(TMessage& M) {
  // Ctl3D decides which border CreateParams picks, and only for bsSingle; with no border there is
  // nothing to rebuild. The message still goes on to the base.
  if (M.Msg == CM_CTL3DCHANGED && HandleAllocated() && FBorderStyle == bsSingle) RecreateWnd();
  TScrollingWinControl::Dispatch(M);
}
