// TPanel, TBevel, TShape, TImage and TRadioGroup.
#include "platform/ui/extctrls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"

// Built on the first call and then kept, so the class registrations below can ask for it without
// depending on the order of static initialisation.
PTypeInfo TypeInfo_TBevelCut() {
  static PTypeInfo T =
      NewEnumTypeInfo("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  return T;
}
// Shares the form's border style enum, of which a panel keeps two values: SetBorderStyle turns all
// but bsSingle into bsNone.
PTypeInfo TypeInfo_TPanelBorderStyle() { return TypeInfo_TFormBorderStyle(); }
PTypeInfo TypeInfo_TBevelShape() {
  static PTypeInfo T = NewEnumTypeInfo("TBevelShape", {"bsBox", "bsFrame", "bsTopLine",
                                                       "bsBottomLine", "bsLeftLine",
                                                       "bsRightLine", "bsSpacer"});
  return T;
}
PTypeInfo TypeInfo_TBevelStyle() {
  static PTypeInfo T = NewEnumTypeInfo("TBevelStyle", {"bsLowered", "bsRaised"});
  return T;
}
PTypeInfo TypeInfo_TShapeType() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TShapeType",
      {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"});
  return T;
}

namespace {
// A positive D shrinks the rectangle: {0, 0, 10, 10} by 3 becomes {3, 3, 7, 7}. Nothing here stops
// the sides from crossing; Frame3D tests the size before each ring and AdjustClientRect clamps
// afterwards.
void Inflate(TRect& R, Integer D) {
  R.Left += D;
  R.Top += D;
  R.Right -= D;
  R.Bottom -= D;
}

// One bevel ring of Width pixels: top-left in TopColor, bottom-right in BottomColor.
void Frame3D(TCanvas* C, TRect& R, TColor TopColor, TColor BottomColor, Integer Width) {
  // R shrinks by a pixel per side with each ring, so the caller goes on drawing inside the bevel.
  // The loop also ends when the rectangle is used up: one 5 pixels high takes three rings (5, 3,
  // 1) however large Width is.
  for (Integer I = 0; I < Width && R.Width() > 0 && R.Height() > 0; ++I) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(TopColor);
    C->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1});
    C->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom});
    // Drawn second, so the top-right and bottom-left corner pixels, shared by both pairs of
    // strips, end up in BottomColor.
    C->Brush()->SetColor(BottomColor);
    C->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
    C->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom});
    Inflate(R, 1);
  }
}

void PanelRing(TCanvas* C, TRect& R, TPanelBevel Cut, Integer Width, TColor Face) {
  // bvNone leaves R alone, while bvSpace draws its rings in the face colour: it can't be seen but
  // takes up Width pixels a side. FrameWidth counts the bevels by the same rule.
  switch (Cut) {
    case bvNone: return;
    case bvLowered: Frame3D(C, R, clBtnShadow, clBtnHighlight, Width); return;
    case bvRaised: Frame3D(C, R, clBtnHighlight, clBtnShadow, Width); return;
    case bvSpace: Frame3D(C, R, Face, Face, Width); return;
  }
}
}  // namespace

