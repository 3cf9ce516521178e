/*
 * Answers read requests in two stages: SQL first finds row keys, then the loaders of
 * transaction_record turn those keys into full records with items and payments. The listing builds
 * one filter and uses it for both the total and the page of keys. The two single lookups share a
 * path in which a missing key becomes an empty result, not an error. Each query function opens its
 * own connection from the database path, and the handlers around them decode arguments and turn
 * answers into JSON.
 */
#include "repository/visits/transaction_queries.h"

#include <tuple>
#include <utility>

#include "repository/core/listing_filter.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"

namespace tolvane::repository {
namespace {

// The LEFT JOIN keeps transactions that have no appointment in the listing. Once a pet filter is
// set they drop out, because a NULL a.pet_id equals nothing.
constexpr std::string_view kListed = "FROM transactions t LEFT JOIN appointments a ON a.id=t.appointment_id WHERE ";

// The stored words of the shown `statuses` as JSON array text; Validation for an unknown word.
RepositoryResult<std::string> stored_statuses_json(const std::vector<std::string>& statuses) {
  // A JSON array lets a single placeholder carry however many words were chosen: draft and
  // completed become ["open","completed"], and an empty list becomes [], which json_each expands
  // to no rows.
  Json stored = Json::array();
  for (const std::string& shown : statuses) {
    const auto word = stored_transaction_status(shown);
    if (!word) return Unexpected(RepositoryError::validation("Choose a valid transaction status."));
    stored.push_back(*word);
  }
  return stored.dump();
}

RepositoryResult<ListingFilter> listing_filter(database::Connection& connection,
                                               const TransactionListOptions& options) {
  ListingFilter filter;
  // Public ids are resolved to row keys first, so an id that cannot be resolved ends the listing
  // with that error instead of an empty page.
  for (const auto& [public_id, table, condition] :
       {std::tuple{&options.client_id, "clients", "t.client_id=?"}, std::tuple{&options.pet_id, "pets", "a.pet_id=?"},
        std::tuple{&options.appointment_id, "appointments", "t.appointment_id=?"}}) {
    if (!*public_id) continue;
    auto key = lookup_id_by_public_id(connection, table, **public_id);
    if (!key) return Unexpected(std::move(key).error());
    filter.add(condition, *key);
  }
  if (options.statuses) {
    auto statuses = stored_statuses_json(*options.statuses);
    if (!statuses) return Unexpected(std::move(statuses).error());
    filter.add("t.status IN (SELECT value FROM json_each(?))", std::move(*statuses));
  }
  // The range is half open, so back-to-back ranges do not count a transaction twice. A NULL
  // completed_at fails both comparisons, so setting either bound leaves out transactions without a
  // completion time.
  for (const auto& [bound, condition] : {std::pair{&options.completed_from, "t.completed_at>=?"},
                                         std::pair{&options.completed_before, "t.completed_at<?"}}) {
    if (!*bound) continue;
    auto instant = parse_rfc3339_ms(**bound);
    if (!instant) return Unexpected(std::move(instant).error());
    filter.add(condition, *instant);
  }
  return filter;
}

// The key of the one row `sql` answers for `bound`, or none.
template <typename Bound>
std::optional<std::int64_t> key_of(database::Connection& connection, std::string_view sql, const Bound& bound) {
  const std::vector<std::int64_t> keys = select_row_ids(connection, sql, bound);
  return keys.empty() ? std::nullopt : std::optional(keys.front());
}

// A missing key passes through as a successful empty optional, so callers can tell "no such
// transaction" from a failed read.
RepositoryResult<std::optional<Transaction>> load_optional_transaction(database::Connection& connection,
                                                                       std::optional<std::int64_t> key) {
  if (!key) return std::optional<Transaction>();
  return load_transaction(connection, *key);
}

Json optional_transaction_json(const std::optional<Transaction>& transaction) {
  return transaction ? Json(*transaction) : Json();
}

}  // namespace

RepositoryResult<Page<Transaction>> list_transactions(const std::filesystem::path& database_path,
                                                      const TransactionListOptions& options) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  auto filter = listing_filter(*connection, options);
  if (!filter) return Unexpected(std::move(filter).error());
  // Count and page are built from the same FROM and WHERE text and bound by the same filter, so
  // the total describes the very set being paged.
  const std::string listed = std::string(kListed) + filter->where_or_true();
  return returning_repository_errors([&]() -> RepositoryResult<Page<Transaction>> {
    auto count = connection->prepare("SELECT count(*) " + listed);
    filter->bind(count);
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;

    // The id breaks ties between equal times; without it LIMIT and OFFSET could repeat or skip
    // rows from one page to the next.
    auto select = connection->prepare(
        "SELECT t.id " + listed + " ORDER BY coalesce(t.completed_at,t.created_at) DESC,t.id DESC LIMIT ? OFFSET ?");
    // The filter returns the first position after its own values. With a client and a status
    // filter those take 1 and 2, so the limit goes to 3 and the offset to 4.
    const int next = filter->bind(select);
    select.bind(next, window.limit).bind(next + 1, window.offset);
    std::vector<std::int64_t> keys;
    while (select.step()) keys.push_back(select.column_int64(0));

    // The order of keys is the only carrier of the sort from here on, so the bulk loader has to
    // hand the records back in it.
    auto transactions = load_next_transaction(*connection, keys);
    if (!transactions) return Unexpected(std::move(transactions).error());
    return normalize_page_request(std::move(*transactions), request, total);
  });
}

