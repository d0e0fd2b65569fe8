// The inside of the expression language: tokens, the syntax tree, and the three passes
// (parse, type, evaluate) that ocl.cpp strings together. Nothing outside platform/bold uses
// this header; the public face is ocl.h.
//
// A parsed tree is typed once per (context type, text, variable signature); typing resolves
// every name to what it denotes (an iterator slot, a variable, a member by its place, a
// class, an operation), so evaluation does no name lookups.
#pragma once

#include <memory>
#include <vector>

#include "platform/bold/ocl.h"

namespace bold_ocl {

// ---- tokens ---------------------------------------------------------------------------------

enum TOclTokenKind {
  otEnd, otInteger, otReal, otString, otName,
  otLParen, otRParen, otDot, otArrow, otComma, otBar, otColon,
  otPlus, otMinus, otStar, otSlash,
  otEq, otNe, otLt, otGt, otLe, otGe
};

struct TOclToken {
  TOclTokenKind Kind = otEnd;
  String Text;        // the name, the string's value, or the spelling of a symbol
  Int64 IntValue = 0;
  double RealValue = 0;
  Integer Pos = 1;    // 1-based character position in the expression
};

// Splits Text into tokens; raises EBoldOCLError for a character that starts no token, an
// unterminated string and a number out of range. The last token is otEnd.
std::vector<TOclToken> Tokenize(const String& Text);

// ---- the tree -------------------------------------------------------------------------------

enum TOclNodeKind {
  onkInteger, onkReal, onkString, onkBoolean, onkNil,
  onkSelf,
  onkName,     // a bare name, resolved by typing
  onkIterRef,  // an iterator's current element (made by typing)
  onkVarRef,   // an external variable (made by typing)
  onkClassRef, // a class name: the class as a type value (made by typing)
  onkIf,
  onkUnary,    // Op is opNot or opNeg
  onkBinary,
  onkDot,      // A.Name or A.Name(Args)
  onkArrow     // A->Name or A->Name([iterator |] Args)
};

enum TOclOperator {
  opNone, opNot, opNeg,
  opAdd, opSub, opMul, opDivide, opIntDiv, opMod,
  opEq, opNe, opLt, opGt, opLe, opGe,
  opAnd, opOr, opXor, opImplies
};

// What a '.' or '->' step does, decided by typing.
enum TOclOperation {
  ocNone,
  ocMember,        // a member of an object (or, collected, of each element)
  ocConstraints,   // the object's constraints
  // On one value.
  ocIsNull, ocNotNull, ocAsString, ocDateTimeAsFloat, ocOclType, ocAllInstances,
  ocLength, ocToUpper, ocToLower, ocAbs, ocRound, ocFloor,
  ocOclIsKindOf, ocOclIsTypeOf, ocOclAsType,
  // On a collection.
  ocSize, ocCount, ocIsEmpty, ocNotEmpty, ocIncludes, ocExcludes, ocFirst, ocLast, ocAt,
  ocSum, ocMaxValue, ocMinValue,
  ocSelect, ocReject, ocCollect, ocExists, ocForAll
};

// How arithmetic and comparison treat their operands (decided by typing).
enum TOclMode { omNone, omInteger, omFloat, omCurrency, omText, omMoment, omBoolean, omElement };

struct TOclNode {
  TOclNodeKind Kind = onkNil;
  Integer Pos = 1;
  Integer Depth = 1;  // the height of the subtree
  String Name;        // a name, a member or operation name, an iterator's name
  Int64 IntValue = 0;
  double RealValue = 0;
  String StrValue;
  bool BoolValue = false;
  TOclOperator Op = opNone;
  std::unique_ptr<TOclNode> A, B, C;  // source / operands / the parts of if
  std::vector<std::unique_ptr<TOclNode>> Args;
  bool HasParens = false;    // a step written with an argument list
  String IterName;           // an explicit iterator ("a" in "select(a | not a)")
  String IterTypeName;       // its declared type, when written ("a : Vendor | ...")

  // Filled by typing.
  const TBoldElementTypeInfo* Type = nullptr;  // nullptr: the type of nil
  TOclOperation Operation = ocNone;
  bool Collect = false;          // a '.' step applied to each element of a collection
  bool SourceIsList = false;     // the source's static type is a collection
  const TBoldMemberRTInfo* Member = nullptr;
  const TBoldClassTypeInfo* ClassArg = nullptr;  // allInstances, oclIsKindOf, oclAsType
  Integer Slot = -1;             // onkIterRef: the slot read; iterator steps: the slot bound
  Integer VarIndex = -1;
  TOclMode Mode = omNone;
};

using TOclNodePtr = std::unique_ptr<TOclNode>;

// Parses Text (tokens from Tokenize). A blank text gives nullptr. Raises EBoldOCLError.
TOclNodePtr Parse(const String& Text);

// ---- typing ---------------------------------------------------------------------------------

struct TOclTypedTree {
  TOclNodePtr Root;        // nullptr for a blank text (the context itself)
  Integer SlotCount = 0;   // the iterator slots evaluation needs
  const TBoldElementTypeInfo* ResultType = nullptr;
};

// Types Root in ContextType with the variables' names and types; raises EBoldOCLError.
void TypeTree(TOclTypedTree& Tree, const TBoldElementTypeInfo* ContextType,
              const TBoldOclVariables* Variables, const String& Text);

// ---- evaluation -----------------------------------------------------------------------------

// Evaluates a typed tree on Context into Result (see ocl.h for what results are).
void EvaluateTree(const TOclTypedTree& Tree, const String& Text, TBoldElement* Context,
                  TBoldIndirectElement& Result, TBoldSubscriber* Subscriber,
                  const TBoldOclVariables* Variables, TBoldRequestedEvent RequestedEvent);

// The type's name for messages ("nil" for the type of nil).
String TypeName(const TBoldElementTypeInfo* Type);

// Attribute-kind tests on static types.
bool IsAttrOf(const TBoldElementTypeInfo* Type, TClass AttributeClass);
bool IsBooleanType(const TBoldElementTypeInfo* Type);
bool IsNumericType(const TBoldElementTypeInfo* Type);
bool IsMomentType(const TBoldElementTypeInfo* Type);
bool IsTextType(const TBoldElementTypeInfo* Type);  // String and ValueSet
bool IsListType(const TBoldElementTypeInfo* Type);
// The element type of a list type; the type itself for any other type.
const TBoldElementTypeInfo* ElementTypeOf(const TBoldElementTypeInfo* Type);

[[noreturn]] void RaiseOcl(const String& Message, Integer Pos, const String& Text);

}  // namespace bold_ocl
