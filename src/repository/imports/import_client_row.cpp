#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
#include "repository/core/validators.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_row_writers.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"
#include "util/unicode_text.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kInsertClient =
    "INSERT INTO clients(first_name,last_name,preferred_name,primary_phone,normalized_primary_phone,alternate_phone,"
    "normalized_alternate_phone,email,normalized_email,street_address,city,state_region,postal_code,"
    "preferred_contact_method,internal_notes,account_status,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,'phone',?14,'active',?15,?15)";

}  // namespace

RepositoryResult<void> import_client_row(database::Connection& connection, const ImportRow& row) {
  const auto cell = [&](std::string_view field) { return import_row_value(row, field).value_or(""); };
  const std::string_view first_name = cell("client.first_name");
  const std::string_view last_name = cell("client.last_name");
  const std::string_view preferred_name = cell("client.preferred_name");
  if (first_name.empty() && last_name.empty() && preferred_name.empty())
    return Unexpected(RepositoryError::validation("Client first name, last name, or preferred name is required."));
  const std::string_view primary_phone = cell("client.primary_phone");
  const std::string_view alternate_phone = cell("client.alternate_phone");
  const std::string_view email = cell("client.email");
  for (const std::string_view phone : {primary_phone, alternate_phone})
    if (auto valid = validate_phone(phone, PhoneRequirement::optional); !valid) return valid;
  if (auto valid = validate_email(email); !valid) return valid;
  const std::int64_t now = now_unix_ms();
  connection.prepare(kInsertClient)
      .bind_all(first_name, last_name, preferred_name, primary_phone, phone_digits(primary_phone), alternate_phone,
                phone_digits(alternate_phone), email, lower_case(email), cell("client.street"), cell("client.city"),
                cell("client.state"), cell("client.postal_code"), cell("client.notes"), now)
      .run();
  const std::int64_t client_id = connection.last_insert_rowid();
  if (auto kept = keep_client_external_id(connection, client_id, row); !kept) return kept;
  // The same phone list a client typed in gets: every later change of the list
  // rewrites the client's phone columns from it, and would drop numbers it lacked.
  return save_client_contact_phones(connection, client_id, primary_phone, alternate_phone, now);
}

}  // namespace tolvane::repository
