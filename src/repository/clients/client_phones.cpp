// The phone-list operations: listClientPhones, saveClientPhone, deleteClientPhone.
#include "repository/clients/client_phones.h"

#include "database/connection.h"
#include "repository/clients/phones.h"
#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {

namespace {

constexpr std::string_view kDefaultLabel = "Mobile";
// Counted in characters by character_count, not in bytes. The error message in label_sent spells
// out the 40, so the two must change together.
constexpr std::size_t kLongestLabel = 40;

// The label the page sent, trimmed; a blank one is "Mobile". None when no label was sent.
RepositoryResult<std::optional<std::string>> label_sent(const std::optional<std::string>& label) {
  // The inner optional separates "not sent" from "sent blank": an absent label leaves a stored one
  // alone, while "  " replaces it with "Mobile".
  if (!label) return std::optional<std::string>();
  const std::string_view trimmed = trim_white_space(*label);
  if (trimmed.empty()) return std::optional<std::string>(std::string(kDefaultLabel));
  // Measured after trimming, so 40 characters with spaces around them still pass and 41 do not.
  if (character_count(trimmed) > kLongestLabel) {
    return Unexpected(RepositoryError::validation("A phone label must be 40 characters or fewer."));
  }
  return std::optional<std::string>(std::string(trimmed));
}

// The columns saveClientPhone writes besides the number: each taken from the
// input when sent, else from the existing entry, else the default of a new one.
struct EntryValues {
  std::string label;
  // A client's first entry still ends up primary when this stays false, because
  // ensure_primary_phone promotes one when the list has none.
  bool is_primary = false;
  bool sms_enabled = true;
  bool pickup_notifications = false;
  bool opted_out = false;
  // Set only while opted_out is true; otherwise it stays empty and write_entry clears the column.
  std::optional<std::int64_t> opted_out_at;
  std::string notes;
};

// What an existing entry holds, for the values a change does not send.
struct StoredEntry {
  std::int64_t row_id = 0;
  // The owning client's row, which save_client_phone compares with the client named in the input.
  std::int64_t client_row_id = 0;
  EntryValues values;
};

// Run this inside the write transaction, so that the values merged by entry_values are the ones
// being overwritten. An entry that cannot be read back is NotFound "phone number".
RepositoryResult<StoredEntry> read_stored_entry(database::Connection& connection, std::string_view public_id) {
  auto row_id = lookup_id_by_public_id(connection, "client_phones", public_id);
  if (!row_id) return Unexpected(row_id.error());
  auto select = connection.prepare(
      "SELECT client_id,label,is_primary,sms_enabled,pickup_notifications,opted_out,opted_out_at,notes "
      "FROM client_phones WHERE id=?1");
  select.bind_int64(1, *row_id);
  if (!select.step()) return Unexpected(RepositoryError::not_found("phone number"));
  return StoredEntry{
      .row_id = *row_id,
      .client_row_id = select.column_int64(0),
      .values =
          {
              .label = select.column_text(1),
              .is_primary = select.column_int64(2) != 0,
              .sms_enabled = select.column_int64(3) != 0,
              .pickup_notifications = select.column_int64(4) != 0,
              .opted_out = select.column_int64(5) != 0,
              .opted_out_at = select.column_optional_int64(6),
              .notes = select.column_text(7),
          },
  };
}

// Merges the input over the stored entry and then applies the rules between fields. With texting
// and pickup notices both on, sending only sms_enabled=false turns pickup notices off too. Sending
// sms_enabled=true later does not bring them back, because the stored pickup value is false by
// then.
EntryValues entry_values(const ClientPhoneInput& input, const std::optional<std::string>& label,
                         const std::optional<StoredEntry>& existing, std::int64_t now) {
  // A new entry merges over the struct's defaults, so the fallbacks below serve both cases. Only
  // the label needs its own default, since it is empty in a fresh EntryValues.
  const EntryValues current = existing ? existing->values : EntryValues{};
  // Starts blank instead of copying current, so that opting back in drops the old opt-out time.
  EntryValues values;
  // A changed entry keeps its label unless the page sends one.
  values.label = label.value_or(existing ? current.label : std::string(kDefaultLabel));
  values.is_primary = input.is_primary.value_or(current.is_primary);
  // Texting and opt-out must be settled before pickup_notifications, which is cut down by both.
  values.sms_enabled = input.sms_enabled.value_or(current.sms_enabled);
  // An entry opted out at 1000 and saved again at 5000 keeps 1000. If it was opted back in
  // between, the next opt-out records 5000. An opted-out entry with no stored time gets the
  // current one.
  values.opted_out = input.opted_out.value_or(current.opted_out);
  // Pickup notices go only to a number that may be texted.
  values.pickup_notifications =
      input.pickup_notifications.value_or(current.pickup_notifications) && values.sms_enabled && !values.opted_out;
  // An opt-out keeps the time it was first recorded.
  if (values.opted_out) values.opted_out_at = current.opted_out ? current.opted_out_at.value_or(now) : now;
  // Blank notes that were sent clear the stored ones; only notes left out of the input are kept.
  values.notes = input.notes ? std::string(trim_white_space(*input.notes)) : current.notes;
  return values;
}

// Updates the existing entry or inserts a new one at the end of the list; the entry's row id.
RepositoryResult<std::int64_t> write_entry(database::Connection& connection, std::int64_t client_row_id,
                                           const std::optional<StoredEntry>& existing, std::string_view phone_text,
                                           std::string_view normalized, const EntryValues& values, std::int64_t now) {
  // The update leaves client_id, sort_order and created_at alone, so an edited entry keeps its
  // owner and its place in the list.
  if (existing) {
    connection
        .prepare(
            "UPDATE client_phones SET label=?1,phone=?2,normalized_phone=?3,is_primary=?4,"
            "sms_enabled=?5,pickup_notifications=?6,opted_out=?7,opted_out_at=?8,"
            "notes=?9,updated_at=?10 WHERE id=?11")
        .bind_all(values.label, phone_text, normalized, values.is_primary, values.sms_enabled,
                  values.pickup_notifications, values.opted_out, values.opted_out_at, values.notes, now,
                  existing->row_id)
        .run();
    return existing->row_id;
  }
  // One past the highest order in use, so gaps left by deletions are not refilled: orders 0, 1 and
  // 4 give 5, and an empty list gives 0.
  auto sort_order = next_phone_sort_order(connection, client_row_id);
  if (!sort_order) return Unexpected(sort_order.error());
  connection
      .prepare(
          "INSERT INTO client_phones(client_id,label,phone,normalized_phone,is_primary,"
          "sms_enabled,pickup_notifications,opted_out,opted_out_at,notes,sort_order,created_at,updated_at) "
          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?12)")
      .bind_all(client_row_id, values.label, phone_text, normalized, values.is_primary, values.sms_enabled,
                values.pickup_notifications, values.opted_out, values.opted_out_at, values.notes, *sort_order, now)
      .run();
  // Must be read before any other insert on this connection, such as the audit row, replaces it.
  return connection.last_insert_rowid();
}

// With an entry id, that entry is skipped, so saving it with its number unchanged is no duplicate.
// Without one, the IS NULL test is needed: id<>NULL is never true in SQL, and duplicates would go
// unnoticed.
bool has_duplicate(database::Connection& connection, std::int64_t client_row_id, std::string_view normalized,
                   std::optional<std::int64_t> entry_row_id) {
  auto select = connection.prepare(
      "SELECT id FROM client_phones WHERE client_id=?1 AND normalized_phone=?2 AND (?3 IS NULL OR id<>?3)");
  select.bind_all(client_row_id, normalized, entry_row_id);
  return select.step();
}

// Turns a missing row into a NotFound error, so callers get a plain ClientPhone as the database
// now holds it.
RepositoryResult<ClientPhone> reload_phone(database::Connection& connection, std::int64_t row_id) {
  auto phone = load_client_phone(connection, row_id);
  if (!phone) return Unexpected(phone.error());
  if (!*phone) return Unexpected(RepositoryError::not_found("phone number"));
  return std::move(**phone);
}

// Takes the phone as a value instead of reading it, so a removed number can still be logged after
// its row is gone.
RepositoryResult<void> audit_client_phone(database::Connection& connection, std::string_view action,
                                          std::int64_t row_id, std::string_view summary, const ClientPhone& phone) {
  return insert_audit_log_entry(connection, {action, "client_phone", row_id, phone.id, summary},
                                client_phone_json(phone));
}

}  // namespace

