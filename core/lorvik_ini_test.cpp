#include "core/lorvik_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/format.h"
#include "platform/os/codepage.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_ / "prog.ini").string();
  }
  void WriteFile(const std::string& bytes, const std::string& path = "") {
    std::ofstream(path.empty() ? path_ : path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  lorvik::testing::TestFolder folder_;
  const fs::path dir_{folder_.path()};
  std::string path_;
};

TEST_F(IniTest, ReadsValuesByRulesOfBothForms) {
  WriteFile(
      "; settings\r\n[Database]\r\nTimeout = 30\r\nHex=0x10\r\nBad=12a\r\nName=\"quoted\"\r\n"
      "Flag2=2\r\nFlag0=0\r\nFlagText=yes\r\nComma=1,5\r\nPoint=1.5\r\nTwoSeps=1.000,5\r\n"
      "junk line without equals\r\n[other]\r\nTimeout=99\r\n");
  for (bool mem : {false, true}) {
    SCOPED_TRACE(mem ? "in-memory form" : "profile-file form");
    TLorvikIni ini(path_, false, mem);
    EXPECT_EQ(ini.CanWrite(), !mem);
    EXPECT_EQ(ini.ReadInteger("DATABASE", "timeout", 0), 30);
    EXPECT_EQ(ini.ReadInteger("Database", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Database", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Database", "Missing", 7), 7);
    EXPECT_EQ(ini.ReadString("Database", "Name", ""), "quoted");
    EXPECT_EQ(ini.ReadString("Nowhere", "Name", "def"), "def");
    EXPECT_TRUE(ini.ReadBool("Database", "Flag2", false));
    EXPECT_FALSE(ini.ReadBool("Database", "Flag0", true));
    EXPECT_TRUE(ini.ReadBool("Database", "FlagText", true));
    EXPECT_FALSE(ini.ReadBool("Database", "FlagText", false));
    EXPECT_TRUE(ini.ValueExists("database", "FLAG0"));
    EXPECT_FALSE(ini.ValueExists("database", "junk line without equals"));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"Database", "other"}));
  }
}

TEST_F(IniTest, FloatsReadTheSameWithCommaOrPointWhateverTheSettings) {
  WriteFile("[n]\nComma=1,5\nPoint=1.5\nTwoSeps=1.000,5\n");
  FormatSettings saved = ProcessFormatSettings();
  for (const FormatSettings& settings : {FormatSettings::Invariant(), FormatSettings::German()}) {
    ProcessFormatSettings() = settings;
    TLorvikIni ini(path_, false, false);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "Comma", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "Point", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "TwoSeps", -1), -1);
    ini.ReadSectionToMem("n");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "Comma", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("n", "Point", 0), 1.5);
  }
  ProcessFormatSettings() = saved;
}

TEST_F(IniTest, LongValuesAreReadWholeUpToTheLimit) {
  const std::string long_value(6000, 'v');
  const std::string too_long(TLorvikIni::kMaxValueLength + 100, 'w');
  WriteFile("[s]\nLong=" + long_value + "\nTooLong=" + too_long + "\n");
  TLorvikIni ini(path_, false, false);
  EXPECT_EQ(ini.ReadString("s", "Long", ""), long_value);
  EXPECT_EQ(ini.ReadString("s", "TooLong", "").size(), TLorvikIni::kMaxValueLength);
}

