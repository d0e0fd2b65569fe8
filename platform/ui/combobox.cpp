// TComboBox and its drop-down list.
//
// The list is a captionless popup window that never takes the activation: the combo box
// keeps the focus and the list's loop reads the keys sent to it. The loop holds the mouse
// capture, so a press outside the list cancels it; presses on the list's scroll bar are handed
// to the window system's own scroll-bar tracking.
#include "platform/ui/combobox.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"
#include "platform/rtl/strings.h"
#include "platform/ui/headless/headless.h"

PTypeInfo TypeInfo_TComboBoxStyle() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TComboBoxStyle",
      {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
  return T;
}

namespace {
Integer ClampIndex(Integer V, Integer Count) {
  return Count <= 0 ? -1 : std::clamp<Integer>(V, 0, Count - 1);
}
}  // namespace

// ---- the open list ---------------------------------------------------------------------------
// One open drop-down: its window, rows and the loop that runs while it is open.
class TCustomComboBox::TDropList {
 public:
  explicit TDropList(TCustomComboBox* Combo) : FCombo(Combo), FAlive(Combo->FAlive) {}
  ~TDropList() {
    if (FWnd) {
      if (GetCapture() == FWnd) ReleaseCapture();
      DestroyWindow(FWnd);
    }
  }

  // Answers whether an item was taken; Chosen is the row. False in Alive means the combo box
  // was freed while the loop ran.
  bool Run(Integer& Chosen) {
    TCustomComboBox* C = FCombo;
    FCount = C->FItems->Count();
    FRows = std::max<Integer>(1, std::min(C->FDropDownCount, FCount));
    FRowH = C->ItemHeight();
    C->FListSel = C->FItemIndex;
    C->FListTop = 0;
    Open();
    if (!FWnd) return false;
    EnsureVisible(C->FListSel);
    bool Take = Loop();
    if (!*FAlive) return false;
    Chosen = C->FListSel;
    return Take && Chosen >= 0;
  }

 private:
  void Open() {
    TCustomComboBox* C = FCombo;
    bool Bar = FCount > FRows;
    Integer W = std::max<Integer>(C->Width(), 24);
    Integer H = FRows * FRowH + 2;  // the one-pixel border round the rows
    TPoint Below = C->ClientToScreen(TPoint{0, C->Height()});
    TPoint Origin = C->ClientToScreen(TPoint{0, 0});
    // The list sits below the control, above it when the screen has no room below.
    TRect Work = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1 << 15, 1 << 15};
    Integer Y = Below.Y;
    if (Y + H > Work.Bottom && Origin.Y - H >= Work.Top) Y = Origin.Y - H;
    Integer X = std::clamp<Integer>(Origin.X, Work.Left, std::max(Work.Left, Work.Right - W));
    TCreateWindowInfo Info;
    Info.Style = WS_POPUP | WS_BORDER | (Bar ? WS_VSCROLL : 0u);
    Info.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Info.ClassName = "LuComboList";
    Info.Bounds = TRect{X, Y, X + W, Y + H};
    Info.WndProc = [this](HWND Wnd, UINT Msg, WPARAM WP, LPARAM LP) -> LRESULT {
      switch (Msg) {
        case WM_PAINT: {
          TPaintStruct PS;
          HDC DC = BeginPaint(Wnd, PS);
          if (DC && *FAlive) Paint(DC);
          EndPaint(Wnd, PS);
          return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the combo box keeps the focus
        case WM_VSCROLL: Scrolled(WP); return 0;
      }
      return DefWindowProc(Wnd, Msg, WP, LP);
    };
    FWnd = CreateWindowEx(Info);
    if (!FWnd) return;
    C->FListWnd = FWnd;
    UpdateBar();
    ShowWindow(FWnd, SW_SHOWNOACTIVATE);
    SetCapture(FWnd);
  }

  void UpdateBar() {
    if (FCount <= FRows) return;
    TScrollInfo SI;
    SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SI.nMin = 0;
    SI.nMax = FCount - 1;
    SI.nPage = static_cast<UINT>(FRows);
    SI.nPos = FCombo->FListTop;
    SetScrollInfo(FWnd, SB_VERT, SI, true);
  }

