#pragma once
// Columns, the column collection with its bands, scaling and the column sizer.
//
// A grid's columns are a flat, ordered collection; the collection turns them into bands (vertical
// strips of one or more lines, each line one or more columns side by side, every line of a band
// as wide as the others). Band records live only between two layouts: BuildLayout re-creates
// them, so nobody keeps a TtxGroupInfo* across a layout; look the band up again by index or by
// one of its columns.

#include <vector>

#include "grid/lu_ctl_footer.h"
#include "grid/lu_ctl_types.h"
#include "platform/classes/collection.h"
#include "platform/classes/lists.h"
#include "platform/classes/persistent.h"

class TFiler;
class TReader;
class TWriter;
class TComponent;

// ---- constants of the band layout ---------------------------------------------------------------

// A column bound of a band that is not set (no showing column, no scrolling band, ...).
constexpr Integer LayoutUnset = static_cast<Integer>(0x80000000u);
// The upper size limit of a scaled column or band.
constexpr Integer ScaleMaxSize = 0x0FFFFFFF;
// A column is never narrower than this.
constexpr Integer MinColumnWidth = 2;
// The published default width of a column.
constexpr Integer DefaultColumnWidth = 45;

// The layout operation a collection runs (LayoutOperation); while one runs, collection updates
// wait and column moves are plain moves.
constexpr Integer loNone = 0;
constexpr Integer loPlace = 1;
constexpr Integer loDetach = 2;
constexpr Integer loRegroupFixed = 3;
constexpr Integer loAddAt = 4;
constexpr Integer loMoveBand = 5;

// AssignProperties groups (Parts bits); the rest is copied only with CopyAll.
constexpr Integer capLayout = 1;     // Width, LayoutLevel, LayoutIndex, ordinals, Fixed
constexpr Integer capVisible = 2;    // Visible
constexpr Integer capState = 4;      // TitleState, SortOrder, FooterState, DataGroupIndex
constexpr Integer capVisual = 8;     // OptionsVisual, Color, Alignment, VertAlignment, Font
constexpr Integer capBehavior = 128; // OptionsBehavior

// Geometry flags of GetTitleRect, GetCellRect and GetFooterRect.
constexpr Integer grIncludeLines = 1;   // the lines right of and below the rectangle belong to it
constexpr Integer grBottomLine = 2;     // cells: 1 px at the bottom unless on the last line
constexpr Integer grRelative = 4;       // relative to the title (footer, row) band

// ---- one band -----------------------------------------------------------------------------------

// One band of a collection's layout, a plain record owned by the collection's band list.
class TtxGroupInfo {
 public:
  // Starts reset (ResetGroupInfo, grid/lu_ctl_rows.h).
  TtxGroupInfo();

  Integer Index;         // band index; negative (-n..-1) in the system collection
  Integer LayoutNumber;  // number among all band starts, bands without showing columns counted
  Integer EdgeKind;      // 0 inner, 1 last fixed band, 2 last scrolling band, 3 last band
  Integer FirstColumn, LastColumn;                  // collection (grid-wide) indexes
  Integer FirstShowing, SecondShowing, LastShowing;  // LayoutUnset = none
  Integer LineCount;
  bool SingleColumn;
  Integer Width;         // widest line (+ the group indent in band 0 of the user columns)
  Integer FullWidth;     // Width + LineWidth
  Integer MinWidth;      // widest line minimum (2 px per showing column)
  Integer LineWidth;     // the designer's vertical line after this band
  Integer ContentWidth;  // width of the last line (all lines are kept equal)
  Integer X;             // from the start of the collection
  TtxColumnFixed Fixed;
  bool HasFixedWidth, HasStandalone;
  bool InView;
  Integer ScreenX;
};

// The band column geometry uses for a column that has no band (made by the unit's start-up).
TtxGroupInfo* DefaultBand();

// ---- what the layout keeps per column -----------------------------------------------------------

