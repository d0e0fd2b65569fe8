// TControl, TWinControl, TCustomControl, TGraphicControl.
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/ui/hints.h"
#include "platform/ui/menus.h"

namespace {

// Implements the base of the visual controls: bounds, layout, inherited looks, mouse, keyboard and
// painting. Window messages enter at MainWndProc, pass WndProc, which can divert mouse messages to
// a graphic child, and reach the Dispatch switch, with DefaultHandler as the last stop. Setters
// announce changes through Perform, and containers hand colour, font and similar changes down to
// children that follow their parent. Graphic controls have no window and borrow the parent's for
// painting, invalidation and capture. Windows are created late, parent before child. The hovered
// and the capturing control are kept in two file-wide pointers, which a dying control clears.
TControl* GMouseControl = nullptr;
TControl* GCaptureControl = nullptr;

// Scales A by M/D and rounds halves away from zero: 5 scaled by 3/2 is (15 + 1) / 2 = 8, and -5
// gives -8. The product is formed in 64 bits so that it cannot overflow before the division. A
// divisor of 0 returns A unchanged.
Integer MulDivI(Integer A, Integer M, Integer D) {
  if (D == 0) return A;
  int64_t P = static_cast<int64_t>(A) * M;
  return static_cast<Integer>((P + (P >= 0 ? D / 2 : -D / 2)) / D);
}

// Calls the window procedure of the direct children, one level deep; a windowed child passes the
// change further down from its own handler. The count is read again on each round because a
// handler may add or remove children.
void NotifyControls(TWinControl* W, UINT Msg) {
  TMessage M;
  M.Msg = Msg;
  for (Integer I = 0; I < W->ControlCount(); ++I) {
    // One message record serves the whole loop, so the answer of the previous child is wiped
    // first.
    M.Result = 0;
    W->Controls(I)->WindowProc()(M);
  }
}

}  // namespace

