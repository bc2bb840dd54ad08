#include "app/command_line.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(CommandLine, KeysAndValues) {
  struct Case {
    std::vector<std::string> args;
    std::string type, conn, button, script;
    int32_t exec, dh;
  };
  const Case cases[] = {
      {{"/TYPE=data"}, "data", "", "", "", -1, -1},
      {{"-type=DATA"}, "DATA", "", "", "", -1, -1},
      {{"-CONN=x=y"}, "", "x=y", "", "", -1, -1},
      {{"-X=1", "TYPE=DATA", "-=x", "-TYPE"}, "", "", "", "", -1, -1},
      {{"-EXEC=yes", "-DH=abc"}, "", "", "", "", -1, 1},
      {{"-EXEC=1", "-DH=0"}, "", "", "", "", 1, 0},
      {{"-TYPE=TEXT", "-TYPE=CACHE"}, "CACHE", "", "", "", -1, -1},
      {{"-Button=B_CREATE_DB", "/ScriptFileName=a b.sql"}, "", "", "B_CREATE_DB", "a b.sql", -1, -1},
      {{"x-TYPE=DATA", "--TYPE=DATA"}, "", "", "", "", -1, -1},
      {{"-EXEC=+2", "-DH=+-3"}, "", "", "", "", 2, 1},
      {{"-EXEC=-+2", "-DH=-3"}, "", "", "", "", -1, -3},
  };
  for (const auto& c : cases) {
    const auto cl = ReadCommandLine(c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(cl.DB_TYPE_P, c.type);
    EXPECT_EQ(cl.CONN_P, c.conn);
    EXPECT_EQ(cl.BUTTON_P, c.button);
    EXPECT_EQ(cl.SCRIPTFILENAME_P, c.script);
    EXPECT_EQ(cl.EXEC_P, c.exec);
    EXPECT_EQ(cl.DH, c.dh);
  }
}

TEST(CommandLine, ConnIsParsedOnceAndItsPasswordResolved) {
  const auto cl = ReadCommandLine({"-CONN=DriverID=msacc;Database={a;b.mdb}"},
                                  [](dac::ConnectionDefinition& d) { d.Set("Password", "p"); });
  EXPECT_EQ(cl.CONN_P, "DriverID=msacc;Database={a;b.mdb}");
  EXPECT_TRUE(cl.CONN_ERROR.empty());
  EXPECT_PRED2(dac::IsSystem, cl.CONN.System(), dac::DatabaseSystem::kAccess);
  EXPECT_EQ(cl.CONN.Database(), "a;b.mdb");
  EXPECT_EQ(cl.CONN.Get("Password"), "p");

  const auto bad = ReadCommandLine({"-CONN=DriverID=MSAcc;Database={x"});
  EXPECT_NE(bad.CONN_ERROR.find("unclosed brace"), std::string::npos) << bad.CONN_ERROR;
  EXPECT_TRUE(bad.CONN.empty());
}

TEST(CommandLine, LoggedLineMasksThePassword) {
  const std::vector<std::string> argv = {"/usr/bin/vandrel", "-BUTTON=B_CREATE_DB",
                                         "/conn=DriverID=MSSQL;Password={se}}cret}", "-SCRIPTFILENAME=a b.sql"};
  EXPECT_EQ(CommandLineForLog(argv),
            "/usr/bin/vandrel -BUTTON=B_CREATE_DB /conn=DriverID=MSSQL;Password=XXXXXX \"-SCRIPTFILENAME=a b.sql\"");
  // Unreadable: names only.
  const std::vector<std::string> bad = {"vandrel", "-CONN=DriverID=MSSQL;Pwd={se}}cret"};
  EXPECT_EQ(CommandLineForLog(bad),
            "vandrel -CONN=DriverID=XXXXXX;Pwd=XXXXXX");

  // Arguments the tool does not read as its connection keep no password either (found by
  // fuzzing: the same string once as -CONN, once behind a stray character).
  static constexpr char kFuzzed[] =
      "-TYQc;j\0\0\0\0\0\0\0\a6\x04;j\0\0\0\0\0\0O\0\a6\x04\0\0\0\0\0\0\0\0\0\0\0ATA\0"
      "-CONN=DrIkra'r=ccb;Password=ehEeim02\0\0\0\0\0\0\0\0\0\0\0ATA\0"
      ")CONN=DrIkra'r=ccb;Password=ehEeim02";
  const std::string fuzzed(kFuzzed, sizeof kFuzzed - 1);
  std::vector<std::string> args;
  size_t from = 0;
  for (size_t nul; (nul = fuzzed.find('\0', from)) != std::string::npos; from = nul + 1)
    args.push_back(fuzzed.substr(from, nul - from));
  args.push_back(fuzzed.substr(from));
  ASSERT_EQ(args.back(), ")CONN=DrIkra'r=ccb;Password=ehEeim02");
  std::vector<std::string> fuzzed_argv = {"vandrel"};
  fuzzed_argv.insert(fuzzed_argv.end(), args.begin(), args.end());
  const std::string fuzzed_log = CommandLineForLog(fuzzed_argv);
  EXPECT_EQ(fuzzed_log.find("ehEeim02"), std::string::npos) << fuzzed_log;
  EXPECT_NE(fuzzed_log.find(" -CONN=DrIkra'r=ccb;Password=XXXXXX "), std::string::npos) << fuzzed_log;
  EXPECT_NE(fuzzed_log.find(" )CONN=DrIkra'r=ccb;Password=XXXXXX"), std::string::npos) << fuzzed_log;

  const std::vector<std::string> loose = {"vandrel", "--CONN=DriverID=MSSQL;Pwd = abc;Server=s",
                                          "-SCRIPTFILENAME=/tmp/pwd.sql", "Password=abc"};
  EXPECT_EQ(CommandLineForLog(loose),
            "vandrel \"--CONN=DriverID=MSSQL;Pwd =XXXXXX\" -SCRIPTFILENAME=/tmp/pwd.sql Password=XXXXXX");

  // Each CONN is logged as given, masked on its own, also where one of them does not read.
  const std::vector<std::string> twice = {"vandrel", "-CONN=DriverID=MSSQL;Server=a;Password=one",
                                          "-CONN=DriverID=Ora;Server=b;Password=two", "-CONN=Pwd={x;Server=c"};
  EXPECT_EQ(CommandLineForLog(twice),
            "vandrel -CONN=DriverID=MSSQL;Server=a;Password=XXXXXX -CONN=DriverID=Ora;Server=b;Password=XXXXXX "
            "-CONN=Pwd=XXXXXX");
}

}  // namespace
}  // namespace lorvik
