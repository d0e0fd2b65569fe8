// The runtime's shared helpers: argument checks, the delimited-text routines, the owning list
// and the small utilities.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "runtime/lu_rtm.h"
#include "runtime/lu_str.h"

namespace {

// ---- Exceptions and argument checks ---------------------------------------------------------

TEST(RtmChecks, RaiseEluErrorWithFilledMessage) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;  // nullptr: passes
  };
  // The smallest Integer is spelled -2147483647 - 1 because the literal 2147483648 does not fit a
  // 32-bit int. These rows check that the message prints that extreme in full.
  const Case cases[] = {
      {"NotNegative 0", [] { CheckNotNegative(0); }, nullptr},
      {"NotNegative 5", [] { CheckNotNegative(5); }, nullptr},
      {"NotNegative -1", [] { CheckNotNegative(-1); }, "Value can not be negative (-1)"},
      {"NotNegative min", [] { CheckNotNegative(-2147483647 - 1); },
       "Value can not be negative (-2147483648)"},
      {"Positive 1", [] { CheckPositive(1); }, nullptr},
      {"Positive 0", [] { CheckPositive(0); }, "Value must be positive (0)"},
      {"Positive -7", [] { CheckPositive(-7); }, "Value must be positive (-7)"},
      {"Index 2/3", [] { CheckIndexRange(2, 3); }, nullptr},
      {"Index 0/1", [] { CheckIndexRange(0, 1); }, nullptr},
      {"Index 0/0", [] { CheckIndexRange(0, 0); }, "Index is out of range (0/0)"},
      {"Index 3/3", [] { CheckIndexRange(3, 3); }, "Index is out of range (3/3)"},
      {"Index -1/3", [] { CheckIndexRange(-1, 3); }, "Index is out of range (-1/3)"},
      {"Index 0/min", [] { CheckIndexRange(0, -2147483647 - 1); },
       "Index is out of range (0/-2147483648)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows that must pass leave the loop body here, so the ADD_FAILURE further down is reached
    // only when an expected exception did not come.
    if (!c.message) {
      EXPECT_NO_THROW(c.call());
      continue;
    }
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const EluError& e) {
      // The handler also accepts classes derived from EluError, so the class name is compared as
      // well to pin the exact type. An exception of an unrelated type is not caught here and fails
      // the test through googletest.
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_STREQ(e.ClassName(), "EluError");
    }
  }
}

TEST(RtmChecks, GridErrorIsASuiteError) {
  try {
    throw EDBTabrix("misuse");
  } catch (const EluError& e) {
    // Caught by reference to the base, the object keeps its real class, which is why ClassName
    // still answers "EDBTabrix".
    EXPECT_EQ(e.Message(), "misuse");
    EXPECT_STREQ(e.ClassName(), "EDBTabrix");
  }
  // Formatted like every runtime exception.
  EluError e(SReadOnlyProperty, {String("Width")});
  EXPECT_EQ(e.Message(), "'Width' is read-only property");
}

// ---- Delimited texts ------------------------------------------------------------------------

