/*
 * Packs payloads into zip archives and proves three things: the entries read back unchanged
 * through libzip and the unzip command, changed bytes are refused, and a running backup reports
 * its progress. The block tests go through `pack`, which keeps the writer's own list of entries
 * beside the archive path. That list gives the block checks and `damage_block` the place of a
 * block in the file, so it must come from the same run that wrote the archive. The progress test
 * stands apart: it samples the activity from a second thread while a real backup runs.
 */
#include "backup/block_check.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backup/archive_builder.h"
#include "backup/archive_verification.h"
#include "backup/backup_activity.h"
#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "backup/digest.h"
#include "backup/payload_writer.h"
#include "backup/whole_archive_check.h"
#include "backup/zip_writer.h"
#include "util/file_descriptor.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::mixed_bytes;
using testing::read_file;
using testing::write_file;

// The block length the tests count on: a payload takes one block per MiB begun, and an empty
// payload still takes one.
constexpr std::size_t kMiB = 1024 * 1024;

// `written` describes the bytes of `archive` as they were packed; once the file is damaged it
// still gives the original offsets and sizes.
struct Packed {
  std::filesystem::path archive;
  std::vector<WrittenEntry> written;
};

// One entry "payload.bin" holding `bytes`, packed as the backup packs a file.
Packed pack(const std::filesystem::path& folder, const std::string& bytes) {
  write_file(folder / "payload.bin", bytes);
  Packed packed{folder / "packed.zip", {}};
  // O_TRUNC lets a test pack twice into one folder: the second call starts from an empty file,
  // with nothing left of an earlier damaged archive.
  FileDescriptor file(::open(packed.archive.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ZipWriter zip(file.get());
  PayloadWriter payload(zip, 3);
  EXPECT_TRUE(payload.add_file("payload.bin", folder / "payload.bin", BackupFileRole::attachment));
  // The payload writer writes through `zip`, so it finishes first, and the entries are read once
  // both are done.
  EXPECT_TRUE(payload.finish());
  EXPECT_TRUE(zip.finish());
  packed.written = payload.written_entries();
  return packed;
}

BackupFileManifest manifest_file(const std::string& bytes) {
  return {"payload.bin", BackupFileRole::attachment, bytes.size(), sha256_hex_of_bytes(bytes)};
}

std::string read_through_libzip(const std::filesystem::path& archive) {
  return testing::read_archive_entries(archive).at(0).content;
}

// What Debian's unzip extracts of the entry; empty when it refuses the archive.
std::string read_through_unzip(const std::filesystem::path& archive) {
  const auto out = archive.parent_path() / "unzipped.bin";
  const std::string command =
      fmt::format("unzip -p '{}' payload.bin > '{}' 2>/dev/null", archive.string(), out.string());
  // An entry of no bytes also comes back as an empty string, so the caller asks
  // `unzip_tests_clean` too, to tell it from a refusal.
  if (std::system(command.c_str()) != 0) return {};
  return read_file(out);
}

bool unzip_tests_clean(const std::filesystem::path& archive) {
  return std::system(fmt::format("unzip -tqq '{}' > /dev/null 2>&1", archive.string()).c_str()) == 0;
}

// An archive that cannot be opened comes back as that error, not as a test failure here;
// `is_damage` then decides whether the error counts as damage.
BackupResult<void> check(const Packed& packed, const BackupFileManifest& file) {
  auto reader = ZipReader::open(packed.archive);
  if (!reader) return Unexpected(std::move(reader).error());
  return check_entry_blocks(packed.archive, *reader, packed.written.at(0), file, 3);
}

TEST(ParallelDeflatedEntry, InflatesByteForByteInEveryReaderAndPassesItsBlockCheck) {
  const struct {
    const char* name;
    std::size_t size;
    // Sizes sit on both sides of a block boundary: 1 MiB gives 1 block, 1 MiB + 1 gives 2, and 17
    // MiB + 17 gives 17 full blocks and one of 17 bytes, 18 in all.
    std::size_t blocks;
  } cases[] = {
      {"empty", 0, 1},
      {"one byte", 1, 1},
      {"a few kilobytes", 5000, 1},
      {"exactly one block", kMiB, 1},
      {"one byte past a block", kMiB + 1, 2},
      {"one byte short of three blocks", 3 * kMiB - 1, 3},
      {"many blocks", 17 * kMiB + 17, 18},
  };
  for (const auto& c : cases) {
    tolvane::testing::TempDir folder;
    const std::string bytes = mixed_bytes(c.size);
    const Packed packed = pack(folder.path(), bytes);
    ASSERT_EQ(packed.written.size(), 1u) << c.name;
    EXPECT_EQ(packed.written[0].blocks.size(), c.blocks) << c.name;
    EXPECT_TRUE(read_through_libzip(packed.archive) == bytes) << c.name;
    EXPECT_TRUE(unzip_tests_clean(packed.archive)) << c.name;
    EXPECT_TRUE(read_through_unzip(packed.archive) == bytes) << c.name;
    auto checked = check(packed, manifest_file(bytes));
    // The streamed text is evaluated only when the expectation fails, so `error()` is not called
    // on a success.
    EXPECT_TRUE(checked) << c.name << ": " << checked.error().technical_text();
  }
}

// A changed compressed byte may stop the read or yield other bytes, so both errors count as
// damage. An Io error with another context does not, or a test could pass for an unrelated
// failure.
bool is_damage(const BackupResult<void>& checked) {
  if (checked) return false;
  const BackupError& error = checked.error();
  return error.kind == BackupErrorKind::ChecksumMismatch ||
         (error.kind == BackupErrorKind::Io && error.io_context == "reading backup payload");
}

// Changes one byte in the middle of the entry's block `block`.
void damage_block(const Packed& packed, std::size_t block) {
  const WrittenEntry& entry = packed.written.at(0);
  // Blocks lie back to back from `data_offset`. With compressed sizes 100, 80 and 60, block 2
  // starts 180 bytes in and the changed byte is at 180 + 30 = 210. `block` must be below the
  // number of blocks.
  std::uint64_t offset = entry.data_offset;
  for (std::size_t i = 0; i < block; ++i) offset += entry.blocks[i].compressed_size;
  offset += entry.blocks[block].compressed_size / 2;
  std::string bytes = read_file(packed.archive);
  // XOR with a nonzero value is sure to change the byte, and the file keeps its length, so the
  // offsets still hold.
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5a);
  write_file(packed.archive, bytes);
}

TEST(ParallelDeflatedEntry, ADamagedBlockOrADifferentDigestIsCaught) {
  tolvane::testing::TempDir folder;
  const std::string bytes = mixed_bytes(17 * kMiB + 17);
  const Packed packed = pack(folder.path(), bytes);

  // The archive is intact here and only the expected digest differs, so nothing but a checksum
  // mismatch will do.
  BackupFileManifest other = manifest_file(bytes);
  other.sha256 = sha256_hex_of_bytes("other bytes");
  auto wrong_digest = check(packed, other);
  ASSERT_FALSE(wrong_digest);
  EXPECT_EQ(wrong_digest.error().kind, BackupErrorKind::ChecksumMismatch);

  // The first, a middle and the last of the 18 blocks; the last holds only 17 bytes of the
  // payload.
  for (const std::size_t block : {std::size_t{0}, std::size_t{9}, std::size_t{17}}) {
    const Packed damaged = pack(folder.path(), bytes);
    damage_block(damaged, block);
    EXPECT_TRUE(is_damage(check(damaged, manifest_file(bytes)))) << "block " << block;
    EXPECT_FALSE(unzip_tests_clean(damaged.archive)) << "block " << block << ": unzip agrees it is damaged";
  }
}

class WholeArchiveBlocksTest : public testing::BackupFixture {};

// A real backup whose photo is large enough to be checked block by block,
// written again as the writer writes it, so that its blocks are known.
Packed repacked_backup(testing::ShopDirectory& shop, const std::string& photo) {
  shop.add_attachment("pet/1/photo.jpg", photo);
  auto created = write_backup_archive(shop.paths_, BackupKind::manual, 2);
  EXPECT_TRUE(created) << created.error().technical_text();
  const auto folder = shop.directory_.path();
  write_file(folder / "photo.jpg", photo);
  Packed packed{folder / "repacked.tolvane-backup", {}};
  FileDescriptor file(::open(packed.archive.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ZipWriter zip(file.get());
  PayloadWriter payload(zip, 2);
  for (const auto& entry : testing::read_archive_entries(created->path)) {
    // Only the photo goes through `add_file`, from its copy on disk; the test later finds it as
    // the first entry with more than one block.
    const bool photo_entry = entry.name == "attachments/pet/1/photo.jpg";
    EXPECT_TRUE(photo_entry ? payload.add_file(entry.name, folder / "photo.jpg", BackupFileRole::attachment).has_value()
                            : payload.add_bytes(entry.name, entry.content).has_value());
  }
  EXPECT_TRUE(payload.finish());
  EXPECT_TRUE(zip.finish());
  packed.written = payload.written_entries();
  return packed;
}

TEST_F(WholeArchiveBlocksTest, TheWholeArchiveCheckCatchesADamagedBlockOfALargeEntry) {
  const Packed packed = repacked_backup(*this, mixed_bytes(20 * kMiB));
  // The untouched archive must pass first, so that the later refusal can only come from the
  // damage.
  auto proven = prove_whole_archive(packed.archive, 2, packed.written);
  ASSERT_TRUE(proven) << proven.error().technical_text();

  // `damage_block` works on the first written entry, so this copy lists the photo alone. Its path
  // is still that of `packed`, so the damage lands in the archive checked below.
  Packed damaged = packed;
  const auto photo = std::find_if(packed.written.begin(), packed.written.end(),
                                  [](const WrittenEntry& entry) { return entry.blocks.size() > 1; });
  ASSERT_NE(photo, packed.written.end());
  damaged.written = {*photo};
  damage_block(damaged, 11);
  auto refused = prove_whole_archive(packed.archive, 2, packed.written);
  // `is_damage` takes a result without a value, so only the error is carried over.
  ASSERT_TRUE(is_damage(refused.has_value() ? BackupResult<void>() : Unexpected(refused.error())));
  EXPECT_NE(refused.error().technical_text().find("attachments/pet/1/photo.jpg"), std::string::npos)
      << refused.error().technical_text();
}

class BackupProgressTest : public testing::BackupFixture {};

TEST_F(BackupProgressTest, PackingIsSeenToAdvanceWhileABackupRuns) {
  add_attachment("pet/1/photo.jpg", mixed_bytes(32 * kMiB));
  std::atomic<bool> finished{false};
  std::vector<BackupActivity> seen;
  std::jthread watcher([&] {
    // The loop watches `finished` alone, not the thread's stop token: the flag must be set before
    // the test can leave this scope, or the jthread's destructor would wait forever.
    while (!finished) {
      const auto now = current_backup_activity(paths_.data_directory);
      if (now && now->stage == BackupStage::packing && (seen.empty() || seen.back().bytes_done != now->bytes_done))
        seen.push_back(*now);
    }
  });
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  finished = true;
  // `seen` has no lock; it may be read only after this join.
  watcher.join();
  ASSERT_TRUE(created) << created.error().technical_text();
  ASSERT_GE(seen.size(), 2u) << "packing seen at two points at least";
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].kind, BackupKind::manual);
    EXPECT_GT(seen[i].bytes_total, 32 * kMiB);
    EXPECT_LE(seen[i].bytes_done, seen[i].bytes_total);
    // The watcher skips a sample equal to the last one, so this fails only if the count went down.
    if (i > 0) EXPECT_GT(seen[i].bytes_done, seen[i - 1].bytes_done) << "never going back";
  }
}

}  // namespace
}  // namespace tolvane::backup
