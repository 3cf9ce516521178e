/*
 * Runs whole backups against a shop directory and compares three traces of each run: the archive's
 * bytes, the rows in backup_history and the names left in the backup folder. A test first arranges
 * clients, settings and attachments through the fixture, then calls run_backup_under_lock, then
 * reads the results back; the fixture's paths_ ties these steps together. Two parameterized groups
 * vary only the arrangement, one for shops whose backup must fail and one for attachments that are
 * left out while the backup still completes. Further tests cover locking, concurrent saves, file
 * naming and the removal of old automatic archives.
 */
#include "backup/backup_writer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "backup/archive_verification.h"
#include "backup/backup_fixture.h"
#include "backup/backup_history.h"
#include "backup/backup_retention.h"
#include "backup/operation_lock.h"
#include "backup/raw_zip.h"
#include "database/database_test_support.h"
#include "database/schema.h"
#include "repository/core/repository_connection.h"
#include "util/json.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

using testing::names_in;
using testing::read_file;

// The decompressed content of every entry, read through the ZIP reader.
std::map<std::string, std::string> entry_contents(const std::filesystem::path& archive_path) {
  auto archive = ZipReader::open(archive_path);
  EXPECT_TRUE(archive);
  std::map<std::string, std::string> contents;
  // EXPECT_TRUE does not stop the function, so the loop tests the archive again on each pass. A
  // failed open gives an empty map, and a caller's at() then throws instead of comparing against
  // nothing.
  for (std::uint64_t i = 0; archive && i < archive->entry_count(); ++i) {
    const auto entry = archive->entry(i);
    std::string bytes;
    // The callback gets the entry in blocks and must append them in order; the empty result it
    // returns reports success to the reader. Here the digest only shows whether streaming
    // succeeded, and callers that care about hashes compute them from the collected bytes.
    auto digest = stream_zip_entry(*archive, i, entry->name, kNoLimit, [&](std::span<const std::byte> block) {
      bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
      return BackupResult<void>();
    });
    EXPECT_TRUE(digest) << entry->name;
    contents[entry->name] = bytes;
  }
  return contents;
}

class BackupWriterTest : public testing::BackupFixture {
 protected:
  std::int64_t count(const std::string& sql) const { return connect().query_int64(sql); }
};