struct TtxColumnLowLevelInfo {
  bool LastInLine = false;
  bool OnLastLine = false;
  Integer X = 0;  // offset inside its line; -1 while not showing
  TtxCustomColumn* PrevShowing = nullptr;
  TtxCustomColumn* NextShowing = nullptr;
};

// What DrawTitle and DrawFooter report when asked to measure.
struct TtxColumnDrawInfo {
  bool Clipped = false;
  Integer NeededWidth = 0;
};

// ---- footer look ---------------------------------------------------------------------------------

// The footer look of one column; every change (and Assign) repaints the column's footer.
class TtxFooterAttrs : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxFooterAttrs(TtxCustomColumn* AColumn = nullptr) : FColumn(AColumn) {}

  // From another footer look its four values; nil resets them.
  void Assign(TPersistent* Source) override;
  void Reset();

  TtxCustomColumn* Column() const { return FColumn; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value);
  const TFontName& FontName() const { return FFontName; }
  void SetFontName(const TFontName& Value);

 private:
  void Changed();

  TtxCustomColumn* FColumn;
  TColor FColor = clNone;
  TColor FFontColor = clNone;
  TFontStyles FFontStyle;
  TFontName FFontName;
};

// ---- the column ----------------------------------------------------------------------------------

class TtxCustomColumn : public TCollectionItem {
 public:
  using TCreateArg = TCollection*;
  explicit TtxCustomColumn(TCollection* ACollection);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The parts made by the virtual factories, the GID and the cells of the grid's rows.
  void AfterConstruction() override;
  // Leaves its band (a hidden column is shown in the layout first) and unsorts and ungroups
  // itself while the binding's overrides still answer; then frees its parts.
  void BeforeDestruction() override;

  // Virtual operations, in slot order.
  virtual Integer CalcCellHeight(Integer Lines, Integer Margins);
  virtual void PrepareCellCanvas(TCanvas* Canvas, Integer Row);
  virtual void ComponentFreed(TComponent* AComponent);
  virtual void BeforeRemove();
  virtual void SettingsChanged() = 0;
  virtual void CaptionChanged();
  virtual bool IsCaptionStored() const;
  virtual TAlignment GetDefaultAlignment();
  virtual void GetFieldName(String& Value);
  virtual void SetFieldName(const String& Value);
  virtual TtxCustomColumnFilter* CreateFilter();
  virtual bool GetExtraFlag();
  virtual bool StartEdit() = 0;
  virtual bool EditsOnAnyKey();
  virtual bool IsAssignableFrom(TPersistent* Source);
  virtual void AssignProperties(TtxCustomColumn* Source, bool CopyAll, Integer Parts);
  virtual void AssignExtra(TtxCustomColumn* Source);
  virtual void InitAddedColumn(TtxCustomColumn* Template);
  virtual void GetCaption(String& Value) = 0;
  // Dynamic hooks.
  virtual void VisibleChanged();
  virtual TtxCustomFooterValue* CreateFooterValue();
  virtual void BeforeSetIndex(Integer NewIndex);
  virtual void AfterSetIndex(Integer NewIndex);

  // Overrides of the collection item.
  void Assign(TPersistent* Source) override;
  String GetDisplayName() const override;
  void SetIndex(Integer Value) override;
  void DefineProperties(TFiler* Filer) override;

  // Where the column lives.
  TCustomTabrix* GetGrid() const;
  TtxCustomColumns* GetColumns() const;
  // Collection index; system columns -n..-1.
  Integer GetGridIndex() const;

