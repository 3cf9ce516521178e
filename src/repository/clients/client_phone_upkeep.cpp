// Reading phone entries and keeping a client's phone list and its clients row
// in step. Each function works inside the caller's transaction.
#include <fmt/format.h>

#include <optional>
#include <utility>
#include <vector>

#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/white_space.h"

namespace tolvane::repository {

namespace {

constexpr std::string_view kSelectPhone =
    "SELECT p.public_id,c.public_id,p.label,p.phone,p.normalized_phone,p.is_primary=1,"
    "p.sms_enabled=1,p.pickup_notifications=1,p.opted_out=1,p.opted_out_at,"
    "p.notes,p.sort_order,p.created_at,p.updated_at FROM client_phones p JOIN clients c ON c.id=p.client_id "
    "WHERE p.id=?1";

std::uint32_t sort_order_from_db(std::int64_t stored) {
  return std::in_range<std::uint32_t>(stored) ? static_cast<std::uint32_t>(stored) : 0;
}

// A number typed with an extension was carried into the list by older data;
// its digits would text the wrong number, so it offers no E.164 form.
std::string e164_of_entry(std::string_view phone, std::string_view normalized) {
  if (phone_has_extension(phone)) return {};
  return format_phone_e164(normalized).value_or("");
}

RepositoryResult<ClientPhone> phone_from_row(const database::Statement& row) {
  const std::string phone = row.column_text(3);
  const std::string normalized = row.column_text(4);
  std::optional<std::string> opted_out_at;
  if (const auto stored = row.column_optional_int64(9)) {
    auto text = format_rfc3339_ms(*stored);
    if (!text) return Unexpected(text.error());
    opted_out_at = std::move(*text);
  }
  auto created_at = format_rfc3339_ms(row.column_int64(12));
  if (!created_at) return Unexpected(created_at.error());
  auto updated_at = format_rfc3339_ms(row.column_int64(13));
  if (!updated_at) return Unexpected(updated_at.error());
  return ClientPhone{
      .id = row.column_text(0),
      .client_id = row.column_text(1),
      .label = row.column_text(2),
      .number = trim_white_space(phone).empty() ? format_phone_display(normalized) : phone,
      .normalized = normalized,
      .e164 = e164_of_entry(phone, normalized),
      .is_primary = row.column_int64(5) != 0,
      .sms_enabled = row.column_int64(6) != 0,
      .pickup_notifications = row.column_int64(7) != 0,
      .opted_out = row.column_int64(8) != 0,
      .opted_out_at = std::move(opted_out_at),
      .notes = non_blank(row.column_text(10)),
      .sort_order = sort_order_from_db(row.column_int64(11)),
      .created_at = std::move(*created_at),
      .updated_at = std::move(*updated_at),
  };
}

// A new entry, textable; a primary one receives pickup notices. Its row id.
std::int64_t insert_client_phone(database::Connection& connection, std::int64_t client_row_id, std::string_view label,
                                 std::string_view phone, std::string_view normalized, bool is_primary,
                                 std::int64_t sort_order, std::int64_t now) {
  connection
      .prepare(
          "INSERT INTO client_phones(client_id,label,phone,normalized_phone,is_primary,"
          "sms_enabled,pickup_notifications,sort_order,created_at,updated_at) "
          "VALUES (?1,?2,?3,?4,?5,1,?6,?7,?8,?8)")
      .run_with(client_row_id, label, phone, normalized, is_primary, is_primary, sort_order, now);
  return connection.last_insert_rowid();
}

bool has_client_phones(database::Connection& connection, std::int64_t client_row_id) {
  auto select = connection.prepare("SELECT 1 FROM client_phones WHERE client_id=?1 LIMIT 1");
  select.bind_int64(1, client_row_id);
  return select.step();
}

// Adds `normalized` to the client's list, or refreshes the text of the entry
// that already has it; `make_primary` also makes that entry the primary. A new
// primary entry receives pickup notices, a new alternate one does not.
RepositoryResult<void> upsert_client_phone(database::Connection& connection, std::int64_t client_row_id,
                                           std::string_view label, std::string_view phone, std::string_view normalized,
                                           bool make_primary, std::int64_t now) {
  auto existing = connection.prepare("SELECT id FROM client_phones WHERE client_id=?1 AND normalized_phone=?2");
  existing.bind_all(client_row_id, normalized);
  std::int64_t entry_row_id = 0;
  if (existing.step()) {
    entry_row_id = existing.column_int64(0);
    connection.prepare("UPDATE client_phones SET phone=?1,updated_at=?2 WHERE id=?3")
        .bind_all(phone, now, entry_row_id)
        .run();
    if (make_primary) {
      connection.prepare("UPDATE client_phones SET is_primary=1 WHERE id=?1").bind_all(entry_row_id).run();
    }
  } else {
    auto sort_order = next_phone_sort_order(connection, client_row_id);
    if (!sort_order) return Unexpected(sort_order.error());
    entry_row_id =
        insert_client_phone(connection, client_row_id, label, phone, normalized, make_primary, *sort_order, now);
  }
  if (!make_primary) return {};
  return ensure_primary_phone(connection, client_row_id, entry_row_id, true, now);
}

// The normalised phone of a client-form number that can go on the list.
std::optional<std::string> listable_phone(std::string_view text) {
  auto normalized = textable_phone(text);
  if (!normalized) return std::nullopt;
  return std::move(*normalized);
}

// One phone column of the clients row with its digit twin.
struct RowNumber {
  std::string phone;
  std::string digits;
};

// The numbers on the clients row that have no twin on the list because the
// list cannot hold them (a local seven-digit number, one with an extension):
// the row is their only record, so rewriting it from the list must keep them.
// A listable number missing from the list was taken off it on purpose.
std::vector<RowNumber> unlisted_row_numbers(database::Connection& connection, std::int64_t client_row_id) {
  auto row = connection.prepare(
      "SELECT primary_phone,normalized_primary_phone,alternate_phone,normalized_alternate_phone "
      "FROM clients WHERE id=?1");
  row.bind_int64(1, client_row_id);
  std::vector<RowNumber> unlisted;
  if (!row.step()) return unlisted;
  auto on_list = connection.prepare("SELECT 1 FROM client_phones WHERE client_id=?1 AND normalized_phone=?2");
  for (const int column : {0, 2}) {
    RowNumber number{.phone = row.column_text(column), .digits = row.column_text(column + 1)};
    if (phone_digits(number.phone).empty() || listable_phone(number.phone)) continue;
    on_list.reset();
    on_list.bind_all(client_row_id, normalize_phone(number.phone));
    if (!on_list.step()) unlisted.push_back(std::move(number));
  }
  return unlisted;
}

}  // namespace

Json client_phone_json(const ClientPhone& phone) {
  Json json = Json::object();
  json["id"] = phone.id;
  json["clientId"] = phone.client_id;
  json["label"] = phone.label;
  json["number"] = phone.number;
  json["normalized"] = phone.normalized;
  json["e164"] = phone.e164;
  json["isPrimary"] = phone.is_primary;
  json["smsEnabled"] = phone.sms_enabled;
  json["pickupNotifications"] = phone.pickup_notifications;
  json["optedOut"] = phone.opted_out;
  if (phone.opted_out_at) json["optedOutAt"] = *phone.opted_out_at;
  if (phone.notes) json["notes"] = *phone.notes;
  json["sortOrder"] = phone.sort_order;
  json["createdAt"] = phone.created_at;
  json["updatedAt"] = phone.updated_at;
  return json;
}

void to_json(Json& json, const ClientPhone& phone) { json = client_phone_json(phone); }

RepositoryResult<std::optional<ClientPhone>> load_client_phone(database::Connection& connection, std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<ClientPhone>> {
    auto select = connection.prepare(kSelectPhone);
    select.bind_int64(1, row_id);
    if (!select.step()) return std::optional<ClientPhone>();
    auto phone = phone_from_row(select);
    if (!phone) return Unexpected(phone.error());
    return std::optional<ClientPhone>(std::move(*phone));
  });
}

