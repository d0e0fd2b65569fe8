// Drag and drop between controls: automatic and manual drags, accepted and refused drops,
// Escape, the threshold, targets behind transparent windows and on another form.
#include "ui_fixture.h"

namespace {

// A control that paints nothing and answers HTTRANSPARENT, as drop markers do.
class TMarkerWindow : public TCustomControl {
 public:
  explicit TMarkerWindow(TComponent* AOwner) : TCustomControl(AOwner) {}
  // The base fills in P first, then its style is replaced outright by WS_CHILD alone and the
  // parent is cleared, because the marker is a child-style window that has no parent control. In
  // the other order the base could overwrite both values.
  void CreateParams(TCreateParams& P) override {
    TCustomControl::CreateParams(P);
    P.Style = WS_CHILD;
    P.WndParent = 0;
  }
  void WMNCHitTest(TMessage& M) override { M.Result = HTTRANSPARENT; }
};

// A windowless target.
class TGraphicTarget : public TGraphicControl {
 public:
  explicit TGraphicTarget(TComponent* AOwner) : TGraphicControl(AOwner) {}
};

class TNamedDragObject : public TDragObject {
 public:
  String GetName() override { return "items"; }
  Integer Ended = 0;
  // Counts the call and does not pass it on to the base, so the test can check that one drop ends
  // the object exactly once.
  void EndDrag(TObject*, Integer, Integer) override { ++Ended; }
};

// The events of a probe without the pointer's entering and leaving.
std::vector<String> Presses(const TProbeControl* P) {
  std::vector<String> R;
  // rfind with position 0 can match only at the very start, so this is a prefix test: an event
  // beginning with "mouse" is dropped, while "down 10,10" or "click" stays in its order.
  for (const String& E : P->Events)
    if (E.rfind("mouse", 0) != 0) R.push_back(E);
  return R;
}

const char* StateName(TDragState S) {
  switch (S) {
    case dsDragEnter: return "enter";
    case dsDragLeave: return "leave";
    case dsDragMove: return "move";
  }
  return "?";
}

// Sets up a form with two probes, A as an automatic drag source and B as the usual target. A test
// hooks log vectors to their events, plays Press, MoveTo and ReleaseAt, then compares the logs
// with the exact expected sequence.
class DragTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Form = MakeForm();
    A = MakeProbe(Form, 10, 10, 60, 40);
    B = MakeProbe(Form, 150, 10, 80, 60);
    A->SetDragMode(dmAutomatic);
    RunUntilIdle();
  }
  // Mouse outlives the form, so its two drag settings are put to fixed values after each test;
  // otherwise a test that changes them would alter the threshold the next one counts on.
  void TearDown() override {
    Mouse->SetDragImmediate(true);
    Mouse->SetDragThreshold(5);
    UiTest::TearDown();
  }
  // B logs the drag states it sees and accepts drags from A while Accepting.
  void WatchTarget(TControl* T, std::vector<String>& Log) {
    // Log is captured by reference and must live as long as events can still reach the handler. A
    // loop that makes a new Log for each case therefore calls WatchTarget again, which replaces
    // the handlers.
    T->SetOnDragOver([&Log, this](TObject*, TObject* Source, Integer X, Integer Y, TDragState S,
                                  bool& Accept) {
      Log.push_back(String(StateName(S)) + " " + std::to_string(X) + "," + std::to_string(Y));
      // Accepting is read at every event, so a test may switch it between drags. Source is A
      // itself only while the drag uses the default object; with a drag object of its own this
      // comparison would refuse.
      Accept = Accepting && Source == A;
    });
    T->SetOnDragDrop([&Log](TObject*, TObject* Source, Integer X, Integer Y) {
      Log.push_back("drop " + std::to_string(X) + "," + std::to_string(Y) +
                    (dynamic_cast<TProbeControl*>(Source) ? " from a control" : ""));
    });
  }
  void WatchEnd() {
    // Only A and B are told apart here: any other target is logged as "nil" just like no target. A
    // refused or cancelled drag gives "nil 0,0", since its end carries no position either.
    A->SetOnEndDrag([this](TObject*, TObject* Target, Integer X, Integer Y) {
      Ends.push_back((Target == B ? String("B ") : Target == A ? String("A ") : String("nil ")) +
                     std::to_string(X) + "," + std::to_string(Y));
    });
  }
  // The pointer is moved to the spot before the button goes down, with no button in the shift
  // state, so the press itself is the first event that can start a drag.
  void Press(TControl* C, Integer X, Integer Y) {
    TPoint P = At(C, X, Y);
    InjectMouseMove(P.X, P.Y);
    InjectMouseDown(nmbLeft, P.X, P.Y);
    RunUntilIdle();
  }
  // ssLeft marks the move as made with the left button held, unlike the move inside Press.
  void MoveTo(TControl* C, Integer X, Integer Y) {
    TPoint P = At(C, X, Y);
    InjectMouseMove(P.X, P.Y, {ssLeft});
    RunUntilIdle();
  }
  // Sends only the button up, without a move, so callers first use MoveTo to reach the same point
  // and the log gains no extra "move" from the release.
  void ReleaseAt(TControl* C, Integer X, Integer Y) {
    TPoint P = At(C, X, Y);
    InjectMouseUp(nmbLeft, P.X, P.Y);
    RunUntilIdle();
  }
  TForm* Form = nullptr;
  TProbeControl* A = nullptr;
  TProbeControl* B = nullptr;
  bool Accepting = true;
  std::vector<String> Ends;
};