TEST_F(BackupWriterTest, TheArchiveHoldsItsEntriesInOrderWithTheFormatsOptions) {
  add_client("Maple");
  store_setting("backups.schedule", "\"daily\"");
  // The distinct ending after 200,000 equal characters makes a cut-off tail visible when the
  // content is compared below. The photo in pet/b is also added before the document in pet/a, so
  // the expected entry order cannot simply be the order of adding.
  add_attachment("pet/b/photo.jpg", std::string(200'000, 'x') + "the end");
  add_attachment("pet/a/doc.pdf", "%PDF tiny");
  // The false argument leaves this file without a database row. It must still reach the archive,
  // since the attachments folder is backed up by what it holds and not just by what the database
  // lists.
  add_attachment("stray.txt", "no row for me", false);

  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_TRUE(created) << created.error().technical_text();
  const BackupManifest& manifest = created->manifest;

  EXPECT_EQ(created->path.parent_path(), paths_.backup_directory);
  // The name joins the creation time in milliseconds with the first 8 characters of the archive
  // id: time 1718000000000 and an id starting 3fa2c91d give
  // Tolvane-1718000000000-3fa2c91d.tolvane-backup.
  EXPECT_EQ(created->path.filename().string(),
            fmt::format("Tolvane-{}-{}.tolvane-backup", manifest.created_at_unix_ms, manifest.archive_id.substr(0, 8)));
  const std::string archive_bytes = read_file(created->path);
  EXPECT_EQ(created->archive_sha256, sha256_hex_of_bytes(archive_bytes));
  EXPECT_EQ(created->archive_size_bytes, archive_bytes.size());

  // Parsing the raw bytes apart from ZipReader exposes header fields and shows the order in which
  // entries are listed, which the map from entry_contents loses by sorting names.
  const testing::RawZip zip = testing::parse_raw_zip(archive_bytes);
  std::vector<std::string> names;
  for (const auto& entry : zip.entries) {
    names.push_back(entry.central.name);
    // A ZIP file describes an entry twice, in the central directory and in front of its data. Both
    // copies go through the same checks, because a reader may rely on either one.
    for (const testing::RawHeader* header : {&entry.central, &entry.local}) {
      // Method 8 is deflate, and the tiny entries must use it as well as the large one.
      EXPECT_EQ(header->method, 8) << entry.central.name;
      EXPECT_EQ(header->dos_time, 0) << entry.central.name;
      // A DOS date packs years since 1980, month and day into 7, 4 and 5 bits. 0x0021 is year 0,
      // month 1, day 1, so entries carry the fixed date 1 January 1980 and not the time of the
      // backup.
      EXPECT_EQ(header->dos_date, 0x0021) << entry.central.name;
      // All ones in a 32-bit size field tells a ZIP reader to take the real size from the ZIP64
      // extra field. The format uses it here even for entries of a few bytes.
      EXPECT_EQ(header->compressed_size_32, 0xFFFFFFFFu) << entry.central.name;
      EXPECT_EQ(header->uncompressed_size_32, 0xFFFFFFFFu) << entry.central.name;
      // The ZIP64 extra field has id 1, stored low byte first. The explicit length 2 is needed
      // because the second byte is zero and would otherwise end the string after one character.
      EXPECT_EQ(header->extra.substr(0, 2), std::string("\x01\x00", 2)) << entry.central.name;
      EXPECT_EQ(header->crc32, entry.central.crc32) << entry.central.name;
      EXPECT_EQ(header->flags & 0x0001, 0) << "not encrypted: " << entry.central.name;
    }
    EXPECT_EQ(entry.central.version_made_by >> 8, 3) << "made on Unix: " << entry.central.name;
    // The upper 16 bits hold the Unix mode. Octal 0100600 is a regular file that only its owner
    // can read and write.
    EXPECT_EQ(entry.central.external_attributes >> 16, 0100600u) << entry.central.name;
    EXPECT_EQ(entry.local.extra, entry.central.extra);
  }
  // Attachments are sorted by path between the settings and the manifest. The manifest follows the
  // files whose sizes and hashes it lists, and its own checksum comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"database/tolvane.sqlite3", "metadata/restoration-settings.json",
                                             "attachments/pet/a/doc.pdf", "attachments/pet/b/photo.jpg",
                                             "attachments/stray.txt", "manifest.json", "manifest.sha256"}));
  EXPECT_TRUE(zip.comment.empty());

  const auto contents = entry_contents(created->path);
  EXPECT_EQ(contents.at("attachments/pet/b/photo.jpg"), std::string(200'000, 'x') + "the end");
  EXPECT_EQ(contents.at("attachments/stray.txt"), "no row for me");
  const std::string& manifest_json = contents.at("manifest.json");
  // The checksum entry has the layout of a sha256sum line: the hash, two spaces, the file name and
  // a newline.
  EXPECT_EQ(contents.at("manifest.sha256"), sha256_hex_of_bytes(manifest_json) + "  manifest.json\n");
  EXPECT_EQ(*parse_backup_manifest(manifest_json), manifest);
  // Seven entries less manifest.json and manifest.sha256, which the manifest does not list, leave
  // five.
  EXPECT_EQ(manifest.files.size(), 5u);
  for (const auto& file : manifest.files) {
    EXPECT_EQ(file.size_bytes, contents.at(file.path).size()) << file.path;
    EXPECT_EQ(file.sha256, sha256_hex_of_bytes(contents.at(file.path))) << file.path;
  }
  EXPECT_EQ(manifest.kind, BackupKind::manual);
  EXPECT_EQ(manifest.schema_version, database::kNewestSchemaVersion);
  EXPECT_TRUE(std::regex_match(manifest.archive_id, std::regex("[0-9a-f]{32}")));

  const Json settings = Json::parse(contents.at("metadata/restoration-settings.json"));
  EXPECT_EQ(settings["snapshot_version"], 1);
  auto shop = connect().prepare("SELECT public_id, shop_name FROM shop_profile WHERE id = 1");
  ASSERT_TRUE(shop.step());
  EXPECT_EQ(settings["shop"]["public_id"], shop.column_text(0));
  EXPECT_EQ(settings["shop"]["shop_name"], shop.column_text(1));
  const Json& schedule = settings["settings"].back();
  EXPECT_EQ(schedule["key"], "backups.schedule");
  EXPECT_EQ(schedule["value_json"], "\"daily\"");

  // The snapshot is a plain database file with the live data.
  const std::filesystem::path copy = directory_ / "copy.sqlite3";
  // The copy goes into directory_ and not into the backup folder, whose content is checked at the
  // end of this test and must be the archive alone.
  testing::write_file(copy, contents.at("database/tolvane.sqlite3"));
  auto opened = database::open_connection(copy);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->query_int64("SELECT count(*) FROM clients WHERE first_name = 'Maple'"), 1);

  // One completed history row, named after the archive.
  auto connection = connect();
  auto row = connection.prepare(
      "SELECT backup_type, status, archive_relative_path, archive_size_bytes, sha256, schema_version, started_at, "
      "completed_at FROM backup_history");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "manual");
  EXPECT_EQ(row.column_text(1), "completed");
  EXPECT_EQ(row.column_text(2), created->path.filename().string());
  EXPECT_EQ(row.column_int64(3), static_cast<std::int64_t>(archive_bytes.size()));
  EXPECT_EQ(row.column_text(4), created->archive_sha256);
  EXPECT_EQ(row.column_int64(5), database::kNewestSchemaVersion);
  // Both the start and the completion time must equal the manifest's creation time, so the row
  // does not tell how long the backup took.
  EXPECT_EQ(row.column_int64(6), manifest.created_at_unix_ms);
  EXPECT_EQ(row.column_int64(7), manifest.created_at_unix_ms);
  EXPECT_EQ(created->history_id, connection.query_int64("SELECT id FROM backup_history"));

  // Nothing is left behind but the archive and the lock file.
  EXPECT_EQ(names_in(paths_.backup_directory), std::vector<std::string>{created->path.filename().string()});
  // The lock file outlives the job and lies in the data directory, which is why the backup folder
  // can hold just the archive.
  EXPECT_TRUE(std::filesystem::exists(paths_.data_directory / ".tolvane-backup.lock"));
}

