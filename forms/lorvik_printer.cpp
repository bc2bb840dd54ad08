// The printer object on Qt's print support.
#include "forms/lorvik_printer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTime>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "core/cmd_line.h"
#include "core/lorvik_ini.h"
#include "core/sys_record.h"
#include "platform/os/file_writes.h"
#include "platform/os/error_text.h"
#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

namespace lorvik {
namespace fs = std::filesystem;
namespace {

bool SameText(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return !p.empty() && fs::exists(p, ec);
}

// What tells a rewritten file from the one that was there before.
struct FileStamp {
  dev_t dev;
  ino_t ino;
  off_t size;
  int64_t mtime_ns;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& p) {
  struct stat st {};
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string WithPdfExtension(const std::string& p) { return fs::path(p).replace_extension(".PDF").string(); }

bool MoveFile(const std::string& from, const std::string& to) { return os::RenameFile(from, to); }

// Replaces the first "%1" and the first "%2" of the original parameter, each once, so that a
// mark inside a substituted path is never replaced again.
std::string SubstituteMarks(const std::string& param, const std::string& ps, const std::string& pdf) {
  const size_t p1 = param.find("%1"), p2 = param.find("%2");
  std::string out;
  for (size_t i = 0; i < param.size();) {
    if (i == p1) {
      out += ps;
      i += 2;
    } else if (i == p2) {
      out += pdf;
      i += 2;
    } else {
      out += param[i++];
    }
  }
  return out;
}

}  // namespace

bool TLORVIKPrinterDevice::IsEqual(const std::string& /*ADriver*/, const std::string& ADevice,
                                   const std::string& APort) const {
  return SameText(Device, ADevice) && (Port.empty() || SameText(Port, APort));
}

uint32_t QueuePrinterStatus(const std::string& device) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(device));
  if (info.isNull()) return 0;
  switch (info.state()) {
    case QPrinter::Active: return printer_status::Printing;
    case QPrinter::Aborted:
    case QPrinter::Error: return printer_status::Error;
    default: return 0;
  }
}

std::string UniqueTimeStem(int32_t Number, int64_t T) {
  std::string s = std::to_string(Number).substr(0, 8) + std::to_string(T) + "0000000";
  return s.substr(0, 8);
}

std::string MakeUniqueTimeFileName(int32_t Number, const std::string& Folder, const std::string& Ext) {
  // The time is taken again for each try; the stem changes every 10 ms at the latest.
  for (int attempt = 0; attempt < 20000; ++attempt) {
    const QTime now = QTime::currentTime();
    const int64_t T = int64_t(now.hour()) * 360000 + now.minute() * 6000 + now.second() * 100 + now.msec();
    const std::string name = (fs::path(Folder) / (UniqueTimeStem(Number, T) + Ext)).string();
    if (os::UniqueFd(os::CreateNewFile(name, 0644))) return name;
    if (errno != EEXIST) throw std::runtime_error("cannot create " + name + ": " + os::ErrorText(errno));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  throw std::runtime_error("no unique file name free in " + Folder);
}

ConverterCommand BuildConverterCommand(const std::string& templ, const std::string& ps, const std::string& pdf) {
  ConverterCommand c;
  const int n = CountCmdLineParams(templ);
  GetCmdLineParam(0, templ, c.program);
  for (int i = 1; i < n; ++i) {
    std::string p;
    GetCmdLineParam(i, templ, p);
    c.arguments.push_back(SubstituteMarks(p, ps, pdf));
  }
  return c;
}

PdfConversionStatus ConvertToPdfFile(const std::string& outputFile, const std::string& templ, int timeoutSeconds,
                                     bool distiller, const TConverterClock& clock) {
  PdfConversionStatus st;
  std::string ps = outputFile;
  const std::string target = WithPdfExtension(outputFile);
  std::string out = target;
  if (!distiller && Exists(ps) && Exists(out)) {
    // The converter must not meet the old PDF: it works on a unique name, moved back afterwards.
    std::string folder = fs::path(outputFile).parent_path().string();
    if (folder.empty()) folder = ".";
    try {
      const std::string unique = MakeUniqueTimeFileName(0, folder, ".PS");
      if (MoveFile(ps, unique)) {
        ps = unique;
        out = WithPdfExtension(unique);
      } else {
        os::RemoveFile(unique);
      }
    } catch (const std::exception&) {
      // `ps` keeps the first name: the conversion runs under it then.
    }
  }
  // An old PDF under the converter's own output name is no proof of this run's work.
  const std::optional<FileStamp> old_out = StampOf(out);
  st.command = BuildConverterCommand(templ, ps, out);
  QProcess process;
  process.setProgram(QString::fromStdString(st.command.program));
  QStringList args;
  for (const auto& a : st.command.arguments) args << QString::fromStdString(a);
  process.setArguments(args);
  const fs::path programDir = fs::path(st.command.program).parent_path();
  if (!programDir.empty()) process.setWorkingDirectory(QString::fromStdString(programDir.string()));
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(10000)) {
    st.kind = PdfConversionStatus::NotStarted;
    st.message = "PDF converter could not be started: " + st.command.program;
  } else if (!(clock ? clock(process, timeoutSeconds) : process.waitForFinished(timeoutSeconds * 1000))) {
    process.kill();
    process.waitForFinished(5000);
    st.kind = PdfConversionStatus::TimedOut;
    st.message = "PDF converter stopped after " + std::to_string(timeoutSeconds) + " s: " + st.command.program;
  } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    st.kind = PdfConversionStatus::Failed;
    st.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    st.message = "PDF converter failed (exit code " + std::to_string(st.exitCode) + "): " + st.command.program;
  }
  const std::optional<FileStamp> new_out = StampOf(out);
  const bool wrote = new_out && (!old_out || *new_out != *old_out);
  if (wrote && fs::path(out).filename() != fs::path(target).filename()) {
    os::RemoveFile(target);
    MoveFile(out, target);
  }
  if (Exists(ps) && fs::path(ps).filename() != fs::path(outputFile).filename()) {
    os::RemoveFile(outputFile);
    MoveFile(ps, outputFile);
  }
  if (st.kind == PdfConversionStatus::NotRun) {
    if (wrote) {
      st.kind = PdfConversionStatus::Ok;
    } else {
      st.kind = PdfConversionStatus::PdfMissing;
      st.message = "PDF converter wrote no PDF: " + target;
    }
  }
  return st;
}

