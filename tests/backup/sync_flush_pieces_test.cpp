/*
 * Checks that an archive entry inflated in pieces, cut at sync-flush markers, gives the bytes that
 * one reading from start to end gives, or is reported as untrusted. The helpers build deflate
 * streams of several makes and pack each as the one entry of its own archive. One test hands those
 * streams straight to the piecewise inflater; the others extract entries to files, sound ones and
 * damaged ones, and compare the bytes or the errors. The last test takes the same two paths with
 * the database of a real backup.
 */
#include "backup/sync_flush_pieces.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "backup/archive_builder.h"
#include "backup/archive_verification.h"
#include "backup/backup_fixture.h"
#include "backup/backup_writer.h"
#include "backup/payload_writer.h"
#include "backup/raw_zip.h"
#include "backup/restore_staging.h"
#include "backup/zip_writer.h"
#include "util/file_descriptor.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::mixed_bytes;
using testing::read_file;
using testing::write_file;

constexpr std::size_t kOneMiB = 1024 * 1024;
// Must stay above 1: the damage test passes 1 to get the reading from start to end that it
// compares with.
constexpr unsigned kSideBySide = 3;
constexpr const char* kPieceEntry = "payload.bin";

// Returns a view, not a copy, so `text` must outlive the span.
std::span<const std::byte> bytes_of(std::string_view text) { return std::as_bytes(std::span(text)); }

// crc32_z takes its length as a size_t, so the size needs no narrowing; the CRC starts from 0.
std::uint32_t crc32_of(std::string_view text) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

// Bytes without a zero among them, so that they never hold a sync-flush marker.
std::string noise_without_markers(std::size_t size) {
  // The fixed seed makes the same bytes in every run. The remainder is 0 to 254, so adding 1 gives
  // 1 to 255 and never a zero.
  std::mt19937 random(29);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(1 + random() % 255);
  return bytes;
}

