// Backup and restore of a large shop, each beside the same work done by
// Info-ZIP on the same files, as a ratio measured in one run:
//
//   tolvane-backup-bench [WORK_FOLDER] [THREADS]
//
// It writes, under WORK_FOLDER (a new folder under /tmp by default; removed
// at the end either way), the large shop database of large_shop.h and about 1 GB of
// attachments: photos (bytes that do not compress, as JPEG files) and
// documents (text that does), each with its `attachments` row. Then:
//
//   backup   write_backup_archive          vs  zip -r -6 of the database and attachments
//   verify   open_verified_backup_archive
//            + verify_archive_payload      vs  unzip -t of the same archive
//   restore  restore_backup_archive (whole job, safety backup included)
//
// Every file is read once before each timed step, so both sides start from a
// warm page cache.

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "backup/archive_verification.h"
#include "backup/backup_writer.h"
#include "backup/restore_job.h"
#include "database/connection.h"
#include "large_shop.h"
#include "runtime/state.h"
#include "util/clock.h"
#include "util/sha256.h"

namespace {

namespace fs = std::filesystem;
using tolvane::backup::BackupKind;

constexpr std::size_t kPhotos = 3'000;
constexpr std::size_t kPhotoBytes = 300 * 1024;
constexpr std::size_t kDocuments = 1'000;
constexpr std::size_t kDocumentBytes = 100 * 1024;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Work>
double timed(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return seconds_since(start);
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Reads every file below `folder`, so that the next step starts warm.
void warm(const fs::path& folder) { run(fmt::format("cat $(find '{}' -type f) > /dev/null", folder.string())); }

std::string words(std::mt19937& random, std::size_t bytes) {
  static const std::vector<std::string> vocabulary = {
      "rabies",   "vaccination", "certificate", "owner", "signature", "clinic", "dose",   "expires",
      "poodle",   "matting",     "shampoo",     "blade", "guard",     "nails",  "ears",   "teeth",
      "allergic", "chicken",     "sedation",    "notes", "groomer",   "client", "pickup", "receipt"};
  std::uniform_int_distribution<std::size_t> pick(0, vocabulary.size() - 1);
  std::string text;
  text.reserve(bytes + 16);
  while (text.size() < bytes) text += vocabulary[pick(random)] + (pick(random) % 9 == 0 ? ".\n" : " ");
  text.resize(bytes);
  return text;
}

std::string noise(std::mt19937& random, std::size_t bytes) {
  std::string data(bytes, '\0');
  for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
    const std::uint32_t value = random();
    std::memcpy(data.data() + i, &value, 4);
  }
  return data;
}

// About 1 GB of photos and documents with their attachments rows.
std::uintmax_t write_attachments(const tolvane::runtime::BackupPaths& paths) {
  std::mt19937 random(20240614);
  auto connection = tolvane::database::open_connection(paths.database_file);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  tolvane::database::Transaction transaction(*connection);
  auto insert = connection->prepare(
      "INSERT INTO attachments (relative_path, original_filename, media_type, byte_size, sha256) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  std::uintmax_t total = 0;
  const auto add = [&](const std::string& relative, const std::string& media_type, const std::string& bytes) {
    const fs::path file = paths.attachments_directory / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    insert.bind_all(relative, file.filename().string(), media_type, static_cast<std::int64_t>(bytes.size()),
                    tolvane::sha256_hex_of_bytes(bytes));
    insert.run();
    insert.reset();
    total += bytes.size();
  };
  for (std::size_t i = 0; i < kPhotos; ++i)
    add(fmt::format("pet/{:04}/photo-{}.jpg", i % 997, i), "image/jpeg", noise(random, kPhotoBytes));
  for (std::size_t i = 0; i < kDocuments; ++i)
    add(fmt::format("client/{:04}/document-{}.txt", i % 499, i), "text/plain", words(random, kDocumentBytes));
  transaction.commit();
  return total;
}

}  // namespace

int main(int argc, char** argv) try {
  const fs::path work =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / fmt::format("tolvane-backup-bench-{}", ::getpid());
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 4;
  const fs::path data = work / "data";
  const tolvane::runtime::BackupPaths paths{data / "tolvane.sqlite3", data, data / "tolvane.sqlite3",
                                            data / "attachments", data / "backups"};
  fs::create_directories(paths.backup_directory);

  std::cout << "generating the large shop and its attachments under " << work << "\n";
  tolvane::bench::generate_large_shop(paths.database_file, tolvane::bench::LargeShopSize{}, tolvane::now_unix_ms());
  const std::uintmax_t attachment_bytes = write_attachments(paths);
  {
    auto connection = tolvane::database::open_connection(paths.database_file);
    connection->exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  std::cout << fmt::format("database {:.0f} MB, {} attachments of {:.0f} MB, {} compression threads\n",
                           fs::file_size(paths.database_file) / 1e6, kPhotos + kDocuments, attachment_bytes / 1e6,
                           threads);

  warm(data);
  tolvane::backup::BackupResult<tolvane::backup::BackupCreated> created =
      tolvane::backup::backup_failure(tolvane::backup::BackupErrorKind::Io);
  const double backup =
      timed([&] { created = tolvane::backup::write_backup_archive(paths, BackupKind::manual, threads); });
  if (!created) throw std::runtime_error(created.error().technical_text());
  warm(data);
  const fs::path zipped = work / "info-zip.zip";
  const double zip = timed([&] {
    run(fmt::format("cd '{}' && zip -q -r -6 '{}' tolvane.sqlite3 attachments", data.string(), zipped.string()));
  });

  warm(paths.backup_directory);
  const double verify = timed([&] {
    auto verified = tolvane::backup::open_verified_backup_archive(created->path);
    if (!verified) throw std::runtime_error(verified.error().technical_text());
    if (auto checked = tolvane::backup::verify_archive_payload(created->path, verified->manifest, threads); !checked)
      throw std::runtime_error(checked.error().technical_text());
  });
  const double unzip_test = timed([&] { run(fmt::format("unzip -tqq '{}'", created->path.string())); });

  const fs::path archive = work / "restore-me.tolvane-backup";
  fs::rename(created->path, archive);
  warm(work);
  tolvane::backup::BackupResult<tolvane::backup::RestoreOutcome> restored =
      tolvane::backup::backup_failure(tolvane::backup::BackupErrorKind::Io);
  const double restore = timed([&] { restored = tolvane::backup::restore_backup_archive(paths, archive); });
  if (!restored) throw std::runtime_error(restored.error().technical_text());

  std::cout << fmt::format("archive {:.0f} MB, Info-ZIP archive {:.0f} MB\n", fs::file_size(archive) / 1e6,
                           fs::file_size(zipped) / 1e6);
  std::cout << fmt::format("backup   {:7.2f} s   zip -r -6 {:7.2f} s   ratio {:.2f}\n", backup, zip, backup / zip);
  std::cout << fmt::format("verify   {:7.2f} s   unzip -t  {:7.2f} s   ratio {:.2f}\n", verify, unzip_test,
                           verify / unzip_test);
  std::cout << fmt::format("restore  {:7.2f} s   (verification, extraction, checks, safety backup, swap)\n", restore);
  fs::remove_all(work);
  return 0;
} catch (const std::exception& error) {
  std::cerr << error.what() << "\n";
  return 1;
}