TEST_F(IniTest, WritesUpdateInPlaceAndReachTheFileAtOnce) {
  WriteFile("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  TLorvikIni ini(path_, false, false);
  ini.WriteInteger("a", "X", 5);
  ini.WriteString("A", "new", "text");
  ini.WriteBool("C", "flag", true);
  ini.WriteFloat("C", "f", 2.25);
  EXPECT_EQ(ReadFile(path_), "; keep me\n[A]\nX=5\nnew=text\n\n[B]\ny=2\n[C]\nflag=1\nf=2.25\n");
  TLorvikIni again(path_, false, true);
  EXPECT_EQ(again.ReadInteger("A", "x", 0), 5);
  EXPECT_TRUE(again.ReadBool("C", "flag", false));
  EXPECT_DOUBLE_EQ(again.ReadFloat("C", "f", 0), 2.25);

  ini.DeleteValue("A", "new");
  ini.EraseSection("B");
  EXPECT_EQ(ReadFile(path_), "; keep me\n[A]\nX=5\n\n[C]\nflag=1\nf=2.25\n");
}

TEST_F(IniTest, WritesNeverFollowALinkBesideTheFileAndKeepItsMode) {
  WriteFile("[A]\nx=1\n");
  fs::permissions(path_, fs::perms(0640));
  const std::string victim = (dir_ / "victim").string();
  WriteFile("keep", victim);
  // The name an earlier version wrote beside the file first.
  fs::create_symlink(victim, path_ + ".tmp" + std::to_string(::getpid()));
  TLorvikIni ini(path_, false, false);
  ini.WriteInteger("A", "x", 2);
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_EQ(ReadFile(path_), "[A]\nx=2\n");
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(IniTest, ReadOnlyAndMissingFilesIgnoreWrites) {
  const std::string missing = (dir_ / "missing.ini").string();
  {
    TLorvikIni ini(missing, false, false);
    EXPECT_FALSE(ini.CanWrite());
    ini.WriteString("s", "k", "v");
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
  }
  {
    TLorvikIni ini(missing, true, false);
    EXPECT_TRUE(ini.CanWrite());
    ini.WriteString("s", "k", "v");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "v");
  }
  TLorvikIni ro(missing, true, true);
  EXPECT_FALSE(ro.CanWrite());
  ro.WriteString("s", "k", "changed");
  ro.EraseSection("s");
  EXPECT_EQ(ReadFile(missing), "[s]\nk=v\n");
}

TEST_F(IniTest, MalformedFilesGiveDefaults) {
  WriteFile(std::string("\x00\x01\xFF[\n==\n[unclosed\nk=v\n\x80\x81=\x82\n", 27));
  TLorvikIni ini(path_, false, false);
  EXPECT_EQ(ini.ReadString("unclosed", "k", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("x", "y", 3), 3);
  fs::create_directories(dir_ / "dir.ini");
  TLorvikIni not_a_file((dir_ / "dir.ini").string(), false, true);
  EXPECT_EQ(not_a_file.ReadString("a", "b", "def"), "def");
}

TEST_F(IniTest, ConnectionPasswordsAreStoredInTheirIniForm) {
  WriteFile("[FDDBConnections]\n");
  TLorvikIni ini(path_, false, false);
  ini.WriteString("FDDBConnections", "Data", "DriverID=MSSQL;Password=s3cret;Server=x");
  const std::string file = ReadFile(path_);
  EXPECT_EQ(file.find("s3cret"), std::string::npos) << file;
  EXPECT_NE(file.find("QEncrPwd="), std::string::npos) << file;
  EXPECT_EQ(file.find("Password"), std::string::npos) << file;

  std::string back = ini.ReadString("FDDBConnections", "Data", "");
  EXPECT_NE(back.find("Password=s3cret"), std::string::npos) << back;
  EXPECT_EQ(back.find("QEncrPwd"), std::string::npos) << back;
  TLorvikIni mem(path_, false, true);
  EXPECT_EQ(mem.ReadString("FDDBConnections", "Data", ""), back);

  // The driver options' secrets are stored scrambled too, and read back as written.
  const std::string odbc =
      "DriverID=MSSQL;Server=x;ODBCAdvanced=\"Encrypt=Yes;PWD=od-geheim;KeystoreSecret=kv-geheim\"";
  ini.WriteString("FDDBConnections", "Odbc", odbc);
  const std::string with_options = ReadFile(path_);
  EXPECT_EQ(with_options.find("od-geheim"), std::string::npos) << with_options;
  EXPECT_EQ(with_options.find("kv-geheim"), std::string::npos) << with_options;
  EXPECT_EQ(ini.ReadString("FDDBConnections", "Odbc", ""), odbc);

  // Values served from the section cache come back as stored.
  ini.ReadSectionToMem("fddbconnections");
  EXPECT_NE(ini.ReadString("FDDBConnections", "Data", "").find("QEncrPwd="), std::string::npos);

  // Other sections store a password entry as given.
  ini.WriteString("Other", "Conn", "Password=plain");
  EXPECT_EQ(ini.ReadString("Other", "Conn", ""), "Password=plain");
}

TEST_F(IniTest, SectionCacheDoesNotSeeLaterWrites) {
  WriteFile("[s]\na=1\n");
  TLorvikIni ini(path_, false, false);
  ini.ReadSectionToMem("S");
  ini.WriteString("s", "a", "2");
  ini.WriteString("s", "b", "3");
  EXPECT_EQ(ini.ReadString("s", "a", ""), "1");
  EXPECT_EQ(ini.ReadString("s", "b", "none"), "none");
  EXPECT_EQ(ini.ReadString("other", "a", "x"), "x");
  ini.ReadSectionToMem("s");
  EXPECT_EQ(ini.ReadString("s", "a", ""), "2");
  EXPECT_EQ(ini.ReadInteger("s", "b", 0), 3);
  ini.RemoveSectionFromMem();
  ini.WriteString("s", "a", "4");
  EXPECT_EQ(ini.ReadString("s", "a", ""), "4");
}

TEST_F(IniTest, TraceLinesWithMaskedPasswords) {
  WriteFile("[CONFIG]\nLOGINI=1\n[Mail]\nSys_Mail_PassWort=hunter2\nHost=smtp\n");
  {
    TLorvikIni ro(path_, false, true);
    ASSERT_TRUE(ro.TraceOn());
    ro.ReadString("Mail", "Host", "none");
    ro.ReadString("Mail", "Sys_Mail_PassWort", "");
    ro.ReadInteger("Mail", "Port", 25);
    ro.ReadBool("Mail", "Host", true);
  }
  {
    TLorvikIni ini(path_, false, false);
    ini.WriteString("FDDBConnections", "Data", "DriverID=MSSQL;Password=s3cret;Server=x");
    ini.ReadString("FDDBConnections", "Data", "");
    ini.ReadSectionToMem("FDDBConnections");
    ini.ReadString("FDDBConnections", "Data", "");
  }
  const std::string trace = ReadFile(path_ + ".txt");
  std::istringstream lines(trace);
  std::vector<std::string> got;
  for (std::string l; std::getline(lines, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    got.push_back(l);
  }
  const std::vector<std::string> expected = {
      "READ [ Mail ] Host = smtp ( DEFAULT = none ) Exist : True",
      "READ [ Mail ] Sys_Mail_PassWort = XXXXXX ( DEFAULT =  ) Exist : True",
      "READ [ Mail ] Port = 25 ( DEFAULT = 25 ) Exist : False",
      "READ [ Mail ] Host = True ( DEFAULT = True ) Exist : True",
      "WRITE [ FDDBConnections ] Data = DriverID=MSSQL;Password=XXXXXX;Server=x",
      "READ [ FDDBConnections ] Data = DriverID=MSSQL;Server=x;Password=XXXXXX ( DEFAULT =  ) "
      "Exist : True",
      "READ [ FDDBConnections ] Data = DriverID=MSSQL;Server=x;QEncrPwd=XXXXXX ( DEFAULT =  ) "
      "Exist : True",
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(trace.find("s3cret"), std::string::npos);
  EXPECT_EQ(trace.find("hunter2"), std::string::npos);
}

// The trace goes beside the ini file, where another user could have put a link to a file of
// the user who runs the program: the link is not followed.
TEST_F(IniTest, TraceRefusesALinkInItsPlace) {
  WriteFile("[CONFIG]\nLOGINI=1\n[Mail]\nHost=smtp\n");
  const fs::path victim = dir_ / "victim.txt";
  WriteFile("mine", victim.string());
  fs::create_symlink(victim, path_ + ".txt");
  {
    TLorvikIni ini(path_, false, true);
    ASSERT_TRUE(ini.TraceOn());
    EXPECT_EQ(ini.ReadString("Mail", "Host", "none"), "smtp");
  }
  EXPECT_EQ(ReadFile(victim.string()), "mine");
  EXPECT_TRUE(fs::is_symlink(path_ + ".txt"));
}

TEST_F(IniTest, KeepsTheEncodingOfTheFile) {
  // UTF-16 LE with byte-order mark.
  std::u16string text16 = u"[s]\r\nname=Gr\u00FC\u00DFe\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text16) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  WriteFile(bytes);
  {
    TLorvikIni ini(path_, false, false);
    EXPECT_EQ(ini.ReadString("s", "name", ""), "Gr\u00FC\u00DFe");
    ini.WriteString("s", "more", "\u00E4");
  }
  std::string after = ReadFile(path_);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(TLorvikIni(path_, false, true).ReadString("s", "more", ""), "\u00E4");

  // A file in the ANSI code page; a character it cannot hold turns the file into UTF-8
  // rather than being lost.
  const std::string ansi = (dir_ / "ansi.ini").string();
  WriteFile("[s]\nname=Gr\xFC\xDF" "e\n", ansi);
  {
    TLorvikIni ini(ansi, false, false);
    EXPECT_EQ(ini.ReadString("s", "name", ""), "Gr\u00FC\u00DFe");
    ini.WriteString("s", "x", "\u00E4");
    EXPECT_EQ(ReadFile(ansi), "[s]\nname=Gr\xFC\xDF" "e\nx=\xE4\n");
    ini.WriteString("s", "cjk", "\u4E2D");
  }
  EXPECT_EQ(ReadFile(ansi).substr(0, 3), "\xEF\xBB\xBF");
  TLorvikIni again(ansi, false, true);
  EXPECT_EQ(again.ReadString("s", "cjk", ""), "\u4E2D");
  EXPECT_EQ(again.ReadString("s", "name", ""), "Gr\u00FC\u00DFe");
}

TEST_F(IniTest, WinLogonSettings) {
  EXPECT_EQ(ReadWinLogonSettings(path_), "ForeignLDAPCheck=0\r\nWinLogonType=3");
  WriteFile("[Config]\nWinLogonType=1\nForeignLDAPCheck=1\n");
  EXPECT_EQ(ReadWinLogonSettings(path_), "ForeignLDAPCheck=1\r\nWinLogonType=1");
}

}  // namespace
}  // namespace lorvik
