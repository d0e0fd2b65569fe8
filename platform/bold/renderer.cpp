/*
 * Builds, compares, writes back and draws what followers show, with the data kept per follower so
 * that one renderer can serve many. For a single value, UpdateAndSubscribe evaluates the
 * controller's expression and fills the follower's data; the text renderer then takes an edit
 * through SetAsString, checks it with ValueEqualsElement and stores it with ApplyChange. For a
 * list, MakeUptoDateAndSubscribe lays out rows around the window that SetActiveRange sets, and the
 * drag methods share the object list of TBoldGUIHandler. CreateRendererData has to supply the
 * matching kind of data first, because the text and list updates throw on another kind.
 */
#include "platform/bold/renderer.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/drawtext.h"

#include <algorithm>

#include "platform/bold/handlesgui.h"
#include "platform/bold/ocl.h"

// ---- TBoldRenderer ----

TClass TBoldRenderer::StaticClass() {
  // Built on the first call and kept for later ones. The parent's StaticClass is called as an
  // argument, so the parent class exists before this one whatever the order of use.
  static TClass C =
      TClassBuilder<TBoldRenderer>("TBoldRenderer", TBoldSubscribableComponent::StaticClass()).Build();
  return C;
}

TBoldRendererData* TBoldRenderer::CreateRendererData(TBoldFollower* Follower) {
  return new TBoldRendererData(Follower);
}

void TBoldRenderer::Changed() {
  if (!IsLoading()) SendEvent(beRendererChanged);
}

void TBoldRenderer::NotifyChange(TBoldEvent Event) {
  if (!IsLoading()) SendEvent(Event);
}

bool TBoldRenderer::HoldsChangedValue(TBoldFollower* Follower) {
  // The state is tested first, so the comparison, which can mean evaluating an expression, runs
  // only for dirty followers. A dirty follower whose text was changed back to the element's value
  // does not count as changed.
  return Follower && Follower->State() == bfsDirty &&
         !Follower->Controller()->ValueEqualsElement(Follower);
}

// ---- TBoldSingleRenderer ----

namespace {
// The expression's result as an element that can be changed, or nullptr.
TBoldMember* ModifiableMember(TBoldIndirectElement& IE) {
  // A value that IE owns goes away with IE, so a write to it would be lost. The pointer returned
  // below is borrowed and is good only while its element lives.
  if (IE.OwnsValue()) return nullptr;
  // The cast gives nullptr for a nil result and for anything that is not a member, so both end up
  // as not modifiable.
  auto* m = dynamic_cast<TBoldMember*>(IE.Value());
  return (m && m->Mutable() && m->CanModify()) ? m : nullptr;
}
}  // namespace

TClass TBoldSingleRenderer::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldSingleRenderer>("TBoldSingleRenderer", TBoldRenderer::StaticClass()).Build();
  return C;
}

void TBoldSingleRenderer::UpdateAndSubscribe(TBoldElement* Element, TBoldRendererData* Data,
                                             TBoldSingleFollowerController* Controller,
                                             TBoldSubscriber* Subscriber) {
  // Without a subscriber this is a plain refresh: no subscription is placed and the handler is not
  // called, but the may-modify flag is still computed.
  if (Subscriber && Element) {
    if (FOnSubscribe)
      FOnSubscribe(Element, Controller->Representation(), Controller->Expression(), Subscriber);
    else
      Controller->SubscribeToElement(Element, Subscriber);
  }
  // The element is tested before MayModify, so an OnMayModify handler is not called from here with
  // a null element. The null subscriber means that the flag adds no subscriptions and is renewed
  // only by the next update.
  Data->SetMayModify(Element && MayModify(Element, Controller->Representation(),
                                          Controller->Expression(), Controller->Variables(),
                                          nullptr));
}

