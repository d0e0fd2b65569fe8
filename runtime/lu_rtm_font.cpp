// TChildFont, the font overlay.
#include "platform/classes/typinfo.h"
#include "runtime/lu_rtm.h"

// Holds a partial font that ApplyTo lays over a real TFont: an empty name, clNone or an empty
// style set leaves that part of the target as it is. The setters and Assign store first and then
// notify through Changed, so a handler reads the new values.
TClass TChildFont::StaticClass() {
  static TClass C =
      TClassBuilder<TChildFont>("TChildFont", TPersistent::StaticClass())
          .Prop<&TChildFont::Name, &TChildFont::SetName>("Name", TypeInfoOf<String>())
          .Prop<&TChildFont::Color, &TChildFont::SetColor>("Color", TypeInfo_TColor())
          .Default(clNone)
          .Prop<&TChildFont::Style, &TChildFont::SetStyle>("Style", TypeInfo_TFontStyles())
          .Default(TFontStyles{})
          .Build();
  return C;
}

void TChildFont::SetName(const TFontName& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TChildFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TChildFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TChildFont::Changed() {
  if (FOnChange) FOnChange(this);
}

// Writes the fields directly rather than through the setters, so FOnChange runs once for all
// three, even when nothing differs.
void TChildFont::Assign(TPersistent* Source) {
  if (auto* font = dynamic_cast<TFont*>(Source)) {
    FName = font->Name();
    FColor = font->Color();
    FStyle = font->Style();
    Changed();
    return;
  }
  if (auto* child = dynamic_cast<TChildFont*>(Source)) {
    FName = child->FName;
    FColor = child->FColor;
    FStyle = child->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TChildFont::ApplyTo(TFont* Font) const {
  if (!Font) return;
  Font->BeginUpdate();
  try {
    if (!FName.empty()) Font->SetName(FName);
    if (FColor != clNone) Font->SetColor(FColor);
    // Replaces the whole set: a bold overlay on an italic font gives bold only, and an empty one
    // cannot clear the italic.
    if (!FStyle.Empty()) Font->SetStyle(FStyle);
  } catch (...) {
    // Keeps BeginUpdate paired when a setter throws.
    Font->EndUpdate();
    throw;
  }
  Font->EndUpdate();
}
