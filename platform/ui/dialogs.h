// The dialog components: the file, picture and colour dialogs over the file system, each our
// own modal form (message boxes are in msgbox.h).
//
// Every dialog is a modal form, so in headless tests it answers from the loop script
// (PushLoopStep): a step injects the keys or clicks a user would give.
#pragma once

#include <functional>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/ui/forms.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/stdctrls.h"

// ---- common dialogs ----------------------------------------------------------------------

class TStrings;
class TEdit;
class TImage;
class TLabel;
class TPanel;

// The base of the dialog components: Execute runs the dialog's modal form and answers whether
// it was confirmed. OnShow and OnClose run as the form shows and closes.
class TCommonDialog : public TComponent {
 public:
  explicit TCommonDialog(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool V) { FCtl3D = V; }
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext V) { FHelpContext = V; }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent V) { FOnShow = std::move(V); }
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent V) { FOnClose = std::move(V); }
  virtual bool Execute() = 0;

 protected:
  ~TCommonDialog() override = default;
  // Shows the form modally with OnShow / OnClose around it; the current folder is the same
  // afterwards whatever happened inside.
  TModalResult RunForm(TCustomForm* Form);

 private:
  bool FCtl3D = true;
  THelpContext FHelpContext = 0;
  TNotifyEvent FOnShow, FOnClose;
};

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing,
  ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;
PTypeInfo TypeInfo_TOpenOptions();

// One entry of a filter text "Text files (*.txt)|*.txt|Pictures|*.bmp;*.jpg".
struct TFilterEntry {
  String Name;
  std::vector<String> Patterns;
};
// The entries of a filter text; a name without patterns gets "*". An empty text gives none.
std::vector<TFilterEntry> ParseFilter(const String& Filter);
// Whether a file name matches a pattern with * and ?, ignoring the case of ASCII letters;
// "*.*" matches every name, with or without a dot.
bool MatchesFilePattern(const String& Name, const String& Pattern);

class TFileDialogForm;

// The open dialog: a folder list, a file list filtered by the chosen filter, a name edit and
// the type list. Nothing changes the process's current folder (ofNoChangeDir is how it always
// behaves). There is no read-only check box: ofHideReadOnly is how it always looks, and
// ofReadOnly stays as set. Checks on OK, each a message box under the dialog's title:
//   ofPathMustExist   "<folder>\r\nThe folder does not exist.\r\nCheck the name and try again."
//   ofFileMustExist   "<file>\r\nFile not found.\r\nCheck the file name and try again."
//   ofCreatePrompt    "<file> does not exist.\r\nDo you want to create it?" (Yes/No)
//   ofOverwritePrompt "<file> already exists.\r\nDo you want to replace it?" (save; Yes/No)
// A typed name without extension gets DefaultExt (save: always; open: when the name as typed
// is no file). A typed folder opens it; a typed pattern filters the list. Hidden files show
// with ofForceShowHidden only. A cancelled dialog leaves FileName, Files and FilterIndex as
// they were.
class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& V);
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& V) { FFileName = V; }
  // Every file chosen (one unless ofAllowMultiSelect), as full names.
  TStrings* Files() const { return FFiles; }
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& V) { FFilter = V; }
  // 1-based; follows the type chosen in the dialog.
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer V) { FFilterIndex = V; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& V) { FInitialDir = V; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions V) { FOptions = V; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& V) { FTitle = V; }
  const TNotifyEvent& OnTypeChange() const { return FOnTypeChange; }
  void SetOnTypeChange(TNotifyEvent V) { FOnTypeChange = std::move(V); }
  const TNotifyEvent& OnFolderChange() const { return FOnFolderChange; }
  void SetOnFolderChange(TNotifyEvent V) { FOnFolderChange = std::move(V); }
  const TNotifyEvent& OnSelectionChange() const { return FOnSelectionChange; }
  void SetOnSelectionChange(TNotifyEvent V) { FOnSelectionChange = std::move(V); }
  const TCloseQueryEvent& OnCanClose() const { return FOnCanClose; }
  void SetOnCanClose(TCloseQueryEvent V) { FOnCanClose = std::move(V); }

  bool Execute() override;
  // The form while Execute runs (nullptr otherwise).
  TFileDialogForm* DialogForm() const { return FForm; }

 protected:
  ~TOpenDialog() override;
  virtual bool IsSaveDialog() const { return false; }
  virtual bool HasPreview() const { return false; }
  virtual String DefaultTitle() const { return "Open"; }

 private:
  friend class TFileDialogForm;
  String FDefaultExt, FFileName, FFilter, FInitialDir, FTitle;
  TStrings* FFiles;
  Integer FFilterIndex = 1;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
  TNotifyEvent FOnTypeChange, FOnFolderChange, FOnSelectionChange;
  TCloseQueryEvent FOnCanClose;
  TFileDialogForm* FForm = nullptr;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

 protected:
  ~TSaveDialog() override = default;
  bool IsSaveDialog() const override { return true; }
  String DefaultTitle() const override { return "Save As"; }
};

