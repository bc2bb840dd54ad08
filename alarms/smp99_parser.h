// The SMP99 paging-gateway telegrams: message and stop telegrams, their ids and checksums, and
// the gateway's acknowledgements. Telegram texts are byte strings, one byte per character.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "alarms/protokoll_base.h"
#include "core/option_records.h"

namespace lorvik {

enum TSMP99MessageType : uint8_t { SMP99mtMessage, SMP99mtStop };

class EValueOutsideNumerativeSystem : public std::runtime_error {
 public:
  EValueOutsideNumerativeSystem() : std::runtime_error("Wert nicht im Zahlensystem") {}
};

// Converts a digit text (digits "0-9a-z") from one base to another; "" for the value 0. Throws
// EValueOutsideNumerativeSystem for a digit not below the source base.
std::string ConvertNumberBase(const std::string& digits, int from_base, int to_base);
// `value` in base 36, padded with "0" on the left to `width`.
std::string IntToBase36(int64_t value, int width);

// One parsed acknowledgement of the gateway.
class TProtokollMessageSMP99 : public TProtokollMessageBase {
 public:
  void SetValues(TProtokollMessageType aProtokollMessageType, const std::string& aReceivedString,
                 const std::string& sTrame, uint8_t bTypeAckRecu, char cValueAcqRecu,
                 char cCauseNonAcq, const std::string& sCausNonAcqChaine);

  TProtokollMessageType ProtokollMessageType = pmtUnknown;
  std::string ReceivedString;
  std::string Trame;
  uint8_t TypeAckRecu = 0;
  char ValueAcqRecu = 0;
  char CauseNonAcq = 0;
  std::string CauseNonAcqChaine;
};

// Builds outgoing telegrams and checks incoming acknowledgements. Not thread-safe: the controller
// formats and parses on its owner's thread.
class TSMP99ProtokollParser : public TProtokollParserBase {
 public:
  static constexpr int32_t MaxCompteur = 1296;

  // The telegram for `Telefonnummer` and `Nachricht` (UTF-8). A message telegram draws a new id
  // into IDTrame; a stop telegram uses the id given. Empty (IDTrame unchanged, a message's id still
  // drawn) when the telegram cannot be built: an unknown kind or mode, or a number longer than the
  // telegram's number field, which is refused rather than cut to another number.
  std::string FormatMessage(TSMP99MessageType MessageTyp, const std::string& Telefonnummer,
                            const std::string& Nachricht, std::string& IDTrame);
  // True and a new TProtokollMessageSMP99 (owned by the caller) for a valid acknowledgement.
  bool ParseProtokoll(const std::string& ReceivedString,
                      std::unique_ptr<TProtokollMessageBase>& ProtokollMessage) override;
  // Checks one acknowledgement; framing 1 drops the first and last byte, 0 takes it as it is.
  static bool ParseAcquittementNS(const std::string& chrMessageNS, uint8_t i_typeProtocole,
                                  std::string& o_idTrame, uint8_t& o_typeAcqRecu,
                                  char& o_valeurAcqRecu, char& o_causeNonAcq,
                                  std::string& o_causeNonAcqChaine);
  // Two upper-case hex digits, 20 to 7F.
  static std::string CalcChecksum(const std::string& text);

  TSPM99QuittungsTyp QuittungsTyp() const { return fQuittungsTyp; }
  // Values above 2 are ignored; 2 selects mode 0 (delivery), 0 and 1 mode 1.
  void SetQuittungsTyp(int value);
  int32_t AcknowledgementMode() const { return m_type_acquittement_NS; }
  void SetAcknowledgementMode(int32_t mode) { m_type_acquittement_NS = mode; }
  int32_t Counter() const { return intCompteur; }
  // The id drawn by the last message telegram, built or not.
  const std::string& LastDrawnId() const { return last_id_; }

  uint8_t ProtokollTyp = 0;

 private:
  std::string NextId();
  std::string BuildTelegram(TSMP99MessageType kind, const std::string& number,
                            const std::string& text, const std::string& id) const;

  int32_t intCompteur = 0;
  std::string last_id_;
  TSPM99QuittungsTyp fQuittungsTyp = SMPqtZustellung;
  int32_t m_type_acquittement_NS = 0;
};

// Text for the gateway, one byte per character: characters up to U+00FF keep their low byte,
// others become "?", control characters below 0x20 are dropped (they could break the framing).
std::string ToGatewayBytes(const std::string& utf8);

}  // namespace lorvik
