/*
 * Turns attachment paths into sentences that tell the shop what a backup or a restore lacks or
 * holds differently. attachments_note joins up to three notes; for missing and changed files it
 * first has describe_attachments look up each path in the database, while left-out entries are
 * named by path and reason alone. A database that cannot be opened or read does not stop a note:
 * the descriptions then fall back to plain file names.
 */
#include "backup/attachment_notes.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>

#include <array>
#include <optional>
#include <utility>

#include "database/connection.h"
#include "database/live_data_gate.h"

namespace tolvane::backup {
namespace {

// Ten names are all written out; with 12, the first ten are followed by "and 2 more".
constexpr std::size_t kMostNamedAttachments = 10;

// The record an attachment belongs to: the pet (directly, through a
// vaccination, a grooming record, a check-in or an appointment) or the client,
// with the attachment's role there.
constexpr std::string_view kAttachmentOwner = R"sql(
SELECT p.name, x.attachment_role FROM pet_attachments x JOIN pets p ON p.id = x.pet_id WHERE x.attachment_id = ?1
UNION ALL
SELECT p.name, 'vaccination_document' FROM vaccination_attachments x
  JOIN pet_vaccinations v ON v.id = x.vaccination_id JOIN pets p ON p.id = v.pet_id WHERE x.attachment_id = ?1
UNION ALL
SELECT p.name, x.attachment_role FROM grooming_record_attachments x
  JOIN grooming_records r ON r.id = x.grooming_record_id JOIN pets p ON p.id = r.pet_id WHERE x.attachment_id = ?1
UNION ALL
SELECT p.name, x.attachment_role FROM check_in_attachments x JOIN appointment_check_ins c ON c.id = x.check_in_id
  JOIN appointments a ON a.id = c.appointment_id JOIN pets p ON p.id = a.pet_id WHERE x.attachment_id = ?1
UNION ALL
SELECT p.name, x.attachment_role FROM appointment_attachments x
  JOIN appointments a ON a.id = x.appointment_id JOIN pets p ON p.id = a.pet_id WHERE x.attachment_id = ?1
UNION ALL
SELECT trim(c.first_name || ' ' || c.last_name), x.attachment_role FROM client_attachments x
  JOIN clients c ON c.id = x.client_id WHERE x.attachment_id = ?1
LIMIT 1)sql";

// Stored roles are matched exactly, and a role not in the table becomes "file", so the sentence
// still reads well. The returned view points at a literal and not at the argument, so a caller may
// pass a temporary string.
std::string_view role_word(std::string_view role) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kWords = {{
      {"profile_photo", "photo"},
      {"photo", "photo"},
      {"before_photo", "before photo"},
      {"after_photo", "after photo"},
      {"reference_photo", "reference photo"},
      {"vaccination_document", "vaccination record"},
      {"medical_document", "medical document"},
      {"document", "document"},
  }};
  for (const auto& [stored, word] : kWords)
    if (stored == role) return word;
  return "file";
}

std::string in_quotes(std::string_view name) { return fmt::format("‘{}’", name); }

// "2024/rabies.pdf" gives "rabies.pdf", and a path without a slash is returned whole.
std::string last_part(const std::string& relative_path) {
  const auto slash = relative_path.rfind('/');
  return slash == std::string::npos ? relative_path : relative_path.substr(slash + 1);
}

// Uses as much as the database knows. With a row and an owner the result is like "Bella's
// vaccination record ‘rabies.pdf’", using the original file name; without an owner it is "the file
// ‘rabies.pdf’"; without a row, the last part of the path takes the place of the original name.
std::string describe_one(database::Connection& connection, const std::string& relative_path) {
  auto row = connection.prepare("SELECT id, original_filename FROM attachments WHERE relative_path = ?1");
  row.bind_all(relative_path);
  if (!row.step()) return "the file " + in_quotes(last_part(relative_path));
  const std::int64_t id = row.column_int64(0);
  const std::string file_name = row.column_text(1);
  // The query ends in LIMIT 1, so an attachment linked to several records is still described by
  // one owner. Its first column is the name and its second the role.
  auto owner = connection.prepare(kAttachmentOwner);
  owner.bind_all(id);
  if (!owner.step()) return "the file " + in_quotes(file_name);
  const std::string name = owner.column_text(0);
  const std::string_view word = role_word(owner.column_text(1));
  // A client whose first and last names are both empty trims to an empty name, which would
  // otherwise leave the text starting with "'s".
  if (name.empty()) return fmt::format("a {} {}", word, in_quotes(file_name));
  return fmt::format("{}'s {} {}", name, word, in_quotes(file_name));
}

// "A", "A and B", "A, B and C", or the first ten and how many more.
std::string named_list(std::span<const std::string> names) {
  // Needs at least one name, as back() on an empty span is undefined; the note functions return
  // early when they have none.
  if (names.size() > kMostNamedAttachments)
    return fmt::format("{} and {} more", fmt::join(names.first(kMostNamedAttachments), ", "),
                       names.size() - kMostNamedAttachments);
  // A single name is handled apart because joining the zero names before it would give " and A".
  if (names.size() == 1) return names.front();
  return fmt::format("{} and {}", fmt::join(names.first(names.size() - 1), ", "), names.back());
}

