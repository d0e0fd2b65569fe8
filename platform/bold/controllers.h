// Follower controllers: the settings behind a bound cell, edit or list, and the steps that
// bring their followers up to date and apply them (handed on to the controller's renderer).
//
// A controller publishes beControllerChanged whenever a setting that changes what its
// followers show is written (Expression, Representation, Renderer, Variables, ApplyPolicy);
// its followers subscribe to it, and to the renderer's beRendererChanged, when they are
// brought up to date, so either change marks them out of date.
#pragma once

#include <functional>

#include "platform/bold/followers.h"
#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"

class TBoldRenderer;
class TBoldSingleRenderer;
class TBoldAsFollowerListRenderer;
class TBoldOclVariables;
class TBoldElementTypeInfo;

constexpr TBoldEvent beControllerChanged = 20;
constexpr TBoldEvent beRendererChanged = 21;

// When a changed value is written to the element: at each change, when the control is left,
// or only when asked.
enum TBoldApplyPolicy { bapChange, bapExit, bapDemand };
enum TBoldDragMode { bdgNone, bdgSelection };
enum TBoldDropMode { bdpNone, bdpAppend, bdpInsert, bdpReplace };
// A row without element added first or last to a list (a "none" choice in pick lists).
enum TBoldNilElementMode { neNone, neInsertFirst, neAddLast };
enum TBoldDeleteMode { dmDefault, dmRemoveFromList, dmDelete, dmUnlinkAllAndDelete };

PTypeInfo TypeInfo_TBoldApplyPolicy();
PTypeInfo TypeInfo_TBoldDragMode();
PTypeInfo TypeInfo_TBoldDropMode();
PTypeInfo TypeInfo_TBoldNilElementMode();
PTypeInfo TypeInfo_TBoldDeleteMode();

using TBoldFollowerEvent = std::function<void(TBoldFollower* Follower)>;
using TBoldGetContextTypeEvent = std::function<const TBoldElementTypeInfo*()>;
using TBoldElementCountEvent = std::function<Integer()>;

class TBoldFollowerController : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldFollowerController(TComponent* AOwningComponent);
  void BeforeDestruction() override;
  ~TBoldFollowerController() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwningComponent; }

  TComponent* OwningComponent() const { return FOwningComponent; }

  // The renderer set here (nullptr: the default one). A freed renderer is forgotten.
  TBoldRenderer* Renderer() const { return FRenderer; }
  void SetRenderer(TBoldRenderer* Value);
  virtual TBoldRenderer* DefaultRenderer() const { return nullptr; }
  virtual TBoldRenderer* GetEffectiveRenderer() const;
  // The renderer whose changes followers hear.
  virtual TBoldRenderer* SubscribableRenderer() const { return GetEffectiveRenderer(); }

  TBoldApplyPolicy ApplyPolicy() const { return FApplyPolicy; }
  void SetApplyPolicy(TBoldApplyPolicy Value);

  // The static type the followed elements have (the control's handle's), given or asked.
  const TBoldElementTypeInfo* ContextType() const;
  void SetContextType(const TBoldElementTypeInfo* Value) { FContextType = Value; }
  const TBoldGetContextTypeEvent& OnGetContextType() const { return FOnGetContextType; }
  void SetOnGetContextType(TBoldGetContextTypeEvent Value) { FOnGetContextType = std::move(Value); }
  // How many elements the followed list has, when a callback answers it; else -1.
  Integer ElementCount() const { return FOnGetElementCount ? FOnGetElementCount() : -1; }
  const TBoldElementCountEvent& OnGetElementCount() const { return FOnGetElementCount; }
  void SetOnGetElementCount(TBoldElementCountEvent Value) { FOnGetElementCount = std::move(Value); }

  // ---- controller-changed notification ----
  void AddSmallSubscription(TBoldSubscriber* Subscriber, TBoldEventSet Events,
                            TBoldRequestedEvent RequestedEvent);
  // Publishes beControllerChanged.
  void Changed();
  TBoldPublisher& Publisher() { return FPublisher; }

  // ---- what followers ask ----
  virtual TBoldRendererData* CreateRendererData(TBoldFollower* Follower);
  // Brings Follower up to date; Subscribe: its subscriber hears what was read. The base
  // subscribes the follower to this controller's and the renderer's changes.
  virtual void MakeUptoDateAndSubscribe(TBoldFollower* Follower, bool Subscribe);
  // Writes a dirty follower's value; the base has nothing to write.
  virtual void Apply(TBoldFollower* Follower);
  virtual void DiscardChange(TBoldFollower* Follower);
  // Under CleanOnEqual: whether the follower's value equals the element's (then it is not
  // dirty). The base has no value and answers false.
  virtual bool ValueEqualsElement(TBoldFollower* Follower);
  virtual bool CleanOnEqual() const { return false; }
  bool MayModify(TBoldFollower* Follower);

  // ---- dragging ----
  // Start: the dragged objects are gathered; false when nothing can be dragged.
  virtual bool DragStart(TBoldFollower* Follower);
  // Whether the dragged objects may be dropped on Follower (at DropIndex of a list).
  virtual bool DragOver(TBoldFollower* Follower, TBoldElement* ReceivingElement, Integer DropIndex);
  virtual void DragDrop(TBoldFollower* Follower, TBoldElement* ReceivingElement, Integer DropIndex);
  // Clears the dragged objects.
  virtual void EndDrag();

 protected:
  // The renderer was freed or replaced.
  virtual void RendererGone() {}

 private:
  TComponent* FOwningComponent;
  TBoldRenderer* FRenderer = nullptr;
  TBoldApplyPolicy FApplyPolicy = bapExit;
  const TBoldElementTypeInfo* FContextType = nullptr;
  TBoldGetContextTypeEvent FOnGetContextType;
  TBoldElementCountEvent FOnGetElementCount;
  TBoldPublisher FPublisher;
  std::unique_ptr<TBoldSubscriber> FRendererWatcher;
};

