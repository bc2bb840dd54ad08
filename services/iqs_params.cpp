// QC service parameters: defaults, copies, version compatibility and the settings text.
#include "services/iqs_params.h"

#include <cxxabi.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "core/exception_log.h"
#include "core/format.h"
#include "kfields/kfeld_list.h"
#include "platform/os/number_text.h"
#include "platform/os/version.h"

namespace lorvik {

namespace {

// Up to four numbers of a dotted version text; false when empty or all zero. Throws
// std::out_of_range for five or more parts.
bool ReadVersion(const std::string& text, std::array<int32_t, 4>& v) {
  // The result is cleared first, so missing parts count as 0: "13.0.1" gives {13, 0, 1, 0}.
  v = {0, 0, 0, 0};
  if (text.empty()) return false;
  size_t start = 0;
  for (size_t part = 0;; ++part) {
    // The check comes before the part is read, so a dot after the fourth number is already too
    // much: "1.2.3.4." throws just as "1.2.3.4.5" does.
    if (part >= v.size()) throw std::out_of_range("version text with more than four numbers");
    size_t dot = text.find('.', start);
    // Decimal only: a part such as "0x2" is not a number and reads as 0.
    const std::string_view item = std::string_view(text).substr(
        start, dot == std::string::npos ? std::string_view::npos : dot - start);
    v[part] = os::ReadInt32(item).value_or(0);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // A version of zeros only is treated like no version, so callers need a single test for both.
  return v[0] != 0 || v[1] != 0 || v[2] != 0 || v[3] != 0;
}

// One permitted pairing of a program version with a service version, both as dotted text that
// ReadVersion takes apart.
struct VersionPair {
  const char* program;
  const char* service;
};
constexpr const char* kLaterServices[] = {"6.5.4", "6.5.5", "6.5.6", "6.5.7",
                                          "6.5.8", "6.9.0", "6.9.1", "6.9.2"};
constexpr const char* kLaterPrograms[] = {"12.0.2", "12.0.3", "13.0.1", "13.0.2"};

// Builds 1 + 4 * 8 = 33 rows: 12.0.1 goes with 6.0.9 alone, and each later program goes with each
// later service. A new version in one of the two lists is thereby paired with the whole other
// list.
std::vector<VersionPair> CompatibilityTable() {
  std::vector<VersionPair> rows{{"12.0.1", "6.0.9"}};
  for (const char* p : kLaterPrograms)
    for (const char* s : kLaterServices) rows.push_back({p, s});
  return rows;
}

// Flags are written as digits because the settings text is read back as numbers, as String2List
// does for its first part.
std::string B(bool v) { return v ? "1" : "0"; }
std::string N(int32_t v) { return std::to_string(v); }

}  // namespace

// Runs the work on a thread of its own and hands it the stop token. No exception may leave the
// thread function, since that would end the whole program, so any failure is caught, described as
// "class: message" and kept in failure_. The end is then announced on both paths, so WaitFor also
// returns for work that failed.
TScanThread::TScanThread(std::function<void(std::stop_token)> work)
    : thread_([this, work = std::move(work)](std::stop_token stop) {
        try {
          work(stop);
        } catch (...) {
          // The failure ends the thread; the stopping side still sees it end and logs why.
          NotifyHandledException();
          const ExceptionInfo info = DescribeCurrentException(std::source_location::current(), false);
          std::lock_guard lock(mutex_);
          failure_ = info.class_name + (info.has_message ? ": " + info.message : std::string());
        }
        // The lock taken in the handler is released when the handler ends. That matters because
        // the mutex is not recursive and is locked again here.
        std::lock_guard lock(mutex_);
        done_ = true;
        done_cv_.notify_all();
      }) {}

// The stop must be requested before the join, or the join would wait for work that has no reason
// to end.
TScanThread::~TScanThread() {
  thread_.request_stop();
  Join();
}

// Returns true once the work has ended and false when the time runs out first. The condition is
// tested before waiting, so an end announced earlier is not missed, and a spurious wake-up does
// not count as the end.
bool TScanThread::WaitFor(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  return done_cv_.wait_for(lock, time, [this] { return done_; });
}

// May be called more than once: after the first join the thread is no longer joinable, so the
// destructor can follow an explicit Join.
void TScanThread::Join() {
  if (thread_.joinable()) thread_.join();
}

// The thread is stopped in the destructor's body, while the members, among them OnLog, still
// exist.
TIQSConnectionParam::~TIQSConnectionParam() { StopThread(); }

const TPropTable& TIQSConnectionParam::Properties() const {
  using C = TIQSConnectionParam;
  // Built once, on the first call, and shared by all objects. The entries name members rather than
  // addresses, so one table fits every object, and the base class's properties come along through
  // ExtendTable.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      FieldProp("Host", &C::Host),
      FieldProp("Port", &C::Port),
      FieldProp("Dienst", &C::Dienst),
      FieldProp("ZeichnungLink", &C::ZeichnungLink),
      FieldProp("PCName", &C::PCName),
      FieldProp("ConnectionTimeout", &C::ConnectionTimeout),
      FieldProp("UseMemoryAsBuffer", &C::UseMemoryAsBuffer),
      FieldProp("PruefplatzBezug", &C::PruefplatzBezug),
      FieldProp("ErrorMsg", &C::ErrorMsg),
      OpaqueProp("Service", TPropKind::Pointer),
      OpaqueProp("HTTPRIO", TPropKind::Pointer),
      FieldProp("Modified", &C::Modified),
      FieldProp("iqsVersion", &C::iqsVersion),
      FieldProp("MajorVersion", &C::MajorVersion),
      FieldProp("MinorVersion", &C::MinorVersion)});
  return table;
}