std::string_view reason_words(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::link:
      return "a link";
    case LeftOutReason::not_a_file:
      return "neither a file nor a folder";
    case LeftOutReason::folder_that_cannot_be_read:
      return "a folder Tolvane cannot read";
    case LeftOutReason::shop_database_file:
      return "the shop's own database file";
    case LeftOutReason::name_windows_cannot_hold:
      return "a name Windows cannot hold";
    case LeftOutReason::name_differs_only_in_case:
      return "a name another differs from only in letter case";
  }
  // Reached only by a value outside the enumerators, so the note still has some reason to show.
  return "not a file Tolvane can back up";
}

// The text with its first letter in upper case, to begin a sentence.
std::string sentence_start(std::string text) {
  // Only ASCII letters change: "the file" becomes "The file", while a pet's name starting with "é"
  // stays as it is, since its first byte is outside a to z.
  if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
    text.front() = static_cast<char>(text.front() - 'a' + 'A');
  return text;
}

}  // namespace

std::vector<std::string> describe_attachments(const std::filesystem::path& database_file,
                                              std::span<const std::string> relative_paths) {
  std::vector<std::string> descriptions;
  // With nothing to describe, the database is not opened at all.
  if (relative_paths.empty()) return descriptions;
  try {
    // The live shop database opens through its gate; a snapshot or a staged
    // copy is only read, and keeps its journal as it is.
    auto connection = database::LiveDataGate::instance().guards(database_file)
                          ? database::open_connection(database_file)
                          : database::DatabaseResult<database::Connection>(database::open_plain_connection(
                                database_file, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX));
    // A connection that failed to open leaves the list empty, which the size check below treats
    // like a failed query.
    if (connection)
      for (const std::string& path : relative_paths) descriptions.push_back(describe_one(*connection, path));
  } catch (const database::SqliteError&) {
    // An error may come after some paths were described. Dropping those keeps a note from mixing
    // descriptions of both kinds.
    descriptions.clear();
  }
  // The result must have one description for each path, in the same order, because the notes take
  // their count from it. If the third of five lookups fails, all five are named by file name.
  if (descriptions.size() != relative_paths.size()) {
    descriptions.clear();
    for (const std::string& path : relative_paths) descriptions.push_back("the file " + in_quotes(last_part(path)));
  }
  return descriptions;
}

std::string missing_attachments_note(std::span<const std::string> descriptions, NoteFor when) {
  if (descriptions.empty()) return {};
  const std::size_t count = descriptions.size();
  const bool one = count == 1;
  // Any value other than NoteFor::backup gets the wording for a restore. Two files then read "2
  // attachments were not in the backup and are not restored: A and B."
  const std::string_view what =
      when == NoteFor::backup
          ? (one ? "was missing and is not in the backup" : "were missing and are not in the backup")
          : (one ? "was not in the backup and is not restored" : "were not in the backup and are not restored");
  return fmt::format("{} attachment{} {}: {}.", count, one ? "" : "s", what, named_list(descriptions));
}

std::string changed_attachments_note(std::span<const std::string> descriptions, NoteFor when) {
  if (descriptions.empty()) return {};
  const bool one = descriptions.size() == 1;
  const std::string_view what =
      when == NoteFor::backup
          ? (one ? "has changed since Tolvane stored it; the backup holds it as it is now"
                 : "have changed since Tolvane stored them; the backup holds them as they are now")
          : (one ? "had changed since Tolvane stored it when the backup was made; it is restored as the backup holds it"
                 : "had changed since Tolvane stored them when the backup was made; they are restored as the backup "
                   "holds them");
  // Here the list opens the sentence, so its first letter may need to be raised; in the other
  // notes a number comes first.
  return fmt::format("{} {}.", sentence_start(named_list(descriptions)), what);
}

std::string left_out_attachments_note(std::span<const LeftOutEntry> left_out) {
  if (left_out.empty()) return {};
  std::vector<std::string> named;
  // The whole path below the folder is shown, not just its last part, so that an entry deep in the
  // tree can be found: "‘2024/scan’ (a link)".
  for (const LeftOutEntry& entry : left_out)
    named.push_back(fmt::format("{} ({})", in_quotes(entry.relative_path), reason_words(entry.reason)));
  const bool one = named.size() == 1;
  return fmt::format(
      "{} {} of the attachments folder {} left out of the backup, as Tolvane cannot back {} up safely: {}.",
      named.size(), one ? "entry" : "entries", one ? "was" : "were", one ? "it" : "them", named_list(named));
}

std::string attachments_note(const std::filesystem::path& database_file, std::span<const std::string> missing,
                             std::span<const std::string> changed, NoteFor when,
                             std::span<const LeftOutEntry> left_out) {
  std::string note;
  // The order of the sentences is fixed: missing, changed, left out. Each describe_attachments
  // call opens its own connection, and only when its list is not empty.
  for (std::string part : {missing_attachments_note(describe_attachments(database_file, missing), when),
                           changed_attachments_note(describe_attachments(database_file, changed), when),
                           left_out_attachments_note(left_out)}) {
    if (part.empty()) continue;
    // The space goes in only between two parts, so the note has none at either end, and it stays
    // empty when there is nothing to report.
    if (!note.empty()) note += ' ';
    note += part;
  }
  return note;
}

}  // namespace tolvane::backup
