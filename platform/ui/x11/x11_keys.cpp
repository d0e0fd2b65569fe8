/*
 * Maps X key symbols and key positions to virtual keys and characters with range arithmetic and
 * constant tables, needing no display connection. KeySymToVirtualKey tries the consecutive ranges
 * first and then searches a table. KeycodeToVirtualKey searches a second table by key position, so
 * a caller can turn to it when a keysym gives 0. KeySymToUnicode is independent of both and yields
 * a character instead. All three answer 0 for input they do not know and keep no state, so they
 * can be called in any order.
 */
#include "platform/ui/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/ui/messages.h"

namespace {

// Shared by both tables below: Sym holds a keysym in KeyTable but an X keycode in PositionTable,
// so the two must not be searched with each other's numbers.
struct TKeyPair {
  uint32_t Sym;
  Word Vk;
};

// Keysyms whose virtual key is no arithmetic on a range.
const TKeyPair KeyTable[] = {
  {XK_BackSpace, VK_BACK},       {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
  {XK_Clear, VK_CLEAR},          {XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN},
  {XK_Pause, VK_PAUSE},          {XK_Break, VK_CANCEL},      {XK_Scroll_Lock, VK_SCROLL},
  {XK_Sys_Req, VK_SNAPSHOT},     {XK_Print, VK_SNAPSHOT},    {XK_Escape, VK_ESCAPE},
  {XK_Delete, VK_DELETE},        {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
  {XK_Up, VK_UP},                {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
  {XK_Prior, VK_PRIOR},          {XK_Next, VK_NEXT},         {XK_End, VK_END},
  {XK_Begin, VK_CLEAR},          {XK_Select, VK_SELECT},     {XK_Execute, VK_EXECUTE},
  {XK_Insert, VK_INSERT},        {XK_Menu, VK_APPS},         {XK_Help, VK_HELP},
  {XK_Num_Lock, VK_NUMLOCK},     {XK_Caps_Lock, VK_CAPITAL}, {XK_Shift_L, VK_SHIFT},
  {XK_Shift_R, VK_SHIFT},        {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
  {XK_Alt_L, VK_MENU},           {XK_Alt_R, VK_MENU},        {XK_Meta_L, VK_MENU},
  {XK_Meta_R, VK_MENU},          {XK_ISO_Level3_Shift, VK_MENU},
  {XK_Super_L, VK_LWIN},         {XK_Super_R, VK_RWIN},      {XK_space, VK_SPACE},
  // Keypad: with Num Lock the digits and operators, without it the navigation keys.
  {XK_KP_Space, VK_SPACE},       {XK_KP_Tab, VK_TAB},        {XK_KP_Home, VK_HOME},
  {XK_KP_Left, VK_LEFT},         {XK_KP_Up, VK_UP},          {XK_KP_Right, VK_RIGHT},
  {XK_KP_Down, VK_DOWN},         {XK_KP_Prior, VK_PRIOR},    {XK_KP_Next, VK_NEXT},
  {XK_KP_End, VK_END},           {XK_KP_Begin, VK_CLEAR},    {XK_KP_Insert, VK_INSERT},
  {XK_KP_Delete, VK_DELETE},     {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
  {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
  {XK_KP_Divide, VK_DIVIDE},
  // Punctuation by its US-layout key, shifted or not.
  {XK_semicolon, VK_OEM_1},      {XK_colon, VK_OEM_1},       {XK_equal, VK_OEM_PLUS},
  {XK_plus, VK_OEM_PLUS},        {XK_comma, VK_OEM_COMMA},   {XK_less, VK_OEM_COMMA},
  {XK_minus, VK_OEM_MINUS},      {XK_underscore, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD},
  {XK_greater, VK_OEM_PERIOD},   {XK_slash, VK_OEM_2},       {XK_question, VK_OEM_2},
  {XK_grave, VK_OEM_3},          {XK_asciitilde, VK_OEM_3},  {XK_bracketleft, VK_OEM_4},
  {XK_braceleft, VK_OEM_4},      {XK_backslash, VK_OEM_5},   {XK_bar, VK_OEM_5},
  {XK_bracketright, VK_OEM_6},   {XK_braceright, VK_OEM_6},  {XK_apostrophe, VK_OEM_7},
  {XK_quotedbl, VK_OEM_7},
};

// evdev keycodes of the US layout's rows (keycode = Linux scan code + 8).
const TKeyPair PositionTable[] = {
  {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
  {18, '9'}, {19, '0'}, {20, VK_OEM_MINUS}, {21, VK_OEM_PLUS},
  {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
  {32, 'O'}, {33, 'P'}, {34, VK_OEM_4}, {35, VK_OEM_6},
  {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
  {46, 'L'}, {47, VK_OEM_1}, {48, VK_OEM_7}, {49, VK_OEM_3}, {51, VK_OEM_5},
  {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
  {59, VK_OEM_COMMA}, {60, VK_OEM_PERIOD}, {61, VK_OEM_2}, {94, VK_OEM_102},
};

}  // namespace

Word KeySymToVirtualKey(uint32_t Sym) {
  // Letter virtual keys equal the upper-case ASCII codes, so both cases fold to one key: XK_q is
  // 16 above XK_a and gives 'A' + 16 = 'Q'. The case itself survives only in KeySymToUnicode.
  if (Sym >= XK_a && Sym <= XK_z) return static_cast<Word>('A' + (Sym - XK_a));
  if (Sym >= XK_A && Sym <= XK_Z) return static_cast<Word>('A' + (Sym - XK_A));
  if (Sym >= XK_0 && Sym <= XK_9) return static_cast<Word>('0' + (Sym - XK_0));
  // Keypad digits keep codes of their own, apart from the main row: XK_KP_7 gives VK_NUMPAD0 + 7,
  // while XK_7 gives '7'.
  if (Sym >= XK_KP_0 && Sym <= XK_KP_9) return static_cast<Word>(VK_NUMPAD0 + (Sym - XK_KP_0));
  // F1..F24 are consecutive in both numberings.
  if (Sym >= XK_F1 && Sym <= XK_F24) return static_cast<Word>(VK_F1 + (Sym - XK_F1));
  // A linear search for what the ranges above did not catch. Several keysyms may share a virtual
  // key, as left and right Shift do, so the table cannot be read backwards to one keysym.
  for (const auto& K : KeyTable)
    if (K.Sym == Sym) return K.Vk;
  return 0;
}

// The layout plays no part here: the Q position has scan code 16, hence keycode 16 + 8 = 24, and
// gives 'Q' whatever symbol the key carries. Positions that are not listed, such as 50, give 0.
Word KeycodeToVirtualKey(unsigned Keycode) {
  for (const auto& K : PositionTable)
    if (K.Sym == Keycode) return K.Vk;
  return 0;
}

uint32_t KeySymToUnicode(uint32_t Sym) {
  // Latin-1 keysyms equal their code points. The gap from 0x7F to 0x9F holds control codes, which
  // count as no character.
  if ((Sym >= 0x20 && Sym <= 0x7E) || (Sym >= 0xA0 && Sym <= 0xFF)) return Sym;
  // Keysyms for characters beyond Latin-1 carry the code point in the low 24 bits: 0x010020AC
  // gives 0x20AC. The upper bound is the last Unicode code point, 0x10FFFF.
  if (Sym >= 0x01000100 && Sym <= 0x0110FFFF) return Sym - 0x01000000;
  if (Sym >= XK_KP_0 && Sym <= XK_KP_9) return '0' + (Sym - XK_KP_0);
  // Keypad keysyms lie outside both character ranges, so those that type something are listed one
  // by one. Return, Tab and the navigation keys end in the default and give 0.
  switch (Sym) {
    case XK_KP_Space: return ' ';
    case XK_KP_Multiply: return '*';
    case XK_KP_Add: return '+';
    case XK_KP_Separator: return ',';
    case XK_KP_Subtract: return '-';
    case XK_KP_Decimal: return '.';
    case XK_KP_Divide: return '/';
    case XK_KP_Equal: return '=';
    default: return 0;
  }
}
