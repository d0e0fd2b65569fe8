// Control styles and stylists: the non-client look of every grid and edit (border colour and
// style, button and check-box look, which edges have a border, hot tracking, a drop shadow).
// Each of the seven values is the style's own (set on that control) or its stylist's; a style
// without a stylist of its own follows the default stylist of its kind.
#pragma once

#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/types.h"

class TCanvas;
class TWinControl;
class TzoControlCustomStylist;

enum TzoBorderStyleEx { bseNone, bseSingle, bseSingleOuter, bseThick, bseSoft, bseNative, bseEmpty };
enum TzoButtonVisualStyle { bvsDefault, bvs3D, bvsSoft, bvsHotFlat, bvsSimple };
enum TzoCheckBoxVisualStyle { cvsNative, cvsSoft, cvsMono, cvsFlat };
// The set's bits are BF_LEFT 1, BF_TOP 2, BF_RIGHT 4, BF_BOTTOM 8 and go to DrawEdge as such.
enum TzoEdge { egLeft, egTop, egRight, egBottom };
using TzoEdges = TSet<TzoEdge>;
constexpr TzoEdges AllEdges{egLeft, egTop, egRight, egBottom};
enum TzoOverridenStyleValue {
  osvBorderColor, osvBorderStyle, osvButtonStyle, osvCheckBoxStyle, osvEdges, osvHotTrack, osvShadow
};
using TzoOverridenStyleValues = TSet<TzoOverridenStyleValue>;

PTypeInfo TypeInfo_TzoBorderStyleEx();
PTypeInfo TypeInfo_TzoButtonVisualStyle();
PTypeInfo TypeInfo_TzoCheckBoxVisualStyle();
PTypeInfo TypeInfo_TzoEdges();

// ---- TzoControlCustomStyle -----------------------------------------------------------------

