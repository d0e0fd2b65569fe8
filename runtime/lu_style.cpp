// Control styles, stylists, the three default stylists and the runtime's unit registration.
#include "runtime/lu_style.h"

#include <algorithm>

#include "platform/classes/units.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/region.h"
#include "platform/ui/controls.h"
#include "platform/ui/winapi.h"
#include "runtime/lu_xptheme.h"

// Resolves how a control's border, buttons, check boxes and shadow look, and paints the result. A
// style answers each value from its own override, else from a live stylist, else from a built-in
// constant; the drawing and region code reads only those resolved values. Styles and stylists hold
// raw pointers to each other, so joining, leaving and destruction must keep both sides in step. A
// stylist setter reaches its registered styles through StyleChanged, which descendants override to
// react. The default stylists exist between InitializeStyleUnit and FinalizeStyleUnit, and outside
// that span the built-in values apply.
TzoEditStylist* DefaultEditStylist = nullptr;
TzoCheckBoxEditStylist* DefaultCheckBoxEditStylist = nullptr;
TzoGridStylist* DefaultGridStylist = nullptr;

// The static local builds the type info on the first call and later calls return the same pointer.
// The names are listed in ordinal order, so a change to the enum's order or length must be made
// here too; the same holds for the other enum lists below.
PTypeInfo TypeInfo_TzoBorderStyleEx() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TzoBorderStyleEx",
      {"bseNone", "bseSingle", "bseSingleOuter", "bseThick", "bseSoft", "bseNative", "bseEmpty"});
  return T;
}
PTypeInfo TypeInfo_TzoButtonVisualStyle() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TzoButtonVisualStyle", {"bvsDefault", "bvs3D", "bvsSoft", "bvsHotFlat", "bvsSimple"});
  return T;
}
PTypeInfo TypeInfo_TzoCheckBoxVisualStyle() {
  static PTypeInfo T = NewEnumTypeInfo("TzoCheckBoxVisualStyle",
                                       {"cvsNative", "cvsSoft", "cvsMono", "cvsFlat"});
  return T;
}
PTypeInfo TypeInfo_TzoEdges() {
  static PTypeInfo T = NewSetTypeInfo(
      "TzoEdges", NewEnumTypeInfo("TzoEdge", {"egLeft", "egTop", "egRight", "egBottom"}));
  return T;
}

// ---- TzoControlCustomStyle -----------------------------------------------------------------

TClass TzoControlCustomStyle::StaticClass() {
  // The parent's StaticClass is evaluated as an argument, so the parent's class record exists
  // before this one is built.
  static TClass C =
      TClassBuilder<TzoControlCustomStyle>("TzoControlCustomStyle", TPersistent::StaticClass())
          .Build();
  return C;
}

// Only stores the control. Until AfterConstruction runs the style is in no stylist's list and gets
// no broadcasts.
TzoControlCustomStyle::TzoControlCustomStyle(TWinControl* AControl) : FControl(AControl) {}

void TzoControlCustomStyle::AfterConstruction() {
  TPersistent::AfterConstruction();
  Join(ActualStylist());
}

// Takes the raw pointer out of the stylist's list, so that a later Broadcast cannot call a
// destroyed style.
TzoControlCustomStyle::~TzoControlCustomStyle() { Leave(); }

// Changes the registration only, not the explicit choice in FStylist. A style still registered
// elsewhere must leave first, or the old stylist's list would keep it. With null the style simply
// stays unregistered.
void TzoControlCustomStyle::Join(TzoControlCustomStylist* AStylist) {
  FRegistered = AStylist;
  if (AStylist) AStylist->AddStyle(this);
}

void TzoControlCustomStyle::Leave() {
  if (FRegistered) FRegistered->RemoveStyle(this);
  FRegistered = nullptr;
}

TzoControlCustomStylist* TzoControlCustomStyle::GetDefaultStylist() { return DefaultEditStylist; }
// Because the base answers with HotTrack itself, a plain style shows the promoted look whenever
// HotTrack is on; a descendant overrides this to report the real mouse or focus state.
bool TzoControlCustomStyle::IsHot() { return HotTrack(); }
bool TzoControlCustomStyle::FlatOuterEdge() { return false; }
void TzoControlCustomStyle::StyleChanged(bool) {}

