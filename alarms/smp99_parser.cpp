// SMP99 telegrams: ids, checksums, message and stop telegrams, acknowledgement parsing.
#include "alarms/smp99_parser.h"

#include <cstdio>

#include "platform/os/codepage.h"

namespace lorvik {

namespace {

constexpr const char* kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kNumberField = 10;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

struct CauseText {
  char letter;
  const char* text;
};

const CauseText kCauses[] = {
    {'C', "Horst Zone"},
    {'L', "Perte de lien avec le PABX\""},
    {'N', "Pas de cause"},
    {'S', "Poste hors service"},
    {'U', "Utilisateur inconnu"},
    {'V', "Debordement"},
};

}  // namespace

std::string ConvertNumberBase(const std::string& digits, int from_base, int to_base) {
  uint64_t value = 0;
  for (char c : digits) {
    int d = DigitValue(c);
    if (d >= from_base) throw EValueOutsideNumerativeSystem();
    value = value * static_cast<uint64_t>(from_base) + static_cast<uint64_t>(d);
  }
  std::string out;
  while (value > 0) {
    out.insert(out.begin(), kDigits[value % static_cast<uint64_t>(to_base)]);
    value /= static_cast<uint64_t>(to_base);
  }
  return out;
}

std::string IntToBase36(int64_t value, int width) {
  std::string out = ConvertNumberBase(std::to_string(value), 10, 36);
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<size_t>(width) - out.size(), '0');
  return out;
}

std::string ToGatewayBytes(const std::string& utf8) {
  std::string out;
  for (char16_t u : os::Utf8ToUtf16(utf8)) {
    if (u < 0x20) continue;
    out += u <= 0xFF ? static_cast<char>(u) : '?';
  }
  return out;
}

void TProtokollMessageSMP99::SetValues(TProtokollMessageType aProtokollMessageType,
                                       const std::string& aReceivedString,
                                       const std::string& sTrame, uint8_t bTypeAckRecu,
                                       char cValueAcqRecu, char cCauseNonAcq,
                                       const std::string& sCausNonAcqChaine) {
  ProtokollMessageType = aProtokollMessageType;
  ReceivedString = aReceivedString;
  Trame = sTrame;
  TypeAckRecu = bTypeAckRecu;
  ValueAcqRecu = cValueAcqRecu;
  CauseNonAcq = cCauseNonAcq;
  CauseNonAcqChaine = sCausNonAcqChaine;
}

void TSMP99ProtokollParser::SetQuittungsTyp(int value) {
  if (value < 0 || value > 2) return;
  fQuittungsTyp = static_cast<TSPM99QuittungsTyp>(value);
  m_type_acquittement_NS = value == SMPqtZustellung ? 0 : 1;
}

std::string TSMP99ProtokollParser::CalcChecksum(const std::string& text) {
  unsigned s = 0;
  for (char c : text) s = (s ^ static_cast<unsigned char>(c)) & 0x7F;
  if (s < 0x20) s += 0x20;
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", s);
  return buf;
}

std::string TSMP99ProtokollParser::NextId() {
  const int32_t c = ++intCompteur;
  if (c > MaxCompteur) intCompteur = 0;
  last_id_ = IntToBase36(c, 3);
  return last_id_;
}

std::string TSMP99ProtokollParser::BuildTelegram(TSMP99MessageType kind, const std::string& number,
                                                 const std::string& text,
                                                 const std::string& id) const {
  std::string t;
  if (kind == SMP99mtMessage) {
    if (m_type_acquittement_NS != 0 && m_type_acquittement_NS != 1) return {};
    if (number.size() > kNumberField) return {};
    t = "0C" + id + "TN" + number + std::string(kNumberField - number.size(), ' ') +
        (m_type_acquittement_NS == 0 ? "P" : "A") + text;
  } else if (kind == SMP99mtStop) {
    t = "0S" + id;
  } else {
    return {};
  }
  t += CalcChecksum(t);
  if (ProtokollTyp == 1) return '\x02' + t + '\x03';
  if (ProtokollTyp != 0) return {};
  return t;
}

std::string TSMP99ProtokollParser::FormatMessage(TSMP99MessageType MessageTyp,
                                                 const std::string& Telefonnummer,
                                                 const std::string& Nachricht,
                                                 std::string& IDTrame) {
  std::string id = MessageTyp == SMP99mtMessage ? NextId() : IDTrame;
  std::string telegram =
      BuildTelegram(MessageTyp, ToGatewayBytes(Telefonnummer), ToGatewayBytes(Nachricht), id);
  if (!telegram.empty()) IDTrame = id;
  return telegram;
}

bool TSMP99ProtokollParser::ParseAcquittementNS(const std::string& chrMessageNS,
                                                uint8_t i_typeProtocole, std::string& o_idTrame,
                                                uint8_t& o_typeAcqRecu, char& o_valeurAcqRecu,
                                                char& o_causeNonAcq,
                                                std::string& o_causeNonAcqChaine) {
  o_causeNonAcqChaine.clear();
  std::string m;
  if (i_typeProtocole == 1) {
    if (chrMessageNS.size() < 2) return false;
    m = chrMessageNS.substr(1, chrMessageNS.size() - 2);
  } else if (i_typeProtocole == 0) {
    m = chrMessageNS;
  } else {
    return false;
  }
  // Type, id and value must be there before the checksum.
  if (m.size() < 8) return false;
  const std::string body = m.substr(0, m.size() - 2);
  if (m.substr(m.size() - 2) != CalcChecksum(body)) return false;
  if (m[1] == 'T')
    o_typeAcqRecu = 1;
  else if (m[1] == 'K')
    o_typeAcqRecu = 2;
  else
    return false;
  o_idTrame = m.substr(2, 3);
  if (m[5] == 'O')
    o_valeurAcqRecu = 0;
  else if (m[5] == 'K')
    o_valeurAcqRecu = 1;
  else
    return false;
  o_causeNonAcq = 0;
  if (o_valeurAcqRecu == 1 && o_typeAcqRecu == 2) {
    if (body.size() < 7) return false;
    o_causeNonAcq = body[6];
    o_causeNonAcqChaine = "Cause inconnu";
    for (const auto& c : kCauses)
      if (c.letter == o_causeNonAcq) o_causeNonAcqChaine = c.text;
  }
  return true;
}

bool TSMP99ProtokollParser::ParseProtokoll(const std::string& ReceivedString,
                                           std::unique_ptr<TProtokollMessageBase>& ProtokollMessage) {
  ProtokollMessage.reset();
  std::string id, cause_text;
  uint8_t type = 0;
  char value = 0, cause = 0;
  if (!ParseAcquittementNS(ReceivedString, ProtokollTyp, id, type, value, cause, cause_text))
    return false;
  auto msg = std::make_unique<TProtokollMessageSMP99>();
  msg->SetValues(pmtAcknolegde, ReceivedString, id, type, value, cause, cause_text);
  ProtokollMessage = std::move(msg);
  return true;
}

}  // namespace lorvik
