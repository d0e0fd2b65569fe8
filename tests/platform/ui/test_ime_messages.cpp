// Pointer-sized message fields (a control answers CM_GETDATALINK with an object) and the
// input-method properties that forms may set on any windowed control.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"

namespace {

static_assert(sizeof(TMessage{}.WParam) == sizeof(void*));
static_assert(sizeof(TMessage{}.LParam) == sizeof(void*));
static_assert(sizeof(TMessage{}.Result) == sizeof(void*));
static_assert(CM_GETDATALINK == 0xB02D);

struct TFakeLink {
  Integer Id = 7;
};

// A data-aware control in miniature: it answers with its link and echoes the LParam it got.
class TLinkedControl : public TProbeControl {
 public:
  using TProbeControl::TProbeControl;
  TFakeLink Link;
  LPARAM SeenLParam = 0;
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_GETDATALINK) {
      M.Result = reinterpret_cast<LRESULT>(&Link);
      return;
    }
    if (M.Msg == WM_USER + 1) SeenLParam = M.LParam;
    TProbeControl::Dispatch(M);
  }
};

using MessagesAndImeTest = UiTest;

TEST_F(MessagesAndImeTest, PointersTravelWholeInParametersAndResults) {
  TForm* F = MakeForm();
  auto* C = New<TLinkedControl>(F);
  C->SetParent(F);
  RunUntilIdle();
  auto* Got = reinterpret_cast<TFakeLink*>(SendMessage(C->Handle(), CM_GETDATALINK, 0, 0));
  EXPECT_EQ(Got, &C->Link);
  EXPECT_EQ(C->Perform(CM_GETDATALINK, 0, 0), reinterpret_cast<LRESULT>(&C->Link));
  // A control that is not data-aware answers 0.
  TProbeControl* Plain = MakeProbe(F, 60, 0, 20, 20);
  EXPECT_EQ(SendMessage(Plain->Handle(), CM_GETDATALINK, 0, 0), 0);

  // An address above 4 GB survives sending and posting.
  const LPARAM High = static_cast<LPARAM>(0x00007FFF12345678LL);
  SendMessage(C->Handle(), WM_USER + 1, 0, High);
  EXPECT_EQ(C->SeenLParam, High);
  C->SeenLParam = 0;
  PostMessage(C->Handle(), WM_USER + 1, 0, High);
  RunUntilIdle();
  EXPECT_EQ(C->SeenLParam, High);
}

TEST_F(MessagesAndImeTest, ImePropertiesAreStoredAndStreamedWithoutEffect) {
  auto* P = New<TProbeControl>(nullptr);
  FOwned.push_back(P);
  EXPECT_EQ(P->ImeMode(), imDontCare);
  EXPECT_EQ(P->ImeName(), "");
  // At their defaults nothing is written.
  String Text = ComponentToString(P, true);
  EXPECT_EQ(Text.find("Ime"), String::npos) << Text;

  StringToComponent("object P: TProbeControl\n  ImeMode = imDisable\n  ImeName = 'Pinyin'\nend\n",
                    P, true);
  EXPECT_EQ(P->ImeMode(), imDisable);
  EXPECT_EQ(P->ImeName(), "Pinyin");
  Text = ComponentToString(P, true);
  EXPECT_NE(Text.find("ImeMode = imDisable"), String::npos) << Text;
  EXPECT_NE(Text.find("ImeName = 'Pinyin'"), String::npos) << Text;

  // Forms are windowed controls too; every mode name reads back.
  TForm* F = MakeForm(false);
  for (TImeMode M : {imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata,
                     imKata, imChinese, imSHanguel, imHanguel}) {
    F->SetImeMode(M);
    auto* Copy = TCustomForm::CreateNew<TForm>(nullptr);
    FOwned.push_back(Copy);
    StringToComponent(ComponentToString(F, true), Copy, true);
    EXPECT_EQ(Copy->ImeMode(), M);
  }
}

}  // namespace