bool IsDistillerConverter(const sys_B_rec_t*) { return false; }

void UpdatePrinterFontResolution(QPainter& canvas) {
  if (canvas.device() == nullptr) return;
  const QFont& f = canvas.font();
  if (f.pointSizeF() <= 0) return;  // a pixel size stays as it is
  canvas.setFont(QFont(f, canvas.device()));
}

std::string GetPdfConverterCommand(const sys_B_rec_t* settings) {
  if (!settings) return {};
  std::string program;
  GetCmdLineParam(0, settings->path_MakePDF, program);
  std::error_code ec;
  return !program.empty() && fs::is_regular_file(program, ec) ? settings->path_MakePDF : std::string();
}

void WritePrinterDebugLine(bool flag, const std::string& iniPath, const std::string& line) {
  if (!flag || iniPath.empty()) return;
  try {
    std::string log;
    {
      TLorvikIni ini(iniPath, false, true);
      if (!ini.ValueExists("DATABASE", "DB_LOG_FILE")) return;
      log = ini.ReadString("DATABASE", "DB_LOG_FILE", "");
    }
    if (log.empty()) return;
    const os::UniqueFd fd(os::OpenWriteNoFollow(log, true, 0644));
    if (!fd) return;
    [[maybe_unused]] const bool written = os::WriteAllToFd(fd.Get(), line + "\n");
  } catch (...) {
    // `WritePrinterDebugLine` drops the line: a debug line never stops the printing.
  }
}

TLORVIKPrinter::TLORVIKPrinter(sys_B_rec_t* p_sys_rec_in)
    : p_sys_rec(p_sys_rec_in), statusSource_(QueuePrinterStatus) {
  MakePDF = GetPdfConverterCommand(p_sys_rec_in);
}

TLORVIKPrinter::~TLORVIKPrinter() {
  if (FLORVIKPrinting) EndDoc();
}

void TLORVIKPrinter::DebugLine(const std::string& line) const {
  if (p_sys_rec) WritePrinterDebugLine(p_sys_rec->Debug_Mode, p_sys_rec->ini_file_path, line);
}

void TLORVIKPrinter::LogPrinterError(const std::string& message) const {
  DebugLine("lorvikprinter-error : " + message);
}

