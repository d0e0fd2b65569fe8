#pragma once
// Enumerations, sets, event types, constants and forward declarations of the grid unit. Every
// header of the unit may include this one; it pulls in only plain types, so that the headers
// after it can name each other's classes before their full declarations are seen.

#include <functional>

#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "runtime/lu_rtm.h"

// ---- classes of the unit (declared in the headers after this one) ---------------------------
class TCustomTabrix;
class TtxCustomFooterValue;
class TtxCustomColumn;
class TtxCustomColumns;
class TtxColumnCells;
class TtxColumnSizer;
class TtxFooterAttrs;
class TtxCellMargins;
class TtxGroupInfo;
class TtxCustomRowDef;
class TtxCustomRowDefs;
class TtxCellDef;
class TtxCustomSelection;
class TtxCustomAutoSearchParams;
class TtxCustomDeleteParams;
class TtxCustomIndicatorParams;
class TtxCustomCaptionParams;
class TtxCustomFilterParams;
class TtxCustomDataGroupingParams;
class TtxFilterStatusBtnSwitcher;
class TzoGridStyle;
class TtxCustomDragger;
class TtxMarkerWnd;
class TtxCustomNodes;
class TtxNode;
class TtxCustomColumnFilter;
class TzoFilterValue;
class TzoDropDownFilterList;
class TzoFilterManager;
class TzoCustomFilterController;
class TtxFilterController;
class TtxPaintInfo;
class TtxCustomRowAttrs;
class TtxCellAttrs;
class TtxBaseDesigner;
class TtxDesigner;
class TtxCustomInplaceAddon;
class TtxOverPrevPos;
class TtxCellPrintInfo;
class TtxCustomCustomizer;
// Classes of other units the grid's operations name.
class TzoSeCellInfo;
class TCustomKavroEdit;
class TzoCustomToolForm;
class TImageList;
class TPopupMenu;
class TBitmap;
class TCanvas;
class TFont;
class TChangeLink;

// ---- enumerations -----------------------------------------------------------------------------
enum TtxTopRowMode { ttrSensitive, ttrInsensitive, ttrList };
enum TtxDesignKind { tdkDefault, tdkClassic, tdkFlat, tdkList, tdkInspector, tdkCustom };
enum TtxPickupOption { txoReturnKey, txoDblClick, txoClick, txoMouseTrack, txoCaptureRecord };
using TtxPickupOptions = TSet<TtxPickupOption>;
enum TtxFieldEditAction {
  feaPost, feaCancel, feaMoveLeft, feaMoveRight, feaMoveUp, feaMoveDown, feaPrevTab, feaNextTab,
  feaNone
};
enum TtxFieldPostCode { fpcUnknown, fpcReturnKey, fpcArrowKey, fpcTabKey, fpcCharKey };
enum TtxCustomizerAction {
  gcaStart, gcaFinish, gcaBeforeAddColumn, gcaAddColumn, gcaRemoveColumn, gcaShowColumn,
  gcaHideColumn, gcaDragDrop
};
enum TtxSelectionFlag { gsfCurrentChanged, gsfSelection, gsfUserAction, gsfCurrentNotNil };
using TtxSelectionFlags = TSet<TtxSelectionFlag>;

// Columns.
enum TtxColumnFooterState { fsAverage, fsCount, fsMax, fsMin, fsSum, fsNone };
enum TtxColumnTitleState { tsSortedNone, tsSortedUp, tsSortedDown };
enum TtxColumnFixed { cfNone, cfLeft };
enum TtxColumnVisualOption {
  cvoForeColorFill, cvoNoCaption, cvoNoFooterMarker, cvoWordWrap, cvoOwnerDraw
};
using TtxColumnVisualOptions = TSet<TtxColumnVisualOption>;
enum TtxColumnBehaviorOption {
  cboNoTitleStates, cboNoFooterStates, cboNoFilter, cboFixedWidth, cboStandalone, cboNoDragging,
  cboNoCustomizing, cboNoSelecting
};
using TtxColumnBehaviorOptions = TSet<TtxColumnBehaviorOption>;
// talDefault: the column's default alignment; tlaDefault: the grid's vertical alignment.
enum TzoDefAlignment { talDefault, talLeftJustify, talRightJustify, talCenter };
enum TzoDefLayout { tlaDefault, tlaTop, tlaCenter, tlaBottom };

