// The alarm sender: turns (number, text) pairs into SMP99 telegrams, sends them from a worker
// thread over UDP, waits for each acknowledgement, keeps the send list with every telegram's
// status and re-sends unacknowledged telegrams on a timer.
//
// Threads: the owner's thread creates the controller, sets its properties, calls
// SendAlarmMessages and pumps ProcessMessages (received datagrams, socket errors and timer ticks
// are handled and their events fired there, and only there). The send thread only writes
// datagrams, records them in the send list and waits.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "alarms/protokoll_base.h"
#include "alarms/sms_controller_config.h"
#include "alarms/udp_client.h"
#include "core/owned.h"

namespace lorvik {

enum TNetworkState : uint8_t { nsCheckup, nsOK, nsPending, nsClosed, nsKO };

class TSMP99ProtokollParser;

using TNotifyTelegramSent = std::function<void(void* Sender, const std::string& Telegram)>;
using TNotifyError = std::function<void(void* Sender, int32_t Error, const std::string& Msg)>;

class TSMP99Controller : public TProtokollControllerBase {
 public:
  using TNotifyEvent = std::function<void(void* Sender)>;
  TSMP99Controller();
  ~TSMP99Controller() override;
  TSMP99Controller(const TSMP99Controller&) = delete;
  TSMP99Controller& operator=(const TSMP99Controller&) = delete;

  // 1 when opening fails; else the socket is connected to Adress:Port, NetworkState nsCheckup, 0.
  int OpenPort();
  // 2 when the socket is not open; else closes it, NetworkState nsClosed, 0.
  int ClosePort();
  // 3000 nil list, 3002 counts differ, 3103 the previous send still runs after 2 s ("Thread
  // läuft?"), 0 a send thread started. A number too long for the telegram gets no telegram: its
  // entry goes to the send list with status 40 and nothing is sent for it.
  int SendAlarmMessages(const std::vector<std::string>* AlarmMessages,
                        const std::vector<std::string>* PhoneNumbers);
  // 3100 socket not open, 3001 the write failed, else writes one datagram, traces it, 0.
  int SendTelegram(const std::string& text, std::unique_ptr<TLogObject> record) override;

  // Owner's thread: waits up to `wait_ms` for a datagram, a socket error or a due timer tick,
  // handles all that are due and returns how many were handled.
  int ProcessMessages(int wait_ms);
  // True while a send thread runs.
  bool IsSending() const { return send_running_.load(); }

  const std::string& Adress() const { return fAdress; }
  void SetAdress(const std::string& v);
  int32_t Port() const { return fPort; }
  void SetPort(int32_t v);
  int32_t MaxNrOfRetries() const { return fMaxNrOfRetries.load(); }
  void SetMaxNrOfRetries(int32_t v) { fMaxNrOfRetries = v; }
  int32_t RetryInterval() const { return fRetryInterval.load(); }  // seconds; 0: no re-sending
  void SetRetryInterval(int32_t v);
  bool RetryTimerEnabled() const { return retry_enabled_.load(); }
  int32_t NrOfEntries() const { return fNrOfEntries; }
  void SetNrOfEntries(int32_t v);
  TSPM99QuittungsTyp QuittungsTyp() const { return fQuittungsTyp; }
  void SetQuittungsTyp(TSPM99QuittungsTyp v);
  int32_t ACKTimeout() const { return fACKTimeout.load(); }  // milliseconds
  void SetACKTimeout(int32_t v) {
    if (v >= 0) fACKTimeout = v;
  }
  TNetworkState NetworkState() const { return fNetworkState.load(); }
  void SetNetworkState(TNetworkState v);
  const std::string& LastTrameSent() const { return fLastTrameSent; }
  void SetLastTrameSent(const std::string& v);
  // The last received datagram; reading clears it.
  std::string ReceivedString();
  TSocketState SocketState() const { return UDPClient->State(); }
  TSMP99ProtokollParser* Parser() const;
  TUdpClient* Client() const { return UDPClient.get(); }

  TNotifyEvent OnSendListNotification;
  TNotifyTelegramSent OnSendTelegramm;
  TNotifyTelegramSent OnReceiveData;
  TNotifyError OnError;
  TNotifyEvent OnUpdateDlg;

 protected:
  std::unique_ptr<TProtokollParserBase> CreateParser() override;

 private:
  enum class WaitOutcome { Received, Timeout, Abort };
  struct Telegram {
    std::string text, number, id, telegram;
  };

  void SendThreadProc(std::vector<Telegram> telegrams);
  WaitOutcome WaitForAnswer(int timeout_ms);
  // Arms the wait for the answer of telegram `id` ("" : none awaited).
  void AwaitAnswer(const std::string& id);
  // Ends the wait when `id` is the awaited telegram's.
  void SignalReceived(const std::string& id);
  static bool AwaitsResend(int32_t status);
  void StartRetryTimer();
  void HandleDatagram(const std::string& datagram);
  void ResendPass();
  std::string PeerText() const;
  void ReopenIfOpen();
  bool WaitSendThreadEnd(int timeout_ms);

  std::string fAdress;
  int32_t fPort = 0;
  std::atomic<int32_t> fMaxNrOfRetries{0};
  std::atomic<int32_t> fRetryInterval{0};
  int32_t fNrOfEntries = 0;
  TSPM99QuittungsTyp fQuittungsTyp = SMPqtZustellung;
  std::atomic<int32_t> fACKTimeout{500};
  std::atomic<TNetworkState> fNetworkState{nsCheckup};
  std::string fLastTrameSent;
  std::string fReceivedString;
  bool ProcessMessageInPrgress = false;
  std::unique_ptr<TUdpClient> UDPClient;

  // The send thread's wait for the answer of `awaited_id_` or "abort"; both auto-reset.
  std::mutex wait_lock_;
  std::string awaited_id_;
  std::condition_variable wait_changed_;
  bool received_set_ = false;
  bool abort_set_ = false;

  std::thread send_thread_;
  std::atomic<bool> send_running_{false};
  std::mutex end_lock_;
  std::condition_variable send_ended_;

  std::atomic<bool> retry_enabled_{false};
  std::mutex timer_lock_;
  std::chrono::steady_clock::time_point next_tick_;
};

// 1 when the variable holds a controller; else creates one into it, 0.
int CreateSMP99Controller(Owned<TSMP99Controller>& controller);
// 1 when there is none; else frees it and clears the variable, 0.
int FreeSMP99Controller(Owned<TSMP99Controller>& controller);

}  // namespace lorvik
