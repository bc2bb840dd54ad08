// Creation and configuration defaults of the alarm-message sender, and the alarm entries of
// the core record services.
#include "alarms/smp99_controller.h"

#include "alarms/alarm_lists.h"

namespace lorvik {

void InitSMSControllerConfig(SMS_Controller_config_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = SMS_Controller_config_rec_t{};
  rec->NUM_PORT = 1200;
  rec->NOM_NS = "127.0.0.1";
  rec->NB_MSG_STOCK = 15;
  rec->LG_NUMERO_BIP = 10;
  rec->LG_LIBELLE_BIP = 128;
  rec->TIMEOUT_REEMIS = 10;
  rec->TEMPO_ACQU = 500;
  rec->TYPE_ACQUIT = 1;
  rec->QuittungsTyp = SMPqtNetz;
  rec->MaxNrOfRetries = 7;
  rec->Separator = '\t';
}

int CreateSMP99Controller(Owned<TSMP99Controller>& controller) {
  if (controller) return 1;
  controller = MakeOwned<TSMP99Controller>();
  return 0;
}

int FreeSMP99Controller(Owned<TSMP99Controller>& controller) {
  if (!controller) return 1;
  controller.reset();
  return 0;
}

}  // namespace lorvik
