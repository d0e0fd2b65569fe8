/*
 * Holds the settings that tell followers how to show, edit and drag model elements, and passes the
 * work to renderers. A follower asks its controller for renderer data, then for
 * MakeUptoDateAndSubscribe, which subscribes it to the controller and lets the renderer fetch the
 * value; Apply, DiscardChange and the drag methods follow the same route back. Setters that alter
 * a setting send beControllerChanged, which reaches subscribed followers as a request to
 * re-evaluate. Single controllers handle one expression, a controller list makes one subfollower
 * per controller, and list controllers repeat a row controller over the rows. Drag methods share
 * the dragged objects kept by TBoldGUIHandler.
 */
#include "platform/bold/controllers.h"

#include <algorithm>

#include "platform/bold/handlesgui.h"
#include "platform/bold/ocl.h"
#include "platform/bold/renderer.h"

// The local static is built on the first call, so every later call returns the same pointer; the
// other TypeInfo functions work alike.
PTypeInfo TypeInfo_TBoldApplyPolicy() {
  static PTypeInfo ti = NewEnumTypeInfo("TBoldApplyPolicy", {"bapChange", "bapExit", "bapDemand"});
  return ti;
}
PTypeInfo TypeInfo_TBoldDragMode() {
  static PTypeInfo ti = NewEnumTypeInfo("TBoldDragMode", {"bdgNone", "bdgSelection"});
  return ti;
}
PTypeInfo TypeInfo_TBoldDropMode() {
  static PTypeInfo ti =
      NewEnumTypeInfo("TBoldDropMode", {"bdpNone", "bdpAppend", "bdpInsert", "bdpReplace"});
  return ti;
}
PTypeInfo TypeInfo_TBoldNilElementMode() {
  static PTypeInfo ti =
      NewEnumTypeInfo("TBoldNilElementMode", {"neNone", "neInsertFirst", "neAddLast"});
  return ti;
}
PTypeInfo TypeInfo_TBoldDeleteMode() {
  static PTypeInfo ti = NewEnumTypeInfo(
      "TBoldDeleteMode", {"dmDefault", "dmRemoveFromList", "dmDelete", "dmUnlinkAllAndDelete"});
  return ti;
}

// ---- TBoldFollowerController ----

TClass TBoldFollowerController::StaticClass() {
  using C = TBoldFollowerController;
  // Asking for the parent's StaticClass inside the initializer makes sure the parent class is
  // built before this one. A Default belongs to the Prop named just before it.
  static TClass K = TClassBuilder<C>("TBoldFollowerController", TPersistent::StaticClass())
                        .Prop<&C::ApplyPolicy, &C::SetApplyPolicy>("ApplyPolicy",
                                                                  TypeInfo_TBoldApplyPolicy())
                        .Default(bapExit)
                        .Build();
  return K;
}

TBoldFollowerController::TBoldFollowerController(TComponent* AOwningComponent)
    : FOwningComponent(AOwningComponent),
      FRendererWatcher(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject* Originator, TBoldEvent Event, TBoldRequestedEvent) {
            // FRenderer is cleared before RendererGone and Changed run, so whatever they trigger
            // already falls back on the default renderer and cannot reach the dying one.
            if (Event == beDestroying && Originator == FRenderer) {
              FRenderer = nullptr;
              RendererGone();
              Changed();
            }
          })) {}

// Incoming events are cut off first, so a renderer dying later cannot call into this controller.
// The beDestroying event goes out while the object is still whole, before the inherited step.
void TBoldFollowerController::BeforeDestruction() {
  FRendererWatcher->CancelAllSubscriptions();
  FRenderer = nullptr;
  FPublisher.SendEvent(this, beDestroying);
  TPersistent::BeforeDestruction();
}

TBoldFollowerController::~TBoldFollowerController() = default;

