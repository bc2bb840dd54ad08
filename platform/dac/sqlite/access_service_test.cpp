#include "platform/dac/sqlite/access_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dac/testing/test_db.h"
#include "platform/os/file_writes.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

ErrorKind KindOfFailure(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DacError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no DacError";
  return ErrorKind::kOther;
}

TEST(AccessService, CreateRefusesExistingFilesAndMissingFolders) {
  TempDb db;
  auto size_before = std::filesystem::file_size(db.path());
  EXPECT_EQ(KindOfFailure([&] { CreateAccessDatabase(db.path()); }), ErrorKind::kObjectExists);
  EXPECT_EQ(std::filesystem::file_size(db.path()), size_before);
  EXPECT_EQ(KindOfFailure([&] { CreateAccessDatabase(db.dir() + "/no/such/x.mdb"); }),
            ErrorKind::kObjectMissing);
  CreateAccessDatabase(db.dir() + "/second.MDB");  // the name stays as given
  Connection c("DriverID=MSAcc;Database=" + db.dir() + "/second.MDB");
  c.Open();
  EXPECT_TRUE(c.GetTableNames().empty());
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file that takes the name after the check and before the create (another program's database,
// bytes that are no database, a link to a database, a dangling link) is never opened, written or
// removed, whether a database is created or compacted into the name; with no plant on the same
// road the database is made.
TEST(AccessService, NewFileNeverTouchesAFilePlantedAfterTheCheck) {
  namespace fs = std::filesystem;
  TempDb other;
  other.Open()->ExecSQL("CREATE TABLE kept (a INTEGER)");
  const std::string theirs = FileBytes(other.path());
  const fs::path dir = other.dir();
  const fs::path target = dir / "elsewhere.mdb";
  enum class Plant { kNone, kDatabase, kNoDatabase, kLink, kDangling };
  const struct {
    const char* name;
    Plant plant;
  } rows[] = {{"no plant", Plant::kNone},
              {"a database", Plant::kDatabase},
              {"no database", Plant::kNoDatabase},
              {"a link to a database", Plant::kLink},
              {"a dangling link", Plant::kDangling}};
  const struct {
    const char* name;
    std::function<void(const std::string&, AccessStorageFaults*)> make;
    std::vector<std::string> tables;
  } roads[] = {{"create", [](const std::string& name, AccessStorageFaults* f) { CreateAccessDatabase(name, f); }, {}},
               {"compact into", [&](const std::string& name, AccessStorageFaults* f) {
                  CompactAccessDatabase(other.path(), name, false, f);
                }, {"kept"}}};
  int n = 0;
  for (const auto& road : roads) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(road.name) + ", " + row.name);
      const fs::path name = dir / ("new" + std::to_string(n++) + ".mdb");
      fs::remove(target);
      AccessStorageFaults faults;
      faults.before_create = [&] {
        switch (row.plant) {
          case Plant::kNone: break;
          case Plant::kDatabase: fs::copy_file(other.path(), name); break;
          case Plant::kNoDatabase: std::ofstream(name, std::ios::binary) << "precious"; break;
          case Plant::kLink: fs::copy_file(other.path(), target); [[fallthrough]];
          case Plant::kDangling: fs::create_symlink(target, name); break;
        }
      };
      if (row.plant == Plant::kNone) {
        road.make(name.string(), &faults);
        Connection c("DriverID=MSAcc;Database=" + name.string());
        c.Open();
        EXPECT_EQ(c.GetTableNames(), road.tables);
        continue;
      }
      EXPECT_EQ(KindOfFailure([&] { road.make(name.string(), &faults); }), ErrorKind::kObjectExists);
      ASSERT_TRUE(fs::exists(fs::symlink_status(name))) << "the planted file is kept";
      if (row.plant == Plant::kDangling) {
        EXPECT_FALSE(fs::exists(target)) << "nothing made through the link";
      } else {
        EXPECT_EQ(FileBytes(row.plant == Plant::kLink ? target : name),
                  row.plant == Plant::kNoDatabase ? std::string("precious") : theirs);
      }
      EXPECT_FALSE(fs::exists(name.string() + "-journal"));
    }
  }
}

