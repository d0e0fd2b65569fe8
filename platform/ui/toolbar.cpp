// TToolBar and TToolButton.
#include "platform/ui/toolbar.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"

// Implements a one-row tool bar and the buttons on it. The bar owns the layout: it sorts its
// children by Left, sizes the buttons and places everything side by side, while each button keeps
// its own state, tracks the mouse and paints itself with the bar's settings and image lists. Most
// setters return early on an unchanged value, then lay out or invalidate as needed. Check button
// groups are not stored; they are worked out from the row order on demand. While a form is
// loading, values are taken as read and layout waits for Loaded.
PTypeInfo TypeInfo_TToolButtonStyle() {
  // The names stand in the order of the enumerators in the header, so a new style must go into
  // both lists at the same place.
  static PTypeInfo T = NewEnumTypeInfo(
      "TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"});
  return T;
}

namespace {
// Given to a button when its style turns into a separator or divider outside loading. After that
// the width is the button's own, and the layout leaves it alone.
constexpr Integer kSeparatorWidth = 8;
}  // namespace

// ---- TToolButton -----------------------------------------------------------------------------
TClass TToolButton::StaticClass() {
  // Built once, on the first call. Publish names a property by its name alone, while Prop binds a
  // getter and setter of this class. Each Default equals the field's initial value in the header
  // (ImageIndex -1, Style tbsButton), so change the two together.
  static TClass C =
      TClassBuilder<TToolButton>("TToolButton", TGraphicControl::StaticClass())
          .Prop<&TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp>("AllowAllUp",
                                                                      TypeInfoOf<bool>())
              .Default(false)
          .Publish("Caption")
          .Prop<&TToolButton::Down, &TToolButton::SetDown>("Down", TypeInfoOf<bool>())
              .Default(false)
          .Publish("DragCursor").Publish("DragMode").Publish("Enabled")
          .Prop<&TToolButton::Grouped, &TToolButton::SetGrouped>("Grouped", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TToolButton::ImageIndex, &TToolButton::SetImageIndex>("ImageIndex",
                                                                      TypeInfoOf<Integer>())
              .Default(-1)
          .Prop<&TToolButton::Indeterminate, &TToolButton::SetIndeterminate>("Indeterminate",
                                                                            TypeInfoOf<bool>())
              .Default(false)
          .Publish("ParentShowHint").Publish("ShowHint")
          .Prop<&TToolButton::Style, &TToolButton::SetStyle>("Style", TypeInfo_TToolButtonStyle())
              .Default(tbsButton)
          .Publish("Visible")
          .Prop<&TToolButton::Wrap, &TToolButton::SetWrap>("Wrap", TypeInfoOf<bool>())
              .Default(false)
          .Publish("OnClick").Publish("OnDragDrop").Publish("OnDragOver").Publish("OnEndDrag")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnStartDrag")
          .Build();
  return C;
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The button decides itself when a release is a click.
  SetControlStyle(ControlStyle() - TControlStyle{csClickEvents, csDoubleClicks} +
                  TControlStyle{csSetCaption});
  // The same 23 x 22 as the bar's initial ButtonWidth and ButtonHeight; SetParent replaces it with
  // the actual sizes of the bar.
  SetBounds(0, 0, 23, 22);
}

// Answers nullptr both without a parent and on a parent of another class, so callers test the
// result before using it.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* AParent) {
  // The inherited call comes first because ToolBar() reads Parent(), which must already be the new
  // one.
  TGraphicControl::SetParent(AParent);
  if (TToolBar* B = ToolBar()) {
    // A button takes the bar's size; a separator keeps its own width.
    if (!IsSeparator() && !ComponentState().Contains(csLoading))
      SetBounds(Left(), Top(), B->ButtonExtent(this), B->ButtonHeight());
  }
}

void TToolButton::SetStyle(TToolButtonStyle V) {
  if (FStyle == V) return;
  bool WasSep = IsSeparator();
  FStyle = V;
  // Down belongs to check buttons alone, so a change to another style releases the button. A
  // change to tbsCheck leaves FDown as it is, which keeps a Down value that was loaded before
  // Style.
  if (FStyle != tbsCheck) FDown = false;
  if (!ComponentState().Contains(csLoading)) {
    // The width changes just when the button crosses between separator and non-separator. Going
    // from tbsSeparator to tbsDivider keeps a width set by hand, as both count as separators.
    if (IsSeparator() && !WasSep) SetWidth(kSeparatorWidth);
    else if (!IsSeparator() && WasSep && ToolBar()) SetWidth(ToolBar()->ButtonExtent(this));
  }
  RequestAlign();
  Invalidate();
}

