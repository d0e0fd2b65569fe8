// A grid on a shown form for the paint tests: the test binding with row and cell attributes a
// test sets per painted row, a few rows of its choice made group node rows, and a fresh
// headless screen per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "grid/lu_ctl.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless/headless.h"
#include "tests/grid/testkit/testkit.h"

class TPaintGrid : public TTestTabrix {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TPaintGrid(TComponent* AOwner) : TTestTabrix(AOwner) {}

  // Starts from reset attributes bound to the row, then lets the test fill them.
  void GetRowAttrs(TtxCustomRowDef* RowDef, TtxCustomRowAttrs* RowAttrs, bool Plain) override {
    TTestTabrix::GetRowAttrs(RowDef, RowAttrs, Plain);
    RowAttrs->Reset();
    RowAttrs->SetRowDef(RowDef);
    if (RowDef) RowAttrs->SetIsCurrent(RowDef->IsCurrent());
    if (OnRowAttrs) OnRowAttrs(RowDef, RowAttrs);
  }
  // Rows listed in NodeLevels or FooterLevels become group node or footer rows.
  bool GetRowDef(Integer Row, TtxCustomRowDef*& RowDef, bool Temporary) override {
    if (!TTestTabrix::GetRowDef(Row, RowDef, Temporary)) return false;
    auto It = NodeLevels.find(Row);
    if (It != NodeLevels.end()) {
      RowDef->SetKind(rdkNode);
      RowDef->SetLevels(It->second, It->second);
    }
    It = FooterLevels.find(Row);
    if (It != FooterLevels.end()) {
      RowDef->SetKind(rdkGroupFooter);
      RowDef->SetLevels(It->second, It->second);
    }
    return true;
  }
  void RowsLaidOut(bool Full) override {
    TTestTabrix::RowsLaidOut(Full);
    ++Layouts;
    if (OnLayout) OnLayout();
  }

  // Counts the paints and keeps the clip of the last one.
  void Paint() override {
    ++Paints;
    LastClip = Canvas()->ClipRect();
    TTestTabrix::Paint();
  }

  std::function<void(TtxCustomRowDef*, TtxCustomRowAttrs*)> OnRowAttrs;
  Integer Paints = 0;
  TRect LastClip;
  // Rows listed here become group node rows, or group footer rows, of that level.
  std::map<Integer, Integer> NodeLevels;
  std::map<Integer, Integer> FooterLevels;
  Integer Layouts = 0;
  std::function<void()> OnLayout;
};

// Each test gets a fresh headless screen, a form of 320 x 240 and its own base designer.
class GridPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless(TSize{800, 600});
    Designer = New<TtxBaseDesigner>(nullptr);
    Form = TCustomForm::CreateNew<TForm>(nullptr);
    Form->SetBounds(50, 50, 320, 240);
    Form->Show();
  }
  void TearDown() override {
    FreeAndNil(Form);
    FreeAndNil(Designer);
    ResetHeadless(TSize{800, 600});
  }
  // A grid filling the form's client area, without border, painting with Designer, three
  // columns of 60 px, Rows rows and data active.
  template <class T = TPaintGrid>
  T* MakeGrid(Integer Rows = 5) {
    auto* G = New<T>(Form);
    G->SetParent(Form);
    G->Style()->SetBorderStyle(bseEmpty);
    G->SetBounds(0, 0, 300, 200);
    G->SetDesigner(Designer);
    for (Integer I = 0; I < 3; ++I) G->AddColumn(60)->SetCaption("C" + std::to_string(I));
    G->SetRowCount(Rows);
    G->SetDataActive(true);
    G->LayoutChanged();
    RunUntilIdle();
    return G;
  }
  // Repaints the whole grid now.
  static void Repaint(TCustomTabrix* G) {
    G->InvalidateGrid();
    RunUntilIdle();
  }
  static TColor Pixel(TCustomTabrix* G, Integer X, Integer Y) {
    return static_cast<TColor>(WindowPixel(G->Handle(), X, Y));
  }
  static TColor RGB(TColor C) { return static_cast<TColor>(ColorToRGB(C)); }

  TtxBaseDesigner* Designer = nullptr;
  TForm* Form = nullptr;
};
