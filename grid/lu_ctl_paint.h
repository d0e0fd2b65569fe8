#pragma once
// Paint information, row and cell attributes and the designer base.
//
// A grid hands its designer a TtxPaintInfo for every paint; the designer (a component many
// grids share) carries the look and, in TtxBaseDesigner, the pipeline that draws each
// on-screen row into a strip one row high and copies it to the off-screen bitmap. The row
// attributes are filled by the grid for every painted row and decide the colours and fonts.

#include <functional>
#include <vector>

#include "grid/lu_ctl_types.h"
#include "platform/classes/component.h"
#include "platform/classes/persistent.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/types.h"
#include "runtime/lu_rtm.h"

class TCanvas;
class TFont;

// ---- cell attributes ---------------------------------------------------------------------------

// The state of one cell while it is painted: its colour (clNone: not set) and three flags.
// The edits of the bindings hand out a shared instance to their painters.
class TzoCellAttrs : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TzoCellAttrs() = default;

  // Colour clNone, every flag off.
  virtual void Reset();

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool Focused() const { return FFocused; }
  void SetFocused(bool Value) { FFocused = Value; }
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value) { FPressed = Value; }
  bool Hot() const { return FHot; }
  void SetHot(bool Value) { FHot = Value; }

 private:
  TColor FColor = clNone;
  bool FFocused = false;
  bool FPressed = false;
  bool FHot = false;
};

// The font and fill settings that rows and cells both carry.
class TtxLookAttrs {
 public:
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { FFontColor = Value; }
  // Styles added to the font.
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value) { FFontStyle = Value; }
  // '' = none.
  const String& FontName() const { return FFontName; }
  void SetFontName(const String& Value) { FFontName = Value; }
  // For a cell: its colour wins over the row's; for a row: its colour also covers cells whose
  // column has cvoForeColorFill.
  bool Fill() const { return FFill; }
  void SetFill(bool Value) { FFill = Value; }
  // The colour is drawn in its soft tint.
  bool UltraSoft() const { return FUltraSoft; }
  void SetUltraSoft(bool Value) { FUltraSoft = Value; }

 protected:
  // Never destroyed on its own: it is a part of the attribute objects.
  ~TtxLookAttrs() = default;
  // Font colour clNone, no style or name, Fill and UltraSoft off.
  void ResetLook();
  // Lays the settings over Font: the name when set, the colour unless clNone, the styles added.
  void ApplyLook(TFont* Font) const;

 private:
  TColor FFontColor = clNone;
  TFontStyles FFontStyle;
  String FFontName;
  bool FFill = false;
  bool FUltraSoft = false;
};

// A column's cell attributes for the row being painted (each column owns one).
class TtxCellAttrs : public TzoCellAttrs, public TtxLookAttrs {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TtxCellAttrs() = default;

  // Colour and font colour clNone, no style or name, every flag off.
  void Reset() override;

  bool IsCurrentCell() const { return FIsCurrentCell; }
  void SetIsCurrentCell(bool Value) { FIsCurrentCell = Value; }

 private:
  friend class TtxCustomRowAttrs;
  bool FIsCurrentCell = false;
};

// ---- row attributes ----------------------------------------------------------------------------

// The colours and fonts of the row being painted (and its cells, through the columns' cell
// attributes). The grid resets and fills them for every row (GetRowAttrs); the bindings
// subclass them to hand the values to their row-attribute events.
class TtxCustomRowAttrs : public TObject, public TtxLookAttrs {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxCustomRowAttrs(TCustomTabrix* AGrid);

  // Records the row and its absolute record index.
  virtual void SetRowDef(TtxCustomRowDef* Value);

  // Colour and font colour clNone, no style or name, every flag off, Row and StripIndex 0,
  // and the cell attributes of every column of both collections reset.
  void Reset();

  // The row colour; with UltraSoft its soft tint, or the soft tint of Default when the row has
  // no colour.
  TColor GetRowColor(TColor Default) const;
  // The colour of the cell of the column at the grid-wide ColumnIndex (see the source for the
  // table of cases).
  TColor GetCellColor(Integer ColumnIndex, TColor FixedColor, TColor Default) const;
  // Lays the row's font settings over Font, then those of the column's cell.
  void ApplyFont(TFont* Font, Integer ColumnIndex) const;

