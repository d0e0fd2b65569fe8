// The windowing API's drawing helpers in our own classic light look: DrawText, DrawEdge and
// DrawFrameControl. They draw through a device context (a canvas's Handle()) with its text and
// background colours, font and clip.
#pragma once

#include "platform/graphics/canvas.h"

// ---- DrawText ----------------------------------------------------------------------------
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_TABSTOP = 0x80;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_EXTERNALLEADING = 0x200;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_INTERNAL = 0x1000;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_MODIFYSTRING = 0x10000;
constexpr UINT DT_RTLREADING = 0x20000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x80000;
constexpr UINT DT_HIDEPREFIX = 0x100000;
constexpr UINT DT_PREFIXONLY = 0x200000;

// Draws Text (its first Count bytes; -1: all) formatted in Rect; answers the height of the
// text, or with DT_VCENTER / DT_BOTTOM the offset from Rect.Top to the bottom of the text.
//   lines       CR, LF and CR LF break lines unless DT_SINGLELINE (then they show as blanks)
//   wrapping    DT_WORDBREAK breaks between words; a word wider than the line is broken
//               between characters
//   horizontal  DT_LEFT, DT_CENTER, DT_RIGHT per line
//   vertical    DT_VCENTER and DT_BOTTOM apply with DT_SINGLELINE only
//   prefixes    '&' underlines the next character and "&&" shows '&' unless DT_NOPREFIX;
//               DT_HIDEPREFIX drops the underline, DT_PREFIXONLY draws only the underline
//   ellipses    DT_END_ELLIPSIS / DT_WORD_ELLIPSIS end a line that does not fit with "...",
//               DT_PATH_ELLIPSIS replaces the middle, keeping the last path element
//   DT_EDITCONTROL  a partly visible last line is not drawn
//   DT_CALCRECT     measures only: Rect's bottom (and, for one line, its right) are set to
//               bound the text; nothing is drawn
//   DT_NOCLIP       draws outside Rect too
// DT_MODIFYSTRING is ignored (the text is not changed); DT_TABSTOP, DT_INTERNAL,
// DT_RTLREADING and DT_NOFULLWIDTHCHARBREAK are accepted and have no effect. Tabs expand to
// eight blanks' columns with DT_EXPANDTABS. An empty text draws nothing and measures 0.
Integer DrawText(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format);

// ---- DrawEdge ----------------------------------------------------------------------------
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT BDR_OUTER = 0x3;
constexpr UINT BDR_INNER = 0xC;
constexpr UINT BDR_RAISED = 0x5;
constexpr UINT BDR_SUNKEN = 0xA;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_DIAGONAL = 0x10;
constexpr UINT BF_DIAGONAL_ENDTOPRIGHT = BF_DIAGONAL | BF_TOP | BF_RIGHT;
constexpr UINT BF_DIAGONAL_ENDTOPLEFT = BF_DIAGONAL | BF_TOP | BF_LEFT;
constexpr UINT BF_DIAGONAL_ENDBOTTOMLEFT = BF_DIAGONAL | BF_BOTTOM | BF_LEFT;
constexpr UINT BF_DIAGONAL_ENDBOTTOMRIGHT = BF_DIAGONAL | BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_MIDDLE = 0x800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// Draws up to two one-pixel rings (outer, then inner) on the sides in Flags. Ring colours:
//   ring            top and left        bottom and right
//   raised outer    cl3DLight           cl3DDkShadow
//   raised inner    clBtnHighlight      clBtnShadow
//   sunken outer    clBtnShadow         clBtnHighlight
//   sunken inner    cl3DDkShadow        cl3DLight
//   BF_SOFT swaps the top-left colours of the outer and inner ring;
//   BF_FLAT         clBtnShadow (outer) and clBtnFace (inner) on every side;
//   BF_MONO         clWindowFrame (outer) and clWindow (inner) on every side.
// The bottom and right sides own the top-right and bottom-left corners. BF_MIDDLE fills the
// inside with clBtnFace (clWindow for BF_MONO); BF_ADJUST leaves Rect as the inside.
// BF_DIAGONAL draws the diagonal towards the corner the side flags name instead.
bool DrawEdge(HDC DC, TRect& Rect, UINT Edge, UINT Flags);

// ---- DrawFrameControl ----------------------------------------------------------------------
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFC_POPUPMENU = 5;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0;
constexpr UINT DFCS_CAPTIONMIN = 0x1;
constexpr UINT DFCS_CAPTIONMAX = 0x2;
constexpr UINT DFCS_CAPTIONRESTORE = 0x3;
constexpr UINT DFCS_CAPTIONHELP = 0x4;
constexpr UINT DFCS_MENUARROW = 0x0;
constexpr UINT DFCS_MENUCHECK = 0x1;
constexpr UINT DFCS_MENUBULLET = 0x2;
constexpr UINT DFCS_MENUARROWRIGHT = 0x4;
constexpr UINT DFCS_SCROLLUP = 0x0;
constexpr UINT DFCS_SCROLLDOWN = 0x1;
constexpr UINT DFCS_SCROLLLEFT = 0x2;
constexpr UINT DFCS_SCROLLRIGHT = 0x3;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x5;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x8;
constexpr UINT DFCS_SCROLLSIZEGRIPRIGHT = 0x10;
constexpr UINT DFCS_BUTTONCHECK = 0x0;
constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x1;
constexpr UINT DFCS_BUTTONRADIOMASK = 0x2;
constexpr UINT DFCS_BUTTONRADIO = 0x4;
constexpr UINT DFCS_BUTTON3STATE = 0x8;
constexpr UINT DFCS_BUTTONPUSH = 0x10;
constexpr UINT DFCS_INACTIVE = 0x100;
constexpr UINT DFCS_PUSHED = 0x200;
constexpr UINT DFCS_CHECKED = 0x400;
constexpr UINT DFCS_TRANSPARENT = 0x800;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// Draws a standard control part:
//   DFC_BUTTON   push button (raised, sunken when pushed), check box and 3-state check box
//                (a sunken square, white inside, the check mark in clWindowText; 3-state
//                checked: a dithered inside and the mark in clBtnShadow), radio button
//   DFC_SCROLL   scroll-bar and combo-box buttons with their arrows, size grips
//   DFC_CAPTION  close, minimise, maximise, restore and help buttons
//   DFC_MENU, DFC_POPUPMENU  arrow, check and bullet glyphs, black on white
// States: DFCS_PUSHED moves the content one pixel right and down and sinks the face;
// DFCS_INACTIVE draws glyphs embossed (clBtnHighlight under clBtnShadow) and check-box
// insides in clBtnFace; DFCS_FLAT and DFCS_MONO draw one-pixel frames (clBtnShadow /
// clWindowFrame); DFCS_CHECKED marks; DFCS_HOT is accepted and looks as normal in the classic
// look; DFCS_TRANSPARENT leaves the background of check and radio boxes; DFCS_ADJUSTRECT
// leaves Rect as a push button's inside.
bool DrawFrameControl(HDC DC, TRect& Rect, UINT Type, UINT State);