// Works the group out anew from the current order of the row, so moving a button or changing its
// style can split or join groups. With checks A and B, a separator, then check C, all three
// grouped, A and B answer {A, B} and C answers {C}. The result always holds this button. Hidden
// controls count too, since RowControls does not filter them.
std::vector<TToolButton*> TToolButton::Group() const {
  std::vector<TToolButton*> G;
  TToolBar* B = ToolBar();
  auto InGroup = [](const TToolButton* T) { return T->FStyle == tbsCheck && T->FGrouped; };
  if (!B || !InGroup(this)) {
    G.push_back(const_cast<TToolButton*>(this));
    return G;
  }
  // Adjacent grouped check buttons; anything else on the row ends the group.
  std::vector<TControl*> Row = B->RowControls();
  auto It = std::find(Row.begin(), Row.end(), static_cast<const TControl*>(this));
  if (It == Row.end()) {
    G.push_back(const_cast<TToolButton*>(this));
    return G;
  }
  // Walks left to the first member of the run, then collects to the right from there. The result
  // is therefore in row order, whichever member was asked.
  auto First = It;
  while (First != Row.begin()) {
    auto* T = dynamic_cast<TToolButton*>(*(First - 1));
    if (!T || !InGroup(T)) break;
    --First;
  }
  for (auto I = First; I != Row.end(); ++I) {
    auto* T = dynamic_cast<TToolButton*>(*I);
    if (!T || !InGroup(T)) break;
    G.push_back(T);
  }
  return G;
}

void TToolButton::SetDown(bool V) {
  // Outside loading, a button that is not a check button cannot go down. During loading the value
  // is kept, because Style may be read after Down.
  if (FStyle != tbsCheck && !ComponentState().Contains(csLoading)) V = false;
  if (FDown == V) return;
  FDown = V;
  // Releasing the others is skipped during loading, when the row may still be incomplete.
  if (V && FGrouped && !ComponentState().Contains(csLoading))
    for (TToolButton* T : Group())
      if (T != this && T->FDown) {
        // Writes the field directly: the others just come up and need a repaint, with no second
        // walk through the group.
        T->FDown = false;
        T->Invalidate();
      }
  Invalidate();
}

void TToolButton::SetGrouped(bool V) {
  if (FGrouped == V) return;
  FGrouped = V;
  Invalidate();
}

// There is no early return on an equal value, so setting it again still brings the rest of the
// group into line. Nothing is repainted because Paint does not use this flag.
void TToolButton::SetAllowAllUp(bool V) {
  FAllowAllUp = V;
  if (ComponentState().Contains(csLoading)) return;
  for (TToolButton* T : Group()) T->FAllowAllUp = V;
}

void TToolButton::SetImageIndex(Integer V) {
  if (FImageIndex == V) return;
  FImageIndex = V;
  Invalidate();
}

void TToolButton::SetIndeterminate(bool V) {
  if (FIndeterminate == V) return;
  FIndeterminate = V;
  Invalidate();
}

void TToolButton::Click() { TGraphicControl::Click(); }

