// The edit mask engine of the mask edit: a pure class that holds the text of a masked entry
// position by position and applies typing, deleting and pasting to it. The control only keeps
// the caret and paints.
//
// A mask is "mask;save-literals;blank". The first field lists the positions:
//   L required letter        l optional letter
//   A required letter/digit  a optional letter/digit
//   C required any character c optional any character
//   0 required digit         9 optional digit         # optional digit, '+' or '-'
//   \x the literal x         _ a literal blank         : time separator   / date separator
//   >  upper case from here  <  lower case from here   <> no case change from here
//   !  optional positions are blanks on the left of Text (leading), not on the right
// Any other character is a literal. The second field '0' leaves the literals out of Text
// (anything else, or no field, keeps them); the third field's first character is the blank
// that marks an empty position in EditText ('_' when absent).
//
// EditText has one character per position (literals included, empty positions as the blank).
// Text is what the entry means: empty positions as spaces, literals only when saved, and the
// blanks of the optional side trimmed (trailing, or leading with '!').
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

LU_EXCEPTION_CLASS(EDBEditError, Exception);

// The message ValidateEdit raises with.
extern const char* const SMaskEditErr;

enum TMaskCharKind { mkLiteral, mkLetter, mkAlphaNum, mkAny, mkDigit, mkDigitSign };
enum TMaskCase { mcNone, mcUpper, mcLower };

class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(const String& AMask) { SetMask(AMask); }

  // ---- the mask ----
  const String& Mask() const { return FMask; }
  // Parses the mask (separators resolved from FormatSettings now) and clears the entry.
  void SetMask(const String& AMask);
  bool IsMasked() const { return !FPos.empty(); }
  bool SaveLiterals() const { return FSaveLiterals; }
  Char BlankChar() const { return FBlank; }
  bool LeadingBlanks() const { return FLeadingBlanks; }
  // Number of positions (the length of EditText in characters).
  Integer Length() const { return static_cast<Integer>(FPos.size()); }
  bool IsLiteral(Integer Pos) const;
  bool IsRequired(Integer Pos) const;
  // Whether C may stand at Pos; applies the position's case to C. Literals take nothing.
  bool CharAllowed(Integer Pos, Char& C) const;
  // The first position >= Pos that is not a literal, or -1.
  Integer NextEditable(Integer Pos) const;
  // The last position <= Pos that is not a literal, or -1.
  Integer PrevEditable(Integer Pos) const;

  // ---- the entry ----
  String EditText() const;
  // Position by position; a character a position refuses leaves it empty.
  void SetEditText(const String& S);
  String Text() const;
  // From a Text: with saved literals position by position (a literal in S is matched), else
  // the characters fill the editable positions in order (right-aligned with '!').
  void SetText(const String& S);
  // Every position empty, literals in place.
  void Clear();
  Char CharAt(Integer Pos) const { return FChars[static_cast<size_t>(Pos)]; }

  // ---- editing; SelStart/SelLength are character positions, updated to the new caret ----
  // Typing: writes C over the first editable position at or after the caret (a selection is
  // emptied first) and moves the caret past it and past the literals that follow. Typing the
  // literal the caret stands on moves over it. Answers false (nothing changed) when refused.
  bool InputChar(Char C, Integer& SelStart, Integer& SelLength);
  // Backspace: empties the selection, or the editable position before the caret (the caret
  // moves there). Answers whether anything changed.
  bool Backspace(Integer& SelStart, Integer& SelLength);
  // Delete: empties the selection, or the editable position at the caret (it stays).
  bool Delete(Integer& SelStart, Integer& SelLength);
  // Empties the positions of a range (literals stay).
  void ClearRange(Integer Start, Integer Count);
  // Pasting: the selection is emptied, then the characters are typed one by one; a space or
  // the blank leaves a position empty. Stops at the first refused character (false).
  bool Paste(const String& S, Integer& SelStart, Integer& SelLength);

  // ---- validation ----
  // Whether the position holds a character of its kind (the blank counts as empty, unless it
  // is a digit a digit position takes).
  bool IsFilled(Integer Pos) const;
  // Every required position filled.
  bool Validate() const;
  // The first required position not filled, or -1.
  Integer FirstInvalidPos() const;
  // Raises EDBEditError (SMaskEditErr) unless Validate.
  void ValidateEdit() const;

 private:
  struct TPos {
    TMaskCharKind Kind = mkLiteral;
    bool Required = false;
    TMaskCase Case = mcNone;
    Char Literal = 0;
  };
  Char EmptyOf(Integer Pos) const;
  String FMask;
  std::vector<TPos> FPos;
  std::u32string FChars;
  bool FSaveLiterals = true;
  bool FLeadingBlanks = false;
  Char FBlank = U'_';
};

// The characters of a text as code points (an invalid byte is one character) and back.
std::u32string TextToChars(const String& S);
String CharsToText(const std::u32string& S);