  TCustomTabrix* Grid() const { return FGrid; }
  TtxCustomRowDef* RowDef() const { return FRowDef; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }
  Integer StripIndex() const { return FStripIndex; }
  void SetStripIndex(Integer Value) { FStripIndex = Value; }
  bool IsCurrent() const { return FIsCurrent; }
  void SetIsCurrent(bool Value) { FIsCurrent = Value; }
  bool IsFocused() const { return FIsFocused; }
  void SetIsFocused(bool Value) { FIsFocused = Value; }
  bool IsSelected() const { return FIsSelected; }
  void SetIsSelected(bool Value) { FIsSelected = Value; }
  bool IsHot() const { return FIsHot; }
  void SetIsHot(bool Value) { FIsHot = Value; }

 protected:
  // The cell attributes of the column at the grid-wide index; nullptr when there is none.
  TtxCellAttrs* CellAttrsOf(Integer ColumnIndex) const;
  TtxCustomColumn* ColumnOf(Integer ColumnIndex) const;

 private:
  TCustomTabrix* FGrid;
  TtxCustomRowDef* FRowDef = nullptr;
  TColor FColor = clNone;
  Integer FRow = 0;
  Integer FStripIndex = 0;
  bool FIsCurrent = false;
  bool FIsFocused = false;
  bool FIsSelected = false;
  bool FIsHot = false;
};

// ---- paint information -------------------------------------------------------------------------

// What a grid hands its designer for one paint (one per grid, made by the grid, which owns it).
// It owns the row attributes, which it asks of the grid's CreateRowAttrs.
class TtxPaintInfo : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxPaintInfo(TCustomTabrix* AGrid);
  // Asks the grid for its row attributes (a virtual factory of the grid).
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The grid positions its data on on-screen Row and fills the row attributes for it.
  void BeginRow(Integer Row);
  // The grid returns to its data source's own position.
  void EndRow();
  // The on-screen row between BeginRow and EndRow; -1 outside.
  Integer Row() const { return FRow; }

  TCustomTabrix* Grid() const { return FGrid; }
  // The user column collection (its bands are the user band list).
  TtxCustomColumns* Columns() const;
  TtxCustomIndicatorParams* IndicatorParams() const;
  TtxCustomRowDefs* RowDefs() const;
  TtxCustomRowAttrs* RowAttrs() const { return FRowAttrs; }

  // Canvas of the off-screen bitmap that covers PaintRect; while one of the grid's drawing
  // hooks (DrawRow, DrawGroupPanel, DrawCaption, DrawIndicatorCell) runs in the pipeline, the
  // strip's, in whose coordinates the hook is given its rectangle.
  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }
  // Canvas of the strip of the designer's current step.
  TCanvas* StripCanvas() const { return FStripCanvas; }
  void SetStripCanvas(TCanvas* Value) { FStripCanvas = Value; }
  // The client area being painted.
  const TRect& PaintRect() const { return FPaintRect; }
  void SetPaintRect(const TRect& Value) { FPaintRect = Value; }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  // Band indexes in view that meet PaintRect (system bands negative).
  Integer FirstBand() const { return FFirstBand; }
  void SetFirstBand(Integer Value) { FFirstBand = Value; }
  Integer LastBand() const { return FLastBand; }
  void SetLastBand(Integer Value) { FLastBand = Value; }
  // On-screen rows to paint; -1 when none.
  Integer FirstRow() const { return FFirstRow; }
  void SetFirstRow(Integer Value) { FFirstRow = Value; }
  Integer LastRow() const { return FLastRow; }
  void SetLastRow(Integer Value) { FLastRow = Value; }
  // The part flags (pp...).
  Word Parts() const { return FParts; }
  void SetParts(Word Value) { FParts = Value; }
  bool HasPart(Word Part) const { return (FParts & Part) != 0; }

  // The grid's title band height, footer height, band by grid-wide index (nullptr when there
  // is none), number of user bands, indicator width and the screen x of band 0.
  Integer GetTitleHeight() const;
  Integer GetFooterHeight() const;
  TtxGroupInfo* GetBand(Integer Index) const;
  Integer GetBandCount() const;
  Integer GetIndicatorWidth() const;
  Integer GetBand0X() const;

 private:
  TCustomTabrix* FGrid;
  TtxCustomRowAttrs* FRowAttrs = nullptr;
  TCanvas* FCanvas = nullptr;
  TCanvas* FStripCanvas = nullptr;
  TRect FPaintRect;
  TColor FBackgroundColor = clWindow;
  Integer FFirstBand = 0;
  Integer FLastBand = -1;
  Integer FFirstRow = -1;
  Integer FLastRow = -1;
  Word FParts = 0;
  Integer FRow = -1;
};

