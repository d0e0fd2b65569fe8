// The grid's small part objects: selection, option objects, style, dragger, grouping nodes,
// the editor link and the column filter. The option objects hold and stream every published
// value; where a value asks the grid for a repaint or a re-layout it does so. The engines behind
// them (incremental search, delete by short cut, column dragging, grouping, filtering) are the
// smallest sound versions for now and are listed in docs/grid-interim.md.
#include "grid/lu_ctl_parts.h"

#include <algorithm>

#include "grid/lu_ctl.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "runtime/lu_rtm.h"

// Describes the grid's part classes and their enumerations to the runtime type system and carries
// out the behaviour behind their properties. Each StaticClass function builds its description
// once, in a function-local static, and returns that same object on later calls. The option
// objects reach the grid through FGrid, a pointer they do not own, so the grid must outlive them.
// Setters with a visible effect compare the new value first, store it, and only then call the
// grid, which can therefore read the new state back during that call. Assign takes values from an
// object of its own family and hands any other source to TPersistent.
PTypeInfo TypeInfo_TtxDeletePromptKind() {
  static PTypeInfo T =
      NewEnumTypeInfo("TtxDeletePromptKind", {"dpkAlways", "dpkMultiRecord", "dpkNever"});
  return T;
}
PTypeInfo TypeInfo_TtxIndicatorTitleClickAction() {
  static PTypeInfo T = NewEnumTypeInfo("TtxIndicatorTitleClickAction",
                                       {"icaSelectAll", "icaPopupMenu", "icaFireEvent"});
  return T;
}
PTypeInfo TypeInfo_TtxFilterShowStatusMode() {
  static PTypeInfo T =
      NewEnumTypeInfo("TtxFilterShowStatusMode", {"fssAuto", "fssAlways", "fssNever"});
  return T;
}

// VK_MENU is the Alt key. Key messages carry these general codes for the left and the right key
// alike, so three comparisons are enough.
bool IsNotModifierKey(Word Key) { return Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU; }

Integer CtrlSelectFlag(TShiftState Shift) { return Shift.Contains(ssCtrl) ? 0x1000 : 0; }

// ---- selection ----------------------------------------------------------------------------------

TClass TtxCustomSelection::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCustomSelection>("TtxCustomSelection", TPersistent::StaticClass())
          .Abstract()
          .Build();
  return C;
}

// Works through the virtual IsSelected and SetSelected, so the descendant that stores the
// selection decides what a row's state is.
void TtxCustomSelection::Toggle(Integer Row, bool Repaint) {
  SetSelected(Row, !IsSelected(Row), Repaint);
}

// Selects both ends and everything between them, in either order: 7 to 4 without Add first drops
// the old selection and then selects 4, 5, 6 and 7. The calls below pass false for Repaint, so a
// caller that wants the change on screen has to ask for the repaint itself.
void TtxCustomSelection::SelectRange(Integer FromRow, Integer ToRow, bool Add) {
  if (!Add) Clear(false, false);
  // A negative start counts as the first row, so -1 to 2 selects rows 0, 1 and 2.
  if (FromRow < 0) FromRow = 0;
  if (FromRow > ToRow) std::swap(FromRow, ToRow);
  for (Integer Row = FromRow; Row <= ToRow; ++Row) SetSelected(Row, true, false);
}

// The bindings delete the records; the base only reports the change.
void TtxCustomSelection::DeleteSelected(bool, bool) { FGrid->SelectionChanged(false); }

// Does nothing in the base, which keeps no list of rows; a descendant with access to the records
// overrides it.
void TtxCustomSelection::SelectAll() {}

void TtxCustomSelection::NotifyRowChanged(Integer Row, bool Repaint, bool CurrentChanged) {
  if (Repaint) {
    if (Row == -1)
      FGrid->InvalidateRows();
    else
      FGrid->InvalidateRow(Row);
  }
  // Recorded even when Repaint is false, so a change made silently can still be found in
  // PendingFlags. The selection flag is set on each call, the current-row flag only on request.
  AddChangeFlags(CurrentChanged, true);
}

