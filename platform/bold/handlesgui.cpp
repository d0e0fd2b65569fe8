/*
 * Settles three things for bound controls: whether the gathered drag may be dropped on an element,
 * which form shows an element, and who takes a failed apply. The drag list and the provider
 * registry are single instances shared by the whole program and made at first use, so objects
 * gathered for one drag stay until the list is cleared. Exception handlers are components instead,
 * found by walking up the owner chain.
 */
#include "platform/bold/handlesgui.h"

#include <algorithm>

#include "platform/bold/boldtypeinfo.h"

// The dragged objects live as long as the program: any control may start a drag.
TBoldObjectList* TBoldGUIHandler::DraggedObjects() {
  static TBoldObjectList* L = New<TBoldObjectList>(nullptr);
  return L;
}

void TBoldGUIHandler::ClearDraggedObjects() { DraggedObjects()->Clear(); }

namespace {
bool Conforms(const TBoldObject* O, const TBoldClassTypeInfo* C) {
  // A null class sets no limit, so each object passes.
  return !C || O->BoldClassTypeInfo()->ConformsTo(C);
}
}  // namespace

bool TBoldGUIHandler::DraggedObjectsAssignable(TBoldElement* Target, TBoldDropMode DropMode) {
  TBoldObjectList* d = DraggedObjects();
  if (!Target || d->Count() == 0 || DropMode == bdpNone) return false;
  if (auto* list = dynamic_cast<TBoldObjectList*>(Target)) {
    // Replace is refused for lists whatever their state; the dragged objects can only be added to
    // one.
    if (DropMode == bdpReplace || !list->Mutable() || !list->CanModify()) return false;
    // One object of a wrong class refuses the whole drag; there is no partial drop.
    for (Integer i = 0; i < d->Count(); ++i)
      if (!Conforms(d->BoldObjects(i), list->ElementClass())) return false;
    return true;
  }
  if (auto* ref = dynamic_cast<TBoldObjectReference*>(Target)) {
    // A single link holds one object, so a drag of two is refused even if both conform.
    if (d->Count() != 1 || !ref->Mutable() || !ref->CanModify()) return false;
    return Conforms(d->BoldObjects(0), dynamic_cast<const TBoldClassTypeInfo*>(ref->BoldType()));
  }
  return false;
}

TBoldAutoFormProviderRegistry& TBoldAutoFormProviderRegistry::Instance() {
  static TBoldAutoFormProviderRegistry R;
  return R;
}

Integer TBoldAutoFormProviderRegistry::Register(TBoldAutoFormProvider Provider) {
  if (!Provider) throw EBoldInternal("TBoldAutoFormProviderRegistry.Register: no provider");
  // Numbers count up from 1 and are not reused after Unregister, so an outdated number can't
  // remove a later provider.
  Integer id = FNextId++;
  FProviders.emplace_back(id, std::move(Provider));
  return id;
}

void TBoldAutoFormProviderRegistry::Unregister(Integer Id) {
  std::erase_if(FProviders, [Id](const auto& p) { return p.first == Id; });
}

TComponent* TBoldAutoFormProviderRegistry::FormForElement(TBoldElement* Element) const {
  if (!Element) return nullptr;
  // The loop holds iterators into the vector, so a provider must not register or unregister while
  // it is being asked.
  for (auto it = FProviders.rbegin(); it != FProviders.rend(); ++it)
    if (TComponent* f = it->second(Element)) return f;
  return nullptr;
}

TClass TBoldExceptionHandler::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldExceptionHandler>("TBoldExceptionHandler", TComponent::StaticClass()).Build();
  return C;
}

bool TBoldExceptionHandler::HandleApplyException(const Exception& E, TComponent* Component,
                                                 TBoldElement* Element, bool& Discard) {
  // Reset first, so the caller reads false when there is no event or the event leaves it alone.
  Discard = false;
  return FOnApplyException && FOnApplyException(E, Component, Element, Discard);
}

TBoldExceptionHandler* TBoldExceptionHandler::FindExceptionHandler(TComponent* Component) {
  if (!Component) return nullptr;
  if (auto* h = dynamic_cast<TBoldExceptionHandler*>(Component)) return h;
  // The nearest owner holding a handler: the component's form before anything that owns
  // the form.
  for (TComponent* o = Component->Owner(); o; o = o->Owner())
    for (Integer i = 0; i < o->ComponentCount(); ++i)
      if (auto* h = dynamic_cast<TBoldExceptionHandler*>(o->Components(i))) return h;
  return nullptr;
}