RepositoryResult<std::int64_t> next_phone_sort_order(database::Connection& connection, std::int64_t client_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    auto select = connection.prepare("SELECT coalesce(max(sort_order),-1)+1 FROM client_phones WHERE client_id=?1");
    select.bind_int64(1, client_row_id);
    if (!select.step()) return std::int64_t{0};
    return select.column_int64(0);
  });
}

RepositoryResult<void> ensure_primary_phone(database::Connection& connection, std::int64_t client_row_id,
                                            std::int64_t entry_row_id, bool make_primary, std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    if (make_primary) {
      connection
          .prepare("UPDATE client_phones SET is_primary=0,updated_at=?1 WHERE client_id=?2 AND id<>?3 AND is_primary=1")
          .bind_all(now, client_row_id, entry_row_id)
          .run();
    }
    auto has_primary =
        connection.prepare("SELECT EXISTS(SELECT 1 FROM client_phones WHERE client_id=?1 AND is_primary=1)");
    has_primary.bind_int64(1, client_row_id);
    if (has_primary.step() && has_primary.column_int64(0) != 0) return {};
    connection
        .prepare(
            "UPDATE client_phones SET is_primary=1,updated_at=?1 WHERE id=(SELECT id FROM client_phones "
            "WHERE client_id=?2 ORDER BY sort_order,id LIMIT 1)")
        .bind_all(now, client_row_id)
        .run();
    return {};
  });
}

