// TToolBar and TToolButton: a strip of tool buttons (with images from an image list) and other
// controls (labels, edits) laid out in one row, left to right in the order of their Left.
//
// Button kinds (Style):
//   tbsButton     clicked when released over it
//   tbsCheck      a click toggles Down; adjacent check buttons with Grouped on form a group in
//                 which one is down at most (AllowAllUp) or exactly one once one was pressed
//   tbsDropDown   a button (the menu arrow is not drawn)
//   tbsSeparator  a gap of its own Width
//   tbsDivider    a gap of its own Width with an etched line in the middle
// Click() in code runs OnClick only, as the class library's; the toggling is the mouse's.
// The row never wraps: controls past the right edge are clipped.
#pragma once

#include "platform/graphics/imagelist.h"
#include "platform/ui/stdctrls.h"

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
PTypeInfo TypeInfo_TToolButtonStyle();

class TToolButton : public TGraphicControl {
 public:
  explicit TToolButton(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle V);
  // A check button's state; setting it down releases the others of its group.
  bool Down() const { return FDown; }
  void SetDown(bool V);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool V);
  // A down check button may come up again when clicked (shared by its group).
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool V);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer V);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool V);
  // Kept for form texts; the row does not wrap.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool V) { FWrap = V; }
  // The tool bar the button is on (nullptr elsewhere).
  TToolBar* ToolBar() const;
  // The pointer is over the button (flat tool bars raise it then).
  bool MouseInControl() const { return FMouseInControl; }
  // Shown pressed: held down by the mouse, or down.
  bool Pressed() const { return FPressed; }
  // The buttons of the group this one is in (itself alone when not grouped).
  std::vector<TToolButton*> Group() const;
  bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }

  void Click() override;
  void Dispatch(TMessage& M) override;
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  Integer FImageIndex = -1;
  bool FIndeterminate = false;
  bool FWrap = false;
  bool FTracking = false;
  bool FPressed = false;
  bool FMouseInControl = false;
};

class TToolBar : public TCustomControl {
 public:
  explicit TToolBar(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // Fits the height to the row (ButtonHeight and the borders).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer V);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer V);
  Integer ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer V);
  // Buttons without an edge until the pointer is over them.
  bool Flat() const { return FFlat; }
  void SetFlat(bool V);
  // Captions below the images; a button is then at least as wide as its caption.
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool V);
  // Pixels before the first control.
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer V);
  // Kept for form texts; the row does not wrap.
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool V) { FWrapable = V; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* V);
  // Images of disabled buttons (the normal ones embossed when unset or missing).
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* V);
  // Images of the button under the pointer (the normal ones when unset).
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* V);

  Integer ButtonCount() const;
  // The tool buttons in their order on the row.
  TToolButton* Buttons(Integer Index) const;
  // The controls in the row, left to right.
  std::vector<TControl*> RowControls() const;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& M) override;
  void Loaded() override;

 protected:
  ~TToolBar() override;
  void Paint() override;
  void AlignControl(TControl* AControl) override;

 private:
  friend class TToolButton;
  void SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* V);
  void ImagesChanged(TObject* Sender);
  void Arrange();
  void AdjustSize();
  Integer ButtonExtent(TToolButton* B);
  bool FAutoSize = false;
  Integer FBorderWidth = 0;
  Integer FButtonWidth = 23;
  Integer FButtonHeight = 22;
  bool FFlat = false;
  bool FShowCaptions = false;
  Integer FIndent = 0;
  bool FWrapable = true;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  TChangeLink* FImageLink;
  TChangeLink* FDisabledLink;
  TChangeLink* FHotLink;
  bool FArranging = false;
};