RepositoryResult<std::vector<ClientPhone>> list_client_phones(const std::filesystem::path& database_path,
                                                              std::string_view client_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<ClientPhone>> {
    // An unknown client is an error here, not an empty list.
    auto client_row_id = lookup_id_by_public_id(*connection, "clients", client_public_id);
    if (!client_row_id) return Unexpected(client_row_id.error());
    // The primary comes first, then list order, with the row id breaking ties.
    // sync_client_contact_phones uses the same order to choose the numbers for the clients row.
    auto select =
        connection->prepare("SELECT id FROM client_phones WHERE client_id=?1 ORDER BY is_primary DESC,sort_order,id");
    select.bind_int64(1, *client_row_id);
    std::vector<ClientPhone> phones;
    while (select.step()) {
      // Each entry is loaded on its own, and one that fails, for example on a time that cannot be
      // formatted, fails the whole list.
      auto phone = reload_phone(*connection, select.column_int64(0));
      if (!phone) return Unexpected(phone.error());
      phones.push_back(std::move(*phone));
    }
    return phones;
  });
}

// Checks label and number before the database is opened, then works in a fixed order: merge and
// write the entry, settle the primary, copy the list to the clients row, read the entry back,
// audit it. Each later step reads what the earlier ones wrote.
RepositoryResult<ClientPhone> save_client_phone(const std::filesystem::path& database_path,
                                                const ClientPhoneInput& input) {
  auto label = label_sent(input.label);
  if (!label) return Unexpected(label.error());
  auto normalized = textable_phone(input.number);
  if (!normalized) return Unexpected(normalized.error());
  const std::string phone_text(trim_white_space(input.number));

  return write_record_in_transaction(
      database_path, "clients", input.client_id,
      [&](database::Connection& connection, std::int64_t client_row_id) -> RepositoryResult<ClientPhone> {
        std::optional<StoredEntry> existing;
        if (input.id) {
          auto stored = read_stored_entry(connection, *input.id);
          if (!stored) return Unexpected(stored.error());
          // Without this check the update would change another client's entry, while the duplicate
          // check, the primary and the clients row were handled for this one.
          if (stored->client_row_id != client_row_id) {
            return Unexpected(RepositoryError::validation("That phone number belongs to a different client."));
          }
          existing = std::move(*stored);
        }
        const std::optional<std::int64_t> existing_row_id =
            existing ? std::optional<std::int64_t>(existing->row_id) : std::nullopt;
        // Compares the normalized number, not the typed text, and runs before the write so that a
        // refusal changes nothing.
        if (has_duplicate(connection, client_row_id, *normalized, existing_row_id)) {
          return Unexpected(RepositoryError::validation("This client already has that phone number."));
        }

        // One time serves the whole save: the entry, its opt-out, any demoted or promoted entry
        // and the clients row.
        const std::int64_t now = now_unix_ms();
        const EntryValues values = entry_values(input, *label, existing, now);
        auto row_id = write_entry(connection, client_row_id, existing, phone_text, *normalized, values, now);
        if (!row_id) return Unexpected(row_id.error());

        // Saving as primary demotes the others. Saving with is_primary false may leave no primary,
        // and then the lowest sort_order gets it: with A at 0 and B at 1, unsetting B promotes A,
        // but unsetting A makes A primary again.
        if (auto kept = ensure_primary_phone(connection, client_row_id, *row_id, values.is_primary, now); !kept)
          return Unexpected(kept.error());
        // Has to follow the primary step, because it picks the row's first number by is_primary.
        if (auto synced = sync_client_contact_phones(connection, client_row_id, now); !synced)
          return Unexpected(synced.error());
        // Read back only now, since the primary step may have changed is_primary from what was
        // written.
        auto saved = reload_phone(connection, *row_id);
        if (!saved) return Unexpected(saved.error());
        if (auto audited =
                audit_client_phone(connection, "client_phone.saved", *row_id, "Client phone number saved", *saved);
            !audited) {
          return Unexpected(audited.error());
        }
        return std::move(*saved);
      });
}

