/*
 * Keeps components in ownership trees: each holds a list of those it owns and a pointer back to
 * its owner, and Insert and Remove change the two together. Changes of ownership are validated
 * first and then broadcast through Notification, which passes down the tree. A second, two-way set
 * of links in FFreeNotifies lets components elsewhere learn that one is going. BeforeDestruction
 * and the destructor share TearDown, which FTornDown lets run once. The rest handles state flags,
 * streaming hooks and the packed design position.
 */
#include "platform/classes/component.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/numconv.h"

TClass TComponent::StaticClass() {
  static TClass C = TClassBuilder<TComponent>("TComponent", TPersistent::StaticClass())
                        .Prop<&TComponent::Name, &TComponent::SetName>("Name",
                                                                       TypeInfoOf<String>())
                        .Stored(false)
                        .Prop<&TComponent::Tag, &TComponent::SetTag>("Tag", TypeInfoOf<Integer>())
                        .Default(0)
                        .Build();
  return C;
}

bool IsValidComponentName(const String& S) {
  if (S.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(S[0])) return false;
  for (char c : S)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// The owner is told of the insertion from inside this constructor, when the new object is still
// only a TComponent with an empty name and without its descendants' fields.
TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Reached without Free() (a bare delete or a constructor that raised): tear down what is
  // left so nobody keeps a pointer to this object.
  if (!FTornDown) {
    Destroying();
    TearDown();
  }
}

void TComponent::BeforeDestruction() {
  Destroying();
  TPersistent::BeforeDestruction();
  TearDown();
}

// The order matters: free-notification partners are told while the owned components still exist,
// the owned ones go next, and the owner comes last. The flag is set first so that a nested call
// returns at once.
void TComponent::TearDown() {
  if (FTornDown) return;
  FTornDown = true;
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Removing with notification lets the remaining components drop their references to it
    // before it goes.
    RemoveComponent(c);
    // RemoveComponent has cleared the owner pointer, so the teardown of c does not call back into
    // this list.
    c->Free();
  }
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (%d)", {Index});
  return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  Integer cur = ComponentIndex();
  if (cur < 0) return;
  Integer count = static_cast<Integer>(list.size());
  // The list holds at least this component, so the bounds are in order. With four components, 9
  // becomes 3 and -2 becomes 0.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

// The owner walk and both validations run before the old owner lets go, so a refusal leaves
// AComponent where it was. The walk starts at this component, which also rules out owning itself.
void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) return;
  if (AComponent->FOwner == this) return;
  for (TComponent* o = this; o; o = o->FOwner)
    if (o == AComponent) throw EComponentError("A component cannot own itself or its owner");
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, String());
  // Sent while AComponent is still in the list with its owner set, so overrides can look at both,
  // and it hears of its own removal too.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameIdent(c->FName, AName)) return c;
  return nullptr;
}

// With Edit1 and Edit1_1 taken, Edit1 gives Edit1_2. The search ends because only finitely many
// names are in use, and an empty name comes back unchanged.
String TComponent::FindUniqueName(const String& AName) const {
  if (!FindComponent(AName)) return AName;
  for (Integer i = 1;; ++i) {
    String candidate = AName + "_" + IntToStr(i);
    if (!FindComponent(candidate)) return candidate;
  }
}

void TComponent::SetName(const TComponentName& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidComponentName(NewName))
    throw EComponentError("'%s' is not a valid component name", {NewName});
  // Without an owner there are no siblings to clash with, so the component asks its own
  // ValidateRename with nullptr, which the base accepts and an override may still refuse.
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName) {
  // Also reached from InsertComponent (CurName '') for a component that is not yet owned.
  if (AComponent && !NewName.empty() && !SameIdent(CurName, NewName)) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent)
      throw EComponentError("A component named %s already exists", {NewName});
  }
}

// The component being inserted is asked first and hands the question to its future owner, so
// either side can refuse by overriding its hook.
void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::ValidateInsert(TComponent* /*AComponent*/) {}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) {
  if (Value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::SetAncestor(bool Value) {
  if (Value)
    FComponentState.Include(csAncestor);
  else
    FComponentState.Exclude(csAncestor);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetSubComponent(bool Value) {
  if (Value)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

// Records the link on both sides, each at most once, so that one erase in RemoveNotification is
// enough to drop it.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& other = AComponent->FFreeNotifies;
  if (std::find(other.begin(), other.end(), this) == other.end()) other.push_back(this);
  FComponentState.Include(csFreeNotification);
  AComponent->FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    // The last entry is fetched anew each round because the component told may change this list.
    TComponent* c = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // Unlinked before it is told, so an override that does not call the inherited
    // Notification cannot keep this component in its list.
    c->RemoveNotification(this);
    c->Notification(this, opRemove);
  }
  FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Backwards, re-checking the bound: a component told may remove others.
  for (size_t i = FComponents.size(); i-- > 0;) {
    // With five components, if the one at 4 removes two others, the size is 3: index 3 is skipped
    // and 2 comes next.
    if (i >= FComponents.size()) continue;
    FComponents[i]->Notification(AComponent, Operation);
  }
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TComponent::GetChildren(TGetChildProc /*Proc*/, TComponent* /*Root*/) {}

TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

bool TComponent::HasParent() const { return false; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

void TComponent::SetParentComponent(TComponent* /*Value*/) {}

void TComponent::SetChildOrder(TComponent* /*Child*/, Integer /*Order*/) {}

void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Zero stands in when there is no ancestor component, so a coordinate is then written only if it
  // is not zero; otherwise only if it differs from the ancestor's.
  Integer ancestorInfo = 0;
  if (auto* a = dynamic_cast<TComponent*>(Filer->Ancestor())) ancestorInfo = a->FDesignInfo;
  auto lo = [](Integer v) { return static_cast<SmallInt>(static_cast<uint32_t>(v) & 0xFFFF); };
  auto hi = [](Integer v) { return static_cast<SmallInt>(static_cast<uint32_t>(v) >> 16); };
  // The low word goes through uint16_t so that a negative Left is not sign-extended over the high
  // word: -1 must become 0xFFFF. Left 100 and Top 50 pack to 50 * 65536 + 100 = 3276900.
  auto pack = [](SmallInt l, SmallInt h) {
    return static_cast<Integer>((static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16) |
                                static_cast<uint16_t>(l));
  };
  Filer->DefineProperty(
      "Left",
      [this, hi, pack](TReader* R) {
        // Only the low word is replaced, so Left and Top may be read in either order. The cast
        // keeps 16 bits: 40000 would come back as -25536.
        FDesignInfo = pack(static_cast<SmallInt>(R->ReadInteger()), hi(FDesignInfo));
      },
      [this, lo](TWriter* W) { W->WriteInteger(static_cast<Integer>(lo(FDesignInfo))); },
      lo(FDesignInfo) != lo(ancestorInfo));
  Filer->DefineProperty(
      "Top",
      [this, lo, pack](TReader* R) {
        FDesignInfo = pack(lo(FDesignInfo), static_cast<SmallInt>(R->ReadInteger()));
      },
      [this, hi](TWriter* W) { W->WriteInteger(static_cast<Integer>(hi(FDesignInfo))); },
      hi(FDesignInfo) != hi(ancestorInfo));
}

TComponent* CreateComponent(TComponentClass AClass, TComponent* AOwner) {
  // Checked before Create, since the static_cast below does not test the type itself.
  if (!AClass || !AClass->InheritsFrom(TComponent::StaticClass())) RaiseInvalidCast();
  return static_cast<TComponent*>(AClass->Create(AOwner));
}
