// Form levels 00 and 0: a form as a view of the system. It holds the system record, owns a control
// adapter, owns or borrows the drawing context and node selection, is placed from a placement
// record (MDI frames hold a QMdiArea, MDI children live in its sub-windows), keeps parent/child
// links, handles the navigation, help and function keys, and paints through the output pipeline.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/ref_gr_obj.h"
#include "core/conversions.h"
#include "forms/form_basis.h"
#include "forms/print_prepare.h"
#include "graphics/draw_helpers.h"
#include "platform/os/guid.h"

class QImage;
class QLabel;
class QMdiArea;
class QProgressBar;
class QScrollArea;
class QTimer;

namespace lorvik {

struct system_rec_t;
class TSVGfile;
struct system_GUI_rec_t;
struct DB_text_t;
struct gr_ini_t;
struct graf_rec_t;
struct gr_handle_ges_t;
struct gr_handle_t;
struct list_search_rec_t;
struct TMGList_rec_t;
class TTMGNode;
class TPVScreenListBasis;
class TAdaptClassDialog;
class TCanvas;
class TDrawTarget;

// Form styles and border styles of the placement record.
enum TFormStyle : uint8_t { fsNormal = 0, fsMDIChild = 1, fsMDIForm = 2, fsStayOnTop = 3 };
enum TFormBorderStyle : uint8_t { bsNone = 0, bsSingle = 1, bsSizeable = 2, bsDialog = 3, bsToolWindow = 4,
                                  bsSizeToolWin = 5 };

// The placement record of a form.
struct form_rec_t {
  int32_t form_left = 0, form_top = 0, form_width = 0, form_height = 0;
  class TF_form_level0* calvex_parent = nullptr;
  int32_t w_state = 0, form_style = 0, Border_style = 0;
  bool form_visible = false;
  int32_t form_helpContext = 0, form_grafik_key = 0, form_grafik_sub_key = 0, form_text_key = 0,
          form_text_sub_key = 0, form_config_key = 0, form_tag = 0, form_anz_zeilen = 0, form_anz_spalten = 0;
  QWidget* FormParent = nullptr;
  std::vector<uint8_t>* JPEGOrPDFImage = nullptr;  // not owned
  bool Is_PDFImage = false;
  int32_t zg3 = 0;
};

// Window creation settings taken from a placement record.
struct troja_t {
  TFormStyle form_style = fsNormal;
  TFormBorderStyle border_style = bsNone;
  bool has_left = false, has_top = false;
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool maximized = false, minimized = false;
  int32_t tag = 0, grafik_key = 0, grafik_sub_key = 0;
};

// What GetPositionAndSize records of a window so that it opens there again.
struct start_form_rec_t {
  int32_t form_left = 0, form_top = 0, form_width = 0, form_height = 0;
  uint8_t w_state = 0;  // 1 normal, 2 maximised, 3 minimised
  int32_t grafik_key = 0, grafik_sub_key = 0;
  std::unique_ptr<TSubFormList> SubFormsList;
};

// The settings a placement record gives a form whose owner holds `ownerMdiChildren` MDI children
// (hasOwner false: no owner).
troja_t PlaceForm(const form_rec_t& FormRec, bool hasOwner, int ownerMdiChildren);

// The function-key record posted to the main MDI form; it belongs to the event that carries it.
struct DoActionParams_rec_t {
  QObject* Sender = nullptr;
  int32_t Fkt_group = 0, Fkt_nummer = 0, Fkt_sub_nummer = 0, Fkt_zus_nummer = 0, ToDoParam = 0;
  std::string Fkt_Str_Param;
};

class TDoActionEvent : public TFormEvent {
 public:
  explicit TDoActionEvent(std::unique_ptr<DoActionParams_rec_t> params)
      : TFormEvent(FormEventKind::DoAction), params_(std::move(params)) {}
  const DoActionParams_rec_t& Params() const { return *params_; }
  // The receiver may keep the record; otherwise it goes with the event.
  std::unique_ptr<DoActionParams_rec_t> Take() { return std::move(params_); }