// Keeps the hover state and reacts to caption and enabled changes, then passes the message on to
// the inherited handler. The hit test of a separator is the one case that ends here.
void TToolButton::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
      if (!FMouseInControl && Enabled() && !IsSeparator()) {
        FMouseInControl = true;
        Invalidate();
      }
      break;
    case CM_MOUSELEAVE:
      if (FMouseInControl) {
        FMouseInControl = false;
        Invalidate();
      }
      break;
    case CM_TEXTCHANGED:
      RequestAlign();  // a caption may widen the button
      Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      // Clearing FTracking also drops a press in progress: the later MouseUp finds no tracking and
      // fires no click.
      if (!Enabled()) FMouseInControl = FPressed = FTracking = false;
      Invalidate();
      break;
    case CM_HITTEST:
      // A separator is no target: the bar under it takes the mouse.
      if (IsSeparator()) {
        M.Result = 0;
        return;
      }
      break;
  }
  TGraphicControl::Dispatch(M);
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || IsSeparator()) return;
  // FTracking says that a left press began on this button and lasts until the release; FPressed
  // says whether the pointer is over the button during that press, and so whether it looks sunken.
  FTracking = true;
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FTracking) return;
  // Coordinates are relative to the button, and the far edges are outside: at width 23, X from 0
  // to 22 is inside. Dragging off raises the button and dragging back sinks it again, while
  // tracking goes on.
  bool Inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (Inside != FPressed) {
    FPressed = Inside;
    Invalidate();
  }
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  bool Fire = false;
  if (Button == mbLeft && FTracking) {
    FTracking = false;
    // Decided from the release position itself rather than from FPressed, which dates from the
    // last press or move.
    Fire = X >= 0 && Y >= 0 && X < Width() && Y < Height() && Enabled();
    FPressed = false;
    Invalidate();
  }
  // The click comes first, then OnMouseUp, as for every control here.
  if (Fire) {
    // The state changes before Click, so an OnClick handler already sees the new Down. Calling
    // Click() from code skips this step and toggles nothing.
    if (FStyle == tbsCheck) {
      // A grouped button that is down stays down unless its group may be all up.
      if (!FDown) SetDown(true);
      else if (!FGrouped || FAllowAllUp) SetDown(false);
    }
    Click();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// One look for every button kind:
//   divider      an etched vertical line in the middle
//   separator    nothing
//   button       flat: no edge, a raised edge while hot, sunken while pressed or down;
//                not flat: a raised button, sunken while pressed or down; a down check
//                button that is not hot shows a light face
// The image is centred (above the caption when captions show), one pixel right and down
// while sunken; a disabled button draws DisabledImages or the image embossed.
void TToolButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  TToolBar* Bar = ToolBar();
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    // Two one-pixel columns, shadow then highlight, give the etched look. At width 8, X is 3, so
    // column 3 is dark and column 4 light, each stopping 2 pixels short of the top and bottom.
    Integer X = R.Width() / 2 - 1;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(TRect{X, R.Top + 2, X + 1, R.Bottom - 2});
    C->Brush()->SetColor(clBtnHighlight);
    C->FillRect(TRect{X + 1, R.Top + 2, X + 2, R.Bottom - 2});
    return;
  }
  const bool Flat = Bar && Bar->Flat();
  const bool Sunken = FPressed || FDown;
  const bool Hot = FMouseInControl && Enabled();
  C->Brush()->SetStyle(bsSolid);
  // A button resting in the down state gets the light face, flat or not, inset by one pixel. An
  // idle flat button matches neither branch and fills nothing, so the bar's own background shows.
  if (FDown && !FPressed && !Hot) {
    C->Brush()->SetColor(clBtnHighlight);
    C->FillRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
  } else if (!Flat || Sunken || Hot) {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
  }
  TRect E = R;
  if (Sunken) DrawEdge(C->Handle(), E, Flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (!Flat) DrawEdge(C->Handle(), E, EDGE_RAISED, BF_RECT);
  else if (Hot) DrawEdge(C->Handle(), E, BDR_RAISEDINNER, BF_RECT);

  const Integer Shift = Sunken ? 1 : 0;
  TCustomImageList* Images = Bar ? Bar->Images() : nullptr;
  TCustomImageList* Use = Images;
  bool Embossed = false;
  // A disabled button uses DisabledImages when that list has its index; otherwise it keeps the
  // normal list and is drawn embossed. The hot test below checks the upper bound alone, so an
  // index of -1 can pass it; the ImgH test further down then stops the drawing.
  if (Bar && !Enabled()) {
    TCustomImageList* D = Bar->DisabledImages();
    if (D && FImageIndex >= 0 && FImageIndex < D->Count()) Use = D;
    else Embossed = true;
  } else if (Bar && Hot && Bar->HotImages() && FImageIndex < Bar->HotImages()->Count()) {
    Use = Bar->HotImages();
  }
  const bool ShowCaption = Bar && Bar->ShowCaptions() && !Caption().empty();
  Integer TextH = 0;
  if (ShowCaption) {
    C->SetFont(Font());
    // Measures a fixed text with a tall letter and a descender, so captions line up across buttons
    // whatever letters they hold.
    TextH = C->TextHeight("Wg");
  }
  // Zero stands for no image: no list, or an index outside it. The gap of 2 is added when both
  // image and caption are present.
  Integer ImgH = Use && FImageIndex >= 0 && FImageIndex < Use->Count() ? Use->Height() : 0;
  Integer Gap = ImgH && TextH ? 2 : 0;
  // Centres image, gap and caption as one block. With a height of 40, an image of 16 and text of
  // 13, Top is (40 - 16 - 2 - 13) / 2 = 4 and the caption starts at 22.
  Integer Top = (R.Height() - ImgH - Gap - TextH) / 2;
  if (ImgH) {
    Integer X = (R.Width() - Use->Width()) / 2 + Shift;
    Use->Draw(C, X, Top + Shift, FImageIndex, !Embossed);
  }
  if (ShowCaption) {
    C->Brush()->SetStyle(bsClear);
    TRect T{R.Left + Shift, Top + ImgH + Gap + Shift, R.Right + Shift, Top + ImgH + Gap + TextH + Shift};
    if (!Enabled()) {
      // Disabled text is drawn twice: a highlight copy one pixel right and down, then the shadow
      // colour over it. The order matters, as the dark text must end on top.
      TRect S{T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1};
      C->Font()->SetColor(clBtnHighlight);
      DrawText(C->Handle(), Caption(), -1, S, DT_CENTER | DT_SINGLELINE);
      C->Font()->SetColor(clBtnShadow);
    }
    DrawText(C->Handle(), Caption(), -1, T, DT_CENTER | DT_SINGLELINE);
  }
}

