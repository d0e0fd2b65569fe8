// The runtime's small shared pieces: the suite's exceptions and the argument checks that raise
// them, a partial font, an owning list, routines that treat a text as a list of items separated
// by one character, and numeric, variant, keyboard and locale utilities.
#pragma once

#include <type_traits>

#include "platform/classes/lists.h"
#include "platform/classes/object.h"
#include "platform/classes/persistent.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"
#include "platform/ui/messages.h"
// The helpers over the window layer (keys, messages, the enter/exit locker).
#include "runtime/lu_rtm_win.h"

class TStrings;
class TStringList;
class Variant;

// ---- Exceptions and argument checks ---------------------------------------------------------

// The suite's exception class; its messages come from the string table (runtime/lu_str.h).
LU_EXCEPTION_CLASS(EluError, Exception);
// Raised for misuse of a grid.
LU_EXCEPTION_CLASS(EDBTabrix, EluError);

// Each raises EluError with its message filled with the arguments and does nothing otherwise:
//   CheckNotNegative  Value < 0                      "Value can not be negative (%d)"
//   CheckPositive     Value <= 0                     "Value must be positive (%d)"
//   CheckIndexRange   not 0 <= Index <= Count - 1    "Index is out of range (%d/%d)"
void CheckNotNegative(Integer Value);
void CheckPositive(Integer Value);
void CheckIndexRange(Integer Index, Integer Count);

// ---- TChildFont ------------------------------------------------------------------------------

// A font overlay: only the parts it sets are laid over a base font (a column's or a
// designer's font over the grid's). Published Name ('' by default: not set), Color (clNone by
// default: not set) and Style (empty by default: not set). The owner listens on OnChange.
//
//   ApplyTo(base)   Name ''       -> base keeps its name,   else the name
//                   Color clNone  -> base keeps its colour, else the colour
//                   Style empty   -> base keeps its style,  else the style
// so an overlay cannot take a style away from the base font.
class TChildFont : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TChildFont() = default;

  // From a TFont: its name, colour and style, whatever they are; from another TChildFont: its
  // three values. Either ends with one Changed. Any other source (nil included) raises the
  // assignment error.
  void Assign(TPersistent* Source) override;
  // Lays the parts this overlay sets over Font (nothing for nil); the font's own OnChange
  // fires once for the whole change.
  void ApplyTo(TFont* Font) const;

  // The setters store and call Changed only when the value differs.
  const TFontName& Name() const { return FName; }
  void SetName(const TFontName& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);

  // Not published: set by the owner (a column, a designer).
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  // Calls OnChange with this font when it is set.
  virtual void Changed();

 private:
  TFontName FName;
  TColor FColor = clNone;
  TFontStyles FStyle;
  TNotifyEvent FOnChange;
};

// ---- TzoList ----------------------------------------------------------------------------------

// A list that owns its items (while OwnsItems, True after construction): deleting an entry,
// clearing the list and freeing it destroy the items. The list is typed, so an owned item is
// always destroyed as what it is: a TObject descendant through Free() (its BeforeDestruction
// runs), any other type through delete (its destructor runs); ItemsAreObjects tells which.
// Items are made with New<T>(...) or new T(...) respectively.
//
// An entry is removed from the list before its item is destroyed, so an item whose teardown
// looks at the list (or removes itself from it) never finds itself there half-destroyed.
// Extract hands an item back without destroying it; replacing an entry with SetItems does not
// destroy the item it held (the caller got it from Items and keeps it).
template <class T>
class TzoList : public TList {
 public:
  TzoList() = default;
  // A list destroyed without Free (a plain member) still destroys the items it owns; without
  // notifications, as the list is no longer whole.
  ~TzoList() override {
    if (!FOwnsItems) return;
    Pointer* items = List();
    for (Integer i = Count() - 1; i >= 0; --i) {
      T* item = static_cast<T*>(items[i]);
      items[i] = nullptr;
      DestroyItem(item);
    }
  }

  // Whether owned items are destroyed as TObjects (Free) rather than as plain values (delete).
  static constexpr bool ItemsAreObjects() { return std::is_base_of_v<TObject, T>; }
  bool OwnsItems() const { return FOwnsItems; }
  void SetOwnsItems(bool Value) { FOwnsItems = Value; }

  // Removes the entry (index error as the list's), then destroys its item when owned.
  void Delete(Integer Index) override {
    T* item = static_cast<T*>(TList::Items(Index));
    TList::Delete(Index);
    if (FOwnsItems) DestroyItem(item);
  }
  // Deletes entry 0 until the list is empty (each through Delete, so owned items are
  // destroyed), then releases the storage.
  void Clear() override {
    while (Count() > 0) Delete(0);
    TList::Clear();
  }

  Integer Add(T* Item) { return TList::Add(Item); }
  void Insert(Integer Index, T* Item) { TList::Insert(Index, Item); }
  Integer IndexOf(const T* Item) const { return TList::IndexOf(const_cast<T*>(Item)); }
  Integer Remove(T* Item) { return TList::Remove(Item); }
  T* Extract(T* Item) { return static_cast<T*>(TList::Extract(Item)); }
  T* First() const { return static_cast<T*>(TList::First()); }
  T* Last() const { return static_cast<T*>(TList::Last()); }
  T* Items(Integer Index) const { return static_cast<T*>(TList::Items(Index)); }
  void SetItems(Integer Index, T* Item) { TList::SetItems(Index, Item); }

 private:
  static void DestroyItem(T* Item) {
    if (!Item) return;
    if constexpr (std::is_base_of_v<TObject, T>)
      static_cast<TObject*>(Item)->Free();
    else
      delete Item;
  }