void TLORVIKPrinter::CheckPrinting(bool expected) const {
  if (expected && !FLORVIKPrinting) LogPrinterError("Printer is not currently printing");
  if (!expected && FLORVIKPrinting) LogPrinterError("Printing in progress");
}

const std::vector<TLORVIKPrinterDevice>& TLORVIKPrinter::LORVIKPrinters() {
  if (!FLORVIKPrinters) {
    FLORVIKPrinters = std::make_unique<std::vector<TLORVIKPrinterDevice>>();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
      FLORVIKPrinters->push_back({info.makeAndModel().toStdString(), info.printerName().toStdString(), ""});
    // A machine without queues still prints: into PDF files.
    FLORVIKPrinters->push_back({"PDF", kPdfPrinterName, ""});
  }
  return *FLORVIKPrinters;
}

void TLORVIKPrinter::Refresh() {
  FLORVIKFonts.reset();
  FLORVIKPrinters.reset();
}

void TLORVIKPrinter::Select(int32_t index) {
  CheckPrinting(false);
  if (index == selected_ && device_) {
    // The same printer again keeps its copies and orientation.
    FLORVIKPrinterIndex = index;
    return;
  }
  FLORVIKFonts.reset();
  SetPrinterState(TLORVIKPrinterState::psNoHandle);
  selected_ = index;
  FLORVIKPrinterIndex = index;
}

void TLORVIKPrinter::SetPrinterState(TLORVIKPrinterState Value) {
  switch (Value) {
    case TLORVIKPrinterState::psNoHandle:
      CheckPrinting(false);
      // The device of a running job stays until the job ends: its painter still uses it.
      if (FLORVIKPrinting) return;
      painter_.reset();
      device_.reset();
      break;
    case TLORVIKPrinterState::psHandleIC:
      if (LORVIKState == TLORVIKPrinterState::psHandleDC) return;
      MakeDevice();
      break;
    case TLORVIKPrinterState::psHandleDC:
      MakeDevice();
      break;
  }
  LORVIKState = Value;
}

QPrinter* TLORVIKPrinter::Handle() {
  if (LORVIKState == TLORVIKPrinterState::psNoHandle) SetPrinterState(TLORVIKPrinterState::psHandleIC);
  return device_.get();
}

TLORVIKPrinterCapabilities TLORVIKPrinter::Capabilities() {
  QPrinter* d = Device();
  return pcOrientation | (d->supportsMultipleCopies() ? pcCopies | pcCollation : 0);
}

void TLORVIKPrinter::GetLORVIKPrinter(std::string& ALORVIKDevice, std::string& ALORVIKDriver,
                                      std::string& ALORVIKPort, QPrinter*& ALORVIKDeviceMode) {
  const int32_t index = LORVIKPrinterIndex();
  const auto& list = LORVIKPrinters();
  ALORVIKDeviceMode = nullptr;
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return;
  ALORVIKDevice = list[index].Device;
  ALORVIKDriver = list[index].Driver;
  ALORVIKPort = list[index].Port;
  ALORVIKDeviceMode = Device();
}

void TLORVIKPrinter::SetLORVIKPrinter(const std::string& ALORVIKDevice, const std::string& ALORVIKDriver,
                                      const std::string& ALORVIKPort, const QPrinter* ALORVIKDeviceMode) {
  CheckPrinting(false);
  if (FLORVIKPrinting) return;  // the job keeps its printer
  LORVIKPrinters();
  auto& list = *FLORVIKPrinters;
  int32_t index = -1;
  for (size_t i = 0; i < list.size() && index < 0; ++i)
    if (list[i].IsEqual(ALORVIKDriver, ALORVIKDevice, ALORVIKPort)) {
      list[i].Port = ALORVIKPort;
      index = static_cast<int32_t>(i);
    }
  if (index < 0) {
    list.push_back({ALORVIKDriver, ALORVIKDevice, ALORVIKPort});
    index = static_cast<int32_t>(list.size()) - 1;
  }
  selected_ = -1;  // a new device, also for the same entry
  Select(index);
  if (ALORVIKDeviceMode == nullptr) return;
  QPrinter* d = Device();
  d->setCopyCount(ALORVIKDeviceMode->copyCount());
  d->setCollateCopies(ALORVIKDeviceMode->collateCopies());
  d->setPageLayout(ALORVIKDeviceMode->pageLayout());
}