TEST_F(DragTest, AutomaticDragDropsOnAnAcceptingTarget) {
  std::vector<String> Log;
  WatchTarget(B, Log);
  WatchEnd();
  bool Started = false;
  // Obj arrives as nullptr by reference. Leaving it so keeps the default drag object, with the
  // control as Source; assigning it substitutes another. Dragging is already true while the
  // handler runs.
  A->SetOnStartDrag([&](TObject*, TDragObject*& Obj) {
    Started = true;
    EXPECT_EQ(Obj, nullptr);
    EXPECT_TRUE(A->Dragging());
  });
  Press(A, 5, 5);
  EXPECT_TRUE(Started);
  EXPECT_TRUE(A->Dragging()) << "dmAutomatic starts at once on the press";
  EXPECT_TRUE(Mouse->IsDragging());
  EXPECT_EQ(DragSourceControl(), A);
  EXPECT_TRUE(Presses(A).empty()) << "the press went to the drag, not to the control";
  EXPECT_NE(GetCapture(), 0u);
  EXPECT_EQ(Headless().LastCursor(), crNoDrop) << "A itself accepts nothing";

  MoveTo(B, 10, 12);
  MoveTo(B, 20, 22);
  EXPECT_EQ(Headless().LastCursor(), crDrag);
  A->SetDragCursor(crHandPoint);
  // The changed cursor is looked at after another move, since the shape is decided anew as the
  // pointer moves over the target.
  MoveTo(B, 21, 22);
  EXPECT_EQ(Headless().LastCursor(), crHandPoint) << "the source's DragCursor when accepted";
  // The screen's cursor table decides the shape shown (a grid swaps its drag cursors so).
  Screen->SetCursors(crHandPoint, crSizeAll);
  MoveTo(B, 22, 22);
  EXPECT_EQ(Headless().LastCursor(), crSizeAll);
  // Sets the table entry to 0 again, so that crSizeAll does not stay in the shared Screen after
  // this test.
  Screen->SetCursors(crHandPoint, 0);
  MoveTo(B, 21, 22);
  ReleaseAt(B, 21, 22);

  // The first move over B gives both an enter and a move at the same point, and each of the four
  // later moves gives one more move. The release gives leave before drop, which makes eight
  // entries.
  EXPECT_EQ(Log, (std::vector<String>{"enter 10,12", "move 10,12", "move 20,22", "move 21,22",
                                      "move 22,22", "move 21,22", "leave 21,22",
                                      "drop 21,22 from a control"}));
  EXPECT_EQ(Ends, (std::vector<String>{"B 21,22"}));
  EXPECT_FALSE(A->Dragging());
  EXPECT_FALSE(Mouse->IsDragging());
  EXPECT_EQ(DragObjectInProgress(), nullptr);
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(DragTest, RefusedDropAndEscapeEndWithoutATarget) {
  struct Case {
    const char* Name;
    bool Accept;
    bool Escape;
  };
  // In the escape case B accepts, so only the key can explain the missing drop; in the refused
  // case the release does it. Both must leave the same log and the same end.
  const Case Cases[] = {{"refused", false, false}, {"escape", true, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<String> Log;
    Ends.clear();
    Accepting = C.Accept;
    WatchTarget(B, Log);
    WatchEnd();
    Press(A, 5, 5);
    MoveTo(B, 10, 10);
    EXPECT_EQ(Headless().LastCursor(), C.Accept ? crDrag : crNoDrop);
    if (C.Escape) {
      InjectKey(VK_ESCAPE);
      RunUntilIdle();
      EXPECT_FALSE(A->Dragging()) << "Escape ends the drag before the release";
    }
    // In the escape case the drag is already over here, so this release must add neither a second
    // leave nor a second end.
    ReleaseAt(B, 10, 10);
    EXPECT_EQ(Log, (std::vector<String>{"enter 10,10", "move 10,10", "leave 10,10"}));
    EXPECT_EQ(Ends, (std::vector<String>{"nil 0,0"}));
    EXPECT_FALSE(Mouse->IsDragging());
    EXPECT_EQ(GetCapture(), 0u);
    if (C.Escape) {
      EXPECT_TRUE(Presses(A).empty()) << "the release after a cancelled drag is a plain move";
    }
  }
}

TEST_F(DragTest, AcrossTwoFormsAndPastTransparentWindows) {
  TForm* Other = MakeForm(false);
  Other->SetBounds(450, 120, 250, 200);
  Other->Show();
  TProbeControl* C = MakeProbe(Other, 20, 20, 100, 80);
  RunUntilIdle();
  // A marker above C that lets the mouse through.
  auto* Marker = New<TMarkerWindow>(nullptr);
  FOwned.insert(FOwned.begin(), Marker);
  TPoint M = At(C, 30, 30);
  // The marker starts 10 pixels left of and above M and is 40 wide and high, so M, the point used
  // for the drop on C, lies well inside it.
  Marker->SetBounds(M.X - 10, M.Y - 10, 40, 40);
  ShowWindow(Marker->Handle(), SW_SHOWNOACTIVATE);
  // Checks the premise: the topmost window at M really is the marker. Without this the test could
  // pass simply because nothing covered C.
  ASSERT_EQ(WindowFromPoint(M), Marker->Handle());

  std::vector<String> Log;
  WatchTarget(C, Log);
  Ends.clear();
  // WatchEnd would log C as "nil", so this test needs a handler that knows C.
  A->SetOnEndDrag([&](TObject*, TObject* Target, Integer X, Integer Y) {
    Ends.push_back((Target == C ? String("C ") : String("nil ")) + std::to_string(X) + "," +
                   std::to_string(Y));
  });
  EXPECT_EQ(FindDragTarget(M, false), C);
  Press(A, 5, 5);
  MoveTo(C, 30, 30);
  ReleaseAt(C, 30, 30);
  EXPECT_EQ(Log, (std::vector<String>{"enter 30,30", "move 30,30", "leave 30,30",
                                      "drop 30,30 from a control"}));
  EXPECT_EQ(Ends, (std::vector<String>{"C 30,30"}));
}

TEST_F(DragTest, ManualDragWaitsForTheThreshold) {
  A->SetDragMode(dmManual);
  std::vector<String> Log;
  WatchTarget(A, Log);
  WatchEnd();
  // BeginDrag(false) does not start at once: Dragging is true straight away, but no drag-over
  // event comes until the pointer has gone the threshold from the press.
  A->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    A->BeginDrag(false);
  });
  struct Case {
    const char* Name;
    Integer Move;  // pixels to the right before the release
    bool Started;  // then A, which accepts, is the target
  };
  // The press is at x = 10 and the threshold is 5. Moving 4 to x = 14 logs nothing and ends as
  // "nil 0,0"; moving 5 to x = 15 reaches it and drops as "A 15,10".
  const Case Cases[] = {{"released at once", 0, false}, {"below the threshold", 4, false},
                        {"at the threshold", 5, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.clear();
    Ends.clear();
    A->Events.clear();
    Headless().Advance(1000);  // no double click
    Press(A, 10, 10);
    EXPECT_TRUE(A->Dragging());
    // The control's own press is over: its up (and click) came when the drag began.
    EXPECT_EQ(Presses(A), (std::vector<String>{"down 10,10", "click", "up 10,10"}));
    MoveTo(A, 10 + C.Move, 10);
    EXPECT_EQ(!Log.empty(), C.Started);
    ReleaseAt(A, 10 + C.Move, 10);
    EXPECT_FALSE(A->Dragging());
    EXPECT_EQ(Ends, (std::vector<String>{C.Started ? "A 15,10" : "nil 0,0"}));
  }
  // A bigger threshold given to BeginDrag.
  Log.clear();
  A->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    A->BeginDrag(false, 20);
  });
  Press(A, 10, 10);
  // From x = 10 to 25 is 15 pixels, past the usual 5 but short of the 20 given; x = 30 is exactly
  // 20 away and starts the drag.
  MoveTo(A, 25, 10);
  EXPECT_TRUE(Log.empty());
  MoveTo(A, 30, 10);
  EXPECT_FALSE(Log.empty());
  A->EndDrag(false);
  EXPECT_FALSE(Mouse->IsDragging());
}

