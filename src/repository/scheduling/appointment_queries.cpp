/*
 * Answers the three read operations on the appointment book. For a list, the options become SQL
 * conditions with their values, one page of row ids is selected with them, and the records are
 * loaded by those ids and wrapped with the total. Searches take a path of their own, in which the
 * selected rows carry the total. Each handler reads its arguments before opening the connection
 * and returns the first error it meets.
 */
#include "repository/scheduling/appointment_queries.h"

#include <utility>

#include "repository/core/listing_filter.h"
#include "repository/core/paging.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/scheduling/appointment_words.h"
#include "repository/scheduling/groomer_overlap.h"
#include "repository/scheduling/visit_search.h"

namespace tolvane::repository {
namespace {

// `searches` picks the path in list_appointments. A search text whose finds_some() is false adds
// no condition and leaves it false, so that request is counted and paged like one without a
// search.
struct AppointmentFilter {
  ListingFilter filter;
  bool searches = false;  // some words to find in each visit's client and pet
};

RepositoryResult<AppointmentFilter> listing_filter(database::Connection& connection,
                                                   const AppointmentListOptions& options) {
  ListingFilter filter;
  // The range is half open: from 09:00 to before 10:00 takes a visit starting at 09:00 and leaves
  // out one starting at 10:00. `bound` points at the option, so `*bound` is the optional and
  // `**bound` its text.
  for (const auto& [bound, condition] :
       {std::pair{&options.starts_from, "starts_at>=?"}, std::pair{&options.starts_before, "starts_at<?"}}) {
    if (!*bound) continue;
    auto instant = parse_rfc3339_ms(**bound);
    if (!instant) return Unexpected(std::move(instant).error());
    filter.add(condition, *instant);
  }
  // A window of the whole shop's book is read in the list's own order from
  // idx_appointments_book_order, which holds each entry's status too; "+status"
  // keeps the planner from probing the (status, starts_at) index once per
  // status instead and sorting all it finds, for every page.
  const bool whole_book_window = !filter.empty() && !options.client_id && !options.pet_id && !options.groomer_id;
  // These ids are added after whole_book_window is worked out, because at that point a filter that
  // is not empty can only hold time bounds. Adding them earlier would make filter.empty() answer a
  // different question.
  for (const auto& [public_id, table, condition] :
       {std::tuple{&options.client_id, "clients", "client_id=?"}, std::tuple{&options.pet_id, "pets", "pet_id=?"},
        std::tuple{&options.groomer_id, "staff", "groomer_id=?"}}) {
    if (!*public_id) continue;
    auto row_id = lookup_id_by_public_id(connection, table, **public_id);
    if (!row_id) return Unexpected(std::move(row_id).error());
    filter.add(condition, *row_id);
  }
  if (options.statuses) {
    // One word that fails the check fails the whole list, before a status condition is added.
    for (const std::string& word : *options.statuses)
      if (auto valid = validate_appointment_status(word); !valid) return Unexpected(std::move(valid).error());
    // The words travel as one JSON array in a single parameter, so the SQL text is the same for
    // one status or five. An empty list is bound as [] and json_each yields no row from it, so
    // nothing matches; an absent list adds no condition at all.
    filter.add(whole_book_window ? "+status IN (SELECT value FROM json_each(?))"
                                 : "status IN (SELECT value FROM json_each(?))",
               Json(*options.statuses).dump());
  }
  if (options.search) {
    auto search = read_visit_search(*options.search);
    if (!search) return Unexpected(std::move(search).error());
    if (search->finds_some()) {
      filter.add_values(visit_search_condition(*search), visit_search_values(*search));
      return AppointmentFilter{std::move(filter), true};
    }
  }
  return AppointmentFilter{std::move(filter)};
}

// A search tests each visit's client and pet, so the page's rows carry the
// number of all matches rather than making a second pass count them.
RepositoryResult<Json> list_searched_appointments(database::Connection& connection, const ListingFilter& filter,
                                                  const PageRequest& request) {
  const PageWindow window = page_window(request);
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    // The window count runs over all rows that pass the WHERE, before LIMIT and OFFSET cut the
    // page: with 45 matches, a limit of 20 and an offset of 40, five rows come back and each
    // carries 45. The filter holds at least the search condition here.
    auto select = connection.prepare("SELECT id, count(*) OVER () FROM appointments WHERE " + filter.where() +
                                     " ORDER BY starts_at,groomer_id,id LIMIT ? OFFSET ?");
    // bind() gives back the index after the filter's last value: with three values, the limit is
    // parameter 4 and the offset 5.
    const int next = filter.bind(select);
    select.bind(next, window.limit).bind(next + 1, window.offset);
    std::vector<std::int64_t> row_ids;
    std::int64_t total = 0;
    while (select.step()) {
      row_ids.push_back(select.column_int64(0));
      total = select.column_int64(1);
    }
    // A page past the end has no row to carry the total.
    if (row_ids.empty() && window.offset > 0) {
      auto count = connection.prepare("SELECT count(*) FROM appointments WHERE " + filter.where());
      filter.bind(count);
      total = count.step() ? count.column_int64(0) : 0;
    }
    auto appointments = load_appointments_by_ids(connection, row_ids);
    if (!appointments) return Unexpected(std::move(appointments).error());
    return page_json(normalize_page_request(std::move(*appointments), request, total));
  });
}