bool TBoldSingleRenderer::MayModify(TBoldElement* Element, TBoldRepresentation Representation,
                                    const String& Expression, const TBoldOclVariables* Variables,
                                    TBoldSubscriber* Subscriber) {
  // The handler replaces the default test completely and gets Element as passed, null included. It
  // is not given Variables, which only the default test uses.
  if (FOnMayModify) return FOnMayModify(Element, Representation, Expression, Subscriber);
  return DefaultMayModify(Element, Representation, Expression, Variables, Subscriber);
}

bool TBoldSingleRenderer::DefaultMayModify(TBoldElement* Element, TBoldRepresentation,
                                           const String& Expression,
                                           const TBoldOclVariables* Variables,
                                           TBoldSubscriber* Subscriber) {
  if (!Element) return false;
  TBoldIndirectElement ie;
  // The result stays in ie, a local, so only the yes or no leaves this method and not the member.
  // A given Subscriber is handed to the evaluation.
  EvaluateExpression(Element, Expression, ie, Subscriber, Variables);
  return ModifiableMember(ie) != nullptr;
}

void TBoldSingleRenderer::ApplyChange(TBoldFollower*, TBoldSingleFollowerController*) {}

bool TBoldSingleRenderer::ValueEqualsElement(TBoldFollower*, TBoldSingleFollowerController*) {
  return false;
}

String TBoldSingleRenderer::DisplayText(TBoldFollower*) { return String(); }

// The default drawing of a follower: its text on one line in Rect with Alignment, vertically
// centred, left margin Margins.X, right margin Margins.Y, cut with an end ellipsis.
void TBoldSingleRenderer::DrawOnCanvas(TBoldFollower* Follower, TCanvas* Canvas, const TRect& Rect,
                                       TAlignment Alignment, TPoint Margins) {
  if (!Canvas) return;
  // Margins are not a point here: X narrows the left side and Y the right. With Rect from 0 to 100
  // and Margins (2, 3) the text gets 2 to 97, at full height.
  TRect r{Rect.Left + Margins.X, Rect.Top, Rect.Right - Margins.Y, Rect.Bottom};
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as
  // itself instead of underlining the next character. Left alignment has no flag below because it
  // is the default.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (Alignment == taRightJustify) flags |= DT_RIGHT;
  if (Alignment == taCenter) flags |= DT_CENTER;
  // DisplayText is virtual, so a descendant that only shows another text can override that and
  // keep this drawing.
  const String text = DisplayText(Follower);
  // Keeps the background already painted behind the letters instead of filling it with the
  // background colour.
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  DrawText(Canvas->Handle(), text, -1, r, flags);
}

// ---- TBoldAsStringRenderer ----

TClass TBoldStringRendererData::StaticClass() {
  static TClass C = TClassBuilder<TBoldStringRendererData>("TBoldStringRendererData",
                                                           TBoldRendererData::StaticClass())
                        .Build();
  return C;
}

TClass TBoldAsStringRenderer::StaticClass() {
  static TClass C = TClassBuilder<TBoldAsStringRenderer>("TBoldAsStringRenderer",
                                                         TBoldSingleRenderer::StaticClass())
                        .Build();
  return C;
}

TBoldRendererData* TBoldAsStringRenderer::CreateRendererData(TBoldFollower* Follower) {
  return new TBoldStringRendererData(Follower);
}

namespace {
// The text of a result; IsNull for nil and NULL attributes.
String ResultText(TBoldElement* Value, TBoldRepresentation Representation, bool& IsNull) {
  IsNull = !Value;
  // Only attributes can be NULL; any other element that exists counts as a value. Value is
  // dereferenced in the return only when IsNull is false, which also covers nil.
  if (auto* a = dynamic_cast<TBoldAttribute*>(Value)) IsNull = a->IsNull();
  return IsNull ? String() : Value->GetStringRepresentation(Representation);
}
}  // namespace

