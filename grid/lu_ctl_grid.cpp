// The grid core: what a TCustomTabrix is made of and how its parts come and go.
//
// A grid is never made by itself: a binding (a descendant) supplies the abstract operations and
// the factories of the parts that depend on its data (columns, selection, row definitions).
// Life of a grid:
//   constructor          plain fields only (virtual operations cannot reach the binding yet)
//   AfterConstruction    the parts through the factories, the designer, the published values,
//                        size and colour, the style and the paint information
//   Loaded               after a form is read: sort orders renumbered, GIDs completed
//   LayoutChanged        the full re-layout: bands of both column collections, the current
//                        column, metrics and areas, scroll bars, one repaint
//   BeforeDestruction    the parts in the order that keeps the columns alive while the row
//                        definitions leave them; the designer is left last
// Painting, invalidation and the window messages are in lu_ctl_window.cpp; rows, metrics and
// scrolling in lu_ctl_rows.cpp / lu_ctl_scroll.cpp; the column layout in lu_ctl_layout.cpp.
#include "grid/lu_ctl_grid.h"

#include "grid/lu_comm.h"
#include "grid/lu_ctl.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "runtime/lu_rtm.h"

// Referenced from the constructor so that the unit registrar's object is always linked.
void LinkGridUnits();

namespace {

const char* const LegacyBorderStyles[] = {"bsNoBorder", "bs3D",      "bsSoft", "bsSoftExt",
                                          "bsFlat",     "bsFlatExt", "bsMono", "bsMonoExt"};

// What each legacy "BorderStyle" identifier (in list order) gives the style.
struct TLegacyBorder {
  TzoBorderStyleEx Style;
  bool SetsColor;
  TColor Color;
};
const TLegacyBorder LegacyBorderMap[] = {
    {bseEmpty, false, clNone},        {bseNative, false, clNone},
    {bseSoft, false, clNone},         {bseSoft, false, clNone},
    {bseSingle, true, clBtnShadow},   {bseSingleOuter, true, clBtnShadow},
    {bseSingle, true, clWindowFrame}, {bseSingleOuter, true, clWindowFrame},
};

PTypeInfo ClassInfo(TClass C) { return C->ClassTypeInfo(); }

}  // namespace

PTypeInfo TypeInfo_TtxTopRowMode() {
  static PTypeInfo T =
      NewEnumTypeInfo("TtxTopRowMode", {"ttrSensitive", "ttrInsensitive", "ttrList"});
  return T;
}
PTypeInfo TypeInfo_TtxDesignKind() {
  static PTypeInfo T = NewEnumTypeInfo("TtxDesignKind", {"tdkDefault", "tdkClassic", "tdkFlat",
                                                         "tdkList", "tdkInspector", "tdkCustom"});
  return T;
}
PTypeInfo TypeInfo_TtxPickupOptions() {
  static PTypeInfo T =
      NewSetTypeInfo("TtxPickupOptions",
                     NewEnumTypeInfo("TtxPickupOption", {"txoReturnKey", "txoDblClick", "txoClick",
                                                         "txoMouseTrack", "txoCaptureRecord"}));
  return T;
}

