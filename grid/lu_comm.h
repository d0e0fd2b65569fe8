#pragma once
// The stock designers and the shared designer instances.
//
// Each designer is a TtxBaseDesigner that overrides a few steps of the strip pipeline:
//   TLiteDesigner       light lines, three title styles; presets TdsgDataList, TdsgClassic,
//                       TdsgList, TdsgFlat
//   TInspectorDesigner  property-inspector look: a surface colour, flat titles, dotted rows
//   TStandardDesigner   the default look, its lines chosen by Options
// The five shared designers are the ones a grid's DesignKind selects; they are made (when
// missing) by CreateSharedDesigners, which the start-ups of the grid units call, and belong to
// the application object.

#include "grid/lu_ctl_paint.h"
#include "platform/classes/typinfo.h"

enum TLiteDsgnTitleStyle { lts3D, ltsFlat, ltsNon3D };
PTypeInfo TypeInfo_TLiteDsgnTitleStyle();

enum TStdDsgnOption {
  dgFlatCaption, dg3DTitle, dg3DFooter, dgMarginLines, dgBoundLines, dgHorizLines,
  dgHorizBackground
};
using TStdDsgnOptions = TSet<TStdDsgnOption>;
PTypeInfo TypeInfo_TStdDsgnOption();
PTypeInfo TypeInfo_TStdDsgnOptions();

// ---- TLiteDesigner ------------------------------------------------------------------------

class TLiteDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TLiteDesigner(TComponent* AOwner);
  // Clears a shared reference to it.
  void BeforeDestruction() override;

  void PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo, const TRect& Rect) override;
  void GetVertLineWidths(Integer& Inner, Integer& Last) override;
  void GetRowLineWidths(Integer& Top, Integer& Bottom) override;
  void GetTitleLineWidths(Integer& Top, Integer& Bottom) override;
  void AssignDesigner(TtxDesigner* Source) override;
  void PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect) override;
  void PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                          const TRect& Rect) override;
  void PaintTitleBackground(TtxPaintInfo* PaintInfo) override;
  void PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band) override;
  void PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) override;
  void PaintFooterSurface(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) override;

  // Sets the pressed-title look (sunken unless ltsNon3D) and repaints the grids.
  TLiteDsgnTitleStyle TitleStyle() const { return FTitleStyle; }
  void SetTitleStyle(TLiteDsgnTitleStyle Value);
  // Both refresh the line widths (the grids re-lay out).
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowLastLine() const { return FShowLastLine; }
  void SetShowLastLine(bool Value);

 private:
  // The colour of a caption line: Lines when the style is not 3D and Lines is drawn, else black.
  TColor CaptionLineColor(TColor Lines) const;

  TLiteDsgnTitleStyle FTitleStyle = lts3D;
  bool FShowLines = true;
  bool FShowLastLine = true;
};

// The presets.
class TdsgDataList : public TLiteDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TdsgDataList(TComponent* AOwner);
};

class TdsgClassic : public TLiteDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TdsgClassic(TComponent* AOwner);
};

class TdsgList : public TLiteDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TdsgList(TComponent* AOwner);
};

class TdsgFlat : public TLiteDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TdsgFlat(TComponent* AOwner);
};

// ---- TInspectorDesigner -------------------------------------------------------------------

class TInspectorDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TInspectorDesigner(TComponent* AOwner);
  // Clears a shared reference to it.
  void BeforeDestruction() override;

  // One pixel at the top of the data area.
  void GetEdgeInsets(TRect& Rect) override;
  // SurfaceColor unless clNone.
  void GetBackgroundColor(TColor& Color) override;
  void PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo, const TRect& Rect) override;
  void GetVertLineWidths(Integer& Inner, Integer& Last) override;
  void GetRowLineWidths(Integer& Top, Integer& Bottom) override;
  void GetTitleLineWidths(Integer& Top, Integer& Bottom) override;
  void AssignDesigner(TtxDesigner* Source) override;
  void PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect) override;
  void PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                          const TRect& Rect) override;
  void PaintTitleBackground(TtxPaintInfo* PaintInfo) override;
  void PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band) override;
  void PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) override;
  void PaintFocusRect(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) override;

  // Both repaint the grids.
  bool FlatTitle() const { return FFlatTitle; }
  void SetFlatTitle(bool Value);
  TColor SurfaceColor() const { return FSurfaceColor; }
  void SetSurfaceColor(TColor Value);

 private:
  bool FFlatTitle = true;
  TColor FSurfaceColor = clBtnFace;
};