// Flags only accumulate here: passing false leaves a flag that is already set alone.
// ResetChangeFlags is what empties the set.
void TtxCustomSelection::AddChangeFlags(bool CurrentChanged, bool SelectionChanged) {
  if (CurrentChanged) FPendingFlags.Include(gsfCurrentChanged);
  if (SelectionChanged) FPendingFlags.Include(gsfSelection);
}

// ---- auto search ----------------------------------------------------------------------------

TClass TtxCustomAutoSearchParams::StaticClass() {
  using P = TtxCustomAutoSearchParams;
  // Each Default must equal the initial value of its field in the class. Streaming leaves out a
  // value equal to its Default, so if the two differed, that value would be lost on saving and
  // come back as the field's initial one. The string properties have no Default.
  static TClass C =
      TClassBuilder<P>("TtxCustomAutoSearchParams", TPersistent::StaticClass())
          .Abstract()
          .Prop<&P::Enabled, &P::SetEnabled>("Enabled", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&P::SearchableFields, &P::SetSearchableFields>("SearchableFields",
                                                               TypeInfoOf<String>())
          .Prop<&P::ShortCut, &P::SetShortCut>("ShortCut", TypeInfoOf<Word>())
          .Default(0)
          .Prop<&P::ShortCutFindNext, &P::SetShortCutFindNext>("ShortCutFindNext",
                                                               TypeInfoOf<Word>())
          .Default(0)
          .Prop<&P::ShortCutFindPrevious, &P::SetShortCutFindPrevious>("ShortCutFindPrevious",
                                                                       TypeInfoOf<Word>())
          .Default(0)
          .Prop<&P::SearchFromBegin, &P::SetSearchFromBegin>("SearchFromBegin", TypeInfoOf<bool>())
          .Default(true)
          .Prop<&P::CycleSearch, &P::SetCycleSearch>("CycleSearch", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&P::WndColor, &P::SetWndColor>("WndColor", TypeInfo_TColor())
          .Default(static_cast<Int64>(clInfoBk))
          .Prop<&P::WndTextColor, &P::SetWndTextColor>("WndTextColor", TypeInfo_TColor())
          .Default(static_cast<Int64>(clInfoText))
          .Prop<&P::Prompt, &P::SetPrompt>("Prompt", TypeInfoOf<String>())
          .Prop<&P::EnablePrompt, &P::SetEnablePrompt>("EnablePrompt", TypeInfoOf<bool>())
          .Default(true)
          .Build();
  return C;
}

// A null Source also fails the cast and goes to the inherited method. The fields are copied
// directly because the setters of this class do nothing but store. FSearching and FSearchText are
// left alone: they describe a search in progress in this grid, not an option.
void TtxCustomAutoSearchParams::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxCustomAutoSearchParams*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FEnabled = S->FEnabled;
  FSearchableFields = S->FSearchableFields;
  FShortCut = S->FShortCut;
  FShortCutFindNext = S->FShortCutFindNext;
  FShortCutFindPrevious = S->FShortCutFindPrevious;
  FSearchFromBegin = S->FSearchFromBegin;
  FCycleSearch = S->FCycleSearch;
  FWndColor = S->FWndColor;
  FWndTextColor = S->FWndTextColor;
  FPrompt = S->FPrompt;
  FEnablePrompt = S->FEnablePrompt;
}

bool TtxCustomAutoSearchParams::Find(const String&, bool, bool, bool, bool) { return false; }

// The current column must have a field name to search in.
bool TtxCustomAutoSearchParams::CanSearchColumn() {
  TtxCustomColumn* Column = FGrid->CurrentColumn();
  if (!Column) return false;
  String FieldName;
  Column->GetFieldName(FieldName);
  return !FieldName.empty();
}

// May be called at any time, since it returns at once when no search is running. The typed text is
// dropped with the flag, so SearchText is empty afterwards.
void TtxCustomAutoSearchParams::StopSearch() {
  if (!FSearching) return;
  FSearchText.clear();
  FSearching = false;
}

// ---- delete -------------------------------------------------------------------------------------

TClass TtxCustomDeleteParams::StaticClass() {
  using P = TtxCustomDeleteParams;
  // The ShortCut default 16430 is 16384 for Ctrl plus 46 for the Delete key, and it matches the
  // initial value of FShortCut. Change both together.
  static TClass C =
      TClassBuilder<P>("TtxCustomDeleteParams", TPersistent::StaticClass())
          .Abstract()
          .Prop<&P::Enabled, &P::SetEnabled>("Enabled", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&P::ShortCut, &P::SetShortCut>("ShortCut", TypeInfoOf<Word>())
          .Default(16430)
          .Prop<&P::PromptKind, &P::SetPromptKind>("PromptKind", TypeInfo_TtxDeletePromptKind())
          .Default(dpkAlways)
          .Prop<&P::PromptMsg, &P::SetPromptMsg>("PromptMsg", TypeInfoOf<String>())
          .Prop<&P::PromptMsgMulti, &P::SetPromptMsgMulti>("PromptMsgMulti", TypeInfoOf<String>())
          .Build();
  return C;
}

// Copies the five published options directly, as their setters only store. FDeleted is state
// rather than an option and stays as it is.
void TtxCustomDeleteParams::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxCustomDeleteParams*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FEnabled = S->FEnabled;
  FShortCut = S->FShortCut;
  FPromptKind = S->FPromptKind;
  FPromptMsg = S->FPromptMsg;
  FPromptMsgMulti = S->FPromptMsgMulti;
}

// Empty in the base; descendants override it to delete the record.
void TtxCustomDeleteParams::DeleteCurrentRecord() {}

// The event may be unassigned, so it is tested before the call. The handler receives the grid as
// its sender, and the Multi argument is not passed on to it.
void TtxCustomDeleteParams::DoAfterDelete(bool) {
  if (FGrid->AfterDelete()) FGrid->AfterDelete()(FGrid);
}

// ---- indicator ----------------------------------------------------------------------------------

TClass TtxCustomIndicatorParams::StaticClass() {
  using P = TtxCustomIndicatorParams;
  // Reading TitleGlyph creates a bitmap, so its Stored test goes through HasTitleGlyph, which
  // looks at the field instead. A glyph that is missing or empty is thus not written.
  static TClass C = TClassBuilder<P>("TtxCustomIndicatorParams", TPersistent::StaticClass())
                        .Abstract()
                        .Prop<&P::TitleGlyph, &P::SetTitleGlyph>(
                            "TitleGlyph", TBitmap::StaticClass()->ClassTypeInfo())
                        .Stored(&P::HasTitleGlyph)
                        .Prop<&P::Width, &P::SetWidth>("Width", TypeInfoOf<Integer>())
                        .Default(12)
                        .Prop<&P::OwnerDraw, &P::SetOwnerDraw>("OwnerDraw", TypeInfoOf<bool>())
                        .Default(false)
                        .Prop<&P::TitleClickAction, &P::SetTitleClickAction>(
                            "TitleClickAction", TypeInfo_TtxIndicatorTitleClickAction())
                        .Default(icaSelectAll)
                        .Prop<&P::TitleMenu, &P::SetTitleMenu>(
                            "TitleMenu", TPopupMenu::StaticClass()->ClassTypeInfo())
                        .Build();
  return C;
}

// The glyph belongs to this object and is freed with it. The title menu is only referenced and is
// not freed here.
TtxCustomIndicatorParams::~TtxCustomIndicatorParams() { FreeAndNil(FTitleGlyph); }

void TtxCustomIndicatorParams::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxCustomIndicatorParams*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // A glyph is copied into this object's own bitmap, so the two objects never share one. When the
  // source has none, the own bitmap is freed, and the next read of TitleGlyph makes a new, empty
  // one.
  if (S->HasTitleGlyph())
    SetTitleGlyph(S->FTitleGlyph);
  else if (FTitleGlyph)
    FreeAndNil(FTitleGlyph);
  // Width, OwnerDraw and TitleMenu go through their setters so that the grid is updated and the
  // menu's free notification is moved. TitleClickAction needs neither and is copied directly.
  SetWidth(S->FWidth);
  SetOwnerDraw(S->FOwnerDraw);
  FTitleClickAction = S->FTitleClickAction;
  SetTitleMenu(S->FTitleMenu);
}