// Every published property is declared here and published by the bindings that support it
// (the test binding publishes them all).
TClass TCustomTabrix::StaticClass() {
  using G = TCustomTabrix;
  static TClass C =
      TClassBuilder<G>("TCustomTabrix", TCustomControl::StaticClass())
          .Abstract()
          .Publish("OnContextPopup")
          .Declare<&G::Style, &G::SetStyle>("Style", ClassInfo(TzoGridStyle::StaticClass()))
          .Declare<&G::DragMode, &G::SetDragMode>("DragMode", TypeInfo_TDragMode())
          .Default(dmManual)
          .Declare<&G::ScrollBars, &G::SetScrollBars>("ScrollBars", TypeInfo_TScrollStyle())
          .Default(ssBoth)
          .Declare<&G::TitleImages, &G::SetTitleImages>("TitleImages",
                                                        ClassInfo(TImageList::StaticClass()))
          .Declare<&G::AutoColumnFit, &G::SetAutoColumnFit>("AutoColumnFit", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::TitleLines, &G::SetTitleLines>("TitleLines", TypeInfoOf<Integer>())
          .Default(1)
          .Declare<&G::RowLines, &G::SetRowLines>("RowLines", TypeInfoOf<Integer>())
          .Default(1)
          .Declare<&G::FootLines, &G::SetFootLines>("FootLines", TypeInfoOf<Integer>())
          .Default(1)
          .Declare<&G::ShowTitles, &G::SetShowTitles>("ShowTitles", TypeInfoOf<bool>())
          .Default(true)
          .Declare<&G::ShowFooters, &G::SetShowFooters>("ShowFooters", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::ShowEmptyRow, &G::SetShowEmptyRow>("ShowEmptyRow", TypeInfoOf<bool>())
          .Default(true)
          .Declare<&G::ShowIndicator, &G::SetShowIndicator>("ShowIndicator", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::ShowCaption, &G::SetShowCaption>("ShowCaption", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::ShowGroupPanel, &G::SetShowGroupPanel>("ShowGroupPanel", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::StripStep, &G::SetStripStep>("StripStep", TypeInfoOf<Integer>())
          .Default(-1)
          .Declare<&G::RowSelect, &G::SetRowSelect>("RowSelect", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::MultiSelect, &G::SetMultiSelect>("MultiSelect", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::HideSelection, &G::SetHideSelection>("HideSelection", TypeInfoOf<bool>())
          .Default(true)
          .Declare<&G::VertAlignment, &G::SetVertAlignment>("VertAlignment", TypeInfo_TTextLayout())
          .Default(tlCenter)
          .Declare<&G::OptionsPickup, &G::SetOptionsPickup>("OptionsPickup",
                                                            TypeInfo_TtxPickupOptions())
          .Default(TtxPickupOptions{txoReturnKey, txoDblClick})
          .Declare<&G::ReadOnly, &G::SetReadOnly>("ReadOnly", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&G::WantTabs, &G::SetWantTabs>("WantTabs", TypeInfoOf<bool>())
          .Default(true)
          .Declare<&G::WantReturns, &G::SetWantReturns>("WantReturns", TypeInfoOf<bool>())
          .Default(true)
          .Declare<&G::Designer, &G::SetDesigner>("Designer", ClassInfo(TtxDesigner::StaticClass()))
          .Declare<&G::DesignKind, &G::SetDesignKind>("DesignKind", TypeInfo_TtxDesignKind())
          .Default(tdkDefault)
          .Declare<&G::TopRowMode, &G::SetTopRowMode>("TopRowMode", TypeInfo_TtxTopRowMode())
          .Default(ttrList)
          .Declare<&G::PopupMenu, &G::SetPopupMenu>("PopupMenu",
                                                    ClassInfo(TPopupMenu::StaticClass()))
          .Declare<&G::Columns, &G::SetColumns>("Columns",
                                                ClassInfo(TtxCustomColumns::StaticClass()))
          .Declare<&G::ParamsAutoSearch, &G::SetParamsAutoSearch>(
              "ParamsAutoSearch", ClassInfo(TtxCustomAutoSearchParams::StaticClass()))
          .Declare<&G::ParamsDelete, &G::SetParamsDelete>(
              "ParamsDelete", ClassInfo(TtxCustomDeleteParams::StaticClass()))
          .Declare<&G::ParamsIndicator, &G::SetParamsIndicator>(
              "ParamsIndicator", ClassInfo(TtxCustomIndicatorParams::StaticClass()))
          .Declare<&G::ParamsCaption, &G::SetParamsCaption>(
              "ParamsCaption", ClassInfo(TtxCustomCaptionParams::StaticClass()))
          .Declare<&G::ParamsFilter, &G::SetParamsFilter>(
              "ParamsFilter", ClassInfo(TtxCustomFilterParams::StaticClass()))
          .Declare<&G::ParamsDataGrouping, &G::SetParamsDataGrouping>(
              "ParamsDataGrouping", ClassInfo(TtxCustomDataGroupingParams::StaticClass()))
          .Build();
  return C;
}

// ---- construction ---------------------------------------------------------------------------

TCustomTabrix::TCustomTabrix(TComponent* AOwner) : TCustomControl(AOwner) {
  LinkGridUnits();
  // Step 1: the control's own drag mode stays dmManual; the grid keeps its own.
  TControl::SetDragMode(dmManual);
  SetCtl3D(true);
  SetParentCtl3D(false);
  SetControlStyle(
      TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csDisplayDragImage});
  // Step 2 is in the field initializers: freeze counter 0, painting and row layout enabled,
  // no current column, record or row, data not active.
}

void TCustomTabrix::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // Step 3: the parts, in this order.
  FSystemColumns = CreateSystemColumns();
  FSystemColumns->SetIsSystem(true);
  FColumns = CreateColumns();
  FColumns->SetPartner(FSystemColumns);
  FSystemColumns->SetPartner(FColumns);
  FSelection = CreateSelection();
  FRowDefs = CreateRowDefs();
  FDragger = CreateDragger();
  FParamsAutoSearch = CreateAutoSearchParams();
  FParamsDelete = CreateDeleteParams();
  FParamsIndicator = CreateIndicatorParams();
  FParamsCaption = CreateCaptionParams();
  FParamsFilter = CreateFilterParams();
  FParamsDataGrouping = CreateDataGroupingParams();
  // Step 4.
  FTopRowMode = ttrList;
  FActiveDesigner = GetSharedDesigner(tdkDefault);
  AttachToActiveDesigner();
  FDesignKind = tdkDefault;
  FTitleImageLink = New<TChangeLink>();
  FTitleImageLink->SetOnChange([this](TObject* Sender) { TitleImagesChanged(Sender); });
  FOverPrevPos = New<TtxOverPrevPos>();
  // Step 5.
  SetBounds(Left(), Top(), 340, 240);
  SetShowHint(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  // Step 6.
  FStyle = New<TzoGridStyle>(this);
  FPaintInfo = New<TtxPaintInfo>(this);
}

void TCustomTabrix::BeforeDestruction() {
  IncludeComponentState(csDestroying);
  // Row definitions first: freeing one removes its cell from every column.
  FreeAndNil(FRowDefs);
  FreeAndNil(FParamsDataGrouping);
  FreeAndNil(FParamsAutoSearch);
  FreeAndNil(FParamsDelete);
  FreeAndNil(FSelection);
  FreeAndNil(FParamsIndicator);
  FreeAndNil(FParamsFilter);
  FreeAndNil(FParamsCaption);
  FreeAndNil(FDragger);
  FreeAndNil(FPaintInfo);
  FreeAndNil(FStyle);
  FreeAndNil(FColumns);
  FreeAndNil(FSystemColumns);
  FreeAndNil(FOverPrevPos);
  // The watched components lose their hold on the grid before the link goes.
  if (FTitleImages) {
    FTitleImages->UnRegisterChanges(FTitleImageLink);
    FTitleImages->RemoveFreeNotification(this);
    FTitleImages = nullptr;
  }
  FreeAndNil(FTitleImageLink);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = nullptr;
  if (FDesigner) FDesigner->RemoveFreeNotification(this);
  FDesigner = nullptr;
  DetachFromActiveDesigner();
  FActiveDesigner = nullptr;
  TCustomControl::BeforeDestruction();
}

TCustomTabrix::~TCustomTabrix() = default;

// ---- base answers of the virtual operations --------------------------------------------------

void TCustomTabrix::ToolFormValueChanged() {}
void TCustomTabrix::PostToolFormValue() {}
Integer TCustomTabrix::GetPrintRowCount() { return 0; }
Integer TCustomTabrix::GetExportRowCount() { return 0; }
void TCustomTabrix::GetExportCell(Integer, Integer, TzoSeCellInfo*) {}
TzoDropDownFilterList* TCustomTabrix::CreateFilterValueList(TtxCustomColumn*) { return nullptr; }
void TCustomTabrix::SetTopRowMode(TtxTopRowMode Value) { FTopRowMode = Value; }
TtxCustomDragger* TCustomTabrix::CreateDragger() { return New<TtxCustomDragger>(this); }
TtxCustomRowAttrs* TCustomTabrix::CreateRowAttrs() { return New<TtxCustomRowAttrs>(this); }
TtxCustomAutoSearchParams* TCustomTabrix::CreateAutoSearchParams() {
  return New<TtxCustomAutoSearchParams>(this);
}
TtxCustomDeleteParams* TCustomTabrix::CreateDeleteParams() {
  return New<TtxCustomDeleteParams>(this);
}
TtxCustomIndicatorParams* TCustomTabrix::CreateIndicatorParams() {
  return New<TtxCustomIndicatorParams>(this);
}
TtxCustomCaptionParams* TCustomTabrix::CreateCaptionParams() {
  return New<TtxCustomCaptionParams>(this);
}
TtxCustomFilterParams* TCustomTabrix::CreateFilterParams() {
  return New<TtxCustomFilterParams>(this);
}
TtxCustomDataGroupingParams* TCustomTabrix::CreateDataGroupingParams() {
  return New<TtxCustomDataGroupingParams>(this);
}
bool TCustomTabrix::TestBehaviorOption(Integer) { return false; }
bool TCustomTabrix::TestExtraOption(Integer) { return false; }
bool TCustomTabrix::TestEditOption(Integer) { return false; }
bool TCustomTabrix::HasData() { return true; }
bool TCustomTabrix::GetRowDef(Integer, TtxCustomRowDef*& RowDef, bool) {
  RowDef = nullptr;
  return false;
}
void TCustomTabrix::BeginRowAccess() {}
void TCustomTabrix::EndRowAccess() {}
void TCustomTabrix::CurrentRecordChanged(Integer) {}
void TCustomTabrix::UpdateCurrentRecord(bool, bool) {}
void TCustomTabrix::ClearCurrentRecord() {}
void TCustomTabrix::GetScrollLimits(bool& CanUp, bool& CanDown) {
  CanUp = true;
  CanDown = true;
}
void TCustomTabrix::DrawRow(TtxCustomRowDef*) {}
void TCustomTabrix::GetNodeText(TtxCustomRowDef* RowDef, String& Text) {
  TtxNode* Node = RowDef ? RowDef->Node() : nullptr;
  Text = Node ? Node->Value()->AsString() : String();
}
void TCustomTabrix::PerformExitAction() {}
bool TCustomTabrix::InsertRecord(bool) { return false; }
void TCustomTabrix::PostRecord() {}
void TCustomTabrix::CancelRecord() {}
bool TCustomTabrix::QueryAction(Integer) { return true; }
void TCustomTabrix::SortChanged(TtxCustomColumn*) {}
void TCustomTabrix::DataGroupingChanged(TtxCustomColumn*) {}
bool TCustomTabrix::PrepareFooterMenu(TtxCustomColumn*) { return true; }
void TCustomTabrix::FooterStateChanged(TtxCustomColumn*) {}
void TCustomTabrix::CustomizerAction(TtxCustomizerAction, TtxCustomColumn*) {}
bool TCustomTabrix::GetCellHint(TCanvas*, String&) { return false; }
void TCustomTabrix::CloseInplaceEdit(TtxCustomColumn*, TtxFieldPostCode, TtxFieldEditAction&) {}
bool TCustomTabrix::KeepsCurrentRowVisible() { return FInChange || FTopRowMode == ttrSensitive; }
void TCustomTabrix::GetScrollData(bool& Exact, Integer&, Integer& Count) {
  Exact = true;
  Count = -1;
}
void TCustomTabrix::RowsLaidOut(bool) {}
Integer TCustomTabrix::ClampTopRow(Integer Index) { return Index < 0 ? 0 : Index; }

// Whether the filter status bar should show differs from whether it shows now: a re-layout
// (the bar's area changes); else a repaint of the bar when it shows.
void TCustomTabrix::FilterChanged(TtxCustomColumn*) {
  const bool Should = FilterBarShows();
  const bool Shows = FilterBarAreaHeight() > 0;
  if (Should != Shows)
    LayoutChanged();
  else if (Shows)
    InvalidateFilterBar();
}

bool TCustomTabrix::FilterBarShows() { return FParamsFilter && FParamsFilter->IsStatusBarShown(); }

void TCustomTabrix::ColumnRemoved(TtxCustomColumn* Column) {
  if (!Column) return;
  if (FCurrentColumn == Column) {
    FCurrentColumn = nullptr;
    FCurrentColumnIndex = -1;
  }
  if (FHoverColumn == Column) FHoverColumn = nullptr;
  if (FPressedColumn == Column) FPressedColumn = nullptr;
  if (FEditingColumn == Column) {
    HideEditor();
    FEditingColumn = nullptr;
  }
}

// ---- parts ----------------------------------------------------------------------------------

void TCustomTabrix::SetColumns(TtxCustomColumns* Value) { FColumns->Assign(Value); }
void TCustomTabrix::SetParamsAutoSearch(TtxCustomAutoSearchParams* Value) {
  FParamsAutoSearch->Assign(Value);
}
void TCustomTabrix::SetParamsDelete(TtxCustomDeleteParams* Value) { FParamsDelete->Assign(Value); }
void TCustomTabrix::SetParamsIndicator(TtxCustomIndicatorParams* Value) {
  FParamsIndicator->Assign(Value);
}
void TCustomTabrix::SetParamsCaption(TtxCustomCaptionParams* Value) {
  FParamsCaption->Assign(Value);
}
void TCustomTabrix::SetParamsFilter(TtxCustomFilterParams* Value) { FParamsFilter->Assign(Value); }
void TCustomTabrix::SetParamsDataGrouping(TtxCustomDataGroupingParams* Value) {
  FParamsDataGrouping->Assign(Value);
}

// ---- published properties ---------------------------------------------------------------------

void TCustomTabrix::SetStyle(TzoGridStyle* Value) { FStyle->Assign(Value); }

void TCustomTabrix::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  UpdateHorzScrollBar(true);
  UpdateVertScrollBar();
}

void TCustomTabrix::SetTitleImages(TImageList* Value) {
  if (FTitleImages == Value) return;
  if (FTitleImages) {
    FTitleImages->UnRegisterChanges(FTitleImageLink);
    FTitleImages->RemoveFreeNotification(this);
  }
  FTitleImages = Value;
  if (FTitleImages) {
    FTitleImages->RegisterChanges(FTitleImageLink);
    FTitleImages->FreeNotification(this);
  }
  TitleImagesChanged(this);
}

void TCustomTabrix::SetAutoColumnFit(bool Value) {
  FAutoColumnFit = Value;
  FColumns->SetAutoColumnFit(Value);
  LayoutChanged();
}

void TCustomTabrix::SetLineCount(Integer& Field, Integer Value) {
  CheckPositive(Value);
  if (Field == Value) return;
  Field = Value;
  LayoutChanged();
}
void TCustomTabrix::SetTitleLines(Integer Value) { SetLineCount(FTitleLines, Value); }
void TCustomTabrix::SetRowLines(Integer Value) { SetLineCount(FRowLines, Value); }
void TCustomTabrix::SetFootLines(Integer Value) { SetLineCount(FFootLines, Value); }

void TCustomTabrix::SetLayoutFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  LayoutChanged();
}
void TCustomTabrix::SetShowTitles(bool Value) { SetLayoutFlag(FShowTitles, Value); }
void TCustomTabrix::SetShowFooters(bool Value) { SetLayoutFlag(FShowFooters, Value); }
void TCustomTabrix::SetShowEmptyRow(bool Value) { SetLayoutFlag(FShowEmptyRow, Value); }
void TCustomTabrix::SetShowIndicator(bool Value) { SetLayoutFlag(FShowIndicator, Value); }
void TCustomTabrix::SetShowCaption(bool Value) { SetLayoutFlag(FShowCaption, Value); }
void TCustomTabrix::SetShowGroupPanel(bool Value) { SetLayoutFlag(FShowGroupPanel, Value); }

// Only -1 (no strips) or a step above 1 is a strip step; anything else is ignored.
void TCustomTabrix::SetStripStep(Integer Value) {
  if (Value != -1 && Value <= 1) return;
  if (FStripStep == Value) return;
  FStripStep = Value;
  InvalidateRows();
}

void TCustomTabrix::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  InvalidateCurrentRow();
}

void TCustomTabrix::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  InvalidateRows();
}

void TCustomTabrix::SetVertAlignment(TLayout Value) {
  if (FVertAlignment == Value) return;
  FVertAlignment = Value;
  for (Integer I = 0; I < FColumns->Count(); ++I) FColumns->GetColumn(I)->SettingsChanged();
  InvalidateRows();
}

void TCustomTabrix::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TCustomTabrix::SetShowFilterButtons(bool Value) {
  if (FShowFilterButtons == Value) return;
  FShowFilterButtons = Value;
  InvalidateTitles();
}

// ---- designer attachment ------------------------------------------------------------------

void TCustomTabrix::AttachToActiveDesigner() {
  if (FActiveDesigner) FActiveDesigner->AttachGrid(this);
}

void TCustomTabrix::DetachFromActiveDesigner() {
  if (FActiveDesigner) FActiveDesigner->DetachGrid(this);
}

void TCustomTabrix::SetDesigner(TtxDesigner* Value) {
  if (FDesigner == Value) return;
  DetachFromActiveDesigner();
  if (FDesigner) FDesigner->RemoveFreeNotification(this);
  FDesigner = Value;
  if (FDesigner) {
    FActiveDesigner = FDesigner;
    FDesigner->FreeNotification(this);
  } else {
    FActiveDesigner = GetSharedDesigner(tdkDefault);
  }
  AttachToActiveDesigner();
  FDesignKind = FDesigner ? tdkCustom : tdkDefault;
  LayoutChanged();
}

// tdkCustom is what SetDesigner sets; asking for it directly does nothing.
void TCustomTabrix::SetDesignKind(TtxDesignKind Value) {
  if (Value == FDesignKind || Value == tdkCustom) return;
  FDesignKind = Value;
  if (FDesigner) {
    FDesigner->RemoveFreeNotification(this);
    FDesigner = nullptr;
  }
  DetachFromActiveDesigner();
  FActiveDesigner = GetSharedDesigner(Value);
  AttachToActiveDesigner();
  LayoutChanged();
}

// ---- state queries ----------------------------------------------------------------------------

bool TCustomTabrix::IsLoading() const { return ComponentState().Contains(csLoading); }
bool TCustomTabrix::IsDesigning() const { return ComponentState().Contains(csDesigning); }
bool TCustomTabrix::IsNotDestroying() const { return !ComponentState().Contains(csDestroying); }

// The platform has no form designer (nothing is ever designed in this program), so there is
// nobody to tell; the operation stays for the callers the other units have.
void TCustomTabrix::NotifyFormDesigner() {}

String TCustomTabrix::NextColumnGID() {
  ++FLastColumnGID;
  return IntToStr(FLastColumnGID);
}

// ---- streaming --------------------------------------------------------------------------------

void TCustomTabrix::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "LastColumnGID", [this](TReader* R) { ReadLastColumnGID(R); },
      [this](TWriter* W) { WriteLastColumnGID(W); }, true);
  Filer->DefineProperty(
      "BorderStyle", [this](TReader* R) { ReadBorderStyle(R); }, nullptr, false);
}

void TCustomTabrix::ReadLastColumnGID(TReader* Reader) { FLastColumnGID = Reader->ReadInteger(); }
void TCustomTabrix::WriteLastColumnGID(TWriter* Writer) { Writer->WriteInteger(FLastColumnGID); }

// Forms of an older version stored the border as an identifier of their own; it selects the
// style's border (and for four of them its colour). Anything else is skipped.
void TCustomTabrix::ReadBorderStyle(TReader* Reader) {
  if (Reader->NextValue() != vaIdent) {
    Reader->SkipValue();
    return;
  }
  const String Ident = Reader->ReadIdent();
  for (size_t I = 0; I < std::size(LegacyBorderStyles); ++I) {
    if (!SameText(Ident, LegacyBorderStyles[I])) continue;
    FStyle->SetBorderStyle(LegacyBorderMap[I].Style);
    if (LegacyBorderMap[I].SetsColor) FStyle->SetBorderColor(LegacyBorderMap[I].Color);
    return;
  }
}

// A form written before columns had GIDs has columns but LastColumnGID 0: the columns without
// one are numbered in index order, skipping numbers a column of the form already holds.
void TCustomTabrix::Loaded() {
  TCustomControl::Loaded();
  FColumns->RenumberSortOrder();
  if (FColumns->Count() == 0 || FLastColumnGID != 0) return;
  auto Held = [this](const String& GID) {
    for (Integer I = 0; I < FColumns->Count(); ++I)
      if (FColumns->GetColumn(I)->GID() == GID) return true;
    return false;
  };
  for (Integer I = 0; I < FColumns->Count(); ++I) {
    TtxCustomColumn* Column = FColumns->GetColumn(I);
    if (!Column->GID().empty()) continue;
    String GID;
    do GID = NextColumnGID();
    while (Held(GID));
    Column->SetGID(GID);
  }
}

void TCustomTabrix::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FColumns)
    for (Integer I = 0; I < FColumns->Count(); ++I)
      FColumns->GetColumn(I)->ComponentFreed(AComponent);
  if (FParamsIndicator && FParamsIndicator->TitleMenu() == AComponent)
    FParamsIndicator->SetTitleMenu(nullptr);
  if (FStyle) FStyle->NotifyRemoval(AComponent);
  if (FTitleImages && FTitleImages == AComponent) SetTitleImages(nullptr);
  if (FPopupMenu && FPopupMenu == AComponent) FPopupMenu = nullptr;
  if (FDesigner && FDesigner == AComponent) SetDesigner(nullptr);
}