TzoControlCustomStylist* TzoControlCustomStyle::ActualStylist() {
  return FStylist ? FStylist : GetDefaultStylist();
}

void TzoControlCustomStyle::SetStylist(TzoControlCustomStylist* Value) {
  // The comparison is with the explicit stylist, not the followed one. Passing the default stylist
  // to a style that already follows it by default is therefore a real change: it becomes explicit
  // and StyleChanged runs.
  if (Value == FStylist) return;
  if (FRegistered && FRegistered->ComponentState().Contains(csDestroying)) {
    // A stylist on its way out: it drops its list itself.
    FRegistered->RemoveStyle(this);
    FRegistered = nullptr;
  }
  Leave();
  // The order matters: Leave needs the old FRegistered, and ActualStylist needs the new FStylist.
  // StyleChanged comes last so that an override already reads the new stylist's values.
  FStylist = Value;
  Join(ActualStylist());
  if (FRegistered && FControl) FRegistered->FreeNotification(FControl);
  StyleChanged(false);
}

void TzoControlCustomStyle::NotifyRemoval(TComponent* AComponent) {
  // If the stylist has already detached this style through StylistDestroyed, FStylist is null by
  // now and nothing happens, so the two routes can both run for one stylist.
  if (AComponent && AComponent == FStylist) SetStylist(nullptr);
}

void TzoControlCustomStyle::StylistDestroyed(TzoControlCustomStylist* AStylist) {
  // A notice from a stylist the style is not registered with is ignored. FRegistered is cleared
  // directly, without RemoveStyle, because DetachStyles empties the list itself.
  if (FRegistered != AStylist) return;
  FRegistered = nullptr;
  // Remembered before FStylist is cleared, since afterwards an explicit stylist could not be told
  // from a default one. Clearing it first also makes ActualStylist below return the default
  // instead of the dying stylist.
  const bool WasExplicit = FStylist == AStylist;
  if (WasExplicit) FStylist = nullptr;
  TzoControlCustomStylist* Next = ActualStylist();
  // The default stylist itself going (the unit's finalization) leaves the built-in values.
  if (Next && Next != AStylist && !Next->ComponentState().Contains(csDestroying)) Join(Next);
  if (WasExplicit) StyleChanged(false);
}

// Setting a bit here brings back whatever the matching field holds, which is its initial value if
// it was never written. Clearing a bit keeps the field, so setting it again later restores the
// earlier own value.
void TzoControlCustomStyle::SetOverridenValues(TzoOverridenStyleValues Value) {
  if (Value == FOverridenValues) return;
  FOverridenValues = Value;
  StyleChanged(false);
}

namespace {
// Filters out null and stylists marked csDestroying, so that callers can test one pointer.
TzoControlCustomStylist* Live(TzoControlCustomStylist* S) {
  return S && !S->ComponentState().Contains(csDestroying) ? S : nullptr;
}
}  // namespace

// The stylist values are read from: the one the style is registered with, else the actual
// one; a stylist on its way out no longer counts (the built-in values then apply).
TzoControlCustomStylist* TzoControlCustomStyle::ValueSource() {
  if (TzoControlCustomStylist* S = Live(FRegistered)) return S;
  // This fallback also serves a style that was built before the default stylists existed: it is
  // registered nowhere, yet reads the default's values once that is there. It gets no broadcasts
  // until it joins.
  return Live(ActualStylist());
}

// Generates a getter and setter pair per value. The setter tests the bit as well as the value:
// writing false to Shadow while the stylist also says false still stores it as an own value, so a
// later change in the stylist no longer shows. StyleChanged comes after the store so that
// overrides read the new value.
#define LU_STYLE_VALUE(Type, Name, Bit, Builtin, ContentOnly)                 \
  Type TzoControlCustomStyle::Name() {                                        \
    if (FOverridenValues.Contains(Bit)) return F##Name;                       \
    if (TzoControlCustomStylist* S = ValueSource()) return S->Name();         \
    return Builtin;                                                           \
  }                                                                           \
  void TzoControlCustomStyle::Set##Name(Type Value) {                         \
    if (FOverridenValues.Contains(Bit) && F##Name == Value) return;           \
    F##Name = Value;                                                          \
    FOverridenValues.Include(Bit);                                            \
    StyleChanged(ContentOnly);                                                \
  }