 private:
  std::unique_ptr<DoActionParams_rec_t> params_;
};

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The tab that stands for a form in a tab bar (borrowed): it shows the form's short tab caption.
struct TOfficeTab {
  QPointer<QTabBar> bar;
  int index = -1;
  bool IsSet() const { return bar != nullptr && index >= 0 && index < bar->count(); }
};

// Virtual-key codes the form reacts to.
namespace vk {
inline constexpr uint16_t Escape = 27, Prior = 33, Next = 34, Up = 38, Down = 40, F1 = 112, K = 75, L = 76;
}

inline constexpr int32_t kStepToEnd = 2147483647;     // forward moves: to the last
inline constexpr int32_t kStepToStart = -2147483647;  // backward moves: to the first

class TF_form_level00 : public TF_Form_basis {
 public:
  using TF_Form_basis::TF_Form_basis;
  virtual std::string GetPositionAndSize(start_form_rec_t& start_form_rec, bool WithOutSubForms, bool SaveToDataFile);
  virtual int GetPositionAndSize(ref_gr_obj_t*& ref_gr_obj);
  virtual void NotifySystemClose() {}
};

class TF_form_level0 : public TF_form_level00 {
 public:
  explicit TF_form_level0(QWidget* AOwner);
  TF_form_level0(QWidget* AOwner, system_rec_t* SystemRec, bool NewGraphicRecs, void* XyzGrec, gr_ini_t* GrIni,
                 graf_rec_t* GrafRec);
  TF_form_level0(QWidget* AOwner, system_rec_t* SystemRec, const form_rec_t& FormRec, bool NewGraphicRecs,
                 void* XyzGrec, gr_ini_t* GrIni, graf_rec_t* GrafRec);
  ~TF_form_level0() override;

  // ---- system and language ----
  virtual void SetSystemRec(system_rec_t* S);
  virtual bool RequiresGUIRecord();
  virtual void RegisterTextListForm();
  virtual void SetCaptionFromText(int32_t TextGroup, int32_t TextKey, int32_t TextSubkey);
  void SetSprache_key(int32_t key) override;
  void Setp_FontInfoRec(FontInfoRec_t* p) override;
  int32_t GraphicKey() const override;
  int32_t GraphicSubKey() const override;
  void CollectTextKeys(int32_t TextGroup, int32_t TextKey, int32_t TextSubkey, int32_t SingPlu) override;
  void form_sprach_wechsel(QObject* Sender) override;
  void sprach_wechsel(QObject* Sender, int32_t NewKey) override;
  void AdaptSysFonts() override;
  int ScaleBigControls(int Value) const;
  const TOfficeTab& OfficeTab() const { return FOfficeTab; }
  void SetOfficeTab(const TOfficeTab& Value);
  void ReSetOfficeTab() { SetOfficeTab(FOfficeTab); }
  // An event handler still runs; a descendant closes the form once it has ended.
  bool ArbeitetNochEinEventAb() const { return FArbeitetNochEinEventAb; }
  void MussNachAbarbeitungSchliessen() { FNachAbarbeitenSchliessen = true; }
  // Adapts the form's widgets. Qt descendants build their widgets after this class's constructor
  // has walked the form, so they call it once their widgets exist.
  void AdaptControls();

  // ---- keys and window ----
  virtual void FormKeyDown(QObject* Sender, uint16_t& Key, TShiftState Shift);
  virtual void FormClose(QObject* Sender, TCloseAction& Action);
  virtual bool KeyToButtonClick(uint16_t, TShiftState, bool) { return false; }
  virtual void DoOnAfterFormShowNotification() {}
  // Shows the text-list editor over the collected keys (Ctrl+Alt+L).
  virtual void ShowTextListEditor();
  virtual void PassConfig() {}

  // Window position and size for the next start: only forms that show a graphic record them.
  std::string GetPositionAndSize(start_form_rec_t& start_form_rec, bool WithOutSubForms, bool SaveToDataFile) override;
  int GetPositionAndSize(ref_gr_obj_t*& ref_gr_obj) override;
  // Copies every property of the source graphic object into the destination (nil: nothing).
  static void ExternalGrec2InternalGrec(ref_gr_obj_t* TM_Uebersicht_gr_obj_dest,
                                        const ref_gr_obj_t* TM_Uebersicht_gr_obj_source);

