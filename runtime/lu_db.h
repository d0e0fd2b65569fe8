// Unit lu_db, value and property-access part: the typed value cell with its accessors, and
// access to published properties by name and path.
#pragma once

#include "runtime/lu_db_props.h"
#include "runtime/lu_db_value.h"