LU_STYLE_VALUE(TColor, BorderColor, osvBorderColor, clWindowFrame, false)
LU_STYLE_VALUE(TzoBorderStyleEx, BorderStyle, osvBorderStyle, bseNative, false)
LU_STYLE_VALUE(TzoButtonVisualStyle, ButtonStyle, osvButtonStyle, bvsDefault, true)
LU_STYLE_VALUE(TzoCheckBoxVisualStyle, CheckBoxStyle, osvCheckBoxStyle, cvsNative, true)
LU_STYLE_VALUE(TzoEdges, Edges, osvEdges, AllEdges, false)
LU_STYLE_VALUE(bool, HotTrack, osvHotTrack, false, false)
LU_STYLE_VALUE(bool, Shadow, osvShadow, false, false)
#undef LU_STYLE_VALUE

void TzoControlCustomStyle::Assign(TPersistent* Source) {
  // Reads the source's effective values, so even those it inherits become overrides here and stop
  // following this style's stylist. Assigning a style to itself pins its inherited values in the
  // same way. Each value that is stored triggers its own StyleChanged.
  if (auto* S = dynamic_cast<TzoControlCustomStyle*>(Source)) {
    SetBorderColor(S->BorderColor());
    SetBorderStyle(S->BorderStyle());
    SetButtonStyle(S->ButtonStyle());
    SetEdges(S->Edges());
    SetShadow(S->Shadow());
    SetHotTrack(S->HotTrack());
    return;
  }
  TPersistent::Assign(Source);
}

TzoBorderStyleEx TzoControlCustomStyle::ActualBorderStyle() {
  const TzoBorderStyleEx S = BorderStyle();
  // Both tests are needed, since a descendant's IsHot may be true while HotTrack is off, and then
  // nothing is promoted.
  if (!(IsHot() && HotTrack())) return S;
  switch (S) {
    case bseNone: return bseSoft;
    case bseSingle:
    case bseSingleOuter: return bseThick;
    case bseSoft: return bseNative;
    default: return S;
  }
}

TzoButtonVisualStyle TzoControlCustomStyle::ActualButtonStyle() {
  TzoButtonVisualStyle B = ButtonStyle();
  if (B == bvsDefault) {
    // Uses the unpromoted border so that a hot button moves one step, not two. With bseNone the
    // default is bvsSimple and becomes bvsSoft when hot; starting from the promoted bseSoft it
    // would end at bvs3D.
    switch (BorderStyle()) {
      case bseNone: B = bvsSimple; break;
      case bseSingle:
      case bseSingleOuter: B = bvsHotFlat; break;
      case bseSoft: B = bvsSoft; break;
      default: B = bvs3D; break;
    }
  }
  if (IsHot() && HotTrack()) {
    if (B == bvsSoft)
      B = bvs3D;
    else if (B == bvsSimple)
      B = bvsSoft;
  }
  return B;
}

Integer TzoControlCustomStyle::GetBorderWidth() {
  switch (ActualBorderStyle()) {
    case bseNone: return 0;
    case bseSingle: return 1;
    default: return 2;
  }
}

// Border and inset always add up to 2, so a hot border that grows does not shift what lies inside
// it. For bseSingle it is 1 + 1, and once promoted to bseThick it is 2 + 0. The width never
// exceeds 2, so the inset is never negative.
Integer TzoControlCustomStyle::GetBorderInset() { return 2 - GetBorderWidth(); }

Integer TzoControlCustomStyle::GetShadowSize() {
  if (!Shadow()) return 0;
  // The promoted style decides: with themes on, a bseSoft border that turns hot counts as
  // bseNative and its shadow size drops from 2 to 0.
  return ActualBorderStyle() == bseNative && UseXPThemes ? 0 : 2;
}

void TzoControlCustomStyle::ExcludeHiddenEdges(TRect& R) {
  // The exemption looks at the unpromoted style while the width below is the promoted one. A hot
  // bseNone border thus has width 2 but leaves the rectangle alone, whereas a hot bseSingle moves
  // each hidden side in by 2 instead of 1.
  const TzoBorderStyleEx S = BorderStyle();
  if (S == bseNone || S == bseEmpty || (S == bseNative && UseXPThemes)) return;
  const TzoEdges E = Edges();
  const Integer W = GetBorderWidth();
  if (!E.Contains(egLeft)) R.Left += W;
  if (!E.Contains(egTop)) R.Top += W;
  if (!E.Contains(egRight)) R.Right -= W;
  if (!E.Contains(egBottom)) R.Bottom -= W;
}

