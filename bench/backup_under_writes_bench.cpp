// The database copy of a backup of the large shop while the front desk saves
// a client every 50 ms, beside the ways it could be done, measured in one run:
//
//   tolvane-backup-under-writes-bench [SECONDS_ALLOWED_FOR_THE_STEPPED_COPY]
//
//   snapshot   copy_database_snapshot: every page in one backup step, from one
//              read snapshot (what the backup does)
//   vacuum     VACUUM INTO: SQLite rebuilds the database from one snapshot
//   stepped    the online backup 128 pages a step, as backups copied before:
//              every commit between two steps makes it start over, so it is
//              given a deadline (60 s by default) and its restarts are counted
//   backup     write_backup_archive, the whole backup (no attachments)
//
// Each copy runs once with the desk quiet and once with the desk saving; the
// load average is printed with the results, since the machine is shared.

#include <fmt/format.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "backup/backup_writer.h"
#include "database/connection.h"
#include "large_shop.h"
#include "repository/core/context.h"
#include "repository/core/dispatcher.h"
#include "runtime/state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDeskPause{50};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Saves one client every 50 ms through the repository, as the front desk does, while it lives.
class FrontDesk {
 public:
  explicit FrontDesk(const fs::path& database_file)
      : context_{database_file, database_file.parent_path() / "attachments", database_file.parent_path() / "exports"},
        thread_([this](std::stop_token stop) { save_clients(stop); }) {}
  int saved() const { return saved_; }

 private:
  void save_clients(const std::stop_token& stop) {
    const tolvane::Json client = tolvane::Json::array(
        {{{"firstName", "Walk-in"},
          {"lastName", "Client"},
          {"primaryPhone", "(555) 010-0123"},
          {"address", {{"street", "1 Main St"}, {"city", "Springfield"}, {"state", "IL"}, {"postalCode", "62701"}}},
          {"preferredContactMethod", "phone"}}});
    while (!stop.stop_requested()) {
      auto saved = tolvane::repository::dispatch_repository_operation(context_, "createClient", client);
      if (!saved) throw std::runtime_error(tolvane::repository::repository_error_display(saved.error()));
      ++saved_;
      std::this_thread::sleep_for(kDeskPause);
    }
  }

  tolvane::repository::RepositoryContext context_;
  std::atomic<int> saved_ = 0;
  std::jthread thread_;
};

struct Copied {
  std::optional<double> seconds;  // none when the deadline passed first
  int restarts = 0;
  int saved_meanwhile = 0;
};

// The copy backups made before: 128 pages a step, starting over whenever the
// source changed between two steps, counted in `restarts`; false when
// `deadline` passes first.
bool copy_stepped(tolvane::database::Connection& source, tolvane::database::Connection& destination,
                  Clock::time_point deadline, int& restarts) {
  sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
  if (backup == nullptr) throw destination.last_error();
  int remaining = -1;
  for (;;) {
    const int step = sqlite3_backup_step(backup, 128);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_OK && step != SQLITE_BUSY && step != SQLITE_LOCKED) {
      sqlite3_backup_finish(backup);
      throw destination.last_error();
    }
    if (step != SQLITE_OK) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (remaining >= 0 && sqlite3_backup_remaining(backup) > remaining) ++restarts;
    remaining = sqlite3_backup_remaining(backup);
    if (Clock::now() > deadline) {
      sqlite3_backup_finish(backup);
      return false;
    }
  }
  sqlite3_backup_finish(backup);
  return true;
}

enum class Way { snapshot, vacuum, stepped };