  bool IsShowing() const;
  bool IsSelectable() const;
  bool StartsBand() const { return FLayoutLevel == 0 && FLayoutIndex == 0; }
  bool HasFilterButton() const;
  void GetFilterButtonRect(bool FromGroupPanel, TRect& Rect);
  bool IsEditingColumn() const;
  void FitWidth(Word Parts, Integer Extra);
  void AssignCellFont(TFont* Font);
  void GetFooterText(String& Text);
  void SetFooterText(const String& Text);
  Integer CalcTitleHeight(Integer Lines, Integer Margins);
  void GetTitleRect(Integer Flags, TRect& Rect);
  void GetCellRect(Integer Row, Integer Flags, TRect& Rect);
  void GetFooterRect(TtxCustomRowDef* RowDef, Integer Flags, TRect& Rect);
  void DrawTitle(TCanvas* Canvas, Integer DX, Integer DY, TtxColumnDrawInfo* Info);
  void DrawFooter(TCanvas* Canvas, Integer DX, Integer DY, TtxColumnDrawInfo* Info);

  // Repaint requests; silent while Assigning, while the grid loads or without a grid.
  void Invalidate();
  void InvalidateTitle();
  void InvalidateFooter();
  void RefreshMetrics();

  // Sorting and grouping write paths.
  void ChangeTitleState(TtxColumnTitleState State, bool Exclusive, bool Notify);
  void UpdateFooterDataType();

