// The system's printer object: the printer queues of the machine plus a built-in PDF-file
// printer, jobs drawn with a QPainter, errors written as debug lines instead of raised, and an
// optional conversion of the job's output file to PDF by an outside converter at the job's end.
// One object per settings record (GetSettingsPrinter).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPainter>

class QPrinter;
class QProcess;
class QTimer;

namespace lorvik {

struct sys_B_rec_t;

enum class TLORVIKPrinterOrientation { poPortrait, poLandscape };
// What the printer holds: nothing, its device for metrics only (information context), or a job
// painting on it (device context).
enum class TLORVIKPrinterState { psNoHandle, psHandleIC, psHandleDC };
enum TLORVIKPrinterCapability : uint8_t { pcCopies = 1, pcOrientation = 2, pcCollation = 4 };
using TLORVIKPrinterCapabilities = uint8_t;  // a set of TLORVIKPrinterCapability bits

class TLORVIKPrinter;

// The painter of a job; knows its printer.
class TLORVIKPrinterCanvas : public QPainter {
 public:
  explicit TLORVIKPrinterCanvas(TLORVIKPrinter* printer) : Printer(printer) {}
  TLORVIKPrinter* Printer;
};

// The painter's font made for the resolution of the device it paints on, at the same point size.
void UpdatePrinterFontResolution(QPainter& canvas);

// One printer of the list. Device is the queue name; the built-in PDF printer has the driver
// "PDF" and writes the job's output file.
struct TLORVIKPrinterDevice {
  std::string Driver, Device, Port;
  // Same device (ignoring case) and, when this entry has a port, the same port (ignoring case);
  // the driver is not compared.
  bool IsEqual(const std::string& ADriver, const std::string& ADevice, const std::string& APort) const;
};

// Printer status bits, as a spooler reports them.
namespace printer_status {
constexpr uint32_t Paused = 1, Error = 2, PendingDeletion = 4, PaperJam = 8, PaperOut = 16, ManualFeed = 32,
                   PaperProblem = 64, Offline = 128, IoActive = 256, Busy = 512, Printing = 1024,
                   OutputBinFull = 2048, NotAvailable = 4096, Waiting = 8192, Processing = 16384,
                   Initializing = 32768, WarmingUp = 65536, TonerLow = 131072, NoToner = 262144,
                   PagePunt = 524288, UserIntervention = 1048576, OutOfMemory = 2097152, DoorOpen = 4194304;
constexpr uint32_t Problems = Paused | Error | PaperJam | PaperOut | ManualFeed | PaperProblem | Offline |
                              OutputBinFull | NotAvailable | NoToner | PagePunt | UserIntervention |
                              OutOfMemory | DoorOpen;
}  // namespace printer_status
inline bool IsPrinterProblem(uint32_t status) { return (status & printer_status::Problems) != 0; }

// Status of a printer by device name; the default reads the queue state the print system gives
// (idle 0, active: printing, aborted or in error: error).
using PrinterStatusSource = std::function<uint32_t(const std::string& device)>;
uint32_t QueuePrinterStatus(const std::string& device);

// A new file "<8 characters>Ext" in Folder, created exclusively so that no other writer gets the
// same name: the decimal Number and the time of day in hundredths-of-seconds-and-milliseconds
// (hour*360000 + minute*6000 + second*100 + millisecond) and zeros, cut to 8 characters. Throws
// when the folder takes no new file.
std::string MakeUniqueTimeFileName(int32_t Number, const std::string& Folder, const std::string& Ext);
// The 8-character stem for a number and a time value T.
std::string UniqueTimeStem(int32_t Number, int64_t T);

// The converter command line of a template ("%1" the PostScript file, "%2" the PDF file): the
// template is split once into its blank-separated parameters (double-quoted groups kept
// together), and the marks are replaced inside single arguments, so no quoting is needed.
struct ConverterCommand {
  std::string program;
  std::vector<std::string> arguments;
};
ConverterCommand BuildConverterCommand(const std::string& templ, const std::string& ps, const std::string& pdf);

// How the conversion at a job's end went.
struct PdfConversionStatus {
  enum Kind { NotRun, Ok, NotStarted, Failed, TimedOut, PdfMissing } kind = NotRun;
  int exitCode = 0;
  std::string message;
  ConverterCommand command;
};
// Waits for a started converter to end within `seconds`: true when it ended in time. Empty: the
// real clock; a test passes one that decides itself when the time is up, whatever the machine's
// load.
using TConverterClock = std::function<bool(QProcess& process, int seconds)>;

// Converts `outputFile` (PostScript) to the same name with ".PDF": an existing PDF of that name
// first makes the PostScript file move to a unique name, whose PDF is moved back to the target
// afterwards; the PostScript file keeps its first name. The converter runs without a shell in
// its own folder and is killed after `timeoutSeconds`, as `clock` tells.
// `distiller`: the converter is the registered distiller, which is given the names as they are.
PdfConversionStatus ConvertToPdfFile(const std::string& outputFile, const std::string& templ, int timeoutSeconds,
                                     bool distiller = false, const TConverterClock& clock = {});

// The configured converter template, or empty when its program is not an existing file.
std::string GetPdfConverterCommand(const sys_B_rec_t* settings);
// True when the converter is the registered distiller program. This system has no registry of
// document converters (the distiller is found through the Windows registry), so: false.
bool IsDistillerConverter(const sys_B_rec_t* settings);

// Appends a line to the log file named by [DATABASE] DB_LOG_FILE of the ini file when `flag` is
// set; never follows a link at the log's name, and ignores every file error.
void WritePrinterDebugLine(bool flag, const std::string& iniPath, const std::string& line);

class TLORVIKPrinter {
 public:
  static constexpr const char* kPdfPrinterName = "Lorvik PDF";

