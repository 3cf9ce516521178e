/*
 * Creates, changes, archives and reads clients, and answers the page's matching operations. Each
 * write runs in a callback of a transaction helper: the row is written, creation and update also
 * save the contact phones, and a shared last step reads the client back and audits it. What the
 * caller gets is therefore the client as loaded from the database, not an echo of the input. An
 * error at any step leaves the callback at once, so the steps after it do not run.
 */
#include "repository/clients/client_operations.h"

#include "database/connection.h"
#include "repository/clients/client_phones.h"
#include "repository/core/audit.h"
#include "repository/core/repository_connection.h"
#include "repository/visits/visit_under_way.h"
#include "util/clock.h"

namespace tolvane::repository {

namespace {

// ?1 to ?17 are the row values, ?18 is the archiving time or null, and ?19 serves both created_at
// and updated_at, so a new row starts with the two equal.
constexpr std::string_view kInsertClient =
    "INSERT INTO clients (first_name,last_name,preferred_name,primary_phone,normalized_primary_phone,"
    "alternate_phone,normalized_alternate_phone,email,normalized_email,street_address,city,state_region,"
    "postal_code,preferred_contact_method,emergency_contact_name,internal_notes,account_status,archived_at,"
    "created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?19)";

// An archived client keeps the archiving time it has; any other status clears it.
constexpr std::string_view kUpdateClient =
    "UPDATE clients SET first_name=?1,last_name=?2,preferred_name=?3,primary_phone=?4,normalized_primary_phone=?5,"
    "alternate_phone=?6,normalized_alternate_phone=?7,email=?8,normalized_email=?9,street_address=?10,city=?11,"
    "state_region=?12,postal_code=?13,preferred_contact_method=?14,emergency_contact_name=?15,internal_notes=?16,"
    "account_status=?17,archived_at=CASE WHEN ?17='archived' THEN coalesce(archived_at, ?18) ELSE NULL END,"
    "updated_at=?18 WHERE id=?19";

// Archiving again keeps the first time: a client archived at 1000 and again at 2000 has
// archived_at 1000 and updated_at 2000.
constexpr std::string_view kArchiveClient =
    "UPDATE clients SET account_status='archived', archived_at=coalesce(archived_at, ?1), updated_at=?1 WHERE id=?2";

// Binds the seventeen column values as ?1 to ?17.
database::Statement& bind_row_values(database::Statement& statement, const ClientRowValues& row) {
  // The order has to match the column lists of both the insert and the update. All seventeen
  // values are strings, so two swapped ones would still compile and land in each other's columns.
  // The statement is returned so that callers can chain their own ?18 and ?19.
  return statement.bind_all(row.first_name, row.last_name, row.preferred_name, row.primary_phone,
                            row.normalized_primary_phone, row.alternate_phone, row.normalized_alternate_phone,
                            row.email, row.normalized_email, row.street_address, row.city, row.state_region,
                            row.postal_code, row.preferred_contact_method, row.emergency_contact_name,
                            row.internal_notes, row.account_status);
}

RepositoryResult<Client> reload_client(database::Connection& connection, std::int64_t row_id) {
  auto client = load_client(connection, row_id);
  if (!client) return Unexpected(client.error());
  // Within a write the row is expected to exist, so a missing client is an error here, while
  // get_client passes it on as an empty result.
  if (!*client) return Unexpected(RepositoryError::not_found("client"));
  return std::move(**client);
}

RepositoryResult<void> audit_client(database::Connection& connection, std::string_view action, std::int64_t row_id,
                                    std::string_view summary, const Client& client) {
  // The entry is given the row id as well as the client's own id, and the whole client as JSON, so
  // it records the state after the write.
  return insert_audit_log_entry(connection, {action, "client", row_id, client.id, summary}, client_json(client));
}

// The end of every client write: read the client back and audit it.
RepositoryResult<Client> finish_client_write(database::Connection& connection, std::int64_t row_id,
                                             std::string_view action, std::string_view summary) {
  // This has to come after the row and phone writes, or the answer and the audit entry would show
  // the client half written.
  auto client = reload_client(connection, row_id);
  if (!client) return Unexpected(client.error());
  if (auto audited = audit_client(connection, action, row_id, summary, *client); !audited)
    return Unexpected(audited.error());
  return client;
}

}  // namespace

RepositoryResult<Client> create_client(const std::filesystem::path& database_path, const ClientWriteInput& input) {
  // A new client needs nothing from the database to be checked, so bad input is refused before a
  // transaction starts.
  auto row = client_row_values(input);
  if (!row) return Unexpected(row.error());
  return write_in_transaction(database_path, [&](database::Connection& connection) -> RepositoryResult<Client> {
    // One reading of the clock serves the row and its phones, which keeps their times equal.
    const std::int64_t now = now_unix_ms();
    // A client may be created already archived; it then gets its archiving time at once, and any
    // other status stores null.
    const std::optional<std::int64_t> archived_at =
        row->account_status == "archived" ? std::optional<std::int64_t>(now) : std::nullopt;
    auto insert = connection.prepare(kInsertClient);
    bind_row_values(insert, *row).bind(18, archived_at).bind(19, now).run();
    // Read before the phones are saved, since a further insert on this connection would change the
    // value.
    const std::int64_t row_id = connection.last_insert_rowid();
    if (auto phones = save_new_client_contact_phones(connection, row_id, input.primary_phone,
                                                     input.alternate_phone.value_or(""), now);
        !phones) {
      return Unexpected(phones.error());
    }
    return finish_client_write(connection, row_id, "client.created", "Client created");
  });
}

RepositoryResult<Client> update_client(const std::filesystem::path& database_path, std::string_view client_public_id,
                                       const ClientUpdateInput& changes) {
  return write_record_in_transaction(
      database_path, "clients", client_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Client> {
        // The current client is read inside the transaction that replaces it, so the merge works
        // on the row as this write finds it. That is also why the checks run in here and not
        // beforehand, as they do on creation.
        auto current = reload_client(connection, row_id);
        if (!current) return Unexpected(current.error());
        const ClientWriteInput merged = merge_client_changes(*current, changes);
        // Passing the current client is what lets an unchanged phone through without a new check.
        auto row = client_row_values(merged, &*current);
        if (!row) return Unexpected(row.error());
        // Just the step into the archive is guarded: moving from active to archived asks about a
        // visit under way, while editing the notes of an archived client does not. The two sides
        // use different vocabularies, stored and page, but "archived" is spelled alike in both.
        if (row->account_status == "archived" && current->account_status != "archived")
          if (auto allowed = refuse_while_visit_under_way(connection, VisitHolder::Client, row_id); !allowed)
            return Unexpected(allowed.error());

        const std::int64_t now = now_unix_ms();
        auto update = connection.prepare(kUpdateClient);
        // The numbers after ?17 mean something else than in the insert: here ?18 is the time, for
        // updated_at and a first archiving, and ?19 is the row id.
        bind_row_values(update, *row).bind(18, now).bind(19, row_id).run();
        // The phones come from the merged client, not from the changes: an update of the e-mail
        // alone carries no numbers, and an empty text in their place would stand for a removed
        // phone.
        if (auto phones = save_client_contact_phones(connection, row_id, merged.primary_phone,
                                                     merged.alternate_phone.value_or(""), now);
            !phones) {
          return Unexpected(phones.error());
        }
        return finish_client_write(connection, row_id, "client.updated", "Client updated");
      });
}

RepositoryResult<Client> archive_client(const std::filesystem::path& database_path, std::string_view client_public_id) {
  return write_record_in_transaction(
      database_path, "clients", client_public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Client> {
        // Unlike an update, this asks about a visit under way even when the client is already
        // archived.
        if (auto allowed = refuse_while_visit_under_way(connection, VisitHolder::Client, row_id); !allowed)
          return Unexpected(allowed.error());
        connection.prepare(kArchiveClient).bind_all(now_unix_ms(), row_id).run();
        return finish_client_write(connection, row_id, "client.archived", "Client archived");
      });
}

RepositoryResult<std::optional<Client>> get_client(const std::filesystem::path& database_path,
                                                   std::string_view client_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(connection.error());
  // An unknown id is an empty result, not an error.
  return find_client_by_public_id(*connection, client_public_id);
}

RepositoryResult<Json> handle_get_client(const RepositoryContext& context, const OperationArguments& arguments) {
  auto client_id = arguments.text(0);
  if (!client_id) return Unexpected(client_id.error());
  auto client = get_client(context.database_file, *client_id);
  if (!client) return Unexpected(client.error());
  // An unknown client is answered with an empty Json value, so the page can tell it from a failed
  // read.
  return *client ? client_json(**client) : Json();
}

RepositoryResult<Json> handle_create_client(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<ClientWriteInput>(0);
  if (!input) return Unexpected(input.error());
  auto client = create_client(context.database_file, *input);
  if (!client) return Unexpected(client.error());
  return client_json(*client);
}

RepositoryResult<Json> handle_update_client(const RepositoryContext& context, const OperationArguments& arguments) {
  auto client_id = arguments.text(0);
  if (!client_id) return Unexpected(client_id.error());
  // The id comes first and the changes second; both are decoded before the database is opened.
  auto changes = arguments.record<ClientUpdateInput>(1);
  if (!changes) return Unexpected(changes.error());
  auto client = update_client(context.database_file, *client_id, *changes);
  if (!client) return Unexpected(client.error());
  return client_json(*client);
}

RepositoryResult<Json> handle_archive_client(const RepositoryContext& context, const OperationArguments& arguments) {
  auto client_id = arguments.text(0);
  if (!client_id) return Unexpected(client_id.error());
  // The answer is the client as it stands after archiving, in the same form as the other writes
  // give.
  auto client = archive_client(context.database_file, *client_id);
  if (!client) return Unexpected(client.error());
  return client_json(*client);
}

}  // namespace tolvane::repository
