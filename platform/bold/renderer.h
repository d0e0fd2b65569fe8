// Renderers: shareable components that turn an element into what a follower shows. A
// renderer holds no value itself: each follower has renderer data, made by the renderer.
//
// A renderer publishes beRendererChanged when a setting that changes what followers show is
// written (Changed), and custom events (NotifyChange, codes beFirstUserEvent and up) to the
// controllers that subscribed; neither is sent while the renderer is loading from a stream.
#pragma once

#include <functional>

#include "platform/bold/controllers.h"

class TBoldOclVariables;
class TCanvas;

// Called in place of the default subscription of a single renderer.
using TBoldSubscribe = std::function<void(TBoldElement* Element, TBoldRepresentation Representation,
                                          const String& Expression, TBoldSubscriber* Subscriber)>;
// Called in place of the default may-modify test.
using TBoldMayModify = std::function<bool(TBoldElement* Element, TBoldRepresentation Representation,
                                          const String& Expression, TBoldSubscriber* Subscriber)>;

class TBoldRenderer : public TBoldSubscribableComponent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldRenderer(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {}

  // The data-class query: the renderer data a follower of this renderer gets.
  virtual TBoldRendererData* CreateRendererData(TBoldFollower* Follower);
  // The representations the renderer offers, one "number=name" line each.
  virtual String Representations() const { return "1=Default"; }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  // Publishes beRendererChanged (not while loading).
  void Changed();
  // Sends Event to the subscribed controllers (not while loading).
  void NotifyChange(TBoldEvent Event);
  // The follower holds a value the control changed that differs from its element.
  virtual bool HoldsChangedValue(TBoldFollower* Follower);
};

// The renderer of one value.
class TBoldSingleRenderer : public TBoldRenderer {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldSingleRenderer(TComponent* AOwner) : TBoldRenderer(AOwner) {}

  const TBoldSubscribe& OnSubscribe() const { return FOnSubscribe; }
  void SetOnSubscribe(TBoldSubscribe Value) { FOnSubscribe = std::move(Value); }
  const TBoldMayModify& OnMayModify() const { return FOnMayModify; }
  void SetOnMayModify(TBoldMayModify Value) { FOnMayModify = std::move(Value); }

  // Brings Data up to date from Element and subscribes Subscriber (when given) to what it
  // read: the base fires OnSubscribe when assigned, else subscribes to what the
  // controller's expression reads. Then the may-modify flag is set.
  virtual void UpdateAndSubscribe(TBoldElement* Element, TBoldRendererData* Data,
                                  TBoldSingleFollowerController* Controller,
                                  TBoldSubscriber* Subscriber);
  // OnMayModify when assigned, else DefaultMayModify.
  bool MayModify(TBoldElement* Element, TBoldRepresentation Representation,
                 const String& Expression, const TBoldOclVariables* Variables,
                 TBoldSubscriber* Subscriber);
  // True when the expression's result on Element is a mutable member that can be changed.
  virtual bool DefaultMayModify(TBoldElement* Element, TBoldRepresentation Representation,
                                const String& Expression, const TBoldOclVariables* Variables,
                                TBoldSubscriber* Subscriber);
  // Writes the follower's value into its element; the base holds no value and writes nothing.
  virtual void ApplyChange(TBoldFollower* Follower, TBoldSingleFollowerController* Controller);
  // Whether the follower's value equals what the element gives now; the base: false.
  virtual bool ValueEqualsElement(TBoldFollower* Follower, TBoldSingleFollowerController* Controller);
  // The text a follower shows; the base holds none ('').
  virtual String DisplayText(TBoldFollower* Follower);
  // The default drawing of a follower: its DisplayText on one line in Rect with Alignment,
  // vertically centred, left margin Margins.X, right margin Margins.Y, end ellipsis; nothing
  // without a canvas.
  virtual void DrawOnCanvas(TBoldFollower* Follower, TCanvas* Canvas, const TRect& Rect,
                            TAlignment Alignment, TPoint Margins);

 private:
  TBoldSubscribe FOnSubscribe;
  TBoldMayModify FOnMayModify;
};

