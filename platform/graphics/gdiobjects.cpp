/*
 * Implements the change notices of the drawing tools, the pen and brush setters, and a shared set
 * of system colour brushes. A setter stores a new value and calls Changed(), which either fires
 * the handler at once or, between BeginUpdate and EndUpdate, only records that a notice is due.
 * The Assign methods use that bracket to copy several properties with a single notice. Class and
 * type records are built on first use in function-local statics, and a class asks for its parent's
 * record while building its own.
 */
#include "platform/graphics/gdiobjects.h"

#include <array>

// ---- TGraphicsObject ---------------------------------------------------------------------

TClass TGraphicsObject::StaticClass() {
  static TClass C =
      TClassBuilder<TGraphicsObject>("TGraphicsObject", TPersistent::StaticClass()).Build();
  return C;
}

void TGraphicsObject::Changed() {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  if (FOnChange) FOnChange(this);
}

void TGraphicsObject::EndUpdate() {
  // An unmatched call is ignored, so the count cannot go below zero and block later notices.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedWhileUpdating) {
    // The flag is cleared before the notice, so changes made by the handler start afresh. With two
    // nested BeginUpdate calls and three changes, the first EndUpdate leaves the count at 1 and
    // stays silent, and the second fires once.
    FChangedWhileUpdating = false;
    Changed();
  }
}

// ---- TPen --------------------------------------------------------------------------------

PTypeInfo TypeInfo_TPenStyle() {
  // The names stand in the order of the enum's values, so a new value needs its name at the same
  // position.
  static PTypeInfo ti = NewEnumTypeInfo(
      "TPenStyle",
      {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
  return ti;
}

PTypeInfo TypeInfo_TPenMode() {
  static PTypeInfo ti = NewEnumTypeInfo(
      "TPenMode", {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                   "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge",
                   "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"});
  return ti;
}

Integer PenModeToROP2(TPenMode Mode) {
  // Indexed by the enum's position, so the order must follow TPenMode: pmCopy is 4 and gives
  // R2_COPYPEN (13). Values outside the table also give R2_COPYPEN.
  static constexpr std::array<Integer, 16> kMap = {
      R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,         R2_COPYPEN,
      R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
      R2_MERGEPEN,    R2_NOTMERGEPEN, R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,
      R2_NOTXORPEN};
  auto i = static_cast<size_t>(Mode);
  return i < kMap.size() ? kMap[i] : R2_COPYPEN;
}

TClass TPen::StaticClass() {
  // The defaults repeat the field initialisers in the class, so change both together.
  static TClass C = TClassBuilder<TPen>("TPen", TGraphicsObject::StaticClass())
                        .Prop<&TPen::Color, &TPen::SetColor>("Color", TypeInfo_TColor())
                        .Default(clBlack)
                        .Prop<&TPen::Mode, &TPen::SetMode>("Mode", TypeInfo_TPenMode())
                        .Default(pmCopy)
                        .Prop<&TPen::Style, &TPen::SetStyle>("Style", TypeInfo_TPenStyle())
                        .Default(psSolid)
                        .Prop<&TPen::Width, &TPen::SetWidth>("Width", TypeInfoOf<Integer>())
                        .Default(1)
                        .Build();
  return C;
}

void TPen::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TPen::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    // The setters skip equal values, so assigning an identical pen, or the pen itself, fires
    // nothing.
    BeginUpdate();
    SetColor(p->FColor);
    SetMode(p->FMode);
    SetStyle(p->FStyle);
    SetWidth(p->FWidth);
    EndUpdate();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// ---- TBrush ------------------------------------------------------------------------------

PTypeInfo TypeInfo_TBrushStyle() {
  static PTypeInfo ti =
      NewEnumTypeInfo("TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                      "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
  return ti;
}

TClass TBrush::StaticClass() {
  static TClass C =
      TClassBuilder<TBrush>("TBrush", TGraphicsObject::StaticClass())
          .Prop<&TBrush::Color, &TBrush::SetColor>("Color", TypeInfo_TColor())
          .Default(clWhite)
          .Prop<&TBrush::Style, &TBrush::SetStyle>("Style", TypeInfo_TBrushStyle())
          .Default(bsSolid)
          .Build();
  return C;
}

void TBrush::SetColor(TColor Value) {
  // An equal colour still counts as a change on a clear brush, because it makes the brush solid.
  if (FColor == Value && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  if (FBitmap == Value) return;
  FBitmap = Value;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    BeginUpdate();
    // Writes the fields directly, which bypasses the clear-to-solid rule in SetColor. The notice
    // follows even if nothing differs, and the bitmap pointer is shared, not copied.
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    EndUpdate();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HBRUSH GetSysColorBrush(Integer Index) {
  // Built on the first call, with one brush more than COLOR_ENDCOLORS so that this value is itself
  // a valid index.
  static std::array<TBrush*, COLOR_ENDCOLORS + 1> brushes = [] {
    std::array<TBrush*, COLOR_ENDCOLORS + 1> a{};
    for (size_t i = 0; i < a.size(); ++i) {
      // Kept for the program's life, as the system's own brushes are.
      a[i] = New<TBrush>();
      // Stores the system colour's index with its marker bit, not a fixed RGB value.
      a[i]->SetColor(clSystemColor | static_cast<TColor>(i));
    }
    return a;
  }();
  if (Index < 0 || Index > COLOR_ENDCOLORS) return nullptr;
  return brushes[static_cast<size_t>(Index)];
}
