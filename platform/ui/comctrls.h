// TStatusBar: the strip at the bottom of a form showing a line of status text.
#pragma once

#include "platform/ui/stdctrls.h"

// Shows SimpleText across the whole bar when SimplePanel is on (the only mode the suite's
// forms use); a size grip sits in the bottom-right corner when SizeGrip is on and the bar
// lies at the bottom-right of a sizeable form.
class TStatusBar : public TCustomControl {
 public:
  explicit TStatusBar(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool V);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& V);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool V);

  void Dispatch(TMessage& M) override;

 protected:
  void Paint() override;

 private:
  bool GripShown();
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};