// Gives the request the same time limit for receiving, sending and connecting. If setting one of
// them fails, the remaining ones are not tried, and the error goes on as a runtime_error that
// names the original exception type, the limit in milliseconds and the original message.
void TIQSConnectionParam::HTTPRIOOnBeforePost(THTTPReqResp& HTTPReqResp, void* Data) const {
  const int32_t ms = TimeoutMilliseconds();  // an overflow raises before any option is set
  try {
    for (int32_t option : {INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, INTERNET_OPTION_CONTROL_SEND_TIMEOUT,
                           INTERNET_OPTION_CONNECT_TIMEOUT})
      HTTPReqResp.SetOption(Data, option, ms);
  } catch (const std::exception& e) {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free as deleter. When demangling
    // fails the pointer is null, and the raw type name is used in the message.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                     &std::free);
    throw std::runtime_error(std::string("Unhandled Exception:[") + (name ? name.get() : typeid(e).name()) +
                             "] while setting timeout to [" + std::to_string(ms) + "] - " + e.what());
  }
}

// Ends the scan thread and returns only when it is gone. The wait with a limit serves just to log
// a slow stop; the join after it has no limit. Without a thread the call does nothing, so it can
// be repeated.
void TIQSConnectionParam::StopThread() {
  if (!PAThreadAuftragScan) return;
  auto log = [this](const std::string& text) {
    if (OnLog) OnLog(text);
    else std::fprintf(stderr, "%s\n", text.c_str());
  };
  PAThreadAuftragScan->RequestStop();
  if (!PAThreadAuftragScan->WaitFor(StopThreadLogAfter))
    log("The inspection-order scan thread has not stopped after " + std::to_string(StopThreadLogAfter.count()) +
        " ms; still waiting for it");
  // The failure text is read only after the join, when the thread can no longer write it, and the
  // object is released last because the text belongs to it.
  PAThreadAuftragScan->Join();
  if (!PAThreadAuftragScan->Failure().empty())
    log("The inspection-order scan thread failed: " + PAThreadAuftragScan->Failure());
  PAThreadAuftragScan.reset();
}

// The base class is assigned in any case, even for a null source. The fields follow only when the
// source is another object.
void TIQSConnectionParam::Assign(const TIQSConnectionParam* Source) {
  TBoundObject::Assign(Source);
  if (Source == nullptr || Source == this) return;
  Host = Source->Host;
  Port = Source->Port;
  Dienst = Source->Dienst;
  ZeichnungLink = Source->ZeichnungLink;
  iqsVersion = Source->iqsVersion;
  PCName = Source->PCName;
  ConnectionTimeout = Source->ConnectionTimeout;
  UseMemoryAsBuffer = Source->UseMemoryAsBuffer;
  ErrorMsg = Source->ErrorMsg;
  debug_rec = Source->debug_rec;
  Service = Source->Service;
  // Each object keeps its own transport: a curl handle must not serve two threads.
  Modified = Source->Modified;
}