TEST_F(DragTest, OwnDragObjectAndGraphicTargets) {
  auto* G = New<TGraphicTarget>(Form);
  G->SetParent(Form);
  G->SetBounds(10, 100, 60, 40);
  TObject* SeenSource = nullptr;
  // Starts at a point no drop here can report, so an OnDragDrop that never ran cannot look like a
  // hit.
  TPoint SeenAt{-1, -1};
  G->SetOnDragOver([&](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
    SeenSource = Source;
    Accept = true;
  });
  G->SetOnDragDrop([&](TObject*, TObject*, Integer X, Integer Y) { SeenAt = TPoint{X, Y}; });
  TNamedDragObject* Obj = nullptr;
  A->SetOnStartDrag([&](TObject*, TDragObject*& D) {
    // The test keeps hold of this object: it is still read after the release, for Ended and
    // Dropped, and is freed at the end by the test, not by the drag.
    Obj = New<TNamedDragObject>();
    D = Obj;
  });
  TObject* EndTarget = nullptr;
  A->SetOnEndDrag([&](TObject*, TObject* Target, Integer, Integer) { EndTarget = Target; });
  Press(A, 5, 5);
  EXPECT_EQ(DragObjectInProgress(), Obj);
  MoveTo(G, 7, 8);
  EXPECT_EQ(SeenSource, Obj) << "a drag object of its own is the Source";
  EXPECT_EQ(Obj->DragTarget(), G);
  EXPECT_EQ(Obj->DragTargetPos(), (TPoint{7, 8}));
  ReleaseAt(G, 7, 8);
  EXPECT_EQ(SeenAt, (TPoint{7, 8}));
  EXPECT_EQ(Obj->Ended, 1) << "the drag object hears the end";
  EXPECT_TRUE(Obj->Dropped());
  EXPECT_EQ(EndTarget, nullptr) << "OnEndDrag is the control object's; this object has its own";
  FreeObject(Obj);
}