// Runs one routine by name and gives its answer as text: a Boolean as "True"/"False", an
// integer in decimal, an exception as "<class>: <message>".
String RunItemRoutine(const String& routine, const String& s, const String& arg, Integer index,
                      Char sep) {
  // Expected errors are turned into text, so failing and succeeding calls can share one table.
  // Each branch passes on just the parameters its routine takes; the others are ignored.
  try {
    if (routine == "PieceCount") return std::to_string(PieceCount(s, sep));
    if (routine == "ItemCount") return std::to_string(ItemCount(s, sep));
    if (routine == "GetItem") return GetItem(s, index, sep);
    if (routine == "ReplaceItem") return ReplaceItem(s, index, arg, sep);
    if (routine == "DeleteItem") return DeleteItem(s, index, sep);
    // The answer is the position of the first match: "A" in "a;b;a" gives 0. For an argument that
    // spans several items it is where the run starts, so "A;B" in "x;a;b" gives 1.
    if (routine == "IndexOfItem") return std::to_string(IndexOfItem(s, arg, sep));
    if (routine == "ContainsItem") return ContainsItem(s, arg, sep) ? "True" : "False";
    // Here arg is itself a delimited text: "b;A" asks for both b and A in "a;b;c" and is found
    // whatever the order or case. An empty arg gives False.
    if (routine == "ContainsAllItems") return ContainsAllItems(s, arg, sep) ? "True" : "False";
    // One match is removed per call: taking "b" from "a;b;b" leaves "a;b".
    if (routine == "RemoveItem") return RemoveItem(s, arg, sep);
    if (routine == "AppendItem") return AppendItem(s, arg, sep);
    if (routine == "AddUniqueItem") return AddUniqueItem(s, arg, sep);
    // Differs from AddUniqueItem for an empty arg: this one leaves "a;b" unchanged, while
    // AddUniqueItem gives "a;b;".
    if (routine == "IncludeItem") return IncludeItem(s, arg, sep);
    if (routine == "Split+Join") {
      TStringList list;
      SplitItems(s, sep, &list);
      // The count is part of the answer because the joined text alone cannot tell a list with one
      // empty item from a list with none; both join to ''. Splitting '' therefore shows as "1:".
      return std::to_string(list.Count()) + ":" + JoinItems(&list, sep);
    }
    if (routine == "CreateItemList") {
      TStringList* list = CreateItemList(s, sep);
      String r;
      // Brackets make empty items visible: "a;;b;" becomes [a][][b][].
      for (Integer i = 0; i < list->Count(); ++i) r += "[" + list->Strings(i) + "]";
      // The list returned by CreateItemList belongs to the caller, so it is freed here before the
      // text is returned.
      list->Free();
      return r;
    }
  } catch (const Exception& e) {
    // Catches the general Exception rather than EluError, because index errors arrive as
    // EStringListError. The class name is put in front so that the table checks the type along
    // with the message.
    return String(e.ClassName()) + ": " + e.Message();
  }
  // A misspelt routine name in the table yields this text, which matches no expected value, so the
  // row fails instead of being skipped.
  return "unknown routine " + routine;
}

