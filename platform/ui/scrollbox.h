// TScrollingWinControl and TScrollBox: a container whose content may be larger than its
// client area and scrolls under two scroll bars.
//
// Each bar (TControlScrollBar) has a Range (the content's extent in pixels) and a Position
// (how far the content is scrolled, 0 .. Range - client extent). With AutoScroll the ranges
// follow the children: the right and bottom edges of the visible children (aligned ones
// included as they are laid out), in content coordinates. A bar shows while Visible is on and
// its Range exceeds the client extent.
//
// Scrolling moves the children; aligned children are laid out over the whole content, so
// they scroll with it. The scroll messages and their steps:
//   SB_LINEUP / SB_LINEDOWN       one Increment
//   SB_PAGEUP / SB_PAGEDOWN       the client extent
//   SB_THUMBPOSITION              the thumb's position (SB_THUMBTRACK too when Tracking):
//                                 the message's word, the bar's track position beyond 65535
//   SB_TOP / SB_BOTTOM            the ends
// The wheel scrolls vertically (horizontally with Shift held) by the system's wheel-lines
// setting: that many SB_LINEDOWN (a turn towards the user) or SB_LINEUP per notch, after the
// control's own wheel events had their say.
#pragma once

#include "platform/ui/forms.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
PTypeInfo TypeInfo_TScrollBarKind();

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
 public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(TPersistent* Source) override;

  TScrollBarKind Kind() const { return FKind; }
  // Pixels a line step scrolls (1 .. 32767).
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer V);
  // Extra pixels the automatic range leaves after the last child.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer V);
  Integer Position() const { return FPosition; }
  // Clamped to 0 .. Range - client extent; scrolls the content by the difference.
  void SetPosition(Integer V);
  Integer Range() const { return FRange; }
  void SetRange(Integer V);
  // The content follows the thumb while it is dragged.
  bool Tracking() const { return FTracking; }
  void SetTracking(bool V) { FTracking = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V);
  // Shown now: Visible, and the range is larger than the client extent.
  bool IsScrollBarVisible() const;
  TScrollingWinControl* Control() const { return FControl; }
  // The client extent the bar scrolls over (width or height).
  Integer ControlSize() const;

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  Integer FIncrement = 8;
  Integer FMargin = 0;
  Integer FPosition = 0;
  Integer FRange = 0;
  bool FTracking = false;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool V);
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  void SetHorzScrollBar(TControlScrollBar* V) { FHorzScrollBar->Assign(V); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar; }
  void SetVertScrollBar(TControlScrollBar* V) { FVertScrollBar->Assign(V); }
  // Scrolls as little as needed to bring the control (a child, or deeper) into view.
  void ScrollInView(TControl* AControl);
  // Moves the content by DeltaX, DeltaY (positive: towards the bottom right).
  void ScrollBy(Integer DeltaX, Integer DeltaY);
  // Brings the bars up to date with the ranges, positions and the client size.
  void UpdateScrollBars();

  void CreateWnd() override;
  void Loaded() override;
  void WMHScroll(TMessage& M) override;
  void WMVScroll(TMessage& M) override;
  void WMSize(TMessage& M) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  // A control inside that takes the focus is scrolled into view (with AutoScroll).
  void CMFocusChanged(TMessage& M) override;

 protected:
  ~TScrollingWinControl() override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControl(TControl* AControl) override;
  // The automatic ranges from the children.
  void CalcAutoRange();

 private:
  friend class TControlScrollBar;
  void ScrollMessage(TControlScrollBar* Bar, TMessage& M);
  bool FAutoScroll = true;
  TControlScrollBar* FHorzScrollBar;
  TControlScrollBar* FVertScrollBar;
  bool FUpdating = false;
  bool FScrolling = false;
};

// A scrolling container with a frame (bsSingle: sunken with Ctl3D, else a line).
class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle V);
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& M) override;

 private:
  TBorderStyle FBorderStyle = bsSingle;
};