// The bitmap created here is empty, so calling this getter does not by itself make HasTitleGlyph
// true.
TBitmap* TtxCustomIndicatorParams::TitleGlyph() {
  if (!FTitleGlyph) {
    FTitleGlyph = New<TBitmap>();
    FTitleGlyph->SetTransparent(true);
  }
  return FTitleGlyph;
}

// Copies the picture; Value stays the caller's property and can be freed afterwards.
void TtxCustomIndicatorParams::SetTitleGlyph(TBitmap* Value) {
  // Goes through the getter rather than the field so that a bitmap exists to receive the copy. The
  // next line can then use the field directly.
  TitleGlyph()->Assign(Value);
  // Set again after the copy, so that the glyph is transparent whatever setting the source bitmap
  // had.
  FTitleGlyph->SetTransparent(true);
  FGrid->InvalidateIndicator();
}

// Looks at the field, not at TitleGlyph(), so that asking the question does not create a bitmap.
bool TtxCustomIndicatorParams::HasTitleGlyph() const {
  return FTitleGlyph && !FTitleGlyph->Empty();
}

void TtxCustomIndicatorParams::SetWidth(Integer Value) {
  // The check comes before anything is stored, so zero and negative widths are caught ahead of the
  // comparison and the layout.
  CheckPositive(Value);
  if (FWidth == Value) return;
  FWidth = Value;
  // A hidden indicator takes up no room, so its new width is only remembered until it is shown.
  if (FGrid->ShowIndicator()) FGrid->LayoutChanged();
}