// ---- TToolBar --------------------------------------------------------------------------------
TClass TToolBar::StaticClass() {
  // As for the button, each Default equals the field's initial value in the header. The three
  // image list properties have no default.
  static TClass C =
      TClassBuilder<TToolBar>("TToolBar", TCustomControl::StaticClass())
          .Publish("Align")
          .Prop<&TToolBar::AutoSize, &TToolBar::SetAutoSize>("AutoSize", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TToolBar::BorderWidth, &TToolBar::SetBorderWidth>("BorderWidth",
                                                                  TypeInfoOf<Integer>())
              .Default(0)
          .Prop<&TToolBar::ButtonHeight, &TToolBar::SetButtonHeight>("ButtonHeight",
                                                                    TypeInfoOf<Integer>())
              .Default(22)
          .Prop<&TToolBar::ButtonWidth, &TToolBar::SetButtonWidth>("ButtonWidth",
                                                                  TypeInfoOf<Integer>())
              .Default(23)
          .Publish("Caption").Publish("Color").Publish("Constraints").Publish("Ctl3D")
          .Prop<&TToolBar::DisabledImages, &TToolBar::SetDisabledImages>(
              "DisabledImages", TypeInfoOf<TCustomImageList*>())
          .Publish("DragCursor").Publish("DragKind").Publish("DragMode").Publish("Enabled")
          .Prop<&TToolBar::Flat, &TToolBar::SetFlat>("Flat", TypeInfoOf<bool>()).Default(false)
          .Publish("Font")
          .Prop<&TToolBar::HotImages, &TToolBar::SetHotImages>("HotImages",
                                                              TypeInfoOf<TCustomImageList*>())
          .Prop<&TToolBar::Images, &TToolBar::SetImages>("Images", TypeInfoOf<TCustomImageList*>())
          .Prop<&TToolBar::Indent, &TToolBar::SetIndent>("Indent", TypeInfoOf<Integer>())
              .Default(0)
          .Publish("ParentColor").Publish("ParentFont").Publish("ParentShowHint")
          .Prop<&TToolBar::ShowCaptions, &TToolBar::SetShowCaptions>("ShowCaptions",
                                                                    TypeInfoOf<bool>())
              .Default(false)
          .Publish("ShowHint").Publish("TabOrder").Publish("TabStop").Publish("Visible")
          .Prop<&TToolBar::Wrapable, &TToolBar::SetWrapable>("Wrapable", TypeInfoOf<bool>())
              .Default(true)
          .Publish("OnClick").Publish("OnDblClick").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit").Publish("OnMouseDown")
          .Publish("OnMouseMove").Publish("OnMouseUp").Publish("OnResize").Publish("OnStartDrag")
          .Build();
  return C;
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque, csDoubleClicks});
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  FImageLink = New<TChangeLink>();
  FDisabledLink = New<TChangeLink>();
  FHotLink = New<TChangeLink>();
  // The three links share one handler, since a change in any list just means a repaint. The
  // handler captures this, so the links must not outlive the bar; the destructor frees them.
  for (TChangeLink* L : {FImageLink, FDisabledLink, FHotLink})
    L->SetOnChange([this](TObject* S) { ImagesChanged(S); });
}

