/*
 * Parses a mask into a list of positions and keeps beside it a buffer with one character per
 * position, on which typing, deleting, pasting and checking work by index. SetMask builds the list
 * and ends in Clear, which gives the buffer the same length; the bounds checks against Length()
 * rely on that. CharAllowed is the one test of whether a character fits a position: loading a
 * text, typing and IsFilled all go through it.
 */
#include "platform/ui/editmask.h"

#include "platform/rtl/formatsettings.h"

const char* const SMaskEditErr = "Invalid input value. Use escape key to abandon changes";

std::u32string TextToChars(const String& S) {
  std::u32string R;
  for (Integer I = 0; I < ::Length(S);) R.push_back(NextChar(S, I));
  return R;
}

String CharsToText(const std::u32string& S) {
  String R;
  for (Char C : S) R += CharToUTF8(C);
  return R;
}

namespace {
bool IsDigit(Char C) { return C >= U'0' && C <= U'9'; }

// The fields of "mask;save-literals;blank": the separators are the last two unescaped ';'
// so that a literal ';' may be written as "\;".
void SplitMask(const String& M, String& Body, String& Save, String& Blank, bool& HasSave,
               bool& HasBlank) {
  std::vector<Integer> Seps;
  for (Integer I = 0; I < ::Length(M); ++I) {
    if (M[static_cast<size_t>(I)] == '\\') {
      // Skips the escaped byte, so "\;" is not taken for a separator. The backslash stays in Body,
      // where SetMask resolves it.
      ++I;
      continue;
    }
    if (M[static_cast<size_t>(I)] == ';') Seps.push_back(I);
  }
  HasSave = HasBlank = false;
  if (Seps.empty()) {
    Body = M;
    return;
  }
  Body = M.substr(0, static_cast<size_t>(Seps[0]));
  HasSave = true;
  if (Seps.size() == 1) {
    Save = M.substr(static_cast<size_t>(Seps[0]) + 1);
    return;
  }
  Save = M.substr(static_cast<size_t>(Seps[0]) + 1, static_cast<size_t>(Seps[1] - Seps[0] - 1));
  Blank = M.substr(static_cast<size_t>(Seps[1]) + 1);
  HasBlank = true;
}
}  // namespace

void TEditMask::SetMask(const String& AMask) {
  FMask = AMask;
  // Everything the mask sets goes back to its default first, so a mask without the optional fields
  // keeps nothing of the one before.
  FPos.clear();
  FSaveLiterals = true;
  FLeadingBlanks = false;
  FBlank = U'_';
  String Body, Save, Blank;
  bool HasSave, HasBlank;
  SplitMask(AMask, Body, Save, Blank, HasSave, HasBlank);
  if (HasSave && !Save.empty() && Save[0] == '0') FSaveLiterals = false;
  if (HasBlank && !Blank.empty()) {
    Integer O = 0;
    FBlank = NextChar(Blank, O);
  }
  std::u32string B = TextToChars(Body);
  TMaskCase Case = mcNone;
  for (size_t I = 0; I < B.size(); ++I) {
    Char C = B[I];
    TPos P;
    // Each position takes the case in force when it is reached: ">LL<>L" gives two upper case
    // letters and a third left as typed.
    P.Case = Case;
    switch (C) {
      // In this switch "continue" goes on to the next mask character without adding a position,
      // while "break" leads to the push_back below.
      case U'!': FLeadingBlanks = true; continue;
      case U'>': Case = mcUpper; continue;
      case U'<':
        if (I + 1 < B.size() && B[I + 1] == U'>') {
          ++I;
          Case = mcNone;
        } else {
          Case = mcLower;
        }
        continue;
      case U'\\':
        if (I + 1 >= B.size()) continue;  // a trailing escape escapes nothing
        P.Literal = B[++I];
        break;
      case U'L': P.Kind = mkLetter; P.Required = true; break;
      case U'l': P.Kind = mkLetter; break;
      case U'A': P.Kind = mkAlphaNum; P.Required = true; break;
      case U'a': P.Kind = mkAlphaNum; break;
      case U'C': P.Kind = mkAny; P.Required = true; break;
      case U'c': P.Kind = mkAny; break;
      case U'0': P.Kind = mkDigit; P.Required = true; break;
      case U'9': P.Kind = mkDigit; break;
      case U'#': P.Kind = mkDigitSign; break;
      case U'_': P.Literal = U' '; break;
      case U':': P.Literal = FormatSettings.TimeSeparator; break;
      case U'/': P.Literal = FormatSettings.DateSeparator; break;
      default: P.Literal = C; break;
    }
    FPos.push_back(P);
  }
  // Must come last: it sizes the buffer from FPos and fills it with FBlank and the literals found
  // above.
  Clear();
}