void TBoldAsStringRenderer::UpdateAndSubscribe(TBoldElement* Element, TBoldRendererData* Data,
                                               TBoldSingleFollowerController* Controller,
                                               TBoldSubscriber* Subscriber) {
  auto* d = dynamic_cast<TBoldStringRendererData*>(Data);
  if (!d) throw EBoldInternal("TBoldAsStringRenderer: the follower's data is not a string data");
  const TBoldRepresentation rep = Controller->Representation();
  // Declared outside the block because the text and the may-modify test below both use this one
  // result. Without an element nothing is evaluated and the result stays empty.
  TBoldIndirectElement ie;
  if (Element) {
    // An assigned OnSubscribe takes over all subscribing: the evaluation then gets no subscriber,
    // and only the handler decides what the follower listens to.
    bool own = Subscriber && !OnSubscribe();
    EvaluateExpression(Element, Controller->Expression(), ie, own ? Subscriber : nullptr,
                       Controller->Variables());
    if (Subscriber && OnSubscribe())
      OnSubscribe()(Element, rep, Controller->Expression(), Subscriber);
    // The result is subscribed to as well as the evaluation, for the representation shown, so that
    // a change of its text causes a new evaluation.
    if (own && ie.Value()) ie.Value()->SubscribeToStringRepresentation(rep, Subscriber, breReEvaluate);
  }
  bool isNull = true;
  String text = ResultText(ie.Value(), rep, isNull);
  d->SetIsNull(isNull);
  // Both texts start out equal. An edit changes only the current one, so the old one keeps what
  // the element gave; running this update again replaces an edit not yet applied.
  d->SetOldStringValue(text);
  d->SetCurrentStringValue(text);
  if (OnMayModify())
    d->SetMayModify(Element && OnMayModify()(Element, rep, Controller->Expression(), nullptr));
  else
    d->SetMayModify(ModifiableMember(ie) != nullptr);
}

void TBoldAsStringRenderer::ApplyChange(TBoldFollower* Follower,
                                        TBoldSingleFollowerController* Controller) {
  auto* d = dynamic_cast<TBoldStringRendererData*>(Follower->RendererData());
  if (!d) return;
  // The target is looked up anew from the follower's element, so the write goes to what the
  // expression reaches now, not to what it reached when the text was read.
  TBoldElement* target = Controller->ExpressionElement(Follower->Element());
  if (!target)
    throw EBold("%s: the expression '%s' gives no element to write to",
                {String(ClassType()->ClassName()), Controller->Expression()});
  target->SetStringRepresentation(Controller->Representation(), d->CurrentStringValue());
}

bool TBoldAsStringRenderer::ValueEqualsElement(TBoldFollower* Follower,
                                               TBoldSingleFollowerController* Controller) {
  auto* d = dynamic_cast<TBoldStringRendererData*>(Follower->RendererData());
  if (!d || !Follower->Element()) return false;
  TBoldIndirectElement ie;
  // No subscriber is passed: comparing must not add subscriptions to the follower.
  EvaluateExpression(Follower->Element(), Controller->Expression(), ie, nullptr,
                     Controller->Variables());
  bool isNull = true;
  // Nil and NULL compare as an empty text, so an edit cleared to '' equals a NULL attribute, while
  // 'a' does not.
  return ResultText(ie.Value(), Controller->Representation(), isNull) == d->CurrentStringValue();
}

String TBoldAsStringRenderer::GetAsString(TBoldFollower* Follower) {
  if (!Follower || !Follower->HasRendererData()) return String();
  auto* d = dynamic_cast<TBoldStringRendererData*>(Follower->RendererData());
  return d ? d->CurrentStringValue() : String();
}

void TBoldAsStringRenderer::SetAsString(TBoldFollower* Follower, const String& Value) {
  auto* d = dynamic_cast<TBoldStringRendererData*>(Follower->RendererData());
  if (!d) throw EBoldInternal("TBoldAsStringRenderer.SetAsString: not a string follower");
  d->SetCurrentStringValue(Value);
  // Text set by the control counts as a value even when it is empty, so an edited follower is no
  // longer null.
  d->SetIsNull(false);
  // The follower is told last, so whatever reacts to the change reads the new text.
  Follower->ControlledValueChanged();
}