// A controller of one value: an expression evaluated on the follower's element.
class TBoldSingleFollowerController : public TBoldFollowerController {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldSingleFollowerController(TComponent* AOwningComponent);
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;

  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value);
  TBoldRepresentation Representation() const { return FRepresentation; }
  void SetRepresentation(TBoldRepresentation Value);
  TBoldOclVariables* Variables() const { return FVariables; }
  void SetVariables(TBoldOclVariables* Value);
  bool CleanOnEqual() const override { return FCleanOnEqual; }
  void SetCleanOnEqual(bool Value) { FCleanOnEqual = Value; }

  TBoldRenderer* DefaultRenderer() const override;
  TBoldSingleRenderer* EffectiveSingleRenderer() const;
  TBoldRendererData* CreateRendererData(TBoldFollower* Follower) override;
  void MakeUptoDateAndSubscribe(TBoldFollower* Follower, bool Subscribe) override;
  void Apply(TBoldFollower* Follower) override;
  bool ValueEqualsElement(TBoldFollower* Follower) override;
  // Subscribes Subscriber to what the expression reads on Element.
  void SubscribeToElement(TBoldElement* Element, TBoldSubscriber* Subscriber);
  // The element the expression reaches on Element when it is one of the space (a member, an
  // object, a list); nullptr for nil or a computed value.
  TBoldElement* ExpressionElement(TBoldElement* Element) const;

  // One dragged object conforming to the target: a mutable single link takes it; an object
  // list inserts it at DropIndex (bdpInsert) or appends it (bdpAppend). Anything else is
  // refused.
  bool DragOver(TBoldFollower* Follower, TBoldElement* ReceivingElement, Integer DropIndex) override;
  void DragDrop(TBoldFollower* Follower, TBoldElement* ReceivingElement, Integer DropIndex) override;
  TBoldDropMode DropMode() const { return FDropMode; }
  void SetDropMode(TBoldDropMode Value) { FDropMode = Value; }

 private:
  String FExpression;
  TBoldRepresentation FRepresentation = brDefault;
  TBoldOclVariables* FVariables = nullptr;
  bool FCleanOnEqual = false;
  TBoldDropMode FDropMode = bdpReplace;
  std::unique_ptr<TBoldSubscriber> FVariablesWatcher;
};

