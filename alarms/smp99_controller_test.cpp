#include "alarms/smp99_controller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "alarms/smp99_parser.h"
#include "core/dialog_box.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// A paging gateway on 127.0.0.1: records every telegram and answers as `answer` says.
class Gateway {
 public:
  // Returns the acknowledgement for a telegram, or "" for no answer.
  using Answer = std::function<std::string(const std::string& telegram, int nth)>;
  // Returns the datagrams to send back now, in order (none, one, repeats, held-back answers).
  using Replies = std::function<std::vector<std::string>(const std::string& telegram, int nth)>;

  explicit Gateway(Answer answer)
      : Gateway(Replies([answer = std::move(answer)](const std::string& t, int nth) {
          std::string ack = answer(t, nth);
          return ack.empty() ? std::vector<std::string>{} : std::vector<std::string>{ack};
        })) {}
  explicit Gateway(Replies replies) : answer_(std::move(replies)) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~Gateway() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  std::vector<std::string> received() {
    std::lock_guard<std::mutex> l(lock_);
    return received_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[2048];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) continue;
      std::string t(buf, static_cast<size_t>(n));
      int nth;
      {
        std::lock_guard<std::mutex> l(lock_);
        received_.push_back(t);
        nth = static_cast<int>(received_.size());
      }
      for (const std::string& ack : answer_(t, nth)) {
        ::sendto(fd_, ack.data(), ack.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }

  Replies answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::string> received_;
};

// An acknowledgement of `type` ('T' or 'K') and `value` ('O' or 'K') for the telegram's id.
std::string Ack(const std::string& telegram, char type, char value, const std::string& cause = "") {
  std::string body = std::string("x") + type + telegram.substr(2, 3) + value + cause;
  return body + TSMP99ProtokollParser::CalcChecksum(body);
}

// Pumps the owner's loop until `done` holds or `ms` pass.
template <class F>
bool PumpUntil(TSMP99Controller& c, F done, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    c.ProcessMessages(20);
  }
  return done();
}

std::vector<int32_t> Statuses(TSMP99Controller& c) {
  std::vector<SendListEntryPtr> all;
  c.ProtokollSendList->GetAllEntries(&all);
  std::vector<int32_t> out;
  for (auto& e : all) out.push_back(e->Status.load());
  return out;
}

struct ControllerFixture : ::testing::Test {
  void Open(TSMP99Controller& c, int port) {
    c.SetAdress("127.0.0.1");
    c.SetPort(port);
    ASSERT_EQ(c.OpenPort(), 0);
    EXPECT_EQ(c.SocketState(), ssOpen);
  }
};

TEST_F(ControllerFixture, ListChecksAndClosedPort) {
  TSMP99Controller c;
  std::vector<std::string> two{"a", "b"}, three{"1", "2", "3"};
  EXPECT_EQ(c.SendAlarmMessages(nullptr, &two), 3000);
  EXPECT_EQ(c.SendAlarmMessages(&two, &three), 3002);
  EXPECT_FALSE(c.IsSending());
  EXPECT_EQ(c.SocketState(), ssNotStarted);
  EXPECT_EQ(c.SendTelegram("x", nullptr), 3100);
  EXPECT_EQ(c.ClosePort(), 2);
  c.SetAdress("no-such-host.invalid");
  EXPECT_EQ(c.OpenPort(), 1);
}