  void SetTop(Integer Top) {
    Top = std::clamp<Integer>(Top, 0, std::max<Integer>(0, FCount - FRows));
    if (Top == FCombo->FListTop) return;
    FCombo->FListTop = Top;
    UpdateBar();
    InvalidateRect(FWnd, nullptr, false);
  }

  void EnsureVisible(Integer Row) {
    if (Row < 0) return;
    Integer Top = FCombo->FListTop;
    if (Row < Top) Top = Row;
    if (Row >= Top + FRows) Top = Row - FRows + 1;
    SetTop(Top);
  }

  void Select(Integer Row) {
    Row = ClampIndex(Row, FCount);
    if (Row != FCombo->FListSel) {
      FCombo->FListSel = Row;
      InvalidateRect(FWnd, nullptr, false);
    }
    EnsureVisible(Row);
  }

  void Scrolled(WPARAM WP) {
    Integer Top = FCombo->FListTop;
    switch (LoWord(WP)) {
      case SB_LINEUP: --Top; break;
      case SB_LINEDOWN: ++Top; break;
      case SB_PAGEUP: Top -= FRows; break;
      case SB_PAGEDOWN: Top += FRows; break;
      case SB_THUMBTRACK: case SB_THUMBPOSITION: Top = static_cast<SmallInt>(HiWord(WP)); break;
      case SB_TOP: Top = 0; break;
      case SB_BOTTOM: Top = FCount; break;
      default: return;
    }
    SetTop(Top);
  }

  // The row under a point of the list's client area; -1 off the rows.
  Integer RowAt(const TPoint& P) {
    TRect CR;
    ::GetClientRect(FWnd, CR);
    if (!PtInRect(CR, P)) return -1;
    Integer Row = FCombo->FListTop + P.Y / FRowH;
    return Row < FCount ? Row : -1;
  }

  // Keys while the list is open; answers true when the loop ends (Take: with the item).
  bool Key(TMsg& Msg, bool& Take) {
    Word K = static_cast<Word>(Msg.wParam);
    bool Alt = (Msg.lParam & KF_ALTDOWN_LPARAM) != 0 || GetKeyState(VK_MENU) < 0;
    Integer Sel = FCombo->FListSel;
    switch (K) {
      case VK_UP:
        if (Alt) return Take = true;
        Select(Sel < 0 ? 0 : Sel - 1);
        return false;
      case VK_DOWN:
        if (Alt) return Take = true;
        Select(Sel < 0 ? 0 : Sel + 1);
        return false;
      // A page is a row less than the list shows, but always a row (as with the list closed).
      case VK_PRIOR: Select(Sel < 0 ? 0 : Sel - std::max<Integer>(1, FRows - 1)); return false;
      case VK_NEXT: Select(Sel < 0 ? 0 : Sel + std::max<Integer>(1, FRows - 1)); return false;
      case VK_HOME:
        if (!FCombo->ListStyle()) break;
        Select(0);
        return false;
      case VK_END:
        if (!FCombo->ListStyle()) break;
        Select(FCount - 1);
        return false;
      case VK_F4: case VK_RETURN: return Take = true;
      case VK_ESCAPE: return true;
      case VK_TAB:
        // The item is taken and the Tab goes on to move the focus.
        PostMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
        return Take = true;
    }
    TranslateMessage(Msg);
    if (!FCombo->ListStyle()) DispatchMessage(Msg);  // the edit part goes on editing
    return false;
  }