// The time-out is kept in minutes, and zero or a negative value means 5, which gives 300000 ms.
// The product is formed in 64 bits so that it can be compared with the 32-bit limit: 35791 minutes
// give 2147460000 and still fit, while 35792 give 2147520000 and throw.
int32_t TIQSConnectionParam::TimeoutMilliseconds() const {
  const int64_t minutes = ConnectionTimeout > 0 ? ConnectionTimeout : 5;
  const int64_t ms = minutes * 60 * 1000;
  if (ms > INT32_MAX) throw std::overflow_error("integer overflow in the connection time-out");
  return static_cast<int32_t>(ms);
}

// Checks the running program's own product version, with the same result codes as the overload it
// calls.
int TIQSConnectionParam::PruefeKompatibilitaetLORVIKiqs() const {
  return PruefeKompatibilitaetLORVIKiqs(os::ProgramVersionValue("ProductVersion"));
}

// Returns 0 for a permitted pairing, 10001 when the own version is empty or all zero, and 10000
// when no row fits. A text with more than four numbers makes ReadVersion throw, and the exception
// reaches the caller.
int TIQSConnectionParam::PruefeKompatibilitaetLORVIKiqs(const std::string& own_version) const {
  std::array<int32_t, 4> own{};
  if (!ReadVersion(own_version, own)) return 10001;
  for (const VersionPair& row : CompatibilityTable()) {
    std::array<int32_t, 4> prog{}, serv{};
    if (!ReadVersion(row.program, prog) || !ReadVersion(row.service, serv)) continue;
    if (own[0] == prog[0] && own[1] == prog[1] && own[2] == prog[2] &&
        serv[0] == MajorVersion && serv[1] == MinorVersion)
      return 0;
  }
  return 10000;
}

// Returns 1 and leaves the object alone when the holder is already filled, so existing parameters
// are not replaced by defaults. Otherwise it creates one and returns 0.
int NewIQSConnectionParam(Owned<TIQSConnectionParam>& P) {
  if (P) return 1;
  P = MakeOwned<TIQSConnectionParam>();
  return 0;
}

// Returns 1 for an empty holder. On success the holder is empty afterwards, so a second call gives
// 1.
int DisposeIQSConnectionParam(Owned<TIQSConnectionParam>& P) {
  if (!P) return 1;
  P->Service.reset();  // the proxy goes first, whoever else holds the values
  P.reset();
  return 0;
}

int FreeIQSConnectionParam(Owned<TIQSConnectionParam>& P) {
  if (!P) return 1;
  DisposeIQSConnectionParam(P);
  return 0;
}

// Each entry holds the mandatory flag, the service's class and field, and the K-field number; by
// default none is mandatory. The order matters, because List2String writes the entries by position
// and String2List fills them by position.
TPASucheCMM::TPASucheCMM()
    : Items{{false, "InspectionOrder", "OrderNumber", 1053},
            {false, "Part", "Number", 1001},
            {false, "Manufactoring", "Number", 1081},
            {false, "Manufactoring", "Name", 1082},
            {false, "InspectionOrder", "InspectionLocationID", 1230},
            {false, "InspectionOrder", "OperationNumber", 1086},
            {false, "InspectionOrder", "SetUpState", 1203}} {}

// Writes one bracket group per entry inside an outer pair, each value followed by a comma. The
// first default entry becomes "(0,InspectionOrder,OrderNumber,1053,)".
std::string TPASucheCMM::List2String() const {
  std::string s = "(";
  for (const auto& e : Items) {
    s += '(';
    s += B(e.Pflichtfeld) + "," + e.IQSClass + "," + e.IQSFeld + "," + N(e.LORVIKKFeld) + ",)";
  }
  return s + ")";
}

