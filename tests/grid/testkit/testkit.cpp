// The grid's test binding.
#include "tests/grid/testkit/testkit.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "runtime/lu_rtm.h"

// ---- column, footer value, filter, collection ---------------------------------------------------

TClass TTestColumn::StaticClass() {
  // The class record is built on the first call and kept for the rest of the run. Its parent is
  // asked for by call, so the parent's record exists before this one is built.
  static TClass C =
      TClassBuilder<TTestColumn>("TTestColumn", TtxCustomColumn::StaticClass()).Build();
  return C;
}

void TTestColumn::ComponentFreed(TComponent* AComponent) {
  // The component is noted before the base class handles the event, so the list also holds
  // components that the base does not react to.
  FreedComponents.push_back(AComponent);
  TtxCustomColumn::ComponentFreed(AComponent);
}

// Overriding the factories makes each test column carry the test kinds of footer value and filter.
TtxCustomFooterValue* TTestColumn::CreateFooterValue() { return New<TTestFooterValue>(this); }

TtxCustomColumnFilter* TTestColumn::CreateFilter() { return New<TTestColumnFilter>(this); }

TClass TTestFooterValue::StaticClass() {
  static TClass C =
      TClassBuilder<TTestFooterValue>("TTestFooterValue", TtxCustomFooterValue::StaticClass())
          .Build();
  return C;
}

TClass TTestColumnFilter::StaticClass() {
  static TClass C =
      TClassBuilder<TTestColumnFilter>("TTestColumnFilter", TtxCustomColumnFilter::StaticClass())
          .Abstract()
          .Build();
  return C;
}

// Setting the current value again does nothing, so no second notification is sent. Switching off
// goes through Clear() and leaves the flag to it; only switching on sets the flag here.
void TTestColumnFilter::SetActive(bool Value) {
  if (FActive == Value) return;
  if (!Value) {
    Clear();
    return;
  }
  FActive = true;
  // A filter without a column, or whose column has no grid, still becomes active; there is just
  // nobody to tell.
  if (FColumn && FColumn->GetGrid()) FColumn->GetGrid()->NotifyFilterChanged(FColumn);
}

