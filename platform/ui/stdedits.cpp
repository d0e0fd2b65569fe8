/*
 * Implements edit controls that keep, lay out and paint their own text. FText holds the text,
 * FAnchor and FCaret hold the selection in characters, and FScrollX and FTopLine say which part
 * shows. Many setters, keys and menu-style commands are turned into EM_ and WM_ messages answered
 * in DefaultHandler. Edits by the user go through InsertText or DeleteText to SetEditorText, which
 * saves the undo state, stores the text, moves the caret and then fires the change event. The line
 * layout is worked out afresh from the text on each use. The masked edit overrides the insert and
 * delete steps to run them through FMask, which it first brings level with FText.
 */
#include "platform/ui/stdedits.h"

#include <algorithm>

#include "platform/ui/clipboard.h"

namespace {
// Reported by EM_GETLIMITTEXT when FMaxLength is 0, which stands for no limit.
constexpr Integer kMaxInt = 2147483647;

// Lo must not exceed Hi. Callers clamp to an index range such as 0 to the text length, so the
// result is an index they can use at once.
Integer Clamp(Integer V, Integer Lo, Integer Hi) { return V < Lo ? Lo : (V > Hi ? Hi : V); }
bool IsWordChar(Char C) { return IsCharAlphaNumeric(C) || C == U'_'; }
// Counts decoded UTF-32 characters, the unit of FAnchor, FCaret and FMaxLength. FText.size()
// counts the String's own units and may be larger, so the two must not be mixed.
Integer CharCount(const String& S) { return static_cast<Integer>(TextToChars(S).size()); }
// The characters [From, From + Count) of a text, cut to what it has.
std::u32string Slice(const std::u32string& S, Integer From, Integer Count) {
  // From is clamped first so that N - From cannot be negative when it bounds Count; substr would
  // throw for a start past the end. Slice("abc", 2, 5) gives "c". A negative From becomes 0
  // without shortening Count.
  Integer N = static_cast<Integer>(S.size());
  From = Clamp(From, 0, N);
  Count = Clamp(Count, 0, N - From);
  return S.substr(static_cast<size_t>(From), static_cast<size_t>(Count));
}
}  // namespace

