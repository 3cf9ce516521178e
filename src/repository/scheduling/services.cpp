/*
 * Reads, lists, creates, changes and deactivates the services a visit can consist of. Reads go
 * through load_service, which turns a row into a Service. The writes validate or merge their
 * input, write the row in a transaction, reload it, and use that reloaded service for both the
 * audit entry and the answer. Update and deactivation share this sequence through change_service,
 * while creation spells it out because it has no row to start from. Services are not deleted here:
 * deactivation clears is_active and records archived_at.
 */
#include "repository/scheduling/services.h"

#include <utility>
#include <vector>

#include "database/connection.h"
#include "repository/core/answer_json.h"
#include "repository/core/audit.h"
#include "repository/core/paging.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/scheduling/visit_price_limit.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// A service without a category still yields a row, with an empty category name, thanks to the LEFT
// JOIN and coalesce. load_service reads the columns by position, so their order matters.
constexpr std::string_view kSelectService =
    "SELECT s.public_id,s.name,coalesce(c.name,''),s.description,s.default_duration_minutes,"
    "s.default_price_minor,s.taxable,s.is_active,s.created_at,s.updated_at "
    "FROM services s LEFT JOIN service_categories c ON c.id=s.category_id WHERE s.id=?1";

// ?9 fills both created_at and updated_at, so a new service starts with equal times.
constexpr std::string_view kInsertService =
    "INSERT INTO services (category_id,name,description,default_duration_minutes,default_price_minor,taxable,"
    "is_active,archived_at,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?9)";

// An active service has its archived_at cleared. An inactive one keeps the time it was first
// archived: archived at 1000 and edited at 2000 while inactive, it keeps archived_at 1000 and gets
// updated_at 2000. An active service switched off at 2000 has no earlier time and gets 2000.
constexpr std::string_view kUpdateService =
    "UPDATE services SET category_id=?1,name=?2,description=?3,default_duration_minutes=?4,default_price_minor=?5,"
    "taxable=?6,is_active=?7,updated_at=?8,archived_at=CASE WHEN ?7=1 THEN NULL ELSE coalesce(archived_at,?8) END "
    "WHERE id=?9";

// Repeating the deactivation keeps the first archived_at but still moves updated_at.
constexpr std::string_view kDeactivateService =
    "UPDATE services SET is_active=0,archived_at=coalesce(archived_at,?1),updated_at=?1 WHERE id=?2";

// The service just written, which must still be there.
RepositoryResult<Service> reload_service(database::Connection& connection, std::int64_t row_id) {
  // Runs on the connection of the open transaction, so it sees the values just written, which are
  // not yet committed.
  auto service = load_service(connection, row_id);
  if (!service) return Unexpected(std::move(service).error());
  if (!*service) return Unexpected(RepositoryError::not_found("service"));
  return std::move(**service);
}

// A change to one service: the row is written by `change` inside one
// transaction, reloaded, audited under `action` and committed.
template <typename Change>
RepositoryResult<Json> change_service(const RepositoryContext& context, std::string_view public_id,
                                      std::string_view action, std::string_view summary, Change&& change) {
  return write_record_in_transaction(
      context.database_file, "services", public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Json> {
        // A refusal from `change` ends the sequence before the reload and the audit, so no audit
        // entry is written for a change that did not succeed.
        if (auto changed = change(connection, row_id); !changed) return Unexpected(std::move(changed).error());
        auto service = reload_service(connection, row_id);
        if (!service) return Unexpected(std::move(service).error());
        // The audit precedes the answer, so a failure to record the change fails the whole
        // operation.
        if (auto audited = write_service_audit_entry(connection, action, row_id, *service, summary); !audited)
          return Unexpected(std::move(audited).error());
        return Json(*service);
      });
}

}  // namespace

// The members go in the order of the audit after-image; the answer form sorts the same members, so
// a key added here appears in both.
Json service_record_json(const Service& service) {
  Json json = Json::object();
  json["id"] = service.id;
  json["name"] = service.name;
  json["category"] = service.category;
  json["description"] = service.description;
  json["defaultDurationMinutes"] = service.default_duration_minutes;
  json["defaultPriceCents"] = service.default_price_cents;
  json["taxable"] = service.taxable;
  json["active"] = service.active;
  json["createdAt"] = service.created_at;
  json["updatedAt"] = service.updated_at;
  return json;
}

// Lets Json(service) build the answer form, which the handlers and the list rely on.
void to_json(Json& json, const Service& service) { json = sorted_keys(service_record_json(service)); }