// The descriptor is built on the first call and kept for the life of the program, so later calls
// return the same pointer. The other TypeInfo_ functions below work the same way.
PTypeInfo TypeInfo_TAlign() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
  return T;
}
PTypeInfo TypeInfo_TAnchors() {
  static PTypeInfo T = NewSetTypeInfo(
      "TAnchors", NewEnumTypeInfo("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}));
  return T;
}
PTypeInfo TypeInfo_TDragMode() {
  static PTypeInfo T = NewEnumTypeInfo("TDragMode", {"dmManual", "dmAutomatic"});
  return T;
}
PTypeInfo TypeInfo_TDragKind() {
  static PTypeInfo T = NewEnumTypeInfo("TDragKind", {"dkDrag", "dkDock"});
  return T;
}
PTypeInfo TypeInfo_TBiDiMode() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TBiDiMode",
      {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
  return T;
}
PTypeInfo TypeInfo_TImeMode() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TImeMode", {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                   "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"});
  return T;
}
PTypeInfo TypeInfo_TCursor() {
  // Static because the two conversion lambdas registered below capture nothing and go on using the
  // table after this function has returned.
  static const TIdentMapEntry Map[] = {
      {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
      {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
      {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"},
      {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"}, {crNoDrop, "crNoDrop"},
      {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
      {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
      {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}};
  // The names are registered inside the initializer, so nobody can get hold of the type before its
  // name conversions are in place. A cursor value can be any number in the 16-bit range, with or
  // without a name in the table.
  static PTypeInfo T = [] {
    PTypeInfo t = NewIntegerTypeInfo("TCursor", otSWord, -32768, 32767);
    RegisterIntegerConsts(
        t, [](const String& S, Integer& I) { return IdentToInt(S, I, Map); },
        [](Integer I, String& S) { return IntToIdent(I, S, Map); });
    return t;
  }();
  return T;
}
PTypeInfo TypeInfo_TMouseEvent() {
  static PTypeInfo T = NewEventTypeInfo<TMouseEvent>("TMouseEvent");
  return T;
}
PTypeInfo TypeInfo_TMouseMoveEvent() {
  static PTypeInfo T = NewEventTypeInfo<TMouseMoveEvent>("TMouseMoveEvent");
  return T;
}
PTypeInfo TypeInfo_TKeyEvent() {
  static PTypeInfo T = NewEventTypeInfo<TKeyEvent>("TKeyEvent");
  return T;
}
PTypeInfo TypeInfo_TKeyPressEvent() {
  static PTypeInfo T = NewEventTypeInfo<TKeyPressEvent>("TKeyPressEvent");
  return T;
}
PTypeInfo TypeInfo_TMouseWheelEvent() {
  static PTypeInfo T = NewEventTypeInfo<TMouseWheelEvent>("TMouseWheelEvent");
  return T;
}
PTypeInfo TypeInfo_TMouseWheelUpDownEvent() {
  static PTypeInfo T = NewEventTypeInfo<TMouseWheelUpDownEvent>("TMouseWheelUpDownEvent");
  return T;
}
PTypeInfo TypeInfo_TDragOverEvent() {
  static PTypeInfo T = NewEventTypeInfo<TDragOverEvent>("TDragOverEvent");
  return T;
}
PTypeInfo TypeInfo_TDragDropEvent() {
  static PTypeInfo T = NewEventTypeInfo<TDragDropEvent>("TDragDropEvent");
  return T;
}
PTypeInfo TypeInfo_TEndDragEvent() {
  static PTypeInfo T = NewEventTypeInfo<TEndDragEvent>("TEndDragEvent");
  return T;
}
PTypeInfo TypeInfo_TStartDragEvent() {
  static PTypeInfo T = NewEventTypeInfo<TStartDragEvent>("TStartDragEvent");
  return T;
}
PTypeInfo TypeInfo_TContextPopupEvent() {
  static PTypeInfo T = NewEventTypeInfo<TContextPopupEvent>("TContextPopupEvent");
  return T;
}

// ---- TSizeConstraints ------------------------------------------------------------------------
TClass TSizeConstraints::StaticClass() {
  static TClass C =
      TClassBuilder<TSizeConstraints>("TSizeConstraints", TPersistent::StaticClass())
          .Prop<&TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight>(
              "MaxHeight", TypeInfoOf<Integer>()).Default(0)
          .Prop<&TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth>(
              "MaxWidth", TypeInfoOf<Integer>()).Default(0)
          .Prop<&TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight>(
              "MinHeight", TypeInfoOf<Integer>()).Default(0)
          .Prop<&TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth>(
              "MinWidth", TypeInfoOf<Integer>()).Default(0)
          .Abstract()
          .Build();
  return C;
}

// A maximum below the minimum moves the minimum down, and the other way round.
void TSizeConstraints::SetMaxHeight(Integer V) {
  if (V == FMaxHeight) return;
  FMaxHeight = std::max(0, V);
  // With a minimum of 100, a maximum of 80 pulls the minimum down to 80. A maximum of 0 means no
  // limit and leaves the minimum alone.
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  Changed();
}
void TSizeConstraints::SetMaxWidth(Integer V) {
  if (V == FMaxWidth) return;
  FMaxWidth = std::max(0, V);
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  Changed();
}
void TSizeConstraints::SetMinHeight(Integer V) {
  if (V == FMinHeight) return;
  // Negative input is stored as 0, which switches the limit off.
  FMinHeight = std::max(0, V);
  // The minimum wins over a maximum set earlier: with a maximum of 80, a minimum of 100 raises
  // both to 100. When the maximum is 0 there is nothing to raise.
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Changed();
}
void TSizeConstraints::SetMinWidth(Integer V) {
  if (V == FMinWidth) return;
  FMinWidth = std::max(0, V);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Changed();
}
// Copies the four limits first and reports once, so the control is not resized against a
// half-copied set. The pairs need no adjusting here because the setters of the source already keep
// them consistent. Other kinds of source are left to the base class.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSizeConstraints*>(Source)) {
    FMaxHeight = S->FMaxHeight;
    FMaxWidth = S->FMaxWidth;
    FMinHeight = S->FMinHeight;
    FMinWidth = S->FMinWidth;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
// Clamps a proposed size in place. A limit of 0 is off, so a fresh object lets any size through.
// With a minimum width of 50 and a maximum of 100, a width of 30 becomes 50 and 120 becomes 100.
void TSizeConstraints::Constrain(Integer& W, Integer& H) const {
  if (FMinWidth > 0 && W < FMinWidth) W = FMinWidth;
  if (FMaxWidth > 0 && W > FMaxWidth) W = FMaxWidth;
  if (FMinHeight > 0 && H < FMinHeight) H = FMinHeight;
  if (FMaxHeight > 0 && H > FMaxHeight) H = FMaxHeight;
}
void TSizeConstraints::Changed() {
  if (FOnChange) FOnChange(this);
  // Handing the control its present bounds makes SetBounds run the new limits over them; when they
  // already fit, it returns without doing anything.
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(),
                                    FControl->Height());
}

// ---- TControlCanvas --------------------------------------------------------------------------
TClass TControlCanvas::StaticClass() {
  static TClass C = TClassBuilder<TControlCanvas>("TControlCanvas", TCanvas::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

// The surface belongs to the previous control's window, so it is dropped before the canvas changes
// hands. Setting the same control again keeps the surface.
void TControlCanvas::SetControl(TControl* AControl) {
  if (FControl == AControl) return;
  FreeHandle();
  FControl = AControl;
}

// Points the canvas at the device context of a running paint: the same surface, origins and clip,
// so that drawing lands where the context would put it. The paint methods pair it with FreeHandle,
// on the exception path too.
void TControlCanvas::AssignDC(HDC DC) {
  SetSurface(DC->Surface());
  SetViewportOrg(DC->ViewportOrg());
  SetWindowOrg(DC->WindowOrg());
  SetBaseClip(GetDCBaseClip(DC));
  // The context's own clip region is copied only when it has one; the base clip set above limits
  // the drawing otherwise.
  if (const TRegion* R = DC->ClipRegion()) SelectClipRegion(R, RGN_COPY);
  Refresh();
}

// Detaches the canvas from the surface. After a paint this matters because the context it was
// taken from is about to end, and the next drawing outside a paint has to look up a surface
// afresh.
void TControlCanvas::FreeHandle() {
  if (Surface()) SetSurface(nullptr);
}

void TControlCanvas::CreateHandle() {
  // Drawing outside painting: the control's visible area, presented when the queue idles.
  if (!FControl) return TCanvas::CreateHandle();
  // A windowed control draws in its own window. A graphic control draws in its parent's, shifted
  // by its position there.
  TWinControl* Host = dynamic_cast<TWinControl*>(FControl);
  TPoint Off{0, 0};
  if (!Host) {
    Host = FControl->Parent();
    Off = TPoint{FControl->Left(), FControl->Top()};
  }
  // Without a live window the canvas stays without a surface. Testing HandleAllocated before
  // calling Handle keeps a mere drawing attempt from creating the window.
  if (!Host || !Host->HandleAllocated()) return;
  HDC DC = GetDC(Host->Handle());
  if (!DC) return;
  SetSurface(DC->Surface());
  TPoint O = DC->ViewportOrg();
  SetViewportOrg(TPoint{O.X + Off.X, O.Y + Off.Y});
  // A copy, because it is narrowed below and the context's own base clip has to stay as it is.
  TRegion Clip = *GetDCBaseClip(DC);
  if (Host != FControl) {
    // Keeps a graphic control inside its own rectangle of the shared window. With the origin at
    // 100,100, a 50 by 30 control at 10,20 may draw from 110,120 to 160,150.
    TRegion Own(TRect{O.X + Off.X, O.Y + Off.Y, O.X + Off.X + FControl->Width(),
                      O.Y + Off.Y + FControl->Height()});
    Clip = Clip.Intersect(Own);
  }
  SetBaseClip(&Clip);
  ReleaseDC(Host->Handle(), DC);  // marks the area for presenting
}

// ---- TControl --------------------------------------------------------------------------------
TClass TControl::StaticClass() {
  static TClass C =
      TClassBuilder<TControl>("TControl", TComponent::StaticClass())
          .Prop<&TControl::Left, &TControl::SetLeft>("Left", TypeInfoOf<Integer>()).NoDefault()
          .Prop<&TControl::Top, &TControl::SetTop>("Top", TypeInfoOf<Integer>()).NoDefault()
          .Prop<&TControl::Width, &TControl::SetWidth>("Width", TypeInfoOf<Integer>()).NoDefault()
          .Prop<&TControl::Height, &TControl::SetHeight>("Height", TypeInfoOf<Integer>())
              .NoDefault()
          .Prop<&TControl::Cursor, &TControl::SetCursor>("Cursor", TypeInfo_TCursor())
              .Default(crDefault)
          .Prop<&TControl::Hint, &TControl::SetHint>("Hint", TypeInfoOf<String>())
          .Declare<&TControl::Align, &TControl::SetAlign>("Align", TypeInfo_TAlign()).Default(alNone)
          .Declare<&TControl::Anchors, &TControl::SetAnchors>("Anchors", TypeInfo_TAnchors())
              .Default(TAnchors{akLeft, akTop})
          .Declare<&TControl::BiDiMode, &TControl::SetBiDiMode>("BiDiMode", TypeInfo_TBiDiMode())
              .Default(bdLeftToRight)
              .StoredFn([](const TControl* C) { return !C->ParentBiDiMode(); })
          .Declare<&TControl::Caption, &TControl::SetCaption>("Caption", TypeInfoOf<String>())
          // No default: each kind of control starts in its own colour (windows, faces, forms),
          // and a colour equal to a common default would be skipped and read back as another.
          .Declare<&TControl::Color, &TControl::SetColor>("Color", TypeInfo_TColor())
              .NoDefault()
              .StoredFn([](const TControl* C) { return !C->ParentColor(); })
          .Declare<&TControl::Constraints, &TControl::SetConstraints>(
              "Constraints", TypeInfoOf<TSizeConstraints*>())
          .Declare<&TControl::Ctl3D, &TControl::SetCtl3D>("Ctl3D", TypeInfoOf<bool>()).Default(true)
              .StoredFn([](const TControl* C) { return !C->ParentCtl3D(); })
          .Declare<&TControl::DragCursor, &TControl::SetDragCursor>("DragCursor", TypeInfo_TCursor())
              .Default(crDrag)
          .Declare<&TControl::DragKind, &TControl::SetDragKind>("DragKind", TypeInfo_TDragKind())
              .Default(dkDrag)
          .Declare<&TControl::DragMode, &TControl::SetDragMode>("DragMode", TypeInfo_TDragMode())
              .Default(dmManual)
          .Declare<&TControl::Enabled, &TControl::SetEnabled>("Enabled", TypeInfoOf<bool>())
              .Default(true)
          // What a control takes from its parent is not written: read back, a written value
          // would turn the Parent... flag off and the control would stop following its parent.
          .Declare<&TControl::Font, &TControl::SetFont>("Font", TypeInfoOf<TFont*>())
              .StoredFn([](const TControl* C) { return !C->ParentFont(); })
          .Declare<&TControl::ParentBiDiMode, &TControl::SetParentBiDiMode>("ParentBiDiMode",
                                                                            TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TControl::ParentColor, &TControl::SetParentColor>("ParentColor",
                                                                      TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TControl::ParentCtl3D, &TControl::SetParentCtl3D>("ParentCtl3D",
                                                                      TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TControl::ParentFont, &TControl::SetParentFont>("ParentFont",
                                                                    TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TControl::ParentShowHint, &TControl::SetParentShowHint>("ParentShowHint",
                                                                            TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TControl::PopupMenu, &TControl::SetPopupMenu>("PopupMenu",
                                                                  TypeInfoOf<TPopupMenu*>())
          .Declare<&TControl::ShowHint, &TControl::SetShowHint>("ShowHint", TypeInfoOf<bool>())
              .StoredFn([](const TControl* C) { return !C->ParentShowHint(); })
          .Declare<&TControl::Text, &TControl::SetText>("Text", TypeInfoOf<String>())
          .Declare<&TControl::Visible, &TControl::SetVisible>("Visible", TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TControl::OnClick, &TControl::SetOnClick>("OnClick", TypeInfo_TNotifyEvent())
          .Declare<&TControl::OnContextPopup, &TControl::SetOnContextPopup>(
              "OnContextPopup", TypeInfo_TContextPopupEvent())
          .Declare<&TControl::OnDblClick, &TControl::SetOnDblClick>("OnDblClick",
                                                                    TypeInfo_TNotifyEvent())
          .Declare<&TControl::OnDragDrop, &TControl::SetOnDragDrop>("OnDragDrop",
                                                                    TypeInfo_TDragDropEvent())
          .Declare<&TControl::OnDragOver, &TControl::SetOnDragOver>("OnDragOver",
                                                                    TypeInfo_TDragOverEvent())
          .Declare<&TControl::OnEndDrag, &TControl::SetOnEndDrag>("OnEndDrag",
                                                                  TypeInfo_TEndDragEvent())
          .Declare<&TControl::OnMouseDown, &TControl::SetOnMouseDown>("OnMouseDown",
                                                                      TypeInfo_TMouseEvent())
          .Declare<&TControl::OnMouseEnter, &TControl::SetOnMouseEnter>("OnMouseEnter",
                                                                        TypeInfo_TNotifyEvent())
          .Declare<&TControl::OnMouseLeave, &TControl::SetOnMouseLeave>("OnMouseLeave",
                                                                        TypeInfo_TNotifyEvent())
          .Declare<&TControl::OnMouseMove, &TControl::SetOnMouseMove>("OnMouseMove",
                                                                      TypeInfo_TMouseMoveEvent())
          .Declare<&TControl::OnMouseUp, &TControl::SetOnMouseUp>("OnMouseUp",
                                                                  TypeInfo_TMouseEvent())
          .Declare<&TControl::OnMouseWheel, &TControl::SetOnMouseWheel>(
              "OnMouseWheel", TypeInfo_TMouseWheelEvent())
          .Declare<&TControl::OnMouseWheelDown, &TControl::SetOnMouseWheelDown>(
              "OnMouseWheelDown", TypeInfo_TMouseWheelUpDownEvent())
          .Declare<&TControl::OnMouseWheelUp, &TControl::SetOnMouseWheelUp>(
              "OnMouseWheelUp", TypeInfo_TMouseWheelUpDownEvent())
          .Declare<&TControl::OnResize, &TControl::SetOnResize>("OnResize", TypeInfo_TNotifyEvent())
          .Declare<&TControl::OnStartDrag, &TControl::SetOnStartDrag>("OnStartDrag",
                                                                      TypeInfo_TStartDragEvent())
          .Abstract()
          .Build();
  return C;
}

// The change handlers tie the two owned objects to the control: editing the font ends in
// FontChanged, and editing the constraints runs SetBounds again so that the new limits take hold.
// Both objects are freed in the destructor, so the captured pointer stays valid as long as the
// control owns them.
TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  FFont = new TFont();
  FFont->SetOnChange([this](TObject* S) { FontChanged(S); });
  FConstraints = new TSizeConstraints(nullptr);
  FConstraints->SetOnChange([this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); });
  FWindowProc = DefaultWindowProc();
}

TControl::~TControl() {
  FreeObject(FFont);
  FreeObject(FConstraints);
}

// The closure calls WndProc virtually, so a windowed control gets its own override even though the
// constructor of this base class installs it.
TWndMethod TControl::DefaultWindowProc() {
  return [this](TMessage& M) { WndProc(M); };
}

// Ends what still points at the control before any destructor runs. The order counts: the drag,
// hint and capture are wound up while the parent is still known, and leaving the parent comes
// afterwards, since RemoveControl sets FParent to null.
void TControl::BeforeDestruction() {
  // A drag or a hint that involves the control ends while it is still whole.
  DragControlDestroying(this);
  HintControlDestroying(this);
  // The pointer is cleared directly and not through SetMouseControl, which would send
  // CM_MOUSELEAVE to the control that is going away.
  if (GMouseControl == this) GMouseControl = nullptr;
  if (GCaptureControl == this) SetCaptureControl(nullptr);
  if (FParent) FParent->RemoveControl(this);
  TComponent::BeforeDestruction();
}

// Checks and sequences the move; RemoveControl and InsertControl do the linking and set FParent.
// Naming the present parent returns early, which keeps the control's place in the child list and
// the tab order.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // A control that was its own parent would make the loops that climb the parents run for ever.
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* W = dynamic_cast<TWinControl*>(Value)) SetParent(W);
}

// While a form is read, the Parent setters and InsertControl skip fetching values from the parent,
// because the parent's own properties may not have been read yet. That is made up here for the
// flags that are still on. The anchor reference is taken after that, before the request to align.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentCtl3D) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
  UpdateAnchorRules();
  RequestAlign();
}

bool TControl::CanResize(Integer&, Integer&) { return true; }
void TControl::ConstrainedResize(Integer&, Integer&, Integer&, Integer&) {}

// Limits the size, lets CanResize object, and leaves early when nothing changes, which also ends
// the chain of calls that alignment can set off. The fields are written before the notifications,
// so handlers see the new bounds.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FConstraints->Constrain(AWidth, AHeight);
  // A refused resize keeps the old size, but a move asked for in the same call still goes through.
  if (!CanResize(AWidth, AHeight)) AWidth = FWidth, AHeight = FHeight;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Both areas of the parent have to be painted again: this call marks the old rectangle while the
  // fields still hold it, and the one after the assignments marks the new.
  Invalidate();
  bool Sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  TMessage M;
  M.Msg = WM_WINDOWPOSCHANGED;
  FWindowProc(M);
  RequestAlign();
  // A pure move does not raise OnResize, and neither do the sizes set while the control is being
  // loaded.
  if (Sized && !ComponentState().Contains(csLoading)) Resize();
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

TRect TControl::GetClientRect() { return TRect{0, 0, FWidth, FHeight}; }
TRect TControl::ClientRect() { return GetClientRect(); }
// Keeps the width of the frame: with a Width of 210 and a ClientWidth of 200, asking for 300 sets
// the Width to 310.
void TControl::SetClientWidth(Integer V) { SetWidth(FWidth - ClientWidth() + V); }
void TControl::SetClientHeight(Integer V) { SetHeight(FHeight - ClientHeight() + V); }

// The parent is a windowed control, which answers from its window and creates that window if need
// be. A control without a parent counts its own position as the origin.
TPoint TControl::GetClientOrigin() {
  if (!FParent) return TPoint{FLeft, FTop};
  TPoint P = FParent->ClientOrigin();
  return TPoint{P.X + FLeft, P.Y + FTop};
}
TPoint TControl::ClientOrigin() { return GetClientOrigin(); }
TPoint TControl::ClientToScreen(const TPoint& P) {
  TPoint O = ClientOrigin();
  return TPoint{P.X + O.X, P.Y + O.Y};
}
TPoint TControl::ScreenToClient(const TPoint& P) {
  TPoint O = ClientOrigin();
  return TPoint{P.X - O.X, P.Y - O.Y};
}

void TControl::SetAlign(TAlign V) {
  if (FAlign == V) return;
  TAlign Old = FAlign;
  FAlign = V;
  // Anchors follow the alignment, as the class library sets them.
  static const TAnchors AnchorAlign[] = {
      {akLeft, akTop}, {akLeft, akTop, akRight}, {akLeft, akRight, akBottom},
      {akLeft, akTop, akBottom}, {akRight, akTop, akBottom}, {akLeft, akTop, akRight, akBottom},
      {akLeft, akTop}};
  // The table is indexed by the order of TAlign. Anchors that still match the old alignment's
  // entry are replaced: going from alTop to alLeft turns left, top, right into left, top, bottom.
  // Anchors chosen by hand are kept, except when leaving alNone, where they are replaced in any
  // case.
  if (Old == alNone || FAnchors == AnchorAlign[Old]) FAnchors = AnchorAlign[V];
  RequestAlign();
}

void TControl::SetAnchors(TAnchors V) {
  if (FAnchors == V) return;
  FAnchors = V;
  UpdateAnchorRules();
}

// Records the position and the parent's client size as the reference from which AlignControls
// measures how far the parent has grown. While the parent is aligning, the call does nothing:
// bounds set then are a result of the reference and must not replace it.
void TControl::UpdateAnchorRules() {
  if (!FParent || FParent->FAligning) return;
  FAnchorOrigin = TPoint{FLeft, FTop};
  TRect R = FParent->ClientRect();
  FOriginalParentSize = TPoint{R.Width(), R.Height()};
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// The end of the parent's list is the top of the stack: PaintControls draws from the front to the
// back of the list, and ControlAtPos searches from the back. A control that is not in the list is
// left alone.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& C = FParent->FControls;
  auto It = std::find(C.begin(), C.end(), this);
  if (It == C.end()) return;
  C.erase(It);
  if (TopMost) C.push_back(this); else C.insert(C.begin(), this);
  Invalidate();
}

void TControl::ChangeScale(Integer M, Integer D) {
  if (M == D) return;
  // Going from 96 to 120, a Left of 10 becomes 12.5 and is rounded to 13. Position and size are
  // rounded separately and then applied in a single SetBounds.
  SetBounds(MulDivI(FLeft, M, D), MulDivI(FTop, M, D), MulDivI(FWidth, M, D),
            MulDivI(FHeight, M, D));
  // A font taken from the parent is skipped: it changes with the parent's, and setting it here
  // would also switch ParentFont off.
  if (!FParentFont) FFont->SetSize(MulDivI(FFont->Size(), M, D));
}

void TControl::SetVisible(bool V) {
  if (FVisible == V) return;
  // Called before the field changes, so an override still sees the old state.
  VisibleChanging();
  FVisible = V;
  Perform(CM_VISIBLECHANGED, V ? 1 : 0, 0);
  // Alignment leaves hidden controls out, so the others have to take up the space that was freed
  // or give some back.
  RequestAlign();
}

void TControl::SetEnabled(bool V) {
  if (FEnabled == V) return;
  FEnabled = V;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

// Assigning a colour detaches the control from its parent's colour, even when the value is the one
// it already has. CMParentColorChanged goes through this setter too and therefore turns the flag
// on again afterwards.
void TControl::SetColor(TColor V) {
  if (FColor != V) {
    FColor = V;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
  } else {
    FParentColor = false;
  }
}

void TControl::SetParentColor(bool V) {
  if (FParentColor == V) return;
  FParentColor = V;
  // Turning the flag on takes the parent's colour at once, except while the control is being read;
  // Loaded fetches it then.
  if (V && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// A change to the font object counts as the control's own choice and switches ParentFont off. When
// the change came from the parent, CMParentFontChanged sets the flag back after its SetFont call.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool V) {
  if (FParentFont == V) return;
  FParentFont = V;
  if (V && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCtl3D(bool V) {
  // The flag is cleared before the comparison, so assigning the present value still detaches the
  // control from its parent. SetShowHint and SetBiDiMode keep the same order.
  FParentCtl3D = false;
  if (FCtl3D == V) return;
  FCtl3D = V;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TControl::SetParentCtl3D(bool V) {
  if (FParentCtl3D == V) return;
  FParentCtl3D = V;
  if (V && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TControl::SetShowHint(bool V) {
  FParentShowHint = false;
  if (FShowHint == V) return;
  FShowHint = V;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool V) {
  if (FParentShowHint == V) return;
  FParentShowHint = V;
  if (V && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode V) {
  FParentBiDiMode = false;
  if (FBiDiMode == V) return;
  FBiDiMode = V;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool V) {
  if (FParentBiDiMode == V) return;
  FParentBiDiMode = V;
  if (V && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::SetCursor(TCursor V) {
  if (FCursor == V) return;
  FCursor = V;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* V) {
  if (FPopupMenu == V) return;
  // Our reference is cleared when the menu goes.
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = V;
  if (V) V->FreeNotification(this);
}

// The menu may be freed before the control, for instance when it has another owner. Dropping the
// pointer here keeps WMContextMenu from opening a menu that no longer exists.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  TComponent::Notification(AComponent, Operation);
}

// SetTextBuf stores the text and is the place to override; TWinControl uses it to update its
// window as well. CM_TEXTCHANGED follows the storing, so its handlers read the new text. An
// unchanged text sends nothing.
void TControl::SetText(const String& V) {
  if (GetText() == V) return;
  SetTextBuf(V);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetTextBuf(const String& V) { FText = V; }

// Calls the window procedure directly and waits for the answer, without a queue or a window, which
// is how messages reach graphic controls. The value returned is whatever the handlers left in
// Result.
LRESULT TControl::Perform(UINT Msg, WPARAM W, LPARAM L) {
  TMessage M;
  M.Msg = Msg;
  M.WParam = W;
  M.LParam = L;
  if (FWindowProc) FWindowProc(M);
  return M.Result;
}

// Prepares mouse messages before they are dispatched: turns double clicks into presses where
// needed, keeps track of the hovered control, and gives automatic dragging and hints their chance.
// Other messages go straight to Dispatch.
void TControl::WndProc(TMessage& M) {
  if (M.Msg >= WM_MOUSEFIRST && M.Msg <= WM_MOUSELAST) {
    // Without csDoubleClicks a double click is one more press.
    if (!FControlStyle.Contains(csDoubleClicks)) {
      // The message itself is rewritten, so the drag test below and the handlers in Dispatch see
      // an ordinary press.
      if (M.Msg == WM_LBUTTONDBLCLK) M.Msg = WM_LBUTTONDOWN;
      else if (M.Msg == WM_RBUTTONDBLCLK) M.Msg = WM_RBUTTONDOWN;
      else if (M.Msg == WM_MBUTTONDBLCLK) M.Msg = WM_MBUTTONDOWN;
    }
    // The pointer is over the control that gets the move; a control holding the capture gets
    // moves from anywhere and counts as left while the pointer is outside it.
    if (M.Msg == WM_MOUSEMOVE) {
      if (MouseCapture() && !PtInRect(ClientRect(), TWMMouse{M}.Pos())) SetMouseControl(nullptr);
      else SetMouseControl(this);
    }
    if ((M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
        !ComponentState().Contains(csDesigning)) {
      // With automatic dragging the press belongs to the drag and is not dispatched from here. At
      // design time the mode is ignored.
      BeginAutoDrag();
      return;
    }
    if (M.Msg == WM_MOUSEMOVE && Application) Application->HintMouseMessage(this, M);
  }
  Dispatch(M);
}

// Sends a message to its handler method and stops there; a handler calls DefaultHandler itself
// when the default should run as well. Descendants look at their own messages first and then call
// the inherited Dispatch, so a case they answer with a return does not get here.
void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(M); return;
    case WM_RBUTTONDOWN: WMRButtonDown(M); return;
    case WM_MBUTTONDOWN: WMMButtonDown(M); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(M); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(M); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(M); return;
    case WM_LBUTTONUP: WMLButtonUp(M); return;
    case WM_RBUTTONUP: WMRButtonUp(M); return;
    case WM_MBUTTONUP: WMMButtonUp(M); return;
    case WM_MOUSEMOVE: WMMouseMove(M); return;
    case WM_MOUSEWHEEL: WMMouseWheel(M); return;
    case WM_CANCELMODE: WMCancelMode(M); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(M); return;
    case CM_MOUSEENTER: CMMouseEnter(M); return;
    case CM_MOUSELEAVE: CMMouseLeave(M); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(M); return;
    case CM_FONTCHANGED: CMFontChanged(M); return;
    case CM_COLORCHANGED: CMColorChanged(M); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(M); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(M); return;
    case CM_TEXTCHANGED: CMTextChanged(M); return;
    case CM_HITTEST: CMHitTest(M); return;
    case CM_HINTSHOW: CMHintShow(M); return;
    case CM_CURSORCHANGED: CMCursorChanged(M); return;
    case CM_DRAG: CMDrag(M); return;
    case WM_CONTEXTMENU: WMContextMenu(M); return;
  }
  DefaultHandler(M);
}

// The text messages carry a pointer to a String in LParam, not a character buffer. WM_GETTEXT
// accepts null there and then just answers the length. WM_SETTEXT goes to SetTextBuf and not to
// SetText, so no CM_TEXTCHANGED is sent from here.
void TControl::DefaultHandler(TMessage& M) {
  switch (M.Msg) {
    case WM_GETTEXTLENGTH: M.Result = static_cast<LRESULT>(GetText().size()); return;
    case WM_GETTEXT:
      if (M.LParam) *reinterpret_cast<String*>(M.LParam) = GetText();
      M.Result = static_cast<LRESULT>(GetText().size());
      return;
    case WM_SETTEXT:
      if (M.LParam) SetTextBuf(*reinterpret_cast<const String*>(M.LParam));
      M.Result = 1;
      return;
  }
}

// A graphic control marks its rectangle in the parent's window. With csOpaque the background is
// not erased first, since the control covers its whole area itself.
void TControl::Invalidate() {
  if (FParent && FParent->HandleAllocated() && FVisible) {
    TRect R = BoundsRect();
    InvalidateRect(FParent->Handle(), &R, !FControlStyle.Contains(csOpaque));
  }
}

void TControl::Repaint() {
  if (FVisible && FParent && FParent->HandleAllocated()) {
    // Marking first and updating at once paints now and does not wait for the message loop; the
    // update covers whatever else is pending in the parent's window.
    Invalidate();
    FParent->Update();
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Click() {
  if (FOnClick) FOnClick(this);
}
void TControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

// The general wheel event is asked first. If it leaves the turn unhandled, the event for the
// direction follows: negative is down, positive is up, and a delta of 0 reaches neither.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (FOnMouseWheel) FOnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (!Handled) {
    if (WheelDelta < 0) Handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0) Handled = DoMouseWheelUp(Shift, MousePos);
  }
  return Handled;
}
bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (FOnMouseWheelDown) FOnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}
bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (FOnMouseWheelUp) FOnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }
void TControl::SetMouseCapture(bool V) {
  // Releasing does nothing unless this control holds the capture, so a control cannot end the
  // capture of another by accident.
  if (MouseCapture() == V) return;
  SetCaptureControl(V ? this : nullptr);
}

// Climbs from this control to the nearest form, which passes the cancellation on. A control that
// is not on a form cancels nothing.
void TControl::SendCancelMode(TControl* Sender) {
  TControl* C = this;
  while (C && !dynamic_cast<TCustomForm*>(C)) C = C->Parent();
  if (auto* F = dynamic_cast<TCustomForm*>(C)) F->SendCancelMode(Sender);
}

// Turns the raw message into the event's button, shift state and client position. The double-click
// handlers pass ssDouble in Shift, and csNoStdEvents switches the event off.
void TControl::DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse MM{M};
  MouseDown(Button, KeysToShiftState(static_cast<Word>(MM.Keys())) + Shift, MM.XPos(), MM.YPos());
}

void TControl::DoMouseUp(TMessage& M, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse MM{M};
  MouseUp(Button, KeysToShiftState(static_cast<Word>(MM.Keys())), MM.XPos(), MM.YPos());
}

// Arms a click that WMLButtonUp completes. The capture makes the release arrive here even when the
// pointer has left the control. The state is set before DoMouseDown, so code run by OnMouseDown
// can still cancel the click through WMCancelMode.
void TControl::WMLButtonDown(TMessage& M) {
  SendCancelMode(this);
  FControlState.Include(csLButtonDown);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(M, mbLeft, {});
}
void TControl::WMRButtonDown(TMessage& M) { DoMouseDown(M, mbRight, {}); }
void TControl::WMMButtonDown(TMessage& M) { DoMouseDown(M, mbMiddle, {}); }
// csClicked is not set here, so the release that follows gives no further Click. A double click
// thus runs Click once for the first press, then DblClick, then OnMouseDown with ssDouble.
void TControl::WMLButtonDblClk(TMessage& M) {
  SendCancelMode(this);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(M, mbLeft, {ssDouble});
}
void TControl::WMRButtonDblClk(TMessage& M) { DoMouseDown(M, mbRight, {ssDouble}); }
void TControl::WMMButtonDblClk(TMessage& M) { DoMouseDown(M, mbMiddle, {ssDouble}); }
void TControl::WMLButtonUp(TMessage& M) {
  // The capture is given up before Click, so a handler that opens a window or a menu does not
  // start with the mouse still tied to this control.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  FControlState.Exclude(csLButtonDown);
  if (FControlState.Contains(csClicked)) {
    // Disarmed before the handler runs, so a message loop inside Click cannot complete the same
    // click twice.
    FControlState.Exclude(csClicked);
    // Moving off the control before letting go cancels the click; OnMouseUp below still reports
    // the release.
    if (PtInRect(ClientRect(), TWMMouse{M}.Pos())) Click();
  }
  DoMouseUp(M, mbLeft);
}
// The release of the right button asks for the context menu of the window under it, with the
// point in screen coordinates (a graphic control asks through its parent's window).
void TControl::WMRButtonUp(TMessage& M) {
  auto* W = dynamic_cast<TWinControl*>(this);
  if (!W) W = Parent();
  // Everything needed after OnMouseUp is worked out before it, while the control certainly exists.
  HWND H = W && W->HandleAllocated() ? W->Handle() : 0;
  TPoint P = ClientToScreen(TWMMouse{M}.Pos());
  DoMouseUp(M, mbRight);
  // OnMouseUp may have freed the control: only its window is asked after it.
  if (H && IsWindow(H)) SendMessage(H, WM_CONTEXTMENU, H, PointToLParam(P));
}
void TControl::WMMButtonUp(TMessage& M) { DoMouseUp(M, mbMiddle); }
void TControl::WMMouseMove(TMessage& M) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse MM{M};
  MouseMove(KeysToShiftState(static_cast<Word>(MM.Keys())), MM.XPos(), MM.YPos());
}
void TControl::WMMouseWheel(TMessage& M) {
  TWMMouseWheel W{M};
  TShiftState Shift = KeysToShiftState(static_cast<Word>(W.Keys()));
  // A handled turn answers 1; one that nobody took goes on to the default handling.
  if (DoMouseWheel(Shift, W.WheelDelta(), TPoint{W.XPos(), W.YPos()})) {
    M.Result = 1;
    return;
  }
  DefaultHandler(M);
}
void TControl::WMCancelMode(TMessage& M) {
  if (MouseCapture()) {
    // Clearing csClicked along with the capture means that a release arriving later is no longer
    // taken for a click.
    SetMouseCapture(false);
    FControlState.Exclude(csLButtonDown);
    FControlState.Exclude(csClicked);
  }
  DefaultHandler(M);
}
void TControl::WMWindowPosChanged(TMessage& M) { DefaultHandler(M); }
void TControl::CMMouseEnter(TMessage&) {
  if (FOnMouseEnter) FOnMouseEnter(this);
}
void TControl::CMMouseLeave(TMessage&) {
  if (FOnMouseLeave) FOnMouseLeave(this);
}
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) {
  // A graphic control's area of the parent paints again.
  if (FParent && FParent->HandleAllocated()) {
    // The area is marked directly because Invalidate skips a control that is not visible, and one
    // that was just hidden is the case where the parent has to paint over the old picture.
    TRect R = BoundsRect();
    InvalidateRect(FParent->Handle(), &R, true);
  }
}
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
// The sender can supply the font in LParam with a nonzero WParam; otherwise the parent's present
// font is taken. A control with its own font ignores the message.
void TControl::CMParentFontChanged(TMessage& M) {
  if (!FParentFont) return;
  if (M.WParam && M.LParam) SetFont(reinterpret_cast<TFont*>(M.LParam));
  else if (FParent) SetFont(FParent->Font());
  // SetFont ended in FontChanged, which took the change for the control's own choice, so the flag
  // is restored. Without this the control would follow its parent just once.
  FParentFont = true;
}
void TControl::CMParentColorChanged(TMessage& M) {
  if (!FParentColor) return;
  if (M.WParam) SetColor(static_cast<TColor>(M.LParam));
  else if (FParent) SetColor(FParent->Color());
  FParentColor = true;
}
void TControl::CMParentCtl3DChanged(TMessage&) {
  if (FParentCtl3D && FParent) {
    SetCtl3D(FParent->Ctl3D());
    // SetCtl3D cleared the flag, so it is put back; the show-hint and reading-direction handlers
    // below do the same after their setters.
    FParentCtl3D = true;
  }
}
void TControl::CMParentShowHintChanged(TMessage&) {
  if (FParentShowHint && FParent) {
    SetShowHint(FParent->ShowHint());
    FParentShowHint = true;
  }
}
void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (FParentBiDiMode && FParent) {
    SetBiDiMode(FParent->BiDiMode());
    FParentBiDiMode = true;
  }
}
void TControl::CMTextChanged(TMessage&) {}
// Any nonzero answer claims the point, so by default the whole rectangle belongs to the control.
// An override that answers 0 lets ControlAtPos go on to the control underneath.
void TControl::CMHitTest(TMessage& M) { M.Result = HTCLIENT; }
void TControl::CMHintShow(TMessage& M) { M.Result = 0; }
void TControl::CMCursorChanged(TMessage&) {}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FOnContextPopup) FOnContextPopup(this, MousePos, Handled);
}

// OnContextPopup may handle the request; otherwise the popup menu (when it pops up
// automatically) shows at the point, or at the client origin for a keyboard request, with this
// control as its PopupComponent. Result 1: handled.
void TControl::WMContextMenu(TMessage& M) {
  if (M.Result != 0 || ComponentState().Contains(csDesigning)) return;
  TPoint Pt = LParamToPoint(M.LParam);
  // A request from the keyboard carries the point -1,-1. OnContextPopup gets that mark
  // unconverted, since turning it into client coordinates would make it look like a real position.
  bool FromKeys = Pt.X == -1 && Pt.Y == -1;
  bool Handled = false;
  DoContextPopup(FromKeys ? TPoint{-1, -1} : ScreenToClient(Pt), Handled);
  M.Result = Handled ? 1 : 0;
  if (Handled) return;
  TPopupMenu* Menu = GetPopupMenu();
  if (Menu && Menu->AutoPopup()) {
    // Any pending press or capture on the form is cancelled first, as the menu needs the mouse for
    // itself.
    SendCancelMode(nullptr);
    Menu->SetPopupComponent(this);
    if (FromKeys) Pt = ClientToScreen(TPoint{0, 0});
    Menu->Popup(Pt.X, Pt.Y);
    M.Result = 1;
  }
}

// ---- TWinControl -----------------------------------------------------------------------------
TClass TWinControl::StaticClass() {
  static TClass C =
      TClassBuilder<TWinControl>("TWinControl", TControl::StaticClass())
          .Prop<&TWinControl::ImeMode, &TWinControl::SetImeMode>("ImeMode", TypeInfo_TImeMode())
              .Default(imDontCare)
          .Prop<&TWinControl::ImeName, &TWinControl::SetImeName>("ImeName", TypeInfoOf<String>())
          .Declare<&TWinControl::TabOrder, &TWinControl::SetTabOrder>("TabOrder",
                                                                      TypeInfoOf<Integer>())
              .Default(-1)
          .Declare<&TWinControl::TabStop, &TWinControl::SetTabStop>("TabStop", TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TWinControl::OnEnter, &TWinControl::SetOnEnter>("OnEnter",
                                                                    TypeInfo_TNotifyEvent())
          .Declare<&TWinControl::OnExit, &TWinControl::SetOnExit>("OnExit", TypeInfo_TNotifyEvent())
          .Declare<&TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown>("OnKeyDown",
                                                                        TypeInfo_TKeyEvent())
          .Declare<&TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress>(
              "OnKeyPress", TypeInfo_TKeyPressEvent())
          .Declare<&TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp>("OnKeyUp", TypeInfo_TKeyEvent())
          .Abstract()
          .Build();
  return C;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FDefWndProc = [](HWND H, UINT M, WPARAM W, LPARAM L) { return DefWindowProc(H, M, W, L); };
}

TWinControl::~TWinControl() = default;

// Takes the control apart from the outside in: the focus leaves, the window goes, the children are
// freed, and the base class then unlinks the control from its parent. It runs before the
// destructors, so overrides in descendants can still be called.
void TWinControl::BeforeDestruction() {
  if (Screen && Screen->ActiveControl() == this) Screen->SetActiveControl(nullptr);
  if (GetParentForm(this)) {
    if (auto* F = GetParentForm(this); F != this) F->DefocusControl(this, true);
  }
  if (FHandle) DestroyWindowHandle();
  // Children still parented here go with it.
  while (!FControls.empty()) {
    // The last child is looked up afresh on each round, so the loop copes with a child whose
    // destruction frees its siblings. Unlinking comes before Free, so the child has no parent left
    // to notify. Children are freed here whoever owns them.
    TControl* C = FControls.back();
    RemoveControl(C);
    C->Free();
  }
  TControl::BeforeDestruction();
}

TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (%d)", {Index});
  return FControls[static_cast<size_t>(Index)];
}

// Links the child, gives it the inherited looks, sets up its window and finally lays it out.
// FParent and the lists come first because the steps after them read the parent.
void TWinControl::InsertControl(TControl* AControl) {
  // Comes before any change, so a container that rejects the child with an exception leaves both
  // sides as they were.
  AControl->ValidateContainer(this);
  AControl->FParent = this;
  FControls.push_back(AControl);
  auto* W = dynamic_cast<TWinControl*>(AControl);
  if (W) FTabList.push_back(W);
  // While reading, the parent's values may not be final; Loaded sends these messages later.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  }
  AControl->UpdateAnchorRules();
  if (W) {
    // UpdateControlState below creates a window only if one is missing and due, so an existing one
    // has to be moved by hand.
    if (W->HandleAllocated()) {
      // A live window moves to its new parent.
      ::SetParent(W->FHandle, Handle());
    }
    W->UpdateControlState();
  } else {
    AControl->Invalidate();
  }
  AlignControl(AControl);
  // Sent last, when the child is fully in place; WParam is the child and 1 in LParam means it was
  // added. RemoveControl sends the same message with 0.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

// Announces the removal first, while the child is still linked, and then undoes what InsertControl
// set up. The child itself is not freed; that is up to the caller.
void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    // The form lets go of the control before its window is destroyed, so the focus is not left on
    // a dead window.
    if (auto* F = GetParentForm(this)) F->DefocusControl(W, true);
    W->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), W), FTabList.end());
    W->FShowing = false;
  } else if (HandleAllocated()) {
    // Has to happen before FParent is cleared, because a graphic control finds the window to
    // invalidate through its parent.
    AControl->Invalidate();
  }
  if (GCaptureControl == AControl) SetCaptureControl(nullptr);
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  // The remaining children take up the freed space. While this control is itself being destroyed
  // the layout no longer matters.
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// Climbs from Control towards the top. A control contains itself, and null is contained nowhere.
bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->Parent();
  return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  // From the back of the list, which is the top of the stack, so overlapping children answer in
  // the order the user sees them.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* C = *It;
    if (!AllowWinControls && dynamic_cast<TWinControl*>(C)) continue;
    if (!C->Visible() || (!C->Enabled() && !AllowDisabled)) continue;
    if (!PtInRect(C->BoundsRect(), Pos)) continue;
    // The child is asked in its own coordinates: for a child at 10,20 the parent's point 15,25
    // becomes 5,5.
    TPoint P{Pos.X - C->Left(), Pos.Y - C->Top()};
    if (C->Perform(CM_HITTEST, 0, PointToLParam(P)) != 0) return C;
  }
  return nullptr;
}

// Offers the message to the children in turn and stops at the first nonzero answer. The index is
// checked against the current size because a handler may remove children, and the loop gives up
// once this control is being destroyed.
void TWinControl::Broadcast(TMessage& M) {
  for (size_t I = 0; I < FControls.size(); ++I) {
    if (ComponentState().Contains(csDestroying)) return;
    FControls[I]->WindowProc()(M);
    if (M.Result != 0) return;
  }
}

// Goes depth first, a container before its own children: a panel A holding A1, followed by B,
// gives A, A1, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* C : FTabList) {
    List.push_back(C);
    C->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  Integer N = static_cast<Integer>(List.size());
  auto It = std::find(List.begin(), List.end(), CurControl);
  // An unknown start is placed so that the first step lands on an end of the list: going forward,
  // N - 1 wraps to 0, and going back, 0 wraps to N - 1.
  Integer Start = It == List.end() ? (GoForward ? N - 1 : 0) : static_cast<Integer>(It - List.begin());
  Integer I = Start;
  for (Integer Step = 0; Step < N; ++Step) {
    I = GoForward ? (I + 1) % N : (I - 1 + N) % N;
    TWinControl* C = List[static_cast<size_t>(I)];
    // The search comes round to the current control at the last step, so it is returned only when
    // none of the others qualified.
    if (C == CurControl && Step < N - 1) continue;
    if ((!CheckTabStop || C->TabStop()) && (!CheckParent || C->Parent() == this) && C->CanFocus())
      return C;
  }
  return nullptr;
}

// Without the tab-stop check the search is limited to direct children; with it, controls at any
// depth can be chosen. The focus stays where it is when nothing qualifies.
void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* C = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
    C->SetFocus();
}

void TWinControl::SetTabStop(bool V) {
  if (FTabStop == V) return;
  FTabStop = V;
  if (FHandle) {
    // The style was fixed when the window was created, so a live window has to be brought in line;
    // a later one gets it from CreateParams.
    uint32_t S = GetWindowStyle(FHandle);
    SetWindowStyle(FHandle, V ? (S | WS_TABSTOP) : (S & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// The order is not stored but is the position in the parent's tab list, so moving one child shifts
// the numbers of others. Without a parent the answer is -1.
Integer TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& L = Parent()->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<Integer>(It - L.begin());
}

void TWinControl::SetTabOrder(Integer V) {
  if (Parent()) Parent()->SetChildTabOrder(this, V);
}

void TWinControl::SetChildTabOrder(TWinControl* Child, Integer Order) {
  auto It = std::find(FTabList.begin(), FTabList.end(), Child);
  if (It == FTabList.end()) return;
  // Taken out first, so Order counts places among the others: in A, B, C, moving A to 2 gives B,
  // C, A. A negative or too large value puts the child at the end.
  FTabList.erase(It);
  Integer N = static_cast<Integer>(FTabList.size());
  if (Order < 0 || Order > N) Order = N;
  FTabList.insert(FTabList.begin() + Order, Child);
}

void TWinControl::AlignControl(TControl* AControl) {
  if (FAligning) return;
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying)) {
    // A request refused by DisableAlign is remembered for EnableAlign. One refused while loading
    // is not, because Loaded aligns anyway, and a control being destroyed needs no layout.
    FAlignPending = FAlignPending || FAlignLevel > 0;
    return;
  }
  TRect R = ClientRect();
  // Descendants can reserve a margin here; AlignControls hands out what is left of the rectangle.
  AdjustClientRect(R);
  AlignControls(AControl, R);
}

// DisableAlign calls nest: after two of them the first EnableAlign does nothing and the second
// aligns once for all the requests refused in between. A surplus call cannot push the level below
// 0.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) {
    FAlignPending = false;
    Realign();
  }
}

void TWinControl::Realign() { AlignControl(nullptr); }

// Aligned children take their side of the remaining client area in this order:
//   alTop (by Top), alBottom (by bottom, lowest first), alLeft (by Left), alRight (by right,
//   rightmost first), alClient; the control being aligned goes first among equals.
// Children with alNone follow their anchors: a right or bottom anchor keeps the distance to
// that side, both anchors of an axis stretch, neither keeps the control centred.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (FAligning) return;
  FAligning = true;  // the children's SetBounds must not re-align or re-anchor
  TRect CR = ClientRect();
  for (TControl* C : FControls) {
    if (C->Align() != alNone || !C->Visible()) continue;
    TAnchors A = C->Anchors();
    // Left and top anchors need no work, since the position already counts from that corner. A
    // parent size of 0,0 means there is no usable reference to measure growth from.
    if (A == TAnchors{akLeft, akTop} || C->FOriginalParentSize == TPoint{0, 0}) continue;
    // A parent that grew from 300 to 340 gives 40: a right anchor alone moves the control 40 to
    // the right, and with neither left nor right it moves 20.
    Integer DW = CR.Width() - C->FOriginalParentSize.X;
    Integer DH = CR.Height() - C->FOriginalParentSize.Y;
    Integer L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
    if (A.Contains(akRight)) {
      if (A.Contains(akLeft)) W = C->FAnchorOrigin.X >= 0 ? W + DW : W;
      else L = C->FAnchorOrigin.X + DW;
    } else if (!A.Contains(akLeft)) {
      L = C->FAnchorOrigin.X + DW / 2;
    }
    if (A.Contains(akBottom)) {
      if (A.Contains(akTop)) H = H + DH;
      else T = C->FAnchorOrigin.Y + DH;
    } else if (!A.Contains(akTop)) {
      T = C->FAnchorOrigin.Y + DH / 2;
    }
    TPoint KeepOrigin = C->FAnchorOrigin;
    // When the parent shrinks by more than a stretched control's size, the size stops at 0.
    C->SetBounds(L, T, std::max(0, W), std::max(0, H));
    C->FAnchorOrigin = KeepOrigin;
    // SetBounds did not renew the reference because this control is aligning, so it is moved on by
    // hand. The next pass then measures only the growth since this one; the old size would count
    // the same growth twice.
    C->FOriginalParentSize = TPoint{CR.Width(), CR.Height()};
    if (A.Contains(akRight) && !A.Contains(akLeft)) C->FAnchorOrigin.X = C->FLeft;
    if (A.Contains(akBottom) && !A.Contains(akTop)) C->FAnchorOrigin.Y = C->FTop;
    if (!A.Contains(akLeft) && !A.Contains(akRight)) C->FAnchorOrigin.X = C->FLeft;
    if (!A.Contains(akTop) && !A.Contains(akBottom)) C->FAnchorOrigin.Y = C->FTop;
  }
  // Lays out the visible children of one alignment in sorted order and cuts their space off Rect,
  // so what is left passes to the next kind. The children are collected first, because SetBounds
  // can run handlers that change the child list.
  auto Pass = [&](TAlign Kind) {
    std::vector<TControl*> L;
    for (TControl* C : FControls)
      if (C->Align() == Kind && C->Visible()) L.push_back(C);
    auto Key = [&](TControl* C) {
      switch (Kind) {
        case alTop: return C->Top();
        // Far edges are negated so that the largest sorts first: bottoms at 200 and 180 give -200
        // and -180, and the bar at 200 stays nearest the edge.
        case alBottom: return -(C->Top() + C->Height());
        case alLeft: return C->Left();
        case alRight: return -(C->Left() + C->Width());
        default: return 0;
      }
    };
    // The sort is stable, so children that tie keep their order in the child list. Preferring
    // AControl lets a control that was dropped onto an occupied position take it.
    std::stable_sort(L.begin(), L.end(), [&](TControl* A, TControl* B) {
      Integer KA = Key(A), KB = Key(B);
      if (KA != KB) return KA < KB;
      return A == AControl && B != AControl;
    });
    for (TControl* C : L) {
      Integer W = C->Width(), H = C->Height();
      // csFixedWidth / csFixedHeight: the alignment does not stretch that side.
      bool FixW = C->ControlStyle().Contains(csFixedWidth);
      bool FixH = C->ControlStyle().Contains(csFixedHeight);
      Integer FullW = FixW ? W : std::max(0, Rect.Width());
      Integer FullH = FixH ? H : std::max(0, Rect.Height());
      switch (Kind) {
        case alTop:
          C->SetBounds(Rect.Left, Rect.Top, FullW, H);
          // Uses the height the control has after SetBounds, since constraints or CanResize may
          // have changed the one asked for. Subtracting H could leave a gap or an overlap.
          Rect.Top += C->Height();
          break;
        case alBottom:
          C->SetBounds(Rect.Left, Rect.Bottom - H, FullW, H);
          Rect.Bottom -= C->Height();
          break;
        case alLeft:
          C->SetBounds(Rect.Left, Rect.Top, W, FullH);
          Rect.Left += C->Width();
          break;
        case alRight:
          C->SetBounds(Rect.Right - W, Rect.Top, W, FullH);
          Rect.Right -= C->Width();
          break;
        case alClient:
          // Rect is not reduced, so several alClient children get the same area and lie on top of
          // one another.
          C->SetBounds(Rect.Left, Rect.Top, FullW, FullH);
          break;
        default:
          break;
      }
    }
  };
  // Top and bottom come before the sides, so they get the full width. In 300 by 200, a top bar of
  // 20 and a left panel of 50 leave the client child 50,20 to 300,200.
  Pass(alTop);
  Pass(alBottom);
  Pass(alLeft);
  Pass(alRight);
  Pass(alClient);
  FAligning = false;
}

