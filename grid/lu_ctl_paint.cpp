// Paint information, row and cell attributes, cell margins and the designer component.
//
// How a paint reaches the designer: the grid's Paint fills its TtxPaintInfo (canvas of the
// off-screen bitmap, paint rectangle, band and row range, part flags) and calls its active
// designer's PaintGrid. The designer paints part by part (grid/lu_ctl_designer.cpp holds the
// strip pipeline of TtxBaseDesigner); for every row it calls BeginRow, which makes the grid
// position its data on the row and fill the row attributes, and EndRow afterwards. The colours
// of a row and of each of its cells are resolved here (GetRowColor, GetCellColor), the fonts
// through ApplyFont.
//
// A designer is shared: it keeps the grids attached to it and tells them to repaint,
// re-measure or re-lay out when a property changes. Those broadcasts run over a snapshot of
// the list (a grid detached by an earlier call is skipped) and are silent while the designer
// is loading, assigning or being destroyed.

#include <algorithm>

#include "grid/lu_ctl.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"
#include "runtime/lu_rtm.h"
#include "runtime/lu_rtm_draw.h"

namespace {

// The soft tint of a colour; clNone stays clNone (nothing to tint).
TColor SoftTint(TColor Color) { return Color == clNone ? clNone : GetSoftColor(Color); }

}  // namespace

// The type info is built on the first call and kept in a function-local static, so later calls
// hand out the same pointer.
PTypeInfo TypeInfo_TtxFocusRectKind() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TtxFocusRectKind", {"frcNone", "frcCell", "frcRow", "frcPersistentRow", "frcPersistentCell"});
  return T;
}

// ---- TzoCellAttrs / TtxCellAttrs --------------------------------------------------------------

TClass TzoCellAttrs::StaticClass() {
  static TClass C = TClassBuilder<TzoCellAttrs>("TzoCellAttrs", TObject::StaticClass()).Build();
  return C;
}

// Returns the cell to "nothing of its own". The clNone colour is what lets GetCellColor go on to
// the column's colour.
void TzoCellAttrs::Reset() {
  FColor = clNone;
  FFocused = false;
  FPressed = false;
  FHot = false;
}

TClass TtxCellAttrs::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCellAttrs>("TtxCellAttrs", TzoCellAttrs::StaticClass()).Build();
  return C;
}

// The neutral values are the ones ApplyLook skips: an empty name, clNone and an empty style set.
// After this call, ApplyLook leaves a font as it was.
void TtxLookAttrs::ResetLook() {
  FFontColor = clNone;
  FFontStyle = TFontStyles();
  FFontName.clear();
  FFill = false;
  FUltraSoft = false;
}

// Name and colour replace those of the font, but styles are only added. A bold font with an italic
// look becomes bold italic, and a look cannot take bold away.
void TtxLookAttrs::ApplyLook(TFont* Font) const {
  if (!FFontName.empty()) Font->SetName(FFontName);
  if (FFontColor != clNone) Font->SetColor(FFontColor);
  if (!FFontStyle.Empty()) Font->SetStyle(Font->Style() + FFontStyle);
}

void TtxCellAttrs::Reset() {
  TzoCellAttrs::Reset();
  ResetLook();
  FIsCurrentCell = false;
}

// ---- TtxCustomRowAttrs -------------------------------------------------------------------------

TClass TtxCustomRowAttrs::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCustomRowAttrs>("TtxCustomRowAttrs", TObject::StaticClass()).Build();
  return C;
}

TtxCustomRowAttrs::TtxCustomRowAttrs(TCustomTabrix* AGrid) : FGrid(AGrid) {}

// The row index is copied at the moment of the call and does not follow later changes of the
// definition. A null definition gives 0, which is also the index of the first row, so FRow alone
// does not tell whether a row is set.
void TtxCustomRowAttrs::SetRowDef(TtxCustomRowDef* Value) {
  FRowDef = Value;
  FRow = Value ? Value->RowIndex() : 0;
}

// Clears the row's own fields and also the cell attributes held by the columns. Each column has
// one attribute object that serves row after row, so without this a colour set for one row would
// show up in the next.
void TtxCustomRowAttrs::Reset() {
  FColor = clNone;
  ResetLook();
  FRow = 0;
  FStripIndex = 0;
  FIsCurrent = false;
  FIsFocused = false;
  FIsSelected = false;
  FIsHot = false;
  if (!FGrid) return;
  // System and user columns live in two collections, and both carry cell attributes. Either
  // collection may be null.
  for (TtxCustomColumns* Columns : {FGrid->SystemColumns(), FGrid->Columns()}) {
    if (!Columns) continue;
    for (Integer I = 0; I < Columns->Count(); ++I) {
      auto* Column = static_cast<TtxCustomColumn*>(Columns->GetItem(I));
      if (Column && Column->CellAttrs()) Column->CellAttrs()->Reset();
    }
  }
}