// Empty items are treated differently by the finding routines: in "a;;b" IndexOfItem finds '' at
// 1, yet ContainsItem answers False for it.
TEST(RtmItems, RoutinesTable) {
  struct Case {
    const char* routine;
    String s;
    String arg;
    Integer index;
    String expected;
    // The separator is a whole character, not a byte, and is compared exactly: with 'A' as
    // separator, the small a in "xayAz" does not split. With the stray byte A9 as separator,
    // "\xa9;\xa9" has three pieces, but the two bytes of é stay one piece, since A9 there belongs
    // to a character.
    Char sep = U';';
  };
  // Common start of the index errors; a row appends the offending index and the closing bracket,
  // as in "(3)".
  const String indexError = "EStringListError: List index out of bounds (";
  // Access by index sees '' as one empty piece, although ItemCount reports 0: GetItem at 0 gives
  // '' and ReplaceItem at 0 gives the new text. Deleting the sole item of "a" likewise leaves ''.
  const Case cases[] = {
      // Counting: '' is one piece but no item; a lone separator is two empty items.
      {"PieceCount", "", "", 0, "1"},
      {"PieceCount", "a;b;c", "", 0, "3"},
      {"PieceCount", ";;", "", 0, "3"},
      {"ItemCount", "", "", 0, "0"},
      {"ItemCount", ";", "", 0, "2"},
      {"ItemCount", "a", "", 0, "1"},
      {"ItemCount", "a;b;", "", 0, "3"},
      // Splitting keeps empty items; joining is its inverse.
      {"Split+Join", "", "", 0, "1:"},
      {"Split+Join", "a;;b;", "", 0, "4:a;;b;"},
      {"CreateItemList", "a;;b;", "", 0, "[a][][b][]"},
      {"CreateItemList", "x", "", 0, "[x]"},
      // Reading, replacing and deleting by index, with the string list's index errors.
      {"GetItem", "a;b;c", "", 0, "a"},
      {"GetItem", "a;b;c", "", 2, "c"},
      {"GetItem", "a;;c", "", 1, ""},
      {"GetItem", "", "", 0, ""},
      {"GetItem", "a;b;c", "", 3, indexError + "3)"},
      {"GetItem", "a;b;c", "", -1, indexError + "-1)"},
      {"ReplaceItem", "a;b;c", "X", 1, "a;X;c"},
      {"ReplaceItem", "a;b;c", "", 2, "a;b;"},
      {"ReplaceItem", "", "X", 0, "X"},
      {"ReplaceItem", "a;b", "X", 2, indexError + "2)"},
      {"DeleteItem", "a;b;c", "", 1, "a;c"},
      {"DeleteItem", "a;b;c", "", 2, "a;b"},
      {"DeleteItem", "a", "", 0, ""},
      {"DeleteItem", "a;b", "", 5, indexError + "5)"},
      // Finding ignores case and matches whole items only.
      {"IndexOfItem", "id;name;Age", "Name", 0, "1"},
      {"IndexOfItem", "id;name;Age", "age", 0, "2"},
      {"IndexOfItem", "id;name;Age", "am", 0, "-1"},
      {"IndexOfItem", "", "x", 0, "-1"},
      {"IndexOfItem", "", "", 0, "-1"},
      {"IndexOfItem", "a;;b", "", 0, "1"},
      {"IndexOfItem", "a;b;a", "A", 0, "0"},
      {"IndexOfItem", "x;a;b", "A;B", 0, "1"},  // an item holding Sep matches a run
      {"IndexOfItem", "ÉTÉ;Straße", "été", 0, "0"},
      {"IndexOfItem", "ÉTÉ;Straße", "STRAẞE", 0, "1"},
      {"ContainsItem", "a;b", "B", 0, "True"},
      {"ContainsItem", "a;b", "", 0, "False"},
      {"ContainsItem", "a;;b", "", 0, "False"},
      {"ContainsItem", "", "a", 0, "False"},
      {"ContainsItem", "ab;c", "a", 0, "False"},
      {"ContainsAllItems", "a;b;c", "b;A", 0, "True"},
      {"ContainsAllItems", "a;b;c", "", 0, "False"},
      {"ContainsAllItems", "a;b;c", "b;x", 0, "False"},
      {"ContainsAllItems", "a;b;c", "c", 0, "True"},
      {"ContainsAllItems", "", "x", 0, "False"},
      // Changing.
      {"RemoveItem", "a;b;c", "B", 0, "a;c"},
      {"RemoveItem", "a;b;c", "x", 0, "a;b;c"},
      {"RemoveItem", "a;b;b", "b", 0, "a;b"},
      {"RemoveItem", "", "a", 0, ""},
      {"AppendItem", "", "x", 0, "x"},
      {"AppendItem", "a", "a", 0, "a;a"},
      {"AppendItem", "a", "", 0, "a;"},
      {"AddUniqueItem", "a;b", "B", 0, "a;b"},
      {"AddUniqueItem", "a;b", "c", 0, "a;b;c"},
      {"AddUniqueItem", "a;b", "", 0, "a;b;"},
      {"AddUniqueItem", "", "c", 0, "c"},
      {"IncludeItem", "a;b", "", 0, "a;b"},
      {"IncludeItem", "a;b", "A", 0, "a;b"},
      {"IncludeItem", "a;b", "c", 0, "a;b;c"},
      {"IncludeItem", "", "c", 0, "c"},
      // Other separators: a comma, a multibyte character, a letter (kept out of the folding).
      {"GetItem", "a,b;c", "", 1, "b;c", U','},
      {"PieceCount", "a€b€c", "", 0, "3", U'€'},
      {"ReplaceItem", "a€b", "x", 0, "x€b", U'€'},
      {"IndexOfItem", "xAyAz", "Y", 0, "1", U'A'},
      {"IndexOfItem", "xayAz", "AY", 0, "-1", U'A'},
      // Bytes that are not UTF-8 travel unharmed, and never split as a separator would.
      {"GetItem", "\xff;\xc3;\xe2\x82", "", 1, "\xc3"},
      {"PieceCount", "\xc3\xa9", "", 0, "1", InvalidByteChar(0xA9)},
      {"PieceCount", "\xa9;\xa9", "", 0, "3", InvalidByteChar(0xA9)},
      {"IndexOfItem", "a;\xff\xfe;b", "\xff\xfe", 0, "1"},
      {"RemoveItem", "\x80;\x81", "\x81", 0, "\x80"},
  };
  for (const Case& c : cases) {
    // The first operand is wrapped in String so that + joins texts; two plain character pointers
    // could not be added.
    SCOPED_TRACE(String(c.routine) + " of '" + c.s + "' arg '" + c.arg + "' index " +
                 std::to_string(c.index));
    EXPECT_EQ(RunItemRoutine(c.routine, c.s, c.arg, c.index, c.sep), c.expected);
  }
}

