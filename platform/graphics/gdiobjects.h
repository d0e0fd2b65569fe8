// The drawing tools a canvas holds: the common base TGraphicsObject (a persistent with an
// OnChange event), the pen and the brush. The font lives in fonts.h.
//
// Every setter that changes a value calls Changed(), which fires OnChange; a canvas listens
// there to re-select the tool into its device context before the next drawing operation.
#pragma once

#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"

class TBitmap;

LU_EXCEPTION_CLASS(EInvalidGraphic, Exception);
LU_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);

class TGraphicsObject : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Several changes in a row fire OnChange once, at the outermost EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 protected:
  virtual void Changed();

 private:
  TNotifyEvent FOnChange;
  Integer FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

// ---- pen -----------------------------------------------------------------------------------
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The binary raster operations, in the class library's order (each maps to an R2_ code).
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

// The windowing API's binary raster operation codes (SetROP2).
constexpr Integer R2_BLACK = 1;
constexpr Integer R2_NOTMERGEPEN = 2;
constexpr Integer R2_MASKNOTPEN = 3;
constexpr Integer R2_NOTCOPYPEN = 4;
constexpr Integer R2_MASKPENNOT = 5;
constexpr Integer R2_NOT = 6;
constexpr Integer R2_XORPEN = 7;
constexpr Integer R2_NOTMASKPEN = 8;
constexpr Integer R2_MASKPEN = 9;
constexpr Integer R2_NOTXORPEN = 10;
constexpr Integer R2_NOP = 11;
constexpr Integer R2_MERGENOTPEN = 12;
constexpr Integer R2_COPYPEN = 13;
constexpr Integer R2_MERGEPENNOT = 14;
constexpr Integer R2_MERGEPEN = 15;
constexpr Integer R2_WHITE = 16;
Integer PenModeToROP2(TPenMode Mode);

PTypeInfo TypeInfo_TPenStyle();
PTypeInfo TypeInfo_TPenMode();

class TPen : public TGraphicsObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TPen() = default;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  // Below 1 counts as 1 when drawing (a cosmetic pen), as the windowing API does.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

  void Assign(TPersistent* Source) override;

 private:
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
};

// ---- brush ---------------------------------------------------------------------------------
enum TBrushStyle {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
PTypeInfo TypeInfo_TBrushStyle();

class TBrush : public TGraphicsObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBrush() = default;

  TColor Color() const { return FColor; }
  // Setting a colour on a clear brush makes it solid, as the class library does.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap tiled from the device origin; not owned (the caller keeps it alive
  // while the brush uses it). While set it replaces Color and Style for filling.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);

  void Assign(TPersistent* Source) override;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// A brush handle as the windowing API's FillRect/FrameRect take it.
using HBRUSH = const TBrush*;
// A solid brush of a system colour, kept for the whole program (never freed by the caller).
HBRUSH GetSysColorBrush(Integer Index);
