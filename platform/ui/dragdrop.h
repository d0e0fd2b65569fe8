// Drag and drop between controls of the application.
//
// A drag has a source control and a drag object (the source's own from OnStartDrag, or a
// TDragControlObject made for it). While it runs, a hidden window of ours holds the mouse
// capture, so every move and the release reach the drag wherever the pointer is, over any of
// the application's top-level windows; the normal message loop keeps running (no local loop).
//
//   pointer moves       the target under it is found (windows answering HTTRANSPARENT are
//                       looked through; the window's CM_DRAG dmFindTarget picks the control);
//                       a new target gets dmDragEnter after the old one got dmDragLeave; then
//                       dmDragMove; the cursor is the drag object's (DragCursor / crNoDrop)
//   left/right release  dmDragLeave to the target, then dmDragDrop when it accepted, else
//                       dmDragCancel; then the source's OnEndDrag (Target nil when not dropped)
//   Escape, capture     the drag is cancelled: dmDragLeave, dmDragCancel, OnEndDrag(nil)
//   taken elsewhere
//
// A drag that is not immediate starts only when the pointer has moved Threshold pixels on
// either axis; released before that, it ends with OnEndDrag(nil) and no target was asked.
#pragma once

#include "platform/classes/object.h"
#include "platform/ui/controls.h"

// What is being dragged. Handlers of OnDragOver/OnDragDrop see a TBaseDragControlObject's
// control as Source, any other drag object itself.
class TDragObject : public TObject {
 public:
  TDragObject() = default;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // crDrag when the target accepts, else crNoDrop.
  virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);
  // Called when the drag is over: Target is the control dropped on (nullptr when not
  // dropped); X, Y are in its client coordinates.
  virtual void EndDrag(TObject* Target, Integer X, Integer Y);
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual String GetName() { return ClassName(); }

  // The pointer (screen) as last seen by the drag.
  TPoint DragPos() const { return FDragPos; }
  // The target under the pointer and the pointer in its client coordinates.
  TControl* DragTarget() const { return FDragTarget; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  // Set while the drag ends without a drop (Escape, a lost capture, EndDrag(false)).
  bool Cancelling() const { return FCancelling; }
  // Whether the drag ended on a target that took the drop.
  bool Dropped() const { return FDropped; }

 protected:
  ~TDragObject() override = default;

 private:
  friend class TDragManagerAccess;
  TPoint FDragPos{0, 0};
  TControl* FDragTarget = nullptr;
  TPoint FDragTargetPos{0, 0};
  bool FCancelling = false;
  bool FDropped = false;
};

// A drag object that stands for a control.
class TBaseDragControlObject : public TDragObject {
 public:
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TControl* Control() const { return FControl; }
  void SetControl(TControl* V) { FControl = V; }

 protected:
  ~TBaseDragControlObject() override = default;

 private:
  TControl* FControl;
};

// The drag object made for a source control whose OnStartDrag gave none: the control's
// DragCursor when accepted, and its OnEndDrag at the end.
class TDragControlObject : public TBaseDragControlObject {
 public:
  explicit TDragControlObject(TControl* AControl) : TBaseDragControlObject(AControl) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
  void EndDrag(TObject* Target, Integer X, Integer Y) override;

 protected:
  ~TDragControlObject() override = default;
};

// The mouse settings of the application.
class TMouse {
 public:
  // Whether dmAutomatic drags start on the press itself (true) or after the threshold.
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool V) { FDragImmediate = V; }
  // Pixels the pointer must move before a drag that is not immediate starts (at least 1).
  Integer DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(Integer V) { FDragThreshold = V < 1 ? 1 : V; }
  // Whether a drag is in progress (begun, threshold reached or not).
  bool IsDragging() const;
  TPoint CursorPos() const;
  void SetCursorPos(const TPoint& P);
  // The window that holds the mouse capture (0: none).
  HWND Capture() const;

 private:
  bool FDragImmediate = true;
  Integer FDragThreshold = 5;
};

extern TMouse* Mouse;

// The control a drag at a screen point would be over: windows answering HTTRANSPARENT are
// looked through, and the window's CM_DRAG dmFindTarget answers the control (a graphic child or
// the window's control). Disabled windows pass to their parent unless AllowDisabled.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The source control of the drag in progress (nullptr when none).
TControl* DragSourceControl();
// The drag object of the drag in progress (nullptr when none).
TDragObject* DragObjectInProgress();
// Ends the drag in progress without a drop.
void CancelDrag();
// Told by a control being freed: a drag it is the source of is cancelled, and it stops being
// the target.
void DragControlDestroying(TControl* Control);
