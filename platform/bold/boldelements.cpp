/*
 * Runs the object space: elements that can be subscribed to, members that hold values or links,
 * and a system that owns the objects. A change enters through a member or list, passes its checks,
 * goes to TBoldLinks when the association has another end, and leaves through Changed, which tells
 * the member's subscribers, then the owning object, which marks the system dirty. The raw list
 * operations keep each object's record of the lists holding it, which deletion and destruction
 * rely on. The system files objects by id and in the extents of their class and its superclasses;
 * deleted objects stay allocated until Close frees them.
 */
#include "platform/bold/boldelements.h"

#include <algorithm>

#include "platform/bold/boldattributes.h"
#include "platform/bold/boldtypeinfo.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"

// ---- links --------------------------------------------------------------------------------

// Keeps the two ends of an association consistent. Every change of a link goes through
// here; the raw list operations do not send events, these do, once per member changed.
class TBoldLinks {
 public:
  static TBoldMember* OtherMember(TBoldObject* Obj, const TBoldMemberRTInfo* OtherEnd) {
    return Obj->BoldMembers(OtherEnd->Index);
  }

  // Takes Owner out of the other end held by Obj.
  static void DetachOther(TBoldObject* Obj, const TBoldMemberRTInfo* OtherEnd, TBoldObject* Owner) {
    TBoldMember* m = OtherMember(Obj, OtherEnd);
    // An end that does not hold Owner is left alone and sends no event, so detaching twice does no
    // harm.
    if (OtherEnd->IsSingleRole) {
      auto* r = static_cast<TBoldObjectReference*>(m);
      if (r->FObject == Owner) {
        r->FObject = nullptr;
        r->Changed(beValueIdentityChanged);
      }
    } else {
      auto* l = static_cast<TBoldObjectList*>(m);
      Integer i = l->IndexOf(Owner);
      if (i >= 0) {
        // The raw removal comes before the event, so receivers already see the list without Owner.
        l->RawRemove(i);
        l->Changed(beItemDeleted);
      }
    }
  }

  // Puts Owner into the other end held by Obj (a single end first lets go of its object).
  // Known absent: Owner's single end did not reach Obj, so Obj's multi end cannot hold it.
  static void AttachOther(TBoldObject* Obj, const TBoldMemberRTInfo* OtherEnd, TBoldObject* Owner,
                          const TBoldMemberRTInfo* ThisEnd, bool KnownAbsent = false) {
    TBoldMember* m = OtherMember(Obj, OtherEnd);
    if (OtherEnd->IsSingleRole) {
      auto* r = static_cast<TBoldObjectReference*>(m);
      if (r->FObject == Owner) return;
      // Taking over an occupied single end must also clear the object it held. With A linked to B
      // one to one, linking C to B first sets A's end to nil with an event, then B's end to C; the
      // caller then sets C's end.
      if (r->FObject) DetachOther(r->FObject, ThisEnd, Obj);
      r->FObject = Owner;
      r->Changed(beValueIdentityChanged);
    } else {
      auto* l = static_cast<TBoldObjectList*>(m);
      // IndexOf may have to search or build an index for a long list, which KnownAbsent saves.
      // Without that promise the test keeps a many-to-many link from being entered twice.
      if (!KnownAbsent && l->IndexOf(Owner) >= 0) return;
      l->RawInsert(l->Count(), Owner);
      l->Changed(beItemAdded);
    }
  }

  // Expects a reference with an owning object and another end; SetBoldObject checks both, along
  // with the class and system of Value, before calling.
  static void SetSingle(TBoldObjectReference* Ref, TBoldObject* Value) {
    TBoldObject* old = Ref->FObject;
    // Setting the same object again must stop here: going on would detach and reattach the other
    // end, losing its place in a list and sending events for no change.
    if (old == Value) return;
    const TBoldMemberRTInfo* rt = Ref->BoldMemberRTInfo();
    TBoldObject* owner = Ref->OwningObject();
    // Both partners are updated and send their events while Ref still holds the old object; Ref
    // changes last and then sends its own event.
    if (old) DetachOther(old, rt->OtherEnd, owner);
    if (Value) AttachOther(Value, rt->OtherEnd, owner, rt, true);
    Ref->FObject = Value;
    Ref->Changed(beValueIdentityChanged);
  }

  static void MultiInsert(TBoldObjectList* List, Integer Index, TBoldObject* Obj) {
    const TBoldMemberRTInfo* rt = List->BoldMemberRTInfo();
    TBoldObject* owner = List->OwningObject();
    // If Obj has a single end that holds another owner, this also takes Obj out of that owner's
    // list, so an insert moves the object between owners.
    AttachOther(Obj, rt->OtherEnd, owner, rt);
    // AttachOther has sent events, and a receiver may have shortened the list since the caller
    // checked Index. Clamping to the present count keeps the insert within bounds.
    List->RawInsert(std::min(Index, List->Count()), Obj);
    List->Changed(beItemAdded);
  }

  static void MultiRemove(TBoldObjectList* List, Integer Index) {
    const TBoldMemberRTInfo* rt = List->BoldMemberRTInfo();
    // The object is read before the removal, because afterwards the slot at Index belongs to the
    // next element or to none.
    TBoldObject* obj = List->FItems[Index];
    List->RawRemove(Index);
    DetachOther(obj, rt->OtherEnd, List->OwningObject());
    List->Changed(beItemDeleted);
  }
};

// ---- TBoldElement -------------------------------------------------------------------------

TClass TBoldElement::StaticClass() {
  // The class record is built on the first call and kept. Asking the parent's StaticClass for its
  // record makes the parent exist first, whatever the order in which classes are used.
  static TClass C = TClassBuilder<TBoldElement>("TBoldElement", TObject::StaticClass()).Build();
  return C;
}

void TBoldElement::BeforeDestruction() {
  // Subscribers hear beDestroying while the publisher still exists; only then is it released.
  // Derived classes that override this call it first, so their contents are still there during the
  // event.
  if (FPublisher) {
    FPublisher->SendEvent(this, beDestroying);
    FPublisher.reset();
  }
}

Variant TBoldElement::AsVariant() const { return Variant(GetStringRepresentation(brDefault)); }

// The defaults describe an element that cannot be written: both setters raise, and kinds with a
// writable value override them.
void TBoldElement::SetAsVariant(const Variant&) { RaiseNotMutable(); }

String TBoldElement::GetStringRepresentation(TBoldRepresentation) const { return DisplayName(); }

void TBoldElement::SetStringRepresentation(TBoldRepresentation, const String&) {
  RaiseNotMutable();
}

bool TBoldElement::ValidateCharacter(Char, TBoldRepresentation) const { return true; }

// The text itself is not looked at here; a mutable element accepts any text until a derived class
// parses it.
bool TBoldElement::ValidateString(const String&, TBoldRepresentation) const { return Mutable(); }

void TBoldElement::Assign(TBoldElement*) { throw EBold("%s cannot be assigned", {DisplayName()}); }

String TBoldElement::DisplayName() const { return ClassName(); }

