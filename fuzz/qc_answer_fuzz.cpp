// Answers of the QC service: the first byte picks a contract class, the rest is the answer read
// into it (parse, limits, fault) and the object written back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "services/qc_soap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  if (size == 0) return 0;
  const auto& data_classes = QCDataClasses();
  const auto& messages = QCMessageClasses();
  const size_t pick = data[0] % (data_classes.size() + messages.size());
  const TQCClassInfo& cls = pick < data_classes.size() ? *data_classes[pick] : *messages[pick - data_classes.size()];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    pugi::xml_document doc;
    const pugi::xml_node body = QCParseAnswer(text, doc);
    // A message is the body element itself; a data class is the result inside it.
    const pugi::xml_node node = pick < data_classes.size() ? body.first_child() : body;
    std::unique_ptr<TRemotable> object = cls.Create();
    TQCReader reader;
    reader.ReadObject(node, *object);
    TQCWriter writer;
    writer.BeginEnvelope("Probe");
    writer.WriteFields(*object);
    writer.EndEnvelope("Probe");
  } catch (const EQCServiceError&) {
    // rejected input is an expected outcome here
  }
  return 0;
}
