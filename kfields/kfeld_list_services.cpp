// Installs the K-field list constructors that the core records and file options use.
#include "core/owned.h"
#include "core/record_services.h"
#include "kfields/kfeld_list.h"
#include "kfields/sollfelder_filter_list.h"

namespace lorvik {

// Each factory hands its text unchanged to the list's constructor, so an empty text yields that
// class's default fields. The filter list takes no text and starts out unfilled by the caller. A
// second call just stores equal factories in the same slots.
void InstallKFeldListServices() {
  RecordServices& rs = GetRecordServices();
  rs.NewKFeldList = [](const std::string& t) { return MakeOwned<TKFeldList>(t); };
  rs.NewWerteKFeldList = [](const std::string& t) { return MakeOwned<TWerteKFeldList>(t); };
  rs.NewMessgroesseList = [](const std::string& t) { return MakeOwned<TMessgroesseList>(t); };
  rs.NewResultKeyList = [](const std::string& t) { return MakeOwned<TResultKeyList>(t); };
  rs.NewDBInfoKeyList = [](const std::string& t) { return MakeOwned<TDBInfoKeyList>(t); };
  rs.NewSollFelderFilterList = [] { return MakeOwned<TSollFelderFilterList>(); };
}

}  // namespace lorvik