// ---- TCustomPanel ---------------------------------------------------------------------------
TClass TCustomPanel::StaticClass() {
  // The properties get their accessors and defaults here, and TPanel names the ones it publishes.
  // OnPaint is not in TPanel's list.
  static TClass C =
      TClassBuilder<TCustomPanel>("TCustomPanel", TCustomControl::StaticClass())
          .Declare<&TCustomPanel::Alignment, &TCustomPanel::SetAlignment>("Alignment",
                                                                         TypeInfo_TAlignment())
              .Default(taCenter)
          .Declare<&TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner>("BevelInner",
                                                                           TypeInfo_TBevelCut())
              .Default(bvNone)
          .Declare<&TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter>("BevelOuter",
                                                                           TypeInfo_TBevelCut())
              .Default(bvRaised)
          .Declare<&TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth>("BevelWidth",
                                                                           TypeInfoOf<Integer>())
              .Default(1)
          .Declare<&TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth>(
              "BorderWidth", TypeInfoOf<Integer>())
              .Default(0)
          .Declare<&TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle>(
              "BorderStyle", TypeInfo_TPanelBorderStyle())
              .Default(bsNone)
          .Declare<&TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint>("FullRepaint",
                                                                             TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomPanel::OnPaint, &TCustomPanel::SetOnPaint>("OnPaint",
                                                                     TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TClass TPanel::StaticClass() {
  // Naming the parent's StaticClass in the initialiser builds the parent class first, so the
  // properties published by name below are already declared.
  static TClass C =
      TClassBuilder<TPanel>("TPanel", TCustomPanel::StaticClass())
          .Publish("Align").Publish("Alignment").Publish("Anchors").Publish("BevelInner")
          .Publish("BevelOuter").Publish("BevelWidth").Publish("BiDiMode")
          .Publish("BorderWidth").Publish("BorderStyle").Publish("Caption").Publish("Color")
          .Publish("Constraints").Publish("Ctl3D").Publish("DragCursor").Publish("DragMode")
          .Publish("Enabled").Publish("FullRepaint").Publish("Font").Publish("ParentBiDiMode")
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("ShowHint")
          .Publish("TabOrder").Publish("TabStop").Publish("Visible").Publish("OnClick")
          .Publish("OnDblClick").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit").Publish("OnMouseDown")
          .Publish("OnMouseMove").Publish("OnMouseUp").Publish("OnResize")
          .Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque fits what Paint does: it covers the whole client rectangle itself. An OnPaint handler
  // replaces that drawing and so takes over the duty.
  SetControlStyle(ControlStyle() +
                  TControlStyle{csAcceptsControls, csOpaque, csDoubleClicks, csReplicatable});
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // With these class styles Windows invalidates the whole window on any change of size. Without
  // them it invalidates just the uncovered strips, and the WM_SIZE case in Dispatch decides
  // whether that is enough.
  if (FFullRepaint) Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
  else Params.WindowClass.style &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

// The thickness of everything Paint draws around the face, so the two must change together or
// aligned children would cover the frame. BorderWidth 2, a single border, a raised outer bevel of
// width 1 and no inner one make 2 + 1 + 1 = 4.
Integer TCustomPanel::FrameWidth() const {
  Integer W = FBorderWidth;
  if (FBorderStyle == bsSingle) W += 1;
  if (FBevelOuter != bvNone) W += FBevelWidth;
  if (FBevelInner != bvNone) W += FBevelWidth;
  return W;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  Inflate(Rect, FrameWidth());
  // A panel smaller than its frame would come out inside out: 6 pixels wide with a frame of 4
  // gives Left 4 and Right 2, which is clamped to an empty width at 4.
  if (Rect.Right < Rect.Left) Rect.Right = Rect.Left;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
}

// For the setters that change FrameWidth: the room left for children changes with it, so they are
// aligned again as well as the panel repainted. Alignment moves just the caption and needs no more
// than Invalidate.
void TCustomPanel::Rearrange() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment V) {
  if (FAlignment == V) return;
  FAlignment = V;
  Invalidate();
}
void TCustomPanel::SetBevelInner(TPanelBevel V) {
  if (FBevelInner == V) return;
  FBevelInner = V;
  Rearrange();
}
void TCustomPanel::SetBevelOuter(TPanelBevel V) {
  if (FBevelOuter == V) return;
  FBevelOuter = V;
  Rearrange();
}
void TCustomPanel::SetBevelWidth(TBevelWidth V) {
  // Raised to 1 before the comparison, so setting 0 on a panel whose width is already 1 changes
  // nothing. A bevel is removed with bvNone, not with a zero width.
  V = std::max<Integer>(1, V);
  if (FBevelWidth == V) return;
  FBevelWidth = V;
  Rearrange();
}
void TCustomPanel::SetBorderWidth(TBorderWidth V) {
  V = std::max<Integer>(0, V);
  if (FBorderWidth == V) return;
  FBorderWidth = V;
  Rearrange();
}
void TCustomPanel::SetBorderStyle(TBorderStyle V) {
  // Narrowed before the comparison, so assigning another form style to a borderless panel neither
  // lays out nor repaints.
  if (V != bsSingle) V = bsNone;
  if (FBorderStyle == V) return;
  FBorderStyle = V;
  Rearrange();
}

void TCustomPanel::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
    case WM_SIZE:
      // Without FullRepaint only the uncovered parts repaint, unless the caption or the
      // bevels would be left stale.
      if (FFullRepaint || FBevelOuter != bvNone || FBevelInner != bvNone ||
          FBorderStyle == bsSingle || !Caption().empty())
        Invalidate();
      break;
  }
  // Each case above breaks instead of returning, so the inherited handling still gets the message
  // after the repaint has been asked for.
  TCustomControl::Dispatch(M);
}

// An accelerator in the caption focuses the first control inside that takes the focus.
void TCustomPanel::CMDialogChar(TMessage& M) {
  if (IsAccel(static_cast<Char>(M.WParam), Caption()) && Enabled() && Showing())
    if (TWinControl* N = FindNextControl(nullptr, true, true, false)) {
      // Result 1 marks the key as used. When no control inside can be found, the message goes on
      // to the inherited handler instead.
      N->SetFocus();
      M.Result = 1;
      return;
    }
  TCustomControl::CMDialogChar(M);
}

void TCustomPanel::Paint() {
  // A handler replaces the whole drawing: no border, bevel, face or caption is painted besides
  // what it draws itself.
  if (FOnPaint) {
    FOnPaint(this);
    return;
  }
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (FBorderStyle == bsSingle) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(R);
    Inflate(R, 1);
  }
  // The frame is drawn from the outside in, and each call leaves R where the next one starts:
  // single border, outer bevel, BorderWidth in the panel's colour, inner bevel, then the face in
  // what remains.
  PanelRing(C, R, FBevelOuter, FBevelWidth, Color());
  Frame3D(C, R, Color(), Color(), FBorderWidth);
  PanelRing(C, R, FBevelInner, FBevelWidth, Color());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  if (Caption().empty()) return;
  // Indexed by FAlignment, so the entries have to stay in the order of TAlignment: left, right,
  // center.
  static const UINT Align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font());
  // After SetFont, which would otherwise put the control's own colour back.
  if (!Enabled()) C->Font()->SetColor(clGrayText);
  // The caption sits in the middle band, a little off the edge when left or right.
  TRect T = R;
  if (FAlignment != taCenter) {
    T.Left += 2;
    T.Right -= 2;
  }
  DrawText(C->Handle(), Caption(), -1, T, DT_SINGLELINE | DT_VCENTER | Align[FAlignment]);
}