void TtxCustomIndicatorParams::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  FGrid->InvalidateIndicator();
}

// The grid is registered for the notice of the menu's destruction because this object is a
// TPersistent, not a component, and cannot receive one itself. The old menu is unregistered before
// the pointer is replaced; afterwards there would be no way to reach it.
void TtxCustomIndicatorParams::SetTitleMenu(TPopupMenu* Value) {
  if (FTitleMenu == Value) return;
  if (FTitleMenu) FTitleMenu->RemoveFreeNotification(FGrid);
  FTitleMenu = Value;
  if (FTitleMenu) FTitleMenu->FreeNotification(FGrid);
}

void TtxCustomIndicatorParams::GetIndicatorRect(Integer Row, TRect& Rect) {
  // Any negative row means the title cell, not just -1.
  if (Row < 0) {
    Rect = TRect{0, FGrid->TitleBandTop(), FWidth, FGrid->DataTop()};
    return;
  }
  TtxCustomRowDefs* RowDefs = FGrid->RowDefs();
  // Covers a grid without row definitions as well as a row past the last one laid out. Top and
  // bottom are equal, so the rectangle is empty and no point can hit it.
  if (!RowDefs || Row >= RowDefs->Count()) {
    Rect = TRect{0, FGrid->DataTop(), FWidth, FGrid->DataTop()};
    return;
  }
  TtxCustomRowDef* RowDef = RowDefs->Items(Row);
  // A row's top is measured from the start of the data area, so DataTop is added. With DataTop 40,
  // a row top of 34, a row height of 17 and a width of 12, the cell is left 0, top 74, right 12,
  // bottom 91.
  const Integer Top = FGrid->DataTop() + RowDef->GetTop();
  Rect = TRect{0, Top, FWidth, Top + RowDef->Height()};
}

// ---- caption ----------------------------------------------------------------------------------

TClass TtxCustomCaptionParams::StaticClass() {
  using P = TtxCustomCaptionParams;
  static TClass C = TClassBuilder<P>("TtxCustomCaptionParams", TPersistent::StaticClass())
                        .Abstract()
                        .Prop<&P::Text, &P::SetText>("Text", TypeInfoOf<String>())
                        .Prop<&P::Alignment, &P::SetAlignment>("Alignment", TypeInfo_TAlignment())
                        .Default(taCenter)
                        .Prop<&P::Height, &P::SetHeight>("Height", TypeInfoOf<Integer>())
                        .Default(0)
                        .Prop<&P::OwnerDraw, &P::SetOwnerDraw>("OwnerDraw", TypeInfoOf<bool>())
                        .Default(false)
                        .Build();
  return C;
}

