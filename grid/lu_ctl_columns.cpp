// Columns: one column of a grid, its look, its state and its own drawing.
//
// A column is a collection item of the grid's user or system collection. It knows nothing of
// data; the bindings subclass it (the abstract SettingsChanged, StartEdit and GetCaption). What
// it holds:
//   identity     GID (streamed as a string), grid-wide index (system columns -n..-1)
//   layout       Width, LayoutLevel/LayoutIndex (line and order inside its band), Visible,
//                Fixed, and what the band layout computes (Band, line number and index, x
//                offset, neighbours); every write path keeps the band layout whole
//   look         caption, glyph or title image, colours, alignments, an overlay font
//   state        sort mark and sort order, footer aggregate with its value, grouping, filter
// and it draws its own title and footer into the canvas the designer hands it.
//
// A paint reaches a column through the designer: PaintTitles -> DrawTitle, PaintCells ->
// PrepareCellCanvas (then the binding draws the content), PaintFooters -> DrawFooter. Geometry
// (GetTitleRect, GetCellRect, GetFooterRect) is derived from the band record the last layout
// made, the grid's area metrics and the designer's line widths. Repaint requests are silent
// while the column is being assigned, while the grid loads and without a grid.

#include <algorithm>

#include "grid/lu_ctl.h"
#include "grid/lu_env.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"
#include "platform/ui/menus.h"
#include "runtime/lu_rtm_draw.h"

namespace {

// The footer marker of each aggregate, by FooterState (";"-separated; count and none have none).
constexpr const char* SFooterMarkers = "AVG;;MAX;MIN;SUM;";
// The grid's mouse state while the mouse is held on a filter button.
constexpr Integer MouseStateFilterButton = 5;
// The width of a title's filter button when the shared settings are not there.
constexpr Integer DefaultFilterButtonWidth = 15;

String FooterMarker(TtxColumnFooterState State) {
  String list = SFooterMarkers;
  Integer item = 0;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ';') {
      if (item == State) return list.substr(start, i - start);
      ++item;
      start = i + 1;
    }
  }
  return String();
}

TAlignment ToAlignment(TzoDefAlignment A, TAlignment Default) {
  switch (A) {
    case talLeftJustify: return taLeftJustify;
    case talRightJustify: return taRightJustify;
    case talCenter: return taCenter;
    default: return Default;
  }
}

// Horizontal positions add widths that may be as large as MaxInt: they stop there.
Integer SatAdd(Integer A, Int64 B) {
  const Int64 r = Int64(A) + B;
  return r > MaxInt ? MaxInt : r < -MaxInt - 1 ? -MaxInt - 1 : static_cast<Integer>(r);
}

// Moves a rectangle without wrapping.
void ShiftRect(TRect& R, Integer DX, Integer DY = 0) {
  R.Left = SatAdd(R.Left, DX);
  R.Right = SatAdd(R.Right, DX);
  R.Top = SatAdd(R.Top, DY);
  R.Bottom = SatAdd(R.Bottom, DY);
}

bool HasCarriageReturn(const String& S) { return S.find('\r') != String::npos; }

Integer FilterButtonWidth() {
  return luEnv && luEnv->FilterButtonWidth() > 0 ? luEnv->FilterButtonWidth() : DefaultFilterButtonWidth;
}

// Measures Text in Canvas's font as the title and footer drawing lays it out.
TRect MeasureText(TCanvas* Canvas, const String& Text, const TRect& R, bool Wrap) {
  TRect m = Rect(0, 0, std::max(R.Width(), 0), 0);
  if (Text.empty()) return m;
  UINT flags = DT_CALCRECT | DT_NOPREFIX | (Wrap ? DT_WORDBREAK : DT_SINGLELINE);
  DrawText(Canvas->Handle(), Text, -1, m, flags);
  return m;
}

}  // namespace

PTypeInfo TypeInfo_TtxColumnTitleState() {
  static PTypeInfo T = NewEnumTypeInfo("TtxColumnTitleState", {"tsSortedNone", "tsSortedUp", "tsSortedDown"});
  return T;
}
PTypeInfo TypeInfo_TtxColumnFooterState() {
  static PTypeInfo T =
      NewEnumTypeInfo("TtxColumnFooterState", {"fsAverage", "fsCount", "fsMax", "fsMin", "fsSum", "fsNone"});
  return T;
}
PTypeInfo TypeInfo_TtxColumnFixed() {
  static PTypeInfo T = NewEnumTypeInfo("TtxColumnFixed", {"cfNone", "cfLeft"});
  return T;
}
PTypeInfo TypeInfo_TtxColumnVisualOptions() {
  static PTypeInfo T = NewSetTypeInfo(
      "TtxColumnVisualOptions",
      NewEnumTypeInfo("TtxColumnVisualOption",
                      {"cvoForeColorFill", "cvoNoCaption", "cvoNoFooterMarker", "cvoWordWrap", "cvoOwnerDraw"}));
  return T;
}
PTypeInfo TypeInfo_TtxColumnBehaviorOptions() {
  static PTypeInfo T = NewSetTypeInfo(
      "TtxColumnBehaviorOptions",
      NewEnumTypeInfo("TtxColumnBehaviorOption",
                      {"cboNoTitleStates", "cboNoFooterStates", "cboNoFilter", "cboFixedWidth", "cboStandalone",
                       "cboNoDragging", "cboNoCustomizing", "cboNoSelecting"}));
  return T;
}

// ---- TtxFooterAttrs --------------------------------------------------------------------------

TClass TtxFooterAttrs::StaticClass() {
  using A = TtxFooterAttrs;
  static TClass C = TClassBuilder<A>("TtxFooterAttrs", TPersistent::StaticClass())
                        .Prop<&A::Color, &A::SetColor>("Color", TypeInfo_TColor())
                        .Default(static_cast<Int64>(clNone))
                        .Prop<&A::FontColor, &A::SetFontColor>("FontColor", TypeInfo_TColor())
                        .Default(static_cast<Int64>(clNone))
                        .Prop<&A::FontStyle, &A::SetFontStyle>("FontStyle", TypeInfo_TFontStyles())
                        .Default(TFontStyles())
                        .Prop<&A::FontName, &A::SetFontName>("FontName", TypeInfoOf<String>())
                        .Build();
  return C;
}

