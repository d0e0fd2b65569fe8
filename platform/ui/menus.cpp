// Menu items, the menu bar and popup menus.
#include "platform/ui/menus.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/graphics/colors.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/winapi.h"

// ---- short cuts ----------------------------------------------------------------------------

TShortCut ShortCut(Word Key, TShiftState Shift) {
  if (Key & 0xE000) return scNone;  // not a key: the bits belong to the modifiers
  // The key sits in the low bits and each modifier adds a bit of its own, so Ctrl+S is scCtrl |
  // 'S' and ShortCutToKey can take the two apart again.
  TShortCut R = Key;
  if (Shift.Contains(ssShift)) R |= scShift;
  if (Shift.Contains(ssCtrl)) R |= scCtrl;
  if (Shift.Contains(ssAlt)) R |= scAlt;
  return R;
}

void ShortCutToKey(TShortCut S, Word& Key, TShiftState& Shift) {
  Key = S & ~(scShift | scCtrl | scAlt);
  Shift = {};
  if (S & scShift) Shift.Include(ssShift);
  if (S & scCtrl) Shift.Include(ssCtrl);
  if (S & scAlt) Shift.Include(ssAlt);
}

namespace {

struct TKeyName {
  Word Key;
  const char* Name;
};
// Keys with names; letters, digits and F1..F24 are made on the way.
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},   {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

// An empty answer means the key has no name; ShortCutToText and TextToShortCut both rely on that.
// VK_F1 + 4 gives "F5".
String KeyName(Word Key) {
  for (const TKeyName& K : kKeyNames)
    if (K.Key == Key) return K.Name;
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return String(1, char(Key));
  if (Key >= VK_F1 && Key <= VK_F1 + 23) return "F" + IntToStr(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) return "Num " + IntToStr(Key - VK_NUMPAD0);
  return "";
}

}  // namespace

String ShortCutToText(TShortCut S) {
  String Name = KeyName(S & ~(scShift | scCtrl | scAlt));
  if (Name.empty()) return "";
  String Prefix;
  // The order of the modifiers is fixed here, so scCtrl | scShift | 'S' reads "Shift+Ctrl+S",
  // whatever order a parsed text had.
  if (S & scShift) Prefix += "Shift+";
  if (S & scCtrl) Prefix += "Ctrl+";
  if (S & scAlt) Prefix += "Alt+";
  return Prefix + Name;
}

TShortCut TextToShortCut(const String& Text) {
  // Modifiers first ("Shift+", "Ctrl+", "Alt+" in any order), then one key name.
  String Rest = Text;
  TShortCut Mods = 0;
  for (;;) {
    // Compared in upper case, so "ctrl+s" is understood too. Each round cuts one prefix off Rest;
    // a repeated one sets the same bit again.
    String U = UpperCase(Rest);
    if (U.rfind("SHIFT+", 0) == 0) { Mods |= scShift; Rest = Rest.substr(6); }
    else if (U.rfind("CTRL+", 0) == 0) { Mods |= scCtrl; Rest = Rest.substr(5); }
    else if (U.rfind("ALT+", 0) == 0) { Mods |= scAlt; Rest = Rest.substr(4); }
    else break;
  }
  if (Rest.empty()) return scNone;
  String U = UpperCase(Rest);
  // Tries every one-byte key code against KeyName, so reading and writing share the same names:
  // "Ctrl+F5" leaves "F5", which matches at VK_F1 + 4.
  for (Word K = 1; K < 0x100; ++K) {
    String N = KeyName(K);
    if (!N.empty() && UpperCase(N) == U) return Mods | K;
  }
  return scNone;
}

String StripHotkey(const String& Text) {
  String R;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '&') {
      // A doubled mark stands for a literal one: "Save && E&xit" becomes "Save & Exit". A single
      // mark is dropped, also at the very end.
      if (I + 1 < Text.size() && Text[I + 1] == '&') { R += '&'; ++I; }
      continue;
    }
    R += Text[I];
  }
  return R;
}

namespace {
// Bytes of the UTF-8 sequence starting at I (a stray byte counts as one).
size_t SeqLen(const String& S, size_t I) {
  unsigned char B = static_cast<unsigned char>(S[I]);
  // The top bits of the lead byte give the length: 110 two, 1110 three, 11110 four. A continuation
  // or invalid byte counts as one, so a scan always moves on.
  size_t N = B < 0x80 ? 1 : (B >> 5) == 6 ? 2 : (B >> 4) == 14 ? 3 : (B >> 3) == 30 ? 4 : 1;
  // A sequence cut short by the end of the text is limited to the bytes that are there.
  return std::min(N, S.size() - I);
}
Char DecodeOne(const String& S) {
  if (S.empty()) return 0;
  unsigned char B = static_cast<unsigned char>(S[0]);
  size_t N = SeqLen(S, 0);
  if (N == 1) return B;
  // Keeps the payload bits of the lead byte. For C3 A9, N is 2 and the mask 0xFF >> 3 = 0x1F, so C
  // starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
  Char C = B & (0xFF >> (N + 1));
  for (size_t K = 1; K < N; ++K) C = (C << 6) | (static_cast<unsigned char>(S[K]) & 0x3F);
  return C;
}
}  // namespace

// The first single '&' decides and 0 means no mark. The character comes back in upper case, so
// "E&xit" and "E&Xit" both give 'X'; doubled marks are stepped over.
Char GetHotkey(const String& Text) {
  size_t I = 0;
  while (I < Text.size()) {
    if (Text[I] != '&') { I += SeqLen(Text, I); continue; }
    ++I;
    if (I >= Text.size()) return 0;
    if (Text[I] == '&') { ++I; continue; }
    return DecodeOne(AnsiUpperCase(Text.substr(I, SeqLen(Text, I))));
  }
  return 0;
}

PTypeInfo TypeInfo_TPopupAlignment() {
  static PTypeInfo T = NewEnumTypeInfo("TPopupAlignment", {"paLeft", "paRight", "paCenter"});
  return T;
}
PTypeInfo TypeInfo_TMenuAutoFlag() {
  static PTypeInfo T = NewEnumTypeInfo("TMenuAutoFlag", {"maAutomatic", "maManual", "maParent"});
  return T;
}