  bool Loop() {
    bool Take = false;
    bool Moved = false;  // the pointer went over the list since it opened
    while (true) {
      if (!*FAlive || !FCombo->FDroppedDown) return Take;
      if (!FCombo->Focused()) return false;
      if (!IsWindow(FWnd)) return false;
      if (GetCapture() == 0) SetCapture(FWnd);  // back after a scroll-bar drag
      TMsg Msg;
      if (!PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) {
        if (Application && Application->Terminated()) return false;
        LocalLoopIdle("a combo box's drop-down list");
        continue;
      }
      switch (Msg.message) {
        case WM_QUIT:
          PostQuitMessage(static_cast<Integer>(Msg.wParam));
          return false;
        case CM_RELEASE:
          // A form freeing itself (the combo box's perhaps) waits until the list has closed
          // and the handler that opened it has returned.
          PostMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
          return false;
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN: {
          TPoint P = LParamToPoint(Msg.lParam);
          if (Msg.hwnd != FWnd) {
            ::ClientToScreen(Msg.hwnd, P);
            ::ScreenToClient(FWnd, P);
          }
          TPoint Scr = P;
          ::ClientToScreen(FWnd, Scr);
          TRect WR;
          GetWindowRect(FWnd, WR);
          bool InWindow = PtInRect(WR, Scr);
          Integer Row = RowAt(P);
          if (Msg.message == WM_MOUSEMOVE) {
            if (Row >= 0) {
              Moved = true;
              Select(Row);
            }
          } else if (Msg.message == WM_LBUTTONDOWN || Msg.message == WM_LBUTTONDBLCLK ||
                     Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN) {
            if (!InWindow) return false;  // a press elsewhere cancels; it is not passed on
            if (Row >= 0) {
              Moved = true;
              Select(Row);
            } else if (Msg.message == WM_LBUTTONDOWN &&
                       (GetWindowStyle(FWnd) & WS_VSCROLL)) {
              // The scroll bar tracks the press itself until the button comes up.
              SendMessage(FWnd, WM_NCLBUTTONDOWN, HTVSCROLL, PointToLParam(Scr));
            }
          } else if (Msg.message == WM_LBUTTONUP && Row >= 0 && Moved) {
            Select(Row);
            return true;
          }
          break;
        }
        case WM_MOUSEWHEEL: {
          UINT Lines = 3;
          SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
          Integer Notches = static_cast<SmallInt>(HiWord(Msg.wParam)) / WHEEL_DELTA;
          SetTop(FCombo->FListTop - Notches * static_cast<Integer>(Lines));
          break;
        }
        case WM_KEYDOWN: case WM_SYSKEYDOWN:
          if (Key(Msg, Take)) return Take;
          break;
        case WM_CHAR:
          if (FCombo->ListStyle()) {
            Integer Row = FCombo->FindByFirstChar(static_cast<Char>(Msg.wParam), FCombo->FListSel);
            if (Row >= 0) Select(Row);
          } else {
            DispatchMessage(Msg);
          }
          break;
        case WM_SYSCHAR: case WM_KEYUP: case WM_SYSKEYUP:
          break;
        default:
          TranslateMessage(Msg);
          DispatchMessage(Msg);
          break;
      }
    }
  }