void TtxFooterAttrs::Assign(TPersistent* Source) {
  if (!Source) {
    Reset();
    return;
  }
  if (auto* src = dynamic_cast<TtxFooterAttrs*>(Source)) {
    FColor = src->FColor;
    FFontColor = src->FFontColor;
    FFontStyle = src->FFontStyle;
    FFontName = src->FFontName;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TtxFooterAttrs::Reset() {
  FColor = clNone;
  FFontColor = clNone;
  FFontStyle = TFontStyles();
  FFontName.clear();
  Changed();
}

void TtxFooterAttrs::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TtxFooterAttrs::SetFontColor(TColor Value) {
  if (Value == FFontColor) return;
  FFontColor = Value;
  Changed();
}

void TtxFooterAttrs::SetFontStyle(TFontStyles Value) {
  if (Value == FFontStyle) return;
  FFontStyle = Value;
  Changed();
}

void TtxFooterAttrs::SetFontName(const TFontName& Value) {
  if (Value == FFontName) return;
  FFontName = Value;
  Changed();
}

void TtxFooterAttrs::Changed() {
  if (FColumn) FColumn->InvalidateFooter();
}

// ---- TtxCustomColumn: life -------------------------------------------------------------------

TClass TtxCustomColumn::StaticClass() {
  using T = TtxCustomColumn;
  static TClass C =
      TClassBuilder<T>("TtxCustomColumn", TCollectionItem::StaticClass())
          .Abstract()
          .Declare<&T::Tag, &T::SetTag>("Tag", TypeInfoOf<Integer>())
          .Default(0)
          .Declare<&T::ReadOnly, &T::SetReadOnly>("ReadOnly", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&T::Width, &T::SetWidth>("Width", TypeInfoOf<Integer>())
          .Default(DefaultColumnWidth)
          .Declare<&T::LayoutLevel, &T::SetLayoutLevel>("LayoutLevel", TypeInfoOf<Integer>())
          .Default(0)
          .Declare<&T::LayoutIndex, &T::SetLayoutIndex>("LayoutIndex", TypeInfoOf<Integer>())
          .Default(0)
          .Declare<&T::Visible, &T::SetVisible>("Visible", TypeInfoOf<bool>())
          .Default(true)
          .Declare<&T::Fixed, &T::SetFixed>("Fixed", TypeInfo_TtxColumnFixed())
          .Default(cfNone)
          .Declare<&T::OptionsVisual, &T::SetOptionsVisual>("OptionsVisual", TypeInfo_TtxColumnVisualOptions())
          .Default(TtxColumnVisualOptions())
          .Declare<&T::OptionsBehavior, &T::SetOptionsBehavior>("OptionsBehavior",
                                                                TypeInfo_TtxColumnBehaviorOptions())
          .Default(TtxColumnBehaviorOptions())
          .Declare<&T::DataGroupIndex, &T::SetDataGroupIndex>("DataGroupIndex", TypeInfoOf<Integer>())
          .Default(-1)
          .Declare<&T::Caption, &T::SetCaption>("Caption", TypeInfoOf<String>())
          .Stored(&T::IsCaptionStored)
          .Declare<&T::CaptionAlignment, &T::SetCaptionAlignment>("CaptionAlignment", TypeInfo_TzoDefAlignment())
          .Default(talDefault)
          .Declare<&T::TitleGlyph, &T::SetTitleGlyph>("TitleGlyph", NewClassTypeInfo(&TBitmap::StaticClass))
          .Stored(&T::IsTitleGlyphStored)
          .Declare<&T::TitleImageIndex, &T::SetTitleImageIndex>("TitleImageIndex", TypeInfoOf<Integer>())
          .Default(-1)
          .Declare<&T::TitleState, &T::SetTitleState>("TitleState", TypeInfo_TtxColumnTitleState())
          .Default(tsSortedNone)
          .Declare<&T::FooterState, &T::SetFooterState>("FooterState", TypeInfo_TtxColumnFooterState())
          .Default(fsNone)
          .Declare<&T::Color, &T::SetColor>("Color", TypeInfo_TColor())
          .Default(static_cast<Int64>(clNone))
          .Declare<&T::Alignment, &T::SetAlignment>("Alignment", TypeInfo_TzoDefAlignment())
          .Default(talDefault)
          .Declare<&T::VertAlignment, &T::SetVertAlignment>("VertAlignment", TypeInfo_TzoDefLayout())
          .Default(tlaDefault)
          .Declare<&T::Font, &T::SetFont>("Font", NewClassTypeInfo(&TChildFont::StaticClass))
          .Stored(&T::IsFontStored)
          .Declare<&T::PopupMenu, &T::SetPopupMenu>("PopupMenu", NewClassTypeInfo(&TPopupMenu::StaticClass))
          .Declare<&T::FooterAttrs, &T::SetFooterAttrs>("FooterAttrs", NewClassTypeInfo(&TtxFooterAttrs::StaticClass))
          .Declare<&T::FooterValue, &T::SetFooterValue>("FooterValue",
                                                        NewClassTypeInfo(&TtxCustomFooterValue::StaticClass))
          .Build();
  return C;
}

TtxCustomColumn::TtxCustomColumn(TCollection* ACollection) : TCollectionItem(ACollection) {
  FCellAttrs = New<TtxCellAttrs>();
  FFooterAttrs = New<TtxFooterAttrs>(this);
  FCells = New<TtxColumnCells>(this);
}

TtxCustomColumn::~TtxCustomColumn() {
  // Reached without Free (a failed construction): the parts still go.
  FreeAndNil(FFilter);
  FreeAndNil(FFooterValue);
  FreeAndNil(FCells);
  FreeAndNil(FFooterAttrs);
  FreeAndNil(FCellAttrs);
  FreeAndNil(FTitleGlyph);
  FreeAndNil(FFont);
}

void TtxCustomColumn::AfterConstruction() {
  TCustomTabrix* grid = GetGrid();
  if (grid && !grid->IsLoading()) FGID = grid->NextColumnGID();
  FFooterValue = CreateFooterValue();
  FFilter = CreateFilter();
  // One cell for every row the grid has on screen now.
  if (grid && grid->RowDefs())
    for (Integer i = 0; i < grid->RowDefs()->GetCount(); ++i) FCells->AddCell();
  TCollectionItem::AfterConstruction();
}

void TtxCustomColumn::BeforeDestruction() {
  FooterMenuColumnFreed(this);
  TtxCustomColumns* cols = GetColumns();
  if (cols && cols->UpdateCount() == 0) {
    // Inside one update, so the grid re-lays out once, after the column left its band.
    cols->BeginUpdate();
    try {
      if (!FVisible) ShowInLayout();
      if (FBand) cols->DetachColumn(this, nullptr);
      BeforeRemove();
    } catch (...) {
      cols->EndUpdate();
      throw;
    }
    cols->EndUpdate();
  }
  TCollectionItem::BeforeDestruction();
  // Out of the collection now: nobody reaches the parts any more.
  FreeAndNil(FFilter);
  FreeAndNil(FFooterValue);
  FreeAndNil(FCells);
  FreeAndNil(FFooterAttrs);
  FreeAndNil(FCellAttrs);
  FreeAndNil(FTitleGlyph);
  FreeAndNil(FFont);
}

// ---- where the column lives ------------------------------------------------------------------

TtxCustomColumns* TtxCustomColumn::GetColumns() const {
  return dynamic_cast<TtxCustomColumns*>(Collection());
}

TCustomTabrix* TtxCustomColumn::GetGrid() const {
  TtxCustomColumns* cols = GetColumns();
  return cols ? cols->Grid() : nullptr;
}

Integer TtxCustomColumn::GetGridIndex() const {
  TtxCustomColumns* cols = GetColumns();
  if (!cols) return -1;
  Integer i = Index();
  return cols->IsSystem() ? i - cols->Count() : i;
}

bool TtxCustomColumn::InLayout() const {
  TtxCustomColumns* cols = GetColumns();
  if (!cols || cols->UpdateCount() > 0) return false;
  TCustomTabrix* grid = cols->Grid();
  return !(grid && grid->IsLoading());
}

bool TtxCustomColumn::IsShowing() const {
  if (!FVisible) return false;
  if (FDataGroupIndex == -1) return true;
  TCustomTabrix* grid = GetGrid();
  return !(grid && grid->ParamsDataGrouping() && grid->ParamsDataGrouping()->HideGroupedColumns());
}

bool TtxCustomColumn::IsSelectable() const {
  TtxCustomColumns* cols = GetColumns();
  return IsShowing() && !(cols && cols->IsSystem()) && !FOptionsBehavior.Contains(cboNoSelecting);
}

bool TtxCustomColumn::HasFilterButton() const {
  TCustomTabrix* grid = GetGrid();
  return grid && grid->ShowFilterButtons() && !FOptionsBehavior.Contains(cboNoFilter);
}

bool TtxCustomColumn::IsEditingColumn() const {
  TCustomTabrix* grid = GetGrid();
  return grid && grid->EditorShown() && grid->EditingColumn() == this;
}

void TtxCustomColumn::StoreWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  if (TtxCustomColumns* cols = GetColumns()) ++cols->FWidthStamp;
}

TtxGroupInfo* TtxCustomColumn::GeometryBand() const { return FBand ? FBand : DefaultBand(); }

bool TtxCustomColumn::InBandZeroOfUsers() const {
  TtxCustomColumns* cols = GetColumns();
  return FBand && cols && !cols->IsSystem() && cols->Grid() && FBand->Index == 0;
}

Integer TtxCustomColumn::ScreenLeft() const {
  const TtxGroupInfo* band = GeometryBand();
  Int64 x = Int64(band ? band->ScreenX : 0) + std::max(FLowLevelInfo.X, 0);
  return x > MaxInt ? MaxInt : static_cast<Integer>(x);
}

// ---- virtual operations ----------------------------------------------------------------------

Integer TtxCustomColumn::CalcCellHeight(Integer Lines, Integer Margins) {
  TCustomTabrix* grid = GetGrid();
  Integer h = 13;
  if (grid) {
    TOwnedPtr<TFont> font(New<TFont>());
    AssignCellFont(font.get());
    h = grid->MeasureTextHeight(font.get(), nullptr);
  }
  return Margins + Lines * h;
}

void TtxCustomColumn::PrepareCellCanvas(TCanvas* Canvas, Integer /*Row*/) {
  if (!Canvas) return;
  AssignCellFont(Canvas->Font());
  TCustomTabrix* grid = GetGrid();
  TtxCustomRowAttrs* rowAttrs = grid && grid->PaintInfo() ? grid->PaintInfo()->RowAttrs() : nullptr;
  if (rowAttrs) {
    // The row's font settings, then those of this column's cell.
    rowAttrs->ApplyFont(Canvas->Font(), GetGridIndex());
  } else if (FCellAttrs) {
    TFont* f = Canvas->Font();
    if (FCellAttrs->FontColor() != clNone) f->SetColor(FCellAttrs->FontColor());
    if (!FCellAttrs->FontStyle().Empty()) f->SetStyle(f->Style() + FCellAttrs->FontStyle());
    if (!FCellAttrs->FontName().empty()) f->SetName(FCellAttrs->FontName());
  }
  Canvas->Brush()->SetStyle(bsClear);
}

void TtxCustomColumn::ComponentFreed(TComponent* AComponent) {
  if (AComponent && AComponent == static_cast<TComponent*>(FPopupMenu)) FPopupMenu = nullptr;
}

void TtxCustomColumn::BeforeRemove() {
  FRemoving = true;
  SetDataGroupIndex(-1);
  SetTitleState(tsSortedNone);
}

void TtxCustomColumn::CaptionChanged() {}

bool TtxCustomColumn::IsCaptionStored() const { return !FCaption.empty(); }

TAlignment TtxCustomColumn::GetDefaultAlignment() { return taLeftJustify; }

void TtxCustomColumn::GetFieldName(String& Value) { Value.clear(); }

void TtxCustomColumn::SetFieldName(const String& /*Value*/) {}

TtxCustomColumnFilter* TtxCustomColumn::CreateFilter() { return New<TtxCustomColumnFilter>(this); }

bool TtxCustomColumn::GetExtraFlag() { return false; }

bool TtxCustomColumn::EditsOnAnyKey() { return false; }

bool TtxCustomColumn::IsAssignableFrom(TPersistent* Source) {
  return dynamic_cast<TtxCustomColumn*>(Source) != nullptr;
}

void TtxCustomColumn::AssignProperties(TtxCustomColumn* Source, bool CopyAll, Integer Parts) {
  if (!Source) return;
  if (!Source->GetGrid()) FGID = Source->FGID;
  TtxCustomColumns* cols = GetColumns();
  const bool wholeCollection = cols && cols->Assigning();
  auto wanted = [&](Integer Bit) { return CopyAll || (Parts & Bit) != 0; };
  if (wanted(capLayout)) {
    // Copied as they are; the layout that follows rebuilds the bands from them.
    StoreWidth(std::max(Source->FWidth, MinColumnWidth));
    FLayoutLevel = Source->FLayoutLevel;
    FLayoutIndex = Source->FLayoutIndex;
    FLevelOrdinal = Source->FLevelOrdinal;
    FLineIndex = Source->FLineIndex;
    FFixed = Source->FFixed;
  }
  if (wanted(capVisible)) FVisible = Source->FVisible;
  if (wanted(capState)) {
    FTitleState = Source->FTitleState;
    FSortOrder = Source->FSortOrder;
    SetFooterState(Source->FFooterState);
    if (wholeCollection)
      FDataGroupIndex = Source->FDataGroupIndex;
    else
      SetDataGroupIndex(Source->FDataGroupIndex);
  }
  if (wanted(capVisual)) {
    SetOptionsVisual(Source->FOptionsVisual);
    SetColor(Source->FColor);
    SetAlignment(Source->FAlignment);
    SetVertAlignment(Source->FVertAlignment);
    SetFont(Source->FFont);
  }
  if (wanted(capBehavior)) FOptionsBehavior = Source->FOptionsBehavior;
  if (!CopyAll) return;
  SetCaption(Source->FCaption);
  if (Source->HasTitleGlyph())
    SetTitleGlyph(Source->FTitleGlyph);
  else
    FreeAndNil(FTitleGlyph);
  SetCaptionAlignment(Source->FCaptionAlignment);
  if (!Source->HasTitleGlyph()) FTitleImageIndex = Source->FTitleImageIndex;
  if (FFooterValue && Source->FFooterValue) {
    if (FFooterState == fsNone) {
      FFooterValue->Assign(Source->FFooterValue);
    } else {
      FFooterValue->SetAlignment(Source->FFooterValue->Alignment());
      FFooterValue->SetDisplayFormat(Source->FFooterValue->DisplayFormat());
    }
  }
  SetPopupMenu(Source->FPopupMenu);
  FReadOnly = Source->FReadOnly;
  FTag = Source->FTag;
}

void TtxCustomColumn::AssignExtra(TtxCustomColumn* /*Source*/) {}

void TtxCustomColumn::InitAddedColumn(TtxCustomColumn* /*Template*/) {}

void TtxCustomColumn::VisibleChanged() {
  if (FVisible) return;
  SetDataGroupIndex(-1);
  SetTitleState(tsSortedNone);
}

TtxCustomFooterValue* TtxCustomColumn::CreateFooterValue() { return New<TtxCustomFooterValue>(this); }

void TtxCustomColumn::BeforeSetIndex(Integer /*NewIndex*/) {}

void TtxCustomColumn::AfterSetIndex(Integer /*NewIndex*/) {}

// ---- overrides of the collection item --------------------------------------------------------

void TtxCustomColumn::Assign(TPersistent* Source) {
  if (!IsAssignableFrom(Source)) {
    TCollectionItem::Assign(Source);
    return;
  }
  auto* src = static_cast<TtxCustomColumn*>(Source);
  FAssigning = true;
  try {
    AssignProperties(src, true, 0);
    AssignExtra(src);
  } catch (...) {
    FAssigning = false;
    throw;
  }
  FAssigning = false;
  TtxCustomColumns* cols = GetColumns();
  if (!(cols && cols->Assigning())) Changed(false);
}

String TtxCustomColumn::GetDisplayName() const {
  auto* self = const_cast<TtxCustomColumn*>(this);
  String s;
  self->GetCaption(s);
  if (!s.empty()) return s;
  self->GetFieldName(s);
  if (!s.empty()) return s;
  return ClassName() + " #" + IntToStr(Index());
}

void TtxCustomColumn::SetIndex(Integer Value) {
  TtxCustomColumns* cols = GetColumns();
  if (!cols) return;
  if (cols->LayoutOperation() != loNone) {
    BeforeSetIndex(Value);
    TCollectionItem::SetIndex(Value);
    AfterSetIndex(Value);
    return;
  }
  if (cols->IsSystem() && Value < 0) Value += cols->Count();
  if (Value < 0 || Value >= cols->Count()) {
    TCollectionItem::SetIndex(Value);  // raises the list's index error
    return;
  }
  auto* target = static_cast<TtxCustomColumn*>(cols->GetItem(Value));
  TtxGroupInfo* own = FBand;
  TtxGroupInfo* targetBand = target->Band();
  if (!own || !targetBand) {
    // Not laid out: a plain move, then the layout follows.
    TCollectionItem::SetIndex(Value);
    return;
  }
  if (own == targetBand) return;
  TtxGroupInfo* before;
  if (Value > Index()) {
    const Integer next = cols->LocalIndex(targetBand) + 1;
    before = next < cols->BandCount() ? cols->LocalBand(next) : nullptr;
  } else {
    before = targetBand;
  }
  cols->MoveBand(own, before);
}

void TtxCustomColumn::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty("GID", [this](TReader* R) { ReadGID(R); }, [this](TWriter* W) { WriteGID(W); }, true);
  Filer->DefineProperty(
      "SortOrder", [this](TReader* R) { ReadSortOrder(R); }, [this](TWriter* W) { WriteSortOrder(W); },
      FSortOrder != -1);
}

void TtxCustomColumn::ReadGID(TReader* Reader) {
  // Older forms hold the number itself.
  switch (Reader->NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      FGID = IntToStr(Reader->ReadInt64());
      break;
    default:
      FGID = Reader->ReadString();
  }
}

void TtxCustomColumn::WriteGID(TWriter* Writer) { Writer->WriteString(FGID); }

void TtxCustomColumn::ReadSortOrder(TReader* Reader) { FSortOrder = Reader->ReadInteger(); }

void TtxCustomColumn::WriteSortOrder(TWriter* Writer) { Writer->WriteInteger(FSortOrder); }

// ---- other operations ------------------------------------------------------------------------

void TtxCustomColumn::FitWidth(Word Parts, Integer Extra) {
  TCustomTabrix* grid = GetGrid();
  if (!grid) return;
  SetWidth(Extra + grid->GetBestFitWidth(this, Parts));
}

void TtxCustomColumn::AssignCellFont(TFont* Font) {
  if (!Font) return;
  TCustomTabrix* grid = GetGrid();
  if (grid) {
    Font->Assign(grid->Font());
    if (grid->ActiveDesigner()) grid->ActiveDesigner()->ApplyFont(dfCell, Font);
  }
  if (FFont) FFont->ApplyTo(Font);
}

void TtxCustomColumn::GetFooterText(String& Text) {
  Text.clear();
  if (FFooterValue) FormatFooterValue(FFooterValue, Text);
}

void TtxCustomColumn::SetFooterText(const String& Text) {
  if (!FFooterValue) return;
  String current;
  GetFooterText(current);
  if (current != Text || FFooterValue->IsNull() != Text.empty()) FFooterValue->SetAsString(Text);
}

Integer TtxCustomColumn::CalcTitleHeight(Integer Lines, Integer Margins) {
  TCustomTabrix* grid = GetGrid();
  Integer h = 13;
  if (grid) {
    TChildFont* titleFont = nullptr;
    if (grid->ActiveDesigner() && grid->ActiveDesigner()->HasFont(dfTitle))
      titleFont = grid->ActiveDesigner()->TitleFont();
    h = grid->MeasureTextHeight(grid->Font(), titleFont);
  }
  Integer result = Margins + Lines * h;
  Integer glyph = 0;
  if (HasTitleGlyph())
    glyph = FTitleGlyph->Height();
  else if (FTitleImageIndex != -1 && grid && grid->TitleImages())
    glyph = grid->TitleImages()->Height();
  if (glyph > 0) result = std::max(result, glyph + 2);
  return result;
}

void TtxCustomColumn::GetFilterButtonRect(bool /*FromGroupPanel*/, TRect& Rect) {
  TCustomTabrix* grid = GetGrid();
  // The group panel's chips are laid out by the column dragging, which this grid does not
  // build yet; until then a grouped column's button is sought in its title, as for the others.
  GetTitleRect(0, Rect);
  if (grid && grid->ActiveDesigner() && grid->ActiveDesigner()->TitleMargins())
    grid->ActiveDesigner()->TitleMargins()->Apply(Rect);
  Rect.Left = Rect.Right - FilterButtonWidth();
}

// ---- geometry ----------------------------------------------------------------------------------
//
// x of a column = its band's ScreenX + its x offset inside its line. Vertical positions count
// from the title band, the data area or the footer band; flag grRelative drops that origin.
//   flag           titles / footers                       cells
//   grIncludeLines last in line: + band line at right     last in line: + band line at right
//                  first line: + top line at the top       last line: + row bottom line, else 1
//                  last line: + bottom line, else 1 px
//   grBottomLine   -                                       + 1 px unless on the last line
//   neither        not last in line: - 1 px at the right   the same
// Band 0 of the user columns carries the group indent: titles (and the grid footer) add it to
// Right, and to Left for columns not first in their line; cells (and group footer rows) shift
// by the row's indent instead.

// The rectangle of the column in a strip of lines of LineHeight (titles, footers): lines
// TopLine and BottomLine wide above the first and below the last line, 1 px between lines.
void TtxCustomColumn::StripRect(Integer LineHeight, Integer TopLine, Integer BottomLine, Integer Origin,
                                Integer Flags, TRect& Rect) const {
  const TtxGroupInfo* band = GeometryBand();
  const Integer line = std::max(FLevelOrdinal, 0);
  const Integer x = ScreenLeft();
  Rect.Left = x;
  Rect.Right = SatAdd(x, FWidth);
  Rect.Top = TopLine + (LineHeight + 1) * line;
  if (!(Flags & grRelative)) Rect.Top += Origin;
  Rect.Bottom = Rect.Top + LineHeight;
  if (Flags & grIncludeLines) {
    if (FLowLevelInfo.LastInLine && band) Rect.Right = SatAdd(Rect.Right, band->LineWidth);
    if (line == 0) Rect.Top -= TopLine;
    Rect.Bottom += FLowLevelInfo.OnLastLine ? BottomLine : 1;
  } else if (!FLowLevelInfo.LastInLine) {
    Rect.Right -= 1;
  }
}

void TtxCustomColumn::GetTitleRect(Integer Flags, TRect& Rect) {
  TCustomTabrix* grid = GetGrid();
  TtxDesigner* designer = grid ? grid->ActiveDesigner() : nullptr;
  StripRect(FTitleHeight, designer ? designer->TitleTopLineWidth() : 0,
            designer ? designer->TitleBottomLineWidth() : 0, grid ? grid->TitleBandTop() : 0, Flags, Rect);
  if (InBandZeroOfUsers()) {
    const Integer indent = grid->GetGroupIndent();
    Rect.Right = SatAdd(Rect.Right, indent);
    if (FLineIndex > 0) Rect.Left = SatAdd(Rect.Left, indent);
  }
}

void TtxCustomColumn::GetCellRect(Integer Row, Integer Flags, TRect& Rect) {
  TCustomTabrix* grid = GetGrid();
  TtxDesigner* designer = grid ? grid->ActiveDesigner() : nullptr;
  const TtxGroupInfo* band = GeometryBand();
  TtxCustomColumns* cols = GetColumns();
  const Integer line = std::max(FLevelOrdinal, 0);
  const Integer x = ScreenLeft();
  Rect.Left = x;
  Rect.Right = SatAdd(x, FWidth);
  Integer top = designer ? designer->RowTopLineWidth() : 0;
  // Lines above this one: the tallest cell of each in this row, plus its separator.
  if (line > 0 && cols && FBand) {
    std::vector<Integer> tallest(static_cast<size_t>(line), 0);
    for (Integer i = FBand->FirstColumn; i <= FBand->LastColumn; ++i) {
      TtxCustomColumn* c = cols->GetColumn(i);
      if (!c->IsShowing() || c->FLevelOrdinal < 0 || c->FLevelOrdinal >= line) continue;
      if (Row >= 0 && Row < c->FCells->Count()) {
        Integer& t = tallest[static_cast<size_t>(c->FLevelOrdinal)];
        t = std::max(t, c->FCells->GetCell(Row)->Height());
      }
    }
    for (Integer t : tallest) top += t + 1;
  }
  TtxCustomRowDef* rowDef = nullptr;
  if (grid && grid->RowDefs() && Row >= 0 && Row < grid->RowDefs()->GetCount()) rowDef = grid->RowDefs()->GetItem(Row);
  if (!(Flags & grRelative) && grid) top += grid->DataTop() + (rowDef ? rowDef->GetTop() : 0);
  Rect.Top = top;
  const Integer height = Row >= 0 && Row < FCells->Count() ? FCells->GetCell(Row)->Height() : FRowLineHeight;
  Rect.Bottom = top + height;
  if (Flags & grIncludeLines) {
    if (FLowLevelInfo.LastInLine && band) Rect.Right = SatAdd(Rect.Right, band->LineWidth);
    Rect.Bottom += FLowLevelInfo.OnLastLine ? (designer ? designer->RowBottomLineWidth() : 0) : 1;
  }
  if ((Flags & grBottomLine) && !FLowLevelInfo.OnLastLine) Rect.Bottom += 1;
  if (!(Flags & (grIncludeLines | grBottomLine)) && !FLowLevelInfo.LastInLine) Rect.Right -= 1;
  if (InBandZeroOfUsers() && rowDef) ShiftRect(Rect, rowDef->GetLevelIndent());
}

void TtxCustomColumn::GetFooterRect(TtxCustomRowDef* RowDef, Integer Flags, TRect& Rect) {
  TCustomTabrix* grid = GetGrid();
  TtxDesigner* designer = grid ? grid->ActiveDesigner() : nullptr;
  const TtxGroupInfo* band = GeometryBand();
  const Integer origin = !grid ? 0 : RowDef ? grid->DataTop() + RowDef->GetTop() : grid->FooterBandTop();
  StripRect(FFooterHeight, designer ? designer->FooterTopLineWidth() : 0,
            designer ? designer->FooterBottomLineWidth() : 0, origin, Flags, Rect);
  if (ScreenLeft() == 0) Rect.Left = 1;
  if (InBandZeroOfUsers()) {
    if (RowDef) {
      ShiftRect(Rect, RowDef->GetLevelIndent());
    } else {
      const Integer indent = grid->GetGroupIndent();
      Rect.Right = SatAdd(Rect.Right, indent);
      if (FLineIndex > 0) Rect.Left = SatAdd(Rect.Left, indent);
    }
    if (FLineIndex == 0) Rect.Left = SatAdd(Rect.Left, 2);
  }
  if (FLowLevelInfo.LastInLine && band && band->EdgeKind == 3) Rect.Right -= 1;
}

// ---- drawing -----------------------------------------------------------------------------------

void TtxCustomColumn::DrawTitle(TCanvas* Canvas, Integer DX, Integer DY, TtxColumnDrawInfo* Info) {
  if (!Canvas) return;
  TCustomTabrix* grid = GetGrid();
  TtxDesigner* designer = grid ? grid->ActiveDesigner() : nullptr;
  const bool measuring = Info != nullptr;
  TRect title;
  GetTitleRect(grRelative, title);
  TRect r = title;
  if (designer && designer->TitleMargins()) designer->TitleMargins()->Apply(r);
  ShiftRect(r, -DX, -DY);
  if (grid && grid->PressedColumn() == this && designer && designer->RaisedTitles()) ShiftRect(r, 1, 1);

  // 1. The filter button at the right.
  if (HasFilterButton()) {
    TRect button = r;
    button.Left = r.Right - FilterButtonWidth();
    if (!measuring) {
      const bool hot = FFilter && FFilter->IsActive();
      const bool pressed = grid->MouseState() == MouseStateFilterButton && grid->HoverArea() == gaTitle &&
                           grid->HoverColumn() == this;
      DrawDropDownButton(Canvas, button, clBtnShadow, hot, pressed);
    }
    r.Right = button.Left - 1;
  }
  // 2. The sort mark.
  if (FTitleState != tsSortedNone) {
    if (TImageList* marks = SortMarkImages()) {
      const Integer x = r.Right - marks->Width();
      const Integer y = r.Top + (r.Height() - marks->Height()) / 2;
      if (!measuring) marks->Draw(Canvas, x, y, static_cast<Integer>(FTitleState) - 1);
      r.Right = x - 1;
    }
  }
  // 3. The glyph or title image.
  const bool noCaption = FOptionsVisual.Contains(cvoNoCaption);
  Integer glyphWidth = 0, glyphHeight = 0;
  TImageList* titleImages = grid ? grid->TitleImages() : nullptr;
  const bool hasGlyph = HasTitleGlyph();
  const bool hasImage = !hasGlyph && FTitleImageIndex != -1 && titleImages;
  if (hasGlyph) {
    glyphWidth = FTitleGlyph->Width();
    glyphHeight = FTitleGlyph->Height();
  } else if (hasImage) {
    glyphWidth = titleImages->Width();
    glyphHeight = titleImages->Height();
  }
  if (hasGlyph || hasImage) {
    const Integer y = r.Top + (r.Height() - glyphHeight) / 2;
    const Integer x = noCaption ? r.Left + (r.Width() - glyphWidth) / 2 : r.Left;
    if (!measuring) {
      if (hasGlyph)
        DrawBitmapKeepColors(Canvas, x, y, FTitleGlyph);
      else
        titleImages->Draw(Canvas, x, y, FTitleImageIndex);
    }
    if (!noCaption) r.Left += glyphWidth + 1;
  }
  // 4. The caption, in the grid font with the designer's title font over it.
  String caption;
  GetCaption(caption);
  const bool wrap = HasCarriageReturn(caption);
  if (!noCaption || measuring) {
    Canvas->Brush()->SetStyle(bsClear);
    if (grid) Canvas->Font()->Assign(grid->Font());
    if (designer) designer->ApplyFont(dfTitle, Canvas->Font());
  }
  if (!noCaption && !measuring)
    DrawTextAligned(Canvas->Handle(), r, caption, ToAlignment(FCaptionAlignment, taLeftJustify), tlCenter, 0, 0,
                    wrap, !wrap, false);
  // 5. Measuring: does the caption fit, and how wide would the title have to be.
  if (measuring) {
    const TRect m = MeasureText(Canvas, caption, r, wrap && !noCaption);
    Info->Clipped = m.Height() > r.Height() || m.Width() > r.Width() || (noCaption && !caption.empty());
    Info->NeededWidth = title.Width() - r.Width() + m.Width();
  }
}

void TtxCustomColumn::DrawFooter(TCanvas* Canvas, Integer DX, Integer DY, TtxColumnDrawInfo* Info) {
  if (!Canvas) return;
  String valueText;
  GetFooterText(valueText);
  if (FFooterState == fsNone && valueText.empty()) {
    if (Info) {
      Info->Clipped = false;
      Info->NeededWidth = 0;
    }
    return;
  }
  TCustomTabrix* grid = GetGrid();
  TtxDesigner* designer = grid ? grid->ActiveDesigner() : nullptr;
  const TzoDefAlignment own = FFooterValue ? FFooterValue->Alignment() : talDefault;
  const TAlignment alignment = own != talDefault ? ToAlignment(own, taLeftJustify) : GetDefaultAlignment();
  TRect footer;
  GetFooterRect(nullptr, grRelative, footer);
  TRect r = footer;
  if (designer && designer->FooterMargins()) designer->FooterMargins()->Apply(r);
  ShiftRect(r, -DX, -DY);
  Canvas->Brush()->SetStyle(bsClear);
  TFont* font = Canvas->Font();
  if (grid) font->Assign(grid->Font());
  if (designer) designer->ApplyFont(dfFooter, font);
  if (!FFooterAttrs->FontName().empty()) font->SetName(FFooterAttrs->FontName());
  if (FFooterAttrs->FontColor() != clNone) font->SetColor(FFooterAttrs->FontColor());
  if (!FFooterAttrs->FontStyle().Empty()) font->SetStyle(FFooterAttrs->FontStyle());
  const String marker = FooterMarker(FFooterState);
  const String text =
      marker.empty() || FOptionsVisual.Contains(cvoNoFooterMarker) ? valueText : marker + "=" + valueText;
  const bool wrap = HasCarriageReturn(text);
  if (!Info) {
    DrawTextAligned(Canvas->Handle(), r, text, alignment, tlCenter, 0, 0, wrap, false, false);
    return;
  }
  const TRect m = MeasureText(Canvas, text, r, wrap);
  Info->Clipped = m.Height() > r.Height() || m.Width() > r.Width();
  Info->NeededWidth = footer.Width() - r.Width() + m.Width();
}

// ---- repaint helpers -----------------------------------------------------------------------------

namespace {
TCustomTabrix* RepaintGrid(const TtxCustomColumn* Column) {
  if (Column->Assigning()) return nullptr;
  TCustomTabrix* grid = Column->GetGrid();
  if (!grid || grid->IsLoading()) return nullptr;
  return grid;
}
}  // namespace

void TtxCustomColumn::Invalidate() {
  if (TCustomTabrix* grid = RepaintGrid(this)) grid->InvalidateColumn(GetGridIndex());
}

void TtxCustomColumn::InvalidateTitle() {
  if (TCustomTabrix* grid = RepaintGrid(this)) grid->InvalidateTitle(GetGridIndex());
}

void TtxCustomColumn::InvalidateFooter() {
  if (TCustomTabrix* grid = RepaintGrid(this)) grid->InvalidateFooter(GetGridIndex());
}

void TtxCustomColumn::RefreshMetrics() {
  TCustomTabrix* grid = RepaintGrid(this);
  if (!grid) return;
  if (grid->RecalcMetrics())
    grid->InvalidateGrid();
  else
    grid->InvalidateColumn(GetGridIndex());
}

void TtxCustomColumn::FontChanged(TObject* /*Sender*/) { RefreshMetrics(); }

// ---- sorting, grouping and the footer type -------------------------------------------------------

void TtxCustomColumn::ChangeTitleState(TtxColumnTitleState State, bool Exclusive, bool Notify) {
  if (State == FTitleState) return;
  if (FDataGroupIndex != -1 && State == tsSortedNone) return;  // a grouped column stays sorted
  TtxCustomColumns* cols = GetColumns();
  if (Exclusive && cols)
    for (Integer i = 0; i < cols->Count(); ++i) static_cast<TtxCustomColumn*>(cols->GetItem(i))->FTitleState = tsSortedNone;
  // Newly sorted columns come after those sorted already.
  if (FTitleState == tsSortedNone && State != tsSortedNone) FSortOrder = MaxInt;
  FTitleState = State;
  if (cols) cols->RenumberSortOrder();
  TCustomTabrix* grid = GetGrid();
  if (!grid) return;
  if (!FAssigning && !grid->IsLoading()) {
    if (Exclusive)
      grid->InvalidateTitles();
    else
      grid->InvalidateTitle(GetGridIndex());
    grid->Update();
  }
  if (Notify) grid->SortChanged(this);
}

void TtxCustomColumn::SetDataGroupIndex(Integer Value) {
  if (Value == FDataGroupIndex || Value < -1) return;
  TtxCustomColumns* cols = GetColumns();
  TCustomTabrix* grid = GetGrid();
  const bool loading = grid && grid->IsLoading();
  const Integer old = FDataGroupIndex;
  if (cols && !loading) {
    // The other grouped columns make room.
    Integer grouped = 0;
    for (Integer i = 0; i < cols->Count(); ++i)
      if (static_cast<TtxCustomColumn*>(cols->GetItem(i))->FDataGroupIndex != -1) ++grouped;
    auto shift = [&](auto Pred, Integer By) {
      for (Integer i = 0; i < cols->Count(); ++i) {
        auto* c = static_cast<TtxCustomColumn*>(cols->GetItem(i));
        if (c != this && c->FDataGroupIndex != -1 && Pred(c->FDataGroupIndex)) c->FDataGroupIndex += By;
      }
    };
    if (old == -1) {
      Value = std::min(Value, grouped);
      shift([&](Integer g) { return g >= Value; }, 1);
    } else if (Value == -1) {
      shift([&](Integer g) { return g > old; }, -1);
    } else {
      Value = std::min(Value, grouped - 1);
      if (Value > old)
        shift([&](Integer g) { return g >= old + 1 && g <= Value; }, -1);
      else if (Value < old)
        shift([&](Integer g) { return g >= Value && g <= old - 1; }, 1);
    }
  }
  FDataGroupIndex = Value;
  if (cols && cols->Assigning()) return;
  const bool renumbered = cols && cols->RenumberSortOrder();
  if (!grid || loading) return;
  if (renumbered) grid->SortChanged(nullptr);
  grid->NotifyGroupingChanged(this);
  // The group indent of band 0 and, when grouped columns hide, the showing columns changed.
  if (!FAssigning) Changed(false);
}

void TtxCustomColumn::UpdateFooterDataType() {
  if (!FFooterValue || FFooterState == fsNone) return;
  const TFieldType type = FFooterState == fsCount ? ftInteger : FFooterValue->GetSourceDataType();
  if (FFooterValue->DataType() != type) FFooterValue->ClearAs(type);
}

// ---- property write paths --------------------------------------------------------------------------

void TtxCustomColumn::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  FPopupMenu = Value;
  TCustomTabrix* grid = GetGrid();
  if (grid && Value) Value->FreeNotification(grid);
}

