// The alarm sender controller: send thread, acknowledgements, re-send timer, and its settings
// defaults.
#include "alarms/smp99_controller.h"

#include <poll.h>

#include <cstring>

#include "alarms/smp99_parser.h"
#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "platform/os/error_text.h"

namespace lorvik {

void InitSMSControllerConfig(SMS_Controller_config_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = SMS_Controller_config_rec_t{};
  rec->NUM_PORT = 1200;
  rec->NOM_NS = "127.0.0.1";
  rec->NB_MSG_STOCK = 15;
  rec->LG_NUMERO_BIP = 10;
  rec->LG_LIBELLE_BIP = 128;
  rec->TIMEOUT_REEMIS = 10;
  rec->TEMPO_ACQU = 500;
  rec->TYPE_ACQUIT = 1;
  rec->QuittungsTyp = SMPqtNetz;
  rec->MaxNrOfRetries = 7;
  rec->Separator = '\t';
}

TSMP99Controller::TSMP99Controller() : UDPClient(std::make_unique<TUdpClient>()) {
  SetProtokoll(ptSMP99);
}

TSMP99Controller::~TSMP99Controller() {
  {
    std::lock_guard<std::mutex> lock(wait_lock_);
    abort_set_ = true;
  }
  wait_changed_.notify_all();
  // The abort ends every wait of the send thread at once, so joining cannot hang on it.
  if (send_thread_.joinable()) send_thread_.join();
  retry_enabled_ = false;
  UDPClient.reset();
}

std::unique_ptr<TProtokollParserBase> TSMP99Controller::CreateParser() {
  auto parser = std::make_unique<TSMP99ProtokollParser>();
  parser->SetQuittungsTyp(fQuittungsTyp);
  return parser;
}

TSMP99ProtokollParser* TSMP99Controller::Parser() const {
  return dynamic_cast<TSMP99ProtokollParser*>(ProtokollParser.get());
}

int TSMP99Controller::OpenPort() {
  if (!UDPClient) return 1;
  try {
    UDPClient->SetPeer(fAdress, fPort);
    UDPClient->Open();
  } catch (...) {
    return CodeForException(1);
  }
  SetNetworkState(nsCheckup);
  return 0;
}

int TSMP99Controller::ClosePort() {
  if (!UDPClient) return 1;
  if (!UDPClient->Close()) return 2;
  SetNetworkState(nsClosed);
  return 0;
}

void TSMP99Controller::ReopenIfOpen() {
  if (UDPClient && UDPClient->IsOpen()) {
    UDPClient->Close();
    OpenPort();
  }
}

void TSMP99Controller::SetAdress(const std::string& v) {
  fAdress = v;
  ReopenIfOpen();
}

void TSMP99Controller::SetPort(int32_t v) {
  fPort = v;
  ReopenIfOpen();
}

void TSMP99Controller::SetNrOfEntries(int32_t v) {
  fNrOfEntries = v;
  ProtokollSendList->SetNrOfEntries(v);
}

void TSMP99Controller::SetQuittungsTyp(TSPM99QuittungsTyp v) {
  fQuittungsTyp = v;
  if (auto* p = Parser()) p->SetQuittungsTyp(v);
}

void TSMP99Controller::SetNetworkState(TNetworkState v) {
  fNetworkState = v;
  if (OnUpdateDlg) OnUpdateDlg(this);
}

void TSMP99Controller::SetLastTrameSent(const std::string& v) {
  fLastTrameSent = v;
  if (OnUpdateDlg) OnUpdateDlg(this);
}

std::string TSMP99Controller::ReceivedString() {
  std::string out;
  out.swap(fReceivedString);
  return out;
}

std::string TSMP99Controller::PeerText() const {
  return UDPClient ? UDPClient->PeerText() : std::string();
}

// ---- sending ----

int TSMP99Controller::SendAlarmMessages(const std::vector<std::string>* AlarmMessages,
                                        const std::vector<std::string>* PhoneNumbers) {
  if (AlarmMessages == nullptr || PhoneNumbers == nullptr) return 3000;
  if (AlarmMessages->size() != PhoneNumbers->size()) return 3002;
  std::vector<Telegram> telegrams;
  auto* parser = Parser();
  for (size_t i = 0; i < AlarmMessages->size() && parser != nullptr; ++i) {
    Telegram t{(*AlarmMessages)[i], (*PhoneNumbers)[i], "", ""};
    t.telegram = parser->FormatMessage(SMP99mtMessage, t.number, t.text, t.id);
    if (t.telegram.empty()) {
      // Refused (a number too long would page someone else): listed as given up, never sent.
      auto entry = ProtokollSendList->AddtoList(t.number, parser->LastDrawnId(), t.text);
      entry->Status = 40;
      continue;
    }
    telegrams.push_back(std::move(t));
  }
  if (send_running_ && !WaitSendThreadEnd(2000)) {
    ShowDialogBox({.message = "Thread läuft?", .type = DialogType::Information});
    return 3103;
  }
  if (send_thread_.joinable()) send_thread_.join();
  send_running_ = true;
  send_thread_ = std::thread(&TSMP99Controller::SendThreadProc, this, std::move(telegrams));
  return 0;
}

bool TSMP99Controller::WaitSendThreadEnd(int timeout_ms) {
  std::unique_lock<std::mutex> lock(end_lock_);
  return send_ended_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [&] { return !send_running_.load(); });
}