void TCustomTabrix::TitleImagesChanged(TObject*) {
  if (IsLoading() || !IsNotDestroying()) return;
  if (RecalcMetrics())
    InvalidateGrid();
  else
    InvalidateTitles();
}

// ---- layout -------------------------------------------------------------------------------

void TCustomTabrix::UpdateAvailableWidths() {
  if (!HandleAllocated()) return;
  FColumns->SetAvailableWidth(ClientWidth() - FixedWidth());
  FSystemColumns->SetAvailableWidth(SystemColumnsWidth());
}

void TCustomTabrix::LayoutChanged() {
  // Nothing before the parts exist (construction) or while they leave (destruction).
  if (!FColumns || !FSystemColumns || !IsNotDestroying()) return;
  FIndicatorWidth = FShowIndicator ? FParamsIndicator->Width() : 0;
  if (IsLoading() || FColumns->UpdateCount() > 0) {
    UpdateAvailableWidths();
    return;
  }
  LayoutSystemColumns();
  LayoutUserColumns();
  ReselectCurrentColumn();
  FSystemColumns->Relayout();
  FColumns->Relayout();
  RecalcMetrics();
  CalcAreas(true);
  UpdateHorzScrollBar(true);
  UpdateVertScrollBar();
  InvalidateGrid();
  UpdateEditorPosition();
}

