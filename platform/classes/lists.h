// TList, a list of untyped pointers with a removal hook, and TObjectList, which can own its
// objects.
//
// Every removal of an item goes through the virtual Delete (Clear and Remove included), and
// Notify reports each non-nil item added, deleted or extracted, so that a descendant can react
// in one place (TObjectList frees deleted objects there). Index errors raise EListError
// "List index out of bounds (%d)".
//
// Free() clears the list through the virtual Clear while the list is whole, so a descendant's
// Delete and Notify overrides see every item go. A list may also be a plain local or member;
// destroyed that way it runs no overrides (a TObjectList still frees the objects it owns).
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// How Assign(A) combines this list with A; removals go through Delete, kept items keep their
// order, added ones come in A's order. For this = 1 2 3 4 5 and A = 3 4 6:
//   laCopy        this becomes a copy of A            3 4 6
//   laAnd         keeps its items that are also in A  3 4
//   laOr          appends the items of A it lacks     1 2 3 4 5 6
//   laXor         keeps its items not in A, then
//                 appends the items of A it lacked    1 2 5 6
//   laSrcUnique   keeps its items not in A            1 2 5
//   laDestUnique  becomes the items of A not in it    6
// With a ListB, this first becomes a copy of A, and B then plays A's part.
enum TListAssignOp { laCopy, laAnd, laOr, laXor, laSrcUnique, laDestUnique };

// Negative when Item1 sorts before Item2, 0 when equal, positive after.
using TListSortCompare = std::function<Integer(Pointer Item1, Pointer Item2)>;

// The class library's bound on count and capacity.
constexpr Integer MaxListSize = MaxInt / 16;

class TList : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TList() = default;
  ~TList() override;
  // Clears through the virtual Delete while the list's own overrides still run.
  void BeforeDestruction() override;

  Integer Add(Pointer Item);
  // Removes every item (each through Delete, last first) and releases the storage.
  virtual void Clear();
  virtual void Delete(Integer Index);
  void Exchange(Integer Index1, Integer Index2);
  // Grows the capacity when the list is full.
  TList* Expand();
  // Removes the first occurrence of Item without deleting it (Notify lnExtracted); answers
  // Item, or nil when it is not in the list.
  Pointer Extract(Pointer Item);
  Pointer First() const;
  Integer IndexOf(Pointer Item) const;
  // Index may be Count (append).
  void Insert(Integer Index, Pointer Item);
  Pointer Last() const;
  // Moves an item; no notification, as the item stays in the list.
  void Move(Integer CurIndex, Integer NewIndex);
  // Deletes the first occurrence of Item; answers its former index or -1.
  Integer Remove(Pointer Item);
  // Deletes every nil item.
  void Pack();
  // The class library's quicksort (middle pivot, not stable): equal items end in the order
  // that algorithm gives, which callers may rely on.
  void Sort(const TListSortCompare& Compare);
  void Assign(TList* ListA, TListAssignOp AOperator = laCopy, TList* ListB = nullptr);

  Integer Capacity() const { return static_cast<Integer>(FList.size()); }
  // Raises EListError "List capacity out of bounds (%d)" below Count or above MaxListSize.
  void SetCapacity(Integer NewCapacity);
  Integer Count() const { return FCount; }
  // Growing adds nil items; shrinking deletes from the end through Delete. Raises EListError
  // "List count out of bounds (%d)" when negative or above MaxListSize.
  void SetCount(Integer NewCount);
  Pointer Items(Integer Index) const { return Get(Index); }
  // Replacing notifies lnDeleted for the old item and lnAdded for the new one.
  void SetItems(Integer Index, Pointer Item) { Put(Index, Item); }
  // The storage itself (Count valid entries); changes with the capacity.
  Pointer* List() { return FList.data(); }

  [[noreturn]] static void Error(const String& Msg, Integer Data);

 protected:
  Pointer Get(Integer Index) const;
  void Put(Integer Index, Pointer Item);
  virtual void Grow();
  virtual void Notify(Pointer Ptr, TListNotification Action);

 private:
  std::vector<Pointer> FList;  // size() is the capacity
  Integer FCount = 0;
};

// A list of objects that, while OwnsObjects, frees (Free) every object deleted from it or left
// in it when the list is freed. Extract hands an object back without freeing it.
class TObjectList : public TList {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  // A list deleted without Free still frees the objects it owns.
  ~TObjectList() override;

  Integer Add(TObject* AObject) { return TList::Add(AObject); }
  Integer Remove(TObject* AObject) { return TList::Remove(AObject); }
  Integer IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
  void Insert(Integer Index, TObject* AObject) { TList::Insert(Index, AObject); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  TObject* First() const { return static_cast<TObject*>(TList::First()); }
  TObject* Last() const { return static_cast<TObject*>(TList::Last()); }
  // The first object from AStartAt on whose class is AClass (AExact) or descends from it;
  // -1 when there is none.
  Integer FindInstanceOf(TClass AClass, bool AExact = true, Integer AStartAt = 0) const;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  TObject* Items(Integer Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  void SetItems(Integer Index, TObject* AObject) { TList::SetItems(Index, AObject); }

 protected:
  void Notify(Pointer Ptr, TListNotification Action) override;

 private:
  bool FOwnsObjects;
};
