// XML persistence: the round trip, every load error with nothing half-loaded, saves that
// never damage the file, the system handle's failed-load path and the demo's sample data.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <stdlib.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/classes/compstream.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// The names in a folder, sorted.
std::vector<String> FilesIn(const String& Dir) {
  std::vector<String> Names;
  // A folder that cannot be opened gives an empty list, not an error.
  if (DIR* D = opendir(Dir.c_str())) {
    while (dirent* E = readdir(D))
      if (String(E->d_name) != "." && String(E->d_name) != "..") Names.push_back(E->d_name);
    closedir(D);
  }
  // readdir promises no order, so sorting is what lets callers compare with a fixed list.
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Reads the bytes unchanged in binary mode. A file that cannot be opened gives an empty text.
String ReadFile(const String& Name) {
  std::ifstream f(Name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces the whole content. The stream closes when the function returns, so the text is on hand
// for a load that follows at once.
void WriteFile(const String& Name, const String& Text) {
  std::ofstream f(Name, std::ios::binary | std::ios::trunc);
  f << Text;
}

// Everything a space holds, in order, as text: extents, objects, values, NULLs and links.
String Signature(TBoldSystem* Sys) {
  String r;
  // Extents are listed apart from the objects, with ids in list order, so an extent that was only
  // reordered gives another signature.
  for (TBoldClassTypeInfo* c : Sys->BoldSystemTypeInfo()->TopSortedClasses()) {
    TBoldObjectList* ext = Sys->ClassExtent(c);
    r += c->ExpressionName() + ":";
    for (Integer i = 0; i < ext->Count(); ++i) r += " " + IntToStr(ext->BoldObjects(i)->Id());
    r += "\n";
  }
  TBoldObjectList* all = Sys->ClassByExpressionName("BusinessClassesRoot");
  for (Integer i = 0; i < all->Count(); ++i) {
    TBoldObject* o = all->BoldObjects(i);
    r += o->DisplayName() + "{";
    for (Integer m = 0; m < o->BoldMemberCount(); ++m) {
      TBoldMember* mem = o->BoldMembers(m);
      // The brackets keep an empty value, "[]", apart from "NULL".
      if (auto* a = dynamic_cast<TBoldAttribute*>(mem)) r += a->IsNull() ? "NULL" : "[" + a->AsInvariant() + "]";
      else if (auto* ref = dynamic_cast<TBoldObjectReference*>(mem))
        r += ref->BoldObject() ? "->" + IntToStr(ref->BoldObject()->Id()) : String("->nil");
      else if (auto* l = dynamic_cast<TBoldObjectList*>(mem)) {
        // Ids are written in list order: links to 9 and then 8 give "(9 8 )", which differs from
        // "(8 9 )".
        r += "(";
        for (Integer k = 0; k < l->Count(); ++k) r += IntToStr(l->BoldObjects(k)->Id()) + " ";
        r += ")";
      }
      r += ";";
    }
    r += "}\n";
  }
  return r;
}

// Gives a test its own temporary folder and an XML handle pointing to a file in it that does not
// exist yet. Fill makes the content and Reload reads the file into a second space, so that the two
// spaces can be compared.
class BoldXML : public BoldSpace {
 protected:
  void SetUp() override {
    BoldSpace::SetUp();
    // mkdtemp writes the unique name over the X characters, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/bold_xml_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
    FFile = FDir + "/space.xml";
    FHandle = New<TBoldPersistenceHandleFileXML>(nullptr);
    FHandle->SetFileName(FFile);
    // With the cache off, Reload shows what is really on disk. The cache test switches it on for
    // itself.
    FHandle->SetCacheData(false);
  }
  void TearDown() override {
    FreeAndNil(FHandle);
    // rmdir removes only an empty folder, so the file has to go before it.
    std::remove(FFile.c_str());
    rmdir(FDir.c_str());
    BoldSpace::TearDown();
  }
  // A fresh space of the same model loaded from the file.
  TOwnedPtr<TBoldSystem> Reload() {
    // The new space uses the same type information as FSystem, so classes and members come in the
    // same order in both signatures.
    TOwnedPtr<TBoldSystem> s(New<TBoldSystem>(FTypeInfo));
    FHandle->LoadSystem(s.get());
    return s;
  }
  // Fills FSystem with values that are easily lost or changed on their way through text: markup
  // characters, blanks, tiny numbers, zero bytes, empty values beside NULLs, and orders that do
  // not follow creation.
  void Fill() {
    TBoldObject* food = Make("Industry");
    A<TBAString>(food, "name")->SetAsString("Food & <drink>");
    TBoldObject* tools = Make("Industry");
    A<TBAString>(tools, "name")->SetAsString("  spaced\ttools\n");
    for (int i = 0; i < 4; ++i) {
      TBoldObject* v = Make("Vendor");
      A<TBAString>(v, "name")->SetAsString("Vendor " + IntToStr(i));
      // Thirds of a tenth have no short decimal form, so the text needs enough digits to give back
      // the same double.
      A<TBAFloat>(v, "debitSum")->SetAsDouble(0.1 * (i + 1) / 3.0);
      // For i = 0 this is minus zero; for 1 to 3 the values lie below the smallest normal double
      // and keep fewer digits.
      A<TBAFloat>(v, "creditSum")->SetAsDouble(-1e-310 * i);
      // Vendor 1 gets 2021-02-28 and vendor 3 gets 2023-02-26. Vendors 0 and 2 get no date, so
      // both a value and a NULL are written.
      if (i % 2) A<TBADate>(v, "lastContractDate")->SetAsDateTime(EncodeDate(2020 + i, 2, 29 - i));
      A<TBAInteger>(v, "contractCount")->SetAsInteger(i * 30);
      A<TBABoolean>(v, "isPreferred")->SetAsBoolean(i == 2);
      // An empty email has to stay apart from a NULL one after loading.
      if (i == 1) A<TBAString>(v, "email")->SetAsString("");
      // Vendors 0 and 2 go to food, vendor 1 to tools, and vendor 3 keeps an empty link.
      if (i != 3) A<TBoldObjectReference>(v, "vendorIndustry")->SetBoldObject(i % 2 ? tools : food);
    }
    // A multi end in the file's order; a subclass extent reordered on its own.
    FSystem->ClassByExpressionName("Vendor")->Move(3, 0);
    TBoldObject* s = Make("Sample");
    // A length is passed because the text holds a zero byte. 13 takes in the twelve written
    // characters and the literal's closing zero, so the value also ends in a zero byte.
    A<TBAString>(s, "text")->SetAsString(String("nul\0byte \xff\r\n", 13));
    A<TBAInteger>(s, "count")->SetAsInteger(-7);
    // The raw integer sets the amount without passing through a floating-point number.
    A<TBACurrency>(s, "money")->SetAsCurrency(Currency::FromRaw(-123456789));
    A<TBATime>(s, "clock")->SetAsDateTime(EncodeTime(23, 59, 59, 999));
    // Days before 30 December 1899 have negative numbers in the TDateTime convention, with the
    // time of day in the size of the fraction, so taking off 0.5 means noon of the same day and
    // not a step back.
    A<TBADateTime>(s, "stamp")->SetAsDateTime(TDateTime(double(EncodeDate(1850, 6, 1)) - 0.5));
    // The length is needed here too, as the first byte is zero and would end a plain literal at
    // once.
    A<TBABlob>(s, "data")->SetAsBlob(String("\0\x01\x02", 3));
    A<TBABlobImageJPEG>(s, "photo")->SetAsBlob("");
    A<TBAValueSet>(s, "colour")->SetAsInteger(2);
    TBoldObject* t1 = Make("Tag");
    TBoldObject* t2 = Make("Tag");
    // t2 goes in before t1, against the order of creation, so the order of the links has to come
    // from the file and cannot be rebuilt from the ids.
    A<TBoldObjectList>(s, "tags")->Add(t2);
    A<TBoldObjectList>(s, "tags")->Add(t1);
    TBoldObject* ann = Make("Person");
    TBoldObject* desk = Make("Desk");
    A<TBoldObjectReference>(desk, "owner")->SetBoldObject(ann);
    Make("Vendor")->Delete();  // deleted objects are not written
  }
  String FDir, FFile;
  TBoldPersistenceHandleFileXML* FHandle = nullptr;
};

TEST_F(BoldXML, RoundTripGivesTheSameSpace) {
  Fill();
  FHandle->SaveSystem(FSystem);
  // A successful save clears the dirty state; the interrupted save further down keeps it.
  EXPECT_FALSE(FSystem->Dirty());
  EXPECT_EQ(FilesIn(FDir), std::vector<String>{"space.xml"}) << "no temporary file is left";
  TOwnedPtr<TBoldSystem> back = Reload();
  EXPECT_EQ(Signature(back.get()), Signature(FSystem));
  EXPECT_FALSE(back->Dirty());
  // Writing the loaded space again gives the same bytes as the file, which is stricter than equal
  // signatures.
  EXPECT_EQ(BoldSystemToXML(back.get()), ReadFile(FFile));
  // New objects continue after the largest id loaded.
  TBoldObject* fresh = back->CreateNewObjectByExpressionName("Tag");
  // Fill makes the desk after the other objects that are saved, so its id is the largest one the
  // loaded space has seen. A lower new id could collide with a loaded object.
  EXPECT_GT(fresh->Id(), FSystem->ClassByExpressionName("Desk")->BoldObjects(0)->Id());
}

TEST_F(BoldXML, AMissingFileGivesAnEmptySpaceAndMissingMembersTheirInitialValues) {
  // Nothing has been saved yet, so the file is missing. That counts as a new, empty space and not
  // as a failed load, and such a space may be saved later.
  TOwnedPtr<TBoldSystem> empty = Reload();
  EXPECT_EQ(empty->ObjectCount(), 0);
  EXPECT_FALSE(empty->LoadFailed());
  WriteFile(FFile,
            "<?xml version=\"1.0\"?>\n<objectspace model=\"BusinessClasses\">\n"
            "  <object class=\"Vendor\" id=\"4\"><Name>Only a name</Name></object>\n"
            "</objectspace>\n");
  TOwnedPtr<TBoldSystem> s = Reload();
  ASSERT_EQ(s->ObjectCount(), 1);
  // The object keeps the id 4 given in the file and is not numbered anew from 1, since links refer
  // to these ids.
  TBoldObject* v = s->ObjectById(4);
  EXPECT_EQ(v->BoldMemberByExpressionName("name")->AsString(), "Only a name");
  EXPECT_TRUE(As<TBoldAttribute>(v->BoldMemberByExpressionName("lastContractDate"))->IsNull());
  EXPECT_EQ(As<TBAInteger>(v->BoldMemberByExpressionName("contractCount"))->AsInteger(), 0);
}

TEST_F(BoldXML, EveryLoadErrorNamesFileAndLineAndLeavesNothingLoaded) {
  const String head = "<?xml version=\"1.0\"?>\n<objectspace model=\"BusinessClasses\">\n"
                      "  <object class=\"Industry\" id=\"1\"><Name>Food</Name></object>\n";
  // Reason is the message after the file name. Some cases differ in one point only: ref 9 names no
  // object at all, while ref 2 finds the vendor itself, which exists but has the wrong class for
  // the link.
  struct Case {
    String Body;
    String Reason;
  } cases[] = {
      {"  <object class=\"Vendr\" id=\"2\"/>\n", "line 4: unknown class Vendr"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <Nam>x</Nam>\n  </object>\n", "line 5: Vendor has no member Nam"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <ContractCount>many</ContractCount>\n  </object>\n",
       "line 5: 'many' is not a valid Integer value"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <DebitSum>1,5</DebitSum>\n  </object>\n",
       "line 5: '1,5' is not a valid Float value"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <LastContractDate>2021-13-01</LastContractDate>\n  </object>\n",
       "line 5: '2021-13-01' is not a valid Date value"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <Name null=\"true\"/>\n  </object>\n",
       "line 5: Vendor.name does not allow NULL"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <VendorIndustry ref=\"9\"/>\n  </object>\n",
       "line 5: no object has the id 9"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <VendorIndustry ref=\"2\"/>\n  </object>\n",
       "line 5: Vendor.vendorIndustry cannot reach Vendor#2: it is not a Industry"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <VendorIndustry/>\n  </object>\n",
       "line 5: a link without ref"},
      {"  <object class=\"Vendor\" id=\"2\">\n    <VendorIndustry ref=\"1x\"/>\n  </object>\n",
       "line 5: '1x' is not a valid object id"},
      {"  <object class=\"Vendor\" id=\"1\"/>\n", "line 4: the id 1 is used twice"},
      {"  <object class=\"Vendor\" id=\"x\"/>\n", "line 4: 'x' is not a valid object id"},
      {"  <object id=\"5\"/>\n", "line 4: an object without class"},
      {"  <object class=\"Vendor\" id=\"2\"><Name>open</object>\n",
       "line 4: the file is not well-formed XML (Start-end tags mismatch)"},
      {"  <thing/>\n", "line 4: unknown element <thing>"},
      {"  <object class=\"Sample\" id=\"2\"><Data encoding=\"hex\">0g</Data></object>\n",
       "line 4: invalid hex text"},
      {"  <extent class=\"Industry\">1 1</extent>\n",
       "line 4: The order given for Industry.allInstances does not hold its objects"},
  };
  for (const Case& c : cases) {
    WriteFile(FFile, head + c.Body + "</objectspace>\n");
    TOwnedPtr<TBoldSystem> s(New<TBoldSystem>(FTypeInfo));
    s->CreateNewObjectByExpressionName("Tag");  // what was there goes as well
    EXPECT_EQ(Raised([&] { FHandle->LoadSystem(s.get()); }), FFile + ", " + c.Reason) << c.Body;
    // The head's Industry is valid and stands before the damaged part, yet it must be gone too,
    // along with the Tag made above.
    EXPECT_EQ(s->ObjectCount(), 0) << c.Body;
    EXPECT_EQ(s->ClassByExpressionName("Industry")->Count(), 0) << c.Body;
    EXPECT_TRUE(s->LoadFailed());
    // Such a space is never saved over the file.
    const String before = ReadFile(FFile);
    // The space remembers its failed load and the save refuses because of it. Otherwise an empty
    // space would replace a file that can still be repaired by hand.
    EXPECT_EQ(Raised([&] { FHandle->SaveSystem(s.get()); }),
              FFile + " was not loaded; the object space is not saved over it");
    EXPECT_EQ(ReadFile(FFile), before);
  }
  WriteFile(FFile, "<?xml version=\"1.0\"?>\n<objectspace model=\"Other\"/>\n");
  TOwnedPtr<TBoldSystem> s(New<TBoldSystem>(FTypeInfo));
  EXPECT_EQ(Raised([&] { FHandle->LoadSystem(s.get()); }),
            FFile + ", line 2: the file holds the model Other, not BusinessClasses");
}

TEST_F(BoldXML, TextsOfBlanksOnlyAndTextsWithEntitiesLoadAsWritten) {
  WriteFile(FFile,
            "<?xml version=\"1.0\"?>\n<objectspace model=\"BusinessClasses\">\n"
            "  <object class=\"Vendor\" id=\"3\">\n    <Name>   </Name>\n"
            "    <State>\n\t</State>\n    <Phone>a &amp; b&#10;c</Phone>\n  </object>\n"
            "</objectspace>\n");
  TOwnedPtr<TBoldSystem> s = Reload();
  TBoldObject* v = s->ObjectById(3);
  ASSERT_NE(v, nullptr);
  // Blanks between elements are layout, but blanks inside a member element are its value, even
  // when nothing else is there.
  EXPECT_EQ(v->BoldMemberByExpressionName("name")->AsString(), "   ");
  EXPECT_EQ(v->BoldMemberByExpressionName("state")->AsString(), "\n\t");
  // The character reference &#10; becomes a real line break and &amp; a plain ampersand.
  EXPECT_EQ(v->BoldMemberByExpressionName("phone")->AsString(), "a & b\nc");
}

TEST_F(BoldXML, AnInterruptedSaveLeavesTheOldFileWhole) {
  Fill();
  FHandle->SaveSystem(FSystem);
  const String old = ReadFile(FFile);
  A<TBAString>(FSystem->ClassByExpressionName("Industry")->BoldObjects(0), "name")->SetAsString("changed");
  String seen;
  // The hook runs when the new content is complete in a temporary file and the old file is still
  // in place. Throwing here stops the save at its last step before the replacement.
  FHandle->OnBeforeReplace() = [&](const String& temp) {
    seen = temp;
    EXPECT_TRUE(FileExists(temp));
    throw EInOutError("simulated crash");
  };
  EXPECT_EQ(Raised([&] { FHandle->SaveSystem(FSystem); }), "simulated crash");
  EXPECT_NE(seen, FFile);
  // The temporary file lies in the same folder, and so on the same file system, which a
  // replacement by renaming requires.
  EXPECT_EQ(ExtractFilePath(seen), ExtractFilePath(FFile)) << "written beside the file";
  EXPECT_EQ(ReadFile(FFile), old);
  EXPECT_FALSE(FileExists(seen));
  // The change is not on disk, so the space has to stay dirty or a later save could take it for
  // stored.
  EXPECT_TRUE(FSystem->Dirty());
  // Without this the next save would throw again.
  FHandle->OnBeforeReplace() = nullptr;
  FHandle->SaveSystem(FSystem);
  EXPECT_NE(ReadFile(FFile), old);
}

TEST_F(BoldXML, CacheDataLoadsFromTheKeptContent) {
  Fill();
  // The cache has to be on before the save, because the save is what fills the kept content.
  FHandle->SetCacheData(true);
  FHandle->SaveSystem(FSystem);
  // The file on disk is spoiled on purpose: a load that still succeeds cannot have read it.
  WriteFile(FFile, "not xml at all");
  TOwnedPtr<TBoldSystem> cached = Reload();
  EXPECT_EQ(Signature(cached.get()), Signature(FSystem));
  // Switching the cache off sends the next load back to the disk, where it meets the spoiled text.
  FHandle->SetCacheData(false);
  TOwnedPtr<TBoldSystem> s(New<TBoldSystem>(FTypeInfo));
  EXPECT_THROW(FHandle->LoadSystem(s.get()), EBold);
}

// The form's components, as the demo streams them.
String FormText(const String& File) {
  // The model text is split into lines, and each becomes a quoted string of the Model.Strings
  // list. The last one gets the closing bracket in place of a line break.
  TStringList model;
  model.SetText(ModelText);
  String lines;
  for (Integer i = 0; i < model.Count(); ++i)
    lines += "      " + QuotedStr(model.Strings(i)) + (i + 1 < model.Count() ? "\n" : ")\n");
  // BoldSystemHandle names a persistence handle that comes after it in the stream. The reference
  // can be resolved only once both exist, so Active = True must not load at the moment it is read.
  return "object Root: TComponent\n"
         "  object BoldModel: TBoldModel\n"
         "    Model.Strings = (\n" + lines +
         "  end\n"
         "  object BoldSystemTypeInfoHandle: TBoldSystemTypeInfoHandle\n"
         "    BoldModel = BoldModel\n"
         "  end\n"
         "  object BoldSystemHandle: TBoldSystemHandle\n"
         "    IsDefault = True\n"
         "    AutoActivate = True\n"
         "    SystemTypeInfoHandle = BoldSystemTypeInfoHandle\n"
         "    PersistenceHandle = BoldPersistenceHandleFileXML\n"
         "    Active = True\n"
         "  end\n"
         "  object BoldPersistenceHandleFileXML: TBoldPersistenceHandleFileXML\n"
         "    FileName = " + QuotedStr(File) + "\n"
         "    CacheData = False\n"
         "    BoldModel = BoldModel\n"
         "  end\n"
         "end\n";
}

// The reader creates components from the class names in the text, so this has to run before
// ReadComponentResText. More than one test calls it, so repeated registration has to be accepted.
void RegisterBoldComponents() {
  RegisterClasses({TBoldModel::StaticClass(), TBoldSystemTypeInfoHandle::StaticClass(),
                   TBoldSystemHandle::StaticClass(), TBoldPersistenceHandleFileXML::StaticClass()});
}

TEST_F(BoldXML, TheSystemHandleLoadsOnStreamingAndUpdatesTheDatabase) {
  Fill();
  // The file has to be there before streaming, since the handle becomes active and loads as part
  // of it.
  FHandle->SaveSystem(FSystem);
  RegisterBoldComponents();
  TOwnedPtr<TComponent> root(New<TComponent>(nullptr));
  ReadComponentResText(FormText(FFile), root.get());
  auto* h = As<TBoldSystemHandle>(root->FindComponent("BoldSystemHandle"));
  ASSERT_TRUE(h->Active());
  EXPECT_EQ(TBoldSystemHandle::DefaultBoldSystemHandle(), h);
  EXPECT_EQ(Signature(h->System()), Signature(FSystem));
  TBoldObject* v = h->System()->ClassByExpressionName("Vendor")->BoldObjects(0);
  A<TBAString>(v, "state")->SetAsString("NY");
  // The update goes through the streamed persistence handle, while Reload uses the fixture's own
  // handle on the same file, so the change is seen to have reached the disk.
  h->UpdateDatabase();
  TOwnedPtr<TBoldSystem> back = Reload();
  EXPECT_EQ(Signature(back.get()), Signature(h->System()));
  h->SetActive(false);
  EXPECT_EQ(h->System()->ObjectCount(), back->ObjectCount());  // AutoActivate loads again
  // Freeing the root frees the handle it owns, and the default handle must not go on pointing to
  // it.
  root.reset();
  EXPECT_EQ(TBoldSystemHandle::DefaultBoldSystemHandle(), nullptr);
}

TEST_F(BoldXML, AFailedLoadWhileStreamingKeepsTheFormAndNeverOverwritesTheFile) {
  const String damaged = "<?xml version=\"1.0\"?>\n<objectspace>\n  <object class=\"Nope\" id=\"1\"/>\n</objectspace>\n";
  WriteFile(FFile, damaged);
  RegisterBoldComponents();
  String reported;
  // While streaming, a load error goes to this handler instead of ending the reading of the form,
  // so the remaining components are still created.
  SetBoldLoadErrorHandler([&](const Exception& e) { reported = e.Message(); });
  TOwnedPtr<TComponent> root(New<TComponent>(nullptr));
  ReadComponentResText(FormText(FFile), root.get());
  // The handler refers to a local variable and is global, so it is taken out before the test ends.
  SetBoldLoadErrorHandler(nullptr);
  EXPECT_EQ(reported, FFile + ", line 3: unknown class Nope");
  auto* h = As<TBoldSystemHandle>(root->FindComponent("BoldSystemHandle"));
  ASSERT_TRUE(h->Active());
  EXPECT_EQ(h->System()->ObjectCount(), 0);
  // The handle is active with an empty space after the failed load. The new vendor gives the
  // update something to write, so an unchanged file shows that the save was held back and not
  // merely unnecessary.
  h->System()->CreateNewObjectByExpressionName("Vendor");
  h->UpdateDatabase();  // writes nothing, raises nothing
  // Closing the form must not write either, so the file is compared after the root is gone.
  root.reset();
  EXPECT_EQ(ReadFile(FFile), damaged);
  // Outside streaming a failed activation raises and leaves the handle inactive.
  TOwnedPtr<TComponent> root2(New<TComponent>(nullptr));
  // These components are built in code and not read from a stream, so there is no form to keep and
  // the error reaches the caller of SetActive.
  auto* ti = New<TBoldSystemTypeInfoHandle>(root2.get());
  auto* model = New<TBoldModel>(root2.get());
  model->Model()->SetText(ModelText);
  ti->SetBoldModel(model);
  auto* p = New<TBoldPersistenceHandleFileXML>(root2.get());
  p->SetFileName(FFile);
  auto* h2 = New<TBoldSystemHandle>(root2.get());
  h2->SetSystemTypeInfoHandle(ti);
  h2->SetPersistenceHandle(p);
  EXPECT_EQ(Raised([&] { h2->SetActive(true); }), FFile + ", line 3: unknown class Nope");
  EXPECT_FALSE(h2->Active());
  EXPECT_EQ(Raised([&] { h2->UpdateDatabase(); }), "TBoldSystemHandle is not active");
}

// The demo's model and sample file, from the source tree.
String SourceRoot() {
  // Cuts the path of this source file at the test folder: "/src/tests/platform/bold/test_xml.cpp"
  // gives "/src/". A relative path that starts with the folder gives an empty text, and the demo
  // files are then looked for from the working directory.
  String f = __FILE__;
  return f.substr(0, f.rfind("tests/platform/bold/"));
}

TEST(BoldDemoData, TheSampleFileLoadsIntoTheDemoModel) {
  TOwnedPtr<TBoldModel> model(New<TBoldModel>(nullptr));
  // The model, its type information, the space and the handle are declared in the order they
  // depend on each other, so they are freed in reverse and the space goes before its type
  // information.
  model->Model()->LoadFromFile(SourceRoot() + "demo/model.txt");
  TOwnedPtr<TBoldSystemTypeInfo> ti(New<TBoldSystemTypeInfo>(model->MoldModel()));
  TOwnedPtr<TBoldSystem> sys(New<TBoldSystem>(ti.get()));
  TOwnedPtr<TBoldPersistenceHandleFileXML> p(New<TBoldPersistenceHandleFileXML>(nullptr));
  p->SetFileName(SourceRoot() + "demo/sdata.xml");
  p->LoadSystem(sys.get());
  TBoldObjectList* industries = sys->ClassByExpressionName("Industry");
  TBoldObjectList* vendors = sys->ClassByExpressionName("Vendor");
  EXPECT_EQ(industries->Count(), 6);
  EXPECT_EQ(vendors->Count(), 25);
  // The counters show that the sample holds vendors of each kind counted here, on both sides of 50
  // contracts and with positive, negative and zero balances.
  int phones800 = 0, nullDates = 0, noIndustry = 0, over50 = 0, upTo50 = 0, pos = 0, neg = 0, zero = 0;
  for (Integer i = 0; i < vendors->Count(); ++i) {
    TBoldObject* v = vendors->BoldObjects(i);
    // Members are fetched here by position as well as by name, so moving attributes in the demo
    // model breaks these reads.
    if (StartsStr("800-", BoldTypedMember<TBAString>(v, 7, "Vendor")->AsString())) ++phones800;
    if (As<TBoldAttribute>(v->BoldMemberByExpressionName("lastContractDate"))->IsNull()) ++nullDates;
    if (!As<TBoldObjectReference>(v->BoldMemberByExpressionName("vendorIndustry"))->BoldObject()) ++noIndustry;
    (As<TBAInteger>(v->BoldMemberByExpressionName("contractCount"))->AsInteger() > 50 ? over50 : upTo50)++;
    double balance = BoldTypedMember<TBAFloat>(v, 2, "Vendor")->AsDouble() -
                     BoldTypedMember<TBAFloat>(v, 3, "Vendor")->AsDouble();
    (balance > 0 ? pos : balance < 0 ? neg : zero)++;
  }
  EXPECT_GT(phones800, 0);
  EXPECT_GT(nullDates, 0);
  EXPECT_EQ(noIndustry, 1);
  EXPECT_GT(over50, 0);
  EXPECT_GT(upTo50, 0);
  EXPECT_GT(pos, 0);
  EXPECT_GT(neg, 0);
  EXPECT_GT(zero, 0);
  // Saved back and loaded again, the space is the same.
  char tmpl[] = "/tmp/bold_demo_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const String copy = String(tmpl) + "/sdata.xml";
  // The handle is pointed to the copy before saving, so the demo's own file in the source tree
  // stays as it is.
  p->SetFileName(copy);
  // The cache is switched off so that the second load reads the copy from disk.
  p->SetCacheData(false);
  p->SaveSystem(sys.get());
  TOwnedPtr<TBoldSystem> again(New<TBoldSystem>(ti.get()));
  p->LoadSystem(again.get());
  EXPECT_EQ(BoldSystemToXML(again.get()), BoldSystemToXML(sys.get()));
  std::remove(copy.c_str());
  rmdir(tmpl);
}

}  // namespace