TEST_F(BackupWriterTest, AShopWithoutAttachmentsHasFourEntries) {
  // A missing attachments folder counts as a shop without attachments, not as a failure. What
  // remains is the database and the settings, listed in the manifest, plus the manifest and its
  // checksum: 2 + 2 = 4 entries.
  std::filesystem::remove_all(paths_.attachments_directory);
  auto created = run_backup_under_lock(paths_, BackupKind::automatic);
  ASSERT_TRUE(created) << created.error().technical_text();
  EXPECT_EQ(created->manifest.files.size(), 2u);
  EXPECT_EQ(testing::parse_raw_zip(read_file(created->path)).entries.size(), 4u);
}

// One way to make a backup fail. arrange is a plain function pointer, so its lambda cannot capture
// anything and must reach the shop through its arguments. detail_contains needs to match just a
// part of the error's detail.
struct FailureCase {
  const char* what;
  void (*arrange)(testing::ShopDirectory& shop, const runtime::BackupPaths& paths);
  BackupErrorKind kind;
  const char* detail_contains;
};

// GoogleTest finds this overload by argument type and prints the description in its messages
// instead of the struct's raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.what; }

// The base class is already a test fixture, so only the parameter interface is added; deriving
// from TestWithParam as well would bring in a second Test base.
class FailedBackupTest : public BackupWriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedBackupTest, LeavesOneFailedRowAndNoFileBehind) {
  const FailureCase& failure = GetParam();
  failure.arrange(*this, paths_);
  // Taken after arrange has changed the shop, so a later difference can only come from the backup,
  // which must leave the shop's own files alone.
  const auto attachments_before = testing::folder_contents(paths_.attachments_directory);

  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().kind, failure.kind) << created.error().technical_text();
  EXPECT_NE(created.error().detail.find(failure.detail_contains), std::string::npos) << created.error().detail;

  EXPECT_TRUE(names_in(paths_.backup_directory).empty()) << "no archive, staging folder or .tmp file";
  EXPECT_EQ(testing::folder_contents(paths_.attachments_directory), attachments_before);
  auto row = connect().prepare("SELECT backup_type, status, failure_message FROM backup_history");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "manual");
  EXPECT_EQ(row.column_text(1), "failed");
  // The history row stores the same technical text the caller receives. The second step() below
  // then proves that the failure was recorded once.
  EXPECT_EQ(row.column_text(2), created.error().technical_text());
  EXPECT_FALSE(row.step());
}

