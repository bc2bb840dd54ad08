/*
 * Drives the SOAP client for the QC service against an HTTP server on the loopback address and
 * checks both directions: the exact bytes the client posts, and the objects or errors it makes of
 * the answers. A handler returns the answer text a test has prepared, the call under test goes
 * through the transport to that server, and the recorded request is then compared with the
 * expected envelope. Most tests share one answer variable with their handler by reference, so it
 * has to be filled before the call that consumes it. The last test also covers a port without a
 * server, the building of the service URL and the trace files, for which it redirects TMPDIR for a
 * while.
 */
#include "services/qc_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "lorvik_test_paths.h"
#include "services/iqs_params.h"
#include "services/testing/local_http_server.h"
#include "services/trace_files.h"

namespace lorvik {
namespace {

using testing_support::LocalHttpServer;
using testing_support::ReadTestFile;

// Used both to build the server's answers and to spell out the expected requests. Requests are
// compared as whole strings, so the order of the two namespace declarations and the lack of white
// space count.
constexpr char kEnvelopeStart[] =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>";
constexpr char kEnvelopeEnd[] = "</s:Body></s:Envelope>";

// The inner text is inserted unescaped, so callers pass finished XML. An empty inner text gives a
// response element without any result element, which void calls and absent results rely on.
std::string Answer(const std::string& operation, const std::string& inner) {
  return std::string(kEnvelopeStart) + "<" + operation + "Response xmlns=\"http://tempuri.org/QC\">" + inner + "</" +
         operation + "Response>" + kEnvelopeEnd;
}

// Searching from the preceding line break keeps the name from matching inside another header or
// the request line; the match is case-sensitive. The 4 covers the line break before the name and
// the colon and space after it, so for SOAPAction the value starts 14 characters past the match.
// If no line break follows the value, substr runs to the end of the head.
std::string Header(const std::string& head, const std::string& name) {
  const size_t at = head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "(none)";
  const size_t start = at + name.size() + 4;
  return head.substr(start, head.find("\r\n", start) - start);
}

// A service over one local server that answers each request with the handler's text.
struct Fixture {
  // The URL is set in the body because it needs the port of the running server. By then both
  // services are already built over the transport, so they have to pick up its URL, limits and
  // hooks at the time of a call.
  explicit Fixture(std::function<LocalHttpServer::Answer(const LocalHttpServer::Request&)> handler)
      : server(std::move(handler)) {
    transport.URL = QCServiceURL("127.0.0.1", server.Port(), "QCService");
  }
  // Members are built in this order and destroyed in reverse: the server exists before its port is
  // asked for and goes last, after the transport and the services that use it.
  LocalHttpServer server;
  THTTPRIO transport;
  IQCService service{transport};
  IQCHTTPService http{transport};
};

// The defaults give a normal answer; the failure tests pass their own status and reason with the
// same content type.
LocalHttpServer::Answer Xml(std::string body, int status = 200, std::string reason = "OK") {
  return {status, std::move(reason), std::move(body), 0, "text/xml; charset=utf-8"};
}

// A text XML cannot carry is refused on the client with a reason naming the element; nothing is sent.
TEST(QCService, TextsXmlCannotCarryAreNeverSent) {
  // Counted in the handler, so a count of zero after the loop shows that no refused text reached
  // the server.
  int requests = 0;
  Fixture f([&](const LocalHttpServer::Request&) {
    ++requests;
    return Xml(Answer("GetPartsByPCName", ""));
  });
  // The NUL case needs its explicit length, as a plain literal would end after the P. The literal
  // with 0xFC is split because the B would otherwise be read as a further hex digit of the escape.
  // The offsets name the first byte of the bad sequence: in the surrogate case 0xED at 1, not the
  // 0xA0 after it.
  const std::pair<std::string, std::string> cases[] = {
      {"PC\x01", "the control character U+0001"},
      {std::string("P\0C", 3), "the control character U+0000"},
      {"PC\x1F", "the control character U+001F"},
      {"PC\xEF\xBF\xBF", "the non-character U+FFFF"},
      // Not UTF-8: a Latin-1 byte, a surrogate, an overlong "<", a code above U+10FFFF.
      {"A\xFC" "B", "text that is not valid UTF-8 (the byte 0xFC at offset 1)"},
      {"P\xED\xA0\x80", "text that is not valid UTF-8 (the byte 0xED at offset 1)"},
      {"\xC0\xBC", "text that is not valid UTF-8 (the byte 0xC0 at offset 0)"},
      {"PC\xF4\x90\x80\x80", "text that is not valid UTF-8 (the byte 0xF4 at offset 2)"},
  };
  for (const auto& [text, reason] : cases) {
    // Fresh for each case, so a call that does not throw leaves it empty and fails the comparison
    // instead of passing on the previous text.
    std::string message;
    try {
      f.service.GetPartsByPCName(text);
    } catch (const EQCServiceError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "The request to the QC service is not sent: the value of pcName holds " + reason +
                           ", which XML cannot carry");
  }
  EXPECT_EQ(requests, 0);
  // TAB, LF and CR stay allowed, and so does well-formed UTF-8 up to U+10FFFF.
  f.service.GetPartsByPCName("a\tb\nc\rd \xC3\xBC \xED\x9F\xBF \xF4\x8F\xBF\xBF");
  // The accepted text sits on the edges of the valid ranges: ED 9F BF is U+D7FF, just below the
  // surrogates, and F4 8F BF BF is U+10FFFF. Exactly one request means that this call alone was
  // sent.
  EXPECT_EQ(requests, 1);
}

// An item the answer sends as nil is a null pointer in the array (the contract allows it).
TEST(QCService, NilArrayItemsAreNullPointers) {
  Fixture f([&](const LocalHttpServer::Request&) {
    return Xml(Answer("InspectionOrderSpcDue",
                      "<InspectionOrderSpcDueResult xmlns:a=\"http://schemas.datacontract.org/2004/07/Iqs.CAQ.Service\" "
                      "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><a:InspectionOrder i:nil=\"true\"/>"
                      "<a:InspectionOrder><a:InspectionOrderID>7</a:InspectionOrderID></a:InspectionOrder>"
                      "</InspectionOrderSpcDueResult>"));
  });
  const qc::ArrayOfInspectionOrder orders = f.service.InspectionOrderSpcDue("PC-07");
  // The size is asserted, not merely expected, because the lines below index into the array. A nil
  // item keeps its place, so the real order stays at index 1.
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0], nullptr);
  ASSERT_NE(orders[1], nullptr);
  EXPECT_EQ(orders[1]->InspectionOrderID(), 7);
}

