// The operation tables of the QC service and the generic invocation.
#include "services/qc_service.h"

#include <cstring>

#include "core/text_utils.h"
#include "services/curl_support.h"

namespace lorvik {

namespace {

std::vector<TQCOperation> BuildOperations() {
  std::vector<TQCOperation> ops;
#define QC_OP_ROW(Name, K, T, Fl) \
  ops.push_back({#Name, TQCField{#Name "Result", #Name "Result", TQCKind::K, QC_FLAGS_##Fl, nullptr, nullptr, QC_CLASSREF_##K(T)}, {}});
  QC_OPERATIONS(QC_OP_ROW)
#undef QC_OP_ROW
#define QC_PARAM_ROW(Op, P, E, K, T, Fl) \
  ops[kQCOp_##Op].Params.push_back(TQCField{#P, E, TQCKind::K, QC_FLAGS_##Fl, nullptr, nullptr, QC_CLASSREF_##K(T)});
  QC_PARAMETERS(QC_PARAM_ROW)
#undef QC_PARAM_ROW
  return ops;
}

}  // namespace

const std::vector<TQCOperation>& QCOperations() {
  static const std::vector<TQCOperation> ops = BuildOperations();
  return ops;
}

const std::vector<std::string>& QCHTTPOperations() {
#define QC_HTTP_ROW(Name) #Name,
  static const std::vector<std::string> ops{QC_HTTP_OPERATIONS(QC_HTTP_ROW)};
#undef QC_HTTP_ROW
  return ops;
}

std::string IQCService::SOAPAction(const std::string& operation) const {
  return QCAreaNamespace(TQCArea::QC, FTransport->NamespaceHost) + "/IQCService/" + operation;
}

namespace {

// The body element of an answer: the fault, an HTTP error or a wrong element raise.
pugi::xml_node AnswerBody(TQCHttpAnswer& answer, pugi::xml_document& doc, const std::string& expected) {
  if (answer.status != kHttpOk && answer.body.empty())
    throw EQCServiceError("The QC service answered HTTP " + std::to_string(answer.status) + " " + answer.reason);
  // Parsing in place changes the text: the start of an error page is kept before.
  const std::string start = answer.status != kHttpOk ? std::string(Utf8LeftBytes(answer.body, 300)) : std::string();
  pugi::xml_node body;
  try {
    body = QCParseAnswer(answer.body, doc);
  } catch (const EQCServiceFault&) {
    throw;  // the server's own word, whatever the status
  } catch (const EQCServiceError&) {
    if (answer.status == kHttpOk) throw;
    throw EQCServiceError("The QC service answered HTTP " + std::to_string(answer.status) + " " + answer.reason +
                          ": " + start);
  }
  if (answer.status != kHttpOk)
    throw EQCServiceError("The QC service answered HTTP " + std::to_string(answer.status) + " " + answer.reason);
  if (expected != QCLocalName(body.name()))
    throw EQCServiceError("The QC service answered <" + std::string(body.name()) + "> where <" + expected +
                          "> was expected");
  return body;
}

}  // namespace

bool IQCService::AnswerIsOk(const TQCHttpAnswer& answer) { return answer.status == kHttpOk; }

pugi::xml_node IQCService::ResultElement(const TQCOperation& op, TQCHttpAnswer& answer, pugi::xml_document& doc) {
  const pugi::xml_node response = AnswerBody(answer, doc, op.Name + "Response");
  if (op.IsProcedure()) return {};
  return QCChild(response, op.Result.Element);
}

void IQCHTTPService::Invoke(const TQCClassInfo& request_class, const TRemotable* request, TRemotable& response) {
  TQCWriter w(FTransport->NamespaceHost);
  w.BeginEnvelope(request_class.XmlName);
  if (request != nullptr) w.WriteFields(*request);
  w.EndEnvelope(request_class.XmlName);
  TQCHttpAnswer answer = FTransport->Post("", w.Text());
  const TQCAnswerRecycler recycle(*FTransport, answer.body);
  pugi::xml_document doc;
  const pugi::xml_node body = AnswerBody(answer, doc, response.ClassInfo().XmlName);
  TQCReader r;
  r.ReadObject(body, response);
}

}  // namespace lorvik
