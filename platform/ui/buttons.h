// TSpeedButton: a windowless tool button with a glyph, grouping and a flat hot-tracked look.
#pragma once

#include "platform/graphics/graphic.h"
#include "platform/ui/stdctrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
PTypeInfo TypeInfo_TButtonLayout();
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = Integer;  // 1..4

// The glyph is a strip of NumGlyphs equal cells: up, disabled, down, exclusive (down in a
// group). A missing disabled cell is drawn as an etched outline of the up cell; a missing
// down or exclusive cell uses the up cell. The bottom-left pixel of the glyph is its
// transparent colour.
//
// Buttons with the same GroupIndex (not 0) on one parent act as one option: pressing one puts
// it down and the others up; AllowAllUp lets the down one come up again. GroupIndex 0 buttons
// spring back. The caption may have several lines, separated by #13.
class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool V);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer V);
  bool Down() const { return FDown; }
  void SetDown(bool V);
  bool Flat() const { return FFlat; }
  void SetFlat(bool V);
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* V);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs V);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout V);
  // Pixels from the edge to the glyph; -1 centres glyph and caption together.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer V);
  // Pixels between glyph and caption.
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  TButtonState State() const { return FState; }
  // The pointer is over the button (flat buttons raise then).
  bool MouseInControl() const { return FMouseInControl; }

  void Click() override;
  void Dispatch(TMessage& M) override;
  void Loaded() override;

 protected:
  ~TSpeedButton() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void UpdateExclusive();
  void DrawGlyph(TCanvas* C, Integer X, Integer Y, TButtonState S);
  TBitmap* FGlyph;
  bool FAllowAllUp = false;
  Integer FGroupIndex = 0;
  bool FDown = false;
  bool FFlat = false;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  bool FTransparent = true;
  TButtonState FState = bsUp;
  bool FDragging = false;
  bool FMouseInControl = false;
};
