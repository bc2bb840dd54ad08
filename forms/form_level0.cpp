/*
 * Gives the program's windows their shared base behaviour: placement from a stored record, links
 * to the shared system record, key routing and an ordered teardown. Constructors that receive a
 * system record set it before the plain state, because the adapter and project ids are read from
 * it. Qt keys pass through HandleKeyPress to FormKeyDown, which tries the MDI frame, then the
 * function-key table, then the form's own navigation. Work for other windows is posted, so it runs
 * after the current handler returns. The form sits in lists shared with others, for text keys,
 * open modal dialogs and a parent's children, and its destructor removes it from them.
 */
#include "forms/form_level0.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

#include "charts/gr_records.h"
#include "charts/graf_rec.h"
#include "charts/svg_file.h"
#include "core/exception_log.h"
#include "core/module_keys.h"
#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "datamodel/tmg_navigation.h"
#include "fileio/monitoring_records.h"
#include "forms/adapt_class.h"
#include "forms/gui_records.h"
#include "forms/hot_key_qt.h"
#include "forms/modal_fix.h"
#include "forms/text_list_dialog.h"
#include "kfields/hierarchy_info.h"
#include "kfields/system_fields.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {

namespace {

// The requests a form makes to the hosting program through DoAction: the group of a closing
// form, and the request that lets go of the data root of a part (the part's key in P[1]).
constexpr int32_t kDoActionGroupFormClosed = 5;
constexpr int32_t kDoActionGroupDataRoot = 4;
constexpr int32_t kDoActionReleaseDataRoot = 12104;
constexpr int32_t kDoActionReleaseDataRootKind = 7;
// Graphic keys whose forms are Murend forms.
constexpr int32_t kMurendGraphicKeys[] = {10230, 10260, 10270, 10280, 10290};

// The sub-window of an MDI child. It takes the focus when its form has no control that can, and
// the keys it leaves (all but those of its keyboard move and size) belong to its form, as they
// would to a window of its own, never to the frame.
class TMdiChildWindow : public QMdiSubWindow {
 protected:
  void keyPressEvent(QKeyEvent* e) override {
    QMdiSubWindow::keyPressEvent(e);
    if (!e->isAccepted()) HandToForm(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QMdiSubWindow::keyReleaseEvent(e);
    if (!e->isAccepted()) HandToForm(e);
  }

 private:
  // The flag breaks a loop: Qt passes a key the form leaves unaccepted up to its parent, which is
  // this sub-window, and its handler would send the key down to the form again.
  void HandToForm(QKeyEvent* e) {
    if (widget() == nullptr || handing_) return;
    handing_ = true;
    e->accept();  // an MDI child form takes every key it sees; a plain widget may leave it
    QCoreApplication::sendEvent(widget(), e);
    handing_ = false;
  }
  bool handing_ = false;
};

// The text access record's collector while text-list forms are registered: each key looked up
// goes to every such form (the lookup does not say which form asked).
void CollectIntoTextListForms(DB_text_t* p, int32_t group, int32_t key, int32_t subkey, bool plural) {
  const std::vector<void*> forms = p->TextListForms;  // a form may register while collecting
  // RegisterTextListForm stores TF_form_level0 pointers as void*, so the cast back has to name
  // exactly that class.
  for (void* f : forms) static_cast<TF_form_level0*>(f)->CollectTextKeys(group, key, subkey, plural ? 1 : 0);
}

}  // namespace

// Only translates the record and touches no window; the result is kept in p_troja until
// ApplyPlacement uses it.
troja_t PlaceForm(const form_rec_t& r, bool hasOwner, int ownerMdiChildren) {
  troja_t t;
  // A stored style outside 0 to 5 becomes sizeable, so a value of 7 never turns into an enum value
  // that no switch handles.
  t.border_style = (r.Border_style >= 0 && r.Border_style <= 5) ? static_cast<TFormBorderStyle>(r.Border_style)
                                                                 : bsSizeable;
  t.width = r.form_width;
  t.height = r.form_height;
  // For these styles zero and negative coordinates count as not set. The flag stays false and
  // ApplyPlacement leaves the window where it is on that axis.
  auto positiveOnly = [&] {
    if (r.form_left > 0) t.has_left = true, t.left = r.form_left;
    if (r.form_top > 0) t.has_top = true, t.top = r.form_top;
  };
  switch (r.form_style) {
    case 1:
      t.form_style = fsNormal;
      positiveOnly();
      break;
    case 2: {
      t.form_style = hasOwner ? fsMDIChild : fsNormal;
      // Each new child is shifted by 20 pixels and the pattern restarts after ten: with 13
      // children open, 13 % 10 = 3 gives an offset of 60.
      const int cascade = hasOwner ? (ownerMdiChildren % 10) * 20 : 0;
      t.has_left = t.has_top = true;
      // Here -99 and below ask for the cascade offset, while -50 is a real position slightly off
      // the edge. Each axis is decided on its own.
      t.left = r.form_left > -99 ? r.form_left : cascade;
      t.top = r.form_top > -99 ? r.form_top : cascade;
      break;
    }
    case 3:
      t.form_style = fsMDIForm;
      break;
    case 4:
      t.form_style = fsStayOnTop;
      positiveOnly();
      break;
    // An unknown style is treated as an MDI child; ApplyPlacement turns it into a normal window
    // when there is no frame to hold it.
    default:
      t.form_style = fsMDIChild;
      positiveOnly();
      break;
  }
  // These are the codes GetPositionAndSize writes: 2 for maximised, 3 for minimised. Any other
  // value gives a normal window.
  t.maximized = r.w_state == 2;
  t.minimized = r.w_state == 3;
  t.tag = r.form_tag;
  t.grafik_key = r.form_grafik_key;
  t.grafik_sub_key = r.form_grafik_sub_key;
  return t;
}

std::string TF_form_level00::GetPositionAndSize(start_form_rec_t&, bool, bool) { return {}; }
int TF_form_level00::GetPositionAndSize(ref_gr_obj_t*& ref_gr_obj) {
  ref_gr_obj = nullptr;
  return 0;
}

// The reverse of PlaceForm: it writes the live placement into the record. Without a graphic record
// r stays untouched, and the result is an empty string either way.
std::string TF_form_level0::GetPositionAndSize(start_form_rec_t& r, bool, bool) {
  if (fp_form_graf_rec == nullptr) return {};
  // The window as placed: the sub-window inside an MDI frame, else the form itself; a
  // maximised or minimised window records where it goes back to.
  const QWidget* w = sub_window_ ? static_cast<const QWidget*>(sub_window_.data()) : this;
  const Qt::WindowStates state = w->windowState();
  // Minimised is tested first, so a window that carries both flags is stored as 3.
  r.w_state = state.testFlag(Qt::WindowMinimized) ? 3 : state.testFlag(Qt::WindowMaximized) ? 2 : 1;
  const QRect normal = r.w_state == 1 ? QRect(w->pos(), w->size()) : NormalRect();
  r.form_left = normal.x();
  r.form_top = normal.y();
  r.form_width = normal.width();
  r.form_height = normal.height();
  r.grafik_key = fp_form_graf_rec->KeyInfo.grafik_key;
  r.grafik_sub_key = fp_form_graf_rec->KeyInfo.grafik_sub_key;
  FreeSubFormList(r.SubFormsList);
  return {};
}

int TF_form_level0::GetPositionAndSize(ref_gr_obj_t*& ref_gr_obj) {
  ref_gr_obj = nullptr;
  return 0;
}

QRect TF_form_level0::NormalRect() const {
  // Sub-windows keep their restore rectangle to themselves: the last one seen in the normal state.
  if (sub_window_) return normal_rect_.isNull() ? QRect(sub_window_->pos(), sub_window_->size()) : normal_rect_;
  // Qt has no normal geometry for a widget that is not a top-level window; the current position
  // and size stand in then.
  const QRect g = normalGeometry();
  return g.isNull() ? QRect(pos(), size()) : g;
}

// Watches the form's own sub-window, on which ApplyPlacement installs it. It only records geometry
// and leaves the event to the base class.
bool TF_form_level0::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
    // A sub-window being destroyed is no QMdiSubWindow any more: the cast answers nil then.
    auto* sw = qobject_cast<QMdiSubWindow*>(watched);
    // Moves and resizes in a maximised or minimised state are ignored, so normal_rect_ keeps the
    // rectangle that NormalRect has to report for them.
    if (sw != nullptr && sw->widget() == this && (sw->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0)
      normal_rect_ = QRect(sw->pos(), sw->size());
  }
  return TF_form_level00::eventFilter(watched, e);
}

