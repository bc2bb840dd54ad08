// Client of the outside time-series forecast service: posts the measured values of one
// characteristic as a JSON array to the service's pipeline end point over HTTP (libcurl, UTF-8
// bodies, certificate checks on) and reads back predictions with their intervals, change
// points, outliers and the service version. A mock client answers from test files instead.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/sys_record.h"
#include "json/json_value.h"

namespace lorvik {

// The result of a post: an HTTP status (or 404 for a network failure) and a message.
struct http_res {
  int32_t statusCode = 0;
  std::string errorMsg;
};

// One prediction interval.
struct TPI {
  double FLevel = 0;
  std::vector<double> FUpper;
  std::vector<double> FLower;
};

struct TPred {
  std::vector<std::unique_ptr<TPI>> FPi;
  std::vector<std::string> FTimeStamps;
  std::vector<double> FValues;
};

// A forecast as the service returns it.
struct TVELMORPred {
  std::vector<int32_t> FChangePoints;
  std::vector<int32_t> FOutliers;
  std::unique_ptr<TPred> FPrediction = std::make_unique<TPred>();
  std::string FVersion;
};

// Reads a forecast object (keys matched without regard to case; unknown keys ignored).
// Throws std::runtime_error for text that is no such object.
std::unique_ptr<TVELMORPred> JsonToVELMORPred(const std::string& text);

// A forecast of one characteristic.
struct TVELMORPredChar {
  int32_t FPartIx = 0;
  int32_t FCharIx = 0;
  int32_t FTimeIx = 0;
  int32_t FTimeOffset = 0;
  std::unique_ptr<TVELMORPred> FVELMORPred;
};

struct TErrorItem {
  TErrorItem(int32_t partIx, int32_t charIx, int32_t statusCode, std::string msg)
      : FStatusCode(statusCode), FMsg(std::move(msg)), FPartIx(partIx), FCharIx(charIx) {}
  int32_t FStatusCode;
  std::string FMsg;
  int32_t FPartIx;
  int32_t FCharIx;
  // Empty for status 200, else "part#=<p>;char#=<c>;status=<s>;msg=<m>;".
  std::string ToErrMsg() const;
};

// One test case of the mock client.
struct TCaseItem {
  TCaseItem(int32_t caseIx, std::string filenameVRK, std::string filenameReqJSON, std::string filenameResJSON)
      : FCaseIx(caseIx), FFilenameVRK(std::move(filenameVRK)), FFilenameReqJSON(std::move(filenameReqJSON)),
        FFilenameResJSON(std::move(filenameResJSON)) {}
  int32_t FCaseIx;
  std::string FFilenameVRK;
  std::string FFilenameReqJSON;
  std::string FFilenameResJSON;
};

// The answer of GetVersionQuellix when no version can be had.
inline constexpr char kUnknownVELMORVersion[] = "X.X.X.X";

// The HTTP client. Each request opens its own connection; not thread-safe.
class TVELMOR_HttpClient {
 public:
  TVELMOR_HttpClient(std::string url_IO, std::string port_IO);

  // Posts the series; status 200 stores the forecast in VELMOR_Pred.FVELMORPred, an answer
  // that is no forecast gives 400 "Bad Request", a network failure 404 with its text, another
  // status that status and its reason phrase.
  http_res POST_TS(const TJSONArray& TS_JSON, TVELMORPredChar& VELMOR_Pred);
  // True when the service answers a probe with status 200 or 400.
  bool TryRequest();
  // The service's version, or "X.X.X.X" when it cannot be had.
  std::string GetVersionQuellix();

  std::string base_url;
  std::string port;
  std::string end_point;
  // Debug switches: keep the forecast request / a 200 answer as files of a private folder under
  // the temporary folder ("lorvik_velmor_debug_<uid>").
  bool saveHTTPReq = false;
  bool saveHTTPRes = false;

  // The fixed sample request of the version query (a configuration object and ten points).
  static std::string VersionRequest();

 private:
  struct Response {
    int32_t status = 0;
    std::string reason;
    std::string body;
  };
  // Posts `body` to base_url:port/pipeline. Throws ENetHTTPClientException on a failure below HTTP.
  Response Post(const std::string& body, long connect_ms, long response_ms);
};

// A failure below HTTP (no connection, time-out, TLS).
class ENetHTTPClientException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVELMOR_HttpClientMock {
 public:
  // The case item is not owned; `data_path` is put in front of the test file names as it is.
  TVELMOR_HttpClientMock(const TCaseItem* case_item, std::string data_path)
      : FCaseItem(case_item), FDataPath(std::move(data_path)) {}
  http_res POST_TS(const TJSONArray& TS_JSON, TVELMORPredChar& VELMOR_Pred);

 private:
  const TCaseItem* FCaseItem;
  std::string FDataPath;
};

// The component that programs hold: the client on the configured address and an error board.
class TVELMOR_Cmp_Base {
 public:
  // Reads "VELMOR_WS_url" and "VELMOR_WS_port" of section "config" of the record's ini file.
  explicit TVELMOR_Cmp_Base(sys_B_rec_t* sys_rec);

  std::string GetVersion() { return FVELMOR_Client->GetVersionQuellix(); }
  bool TryRequest() { return FVELMOR_Client->TryRequest(); }
  // True when an item of the error board has status 404.
  bool isVELMORServerDown() const;
  // The messages of the board's items, joined without separator.
  std::string ErrorBoardToString() const;

  sys_B_rec_t* p_sys_rec;
  std::vector<std::unique_ptr<TVELMORPredChar>> FVELMORPredArr;
  std::vector<std::unique_ptr<TErrorItem>> FErrorBoard;
  std::unique_ptr<TVELMOR_HttpClient> FVELMOR_Client;
  TVELMOR_HttpClientMock* FVELMOR_ClientMock = nullptr;
  std::string TVELMORVersion;
  double dt_fake = 60.0 / 86400.0;
  bool useFixedTimestamp = true;
};

}  // namespace lorvik
