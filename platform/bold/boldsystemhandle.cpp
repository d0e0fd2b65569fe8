/*
 * Owns one object space and ties its life to the handles it is built from. Activation builds the
 * space on the type handle's type information, loads it when a persistence handle is set, and only
 * then stores it in FSystem, which alone decides whether the handle is active. Each gain or loss
 * of the space is announced with beValueIdentityChanged after FSystem has changed. While a form is
 * being read, a request to activate is only noted, and Loaded carries it out.
 */
#include "platform/bold/boldsystemhandle.h"

#include <cstdio>

#include "platform/classes/typinfo.h"

namespace {
TBoldSystemHandle* GDefaultHandle = nullptr;

// A function-local static is made on first use, so a handler can be installed even while other
// files are still initializing their statics.
TBoldLoadErrorHandler& LoadErrorHandler() {
  static TBoldLoadErrorHandler h;
  return h;
}
}  // namespace

void SetBoldLoadErrorHandler(TBoldLoadErrorHandler Handler) {
  LoadErrorHandler() = std::move(Handler);
}

TBoldSystemHandle::TBoldSystemHandle(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {}

TClass TBoldSystemHandle::StaticClass() {
  using H = TBoldSystemHandle;
  static TClass C =
      TClassBuilder<H>("TBoldSystemHandle", TBoldSubscribableComponent::StaticClass())
          .Prop<&H::IsDefault, &H::SetIsDefault>("IsDefault", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&H::AutoActivate, &H::SetAutoActivate>("AutoActivate", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&H::SystemTypeInfoHandle, &H::SetSystemTypeInfoHandle>(
              "SystemTypeInfoHandle", TypeInfoOf<TBoldSystemTypeInfoHandle*>())
          .Prop<&H::PersistenceHandle, &H::SetPersistenceHandle>(
              "PersistenceHandle", TypeInfoOf<TBoldPersistenceHandleFileXML*>())
          .Prop<&H::Active, &H::SetActive>("Active", TypeInfoOf<bool>())
          .Default(false)
          .Build();
  return C;
}

TBoldSystemHandle* TBoldSystemHandle::DefaultBoldSystemHandle() { return GDefaultHandle; }

// The space goes first, while its type information is still referenced. The setters then withdraw
// the free notifications, so the two handles no longer know this one when the base class is torn
// down.
void TBoldSystemHandle::BeforeDestruction() {
  if (GDefaultHandle == this) GDefaultHandle = nullptr;
  Deactivate();
  SetSystemTypeInfoHandle(nullptr);
  SetPersistenceHandle(nullptr);
  TBoldSubscribableComponent::BeforeDestruction();
}

void TBoldSystemHandle::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FSystemTypeInfoHandle) {
      // The space's type information goes with it.
      Deactivate();
      FSystemTypeInfoHandle = nullptr;
    }
    if (AComponent == FPersistenceHandle) FPersistenceHandle = nullptr;
  }
  TBoldSubscribableComponent::Notification(AComponent, Operation);
}

// The space points into the old handle's type information, so it is closed before the handle is
// exchanged. The new handle does not reopen it: the caller activates again, or System() does with
// AutoActivate.
void TBoldSystemHandle::SetSystemTypeInfoHandle(TBoldSystemTypeInfoHandle* Value) {
  if (Value == FSystemTypeInfoHandle) return;
  Deactivate();
  if (FSystemTypeInfoHandle) FSystemTypeInfoHandle->RemoveFreeNotification(this);
  FSystemTypeInfoHandle = Value;
  if (Value) Value->FreeNotification(this);
}

// Unlike the type handle, this one can change under an open space: the objects stay, and the next
// UpdateDatabase writes them through the new handle.
void TBoldSystemHandle::SetPersistenceHandle(TBoldPersistenceHandleFileXML* Value) {
  if (Value == FPersistenceHandle) return;
  if (FPersistenceHandle) FPersistenceHandle->RemoveFreeNotification(this);
  FPersistenceHandle = Value;
  if (Value) Value->FreeNotification(this);
}

void TBoldSystemHandle::SetIsDefault(bool Value) {
  FIsDefault = Value;
  if (Value) GDefaultHandle = this;
  else if (GDefaultHandle == this) GDefaultHandle = nullptr;
}

void TBoldSystemHandle::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    // The handles it names may be read after it: activate when the form is whole.
    FActivateOnLoaded = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value) Activate(false);
  else Deactivate();
}

void TBoldSystemHandle::Loaded() {
  TBoldSubscribableComponent::Loaded();
  if (FActivateOnLoaded && !Active()) {
    FActivateOnLoaded = false;
    Activate(true);
  }
}

void TBoldSystemHandle::Activate(bool FromStreaming) {
  if (!FSystemTypeInfoHandle)
    throw EBold("%s has no system type information handle", {Name().empty() ? ClassName() : Name()});
  // The space stays in a local owner until it is loaded. When the load raises outside streaming,
  // it is freed here and FSystem is still empty.
  TOwnedPtr<TBoldSystem> sys(New<TBoldSystem>(FSystemTypeInfoHandle->StaticSystemTypeInfo()));
  if (FPersistenceHandle) {
    try {
      FPersistenceHandle->LoadSystem(sys.get());
    } catch (const Exception& e) {
      if (!FromStreaming) throw;
      // The failed load leaves the space empty and marked, so it is never saved.
      sys->SetLoadFailed(true);
      if (LoadErrorHandler()) LoadErrorHandler()(e);
      else std::fprintf(stderr, "%s\n", e.Message().c_str());
    }
  }
  FSystem = std::move(sys);
  SendEvent(beValueIdentityChanged);
}

void TBoldSystemHandle::Deactivate() {
  if (!FSystem) return;
  FSystem.reset();
  SendEvent(beValueIdentityChanged);
}

TBoldSystem* TBoldSystemHandle::System() {
  // Nothing is activated while the form is still loading, since the handles this one needs may not
  // be set yet.
  if (!FSystem && FAutoActivate && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csDestroying))
    Activate(false);
  return FSystem.get();
}

// An open space answers with the type information it was built on, which can be older than what
// the type handle would now build after a change of the model.
const TBoldSystemTypeInfo* TBoldSystemHandle::StaticSystemTypeInfo() const {
  if (FSystem) return FSystem->BoldSystemTypeInfo();
  return FSystemTypeInfoHandle ? FSystemTypeInfoHandle->StaticSystemTypeInfo() : nullptr;
}

void TBoldSystemHandle::UpdateDatabase() {
  if (!FSystem) throw EBold("%s is not active", {Name().empty() ? ClassName() : Name()});
  // Tested before the persistence handle, so a space whose load failed returns quietly even when
  // no handle is set.
  if (FSystem->LoadFailed()) return;
  if (!FPersistenceHandle)
    throw EBold("%s has no persistence handle", {Name().empty() ? ClassName() : Name()});
  FPersistenceHandle->SaveSystem(FSystem.get());
}
