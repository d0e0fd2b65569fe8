// TStrings and TStringList: editing, sorted lists, name=value access, the text and delimited
// forms, events, ownership, files and streams.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/compstream.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

namespace {

using Lines = std::vector<String>;

// Uses only Count and Strings, so it works for any TStrings descendant and gives the tests a plain
// value to compare.
Lines LinesOf(const TStrings& s) {
  Lines r;
  for (Integer i = 0; i < s.Count(); ++i) r.push_back(s.Strings(i));
  return r;
}

// Adds one line at a time through Add, so a sorted list places each line itself and its duplicate
// rule applies during filling.
void Fill(TStrings& s, const Lines& lines) {
  for (const auto& l : lines) s.Add(l);
}

// Turns the outcome into text so that tables can list success and failure alike: success is "no
// error". Only EStringListError is caught; an exception of another class escapes and fails the
// test.
String ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EStringListError& e) {
    return e.Message();
  }
  return "no error";
}

// Counts its destructions; freed only through Free().
class TTracked : public TObject {
 public:
  // The counter belongs to the test and must outlive the object, since the destructor writes
  // through the pointer.
  explicit TTracked(int* AFreed) : FFreed(AFreed) {}
  ~TTracked() override { ++*FFreed; }

 private:
  int* FFreed;
};

// Every byte value except the line-break bytes, so the text form keeps it as one line.
String AllBytesButBreaks() {
  // The result has 254 bytes and starts with NUL, so code that stops at a terminator would lose
  // the whole line.
  String s;
  for (int i = 0; i < 256; ++i)
    if (i != '\n' && i != '\r') s += static_cast<char>(i);
  return s;
}

}  // namespace

// ---- Editing ---------------------------------------------------------------------------------

TEST(StringList, EditingOperations) {
  // Each case starts with a new list of a, b, c, so the cases do not depend on each other. Move
  // takes the line out and puts it at the target index: Move(0, 2) gives b, c, a. The last case
  // adds the list to itself and must add three lines, not keep following its own growth.
  struct Case {
    const char* name;
    std::function<void(TStringList&)> action;
    Lines expected;
  } cases[] = {
      {"add", [](TStringList& l) { EXPECT_EQ(l.Add("d"), 3); }, {"a", "b", "c", "d"}},
      {"append", [](TStringList& l) { l.Append("d"); }, {"a", "b", "c", "d"}},
      {"insert first", [](TStringList& l) { l.Insert(0, "x"); }, {"x", "a", "b", "c"}},
      {"insert at end", [](TStringList& l) { l.Insert(3, "x"); }, {"a", "b", "c", "x"}},
      {"delete", [](TStringList& l) { l.Delete(1); }, {"a", "c"}},
      {"exchange", [](TStringList& l) { l.Exchange(0, 2); }, {"c", "b", "a"}},
      {"move forward", [](TStringList& l) { l.Move(0, 2); }, {"b", "c", "a"}},
      {"move back", [](TStringList& l) { l.Move(2, 0); }, {"c", "a", "b"}},
      {"set string", [](TStringList& l) { l.SetStrings(1, "B"); }, {"a", "B", "c"}},
      {"clear", [](TStringList& l) { l.Clear(); }, {}},
      {"add strings", [](TStringList& l) { l.AddStrings(&l); },
       {"a", "b", "c", "a", "b", "c"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    Fill(l, {"a", "b", "c"});
    c.action(l);
    EXPECT_EQ(LinesOf(l), c.expected) << c.name;
  }
}

TEST(StringList, ObjectsTravelWithTheirLines) {
  TStringList l;
  TObject* o1 = reinterpret_cast<TObject*>(&l);  // identities only, never used
  TObject* o2 = reinterpret_cast<TObject*>(&o1);
  l.AddObject("one", o1);
  // Inserting at 0 pushes "one" to index 1, and "three" then follows without an object. The order
  // is now two, one, three, which the calls below start from.
  l.InsertObject(0, "two", o2);
  l.Add("three");
  EXPECT_EQ(l.Objects(0), o2);
  EXPECT_EQ(l.Objects(2), nullptr);
  l.Move(0, 2);
  EXPECT_EQ(LinesOf(l), (Lines{"one", "three", "two"}));
  EXPECT_EQ(l.Objects(2), o2);
  l.Exchange(0, 2);
  EXPECT_EQ(l.Objects(0), o2);
  EXPECT_EQ(l.Objects(2), o1);
  EXPECT_EQ(l.IndexOfObject(o1), 2);
  // Null is searched for like any other value and finds "three", the line that has no object.
  EXPECT_EQ(l.IndexOfObject(nullptr), 1);
  l.SetObjects(1, o1);
  // Two lines now hold o1, at 1 and 2, and the search answers with the first.
  EXPECT_EQ(l.IndexOfObject(o1), 1);
  l.SetStrings(1, "3");  // rewriting the line keeps its object
  EXPECT_EQ(l.Objects(1), o1);
}

// The limits depend on the operation. With two lines, Insert accepts index 2 as the end and
// refuses 3, while the others refuse 2 already. Exchange(1, 2) names the index that is wrong, and
// a capacity of 1 is refused because it is below the count of 2.
TEST(StringList, IndexErrorsNameTheIndexAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TStringList&)> action;
    const char* message;
  } cases[] = {
      {"get", [](TStringList& l) { l.Strings(2); }, "List index out of bounds (2)"},
      {"get negative", [](TStringList& l) { l.Strings(-1); }, "List index out of bounds (-1)"},
      {"object", [](TStringList& l) { l.Objects(5); }, "List index out of bounds (5)"},
      {"set string", [](TStringList& l) { l.SetStrings(2, "x"); },
       "List index out of bounds (2)"},
      {"set object", [](TStringList& l) { l.SetObjects(2, nullptr); },
       "List index out of bounds (2)"},
      {"insert", [](TStringList& l) { l.Insert(3, "x"); }, "List index out of bounds (3)"},
      {"insert negative", [](TStringList& l) { l.Insert(-1, "x"); },
       "List index out of bounds (-1)"},
      {"delete", [](TStringList& l) { l.Delete(2); }, "List index out of bounds (2)"},
      {"exchange", [](TStringList& l) { l.Exchange(1, 2); }, "List index out of bounds (2)"},
      {"move", [](TStringList& l) { l.Move(0, 2); }, "List index out of bounds (2)"},
      {"names", [](TStringList& l) { l.Names(2); }, "List index out of bounds (2)"},
      {"capacity", [](TStringList& l) { l.SetCapacity(1); },
       "List capacity out of bounds (1)"},
  };
  for (const auto& c : cases) {
    TStringList l;
    Fill(l, {"a", "b"});
    EXPECT_EQ(ErrorOf([&] { c.action(l); }), c.message) << c.name;
    // The lines are compared after the failure too, so an operation that raises halfway through a
    // change is caught.
    EXPECT_EQ(LinesOf(l), (Lines{"a", "b"})) << c.name;
  }
}