// Cases are named by number because the descriptions contain spaces and commas, which GoogleTest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedBackupTest,
    ::testing::Values(FailureCase{"an attachments folder that is a link",
                                  [](testing::ShopDirectory&, const runtime::BackupPaths& paths) {
                                    // The real folder has to go first, since a link cannot be
                                    // created under a name that is taken.
                                    std::filesystem::remove_all(paths.attachments_directory);
                                    std::filesystem::create_directory_symlink(paths.backup_directory,
                                                                              paths.attachments_directory);
                                  },
                                  BackupErrorKind::AttachmentsFolderLink, "backups"},
                      FailureCase{"a broken reference in the database, whatever else fails meanwhile",
                                  [](testing::ShopDirectory& shop, const runtime::BackupPaths& paths) {
                                    auto connection = shop.connect();
                                    // SQLite switches foreign keys per connection, so this affects
                                    // only the insert below, which would otherwise be refused for
                                    // naming a client that does not exist.
                                    connection.exec("PRAGMA foreign_keys = OFF");
                                    connection.exec("INSERT INTO pets (client_id, name) VALUES (4242, 'Orphan')");
                                    // A second fault alongside the broken reference: the file's
                                    // content changes after it was added. Both texts are 8 bytes
                                    // long, so the size stays the same. The expected error must
                                    // still be the foreign-key one.
                                    shop.add_attachment("pet/rex.jpg", "original");
                                    testing::write_file(paths.attachments_directory / "pet/rex.jpg", "changed!");
                                  },
                                  BackupErrorKind::InvalidArchive, "SQLite foreign-key check failed: pets row"},
                      FailureCase{"an index that disagrees with its table",
                                  [](testing::ShopDirectory&, const runtime::BackupPaths& paths) {
                                    database::testing::write_shop_with_a_wrong_index(paths.database_file);
                                  },
                                  BackupErrorKind::InvalidArchive,
                                  "SQLite integrity check failed: row 1 missing from index idx_clients_active_name"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "case" + std::to_string(info.index); });

// One kind of entry that must stay out of the archive. note is the complete sentence expected,
// word for word, in both the backup's result and its history row, so a change of wording has to be
// made here too.
struct StrayEntryCase {
  const char* what;
  void (*arrange)(testing::ShopDirectory& shop, const std::filesystem::path& attachments);
  std::vector<std::string> archived;  // the attachments the archive holds beside "pet/a/photo.jpg"
  const char* note;
};

void PrintTo(const StrayEntryCase& stray, std::ostream* out) { *out << stray.what; }

class StrayEntryTest : public BackupWriterTest, public ::testing::WithParamInterface<StrayEntryCase> {};

// An entry that cannot go into an archive safely is left out of it and named,
// and the rest of the shop is backed up; no such entry ever reaches an archive.
TEST_P(StrayEntryTest, IsLeftOutAndNamedAndTheBackupGoesOn) {
  const StrayEntryCase& stray = GetParam();
  // This file is present in each case to show that the rest of the shop is still backed up. It
  // also creates the pet/a folder that the link case needs.
  add_attachment("pet/a/photo.jpg", "the shop's photo");
  stray.arrange(*this, paths_.attachments_directory);

  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_TRUE(created) << created.error().technical_text();
  std::vector<std::string> expected = {"attachments/pet/a/photo.jpg"};
  for (const std::string& path : stray.archived) expected.push_back("attachments/" + path);
  // The actual names come out of a std::map in sorted order, so the expected ones are sorted too:
  // attachments/kept.txt moves ahead of attachments/pet/a/photo.jpg.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> attachments;
  for (const auto& [name, bytes] : entry_contents(created->path))
    if (name.starts_with("attachments/")) attachments.push_back(name);
  EXPECT_EQ(attachments, expected);
  // Left-out entries are reported in the note and not as missing attachments. None of them has a
  // database row in these cases, so nothing the shop recorded is absent.
  EXPECT_TRUE(created->manifest.missing_attachments.empty());
  EXPECT_EQ(created->attachments_note, stray.note);

  auto row = connect().prepare("SELECT status, failure_message FROM backup_history");
  ASSERT_TRUE(row.step());
  // A completed row can carry text in failure_message: here it holds the note on what was left
  // out. Code that reads the history must judge success by status and not by an empty message.
  EXPECT_EQ(row.column_text(0), "completed");
  EXPECT_EQ(row.column_text(1), stray.note);
}

