// What the good rows of a file before the one being written added that this
// row checks against: a service's name, a staff member's e-mail, a
// household's active pet, a client's name with a phone or e-mail. The real
// import finds them in the shop as well; the dry run, which lets each batch of
// rows go before it checks the next (import_run.h), finds those of earlier
// batches only here. A row's additions are noted as it is checked or written
// and kept once it is written; those of a row refused or skipped are dropped
// with it.
//
//   ImportEarlierRows earlier(connection);
//   ... earlier.note_service("Bath"); ...                 // by the row's writer
//   written ? earlier.keep_row() : earlier.drop_row();   // by the import
//   earlier.has_service("BATH") == true
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/sqlite.h"
#include "repository/imports/import_link.h"

namespace tolvane::repository {

class ImportEarlierRows {
 public:
  // Reads how far the shop's records went before the file. Throws SqliteError.
  explicit ImportEarlierRows(database::Connection& connection);

  // A service of that name, in any ASCII letter case as the shop's unique name compares.
  [[nodiscard]] bool has_service(std::string_view name) const;
  // A staff member with that e-mail (lower-cased).
  [[nodiscard]] bool has_staff_email(std::string_view normalized_email) const;
  // The name of the first active pet of `owner_id` whose name is `name` but
  // for letter case and spacing, as it was written.
  [[nodiscard]] std::optional<std::string> active_pet_named(std::int64_t owner_id, std::string_view name) const;
  // Whether the pet `pet_id` was in the shop before the file's first row.
  [[nodiscard]] bool pet_before_file(std::int64_t pet_id) const { return pet_id <= last_pet_before_; }
  // The newest pet, client, visit and grooming record the shop held before the file's first row.
  [[nodiscard]] std::int64_t last_pet_before_file() const { return last_pet_before_; }
  [[nodiscard]] std::int64_t last_client_before_file() const { return last_client_before_; }
  [[nodiscard]] std::int64_t last_visit_before_file() const { return last_visit_before_; }
  [[nodiscard]] std::int64_t last_grooming_record_before_file() const { return last_grooming_record_before_; }

  // A client an earlier row added: its row, its name and its customer ID (empty when none).
  struct EarlierClient {
    std::uint32_t source_row = 0;
    std::string_view name;
    std::string_view external_id;
  };
  // The first client an earlier row added under `identity` (a name with a
  // phone or an e-mail, import_held_clients.h) whose customer ID is not
  // another than `external_id` (either empty, or the same), or nullptr. The
  // client lives as long as this; the pointer, until the next keep_row.
  [[nodiscard]] const EarlierClient* client_with(std::string_view identity, std::string_view external_id) const;

  // The record a row links to (a pets row's owner, a visit row's pet), as
  // the look for a record the shop already holds matched it just before the
  // row's writer runs, so that the writer need not match it again. Kept for
  // that row alone; a memo of a lookup, so noted on a const reference.
  void note_row_link(std::uint32_t source_row, ImportLink link) const { row_link_ = {source_row, std::move(link)}; }
  [[nodiscard]] std::optional<ImportLink> row_link(std::uint32_t source_row) const {
    return row_link_ && row_link_->first == source_row ? std::optional(row_link_->second) : std::nullopt;
  }

  void note_service(std::string_view name);
  void note_staff_email(std::string_view normalized_email);
  void note_active_pet(std::int64_t owner_id, std::string_view name);
  // The client the row adds, under `identity`: once for each of its identities, always the same client.
  void note_client(std::string identity, const EarlierClient& client);

  // The notes of the row just written kept, or those of a refused row dropped.
  void keep_row();
  void drop_row();

 private:
  // Cleared, not replaced, between rows: their buffers serve the next row.
  struct Notes {
    std::vector<std::string> services;                              // ASCII lower-cased
    std::vector<std::string> staff_emails;                          // lower-cased
    std::vector<std::pair<std::int64_t, std::string>> active_pets;  // owner, name as written
    std::vector<std::string> client_identities;
    std::uint32_t client_row = 0;
    std::string client_name;
    std::string client_external_id;
  };
  static constexpr std::uint32_t kNoNote = UINT32_MAX;
  // A client kept under one identity, and the next kept under an identity of the same hash.
  struct ClientNote {
    std::string_view identity;
    std::uint32_t client = 0;  // in clients_
    std::uint32_t next = kNoNote;
  };
  // The first and last note of one hash, in file order.
  struct NoteChain {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };
  // `text` copied to the arena.
  std::string_view kept_text(std::string_view text);
  void keep_client();

  std::int64_t last_pet_before_ = 0;
  std::int64_t last_client_before_ = 0;
  std::int64_t last_visit_before_ = 0;
  std::int64_t last_grooming_record_before_ = 0;
  Notes row_;
  mutable std::optional<std::pair<std::uint32_t, ImportLink>> row_link_;  // source row, link
  std::set<std::string, std::less<>> services_;
  std::set<std::string, std::less<>> staff_emails_;
  std::map<std::pair<std::int64_t, std::string>, std::string> first_active_pets_;  // owner and name key → name
  // The kept clients' texts and their index by identity: tens of thousands of
  // small pieces taken from a few large blocks, and given back with them at
  // once rather than one by one.
  std::pmr::monotonic_buffer_resource arena_;
  std::vector<EarlierClient> clients_;  // each kept client once, in file order; its texts in the arena
  std::vector<ClientNote> client_notes_;
  // The hash of an identity → its notes. Keyed by the hash alone, so that a
  // lookup compares whole identities only with the notes of that hash.
  std::pmr::unordered_map<std::size_t, NoteChain> client_notes_by_hash_{&arena_};
};

}  // namespace tolvane::repository
