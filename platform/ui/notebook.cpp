// TNotebook and TPage.
#include "platform/ui/notebook.h"

#include <algorithm>

#include "platform/classes/typinfo.h"

// The notebook's Pages: a string list view over its pages, the captions as the lines and the
// pages as the objects.
class TNotebook::TPageAccess : public TStrings {
 public:
  explicit TPageAccess(TNotebook* ANotebook) : FNotebook(ANotebook) {}

  void Clear() override {
    // Freeing a page takes it out of FPages through TPage::BeforeDestruction and RemovePage, which
    // is what ends the loop. Once the last page goes, FPageIndex is -1.
    BeginUpdate();
    while (!FNotebook->FPages.empty()) FNotebook->FPages.back()->Free();
    EndUpdate();
  }
  void Delete(Integer Index) override {
    Check(Index, GetCount() - 1);
    // No erase here: the page's BeforeDestruction calls RemovePage, which drops the entry and
    // corrects FPageIndex.
    FNotebook->FPages[static_cast<size_t>(Index)]->Free();
  }
  void Insert(Integer Index, const String& S) override {
    Check(Index, GetCount());
    auto* P = New<TPage>(FNotebook);
    // The caption is set before the parent because SetParent can make a first page active and fire
    // OnPageChanged, whose handler may ask for ActivePage.
    P->SetCaption(S);
    P->SetParent(FNotebook);  // appended to the pages
    auto& L = FNotebook->FPages;
    // AddPage put the page at the end, so it is taken off and put in at Index. With pages A and B
    // and B active (FPageIndex 1), inserting at 0 moves FPageIndex to 2, still B. A first page is
    // not shifted, since its index is already right.
    L.pop_back();
    L.insert(L.begin() + Index, P);
    // The active page stays the same page.
    if (FNotebook->FPageIndex >= Index && L.size() > 1) ++FNotebook->FPageIndex;
    // While loading, AddPage chooses no page, so a notebook without an active one gets index 0
    // here; SetPageIndex then just stores it.
    if (FNotebook->FPageIndex < 0) FNotebook->SetPageIndex(0);
  }

 protected:
  String Get(Integer Index) const override {
    Check(Index, GetCount() - 1);
    return FNotebook->FPages[static_cast<size_t>(Index)]->Caption();
  }
  Integer GetCount() const override { return FNotebook->PageCount(); }
  TObject* GetObject(Integer Index) const override {
    Check(Index, GetCount() - 1);
    return FNotebook->FPages[static_cast<size_t>(Index)];
  }
  void Put(Integer Index, const String& S) override {
    Check(Index, GetCount() - 1);
    FNotebook->FPages[static_cast<size_t>(Index)]->SetCaption(S);
  }

 private:
  // Max is the last index allowed: GetCount() - 1 to reach a line, GetCount() to insert, so that
  // appending passes. On an empty list the first form gives -1 and rejects every index.
  void Check(Integer Index, Integer Max) const {
    if (Index < 0 || Index > Max) Error("List index out of bounds (%d)", Index);
  }
  TNotebook* FNotebook;
};

// ---- TPage -----------------------------------------------------------------------------------
TClass TPage::StaticClass() {
  static TClass C =
      TClassBuilder<TPage>("TPage", TCustomControl::StaticClass())
          .Publish("Caption").Publish("Color").Publish("Font").Publish("ParentColor")
          .Publish("ParentFont").Publish("ParentShowHint").Publish("ShowHint")
          .Publish("OnClick").Publish("OnDblClick").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit").Publish("OnMouseDown")
          .Publish("OnMouseMove").Publish("OnMouseUp").Publish("OnResize").Publish("OnStartDrag")
          .Build();
  return C;
}

// A page starts hidden and stays so until ShowActive picks it, so a page just added does not cover
// the active one.
TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque});
  SetParentColor(true);
  SetVisible(false);
  SetAlign(alClient);
}

// Answers nullptr when the page has no parent or sits on some other control; callers test for
// that.
TNotebook* TPage::Notebook() const { return dynamic_cast<TNotebook*>(Parent()); }

