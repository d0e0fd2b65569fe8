// TRichEdit as a plain multi-line text editor: the edit control's multi-line mode with the
// rich edit's properties. Only plain text is kept (PlainText is stored and answers what it was
// set to; no formatting is read or written either way).
//
//   Alignment       each laid-out line left, right or centred in the text rectangle
//   HideScrollBars  on: a bar that has nothing to scroll hides; off: it stays, disabled
//   Lines           the hard lines of the text (the text without wrapping), editable as a
//                   string list; a line break typed or set is LF
#pragma once

#include "platform/classes/stringlist.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/stdedits.h"

class TCustomRichEdit : public TCustomEdit {
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool V);
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool V) { FPlainText = V; }
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* V) { FLines->Assign(V); }

 protected:
  ~TCustomRichEdit() override;
  Integer LineOffset(Integer LineWidth, Integer AreaWidth) override;
  bool KeepScrollBars() const override { return !FHideScrollBars; }

 private:
  class TRichEditStrings;
  TAlignment FAlignment = taLeftJustify;
  bool FHideScrollBars = true;
  bool FPlainText = false;
  TStrings* FLines;  // a TRichEditStrings over the text
};

class TRichEdit : public TCustomRichEdit {
 public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
