// The runtime's exception classes. Every failure is a C++ exception derived from Exception,
// thrown by value and caught by reference. EAbort is the silent one: the application's
// handler shows every other message and goes on.
#pragma once

#include <exception>

#include "platform/rtl/format.h"
#include "platform/rtl/types.h"

class Exception : public std::exception {
 public:
  explicit Exception(const String& msg) : FMessage(msg) {}
  // The CreateFmt form: the message is Format(fmt, args).
  Exception(const String& fmt, TVarRecList args);
  const String& Message() const { return FMessage; }
  void SetMessage(const String& msg) { FMessage = msg; }
  const char* what() const noexcept override { return FMessage.c_str(); }
  // The class name, for messages that name the kind of error.
  virtual const char* ClassName() const { return "Exception"; }

 private:
  String FMessage;
};

// Declares an exception class that adds nothing but its name and place in the hierarchy.
#define LU_EXCEPTION_CLASS(Name, Base)                         \
  class Name : public Base {                                   \
   public:                                                     \
    using Base::Base;                                          \
    const char* ClassName() const override { return #Name; }   \
  }

LU_EXCEPTION_CLASS(EAbort, Exception);
LU_EXCEPTION_CLASS(EConvertError, Exception);
LU_EXCEPTION_CLASS(EOutOfMemory, Exception);
LU_EXCEPTION_CLASS(EInvalidOperation, Exception);
LU_EXCEPTION_CLASS(EInvalidCast, Exception);
LU_EXCEPTION_CLASS(EInvalidPointer, Exception);
LU_EXCEPTION_CLASS(EInOutError, Exception);
LU_EXCEPTION_CLASS(EDatabaseError, Exception);
LU_EXCEPTION_CLASS(EVariantError, Exception);
LU_EXCEPTION_CLASS(EVariantTypeCastError, EVariantError);
LU_EXCEPTION_CLASS(EVariantOverflowError, EVariantError);
LU_EXCEPTION_CLASS(EVariantBadIndexError, EVariantError);
LU_EXCEPTION_CLASS(EMathError, Exception);
LU_EXCEPTION_CLASS(EZeroDivide, EMathError);
LU_EXCEPTION_CLASS(EInvalidOp, EMathError);
LU_EXCEPTION_CLASS(EOverflow, EMathError);
LU_EXCEPTION_CLASS(EUnderflow, EMathError);
LU_EXCEPTION_CLASS(EIntError, Exception);
LU_EXCEPTION_CLASS(EDivByZero, EIntError);
LU_EXCEPTION_CLASS(ERangeError, EIntError);
LU_EXCEPTION_CLASS(EIntOverflow, EIntError);
LU_EXCEPTION_CLASS(EListError, Exception);
LU_EXCEPTION_CLASS(EStringListError, Exception);
LU_EXCEPTION_CLASS(EStreamError, Exception);
LU_EXCEPTION_CLASS(EFCreateError, EStreamError);
LU_EXCEPTION_CLASS(EFOpenError, EStreamError);
LU_EXCEPTION_CLASS(EFilerError, EStreamError);
LU_EXCEPTION_CLASS(EReadError, EFilerError);
LU_EXCEPTION_CLASS(EWriteError, EFilerError);
LU_EXCEPTION_CLASS(EClassNotFound, EFilerError);
LU_EXCEPTION_CLASS(EParserError, Exception);
LU_EXCEPTION_CLASS(EPropertyError, Exception);
LU_EXCEPTION_CLASS(EComponentError, Exception);
LU_EXCEPTION_CLASS(EOSError, Exception);

// Raises the silent EAbort.
[[noreturn]] void Abort();
