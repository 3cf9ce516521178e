/*
 * Reads client rows together with their visit figures and turns them into records and JSON. The
 * single, batch and snapshot reads share one column list, put together from two SQL builders, and
 * one row reader that takes the columns by position, so a change to the list must be matched in
 * the reader and in the row id column of the batch read. The single and batch reads return records
 * that own their text, while the snapshot writes each row straight to the output as a view. One
 * member writer serves both JSON forms, which keeps their names and order the same.
 */
#include "repository/clients/clients.h"

#include <fmt/format.h>

#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/scheduling/appointment_words.h"
#include "util/clock.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"

namespace tolvane::repository {

namespace {

// The stored columns of "clients c" (columns 0 to 16), then `more`.
std::string select_clients(std::string_view more, std::string_view rest) {
  // The comma before the first placeholder is fixed, so `more` must hold at least one column. Both
  // arguments become SQL text; values belong in bound parameters.
  return fmt::format(
      "SELECT c.public_id,c.first_name,c.last_name,c.preferred_name,c.primary_phone,c.alternate_phone,c.email,"
      "c.street_address,c.city,c.state_region,c.postal_code,c.preferred_contact_method,c.emergency_contact_name,"
      "c.internal_notes,c.account_status,c.created_at,c.updated_at,{} FROM clients c {}",
      more, rest);
}

// The four visit figures of the client "c" (columns 17 to 20); `now` is the SQL
// term for the instant from which the next appointment is counted. Each one is
// read from the client's own entries of the figures' covering indexes, so a
// list of thousands of clients costs a few index entries per client.
std::string visit_figure_columns(std::string_view now) {
  // Over no rows max and min give NULL, which the reader takes as an absent time, and count gives
  // 0. sum gives NULL as well, hence the coalesce to 0. The status list fills the first
  // placeholder and `now` the second.
  return fmt::format(
      "(SELECT max(a.completed_at) FROM appointments a WHERE a.client_id=c.id AND a.status='completed'),"
      "(SELECT min(a.starts_at) FROM appointments a WHERE a.client_id=c.id AND a.status IN ({}) AND a.starts_at >= {}),"
      "(SELECT count(*) FROM appointments a WHERE a.client_id=c.id AND a.status='completed'),"
      "coalesce((SELECT sum(t.total_minor) FROM transactions t WHERE t.client_id=c.id AND t.status='completed'), 0)",
      live_appointment_statuses_sql(), now);
}

// A row of select_clients with the visit figure columns, as a Client or as a
// ClientView of the row (valid until the statement steps on).
template <typename Record>
RepositoryResult<Record> client_from_row(const database::Statement& row) {
  using Text = decltype(Record::id);
  using Instant = decltype(Record::created_at);
  const auto text = [&](int column) { return Text(row.column_text_view(column)); };
  // Where non_blank_view answers none the field is absent, and write_client_members then passes it
  // to member_if_present.
  const auto optional_text = [&](int column) {
    return std::optional<Text>(non_blank_view(row.column_text_view(column)));
  };
  // The four times are formatted before the record is built, so the first one that fails returns
  // its error and no partial record. The created and updated times are required; the two visit
  // times may be NULL.
  auto created_at = format_instant_text(row.column_int64(15));
  if (!created_at) return Unexpected(created_at.error());
  auto updated_at = format_instant_text(row.column_int64(16));
  if (!updated_at) return Unexpected(updated_at.error());
  auto last_visit_at = format_optional_instant_text(row.column_optional_int64(17));
  if (!last_visit_at) return Unexpected(last_visit_at.error());
  auto next_appointment_at = format_optional_instant_text(row.column_optional_int64(18));
  if (!next_appointment_at) return Unexpected(next_appointment_at.error());
  // Kept signed for the check below: cast directly, -1 would become the largest 64-bit count.
  const std::int64_t completed_visits = row.column_int64(19);
  return Record{
      .id = text(0),
      .first_name = text(1),
      .last_name = text(2),
      .preferred_name = optional_text(3),
      .primary_phone = text(4),
      .alternate_phone = optional_text(5),
      .email = optional_text(6),
      .address = {text(7), text(8), text(9), text(10)},
      .preferred_contact_method = Text(contact_method_from_db(row.column_text_view(11))),
      .emergency_contact = optional_text(12),
      .internal_notes = optional_text(13),
      .account_status = Text(account_status_from_db(row.column_text_view(14))),
      .created_at = Instant(*created_at),
      .updated_at = Instant(*updated_at),
      .last_visit_at = std::optional<Instant>(*last_visit_at),
      .next_appointment_at = std::optional<Instant>(*next_appointment_at),
      .total_visits = completed_visits < 0 ? 0 : static_cast<std::uint64_t>(completed_visits),
      .lifetime_spend_cents = row.column_int64(20),
  };
}

}  // namespace

// The answer is either a literal or the argument itself, so it lives only as long as the stored
// text it was given.
std::string_view contact_method_from_db(std::string_view stored) { return stored == "text" ? "sms" : stored; }

// Not reversible: a stored "inactive" and a stored "archived" both come out as "archived". A word
// not named here, such as "active", passes through unchanged.
std::string_view account_status_from_db(std::string_view stored) {
  if (stored == "on_hold") return "do_not_book";
  if (stored == "inactive") return "archived";
  return stored;
}

// The SQL is built once, on the first call, while the current time is bound anew on each call as
// ?2, the term handed to visit_figure_columns.
RepositoryResult<std::optional<Client>> load_client(database::Connection& connection, std::int64_t row_id) {
  static const std::string kSelectClient = select_clients(visit_figure_columns("?2"), "WHERE c.id=?1");
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Client>> {
    auto select = connection.prepare(kSelectClient);
    select.bind_all(row_id, now_unix_ms());
    // No such row is a success holding an empty optional, not an error.
    if (!select.step()) return std::optional<Client>();
    auto client = client_from_row<Client>(select);
    if (!client) return Unexpected(client.error());
    return std::optional<Client>(std::move(*client));
  });
}

