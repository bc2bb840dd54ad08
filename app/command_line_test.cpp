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

TEST(CommandLine, ConnPasswordIsResolved) {
  const auto cl = ReadCommandLine({"-CONN=DriverID=MSAcc"},
                                  [](const std::string& s) { return s + ";Password=p"; });
  EXPECT_EQ(cl.CONN_P, "DriverID=MSAcc;Password=p");
}

TEST(CommandLine, LoggedLineMasksThePassword) {
  const auto mask = [](const std::string&) { return std::string("DriverID=MSSQL;Password=XXXXXX"); };
  EXPECT_EQ(CommandLineForLog({"/usr/bin/vandrel", "-BUTTON=B_CREATE_DB", "/conn=DriverID=MSSQL;Password=secret",
                               "-SCRIPTFILENAME=a b.sql"},
                              mask),
            "/usr/bin/vandrel -BUTTON=B_CREATE_DB /conn=DriverID=MSSQL;Password=XXXXXX \"-SCRIPTFILENAME=a b.sql\"");
}

}  // namespace
}  // namespace lorvik