// The shared renderers live as long as the program (components without owner; followers
// anywhere may hold them).
TBoldAsStringRenderer* TBoldAsStringRenderer::DefaultRenderer() {
  static TBoldAsStringRenderer* R = New<TBoldAsStringRenderer>(nullptr);
  return R;
}

// ---- TBoldAsFollowerListRenderer ----

TClass TBoldAsFollowerListRenderer::StaticClass() {
  static TClass C = TClassBuilder<TBoldAsFollowerListRenderer>("TBoldAsFollowerListRenderer",
                                                               TBoldRenderer::StaticClass())
                        .Build();
  return C;
}

TBoldAsFollowerListRenderer* TBoldAsFollowerListRenderer::DefaultRenderer() {
  static TBoldAsFollowerListRenderer* R = New<TBoldAsFollowerListRenderer>(nullptr);
  return R;
}

TBoldRendererData* TBoldAsFollowerListRenderer::CreateRendererData(TBoldFollower* Follower) {
  // The row list itself is the data of a list follower, where a single follower has a value
  // record.
  return new TBoldFollowerList(Follower);
}

namespace {
// The number of rows in front of element 0. A nil row at the end moves no element, so neAddLast
// gives 0 like neNone.
Integer NilOffset(TBoldAbstractListAsFollowerListController* C) {
  return C->NilElementMode() == neInsertFirst ? 1 : 0;
}
// The nil row counts even for an empty list: with Count 0 the total is 1 for neInsertFirst and
// neAddLast, and 0 for neNone.
Integer RowTotal(TBoldAbstractListAsFollowerListController* C, Integer Count) {
  return Count + (C->NilElementMode() == neNone ? 0 : 1);
}
}  // namespace

//   NilElementMode   rows
//   neNone           0 .. n-1 = elements 0 .. n-1
//   neInsertFirst    0 = nil row, 1 .. n = elements 0 .. n-1
//   neAddLast        0 .. n-1 = elements, n = nil row
Integer TBoldAsFollowerListRenderer::RowToListIndex(TBoldAbstractListAsFollowerListController* C,
                                                    Integer Row, Integer Count) {
  // With neInsertFirst and Count 3, row 0 gives -1 (the nil row) and row 3 gives 2. With neAddLast
  // row 3 stays 3, which is not below Count, so it gives -1 too.
  Integer i = Row - NilOffset(C);
  return (i >= 0 && i < Count) ? i : -1;
}

Integer TBoldAsFollowerListRenderer::ListIndexToRow(TBoldAbstractListAsFollowerListController* C,
                                                    Integer Index, Integer Count) {
  return (Index >= 0 && Index < Count) ? Index + NilOffset(C) : -1;
}