RepositoryResult<void> delete_client_phone(const std::filesystem::path& database_path,
                                           std::string_view phone_public_id) {
  return write_record_in_transaction(
      database_path, "client_phones", phone_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<void> {
        // Read before the delete, because the owner, the primary flag and the audit details are
        // all needed after the row is gone.
        auto removed = reload_phone(connection, row_id);
        if (!removed) return Unexpected(removed.error());
        // The loaded phone carries the client's public id, while the queries below need the row
        // id.
        auto client_row_id = lookup_id_by_public_id(connection, "clients", removed->client_id);
        if (!client_row_id) return Unexpected(client_row_id.error());

        auto count = connection.prepare("SELECT count(*) FROM client_phones WHERE client_id=?1");
        count.bind_int64(1, *client_row_id);
        // The count includes the entry being removed: 1 is refused, 2 leaves one behind.
        if (!count.step() || count.column_int64(0) <= 1) {
          return Unexpected(
              RepositoryError::validation("A client needs at least one phone number. Edit this one instead."));
        }
        // Logged messages keep their text and lose only the link to the number.
        connection.prepare("UPDATE messages SET client_phone_id=NULL WHERE client_phone_id=?1").bind_all(row_id).run();
        connection.prepare("DELETE FROM client_phones WHERE id=?1").bind_all(row_id).run();

        const std::int64_t now = now_unix_ms();
        // Removing an alternate leaves the primary as it is. Removing the primary hands the role
        // to the first remaining entry: with orders 0 (primary), 2 and 5, the entry at 2 takes
        // over.
        if (removed->is_primary) {
          auto first =
              connection.prepare("SELECT id FROM client_phones WHERE client_id=?1 ORDER BY sort_order,id LIMIT 1");
          first.bind_int64(1, *client_row_id);
          if (first.step()) {
            if (auto kept = ensure_primary_phone(connection, *client_row_id, first.column_int64(0), true, now); !kept)
              return kept;
          }
        }
        // Needed even when an alternate was removed, as the clients row may still show that
        // number.
        if (auto synced = sync_client_contact_phones(connection, *client_row_id, now); !synced) return synced;
        if (auto audited =
                audit_client_phone(connection, "client_phone.removed", row_id, "Client phone number removed", *removed);
            !audited) {
          return audited;
        }
        return {};
      });
}