void TF_form_level0::ExternalGrec2InternalGrec(ref_gr_obj_t* dest, const ref_gr_obj_t* source) {
  if (dest != nullptr && source != nullptr && dest != source) dest->GetAllPropsFrom(*source);
}

// There are no progress bars at this level, so all four outputs come back null and a caller has to
// test them before use.
void TF_form_level0::GetProgressBars(QProgressBar*& PRB1, QLabel*& LA1, QProgressBar*& PRB2, QLabel*& LA2) {
  PRB1 = PRB2 = nullptr;
  LA1 = LA2 = nullptr;
}

// ---- construction ----

TF_form_level0::TF_form_level0(QWidget* AOwner) : TF_form_level00(nullptr), owner_(AOwner) {
  InitPlain();
  // p_troja is empty here, so only the parent and the kind of window are set; size and position
  // are left alone.
  ApplyPlacement();
}

TF_form_level0::TF_form_level0(QWidget* AOwner, system_rec_t* SystemRec, bool NewGraphicRecs, void* XyzGrec,
                               gr_ini_t* GrIni, graf_rec_t* GrafRec)
    : TF_form_level00(nullptr), owner_(AOwner) {
  // Has to come before InitPlain, which reads the session and data source ids from the record and
  // fills the new adapter from it.
  SetSystemRec(SystemRec);
  InitPlain();
  InitWithSystem(SystemRec, NewGraphicRecs, XyzGrec, GrIni, GrafRec);
  ApplyPlacement();
}

TF_form_level0::TF_form_level0(QWidget* AOwner, system_rec_t* SystemRec, const form_rec_t& FormRec,
                               bool NewGraphicRecs, void* XyzGrec, gr_ini_t* GrIni, graf_rec_t* GrafRec)
    : TF_form_level00(nullptr), owner_(AOwner) {
  auto* ownerForm = dynamic_cast<TF_form_level0*>(AOwner);
  // Counted before this form joins the frame, so the first child gets a cascade offset of 0 and
  // the second one of 20.
  const int children = (ownerForm != nullptr && ownerForm->MdiArea() != nullptr)
                           ? static_cast<int>(ownerForm->MdiArea()->subWindowList().size())
                           : 0;
  p_troja = std::make_unique<troja_t>(PlaceForm(FormRec, AOwner != nullptr, children));
  // ApplyPlacement picks flags and frame by these two members, not by p_troja, so they must be set
  // before it runs.
  form_style_ = p_troja->form_style;
  border_style_ = p_troja->border_style;
  SetSystemRec(SystemRec);
  InitPlain();
  InitWithSystem(SystemRec, NewGraphicRecs, XyzGrec, GrIni, GrafRec);
  setProperty("HelpContext", FormRec.form_helpContext);
  calvex_parent = FormRec.calvex_parent;
  // Lets the parent find this form when the parent is destroyed. The destructor takes the entry
  // out again through NotifyParentMDIChildClose.
  if (calvex_parent != nullptr) calvex_parent->child_list.emplace_back(this);
  if (fp_form_graf_rec != nullptr) {
    // Stored in KeyInfo and not just used once, because a later sprach_wechsel reads the caption
    // keys from there. It has to follow InitWithSystem, which sets the graphic record.
    fp_form_graf_rec->KeyInfo.text_key = FormRec.form_text_key;
    fp_form_graf_rec->KeyInfo.text_sub_key = FormRec.form_text_sub_key;
    SetCaptionFromText(fp_form_graf_rec->KeyInfo.text_group, fp_form_graf_rec->KeyInfo.text_key,
                       fp_form_graf_rec->KeyInfo.text_sub_key);
  }
  ApplyPlacement();
}

void TF_form_level0::InitPlain() {
  can_start_cmm = true;
  CloseQueryHandled = false;
  AdaptClass.reset(CreateAdaptClassDialog(this));
  ConfigureAdapter();
  // Cleared first, so a missing project, session or data source leaves an empty id.
  FGUID_DataSrc = FGUID_Session = FGUID_LM_Y = os::Guid{};
  if (p_system_rec != nullptr && p_system_rec->LORVIK_Project != nullptr) {
    const TKFeldProject& project = *p_system_rec->LORVIK_Project;
    if (const TKFeldProjectObject* session = project.CurrentSession()) {
      FGUID_Session = session->GUID();
      if (const TKFeldProjectObject* id = session->Identifier()) FGUID_LM_Y = id->GUID();
    }
    if (const TKFeldProjectObject* source = project.CurrentDataSource()) FGUID_DataSrc = source->GUID();
  }
  // Stays -1 until InitWithSystem finds the graphic key among kMurendGraphicKeys and sets 1.
  FMurendForm = -1;
  // While this is false FormKeyDown ignores keys, moves are not reported, and a language change
  // neither sets the caption nor repaints.
  form_is_created = false;
  painting_b = false;
  SelfClosing_b = false;
  SetConfig_SubContext = -1;
}