// Each case fixes the complete request of one parameter shape: none, nil, escaped text, binary,
// numbers, a string array and a data object.
TEST(QCService, RequestsAndSOAPActionPerShape) {
  std::string answer;
  Fixture f([&](const LocalHttpServer::Request&) { return Xml(answer); });
  // The call is stored as a closure so that it runs only after the loop has prepared the answer
  // for its operation.
  struct Case {
    const char* operation;
    std::function<void()> call;
    const char* body;  // the operation's element
  };
  // A parameter without a value is still written, as a nil element. Binary content goes out as
  // Base64 and may hold NUL, hence the explicit length: the six bytes 25 50 44 46 00 01 become
  // JVBERgAB.
  const std::vector<Case> cases = {
      {"GetAllParts", [&] { EXPECT_TRUE(f.service.GetAllParts().empty()); },
       "<GetAllParts xmlns=\"http://tempuri.org/QC\"></GetAllParts>"},
      {"GetPartsByPCName", [&] { f.service.GetPartsByPCName(std::nullopt); },
       "<GetPartsByPCName xmlns=\"http://tempuri.org/QC\"><pcName i:nil=\"true\"/></GetPartsByPCName>"},
      {"GetPartsByPCName", [&] { f.service.GetPartsByPCName("PC-07 & <Co>"); },
       "<GetPartsByPCName xmlns=\"http://tempuri.org/QC\"><pcName>PC-07 &amp; &lt;Co&gt;</pcName></GetPartsByPCName>"},
      {"StoreDocumentsForPruefplatz",
       [&] { f.service.StoreDocumentsForPruefplatz(std::string("%PDF\0\1", 6), "Plan", std::nullopt, "pdf", "plan.pdf", 42); },
       "<StoreDocumentsForPruefplatz xmlns=\"http://tempuri.org/QC\"><file>JVBERgAB</file><title>Plan</title>"
       "<description i:nil=\"true\"/><fileExtension>pdf</fileExtension><originalName>plan.pdf</originalName>"
       "<pruefplatzId>42</pruefplatzId></StoreDocumentsForPruefplatz>"},
      {"InspectionOrderSampleCreated", [&] { f.service.InspectionOrderSampleCreated(17, {"M1", "M2"}, "9f1c"); },
       "<InspectionOrderSampleCreated xmlns=\"http://tempuri.org/QC\"><InspectionOrderID>17</InspectionOrderID>"
       "<Characteristics xmlns:g=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"><g:string>M1</g:string>"
       "<g:string>M2</g:string></Characteristics><SampleGuid>9f1c</SampleGuid></InspectionOrderSampleCreated>"},
      {"UpdateInspectionOrder",
       [&] {
         // Only the order ID is set, and only that element appears in the body: unlike nil
         // parameters, unset fields of a data object are left out. The object lives on the stack,
         // so the service must not take ownership of the pointer.
         qc::InspectionOrderUpdateData data;
         data.SetInspectionOrderID(5);
         f.service.UpdateInspectionOrder(&data);
       },
       "<UpdateInspectionOrder xmlns=\"http://tempuri.org/QC\"><data "
       "xmlns:a=\"http://schemas.datacontract.org/2004/07/Iqs.CAQ.Service\"><a:InspectionOrderID>5</a:InspectionOrderID>"
       "</data></UpdateInspectionOrder>"},
      {"CreateInspectionOrderPaCmdTlfId", [&] { f.service.CreateInspectionOrderPaCmdTlfId(2, 300, 12.5, std::nullopt); },
       "<CreateInspectionOrderPaCmdTlfId xmlns=\"http://tempuri.org/QC\"><messtyp>2</messtyp><tlfId>300</tlfId>"
       "<menge>12.5</menge><pcId i:nil=\"true\"/></CreateInspectionOrderPaCmdTlfId>"},
      {"UploadAuditFile", [&] { f.service.UploadAuditFile("audit"); },
       "<UploadAuditFile xmlns=\"http://tempuri.org/QC\"><auditstream>YXVkaXQ=</auditstream></UploadAuditFile>"},
  };
  for (const Case& c : cases) {
    // The response element has to carry the name of the operation called, since the client rejects
    // any other; hence a new answer for each case.
    answer = Answer(c.operation, "");
    c.call();
    const auto request = f.server.Requests().back();
    // The operation name is added to the message because the loop covers many cases and a bare
    // mismatch would not tell which one failed.
    EXPECT_EQ(request.body, std::string(kEnvelopeStart) + c.body + kEnvelopeEnd) << c.operation;
    EXPECT_EQ(Header(request.head, "SOAPAction"), std::string("\"http://tempuri.org/QC/IQCService/") + c.operation + "\"");
    EXPECT_EQ(Header(request.head, "Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(request.head.substr(0, request.head.find("\r\n")), "POST /QCService HTTP/1.1");
  }

  // Results of plain type, and the HTTP service: one request object, empty SOAPAction.
  answer = Answer("CreateInspectionOrderPaCmdTlfId",
                  "<CreateInspectionOrderPaCmdTlfIdResult>4711</CreateInspectionOrderPaCmdTlfIdResult>");
  EXPECT_EQ(f.service.CreateInspectionOrderPaCmdTlfId(1, 2, 0, 9), 4711);
  answer = Answer("UploadAuditFile", "<UploadAuditFileResult>true</UploadAuditFileResult>");
  EXPECT_TRUE(f.service.UploadAuditFile(""));
  answer = Answer("GetDrawingImage", "<GetDrawingImageResult>iVBORw==</GetDrawingImageResult>");
  qc::GetDrawingImage image;
  image.SetpartVersionId(3);
  image.Setpage(1);
  // The Base64 text iVBORw== decodes to the four bytes 89 50 4E 47, which is the expected string.
  // The returned object lives until the end of this full expression, long enough for the
  // comparison.
  EXPECT_EQ(f.http.GetDrawingImage(&image)->GetDrawingImageResult(), "\x89PNG");
  // Setting zero is not the same as leaving the field unset: the first request has no scale
  // element, the second one carries a scale of 0.
  image.Setscale(0);
  f.http.GetDrawingImage(&image);
  const auto requests = f.server.Requests();
  const std::string start = std::string(kEnvelopeStart) +
                            "<GetDrawingImage xmlns=\"http://tempuri.org/QC\"><partVersionId>3</partVersionId><page>1</page>";
  // The last two requests are the drawing calls, so the one before the last is the call without a
  // scale.
  EXPECT_EQ(requests[requests.size() - 2].body, start + "</GetDrawingImage>" + kEnvelopeEnd);
  EXPECT_EQ(requests.back().body, start + "<scale>0</scale></GetDrawingImage>" + kEnvelopeEnd);
  EXPECT_EQ(Header(requests.back().head, "SOAPAction"), "\"\"");
  qc::GetAnalyseGraphic graphic_request;
  graphic_request.SetrequestModel(std::make_unique<qc::AnalyseGraphicRequest>());
  // The request object now owns the model, which is reached through its field. An explicit false
  // must be written too, just like the zero scale above.
  graphic_request.FrequestModel->SetLengendVisible(false);
  answer = Answer("GetAnalyseGraphic", "");
  // The answer has no result element. The call still returns an object, and the flag tells that
  // the result was absent.
  EXPECT_FALSE(f.http.GetAnalyseGraphic(&graphic_request)->FGetAnalyseGraphicResult_Specified);
  EXPECT_EQ(f.server.Requests().back().body,
            std::string(kEnvelopeStart) +
                "<GetAnalyseGraphic xmlns=\"http://tempuri.org/QC\"><requestModel "
                "xmlns:b=\"http://schemas.datacontract.org/2004/07/Iqs.CAQ.Service.Analyse\">"
                "<b:LengendVisible>false</b:LengendVisible></requestModel></GetAnalyseGraphic>" +
                kEnvelopeEnd);
}

TEST(QCService, AnswersAreReadIntoTheContractClasses) {
  std::string answer;
  Fixture f([&](const LocalHttpServer::Request&) { return Xml(answer); });

  // Failures three levels deep; the whole tree is released once with the plan.
  answer = ReadTestFile(LORVIK_TESTDATA_DIR "/control_plan_answer.xml");
  // The returned pointer owns the whole tree. The references taken below (ch, f1, f2, f3) point
  // into it and end with the reset.
  std::unique_ptr<qc::ControlPlan> plan = f.service.GetControlPlan("CP-100");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->IfpID(), "CP-100");
  EXPECT_EQ(plan->IfpIntegerID(), 100);
  EXPECT_TRUE(plan->Series());
  EXPECT_FALSE(plan->FPrototype_Specified);
  ASSERT_TRUE(plan->ReleaseDate());
  EXPECT_EQ(XSDateTimeToText(*plan->ReleaseDate()), "2024-03-01T08:00:00");
  ASSERT_EQ(plan->Characteristics().size(), 1u);
  ASSERT_NE(plan->Characteristics()[0], nullptr);
  const qc::Characteristic& ch = *plan->Characteristics()[0];
  EXPECT_EQ(ch.CharacteristicKind(), qc::CharacteristicKind::Product);
  EXPECT_EQ(ch.TrendId(), qc::Trend::Rising);
  EXPECT_DOUBLE_EQ(ch.CpkLimit(), 1.33);
  EXPECT_EQ(ch.Unit_(), "mm");
  // List and item are both asserted before use, because array items can be null and a failed
  // ASSERT leaves the test before the dereference.
  ASSERT_TRUE(!ch.Label_().empty() && ch.Label_()[0]);
  EXPECT_EQ(ch.Label_()[0]->Value(), "Diameter");
  ASSERT_EQ(ch.Failures().size(), 1u);
  ASSERT_NE(ch.Failures()[0], nullptr);
  const qc::FMEAFailure& f1 = *ch.Failures()[0];
  EXPECT_EQ(f1.FailureID(), "F-1");
  ASSERT_EQ(f1.Label_().size(), 2u);
  ASSERT_NE(f1.Label_()[1], nullptr);
  EXPECT_EQ(f1.Label_()[1]->Value(), "Grat");
  ASSERT_TRUE(!f1.Causes().empty() && f1.Causes()[0]);
  // The walk follows the causes from f1 to f2 to f3, so the same class is read inside itself at
  // each level.
  const qc::FMEAFailure& f2 = *f1.Causes().at(0);
  ASSERT_TRUE(!f2.ReactionActions().empty() && f2.ReactionActions()[0]);
  ASSERT_TRUE(!f2.ReactionActions()[0]->Label_().empty() && f2.ReactionActions()[0]->Label_()[0]);
  EXPECT_EQ(f2.ReactionActions().at(0)->Label_().at(0)->Value(), "Nacharbeit");
  ASSERT_TRUE(!f2.Causes().empty() && f2.Causes()[0]);
  const qc::FMEAFailure& f3 = *f2.Causes().at(0);
  EXPECT_EQ(f3.FailureID(), "F-3");
  EXPECT_TRUE(f3.Unchecked());
  // The flag is set although the list is empty: an element that is present without items differs
  // from one that is missing.
  EXPECT_TRUE(f3.FCauses_Specified);
  EXPECT_TRUE(f3.Causes().empty());
  plan.reset();

  // Every status name, each read into its own value.
  answer = ReadTestFile(LORVIK_TESTDATA_DIR "/due_orders_answer.xml");
  const qc::ArrayOfInspectionOrder orders = f.service.InspectionOrderSpcDue("PC-07");
  using S = qc::InspectionOrder_EInspectionOrderStatus;
  // The order must match that of the orders in the data file, since the loop compares by position.
  const S expected[] = {S::Running, S::New,            S::LastPart, S::Break,  S::Error,
                        S::Stop,    S::SetupCompleted, S::Unmount,  S::Unknown};
  ASSERT_EQ(orders.size(), std::size(expected));
  for (size_t i = 0; i < orders.size(); ++i) {
    ASSERT_NE(orders[i], nullptr) << i;
    EXPECT_EQ(orders[i]->InspectionOrderStatus(), expected[i]) << i;
    // IDs run on from 101, so index 8, the last, has 109. This shows that statuses and IDs stay
    // paired and in order.
    EXPECT_EQ(orders[i]->InspectionOrderID(), static_cast<int32_t>(101 + i));
  }

  // An analysis envelope with errors and without data.
  answer = ReadTestFile(LORVIK_TESTDATA_DIR "/analyse_errors_answer.xml");
  // A null request object is allowed and sends an empty operation element, as the body check below
  // confirms. The envelope pointer belongs to folders and is valid only while that lives.
  const auto folders = f.http.GetAnalyseFolders(nullptr);
  const auto* envelope = folders->GetAnalyseFoldersResult();
  ASSERT_NE(envelope, nullptr);
  EXPECT_TRUE(envelope->HasErrors());
  EXPECT_FALSE(envelope->FData_Specified);
  EXPECT_EQ(envelope->Errors(), (ArrayOfstring{"No licence for analyses", "Folder 7 is locked"}));
  EXPECT_EQ(f.server.Requests().back().body,
            std::string(kEnvelopeStart) + "<GetAnalyseFolders xmlns=\"http://tempuri.org/QC\"></GetAnalyseFolders>" +
                kEnvelopeEnd);

  // The contract's own spellings, a nil plain number, objects where numbers might be expected.
  answer = ReadTestFile(LORVIK_TESTDATA_DIR "/part_we_wa_answer.xml");
  const auto lib = f.service.InspectionOrderWeGetLibInfo("WE-2024-17");
  ASSERT_TRUE(lib);
  EXPECT_DOUBLE_EQ(lib->EnntryAmount(), 250.5);
  EXPECT_EQ(lib->EnntryNumber(), "WE-2024-17");
  // Flag and value say different things: EntryDate is marked as given yet holds no date, while
  // OrderAmount is not marked at all. Code that reads such fields has to look at the right one of
  // the two.
  EXPECT_TRUE(lib->FEntryDate_Specified);
  EXPECT_FALSE(lib->EntryDate());
  EXPECT_FALSE(lib->FOrderAmount_Specified);
  ASSERT_NE(lib->PartBusinessPartnerID(), nullptr);
  EXPECT_EQ(lib->PartBusinessPartnerID()->Customer(), nullptr);
  EXPECT_EQ(lib->PartBusinessPartnerID()->Part()->PartID(), 4711);
  EXPECT_EQ(lib->PartBusinessPartnerID()->PartBusinessPartnerID(), 12);

  // The transport receives each answer into the storage of the one before: a short answer after
  // a long one is read alone.
  answer = Answer("AuditHello", "<AuditHelloResult>" + std::string(5000, 'x') + "</AuditHelloResult>");
  EXPECT_EQ(f.service.AuditHello(), std::string(5000, 'x'));
  answer = Answer("AuditHello", "<AuditHelloResult>hi</AuditHelloResult>");
  EXPECT_EQ(f.service.AuditHello(), "hi");
}

TEST(QCService, FailuresRaiseWithTheServersText) {
  LocalHttpServer::Answer answer;
  Fixture f([&](const LocalHttpServer::Request&) { return answer; });
  // Makes one call and returns the error text, or "no error" when the call succeeds. Only
  // EQCServiceError is caught, so an exception of another type fails the test.
  auto message = [&] {
    try {
      f.service.GetAllParts();
    } catch (const EQCServiceError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // The fault in the body takes precedence over the HTTP status: the message gives its code and
  // text and does not mention the 500.
  answer = Xml(ReadTestFile(LORVIK_TESTDATA_DIR "/fault_answer.xml"), 500, "Internal Server Error");
  EXPECT_EQ(message(),
            "The QC service answered with a fault [a:InternalServiceFault]: Inspection order 99 does not exist.");
  // Without a fault, the message is built from status, reason and body. With an empty body, as in
  // the next case, the colon is dropped as well.
  answer = Xml("<html><body>Service Unavailable</body></html>", 503, "Service Unavailable");
  EXPECT_EQ(message(), "The QC service answered HTTP 503 Service Unavailable: <html><body>Service Unavailable</body></html>");
  answer = Xml("", 500, "Internal Server Error");
  EXPECT_EQ(message(), "The QC service answered HTTP 500 Internal Server Error");
  // Offset 15 is the length of this text: parsing fails where the input ends inside the unfinished
  // tag.
  answer = Xml("this is <no xml");
  EXPECT_EQ(message(), "The answer of the QC service is no XML: Error parsing element attribute at offset 15");
  // The prefix a is not declared in this answer, yet the reader gets as far as PartID and reports
  // its text, so it does not depend on the declaration here.
  answer = Xml(Answer("GetAllParts", "<GetAllPartsResult><a:Part><a:PartID>x1</a:PartID></a:Part></GetAllPartsResult>"));
  EXPECT_EQ(message(), "The QC service answered \"x1\" for PartID, which is no xs:int (PartID)");
  answer = Xml(Answer("GetPartsByPCName", ""));
  EXPECT_EQ(message(), "The QC service answered <GetPartsByPCNameResponse> where <GetAllPartsResponse> was expected");
  // The declaration alone ends the reading, so the message reports it and holds nothing of the
  // entity.
  answer = Xml("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><s:Envelope><s:Body>&e;</s:Body></s:Envelope>");
  EXPECT_EQ(message(), "The answer of the QC service carries a document type declaration, which is not read");

  // Nested past the limit: failures 10,000 deep.
  std::string deep;
  // Each round opens two elements, which makes 20,000 levels. The second loop closes them all, so
  // the XML is well formed and depth is the only reason for the refusal.
  for (int i = 0; i < 10000; ++i) deep += "<a:FMEAFailure><a:Causes>";
  for (int i = 0; i < 10000; ++i) deep += "</a:Causes></a:FMEAFailure>";
  answer = Xml(Answer("GetAllParts", "<GetAllPartsResult>" + deep + "</GetAllPartsResult>"));
  EXPECT_EQ(message(), "The answer of the QC service is nested deeper than 256 elements");

  // An answer past a lowered size limit.
  answer = Xml(Answer("GetAllParts", std::string(5000, ' ')));
  // The 5000 spaces alone exceed 4096 bytes. Once the limit is restored the same answer is
  // accepted, which also shows that the transport still works after a refused answer.
  f.transport.MaxAnswerBytes = 4096;
  EXPECT_EQ(message(), "The answer of the QC service exceeds the limit of 4096 bytes");
  f.transport.MaxAnswerBytes = kQCDefaultMaxAnswerBytes;
  EXPECT_EQ(message(), "no error");

  // A server that stays silent past the idle limit set before the post. The transport's clock
  // moves 300 ms at each reading, so the limit is past after a few readings however slow the
  // machine; the server would answer only at the test's end.
  answer = Xml(Answer("GetAllParts", ""));
  answer.delay_ms = 600000;
  // The hook runs before each post and sets the limit of 1000 ms on that request, the figure the
  // expected message quotes.
  f.transport.OnBeforePost = [](THTTPReqResp& http, void* request) {
    http.SetOption(request, INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, 1000);
  };
  auto fake_now = std::chrono::steady_clock::time_point{};
  // The closure advances the captured time itself, so it moves only when the clock is read: four
  // steps of 300 ms make 1200 ms and pass the limit.
  f.transport.IdleClock = [&fake_now] { return fake_now += std::chrono::milliseconds(300); };
  EXPECT_EQ(message(), "The QC service at " + f.transport.URL + " did not answer: no data moved for 1000 ms");
}

TEST(QCService, UnreachableServiceAndTraces) {
  int port = 0;
  {
    // The inner block ends the server before its port is used, which leaves a port number that was
    // valid a moment ago but has no server behind it.
    LocalHttpServer closed([](const LocalHttpServer::Request&) { return LocalHttpServer::Answer{}; });
    port = std::stoi(closed.Port());
  }
  THTTPRIO transport;
  // The slash at the end of the host and the one at the start of the path must not spoil the
  // result: the port goes between them and a single slash remains. The later cases show that a
  // missing scheme becomes http, and that an empty port and path add nothing.
  transport.URL = QCServiceURL("http://127.0.0.1/", std::to_string(port), "/QC");
  EXPECT_EQ(transport.URL, "http://127.0.0.1:" + std::to_string(port) + "/QC");
  IQCService service(transport);
  EXPECT_THROW(service.AuditHello(), EQCServiceError);
  EXPECT_EQ(QCServiceURL("qc.example", "8080", "QCService"), "http://qc.example:8080/QCService");
  EXPECT_EQ(QCServiceURL("https://qc.example", "", ""), "https://qc.example");

  // Traces are written only when named, under the private folder, whatever path the name has.
  const char* old = std::getenv("TMPDIR");
  // Copied because setenv may overwrite the storage getenv returned. Afterwards old serves only to
  // tell whether the variable was set.
  const std::string saved = old ? old : "";
  const std::string tmp = testing::TempDir() + "/qc_trace";
  std::filesystem::create_directories(tmp);
  // Has to come before the calls and before TraceFolderPath, so that traces land in a folder this
  // test creates and removes.
  setenv("TMPDIR", tmp.c_str(), 1);
  Fixture f([](const LocalHttpServer::Request&) { return Xml(Answer("AuditHello", "<AuditHelloResult>hi</AuditHelloResult>")); });
  TIQSConnectionParam params;  // its time-outs on the real transport
  // The hook holds params by reference, so params must stay alive for both calls below.
  f.transport.OnBeforePost = [&params](THTTPReqResp& http, void* request) { params.HTTPRIOOnBeforePost(http, request); };
  EXPECT_EQ(f.service.AuditHello(), "hi");
  const std::string folder = TraceFolderPath("lorvik_iqs_debug");
  // The first call ran without trace names, so not even the folder may exist yet.
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Only the last part of the name counts: the trace is read back below as iqs.xml directly in the
  // trace folder.
  f.transport.debug_rec.DateinameXML = "../../escape/iqs.xml";
  f.transport.debug_rec.DateinameDebug = "iqs.log";
  EXPECT_EQ(f.service.AuditHello(), "hi");
  const std::string xml = ReadTestFile(folder + "/iqs.xml");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // trace begins with the request envelope and holds the answer as well.
  EXPECT_EQ(xml.rfind(kEnvelopeStart, 0), 0u);
  EXPECT_NE(xml.find("<AuditHelloResult>hi</AuditHelloResult>"), std::string::npos);
  const std::string log = ReadTestFile(folder + "/iqs.log");
  // Only the start of the log line is compared, up to the status; what follows the comma is left
  // open.
  EXPECT_EQ(log.rfind("POST " + f.transport.URL + " SOAPAction \"http://tempuri.org/QC/IQCService/AuditHello\": HTTP 200, ", 0), 0u)
      << log;
  // A variable that was not set before is removed again, not left as an empty string, which other
  // code could treat differently.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace lorvik
