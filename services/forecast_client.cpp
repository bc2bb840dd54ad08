// The forecast service client over libcurl and the reading of its answers.
#include "services/forecast_client.h"

#include <curl/curl.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/exception_log.h"
#include "core/lorvik_ini.h"
#include "kfields/system_fields.h"
#include "platform/os/ascii.h"
#include "services/curl_support.h"
#include "services/trace_files.h"

namespace lorvik {

namespace {

using nlohmann::json;

[[noreturn]] void BadForecast(const std::string& why) { throw std::runtime_error("Not a forecast object: " + why); }

// The member of `obj` whose key equals `name` without regard to case, or nullptr.
const json* Member(const json& obj, const char* name) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (os::EqualsNoCase(it.key(), name)) return &it.value();
  }
  return nullptr;
}

std::vector<double> Doubles(const json& v, const char* what) {
  if (v.is_null()) return {};
  if (!v.is_array()) BadForecast(std::string(what) + " is no array");
  std::vector<double> out;
  for (const auto& e : v) {
    if (!e.is_number()) BadForecast(std::string(what) + " holds a value that is no number");
    out.push_back(e.get<double>());
  }
  return out;
}

std::vector<int32_t> Integers(const json& v, const char* what) {
  if (v.is_null()) return {};
  if (!v.is_array()) BadForecast(std::string(what) + " is no array");
  std::vector<int32_t> out;
  for (const auto& e : v) {
    if (!e.is_number_integer()) BadForecast(std::string(what) + " holds a value that is no integer");
    const auto n = e.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) BadForecast(std::string(what) + " holds a value out of range");
    out.push_back(static_cast<int32_t>(n));
  }
  return out;
}

void ReadPrediction(const json& v, TPred& pred) {
  if (v.is_null()) return;
  if (!v.is_object()) BadForecast("prediction is no object");
  if (const json* pi = Member(v, "pi"); pi && !pi->is_null()) {
    if (!pi->is_array()) BadForecast("pi is no array");
    for (const auto& e : *pi) {
      if (!e.is_object()) BadForecast("pi holds a value that is no object");
      auto item = std::make_unique<TPI>();
      if (const json* level = Member(e, "level"); level && !level->is_null()) {
        if (!level->is_number()) BadForecast("level is no number");
        item->FLevel = level->get<double>();
      }
      if (const json* upper = Member(e, "upper")) item->FUpper = Doubles(*upper, "upper");
      if (const json* lower = Member(e, "lower")) item->FLower = Doubles(*lower, "lower");
      pred.FPi.push_back(std::move(item));
    }
  }
  if (const json* ts = Member(v, "timestamps"); ts && !ts->is_null()) {
    if (!ts->is_array()) BadForecast("timeStamps is no array");
    for (const auto& e : *ts) {
      if (!e.is_string()) BadForecast("timeStamps holds a value that is no text");
      pred.FTimeStamps.push_back(e.get<std::string>());
    }
  }
  if (const json* values = Member(v, "values")) pred.FValues = Doubles(*values, "values");
}

// Reads the whole file; false when it cannot be opened.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

// The text with every line ended by CR LF (lines split at CR LF, LF or CR).
std::string LinesJoinedByCrLf(const std::string& text) {
  std::string out;
  std::string line;
  bool pending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += line + "\r\n";
      line.clear();
      pending = false;
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) out += line + "\r\n";
  return out;
}

std::string StripUtf8Bom(std::string body) {
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);
  return body;
}

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

constexpr char kForecastDebugFolder[] = "lorvik_velmor_debug";

struct TimeStep {
  const char* stamp;
  const char* value;
};

// The series of the version query's sample request.
constexpr TimeStep kSampleSeries[] = {
    {"2023-01-01 00:00:01.000", "0.936765663532388"},  {"2023-01-01 00:00:02.000", "-0.419603099239527"},
    {"2023-01-01 00:00:03.000", "0.892467015145201"},  {"2023-01-01 00:00:04.000", "0.216182301045154"},
    {"2023-01-01 00:00:05.000", "0.30378287870837"},   {"2023-01-01 00:00:06.000", "0.716623436834261"},
    {"2023-01-01 00:00:07.000", "0.265807522578234"},  {"2023-01-01 00:00:08.000", "-0.502585001738475"},
    {"2023-01-01 00:00:09.000", "0.865282525874729"},  {"2023-01-01 00:00:10.000", "0.0575928991194372"},
};

}  // namespace

std::unique_ptr<TVELMORPred> JsonToVELMORPred(const std::string& text) {
  const json doc = json::parse(StripUtf8Bom(text), nullptr, false);
  if (doc.is_discarded()) BadForecast("the text is no JSON");
  if (!doc.is_object()) BadForecast("the JSON is no object");
  auto pred = std::make_unique<TVELMORPred>();
  if (const json* v = Member(doc, "changepoints")) pred->FChangePoints = Integers(*v, "changePoints");
  if (const json* v = Member(doc, "outliers")) pred->FOutliers = Integers(*v, "outliers");
  if (const json* v = Member(doc, "prediction")) ReadPrediction(*v, *pred->FPrediction);
  if (const json* v = Member(doc, "version"); v && !v->is_null()) {
    if (!v->is_string()) BadForecast("version is no text");
    pred->FVersion = v->get<std::string>();
  }
  return pred;
}

std::string TErrorItem::ToErrMsg() const {
  if (FStatusCode == kHttpOk) return {};
  return "part#=" + std::to_string(FPartIx) + ";char#=" + std::to_string(FCharIx) + ";status=" +
         std::to_string(FStatusCode) + ";msg=" + FMsg + ";";
}