void TBoldElement::AddSubscription(TBoldSubscriber* Subscriber, TBoldEvent OriginalEvent,
                                   TBoldRequestedEvent RequestedEvent) {
  AddSmallSubscription(Subscriber, TBoldEventSet{OriginalEvent}, RequestedEvent);
}

void TBoldElement::AddSmallSubscription(TBoldSubscriber* Subscriber, TBoldEventSet Events,
                                        TBoldRequestedEvent RequestedEvent) {
  // A missing subscriber is ignored, so callers may pass nullptr to evaluate without listening.
  if (!Subscriber) return;
  // The publisher is made at the first subscription, so an element nobody listens to carries just
  // an empty pointer, and SendEvent on it does nothing.
  if (!FPublisher) FPublisher = std::make_unique<TBoldPublisher>();
  FPublisher->AddSubscription(Subscriber, Events, RequestedEvent);
}

void TBoldElement::DefaultSubscribe(TBoldSubscriber* Subscriber,
                                    TBoldRequestedEvent RequestedEvent) {
  AddSmallSubscription(Subscriber, {beValueChanged}, RequestedEvent);
}

void TBoldElement::SubscribeToStringRepresentation(TBoldRepresentation,
                                                   TBoldSubscriber* Subscriber,
                                                   TBoldRequestedEvent RequestedEvent) {
  // The representation is taken to depend on the element's own value alone. Elements whose text
  // comes from others override this to listen to those too.
  DefaultSubscribe(Subscriber, RequestedEvent);
}

void TBoldElement::SendEvent(TBoldEvent Event) {
  if (FPublisher) FPublisher->SendEvent(this, Event);
}

void TBoldElement::RaiseNotMutable() const {
  throw EBold("%s is not mutable", {DisplayName()});
}

// ---- lists an object is in ---------------------------------------------------------------

void TBoldInLists::Add(TBoldObjectList* L) {
  // Entries fill the inline array first and then FMore, so FMore holds FCount - InlineCount
  // entries once the array is full. RemoveOne and Last depend on this.
  if (FCount < InlineCount) FInline[FCount] = L;
  else FMore.push_back(L);
  ++FCount;
}

void TBoldInLists::RemoveOne(TBoldObjectList* L) {
  // Searches from the end and removes one entry. With A, B, C, removing A puts C in its place and
  // leaves C, B, so the order of entries means nothing. A list that is not recorded changes
  // nothing.
  for (Integer i = FCount - 1; i >= 0; --i) {
    TBoldObjectList*& slot = i < InlineCount ? FInline[i] : FMore[i - InlineCount];
    if (slot != L) continue;
    // The last entry takes the place of the one removed.
    slot = Last();
    // Tested before FCount goes down: the last entry lives in FMore exactly when the old count
    // exceeds InlineCount.
    if (FCount > InlineCount) FMore.pop_back();
    --FCount;
    return;
  }
}

TBoldObjectList* TBoldInLists::Last() const {
  if (FCount == 0) return nullptr;
  return FCount <= InlineCount ? FInline[FCount - 1] : FMore.back();
}

std::vector<TBoldObjectList*> TBoldInLists::Copy() const {
  // A snapshot, for callers such as TBoldObject::Delete that remove entries while walking the
  // lists.
  std::vector<TBoldObjectList*> r(FInline, FInline + std::min(FCount, InlineCount));
  r.insert(r.end(), FMore.begin(), FMore.end());
  return r;
}

// ---- TBoldMember --------------------------------------------------------------------------

TClass TBoldMember::StaticClass() {
  static TClass C = TClassBuilder<TBoldMember>("TBoldMember", TBoldElement::StaticClass()).Build();
  return C;
}

const TBoldElementTypeInfo* TBoldMember::BoldType() const {
  // FHasRTInfo decides which of the two fields is read: FRTInfo for a member described by the
  // model, FType for one made from a type alone. FRTInfo must not be read without this test.
  return FHasRTInfo ? FRTInfo->MemberType : FType;
}

TBoldSystem* TBoldMember::BoldSystem() const {
  return FOwningObject ? FOwningObject->BoldSystem() : nullptr;
}

// -1 stands for a member without an owning object or without member information.
Integer TBoldMember::Index() const { return FOwningObject && FHasRTInfo ? FRTInfo->Index : -1; }

bool TBoldMember::CanModify() const {
  // Answers false for a member of a deleted object, where CheckModify raises; use this one to ask
  // and CheckModify to enforce.
  return Mutable() && !(FOwningObject && FOwningObject->BoldObjectIsDeleted());
}

String TBoldMember::DisplayName() const {
  if (FHasRTInfo) {
    // The class of the owning object comes before the declaring class, so a member name declared
    // in Person shows as Employee.name on an Employee.
    const TBoldClassTypeInfo* c = FOwningObject ? FOwningObject->BoldClassTypeInfo() : FRTInfo->OwnerClass;
    return (c ? c->ExpressionName() : String()) + "." + FRTInfo->ExpressionName;
  }
  return FType ? FType->ExpressionName() : ClassName();
}

void TBoldMember::CheckAlive() const {
  if (FOwningObject) FOwningObject->CheckNotDeleted();
}

void TBoldMember::CheckModify() const {
  // The deletion test comes first, so a deleted object is reported as deleted rather than as not
  // mutable.
  CheckAlive();
  if (!Mutable()) RaiseNotMutable();
}

void TBoldMember::Changed(TBoldEvent Event) {
  // The member's own subscribers hear the change before the object's do. Call this after the new
  // value is stored, since receivers may read it at once.
  SendEvent(Event);
  if (FOwningObject) FOwningObject->MemberChanged(this);
}

// ---- TBoldObjectReference -----------------------------------------------------------------

TClass TBoldObjectReference::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldObjectReference>("TBoldObjectReference", TBoldMember::StaticClass()).Build();
  return C;
}

TBoldObjectReference::TBoldObjectReference(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo)
    : TBoldMember(AOwner, ARTInfo) {}

TBoldObjectReference::TBoldObjectReference(const TBoldElementTypeInfo* AType) : TBoldMember(AType) {}

TBoldObject* TBoldObjectReference::BoldObject() const {
  CheckAlive();
  return FObject;
}

void TBoldObjectReference::SetBoldObject(TBoldObject* Value) {
  // All checks run before anything is changed, so a refused value leaves both ends of the link as
  // they were.
  CheckModify();
  if (Value) {
    Value->CheckNotDeleted();
    const TBoldClassTypeInfo* cls = BoldMemberRTInfo()
                                        ? BoldMemberRTInfo()->ElementClass
                                        : dynamic_cast<const TBoldClassTypeInfo*>(BoldType());
    // Without a known class, as for a reference whose type is not a class type, objects of any
    // class are accepted.
    if (cls && !Value->BoldClassTypeInfo()->ConformsTo(cls))
      throw EBold("%s cannot reach %s: it is not a %s",
                  {DisplayName(), Value->DisplayName(), cls->ExpressionName()});
    // A reference without an owner has no system to compare with, so this check is skipped for it.
    if (OwningObject() && Value->BoldSystem() != OwningObject()->BoldSystem())
      throw EBold("%s cannot reach %s of another system", {DisplayName(), Value->DisplayName()});
  }
  // A link with another end must change on both sides, which TBoldLinks does. The plain assignment
  // below serves temporaries and roles without another end.
  if (OwningObject() && BoldMemberRTInfo() && BoldMemberRTInfo()->OtherEnd) {
    TBoldLinks::SetSingle(this, Value);
    return;
  }
  if (FObject == Value) return;
  FObject = Value;
  Changed(beValueIdentityChanged);
}

