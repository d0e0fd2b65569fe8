// TSpeedButton.
#include "platform/ui/buttons.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"

PTypeInfo TypeInfo_TButtonLayout() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  return T;
}

TClass TSpeedButton::StaticClass() {
  // The defaults given here repeat the field initialisers in the class, so a change to one needs
  // the same change in the other. SetDown turns true into false while GroupIndex is 0, so whoever
  // sets the properties one by one has to set GroupIndex before Down, as they are listed here.
  static TClass C =
      TClassBuilder<TSpeedButton>("TSpeedButton", TGraphicControl::StaticClass())
          .Prop<&TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp>("AllowAllUp",
                                                                        TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex>("GroupIndex",
                                                                        TypeInfoOf<Integer>())
              .Default(0)
          .Prop<&TSpeedButton::Down, &TSpeedButton::SetDown>("Down", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TSpeedButton::Flat, &TSpeedButton::SetFlat>("Flat", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TSpeedButton::Glyph, &TSpeedButton::SetGlyph>("Glyph", TypeInfoOf<TBitmap*>())
          .Prop<&TSpeedButton::Layout, &TSpeedButton::SetLayout>("Layout",
                                                                TypeInfo_TButtonLayout())
              .Default(blGlyphLeft)
          .Prop<&TSpeedButton::Margin, &TSpeedButton::SetMargin>("Margin", TypeInfoOf<Integer>())
              .Default(-1)
          .Prop<&TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs>("NumGlyphs",
                                                                      TypeInfoOf<Integer>())
              .Default(1)
          .Prop<&TSpeedButton::Spacing, &TSpeedButton::SetSpacing>("Spacing",
                                                                  TypeInfoOf<Integer>())
              .Default(4)
          .Prop<&TSpeedButton::Transparent, &TSpeedButton::SetTransparent>("Transparent",
                                                                          TypeInfoOf<bool>())
              .Default(true)
          .Publish("Align").Publish("Anchors").Publish("BiDiMode").Publish("Caption")
          .Publish("Color").Publish("Constraints").Publish("Enabled").Publish("Font")
          .Publish("ParentBiDiMode").Publish("ParentFont").Publish("ParentShowHint")
          .Publish("ShowHint").Publish("Visible").Publish("OnClick")
          .Publish("OnDblClick").Publish("OnMouseDown").Publish("OnMouseMove")
          .Publish("OnMouseUp")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Publish("OnMouseEnter").Publish("OnMouseLeave")
          .Build();
  return C;
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  // Mouse capture lets MouseMove and MouseUp go on receiving points outside the button, which
  // their inside tests rely on. csOpaque is left out to match FTransparent starting as true.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetColor(clBtnFace);
  SetParentColor(false);
  FGlyph = New<TBitmap>();
  // Drawing into the glyph or assigning it repaints the button through this handler, so SetGlyph
  // needs no Invalidate of its own.
  FGlyph->SetOnChange([this](TObject*) { Invalidate(); });
}

// A strip of square cells assigned as a whole tells its own cell count; drawing into the
// glyph later or loading it from a form text (which stores NumGlyphs itself) does not.
void TSpeedButton::SetGlyph(TBitmap* V) {
  FGlyph->Assign(V);
  // A 32x16 strip gives 2 cells and an 80x16 one gives 5, which is out of range and becomes 1. A
  // 40x16 strip, or a null V, leaves NumGlyphs as it was.
  if (V && FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
    Integer N = FGlyph->Width() / FGlyph->Height();
    SetNumGlyphs(N >= 1 && N <= 4 ? N : 1);
  }
}

TSpeedButton::~TSpeedButton() { FreeObject(FGlyph); }

void TSpeedButton::SetAllowAllUp(bool V) {
  if (FAllowAllUp == V) return;
  // The broadcast hands the new value to the rest of the group, so its buttons agree on AllowAllUp
  // whichever of them is set.
  FAllowAllUp = V;
  UpdateExclusive();
}
void TSpeedButton::SetGroupIndex(Integer V) {
  if (FGroupIndex == V) return;
  FGroupIndex = V;
  UpdateExclusive();
}

// Only a grouped button stays down; the down button of a group comes up only when
// AllowAllUp (or another button of the group goes down).
void TSpeedButton::SetDown(bool V) {
  // FDown must be set before the broadcast at the end, because the receivers ask this button for
  // Down() and release themselves only if it answers true. Setting false on a down button does
  // nothing without AllowAllUp.
  if (FGroupIndex == 0) V = false;
  if (V == FDown) return;
  if (FDown && !FAllowAllUp) return;
  FDown = V;
  FState = V ? bsExclusive : bsUp;
  Invalidate();
  if (V) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool V) {
  if (FFlat == V) return;
  FFlat = V;
  Invalidate();
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs V) {
  // TNumGlyphs is a plain Integer, so the range is enforced here.
  V = std::clamp<Integer>(V, 1, 4);
  if (FNumGlyphs == V) return;
  FNumGlyphs = V;
  Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout V) {
  if (FLayout == V) return;
  FLayout = V;
  Invalidate();
}
void TSpeedButton::SetMargin(Integer V) {
  // All negative margins become -1 before the comparison, so setting -5 on a centred button counts
  // as no change.
  if (V < -1) V = -1;
  if (FMargin == V) return;
  FMargin = V;
  Invalidate();
}
void TSpeedButton::SetSpacing(Integer V) {
  if (FSpacing == V) return;
  // Negative values are kept: -2 makes glyph and caption overlap by two pixels.
  FSpacing = V;
  Invalidate();
}
void TSpeedButton::SetTransparent(bool V) {
  if (FTransparent == V) return;
  FTransparent = V;
  TControlStyle S = ControlStyle();
  // csOpaque is kept as the opposite of FTransparent.
  SetControlStyle(V ? S - TControlStyle{csOpaque} : S + TControlStyle{csOpaque});
  Invalidate();
}

// Tells the other buttons of the group (on the same parent) about this one.
void TSpeedButton::UpdateExclusive() {
  // While loading, nothing is sent, as the group's other buttons may not have their properties
  // yet; Loaded makes up for it.
  if (FGroupIndex == 0 || !Parent() || ComponentState().Contains(csLoading)) return;
  TMessage M{};
  M.Msg = CM_BUTTONPRESSED;
  M.WParam = static_cast<WPARAM>(FGroupIndex);
  M.LParam = reinterpret_cast<LPARAM>(this);
  M.Result = 0;
  Parent()->Broadcast(M);
}

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // If two buttons of a group were stored as down, the one whose Loaded runs first releases the
  // other, which then has nothing to announce.
  if (FDown) UpdateExclusive();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_BUTTONPRESSED: {
      auto* Sender = reinterpret_cast<TSpeedButton*>(M.LParam);
      if (static_cast<Integer>(M.WParam) == FGroupIndex && Sender != this && FGroupIndex != 0) {
        // A sender that is not down, for instance after a change of AllowAllUp, releases nobody
        // and only passes its AllowAllUp on.
        if (Sender->Down() && FDown) {
          // The fields are written directly because SetDown would refuse to lift a down button
          // without AllowAllUp.
          FDown = false;
          FState = bsUp;
          Invalidate();
        }
        // Going round the setter keeps this from starting another broadcast.
        FAllowAllUp = Sender->AllowAllUp();
      }
      M.Result = 0;
      return;
    }
    case CM_MOUSEENTER:
      // A disabled button does not become hot, but leaving clears the flag whether it is enabled
      // or not. Paint reads the flag only for flat buttons, so others need no repaint.
      if (!FMouseInControl && Enabled()) {
        FMouseInControl = true;
        if (FFlat) Invalidate();
      }
      break;
    case CM_MOUSELEAVE:
      if (FMouseInControl) {
        FMouseInControl = false;
        if (FFlat) Invalidate();
      }
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      break;
    // The accelerator runs Click alone; Down and the rest of the group stay as they are.
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Char>(M.WParam), Caption()) && Enabled() && Visible() &&
          Parent() && Parent()->Showing()) {
        Click();
        M.Result = 1;
        return;
      }
      break;
  }
  TGraphicControl::Dispatch(M);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    // A button that is already down keeps its look, but tracking still starts so that the release
    // can lift it.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Dragging off an up button shows it up again and dragging back presses it again; a down button
  // looks the same either way.
  TButtonState S = FDown ? bsExclusive : bsUp;
  if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight()) S = FDown ? bsExclusive : bsDown;
  if (S != FState) {
    FState = S;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  // Tracking ends before Click runs, so a handler that opens a window or pumps messages does not
  // find the button still dragging.
  FDragging = false;
  // With a width of 23, X = 22 is still inside and X = 23 is not.
  bool DoClick = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
  if (FGroupIndex == 0) {
    FState = bsUp;
    Invalidate();
  } else if (DoClick) {
    SetDown(!FDown);
    // SetDown may have refused to lift the button, so the look is taken from FDown, not from the
    // wanted value. This also clears the bsDown left by the press. Click follows even when Down
    // did not change.
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  } else {
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
  if (DoClick) Click();
}

// Copies one glyph cell pixel by pixel, skipping the transparent colour; the disabled look
// without its own cell is the shape etched in highlight and shadow.
void TSpeedButton::DrawGlyph(TCanvas* C, Integer X, Integer Y, TButtonState S) {
  if (FGlyph->Empty()) return;
  const Integer N = std::max<Integer>(1, FNumGlyphs);
  const Integer GW = FGlyph->Width() / N, GH = FGlyph->Height();
  // A strip narrower than its cell count, such as 3 pixels for 4 cells, has nothing to draw.
  if (GW <= 0) return;
  Integer Cell = 0;
  bool Etch = false;
  if (S == bsDisabled) {
    if (N >= 2) Cell = 1;
    else Etch = true;
  } else if ((S == bsDown || S == bsExclusive) && N >= 3) {
    // With three cells the exclusive state shares the down cell. In a 64x16 strip of four,
    // exclusive is cell 3, columns 48 to 63.
    Cell = S == bsExclusive && N >= 4 ? 3 : 2;
  }
  TCanvas* G = FGlyph->Canvas();
  // The first cell's bottom-left pixel sets the transparent colour for all the cells.
  const COLORREF Clear = ColorToRGB(G->Pixels(0, GH - 1));
  const COLORREF Hi = ColorToRGB(clBtnHighlight), Sh = ColorToRGB(clBtnShadow);
  // Etching takes two passes: the highlight, shifted by one pixel, must come first so that the
  // shadow covers it where they overlap. Ordinary drawing starts at pass 1 and runs once.
  for (Integer Pass = Etch ? 0 : 1; Pass < 2; ++Pass)
    for (Integer J = 0; J < GH; ++J)
      for (Integer I = 0; I < GW; ++I) {
        COLORREF P = ColorToRGB(G->Pixels(Cell * GW + I, J));
        if (P == Clear) continue;
        if (Etch) {
          // Light pixels vanish in the etched look; the rest form the outline.
          Integer Lum = (P & 0xFF) * 3 + ((P >> 8) & 0xFF) * 6 + ((P >> 16) & 0xFF);
          // Red, green and blue weigh 3, 6 and 1, ten in all, hence the factor on the limit. Grey
          // 0x80 gives 1280 and is drawn; grey 0xC0 gives 1920 and is skipped.
          if (Lum >= 0xC0 * 10) continue;
          if (Pass == 0) C->SetPixels(X + I + 1, Y + J + 1, static_cast<TColor>(Hi));
          else C->SetPixels(X + I, Y + J, static_cast<TColor>(Sh));
        } else {
          C->SetPixels(X + I, Y + J, static_cast<TColor>(P));
        }
      }
}

// Face, then glyph and caption placed by Layout (Margin -1 centres them together, Spacing
// apart); pressed contents move one pixel right and down.
void TSpeedButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  // FState itself never holds bsDisabled, so the earlier look returns on enabling. A disabled
  // button is not drawn pushed, even if it is down.
  const TButtonState S = Enabled() ? FState : bsDisabled;
  const bool Pushed = S == bsDown || S == bsExclusive;
  if (!FFlat) {
    TRect F = R;
    UINT St = DFCS_BUTTONPUSH | (Pushed ? DFCS_PUSHED : 0);
    if (S == bsExclusive) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(Color());
      C->FillRect(F);
      DrawEdge(C->Handle(), F, EDGE_SUNKEN, BF_RECT);
      // The held-down option shows a lighter face.
      C->Brush()->SetColor(clBtnHighlight);
      // The inset of two pixels spares the sunken edge just drawn.
      C->FillRect(TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2});
    } else {
      DrawFrameControl(C->Handle(), F, DFC_BUTTON, St);
    }
  } else {
    // A flat transparent button paints no face unless it is held down, so what lies behind shows
    // through.
    if (!FTransparent || S == bsExclusive) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(S == bsExclusive && !FMouseInControl ? clBtnHighlight : Color());
      C->FillRect(R);
    }
    TRect F = R;
    if (Pushed) DrawEdge(C->Handle(), F, BDR_SUNKENOUTER, BF_RECT);
    else if (FMouseInControl && Enabled()) DrawEdge(C->Handle(), F, BDR_RAISEDINNER, BF_RECT);
  }

  const Integer N = std::max<Integer>(1, FNumGlyphs);
  TPoint GSize{FGlyph->Empty() ? 0 : FGlyph->Width() / N, FGlyph->Empty() ? 0 : FGlyph->Height()};
  // The font has to be selected before the caption is measured.
  C->SetFont(Font());
  const String Text = Caption();
  TRect TR{0, 0, 0, 0};
  if (!Text.empty()) DrawText(C->Handle(), Text, -1, TR, DT_CALCRECT | DT_CENTER);
  TPoint TSize{TR.Width(), TR.Height()};
  const bool Horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  // Spacing counts only between two visible parts; a lone glyph or caption is centred without it.
  const Integer Gap = GSize.X > 0 && TSize.X > 0 ? FSpacing : 0;
  TPoint GPos, TPos;
  if (Horizontal) {
    // With width 80, glyph 16, caption 30 and spacing 4, Total is 50; centred, the glyph starts at
    // 15 and the caption at 35.
    Integer Total = GSize.X + Gap + TSize.X;
    Integer Start = FMargin < 0 ? (R.Width() - Total) / 2 : FMargin;
    GPos.Y = (R.Height() - GSize.Y) / 2;
    TPos.Y = (R.Height() - TSize.Y) / 2;
    if (FLayout == blGlyphLeft) {
      GPos.X = Start;
      TPos.X = Start + GSize.X + Gap;
    } else {
      // For a glyph on the right the margin counts from the right edge: in the same example a
      // margin of 5 puts the caption at 25 and the glyph at 59, ending at 75.
      Start = FMargin < 0 ? Start : R.Width() - FMargin - Total;
      TPos.X = Start;
      GPos.X = Start + TSize.X + Gap;
    }
  } else {
    Integer Total = GSize.Y + Gap + TSize.Y;
    Integer Start = FMargin < 0 ? (R.Height() - Total) / 2 : FMargin;
    GPos.X = (R.Width() - GSize.X) / 2;
    TPos.X = (R.Width() - TSize.X) / 2;
    if (FLayout == blGlyphTop) {
      GPos.Y = Start;
      TPos.Y = Start + GSize.Y + Gap;
    } else {
      Start = FMargin < 0 ? Start : R.Height() - FMargin - Total;
      TPos.Y = Start;
      GPos.Y = Start + TSize.Y + Gap;
    }
  }
  const Integer Off = Pushed ? 1 : 0;
  DrawGlyph(C, GPos.X + Off, GPos.Y + Off, S);
  if (Text.empty()) return;
  C->Brush()->SetStyle(bsClear);
  TRect T{TPos.X + Off, TPos.Y + Off, TPos.X + Off + TSize.X, TPos.Y + Off + TSize.Y};
  if (S == bsDisabled) {
    // The highlight copy goes first, one pixel right and down, so the shadow text lies on top, as
    // in the etched glyph.
    TRect E{T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1};
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C->Handle(), Text, -1, E, DT_CENTER);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C->Handle(), Text, -1, T, DT_CENTER);
}
