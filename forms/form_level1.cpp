/*
 * Adds menu drawing, language lookups and hint-carrying controls to the level-0 form and falls
 * back on the base class for the rest. SetSystemRec stores the image list that later decides
 * whether xDrawMenueItem draws. A SetOfficeHint overload swaps a plain control for its hint class
 * through ReplaceButtonControl, ReplaceEdit or ReplaceSpinEdit. These copy the state of their
 * kind, let ReplaceCommon take over the place in the form, and then chain the new control's
 * signals to the old one. A later call on the same variable finds the hint class and only changes
 * the hint.
 */
#include "forms/form_level1.h"

#include <QLayout>
#include <memory>

#include "core/sys_record.h"
#include "forms/adapt_class.h"
#include "forms/gui_records.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {

void Tf_form_level1::SetSystemRec(system_rec_t* S) {
  TF_form_level0::SetSystemRec(S);
  // Without a GUI record the list keeps its earlier value; it is not cleared.
  if (SystemGUIRec() != nullptr && SystemGUIRec()->P_steuer_GUI_rec)
    ImageListMenueItem = SystemGUIRec()->P_steuer_GUI_rec->P_MI_Checked_ImageList;
}

// Widens the width passed in, so 100 becomes 128; the height stays as it came.
void Tf_form_level1::xMeasureMenueItem(int& aWidth, int&) { aWidth += 28; }

void Tf_form_level1::xDrawMenueItem(const TMenuItemInfo& item, QPainter& canvas, const QRect& ARect, bool Selected) {
  if (ImageListMenueItem != nullptr) TF_form_level0::xDrawMenueItem(item, canvas, ARect, Selected);
}

int Tf_form_level1::GetCodePageFromLangKey(int32_t key) {
  // Without a text database the answer is 0 and the base class is not asked; a 0 from the text
  // module, or no module, does go on to the base class.
  if (DBText() == nullptr) return 0;
  int cp = DBText()->pDBTextModule ? DBText()->pDBTextModule->TM_Codepage_from_key(key, false) : 0;
  return cp != 0 ? cp : TF_form_level0::GetCodePageFromLangKey(key);
}

int Tf_form_level1::GetCharSetFromLangKey(int32_t key) {
  if (DBText() == nullptr) return 0;
  int cs = DBText()->pDBTextModule ? DBText()->pDBTextModule->TM_CharSet_from_key(key, false) : 0;
  return cs != 0 ? cs : TF_form_level0::GetCharSetFromLangKey(key);
}

bool Tf_form_level1::event(QEvent* e) {
  // The form must be fully created before its texts are switched; the event reaches the base class
  // in either case.
  if (e->type() == FormEventType(FormEventKind::LanguageChange) && form_is_created && DBText() != nullptr &&
      DBText()->pDBTextModule)
    SetDBTextLanguage(DBText(), Sprache_key());
  return TF_form_level0::event(e);
}

// Qt connections cannot be moved to another object: the old control stays, hidden and without a
// name, as a relay owned by the new one, so every handler wired to it keeps firing.
void Tf_form_level1::ReplaceCommon(QWidget* Old, QWidget* New, const QRect& bounds) {
  QWidget* parent = Old->parentWidget();
  // Read while Old is still in its place in the focus chain, because the reparenting below changes
  // that chain.
  QWidget* before = Old->previousInFocusChain();
  New->setParent(parent);
  if (parent != nullptr && parent->layout() != nullptr) {
    // The layout gives up the item it returns: ours to free.
    const std::unique_ptr<QLayoutItem> replaced(parent->layout()->replaceWidget(Old, New));
  }
  New->setGeometry(bounds);
  New->setToolTip(Old->toolTip());
  New->setFocusPolicy(Old->focusPolicy());
  New->setProperty("Tag", Old->property("Tag"));
  const QString name = Old->objectName();
  // isHidden tells an explicit hide only, so a control on a form not yet shown still counts as
  // visible here.
  const bool visible = !Old->isHidden();
  Old->setObjectName(QString());
  Old->setProperty("lorvik_relay", true);
  Old->setFocusPolicy(Qt::NoFocus);
  Old->hide();
  Old->setParent(New);
  QWidget::setTabOrder(before, New);
  New->setObjectName(name);
  New->setVisible(visible);
}