void TBoldObjectReference::Assign(TBoldElement* Source) {
  // Nil clears the reference, an object is taken directly, and another reference gives the object
  // it holds. All three go through SetBoldObject and its checks.
  if (!Source) {
    SetBoldObject(nullptr);
  } else if (auto* o = dynamic_cast<TBoldObject*>(Source)) {
    SetBoldObject(o);
  } else if (auto* r = dynamic_cast<TBoldObjectReference*>(Source)) {
    SetBoldObject(r->BoldObject());
  } else {
    throw EBold("%s cannot be assigned %s", {DisplayName(), Source->DisplayName()});
  }
}

Variant TBoldObjectReference::AsVariant() const {
  TBoldObject* o = BoldObject();
  // An empty reference gives Null here but an empty string in GetStringRepresentation, so the two
  // can be told apart through the variant.
  return o ? o->AsVariant() : Null();
}

String TBoldObjectReference::GetStringRepresentation(TBoldRepresentation Representation) const {
  TBoldObject* o = BoldObject();
  return o ? o->GetStringRepresentation(Representation) : String();
}

bool TBoldObjectReference::IsEqual(const TBoldElement* Other) const {
  if (Other == this) return true;
  // A reference equals another that holds the same object, and also the object itself. Two empty
  // references are equal, but nullptr as Other gives false even for an empty one.
  if (auto* r = dynamic_cast<const TBoldObjectReference*>(Other)) return r->BoldObject() == BoldObject();
  if (auto* o = dynamic_cast<const TBoldObject*>(Other)) return o == BoldObject();
  return false;
}

void TBoldObjectReference::DefaultSubscribe(TBoldSubscriber* Subscriber,
                                            TBoldRequestedEvent RequestedEvent) {
  AddSmallSubscription(Subscriber, {beValueIdentityChanged}, RequestedEvent);
}

void TBoldObjectReference::SubscribeToStringRepresentation(TBoldRepresentation Representation,
                                                           TBoldSubscriber* Subscriber,
                                                           TBoldRequestedEvent RequestedEvent) {
  // The text changes when the reference moves to another object or when the present object's text
  // changes, so both are subscribed to. The object subscribed to is the one held now; the identity
  // event tells the receiver to subscribe anew.
  DefaultSubscribe(Subscriber, RequestedEvent);
  if (FObject && !FObject->BoldObjectIsDeleted())
    FObject->SubscribeToStringRepresentation(Representation, Subscriber, RequestedEvent);
}

// ---- TBoldList ----------------------------------------------------------------------------

TClass TBoldList::StaticClass() {
  static TClass C = TClassBuilder<TBoldList>("TBoldList", TBoldMember::StaticClass()).Build();
  return C;
}

bool TBoldList::CanMove(Integer CurIndex, Integer NewIndex) const {
  // Both positions must exist: NewIndex is the final position of the element, so Count() is out of
  // range here although Insert accepts it.
  return CanModify() && CurIndex >= 0 && CurIndex < Count() && NewIndex >= 0 && NewIndex < Count();
}

void TBoldList::Remove(TBoldElement* Element) {
  Integer i = IndexOf(Element);
  // An absent element raises instead of being ignored, unlike adding an element that is already in
  // an object list.
  if (i < 0)
    throw EBold("%s is not in %s", {Element ? Element->DisplayName() : String("nil"), DisplayName()});
  RemoveByIndex(i);
}

// Takes elements from the end, so none of the others has to move. On a class extent each removal
// deletes the object, so clearing an extent deletes all its objects.
void TBoldList::Clear() {
  while (Count() > 0) RemoveByIndex(Count() - 1);
}

void TBoldList::EnsureRange(Integer FromIndex, Integer ToIndex) {
  CheckAlive();
  // Records the range, clamped to the elements there are: with 10 elements, -5 to 100 becomes 0 to
  // 9. An empty list gives an end of -1.
  FEnsuredFrom = std::max(FromIndex, 0);
  FEnsuredTo = std::min(ToIndex, Count() - 1);
}

const TBoldListTypeInfo* TBoldList::ListTypeInfo() const {
  return dynamic_cast<const TBoldListTypeInfo*>(BoldType());
}

Variant TBoldList::AsVariant() const { return Variant(GetStringRepresentation(brDefault)); }

String TBoldList::GetStringRepresentation(TBoldRepresentation Representation) const {
  String r;
  // The elements' texts are joined with ", "; an empty list gives an empty string.
  for (Integer i = 0; i < Count(); ++i) {
    if (i) r += ", ";
    r += Elements(i)->GetStringRepresentation(Representation);
  }
  return r;
}

void TBoldList::Assign(TBoldElement*) { throw EBold("%s cannot be assigned", {DisplayName()}); }

void TBoldList::DefaultSubscribe(TBoldSubscriber* Subscriber, TBoldRequestedEvent RequestedEvent) {
  AddSmallSubscription(Subscriber, beListEvents, RequestedEvent);
}

void TBoldList::SubscribeToStringRepresentation(TBoldRepresentation Representation,
                                                TBoldSubscriber* Subscriber,
                                                TBoldRequestedEvent RequestedEvent) {
  // List events tell of elements coming, going or moving, while each present element reports
  // changes to its own text. An element added later is not yet subscribed to; the list event is
  // the signal to do so.
  DefaultSubscribe(Subscriber, RequestedEvent);
  for (Integer i = 0; i < Count(); ++i)
    Elements(i)->SubscribeToStringRepresentation(Representation, Subscriber, RequestedEvent);
}

void TBoldList::CheckIndex(Integer Index, Integer Limit) const {
  // Valid positions run from 0 to Limit - 1, so a Limit of 0 refuses every index.
  if (Index < 0 || Index >= Limit)
    throw EBold("%s: list index out of bounds (%d)", {DisplayName(), Index});
}

// ---- TBoldObjectList ----------------------------------------------------------------------

namespace {
// Below this size a linear search is cheaper than keeping an index.
constexpr size_t IndexThreshold = 32;
}  // namespace

TClass TBoldObjectList::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldObjectList>("TBoldObjectList", TBoldList::StaticClass()).Build();
  return C;
}

TBoldObjectList::TBoldObjectList(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo)
    : TBoldList(AOwner, ARTInfo) {}

TBoldObjectList::TBoldObjectList(const TBoldElementTypeInfo* AType) : TBoldList(AType) {}

void TBoldObjectList::BeforeDestruction() {
  // Subscribers are told while the items are still in place. Each object then forgets this list;
  // otherwise its later deletion or destruction would reach a freed list.
  TBoldList::BeforeDestruction();
  for (TBoldObject* o : FItems) o->FInLists.RemoveOne(this);
  FItems.clear();
}