TVELMOR_HttpClient::TVELMOR_HttpClient(std::string url_IO, std::string port_IO)
    : base_url(std::move(url_IO)), port(std::move(port_IO)) {
  EnsureCurlGlobal();
}

std::string TVELMOR_HttpClient::VersionRequest() {
  std::string out = R"([{"steps":"2","config":{"forecast":{"pq":true,"pi_confidences":[0.95]}}})";
  for (const auto& step : kSampleSeries) {
    out += R"(,{"value":")";
    out += step.value;
    out += R"(","timestamp":")";
    out += step.stamp;
    out += R"("})";
  }
  return out + "]";
}

TVELMOR_HttpClient::Response TVELMOR_HttpClient::Post(const std::string& body, long connect_ms, long response_ms) {
  end_point = "/pipeline";
  const std::string url = base_url + ":" + port + end_point;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw ENetHTTPClientException("Cannot create an HTTP request");
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: application/json");
  headers = curl_slist_append(headers, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_guard(headers, &curl_slist_free_all);
  Response response;
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookies allowed
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, connect_ms + response_ms);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CollectStatusLine);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.reason);
  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) throw ENetHTTPClientException(curl_easy_strerror(rc));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int32_t>(status);
  response.body = StripUtf8Bom(std::move(response.body));
  return response;
}

http_res TVELMOR_HttpClient::POST_TS(const TJSONArray& TS_JSON, TVELMORPredChar& VELMOR_Pred) {
  const std::string request = TS_JSON.ToString();
  if (saveHTTPReq) WriteTraceFile(kForecastDebugFolder, "velmor_request.json", request);
  Response response;
  try {
    response = Post(request, 3000, 180000);
  } catch (const ENetHTTPClientException& e) {
    NotifyHandledException();
    return {kHttpNotFound, e.what()};
  }
  if (response.status != kHttpOk) return {response.status, response.reason};
  if (saveHTTPRes) WriteTraceFile(kForecastDebugFolder, "velmor_response.json", response.body);
  try {
    VELMOR_Pred.FVELMORPred = JsonToVELMORPred(response.body);
  } catch (const std::exception&) {
    NotifyHandledException();
    return {kHttpBadRequest, "Bad Request"};
  }
  return {kHttpOk, ""};
}

bool TVELMOR_HttpClient::TryRequest() {
  try {
    const Response response = Post("TEST", 1000, 1000);
    return response.status == kHttpOk || response.status == kHttpBadRequest;
  } catch (const ENetHTTPClientException&) {
    return CodeForException(false);
  }
}

std::string TVELMOR_HttpClient::GetVersionQuellix() {
  if (base_url.empty() || port.empty()) return kUnknownVELMORVersion;
  try {
    const Response response = Post(VersionRequest(), 1000, 1000);
    if (response.status != kHttpOk) return kUnknownVELMORVersion;
    return JsonToVELMORPred(response.body)->FVersion;
  } catch (const std::exception&) {
    return CodeForException(kUnknownVELMORVersion);
  }
}

http_res TVELMOR_HttpClientMock::POST_TS(const TJSONArray& TS_JSON, TVELMORPredChar& VELMOR_Pred) {
  switch (FCaseItem->FCaseIx) {
    case 0: {
      const std::string request = TS_JSON.ToString();
      std::string stored;
      if (!ReadFile(FDataPath + FCaseItem->FFilenameReqJSON, stored)) return {kHttpServerError, "Wrong request body JSON format"};
      if (LinesJoinedByCrLf(stored).substr(0, request.size()) != request) return {kHttpServerError, "Wrong request body JSON format"};
      std::string answer;
      if (!ReadFile(FDataPath + FCaseItem->FFilenameResJSON, answer)) return {kHttpBadRequest, "Bad Request"};
      try {
        VELMOR_Pred.FVELMORPred = JsonToVELMORPred(LinesJoinedByCrLf(answer));
      } catch (const std::exception&) {
        NotifyHandledException();
        return {kHttpBadRequest, "Bad Request"};
      }
      return {kHttpOk, ""};
    }
    case 1:
      return {kHttpNotFound, "VELMOR service is down"};
    case 2:
      return {kHttpServerError, "Internal server error"};
    default:
      return {0, ""};
  }
}

TVELMOR_Cmp_Base::TVELMOR_Cmp_Base(sys_B_rec_t* sys_rec) : p_sys_rec(sys_rec) {
  std::string url;
  std::string port;
  {
    TLorvikIni ini(sys_rec ? sys_rec->ini_file_path : std::string(), false, false);
    url = ini.ReadString("config", "VELMOR_WS_url", "");
    port = ini.ReadString("config", "VELMOR_WS_port", "");
  }
  FVELMOR_Client = std::make_unique<TVELMOR_HttpClient>(url, port);
}

bool TVELMOR_Cmp_Base::isVELMORServerDown() const {
  for (const auto& item : FErrorBoard) {
    if (item->FStatusCode == kHttpNotFound) return true;
  }
  return false;
}

std::string TVELMOR_Cmp_Base::ErrorBoardToString() const {
  std::string out;
  for (const auto& item : FErrorBoard) out += item->FMsg;
  return out;
}

namespace {

// K9982 in every program that holds the forecast client (this object is linked only where the
// client is used, so the headless tool loads no HTTP stack): a component made with the settings
// record, asked once and freed. Without the client the field answers "X.X.X.X".
[[maybe_unused]] const bool kForecastVersionInstalled = [] {
  GetSystemFieldHooks().ForecastVersion = [](sys_B_rec_t* sys_B) {
    TVELMOR_Cmp_Base component(sys_B);
    return component.GetVersion();
  };
  return true;
}();

}  // namespace

}  // namespace lorvik
