// TRichEdit over the edit control's multi-line mode.
#include "platform/ui/richedit.h"

#include <vector>

#include "platform/classes/typinfo.h"

// Lines: the hard lines of the edit's text. A text that ends with a line break has no empty
// line after it (as a memo's lines), so Text "a\nb\n" is two lines; an empty text is none.
class TCustomRichEdit::TRichEditStrings : public TStrings {
 public:
  // The list holds no lines of its own: reads split the edit's current text and changes write the
  // whole text back, so the two cannot drift apart. The edit owns this object and frees it, hence
  // the plain pointer back.
  explicit TRichEditStrings(TCustomRichEdit* AEdit) : FEdit(AEdit) {}

  void Clear() override { Store({}); }
  void Delete(Integer Index) override {
    std::vector<String> L = Split();
    // Valid from 0 to the count less one. Since Store rejoins the lines with LF, a CR LF elsewhere
    // in the text is rewritten as well.
    Check(Index, static_cast<Integer>(L.size()) - 1);
    L.erase(L.begin() + Index);
    Store(L);
  }
  void Insert(Integer Index, const String& S) override {
    std::vector<String> L = Split();
    // Index may equal the count, which appends; on an empty text 0 is the one index accepted.
    Check(Index, static_cast<Integer>(L.size()));
    L.insert(L.begin() + Index, S);
    Store(L);
  }

 protected:
  String Get(Integer Index) const override {
    std::vector<String> L = Split();
    Check(Index, static_cast<Integer>(L.size()) - 1);
    return L[static_cast<size_t>(Index)];
  }
  // Splits the whole text on each call, as Get does, so a loop over the count and Get goes through
  // the full text at every step.
  Integer GetCount() const override { return static_cast<Integer>(Split().size()); }
  void Put(Integer Index, const String& S) override {
    std::vector<String> L = Split();
    Check(Index, static_cast<Integer>(L.size()) - 1);
    L[static_cast<size_t>(Index)] = S;
    Store(L);
  }
  // The text itself, line breaks as they are.
  String GetTextStr() const override { return FEdit->Text(); }
  // Bypasses Split and Store: the value is handed to the edit with its own line breaks.
  void SetTextStr(const String& Value) override { FEdit->SetText(Value); }

 private:
  // Max is the highest index accepted, inclusive. For an empty text Get, Put and Delete pass -1,
  // so no index gets through.
  void Check(Integer Index, Integer Max) const {
    if (Index < 0 || Index > Max) Error("List index out of bounds (%d)", Index);
  }
  // Breaks at CR LF, LF or CR.
  std::vector<String> Split() const {
    String T = FEdit->Text();
    std::vector<String> L;
    String Cur;
    for (size_t I = 0; I < T.size(); ++I) {
      char C = T[I];
      if (C == '\r' || C == '\n') {
        L.push_back(Cur);
        Cur.clear();
        // CR LF is one break: without this skip "a\r\nb" would read as "a", "" and "b".
        if (C == '\r' && I + 1 < T.size() && T[I + 1] == '\n') ++I;
        continue;
      }
      Cur += C;
    }
    // Keeps the text after the last break: "a\nb" needs it for "b", while "a\nb\n" leaves Cur
    // empty here and stays at two lines.
    if (!Cur.empty()) L.push_back(Cur);
    return L;
  }
  void Store(const std::vector<String>& L) {
    String T;
    for (size_t I = 0; I < L.size(); ++I) {
      // Breaks go between lines, not after them: "a" and "b" give "a\nb". A line that itself
      // contains a break comes back from the next Split as several lines.
      if (I) T += '\n';
      T += L[I];
    }
    // An empty last line needs its own break: "a\n" reads as the one line "a".
    if (!L.empty() && L.back().empty()) T += '\n';
    FEdit->SetText(T);
  }
  TCustomRichEdit* FEdit;
};

