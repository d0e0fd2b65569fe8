// The clipboard: text and bitmaps, through the backend (the CLIPBOARD selection under X11,
// in-process when headless).
#pragma once

#include "platform/classes/persistent.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/messages.h"

class TBitmap;

class TClipboard : public TPersistent {
 public:
  TClipboard() = default;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  String AsText() const;
  void SetAsText(const String& Value);
  void SetTextBuf(const String& Value) { SetAsText(Value); }
  // CF_TEXT / CF_UNICODETEXT and CF_BITMAP.
  bool HasFormat(UINT Format) const;
  void Clear();
  // A bitmap goes on the clipboard (Assign(Bitmap)) or comes off it (AssignTo a bitmap).
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  // Several sets in a row count as one change (kept for the class library's shape).
  void Open() { ++FOpen; }
  void Close() {
    if (FOpen > 0) --FOpen;
  }

 private:
  Integer FOpen = 0;
};

TClipboard* Clipboard();