// Asking for the handle creates the window when there is none. Code that must not cause this tests
// HandleAllocated or reads FHandle.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Works down from the topmost parent, because a child window needs its parent's window at the time
// it is created.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (Parent()) Parent()->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND V) {
  if (FParentWindow == V) return;
  // The old window is destroyed and not moved. UpdateControlState creates a new one under V if the
  // control should be showing.
  if (FHandle) DestroyHandle();
  FParentWindow = V;
  UpdateControlState();
}

// Collects what the window is created with. GetClientRect also calls it to learn the styles before
// a window exists, so an override should do no more than fill in P.
void TWinControl::CreateParams(TCreateParams& P) {
  P = TCreateParams();
  P.Caption = FText;
  P.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) {
    // A container does not draw over the windows of its children.
    P.Style |= WS_CLIPCHILDREN;
    P.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!Enabled()) P.Style |= WS_DISABLED;
  if (FTabStop) P.Style |= WS_TABSTOP;
  P.X = Left();
  P.Y = Top();
  P.Width = Width();
  P.Height = Height();
  // Taking the parent's Handle creates its window if needed. FParentWindow serves a control that
  // lives in a window not belonging to a control.
  P.WndParent = Parent() ? Parent()->Handle() : FParentWindow;
  P.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  P.WinClassName = ClassName();
}

