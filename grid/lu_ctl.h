#pragma once
// The grid unit: the engine (TCustomTabrix) and the parts it owns and paints with.
//
// What is in it, header by header (each may use the full declarations of those before it):
//   lu_ctl_types.h    enumerations, sets, event types, option codes, part flags, area codes,
//                     forward declarations of every class of the unit
//   lu_ctl_footer.h   a column's footer value and the footer text (FormatFooterValue)
//   lu_ctl_columns.h  columns, the column collection with its bands, the column sizer
//   lu_ctl_rows.h     row definitions (the rows on screen) and the columns' cell lists
//   lu_ctl_parts.h    selection, option objects, grid style, dragger, grouping nodes, the
//                     in-place editor link, the column filter
//   lu_ctl_paint.h    paint information, row and cell attributes, the designer base
//   lu_ctl_grid.h     TCustomTabrix itself
// The grid knows nothing of data: a binding (a descendant) answers its abstract operations and
// supplies the column, selection and row-definition classes.
//
// How a paint travels: a change anywhere (a property, a column, a designer's colour) ends in
// one of the grid's Invalidate... operations, which mark an area of the window (nothing while
// the grid is frozen or has no window). WM_PAINT reaches TCustomTabrix::Paint, which turns the
// clip rectangle into the paint information: the bands in view that meet the clip, the
// on-screen rows from the clip's top to its bottom, and the part flags (group panel, caption,
// titles, rows, footer, indicator, filter bar). The active designer (the grid's own or the
// shared one of its DesignKind) paints the grid into a work bitmap from that information, row
// by row: for each row the grid positions its binding on it (PositionOnRow) and fills the row
// attributes (GetRowAttrs); the columns draw their cells, titles and footers. The bitmap is
// then copied to the window.
#include "grid/lu_ctl_types.h"
#include "grid/lu_ctl_footer.h"
#include "grid/lu_ctl_columns.h"
#include "grid/lu_ctl_rows.h"
#include "grid/lu_ctl_parts.h"
#include "grid/lu_ctl_paint.h"
#include "grid/lu_ctl_grid.h"