// ---- TStandardDesigner --------------------------------------------------------------------

class TStandardDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TStandardDesigner(TComponent* AOwner);
  // Clears a shared reference to it.
  void BeforeDestruction() override;

  void PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo, const TRect& Rect) override;
  void GetVertLineWidths(Integer& Inner, Integer& Last) override;
  void GetRowLineWidths(Integer& Top, Integer& Bottom) override;
  void GetTitleLineWidths(Integer& Top, Integer& Bottom) override;
  void AssignDesigner(TtxDesigner* Source) override;
  void PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect) override;
  void PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                          const TRect& Rect) override;
  void PaintTitleBackground(TtxPaintInfo* PaintInfo) override;
  void PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band) override;
  void PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) override;
  void PaintFooterSurface(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) override;

  // No change does nothing. Without dgHorizLines, dgHorizBackground is forced on; FlatCaption
  // follows dgFlatCaption, FlatFooter the absence of dg3DFooter, sunken pressed titles
  // dg3DTitle; the pixel-scrolling permission is updated; a change of dgHorizLines refreshes
  // the line widths (re-layout), any other change repaints the grids.
  TStdDsgnOptions Options() const { return FOptions; }
  void SetOptions(TStdDsgnOptions Value);
  // Repaints the titles.
  TColor TitleSeparator() const { return FTitleSeparator; }
  void SetTitleSeparator(TColor Value);
  // Both update the pixel-scrolling permission and repaint the grids.
  TColor MarginLines() const { return FMarginLines; }
  void SetMarginLines(TColor Value);
  TColor BoundLines() const { return FBoundLines; }
  void SetBoundLines(TColor Value);

 protected:
  // The permission compares the bound lines with the row lines.
  void HorizLinesChanged() override;

 private:
  // The grid may move whole rows of pixels unless a bound line that differs from the row lines
  // (or is drawn without them) would move with them.
  void UpdatePixelScrolling();
  // The colour of horizontal (Horizontal) or vertical lines: black with 3D titles, else
  // HorizLines or VertLines, each falling back to the other when it is clNone.
  TColor LineColor(bool Horizontal) const;

  TStdDsgnOptions FOptions;
  TColor FTitleSeparator = clBlack;
  TColor FMarginLines = clSilver;
  TColor FBoundLines = clBlack;
};

// ---- shared instances ---------------------------------------------------------------------

extern TStandardDesigner* SharedStandardDesigner;
extern TdsgClassic* SharedClassicDesigner;
extern TdsgList* SharedListDesigner;
extern TdsgFlat* SharedFlatDesigner;
extern TInspectorDesigner* SharedInspectorDesigner;
// The data-list drop-down's designer, from lu_comm's start-up to its end (no owner).
extern TdsgDataList* DataListDesigner;

// Makes each of the five shared designers that is missing, owned by the application object
// (without one, by nobody: the unit's end frees them then). Each reference is cleared when its
// designer is destroyed.
void CreateSharedDesigners();
// The shared designer a DesignKind selects: tdkDefault the standard designer, tdkClassic,
// tdkFlat, tdkList the presets, tdkInspector the inspector designer; nullptr for tdkCustom.
// Missing shared designers are made first, so a grid always finds one.
TtxBaseDesigner* GetSharedDesigner(TtxDesignKind Kind);

// Start-up and end of the unit (registered by grid/lu_grid_units.cpp): the shared designers
// and DataListDesigner; the end frees DataListDesigner (and shared designers nobody owns).
void InitializeCommUnit();
void FinalizeCommUnit();
