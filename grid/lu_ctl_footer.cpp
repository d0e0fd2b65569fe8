// Footer values: a column's aggregate (or fixed value) and its footer text. The column gives
// the value its data type from its footer state; the bindings compute the aggregates and
// format values like the column's data through GetDisplayText.
#include "grid/lu_ctl_footer.h"

#include "grid/lu_ctl.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"

PTypeInfo TypeInfo_TzoDefAlignment() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TzoDefAlignment", {"talDefault", "talLeftJustify", "talRightJustify", "talCenter"});
  return T;
}
PTypeInfo TypeInfo_TzoDefLayout() {
  static PTypeInfo T =
      NewEnumTypeInfo("TzoDefLayout", {"tlaDefault", "tlaTop", "tlaCenter", "tlaBottom"});
  return T;
}

TClass TtxCustomFooterValue::StaticClass() {
  using V = TtxCustomFooterValue;
  static TClass C =
      TClassBuilder<V>("TtxCustomFooterValue", TzoUniValue::StaticClass())
          .Prop<&V::Alignment, &V::SetAlignment>("Alignment", TypeInfo_TzoDefAlignment())
          .Default(talDefault)
          .Prop<&V::DisplayFormat, &V::SetDisplayFormat>("DisplayFormat", TypeInfoOf<String>())
          .Build();
  return C;
}

// The column retypes its footer value whenever its footer state changes (a count is an
// integer, the other aggregates take the column's data type), so the type must stay
// changeable after the first one: a type change converts (and ClearAs leaves nothing to
// convert), while typed writes keep the type the column chose.
TtxCustomFooterValue::TtxCustomFooterValue(TtxCustomColumn* AColumn)
    : TzoUniValue(false, true), FColumn(AColumn) {}

void TtxCustomFooterValue::Assign(TPersistent* Source) {
  TzoUniValue::Assign(Source);
  if (auto* S = dynamic_cast<TtxCustomFooterValue*>(Source)) {
    SetAlignment(S->FAlignment);
    SetDisplayFormat(S->FDisplayFormat);
  }
}

void TtxCustomFooterValue::Changed() {
  TzoUniValue::Changed();
  RepaintFooter();
}

void TtxCustomFooterValue::RepaintFooter() {
  TCustomTabrix* Grid = FColumn ? FColumn->GetGrid() : nullptr;
  if (Grid) Grid->InvalidateFooter(FColumn->GetGridIndex());
}

TFieldType TtxCustomFooterValue::GetSourceDataType() { return ftUnknown; }

void TtxCustomFooterValue::GetDisplayText(String& Text) { Text = AsString(); }

void TtxCustomFooterValue::SetAlignment(TzoDefAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RepaintFooter();
}

void TtxCustomFooterValue::SetDisplayFormat(const String& Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  RepaintFooter();
}

// A value without a column is a fixed value, formatted and stored as under fsNone.
TtxColumnFooterState TtxCustomFooterValue::FooterState() const {
  return FColumn ? FColumn->FooterState() : fsNone;
}

bool TtxCustomFooterValue::IsDataStored() const { return FooterState() == fsNone; }

void FormatFooterValue(TtxCustomFooterValue* Value, String& Text) {
  if (Value->IsNull()) {
    Text = Value->AsString();
    return;
  }
  const TtxColumnFooterState State = Value->FooterState();
  const String& Fmt = Value->DisplayFormat();
  switch (Value->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
      if (!Fmt.empty())
        Text = FormatFloat(Fmt, Value->AsFloat());
      else if (State == fsCount || State == fsNone)
        Text = FormatFloat("", Value->AsFloat());
      else
        Value->GetDisplayText(Text);
      return;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      if (!Fmt.empty())
        Text = FormatDateTime(Fmt, Value->AsDateTime());
      else if (State == fsAverage || State == fsMax || State == fsMin)
        Value->GetDisplayText(Text);
      else if (Value->DataType() == ftDate)
        Text = DateToStr(Value->AsDateTime());
      else if (Value->DataType() == ftTime)
        Text = TimeToStr(Value->AsDateTime());
      else
        Text = DateTimeToStr(Value->AsDateTime());
      return;
    default:
      Text = Value->AsString();
      return;
  }
}