  // ---- hooks of the MDI frame: nothing at this level ----
  virtual void FormCreate_MDI(QObject*) {}
  virtual void Modulwechsel_MDI(QObject*) {}
  virtual void MenuChange_MDI(QObject*) {}
  virtual void HistFileListChange_MDI(QObject*) {}
  virtual void Recreate_menu() {}
  virtual void Drucker_Hint_Wechsel_MDI(QObject*) {}
  virtual void Teil_merkmal_wechsel_mdi(QObject*, bool /*ANoPaintGes*/) {}
  virtual void Report_Seiten_wechsel_mdi(QObject*) {}
  virtual void Ebene_wechsel_mdi(QObject*) {}
  virtual void Task_wechsel_mdi(QObject*) {}
  virtual void DesktopRefresh_MDI(QObject*, bool /*reset*/) {}
  virtual void RefreshAlarmtafel(QObject*) {}
  virtual void LoadSaveSettings_MDI(QObject*, bool /*load_or_save*/) {}
  virtual void CheckToolBarGroupForChanges() {}
  virtual QObject* CxMDI_ButtonLeiste() const { return nullptr; }
  virtual void ErzeugeMoniVerzeichnisUeberwachung() {}
  virtual void ReLoadAssistent(const std::string& /*ChangedDefFile*/) {}
  virtual void form_font_change(QObject*) {}
  virtual void form_info_change(QObject*) {}
  virtual void form_hintergrund_change(QObject*) {}
  virtual void ProgressMDI(QObject*, int32_t /*state*/, int32_t /*action*/, int32_t /*progess_nr*/,
                           int32_t /*Position*/, const std::string* /*p_text*/) {}
  virtual void NotifyModalChildShown(QObject*) {}
  virtual void NotifyMdiChildMaximized(QObject*) {}
  virtual void CheckMdiFormResize(QWidget* /*MdiForm*/) {}
  virtual void NotifySondermessungBeendet(int32_t /*FktNummer*/, int32_t /*FktSubNummer*/) {}
  virtual void paint_info_new_value(int32_t /*wert_nr_x*/, int32_t /*n_k_offset_x*/, int32_t /*teil_nr_x*/,
                                    int32_t /*merkmal_nr_x*/, int32_t /*wert_nr_y*/, int32_t /*n_k_offset_y*/,
                                    int32_t /*teil_nr_y*/, int32_t /*merkmal_nr_y*/) {}
  virtual void GetScreenlist(TPVScreenListBasis*& ScreenList_out) { ScreenList_out = nullptr; }
  virtual void CopyToClipboard(bool /*ag_for_clipboard_all*/) {}
  virtual void PasteFromClipboard() {}
  virtual void GetProgressBars(QProgressBar*& PRB1, QLabel*& LA1, QProgressBar*& PRB2, QLabel*& LA2);
  // No form of this system runs an auto-logoff timer.
  virtual void StartAutoLogoffTimer() {}
  virtual void StopAutoLogoffTimer() {}
  virtual bool IsSpecifiedButtonInButtonLeiste(int32_t /*FktGrp*/, int32_t /*FktNr*/, const int32_t* /*pFktSubNr*/) {
    return false;
  }
  virtual void MDI_DoOnResetLoadedSystem() {}
  virtual void ReAssignALS(bool /*AResetLocalData*/) {}
  virtual int32_t Show_Upload(const std::string& /*UploadName*/) { return 0; }
  virtual int32_t Show_RS() { return 0; }
  virtual void ToBeDoneOnMdiTimer() {}
  virtual void SetIgnoreAlt() {}
  virtual bool IsPVIn() { return false; }

  // ---- notifications ----
  virtual void NotifyMDIChildClose(QObject*) { SetInAppClosing(true); }
  virtual void NotifyParentMDIChildClose(TF_form_level0* Sender);
  virtual void NotifyNodeDelete(QObject* Sender, int32_t TeilNr, int32_t MerkmalNr, int32_t GrpNr);
  virtual void NotifyToolBarChange(QObject* Sender);
  virtual void NotifyNodeInsert(QObject*, TTMGNode*) {}
  virtual void NotifyRefreshTree(QObject*) {}
  virtual void NotifyNewTree(QObject*) {}
  virtual void NotifyKatalogChange(QObject*) {}
  virtual void NotifyNodesDelete(QObject*, const std::vector<TTMGNode*>& /*DeletedNodes*/) {}
  virtual void NotifyBeforeResetALS(QObject*) {}
  virtual void NotifyAfterResetALS(QObject*) {}
  virtual void NotifyPurgeTreeView(QObject*) {}
  virtual void NotifyNodeSelektionChange(QObject*, int32_t /*TeilNr*/, int32_t /*MerkmalNr*/, int32_t /*GrpNr*/,
                                         int32_t /*mode*/) {}
  virtual void NotifyKFeldChange(QObject*, TTMGNode* /*Node*/, int32_t /*KFeld*/, int32_t /*KFeldSubkey*/) {}
  virtual void NotifyParentDlgClosed(QObject*) {}
  virtual void NotifyStrategyChange() {}
  virtual void NotifyButtonLeisteChange(const std::string* /*p_ButtonFilename*/, const os::Guid* /*p_VorgangGUID*/,
                                        bool /*BackgrImageChange*/, bool /*ForceRepaint*/) {}
  virtual void ClearMMTreeView(QObject*) {}
  virtual void NotifyGraphicSettingsChanged() {}
  virtual void OptionsChanged() { SetBedienleisteKonfig(); }
  virtual void SetBedienleisteKonfig() {}
  virtual void Reset_TMGNodes();
  virtual int32_t Aktualisiere(int32_t, int32_t) { return 0; }
  virtual bool GetKeepOpenOnModuleOrDataChange(bool) { return false; }
  virtual void GetRemainingClientSize(int32_t& RestWidth, int32_t& RestHeight);