// ---- Sorted lists ----------------------------------------------------------------------------

TEST(StringList, SortedListsKeepOrderAndRefuseReordering) {
  TStringList l;
  Fill(l, {"pear", "apple", "fig"});
  l.SetSorted(true);
  EXPECT_EQ(LinesOf(l), (Lines{"apple", "fig", "pear"}));
  // Add answers the index where the line landed and not the last index: "banana" goes between
  // "apple" and "fig".
  EXPECT_EQ(l.Add("banana"), 1);
  // The comparison ignores case, so Z sorts after p and the answer is 4. By byte value the capital
  // letter would come first, at index 0.
  EXPECT_EQ(l.Add("Zucchini"), 4);
  EXPECT_EQ(LinesOf(l), (Lines{"apple", "banana", "fig", "pear", "Zucchini"}));
  const Lines before = LinesOf(l);
  struct Case {
    const char* name;
    std::function<void()> action;
  } refused[] = {
      {"insert", [&] { l.Insert(0, "a"); }},
      {"move", [&] { l.Move(0, 1); }},
      {"set string", [&] { l.SetStrings(0, "z"); }},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(ErrorOf(c.action), "Operation not allowed on sorted list") << c.name;
    EXPECT_EQ(LinesOf(l), before) << c.name;
  }
  l.SetSorted(false);
  // With sorting off, a "z" at the front is accepted; the list no longer maintains an order.
  l.Insert(0, "z");
  EXPECT_EQ(l.Strings(0), "z");
}

TEST(StringList, DuplicatesInASortedList) {
  struct Case {
    TDuplicates dup;
    Integer index;  // what Add("b") answers
    Lines expected;
    const char* error;
  } cases[] = {
      {dupIgnore, 1, {"a", "b", "c"}, "no error"},
      {dupAccept, 1, {"a", "b", "b", "c"}, "no error"},
      {dupError, -1, {"a", "b", "c"}, "String list does not allow duplicates"},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(c.dup);
    // The three lines are distinct, so even dupError lets them in; only the second "b" below meets
    // the duplicate rule.
    Fill(l, {"c", "a", "b"});
    // Stays -1 when Add raises, which is what the dupError row expects. With dupIgnore, Add
    // answers 1, the index of the line already there.
    Integer index = -1;
    EXPECT_EQ(ErrorOf([&] { index = l.Add("b"); }), c.error) << c.dup;
    EXPECT_EQ(index, c.index) << c.dup;
    EXPECT_EQ(LinesOf(l), c.expected) << c.dup;
  }
  TStringList unsorted;  // duplicates only matter in sorted lists
  unsorted.SetDuplicates(dupError);
  Fill(unsorted, {"x", "x"});
  EXPECT_EQ(unsorted.Count(), 2);
}

// Separators and quotes are single code points, while the line break is a string and may be
// longer. Many tests below rely on these defaults without setting them.
TEST(StringList, DefaultsOfANewList) {
  TStringList l;
  EXPECT_EQ(l.Duplicates(), dupIgnore);
  EXPECT_FALSE(l.Sorted());
  EXPECT_FALSE(l.CaseSensitive());
  EXPECT_FALSE(l.OwnsObjects());
  EXPECT_EQ(l.Delimiter(), U',');
  EXPECT_EQ(l.QuoteChar(), U'"');
  EXPECT_EQ(l.NameValueSeparator(), U'=');
  EXPECT_FALSE(l.StrictDelimiter());
  EXPECT_EQ(l.LineBreak(), "\n");
  EXPECT_EQ(l.ClassName(), "TStringList");
}