PTypeInfo TypeInfo_TEditCharCase() {
  // Built on the first call and kept, so later calls return the same pointer.
  static PTypeInfo T =
      NewEnumTypeInfo("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  return T;
}

PTypeInfo TypeInfo_TScrollStyle() {
  static PTypeInfo T =
      NewEnumTypeInfo("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  return T;
}

// ---- TCustomEdit ----------------------------------------------------------------------------
TClass TCustomEdit::StaticClass() {
  // Built once, on the first call. The parent's StaticClass() is an argument of the builder, so
  // the ancestor's class exists before this one. Each property is bound to its getter and setter
  // rather than to the field.
  static TClass C =
      TClassBuilder<TCustomEdit>("TCustomEdit", TWinControl::StaticClass())
          .Declare<&TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect>("AutoSelect",
                                                                         TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize>("AutoSize",
                                                                     TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle>(
              "BorderStyle", TypeInfo_TFormBorderStyle())
              .Default(bsSingle)
          .Declare<&TCustomEdit::CharCase, &TCustomEdit::SetCharCase>("CharCase",
                                                                     TypeInfo_TEditCharCase())
              .Default(ecNormal)
          .Declare<&TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection>(
              "HideSelection", TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength>("MaxLength",
                                                                       TypeInfoOf<Integer>())
              .Default(0)
          .Declare<&TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar>(
              "PasswordChar", TypeInfoOf<Char>())
              .Default(0)
          .Declare<&TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly>("ReadOnly",
                                                                     TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TCustomEdit::OnChange, &TCustomEdit::SetOnChange>("OnChange",
                                                                     TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  // csFixedHeight goes with AutoSize in a one-line edit; SetAutoSize and SetMultiLine keep the two
  // in step later.
  SetControlStyle({csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight});
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  // A canvas of its own for measuring, so that text widths can be worked out outside painting. The
  // destructor frees it.
  FCanvas = new TCanvas();
}

TCustomEdit::~TCustomEdit() { FreeObject(FCanvas); }

// ---- properties ----
void TCustomEdit::SetAutoSize(bool V) {
  if (FAutoSize == V) return;
  FAutoSize = V;
  TControlStyle S = ControlStyle();
  if (V) S.Include(csFixedHeight);
  else S.Exclude(csFixedHeight);
  // AdjustHeight returns at once when AutoSize has just been turned off, so the control then keeps
  // its present height.
  SetControlStyle(S);
  AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle V) {
  if (FBorderStyle == V) return;
  FBorderStyle = V;
  // The border is chosen in CreateParams, so an existing window has to be made again. The height
  // follows, because AdjustHeight allows a different frame for each border.
  if (HandleAllocated()) RecreateWnd();
  AdjustHeight();
}

String TCustomEdit::ApplyCase(const String& S) const {
  switch (FCharCase) {
    case ecUpperCase: return AnsiUpperCase(S);
    case ecLowerCase: return AnsiLowerCase(S);
    default: return S;
  }
}

void TCustomEdit::SetCharCase(TEditCharCase V) {
  if (FCharCase == V) return;
  FCharCase = V;
  // The case is also a window style set in CreateParams. The text already there is converted
  // afterwards; going back to ecNormal leaves it as it is, since ApplyCase then returns its
  // argument. The undo state and FModified are not touched, because this does not pass through
  // SetEditorText.
  if (HandleAllocated()) RecreateWnd();
  String S = ApplyCase(FText);
  if (S != FText) {
    // One code point per code point: the selection stays where it was.
    Integer A = FAnchor, C = FCaret;
    FText = S;
    if (HandleAllocated()) SetWindowText(Handle(), S);
    SetSel(A, C);
    Change();
  }
}

void TCustomEdit::SetHideSelection(bool V) {
  if (FHideSelection == V) return;
  FHideSelection = V;
  Invalidate();
}

void TCustomEdit::SetMaxLength(Integer V) {
  // A negative limit means none. The field itself is written by the EM_LIMITTEXT case of
  // DefaultHandler, so the property and the message share one path.
  if (V < 0) V = 0;
  Perform(EM_LIMITTEXT, static_cast<WPARAM>(V), 0);
}

void TCustomEdit::SetPasswordChar(Char V) {
  if (FPasswordChar == V) return;
  Perform(EM_SETPASSWORDCHAR, static_cast<WPARAM>(V), 0);
}

void TCustomEdit::SetReadOnly(bool V) { Perform(EM_SETREADONLY, V ? 1 : 0, 0); }

Integer TCustomEdit::TextLength() const { return CharCount(FText); }

// ---- selection ----
Integer TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
// The caret may stand before the anchor. With FAnchor 5 and FCaret 2 the selection starts at 2 and
// is 3 long.
Integer TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

void TCustomEdit::SetSelStart(Integer V) {
  // Both ends get the same position, so any selection collapses to a caret at V. A V of -1 leaves
  // the caret in place, because EM_SETSEL reads a start of -1 as a request to drop the selection.
  Perform(EM_SETSEL, static_cast<WPARAM>(V), static_cast<LPARAM>(V));
}

void TCustomEdit::SetSelLength(Integer V) {
  // The start stays and the caret goes to the far end. Without the max, a length of -1 at start 0
  // would send an end of -1, which EM_SETSEL takes as the end of the text, and everything would be
  // selected.
  Integer S = SelStart();
  Perform(EM_SETSEL, static_cast<WPARAM>(S), static_cast<LPARAM>(S + std::max(V, 0)));
}

String TCustomEdit::SelText() const {
  return CharsToText(Slice(TextToChars(FText), SelStart(), SelLength()));
}

void TCustomEdit::SetSelText(const String& V) {
  // The message carries the address of the String object, not of a character buffer. The 0 in
  // WParam marks the change as one that cannot be undone.
  Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(&V));
}

// An end of -1 becomes the text length in the EM_SETSEL case, so the caret ends up after the last
// character.
void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, -1); }

void TCustomEdit::SetSel(Integer Anchor, Integer Caret) {
  // The ends are clamped against the current FText, so a caller that changes the text must store
  // it before calling this. Anchor may be greater than Caret.
  Integer N = TextLength();
  FAnchor = Clamp(Anchor, 0, N);
  FCaret = Clamp(Caret, 0, N);
  ScrollCaret();
  Invalidate();
}

// ---- changing the text ----
void TCustomEdit::SetTextBuf(const String& V) {
  String S = ApplyCase(V);
  // Compared before the text is handed to the base. Setting an equal text still resets the caret,
  // scrolling and undo, but fires no change event.
  bool Changed = S != FText;
  TWinControl::SetTextBuf(S);
  // A text set by the program starts afresh: caret at the start, not modified, no undo.
  FAnchor = FCaret = 0;
  FScrollX = 0;
  FTopLine = 0;
  FModified = false;
  FCanUndo = false;
  // Comes after FTopLine and FScrollX are reset, since the scroll bar positions are read from
  // them.
  UpdateScrollBars();
  Invalidate();
  if (Changed) Change();
}

void TCustomEdit::SetEditorText(const String& S, Integer Anchor, Integer Caret) {
  // An equal text only moves the selection: the undo state, the modified flag and the change event
  // are left alone.
  if (S != FText) {
    // The old text and selection must be saved before FText is overwritten. There is one such
    // snapshot, so each edit replaces the one before.
    FUndoText = FText;
    FUndoAnchor = FAnchor;
    FUndoCaret = FCaret;
    FCanUndo = true;
    FText = S;
    if (HandleAllocated()) SetWindowText(Handle(), S);
    FModified = true;
    // The selection is set after the text it is clamped to and before Change, so that an OnChange
    // handler finds a caret that fits the new text.
    SetSel(Anchor, Caret);
    Change();
    return;
  }
  SetSel(Anchor, Caret);
}

void TCustomEdit::Change() {
  if (FOnChange) FOnChange(this);
}

void TCustomEdit::Beep() { MessageBeep(0); }

bool TCustomEdit::InsertText(const String& S) {
  // False means that nothing was inserted and the caller beeps. A text cut down to the space left
  // still counts as inserted.
  if (FReadOnly) return false;
  std::u32string In = TextToChars(ApplyCase(S));
  if (!MultiLineMode()) {
    // A one-line edit takes a pasted text up to its first line break.
    size_t Br = In.find_first_of(U"\r\n");
    if (Br != std::u32string::npos) In.erase(Br);
  }
  std::u32string T = TextToChars(FText);
  Integer Start = SelStart(), Len = SelLength();
  if (FMaxLength > 0) {
    // The selection is about to be replaced, so its length counts as free. With a limit of 10, 8
    // characters and 3 of them selected, the room is 10 - (8 - 3) = 5. A text set by the program
    // may exceed the limit, which makes the room negative.
    Integer Room = FMaxLength - (static_cast<Integer>(T.size()) - Len);
    if (Room < 0) Room = 0;
    if (static_cast<Integer>(In.size()) > Room) {
      // With no room the edit is refused as a whole, so a selected part is not deleted either.
      if (Room == 0 && !In.empty()) return false;
      In.erase(static_cast<size_t>(Room));
    }
  }
  // Replaces the selection, or inserts at the caret when Len is 0. The caret then goes behind the
  // new characters.
  T.replace(static_cast<size_t>(Start), static_cast<size_t>(Len), In);
  Integer NewCaret = Start + static_cast<Integer>(In.size());
  SetEditorText(CharsToText(T), NewCaret, NewCaret);
  return true;
}

Integer TCustomEdit::WordStart(Integer From) const {
  std::u32string T = TextToChars(FText);
  // Steps back over separators first and then over the word before them. In "ab, cd" position 6
  // leads to 4, and position 4 leads to 0.
  Integer I = Clamp(From, 0, static_cast<Integer>(T.size()));
  while (I > 0 && !IsWordChar(T[static_cast<size_t>(I - 1)])) --I;
  while (I > 0 && IsWordChar(T[static_cast<size_t>(I - 1)])) --I;
  return I;
}

Integer TCustomEdit::WordEnd(Integer From) const {
  std::u32string T = TextToChars(FText);
  Integer N = static_cast<Integer>(T.size());
  // Steps over the rest of the word and then over the separators, so it stops where the next word
  // starts. In "ab, cd" position 0 leads to 4, and deleting a word forward takes the ", " with it.
  Integer I = Clamp(From, 0, N);
  while (I < N && IsWordChar(T[static_cast<size_t>(I)])) ++I;
  while (I < N && !IsWordChar(T[static_cast<size_t>(I)])) ++I;
  return I;
}

bool TCustomEdit::DeleteText(bool Forward, bool ByWord) {
  // False is returned for a read-only edit alone. Having nothing to delete counts as success, so
  // no beep follows at either end of the text.
  if (FReadOnly) return false;
  std::u32string T = TextToChars(FText);
  Integer Start = SelStart(), Len = SelLength();
  // A selection is deleted as it is, and Forward and ByWord play no part. They matter when there
  // is just a caret.
  if (Len == 0) {
    Integer N = static_cast<Integer>(T.size());
    // Tests both bounds itself, so the caller may pass Start - 2 even when Start is 1.
    auto IsPair = [&T, N](Integer I) {  // a CR LF line break starts at I
      return I >= 0 && I + 1 < N && T[static_cast<size_t>(I)] == U'\r' &&
             T[static_cast<size_t>(I + 1)] == U'\n';
    };
    if (Forward) {
      if (Start >= N) return true;  // nothing after the caret: nothing to do
      Len = ByWord ? WordEnd(Start) - Start : (IsPair(Start) ? 2 : 1);
    } else {
      if (Start == 0) return true;
      // A CR LF goes as one unit. With the break at 3 and 4 and the caret at 5, IsPair(3) holds,
      // so From is 3 and two characters are removed.
      Integer From = ByWord ? WordStart(Start) : (IsPair(Start - 2) ? Start - 2 : Start - 1);
      Len = Start - From;
      Start = From;
    }
  }
  T.erase(static_cast<size_t>(Start), static_cast<size_t>(Len));
  SetEditorText(CharsToText(T), Start, Start);
  return true;
}

void TCustomEdit::DoCopy() {
  // Without a selection the clipboard keeps what it holds.
  if (FPasswordChar != 0 || SelLength() == 0) return;  // a password is never copied out
  Clipboard()->SetAsText(SelText());
}

void TCustomEdit::DoPaste() {
  // A clipboard without text is passed over silently; the beep is for a text the edit refused.
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  String S = Clipboard()->AsText();
  if (!InsertText(S)) Beep();
}

void TCustomEdit::DoUndo() {
  if (!FCanUndo || FReadOnly) return;
  // One level, as the native edit: undoing again redoes.
  String T = FUndoText;
  Integer A = FUndoAnchor, C = FUndoCaret;
  // T has to be a copy. SetEditorText takes its text by reference and overwrites FUndoText with
  // the current text before it stores the new one, so passing FUndoText itself would undo nothing.
  SetEditorText(T, A, C);
}

// ---- keys ----
void TCustomEdit::KeyNav(Word Key, TShiftState Shift) {
  Integer N = TextLength();
  bool Ext = Shift.Contains(ssShift), Ctrl = Shift.Contains(ssCtrl);
  Integer C = FCaret;
  // These keys depend on the line layout. Home and End with Ctrl go to the ends of the whole text
  // and are left to the switch below, as are the keys of a one-line edit.
  if (MultiLineMode() && (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT ||
                          ((Key == VK_HOME || Key == VK_END) && !Ctrl))) {
    std::vector<TEditLine> L = Lines();
    Integer Line = LineOf(L, FCaret);
    const TEditLine& E = L[static_cast<size_t>(Line)];
    if (Key == VK_HOME) C = E.Start;
    else if (Key == VK_END) C = E.Start + E.Length;
    else {
      Integer Step = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -VisibleLines()
                                                                                : VisibleLines();
      Integer To = Clamp(Line + Step, 0, static_cast<Integer>(L.size()) - 1);
      if (To == Line) {
        C = Step < 0 ? 0 : N;  // past the first or last line: to that end of the text
      } else {
        // The column is kept in pixels: the caret's X is looked up again in the target line. It is
        // not remembered between moves, so passing through a short line changes the column for the
        // lines after it.
        TPoint P = CharPos(FCaret);
        TRect R = EditRect();
        C = CharFromPoint(P.X, R.Top + (To - FTopLine) * LineHeight());
      }
    }
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends meet at
    // the new caret.
    SetSel(Ext ? FAnchor : C, C);
    return;
  }
  switch (Key) {
    case VK_LEFT:
      // A plain Left with a selection goes to its start instead of moving one character, and Right
      // goes to its end in the same way. With Ctrl the step is a word from the caret.
      if (!Ext && SelLength() > 0 && !Ctrl) C = SelStart();
      else C = Ctrl ? WordStart(FCaret) : FCaret - 1;
      break;
    case VK_RIGHT:
      if (!Ext && SelLength() > 0 && !Ctrl) C = SelStart() + SelLength();
      else C = Ctrl ? WordEnd(FCaret) : FCaret + 1;
      break;
    case VK_HOME: C = 0; break;
    case VK_END: C = N; break;
    default: return;
  }
  // The steps above may give -1 or N + 1 at the ends of the text.
  C = Clamp(C, 0, N);
  // Never between the two characters of a CR LF line break.
  std::u32string T = TextToChars(FText);
  // With a break at 3 and 4, Left from 5 gives 4, which lies between the two; since 4 is less than
  // 5 it goes on to 3. Right from 3 gives 4 as well and goes on to 5.
  if (C > 0 && C < N && T[static_cast<size_t>(C - 1)] == U'\r' &&
      T[static_cast<size_t>(C)] == U'\n')
    C += C < FCaret ? -1 : 1;
  SetSel(Ext ? FAnchor : C, C);
}

// ---- the editor ----
void TCustomEdit::DefaultHandler(TMessage& M) {
  // When UsesNativeEdit() is false the base gets every message. Setters that merely perform a
  // message, such as SetReadOnly, then depend on what the base does with it.
  if (!UsesNativeEdit()) {
    TWinControl::DefaultHandler(M);
    return;
  }
  switch (M.Msg) {
    case WM_GETTEXT:
      // LParam points to a String, and no buffer size is read from WParam. The result counts
      // String units, not characters as TextLength does.
      if (M.LParam) *reinterpret_cast<String*>(M.LParam) = FText;
      M.Result = static_cast<LRESULT>(FText.size());
      return;
    case WM_GETTEXTLENGTH: M.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_GETDLGCODE:
      M.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      // Claims Return for the text. Without this a dialog would use the key for its default
      // button, and without DLGC_WANTTAB it would use Tab to move the focus.
      if (MultiLineMode() && FWantReturns) M.Result |= DLGC_WANTALLKEYS;
      if (MultiLineMode() && FWantTabs) M.Result |= DLGC_WANTTAB;
      return;
    case WM_PAINT:
      // The editor paints here when a DC comes in WParam; otherwise the message goes on to the
      // base.
      if (M.WParam) {
        PaintEditor(reinterpret_cast<HDC>(M.WParam));
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // A focus change ends a drag selection. The base still handles the message afterwards.
      FSelecting = false;
      Invalidate();  // the caret and the hidden selection
      break;
    case WM_SETCURSOR:
      // The I-beam is for the client area; the border and the scroll bars get their cursor from
      // the base.
      if (static_cast<HWND>(M.WParam) == Handle() &&
          static_cast<SmallInt>(LoWord(static_cast<NativeUInt>(M.LParam))) == HTCLIENT) {
        ::SetCursor(ScreenCursorHandle(crIBeam));
        M.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN: {
      Word Key = LoWord(M.WParam);
      TShiftState Shift = KeyDataToShiftState(M.LParam) + GetCurrentShiftState();
      switch (Key) {
        case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
          // This break leaves the inner switch, so a one-line edit passes the vertical keys on to
          // the base handler.
          if (!MultiLineMode()) break;
          [[fallthrough]];
        case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
          KeyNav(Key, Shift);
          M.Result = 0;
          return;
        case VK_DELETE:
          // Shift+Delete cuts and Ctrl+Delete removes up to the next word. The cut goes through
          // WM_CUT so that its password and read-only rules apply here too.
          if (Shift.Contains(ssShift)) Perform(WM_CUT, 0, 0);
          else if (!DeleteText(true, Shift.Contains(ssCtrl))) Beep();
          M.Result = 0;
          return;
        case VK_INSERT:
          // Ctrl+Insert copies and Shift+Insert pastes. Insert alone is swallowed, since there is
          // no overwrite mode.
          if (Shift.Contains(ssCtrl)) Perform(WM_COPY, 0, 0);
          else if (Shift.Contains(ssShift)) Perform(WM_PASTE, 0, 0);
          M.Result = 0;
          return;
      }
      break;
    }
    case WM_CHAR: {
      Char Ch = static_cast<Char>(M.WParam);
      M.Result = 0;
      // A letter typed with Ctrl arrives as its place in the alphabet: 1 is Ctrl+A, 3 is Ctrl+C,
      // 22 is Ctrl+V, 24 is Ctrl+X and 26 is Ctrl+Z. Backspace is 8.
      switch (Ch) {
        case 1: SelectAll(); return;
        case 3: Perform(WM_COPY, 0, 0); return;
        case 22: Perform(WM_PASTE, 0, 0); return;
        case 24: Perform(WM_CUT, 0, 0); return;
        case 26: Perform(WM_UNDO, 0, 0); return;
        case 8:
          if (!DeleteText(false, false)) Beep();
          return;
        case 127:  // Ctrl+Backspace
          if (!DeleteText(false, true)) Beep();
          return;
      }
      if (MultiLineMode() && (Ch == 13 || (Ch == 9 && FWantTabs))) {
        // Return is stored as a single LF. Lines() accepts LF, CR and CR LF alike, so texts with
        // mixed breaks lay out correctly.
        if (!InsertText(Ch == 13 ? "\n" : "\t")) Beep();
        return;
      }
      if (Ch < 32) return;  // Return, Tab, Escape and other controls: not text here
      if (!InsertText(CharToUTF8(Ch))) Beep();
      return;
    }
    case WM_SYSCHAR:
      // Alt+Backspace, the older key for undo.
      if (M.WParam == VK_BACK) {
        Perform(WM_UNDO, 0, 0);
        M.Result = 0;
        return;
      }
      break;
    case WM_CUT:
      // A password is neither copied nor removed by a cut, and there is no beep.
      if (FPasswordChar != 0) return;
      if (FReadOnly) {
        Beep();
        return;
      }
      DoCopy();
      // The length test is needed because DeleteText without a selection would remove the
      // character after the caret. WM_CLEAR tests it for the same reason.
      if (SelLength() > 0) DeleteText(true, false);
      return;
    case WM_COPY: DoCopy(); return;
    case WM_PASTE: DoPaste(); return;
    case WM_CLEAR:
      if (SelLength() == 0) return;
      if (!DeleteText(true, false)) Beep();
      return;
    case WM_UNDO:
    case EM_UNDO:
      // The answer is taken before the undo runs, from the same two conditions that DoUndo tests.
      M.Result = FCanUndo && !FReadOnly;
      DoUndo();
      return;
    case EM_GETSEL: {
      Integer S = SelStart(), E = SelStart() + SelLength();
      // The pointers receive full Integer positions, while the packed result has 16 bits for each
      // end. Either pointer may be null.
      if (M.WParam) *reinterpret_cast<Integer*>(M.WParam) = S;
      if (M.LParam) *reinterpret_cast<Integer*>(M.LParam) = E;
      M.Result = MakeLong(S, E);
      return;
    }
    case EM_SETSEL: {
      // The cast through the signed native type brings back a -1 sent as WPARAM. S becomes the
      // anchor and E the caret, so an S greater than E gives a selection with the caret at its
      // front.
      Integer S = static_cast<Integer>(static_cast<NativeInt>(M.WParam));
      Integer E = static_cast<Integer>(M.LParam);
      Integer N = TextLength();
      if (S == -1) {  // drop the selection, the caret stays
        SetSel(FCaret, FCaret);
        return;
      }
      if (E < 0) E = N;
      SetSel(S, E);
      return;
    }
    case EM_REPLACESEL:
      if (M.LParam && !InsertText(*reinterpret_cast<const String*>(M.LParam))) Beep();
      // WParam says whether the change may be undone. SetEditorText has just set FCanUndo, so it
      // is cleared after the insertion.
      if (M.WParam == 0) FCanUndo = false;
      return;
    case EM_SETREADONLY:
      FReadOnly = M.WParam != 0;
      if (HandleAllocated()) {
        // Keeps the style of a live window in step with the field. Without a window, CreateParams
        // sets the bit later.
        uint32_t St = GetWindowStyle(Handle());
        SetWindowStyle(Handle(), FReadOnly ? (St | ES_READONLY) : (St & ~ES_READONLY));
      }
      Invalidate();
      M.Result = 1;
      return;
    case EM_GETRECT:
      if (M.LParam) *reinterpret_cast<TRect*>(M.LParam) = EditRect();
      return;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // A null LParam drops the given rectangle, and EditRect goes back to the client area.
      // EM_SETRECTNP asks for no repaint of its own, though ScrollCaret still repaints if the view
      // moves.
      FHasTextRect = M.LParam != 0;
      if (FHasTextRect) FTextRect = *reinterpret_cast<const TRect*>(M.LParam);
      ScrollCaret();
      if (M.Msg == EM_SETRECT) Invalidate();
      return;
    case EM_SCROLLCARET: ScrollCaret(); M.Result = 1; return;
    case EM_GETMODIFY: M.Result = FModified; return;
    case EM_SETMODIFY: FModified = M.WParam != 0; return;
    case EM_CANUNDO: M.Result = FCanUndo; return;
    case EM_EMPTYUNDOBUFFER: FCanUndo = false; FUndoText.clear(); return;
    // A text already longer than the limit is not cut; the limit is applied in InsertText.
    case EM_LIMITTEXT: FMaxLength = static_cast<Integer>(M.WParam); return;
    case EM_GETLIMITTEXT: M.Result = FMaxLength > 0 ? FMaxLength : kMaxInt; return;
    case EM_SETPASSWORDCHAR:
      FPasswordChar = static_cast<Char>(M.WParam);
      if (HandleAllocated()) {
        uint32_t St = GetWindowStyle(Handle());
        SetWindowStyle(Handle(), FPasswordChar ? (St | ES_PASSWORD) : (St & ~ES_PASSWORD));
      }
      // The text shown now has other widths, so the scroll position has to be worked out again.
      ScrollCaret();
      Invalidate();
      return;
    case EM_GETLINECOUNT: M.Result = static_cast<LRESULT>(Lines().size()); return;
    case EM_POSFROMCHAR: {
      Integer I = static_cast<Integer>(M.WParam);
      // An index equal to the text length is valid and gives the position after the last
      // character.
      if (I < 0 || I > TextLength()) {
        M.Result = -1;
        return;
      }
      TPoint P = CharPos(I);
      M.Result = MakeLong(P.X, P.Y);
      return;
    }
    case EM_CHARFROMPOS:
      M.Result = CharFromPoint(GetXLParam(M.LParam), GetYLParam(M.LParam));
      return;
  }
  TWinControl::DefaultHandler(M);
}

void TCustomEdit::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_CTL3DCHANGED:
      // CreateParams picks the border by Ctl3D(), and the frame allowance in AdjustHeight depends
      // on it as well.
      if (HandleAllocated()) RecreateWnd();
      AdjustHeight();
      break;
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
  }
  TWinControl::Dispatch(M);
}

void TCustomEdit::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.Style |= ES_LEFT;
  if (FMultiLine) {
    P.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    bool HScroll = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    // Long lines scroll sideways unless they wrap, and a horizontal scroll bar turns wrapping off.
    // Lines() and ScrollCaret test the same rule, so a change has to be made in all three.
    if (!FWordWrap || HScroll) P.Style |= ES_AUTOHSCROLL;
    if (FWantReturns) P.Style |= ES_WANTRETURN;
    if (HScroll) P.Style |= WS_HSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) P.Style |= WS_VSCROLL;
  } else {
    P.Style |= ES_AUTOHSCROLL;
  }
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) P.ExStyle |= WS_EX_CLIENTEDGE;
    else P.Style |= WS_BORDER;
  }
  if (FReadOnly) P.Style |= ES_READONLY;
  if (!FHideSelection) P.Style |= ES_NOHIDESEL;
  if (FPasswordChar != 0) P.Style |= ES_PASSWORD;
  if (FCharCase == ecUpperCase) P.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) P.Style |= ES_LOWERCASE;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // Runs once the base has made the window, since UpdateScrollBars, reached from ScrollCaret, does
  // nothing without a handle.
  AdjustHeight();
  ScrollCaret();
}