TEST_F(ControllerFixture, AcknowledgementsSetTheStatusTable) {
  struct Case {
    TSPM99QuittungsTyp kind;
    std::vector<int32_t> statuses;
  };
  for (const Case& tc : {Case{SMPqtZustellung, {10, 11, 20, 21}}, Case{SMPqtNetz, {30, 31, 20, 21}}}) {
    // Telegram n gets: 1 T/O, 2 T/K, 3 K/O, 4 K/K with cause U.
    Gateway g([](const std::string& t, int nth) {
      switch (nth) {
        case 1: return Ack(t, 'T', 'O');
        case 2: return Ack(t, 'T', 'K');
        case 3: return Ack(t, 'K', 'O');
        default: return Ack(t, 'K', 'K', "U");
      }
    });
    TSMP99Controller c;
    c.SetQuittungsTyp(tc.kind);
    c.SetACKTimeout(2000);
    int updates = 0;
    std::vector<std::string> data;
    c.OnUpdateDlg = [&](void*) { ++updates; };
    c.OnReceiveData = [&](void*, const std::string& d) { data.push_back(d); };
    Open(c, g.port());
    std::vector<std::string> texts{"A1", "A2", "A3", "A4"}, numbers{"11", "22", "33", "44"};
    ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
    ASSERT_TRUE(PumpUntil(c, [&] { return !c.IsSending(); }));
    EXPECT_EQ(Statuses(c), tc.statuses);
    ASSERT_EQ(g.received().size(), 4u);
    const std::string head = std::string("0C001TN11        ") + (tc.kind == SMPqtZustellung ? 'P' : 'A') + "A1";
    EXPECT_EQ(g.received()[0], head + TSMP99ProtokollParser::CalcChecksum(head));
    EXPECT_EQ(c.NetworkState(), nsOK);
    EXPECT_EQ(c.LastTrameSent(), "004");
    EXPECT_EQ(updates, 1 + 4 * 2);  // OpenPort, then state and id per acknowledgement
    EXPECT_EQ(data.size(), 4u);
    EXPECT_EQ(c.ReceivedString(), data.back());
    EXPECT_EQ(c.ReceivedString(), "");
  }
}

TEST_F(ControllerFixture, UnansweredTelegramIsResentUntilGivenUp) {
  Gateway g([](const std::string&, int) { return std::string(); });
  TSMP99Controller c;
  c.SetACKTimeout(30);
  c.SetRetryInterval(1);
  c.SetMaxNrOfRetries(2);
  Open(c, g.port());
  std::vector<std::string> sent;
  int notifications = 0;
  c.OnSendTelegramm = [&](void*, const std::string& t) { sent.push_back(t); };
  c.OnSendListNotification = [&](void*) { ++notifications; };
  std::vector<std::string> texts{"hot"}, numbers{"123"};
  ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
  ASSERT_TRUE(PumpUntil(c, [&] { return Statuses(c) == std::vector<int32_t>{40}; }, 6000));
  PumpUntil(c, [&] { return g.received().size() >= 3; }, 1000);
  EXPECT_EQ(g.received().size(), 3u);  // first send and two re-sends
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(c.NetworkState(), nsClosed);
  std::vector<SendListEntryPtr> all;
  c.ProtokollSendList->GetAllEntries(&all);
  EXPECT_EQ(all[0]->RetryCt.load(), 2);
  EXPECT_GT(all[0]->LastRetry.load(), 0.0);
  // Given up: later passes leave it alone.
  c.ProcessMessages(1200);
  EXPECT_EQ(g.received().size(), 3u);
}

TEST_F(ControllerFixture, NegativeNetworkAckIsResentNegativeDeliveryAckIsNot) {
  Gateway g([](const std::string& t, int nth) {
    if (t.find("net") != std::string::npos) return nth <= 3 ? Ack(t, 'T', 'K') : Ack(t, 'T', 'O');
    return Ack(t, 'K', 'K', "S");
  });
  TSMP99Controller c;
  c.SetACKTimeout(1000);
  c.SetMaxNrOfRetries(5);
  c.SetRetryInterval(1);
  c.SetRetryInterval(-5);  // ignored
  EXPECT_EQ(c.RetryInterval(), 1);
  Open(c, g.port());
  std::vector<std::string> texts{"net", "del"}, numbers{"1", "2"};
  ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
  // The refusals alone start the passes: no time-out ever happens here.
  ASSERT_TRUE(PumpUntil(c, [&] { return Statuses(c) == std::vector<int32_t>{10, 21}; }, 8000))
      << Statuses(c)[0];
  std::vector<SendListEntryPtr> all;
  c.ProtokollSendList->GetAllEntries(&all);
  EXPECT_EQ(all[0]->RetryCt.load(), 2);
  EXPECT_EQ(all[1]->RetryCt.load(), 0);
  c.SetRetryInterval(0);
  EXPECT_FALSE(c.RetryTimerEnabled());
}

// Per telegram id, how often the gateway has seen it.
struct Transmissions {
  std::map<std::string, int> seen;
  int Count(const std::string& t) { return ++seen[t.substr(2, 3)]; }
};