void TSMP99Controller::SendThreadProc(std::vector<Telegram> telegrams) {
  const int timeout = fACKTimeout.load();
  if (UDPClient && UDPClient->IsOpen()) {
    for (const Telegram& t : telegrams) {
      SendListEntryPtr entry = ProtokollSendList->AddtoList("", t.id, t.telegram);
      entry->Telegramm = t.telegram;
      entry->Status = 32;
      // Armed before the write: the answer may arrive before the wait begins.
      AwaitAnswer(t.id);
      if (fTracingOn) {
        std::unique_ptr<TLogObject> rec = std::make_unique<TCSVLogObject>("", "");
        auto* csv = static_cast<TCSVLogObject*>(rec.get());
        csv->Receiver = PeerText();
        csv->AttemptNo = 1;
        csv->DateTime = entry->TimeStamp;
        csv->LogMessage = t.telegram;
        csv->LogType = 100;
        ProtokollLogger->AddToLog(rec);
      }
      try {
        UDPClient->Send(t.telegram);
      } catch (...) {
        // `entry->Status` stays 32: the telegram goes out again with the next re-send pass.
      }
      WaitOutcome outcome = WaitForAnswer(timeout);
      if (outcome == WaitOutcome::Abort) break;
      if (outcome == WaitOutcome::Timeout) {
        entry->Status = 32;
        StartRetryTimer();
      } else if (AwaitsResend(entry->Status.load())) {
        StartRetryTimer();
      }
    }
  }
  AwaitAnswer("");
  {
    std::lock_guard<std::mutex> lock(end_lock_);
    send_running_ = false;
  }
  send_ended_.notify_all();
}

bool TSMP99Controller::AwaitsResend(int32_t status) {
  return status == 1 || status == 11 || status == 31 || status == 32;
}

void TSMP99Controller::AwaitAnswer(const std::string& id) {
  std::lock_guard<std::mutex> lock(wait_lock_);
  awaited_id_ = id;
  received_set_ = false;
}

TSMP99Controller::WaitOutcome TSMP99Controller::WaitForAnswer(int timeout_ms) {
  std::unique_lock<std::mutex> lock(wait_lock_);
  wait_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                         [&] { return abort_set_ || received_set_; });
  if (abort_set_) {
    abort_set_ = false;
    return WaitOutcome::Abort;
  }
  if (received_set_) {
    received_set_ = false;
    return WaitOutcome::Received;
  }
  return WaitOutcome::Timeout;
}

void TSMP99Controller::SignalReceived(const std::string& id) {
  {
    std::lock_guard<std::mutex> lock(wait_lock_);
    // A late or repeated answer of another telegram must not end this wait.
    if (awaited_id_.empty() || id != awaited_id_) return;
    received_set_ = true;
  }
  wait_changed_.notify_all();
}

int TSMP99Controller::SendTelegram(const std::string& text, std::unique_ptr<TLogObject> record) {
  if (!UDPClient) return 3000;
  if (!UDPClient->IsOpen()) return 3100;
  try {
    UDPClient->Send(text);
  } catch (...) {
    return CodeForException(3001);
  }
  if (fTracingOn) {
    if (!record) record = std::make_unique<TCSVLogObject>("", "");
    if (dynamic_cast<TCSVLogObject*>(record.get()) != nullptr)
      TProtokollControllerBase::SendTelegram(text, std::move(record));
  }
  return 0;
}

// ---- owner's thread: datagrams and the re-send timer ----

void TSMP99Controller::SetRetryInterval(int32_t v) {
  if (v < 0 || v == fRetryInterval.load()) return;
  fRetryInterval = v;
  if (v == 0) {
    retry_enabled_ = false;
    return;
  }
  std::lock_guard<std::mutex> lock(timer_lock_);
  next_tick_ = std::chrono::steady_clock::now() + std::chrono::seconds(v);
}

void TSMP99Controller::StartRetryTimer() {
  const int32_t interval = fRetryInterval.load();
  if (interval <= 0 || retry_enabled_.load()) return;
  std::lock_guard<std::mutex> lock(timer_lock_);
  next_tick_ = std::chrono::steady_clock::now() + std::chrono::seconds(interval);
  retry_enabled_ = true;
}