// A failure once the file is made removes that file, never one that has taken its name since.
TEST(AccessService, CreateFailingRemovesOnlyItsOwnFile) {
  namespace fs = std::filesystem;
  TempDb other;
  const std::string theirs = FileBytes(other.path());
  const fs::path dir = other.dir();
  enum class Then { kGoOn, kFail, kReplaced };
  const struct {
    const char* name;
    Then then;
  } rows[] = {{"no failure", Then::kGoOn}, {"a failure", Then::kFail}, {"another file renamed onto it", Then::kReplaced}};
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path name = dir / ("made" + std::to_string(n++) + ".mdb");
    AccessStorageFaults faults;
    faults.after_create = [&] {
      ASSERT_TRUE(fs::exists(name)) << "made before the engine opens it";
      if (row.then == Then::kFail) throw DacError(ErrorKind::kOther, "disk gone");
      if (row.then == Then::kReplaced) {
        fs::copy_file(other.path(), dir / "spare.mdb");
        fs::rename(dir / "spare.mdb", name);
      }
    };
    if (row.then == Then::kGoOn) {
      CreateAccessDatabase(name.string(), &faults);
      EXPECT_TRUE(fs::exists(name));
      continue;
    }
    EXPECT_EQ(KindOfFailure([&] { CreateAccessDatabase(name.string(), &faults); }),
              row.then == Then::kFail ? ErrorKind::kOther : ErrorKind::kObjectExists);
    if (row.then == Then::kFail) {
      EXPECT_FALSE(fs::exists(name)) << "its own file is removed";
    } else {
      EXPECT_EQ(FileBytes(name), theirs) << "the other file is kept as it was";
    }
  }
}

TEST(AccessService, CompactKeepsRowsAndDeclaredTypes) {
  TempDb db;
  {
    auto c = db.Open();
    c->ExecSQL("CREATE TABLE T (ID COUNTER, S CHAR(20), M MEMO)");
    c->ExecSQL("ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (ID)");
    c->StartTransaction();
    for (int i = 0; i < 200; ++i)
      c->ExecSQL("INSERT INTO T (S, M) VALUES (:S, :M)", {Value("row"), Value(std::string(2000, 'm'))});
    c->Commit();
    c->ExecSQL("DELETE FROM T WHERE ID > 10");
  }
  std::string dest = db.dir() + "/compact.mdb";
  CompactAccessDatabase(db.path(), dest);
  EXPECT_LT(std::filesystem::file_size(dest), std::filesystem::file_size(db.path()));
  Connection c("DriverID=MSAcc;Database=" + dest);
  c.Open();
  EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 10);
  EXPECT_EQ(c.GetKeyFieldNames("T"), (std::vector<std::string>{"ID"}));
  MetaInfoRequest req;
  req.kind = mkTableFields;
  req.base_object = "T";
  auto cols = c.GetMetaInfo(req);
  ASSERT_TRUE(cols->Locate("COLUMN_NAME", {Value("S")}));
  EXPECT_EQ(cols->FieldByName("COLUMN_TYPENAME").AsString(), "CHAR");
  // The counter goes on where it was, not at the compacted maximum.
  c.ExecSQL("INSERT INTO T (S) VALUES ('x')");
  EXPECT_EQ(c.ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 201);

  EXPECT_EQ(KindOfFailure([&] { CompactAccessDatabase(db.path(), dest); }), ErrorKind::kObjectExists);
  EXPECT_EQ(KindOfFailure([&] { CompactAccessDatabase(db.dir() + "/none.mdb", db.dir() + "/o.mdb"); }),
            ErrorKind::kObjectMissing);
  EXPECT_FALSE(std::filesystem::exists(db.dir() + "/o.mdb"));
  c.Close();
  CompactAccessDatabase(dest);  // in place
  c.Open();
  EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 11);

  // A hidden file in the making: in place, unsynced.
  c.ExecSQL("UPDATE T SET M = NULL WHERE ID > 1");
  c.Close();
  const auto size = std::filesystem::file_size(dest);
  CompactAccessDatabase(dest, {}, true);
  EXPECT_LT(std::filesystem::file_size(dest), size);
  c.Open();
  EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM T WHERE M IS NULL").AsInteger(), 10);
  EXPECT_EQ(c.ExecSQLScalar("PRAGMA integrity_check").AsString(), "ok");
}

