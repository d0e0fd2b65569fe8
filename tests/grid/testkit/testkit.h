#pragma once
// The grid's test binding: a concrete grid over N rows that exist only as numbers, with the
// classes a binding must supply (column, column collection, selection, row definitions). Every
// answer the grid asks of a binding can be set, and the calls that matter are logged, so tests
// (and the benchmarks) drive the engine without any data source.
//
// Rows: RowCount rows 0..N-1; row R is DefaultRowHeight high (0: the grid's RowHeight()), or
// RowHeightFn(R) when that is set, or the height SetRowHeight gave it. Everything a row
// layout asks (GetRowDef, GetScrollData, ClampTopRow, MoveCursor) costs the same for 1,000
// and for 1,000,000 rows.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "grid/lu_ctl.h"

// ---- column and collection ------------------------------------------------------------------

class TTestColumn : public TtxCustomColumn {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestColumn(TCollection* ACollection) : TtxCustomColumn(ACollection) {}

  void SettingsChanged() override { ++SettingsChangedCalls; }
  bool StartEdit() override { return StartEditAnswer; }
  void GetCaption(String& Value) override { Value = Caption(); }
  void ComponentFreed(TComponent* AComponent) override;
  TtxCustomFooterValue* CreateFooterValue() override;
  TtxCustomColumnFilter* CreateFilter() override;

  // Knobs and counters.
  Integer SettingsChangedCalls = 0;
  bool StartEditAnswer = true;
  std::vector<TComponent*> FreedComponents;
};

// A footer value whose display text is the binding's own ("<" text ">"), with a settable
// source data type.
class TTestFooterValue : public TtxCustomFooterValue {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestFooterValue(TtxCustomColumn* AColumn) : TtxCustomFooterValue(AColumn) {}
  TFieldType GetSourceDataType() override { return SourceDataType; }
  void GetDisplayText(String& Text) override { Text = "<" + AsString() + ">"; }
  TFieldType SourceDataType = ftUnknown;
};

// A filter a test can switch on and off (the grid hears of each change).
class TTestColumnFilter : public TtxCustomColumnFilter {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestColumnFilter(TtxCustomColumn* AColumn) : TtxCustomColumnFilter(AColumn) {}
  void SetActive(bool Value);
};

class TTestColumns : public TtxCustomColumns {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestColumns(TCustomTabrix* AGrid) : TtxCustomColumns(AGrid) {}
  TClass GetColumnClass() override { return TTestColumn::StaticClass(); }
  TTestColumn* Add(Integer Width = DefaultColumnWidth);
  TTestColumn* Column(Integer Index) const;
};

// ---- selection ----------------------------------------------------------------------------------

// Selected records (absolute indexes) in a set; the anchor is a record index.
class TTestSelection : public TtxCustomSelection {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestSelection(TCustomTabrix* AGrid) : TtxCustomSelection(AGrid) {}
  bool HasAnchor() override { return Anchor >= 0; }
  void SetAnchor() override { Anchor = Grid()->CurrentRecord(); }
  Integer GetAnchorOffset() override;
  Integer GetCount() override { return static_cast<Integer>(Rows.size()); }
  bool IsSelected(Integer Row) override { return Rows.count(Row) != 0; }
  void SetSelected(Integer Row, bool Value, bool Repaint) override;
  void Clear(bool Repaint, bool CurrentChanged) override;
  void SelectAll() override;

  std::set<Integer> Rows;
  Integer Anchor = -1;

 private:
  // The on-screen row showing record Row (-1 when it is not on screen).
  Integer ScreenRow(Integer Row);
};

// ---- row definitions ------------------------------------------------------------------------

class TTestRowDef : public TtxCustomRowDef {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestRowDef(TtxCustomRowDefs* ARowDefs) : TtxCustomRowDef(ARowDefs) {}
};

class TTestRowDefs : public TtxCustomRowDefs {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestRowDefs(TCustomTabrix* AGrid) : TtxCustomRowDefs(AGrid) {}
  TtxCustomRowDef* NewRowDef() override { return New<TTestRowDef>(this); }
};

// ---- the grid -----------------------------------------------------------------------------------

class TTestTabrix : public TCustomTabrix {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TTestTabrix(TComponent* AOwner) : TCustomTabrix(AOwner) {}

