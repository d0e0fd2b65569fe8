// The edit controls: TCustomEdit/TEdit (a text editor with caret, selection, undo and the
// clipboard: one line, or several with MultiLine for memo use) and TCustomMaskEdit/TMaskEdit
// (the same, typed through an edit mask).
//
// The editing itself is the window's default behaviour: it lives in DefaultHandler, so a
// descendant that consumes a key in KeyDown/KeyPress (Key := 0), or handles a message without
// calling the inherited handler, keeps it from the editor, as with a native edit window. A
// descendant that answers false from UsesNativeEdit has no editor at all (its window only
// paints what the descendant paints).
//
// Positions (SelStart, SelLength, EM_GETSEL/EM_SETSEL) count characters (code points).
// The edit messages and their parameters:
//   EM_GETSEL       WParam Integer* start, LParam Integer* end (either may be null);
//                   answers MakeLong(start, end)
//   EM_SETSEL       WParam start (the anchor), LParam end (the caret); start -1 drops the
//                   selection, end -1 is the end of the text; (MaxInt, -1) = caret at the end
//   EM_REPLACESEL   WParam can-undo, LParam const String*
//   EM_SETREADONLY  WParam bool
//   EM_SETRECT/EM_SETRECTNP  LParam const TRect* (null: the default rectangle), client
//                   coordinates; EM_GETRECT LParam TRect*
//   EM_SCROLLCARET  scrolls the caret into view
//   EM_GETMODIFY/EM_SETMODIFY, EM_CANUNDO, EM_UNDO, EM_EMPTYUNDOBUFFER,
//   EM_LIMITTEXT (WParam: 0 = no limit), EM_GETLIMITTEXT, EM_SETPASSWORDCHAR (WParam: 0 none),
//   EM_POSFROMCHAR (WParam index: MakeLong(x, y)), EM_CHARFROMPOS (LParam point: index)
//   WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, WM_UNDO (768 to 772)
// Keys of the editor: Left/Right (Ctrl: by word), Home/End, with Shift extending; Delete,
// Backspace (Ctrl: the word before); Shift+Delete cut, Ctrl+Insert copy, Shift+Insert paste;
// the characters Ctrl+A select all, Ctrl+C copy, Ctrl+V paste, Ctrl+X cut, Ctrl+Z and
// Alt+Backspace undo. A change refused (read-only, full, masked) beeps.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/editmask.h"
#include "platform/ui/forms.h"

