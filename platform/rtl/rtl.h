// The runtime library: value-level routines and types the suite is written against.
#pragma once

#include "platform/rtl/bcd.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/sqltimestamp.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/tempfiles.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