// Option objects.
enum TtxDeletePromptKind { dpkAlways, dpkMultiRecord, dpkNever };
enum TtxIndicatorTitleClickAction { icaSelectAll, icaPopupMenu, icaFireEvent };
enum TtxFilterShowStatusMode { fssAuto, fssAlways, fssNever };
enum TtxFocusRectKind { frcNone, frcCell, frcRow, frcPersistentRow, frcPersistentCell };

// The grid's vertical alignment of cell text.
using TLayout = TTextLayout;

// ---- event types ------------------------------------------------------------------------------
using TtxClickEvent = std::function<void(TObject* Sender, Integer X, Integer Y, TShiftState Shift,
                                         bool ButtonReleased, bool& Handled)>;
using TtxColumnChangeEvent = std::function<void(TObject* Sender, TtxCustomColumn* ACol)>;
using TtxColumnMovedEvent =
    std::function<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;
using TtxContextMenuEvent =
    std::function<void(TObject* Sender, Integer X, Integer Y, bool& DoPopup)>;
using TtxSelectionChangedEvent = std::function<void(TObject* Sender, TtxSelectionFlags Flags)>;
using TtxNodeEvent = std::function<void(TObject* Sender, TtxNode* Node)>;
using TtxExpandNodeEvent =
    std::function<void(TObject* Sender, TtxNode* Node, bool& AllowExpansion)>;
using TtxCollapseNodeEvent =
    std::function<void(TObject* Sender, TtxNode* Node, bool& AllowCollapse)>;

// ---- option codes the grid asks its binding ---------------------------------------------------
// TestBehaviorOption codes.
constexpr Integer boColumnGrouping = 1;       // dragging a column to a band border starts a band
constexpr Integer boColumnMoving = 2;         // columns may be moved
constexpr Integer boDragFromOutside = 3;      // track a drag that comes from outside the grid
constexpr Integer boDragInside = 4;           // track a drag inside the grid
constexpr Integer boColumnSizing = 5;         // columns may be sized ...
constexpr Integer boColumnSizing2 = 6;        // ... (both codes answered by the same option)
constexpr Integer boRowSizingFullRow = 7;     // sizing a row height acts on the full row
constexpr Integer boRowSizingFirstOnly = 8;   // only the first row's height is sized
constexpr Integer boTitleClickSorting = 9;    // sorting by title click
constexpr Integer boMultiColumnSorting = 10;  // multi-column sorting
constexpr Integer boFooterSummaries = 11;     // footer summaries (the footer menu)
// TestEditOption codes.
constexpr Integer eoQuickEditByClick = 200;
constexpr Integer eoQuickEditByTab = 201;
constexpr Integer eoEditReadOnlyColumns = 202;  // the editor may open where CanEditColumn is False

// MoveCursor kinds.
constexpr Integer mcFirst = 1;
constexpr Integer mcLast = 2;
constexpr Integer mcBy = 4;
constexpr Integer mcTo = 8;

// ---- part flags of a paint ---------------------------------------------------------------------
constexpr Word ppGroupPanel = 0x0002;
constexpr Word ppCaption = 0x0004;
constexpr Word ppTitles = 0x0008;
constexpr Word ppRows = 0x0010;
constexpr Word ppFooter = 0x0080;
constexpr Word ppIndicator = 0x0100;
constexpr Word ppFilterBar = 0x0200;

// ---- area codes (hit testing, hover, hints, row attributes) -----------------------------------
constexpr Integer gaNone = 0;
constexpr Integer gaGroupPanel = 1;
constexpr Integer gaCaption = 2;
constexpr Integer gaTitle = 3;
constexpr Integer gaDataCell = 4;
constexpr Integer gaDataArea = 5;
constexpr Integer gaSystemColumn = 6;
constexpr Integer gaFooter = 7;
constexpr Integer gaIndicator = 8;
constexpr Integer gaFilterBar = 9;

// The indent of the first band for every grouped column.
constexpr Integer GroupIndentStep = 17;

// ---- additions of the other grid developers (each in a section marked with its name) ----------
// --- gcols

// --- grows

// --- gpaint

// --- gdesign
