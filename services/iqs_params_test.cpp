/*
 * Pins down the behaviour of the QC service's two parameter objects: defaults, time-outs, version
 * check, copying, the scan thread's stop, the settings text and access to values by name. The
 * cases use the objects directly, with no network: FakeTransport stands in for the transport and
 * records what the before-post handler sets, and lambdas serve as the scan thread's work. Expected
 * texts are compared letter for letter, so a change of field order or wording shows up here first.
 * Several cases build on values that earlier lines of the same test left in the object.
 */
#include "services/iqs_params.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

#include "core/exception_log.h"

namespace lorvik {
namespace {

// Runs on one object throughout: the version numbers left by the compatibility loop are what the
// later Assign check compares against, so the order of the blocks matters.
TEST(IQSConnectionParam, DefaultsTimeoutsAndCompatibility) {
  Owned<TIQSConnectionParam> p;
  ASSERT_EQ(NewIQSConnectionParam(p), 0);
  EXPECT_EQ(p->ConnectionTimeout, 1);
  EXPECT_TRUE(p->UseMemoryAsBuffer);
  EXPECT_FALSE(p->PruefplatzBezug);
  EXPECT_EQ(p->MajorVersion, 0);
  TIQSConnectionParam* first = p.get();
  // A second New on a filled reference answers 1 and must leave the existing object in place,
  // which the pointer comparison proves.
  EXPECT_EQ(NewIQSConnectionParam(p), 1);
  EXPECT_EQ(p.get(), first);

  struct Timeout { int32_t minutes, ms; };
  // One minute is 60000 ms; 0 and negative values fall back to 5 minutes, 300000 ms. 35791 minutes
  // is the largest value that fits: 35791 * 60000 = 2147460000, below the 32-bit limit of
  // 2147483647.
  for (auto t : std::initializer_list<Timeout>{{1, 60000}, {0, 300000}, {-3, 300000},
                                               {35791, 2147460000}}) {
    p->ConnectionTimeout = t.minutes;
    EXPECT_EQ(p->TimeoutMilliseconds(), t.ms) << t.minutes;
  }
  // One minute more gives 2147520000, past the 32-bit limit, so it must throw rather than wrap to
  // a negative time-out.
  p->ConnectionTimeout = 35792;
  EXPECT_THROW(p->TimeoutMilliseconds(), std::overflow_error);

  struct Compat { const char* own; int32_t major, minor, result; };
  // A part that is not decimal reads as 0. So "0x1.0.0" becomes 0.0.0 and counts as a missing
  // version (10001), while "$D.0.2" becomes 0.0.2, which is a version but matches no pair (10000).
  // The fourth number plays no part in the matching rows.
  for (auto c : std::initializer_list<Compat>{{"13.0.2.4711", 6, 9, 0},
                                              {"13.0.2.4711", 6, 7, 10000},
                                              {"12.0.1.0", 6, 0, 0},
                                              {"12.0.1.0", 6, 5, 10000},
                                              {"12.0", 6, 5, 10000},
                                              {"0.0.0.0", 6, 9, 10001},
                                              {"", 6, 9, 10001},
                                              // Each number is decimal or 0: no hexadecimal,
                                              // no blanks; a sign and leading zeros are decimal.
                                              {"13.0.0x2", 6, 9, 10000},
                                              {"13.0.$2", 6, 9, 10000},
                                              {"13.0.x2", 6, 9, 10000},
                                              {"13.0.2 ", 6, 9, 10000},
                                              {"13.0.+2", 6, 9, 0},
                                              {"013.00.002", 6, 9, 0},
                                              {"0x1.0.0", 6, 9, 10001},
                                              {"$D.0.2", 6, 9, 10000}}) {
    p->MajorVersion = c.major;
    p->MinorVersion = c.minor;
    EXPECT_EQ(p->PruefeKompatibilitaetLORVIKiqs(c.own), c.result) << c.own;
  }
  // Five parts are an error of the caller, not an unreadable version, and so raise an exception
  // instead of returning 10001.
  EXPECT_THROW(p->PruefeKompatibilitaetLORVIKiqs("1.2.3.4.5"), std::out_of_range);

  TIQSConnectionParam other;
  other.Host = "qc";
  other.PruefplatzBezug = true;
  other.MajorVersion = 9;
  other.Modified = true;
  other.debug_rec.DateinameXML = "x.xml";
  // Two transports, one for each object, so that the check after Assign can tell a kept pointer
  // from a copied one.
  THTTPRIO source_transport, own_transport;
  other.HTTPRIO = &source_transport;
  p->HTTPRIO = &own_transport;
  other.Service = std::make_shared<IQCService>(source_transport);
  p->Assign(&other);
  EXPECT_EQ(p->Host, "qc");
  EXPECT_FALSE(p->PruefplatzBezug);
  // 6 is left over from the last row of the compatibility loop; 9 would mean that Assign had
  // copied the version.
  EXPECT_EQ(p->MajorVersion, 6);
  EXPECT_TRUE(p->Modified);
  EXPECT_EQ(p->debug_rec.DateinameXML, "x.xml");
  EXPECT_EQ(p->HTTPRIO, &own_transport);
  // Assign shares the service proxy: one reference in each object. Freeing the target below must
  // give its reference back, bringing the count to 1.
  EXPECT_EQ(other.Service.use_count(), 2);
  EXPECT_EQ(FreeIQSConnectionParam(p), 0);
  EXPECT_EQ(other.Service.use_count(), 1);
  // The reference is empty by now, and for Free and Dispose an empty reference is answered with 1,
  // not treated as an error.
  EXPECT_EQ(FreeIQSConnectionParam(p), 1);
  EXPECT_EQ(DisposeIQSConnectionParam(p), 1);
}

// Records the options a before-post handler sets.
struct FakeTransport : THTTPReqResp {
  std::vector<std::tuple<void*, int32_t, int32_t>> set;
  bool fail = false;
  void SetOption(void* request, int32_t option, int32_t ms) override {
    // Thrown from inside the handler's work, so the test can see how an error while setting is
    // wrapped.
    if (fail) throw std::invalid_argument("handle is closed");
    set.emplace_back(request, option, ms);
  }
};

// Drives the handler as the transport would before each request, first with the recording fake and
// then with a real transport.
TEST(IQSConnectionParam, TimeoutsBeforeEachPost) {
  TIQSConnectionParam p;
  FakeTransport http;
  int request = 0;
  for (auto [minutes, ms] : {std::pair{1, 60000}, {0, 300000}, {-3, 300000}}) {
    http.set.clear();
    p.ConnectionTimeout = minutes;
    p.HTTPRIOOnBeforePost(http, &request);
    using Set = std::tuple<void*, int32_t, int32_t>;
    // Comparing the whole vector fixes the number of options, their order (receive, send, connect)
    // and that each one goes to the request passed in.
    EXPECT_EQ(http.set, (std::vector<Set>{{&request, INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, ms},
                                          {&request, INTERNET_OPTION_CONTROL_SEND_TIMEOUT, ms},
                                          {&request, INTERNET_OPTION_CONNECT_TIMEOUT, ms}}))
        << minutes;
  }
  http.set.clear();
  p.ConnectionTimeout = 35792;
  EXPECT_THROW(p.HTTPRIOOnBeforePost(http, &request), std::overflow_error);
  // The time-out is worked out before the first option is set, so an overflow leaves the request
  // untouched.
  EXPECT_TRUE(http.set.empty());
  p.ConnectionTimeout = 2;
  http.fail = true;
  try {
    p.HTTPRIOOnBeforePost(http, &request);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The original exception type and text are kept inside the new message; 120000 is the 2
    // minutes set above.
    EXPECT_STREQ(e.what(), "Unhandled Exception:[std::invalid_argument] while setting timeout to [120000] - handle is closed");
  }
  // The real transport refuses the address of a local int as a request, and its error is wrapped
  // in the same way.
  THTTPRIO real;
  try {
    p.HTTPRIOOnBeforePost(real, &request);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unhandled Exception:[std::invalid_argument] while setting timeout to [120000] - "
                           "the request is not one of this transport");
  }

