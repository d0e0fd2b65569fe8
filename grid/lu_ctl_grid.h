#pragma once
// TCustomTabrix: the grid engine. It lays out columns in bands, keeps the rows on screen as row
// definitions, paints through a shared designer and asks a binding for everything that depends
// on data, through the fixed list of virtual operations below (their order is the order the
// bindings override by).

#include "grid/lu_ctl_types.h"
#include "platform/graphics/imagelist.h"
#include "platform/ui/controls.h"
#include "platform/ui/stdedits.h"

class TReader;
class TWriter;

class TCustomTabrix : public TCustomControl {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TCustomTabrix(TComponent* AOwner);
  // Construction steps that call virtual operations (the factories) run here.
  void AfterConstruction() override;
  // Destruction order: row definitions while the columns still exist, then the other parts;
  // the grid leaves its designer last.
  void BeforeDestruction() override;

  // ---- virtual operations, in slot order ------------------------------------------------
  virtual void ToolFormValueChanged();
  virtual void PostToolFormValue();
  virtual Integer GetPrintRowCount();
  virtual void GetPrintColumnInfo(Integer Col, TtxCellPrintInfo* Info);
  virtual void GetPrintCellInfo(Integer Row, Integer Col, TtxCellPrintInfo* Info);
  virtual void GetPrintCellFont(Integer Row, Integer Col, TColor& Color, TFont* Font);
  virtual void GetPrintCellText(Integer Row, Integer GroupIndex, TtxCellPrintInfo* Info);
  virtual Integer GetExportRowCount();
  virtual void GetExportCell(Integer Col, Integer Row, TzoSeCellInfo* Cell);
  virtual void GetExportFooterCell(Integer Col, TzoSeCellInfo* Cell);
  virtual TzoDropDownFilterList* CreateFilterValueList(TtxCustomColumn* Column);
  virtual void SetTopRowMode(TtxTopRowMode Value);
  virtual void PositionOnRow(Integer Row) = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsInserting() = 0;
  virtual bool IsModified() = 0;
  virtual bool CanModify() = 0;
  virtual TtxCustomColumns* CreateSystemColumns() = 0;
  virtual TtxCustomColumns* CreateColumns() = 0;
  virtual TtxCustomSelection* CreateSelection() = 0;
  virtual TtxCustomRowDefs* CreateRowDefs() = 0;
  virtual TtxCustomDragger* CreateDragger();
  virtual TtxCustomRowAttrs* CreateRowAttrs();
  virtual TtxCustomAutoSearchParams* CreateAutoSearchParams();
  virtual TtxCustomDeleteParams* CreateDeleteParams();
  virtual TtxCustomIndicatorParams* CreateIndicatorParams();
  virtual TtxCustomCaptionParams* CreateCaptionParams();
  virtual TtxCustomFilterParams* CreateFilterParams();
  virtual TtxCustomDataGroupingParams* CreateDataGroupingParams();
  virtual TCustomKavroEdit* CreateInplaceEditor() = 0;
  virtual bool TestBehaviorOption(Integer Code);
  virtual bool TestExtraOption(Integer Code);
  virtual bool TestEditOption(Integer Code);
  virtual bool HasData();
  virtual bool GetRowDef(Integer Row, TtxCustomRowDef*& RowDef, bool Temporary);
  virtual void BeginRowAccess();
  virtual void EndRowAccess();
  virtual void LayoutRows(Integer Delta, Integer AnchorRow, bool UpdateAreas, bool FromTop);
  virtual void MoveCursor(Integer Kind, Integer N) = 0;
  virtual void CurrentRecordChanged(Integer OldRecord);
  virtual void UpdateCurrentRecord(bool Clear, bool Notify);
  virtual void ClearCurrentRecord();
  virtual void GetScrollLimits(bool& CanUp, bool& CanDown);
  virtual void DrawGroupPanel(TRect Rect);
  virtual void DrawCaption(TRect Rect);
  virtual void DrawIndicatorCell(bool IsDataRow, TRect Rect);
  virtual void DrawRow(TtxCustomRowDef* RowDef);
  virtual void GetNodeText(TtxCustomRowDef* RowDef, String& Text);
  virtual bool CanEditColumn(TtxCustomColumn* Column) = 0;
  virtual bool AlwaysShowEditor() = 0;
  virtual void PerformExitAction();
  virtual void ChangeCurrent(Integer Flags, Integer Row, Integer Col);
  virtual bool EditKeyPress(Char& Key, TtxFieldEditAction& Action);
  virtual bool InsertRecord(bool Append);
  virtual void PostRecord();
  virtual void CancelRecord();
  virtual bool HasCurrentRecord() = 0;
  virtual bool SyncCurrentRecord(bool Activate) = 0;
  virtual bool QueryAction(Integer Code);
  virtual void GetRowAttrs(TtxCustomRowDef* RowDef, TtxCustomRowAttrs* RowAttrs, bool Plain);
  virtual void TitleClick(TtxCustomColumn* Column, TMouseButton Button, TShiftState Shift,
                          Integer X, Integer Y);
  virtual void SortChanged(TtxCustomColumn* Column);
  virtual void DataGroupingChanged(TtxCustomColumn* Column);
  virtual void IndicatorTitleClick();
  virtual bool PrepareFooterMenu(TtxCustomColumn* Column);
  virtual void FooterStateChanged(TtxCustomColumn* Column);
  virtual void FilterChanged(TtxCustomColumn* Column);
  virtual void CustomizerAction(TtxCustomizerAction Action, TtxCustomColumn* Column);
  virtual bool GetCellHint(TCanvas* Canvas, String& Hint);
  virtual Integer GetBestFitWidth(TtxCustomColumn* Column, Word Parts);
  virtual void CloseInplaceEdit(TtxCustomColumn* Column, TtxFieldPostCode PostCode,
                                TtxFieldEditAction& Action);
  virtual bool KeepsCurrentRowVisible();
  virtual void GetScrollData(bool& Exact, Integer& Position, Integer& Count);
  virtual void RowsLaidOut(bool Full);
  virtual Integer ClampTopRow(Integer Index);
  virtual void RefreshRowLayout();

