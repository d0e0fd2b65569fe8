#pragma once
// Row definitions: the rows on screen, the cell every column keeps for each of them, and the
// reset of a band record that the band layout starts from.
//
// The grid keeps only the rows that are on screen. Every row layout frees them all and asks the
// binding again (TCustomTabrix::GetRowDef), so a row definition lives from one layout to the
// next; a temporary one (CreateRowDef) lives until its caller frees it. While a row definition
// exists every column (system columns first) holds one cell definition for it at the same index.

#include <vector>

#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "grid/lu_ctl_types.h"
#include "grid/lu_ctl_columns.h"

class TCustomTabrix;
class TtxCustomColumn;
class TtxCustomRowDefs;
class TtxColumnCells;
class TtxNode;

// What a row on screen shows.
enum TtxRowDefKind {
  rdkData,         // a data row
  rdkNode,         // a group node row (its Node is set)
  rdkGroupFooter,  // a group footer row (the designer can paint one; no binding makes them)
};

// ---- TtxCustomRowDef -------------------------------------------------------------------------

// One row on screen. A binding subclasses it for its own fields and makes it in its row
// definitions' NewRowDef. Made with New<> (the constructor appends it to its list and adds a
// cell to every column) and freed with Free (it leaves the list and, unless the grid is being
// destroyed, takes its cell out of every column).
class TtxCustomRowDef : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Appends itself to ARowDefs (nil: a row of no list, which touches no column). Kind data,
  // not current, not clipped, height 0.
  explicit TtxCustomRowDef(TtxCustomRowDefs* ARowDefs);
  void BeforeDestruction() override;

  // Moves the row and every column's cell for it from its index to NewIndex.
  virtual void SetIndex(Integer NewIndex);

  TtxCustomRowDefs* Owner() const { return FOwner; }
  // The grid of the owning list; nil for a row of no list.
  TCustomTabrix* Grid() const;
  // Index in the owning list (-1 without one).
  Integer GetIndex() const;
  Integer Index() const { return GetIndex(); }
  bool IsLast() const;
  // Sum of the heights of the rows above it.
  Integer GetTop() const;
  Integer GetBottom() const { return GetTop() + FHeight; }
  Integer GetLevelIndent() const { return FLevel * GroupIndentStep; }
  Integer GetBottomLevelIndent() const { return FBottomLevel * GroupIndentStep; }
  // From the left of the first user band to the right of the last one; with Absolute the top is
  // the data top plus the row's top, else 0.
  void GetRect(bool Absolute, TRect& Rect) const;

  Integer Height() const { return FHeight; }
  // Stores the height and sets the row's cell in every column to that column's cell height.
  void SetHeight(Integer Value);
  TtxRowDefKind Kind() const { return FKind; }
  void SetKind(TtxRowDefKind Value) { FKind = Value; }
  TtxNode* Node() const { return FNode; }
  void SetNode(TtxNode* Value) { FNode = Value; }
  Integer Level() const { return FLevel; }
  Integer BottomLevel() const { return FBottomLevel; }
  void SetLevels(Integer ALevel, Integer ABottomLevel);
  bool IsCurrent() const { return FCurrent; }
  void SetIsCurrent(bool Value) { FCurrent = Value; }
  bool IsClipped() const { return FClipped; }
  void SetIsClipped(bool Value) { FClipped = Value; }
  bool IsTemporary() const { return FTemporary; }
  void SetTemporary(bool Value) { FTemporary = Value; }
  // Absolute index of the data row it shows (set by the binding).
  Integer RowIndex() const { return FRowIndex; }
  void SetRowIndex(Integer Value) { FRowIndex = Value; }

 private:
  friend class TtxCustomRowDefs;
  TtxCustomRowDefs* FOwner;
  Integer FHeight = 0;
  TtxRowDefKind FKind = rdkData;
  TtxNode* FNode = nullptr;
  Integer FLevel = 0;
  Integer FBottomLevel = 0;
  bool FCurrent = false;
  bool FClipped = false;
  bool FTemporary = false;
  Integer FRowIndex = -1;
};

// ---- TtxCustomRowDefs ------------------------------------------------------------------------

