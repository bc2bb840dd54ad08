// The GUI part of the system record: the control record of the running GUI, the GUI settings
// (bottom-button bar with its key list, desktop, web help), the function-key lookup of the
// bottom-button bar, and the viewer link object declared with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "datamodel/bound_object.h"
#include "graphics/graphic_records.h"
#include "graphics/hot_keys.h"

class QIcon;
class QWidget;

namespace lorvik {

struct system_rec_t;

inline constexpr int32_t kGuiRecordCheckWord = 0x014FE030;

// The panel style of the settings pages: settings colour and caption look.
struct TAdvPanelStyler {
  TColor SettingsColor = 0;
  struct {
    TColor Color = 0;
    TColor ColorTo = 0;
    TColor FontColor = 0;
    uint8_t FontStyle = 0;  // bold bit 0, italic bit 1, underline bit 2, strike-out bit 3
  } Caption;
};
// Style objects of the tool bars and splitters; the program's main window defines and owns them.
struct TAdvToolBarStyler;
struct TSplitterAppearance;

// The GUI control record. Its pointers are not owned: the main window owns what they show.
struct steuer_G_rec_t {
  std::vector<QIcon>* P_MI_Checked_ImageList = nullptr;  // images of checked menu items
  int32_t click_bereich = 0;
  QWidget* p_mdi_form = nullptr;
  std::vector<QWidget*> OpenModalDialogList;  // the modal forms open, oldest first
  bool IsFormPrint = false;                   // set while a dialog prints itself
  TAdvToolBarStyler* AdvToolbarStyler_Main = nullptr;
  TAdvPanelStyler* AdvPanelStyler = nullptr;
  TSplitterAppearance* SplitterAppearance = nullptr;
};

struct konf_bottom_button_rec_t {
  int32_t TMSStyle = 0;                          // style number 0 to 23
  std::unique_ptr<TTastaturStrgList> F_Tasten;  // the keys of the bottom-button bar; may be nil
};

struct konf_desktop_rec_t {
  bool VirtuellesKeyboardBeiTabletsImmerAus = false;
  bool BigControls = false;
  double BigControlFactor = 1.0;
};

struct konf_path_G_rec_t {
  std::string path_WEB_hlp;
  bool WEB_help_active = false;
};

// The GUI settings record.
struct sys_G_rec_t {
  bool teil_mm_wechsel_exclude_postol_sub = false;
  konf_bottom_button_rec_t konf_bottom_button_rec;
  konf_desktop_rec_t konf_desktop_rec;
  konf_path_G_rec_t konf_path_G_rec;
};

// The GUI record that the system record points to (p_system_GUI_rec); it owns both parts.
struct system_GUI_rec_t {
  std::unique_ptr<steuer_G_rec_t> P_steuer_GUI_rec;
  std::unique_ptr<sys_G_rec_t> P_sys_GUI_rec;
  int32_t zg3 = 0;
};

// A GUI record with both parts and a valid check word.
std::unique_ptr<system_GUI_rec_t> NewSystemGUIRec();
// The system record's GUI record when there is one with a valid check word, else nullptr.
system_GUI_rec_t* SystemGUIRecOf(const system_rec_t* p_system_rec);
// The panel styler of a GUI record, or nullptr (also without a record).
TAdvPanelStyler* PanelStylerOf(const system_GUI_rec_t* gui);
// The TMS style number of the bottom buttons; 0 without a record.
int TmsStyleOf(const system_GUI_rec_t* gui);

// Looks a pressed key up in the bottom-button keys: the first entry with this Key and exactly
// this Shift (active or not). FktZusNummer is set to 0 and Text emptied first; the other outputs
// change only when an entry is found. False without settings, without a key list, or on a miss.
bool FindFunctionKey(const konf_bottom_button_rec_t* settings, uint16_t Key, TShiftState Shift,
                     int32_t& FktGruppe, int32_t& FktNummer, int32_t& FktSubNummer,
                     int32_t& FktZusNummer, std::string& Text);

// Settings of an external viewer: its address and a key number, bindable to controls.
class TEXBViewer : public TBoundObject {
 public:
  TEXBViewer() = default;
  const std::string& URL() const { return FURL; }
  void SetURL(const std::string& v) { FURL = v; }
  int32_t KeldID() const { return FKeldID; }
  void SetKeldID(int32_t v) { FKeldID = v; }
  // Copies URL and KeldID from another viewer; any other source changes nothing.
  void Assign(const TBoundObject* Source);
  const TPropTable& Properties() const override;

 private:
  std::string FURL;
  int32_t FKeldID = 0;
};

}  // namespace lorvik
