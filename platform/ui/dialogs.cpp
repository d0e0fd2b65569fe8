// The dialog components: the file and picture dialogs over the file system and the colour
// dialog, each a modal form of our own.
#include "platform/ui/dialogs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdedits.h"
#include "platform/ui/winapi.h"

namespace {

// Deleter for objects released through their own Free() rather than by a delete at the point of
// use. TOwned builds on it, so a canvas or a modal form goes away when its scope ends, also when
// an exception passes through.
template <class T>
struct TFreeLater {
  void operator()(T* P) const { P->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeLater<T>>;

// Folds A to Z only and leaves other bytes alone, so multi-byte UTF-8 names pass through unharmed
// and the result does not depend on the locale.
String LowerAscii(String S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// Compares without case first. Names that differ only in case fall back to the plain byte order,
// so "Readme" sorts before "readme" whatever order the folder was read in.
bool LessNoCase(const String& A, const String& B) {
  String LA = LowerAscii(A), LB = LowerAscii(B);
  return LA != LB ? LA < LB : A < B;
}

}  // namespace

// ---- filters ---------------------------------------------------------------------------

std::vector<TFilterEntry> ParseFilter(const String& Filter) {
  // Splits at '|' first, then pairs the parts as name and masks. "Text|*.txt;*.log|All|*" gives
  // four parts and so two entries, the first with two patterns. An empty filter gives no entries.
  std::vector<String> Parts;
  if (Filter.empty()) return {};
  size_t I = 0;
  for (;;) {
    size_t E = Filter.find('|', I);
    Parts.push_back(Filter.substr(I, E == String::npos ? String::npos : E - I));
    if (E == String::npos) break;
    I = E + 1;
  }
  std::vector<TFilterEntry> Out;
  // Parts come in twos, so K is at a name and K + 1 at its masks. An odd last part that has a name
  // still makes an entry, with an empty mask string.
  for (size_t K = 0; K < Parts.size(); K += 2) {
    TFilterEntry F;
    F.Name = Parts[K];
    String Masks = K + 1 < Parts.size() ? Parts[K + 1] : String();
    size_t J = 0;
    for (;;) {
      size_t E = Masks.find(';', J);
      String M = Trim(Masks.substr(J, E == String::npos ? String::npos : E - J));
      // Empty pieces are dropped, so "*.a;;*.b" gives two patterns and not three.
      if (!M.empty()) F.Patterns.push_back(M);
      if (E == String::npos) break;
      J = E + 1;
    }
    // An entry without usable masks shows every file. FillLists can therefore rely on a filter
    // entry having at least one pattern.
    if (F.Patterns.empty()) F.Patterns.push_back("*");
    if (F.Name.empty() && K + 1 >= Parts.size()) break;  // a trailing '|'
    Out.push_back(F);
  }
  return Out;
}

// Matches the whole name without regard to ASCII case: '?' stands for one byte and '*' for any
// run, also an empty one. "*.*" is answered up front because names without a dot must match it
// too.
bool MatchesFilePattern(const String& Name, const String& Pattern) {
  if (Pattern == "*.*" || Pattern == "*") return true;
  String N = LowerAscii(Name), P = LowerAscii(Pattern);
  // Greedy match with one step back to the last star.
  size_t Ni = 0, Pi = 0, Star = String::npos, Mark = 0;
  // Star is the place of the last '*' in the pattern and Mark the place in the name where the text
  // after that star was last tried. With "*.gz" and "a.b.gz", the dot first matches at 1, 'g'
  // fails against 'b', and the search resumes at 2 until ".gz" fits at the end.
  while (Ni < N.size()) {
    if (Pi < P.size() && (P[Pi] == '?' || P[Pi] == N[Ni])) {
      ++Ni;
      ++Pi;
    } else if (Pi < P.size() && P[Pi] == '*') {
      Star = Pi++;
      Mark = Ni;
    } else if (Star != String::npos) {
      // The last star swallows one more character and the rest of the pattern is tried again. Mark
      // only grows, so the loop ends.
      Pi = Star + 1;
      Ni = ++Mark;
    } else {
      return false;
    }
  }
  while (Pi < P.size() && P[Pi] == '*') ++Pi;
  // The name is used up here. Stars left in the pattern match nothing, but another leftover
  // character means no match: "ab" fails against "abc".
  return Pi == P.size();
}

PTypeInfo TypeInfo_TOpenOptions() {
  // The names carry no numbers of their own, so their position is the ordinal. They must stay in
  // the same order as the TOpenOption enumerators, or a set would be shown and read under wrong
  // names.
  static PTypeInfo T = NewSetTypeInfo(
      "TOpenOptions",
      NewEnumTypeInfo(
          "TOpenOption",
          {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
           "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
           "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn",
           "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog",
           "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
           "ofDontAddToRecent", "ofForceShowHidden"}));
  return T;
}

PTypeInfo TypeInfo_TColorDialogOptions() {
  // As with the open options, the order of the names must follow the enumerators.
  static PTypeInfo T = NewSetTypeInfo(
      "TColorDialogOptions",
      NewEnumTypeInfo("TColorDialogOption", {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp",
                                             "cdSolidColor", "cdAnyColor"}));
  return T;
}

// ---- TCommonDialog ---------------------------------------------------------------------

TClass TCommonDialog::StaticClass() {
  // The class record is built on the first call and kept in a function-level static. Asking for
  // the parent's StaticClass() inside the builder makes sure the parent's record exists first,
  // whatever order the classes are used in.
  static TClass C =
      TClassBuilder<TCommonDialog>("TCommonDialog", TComponent::StaticClass())
          .Prop<&TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D>("Ctl3D", TypeInfoOf<bool>())
              .Default(true)
          .Prop<&TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext>(
              "HelpContext", TypeInfoOf<Integer>())
              .Default(0)
          .Prop<&TCommonDialog::OnClose, &TCommonDialog::SetOnClose>("OnClose",
                                                                    TypeInfo_TNotifyEvent())
          .Prop<&TCommonDialog::OnShow, &TCommonDialog::SetOnShow>("OnShow",
                                                                  TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

// Shared by the file and colour dialogs: passes the form's show and hide on to this dialog's
// OnShow and OnClose, centres the form and runs it modally. The form's own handlers are replaced,
// but the sender the user's handlers get is the dialog component, not the form.
TModalResult TCommonDialog::RunForm(TCustomForm* Form) {
  // Nothing here changes the current folder; should a handler do it, it is put back.
  struct TKeepDir {
    String Dir = GetCurrentDir();
    // Runs on leaving RunForm, also by an exception from a handler. An empty Dir means the folder
    // could not be told at the start, and then nothing is put back.
    ~TKeepDir() {
      if (!Dir.empty() && GetCurrentDir() != Dir) SetCurrentDir(Dir);
    }
  } Keep;
  Form->SetOnShow([this](TObject*) {
    if (FOnShow) FOnShow(this);
  });
  Form->SetOnHide([this](TObject*) {
    if (FOnClose) FOnClose(this);
  });
  CentreFormOn(Form, DialogOwnerForm());
  return Form->ShowModal();
}

// ---- TDialogList -----------------------------------------------------------------------

TClass TDialogList::StaticClass() {
  static TClass C =
      TClassBuilder<TDialogList>("TDialogList", TCustomControl::StaticClass()).Build();
  return C;
}

TDialogList::TDialogList(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(0, 0, 120, 97);
  // A canvas made just for measuring, as the control has no window yet in its constructor. The row
  // height is the text height plus 3 pixels, and at least 14, so the divisions by FItemHeight
  // cannot meet a zero.
  TOwned<TCanvas> M(New<TCanvas>());
  M->Font()->Assign(Font());
  FItemHeight = std::max<Integer>(M->TextHeight("Ag") + 3, 14);
}

void TDialogList::CreateParams(TCreateParams& P) {
  TCustomControl::CreateParams(P);
  P.Style |= WS_VSCROLL;
  P.ExStyle |= WS_EX_CLIENTEDGE;
}

// Asks for arrow keys and characters, which the dialog's keyboard handling would otherwise take
// for moving the focus and for shortcuts. KeyDown and KeyPress depend on this.
void TDialogList::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    // Return activates the item instead of pressing the default button (a list that does
    // nothing on activation leaves Return to the dialog).
    case CM_WANTSPECIALKEY:
      M.Result = M.WParam == VK_RETURN && FItemIndex >= 0 && FOnActivate != nullptr;
      return;
  }
  TCustomControl::Dispatch(M);
}

// Replaces the items and resets selection, anchor and scroll position together, so FSelected keeps
// the same length as FItems and no index points into the old list. OnChange is not raised.
void TDialogList::SetItems(std::vector<String> V) {
  FItems = std::move(V);
  FSelected.assign(FItems.size(), false);
  FItemIndex = -1;
  FAnchor = -1;
  FTopIndex = 0;
  UpdateScrollBar();
  Invalidate();
}

// Selects one item from code; an index out of range means none. OnChange is not raised here, only
// in Select, so the file dialog can set its starting type without running TypeChanged.
void TDialogList::SetItemIndex(Integer V) {
  if (V < -1 || V >= static_cast<Integer>(FItems.size())) V = -1;
  std::fill(FSelected.begin(), FSelected.end(), false);
  FItemIndex = V;
  FAnchor = V;
  if (V >= 0) FSelected[V] = true;
  ScrollIntoView();
  Invalidate();
}

bool TDialogList::Selected(Integer I) const {
  return I >= 0 && I < static_cast<Integer>(FSelected.size()) && FSelected[I];
}

std::vector<Integer> TDialogList::SelectedIndexes() const {
  std::vector<Integer> R;
  for (size_t I = 0; I < FSelected.size(); ++I)
    if (FSelected[I]) R.push_back(static_cast<Integer>(I));
  return R;
}

// Counts whole rows only and gives at least 1, so paging and scrolling still move in a control
// lower than one row.
Integer TDialogList::VisibleCount() {
  return std::max<Integer>(1, ClientHeight() / FItemHeight);
}

void TDialogList::SetTopIndex(Integer V) {
  // The last allowed top row is the one that fills the window to its end: 20 items with 6 visible
  // stop at 14. With fewer items than rows the top stays 0. Callers may pass any number and leave
  // the clamping to this method.
  Integer Max = std::max<Integer>(0, static_cast<Integer>(FItems.size()) - VisibleCount());
  V = std::max<Integer>(0, std::min(V, Max));
  if (V == FTopIndex) return;
  FTopIndex = V;
  UpdateScrollBar();
  Invalidate();
}

TRect TDialogList::ItemRect(Integer I) {
  // The extra row allowed here is the one cut off by the lower edge. Items outside the view, above
  // or below, give an empty rectangle.
  if (I < FTopIndex || I >= static_cast<Integer>(FItems.size()) ||
      I >= FTopIndex + VisibleCount() + 1)
    return TRect{};
  Integer Y = (I - FTopIndex) * FItemHeight;
  return TRect{0, Y, ClientWidth(), Y + FItemHeight};
}

// Scrolls by the least needed. With 6 rows visible from row 0, going to item 8 makes the top 3, so
// item 8 is the last whole row.
void TDialogList::ScrollIntoView() {
  if (FItemIndex < 0) return;
  if (FItemIndex < FTopIndex) SetTopIndex(FItemIndex);
  else if (FItemIndex >= FTopIndex + VisibleCount()) SetTopIndex(FItemIndex - VisibleCount() + 1);
}

void TDialogList::UpdateScrollBar() {
  // Before the window exists there is no scroll bar to set, and asking for Handle() could create
  // the window too early.
  if (!HandleAllocated()) return;
  TScrollInfo SI;
  SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  SI.nMin = 0;
  // The range is the last index, not the count, because Windows scroll bars treat nMax as
  // inclusive and let the thumb go up to nMax - nPage + 1. For 20 items and a page of 6 that is
  // 14, the same limit as in SetTopIndex.
  SI.nMax = std::max<Integer>(0, static_cast<Integer>(FItems.size()) - 1);
  SI.nPage = static_cast<UINT>(VisibleCount());
  SI.nPos = FTopIndex;
  SetScrollInfo(Handle(), SB_VERT, SI, true);
}

void TDialogList::WMSize(TMessage& M) {
  TCustomControl::WMSize(M);
  // A taller window may leave the old top row too far down, so it is clamped again. The scroll bar
  // is then updated in any case: SetTopIndex returns early when the top is unchanged, yet the page
  // size may have changed.
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
}

void TDialogList::WMVScroll(TMessage& M) {
  Integer Top = FTopIndex, Page = VisibleCount();
  switch (TWMScroll{M}.ScrollCode()) {
    case SB_LINEUP: --Top; break;
    case SB_LINEDOWN: ++Top; break;
    case SB_PAGEUP: Top -= Page; break;
    case SB_PAGEDOWN: Top += Page; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: Top = TWMScroll{M}.Pos(); break;
    case SB_TOP: Top = 0; break;
    // Past the end on purpose: SetTopIndex brings it back to the last full page.
    case SB_BOTTOM: Top = static_cast<Integer>(FItems.size()); break;
    default: return;
  }
  SetTopIndex(Top);
}

bool TDialogList::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Three rows for each full notch of 120. A delta of 240 moves up 6 rows, and -120 moves down 3.
  SetTopIndex(FTopIndex - WheelDelta / 120 * 3);
  return true;
}

void TDialogList::Select(Integer I, TShiftState Shift) {
  Integer N = static_cast<Integer>(FItems.size());
  if (N == 0) return;
  I = std::max<Integer>(0, std::min(I, N - 1));
  if (FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
    std::fill(FSelected.begin(), FSelected.end(), false);
    // The anchor may be on either side. With the anchor at 5, a Shift click on 2 selects 2 to 5,
    // and a next one on 7 selects 5 to 7.
    for (Integer K = std::min(FAnchor, I); K <= std::max(FAnchor, I); ++K) FSelected[K] = true;
  } else if (FMultiSelect && Shift.Contains(ssCtrl)) {
    FSelected[I] = !FSelected[I];
    FAnchor = I;
  } else {
    std::fill(FSelected.begin(), FSelected.end(), false);
    FSelected[I] = true;
    FAnchor = I;
  }
  FItemIndex = I;
  ScrollIntoView();
  Invalidate();
  if (FOnChange) FOnChange(this);
}

void TDialogList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The second press of a double click is left to DblClick. Selecting again here would undo the
  // first press when Ctrl is held.
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  Integer I = FTopIndex + Y / FItemHeight;
  if (Y >= 0 && I < static_cast<Integer>(FItems.size())) Select(I, Shift);
}

void TDialogList::DblClick() {
  TCustomControl::DblClick();
  if (FItemIndex >= 0 && FOnActivate) FOnActivate(this);
}

void TDialogList::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A page step is one row less than fits, so one row of the old view stays in sight.
  Integer Page = std::max<Integer>(1, VisibleCount() - 1);
  Integer Cur = FItemIndex;
  switch (Key) {
    // With nothing selected Cur is -1. Up then goes to the first item, and Down reaches it by
    // adding 1.
    case VK_UP: Select(Cur < 0 ? 0 : Cur - 1, Shift); break;
    case VK_DOWN: Select(Cur + 1, Shift); break;
    case VK_PRIOR: Select(Cur - Page, Shift); break;
    case VK_NEXT: Select(Cur + Page, Shift); break;
    case VK_HOME: Select(0, Shift); break;
    case VK_END: Select(static_cast<Integer>(FItems.size()) - 1, Shift); break;
    case VK_RETURN:
      if (FItemIndex >= 0 && FOnActivate) FOnActivate(this);
      break;
    default: return;
  }
  // Zeroing the key marks it as handled. Other keys return above with their value kept.
  Key = 0;
}

