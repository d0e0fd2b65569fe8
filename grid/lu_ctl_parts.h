#pragma once
// The small part objects a grid owns besides its columns, rows and paint information: the
// record selection, the six option objects, the grid style, the column dragger, the grouping
// nodes, the in-place editor link and the previous-hover record. Each keeps a reference to its
// grid and lives as long as it. Several of them are the smallest sound versions for now (see
// docs/grid-interim.md): they hold their published values and answer the obvious minimum.

#include "grid/lu_ctl_types.h"
#include "platform/classes/persistent.h"
#include "platform/graphics/graphic.h"
#include "runtime/lu_db.h"
#include "runtime/lu_style.h"

// ---- selection ----------------------------------------------------------------------------------
class TtxCustomSelection : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // ---- virtual operations, in slot order ----
  virtual bool HasAnchor() = 0;
  virtual void SetAnchor() = 0;
  virtual Integer GetAnchorOffset() = 0;
  virtual Integer GetCount() = 0;
  virtual bool IsSelected(Integer Row) = 0;
  virtual void SetSelected(Integer Row, bool Value, bool Repaint) = 0;
  virtual void Toggle(Integer Row, bool Repaint);
  virtual void SelectRange(Integer FromRow, Integer ToRow, bool Add);
  virtual void DeleteSelected(bool KeepCurrent, bool Refresh);
  virtual void Clear(bool Repaint, bool CurrentChanged) = 0;
  virtual void SelectAll();
  explicit TtxCustomSelection(TCustomTabrix* AGrid) : FGrid(AGrid) {}

  TCustomTabrix* Grid() const { return FGrid; }
  TtxSelectionFlags PendingFlags() const { return FPendingFlags; }
  bool IsEmpty() const { return FIsEmpty; }
  void SetIsEmpty(bool Value) { FIsEmpty = Value; }
  bool ClearOnRelease() const { return FClearOnRelease; }
  void SetClearOnRelease(bool Value) { FClearOnRelease = Value; }
  // With Repaint the grid repaints the row (all data rows for -1); the flags collect the change.
  void NotifyRowChanged(Integer Row, bool Repaint, bool CurrentChanged);
  void AddChangeFlags(bool CurrentChanged, bool SelectionChanged);
  void ResetChangeFlags() { FPendingFlags = TtxSelectionFlags{}; }

 private:
  TCustomTabrix* FGrid;
  TtxSelectionFlags FPendingFlags;
  bool FIsEmpty = true;
  bool FClearOnRelease = false;
};

// ---- option objects ---------------------------------------------------------------------------
class TtxCustomAutoSearchParams : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomAutoSearchParams(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  // Finds a row matching Text in the current column and makes it current; False in the base.
  virtual bool Find(const String& Text, bool Forward, bool FromBegin, bool Next, bool Cycle);
  virtual bool CanSearchColumn();
  void StopSearch();

  TCustomTabrix* Grid() const { return FGrid; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  String SearchableFields() const { return FSearchableFields; }
  void SetSearchableFields(String V) { FSearchableFields = std::move(V); }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut V) { FShortCut = V; }
  TShortCut ShortCutFindNext() const { return FShortCutFindNext; }
  void SetShortCutFindNext(TShortCut V) { FShortCutFindNext = V; }
  TShortCut ShortCutFindPrevious() const { return FShortCutFindPrevious; }
  void SetShortCutFindPrevious(TShortCut V) { FShortCutFindPrevious = V; }
  bool SearchFromBegin() const { return FSearchFromBegin; }
  void SetSearchFromBegin(bool V) { FSearchFromBegin = V; }
  bool CycleSearch() const { return FCycleSearch; }
  void SetCycleSearch(bool V) { FCycleSearch = V; }
  TColor WndColor() const { return FWndColor; }
  void SetWndColor(TColor V) { FWndColor = V; }
  TColor WndTextColor() const { return FWndTextColor; }
  void SetWndTextColor(TColor V) { FWndTextColor = V; }
  String Prompt() const { return FPrompt; }
  void SetPrompt(String V) { FPrompt = std::move(V); }
  bool EnablePrompt() const { return FEnablePrompt; }
  void SetEnablePrompt(bool V) { FEnablePrompt = V; }
  bool Searching() const { return FSearching; }
  String SearchText() const { return FSearchText; }

 private:
  TCustomTabrix* FGrid;
  bool FEnabled = false;
  String FSearchableFields;
  TShortCut FShortCut = 0, FShortCutFindNext = 0, FShortCutFindPrevious = 0;
  bool FSearchFromBegin = true;
  bool FCycleSearch = false;
  TColor FWndColor = clInfoBk;
  TColor FWndTextColor = clInfoText;
  String FPrompt;
  bool FEnablePrompt = true;
  bool FSearching = false;
  String FSearchText;
};

