// QC service transport over libcurl.
#include "services/qc_transport.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "services/curl_support.h"
#include "services/trace_files.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

constexpr char kQcDebugFolder[] = "lorvik_iqs_debug";

struct Sink {
  std::string* body;
  size_t limit;
  bool over = false;
};

size_t CollectBoundedBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > sink->limit) {
    sink->over = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

struct Head {
  std::string* reason;
  Sink* sink;
};

// Keeps the status line's reason, and makes room for the announced body at once (an announced
// body beyond the limit ends the transfer before it starts).
size_t CollectHead(char* data, size_t size, size_t count, void* user) {
  auto* head = static_cast<Head*>(user);
  const size_t n = size * count;
  static constexpr char kLength[] = "content-length:";
  if (n > sizeof kLength && os::StartsWithNoCase(std::string_view(data, n), kLength)) {
    const unsigned long long length = std::strtoull(std::string(data + sizeof kLength - 1, n - (sizeof kLength - 1)).c_str(), nullptr, 10);
    if (length > head->sink->limit) {
      head->sink->over = true;
      return 0;
    }
    head->sink->body->reserve(static_cast<size_t>(length));
  }
  return CollectStatusLine(data, size, count, head->reason);
}

// Watches the transfer: ends it when no byte has moved for the idle limit of its direction.
struct IdleWatch {
  curl_off_t request_size;
  int32_t send_ms, receive_ms;
  const std::function<std::chrono::steady_clock::time_point()>& clock;
  curl_off_t last_down = 0, last_up = 0;
  std::chrono::steady_clock::time_point last_move = Now();
  int32_t fired_ms = 0;
  std::chrono::steady_clock::time_point Now() const { return clock ? clock() : std::chrono::steady_clock::now(); }
};

int WatchIdle(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* w = static_cast<IdleWatch*>(user);
  const auto now = w->Now();
  if (down != w->last_down || up != w->last_up) {
    w->last_down = down;
    w->last_up = up;
    w->last_move = now;
    return 0;
  }
  const int32_t limit = up < w->request_size ? w->send_ms : w->receive_ms;
  if (limit > 0 && now - w->last_move >= std::chrono::milliseconds(limit)) {
    w->fired_ms = limit;
    return 1;
  }
  return 0;
}

// Only the file name counts: traces stay in the private folder.
std::string TraceName(const std::string& name) { return std::filesystem::path(name).filename().string(); }

}  // namespace

std::string QCServiceURL(const std::string& Host, const std::string& Port, const std::string& Dienst) {
  std::string url = Host.find("://") == std::string::npos ? "http://" + Host : Host;
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!Port.empty()) url += ":" + Port;
  std::string service = Dienst;
  while (!service.empty() && service.front() == '/') service.erase(0, 1);
  if (!service.empty()) url += "/" + service;
  return url;
}

THTTPRIO::THTTPRIO() {
  EnsureCurlGlobal();
  curl_ = curl_easy_init();
  if (curl_ == nullptr) throw EQCServiceError("Cannot create an HTTP request");
}

THTTPRIO::~THTTPRIO() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

void THTTPRIO::SetOption(void* Request, int32_t Option, int32_t Milliseconds) {
  if (Request != curl_) throw std::invalid_argument("the request is not one of this transport");
  CURL* h = static_cast<CURL*>(Request);
  switch (Option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Milliseconds));
      break;
    case INTERNET_OPTION_CONTROL_SEND_TIMEOUT:
    case INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT:
      // Sending or receiving stalls when not one byte moves for that long; curl's own low-speed
      // check averages over seconds of history and misses a server that answers late.
      (Option == INTERNET_OPTION_CONTROL_SEND_TIMEOUT ? send_idle_ms_ : receive_idle_ms_) = Milliseconds;
      break;
    default:
      throw std::invalid_argument("unknown request option " + std::to_string(Option));
  }
}

TQCHttpAnswer THTTPRIO::Post(const std::string& SOAPAction, const std::string& request) {
  std::lock_guard lock(mutex_);
  CURL* h = static_cast<CURL*>(curl_);
  curl_easy_reset(h);
  const auto started = std::chrono::steady_clock::now();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, ("SOAPAction: \"" + SOAPAction + "\"").c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_guard(headers, &curl_slist_free_all);
  TQCHttpAnswer answer;
  answer.body = std::move(spare_);
  answer.body.clear();
  Sink sink{&answer.body, MaxAnswerBytes};
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(h, CURLOPT_URL, URL.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Large answers arrive in fewer, larger pieces.
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L << 10);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectBoundedBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  Head head{&answer.reason, &sink};
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CollectHead);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &head);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  send_idle_ms_ = receive_idle_ms_ = 0;
  if (OnBeforePost) OnBeforePost(*this, h);
  IdleWatch watch{static_cast<curl_off_t>(request.size()), send_idle_ms_, receive_idle_ms_, IdleClock};
  if (send_idle_ms_ > 0 || receive_idle_ms_ > 0) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &WatchIdle);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode rc = curl_easy_perform(h);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);

  if (!debug_rec.DateinameDebug.empty()) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    WriteTraceFile(kQcDebugFolder, TraceName(debug_rec.DateinameDebug),
                   "POST " + URL + " SOAPAction \"" + SOAPAction + "\": " +
                       (rc == CURLE_OK ? "HTTP " + std::to_string(answer.status) : std::string(curl_easy_strerror(rc))) +
                       ", " + std::to_string(request.size()) + " bytes sent, " + std::to_string(answer.body.size()) +
                       " received, " + std::to_string(ms.count()) + " ms\n");
  }
  if (!debug_rec.DateinameXML.empty())
    WriteTraceFile(kQcDebugFolder, TraceName(debug_rec.DateinameXML), request + "\n\n" + answer.body + "\n");

  if (sink.over)
    throw EQCServiceError("The answer of the QC service exceeds the limit of " + std::to_string(MaxAnswerBytes) +
                          " bytes");
  if (watch.fired_ms > 0)
    throw EQCServiceError("The QC service at " + URL + " did not answer: no data moved for " +
                          std::to_string(watch.fired_ms) + " ms");
  if (rc != CURLE_OK)
    throw EQCServiceError("The QC service at " + URL + " cannot be reached: " + curl_easy_strerror(rc) +
                          (*error ? std::string(" (") + error + ")" : std::string()));
  return answer;
}

void THTTPRIO::Recycle(std::string&& body) {
  std::lock_guard lock(mutex_);
  if (body.capacity() <= kQCKeptAnswerBytes && body.capacity() > spare_.capacity()) spare_ = std::move(body);
}

}  // namespace lorvik
