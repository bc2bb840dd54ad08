// GUI records, the function-key lookup and the viewer link object.
#include "forms/gui_records.h"

#include "core/sys_record.h"

namespace lorvik {

std::unique_ptr<system_GUI_rec_t> NewSystemGUIRec() {
  auto r = std::make_unique<system_GUI_rec_t>();
  r->P_steuer_GUI_rec = std::make_unique<steuer_G_rec_t>();
  r->P_sys_GUI_rec = std::make_unique<sys_G_rec_t>();
  r->zg3 = kGuiRecordCheckWord;
  return r;
}

system_GUI_rec_t* SystemGUIRecOf(const system_rec_t* p_system_rec) {
  if (p_system_rec == nullptr || p_system_rec->p_system_GUI_rec == nullptr) return nullptr;
  system_GUI_rec_t* gui = p_system_rec->p_system_GUI_rec;
  return gui->zg3 == kGuiRecordCheckWord ? gui : nullptr;
}

TAdvPanelStyler* PanelStylerOf(const system_GUI_rec_t* gui) {
  return gui && gui->P_steuer_GUI_rec ? gui->P_steuer_GUI_rec->AdvPanelStyler : nullptr;
}

int TmsStyleOf(const system_GUI_rec_t* gui) {
  return gui && gui->P_sys_GUI_rec ? gui->P_sys_GUI_rec->konf_bottom_button_rec.TMSStyle : 0;
}

bool FindFunctionKey(const konf_bottom_button_rec_t* settings, uint16_t Key, TShiftState Shift,
                     int32_t& FktGruppe, int32_t& FktNummer, int32_t& FktSubNummer,
                     int32_t& FktZusNummer, std::string& Text) {
  FktZusNummer = 0;
  Text.clear();
  if (settings == nullptr || !settings->F_Tasten) return false;
  const TTastaturStrgList& keys = *settings->F_Tasten;
  for (int i = 0; i < keys.Count(); ++i) {
    const TastaturStrg_rec_t* e = keys.Items(i);
    if (e == nullptr || e->Key != Key || e->Shift != Shift) continue;
    const rueckgabe_rec_t& f = e->fkt_rueckgabe_rec;
    Text = f.Text;
    FktGruppe = f.FktGruppe;
    FktNummer = f.FktNummer;
    FktSubNummer = f.FktSubNummer;
    FktZusNummer = f.FktZusNummer;
    return true;
  }
  return false;
}

void TEXBViewer::Assign(const TBoundObject* Source) {
  if (const auto* v = dynamic_cast<const TEXBViewer*>(Source)) {
    FURL = v->FURL;
    FKeldID = v->FKeldID;
  }
}

const TPropTable& TEXBViewer::Properties() const {
  using C = TEXBViewer;
  static const TPropTable table =
      ExtendTable(TBoundObject::Properties(), {AccessorProp("URL", &C::URL, &C::SetURL, false),
                                               AccessorProp("KeldID", &C::KeldID, &C::SetKeldID, false)});
  return table;
}

}  // namespace lorvik