RepositoryResult<std::optional<Transaction>> get_transaction(const std::filesystem::path& database_path,
                                                             std::string_view transaction_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Transaction>> {
    return load_optional_transaction(
        *connection, key_of(*connection, "SELECT id FROM transactions WHERE public_id=?1", transaction_public_id));
  });
}

RepositoryResult<std::optional<Transaction>> get_transaction_for_appointment(const std::filesystem::path& database_path,
                                                                             std::string_view appointment_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  auto appointment_key = lookup_id_by_public_id(*connection, "appointments", appointment_public_id);
  if (!appointment_key) return Unexpected(std::move(appointment_key).error());
  // Only voided transactions are skipped, so a refunded one still qualifies; the highest id wins
  // when an appointment has several.
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Transaction>> {
    return load_optional_transaction(
        *connection,
        key_of(*connection,
               "SELECT id FROM transactions WHERE appointment_id=?1 AND status<>'voided' ORDER BY id DESC LIMIT 1",
               *appointment_key));
  });
}

RepositoryResult<Json> handle_list_transactions(const RepositoryContext& context, const OperationArguments& arguments) {
  auto options = arguments.optional_record<TransactionListOptions>(0);
  if (!options) return Unexpected(std::move(options).error());
  auto page = list_transactions(context.database_file, *options);
  if (!page) return Unexpected(std::move(page).error());
  return page_json(*page);
}

RepositoryResult<Json> handle_get_transaction(const RepositoryContext& context, const OperationArguments& arguments) {
  auto transaction_id = arguments.text(0);
  if (!transaction_id) return Unexpected(std::move(transaction_id).error());
  auto transaction = get_transaction(context.database_file, *transaction_id);
  // Only a failed read stops here; an id with no transaction is a success holding an empty
  // optional, which becomes JSON null.
  if (!transaction) return Unexpected(std::move(transaction).error());
  return optional_transaction_json(*transaction);
}

RepositoryResult<Json> handle_get_transaction_for_appointment(const RepositoryContext& context,
                                                              const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto transaction = get_transaction_for_appointment(context.database_file, *appointment_id);
  if (!transaction) return Unexpected(std::move(transaction).error());
  return optional_transaction_json(*transaction);
}

}  // namespace tolvane::repository