void TLORVIKPrinter::SetToDefaultPrinter() {
  const auto& list = LORVIKPrinters();
  const QString name = QPrinterInfo::defaultPrinterName();
  const std::string device = name.isEmpty() ? std::string(kPdfPrinterName) : name.toStdString();
  for (size_t i = 0; i < list.size(); ++i)
    if (SameText(list[i].Device, device)) {
      Select(static_cast<int32_t>(i));
      return;
    }
  LogPrinterError("There is no default printer currently selected");
}

int32_t TLORVIKPrinter::LORVIKPrinterIndex() {
  if (FLORVIKPrinterIndex == -1) SetToDefaultPrinter();
  return FLORVIKPrinterIndex;
}

void TLORVIKPrinter::SetLORVIKPrinterIndex(int32_t value) {
  CheckPrinting(false);
  if (FLORVIKPrinting) return;  // the running job keeps its printer
  if (value == -1 || FLORVIKPrinterIndex == -1) SetToDefaultPrinter();
  if (value != -1 && (value < 0 || value >= static_cast<int32_t>(LORVIKPrinters().size()))) {
    // A later use must not index past the list: the previous choice stays.
    LogPrinterError("Printer index out of range");
    return;
  }
  if (value != -1 && value != selected_) Select(value);
  FLORVIKPrinterIndex = value;
  FLORVIKFonts.reset();
}

void TLORVIKPrinter::MakeDevice() {
  if (device_) return;
  if (selected_ < 0) SetToDefaultPrinter();
  const auto& list = LORVIKPrinters();
  const bool builtIn = selected_ < 0 || selected_ >= static_cast<int32_t>(list.size()) || list[selected_].Driver == "PDF";
  if (builtIn) {
    device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    device_->setOutputFormat(QPrinter::PdfFormat);
    device_->setResolution(600);
    device_->setPageSize(QPageSize(QPageSize::A4));
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(list[selected_].Device));
    device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!device_->isValid()) LogPrinterError("Printer selected is not valid");
  }
}

QPrinter* TLORVIKPrinter::Device() {
  if (!device_) SetPrinterState(TLORVIKPrinterState::psHandleIC);
  MakeDevice();
  return device_.get();
}

int32_t TLORVIKPrinter::Copies() { return Device()->copyCount(); }

void TLORVIKPrinter::SetCopies(int32_t value) {
  CheckPrinting(false);
  Device()->setCopyCount(value);
}

TLORVIKPrinterOrientation TLORVIKPrinter::Orientation() {
  return Device()->pageLayout().orientation() == QPageLayout::Portrait ? TLORVIKPrinterOrientation::poPortrait
                                                                       : TLORVIKPrinterOrientation::poLandscape;
}

void TLORVIKPrinter::SetOrientation(TLORVIKPrinterOrientation value) {
  CheckPrinting(false);
  Device()->setPageOrientation(value == TLORVIKPrinterOrientation::poPortrait ? QPageLayout::Portrait
                                                                             : QPageLayout::Landscape);
}

int32_t TLORVIKPrinter::PageWidth() {
  QPrinter* d = Device();
  return d->pageLayout().paintRectPixels(d->resolution()).width();
}

int32_t TLORVIKPrinter::PageHeight() {
  QPrinter* d = Device();
  return d->pageLayout().paintRectPixels(d->resolution()).height();
}

const std::vector<std::string>& TLORVIKPrinter::Fonts() {
  if (!FLORVIKFonts) {
    FLORVIKFonts = std::make_unique<std::vector<std::string>>();
    for (const QString& f : QFontDatabase::families()) FLORVIKFonts->push_back(f.toStdString());
  }
  return *FLORVIKFonts;
}

