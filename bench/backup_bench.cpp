// Backup, verification and restore of the large shop, each beside its floor,
// measured in one run:
//
//   tolvane-backup-bench [--benchmark_filter=...] [--benchmark_enable_random_interleaving=true]
//                        [--benchmark_repetitions=3]
//
// (interleaving on a shared machine, so that ours and the floor meet the same load)
//
//   backup/ours        write_backup_archive: the database copy and its check,
//                      packing, syncing, the whole-archive check, publishing
//   backup/floor       what every backup must do, through the plain SQLite C
//                      API and zlib: SQLite's online copy of the live file, then
//                      the checks of that copy shared out side by side as ours
//                      shares them, beside the copy and the attachments hashed,
//                      deflated in the same blocks, written, synced and read
//                      back once for the archive's digest (backup_floor.h).
//                      It gets as many threads as our backup: the count
//                      default_compression_threads() gives (every usable core,
//                      at most 8, at the bench's normal priority) for deflating
//                      and as many for checking, as ours has each
//   verify/ours        what a restore checks first: open_verified_backup_archive
//                      and verify_archive_payload
//   verify/unzip_t     unzip -t of the same archive (Info-ZIP, one thread)
//   restore/ours       restore_backup_archive, the whole job, safety backup included
//   step/extract       the restore's reading of the archive: every entry unpacked
//                      into a staging folder and proven against the manifest
//   step/...           the backup's steps one by one, to tell where its time goes:
//                      copy_database (online backup into a new file), inspect
//                      (integrity and foreign-key check of that copy), pack
//                      (reading, hashing and compressing the payload into the
//                      ZIP), sync (flushing the packed archive to the disk),
//                      prove (the whole-archive check's reading back: the
//                      database entry block by block beside the whole file's
//                      digest)
//
// The shop is a working copy of the large shop of large_shop.h with a few
// hundred attachments (photos that do not compress, documents that do) and
// their rows. The load average is printed before and after, since the machine
// may be shared: on a busy machine read the ratios (backup/ours ÷ backup/floor,
// restore/ours ÷ backup/ours), not the seconds.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backup/archive_verification.h"
#include "backup/backup_writer.h"
#include "backup/block_check.h"
#include "backup/database_inspection.h"
#include "backup/payload_writer.h"
#include "backup/restore_job.h"
#include "backup/restore_staging.h"
#include "backup/zip_writer.h"
#include "backup_floor.h"
#include "database/connection.h"
#include "large_shop.h"
#include "median_reporter.h"
#include "runtime/state.h"
#include "util/sha256.h"

namespace tolvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPhotos = 300;
constexpr std::size_t kPhotoBytes = 300 * 1024;
constexpr std::size_t kDocuments = 200;
constexpr std::size_t kDocumentBytes = 100 * 1024;

runtime::BackupPaths paths;
fs::path scratch;       // files a step writes, beside the shop
fs::path kept_archive;  // the archive verify and restore read
std::uint64_t kept_archive_bytes = 0;
std::uint64_t floor_archive_bytes = 0;
std::uint64_t payload_bytes = 0;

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