// Uses the setters, so each value that really differs informs the grid and equal ones cost
// nothing. A source with another text and another height causes one caption repaint and one
// re-layout.
void TtxCustomCaptionParams::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxCustomCaptionParams*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(S->FText);
  SetAlignment(S->FAlignment);
  SetHeight(S->FHeight);
}

// The four setters below all report through this virtual method, so a descendant can react to any
// caption change in one place.
void TtxCustomCaptionParams::Changed(bool Relayout) {
  if (Relayout)
    FGrid->LayoutChanged();
  else
    FGrid->InvalidateCaption();
}

void TtxCustomCaptionParams::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TtxCustomCaptionParams::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

// Zero passes the check. A new height moves everything below the caption, which is why this setter
// asks for a re-layout while the other three only repaint.
void TtxCustomCaptionParams::SetHeight(Integer Value) {
  CheckNotNegative(Value);
  if (FHeight == Value) return;
  FHeight = Value;
  Changed(true);
}

void TtxCustomCaptionParams::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Changed(false);
}

// ---- filter -------------------------------------------------------------------------------------

TClass TtxCustomFilterParams::StaticClass() {
  using P = TtxCustomFilterParams;
  static TClass C =
      TClassBuilder<P>("TtxCustomFilterParams", TPersistent::StaticClass())
          .Abstract()
          .Prop<&P::CaseSensitive, &P::SetCaseSensitive>("CaseSensitive", TypeInfoOf<bool>())
          .Default(true)
          .Prop<&P::DropDownCount, &P::SetDropDownCount>("DropDownCount", TypeInfoOf<Integer>())
          .Default(14)
          .Prop<&P::ShowStatusMode, &P::SetShowStatusMode>("ShowStatusMode",
                                                           TypeInfo_TtxFilterShowStatusMode())
          .Default(fssAuto)
          .Build();
  return C;
}

// FFilteringEnabled is neither published nor copied here, so assigning options does not switch
// filtering on or off.
void TtxCustomFilterParams::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxCustomFilterParams*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetCaseSensitive(S->FCaseSensitive);
  SetDropDownCount(S->FDropDownCount);
  SetShowStatusMode(S->FShowStatusMode);
}

void TtxCustomFilterParams::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The null argument means that no single column is the cause; a column's own filter passes its
  // column instead.
  FGrid->NotifyFilterChanged(nullptr);
}

void TtxCustomFilterParams::SetDropDownCount(Integer Value) {
  CheckPositive(Value);
  FDropDownCount = Value;
}

void TtxCustomFilterParams::SetShowStatusMode(TtxFilterShowStatusMode Value) {
  if (FShowStatusMode == Value) return;
  FShowStatusMode = Value;
  // The status bar takes its height from the grid's client area, so showing or hiding it needs a
  // re-layout and not just a repaint.
  FGrid->LayoutChanged();
}

void TtxCustomFilterParams::SetFilteringEnabled(bool Value) {
  if (FFilteringEnabled == Value) return;
  FFilteringEnabled = Value;
  // Without a filtered column the switch has no effect on the rows, so the grid is not told. The
  // new value is already stored, so IsFilterActive answers correctly during the notification.
  if (AnyColumnFiltered()) FGrid->NotifyFilterChanged(nullptr);
}

// The grid may have no column collection, which counts as nothing filtered.
bool TtxCustomFilterParams::AnyColumnFiltered() {
  TtxCustomColumns* Columns = FGrid->Columns();
  return Columns && Columns->GetFilteredCount() > 0;
}

bool TtxCustomFilterParams::IsFilterActive() { return FFilteringEnabled && AnyColumnFiltered(); }

// FilteringEnabled plays no part here: in fssAuto mode the bar stays visible while filters are set
// but switched off, which keeps its toggle button within reach. IsFilterActive is false in that
// same state.
bool TtxCustomFilterParams::IsStatusBarShown() {
  return FShowStatusMode == fssAlways || (FShowStatusMode == fssAuto && AnyColumnFiltered());
}

