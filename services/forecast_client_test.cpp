#include "services/forecast_client.h"

#include "services/testing/local_http_server.h"
#include "services/trace_files.h"

#include "core/kfield_types.h"
#include "core/testing/start_environment.h"
#include "kfields/kfeld_operation.h"
#include "platform/os/private_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace lorvik {

// The K-field layer is the highest start-up this program links.
LORVIK_START_TESTS_WITH(StartKFieldServices, ShutdownKFieldServices);
namespace {

using testing_support::LocalHttpServer;

// The mixed case of the keys and the surplus "extra" are deliberate: each test that reads this
// answer also checks that keys match in any case and that unknown keys are skipped. The two
// literals join without a line break, so the text is a single line.
const char kForecastAnswer[] =
    R"({"ChangePoints":[3,7],"outliers":[],"PREDICTION":{"pi":[{"level":0.95,"upper":[1.5,2],"lower":[0.5,1]}],)"
    R"("timeStamps":["2023-01-01 00:00:11.000","2023-01-01 00:00:12.000"],"values":[1,1.5]},"version":"1.4.2","extra":1})";

// The parser returns a pointer to the general JSON type. The downcast is valid only because the
// text is an array, and ownership moves from the parser's pointer to the returned one.
std::unique_ptr<TJSONArray> SeriesPtr() {
  auto v = ParseJSONValue(R"([{"steps":"1"},{"value":"1.5","timestamp":"2023-01-01 00:00:01.000"}])");
  return std::unique_ptr<TJSONArray>(static_cast<TJSONArray*>(v.release()));
}
// Built on the first call and kept until the program ends, so the reference stays valid for every
// test and each of them posts the same text.
const TJSONArray& Series() {
  static const std::unique_ptr<TJSONArray> series = SeriesPtr();
  return *series;
}

TEST(ForecastClient, VersionQuerySendsTheSampleByteForByte) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Answer{200, "OK", kForecastAnswer}; });
  TVELMOR_HttpClient client("http://127.0.0.1", server.Port());
  EXPECT_EQ(client.GetVersionQuellix(), "1.4.2");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The head is cut at its first CRLF, which leaves the request line alone.
  EXPECT_EQ(requests[0].head.substr(0, requests[0].head.find("\r\n")), "POST /pipeline HTTP/1.1");
  EXPECT_NE(requests[0].head.find("Accept: application/json"), std::string::npos);
  EXPECT_NE(requests[0].head.find("Content-Type: application/json"), std::string::npos);
  // The length is checked apart from the text, so a lost or added byte shows up as a plain number
  // before the long comparison below.
  EXPECT_EQ(requests[0].body.size(), 755u);
  EXPECT_EQ(requests[0].body,
            R"([{"steps":"2","config":{"forecast":{"pq":true,"pi_confidences":[0.95]}}},)"
            R"({"value":"0.936765663532388","timestamp":"2023-01-01 00:00:01.000"},)"
            R"({"value":"-0.419603099239527","timestamp":"2023-01-01 00:00:02.000"},)"
            R"({"value":"0.892467015145201","timestamp":"2023-01-01 00:00:03.000"},)"
            R"({"value":"0.216182301045154","timestamp":"2023-01-01 00:00:04.000"},)"
            R"({"value":"0.30378287870837","timestamp":"2023-01-01 00:00:05.000"},)"
            R"({"value":"0.716623436834261","timestamp":"2023-01-01 00:00:06.000"},)"
            R"({"value":"0.265807522578234","timestamp":"2023-01-01 00:00:07.000"},)"
            R"({"value":"-0.502585001738475","timestamp":"2023-01-01 00:00:08.000"},)"
            R"({"value":"0.865282525874729","timestamp":"2023-01-01 00:00:09.000"},)"
            R"({"value":"0.0575928991194372","timestamp":"2023-01-01 00:00:10.000"}])");
}

// The 503 case carries a good forecast, so it passes only if the status is looked at as well as
// the body. "[]" is valid JSON but not an object, which separates a wrong shape from unreadable
// text.
TEST(ForecastClient, VersionQueryFallsBackOnEveryFailure) {
  struct Case {
    LocalHttpServer::Answer answer;
  } cases[] = {{{503, "Service Unavailable", kForecastAnswer}}, {{200, "OK", "not json"}}, {{200, "OK", "[]"}},
               {{200, "OK", kForecastAnswer, 2500}}};
  for (const auto& c : cases) {
    LocalHttpServer server([&](const LocalHttpServer::Request&) { return c.answer; });
    TVELMOR_HttpClient client("http://127.0.0.1", server.Port());
    // All cases share this line, so the status and body are printed to tell which one failed.
    EXPECT_EQ(client.GetVersionQuellix(), "X.X.X.X") << c.answer.status << " " << c.answer.body;
  }
  TVELMOR_HttpClient no_port("http://127.0.0.1", "");
  EXPECT_EQ(no_port.GetVersionQuellix(), "X.X.X.X");
}