// The notes also fix the grammar: one entry takes the singular, several are listed in path order,
// and the last is joined by "and" without a comma.
INSTANTIATE_TEST_SUITE_P(
    LeftOut, StrayEntryTest,
    ::testing::Values(
        StrayEntryCase{"a link to a file",
                       [](testing::ShopDirectory&, const std::filesystem::path& attachments) {
                         // The target lies outside the shop, so following the link would put a
                         // foreign file into the backup.
                         std::filesystem::create_symlink("/etc/hostname", attachments / "pet/a/link.jpg");
                       },
                       {},
                       "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up "
                       "safely: ‘pet/a/link.jpg’ (a link)."},
        StrayEntryCase{"a link to a folder",
                       [](testing::ShopDirectory&, const std::filesystem::path& attachments) {
                         // The link points to its own parent folder, so a walk that followed it
                         // would go round through pet/b/b/b without reaching an end.
                         std::filesystem::create_directory_symlink(attachments / "pet", attachments / "pet/b");
                       },
                       {},
                       "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up "
                       "safely: ‘pet/b’ (a link)."},
        StrayEntryCase{"device names, a trailing dot and a trailing space, and a pipe",
                       [](testing::ShopDirectory& shop, const std::filesystem::path& attachments) {
                         // Windows reserves device names such as CON and AUX in either letter case
                         // and even with an extension, and does not keep a trailing dot or space.
                         // Such files are legal here but could not be restored there.
                         shop.add_attachment("con.txt", "x", false);
                         shop.add_attachment("pet/Aux.png", "x", false);
                         shop.add_attachment("notes.", "x", false);
                         shop.add_attachment("draft ", "x", false);
                         shop.add_attachment("kept.txt", "a stray file with a plain name goes in", false);
                         // Opening a pipe for reading waits until somebody writes to it, so a
                         // backup that treated it as a file could hang.
                         ASSERT_EQ(::mkfifo((attachments / "pipe").c_str(), 0600), 0);
                       },
                       {"kept.txt"},
                       "5 entries of the attachments folder were left out of the backup, as Tolvane cannot back them "
                       "up safely: ‘con.txt’ (a name Windows cannot hold), ‘draft ’ (a name Windows cannot hold), "
                       "‘notes.’ (a name Windows cannot hold), ‘pet/Aux.png’ (a name Windows cannot hold) and "
                       "‘pipe’ (neither a file nor a folder)."},
        StrayEntryCase{"a folder whose name Windows cannot hold, with what is in it",
                       [](testing::ShopDirectory& shop, const std::filesystem::path&) {
                         // Two files at different depths lie below the refused folder, yet the
                         // note counts one entry: the topmost refused name stands for what is in
                         // it.
                         shop.add_attachment("LPT1/inside.jpg", "x", false);
                         shop.add_attachment("LPT1/deeper/more.jpg", "x", false);
                       },
                       {},
                       "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up "
                       "safely: ‘LPT1’ (a name Windows cannot hold)."},
        StrayEntryCase{"a name that differs only in letter case from the one Tolvane stored",
                       [](testing::ShopDirectory& shop, const std::filesystem::path&) {
                         // photo.jpg has a database row and this file has none, so the recorded
                         // one stays and only the stray is left out. The two can exist side by
                         // side only on a case-sensitive file system.
                         shop.add_attachment("pet/a/Photo.JPG", "a copy made by another program", false);
                       },
                       {},
                       "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up "
                       "safely: ‘pet/a/Photo.JPG’ (a name another differs from only in letter case)."},
        StrayEntryCase{"two names Tolvane stored neither of, differing only in letter case",
                       [](testing::ShopDirectory& shop, const std::filesystem::path&) {
                         // With no database row to favour either name, both are left out rather
                         // than one being picked.
                         shop.add_attachment("scan/Rex.jpg", "one", false);
                         shop.add_attachment("scan/rex.jpg", "two", false);
                       },
                       {},
                       "2 entries of the attachments folder were left out of the backup, as Tolvane cannot back them "
                       "up safely: ‘scan/Rex.jpg’ (a name another differs from only in letter case) and "
                       "‘scan/rex.jpg’ (a name another differs from only in letter case)."}),
    [](const ::testing::TestParamInfo<StrayEntryCase>& info) { return "case" + std::to_string(info.index); });

// Runs `work` on a thread of its own without root's power to read past a
// folder's permissions (tests run as root), as the shop's own user has none.
template <typename Work>
void as_a_user_bound_by_permissions(Work&& work) {
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
    // A failed assertion here returns from the thread's function only, so work() never runs.
    // Callers must therefore check that their result was set at all.
    ASSERT_EQ(::syscall(SYS_capget, &header, capabilities), 0);
    // The capability sets are arrays of 32-bit words: dividing by 32 picks the word and the
    // remainder picks the bit. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is 2, so bits 1 and 2
    // of word 0 are cleared.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      capabilities[capability / 32].effective &= ~(1U << (capability % 32));
    // This thread's own: the other threads of the test keep theirs.
    ASSERT_EQ(::syscall(SYS_capset, &header, capabilities), 0);
    work();
  }).join();
}