// The system columns' bands come first: their total width decides the fixed width, and with it
// the width left to the user columns.
void TCustomTabrix::LayoutSystemColumns() {
  FOverPrevPos->Clear();
  FHoverArea = gaNone;
  FHoverColumn = nullptr;
  FSystemColumns->BuildLayout();
  FSystemColumns->CalcBandWidths();
  FSystemColumns->UpdateSelectable();
  FSystemColumnsWidth = FSystemColumns->TotalWidth();
  FFixedWidth = FIndicatorWidth + FSystemColumnsWidth;
  UpdateAvailableWidths();
}

// Every band fitted to its own width.
void TCustomTabrix::LayoutUserColumns() {
  FColumns->BuildLayout();
  for (Integer B = 0; B < FColumns->BandCount(); ++B) {
    TtxGroupInfo* Band = FColumns->GetBand(B);
    FColumns->FitBand(Band, Band->Width, 0);
  }
  FColumns->CalcBandWidths();
  FColumns->UpdateSelectable();
}

// The current column after a layout:
//   the current column object, when it can still be selected
//   else the first selectable column after it, else the nearest selectable one before it
//   the first selectable column, when the current one is gone (or there was none)
//   -1, when no column can be selected
void TCustomTabrix::ReselectCurrentColumn() {
  const Integer Count = FColumns->Count();
  auto Selectable = [this, Count](Integer I) {
    return I >= 0 && I < Count && FColumns->GetColumn(I)->IsSelectable();
  };
  const Integer Old = FCurrentColumn ? FColumns->IndexOf(FCurrentColumn) : -1;
  Integer Index = -1;
  if (Selectable(Old)) {
    Index = Old;
  } else if (Old >= 0) {
    for (Integer I = Old + 1; I < Count && Index < 0; ++I)
      if (Selectable(I)) Index = I;
    for (Integer I = Old - 1; I >= 0 && Index < 0; --I)
      if (Selectable(I)) Index = I;
  } else {
    for (Integer I = 0; I < Count && Index < 0; ++I)
      if (Selectable(I)) Index = I;
  }
  FCurrentColumnIndex = Index;
  FCurrentColumn = Index >= 0 ? FColumns->GetColumn(Index) : nullptr;
}

