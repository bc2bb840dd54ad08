// Wires the factories of the layers above core into the core record services.
#include "services/record_setup.h"

#include "alarms/smp99_controller.h"
#include "core/record_services.h"
#include "datamodel/pruefauftrag_cfg.h"
#include "fileio/file_options.h"
#include "graphics/font_info.h"
#include "kfields/kfeld_list.h"
#include "numerics/simu_record.h"
#include "services/iqs_params.h"
#include "services/sap_settings.h"
#include "text/text_module.h"

namespace lorvik {

void InstallRecordServices() {
  InstallFontInfoServices();
  InstallAlarmServices();
  InstallFileOptionServices();
  InstallKFeldListServices();
  InstallSimuRecServices();
  InstallPruefauftragServices();

  RecordServices& rs = GetRecordServices();
  rs.NewSapConnectionRec = NewSapConnectionRec;
  rs.FreeSapConnectionRec = FreeSapConnectionRec;
  rs.NewSapIDISettingsRec = NewSapIDISettingsRec;
  rs.FreeSapIDISettingsRec = FreeSapIDISettingsRec;
  rs.NewIQSConnectionParam = NewIQSConnectionParam;
  rs.FreeIQSConnectionParam = FreeIQSConnectionParam;
  rs.NewIQSSettingsParam = NewIQSSettingsParam;
  rs.FreeIQSSettingsParam = FreeIQSSettingsParam;
  // A text module that is constructed but not opened: lookups answer with code texts.
  rs.NewDBTextModule = [] { return MakeOwned<TDBTextModule>(8080, "localhost"); };

  LanguageKeyConverters& lk = GetLanguageKeyConverters();
  lk.LangKeyToCodePage = [](int key) { return static_cast<int>(LangKeyToCodePage(key)); };
  lk.LangKeyToCharSet = [](int key) { return static_cast<int>(LangKeyToCharSet(key)); };
}

}  // namespace lorvik