bool TEditMask::IsLiteral(Integer Pos) const {
  return Pos >= 0 && Pos < Length() && FPos[static_cast<size_t>(Pos)].Kind == mkLiteral;
}

bool TEditMask::IsRequired(Integer Pos) const {
  return Pos >= 0 && Pos < Length() && FPos[static_cast<size_t>(Pos)].Required;
}

// The case is applied to C before the test, so C may be changed even when the answer is false. A
// caller that still needs the typed character passes a copy, as InputChar does.
bool TEditMask::CharAllowed(Integer Pos, Char& C) const {
  if (Pos < 0 || Pos >= Length()) return false;
  const TPos& P = FPos[static_cast<size_t>(Pos)];
  if (P.Case == mcUpper) C = CharUpper(C);
  if (P.Case == mcLower) C = CharLower(C);
  switch (P.Kind) {
    case mkLiteral: return false;
    case mkLetter: return IsCharAlpha(C);
    case mkAlphaNum: return IsCharAlphaNumeric(C);
    case mkAny: return C >= 32 && C != 127;
    case mkDigit: return IsDigit(C);
    case mkDigitSign: return IsDigit(C) || C == U'+' || C == U'-';
  }
  return false;
}

Integer TEditMask::NextEditable(Integer Pos) const {
  for (Integer I = Pos < 0 ? 0 : Pos; I < Length(); ++I)
    if (!IsLiteral(I)) return I;
  return -1;
}

Integer TEditMask::PrevEditable(Integer Pos) const {
  for (Integer I = Pos >= Length() ? Length() - 1 : Pos; I >= 0; --I)
    if (!IsLiteral(I)) return I;
  return -1;
}

Char TEditMask::EmptyOf(Integer Pos) const {
  const TPos& P = FPos[static_cast<size_t>(Pos)];
  return P.Kind == mkLiteral ? P.Literal : FBlank;
}

void TEditMask::Clear() {
  FChars.assign(FPos.size(), U' ');
  for (Integer I = 0; I < Length(); ++I) FChars[static_cast<size_t>(I)] = EmptyOf(I);
}

void TEditMask::ClearRange(Integer Start, Integer Count) {
  if (Start < 0) {
    // A range starting before 0 loses the part outside: Start -2 with Count 5 empties positions 0
    // to 2.
    Count += Start;
    Start = 0;
  }
  for (Integer I = Start; I < Start + Count && I < Length(); ++I)
    FChars[static_cast<size_t>(I)] = EmptyOf(I);
}

String TEditMask::EditText() const { return CharsToText(FChars); }

void TEditMask::SetEditText(const String& S) {
  std::u32string In = TextToChars(S);
  Clear();
  for (Integer I = 0; I < Length() && I < static_cast<Integer>(In.size()); ++I) {
    if (IsLiteral(I)) continue;
    Char C = In[static_cast<size_t>(I)];
    if (C != FBlank && CharAllowed(I, C)) FChars[static_cast<size_t>(I)] = C;
  }
}

String TEditMask::Text() const {
  std::u32string R;
  for (Integer I = 0; I < Length(); ++I) {
    Char C = FChars[static_cast<size_t>(I)];
    if (IsLiteral(I)) {
      if (FSaveLiterals) R.push_back(C);
      continue;
    }
    // A blank that counts as filled is kept: with "999;1;0" an untouched entry gives "000", while
    // with '_' the three spaces are trimmed away to an empty text.
    R.push_back(C == FBlank && !IsFilled(I) ? U' ' : C);
  }
  if (FLeadingBlanks) {
    size_t N = R.find_first_not_of(U' ');
    R.erase(0, N == std::u32string::npos ? R.size() : N);
  } else {
    size_t N = R.find_last_not_of(U' ');
    R.erase(N == std::u32string::npos ? 0 : N + 1);
  }
  return CharsToText(R);
}