// ---- change notifications to the binding ------------------------------------------------------

void TCustomTabrix::NotifySortChanged(TtxCustomColumn* Column) { SortChanged(Column); }

void TCustomTabrix::NotifyGroupingChanged(TtxCustomColumn* Column) {
  CloseEditor(feaCancel, false);
  DataGroupingChanged(Column);
}

void TCustomTabrix::NotifyFilterChanged(TtxCustomColumn* Column) {
  if (FFilterLock > 0) return;
  FilterChanged(Column);
}

void TCustomTabrix::BeginFilterUpdate() { ++FFilterLock; }

void TCustomTabrix::EndFilterUpdate() {
  if (FFilterLock > 0) --FFilterLock;
  NotifyFilterChanged(nullptr);
}

// Clears the filter of the first filtered column until none is left, as one change.
void TCustomTabrix::ClearFilters() {
  BeginFilterUpdate();
  try {
    while (FColumns->GetFilteredCount() > 0) {
      const Integer Before = FColumns->GetFilteredCount();
      ClearColumnFilter(FColumns->GetFiltered(0));
      if (FColumns->GetFilteredCount() >= Before) break;  // a filter that will not clear
    }
  } catch (...) {
    EndFilterUpdate();
    throw;
  }
  EndFilterUpdate();
}

TtxCustomColumn* TCustomTabrix::GetShowingColumn(Integer N) { return FColumns->GetShowing(N); }

Integer TCustomTabrix::GetGroupIndent() const {
  return FColumns ? FColumns->GetGroupedCount() * GroupIndentStep : 0;
}