TCanvas* TCustomEdit::MeasureCanvas() {
  // The font is assigned on each call, so a changed font needs no other step here. Painting
  // assigns the same font to its DC, which keeps measured positions and drawn text together. The
  // canvas stays owned by the control.
  FCanvas->Font()->Assign(Font());
  return FCanvas;
}

void TCustomEdit::AdjustHeight() {
  // A multi-line edit keeps the height it was given, and while a form is loading the height is
  // left alone.
  if (!FAutoSize || FMultiLine || ComponentState().Contains(csLoading)) return;
  Integer H = MeasureCanvas()->TextHeight("Wg");
  // The frame is what the border and the air around the line take up. For a text height of 13 the
  // control is 21 high with a 3D border, 19 with a flat one and 17 with none.
  Integer Frame = FBorderStyle != bsSingle ? 4 : (Ctl3D() ? 8 : 6);
  if (Height() != H + Frame) SetHeight(H + Frame);
}

void TCustomEdit::CMFontChanged(TMessage& M) {
  TWinControl::CMFontChanged(M);
  AdjustHeight();
  ScrollCaret();
  Invalidate();
}

TRect TCustomEdit::EditRect() {
  // A rectangle set by EM_SETRECT is used exactly as given, without the margins below.
  if (FHasTextRect) return FTextRect;
  TRect R = ClientRect();
  // A one-line edit keeps a pixel of air on each side and its line at the top.
  R.Left += 1;
  R.Right -= 1;
  R.Top += 1;
  // A very narrow control yields a width of 0 instead of a negative one; ScrollCaret and Lines()
  // test for that.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return R;
}

