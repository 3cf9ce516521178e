// The shop's folders and files are its owner's alone: a start lays out the
// data and log folders owner-only, the files written into them while the shop
// runs (database with its WAL and shared memory, a photo, an export, the log)
// come out owner-only, and a shop from before is tightened at its next start.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "repository/core/context.h"
#include "repository/core/dispatcher.h"
#include "repository/core/repository_error.h"
#include "repository/fixtures/picture_bytes.h"
#include "runtime/logging.h"
#include "runtime/startup.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

namespace fs = std::filesystem;

// A process mask that lets everyone read, as many desktops set it; restored after.
class OpenUmask {
 public:
  OpenUmask() : previous_(::umask(022)) {}
  ~OpenUmask() { ::umask(previous_); }
  OpenUmask(const OpenUmask&) = delete;
  OpenUmask& operator=(const OpenUmask&) = delete;

 private:
  mode_t previous_;
};

// Every folder and file below `root` (and `root` itself, as "."), by its
// path relative to `root`, with its permission bits in octal.
std::map<std::string, std::string> modes_below(const fs::path& root) {
  const auto octal = [](const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return fmt::format("{:04o}", status.st_mode & 07777);
  };
  std::map<std::string, std::string> modes{{".", octal(root)}};
  for (const auto& entry : fs::recursive_directory_iterator(root))
    modes[fs::relative(entry.path(), root).string()] = octal(entry.path());
  return modes;
}

// Each entry that is not owner-only: "name 0644" where a file is not 0600 or
// a folder not 0700.
std::vector<std::string> shared_entries(const fs::path& root) {
  std::vector<std::string> shared;
  for (const auto& [name, mode] : modes_below(root)) {
    const bool folder = fs::is_directory(root / name);
    if (mode != (folder ? "0700" : "0600")) shared.push_back(name + " " + mode);
  }
  return shared;
}

class PrivateFilesTest : public ::testing::Test {
 protected:
  ~PrivateFilesTest() override { stop_log(); }

  // A start as the program makes it: the log first, then the rest of start-up.
  void start() {
    start_log(dir_ / "state/logs", kProductName, false);
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories_, pool_);
    ASSERT_TRUE(ready) << ready.error();
    log_for("tolvane_lib::runtime")->info("started");
    application_ = state.application();
  }

  Json call(std::string_view operation, const Json& arguments) {
    const repository::RepositoryContext context{application_->database.path, application_->paths.attachments_directory,
                                                application_->paths.export_directory};
    auto result = repository::dispatch_repository_operation(context, operation, arguments);
    EXPECT_TRUE(result) << operation << ": " << repository::repository_error_display(result.error());
    return result ? *result : Json();
  }

  // A client with a pet and its photo, and an export of the clients.
  void keep_a_photo_and_an_export() {
    const Json client = call("createClient", Json::parse(R"([{"firstName":"Ada","lastName":"Moss",
        "primaryPhone":"5415550100","address":{"street":"","city":"","state":"","postalCode":""},
        "preferredContactMethod":"phone"}])"));
    const Json pet = call("createPet", Json::array({{{"clientId", client["id"]},
                                                     {"name", "Rex"},
                                                     {"species", "dog"},
                                                     {"breed", "Poodle"},
                                                     {"mixedBreed", false},
                                                     {"sex", "male"}}}));
    const fs::path picked = dir_ / "Pictures/rex.png";
    fs::create_directories(picked.parent_path());
    std::ofstream(picked, std::ios::binary) << repository::testing::picture_bytes("rex.png", "picture bytes");
    call("ingestAttachment", Json::array({{{"entityType", "pet"},
                                           {"entityId", pet["id"]},
                                           {"category", "profile_photo"},
                                           {"sourcePath", picked.string()}}}));
    call("exportRecords", Json::array({"clients"}));
  }

  OpenUmask umask_;
  testing::TempDir dir_;
  ShellDirectories directories_{dir_ / "data", dir_ / "state/logs"};
  TaskPool pool_{1};
  std::shared_ptr<const ApplicationState> application_;
};

TEST_F(PrivateFilesTest, AShopsFoldersAndTheFilesWrittenInThemAreItsOwnersAlone) {
  start();
  keep_a_photo_and_an_export();
  pool_.join();

  const auto data = modes_below(dir_ / "data");
  for (const char* expected : {"tolvane.sqlite3", "tolvane.sqlite3-wal", "tolvane.sqlite3-shm", "attachments",
                               "backups", "exports", "imports"})
    EXPECT_TRUE(data.contains(expected)) << expected << " is not in the data folder";
  const auto photos = std::count_if(data.begin(), data.end(), [](const auto& entry) {
    return entry.first.starts_with("attachments/") && entry.first.ends_with(".png");
  });
  EXPECT_EQ(photos, 1);
  const auto exports = std::count_if(data.begin(), data.end(), [](const auto& entry) {
    return entry.first.starts_with("exports/") && entry.first.ends_with(".csv");
  });
  EXPECT_EQ(exports, 1);
  EXPECT_TRUE(modes_below(dir_ / "state/logs").contains("Tolvane.log"));

  EXPECT_EQ(shared_entries(dir_ / "data"), std::vector<std::string>{}) << "in the data folder";
  EXPECT_EQ(shared_entries(dir_ / "state/logs"), std::vector<std::string>{}) << "in the log folder";
}

TEST_F(PrivateFilesTest, AShopWhoseFilesEveryoneCouldReadIsTightenedAtItsNextStart) {
  start();
  keep_a_photo_and_an_export();
  pool_.join();
  application_.reset();
  stop_log();
  for (const fs::path& root : {dir_ / "data", dir_ / "state/logs"}) {
    fs::permissions(root, fs::perms(0755));
    for (const auto& entry : fs::recursive_directory_iterator(root))
      fs::permissions(entry.path(), fs::perms(entry.is_directory() ? 0755 : 0644));
  }
  ASSERT_NE(shared_entries(dir_ / "data"), std::vector<std::string>{});

  start();
  EXPECT_EQ(shared_entries(dir_ / "data"), std::vector<std::string>{}) << "in the data folder";
  EXPECT_EQ(shared_entries(dir_ / "state/logs"), std::vector<std::string>{}) << "in the log folder";
}

}  // namespace
}  // namespace tolvane::runtime