class TtxCustomDeleteParams : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomDeleteParams(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  virtual void DeleteCurrentRecord();
  // Fires the grid's AfterDelete.
  void DoAfterDelete(bool Multi);

  TCustomTabrix* Grid() const { return FGrid; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut V) { FShortCut = V; }
  TtxDeletePromptKind PromptKind() const { return FPromptKind; }
  void SetPromptKind(TtxDeletePromptKind V) { FPromptKind = V; }
  String PromptMsg() const { return FPromptMsg; }
  void SetPromptMsg(String V) { FPromptMsg = std::move(V); }
  String PromptMsgMulti() const { return FPromptMsgMulti; }
  void SetPromptMsgMulti(String V) { FPromptMsgMulti = std::move(V); }
  bool Deleted() const { return FDeleted; }

 private:
  TCustomTabrix* FGrid;
  bool FEnabled = false;
  TShortCut FShortCut = 16430;  // Ctrl+Del
  TtxDeletePromptKind FPromptKind = dpkAlways;
  String FPromptMsg, FPromptMsgMulti;
  bool FDeleted = false;
};

class TtxCustomIndicatorParams : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomIndicatorParams(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  ~TtxCustomIndicatorParams() override;
  void Assign(TPersistent* Source) override;

  TCustomTabrix* Grid() const { return FGrid; }
  // Made on first read (transparent).
  TBitmap* TitleGlyph();
  void SetTitleGlyph(TBitmap* Value);
  bool HasTitleGlyph() const;
  Integer Width() const { return FWidth; }
  // Must be positive; re-lays out the grid when it shows its indicator.
  void SetWidth(Integer Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TtxIndicatorTitleClickAction TitleClickAction() const { return FTitleClickAction; }
  void SetTitleClickAction(TtxIndicatorTitleClickAction V) { FTitleClickAction = V; }
  TPopupMenu* TitleMenu() const { return FTitleMenu; }
  void SetTitleMenu(TPopupMenu* Value);
  // Row below 0: the indicator's title cell, from the caption's bottom to the data top;
  // otherwise the indicator cell of on-screen row Row (a zero-height rectangle at the data top
  // when that row is not laid out). Both from x 0 to Width.
  void GetIndicatorRect(Integer Row, TRect& Rect);
  // Whether the indicator title is pressed now (the mouse handling sets it).
  bool TitlePressed() const { return FTitlePressed; }
  void SetTitlePressed(bool Value) { FTitlePressed = Value; }

 private:
  TCustomTabrix* FGrid;
  TBitmap* FTitleGlyph = nullptr;
  Integer FWidth = 12;
  bool FOwnerDraw = false;
  TtxIndicatorTitleClickAction FTitleClickAction = icaSelectAll;
  TPopupMenu* FTitleMenu = nullptr;
  bool FTitlePressed = false;
};

class TtxCustomCaptionParams : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomCaptionParams(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  // Text, Alignment and Height; OwnerDraw stays.
  void Assign(TPersistent* Source) override;
  // Relayout: the grid's full re-layout; otherwise the caption is repainted.
  virtual void Changed(bool Relayout);

  TCustomTabrix* Grid() const { return FGrid; }
  String Text() const { return FText; }
  void SetText(const String& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // 0: from the caption font. Must not be negative.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);

 private:
  TCustomTabrix* FGrid;
  String FText;
  TAlignment FAlignment = taCenter;
  Integer FHeight = 0;
  bool FOwnerDraw = false;
};

class TtxCustomFilterParams : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomFilterParams(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;

  TCustomTabrix* Grid() const { return FGrid; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value);
  TtxFilterShowStatusMode ShowStatusMode() const { return FShowStatusMode; }
  void SetShowStatusMode(TtxFilterShowStatusMode Value);
  bool FilteringEnabled() const { return FFilteringEnabled; }
  void SetFilteringEnabled(bool Value);
  // FilteringEnabled and at least one active column filter.
  bool IsFilterActive();
  // fssAlways, or fssAuto with at least one active column filter.
  bool IsStatusBarShown();
  // The status bar's clear button (16 x 15 at x 3) and toggle button (13 x 13 at x 22), centred
  // vertically in the bar; without BarRelative moved down to the bar's place in the grid.
  void GetClearButtonRect(bool BarRelative, TRect& Rect);
  void GetToggleButtonRect(bool BarRelative, TRect& Rect);
  // 0 when no bar shows or the point misses, 1 the clear button, 2 the toggle button.
  Integer HitTestStatusBar(Integer X, Integer Y);
  // Whether a status-bar button is pressed now (no press tracking yet: never).
  bool ClearButtonPressed() const { return false; }
  bool ToggleButtonPressed() const { return false; }
  // The text the status bar shows (the filter description; none yet).
  String GetStatusText() { return String(); }

 private:
  // Whether any user column holds an active filter.
  bool AnyColumnFiltered();
  void PlaceButton(bool BarRelative, Integer X, Integer Width, Integer Height, TRect& Rect);
  TCustomTabrix* FGrid;
  bool FCaseSensitive = true;
  Integer FDropDownCount = 14;
  TtxFilterShowStatusMode FShowStatusMode = fssAuto;
  bool FFilteringEnabled = true;
};

class TtxCustomDataGroupingParams : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomDataGroupingParams(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;

  TCustomTabrix* Grid() const { return FGrid; }
  bool HideGroupedColumns() const { return FHideGroupedColumns; }
  void SetHideGroupedColumns(bool Value);
  bool ExpandNodeOnDblClick() const { return FExpandNodeOnDblClick; }
  void SetExpandNodeOnDblClick(bool Value) { FExpandNodeOnDblClick = Value; }

 private:
  TCustomTabrix* FGrid;
  bool FHideGroupedColumns = true;
  bool FExpandNodeOnDblClick = false;
};

// ---- grid style ---------------------------------------------------------------------------------
// Follows the shared grid stylist by default; hot while HotTrack is set and the grid has the
// focus or the mouse; a content-only change repaints the rows, any other recreates the window.
class TzoGridStyle : public TzoControlCustomStyle {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TzoGridStyle(TCustomTabrix* AGrid);
  TzoControlCustomStylist* GetDefaultStylist() override;
  bool IsHot() override;
  bool FlatOuterEdge() override;
  void StyleChanged(bool ContentOnly) override;
  TCustomTabrix* Grid() const { return FGrid; }

 private:
  TCustomTabrix* FGrid;
};

// ---- column dragger -----------------------------------------------------------------------------
// The column and record drag helper; no drag is ever started for now.
class TtxCustomDragger : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomDragger(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  TCustomTabrix* Grid() const { return FGrid; }
  bool Dragging() const { return false; }

 private:
  TCustomTabrix* FGrid;
};

// ---- grouping nodes -----------------------------------------------------------------------------
// One group node: the grouped column's value for the rows below it.
class TtxNode : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TtxNode();
  ~TtxNode() override;
  TzoUniValue* Value() const { return FValue; }
  Integer Level() const { return FLevel; }
  void SetLevel(Integer Value) { FLevel = Value; }
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value) { FExpanded = Value; }

 private:
  TzoUniValue* FValue;
  Integer FLevel = 0;
  bool FExpanded = true;
};