// The renderer goes through its setter because the watcher's subscription has to move with the
// pointer. The final Changed is sent even if nothing differs, and derived classes rely on it: they
// copy their own fields silently and then call this method.
void TBoldFollowerController::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBoldFollowerController*>(Source)) {
    SetRenderer(s->FRenderer);
    FApplyPolicy = s->FApplyPolicy;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// The subscription to the old renderer is dropped before the pointer changes. At most one renderer
// is watched at a time, and null simply means that the default renderer is used.
void TBoldFollowerController::SetRenderer(TBoldRenderer* Value) {
  if (Value == FRenderer) return;
  FRendererWatcher->CancelAllSubscriptions();
  FRenderer = Value;
  if (FRenderer) FRenderer->AddSmallSubscription(FRendererWatcher.get(), {beDestroying}, 0);
  RendererGone();
  Changed();
}

// An assigned renderer wins; otherwise the virtual DefaultRenderer decides, which lets each
// controller class bring its own kind. The result may be null, so callers test it.
TBoldRenderer* TBoldFollowerController::GetEffectiveRenderer() const {
  return FRenderer ? FRenderer : DefaultRenderer();
}

void TBoldFollowerController::SetApplyPolicy(TBoldApplyPolicy Value) {
  if (Value == FApplyPolicy) return;
  FApplyPolicy = Value;
  Changed();
}

// The callback takes precedence over the stored type and is asked anew on each call, so its answer
// may change over time without any setter being called.
const TBoldElementTypeInfo* TBoldFollowerController::ContextType() const {
  if (FOnGetContextType) return FOnGetContextType();
  return FContextType;
}

void TBoldFollowerController::AddSmallSubscription(TBoldSubscriber* Subscriber,
                                                   TBoldEventSet Events,
                                                   TBoldRequestedEvent RequestedEvent) {
  FPublisher.AddSubscription(Subscriber, Events, RequestedEvent);
}

void TBoldFollowerController::Changed() { FPublisher.SendEvent(this, beControllerChanged); }

// With no renderer at all, the follower still gets plain renderer data, so later calls such as
// MayModify have an object to ask.
TBoldRendererData* TBoldFollowerController::CreateRendererData(TBoldFollower* Follower) {
  if (TBoldRenderer* r = GetEffectiveRenderer()) return r->CreateRendererData(Follower);
  return new TBoldRendererData(Follower);
}

// This base step only subscribes; fetching the value is left to the overrides. Both subscriptions
// ask for breReEvaluate, so a changed setting on either the controller or the renderer makes the
// follower evaluate again.
void TBoldFollowerController::MakeUptoDateAndSubscribe(TBoldFollower* Follower, bool Subscribe) {
  if (!Subscribe) return;
  TBoldSubscriber* s = Follower->Subscriber();
  AddSmallSubscription(s, {beControllerChanged}, breReEvaluate);
  if (TBoldRenderer* r = SubscribableRenderer())
    r->AddSmallSubscription(s, {beRendererChanged}, breReEvaluate);
}

void TBoldFollowerController::Apply(TBoldFollower*) {}
void TBoldFollowerController::DiscardChange(TBoldFollower*) {}
bool TBoldFollowerController::ValueEqualsElement(TBoldFollower*) { return false; }

// A null follower counts as read-only. Otherwise the answer comes from the follower's renderer
// data, not from the controller.
bool TBoldFollowerController::MayModify(TBoldFollower* Follower) {
  return Follower && Follower->RendererData()->MayModify();
}

// The base class takes no part in dragging: it refuses to start or accept a drag and ignores a
// drop. Only EndDrag does something, emptying the dragged objects shared by all controllers.
bool TBoldFollowerController::DragStart(TBoldFollower*) { return false; }
bool TBoldFollowerController::DragOver(TBoldFollower*, TBoldElement*, Integer) { return false; }
void TBoldFollowerController::DragDrop(TBoldFollower*, TBoldElement*, Integer) {}
void TBoldFollowerController::EndDrag() { TBoldGUIHandler::ClearDraggedObjects(); }

// ---- TBoldSingleFollowerController ----

TClass TBoldSingleFollowerController::StaticClass() {
  using C = TBoldSingleFollowerController;
  static TClass K =
      TClassBuilder<C>("TBoldSingleFollowerController", TBoldFollowerController::StaticClass())
          .Prop<&C::Expression, &C::SetExpression>("Expression", TypeInfoOf<String>())
          .Prop<&C::Representation, &C::SetRepresentation>("Representation", TypeInfoOf<Integer>())
          .Default(brDefault)
          .Prop<&C::Variables, &C::SetVariables>("Variables", TypeInfoOf<TBoldOclVariables*>())
          .Prop<&C::CleanOnEqual, &C::SetCleanOnEqual>("CleanOnEqual", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&C::DropMode, &C::SetDropMode>("DropMode", TypeInfo_TBoldDropMode())
          .Default(bdpReplace)
          .Build();
  return K;
}

TBoldSingleFollowerController::TBoldSingleFollowerController(TComponent* AOwningComponent)
    : TBoldFollowerController(AOwningComponent),
      FVariablesWatcher(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject* Originator, TBoldEvent Event, TBoldRequestedEvent) {
            // The originator test ignores an event from anything but the current variables.
            // Changed then makes followers evaluate the expression again without them.
            if (Event == beDestroying && Originator == FVariables) {
              FVariables = nullptr;
              Changed();
            }
          })) {}