TEST(RtmItems, SplitReplacesTheListInOneUpdate) {
  TStringList list;
  list.Add("old");
  Integer changes = 0;
  // Attached after "old" is added, so the counter sees nothing but the work of SplitItems.
  // Clearing the old line and adding three new ones separately would notify more than once.
  list.SetOnChange([&](TObject*) { ++changes; });
  SplitItems("a;b;c", U';', &list);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), "a");
  EXPECT_EQ(list.Strings(2), "c");
  // Every update that was begun must also be ended; a count left above zero would keep later
  // changes from being announced.
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(RtmItems, AbsentListsAndEmptyLists) {
  // A missing target is an error, because the result would have nowhere to go, whereas joining a
  // missing list simply yields ''.
  EXPECT_THROW(SplitItems("a", U';', nullptr), EInvalidPointer);
  EXPECT_EQ(JoinItems(nullptr, U';'), "");
  TStringList empty;
  EXPECT_EQ(JoinItems(&empty, U';'), "");
}

// ---- TChildFont ------------------------------------------------------------------------------

// A child font with a change counter.
struct TChildFontFixture : ::testing::Test {
  TChildFontFixture() {
    // The handler captures the fixture, whose font and counter live equally long. Googletest
    // builds a new fixture for each test, so every test starts with an unset font and a count of
    // 0.
    Font.SetOnChange([this](TObject* Sender) {
      EXPECT_EQ(Sender, &Font);
      ++Changes;
    });
  }
  TChildFont Font;
  Integer Changes = 0;
};

TEST_F(TChildFontFixture, StartsUnsetAndNotifiesOnlyRealChanges) {
  EXPECT_EQ(Font.Name(), "");
  EXPECT_EQ(Font.Color(), clNone);
  EXPECT_TRUE(Font.Style().Empty());

  Font.SetName("Arial");
  Font.SetName("Arial");
  Font.SetColor(clRed);
  Font.SetColor(clRed);
  Font.SetStyle({fsItalic});
  Font.SetStyle({fsItalic});
  // Each value was set twice, and the repeat of an equal value must not notify: three pairs give 3
  // changes, not 6.
  EXPECT_EQ(Changes, 3);
  // Going back to the unset value is a real change too. Style and name are reset while the color
  // stays red, which takes the count from 3 to 5.
  Font.SetStyle({});
  Font.SetName("");
  EXPECT_EQ(Changes, 5);
}

TEST_F(TChildFontFixture, ColorOnlyOverlayKeepsTheRestOfTheBase) {
  TFont base;
  base.SetName("Arial");
  base.SetStyle({fsBold});
  Integer baseChanges = 0;
  // Attached after the base is set up, so the single change counted below comes from ApplyTo.
  base.SetOnChange([&](TObject*) { ++baseChanges; });
  Font.SetColor(clRed);
  // An empty name, clNone and an empty style mean "not set" and are skipped by the overlay. Here
  // that leaves just the color to be written.
  Font.ApplyTo(&base);
  EXPECT_EQ(base.Name(), "Arial");
  EXPECT_EQ(base.Style(), TFontStyles{fsBold});
  EXPECT_EQ(base.Color(), clRed);
  EXPECT_EQ(baseChanges, 1);
  Font.ApplyTo(nullptr);  // nothing to lay over
}

