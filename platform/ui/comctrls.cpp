// TStatusBar.
#include "platform/ui/comctrls.h"

#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"

// Paints a one-line status strip and describes its streamed properties. The setters store a value
// and invalidate, so drawing happens later in Paint, which asks GripShown whether the corner grip
// applies and narrows the text panel to make room for it. Size, font and enabled changes arrive in
// Dispatch as messages and also end in a repaint. The grip depends on the parent form and the
// bar's bounds at paint time, so nothing about it is stored.
TClass TStatusBar::StaticClass() {
  static TClass C =
      TClassBuilder<TStatusBar>("TStatusBar", TCustomControl::StaticClass())
          .Prop<&TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel>("SimplePanel",
                                                                      TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TStatusBar::SimpleText, &TStatusBar::SetSimpleText>("SimpleText",
                                                                    TypeInfoOf<String>())
          .Prop<&TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip>("SizeGrip", TypeInfoOf<bool>())
              .Default(true)
          .Publish("Align").Publish("Anchors").Publish("BiDiMode").Publish("Color")
          .Publish("Constraints").Publish("DragCursor").Publish("DragMode").Publish("Enabled")
          .Publish("Font").Publish("ParentBiDiMode").Publish("ParentColor")
          .Publish("ParentFont").Publish("ParentShowHint")
          .Publish("ShowHint").Publish("Visible").Publish("OnClick").Publish("OnDblClick")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnResize")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque stops the background erase before a repaint, which works because Paint fills the
  // whole client rectangle first.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque} - TControlStyle{csSetCaption});
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

void TStatusBar::SetSimplePanel(bool V) {
  if (FSimplePanel == V) return;
  FSimplePanel = V;
  Invalidate();
}
void TStatusBar::SetSimpleText(const String& V) {
  if (FSimpleText == V) return;
  FSimpleText = V;
  // Paint leaves the text out while SimplePanel is off, and SetSimplePanel invalidates when it is
  // turned on.
  if (FSimplePanel) Invalidate();
}
void TStatusBar::SetSizeGrip(bool V) {
  if (FSizeGrip == V) return;
  FSizeGrip = V;
  Invalidate();
}

void TStatusBar::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
  }
  // The base class still needs these messages: its WM_SIZE handler brings the bounds fields up to
  // date.
  TCustomControl::Dispatch(M);
}

// Only a bar at the bottom of a sizeable form's client area has a grip to drag.
bool TStatusBar::GripShown() {
  if (!FSizeGrip) return false;
  auto* F = dynamic_cast<TCustomForm*>(Parent());
  if (!F) return false;
  if (F->BorderStyle() != bsSizeable && F->BorderStyle() != bsSizeToolWin) return false;
  return Left() + Width() >= F->ClientWidth() && Top() + Height() >= F->ClientHeight();
}

// The text sits in a sunken panel two pixels below the bar's top edge.
void TStatusBar::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  bool Grip = GripShown();
  if (FSimplePanel) {
    TRect P{R.Left, R.Top + 2, R.Right - (Grip ? 2 : 0), R.Bottom};
    DrawEdge(C->Handle(), P, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    C->Brush()->SetStyle(bsClear);
    C->SetFont(Font());
    if (!Enabled()) C->Font()->SetColor(clGrayText);
    // On a 200 by 19 bar with a grip the panel ends at 198, DrawEdge shrinks it to 1..197, and the
    // text gets 3 to 177.
    TRect T{P.Left + 2, P.Top, P.Right - (Grip ? R.Height() : 0) - 1, P.Bottom};
    DrawText(C->Handle(), FSimpleText, -1, T,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (Grip) {
    Integer S = R.Height() - 2;
    TRect G{R.Right - S, R.Bottom - S, R.Right, R.Bottom};
    DrawFrameControl(C->Handle(), G, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}