bool TzoControlCustomStyle::NeedsHotTrackPaint(bool ForButtons) {
  if (ForButtons) {
    if (UseXPThemes) return true;
    // The unpromoted ButtonStyle is read here, because the question is whether the look can change
    // with the hot state, not what it is at this moment.
    const TzoButtonVisualStyle B = ButtonStyle();
    return HotTrack() && (B == bvsDefault || B == bvsHotFlat);
  }
  return HotTrack() && !UseXPThemes;
}

// 1. bseEmpty without shadow draws nothing;
// 2. outer-flat: FlatOuterEdge and not hot;
// 3. the window rectangle in window coordinates, the client area excluded from clipping; the
//    right and bottom in by the shadow, every side in by the inset, the hidden edges out; the
//    shadow rectangle is that frame moved by the shadow size;
// 4. the frame by ActualBorderStyle (single looks: nested rings or edge strips in the border
//    colour, the single-outer look's inner line in the control's colour; soft: two bevels;
//    native: the sunken edge);
// 5. the shadow: the shadow rectangle's last rows and columns in clBtnShadow.
void TzoControlCustomStyle::DrawBorder(TWinControl* AControl, TCanvas* Canvas, TColor AColor) {
  if (!AControl || !Canvas) return;
  const TzoBorderStyleEx Style = ActualBorderStyle();
  const bool HasShadow = Shadow();
  if (Style == bseEmpty && !HasShadow) return;
  const bool OuterFlat = FlatOuterEdge() && !IsHot();

  TRect R = Rect(0, 0, AControl->Width(), AControl->Height());
  // Handle is asked for only once a window exists. Without one, the control's own Width and Height
  // give the frame and no client area is clipped out.
  if (AControl->HandleAllocated()) {
    HWND Wnd = AControl->Handle();
    TRect WR;
    GetWindowRect(Wnd, WR);
    TPoint Origin{0, 0};
    ClientToScreen(Wnd, Origin);
    TRect CR;
    GetClientRect(Wnd, CR);
    // Moves the client rectangle from client to window coordinates. With the window at screen
    // (100, 100) and the client origin at (102, 102), a 196 x 96 client area becomes (2, 2, 198,
    // 98), and clipping it out keeps the border code off the contents.
    OffsetRect(CR, Origin.X - WR.Left, Origin.Y - WR.Top);
    R = Rect(0, 0, WR.Width(), WR.Height());
    ExcludeClipRect(Canvas, CR.Left, CR.Top, CR.Right, CR.Bottom);
  }
  // For a 200 x 100 window with bseSingle, all edges and a shadow, S is 2 and the inset 1: the
  // frame becomes (0, 0, 198, 98), then (1, 1, 197, 97), and the shadow rectangle (3, 3, 199, 99).
  const Integer S = GetShadowSize();
  R.Right -= S;
  R.Bottom -= S;
  const Integer Inset = GetBorderInset();
  InflateRect(R, -Inset, -Inset);
  ExcludeHiddenEdges(R);
  TRect ShadowRect = R;
  OffsetRect(ShadowRect, S, S);

  const TzoEdges E = Edges();
  UINT EdgeFlags = 0;
  if (E.Contains(egLeft)) EdgeFlags |= BF_LEFT;
  if (E.Contains(egTop)) EdgeFlags |= BF_TOP;
  if (E.Contains(egRight)) EdgeFlags |= BF_RIGHT;
  if (E.Contains(egBottom)) EdgeFlags |= BF_BOTTOM;

  switch (Style) {
    case bseSingle:
    case bseSingleOuter:
    case bseThick: {
      TOwnedPtr<TBrush> Border(New<TBrush>());
      Border->SetColor(BorderColor());
      // The clear brush makes Rectangle below draw only its outline, in the pen's colour, without
      // filling the inside.
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->Pen()->SetColor(AControl->Enabled() ? AColor : clBtnFace);
      const Integer W = GetBorderWidth();
      const bool Outer = Style == bseSingleOuter;
      if (E == AllEdges) {
        TRect Ring = R;
        // bseSingle gets one ring, bseThick and bseSingleOuter two. For bseSingleOuter the second
        // ring is then painted over with the pen, leaving one line of border colour outside and
        // one of the control's colour inside.
        for (Integer I = 0; I < W; ++I) {
          Canvas->FrameRectWith(Ring, Border.get());
          InflateRect(Ring, -1, -1);
        }
        if (Outer) {
          TRect Inner = R;
          InflateRect(Inner, -1, -1);
          Canvas->Rectangle(Inner);
        }
      } else {
        const bool L = E.Contains(egLeft), T = E.Contains(egTop), Rt = E.Contains(egRight),
                   B = E.Contains(egBottom);
        // With the top edge hidden, ExcludeHiddenEdges has moved R.Top down by W. Starting the
        // side strips W higher brings them back to the frame's original top.
        const Integer StripTop = T ? R.Top : R.Top - W;
        if (L) Canvas->FillRectWith(Rect(R.Left, StripTop, R.Left + W, R.Bottom), Border.get());
        if (T) Canvas->FillRectWith(Rect(R.Left, R.Top, R.Right, R.Top + W), Border.get());
        if (Rt)
          Canvas->FillRectWith(Rect(R.Right - W, StripTop, R.Right, R.Bottom), Border.get());
        if (B) Canvas->FillRectWith(Rect(R.Left, R.Bottom - W, R.Right, R.Bottom), Border.get());
        if (Outer) {
          // The inner line of each present strip; its ends stop short of the present
          // neighbouring strips (LineTo leaves the end point out).
          const Integer Y1 = T ? R.Top + 1 : R.Top, Y2 = B ? R.Bottom - 1 : R.Bottom;
          const Integer X1 = L ? R.Left + 1 : R.Left, X2 = Rt ? R.Right - 1 : R.Right;
          if (L) {
            Canvas->MoveTo(R.Left + 1, Y1);
            Canvas->LineTo(R.Left + 1, Y2);
          }
          if (T) {
            Canvas->MoveTo(X1, R.Top + 1);
            Canvas->LineTo(X2, R.Top + 1);
          }
          if (Rt) {
            Canvas->MoveTo(R.Right - 2, Y1);
            Canvas->LineTo(R.Right - 2, Y2);
          }
          if (B) {
            Canvas->MoveTo(X1, R.Bottom - 2);
            Canvas->LineTo(X2, R.Bottom - 2);
          }
        }
      }
      break;
    }
    case bseSoft: {
      TRect Frame = R;
      if (OuterFlat) {
        // BF_ADJUST shrinks Frame by the edge just drawn, so the second call lands inside the
        // first; without it both would paint the same pixels. The two branches swap which bevel is
        // outermost.
        DrawEdge(Canvas, Frame, BDR_SUNKENINNER, EdgeFlags | BF_FLAT | BF_ADJUST);
        DrawEdge(Canvas, Frame, BDR_SUNKENOUTER, EdgeFlags);
      } else {
        DrawEdge(Canvas, Frame, BDR_SUNKENOUTER, EdgeFlags | BF_ADJUST);
        DrawEdge(Canvas, Frame, BDR_SUNKENINNER, EdgeFlags | BF_FLAT);
      }
      break;
    }
    case bseNative: {
      TRect Frame = R;
      DrawEdge(Canvas, Frame, EDGE_SUNKEN, EdgeFlags);
      break;
    }
    // bseNone and bseEmpty draw no frame, but the shadow below may still be painted.
    default: break;
  }

  // S can be 0 although Shadow is on, for a native border under themes. In the 200 x 100 example
  // above the strips are (3, 97, 199, 99) and (197, 3, 199, 99), the parts of the shadow rectangle
  // that stick out past the frame.
  if (HasShadow && S > 0) {
    TOwnedPtr<TBrush> ShadowBrush(New<TBrush>());
    ShadowBrush->SetColor(clBtnShadow);
    Canvas->FillRectWith(
        Rect(ShadowRect.Left, ShadowRect.Bottom - S, ShadowRect.Right, ShadowRect.Bottom),
        ShadowBrush.get());
    Canvas->FillRectWith(
        Rect(ShadowRect.Right - S, ShadowRect.Top, ShadowRect.Right, ShadowRect.Bottom),
        ShadowBrush.get());
  }
}