TEST_F(TChildFontFixture, FullOverlayReplacesNameColorAndStyle) {
  TFont base;
  base.SetName("Arial");
  // Two styles that the overlay lacks: a merge would end with three styles, a replacement with
  // fsItalic alone.
  base.SetStyle({fsBold, fsUnderline});
  Font.SetName("Courier New");
  Font.SetColor(clBlue);
  Font.SetStyle({fsItalic});
  Font.ApplyTo(&base);
  EXPECT_EQ(base.Name(), "Courier New");
  EXPECT_EQ(base.Color(), clBlue);
  EXPECT_EQ(base.Style(), TFontStyles{fsItalic});  // the style replaces, it does not add
}

TEST_F(TChildFontFixture, AssignFromFontsAndChildFonts) {
  TFont font;
  font.SetName("Tahoma");
  font.SetColor(clGreen);
  Font.Assign(&font);  // all three, whatever they are (an empty style included)
  EXPECT_EQ(Font.Name(), "Tahoma");
  EXPECT_EQ(Font.Color(), clGreen);
  EXPECT_TRUE(Font.Style().Empty());
  // Name and color both changed, yet the assignment notifies once as a whole.
  EXPECT_EQ(Changes, 1);

  TChildFont other;
  other.SetStyle({fsStrikeOut});
  // Unlike ApplyTo, Assign copies unset values as well: the empty name and clNone of the other
  // font wipe out Tahoma and green.
  Font.Assign(&other);
  EXPECT_EQ(Font.Name(), "");
  EXPECT_EQ(Font.Color(), clNone);
  EXPECT_EQ(Font.Style(), TFontStyles{fsStrikeOut});
  EXPECT_EQ(Changes, 2);

  TStringList notAFont;
  // A source that is no font, or no source at all, is refused before anything is touched; the
  // style and the change count below must stay as they were.
  EXPECT_THROW(Font.Assign(&notAFont), EConvertError);
  EXPECT_THROW(Font.Assign(nullptr), EConvertError);
  EXPECT_EQ(Font.Style(), TFontStyles{fsStrikeOut});
  EXPECT_EQ(Changes, 2);
}

TEST(RtmChildFont, PublishesItsThreeValuesWithDefaults) {
  TChildFont font;
  EXPECT_TRUE(IsPublishedProp(&font, "Name"));
  EXPECT_TRUE(IsPublishedProp(&font, "Color"));
  EXPECT_TRUE(IsPublishedProp(&font, "Style"));
  EXPECT_FALSE(IsPublishedProp(&font, "OnChange"));
  // Writes by property name and reads back through the ordinary getters, which proves that the
  // published properties reach the same values.
  SetOrdProp(&font, "Color", clRed);
  SetStrProp(&font, "Name", "Arial");
  EXPECT_EQ(font.Color(), clRed);
  EXPECT_EQ(font.Name(), "Arial");
  const TPropInfo* color = TChildFont::StaticClass()->FindPropInfo("Color");
  // ASSERT ends the test here when the property is not found, so the lines below never dereference
  // a null pointer.
  ASSERT_NE(color, nullptr);
  EXPECT_TRUE(color->HasDefault());
  // The declared default has to agree with the color a new child font starts with, clNone.
  EXPECT_EQ(color->Default(), clNone);
}

// ---- TzoList ----------------------------------------------------------------------------------

struct TLiveCounts {
  // Items hold a pointer to these counters and write to them in their destructors, so the counters
  // must outlive the items. The tests declare them before any list for that reason.
  Integer Objects = 0;
  Integer Records = 0;
};