  // The property table the dialogs bind to.
  EXPECT_EQ(p.GetPropertyValue("ConnectionTimeout").ToText(), "2");
  p.SetPropertyValue("Host", TBindValue::Str("qc.example"));
  EXPECT_EQ(p.Host, "qc.example");
  p.Port = "8080";
  p.Dienst = "QCService";
  EXPECT_EQ(p.ServiceURL(), "http://qc.example:8080/QCService");
  ASSERT_NE(p.FindProperty("HTTPRIO"), nullptr);
  EXPECT_EQ(p.FindProperty("HTTPRIO")->kind, TPropKind::Pointer);
}

TEST(IQSConnectionParam, StopThreadAsksWaitsAndNeverKills) {
  // Declared outside the block because the parameters object may still log from its destructor,
  // and the count is checked after that.
  std::vector<std::string> log;
  {
    TIQSConnectionParam p;
    p.OnLog = [&](const std::string& text) { log.push_back(text); };
    p.StopThread();  // none
    // The yield loop below waits for the first round, so the stop request meets a thread that is
    // really running.
    std::atomic<int> rounds{0};
    p.PAThreadAuftragScan = std::make_unique<TScanThread>([&](std::stop_token stop) {
      while (!stop.stop_requested()) {
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    while (rounds == 0) std::this_thread::yield();
    p.StopThread();
    EXPECT_FALSE(p.PAThreadAuftragScan);
    EXPECT_TRUE(log.empty());

    // A late thread: logged once after the limit, then waited for to its end. The thread ends
    // only once the line is logged, so it is late whatever the machine's load.
    std::atomic<bool> finished{false}, logged{false};
    p.OnLog = [&](const std::string& text) {
      log.push_back(text);
      logged = true;
      logged.notify_all();
    };
    p.StopThreadLogAfter = std::chrono::milliseconds(1);
    p.PAThreadAuftragScan = std::make_unique<TScanThread>([&](std::stop_token) {
      // Returns at once if the flag is already true, so a log line written before this wait begins
      // is not missed.
      logged.wait(false);
      finished = true;
    });
    p.StopThread();
    EXPECT_TRUE(finished);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "The inspection-order scan thread has not stopped after 1 ms; still waiting for it"}));

    // The destructor stops a running thread the same way (in time: nothing more is logged).
    p.StopThreadLogAfter = std::chrono::minutes(1);
    // Captures nothing: the flags above are destroyed before p, and this thread runs until p's
    // destructor stops it.
    p.PAThreadAuftragScan = std::make_unique<TScanThread>([](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  EXPECT_EQ(log.size(), 1u);
}

// A scan thread that fails is not lost: its exception reaches the exception log, and stopping it
// logs why it ended.
TEST(IQSConnectionParam, FailedScanThreadIsReportedWhenStopped) {
  // Never handed to the thread; it only has to be alive when the exception occurs. File output is
  // off, so the test leaves no log file behind.
  TJvDebugHandler handler;
  handler.LogToFile = false;
  handler.SetStackTrackingEnable(false);
  std::vector<std::string> reported, log;
  handler.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) { reported.push_back(e.message); };
  TIQSConnectionParam p;
  p.OnLog = [&](const std::string& text) { log.push_back(text); };
  p.PAThreadAuftragScan = std::make_unique<TScanThread>([](std::stop_token) {
    throw std::runtime_error("no answer from the service");
  });
  p.StopThread();
  EXPECT_EQ(reported, (std::vector<std::string>{"no answer from the service"}));
  // The connection log adds the exception's class name, while the exception log above receives the
  // bare message.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "The inspection-order scan thread failed: std::runtime_error: no answer from the service"}));
}

TEST(IQSSettingsParam, SettingsText) {
  TIQSSettingsParam s;
  // Groups end with a semicolon and values with a comma. Colours are written in decimal and not in
  // declaration order: 65280 is 0x0000FF00 (ColorLaufend), followed by 15780518, 0x00F0CAA6
  // (ColorUnterbrochen).
  const std::string fresh =
      "0,1,1112,IQS,1,1004,1,0,0,0,0,0,1,1005,0,0,1,;0,0,;65280,15780518,16777215,8454143,"
      "14737632,16777215,16777215,16777215,16777215,16777215,;0,;0,,;0,,;0,,0,;0,,;0,;1,3,0,5,;"
      "0,;0,0,;((0,InspectionOrder,OrderNumber,1053,)(0,Part,Number,1001,)(0,Manufactoring,"
      "Number,1081,)(0,Manufactoring,Name,1082,)(0,InspectionOrder,InspectionLocationID,1230,)"
      "(0,InspectionOrder,OperationNumber,1086,)(0,InspectionOrder,SetUpState,1203,));";
  EXPECT_EQ(s.AsString(), fresh);
  EXPECT_EQ(fresh.size(), 421u);

  s.UebernahmeAktiv = 0;
  T2LongKeys filter{7, -2};
  // Only the two numbers are copied, so the local filter may go out of scope freely.
  s.SetWertFilter(&filter);
  s.CompatStr = "tail";
  const std::string changed = s.AsString();
  EXPECT_EQ(changed.substr(0, 16), "0,1,1112,IQS,1,1");
  // UebernahmeAktiv is the seventh value of the first group; the six before it stay as they were.
  EXPECT_EQ(changed.substr(0, 22), "0,1,1112,IQS,1,1004,0,");
  EXPECT_NE(changed.find(";7,-2,;(("), std::string::npos);
  // CompatStr follows the last semicolon directly and has no separator of its own.
  EXPECT_EQ(changed.substr(changed.size() - 6), ");tail");
}

TEST(IQSSettingsParam, KFeldByValueAndAssign) {
  TIQSSettingsParam s;
  // Two pairs share the value "OK", so the result shows that the earlier pair wins. The
  // inspection-place pair is filled too, but is not searched: "site" gives 0.
  s.fFreigabe = {1100, "OK"};
  s.fVorlaeufigeFreigabe = {1101, "OK"};
  s.fPrueferwechsel = {1103, "new"};
  s.fPruefort = {1104, "site"};
  EXPECT_EQ(s.KFeldByValue("OK"), 1100);
  EXPECT_EQ(s.KFeldByValue("ok"), 0);
  EXPECT_EQ(s.KFeldByValue("new"), 1103);
  EXPECT_EQ(s.KFeldByValue("site"), 0);

  TIQSSettingsParam src;
  src.IQSKennung = "Q";
  src.PopupAnzeigen = 0;
  src.ColorNeu = 1;
  src.Zykluszeit = 9;
  src.CompatStr = "c";
  s.Assign(&src);
  EXPECT_EQ(s.IQSKennung, "Q");
  EXPECT_EQ(s.PopupAnzeigen, 0);
  EXPECT_EQ(s.CompatStr, "c");
  // Colours, cycle time and the value pairs are not among the copied fields, so the target keeps
  // its own.
  EXPECT_EQ(s.ColorNeu, 0x00FFFFFF);
  EXPECT_EQ(s.Zykluszeit, 1);
  EXPECT_EQ(s.fFreigabe.KFeld, 1100);

  Owned<TIQSSettingsParam> p;
  EXPECT_EQ(FreeIQSSettingsParam(p), 1);
  EXPECT_EQ(NewIQSSettingsParam(p), 0);
  EXPECT_EQ(NewIQSSettingsParam(p), 1);
  EXPECT_EQ(FreeIQSSettingsParam(p), 0);
}

TEST(IQSSettingsParam, PropertiesReachTheValuesByName) {
  TIQSSettingsParam s;
  std::vector<std::string> names;
  for (const TPropInfo& p : s.Properties()) names.emplace_back(p.name);
  const std::vector<std::string> tail{"FreigabeKFeld", "FreigabeWert", "VorlaeufigeFreigabeKFeld",
                                      "VorlaeufigeFreigabeWert", "ZwischenmessungKFeld", "ZwischenmessungWert",
                                      "PrueferwechselKFeld", "PrueferwechselWert", "PruefortKFeld",
                                      "KeinAlarmBeiZwischenmessung", "GleichEinsStichprobenart", "GleichEinsNST",
                                      "GroesserEinsStichprobenart", "GroesserEinsNST", "UeEiFuerHistorischeDaten",
                                      "WertFilter", "AsString"};
  // Guards the iterator arithmetic below: a table shorter than the tail would start before the
  // first name.
  ASSERT_GE(names.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(tail.size()), names.end()), tail);

  s.SetPropertyValue("VorlaeufigeFreigabeWert", TBindValue::Str("prov"));
  s.SetPropertyValue("ZwischenmessungKFeld", TBindValue::Int(1102));
  s.SetPropertyValue("PruefortKFeld", TBindValue::Int(1230));
  EXPECT_EQ(s.fVorlaeufigeFreigabe.Wert, "prov");
  EXPECT_EQ(s.fZwischenmessung.KFeld, 1102);
  EXPECT_EQ(s.fPruefort.KFeld, 1230);
  // The lookup ignores case: the property is declared as FreigabeKFeld.
  EXPECT_EQ(s.GetPropertyValue("freigabekfeld").ToText(), "0");
  EXPECT_EQ(s.GetPropertyValue("AsString").ToText(), s.AsString());

  // The comparison reaches the pairs through the table.
  TIQSSettingsParam fresh, other;
  EXPECT_TRUE(BoundObjectsEqual(&fresh, &other));
  other.fPruefort.KFeld = 1230;
  EXPECT_FALSE(BoundObjectsEqual(&fresh, &other));
}

TEST(PASucheCMM, ReadsItsPartOfTheSettingsText) {
  TPASucheCMM l;
  const std::string written = l.List2String();
  std::string text = written + ";rest";
  l.String2List(text);
  EXPECT_EQ(l.List2String(), written);
  // The list's own part is cut off the front and the rest stays for the next reader.
  EXPECT_EQ(text, ";rest");

  // One group changes the first entry only; the second keeps its default K-field 1001.
  std::string one = "((1,A,B,7,))";
  l.String2List(one);
  EXPECT_TRUE(l.Items[0].Pflichtfeld);
  EXPECT_EQ(l.Items[0].IQSClass, "A");
  EXPECT_EQ(l.Items[0].IQSFeld, "B");
  EXPECT_EQ(l.Items[0].LORVIKKFeld, 7);
  EXPECT_EQ(l.Items[1].LORVIKKFeld, 1001);

  // 1.6 counts as a set flag, and a K-field that is not a number becomes 0.
  std::string rounded = "((1.6,C,D,x))";
  l.String2List(rounded);
  EXPECT_TRUE(l.Items[0].Pflichtfeld);
  EXPECT_EQ(l.Items[0].LORVIKKFeld, 0);

  std::string none = "no groups";
  l.String2List(none);
  EXPECT_EQ(none, "no groups");

  // Eight groups meet seven entries: the eighth throws, after entry 6 has already taken the value
  // 6.
  std::string too_many = "(";
  for (int i = 0; i < 8; ++i) too_many += "(0,X,Y," + std::to_string(i) + ",)";
  too_many += ")";
  EXPECT_THROW(l.String2List(too_many), std::out_of_range);
  EXPECT_EQ(l.Items[6].LORVIKKFeld, 6);
  EXPECT_EQ(l.Items.size(), 7u);

  TPASucheCMM empty;
  empty.Items.clear();
  EXPECT_EQ(empty.List2String(), "()");
}

}  // namespace
}  // namespace lorvik