void TWinControl::CreateWindowHandle(const TCreateParams& P) {
  TCreateWindowInfo I;
  I.ExStyle = P.ExStyle;
  // The window starts hidden whatever the parameters say. UpdateShowing makes it visible once the
  // children have their windows, so it does not appear half built.
  I.Style = P.Style & ~WS_VISIBLE;
  I.ClassStyle = P.WindowClass.style;
  I.ClassName = P.WinClassName;
  I.Caption = P.Caption;
  I.Bounds = TRect{P.X, P.Y, P.X + P.Width, P.Y + P.Height};
  I.Parent = P.WndParent;
  I.WndProc = [this](HWND H, UINT M, WPARAM W, LPARAM L) { return MainWndProc(H, M, W, L); };
  // This is how FindControl gets from a window back to its control, so it has to be a pointer to
  // this class and stay unchanged while the window lives.
  I.UserData = this;
  FHandle = CreateWindowEx(I);
}

void TWinControl::CreateWnd() {
  TCreateParams P;
  CreateParams(P);
  FControlState.Include(csCreating);
  try {
    CreateWindowHandle(P);
  } catch (...) {
    FControlState.Exclude(csCreating);
    throw;
  }
  FControlState.Exclude(csCreating);
  if (!FHandle) throw EInvalidOperation("Error creating window");
  // The window may have been given another position or size than the one requested, so the fields
  // are read back from it.
  UpdateBounds();
}