// One copy of `live` to a new file, while `desk` saves if it is given.
Copied copy_once(Way way, const fs::path& live, const fs::path& target, bool desk_saving, double allowed_seconds) {
  fs::remove(target);
  auto source = tolvane::database::open_connection(live);
  if (!source) throw std::runtime_error(source.error().technical_text());
  std::optional<FrontDesk> desk;
  if (desk_saving) desk.emplace(live);
  const auto start = Clock::now();
  Copied copied;
  if (way == Way::vacuum) {
    source->prepare("VACUUM INTO ?1").bind_all(target.string()).run();
    copied.seconds = seconds_since(start);
  } else {
    auto destination = tolvane::database::open_plain_connection(
        target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
    if (way == Way::snapshot) {
      tolvane::backup::copy_database_snapshot(*source, destination);
      copied.seconds = seconds_since(start);
    } else {
      const auto deadline =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(allowed_seconds));
      if (copy_stepped(*source, destination, deadline, copied.restarts)) copied.seconds = seconds_since(start);
    }
  }
  if (desk) copied.saved_meanwhile = desk->saved();
  return copied;
}

std::string load_average() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  loadavg >> one >> five >> fifteen;
  return fmt::format("{} {} {}", one, five, fifteen);
}

std::string shown(const Copied& copied, double allowed_seconds) {
  if (!copied.seconds) return fmt::format("did not finish in {:.0f} s", allowed_seconds);
  return fmt::format("{:7.2f} s", *copied.seconds);
}

}  // namespace

int main(int argc, char** argv) try {
  const double allowed = argc > 1 ? std::stod(argv[1]) : 60.0;
  const fs::path live =
      tolvane::bench::working_copy(tolvane::bench::pristine_large_shop(argv[0]), "tolvane-backup-under-writes-bench");
  const fs::path data = live.parent_path();
  {
    auto connection = tolvane::database::open_connection(live);
    connection->exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  std::cout << fmt::format("large shop {:.0f} MB under {}, allowed for the stepped copy {:.0f} s\n",
                           fs::file_size(live) / 1e6, data.string(), allowed);

  const fs::path target = data / "copy.sqlite3";
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::snapshot, "snapshot"}, {Way::vacuum, "vacuum"}, {Way::stepped, "stepped"}};
  double quiet_snapshot = 0, saving_snapshot = 0;
  std::optional<double> saving_stepped;
  for (const auto& [way, name] : ways) {
    const Copied quiet = copy_once(way, live, target, false, allowed);
    const Copied saving = copy_once(way, live, target, true, allowed);
    std::cout << fmt::format("{:9} quiet {}   desk saving {} ({} clients saved meanwhile, {} restarts)\n", name,
                             shown(quiet, allowed), shown(saving, allowed), saving.saved_meanwhile, saving.restarts);
    if (way == Way::snapshot) {
      quiet_snapshot = quiet.seconds.value_or(0);
      saving_snapshot = saving.seconds.value_or(0);
    }
    if (way == Way::stepped) saving_stepped = saving.seconds;
  }
  fs::remove(target);

  const tolvane::runtime::BackupPaths paths{live, data, live, data / "attachments", data / "backups"};
  fs::create_directories(paths.attachments_directory);
  const auto start = Clock::now();
  std::optional<FrontDesk> desk(std::in_place, live);
  auto created = tolvane::backup::write_backup_archive(paths, tolvane::backup::BackupKind::manual);
  const double backup = seconds_since(start);
  const int saved = desk->saved();
  desk.reset();
  if (!created) throw std::runtime_error(created.error().technical_text());
  std::cout << fmt::format("backup    desk saving {:7.2f} s ({} clients saved meanwhile; archive {:.0f} MB)\n", backup,
                           saved, created->archive_size_bytes / 1e6);

  std::cout << fmt::format("snapshot with the desk saving / quiet: {:.2f}\n", saving_snapshot / quiet_snapshot);
  if (saving_stepped)
    std::cout << fmt::format("stepped / snapshot with the desk saving: {:.2f}\n", *saving_stepped / saving_snapshot);
  else
    std::cout << fmt::format("stepped / snapshot with the desk saving: more than {:.0f}\n", allowed / saving_snapshot);
  std::cout << "load average " << load_average() << "\n";
  fs::remove_all(data);
  return 0;
} catch (const std::exception& error) {
  std::cerr << error.what() << "\n";
  return 1;
}
