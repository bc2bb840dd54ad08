// The one dialog function of the system. The foundation only calls it; the program installs the
// box that fits its run: a Qt message box when a person is there, a log writer when unattended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Qt's object type, named only: a pointer to it needs no Qt header or library.
class QObject;

namespace lorvik {

struct system_rec_t;

// Dialog types, in the order the callers number them.
enum class DialogType : int32_t { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Button set bits.
namespace dlg_buttons {
constexpr uint32_t Yes = 1u << 0, No = 1u << 1, OK = 1u << 2, Cancel = 1u << 3, Abort = 1u << 4,
                   Retry = 1u << 5, Ignore = 1u << 6, All = 1u << 7, NoToAll = 1u << 8,
                   YesToAll = 1u << 9, Help = 1u << 10, Close = 1u << 11;
}

// One button of a box, by the value callers pass for the button to focus. mbOK stands for "no
// particular button": every caller that needs no focus passes it.
enum class TMsgDlgBtn : int32_t {
  mbYes = 0, mbNo = 1, mbOK = 2, mbCancel = 3, mbAbort = 4, mbRetry = 5, mbIgnore = 6, mbAll = 7,
  mbNoToAll = 8, mbYesToAll = 9, mbHelp = 10, mbClose = 11
};
// The button set bit of a button.
constexpr uint32_t ButtonBit(TMsgDlgBtn b) { return 1u << static_cast<int32_t>(b); }

// Modal results a box answers with.
namespace modal_result {
constexpr int32_t None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7,
                  Close = 8, Help = 9, All = 12, NoToAll = 13, YesToAll = 14;
}

// What a box shows and how it may be answered. Callers name the fields they need
// (`ShowDialogBox({.message = text, .type = DialogType::Warning})`); the rest keep these defaults.
struct DialogBoxRequest {
  QObject* owner = nullptr;  // the form or widget the box belongs to, or null
  std::string message;  // may hold "#(L(" line markup
  DialogType type = DialogType::Information;
  uint32_t buttons = dlg_buttons::OK;
  int32_t helpContext = 0;
  system_rec_t* systemRec = nullptr;
  TMsgDlgBtn activeButton = TMsgDlgBtn::mbOK;  // the button to focus; mbOK: none in particular
  bool* dontShowAgain = nullptr;        // may be null
  int32_t autoCloseSeconds = 0;         // 0: no auto close
  int32_t autoCloseResult = modal_result::None;
  int32_t formLeft = -1, formTop = -1;  // screen position; either below 0: centred
};

using DialogBoxHook = std::function<int32_t(const DialogBoxRequest&)>;

// The dialog function: shows a message or question through the installed hook and returns its
// modal result. Without a hook the answer is the one an unattended run gives
// (NonInteractiveAnswer).
int32_t ShowDialogBox(const DialogBoxRequest& request);

// Installs the hook for the whole process (an empty hook restores the default) and returns the
// previous one. Not thread-safe: install before work starts.
DialogBoxHook SetDialogBoxHook(DialogBoxHook hook);

// Installs the hook of a run that nobody watches: no box, the text goes to `log` (may be empty)
// with the answer given, and the answer is NonInteractiveAnswer. Returns the previous hook.
DialogBoxHook InstallUnattendedDialogBox(std::function<void(const std::string&)> log);

// The answer a box gives when nobody can press a button: the auto-close result when there is
// one, else the most cautious button offered (No, Cancel, then OK, then the first button).
int32_t NonInteractiveAnswer(const DialogBoxRequest& request);

// The message without its markup codes, as plain lines (for logs and plain boxes).
std::string DialogTextPlain(const std::string& message);

}  // namespace lorvik