TBoldElement* TBoldObjectList::Elements(Integer Index) const { return BoldObjects(Index); }

TBoldObject* TBoldObjectList::BoldObjects(Integer Index) const {
  CheckAlive();
  CheckIndex(Index, Count());
  return FItems[Index];
}

Integer TBoldObjectList::IndexOf(const TBoldElement* Element) const {
  CheckAlive();
  if (!Element) return -1;
  // A list of 31 objects is searched one by one; from 32 on, the map from object to position is
  // used.
  if (FItems.size() < IndexThreshold) {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == Element) return static_cast<Integer>(i);
    return -1;
  }
  // The map is rebuilt on demand. Comparing sizes also catches a map that is marked valid but was
  // left empty while items were appended.
  if (!FIndexValid || FIndex.size() != FItems.size()) {
    FIndex.clear();
    FIndex.reserve(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) FIndex[FItems[i]] = static_cast<Integer>(i);
    FIndexValid = true;
  }
  auto it = FIndex.find(Element);
  return it == FIndex.end() ? -1 : it->second;
}

void TBoldObjectList::RawInsert(Integer Index, TBoldObject* Obj) {
  // Appending shifts no position, so the map can be extended; an insert further forward moves all
  // later items and makes it stale. Checks, events and the other end of the link are left to the
  // caller.
  if (Index == Count()) {
    if (FIndexValid && !FIndex.empty()) FIndex[Obj] = Index;
    FItems.push_back(Obj);
  } else {
    FItems.insert(FItems.begin() + Index, Obj);
    InvalidateIndex();
  }
  // Must be matched by the RemoveOne in RawRemove: FInLists is how the object finds the lists to
  // leave when it is deleted or freed.
  Obj->FInLists.Add(this);
}

void TBoldObjectList::RawRemove(Integer Index) {
  TBoldObject* obj = FItems[Index];
  // Removing the last of 40 items leaves positions 0 to 38 right, so one map entry goes. Removing
  // position 5 would shift 6 to 39, so the whole map is given up.
  if (Index == Count() - 1) {
    if (FIndexValid) FIndex.erase(obj);
  } else {
    InvalidateIndex();
  }
  FItems.erase(FItems.begin() + Index);
  obj->FInLists.RemoveOne(this);
}

const TBoldClassTypeInfo* TBoldObjectList::ElementClass() const {
  // The class comes from the extent, then from the role, then from the list's type. nullptr means
  // no class is known, and CheckElement then skips the class test.
  if (FExtentOf) return FExtentOf;
  if (BoldMemberRTInfo() && BoldMemberRTInfo()->IsRole) return BoldMemberRTInfo()->ElementClass;
  if (auto* l = ListTypeInfo()) return dynamic_cast<const TBoldClassTypeInfo*>(l->ListElementTypeInfo());
  return nullptr;
}

void TBoldObjectList::CheckElement(TBoldElement* Element, TBoldObject*& Obj) const {
  // The cast turns both nullptr and an element that is no object into nullptr, so one test refuses
  // both. Obj is usable only when this method returns without raising.
  Obj = dynamic_cast<TBoldObject*>(Element);
  if (!Obj)
    throw EBold("%s holds objects only, not %s",
                {DisplayName(), Element ? Element->DisplayName() : String("nil")});
  Obj->CheckNotDeleted();
  const TBoldClassTypeInfo* cls = ElementClass();
  if (cls && !Obj->BoldClassTypeInfo()->ConformsTo(cls))
    throw EBold("%s holds objects of %s only, not %s",
                {DisplayName(), cls->ExpressionName(), Obj->DisplayName()});
  // An extent has no owning object and finds its system in FExtentSystem. A list without either
  // system takes objects of any system.
  TBoldSystem* sys = FExtentSystem ? FExtentSystem : BoldSystem();
  if (sys && Obj->BoldSystem() != sys)
    throw EBold("%s cannot hold %s of another system", {DisplayName(), Obj->DisplayName()});
}

void TBoldObjectList::Add(TBoldElement* Element) {
  CheckModify();
  TBoldObject* obj;
  CheckElement(Element, obj);
  // An object is held at most once: adding it again returns quietly, without an event or a move.
  if (IndexOf(obj) >= 0) return;
  // An extent is filled by MakeObject alone, so an object that is not in it already cannot be
  // added by hand.
  if (FExtentOf) throw EBold("%s is not in %s", {obj->DisplayName(), DisplayName()});
  Insert(Count(), obj);
}

void TBoldObjectList::Insert(Integer Index, TBoldElement* Element) {
  CheckModify();
  TBoldObject* obj;
  CheckElement(Element, obj);
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count())
    throw EBold("%s: list index out of bounds (%d)", {DisplayName(), Index});
  Integer cur = IndexOf(obj);
  if (cur >= 0) {
    // Already here: the element moves to the place it would have been inserted at.
    Integer target = Index > cur ? Index - 1 : Index;
    // Taking the element out shifts what follows it, hence the target one lower when moving
    // forward. In A, B, C, D, inserting A at 3 gives target 2 and B, C, A, D: A stands before D,
    // which was at 3.
    if (target != cur) Move(cur, target);
    return;
  }
  if (FExtentOf) throw EBold("%s is not in %s", {obj->DisplayName(), DisplayName()});
  // With another end, both sides must change, so TBoldLinks inserts and sends the events.
  // Otherwise the raw insert below is followed by this list's own event.
  if (OwningObject() && BoldMemberRTInfo() && BoldMemberRTInfo()->OtherEnd) {
    TBoldLinks::MultiInsert(this, Index, obj);
    return;
  }
  RawInsert(Index, obj);
  Changed(beItemAdded);
}

void TBoldObjectList::Move(Integer CurIndex, Integer NewIndex) {
  CheckModify();
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  // A rotation shifts just the items between the two positions. In A, B, C, D, moving 0 to 2 gives
  // B, C, A, D, and moving 3 to 1 gives A, D, B, C.
  if (CurIndex < NewIndex)
    std::rotate(FItems.begin() + CurIndex, FItems.begin() + CurIndex + 1, FItems.begin() + NewIndex + 1);
  else
    std::rotate(FItems.begin() + NewIndex, FItems.begin() + CurIndex, FItems.begin() + CurIndex + 1);
  // The same objects remain, so neither their FInLists nor the other ends change; only the stored
  // positions are stale.
  InvalidateIndex();
  Changed(beOrderChanged);
}

void TBoldObjectList::RemoveByIndex(Integer Index) {
  CheckModify();
  CheckIndex(Index, Count());
  // What removal means depends on the list: an extent deletes the object, a role with another end
  // unlinks both sides, and any other list just lets the object go.
  if (FExtentOf) {
    // An object leaves its class extent only by being deleted.
    FItems[Index]->Delete();
    return;
  }
  if (OwningObject() && BoldMemberRTInfo() && BoldMemberRTInfo()->OtherEnd) {
    TBoldLinks::MultiRemove(this, Index);
    return;
  }
  RawRemove(Index);
  Changed(beItemDeleted);
}

