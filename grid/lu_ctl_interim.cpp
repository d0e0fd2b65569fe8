// The smallest sound versions of grid members whose own units come later: the current cell and
// selection notification, in-place editing, the export and print sources, the mouse (hit
// testing, title clicks, best fit), the group panel and column filters. Each is listed in
// docs/grid-interim.md and is replaced whole when its unit is built.
#include "grid/lu_ctl.h"
#include "runtime/lu_rtm.h"

// ---- export and print sources: nothing to print or export yet ---------------------------------

void TCustomTabrix::GetPrintColumnInfo(Integer, TtxCellPrintInfo*) {}
// The print and export getters leave the caller's record, colour and font exactly as passed in, so
// a caller must fill in its own defaults before the call.
void TCustomTabrix::GetPrintCellInfo(Integer, Integer, TtxCellPrintInfo*) {}
void TCustomTabrix::GetPrintCellFont(Integer, Integer, TColor&, TFont*) {}
void TCustomTabrix::GetPrintCellText(Integer, Integer, TtxCellPrintInfo*) {}
void TCustomTabrix::GetExportFooterCell(Integer, TzoSeCellInfo*) {}

// ---- current cell -------------------------------------------------------------------------------

// Flag word of ChangeCurrent: $1 first, $2 last, $4 by Row records, $8 to record Row; $20 the
// column changes. Row moves go to the binding, which answers through SetCurrentRecord.
void TCustomTabrix::ChangeCurrent(Integer Flags, Integer Row, Integer Col) {
  // Col of -1 means leave the column alone, so this method can't clear the current column;
  // SetCurrentColumnIndex handles that itself.
  const bool ColumnChanges = Col != -1 && Col != FCurrentColumnIndex;
  // The exiting event runs before any state changes, while FCurrentColumn is still the old column.
  // A handler that throws therefore stops the move with nothing to undo.
  if (ColumnChanges && FOnColExiting) FOnColExiting(this, FCurrentColumn);
  // While this is set, SetCurrentRecord holds back its own SelectionChanged call, so a combined
  // row and column move is reported once, at the end of the try block.
  FInChange = true;
  FSelection->ResetChangeFlags();
  // SelectionChanged reads the 0x20 bit to decide on the column exit and enter events. A move by
  // records (0x4) that also changes column is held as 0x24.
  FPendingFlags = Flags | (ColumnChanges ? 0x20 : 0);
  try {
    if (ColumnChanges) {
      // The old index is kept for the exit event, which fires only after the row move has been
      // made as well.
      FPrevColumnIndex = SelectColumnIndex(Col);
      InvalidateColumn(FPrevColumnIndex);
      InvalidateColumn(Col);
    }
    if (Flags & 0x1)
      MoveCursor(mcFirst, -1);
    else if (Flags & 0x2)
      MoveCursor(mcLast, -1);
    else if (Flags & 0x4)
      MoveCursor(mcBy, Row);
    else if (Flags & 0x8)
      MoveCursor(mcTo, Row);
    else {
      // Without a row flag no cursor move is requested, so the titles and the current row are
      // repainted from here.
      InvalidateTitles();
      InvalidateCurrentRow();
    }
    SelectionChanged(true);
  } catch (...) {
    // The change state is cleared on failure too; otherwise later record changes would stay silent
    // and the next notification could report a stale column. The column selected above is not
    // rolled back.
    FInChange = false;
    FPendingFlags = 0;
    FPrevColumnIndex = -1;
    throw;
  }
  FInChange = false;
  FPendingFlags = 0;
  FPrevColumnIndex = -1;
}

// Makes Index the current record. Force runs the whole sequence even when the index is unchanged,
// and MarkRow also moves the current mark among the row definitions.
void TCustomTabrix::SetCurrentRecord(Integer Index, bool MarkRow, bool Force) {
  if (Index == FCurrentRecord && !Force) return;
  const Integer Old = FCurrentRecord;
  // Taken before the mark moves, because the row that loses the current look must be repainted as
  // well as the one that gains it.
  const Integer OldRow = FCurrentRow;
  FCurrentRecord = Index;
  FSelection->AddChangeFlags(true, false);
  CloseEditor(feaCancel, false);
  CurrentRecordChanged(Old);
  if (!KeepCurrentRecordVisible(FInChange)) {
    if (MarkRow) {
      // The record may have no row on screen. NewRow then stays -1 and is passed on as no current
      // row.
      Integer NewRow = -1;
      for (Integer I = 0; I < FRowDefs->Count() && NewRow < 0; ++I)
        if (FRowDefs->Items(I)->RowIndex() == Index) NewRow = I;
      FRowDefs->SetCurrent(NewRow);
    }
    InvalidateRow(OldRow);
    InvalidateCurrentRow();
  }
  UpdateVertScrollBar();
  if (!FInChange) SelectionChanged(false);
}