RepositoryResult<void> sync_client_contact_phones(database::Connection& connection, std::int64_t client_row_id,
                                                  std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto primary = connection.prepare(
        "SELECT phone,normalized_phone FROM client_phones WHERE client_id=?1 "
        "ORDER BY is_primary DESC,sort_order,id LIMIT 1");
    primary.bind_int64(1, client_row_id);
    if (!primary.step()) return {};
    std::vector<RowNumber> slots{{.phone = primary.column_text(0), .digits = primary.column_text(1)}};

    auto alternate = connection.prepare(
        "SELECT phone,normalized_phone FROM client_phones WHERE client_id=?1 AND normalized_phone<>?2 "
        "ORDER BY is_primary DESC,sort_order,id LIMIT 1");
    alternate.bind_all(client_row_id, slots.front().digits);
    if (alternate.step()) slots.push_back({.phone = alternate.column_text(0), .digits = alternate.column_text(1)});

    // Numbers only the row holds take the row's last places, ahead of list
    // numbers, which stay on the list: the list's primary gives way to them
    // only when both row numbers are unlisted.
    std::vector<RowNumber> unlisted = unlisted_row_numbers(connection, client_row_id);
    slots.resize(2 - unlisted.size());
    for (RowNumber& number : unlisted) slots.push_back(std::move(number));
    connection
        .prepare(
            "UPDATE clients SET primary_phone=?1,normalized_primary_phone=?2,"
            "alternate_phone=?3,normalized_alternate_phone=?4,updated_at=?5 WHERE id=?6")
        .bind_all(slots[0].phone, slots[0].digits, slots[1].phone, slots[1].digits, now, client_row_id)
        .run();
    return {};
  });
}

namespace {

// The form's two numbers as the list can hold them: none for a number that
// cannot be listed, and no alternate when its digits are the primary's
// (compared by digits even when the primary itself cannot be listed).
std::pair<std::optional<std::string>, std::optional<std::string>> listable_contact_phones(
    std::string_view primary_phone, std::string_view alternate_phone) {
  auto primary = listable_phone(primary_phone);
  auto alternate = listable_phone(alternate_phone);
  if (alternate && *alternate == normalize_phone(primary_phone)) alternate.reset();
  return {std::move(primary), std::move(alternate)};
}

// An empty list takes its entries as they are, with no entry to find, demote
// or count after.
void insert_first_contact_phones(database::Connection& connection, std::int64_t client_row_id,
                                 std::string_view primary_phone, const std::optional<std::string>& primary,
                                 std::string_view alternate_phone, const std::optional<std::string>& alternate,
                                 std::int64_t now) {
  std::int64_t sort_order = 0;
  if (primary)
    insert_client_phone(connection, client_row_id, "Mobile", trim_white_space(primary_phone), *primary, true,
                        sort_order++, now);
  if (alternate)
    insert_client_phone(connection, client_row_id, "Alternate", trim_white_space(alternate_phone), *alternate, false,
                        sort_order, now);
}

}  // namespace

RepositoryResult<void> save_new_client_contact_phones(database::Connection& connection, std::int64_t client_row_id,
                                                      std::string_view primary_phone, std::string_view alternate_phone,
                                                      std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    const auto [primary, alternate] = listable_contact_phones(primary_phone, alternate_phone);
    insert_first_contact_phones(connection, client_row_id, primary_phone, primary, alternate_phone, alternate, now);
    return {};
  });
}

RepositoryResult<void> save_client_contact_phones(database::Connection& connection, std::int64_t client_row_id,
                                                  std::string_view primary_phone, std::string_view alternate_phone,
                                                  std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    const auto [primary, alternate] = listable_contact_phones(primary_phone, alternate_phone);
    if (!has_client_phones(connection, client_row_id)) {
      insert_first_contact_phones(connection, client_row_id, primary_phone, primary, alternate_phone, alternate, now);
      return {};
    }
    if (primary) {
      auto saved = upsert_client_phone(connection, client_row_id, "Mobile", trim_white_space(primary_phone), *primary,
                                       true, now);
      if (!saved) return saved;
    }
    if (!alternate) return {};
    return upsert_client_phone(connection, client_row_id, "Alternate", trim_white_space(alternate_phone), *alternate,
                               false, now);
  });
}

RepositoryResult<void> save_client_other_phone(database::Connection& connection, std::int64_t client_row_id,
                                               std::string_view phone, std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    const auto listed = listable_phone(phone);
    if (!listed)
      return Unexpected(RepositoryError::validation(
          fmt::format("\u201c{}\u201d cannot be kept as a further phone: enter a number of 10 to 15 digits.",
                      trim_white_space(phone))));
    return upsert_client_phone(connection, client_row_id, "Other", trim_white_space(phone), *listed, false, now);
  });
}

}  // namespace tolvane::repository