void TEditMask::SetText(const String& S) {
  std::u32string In = TextToChars(S);
  Clear();
  if (FSaveLiterals) {
    size_t K = 0;
    for (Integer I = 0; I < Length() && K < In.size(); ++I) {
      if (IsLiteral(I)) {
        // A literal missing from S uses up no input, so under the mask "00-00" both "12-34" and
        // "1234" fill the same positions.
        if (In[K] == FChars[static_cast<size_t>(I)]) ++K;
        continue;
      }
      Char C = In[K++];
      // A refused character has still used up its position, so the ones after it keep their
      // places.
      if (C != U' ' && CharAllowed(I, C)) FChars[static_cast<size_t>(I)] = C;
    }
    return;
  }
  std::vector<Integer> Editable;
  for (Integer I = 0; I < Length(); ++I)
    if (!IsLiteral(I)) Editable.push_back(I);
  // With '!' a short text takes the rightmost positions (its blanks lead).
  size_t Skip = FLeadingBlanks && In.size() < Editable.size() ? Editable.size() - In.size() : 0;
  // For "!9999;0" and the text "12", Skip is 2: positions 2 and 3 are filled and 0 and 1 stay
  // blank.
  for (size_t K = 0; K < In.size() && Skip + K < Editable.size(); ++K) {
    Integer I = Editable[Skip + K];
    Char C = In[K];
    if (C != U' ' && CharAllowed(I, C)) FChars[static_cast<size_t>(I)] = C;
  }
}

bool TEditMask::InputChar(Char C, Integer& SelStart, Integer& SelLength) {
  if (SelStart < 0) SelStart = 0;
  if (SelStart > Length()) SelStart = Length();
  if (SelLength < 0) SelLength = 0;
  if (SelLength == 0 && IsLiteral(SelStart) && FChars[static_cast<size_t>(SelStart)] == C) {
    Integer N = NextEditable(SelStart + 1);
    SelStart = N < 0 ? Length() : N;
    return true;
  }
  Integer P = NextEditable(SelStart);
  if (P < 0) return false;
  Char V = C;
  // A space or the blank empties an optional position and moves on; at a required one it has to
  // pass CharAllowed like any other character.
  bool Empty = (C == U' ' || C == FBlank) && !FPos[static_cast<size_t>(P)].Required;
  // With "00-00", typing "12" already puts the caret on position 3, so a '-' typed next is
  // accepted without any change.
  if (!Empty && !CharAllowed(P, V)) {
    // The literal the caret has just been moved over, typed by the user: nothing to do.
    return SelLength == 0 && SelStart > 0 && IsLiteral(SelStart - 1) &&
           FChars[static_cast<size_t>(SelStart - 1)] == C;
  }
  // The selection is emptied only once the character is accepted, so a refusal leaves it intact,
  // and before the write, since P may lie inside it.
  ClearRange(SelStart, SelLength);
  FChars[static_cast<size_t>(P)] = Empty ? FBlank : V;
  Integer N = NextEditable(P + 1);
  SelStart = N < 0 ? Length() : N;
  SelLength = 0;
  return true;
}

bool TEditMask::Backspace(Integer& SelStart, Integer& SelLength) {
  if (SelLength > 0) {
    ClearRange(SelStart, SelLength);
    SelLength = 0;
    return true;
  }
  // Literals are stepped over: in "00-00" with the caret at 3, position 1 is emptied and becomes
  // the caret.
  Integer P = PrevEditable(SelStart - 1);
  if (P < 0) return false;
  FChars[static_cast<size_t>(P)] = FBlank;
  SelStart = P;
  return true;
}

bool TEditMask::Delete(Integer& SelStart, Integer& SelLength) {
  if (SelLength > 0) {
    ClearRange(SelStart, SelLength);
    SelLength = 0;
    return true;
  }
  Integer P = NextEditable(SelStart);
  if (P < 0) return false;
  FChars[static_cast<size_t>(P)] = FBlank;
  return true;
}

bool TEditMask::Paste(const String& S, Integer& SelStart, Integer& SelLength) {
  if (SelLength > 0) {
    ClearRange(SelStart, SelLength);
    SelLength = 0;
  }
  // Nothing is rolled back on a refusal: the selection stays emptied and the characters before the
  // refused one stay written.
  for (Char C : TextToChars(S))
    if (!InputChar(C, SelStart, SelLength)) return false;
  return true;
}

bool TEditMask::IsFilled(Integer Pos) const {
  if (Pos < 0 || Pos >= Length() || IsLiteral(Pos)) return false;
  Char C = FChars[static_cast<size_t>(Pos)];
  if (C == FBlank && !IsDigit(FBlank)) return false;
  Char V = C;
  return CharAllowed(Pos, V) && V == C;
}

Integer TEditMask::FirstInvalidPos() const {
  // Optional positions are not looked at, so an entry without required positions, or without a
  // mask, is valid even when empty.
  for (Integer I = 0; I < Length(); ++I)
    if (IsRequired(I) && !IsFilled(I)) return I;
  return -1;
}

bool TEditMask::Validate() const { return FirstInvalidPos() < 0; }

void TEditMask::ValidateEdit() const {
  if (!Validate()) throw EDBEditError(SMaskEditErr);
}
