// The windowing layer: messages and windows, controls, forms, screen, application, clipboard,
// processes, the stock controls and menus.
#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/buttons.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/controls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/process.h"
#include "platform/ui/stdedits.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/winapi.h"