// ---- command ids ---------------------------------------------------------------------------

namespace {
// The ids of all living items of all menus; the item's destructor gives its id back.
std::set<Word>& UsedCommands() {
  static std::set<Word> S;
  return S;
}
// Ids run on from the last one given instead of reusing the lowest free one, so a command still in
// the queue for a freed item is unlikely to meet a new item with its id. The counter wraps to 0,
// which is skipped.
Word NewCommand() {
  static Word Next = 0;
  auto& Used = UsedCommands();
  // Thrown before all 65535 non-zero values are taken, so the search below finds a free one.
  if (Used.size() >= 0xFFFE) throw EMenuError("Out of menu command ids");
  do {
    ++Next;
  } while (Next == 0 || Used.count(Next));
  Used.insert(Next);
  return Next;
}
}  // namespace

// ---- TMenuItem -------------------------------------------------------------------------------

TClass TMenuItem::StaticClass() {
  static TClass C =
      TClassBuilder<TMenuItem>("TMenuItem", TComponent::StaticClass())
          .Prop<&TMenuItem::Caption, &TMenuItem::SetCaption>("Caption", TypeInfoOf<String>())
          .Prop<&TMenuItem::Checked, &TMenuItem::SetChecked>("Checked", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TMenuItem::Enabled, &TMenuItem::SetEnabled>("Enabled", TypeInfoOf<bool>())
              .Default(true)
          .Prop<&TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex>("GroupIndex",
                                                                  TypeInfoOf<Integer>())
              .Default(0)
          .Prop<&TMenuItem::Hint, &TMenuItem::SetHint>("Hint", TypeInfoOf<String>())
          .Prop<&TMenuItem::ImageIndex, &TMenuItem::SetImageIndex>("ImageIndex",
                                                                  TypeInfoOf<Integer>())
              .Default(-1)
          .Prop<&TMenuItem::RadioItem, &TMenuItem::SetRadioItem>("RadioItem", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TMenuItem::ShortCut, &TMenuItem::SetShortCut>("ShortCut", TypeInfoOf<Word>())
              .Default(0)
          .Prop<&TMenuItem::Visible, &TMenuItem::SetVisible>("Visible", TypeInfoOf<bool>())
              .Default(true)
          .Prop<&TMenuItem::OnClick, &TMenuItem::SetOnClick>("OnClick", TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NewCommand()) {}

TMenuItem::~TMenuItem() {
  // The parent must not keep a pointer to a freed item. An item freed by Clear has no parent any
  // more and skips this.
  if (FParent) FParent->Remove(this);
  Clear();
  UsedCommands().erase(FCommand);
}

void TMenuItem::SetCaption(const String& V) {
  FCaption = V;
  Changed();
}

void TMenuItem::SetChecked(bool V) {
  FChecked = V;
  // Only checking touches the siblings; unchecking a radio item can leave its group with none
  // checked.
  if (V && FRadioItem) TurnSiblingsOff();
  Changed();
}

void TMenuItem::SetRadioItem(bool V) {
  FRadioItem = V;
  // Checked may have been set before RadioItem, so the rule of one checked item per group is
  // applied here as well.
  if (V && FChecked) TurnSiblingsOff();
  Changed();
}

void TMenuItem::SetGroupIndex(Integer V) {
  FGroupIndex = V;
  // A checked radio item that moves into another group unchecks the one checked there.
  if (FRadioItem && FChecked) TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff() {
  // While loading the check marks come one by one; the last checked one stays.
  if (!FParent) return;
  // Writes FChecked directly, since SetChecked would report a change for each sibling.
  for (TMenuItem* I : FParent->FItems)
    if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex) I->FChecked = false;
}

void TMenuItem::Changed() {
  // An item that is not part of a menu yet changes without telling anyone.
  if (TMenu* M = GetParentMenu()) M->MenuChanged();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[Index];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  // An item has one parent at most: it has to be removed from the old one before it goes into
  // another.
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  // Index may equal Count, which appends; Add does just that.
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  // Walks up from here: taking in this item itself or one of its ancestors would close a ring, and
  // every later walk up the parents would run for ever.
  for (const TMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EMenuError("Menu inserted twice");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // A checked radio item that comes in wins over the one checked in its group so far.
  if (Item->FRadioItem && Item->FChecked) Item->TurnSiblingsOff();
  Changed();
}

// Unlinks the item without freeing it, so from here on the caller has to look after it.
void TMenuItem::Remove(TMenuItem* Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) throw EMenuError("Menu item not found");
  FItems.erase(It);
  Item->FParent = nullptr;
  Changed();
}

// Like Remove, this does not free the item, unlike Clear.
void TMenuItem::Delete(Integer Index) { Remove(Items(Index)); }

// Frees the sub-items, last one first. Each is unlinked before it is freed, so its destructor does
// not call Remove on this list while it is being emptied.
void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* I = FItems.back();
    FItems.pop_back();
    I->FParent = nullptr;
    FreeObject(I);
  }
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// Looks at the direct sub-items only and ignores marks and case, so "exit" finds "E&xit"; the
// first match wins.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  String Want = AnsiUpperCase(StripHotkey(ACaption));
  for (TMenuItem* I : FItems)
    if (AnsiUpperCase(StripHotkey(I->FCaption)) == Want) return I;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  // Only the root item that a TMenu makes for itself has FMenu set, so the climb goes to the top;
  // the answer is nullptr for items outside a menu.
  const TMenuItem* P = this;
  while (P->FParent) P = P->FParent;
  return P->FMenu;
}

void TMenuItem::Click() {
  // Enabled is checked at the moment of the click, so a command posted earlier does nothing once
  // its item has been disabled.
  if (FEnabled && FOnClick) FOnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
  // The root item is internal to the menu, so a top item names the menu itself as its parent.
  // SetParentComponent is the counterpart and adds to the menu's root.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (auto* M = dynamic_cast<TMenu*>(Value)) M->Items()->Add(this);
  else if (auto* I = dynamic_cast<TMenuItem*>(Value)) I->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  (void)Root;
  for (TMenuItem* I : FItems) Proc(I);
}

// ---- the popup window ------------------------------------------------------------------------

namespace {

constexpr Integer kItemHeight = 20;
constexpr Integer kLineHeight = 8;
// Width of the column left of the captions, which holds the check mark or the image.
constexpr Integer kGutter = 22;

// What a drop-down of the menu bar shares with its sub-menus: where the bar's entries are and
// which one is open, and the request to open another one instead, which ends the drop-down:
//   Left in the drop-down itself          Step -1 (the entry before)
//   Right on an item without sub-items    Step +1 (the entry after), at any depth
//   the mouse over another bar entry      Target = that entry
struct TBarLink {
  std::function<Integer(const TPoint& ScreenPos)> EntryAt;  // -1 off the entries
  Integer Current = -1;
  Integer Step = 0;
  Integer Target = -1;
  // Tells a drop-down that closed to hand over to another entry from one that closed with a choice
  // or a cancel.
  bool Moving() const { return Step != 0 || Target >= 0; }
};

// One open list of items: its window, geometry and the highlighted entry.
class TMenuTracker {
 public:
  TMenuTracker(TMenu* Menu, TMenuItem* Parent, TBarLink* Bar = nullptr, Integer Depth = 0)
      : FMenu(Menu), FParent(Parent), FBar(Bar), FDepth(Depth) {
    // The visible items are collected once. FTops and FSelected are indexed by the position in
    // FShown, not by the position in the parent.
    for (Integer I = 0; I < Parent->Count(); ++I)
      if (Parent->Items(I)->Visible()) FShown.push_back(Parent->Items(I));
  }
  ~TMenuTracker() {
    // Something else may have taken the capture meanwhile, so it is released only when this window
    // still has it.
    if (GetCapture() == FWnd) ReleaseCapture();
    if (FWnd) DestroyWindow(FWnd);
  }

  // Places and shows the window, takes the mouse and runs Loop until something is chosen or the
  // list closes. The chosen item is returned without being clicked, so the caller can act once the
  // window is gone. A negative SelectFirst opens the list with nothing highlighted.
  TMenuItem* Run(Integer X, Integer Y, TPopupAlignment Align, Integer SelectFirst) {
    if (FShown.empty()) return nullptr;
    Layout();
    if (Align == paCenter) X -= FWidth / 2;
    else if (Align == paRight) X -= FWidth;
    TRect Work = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1 << 15, 1 << 15};
    // Kept on the screen: flipped left/up when it would run off.
    if (X + FWidth > Work.Right) X = Work.Right - FWidth;
    // With a work area ending at 600, a list 200 high asked for at 500 opens at 300, so its bottom
    // meets the asked point. The lines below keep the top left corner visible when the list is
    // larger than the area.
    if (Y + FHeight > Work.Bottom) Y = std::max<Integer>(Work.Top, Y - FHeight);
    X = std::max<Integer>(X, Work.Left);
    Y = std::max<Integer>(Y, Work.Top);
    TCreateWindowInfo Info;
    Info.Style = WS_POPUP;
    Info.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Info.ClassName = "LuMenuPopup";
    Info.Bounds = TRect{X, Y, X + FWidth, Y + FHeight};
    // The procedure holds a pointer to this tracker; the destructor destroys the window, so the
    // window does not outlive it.
    Info.WndProc = [this](HWND W, UINT Msg, WPARAM WP, LPARAM LP) -> LRESULT {
      if (Msg == WM_PAINT) {
        TPaintStruct PS;
        HDC DC = BeginPaint(W, PS);
        if (DC) Paint(DC);
        EndPaint(W, PS);
        return 0;
      }
      if (Msg == WM_ERASEBKGND) return 1;
      return DefWindowProc(W, Msg, WP, LP);
    };
    FWnd = CreateWindowEx(Info);
    if (!FWnd) return nullptr;
    // Shown without activation, so the form keeps its focus. The capture brings the mouse messages
    // here, presses outside the list included.
    ShowWindow(FWnd, SW_SHOWNOACTIVATE);
    SetCapture(FWnd);
    if (SelectFirst >= 0) Select(NextSelectable(-1, 1));
    return Loop();
  }

 private:
  void Layout() {
    TCanvas* C = MeasureCanvas();
    Integer W = 0, ShortW = 0;
    FTops.clear();
    Integer Y = 2;
    for (TMenuItem* I : FShown) {
      FTops.push_back(Y);
      Y += I->IsLine() ? kLineHeight : kItemHeight;
      if (!I->IsLine()) {
        W = std::max(W, C->TextWidth(StripHotkey(FMenu->DisplayCaption(I))));
        if (I->ShortCut()) ShortW = std::max(ShortW, C->TextWidth(ShortCutToText(I->ShortCut())));
      }
    }
    FTops.push_back(Y);
    // The column for short cuts takes room only when an item has one. With W 60 and ShortW 40 the
    // width is 2 + 22 + 60 + 64 + 24 = 172.
    FWidth = 2 + kGutter + W + (ShortW ? 24 + ShortW : 0) + 24;
    FHeight = Y + 2;
  }
  // One canvas serves all lists, because Layout has to measure before the window exists.
  static TCanvas* MeasureCanvas() {
    static TCanvas* C = [] {
      auto* X = New<TCanvas>();
      return X;
    }();
    return C;
  }

  // Answers the row, -1 on the border inside the window and -2 outside it. Loop needs the
  // difference: outside, a move may reach the menu bar and a press closes the menu.
  Integer HitTest(Integer X, Integer Y) const {
    if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight) return -2;  // outside
    for (size_t I = 0; I + 1 < FTops.size(); ++I)
      if (Y >= FTops[I] && Y < FTops[I + 1]) return static_cast<Integer>(I);
    return -1;
  }
  bool Selectable(Integer I) const {
    return I >= 0 && I < static_cast<Integer>(FShown.size()) && !FShown[I]->IsLine() &&
           FShown[I]->Enabled();
  }
  // Goes round the list from From in direction Dir, passing over lines and disabled items. Each
  // row is tried once, and -1 means none can be selected. From 0 with Dir -1 in a list of 4 gives
  // ((0 - 1) % 4 + 4) % 4 = 3, the last row.
  Integer NextSelectable(Integer From, Integer Dir) const {
    Integer N = static_cast<Integer>(FShown.size());
    for (Integer Step = 1; Step <= N; ++Step) {
      Integer I = ((From + Dir * Step) % N + N) % N;
      if (Selectable(I)) return I;
    }
    return -1;
  }
  void Select(Integer I) {
    if (I == FSelected) return;
    FSelected = I;
    InvalidateRect(FWnd, nullptr, false);
  }

  // Chooses an item: one with sub-items opens them to its right and answers what was chosen
  // there (nullptr: go on here).
  TMenuItem* Choose(Integer I, bool& Done) {
    // A press of Enter with nothing highlighted arrives as -1 and ends here, with the list still
    // open.
    if (!Selectable(I)) return nullptr;
    TMenuItem* Item = FShown[I];
    if (Item->Count() == 0) {
      Done = true;
      return Item;
    }
    TRect R;
    GetWindowRect(FWnd, R);
    // Sub takes the capture for its own window; it is taken back after Sub has closed.
    ReleaseCapture();
    // The greater depth tells the sub-list that Left closes just that list instead of moving along
    // the bar.
    TMenuTracker Sub(FMenu, Item, FBar, FDepth + 1);
    // Opens level with the chosen row and 2 pixels over this window's right edge, with its first
    // selectable item highlighted.
    TMenuItem* Got = Sub.Run(R.Right - 2, R.Top + FTops[I], paLeft, 0);
    if (FWnd) SetCapture(FWnd);
    // The sub-list asked for another entry of the bar: every list up to the bar closes without a
    // choice.
    if (FBar && FBar->Moving()) {
      Done = true;
      return nullptr;
    }
    // After Escape or Left in the sub-list there is neither a choice nor FCancelAll, so this list
    // stays open. A choice or a full cancel is passed up level by level.
    if (Got || Sub.FCancelAll) {
      FCancelAll = !Got;
      Done = true;
    }
    return Got;
  }

  // Mouse and key messages are handled here whichever window they are addressed to, so the keys
  // work although the list never has the focus. Everything else is dispatched as usual, which
  // keeps painting and timers going.
  TMenuItem* Loop() {
    bool Done = false;
    TMenuItem* Result = nullptr;
    while (!Done) {
      TMsg Msg;
      if (!PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) {
        // Looked at only with an empty queue, so messages already waiting are still handled.
        if (Application && Application->Terminated()) break;
        LocalLoopIdle("a popup menu");
        continue;
      }
      if (Msg.message == WM_QUIT) {
        // Posted again, so that the loop around this one ends too.
        PostQuitMessage(static_cast<Integer>(Msg.wParam));
        break;
      }
      switch (Msg.message) {
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
          // Read as signed words, because under capture the coordinates go negative left of or
          // above the window: 0xFFFB is -5.
          TPoint P{static_cast<SmallInt>(Msg.lParam & 0xFFFF),
                   static_cast<SmallInt>((Msg.lParam >> 16) & 0xFFFF)};
          // A message for another window is brought into this window's coordinates by way of the
          // screen.
          if (Msg.hwnd != FWnd) {
            ClientToScreen(Msg.hwnd, P);
            ScreenToClient(FWnd, P);
          }
          Integer Hit = HitTest(P.X, P.Y);
          if (Msg.message == WM_MOUSEMOVE && Hit == -2 && FBar && FBar->EntryAt) {
            TPoint S = P;
            ClientToScreen(FWnd, S);
            Integer E = FBar->EntryAt(S);
            // Pointing at the title of the entry that is already open keeps its list.
            if (E >= 0 && E != FBar->Current) {
              FBar->Target = E;
              Done = true;
              break;
            }
          }
          if (Msg.message == WM_MOUSEMOVE) {
            // On the border or on a line the highlight goes out; outside the window it stays as it
            // was.
            if (Hit >= -1) Select(Selectable(Hit) ? Hit : -1);
          } else if (Hit == -2) {
            // A press outside closes the whole menu; the press is not passed on.
            if (Msg.message == WM_LBUTTONDOWN || Msg.message == WM_RBUTTONDOWN) {
              FCancelAll = true;
              Done = true;
            }
          } else if (Msg.message == WM_LBUTTONUP || Msg.message == WM_RBUTTONUP) {
            // The release chooses, so press, drag and release works as well as two clicks. A
            // release outside does not get here and closes nothing: it may belong to the press
            // that opened the menu.
            Select(Selectable(Hit) ? Hit : -1);
            Result = Choose(Hit, Done);
          } else {
            Select(Selectable(Hit) ? Hit : -1);
          }
          break;
        }
        case WM_KEYDOWN: case WM_SYSKEYDOWN:
          switch (Msg.wParam) {
            case VK_DOWN: Select(NextSelectable(FSelected, 1)); break;
            // With nothing highlighted, Up counts from row 0 and so lands on the last row;
            // counting from -1 would land one row above it.
            case VK_UP: Select(NextSelectable(FSelected < 0 ? 0 : FSelected, -1)); break;
            case VK_HOME: Select(NextSelectable(-1, 1)); break;
            case VK_END: Select(NextSelectable(0, -1)); break;
            case VK_RETURN: case VK_SPACE: Result = Choose(FSelected, Done); break;
            case VK_RIGHT:
              // Right opens sub-items where there are some; without them it moves along the bar,
              // and in a popup menu without a bar it does nothing.
              if (Selectable(FSelected) && FShown[FSelected]->Count()) {
                Result = Choose(FSelected, Done);
              } else if (FBar) {
                FBar->Step = 1;
                Done = true;
              }
              break;
            case VK_LEFT:
              if (FBar && FDepth == 0) FBar->Step = -1;
              Done = true;
              break;
            // Closes this level only, as FCancelAll stays false.
            case VK_ESCAPE: Done = true; break;
            case VK_MENU: case VK_F10:
              FCancelAll = true;
              Done = true;
              break;
            // Turns other keys into the character messages on which the accelerators below are
            // matched.
            default: TranslateMessage(Msg); break;
          }
          break;
        case WM_CHAR: case WM_SYSCHAR: {
          Char Ch = static_cast<Char>(Msg.wParam);
          for (size_t I = 0; I < FShown.size(); ++I) {
            if (!Selectable(static_cast<Integer>(I))) continue;
            // DisplayCaption is asked instead of Caption, so marks given automatically work as
            // accelerators too. The first selectable match is chosen at once.
            if (IsAccel(Ch, FMenu->DisplayCaption(FShown[I]))) {
              Select(static_cast<Integer>(I));
              Result = Choose(static_cast<Integer>(I), Done);
              break;
            }
          }
          break;
        }
        case WM_KEYUP: case WM_SYSKEYUP:
          // Dropped, because the window with the focus never saw the press that belongs to the
          // release.
          break;
        default:
          TranslateMessage(Msg);
          DispatchMessage(Msg);
          break;
      }
    }
    return Result;
  }

  void Paint(TCanvas* C) {
    TRect All{0, 0, FWidth, FHeight};
    C->Brush()->SetColor(clMenu);
    C->FillRect(All);
    C->Pen()->SetColor(clBtnShadow);
    // With the clear brush, Rectangle draws the frame without filling over the background.
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(All);
    C->Brush()->SetStyle(bsSolid);
    for (size_t I = 0; I < FShown.size(); ++I) {
      TMenuItem* Item = FShown[I];
      TRect R{1, FTops[I], FWidth - 1, FTops[I + 1]};
      if (Item->IsLine()) {
        // A dark line with a light one directly below it looks engraved.
        Integer Y = (R.Top + R.Bottom) / 2;
        C->Pen()->SetColor(clBtnShadow);
        C->MoveTo(R.Left + 2, Y);
        C->LineTo(R.Right - 2, Y);
        C->Pen()->SetColor(clBtnHighlight);
        C->MoveTo(R.Left + 2, Y + 1);
        C->LineTo(R.Right - 2, Y + 1);
        continue;
      }
      bool Sel = static_cast<Integer>(I) == FSelected;
      C->Brush()->SetColor(Sel ? clHighlight : clMenu);
      C->FillRect(R);
      TColor Fg = !Item->Enabled() ? clGrayText : Sel ? clHighlightText : clMenuText;
      C->Font()->SetColor(Fg);
      TCustomImageList* Images = FMenu->Images();
      // A valid image takes the place of the check mark; an index outside the list falls through
      // to the mark.
      if (Images && Item->ImageIndex() >= 0 && Item->ImageIndex() < Images->Count()) {
        Images->Draw(C, R.Left + 3, R.Top + (R.Height() - Images->Height()) / 2,
                     Item->ImageIndex(), Item->Enabled());
      } else if (Item->Checked()) {
        C->Pen()->SetColor(Fg);
        C->Brush()->SetColor(Fg);
        Integer CX = R.Left + kGutter / 2, CY = (R.Top + R.Bottom) / 2;
        if (Item->RadioItem()) {
          C->Ellipse(CX - 3, CY - 3, CX + 4, CY + 4);
        } else {
          for (Integer D = 0; D < 2; ++D) {  // a two-pixel tick
            C->MoveTo(CX - 4, CY - 1 + D);
            C->LineTo(CX - 1, CY + 2 + D);
            C->LineTo(CX + 5, CY - 4 + D);
          }
        }
      }
      C->Brush()->SetStyle(bsClear);
      TRect T{R.Left + kGutter, R.Top, R.Right - 8, R.Bottom};
      // Through Handle(), so the clear brush is in effect: the check mark's brush would
      // otherwise fill the caption's cell.
      DrawText(C->Handle(), FMenu->DisplayCaption(Item), -1, T, DT_SINGLELINE | DT_VCENTER);
      if (Item->ShortCut()) {
        // Ends 14 pixels from the right edge, just before the sub-menu arrow, which begins at 12.
        TRect S{R.Left + kGutter, R.Top, R.Right - 14, R.Bottom};
        DrawText(C->Handle(), ShortCutToText(Item->ShortCut()), -1, S,
                 DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
      }
      if (Item->Count()) {  // sub-menu arrow
        Integer AX = R.Right - 8, AY = (R.Top + R.Bottom) / 2;
        C->Pen()->SetColor(Fg);
        // Four upright strokes spanning 7, 5, 3 and 1 pixels, side by side, make a triangle that
        // points right.
        for (Integer D = 0; D < 4; ++D) {
          C->MoveTo(AX - 4 + D, AY - 3 + D);
          C->LineTo(AX - 4 + D, AY + 4 - D);
        }
      }
      C->Brush()->SetStyle(bsSolid);
    }
  }

  TMenu* FMenu;
  TMenuItem* FParent;
  TBarLink* FBar;
  Integer FDepth;
  std::vector<TMenuItem*> FShown;
  std::vector<Integer> FTops;
  Integer FWidth = 0, FHeight = 0;
  Integer FSelected = -1;
  HWND FWnd = 0;

 public:
  // Set when the whole menu is to close and not just this list; the parent list reads it in Choose
  // after Run has returned.
  bool FCancelAll = false;
};

}  // namespace