// A folder inside that cannot be read is left out with what it holds, and
// named; the rest of the shop is backed up.
TEST_F(BackupWriterTest, AFolderTolvaneCannotReadIsLeftOutAndNamed) {
  add_attachment("pet/a/photo.jpg", "the shop's photo");
  add_attachment("scans/old.jpg", "a scan another program keeps", false);
  std::filesystem::permissions(paths_.attachments_directory / "scans", std::filesystem::perms::none);

  // The optional stays empty if the thread gave up before the backup ran, which is different from
  // a backup that ran and failed.
  std::optional<BackupResult<BackupCreated>> made;
  as_a_user_bound_by_permissions([&] { made = run_backup_under_lock(paths_, BackupKind::manual); });
  // Access is restored before the first assertion that can end the test, so that the folder can be
  // read and deleted again on each way out.
  std::filesystem::permissions(paths_.attachments_directory / "scans", std::filesystem::perms::owner_all);
  ASSERT_TRUE(made);
  const auto& created = *made;
  ASSERT_TRUE(created) << created.error().technical_text();
  std::vector<std::string> attachments;
  for (const auto& [name, bytes] : entry_contents(created->path))
    if (name.starts_with("attachments/")) attachments.push_back(name);
  EXPECT_EQ(attachments, std::vector<std::string>{"attachments/pet/a/photo.jpg"});
  EXPECT_EQ(created->attachments_note,
            "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up safely: "
            "‘scans’ (a folder Tolvane cannot read).");
}

TEST_F(BackupWriterTest, AnArchiveTheHistoryCannotListIsRemovedAgain) {
  // Another program keeps the shop database from being written past the
  // wait for it, as a database file that cannot be written does.
  auto holder = connect();
  // BEGIN IMMEDIATE takes SQLite's single write lock while others may still read. The backup can
  // copy the database but cannot add its history row, not even a failed one, which is why the
  // count below is 0.
  holder.exec("BEGIN IMMEDIATE");
  auto created = run_backup_under_lock(paths_, BackupKind::manual);
  holder.exec("ROLLBACK");
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().kind, BackupErrorKind::Database) << created.error().technical_text();
  EXPECT_EQ(names_in(paths_.backup_directory), std::vector<std::string>{}) << "no archive the history does not list";
  EXPECT_EQ(connect().query_int64("SELECT count(*) FROM backup_history"), 0);
}

// Candidates are tried in the order plain name, -1, -2 and so on up to -9999. Once these 10,000
// names are taken the choice fails with an error and does not overwrite an archive.
TEST_F(BackupWriterTest, ATakenNameGetsTheNextCounter) {
  BackupManifest manifest;
  manifest.created_at_unix_ms = 1'718'000'000'000;
  manifest.archive_id = "3fa2c91d00000000000000000000000000";
  const std::string stem = (paths_.backup_directory / "Tolvane-1718000000000-3fa2c91d").string();
  testing::write_file(stem + ".tolvane-backup", "an earlier archive");
  EXPECT_EQ(*choose_unique_backup_filename(paths_.backup_directory, manifest), stem + "-1.tolvane-backup");
  testing::write_file(stem + "-1.tolvane-backup", "another");
  EXPECT_EQ(*choose_unique_backup_filename(paths_.backup_directory, manifest), stem + "-2.tolvane-backup");
  for (int counter = 2; counter <= 9999; ++counter)
    testing::write_file(fmt::format("{}-{}.tolvane-backup", stem, counter), "");
  auto exhausted = choose_unique_backup_filename(paths_.backup_directory, manifest);
  ASSERT_FALSE(exhausted);
  EXPECT_EQ(exhausted.error().technical_text(), "invalid Tolvane backup: could not choose a unique backup filename");
  EXPECT_EQ(read_file(stem + ".tolvane-backup"), "an earlier archive");
}

TEST_F(BackupWriterTest, AHeldLockRefusesASecondJobWithoutAHistoryRow) {
  auto held = acquire_backup_operation_lock(paths_.data_directory);
  ASSERT_TRUE(held);
  // The lock is refused even though the same process holds it. The refusal comes before any
  // history is written, unlike a backup that starts and then fails, which leaves a failed row.
  auto refused = run_backup_under_lock(paths_, BackupKind::manual);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, BackupErrorKind::OperationInProgress);
  EXPECT_EQ(refused.error().technical_text(), "another Tolvane backup or restore operation is already running");
  EXPECT_EQ(count("SELECT count(*) FROM backup_history"), 0);
  EXPECT_TRUE(names_in(paths_.backup_directory).empty());

  // Released, the same lock file serves the next job.
  { auto released = std::move(*held); }
  // The lock was moved into an object whose block has just ended, which released it although held
  // itself lives on. The file staying on disk does not mean that a job is running.
  EXPECT_TRUE(run_backup_under_lock(paths_, BackupKind::manual));
  EXPECT_TRUE(std::filesystem::exists(paths_.data_directory / ".tolvane-backup.lock"));
}