// A control's style. It is registered with exactly one stylist at a time, its actual stylist:
// the explicit one, else the default of its kind (GetDefaultStylist). Descendants publish the
// values, each stored exactly when IsOverriden answers True for it.
//
// Reading a value:  own value when its bit is in OverridenValues
//                   else the actual stylist's value
//                   else (no stylist at all) the built-in default: clWindowFrame, bseNative,
//                   bvsDefault, cvsNative, all four edges, no hot tracking, no shadow
// Writing a value:  nothing when the bit is set and the value equal; else the value is stored,
//                   its bit set, and StyleChanged(content-only) follows: content-only for
//                   ButtonStyle and CheckBoxStyle, not for the other five
class TzoControlCustomStyle : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TzoControlCustomStyle(TWinControl* AControl);
  // Registers with the actual stylist (then the default one: the descendants' choice of
  // default is known only once they are whole).
  void AfterConstruction() override;
  ~TzoControlCustomStyle() override;

  // From another style: BorderColor, BorderStyle, ButtonStyle, Edges, Shadow and HotTrack, in
  // that order, take the other's effective values as own values; CheckBoxStyle and the
  // stylist stay. Any other source: the assignment error.
  void Assign(TPersistent* Source) override;

  // ---- the virtual operations, in slot order ----
  // The stylist used when none is set: DefaultEditStylist in the base.
  virtual TzoControlCustomStylist* GetDefaultStylist();
  // Whether the control counts as hot now: the effective HotTrack in the base.
  virtual bool IsHot();
  // Whether the outer edge is drawn flat when not hot: False in the base.
  virtual bool FlatOuterEdge();
  // A value changed; the base does nothing.
  virtual void StyleChanged(bool ContentOnly);

  TWinControl* Control() const { return FControl; }

  // ---- the stylist ----
  // The explicit stylist (nil when none) and the one the style follows now.
  TzoControlCustomStylist* Stylist() const { return FStylist; }
  TzoControlCustomStylist* ActualStylist();
  // Nothing for the same stylist; else leaves the current actual stylist (unless that one is
  // being destroyed), joins the new actual one (the default for nil), asks it for a free
  // notification to the control, and StyleChanged(False).
  void SetStylist(TzoControlCustomStylist* Value);
  // From the control's Notification: when AComponent is the explicit stylist, the style
  // follows its default again.
  void NotifyRemoval(TComponent* AComponent);
  // Called by a stylist that is being freed while this style is still registered with it.
  void StylistDestroyed(TzoControlCustomStylist* AStylist);

  // ---- values ----
  TzoOverridenStyleValues OverridenValues() const { return FOverridenValues; }
  // Clearing bits makes those values follow the stylist again; StyleChanged(False) on a change.
  void SetOverridenValues(TzoOverridenStyleValues Value);
  bool IsOverriden(TzoOverridenStyleValue Value) const { return FOverridenValues.Contains(Value); }

  TColor BorderColor();
  void SetBorderColor(TColor Value);
  TzoBorderStyleEx BorderStyle();
  void SetBorderStyle(TzoBorderStyleEx Value);
  TzoButtonVisualStyle ButtonStyle();
  void SetButtonStyle(TzoButtonVisualStyle Value);
  TzoCheckBoxVisualStyle CheckBoxStyle();
  void SetCheckBoxStyle(TzoCheckBoxVisualStyle Value);
  TzoEdges Edges();
  void SetEdges(TzoEdges Value);
  bool HotTrack();
  void SetHotTrack(bool Value);
  bool Shadow();
  void SetShadow(bool Value);

  // ---- derived values ----
  // The effective BorderStyle, promoted while IsHot and HotTrack:
  //   bseNone -> bseSoft; bseSingle, bseSingleOuter -> bseThick; bseSoft -> bseNative
  TzoBorderStyleEx ActualBorderStyle();
  // The effective ButtonStyle; bvsDefault follows the effective (not promoted) BorderStyle:
  //   bseNone bvsSimple; bseSingle, bseSingleOuter bvsHotFlat; bseSoft bvsSoft; others bvs3D
  // and while IsHot and HotTrack: bvsSoft -> bvs3D, bvsSimple -> bvsSoft.
  TzoButtonVisualStyle ActualButtonStyle();
  // By ActualBorderStyle: bseNone 0, bseSingle 1, every other style 2.
  Integer GetBorderWidth();
  // 2 - GetBorderWidth, on each side.
  Integer GetBorderInset();
  // 2 with Shadow, but 0 for a native border while UseXPThemes; 0 without Shadow.
  Integer GetShadowSize();
  // Each side whose edge is not in Edges moves in by GetBorderWidth; nothing for the
  // effective styles bseNone and bseEmpty, nor for bseNative while UseXPThemes.
  void ExcludeHiddenEdges(TRect& R);
  // Whether the control repaints on focus, enter, exit and mouse enter/leave:
  //   for buttons  UseXPThemes, or HotTrack with the effective ButtonStyle bvsDefault or
  //                bvsHotFlat
  //   otherwise    HotTrack while UseXPThemes is off
  bool NeedsHotTrackPaint(bool ForButtons);

  // ---- painting ----
  // The border and shadow on a canvas over the control's window device context; AColor is
  // the control's colour (the pen of the single-outer look).
  void DrawBorder(TWinControl* AControl, TCanvas* Canvas, TColor AColor);
  // A 13 x 13 check box at (Left, Top); State 0 unchecked, 1 checked, 2 grayed.
  void DrawCheckBox(TWinControl* AControl, TCanvas* Canvas, Integer Left, Integer Top,
                    Integer State, bool Pressed, bool Enabled);
  // The window region: the frame less the shadow and the hidden edges, with Shadow joined
  // with itself moved by the shadow size; redrawn at once. Nothing without a window.
  void UpdateWindowRegion(TWinControl* AControl);

 private:
  void Join(TzoControlCustomStylist* AStylist);
  void Leave();
  TzoControlCustomStylist* ValueSource();

  TWinControl* FControl;
  TzoOverridenStyleValues FOverridenValues;
  TColor FBorderColor = clWindowFrame;
  TzoBorderStyleEx FBorderStyle = bseNative;
  TzoButtonVisualStyle FButtonStyle = bvsDefault;
  TzoCheckBoxVisualStyle FCheckBoxStyle = cvsNative;
  TzoEdges FEdges = AllEdges;
  bool FHotTrack = false;
  bool FShadow = false;
  TzoControlCustomStylist* FStylist = nullptr;
  TzoControlCustomStylist* FRegistered = nullptr;  // the stylist this style is registered with
};