// Keeps FCurrentColumnIndex and FCurrentColumn in step and returns the previous index. An index
// outside the column list gives a null column and -1. It neither repaints nor fires events, so
// callers do both.
Integer TCustomTabrix::SelectColumnIndex(Integer Index) {
  const Integer Old = FCurrentColumnIndex;
  FCurrentColumnIndex = Index;
  FCurrentColumn = Index >= 0 && Index < FColumns->Count() ? FColumns->GetColumn(Index) : nullptr;
  if (!FCurrentColumn) FCurrentColumnIndex = -1;
  return Old;
}

void TCustomTabrix::SetCurrentColumnIndex(Integer Index) {
  if (Index == FCurrentColumnIndex) return;
  // Clearing the column bypasses ChangeCurrent, where -1 means no column change, so the exiting
  // and exit events are raised here around the switch. No enter event follows.
  if (Index == -1) {
    TtxCustomColumn* Old = FCurrentColumn;
    const Integer OldIndex = FCurrentColumnIndex;
    if (FOnColExiting) FOnColExiting(this, Old);
    SelectColumnIndex(-1);
    InvalidateColumn(OldIndex);
    if (FOnColExit) FOnColExit(this, Old);
    return;
  }
  CheckIndexRange(Index, FColumns->Count());
  // A column that can't be selected is ignored without an error, and the current column stays as
  // it was.
  if (FColumns->GetColumn(Index)->IsSelectable()) ChangeCurrent(0, 0, Index);
}

void TCustomTabrix::SetCurrentColumn(TtxCustomColumn* Column) {
  SetCurrentColumnIndex(Column ? FColumns->IndexOf(Column) : -1);
}

void TCustomTabrix::BeginSelectionUpdate() { ++FSelectionLock; }

// Pairs with BeginSelectionUpdate. Locks nest, so with two open the first call still notifies
// nobody and the second one does. An extra call can't take the count below zero.
void TCustomTabrix::EndSelectionUpdate(bool Notify, bool UserAction) {
  if (FSelectionLock > 0) --FSelectionLock;
  if (Notify) SelectionChanged(UserAction);
}

void TCustomTabrix::SelectionChanged(bool UserAction) {
  // Returning here leaves the selection's change flags set, so changes made under the lock are
  // gathered for the notification after the last unlock.
  if (FSelectionLock > 0) return;
  TtxSelectionFlags Flags = FSelection->PendingFlags();
  if (Flags.Bits() != 0) {
    if (UserAction) Flags.Include(gsfUserAction);
    if (HasCurrentRecord()) Flags.Include(gsfCurrentNotNil);
    try {
      if (FOnSelectionChange) FOnSelectionChange(this);
      if (FOnSelectionChanged) FOnSelectionChanged(this, Flags);
    } catch (...) {
      // The flags are dropped even when a handler throws, so the same change isn't announced again
      // by the next call.
      FSelection->ResetChangeFlags();
      throw;
    }
    FSelection->ResetChangeFlags();
  }
  // Column events depend on the flag word set by ChangeCurrent, not on the selection flags, so
  // they fire even when the selection itself has nothing to report.
  if (UserAction && (FPendingFlags & 0x20)) {
    // The handlers above may have removed columns, so the saved index is checked against the count
    // again and null is passed if it no longer fits.
    if (FPrevColumnIndex >= 0 && FOnColExit)
      FOnColExit(this, FPrevColumnIndex < FColumns->Count() ? FColumns->GetColumn(FPrevColumnIndex)
                                                            : nullptr);
    if (FOnColEnter) FOnColEnter(this, FCurrentColumn);
  }
}

// Up and down move one record; left, right and the tabs the nearest selectable column.
void TCustomTabrix::Navigate(TtxFieldEditAction Action, TShiftState) {
  if (!FDataActive || !FColumns->HasBands()) return;
  // Walks from From in steps of Delta, skipping columns that can't be selected. If column 2 is not
  // selectable, going right from 1 gives 3. Running off either end gives -1, and there is no wrap
  // to the next record.
  auto Step = [this](Integer From, Integer Delta) {
    for (Integer I = From + Delta; I >= 0 && I < FColumns->Count(); I += Delta)
      if (FColumns->GetColumn(I)->IsSelectable()) return I;
    return -1;
  };
  switch (Action) {
    case feaMoveUp:
      ChangeCurrent(mcBy, -1, -1);
      break;
    case feaMoveDown:
      ChangeCurrent(mcBy, 1, -1);
      break;
    case feaMoveLeft:
    case feaPrevTab:
      // With no current column, the tab actions move by one record instead, while plain left and
      // right do nothing.
      if (FCurrentColumnIndex >= 0) {
        const Integer I = Step(FCurrentColumnIndex, -1);
        if (I >= 0) ChangeCurrent(0, 0, I);
      } else if (Action == feaPrevTab) {
        ChangeCurrent(mcBy, -1, -1);
      }
      break;
    case feaMoveRight:
    case feaNextTab:
      if (FCurrentColumnIndex >= 0) {
        const Integer I = Step(FCurrentColumnIndex, 1);
        if (I >= 0) ChangeCurrent(0, 0, I);
      } else if (Action == feaNextTab) {
        ChangeCurrent(mcBy, 1, -1);
      }
      break;
    default:
      break;
  }
}