void TBoldSingleFollowerController::BeforeDestruction() {
  FVariablesWatcher->CancelAllSubscriptions();
  FVariables = nullptr;
  TBoldFollowerController::BeforeDestruction();
}

// The plain fields are written directly to avoid one event per field, and the inherited Assign
// sends the closing one. SetVariables is the exception, since it must also move the watcher's
// subscription. A source that is only a TBoldFollowerController still passes on its renderer and
// apply policy.
void TBoldSingleFollowerController::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBoldSingleFollowerController*>(Source)) {
    FExpression = s->FExpression;
    FRepresentation = s->FRepresentation;
    FCleanOnEqual = s->FCleanOnEqual;
    FDropMode = s->FDropMode;
    SetVariables(s->FVariables);
  }
  TBoldFollowerController::Assign(Source);
}

void TBoldSingleFollowerController::SetExpression(const String& Value) {
  if (Value == FExpression) return;
  FExpression = Value;
  Changed();
}

void TBoldSingleFollowerController::SetRepresentation(TBoldRepresentation Value) {
  if (Value == FRepresentation) return;
  FRepresentation = Value;
  Changed();
}

void TBoldSingleFollowerController::SetVariables(TBoldOclVariables* Value) {
  if (Value == FVariables) return;
  FVariablesWatcher->CancelAllSubscriptions();
  FVariables = Value;
  if (FVariables) FVariables->AddSmallSubscription(FVariablesWatcher.get(), {beDestroying}, 0);
  Changed();
}

TBoldRenderer* TBoldSingleFollowerController::DefaultRenderer() const {
  return TBoldAsStringRenderer::DefaultRenderer();
}

// Null is passed through for callers to test, while a renderer of the wrong kind raises. The check
// sits here, at use, because SetRenderer accepts any TBoldRenderer.
TBoldSingleRenderer* TBoldSingleFollowerController::EffectiveSingleRenderer() const {
  TBoldRenderer* r = GetEffectiveRenderer();
  auto* s = dynamic_cast<TBoldSingleRenderer*>(r);
  if (r && !s)
    throw EBoldInternal("%s: the renderer %s is not a single renderer",
                        {String(ClassType()->ClassName()), String(r->ClassType()->ClassName())});
  return s;
}

TBoldRendererData* TBoldSingleFollowerController::CreateRendererData(TBoldFollower* Follower) {
  return TBoldFollowerController::CreateRendererData(Follower);
}

void TBoldSingleFollowerController::MakeUptoDateAndSubscribe(TBoldFollower* Follower,
                                                             bool Subscribe) {
  TBoldFollowerController::MakeUptoDateAndSubscribe(Follower, Subscribe);
  // The value is brought up to date in either case; a null subscriber means that this refresh
  // leaves no subscriptions behind.
  if (TBoldSingleRenderer* r = EffectiveSingleRenderer())
    r->UpdateAndSubscribe(Follower->Element(), Follower->RendererData(), this,
                          Subscribe ? Follower->Subscriber() : nullptr);
}

void TBoldSingleFollowerController::Apply(TBoldFollower* Follower) {
  if (TBoldSingleRenderer* r = EffectiveSingleRenderer()) r->ApplyChange(Follower, this);
}

// Without a renderer the answer is false, meaning that the value is not known to equal the
// element's.
bool TBoldSingleFollowerController::ValueEqualsElement(TBoldFollower* Follower) {
  TBoldSingleRenderer* r = EffectiveSingleRenderer();
  return r && r->ValueEqualsElement(Follower, this);
}

void TBoldSingleFollowerController::SubscribeToElement(TBoldElement* Element,
                                                       TBoldSubscriber* Subscriber) {
  if (Element && Subscriber) SubscribeToExpression(Element, FExpression, Subscriber, FVariables);
}