  // ---- nodes ----
  virtual TTMGNode* GetCurrentXNode();
  // The current node and its numbers: 0, or 1 when there is no current node.
  virtual int GetCurrentNodeInfo(TTMGNode*& Node);
  virtual int GetCurrentNodeInfo(int32_t& NodeTyp, int32_t& Teilnr, int32_t& MerkmalNr, int32_t& GruppeNr);
  virtual int GetCurrentNodeInfo(int32_t& NodeTyp, int32_t& Teilnr, int32_t& MerkmalNr, int32_t& GruppeNr,
                                 int32_t& WertNr, int32_t& KFeld, int32_t& KFeldSubKey);
  virtual int GetCurrentNodeInfo(TTMGNode*& Node, int32_t& WertNr, int32_t& KFeld, int32_t& KFeldSubKey);
  void ReleaseDataRootNode();

  // ---- navigation ----
  virtual void Teil_merkm_wechsel_liste(QObject* Sender, TTMGNode* PNode, bool NurRichtungBestimmen);
  virtual void teil_wechsel_v(QObject* Sender, int32_t step);
  virtual void teil_wechsel_r(QObject* Sender, int32_t step);
  virtual void merkmal_wechsel_filter(TTMGNode* StartNode, list_search_rec_t* P_list_search_rec, int32_t& step);
  virtual void merkmal_wechsel_v(QObject* Sender, int32_t step, bool y_merkmal_b, const list_search_rec_t* P_in);
  virtual void merkmal_wechsel_r(QObject* Sender, int32_t step, bool y_merkmal_b, const list_search_rec_t* P_in);
  virtual void gruppe_wechsel_v(QObject* Sender, int32_t Step);
  virtual void gruppe_wechsel_r(QObject* Sender, int32_t Step);
  virtual void vd5study_wechsel_v(QObject* Sender, int32_t step);
  virtual void vd5study_wechsel_r(QObject* Sender, int32_t step);
  virtual void Teil_merkmal_wechsel(QObject*, TTMGNode*, TTMGNode*, bool, void*) {}
  virtual bool Teil_merkmal_wechsel_erlaubt(QObject*, TTMGNode*, TTMGNode*, bool) { return true; }
  void ChangeToNode(QObject* Sender, int32_t Step, TTMGNode* NodeX, TTMGNode* NodeY);
  static TTMGNode* FirstChildOfGroup(TTMGNode* Node);
  int32_t Richtung() const { return FRichtung; }
  int32_t IsMurendForm() const { return FMurendForm; }

  // ---- painting and output ----
  virtual void Paint_init(QObject* Sender, const TRect* p_image_frame_rec);
  virtual void Paint_kern(QObject*, bool) {}
  virtual void Paint_end(QObject* Sender);
  virtual void Paint_ges(QObject* Sender);
  void Print_Paint_ges(QObject* Sender, int32_t Out_art);
  void Paint_In_Foreign_Canvas_ges(QObject* Sender, int32_t Out_art, TDrawTarget* P_canvas, const TRect& Paint_Rect);
  // The picture shown on screen (output kind 0); empty until painted.
  const QImage& ScreenImage() const;

  // ---- placement ----
  QMdiArea* MdiArea() const { return mdi_area_; }
  QMdiSubWindow* SubWindow() const { return sub_window_; }
  TFormStyle FormStyle() const { return form_style_; }
  TFormBorderStyle BorderStyle() const { return border_style_; }
  const troja_t* Troja() const { return p_troja.get(); }
  QWidget* FormOwner() const { return owner_; }
  bool IsMDIChild() const { return form_style_ == fsMDIChild; }