// ---- TBevel ---------------------------------------------------------------------------------
TClass TBevel::StaticClass() {
  static TClass C =
      TClassBuilder<TBevel>("TBevel", TGraphicControl::StaticClass())
          .Prop<&TBevel::Shape, &TBevel::SetShape>("Shape", TypeInfo_TBevelShape())
              .Default(bsBox)
          .Prop<&TBevel::Style, &TBevel::SetStyle>("Style", TypeInfo_TBevelStyle())
              .Default(bsLowered)
          .Publish("Align").Publish("Anchors").Publish("Constraints")
          .Publish("ParentShowHint").Publish("ShowHint").Publish("Visible")
          .Build();
  return C;
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape V) {
  if (FShape == V) return;
  FShape = V;
  Invalidate();
}
void TBevel::SetStyle(TBevelStyle V) {
  if (FStyle == V) return;
  FStyle = V;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* C = Canvas();
  TColor A = clBtnShadow, B = clBtnHighlight;  // lowered: shadow first
  // Raised is the lowered drawing with its two colours exchanged, so the shapes below need to know
  // just A and B.
  if (FStyle == bsRaised) std::swap(A, B);
  TRect R = ClientRect();
  auto Line = [C](TColor Col, TRect L) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Col);
    C->FillRect(L);
  };
  const Integer W = R.Width(), H = R.Height();
  switch (FShape) {
    case bsBox: Frame3D(C, R, A, B, 1); break;
    case bsFrame: {
      // Two one-pixel frames, the second shifted right and down by 1, make an etched line. At 50
      // by 50 the first has its right edge in column 48 and the second in column 49; where they
      // cross, B wins because it is drawn later.
      TRect Outer{0, 0, W - 1, H - 1};
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(A);
      C->FrameRect(Outer);
      TRect Inner{1, 1, W, H};
      C->Brush()->SetColor(B);
      C->FrameRect(Inner);
      break;
    }
    case bsTopLine: Line(A, TRect{0, 0, W, 1}), Line(B, TRect{0, 1, W, 2}); break;
    // A and B lie side by side, with B on the outer edge here: for a height of 50, A is row 48 and
    // B row 49. At the top and left it is A that takes the outer edge.
    case bsBottomLine: Line(A, TRect{0, H - 2, W, H - 1}), Line(B, TRect{0, H - 1, W, H}); break;
    case bsLeftLine: Line(A, TRect{0, 0, 1, H}), Line(B, TRect{1, 0, 2, H}); break;
    case bsRightLine: Line(A, TRect{W - 2, 0, W - 1, H}), Line(B, TRect{W - 1, 0, W, H}); break;
    // Draws nothing; the control just holds its space in the layout.
    case bsSpacer: break;
  }
}