// System columns have negative indexes and user columns start at 0. With 2 system and 5 user
// columns the valid range is -2 to 4; anything else gives null. Negative indexes also go through
// the user collection's GetColumn.
TtxCustomColumn* TtxCustomRowAttrs::ColumnOf(Integer ColumnIndex) const {
  if (!FGrid || !FGrid->Columns()) return nullptr;
  const Integer SystemCount = FGrid->SystemColumns() ? FGrid->SystemColumns()->Count() : 0;
  if (ColumnIndex < -SystemCount || ColumnIndex >= FGrid->Columns()->Count()) return nullptr;
  return FGrid->Columns()->GetColumn(ColumnIndex);
}

TtxCellAttrs* TtxCustomRowAttrs::CellAttrsOf(Integer ColumnIndex) const {
  TtxCustomColumn* Column = ColumnOf(ColumnIndex);
  return Column ? Column->CellAttrs() : nullptr;
}

// Default matters only for an UltraSoft row. A row without a colour returns clNone when it is not
// UltraSoft, and the soft tint of Default when it is, so callers must be ready for clNone.
TColor TtxCustomRowAttrs::GetRowColor(TColor Default) const {
  if (!UltraSoft()) return FColor;
  return SoftTint(FColor != clNone ? FColor : Default);
}

// The cell colour, from the row colour R = GetRowColor(Default):
//   cell Fill with a colour                       the cell's colour
//   row without colour, or the column has
//   cvoForeColorFill and the row is not Fill      the cell's colour, else the column's, else
//                                                 FixedColor for a cfLeft column (softened
//                                                 when the row is UltraSoft); none found: R
//   otherwise                                     R
// and a cell with UltraSoft softens the result (Default when the result is clNone).
TColor TtxCustomRowAttrs::GetCellColor(Integer ColumnIndex, TColor FixedColor,
                                       TColor Default) const {
  const TColor R = GetRowColor(Default);
  TtxCustomColumn* Column = ColumnOf(ColumnIndex);
  TtxCellAttrs* Cell = Column ? Column->CellAttrs() : nullptr;
  // An index outside the columns, or a column without cell attributes, takes the plain row colour.
  if (!Column || !Cell) return R;
  TColor Result = R;
  // A filled cell with a colour wins over everything else, and the row's UltraSoft does not soften
  // it.
  if (Cell->Fill() && Cell->Color() != clNone) {
    Result = Cell->Color();
  } else if (FColor == clNone ||
             (!Fill() && Column->OptionsVisual().Contains(cvoForeColorFill))) {
    // This branch is chosen by FColor, not by R, because R may already be a tint of Default for a
    // row without a colour. Example: a red row without Fill and a yellow column with
    // cvoForeColorFill give yellow when the cell has no colour; with Fill on the row, the cell
    // stays red.
    TColor Found = Cell->Color();
    if (Found == clNone) Found = Column->Color();
    if (Found == clNone && Column->Fixed() == cfLeft) Found = FixedColor;
    if (Found != clNone) Result = UltraSoft() ? SoftTint(Found) : Found;
  }
  // The cell's own softening comes last and works on whatever was chosen above. If both row and
  // cell are UltraSoft, a colour found in the column is therefore tinted twice.
  if (Cell->UltraSoft()) Result = SoftTint(Result != clNone ? Result : Default);
  return Result;
}

// The row's look goes on first and the cell's second, so the cell's name and colour win while the
// styles of both add up: a bold row with an italic cell gives bold italic. An invalid column index
// leaves just the row's look.
void TtxCustomRowAttrs::ApplyFont(TFont* Font, Integer ColumnIndex) const {
  if (!Font) return;
  ApplyLook(Font);
  if (TtxCellAttrs* Cell = CellAttrsOf(ColumnIndex)) Cell->ApplyLook(Font);
}

// ---- TtxPaintInfo ------------------------------------------------------------------------------

TClass TtxPaintInfo::StaticClass() {
  static TClass C = TClassBuilder<TtxPaintInfo>("TtxPaintInfo", TObject::StaticClass()).Build();
  return C;
}

TtxPaintInfo::TtxPaintInfo(TCustomTabrix* AGrid) : FGrid(AGrid) {}

// The grid creates the row attributes, so it decides their class. This object owns them and frees
// them in BeforeDestruction.
void TtxPaintInfo::AfterConstruction() {
  TObject::AfterConstruction();
  if (FGrid) FRowAttrs = FGrid->CreateRowAttrs();
}

void TtxPaintInfo::BeforeDestruction() {
  FreeAndNil(FRowAttrs);
  TObject::BeforeDestruction();
}

