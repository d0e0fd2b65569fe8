#pragma once
// Shared image lists, the footer menu and the environment settings of the grid.
//
// luEnv is a hidden form, never shown, read from its form text (grid/lu_env.dfm, compiled into
// the program). It carries the pictures the grid units share (sort marks, drop-marker arrows,
// footer-state images, toolbar glyphs, blob markers), two image lists it cuts at run time from
// the bitmap resources "TX_INDICATORS" and "TX_CONSTR_INDICATORS", the popup menu through which
// a user picks a column footer's aggregate, and a few shared values. The unit's start-up makes
// the one instance and its end frees it; the shared filter drop-down form lives inside it.

#include <functional>

#include "grid/lu_ctl_types.h"
#include "platform/graphics/imagelist.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

class TluEnv : public TForm {
 public:
  explicit TluEnv(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // ---- designed in the form text ----
  TImageList* ArrowsYwImgs() const { return FArrowsYwImgs; }        // 15 x 15, line drops
  TImageList* ArrowsGrImgs() const { return FArrowsGrImgs; }        // 15 x 15, band drops
  TImageList* TitleStateImgs() const { return FTitleStateImgs; }    // 10 x 9: 0 up, 1 down
  TImageList* FooterStateImgs() const { return FFooterStateImgs; }  // one per aggregate
  TImageList* DesigntimeImgs() const { return FDesigntimeImgs; }
  TImageList* ToolbarImages() const { return FToolbarImages; }
  TImageList* BlobMarkers() const { return FBlobMarkers; }
  TPopupMenu* pumFooterMenu() const { return FpumFooterMenu; }
  TMenuItem* miAverage() const { return FmiAverage; }
  TMenuItem* miCount() const { return FmiCount; }
  TMenuItem* miMax() const { return FmiMax; }
  TMenuItem* miMin() const { return FmiMin; }
  TMenuItem* miSum() const { return FmiSum; }
  TMenuItem* miSep1() const { return FmiSep1; }
  TMenuItem* miNone() const { return FmiNone; }

  // ---- made at run time (FormCreate) ----
  TImageList* IndicatorImages() const { return FIndicatorImages; }                      // 6 x 11
  TImageList* ConstraintIndicatorImages() const { return FConstraintIndicatorImages; }  // 12 x 12
  Integer FilterButtonWidth() const { return FFilterButtonWidth; }
  bool CenteredEllipsisDots() const { return FCenteredEllipsisDots; }

  // ---- the form's event handlers (bound by name from the form text) ----
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FooterMenuClick(TObject* Sender);
  void pumFooterMenuPopup(TObject* Sender);

  // miAverage, miCount, miMax, miMin, miSum, miNone for fsAverage .. fsNone.
  TMenuItem* GetFooterMenuItem(TtxColumnFooterState Kind) const;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TImageList* FArrowsYwImgs = nullptr;
  TImageList* FArrowsGrImgs = nullptr;
  TImageList* FTitleStateImgs = nullptr;
  TImageList* FFooterStateImgs = nullptr;
  TImageList* FDesigntimeImgs = nullptr;
  TImageList* FToolbarImages = nullptr;
  TImageList* FBlobMarkers = nullptr;
  TPopupMenu* FpumFooterMenu = nullptr;
  TMenuItem* FmiAverage = nullptr;
  TMenuItem* FmiCount = nullptr;
  TMenuItem* FmiMax = nullptr;
  TMenuItem* FmiMin = nullptr;
  TMenuItem* FmiSum = nullptr;
  TMenuItem* FmiSep1 = nullptr;
  TMenuItem* FmiNone = nullptr;
  TImageList* FIndicatorImages = nullptr;
  TImageList* FConstraintIndicatorImages = nullptr;
  Integer FFilterButtonWidth = 0;
  bool FCenteredEllipsisDots = false;
};

// The one instance, from the unit's first start-up to its last end; nullptr outside.
extern TluEnv* luEnv;

// Start-up and end of the unit (registered by grid/lu_grid_units.cpp). Runs nest: only the
// first start-up makes luEnv and only the matching last end frees it.
void InitializeEnvUnit();
void FinalizeEnvUnit();
// How many start-ups are not yet matched by an end.
Integer EnvUnitNesting();

// The shared filter drop-down form belongs to the filter unit, which may start before or after
// this one: it hands over a way to reach its form (nullptr while there is none). The start-up
// makes luEnv the form's parent when it already exists; the end takes it out again.
using TEnvFilterFormGetter = std::function<TWinControl*()>;
void SetEnvFilterFormGetter(TEnvFilterFormGetter Getter);

// The sort-mark images of column titles and group-panel chips (image TitleState - 1), and the
// indicator images the grid draws; nullptr while luEnv does not exist.
TImageList* SortMarkImages();
TImageList* IndicatorImageList();

// ---- the footer menu's column ------------------------------------------------------------
// The grid remembers the column whose footer menu it pops up (one for the program). The menu's
// choice is posted, so it runs after the popup returned: by then the column or its grid may be
// gone. Both clear the reference as they are destroyed, and a choice without a column does
// nothing.
void SetFooterMenuColumn(TtxCustomColumn* Column);
TtxCustomColumn* FooterMenuColumn();
// Called by a column as it is destroyed (and by luEnv when the column's grid goes).
void FooterMenuColumnFreed(TtxCustomColumn* Column);
// The footer menu's choice: the remembered column's FooterState becomes Item's Tag, or fsNone
// when the column already has that state (choosing the checked kind again switches the footer
// off). Sender is the menu's PopupComponent (the grid that showed it).
void ApplyFooterMenuItem(TObject* Sender, TMenuItem* Item);