// ---- TShape ---------------------------------------------------------------------------------
TClass TShape::StaticClass() {
  static TClass C =
      TClassBuilder<TShape>("TShape", TGraphicControl::StaticClass())
          .Prop<&TShape::Brush, &TShape::SetBrush>("Brush", TypeInfoOf<TBrush*>())
          .Prop<&TShape::Pen, &TShape::SetPen>("Pen", TypeInfoOf<TPen*>())
          .Prop<&TShape::Shape, &TShape::SetShape>("Shape", TypeInfo_TShapeType())
              .Default(stRectangle)
          .Publish("Align").Publish("Anchors").Publish("Constraints").Publish("DragCursor")
          .Publish("DragMode").Publish("Enabled").Publish("ParentShowHint")
          .Publish("ShowHint").Publish("Visible").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnMouseDown").Publish("OnMouseMove")
          .Publish("OnMouseUp").Publish("OnStartDrag")
          .Build();
  return C;
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 65, 65);
  // The pen and brush belong to the shape, which frees them in its destructor. Their change
  // handlers repaint it, so altering the pen's width or the brush's colour in place shows without
  // assigning the property.
  FPen = New<TPen>();
  FPen->SetOnChange([this](TObject*) { Invalidate(); });
  FBrush = New<TBrush>();
  FBrush->SetOnChange([this](TObject*) { Invalidate(); });
}

TShape::~TShape() {
  FreeObject(FPen);
  FreeObject(FBrush);
}

void TShape::SetShape(TShapeType V) {
  if (FShape == V) return;
  FShape = V;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* C = Canvas();
  C->SetPen(FPen);
  C->SetBrush(FBrush);
  Integer PW = FPen->Width();
  // The pen is centred on the outline, so the figure is drawn half a pen width in to keep the line
  // inside the control. For 65 pixels and a pen of 5, X is 2 and W is 61: the outline runs from 2
  // to 62 and the pen covers 0 to 64.
  Integer X = PW / 2, Y = X;
  Integer W = Width() - PW + 1, H = Height() - PW + 1;
  // A pen of width 0 still draws one pixel. Taking 1 off gives 65 instead of 66 for a 65 pixel
  // control, the same figure as with a pen of 1.
  if (PW == 0) {
    --W;
    --H;
  }
  // The square kinds use the shorter side and are centred along the longer one. With W 100 and H
  // 60, X moves by 20 and W becomes 60; equal sides move nothing.
  if (W < H && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    Y += (H - W) / 2;
    H = W;
  } else if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    X += (W - H) / 2;
    W = H;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: C->Rectangle(X, Y, X + W, Y + H); break;
    case stRoundRect:
    case stRoundSquare: {
      // The corners scale with the figure: their ellipse is a quarter of the shorter side, 16
      // pixels for a side of 65.
      Integer S = std::min(W, H) / 4;
      C->RoundRect(X, Y, X + W, Y + H, S, S);
      break;
    }
    case stEllipse:
    case stCircle: C->Ellipse(X, Y, X + W, Y + H); break;
  }
}