// ---- TMenu -----------------------------------------------------------------------------------

TClass TMenu::StaticClass() {
  static TClass C =
      TClassBuilder<TMenu>("TMenu", TComponent::StaticClass())
          .Prop<&TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys>("AutoHotkeys",
                                                             TypeInfo_TMenuAutoFlag())
              .Default(maAutomatic)
          .Prop<&TMenu::Images, &TMenu::SetImages>("Images", TypeInfoOf<TCustomImageList*>())
          .Build();
  return C;
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  // The root of the tree is never shown itself. It has no owner, so the destructor has to free it,
  // and its FMenu is how the items below find their menu.
  FItems = New<TMenuItem>(nullptr);
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // The window's procedure holds a pointer to this menu, so the window must not outlive it.
  if (FWindow) DestroyWindow(FWindow);
  FItems->FMenu = nullptr;  // no change notices from a menu being taken down
  FreeObject(FItems);
}

void TMenu::SetImages(TCustomImageList* V) {
  if (FImages == V) return;
  // The image list is not owned. The free notification lets Notification clear the pointer when
  // the list is freed first, and it is withdrawn from the old list here.
  if (FImages) RemoveFreeNotification(FImages);
  FImages = V;
  if (V) V->FreeNotification(this);
  MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

namespace {
bool MatchShortCut(TMenuItem* Parent, TShortCut S) {
  for (Integer I = 0; I < Parent->Count(); ++I) {
    TMenuItem* It = Parent->Items(I);
    // Skips the item together with everything below it: a short cut inside a hidden or disabled
    // sub-menu does not work.
    if (!It->Visible() || !It->Enabled()) continue;
    // The first match in the order of the tree is clicked at once, and the search ends even when
    // it has no handler.
    if (It->ShortCut() == S && !It->IsLine()) {
      It->Click();
      return true;
    }
    if (MatchShortCut(It, S)) return true;
  }
  return false;
}
// Finds hidden and disabled items as well; Click is what refuses a disabled one.
TMenuItem* FindCommand(TMenuItem* Parent, Word Command) {
  for (Integer I = 0; I < Parent->Count(); ++I) {
    TMenuItem* It = Parent->Items(I);
    if (It->Command() == Command) return It;
    if (TMenuItem* F = FindCommand(It, Command)) return F;
  }
  return nullptr;
}
}  // namespace

bool TMenu::IsShortCut(TMessage& M) {
  switch (M.Msg) {
    case CN_KEYDOWN: case CN_SYSKEYDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN: break;
    default: return false;
  }
  Word Key = static_cast<Word>(M.WParam);
  // A modifier pressed alone is no short cut; it counts through the shift state of the key that
  // follows.
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return false;
  TShortCut S = ::ShortCut(Key, KeyDataToShiftState(M.LParam));
  if (S == scNone) return false;
  return MatchShortCut(FItems, S);
}

TMenuItem* TMenu::FindItem(Word Command) const { return FindCommand(FItems, Command); }

// True says that the command belongs to this menu, even when the item is disabled and nothing ran.
bool TMenu::DispatchCommand(Word Command) {
  TMenuItem* It = FindItem(Command);
  if (!It) return false;
  It->Click();
  return true;
}

// A window that is never shown receives the WM_COMMAND messages for chosen items. It is made on
// first use, and again when the old handle no longer names a window.
HWND TMenu::WindowHandle() {
  if (FWindow && IsWindow(FWindow)) return FWindow;
  TCreateWindowInfo Info;
  Info.Style = WS_POPUP;
  Info.ClassName = "LuMenuUtility";
  Info.WndProc = [this](HWND W, UINT Msg, WPARAM WP, LPARAM LP) -> LRESULT {
    if (Msg == WM_COMMAND) {
      // An exception from a click is the application's to show, as for any message.
      try {
        // The command id is in the low word. If the item was freed after the message was posted,
        // no item is found and nothing happens.
        DispatchCommand(static_cast<Word>(WP & 0xFFFF));
      } catch (...) {
        if (Application) Application->HandleException(this);
        else throw;
      }
      return 0;
    }
    return DefWindowProc(W, Msg, WP, LP);
  };
  FWindow = CreateWindowEx(Info);
  return FWindow;
}

TMenuItem* TMenu::TrackItems(TMenuItem* Parent, Integer X, Integer Y, TPopupAlignment Align,
                             Integer SelectFirst) {
  if (!Parent) return nullptr;
  // The tracker is local, so its window is destroyed before the caller gets the chosen item.
  TMenuTracker T(this, Parent);
  return T.Run(X, Y, Align, SelectFirst);
}

// Adds a mark for display only; the stored Caption stays as it is. With the siblings "&File",
// "Find" and "Fold", F is taken, so Find shows as "F&ind" and Fold as "F&old". Painting and key
// matching both ask here, so they agree.
String TMenu::DisplayCaption(const TMenuItem* Item) const {
  const String& C = Item->Caption();
  if (FAutoHotkeys != maAutomatic || Item->IsLine() || GetHotkey(C) || C.empty()) return C;
  // The first letter or digit not taken by a sibling gets the mark.
  std::set<Char> Taken;
  const TMenuItem* P = Item->Parent();
  if (P) {
    for (Integer I = 0; I < P->Count(); ++I) {
      const TMenuItem* S = P->Items(I);
      // Marks written by hand count first, those of later siblings included, so an automatic mark
      // does not repeat one of them.
      if (Char H = GetHotkey(S->Caption())) Taken.insert(H);
    }
    // Earlier siblings without a mark take theirs first.
    for (Integer I = 0; I < P->Count() && P->Items(I) != Item; ++I) {
      const TMenuItem* S = P->Items(I);
      // Lines and hidden siblings take no letter, and siblings with a mark of their own are
      // already counted.
      if (S->IsLine() || GetHotkey(S->Caption()) || !S->Visible()) continue;
      String SC = StripHotkey(S->Caption());
      for (char Ch : SC) {
        Char U = static_cast<Char>(std::toupper(static_cast<unsigned char>(Ch)));
        if (std::isalnum(static_cast<unsigned char>(Ch)) && !Taken.count(U)) {
          Taken.insert(U);
          break;
        }
      }
    }
  }
  String Plain = StripHotkey(C);
  for (size_t I = 0; I < Plain.size(); ++I) {
    unsigned char Ch = static_cast<unsigned char>(Plain[I]);
    if (!std::isalnum(Ch)) continue;
    if (Taken.count(static_cast<Char>(std::toupper(Ch)))) continue;
    String R;
    // Rebuilt from the stripped text, so literal marks have to be doubled again: "R&&D" is
    // stripped to "R&D" and comes out as "&R&&D".
    for (size_t J = 0; J < Plain.size(); ++J) {
      if (J == I) R += '&';
      if (Plain[J] == '&') R += "&&";
      else R += Plain[J];
    }
    return R;
  }
  // Every letter and digit is taken, or there is none: the item shows without a mark.
  return C;
}

// ---- TPopupMenu ------------------------------------------------------------------------------

TClass TPopupMenu::StaticClass() {
  static TClass C =
      TClassBuilder<TPopupMenu>("TPopupMenu", TMenu::StaticClass())
          .Prop<&TPopupMenu::Alignment, &TPopupMenu::SetAlignment>("Alignment",
                                                                  TypeInfo_TPopupAlignment())
              .Default(paLeft)
          .Prop<&TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup>("AutoPopup",
                                                                  TypeInfoOf<bool>())
              .Default(true)
          .Prop<&TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup>("OnPopup", TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::SetPopupComponent(TComponent* V) {
  if (FPopupComponent == V) return;
  // The same care as for the image list: the component belongs to someone else, and Notification
  // clears the pointer when it is freed.
  if (FPopupComponent) RemoveFreeNotification(FPopupComponent);
  FPopupComponent = V;
  if (V) V->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  // Runs before the items are collected, so a handler can still add, hide or disable some.
  if (FOnPopup) FOnPopup(this);
  TMenuItem* Got = TrackItems(Items(), X, Y, FAlignment);
  // Posted instead of clicked, so the handler runs from the message queue after Popup has
  // returned.
  if (Got) PostMessage(WindowHandle(), WM_COMMAND, Got->Command(), 0);
}

// ---- the menu bar ----------------------------------------------------------------------------

class TMenuBar : public TCustomControl {
 public:
  TMenuBar(TComponent* AOwner, TMainMenu* Menu) : TCustomControl(AOwner), FMenu(Menu) {
    SetAlign(alTop);
    SetHeight(kItemHeight + 2);
    SetColor(clMenu);
    SetParentColor(false);
    SetTabStop(false);
  }
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TMenuBar>("TMenuBar", TCustomControl::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }

  // The visible top items and their rectangles in the bar.
  std::vector<std::pair<TMenuItem*, TRect>> Entries() {
    // Worked out afresh on each call, so the places follow the captions. FOpen and OpenItem count
    // in this list, not in Items. Captions 30 and 40 wide give entries from 2 to 46 and from 46 to
    // 100.
    std::vector<std::pair<TMenuItem*, TRect>> R;
    TMenuItem* Root = FMenu->Items();
    Integer X = 2;
    for (Integer I = 0; I < Root->Count(); ++I) {
      TMenuItem* It = Root->Items(I);
      if (!It->Visible() || It->IsLine()) continue;
      Integer W = Canvas()->TextWidth(StripHotkey(FMenu->DisplayCaption(It))) + 14;
      R.push_back({It, TRect{X, 1, X + W, Height() - 1}});
      X += W;
    }
    return R;
  }
  // The entry whose drop-down is open, or -1; OpenItem sets it and Paint highlights that entry.
  Integer FOpen = -1;

 protected:
  ~TMenuBar() override = default;
  void Paint() override {
    TCanvas* C = Canvas();
    C->Brush()->SetColor(clMenu);
    C->FillRect(ClientRect());
    auto E = Entries();
    for (size_t I = 0; I < E.size(); ++I) {
      bool Open = static_cast<Integer>(I) == FOpen;
      C->Brush()->SetColor(Open ? clHighlight : clMenu);
      C->FillRect(E[I].second);
      C->Font()->SetColor(!E[I].first->Enabled() ? clGrayText
                          : Open                 ? clHighlightText
                                                 : clMenuText);
      C->Brush()->SetStyle(bsClear);
      TRect T = E[I].second;
      DrawText(C->Handle(), FMenu->DisplayCaption(E[I].first), -1, T,
               DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      C->Brush()->SetStyle(bsSolid);
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    auto E = Entries();
    for (size_t I = 0; I < E.size(); ++I)
      if (PtInRect(E[I].second, TPoint{X, Y})) {
        // Our own loop takes the rest of the press.
        if (GetCapture()) ReleaseCapture();
        // Runs the whole menu and comes back when it has closed. The bar may be gone by then, so
        // nothing of it is touched afterwards.
        FMenu->OpenItem(static_cast<Integer>(I));
        return;
      }
  }

 private:
  TMainMenu* FMenu;
};

TClass TMainMenu::StaticClass() {
  static TClass C = TClassBuilder<TMainMenu>("TMainMenu", TMenu::StaticClass()).Build();
  return C;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {
  // While the menu is being loaded, attaching waits for Loaded.
  if (!ComponentState().Contains(csLoading)) Attach();
}

TMainMenu::~TMainMenu() {
  // The form's window procedure hook may outlive this menu; clearing the shared pointer makes it
  // pass messages on without touching the menu.
  if (FAlive) *FAlive = nullptr;
  // The handler holds a pointer to this menu and has to go, but a form that is itself being
  // destroyed is left alone.
  if (FForm && !FForm->ComponentState().Contains(csDestroying))
    FForm->SetShortCutHandler(nullptr);
  FreeBar();
}

void TMainMenu::FreeBar() {
  if (!FBar) return;
  TMenuBar* B = FBar;
  // Cleared before the bar is freed, so that code running meanwhile finds no bar; the notification
  // is withdrawn for the same reason.
  FBar = nullptr;
  B->RemoveFreeNotification(this);
  FreeObject(B);
}

TControl* TMainMenu::Bar() const { return FBar; }

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FBar) FBar = nullptr;
  if (AComponent == FForm) {
    // The form goes first (the menu has another owner): its controls, the bar among them,
    // go with it.
    if (FAlive) *FAlive = nullptr;
    FAlive.reset();
    FForm = nullptr;
  }
}

void TMainMenu::Loaded() {
  TMenu::Loaded();
  Attach();
  MenuChanged();
}

void TMainMenu::Attach() {
  if (FForm) return;
  auto* F = dynamic_cast<TCustomForm*>(Owner());
  // A form text names its menu; a form that shows another keeps it.
  if (!F || F->Menu()) return;
  F->SetMenu(this);
}

void TMainMenu::DetachForm() {
  if (!FForm) return;
  TCustomForm* F = FForm;
  // Cleared first, so a call that comes back here during the steps below returns at once.
  FForm = nullptr;
  F->RemoveFreeNotification(this);
  if (FAlive) *FAlive = nullptr;  // the window procedure hook now only passes through
  FAlive.reset();
  F->SetShortCutHandler(nullptr);
  FreeBar();
  // The strip the bar took at the top is free now and goes to the other controls.
  F->Realign();
}

void TMainMenu::AttachForm(TCustomForm* F) {
  if (FForm == F) return;
  // A menu serves one form at a time, so the old one loses its bar and its handler first.
  DetachForm();
  FForm = F;
  // A form that owns the menu frees it itself; any other form has to tell when it goes, or FForm
  // would point to a freed form.
  if (F != Owner()) F->FreeNotification(this);
  // Unowned: the bar is no part of the form's streamed content.
  FBar = New<TMenuBar>(nullptr, this);
  // The form frees its controls before its components: we hear when the bar goes.
  FBar->FreeNotification(this);
  FBar->SetParent(F);
  F->SetShortCutHandler([this](TMessage& M) { return FormShortCut(M); });
  // Alt pressed and released alone asks the form for its menu (SC_KEYMENU without a key):
  // the bar's first item opens.
  FAlive = std::make_shared<TMainMenu*>(this);
  // The hook wraps the procedure found here and holds its own share of FAlive, so the test works
  // even after the menu has been freed. The low four bits of the command are masked off because
  // the system uses them itself.
  F->SetWindowProc([Alive = FAlive, Old = F->WindowProc()](TMessage& M) {
    if (*Alive && M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == SC_KEYMENU && M.LParam == 0 &&
        (*Alive)->FBar) {
      (*Alive)->OpenItem(0, true);
      M.Result = 0;
      return;
    }
    Old(M);
  });
}

void TMainMenu::MenuChanged() {
  if (FBar) FBar->Invalidate();
}

// Opens a top entry and stays here until an item is chosen or the menu closes; Index counts in the
// bar's Entries. An entry without sub-items opens nothing, and its command is posted at once.
void TMainMenu::OpenItem(Integer Index, bool SelectFirst) {
  if (!FBar) return;
  auto E = FBar->Entries();
  if (Index < 0 || Index >= static_cast<Integer>(E.size())) return;
  TMenuItem* Top = E[Index].first;
  if (!Top->Enabled()) return;
  if (Top->Count() == 0) {
    PostMessage(WindowHandle(), WM_COMMAND, Top->Command(), 0);
    return;
  }
  // The drop-down may hand over to a neighbouring entry (Left/Right) or to the entry the mouse
  // moves onto; the loop then opens that one, until an item is chosen or the menu is closed.
  TBarLink Link;
  Link.EntryAt = [this](const TPoint& S) -> Integer {
    // The menu loop dispatches other messages, which may detach the menu and free the bar while a
    // list is open.
    if (!FBar) return -1;
    TPoint P = FBar->ScreenToClient(S);
    auto En = FBar->Entries();
    for (size_t I = 0; I < En.size(); ++I)
      if (PtInRect(En[I].second, P)) return static_cast<Integer>(I);
    return -1;
  };
  auto Openable = [](TMenuItem* It) { return It->Enabled() && It->Count() > 0; };
  auto ShowOpen = [this](Integer I) {
    if (!FBar) return;
    FBar->FOpen = I;
    FBar->Invalidate();
    // Painted at once, so the entry is already highlighted when its drop-down appears.
    if (I >= 0) FBar->Update();
  };
  TMenuItem* Got = nullptr;
  try {
    for (;;) {
      ShowOpen(Index);
      Link.Current = Index;
      // Requests of the round before are cleared, or Moving would still be true after a plain
      // close.
      Link.Step = 0;
      Link.Target = -1;
      TPoint P = FBar->ClientToScreen(TPoint{E[Index].second.Left, E[Index].second.Bottom});
      {
        // The inner block ends the tracker here, so its window and its capture are gone before the
        // next drop-down opens.
        TMenuTracker T(this, E[Index].first, &Link);
        Got = T.Run(P.X, P.Y, paLeft, SelectFirst ? 0 : -1);
      }
      // Ends on a choice, on a close without a request for another entry, or when the bar has gone
      // meanwhile.
      if (Got || !Link.Moving() || !FBar) break;
      // Read again, since the items may have changed while the list was open; the old indexes are
      // checked against the new size.
      E = FBar->Entries();
      Integer N = static_cast<Integer>(E.size());
      if (N == 0) break;
      if (Link.Target >= 0) {
        // The mouse went onto another entry: it opens without a highlighted item; an entry
        // that cannot open ends the menu.
        if (Link.Target >= N || !Openable(E[Link.Target].first)) break;
        Index = Link.Target;
        SelectFirst = false;
      } else {
        // By keys: the next entry that can open, round the bar, its first item highlighted.
        Integer Next = -1;
        for (Integer K = 1; K <= N && Next < 0; ++K) {
          // With 3 entries, Index 0 and Step -1 give ((0 - 1) % 3 + 3) % 3 = 2, the last entry. K
          // = N comes back to Index, so a lone entry that can open is opened again.
          Integer I = (((Index + Link.Step * K) % N) + N) % N;
          if (Openable(E[I].first)) Next = I;
        }
        if (Next < 0) break;
        Index = Next;
        SelectFirst = true;
      }
    }
  } catch (...) {
    // The highlight must not stay on the bar when a handler throws out of the menu loop.
    ShowOpen(-1);
    throw;
  }
  ShowOpen(-1);
  if (Got) PostMessage(WindowHandle(), WM_COMMAND, Got->Command(), 0);
}

bool TMainMenu::FormShortCut(TMessage& M) {
  // The items' short cuts come first, so an item that uses F10 or an Alt combination wins over
  // opening the bar.
  if (IsShortCut(M)) return true;
  if (M.Msg != CN_KEYDOWN && M.Msg != CN_SYSKEYDOWN && M.Msg != WM_KEYDOWN &&
      M.Msg != WM_SYSKEYDOWN)
    return false;
  if (!FBar) return false;
  Word Key = static_cast<Word>(M.WParam);
  TShiftState Shift = KeyDataToShiftState(M.LParam);
  if (Key == VK_F10 && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
    // The same way in as Alt pressed alone, with the first item highlighted.
    OpenItem(0, true);
    return true;
  }
  // Alt+accelerator opens that top item.
  if (Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) {
    auto E = FBar->Entries();
    // The codes of letter and digit keys equal their ASCII characters, so the key can be compared
    // with the mark directly; codes from 0x80 up are no such characters.
    for (size_t I = 0; I < E.size(); ++I)
      if (Key < 0x80 && IsAccel(static_cast<Char>(Key), DisplayCaption(E[I].first))) {
        // The key counts as handled even when the entry is disabled and nothing opens.
        OpenItem(static_cast<Integer>(I), true);
        return true;
      }
  }
  return false;
}

void RegisterMenuClasses() {
  // TMenuBar is left out: a bar is made only by AttachForm and is no part of what a form streams.
  RegisterClasses({TMenuItem::StaticClass(), TMenu::StaticClass(), TMainMenu::StaticClass(),
                   TPopupMenu::StaticClass()});
}