void TtxCustomColumn::SetTitleState(TtxColumnTitleState Value) { ChangeTitleState(Value, false, true); }

void TtxCustomColumn::SetFooterState(TtxColumnFooterState Value) {
  if (Value == FFooterState) return;
  FFooterState = Value;
  if (FFooterValue) {
    FFooterValue->Clear();
    UpdateFooterDataType();
  }
  TCustomTabrix* grid = GetGrid();
  if (grid && !FOptionsBehavior.Contains(cboNoFooterStates)) grid->FooterStateChanged(this);
  InvalidateFooter();
}

void TtxCustomColumn::SetFooterValue(TtxCustomFooterValue* Value) {
  if (FFooterValue && Value != FFooterValue) FFooterValue->Assign(Value);
}

void TtxCustomColumn::SetWidth(Integer Value) {
  if (Value < MinColumnWidth) Value = MinColumnWidth;
  if (Value == FWidth) return;
  TtxCustomColumns* cols = GetColumns();
  // A visible column that does not show (grouped while grouped columns hide) has no line to
  // re-spread: its width is kept for when it shows again.
  if (!IsShowing() || !InLayout()) {
    StoreWidth(Value);
    return;
  }
  if (!FBand) {
    StoreWidth(Value);
    if (!FAssigning) Changed(false);
    return;
  }
  // The line re-spreads around the new width; a fixed-width column is sized like any other,
  // and its band too, or fitting the bands (AutoColumnFit) would hand it back its old width.
  const bool fixed = FOptionsBehavior.Contains(cboFixedWidth);
  FOptionsBehavior.Exclude(cboFixedWidth);
  auto restore = [&] {
    if (!fixed) return;
    FOptionsBehavior.Include(cboFixedWidth);
    cols->UpdateBandFlags(FBand);
  };
  try {
    if (fixed) cols->UpdateBandFlags(FBand);
    cols->ResizeLine(FBand, FLevelOrdinal, GetGridIndex(), Value, true, 0);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (!FAssigning) Changed(false);
}

// Without a grid, while loading or while not laid out the position is only stored; else the
// column is placed there in its band.
void TtxCustomColumn::MoveInBand(Integer Level, Integer Index) {
  TCustomTabrix* grid = GetGrid();
  TtxCustomColumns* cols = GetColumns();
  if (!grid || !cols || grid->IsLoading() || !FBand) {
    FLayoutLevel = Level;
    FLayoutIndex = Index;
    return;
  }
  cols->PlaceColumn(this, FBand, Level, Index);
}

void TtxCustomColumn::SetLayoutLevel(Integer Value) {
  if (Value != FLayoutLevel) MoveInBand(Value, FLayoutIndex);
}

void TtxCustomColumn::SetLayoutIndex(Integer Value) {
  if (Value != FLayoutIndex) MoveInBand(FLayoutLevel, Value);
}

namespace {
// The showing columns of Column's line in its band (Column included).
std::vector<TtxCustomColumn*> LineOf(TtxCustomColumns* Columns, TtxCustomColumn* Column) {
  std::vector<TtxCustomColumn*> r;
  TtxGroupInfo* band = Column->Band();
  if (!band) return r;
  for (Integer i = band->FirstColumn; i <= band->LastColumn; ++i) {
    TtxCustomColumn* c = Columns->GetColumn(i);
    if (c->IsShowing() && c->LevelOrdinal() == Column->LevelOrdinal()) r.push_back(c);
  }
  return r;
}
}  // namespace

// Shows the column in the layout without the notifications of the Visible write path: the
// bands are rebuilt, and the column's line (or band) makes room so that the others keep their
// widths where they can.
void TtxCustomColumn::ShowInLayout() {
  FVisible = true;
  TtxCustomColumns* cols = GetColumns();
  if (!cols) return;
  cols->BuildLayout();
  cols->CalcBandWidths();
  std::vector<TtxCustomColumn*> line = LineOf(cols, this);
  if (FBand && line.size() > 1) {
    // The line keeps its width: the others give up what this column takes.
    Int64 sum = 0;
    TScaleableItems items;
    for (TtxCustomColumn* c : line) {
      sum += c->FWidth;
      items.Add(c->FWidth, c == this || c->FOptionsBehavior.Contains(cboFixedWidth), MinColumnWidth, ScaleMaxSize);
    }
    const Integer before = static_cast<Integer>(std::min<Int64>(sum - FWidth, MaxInt));
    items.Scale(before, -1);
    for (size_t k = 0; k < line.size(); ++k) line[k]->StoreWidth(items.Items(static_cast<Integer>(k))->Size);
    const Int64 now = items.Sum();
    // What the line could not give up widens the band.
    if (now != before) {
      cols->CalcBandWidths();
      cols->FitBand(FBand, static_cast<Integer>(std::min<Int64>(now, MaxInt)), 0);
    }
  } else if (FBand) {
    // Alone on its line: the band widens to it when it is wider, else it takes the band's width.
    Int64 widest = 0;
    for (Integer l = 0; l < FBand->LineCount; ++l) {
      Int64 w = 0;
      for (Integer i = FBand->FirstColumn; i <= FBand->LastColumn; ++i) {
        TtxCustomColumn* c = cols->GetColumn(i);
        if (c->IsShowing() && c->FLevelOrdinal == l) w += c->FWidth;
      }
      widest = std::max(widest, w);
    }
    cols->FitBand(FBand, static_cast<Integer>(std::min<Int64>(widest, MaxInt)), 0);
  }
  cols->CalcBandWidths();
}

void TtxCustomColumn::SetVisible(bool Value) {
  if (Value == FVisible) return;
  TtxCustomColumns* cols = GetColumns();
  TCustomTabrix* grid = GetGrid();
  const bool loading = grid && grid->IsLoading();
  if (!InLayout()) {
    FVisible = Value;
    if (!loading) VisibleChanged();
    return;
  }
  if (Value) {
    ShowInLayout();
  } else {
    std::vector<TtxCustomColumn*> line = LineOf(cols, this);
    if (line.size() > 1) {
      // The rest of the line takes over the width.
      Int64 sum = 0;
      TScaleableItems items;
      std::vector<TtxCustomColumn*> rest;
      for (TtxCustomColumn* c : line) {
        sum += c->FWidth;
        if (c == this) continue;
        rest.push_back(c);
        items.Add(c->FWidth, c->FOptionsBehavior.Contains(cboFixedWidth), MinColumnWidth, ScaleMaxSize);
      }
      items.Scale(static_cast<Integer>(std::min<Int64>(sum, MaxInt)), -1);
      for (size_t k = 0; k < rest.size(); ++k) rest[k]->StoreWidth(items.Items(static_cast<Integer>(k))->Size);
    }
    FVisible = false;
  }
  if (!FAssigning) Changed(false);
  VisibleChanged();
}

void TtxCustomColumn::SetFixed(TtxColumnFixed Value) {
  if (Value == FFixed) return;
  FFixed = Value;
  TtxCustomColumns* cols = GetColumns();
  TCustomTabrix* grid = GetGrid();
  if (cols && FBand && !(grid && grid->IsLoading()) && cols->UpdateCount() == 0) cols->RegroupFixed();
}

void TtxCustomColumn::SetOptionsVisual(TtxColumnVisualOptions Value) {
  if (Value == FOptionsVisual) return;
  FOptionsVisual = Value;
  Invalidate();
}

void TtxCustomColumn::SetOptionsBehavior(TtxColumnBehaviorOptions Value) {
  if (Value == FOptionsBehavior) return;
  const TtxColumnBehaviorOptions changed = (Value - FOptionsBehavior) + (FOptionsBehavior - Value);
  FOptionsBehavior = Value;
  TCustomTabrix* grid = GetGrid();
  TtxCustomColumns* cols = GetColumns();
  if (!grid || !cols || grid->IsLoading()) return;
  if (changed.Contains(cboFixedWidth) || changed.Contains(cboStandalone)) {
    cols->UpdateBandFlags(FBand);
    if (FBand && !FBand->SingleColumn && cols->UpdateCount() == 0) cols->DetachColumn(this, FBand);
  }
  if (changed.Contains(cboNoSelecting)) {
    cols->UpdateSelectable();
    if (grid->CurrentColumn() == this) grid->SetCurrentColumnIndex(cols->NearestSelectable());
  }
  if (changed.Contains(cboNoFilter)) InvalidateTitle();
}

void TtxCustomColumn::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  CaptionChanged();
  SettingsChanged();
  InvalidateTitle();
}