TEST_F(ControllerFixture, EveryTelegramReachesItsFinalStatusWhateverTheAcknowledgements) {
  struct Case {
    const char* name;
    std::function<std::vector<std::string>(Transmissions&, std::vector<std::string>&,
                                           const std::string&)>
        reply;
  };
  using V = std::vector<std::string>;
  const std::vector<Case> cases = {
      // Telegram 1 answered twice; the first transmission of telegram 2 goes unanswered.
      {"duplicated",
       [](Transmissions& n, V&, const std::string& t) {
         const int k = n.Count(t);
         if (t.substr(2, 3) == "001") return V{Ack(t, 'K', 'O'), Ack(t, 'K', 'O')};
         if (t.substr(2, 3) == "002" && k == 1) return V{};
         return V{Ack(t, 'K', 'O')};
       }},
      {"dropped",
       [](Transmissions& n, V&, const std::string& t) {
         return n.Count(t) == 1 ? V{} : V{Ack(t, 'K', 'O')};
       }},
      // Telegram 1's answer is held back and arrives after telegram 2's.
      {"reordered",
       [](Transmissions& n, V& held, const std::string& t) {
         n.Count(t);
         if (t.substr(2, 3) == "001" && held.empty()) {
           held.push_back(Ack(t, 'K', 'O'));
           return V{};
         }
         V out{Ack(t, 'K', 'O')};
         out.insert(out.end(), held.begin(), held.end());
         held.clear();
         return out;
       }},
      {"refused",
       [](Transmissions& n, V&, const std::string& t) {
         return n.Count(t) == 1 ? V{Ack(t, 'T', 'K')} : V{Ack(t, 'K', 'O')};
       }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Transmissions seen;
    V held;
    std::mutex m;
    Gateway g(Gateway::Replies([&](const std::string& t, int) {
      std::lock_guard<std::mutex> l(m);
      return tc.reply(seen, held, t);
    }));
    TSMP99Controller c;
    c.SetACKTimeout(150);
    c.SetRetryInterval(1);
    c.SetMaxNrOfRetries(5);
    Open(c, g.port());
    std::vector<std::string> texts{"A1", "A2", "A3"}, numbers{"11", "22", "33"};
    ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
    // Pumped until the send thread is done too: a re-send may be answered during its last wait.
    EXPECT_TRUE(PumpUntil(
        c, [&] { return !c.IsSending() && Statuses(c) == std::vector<int32_t>{20, 20, 20}; }, 7000));
    EXPECT_EQ(Statuses(c), (std::vector<int32_t>{20, 20, 20}));
  }
}

TEST_F(ControllerFixture, AckGoesToTheNewestEntryOfARepeatedId) {
  TSMP99Controller c;
  auto old_entry = c.ProtokollSendList->AddtoList("", "001", "old");
  old_entry->Status = 20;
  auto awaiting = c.ProtokollSendList->AddtoList("", "001", "new");
  awaiting->Status = 32;
  auto newest_done = c.ProtokollSendList->AddtoList("", "002", "x");
  newest_done->Status = 10;
  EXPECT_EQ(c.ProtokollSendList->FindForAcknowledgement("001"), awaiting);
  awaiting->Status = 21;
  EXPECT_EQ(c.ProtokollSendList->FindForAcknowledgement("001"), awaiting);
  EXPECT_EQ(c.ProtokollSendList->FindForAcknowledgement("003"), nullptr);
}

TEST_F(ControllerFixture, AckForUnknownIdStillUpdatesTheState) {
  const std::string ack = "xT7zzO" + TSMP99ProtokollParser::CalcChecksum("xT7zzO");
  Gateway g([&](const std::string&, int) { return ack; });
  TSMP99Controller c;
  Open(c, g.port());
  ASSERT_EQ(c.SendTelegram("ping", nullptr), 0);
  ASSERT_TRUE(PumpUntil(c, [&] { return c.LastTrameSent() == "7zz"; }));
  EXPECT_EQ(c.NetworkState(), nsOK);
  EXPECT_EQ(c.ProtokollSendList->Count(), 0);
}

TEST_F(ControllerFixture, RefusedNumberIsListedAsGivenUpAndNotSent) {
  Gateway g([](const std::string& t, int) { return Ack(t, 'K', 'O'); });
  TSMP99Controller c;
  Open(c, g.port());
  std::vector<std::string> texts{"x", "y"}, numbers{"012345678901", "5"};
  ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
  ASSERT_TRUE(PumpUntil(c, [&] { return !c.IsSending(); }));
  ASSERT_EQ(g.received().size(), 1u);
  EXPECT_EQ(g.received()[0].substr(0, 5), "0C002");
  std::vector<SendListEntryPtr> all;
  c.ProtokollSendList->GetAllEntries(&all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->ID, "001");
  EXPECT_EQ(all[0]->Status.load(), 40);
  EXPECT_EQ(all[0]->Receiver, "012345678901");
  EXPECT_EQ(all[1]->Status.load(), 20);
}

TEST_F(ControllerFixture, BusySendThreadAnswers3103) {
  Gateway g([](const std::string&, int) { return std::string(); });
  TSMP99Controller c;
  c.SetACKTimeout(3000);
  Open(c, g.port());
  std::string shown;
  auto old = SetDialogBoxHook([&](const DialogBoxRequest& r) {
    shown = r.message;
    return modal_result::OK;
  });
  std::vector<std::string> texts{"x"}, numbers{"1"};
  ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
  EXPECT_EQ(c.SendAlarmMessages(&texts, &numbers), 3103);
  EXPECT_EQ(shown, "Thread läuft?");
  SetDialogBoxHook(old);
  // Destroying the controller ends the waiting thread at once.
}

TEST_F(ControllerFixture, TraceFileLines) {
  Gateway g([](const std::string& t, int) { return Ack(t, 'T', 'O'); });
  const lorvik::testing::TestFolder dir_folder("lorvik_trace");
  fs::path dir = dir_folder.path();
  std::vector<std::string> events;
  auto old = SetEventLogSink([&](int32_t type, int32_t cat, int32_t num, const std::string& src,
                                 const std::string& msg) {
    events.push_back(std::to_string(type) + "/" + std::to_string(cat) + "/" +
                     std::to_string(num) + " " + src + " " + msg);
  });
  {
    TSMP99Controller c;
    c.SetACKTimeout(2000);
    Open(c, g.port());
    c.SetTracing(dir.string(), true, '\t');
    std::vector<std::string> texts{"TEST"}, numbers{"0123456789"};
    ASSERT_EQ(c.SendAlarmMessages(&texts, &numbers), 0);
    ASSERT_TRUE(PumpUntil(c, [&] { return !c.IsSending(); }));
    std::string file = c.ProtokollLogger->FileName();
    EXPECT_EQ(fs::path(file).parent_path(), dir);
    EXPECT_EQ(fs::path(file).filename().string().substr(0, 3), "log");
    EXPECT_EQ(fs::path(file).extension(), ".trc");
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string peer = "127.0.0.1:" + std::to_string(g.port());
    const std::string sent = "1\t\t";
    ASSERT_EQ(all.substr(0, sent.size()), sent);
    size_t eol = all.find("\r\n");
    ASSERT_NE(eol, std::string::npos);
    std::string line1 = all.substr(0, eol);
    EXPECT_NE(line1.find("\t" + peer + "\t100\t0C001TN0123456789PTEST3F\t"), std::string::npos)
        << line1;
    EXPECT_EQ(line1.back(), '\t');
    std::string line2 = all.substr(eol + 2, all.find("\r\n", eol + 2) - eol - 2);
    EXPECT_EQ(line2.substr(0, 2 + peer.size()), "0\t" + peer);
    EXPECT_NE(line2.find("\t0\t200\txT001O52\t"), std::string::npos) << line2;
    c.SetTracing(dir.string(), false, '\t');
  }
  SetEventLogSink(old);
  const std::string name = kDefaultProtokollLogName;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "4/1/1 " + name + " EventLogStarted");
  EXPECT_EQ(events[1], "4/1/2 " + name + " EventLogStopped");
  fs::remove_all(dir);
}

