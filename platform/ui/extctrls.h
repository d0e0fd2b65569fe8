// Panels, bevels, shapes, images and radio groups.
#pragma once

#include "platform/classes/stringlist.h"
#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/stdctrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
PTypeInfo TypeInfo_TBevelCut();
using TPanelBevel = TBevelCut;
using TBevelWidth = Integer;
using TBorderWidth = Integer;
PTypeInfo TypeInfo_TPanelBorderStyle();  // bsNone or bsSingle

// ---- TPanel ------------------------------------------------------------------------------
// A container with up to two bevel rings (outer, then inner, each BevelWidth wide) separated
// by BorderWidth, a single frame when BorderStyle is bsSingle, and a caption aligned in the
// middle band. Aligned children share what is inside the rings and the border. OnPaint, when
// set, replaces the default drawing.
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel V);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel V);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth V);
  TBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth V);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle V);
  // With FullRepaint off a resize repaints only the uncovered parts, not the whole panel.
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool V) { FFullRepaint = V; }
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent V) { FOnPaint = std::move(V); }

  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& M) override;
  void CMDialogChar(TMessage& M) override;

  // The width taken on each side by the frame, the bevels and the border.
  Integer FrameWidth() const;

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;

 private:
  void Rearrange();
  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  TBorderWidth FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FFullRepaint = true;
  TNotifyEvent FOnPaint;
};

class TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// ---- TBevel ------------------------------------------------------------------------------
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
PTypeInfo TypeInfo_TBevelShape();
PTypeInfo TypeInfo_TBevelStyle();

// A box, frame or line drawn sunken (bsLowered) or raised:
//   bsBox        shadow top-left, highlight bottom-right (swapped when raised)
//   bsFrame      an etched double line all round
//   bsTopLine... one etched line along that side
//   bsSpacer     nothing (space only)
class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape V);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle V);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// ---- TShape ------------------------------------------------------------------------------
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
PTypeInfo TypeInfo_TShapeType();

// A figure outlined with Pen and filled with Brush, inset by half the pen so the outline
// stays inside the bounds; the square kinds use the shorter side, centred.
class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* V) { FBrush->Assign(V); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* V) { FPen->Assign(V); }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType V);

 protected:
  ~TShape() override;
  void Paint() override;

 private:
  TBrush* FBrush;
  TPen* FPen;
  TShapeType FShape = stRectangle;
};

// ---- TImage ------------------------------------------------------------------------------
// Shows a picture:
//   Stretch               fills the bounds (Proportional keeps the aspect ratio)
//   Proportional alone    shrinks a picture larger than the bounds, keeping the ratio
//   Center                centres what is drawn, otherwise it sits at the top left
// AutoSize fits the bounds to the picture.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* V) { FPicture->Assign(V); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool Center() const { return FCenter; }
  void SetCenter(bool V);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool V);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect();

 protected:
  ~TImage() override;
  void Paint() override;

 private:
  void PictureChanged();
  TPicture* FPicture;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FTransparent = false;
};

// ---- TRadioGroup -------------------------------------------------------------------------
// A framed group with a caption and one radio button per line of Items, laid out top to
// bottom in Columns columns. ItemIndex is the checked item (-1 none); choosing an item clicks
// the group (OnClick).
class TCustomRadioGroup : public TCustomControl {
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* V) { FItems->Assign(V); }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer V);
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer V);
  // The radio button of an item (nullptr out of range).
  TRadioButton* Buttons(Integer Index) const;
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }

  void Loaded() override;
  void Dispatch(TMessage& M) override;
  void CMDialogChar(TMessage& M) override;

 protected:
  ~TCustomRadioGroup() override;
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;

 private:
  void ItemsChanged();
  void UpdateButtons();
  void ArrangeButtons();
  void ButtonClick(TObject* Sender);
  TStringList* FItems;
  std::vector<TRadioButton*> FButtons;
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
 public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