// Does nothing until the adapter, the system record and its GUI record all exist. InitPlain and
// SetSystemRec both call it, so whichever supplies the last piece triggers the copy; repeated
// calls just refresh the settings.
void TF_form_level0::ConfigureAdapter() {
  if (AdaptClass == nullptr || p_system_rec == nullptr || p_system_GUI_rec == nullptr) return;
  TAdaptClassDialog* a = AdaptClass.get();
  if (p_system_rec->p_global_rec != nullptr) a->p_FontInfoRec = p_system_rec->p_global_rec->P_font_info.get();
  a->p_DB_text = p_system_rec->p_DB_text;
  const sys_G_rec_t* g = p_system_GUI_rec->P_sys_GUI_rec.get();
  const steuer_G_rec_t* s = p_system_GUI_rec->P_steuer_GUI_rec.get();
  if (g != nullptr) {
    a->TMSStyle = g->konf_bottom_button_rec.TMSStyle;
    a->VirtuellesKeyboardBeiTabletsImmerAus = g->konf_desktop_rec.VirtuellesKeyboardBeiTabletsImmerAus;
    a->path_hlp = g->konf_path_G_rec.path_WEB_hlp;
    a->help_active = g->konf_path_G_rec.WEB_help_active;
  }
  if (s != nullptr) a->AdvPanelStyler = s->AdvPanelStyler;
  // Captures nothing and gets the text record as an argument, so the callback does not depend on
  // this form staying alive.
  a->ReadText = [](DB_text_t* t, int32_t g2, int32_t k, int32_t sk, int32_t art, bool fail) {
    std::string r;
    GetDBText(t, g2, k, sk, art, fail, r);
    return r;
  };
  if (p_system_rec->p_DB_text != nullptr && p_system_rec->p_DB_text->pDBTextModule)
    a->Sprache_key = p_system_rec->p_DB_text->pDBTextModule->CurrentLanguage();
  a->p_gr_handle_ges = p_gr_handle_ges;
  if (p_system_rec->P_sys_rec != nullptr) a->DebugMode = p_system_rec->P_sys_rec->Debug_Mode;
  a->GlyphOff = true;
}

void TF_form_level0::InitWithSystem(system_rec_t* SystemRec, bool NewGraphicRecs, void* XyzGrec, gr_ini_t* GrIni,
                                    graf_rec_t* GrafRec) {
  SetSystemRec(SystemRec);
  RegisterTextListForm();
  if (NewGraphicRecs) {
    // Handles that are already set are used but not owned. Only those created here go into the
    // own_ members, and DestroyOwned disposes of just those.
    if (p_gr_handle_ges == nullptr) {
      own_gr_handle_ges_ = std::make_unique<gr_handle_ges_t>();
      p_gr_handle_ges = own_gr_handle_ges_.get();
    }
    if (p_gr_handle == nullptr) {
      own_gr_handle_ = std::make_unique<gr_handle_t>();
      p_gr_handle = own_gr_handle_.get();
    }
    InitGrHandleGes(*p_gr_handle_ges);
    InitGrHandle(*p_gr_handle);
    Setp_form_gr_ini(GrIni);
    Setp_form_graf_rec(GrafRec);
    Setp_form_xyz_grec(XyzGrec);
    if (GrafRec != nullptr) {
      // A graphic key of 10260 gives 1 and one of 10250 gives -1; without a graphic record the
      // value from InitPlain stays.
      const int32_t k = GrafRec->KeyInfo.grafik_key;
      FMurendForm = std::ranges::find(kMurendGraphicKeys, k) != std::end(kMurendGraphicKeys) ? 1 : -1;
    }
    if (fp_form_gr_ini != nullptr) SetGrIni(*p_gr_handle_ges, *fp_form_gr_ini);
    bmp_emf_jpg_file_name.clear();
  }
  // The adapter was configured before the handle could be created above, so it needs the pointer
  // again.
  if (AdaptClass != nullptr) AdaptClass->p_gr_handle_ges = p_gr_handle_ges;
  // Runs while form_is_created is still false, so this first pass sets language and fonts but
  // skips the caption and Paint_ges. A virtual call made from a constructor does not reach a
  // derived class yet either.
  sprach_wechsel(this, p_DB_text != nullptr ? p_DB_text->fSysLang : 0);
  form_is_created = true;
}

void TF_form_level0::ApplyPlacement() {
  auto* ownerForm = dynamic_cast<TF_form_level0*>(owner_.data());
  Qt::WindowFlags flags = Qt::Window;
  switch (border_style_) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags |= Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: flags |= Qt::Tool; break;
    default: break;
  }
  if (form_style_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (form_style_ == fsMDIForm) {
    // The area fills the whole frame, and a child finds its frame by asking the owner for it
    // through MdiArea(). This therefore has to be done before children are built.
    mdi_area_ = new QMdiArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mdi_area_);
  }
  const troja_t* t = p_troja.get();
  // Being an MDI child takes an owner that has an area. Having any other owner is not enough, and
  // the form then becomes a normal window below.
  if (form_style_ == fsMDIChild && ownerForm != nullptr && ownerForm->MdiArea() != nullptr) {
    // Inside the frame the sub-window draws the caption; only a border-less form goes without one.
    auto* sub = new TMdiChildWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose);  // as the area's own sub-windows
    // Makes the sub-window the form's parent. From here on deleting the sub-window deletes the
    // form too, which is why the closing and destroying code goes for the sub-window when there is
    // one.
    sub->setWidget(this);
    sub_window_ = ownerForm->MdiArea()->addSubWindow(sub, border_style_ == bsNone ? Qt::FramelessWindowHint
                                                                                 : Qt::WindowFlags());
    // Installed before the first resize and move, so that eventFilter sees their events and
    // normal_rect_ starts with the stored placement.
    sub_window_->installEventFilter(this);
    if (t != nullptr) {
      // Both sides must be positive: a record of 640 by 0 leaves the size to Qt.
      if (t->width > 0 && t->height > 0) sub_window_->resize(t->width, t->height);
      sub_window_->move(t->has_left ? t->left : sub_window_->x(), t->has_top ? t->top : sub_window_->y());
    }
  } else {
    if (form_style_ == fsMDIChild) form_style_ = fsNormal;  // no frame to live in
    // Qt::Window in the flags keeps the form a window of its own although it gets a parent;
    // without it the form would be embedded in its owner. The owner still deletes it along with
    // its other children.
    setParent(owner_.data(), flags);
    if (t != nullptr) {
      if (t->width > 0 && t->height > 0) resize(t->width, t->height);
      move(t->has_left ? t->left : x(), t->has_top ? t->top : y());
    }
  }
  if (t != nullptr) {
    setProperty("Tag", t->tag);
    // Set after size and position, so a top-level window has these to go back to when it is
    // restored.
    if (t->maximized) setWindowState(Qt::WindowMaximized);
    else if (t->minimized) setWindowState(Qt::WindowMinimized);
  }
}

