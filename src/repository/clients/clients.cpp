#include "repository/clients/clients.h"

#include <fmt/format.h>

#include "repository/clients/client_visit_figures.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/scheduling/appointment_words.h"

namespace tolvane::repository {

namespace {

// The stored columns of "clients c" (columns 0 to 16), then `more`.
std::string select_clients(std::string_view more, std::string_view rest) {
  return fmt::format(
      "SELECT c.public_id,c.first_name,c.last_name,c.preferred_name,c.primary_phone,c.alternate_phone,c.email,"
      "c.street_address,c.city,c.state_region,c.postal_code,c.preferred_contact_method,c.emergency_contact_name,"
      "c.internal_notes,c.account_status,c.created_at,c.updated_at,{} FROM clients c {}",
      more, rest);
}

// The four visit figures of the client "c" (columns 17 to 20); `now` is the SQL
// term for the instant from which the next appointment is counted.
std::string visit_figure_columns(std::string_view now) {
  return fmt::format(
      "(SELECT max(a.completed_at) FROM appointments a WHERE a.client_id=c.id AND a.status='completed'),"
      "(SELECT min(a.starts_at) FROM appointments a WHERE a.client_id=c.id AND a.status IN ({}) AND a.starts_at >= {}),"
      "(SELECT count(*) FROM appointments a WHERE a.client_id=c.id AND a.status='completed'),"
      "coalesce((SELECT sum(t.total_minor) FROM transactions t WHERE t.client_id=c.id AND t.status='completed'), 0)",
      live_appointment_statuses_sql(), now);
}

// The database's clock in epoch milliseconds, in a form SQLite 3.40 understands.
constexpr std::string_view kDatabaseNow = "CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)";

VisitFigures figures_from_row(const database::Statement& row) {
  return {row.column_optional_int64(17), row.column_optional_int64(18), row.column_int64(19), row.column_int64(20)};
}

RepositoryResult<Client> client_from_row(const database::Statement& row, const VisitFigures& figures) {
  auto created_at = format_rfc3339_ms(row.column_int64(15));
  if (!created_at) return Unexpected(created_at.error());
  auto updated_at = format_rfc3339_ms(row.column_int64(16));
  if (!updated_at) return Unexpected(updated_at.error());
  auto last_visit_at = format_optional_rfc3339_ms(figures.last_completed_at);
  if (!last_visit_at) return Unexpected(last_visit_at.error());
  auto next_appointment_at = format_optional_rfc3339_ms(figures.next_open_start);
  if (!next_appointment_at) return Unexpected(next_appointment_at.error());
  return Client{
      .id = row.column_text(0),
      .first_name = row.column_text(1),
      .last_name = row.column_text(2),
      .preferred_name = non_blank(row.column_text(3)),
      .primary_phone = row.column_text(4),
      .alternate_phone = non_blank(row.column_text(5)),
      .email = non_blank(row.column_text(6)),
      .address = {row.column_text(7), row.column_text(8), row.column_text(9), row.column_text(10)},
      .preferred_contact_method = contact_method_from_db(row.column_text(11)),
      .emergency_contact = non_blank(row.column_text(12)),
      .internal_notes = non_blank(row.column_text(13)),
      .account_status = account_status_from_db(row.column_text(14)),
      .created_at = std::move(*created_at),
      .updated_at = std::move(*updated_at),
      .last_visit_at = std::move(*last_visit_at),
      .next_appointment_at = std::move(*next_appointment_at),
      .total_visits = figures.completed_visits < 0 ? 0 : static_cast<std::uint64_t>(figures.completed_visits),
      .lifetime_spend_cents = figures.lifetime_spend_cents,
  };
}

void put_optional(Json& json, const char* key, const std::optional<std::string>& value) {
  if (value) json[key] = *value;
}

}  // namespace

std::string contact_method_from_db(std::string_view stored) {
  return stored == "text" ? std::string("sms") : std::string(stored);
}

std::string account_status_from_db(std::string_view stored) {
  if (stored == "on_hold") return "do_not_book";
  if (stored == "inactive") return "archived";
  return std::string(stored);
}

RepositoryResult<std::optional<Client>> load_client(database::Connection& connection, std::int64_t row_id) {
  static const std::string kSelectClient = select_clients(visit_figure_columns(kDatabaseNow), "WHERE c.id=?1");
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Client>> {
    auto select = connection.prepare(kSelectClient);
    select.bind_int64(1, row_id);
    if (!select.step()) return std::optional<Client>();
    auto client = client_from_row(select, figures_from_row(select));
    if (!client) return Unexpected(client.error());
    return std::optional<Client>(std::move(*client));
  });
}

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

RepositoryResult<std::vector<Client>> load_active_clients(database::Connection& connection, std::int64_t now_unix_ms,
                                                          std::int64_t limit) {
  static const std::string kSelectActive = select_clients(
      "c.id",
      "WHERE c.account_status='active' ORDER BY c.last_name COLLATE NOCASE,c.first_name COLLATE NOCASE LIMIT ?1");
  auto figures = load_visit_figures_of_all_clients(connection, now_unix_ms);
  if (!figures) return Unexpected(std::move(figures).error());
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<Client>> {
    auto select = connection.prepare(kSelectActive);
    select.bind_int64(1, limit);
    std::vector<Client> clients;
    while (select.step()) {
      auto client = client_from_row(select, figures->of(select.column_int64(17)));
      if (!client) return Unexpected(client.error());
      clients.push_back(std::move(*client));
    }
    return clients;
  });
}

Json client_json(const Client& client) {
  Json json = Json::object();
  json["id"] = client.id;
  json["firstName"] = client.first_name;
  json["lastName"] = client.last_name;
  put_optional(json, "preferredName", client.preferred_name);
  json["primaryPhone"] = client.primary_phone;
  put_optional(json, "alternatePhone", client.alternate_phone);
  put_optional(json, "email", client.email);
  address_to_json(json, client.address);
  json["preferredContactMethod"] = client.preferred_contact_method;
  put_optional(json, "emergencyContact", client.emergency_contact);
  put_optional(json, "internalNotes", client.internal_notes);
  json["accountStatus"] = client.account_status;
  json["createdAt"] = client.created_at;
  json["updatedAt"] = client.updated_at;
  put_optional(json, "lastVisitAt", client.last_visit_at);
  put_optional(json, "nextAppointmentAt", client.next_appointment_at);
  json["totalVisits"] = client.total_visits;
  json["lifetimeSpendCents"] = client.lifetime_spend_cents;
  return json;
}

void to_json(Json& json, const Client& client) { json = client_json(client); }

Json client_list_json(const std::vector<Client>& clients) {
  Json list = Json::array();
  for (const Client& client : clients) list.push_back(client_json(client));
  return list;
}

}  // namespace tolvane::repository