// The controllers of a row's cells (not owned: the columns own them). A row follower whose
// controller is a controller list has one cell per controller, in the list's order.
class TBoldControllerList : public TBoldFollowerController {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldControllerList(TComponent* AOwningComponent);
  void BeforeDestruction() override;

  Integer Count() const { return static_cast<Integer>(FList.size()); }
  TBoldFollowerController* Items(Integer Index) const;
  void Add(TBoldFollowerController* Controller);
  void Insert(Integer Index, TBoldFollowerController* Controller);
  void Remove(TBoldFollowerController* Controller);
  void Delete(Integer Index);
  void Move(Integer CurIndex, Integer NewIndex);
  Integer IndexOf(const TBoldFollowerController* Controller) const;

  TBoldRendererData* CreateRendererData(TBoldFollower* Follower) override;
  void MakeUptoDateAndSubscribe(TBoldFollower* Follower, bool Subscribe) override;
  // A row applies every dirty cell.
  void Apply(TBoldFollower* Follower) override;
  void DiscardChange(TBoldFollower* Follower) override;

 private:
  void CheckIndex(Integer Index, Integer Limit) const;
  std::vector<TBoldFollowerController*> FList;
};

// A controller of a list: one row follower per element, made with the row controller.
class TBoldAbstractListAsFollowerListController : public TBoldFollowerController {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldAbstractListAsFollowerListController(TComponent* AOwningComponent,
                                            TBoldFollowerController* ARowController);
  void Assign(TPersistent* Source) override;

  TBoldFollowerController* RowController() const { return FRowController; }
  TBoldDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TBoldDragMode Value) { FDragMode = Value; }
  TBoldDropMode DropMode() const { return FDropMode; }
  void SetDropMode(TBoldDropMode Value) { FDropMode = Value; }
  TBoldNilElementMode NilElementMode() const { return FNilElementMode; }
  void SetNilElementMode(TBoldNilElementMode Value);
  // Told when a row follower is made and before one is freed by a rebuild.
  const TBoldFollowerEvent& OnAfterInsertItem() const { return FOnAfterInsertItem; }
  void SetOnAfterInsertItem(TBoldFollowerEvent Value) { FOnAfterInsertItem = std::move(Value); }
  const TBoldFollowerEvent& OnAfterDeleteItem() const { return FOnAfterDeleteItem; }
  void SetOnAfterDeleteItem(TBoldFollowerEvent Value) { FOnAfterDeleteItem = std::move(Value); }

  TBoldRenderer* DefaultRenderer() const override;
  TBoldAsFollowerListRenderer* EffectiveListRenderer() const;
  // A list follower's renderer data is its TBoldFollowerList.
  TBoldRendererData* CreateRendererData(TBoldFollower* Follower) override;
  void MakeUptoDateAndSubscribe(TBoldFollower* Follower, bool Subscribe) override;
  void SetActiveRange(TBoldFollower* Follower, Integer First, Integer Last, Integer BlockSize);
  // Applies every dirty row.
  void Apply(TBoldFollower* Follower) override;
  void DiscardChange(TBoldFollower* Follower) override;

  bool DragStart(TBoldFollower* Follower) override;
  bool DragOver(TBoldFollower* Follower, TBoldElement* ReceivingElement, Integer DropIndex) override;
  void DragDrop(TBoldFollower* Follower, TBoldElement* ReceivingElement, Integer DropIndex) override;

 private:
  TBoldFollowerController* FRowController;
  TBoldDragMode FDragMode = bdgSelection;
  TBoldDropMode FDropMode = bdpAppend;
  TBoldNilElementMode FNilElementMode = neNone;
  TBoldFollowerEvent FOnAfterInsertItem;
  TBoldFollowerEvent FOnAfterDeleteItem;
};

// A list whose rows are the cells of a controller list.
class TBoldAsFollowerListController : public TBoldAbstractListAsFollowerListController {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldAsFollowerListController(TComponent* AOwningComponent, TBoldControllerList* AControllerList);
  TBoldControllerList* ControllerList() const { return FControllerList; }

 private:
  TBoldControllerList* FControllerList;
};