  void Paint(HDC DC) {
    TCustomComboBox* C = FCombo;
    TRect CR;
    ::GetClientRect(FWnd, CR);
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(C->Color());
    DC->FillRect(CR);
    DC->Font()->Assign(C->Font());
    // (A handler run by the loop may have removed items meanwhile.)
    const Integer Count = std::min(FCount, C->FItems->Count());
    for (Integer Row = C->FListTop; Row < Count; ++Row) {
      Integer Y = (Row - C->FListTop) * FRowH;
      if (Y >= CR.Bottom) break;
      TRect R{0, Y, CR.Right, Y + FRowH};
      bool Sel = Row == C->FListSel;
      DC->Brush()->SetStyle(bsSolid);
      DC->Brush()->SetColor(Sel ? clHighlight : C->Color());
      DC->FillRect(R);
      DC->Font()->SetColor(Sel ? clHighlightText : C->Font()->Color());
      DC->Brush()->SetStyle(bsClear);
      TRect T{R.Left + 2, R.Top, R.Right - 2, R.Bottom};
      DrawText(DC, C->FItems->Strings(Row), -1, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }

  TCustomComboBox* FCombo;
  std::shared_ptr<bool> FAlive;
  HWND FWnd = 0;
  Integer FCount = 0, FRows = 1, FRowH = 16;
};

// ---- TCustomComboBox -------------------------------------------------------------------------
TClass TCustomComboBox::StaticClass() {
  static TClass C =
      TClassBuilder<TCustomComboBox>("TCustomComboBox", TCustomEdit::StaticClass())
          .Declare<&TCustomComboBox::Style, &TCustomComboBox::SetStyle>("Style",
                                                                       TypeInfo_TComboBoxStyle())
              .Default(csDropDown)
          .Declare<&TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount>(
              "DropDownCount", TypeInfoOf<Integer>())
              .Default(8)
          .Declare<&TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight>(
              "ItemHeight", TypeInfoOf<Integer>())
              .NoDefault()
          .Declare<&TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex>(
              "ItemIndex", TypeInfoOf<Integer>())
              .Default(-1)
          .Declare<&TCustomComboBox::Items, &TCustomComboBox::SetItems>("Items",
                                                                       TypeInfoOf<TStrings*>())
          .Declare<&TCustomComboBox::Sorted, &TCustomComboBox::SetSorted>("Sorted",
                                                                         TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TCustomComboBox::OnCloseUp, &TCustomComboBox::SetOnCloseUp>(
              "OnCloseUp", TypeInfo_TNotifyEvent())
          .Declare<&TCustomComboBox::OnDropDown, &TCustomComboBox::SetOnDropDown>(
              "OnDropDown", TypeInfo_TNotifyEvent())
          .Declare<&TCustomComboBox::OnSelect, &TCustomComboBox::SetOnSelect>(
              "OnSelect", TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TClass TComboBox::StaticClass() {
  static TClass C =
      TClassBuilder<TComboBox>("TComboBox", TCustomComboBox::StaticClass())
          .Publish("Style").Publish("Align").Publish("Anchors").Publish("BiDiMode")
          .Publish("CharCase").Publish("Color").Publish("Constraints").Publish("Ctl3D")
          .Publish("DragCursor").Publish("DragKind").Publish("DragMode")
          .Publish("DropDownCount").Publish("Enabled").Publish("Font").Publish("ItemHeight")
          .Publish("ItemIndex").Publish("MaxLength").Publish("ParentBiDiMode")
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("ShowHint").Publish("Sorted")
          .Publish("TabOrder").Publish("TabStop").Publish("Text").Publish("Visible")
          .Publish("OnChange").Publish("OnClick").Publish("OnCloseUp").Publish("OnDblClick")
          .Publish("OnDragDrop").Publish("OnDragOver").Publish("OnDropDown")
          .Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit").Publish("OnKeyDown")
          .Publish("OnKeyPress").Publish("OnKeyUp").Publish("OnSelect").Publish("OnStartDrag")
          .Publish("Items")
          .Build();
  return C;
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomEdit(AOwner), FAlive(std::make_shared<bool>(true)) {
  SetBounds(Left(), Top(), 145, Height());
  SetAutoSelect(false);
  FItems = New<TStringList>();
  FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TCustomComboBox::~TCustomComboBox() { FreeObject(FItems); }

void TCustomComboBox::BeforeDestruction() {
  // A loop running below this control ends without touching it again.
  *FAlive = false;
  FDroppedDown = false;
  TCustomEdit::BeforeDestruction();
}

Integer TCustomComboBox::ItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  TCustomComboBox* Self = const_cast<TCustomComboBox*>(this);
  return std::max<Integer>(1, Self->MeasureCanvas()->TextHeight("Wg") + 2);
}

void TCustomComboBox::SetItemHeight(Integer V) { FItemHeight = std::max<Integer>(0, V); }

void TCustomComboBox::SetStyle(TComboBoxStyle V) {
  if (FStyle == V) return;
  FStyle = V;
  if (ListStyle() && !ComponentState().Contains(csLoading)) ShowItemText();
  Invalidate();
}

void TCustomComboBox::SetSorted(bool V) {
  if (Sorted() == V) return;
  // The current item stays current wherever sorting puts it.
  // (While loading, ItemIndex may still name an item not read yet: it is kept as it is.)
  bool Had = FItemIndex >= 0 && FItemIndex < FItems->Count() &&
             !ComponentState().Contains(csLoading);
  String Current = Had ? FItems->Strings(FItemIndex) : String();
  FItems->SetSorted(V);
  if (Had) {
    FItemIndex = FItems->IndexOf(Current);
    Invalidate();
  }
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  FItemIndex = -1;
  ShowItemText();
}

// Lines added or removed: the current item is kept by its text; gone, there is none.
void TCustomComboBox::ItemsChanged() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  if (ListStyle()) {
    Integer I = FItemIndex >= 0 && FItems->Strings(FItemIndex) == Text() ? FItemIndex
                                                                        : FItems->IndexOf(Text());
    FItemIndex = I;
    ShowItemText();
  } else if (FItemIndex >= 0 && FItems->Strings(FItemIndex) != Text()) {
    // Lines before it moved the current item (or it went): the text, kept as it is, finds
    // its item again.
    Integer I = FItems->IndexOf(Text());
    FItemIndex = I >= 0 && FItems->Strings(I) == Text() ? I : -1;
  }
  Invalidate();
}

void TCustomComboBox::SetItemIndex(Integer V) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = V;  // the items come later in the text; Loaded checks the range
    return;
  }
  if (V < -1 || V >= FItems->Count()) V = -1;
  if (V == FItemIndex && (V < 0 || Text() == FItems->Strings(V))) return;
  FItemIndex = V;
  ShowItemText();
}

// The text shows the current item (or nothing), set as the control's own change.
void TCustomComboBox::ShowItemText() {
  String T = FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex)
                                                            : String();
  if (T == Text() && !ListStyle()) return;
  FSettingText = true;
  TCustomEdit::SetTextBuf(T);
  FSettingText = false;
  if (!ListStyle() && Focused()) SelectAll();
}

void TCustomComboBox::SetTextBuf(const String& V) {
  if (ComponentState().Contains(csLoading)) {
    FSettingText = true;
    TCustomEdit::SetTextBuf(V);
    FSettingText = false;
    return;
  }
  Integer I = FItems->IndexOf(V);
  if (ListStyle()) {
    FItemIndex = I;
    ShowItemText();
    return;
  }
  FItemIndex = I >= 0 && FItems->Strings(I) == V ? I : -1;
  FSettingText = true;
  TCustomEdit::SetTextBuf(V);
  FSettingText = false;
}

void TCustomComboBox::Loaded() {
  TCustomEdit::Loaded();
  Integer N = FItems->Count();
  if (FItemIndex >= N || FItemIndex < -1) FItemIndex = -1;
  if (FItemIndex >= 0) {
    ShowItemText();
  } else {
    String T = Text();
    FItemIndex = FItems->IndexOf(T);
    if (!ListStyle() && FItemIndex >= 0 && FItems->Strings(FItemIndex) != T) FItemIndex = -1;
    if (ListStyle()) ShowItemText();
  }
}

void TCustomComboBox::Change() {
  if (FSettingText) return;
  // The user edited the text: the item that reads exactly so is current, else none.
  if (!ListStyle()) {
    Integer I = FItems->IndexOf(Text());
    FItemIndex = I >= 0 && FItems->Strings(I) == Text() ? I : -1;
  }
  TCustomEdit::Change();
}

void TCustomComboBox::ChooseItem(Integer Index) {
  Index = ClampIndex(Index, FItems->Count());
  if (Index < 0 || (Index == FItemIndex && Text() == FItems->Strings(Index))) return;
  FItemIndex = Index;
  ShowItemText();
  std::shared_ptr<bool> Alive = FAlive;
  Click();
  if (!*Alive) return;
  if (FOnSelect) FOnSelect(this);
  else TCustomEdit::Change();
}

Integer TCustomComboBox::FindByFirstChar(Char C, Integer After) const {
  Integer N = FItems->Count();
  Char Want = CharUpper(C);
  for (Integer Step = 1; Step <= N; ++Step) {
    Integer I = ((After + Step) % N + N) % N;
    if (CharUpper(CharAt(FItems->Strings(I), 1)) == Want) return I;
  }
  return -1;
}

// ---- the drop-down ---------------------------------------------------------------------------
void TCustomComboBox::SetDroppedDown(bool V) {
  if (V == FDroppedDown) return;
  if (!V) {
    FDroppedDown = false;  // the loop sees it and closes
    return;
  }
  RunDropDown();
}

void TCustomComboBox::DropDown() {
  if (FOnDropDown) FOnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (FOnCloseUp) FOnCloseUp(this);
}

bool TCustomComboBox::RunDropDown() {
  if (FDroppedDown || !HandleAllocated() || !Showing() || !Enabled()) return true;
  std::shared_ptr<bool> Alive = FAlive;
  if (CanFocus() && !Focused()) SetFocus();
  if (!*Alive || !Focused()) return *Alive;
  DropDown();
  if (!*Alive) return false;
  FDroppedDown = true;
  Invalidate();
  Integer Chosen = -1;
  bool Take = false;
  {
    TDropList List(this);
    try {
      Take = List.Run(Chosen);
    } catch (...) {
      if (*Alive) {
        FDroppedDown = false;
        FListWnd = 0;
      }
      throw;
    }
  }
  if (!*Alive) return false;
  FDroppedDown = false;
  FListWnd = 0;
  FListSel = -1;
  Invalidate();
  CloseUp();
  if (!*Alive) return false;
  if (Take) ChooseItem(Chosen);
  return *Alive;
}

// ---- keys ------------------------------------------------------------------------------------
void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (Key == 0) return;
  bool Alt = Shift.Contains(ssAlt) || GetKeyState(VK_MENU) < 0;
  Integer N = FItems->Count();
  Integer Page = std::max<Integer>(1, std::min(FDropDownCount, N) - 1);
  Integer To = -2;  // -2: not a move
  switch (Key) {
    case VK_F4:
      if (Alt) return;  // Alt+F4 belongs to the form
      Key = 0;
      RunDropDown();
      return;
    case VK_DOWN: case VK_UP:
      if (Alt) {
        Key = 0;
        RunDropDown();
        return;
      }
      To = FItemIndex < 0 ? 0 : FItemIndex + (Key == VK_DOWN ? 1 : -1);
      break;
    case VK_PRIOR: To = FItemIndex < 0 ? 0 : FItemIndex - Page; break;
    case VK_NEXT: To = FItemIndex < 0 ? 0 : FItemIndex + Page; break;
    case VK_HOME: if (ListStyle()) To = 0; break;
    case VK_END: if (ListStyle()) To = N - 1; break;
    case VK_LEFT: case VK_RIGHT:
      if (ListStyle()) To = FItemIndex < 0 ? 0 : FItemIndex + (Key == VK_RIGHT ? 1 : -1);
      break;
    case VK_DELETE: case VK_BACK:
      if (ListStyle()) Key = 0;  // nothing to delete in a list's text
      return;
    case VK_INSERT:
      if (ListStyle() && Shift.Contains(ssShift)) Key = 0;
      return;
  }
  if (To == -2) return;
  Key = 0;
  if (N > 0) ChooseItem(ClampIndex(To, N));
}

void TCustomComboBox::KeyPress(Char& Key) {
  TCustomEdit::KeyPress(Key);
  if (Key == 0 || !ListStyle()) return;
  // A list's text is chosen, never typed: a character picks the next item it starts.
  if (Key >= 32) {
    Integer I = FindByFirstChar(Key, FItemIndex);
    if (I >= 0) ChooseItem(I);
  }
  if (Key != 3) Key = 0;  // Ctrl+C still copies the text
}

bool TCustomComboBox::InsertText(const String& S) {
  if (ListStyle()) return true;  // the text is an item's; nothing is typed into it
  return TCustomEdit::InsertText(S);
}

bool TCustomComboBox::DeleteText(bool Forward, bool ByWord) {
  if (ListStyle()) return true;
  return TCustomEdit::DeleteText(Forward, ByWord);
}

bool TCustomComboBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  Integer N = FItems->Count();
  if (N == 0 || WheelDelta == 0 || FDroppedDown) return false;
  Integer Notches = std::max<Integer>(1, std::abs(WheelDelta) / WHEEL_DELTA);
  Integer To = FItemIndex < 0 ? 0 : FItemIndex + (WheelDelta < 0 ? Notches : -Notches);
  ChooseItem(ClampIndex(To, N));
  return true;
}

