// Key translation of the X11 backend, kept apart from Xlib so that it can be checked alone.
// Keysyms are X's key symbol numbers; virtual keys are the VK_* codes of platform/ui/messages.h.
#pragma once

#include <cstdint>

#include "platform/rtl/types.h"

// The virtual key of a keysym, 0 when it has none. Letters give 'A'..'Z' whatever their case,
// digits '0'..'9'; the punctuation keys give the VK_OEM_* codes of their US-layout positions;
// keypad keysyms give VK_NUMPAD0..9 and the keypad operators, or the navigation keys that the
// keypad produces without Num Lock.
Word KeySymToVirtualKey(uint32_t KeySym);

// The virtual key of a key by its position (X keycode of the evdev driver), for layouts whose
// keysyms are no Latin letters: the host API numbers letter keys by position there too. 0 if
// none.
Word KeycodeToVirtualKey(unsigned Keycode);

// The character a keysym stands for (Latin-1 keysyms and the 0x01000000 + code point range),
// 0 for keysyms without a character.
uint32_t KeySymToUnicode(uint32_t KeySym);