void TzoControlCustomStyle::DrawCheckBox(TWinControl*, TCanvas* Canvas, Integer Left,
                                         Integer Top, Integer State, bool Pressed,
                                         bool Enabled) {
  if (!Canvas) return;
  TRect R = Rect(Left, Top, Left + 13, Top + 13);
  Canvas->Brush()->SetStyle(bsClear);
  const TzoCheckBoxVisualStyle Look = CheckBoxStyle();
  // A State other than 1 or 2 is drawn unchecked. The grayed state needs both flags, since
  // DFCS_BUTTON3STATE selects the three-state box and DFCS_CHECKED its mark.
  UINT Flags = DFCS_BUTTONCHECK;
  if (State == 1) Flags = DFCS_CHECKED;
  if (State == 2) Flags = DFCS_CHECKED | DFCS_BUTTON3STATE;
  if (Look == cvsMono || Look == cvsFlat) Flags |= DFCS_FLAT;
  if (Pressed) Flags |= DFCS_PUSHED;
  if (!Enabled) Flags |= DFCS_INACTIVE;
  TRect Box = R;
  DrawFrameControl(Canvas, Box, DFC_BUTTON, Flags);
  TOwnedPtr<TBrush> Frame(New<TBrush>());
  if (Look == cvsFlat) {
    Frame->SetColor(clBtnShadow);
    Canvas->FrameRectWith(R, Frame.get());
  }
  // Repaints the ring just inside the outer one to soften the system's bevel: light for cvsSoft,
  // window colour for cvsMono and cvsFlat. It must follow DrawFrameControl, which would otherwise
  // cover it.
  if (Look != cvsNative) {
    Frame->SetColor(Look == cvsSoft ? cl3DLight : clWindow);
    TRect Inner = R;
    InflateRect(Inner, -1, -1);
    Canvas->FrameRectWith(Inner, Frame.get());
  }
}