// ---- cell margins ------------------------------------------------------------------------------

// Four margins of a kind of cell (titles, cells, footers, node rows), 2 on every side.
class TtxCellMargins : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // ADesigner is told (re-measure) when a margin changes; nullptr for a free-standing set.
  explicit TtxCellMargins(TtxDesigner* ADesigner = nullptr);

  // From other margins: the four values (one re-measure when any changed); else the
  // assignment error.
  void Assign(TPersistent* Source) override;
  // Moves Left and Top in by the left and top margins, Right and Bottom by the others.
  void Apply(TRect& Rect) const;

  // Each setter raises EluError "Value can not be negative (%d)" for a negative value and
  // keeps the old one.
  Integer LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(Integer Value);
  Integer TopMargin() const { return FTopMargin; }
  void SetTopMargin(Integer Value);
  Integer RightMargin() const { return FRightMargin; }
  void SetRightMargin(Integer Value);
  Integer BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(Integer Value);

 private:
  void SetMargin(Integer& Field, Integer Value);
  void Changed();

  TtxDesigner* FDesigner;
  Integer FLeftMargin = 2;
  Integer FTopMargin = 2;
  Integer FRightMargin = 2;
  Integer FBottomMargin = 2;
};

// ---- the designer ------------------------------------------------------------------------------

// Indexes of the designer's child fonts and margin sets.
constexpr Integer dfCaption = 1;
constexpr Integer dfTitle = 2;
constexpr Integer dfCell = 3;
constexpr Integer dfFooter = 4;
constexpr Integer dfNode = 5;
constexpr Integer dfGroupPanel = 6;
constexpr Integer dmTitle = 1;
constexpr Integer dmCell = 2;
constexpr Integer dmFooter = 3;
constexpr Integer dmNode = 4;

