// What the dialogs share besides their forms: the numeric key filter, the placement rule, the
// fixed-cell colours of the grid styles, section headings, the change mode of the controls and
// form printing.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/system_info.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QTableView;
class QToolBar;
class QWidget;

namespace lorvik {

// Kinds of numeric field (flags): bit 1 allows a leading sign, bit 2 a decimal separator.
namespace num_field {
constexpr int UInt = 0, Int = 1, UFloat = 2, Float = 3;
}

// Filters one typed character of a numeric field holding `text` with the caret at `selStart`.
// Returns the character to insert ("." becomes the decimal separator; backspace, line feed and
// carriage return pass), or 0 when the key is rejected. In an empty field every key passes; an
// exponent "E"/"e" is taken only in the float kinds.
char16_t NumFieldKeyPressEx(const std::u16string& text, int selStart, char16_t key, int flags, char16_t decimalSeparator);

// Applies NumFieldKeyPressEx to the keys typed into a line edit (installed as its event filter);
// `beforeKey`, when given, runs first for every typed character.
class NumFieldFilter : public QObject {
 public:
  NumFieldFilter(QLineEdit* edit, int flags, char16_t decimalSeparator,
                 std::function<void(QLineEdit*)> beforeKey = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int flags_;
  char16_t separator_;
  std::function<void(QLineEdit*)> beforeKey_;
};

// Where a dialog opens. With both positions given, the rectangle is fitted onto the nearest
// monitor and opens there (or, when the point lies on no monitor, keeps the designed rule at
// the fitted point); otherwise it is centred on `centreOn`. Either way a bottom edge past 95 %
// of the screen height moves the top up to 95 % of the height minus the form height, never
// above 0.
struct DialogPlacement {
  int left = 0, top = 0;
  bool designedPosition = false;  // false: the window system's rule (centred) would apply
};
DialogPlacement PlaceDialog(const int* p_form_left, const int* p_form_top, int width, int height,
                            const std::vector<MonitorRect>& monitors, const MonitorRect& centreOn, int screenHeight);

// Fixed-cell colour of a grid for a TMS style number (TColor, blue in the high byte), or none
// for styles that leave it; style 6 takes `buttonFace`.
std::optional<uint32_t> FixedCellColorOfStyle(int tmsStyle, uint32_t buttonFace);

struct system_rec_t;

// A TColor (red in the low byte) as a style-sheet colour.
QString CssRgb(uint32_t color);

// A sunken line on `parent` named "Be_dyn" followed by the number of objects `owner` holds with it.
QFrame* NewBevel(QWidget* parent, QWidget* owner);

// A group box stands for a plain group and for a radio group: only a marked one is a radio group,
// which a read-only dialog disables as a whole.
void MarkRadioGroup(QGroupBox* box);
[[nodiscard]] bool IsRadioGroup(const QGroupBox* box);
// True for a list whose first item shows a check box (a check list).
[[nodiscard]] bool IsCheckList(const QListView* list);
// Switches the editing of a table's cells on or off.
void SetGridEditing(QTableView* table, bool on);
// The tool bar's background drawn as a gradient.
void SetGradientToolBar(QToolBar* bar);

// Makes a label a section heading of the line form: a short sunken line, the text, and a line
// to 5 pixels from the parent's right edge; without a text one line spans the parent. The
// lines are named "Be_dyn" and a number.
void AdaptBreakLine(QLabel* La, const QString& text, bool change_top);

// Makes a label a section heading of the shaded form: the label on a gradient bar "Sh_dyn" and
// a number (5 pixels from both sides of its parent) in the styler's caption colours, bold; a
// label already on such a bar keeps it. Without a text the bar is 4 pixels high.
void AdaptBreakShaded(QLabel* La, const QString& text, bool change_top, const struct TAdvPanelStyler& styler);

// Re-colours a bar made by AdaptBreakShaded ("Sh_dyn..." only) and the labels on it after the
// look changed: under a custom style the style's panel colour darkened by 30 and its text
// colour, else the styler's caption colours; the styler's caption font style plus bold. Without
// styler and custom style only the font style stays.
void AdaptShaderStyle(QWidget* AShader, const struct TAdvPanelStyler* styler);

// Prints `form` fitted to the page of the settings printer as one job; the GUI record's
// IsFormPrint is set meanwhile. A form whose scroll area shows scroll bars is enlarged meanwhile
// to show all of the area's content, then gets its size and scroll positions back, also when
// printing fails. False when the job could not start.
bool FormPrint(QWidget* form, system_rec_t* sys);

}  // namespace lorvik
