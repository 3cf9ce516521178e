// The shop's own database reached through a path from outside: a link to it,
// another name of it (a hard link), or the names of its files beside it,
// given where the person picks a file or where Tolvane reads a folder. Each
// place names the file and refuses it before opening anything: a descriptor
// of ours closed on the live file would drop SQLite's locks on it, and a file
// written over it would be the end of the shop.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backup/unrecorded_archives.h"
#include "commands/no_desktop.h"
#include "commands/started_application.h"
#include "shell/bridge.h"
#include "support/posix_locks.h"

namespace tolvane::commands {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::holds_a_lock_on;

// Every entry below `folder` but those below `skipped`, by its path.
std::vector<std::string> names_below(const fs::path& folder, const std::vector<fs::path>& skipped) {
  std::vector<std::string> names;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    if (std::find(skipped.begin(), skipped.end(), entry->path()) != skipped.end()) {
      entry.disable_recursion_pending();
      continue;
    }
    names.push_back(entry->path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What lstat says of `path`: its kind and inode, or nothing when it is not there.
std::string entry_at(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return "nothing";
  return fmt::format("mode {:o}, inode {}", status.st_mode & S_IFMT, status.st_ino);
}

// What a reply says: its sentence, or the value it answered.
std::string said(const CommandReply& reply) {
  return reply.value.is_string() ? reply.value.get<std::string>() : reply.value.dump();
}

class ShopDatabasePaths : public testing::StartedApplication {
 protected:
  void SetUp() override {
    StartedApplication::SetUp();
    if (HasFatalFailure()) return;
    const auto client = repository(
        "createClient",
        Json::array(
            {{{"firstName", "Ada"},
              {"lastName", "Moss"},
              {"primaryPhone", "(555) 010-0123"},
              {"address", {{"street", "1 Side Street"}, {"city", "Leeds"}, {"state", "WY"}, {"postalCode", "LS1"}}},
              {"preferredContactMethod", "sms"}}}));
    ASSERT_TRUE(client.ok) << client.value;
    const auto pet = repository("createPet", Json::array({{{"clientId", client.value["id"]},
                                                           {"name", "Rex"},
                                                           {"species", "dog"},
                                                           {"breed", "Poodle"},
                                                           {"mixedBreed", false},
                                                           {"sex", "male"}}}));
    ASSERT_TRUE(pet.ok) << pet.value;
    pet_id_ = pet.value["id"];
    // The backups folder's lock file is made once, by the first backup.
    ASSERT_TRUE(invoke("create_backup").ok);
    fs::create_directories(outside_);
    fs::create_directories(attachments() / "pet");
  }

  const fs::path& attachments() const { return state_.application()->paths.attachments_directory; }

  // Saves "a,b" where the save dialog answers `target`, as the page does.
  CommandReply save_as(const fs::path& target) {
    desktop_.save_choice = target;
    const auto reply = [&](std::string_view command, const Json& args) {
      CommandReply answer = CommandReply::failure("no reply");
      bridge_.invoke(command, args, [&](CommandReply given) { answer = std::move(given); });
      return answer;
    };
    EXPECT_TRUE(reply("plugin:dialog|save", {{"options", Json::object()}}).ok);
    return reply("plugin:fs|write_text_file", {{"path", target.string()}, {"contents", "a,b\n"}});
  }

  Json pet_id_;
  fs::path outside_ = dir_ / "outside";
  testing::NoDesktop desktop_;
  shell::Bridge bridge_{router_, desktop_, state_};
};

TEST_F(ShopDatabasePaths, AreRefusedByNameWhereverAPathComesFromOutsideAndNothingOpensThem) {
  const fs::path database = database_file();
  const fs::path log = database.native() + "-wal";
  ASSERT_TRUE(fs::exists(log));
  ASSERT_TRUE(holds_a_lock_on(database)) << "a connection of Tolvane's is open, as while it runs";

  struct Place {
    const char* what;
    fs::path link;  // where a link to the database is put
    std::function<std::string(const fs::path&)> give;
    const char* sentence;  // {name}: the file's name; {why}: why a backup leaves it out
    bool takes_any_path;   // the person names the path, not only a place in a folder
  };
  const Place places[] = {
      {"attaching it to a pet", outside_ / "x.jpg",
       [&](const fs::path& path) {
         const auto refused = repository("ingestAttachment", Json::array({{{"entityType", "pet"},
                                                                           {"entityId", pet_id_},
                                                                           {"category", "document"},
                                                                           {"sourcePath", path.string()}}}));
         EXPECT_FALSE(refused.ok);
         return said(refused);
       },
       "Tolvane cannot attach ‘{name}’: it is the shop's own database file.", true},
      {"restoring it as a backup", outside_ / "x.tolvane-backup",
       [&](const fs::path& path) {
         const auto refused = invoke("restore_backup", {{"archivePath", path.string()}});
         EXPECT_FALSE(refused.ok);
         return said(refused);
       },
       "Tolvane cannot restore from ‘{name}’: it is the shop's own database file, not a backup. Nothing was "
       "restored; the current shop data was not changed.",
       true},
      {"backing up the attachments folder that holds it", attachments() / "pet/x.jpg",
       [&](const fs::path&) {
         const auto created = invoke("create_backup");
         if (!created.ok) return said(created);
         for (const Json& file : created.value["manifest"]["files"])
           EXPECT_NE(file["path"], "attachments/pet/x.jpg") << "the archive holds the database again";
         return created.value["attachments_note"].get<std::string>();
       },
       "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up safely: "
       "‘pet/x.jpg’ ({why}).",
       false},
      // Last: where it is not refused, it puts a report in the database's place.
      {"saving a report as it", outside_ / "x.csv",
       [&](const fs::path& path) {
         const auto refused = save_as(path);
         EXPECT_FALSE(refused.ok);
         return said(refused);
       },
       "Tolvane cannot save the file as ‘{name}’: it is the shop's own database file. Choose another name or "
       "folder.",
       true},
  };
  struct Given {
    const char* what;
    std::function<fs::path(const fs::path& link)> make;
    const char* why;  // in a backup's note
    bool at_any_path;
  };
  const Given givens[] = {
      {"a symbolic link to the database",
       [&](const fs::path& link) {
         fs::create_symlink(database, link);
         return link;
       },
       "a link", false},
      {"a hard link to the database",
       [&](const fs::path& link) {
         fs::create_hard_link(database, link);
         return link;
       },
       "the shop's own database file", false},
      {"a hard link to its log",
       [&](const fs::path& link) {
         fs::create_hard_link(log, link);
         return link;
       },
       "the shop's own database file", false},
      {"the database itself", [&](const fs::path&) { return database; }, "", true},
      {"the name of a journal beside it, where none is",
       [&](const fs::path&) { return fs::path(database.native() + "-journal"); }, "", true},
  };
  const std::vector<fs::path> changing = {dir_ / "logs", state_.application()->paths.backup_directory};
  for (const Place& place : places) {
    for (const Given& given : givens) {
      if (given.at_any_path && !place.takes_any_path) continue;
      SCOPED_TRACE(fmt::format("{}: {}", place.what, given.what));
      const fs::path path = given.make(place.link);
      const auto before = names_below(dir_.path(), changing);
      const std::string entry = entry_at(path);

      EXPECT_EQ(place.give(path), fmt::format(fmt::runtime(place.sentence), fmt::arg("name", path.filename().string()),
                                              fmt::arg("why", given.why)));
      EXPECT_EQ(names_below(dir_.path(), changing), before) << "nothing was made or removed";
      EXPECT_EQ(entry_at(path), entry) << "nothing was written in its place";
      EXPECT_TRUE(holds_a_lock_on(database)) << "Tolvane still holds its lock";
      if (!given.at_any_path) fs::remove(path);
    }
  }
  EXPECT_EQ(repository("getPet", Json::array({pet_id_})).value["name"], "Rex");
}

// After a restore, the archives of the backups folder the restored history
// lacks are read and listed; another name of the database there is neither.
TEST_F(ShopDatabasePaths, AnArchiveNameOfTheBackupsFolderThatIsTheDatabaseIsNotOpened) {
  const auto& paths = state_.application()->backup;
  ASSERT_TRUE(holds_a_lock_on(database_file()));
  fs::create_hard_link(database_file(), paths.backup_directory / "Tolvane-1700000000000-0badf00d.tolvane-backup");

  const auto listed = backup::list_unrecorded_archives(paths);
  ASSERT_TRUE(listed) << listed.error().technical_text();
  EXPECT_EQ(*listed, 0u);
  EXPECT_TRUE(holds_a_lock_on(database_file())) << "Tolvane still holds its lock";
}

}  // namespace
}  // namespace tolvane::commands