TClass TTestColumns::StaticClass() {
  static TClass C = TClassBuilder<TTestColumns>("TTestColumns", TtxCustomColumns::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TTestColumn* TTestColumns::Add(Integer Width) {
  // The unchecked cast relies on the collection holding TTestColumn objects only. The same holds
  // for Column() below.
  auto* Column = static_cast<TTestColumn*>(TtxCustomColumns::Add());
  Column->SetWidth(Width);
  return Column;
}

TTestColumn* TTestColumns::Column(Integer Index) const {
  return static_cast<TTestColumn*>(GetColumn(Index));
}

// ---- selection ----------------------------------------------------------------------------------

TClass TTestSelection::StaticClass() {
  static TClass C =
      TClassBuilder<TTestSelection>("TTestSelection", TtxCustomSelection::StaticClass())
          .Abstract()
          .Build();
  return C;
}

// The signed distance from the anchor to the current record: with the anchor at 4 and record 7
// current the result is 3. Without a current record it is -1.
Integer TTestSelection::GetAnchorOffset() {
  const Integer Current = Grid()->CurrentRecord();
  return Current < 0 ? -1 : Current - Anchor;
}

// Turns a data row into its index among the laid out rows, or -1 when it is not there. If the
// definitions hold rows 5, 6 and 7, row 6 gives 1. Without row definitions the loop does not
// start.
Integer TTestSelection::ScreenRow(Integer Row) {
  TtxCustomRowDefs* RowDefs = Grid()->RowDefs();
  for (Integer I = 0; RowDefs && I < RowDefs->Count(); ++I)
    if (RowDefs->Items(I)->RowIndex() == Row) return I;
  return -1;
}

void TTestSelection::SetSelected(Integer Row, bool Value, bool Repaint) {
  // Selecting a selected row, or deselecting one that is not selected, ends here without a
  // notification.
  if (IsSelected(Row) == Value) return;
  if (Value)
    Rows.insert(Row);
  else
    Rows.erase(Row);
  // The set and the empty flag are brought up to date before the notification, so whoever reacts
  // to it sees the new state. A row that is off screen is reported as -1 and without a repaint,
  // since there is nothing of it to redraw.
  SetIsEmpty(Rows.empty());
  const Integer OnScreen = ScreenRow(Row);
  NotifyRowChanged(OnScreen, Repaint && OnScreen >= 0, false);
}

void TTestSelection::Clear(bool Repaint, bool CurrentChanged) {
  // Remembered before the set is emptied. Clearing an empty selection stays silent unless the
  // current row has changed as well; -1 in the notification means that no single row is concerned.
  const bool Had = !Rows.empty();
  Rows.clear();
  SetIsEmpty(true);
  if (Had || CurrentChanged) NotifyRowChanged(-1, Repaint, CurrentChanged);
}

void TTestSelection::SelectAll() {
  auto* G = static_cast<TTestTabrix*>(Grid());
  // Rows already selected are not added twice, because Rows is a set. With no rows in the grid the
  // loop adds nothing and the selection is reported empty if it was so before.
  for (Integer Row = 0; Row < G->RowCount(); ++Row) Rows.insert(Row);
  SetIsEmpty(Rows.empty());
  NotifyRowChanged(-1, true, false);
}

// ---- row definitions ------------------------------------------------------------------------

TClass TTestRowDef::StaticClass() {
  static TClass C =
      TClassBuilder<TTestRowDef>("TTestRowDef", TtxCustomRowDef::StaticClass()).Abstract().Build();
  return C;
}

TClass TTestRowDefs::StaticClass() {
  static TClass C = TClassBuilder<TTestRowDefs>("TTestRowDefs", TtxCustomRowDefs::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

// ---- the grid -----------------------------------------------------------------------------------

TClass TTestTabrix::StaticClass() {
  static TClass C = TClassBuilder<TTestTabrix>("TTestTabrix", TCustomTabrix::StaticClass())
                        .Publish("Style")
                        .Publish("DragMode")
                        .Publish("ScrollBars")
                        .Publish("TitleImages")
                        .Publish("AutoColumnFit")
                        .Publish("TitleLines")
                        .Publish("RowLines")
                        .Publish("FootLines")
                        .Publish("ShowTitles")
                        .Publish("ShowFooters")
                        .Publish("ShowEmptyRow")
                        .Publish("ShowIndicator")
                        .Publish("ShowCaption")
                        .Publish("ShowGroupPanel")
                        .Publish("StripStep")
                        .Publish("RowSelect")
                        .Publish("MultiSelect")
                        .Publish("HideSelection")
                        .Publish("VertAlignment")
                        .Publish("OptionsPickup")
                        .Publish("ReadOnly")
                        .Publish("WantTabs")
                        .Publish("WantReturns")
                        .Publish("Designer")
                        .Publish("DesignKind")
                        .Publish("TopRowMode")
                        .Publish("PopupMenu")
                        .Publish("Columns")
                        .Publish("ParamsAutoSearch")
                        .Publish("ParamsDelete")
                        .Publish("ParamsIndicator")
                        .Publish("ParamsCaption")
                        .Publish("ParamsFilter")
                        .Publish("ParamsDataGrouping")
                        .Build();
  return C;
}

// Used for the log entries: a column appears by its present index and a null column as "nil", as
// in "SortChanged(2)" or "SortChanged(nil)".
std::string TTestTabrix::ColumnName(TtxCustomColumn* Column) {
  return Column ? std::to_string(Column->Index()) : std::string("nil");
}

// Returns the entries that start with Prefix, in the order they were logged. "Create" finds the
// factory calls, and an empty prefix returns the whole log.
std::vector<std::string> TTestTabrix::LogOf(const std::string& Prefix) const {
  std::vector<std::string> R;
  for (const std::string& Entry : Log)
    if (Entry.compare(0, Prefix.size(), Prefix) == 0) R.push_back(Entry);
  return R;
}

void TTestTabrix::PositionOnRow(Integer Row) {
  // The row is stored and, if wanted, logged before the callback runs, so the callback can already
  // read both.
  PositionedRow = Row;
  if (LogPositionOnRow) Log.push_back("PositionOnRow(" + std::to_string(Row) + ")");
  if (OnPosition) OnPosition(Row);
}

TtxCustomColumns* TTestTabrix::CreateSystemColumns() {
  // The factories log before they create, so the log shows the order in which the grid asks for
  // its parts. Those with a test class return it; the others pass on to the base grid.
  Log.push_back("CreateSystemColumns");
  return New<TTestColumns>(this);
}
TtxCustomColumns* TTestTabrix::CreateColumns() {
  Log.push_back("CreateColumns");
  return New<TTestColumns>(this);
}
TtxCustomSelection* TTestTabrix::CreateSelection() {
  Log.push_back("CreateSelection");
  return New<TTestSelection>(this);
}
TtxCustomRowDefs* TTestTabrix::CreateRowDefs() {
  Log.push_back("CreateRowDefs");
  return New<TTestRowDefs>(this);
}
TtxCustomDragger* TTestTabrix::CreateDragger() {
  Log.push_back("CreateDragger");
  return TCustomTabrix::CreateDragger();
}
TtxCustomRowAttrs* TTestTabrix::CreateRowAttrs() {
  Log.push_back("CreateRowAttrs");
  return TCustomTabrix::CreateRowAttrs();
}
TtxCustomAutoSearchParams* TTestTabrix::CreateAutoSearchParams() {
  Log.push_back("CreateAutoSearchParams");
  return TCustomTabrix::CreateAutoSearchParams();
}
TtxCustomDeleteParams* TTestTabrix::CreateDeleteParams() {
  Log.push_back("CreateDeleteParams");
  return TCustomTabrix::CreateDeleteParams();
}
TtxCustomIndicatorParams* TTestTabrix::CreateIndicatorParams() {
  Log.push_back("CreateIndicatorParams");
  return TCustomTabrix::CreateIndicatorParams();
}
TtxCustomCaptionParams* TTestTabrix::CreateCaptionParams() {
  Log.push_back("CreateCaptionParams");
  return TCustomTabrix::CreateCaptionParams();
}
TtxCustomFilterParams* TTestTabrix::CreateFilterParams() {
  Log.push_back("CreateFilterParams");
  return TCustomTabrix::CreateFilterParams();
}
TtxCustomDataGroupingParams* TTestTabrix::CreateDataGroupingParams() {
  Log.push_back("CreateDataGroupingParams");
  return TCustomTabrix::CreateDataGroupingParams();
}
TCustomKavroEdit* TTestTabrix::CreateInplaceEditor() {
  Log.push_back("CreateInplaceEditor");
  // The binding has no in-place editor, so callers have to cope with null.
  return nullptr;
}

Integer TTestTabrix::RowHeightOf(Integer Row) {
  // The first source that applies wins: a height set for this row, then the function, then a
  // positive default, then the grid's own row height. A row entered with 40 stays at 40 whatever
  // the function would return.
  auto It = FRowHeights.find(Row);
  if (It != FRowHeights.end()) return It->second;
  if (RowHeightFn) return RowHeightFn(Row);
  return DefaultRowHeight > 0 ? DefaultRowHeight : RowHeight();
}

bool TTestTabrix::GetRowDef(Integer Row, TtxCustomRowDef*& RowDef, bool) {
  // Counted before anything can fail, so calls that throw and calls outside the data are included.
  // RowDef is set to null next, so the caller holds no stale pointer after either of them.
  ++GetRowDefCalls;
  RowDef = nullptr;
  // Tested before the range check, so a test can also make a row outside the data fail.
  if (Row == ThrowAtRow) throw EluError("Row %d failed", {Row});
  if (Row < 0 || Row >= FRowCount) return false;
  RowDef = RowDefs()->NewRowDef();
  RowDef->SetRowIndex(Row);
  RowDef->SetHeight(RowHeightOf(Row));
  RowDef->SetIsCurrent(Row == CurrentRecord());
  return true;
}

void TTestTabrix::MoveCursor(Integer Kind, Integer N) {
  Log.push_back("MoveCursor(" + std::to_string(Kind) + "," + std::to_string(N) + ")");
  // The target is computed in 64 bits so that a very large step cannot overflow before it is
  // clamped. With 10 rows and record 8 current, a step of 5 gives 13, which becomes 9.
  Int64 Target = CurrentRecord();
  switch (Kind) {
    case mcFirst:
      Target = 0;
      break;
    case mcLast:
      Target = static_cast<Int64>(FRowCount) - 1;
      break;
    case mcBy:
      // Without a current record the step counts from row 0, so a step of 2 leads to row 2.
      Target = static_cast<Int64>(CurrentRecord() < 0 ? 0 : CurrentRecord()) + N;
      break;
    case mcTo:
      Target = N;
      break;
    default:
      // An unknown kind has been logged but does not move the record.
      return;
  }
  // Without rows the upper bound would be -1, below the lower bound 0, which std::clamp does not
  // allow. The record becomes -1, meaning none.
  if (FRowCount == 0)
    Target = -1;
  else
    Target = std::clamp<Int64>(Target, 0, static_cast<Int64>(FRowCount) - 1);
  SetCurrentRecord(static_cast<Integer>(Target), true, false);
}

void TTestTabrix::CurrentRecordChanged(Integer OldRecord) {
  Log.push_back("CurrentRecordChanged(" + std::to_string(OldRecord) + ")");
}

bool TTestTabrix::CanEditColumn(TtxCustomColumn*) { return CanEditColumnAnswer; }

bool TTestTabrix::SyncCurrentRecord(bool Activate) {
  Log.push_back(std::string("SyncCurrentRecord(") + (Activate ? "true" : "false") + ")");
  return SyncAnswer;
}

void TTestTabrix::SortChanged(TtxCustomColumn* Column) {
  Log.push_back("SortChanged(" + ColumnName(Column) + ")");
}
void TTestTabrix::DataGroupingChanged(TtxCustomColumn* Column) {
  Log.push_back("DataGroupingChanged(" + ColumnName(Column) + ")");
}
void TTestTabrix::FooterStateChanged(TtxCustomColumn* Column) {
  Log.push_back("FooterStateChanged(" + ColumnName(Column) + ")");
}
void TTestTabrix::FilterChanged(TtxCustomColumn* Column) {
  Log.push_back("FilterChanged(" + ColumnName(Column) + ")");
  // Unlike the three notifications above, this one also runs the base grid's handling after
  // logging.
  TCustomTabrix::FilterChanged(Column);
}

void TTestTabrix::GetScrollData(bool& Exact, Integer& Position, Integer& Count) {
  if (!ExactScroll) {
    // Without exact data the count is -1 and Position keeps the value the caller passed in.
    Exact = false;
    Count = -1;
    return;
  }
  Exact = true;
  Position = CurrentRecord();
  Count = FRowCount;
}

void TTestTabrix::RowsLaidOut(bool Full) {
  Log.push_back(std::string("RowsLaidOut(") + (Full ? "full" : "scroll") + ")");
}

// As the real bindings do: the grid's clamp, then at most the last row. Filling the screen
// upward from the end is the grid's own row layout, not the binding's.
Integer TTestTabrix::ClampTopRow(Integer Index) {
  // With the flag off the grid's own clamp is used unchanged, so tests can compare both
  // behaviours.
  if (!ClampsTopRow) return TCustomTabrix::ClampTopRow(Index);
  Index = TCustomTabrix::ClampTopRow(Index);
  // With 20 rows an index of 25 that passed the grid's clamp becomes 19. An empty grid is handled
  // apart, because the minimum with FRowCount - 1 would give -1.
  return FRowCount == 0 ? 0 : std::min(Index, FRowCount - 1);
}
