#pragma once
// The grid tests' fixture: a fresh headless screen, a shown form and on it a test grid with
// its window, data active. Header only (the benchmarks use the binding without GoogleTest).

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/forms.h"
#include "platform/ui/headless/headless.h"
#include "tests/grid/testkit/testkit.h"

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetHeadless(TSize{800, 600}); }
  void TearDown() override {
    for (auto It = FOwned.rbegin(); It != FOwned.rend(); ++It) FreeObject(*It);
    FOwned.clear();
    ResetHeadless(TSize{800, 600});
  }
  // A shown form at (50, 50) of 500 x 400, freed after the test.
  TForm* MakeForm() {
    TForm* F = TCustomForm::CreateNew<TForm>(nullptr);
    F->SetBounds(50, 50, 500, 400);
    FOwned.push_back(F);
    F->Show();
    RunUntilIdle();
    return F;
  }
  // A grid owned by the form (one made on first use), at (0, 0), ClientWidth x ClientHeight
  // of client area, with its window, Rows rows and data active; the message queue is run.
  TTestTabrix* MakeGrid(Integer Rows = 0, Integer ClientW = 300, Integer ClientH = 200) {
    if (!FForm) FForm = MakeForm();
    auto* G = New<TTestTabrix>(FForm);
    G->SetParent(FForm);
    G->SetRowCount(Rows);
    G->SetDataActive(true);
    G->SetBounds(0, 0, ClientW, ClientH);
    G->HandleNeeded();
    // The frame (client edge) takes part of the bounds: grow them to the wanted client size.
    G->SetBounds(0, 0, ClientW + (G->Width() - G->ClientWidth()),
                 ClientH + (G->Height() - G->ClientHeight()));
    RunUntilIdle();
    return G;
  }
  // A grid without owner, parent or window (freed after the test).
  TTestTabrix* MakeBareGrid() {
    auto* G = New<TTestTabrix>(nullptr);
    FOwned.push_back(G);
    return G;
  }
  TForm* FForm = nullptr;
  std::vector<TObject*> FOwned;
};