String TCustomEdit::DisplayText() const {
  if (FPasswordChar == 0) return FText;
  // One password character stands for each character of the text, so indexes into FText and into
  // the shown text agree.
  return StringOfChar(FPasswordChar, CharCount(FText));
}

Integer TCustomEdit::CharX(Integer Index) {
  std::u32string D = TextToChars(DisplayText());
  Index = Clamp(Index, 0, static_cast<Integer>(D.size()));
  // The whole prefix is measured as one string. With the rectangle's left at 1, a scroll of 10 and
  // a prefix 30 wide, the result is 1 - 10 + 30 = 21.
  Integer W = MeasureCanvas()->TextWidth(CharsToText(Slice(D, 0, Index)));
  return EditRect().Left - FScrollX + W;
}

Integer TCustomEdit::CharFromX(Integer X) {
  std::u32string D = TextToChars(DisplayText());
  TCanvas* C = MeasureCanvas();
  // With characters 10 wide and Base 1, the first midpoint is at 6 and the second at 16. X = 5
  // therefore gives 0 and X = 7 gives 1. Anything past the last midpoint gives the text length.
  Integer Base = EditRect().Left - FScrollX;
  Integer Prev = 0;
  for (Integer I = 1; I <= static_cast<Integer>(D.size()); ++I) {
    Integer W = C->TextWidth(CharsToText(Slice(D, 0, I)));
    // Past the middle of a character: the boundary after it.
    if (X < Base + (Prev + W) / 2) return I - 1;
    Prev = W;
  }
  return static_cast<Integer>(D.size());
}