// Returns the element the expression leads to, or null if the evaluation made a new value. Such a
// value is owned by the local ie and dies with it on return, so handing it out would leave a
// dangling pointer. A computed result therefore can't be a drop target.
TBoldElement* TBoldSingleFollowerController::ExpressionElement(TBoldElement* Element) const {
  if (!Element) return nullptr;
  TBoldIndirectElement ie;
  EvaluateExpression(Element, FExpression, ie, nullptr, FVariables);
  return ie.OwnsValue() ? nullptr : ie.Value();
}

// An explicit receiving element wins over the one found through the expression. Exactly one object
// must be dragged: with none or two the drop is refused before the assignability test.
bool TBoldSingleFollowerController::DragOver(TBoldFollower* Follower, TBoldElement* ReceivingElement,
                                             Integer) {
  TBoldElement* target = ReceivingElement;
  if (!target && Follower) target = ExpressionElement(Follower->Element());
  if (!target || TBoldGUIHandler::DraggedObjects()->Count() != 1) return false;
  return TBoldGUIHandler::DraggedObjectsAssignable(target, FDropMode);
}

void TBoldSingleFollowerController::DragDrop(TBoldFollower* Follower, TBoldElement* ReceivingElement,
                                             Integer DropIndex) {
  TBoldElement* target = ReceivingElement;
  if (!target && Follower) target = ExpressionElement(Follower->Element());
  // The same test as during the drag is repeated at the drop. Passing the target already found
  // spares a second evaluation of the expression; if it is null, DragOver looks once more and
  // refuses if there is still none.
  if (!DragOver(Follower, target, DropIndex)) return;
  TBoldObject* obj = TBoldGUIHandler::DraggedObjects()->BoldObjects(0);
  if (auto* ref = dynamic_cast<TBoldObjectReference*>(target)) {
    ref->SetBoldObject(obj);
  } else if (auto* list = dynamic_cast<TBoldObjectList*>(target)) {
    // An index equal to Count is valid and inserts at the end. With three items, 0 to 3 insert at
    // that place, while -1 or 4 falls through to Add, as does every mode other than bdpInsert.
    if (FDropMode == bdpInsert && DropIndex >= 0 && DropIndex <= list->Count())
      list->Insert(DropIndex, obj);
    else
      list->Add(obj);
  }
}

// ---- TBoldControllerList ----

TClass TBoldControllerList::StaticClass() {
  static TClass K = TClassBuilder<TBoldControllerList>("TBoldControllerList",
                                                       TBoldFollowerController::StaticClass())
                        .Build();
  return K;
}

TBoldControllerList::TBoldControllerList(TComponent* AOwningComponent)
    : TBoldFollowerController(AOwningComponent) {}

// Only the pointers are dropped here; the controllers themselves are not deleted.
void TBoldControllerList::BeforeDestruction() {
  FList.clear();
  TBoldFollowerController::BeforeDestruction();
}

// Limit is inclusive. Insert passes Count(), as a new item may go after the last; the others pass
// Count() - 1, which is -1 for an empty list and so rejects every index.
void TBoldControllerList::CheckIndex(Integer Index, Integer Limit) const {
  if (Index < 0 || Index > Limit)
    throw EBoldInternal("TBoldControllerList: index %d out of range", {Index});
}

TBoldFollowerController* TBoldControllerList::Items(Integer Index) const {
  CheckIndex(Index, Count() - 1);
  return FList[Index];
}

void TBoldControllerList::Add(TBoldFollowerController* Controller) { Insert(Count(), Controller); }

// All checks come before the change, so a refused insert leaves the list as it was. Refusing
// duplicates keeps IndexOf unambiguous and lets Remove take out the only occurrence.
void TBoldControllerList::Insert(Integer Index, TBoldFollowerController* Controller) {
  CheckIndex(Index, Count());
  if (!Controller) throw EBoldInternal("TBoldControllerList.Insert: nil controller");
  if (IndexOf(Controller) >= 0)
    throw EBoldInternal("TBoldControllerList.Insert: the controller is already in the list");
  FList.insert(FList.begin() + Index, Controller);
  Changed();
}

// A controller that is not in the list is ignored silently, and no change event is sent.
void TBoldControllerList::Remove(TBoldFollowerController* Controller) {
  Integer i = IndexOf(Controller);
  if (i >= 0) Delete(i);
}

void TBoldControllerList::Delete(Integer Index) {
  CheckIndex(Index, Count() - 1);
  FList.erase(FList.begin() + Index);
  Changed();
}

