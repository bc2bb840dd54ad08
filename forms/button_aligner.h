// Places a dialog's command buttons: a bottom row to the right, a bottom row to the left, or a
// column at the right side, with standard or enlarged sizes, and a separator above a bottom
// panel named "PA_BottomWithLine".
#pragma once

#include <cstdint>

class QAbstractButton;
class QWidget;

namespace lorvik {

struct system_rec_t;

// What a dialog holds of its aligner. Any button may be null.
class IButtonAusrichtung {
 public:
  virtual ~IButtonAusrichtung() = default;
  virtual void AlignButtonsAtBottom(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel, QAbstractButton* BB_Print,
                                    QAbstractButton* BB_Help, QAbstractButton* BB_next, QAbstractButton* BB_next2,
                                    QAbstractButton* BB_next3, bool AdjustSize, int32_t AddSpace) = 0;
  virtual void AlignButtonsAtBottomLeftToRight(QAbstractButton* BB_1, QAbstractButton* BB_2, QAbstractButton* BB_3,
                                               QAbstractButton* BB_4, QAbstractButton* BB_5, QAbstractButton* BB_6,
                                               QAbstractButton* BB_7, bool AdjustSize) = 0;
  virtual void AlignButtonsAtRightSide(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel, QAbstractButton* BB_Print,
                                       QAbstractButton* BB_Help, QAbstractButton* BB_next,
                                       QAbstractButton* BB_next2) = 0;
};

class TButtonAusrichtung : public IButtonAusrichtung {
 public:
  TButtonAusrichtung(system_rec_t* p_system_rec_in, bool UseBigControls_in);

  bool UseBigControls() const { return FUseBigControls; }
  // Sets the size constants: the desktop's big-control factor applies only when Value is true and
  // the GUI settings have big controls on; each size is rounded half to even.
  void SetUseBigControls(bool Value);

  int32_t WidthOfOkButton() const { return FWidthOfOkButton_c; }
  int32_t HeightOfOkButton() const { return FHeightOfOkButton_c; }
  int32_t ButtonDistFromBottom() const { return FButtonDistFromBottom_c; }
  int32_t DistanceBetweenButtons() const { return FDistanceBetweenButtons_c; }
  int32_t BBFontSize() const { return FBBFontSize_c; }

  // Right-aligned bottom row: BB_next3 lands rightmost (AddSpace further left), BB_Ok leftmost;
  // invisible buttons leave no gap.
  void AlignButtonsAtBottom(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel, QAbstractButton* BB_Print,
                            QAbstractButton* BB_Help, QAbstractButton* BB_next, QAbstractButton* BB_next2,
                            QAbstractButton* BB_next3, bool AdjustSize, int32_t AddSpace) override;
  // Left-aligned bottom row of the visible buttons in argument order. A BB_1 that does not sit
  // on a panel gets no separator; the buttons are placed all the same.
  void AlignButtonsAtBottomLeftToRight(QAbstractButton* BB_1, QAbstractButton* BB_2, QAbstractButton* BB_3,
                                       QAbstractButton* BB_4, QAbstractButton* BB_5, QAbstractButton* BB_6,
                                       QAbstractButton* BB_7, bool AdjustSize) override;
  // Column of the visible buttons, each centred in its parent, the first at its own top.
  void AlignButtonsAtRightSide(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel, QAbstractButton* BB_Print,
                               QAbstractButton* BB_Help, QAbstractButton* BB_next,
                               QAbstractButton* BB_next2) override;

 private:
  enum class Mode { Row, Column };
  struct Run {
    int32_t counter = 1;
    int32_t position = 0;
  };
  void PlaceButton(QAbstractButton* b, Run& run, int32_t offset, bool AdjustSize, bool leftToRight, Mode mode);
  void AdjustButtonSize(QAbstractButton* b) const;

  system_rec_t* p_system_rec = nullptr;
  bool FUseBigControls = false;
  int32_t FWidthOfOkButton_c = 80;
  int32_t FHeightOfOkButton_c = 25;
  int32_t FButtonDistFromBottom_c = 3;
  int32_t FDistanceBetweenButtons_c = 6;
  int32_t FBBFontSize_c = 8;
};

// True for a widget that stands for a panel (a frame that holds controls).
bool IsPanel(const QWidget* w);

// The separator of a bottom panel: a sunken line "Be_dyn_BottomWithLine" when `barStyle` is
// false, else a gradient bar "Sh_dyn_BottomWithLine" in the given colours (TColor values), each
// made once per window.
void AddBottomSeparator(QWidget* panel, bool barStyle, uint32_t color, uint32_t colorTo);

}  // namespace lorvik