// ---- TzoControlCustomStylist ---------------------------------------------------------------

// A shared look that many controls follow. Writing a value that differs restyles every
// registered style, in registration order, over a snapshot of the list (a style that leaves
// during the broadcast is not called); content-only for ButtonStyle and CheckBoxStyle.
// A stylist being freed detaches the styles still registered with it: they follow their
// default stylist again (restyled when it was their explicit one).
class TzoControlCustomStylist : public TComponent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  explicit TzoControlCustomStylist(TComponent* AOwner);
  void BeforeDestruction() override;
  ~TzoControlCustomStylist() override;

  // From another stylist: the seven values through the setters, in the order BorderColor,
  // BorderStyle, ButtonStyle, CheckBoxStyle, Edges, Shadow, HotTrack. Any other source: the
  // assignment error.
  void Assign(TPersistent* Source) override;

  void AddStyle(TzoControlCustomStyle* Style);
  void RemoveStyle(TzoControlCustomStyle* Style);
  Integer StyleCount() const { return static_cast<Integer>(FStyles.size()); }
  TzoControlCustomStyle* Styles(Integer Index) const;

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TzoBorderStyleEx BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TzoBorderStyleEx Value);
  TzoButtonVisualStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TzoButtonVisualStyle Value);
  TzoCheckBoxVisualStyle CheckBoxStyle() const { return FCheckBoxStyle; }
  void SetCheckBoxStyle(TzoCheckBoxVisualStyle Value);
  TzoEdges Edges() const { return FEdges; }
  void SetEdges(TzoEdges Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value);

 private:
  void Broadcast(bool ContentOnly);
  void DetachStyles();

  TColor FBorderColor = clWindowFrame;
  TzoBorderStyleEx FBorderStyle = bseNative;
  TzoButtonVisualStyle FButtonStyle = bvsDefault;
  TzoCheckBoxVisualStyle FCheckBoxStyle = cvsNative;
  TzoEdges FEdges = AllEdges;
  bool FHotTrack = false;
  bool FShadow = false;
  std::vector<TzoControlCustomStyle*> FStyles;
};

// Publishes BorderColor, BorderStyle, ButtonStyle, Edges, HotTrack and Shadow.
class TzoEditStylist : public TzoControlCustomStylist {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TzoEditStylist(TComponent* AOwner) : TzoControlCustomStylist(AOwner) {}
};

// As the edit stylist with BorderStyle bseEmpty by default, and CheckBoxStyle published.
class TzoCheckBoxEditStylist : public TzoEditStylist {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TzoCheckBoxEditStylist(TComponent* AOwner);
};

// Publishes all seven values.
class TzoGridStylist : public TzoControlCustomStylist {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TzoGridStylist(TComponent* AOwner) : TzoControlCustomStylist(AOwner) {}
};

// The defaults, made by the unit's initialization without owner and freed by its
// finalization: the edit stylist with its defaults, the check-box edit stylist (bseEmpty) and
// the grid stylist with CheckBoxStyle cvsFlat.
extern TzoEditStylist* DefaultEditStylist;
extern TzoCheckBoxEditStylist* DefaultCheckBoxEditStylist;
extern TzoGridStylist* DefaultGridStylist;

void InitializeStyleUnit();
void FinalizeStyleUnit();