// A program that holds the forecast client reports the configured service's version as K9982.
TEST(ForecastClient, VersionIsTheSystemFieldOfTheForecastComponent) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Answer{200, "OK", kForecastAnswer}; });
  // The process id in the name keeps test programs that run at the same time from using each
  // other's file.
  const std::string ini = std::filesystem::temp_directory_path() / ("lorvik_k9982_" + std::to_string(::getpid()) + ".ini");
  ASSERT_TRUE(os::ReplaceFileContents(ini, "[config]\nVELMOR_WS_url=http://127.0.0.1\nVELMOR_WS_port=" + server.Port() + "\n"));
  sys_B_rec_t sys;
  sys.ini_file_path = ini;
  KFeldArgs a;
  a.KFeldNr = 9982;
  a.Flags = kKFValue;
  // The arguments hold plain pointers to sys and info, so both must live until the last
  // KFeldOperation call.
  a.sys_B = &sys;
  KeyInfo_t info;
  a.KeyInfo = &info;
  EXPECT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, "1.4.2");
  // Only the path changes. The arguments still point to the same record, so the second call works
  // with the new path, and a version that cannot be had is still a success (0) with the
  // placeholder text as its value.
  sys.ini_file_path = ini + ".missing";  // no service configured
  EXPECT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, "X.X.X.X");
  std::filesystem::remove(ini);
}

TEST(ForecastClient, PostReadsTheForecastAndReportsFailures) {
  // The lambda below captures this variable by reference, so assigning to it between posts changes
  // the next reply of the same server. It is declared first so that it outlives the server.
  LocalHttpServer::Answer answer{200, "OK", kForecastAnswer};
  LocalHttpServer server([&](const LocalHttpServer::Request&) { return answer; });
  TVELMOR_HttpClient client("http://127.0.0.1", server.Port());
  TVELMORPredChar pred;
  http_res res = client.POST_TS(Series(), pred);
  EXPECT_EQ(res.statusCode, 200);
  EXPECT_EQ(res.errorMsg, "");
  ASSERT_TRUE(pred.FVELMORPred);
  EXPECT_EQ(server.Requests().back().body, Series().ToString());
  const TVELMORPred& f = *pred.FVELMORPred;
  EXPECT_EQ(f.FChangePoints, (std::vector<int32_t>{3, 7}));
  EXPECT_TRUE(f.FOutliers.empty());
  ASSERT_EQ(f.FPrediction->FPi.size(), 1u);
  EXPECT_EQ(f.FPrediction->FPi[0]->FLevel, 0.95);
  EXPECT_EQ(f.FPrediction->FPi[0]->FUpper, (std::vector<double>{1.5, 2}));
  EXPECT_EQ(f.FPrediction->FTimeStamps.size(), 2u);
  EXPECT_EQ(f.FPrediction->FValues, (std::vector<double>{1, 1.5}));
  EXPECT_EQ(f.FVersion, "1.4.2");

  // The debug switches keep request and answer in the private folder under TMPDIR.
  const char* old = std::getenv("TMPDIR");
  // The text is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  const std::string tmp = testing::TempDir() + "/forecast_debug";
  std::filesystem::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  client.saveHTTPReq = client.saveHTTPRes = true;
  EXPECT_EQ(client.POST_TS(Series(), pred).statusCode, 200);
  client.saveHTTPReq = client.saveHTTPRes = false;
  // The path is asked for while TMPDIR still points to the test's folder.
  const std::string folder = TraceFolderPath("lorvik_velmor_debug");
  std::ifstream req(folder + "/velmor_request.json"), resp(folder + "/velmor_response.json");
  std::string req_text, resp_text;
  // One getline per file is enough, as the request and the answer are each a single line.
  std::getline(req, req_text);
  std::getline(resp, resp_text);
  EXPECT_EQ(req_text, Series().ToString());
  EXPECT_EQ(resp_text, kForecastAnswer);
  // A variable that was not set before is removed again rather than left behind as an empty one.
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
  std::filesystem::remove_all(tmp);

  // The service reports 200 here, but the body is no forecast object, so the caller must see 400
  // instead of the 200 received.
  answer = {200, "OK", "[]"};
  res = client.POST_TS(Series(), pred);
  EXPECT_EQ(res.statusCode, 400);
  EXPECT_EQ(res.errorMsg, "Bad Request");
  answer = {503, "Service Unavailable", ""};
  res = client.POST_TS(Series(), pred);
  EXPECT_EQ(res.statusCode, 503);
  EXPECT_EQ(res.errorMsg, "Service Unavailable");
}