// NewIndex is the position after the move, counted with the item already taken out. From A B C D,
// Move(0, 2) first leaves B C D and then gives B C A D. Both indexes are checked before the erase,
// so a bad one can't lose the item.
void TBoldControllerList::Move(Integer CurIndex, Integer NewIndex) {
  CheckIndex(CurIndex, Count() - 1);
  CheckIndex(NewIndex, Count() - 1);
  if (CurIndex == NewIndex) return;
  TBoldFollowerController* c = FList[CurIndex];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, c);
  Changed();
}

Integer TBoldControllerList::IndexOf(const TBoldFollowerController* Controller) const {
  auto it = std::find(FList.begin(), FList.end(), Controller);
  return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

// A row gets plain data without asking for a renderer, since its content lies in the subfollowers
// made by MakeUptoDateAndSubscribe.
TBoldRendererData* TBoldControllerList::CreateRendererData(TBoldFollower* Follower) {
  return new TBoldRendererData(Follower);
}

void TBoldControllerList::MakeUptoDateAndSubscribe(TBoldFollower* Follower, bool Subscribe) {
  // A row hears its controller list's changes only (cells hear their own controllers).
  if (Subscribe) AddSmallSubscription(Follower->Subscriber(), {beControllerChanged}, breReEvaluate);
  // Subfollowers match controllers by position, and all of them show the row's own element. After
  // a controller is deleted, say four down to three, positions 0 to 2 are ensured again with the
  // controllers now there and the truncation drops the fourth. This runs even without subscribing.
  for (Integer i = 0; i < Count(); ++i) Follower->EnsureSubFollower(i, FList[i], Follower->Element());
  Follower->TruncateSubFollowers(Count());
}

// Only dirty cells are applied, so cells the user has not changed write nothing back.
// DiscardChange uses the same test.
void TBoldControllerList::Apply(TBoldFollower* Follower) {
  for (Integer i = 0; i < Follower->SubFollowerCount(); ++i) {
    TBoldFollower* f = Follower->SubFollowers(i);
    if (f->State() == bfsDirty) f->Apply();
  }
}

void TBoldControllerList::DiscardChange(TBoldFollower* Follower) {
  for (Integer i = 0; i < Follower->SubFollowerCount(); ++i) {
    TBoldFollower* f = Follower->SubFollowers(i);
    if (f->State() == bfsDirty) f->DiscardChange();
  }
}

// ---- list controllers ----

TClass TBoldAbstractListAsFollowerListController::StaticClass() {
  using C = TBoldAbstractListAsFollowerListController;
  static TClass K =
      TClassBuilder<C>("TBoldAbstractListAsFollowerListController",
                       TBoldFollowerController::StaticClass())
          .Prop<&C::DragMode, &C::SetDragMode>("DragMode", TypeInfo_TBoldDragMode())
          .Default(bdgSelection)
          .Prop<&C::DropMode, &C::SetDropMode>("DropMode", TypeInfo_TBoldDropMode())
          .Default(bdpAppend)
          .Prop<&C::NilElementMode, &C::SetNilElementMode>("NilElementMode",
                                                           TypeInfo_TBoldNilElementMode())
          .Default(neNone)
          .Build();
  return K;
}

// The row controller is required because each row's follower depends on it; a null one raises here
// instead of failing later when rows are made.
TBoldAbstractListAsFollowerListController::TBoldAbstractListAsFollowerListController(
    TComponent* AOwningComponent, TBoldFollowerController* ARowController)
    : TBoldFollowerController(AOwningComponent), FRowController(ARowController) {
  if (!ARowController)
    throw EBoldInternal("TBoldAbstractListAsFollowerListController.Create: no row controller");
}

// The row controller isn't copied: this controller keeps the one given at construction. The
// inherited Assign copies the rest and sends the change event.
void TBoldAbstractListAsFollowerListController::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBoldAbstractListAsFollowerListController*>(Source)) {
    FDragMode = s->FDragMode;
    FDropMode = s->FDropMode;
    FNilElementMode = s->FNilElementMode;
  }
  TBoldFollowerController::Assign(Source);
}

void TBoldAbstractListAsFollowerListController::SetNilElementMode(TBoldNilElementMode Value) {
  if (Value == FNilElementMode) return;
  FNilElementMode = Value;
  Changed();
}

TBoldRenderer* TBoldAbstractListAsFollowerListController::DefaultRenderer() const {
  return TBoldAsFollowerListRenderer::DefaultRenderer();
}