// After creating the window it restacks child windows that already exist. Raising them to the top
// one after another in list order leaves the last child uppermost, as in the list.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Children that are showing get their windows too, in their order.
  for (TControl* C : std::vector<TControl*>(FControls))
    if (auto* W = dynamic_cast<TWinControl*>(C); W && W->HandleAllocated())
      ::SetWindowPos(W->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyWindowHandle() {
  // Marks the time in which the window is going away, so that SetBounds called from a handler
  // leaves it alone.
  FControlState.Include(csDestroyingHandle);
  HWND H = FHandle;
  if (H) DestroyWindow(H);
  FControlState.Exclude(csDestroyingHandle);
  FHandle = 0;
  FShowing = false;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // The children's windows go first, so that they shut down through their own DestroyWnd. The list
  // is copied because handlers may change it meanwhile.
  for (TControl* C : std::vector<TControl*>(FControls))
    if (auto* W = dynamic_cast<TWinControl*>(C)) W->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  // Without a window there is nothing to redo: the changed settings are picked up when it is first
  // created.
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Has to be read before the window goes, since the focus goes with it. It is given back only if
  // a new window was in fact created.
  bool WasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  if (WasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::UpdateControlState() {
  // Only when the whole chain up to a top-level window is showing.
  TWinControl* C = this;
  while (C->Parent()) {
    // One hidden ancestor is enough to stop: the window is then made later, when UpdateShowing of
    // that ancestor comes down to its children.
    if (!C->Parent()->Showing()) return;
    C = C->Parent();
  }
  if (C != this && !C->Showing()) return;
  // A control without a parent that is neither a form nor placed in a given window has nowhere to
  // appear.
  if (C == this && !dynamic_cast<TCustomForm*>(this) && !FParentWindow && !Parent()) return;
  UpdateShowing();
}

// Brings the window's existence and visibility in line with Visible. When showing, it creates its
// own window, then lets the children do the same, and becomes visible last. When hiding, it
// disappears first and the children follow.
void TWinControl::UpdateShowing() {
  bool ShowNow = Visible() && !ControlState().Contains(csReadingState) &&
                 !ComponentState().Contains(csLoading);
  if (ShowNow) {
    if (!FHandle) CreateHandle();
    for (TControl* C : std::vector<TControl*>(FControls))
      if (auto* W = dynamic_cast<TWinControl*>(C)) W->UpdateShowing();
  }
  if (FHandle && FShowing != ShowNow) {
    // Set before the message because CMShowingChanged reads it to choose between showing and
    // hiding. If a handler throws, the old value is restored so that a later call tries again.
    FShowing = ShowNow;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !ShowNow;
      throw;
    }
  }
  if (!ShowNow)
    for (TControl* C : std::vector<TControl*>(FControls))
      if (auto* W = dynamic_cast<TWinControl*>(C)) W->UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  ::SetWindowPos(FHandle, 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

LRESULT TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Messages already arrive while CreateWindowEx is running, before its result has been stored.
  // Taking the handle from the first of them lets those handlers use the window.
  if (!FHandle) FHandle = Wnd;
  TMessage M;
  M.Msg = Msg;
  M.WParam = W;
  M.LParam = L;
  // Exceptions from handlers end here and do not travel through the windowing code that called
  // this procedure.
  try {
    // A local copy keeps the closure alive if a handler replaces the window procedure while it is
    // running.
    TWndMethod P = WindowProc();
    P(M);
  } catch (...) {
    HandleControlException(this);
  }
  // The window is gone whatever the procedure did with the message.
  if (Msg == WM_NCDESTROY && FHandle == Wnd) {
    FHandle = 0;
    FShowing = false;
  }
  return M.Result;
}

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* F = GetParentForm(this);
      // The form can refuse the focus change, and the control then does not see the message at
      // all.
      if (F && !F->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      break;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: {
      // The graphic child under the pointer (or holding the capture) takes it.
      TControl* Target = nullptr;
      TControl* Cap = GetCaptureControl();
      // A graphic child with the capture gets the message wherever the pointer is. If some other
      // control holds the capture, no child is looked for, and the message stays with this window.
      if (Cap && Cap->Parent() == this && !dynamic_cast<TWinControl*>(Cap)) Target = Cap;
      else if (!Cap) Target = ControlAtPos(TWMMouse{M}.Pos(), false);
      if (Target) {
        TPoint P = TWMMouse{M}.Pos();
        // The position is shifted to the child's own origin and can become negative while the
        // child holds the capture.
        M.Result = Target->Perform(M.Msg, M.WParam, MakeLong(P.X - Target->Left(), P.Y - Target->Top()));
        return;
      }
      break;
    }
  }
  TControl::WndProc(M);
}

// Adds the messages that need a window or children to those of TControl. The CN_ cases are
// reflected messages: for keys they are asked first, and their answer decides whether the WM_ form
// follows.
void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT: WMPaint(M); return;
    case WM_ERASEBKGND: WMEraseBkgnd(M); return;
    case WM_NCPAINT: WMNCPaint(M); return;
    case WM_NCHITTEST: WMNCHitTest(M); return;
    case WM_NCCALCSIZE: WMNCCalcSize(M); return;
    case WM_SIZE: WMSize(M); return;
    case WM_MOVE: WMMove(M); return;
    case WM_SETFOCUS: WMSetFocus(M); return;
    case WM_KILLFOCUS: WMKillFocus(M); return;
    case WM_SETCURSOR: WMSetCursor(M); return;
    case WM_KEYDOWN: WMKeyDown(M); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(M); return;
    case WM_KEYUP: WMKeyUp(M); return;
    case WM_SYSKEYUP: WMSysKeyUp(M); return;
    case WM_CHAR: WMChar(M); return;
    case WM_SYSCHAR: WMSysChar(M); return;
    case WM_HSCROLL: WMHScroll(M); return;
    case WM_VSCROLL: WMVScroll(M); return;
    case WM_GETDLGCODE: WMGetDlgCode(M); return;
    case WM_NCDESTROY: WMNCDestroy(M); return;
    case WM_MOUSELEAVE: WMMouseLeave(M); return;
    case WM_COMMAND: WMCommand(M); return;
    case CN_KEYDOWN: case CN_SYSKEYDOWN: CNKeyDown(M); return;
    case CN_KEYUP: CNKeyUp(M); return;
    case CN_CHAR: CNChar(M); return;
    case CN_SYSCHAR: CNSysChar(M); return;
    case CM_CHILDKEY: CMChildKey(M); return;
    case CM_DIALOGKEY: CMDialogKey(M); return;
    case CM_DIALOGCHAR: CMDialogChar(M); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(M); return;
    case CM_ENTER: CMEnter(M); return;
    case CM_EXIT: CMExit(M); return;
    case CM_FOCUSCHANGED: CMFocusChanged(M); return;
    case CM_CANCELMODE: CMCancelMode(M); return;
    case CM_RECREATEWND: CMRecreateWnd(M); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(M); return;
    case CM_SHOWHINTCHANGED:
      // Children that follow this control's ShowHint take the new value.
      NotifyControls(this, CM_PARENTSHOWHINTCHANGED);
      return;
  }
  TControl::Dispatch(M);
}