// The row's attributes for painting (Plain: printing and exporting, only the binding and the
// strip). Record drops are never tracked yet, so the drop look never applies.
void TCustomTabrix::GetRowAttrs(TtxCustomRowDef* RowDef, TtxCustomRowAttrs* RowAttrs, bool Plain) {
  if (!RowAttrs) return;
  RowAttrs->Reset();
  RowAttrs->SetRowDef(RowDef);
  if (!RowDef) return;
  // Strip numbers start at 1 and repeat: with a step of 2, row indexes 0, 1, 2 get 1, 2, 1. A step
  // of -1 turns strips off.
  if (FStripStep != -1) RowAttrs->SetStripIndex(RowDef->RowIndex() % FStripStep + 1);
  if (Plain) return;
  TtxDesigner* D = FActiveDesigner;
  const bool Current = RowDef->IsCurrent();
  RowAttrs->SetIsCurrent(Current);
  if (Current) RowAttrs->SetIsFocused(Focused() || (FInplaceEditor && FInplaceEditor->Focused()));
  TColor SelectedRow = D->SelectedRow(), SelectedCell = D->SelectedCell();
  TColor Background = Color();
  D->GetBackgroundColor(Background);
  // When the designer supplies its own background, an unset selection colour is replaced by the
  // grid's colour, so selected rows and cells don't take clNone.
  if (Background != Color()) {
    if (SelectedRow == clNone) SelectedRow = Color();
    if (SelectedCell == clNone) SelectedCell = Color();
  }
  const bool Node = RowDef->Kind() == rdkNode;
  if (Node) RowAttrs->SetColor(D->NodeColor());
  if (FHoverArea == gaDataCell || FHoverArea == gaSystemColumn || FHoverArea == gaIndicator) {
    if (FOverPrevPos->Row() == RowDef->GetIndex()) {
      RowAttrs->SetIsHot(true);
      if (FHoverColumn) FHoverColumn->CellAttrs()->SetHot(true);
    }
  }
  // The ultra-soft look sets only the font colour and its own flag, leaving the row's colour
  // alone; the ordinary look also fills with the selection colour.
  auto SelectedLook = [&] {
    RowAttrs->SetFontColor(D->SelectedRowText());
    if (D->UltraSoftSelectedRow()) {
      RowAttrs->SetUltraSoft(true);
    } else {
      RowAttrs->SetFill(true);
      RowAttrs->SetColor(SelectedRow);
    }
  };
  // Selection is kept by record position, so the row's place on screen is offset by the top row:
  // with FTopRow 10, row 3 asks about 13.
  if (FSelection->IsSelected(FTopRow + RowDef->GetIndex())) {
    RowAttrs->SetIsSelected(true);
    SelectedLook();
  }
  if (!Current) return;
  TtxCellAttrs* Cell = FCurrentColumn ? FCurrentColumn->CellAttrs() : nullptr;
  if (Cell) {
    Cell->SetIsCurrentCell(true);
    Cell->SetFocused(RowAttrs->IsFocused());
  }
  // With an empty selection the current row stands in as the selected one. If other rows are
  // selected and this one is not, it gets no selection colours.
  if (RowAttrs->IsSelected() || FSelection->IsEmpty()) {
    // The hidden look is only for a current row that is unselected and unfocused while
    // FHideSelection is set; an explicitly selected row keeps its colours without focus.
    if (RowAttrs->IsSelected() || RowAttrs->IsFocused() || !FHideSelection) {
      if (Node || FRowSelect || D->SelectedRowFill()) {
        RowAttrs->SetFill(true);
        SelectedLook();
      }
      if (D->SelectedCellFill() && Cell) {
        Cell->SetFontColor(D->SelectedCellText());
        if (D->UltraSoftSelectedCell()) {
          Cell->SetUltraSoft(true);
        } else {
          Cell->SetFill(true);
          Cell->SetColor(SelectedCell);
        }
      }
    } else {
      if (FRowSelect || D->SelectedRowFill()) {
        RowAttrs->SetFill(true);
        RowAttrs->SetColor(D->HiddenSelection());
      }
      if (D->SelectedCellFill() && Cell) {
        Cell->SetFill(true);
        Cell->SetColor(D->HiddenSelection());
      }
    }
  }
  // This must come last, since it discards everything set on the current cell above, including its
  // current and focused marks.
  if (Cell && AlwaysShowEditor()) {
    Cell->Reset();
  }
}