RepositoryResult<std::optional<Service>> load_service(database::Connection& connection, std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Service>> {
    auto select = connection.prepare(kSelectService);
    select.bind_int64(1, row_id);
    if (!select.step()) return std::optional<Service>();
    // The column holds a 64-bit integer and the member an unsigned 32-bit one. A stored value that
    // does not fit, such as -1, is an error; a plain cast would turn it into 4,294,967,295.
    auto duration = checked_integer<std::uint32_t>(select.column_int64(4));
    if (!duration) return Unexpected(std::move(duration).error());
    auto created_at = format_rfc3339_ms(select.column_int64(8));
    if (!created_at) return Unexpected(std::move(created_at).error());
    auto updated_at = format_rfc3339_ms(select.column_int64(9));
    if (!updated_at) return Unexpected(std::move(updated_at).error());
    return std::optional<Service>(Service{
        .id = select.column_text(0),
        .name = select.column_text(1),
        .category = select.column_text(2),
        .description = select.column_text(3),
        .default_duration_minutes = *duration,
        .default_price_cents = select.column_int64(5),
        .taxable = select.column_int64(6) != 0,
        .active = select.column_int64(7) != 0,
        .created_at = std::move(*created_at),
        .updated_at = std::move(*updated_at),
    });
  });
}

// Resolves the public id to a row id and leaves the rest to load_service, so there is one mapping
// from row to Service. An unknown id gives an empty optional, not an error.
RepositoryResult<std::optional<Service>> load_service_by_public_id(database::Connection& connection,
                                                                   std::string_view public_id) {
  std::optional<std::int64_t> row_id;
  // The lookup statement lives inside this block and is finished before load_service prepares its
  // own. A database exception is turned into a result here, so callers need not catch it.
  try {
    auto select = connection.prepare("SELECT id FROM services WHERE public_id=?1");
    select.bind_text(1, public_id);
    if (select.step()) row_id = select.column_int64(0);
  } catch (const database::SqliteError& error) {
    return Unexpected(RepositoryError(error));
  }
  if (!row_id) return std::optional<Service>();
  return load_service(connection, *row_id);
}

// The checks stop at the first failure, so their order decides which message the user sees when
// several fields are wrong.
RepositoryResult<void> validate_service_fields(std::string_view name, std::string_view category,
                                               std::int64_t duration_minutes, std::int64_t price_cents) {
  if (auto named = required_text(name, "Service name"); !named) return named;
  if (auto categorised = required_text(category, "Service category"); !categorised) return categorised;
  // The duration arrives as a signed 64-bit number, wide enough for the unsigned 32-bit inputs
  // without loss. 1 and 1,440 pass, 0 and 1,441 do not.
  if (duration_minutes < 1 || duration_minutes > 1440)
    return Unexpected(RepositoryError::validation("Service duration must be between 1 and 1,440 minutes."));
  // A price of 0 is allowed at this point; check_visit_price then has the last word on the amount.
  if (price_cents < 0) return Unexpected(RepositoryError::validation("Service price cannot be negative."));
  return check_visit_price(price_cents);
}

// Called inside the service's own transaction, so a category created here is kept or dropped
// together with the service that needed it.
RepositoryResult<std::int64_t> find_or_create_service_category(database::Connection& connection,
                                                               std::string_view category) {
  const std::string_view name = trim_white_space(category);
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    // NOCASE treats ASCII letters alike, so " bath " is trimmed and finds an existing "Bath". The
    // stored spelling stays, and the service then shows it, not the one typed. Letters outside
    // ASCII must match exactly.
    auto select = connection.prepare("SELECT id FROM service_categories WHERE name=?1 COLLATE NOCASE");
    select.bind_text(1, name);
    if (select.step()) return select.column_int64(0);
    connection.prepare("INSERT INTO service_categories(name) VALUES (?1)").bind_text(1, name).run();
    // Must directly follow the insert: a later insert on this connection would replace the id.
    return connection.last_insert_rowid();
  });
}

// The caller passes the service as reloaded, so that the after-image is the state of the row after
// the change.
RepositoryResult<void> write_service_audit_entry(database::Connection& connection, std::string_view action,
                                                 std::int64_t row_id, const Service& service,
                                                 std::string_view summary) {
  return insert_audit_log_entry(connection, {action, "service", row_id, service.id, summary},
                                service_record_json(service));
}

RepositoryResult<Json> handle_get_service(const RepositoryContext& context, const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  auto service = load_service_by_public_id(*connection, *public_id);
  if (!service) return Unexpected(std::move(service).error());
  // An unknown id is answered with JSON null, while a failed lookup is an error.
  return *service ? Json(**service) : Json();
}

RepositoryResult<Json> handle_list_services(const RepositoryContext& context, const OperationArguments& arguments) {
  auto options = arguments.optional_record<ServiceListOptions>(0);
  if (!options) return Unexpected(std::move(options).error());
  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  const PageRequest request{options->page, options->page_size};
  // The same request is used twice: here for the LIMIT and OFFSET of the query, and at the end to
  // build the page around the rows and the total.
  const PageWindow window = page_window(request);
  const bool include_inactive = options->include_inactive.value_or(false);
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    // With ?1 set to 1 the first condition is true for each row, so inactive services are counted
    // too; with 0 the is_active test decides. The page query below needs the same condition, or
    // the total would not fit the pages.
    auto count = connection->prepare("SELECT count(*) FROM services WHERE ?1=1 OR is_active=1");
    count.bind_int64(1, include_inactive ? 1 : 0);
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;

    std::vector<std::string> public_ids;
    // Active services come first, then the shop's sort order, then the name without regard to
    // ASCII case.
    auto select = connection->prepare(
        "SELECT public_id FROM services WHERE ?1=1 OR is_active=1 "
        "ORDER BY is_active DESC, sort_order, name COLLATE NOCASE LIMIT ?2 OFFSET ?3");
    select.bind_all(include_inactive ? 1 : 0, window.limit, window.offset);
    while (select.step()) public_ids.push_back(select.column_text(0));

    // Loads the services one at a time in the order of the ids, so the number of extra queries
    // depends on the page size and not on the size of the table.
    auto services = load_each<Service>(std::span<const std::string>(public_ids), "service", [&](const std::string& id) {
      return load_service_by_public_id(*connection, id);
    });
    if (!services) return Unexpected(std::move(services).error());
    return page_json(normalize_page_request(std::move(*services), request, total));
  });
}