// With a preview of the chosen picture and its size; the filter starts as every picture kind
// the graphics layer reads.
class TOpenPictureDialog : public TOpenDialog {
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

 protected:
  ~TOpenPictureDialog() override = default;
  bool HasPreview() const override { return true; }
};

class TSavePictureDialog : public TOpenPictureDialog {
 public:
  explicit TSavePictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

 protected:
  ~TSavePictureDialog() override = default;
  bool IsSaveDialog() const override { return true; }
  String DefaultTitle() const override { return "Save As"; }
};

// A list of texts in a sunken box: one selected (or several, with Ctrl and Shift, when
// MultiSelect), keys and wheel move, a typed character goes to the next item starting with
// it, a double click or Return activates.
class TDialogList : public TCustomControl {
 public:
  explicit TDialogList(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const std::vector<String>& Items() const { return FItems; }
  void SetItems(std::vector<String> V);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer V);
  bool Selected(Integer Index) const;
  std::vector<Integer> SelectedIndexes() const;
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool V) { FMultiSelect = V; }
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer V);
  Integer ItemHeight() const { return FItemHeight; }
  Integer VisibleCount();
  // The item's rectangle in the client area (empty when scrolled out of view).
  TRect ItemRect(Integer Index);
  // Draws a mark left of the text (folders get one).
  void SetMarkFolders(bool V) { FMarkFolders = V; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent V) { FOnChange = std::move(V); }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent V) { FOnActivate = std::move(V); }
  void Dispatch(TMessage& M) override;

 protected:
  ~TDialogList() override = default;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void WMVScroll(TMessage& M) override;
  void WMSize(TMessage& M) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  void Select(Integer Index, TShiftState Shift);
  void ScrollIntoView();
  void UpdateScrollBar();
  std::vector<String> FItems;
  std::vector<bool> FSelected;
  Integer FItemIndex = -1;
  Integer FAnchor = -1;
  Integer FTopIndex = 0;
  Integer FItemHeight = 16;
  bool FMultiSelect = false;
  bool FMarkFolders = false;
  TNotifyEvent FOnChange, FOnActivate;
};

