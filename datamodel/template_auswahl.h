// The template-selection section, the run-control list of input-order templates, and the
// lookup of a template by its GUID.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TTemplateAuswahl : public TBoundObject {
 public:
  // Herkunft is accepted and not kept.
  explicit TTemplateAuswahl(TTemplateAuswahl* DefaultTemplateAuswahl = nullptr,
                            const std::string& Herkunft = std::string());
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const TemplateAuswahl_rec_t* P);
  void ClassToRecord(TemplateAuswahl_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t TemplateUeEi = 0;
  std::string GetTemplateUeEiAsString() const { return std::to_string(TemplateUeEi); }
  void SetTemplateUeEiAsString(const std::string& text);  // 0 when no integer
  TGUID TemplateEingabeReihenfolge{};
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" upper case; a malformed text sets the null GUID.
  std::string GetTemplateEingabeReihenfolgeAsString() const;
  void SetTemplateEingabeReihenfolgeAsString(const std::string& text);
  bool Modified = false;
};

// One input-order template of the run-control record.
struct TTemplateEingabereihenfolgeEntry {
  TGUID Guid{};
  std::string KurzName;
  std::string LangName;
};

// The run-control record's templates; entries may be empty (nil).
struct TTemplateEingabereihenfolgeList {
  std::vector<std::unique_ptr<TTemplateEingabereihenfolgeEntry>> Items;
};

// The first entry, in list order, whose GUID equals `Guid`; nil entries are skipped; nullptr
// when none matches or the list is nil or empty.
const TTemplateEingabereihenfolgeEntry* FindGUIDEntry(const TTemplateEingabereihenfolgeList* List,
                                                      const TGUID& Guid);

}  // namespace lorvik
