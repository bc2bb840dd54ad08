// Parameters of the QC service: how to reach it (TIQSConnectionParam) and how data moves
// between it and this system (TIQSSettingsParam, with its settings text).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/owned.h"
#include "datamodel/bound_object.h"
#include "services/qc_service.h"
#include "services/qc_transport.h"

namespace lorvik {

// The inspection-order scan thread: runs its work until that returns; asked to stop through the
// stop token, never killed.
class TScanThread {
 public:
  explicit TScanThread(std::function<void(std::stop_token)> work);
  ~TScanThread();  // asks to stop and waits
  void RequestStop() { thread_.request_stop(); }
  // True when the work has returned within the time.
  bool WaitFor(std::chrono::milliseconds time);
  void Join();
  // The text of the exception that ended the work, empty when it returned; read after Join.
  const std::string& Failure() const { return failure_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::string failure_;
  std::jthread thread_;
};

class TIQSConnectionParam : public TBoundObject {
 public:
  TIQSConnectionParam() : TBoundObject(nullptr) {}
  ~TIQSConnectionParam() override;

  std::string Host, Port, Dienst, ZeichnungLink, PCName;
  int32_t ConnectionTimeout = 1;  // minutes
  bool UseMemoryAsBuffer = true;
  bool PruefplatzBezug = false;
  std::string ErrorMsg;
  std::shared_ptr<IQCService> Service;  // the service proxy; counted reference
  THTTPRIO* HTTPRIO = nullptr;          // the transport; not owned
  bool Modified = false;
  std::string iqsVersion;
  int32_t MajorVersion = 0;
  int32_t MinorVersion = 0;
  iqs_debug_rec_t debug_rec;
  std::unique_ptr<TScanThread> PAThreadAuftragScan;  // owned
  // How long StopThread waits before it logs that the thread is late (it keeps waiting).
  std::chrono::milliseconds StopThreadLogAfter{60000};
  // Where StopThread reports a late thread; stderr when empty.
  std::function<void(const std::string&)> OnLog;

  const TPropTable& Properties() const override;

  // Copies the connection values from another parameters object (not PruefplatzBezug, the
  // version numbers, the thread or the transport: each object keeps its own). Nil: nothing.
  void Assign(const TIQSConnectionParam* Source);
  // The before-post handler of the transport: sets the receive, send and connect time-outs (in
  // this order) on the request `Data` to TimeoutMilliseconds(). An error while setting raises
  // "Unhandled Exception:[<class>] while setting timeout to [<ms>] - <message>".
  void HTTPRIOOnBeforePost(THTTPReqResp& HTTPReqResp, void* Data) const;
  // Asks the scan thread to stop, waits for it (logging once after StopThreadLogAfter) and frees it.
  void StopThread();
  // "http://Host:Port/Dienst".
  std::string ServiceURL() const { return QCServiceURL(Host, Port, Dienst); }
  // Milliseconds of the HTTP time-outs: ConnectionTimeout minutes, 5 when not above 0.
  // Throws std::overflow_error beyond 32 bits.
  int32_t TimeoutMilliseconds() const;
  // 0 when this program's product version and the service's major.minor are a permitted
  // pair, 10000 when no pair matches, 10001 when the program version is missing or unreadable.
  int PruefeKompatibilitaetLORVIKiqs() const;
  int PruefeKompatibilitaetLORVIKiqs(const std::string& own_version) const;
};

// 1 when the reference is set (or, for Free and Dispose, empty); else 0.
int NewIQSConnectionParam(Owned<TIQSConnectionParam>& P);
int FreeIQSConnectionParam(Owned<TIQSConnectionParam>& P);
int DisposeIQSConnectionParam(Owned<TIQSConnectionParam>& P);

struct T2LongKeys {
  int32_t LongKey1 = 0;
  int32_t LongKey2 = 0;
};

struct KFeldWert_rec_t {
  int32_t KFeld = 0;
  std::string Wert;
};

struct TPAFelderSucheCMM {
  bool Pflichtfeld = false;
  std::string IQSClass;
  std::string IQSFeld;
  int32_t LORVIKKFeld = 0;
  void Assign(const TPAFelderSucheCMM* Source) {
    if (Source != nullptr) *this = *Source;
  }
};

// The search fields for inspection orders; created with its seven default entries.
class TPASucheCMM {
 public:
  TPASucheCMM();
  std::vector<TPAFelderSucheCMM> Items;
  // "((p,class,field,kfeld,)...)"; "()" for an empty list.
  std::string List2String() const;
  // Reads the list's part off the front of a settings text into the existing entries; the
  // list never grows. Throws std::out_of_range when the text has more groups than entries
  // (the entries before are updated).
  void String2List(std::string& text);
};

class TIQSSettingsParam : public TBoundObject {
 public:
  TIQSSettingsParam();
  ~TIQSSettingsParam() override = default;