bool TBoldObjectList::CanCreateNew() const {
  if (!CanModify()) return false;
  const TBoldClassTypeInfo* cls = ElementClass();
  // A list without a class, a concrete class or a system cannot make objects, and neither can one
  // whose system is closing.
  TBoldSystem* sys = FExtentSystem ? FExtentSystem : BoldSystem();
  return cls && !cls->IsAbstract() && sys && !sys->Closing();
}

TBoldElement* TBoldObjectList::AddNew() {
  if (!CanCreateNew()) throw EBold("%s cannot make new elements", {DisplayName()});
  TBoldSystem* sys = FExtentSystem ? FExtentSystem : BoldSystem();
  TBoldObject* obj = sys->CreateNewObject(ElementClass());
  // CreateNewObject has already put the object in its extents, so an extent needs nothing more.
  // Other lists add it through the usual checks and links.
  if (!FExtentOf) Add(obj);
  return obj;
}

String TBoldObjectList::DisplayName() const {
  if (FExtentOf) return FExtentOf->ExpressionName() + ".allInstances";
  return TBoldList::DisplayName();
}

bool TBoldObjectList::IsEqual(const TBoldElement* Other) const {
  auto* l = dynamic_cast<const TBoldObjectList*>(Other);
  // Compares object pointers in order, so the same objects in another order are not equal.
  return l && l->FItems == FItems;
}

// ---- TBoldMemberList ----------------------------------------------------------------------

TClass TBoldMemberList::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldMemberList>("TBoldMemberList", TBoldList::StaticClass()).Build();
  return C;
}

TBoldMemberList::TBoldMemberList(const TBoldElementTypeInfo* AType) : TBoldList(AType) {}

void TBoldMemberList::BeforeDestruction() {
  // This list owns its elements, unlike TBoldObjectList. They are freed after the subscribers have
  // been told.
  TBoldList::BeforeDestruction();
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) (*it)->Free();
  FItems.clear();
}

TBoldElement* TBoldMemberList::Elements(Integer Index) const {
  CheckIndex(Index, Count());
  return FItems[Index];
}

Integer TBoldMemberList::IndexOf(const TBoldElement* Element) const {
  // Compares addresses, not values: an equal value held by another attribute is not found.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Element) return static_cast<Integer>(i);
  return -1;
}

TBoldMember* TBoldMemberList::MakeElement() const {
  auto* l = ListTypeInfo();
  // Elements are made from the list type's element type, which must be an attribute type; a list
  // without one cannot make elements.
  auto* t = l ? dynamic_cast<const TBoldAttributeTypeInfo*>(l->ListElementTypeInfo()) : nullptr;
  if (!t) throw EBold("%s has no attribute element type", {DisplayName()});
  return CreateTemporaryAttribute(t);
}

void TBoldMemberList::Add(TBoldElement* Element) { Insert(Count(), Element); }

void TBoldMemberList::Insert(Integer Index, TBoldElement* Element) {
  CheckModify();
  if (Index < 0 || Index > Count())
    throw EBold("%s: list index out of bounds (%d)", {DisplayName(), Index});
  // An element that is itself in the list is moved; any other attribute is copied, even if the
  // list already holds an equal value.
  Integer cur = IndexOf(Element);
  if (cur >= 0) {
    Integer target = Index > cur ? Index - 1 : Index;
    if (target != cur) Move(cur, target);
    return;
  }
  if (!dynamic_cast<TBoldAttribute*>(Element))
    throw EBold("%s holds values only, not %s",
                {DisplayName(), Element ? Element->DisplayName() : String("nil")});
  // The list stores its own copy, and Element stays with the caller. The owned pointer frees the
  // copy if Assign raises, and the list is then unchanged.
  TOwnedPtr<TBoldMember> m(MakeElement());
  m->Assign(Element);
  FItems.insert(FItems.begin() + Index, m.release());
  Changed(beItemAdded);
}

void TBoldMemberList::Move(Integer CurIndex, Integer NewIndex) {
  CheckModify();
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  TBoldMember* m = FItems[CurIndex];
  // NewIndex counts after the removal: moving 0 to 2 in A, B, C leaves B, C and then puts A at 2,
  // giving B, C, A.
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, m);
  Changed(beOrderChanged);
}

void TBoldMemberList::RemoveByIndex(Integer Index) {
  CheckModify();
  CheckIndex(Index, Count());
  TBoldMember* m = FItems[Index];
  // Taken out before it is freed, so a receiver of the element's beDestroying does not find it in
  // the list.
  FItems.erase(FItems.begin() + Index);
  m->Free();
  Changed(beItemDeleted);
}

bool TBoldMemberList::CanCreateNew() const { return CanModify(); }

TBoldElement* TBoldMemberList::AddNew() {
  if (!CanCreateNew()) throw EBold("%s cannot make new elements", {DisplayName()});
  // The new element keeps the value it is made with. The pointer returned stays owned by the list.
  FItems.push_back(MakeElement());
  Changed(beItemAdded);
  return FItems.back();
}

TBoldElement* TBoldMemberList::AddString(const String& Value) {
  CheckModify();
  TOwnedPtr<TBoldMember> m(MakeElement());
  // Parsing comes before the element is added, so a text the element refuses raises with the list
  // unchanged.
  m->SetStringRepresentation(brDefault, Value);
  FItems.push_back(m.release());
  Changed(beItemAdded);
  return FItems.back();
}

bool TBoldMemberList::IsEqual(const TBoldElement* Other) const {
  auto* l = dynamic_cast<const TBoldMemberList*>(Other);
  if (!l || l->Count() != Count()) return false;
  // Unlike IndexOf, this compares values, pair by pair in the same order.
  for (Integer i = 0; i < Count(); ++i)
    if (!FItems[i]->IsEqual(l->FItems[i])) return false;
  return true;
}

// Takes over the given member itself, not a copy, and the list will free it. No mutability check
// is made and no event is sent; Constraints uses it to fill its list.
void TBoldMemberList::AdoptElement(TBoldMember* Member) { FItems.push_back(Member); }

// ---- expressions --------------------------------------------------------------------------

namespace {
TBoldExpressionEvaluator& EvaluatorHook() {
  // A local static, so the hook is usable from any initialisation code. It is empty until
  // SetBoldExpressionEvaluator stores an evaluator.
  static TBoldExpressionEvaluator hook;
  return hook;
}
}  // namespace

void SetBoldExpressionEvaluator(TBoldExpressionEvaluator Evaluator) {
  EvaluatorHook() = std::move(Evaluator);
}