  gr_ini_t* p_form_gr_ini() const { return fp_form_gr_ini; }
  graf_rec_t* p_form_graf_rec() const { return fp_form_graf_rec; }
  void* p_form_xyz_grec() const { return fp_form_xyz_grec; }
  virtual void Setp_form_gr_ini(gr_ini_t* v) { fp_form_gr_ini = v; }
  virtual void Setp_form_graf_rec(graf_rec_t* v) { fp_form_graf_rec = v; }
  virtual void Setp_form_xyz_grec(void* v) { fp_form_xyz_grec = v; }
  virtual TMGList_rec_t* TMGList() const;

  // ---- state seen from outside ----
  system_rec_t* SystemRecord() const { return p_system_rec; }
  // The graphic handle of the form's nodes and drawing (null for a form without graphic records).
  gr_handle_t* GrHandle() const { return p_gr_handle; }
  // The drawing context of the form (null for a form without graphic records).
  gr_handle_ges_t* GrHandleGes() const { return p_gr_handle_ges; }
  // The node whose data a loader form loaded; its forms go when this form goes.
  TTMGNode* DataRoot() const { return DataRootNode; }
  void SetDataRoot(TTMGNode* Node) { DataRootNode = Node; }
  // Forms that name this one their parent.
  const std::vector<QPointer<TF_form_level0>>& ChildList() const { return child_list; }
  // The project the form was opened in: its data source, its session and the session's identifier.
  const os::Guid& GUID_DataSrc() const { return FGUID_DataSrc; }
  const os::Guid& GUID_Session() const { return FGUID_Session; }
  const os::Guid& GUID_LM_Y() const { return FGUID_LM_Y; }
  // Told when the window moved (not while the form is being built); empty: nobody.
  void SetOnFormMove(std::function<void(TF_form_level0*)> Handler) { OnFormMove = std::move(Handler); }
  // Whether this modal form, closing last, lets the CMM handler resume an upload.
  void SetCanStartCmm(bool Value) { can_start_cmm = Value; }

 protected:
  // Whether this form, shown modally, tells the CMM handler (and may resume its upload); a form
  // that must not, as the message box, says no.
  virtual bool TellsCmmOfModalShow() const { return true; }
  // The records the system record leads to, set together by SetSystemRec.
  system_GUI_rec_t* SystemGUIRec() const { return p_system_GUI_rec; }
  DB_text_t* DBText() const { return p_DB_text; }
  // The form's control adapter (null: none); a replaced one undoes what it did to the form.
  TAdaptClassDialog* Adapter() const { return AdaptClass.get(); }
  void SetAdapter(std::unique_ptr<TAdaptClassDialog> Value);
  // Set while the application closes its MDI children: a closing modal form then resumes no upload.
  bool IsInAppClosing() const { return InAppClosing; }
  void SetInAppClosing(bool Value) { InAppClosing = Value; }

  // The label the screen picture goes to (a child widget of the form, or null): the paint places,
  // sizes and fills it.
  QLabel* ImageLabel() const;
  void SetImageLabel(QLabel* Label);
  // Set while a descendant paints: the navigation keys then move nothing.
  bool IsPainting() const { return painting_b; }
  void SetPainting(bool Value) { painting_b = Value; }
  // Where closing passes the configuration: PassConfig runs on close when a procedure and its
  // object are both set, or once when a save on close was asked for.
  void SetConfigTarget(std::function<void(const std::string&)> Proc, void* Object);
  const std::function<void(const std::string&)>& ConfigProc() const { return SetConfigProc; }
  void* ConfigObject() const { return RefObject; }
  void SetSaveConfigOnClose(bool Value) { SaveConfigOnClose = Value; }
  bool SavesConfigOnClose() const { return SaveConfigOnClose; }
  // The text keys of an individual caption; it replaces the graphic record's caption on a language
  // change while group and key are above 0.
  void SetIndivCaption(int32_t Group, int32_t Key, int32_t Subkey, int32_t Plural);

  // Plain settings of the form ladder that descendants set and read as they need; the class keeps
  // no rule about them (it only resets them when it is built).
  QScrollArea* Image_Scrollbox = nullptr;
  std::string bmp_emf_jpg_file_name;  // the file the file outputs write
  bool is_child_b = false;
  bool SelfClosing_b = false;
  bool CloseQueryHandled = false;
  int32_t SetConfig_SubContext = -1;
  QWidget* ProcManForm = nullptr;  // a process-manager form attached by the host; not owned

