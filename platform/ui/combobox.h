// TComboBox: a text with a list to choose it from, dropped down in a popup window.
//
//   csDropDownList  the text is always an item of the list; keys and the mouse choose it
//   csDropDown      the text is edited freely (the edit part is the control's own editor);
//                   choosing an item puts its text there
//   csSimple and the owner-draw styles are kept and streamed, and behave as csDropDown
//
// The drop-down runs its own local loop (as the popup menus do) until an item is chosen, the
// list is cancelled, the focus leaves or DroppedDown is set false (a test's loop step can do
// that). A form's Release during the loop closes the list and frees the form afterwards, once
// the handler that opened the list has returned. Keys while the list is closed:
//   Up/Down, PageUp/PageDown   previous/next item (a page of DropDownCount items)
//   Home/End                   first/last item (csDropDownList; the edit's keys otherwise)
//   F4, Alt+Down, Alt+Up       drop the list down
//   a character                csDropDownList: the next item starting with it
// and while it is open: the same moves in the list, Return or F4/Alt+Up/Alt+Down take the
// highlighted item, Escape cancels, Tab takes the item and moves on. Choosing an item that
// differs from the current one clicks (OnClick) and then changes (OnSelect, or OnChange when
// OnSelect is not set), as the user's choice; setting ItemIndex or Text in code fires neither.
#pragma once

#include <memory>

#include "platform/classes/stringlist.h"
#include "platform/ui/stdedits.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
PTypeInfo TypeInfo_TComboBoxStyle();

class TCustomComboBox : public TCustomEdit {
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle V);
  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* V) { FItems->Assign(V); }
  // The chosen item (-1 none). Out-of-range values choose none.
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer V);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool V);
  // The rows the open list shows at most (below 1 counts as 1).
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer V) { FDropDownCount = V < 1 ? 1 : V; }
  // The height of a row of the list; 0 measures the font.
  Integer ItemHeight() const;
  void SetItemHeight(Integer V);
  // Opens the list (running its loop until it closes) or closes it.
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool V);
  // The row at the top of the open list, and the highlighted one (-1 none).
  Integer ListTopIndex() const { return FListTop; }
  Integer ListSelected() const { return FListSel; }
  // The open list's window (0 while closed).
  HWND ListHandle() const { return FListWnd; }
  void Clear();

  const TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TNotifyEvent V) { FOnDropDown = std::move(V); }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent V) { FOnCloseUp = std::move(V); }
  const TNotifyEvent& OnSelect() const { return FOnSelect; }
  void SetOnSelect(TNotifyEvent V) { FOnSelect = std::move(V); }

  void Loaded() override;
  void CreateWnd() override;
  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void WMLButtonDown(TMessage& M) override;
  void WMLButtonDblClk(TMessage& M) override;
  void WMSize(TMessage& M) override;
  void CMFontChanged(TMessage& M) override;
  void CMEnter(TMessage& M) override;
  // A wheel turn over the focused, closed control chooses the next (towards the user) or
  // previous item, one per notch, once the wheel events had their say.
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  // The part of the client area the drop-down button takes.
  TRect ButtonRect();

 protected:
  ~TCustomComboBox() override;
  void Change() override;
  // A text set in code: in csDropDownList only an item's text (matched without regard to
  // case) is taken, anything else empties it; ItemIndex follows.
  void SetTextBuf(const String& V) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  bool InsertText(const String& S) override;
  bool DeleteText(bool Forward, bool ByWord) override;
  void PaintEditor(HDC DC) override;
  virtual void DropDown();
  virtual void CloseUp();
  // The user chose an item: it becomes current, then OnClick and OnSelect/OnChange.
  void ChooseItem(Integer Index);

 private:
  class TDropList;
  friend class TDropList;
  bool ListStyle() const { return FStyle == csDropDownList; }
  void ItemsChanged();
  void ShowItemText();
  void UpdateTextRect();
  // Runs the open list's loop; answers false when the control was freed meanwhile.
  bool RunDropDown();
  Integer FindByFirstChar(Char C, Integer After) const;

  TComboBoxStyle FStyle = csDropDown;
  TStringList* FItems;
  Integer FItemIndex = -1;
  Integer FDropDownCount = 8;
  Integer FItemHeight = 0;
  bool FDroppedDown = false;
  bool FSettingText = false;  // a text set by the control itself: not the user's change
  bool FButtonDown = false;
  HWND FListWnd = 0;
  Integer FListTop = 0;
  Integer FListSel = -1;
  // Cleared when the control goes, so a loop running below it can tell.
  std::shared_ptr<bool> FAlive;
  TNotifyEvent FOnDropDown, FOnCloseUp, FOnSelect;
};

class TComboBox : public TCustomComboBox {
 public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