TEST_F(BackupWriterTest, TwoJobsStartedTogetherRunOneAtATime) {
  add_attachment("pet/big.bin", std::string(3'000'000, 'z'));
  std::vector<BackupResult<BackupCreated>> results;
  std::mutex results_mutex;
  {
    // Leaving this block joins the threads, so the results can be read afterwards without the
    // mutex. The vector and the mutex are declared outside because they must outlive the jobs.
    std::vector<std::jthread> jobs;
    for (int i = 0; i < 4; ++i)
      jobs.emplace_back([&] {
        auto result = run_backup_under_lock(paths_, BackupKind::manual);
        // Taken only once the backup has returned. Locking earlier would make the jobs run one
        // after another and none would meet a held operation lock.
        std::lock_guard lock(results_mutex);
        results.push_back(std::move(result));
      });
  }
  int completed = 0;
  for (const auto& result : results) {
    if (result) {
      ++completed;
    } else {
      EXPECT_EQ(result.error().kind, BackupErrorKind::OperationInProgress);
    }
  }
  // The number that complete depends on timing: a job that starts after another has finished
  // succeeds too, so 1 to 4 are possible. What must hold exactly is one history row for each
  // completed job.
  EXPECT_GE(completed, 1);
  EXPECT_EQ(count("SELECT count(*) FROM backup_history"), completed) << "refused jobs leave no row";
}

// Each audit row holds 2,000 random bytes written as 4,000 hex characters, and 4,000 such rows
// make 16 million characters. The checkpoint then moves them from the write-ahead log into the
// database file before the backup starts.
TEST_F(BackupWriterTest, ABackupFinishesWhileTheFrontDeskKeepsSavingClients) {
  // Years of history, about 16 MB: the copy spans thousands of pages while the desk saves.
  connect().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<4000) "
      "INSERT INTO audit_log(action,entity_type,after_json) SELECT 'client.updated','client',"
      "json_object('notes',hex(randomblob(2000))) FROM n;"
      "PRAGMA wal_checkpoint(TRUNCATE)");
  const std::int64_t clients_before = count("SELECT count(*) FROM clients");

  // Three front-desk computers save one client after another, each in a write of its own, until the backup has ended.
  std::atomic<bool> backup_ended = false;
  std::atomic<int> saved_during_backup = 0;
  const auto save_clients = [&] {
    while (!backup_ended) {
      auto saved = repository::write_in_transaction(
          paths_.database_file, [](database::Connection& connection) -> repository::RepositoryResult<void> {
            connection.exec("INSERT INTO clients(first_name,last_name) VALUES('Walk-in','Client')");
            return {};
          });
      // A failed save ends this desk's loop only, as the assertion returns from the lambda; it
      // still marks the test as failed.
      ASSERT_TRUE(saved) << repository::repository_error_display(saved.error());
      ++saved_during_backup;
    }
  };
  std::vector<std::jthread> front_desk;
  for (int desk = 0; desk < 3; ++desk) front_desk.emplace_back(save_clients);
  auto backup = std::async(std::launch::async, [&] { return run_backup_under_lock(paths_, BackupKind::manual); });
  // Waiting with a limit turns a copy that keeps starting over because of new writes into a failed
  // test instead of one that hangs.
  const bool finished = backup.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // The flag must be set before the assertion below can leave the test. The desks watch nothing
  // else, so joining them with the flag still false would wait forever.
  backup_ended = true;
  front_desk.clear();
  ASSERT_TRUE(finished) << "the backup did not finish within 60 s while clients were saved";
  auto created = backup.get();
  ASSERT_TRUE(created) << created.error().technical_text();
  EXPECT_GT(saved_during_backup, 0);
  EXPECT_EQ(count("SELECT count(*) FROM backup_history WHERE status = 'completed'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM backup_history WHERE status <> 'completed'"), 0);

  // The archive holds the shop as it was at one moment of the backup.
  const std::filesystem::path copy = directory_ / "archived.sqlite3";
  testing::write_file(copy, entry_contents(created->path).at(std::string(kDatabaseEntry)));
  auto archived = database::open_plain_connection(copy, SQLITE_OPEN_READONLY);
  auto integrity = archived.prepare("PRAGMA integrity_check");
  ASSERT_TRUE(integrity.step());
  EXPECT_EQ(integrity.column_text(0), "ok");
  const std::int64_t archived_clients = archived.query_int64("SELECT count(*) FROM clients");
  // The snapshot's moment is unknown, so its count is only bounded. With 10 clients before and 250
  // after the desks stopped, anything from 10 to 250 is right; the integrity check above shows
  // that the copy is not a mix of moments.
  EXPECT_GE(archived_clients, clients_before);
  EXPECT_LE(archived_clients, count("SELECT count(*) FROM clients"));
}

