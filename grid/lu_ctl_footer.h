#pragma once
// A column's footer value: the aggregate shown in the footer under the column (or a fixed value
// when no aggregate is chosen), and the one routine that turns it into the footer's text for
// painting, hints, printing, exporting and best-fit measuring.

#include "grid/lu_ctl_types.h"
#include "runtime/lu_db.h"

class TtxCustomFooterValue : public TzoUniValue {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TCreateArg = TtxCustomColumn*;

  // An empty value of unknown type for Column (may be nil). Unlike a plain value its type
  // stays changeable: the column retypes it whenever its footer state changes.
  explicit TtxCustomFooterValue(TtxCustomColumn* AColumn);

  // The value; from another footer value also Alignment and DisplayFormat.
  void Assign(TPersistent* Source) override;
  // ---- dynamic hooks ----
  // The data type of the column's data, for the aggregates other than count.
  virtual TFieldType GetSourceDataType();
  // The value formatted like the column's data; the value as a string in the base.
  virtual void GetDisplayText(String& Text);

  TtxCustomColumn* Column() const { return FColumn; }
  TzoDefAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TzoDefAlignment Value);
  String DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  // The footer state of the column; fsNone without a column.
  TtxColumnFooterState FooterState() const;
  // The value is part of the form only while it is fixed (fsNone, or no column).
  bool IsDataStored() const override;

 protected:
  // The value's change notification; the column's footer is repainted after it.
  void Changed() override;

 private:
  void RepaintFooter();
  TtxCustomColumn* FColumn;
  TzoDefAlignment FAlignment = talDefault;
  String FDisplayFormat;
};

PTypeInfo TypeInfo_TzoDefAlignment();
PTypeInfo TypeInfo_TzoDefLayout();

// The footer text of Value:
//   NULL                     the value's string form (empty)
//   numeric type             DisplayFormat set: FormatFloat(DisplayFormat, value)
//                            fsCount, fsNone:  FormatFloat("", value) (general form)
//                            other states:     GetDisplayText
//   date/time type           DisplayFormat set: FormatDateTime(DisplayFormat, value)
//                            fsAverage, fsMax, fsMin: GetDisplayText
//                            other states: DateToStr (ftDate), TimeToStr (ftTime),
//                                          DateTimeToStr (otherwise)
//   any other type           the value as a string
void FormatFooterValue(TtxCustomFooterValue* Value, String& Text);