void TWinControl::DefaultHandler(TMessage& M) {
  if (FHandle) {
    switch (M.Msg) {
      case WM_GETTEXTLENGTH: case WM_GETTEXT: case WM_SETTEXT:
        // Text messages are answered from the control's own text, so an overridden GetText or
        // SetTextBuf also applies to code that asks through the window.
        TControl::DefaultHandler(M);
        return;
    }
    if (M.Msg >= CM_BASE) return;  // the framework's own messages end here
    M.Result = CallWindowProc(FDefWndProc, FHandle, M.Msg, M.WParam, M.LParam);
    return;
  }
  TControl::DefaultHandler(M);
}

// Replaces the base version and does not call it: a live window is moved by the system, which also
// takes care of repainting, so neither the invalidation nor WM_WINDOWPOSCHANGED is issued from
// here.
void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  Constraints()->Constrain(AWidth, AHeight);
  if (!CanResize(AWidth, AHeight)) AWidth = Width(), AHeight = Height();
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  bool Sized = AWidth != Width() || AHeight != Height();
  // The fields change before the window does. The WM_SIZE that SetWindowPos causes then finds
  // nothing new in WMSize, and Realign and Resize run once, from here.
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle && !ControlState().Contains(csDestroyingHandle))
    ::SetWindowPos(FHandle, 0, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateAnchorRules();
  RequestAlign();
  if (Sized && !ComponentState().Contains(csLoading)) {
    Realign();
    Resize();
  }
}

// Reads the bounds back from the window and converts them to the parent's client coordinates: a
// window at 110,120 on the screen, in a parent whose client area starts at 100,100, gives 10,20.
void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  TRect R;
  GetWindowRect(FHandle, R);
  if (Parent() && Parent()->HandleAllocated()) {
    TPoint P = R.TopLeft();
    ::ScreenToClient(Parent()->FHandle, P);
    OffsetRect(R, P.X - R.Left, P.Y - R.Top);
  } else if (!IsTopLevel(FHandle)) {
    // A child window placed in a window that no control owns has no parent to convert for, so its
    // fields are left as they are.
    return;
  }
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