void TCustomEdit::ScrollCaret() {
  TRect R = EditRect();
  Integer W = R.Width();
  // With no width nothing can be brought into view, so the scroll goes back to the start.
  if (W <= 0) {
    FScrollX = 0;
    return;
  }
  if (MultiLineMode()) {
    std::vector<TEditLine> L = Lines();
    Integer Line = LineOf(L, FCaret), Page = VisibleLines();
    Integer OldTop = FTopLine, OldX = FScrollX;
    Integer Last = static_cast<Integer>(L.size()) - 1;
    if (FTopLine > Last) FTopLine = Last;
    if (Line < FTopLine) FTopLine = Line;
    if (Line >= FTopLine + Page) FTopLine = Line - Page + 1;
    if (FTopLine < 0) FTopLine = 0;
    if (FWordWrap && !(FScrollBars == ssHorizontal || FScrollBars == ssBoth)) {
      FScrollX = 0;
    } else {
      // CharPos has already subtracted FScrollX, so adding it back gives the caret's place in the
      // text whatever the scroll is.
      Integer CaretX = CharPos(FCaret).X + FScrollX - R.Left;
      // Leaves a quarter of the width free ahead of the caret. With W 100 and the caret at 120,
      // FScrollX becomes 46 and the caret shows at 74.
      if (CaretX - FScrollX > W - 1) FScrollX = CaretX - W + 1 + W / 4;
      if (CaretX < FScrollX) FScrollX = std::max(0, CaretX - W / 4);
    }
    if (OldTop != FTopLine || OldX != FScrollX) Invalidate();
    // Done even when the view did not move, because the number of lines may have changed.
    UpdateScrollBars();
    return;
  }
  TCanvas* C = MeasureCanvas();
  std::u32string D = TextToChars(DisplayText());
  Integer At = Clamp(FCaret, 0, static_cast<Integer>(D.size()));
  Integer CaretX = C->TextWidth(CharsToText(Slice(D, 0, At)));
  Integer Total = C->TextWidth(CharsToText(D));
  // At the end of a text 150 wide in a width of 100, the next step takes the smaller of 76 and 51.
  // FScrollX is 51 then, and the caret stands in the last pixel column, 99.
  Integer Old = FScrollX;
  // The caret stays inside with a quarter of the width ahead of it when it jumps.
  if (CaretX - FScrollX > W - 1) FScrollX = std::min(CaretX - W + 1 + W / 4, Total - W + 1);
  // The same going left: with W 100, FScrollX 60 and the caret at 40, the scroll becomes 15 and
  // the caret shows 25 pixels in.
  if (CaretX < FScrollX) FScrollX = std::max(0, CaretX - W / 4);
  // No empty space at the right while the text would fill it.
  if (FScrollX > 0 && Total - FScrollX < W - 1) FScrollX = std::max(0, Total - W + 1);
  if (FScrollX < 0) FScrollX = 0;
  if (Old != FScrollX) Invalidate();
}

void TCustomEdit::PaintEditor(HDC DC) {
  TRect CR = ClientRect();
  DC->Brush()->SetStyle(bsSolid);
  DC->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  // The whole client area is filled, before drawing is clipped to the text rectangle, so that the
  // margins get the background too.
  DC->FillRect(CR);
  DC->Font()->Assign(Font());
  if (!Enabled()) DC->Font()->SetColor(clGrayText);
  TRect R = EditRect();
  // The clip must not outlast this call, so each way out below restores the saved state.
  Integer Saved = DC->SaveState();
  DC->IntersectClip(R);
  if (MultiLineMode()) {
    PaintLines(DC, R);
    DC->RestoreState(Saved);
    return;
  }
  std::u32string D = TextToChars(DisplayText());
  Integer X0 = R.Left - FScrollX;
  DC->Brush()->SetStyle(bsClear);
  // The whole text is drawn first; the selected part is then drawn again over it in the highlight
  // colours.
  DC->TextOut(X0, R.Top, CharsToText(D));
  bool HasFocus = Focused();
  Integer LineH = DC->TextHeight("Wg");
  if (SelLength() > 0 && (HasFocus || !FHideSelection)) {
    Integer S = SelStart(), E = SelStart() + SelLength();
    Integer XS = CharX(S), XE = CharX(E);
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(clHighlight);
    DC->FillRect(TRect{XS, R.Top, XE, R.Top + LineH});
    DC->Brush()->SetStyle(bsClear);
    DC->Font()->SetColor(clHighlightText);
    DC->TextOut(XS, R.Top, CharsToText(Slice(D, S, E - S)));
  } else if (HasFocus && Enabled()) {
    // The caret is a bar one pixel wide painted with the text, which is why moving it or changing
    // the focus has to invalidate the control. It is left out while a selection is shown.
    Integer X = CharX(FCaret);
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(Font()->Color());
    DC->FillRect(TRect{X, R.Top, X + 1, R.Top + LineH});
  }
  DC->RestoreState(Saved);
}

// ---- multi-line mode ----
void TCustomEdit::SetMultiLine(bool V) {
  if (FMultiLine == V) return;
  FMultiLine = V;
  TControlStyle S = ControlStyle();
  // A fixed height belongs to a one-line edit with AutoSize, so going back to one line restores
  // the style only in that case.
  if (V) S.Exclude(csFixedHeight);
  else if (FAutoSize) S.Include(csFixedHeight);
  SetControlStyle(S);
  FTopLine = 0;
  FScrollX = 0;
  if (HandleAllocated()) RecreateWnd();
  ScrollCaret();
  Invalidate();
}

void TCustomEdit::SetWordWrap(bool V) {
  if (FWordWrap == V) return;
  FWordWrap = V;
  FScrollX = 0;
  if (HandleAllocated()) RecreateWnd();
  ScrollCaret();
  Invalidate();
}

void TCustomEdit::SetScrollBars(TScrollStyle V) {
  if (FScrollBars == V) return;
  FScrollBars = V;
  if (HandleAllocated()) RecreateWnd();
}

