#include "runtime/lu_rtm.h"

#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "runtime/lu_str.h"

// ---- Argument checks ----------------------------------------------------------------------

void CheckNotNegative(Integer Value) {
  if (Value < 0) throw EluError(SValueNegative, {Value});
}

void CheckPositive(Integer Value) {
  if (Value <= 0) throw EluError(SValueNotPositive, {Value});
}

void CheckIndexRange(Integer Index, Integer Count) {
  // Written without Count - 1 so that no count overflows.
  if (Index < 0 || Index >= Count) throw EluError(SIndexOutOfRange, {Index, Count});
}

// ---- Delimited texts ------------------------------------------------------------------------

namespace {

// The items of S in order; '' is one empty item. The text is walked by characters, so a
// separator only ever matches a whole character (never a byte inside a multibyte one).
std::vector<String> SplitPieces(const String& S, Char Sep) {
  std::vector<String> pieces;
  Integer start = 0;
  for (Integer i = 0; i < Length(S);) {
    const Integer at = i;
    if (NextChar(S, i) == Sep) {
      pieces.push_back(S.substr(start, at - start));
      start = i;
    }
  }
  pieces.push_back(S.substr(start));
  return pieces;
}

// Fills a plain local list with the items of S: the lists' own index errors then come from
// the string list, as callers expect.
void FillList(TStringList& List, const String& S, Char Sep) { SplitItems(S, Sep, &List); }

}  // namespace

void SplitItems(const String& S, Char Sep, TStrings* List) {
  if (!List) throw EInvalidPointer("Invalid pointer operation");
  const std::vector<String> pieces = SplitPieces(S, Sep);
  List->BeginUpdate();
  try {
    List->Clear();
    for (const String& p : pieces) List->Add(p);
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

String JoinItems(TStrings* List, Char Sep) {
  if (!List) return String();
  const String sep = CharToUTF8(Sep);
  String result;
  for (Integer i = 0; i < List->Count(); ++i) {
    if (i > 0) result += sep;
    result += List->Strings(i);
  }
  return result;
}

TStringList* CreateItemList(const String& S, Char Sep) {
  TStringList* list = New<TStringList>();
  try {
    SplitItems(S, Sep, list);
  } catch (...) {
    list->Free();
    throw;
  }
  return list;
}

Integer PieceCount(const String& S, Char Sep) {
  Integer n = 1;
  for (Integer i = 0; i < Length(S);)
    if (NextChar(S, i) == Sep) ++n;
  return n;
}

Integer ItemCount(const String& S, Char Sep) { return S.empty() ? 0 : PieceCount(S, Sep); }

String GetItem(const String& S, Integer Index, Char Sep) {
  TStringList list;
  FillList(list, S, Sep);
  return list.Strings(Index);
}

String ReplaceItem(const String& S, Integer Index, const String& Value, Char Sep) {
  TStringList list;
  FillList(list, S, Sep);
  list.SetStrings(Index, Value);
  return JoinItems(&list, Sep);
}

String DeleteItem(const String& S, Integer Index, Char Sep) {
  TStringList list;
  FillList(list, S, Sep);
  list.Delete(Index);
  return JoinItems(&list, Sep);
}

// Seeking Sep + Item + Sep in Sep + S + Sep, with both sides folded, is the same as seeking
// the run of Item's pieces among S's pieces, each pair compared ignoring case; comparing the
// pieces keeps the separator itself out of the case folding (a letter used as separator stays
// a separator) and needs no byte offsets of folded texts.
Integer IndexOfItem(const String& S, const String& Item, Char Sep) {
  if (S.empty()) return -1;
  const std::vector<String> items = SplitPieces(S, Sep);
  const std::vector<String> wanted = SplitPieces(Item, Sep);
  if (wanted.size() > items.size()) return -1;
  for (size_t i = 0; i + wanted.size() <= items.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < wanted.size() && match; ++k)
      match = AnsiSameText(items[i + k], wanted[k]);
    if (match) return static_cast<Integer>(i);
  }
  return -1;
}

bool ContainsItem(const String& S, const String& Item, Char Sep) {
  if (S.empty() || Item.empty()) return false;
  return IndexOfItem(S, Item, Sep) >= 0;
}

bool ContainsAllItems(const String& S, const String& Items, Char Sep) {
  if (Items.empty()) return false;
  TStringList list;  // case-insensitive by default, as the membership test wants
  FillList(list, S, Sep);
  for (const String& item : SplitPieces(Items, Sep))
    if (list.IndexOf(item) < 0) return false;
  return true;
}

String RemoveItem(const String& S, const String& Item, Char Sep) {
  const Integer index = IndexOfItem(S, Item, Sep);
  if (index < 0) return S;
  return DeleteItem(S, index, Sep);
}

String AppendItem(const String& S, const String& Item, Char Sep) {
  if (S.empty()) return Item;
  return S + CharToUTF8(Sep) + Item;
}

String AddUniqueItem(const String& S, const String& Item, Char Sep) {
  if (ContainsItem(S, Item, Sep)) return S;
  return AppendItem(S, Item, Sep);
}

String IncludeItem(const String& S, const String& Item, Char Sep) {
  if (Item.empty() || ContainsItem(S, Item, Sep)) return S;
  return AppendItem(S, Item, Sep);
}

// ---- Utilities --------------------------------------------------------------------------------

bool VarEquals(const Variant& A, const Variant& B) {
  const bool emptyA = A.IsEmpty();
  const bool emptyB = B.IsEmpty();
  if (emptyA || emptyB) return emptyA && emptyB;
  if (!A.IsArray()) {
    if (B.IsArray()) return false;
    try {
      return A == B;
    } catch (const EVariantError&) {
      return false;  // no common kind: not the same value
    }
  }
  if (!B.IsArray()) return false;
  const Integer low = VarArrayLowBound(A, 1);
  const Integer high = VarArrayHighBound(A, 1);
  if (VarArrayLowBound(B, 1) != low || VarArrayHighBound(B, 1) != high) return false;
  for (Integer i = low; i <= high; ++i)
    if (!VarEquals(VarArrayGet(A, i), VarArrayGet(B, i))) return false;
  return true;
}

bool VarIsNullOrEmpty(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

Integer GetMoveTargetIndex(Integer FromIndex, Integer ToIndex, Integer Count, bool Before) {
  if (Before) {
    if (FromIndex < ToIndex && ToIndex > 0) return ToIndex - 1;
  } else {
    // In 64 bits, so that no count or index overflows.
    if (FromIndex > ToIndex && Int64(ToIndex) < Int64(Count) - 1) return ToIndex + 1;
  }
  return ToIndex;
}

Word ShiftStateToMouseKeys(TShiftState Shift) {
  Word keys = 0;
  if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

Integer GetFirstDayOfWeek() {
  const String& digit = FormatSettings.LocaleFirstDayOfWeek;
  Integer d = 0;
  if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '6') d = digit[0] - '0';
  const Integer day = d + 2;
  return day == 8 ? 1 : day;
}