void TWinControl::WMSize(TMessage& M) {
  // The window manager or the size loop may have changed the window: the fields follow it.
  Integer OW = Width(), OH = Height();
  UpdateBounds();
  DefaultHandler(M);
  // Does nothing when SetBounds started the change, because the fields already held the new size.
  // It acts for changes from outside, such as the user dragging the border.
  if (OW != Width() || OH != Height()) {
    UpdateAnchorRules();
    RequestAlign();
    Realign();
    Resize();
  }
}

void TWinControl::WMMove(TMessage& M) {
  UpdateBounds();
  DefaultHandler(M);
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (Parent() == AParent) return;
  TControl::SetParent(AParent);
}

// The window gives the real position of its client area, frame included. Handle creates the window
// if there is none yet.
TPoint TWinControl::GetClientOrigin() {
  TPoint P{0, 0};
  ::ClientToScreen(Handle(), P);
  return P;
}

TRect TWinControl::GetClientRect() {
  TRect R;
  if (FHandle && ::GetClientRect(FHandle, R)) return R;
  // Without a window the client area is calculated from the styles and size it would be created
  // with, so layout can run before the window exists.
  TCreateParams P;
  CreateParams(P);
  return CalcClientRect(P.Style, P.ExStyle, !Parent() && !(P.Style & WS_CHILD), Width(), Height());
}

void TWinControl::SetZOrder(bool TopMost) {
  // The base class reorders the child list, which painting and hit tests follow; the window's
  // place among its siblings is changed separately below.
  TControl::SetZOrder(TopMost);
  if (FHandle)
    ::SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SetTextBuf(const String& V) {
  FText = V;
  if (FHandle) SetWindowText(FHandle, V);
}

String TWinControl::GetText() const { return FText; }

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !ControlStyle().Contains(csOpaque));
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

// Paints in two layers: the control's own surface through PaintWindow, then the graphic children
// over it. A context in WParam is painted into as it is, and BeginPaint and EndPaint are used only
// when there is none.
void TWinControl::PaintHandler(TMessage& M) {
  HDC DC = reinterpret_cast<HDC>(M.WParam);
  TPaintStruct PS;
  bool Own = DC == nullptr;
  if (Own) DC = BeginPaint(Handle(), PS);
  if (!DC) return;
  try {
    // Opaque graphic children paint their own area: the window leaves it alone.
    Integer Saved = DC->SaveState();
    for (TControl* C : FControls)
      if (!dynamic_cast<TWinControl*>(C) && C->Visible() &&
          C->ControlStyle().Contains(csOpaque))
        DC->ExcludeClip(C->BoundsRect());
    PaintWindow(DC);
    // The exclusions held for the window's own painting only. Without restoring here, the opaque
    // children would be clipped away from the very areas kept for them.
    DC->RestoreState(Saved);
    PaintControls(DC, nullptr);
  } catch (...) {
    if (Own) EndPaint(FHandle, PS);
    throw;
  }
  if (Own) EndPaint(FHandle, PS);
}

// Hands the context to the default window procedure in WParam. TCustomControl overrides this to
// call Paint with its canvas.
void TWinControl::PaintWindow(HDC DC) {
  TMessage M;
  M.Msg = WM_PAINT;
  M.WParam = reinterpret_cast<WPARAM>(DC);
  DefaultHandler(M);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto It = FControls.begin();
  if (First) It = std::find(FControls.begin(), FControls.end(), First);
  for (; It != FControls.end(); ++It) {
    TControl* C = *It;
    if (dynamic_cast<TWinControl*>(C) || !C->Visible()) continue;
    TRect R = C->BoundsRect();
    TRect Clip = DC->ClipRect();
    TRect I;
    // Children outside the area being painted are skipped.
    if (!IntersectRect(I, R, Clip)) continue;
    Integer Saved = DC->SaveState();
    TPoint VO = DC->ViewportOrg();
    // The clip is set before the origin moves because R is in this control's coordinates;
    // afterwards 0,0 is the child's top-left corner.
    DC->IntersectClip(R);
    DC->SetViewportOrg(TPoint{VO.X + C->Left(), VO.Y + C->Top()});
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    DC->RestoreState(Saved);
    DC->SetViewportOrg(VO);
  }
}

void TWinControl::WMPaint(TMessage& M) { PaintHandler(M); }

void TWinControl::WMEraseBkgnd(TMessage& M) {
  HDC DC = reinterpret_cast<HDC>(M.WParam);
  if (!DC) return;
  DC->Brush()->SetColor(Color());
  DC->Brush()->SetStyle(bsSolid);
  DC->FillRect(ClientRect());
  // Tells the system that the background is done, so that it does not erase it a second time.
  M.Result = 1;
}