void TzoControlCustomStyle::UpdateWindowRegion(TWinControl* AControl) {
  if (!AControl || !AControl->HandleAllocated()) return;
  const Integer Inset = GetBorderInset();
  const Integer S = GetShadowSize();
  // Must stay in step with the frame computed in DrawBorder, or the region would cut off painted
  // pixels. For 200 x 100 with bseSingle and a shadow it is (1, 1, 197, 97) joined with (3, 3,
  // 199, 99), which leaves out the top right and bottom left corners.
  TRect R = Rect(Inset, Inset, AControl->Width() - Inset - S, AControl->Height() - Inset - S);
  ExcludeHiddenEdges(R);
  HRGN Rgn = CreateRectRgnIndirect(R);
  if (Shadow()) {
    TRect Moved = R;
    OffsetRect(Moved, S, S);
    HRGN Second = CreateRectRgnIndirect(Moved);
    CombineRgn(Rgn, Rgn, Second, RGN_OR);
    // CombineRgn has copied the result into Rgn, so Second is freed here. Rgn is not: after a
    // successful SetWindowRgn the system owns it, and it must not be used or deleted.
    DeleteObject(Second);
  }
  SetWindowRgn(AControl->Handle(), Rgn, true);
}

// ---- TzoControlCustomStylist ---------------------------------------------------------------

TClass TzoControlCustomStylist::StaticClass() {
  static TClass C = TClassBuilder<TzoControlCustomStylist>("TzoControlCustomStylist",
                                                           TComponent::StaticClass())
                        .Build();
  return C;
}

TzoControlCustomStylist::TzoControlCustomStylist(TComponent* AOwner) : TComponent(AOwner) {}

void TzoControlCustomStylist::BeforeDestruction() {
  // Runs while the object is still whole and before the base class does its part, so the styles
  // can move to another stylist first.
  DetachStyles();
  TComponent::BeforeDestruction();
}

// Catches any style that joined after BeforeDestruction; with an empty list it does nothing.
TzoControlCustomStylist::~TzoControlCustomStylist() { DetachStyles(); }

void TzoControlCustomStylist::DetachStyles() {
  // The list is copied and emptied first, because StylistDestroyed can run StyleChanged overrides
  // that add or remove styles while the loop is going.
  const std::vector<TzoControlCustomStyle*> Snapshot = FStyles;
  FStyles.clear();
  for (TzoControlCustomStyle* Style : Snapshot) Style->StylistDestroyed(this);
  // A style that joined this stylist again meanwhile (it was its default) must not keep it.
  for (TzoControlCustomStyle* Style : std::vector<TzoControlCustomStyle*>(FStyles))
    Style->StylistDestroyed(this);
  FStyles.clear();
}