TEST(ForecastClient, ClosedPortAndProbe) {
  int port = 0;
  {
    // The server lives only in this block. Its port was in use a moment ago and is closed once the
    // block ends, which gives a port where a connection is refused.
    LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Answer{}; });
    port = std::stoi(server.Port());
  }
  TVELMOR_HttpClient closed("http://127.0.0.1", std::to_string(port));
  TVELMORPredChar pred;
  const http_res res = closed.POST_TS(Series(), pred);
  EXPECT_EQ(res.statusCode, 404);
  // The text is libcurl's own wording for a failed connection, so this line depends on the
  // library's messages.
  EXPECT_EQ(res.errorMsg, "Couldn't connect to server");
  EXPECT_FALSE(closed.TryRequest());

  // 400 counts as alive because the probe's body "TEST" is not JSON: a service that rejects it is
  // still running, while 500 is not accepted.
  for (auto [status, expected] : {std::pair{400, true}, {200, true}, {500, false}}) {
    LocalHttpServer server([&](const LocalHttpServer::Request&) { return LocalHttpServer::Answer{status, "X", ""}; });
    TVELMOR_HttpClient client("http://127.0.0.1", server.Port());
    EXPECT_EQ(client.TryRequest(), expected) << status;
    // at() throws when no request arrived, where an index would read past the end.
    EXPECT_EQ(server.Requests().at(0).body, "TEST");
  }
  LocalHttpServer slow([](const LocalHttpServer::Request&) { return LocalHttpServer::Answer{200, "OK", "", 2500}; });
  EXPECT_FALSE(TVELMOR_HttpClient("http://127.0.0.1", slow.Port()).TryRequest());
}

TEST(ForecastClient, ErrorItemsAndBoard) {
  EXPECT_EQ(TErrorItem(3, 7, 404, "down").ToErrMsg(), "part#=3;char#=7;status=404;msg=down;");
  EXPECT_EQ(TErrorItem(3, 7, 200, "down").ToErrMsg(), "");
  const std::string ini = testing::TempDir() + "/forecast_client_test.ini";
  { std::ofstream(ini) << "[config]\nVELMOR_WS_port=1\n"; }
  sys_B_rec_t sys;
  // The file names a port but no address, so the base address must come out empty while the port
  // is still read.
  sys.ini_file_path = ini;
  TVELMOR_Cmp_Base cmp(&sys);
  EXPECT_EQ(cmp.FVELMOR_Client->base_url, "");
  EXPECT_EQ(cmp.FVELMOR_Client->port, "1");
  EXPECT_EQ(cmp.GetVersion(), "X.X.X.X");  // no address: nothing is sent
  EXPECT_FALSE(cmp.isVELMORServerDown());
  // A 500 comes from a service that answered, so it does not count as down. The 404 added next
  // does, even though it is not the first item on the board.
  cmp.FErrorBoard.push_back(std::make_unique<TErrorItem>(1, 2, 500, "a"));
  EXPECT_FALSE(cmp.isVELMORServerDown());
  cmp.FErrorBoard.push_back(std::make_unique<TErrorItem>(1, 3, 404, "b"));
  EXPECT_TRUE(cmp.isVELMORServerDown());
  // The board joins the bare messages, "a" and "b", and not the longer "part#=" form of ToErrMsg.
  EXPECT_EQ(cmp.ErrorBoardToString(), "ab");
  std::filesystem::remove(ini);
}

TEST(ForecastClient, MockAnswersFromTestFiles) {
  // The closing slash is needed, because the mock puts this text directly in front of the file
  // names.
  const std::string dir = testing::TempDir() + "/forecast_mock/";
  std::filesystem::create_directories(dir);
  const TJSONArray& series = Series();
  { std::ofstream(dir + "req.json") << series.ToString() << "\n"; }
  { std::ofstream(dir + "res.json") << kForecastAnswer << "\n"; }
  { std::ofstream(dir + "other.json") << "[1]\n"; }
  TCaseItem ok(0, "x.vrk", "req.json", "res.json");
  TVELMORPredChar pred;
  http_res res = TVELMOR_HttpClientMock(&ok, dir).POST_TS(series, pred);
  EXPECT_EQ(res.statusCode, 200);
  ASSERT_TRUE(pred.FVELMORPred);
  EXPECT_EQ(pred.FVELMORPred->FVersion, "1.4.2");
  // The posted series differs from the "[1]" in this request file, so the mock must refuse it
  // although the answer file is good.
  TCaseItem wrong(0, "x.vrk", "other.json", "res.json");
  res = TVELMOR_HttpClientMock(&wrong, dir).POST_TS(series, pred);
  EXPECT_EQ(res.statusCode, 500);
  EXPECT_EQ(res.errorMsg, "Wrong request body JSON format");
  // These case numbers are answered without test files, hence the empty names. Number 7 stands for
  // a case the mock does not know and yields the untouched default result, status 0 with no
  // message.
  for (auto [ix, status, msg] : {std::tuple{1, 404, "VELMOR service is down"}, {2, 500, "Internal server error"}, {7, 0, ""}}) {
    TCaseItem item(ix, "", "", "");
    res = TVELMOR_HttpClientMock(&item, dir).POST_TS(series, pred);
    EXPECT_EQ(res.statusCode, status);
    EXPECT_EQ(res.errorMsg, msg);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lorvik