// Centres a button in the bar and, unless BarRelative is set, shifts it to the bar's place at the
// bottom of the client area. With a bar of 21, a client height of 300 and a button height of 15,
// the top is 3 within the bar and 3 + 279 = 282 in the grid. The division rounds down when there
// is spare room, so an odd pixel ends up below the button.
void TtxCustomFilterParams::PlaceButton(bool BarRelative, Integer X, Integer Width, Integer Height,
                                        TRect& Rect) {
  const Integer BarHeight = FGrid->FilterBarAreaHeight();
  Integer Top = (BarHeight - Height) / 2;
  if (!BarRelative) Top += FGrid->ClientHeight() - BarHeight;
  Rect = Bounds(X, Top, Width, Height);
}

void TtxCustomFilterParams::GetClearButtonRect(bool BarRelative, TRect& Rect) {
  PlaceButton(BarRelative, 3, 16, 15, Rect);
}

// The clear button ends before x 19 and this one starts at 22, so the two never overlap and the
// order of the hit tests does not matter.
void TtxCustomFilterParams::GetToggleButtonRect(bool BarRelative, TRect& Rect) {
  PlaceButton(BarRelative, 22, 13, 13, Rect);
}

Integer TtxCustomFilterParams::HitTestStatusBar(Integer X, Integer Y) {
  // Needed because the rectangles exist even without a bar. With bar height 0 and client height
  // 300, the clear button would start at 293, and a click on the last rows of pixels would count
  // as a hit.
  if (FGrid->FilterBarAreaHeight() <= 0) return 0;
  TRect R;
  // X and Y are grid client coordinates, so the rectangles are requested in the same system, with
  // BarRelative false. PtInRect leaves out the right and bottom edges.
  GetClearButtonRect(false, R);
  if (PtInRect(R, Point(X, Y))) return 1;
  GetToggleButtonRect(false, R);
  if (PtInRect(R, Point(X, Y))) return 2;
  return 0;
}

// ---- data grouping --------------------------------------------------------------------------

TClass TtxCustomDataGroupingParams::StaticClass() {
  using P = TtxCustomDataGroupingParams;
  static TClass C = TClassBuilder<P>("TtxCustomDataGroupingParams", TPersistent::StaticClass())
                        .Abstract()
                        .Prop<&P::HideGroupedColumns, &P::SetHideGroupedColumns>(
                            "HideGroupedColumns", TypeInfoOf<bool>())
                        .Default(true)
                        .Prop<&P::ExpandNodeOnDblClick, &P::SetExpandNodeOnDblClick>(
                            "ExpandNodeOnDblClick", TypeInfoOf<bool>())
                        .Default(false)
                        .Build();
  return C;
}

// Hiding grouped columns goes through its setter because it can change the layout. The
// double-click option affects nothing on screen and is copied directly.
void TtxCustomDataGroupingParams::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxCustomDataGroupingParams*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetHideGroupedColumns(S->FHideGroupedColumns);
  FExpandNodeOnDblClick = S->FExpandNodeOnDblClick;
}

void TtxCustomDataGroupingParams::SetHideGroupedColumns(bool Value) {
  if (FHideGroupedColumns == Value) return;
  FHideGroupedColumns = Value;
  FGrid->LayoutChanged();
}

// ---- grid style ---------------------------------------------------------------------------------

TClass TzoGridStyle::StaticClass() {
  using S = TzoGridStyle;
  // The properties use a stored test instead of a fixed default because their effective values can
  // come from the stylist. Only those overridden on this style are written, so the others go on
  // following the stylist after loading.
  static TClass C =
      TClassBuilder<S>("TzoGridStyle", TzoControlCustomStyle::StaticClass())
          .Abstract()
          .Prop<&S::BorderColor, &S::SetBorderColor>("BorderColor", TypeInfo_TColor())
          .StoredFn([](const S* s) { return s->IsOverriden(osvBorderColor); })
          .Prop<&S::BorderStyle, &S::SetBorderStyle>("BorderStyle", TypeInfo_TzoBorderStyleEx())
          .StoredFn([](const S* s) { return s->IsOverriden(osvBorderStyle); })
          .Prop<&S::ButtonStyle, &S::SetButtonStyle>("ButtonStyle", TypeInfo_TzoButtonVisualStyle())
          .StoredFn([](const S* s) { return s->IsOverriden(osvButtonStyle); })
          .Prop<&S::CheckBoxStyle, &S::SetCheckBoxStyle>("CheckBoxStyle",
                                                         TypeInfo_TzoCheckBoxVisualStyle())
          .StoredFn([](const S* s) { return s->IsOverriden(osvCheckBoxStyle); })
          .Prop<&S::Edges, &S::SetEdges>("Edges", TypeInfo_TzoEdges())
          .StoredFn([](const S* s) { return s->IsOverriden(osvEdges); })
          .Prop<&S::HotTrack, &S::SetHotTrack>("HotTrack", TypeInfoOf<bool>())
          .StoredFn([](const S* s) { return s->IsOverriden(osvHotTrack); })
          .Prop<&S::Shadow, &S::SetShadow>("Shadow", TypeInfoOf<bool>())
          .StoredFn([](const S* s) { return s->IsOverriden(osvShadow); })
          .Build();
  return C;
}