void TBoldAsFollowerListRenderer::MakeUptoDateAndSubscribe(
    TBoldFollower* Follower, TBoldAbstractListAsFollowerListController* Controller, bool Subscribe) {
  TBoldFollowerList* fl = Follower->FollowerList();
  if (!fl) throw EBoldInternal("TBoldAsFollowerListRenderer: the follower is not a list follower");
  auto* list = dynamic_cast<TBoldList*>(Follower->Element());
  if (!list) {
    fl->PurgeEnd(0);
    return;
  }
  // Subscribes to the list itself, before its rows are read; the rows' own values are left to
  // their followers.
  if (Subscribe) list->DefaultSubscribe(Follower->Subscriber(), breReEvaluate);
  TBoldFollowerController* rowc = Controller->RowController();
  const Integer n = list->Count();
  const Integer total = RowTotal(Controller, n);
  const Integer offset = NilOffset(Controller);
  // The window is cut to the rows that will exist, as the active range may have been set for a
  // longer or still unbuilt list.
  const Integer first = std::max<Integer>(fl->FirstActive(), 0);
  const Integer last = std::min<Integer>(fl->LastActive(), total - 1);
  // The window's elements are fetched in one request.
  {
    // Rows become list indexes by taking off the offset. With neInsertFirst, 5 elements and window
    // 2 .. 3, elements 1 .. 2 are fetched; a window holding only the nil row fetches nothing.
    Integer a = std::max(first, offset), b = std::min(last, offset + n - 1);
    if (a <= b) list->EnsureRange(a - offset, b - offset);
  }
  // Places the nil row, which gets a real follower only inside the window. Rows are laid down from
  // top to bottom, so neInsertFirst calls this before the element rows and neAddLast after them.
  auto addRow = [&](Integer Row, TBoldElement* E) {
    if (fl->InActiveRange(Row))
      fl->EnsureFollower(Row, rowc, E);
    else
      fl->AddElementlessRows(Row, 1);
  };
  if (Controller->NilElementMode() == neInsertFirst) addRow(0, nullptr);
  // Element rows: those before and after the window only counted, in two ranges.
  Integer ws = std::max(first, offset), we = std::min(last, offset + n - 1);
  // No element row is in the window, as with an empty list or a window on the nil row alone, so
  // all n are counted at once.
  if (ws > we) {
    fl->AddElementlessRows(offset, n);
  } else {
    // With offset 1, n 5 and window 2 .. 3, this counts row 1, the loop builds rows 2 and 3 from
    // elements 1 and 2, and the last call counts the 2 rows from row 4.
    fl->AddElementlessRows(offset, ws - offset);
    for (Integer r = ws; r <= we; ++r) fl->EnsureFollower(r, rowc, list->Elements(r - offset));
    fl->AddElementlessRows(we + 1, offset + n - 1 - we);
  }
  if (Controller->NilElementMode() == neAddLast) addRow(offset + n, nullptr);
  // Drops rows left over from a longer list; until then the follower list may hold more than total
  // rows.
  fl->PurgeEnd(total);
  // Keeps the current row inside the list. When no rows are left, total - 1 is -1, meaning no
  // current row.
  if (Follower->CurrentIndex() >= total) Follower->SetCurrentIndex(total - 1);
}

void TBoldAsFollowerListRenderer::SetActiveRange(TBoldFollower* Follower,
                                                 TBoldAbstractListAsFollowerListController* C,
                                                 Integer First, Integer Last, Integer BlockSize) {
  TBoldFollowerList* fl = Follower->FollowerList();
  if (!fl) return;
  auto* list = dynamic_cast<TBoldList*>(Follower->Element());
  if (!list) {
    // Without a list there is nothing to fetch, but the range is kept for when the rows are built.
    fl->SetActiveRange(First, Last);
    return;
  }
  const Integer n = list->Count();
  const Integer offset = NilOffset(C);
  Integer from = -1, to = -1;
  {
    // Leaves the nil row out of the fetch. If no element row is asked for, from stays -1 and the
    // fetch is skipped.
    Integer a = std::max(First, offset), b = std::min(Last, offset + n - 1);
    if (a <= b) {
      from = a - offset;
      to = b - offset;
    }
  }
  if (from >= 0) {
    if (BlockSize > 1) {
      // Widening fetches neighbours early, so that small scroll steps need fewer requests. With
      // BlockSize 10, indexes 13 .. 17 become 10 .. 20; a list of 18 then cuts the end to 17.
      to = BlockSize * (to / BlockSize + 1);
      from = BlockSize * (from / BlockSize);
    }
    // from >= 0 implies at least one element, so n - 1 is a valid upper bound for the clamp.
    from = std::clamp<Integer>(from, 0, n - 1);
    to = std::min<Integer>(to, n - 1);
    list->EnsureRange(from, to);
  }
  // The range is kept as asked (rows built later take it); the rows that exist now get
  // their elements.
  First = std::max<Integer>(First, 0);
  fl->SetActiveRange(First, Last);
  // Cut to the rows already built, not to the list's count, because this method adds no rows.
  const Integer last = std::min<Integer>(Last, fl->Count() - 1);
  for (Integer r = First; r <= last; ++r) {
    Integer li = RowToListIndex(C, r, n);
    fl->EnsureFollower(r, C->RowController(), li >= 0 ? list->Elements(li) : nullptr);
  }
}