std::vector<TEditLine> TCustomEdit::Lines() {
  // Nothing is cached, so a caller should keep the result instead of calling this in a loop. There
  // is at least one line, even for an empty text, and a text that ends in a break has an empty
  // last line. "ab\r\ncd" gives {0, 2} and {4, 2}; the break belongs to neither.
  std::u32string D = TextToChars(DisplayText());
  Integer N = static_cast<Integer>(D.size());
  std::vector<TEditLine> L;
  if (!MultiLineMode()) {
    L.push_back(TEditLine{0, N});
    return L;
  }
  bool Wrap = FWordWrap && !(FScrollBars == ssHorizontal || FScrollBars == ssBoth);
  Integer Width = EditRect().Width();
  TCanvas* C = MeasureCanvas();
  Integer I = 0;
  while (true) {
    Integer E = I;
    while (E < N && D[static_cast<size_t>(E)] != U'\n' && D[static_cast<size_t>(E)] != U'\r') ++E;
    // The hard line [I, E) is cut into pieces that fit when wrapping.
    Integer S = I;
    while (Wrap && Width > 0 && S < E &&
           C->TextWidth(CharsToText(Slice(D, S, E - S))) > Width) {
      // A piece takes at least one character, so the loop moves on even when a single character is
      // wider than the line.
      Integer Fit = S + 1;
      while (Fit < E && C->TextWidth(CharsToText(Slice(D, S, Fit + 1 - S))) <= Width) ++Fit;
      Integer Cut = Fit;
      // Looks back for the last space that fits and cuts behind it, so the space stays on the
      // upper line. If five characters of "aaa bbb" fit, Fit is 5 and the cut is at 4, giving {0,
      // 4} and {4, 3}. A word with no space before it is cut at Fit.
      for (Integer K = Fit; K > S; --K)
        if (D[static_cast<size_t>(K - 1)] == U' ') {
          Cut = K;
          break;
        }
      L.push_back(TEditLine{S, Cut - S});
      S = Cut;
    }
    // The remaining piece, or the whole line when nothing was cut. An empty line is added here as
    // well.
    L.push_back(TEditLine{S, E - S});
    if (E >= N) break;
    I = E + 1;
    // The LF after a CR belongs to the same break; without this step a CR LF would give an extra
    // empty line.
    if (D[static_cast<size_t>(E)] == U'\r' && I < N && D[static_cast<size_t>(I)] == U'\n') ++I;
  }
  return L;
}

Integer TCustomEdit::LineOf(const std::vector<TEditLine>& L, Integer Index) const {
  // A boundary where a wrapped line ends belongs to the line that follows.
  Integer Line = 0;
  for (Integer K = 0; K < static_cast<Integer>(L.size()); ++K)
    if (L[static_cast<size_t>(K)].Start <= Index) Line = K;
  return Line;
}

// At least 1, because VisibleLines and CharFromPoint divide by it.
Integer TCustomEdit::LineHeight() { return std::max(1, MeasureCanvas()->TextHeight("Wg")); }

Integer TCustomEdit::VisibleLines() {
  // Counts whole lines: a height of 50 with lines of 13 gives 3. At least one is reported, so
  // paging still moves in a very low control.
  return std::max(1, EditRect().Height() / LineHeight());
}

TPoint TCustomEdit::CharPos(Integer Index) {
  TRect R = EditRect();
  if (!MultiLineMode()) return TPoint{CharX(Index), R.Top};
  std::vector<TEditLine> L = Lines();
  std::u32string D = TextToChars(DisplayText());
  Index = Clamp(Index, 0, static_cast<Integer>(D.size()));
  Integer Line = LineOf(L, Index);
  const TEditLine& E = L[static_cast<size_t>(Line)];
  // An index inside the line break is cut back to the line's end, so the break adds no width.
  Integer W = MeasureCanvas()->TextWidth(
      CharsToText(Slice(D, E.Start, std::min(Index, E.Start + E.Length) - E.Start)));
  // The offset is worked out from the full line width here, in CharFromPoint and in PaintLines.
  // The three must agree, or clicks and the caret would miss the drawn text.
  Integer Off = LineOffset(MeasureCanvas()->TextWidth(CharsToText(Slice(D, E.Start, E.Length))),
                           R.Width());
  return TPoint{R.Left - FScrollX + Off + W, R.Top + (Line - FTopLine) * LineHeight()};
}

Integer TCustomEdit::CharFromPoint(Integer X, Integer Y) {
  if (!MultiLineMode()) return CharFromX(X);
  TRect R = EditRect();
  std::vector<TEditLine> L = Lines();
  // Above the rectangle the line before the top one is taken, so dragging upwards scrolls. The
  // division alone would not do it, since it rounds a small negative distance to 0 and gives the
  // top line.
  Integer Line = Y < R.Top ? FTopLine - 1 : FTopLine + (Y - R.Top) / LineHeight();
  Line = Clamp(Line, 0, static_cast<Integer>(L.size()) - 1);
  const TEditLine& E = L[static_cast<size_t>(Line)];
  std::u32string D = TextToChars(DisplayText());
  TCanvas* C = MeasureCanvas();
  // From here it works like CharFromX, within one line. A point past the last midpoint gives the
  // line's end, in front of its break.
  Integer Base = R.Left - FScrollX +
                 LineOffset(C->TextWidth(CharsToText(Slice(D, E.Start, E.Length))), R.Width());
  Integer Prev = 0;
  for (Integer I = 1; I <= E.Length; ++I) {
    Integer W = C->TextWidth(CharsToText(Slice(D, E.Start, I)));
    if (X < Base + (Prev + W) / 2) return E.Start + I - 1;
    Prev = W;
  }
  return E.Start + E.Length;
}

void TCustomEdit::UpdateScrollBars() {
  if (!HandleAllocated() || !MultiLineMode()) return;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    TScrollInfo SI;
    // The bar stays (disabled) while everything fits, as a memo's does.
    SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (KeepScrollBars() ? SIF_DISABLENOSCROLL : 0);
    SI.nMin = 0;
    // A scroll bar's highest position is nMax - nPage + 1. For 20 lines and a page of 5 that is 19
    // - 5 + 1 = 15, the same as the limit Count - Page in WMVScroll.
    SI.nMax = static_cast<Integer>(Lines().size()) - 1;
    SI.nPage = static_cast<UINT>(VisibleLines());
    SI.nPos = FTopLine;
    SetScrollInfo(Handle(), SB_VERT, SI, true);
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    // The widest line and a pixel for the caret after it; lines do not wrap then.
    TScrollInfo SI;
    SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (KeepScrollBars() ? SIF_DISABLENOSCROLL : 0);
    SI.nMin = 0;
    // Positions run from 0 to the width itself, which makes the one extra pixel. For a width of
    // 300 and a page of 100 the last position is 201, equal to Max in WMHScroll.
    SI.nMax = ContentWidth();
    SI.nPage = static_cast<UINT>(std::max(0, EditRect().Width()));
    SI.nPos = FScrollX;
    SetScrollInfo(Handle(), SB_HORZ, SI, true);
  }
}

Integer TCustomEdit::ContentWidth() {
  // Measures each line of the text on every call, so the cost grows with the text.
  std::u32string D = TextToChars(DisplayText());
  TCanvas* C = MeasureCanvas();
  Integer W = 0;
  for (const TEditLine& E : Lines())
    W = std::max(W, C->TextWidth(CharsToText(Slice(D, E.Start, E.Length))));
  return W;
}

void TCustomEdit::WMHScroll(TMessage& M) {
  if (!UsesNativeEdit() || !MultiLineMode()) {
    TWinControl::WMHScroll(M);
    return;
  }
  Integer Page = EditRect().Width();
  Integer Max = std::max(0, ContentWidth() + 1 - Page);
  Integer Step = std::max(1, MeasureCanvas()->TextWidth("0"));  // about a character
  Integer X = FScrollX;
  switch (TWMScroll{M}.ScrollCode()) {
    case SB_LINELEFT: X -= Step; break;
    case SB_LINERIGHT: X += Step; break;
    case SB_PAGELEFT: X -= Page; break;
    case SB_PAGERIGHT: X += Page; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: X = HiWord(M.WParam); break;
    case SB_LEFT: X = 0; break;
    case SB_RIGHT: X = Max; break;
    // Other codes, such as the one that ends a scroll, change nothing.
    default: return;
  }
  // Scrolling shows other columns; the caret stays where it is.
  X = Clamp(X, 0, Max);
  if (X != FScrollX) {
    FScrollX = X;
    Invalidate();
  }
  // Also runs when X did not change, so the bar shows the position really in use after the clamp.
  UpdateScrollBars();
}