// Renderer data holding a text.
class TBoldStringRendererData : public TBoldRendererData {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBoldRendererData::TBoldRendererData;
  // The shown text; the control writes a changed text here.
  const String& CurrentStringValue() const { return FCurrentStringValue; }
  void SetCurrentStringValue(const String& Value) { FCurrentStringValue = Value; }
  // The text the element gave at the last evaluation.
  const String& OldStringValue() const { return FOldStringValue; }
  void SetOldStringValue(const String& Value) { FOldStringValue = Value; }
  // The element gave no value (nil or NULL).
  bool IsNull() const { return FIsNull; }
  void SetIsNull(bool Value) { FIsNull = Value; }

 private:
  String FCurrentStringValue;
  String FOldStringValue;
  bool FIsNull = true;
};

// The default single renderer: the expression's result in the controller's representation.
class TBoldAsStringRenderer : public TBoldSingleRenderer {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldAsStringRenderer(TComponent* AOwner) : TBoldSingleRenderer(AOwner) {}

  TBoldRendererData* CreateRendererData(TBoldFollower* Follower) override;
  void UpdateAndSubscribe(TBoldElement* Element, TBoldRendererData* Data,
                          TBoldSingleFollowerController* Controller,
                          TBoldSubscriber* Subscriber) override;
  // Writes the text through the member's string representation (EBold when the expression
  // reaches no element of the space or it cannot be changed).
  void ApplyChange(TBoldFollower* Follower, TBoldSingleFollowerController* Controller) override;
  bool ValueEqualsElement(TBoldFollower* Follower, TBoldSingleFollowerController* Controller) override;
  String DisplayText(TBoldFollower* Follower) override { return GetAsString(Follower); }

  // The text a follower shows ('' without renderer data).
  static String GetAsString(TBoldFollower* Follower);
  // The control's change: the text is stored and the follower told (ControlledValueChanged).
  static void SetAsString(TBoldFollower* Follower, const String& Value);

  // Shared by every controller without a renderer of its own.
  static TBoldAsStringRenderer* DefaultRenderer();
};

// The renderer of a list: builds the rows of a list follower and carries the default drag
// operations, which descendants replace.
class TBoldAsFollowerListRenderer : public TBoldRenderer {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldAsFollowerListRenderer(TComponent* AOwner) : TBoldRenderer(AOwner) {}

  TBoldRendererData* CreateRendererData(TBoldFollower* Follower) override;
  // Builds the rows: the follower's element must be a list (no element, or another kind,
  // gives no rows). With NilElementMode a row without element comes first or last. Rows in
  // the active range get their element and are active; the others are counted only. With
  // Subscribe the follower hears any change of the list.
  virtual void MakeUptoDateAndSubscribe(TBoldFollower* Follower,
                                        TBoldAbstractListAsFollowerListController* Controller,
                                        bool Subscribe);
  // Rows First .. Last become the active range; the list fetches their elements, widened to
  // multiples of BlockSize.
  virtual void SetActiveRange(TBoldFollower* Follower,
                              TBoldAbstractListAsFollowerListController* Controller, Integer First,
                              Integer Last, Integer BlockSize);
  // bdgSelection: the selected rows' elements become the dragged objects (EBold
  // "%s.DefaultStartDrag: TBoldGUIHandler.DraggedObjects not cleared" when some are left).
  virtual bool DefaultStartDrag(TBoldDragMode DragMode, TBoldFollowerList* FollowerList);
  // The dragged objects may be dropped on Element (a list or a link) with DropMode.
  virtual bool DefaultDragOver(TBoldElement* Element, TBoldDropMode DropMode, Integer DropIndex);
  // Drops the dragged objects on List: bdpInsert at Index (moving those already in it),
  // bdpAppend at the end, bdpReplace EBoldFeatureNotImplementedYet, bdpNone nothing.
  virtual void DefaultDragDrop(TBoldObjectList* List, TBoldDropMode DropMode, Integer Index);

  // The list row that a row of the follower list shows (NilElementMode moves them by one).
  static Integer RowToListIndex(TBoldAbstractListAsFollowerListController* Controller, Integer Row,
                                Integer Count);
  static Integer ListIndexToRow(TBoldAbstractListAsFollowerListController* Controller,
                                Integer Index, Integer Count);

  static TBoldAsFollowerListRenderer* DefaultRenderer();
};