// A compaction is needed when it would change the file: free pages (after a delete), or schema
// entries out of the order it writes them (an index after a trigger), never after it ran. The
// question goes to an open connection and sees what was committed.
TEST(AccessService, CompactionChangesFileOnlyWithFreePagesOrSchemaOutOfOrder) {
  TempDb db;
  const auto changes = [](const TempDb& d) { return AccessCompactionChangesFile(*d.Open()); };
  {
    auto c = db.Open();
    c->StartTransaction();
    c->ExecSQL("CREATE TABLE T (ID COUNTER, M MEMO)");
    c->ExecSQL("ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (ID)");
    for (int i = 0; i < 100; ++i) c->ExecSQL("INSERT INTO T (M) VALUES (:M)", {Value(std::string(2000, 'm'))});
    c->Commit();
    EXPECT_FALSE(AccessCompactionChangesFile(*c));
    c->ExecSQL("DELETE FROM T WHERE ID > 5");
    EXPECT_TRUE(AccessCompactionChangesFile(*c));  // the same connection sees its own change
  }
  EXPECT_TRUE(changes(db));
  CompactAccessDatabase(db.path());
  EXPECT_FALSE(changes(db));

  TempDb other;
  {
    auto c = other.Open();
    c->ExecSQL("CREATE TABLE U (A INTEGER, B INTEGER)");
    c->ExecSQL("CREATE TRIGGER TU AFTER INSERT ON U BEGIN SELECT 1; END");
  }
  EXPECT_FALSE(changes(other));
  other.Open()->ExecSQL("CREATE INDEX IU ON U (B)");
  EXPECT_TRUE(changes(other));
  CompactAccessDatabase(other.path());
  EXPECT_FALSE(changes(other));

  Connection closed(db.ConnectionString());
  EXPECT_THROW(AccessCompactionChangesFile(closed), DacError);
  AccessStorageFaults faults;
  faults.fail_next_compaction = true;
  EXPECT_FALSE(changes(db));  // another caller's question is not hit
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compaction" : "question");
    faults.fail_next_compaction = true;
    try {
      if (compact)
        CompactAccessDatabase(db.path(), {}, false, &faults);
      else
        AccessCompactionChangesFile(*db.Open(), &faults);
      ADD_FAILURE() << "the injected failure did not arrive";
    } catch (const DacError& e) {
      EXPECT_TRUE(IsStorageError(e));
    }
    EXPECT_FALSE(AccessCompactionChangesFile(*db.Open(), &faults));  // the seam fails once
  }
}


namespace fs = std::filesystem;

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

// A folder of the same user with a file of the build file's name in it, private.
void MakeOtherFolder(const fs::path& folder) {
  fs::create_directory(folder);
  std::ofstream(folder / "new.mdb", std::ios::binary) << "precious";
  fs::permissions(folder / "new.mdb", kOwnerOnly);
}

void ExpectOtherFolderKept(const fs::path& folder) {
  EXPECT_EQ(FileBytes(folder / "new.mdb"), "precious") << "its file stays where it was";
  EXPECT_EQ(fs::status(folder / "new.mdb").permissions() & fs::perms::all, kOwnerOnly) << "with its mode";
}

