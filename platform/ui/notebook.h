// TNotebook and TPage: a stack of pages of which only the active one shows.
//
// The pages are TPage children the notebook owns; in a form text they are unnamed children
// ("object TPage") with their captions, and the controls on them belong to the form. Pages is
// the list of the page captions: adding a line adds a page, deleting one frees its page.
// A new notebook has one page, "Default"; reading a notebook from a stream replaces its pages
// with the ones read.
#pragma once

#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/ui/stdctrls.h"

class TNotebook;

class TPage : public TCustomControl {
 public:
  explicit TPage(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void SetParent(TWinControl* AParent) override;
  void BeforeDestruction() override;
  TNotebook* Notebook() const;

 protected:
  void Paint() override;
};

class TNotebook : public TCustomControl {
 public:
  explicit TNotebook(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // The captions of the pages, in their order.
  TStrings* Pages() const { return FAccess; }
  void SetPages(TStrings* V) { FAccess->Assign(V); }
  // The active page (-1 when there are no pages). A value out of range is ignored.
  Integer PageIndex() const { return FPageIndex; }
  void SetPageIndex(Integer V);
  // The caption of the active page; setting a caption no page has is ignored.
  String ActivePage() const;
  void SetActivePage(const String& V);
  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TPage* PageAt(Integer Index) const;
  const TNotifyEvent& OnPageChanged() const { return FOnPageChanged; }
  void SetOnPageChanged(TNotifyEvent V) { FOnPageChanged = std::move(V); }

  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }
  void SetChildOrder(TComponent* Child, Integer Order) override;

 protected:
  ~TNotebook() override;
  void Paint() override;

 private:
  friend class TPage;
  class TPageAccess;
  void AddPage(TPage* P);
  void RemovePage(TPage* P);
  void ShowActive(Integer Old);  // Old: the page that was active (-1 none)
  TStrings* FAccess;  // a TPageAccess
  std::vector<TPage*> FPages;
  Integer FPageIndex = -1;
  TNotifyEvent FOnPageChanged;
};