// ---- TImage ---------------------------------------------------------------------------------
TClass TImage::StaticClass() {
  static TClass C =
      TClassBuilder<TImage>("TImage", TGraphicControl::StaticClass())
          .Prop<&TImage::AutoSize, &TImage::SetAutoSize>("AutoSize", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TImage::Center, &TImage::SetCenter>("Center", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TImage::Picture, &TImage::SetPicture>("Picture", TypeInfoOf<TPicture*>())
          .Prop<&TImage::Proportional, &TImage::SetProportional>("Proportional",
                                                                TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TImage::Stretch, &TImage::SetStretch>("Stretch", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TImage::Transparent, &TImage::SetTransparent>("Transparent",
                                                              TypeInfoOf<bool>())
              .Default(false)
          .Publish("Align").Publish("Anchors").Publish("Constraints").Publish("DragCursor")
          .Publish("DragMode").Publish("Enabled").Publish("ParentShowHint")
          .Publish("ShowHint").Publish("Visible").Publish("OnClick")
          .Publish("OnDblClick").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnMouseDown").Publish("OnMouseMove")
          .Publish("OnMouseUp").Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 105, 105);
  FPicture = New<TPicture>();
  // The picture is the image's own and is freed with it. Its handler catches changes made in the
  // picture itself, so loading another graphic into it resizes and repaints the control.
  FPicture->SetOnChange([this](TObject*) { PictureChanged(); });
}

TImage::~TImage() { FreeObject(FPicture); }

void TImage::PictureChanged() {
  // An empty picture leaves the control at its last size instead of shrinking it to nothing.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

void TImage::SetAutoSize(bool V) {
  // There is no test for an unchanged value, so setting true again fits the control to the picture
  // once more, for example after its bounds were changed.
  FAutoSize = V;
  if (V) PictureChanged();
}
void TImage::SetCenter(bool V) {
  if (FCenter == V) return;
  FCenter = V;
  Invalidate();
}
void TImage::SetStretch(bool V) {
  if (FStretch == V) return;
  FStretch = V;
  Invalidate();
}
void TImage::SetProportional(bool V) {
  if (FProportional == V) return;
  FProportional = V;
  Invalidate();
}
void TImage::SetTransparent(bool V) {
  if (FTransparent == V) return;
  FTransparent = V;
  if (TGraphic* G = FPicture->Graphic()) G->SetTransparent(V);
  Invalidate();
}

TRect TImage::DestRect() {
  Integer W = FPicture->Width(), H = FPicture->Height();
  const Integer CW = ClientWidth(), CH = ClientHeight();
  // Besides giving nothing to draw, this keeps the divisions by W and H below from meeting zero.
  if (W <= 0 || H <= 0) return TRect{0, 0, 0, 0};
  // Proportional alone only shrinks a picture too large for the client area; together with Stretch
  // it also enlarges a small one. Stretch alone fills the area without regard to the ratio.
  if (FStretch || (FProportional && (W > CW || H > CH))) {
    if (FProportional) {
      // Scale to the tighter side, keeping the ratio (in 64 bits: large pictures).
      if (static_cast<Int64>(CW) * H <= static_cast<Int64>(CH) * W) {
        // H comes first because it needs the original W. A 200 by 100 picture in a 105 by 105 area
        // becomes 105 wide and 100 * 105 / 200 = 52 high, the fraction dropped.
        H = static_cast<Integer>(static_cast<Int64>(H) * CW / W);
        W = CW;
      } else {
        W = static_cast<Integer>(static_cast<Int64>(W) * CH / H);
        H = CH;
      }
    } else {
      W = CW;
      H = CH;
    }
  }
  TRect R{0, 0, W, H};
  if (FCenter) {
    // Offsets may be negative: an unscaled picture 205 wide in an area of 105 starts at -50, so it
    // is cut equally on both sides.
    Integer DX = (CW - W) / 2, DY = (CH - H) / 2;
    R = TRect{DX, DY, DX + W, DY + H};
  }
  return R;
}

void TImage::Paint() {
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty()) return;
  TRect R = DestRect();
  // At its natural size the graphic is drawn as it is; scaling is kept for a rectangle of another
  // size.
  if (R.Width() == G->Width() && R.Height() == G->Height()) Canvas()->Draw(R.Left, R.Top, G);
  else Canvas()->StretchDraw(R, G);
}

// ---- TCustomRadioGroup -----------------------------------------------------------------------
TClass TCustomRadioGroup::StaticClass() {
  static TClass C =
      TClassBuilder<TCustomRadioGroup>("TCustomRadioGroup", TCustomControl::StaticClass())
          .Declare<&TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns>(
              "Columns", TypeInfoOf<Integer>())
              .Default(1)
          .Declare<&TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex>(
              "ItemIndex", TypeInfoOf<Integer>())
              .Default(-1)
          .Declare<&TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems>(
              "Items", TypeInfoOf<TStrings*>())
          .Build();
  return C;
}

TClass TRadioGroup::StaticClass() {
  static TClass C =
      TClassBuilder<TRadioGroup>("TRadioGroup", TCustomRadioGroup::StaticClass())
          .Publish("Align").Publish("Anchors").Publish("BiDiMode").Publish("Caption")
          .Publish("Color").Publish("Columns").Publish("Constraints").Publish("Ctl3D")
          .Publish("DragCursor").Publish("DragMode").Publish("Enabled").Publish("Font")
          .Publish("ItemIndex").Publish("Items").Publish("ParentBiDiMode")
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("ShowHint")
          .Publish("TabOrder").Publish("TabStop").Publish("Visible").Publish("OnClick")
          .Publish("OnDragDrop").Publish("OnDragOver").Publish("OnEndDrag")
          .Publish("OnEnter").Publish("OnExit").Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomControl(AOwner) {
  // Without csAcceptsControls the group is no container for other controls; its buttons are put in
  // by UpdateButtons.
  SetControlStyle(ControlStyle() + TControlStyle{csSetCaption, csDoubleClicks, csOpaque} -
                  TControlStyle{csAcceptsControls});
  SetColor(clBtnFace);
  SetParentColor(true);
  SetBounds(0, 0, 185, 105);
  FItems = New<TStringList>();
  // Edits made directly in the list, not just assignments of Items, bring the buttons up to date.
  FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

// The buttons are children of the group and go with it; only the list is ours to free.
TCustomRadioGroup::~TCustomRadioGroup() { FreeObject(FItems); }

TRadioButton* TCustomRadioGroup::Buttons(Integer Index) const {
  return Index >= 0 && Index < ButtonCount() ? FButtons[static_cast<size_t>(Index)] : nullptr;
}

void TCustomRadioGroup::ItemsChanged() {
  // While the properties are being read the index may refer to items that are not there yet, so
  // nothing is clamped or built; Loaded does both at the end.
  if (ComponentState().Contains(csLoading)) return;
  // The index is a position and does not follow an item's text. With three items and index 2,
  // removing any one leaves index 1; an emptied list gives -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

void TCustomRadioGroup::Loaded() {
  TCustomControl::Loaded();
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

// One button per item, captions and the checked one brought up to date, then laid out.
void TCustomRadioGroup::UpdateButtons() {
  if (ComponentState().Contains(csDestroying)) return;
  // Setting Checked can raise a button's click. While the flag is set ButtonClick ignores it, so
  // bringing the buttons up to date neither changes FItemIndex nor calls Click.
  FUpdating = true;
  const size_t N = static_cast<size_t>(FItems->Count());
  // Existing buttons are kept and just given new captions, so surplus ones go from the end. Each
  // leaves the list before it is freed, so FButtons holds no freed pointer meanwhile.
  while (FButtons.size() > N) {
    TRadioButton* B = FButtons.back();
    FButtons.pop_back();
    B->Free();
  }
  while (FButtons.size() < N) {
    // Created without an owner: the group is the parent, and that link is what ties the button's
    // life to it.
    auto* B = New<TRadioButton>(nullptr);
    B->SetParent(this);
    B->SetOnClick([this](TObject* S) { ButtonClick(S); });
    FButtons.push_back(B);
  }
  for (size_t I = 0; I < N; ++I) {
    FButtons[I]->SetCaption(FItems->Strings(static_cast<Integer>(I)));
    FButtons[I]->SetEnabled(Enabled());
    FButtons[I]->SetChecked(static_cast<Integer>(I) == FItemIndex);
  }
  FUpdating = false;
  ArrangeButtons();
}

void TCustomRadioGroup::AdjustClientRect(TRect& Rect) {
  // The caption's line (the font's cell height) is above the buttons.
  Integer H = std::max<Integer>(std::abs(Font()->Height()), 8);
  // With a font Height of -13 the buttons' area starts 15 pixels down, 13 for the caption's line
  // and 2 of margin; the other sides give up 2 each.
  Rect.Left += 2;
  Rect.Top += H + 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}

// Items run top to bottom, column after column, each row an equal share of the height.
void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  TRect R = ClientRect();
  AdjustClientRect(R);
  const Integer Cols = std::max<Integer>(1, FColumns);
  const Integer N = ButtonCount();
  // Rounded up so that all items fit: seven in three columns make columns of 3, 3 and 1. Five in
  // four columns make 2, 2 and 1, and the last column stays empty. N is at least 1 here, so the
  // divisions by PerCol below are sound.
  const Integer PerCol = (N + Cols - 1) / Cols;
  const Integer ColW = std::max<Integer>(1, (R.Width() - 8) / Cols);
  const Integer RowH = std::max<Integer>(1, R.Height() / std::max<Integer>(1, PerCol));
  for (Integer I = 0; I < N; ++I) {
    // In a group of 185 by 105 with a caption line of 13, three columns and seven items, ColW is
    // 57 and RowH 29. Item 4 is in column 1, row 1, at left 2 + 6 + 57 = 65 and top 15 + 29 + 6 =
    // 50.
    Integer Col = I / PerCol, Row = I % PerCol;
    FButtons[static_cast<size_t>(I)]->SetBounds(R.Left + 6 + Col * ColW,
                                                R.Top + Row * RowH + (RowH - 17) / 2,
                                                ColW - 2, 17);
  }
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  for (size_t I = 0; I < FButtons.size(); ++I)
    if (FButtons[I] == Sender && FButtons[I]->Checked()) {
      // The index is stored before Click, so a handler already reads the new choice. The return
      // matters as well: a handler may change Items and with them FButtons, which the loop must
      // not go on reading.
      FItemIndex = static_cast<Integer>(I);
      Click();
      return;
    }
}

void TCustomRadioGroup::SetItemIndex(Integer V) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = V;  // Items may come later; Loaded checks the range
    return;
  }
  // Out of range values are pulled in: with three items 7 becomes 2 and -5 becomes -1, while an
  // empty list gives -1.
  if (V < -1) V = -1;
  if (V >= FItems->Count()) V = FItems->Count() - 1;
  if (FItemIndex == V) return;
  FItemIndex = V;
  // A change made by the program checks the buttons under the flag, so unlike a user's click it
  // does not call Click.
  FUpdating = true;
  for (size_t I = 0; I < FButtons.size(); ++I)
    FButtons[I]->SetChecked(static_cast<Integer>(I) == V);
  FUpdating = false;
}

void TCustomRadioGroup::SetColumns(Integer V) {
  V = std::clamp<Integer>(V, 1, 16);
  if (FColumns == V) return;
  FColumns = V;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SIZE:
      // The base handles the new size first and the buttons are then laid out in it. The return
      // keeps the message from reaching the base a second time below.
      TCustomControl::Dispatch(M);
      ArrangeButtons();
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      // The buttons are windows of their own and do not take on the group's state by themselves.
      for (TRadioButton* B : FButtons) B->SetEnabled(Enabled());
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      // The font decides the height of the caption's line, and with it where AdjustClientRect lets
      // the buttons begin.
      ArrangeButtons();
      break;
  }
  TCustomControl::Dispatch(M);
}

// An accelerator in the caption focuses the checked button (the first when none is).
void TCustomRadioGroup::CMDialogChar(TMessage& M) {
  if (IsAccel(static_cast<Char>(M.WParam), Caption()) && Enabled() && Showing() &&
      !FButtons.empty()) {
    TRadioButton* B = FItemIndex >= 0 ? FButtons[static_cast<size_t>(FItemIndex)] : FButtons[0];
    // The key counts as used even when the button cannot take the focus, whereas the panel passes
    // it on when it finds no control.
    if (B->CanFocus()) B->SetFocus();
    M.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(M);
}

// An etched frame from the middle of the caption's line down, the caption cut into its top.
void TCustomRadioGroup::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  C->SetFont(Font());
  Integer TH = C->TextHeight("0");
  // The frame starts at about half the text height, so its top line runs through the middle of the
  // caption: a height of 16 puts it at 7.
  TRect F{0, TH / 2 - 1, R.Right, R.Bottom};
  TRect Outer{F.Left, F.Top, F.Right - 1, F.Bottom - 1};
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(Outer);
  TRect Inner{F.Left + 1, F.Top + 1, F.Right, F.Bottom};
  C->Brush()->SetColor(clBtnHighlight);
  C->FrameRect(Inner);
  if (Caption().empty()) return;
  TRect T{8, 0, 0, 0};
  // DT_CALCRECT draws nothing; it sets the right and bottom of T to fit the text from left 8.
  DrawText(C->Handle(), Caption(), -1, T, DT_SINGLELINE | DT_CALCRECT);
  T.Right += 2;
  C->Brush()->SetColor(Color());
  // Erases the frame behind the caption, so it has to come after both frames and before the text.
  // A caption 40 pixels wide clears columns 7 to 50 and is drawn from 9.
  C->FillRect(TRect{T.Left - 1, 0, T.Right + 1, T.Bottom});
  C->Brush()->SetStyle(bsClear);
  if (!Enabled()) C->Font()->SetColor(clGrayText);
  TRect D{T.Left + 1, 0, T.Right + 1, T.Bottom};
  DrawText(C->Handle(), Caption(), -1, D, DT_SINGLELINE);
}