// The grouping tree; empty (no grouping) for now.
class TtxCustomNodes : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomNodes(TCustomTabrix* AGrid) : FGrid(AGrid) {}
  TCustomTabrix* Grid() const { return FGrid; }
  Integer Count() const { return 0; }

 private:
  TCustomTabrix* FGrid;
};

// ---- in-place editor link -------------------------------------------------------------------
class TtxCustomInplaceAddon : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TtxCustomInplaceAddon(TCustomTabrix* AGrid, TWinControl* AEditor)
      : FGrid(AGrid), FEditor(AEditor) {}
  TCustomTabrix* Grid() const { return FGrid; }
  TWinControl* Editor() const { return FEditor; }

 private:
  TCustomTabrix* FGrid;
  TWinControl* FEditor;
};

// ---- previous hover -------------------------------------------------------------------------
class TtxOverPrevPos : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Clear() { Set(gaNone, -1, -1); }
  void Set(Integer AArea, Integer AColumnIndex, Integer ARow) {
    FArea = AArea;
    FColumnIndex = AColumnIndex;
    FRow = ARow;
  }
  Integer Area() const { return FArea; }
  Integer ColumnIndex() const { return FColumnIndex; }
  Integer Row() const { return FRow; }

 private:
  Integer FArea = gaNone;
  Integer FColumnIndex = -1;
  Integer FRow = -1;
};

// ---- column filter ------------------------------------------------------------------------------
// A column's filter of up to two conditions; holds no condition for now (never active).
class TtxCustomColumnFilter : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomColumnFilter(TtxCustomColumn* AColumn) : FColumn(AColumn) {}
  TtxCustomColumn* Column() const { return FColumn; }
  bool IsActive() const { return FActive; }
  // Removes the conditions; the grid hears of it when the filter was active.
  void Clear();

 protected:
  TtxCustomColumn* FColumn;
  bool FActive = false;
};

// The key is none of Shift, Ctrl and Alt.
bool IsNotModifierKey(Word Key);
// $1000 (add to the selection) when Shift holds Ctrl, else 0: a flag of ChangeCurrent.
Integer CtrlSelectFlag(TShiftState Shift);

PTypeInfo TypeInfo_TtxDeletePromptKind();
PTypeInfo TypeInfo_TtxIndicatorTitleClickAction();
PTypeInfo TypeInfo_TtxFilterShowStatusMode();