TEST(ProtokollLogger, AddToLogAndEventLog) {
  std::vector<std::string> events;
  auto old = SetEventLogSink([&](int32_t, int32_t, int32_t, const std::string&,
                                 const std::string& msg) { events.push_back(msg); });
  TProtokollLogger log("id", "");
  EXPECT_EQ(log.LogName(), kDefaultProtokollLogName);
  std::unique_ptr<TLogObject> none;
  EXPECT_EQ(log.AddToLog(none), 3000);
  log.WriteToEventLog(4, 1, 1, "early");
  EXPECT_TRUE(events.empty());
  log.StartLogging();  // no file name yet
  EXPECT_EQ(events, (std::vector<std::string>{"EventLogStarted", "InvalidFilename"}));
  log.SetErrorClasses(1u << ecCritical);
  log.WriteToEventLogClass(ecHint, 4, 1, 1, "hint");
  log.WriteToEventLogClass(ecCritical, 1, 1, 1, "critical");
  EXPECT_EQ(events.back(), "critical");

  const lorvik::testing::TestFolder file_folder("lorvik_log");
  fs::path file = file_folder / "lorvik_log.trc";
  log.SetFileName(file.string());
  log.SetSeparator(';');
  std::unique_ptr<TLogObject> rec = std::make_unique<TLogObject>("id", "plain");
  EXPECT_EQ(log.AddToLog(rec), 0);
  EXPECT_EQ(rec, nullptr);
  auto csv = std::make_unique<TCSVLogObject>("id", "");
  csv->AttemptNo = 3;
  csv->Sender = "s";
  csv->DateTime = EncodeDateTime(2024, 2, 29, 13, 5, 9, 0);
  csv->Receiver = "r";
  csv->LogType = 101;
  csv->LogMessage = "Grüße";
  rec = std::move(csv);
  EXPECT_EQ(log.AddToLog(rec), 0);
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "plain\r\n3;s;02/29/2024 13:05:09;r;101;Gr\xFC\xDF" "e;\r\n");
  SetEventLogSink(old);
}