  explicit TLORVIKPrinter(sys_B_rec_t* p_sys_rec_in);
  ~TLORVIKPrinter();
  TLORVIKPrinter(const TLORVIKPrinter&) = delete;
  TLORVIKPrinter& operator=(const TLORVIKPrinter&) = delete;

  // The queues and the built-in PDF printer (last).
  const std::vector<TLORVIKPrinterDevice>& LORVIKPrinters();
  // Reading selects the default printer while none is chosen (-1 is kept).
  int32_t LORVIKPrinterIndex();
  // -1 selects the default; an index outside the list writes an error line and keeps the index.
  void SetLORVIKPrinterIndex(int32_t value);
  void Refresh();

  int32_t Copies();
  void SetCopies(int32_t value);
  TLORVIKPrinterOrientation Orientation();
  void SetOrientation(TLORVIKPrinterOrientation value);
  int32_t PageWidth();   // printable width in device pixels
  int32_t PageHeight();
  const std::vector<std::string>& Fonts();

  std::string Title;
  std::string OutputFile;   // empty: the printer itself (the PDF printer then needs one)
  bool ConvertToPdf = false;
  bool NoCheck = false;
  std::string MakePDF;      // converter template
  // Told about printer problems while a job runs (status word, ptr); only with ptr set.
  std::function<void(uint32_t, void*)> ErrorHintOwner;
  void* ptr = nullptr;  // the caller's value handed back to ErrorHintOwner, opaque here
  // How the PDF converter's end is awaited (ConvertToPdfFile); empty: the real clock.
  TConverterClock ConverterClock;

  // Starts a job; 1 when it runs, 0 when it could not start (Printing false, Aborted true).
  int32_t BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return FLORVIKPrinting; }
  bool Aborted() const { return FLORVIKAborted; }
  int32_t PageNumber() const { return FLORVIKPageNumber; }
  // The job's painter; outside a job an error line (unless NoCheck) and null.
  TLORVIKPrinterCanvas* Canvas();
  // The device of the selected printer (its metrics count before a job starts too).
  QPrinter* Device();
  // The device as a handle: for metrics outside a job, for painting in one.
  QPrinter* Handle();
  TLORVIKPrinterState State() const { return LORVIKState; }
  // What the selected printer can do: orientation always, copies and collation where it prints
  // several copies itself.
  TLORVIKPrinterCapabilities Capabilities();

  // Device, driver and port of the selected printer, and its device (its settings) or null.
  void GetLORVIKPrinter(std::string& ALORVIKDevice, std::string& ALORVIKDriver, std::string& ALORVIKPort,
                        QPrinter*& ALORVIKDeviceMode);
  // Selects the entry with that device (and port, when the entry has one), adding one when none
  // matches; a given device mode lends the new device its copies, orientation and page size.
  void SetLORVIKPrinter(const std::string& ALORVIKDevice, const std::string& ALORVIKDriver,
                        const std::string& ALORVIKPort, const QPrinter* ALORVIKDeviceMode);

  // Status of the selected printer; true when it shows a problem.
  bool GetPrinterProbs(uint32_t& Status);
  void SetStatusSource(PrinterStatusSource source) { statusSource_ = std::move(source); }
  // How the last job's PDF conversion went.
  const PdfConversionStatus& LastConversion() const { return lastConversion_; }

  // "lorvikprinter-error : " and the message, as a debug line.
  void LogPrinterError(const std::string& message) const;
  void DebugLine(const std::string& line) const;

 private:
  void SetToDefaultPrinter();
  void Select(int32_t index);
  void SetPrinterState(TLORVIKPrinterState Value);
  void MakeDevice();
  void CheckPrinting(bool expected) const;
  void ErrorHintTimerTick();

  sys_B_rec_t* p_sys_rec = nullptr;
  std::unique_ptr<QPrinter> device_;
  std::unique_ptr<TLORVIKPrinterCanvas> painter_;
  TLORVIKPrinterState LORVIKState = TLORVIKPrinterState::psNoHandle;
  std::unique_ptr<std::vector<std::string>> FLORVIKFonts;
  std::unique_ptr<std::vector<TLORVIKPrinterDevice>> FLORVIKPrinters;
  int32_t FLORVIKPrinterIndex = -1;
  int32_t selected_ = -1;  // the entry the device was made for
  int32_t FLORVIKPageNumber = 0;
  bool FLORVIKPrinting = false, FLORVIKAborted = false;
  std::unique_ptr<QTimer> ErrorHintTimer;
  PrinterStatusSource statusSource_;
  PdfConversionStatus lastConversion_;
};

// The printer of a settings record, made on first use and kept in its field Printer.
TLORVIKPrinter* GetSettingsPrinter(sys_B_rec_t* settings);
// Ends the settings record's printer (at the end of the program).
void FreeSettingsPrinter(sys_B_rec_t* settings);

}  // namespace lorvik
