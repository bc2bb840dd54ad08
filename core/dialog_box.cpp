// Dispatch of the dialog function to the installed box.
#include "core/dialog_box.h"

#include <array>
#include <utility>

namespace lorvik {
namespace {

DialogBoxHook& Hook() {
  static DialogBoxHook hook;
  return hook;
}

}  // namespace

int32_t ShowDialogBox(const DialogBoxRequest& request) {
  if (Hook()) return Hook()(request);
  return NonInteractiveAnswer(request);
}

DialogBoxHook SetDialogBoxHook(DialogBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }

DialogBoxHook InstallUnattendedDialogBox(std::function<void(const std::string&)> log) {
  return SetDialogBoxHook([log = std::move(log)](const DialogBoxRequest& r) {
    const int32_t answer = NonInteractiveAnswer(r);
    if (log) log(DialogTextPlain(r.message) + " -> answered " + std::to_string(answer) + " (no display)");
    return answer;
  });
}

int32_t NonInteractiveAnswer(const DialogBoxRequest& request) {
  if (request.autoCloseResult != modal_result::None) return request.autoCloseResult;
  struct Choice { uint32_t bit; int32_t result; };
  // Cautious first: an unanswered question must never be taken as consent.
  static constexpr std::array<Choice, 12> order{{
      {dlg_buttons::No, modal_result::No},        {dlg_buttons::Cancel, modal_result::Cancel},
      {dlg_buttons::NoToAll, modal_result::NoToAll}, {dlg_buttons::Abort, modal_result::Abort},
      {dlg_buttons::Close, modal_result::Close},  {dlg_buttons::OK, modal_result::OK},
      {dlg_buttons::Ignore, modal_result::Ignore}, {dlg_buttons::Retry, modal_result::Retry},
      {dlg_buttons::Yes, modal_result::Yes},      {dlg_buttons::YesToAll, modal_result::YesToAll},
      {dlg_buttons::All, modal_result::All},      {dlg_buttons::Help, modal_result::Help},
  }};
  for (const auto& c : order)
    if (request.buttons & c.bit) return c.result;
  return modal_result::None;
}

std::string DialogTextPlain(const std::string& message) {
  // A line group reads "#(L(first)(second)(last))": ")(" breaks the line, "))" closes the group.
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    const size_t open = message.find("#(L(", i);
    if (open == std::string::npos) {
      out.append(message, i, std::string::npos);
      break;
    }
    out.append(message, i, open - i);
    size_t p = open + 4;
    const size_t close = message.find("))", p);
    const size_t stop = close == std::string::npos ? message.size() : close;
    while (p < stop) {
      const size_t brk = message.find(")(", p);
      if (brk == std::string::npos || brk >= stop) {
        out.append(message, p, stop - p);
        break;
      }
      out.append(message, p, brk - p);
      out += '\n';
      p = brk + 2;
    }
    i = close == std::string::npos ? message.size() : close + 2;
  }
  return out;
}

}  // namespace lorvik