void TCustomEdit::WMVScroll(TMessage& M) {
  if (!UsesNativeEdit() || !MultiLineMode()) {
    TWinControl::WMVScroll(M);
    return;
  }
  Integer Count = static_cast<Integer>(Lines().size()), Page = VisibleLines();
  Integer Top = FTopLine;
  switch (TWMScroll{M}.ScrollCode()) {
    case SB_LINEUP: --Top; break;
    case SB_LINEDOWN: ++Top; break;
    case SB_PAGEUP: Top -= Page; break;
    case SB_PAGEDOWN: Top += Page; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: Top = TWMScroll{M}.Pos(); break;
    case SB_TOP: Top = 0; break;
    // Past the last position on purpose; the clamp below brings it to Count - Page.
    case SB_BOTTOM: Top = Count; break;
    default: return;
  }
  // Scrolling shows other lines; the caret stays where it is.
  Top = Clamp(Top, 0, std::max(0, Count - Page));
  if (Top != FTopLine) {
    FTopLine = Top;
    Invalidate();
  }
  UpdateScrollBars();
}

void TCustomEdit::WMSize(TMessage& M) {
  TWinControl::WMSize(M);
  // With wrapping, a new width changes the lines themselves, so the caret is brought into view
  // again.
  ScrollCaret();
  // Needed besides ScrollCaret, which returns before its own update when the text rectangle has no
  // width.
  UpdateScrollBars();
}

void TCustomEdit::PaintLines(HDC DC, const TRect& R) {
  std::vector<TEditLine> L = Lines();
  std::u32string D = TextToChars(DisplayText());
  Integer LineH = LineHeight();
  bool HasFocus = Focused();
  bool ShowSel = SelLength() > 0 && (HasFocus || !FHideSelection);
  Integer SS = SelStart(), SE = SelStart() + SelLength();
  // Kept because drawing a selected part changes the font colour, and each later line has to start
  // from the normal one.
  TColor TextColor = DC->Font()->Color();
  for (Integer K = FTopLine; K < static_cast<Integer>(L.size()); ++K) {
    Integer Y = R.Top + (K - FTopLine) * LineH;
    // A line that is only partly visible at the bottom is still drawn; the clip set in PaintEditor
    // cuts it.
    if (Y >= R.Bottom) break;
    const TEditLine& E = L[static_cast<size_t>(K)];
    Integer X0 = R.Left - FScrollX +
                 LineOffset(DC->TextWidth(CharsToText(Slice(D, E.Start, E.Length))), R.Width());
    DC->Brush()->SetStyle(bsClear);
    DC->Font()->SetColor(TextColor);
    DC->TextOut(X0, Y, CharsToText(Slice(D, E.Start, E.Length)));
    // The part of the selection inside this line. For a line {4, 3} and a selection from 2 to 6, A
    // is 4 and B is 6. A line the selection does not touch gives A >= B and is skipped, and so is
    // an empty one.
    Integer A = std::max(SS, E.Start), B = std::min(SE, E.Start + E.Length);
    if (ShowSel && A < B) {
      Integer XA = X0 + DC->TextWidth(CharsToText(Slice(D, E.Start, A - E.Start)));
      Integer XB = X0 + DC->TextWidth(CharsToText(Slice(D, E.Start, B - E.Start)));
      DC->Brush()->SetStyle(bsSolid);
      DC->Brush()->SetColor(clHighlight);
      DC->FillRect(TRect{XA, Y, XB, Y + LineH});
      DC->Brush()->SetStyle(bsClear);
      DC->Font()->SetColor(clHighlightText);
      DC->TextOut(XA, Y, CharsToText(Slice(D, A, B - A)));
    }
  }
  if (!ShowSel && HasFocus && Enabled()) {
    TPoint P = CharPos(FCaret);
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(Font()->Color());
    DC->FillRect(TRect{P.X, P.Y, P.X + 1, P.Y + LineH});
  }
}

// ---- mouse ----
void TCustomEdit::WMLButtonDown(TMessage& M) {
  if (UsesNativeEdit()) {
    if (CanFocus() && !Focused()) {
      // A click places the caret: entering must not select everything first.
      TControlState St = ControlState();
      // Must be set before SetFocus, because CMEnter reads this flag to decide about SelectAll.
      St.Include(csLButtonDown);
      SetControlState(St);
      SetFocus();
    }
    TPoint P = TWMMouse{M}.Pos();
    Integer C = CharFromPoint(P.X, P.Y);
    bool Ext = (TWMMouse{M}.Keys() & MK_SHIFT) != 0;
    // A click with Shift keeps the anchor and extends the selection to the pointer.
    SetSel(Ext ? FAnchor : C, C);
    // Comes after SetFocus, since the WM_SETFOCUS case clears the flag.
    FSelecting = true;
  }
  TWinControl::WMLButtonDown(M);
}

void TCustomEdit::WMLButtonDblClk(TMessage& M) {
  if (UsesNativeEdit()) {
    Integer C = CharFromPoint(TWMMouse{M}.XPos(), TWMMouse{M}.YPos());
    std::u32string T = TextToChars(FText);
    // Grows both ways from the click over word characters. In "ab cd" a click at 4 selects 3 to 5.
    // With no word character on either side both ends stay at C and nothing is selected.
    Integer S = C, E = C;
    Integer N = static_cast<Integer>(T.size());
    while (S > 0 && IsWordChar(T[static_cast<size_t>(S - 1)])) --S;
    while (E < N && IsWordChar(T[static_cast<size_t>(E)])) ++E;
    SetSel(S, E);
    // Otherwise a small move with the button still down would replace the selected word.
    FSelecting = false;
  }
  TWinControl::WMLButtonDblClk(M);
}

void TCustomEdit::WMLButtonUp(TMessage& M) {
  FSelecting = false;
  TWinControl::WMLButtonUp(M);
}

void TCustomEdit::WMMouseMove(TMessage& M) {
  // The button is tested as well as the flag, so a release that never reached this control does
  // not leave it selecting. A point outside the text maps to the nearest line and character, and
  // SetSel then scrolls to it.
  if (UsesNativeEdit() && FSelecting && (TWMMouse{M}.Keys() & MK_LBUTTON))
    SetSel(FAnchor, CharFromPoint(TWMMouse{M}.XPos(), TWMMouse{M}.YPos()));
  TWinControl::WMMouseMove(M);
}

void TCustomEdit::CMEnter(TMessage& M) {
  if (FAutoSelect && !MultiLineMode() && !ControlState().Contains(csLButtonDown)) SelectAll();
  TWinControl::CMEnter(M);
}

