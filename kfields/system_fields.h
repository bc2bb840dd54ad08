// The system fields K9000-K10999: user, company, module, project, value-input defaults, dates,
// versions, connection, computer, report and file of the situation a program works in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/kfield_types.h"
#include "platform/os/guid.h"

namespace lorvik {

class TCatalogInterface_Basis;
class TErrorLogger;

// One object of the current project (phase, work space, session, response, data source): its
// two texts, its GUID and, for a session, the object that identifies it (nil without one).
class TKFeldProjectObject {
 public:
  virtual ~TKFeldProjectObject() = default;
  virtual std::string FirstText() const = 0;
  virtual std::string SecondText() const = 0;
  virtual os::Guid GUID() const { return {}; }
  virtual const TKFeldProjectObject* Identifier() const { return nullptr; }
};

// The current project as the system fields ask it; the objects it answers belong to it and
// may be nil.
class TKFeldProject : public TKFeldProjectObject {
 public:
  virtual TKFeldProjectObject* CurrentPhase() const = 0;
  virtual TKFeldProjectObject* CurrentWorkSpace() const = 0;
  virtual TKFeldProjectObject* CurrentSession() const = 0;
  virtual TKFeldProjectObject* CurrentResponse() const = 0;
  virtual TKFeldProjectObject* CurrentDataSource() const { return nullptr; }
};

// What the system fields reach above this layer. Installed once at start-up (main thread).
struct SystemFieldHooks {
  // K9982: the forecast component's version; without it "X.X.X.X".
  std::function<std::string(sys_B_rec_t*)> ForecastVersion;
  // K9992: the text of a read-error log; the file layer installs it.
  std::function<std::string(const TErrorLogger&)> ErrorLogText;
};
SystemFieldHooks& GetSystemFieldHooks();

// The handlers of K9000-K9999 and K10000-K10999 (result codes as the K-field operation's).
int32_t KFeld9000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);
int32_t KFeld10000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);
// Registers both handlers with the dispatcher. Main thread.
void RegisterSystemFields();

// Mode 1 long name, 2 short name (of K9997 by sub-key), 4 or 512 the value text of Value by the
// sub-key's form with sys_B's formats and separators (never the process's). Text is cleared
// first. 0, or 16 for an unknown sub-key (and for a value without sys_B).
int32_t FormatDateTimeKFeld(sys_B_rec_t* sys_B, DB_text_t* DB_text, int32_t KFeldNr, std::string& Text, double Value,
                            int32_t Mode, int32_t KFeldSubkey);

// The entries of a ","-list of event numbers as catalog texts (catalog 4220, FieldKey) joined by
// ","; an entry without a text (or without a catalog) shows as "[n]"; items reading 0 are skipped.
void CatalogListToText(const std::string& List, int32_t FieldKey, TCatalogInterface_Basis* Catalog,
                       std::string& Text);
// The pairs of "[p v,p v]" as "parameter text/value text" joined by ","; catalogs 4240 and 4241.
// Empty for "", "0" or a list not in brackets.
void ProcessParamListToText(const std::string& List, int32_t ParamFieldKey, int32_t ValueFieldKey, std::string& Text,
                            TCatalogInterface_Basis* Catalog);

}  // namespace lorvik