TBoldElement* EvaluateBoldPath(TBoldElement* Context, const String& Path) {
  TBoldElement* cur = Context;
  String rest = Trim(Path);
  // For "customer.name" the first round takes "customer" and leaves "name"; the second follows the
  // reference found to its object and takes "name". An empty path gives Context itself.
  while (!rest.empty()) {
    size_t dot = rest.find('.');
    String name = Trim(rest.substr(0, dot));
    rest = dot == String::npos ? String() : Trim(rest.substr(dot + 1));
    // References are followed only when another name comes after them, so a path that ends at a
    // reference gives the reference, not its object.
    if (auto* r = dynamic_cast<TBoldObjectReference*>(cur)) cur = r->BoldObject();
    // An empty reference on the way ends the path with nullptr, which is a result and not an
    // error. Anything that is not an object, such as a list, raises below.
    if (!cur) return nullptr;
    auto* obj = dynamic_cast<TBoldObject*>(cur);
    if (!obj) throw EBold("%s has no member %s", {cur->DisplayName(), name});
    cur = obj->BoldMemberByExpressionName(name);
  }
  return cur;
}

Variant EvaluateBoldExpression(TBoldElement* Context, const String& Expression) {
  // An installed evaluator takes the whole expression. Without one, just member paths are
  // understood, and a path that ends in nothing gives Null.
  if (EvaluatorHook()) return EvaluatorHook()(Context, Expression);
  TBoldElement* e = EvaluateBoldPath(Context, Expression);
  if (!e) return Null();
  return e->AsVariant();
}

// ---- TBoldObject --------------------------------------------------------------------------

TClass TBoldObject::StaticClass() {
  static TClass C = TClassBuilder<TBoldObject>("TBoldObject", TBoldElement::StaticClass()).Build();
  return C;
}

// Pointers and members share one allocation, in the order of the class's AllMembers. Other methods
// look members up with FMembers[rt->Index], so each Index must match its place in that order.
TBoldObject::TBoldObject(TBoldSystem* ASystem, const TBoldClassTypeInfo* AClass)
    : FSystem(ASystem), FClass(AClass) {
  // The block starts with the member pointers, then holds the members themselves.
  const size_t count = AClass->AllMembers().size();
  // Rounds the pointer table up to a multiple of 8 so that the members start aligned. Three 4-byte
  // pointers take 12 bytes: 12 + 7 = 19, rounded down to 16. Three 8-byte pointers take 24 and
  // stay at 24.
  const size_t head = (count * sizeof(TBoldMember*) + 7) & ~size_t(7);
  const size_t total = head + AClass->MemberBlockSize();
  FMemberBlock = static_cast<char*>(::operator new(total));
  FMembers = reinterpret_cast<TBoldMember**>(FMemberBlock);
  // The start and end of the space left for the members; each one made below is placed within it.
  TBoldMemberBlock block{FMemberBlock + head, FMemberBlock + total};
  try {
    for (const TBoldMemberRTInfo* rt : AClass->AllMembers()) {
      TBoldMember* m;
      if (rt->IsAttribute) m = rt->MakeAttribute(this, rt, &block);
      else if (rt->IsSingleRole) m = new (block) TBoldObjectReference(this, rt);
      else m = new (block) TBoldObjectList(this, rt);
      // The count goes up only after the member is made, so the handler below frees just the
      // members that exist. That handler is needed because a constructor that raises gets no
      // destruction of its own object.
      FMembers[FMemberCount++] = m;
    }
  } catch (...) {
    while (FMemberCount > 0) FMembers[--FMemberCount]->Free();
    ::operator delete(FMemberBlock);
    throw;
  }
}

void TBoldObject::BeforeDestruction() {
  // Subscribers hear of the destruction first, while the members can still be read.
  TBoldElement::BeforeDestruction();
  // Lists outside the system that still hold the object let go of it.
  while (!FInLists.Empty()) {
    TBoldObjectList* l = FInLists.Last();
    Integer i = -1;
    for (size_t k = 0; k < l->FItems.size(); ++k)
      if (l->FItems[k] == this) i = static_cast<Integer>(k);
    // A recorded list that does not hold the object is struck off, so that this loop comes to an
    // end. The items are searched directly because IndexOf raises when the list's owner is
    // deleted.
    if (i < 0) {
      FInLists.RemoveOne(l);
      continue;
    }
    l->RawRemove(i);
    // SendEvent and not Changed: the list's subscribers are told, but its owning object is not
    // reached and the system is not marked dirty.
    l->SendEvent(beItemDeleted);
  }
  // The constraints point back to this object and are evaluated on it, so they go before its
  // members.
  FreeAndNil(FConstraints);
  while (FMemberCount > 0) FMembers[--FMemberCount]->Free();
  ::operator delete(FMemberBlock);
  FMembers = nullptr;
  FMemberBlock = nullptr;
}

const TBoldElementTypeInfo* TBoldObject::BoldType() const { return FClass; }

Integer TBoldObject::BoldMemberCount() const { return FMemberCount; }

void TBoldObject::RaiseBadMember(Integer Index) const {
  CheckNotDeleted();
  throw EBold("%s has no member at index %d", {DisplayName(), Index});
}

TBoldMember* TBoldObject::FindBoldMemberByExpressionName(const String& Name) const {
  CheckNotDeleted();
  // An unknown name gives nullptr here, while BoldMemberByExpressionName raises; a deleted object
  // raises in both.
  const TBoldMemberRTInfo* rt = FClass->MemberRTInfoByExpressionName(Name);
  return rt ? FMembers[rt->Index] : nullptr;
}

TBoldMember* TBoldObject::BoldMemberByExpressionName(const String& Name) const {
  TBoldMember* m = FindBoldMemberByExpressionName(Name);
  if (!m) throw EBold("%s has no member %s", {FClass->ExpressionName(), Name});
  return m;
}

TBoldMemberList* TBoldObject::Constraints() {
  CheckNotDeleted();
  // Made on the first call and kept, so later calls return the same list. The object owns it;
  // callers must not free it.
  if (!FConstraints) {
    const TBoldSystemTypeInfo* st = FClass->SystemTypeInfo();
    const TBoldElementTypeInfo* ct = st->AttributeTypeInfoByExpressionName("Constraint");
    FConstraints = New<TBoldMemberList>(st->ListTypeInfoByElement(ct));
    for (const TBoldModelConstraint* k : FClass->AllConstraints())
      FConstraints->AdoptElement(New<TBAConstraint>(this, k, ct));
    // Callers may read and subscribe but not add or remove, since the constraints are fixed by the
    // class.
    FConstraints->SetMutable(false);
  }
  return FConstraints;
}

// Deleting is refused while the system closes, because Close is about to free the objects itself.
bool TBoldObject::CanDelete() const { return !FDeleted && !FSystem->Closing(); }

void TBoldObject::UnlinkAll() {
  // Walks the roles and clears them through TBoldLinks, so the partners let go as well and each
  // changed member sends its event. Attributes keep their values.
  CheckNotDeleted();
  for (const TBoldMemberRTInfo* rt : FClass->AllMembers()) {
    if (rt->IsSingleRole) {
      auto* r = static_cast<TBoldObjectReference*>(FMembers[rt->Index]);
      if (r->FObject) TBoldLinks::SetSingle(r, nullptr);
    } else if (rt->IsMultiRole) {
      auto* l = static_cast<TBoldObjectList*>(FMembers[rt->Index]);
      while (l->Count() > 0) TBoldLinks::MultiRemove(l, l->Count() - 1);
    }
  }
}