// ---- edit styles and messages, numbered as the host API numbers them ------------------------
enum : uint32_t {
  ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100, ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800,
  ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000,
};
enum : UINT {
  EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3,
  EM_SETRECTNP = 0x00B4, EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9,
  EM_GETLINECOUNT = 0x00BA, EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5,
  EM_SETLIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_SETPASSWORDCHAR = 0x00CC,
  EM_EMPTYUNDOBUFFER = 0x00CD, EM_SETREADONLY = 0x00CF, EM_GETLIMITTEXT = 0x00D5,
  EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7,
};
// Notification codes (HiWord of WM_COMMAND's WParam) an edit sends its parent.
enum : Word {
  EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_MAXTEXT = 0x0501
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
PTypeInfo TypeInfo_TEditCharCase();
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
PTypeInfo TypeInfo_TScrollStyle();

// A line of a multi-line edit as laid out: characters [Start, Start + Length) of the text,
// without the line break.
struct TEditLine {
  Integer Start = 0;
  Integer Length = 0;
};

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // ---- properties ----
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool V) { FAutoSelect = V; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle V);
  TEditCharCase CharCase() const { return FCharCase; }
  // Converts the text as well.
  void SetCharCase(TEditCharCase V);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool V);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer V);
  bool Modified() const { return FModified; }
  void SetModified(bool V) { FModified = V; }
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char V);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  bool CanUndo() const { return FCanUndo; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent V) { FOnChange = std::move(V); }

  // ---- multi-line mode (memo use; the descendants that need it publish these) ----
  // Lines break at LF, CR LF or CR; a Return types LF. Up/Down/PageUp/PageDown move by lines,
  // Home/End to the ends of the line (Ctrl: of the text).
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool V);
  // Lines wrap at the last blank that fits (a word wider than the line breaks anywhere).
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle V);
  // Return and Tab are text (and the dialog codes say so).
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool V) { FWantReturns = V; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool V) { FWantTabs = V; }
  // The lines as laid out now (one line in single-line mode).
  std::vector<TEditLine> Lines();
  // The first line shown.
  Integer TopLine() const { return FTopLine; }

  // ---- selection, in characters ----
  Integer SelStart() const;
  void SetSelStart(Integer V);  // the caret there, nothing selected
  Integer SelLength() const;
  void SetSelLength(Integer V);  // from SelStart
  String SelText() const;
  void SetSelText(const String& V);  // replaces the selection (as a paste, with undo)
  void SelectAll();
  void ClearSelection() { Perform(WM_CLEAR, 0, 0); }
  void CopyToClipboard() { Perform(WM_COPY, 0, 0); }
  void CutToClipboard() { Perform(WM_CUT, 0, 0); }
  void PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }
  void Undo() { Perform(WM_UNDO, 0, 0); }
  void ClearUndo() { Perform(EM_EMPTYUNDOBUFFER, 0, 0); }
  void Clear() { SetText(""); }
  // The characters the edit holds (EditText for a mask edit), and their count.
  String EditBuffer() const { return FText; }
  Integer TextLength() const;

  // ---- the window ----
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void WMLButtonDown(TMessage& M) override;
  void WMLButtonDblClk(TMessage& M) override;
  void WMLButtonUp(TMessage& M) override;
  void WMMouseMove(TMessage& M) override;
  void CMEnter(TMessage& M) override;
  void CMFontChanged(TMessage& M) override;
  void WMSize(TMessage& M) override;
  void WMVScroll(TMessage& M) override;
  void WMHScroll(TMessage& M) override;
  // The text rectangle the editor lays its line in (client coordinates).
  TRect EditRect();
  // The client x of the boundary before character Index (scrolling applied).
  Integer CharX(Integer Index);
  // The character boundary nearest to a client x (on the caret's line when multi-line).
  Integer CharFromX(Integer X);
  // The client point (top of the line) of the boundary before character Index, and the
  // boundary nearest to a client point.
  TPoint CharPos(Integer Index);
  Integer CharFromPoint(Integer X, Integer Y);
  Integer ScrollX() const { return FScrollX; }

 protected:
  ~TCustomEdit() override;
  void SetTextBuf(const String& V) override;
  // OnChange; called after every change of the text, typed or set.
  virtual void Change();
  // Whether the edit is logically multi-line (memo use): only then may a paste keep line
  // breaks, whatever the window's ES_MULTILINE says.
  virtual bool MultiLineMode() const { return FMultiLine; }
  // False: no editor behind the window (DefaultHandler passes every message on).
  virtual bool UsesNativeEdit() const { return true; }
  // The editor's changes of the text, overridden by the mask edit:
  //   InsertText: typing or pasting S over the selection (false: refused, nothing changed);
  //   DeleteText: Backspace (Forward false) or Delete without a selection, or the selection.
  virtual bool InsertText(const String& S);
  virtual bool DeleteText(bool Forward, bool ByWord);
  // Puts a new text made by the editor (undo kept, Modified set, OnChange) with the caret at
  // Caret and the anchor at Anchor.
  void SetEditorText(const String& S, Integer Anchor, Integer Caret);
  // Sets the selection (anchor and caret, clamped) and repaints.
  void SetSel(Integer Anchor, Integer Caret);
  Integer SelAnchor() const { return FAnchor; }
  Integer Caret() const { return FCaret; }
  void ScrollCaret();
  // The text as painted (PasswordChar applied).
  String DisplayText() const;
  // Paints the editor into the client area of DC.
  virtual void PaintEditor(HDC DC);
  // Multi-line mode: pixels from the text rectangle's left edge to where a line LineWidth
  // wide starts in a rectangle AreaWidth wide (0: every line at the left).
  virtual Integer LineOffset(Integer LineWidth, Integer AreaWidth) {
    (void)LineWidth;
    (void)AreaWidth;
    return 0;
  }
  // Multi-line mode: the vertical bar stays, disabled, while everything fits (false: it
  // hides then).
  virtual bool KeepScrollBars() const { return true; }
  void AdjustHeight();
  TCanvas* MeasureCanvas();

 private:
  void DoCopy();
  void DoPaste();
  void DoUndo();
  void Beep();
  void KeyNav(Word Key, TShiftState Shift);
  Integer WordStart(Integer From) const;
  Integer WordEnd(Integer From) const;
  String ApplyCase(const String& S) const;
  Integer LineOf(const std::vector<TEditLine>& L, Integer Index) const;
  Integer LineHeight();
  Integer VisibleLines();
  void UpdateScrollBars();
  // The widest laid-out line in pixels (the horizontal range of a multi-line edit).
  Integer ContentWidth();
  void PaintLines(HDC DC, const TRect& R);

  bool FAutoSelect = true;
  bool FAutoSize = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  Integer FMaxLength = 0;
  bool FModified = false;
  Char FPasswordChar = 0;
  bool FReadOnly = false;
  bool FCanUndo = false;
  String FUndoText;
  Integer FUndoAnchor = 0, FUndoCaret = 0;
  Integer FAnchor = 0, FCaret = 0;
  Integer FScrollX = 0;
  bool FHasTextRect = false;
  TRect FTextRect{0, 0, 0, 0};
  bool FSelecting = false;
  TCanvas* FCanvas = nullptr;  // measures text (no surface)
  bool FMultiLine = false;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  Integer FTopLine = 0;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// A mask edit: with an EditMask the text is typed position by position through TEditMask;
// without one it is a plain edit. Text is the mask's Text, EditText what the window shows.
class TCustomMaskEdit : public TCustomEdit {
 public:
  explicit TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const String& EditMask() const { return FMask.Mask(); }
  // Keeps the Text, formatted by the new mask.
  void SetEditMask(const String& V);
  bool IsMasked() const { return FMask.IsMasked(); }
  String EditText() const { return FText; }
  void SetEditText(const String& V);
  const TEditMask& MaskEngine() const { return FMask; }
  // Whether every required position of the current entry is filled.
  bool Validate() const;
  // Raises EDBEditError when the entry is incomplete, after putting the focus back (unless
  // designing) and the caret on the first empty required position. The exit-time check.
  virtual void ValidateEdit();
  // Puts the caret on an editable position (the check after a successful exit).
  void CheckCursor();
  // Escape: back to the text as it was set last (by the program, or on entering).
  void Reset();
  void CMExit(TMessage& M) override;
  void CMEnter(TMessage& M) override;
  // Escape is the mask edit's own while the entry is modified (it resets it).
  void CMWantSpecialKey(TMessage& M) override;

 protected:
  String GetText() const override;
  void SetTextBuf(const String& V) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool InsertText(const String& S) override;
  bool DeleteText(bool Forward, bool ByWord) override;
  // The Text the entry had when Reset would go back to it.
  String FOldEditText;

 private:
  mutable TEditMask FMask;  // follows the buffer (FText) lazily, e.g. after an undo
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// Registers TEdit and TMaskEdit for loading from form texts.
void RegisterStdEditClasses();