void TPage::SetParent(TWinControl* AParent) {
  // Read before the base call, because Notebook() follows Parent(). A page moving between
  // notebooks leaves the old list first and joins the new one once its parent is set; setting the
  // same parent again changes neither list.
  TNotebook* Old = Notebook();
  if (Old && Old != AParent) Old->RemovePage(this);
  TCustomControl::SetParent(AParent);
  if (TNotebook* N = Notebook(); N && N != Old) N->AddPage(this);
}

void TPage::BeforeDestruction() {
  // Done while the parent is still set, as the notebook is found through it. When the notebook
  // itself is going, its list is already empty and RemovePage finds nothing.
  if (TNotebook* N = Notebook()) N->RemovePage(this);
  TCustomControl::BeforeDestruction();
}

void TPage::Paint() {
  TCanvas* C = Canvas();
  // The page is marked csOpaque, so it has to fill its whole client area itself.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
}

// ---- TNotebook -------------------------------------------------------------------------------
TClass TNotebook::StaticClass() {
  // Pages and ActivePage are not stored because the pages are written as children, captions
  // included. A PageIndex of 0 is the default; when none is read, Loaded arrives at 0 as well.
  static TClass C =
      TClassBuilder<TNotebook>("TNotebook", TCustomControl::StaticClass())
          .Prop<&TNotebook::ActivePage, &TNotebook::SetActivePage>("ActivePage",
                                                                  TypeInfoOf<String>())
              .Stored(false)
          .Publish("Align").Publish("Anchors").Publish("Color").Publish("Constraints")
          .Publish("Ctl3D").Publish("DragCursor").Publish("DragMode").Publish("Enabled")
          .Publish("Font")
          .Prop<&TNotebook::PageIndex, &TNotebook::SetPageIndex>("PageIndex",
                                                                TypeInfoOf<Integer>())
              .Default(0)
          .Prop<&TNotebook::Pages, &TNotebook::SetPages>("Pages", TypeInfoOf<TStrings*>())
              .Stored(false)
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("ShowHint").Publish("TabOrder").Publish("TabStop")
          .Publish("Visible").Publish("OnClick").Publish("OnDblClick").Publish("OnDragDrop")
          .Publish("OnDragOver").Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Prop<&TNotebook::OnPageChanged, &TNotebook::SetOnPageChanged>("OnPageChanged",
                                                                        TypeInfo_TNotifyEvent())
          .Publish("OnStartDrag")
          .Build();
  return C;
}

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  SetBounds(0, 0, 150, 150);
  FAccess = new TPageAccess(this);
  // FAccess must exist before this. The new page becomes the active one, taking FPageIndex from -1
  // to 0, and no handler is assigned yet to hear of it.
  FAccess->Add("Default");
}

TNotebook::~TNotebook() { FreeObject(FAccess); }

void TNotebook::BeforeDestruction() {
  // The pages go with the notebook as its children; its list forgets them first.
  FPages.clear();
  FPageIndex = -1;
  TCustomControl::BeforeDestruction();
}

TPage* TNotebook::PageAt(Integer Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[static_cast<size_t>(Index)] : nullptr;
}

void TNotebook::AddPage(TPage* P) {
  // A page already listed is left alone, so it cannot appear twice.
  if (std::find(FPages.begin(), FPages.end(), P) != FPages.end()) return;
  FPages.push_back(P);
  P->SetVisible(false);
  // While loading, the choice of page waits for Loaded, when the whole list is there.
  if (ComponentState().Contains(csLoading)) return;
  if (FPageIndex < 0) SetPageIndex(0);
}

void TNotebook::RemovePage(TPage* P) {
  auto It = std::find(FPages.begin(), FPages.end(), P);
  if (It == FPages.end()) return;
  Integer Index = static_cast<Integer>(It - FPages.begin());
  FPages.erase(It);
  if (ComponentState().Contains(csDestroying)) return;
  // Removing the active page shows the one that takes its place (the last when it was last).
  if (Index < FPageIndex) {
    // The active page only moved down one place, so nothing needs showing or hiding.
    --FPageIndex;
  } else if (Index == FPageIndex) {
    // PageCount() already excludes the removed page. With three pages and the last active, min(2,
    // 1) gives 1; removing the sole page gives min(0, -1), which is -1. OnPageChanged does not
    // fire on this path.
    FPageIndex = std::min<Integer>(FPageIndex, PageCount() - 1);
    ShowActive(-1);
  }
}