 protected:
  bool HandleKeyPress(QKeyEvent* e, bool preview) override;
  void wheelEvent(QWheelEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void FormShow() override;

 private:
  void InitPlain();
  void InitWithSystem(system_rec_t* SystemRec, bool NewGraphicRecs, void* XyzGrec, gr_ini_t* GrIni,
                      graf_rec_t* GrafRec);
  void ApplyPlacement();
  void ConfigureAdapter();
  TTMGNode* StartNode();
  bool TeilMMWechsel() const;
  bool FilterNarrowing() const;
  void MirrorTeilWechsel(QObject* Sender, int32_t step, bool forward);
  void GruppeWechsel(QObject* Sender, int32_t Step, bool forward);
  int32_t StudyKey(TTMGNode* node) const;
  TTMGNode* StudyTarget(int32_t step, bool forward);
  void PostCloseToSelf();
  QRect NormalRect() const;
  void DestroyOwned();

  bool InAppClosing = false;
  QPointer<QLabel> p_Image;  // borrowed: the descendant's child widget
  bool painting_b = false;
  bool SaveConfigOnClose = false;
  std::function<void(const std::string&)> SetConfigProc;
  void* RefObject = nullptr;  // the object the configuration belongs to, of any type
  int32_t IndivCaptGrp = 0, IndivCaptKey = 0, IndivCaptSubkey = 0, IndivCaptPlural = 0;
  std::function<void(TF_form_level0*)> OnFormMove;
  std::unique_ptr<TAdaptClassDialog> AdaptClass;
  system_rec_t* p_system_rec = nullptr;
  system_GUI_rec_t* p_system_GUI_rec = nullptr;
  DB_text_t* p_DB_text = nullptr;
  gr_handle_ges_t* p_gr_handle_ges = nullptr;  // the form's own (own_gr_handle_ges_) or borrowed
  gr_handle_t* p_gr_handle = nullptr;          // the form's own (own_gr_handle_) or borrowed
  bool can_start_cmm = true;
  TOfficeTab FOfficeTab;
  bool FArbeitetNochEinEventAb = false;
  bool FNachAbarbeitenSchliessen = false;
  QPointer<TF_form_level0> calvex_parent;
  std::vector<QPointer<TF_form_level0>> child_list;  // forms that name this one their parent
  TTMGNode* DataRootNode = nullptr;
  os::Guid FGUID_DataSrc{}, FGUID_Session{}, FGUID_LM_Y{};
  bool UploadStarted = false;
  QTimer* FAppEvents = nullptr;
  gr_ini_t* fp_form_gr_ini = nullptr;
  graf_rec_t* fp_form_graf_rec = nullptr;
  void* fp_form_xyz_grec = nullptr;  // borrowed; no type is defined for the further settings
  // The graphic handles the form made itself (p_gr_handle_ges and p_gr_handle then point here).
  std::unique_ptr<gr_handle_ges_t> own_gr_handle_ges_;
  std::unique_ptr<gr_handle_t> own_gr_handle_;
  std::unique_ptr<troja_t> p_troja;
  int32_t FRichtung = 0;
  int32_t FMurendForm = -1;
  QPointer<QWidget> owner_;
  QMdiArea* mdi_area_ = nullptr;
  QPointer<QMdiSubWindow> sub_window_;
  QRect normal_rect_;  // the sub-window's last rectangle in the normal state
  TFormStyle form_style_ = fsNormal;
  TFormBorderStyle border_style_ = bsSizeable;
  // Output state between Paint_init and Paint_end.
  std::unique_ptr<QImage> screen_image_;
  std::unique_ptr<QImage> Bitmap;
  std::unique_ptr<TCanvas> drawcanvas;
  std::unique_ptr<TCanvas> screen_canvas_;
  TDrawTarget* oldCanvas = nullptr;
  // Vector outputs (12, 22, 26): the document the recording canvas hands its drawing to.
  std::unique_ptr<TSVGfile> svgfile;
  // Print outputs (31-33): the prepared surfaces; the form draws into Bitmap, which Paint_end
  // copies onto the prepared canvas at printer_left_top.
  print_output_t print_out_;
  printer_size_rec_t p_printer_size_rec;
  TPoint printer_left_top;
  bool began_print_job_ = false;  // a failed drawing aborts the job it began
  void DeliverVectorOutput(int32_t kind);
  void DeliverPrintOutput();
  void DropPendingOutput();
};

// Clipboard formats of a recorded drawing: the enhanced metafile and its SVG rendering.
inline constexpr const char* kEmfMimeType = "image/x-emf";
inline constexpr const char* kSvgMimeType = "image/svg+xml";

}  // namespace lorvik