TToolBar::~TToolBar() {
  FreeObject(FImageLink);
  FreeObject(FDisabledLink);
  FreeObject(FHotLink);
}

void TToolBar::BeforeDestruction() {
  // Passing nullptr through the setters takes each link off its list and ends the free
  // notifications before the destructor frees the links.
  SetImages(nullptr);
  SetDisabledImages(nullptr);
  SetHotImages(nullptr);
  TCustomControl::BeforeDestruction();
}

// Field is a reference to one of the three list members, and each member has its own link. One
// list can thus serve several members, and dropping one use leaves the registrations of the others
// in place.
void TToolBar::SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* V) {
  if (Field == V) return;
  if (Field) Field->UnRegisterChanges(Link);
  TCustomImageList* Old = Field;
  // Must come before the test below, which looks for remaining uses. With the same list in Images
  // and HotImages, clearing Images still finds it in HotImages and keeps the notification;
  // clearing HotImages as well removes it.
  Field = V;
  // The notification stays while another of the three still uses the old list.
  if (Old && Old != FImages && Old != FDisabledImages && Old != FHotImages)
    Old->RemoveFreeNotification(this);
  if (V) {
    V->RegisterChanges(Link);
    V->FreeNotification(this);
  }
  ImagesChanged(V);
}

void TToolBar::SetImages(TCustomImageList* V) { SetImageList(FImages, FImageLink, V); }
void TToolBar::SetDisabledImages(TCustomImageList* V) {
  SetImageList(FDisabledImages, FDisabledLink, V);
}
void TToolBar::SetHotImages(TCustomImageList* V) { SetImageList(FHotImages, FHotLink, V); }

void TToolBar::ImagesChanged(TObject*) {
  if (ComponentState().Contains(csDestroying)) return;
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The list is going away, so the member is cleared directly instead of through SetImageList,
  // which would call back into it. All three are tested because one list may fill several members.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
  Invalidate();
}

void TToolBar::SetAutoSize(bool V) {
  if (FAutoSize == V) return;
  FAutoSize = V;
  AdjustSize();
}

void TToolBar::SetBorderWidth(Integer V) {
  V = std::max<Integer>(0, V);
  if (FBorderWidth == V) return;
  FBorderWidth = V;
  // The border moves the row and also counts twice in the automatic height, so both steps are
  // needed. Button width and indent affect positions along the row alone, and their setters call
  // just Arrange.
  Arrange();
  AdjustSize();
  Invalidate();
}

void TToolBar::SetButtonWidth(Integer V) {
  V = std::max<Integer>(1, V);
  if (FButtonWidth == V) return;
  FButtonWidth = V;
  Arrange();
}

void TToolBar::SetButtonHeight(Integer V) {
  V = std::max<Integer>(1, V);
  if (FButtonHeight == V) return;
  FButtonHeight = V;
  Arrange();
  AdjustSize();
}

void TToolBar::SetFlat(bool V) {
  if (FFlat == V) return;
  FFlat = V;
  Invalidate();
}

void TToolBar::SetShowCaptions(bool V) {
  if (FShowCaptions == V) return;
  FShowCaptions = V;
  Arrange();
  Invalidate();
}

void TToolBar::SetIndent(Integer V) {
  V = std::max<Integer>(0, V);
  if (FIndent == V) return;
  FIndent = V;
  Arrange();
}