// The photos and documents, each with its attachments row.
void write_attachments() {
  std::mt19937 random(20240614);
  auto connection = database::open_connection(paths.database_file);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  database::Transaction transaction(*connection);
  auto insert = connection->prepare(
      "INSERT INTO attachments (relative_path, original_filename, media_type, byte_size, sha256) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  const auto add = [&](const std::string& relative, const std::string& media_type, const std::string& bytes) {
    const fs::path file = paths.attachments_directory / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    insert.bind_all(relative, file.filename().string(), media_type, static_cast<std::int64_t>(bytes.size()),
                    sha256_hex_of_bytes(bytes));
    insert.run();
    insert.reset();
  };
  for (std::size_t i = 0; i < kPhotos; ++i)
    add(fmt::format("pet/{:04}/photo-{}.jpg", i % 97, i), "image/jpeg", noise(random, kPhotoBytes));
  for (std::size_t i = 0; i < kDocuments; ++i)
    add(fmt::format("client/{:04}/document-{}.txt", i % 49, i), "text/plain", words(random, kDocumentBytes));
  transaction.commit();
  connection->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The payload files in archive order: the database, then the attachments.
std::vector<fs::path> payload_files(const fs::path& database) {
  std::vector<fs::path> files{database};
  std::vector<fs::path> attachments;
  for (const auto& entry : fs::recursive_directory_iterator(paths.attachments_directory))
    if (entry.is_regular_file()) attachments.push_back(entry.path());
  std::sort(attachments.begin(), attachments.end());
  files.insert(files.end(), attachments.begin(), attachments.end());
  return files;
}

std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads every payload file, so each step starts from a warm page cache.
void warm() {
  std::vector<char> buffer(1 << 20);
  for (const fs::path& file : payload_files(paths.database_file)) {
    std::ifstream in(file, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
  }
}

void remove_archives_but_kept() {
  for (const auto& entry : fs::directory_iterator(paths.backup_directory))
    if (entry.path() != kept_archive && entry.path().extension() == ".tolvane-backup") fs::remove(entry.path());
}

void fail_on(benchmark::State& state, const backup::BackupError& error) {
  state.SkipWithError(error.technical_text().c_str());
}

// Keeps `created` as the archive verify, restore and prove read.
void keep(const backup::BackupCreated& created) {
  if (!kept_archive.empty()) fs::remove(kept_archive);
  kept_archive = scratch / "kept.tolvane-backup";
  fs::rename(created.path, kept_archive);
  kept_archive_bytes = created.archive_size_bytes;
}

// The archive backup/ours kept, made first when that did not run.
void ensure_kept_archive() {
  if (!kept_archive.empty()) return;
  auto created = backup::write_backup_archive(paths, backup::BackupKind::manual);
  if (!created) throw std::runtime_error(created.error().technical_text());
  keep(*created);
}

void backup_ours(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    remove_archives_but_kept();
    warm();
    state.ResumeTiming();
    auto created = backup::write_backup_archive(paths, backup::BackupKind::manual);
    if (!created) return fail_on(state, created.error());
    state.PauseTiming();
    keep(*created);
    state.ResumeTiming();
  }
}

void backup_floor(benchmark::State& state) {
  std::vector<fs::path> attachments = payload_files(paths.database_file);
  attachments.erase(attachments.begin());
  for (auto _ : state) {
    state.PauseTiming();
    warm();
    state.ResumeTiming();
    try {
      const PackedPayload packed =
          run_backup_floor(paths.database_file, attachments, scratch, backup::default_compression_threads());
      floor_archive_bytes = packed.archive_bytes;
      payload_bytes = packed.input_bytes;
    } catch (const std::exception& error) {
      return state.SkipWithError(error.what());
    }
  }
  fs::remove(scratch / "floor.archive");
  fs::remove(scratch / "floor-copy.sqlite3");
}

void verify_ours(benchmark::State& state) {
  ensure_kept_archive();
  for (auto _ : state) {
    auto verified = backup::open_verified_backup_archive(kept_archive);
    if (!verified) return fail_on(state, verified.error());
    auto checked =
        backup::verify_archive_payload(kept_archive, verified->manifest, backup::default_compression_threads());
    if (!checked) return fail_on(state, checked.error());
  }
}

void verify_unzip_t(benchmark::State& state) {
  ensure_kept_archive();
  const std::string command = fmt::format("unzip -tqq '{}' > /dev/null", kept_archive.string());
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip -t refused the archive");
}

void restore_ours(benchmark::State& state) {
  ensure_kept_archive();
  for (auto _ : state) {
    state.PauseTiming();
    remove_archives_but_kept();
    warm();
    state.ResumeTiming();
    auto restored = backup::restore_backup_archive(paths, kept_archive);
    if (!restored) return fail_on(state, restored.error());
  }
  remove_archives_but_kept();
}

void step_extract(benchmark::State& state) {
  ensure_kept_archive();
  auto verified = backup::open_verified_backup_archive(kept_archive);
  if (!verified) return fail_on(state, verified.error());
  for (auto _ : state) {
    std::optional<backup::StagedPayload> staged;
    auto extracted = backup::extract_staged_payload(kept_archive, verified->manifest, scratch,
                                                    backup::default_compression_threads());
    if (!extracted) return fail_on(state, extracted.error());
    state.PauseTiming();
    staged.emplace(std::move(*extracted));
    staged.reset();  // the staging folder goes
    state.ResumeTiming();
  }
}

// The backup's database copy: every page in one step into a new file.
fs::path copy_database(const fs::path& into) {
  fs::remove(into);
  auto source = database::open_connection(paths.database_file);
  if (!source) throw std::runtime_error(source.error().technical_text());
  auto destination =
      database::open_plain_connection(into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
  backup::copy_database_snapshot(*source, destination);
  destination.exec("PRAGMA journal_mode = DELETE");
  return into;
}

void step_copy_database(benchmark::State& state) {
  for (auto _ : state) copy_database(scratch / "copy.sqlite3");
}

void step_inspect(benchmark::State& state) {
  const fs::path copy = copy_database(scratch / "copy.sqlite3");
  for (auto _ : state)
    if (auto inspected = backup::inspect_backup_database(copy, std::nullopt); !inspected)
      return fail_on(state, inspected.error());
}

// Packs the payload into `archive` as the backup does, keeping where its
// entries went in `written`; true when it went well.
bool pack(benchmark::State& state, const fs::path& database, const fs::path& archive, int& fd,
          std::vector<backup::WrittenEntry>* written = nullptr) {
  fs::remove(archive);
  fd = ::open(archive.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  backup::ZipWriter zip(fd);
  backup::PayloadWriter payload(zip, backup::default_compression_threads());
  const std::vector<fs::path> files = payload_files(database);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = i == 0 ? std::string("database/tolvane.sqlite3")
                                    : "attachments/" + fs::relative(files[i], paths.attachments_directory).string();
    if (auto added = payload.add_file(name, files[i], backup::BackupFileRole::attachment); !added) {
      fail_on(state, added.error());
      return false;
    }
  }
  if (auto finished = payload.finish(); !finished) {
    fail_on(state, finished.error());
    return false;
  }
  if (!zip.finish()) state.SkipWithError("could not finish the ZIP");
  if (written != nullptr) *written = payload.written_entries();
  return !state.error_occurred();
}

void step_pack(benchmark::State& state) {
  const fs::path copy = copy_database(scratch / "copy.sqlite3");
  const fs::path archive = scratch / "packed.zip";
  for (auto _ : state) {
    int fd = -1;
    const bool packed = pack(state, copy, archive, fd);
    state.PauseTiming();
    ::close(fd);
    state.ResumeTiming();
    if (!packed) return;
  }
  fs::remove(archive);
}

void step_sync(benchmark::State& state) {
  const fs::path copy = copy_database(scratch / "copy.sqlite3");
  const fs::path archive = scratch / "packed.zip";
  for (auto _ : state) {
    state.PauseTiming();
    int fd = -1;
    const bool packed = pack(state, copy, archive, fd);
    state.ResumeTiming();
    if (!packed) return;
    if (::fsync(fd) != 0) state.SkipWithError("fsync failed");
    state.PauseTiming();
    ::close(fd);
    state.ResumeTiming();
  }
  fs::remove(archive);
}

// The whole-archive check's reading back of the packed archive: the database
// entry block by block and the whole file's digest at once, as the writer's
// check reads them (the attachments, read whole several at once, are left out).
void step_prove(benchmark::State& state) {
  const fs::path copy = copy_database(scratch / "copy.sqlite3");
  const fs::path archive = scratch / "packed.zip";
  int fd = -1;
  std::vector<backup::WrittenEntry> written;
  if (!pack(state, copy, archive, fd, &written)) return;
  ::close(fd);
  const std::string sha256 = sha256_hex_of_bytes(read_whole(copy));
  const backup::BackupFileManifest database{written.front().name, backup::BackupFileRole::database, fs::file_size(copy),
                                            sha256};
  for (auto _ : state) {
    auto digest = std::async(std::launch::async, [&] {
      return backup::sha256_of_file(archive, backup::kNoLimit, "archive", "opening file for checksum");
    });
    auto reader = backup::ZipReader::open(archive);
    if (!reader) return fail_on(state, reader.error());
    auto checked =
        backup::check_entry_blocks(archive, *reader, written.front(), database, backup::default_compression_threads());
    if (!checked) return fail_on(state, checked.error());
    if (auto read = digest.get(); !read) return fail_on(state, read.error());
  }
  fs::remove(archive);
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return fmt::format("{} {} {}", one, five, fifteen);
}

class Summary : public MedianReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << fmt::format(
        "payload {:.0f} MB; archive {:.0f} MB, floor's {:.0f} MB; {} cores; {} threads deflate and as many check, "
        "in ours and in the floor\n",
        payload_bytes / 1e6, kept_archive_bytes / 1e6, floor_archive_bytes / 1e6, std::thread::hardware_concurrency(),
        backup::default_compression_threads());
    const double backup = median("backup/ours");
    const double floor = median("backup/floor");
    if (backup > 0 && floor > 0) std::cout << fmt::format("backup/ours ÷ backup/floor = {:.2f}\n", backup / floor);
    if (backup > 0 && median("restore/ours") > 0)
      std::cout << fmt::format("restore/ours ÷ backup/ours = {:.2f}\n", median("restore/ours") / backup);
    const double unzip = median("verify/unzip_t");
    if (unzip > 0) std::cout << fmt::format("verify/ours ÷ verify/unzip_t = {:.2f}\n", median("verify/ours") / unzip);
    std::cout << "load average after: " << load_average() << "\n";
  }
};

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
  using namespace tolvane::bench;
  // Three repetitions each, unless --benchmark_repetitions asks for others.
  const bool repetitions_asked = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::string_view(argument).starts_with("--benchmark_repetitions");
  });
  benchmark::Initialize(&argc, argv);
  const fs::path database = working_copy(pristine_large_shop(argv[0]), "tolvane-backup-bench");
  const fs::path data = database.parent_path();
  paths = {database, data, database, data / "attachments", data / "backups"};
  scratch = data / "scratch";
  fs::create_directories(paths.backup_directory);
  fs::create_directories(scratch);
  write_attachments();
  std::cout << fmt::format("database {:.0f} MB, {} attachments; load average before: {}\n",
                           fs::file_size(paths.database_file) / 1e6, kPhotos + kDocuments, load_average());

  // backup/ours first: verify, restore and prove read the archive it keeps.
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"backup/ours", &backup_ours},
      {"backup/floor", &backup_floor},
      {"verify/ours", &verify_ours},
      {"verify/unzip_t", &verify_unzip_t},
      {"restore/ours", &restore_ours},
      {"step/extract", &step_extract},
      {"step/copy_database", &step_copy_database},
      {"step/inspect", &step_inspect},
      {"step/pack", &step_pack},
      {"step/sync", &step_sync},
      {"step/prove", &step_prove},
  };
  for (const auto& [name, run] : runs) {
    auto* registered =
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    if (!repetitions_asked) registered->Repetitions(3);
  }
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  return 0;
}