// Whoever may rename in the destination's folder swaps a name the service works on while it works:
// the build folder for a link to another folder or for another folder of the same user (before
// the publish, before its removal), the published name for a file of theirs (before a failed
// folder sync takes the database back), a compaction's new file for a dangling link (before the
// engine writes it), the build folder for a link to another folder with a database while a
// connection opens the build's path and back again after. What they put there is never moved,
// changed or emptied and the call fails; on the same road without a swap the call succeeds.
TEST(AccessService, NamesSwappedUnderTheServiceAreNeverActedOn) {
  TempDb source;
  const fs::path dir = source.dir();
  enum class Road { kPublish, kRemove, kFailedFolderSync, kCompactInto, kOpen };
  enum class Swap { kNone, kLinkToFolder, kOtherFolder, kFile, kDanglingLink };
  const struct {
    const char* name;
    Road road;
    Swap swap;
  } rows[] = {
      {"publish", Road::kPublish, Swap::kNone},
      {"publish, folder swapped for a link", Road::kPublish, Swap::kLinkToFolder},
      {"publish, folder swapped for another", Road::kPublish, Swap::kOtherFolder},
      {"remove", Road::kRemove, Swap::kNone},
      {"remove, folder swapped for a link", Road::kRemove, Swap::kLinkToFolder},
      {"remove, folder swapped for another", Road::kRemove, Swap::kOtherFolder},
      {"failed folder sync", Road::kFailedFolderSync, Swap::kNone},
      {"failed folder sync, name swapped for a file", Road::kFailedFolderSync, Swap::kFile},
      {"compact into", Road::kCompactInto, Swap::kNone},
      {"compact into, file swapped for a dangling link", Road::kCompactInto, Swap::kDanglingLink},
      {"open", Road::kOpen, Swap::kNone},
      {"open, folder swapped for a link and back", Road::kOpen, Swap::kLinkToFolder},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string id = std::to_string(n++);
    const fs::path to = dir / ("db" + id + ".mdb"), aside = dir / ("aside" + id),
                   other = dir / ("other" + id), target = dir / ("target" + id + ".mdb");
    const bool swapped = row.swap != Swap::kNone;
    if (row.road == Road::kCompactInto) {
      AccessStorageFaults faults;
      faults.after_create = [&] {
        if (!swapped) return;
        fs::rename(to, aside);
        fs::create_symlink(target, to);
      };
      if (!swapped) {
        CompactAccessDatabase(source.path(), to.string(), false, &faults);
        EXPECT_EQ(fs::symlink_status(to).type(), fs::file_type::regular);
        continue;
      }
      EXPECT_EQ(KindOfFailure([&] { CompactAccessDatabase(source.path(), to.string(), false, &faults); }),
                ErrorKind::kObjectExists);
      EXPECT_TRUE(fs::is_symlink(to)) << "the link stays";
      EXPECT_FALSE(fs::exists(target)) << "nothing made through the link";
      continue;
    }
    TemporaryAccessDatabase made = CreateTemporaryAccessDatabase(dir.string(), "db" + id + ".mdb");
    const fs::path folder = made.folder;
    if (swapped && (row.road == Road::kPublish || row.road == Road::kRemove)) {
      fs::rename(folder, aside);
      MakeOtherFolder(other);
      if (row.swap == Swap::kLinkToFolder) fs::create_directory_symlink(other, folder);
      if (row.swap == Swap::kOtherFolder) fs::rename(other, folder);
    }
    const fs::path theirs = row.swap == Swap::kLinkToFolder ? other : folder;
    switch (row.road) {
      case Road::kPublish:
        if (!swapped) {
          PublishAccessDatabase(made, to.string());
          EXPECT_EQ(fs::symlink_status(to).type(), fs::file_type::regular);
          EXPECT_EQ(static_cast<mode_t>(fs::status(to).permissions()), os::SharedFileMode());
          break;
        }
        EXPECT_EQ(KindOfFailure([&] { PublishAccessDatabase(made, to.string()); }), ErrorKind::kOther);
        ExpectOtherFolderKept(theirs);
        EXPECT_FALSE(fs::exists(fs::symlink_status(to))) << "nothing gets the name";
        EXPECT_TRUE(fs::exists(aside / "new.mdb")) << "the database stays in its build folder";
        break;
      case Road::kRemove:
        EXPECT_EQ(RemoveBuildFolder(made), !swapped);
        if (!swapped) {
          EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
          break;
        }
        ExpectOtherFolderKept(theirs);
        EXPECT_NE(fs::symlink_status(folder).type(), fs::file_type::not_found) << "what is at the name stays";
        EXPECT_TRUE(fs::is_empty(aside)) << "the build folder itself is emptied";
        break;
      case Road::kFailedFolderSync: {
        AccessStorageFaults faults;
        faults.sync.FailNext(1);
        faults.after_rename = [&] {
          if (!swapped) return;
          fs::rename(to, aside);
          std::ofstream(to, std::ios::binary) << "precious";
        };
        EXPECT_EQ(KindOfFailure([&] { PublishAccessDatabase(made, to.string(), &faults); }), ErrorKind::kOther);
        if (!swapped) {
          EXPECT_FALSE(fs::exists(fs::symlink_status(to)));
          EXPECT_TRUE(fs::exists(made.path)) << "the database is back in its build folder";
          break;
        }
        EXPECT_EQ(FileBytes(to), "precious") << "their file keeps the name";
        EXPECT_FALSE(fs::exists(made.path));
        EXPECT_NE(FileBytes(aside), "") << "the database moved away is left alone";
        break;
      }
      case Road::kOpen: {
        if (swapped) {
          fs::rename(folder, aside);
          fs::create_directory(other);
          fs::copy_file(source.path(), other / "new.mdb");
          fs::create_directory_symlink(other, folder);
        }
        Connection c("DriverID=MSAcc;Database=" + made.path);
        c.Open();
        if (!swapped) {
          CheckBuildFileOpen(made);
          break;
        }
        fs::remove(folder);
        fs::rename(aside, folder);
        EXPECT_EQ(KindOfFailure([&] { CheckBuildFileOpen(made); }), ErrorKind::kOther);
        break;
      }
      case Road::kCompactInto: break;
    }
  }
}

}  // namespace
}  // namespace lorvik::dac