  // ---- the parts the grid owns --------------------------------------------------------------
  TtxCustomColumns* SystemColumns() const { return FSystemColumns; }
  TtxCustomColumns* Columns() const { return FColumns; }
  void SetColumns(TtxCustomColumns* Value);
  TtxCustomSelection* Selection() const { return FSelection; }
  TtxCustomRowDefs* RowDefs() const { return FRowDefs; }
  TtxCustomDragger* Dragger() const { return FDragger; }
  TtxPaintInfo* PaintInfo() const { return FPaintInfo; }
  TtxOverPrevPos* OverPrevPos() const { return FOverPrevPos; }
  TChangeLink* TitleImageLink() const { return FTitleImageLink; }
  TtxCustomAutoSearchParams* ParamsAutoSearch() const { return FParamsAutoSearch; }
  void SetParamsAutoSearch(TtxCustomAutoSearchParams* Value);
  TtxCustomDeleteParams* ParamsDelete() const { return FParamsDelete; }
  void SetParamsDelete(TtxCustomDeleteParams* Value);
  TtxCustomIndicatorParams* ParamsIndicator() const { return FParamsIndicator; }
  void SetParamsIndicator(TtxCustomIndicatorParams* Value);
  TtxCustomCaptionParams* ParamsCaption() const { return FParamsCaption; }
  void SetParamsCaption(TtxCustomCaptionParams* Value);
  TtxCustomFilterParams* ParamsFilter() const { return FParamsFilter; }
  void SetParamsFilter(TtxCustomFilterParams* Value);
  TtxCustomDataGroupingParams* ParamsDataGrouping() const { return FParamsDataGrouping; }
  void SetParamsDataGrouping(TtxCustomDataGroupingParams* Value);