void TCustomTabrix::IndicatorTitleClick() {
  switch (FParamsIndicator->TitleClickAction()) {
    case icaSelectAll:
      FSelection->SelectAll();
      break;
    case icaFireEvent:
      if (FOnIndicatorTitleClick) FOnIndicatorTitleClick(this);
      break;
    case icaPopupMenu:
      break;
  }
}

// ---- in-place editing: no editor is ever opened yet -------------------------------------------

bool TCustomTabrix::EditKeyPress(Char&, TtxFieldEditAction&) { return false; }

// The row range is tested before the row is fetched, so having no current row gives false. Node
// rows can't be edited.
bool TCustomTabrix::CanEdit() {
  return !FReadOnly && FDataActive && CanFocus() && !IsDesigning() && FCurrentRow >= 0 &&
         FCurrentRow < FRowDefs->Count() && FRowDefs->Items(FCurrentRow)->Kind() == rdkData;
}

bool TCustomTabrix::ShowEditor(TtxCustomColumn*) { return false; }

// The action is ignored: each close just hides the editor, and no value is written back from here.
void TCustomTabrix::CloseEditor(TtxFieldEditAction, bool) {
  if (FEditorShown) HideEditor();
}

void TCustomTabrix::HideEditor() {
  if (FInplaceEditor) FInplaceEditor->Hide();
  FEditorShown = false;
  FEditingColumn = nullptr;
}

void TCustomTabrix::UpdateEditorPosition() {}

// ---- mouse --------------------------------------------------------------------------------------

void TCustomTabrix::TitleClick(TtxCustomColumn*, TMouseButton, TShiftState, Integer, Integer) {}

// Answers the width the column already has, or 0 for a null column, so applying the result changes
// nothing.
Integer TCustomTabrix::GetBestFitWidth(TtxCustomColumn* Column, Word) {
  return Column ? Column->Width() : 0;
}

// The area by the client layout; the column is the showing user column under X on one-line
// bands.
Integer TCustomTabrix::HitTest(Integer X, Integer Y, TtxCustomColumn*& Column) {
  Column = nullptr;
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return gaNone;
  if (Y < GroupPanelAreaHeight()) return gaGroupPanel;
  if (Y < TitleBandTop()) return gaCaption;
  const Integer BarTop = ClientHeight() - FilterBarAreaHeight();
  // Without a filter bar its height is 0 and BarTop equals the client height, which Y has already
  // been shown to be below.
  if (Y >= BarTop) return gaFilterBar;
  if (Y >= FooterBandTop() && FooterAreaHeight() > 0) {
    if (X < IndicatorWidth()) return gaIndicator;
  } else if (X < IndicatorWidth()) {
    return gaIndicator;
  }
  if (X < FixedWidth()) return gaSystemColumn;
  for (Integer I = 0; I < FColumns->GetShowingCount(); ++I) {
    TtxCustomColumn* C = FColumns->GetShowing(I);
    TtxGroupInfo* Band = C->Band();
    if (!Band || !Band->InView) continue;
    const Integer Left = Band->ScreenX + C->LowLevelInfo().X;
    // The right edge is excluded so neighbours never share a pixel: a band at 50 with a column at
    // 100, 80 wide, covers 150 to 229.
    if (X >= Left && X < Left + C->Width()) {
      Column = C;
      break;
    }
  }
  if (Y < DataTop()) return gaTitle;
  if (Y >= FooterBandTop()) return gaFooter;
  return Column ? gaDataCell : gaDataArea;
}

// ---- group panel and filters --------------------------------------------------------------------

void TCustomTabrix::DrawGroupPanel(TRect) {}

void TCustomTabrix::ClearColumnFilter(TtxCustomColumn* Column) {
  if (Column && Column->Filter()) Column->Filter()->Clear();
}

void TCustomTabrix::SetPressedColumn(TtxCustomColumn* Value) {
  // Both the old and the new title are repainted, as each changes look; setting the same column
  // again paints nothing.
  if (FPressedColumn == Value) return;
  if (FPressedColumn) InvalidateTitle(FPressedColumn->GetGridIndex());
  FPressedColumn = Value;
  if (FPressedColumn) InvalidateTitle(FPressedColumn->GetGridIndex());
}