// Unlike EffectiveSingleRenderer, a missing renderer raises too, so callers use the result without
// testing for null.
TBoldAsFollowerListRenderer* TBoldAbstractListAsFollowerListController::EffectiveListRenderer() const {
  TBoldRenderer* r = GetEffectiveRenderer();
  auto* l = dynamic_cast<TBoldAsFollowerListRenderer*>(r);
  if (!l)
    throw EBoldInternal("%s: the renderer %s is not a list renderer",
                        {String(ClassType()->ClassName()),
                         String(r ? r->ClassType()->ClassName() : "nil")});
  return l;
}

// The data is always a TBoldFollowerList, whatever the renderer. Apply, DiscardChange and
// DragStart work on the list they get from the follower.
TBoldRendererData* TBoldAbstractListAsFollowerListController::CreateRendererData(
    TBoldFollower* Follower) {
  return new TBoldFollowerList(Follower);
}

void TBoldAbstractListAsFollowerListController::MakeUptoDateAndSubscribe(TBoldFollower* Follower,
                                                                         bool Subscribe) {
  TBoldFollowerController::MakeUptoDateAndSubscribe(Follower, Subscribe);
  EffectiveListRenderer()->MakeUptoDateAndSubscribe(Follower, this, Subscribe);
}

void TBoldAbstractListAsFollowerListController::SetActiveRange(TBoldFollower* Follower,
                                                               Integer First, Integer Last,
                                                               Integer BlockSize) {
  EffectiveListRenderer()->SetActiveRange(Follower, this, First, Last, BlockSize);
}

// Goes through the followers already made, so rows without one are skipped. There is no dirty test
// at this level; where the row controller is a TBoldControllerList, its own Apply picks out the
// dirty cells.
void TBoldAbstractListAsFollowerListController::Apply(TBoldFollower* Follower) {
  if (TBoldFollowerList* l = Follower->FollowerList())
    for (TBoldFollower* f : l->MadeFollowers()) f->Apply();
}

void TBoldAbstractListAsFollowerListController::DiscardChange(TBoldFollower* Follower) {
  if (TBoldFollowerList* l = Follower->FollowerList())
    for (TBoldFollower* f : l->MadeFollowers()) f->DiscardChange();
}

bool TBoldAbstractListAsFollowerListController::DragStart(TBoldFollower* Follower) {
  TBoldFollowerList* l = Follower ? Follower->FollowerList() : nullptr;
  if (!l) return false;
  return EffectiveListRenderer()->DefaultStartDrag(FDragMode, l);
}

bool TBoldAbstractListAsFollowerListController::DragOver(TBoldFollower* Follower,
                                                         TBoldElement* ReceivingElement,
                                                         Integer DropIndex) {
  // With no receiving element the drop goes to the element the follower shows, usually the list
  // itself; with neither there is no target and the drag is refused.
  TBoldElement* target = ReceivingElement ? ReceivingElement : (Follower ? Follower->Element() : nullptr);
  return target && EffectiveListRenderer()->DefaultDragOver(target, FDropMode, DropIndex);
}

void TBoldAbstractListAsFollowerListController::DragDrop(TBoldFollower* Follower,
                                                         TBoldElement* ReceivingElement,
                                                         Integer DropIndex) {
  TBoldElement* target = ReceivingElement ? ReceivingElement : (Follower ? Follower->Element() : nullptr);
  // Only an object list can take the drop; any other target is ignored without an error. DragOver
  // is asked again so that a drop is never carried out where the drag would be refused.
  auto* list = dynamic_cast<TBoldObjectList*>(target);
  if (!list || !DragOver(Follower, list, DropIndex)) return;
  EffectiveListRenderer()->DefaultDragDrop(list, FDropMode, DropIndex);
}

TClass TBoldAsFollowerListController::StaticClass() {
  static TClass K =
      TClassBuilder<TBoldAsFollowerListController>(
          "TBoldAsFollowerListController", TBoldAbstractListAsFollowerListController::StaticClass())
          .Build();
  return K;
}

// The same controller list serves as the base's row controller and is kept under its own type as
// well. A null one raises in the base constructor, before FControllerList is set.
TBoldAsFollowerListController::TBoldAsFollowerListController(TComponent* AOwningComponent,
                                                             TBoldControllerList* AControllerList)
    : TBoldAbstractListAsFollowerListController(AOwningComponent, AControllerList),
      FControllerList(AControllerList) {}