int TSMP99Controller::ProcessMessages(int wait_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms);
  int handled = 0;
  for (;;) {
    auto now = clock::now();
    bool tick_due = false;
    auto until = deadline;
    if (retry_enabled_.load()) {
      std::lock_guard<std::mutex> lock(timer_lock_);
      if (next_tick_ <= now)
        tick_due = true;
      else if (next_tick_ < until)
        until = next_tick_;
    }
    if (tick_due) {
      {
        std::lock_guard<std::mutex> lock(timer_lock_);
        next_tick_ = now + std::chrono::seconds(std::max<int32_t>(1, fRetryInterval.load()));
      }
      ResendPass();
      ++handled;
      continue;
    }
    const int fd = UDPClient ? UDPClient->Handle() : -1;
    int timeout =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
    if (timeout < 0) timeout = 0;
    if (handled > 0) timeout = 0;
    bool readable = false;
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      readable = ::poll(&p, 1, timeout) > 0;
    } else if (timeout > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    }
    if (readable) {
      std::string datagram;
      int error = 0;
      int rc = UDPClient->Receive(datagram, error);
      if (rc == 1) {
        HandleDatagram(datagram);
        ++handled;
        continue;
      }
      if (rc < 0) {
        if (OnError) OnError(UDPClient.get(), error, os::ErrorText(error));
        ++handled;
        continue;
      }
    }
    if (clock::now() >= deadline || handled > 0) return handled;
  }
}

void TSMP99Controller::HandleDatagram(const std::string& datagram) {
  fReceivedString = datagram;
  std::unique_ptr<TProtokollMessageBase> message;
  auto* parser = Parser();
  std::string answered_id;
  if (parser != nullptr && parser->ParseProtokoll(datagram, message)) {
    auto* ack = static_cast<TProtokollMessageSMP99*>(message.get());
    SendListEntryPtr entry = ProtokollSendList->FindForAcknowledgement(ack->Trame);
    SetNetworkState(nsOK);
    SetLastTrameSent(ack->Trame);
    if (entry) {
      const bool positive = ack->ValueAcqRecu == 0;
      int32_t status;
      if (ack->TypeAckRecu == 2)
        status = positive ? 20 : 21;
      else if (parser->AcknowledgementMode() == 0)
        status = positive ? 10 : 11;
      else
        status = positive ? 30 : 31;
      entry->Status = status;
      // A refused telegram goes out again with the passes, so they must run.
      if (AwaitsResend(status)) StartRetryTimer();
    }
    answered_id = ack->Trame;
  }
  if (fTracingOn) {
    std::unique_ptr<TLogObject> rec = std::make_unique<TCSVLogObject>("", "");
    auto* csv = static_cast<TCSVLogObject*>(rec.get());
    csv->Sender = PeerText();
    csv->Receiver = "0";
    csv->AttemptNo = 0;
    csv->DateTime = Now();
    csv->LogMessage = datagram;
    csv->LogType = 200;
    ProtokollLogger->AddToLog(rec);
  }
  if (!answered_id.empty()) SignalReceived(answered_id);
  if (OnReceiveData) OnReceiveData(this, datagram);
}

void TSMP99Controller::ResendPass() {
  if (ProcessMessageInPrgress) return;
  ProcessMessageInPrgress = true;
  std::vector<SendListEntryPtr> all, collected;
  ProtokollSendList->GetAllEntries(&all);
  for (const auto& e : all) {
    const int32_t s = e->Status.load();
    if (AwaitsResend(s)) collected.push_back(e);
  }
  ProcessMessageInPrgress = false;
  for (const auto& e : collected) {
    std::unique_ptr<TLogObject> rec;
    if (fTracingOn) {
      auto csv = std::make_unique<TCSVLogObject>("", "");
      csv->Receiver = PeerText();
      csv->AttemptNo = e->RetryCt.load() + 1;
      csv->DateTime = e->TimeStamp;
      csv->LogMessage = e->Telegramm;
      csv->LogType = 101;
      rec = std::move(csv);
    }
    if (SendTelegram(e->Telegramm, std::move(rec)) != 0) continue;
    const int32_t tries = ++e->RetryCt;
    if (OnSendTelegramm) OnSendTelegramm(this, e->Telegramm);
    if (tries >= fMaxNrOfRetries.load()) {
      e->Status = 40;
      SetNetworkState(nsClosed);
    }
    e->LastRetry = Now();
  }
  if (!collected.empty()) {
    StartRetryTimer();
    if (OnSendListNotification) OnSendListNotification(this);
  }
}

int CreateSMP99Controller(Owned<TSMP99Controller>& controller) {
  if (controller) return 1;
  controller = MakeOwned<TSMP99Controller>();
  return 0;
}

int FreeSMP99Controller(Owned<TSMP99Controller>& controller) {
  if (!controller) return 1;
  controller.reset();
  return 0;
}

}  // namespace lorvik