  bool FOwnsItems = true;
};

// ---- Delimited texts ------------------------------------------------------------------------
//
// A text S holds items separated by the character Sep. Splitting keeps empty items: '' is one
// empty item, "a;" is the items "a" and "". Membership tests ignore case (the runtime's
// deterministic Unicode fold, as the case-insensitive string list compares). Texts may hold
// any bytes: an invalid UTF-8 byte is a character of its own and never matches a separator
// that is a valid character.
//
//   SplitItems("a;;b", ';', L)        L = a | "" | b   (inside L's update bracket)
//   JoinItems(L, ';')                 the lines joined with Sep; '' for an empty list
//   PieceCount("", ';') = 1           separators + 1
//   ItemCount("", ';') = 0            0 for '', else PieceCount; ItemCount(";") = 2
//   GetItem("a;b", 1, ';') = "b"      index outside the items: EStringListError
//                                     "List index out of bounds (%d)" (also Replace/Delete)
//   ReplaceItem("a;b", 0, "x", ';')   "x;b"
//   DeleteItem("a;b;c", 1, ';')       "a;c"
//   IndexOfItem("id;name;Age", "Name", ';') = 1; of "am" -1; anything in '' -1
//   ContainsItem(S, Item)             False when S or Item is ''; else IndexOfItem >= 0
//   ContainsAllItems("a;b;c", "b;A")  True; False when Items is ''; stops at the first miss
//   RemoveItem("a;b;c", "B", ';')     "a;c"; an absent item leaves S as it is
//   AppendItem(S, Item)               Item when S is '', else S + Sep + Item (no test)
//   AddUniqueItem("a;b", "", ';')     "a;b;" (S when ContainsItem, else AppendItem)
//   IncludeItem("a;b", "", ';')       "a;b"  (S when Item is '' or ContainsItem)
//
// IndexOfItem seeks Sep + Item + Sep in Sep + S + Sep, so an Item that itself holds Sep
// matches that run of consecutive items and answers the index of its first item.
void SplitItems(const String& S, Char Sep, TStrings* List);
String JoinItems(TStrings* List, Char Sep);
// A new list filled by SplitItems; the caller frees it.
TStringList* CreateItemList(const String& S, Char Sep);
Integer PieceCount(const String& S, Char Sep);
Integer ItemCount(const String& S, Char Sep);
String GetItem(const String& S, Integer Index, Char Sep);
String ReplaceItem(const String& S, Integer Index, const String& Value, Char Sep);
String DeleteItem(const String& S, Integer Index, Char Sep);
Integer IndexOfItem(const String& S, const String& Item, Char Sep);
bool ContainsItem(const String& S, const String& Item, Char Sep);
bool ContainsAllItems(const String& S, const String& Items, Char Sep);
String RemoveItem(const String& S, const String& Item, Char Sep);
String AppendItem(const String& S, const String& Item, Char Sep);
String AddUniqueItem(const String& S, const String& Item, Char Sep);
String IncludeItem(const String& S, const String& Item, Char Sep);

// ---- Utilities --------------------------------------------------------------------------------

// Equality of two variants:
//   both unassigned                       True
//   only one unassigned                   False
//   A not an array                        the variants' own equality; values that cannot be
//                                         compared (a text that does not convert to the
//                                         other's kind) are not equal
//   A an array                            B an array with the same bounds and every element
//                                         equal by VarEquals; other bounds are not equal
bool VarEquals(const Variant& A, const Variant& B);
// True for Null and for an unassigned variant.
bool VarIsNullOrEmpty(const Variant& V);

inline void SwapIntegers(Integer& A, Integer& B) {
  const Integer t = A;
  A = B;
  B = t;
}
inline Integer IntMin(Integer A, Integer B) { return A < B ? A : B; }
inline Integer IntMax(Integer A, Integer B) { return A > B ? A : B; }
// Raises Value to MinValue when it is smaller.
inline void EnsureAtLeast(Integer& Value, Integer MinValue) {
  if (Value < MinValue) Value = MinValue;
}
// -1 when negative, else 1 (also for 0).
inline Integer IntSign(Integer Value) { return Value < 0 ? -1 : 1; }
// 1 when >= 0, else -1 (a NaN is not >= 0).
inline Integer FloatSign(Double Value) { return Value >= 0 ? 1 : -1; }

// Where an item moved next to ToIndex lands:
//   Before,     FromIndex < ToIndex and ToIndex > 0            ToIndex - 1
//   not Before, FromIndex > ToIndex and ToIndex < Count - 1    ToIndex + 1
//   otherwise                                                  ToIndex
// (1, 3, 5, Before) = 2; (3, 1, 5, not Before) = 2; (3, 4, 5, not Before) = 4.
Integer GetMoveTargetIndex(Integer FromIndex, Integer ToIndex, Integer Count, bool Before);

// The key flags of the mouse messages (MK_LBUTTON ...) come from the window layer's messages.
// Shift MK_SHIFT, Ctrl MK_CONTROL, left MK_LBUTTON, right MK_RBUTTON, middle MK_MBUTTON;
// Alt and double-click have no flag and are dropped.
Word ShiftStateToMouseKeys(TShiftState Shift);

// The user's first day of the week as 1 = Sunday .. 7 = Saturday, from the locale's digit
// (FormatSettings.LocaleFirstDayOfWeek, 0 = Monday .. 6 = Sunday): the digit + 2, 8 becoming
// 1. A locale that answers anything but one such digit counts as 0 (Monday), the locale
// default.
Integer GetFirstDayOfWeek();