TClass TEdit::StaticClass() {
  // Adds no behaviour; it publishes by name properties that the ancestors declare.
  static TClass C =
      TClassBuilder<TEdit>("TEdit", TCustomEdit::StaticClass())
          .Publish("Align").Publish("Anchors").Publish("AutoSelect").Publish("AutoSize")
          .Publish("BiDiMode").Publish("BorderStyle").Publish("CharCase").Publish("Color")
          .Publish("Constraints").Publish("Ctl3D").Publish("DragCursor").Publish("DragKind")
          .Publish("DragMode").Publish("Enabled").Publish("Font").Publish("HideSelection")
          .Publish("MaxLength").Publish("ParentBiDiMode").Publish("ParentColor")
          .Publish("ParentCtl3D").Publish("ParentFont").Publish("ParentShowHint")
          .Publish("PasswordChar").Publish("ReadOnly").Publish("ShowHint").Publish("TabOrder")
          .Publish("TabStop").Publish("Text").Publish("Visible").Publish("OnChange")
          .Publish("OnClick").Publish("OnDblClick").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit").Publish("OnKeyDown")
          .Publish("OnKeyPress").Publish("OnKeyUp").Publish("OnMouseDown")
          .Publish("OnMouseMove").Publish("OnMouseUp").Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

// ---- TCustomMaskEdit ------------------------------------------------------------------------
TClass TCustomMaskEdit::StaticClass() {
  static TClass C =
      TClassBuilder<TCustomMaskEdit>("TCustomMaskEdit", TCustomEdit::StaticClass())
          .Declare<&TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask>(
              "EditMask", TypeInfoOf<String>())
          .Build();
  return C;
}

void TCustomMaskEdit::SetEditMask(const String& V) {
  if (V == FMask.Mask()) return;
  // Read while the old mask still applies, so that GetText gives the plain text, which is then
  // laid into the new mask.
  String Old = GetText();
  FMask.SetMask(V);
  if (FMask.IsMasked()) {
    FMask.SetText(Old);
    // The base setter is called directly, so the TCustomEdit steps, among them the change event
    // and the reset of undo, do not run for a new mask.
    TWinControl::SetTextBuf(FMask.EditText());
  } else {
    TWinControl::SetTextBuf(Old);
  }
  // The starting point that Reset returns to.
  FOldEditText = FText;
  SetSel(0, 0);
  Invalidate();
}

String TCustomMaskEdit::GetText() const {
  // With a mask, FText holds the edit buffer while callers get FMask.Text(). The method is const
  // but may still update FMask.
  if (!FMask.IsMasked()) return TCustomEdit::GetText();
  if (FMask.EditText() != FText) FMask.SetEditText(FText);  // after an undo
  return FMask.Text();
}

void TCustomMaskEdit::SetTextBuf(const String& V) {
  if (!FMask.IsMasked()) {
    TCustomEdit::SetTextBuf(V);
    FOldEditText = FText;
    return;
  }
  // V is the plain text; the mask turns it into the buffer that is stored and shown.
  FMask.SetText(V);
  TCustomEdit::SetTextBuf(FMask.EditText());
  FOldEditText = FText;
}

void TCustomMaskEdit::SetEditText(const String& V) {
  if (!FMask.IsMasked()) {
    SetText(V);
    return;
  }
  FMask.SetEditText(V);
  // An unchanged buffer keeps its caret and undo state, which SetTextBuf would reset.
  if (FMask.EditText() == FText) return;
  // The inherited setter is used because this class's own would take the buffer for plain text and
  // send it through the mask again.
  TCustomEdit::SetTextBuf(FMask.EditText());
  FOldEditText = FText;
  Perform(CM_TEXTCHANGED, 0, 0);
}

bool TCustomMaskEdit::InsertText(const String& S) {
  if (!FMask.IsMasked()) return TCustomEdit::InsertText(S);
  if (ReadOnly()) return false;
  FMask.SetEditText(FText);  // the engine follows undo and every other change of the buffer
  Integer Start = SelStart(), Len = SelLength();
  String In = S;
  if (!MultiLineMode()) {
    size_t Br = In.find_first_of("\r\n");
    if (Br != String::npos) In.erase(Br);
  }
  std::u32string Chars = TextToChars(In);
  // One character is treated as typed; anything else, an empty text included, goes in as a paste.
  bool Ok = Chars.size() == 1 ? FMask.InputChar(Chars[0], Start, Len) : FMask.Paste(In, Start, Len);
  // A paste may fail and still have changed the buffer. The change is then stored below, and the
  // false result makes the caller beep.
  if (!Ok && FMask.EditText() == FText) return false;
  SetEditorText(FMask.EditText(), Start, Start);
  return Ok;
}

bool TCustomMaskEdit::DeleteText(bool Forward, bool /*ByWord*/) {
  if (!FMask.IsMasked()) return TCustomEdit::DeleteText(Forward, false);
  if (ReadOnly()) return false;
  FMask.SetEditText(FText);
  Integer Start = SelStart(), Len = SelLength();
  // Deleting writes the blank; the positions never move.
  if (Forward) FMask.Delete(Start, Len);
  else FMask.Backspace(Start, Len);
  SetEditorText(FMask.EditText(), Start, Start);
  // True even if the buffer stayed the same, so deleting a blank does not beep.
  return true;
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling comes first, so a Key it has changed is no longer seen as Escape here.
  TCustomEdit::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && FMask.IsMasked() && Modified() && Shift.Empty()) {
    Reset();
    // The key is used up by the reset. Modified is false afterwards, so the next Escape passes
    // through.
    Key = 0;
  }
}

bool TCustomMaskEdit::Validate() const {
  if (!FMask.IsMasked()) return true;
  if (FMask.EditText() != FText) FMask.SetEditText(FText);
  return FMask.Validate();
}

void TCustomMaskEdit::ValidateEdit() {
  if (!FMask.IsMasked()) return;
  FMask.SetEditText(FText);
  // A negative position means that the text satisfies the mask.
  Integer Pos = FMask.FirstInvalidPos();
  if (Pos < 0) return;
  if (!ComponentState().Contains(csDesigning) && CanFocus()) SetFocus();
  // Puts the caret on the first bad position before throwing, so the user sees where to go on. No
  // focus is taken while designing.
  SetSel(Pos, Pos);
  throw EDBEditError(SMaskEditErr);
}

void TCustomMaskEdit::CheckCursor() {
  if (!FMask.IsMasked() || SelLength() > 0) return;
  // Looks forward for an editable position and backward if there is none. When neither exists the
  // caret stays where it is.
  Integer P = FMask.NextEditable(Caret());
  if (P < 0) P = FMask.PrevEditable(Caret());
  if (P >= 0 && P != Caret()) SetSel(P, P);
}

void TCustomMaskEdit::Reset() {
  if (!FMask.IsMasked() || FText == FOldEditText) return;
  // Goes through SetEditorText, so the change event fires and an undo can bring the typed text
  // back.
  SetEditorText(FOldEditText, 0, 0);
  // Has to come last, because SetEditorText marks the text as modified.
  SetModified(false);
}

void TCustomMaskEdit::CMWantSpecialKey(TMessage& M) {
  // Claims Escape while there is something to reset, so that it reaches KeyDown instead of a
  // Cancel button. The mask and Modified conditions must match those in KeyDown.
  if (M.WParam == VK_ESCAPE && FMask.IsMasked() && Modified()) {
    M.Result = 1;
    return;
  }
  TCustomEdit::CMWantSpecialKey(M);
}

void TCustomMaskEdit::CMEnter(TMessage& M) {
  // Saved before the inherited handling, so Reset returns to the text as it was on entry.
  FOldEditText = FText;
  TCustomEdit::CMEnter(M);
}

void TCustomMaskEdit::CMExit(TMessage& M) {
  if (FMask.IsMasked() && !ComponentState().Contains(csDesigning)) {
    // Throws when the text does not fit the mask. CheckCursor and the inherited exit handling are
    // then skipped.
    ValidateEdit();
    CheckCursor();
  }
  TCustomEdit::CMExit(M);
}

TClass TMaskEdit::StaticClass() {
  // Publishes the same names as TEdit and EditMask besides.
  static TClass C =
      TClassBuilder<TMaskEdit>("TMaskEdit", TCustomMaskEdit::StaticClass())
          .Publish("Align").Publish("Anchors").Publish("AutoSelect").Publish("AutoSize")
          .Publish("BiDiMode").Publish("BorderStyle").Publish("CharCase").Publish("Color")
          .Publish("Constraints").Publish("Ctl3D").Publish("DragCursor").Publish("DragKind")
          .Publish("DragMode").Publish("Enabled").Publish("EditMask").Publish("Font")
          .Publish("HideSelection").Publish("MaxLength").Publish("ParentBiDiMode")
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("PasswordChar").Publish("ReadOnly")
          .Publish("ShowHint").Publish("TabOrder").Publish("TabStop").Publish("Text")
          .Publish("Visible").Publish("OnChange").Publish("OnClick").Publish("OnDblClick")
          .Publish("OnDragDrop").Publish("OnDragOver").Publish("OnEndDrag").Publish("OnEnter")
          .Publish("OnExit").Publish("OnKeyDown").Publish("OnKeyPress").Publish("OnKeyUp")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

void RegisterStdEditClasses() {
  // Only the two final classes are registered; their TCustom ancestors are not.
  RegisterClasses({TEdit::StaticClass(), TMaskEdit::StaticClass()});
}