// Counts live instances and tells the two ways of destruction apart: BeforeDestruction sets a flag
// that the destructor demands, so an item deleted without going through Free is reported.
class TCountedObject : public TObject {
 public:
  explicit TCountedObject(TLiveCounts* Counts) : FCounts(Counts) { ++FCounts->Objects; }
  void BeforeDestruction() override {
    FBeforeDestructionRan = true;
    TObject::BeforeDestruction();
  }
  ~TCountedObject() override {
    EXPECT_TRUE(FBeforeDestructionRan) << "destroyed without Free";
    --FCounts->Objects;
  }

 private:
  TLiveCounts* FCounts;
  bool FBeforeDestructionRan = false;
};

// Not derived from TObject, so the list has to delete it as its own type. The destructor is not
// virtual; deleting through an untyped pointer would leave the count too high.
struct TCountedRecord {
  explicit TCountedRecord(TLiveCounts* Counts) : FCounts(Counts) { ++FCounts->Records; }
  ~TCountedRecord() { --FCounts->Records; }
  TLiveCounts* FCounts;
};

// An item that takes itself out of its list while it is torn down.
class TSelfRemovingItem : public TObject {
 public:
  TSelfRemovingItem(TzoList<TSelfRemovingItem>* List, TLiveCounts* Counts)
      : FList(List), FCounts(Counts) {
    ++FCounts->Objects;
  }
  void BeforeDestruction() override {
    // The list must drop an entry before it destroys the item. The Remove that follows then finds
    // nothing; were the item still listed, it would be destroyed a second time.
    EXPECT_EQ(FList->IndexOf(this), -1) << "still listed while destroyed";
    FList->Remove(this);
    TObject::BeforeDestruction();
  }
  ~TSelfRemovingItem() override { --FCounts->Objects; }

 private:
  TzoList<TSelfRemovingItem>* FList;
  TLiveCounts* FCounts;
};

TEST(RtmList, DefaultsAndKindOfItems) {
  TzoList<TCountedObject> objects;
  TzoList<TCountedRecord> records;
  EXPECT_TRUE(objects.OwnsItems());
  EXPECT_TRUE(TzoList<TCountedObject>::ItemsAreObjects());
  EXPECT_FALSE(TzoList<TCountedRecord>::ItemsAreObjects());
  EXPECT_EQ(objects.Count(), 0);
}

TEST(RtmList, OwnedItemsAreDestroyedOnEveryRemoval) {
  TLiveCounts counts;
  auto* list = New<TzoList<TCountedObject>>();
  for (int i = 0; i < 6; ++i) list->Add(New<TCountedObject>(&counts));
  list->Add(nullptr);  // a nil entry is simply removed
  // Six objects but seven entries, as the nil one counts as an entry; the Delete below brings the
  // entries to 6.
  EXPECT_EQ(counts.Objects, 6);

  list->Delete(0);
  EXPECT_EQ(counts.Objects, 5);
  EXPECT_EQ(list->Count(), 6);

  // Extract passes ownership to the test, which has to free the item itself at the end.
  TCountedObject* kept = list->Extract(list->First());
  EXPECT_EQ(counts.Objects, 5);  // handed back, not destroyed
  EXPECT_EQ(list->Count(), 5);

  list->Remove(list->Items(0));
  EXPECT_EQ(counts.Objects, 4);

  // The list now holds three objects followed by the nil entry. Cutting it to two drops the nil
  // and one object, so the live count falls from 4 to 3.
  list->SetCount(2);  // shrinking deletes from the end
  EXPECT_EQ(counts.Objects, 3);  // 2 listed + the extracted one

  // An index beyond the two remaining entries raises an error and must not destroy anything.
  EXPECT_THROW(list->Delete(9), EListError);
  EXPECT_EQ(counts.Objects, 3);

  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(counts.Objects, 1);

  list->Add(New<TCountedObject>(&counts));
  list->Free();  // freeing the list frees what it still owns
  EXPECT_EQ(counts.Objects, 1);
  kept->Free();
  EXPECT_EQ(counts.Objects, 0);
}