TEST(StringList, FindSearchesASortedList) {
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(dupAccept);
  Fill(l, {"b", "d", "d", "d", "f"});
  // A hit gives the first of several equal lines, so "d" answers 1 and not 2 or 3. A miss gives
  // the index where the line would be inserted: "e" answers 4, and "g" answers 5, which equals the
  // count.
  struct Case {
    const char* s;
    bool found;
    Integer index;
  } cases[] = {
      {"a", false, 0}, {"b", true, 0}, {"c", false, 1}, {"d", true, 1},
      {"D", true, 1},  {"e", false, 4}, {"f", true, 4}, {"g", false, 5},
  };
  for (const auto& c : cases) {
    // No search can answer -7, so the check below proves that Find sets the index on a miss as
    // well.
    Integer index = -7;
    EXPECT_EQ(l.Find(c.s, index), c.found) << c.s;
    EXPECT_EQ(index, c.index) << c.s;
  }
  EXPECT_EQ(l.IndexOf("f"), 4);
  // IndexOf reports a miss as -1 and hides the insertion index that Find would give.
  EXPECT_EQ(l.IndexOf("e"), -1);
  TStringList empty;
  Integer index = -7;
  EXPECT_FALSE(empty.Find("x", index));
  EXPECT_EQ(index, 0);
}

TEST(StringList, CaseSensitivityChoosesTheComparison) {
  TStringList l;
  Fill(l, {"abc", "ABC"});
  // Without regard to case "abc" already matches, so the first line wins; once case counts, only
  // the second line does.
  EXPECT_EQ(l.IndexOf("ABC"), 0);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("ABC"), 1);
  EXPECT_EQ(l.IndexOf("Abc"), -1);

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetDuplicates(dupAccept);
  Fill(sorted, {"b", "B", "a", "A"});
  sorted.SetCaseSensitive(true);  // sorted again, so Find keeps working
  for (const char* s : {"a", "A", "b", "B"}) {
    Integer index;
    EXPECT_TRUE(sorted.Find(s, index)) << s;
    EXPECT_EQ(sorted.Strings(index), s);
  }
  // The comparison is strict because the four lines all differ once case counts; an equal or
  // reversed neighbour means the list was not sorted again.
  for (Integer i = 1; i < sorted.Count(); ++i)
    EXPECT_LT(AnsiCompareStr(sorted.Strings(i - 1), sorted.Strings(i)), 0);
}

// Traced by hand: the first pivot is b2 at (0 + 5) / 2 = 2. Swapping b1 with a3 and then b2 with
// b3 gives a3, a1, b3, a2, b2, b1; the ranges 0..3 and 4..5 are sorted next. Equal keys do not
// keep their input order, so a stable sort put in its place would fail here.
TEST(StringList, CustomSortPlacesEqualKeysAsTheMiddlePivotQuicksortDoes) {
  TStringList l;
  TObject* tags[6];
  const Lines input{"b1", "a1", "b2", "a2", "b3", "a3"};
  for (size_t i = 0; i < input.size(); ++i) {
    // The address of each array slot serves as a tag that is distinct and not null.
    tags[i] = reinterpret_cast<TObject*>(&tags[i]);
    l.AddObject(input[i], tags[i]);
  }
  // Only the first character counts, so each letter's lines are equal keys.
  l.CustomSort([](TStringList* List, Integer I1, Integer I2) {
    // The callback gets indexes and reads the lines as they stand at that moment, so it stays
    // correct while the sort moves them. Its sign decides the order: 'a' - 'b' is -1, so a comes
    // first.
    return Integer(List->Strings(I1)[0]) - Integer(List->Strings(I2)[0]);
  });
  // Worked through by hand: the pivot is the line at (L + R) / 2 and follows its line.
  EXPECT_EQ(LinesOf(l), (Lines{"a2", "a1", "a3", "b3", "b1", "b2"}));
  for (Integer i = 0; i < l.Count(); ++i) {
    // Finds where the line stood in the input, which is also the index of its tag, to prove that
    // each object moved with its line.
    const auto at = std::find(input.begin(), input.end(), l.Strings(i)) - input.begin();
    EXPECT_EQ(l.Objects(i), tags[at]) << l.Strings(i);
  }
}

TEST(StringList, SortUsesTheListsComparison) {
  TStringList l;
  Fill(l, {"b", "C", "a", "B"});
  l.Sort();
  // Case-insensitive: "b" and "B" are equal keys, left in the order the quicksort gives.
  EXPECT_EQ(LinesOf(l), (Lines{"a", "B", "b", "C"}));
  l.SetCaseSensitive(true);
  l.Sort();
  // This order is not byte order, in which "B" would come before "b"; with case counting, the
  // lowercase form comes first among otherwise equal letters.
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b", "B", "C"}));
}

// ---- Names and values ------------------------------------------------------------------------