RepositoryResult<Json> handle_list_client_phones(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto client_id = arguments.text(0);
  if (!client_id) return Unexpected(client_id.error());
  auto phones = list_client_phones(context.database_file, *client_id);
  if (!phones) return Unexpected(phones.error());
  // Created as an array, so a client without phones answers an empty list.
  Json list = Json::array();
  for (const ClientPhone& phone : *phones) list.push_back(client_phone_json(phone));
  return list;
}

RepositoryResult<Json> handle_save_client_phone(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<ClientPhoneInput>(0);
  if (!input) return Unexpected(input.error());
  auto saved = save_client_phone(context.database_file, *input);
  if (!saved) return Unexpected(saved.error());
  // Answers the entry as read back, so isPrimary and pickupNotifications can differ from what was
  // sent.
  return client_phone_json(*saved);
}

RepositoryResult<Json> handle_delete_client_phone(const RepositoryContext& context,
                                                  const OperationArguments& arguments) {
  auto phone_id = arguments.text(0);
  if (!phone_id) return Unexpected(phone_id.error());
  auto deleted = delete_client_phone(context.database_file, *phone_id);
  if (!deleted) return Unexpected(deleted.error());
  // There is no record left to answer, so success is an empty Json value.
  return Json();
}

}  // namespace tolvane::repository