TEST(RtmList, PlainItemsAreDeletedAsTheirType) {
  TLiveCounts counts;
  {
    // The inner block ends the list's life before the last check, so its destructor has to delete
    // the two records still in it.
    TzoList<TCountedRecord> list;  // a plain member: destroyed without Free
    for (int i = 0; i < 3; ++i) list.Add(new TCountedRecord(&counts));
    list.Delete(1);
    EXPECT_EQ(counts.Records, 2);
  }
  EXPECT_EQ(counts.Records, 0);
}

TEST(RtmList, NotOwningLeavesItemsAlone) {
  TLiveCounts counts;
  TCountedObject* a = New<TCountedObject>(&counts);
  TCountedObject* b = New<TCountedObject>(&counts);
  {
    TzoList<TCountedObject> list;
    // Ownership is switched off before any item goes in. The steps below then cover Delete, Clear
    // and, through the item added again, the list's own destructor.
    list.SetOwnsItems(false);
    list.Add(a);
    list.Add(b);
    list.Delete(0);
    list.Clear();
    list.Add(a);
  }
  EXPECT_EQ(counts.Objects, 2);
  // Both objects remained the test's property, so it frees them here.
  a->Free();
  b->Free();
}

TEST(RtmList, ItemRemovingItselfDuringTeardownIsSafe) {
  TLiveCounts counts;
  auto* list = New<TzoList<TSelfRemovingItem>>();
  // Each item knows its list and calls back into it while being destroyed, so Delete and Clear are
  // re-entered. The list is therefore freed last.
  for (int i = 0; i < 3; ++i) list->Add(New<TSelfRemovingItem>(list, &counts));
  list->Delete(1);
  EXPECT_EQ(list->Count(), 2);
  list->Clear();
  EXPECT_EQ(counts.Objects, 0);
  list->Free();
}

// ---- Utilities --------------------------------------------------------------------------------