// A typed character goes to the next item starting with it (ignoring case), round the list.
void TDialogList::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  // Control characters and the space are left alone, among them the Return and Escape that KeyDown
  // or the dialog deals with.
  if (Key <= ' ' || FItems.empty()) return;
  String Want = AnsiUpperCase(CharToUTF8(Key));
  Integer N = static_cast<Integer>(FItems.size());
  for (Integer K = 1; K <= N; ++K) {
    // Starts behind the current item and comes to it last. With 5 items and item 3 current, the
    // order is 4, 0, 1, 2, 3, so typing the same letter again steps through the items that share
    // it.
    Integer I = ((FItemIndex < 0 ? -1 : FItemIndex) + K) % N;
    if (AnsiUpperCase(FItems[I]).rfind(Want, 0) == 0) {
      Select(I, {});
      break;
    }
  }
  Key = 0;
}

// Focus changes the colour of the selected rows and the focus rectangle in Paint, so entering and
// leaving both repaint.
void TDialogList::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TDialogList::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TDialogList::Paint() {
  TCanvas* C = Canvas();
  TRect All = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(All);
  C->Font()->Assign(Font());
  // One row more than fits, so the row cut off at the bottom is painted too and no blank strip is
  // left there.
  Integer Last = std::min<Integer>(static_cast<Integer>(FItems.size()),
                                   FTopIndex + VisibleCount() + 1);
  for (Integer I = FTopIndex; I < Last; ++I) {
    TRect R = ItemRect(I);
    bool Sel = FSelected[I];
    // A selection stays visible without focus, but in the button colour. With several lists on the
    // form this shows which one the keys go to.
    TColor Back = Sel ? (Focused() ? clHighlight : clBtnFace) : Color();
    C->Brush()->SetColor(Back);
    C->FillRect(R);
    C->Font()->SetColor(Sel && Focused() ? clHighlightText : clWindowText);
    Integer X = R.Left + 3;
    if (FMarkFolders) {
      // A small folder: a tab and a body.
      Integer Y = R.Top + (FItemHeight - 10) / 2;
      C->Pen()->SetColor(static_cast<TColor>(0x006080));
      C->Brush()->SetColor(static_cast<TColor>(0x40C0F0));
      C->Rectangle(X, Y + 2, X + 13, Y + 11);
      C->Rectangle(X, Y, X + 6, Y + 3);
      X += 17;
    }
    C->Brush()->SetColor(Back);
    // A clear brush keeps the text from painting its own background. It must be solid again before
    // the next row, whose FillRect uses the same brush.
    C->Brush()->SetStyle(bsClear);
    TRect T{X, R.Top, R.Right - 2, R.Bottom};
    // DT_NOPREFIX keeps an '&' in a file name as it is instead of underlining the next letter.
    // Names too long for the row end in an ellipsis.
    DrawText(C->Handle(), FItems[I], -1, T,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    C->Brush()->SetStyle(bsSolid);
    if (I == FItemIndex && Focused()) C->DrawFocusRect(R);
  }
}

// ---- TOpenDialog -----------------------------------------------------------------------

TClass TOpenDialog::StaticClass() {
  // The published properties hang on TOpenDialog alone. The save and picture dialogs below add
  // none of their own and take them from this class record.
  static TClass C =
      TClassBuilder<TOpenDialog>("TOpenDialog", TCommonDialog::StaticClass())
          .Prop<&TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt>("DefaultExt",
                                                                      TypeInfoOf<String>())
          .Prop<&TOpenDialog::FileName, &TOpenDialog::SetFileName>("FileName",
                                                                  TypeInfoOf<String>())
          .Prop<&TOpenDialog::Filter, &TOpenDialog::SetFilter>("Filter", TypeInfoOf<String>())
          .Prop<&TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex>("FilterIndex",
                                                                        TypeInfoOf<Integer>())
              .Default(1)
          .Prop<&TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir>("InitialDir",
                                                                      TypeInfoOf<String>())
          .Prop<&TOpenDialog::Options, &TOpenDialog::SetOptions>("Options",
                                                                TypeInfo_TOpenOptions())
              .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing})
          .Prop<&TOpenDialog::Title, &TOpenDialog::SetTitle>("Title", TypeInfoOf<String>())
          .Prop<&TOpenDialog::OnCanClose, &TOpenDialog::SetOnCanClose>(
              "OnCanClose", TypeInfo_TCloseQueryEvent())
          .Prop<&TOpenDialog::OnFolderChange, &TOpenDialog::SetOnFolderChange>(
              "OnFolderChange", TypeInfo_TNotifyEvent())
          .Prop<&TOpenDialog::OnSelectionChange, &TOpenDialog::SetOnSelectionChange>(
              "OnSelectionChange", TypeInfo_TNotifyEvent())
          .Prop<&TOpenDialog::OnTypeChange, &TOpenDialog::SetOnTypeChange>(
              "OnTypeChange", TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(New<TStringList>()) {}

TOpenDialog::~TOpenDialog() { FreeObject(FFiles); }

void TOpenDialog::SetDefaultExt(const String& V) {
  // Kept without its dot: "ndr" and ".ndr" are the same extension.
  FDefaultExt = !V.empty() && V[0] == '.' ? V.substr(1) : V;
}

// Builds a fresh form for each run and frees it at the end. FForm marks the dialog as open, so a
// handler that calls Execute again on the same component gets an exception. True means that
// CheckAndSet has stored the chosen names.
bool TOpenDialog::Execute() {
  if (FForm) throw EInvalidOperation("The dialog is already open");
  InitApplication();
  TOwned<TFileDialogForm> F(TCustomForm::CreateNew<TFileDialogForm>(nullptr));
  Integer OldIndex = FFilterIndex;
  FForm = F.get();
  // Declared after F and so destroyed before it: FForm is cleared while the form still exists, and
  // never points to a freed one.
  struct TForget {
    TOpenDialog* D;
    ~TForget() { D->FForm = nullptr; }
  } Forget{this};
  F->Setup(this);
  bool Ok = RunForm(F.get()) == mrOk;
  // A cancelled dialog leaves the settings as they were.
  if (!Ok) FFilterIndex = OldIndex;
  return Ok;
}

TClass TSaveDialog::StaticClass() {
  static TClass C = TClassBuilder<TSaveDialog>("TSaveDialog", TOpenDialog::StaticClass()).Build();
  return C;
}

TClass TOpenPictureDialog::StaticClass() {
  static TClass C =
      TClassBuilder<TOpenPictureDialog>("TOpenPictureDialog", TOpenDialog::StaticClass()).Build();
  return C;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // Starts with a filter built from the graphic classes under TGraphic. It is an ordinary Filter
  // value and can be replaced later.
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

TClass TSavePictureDialog::StaticClass() {
  static TClass C = TClassBuilder<TSavePictureDialog>("TSavePictureDialog",
                                                      TOpenPictureDialog::StaticClass())
                        .Build();
  return C;
}

// ---- TFileDialogForm -------------------------------------------------------------------

namespace {

// False also when stat fails, so a path that is missing and one that is a file get the same
// answer. stat follows links, so a link to a folder counts as a folder.
bool IsDir(const String& Path) {
  struct stat St;
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// The entries of a folder: sub-folders and files (links followed), or false when it cannot
// be read.
bool ReadFolder(const String& Dir, bool Hidden, std::vector<String>& Folders,
                std::vector<String>& Files) {
  // Dir must end with its slash, since entry names are appended to it directly. On failure both
  // lists are left as they came in.
  DIR* D = opendir(Dir.c_str());
  if (!D) return false;
  while (dirent* E = readdir(D)) {
    String N = E->d_name;
    if (N == "." || N == "..") continue;
    if (!Hidden && N[0] == '.') continue;
    // An entry that stat cannot reach, such as a broken link, lands among the files.
    if (IsDir(Dir + N)) Folders.push_back(N);
    else Files.push_back(N);
  }
  closedir(D);
  std::sort(Folders.begin(), Folders.end(), LessNoCase);
  std::sort(Files.begin(), Files.end(), LessNoCase);
  return true;
}

// Parent is passed twice on purpose: as the owner, which frees the control, and as the window it
// is shown in. MakeButton and MakePanel do the same.
TLabel* MakeLabel(TWinControl* Parent, const String& Caption, Integer L, Integer T, Integer W) {
  auto* Lb = New<TLabel>(Parent);
  Lb->SetParent(Parent);
  Lb->SetAutoSize(false);
  Lb->SetBounds(L, T, W, 17);
  Lb->SetLayout(tlCenter);
  Lb->SetCaption(Caption);
  return Lb;
}

TButton* MakeButton(TWinControl* Parent, const String& Caption, Integer L, Integer T) {
  auto* B = New<TButton>(Parent);
  B->SetParent(Parent);
  B->SetBounds(L, T, 80, 25);
  B->SetCaption(Caption);
  return B;
}

TPanel* MakePanel(TWinControl* Parent, TAlign Align, Integer Size) {
  auto* P = New<TPanel>(Parent);
  P->SetParent(Parent);
  P->SetBevelOuter(bvNone);
  P->SetAlign(Align);
  // Size is the height of a panel docked at the top or bottom and the width of any other. For
  // alClient it has no lasting effect, as the alignment sets the size.
  if (Align == alTop || Align == alBottom) P->SetHeight(Size);
  else P->SetWidth(Size);
  return P;
}

}  // namespace

TClass TFileDialogForm::StaticClass() {
  static TClass C =
      TClassBuilder<TFileDialogForm>("TFileDialogForm", TDialogForm::StaticClass()).Build();
  return C;
}

TFileDialogForm::TFileDialogForm(TComponent* AOwner) : TDialogForm(AOwner) {}

// Builds the controls, ties their events to the methods below, and fills them from the dialog's
// settings. It may run once per form. ChangeFolder at the end needs the label and the lists, so it
// has to come after they are made.
void TFileDialogForm::Setup(TOpenDialog* D) {
  if (FDialog) throw EInvalidOperation("The dialog form is already set up");
  FDialog = D;
  TOpenOptions O = D->Options();
  bool Save = D->IsSaveDialog();
  SetCaption(D->Title().empty() ? D->DefaultTitle() : D->Title());
  SetBorderStyle(O.Contains(ofEnableSizing) ? bsSizeable : bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Integer W = D->HasPreview() ? 640 : 520;
  SetClientWidth(W);
  SetClientHeight(340);
  // The starting size is also the smallest one. The anchored controls are placed for this width
  // and would overlap in a narrower form.
  Constraints()->SetMinWidth(Width());
  Constraints()->SetMinHeight(Height());

  // Top: the folder shown and Up.
  TPanel* Top = MakePanel(this, alTop, 34);
  FFolderLabel = MakeLabel(Top, "", 8, 8, W - 110);
  FFolderLabel->SetAnchors(TAnchors{akLeft, akTop, akRight});
  TButton* Up = MakeButton(Top, "&Up", W - 88, 5);
  Up->SetAnchors(TAnchors{akTop, akRight});
  Up->SetOnClick([this](TObject*) {
    // The trailing slash must go first, or ExtractFilePath would give back the same folder:
    // "/a/b/" becomes "/a/b" and then "/a/". At the root there is nowhere to go.
    if (FFolder != "/") ChangeFolder(ExtractFilePath(ExcludeTrailingPathDelimiter(FFolder)));
  });

  // Bottom: name, type and the buttons.
  TPanel* Bottom = MakePanel(this, alBottom, 96);
  MakeLabel(Bottom, "File &name:", 8, 10, 90);
  FName = New<TEdit>(Bottom);
  FName->SetParent(Bottom);
  FName->SetBounds(100, 8, W - 200, 21);
  FName->SetAnchors(TAnchors{akLeft, akTop, akRight});
  MakeLabel(Bottom, "Files of &type:", 8, 40, 90);
  FTypes = New<TDialogList>(Bottom);
  FTypes->SetParent(Bottom);
  FTypes->SetBounds(100, 38, W - 200, 50);
  FTypes->SetAnchors(TAnchors{akLeft, akTop, akRight});
  FOk = MakeButton(Bottom, Save ? "&Save" : "&Open", W - 88, 6);
  FOk->SetAnchors(TAnchors{akTop, akRight});
  FOk->SetDefault(true);
  // This button carries no modal result of its own. The form closes with mrOk only when Accept
  // finds the names acceptable.
  FOk->SetOnClick([this](TObject*) { Accept(); });
  FCancel = MakeButton(Bottom, "Cancel", W - 88, 38);
  FCancel->SetAnchors(TAnchors{akTop, akRight});
  FCancel->SetCancel(true);
  FCancel->SetModalResult(mrCancel);

  // The middle: folders, files and the preview.
  if (D->HasPreview()) {
    TPanel* Right = MakePanel(this, alRight, 170);
    Right->SetBorderWidth(6);
    FPreviewLabel = New<TLabel>(Right);
    FPreviewLabel->SetParent(Right);
    FPreviewLabel->SetAlign(alBottom);
    FPreviewLabel->SetAlignment(taCenter);
    FPreviewLabel->SetCaption("(None)");
    auto* Frame = New<TPanel>(Right);
    Frame->SetParent(Right);
    Frame->SetAlign(alClient);
    Frame->SetBevelOuter(bvLowered);
    Frame->SetColor(clWindow);
    FPreview = New<TImage>(Frame);
    FPreview->SetParent(Frame);
    FPreview->SetAlign(alClient);
    FPreview->SetCenter(true);
    FPreview->SetProportional(true);
  }
  TPanel* Middle = MakePanel(this, alClient, 0);
  Middle->SetBorderWidth(6);
  FFolders = New<TDialogList>(Middle);
  FFolders->SetParent(Middle);
  FFolders->SetAlign(alLeft);
  FFolders->SetWidth(170);
  FFolders->SetMarkFolders(true);
  auto* Gap = MakePanel(Middle, alLeft, 6);
  Gap->SetLeft(200);  // after the folder list
  FFileList = New<TDialogList>(Middle);
  FFileList->SetParent(Middle);
  FFileList->SetAlign(alClient);
  FFileList->SetMultiSelect(O.Contains(ofAllowMultiSelect));

  SetFirstFocus(FName);
  FName->SetTabOrder(0);
  FFileList->SetTabOrder(0);
  FFolders->SetTabOrder(1);

  FFolders->SetOnActivate([this](TObject*) { FolderActivated(); });
  FFileList->SetOnChange([this](TObject*) { FileSelected(); });
  FFileList->SetOnActivate([this](TObject*) { Accept(); });
  FTypes->SetOnChange([this](TObject*) { TypeChanged(); });

  // The filter entries and the one chosen.
  FFilters = ParseFilter(D->Filter());
  std::vector<String> Names;
  for (const TFilterEntry& E : FFilters) Names.push_back(E.Name);
  // The type list holds the names in the order of FFilters, so its item index can be used directly
  // as an index into FFilters.
  FTypes->SetItems(Names);
  if (!FFilters.empty()) {
    Integer I = D->FilterIndex();
    // FilterIndex counts from 1 and the list from 0. A value out of range falls back to the first
    // entry and is written back to the dialog, so both agree from the start.
    if (I < 1 || I > static_cast<Integer>(FFilters.size())) I = 1;
    D->SetFilterIndex(I);
    FTypes->SetItemIndex(I - 1);
  }

  // The folder to start in: InitialDir, else the file name's folder, else the current one.
  String Start;
  String NameDir = ExtractFilePath(D->FileName());
  if (!D->InitialDir().empty() && IsDir(ExpandFileName(D->InitialDir())))
    Start = D->InitialDir();
  else if (!NameDir.empty() && IsDir(ExpandFileName(NameDir)))
    Start = NameDir;
  else
    Start = GetCurrentDir();
  // An unreadable start folder falls back to the root. If even that cannot be read, FFolder is
  // still set, since name resolution and the Up button expect an absolute path ending in a slash.
  // OnFolderChange may be raised here, before the form is shown.
  if (!ChangeFolder(Start) && !ChangeFolder("/")) FFolder = "/";
  FName->SetText(ExtractFileName(D->FileName()));
}

void TFileDialogForm::DoShow() {
  TDialogForm::DoShow();
  // Selects the suggested name so that typing replaces it.
  if (FName && FName->Focused()) FName->SelectAll();
}

// Moves to another folder, or returns false and leaves folder, pattern and lists as they were. The
// path is made absolute and given a trailing slash, the form of FFolder that the other methods
// append names to.
bool TFileDialogForm::ChangeFolder(const String& Dir) {
  if (Dir.empty()) return false;
  String Abs = IncludeTrailingPathDelimiter(ExpandFileName(Dir));
  std::vector<String> Folders, Files;
  bool Hidden = FDialog->Options().Contains(ofForceShowHidden);
  // A trial read: what it collects is dropped, and FillLists reads the folder again for display.
  // Testing first means a folder that cannot be opened never replaces the current one.
  if (!ReadFolder(Abs, Hidden, Folders, Files)) return false;
  FFolder = Abs;
  // A typed pattern belongs to the folder it was typed for, so a move goes back to the filter of
  // the chosen type.
  FPattern.clear();
  FFolderLabel->SetCaption("Look in: " + FFolder);
  FillLists();
  if (FDialog->OnFolderChange()) FDialog->OnFolderChange()(FDialog);
  return true;
}

// Refills both lists for FFolder. A typed pattern comes before the chosen type, and with neither
// all files are shown. Sub-folders are not filtered, so the way down stays open under any pattern.
void TFileDialogForm::FillLists() {
  std::vector<String> Folders, Files;
  ReadFolder(FFolder, FDialog->Options().Contains(ofForceShowHidden), Folders, Files);
  if (FFolder != "/") Folders.insert(Folders.begin(), "..");
  FFolders->SetItems(Folders);
  std::vector<String> Patterns;
  if (!FPattern.empty()) Patterns.push_back(FPattern);
  else if (FTypes->ItemIndex() >= 0) Patterns = FFilters[FTypes->ItemIndex()].Patterns;
  else Patterns.push_back("*");
  std::vector<String> Shown;
  for (const String& F : Files)
    if (std::any_of(Patterns.begin(), Patterns.end(),
                    [&](const String& P) { return MatchesFilePattern(F, P); }))
      Shown.push_back(F);
  FFileList->SetItems(Shown);
  // SetItems has cleared the selection, so a picture from the old list must not stay in the
  // preview.
  UpdatePreview(String());
}

void TFileDialogForm::TypeChanged() {
  Integer I = FTypes->ItemIndex();
  if (I < 0) return;
  FDialog->SetFilterIndex(I + 1);
  // FillLists prefers a typed pattern to the type, so without this the new type would have no
  // effect on the list.
  FPattern.clear();
  FillLists();
  if (FDialog->OnTypeChange()) FDialog->OnTypeChange()(FDialog);
}

void TFileDialogForm::FileSelected() {
  std::vector<Integer> Sel = FFileList->SelectedIndexes();
  const auto& Items = FFileList->Items();
  // With nothing selected, as after a Ctrl click on the only selected file, the typed name is left
  // alone.
  if (Sel.size() == 1) {
    FName->SetText(Items[Sel[0]]);
  } else if (Sel.size() > 1) {
    String T;
    // Several names are quoted and set apart by spaces, the form TypedNames reads back: "a.txt"
    // "b.txt". The quotes keep names with spaces in one piece.
    for (Integer I : Sel) T += (T.empty() ? "\"" : " \"") + Items[I] + "\"";
    FName->SetText(T);
  }
  UpdatePreview(FFileList->ItemIndex() >= 0 ? FFolder + Items[FFileList->ItemIndex()]
                                           : String());
  if (FDialog->OnSelectionChange()) FDialog->OnSelectionChange()(FDialog);
}

void TFileDialogForm::FolderActivated() {
  Integer I = FFolders->ItemIndex();
  if (I < 0) return;
  const String& N = FFolders->Items()[I];
  // The target is put together before ChangeFolder runs, because that call replaces the items of
  // the list N was read from.
  String To = N == ".." ? ExtractFilePath(ExcludeTrailingPathDelimiter(FFolder)) : FFolder + N;
  if (!ChangeFolder(To)) MessageBeep(0);  // a folder we may not read
}

void TFileDialogForm::UpdatePreview(const String& File) {
  if (!FPreview) return;
  if (!File.empty()) {
    try {
      FPreview->Picture()->LoadFromFile(File);
      FPreviewLabel->SetCaption(Format("%d x %d", {FPreview->Picture()->Width(),
                                                   FPreview->Picture()->Height()}));
      return;
    } catch (const Exception&) {
      // Not a picture we read: the preview stays empty.
    }
  }
  FPreview->Picture()->SetGraphic(nullptr);
  FPreviewLabel->SetCaption("(None)");
}

std::vector<String> TFileDialogForm::TypedNames() const {
  String T = Trim(FName->Text());
  if (T.empty()) return {};
  // Quotes are taken apart only when several files may be chosen. In a single-file dialog the
  // whole trimmed text is one name, quotes included.
  if (!FDialog->Options().Contains(ofAllowMultiSelect) || T.find('"') == String::npos)
    return {T};
  // "a.txt" "b.txt": the quoted names.
  std::vector<String> R;
  size_t I = 0;
  // In "a.txt" "b.txt" the first pair of quotes is at 0 and 6 and the search goes on from 7,
  // finding the pair at 8 and 14. Text between the pairs is ignored, and a missing last quote is
  // taken to be at the end.
  while ((I = T.find('"', I)) != String::npos) {
    size_t E = T.find('"', I + 1);
    if (E == String::npos) E = T.size();
    String N = T.substr(I + 1, E - I - 1);
    if (!N.empty()) R.push_back(N);
    I = E + 1;
    if (I >= T.size()) break;
  }
  return R;
}

String TFileDialogForm::WithDefaultExt(const String& Path) const {
  const String& Ext = FDialog->DefaultExt();
  // Only a name without any extension gets the default one: with "txt", "notes" becomes
  // "notes.txt" and "notes.md" stays.
  if (Ext.empty() || !ExtractFileExt(ExtractFileName(Path)).empty()) return Path;
  // When opening, a file that exists under exactly the typed name wins, so "Makefile" can be
  // opened although a default extension is set. When saving, the extension is added regardless.
  if (!FDialog->IsSaveDialog() && FileExists(Path)) return Path;
  return Path + "." + Ext;
}

bool TFileDialogForm::Ask(const String& Text, UINT Flags) {
  Integer R = MessageBox(Handle(), Text, Caption(), Flags);
  return R == IDYES || R == IDOK;
}

namespace {
// Turns a typed name into a full path: absolute names stand alone, "~/" starts at HOME, and the
// rest is relative to Folder, which must end in a slash. If HOME is unset or empty, "~/x" is
// treated like any relative name.
String ResolveName(const String& Folder, const String& N) {
  if (!N.empty() && N[0] == '/') return ExpandFileName(N);
  if (N.rfind("~/", 0) == 0) {
    const char* Home = std::getenv("HOME");
    if (Home && *Home) return ExpandFileName(IncludeTrailingPathDelimiter(Home) + N.substr(2));
  }
  return ExpandFileName(Folder + N);
}
}  // namespace

// Runs for the Open or Save button and when a file is activated. A single name may be a pattern or
// a folder, which changes the lists and keeps the dialog open; everything else goes to
// CheckAndSet, and only its approval closes the form.
void TFileDialogForm::Accept() {
  std::vector<String> Names = TypedNames();
  // With an empty name box the files selected in the list count instead. After this block Names
  // has at least one entry, which CheckAndSet relies on when it takes the first path.
  if (Names.empty()) {
    for (Integer I : FFileList->SelectedIndexes()) Names.push_back(FFileList->Items()[I]);
    if (Names.empty()) {
      MessageBeep(0);
      return;
    }
  }
  if (Names.size() == 1) {
    const String& N = Names[0];
    if (N.find_first_of("*?") != String::npos) {
      // A pattern: the list shows what matches it.
      String Dir = ExtractFilePath(N);
      if (!Dir.empty()) ChangeFolder(ResolveName(FFolder, Dir));
      FPattern = ExtractFileName(N);
      FillLists();
      return;
    }
    String P = ResolveName(FFolder, N);
    if (IsDir(P)) {
      ChangeFolder(P);
      // The name has been used up as a folder. Left in place, it would be looked up again inside
      // the new folder at the next press of the button.
      FName->SetText("");
      return;
    }
  }
  if (CheckAndSet(Names)) SetModalResult(mrOk);
}

// Checks the names one by one and stores them only if all pass. A false return at any point leaves
// the dialog open with its FileName and Files as before.
bool TFileDialogForm::CheckAndSet(const std::vector<String>& Names) {
  TOpenOptions O = FDialog->Options();
  bool Save = FDialog->IsSaveDialog();
  std::vector<String> Full;
  for (const String& N : Names) {
    // The extension is added before the tests, so existence and overwriting are judged for the
    // path that will be handed back and not for the shorter text typed.
    String P = WithDefaultExt(ResolveName(FFolder, N));
    String Dir = ExtractFileDir(P);
    if (O.Contains(ofPathMustExist) && !IsDir(Dir)) {
      MessageBox(Handle(),
                 Dir + "\r\nThe folder does not exist.\r\nCheck the name and try again.",
                 Caption(), MB_OK | MB_ICONWARNING);
      return false;
    }
    bool Exists = FileExists(P);
    // For saving, a missing file is the normal case, so this test is for opening only. It also
    // comes before the create question, which is then not asked when both options are set.
    if (!Save && !Exists && O.Contains(ofFileMustExist)) {
      MessageBox(Handle(), P + "\r\nFile not found.\r\nCheck the file name and try again.",
                 Caption(), MB_OK | MB_ICONWARNING);
      return false;
    }
    if (Save && Exists && O.Contains(ofOverwritePrompt) &&
        !Ask(P + " already exists.\r\nDo you want to replace it?",
             MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2))
      return false;
    if (!Exists && O.Contains(ofCreatePrompt) &&
        !Ask(P + " does not exist.\r\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION))
      return false;
    Full.push_back(P);
  }
  String OldName = FDialog->FFileName;
  // OnCanClose reads the choice through FileName, so it is set before the call and put back when
  // the handler refuses. Files still holds the earlier list during the call.
  FDialog->FFileName = Full[0];
  if (FDialog->OnCanClose()) {
    bool Can = true;
    FDialog->OnCanClose()(FDialog, Can);
    if (!Can) {
      FDialog->FFileName = OldName;
      return false;
    }
  }
  FDialog->FFiles->Clear();
  for (const String& P : Full) FDialog->FFiles->Add(P);
  return true;
}

// ---- the colour dialog -----------------------------------------------------------------

namespace {

// The basic colours: eight hues (and a grey column) from light to dark, then a grey scale.
const std::vector<TColor>& BasicColors() {
  // Five mixes of eight hues give 40 colours and the grey scale adds 8, together the 48 that the
  // swatch code counts on. Custom colours start at index 48, so a change in the number here has to
  // be made there too.
  static const std::vector<TColor> Colors = [] {
    struct TRGB {
      Integer R, G, B;
    };
    const TRGB Hues[8] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 192, 0},
                          {0, 255, 255}, {0, 0, 255},   {128, 0, 255}, {255, 0, 255}};
    // Mixed towards white (positive) or black (negative), in percent.
    const Integer Mix[5] = {60, 30, 0, -25, -50};
    std::vector<TColor> V;
    for (Integer M : Mix)
      for (const TRGB& H : Hues) {
        auto Ch = [M](Integer C) {
          // Positive M moves a channel that share of the way to 255, negative M scales it down.
          // Red at 60 percent is 255, 153, 153, since 0 + 255 * 60 / 100 is 153; at -25 it is 191,
          // 0, 0.
          return M >= 0 ? C + (255 - C) * M / 100 : C * (100 + M) / 100;
        };
        V.push_back(static_cast<TColor>(RGB(static_cast<Byte>(Ch(H.R)), static_cast<Byte>(Ch(H.G)),
                                            static_cast<Byte>(Ch(H.B)))));
      }
    for (Integer G : {255, 224, 192, 160, 128, 96, 64, 0})
      V.push_back(static_cast<TColor>(RGB(static_cast<Byte>(G), static_cast<Byte>(G),
                                          static_cast<Byte>(G))));
    return V;
  }();
  return Colors;
}

// Cell width and height, and the extra space between basic and custom rows that holds the heading.
// CellRect, Paint and the form's Setup all measure with these.
constexpr Integer kCell = 24, kCellH = 20, kCustomGap = 22;

}  // namespace

// The swatches: 48 basic colours, then the custom ones below a heading.
class TColorSwatches : public TCustomControl {
 public:
  TColorSwatches(TComponent* AOwner, TColorDialogForm* Form)
      : TCustomControl(AOwner), FForm(Form) {
    SetTabStop(true);
  }
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TColorSwatches>("TColorSwatches", TCustomControl::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  static TRect CellRect(Integer I) {
    // Eight cells to a row. Swatch 50 is in row 6, column 2, and its top is 6 * 20 + 22 = 142, as
    // custom rows are pushed down by the gap.
    Integer Row = I / 8, Col = I % 8;
    Integer Y = Row * kCellH + (I >= 48 ? kCustomGap : 0);
    return TRect{Col * kCell, Y, Col * kCell + kCell, Y + kCellH};
  }
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_GETDLGCODE) {
      // Only arrows are asked for, so Return still reaches the default button of the dialog.
      M.Result = DLGC_WANTARROWS;
      return;
    }
    TCustomControl::Dispatch(M);
  }

 protected:
  ~TColorSwatches() override = default;
  void Paint() override {
    TCanvas* C = Canvas();
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(ClientRect());
    C->Font()->Assign(Font());
    C->Brush()->SetStyle(bsClear);
    C->TextOut(2, 6 * kCellH + 4, "Custom colours:");
    C->Brush()->SetStyle(bsSolid);
    for (Integer I = 0; I < TColorDialogForm::SwatchCount; ++I) {
      TRect R = CellRect(I);
      // The colour sits 3 pixels inside its cell. That leaves room for the selection frame 1 pixel
      // in and the focus rectangle on the cell's edge.
      TRect In{R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3};
      if (I == FForm->FSelected) {
        C->Brush()->SetColor(clWindowText);
        C->FrameRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
        if (Focused()) C->DrawFocusRect(R);
      }
      TRect E = In;
      // BF_ADJUST shrinks E to the area inside the sunken edge, so the fill after it does not
      // paint over the edge.
      DrawEdge(C->Handle(), E, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      C->Brush()->SetColor(FForm->SwatchColor(I));
      C->FillRect(E);
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (CanFocus() && !Focused()) SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    for (Integer I = 0; I < TColorDialogForm::SwatchCount; ++I)
      if (PtInRect(CellRect(I), TPoint{X, Y})) {
        FForm->SelectSwatch(I);
        // The swatch is selected first, so a double click on a colour accepts that same colour.
        if (Shift.Contains(ssDouble) && FForm->OkButton()) FForm->OkButton()->Click();
        return;
      }
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    TCustomControl::KeyDown(Key, Shift);
    // FSelected is -1 when the current colour matches no swatch, and the move is then counted from
    // swatch 0.
    Integer I = std::max<Integer>(0, FForm->FSelected);
    switch (Key) {
      case VK_LEFT: I -= 1; break;
      case VK_RIGHT: I += 1; break;
      case VK_UP: I -= 8; break;
      case VK_DOWN: I += 8; break;
      default: return;
    }
    // Moves go by index, so Right at the end of a row goes on in the next one. A step off either
    // end is ignored, but the key still counts as handled.
    if (I >= 0 && I < TColorDialogForm::SwatchCount) FForm->SelectSwatch(I);
    Key = 0;
  }
  void DoEnter() override {
    TCustomControl::DoEnter();
    Invalidate();
  }
  void DoExit() override {
    TCustomControl::DoExit();
    Invalidate();
  }

 private:
  // The form that holds the colours and the selection. The swatches keep no state of their own and
  // do not free it.
  TColorDialogForm* FForm;
};

TClass TColorDialogForm::StaticClass() {
  static TClass C =
      TClassBuilder<TColorDialogForm>("TColorDialogForm", TDialogForm::StaticClass()).Build();
  return C;
}

TColorDialogForm::TColorDialogForm(TComponent* AOwner) : TDialogForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetCaption("Color");
}

// Builds the controls once and then shows the starting colour. SetCurrent comes last because it
// writes to the sample, the three edits and the swatches.
void TColorDialogForm::Setup(TColor Initial, const std::vector<TColor>& Custom) {
  if (FSwatches) throw EInvalidOperation("The colour dialog form is already set up");
  FCustom = Custom;
  // Shorter lists are filled up with white and longer ones cut, so that each custom swatch has an
  // entry to read and AddCustom a slot to write.
  FCustom.resize(16, clWhite);
  SetClientWidth(8 + 8 * kCell + 16 + 150);
  // Room for eight rows, the heading gap and a 25 pixel button row: 8 + 160 + 22 + 8 + 25 + 12 =
  // 235.
  SetClientHeight(8 + 8 * kCellH + kCustomGap + 8 + 25 + 12);

  auto* S = New<TColorSwatches>(this, this);
  S->SetParent(this);
  S->SetBounds(8, 8, 8 * kCell, 8 * kCellH + kCustomGap);
  FSwatches = S;
  SetFirstFocus(S);

  Integer X = 8 + 8 * kCell + 16;
  FSample = New<TPanel>(this);
  FSample->SetParent(this);
  FSample->SetBounds(X, 8, 140, 60);
  FSample->SetBevelOuter(bvLowered);
  FSample->SetParentColor(false);
  const char* const Names[3] = {"&Red:", "&Green:", "&Blue:"};
  for (Integer I = 0; I < 3; ++I) {
    TLabel* L = MakeLabel(this, Names[I], X, 80 + I * 28, 60);
    // The order red, green, blue is also the order in which SetCurrent fills the edits and
    // EditsChanged reads them.
    FEdits[I] = New<TEdit>(this);
    FEdits[I]->SetParent(this);
    FEdits[I]->SetBounds(X + 64, 78 + I * 28, 50, 21);
    FEdits[I]->SetMaxLength(3);
    FEdits[I]->SetOnChange([this](TObject*) { EditsChanged(); });
    L->SetFocusControl(FEdits[I]);
  }
  TButton* Add = MakeButton(this, "&Add to custom", X, 80 + 3 * 28);
  Add->SetWidth(140);
  Add->SetOnClick([this](TObject*) { AddCustom(); });

  Integer BY = ClientHeight() - 25 - 10;
  FOk = MakeButton(this, "OK", ClientWidth() - 2 * 88, BY);
  FOk->SetDefault(true);
  FOk->SetModalResult(mrOk);
  TButton* Cancel = MakeButton(this, "Cancel", ClientWidth() - 88, BY);
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);

  SetCurrent(Initial);
}

// One index for both groups: 0 to 47 are the basic colours and the following ones the custom
// slots. An index out of range gives clNone.
TColor TColorDialogForm::SwatchColor(Integer I) const {
  if (I < 0 || I >= SwatchCount) return clNone;
  if (I < 48) return BasicColors()[I];
  return FCustom[I - 48];
}

TRect TColorDialogForm::SwatchRect(Integer I) const {
  TRect R = TColorSwatches::CellRect(I);
  // CellRect counts from the swatch control's corner; the shift gives coordinates in the form.
  if (FSwatches) OffsetRect(R, FSwatches->Left(), FSwatches->Top());
  return R;
}

void TColorDialogForm::SetCurrent(TColor C) {
  // System colours are turned into plain RGB here. The comparison with the swatches and the split
  // into red, green and blue both need real channel values.
  FCurrent = static_cast<TColor>(ColorToRGB(C) & 0xFFFFFF);
  // The mark goes to the first swatch of that colour.
  FSelected = -1;
  for (Integer I = 0; I < SwatchCount && FSelected < 0; ++I)
    if (SwatchColor(I) == FCurrent) FSelected = I;
  if (FSample) FSample->SetColor(FCurrent);
  // Setting an edit's text raises its OnChange. Without the flag, EditsChanged would run after the
  // first edit, read old values from the other two and overwrite FCurrent before it is fully
  // shown.
  FUpdating = true;
  if (FEdits[0]) {
    FEdits[0]->SetText(IntToStr(GetRValue(FCurrent)));
    FEdits[1]->SetText(IntToStr(GetGValue(FCurrent)));
    FEdits[2]->SetText(IntToStr(GetBValue(FCurrent)));
  }
  FUpdating = false;
  if (FSwatches) FSwatches->Invalidate();
}

void TColorDialogForm::SelectSwatch(Integer I) {
  if (I < 0 || I >= SwatchCount) return;
  SetCurrent(SwatchColor(I));
  // Set again after SetCurrent, which marks the first swatch of that colour. A white custom slot
  // 48 would otherwise lose the mark to the white of the grey scale at 40.
  FSelected = I;
  FSwatches->Invalidate();
}

void TColorDialogForm::AddCustom() {
  FCustom[FCustomNext] = FCurrent;
  FSelected = 48 + FCustomNext;
  // Slots are filled in turn. After the sixteenth it starts over at the first and replaces the
  // oldest addition.
  FCustomNext = (FCustomNext + 1) % 16;
  FSwatches->Invalidate();
}

void TColorDialogForm::EditsChanged() {
  if (FUpdating) return;
  Integer V[3];
  // Blank or unreadable text counts as 0 and larger numbers as 255, so a half-typed value still
  // gives a colour. The edits are not rewritten, which leaves the text being typed alone.
  for (Integer I = 0; I < 3; ++I)
    V[I] = std::max<Integer>(0, std::min<Integer>(255, StrToIntDef(Trim(FEdits[I]->Text()), 0)));
  FCurrent = static_cast<TColor>(
      RGB(static_cast<Byte>(V[0]), static_cast<Byte>(V[1]), static_cast<Byte>(V[2])));
  FSelected = -1;
  for (Integer I = 0; I < SwatchCount && FSelected < 0; ++I)
    if (SwatchColor(I) == FCurrent) FSelected = I;
  FSample->SetColor(FCurrent);
  FSwatches->Invalidate();
}

TClass TColorDialog::StaticClass() {
  static TClass C =
      TClassBuilder<TColorDialog>("TColorDialog", TCommonDialog::StaticClass())
          .Prop<&TColorDialog::Color, &TColorDialog::SetColor>("Color", TypeInfo_TColor())
              .Default(0)
          .Prop<&TColorDialog::CustomColors, &TColorDialog::SetCustomColors>(
              "CustomColors", TypeInfoOf<TStrings*>())
          .Prop<&TColorDialog::Options, &TColorDialog::SetOptions>(
              "Options", TypeInfo_TColorDialogOptions())
              .Default(TColorDialogOptions{})
          .Build();
  return C;
}

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(New<TStringList>()) {}

TColorDialog::~TColorDialog() { FreeObject(FCustomColors); }

void TColorDialog::SetCustomColors(TStrings* V) { FCustomColors->Assign(V); }

// Reads the custom colours from their text lines, runs the form and, on OK only, writes colour and
// custom list back. A cancelled run leaves both unchanged.
bool TColorDialog::Execute() {
  if (FForm) throw EInvalidOperation("The dialog is already open");
  InitApplication();
  // "ColorA" .. "ColorP": the value is the colour in hex; missing or bad ones are white.
  std::vector<TColor> Custom(16, clWhite);
  for (Integer I = 0; I < 16; ++I) {
    String Name = String("Color") + static_cast<char>('A' + I);
    Integer K = FCustomColors->IndexOfName(Name);
    if (K < 0) continue;
    String Line = FCustomColors->Strings(K);
    String V = Trim(Line.substr(Line.find('=') + 1));
    // The '$' prefix makes the conversion read hex. With -1 as the default, bad text fails the
    // range test below, as do values above FFFFFF, and the slot stays white.
    Integer C = StrToIntDef("$" + V, -1);
    if (!V.empty() && C >= 0 && C <= 0xFFFFFF) Custom[I] = static_cast<TColor>(C);
  }
  TOwned<TColorDialogForm> F(TCustomForm::CreateNew<TColorDialogForm>(nullptr));
  FForm = F.get();
  // As in TOpenDialog::Execute, this is destroyed before F, so FForm is cleared ahead of the form
  // being freed.
  struct TForget {
    TColorDialog* D;
    ~TForget() { D->FForm = nullptr; }
  } Forget{this};
  F->Setup(FColor, Custom);
  if (RunForm(F.get()) != mrOk) return false;
  FColor = F->Current();
  FCustomColors->BeginUpdate();
  // The list is written anew with all sixteen lines, so other lines in it are dropped. The hex
  // digits are the TColor value with red in the lowest byte: pure red is written as 0000FF.
  FCustomColors->Clear();
  for (Integer I = 0; I < 16; ++I)
    FCustomColors->Add(String("Color") + static_cast<char>('A' + I) + "=" +
                       IntToHex(static_cast<Integer>(F->Custom()[I]), 6));
  FCustomColors->EndUpdate();
  return true;
}

// Makes the five dialog components known by class name. The helper forms and lists are left out,
// as the code here creates them directly.
void RegisterDialogClasses() {
  RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                   TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass(),
                   TColorDialog::StaticClass()});
}