// Reads the form that List2String writes. An empty text, or one without a bracket group, leaves
// the list as it is. Groups overwrite the entries from the front, so with fewer groups than
// entries the rest keep their values.
void TPASucheCMM::String2List(std::string& text) {
  if (text.empty()) return;
  std::string outer;
  if (!CutBracketItem(text, outer)) return;
  std::string group;
  size_t index = 0;
  while (CutBracketItem(outer, group)) {
    // The list does not grow. A group too many throws, and the entries read before it have been
    // overwritten by then.
    if (index >= Items.size()) throw std::out_of_range("more search fields than the list holds");
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t comma = group.find(',', start);
      parts.push_back(group.substr(start, comma == std::string::npos ? std::string::npos
                                                                      : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // A short group is filled up with empty parts so that the four reads below stay in range. A
    // group in the written form has five parts, the last one empty because of its closing comma,
    // and that one is ignored.
    parts.resize(std::max<size_t>(parts.size(), 4));
    int32_t n = 0;
    TPAFelderSucheCMM& e = Items[index++];
    // The flag is set only by a readable number other than 0; an empty or unreadable part clears
    // it. The K-field below falls back to 0 in the same way.
    e.Pflichtfeld = ReadRoundedNumber(parts[0], n) && n != 0;
    e.IQSClass = parts[1];
    e.IQSFeld = parts[2];
    e.LORVIKKFeld = ReadRoundedNumber(parts[3], n) ? n : 0;
  }
}

TIQSSettingsParam::TIQSSettingsParam()
    : TBoundObject(nullptr), PASucheCMM(std::make_unique<TPASucheCMM>()), WertFilter(std::make_unique<T2LongKeys>()) {}

namespace {

// One field of a K-field/value pair as a property of its own.
template <class T>
TPropInfo PairProp(const char* name, KFeldWert_rec_t TIQSSettingsParam::*pair, T KFeldWert_rec_t::*field) {
  // Two member pointers reach the value: the first picks the pair in the settings object, the
  // second the field in that pair. The downcasts require that the table is used with
  // TIQSSettingsParam objects only.
  return {name, PropKindOf<T>(), true,
          [pair, field](TBoundObject& o) { return ToBindValue(static_cast<TIQSSettingsParam&>(o).*pair.*field); },
          [pair, field](TBoundObject& o, const TBindValue& v) {
            T x{};
            // The value is converted into a local first, so one that cannot be converted leaves
            // the field unchanged.
            if (FromBindValue(v, x)) static_cast<TIQSSettingsParam&>(o).*pair.*field = x;
          }};
}

}  // namespace

const TPropTable& TIQSSettingsParam::Properties() const {
  using C = TIQSSettingsParam;
  using R = KFeldWert_rec_t;
  // The colour fields are plain numbers and state their kind explicitly, since their type alone
  // would not show them as colours. Each K-field/value pair appears as two flat properties, except
  // fPruefort, which offers only its K-field. AsString has no setter and is read-only.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("NurNeuePruefplaene", &C::NurNeuePruefplaene),
       FieldProp("UebernahmeAktiv", &C::UebernahmeAktiv),
       FieldProp("IQSKennungAktiv", &C::IQSKennungAktiv),
       FieldProp("IQSKennungFeld", &C::IQSKennungFeld),
       FieldProp("IQSDownloadAbgleichFeldAktiv", &C::IQSDownloadAbgleichFeldAktiv),
       FieldProp("IQSDownloadAbgleichFeld", &C::IQSDownloadAbgleichFeld),
       FieldProp("IQSHashFeld", &C::IQSHashFeld),
       FieldProp("BeiAenderungenImmerNeuesTeilErzeugen", &C::BeiAenderungenImmerNeuesTeilErzeugen),
       FieldProp("LORVIKKatalogeVerwenden", &C::LORVIKKatalogeVerwenden),
       FieldProp("ErweiterteMoeglichkeitenInPAListeAnzeigen", &C::ErweiterteMoeglichkeitenInPAListeAnzeigen),
       FieldProp("IQSKennung", &C::IQSKennung),
       FieldProp("GruppierenBeiPruefmitteln", &C::GruppierenBeiPruefmitteln),
       FieldProp("IQSReklamationErzeugen", &C::IQSReklamationErzeugen),
       FieldProp("IQSReklamationZusKFeld", &C::IQSReklamationZusKFeld),
       FieldProp("IQSSonderfreigabeErzeugen", &C::IQSSonderfreigabeErzeugen),
       FieldProp("IQSSonderfreigabeZusKFeld", &C::IQSSonderfreigabeZusKFeld),
       FieldProp("OnlineAlarmeEinrichten", &C::OnlineAlarmeEinrichten),
       FieldProp("OnlineAlarmeSPC", &C::OnlineAlarmeSPC),
       FieldProp("RueckfallebeneSprache", &C::RueckfallebeneSprache),
       FieldProp("Zykluszeit", &C::Zykluszeit),
       FieldProp("PopupAnzeigen", &C::PopupAnzeigen),
       FieldProp("ColorSPC", &C::ColorSPC, true, TPropKind::Color),
       FieldProp("ColorEinrichten", &C::ColorEinrichten, true, TPropKind::Color),
       FieldProp("ColorNeu", &C::ColorNeu, true, TPropKind::Color),
       FieldProp("ColorUnterbrochen", &C::ColorUnterbrochen, true, TPropKind::Color),
       FieldProp("ColorGestoppt", &C::ColorGestoppt, true, TPropKind::Color),
       FieldProp("ColorAbruesten", &C::ColorAbruesten, true, TPropKind::Color),
       FieldProp("ColorLaufend", &C::ColorLaufend, true, TPropKind::Color),
       FieldProp("ColorLetztteil", &C::ColorLetztteil, true, TPropKind::Color),
       FieldProp("ColorEingerichtet", &C::ColorEingerichtet, true, TPropKind::Color),
       FieldProp("ColorFehler", &C::ColorFehler, true, TPropKind::Color),
       OpaqueProp("PASucheCMM", TPropKind::Pointer),
       PairProp("FreigabeKFeld", &C::fFreigabe, &R::KFeld),
       PairProp("FreigabeWert", &C::fFreigabe, &R::Wert),
       PairProp("VorlaeufigeFreigabeKFeld", &C::fVorlaeufigeFreigabe, &R::KFeld),
       PairProp("VorlaeufigeFreigabeWert", &C::fVorlaeufigeFreigabe, &R::Wert),
       PairProp("ZwischenmessungKFeld", &C::fZwischenmessung, &R::KFeld),
       PairProp("ZwischenmessungWert", &C::fZwischenmessung, &R::Wert),
       PairProp("PrueferwechselKFeld", &C::fPrueferwechsel, &R::KFeld),
       PairProp("PrueferwechselWert", &C::fPrueferwechsel, &R::Wert),
       PairProp("PruefortKFeld", &C::fPruefort, &R::KFeld),
       FieldProp("KeinAlarmBeiZwischenmessung", &C::KeinAlarmBeiZwischenmessung),
       FieldProp("GleichEinsStichprobenart", &C::GleichEinsStichprobenart),
       FieldProp("GleichEinsNST", &C::GleichEinsNST),
       FieldProp("GroesserEinsStichprobenart", &C::GroesserEinsStichprobenart),
       FieldProp("GroesserEinsNST", &C::GroesserEinsNST),
       FieldProp("UeEiFuerHistorischeDaten", &C::UeEiFuerHistorischeDaten),
       OpaqueProp("WertFilter", TPropKind::Pointer),
       {"AsString", TPropKind::String, true,
        [](TBoundObject& o) { return TBindValue::Str(static_cast<C&>(o).AsString()); }, nullptr}});
  return table;
}

