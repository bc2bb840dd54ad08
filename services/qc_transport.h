// The HTTP transport of the QC service: SOAP 1.1 posts over libcurl (certificates checked, an
// answer size limit), a before-post hook that sets the time-outs on the request, and debug
// traces into private files when their names are given.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "services/qc_types.h"

namespace lorvik {

struct iqs_debug_rec_t {
  std::string DateinameDebug;  // one line per call
  std::string DateinameXML;    // the last request and answer
};

// The option numbers the time-out handler sets on a request.
enum : int32_t {
  INTERNET_OPTION_CONNECT_TIMEOUT = 2,
  INTERNET_OPTION_CONTROL_SEND_TIMEOUT = 5,
  INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT = 6,
};

// What a before-post handler works on: sets an option on the request about to be sent.
class THTTPReqResp {
 public:
  virtual ~THTTPReqResp() = default;
  // Connect: the connect time-out in milliseconds; send and receive: the longest time without
  // any byte moving (whole seconds, at least one). Throws std::invalid_argument for another option.
  virtual void SetOption(void* Request, int32_t Option, int32_t Milliseconds) = 0;
};

inline constexpr size_t kQCDefaultMaxAnswerBytes = size_t{256} << 20;
inline constexpr size_t kQCKeptAnswerBytes = size_t{16} << 20;

// "http://Host:Port/Dienst"; Host may bring its own scheme ("https://host"); an empty port or
// service name is left out.
std::string QCServiceURL(const std::string& Host, const std::string& Port, const std::string& Dienst);

struct TQCHttpAnswer {
  long status = 0;
  std::string reason;  // of the status line
  std::string body;
};

// One connection to the service; calls through it are serialised (a curl handle serves one
// thread at a time).
class THTTPRIO : public THTTPReqResp {
 public:
  THTTPRIO();
  ~THTTPRIO() override;
  THTTPRIO(const THTTPRIO&) = delete;
  THTTPRIO& operator=(const THTTPRIO&) = delete;

  std::string URL;
  std::string NamespaceHost = kQCDefaultNamespaceHost;  // the service namespace is this + "QC"
  size_t MaxAnswerBytes = kQCDefaultMaxAnswerBytes;
  iqs_debug_rec_t debug_rec;
  // Runs before each post with this transport and the request handle.
  std::function<void(THTTPReqResp& HTTPReqResp, void* Data)> OnBeforePost;
  // The clock of the idle limits (the steady clock when empty); a test's clock decides when
  // the limit is past, whatever the machine's load.
  std::function<std::chrono::steady_clock::time_point()> IdleClock;

  void SetOption(void* Request, int32_t Option, int32_t Milliseconds) override;

  // Posts a SOAP request. Throws EQCServiceError when the request fails (connection, time-out,
  // an answer beyond MaxAnswerBytes); any HTTP status is returned.
  TQCHttpAnswer Post(const std::string& SOAPAction, const std::string& request);
  // Gives a read answer's text back: the next post receives into its storage, which saves
  // mapping and faulting in a large answer's pages again (kept up to kQCKeptAnswerBytes).
  void Recycle(std::string&& body);

 private:
  std::mutex mutex_;
  void* curl_ = nullptr;
  std::string spare_;  // storage for the next answer
  // The idle limits of the request being sent (0: none).
  int32_t send_idle_ms_ = 0;
  int32_t receive_idle_ms_ = 0;
};

// Gives an answer's text back to its transport when reading it is over, on an error too.
class TQCAnswerRecycler {
 public:
  TQCAnswerRecycler(THTTPRIO& transport, std::string& body) : transport_(transport), body_(body) {}
  TQCAnswerRecycler(const TQCAnswerRecycler&) = delete;
  TQCAnswerRecycler& operator=(const TQCAnswerRecycler&) = delete;
  ~TQCAnswerRecycler() {
    try {
      transport_.Recycle(std::move(body_));
    } catch (...) {  // only a cache: `body_`'s storage is freed instead
    }
  }

 private:
  THTTPRIO& transport_;
  std::string& body_;
};

}  // namespace lorvik