  // ---- properties ----
  const String& GID() const { return FGID; }
  void SetGID(const String& Value) { FGID = Value; }
  Integer SortOrder() const { return FSortOrder; }
  void SetSortOrder(Integer Value) { FSortOrder = Value; }
  bool Assigning() const { return FAssigning; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TtxColumnTitleState TitleState() const { return FTitleState; }
  void SetTitleState(TtxColumnTitleState Value);
  TtxColumnFooterState FooterState() const { return FFooterState; }
  void SetFooterState(TtxColumnFooterState Value);
  TtxCustomColumnFilter* Filter() const { return FFilter; }
  Integer DataGroupIndex() const { return FDataGroupIndex; }
  void SetDataGroupIndex(Integer Value);
  TtxGroupInfo* Band() const { return FBand; }
  void SetBand(TtxGroupInfo* Value) { FBand = Value; }
  // The band geometry uses: the column's own, else the default band.
  TtxGroupInfo* GeometryBand() const;
  TtxColumnLowLevelInfo& LowLevelInfo() { return FLowLevelInfo; }
  const TtxColumnLowLevelInfo& LowLevelInfo() const { return FLowLevelInfo; }
  TtxCellAttrs* CellAttrs() const { return FCellAttrs; }
  TtxFooterAttrs* FooterAttrs() const { return FFooterAttrs; }
  void SetFooterAttrs(TtxFooterAttrs* Value) { FFooterAttrs->Assign(Value); }
  TtxCustomFooterValue* FooterValue() const { return FFooterValue; }
  void SetFooterValue(TtxCustomFooterValue* Value);
  TtxColumnCells* Cells() const { return FCells; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer LayoutLevel() const { return FLayoutLevel; }
  void SetLayoutLevel(Integer Value);
  Integer LayoutIndex() const { return FLayoutIndex; }
  void SetLayoutIndex(Integer Value);
  // Line number and position inside the line among showing columns; -1 while not showing.
  Integer LevelOrdinal() const { return FLevelOrdinal; }
  void SetLevelOrdinal(Integer Value) { FLevelOrdinal = Value; }
  Integer LineIndex() const { return FLineIndex; }
  void SetLineIndex(Integer Value) { FLineIndex = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TtxColumnFixed Fixed() const { return FFixed; }
  void SetFixed(TtxColumnFixed Value);
  TtxColumnVisualOptions OptionsVisual() const { return FOptionsVisual; }
  void SetOptionsVisual(TtxColumnVisualOptions Value);
  TtxColumnBehaviorOptions OptionsBehavior() const { return FOptionsBehavior; }
  void SetOptionsBehavior(TtxColumnBehaviorOptions Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TzoDefAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TzoDefAlignment Value);
  // Made (Transparent) on first read.
  TBitmap* TitleGlyph();
  void SetTitleGlyph(TBitmap* Value);
  bool HasTitleGlyph() const;  // present and not empty
  bool IsTitleGlyphStored() const { return HasTitleGlyph(); }
  Integer TitleImageIndex() const { return FTitleImageIndex; }
  void SetTitleImageIndex(Integer Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TzoDefAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TzoDefAlignment Value);
  TzoDefLayout VertAlignment() const { return FVertAlignment; }
  void SetVertAlignment(TzoDefLayout Value);
  // Made on first read; its change refreshes the metrics.
  TChildFont* Font();
  void SetFont(TChildFont* Value);
  bool HasFont() const { return FFont != nullptr; }
  bool IsFontStored() const { return FFont != nullptr; }
  String FieldName();
  void SetFieldNameProp(const String& Value) { SetFieldName(Value); }
  // Per-line heights of the column's band, set by the grid's metrics.
  Integer TitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(Integer Value) { FTitleHeight = Value; }
  Integer RowLineHeight() const { return FRowLineHeight; }
  void SetRowLineHeight(Integer Value) { FRowLineHeight = Value; }
  Integer FooterHeight() const { return FFooterHeight; }
  void SetFooterHeight(Integer Value) { FFooterHeight = Value; }
  bool Removing() const { return FRemoving; }

 protected:
  ~TtxCustomColumn() override;

 private:
  friend class TtxCustomColumns;
  void FontChanged(TObject* Sender);
  void ReadGID(TReader* Reader);
  void WriteGID(TWriter* Writer);
  void ReadSortOrder(TReader* Reader);
  void WriteSortOrder(TWriter* Writer);
  bool InLayout() const;  // in a grid's collection, not loading, collection not in an update
  void ShowInLayout();    // a hidden column becomes visible in the layout (bands rebuilt)
  void SetVisibleDirect(bool Value) { FVisible = Value; }
  // x of the column on screen: its band's ScreenX plus its offset in its line.
  Integer ScreenLeft() const;
  bool InBandZeroOfUsers() const;
  void StripRect(Integer LineHeight, Integer TopLine, Integer BottomLine, Integer Origin, Integer Flags,
                 TRect& Rect) const;
  // Every width change goes through here, so the collection knows its measure went stale.
  void StoreWidth(Integer Value);
  void MoveInBand(Integer Level, Integer Index);

  String FGID;
  Integer FSortOrder = -1;
  bool FAssigning = false;
  Integer FTag = 0;
  TPopupMenu* FPopupMenu = nullptr;
  bool FReadOnly = false;
  TtxColumnTitleState FTitleState = tsSortedNone;
  TtxColumnFooterState FFooterState = fsNone;
  TtxCustomColumnFilter* FFilter = nullptr;
  Integer FDataGroupIndex = -1;
  TtxGroupInfo* FBand = nullptr;
  TtxColumnLowLevelInfo FLowLevelInfo;
  TtxCellAttrs* FCellAttrs = nullptr;
  TtxFooterAttrs* FFooterAttrs = nullptr;
  TtxCustomFooterValue* FFooterValue = nullptr;
  TtxColumnCells* FCells = nullptr;
  Integer FWidth = DefaultColumnWidth;
  Integer FLayoutLevel = 0;
  Integer FLayoutIndex = 0;
  Integer FLevelOrdinal = 0;
  Integer FLineIndex = 0;
  bool FVisible = true;
  TtxColumnFixed FFixed = cfNone;
  TtxColumnVisualOptions FOptionsVisual;
  TtxColumnBehaviorOptions FOptionsBehavior;
  String FCaption;
  TzoDefAlignment FCaptionAlignment = talDefault;
  TBitmap* FTitleGlyph = nullptr;
  Integer FTitleImageIndex = -1;
  TColor FColor = clNone;
  TzoDefAlignment FAlignment = talDefault;
  TzoDefLayout FVertAlignment = tlaDefault;
  TChildFont* FFont = nullptr;
  Integer FTitleHeight = 0;
  Integer FRowLineHeight = 0;
  Integer FFooterHeight = 0;
  bool FRemoving = false;
};

// ---- proportional spreading -----------------------------------------------------------------------

struct TScaleableItem {
  Integer Size = 0;
  Integer MinSize = 0;
  Integer MaxSize = 0;
  bool Locked = false;
};

// Sizes that share a total: one item (or the whole list) gets a new size and the others absorb
// the difference in proportion to their sizes, each within its limits.
class TScaleableItems : public TList {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TScaleableItems() = default;
  ~TScaleableItems() override;

  // Fixed makes MinSize = MaxSize = Size.
  void Add(Integer Size, bool Fixed, Integer MinSize, Integer MaxSize);
  TScaleableItem* Items(Integer Index) const { return static_cast<TScaleableItem*>(TList::Items(Index)); }
  void Delete(Integer Index) override;
  void Clear() override;
  Int64 Sum() const;
  // Item Index (-1: the whole list) takes NewSize; always ends with every item in its limits.
  void Scale(Integer NewSize, Integer Index);

 private:
  // The primitive: within the limits Size := S (True); else Locked and clamped (False).
  static bool SetSize(TScaleableItem* Item, Int64 S);
  // Proportional passes over [First, Last) sharing Delta by Sum; answers Hits.
  static Integer ProportionalPasses(TScaleableItems* Items, Integer First, Integer Last, Int64& Sum,
                                    Int64& Delta);
  static void OnePixelPass(TScaleableItems* Items, Integer First, Integer Last, Int64& Delta);
};

// ---- the collection ----------------------------------------------------------------------------------

class TtxCustomColumns : public TCollection {
 public:
  explicit TtxCustomColumns(TCustomTabrix* AGrid);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The item class comes from GetColumnClass.
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // Virtual operations, after those of the collection.
  virtual TClass GetColumnClass() = 0;
  virtual bool IsAssignableFrom(TPersistent* Source);
  virtual void DataGroupingChanged(TtxCustomColumns* Source);

  void Assign(TPersistent* Source) override;
  void Update(TCollectionItem* Item) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  TPersistent* GetOwner() override;
  // A column that leaves the collection leaves the selectable list, and the grid forgets it.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

  // ---- lookups (a negative index reaches the system collection: -1 is its last) ----
  TtxCustomColumn* GetColumn(Integer Index) const;
  TtxGroupInfo* GetBand(Integer Index) const;
  Integer IndexOf(const TtxCustomColumn* Column) const;
  bool InSameBand(Integer IndexA, Integer IndexB) const;
  // The system collection for a negative index, else this one; Index made local.
  const TtxCustomColumns* Resolve(Integer& Index) const;

  // ---- counted lists ----
  Integer GetShowingCount() const;
  TtxCustomColumn* GetShowing(Integer N) const;
  Integer GetSortedCount() const;
  TtxCustomColumn* GetSorted(Integer N) const;
  Integer GetFooterCount() const;
  TtxCustomColumn* GetFooter(Integer N) const;
  Integer GetFilteredCount() const;
  TtxCustomColumn* GetFiltered(Integer N) const;
  Integer GetGroupedCount() const;
  TtxCustomColumn* GetGrouped(Integer GroupIndex) const;
  Integer GetSelectableCount() const { return static_cast<Integer>(FSelectableColumns.size()); }
  TtxCustomColumn* GetSelectable(Integer N) const;

  // ---- layout ----
  void BuildLayout();
  void CalcBandWidths();
  void ResizeLine(TtxGroupInfo* Band, Integer Line, Integer ColumnIndex, Integer Size, bool Propagate,
                  Integer Delta);
  void SetBandLines(TtxGroupInfo* Band, Integer Width);
  void FitBand(TtxGroupInfo* Band, Integer NewWidth, Integer Delta);
  void FitColumns(bool DoFixed, bool DoScrolling);
  void PositionBands(bool ScrollToCurrent, bool Recount);
  void Relayout();
  void UpdateBandFlags(TtxGroupInfo* Band);
  void NormalizeBand(TtxGroupInfo* Band);
  bool IsColumnInView(TtxCustomColumn* Column, bool InViewFlagOnly) const;
  void UpdateSelectable();
  Integer NearestSelectable() const;

  // ---- layout operations ----
  void PlaceColumn(TtxCustomColumn* Column, TtxGroupInfo* Band, Integer Level, Integer Index);
  void DetachColumn(TtxCustomColumn* Column, TtxGroupInfo* Band);
  void MoveBand(TtxGroupInfo* Band, TtxGroupInfo* Before);
  TtxCustomColumn* AddColumnAt(TtxGroupInfo* Band, Integer Level, Integer Index,
                               TtxCustomColumn* Template);
  void RegroupFixed();
  // Sort orders after a change of sorting or grouping; answers whether anything changed.
  bool RenumberSortOrder();

  // ---- state ----
  TCustomTabrix* Grid() const { return FGrid; }
  bool IsSystem() const { return FIsSystem; }
  void SetIsSystem(bool Value) { FIsSystem = Value; }
  TtxCustomColumns* Partner() const { return FPartner; }
  void SetPartner(TtxCustomColumns* Value) { FPartner = Value; }
  bool Assigning() const { return FAssigning; }
  bool InUpdate() const { return FInUpdate; }
  Integer LayoutOperation() const { return FLayoutOperation; }
  bool AutoColumnFit() const { return FAutoColumnFit; }
  void SetAutoColumnFit(bool Value) { FAutoColumnFit = Value; }
  Integer AvailableWidth() const { return FAvailableWidth; }
  void SetAvailableWidth(Integer Value) { FAvailableWidth = Value < 0 ? 0 : Value; }
  Integer BandCount() const { return FBands.Count(); }
  Integer TotalWidth() const { return FTotalWidth; }
  Integer FixedWidth() const { return FFixedWidth; }
  bool HasBands() const { return FHasBands; }
  bool HasFixedBands() const { return FHasFixedBands; }
  bool HasScrollingBands() const { return FHasScrollingBands; }
  Integer LastFixedBand() const { return FLastFixedBand; }
  Integer FirstScrollingBand() const { return FFirstScrollingBand; }
  Integer LastScrollingBand() const { return FLastScrollingBand; }
  Integer FirstVisibleScrollBand() const { return FFirstVisibleScrollBand; }
  void SetFirstVisibleScrollBand(Integer Value) { FFirstVisibleScrollBand = Value; }
  Integer LastVisibleBand() const { return FLastVisibleBand; }
  Integer ScrollPositions() const { return FScrollPositions; }
  bool HasSelectable() const { return FHasSelectable; }
  // The group indent this collection's band 0 carries (0 for the system collection or
  // without a grid).
  Integer GroupIndent() const;

 protected:
  ~TtxCustomColumns() override;

 private:
  friend class TtxCustomColumn;
  // Bands by local (0-based) position in the band list.
  TtxGroupInfo* LocalBand(Integer I) const { return FBands.Items(I); }
  // A band's position in the band list, from its (possibly negative) Index.
  Integer LocalIndex(const TtxGroupInfo* Band) const;
  TtxCustomColumn* Col(Integer LocalIndex) const {
    return static_cast<TtxCustomColumn*>(GetItem(LocalIndex));
  }
  // Collection (local) index of a band column bound, which is grid-wide in the system collection.
  Integer LocalColumn(Integer BandColumn) const;
  void MoveColumn(TtxCustomColumn* Column, Integer NewIndex);
  std::vector<TtxGroupInfo*> ScrollingBands() const;
  void BandItems(TScaleableItems& Items, const std::vector<TtxGroupInfo*>& Bands);
  Integer BandLineCount(const TtxGroupInfo* Band) const;
  void SetLinesOfBands(const TScaleableItems& Items, const std::vector<TtxGroupInfo*>& Bands);
  void LayOutAlone();
  // The widths of one band (and the x offsets of its columns); Indent is band 0's group indent.
  // Answers whether the band's lines are all equally wide.
  bool MeasureBand(TtxGroupInfo* Band, Integer Indent);
  // X of every band, TotalWidth and FixedWidth from the bands' full widths.
  void PlaceBands();
  void EndLayoutOperation(TtxCustomColumn* Column);
  static void NormalizeRun(const std::vector<TtxCustomColumn*>& Cols);
  static void KeepBandStart(const std::vector<TtxCustomColumn*>& Cols);

  TCustomTabrix* FGrid;
  bool FIsSystem = false;
  TtxCustomColumns* FPartner = nullptr;
  bool FAssigning = false;
  bool FInUpdate = false;
  Integer FLayoutOperation = loNone;
  bool FAutoColumnFit = false;
  Integer FAvailableWidth = 0;
  TzoList<TtxGroupInfo> FBands;
  Integer FTotalWidth = 0;
  Integer FFixedWidth = 0;
  bool FHasBands = false;
  bool FHasFixedBands = false;
  bool FHasScrollingBands = false;
  Integer FLastFixedBand = LayoutUnset;
  Integer FFirstScrollingBand = LayoutUnset;
  Integer FLastScrollingBand = LayoutUnset;
  Integer FFirstVisibleScrollBand = -1;
  Integer FLastVisibleBand = -1;
  Integer FScrollPositions = 0;
  std::vector<TtxCustomColumn*> FSelectableColumns;
  bool FHasSelectable = false;
  // Counts the column width changes; the last full measure saw this count (-1: not valid).
  Int64 FWidthStamp = 0;
  Int64 FMeasuredStamp = -1;
  // Set by BuildLayout until the bands are first placed: while the others are not measured yet
  // their positions would be wrong anyway, so fitting one band skips re-placing all of them
  // (a layout fits every band, which would otherwise cost bands x bands).
  bool FPlacementPending = false;
};

// Type information of the column's enumerations and sets (for the bindings' published lists).
PTypeInfo TypeInfo_TtxColumnTitleState();
PTypeInfo TypeInfo_TtxColumnFooterState();
PTypeInfo TypeInfo_TtxColumnFixed();
PTypeInfo TypeInfo_TtxColumnVisualOptions();
PTypeInfo TypeInfo_TtxColumnBehaviorOptions();

// ---- the column sizer -----------------------------------------------------------------------------

// Tracks the mouse while a column border is dragged; one instance for the program.
class TtxColumnSizer : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TtxColumnSizer() = default;

  bool HitTestBorder(TCustomTabrix* Grid, Integer X, Integer Y);
  void BeginSize(TCustomTabrix* Grid, Integer X);
  void TrackSize(TCustomTabrix* Grid, Integer X);
  void EndSize(TCustomTabrix* Grid, Integer X);
  // A column freed while it is being sized is forgotten (the sizing ends without a width).
  void ColumnFreed(TtxCustomColumn* AColumn) {
    if (AColumn == FColumn) FColumn = nullptr;
  }

  TtxCustomColumn* Column() const { return FColumn; }
  Integer MinX() const { return FMinX; }
  Integer MaxX() const { return FMaxX; }
  Integer LineX() const { return FLineX; }

 private:
  void DrawLine(TCustomTabrix* Grid, Integer X);

  TtxCustomColumn* FColumn = nullptr;
  Integer FMinX = 0;
  Integer FMaxX = 0;
  Integer FLineX = 0;
};

// The program's sizer and its hot zone (MulDiv(screen height, 8, 640), taken at start-up).
TtxColumnSizer* ColumnSizer();
Integer ColumnSizerHotZone();
// The unit's start-up and end call these (grid/lu_grid_units.cpp): the sizer with its hot zone
// and the default band are made, and freed.
void InitColumnLayout();
void DoneColumnLayout();