int32_t TLORVIKPrinter::BeginDoc() {
  lastConversion_ = {};
  if (!ConvertToPdf && QCoreApplication::instance()) {
    ErrorHintTimer = std::make_unique<QTimer>();
    ErrorHintTimer->setInterval(300);
    QObject::connect(ErrorHintTimer.get(), &QTimer::timeout, [this] { ErrorHintTimerTick(); });
  }
  DebugLine("TLORVIKPrinter.BeginDoc");
  CheckPrinting(false);
  if (FLORVIKPrinting) return 0;
  SetPrinterState(TLORVIKPrinterState::psHandleDC);
  QPrinter* d = Device();
  FLORVIKPrinting = true;
  FLORVIKAborted = false;
  FLORVIKPageNumber = 1;
  d->setDocName(QString::fromStdString(Title));
  std::string file = OutputFile;
  if (d->outputFormat() == QPrinter::PdfFormat && file.empty() && p_sys_rec) file = p_sys_rec->konf_printer_rec.PDFDateiName;
  if (d->outputFormat() == QPrinter::PdfFormat && file.empty()) {
    LogPrinterError("Printer selected is not valid: no output file for the PDF printer");
  } else {
    if (d->outputFormat() == QPrinter::PdfFormat || !file.empty()) d->setOutputFileName(QString::fromStdString(file));
    painter_ = std::make_unique<TLORVIKPrinterCanvas>(this);
    if (painter_->begin(d)) {
      UpdatePrinterFontResolution(*painter_);
      if (ErrorHintTimer) {
        ErrorHintTimerTick();
        if (ErrorHintTimer) ErrorHintTimer->start();
      }
      return 1;
    }
    painter_.reset();
    LogPrinterError("Printer selected is not valid");
  }
  FLORVIKPrinting = false;
  FLORVIKAborted = true;
  FLORVIKPageNumber = 0;
  ErrorHintTimer.reset();
  return 0;
}

void TLORVIKPrinter::NewPage() {
  CheckPrinting(true);
  if (!FLORVIKPrinting || !device_) return;
  device_->newPage();
  ++FLORVIKPageNumber;
  if (painter_) UpdatePrinterFontResolution(*painter_);
}

void TLORVIKPrinter::Abort() {
  DebugLine("TLORVIKPrinter.Abort");
  CheckPrinting(true);
  if (device_ && FLORVIKPrinting) device_->abort();
  FLORVIKAborted = true;
  EndDoc();
}

void TLORVIKPrinter::EndDoc() {
  DebugLine("TLORVIKPrinter.EndDoc");
  CheckPrinting(true);
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  if (LORVIKState == TLORVIKPrinterState::psHandleDC) LORVIKState = TLORVIKPrinterState::psHandleIC;
  FLORVIKPrinting = false;
  FLORVIKAborted = false;
  FLORVIKPageNumber = 0;
  ErrorHintTimer.reset();
  if (ConvertToPdf && !OutputFile.empty() && !MakePDF.empty()) {
    const int timeout = p_sys_rec ? p_sys_rec->konf_printer_rec.PdfConverterTimeout : 120;
    lastConversion_ = ConvertToPdfFile(OutputFile, MakePDF, timeout > 0 ? timeout : 120, IsDistillerConverter(p_sys_rec),
                                      ConverterClock);
    if (lastConversion_.kind != PdfConversionStatus::Ok) LogPrinterError(lastConversion_.message);
  }
  ConvertToPdf = false;
  OutputFile.clear();
}

TLORVIKPrinterCanvas* TLORVIKPrinter::Canvas() {
  if (!NoCheck) CheckPrinting(true);
  return painter_.get();
}

bool TLORVIKPrinter::GetPrinterProbs(uint32_t& Status) {
  Status = 0;
  const int32_t index = selected_ >= 0 ? selected_ : LORVIKPrinterIndex();
  const auto& list = LORVIKPrinters();
  if (index >= 0 && index < static_cast<int32_t>(list.size()) && statusSource_) Status = statusSource_(list[index].Device);
  return IsPrinterProblem(Status);
}

void TLORVIKPrinter::ErrorHintTimerTick() {
  if (!ErrorHintOwner || !ptr || !ErrorHintTimer) return;
  ErrorHintTimer->stop();
  uint32_t status = 0;
  if (GetPrinterProbs(status)) {
    ErrorHintOwner(status, ptr);
    return;
  }
  ErrorHintTimer->start();
}

TLORVIKPrinter* GetSettingsPrinter(sys_B_rec_t* settings) {
  if (!settings) return nullptr;
  if (!settings->Printer) settings->Printer = new TLORVIKPrinter(settings);
  return static_cast<TLORVIKPrinter*>(settings->Printer);
}

void FreeSettingsPrinter(sys_B_rec_t* settings) {
  if (!settings || !settings->Printer) return;
  // Made by GetSettingsPrinter; the settings record holds it untyped.
  const std::unique_ptr<TLORVIKPrinter> printer(static_cast<TLORVIKPrinter*>(std::exchange(settings->Printer, nullptr)));
}

}  // namespace lorvik
