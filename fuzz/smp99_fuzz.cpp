// The paging gateway's acknowledgement parser in both framings, and the telegram builder on the
// number and text the input gives. An accepted acknowledgement carries its three-digit id, and
// ParseProtokoll hands out a message exactly when it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "alarms/smp99_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (uint8_t framing : {uint8_t{0}, uint8_t{1}}) {
    std::string id, cause_text;
    uint8_t type = 0;
    char value = 0, cause = 0;
    if (TSMP99ProtokollParser::ParseAcquittementNS(text, framing, id, type, value, cause, cause_text) &&
        id.size() != 3) {
      std::abort();
    }
    TSMP99ProtokollParser parser;
    parser.ProtokollTyp = framing;
    std::unique_ptr<TProtokollMessageBase> message;
    if (parser.ParseProtokoll(text, message) != (message != nullptr)) std::abort();
  }
  const std::string checksum = TSMP99ProtokollParser::CalcChecksum(text);
  if (checksum.size() != 2) std::abort();

  // Number up to the first newline, the message after it.
  const size_t cut = text.find('\n');
  const std::string number = text.substr(0, cut);
  const std::string message = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  TSMP99ProtokollParser builder;
  for (int mode : {0, 1, 2}) {
    builder.SetQuittungsTyp(mode);
    for (TSMP99MessageType kind : {SMP99mtMessage, SMP99mtStop}) {
      std::string id = "00a";
      (void)builder.FormatMessage(kind, number, message, id);
    }
  }
  return 0;
}