void TIQSSettingsParam::Assign(const TIQSSettingsParam* Source) {
  if (Source == nullptr || Source == this) return;
  NurNeuePruefplaene = Source->NurNeuePruefplaene;
  UebernahmeAktiv = Source->UebernahmeAktiv;
  IQSKennungAktiv = Source->IQSKennungAktiv;
  IQSKennungFeld = Source->IQSKennungFeld;
  IQSDownloadAbgleichFeldAktiv = Source->IQSDownloadAbgleichFeldAktiv;
  IQSDownloadAbgleichFeld = Source->IQSDownloadAbgleichFeld;
  IQSKennung = Source->IQSKennung;
  GruppierenBeiPruefmitteln = Source->GruppierenBeiPruefmitteln;
  PopupAnzeigen = Source->PopupAnzeigen;
  CompatStr = Source->CompatStr;
}

// Searches in the listed order and the first match wins, so with equal texts fFreigabe comes
// before the others. An empty text also matches a pair whose text is empty; 0 means that none
// matched.
int32_t TIQSSettingsParam::KFeldByValue(const std::string& AValue) const {
  for (const KFeldWert_rec_t* r :
       {&fFreigabe, &fVorlaeufigeFreigabe, &fZwischenmessung, &fPrueferwechsel})
    if (r->Wert == AValue) return r->KFeld;
  return 0;
}