// The scroll metrics taken before a re-layout, for moving pixels afterwards (ScrollRows): only
// valid while more than four rows are fully visible.
struct TtxRowScrollCache {
  bool Valid = false;
  Integer Row0Height = 0;    // height of row 0
  Integer Row1Height = 0;    // height of row 1
  Integer PrevLastTop = 0;   // top of the next-to-last fully visible row
  Integer LastTop = 0;       // top of the last fully visible row
  Integer LastBottom = 0;    // bottom of the last fully visible row
};

// The rows on screen in screen order (index 0 at the data top). The binding subclasses it to
// make its own row class (NewRowDef).
class TtxCustomRowDefs : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TtxCustomRowDefs(TCustomTabrix* AGrid);
  // Frees every row definition first.
  void BeforeDestruction() override;

  // A new row definition of the binding's class, appended to this list.
  virtual TtxCustomRowDef* NewRowDef() = 0;

  TCustomTabrix* Grid() const { return FGrid; }
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  Integer Count() const { return GetCount(); }
  // Raises EListError for an index out of range.
  TtxCustomRowDef* GetItem(Integer Index) const;
  TtxCustomRowDef* Items(Integer Index) const { return GetItem(Index); }
  // nil when empty.
  TtxCustomRowDef* LastRowDef() const;
  Integer IndexOf(const TtxCustomRowDef* RowDef) const;
  // Frees the row definitions from index 0 until none is left.
  void Clear();
  // The count less the clipped rows other than the first (the first row always counts).
  Integer GetFullyVisibleCount() const;
  // Asks the grid's GetRowDef for absolute row Row; on success the new definition moves to
  // index 0 and is marked temporary as asked. The caller frees it; nil on failure.
  TtxCustomRowDef* CreateRowDef(Integer Row, bool Temporary);
  // The index of the row whose span contains Y (below 0 counts as 0); the last index below all
  // rows; -1 only when there are no rows.
  Integer RowAtY(Integer Y) const;
  // Flags row Index as current and every other one as not; the grid's current on-screen row
  // becomes Index when that row exists, else -1.
  void SetCurrent(Integer Index);
  // Fills the scroll cache when more than four rows are fully visible, else clears it.
  void CacheScrollMetrics();
  const TtxRowScrollCache& ScrollCache() const { return FScrollCache; }

 private:
  friend class TtxCustomRowDef;
  TCustomTabrix* FGrid;
  std::vector<TtxCustomRowDef*> FItems;
  TtxRowScrollCache FScrollCache;
};

// ---- TtxColumnCells / TtxCellDef -------------------------------------------------------------

// One cell of a column in one on-screen row; its height is the column's per-line cell height.
class TtxCellDef : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Appends itself to ACells (and takes its height from the column).
  explicit TtxCellDef(TtxColumnCells* ACells);
  // Leaves its list.
  void BeforeDestruction() override;

  TtxColumnCells* Owner() const { return FOwner; }
  Integer GetIndex() const;
  void SetIndex(Integer NewIndex);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  // Takes the owning column's per-line cell height (RowLineHeight).
  void UpdateHeight();

 private:
  friend class TtxColumnCells;
  TtxColumnCells* FOwner;
  Integer FHeight = 0;
};

// The cells of one column (user and system columns alike), one per row definition in the same
// order. Owned by its column.
class TtxColumnCells : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TtxColumnCells(TtxCustomColumn* AColumn);
  // Frees its cell definitions.
  void BeforeDestruction() override;

  TtxCustomColumn* Column() const { return FColumn; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // A new cell definition appended.
  TtxCellDef* AddCell();
  // Raises EListError for an index out of range.
  TtxCellDef* GetCell(Integer Index) const;
  Integer IndexOf(const TtxCellDef* Cell) const;
  // Frees the cell at Index (EListError when out of range).
  void DeleteCell(Integer Index);
  void Clear();

 private:
  friend class TtxCellDef;
  TtxCustomColumn* FColumn;
  std::vector<TtxCellDef*> FItems;
};

// ---- band record reset -------------------------------------------------------------------------

// Resets a band record before the band layout fills it: both indexes -1, the five column bounds
// unset ($80000000), every width, position, count and flag 0 or False.
void ResetGroupInfo(TtxGroupInfo& Info);