TEST(StringList, NamesAndValues) {
  // The first separator splits the line, so "Caption=A=B" has the value "A=B". A line without a
  // separator has neither name nor value, while "=empty" has an empty name and a real value.
  TStringList l;
  Fill(l, {"Width=64", "Caption=A=B", "plain", "=empty", "HEIGHT=9"});
  struct Case {
    Integer index;
    const char* name;
    const char* value;
  } lines[] = {
      {0, "Width", "64"}, {1, "Caption", "A=B"}, {2, "", ""}, {3, "", "empty"}, {4, "HEIGHT", "9"},
  };
  for (const auto& c : lines) {
    EXPECT_EQ(l.Names(c.index), c.name) << c.index;
    EXPECT_EQ(l.ValueFromIndex(c.index), c.value) << c.index;
  }
  EXPECT_EQ(l.Values("width"), "64");
  EXPECT_EQ(l.Values("Height"), "9");
  EXPECT_EQ(l.Values("plain"), "");
  EXPECT_EQ(l.IndexOfName("caption"), 1);
  EXPECT_EQ(l.IndexOfName("plain"), -1);
  // A negative index gives an empty value here instead of the index error that Strings raises.
  EXPECT_EQ(l.ValueFromIndex(-1), "");

  // SetValues does one of three things: a known name is rewritten in place, an unknown one is
  // appended, and an empty value deletes the line, so "Caption" disappears.
  l.SetValues("Width", "80");
  l.SetValues("Color", "clRed");
  l.SetValues("Caption", "");
  EXPECT_EQ(LinesOf(l), (Lines{"Width=80", "plain", "=empty", "HEIGHT=9", "Color=clRed"}));
  l.SetValueFromIndex(3, "10");
  l.SetValueFromIndex(-1, "new");
  l.SetValueFromIndex(1, "");
  EXPECT_EQ(LinesOf(l), (Lines{"Width=80", "=empty", "HEIGHT=10", "Color=clRed", "=new"}));

  l.SetNameValueSeparator(U':');
  l.Clear();
  Fill(l, {"a:1", "b=2"});
  EXPECT_EQ(l.Values("a"), "1");
  // With ':' as the separator "b=2" is a line without a name, so looking it up finds nothing.
  EXPECT_EQ(l.Values("b=2"), "");
  l.SetNameValueSeparator(U'→');  // a separator beyond ASCII is its UTF-8 bytes
  l.SetValues("x", "y");
  EXPECT_EQ(l.Strings(2), "x→y");
  EXPECT_EQ(l.Values("X"), "y");
}

// ---- Text and line breaks --------------------------------------------------------------------

TEST(StringList, TextEndsEveryLineWithTheLineBreak) {
  // The break ends a line and does not merely stand between lines. An empty list therefore gives
  // empty text, and a list with one empty line gives one break.
  TStringList l;
  EXPECT_EQ(l.Text(), "");
  Fill(l, {"a", "", "b"});
  EXPECT_EQ(l.Text(), "a\n\nb\n");
  EXPECT_EQ(l.GetText(), l.Text());
  // The lines hold no breaks themselves, so changing LineBreak changes the text without touching
  // the list.
  l.SetLineBreak("\r\n");
  EXPECT_EQ(l.Text(), "a\r\n\r\nb\r\n");
}

