/*
 * Exercises the printer object and its helper functions against real temporary files and real
 * converter processes. Most job tests go through PrintJob, which prints numbered pages on the
 * built-in PDF printer; the tests then read back the output file, the conversion status or the
 * debug log. Printer status and the converter's time limit are replaced by lambdas where a result
 * must not depend on the machine. Tests that make a printer call QtTestApp first, because Qt's
 * printing and font classes need an application object. A settings record is declared before the
 * printer that points to it, so it is destroyed after it.
 */
#include "forms/lorvik_printer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/sys_record.h"
#include "platform/os/testing/test_folder.h"
#include "forms/qt_test_app.h"
#include "forms/pdf_test_tools.h"
#include "lorvik_test_paths.h"

namespace lorvik {
namespace {
namespace fs = std::filesystem;

// A fresh folder, optionally with a sub-folder of the given name to work in.
struct TempDir {
  lorvik::testing::TestFolder root;
  // Built from root, so root has to stay declared above it: members are initialised in declaration
  // order.
  fs::path path{root.path()};
  explicit TempDir(const std::string& inner = "") {
    if (!inner.empty()) {
      path /= inner;
      fs::create_directories(path);
    }
  }
};

// Reads in binary mode so that PDF bytes compare exactly. A file that cannot be opened gives an
// empty string, so equal contents alone do not prove that two files exist.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Script(const char* name) { return std::string(LORVIK_TESTDATA_DIR) + "/" + name; }

// A settings record whose debug lines go to a log file in `dir`.
struct DebugSettings {
  sys_B_rec_t rec;
  fs::path log;
  explicit DebugSettings(const fs::path& dir) : log(dir / "debug.log") {
    const fs::path ini = dir / "lorvik.ini";
    // The unnamed stream closes at the end of this statement, so the ini file is complete on disk
    // before a printer reads it.
    std::ofstream(ini) << "[DATABASE]\nDB_LOG_FILE=" << log.string() << "\n";
    rec.Debug_Mode = true;
    rec.ini_file_path = ini.string();
  }
  // Ends a printer that GetSettingsPrinter may have put into the record; printers the tests
  // declare themselves are separate objects.
  ~DebugSettings() { FreeSettingsPrinter(&rec); }
};

// Prints a page text into a PostScript-named output file through the built-in PDF printer.
void PrintJob(TLORVIKPrinter& p, const fs::path& output, int pages) {
  // The built-in PDF printer is the last entry of a fresh list. After SetLORVIKPrinter has added
  // an entry this would pick the added one instead.
  p.SetLORVIKPrinterIndex(static_cast<int32_t>(p.LORVIKPrinters().size()) - 1);
  p.OutputFile = output.string();
  // A failed ASSERT leaves this helper but not the calling test, which goes on with its own
  // checks.
  ASSERT_EQ(p.BeginDoc(), 1);
  for (int page = 1; page <= pages; ++page) {
    // BeginDoc already opens page 1, so a job of 2 pages calls NewPage once.
    if (page > 1) p.NewPage();
    QPainter* c = p.Canvas();
    ASSERT_NE(c, nullptr);
    c->setFont(QFont("DejaVu Sans", 14));
    c->drawText(600, 600, QStringLiteral("Page %1 of the report").arg(page));
    c->drawLine(600, 700, 3000, 700);
  }
  // Has to be read before EndDoc, which sets the page number back to 0.
  EXPECT_EQ(p.PageNumber(), pages);
  p.EndDoc();
}

TEST(LorvikPrinter, HundredPagesIntoARealPdf) {
  QtTestApp();
  TempDir dir;
  sys_B_rec_t rec;
  TLORVIKPrinter* p = GetSettingsPrinter(&rec);
  EXPECT_EQ(GetSettingsPrinter(&rec), p);
  const fs::path pdf = dir.path / "hundred.pdf";
  PrintJob(*p, pdf, 100);
  EXPECT_FALSE(p->Printing());
  EXPECT_EQ(p->PageNumber(), 0);
  const std::string info = CommandOutput("pdfinfo " + ShellQuoted(pdf.string()));
  EXPECT_NE(info.find("Pages:           100"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  const std::string text = PdfText(pdf.string());
  std::vector<std::string> pages;
  std::stringstream s(text);
  // The extracted text is cut at form feeds, one piece per page, so pages[0] should hold "Page 1
  // of the report". The words after the number matter: "Page 1" alone would also be found in "Page
  // 10".
  for (std::string page; std::getline(s, page, '\f');) pages.push_back(page);
  // Stops the test here when pages are lost, because the loop below indexes up to pages[99].
  ASSERT_GE(pages.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of the report"), std::string::npos) << i;
  FreeSettingsPrinter(&rec);
  EXPECT_EQ(rec.Printer, nullptr);
}

TEST(LorvikPrinter, ConverterRunsWithoutShellOnTheJobOutput) {
  QtTestApp();
  // Quotes, a blank and a dollar sign in the folder name would be changed or split if a shell, or
  // a second split after the marks are replaced, touched the paths.
  TempDir dir("my \"odd\" $HOME folder");
  DebugSettings settings(dir.path);
  TLORVIKPrinter p(&settings.rec);
  // The script path is quoted because the template is split at blanks. The last quoted group must
  // arrive as one argument with $HOME and the backquotes unexpanded.
  p.MakePDF = "\"" + Script("pdfconv_ok.sh") + "\" %1 %2 \"literal $HOME `x` arg\"";
  p.ConvertToPdf = true;
  PrintJob(p, dir.path / "report.PS", 2);
  const auto& st = p.LastConversion();
  EXPECT_EQ(st.kind, PdfConversionStatus::Ok) << st.message;
  const std::string ps = (dir.path / "report.PS").string(), pdf = (dir.path / "report.PDF").string();
  // The script lists its arguments one per line, so this shows both the order and the exact text
  // the converter received.
  EXPECT_EQ(ReadAll(dir.path / "argv.txt"), ps + "\n" + pdf + "\nliteral $HOME `x` arg\n");
  EXPECT_TRUE(fs::exists(ps));
  EXPECT_EQ(ReadAll(pdf), ReadAll(ps));
  EXPECT_FALSE(p.ConvertToPdf);  // one job only
  EXPECT_TRUE(p.OutputFile.empty());
}

TEST(LorvikPrinter, ExistingPdfMakesTheConverterWorkOnAUniqueName) {
  QtTestApp();
  TempDir dir;
  sys_B_rec_t rec;
  TLORVIKPrinter p(&rec);
  // The PDF name being taken is what sends the converter to a unique name; without this file it
  // would work on report.PS directly.
  std::ofstream(dir.path / "report.PDF") << "old";
  p.MakePDF = Script("pdfconv_ok.sh") + " %1 %2";
  p.ConvertToPdf = true;
  PrintJob(p, dir.path / "report.PS", 1);
  EXPECT_EQ(p.LastConversion().kind, PdfConversionStatus::Ok);
  const auto& args = p.LastConversion().command.arguments;
  ASSERT_EQ(args.size(), 2u);
  const std::string stem = fs::path(args[0]).stem().string();
  EXPECT_EQ(stem.size(), 8u);
  // The stem begins with the decimal number, here 0, followed by the time value.
  EXPECT_EQ(stem[0], '0');
  EXPECT_EQ(fs::path(args[0]).extension(), ".PS");
  EXPECT_EQ(fs::path(args[1]).filename(), stem + ".PDF");
  EXPECT_NE(ReadAll(dir.path / "report.PDF"), "old");
  // The new PDF has been moved back over the old one, and the PostScript file is again under its
  // first name.
  EXPECT_EQ(ReadAll(dir.path / "report.PDF"), ReadAll(dir.path / "report.PS"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(files, 3);  // report.PS, report.PDF, argv.txt: nothing left under the unique name
}

TEST(LorvikPrinter, AnOldPdfIsNoProofOfAConversion) {
  QtTestApp();
  TempDir dir;
  const std::string ps = (dir.path / "report.PS").string();
  std::ofstream(ps) << "%!PS";
  std::ofstream(dir.path / "report.PDF") << "old";
  // Under a unique name (the PDF exists) and under the PDF's own name (no PostScript file yet).
  for (bool with_ps : {true, false}) {
    if (!with_ps) fs::remove(ps);
    // /bin/true exits with 0 and writes nothing, so a success judged by the exit code, or by a PDF
    // merely being there, would be wrong in both rounds.
    const PdfConversionStatus st = ConvertToPdfFile(ps, "/bin/true %1 %2", 5);
    EXPECT_EQ(st.kind, PdfConversionStatus::PdfMissing) << with_ps;
    EXPECT_EQ(ReadAll(dir.path / "report.PDF"), "old");  // kept, not handed out as new
  }
}

TEST(LorvikPrinter, FailedOrHungConverterIsReported) {
  QtTestApp();
  TempDir dir;
  DebugSettings settings(dir.path);
  // One second, the value expected both in the clock's argument and in the "stopped after 1 s"
  // message.
  settings.rec.konf_printer_rec.PdfConverterTimeout = 1;
  struct Case {
    const char* script;
    bool time_runs_out;  // the test's clock: the limit is past at once, or never
    PdfConversionStatus::Kind kind;
    const char* logged;
  };
  const Case cases[] = {
      {"pdfconv_fail.sh", false, PdfConversionStatus::Failed,
       "lorvikprinter-error : PDF converter failed (exit code 1)"},
      {"pdfconv_hang.sh", true, PdfConversionStatus::TimedOut,
       "lorvikprinter-error : PDF converter stopped after 1 s"},
      {"no_such_converter", false, PdfConversionStatus::NotStarted,
       "lorvikprinter-error : PDF converter could not be started"},
  };
  for (const auto& c : cases) {
    std::vector<int> waited;
    TLORVIKPrinter p(&settings.rec);
    p.ConverterClock = [&](QProcess& process, int seconds) {
      waited.push_back(seconds);
      // For the hanging script this returns false without waiting, which counts as time run out.
      // Otherwise it waits without limit for the real end, so a slow machine cannot turn a failure
      // into a timeout.
      return !c.time_runs_out && process.waitForFinished(-1);
    };
    p.MakePDF = Script(c.script) + " %1 %2";
    p.ConvertToPdf = true;
    PrintJob(p, dir.path / "report.PS", 1);
    EXPECT_EQ(p.LastConversion().kind, c.kind) << c.script;
    // The clock is for a started converter, so a program that never starts is not held to the one
    // recorded wait.
    if (c.kind != PdfConversionStatus::NotStarted) {
      EXPECT_EQ(waited, std::vector<int>{1}) << c.script;
    }
    // The log is shared by the three cases and grows, which works because their messages differ.
    EXPECT_NE(ReadAll(settings.log).find(c.logged), std::string::npos) << c.script << "\n" << ReadAll(settings.log);
    // Also keeps the cases independent: a PDF left behind would make the next conversion take the
    // unique-name path.
    EXPECT_FALSE(fs::exists(dir.path / "report.PDF"));
  }
  // A converter that succeeds without writing the PDF is no success either.
  const PdfConversionStatus st = ConvertToPdfFile((dir.path / "report.PS").string(), "/bin/true %1 %2", 5);
  EXPECT_EQ(st.kind, PdfConversionStatus::PdfMissing);
}

TEST(LorvikPrinter, SelectionStatesAndCapabilities) {
  QtTestApp();
  TempDir dir;
  DebugSettings settings(dir.path);
  TLORVIKPrinter p(&settings.rec);
  EXPECT_EQ(p.State(), TLORVIKPrinterState::psNoHandle);
  // Asking for the handle outside a job is enough to make the device and move the state from no
  // handle to metrics only.
  ASSERT_NE(p.Handle(), nullptr);
  EXPECT_EQ(p.State(), TLORVIKPrinterState::psHandleIC);
  // The built-in PDF printer: a device mode lends the new device its settings.
  QPrinter mode(QPrinter::HighResolution);
  mode.setCopyCount(3);
  mode.setPageOrientation(QPageLayout::Landscape);
  p.SetLORVIKPrinter(TLORVIKPrinter::kPdfPrinterName, "PDF", "", &mode);
  EXPECT_EQ(p.State(), TLORVIKPrinterState::psHandleIC);
  std::string device, driver, port;
  QPrinter* held = nullptr;
  p.GetLORVIKPrinter(device, driver, port, held);
  EXPECT_EQ(device, TLORVIKPrinter::kPdfPrinterName);
  EXPECT_EQ(driver, "PDF");
  EXPECT_EQ(held, p.Device());
  EXPECT_EQ(p.Orientation(), TLORVIKPrinterOrientation::poLandscape);
  EXPECT_TRUE(p.Capabilities() & pcOrientation);
  EXPECT_EQ(static_cast<bool>(p.Capabilities() & pcCopies), p.Device()->supportsMultipleCopies());
  // An unknown device joins the list under its names and is selected.
  const size_t before = p.LORVIKPrinters().size();
  p.SetLORVIKPrinter("Nowhere", "drv", "lpt9", nullptr);
  ASSERT_EQ(p.LORVIKPrinters().size(), before + 1);
  // Indexes start at 0, so the added entry's index equals the old size: with 2 entries before, it
  // is 2 and the PDF printer stays at 1.
  EXPECT_EQ(p.LORVIKPrinterIndex(), static_cast<int32_t>(before));
  EXPECT_EQ(p.LORVIKPrinters().back().Port, "lpt9");

  // A job paints with fonts made for the printer's resolution, at their point size.
  p.SetLORVIKPrinterIndex(static_cast<int32_t>(before) - 1);
  p.OutputFile = (dir.path / "fonts.pdf").string();
  ASSERT_EQ(p.BeginDoc(), 1);
  EXPECT_EQ(p.State(), TLORVIKPrinterState::psHandleDC);
  TLORVIKPrinterCanvas* c = p.Canvas();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Printer, &p);
  c->setFont(QFont("DejaVu Sans", 10));
  p.NewPage();
  // The font chosen on the first page must survive the page change with its point size.
  EXPECT_EQ(c->font().pointSize(), 10);
  // 10 pt is 10/72 inch, about 83 pixels at 600 dpi but only about 13 at 96 dpi, so 60 separates
  // the two.
  EXPECT_GT(QFontMetrics(c->font()).height(), 60);  // 10 pt at 600 dpi, not at the screen's
  // The job keeps its printer while another one is asked for.
  const int32_t printing_on = p.LORVIKPrinterIndex();
  p.SetLORVIKPrinterIndex(0);
  EXPECT_EQ(p.State(), TLORVIKPrinterState::psHandleDC);
  EXPECT_EQ(p.LORVIKPrinterIndex(), printing_on);
  p.EndDoc();
  EXPECT_EQ(p.State(), TLORVIKPrinterState::psHandleIC);
  EXPECT_FALSE(IsDistillerConverter(&settings.rec));
}

TEST(LorvikPrinter, CommandTemplateSplitOnce) {
  // The PDF name itself contains "%1", which must stay as it is: "%2%1" becomes "/t/%1.PDF"
  // followed by the PostScript name. Replacing the marks one after the other over the whole text
  // would put the PostScript name inside the PDF name too.
  const ConverterCommand c =
      BuildConverterCommand("\"/opt/pdf tools/conv\" -sOutputFile=%2 %1 %2%1", "/t/a \"b\".PS", "/t/%1.PDF");
  EXPECT_EQ(c.program, "/opt/pdf tools/conv");
  EXPECT_EQ(c.arguments,
            (std::vector<std::string>{"-sOutputFile=/t/%1.PDF", "/t/a \"b\".PS", "/t/%1.PDF/t/a \"b\".PS"}));
}

TEST(LorvikPrinter, IndexOutOfRangeKeepsTheChoice) {
  QtTestApp();
  TempDir dir;
  DebugSettings settings(dir.path);
  TLORVIKPrinter p(&settings.rec);
  const int32_t last = static_cast<int32_t>(p.LORVIKPrinters().size()) - 1;
  EXPECT_EQ(p.LORVIKPrinters()[last].Device, TLORVIKPrinter::kPdfPrinterName);
  p.SetLORVIKPrinterIndex(last);
  p.SetLORVIKPrinterIndex(last + 5);
  EXPECT_EQ(p.LORVIKPrinterIndex(), last);
  EXPECT_NE(ReadAll(settings.log).find("lorvikprinter-error : Printer index out of range"), std::string::npos);
  // -1 selects the default printer on the next read.
  p.SetLORVIKPrinterIndex(-1);
  const int32_t chosen = p.LORVIKPrinterIndex();
  EXPECT_GE(chosen, 0);
  EXPECT_LE(chosen, last);
}

TEST(LorvikPrinter, DeviceSettingsAndMetrics) {
  QtTestApp();
  sys_B_rec_t rec;
  TLORVIKPrinter p(&rec);
  p.SetLORVIKPrinterIndex(static_cast<int32_t>(p.LORVIKPrinters().size()) - 1);
  p.SetCopies(3);
  EXPECT_EQ(p.Copies(), 3);
  EXPECT_EQ(p.Orientation(), TLORVIKPrinterOrientation::poPortrait);
  const int32_t portraitW = p.PageWidth();
  p.SetOrientation(TLORVIKPrinterOrientation::poLandscape);
  EXPECT_EQ(p.Orientation(), TLORVIKPrinterOrientation::poLandscape);
  EXPECT_GT(p.PageWidth(), portraitW);
  EXPECT_FALSE(p.Fonts().empty());
  // The PDF printer without an output file cannot start a job.
  EXPECT_EQ(p.BeginDoc(), 0);
  EXPECT_FALSE(p.Printing());
  EXPECT_TRUE(p.Aborted());
}

TEST(LorvikPrinter, StatusBits) {
  QtTestApp();
  sys_B_rec_t rec;
  TLORVIKPrinter p(&rec);
  uint32_t reported = 0;
  // Captures by reference, so a new value in reported is what the next status query returns.
  p.SetStatusSource([&reported](const std::string&) { return reported; });
  // Written as plain numbers, so a changed constant or a bit dropped from the Problems mask fails
  // here.
  const uint32_t problems[] = {1, 2, 8, 16, 32, 64, 128, 2048, 4096, 262144, 524288, 1048576, 2097152, 4194304};
  for (uint32_t bit : problems) {
    // The harmless Printing bit must neither hide the problem nor get lost: 16 | 1024 gives 1040,
    // which is a problem and comes back unchanged.
    reported = bit | printer_status::Printing;
    uint32_t status = 0;
    EXPECT_TRUE(p.GetPrinterProbs(status)) << bit;
    EXPECT_EQ(status, reported);
  }
  // Low toner is still fit for printing and counts as fine, unlike no toner (262144) in the list
  // above.
  for (uint32_t fine : {0u, printer_status::Busy, printer_status::Printing, printer_status::Busy | printer_status::Printing,
                        printer_status::TonerLow}) {
    reported = fine;
    uint32_t status = 0;
    EXPECT_FALSE(p.GetPrinterProbs(status)) << fine;
  }
}

TEST(LorvikPrinter, ProblemsOfARunningJobAreTold) {
  QtTestApp();
  TempDir dir;
  sys_B_rec_t rec;
  TLORVIKPrinter p(&rec);
  p.SetStatusSource([](const std::string&) { return printer_status::PaperOut | printer_status::Printing; });
  int token = 0;
  std::vector<std::pair<uint32_t, void*>> told;
  p.ErrorHintOwner = [&told](uint32_t status, void* ptr) { told.emplace_back(status, ptr); };
  // Needed for the callback to be called at all; the address is only compared, never read through.
  p.ptr = &token;
  PrintJob(p, dir.path / "watched.pdf", 1);
  ASSERT_EQ(told.size(), 1u);  // told once; the watch then stops
  EXPECT_EQ(told[0].first, printer_status::PaperOut | printer_status::Printing);
  EXPECT_EQ(told[0].second, &token);
}

TEST(LorvikPrinter, UniqueTimeFileNames) {
  // Number and time are joined, filled with zeros on the right and cut to 8: "0" and "45" give
  // "045", then "04500000", while "123456789" and "1" lose their last two digits.
  EXPECT_EQ(UniqueTimeStem(0, 4523456), "04523456");
  EXPECT_EQ(UniqueTimeStem(0, 45), "04500000");
  EXPECT_EQ(UniqueTimeStem(123, 45), "12345000");
  EXPECT_EQ(UniqueTimeStem(123456789, 1), "12345678");
  TempDir dir;
  const std::string a = MakeUniqueTimeFileName(0, dir.path.string(), ".PS");
  // Asked for right after the first, with that file still there, so a name already taken has to
  // lead to another one.
  const std::string b = MakeUniqueTimeFileName(0, dir.path.string(), ".PS");
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_EQ(fs::path(a).parent_path(), dir.path);
  EXPECT_THROW(MakeUniqueTimeFileName(0, (dir.path / "missing").string(), ".PS"), std::exception);
}

TEST(LorvikPrinter, DebugLinesFollowNoLink) {
  TempDir dir;
  const fs::path target = dir.path / "elsewhere.txt";
  std::ofstream(target) << "keep";
  const fs::path ini = dir.path / "lorvik.ini";
  std::ofstream(ini) << "[DATABASE]\nDB_LOG_FILE=" << (dir.path / "debug.log").string() << "\n";
  fs::create_symlink(target, dir.path / "debug.log");
  WritePrinterDebugLine(true, ini.string(), "line");
  // The log's name is a link here, so the line is dropped rather than written into the link's
  // target.
  EXPECT_EQ(ReadAll(target), "keep");
  // Removes the link itself, not its target, so the next two calls start without a log file.
  fs::remove(dir.path / "debug.log");
  WritePrinterDebugLine(false, ini.string(), "off");
  EXPECT_FALSE(fs::exists(dir.path / "debug.log"));
  WritePrinterDebugLine(true, ini.string(), "on");
  EXPECT_EQ(ReadAll(dir.path / "debug.log"), "on\n");
}

}  // namespace
}  // namespace lorvik
