/*
 * Answers a control's tool-tip request with its office hint. The event overrides pass the request
 * to ShowOfficeHint, which asks the control for its hint through ITMSOfficeHint and shows it as
 * rich text. Events not answered this way go on to the base widget.
 */
#include "forms/office_hint.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace lorvik {

QString OfficeHintHtml(const TAdvHintInfo& info) {
  QString html = QStringLiteral("<b>") + QString::fromStdString(info.Title).toHtmlEscaped() + QStringLiteral("</b>");
  for (const auto& note : info.Notes) html += QStringLiteral("<br>") + QString::fromStdString(note).toHtmlEscaped();
  return html;
}

bool ShowOfficeHint(QWidget* control, ITMSOfficeHint* hint, const QPoint& globalPos) {
  TAdvHintInfo* info = nullptr;
  // The hint stays the property of the control; info starts as null so that a control may leave it
  // unset.
  hint->GetOfficeHint(control->mapFromGlobal(globalPos), info);
  if (info == nullptr || (info->Title.empty() && info->Notes.empty())) {
    QToolTip::hideText();
    return false;
  }
  QToolTip::showText(globalPos, OfficeHintHtml(*info), control);
  return true;
}

namespace {
// Splits at line feeds and drops a carriage return before them; inner and trailing empty lines are
// kept. "a\r\nb\n" gives "a", "b" and "", while an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}
}  // namespace

template <class Base>
void TQTitledHint<Base>::GetOfficeHint(const QPoint&, TAdvHintInfo*& HintInfo) {
  // Rebuilt on every request, so later changes to HintTitle and HintText show; the pointer handed
  // out is to this one member, which the next request overwrites.
  FHintInfo.Title = HintTitle;
  FHintInfo.Notes = Lines(HintText);
  HintInfo = &FHintInfo;
}

namespace {
// True when the event was a tool-tip request answered with the office hint.
bool AnswerToolTip(QWidget* w, ITMSOfficeHint* hint, QEvent* e) {
  return e->type() == QEvent::ToolTip && ShowOfficeHint(w, hint, static_cast<QHelpEvent*>(e)->globalPos());
}
}  // namespace

template <class Base>
bool TQTitledHint<Base>::event(QEvent* e) {
  return AnswerToolTip(this, this, e) || Base::event(e);
}

template <class Base>
bool TQInfoHint<Base>::event(QEvent* e) {
  return AnswerToolTip(this, this, e) || Base::event(e);
}

void TQOfficeHintPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (OnPaint) OnPaint(this, p);
}

void TQOfficeHintPaintBox::mouseReleaseEvent(QMouseEvent* e) {
  // A click on the caption toggles the control.
  if (OwnerControl != nullptr && OwnerControl->isEnabled() && OwnerControl->isVisible() &&
      e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    if (auto* b = qobject_cast<QAbstractButton*>(OwnerControl)) b->click();
  }
  QWidget::mouseReleaseEvent(e);
}

// The member templates are defined in this file, so a further base class needs its instantiation
// here and its extern declaration in the header.
template class TQTitledHint<QCheckBox>;
template class TQTitledHint<QRadioButton>;
template class TQTitledHint<QWidget>;
template class TQInfoHint<QLineEdit>;
template class TQInfoHint<QSpinBox>;

}  // namespace lorvik
