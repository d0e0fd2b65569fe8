// The edit mask engine on its own: masks, typing, deleting, pasting, Text and validation.
#include <gtest/gtest.h>

#include "platform/rtl/formatsettings.h"
#include "platform/ui/editmask.h"

namespace {

// Plays keys on an engine from an empty entry with the caret at 0. In Keys, '\b' is
// Backspace, '\x7f' Delete, '\x02' moves the caret one left and '\x01' puts it at 0;
// everything else is typed. Answers how many typed characters were refused.
Integer Play(TEditMask& M, const String& Keys, Integer& Caret) {
  Integer Refused = 0, Sel = 0;
  Caret = 0;
  for (Char C : TextToChars(Keys)) {
    switch (C) {
      case U'\b': M.Backspace(Caret, Sel); break;
      case 0x7F: M.Delete(Caret, Sel); break;
      case 0x02: if (Caret > 0) --Caret; break;
      case 0x01: Caret = 0; break;
      default: Refused += !M.InputChar(C, Caret, Sel); break;
    }
  }
  return Refused;
}

struct TMaskCase {
  const char* Mask;
  const char* Keys;
  const char* EditText;
  const char* Text;
  bool Valid;
  Integer Refused;
};

TEST(EditMask, TypingTable) {
  const TMaskCase Cases[] = {
      // phone number: literals are skipped while typing, saved in Text
      {"000-000-0000;1;_", "5551234567", "555-123-4567", "555-123-4567", true, 0},
      {"000-000-0000;1;_", "555", "555-___-____", "555-   -", false, 0},
      {"000-000-0000;0;_", "5551234567", "555-123-4567", "5551234567", true, 0},
      // letters refused in digit positions; the caret does not move
      {"000-000-0000;1;_", "5x5", "55_-___-____", "55 -   -", false, 1},
      // typing the literal the caret stands on moves over it
      {"000-000-0000;1;_", "555-1", "555-1__-____", "555-1  -", false, 0},
      // backspace writes the blank and steps back over literals
      {"000-000-0000;1;_", "5551\b\b", "55_-___-____", "55 -   -", false, 0},
      // delete writes the blank at the caret
      {"000-000-0000;1;_", "555\x01\x7f", "_55-___-____", " 55-   -", false, 0},
      {"000-000-0000;0;_", "555", "555-___-____", "555", false, 0},
      // time masks with '0' as the blank: every position optional
      {"!99:99:99;1;0", "", "00:00:00", "00:00:00", true, 0},
      {"!99:99:99;1;0", "1234", "12:34:00", "12:34:00", true, 0},
      {"!99:99;1;0", "0930", "09:30", "09:30", true, 0},
      {"!99:99;1;0", "093", "09:30", "09:30", true, 0},
      {"!99:99;1;0", "12345", "12:34", "12:34", true, 1},
      // designator then time, blank ' '
      {"!cc 99:99:99;1; ", "AM123000", "AM 12:30:00", "AM 12:30:00", true, 0},
      {"!cc 99:99:99;1; ", "  1200", "   12:00:  ", "12:00:  ", true, 0},
      // case conversion and letter classes
      {">LL<ll;1;_", "abCD", "ABcd", "ABcd", true, 0},
      {">L<>l;1;_", "aB", "AB", "AB", true, 0},
      {"LL;1;_", "a1", "a_", "a", false, 1},
      {"AAaa;1;_", "a1", "a1__", "a1", true, 0},
      {"CC;1;_", "-", "-_", "-", false, 0},
      {"###;1;_", "+1-", "+1-", "+1-", true, 0},
      // escapes and the literal blank
      {"\\L0_0;1;_", "12", "L1 2", "L1 2", true, 0},
      {"00\\;00;0;*", "1234", "12;34", "1234", true, 0},
      // a mask without the other fields saves literals, blank '_'; '/' is DateSeparator
      {"00/00", "1231", "12-31", "12-31", true, 0},
  };
  for (const TMaskCase& C : Cases) {
    SCOPED_TRACE(String(C.Mask) + " keys '" + C.Keys + "'");
    TEditMask M(C.Mask);
    Integer Caret;
    EXPECT_EQ(Play(M, C.Keys, Caret), C.Refused);
    EXPECT_EQ(M.EditText(), C.EditText);
    EXPECT_EQ(M.Text(), C.Text);
    EXPECT_EQ(M.Validate(), C.Valid);
  }
}

TEST(EditMask, ParsesFields) {
  TEditMask M("!cc 99:99:99;1; ");
  EXPECT_TRUE(M.IsMasked());
  EXPECT_TRUE(M.LeadingBlanks());
  EXPECT_TRUE(M.SaveLiterals());
  EXPECT_EQ(M.BlankChar(), U' ');
  EXPECT_EQ(M.Length(), 11);
  EXPECT_TRUE(M.IsLiteral(2));
  EXPECT_FALSE(M.IsLiteral(0));
  EXPECT_FALSE(M.IsRequired(0));
  EXPECT_EQ(M.NextEditable(2), 3);
  EXPECT_EQ(M.PrevEditable(2), 1);
  EXPECT_EQ(M.NextEditable(11), -1);

  TEditMask Empty("");
  EXPECT_FALSE(Empty.IsMasked());
  EXPECT_EQ(Empty.EditText(), "");
  EXPECT_TRUE(Empty.Validate());
}

TEST(EditMask, SeparatorsComeFromFormatSettings) {
  FormatSettings.TimeSeparator = U'.';
  FormatSettings.DateSeparator = U'-';
  TEditMask M("99:99 99/99;1;_");
  EXPECT_EQ(M.EditText(), "__.__ __-__");
}

TEST(EditMask, SetTextAndEditText) {
  TEditMask Phone("000-000-0000;0;_");
  Phone.SetText("5551234567");
  EXPECT_EQ(Phone.EditText(), "555-123-4567");
  Phone.SetText("55x");  // a refused character leaves its position empty
  EXPECT_EQ(Phone.EditText(), "55_-___-____");

  TEditMask Saved("000-000-0000;1;_");
  Saved.SetText("555-123-4567");
  EXPECT_EQ(Saved.EditText(), "555-123-4567");
  Saved.SetText("555");
  EXPECT_EQ(Saved.EditText(), "555-___-____");

  // '!' right-aligns a short text over the editable positions
  TEditMask Right("!9999;0;_");
  Right.SetText("12");
  EXPECT_EQ(Right.EditText(), "__12");
  EXPECT_EQ(Right.Text(), "12");

  TEditMask Time("!99:99:99;1;0");
  Time.SetEditText("12:3x:59");
  EXPECT_EQ(Time.EditText(), "12:30:59");
  Time.SetEditText("1");
  EXPECT_EQ(Time.EditText(), "10:00:00");
}

TEST(EditMask, SelectionAndPaste) {
  TEditMask M("000-000-0000;1;_");
  M.SetText("555-123-4567");
  Integer Start = 4, Len = 3;
  EXPECT_TRUE(M.InputChar(U'9', Start, Len));  // the selection is emptied, then typed over
  EXPECT_EQ(M.EditText(), "555-9__-4567");
  EXPECT_EQ(Start, 5);
  EXPECT_EQ(Len, 0);

  Start = 0, Len = 0;
  EXPECT_FALSE(M.InputChar(U'x', Start, Len));  // refused: nothing changes
  EXPECT_EQ(M.EditText(), "555-9__-4567");

  Start = 0, Len = 12;
  EXPECT_TRUE(M.Paste("123-456-7890", Start, Len));
  EXPECT_EQ(M.EditText(), "123-456-7890");
  Start = 0, Len = 0;
  EXPECT_FALSE(M.Paste("99a9", Start, Len));  // stops at the refused character
  EXPECT_EQ(M.EditText(), "993-456-7890");

  Start = 2, Len = 4;
  EXPECT_TRUE(M.Backspace(Start, Len));
  EXPECT_EQ(M.EditText(), "99_-__6-7890");
  Start = 12, Len = 0;
  EXPECT_FALSE(M.Delete(Start, Len));  // nothing after the last position
  Start = 0, Len = 0;
  EXPECT_FALSE(M.Backspace(Start, Len));  // nothing before the first
}

TEST(EditMask, ValidateEditRaises) {
  TEditMask M("00-00;1;_");
  EXPECT_EQ(M.FirstInvalidPos(), 0);
  try {
    M.ValidateEdit();
    FAIL() << "no exception";
  } catch (const EDBEditError& E) {
    EXPECT_EQ(E.Message(), SMaskEditErr);
  }
  M.SetText("12-34");
  EXPECT_EQ(M.FirstInvalidPos(), -1);
  EXPECT_NO_THROW(M.ValidateEdit());
  // a required digit position takes '0' as a value when the blank is '0'
  TEditMask Z("00;1;0");
  EXPECT_TRUE(Z.Validate());
}

}  // namespace