// The form of the file dialogs (public for tests and for code that looks at an open dialog).
class TFileDialogForm : public TDialogForm {
 public:
  explicit TFileDialogForm(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Builds the controls for the dialog's settings (once, before showing).
  void Setup(TOpenDialog* Dialog);
  void DoShow() override;  // the name edit, its text selected

  // The folder shown, with a trailing '/'.
  const String& Folder() const { return FFolder; }
  // Shows another folder (made absolute); answers false, changing nothing, when it cannot be
  // read.
  bool ChangeFolder(const String& Dir);
  TDialogList* FolderList() const { return FFolders; }
  TDialogList* FileList() const { return FFileList; }
  TDialogList* TypeList() const { return FTypes; }
  TEdit* NameEdit() const { return FName; }
  TButton* OkButton() const { return FOk; }
  TButton* CancelButton() const { return FCancel; }
  // The preview of the picture dialogs (nullptr in the others) and its size label.
  TImage* Preview() const { return FPreview; }
  TLabel* PreviewLabel() const { return FPreviewLabel; }
  // What OK does: checks the name and, when it passes, ends the dialog.
  void Accept();

 protected:
  ~TFileDialogForm() override = default;

 private:
  void FillLists();
  void TypeChanged();
  void FileSelected();
  void FolderActivated();
  void UpdatePreview(const String& File);
  bool CheckAndSet(const std::vector<String>& Names);
  std::vector<String> TypedNames() const;
  String WithDefaultExt(const String& Path) const;
  bool Ask(const String& Text, UINT Flags);
  TOpenDialog* FDialog = nullptr;
  String FFolder;
  String FPattern;  // a pattern typed in the name edit, over the filter's
  std::vector<TFilterEntry> FFilters;
  TDialogList* FFolders = nullptr;
  TDialogList* FFileList = nullptr;
  TDialogList* FTypes = nullptr;
  TEdit* FName = nullptr;
  TLabel* FFolderLabel = nullptr;
  TButton* FOk = nullptr;
  TButton* FCancel = nullptr;
  TImage* FPreview = nullptr;
  TLabel* FPreviewLabel = nullptr;
};

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption>;
PTypeInfo TypeInfo_TColorDialogOptions();

class TColorDialogForm;

// Picks a colour: 48 basic colours, 16 custom ones (CustomColors "ColorA=RRGGBB" .. "ColorP",
// hex as the class library writes them), red/green/blue edits and a sample. Execute starts at
// Color (system colours as their current value) and, when confirmed, Color is the choice and
// the custom colours are written back. Options are kept for forms that set them; the dialog
// always shows everything.
class TColorDialog : public TCommonDialog {
 public:
  explicit TColorDialog(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  TStrings* CustomColors() const { return FCustomColors; }
  void SetCustomColors(TStrings* V);
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions V) { FOptions = V; }
  bool Execute() override;
  TColorDialogForm* DialogForm() const { return FForm; }

 protected:
  ~TColorDialog() override;

 private:
  TColor FColor = 0;
  TStrings* FCustomColors;
  TColorDialogOptions FOptions;
  TColorDialogForm* FForm = nullptr;
};

class TColorDialogForm : public TDialogForm {
 public:
  explicit TColorDialogForm(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Setup(TColor Initial, const std::vector<TColor>& Custom);
  TColor Current() const { return FCurrent; }
  void SetCurrent(TColor C);
  // Swatches: 0..47 the basic colours, 48..63 the custom ones.
  static constexpr Integer SwatchCount = 64;
  TColor SwatchColor(Integer Index) const;
  // A swatch's rectangle in the form's client area.
  TRect SwatchRect(Integer Index) const;
  // The swatch with the current colour's mark (-1: none).
  Integer SelectedSwatch() const { return FSelected; }
  void SelectSwatch(Integer Index);
  // Puts the current colour into the selected custom swatch (the next one after each add).
  void AddCustom();
  const std::vector<TColor>& Custom() const { return FCustom; }
  TEdit* RedEdit() const { return FEdits[0]; }
  TEdit* GreenEdit() const { return FEdits[1]; }
  TEdit* BlueEdit() const { return FEdits[2]; }
  TButton* OkButton() const { return FOk; }

 protected:
  ~TColorDialogForm() override = default;

 private:
  friend class TColorSwatches;
  void EditsChanged();
  TColor FCurrent = 0;
  std::vector<TColor> FCustom;
  Integer FCustomNext = 0;
  TEdit* FEdits[3] = {nullptr, nullptr, nullptr};
  TCustomControl* FSwatches = nullptr;
  TPanel* FSample = nullptr;
  Integer FSelected = -1;
  TButton* FOk = nullptr;
  bool FUpdating = false;
};

// Registers the dialog components for loading from form texts.
void RegisterDialogClasses();