// The look of the grids attached to it: colours, six child fonts, four margin sets and four
// pairs of line widths. Every property change tells the attached grids what to redo (repaint,
// re-measure or re-lay out); nothing is told while the designer loads or assigns. The look
// properties are declared here and published by the concrete designers.
class TtxDesigner : public TComponent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxDesigner(TComponent* AOwner);
  // Takes the line widths from the (overridable) line-width queries.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TtxDesigner() override;

  // From a designer of exactly this class: AssignDesigner with Assigning set, then one
  // re-layout of the grids; otherwise the inherited assignment.
  void Assign(TPersistent* Source) override;
  // A removed grid is detached.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- virtual operations, in slot order ----
  // Insets of the data area's edges: none in the base.
  virtual void GetEdgeInsets(TRect& Rect);
  // May replace the background colour: no change in the base.
  virtual void GetBackgroundColor(TColor& Color);
  // The whole paint; the base fills the client area with the background colour.
  virtual void PaintGrid(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo);
  // The face of a title-like cell outside the title band (a group-panel chip): the base fills
  // Rect with TitleColor on the strip canvas.
  virtual void PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo, const TRect& Rect);
  // The title of every showing column of Band.
  virtual void PaintTitles(TCustomTabrix* Grid, TCanvas* Canvas, TtxGroupInfo* Band, Integer DX,
                           Integer DY);
  // The cells of on-screen Row for the showing columns between the grid-wide indexes whose
  // band is in view: scrolling columns first, fixed ones over them.
  virtual void PaintCells(TCustomTabrix* Grid, TCanvas* Canvas, Integer FirstColumn,
                          Integer LastColumn, Integer Row);
  // A group node row: its button and its text, on the strip canvas.
  virtual void PaintNodeRow(TCustomTabrix* Grid, TtxCustomRowDef* RowDef);
  // The footer of every showing column of Band.
  virtual void PaintFooters(TCustomTabrix* Grid, TCanvas* Canvas, TtxGroupInfo* Band,
                            Integer DX, Integer DY);
  // ---- dynamic operations ----
  // Line widths: vertical (between bands, after the last band), row, title and footer (top,
  // bottom); all 0 in the base.
  virtual void GetVertLineWidths(Integer& Inner, Integer& Last);
  virtual void GetRowLineWidths(Integer& Top, Integer& Bottom);
  virtual void GetTitleLineWidths(Integer& Top, Integer& Bottom);
  virtual void GetFooterLineWidths(Integer& Top, Integer& Bottom);
  // Copies the look of a designer of the same class; nothing in the base.
  virtual void AssignDesigner(TtxDesigner* Source);

  // ---- attached grids ----
  // Both are ignored while the designer is being destroyed.
  void AttachGrid(TCustomTabrix* Grid);
  void DetachGrid(TCustomTabrix* Grid);
  Integer GridCount() const { return static_cast<Integer>(FGrids.size()); }
  TCustomTabrix* Grids(Integer Index) const;
  bool IsAttached(TCustomTabrix* Grid) const;

  // ---- broadcasts (none while loading or assigning) ----
  void RepaintTitles();
  void RepaintFooters();
  void RepaintCurrentRows();
  void RepaintGrids();
  void RelayoutGrids();
  void RemeasureGrids();
  // Asks the four line-width operations, stores the pairs and re-lays out the grids.
  void UpdateLineWidths();
  bool IsAssigning() const { return FAssigning; }

  // ---- fonts and margins by index ----
  // The child font of Index (1 to 6), made on first use.
  TChildFont* GetFont(Integer Index);
  // nullptr frees the font (and re-measures); anything else is assigned into it.
  void SetFont(Integer Index, TChildFont* Value);
  // Whether the font of Index has been made (only then is it stored).
  bool HasFont(Integer Index) const;
  TtxCellMargins* GetMargins(Integer Index) const;
  void SetMargins(Integer Index, TtxCellMargins* Value);

  // ---- line widths ----
  Integer VertLineWidth() const { return FVertLineWidth; }
  Integer LastVertLineWidth() const { return FLastVertLineWidth; }
  Integer RowTopLineWidth() const { return FRowTopLineWidth; }
  Integer RowBottomLineWidth() const { return FRowBottomLineWidth; }
  Integer TitleTopLineWidth() const { return FTitleTopLineWidth; }
  Integer TitleBottomLineWidth() const { return FTitleBottomLineWidth; }
  Integer FooterTopLineWidth() const { return FFooterTopLineWidth; }
  Integer FooterBottomLineWidth() const { return FFooterBottomLineWidth; }

  // ---- not published: set by the concrete designers ----
  // Pressed titles are drawn sunken (shifted), not inverted.
  bool RaisedTitles() const { return FRaisedTitles; }
  void SetRaisedTitles(bool Value) { FRaisedTitles = Value; }
  // The grid may scroll its rows by moving whole rows of pixels.
  bool PixelScrolling() const { return FPixelScrolling; }
  void SetPixelScrolling(bool Value) { FPixelScrolling = Value; }

  // ---- properties ----
  TColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor Value);
  TColor TitleColor() const { return FTitleColor; }
  void SetTitleColor(TColor Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  TColor NodeColor() const { return FNodeColor; }
  void SetNodeColor(TColor Value);
  TColor FooterColor() const { return FFooterColor; }
  void SetFooterColor(TColor Value);
  TColor GroupPanelColor() const { return FGroupPanelColor; }
  void SetGroupPanelColor(TColor Value);
  TColor NodeButtonColor() const { return FNodeButtonColor; }
  void SetNodeButtonColor(TColor Value);
  TColor NodeButtonFrameColor() const { return FNodeButtonFrameColor; }
  void SetNodeButtonFrameColor(TColor Value);
  TColor NodeButtonShadowColor() const { return FNodeButtonShadowColor; }
  void SetNodeButtonShadowColor(TColor Value);
  TColor SelectedCell() const { return FSelectedCell; }
  void SetSelectedCell(TColor Value);
  TColor SelectedRow() const { return FSelectedRow; }
  void SetSelectedRow(TColor Value);
  TColor SelectedCellText() const { return FSelectedCellText; }
  void SetSelectedCellText(TColor Value);
  TColor SelectedRowText() const { return FSelectedRowText; }
  void SetSelectedRowText(TColor Value);
  TColor HiddenSelection() const { return FHiddenSelection; }
  void SetHiddenSelection(TColor Value);
  bool SelectedCellFill() const { return FSelectedCellFill; }
  void SetSelectedCellFill(bool Value);
  bool SelectedRowFill() const { return FSelectedRowFill; }
  void SetSelectedRowFill(bool Value);
  bool UltraSoftSelectedCell() const { return FUltraSoftSelectedCell; }
  void SetUltraSoftSelectedCell(bool Value);
  bool UltraSoftSelectedRow() const { return FUltraSoftSelectedRow; }
  void SetUltraSoftSelectedRow(bool Value);
  TtxFocusRectKind FocusRectKind() const { return FFocusRectKind; }
  void SetFocusRectKind(TtxFocusRectKind Value);

  // Fonts are made on first read.
  TChildFont* CaptionFont() { return GetFont(dfCaption); }
  void SetCaptionFont(TChildFont* Value) { SetFont(dfCaption, Value); }
  TChildFont* TitleFont() { return GetFont(dfTitle); }
  void SetTitleFont(TChildFont* Value) { SetFont(dfTitle, Value); }
  TChildFont* CellFont() { return GetFont(dfCell); }
  void SetCellFont(TChildFont* Value) { SetFont(dfCell, Value); }
  TChildFont* FooterFont() { return GetFont(dfFooter); }
  void SetFooterFont(TChildFont* Value) { SetFont(dfFooter, Value); }
  TChildFont* NodeFont() { return GetFont(dfNode); }
  void SetNodeFont(TChildFont* Value) { SetFont(dfNode, Value); }
  TChildFont* GroupPanelFont() { return GetFont(dfGroupPanel); }
  void SetGroupPanelFont(TChildFont* Value) { SetFont(dfGroupPanel, Value); }
  // Lays the child font of Index over Font when it has been made (a font never made sets
  // nothing, so it is not made just to be applied).
  void ApplyFont(Integer Index, TFont* Font) const;

  TtxCellMargins* TitleMargins() const { return GetMargins(dmTitle); }
  void SetTitleMargins(TtxCellMargins* Value) { SetMargins(dmTitle, Value); }
  TtxCellMargins* CellMargins() const { return GetMargins(dmCell); }
  void SetCellMargins(TtxCellMargins* Value) { SetMargins(dmCell, Value); }
  TtxCellMargins* FooterMargins() const { return GetMargins(dmFooter); }
  void SetFooterMargins(TtxCellMargins* Value) { SetMargins(dmFooter, Value); }
  TtxCellMargins* NodeMargins() const { return GetMargins(dmNode); }
  void SetNodeMargins(TtxCellMargins* Value) { SetMargins(dmNode, Value); }

 protected:
  // Stores Value in Field; when it changed, runs the broadcast.
  template <class T>
  void Change(T& Field, T Value, void (TtxDesigner::*Broadcast)()) {
    if (Field == Value) return;
    Field = Value;
    (this->*Broadcast)();
  }
  // Whether broadcasts are suppressed now (loading, assigning or being destroyed).
  bool IsQuiet() const;
  // Calls Proc with every showing column of Band (and its grid-wide index), in column order.
  static void ForEachShowingColumn(TCustomTabrix* Grid, TtxGroupInfo* Band,
                                   const std::function<void(TtxCustomColumn*, Integer)>& Proc);
  // Calls Proc with every user band from PaintInfo's FirstBand to LastBand that is in view.
  static void ForEachBandInView(TtxPaintInfo* PaintInfo,
                                const std::function<void(TtxGroupInfo*)>& Proc);
  // Calls Proc for every grid attached now, over a snapshot (a grid detached meanwhile is
  // skipped); nothing while quiet.
  void ForEachGrid(const std::function<void(TCustomTabrix* Grid)>& Proc);

 private:
  void FontChanged(TObject* Sender);

  std::vector<TCustomTabrix*> FGrids;
  bool FAssigning = false;
  TChildFont* FFonts[6] = {};
  TtxCellMargins* FMargins[4] = {};
  Integer FVertLineWidth = 0;
  Integer FLastVertLineWidth = 0;
  Integer FRowTopLineWidth = 0;
  Integer FRowBottomLineWidth = 0;
  Integer FTitleTopLineWidth = 0;
  Integer FTitleBottomLineWidth = 0;
  Integer FFooterTopLineWidth = 0;
  Integer FFooterBottomLineWidth = 0;
  bool FRaisedTitles = true;
  bool FPixelScrolling = false;

  TColor FCaptionColor = clBtnFace;
  TColor FTitleColor = clBtnFace;
  TColor FFixedColor = clBtnFace;
  TColor FNodeColor = clBtnFace;
  TColor FFooterColor = clBtnFace;
  TColor FGroupPanelColor = clBtnShadow;
  TColor FNodeButtonColor = clWindow;
  TColor FNodeButtonFrameColor = clBlack;
  TColor FNodeButtonShadowColor = clNone;
  TColor FSelectedCell = clHighlight;
  TColor FSelectedRow = clHighlight;
  TColor FSelectedCellText = clHighlightText;
  TColor FSelectedRowText = clHighlightText;
  TColor FHiddenSelection = clBtnFace;
  bool FSelectedCellFill = true;
  bool FSelectedRowFill = false;
  bool FUltraSoftSelectedCell = false;
  bool FUltraSoftSelectedRow = false;
  TtxFocusRectKind FFocusRectKind = frcCell;
};