void TNotebook::SetPageIndex(Integer V) {
  if (ComponentState().Contains(csLoading)) {
    FPageIndex = V;  // the pages come after; Loaded shows it
    return;
  }
  if (V == FPageIndex || V < 0 || V >= PageCount()) return;
  Integer Old = FPageIndex;
  // Set before ShowActive, which reads FPageIndex to find the page to show. The event comes last,
  // so its handler sees the new page in place.
  FPageIndex = V;
  ShowActive(Old);
  if (FOnPageChanged) FOnPageChanged(this);
}

String TNotebook::ActivePage() const {
  TPage* P = PageAt(FPageIndex);
  return P ? P->Caption() : String();
}

void TNotebook::SetActivePage(const String& V) {
  Integer I = FAccess->IndexOf(V);
  if (I >= 0) SetPageIndex(I);
}

// The active page shows over the whole notebook; the others hide. The focus on a page that
// hides goes to the first control of the new page that takes it (the notebook when none).
void TNotebook::ShowActive(Integer) {
  TPage* New = PageAt(FPageIndex);
  TCustomForm* Form = GetParentForm(this);
  bool MoveFocus = false;
  // This pass must run before the hiding below, since it looks for the focus on pages that are
  // still visible.
  for (TPage* P : FPages) {
    if (P == New) continue;
    if (Form && P->Visible() && Form->ActiveControl() &&
        (Form->ActiveControl() == P || P->ContainsControl(Form->ActiveControl())))
      MoveFocus = true;
  }
  // The new page is shown before the others hide, so that the notebook's own background is not
  // bared in between.
  if (New) {
    New->SetAlign(alClient);
    New->BringToFront();
    New->SetVisible(true);
  }
  for (TPage* P : FPages)
    if (P != New) P->SetVisible(false);
  // The focus moves after the new page is visible, since a control on a hidden page cannot take
  // it. If neither a control there nor the notebook can, the form is left without an active
  // control.
  if (MoveFocus && Form) {
    TWinControl* Next = New ? New->FindNextControl(nullptr, true, true, false) : nullptr;
    if (Next && Next->CanFocus()) Next->SetFocus();
    else if (CanFocus()) SetFocus();
    else Form->SetActiveControl(nullptr);
  }
}

void TNotebook::ReadState(TReader* Reader) {
  // The pages read replace the notebook's own.
  FAccess->Clear();
  TCustomControl::ReadState(Reader);
}

void TNotebook::Loaded() {
  TCustomControl::Loaded();
  // An index stored during loading was not checked then. An index of 5 with three pages becomes 0,
  // and a notebook without pages gets -1. ShowActive is called directly, so loading fires no
  // OnPageChanged.
  if (FPageIndex < 0 || FPageIndex >= PageCount()) FPageIndex = PageCount() > 0 ? 0 : -1;
  ShowActive(-1);
}

void TNotebook::GetChildren(TGetChildProc Proc, TComponent*) {
  // Walks a copy, so Proc may change the list meanwhile. The list's order is the order in which
  // pages are handed out.
  for (TPage* P : std::vector<TPage*>(FPages)) Proc(P);
}

void TNotebook::SetChildOrder(TComponent* Child, Integer Order) {
  auto* P = dynamic_cast<TPage*>(Child);
  auto It = std::find(FPages.begin(), FPages.end(), P);
  if (!P || It == FPages.end()) {
    TCustomControl::SetChildOrder(Child, Order);
    return;
  }
  TPage* Active = PageAt(FPageIndex);
  FPages.erase(It);
  // The page is already out of the list, so PageCount() is the end position. Moving A in A, B, C
  // to 5 clamps to 2 and gives B, C, A.
  Order = std::clamp<Integer>(Order, 0, PageCount());
  FPages.insert(FPages.begin() + Order, P);
  // The active page is found again by its pointer, as its index may have shifted; the page shown
  // stays the same.
  if (Active) FPageIndex = static_cast<Integer>(
      std::find(FPages.begin(), FPages.end(), Active) - FPages.begin());
}

void TNotebook::Paint() {
  // Only seen where no page covers the notebook (it has none).
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
}