// The body is wrapped in a try because an exception that leaves a destructor ends the program. The
// steps run from the adapter and the children to the shared lists and the data root, while the
// system record is still reachable.
TF_form_level0::~TF_form_level0() {
  try {
    // Goes through SetAdapter so that the adapter's events are detached while the form is still
    // whole.
    SetAdapter(nullptr);
    if (IsMDIChild()) {
      // Child forms go first, last to first, each fully gone before the next.
      while (!child_list.empty()) {
        QPointer<TF_form_level0> c = child_list.back();
        // Taken off the list before the delete, because the child's destructor calls
        // NotifyParentMDIChildClose on this form. That call then finds no entry and leaves the
        // list alone.
        child_list.pop_back();
        if (c) {
          // Deleted now, not later: each child must be gone before the next one goes.
          if (c->SubWindow() != nullptr) delete c->SubWindow();
          else delete c.data();
        }
        // Carries out pending deleteLater calls at once, such as the one for a child's timer. The
        // null receiver makes this apply to the whole application, not just to the child.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }
    // Forms that outlive this one no longer name it their parent.
    for (auto& c : child_list)
      if (c) c->calvex_parent = nullptr;
    child_list.clear();
    if (calvex_parent) calvex_parent->NotifyParentMDIChildClose(this);
    DestroyOwned();
    if (p_DB_text != nullptr) {
      // CollectIntoTextListForms calls every pointer in this list, so a form left in it would be
      // called after its destruction.
      auto& lst = p_DB_text->TextListForms;
      lst.erase(std::remove(lst.begin(), lst.end(), static_cast<void*>(this)), lst.end());
      // The last form out removes the collector, but only the one RegisterTextListForm installs; a
      // collector set by the program stays.
      if (lst.empty() && p_DB_text->CollectTextKeysProc == CollectIntoTextListForms)
        p_DB_text->CollectTextKeysProc = nullptr;
    }
    FTextKeyList.reset();
    p_DB_text = nullptr;
    ReleaseDataRootNode();
    // Worked out after this form has left the list, so it tells whether some other modal dialog is
    // still open.
    bool modalOpen = false;
    if (p_system_GUI_rec != nullptr && p_system_GUI_rec->P_steuer_GUI_rec) {
      auto& open = p_system_GUI_rec->P_steuer_GUI_rec->OpenModalDialogList;
      open.erase(std::remove(open.begin(), open.end(), static_cast<QWidget*>(this)), open.end());
      modalOpen = !open.empty();
    }
    // The last modal form that found an upload running lets the handler go on.
    if (p_system_rec != nullptr && p_system_rec->modul_key == kModulCMM && !modalOpen &&
        p_system_rec->CMMHandler != nullptr && UploadStarted && !InAppClosing && can_start_cmm)
      p_system_rec->CMMHandler->LastModalFormClosed(0, true);
  } catch (...) {
    NotifyHandledException();
    // Destruction always completes.
  }
}

void TF_form_level0::DestroyOwned() {
  p_troja.reset();
  // Both pointers are cleared even when the handles belong to someone else; only handles in the
  // own_ members are disposed of.
  p_gr_handle_ges = nullptr;
  p_gr_handle = nullptr;
  if (own_gr_handle_ges_) DisposeGrHandleGes(own_gr_handle_ges_);
  if (own_gr_handle_) DisposeGrHandle(own_gr_handle_);
}

void TF_form_level0::SetAdapter(std::unique_ptr<TAdaptClassDialog> Value) {
  // The old adapter lets go of the form's events before the assignment destroys it. Passing null
  // just removes the adapter.
  if (AdaptClass != nullptr) AdaptClass->ResetEvents(this);
  AdaptClass = std::move(Value);
}

// ---- system record and language ----

void TF_form_level0::SetSystemRec(system_rec_t* S) {
  p_system_rec = S;
  // With a null record only p_system_rec changes; the GUI, text and font pointers keep their
  // earlier values.
  if (S == nullptr) return;
  if (system_GUI_rec_t* g = SystemGUIRecOf(S)) p_system_GUI_rec = g;
  else (void)RequiresGUIRecord();
  p_DB_text = S->p_DB_text;
  if (S->p_global_rec != nullptr) Setp_FontInfoRec(S->p_global_rec->P_font_info.get());
  if (AdaptClass != nullptr) {
    AdaptClass->p_FontInfoRec = p_FontInfoRec();
    if (p_DB_text != nullptr && p_DB_text->pDBTextModule)
      AdaptClass->Sprache_key = p_DB_text->pDBTextModule->CurrentLanguage();
    ConfigureAdapter();
  }
}

// Only a record marked as a service does without GUI data; a missing record counts as needing it.
bool TF_form_level0::RequiresGUIRecord() {
  return !(p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr && p_system_rec->P_sys_rec->IsService);
}

// Can be called repeatedly: the form is listed once and its key set is kept. The set has to exist
// before keys are collected, since CollectTextKeys drops them without it.
void TF_form_level0::RegisterTextListForm() {
  if (p_DB_text == nullptr) return;
  if (!FTextKeyList) FTextKeyList = std::make_unique<std::set<std::string>>();
  auto& lst = p_DB_text->TextListForms;
  if (std::find(lst.begin(), lst.end(), static_cast<void*>(this)) == lst.end()) lst.push_back(this);
  // The forms provide the keys of the text-list editor; a collector the program set stays.
  if (p_DB_text->CollectTextKeysProc == nullptr) p_DB_text->CollectTextKeysProc = CollectIntoTextListForms;
}

// Group 2, key 45, subkey 0 in the singular become "002;000045;000000;0". The leading zeros make
// the set's text order match the numeric order for values that fit the widths, and the set drops
// repeated lookups.
void TF_form_level0::CollectTextKeys(int32_t TextGroup, int32_t TextKey, int32_t TextSubkey, int32_t SingPlu) {
  if (!FTextKeyList) return;
  // Four 32-bit numbers take at most 11 characters each; with three separators and the final zero
  // that makes 48, so 64 is enough.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%03d;%06d;%06d;%d", TextGroup, TextKey, TextSubkey, SingPlu);
  FTextKeyList->insert(buf);
}

// The adapter keeps its own copy of the language key, so each change is passed on.
// Setp_FontInfoRec does the same for the font record.
void TF_form_level0::SetSprache_key(int32_t key) {
  TF_form_level00::SetSprache_key(key);
  if (AdaptClass != nullptr) AdaptClass->Sprache_key = key;
}

void TF_form_level0::Setp_FontInfoRec(FontInfoRec_t* p) {
  TF_form_level00::Setp_FontInfoRec(p);
  if (AdaptClass != nullptr) AdaptClass->p_FontInfoRec = p;
}

// Answered from the placement record, not from fp_form_graf_rec, so a form built without a
// placement gives 0.
int32_t TF_form_level0::GraphicKey() const { return p_troja ? p_troja->grafik_key : 0; }
int32_t TF_form_level0::GraphicSubKey() const { return p_troja ? p_troja->grafik_sub_key : 0; }

void TF_form_level0::form_sprach_wechsel(QObject* Sender) {
  TF_form_level00::form_sprach_wechsel(Sender);
  if (AdaptClass != nullptr) {
    QFont f = font();
    // Works on a copy, so setFont is called only when the adapter changed something; each setFont
    // would otherwise spread a font change through the child controls.
    AdaptClass->AdaptFont(f, false);
    if (f != font()) setFont(f);
    AdaptClass->DoSprachwechsel(this);
  }
}

void TF_form_level0::sprach_wechsel(QObject* Sender, int32_t NewKey) {
  // When the module returns false the language keys stay as they are, but the texts below are
  // still read and set again.
  if (p_DB_text != nullptr && p_DB_text->pDBTextModule && p_DB_text->pDBTextModule->SetCurrentLanguage(NewKey, false)) {
    // Lookups read the record's language: it follows the module, or the texts stay in the old one.
    p_DB_text->fCurrLang = NewKey;
    if (NewKey != Sprache_key()) {
      SetSprache_key(NewKey);
      if (p_gr_handle_ges != nullptr) p_gr_handle_ges->Country_code = NewKey;
    }
  }
  form_sprach_wechsel(Sender);
  if (fp_form_graf_rec != nullptr && form_is_created) {
    // A caption set through SetIndivCaption wins only when both group and key are positive;
    // otherwise the graphic record's keys are used.
    if (IndivCaptGrp > 0 && IndivCaptKey > 0) SetCaptionFromText(IndivCaptGrp, IndivCaptKey, IndivCaptSubkey);
    else
      SetCaptionFromText(fp_form_graf_rec->KeyInfo.text_group, fp_form_graf_rec->KeyInfo.text_key,
                         fp_form_graf_rec->KeyInfo.text_sub_key);
    Paint_ges(Sender);
  }
}

void TF_form_level0::SetCaptionFromText(int32_t G, int32_t K, int32_t S) {
  // A missing group falls back to 2, but a missing key leaves the caption as it is: (0, 45, 0)
  // reads group 2, key 45, while (3, 0, 0) does nothing.
  if (G <= 0) G = 2;
  if (K <= 0) return;
  std::string text;
  GetDBText(p_DB_text, G, K, S, 0, false, text);
  SetCxCaption(text);
  if (FOfficeTab.IsSet()) ReSetOfficeTab();
  else BuildCxTabCaption(font());
}

void TF_form_level0::SetOfficeTab(const TOfficeTab& Value) {
  FOfficeTab = Value;
  if (FOfficeTab.IsSet())
    FOfficeTab.bar->setTabText(FOfficeTab.index, QString::fromStdString(BuildCxTabCaption(FOfficeTab.bar->font())));
}

void TF_form_level0::AdaptSysFonts() {
  TF_form_level00::AdaptSysFonts();
  if (AdaptClass == nullptr) return;
  QFont f = QApplication::font();
  AdaptClass->AdaptFont(f, true);
  // Set for the tooltip class, so it changes the tooltips of the whole application and not only
  // those of this form.
  QApplication::setFont(f, "QToolTip");
}

// With a factor of 1.5, 3 becomes 4.5 and gives 4, while 5 becomes 7.5 and gives 8. Without
// BigControls the value comes back unchanged.
int TF_form_level0::ScaleBigControls(int Value) const {
  if (p_system_GUI_rec != nullptr && p_system_GUI_rec->P_sys_GUI_rec &&
      p_system_GUI_rec->P_sys_GUI_rec->konf_desktop_rec.BigControls)
    // Halves to even, as the button aligner rounds the same factor.
    return static_cast<int>(std::nearbyint(Value * p_system_GUI_rec->P_sys_GUI_rec->konf_desktop_rec.BigControlFactor));
  return Value;
}

void TF_form_level0::AdaptControls() { form_sprach_wechsel(this); }

// ---- keys ----

void TF_form_level0::ShowTextListEditor() {
  std::vector<std::string> keys;
  // The dialog gets a sorted copy, so lookups made while it is open can add to the set without
  // disturbing it.
  if (FTextKeyList) keys.assign(FTextKeyList->begin(), FTextKeyList->end());
  TextListDialog dlg(p_system_rec, &keys, this);
  dlg.exec();
}

void TF_form_level0::PostCloseToSelf() {
  // Inside a frame the sub-window has to close; closing only the form would leave its empty shell
  // behind.
  QWidget* target = sub_window_ ? static_cast<QWidget*>(sub_window_.data()) : this;
  // Queued because closing may delete the form, which must not happen while its key handler is
  // still running.
  QMetaObject::invokeMethod(target, "close", Qt::QueuedConnection);
}

// Key is both input and output: setting it to 0 tells the caller that the key is used up. The
// checks run in order of priority, and an early return keeps a key from triggering two actions.
void TF_form_level0::FormKeyDown(QObject*, uint16_t& Key, TShiftState Shift) {
  if (!form_is_created) return;
  // Only these three modifiers count, so other bits in Shift do not stop a shortcut from matching.
  const TShiftState mods = Shift & (ssShift | ssAlt | ssCtrl);
  if (Key == vk::L && mods == (ssCtrl | ssAlt) && p_DB_text != nullptr) {
    const auto& lst = p_DB_text->TextListForms;
    if (std::find(lst.begin(), lst.end(), static_cast<void*>(this)) != lst.end()) ShowTextListEditor();
  }
  // The MDI frame gets the first say over keys of its buttons.
  TF_form_level0* F = this;
  // Climbs from child to owner until it meets a form that is no MDI child. An owner of another
  // class ends the climb early.
  while (F->IsMDIChild()) {
    auto* o = dynamic_cast<TF_form_level0*>(F->FormOwner());
    if (o == nullptr) break;
    F = o;
  }
  if (F->FormStyle() == fsMDIForm && F->KeyToButtonClick(Key, Shift, false)) {
    // The click is posted because it may close this form; it runs once this handler has returned.
    QCoreApplication::postEvent(F, new TFormEvent(FormEventKind::KeyToButtonClick, Key, ShiftStateToInt(Shift)));
    Key = 0;
    return;
  }
  steuer_G_rec_t* sg = p_system_GUI_rec != nullptr ? p_system_GUI_rec->P_steuer_GUI_rec.get() : nullptr;
  // Modal forms skip the function-key table, so such a key cannot start an action in the main form
  // behind them this way.
  if (!isModal() && p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr &&
      p_system_rec->P_steuer_rec != nullptr && sg != nullptr && sg->p_mdi_form != nullptr && Key != 0) {
    auto params = std::make_unique<DoActionParams_rec_t>();
    const sys_G_rec_t* sys_gui = p_system_GUI_rec->P_sys_GUI_rec.get();
    if (FindFunctionKey(sys_gui != nullptr ? &sys_gui->konf_bottom_button_rec : nullptr, Key, Shift, params->Fkt_group,
                        params->Fkt_nummer, params->Fkt_sub_nummer, params->Fkt_zus_nummer, params->Fkt_Str_Param)) {
      params->Sender = parentWidget();
      params->ToDoParam = params->Fkt_group == 1 ? 0xC100 : 0;
      // Qt owns a posted event and the event owns params, so nothing is freed here.
      QCoreApplication::postEvent(sg->p_mdi_form, new TDoActionEvent(std::move(params)));
      Key = 0;
      return;
    }
  }
  // Reached only by keys not taken above. Escape and the arrow and page keys leave Key as it is,
  // so HandleKeyPress decides whether a control gets them as well.
  if (mods == 0 || mods == ssCtrl) {
    const bool ctrl = mods == ssCtrl;
    switch (Key) {
      case vk::Escape: PostCloseToSelf(); break;
      // Navigation is dropped while painting_b is set, so a held arrow key does not start a move
      // in the middle of a repaint.
      case vk::Up: if (!painting_b) merkmal_wechsel_r(this, 1, false, nullptr); break;
      case vk::Down: if (!painting_b) merkmal_wechsel_v(this, 1, false, nullptr); break;
      case vk::Prior:
        if (!painting_b) ctrl ? gruppe_wechsel_r(this, 1) : merkmal_wechsel_r(this, 1, false, nullptr);
        break;
      case vk::Next:
        if (!painting_b) ctrl ? gruppe_wechsel_v(this, 1) : merkmal_wechsel_v(this, 1, false, nullptr);
        break;
      case vk::F1:
        if (AdaptClass != nullptr) {
          std::string lang;
          if (p_DB_text != nullptr && p_DB_text->pDBTextModule)
            lang = p_DB_text->pDBTextModule->GetSystemLanguageTableName();
          const std::string path = p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr
                                       ? p_system_rec->P_sys_rec->path_hlp
                                       : std::string();
          AdaptClass->CheckShowWebHelp(path, lang, property("HelpContext").toInt(), true, 15);
        }
        // Cleared even when there is no adapter to show help, so F1 goes no further.
        Key = 0;
        break;
      default: break;
    }
  }
  // Unlike the function keys above, this one has no isModal check and so also works from a modal
  // form.
  if (Key == vk::K && mods == (ssCtrl | ssAlt) && p_system_rec != nullptr && p_system_rec->P_steuer_rec != nullptr &&
      sg != nullptr && sg->p_mdi_form != nullptr) {
    auto params = std::make_unique<DoActionParams_rec_t>();
    params->Sender = parentWidget();
    params->Fkt_group = 5;
    params->Fkt_nummer = 9383;
    params->Fkt_sub_nummer = 1;
    QCoreApplication::postEvent(sg->p_mdi_form, new TDoActionEvent(std::move(params)));
    Key = 0;
  }
}

// In preview the form sees a key before the focused control does. An arrow key then moves the
// form's selection and still goes on to the base class; outside preview it stops here. The
// original code is kept in before because FormKeyDown may change key.
bool TF_form_level0::HandleKeyPress(QKeyEvent* e, bool preview) {
  uint16_t key = 0;
  TShiftState shift = 0;
  if (HotKeyOfKeyEvent(*e, key, shift)) {
    const uint16_t before = key;
    FormKeyDown(this, key, shift);
    if (key == 0) return true;
    // The form's own navigation keys stop here; a control the form saw them for still gets them.
    if (!preview && (before == vk::Escape || before == vk::Up || before == vk::Down || before == vk::Prior ||
                     before == vk::Next))
      return true;
  }
  return TF_form_level00::HandleKeyPress(e, preview);
}

// Turns the wheel into a page key, so it follows the same rules as the keyboard, and Ctrl with the
// wheel changes the group. Only the sign counts: a delta of 240 moves as far as one of 120.
void TF_form_level0::wheelEvent(QWheelEvent* e) {
  if (p_system_rec != nullptr && p_system_rec->modul_key != 26 && p_system_rec->modul_key != kModulCMM) {
    // One notch, one page move.
    uint16_t key = e->angleDelta().y() > 0 ? vk::Next : vk::Prior;
    FormKeyDown(this, key, QtModifiersToShiftState(e->modifiers()));
    e->accept();
    return;
  }
  TF_form_level00::wheelEvent(e);
}

// Handles the events that forms post to themselves and each other. True means the event is
// finished, even where a condition kept it from having an effect.
bool TF_form_level0::event(QEvent* e) {
  if (e->type() == FormEventType(FormEventKind::AfterShow)) {
    DoOnAfterFormShowNotification();
    return true;
  }
  if (e->type() == FormEventType(FormEventKind::ForwardToFrame)) {
    auto* fe = static_cast<TFormEvent*>(e);
    auto* o = dynamic_cast<TF_form_level0*>(owner_.data());
    // Each frame posts the request on to its own owner, so it climbs until an owner is missing or
    // is no MDI frame.
    if (fe->wparam() == kForwardToFrameParam && o != nullptr && o->FormStyle() == fsMDIForm)
      QCoreApplication::postEvent(o, new TFormEvent(FormEventKind::ForwardToFrame, kForwardToFrameParam, 0));
    return true;
  }
  if (e->type() == FormEventType(FormEventKind::FrameKeyDown)) {
    auto* fe = static_cast<TFormEvent*>(e);
    // A key code outside the 16-bit range is no key.
    if (form_style_ == fsMDIForm && fe->wparam() >= 0 && fe->wparam() <= 65535) {
      uint16_t key = static_cast<uint16_t>(fe->wparam());
      // The modifiers are read when the event arrives, not when it was posted.
      FormKeyDown(this, key, QtModifiersToShiftState(QGuiApplication::queryKeyboardModifiers()));
    }
    return true;
  }
  if (e->type() == FormEventType(FormEventKind::FensterSchliessen)) {
    // Deferred, since the form is still inside its own event handler. With a sub-window the form
    // goes along as its child.
    if (sub_window_) sub_window_->deleteLater();
    else deleteLater();
    return true;
  }
  if (e->type() == FormEventType(FormEventKind::LanguageChange)) return true;
  if (e->type() == QEvent::WhatsThis) return true;  // F1 is FormKeyDown's
  return TF_form_level00::event(e);
}

void TF_form_level0::FormShow() {
  TF_form_level00::FormShow();
  // Reset on each show, because a form that was only hidden on closing can be shown again.
  InAppClosing = false;
  UploadStarted = false;
  if (isModal()) {
    if (p_system_GUI_rec != nullptr && p_system_GUI_rec->P_steuer_GUI_rec)
      p_system_GUI_rec->P_steuer_GUI_rec->OpenModalDialogList.push_back(this);
    // A form that does not tell the handler keeps UploadStarted false, so its destruction does
    // not either.
    if (p_system_rec != nullptr && p_system_rec->modul_key == kModulCMM && p_system_rec->CMMHandler != nullptr &&
        TellsCmmOfModalShow()) {
      // Read before the handler is told about the form, so it keeps the state from before the form
      // appeared. The destructor uses it to decide whether to report the last modal form as
      // closed.
      UploadStarted = p_system_rec->CMMHandler->UploadRunning();
      p_system_rec->CMMHandler->ModalFormShown(0, true);
    }
    // FormClose deletes the timer and clears the pointer, so each modal showing gets one timer and
    // repeated shows do not stack them.
    if (FAppEvents == nullptr) {
      // The idle check of a modal form: bring it back above any window that came over it.
      FAppEvents = new QTimer(this);
      FAppEvents->setInterval(250);
      connect(FAppEvents, &QTimer::timeout, this, [this] {
        // An exception must not leave the slot, because Qt's event loop does not support
        // exceptions passing through it.
        try {
          if (isModal() && isVisible()) TModalFix::FixModalWindow(this, false);
        } catch (...) {
          NotifyHandledException();  // the next tick tries again
        }
      });
      FAppEvents->start();
    }
  }
  // Takes one override cursor off Qt's stack, such as a wait cursor set while the form was
  // opening; with an empty stack it does nothing.
  QApplication::restoreOverrideCursor();
  // Posted so that the notification runs after the current show handling has finished.
  QCoreApplication::postEvent(this, new TFormEvent(FormEventKind::AfterShow));
}

void TF_form_level0::FormClose(QObject*, TCloseAction& Action) {
  if (IsMDIChild())
    if (auto* o = dynamic_cast<TF_form_level0*>(owner_.data())) o->NotifyMDIChildClose(this);
  if (p_system_rec != nullptr && p_system_rec->DoAction) {
    try {
      DoActionArgs_t a;
      a.Sender = this;
      a.Action = kDoActionGroupFormClosed;
      p_system_rec->DoAction(a);
    } catch (...) {
      NotifyHandledException();  // the form closes all the same
    }
  }
  // The configuration is passed while the form is still whole. Clearing the flag keeps a reused
  // form from passing it again on its next close without a new request.
  if ((SetConfigProc && RefObject != nullptr) || SaveConfigOnClose) {
    PassConfig();
    SaveConfigOnClose = false;
  }
  if (FAppEvents != nullptr) {
    FAppEvents->stop();
    FAppEvents->deleteLater();  // a child of the form: freed with it at the latest
    FAppEvents = nullptr;
  }
  // Comes last and overrides whatever Action held before: an MDI child is freed, while other forms
  // keep the action they came with.
  if (IsMDIChild()) Action = TCloseAction::caFree;
}

// Turns the close action into Qt terms: caNone ignores the event and the window stays open, caHide
// accepts it and keeps the object, caFree also has Qt delete the form after closing.
void TF_form_level0::closeEvent(QCloseEvent* e) {
  TCloseAction action = TCloseAction::caHide;
  FormClose(this, action);
  if (action == TCloseAction::caNone) {
    e->ignore();
    return;
  }
  if (action == TCloseAction::caFree) {
    if (sub_window_) sub_window_->setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose);
  }
  e->accept();
}

QLabel* TF_form_level0::ImageLabel() const { return p_Image.data(); }

void TF_form_level0::SetImageLabel(QLabel* Label) { p_Image = Label; }

// A null Object keeps FormClose from passing the configuration even with a Proc, unless
// SaveConfigOnClose is set.
void TF_form_level0::SetConfigTarget(std::function<void(const std::string&)> Proc, void* Object) {
  SetConfigProc = std::move(Proc);
  RefObject = Object;
}

// Only stores the keys; the caption changes at the next sprach_wechsel. A group or key of 0 goes
// back to the graphic record's caption.
void TF_form_level0::SetIndivCaption(int32_t Group, int32_t Key, int32_t Subkey, int32_t Plural) {
  IndivCaptGrp = Group;
  IndivCaptKey = Key;
  IndivCaptSubkey = Subkey;
  IndivCaptPlural = Plural;
}

void TF_form_level0::moveEvent(QMoveEvent* e) {
  TF_form_level00::moveEvent(e);
  if (form_is_created && OnFormMove) OnFormMove(this);
}

// Called from the child's destructor, so Sender is only compared and never used as a form.
void TF_form_level0::NotifyParentMDIChildClose(TF_form_level0* Sender) {
  auto it = std::find(child_list.begin(), child_list.end(), Sender);
  if (it != child_list.end()) child_list.erase(it);
}

void TF_form_level0::NotifyToolBarChange(QObject*) {
  if (owner_) QCoreApplication::postEvent(owner_.data(), new TFormEvent(FormEventKind::ToolBarChange));
}

void TF_form_level0::GetRemainingClientSize(int32_t& RestWidth, int32_t& RestHeight) {
  RestWidth = width();
  RestHeight = height();
}

// ---- nodes ----

TMGList_rec_t* TF_form_level0::TMGList() const {
  if (p_system_rec == nullptr || p_system_rec->p_kernel_data_rec == nullptr) return nullptr;
  return GetTMGList(static_cast<const kernel_data_rec_t*>(p_system_rec->p_kernel_data_rec));
}

// Only forgets the references; the nodes themselves are not deleted.
void TF_form_level0::Reset_TMGNodes() {
  if (p_gr_handle == nullptr) return;
  p_gr_handle->TMGNode_grp = p_gr_handle->TMGNode_x = p_gr_handle->TMGNode_y = p_gr_handle->TMGNode_z = nullptr;
}

TTMGNode* TF_form_level0::GetCurrentXNode() { return p_gr_handle != nullptr ? p_gr_handle->TMGNode_x : nullptr; }

// Returns 1 without a current node and 0 with one. The value and field outputs are 0 in both cases
// at this level.
int TF_form_level0::GetCurrentNodeInfo(TTMGNode*& Node, int32_t& WertNr, int32_t& KFeld, int32_t& KFeldSubKey) {
  WertNr = KFeld = KFeldSubKey = 0;
  Node = p_gr_handle != nullptr ? p_gr_handle->TMGNode_x : nullptr;
  return Node == nullptr ? 1 : 0;
}

int TF_form_level0::GetCurrentNodeInfo(TTMGNode*& Node) {
  int32_t w = 0, k = 0, sk = 0;
  return GetCurrentNodeInfo(Node, w, k, sk);
}

int TF_form_level0::GetCurrentNodeInfo(int32_t& NodeTyp, int32_t& Teilnr, int32_t& MerkmalNr, int32_t& GruppeNr) {
  int32_t w = 0, k = 0, sk = 0;
  return GetCurrentNodeInfo(NodeTyp, Teilnr, MerkmalNr, GruppeNr, w, k, sk);
}

int TF_form_level0::GetCurrentNodeInfo(int32_t& NodeTyp, int32_t& Teilnr, int32_t& MerkmalNr, int32_t& GruppeNr,
                                       int32_t& WertNr, int32_t& KFeld, int32_t& KFeldSubKey) {
  TTMGNode* node = nullptr;
  const int r = GetCurrentNodeInfo(node, WertNr, KFeld, KFeldSubKey);
  // A node without data also gives zeros, yet the result is still 0, since it tells only whether
  // there is a node.
  if (r != 0 || node == nullptr || node->PTMGData == nullptr) {
    NodeTyp = Teilnr = MerkmalNr = GruppeNr = 0;
  } else {
    NodeTyp = node->GetTyp();
    Teilnr = node->PTMGData->Teil_Nr;
    MerkmalNr = node->PTMGData->Merkmal_Nr;
    GruppeNr = node->PTMGData->Gruppe_Nr;
  }
  return r;
}

// Moves the form off a node that is being deleted. MerkmalNr 0 stands for the whole part: with the
// form at part 7, Merkmal 3, the calls (7, 0) and (7, 3) move it and (7, 4) does not.
void TF_form_level0::NotifyNodeDelete(QObject*, int32_t TeilNr, int32_t MerkmalNr, int32_t) {
  TTMGNode* x = GetCurrentXNode();
  if (x == nullptr || x->PTMGData == nullptr || x->PTMGData->Teil_Nr != TeilNr) return;
  if (MerkmalNr != 0 && MerkmalNr != x->PTMGData->Merkmal_Nr) return;
  TMGList_rec_t* list = TMGList();
  if (list == nullptr) return;
  TTMGNode* found = nullptr;
  // The previous node is tried first and the next one only if that fails. When neither exists the
  // form stays where it is.
  if (TMGGetPrevMerkmalInTree(list, found, x, false, 1) != kNavFound || found == nullptr) {
    found = nullptr;
    if (TMGGetNextMerkmalInTree(list, found, x, false, 1, false) != kNavFound) found = nullptr;
  }
  if (found == nullptr) return;
  // The shared current node is changed before the form switches, so code that reads it during the
  // switch finds the new one.
  if (p_system_rec != nullptr && p_system_rec->p_tm_num_rec != nullptr)
    p_system_rec->p_tm_num_rec->SetTMGNode_x(found);
  Teil_merkmal_wechsel(this, found, nullptr, false, nullptr);
}

void TF_form_level0::ReleaseDataRootNode() {
  if (DataRootNode == nullptr || DataRootNode->PTMGData == nullptr) return;
  auto* kernel = p_system_rec != nullptr ? static_cast<kernel_data_rec_t*>(p_system_rec->p_kernel_data_rec) : nullptr;
  // The info and the key are taken from the node now, because the node may be gone after the
  // DoAction call below.
  THierarchieInfo* info = FindHierarchieInfo(kernel, DataRootNode->PTMGData->SourceID);
  int32_t key[3] = {DataRootNode->PTMGData->Teil_Nr, DataRootNode->PTMGData->Merkmal_Nr,
                    DataRootNode->PTMGData->Gruppe_Nr};
  auto* frame = dynamic_cast<TF_form_level0*>(owner_.data());
  if (frame != nullptr && frame->FormStyle() == fsMDIForm && frame->MdiArea() != nullptr) {
    const auto subs = frame->MdiArea()->subWindowList();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
      auto* f = dynamic_cast<TF_form_level0*>((*it)->widget());
      // Passes over this form, windows that hold a data root of their own, and forms without a
      // graphic handle.
      if (f == nullptr || f == this || f->DataRootNode != nullptr || f->p_gr_handle == nullptr) continue;
      auto samePart = [&](TTMGNode* n) {
        // Only the part number is compared, so a window showing any Merkmal of the released part
        // matches.
        return n != nullptr && n->PTMGData != nullptr && n->PTMGData->Teil_Nr == key[0];
      };
      if (samePart(f->p_gr_handle->TMGNode_grp) || samePart(f->p_gr_handle->TMGNode_x) ||
          samePart(f->p_gr_handle->TMGNode_y))
        delete *it;  // now: the window shows nodes of the data root released below
    }
  }
  if (p_system_rec != nullptr && p_system_rec->p_tm_num_rec != nullptr) {
    // The shared current node is dropped when it sits directly below the root, so that nobody
    // reads it after the release.
    TTMGNode* x = p_system_rec->p_tm_num_rec->FTMGNode_x;
    if (x != nullptr && x->GetUpperNode() == DataRootNode) p_system_rec->p_tm_num_rec->SetTMGNode_x(nullptr);
  }
  int result = 0;
  if (p_system_rec != nullptr && p_system_rec->DoAction) {
    DoActionArgs_t a;
    a.Sender = this;
    a.Action = kDoActionGroupDataRoot;
    a.Param1 = kDoActionReleaseDataRoot;
    a.Param3 = kDoActionReleaseDataRootKind;
    // Points to the local array of part, Merkmal and group numbers, so it is valid only while
    // DoAction runs.
    a.P[1] = key;
    result = p_system_rec->DoAction(a);
  }
  // Also true when there is no DoAction at all. Any other result means the root was not released,
  // so the hierarchy info and DataRootNode are kept.
  if (result == 0) {
    if (info != nullptr) RemoveHierarchieInfo(kernel, info);
    DataRootNode = nullptr;
  }
}

}  // namespace lorvik
