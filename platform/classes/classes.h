// The object model: objects and metaclasses, published-property type information, persistents,
// components, collections, lists, string lists, streams, filers and component streaming.
#pragma once

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/compstream.h"
#include "platform/classes/filer.h"
#include "platform/classes/lists.h"
#include "platform/classes/object.h"
#include "platform/classes/objtext.h"
#include "platform/classes/parser.h"
#include "platform/classes/persistent.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"
#include "platform/classes/units.h"