TEST(RtmUtils, VarEqualsTable) {
  Variant arr123 = VarArrayOf({1, 2, 3});
  Variant arr124 = VarArrayOf({1, 2, 4});
  // Holds 1, 2, 3 like arr123 but is indexed from 1 to 3 instead of 0 to 2, so the "other bounds"
  // row differs in nothing but the bounds.
  Variant arrShifted = VarArrayCreate({1, 3}, varVariant);
  for (Integer i = 1; i <= 3; ++i) arrShifted.SetElement(i, i);
  struct Case {
    const char* name;
    Variant a;
    Variant b;
    bool equal;
  };
  // Empty equals only empty and null only null; neither matches 0 or ''. Numbers and texts compare
  // after conversion, so 12 equals "12", and a text that is not a number gives false rather than
  // an exception. Arrays need equal bounds and equal elements, with Null matching Null inside
  // them.
  const Case cases[] = {
      {"empty empty", Variant(), Variant(), true},
      {"empty value", Variant(), Variant(0), false},
      {"value empty", Variant(""), Variant(), false},
      {"null null", Null(), Null(), true},
      {"null value", Null(), Variant(0), false},
      {"null empty", Null(), Variant(), false},
      {"int int", Variant(5), Variant(5), true},
      {"int double", Variant(5), Variant(5.0), true},
      {"int int differ", Variant(5), Variant(6), false},
      {"text text", Variant("abc"), Variant("abc"), true},
      {"text case", Variant("abc"), Variant("ABC"), false},
      {"number text", Variant(12), Variant("12"), true},
      {"number text not a number", Variant(12), Variant("abc"), false},
      {"array same", arr123, VarArrayOf({1, 2, 3}), true},
      {"array element differs", arr123, arr124, false},
      {"array shorter", arr123, VarArrayOf({1, 2}), false},
      {"array other bounds", arr123, arrShifted, false},
      {"array value", arr123, Variant(1), false},
      {"value array", Variant(1), arr123, false},
      {"array of texts", VarArrayOf({"a", Null()}), VarArrayOf({"a", Null()}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VarEquals(c.a, c.b), c.equal);
  }
}

TEST(RtmUtils, NullOrEmpty) {
  EXPECT_TRUE(VarIsNullOrEmpty(Variant()));
  EXPECT_TRUE(VarIsNullOrEmpty(Null()));
  // Zero and the empty text are real values and do not count as null or empty.
  EXPECT_FALSE(VarIsNullOrEmpty(Variant(0)));
  EXPECT_FALSE(VarIsNullOrEmpty(Variant("")));
}

TEST(RtmUtils, Numbers) {
  Integer a = 1, b = 2;
  SwapIntegers(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(IntMin(3, -4), -4);
  EXPECT_EQ(IntMax(3, -4), 3);
  Integer v = 3;
  // Raises the variable in place when it is below the limit, 3 to 5; the second call has a lower
  // limit and leaves 5 alone.
  EnsureAtLeast(v, 5);
  EXPECT_EQ(v, 5);
  EnsureAtLeast(v, 1);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(IntSign(-3), -1);
  // Zero counts as positive, so the result is 1 or -1 and can be used as a factor without wiping
  // out a value. FloatSign follows the same rule.
  EXPECT_EQ(IntSign(0), 1);
  EXPECT_EQ(IntSign(7), 1);
  EXPECT_EQ(FloatSign(-0.5), -1);
  EXPECT_EQ(FloatSign(0.0), 1);
  EXPECT_EQ(FloatSign(2.5), 1);
}

TEST(RtmUtils, MoveTargetIndex) {
  struct Case {
    Integer from, to, count;
    bool before;
    Integer expected;
  };
  // The expected index is the one after the moved item has left its old place. Moving 1 before 3
  // gives 2, because the items behind 1 slide down by one; moving 3 before 1 gives 1, and after 1
  // gives 2. Dropping an item on itself keeps its index. The last row pairs the smallest Integer
  // as count with a drop after 3, and the target stays 3.
  const Case cases[] = {
      {1, 3, 5, true, 2},  {3, 1, 5, false, 2}, {3, 4, 5, false, 4}, {3, 1, 5, true, 1},
      {1, 0, 5, true, 0},  {0, 0, 5, true, 0},  {1, 3, 5, false, 3}, {4, 3, 5, false, 4},
      {2, 2, 5, false, 2}, {2, 2, 5, true, 2},  {5, 3, -2147483647 - 1, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to) + " " +
                 std::to_string(c.count) + (c.before ? " before" : " after"));
    EXPECT_EQ(GetMoveTargetIndex(c.from, c.to, c.count, c.before), c.expected);
  }
}

TEST(RtmUtils, ShiftStateToMouseKeys) {
  struct Case {
    TShiftState shift;
    Word keys;
  };
  // Each key or button has its own bit and the bits add up: 4 + 8 + 1 + 2 + 16 = 31 in the last
  // row. ssAlt and ssDouble contribute nothing.
  const Case cases[] = {
      {{}, 0},
      {{ssShift}, 4},
      {{ssCtrl}, 8},
      {{ssLeft}, 1},
      {{ssRight}, 2},
      {{ssMiddle}, 16},
      {{ssAlt, ssDouble}, 0},
      {{ssShift, ssCtrl, ssLeft, ssRight, ssMiddle, ssAlt, ssDouble}, 31},
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftStateToMouseKeys(c.shift), c.keys);
}

TEST(RtmUtils, FirstDayOfWeekFromLocaleDigit) {
  struct Case {
    const char* digit;
    Integer day;
  };
  // The digit counts from Monday as 0, the result from Sunday as 1, so the day is the digit plus
  // 2, with 6 wrapping from 8 to 1. Exactly one digit from 0 to 6 is accepted, which makes "01"
  // malformed despite being numeric.
  const Case cases[] = {
      {"0", 2}, {"1", 3}, {"5", 7}, {"6", 1},  // Monday .. Sunday
      {"", 2},  {"7", 2}, {"x", 2}, {"01", 2},  // malformed: the locale default, Monday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digit);
    // The function takes its input from this global setting, so it must be set before the call in
    // every round.
    FormatSettings.LocaleFirstDayOfWeek = c.digit;
    EXPECT_EQ(GetFirstDayOfWeek(), c.day);
  }
}

}  // namespace