// Needs a grid, and should be paired with EndRow. The row attributes hold the values of this row
// until the next BeginRow fills or resets them.
void TtxPaintInfo::BeginRow(Integer Row) {
  FRow = Row;
  // Positioning comes before GetRowAttrs, so that the attributes are worked out while the grid's
  // data stands on this row.
  FGrid->PositionOnRow(Row);
  TtxCustomRowDefs* Defs = RowDefs();
  // With 10 row definitions, rows 0 to 9 have one; -1 or 10 gives null and leads to the reset
  // below.
  TtxCustomRowDef* Def = Defs && Row >= 0 && Row < Defs->GetCount() ? Defs->GetItem(Row) : nullptr;
  if (!FRowAttrs) return;
  // A row that is not on screen has no attributes to ask for.
  if (Def)
    FGrid->GetRowAttrs(Def, FRowAttrs, false);
  else
    FRowAttrs->Reset();
}

// Uses -1 for "no row", both in FRow and towards the grid. The row attributes are not cleared
// here.
void TtxPaintInfo::EndRow() {
  FRow = -1;
  FGrid->PositionOnRow(-1);
}

TtxCustomColumns* TtxPaintInfo::Columns() const { return FGrid ? FGrid->Columns() : nullptr; }

TtxCustomIndicatorParams* TtxPaintInfo::IndicatorParams() const {
  return FGrid ? FGrid->ParamsIndicator() : nullptr;
}

TtxCustomRowDefs* TtxPaintInfo::RowDefs() const { return FGrid ? FGrid->RowDefs() : nullptr; }

// Unlike the accessors above, the size queries do not test FGrid and need a grid.
Integer TtxPaintInfo::GetTitleHeight() const { return FGrid->TitleHeight(); }

Integer TtxPaintInfo::GetFooterHeight() const { return FGrid->FooterHeight(); }

// System bands have negative indexes, as system columns do. With 1 system band and 3 user bands
// the valid range is -1 to 2, and anything else gives null. The test of Users also covers a null
// grid, since Columns returns null then.
TtxGroupInfo* TtxPaintInfo::GetBand(Integer Index) const {
  TtxCustomColumns* Users = Columns();
  if (!Users) return nullptr;
  const Integer SystemBands = FGrid->SystemColumns() ? FGrid->SystemColumns()->BandCount() : 0;
  if (Index < -SystemBands || Index >= Users->BandCount()) return nullptr;
  return Users->GetBand(Index);
}

// Counts user bands only. A loop from 0 to this count does not visit the system bands, which lie
// below 0.
Integer TtxPaintInfo::GetBandCount() const { return Columns() ? Columns()->BandCount() : 0; }

Integer TtxPaintInfo::GetIndicatorWidth() const { return FGrid->IndicatorWidth(); }

// Without user bands, band 0 would start where the fixed part ends.
Integer TtxPaintInfo::GetBand0X() const {
  TtxGroupInfo* Band0 = GetBand(0);
  return Band0 ? Band0->ScreenX : FGrid->FixedWidth();
}

// ---- TtxCellMargins ----------------------------------------------------------------------------

TClass TtxCellMargins::StaticClass() {
  using M = TtxCellMargins;
  static TClass C =
      TClassBuilder<TtxCellMargins>("TtxCellMargins", TPersistent::StaticClass())
          .Prop<&M::LeftMargin, &M::SetLeftMargin>("LeftMargin", TypeInfoOf<Integer>())
          .Default(2)
          .Prop<&M::TopMargin, &M::SetTopMargin>("TopMargin", TypeInfoOf<Integer>())
          .Default(2)
          .Prop<&M::RightMargin, &M::SetRightMargin>("RightMargin", TypeInfoOf<Integer>())
          .Default(2)
          .Prop<&M::BottomMargin, &M::SetBottomMargin>("BottomMargin", TypeInfoOf<Integer>())
          .Default(2)
          .Build();
  return C;
}

// The designer is a back reference, not owned. Without one, the margins work as plain values and
// changes are not announced.
TtxCellMargins::TtxCellMargins(TtxDesigner* ADesigner) : FDesigner(ADesigner) {}

void TtxCellMargins::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TtxCellMargins*>(Source)) {
    // The comparison has to come before the copy, which would make both sides equal.
    const bool Same = FLeftMargin == S->FLeftMargin && FTopMargin == S->FTopMargin &&
                      FRightMargin == S->FRightMargin && FBottomMargin == S->FBottomMargin;
    FLeftMargin = S->FLeftMargin;
    FTopMargin = S->FTopMargin;
    FRightMargin = S->FRightMargin;
    FBottomMargin = S->FBottomMargin;
    // One call after all four fields are copied, so the grids are measured once rather than once
    // per side, and never with a mix of old and new margins.
    if (!Same) Changed();
    return;
  }
  // A null source or one of another class is left to the base class.
  TPersistent::Assign(Source);
}