void Tf_form_level1::ReplaceButtonControl(QAbstractButton* Old, QAbstractButton* New) {
  QRect bounds = Old->geometry();
  QString caption = Old->text();
  if (auto* box = static_cast<TQOfficeHintPaintBox*>(TAdaptClass::GetPaintbox(Old))) {
    // The new control covers the old one and its caption box: Old at x 10 and a box at x 30 with
    // width 80 give 30 - 10 + 80 = 100.
    bounds.setWidth(box->x() - Old->x() + box->width());
    if (caption.isEmpty()) caption = QString::fromStdString(box->CaptionText);
    Old->setProperty("lorvik_caption_box", QVariant());
    delete box;  // a sibling widget the new control replaces at once, not at the next event
  }
  // Copied before the connects below, so New's own toggled signal from this line is not passed on
  // to Old.
  New->setChecked(Old->isChecked());
  New->setText(caption);
  ReplaceCommon(Old, New, bounds);
  connect(New, &QAbstractButton::clicked, Old, &QAbstractButton::clicked);
  connect(New, &QAbstractButton::toggled, Old, &QAbstractButton::toggled);
  if (Adapter() != nullptr) {
    Adapter()->AdaptButtonControl(New);
  }
}

void Tf_form_level1::ReplaceEdit(QLineEdit* Old, QLineEdit* New) {
  New->setText(Old->text());
  ReplaceCommon(Old, New, Old->geometry());
  connect(New, &QLineEdit::textChanged, Old, &QLineEdit::textChanged);
  connect(New, &QLineEdit::textEdited, Old, &QLineEdit::textEdited);
  connect(New, &QLineEdit::editingFinished, Old, &QLineEdit::editingFinished);
  connect(New, &QLineEdit::returnPressed, Old, &QLineEdit::returnPressed);
}

void Tf_form_level1::ReplaceSpinEdit(QSpinBox* Old, QSpinBox* New) {
  // The range comes before the value because setValue clamps to the current range: with the
  // default of 0 to 99, a value of 150 would become 99.
  New->setRange(Old->minimum(), Old->maximum());
  New->setValue(Old->value());
  New->setSingleStep(Old->singleStep());
  New->setButtonSymbols(Old->buttonSymbols());
  ReplaceCommon(Old, New, Old->geometry());
  connect(New, &QSpinBox::valueChanged, Old, &QSpinBox::valueChanged);
  connect(New, &QSpinBox::editingFinished, Old, &QSpinBox::editingFinished);
}

void Tf_form_level1::SetOfficeHint(QCheckBox*& C, const std::string& HintTitle, const std::string& HintText) {
  auto* h = dynamic_cast<TQOfficeHintCheckBox*>(C);
  if (h == nullptr) {
    h = new TQOfficeHintCheckBox(this);
    ReplaceButtonControl(C, h);
    C = h;
  }
  h->HintTitle = HintTitle;
  h->HintText = HintText;
}

void Tf_form_level1::SetOfficeHint(QRadioButton*& C, const std::string& HintTitle, const std::string& HintText) {
  auto* h = dynamic_cast<TQOfficeHintRadioButton*>(C);
  if (h == nullptr) {
    h = new TQOfficeHintRadioButton(this);
    ReplaceButtonControl(C, h);
    C = h;
  }
  h->HintTitle = HintTitle;
  h->HintText = HintText;
}

void Tf_form_level1::SetOfficeHint(QLineEdit*& C, const std::string& HintTitle, const std::string& HintText) {
  auto* h = dynamic_cast<TQOfficeHintEdit*>(C);
  if (h == nullptr) {
    h = new TQOfficeHintEdit(this);
    ReplaceEdit(C, h);
    C = h;
  }
  // The title is replaced but the text is appended, so two calls leave two notes under the second
  // title.
  h->HintInfo().Title = HintTitle;
  h->HintInfo().Notes.push_back(HintText);
}

void Tf_form_level1::SetOfficeHint(QSpinBox*& C, const std::string& HintTitle, const std::string& HintText) {
  auto* h = dynamic_cast<TQOfficeHintJvSpinEdit*>(C);
  if (h == nullptr) {
    h = new TQOfficeHintJvSpinEdit(this);
    ReplaceSpinEdit(C, h);
    C = h;
  }
  h->HintInfo().Title = HintTitle;
  h->HintInfo().Notes.push_back(HintText);
}

}  // namespace lorvik