void TBoldObject::Delete() {
  CheckNotDeleted();
  if (!CanDelete()) throw EBold("%s cannot be deleted", {DisplayName()});
  // Links are cleared before FDeleted is set, because reading members and searching owned lists
  // raise once the object is deleted.
  UnlinkAll();
  // What remains is the extents and other lists without another end. The copy is needed because
  // RawRemove takes entries out of FInLists during the walk.
  std::vector<TBoldObjectList*> lists = FInLists.Copy();
  for (TBoldObjectList* l : lists) {
    Integer i = l->IndexOf(this);
    // A receiver of an earlier event may already have taken the object out of this list.
    if (i < 0) continue;
    l->RawRemove(i);
    l->Changed(beItemDeleted);
  }
  // From here on, access raises "has been deleted". The memory is not released: the system keeps
  // the object until Close, so a pointer still held elsewhere meets that error rather than freed
  // memory.
  FDeleted = true;
  SendEvent(beObjectDeleted);
  FSystem->MarkObjectDeleted(this);
}

String TBoldObject::GetStringRepresentation(TBoldRepresentation) const {
  CheckNotDeleted();
  // A class may define its text as an expression over the object; without one the display name
  // serves. The cast is needed because the evaluator takes a non-const context.
  if (FClass->HasDefaultStringRepresentation())
    return VarToStr(EvaluateBoldExpression(const_cast<TBoldObject*>(this),
                                           FClass->DefaultStringRepresentation()));
  return DisplayName();
}

Variant TBoldObject::AsVariant() const { return Variant(GetStringRepresentation(brDefault)); }

// Gives the class name and id, such as Person#7. It makes no deletion check, because
// CheckNotDeleted uses it in its own message.
String TBoldObject::DisplayName() const { return FClass->ExpressionName() + "#" + IntToStr(FId); }

void TBoldObject::DefaultSubscribe(TBoldSubscriber* Subscriber, TBoldRequestedEvent RequestedEvent) {
  // Hears only of the object's deletion; a change of a member is heard by subscribing to the
  // member or to the string representation.
  AddSmallSubscription(Subscriber, {beObjectDeleted}, RequestedEvent);
}

void TBoldObject::SubscribeToStringRepresentation(TBoldRepresentation, TBoldSubscriber* Subscriber,
                                                  TBoldRequestedEvent RequestedEvent) {
  // The default string representation may read any member: a change of one is heard.
  if (FClass->HasDefaultStringRepresentation())
    AddSmallSubscription(Subscriber, {beObjectDeleted, beMemberChanged}, RequestedEvent);
  else
    DefaultSubscribe(Subscriber, RequestedEvent);
}

void TBoldObject::Assign(TBoldElement*) { throw EBold("%s cannot be assigned", {DisplayName()}); }

void TBoldObject::CheckNotDeleted() const {
  if (FDeleted) throw EBold("%s has been deleted", {DisplayName()});
}

void TBoldObject::MemberChanged(TBoldMember*) {
  // Dirty is set before the event, so a receiver that asks the system already finds it changed.
  FSystem->SetDirty(true);
  SendEvent(beMemberChanged);
}

// ---- TBoldSystem --------------------------------------------------------------------------

TClass TBoldSystem::StaticClass() {
  static TClass C = TClassBuilder<TBoldSystem>("TBoldSystem", TBoldElement::StaticClass()).Build();
  return C;
}

TBoldSystem::TBoldSystem(const TBoldSystemTypeInfo* ATypeInfo) : FTypeInfo(ATypeInfo) {
  // Makes one extent per class in the top-sorted order, so that FExtents can be indexed by
  // TopSortedIndex. Appending in any other order would mix up the extents.
  for (TBoldClassTypeInfo* c : ATypeInfo->TopSortedClasses()) {
    auto* l = New<TBoldObjectList>(c->ListTypeInfo());
    l->FExtentOf = c;
    l->FExtentSystem = this;
    FExtents.push_back(l);
  }
}

void TBoldSystem::BeforeDestruction() {
  // The objects go first, since freeing the extents while objects are listed in them would leave
  // work for each object. The extents themselves survive Close and are freed here.
  Close();
  TBoldElement::BeforeDestruction();
  for (auto* l : FExtents) l->Free();
  FExtents.clear();
}

const TBoldElementTypeInfo* TBoldSystem::BoldType() const { return FTypeInfo; }

TBoldObject* TBoldSystem::MakeObject(const TBoldClassTypeInfo* AClass, Integer Id) {
  TBoldObject* obj;
  // Shared by creation and loading. It neither marks the system dirty nor sends beObjectCreated;
  // CreateNewObject adds both.
  if (AClass->ObjectFactory()) {
    obj = AClass->ObjectFactory()(this, AClass);
    CompleteConstruction(obj);
  } else {
    obj = New<TBoldObject>(this, AClass);
  }
  obj->FId = Id;
  SetById(Id, obj);
  // Keeps FNextId above all ids in use: if it stands at 3 and an object with id 7 is loaded, it
  // becomes 8.
  if (Id >= FNextId) FNextId = Id + 1;
  // An object is listed in the extent of its class and of each superclass, so a new Employee also
  // appears among the instances of Person.
  for (const TBoldClassTypeInfo* c = AClass; c; c = c->SuperClassTypeInfo()) {
    TBoldObjectList* ext = FExtents[c->TopSortedIndex()];
    ext->RawInsert(ext->Count(), obj);
    ext->SendEvent(beItemAdded);
  }
  return obj;
}

TBoldObject* TBoldSystem::CreateNewObject(const TBoldClassTypeInfo* AClass) {
  // A class of another model would index the wrong extent, so it is refused before anything is
  // made.
  if (!AClass || AClass->SystemTypeInfo() != FTypeInfo)
    throw EBold("The class is not of this system's model");
  if (AClass->IsAbstract()) throw EBold("%s is abstract", {AClass->ExpressionName()});
  if (FClosing) throw EBold("The system is closing");
  TBoldObject* obj = MakeObject(AClass, FNextId);
  FDirty = true;
  // Sent last, so receivers find the object with its id and in its extents.
  SendEvent(beObjectCreated);
  return obj;
}

TBoldObject* TBoldSystem::CreateNewObjectByExpressionName(const String& ClassName) {
  const TBoldClassTypeInfo* c = FTypeInfo->ClassTypeInfoByExpressionName(ClassName);
  if (!c) throw EBold("Unknown class %s", {ClassName});
  return CreateNewObject(c);
}

TBoldObjectList* TBoldSystem::ClassByExpressionName(const String& ClassName) const {
  const TBoldClassTypeInfo* c = FTypeInfo->ClassTypeInfoByExpressionName(ClassName);
  if (!c) throw EBold("Unknown class %s", {ClassName});
  return FExtents[c->TopSortedIndex()];
}

TBoldObjectList* TBoldSystem::ClassExtent(const TBoldClassTypeInfo* AClass) const {
  if (!AClass || AClass->SystemTypeInfo() != FTypeInfo)
    throw EBold("The class is not of this system's model");
  return FExtents[AClass->TopSortedIndex()];
}

