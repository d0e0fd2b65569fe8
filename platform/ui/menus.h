// Menus: items with captions, short cuts, checks and sub-items; a menu bar in a form and
// popup menus with their own local loop. A chosen item is posted as WM_COMMAND to the menu's
// utility window, so its OnClick runs after the loop that chose it has returned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"
#include "platform/ui/messages.h"

class TCustomImageList;
class TCustomForm;
class TMenu;
class TMenuBar;
class TControl;

enum TPopupAlignment { paLeft, paRight, paCenter };
PTypeInfo TypeInfo_TPopupAlignment();
enum TMenuAutoFlag { maAutomatic, maManual, maParent };
PTypeInfo TypeInfo_TMenuAutoFlag();

// Short cuts pack the virtual key with scShift/scCtrl/scAlt.
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+Del", "Shift+Ctrl+F3", "Alt+F4"; '' for scNone or a key without a name.
String ShortCutToText(TShortCut ShortCut);
// The reverse; modifiers in any order, case-insensitive; 0 for a text it does not know.
TShortCut TextToShortCut(const String& Text);
// The caption without its accelerator marks ("&&" gives "&").
String StripHotkey(const String& Text);
// The accelerator character of a caption, upper-cased; 0 when it has none.
Char GetHotkey(const String& Text);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& V);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut V) { FShortCut = V; }
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its GroupIndex under one parent.
  void SetChecked(bool V);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool V);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer V);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; Changed(); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; Changed(); }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer V) { FImageIndex = V; Changed(); }
  const String& Hint() const { return FHint; }
  void SetHint(const String& V) { FHint = V; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent V) { FOnClick = std::move(V); }

  // ---- sub-items ----
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer Index) const;
  TMenuItem* Parent() const { return FParent; }
  // Raises EMenuError "Menu inserted twice" for an item that already has a parent and
  // "Menu index out of range" for a bad index.
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  void Delete(Integer Index);
  // Frees the sub-items.
  void Clear();
  Integer IndexOf(const TMenuItem* Item) const;
  Integer MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  TMenuItem* Find(const String& ACaption) const;
  // A caption of "-" makes the item a separator line.
  bool IsLine() const { return FCaption == "-"; }
  // The id posted in WM_COMMAND when it is chosen.
  Word Command() const { return FCommand; }
  // The menu the item belongs to (nullptr while it is loose).
  TMenu* GetParentMenu() const;
  // OnClick when enabled.
  virtual void Click();

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 protected:
  ~TMenuItem() override;

 private:
  friend class TMenu;
  void Changed();
  void TurnSiblingsOff();
  String FCaption;
  TShortCut FShortCut = scNone;
  bool FChecked = false;
  bool FRadioItem = false;
  Integer FGroupIndex = 0;
  bool FEnabled = true;
  bool FVisible = true;
  Integer FImageIndex = -1;
  String FHint;
  TNotifyEvent FOnClick;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item only
  Word FCommand;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The root item: its sub-items are the menu's items.
  TMenuItem* Items() const { return FItems; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* V);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag V) { FAutoHotkeys = V; }

  // Finds the enabled, visible item with the key message's short cut (CN_KEYDOWN,
  // CN_SYSKEYDOWN, WM_KEYDOWN, WM_SYSKEYDOWN) and clicks it at once. Answers whether one did.
  bool IsShortCut(TMessage& M);
  TMenuItem* FindItem(Word Command) const;
  // Clicks the item with that command id; answers whether there was one.
  bool DispatchCommand(Word Command);
  // The window the chosen items' WM_COMMAND goes to (made on first use).
  HWND WindowHandle();
  // Runs a popup of Parent's sub-items at a screen point (its top-left for paLeft) and
  // answers the item chosen by mouse or key, or nullptr when cancelled. Nothing is clicked.
  TMenuItem* TrackItems(TMenuItem* Parent, Integer X, Integer Y, TPopupAlignment Align,
                        Integer SelectFirst = -1);
  // The caption shown for an item: with an automatic accelerator under maAutomatic.
  String DisplayCaption(const TMenuItem* Item) const;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  ~TMenu() override;
  virtual void MenuChanged() {}

 private:
  friend class TMenuItem;
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  HWND FWindow = 0;
};

// The menu bar of its owner form: a strip at the top of the client area with the top items;
// a click or Alt+accelerator or F10 opens an item's sub-items; the form's short cuts go
// through the menu.
class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Opens the drop-down of a top item (by index among the visible ones) and runs it; from the
  // keyboard its first item starts highlighted.
  void OpenItem(Integer Index, bool SelectFirst = false);
  // The bar control in the form (nullptr while the menu is no form's Menu).
  TControl* Bar() const;
  // The form showing the menu. TCustomForm::SetMenu calls AttachForm and DetachForm.
  TCustomForm* Form() const { return FForm; }
  void AttachForm(TCustomForm* F);
  void DetachForm();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  ~TMainMenu() override;
  void MenuChanged() override;

 private:
  void Attach();
  void FreeBar();
  bool FormShortCut(TMessage& M);
  TMenuBar* FBar = nullptr;
  TCustomForm* FForm = nullptr;
  // Cleared when the menu goes: the form's window procedure hook then only passes through.
  std::shared_ptr<TMainMenu*> FAlive;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment V) { FAlignment = V; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool V) { FAutoPopup = V; }
  // The control whose context menu it was opened as (set by the caller before Popup).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* V);
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent V) { FOnPopup = std::move(V); }
  // OnPopup, then the menu's loop at the screen point; the chosen item's command is posted.
  virtual void Popup(Integer X, Integer Y);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  ~TPopupMenu() override = default;

 private:
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  TNotifyEvent FOnPopup;
};

LU_EXCEPTION_CLASS(EMenuError, Exception);

void RegisterMenuClasses();