// CR followed by LF counts as one break, but LF followed by CR counts as two. In "a\r\r\nb" the
// first CR ends "a" and the CRLF ends an empty line. A break at the very end opens no further
// line, so "\n" is one empty line and not two.
TEST(StringList, SettingTextAcceptsEveryLineBreak) {
  struct Case {
    const char* name;
    String text;
    Lines expected;
  } cases[] = {
      {"empty", "", {}},
      {"no break", "a", {"a"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CRLF", "a\r\nb\r\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines", "\n\na\n\n", {"", "", "a", ""}},
      {"one break", "\n", {""}},
      {"CR CRLF", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"NUL kept", String("a\0b\nc", 5), {String("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    // The old line must be gone in each case, the empty text included: setting text replaces and
    // does not append.
    l.Add("old");
    l.SetText(c.text);
    EXPECT_EQ(LinesOf(l), c.expected) << c.name;
  }
}

TEST(StringList, AnOwnLineBreakSplitsOnExactlyThatText) {
  TStringList l;
  // Once the list has its own break, only the whole "||" splits; the single "|" between b and c
  // stays part of its line.
  l.SetLineBreak("||");
  l.SetText("a||b|c||");
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b|c"}));
  EXPECT_EQ(l.Text(), "a||b|c||");
}

// ---- The delimited form ----------------------------------------------------------------------

TEST(StringList, CommaTextWritesQuotesWhereNeeded) {
  // A single empty line has to be written as two quotes, because empty text already stands for a
  // list without lines. Next to other lines an empty one needs no quotes: the three commas in
  // "a,,b," already mark four lines. A quote inside a line is doubled.
  struct Case {
    const char* name;
    Lines lines;
    String expected;
  } cases[] = {
      {"empty list", {}, ""},
      {"one empty line", {""}, "\"\""},
      {"plain", {"a", "b"}, "a,b"},
      {"space", {"a b", "c"}, "\"a b\",c"},
      {"comma", {"a,b"}, "\"a,b\""},
      {"quote", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {"empty lines", {"a", "", "b", ""}, "a,,b,"},
      {"control byte", {"a\tb"}, "\"a\tb\""},
      {"NUL", {String("a\0b", 3)}, String("\"a\0b\"", 5)},
  };
  for (const auto& c : cases) {
    TStringList l;
    Fill(l, c.lines);
    EXPECT_EQ(l.CommaText(), c.expected) << c.name;
    EXPECT_EQ(l.DelimitedText(), c.expected) << c.name;
  }
}

// A final comma announces one more, empty item, so "a," gives two lines and "," gives two empty
// ones. A closing quote ends its item even without a comma, which makes b a separate line in the
// last case. An unterminated quote takes the rest of the text.
TEST(StringList, CommaTextReadsItBack) {
  struct Case {
    const char* name;
    String text;
    Lines expected;
  } cases[] = {
      {"empty", "", {}},
      {"plain", "a,b", {"a", "b"}},
      {"blanks around", "  a , b  ", {"a", "b"}},
      {"space separates", "a b", {"a", "b"}},
      {"quoted", "\"a b\",c", {"a b", "c"}},
      {"doubled quote", "\"a\"\"b\"", {"a\"b"}},
      {"empty items", "a,,b", {"a", "", "b"}},
      {"final comma", "a,", {"a", ""}},
      {"only a comma", ",", {"", ""}},
      {"two quotes", "\"\"", {""}},
      {"unterminated", "\"abc", {"abc"}},
      {"text after quote", "\"a\"b,c", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.Add("old");
    l.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(l), c.expected) << c.name;
  }
}

TEST(StringList, DelimitedTextWithOwnDelimiterQuoteAndStrictness) {
  TStringList l;
  l.SetDelimiter(U';');
  l.SetQuoteChar(U'\'');
  Fill(l, {"a b", "c;d", "it's", "e,f"});
  // The first line is quoted for its space, the second for the delimiter, and the third for the
  // quote character, which is doubled. The comma in "e,f" has no meaning here and stays bare.
  EXPECT_EQ(l.DelimitedText(), "'a b';'c;d';'it''s';e,f");
  EXPECT_EQ(l.CommaText(), "\"a b\",c;d,it's,\"e,f\"");  // always ',' and '"'
  TStringList back;
  back.SetDelimiter(U';');
  back.SetQuoteChar(U'\'');
  back.SetDelimitedText(l.DelimitedText());
  EXPECT_EQ(LinesOf(back), LinesOf(l));

  TStringList strict;
  // In strict mode only the delimiter separates. Blanks are neither trimmed nor treated as
  // separators, so " a b" keeps its leading space and can be written without quotes.
  strict.SetStrictDelimiter(true);
  strict.SetDelimitedText(" a b,c ,,");
  EXPECT_EQ(LinesOf(strict), (Lines{" a b", "c ", "", ""}));
  EXPECT_EQ(strict.DelimitedText(), " a b,c ,,");

  TStringList wide;
  // This delimiter takes two bytes in UTF-8, and the text has to be split on both together;
  // matching one byte would leave the other in the lines.
  wide.SetDelimiter(U'§');
  wide.SetDelimitedText("x§y§");
  EXPECT_EQ(LinesOf(wide), (Lines{"x", "y", ""}));
  EXPECT_EQ(wide.DelimitedText(), "x§y§");
}

TEST(StringList, DelimitedTextRoundTripsEveryByte) {
  TStringList l;
  // Mixes the difficult lines: one that starts with NUL and contains commas and quotes, one made
  // only of break bytes, a lone quote, and an empty line at the end. Inside quotes the break bytes
  // survive, which the Text form could not offer.
  Fill(l, {AllBytesButBreaks(), "", "\r\n", "plain", "\"", ""});
  TStringList back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(LinesOf(back), LinesOf(l));
}

// ---- Updates and events ----------------------------------------------------------------------

TEST(StringList, ChangeEventsBracketEachChangeOrAWholeUpdate) {
  TStringList l;
  String log;
  // The log takes "<" before a change and ">" after it, so one string shows the number of events,
  // their order and any missing partner.
  l.SetOnChanging([&](TObject* Sender) {
    EXPECT_EQ(Sender, &l);
    log += "<";
  });
  l.SetOnChange([&](TObject*) { log += ">"; });
  // The cases share one list and build on each other, so their order matters: "clear empty" needs
  // the "clear" before it, and "exchange" needs the two lines added first. Adding a case in
  // between can change what later ones find.
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* expected;
  } cases[] = {
      {"add", [&] { l.Add("b"); }, "<>"},
      {"add object", [&] { l.AddObject("a", nullptr); }, "<>"},
      {"set object", [&] { l.SetObjects(0, nullptr); }, "<>"},
      {"put", [&] { l.SetStrings(0, "c"); }, "<>"},
      {"exchange", [&] { l.Exchange(0, 1); }, "<>"},
      {"move", [&] { l.Move(0, 1); }, "<>"},
      {"sort", [&] { l.Sort(); }, "<>"},
      {"delete", [&] { l.Delete(0); }, "<>"},
      {"update", [&] {
         l.BeginUpdate();
         l.BeginUpdate();
         l.Add("x");
         l.Add("y");
         l.EndUpdate();
         // The inner EndUpdate has run, but the count is still 1, so the closing event waits for
         // the outer one. The two adds raise no events of their own.
         EXPECT_EQ(log, "<");
         l.EndUpdate();
       }, "<>"},
      {"text", [&] { l.SetText("p\nq\nr"); }, "<>"},
      {"clear", [&] { l.Clear(); }, "<>"},
      {"clear empty", [&] { l.Clear(); }, ""},
      {"unmatched end", [&] { l.EndUpdate(); }, ""},
  };
  for (const auto& c : cases) {
    log.clear();
    c.action();
    EXPECT_EQ(log, c.expected) << c.name;
  }
  // The unmatched EndUpdate above must not push the count below zero, or a later BeginUpdate would
  // no longer start from a clean state.
  EXPECT_EQ(l.UpdateCount(), 0);
}

// ---- Ownership -------------------------------------------------------------------------------

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
  // Follows the count through the calls: Delete frees one, the replaced object is freed by hand as
  // the second, Clear frees the three objects left on four lines, and freeing the list frees the
  // sixth.
  int freed = 0;
  auto* l = New<TStringList>(true);
  for (const char* s : {"a", "b", "c", "d", "e"}) l->AddObject(s, New<TTracked>(&freed));
  l->Delete(0);
  EXPECT_EQ(freed, 1);
  l->Move(0, 3);  // moving keeps the objects
  // After the move the lines are c, d, e, b, and the exchange puts d first, so the object taken
  // below belongs to d.
  l->Exchange(0, 1);
  EXPECT_EQ(freed, 1);
  TObject* kept = l->Objects(0);
  l->SetObjects(0, nullptr);  // replacing does not free: the caller holds it now
  EXPECT_EQ(freed, 1);
  kept->Free();
  EXPECT_EQ(freed, 2);
  l->Clear();
  EXPECT_EQ(freed, 5);
  l->AddObject("x", New<TTracked>(&freed));
  l->Free();
  EXPECT_EQ(freed, 6);
}

TEST(StringList, NotOwningLeavesObjectsAlone) {
  int freed = 0;
  TTracked* o = New<TTracked>(&freed);
  {
    TStringList l;
    l.AddObject("a", o);
    // Neither this deletion nor the end of the list's block may free the object. The same object
    // can therefore be added again, and the test has to free it itself.
    l.Delete(0);
    l.AddObject("a", o);
  }
  EXPECT_EQ(freed, 0);
  o->Free();
}

// ---- Assign, Equals --------------------------------------------------------------------------

TEST(StringList, AssignCopiesLinesObjectsAndSeparators) {
  TStringList src;
  TObject* tag = reinterpret_cast<TObject*>(&src);
  src.AddObject("a", tag);
  src.Add("b");
  src.SetDelimiter(U';');
  src.SetQuoteChar(U'\'');
  src.SetNameValueSeparator(U':');
  src.SetStrictDelimiter(true);
  src.SetLineBreak("\r\n");
  TStringList dst;
  dst.Add("old");
  // Counts only the changes from here on: replacing the lines, objects and separators must reach
  // the listener as one change.
  int changes = 0;
  dst.SetOnChange([&](TObject*) { ++changes; });
  dst.Assign(&src);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(LinesOf(dst), (Lines{"a", "b"}));
  EXPECT_EQ(dst.Objects(0), tag);
  EXPECT_EQ(dst.Delimiter(), U';');
  EXPECT_EQ(dst.QuoteChar(), U'\'');
  EXPECT_EQ(dst.NameValueSeparator(), U':');
  EXPECT_TRUE(dst.StrictDelimiter());
  EXPECT_EQ(dst.LineBreak(), "\r\n");
  EXPECT_TRUE(dst.Equals(&src));
  // Clearing the destination first would also empty the source when both are the same list.
  dst.Assign(&dst);  // assigning itself keeps the lines
  EXPECT_EQ(LinesOf(dst), (Lines{"a", "b"}));

  TStringList sorted;  // a sorted destination sorts what it receives
  sorted.SetSorted(true);
  TStringList unsorted;
  Fill(unsorted, {"c", "a", "b"});
  sorted.Assign(&unsorted);
  EXPECT_EQ(LinesOf(sorted), (Lines{"a", "b", "c"}));
}

TEST(StringList, AssignFromAnotherKindRaises) {
  TStringList l;
  auto* p = New<TPersistent>();
  try {
    // Assign can only report a mismatch at run time, since its parameter accepts any persistent
    // object; the message names the source class first and then the destination class.
    l.Assign(p);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TStringList");
  }
  p->Free();
}

// Case counts here although neither list is case-sensitive, so "y" and "Y" differ. A different
// count or a null list answers false and does not raise.
TEST(StringList, EqualsComparesLinesExactly) {
  TStringList a, b;
  Fill(a, {"x", "y"});
  Fill(b, {"x", "Y"});
  EXPECT_FALSE(a.Equals(&b));
  b.SetStrings(1, "y");
  EXPECT_TRUE(a.Equals(&b));
  b.Add("z");
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
}

// ---- A TStrings of its own ------------------------------------------------------------------

namespace {
// The least a descendant must give: lines without objects.
class TVectorStrings : public TStrings {
 public:
  void Clear() override { FLines.clear(); }
  void Delete(Integer Index) override { FLines.erase(FLines.begin() + Index); }
  // There is no range check in this class: Index must lie within 0..Count, and an index outside
  // that range is undefined behaviour in the vector. The test stays within the range.
  void Insert(Integer Index, const String& S) override {
    FLines.insert(FLines.begin() + Index, S);
  }

 protected:
  // A negative index becomes a huge size_t in the cast, so at() throws for it as it does for one
  // past the end.
  String Get(Integer Index) const override { return FLines.at(static_cast<size_t>(Index)); }
  Integer GetCount() const override { return static_cast<Integer>(FLines.size()); }

 private:
  std::vector<String> FLines;
};
}  // namespace

// The descendant supplies only Clear, Delete, Insert, Get and GetCount, so each case shows that
// the base can build the operation from those. Replacing, exchanging and moving lines have no
// override here and need none.
TEST(Strings, TheGenericOperationsWorkOverTheAbstractOnes) {
  struct Case {
    const char* name;
    std::function<void(TStrings&)> action;
    Lines expected;
  } cases[] = {
      {"add", [](TStrings& s) { EXPECT_EQ(s.Add("d"), 3); }, {"a", "B", "c", "d"}},
      {"add object", [](TStrings& s) { s.AddObject("d", nullptr); }, {"a", "B", "c", "d"}},
      {"put", [](TStrings& s) { s.SetStrings(1, "x"); }, {"a", "x", "c"}},
      {"exchange", [](TStrings& s) { s.Exchange(0, 2); }, {"c", "B", "a"}},
      {"move", [](TStrings& s) { s.Move(0, 2); }, {"B", "c", "a"}},
      {"insert object", [](TStrings& s) { s.InsertObject(1, "i", nullptr); },
       {"a", "i", "B", "c"}},
      {"values", [](TStrings& s) { s.SetValues("k", "v"); }, {"a", "B", "c", "k=v"}},
      {"text", [](TStrings& s) { s.SetText("p\r\nq"); }, {"p", "q"}},
      {"comma text", [](TStrings& s) { s.SetCommaText("\"1 2\",3"); }, {"1 2", "3"}},
  };
  for (const auto& c : cases) {
    TVectorStrings s;
    Fill(s, {"a", "B", "c"});
    c.action(s);
    EXPECT_EQ(LinesOf(s), c.expected) << c.name;
  }
  TVectorStrings s;
  Fill(s, {"a", "B"});
  EXPECT_EQ(s.IndexOf("b"), 1);  // the base compares without regard to case
  EXPECT_EQ(s.Objects(0), nullptr);
  EXPECT_EQ(s.Text(), "a\nB\n");
  TStringList copy;
  copy.Assign(&s);
  EXPECT_EQ(LinesOf(copy), (Lines{"a", "B"}));
  copy.Add("z");
  // Assigning works in both directions between the two kinds, since each side is used only as a
  // TStrings.
  s.Assign(&copy);
  EXPECT_EQ(LinesOf(s), (Lines{"a", "B", "z"}));
  // The class does not override ClassType, so it reports the name of the base it inherits that
  // from.
  EXPECT_EQ(s.ClassName(), "TStrings");
}

// ---- Files and streams -----------------------------------------------------------------------

TEST(StringList, StreamsRoundTripEveryByte) {
  TStringList l;
  Fill(l, {AllBytesButBreaks(), "", "last"});
  TMemoryStream ms;
  // Saving must start at the current position and leave these four bytes alone; the size check
  // below includes them.
  ms.WriteBuffer("head", 4);
  l.SaveToStream(&ms);
  EXPECT_EQ(ms.Size(), 4 + static_cast<Int64>(l.Text().size()));
  ms.SetPosition(4);  // loading starts at the position
  TStringList back;
  back.LoadFromStream(&ms);
  EXPECT_EQ(LinesOf(back), LinesOf(l));
}

TEST(StringList, LoadingAcceptsEachLineBreak) {
  TStringStream ss("one\r\ntwo\rthree\nfour");
  TStringList l;
  l.LoadFromStream(&ss);
  EXPECT_EQ(LinesOf(l), (Lines{"one", "two", "three", "four"}));
}

TEST(StringList, FilesRoundTripAndReportErrors) {
  char tmpl[] = "/tmp/lu_strings_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const String dir = tmpl;
  const String name = dir + "/lines.txt";
  TStringList l;
  // The space after the second escape also matters to the compiler: without it the "b" of "bytes"
  // would be read as another hex digit.
  Fill(l, {"alpha", "", "gamma", "\xff\xfe bytes"});
  l.SaveToFile(name);
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_EQ(LinesOf(back), LinesOf(l));
  // Looks at the bytes on disk, because saving and loading could share the same mistake and still
  // agree with each other. The two bytes that are not valid UTF-8 must arrive unchanged.
  TFileStream raw(name, fmOpenRead);
  String bytes(static_cast<size_t>(raw.Size()), '\0');
  raw.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  EXPECT_EQ(bytes, "alpha\n\ngamma\n\xff\xfe bytes\n");
  EXPECT_THROW(back.LoadFromFile(dir + "/missing.txt"), EFOpenError);
  EXPECT_EQ(LinesOf(back), LinesOf(l));  // a failed load leaves the lines
  EXPECT_THROW(l.SaveToFile(dir + "/no/such/dir.txt"), EFCreateError);
  // The raw stream is still open here; on a POSIX system an open file can be unlinked, so the
  // removal works.
  std::filesystem::remove_all(dir);
}

// ---- Streaming as the defined property "Strings" ---------------------------------------------

namespace {

// Keeps what DefineProperties declares, so a test can run the procs itself.
class TRecordingFiler : public TFiler {
 public:
  explicit TRecordingFiler(TStream* AStream) : TFiler(AStream) {}
  // Stores the procs instead of running them, so nothing is read or written during the
  // declaration. Names collects each call, while the procs and the flag hold only the latest one.
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override {
    Names.push_back(Name);
    Read = std::move(ReadData);
    Write = std::move(WriteData);
    Has = HasData;
  }
  // The prefix makes a binary declaration visible in Names, so a test that expects exactly
  // "Strings" fails if one appears.
  void DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc, bool) override {
    Names.push_back("binary " + Name);
  }
  std::vector<String> Names;
  TReaderProc Read;
  TWriterProc Write;
  bool Has = false;
};

struct TDeclared {
  std::vector<String> Names;
  TReaderProc Read;
  TWriterProc Write;
  bool Has;
};

// Returns copies, so the procs can be run after the filer and its stream are gone. They still work
// on the given list, which must therefore outlive the result.
TDeclared Declared(TStrings& s, TPersistent* ancestor = nullptr) {
  TMemoryStream unused;
  TRecordingFiler f(&unused);
  // The ancestor has to be set before the declaration, because it decides whether there is
  // anything to write.
  f.SetAncestor(ancestor);
  static_cast<TPersistent&>(s).DefineProperties(&f);
  return {f.Names, f.Read, f.Write, f.Has};
}

}  // namespace

TEST(StringList, DefinesStringsOnlyWhenThereIsSomethingToWrite) {
  TStringList empty;
  TDeclared f = Declared(empty);
  EXPECT_EQ(f.Names, (std::vector<String>{"Strings"}));
  EXPECT_FALSE(f.Has);

  TStringList l, same, other;
  Fill(l, {"a", "b"});
  Fill(same, {"a", "b"});
  Fill(other, {"a"});
  // A persistent object that is not a TStrings cannot be compared line by line, so the list counts
  // as different and is written.
  auto* notStrings = New<TPersistent>();
  struct Case {
    const char* name;
    TPersistent* ancestor;
    bool has;
  } cases[] = {
      {"no ancestor", nullptr, true},
      {"equal ancestor", &same, false},
      {"different ancestor", &other, true},
      {"ancestor of another kind", notStrings, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Declared(l, c.ancestor).Has, c.has) << c.name;
  EXPECT_TRUE(Declared(empty, &other).Has);  // emptied against an ancestor with lines
  notStrings->Free();
}

TEST(StringList, StreamsItsLinesAsAListOfStrings) {
  TStringList l;
  // At 300 characters the line is too long for a one-byte length, which forces the long string
  // form.
  const String longLine(300, 'x');
  Fill(l, {"ab", String("\0\xff", 2), longLine, ""});
  TMemoryStream ms;
  {
    // The inner block ends the writer before the stream is read back.
    TWriter w(&ms);
    Declared(l).Write(&w);
  }
  String expected;
  // The value is a list marker, then each line with its own kind byte and length, then an end
  // marker. No count is stored, so a reader relies on that end marker to stop.
  expected += char(vaList);
  expected += char(vaString) + String("\2ab", 3);
  expected += char(vaString) + String("\2\0\xff", 3);
  // The length takes four bytes, lowest first: 0x2c is 44 and 0x01 adds 256, which makes 300.
  expected += char(vaLString) + String("\x2c\x01\0\0", 4) + longLine;
  // An empty line still has its kind byte and a length of zero, so it cannot be mistaken for the
  // end of the list.
  expected += char(vaString) + String("\0", 1);
  expected += char(vaNull);
  String bytes(static_cast<size_t>(ms.Size()), '\0');
  ms.SetPosition(0);
  ms.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  EXPECT_EQ(bytes, expected);

  TStringList back;
  back.Add("old");
  int changes = 0;
  back.SetOnChange([&](TObject*) { ++changes; });
  ms.SetPosition(0);
  TReader r(&ms);
  Declared(back).Read(&r);
  EXPECT_EQ(LinesOf(back), LinesOf(l));
  EXPECT_EQ(changes, 1);  // cleared and filled inside one update
  // The end marker has been consumed as well; a reader that left it behind would take it for the
  // start of the next value.
  EXPECT_EQ(ms.Position(), ms.Size());
}

TEST(StringList, ReadingSomethingElseThanAListRaises) {
  TMemoryStream ms;
  {
    TWriter w(&ms);
    w.WriteString("not a list");
  }
  ms.SetPosition(0);
  TReader r(&ms);
  TStringList l;
  // The stream holds a plain string value where the list marker is expected, so reading stops with
  // an error instead of taking the string as a single line.
  EXPECT_THROW(Declared(l).Read(&r), EReadError);
}

// ---- Inside a component, through both stream forms -------------------------------------------

namespace {

// A component with one published TStrings property, the smallest case in which the list travels
// through the component streaming. It owns its list from construction until its destructor frees
// it.
class TLinesHolder : public TComponent {
 public:
  explicit TLinesHolder(TComponent* AOwner) : TComponent(AOwner) {}
  ~TLinesHolder() override { FItems->Free(); }
  static TClass StaticClass() {
    // The static local builds the class description once, on the first call, and hands out the
    // same one afterwards.
    static const TClass meta =
        TClassBuilder<TLinesHolder>("TLinesHolder", TComponent::StaticClass())
            .Prop<&TLinesHolder::Items, &TLinesHolder::SetItems>("Items", TypeInfoOf<TStrings*>())
            .Build();
    return meta;
  }
  TClass ClassType() const override { return StaticClass(); }
  TStrings* Items() const { return FItems; }
  // Copies the lines instead of keeping the pointer, so the caller still owns Value and the
  // destructor frees the holder's own list.
  void SetItems(TStrings* Value) { FItems->Assign(Value); }

 private:
  TStringList* FItems = New<TStringList>();
};

}  // namespace

TEST(StringList, StreamsAsAPropertyOfAComponentInTextAndBinary) {
  auto* holder = New<TLinesHolder>(nullptr);
  holder->SetName("Holder");
  // The lines include a quote, a NUL with a byte that is not UTF-8, and an empty line at the end,
  // so both forms must escape or measure them correctly.
  Fill(*holder->Items(), {"Native", "Soft", "it's", String("a\0\xff", 3), ""});
  const String text = ComponentToString(holder, true);
  EXPECT_NE(text.find("Items.Strings = ("), String::npos) << text;
  EXPECT_NE(text.find("'Native'"), String::npos) << text;
  EXPECT_NE(text.find("'it''s'"), String::npos) << text;
  for (bool asText : {true, false}) {
    auto* back = New<TLinesHolder>(nullptr);
    // The target already has a line, so the comparison below fails if loading appends to the list
    // instead of replacing it.
    back->Items()->Add("old");
    StringToComponent(ComponentToString(holder, asText), back, asText);
    EXPECT_EQ(LinesOf(*back->Items()), LinesOf(*holder->Items())) << (asText ? "text" : "binary");
    back->Free();
  }
  holder->Items()->Clear();  // an empty list writes nothing
  EXPECT_EQ(ComponentToString(holder, true).find("Items"), String::npos);
  holder->Free();
}