bool TBoldAsFollowerListRenderer::DefaultStartDrag(TBoldDragMode DragMode,
                                                   TBoldFollowerList* FollowerList) {
  if (DragMode != bdgSelection || !FollowerList) return false;
  TBoldObjectList* dragged = TBoldGUIHandler::DraggedObjects();
  // Objects left from an earlier drag would be dropped along with the new ones, so the shared list
  // must be empty on entry.
  if (dragged->Count() != 0)
    throw EBold("%s.DefaultStartDrag: TBoldGUIHandler.DraggedObjects not cleared",
                {String(ClassType()->ClassName())});
  TBoldFollower* owner = FollowerList->OwningFollower();
  auto* list = owner ? dynamic_cast<TBoldList*>(owner->Element()) : nullptr;
  auto* c = owner ? dynamic_cast<TBoldAbstractListAsFollowerListController*>(owner->Controller())
                  : nullptr;
  for (Integer row : FollowerList->SelectedIndexes()) {
    TBoldElement* e = FollowerList->Followers(row)->Element();
    // A selected row outside the window keeps no element: the list has it.
    if (!e && list && c) {
      Integer li = RowToListIndex(c, row, list->Count());
      // The nil row gives -1 and keeps e null, so the cast below leaves it out, as it does
      // elements that are not objects.
      if (li >= 0) e = list->Elements(li);
    }
    if (auto* o = dynamic_cast<TBoldObject*>(e)) dragged->Add(o);
  }
  return dragged->Count() > 0;
}

bool TBoldAsFollowerListRenderer::DefaultDragOver(TBoldElement* Element, TBoldDropMode DropMode,
                                                  Integer) {
  // The count is tested first, so with nothing being dragged the assignability question is not
  // asked.
  return TBoldGUIHandler::DraggedObjects()->Count() > 0 &&
         TBoldGUIHandler::DraggedObjectsAssignable(Element, DropMode);
}

void TBoldAsFollowerListRenderer::DefaultDragDrop(TBoldObjectList* List, TBoldDropMode DropMode,
                                                  Integer Index) {
  if (!List) return;
  TBoldObjectList* dragged = TBoldGUIHandler::DraggedObjects();
  switch (DropMode) {
    case bdpNone:
      return;
    case bdpReplace:
      throw EBoldFeatureNotImplementedYet("%s.DefaultDragDrop: Replace not implemented yet",
                                          {String(ClassType()->ClassName())});
    case bdpAppend:
      for (Integer i = 0; i < dragged->Count(); ++i) List->Add(dragged->BoldObjects(i));
      return;
    case bdpInsert: {
      // An index outside a filled list is pulled to the nearest row: with 3 objects, 7 becomes 2
      // and -1 becomes 0. An empty list has no row to clamp to, so Index stays as passed.
      if (List->Count() > 0) Index = std::clamp<Integer>(Index, 0, List->Count() - 1);
      // A copy: moving objects in List must not disturb the dragged order.
      std::vector<TBoldObject*> objs;
      for (Integer i = 0; i < dragged->Count(); ++i) objs.push_back(dragged->BoldObjects(i));
      for (TBoldObject* o : objs) {
        Integer p = List->IndexOf(o);
        const Integer count = List->Count();
        if (p < 0) {
          // Insert needs an existing row; in an empty list there is none, so the object is added
          // instead.
          if (Index < 0 || Index >= count)
            List->Add(o);
          else
            List->Insert(Index, o);
          ++Index;
        } else {
          Integer target = std::clamp<Integer>(Index, 0, count - 1);
          if (p != target) List->Move(p, target);
          if (Index < p) ++Index;
        }
      }
      return;
    }
  }
}