RepositoryResult<Json> list_appointments(database::Connection& connection, const AppointmentListOptions& options) {
  const PageRequest request{options.page, options.page_size};
  const PageWindow window = page_window(request);
  auto filter = listing_filter(connection, options);
  if (!filter) return Unexpected(std::move(filter).error());
  if (filter->searches) return list_searched_appointments(connection, filter->filter, request);
  // Without filters there is no condition, and the text after WHERE must still be valid SQL.
  const std::string where = filter->filter.where_or_true();
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    auto count = connection.prepare("SELECT count(*) FROM appointments WHERE " + where);
    filter->filter.bind(count);
    const std::int64_t total = count.step() ? count.column_int64(0) : 0;

    // The row id ends the sort so that visits with the same start and groomer keep one fixed
    // order; without it two pages could repeat or miss a visit. The search path sorts the same
    // way.
    auto select = connection.prepare("SELECT id FROM appointments WHERE " + where +
                                     " ORDER BY starts_at,groomer_id,id LIMIT ? OFFSET ?");
    const int next = filter->filter.bind(select);
    select.bind(next, window.limit).bind(next + 1, window.offset);
    std::vector<std::int64_t> row_ids;
    while (select.step()) row_ids.push_back(select.column_int64(0));

    auto appointments = load_appointments_by_ids(connection, row_ids);
    if (!appointments) return Unexpected(std::move(appointments).error());
    return page_json(normalize_page_request(std::move(*appointments), request, total));
  });
}

}  // namespace

RepositoryResult<Json> handle_list_appointments(const RepositoryContext& context, const OperationArguments& arguments) {
  auto options = arguments.optional_record<AppointmentListOptions>(0);
  if (!options) return Unexpected(std::move(options).error());
  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  return list_appointments(*connection, *options);
}

RepositoryResult<Json> handle_get_appointment(const RepositoryContext& context, const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  auto appointment = load_appointment_by_public_id(*connection, *public_id);
  if (!appointment) return Unexpected(std::move(appointment).error());
  // The result carries an error and the optional inside it an absence, so an id without an
  // appointment answers null, not an error.
  return *appointment ? Json(**appointment) : Json();
}

RepositoryResult<Json> handle_find_appointment_conflicts(const RepositoryContext& context,
                                                         const OperationArguments& arguments) {
  auto groomer_public_id = arguments.text(0);
  if (!groomer_public_id) return Unexpected(std::move(groomer_public_id).error());
  auto start_text = arguments.text(1);
  if (!start_text) return Unexpected(std::move(start_text).error());
  auto end_text = arguments.text(2);
  if (!end_text) return Unexpected(std::move(end_text).error());
  auto leave_out_public_id = arguments.optional_text(3);
  if (!leave_out_public_id) return Unexpected(std::move(leave_out_public_id).error());

  auto starts_at = parse_rfc3339_ms(*start_text);
  if (!starts_at) return Unexpected(std::move(starts_at).error());
  auto ends_at = parse_rfc3339_ms(*end_text);
  if (!ends_at) return Unexpected(std::move(ends_at).error());
  // Equal times are refused too, so the overlap test below gets an interval of at least one
  // millisecond.
  if (*ends_at <= *starts_at)
    return Unexpected(RepositoryError::validation("Appointment end time must be after its start time."));

  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  auto groomer_id = lookup_id_by_public_id(*connection, "staff", *groomer_public_id);
  if (!groomer_id) return Unexpected(std::move(groomer_id).error());
  // With an appointment left out, an existing visit can be checked against a new time without
  // being reported as a conflict with itself.
  std::optional<std::int64_t> leave_out;
  if (*leave_out_public_id) {
    auto row_id = lookup_id_by_public_id(*connection, "appointments", **leave_out_public_id);
    if (!row_id) return Unexpected(std::move(row_id).error());
    leave_out = *row_id;
  }
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    const std::vector<std::int64_t> row_ids =
        overlapping_appointment_ids(*connection, *groomer_id, {*starts_at, *ends_at}, leave_out);
    auto appointments = load_appointments_by_ids(*connection, row_ids);
    if (!appointments) return Unexpected(std::move(appointments).error());
    return Json(*appointments);
  });
}

}  // namespace tolvane::repository