  // ---- published properties -------------------------------------------------------------------
  TzoGridStyle* Style() const { return FStyle; }
  void SetStyle(TzoGridStyle* Value);
  // The grid's own drag mode (row dragging); the control's drag mode stays dmManual.
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TImageList* TitleImages() const { return FTitleImages; }
  void SetTitleImages(TImageList* Value);
  bool AutoColumnFit() const { return FAutoColumnFit; }
  void SetAutoColumnFit(bool Value);
  Integer TitleLines() const { return FTitleLines; }
  void SetTitleLines(Integer Value);
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value);
  Integer FootLines() const { return FFootLines; }
  void SetFootLines(Integer Value);
  bool ShowTitles() const { return FShowTitles; }
  void SetShowTitles(bool Value);
  bool ShowFooters() const { return FShowFooters; }
  void SetShowFooters(bool Value);
  bool ShowEmptyRow() const { return FShowEmptyRow; }
  void SetShowEmptyRow(bool Value);
  bool ShowIndicator() const { return FShowIndicator; }
  void SetShowIndicator(bool Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool ShowGroupPanel() const { return FShowGroupPanel; }
  void SetShowGroupPanel(bool Value);
  Integer StripStep() const { return FStripStep; }
  void SetStripStep(Integer Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TLayout VertAlignment() const { return FVertAlignment; }
  void SetVertAlignment(TLayout Value);
  TtxPickupOptions OptionsPickup() const { return FOptionsPickup; }
  void SetOptionsPickup(TtxPickupOptions Value) { FOptionsPickup = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  TtxDesigner* Designer() const { return FDesigner; }
  void SetDesigner(TtxDesigner* Value);
  TtxDesignKind DesignKind() const { return FDesignKind; }
  void SetDesignKind(TtxDesignKind Value);
  TtxTopRowMode TopRowMode() const { return FTopRowMode; }
  // The grid's own popup menu (shown by its context-menu handling).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);

  // The designer the grid paints with now: Designer, or the shared one of DesignKind.
  TtxDesigner* ActiveDesigner() const { return FActiveDesigner; }

  // ---- events held by the base ------------------------------------------------------------
  // OnMouseEnter and OnMouseLeave are the control's own.
  const TtxClickEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TtxClickEvent V) { FOnClick = std::move(V); }
  const TNotifyEvent& OnPickup() const { return FOnPickup; }
  void SetOnPickup(TNotifyEvent V) { FOnPickup = std::move(V); }
  const TNotifyEvent& OnInitEdit() const { return FOnInitEdit; }
  void SetOnInitEdit(TNotifyEvent V) { FOnInitEdit = std::move(V); }
  const TNotifyEvent& OnIndicatorTitleClick() const { return FOnIndicatorTitleClick; }
  void SetOnIndicatorTitleClick(TNotifyEvent V) { FOnIndicatorTitleClick = std::move(V); }
  const TNotifyEvent& OnSelectionChange() const { return FOnSelectionChange; }
  void SetOnSelectionChange(TNotifyEvent V) { FOnSelectionChange = std::move(V); }
  const TtxColumnChangeEvent& OnColEnter() const { return FOnColEnter; }
  void SetOnColEnter(TtxColumnChangeEvent V) { FOnColEnter = std::move(V); }
  const TtxColumnChangeEvent& OnColExit() const { return FOnColExit; }
  void SetOnColExit(TtxColumnChangeEvent V) { FOnColExit = std::move(V); }
  const TtxColumnChangeEvent& OnColExiting() const { return FOnColExiting; }
  void SetOnColExiting(TtxColumnChangeEvent V) { FOnColExiting = std::move(V); }
  const TtxColumnMovedEvent& OnColMoved() const { return FOnColMoved; }
  void SetOnColMoved(TtxColumnMovedEvent V) { FOnColMoved = std::move(V); }
  const TtxContextMenuEvent& OnFooterMenuPopup() const { return FOnFooterMenuPopup; }
  void SetOnFooterMenuPopup(TtxContextMenuEvent V) { FOnFooterMenuPopup = std::move(V); }
  const TtxSelectionChangedEvent& OnSelectionChanged() const { return FOnSelectionChanged; }
  void SetOnSelectionChanged(TtxSelectionChangedEvent V) { FOnSelectionChanged = std::move(V); }
  const TNotifyEvent& AfterDelete() const { return FAfterDelete; }
  void SetAfterDelete(TNotifyEvent V) { FAfterDelete = std::move(V); }
  const TtxExpandNodeEvent& OnNodeExpanding() const { return FOnNodeExpanding; }
  void SetOnNodeExpanding(TtxExpandNodeEvent V) { FOnNodeExpanding = std::move(V); }
  const TtxCollapseNodeEvent& OnNodeCollapsing() const { return FOnNodeCollapsing; }
  void SetOnNodeCollapsing(TtxCollapseNodeEvent V) { FOnNodeCollapsing = std::move(V); }
  const TtxNodeEvent& OnNodeExpanded() const { return FOnNodeExpanded; }
  void SetOnNodeExpanded(TtxNodeEvent V) { FOnNodeExpanded = std::move(V); }
  const TtxNodeEvent& OnNodeCollapsed() const { return FOnNodeCollapsed; }
  void SetOnNodeCollapsed(TtxNodeEvent V) { FOnNodeCollapsed = std::move(V); }

  // ---- state --------------------------------------------------------------------------------
  Integer LastColumnGID() const { return FLastColumnGID; }
  void SetLastColumnGID(Integer Value) { FLastColumnGID = Value; }
  // Increments LastColumnGID and answers it as a decimal text.
  String NextColumnGID();
  bool PaintingEnabled() const { return FPaintingEnabled; }
  Integer FreezeCount() const { return FFreezeCount; }
  bool RowLayoutEnabled() const { return FRowLayoutEnabled; }
  void SetRowLayoutEnabled(bool Value) { FRowLayoutEnabled = Value; }
  bool DataActive() const { return FDataActive; }
  void SetDataActive(bool Value) { FDataActive = Value; }
  bool ThumbTracking() const { return FThumbTracking; }
  void SetThumbTracking(bool Value) { FThumbTracking = Value; }
  bool ShowFilterButtons() const { return FShowFilterButtons; }
  void SetShowFilterButtons(bool Value);
  bool DefaultCursorFlag() const { return FDefaultCursor; }
  Integer FilterLock() const { return FFilterLock; }
  Integer SelectionLock() const { return FSelectionLock; }
  bool FocusedMark() const { return FFocusedMark; }
  // Focus messages the in-place editing causes itself are not seen while this is above 0.
  Integer FocusSuppressCount() const { return FFocusSuppressCount; }
  void SetFocusSuppressCount(Integer Value) { FFocusSuppressCount = Value; }
  TzoCustomToolForm* ToolForm() const { return FToolForm; }
  void SetToolForm(TzoCustomToolForm* Value) { FToolForm = Value; }
  bool CustomizerShown() const { return FCustomizerShown; }
  void SetCustomizerShown(bool Value) { FCustomizerShown = Value; }
  bool IsCustomizerList() const { return FIsCustomizerList; }
  void SetIsCustomizerList(bool Value) { FIsCustomizerList = Value; }
  bool InChange() const { return FInChange; }
  void SetInChange(bool Value) { FInChange = Value; }

  Integer TopRow() const { return FTopRow; }
  Integer CurrentRecord() const { return FCurrentRecord; }
  Integer CurrentRow() const { return FCurrentRow; }
  Integer LastDataRow() const { return FLastDataRow; }
  Integer CurrentColumnIndex() const { return FCurrentColumnIndex; }
  TtxCustomColumn* CurrentColumn() const { return FCurrentColumn; }
  // A column leaves its collection: the grid forgets every pointer it keeps to it.
  void ColumnRemoved(TtxCustomColumn* Column);

  // Metrics (pixels).
  Integer ChipHeight() const { return FChipHeight; }
  Integer NodeRowHeight() const { return FNodeRowHeight; }
  Integer CaptionHeight() const { return FCaptionHeight; }
  Integer TitleHeight() const { return FTitleHeight; }
  Integer RowHeight() const { return FRowHeight; }
  Integer FooterHeight() const { return FFooterHeight; }
  Integer GroupPanelAreaHeight() const { return FGroupPanelAreaHeight; }
  Integer CaptionAreaHeight() const { return FCaptionAreaHeight; }
  Integer TitleAreaHeight() const { return FTitleAreaHeight; }
  Integer FooterAreaHeight() const { return FFooterAreaHeight; }
  Integer FilterBarAreaHeight() const { return FFilterBarAreaHeight; }
  Integer DataTop() const { return FDataTop; }
  Integer FixedWidth() const { return FFixedWidth; }
  Integer IndicatorWidth() const { return FIndicatorWidth; }
  Integer SystemColumnsWidth() const { return FSystemColumnsWidth; }
  Integer UsedWidth() const { return FUsedWidth; }
  void SetUsedWidth(Integer Value) { FUsedWidth = Value; }
  Integer FitRowCount() const { return FFitRowCount; }
  Integer FullyVisibleRowCount() const { return FFullyVisibleRowCount; }
  Integer RowsBottom() const { return FRowsBottom; }
  Integer RowsRegionBottom() const { return FRowsRegionBottom; }
  Integer EmptyHeight() const { return FEmptyHeight; }
  bool RowsPresent() const { return FRowsPresent; }
  // The top of the footer band (the footer plus the filter status bar at the bottom).
  Integer FooterBandTop();
  // The top of the title band (below the group panel and the caption).
  Integer TitleBandTop() const;
  // Whether the filter status bar should show now.
  bool FilterBarShows();

  // ---- state queries ------------------------------------------------------------------------
  bool IsLoading() const;
  bool IsNotLoading() const { return !IsLoading(); }
  bool IsDesigning() const;
  bool IsNotDesigning() const { return !IsDesigning(); }
  bool IsNotDestroying() const;
  // Tells the form designer the form changed (design time, with a parent form only).
  void NotifyFormDesigner();

  // ---- layout and notifications ---------------------------------------------------------------
  // The full re-layout.
  void LayoutChanged();
  // The user columns' and system columns' available widths, once the handle exists.
  void UpdateAvailableWidths();
  void TitleImagesChanged(TObject* Sender);
  void BeginFilterUpdate();
  void EndFilterUpdate();
  void ClearFilters();
  void NotifyFilterChanged(TtxCustomColumn* Column);
  void NotifySortChanged(TtxCustomColumn* Column);
  void NotifyGroupingChanged(TtxCustomColumn* Column);
  // The N-th showing column of the user collection (nil when there is none).
  TtxCustomColumn* GetShowingColumn(Integer N);
  // GroupIndentStep pixels for every grouped column.
  Integer GetGroupIndent() const;

  // ---- current cell, selection notification (built in their own unit later) -----------------
  // The binding reports every new position of its cursor here.
  void SetCurrentRecord(Integer Index, bool MarkRow, bool Force);
  void SetCurrentColumnIndex(Integer Index);
  void SetCurrentColumn(TtxCustomColumn* Column);
  // The raw change of the current column (no events); answers the previous index.
  Integer SelectColumnIndex(Integer Index);
  void BeginSelectionUpdate();
  void EndSelectionUpdate(bool Notify, bool UserAction);
  void SelectionChanged(bool UserAction);
  void Navigate(TtxFieldEditAction Action, TShiftState Shift);

  // ---- in-place editing (built in its own unit later) ------------------------------------
  bool CanEdit();
  // On Column (nil: the current column).
  bool ShowEditor(TtxCustomColumn* Column = nullptr);
  void CloseEditor(TtxFieldEditAction Action, bool Reshow = false);
  void HideEditor();
  // Places an open editor again after the layout or the current row changed.
  void UpdateEditorPosition();
  // The editor the binding made (a window control), nil before the first edit.
  TWinControl* InplaceEditor() const { return FInplaceEditor; }
  TtxCustomColumn* EditingColumn() const { return FEditingColumn; }
  bool EditorShown() const { return FEditorShown; }

  // ---- mouse state and hit testing (built in its own unit later) ---------------------------
  // The area code at client point (X, Y) and the column there (nil when none).
  Integer HitTest(Integer X, Integer Y, TtxCustomColumn*& Column);
  Integer MouseState() const { return FMouseState; }
  Integer HoverArea() const { return FHoverArea; }
  TtxCustomColumn* HoverColumn() const { return FHoverColumn; }
  TtxCustomColumn* PressedColumn() const { return FPressedColumn; }
  void SetPressedColumn(TtxCustomColumn* Value);

  // ---- column filters (built in their own unit later) ------------------------------------
  void ClearColumnFilter(TtxCustomColumn* Column);

  // ---- freezing and invalidation ----------------------------------------------------------
  void FreezeGrid();
  void UnfreezeGrid(bool Refresh);
  void InvalidateGrid();
  void InvalidateTitles();
  void InvalidateTitle(Integer ColumnIndex);
  void InvalidateRows();
  void InvalidateRow(Integer Row);
  void InvalidateCurrentRow();
  void InvalidateFooter(Integer ColumnIndex);
  void InvalidateFooters();
  void InvalidateColumn(Integer ColumnIndex);
  void InvalidateCell(Integer ColumnIndex, Integer Row);
  void InvalidateIndicator();
  void InvalidateGroupPanel();
  void InvalidateCaption();
  void InvalidateFilterBar();

  // ---- painting ----------------------------------------------------------------------------
  // One band of one on-screen row outside Paint (the in-place editor shows the grid's cell).
  void PaintCell(TCanvas* ACanvas, Word Flags, Integer Row, Integer Band);

  // ---- window ------------------------------------------------------------------------------
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WMNCCalcSize(TMessage& M) override;
  void WMNCPaint(TMessage& M) override;
  void WMEraseBkgnd(TMessage& M) override;
  void WMNCHitTest(TMessage& M) override;
  void WMSize(TMessage& M) override;
  void CMFontChanged(TMessage& M) override;
  void WMGetDlgCode(TMessage& M) override;
  void CMWantSpecialKey(TMessage& M) override;
  void WMSetFocus(TMessage& M) override;
  void WMKillFocus(TMessage& M) override;
  void CMEnter(TMessage& M) override;
  void CMExit(TMessage& M) override;

  // ---- streaming ----------------------------------------------------------------------------
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // --- rows, metrics and scrolling (grows)
  // Makes Index (clamped by the binding) the first row on screen, moving pixels where it can.
  void SetTopRow(Integer Index);
  // With Full: the heights of the areas and the number of rows that fit, then a fresh row
  // layout; always: the rows bottom, rows-region bottom and empty height from the rows.
  void CalcAreas(bool Full);
  // Measures the line heights from the fonts and hands every column its per-line heights;
  // answers whether a height changed (then the areas are recomputed). False while the user
  // columns are in an update.
  bool RecalcMetrics();
  // The height of "Wg" in AFont with ChildFont (may be nil) laid over it, bold and underlined;
  // 13 while the window handle does not exist.
  Integer MeasureTextHeight(TFont* AFont, TChildFont* ChildFont);
  // Moves the pixels of the data area after TopRow changed by Delta, with the scroll cache the
  // row definitions took before the re-layout.
  void ScrollRows(Integer Delta, Integer OldCurrentRow);
  void UpdateVertScrollBar();
  void UpdateHorzScrollBar(bool Force);
  // Row (absolute) is among the fully visible rows.
  bool IsRowInView(Integer Row);
  void CenterCurrentRow();
  // The scrolling step of SetCurrentRecord: scrolls so that the current record (already
  // stored) becomes the first or the last fully visible row; FromChangeCurrent tells whether
  // the change came through ChangeCurrent. Answers whether it scrolled.
  bool KeepCurrentRecordVisible(bool FromChangeCurrent);
  void WMVScroll(TMessage& M) override;
  void WMHScroll(TMessage& M) override;
  void WMMouseWheel(TMessage& M) override;

 private:
  friend class TtxCustomRowDefs;
  // The data area's height for a row layout (at least 1).
  Integer RowAreaHeight();
  // Asks the binding for absolute row Row (64-bit so that Row + 1 never overflows); false past
  // the integer range or when the binding has no such row.
  bool FetchRow(Int64 Row, TtxCustomRowDef*& RowDef);
  // Appends rows from Row on until the binding stops or the rows reach Height.
  void FillRowsDown(Int64 Row, Integer Height);
  // The reading steps of a row layout (between BeginRowAccess and EndRowAccess).
  void FillRows(Integer Height, Integer AnchorRow, bool FromTop);
  // Sets the current and clipped flags after a layout; with Check a row below the data area
  // raises.
  void MarkLaidOutRows(Integer Height, bool Check);
  // Moves TopRow to NewTop (clamped to [0, MaxInt]) and scrolls the pixels after the re-layout.
  void ScrollToTop(Int64 NewTop, Integer AnchorRow, bool FromTop, Integer OldCurrentRow);
  void ScrollVertSensitive(Integer Code, Integer TrackPos, bool Exact);
  void ScrollVertTopRow(Integer Code, Integer TrackPos, bool Exact);
 public:
  // --- end rows

 public:

 protected:
  ~TCustomTabrix() override;
  void Paint() override;

  // Fields other parts of the grid write directly.
  Integer FTopRow = 0;
  Integer FLastDataRow = -1;
  Integer FChipHeight = 10;
  Integer FNodeRowHeight = 10;
  Integer FCaptionHeight = 10;
  Integer FTitleHeight = 10;
  Integer FRowHeight = 10;
  Integer FFooterHeight = 10;
  Integer FGroupPanelAreaHeight = 0;
  Integer FCaptionAreaHeight = 0;
  Integer FTitleAreaHeight = 0;
  Integer FFooterAreaHeight = 0;
  Integer FFilterBarAreaHeight = 0;
  Integer FDataTop = 0;
  Integer FFixedWidth = 0;
  Integer FIndicatorWidth = 0;
  Integer FSystemColumnsWidth = 0;
  Integer FUsedWidth = 0;
  Integer FFitRowCount = 0;
  Integer FFullyVisibleRowCount = 0;
  Integer FRowsBottom = 0;
  Integer FRowsRegionBottom = 0;
  Integer FEmptyHeight = 0;
  bool FRowsPresent = false;
  Integer FCurrentRecord = -1;
  Integer FCurrentRow = -1;
  Integer FCurrentColumnIndex = -1;
  TtxCustomColumn* FCurrentColumn = nullptr;
  bool FDataActive = false;
  bool FRowLayoutEnabled = true;
  bool FThumbTracking = false;
  bool FPaintingEnabled = true;
  bool FInChange = false;
  bool FEditorShown = false;
  TWinControl* FInplaceEditor = nullptr;
  TtxCustomColumn* FEditingColumn = nullptr;
  Integer FMouseState = 0;
  Integer FHoverArea = gaNone;
  TtxCustomColumn* FHoverColumn = nullptr;
  TtxCustomColumn* FPressedColumn = nullptr;
  // ChangeCurrent's pending flag word and the column index before its column change.
  Integer FPendingFlags = 0;
  Integer FPrevColumnIndex = -1;

 private:
  void ReadLastColumnGID(TReader* Reader);
  void WriteLastColumnGID(TWriter* Writer);
  void ReadBorderStyle(TReader* Reader);
  // Sets a line count (title, row, footer lines) by the common rule.
  void SetLineCount(Integer& Field, Integer Value);
  // Stores a Boolean that changes layout; LayoutChanged when it changed.
  void SetLayoutFlag(bool& Field, bool Value);
  // The steps of LayoutChanged.
  void LayoutSystemColumns();
  void LayoutUserColumns();
  void ReselectCurrentColumn();
  // The steps of Paint: whether anything may be painted now; the background alone (columns
  // not laid out); the band range and the paint rectangle's left for a clip; the part flags and
  // rows, which move the paint rectangle's top and bottom; the designer's paint and the copy.
  bool CanPaint() const;
  void PaintBackgroundOnly();
  TRect ChoosePaintBands(const TRect& Clip);
  void CollectPaintParts(const TRect& Clip, TRect& PaintRect);
  void PaintThroughDesigner(TBitmap* Work, const TRect& PaintRect);
  void AttachToActiveDesigner();
  void DetachFromActiveDesigner();
  // Whether the rectangle is worth invalidating, then invalidates it without erasing.
  void InvalidateArea(const TRect& R);
  bool CanInvalidate();
  // Column ColumnIndex (grid-wide) when its band is in view; nil otherwise.
  TtxCustomColumn* ColumnInView(Integer ColumnIndex, TRect& BandRect);

  TtxCustomColumns* FSystemColumns = nullptr;
  TtxCustomColumns* FColumns = nullptr;
  TtxCustomSelection* FSelection = nullptr;
  TtxCustomRowDefs* FRowDefs = nullptr;
  TtxCustomDragger* FDragger = nullptr;
  TtxCustomAutoSearchParams* FParamsAutoSearch = nullptr;
  TtxCustomDeleteParams* FParamsDelete = nullptr;
  TtxCustomIndicatorParams* FParamsIndicator = nullptr;
  TtxCustomCaptionParams* FParamsCaption = nullptr;
  TtxCustomFilterParams* FParamsFilter = nullptr;
  TtxCustomDataGroupingParams* FParamsDataGrouping = nullptr;
  TzoGridStyle* FStyle = nullptr;
  TtxPaintInfo* FPaintInfo = nullptr;
  TtxOverPrevPos* FOverPrevPos = nullptr;
  TChangeLink* FTitleImageLink = nullptr;

  TtxDesigner* FDesigner = nullptr;
  TtxDesigner* FActiveDesigner = nullptr;
  TtxDesignKind FDesignKind = tdkDefault;
  TtxTopRowMode FTopRowMode = ttrList;
  TDragMode FDragMode = dmManual;
  TScrollStyle FScrollBars = ssBoth;
  TImageList* FTitleImages = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  bool FAutoColumnFit = false;
  Integer FTitleLines = 1;
  Integer FRowLines = 1;
  Integer FFootLines = 1;
  bool FShowTitles = true;
  bool FShowFooters = false;
  bool FShowEmptyRow = true;
  bool FShowIndicator = false;
  bool FShowCaption = false;
  bool FShowGroupPanel = false;
  Integer FStripStep = -1;
  bool FRowSelect = false;
  bool FMultiSelect = false;
  bool FHideSelection = true;
  TLayout FVertAlignment = tlCenter;
  TtxPickupOptions FOptionsPickup{txoReturnKey, txoDblClick};
  bool FReadOnly = false;
  bool FWantTabs = true;
  bool FWantReturns = true;

  Integer FLastColumnGID = 0;
  Integer FFreezeCount = 0;
  Integer FFilterLock = 0;
  Integer FSelectionLock = 0;
  Integer FFocusSuppressCount = 0;
  bool FShowFilterButtons = false;
  bool FDefaultCursor = true;
  bool FFocusedMark = false;
  bool FCustomizerShown = false;
  bool FIsCustomizerList = false;
  TzoCustomToolForm* FToolForm = nullptr;

  TNotifyEvent FOnPickup, FOnInitEdit, FOnIndicatorTitleClick,
      FOnSelectionChange, FAfterDelete;
  TtxClickEvent FOnClick;
  TtxColumnChangeEvent FOnColEnter, FOnColExit, FOnColExiting;
  TtxColumnMovedEvent FOnColMoved;
  TtxContextMenuEvent FOnFooterMenuPopup;
  TtxSelectionChangedEvent FOnSelectionChanged;
  TtxExpandNodeEvent FOnNodeExpanding;
  TtxCollapseNodeEvent FOnNodeCollapsing;
  TtxNodeEvent FOnNodeExpanded, FOnNodeCollapsed;
};

PTypeInfo TypeInfo_TtxTopRowMode();
PTypeInfo TypeInfo_TtxDesignKind();
PTypeInfo TypeInfo_TtxPickupOptions();