void TzoControlCustomStylist::Assign(TPersistent* Source) {
  // Each value that differs is broadcast separately, so one Assign can restyle every registered
  // style up to seven times.
  if (auto* S = dynamic_cast<TzoControlCustomStylist*>(Source)) {
    SetBorderColor(S->BorderColor());
    SetBorderStyle(S->BorderStyle());
    SetButtonStyle(S->ButtonStyle());
    SetCheckBoxStyle(S->CheckBoxStyle());
    SetEdges(S->Edges());
    SetShadow(S->Shadow());
    SetHotTrack(S->HotTrack());
    return;
  }
  TComponent::Assign(Source);
}

void TzoControlCustomStylist::AddStyle(TzoControlCustomStyle* Style) {
  // Null and duplicates are ignored, so a style is in the list at most once and gets one call per
  // broadcast.
  if (Style && std::find(FStyles.begin(), FStyles.end(), Style) == FStyles.end())
    FStyles.push_back(Style);
}

void TzoControlCustomStylist::RemoveStyle(TzoControlCustomStyle* Style) {
  FStyles.erase(std::remove(FStyles.begin(), FStyles.end(), Style), FStyles.end());
}

TzoControlCustomStyle* TzoControlCustomStylist::Styles(Integer Index) const {
  // An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
  // throws too.
  return FStyles.at(static_cast<size_t>(Index));
}

void TzoControlCustomStylist::Broadcast(bool ContentOnly) {
  // Each pointer is looked up in the live list before it is used, since an earlier StyleChanged
  // may have destroyed that style. Styles that join during the loop are not called.
  const std::vector<TzoControlCustomStyle*> Snapshot = FStyles;
  for (TzoControlCustomStyle* Style : Snapshot)
    if (std::find(FStyles.begin(), FStyles.end(), Style) != FStyles.end())
      Style->StyleChanged(ContentOnly);
}

// Setting an equal value is silent. Otherwise the field is stored before the broadcast, because
// the styles read it back through their getters.
#define LU_STYLIST_SETTER(Type, Name, ContentOnly)                   \
  void TzoControlCustomStylist::Set##Name(Type Value) {             \
    if (F##Name == Value) return;                                   \
    F##Name = Value;                                                \
    Broadcast(ContentOnly);                                         \
  }
LU_STYLIST_SETTER(TColor, BorderColor, false)
LU_STYLIST_SETTER(TzoBorderStyleEx, BorderStyle, false)
LU_STYLIST_SETTER(TzoButtonVisualStyle, ButtonStyle, true)
LU_STYLIST_SETTER(TzoCheckBoxVisualStyle, CheckBoxStyle, true)
LU_STYLIST_SETTER(TzoEdges, Edges, false)
LU_STYLIST_SETTER(bool, HotTrack, false)
LU_STYLIST_SETTER(bool, Shadow, false)
#undef LU_STYLIST_SETTER