// ---- TCustomRichEdit -------------------------------------------------------------------------
TClass TCustomRichEdit::StaticClass() {
  // The local static is built on the first call, and the ancestor's class with it, as an argument.
  // The defaults of Alignment, HideScrollBars and PlainText repeat the field initialisers in the
  // class; change both together.
  static TClass C =
      TClassBuilder<TCustomRichEdit>("TCustomRichEdit", TCustomEdit::StaticClass())
          .Declare<&TCustomRichEdit::Alignment, &TCustomRichEdit::SetAlignment>(
              "Alignment", TypeInfo_TAlignment())
              .Default(taLeftJustify)
          .Declare<&TCustomRichEdit::HideScrollBars, &TCustomRichEdit::SetHideScrollBars>(
              "HideScrollBars", TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomRichEdit::Lines, &TCustomRichEdit::SetLines>("Lines",
                                                                       TypeInfoOf<TStrings*>())
          .Declare<&TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText>(
              "PlainText", TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TCustomEdit::ScrollBars, &TCustomEdit::SetScrollBars>("ScrollBars",
                                                                         TypeInfo_TScrollStyle())
              .Default(ssNone)
          .Declare<&TCustomEdit::WantReturns, &TCustomEdit::SetWantReturns>("WantReturns",
                                                                           TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomEdit::WantTabs, &TCustomEdit::SetWantTabs>("WantTabs",
                                                                     TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TCustomEdit::WordWrap, &TCustomEdit::SetWordWrap>("WordWrap",
                                                                     TypeInfoOf<bool>())
              .Default(true)
          .Build();
  return C;
}

TClass TRichEdit::StaticClass() {
  static TClass C =
      TClassBuilder<TRichEdit>("TRichEdit", TCustomRichEdit::StaticClass())
          .Publish("Align").Publish("Alignment").Publish("Anchors").Publish("BiDiMode")
          .Publish("BorderStyle").Publish("Color").Publish("Constraints").Publish("Ctl3D")
          .Publish("DragCursor").Publish("DragKind").Publish("DragMode").Publish("Enabled")
          .Publish("Font").Publish("HideScrollBars").Publish("HideSelection")
          .Publish("Lines").Publish("MaxLength").Publish("ParentBiDiMode")
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("PlainText").Publish("PopupMenu")
          .Publish("ReadOnly").Publish("ScrollBars").Publish("ShowHint").Publish("TabOrder")
          .Publish("TabStop").Publish("Visible").Publish("WantReturns").Publish("WantTabs")
          .Publish("WordWrap").Publish("OnChange").Publish("OnContextPopup")
          .Publish("OnDragDrop").Publish("OnDragOver").Publish("OnEndDrag").Publish("OnEnter")
          .Publish("OnExit").Publish("OnKeyDown").Publish("OnKeyPress").Publish("OnKeyUp")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnMouseWheel").Publish("OnMouseWheelDown").Publish("OnMouseWheelUp")
          .Publish("OnStartDrag")
          .Build();
  return C;
}

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetMultiLine(true);
  SetBounds(Left(), Top(), 185, 89);
  // FLines has no initialiser, so Lines() may be used from here on, not by the calls above.
  FLines = new TRichEditStrings(this);
}

TCustomRichEdit::~TCustomRichEdit() { FreeObject(FLines); }

void TCustomRichEdit::SetAlignment(TAlignment V) {
  if (FAlignment == V) return;
  FAlignment = V;
  // Realigning shifts the lines sideways, and the caret with them, so the caret is scrolled into
  // view before the repaint.
  Perform(EM_SCROLLCARET, 0, 0);
  Invalidate();
}

void TCustomRichEdit::SetHideScrollBars(bool V) {
  if (FHideScrollBars == V) return;
  // KeepScrollBars answers from this field, so it must hold the new value before the message below
  // updates the bars.
  FHideScrollBars = V;
  Perform(EM_SCROLLCARET, 0, 0);  // brings the bars up to date
}

// Right-aligned lines keep a pixel free for the caret at their end.
Integer TCustomRichEdit::LineOffset(Integer LineWidth, Integer AreaWidth) {
  // In an area 200 wide, a line of 150 starts at 49 when right-aligned and at 25 when centred. A
  // line wider than the area starts at 0, so that its beginning gets no negative offset.
  switch (FAlignment) {
    case taRightJustify: return std::max<Integer>(0, AreaWidth - LineWidth - 1);
    case taCenter: return std::max<Integer>(0, (AreaWidth - LineWidth) / 2);
    default: return 0;
  }
}
