// The object framework: model, type information, object space, attributes, links,
// subscriptions, generated-code registration, XML file persistence, the system handle, the
// OCL evaluator, handles, followers, controllers, renderers and the display queue.
#pragma once

#include "platform/bold/boldattributes.h"
#include "platform/bold/boldelements.h"
#include "platform/bold/boldgenerated.h"
#include "platform/bold/boldmodel.h"
#include "platform/bold/boldsubscription.h"
#include "platform/bold/boldtypeinfo.h"
#include "platform/bold/boldsystemhandle.h"
#include "platform/bold/boldxml.h"
#include "platform/bold/controllers.h"
#include "platform/bold/displayqueue.h"
#include "platform/bold/followers.h"
#include "platform/bold/handles.h"
#include "platform/bold/handlesfollowers.h"
#include "platform/bold/handlesgui.h"
#include "platform/bold/ocl.h"
#include "platform/bold/renderer.h"