void TtxCustomColumn::SetCaptionAlignment(TzoDefAlignment Value) {
  if (Value == FCaptionAlignment) return;
  FCaptionAlignment = Value;
  InvalidateTitle();
}

TBitmap* TtxCustomColumn::TitleGlyph() {
  if (!FTitleGlyph) {
    FTitleGlyph = New<TBitmap>();
    FTitleGlyph->SetTransparent(true);
  }
  return FTitleGlyph;
}

bool TtxCustomColumn::HasTitleGlyph() const { return FTitleGlyph && !FTitleGlyph->Empty(); }

void TtxCustomColumn::SetTitleGlyph(TBitmap* Value) {
  if (!Value) {
    FreeAndNil(FTitleGlyph);
  } else if (Value != FTitleGlyph) {
    TitleGlyph()->Assign(Value);
    FTitleGlyph->SetTransparent(true);
  }
  FTitleImageIndex = -1;
  RefreshMetrics();
}

void TtxCustomColumn::SetTitleImageIndex(Integer Value) {
  if (Value == FTitleImageIndex) return;
  FTitleImageIndex = Value;
  FreeAndNil(FTitleGlyph);
  RefreshMetrics();
}

void TtxCustomColumn::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

void TtxCustomColumn::SetAlignment(TzoDefAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  SettingsChanged();
  Invalidate();
}

void TtxCustomColumn::SetVertAlignment(TzoDefLayout Value) {
  if (Value == FVertAlignment) return;
  FVertAlignment = Value;
  SettingsChanged();
  Invalidate();
}

TChildFont* TtxCustomColumn::Font() {
  if (!FFont) {
    FFont = New<TChildFont>();
    FFont->SetOnChange([this](TObject* Sender) { FontChanged(Sender); });
  }
  return FFont;
}

void TtxCustomColumn::SetFont(TChildFont* Value) {
  if (!Value) {
    if (!FFont) return;
    FreeAndNil(FFont);
    RefreshMetrics();
    return;
  }
  if (Value != FFont) Font()->Assign(Value);
}

String TtxCustomColumn::FieldName() {
  String s;
  GetFieldName(s);
  return s;
}