  // ---- the binding's operations ----
  void PositionOnRow(Integer Row) override;
  bool IsEditing() override { return Editing; }
  bool IsInserting() override { return Inserting; }
  bool IsModified() override { return Modified; }
  bool CanModify() override { return CanModifyAnswer; }
  TtxCustomColumns* CreateSystemColumns() override;
  TtxCustomColumns* CreateColumns() override;
  TtxCustomSelection* CreateSelection() override;
  TtxCustomRowDefs* CreateRowDefs() override;
  TtxCustomDragger* CreateDragger() override;
  TtxCustomRowAttrs* CreateRowAttrs() override;
  TtxCustomAutoSearchParams* CreateAutoSearchParams() override;
  TtxCustomDeleteParams* CreateDeleteParams() override;
  TtxCustomIndicatorParams* CreateIndicatorParams() override;
  TtxCustomCaptionParams* CreateCaptionParams() override;
  TtxCustomFilterParams* CreateFilterParams() override;
  TtxCustomDataGroupingParams* CreateDataGroupingParams() override;
  TCustomKavroEdit* CreateInplaceEditor() override;
  bool TestBehaviorOption(Integer Code) override { return BehaviorOptions.count(Code) != 0; }
  bool TestEditOption(Integer Code) override { return EditOptions.count(Code) != 0; }
  bool HasData() override { return HasDataAnswer; }
  bool GetRowDef(Integer Row, TtxCustomRowDef*& RowDef, bool Temporary) override;
  void BeginRowAccess() override { ++BeginRowAccessCalls; }
  void EndRowAccess() override { ++EndRowAccessCalls; }
  // Kind 1 the first row, 2 the last, 4 by N rows, 8 to row N; the new position (clamped to
  // the rows, -1 without rows) is reported through SetCurrentRecord.
  void MoveCursor(Integer Kind, Integer N) override;
  void CurrentRecordChanged(Integer OldRecord) override;
  bool CanEditColumn(TtxCustomColumn* Column) override;
  bool AlwaysShowEditor() override { return AlwaysShowEditorAnswer; }
  void PerformExitAction() override {
    ++ExitActions;
    if (ExitAction) ExitAction();
  }
  bool HasCurrentRecord() override { return CurrentRecord() >= 0 && CurrentRecord() < FRowCount; }
  bool SyncCurrentRecord(bool Activate) override;
  void SortChanged(TtxCustomColumn* Column) override;
  void DataGroupingChanged(TtxCustomColumn* Column) override;
  void FooterStateChanged(TtxCustomColumn* Column) override;
  void FilterChanged(TtxCustomColumn* Column) override;
  // ExactScroll: Exact, Position the current record, Count the rows; otherwise not exact.
  void GetScrollData(bool& Exact, Integer& Position, Integer& Count) override;
  void RowsLaidOut(bool Full) override;
  // ClampsTopRow: the base clamp, then at most the last row; else the base alone.
  Integer ClampTopRow(Integer Index) override;

  // ---- rows ----
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value) { FRowCount = Value < 0 ? 0 : Value; }
  // The height of row Row: SetRowHeight's, else RowHeightFn's, else DefaultRowHeight (0: the
  // grid's RowHeight()).
  Integer RowHeightOf(Integer Row);
  void SetRowHeight(Integer Row, Integer Height) { FRowHeights[Row] = Height; }
  void ClearRowHeights() { FRowHeights.clear(); }
  Integer DefaultRowHeight = 0;
  std::function<Integer(Integer Row)> RowHeightFn;

  // ---- columns ----
  TTestColumns* TestColumns() const { return static_cast<TTestColumns*>(Columns()); }
  TTestColumns* TestSystemColumns() const { return static_cast<TTestColumns*>(SystemColumns()); }
  TTestColumn* AddColumn(Integer Width = DefaultColumnWidth) { return TestColumns()->Add(Width); }
  TTestSelection* TestSelection() const { return static_cast<TTestSelection*>(Selection()); }
  // Makes Record current without asking MoveCursor (as a binding that moved by itself).
  void SetCurrent(Integer Record) { SetCurrentRecord(Record, true, false); }

  // ---- answers the grid asks of a binding ----
  bool Editing = false;
  bool Inserting = false;
  bool Modified = false;
  bool CanModifyAnswer = true;
  bool HasDataAnswer = true;
  bool CanEditColumnAnswer = true;
  bool AlwaysShowEditorAnswer = false;
  bool SyncAnswer = true;
  bool ExactScroll = true;
  bool ClampsTopRow = false;
  std::set<Integer> BehaviorOptions;
  std::set<Integer> EditOptions;
  // GetRowDef raises EluError "Row %d failed" for this row (-1: never).
  Integer ThrowAtRow = -1;
  // Run by PerformExitAction, if set (ExitActions counts the calls).
  std::function<void()> ExitAction;
  Integer ExitActions = 0;
  // Called at the end of the binding's PositionOnRow, if set.
  std::function<void(Integer Row)> OnPosition;

  // ---- what the grid asked ----
  // Factories, MoveCursor(K,N), SetCurrentRecord effects (CurrentRecordChanged(old)),
  // SortChanged(i), DataGroupingChanged(i), FooterStateChanged(i), FilterChanged(i or nil),
  // RowsLaidOut(full|scroll), PositionOnRow(r), SyncCurrentRecord(b). GetRowDef is counted,
  // not logged.
  std::vector<std::string> Log;
  bool LogPositionOnRow = false;
  Integer GetRowDefCalls = 0;
  Integer BeginRowAccessCalls = 0;
  Integer EndRowAccessCalls = 0;
  Integer PositionedRow = -1;
  Integer PaintCount = 0;
  // Entries of Log that start with Prefix, in order.
  std::vector<std::string> LogOf(const std::string& Prefix) const;

 protected:
  void Paint() override {
    ++PaintCount;
    TCustomTabrix::Paint();
  }

 private:
  static std::string ColumnName(TtxCustomColumn* Column);
  Integer FRowCount = 0;
  std::map<Integer, Integer> FRowHeights;
};