Integer TBoldSystem::ObjectCount() const { return FLiveCount; }

void TBoldSystem::SetById(Integer Id, TBoldObject* Obj) {
  size_t i = static_cast<size_t>(Id);
  // Small ids go to an array and far-off ones to a map, so one large id does not force a huge
  // array. With an empty array and no live objects, id 1024 still goes to the array and 1025 to
  // the map.
  if (i < FByIdDense.size() || i <= 2 * static_cast<size_t>(FLiveCount) + 1024) {
    // Grows by half at least, so ids arriving in order do not resize each time: at size 1000, id
    // 1000 gives max(1001, 1500) = 1500.
    if (i >= FByIdDense.size()) FByIdDense.resize(std::max(i + 1, FByIdDense.size() * 3 / 2), nullptr);
    FByIdDense[i] = Obj;
  } else if (Obj) {
    FByIdSparse[Id] = Obj;
  } else {
    FByIdSparse.erase(Id);
  }
  // An object counts one up and nullptr one down, so each id must be set once and cleared once for
  // the count to stay right.
  FLiveCount += Obj ? 1 : -1;
}

TBoldObject* TBoldSystem::ObjectById(Integer Id) const {
  if (Id < 0) return nullptr;
  if (static_cast<size_t>(Id) < FByIdDense.size()) return FByIdDense[static_cast<size_t>(Id)];
  auto it = FByIdSparse.find(Id);
  return it == FByIdSparse.end() ? nullptr : it->second;
}

void TBoldSystem::Close() {
  // A receiver that calls Close again during the closing returns here. The flag also makes
  // CreateNewObject and Delete refuse until the end.
  if (FClosing) return;
  FClosing = true;
  try {
    SendEvent(beSystemClosing);
  } catch (...) {
    // Closing goes on whatever a receiver does.
  }
  std::vector<TBoldObject*> all;
  // The extents of the classes without a superclass together hold each live object once, since an
  // object is listed along its whole superclass chain. The deleted objects are in no extent and
  // are added after.
  for (TBoldClassTypeInfo* c : FTypeInfo->TopSortedClasses())
    if (!c->SuperClassTypeInfo())
      for (TBoldObject* o : FExtents[c->TopSortedIndex()]->FItems) all.push_back(o);
  all.insert(all.end(), FDeletedObjects.begin(), FDeletedObjects.end());
  // The space's own lists let go first, so that freeing an object never reaches another
  // object already freed; lists outside the space are told when their objects go.
  auto drop = [](TBoldObjectList* l) {
    // The objects forget the list as it is emptied, so when they are freed only lists outside the
    // system are left in their FInLists. No events are sent.
    for (TBoldObject* o : l->FItems) o->FInLists.RemoveOne(l);
    l->FItems.clear();
    l->InvalidateIndex();
  };
  for (TBoldObject* o : all)
    for (const TBoldMemberRTInfo* rt : o->FClass->AllMembers()) {
      if (rt->IsMultiRole) drop(static_cast<TBoldObjectList*>(o->FMembers[rt->Index]));
      else if (rt->IsSingleRole) static_cast<TBoldObjectReference*>(o->FMembers[rt->Index])->FObject = nullptr;
    }
  // Emptied before the objects are freed, and all objects were gathered into a vector beforehand,
  // as the extents can no longer supply them.
  for (auto* l : FExtents) drop(l);
  for (TBoldObject* o : all) o->Free();
  FByIdDense.clear();
  FByIdSparse.clear();
  FLiveCount = 0;
  FDeletedObjects.clear();
  // The system can be used again after Close: ids start over at 1, and clearing FClosing allows
  // creating and deleting again.
  FNextId = 1;
  FDirty = false;
  FLoadFailed = false;
  FClosing = false;
  // Extents outlive their objects and keep their subscribers, who learn here that the contents are
  // gone.
  for (auto* l : FExtents) l->SendEvent(beListChanged);
}

TBoldObject* TBoldSystem::CreateLoadedObject(const TBoldClassTypeInfo* AClass, Integer Id) {
  // For loading with a given id: ids start at 1 and must be free. The system is not marked dirty,
  // since what is loaded is no change.
  if (Id <= 0) throw EBold("Invalid object id %d", {Id});
  if (ObjectById(Id)) throw EBold("Duplicate object id %d", {Id});
  if (AClass->IsAbstract()) throw EBold("%s is abstract", {AClass->ExpressionName()});
  return MakeObject(AClass, Id);
}

void TBoldSystem::ReorderExtent(const TBoldClassTypeInfo* AClass,
                                const std::vector<TBoldObject*>& Objects) {
  TBoldObjectList* ext = ClassExtent(AClass);
  std::vector<TBoldObject*> a = ext->FItems, b = Objects;
  // Sorting copies by address tests that both hold the same objects, each as often: A, A against
  // A, B is refused. A refused order leaves the extent as it was.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) throw EBold("The order given for %s does not hold its objects", {ext->DisplayName()});
  // Only this extent is reordered; those of superclasses keep their order. The objects' FInLists
  // stay right because none joins or leaves.
  ext->FItems = Objects;
  ext->InvalidateIndex();
  ext->SendEvent(beOrderChanged);
}

void TBoldSystem::ReserveObjects(Integer Count) {
  if (Count <= 0) return;
  // Only capacity is set aside, without changing sizes or contents. The extra slot is for index 0,
  // which loaded ids never use.
  FByIdDense.reserve(FByIdDense.size() + static_cast<size_t>(Count) + 1);
  // How the objects divide among the classes is not known here, so each extent gets room for all
  // of them.
  for (auto* l : FExtents) l->FItems.reserve(l->FItems.size() + static_cast<size_t>(Count));
}

void TBoldSystem::MarkObjectDeleted(TBoldObject* Obj) {
  // The id no longer counts as live, but the pointer goes to FDeletedObjects, which Close uses to
  // free the object.
  SetById(Obj->Id(), nullptr);
  FDeletedObjects.push_back(Obj);
  FDirty = true;
  SendEvent(beObjectDeleted);
}

// ---- typed access -------------------------------------------------------------------------

void BoldCheckObjectClass(const TBoldObject* Obj, const String& ClassName) {
  if (!Obj) throw EBold("nil is not a %s", {ClassName});
  Obj->CheckNotDeleted();
  // The name is looked up in the object's own model. A subclass passes, so an Employee is accepted
  // as a Person; a name the model does not know fails with the same error as a wrong class.
  const TBoldClassTypeInfo* c =
      Obj->BoldClassTypeInfo()->SystemTypeInfo()->ClassTypeInfoByExpressionName(ClassName);
  if (!c || !Obj->BoldClassTypeInfo()->ConformsTo(c))
    throw EBold("%s is not a %s", {Obj->DisplayName(), ClassName});
}

void BoldRaiseMemberKind(const TBoldObject* Obj, Integer Index, const String& Kind) {
  throw EBold("Member %d of %s is not a %s", {Index, Obj->DisplayName(), Kind});
}
