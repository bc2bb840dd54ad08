// Controls that carry an office hint: a bold title and note lines, shown as the control's tool tip.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace lorvik {

struct TAdvHintInfo {
  std::string Title;
  std::vector<std::string> Notes;
};

// The tool-tip text of a hint: the title in bold, then the notes, one a line (rich text).
QString OfficeHintHtml(const TAdvHintInfo& info);

// The hint asked of a control under the mouse.
class ITMSOfficeHint {
 public:
  virtual ~ITMSOfficeHint() = default;
  virtual void GetOfficeHint(const QPoint& PT, TAdvHintInfo*& HintInfo) = 0;
};

// Shows the control's office hint as its tool tip; false when it has neither title nor notes.
bool ShowOfficeHint(QWidget* control, ITMSOfficeHint* hint, const QPoint& globalPos);

// Hint with a title and a text whose line breaks give the note lines.
template <class Base>
class TQTitledHint : public Base, public ITMSOfficeHint {
 public:
  explicit TQTitledHint(QWidget* AOwner = nullptr) : Base(AOwner) {}
  std::string HintTitle;
  std::string HintText;
  void GetOfficeHint(const QPoint&, TAdvHintInfo*& HintInfo) override;

 protected:
  bool event(QEvent* e) override;

 private:
  TAdvHintInfo FHintInfo;
};

// Hint whose title and notes the form fills itself.
template <class Base>
class TQInfoHint : public Base, public ITMSOfficeHint {
 public:
  explicit TQInfoHint(QWidget* AOwner = nullptr) : Base(AOwner) {}
  TAdvHintInfo& HintInfo() { return FAdvHintInfo; }
  void GetOfficeHint(const QPoint&, TAdvHintInfo*& HintInfo) override { HintInfo = &FAdvHintInfo; }

 protected:
  bool event(QEvent* e) override;

 private:
  TAdvHintInfo FAdvHintInfo;
};

using TQOfficeHintCheckBox = TQTitledHint<QCheckBox>;
using TQOfficeHintRadioButton = TQTitledHint<QRadioButton>;
// The office check box and radio button are the same widgets here, kept apart by class.
class TQAdvOfficeHintCheckBox : public TQTitledHint<QCheckBox> {
 public:
  using TQTitledHint<QCheckBox>::TQTitledHint;
};
class TQAdvOfficeHintRadioButton : public TQTitledHint<QRadioButton> {
 public:
  using TQTitledHint<QRadioButton>::TQTitledHint;
};
using TQOfficeHintEdit = TQInfoHint<QLineEdit>;
using TQOfficeHintJvSpinEdit = TQInfoHint<QSpinBox>;

// The caption paint box of a check box or radio button: it draws the caption moved from there.
class TQOfficeHintPaintBox : public TQTitledHint<QWidget> {
 public:
  explicit TQOfficeHintPaintBox(QWidget* parent) : TQTitledHint<QWidget>(parent) {}
  std::string CaptionText;
  QWidget* OwnerControl = nullptr;  // the control it belongs to (its "owner")
  int Tag = 0;                      // right end of the focus frame
  std::function<void(TQOfficeHintPaintBox*, QPainter&)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

extern template class TQTitledHint<QCheckBox>;
extern template class TQTitledHint<QRadioButton>;
extern template class TQTitledHint<QWidget>;
extern template class TQInfoHint<QLineEdit>;
extern template class TQInfoHint<QSpinBox>;

}  // namespace lorvik