// ---- the designer with the strip pipeline ------------------------------------------------------

// Paints the grid part by part: every row into a strip one row high, then the group panel,
// caption, titles, footer and filter status bar. The concrete designers add lines, edges and
// separators through the virtual steps.
class TtxBaseDesigner : public TtxDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TtxBaseDesigner(TComponent* AOwner);

  void PaintGrid(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo) override;
  // Footer lines: 4 above, 3 below.
  void GetFooterLineWidths(Integer& Top, Integer& Bottom) override;

  // ---- virtual operations, in slot order ----
  virtual void PaintGroupPanel(TtxPaintInfo* PaintInfo, const TRect& Rect);
  virtual void PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect);
  // RowDef nullptr: the indicator's title cell.
  virtual void PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                  const TRect& Rect);
  virtual void PaintFilterBar(TtxPaintInfo* PaintInfo, const TRect& Rect);
  virtual void PaintTitleBackground(TtxPaintInfo* PaintInfo);
  virtual void PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band);
  virtual void PaintRowBackground(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef);
  virtual void PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef);
  virtual void PaintFocusRect(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef);
  // RowDef nullptr: the grid's footer.
  virtual void PaintFooterSurface(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef);
  virtual void PaintFooterCells(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                TtxGroupInfo* Band);
  // Nothing calls it.
  virtual void PaintDone();
  // Called after HorizLines took a new value, before the grids are told; nothing in the base
  // (a designer whose other settings depend on it refreshes them here).
  virtual void HorizLinesChanged();

  // ---- properties ----
  bool FlatCaption() const { return FFlatCaption; }
  void SetFlatCaption(bool Value);
  TColor VertLines() const { return FVertLines; }
  void SetVertLines(TColor Value);
  // To or from clNone the line widths change and the grids re-lay out; else they repaint.
  TColor HorizLines() const { return FHorizLines; }
  void SetHorizLines(TColor Value);
  TColor CellSeparator() const { return FCellSeparator; }
  void SetCellSeparator(TColor Value);
  TColor RowSeparator() const { return FRowSeparator; }
  void SetRowSeparator(TColor Value);
  TColor FooterSurfaceColor() const { return FFooterSurfaceColor; }
  void SetFooterSurfaceColor(TColor Value);
  TColor FooterLines() const { return FFooterLines; }
  void SetFooterLines(TColor Value);
  bool FlatFooter() const { return FFlatFooter; }
  void SetFlatFooter(bool Value);

 protected:
  // The inner column borders of Band on the strip canvas in Color: for every showing column a
  // horizontal line 1 px above it when it is not on the band's first line and a vertical line
  // 1 px left of it when it is not first in its line; over on-screen row Row, or over the title
  // band when Row is -1.
  void PaintColumnSeparators(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band, TColor Color,
                             Integer Row);

 private:
  bool FFlatCaption = false;
  TColor FVertLines = clBlack;
  TColor FHorizLines = clBlack;
  TColor FCellSeparator = clBlack;
  TColor FRowSeparator = clNone;
  TColor FFooterSurfaceColor = clBtnFace;
  TColor FFooterLines = clGray;
  bool FFlatFooter = false;
};

// Type information of the enumerations declared for the designers.
PTypeInfo TypeInfo_TtxFocusRectKind();
