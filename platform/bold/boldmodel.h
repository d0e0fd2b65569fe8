// The model of an object space and the component that carries it in a form.
//
// The model is text, one declaration per line, each a keyword followed by Key=Value pairs
// (a value is a bare word or a quoted text with '' for a quote):
//
//   model Name=BusinessClasses RootClass=BusinessClassesRoot
//         DefaultNavigableMultiplicity=0..1 DefaultNonNavigableMultiplicity=0..*
//   class Name=Vendor Superclass=BusinessClassesRoot Persistent=True Abstract=False
//         DefaultStringRepresentation='name'
//   attribute Name=ContractCount Type=Integer Initial='0' AllowNull=False Length=0
//             Persistent=True Values='a,b,c' (Values only for ValueSet)
//   constraint Name=PositiveDebit OCL='debitSum >= 0'
//   association Name=VendorIndustry Persistent=True
//   end Name=VendorIndustry Class=Industry Multiplicity=0..1 Navigable=True Embedded=True
//
// attribute and constraint lines belong to the class above them, end lines to the
// association above them (exactly two). An end names the class it reaches; it is a member
// of the class of the other end. Blank lines and lines starting with '#' are ignored.
// Initial=NULL (bare word) makes the initial value NULL; an absent Initial gives the kind's
// empty value. Errors raise EBold "Model line %d: %s".
#pragma once

#include <memory>
#include <vector>

#include "platform/bold/boldsubscription.h"
#include "platform/classes/stringlist.h"

struct TBoldModelAttribute {
  String Name;
  String TypeName;           // String, Integer, Float, ... (see boldtypeinfo.h)
  String InitialValue;       // in the invariant form of the persistence file
  bool HasInitialValue = false;
  bool InitialIsNull = false;
  bool AllowNull = false;
  Integer Length = 0;        // maximum length in characters; 0 for none
  bool Persistent = true;
  std::vector<String> Values;  // the identifiers of a ValueSet, value 0 first
  Integer Line = 0;
};

struct TBoldModelConstraint {
  String Name;
  String OCL;
  Integer Line = 0;
};

struct TBoldModelClass {
  String Name;
  String SuperclassName;  // '' for a root
  bool Persistent = true;
  bool Abstract = false;
  String DefaultStringRepresentation;  // an OCL text; '' for none
  std::vector<TBoldModelAttribute> Attributes;
  std::vector<TBoldModelConstraint> Constraints;
  Integer Line = 0;
};

struct TBoldModelEnd {
  String Name;
  String ClassName;  // the class this end reaches
  String Multiplicity;
  bool Navigable = true;
  bool Embedded = false;
  bool HasMultiplicity = false;
  Integer Line = 0;
  // The upper bound is more than one.
  bool IsMulti() const;
};

struct TBoldModelAssociation {
  String Name;
  bool Persistent = true;
  TBoldModelEnd Ends[2];
  Integer EndCount = 0;
  Integer Line = 0;
};

struct TBoldModelData {
  String Name;
  String RootClass;
  String DefaultNavigableMultiplicity = "0..1";
  String DefaultNonNavigableMultiplicity = "0..*";
  std::vector<TBoldModelClass> Classes;
  std::vector<TBoldModelAssociation> Associations;

  const TBoldModelClass* FindClass(const String& AName) const;
};

// Reads a model text (lines as above); raises EBold "Model line %d: %s" for a line that is
// not understood and for a model that is not whole (unknown superclass or end class, an
// association without two ends, a duplicate name, an unknown attribute type, an initial
// value that its type does not accept, a cycle of superclasses).
TBoldModelData ParseBoldModel(const TStrings& Lines);
TBoldModelData ParseBoldModelText(const String& Text);
// The text of a model, which reads back to the same model.
String BoldModelToText(const TBoldModelData& Model);
// Quotes a model value when it is not a bare word.
String BoldModelQuote(const String& Value);

// The model component: its published Model lines are the model text. The model is read
// when first asked for after a change; every change publishes beValueChanged.
class TBoldModel : public TBoldSubscribableComponent {
 public:
  explicit TBoldModel(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  TStrings* Model() const { return FModel; }
  void SetModel(TStrings* Value);
  // The read model; raises the reader's EBold for a model text in error.
  const TBoldModelData& MoldModel();
  // Counts the changes of the text, so that users of the model can tell it changed.
  Integer Version() const { return FVersion; }

 private:
  void ModelChanged();
  TStringList* FModel;
  std::unique_ptr<TBoldModelData> FData;
  Integer FVersion = 0;
};