// ---- window, mouse, painting -----------------------------------------------------------------
TRect TCustomComboBox::ButtonRect() {
  TRect CR = ClientRect();
  Integer W = std::min<Integer>(GetSystemMetrics(SM_CXVSCROLL), CR.Width());
  return TRect{CR.Right - W, CR.Top, CR.Right, CR.Bottom};
}

void TCustomComboBox::UpdateTextRect() {
  TRect R = ClientRect();
  R.Left += 1;
  R.Top += 1;
  R.Right = ButtonRect().Left - 1;
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
}

void TCustomComboBox::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateTextRect();
}

void TCustomComboBox::WMSize(TMessage& M) {
  TCustomEdit::WMSize(M);
  UpdateTextRect();
}

void TCustomComboBox::CMFontChanged(TMessage& M) {
  TCustomEdit::CMFontChanged(M);
  UpdateTextRect();
}

void TCustomComboBox::CMEnter(TMessage& M) {
  TCustomEdit::CMEnter(M);
  if (!ListStyle() && !ControlState().Contains(csLButtonDown)) SelectAll();
}

void TCustomComboBox::WMLButtonDown(TMessage& M) {
  TPoint P = TWMMouse{M}.Pos();
  if (ListStyle() || PtInRect(ButtonRect(), P)) {
    std::shared_ptr<bool> Alive = FAlive;
    if (CanFocus() && !Focused()) SetFocus();
    if (!*Alive) return;
    TControl::WMLButtonDown(M);
    if (!*Alive || !Focused()) return;
    FButtonDown = true;
    bool Stays = RunDropDown();
    if (Stays) {
      FButtonDown = false;
      Invalidate();
    }
    return;
  }
  TCustomEdit::WMLButtonDown(M);
}