TEST(AutomaticBackupRetention, KeepsTheNewestAndNeverTheOneJustWritten) {
  const std::vector<AutomaticArchive> newest_first = {{9, "i"}, {7, "g"}, {5, "e"}, {3, "c"}, {1, "a"}};
  const auto ids = [](const std::vector<AutomaticArchive>& archives) {
    std::vector<std::int64_t> result;
    for (const auto& archive : archives) result.push_back(archive.history_id);
    return result;
  };
  // The arguments are the list, the number to keep and the history id just written. Keeping 2 of
  // 9, 7, 5, 3, 1 leaves 9 and 7, so 5, 3 and 1 are returned for removal.
  EXPECT_EQ(ids(automatic_archives_beyond_retention(newest_first, 2, 9)), (std::vector<std::int64_t>{5, 3, 1}));
  EXPECT_EQ(ids(automatic_archives_beyond_retention(newest_first, 5, 9)), std::vector<std::int64_t>{});
  EXPECT_EQ(ids(automatic_archives_beyond_retention(newest_first, 1, 9)), (std::vector<std::int64_t>{7, 5, 3, 1}));
  // An archive written with an older clock than the rest still stays.
  EXPECT_EQ(ids(automatic_archives_beyond_retention(newest_first, 1, 1)), (std::vector<std::int64_t>{7, 5, 3}));
}

TEST_F(BackupWriterTest, AutomaticArchivesBeyondTheRetentionAreRemoved) {
  store_setting("backups.retention", "2");
  auto manual = run_backup_under_lock(paths_, BackupKind::manual);
  auto pre_import = run_backup_under_lock(paths_, BackupKind::pre_import);
  ASSERT_TRUE(manual && pre_import);
  std::vector<BackupCreated> automatic;
  for (int i = 0; i < 4; ++i) {
    auto created = run_backup_under_lock(paths_, BackupKind::automatic);
    ASSERT_TRUE(created) << created.error().technical_text();
    automatic.push_back(std::move(*created));
  }
  // With 2 to keep, the third automatic run removes the first archive and the fourth removes the
  // second. Manual and pre-import archives neither count towards the limit nor fall to it.
  std::vector<std::string> kept = {automatic[2].path.filename(), automatic[3].path.filename(), manual->path.filename(),
                                   pre_import->path.filename()};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(paths_.backup_directory), kept);
  // Removing an archive keeps its history row and changes the status to deleted, so the six runs
  // still have six rows: 2 deleted and 4 completed.
  EXPECT_EQ(count("SELECT count(*) FROM backup_history WHERE status = 'deleted' AND backup_type = 'automatic'"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM backup_history WHERE status = 'completed'"), 4);

  // Keeping nothing is no policy: the archives stay.
  store_setting("backups.retention", "0");
  ASSERT_TRUE(run_backup_under_lock(paths_, BackupKind::automatic));
  // The two automatic archives kept so far and the new one make three. Treating 0 as a real limit
  // would have removed the older two.
  EXPECT_EQ(count("SELECT count(*) FROM backup_history WHERE status = 'completed' AND backup_type = 'automatic'"), 3);
}

TEST_F(BackupWriterTest, RetentionKeepsTheNewestRealArchivesOverOnesStampedAhead) {
  store_setting("backups.retention", "2");
  std::vector<BackupCreated> automatic;
  for (int i = 0; i < 2; ++i) {
    auto created = run_backup_under_lock(paths_, BackupKind::automatic);
    ASSERT_TRUE(created) << created.error().technical_text();
    automatic.push_back(std::move(*created));
  }
  // The first was made while the clock ran a year ahead.
  connect()
      .prepare(
          "UPDATE backup_history SET started_at = started_at + 31536000000, completed_at = completed_at + "
          "31536000000 WHERE id = ?1")
      .bind_all(*automatic[0].history_id)
      .run();
  // The stamps were moved by 31,536,000,000 ms, which is 365 days. Ordering by them would rank the
  // first archive newest and remove the second; the checks below expect the first to go, so the
  // order must not rest on the recorded times.
  auto latest = run_backup_under_lock(paths_, BackupKind::automatic);
  ASSERT_TRUE(latest) << latest.error().technical_text();

  std::vector<std::string> kept = {automatic[1].path.filename(), latest->path.filename()};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(paths_.backup_directory), kept);
  auto deleted = connect().prepare("SELECT id FROM backup_history WHERE status = 'deleted'");
  ASSERT_TRUE(deleted.step());
  EXPECT_EQ(deleted.column_int64(0), *automatic[0].history_id);
  // Exactly one row may be marked deleted; a second would mean that retention removed more than
  // the one archive beyond the limit.
  EXPECT_FALSE(deleted.step());
}

}  // namespace
}  // namespace tolvane::backup