bool TWinControl::CanFocus() {
  TCustomForm* F = GetParentForm(this);
  // Without a form the control needs a window of its own or a given parent window, and only its
  // own flags count.
  if (!F) return FHandle != 0 || FParentWindow != 0 ? Visible() && Enabled() : false;
  TControl* C = this;
  // One hidden or disabled container on the way up is enough to rule the control out, even if its
  // own flags are fine.
  while (C && C != F) {
    if (!C->Visible() || !C->Enabled()) return false;
    C = C->Parent();
  }
  return F->Visible() && F->Enabled();
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

// On a form the request goes through the form, which keeps track of the focused control. The
// system is asked directly only for controls that stand alone; one whose topmost parent is not a
// form, and which has no given parent window, raises an error.
void TWinControl::SetFocus() {
  if (TCustomForm* F = GetParentForm(this)) {
    F->FocusControl(this);
  } else if (FParentWindow || !Parent()) {
    ::SetFocus(Handle());
  } else {
    throw EInvalidOperation("Control '%s' has no parent window", {Name()});
  }
}

void TWinControl::WMSetFocus(TMessage& M) { DefaultHandler(M); }
void TWinControl::WMKillFocus(TMessage& M) { DefaultHandler(M); }

void TWinControl::WMSetCursor(TMessage& M) {
  // Applies to the client area of this very window; frames and child windows are left to the
  // default handling.
  if (static_cast<HWND>(M.WParam) == FHandle &&
      static_cast<SmallInt>(LoWord(static_cast<NativeUInt>(M.LParam))) == HTCLIENT) {
    // A cursor set for the whole screen wins, then that of the graphic child under the pointer,
    // then the control's own. If all are crDefault, the system chooses.
    TCursor C = ScreenCursor();
    if (C == crDefault) {
      TPoint P;
      GetCursorPos(P);
      P = ScreenToClient(P);
      TControl* Under = ControlAtPos(P, false);
      C = Under ? Under->Cursor() : crDefault;
      if (C == crDefault) C = Cursor();
    }
    if (C != crDefault) {
      ::SetCursor(ScreenCursorHandle(C));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(Char& Key) {
  if (FOnKeyPress) FOnKeyPress(this, Key);
}

// Answers whether the key was used up. With KeyPreview the form sees it first, and the test
// against this keeps the form from calling itself without end.
bool TWinControl::DoKeyDown(TMessage& M) {
  TCustomForm* F = GetParentForm(this);
  if (F && F != this && F->KeyPreview() && F->DoKeyDown(M)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word Key = LoWord(M.WParam);
    KeyDown(Key, KeyDataToShiftState(M.LParam));
    // The handler may replace the key, and the default handling then gets the new one. Setting it
    // to 0 uses the key up.
    M.WParam = Key;
    if (Key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& M) {
  TCustomForm* F = GetParentForm(this);
  if (F && F != this && F->KeyPreview() && F->DoKeyUp(M)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word Key = LoWord(M.WParam);
    KeyUp(Key, KeyDataToShiftState(M.LParam));
    M.WParam = Key;
    if (Key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& M) {
  TCustomForm* F = GetParentForm(this);
  if (F && F != this && F->KeyPreview() && F->DoKeyPress(M)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Char Ch = static_cast<Char>(M.WParam);
    KeyPress(Ch);
    // Written back so that a changed character is what gets typed: a handler that turns a into A
    // makes the default handling insert A. A 0 drops the character.
    M.WParam = Ch;
    if (Ch == 0) return true;
  }
  return false;
}

namespace {
// Shift+F10 and the menu key ask for the context menu of the focused control (at (-1, -1));
// answers whether the key was one of them.
bool ContextMenuFromKeys(const TMessage& M, HWND Wnd) {
  Word Key = LoWord(M.WParam);
  bool Shift = GetKeyState(VK_SHIFT) < 0, Ctrl = GetKeyState(VK_CONTROL) < 0,
       Alt = GetKeyState(VK_MENU) < 0;
  // The menu key works with or without Shift, while F10 needs Shift. Ctrl or Alt rules out both.
  bool Menu = Key == VK_APPS ? !Ctrl && !Alt : Key == VK_F10 && Shift && !Ctrl && !Alt;
  if (!Menu || !Wnd) return false;
  SendMessage(Wnd, WM_CONTEXTMENU, Wnd, MakeLong(-1, -1));
  return true;
}
}  // namespace

void TWinControl::WMKeyDown(TMessage& M) {
  // The key handlers come first, so a key they set to 0 neither opens the context menu nor reaches
  // the default handling.
  if (!DoKeyDown(M) && !ContextMenuFromKeys(M, FHandle)) DefaultHandler(M);
}
void TWinControl::WMSysKeyDown(TMessage& M) {
  if (!DoKeyDown(M) && !ContextMenuFromKeys(M, FHandle)) DefaultHandler(M);
}
void TWinControl::WMKeyUp(TMessage& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMSysKeyUp(TMessage& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMChar(TMessage& M) {
  if (!DoKeyPress(M)) DefaultHandler(M);
}

void TWinControl::WMNCDestroy(TMessage& M) {
  DefaultHandler(M);
  FHandle = 0;
  FShowing = false;
}

void TWinControl::WMMouseLeave(TMessage& M) {
  // Graphic children share this window, so the pointer leaving it also means leaving the child it
  // was over. A hover that has already moved to another window is not touched.
  TControl* MC = MouseControl();
  if (MC == this || (MC && MC->Parent() == this && !dynamic_cast<TWinControl*>(MC)))
    SetMouseControl(nullptr);
  DefaultHandler(M);
}

void TWinControl::WMCommand(TMessage& M) {
  // Reflected to the control whose window sent it.
  if (M.LParam) {
    // The parent receives the command, but the control that caused it gets to act on it, as
    // CN_COMMAND. Commands without a sending window, or from one that is no control's, take the
    // default path.
    if (TWinControl* C = FindControl(static_cast<HWND>(M.LParam))) {
      M.Result = C->Perform(CN_COMMAND, M.WParam, M.LParam);
      return;
    }
  }
  DefaultHandler(M);
}

bool TWinControl::IsMenuKey(TMessage& M) {
  if (TCustomForm* F = GetParentForm(this)) return F->IsShortCut(M);
  return false;
}

// The reflected key-down, before WM_KEYDOWN is dispatched (Result 1: handled, no WM_KEYDOWN):
//   a short cut of a menu or the form takes it;
//   CM_CHILDKEY up the parents may take it;
//   Tab, arrows, Return, Escape: unless the control wants them (CM_WANTSPECIALKEY, or its
//   WM_GETDLGCODE answer), the form's CM_DIALOGKEY may take them.
void TWinControl::CNKeyDown(TMessage& M) {
  // Starts out as handled, so the early returns below mean that the key was taken; the last line
  // withdraws this.
  M.Result = 1;
  if (IsMenuKey(M)) return;
  if (!ComponentState().Contains(csDesigning)) {
    Word Key = LoWord(M.WParam);
    if (Perform(CM_CHILDKEY, Key, reinterpret_cast<LPARAM>(this)) != 0) return;
    LRESULT Mask = 0;
    switch (Key) {
      case VK_TAB: Mask = DLGC_WANTTAB; break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: Mask = DLGC_WANTARROWS; break;
      case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
    }
    // Keys without a mask, such as letters, are not offered to the form. A control that answers
    // DLGC_WANTTAB keeps Tab for itself, while any other loses it to CM_DIALOGKEY if the form
    // takes it.
    if (Mask != 0 && Perform(CM_WANTSPECIALKEY, Key, 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & Mask) == 0) {
      TCustomForm* F = GetParentForm(this);
      if (F && F->Perform(CM_DIALOGKEY, Key, M.LParam) != 0) return;
    }
  }
  M.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& M) { M.Result = 0; }

void TWinControl::CNChar(TMessage& M) {
  M.Result = 1;
  if (!ComponentState().Contains(csDesigning) &&
      (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TCustomForm* F = GetParentForm(this);
    if (F && F->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  }
  M.Result = 0;
}

void TWinControl::CNSysChar(TMessage& M) {
  // Alt+character: an accelerator on the form takes it; otherwise the system gets it.
  M.Result = 1;
  TCustomForm* F = GetParentForm(this);
  if (F && F->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  M.Result = 0;
}

void TWinControl::CMChildKey(TMessage& M) {
  // Passes the same message up from parent to parent, so the nearest one with a handler for it
  // decides, and its Result comes back to CNKeyDown.
  if (Parent()) Parent()->WindowProc()(M);
}

// Spreads the key downwards: children that are containers broadcast it again, so it goes through
// the tree until somebody takes it.
void TWinControl::CMDialogKey(TMessage& M) { Broadcast(M); }
void TWinControl::CMDialogChar(TMessage& M) { Broadcast(M); }

void TWinControl::DoEnter() {
  if (FOnEnter) FOnEnter(this);
}
void TWinControl::DoExit() {
  if (FOnExit) FOnExit(this);
}
void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
// This is a notice and not a question, so whatever the children answered is not passed back to the
// sender.
void TWinControl::CMFocusChanged(TMessage& M) { Broadcast(M); M.Result = 0; }

void TWinControl::CMEnabledChanged(TMessage& M) {
  // The focus is moved away before the window is disabled below, as a disabled window cannot take
  // keys.
  if (!Enabled() && Parent())
    if (TCustomForm* F = GetParentForm(this)) F->DefocusControl(this, false);
  if (FHandle) EnableWindow(FHandle, Enabled());
  TControl::CMEnabledChanged(M);
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // A control that disappears gives up the focus before its window is hidden. The form itself is
  // left out, since it has no form above it to do this.
  if (!Visible() && Parent())
    if (TCustomForm* F = GetParentForm(this); F && F != this) F->DefocusControl(this, false);
  if (!ComponentState().Contains(csLoading)) UpdateControlState();
}

void TWinControl::CMColorChanged(TMessage& M) {
  TControl::CMColorChanged(M);
  // Children with ParentColor set take the colour through SetColor, which sends them
  // CM_COLORCHANGED in turn, so the change runs down the tree. It stops at children with a colour
  // of their own.
  NotifyControls(this, CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& M) {
  TControl::CMFontChanged(M);
  NotifyControls(this, CM_PARENTFONTCHANGED);
}

void TWinControl::CMTextChanged(TMessage& M) { TControl::CMTextChanged(M); }
void TWinControl::CMCursorChanged(TMessage& M) {
  TControl::CMCursorChanged(M);
  TPoint P;
  GetCursorPos(P);
  // The system asks for the cursor when the mouse moves. If the pointer is resting on this window,
  // the question is sent here, so the new shape appears at once.
  if (FHandle && WindowFromPoint(P) == FHandle)
    SendMessage(FHandle, WM_SETCURSOR, FHandle, MakeLong(HTCLIENT, WM_MOUSEMOVE));
}

void TWinControl::CMParentCtl3DChanged(TMessage& M) {
  TControl::CMParentCtl3DChanged(M);
  NotifyControls(this, CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMDrag(TMessage& M) {
  if (M.WParam == dmFindTarget) {
    auto* R = reinterpret_cast<TDragRec*>(M.LParam);
    TControl* C = R ? ControlAtPos(ScreenToClient(R->Pos), false) : nullptr;
    // The answer is a pointer to the control carried in Result: the graphic child under the point,
    // or this control when there is none.
    M.Result = reinterpret_cast<LRESULT>(C ? C : this);
    return;
  }
  TControl::CMDrag(M);
}

// The graphic child under the point first, then this control, then (as the system's default
// does) the parent window.
void TWinControl::WMContextMenu(TMessage& M) {
  if (M.Result != 0) return;
  TPoint Pt = LParamToPoint(M.LParam);
  if (!(Pt.X == -1 && Pt.Y == -1))
    if (TControl* C = ControlAtPos(ScreenToClient(Pt), false))
      M.Result = C->Perform(WM_CONTEXTMENU, 0, M.LParam);
  if (M.Result == 0) TControl::WMContextMenu(M);
  // Result shows whether an earlier step took the request, and the parent is asked only if none
  // did. It is asked through its window with the screen point unchanged, so it can search its own
  // children in the same way.
  if (M.Result == 0 && Parent() && Parent()->HandleAllocated() &&
      !ComponentState().Contains(csDestroying)) {
    HWND H = Parent()->Handle();
    M.Result = SendMessage(H, WM_CONTEXTMENU, H, M.LParam);
  }
}

// Reports, in list order, the children owned by Root; others that merely sit here are passed over.
// The copy lets Proc change the child list while it is being walked.
void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* C : std::vector<TControl*>(FControls))
    if (C->Owner() == Root) Proc(C);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  auto* C = dynamic_cast<TControl*>(Child);
  if (!C) return;
  auto It = std::find(FControls.begin(), FControls.end(), C);
  if (It == FControls.end()) return;
  FControls.erase(It);
  Integer N = static_cast<Integer>(FControls.size());
  // Order counts places after the child has been taken out and is limited to 0..N, so too large a
  // value puts it at the end, which is the top.
  FControls.insert(FControls.begin() + std::clamp(Order, 0, N), C);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  if (M == D) return;
  // Alignment is held back until all the sizes are scaled. Otherwise the first child's SetBounds
  // would lay out its siblings while part of them still had the old scale.
  DisableAlign();
  for (TControl* C : std::vector<TControl*>(FControls)) C->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Requests to align are dropped while csLoading is set, so the layout of the children is made up
  // here, after the inherited part.
  Realign();
}

// ---- TCustomControl / TGraphicControl --------------------------------------------------------
TClass TCustomControl::StaticClass() {
  static TClass C = TClassBuilder<TCustomControl>("TCustomControl", TWinControl::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() { FreeObject(FCanvas); }

// Keeps csCustomPaint in the control state for exactly as long as the painting lasts, also when it
// ends with an exception.
void TCustomControl::WMPaint(TMessage& M) {
  SetControlState(ControlState() + TControlState{csCustomPaint});
  try {
    TWinControl::WMPaint(M);
  } catch (...) {
    SetControlState(ControlState() - TControlState{csCustomPaint});
    throw;
  }
  SetControlState(ControlState() - TControlState{csCustomPaint});
}

// Ties the canvas to the paint's context while Paint runs, so drawing goes through the clip and
// origin set up by PaintHandler. It is detached again on both ways out, before the context becomes
// invalid.
void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->AssignDC(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->FreeHandle();
    FCanvas->Unlock();
    throw;
  }
  FCanvas->FreeHandle();
  FCanvas->Unlock();
}

TClass TGraphicControl::StaticClass() {
  static TClass C = TClassBuilder<TGraphicControl>("TGraphicControl", TControl::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FreeObject(FCanvas); }

// A graphic control has no window to send it WM_PAINT; the message comes from the parent's
// PaintControls through Perform.
void TGraphicControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_PAINT) {
    WMPaint(M);
    return;
  }
  TControl::Dispatch(M);
}

void TGraphicControl::WMPaint(TMessage& M) {
  HDC DC = reinterpret_cast<HDC>(M.WParam);
  // Without a context there is nothing to draw on, as a graphic control cannot begin a paint of
  // its own. The one it gets is already clipped and shifted, so Paint draws from 0,0.
  if (!DC) return;
  FCanvas->Lock();
  FCanvas->AssignDC(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->FreeHandle();
    FCanvas->Unlock();
    throw;
  }
  FCanvas->FreeHandle();
  FCanvas->Unlock();
}

// ---- look-ups ------------------------------------------------------------------------------
TWinControl* FindControl(HWND Wnd) {
  // Only windows made by controls carry one (CreateWindowHandle puts it there).
  if (!IsWindow(Wnd)) return nullptr;
  void* D = GetWindowUserData(Wnd);
  auto* C = static_cast<TWinControl*>(D);
  // The control must still claim this very window. HandleAllocated is asked first because Handle
  // would otherwise create a window during a mere look-up.
  if (C && C->HandleAllocated() && C->Handle() == Wnd) return C;
  return nullptr;
}

// Starts at the innermost window under the point and climbs until one belongs to a control, so a
// point over a window without a control is credited to the nearest control around it.
TWinControl* FindWinControlAt(const TPoint& Pos) {
  HWND H = WindowFromPoint(Pos);
  while (H) {
    if (TWinControl* C = FindControl(H)) return C;
    H = GetParent(H);
  }
  return nullptr;
}

TCustomForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  // The topmost parent counts: a form placed inside another form yields the outer one, and a form
  // without a parent yields itself. If the top is not a form, the answer is null.
  return dynamic_cast<TCustomForm*>(Control);
}

void SetMouseControl(TControl* Control) {
  if (GMouseControl == Control) return;
  TControl* Old = GMouseControl;
  // Set before the messages go out, so a handler that asks for the hovered control gets the new
  // one.
  GMouseControl = Control;
  // The pointer left our windows: no hint follows it.
  if (!Control && Application) Application->CancelHint();
  if (Old) Old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Old));
  // Checked again because the CM_MOUSELEAVE handler may have moved the hover on or destroyed the
  // new control, whose BeforeDestruction clears the pointer.
  if (Control && GMouseControl == Control)
    Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

TControl* MouseControl() { return GMouseControl; }
TControl* GetCaptureControl() {
  if (GCaptureControl) {
    // The capture ended elsewhere (another window took it): forget it.
    auto* W = dynamic_cast<TWinControl*>(GCaptureControl);
    HWND H = W ? (W->HandleAllocated() ? W->Handle() : 0)
               : (GCaptureControl->Parent() && GCaptureControl->Parent()->HandleAllocated()
                      ? GCaptureControl->Parent()->Handle()
                      : 0);
    // The stored control counts only while the system's capture is still on the window it used:
    // its own, or the parent's for a graphic control.
    if (!H || GetCapture() != H) GCaptureControl = nullptr;
  }
  if (!GCaptureControl) {
    // The capture may also have been set on a control's window without going through
    // SetCaptureControl; that control is then the answer.
    if (TWinControl* C = FindControl(GetCapture())) return C;
  }
  return GCaptureControl;
}

void SetCaptureControl(TControl* Control) {
  // The old holder is forgotten first, and the new one is recorded only after its window has the
  // capture.
  GCaptureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  if (auto* W = dynamic_cast<TWinControl*>(Control)) {
    SetCapture(W->Handle());
    GCaptureControl = Control;
    return;
  }
  if (Control->Parent()) {
    // A graphic control captures through its parent's window, and TWinControl::WndProc then
    // forwards the mouse messages to it. Without a parent no capture is taken.
    SetCapture(Control->Parent()->Handle());
    GCaptureControl = Control;
  }
}
