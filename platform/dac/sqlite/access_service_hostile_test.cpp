// Review tests: names a hostile user plants at a new database's name, before its create and
// between the create and the engine's open.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik::dac {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Fails(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DacError&) {
    return true;
  }
  return false;
}

enum class Plant { kNone, kFifo, kFolder, kLinkToDatabase, kDangling };

// Plants `plant` at `name`; the file a link points to is `target`.
void PlantAt(Plant plant, const fs::path& name, const fs::path& target, const std::string& database) {
  switch (plant) {
    case Plant::kNone: break;
    case Plant::kFifo: ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); break;
    case Plant::kFolder: fs::create_directory(name); break;
    case Plant::kLinkToDatabase: fs::copy_file(database, target); [[fallthrough]];
    case Plant::kDangling: fs::create_symlink(target, name); break;
  }
}

// What was planted is still there as it was.
void ExpectKept(Plant plant, const fs::path& name, const fs::path& target, const std::string& theirs) {
  const auto st = fs::symlink_status(name);
  switch (plant) {
    case Plant::kNone: break;
    case Plant::kFifo: EXPECT_EQ(st.type(), fs::file_type::fifo); break;
    case Plant::kFolder: EXPECT_EQ(st.type(), fs::file_type::directory); break;
    case Plant::kLinkToDatabase: EXPECT_EQ(Bytes(target), theirs); [[fallthrough]];
    case Plant::kDangling:
      EXPECT_EQ(st.type(), fs::file_type::symlink);
      if (plant == Plant::kDangling) {
        EXPECT_FALSE(fs::exists(target)) << "nothing made through the link";
      }
      break;
  }
}

TEST(AccessServiceHostile, PlantedBeforeOrAfterTheCreateIsKept) {
  testing::TempDb other;
  const std::string theirs = Bytes(other.path());
  const fs::path dir = other.dir();
  const struct {
    const char* name;
    Plant plant;
  } plants[] = {{"nothing", Plant::kNone},
                {"a FIFO", Plant::kFifo},
                {"a folder", Plant::kFolder},
                {"a link to a database", Plant::kLinkToDatabase},
                {"a dangling link", Plant::kDangling}};
  const struct {
    const char* name;
    bool after_create;
    bool compact;
  } roads[] = {{"create, before", false, false}, {"compact into, before", false, true}, {"create, after", true, false}};
  int n = 0;
  for (const auto& road : roads) {
    for (const auto& p : plants) {
      SCOPED_TRACE(std::string(road.name) + ": " + p.name);
      const fs::path name = dir / ("h" + std::to_string(n) + ".mdb");
      const fs::path target = dir / ("t" + std::to_string(n) + ".mdb");
      const fs::path aside = dir / ("aside" + std::to_string(n++) + ".mdb");
      AccessStorageFaults faults;
      std::function<void()> plant = [&] { PlantAt(p.plant, name, target, other.path()); };
      if (road.after_create) {
        faults.after_create = [&] {
          if (p.plant == Plant::kNone) return;
          fs::rename(name, aside);
          plant();
        };
      } else {
        faults.before_create = plant;
      }
      const auto run = [&] {
        if (road.compact) {
          CompactAccessDatabase(other.path(), name.string(), false, &faults);
        } else {
          CreateAccessDatabase(name.string(), &faults);
        }
      };
      if (p.plant == Plant::kNone) {
        run();
        EXPECT_EQ(fs::symlink_status(name).type(), fs::file_type::regular);
        continue;
      }
      EXPECT_TRUE(Fails(run));
      ExpectKept(p.plant, name, target, theirs);
      EXPECT_FALSE(fs::exists(name.string() + "-journal"));
    }
  }
}

// The build folder renamed away while the database is built and a link to another folder put at
// its name (anyone who may rename in the destination's folder can): publishing must not move
// that folder's "new.mdb" onto the database's name, nor change its mode, nor report success.
TEST(AccessServiceHostile, PublishRefusesABuildFolderSwappedForALink) {
  testing::TempDb other;
  const fs::path dir = other.dir();
  const fs::path victim = dir / "victim";
  fs::create_directory(victim);
  { std::ofstream(victim / "new.mdb", std::ios::binary) << "precious"; }
  fs::permissions(victim / "new.mdb", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path to = dir / "t.mdb";
  TemporaryAccessDatabase made = CreateTemporaryAccessDatabase(dir.string(), "t.mdb");
  fs::rename(made.folder, dir / "moved-away");
  fs::create_directory_symlink(victim, made.folder);
  EXPECT_TRUE(Fails([&] { PublishAccessDatabase(made, to.string()); })) << "a foreign file published";
  EXPECT_EQ(Bytes(victim / "new.mdb"), "precious") << "the other folder's file stays where it was";
  const fs::path now = fs::exists(victim / "new.mdb") ? victim / "new.mdb" : to;
  EXPECT_EQ(fs::status(now).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "and keeps its mode";
  EXPECT_FALSE(fs::exists(to)) << "nothing but this run's database gets the name";
}

}  // namespace
}  // namespace lorvik::dac