TEST_F(DragTest, AGraphicControlIsASourceToo) {
  auto* G = New<TGraphicTarget>(Form);
  G->SetParent(Form);
  G->SetBounds(10, 100, 60, 40);
  G->SetDragMode(dmAutomatic);
  TObject* Dropped = nullptr;
  // The handler leaves Accept untouched and the drop is still expected, so Accept comes in as true
  // and having the handler at all is enough to accept.
  B->SetOnDragOver([](TObject*, TObject*, Integer, Integer, TDragState, bool&) {});
  B->SetOnDragDrop([&](TObject*, TObject* Source, Integer, Integer) { Dropped = Source; });
  TObject* EndTarget = nullptr;
  G->SetOnEndDrag([&](TObject*, TObject* Target, Integer, Integer) { EndTarget = Target; });
  Press(G, 5, 5);
  EXPECT_TRUE(G->Dragging());
  MoveTo(B, 5, 5);
  ReleaseAt(B, 5, 5);
  EXPECT_EQ(Dropped, G);
  EXPECT_EQ(EndTarget, B);
}

TEST_F(DragTest, FreeingTheSourceOrTargetDuringTheDrag) {
  std::vector<String> Log;
  WatchTarget(B, Log);
  Press(A, 5, 5);
  MoveTo(B, 5, 5);
  // Losing the target does not end the drag, which belongs to the source; the next move has to
  // find a new target without touching the freed B.
  FreeObject(B);
  B = nullptr;
  EXPECT_TRUE(Mouse->IsDragging());
  MoveTo(Form, 250, 150);
  FreeObject(A);
  A = nullptr;
  EXPECT_FALSE(Mouse->IsDragging()) << "a source that goes cancels its drag";
  EXPECT_EQ(GetCapture(), 0u);
  // The button has been down since Press. Its release now arrives with no drag running and no A to
  // receive it, and must pass quietly.
  InjectMouseUp(nmbLeft, 300, 300);
  RunUntilIdle();
}

TEST_F(DragTest, AFormCannotBeDragged) {
  try {
    Form->BeginDrag(true);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& E) {
    EXPECT_STREQ(E.what(), "Cannot drag a form");
  }
  EXPECT_FALSE(Mouse->IsDragging());
}

TEST_F(DragTest, ACaptureTakenElsewhereCancels) {
  WatchEnd();
  Press(A, 5, 5);
  ASSERT_TRUE(Mouse->IsDragging());
  // Another window taking the capture ends the drag within this call, so the checks follow without
  // RunUntilIdle. The end is reported as a cancel, with no target.
  SetCapture(B->Handle());
  EXPECT_FALSE(Mouse->IsDragging());
  EXPECT_EQ(Ends, (std::vector<String>{"nil 0,0"}));
  // B's window still holds the capture, which belongs to no drag any more, so the test gives it
  // back itself.
  ReleaseCapture();
}

}  // namespace