  // The properties the binding of controls reaches, in declaration order; colours are passed
  // over by the comparison, the owned list and value filter are not bound.
  const TPropTable& Properties() const override;

  int32_t NurNeuePruefplaene = 0, UebernahmeAktiv = 1, IQSKennungAktiv = 1,
          IQSKennungFeld = 1112, IQSDownloadAbgleichFeldAktiv = 1, IQSDownloadAbgleichFeld = 1004,
          IQSHashFeld = 1005, BeiAenderungenImmerNeuesTeilErzeugen = 0,
          LORVIKKatalogeVerwenden = 0, ErweiterteMoeglichkeitenInPAListeAnzeigen = 1;
  std::string IQSKennung = "IQS";
  int32_t GruppierenBeiPruefmitteln = 0;
  bool IQSReklamationErzeugen = false;
  int32_t IQSReklamationZusKFeld = 0;
  bool IQSSonderfreigabeErzeugen = false;
  int32_t IQSSonderfreigabeZusKFeld = 0, OnlineAlarmeEinrichten = 0, OnlineAlarmeSPC = 0,
          RueckfallebeneSprache = 0, Zykluszeit = 1, PopupAnzeigen = 1;
  int32_t ColorSPC = 0x0080FFFF, ColorEinrichten = 0x00E0E0E0, ColorNeu = 0x00FFFFFF,
          ColorUnterbrochen = 0x00F0CAA6, ColorGestoppt = 0x00FFFFFF,
          ColorAbruesten = 0x00FFFFFF, ColorLaufend = 0x0000FF00, ColorLetztteil = 0x00FFFFFF,
          ColorEingerichtet = 0x00FFFFFF, ColorFehler = 0x00FFFFFF;
  std::unique_ptr<TPASucheCMM> PASucheCMM;
  KFeldWert_rec_t fFreigabe, fVorlaeufigeFreigabe, fZwischenmessung, fPrueferwechsel, fPruefort;
  bool KeinAlarmBeiZwischenmessung = false;
  int32_t GleichEinsStichprobenart = 1, GleichEinsNST = 3, GroesserEinsStichprobenart = 0,
          GroesserEinsNST = 5;
  int32_t UeEiFuerHistorischeDaten = 0;
  std::unique_ptr<T2LongKeys> WertFilter;
  std::string CompatStr;

  // Copies the transfer switches, the marker and CompatStr only. Nil: nothing.
  void Assign(const TIQSSettingsParam* Source);
  // The K-field of the first of release, provisional release, intermediate measurement and
  // change of inspector whose value equals AValue (case-sensitive); 0 when none.
  int32_t KFeldByValue(const std::string& AValue) const;
  void SetWertFilter(const T2LongKeys* v) {
    if (v != nullptr && WertFilter) *WertFilter = *v;
  }
  // Takes over the list as it is (null too); the object frees whichever list it holds.
  void SetPASucheCMM(std::unique_ptr<TPASucheCMM> v) { PASucheCMM = std::move(v); }
  std::string AsString() const;  // the settings text
};

int NewIQSSettingsParam(Owned<TIQSSettingsParam>& P);
int FreeIQSSettingsParam(Owned<TIQSSettingsParam>& P);

}  // namespace lorvik