TEST(ProtokollSendList, SizeLimitKeepsTheNewestAndSnapshotsStayValid) {
  TProtokollSendList list;
  list.SetNrOfEntries(-1);
  EXPECT_EQ(list.NrOfEntries(), 0);
  list.SetNrOfEntries(3);
  auto first = list.AddtoList("r", "001", "m1");
  std::vector<SendListEntryPtr> snapshot;
  list.GetAllEntries(&snapshot);
  for (const char* id : {"002", "003", "004"}) list.AddtoList("r", id, "m");
  std::vector<SendListEntryPtr> now;
  list.GetAllEntries(&now);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0]->ID, "002");
  EXPECT_EQ(now[2]->ID, "004");
  EXPECT_EQ(snapshot[0]->MessageStr, "m1");  // dropped from the list, still alive here
  first->Status = 32;
  first->fCSVSeparator = '|';
  EXPECT_EQ(first->AsCSVString().substr(0, 4), "001|");
  EXPECT_EQ(first->AsCSVString().substr(first->AsCSVString().size() - 8), "|r|32|m1");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ProtokollController, SetProtokollCreatesTheParserOnce) {
  TSMP99Controller c;
  auto* parser = c.ProtokollParser.get();
  ASSERT_NE(parser, nullptr);
  c.SetProtokoll(ptSMP99);
  EXPECT_EQ(c.ProtokollParser.get(), parser);
  TProtokollControllerBase base;
  base.SetProtokoll(ptNothing);
  EXPECT_EQ(base.ProtokollParser, nullptr);
  c.SetQuittungsTyp(SMPqtNetz);
  EXPECT_EQ(c.Parser()->AcknowledgementMode(), 1);
  c.SetNrOfEntries(2);
  EXPECT_EQ(c.ProtokollSendList->NrOfEntries(), 2);
}

TEST(ProtokollController, SystemRecordServices) {
  Owned<TSMP99Controller> c;
  EXPECT_EQ(CreateSMP99Controller(c), 0);
  EXPECT_EQ(CreateSMP99Controller(c), 1);
  EXPECT_EQ(FreeSMP99Controller(c), 0);
  EXPECT_EQ(FreeSMP99Controller(c), 1);
}

}  // namespace
}  // namespace lorvik