TClass TzoEditStylist::StaticClass() {
  using S = TzoControlCustomStylist;
  // Each Default equals the matching field's initial value in TzoControlCustomStylist; change the
  // two together.
  static TClass C =
      TClassBuilder<TzoEditStylist>("TzoEditStylist", TzoControlCustomStylist::StaticClass())
          .Prop<&S::BorderColor, &S::SetBorderColor>("BorderColor", TypeInfo_TColor())
          .Default(clWindowFrame)
          .Prop<&S::BorderStyle, &S::SetBorderStyle>("BorderStyle", TypeInfo_TzoBorderStyleEx())
          .Default(bseNative)
          .Prop<&S::ButtonStyle, &S::SetButtonStyle>("ButtonStyle",
                                                     TypeInfo_TzoButtonVisualStyle())
          .Default(bvsDefault)
          .Prop<&S::Edges, &S::SetEdges>("Edges", TypeInfo_TzoEdges())
          .Default(AllEdges)
          .Prop<&S::HotTrack, &S::SetHotTrack>("HotTrack", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&S::Shadow, &S::SetShadow>("Shadow", TypeInfoOf<bool>())
          .Default(false)
          .Build();
  return C;
}

TzoCheckBoxEditStylist::TzoCheckBoxEditStylist(TComponent* AOwner) : TzoEditStylist(AOwner) {
  // No style can be registered yet, so the broadcast in the setter reaches nobody.
  SetBorderStyle(bseEmpty);
}

TClass TzoCheckBoxEditStylist::StaticClass() {
  using S = TzoControlCustomStylist;
  // BorderStyle is published again because its default here must match the bseEmpty set in the
  // constructor, not the inherited bseNative.
  static TClass C =
      TClassBuilder<TzoCheckBoxEditStylist>("TzoCheckBoxEditStylist",
                                            TzoEditStylist::StaticClass())
          .Publish("BorderStyle")
          .Default(bseEmpty)
          .Prop<&S::CheckBoxStyle, &S::SetCheckBoxStyle>("CheckBoxStyle",
                                                         TypeInfo_TzoCheckBoxVisualStyle())
          .Default(cvsNative)
          .Build();
  return C;
}

TClass TzoGridStylist::StaticClass() {
  using S = TzoControlCustomStylist;
  // The CheckBoxStyle default describes a newly made grid stylist. The shared DefaultGridStylist
  // differs from it, being set to cvsFlat in InitializeStyleUnit.
  static TClass C =
      TClassBuilder<TzoGridStylist>("TzoGridStylist", TzoControlCustomStylist::StaticClass())
          .Prop<&S::BorderColor, &S::SetBorderColor>("BorderColor", TypeInfo_TColor())
          .Default(clWindowFrame)
          .Prop<&S::BorderStyle, &S::SetBorderStyle>("BorderStyle", TypeInfo_TzoBorderStyleEx())
          .Default(bseNative)
          .Prop<&S::ButtonStyle, &S::SetButtonStyle>("ButtonStyle",
                                                     TypeInfo_TzoButtonVisualStyle())
          .Default(bvsDefault)
          .Prop<&S::CheckBoxStyle, &S::SetCheckBoxStyle>("CheckBoxStyle",
                                                         TypeInfo_TzoCheckBoxVisualStyle())
          .Default(cvsNative)
          .Prop<&S::Edges, &S::SetEdges>("Edges", TypeInfo_TzoEdges())
          .Default(AllEdges)
          .Prop<&S::HotTrack, &S::SetHotTrack>("HotTrack", TypeInfoOf<bool>())
          .Default(false)
          .Prop<&S::Shadow, &S::SetShadow>("Shadow", TypeInfoOf<bool>())
          .Default(false)
          .Build();
  return C;
}

// ---- the unit ------------------------------------------------------------------------------

void InitializeStyleUnit() {
  // The null tests make a repeated call harmless: existing stylists and the styles registered with
  // them are kept.
  if (!DefaultEditStylist) DefaultEditStylist = New<TzoEditStylist>(nullptr);
  if (!DefaultCheckBoxEditStylist)
    DefaultCheckBoxEditStylist = New<TzoCheckBoxEditStylist>(nullptr);
  if (!DefaultGridStylist) {
    DefaultGridStylist = New<TzoGridStylist>(nullptr);
    DefaultGridStylist->SetCheckBoxStyle(cvsFlat);
  }
}

// The edit stylist goes last because the base GetDefaultStylist returns it: a style that had one
// of the other two as its explicit stylist can still fall back to it when that one is freed.
void FinalizeStyleUnit() {
  FreeAndNil(DefaultGridStylist);
  FreeAndNil(DefaultCheckBoxEditStylist);
  FreeAndNil(DefaultEditStylist);
}

namespace {
// The runtime's units, in the program's unit order. One registrar keeps them in a fixed order
// (registrars in separate files would run in whatever order the linker chose):
//   lu_xptheme   the theme adapter, first: the styles ask UseXPThemes and paint through it;
//   lu_style     the default stylists, after it, so that they go before the adapter does.
// Neither needs the window layer's Forms unit at start-up; whichever side of it they land,
// a stylist freed at finalization detaches the styles of controls still alive.
struct TRuntimeUnits {
  TRuntimeUnits() {
    RegisterUnit("lu_xptheme", InitializeXPThemeUnit, FinalizeXPThemeUnit);
    RegisterUnit("lu_style", InitializeStyleUnit, FinalizeStyleUnit);
  }
} GRuntimeUnits;
}  // namespace