// The base receives the grid as its control; FGrid keeps the same pointer with its full type for
// the grid-specific calls below.
TzoGridStyle::TzoGridStyle(TCustomTabrix* AGrid) : TzoControlCustomStyle(AGrid), FGrid(AGrid) {}

TzoControlCustomStylist* TzoGridStyle::GetDefaultStylist() { return DefaultGridStylist; }

// With HotTrack off, neither focus nor mouse is looked at. The mouse test compares with the grid
// itself, so a child control under the pointer does not match.
bool TzoGridStyle::IsHot() { return HotTrack() && (FGrid->Focused() || MouseControl() == FGrid); }

bool TzoGridStyle::FlatOuterEdge() { return FGrid != nullptr; }

void TzoGridStyle::StyleChanged(bool ContentOnly) {
  // Without a window there is nothing to repaint or recreate, and a grid being destroyed must not
  // get a new one.
  if (!FGrid->IsNotDestroying() || !FGrid->HandleAllocated()) return;
  if (ContentOnly) {
    // The in-place editor is a separate control that repainting the rows does not move, so it is
    // repositioned as well.
    FGrid->UpdateEditorPosition();
    FGrid->InvalidateRows();
  } else {
    FGrid->RecreateWnd();
  }
}

// ---- dragger, nodes, editor link, hover record, column filter ---------------------------------

TClass TtxCustomDragger::StaticClass() {
  static TClass C = TClassBuilder<TtxCustomDragger>("TtxCustomDragger", TObject::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

// Registered without Abstract, as is TtxOverPrevPos below, so both are concrete classes; the other
// classes in this section are marked abstract.
TClass TtxNode::StaticClass() {
  static TClass C = TClassBuilder<TtxNode>("TtxNode", TObject::StaticClass()).Build();
  return C;
}
// Each node creates and owns its value object, so Value() can be used from construction until the
// destructor frees it.
TtxNode::TtxNode() : FValue(New<TzoUniValue>()) {}
TtxNode::~TtxNode() { FreeAndNil(FValue); }

TClass TtxCustomNodes::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCustomNodes>("TtxCustomNodes", TObject::StaticClass()).Abstract().Build();
  return C;
}

// The link holds plain pointers to the grid and the editor and frees neither, so the editor's
// lifetime has to be managed elsewhere.
TClass TtxCustomInplaceAddon::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCustomInplaceAddon>("TtxCustomInplaceAddon", TObject::StaticClass())
          .Abstract()
          .Build();
  return C;
}

TClass TtxOverPrevPos::StaticClass() {
  static TClass C = TClassBuilder<TtxOverPrevPos>("TtxOverPrevPos", TObject::StaticClass()).Build();
  return C;
}

TClass TtxCustomColumnFilter::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCustomColumnFilter>("TtxCustomColumnFilter", TPersistent::StaticClass())
          .Abstract()
          .Build();
  return C;
}

// An inactive filter returns at once, so repeated calls notify the grid only once.
void TtxCustomColumnFilter::Clear() {
  if (!FActive) return;
  // Reset before the notification, so that a grid checking its filters in response already sees
  // this one as inactive.
  FActive = false;
  // A column may be missing or may not belong to a grid; the filter is then cleared without
  // telling anyone.
  if (FColumn && FColumn->GetGrid()) FColumn->GetGrid()->NotifyFilterChanged(FColumn);
}