// `bytes` deflated as one stream, sync-flushed every `flush_every` bytes (never
// when 0), so that its blocks may refer back across the flushes; ended unless
// `finish` is false.
std::string deflated_in_one_stream(std::string_view bytes, std::size_t flush_every, bool finish = true) {
  z_stream stream{};
  // Negative window bits ask for a raw deflate stream with a 32 KiB window and no zlib header or
  // trailer, which is the form a ZIP entry holds.
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out;
  std::size_t at = 0;
  // The body runs once even for empty input, so that an empty stream is still flushed or ended.
  do {
    const std::size_t step = flush_every == 0 ? bytes.size() - at : std::min(flush_every, bytes.size() - at);
    const bool end = at + step == bytes.size();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    stream.avail_in = static_cast<uInt>(step);
    std::vector<char> room(64 * 1024);
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. If the output happened to end exactly at the buffer's end, the extra call may
    // report Z_BUF_ERROR, which does no harm; hence only Z_STREAM_ERROR fails the check.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(room.data());
      stream.avail_out = static_cast<uInt>(room.size());
      EXPECT_NE(deflate(&stream, end && finish ? Z_FINISH : Z_SYNC_FLUSH), Z_STREAM_ERROR);
      out.append(room.data(), room.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    at += step;
  } while (at < bytes.size());
  // The result is not checked, because zlib reports a data error when a stream is freed before its
  // end, as happens when `finish` is false.
  deflateEnd(&stream);
  return out;
}

// A deflate block, not the last, holding `bytes` (at most 65,535) as they are.
std::string stored_block(std::string_view bytes) {
  const auto length = static_cast<std::uint16_t>(bytes.size());
  // The first byte holds the "not last" bit, the type bits for a stored block and padding; the
  // length and its complement follow, low byte first. For 60,000 bytes (0xEA60) the header is 00
  // 60 EA 9F 15. An empty block's length fields would be 00 00 FF FF, the very bytes of a
  // sync-flush marker.
  std::string block{'\0', static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                    static_cast<char>(~length & 0xFF), static_cast<char>((~length >> 8) & 0xFF)};
  return block + std::string(bytes);
}

// `bytes` packed into an archive as the backup packs a file.
std::filesystem::path packed_by_payload_writer(const std::filesystem::path& folder, const std::string& bytes) {
  write_file(folder / "source.bin", bytes);
  const auto archive = folder / "writer.zip";
  FileDescriptor file(::open(archive.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ZipWriter zip(file.get());
  PayloadWriter payload(zip, kSideBySide);
  EXPECT_TRUE(payload.add_file(kPieceEntry, folder / "source.bin", BackupFileRole::attachment));
  EXPECT_TRUE(payload.finish());
  EXPECT_TRUE(zip.finish());
  return archive;
}

// An archive whose one entry is the raw deflate stream `compressed` of `original`.
std::filesystem::path packed_as_given(const std::filesystem::path& archive, const std::string& compressed,
                                      const std::string& original) {
  // Nothing here inflates `compressed`: the entry's CRC-32 and size are taken from `original`, so
  // the caller must pass a pair that belongs together.
  FileDescriptor file(::open(archive.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ZipWriter zip(file.get());
  EXPECT_TRUE(zip.begin_entry(kPieceEntry));
  EXPECT_TRUE(zip.write_compressed(bytes_of(compressed)));
  EXPECT_TRUE(zip.end_entry(crc32_of(original), compressed.size(), original.size()));
  EXPECT_TRUE(zip.finish());
  return archive;
}

// What `stream` gives, to its end.
std::string read_to_end(ZipEntryStream& stream) {
  std::string bytes;
  std::vector<std::byte> block(kOneMiB);
  for (;;) {
    // A read of 0 bytes is the end. A failed read marks the test as failed and returns what came
    // before it, so the loop ends either way.
    auto got = stream.read(block);
    EXPECT_TRUE(got.has_value());
    if (!got || *got == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(block.data()), *got);
  }
}

// The entry at `index` of `reader` inflated in pieces, with the bytes taken.
struct TakenInPieces {
  BackupResult<InflatedStream> inflated;
  std::string taken;
};
TakenInPieces inflate_entry_in_pieces(const ZipReader& reader, std::uint64_t index, std::uint64_t most_bytes) {
  auto stored = reader.open_stored_bytes(index);
  if (!stored) return {Unexpected(std::move(stored).error()), {}};
  // Filled from two sides: the sink appends to `taken` while the pieces are inflated, and
  // `inflated` is set once the call returns. After an error `taken` therefore still holds the
  // bytes given before it.
  TakenInPieces out{InflatedStream{}, {}};
  out.inflated = inflate_sync_flushed_stream(
      [&stored](std::span<std::byte> block) { return stored->read(block); }, kSideBySide, most_bytes,
      [&out](std::span<const std::byte> bytes) {
        out.taken.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return BackupResult<void>();
      });
  return out;
}

struct StreamCase {
  std::string name;
  std::filesystem::path archive;
  std::string original;
  // Whether the pieces are expected to inflate alone, leaving `untrusted` empty. When false, the
  // inflater must give a reason there.
  bool proves_itself;
};

// Entries of 17 MiB and more, large enough to be unpacked in pieces, in
// streams of several makes.
std::vector<StreamCase> stream_cases(const std::filesystem::path& folder) {
  std::vector<StreamCase> cases;
  const std::string mixed = mixed_bytes(17 * kOneMiB + 17);
  cases.push_back({"the payload writer's blocks", packed_by_payload_writer(folder, mixed), mixed, true});

  // Past 256 KiB of stored noise, stored bytes that hold a marker and, after
  // it, a deflate stream of their own, then the payload writer's blocks: cut
  // at the marker, both sides inflate alone, but the first ends inside a block.
  const std::string before = noise_without_markers(5 * 60'000);
  std::string compressed;
  for (std::size_t at = 0; at < before.size(); at += 60'000) compressed += stored_block(before.substr(at, 60'000));
  const std::string marker("\x00\x00\xFF\xFF", 4);
  // Left unfinished, so it ends on a byte boundary without a last block, and an inflater started
  // after the marker runs on into the writer's blocks. It would give 4,000 times 'y' and then
  // `mixed`, whereas the true stream gives the bytes of `inner` as they stand.
  const std::string inner = deflated_in_one_stream(std::string(4000, 'y'), 0, false);
  compressed += stored_block(marker + inner);
  auto reader = ZipReader::open(cases[0].archive);
  // Reads the entry's bytes still compressed, so that they can be appended as further deflate
  // blocks; their last block ends the whole stream.
  auto writer_stream = reader->open_stored_bytes(0);
  compressed += read_to_end(*writer_stream);
  const std::string chance = before + marker + inner + mixed;
  cases.push_back({"a marker inside stored bytes that hold a deflate stream",
                   packed_as_given(folder / "chance.zip", compressed, chance), chance, false});

  // The phrase is 32 bytes long, so deflate finds its matches close behind. A sync flush keeps
  // that history, and a block after a flush may point to bytes before it, which a piece inflated
  // alone does not have.
  std::string text;
  while (text.size() < 17 * kOneMiB) text += "rabies certificate poodle nails ";
  cases.push_back({"one stream flushed every MiB, referring back across the flushes",
                   packed_as_given(folder / "one-stream.zip", deflated_in_one_stream(text, kOneMiB), text), text,
                   false});

  // Such noise hardly compresses, and deflate may store it as it is; without zeros, even stored
  // blocks bring in no marker.
  const std::string noise = noise_without_markers(17 * kOneMiB);
  cases.push_back({"one stream never flushed",
                   packed_as_given(folder / "unflushed.zip", deflated_in_one_stream(noise, 0), noise), noise, false});
  return cases;
}

TEST(SyncFlushedStream, IsTrustedOnlyWhenEveryPieceInflatesAloneAndNeverGivesAByteOfAnotherStream) {
  tolvane::testing::TempDir folder;
  for (const StreamCase& c : stream_cases(folder.path())) {
    auto reader = ZipReader::open(c.archive);
    ASSERT_TRUE(reader) << c.name;
    auto [inflated, taken] = inflate_entry_in_pieces(*reader, 0, c.original.size());
    ASSERT_TRUE(inflated) << c.name << ": " << inflated.error().technical_text();
    EXPECT_EQ(inflated->untrusted.empty(), c.proves_itself) << c.name << ": " << inflated->untrusted;
    // Holds for the untrusted streams too: `taken` may stop short, but what was given must be
    // right. In the case with the planted marker, a single 'y' taken from the inner stream would
    // break the prefix.
    EXPECT_TRUE(std::string_view(c.original).starts_with(taken)) << c.name << ": only bytes of the stream are taken";
    if (!c.proves_itself) continue;
    EXPECT_TRUE(taken == c.original) << c.name;
    // Guards against a pass in which the stream was never really split.
    EXPECT_GT(inflated->pieces, 4u) << c.name;
    EXPECT_EQ(inflated->crc32, crc32_of(c.original)) << c.name;
    EXPECT_EQ(inflated->digest.sha256, sha256_hex_of_bytes(c.original)) << c.name;
  }
}

BackupFileManifest manifest_entry_of(const std::string& bytes) {
  return {kPieceEntry, BackupFileRole::attachment, bytes.size(), sha256_hex_of_bytes(bytes)};
}

// Streams whose pieces cannot be trusted must come out whole as well. Progress is summed over the
// entire extraction, so bytes told once from the pieces and again from a second reading would push
// `told` past the entry's size.
TEST(StagedEntry, AnEntryOfAnyMakeIsUnpackedByteForByteAndEachByteToldOnce) {
  tolvane::testing::TempDir folder;
  int made = 0;
  for (const StreamCase& c : stream_cases(folder.path())) {
    auto reader = ZipReader::open(c.archive);
    ASSERT_TRUE(reader) << c.name;
    const auto target = folder / ("staged-" + std::to_string(++made));
    std::uint64_t told = 0;
    auto extracted = extract_zip_entry_to_file(*reader, manifest_entry_of(c.original), target, kSideBySide,
                                               [&told](std::uint64_t bytes) { told += bytes; });
    ASSERT_TRUE(extracted) << c.name << ": " << extracted.error().technical_text();
    EXPECT_TRUE(read_file(target) == c.original) << c.name;
    EXPECT_EQ(told, c.original.size()) << c.name;
  }
}

// Overwrites `width` bytes in place, lowest first: 0x01020304 with width 4 becomes 04 03 02 01.
// The caller keeps `at + width` within the string and `width` at 8 or less.
void patch_little_endian(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(StagedEntry, ADamagedEntryIsRefusedInPiecesAsReadingItFromStartToEndRefusesIt) {
  tolvane::testing::TempDir folder;
  const std::string original = mixed_bytes(17 * kOneMiB + 17);
  const std::string good = read_file(packed_by_payload_writer(folder.path(), original));
  const testing::RawEntry entry = testing::parse_raw_zip(good).entries.at(0);
  // The ZIP64 field, the only extra field, begins with the size.
  const std::size_t local_size = entry.local_offset + 30 + entry.local.name.size() + 4;
  const std::size_t central_size = entry.central_offset + 46 + entry.central.name.size() + 4;
  const struct {
    const char* name;
    // Gets both the archive's bytes and the manifest entry, as a case may spoil either one or both
    // together.
    std::function<void(std::string& archive, BackupFileManifest& file)> damage;
    BackupErrorKind kind;
  } cases[] = {
      {"a byte changed inside a block",
       [&](std::string& archive, BackupFileManifest&) {
         archive[entry.data_offset + entry.compressed_size / 2] ^= 0x5a;
       },
       BackupErrorKind::Io},
      {"a CRC-32 other than the bytes'",
       [&](std::string& archive, BackupFileManifest&) {
         // The CRC-32 lies 14 bytes into the local header and 16 into the central one. Both copies
         // change alike, so the headers still agree with each other and only the inflated bytes
         // contradict them.
         patch_little_endian(archive, entry.local_offset + 14, entry.local.crc32 ^ 1, 4);
         patch_little_endian(archive, entry.central_offset + 16, entry.central.crc32 ^ 1, 4);
       },
       BackupErrorKind::Io},
      {"a size past the stream's end",
       [&](std::string& archive, BackupFileManifest& file) {
         // Both headers and the manifest claim 17,825,810 bytes while the stream gives 17,825,809,
         // so the shortfall shows only when the stream ends.
         patch_little_endian(archive, local_size, original.size() + 1, 8);
         patch_little_endian(archive, central_size, original.size() + 1, 8);
         file.size_bytes = original.size() + 1;
       },
       BackupErrorKind::ChecksumMismatch},
      {"a digest other than the manifest's",
       [](std::string&, BackupFileManifest& file) { file.sha256 = sha256_hex_of_bytes("other bytes"); },
       BackupErrorKind::ChecksumMismatch},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh copies, so damage does not add up from one to the next.
    std::string archive = good;
    BackupFileManifest file = manifest_entry_of(original);
    c.damage(archive, file);
    write_file(folder / "damaged.zip", archive);
    auto reader = ZipReader::open(folder / "damaged.zip");
    ASSERT_TRUE(reader) << c.name;
    std::filesystem::remove_all(folder / "staged");
    auto in_pieces = extract_zip_entry_to_file(*reader, file, folder / "staged/in-pieces", kSideBySide);
    auto whole = extract_zip_entry_to_file(*reader, file, folder / "staged/whole", 1);
    ASSERT_FALSE(in_pieces) << c.name;
    ASSERT_FALSE(whole) << c.name;
    // The kind is held against the table as well as against the other reading, since two readings
    // that were wrong in the same way would still agree.
    EXPECT_EQ(in_pieces.error().kind, c.kind) << c.name << ": " << in_pieces.error().technical_text();
    EXPECT_EQ(in_pieces.error().kind, whole.error().kind) << c.name;
    EXPECT_EQ(in_pieces.error().technical_text(), whole.error().technical_text()) << c.name;
  }
}

class PiecewiseRestoreTest : public testing::BackupFixture {};

TEST_F(PiecewiseRestoreTest, ABackupsLargeDatabaseIsUnpackedInPiecesByteForByte) {
  // Each of 400 clients gets 12,000 random bytes as 24,000 hex digits, 9,600,000 characters that
  // repeat little. The size of the whole database is asserted below, not assumed.
  connect().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
      "INSERT INTO clients (first_name, last_name, internal_notes) "
      "SELECT 'Client ' || i, 'Tester', hex(randomblob(12000)) FROM n");
  auto created = write_backup_archive(paths_, BackupKind::manual, kSideBySide);
  ASSERT_TRUE(created) << created.error().technical_text();
  auto verified = open_verified_backup_archive(created->path);
  ASSERT_TRUE(verified) << verified.error().technical_text();
  auto entries = testing::read_archive_entries(created->path);
  const std::string& database = testing::entry_named(entries, std::string(kDatabaseEntry)).content;
  // Stops the test here, because with a smaller database the checks on pieces would prove nothing.
  ASSERT_GT(database.size(), 16 * kOneMiB) << "large enough to be unpacked in pieces";

  auto index = verified->archive.locate(kDatabaseEntry);
  ASSERT_TRUE(index);
  auto [inflated, taken] = inflate_entry_in_pieces(verified->archive, *index, database.size());
  ASSERT_TRUE(inflated) << inflated.error().technical_text();
  EXPECT_EQ(inflated->untrusted, "");
  EXPECT_GT(inflated->pieces, 4u);

  // Now the whole staging path runs on the same archive, and its file is compared with the content
  // read separately above.
  auto staged = extract_staged_payload(created->path, verified->manifest, paths_.data_directory, kSideBySide);
  ASSERT_TRUE(staged) << staged.error().technical_text();
  EXPECT_TRUE(read_file(staged->database) == database);
}

}  // namespace
}  // namespace tolvane::backup
