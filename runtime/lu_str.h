// The suite's string table: the messages the runtime and the controls raise or show, as named
// constants. Texts are used exactly as they stand; those with specifiers are Format patterns
// and are filled as each comment says.
//
// A few messages are the class library's own texts that the suite raises under its own
// conditions (the value cell's access and conversion errors); they are kept here so that every
// raiser uses the one spelling.
#pragma once

// ---- Argument checks (EluError) ------------------------------------------------------------
// With the value that failed.
inline constexpr const char* SValueNegative = "Value can not be negative (%d)";
inline constexpr const char* SValueNotPositive = "Value must be positive (%d)";
// With the index and the count.
inline constexpr const char* SIndexOutOfRange = "Index is out of range (%d/%d)";

// ---- Published property access (EluError) --------------------------------------------------
// A property that the object does not have.
inline constexpr const char* SValueNotAvailable = "Value is not available";
// With the property name.
inline constexpr const char* SReadOnlyProperty = "'%s' is read-only property";
// An object reference id written into a component property that names no live component of
// the property's class: with the id, the property name and the class name.
inline constexpr const char* SInvalidObjectRef =
    "Object reference %d of property '%s' does not name a live %s";

// ---- Typed values (EDatabaseError) ---------------------------------------------------------
// A typed read or write the value's accessor does not support: with SUniValueName and the
// name of the kind ("Boolean", "ByteArray", "DateTime", "Float", "Integer", "LargeInt",
// "SQLTimeStamp", "String", "Variant", "WideString").
inline constexpr const char* SAccessFieldAsType = "Cannot access field '%s' as type %s";
inline constexpr const char* SUniValueName = "UniValue";
// A boolean text that is neither the False nor the True text: with the text.
inline constexpr const char* SInvalidBoolValue = "\"%s\" is not a valid boolean value";
// A byte-array write of anything but a one-dimensional array of bytes.
inline constexpr const char* SInvalidVarTypeOrSize = "Invalid variant type or size";
// (EConvertError) A number that does not fit the kind it is read or written as (a 64-bit
// integer as a 32-bit one, a float rounded to an integer): with the number as text and the
// kind ("Integer", "LargeInt").
inline constexpr const char* SValueOutOfRange = "Value %s is out of the range of %s";

// ---- Assignment (EConvertError, the class library's assignment error) ----------------------
// With the source's class name and the destination's class name.
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";

// ---- Arithmetic of the calculator engine (the class library's own texts) --------------------
inline constexpr const char* SCalcDivByZero = "Division by zero";
inline constexpr const char* SCalcInvalidOp = "Invalid floating point operation";
inline constexpr const char* SCalcOverflow = "Floating point overflow";