// Returns a fresh, sorted copy that includes hidden controls. Callers may therefore move controls
// while going through it.
std::vector<TControl*> TToolBar::RowControls() const {
  std::vector<TControl*> Row;
  for (Integer I = 0; I < ControlCount(); ++I) Row.push_back(Controls(I));
  // The row is in the order of Left; equal Lefts keep the order they were added in.
  std::stable_sort(Row.begin(), Row.end(),
                   [](TControl* A, TControl* B) { return A->Left() < B->Left(); });
  return Row;
}

Integer TToolBar::ButtonCount() const {
  Integer N = 0;
  for (TControl* C : RowControls()) N += dynamic_cast<TToolButton*>(C) != nullptr;
  return N;
}

// Counts tool buttons alone, separators included and other controls skipped. A negative or too
// large index finds no match and gives nullptr. The row is sorted anew on each call, which adds up
// in a loop over all buttons.
TToolButton* TToolBar::Buttons(Integer Index) const {
  Integer N = 0;
  for (TControl* C : RowControls())
    if (auto* B = dynamic_cast<TToolButton*>(C)) {
      if (N == Index) return B;
      ++N;
    }
  return nullptr;
}

// The width a button should have on this bar. With ButtonWidth 23 and captions shown, a 30 pixel
// caption gives 38, while a 10 pixel one gives 18 and so stays at 23. The text is measured in the
// button's own font, the one Paint uses.
Integer TToolBar::ButtonExtent(TToolButton* B) {
  if (B->IsSeparator()) return B->Width();
  if (!FShowCaptions || B->Caption().empty()) return FButtonWidth;
  Canvas()->SetFont(B->Font());
  return std::max(FButtonWidth, Canvas()->TextWidth(B->Caption()) + 8);
}

void TToolBar::AlignControl(TControl* AControl) {
  TCustomControl::AlignControl(AControl);
  // Since the row is sorted by Left, a control that was moved takes its new place here and the
  // others close up around it.
  Arrange();
}

// Left to right from the border and the indent: buttons get ButtonWidth x ButtonHeight,
// separators their own width, other controls keep their size, centred on the row.
void TToolBar::Arrange() {
  // SetBounds on a child below may lead back here through AlignControl; FArranging ends that inner
  // call. Each way out after the flag is set must clear it, or the bar would never lay out again.
  if (FArranging || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  FArranging = true;
  // With a border of 2 and an indent of 4 the first button starts at 6; at 23 wide the next starts
  // at 29, and a separator of 8 after it fills 52 to 60.
  Integer X = FBorderWidth + FIndent;
  const Integer Y = FBorderWidth;
  for (TControl* C : RowControls()) {
    // A hidden control takes no room and keeps its old Left, which decides its place when it is
    // shown again. In the designer it is laid out like the rest.
    if (!C->Visible() && !ComponentState().Contains(csDesigning)) continue;
    if (auto* B = dynamic_cast<TToolButton*>(C)) {
      Integer W = ButtonExtent(B);
      B->SetBounds(X, Y, W, FButtonHeight);
      X += W;
    } else {
      // A control 18 high in a row of 22 moves down by 2. One taller than the row gets a negative
      // offset and sticks out above and below it.
      C->SetBounds(X, Y + (FButtonHeight - C->Height()) / 2, C->Width(), C->Height());
      X += C->Width();
    }
  }
  FArranging = false;
}

void TToolBar::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // For example, 22 with a border of 2 gives 26. Other controls on the row do not count, so a tall
  // one does not make the bar higher.
  Integer H = FButtonHeight + 2 * FBorderWidth;
  if (Height() != H) SetHeight(H);
}

void TToolBar::Loaded() {
  // Comes first because Arrange and AdjustSize do nothing while csLoading is set.
  TCustomControl::Loaded();
  // Buttons read before the bar's sizes take them now.
  Arrange();
  AdjustSize();
}

void TToolBar::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SIZE:
      TCustomControl::Dispatch(M);
      // A new size calls for a repaint but no new layout: the row never wraps, so positions do not
      // depend on the bar's width.
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(M);
      // Buttons showing captions are measured in their font, so their widths may change with it.
      Arrange();
      return;
  }
  TCustomControl::Dispatch(M);
}

// Fills just the background; the buttons draw themselves on top, and idle flat ones rely on this
// colour showing through.
void TToolBar::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
}
