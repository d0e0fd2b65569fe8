/*
 * Formats exception messages at construction and throws the silent EAbort.
 */
#include "platform/rtl/exceptions.h"

Exception::Exception(const String& fmt, TVarRecList args) : FMessage(Format(fmt, args)) {}

void Abort() { throw EAbort("Operation aborted"); }
