#include "core/dialog_box.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(DialogBox, WithoutHookAnswersCautiously) {
  struct Case { uint32_t buttons; int32_t autoResult; int32_t expected; };
  const Case cases[] = {
      {dlg_buttons::Yes | dlg_buttons::No, modal_result::None, modal_result::No},
      {dlg_buttons::Yes | dlg_buttons::Cancel, modal_result::None, modal_result::Cancel},
      {dlg_buttons::OK, modal_result::None, modal_result::OK},
      {dlg_buttons::Yes, modal_result::None, modal_result::Yes},
      {dlg_buttons::Yes | dlg_buttons::No, modal_result::Yes, modal_result::Yes},
      {0, modal_result::None, modal_result::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        ShowDialogBox(
            {.message = "q", .type = DialogType::Confirmation, .buttons = c.buttons, .autoCloseResult = c.autoResult}),
        c.expected)
        << c.buttons;
  }
}

TEST(DialogBox, HookReceivesRequestAndIsRestored) {
  DialogBoxRequest seen;
  auto previous = SetDialogBoxHook([&](const DialogBoxRequest& r) {
    seen = r;
    return modal_result::Yes;
  });
  bool flag = false;
  EXPECT_EQ(ShowDialogBox({.message = "Delete?",
                           .type = DialogType::Error,
                           .buttons = dlg_buttons::Yes | dlg_buttons::Cancel,
                           .helpContext = 7,
                           .activeButton = TMsgDlgBtn::mbCancel,
                           .dontShowAgain = &flag,
                           .autoCloseSeconds = 5,
                           .autoCloseResult = modal_result::Cancel}),
            modal_result::Yes);
  EXPECT_EQ(seen.message, "Delete?");
  EXPECT_EQ(seen.type, DialogType::Error);
  EXPECT_EQ(seen.buttons, dlg_buttons::Yes | dlg_buttons::Cancel);
  EXPECT_EQ(seen.helpContext, 7);
  EXPECT_EQ(seen.activeButton, TMsgDlgBtn::mbCancel);
  EXPECT_EQ(seen.formLeft, -1);
  EXPECT_EQ(seen.dontShowAgain, &flag);
  EXPECT_EQ(seen.autoCloseSeconds, 5);
  SetDialogBoxHook(previous);
  EXPECT_EQ(ShowDialogBox({.message = "x", .type = DialogType::Warning}), modal_result::OK);
}

TEST(DialogBox, PlainTextOfLineMarkup) {
  EXPECT_EQ(DialogTextPlain("#(L(Field T.F is missing.)(Continue anyway?))"),
            "Field T.F is missing.\nContinue anyway?");
  EXPECT_EQ(DialogTextPlain("a#(L(x)(y))b"), "ax\nyb");
  EXPECT_EQ(DialogTextPlain("plain"), "plain");
  EXPECT_EQ(DialogTextPlain("#(L(open"), "open");
}

}  // namespace
}  // namespace lorvik