// Writes the settings as groups that end in ";", with a comma after each value. Values carry no
// names, so a reader can tell them only by position: the order of these lines is the format, and
// moving or inserting a value shifts all that follow.
std::string TIQSSettingsParam::AsString() const {
  std::string s;
  auto item = [&s](const std::string& v) { s += v + ","; };
  for (int32_t v : {NurNeuePruefplaene, IQSKennungAktiv, IQSKennungFeld}) item(N(v));
  item(IQSKennung);
  for (int32_t v : {IQSDownloadAbgleichFeldAktiv, IQSDownloadAbgleichFeld, UebernahmeAktiv,
                    GruppierenBeiPruefmitteln})
    item(N(v));
  item(B(IQSReklamationErzeugen));
  item(N(IQSReklamationZusKFeld));
  item(B(IQSSonderfreigabeErzeugen));
  for (int32_t v : {IQSSonderfreigabeZusKFeld, Zykluszeit, IQSHashFeld,
                    BeiAenderungenImmerNeuesTeilErzeugen, LORVIKKatalogeVerwenden,
                    ErweiterteMoeglichkeitenInPAListeAnzeigen})
    item(N(v));
  s += ";";
  item(N(OnlineAlarmeEinrichten));
  item(N(OnlineAlarmeSPC));
  s += ";";
  // The order here belongs to the text format and differs from the order of the colour properties
  // in the table.
  for (int32_t v : {ColorLaufend, ColorUnterbrochen, ColorNeu, ColorSPC, ColorEinrichten,
                    ColorGestoppt, ColorAbruesten, ColorLetztteil, ColorEingerichtet, ColorFehler})
    item(N(v));
  s += ";";
  item(N(RueckfallebeneSprache));
  s += ";";
  // A pair with K-field 14 and text "A" comes out as "14,A,;". An empty text still keeps its
  // place, as "14,,;".
  item(N(fFreigabe.KFeld));
  item(fFreigabe.Wert);
  s += ";";
  item(N(fVorlaeufigeFreigabe.KFeld));
  item(fVorlaeufigeFreigabe.Wert);
  s += ";";
  item(N(fZwischenmessung.KFeld));
  item(fZwischenmessung.Wert);
  item(B(KeinAlarmBeiZwischenmessung));
  s += ";";
  item(N(fPrueferwechsel.KFeld));
  item(fPrueferwechsel.Wert);
  s += ";";
  item(N(fPruefort.KFeld));
  s += ";";
  for (int32_t v : {GleichEinsStichprobenart, GleichEinsNST, GroesserEinsStichprobenart,
                    GroesserEinsNST})
    item(N(v));
  s += ";";
  item(N(UeEiFuerHistorischeDaten));
  s += ";";
  // Without a filter object two zeros are written, so the group keeps its two values.
  item(N(WertFilter ? WertFilter->LongKey1 : 0));
  item(N(WertFilter ? WertFilter->LongKey2 : 0));
  s += ";";
  // The search list brings its own brackets and commas. Without a list the group is empty, but its
  // ";" is still written, so the following text keeps its position.
  if (PASucheCMM) s += PASucheCMM->List2String();
  s += ";";
  // The compatibility text goes last and is added unchanged, with no comma or ";" of its own.
  return s + CompatStr;
}

// Follows the same rule as the connection parameters: a filled holder is left alone and gives 1,
// an empty one receives a new object and gives 0.
int NewIQSSettingsParam(Owned<TIQSSettingsParam>& P) {
  if (P) return 1;
  P = MakeOwned<TIQSSettingsParam>();
  return 0;
}

// Gives 1 when there is nothing to free. After success the holder is empty and can be passed to
// NewIQSSettingsParam again.
int FreeIQSSettingsParam(Owned<TIQSSettingsParam>& P) {
  if (!P) return 1;
  P.reset();
  return 0;
}

}  // namespace lorvik