void TCustomComboBox::WMLButtonDblClk(TMessage& M) {
  if (ListStyle() || PtInRect(ButtonRect(), TWMMouse{M}.Pos())) {
    WMLButtonDown(M);  // a quick second press opens the list again
    return;
  }
  TCustomEdit::WMLButtonDblClk(M);
}

void TCustomComboBox::DefaultHandler(TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE:
      // Arrows move the item; Return and Escape stay the dialog's unless the list is open.
      M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (ListStyle() ? 0 : DLGC_HASSETSEL);
      if (FDroppedDown) M.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_SETCURSOR:
      if (static_cast<HWND>(M.WParam) == Handle()) {
        TPoint P;
        GetCursorPos(P);
        P = ScreenToClient(P);
        if (ListStyle() || PtInRect(ButtonRect(), P)) {
          ::SetCursor(ScreenCursorHandle(crArrow));
          M.Result = 1;
          return;
        }
      }
      break;
  }
  TCustomEdit::DefaultHandler(M);
}

void TCustomComboBox::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS: case WM_KILLFOCUS:
      Invalidate();  // the highlight of a list's text follows the focus
      break;
  }
  TCustomEdit::Dispatch(M);
}

// The text part (a list's text highlighted while focused), then the button at the right.
void TCustomComboBox::PaintEditor(HDC DC) {
  if (!ListStyle()) {
    TCustomEdit::PaintEditor(DC);
  } else {
    TRect CR = ClientRect();
    DC->Brush()->SetStyle(bsSolid);
    DC->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
    DC->FillRect(CR);
    DC->Font()->Assign(Font());
    TRect R = EditRect();
    bool Hot = Focused() && !FDroppedDown && Enabled();
    if (Hot) {
      DC->Brush()->SetColor(clHighlight);
      DC->FillRect(R);
      DC->Font()->SetColor(clHighlightText);
    } else if (!Enabled()) {
      DC->Font()->SetColor(clGrayText);
    }
    DC->Brush()->SetStyle(bsClear);
    TRect T{R.Left + 2, R.Top, R.Right - 1, R.Bottom};
    DrawText(DC, Text(), -1, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (Hot) {
      DC->Brush()->SetStyle(bsSolid);
      DC->Brush()->SetColor(Color());
      DC->Font()->SetColor(clBtnText);
      DC->DrawFocusRect(R);
    }
  }
  UINT State = DFCS_SCROLLCOMBOBOX;
  if (FDroppedDown && FButtonDown) State |= DFCS_PUSHED;
  if (!Enabled()) State |= DFCS_INACTIVE;
  TRect B = ButtonRect();
  DrawFrameControl(DC, B, DFC_SCROLL, State);
}