RepositoryResult<Json> handle_create_service(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<ServiceWriteInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  // Comes before the transaction, so refused input creates neither a service nor a category.
  if (auto valid = validate_service_fields(input->name, input->category, input->default_duration_minutes,
                                           input->default_price_cents);
      !valid)
    return Unexpected(std::move(valid).error());
  return write_in_transaction(context.database_file, [&](database::Connection& connection) -> RepositoryResult<Json> {
    // The category has to exist first because the service row stores its id.
    auto category_id = find_or_create_service_category(connection, input->category);
    if (!category_id) return Unexpected(std::move(category_id).error());
    const std::int64_t now = now_unix_ms();
    // A service is active unless the input says otherwise. One created inactive gets `now` as its
    // archived_at, which equals its created_at; an active one gets null.
    const bool active = input->active.value_or(true);
    // A name already taken is refused by its unique index (unique_refusals.h).
    connection.prepare(kInsertService)
        .bind_all(*category_id, trim_white_space(input->name), trim_white_space(input->description),
                  input->default_duration_minutes, input->default_price_cents, input->taxable, active,
                  active ? std::nullopt : std::optional<std::int64_t>(now), now)
        .run();
    // Read after the service insert and before the audit insert. The category step may have
    // inserted a row as well, so an earlier reading could return the category's id.
    const std::int64_t row_id = connection.last_insert_rowid();
    auto service = reload_service(connection, row_id);
    if (!service) return Unexpected(std::move(service).error());
    if (auto audited = write_service_audit_entry(connection, "service.created", row_id, *service, "Service created");
        !audited)
      return Unexpected(std::move(audited).error());
    return Json(*service);
  });
}

RepositoryResult<Json> handle_update_service(const RepositoryContext& context, const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  auto changes = arguments.record<ServiceUpdateInput>(1);
  if (!changes) return Unexpected(std::move(changes).error());
  return change_service(context, *public_id, "service.updated", "Service updated",
                        [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<void> {
                          // Read inside the transaction, so the fields left out of the request are
                          // filled from the row as it stands when the update is written, not from
                          // an older copy.
                          auto stored = reload_service(connection, row_id);
                          if (!stored) return Unexpected(std::move(stored).error());
                          // From here each field is the requested value or, if absent, the stored
                          // one. With a stored price of 4500 and a request that gives just a new
                          // name, the update writes 4500 again.
                          const std::string name = changes->name.value_or(stored->name);
                          const std::string category = changes->category.value_or(stored->category);
                          const std::string description = changes->description.value_or(stored->description);
                          const std::uint32_t duration =
                              changes->default_duration_minutes.value_or(stored->default_duration_minutes);
                          const std::int64_t price = changes->default_price_cents.value_or(stored->default_price_cents);
                          const bool taxable = changes->taxable.value_or(stored->taxable);
                          const bool active = changes->active.value_or(stored->active);
                          // The merged values are checked, not just those in the request, so a
                          // stored value outside the limits also stops an update that leaves it
                          // alone.
                          if (auto valid = validate_service_fields(name, category, duration, price); !valid)
                            return valid;
                          // Runs even when the category is unchanged, in which case it finds the
                          // stored name again. Moving a service to another category leaves the old
                          // category row in place.
                          auto category_id = find_or_create_service_category(connection, category);
                          if (!category_id) return Unexpected(std::move(category_id).error());
                          // The time is bound once as ?8 and may serve as both updated_at and
                          // archived_at, so a service switched off here has the same value in
                          // both.
                          connection.prepare(kUpdateService)
                              .bind_all(*category_id, trim_white_space(name), trim_white_space(description), duration,
                                        price, taxable, active, now_unix_ms(), row_id)
                              .run();
                          return {};
                        });
}

RepositoryResult<Json> handle_deactivate_service(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  // No field validation takes place, so a service can be switched off even when its stored price
  // or length would fail an update. Doing it twice succeeds and writes a second audit entry.
  return change_service(context, *public_id, "service.deactivated", "Service deactivated",
                        [](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<void> {
                          connection.prepare(kDeactivateService).bind_all(now_unix_ms(), row_id).run();
                          return {};
                        });
}

}  // namespace tolvane::repository