// Resolves the public id to a row id, then leaves the reading to load_client. The lookup statement
// ends with the lambda, before the second query starts. An unknown public id gives an empty
// optional, and so does a row that is gone by the time of the second query.
RepositoryResult<std::optional<Client>> find_client_by_public_id(database::Connection& connection,
                                                                 std::string_view public_id) {
  auto row_id = returning_repository_errors([&]() -> RepositoryResult<std::optional<std::int64_t>> {
    auto select = connection.prepare("SELECT id FROM clients WHERE public_id=?1");
    select.bind_text(1, public_id);
    if (!select.step()) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(select.column_int64(0));
  });
  if (!row_id) return Unexpected(row_id.error());
  if (!*row_id) return std::optional<Client>();
  return load_client(connection, **row_id);
}

RepositoryResult<std::vector<Client>> load_clients(database::Connection& connection,
                                                   std::span<const std::int64_t> row_ids) {
  static const std::string kSelectClients =
      select_clients(fmt::format("{},c.id", visit_figure_columns("?2")), fmt::format("WHERE c.id IN {}", kKeyListSet));
  // The 17 stored columns and the 4 visit figures take 0 to 20, so the c.id appended to them is
  // column 21. A column added before it moves this number.
  constexpr int kRowIdColumn = 21;
  auto clients = returning_repository_errors([&] {
    return read_by_key<Client>(connection, kSelectClients, row_ids, kRowIdColumn, client_from_row<Client>,
                               now_unix_ms());
  });
  if (!clients) return Unexpected(std::move(clients).error());
  // An IN condition promises no row order, so the records are put back in the order of `row_ids`;
  // search_clients relies on this for its sorted page.
  return in_key_order(row_ids, *clients, "client");
}

// The limit applies only to the inner selection: with a limit of 50 and 3 named clients outside
// the first 50, 53 are written. A named client that is also among the first ones appears once,
// because both conditions test the same row, and the outer order sorts the two groups together.
RepositoryResult<void> write_snapshot_clients(database::Connection& connection, std::int64_t now_unix_ms,
                                              std::span<const std::int64_t> named_row_ids, JsonTextWriter& out,
                                              std::int64_t limit) {
  // The first active clients by name, walked in the order of their index so
  // the limit ends the walk, and the named ones, whatever their status or place.
  static const std::string kSelectListed = select_clients(
      visit_figure_columns("?2"),
      fmt::format("WHERE c.id IN (SELECT id FROM clients WHERE account_status='active' "
                  "ORDER BY last_name COLLATE NOCASE,first_name COLLATE NOCASE LIMIT ?1) OR c.id IN {} "
                  "ORDER BY c.last_name COLLATE NOCASE,c.first_name COLLATE NOCASE",
                  key_list_set_at(3)));
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    auto select = connection.prepare(kSelectListed);
    select.bind_all(limit, now_unix_ms, key_list_json(named_row_ids));
    // Written only after preparing and binding have succeeded, so a failure there adds nothing to
    // `out`. An error while reading rows returns with the array still open, and the text written
    // so far is then incomplete.
    out.key("clients");
    out.begin_array();
    while (select.step()) {
      // The view points into the current row, so its members must be written before the next step.
      const auto client = client_from_row<ClientView>(select);
      if (!client) return Unexpected(client.error());
      out.begin_object();
      write_client_members(out, *client);
      out.end_object();
    }
    out.end_array();
    return {};
  });
}

// Writes the members only; the caller opens and closes the object around them. Absent optional
// fields go through member_if_present, while the totals are written even when they are 0.
template <typename Out, typename Text, typename Instant>
void write_client_members(Out& out, const BasicClient<Text, Instant>& client) {
  out.member("id", client.id);
  out.member("firstName", client.first_name);
  out.member("lastName", client.last_name);
  out.member_if_present("preferredName", client.preferred_name);
  out.member("primaryPhone", client.primary_phone);
  out.member_if_present("alternatePhone", client.alternate_phone);
  out.member_if_present("email", client.email);
  out.object_member("address", [&](Out& address) { write_address_members(address, client.address); });
  out.member("preferredContactMethod", client.preferred_contact_method);
  out.member_if_present("emergencyContact", client.emergency_contact);
  out.member_if_present("internalNotes", client.internal_notes);
  out.member("accountStatus", client.account_status);
  out.member("createdAt", client.created_at);
  out.member("updatedAt", client.updated_at);
  out.member_if_present("lastVisitAt", client.last_visit_at);
  out.member_if_present("nextAppointmentAt", client.next_appointment_at);
  out.member("totalVisits", client.total_visits);
  out.member("lifetimeSpendCents", client.lifetime_spend_cents);
}

// The template's body is in this source file, so each pair of writer and record used elsewhere
// needs its instantiation here; without it the program does not link.
template void write_client_members(JsonTreeWriter&, const Client&);
template void write_client_members(JsonTextWriter&, const Client&);
template void write_client_members(JsonTextWriter&, const ClientView&);

Json client_json(const Client& client) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_client_members(out, client); });
}

void to_json(Json& json, const Client& client) { json = client_json(client); }

}  // namespace tolvane::repository