// Shrinks the rectangle in place. With margins of 2, (0, 0, 100, 20) becomes (2, 2, 98, 18).
// Nothing is clamped: a rectangle 3 wide ends with Left 2 and Right 1, so callers with narrow
// cells must expect an inverted result.
void TtxCellMargins::Apply(TRect& Rect) const {
  Rect.Left += FLeftMargin;
  Rect.Top += FTopMargin;
  Rect.Right -= FRightMargin;
  Rect.Bottom -= FBottomMargin;
}

// Field is one of the four margin members, passed by reference. The check runs before the write,
// so a refused value does not reach the field, and an equal value causes no broadcast.
void TtxCellMargins::SetMargin(Integer& Field, Integer Value) {
  CheckNotNegative(Value);
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TtxCellMargins::SetLeftMargin(Integer Value) { SetMargin(FLeftMargin, Value); }
void TtxCellMargins::SetTopMargin(Integer Value) { SetMargin(FTopMargin, Value); }
void TtxCellMargins::SetRightMargin(Integer Value) { SetMargin(FRightMargin, Value); }
void TtxCellMargins::SetBottomMargin(Integer Value) { SetMargin(FBottomMargin, Value); }

// While the designer loads, its broadcasts are silent, so the value is only stored.
void TtxCellMargins::Changed() {
  // Margins take part in sizes, so the grids have to measure again; a repaint alone would keep the
  // old metrics.
  if (FDesigner) FDesigner->RemeasureGrids();
}

// ---- TtxDesigner -------------------------------------------------------------------------------

TClass TtxDesigner::StaticClass() {
  using D = TtxDesigner;
  // Builds the stored test for one font slot. It asks HasFont, which only looks at the slot,
  // because GetFont would create the font and so make every slot look used.
  auto FontStored = [](Integer Index) {
    return [Index](const D* Self) { return Self->HasFont(Index); };
  };
  static TClass C =
      TClassBuilder<TtxDesigner>("TtxDesigner", TComponent::StaticClass())
          .Declare<&D::CaptionColor, &D::SetCaptionColor>("CaptionColor", TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&D::TitleColor, &D::SetTitleColor>("TitleColor", TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&D::FixedColor, &D::SetFixedColor>("FixedColor", TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&D::NodeColor, &D::SetNodeColor>("NodeColor", TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&D::FooterColor, &D::SetFooterColor>("FooterColor", TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&D::GroupPanelColor, &D::SetGroupPanelColor>("GroupPanelColor",
                                                                TypeInfo_TColor())
          .Default(clBtnShadow)
          .Declare<&D::NodeButtonColor, &D::SetNodeButtonColor>("NodeButtonColor",
                                                                TypeInfo_TColor())
          .Default(clWindow)
          .Declare<&D::NodeButtonFrameColor, &D::SetNodeButtonFrameColor>(
              "NodeButtonFrameColor", TypeInfo_TColor())
          .Default(clBlack)
          .Declare<&D::NodeButtonShadowColor, &D::SetNodeButtonShadowColor>(
              "NodeButtonShadowColor", TypeInfo_TColor())
          .Default(clNone)
          .Declare<&D::SelectedCell, &D::SetSelectedCell>("SelectedCell", TypeInfo_TColor())
          .Default(clHighlight)
          .Declare<&D::SelectedRow, &D::SetSelectedRow>("SelectedRow", TypeInfo_TColor())
          .Default(clHighlight)
          .Declare<&D::SelectedCellText, &D::SetSelectedCellText>("SelectedCellText",
                                                                  TypeInfo_TColor())
          .Default(clHighlightText)
          .Declare<&D::SelectedRowText, &D::SetSelectedRowText>("SelectedRowText",
                                                                TypeInfo_TColor())
          .Default(clHighlightText)
          .Declare<&D::HiddenSelection, &D::SetHiddenSelection>("HiddenSelection",
                                                                TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&D::SelectedCellFill, &D::SetSelectedCellFill>("SelectedCellFill",
                                                                  TypeInfoOf<bool>())
          .Default(true)
          .Declare<&D::SelectedRowFill, &D::SetSelectedRowFill>("SelectedRowFill",
                                                                TypeInfoOf<bool>())
          .Default(false)
          .Declare<&D::UltraSoftSelectedCell, &D::SetUltraSoftSelectedCell>(
              "UltraSoftSelectedCell", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&D::UltraSoftSelectedRow, &D::SetUltraSoftSelectedRow>(
              "UltraSoftSelectedRow", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&D::FocusRectKind, &D::SetFocusRectKind>("FocusRectKind",
                                                            TypeInfo_TtxFocusRectKind())
          .Default(frcCell)
          .Declare<&D::CaptionFont, &D::SetCaptionFont>("CaptionFont", TypeInfoOf<TChildFont*>())
          .StoredFn(FontStored(dfCaption))
          .Declare<&D::TitleFont, &D::SetTitleFont>("TitleFont", TypeInfoOf<TChildFont*>())
          .StoredFn(FontStored(dfTitle))
          .Declare<&D::CellFont, &D::SetCellFont>("CellFont", TypeInfoOf<TChildFont*>())
          .StoredFn(FontStored(dfCell))
          .Declare<&D::FooterFont, &D::SetFooterFont>("FooterFont", TypeInfoOf<TChildFont*>())
          .StoredFn(FontStored(dfFooter))
          .Declare<&D::NodeFont, &D::SetNodeFont>("NodeFont", TypeInfoOf<TChildFont*>())
          .StoredFn(FontStored(dfNode))
          .Declare<&D::GroupPanelFont, &D::SetGroupPanelFont>("GroupPanelFont",
                                                              TypeInfoOf<TChildFont*>())
          .StoredFn(FontStored(dfGroupPanel))
          .Declare<&D::TitleMargins, &D::SetTitleMargins>("TitleMargins",
                                                          TypeInfoOf<TtxCellMargins*>())
          .Declare<&D::CellMargins, &D::SetCellMargins>("CellMargins",
                                                        TypeInfoOf<TtxCellMargins*>())
          .Declare<&D::FooterMargins, &D::SetFooterMargins>("FooterMargins",
                                                            TypeInfoOf<TtxCellMargins*>())
          .Declare<&D::NodeMargins, &D::SetNodeMargins>("NodeMargins",
                                                        TypeInfoOf<TtxCellMargins*>())
          .Abstract()
          .Build();
  return C;
}

TtxDesigner::TtxDesigner(TComponent* AOwner) : TComponent(AOwner) {
  // The four margin objects exist for the whole life of the designer, while fonts are created on
  // demand. That is why GetMargins needs no null test.
  for (TtxCellMargins*& M : FMargins) M = New<TtxCellMargins>(this);
}

// The line widths come from the virtual queries, so they are asked once the object is whole.
void TtxDesigner::AfterConstruction() {
  TComponent::AfterConstruction();
  UpdateLineWidths();
}

void TtxDesigner::BeforeDestruction() {
  // Grids still attached are told through the free notification; none is called any more.
  FGrids.clear();
  TComponent::BeforeDestruction();
}

TtxDesigner::~TtxDesigner() {
  // The change handlers of the fonts capture this designer, so the fonts must not outlive it. A
  // slot that was never used is null, which FreeAndNil accepts.
  for (TChildFont*& F : FFonts) FreeAndNil(F);
  for (TtxCellMargins*& M : FMargins) FreeAndNil(M);
}

// Copies only between designers of exactly the same class; a source of an ancestor or descendant
// class goes to the base Assign.
void TtxDesigner::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TtxDesigner*>(Source);
  if (S && S->ClassType() == ClassType()) {
    {
      // The guard clears the flag in its destructor, so an exception from AssignDesigner cannot
      // leave the designer silent for good.
      struct TAssigningGuard {
        bool& Flag;
        explicit TAssigningGuard(bool& F) : Flag(F) { Flag = true; }
        ~TAssigningGuard() { Flag = false; }
      } Guard(FAssigning);
      // Setters called in here store their values without broadcasting, since IsQuiet is true
      // while the flag is set.
      AssignDesigner(S);
    }
    // Must stay outside the guard's block: while FAssigning is set, this broadcast would be
    // dropped. One layout pass makes up for all the silent changes.
    RelayoutGrids();
    return;
  }
  TComponent::Assign(Source);
}

void TtxDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops a grid that is being destroyed, which would otherwise stay in the list as a dangling
  // pointer. Only addresses are compared, because the component may already be partly torn down.
  if (Operation == opRemove && AComponent) {
    FGrids.erase(std::remove_if(FGrids.begin(), FGrids.end(),
                                [AComponent](TCustomTabrix* G) {
                                  return static_cast<TComponent*>(G) == AComponent;
                                }),
                 FGrids.end());
  }
  TComponent::Notification(AComponent, Operation);
}

// ---- virtual operations ----

void TtxDesigner::GetEdgeInsets(TRect& Rect) { Rect = TRect{0, 0, 0, 0}; }

// Leaves the caller's colour as it came in; a descendant overrides this to supply another.
void TtxDesigner::GetBackgroundColor(TColor& /*Color*/) {}

// The base version only paints the background; rows, titles and footers are left to descendants.
void TtxDesigner::PaintGrid(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo) {
  TCanvas* Canvas = PaintInfo->Canvas();
  if (!Canvas) return;
  // The canvas covers the paint rectangle: client coordinates move by its top-left.
  const TRect& PR = PaintInfo->PaintRect();
  TRect R = Grid->ClientRect();
  // Example: with a paint rectangle starting at (50, 30), a client area of (0, 0, 400, 300)
  // becomes (-50, -30, 350, 270) on the bitmap.
  OffsetRect(R, -PR.Left, -PR.Top);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(PaintInfo->BackgroundColor());
  Canvas->FillRect(R);
}

// Rect is used as given, without the offset PaintGrid applies, so it must already be in the
// coordinates of the strip canvas.
void TtxDesigner::PaintTitleFace(TCustomTabrix* /*Grid*/, TtxPaintInfo* PaintInfo,
                                 const TRect& Rect) {
  TCanvas* Canvas = PaintInfo->StripCanvas();
  if (!Canvas) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FTitleColor);
  Canvas->FillRect(Rect);
}

void TtxDesigner::ForEachShowingColumn(
    TCustomTabrix* Grid, TtxGroupInfo* Band,
    const std::function<void(TtxCustomColumn*, Integer)>& Proc) {
  // LayoutUnset marks a band without a column range. Without this test the loop would take the
  // marker for a real column index.
  if (!Grid || !Band || Band->FirstColumn == LayoutUnset || Band->LastColumn == LayoutUnset)
    return;
  // Both ends belong to the band: 2 to 4 visits columns 2, 3 and 4, less those that are not
  // showing.
  for (Integer I = Band->FirstColumn; I <= Band->LastColumn; ++I) {
    TtxCustomColumn* Column = Grid->Columns()->GetColumn(I);
    if (Column && Column->IsShowing()) Proc(Column, I);
  }
}

// The band range includes both ends. GetBand returns null for indexes that do not exist, so a
// range that is too wide does no harm, and a negative FirstBand takes in system bands.
void TtxDesigner::ForEachBandInView(TtxPaintInfo* PaintInfo,
                                    const std::function<void(TtxGroupInfo*)>& Proc) {
  for (Integer I = PaintInfo->FirstBand(); I <= PaintInfo->LastBand(); ++I) {
    TtxGroupInfo* Band = PaintInfo->GetBand(I);
    if (Band && Band->InView) Proc(Band);
  }
}

void TtxDesigner::PaintTitles(TCustomTabrix* Grid, TCanvas* Canvas, TtxGroupInfo* Band,
                              Integer DX, Integer DY) {
  ForEachShowingColumn(Grid, Band, [&](TtxCustomColumn* Column, Integer) {
    Column->DrawTitle(Canvas, DX, DY, nullptr);
  });
}

// Two passes, so that the fixed (cfLeft) columns are drawn over the scrolling ones that may
// slide under them.
void TtxDesigner::PaintCells(TCustomTabrix* Grid, TCanvas* Canvas, Integer FirstColumn,
                             Integer LastColumn, Integer Row) {
  if (!Grid || FirstColumn == LayoutUnset || LastColumn == LayoutUnset) return;
  TtxCustomColumns* Columns = Grid->Columns();
  // With column 0 fixed and columns 1 and 2 scrolling, the drawing order is 1, 2, 0. Merging the
  // passes would let the scrolling cells cover column 0.
  for (TtxColumnFixed Pass : {cfNone, cfLeft}) {
    for (Integer I = FirstColumn; I <= LastColumn; ++I) {
      TtxCustomColumn* Column = Columns->GetColumn(I);
      if (!Column || !Column->IsShowing() || Column->Fixed() != Pass) continue;
      TtxGroupInfo* Band = Column->Band();
      // The column range may span several bands, so each column's own band is tested rather than
      // one band for the whole call.
      if (!Band || !Band->InView) continue;
      Column->PrepareCellCanvas(Canvas, Row);
    }
  }
}

void TtxDesigner::PaintFooters(TCustomTabrix* Grid, TCanvas* Canvas, TtxGroupInfo* Band,
                               Integer DX, Integer DY) {
  ForEachShowingColumn(Grid, Band, [&](TtxCustomColumn* Column, Integer) {
    Column->DrawFooter(Canvas, DX, DY, nullptr);
  });
}

// The base designer draws no lines, so this and the following queries answer 0. Descendants
// override them, and UpdateLineWidths stores the answers.
void TtxDesigner::GetVertLineWidths(Integer& Inner, Integer& Last) { Inner = Last = 0; }
void TtxDesigner::GetRowLineWidths(Integer& Top, Integer& Bottom) { Top = Bottom = 0; }
void TtxDesigner::GetTitleLineWidths(Integer& Top, Integer& Bottom) { Top = Bottom = 0; }
void TtxDesigner::GetFooterLineWidths(Integer& Top, Integer& Bottom) { Top = Bottom = 0; }
void TtxDesigner::AssignDesigner(TtxDesigner* /*Source*/) {}

// ---- attached grids ----

void TtxDesigner::AttachGrid(TCustomTabrix* Grid) {
  // A grid is listed once even if attached twice, so a broadcast reaches it once. Nothing is added
  // during destruction, when the list has already been emptied.
  if (!Grid || ComponentState().Contains(csDestroying) || IsAttached(Grid)) return;
  FGrids.push_back(Grid);
  // This request is what makes the grid's destruction arrive in Notification, where it leaves the
  // list.
  FreeNotification(Grid);
}

// The free notification stays: the grid may also watch this designer as its Designer.
void TtxDesigner::DetachGrid(TCustomTabrix* Grid) {
  if (ComponentState().Contains(csDestroying)) return;
  // Removing a grid that is not in the list changes nothing.
  FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

TCustomTabrix* TtxDesigner::Grids(Integer Index) const {
  CheckIndexRange(Index, GridCount());
  return FGrids[static_cast<size_t>(Index)];
}

bool TtxDesigner::IsAttached(TCustomTabrix* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// ---- broadcasts ----

bool TtxDesigner::IsQuiet() const {
  // A broadcast asked for in one of these states is dropped, not kept for later. Whoever ends the
  // state must bring the grids up to date, as Assign does with RelayoutGrids.
  return FAssigning || ComponentState().Contains(csLoading) ||
         ComponentState().Contains(csDestroying);
}

void TtxDesigner::ForEachGrid(const std::function<void(TCustomTabrix* Grid)>& Proc) {
  if (IsQuiet()) return;
  // Proc may attach or detach grids, which would invalidate iterators into FGrids. A grid attached
  // during the walk is not visited. IsAttached compares pointers without touching the grid, so one
  // destroyed by an earlier call, and removed by Notification, is skipped safely.
  const std::vector<TCustomTabrix*> Snapshot = FGrids;
  for (TCustomTabrix* Grid : Snapshot)
    if (IsAttached(Grid)) Proc(Grid);
}

// Update follows the invalidation, so the titles are painted at once instead of with the next
// paint message. The footer and current row broadcasts work the same way.
void TtxDesigner::RepaintTitles() {
  ForEachGrid([](TCustomTabrix* G) {
    G->InvalidateTitles();
    G->Update();
  });
}

void TtxDesigner::RepaintFooters() {
  ForEachGrid([](TCustomTabrix* G) {
    G->InvalidateFooters();
    G->Update();
  });
}

void TtxDesigner::RepaintCurrentRows() {
  ForEachGrid([](TCustomTabrix* G) {
    G->InvalidateCurrentRow();
    G->Update();
  });
}

// Invalidates without Update, so several property changes in a row can end in a single paint.
void TtxDesigner::RepaintGrids() {
  ForEachGrid([](TCustomTabrix* G) { G->InvalidateGrid(); });
}

void TtxDesigner::RelayoutGrids() {
  ForEachGrid([](TCustomTabrix* G) { G->LayoutChanged(); });
}

void TtxDesigner::RemeasureGrids() {
  ForEachGrid([](TCustomTabrix* G) {
    // The metrics are recalculated first, so that the paint that follows already uses the new
    // sizes.
    G->RecalcMetrics();
    G->InvalidateGrid();
  });
}

// The widths are cached until the next call. A descendant whose answers depend on a property has
// to call this when that property changes, or the grids keep the old widths.
void TtxDesigner::UpdateLineWidths() {
  GetVertLineWidths(FVertLineWidth, FLastVertLineWidth);
  GetRowLineWidths(FRowTopLineWidth, FRowBottomLineWidth);
  GetTitleLineWidths(FTitleTopLineWidth, FTitleBottomLineWidth);
  GetFooterLineWidths(FFooterTopLineWidth, FFooterBottomLineWidth);
  // Comes after all four queries, so the layout does not see a mix of old and new widths.
  RelayoutGrids();
}

// ---- fonts and margins ----

TChildFont* TtxDesigner::GetFont(Integer Index) {
  // Font indexes run from 1 to 6 and the array from 0 to 5, hence the shift by one here and in
  // SetFont.
  CheckIndexRange(Index - 1, 6);
  TChildFont*& F = FFonts[Index - 1];
  // A font is created when first asked for, and from then on HasFont is true for its slot. Code
  // that only wants to know whether a font is set should call HasFont.
  if (!F) {
    F = New<TChildFont>();
    F->SetOnChange([this](TObject* Sender) { FontChanged(Sender); });
  }
  return F;
}

void TtxDesigner::SetFont(Integer Index, TChildFont* Value) {
  CheckIndexRange(Index - 1, 6);
  // Null removes the designer's own font, after which ApplyFont leaves the fonts passed to it
  // unchanged. If there was none, nothing changes and no grid is measured.
  if (!Value) {
    if (!FFonts[Index - 1]) return;
    FreeAndNil(FFonts[Index - 1]);
    RemeasureGrids();
    return;
  }
  // The value is copied into the designer's own font object and the caller keeps his. No broadcast
  // is needed here, because the font's change handler leads to FontChanged.
  GetFont(Index)->Assign(Value);
}

// Answers false for an index outside 1 to 6 instead of failing, so ApplyFont needs no range check
// of its own.
bool TtxDesigner::HasFont(Integer Index) const {
  return Index >= 1 && Index <= 6 && FFonts[Index - 1] != nullptr;
}

void TtxDesigner::ApplyFont(Integer Index, TFont* Font) const {
  if (HasFont(Index) && Font) FFonts[Index - 1]->ApplyTo(Font);
}

void TtxDesigner::FontChanged(TObject* /*Sender*/) { RemeasureGrids(); }

TtxCellMargins* TtxDesigner::GetMargins(Integer Index) const {
  // Margin indexes run from 1 to 4, stored at 0 to 3.
  CheckIndexRange(Index - 1, 4);
  return FMargins[Index - 1];
}

void TtxDesigner::SetMargins(Integer Index, TtxCellMargins* Value) {
  // Copies the values into the existing object, which keeps its link to this designer; replacing
  // the object would lose the broadcasts.
  GetMargins(Index)->Assign(Value);
}

// ---- properties ----
using D = TtxDesigner;
//   repaint grids         CaptionColor, TitleColor, FixedColor, NodeColor, GroupPanelColor,
//                         NodeButton*Color, SelectedRowText, UltraSoftSelected*
//   repaint footers       FooterColor
//   repaint current rows  SelectedCell, SelectedRow, SelectedCellText, HiddenSelection,
//                         SelectedCellFill, SelectedRowFill, FocusRectKind

void TtxDesigner::SetCaptionColor(TColor V) { Change(FCaptionColor, V, &D::RepaintGrids); }
// Each setter hands Change the field, the new value and the broadcast to use. The broadcasts run
// through ForEachGrid, so they are silent while the designer loads or assigns.
void TtxDesigner::SetTitleColor(TColor V) { Change(FTitleColor, V, &D::RepaintGrids); }
void TtxDesigner::SetFixedColor(TColor V) { Change(FFixedColor, V, &D::RepaintGrids); }
void TtxDesigner::SetNodeColor(TColor V) { Change(FNodeColor, V, &D::RepaintGrids); }
// The footer colour needs only the footers redrawn, and RepaintFooters does that at once.
void TtxDesigner::SetFooterColor(TColor V) { Change(FFooterColor, V, &D::RepaintFooters); }
void TtxDesigner::SetGroupPanelColor(TColor V) { Change(FGroupPanelColor, V, &D::RepaintGrids); }
void TtxDesigner::SetNodeButtonColor(TColor V) { Change(FNodeButtonColor, V, &D::RepaintGrids); }
void TtxDesigner::SetNodeButtonFrameColor(TColor V) {
  Change(FNodeButtonFrameColor, V, &D::RepaintGrids);
}
void TtxDesigner::SetNodeButtonShadowColor(TColor V) {
  Change(FNodeButtonShadowColor, V, &D::RepaintGrids);
}
// Limits the redraw to the current row of each attached grid, which is cheaper than invalidating
// the whole grid.
void TtxDesigner::SetSelectedCell(TColor V) { Change(FSelectedCell, V, &D::RepaintCurrentRows); }
void TtxDesigner::SetSelectedRow(TColor V) { Change(FSelectedRow, V, &D::RepaintCurrentRows); }
void TtxDesigner::SetSelectedCellText(TColor V) {
  Change(FSelectedCellText, V, &D::RepaintCurrentRows);
}
void TtxDesigner::SetSelectedRowText(TColor V) { Change(FSelectedRowText, V, &D::RepaintGrids); }
void TtxDesigner::SetHiddenSelection(TColor V) {
  Change(FHiddenSelection, V, &D::RepaintCurrentRows);
}
void TtxDesigner::SetSelectedCellFill(bool V) {
  Change(FSelectedCellFill, V, &D::RepaintCurrentRows);
}
void TtxDesigner::SetSelectedRowFill(bool V) { Change(FSelectedRowFill, V, &D::RepaintCurrentRows); }
void TtxDesigner::SetUltraSoftSelectedCell(bool V) {
  Change(FUltraSoftSelectedCell, V, &D::RepaintGrids);
}
void TtxDesigner::SetUltraSoftSelectedRow(bool V) {
  Change(FUltraSoftSelectedRow, V, &D::RepaintGrids);
}
void TtxDesigner::SetFocusRectKind(TtxFocusRectKind V) {
  Change(FFocusRectKind, V, &D::RepaintCurrentRows);
}
