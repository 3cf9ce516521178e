// updateRecurrenceSeries: cancels a series, or re-times its occurrences to a
// new interval and trims it to a new length, for the whole series ("all") or
// from one occurrence on ("this_and_future"), in one transaction. Occurrences
// change straight in their rows (the schema's trigger records each status
// change); visits that have ended or are under way are never touched.
// Re-timed occurrences keep the anchor's clock time on the computer's local
// calendar, and the series row then records its dates and time in that zone.

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/scheduling/appointment_words.h"
#include "repository/scheduling/recurring_series.h"
#include "repository/scheduling/schedule_time.h"
#include "util/clock.h"
#include "util/local_time.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kSelectSeries =
    "SELECT interval_count,occurrence_limit,duration_minutes FROM recurring_appointments WHERE id=?1";

// An occurrence without an index counts as number 1. SQLite sorts NULL first, so such a row comes
// ahead of the one stored as 1.
constexpr std::string_view kSelectOccurrences =
    "SELECT id,starts_at,status,coalesce(occurrence_index,1) FROM appointments WHERE recurring_appointment_id=?1 "
    "ORDER BY occurrence_index";

// ?1 fills both cancelled_at and updated_at, so the two are equal after a cancellation.
constexpr std::string_view kCancelOccurrence =
    "UPDATE appointments SET status='cancelled',cancelled_at=?1,cancellation_reason=?2,updated_at=?1 WHERE id=?3";

constexpr std::string_view kRetimeOccurrence =
    "UPDATE appointments SET starts_at=?1,ends_at=?2,scheduled_date_local=?3,updated_at=?4 WHERE id=?5";

// The series as it was before this call. It supplies the interval when the input has none, the
// length of each re-timed visit, and the limit to apply again.
struct StoredSeries {
  std::int64_t interval_weeks = 0;
  std::optional<std::int64_t> occurrence_limit;
  std::int64_t duration_minutes = 0;
};

// A copy taken before any change. Updates go to the database only, so status and starts_at here
// keep their old values for the whole call.
struct Occurrence {
  std::int64_t id = 0;
  std::int64_t starts_at = 0;
  AppointmentStatus status = AppointmentStatus::Scheduled;
  std::int64_t index = 1;
};

// A visit a series change may still cancel or re-time: not ended, not under way.
bool is_ahead(AppointmentStatus status) {
  return status == AppointmentStatus::Scheduled || status == AppointmentStatus::Confirmed ||
         status == AppointmentStatus::Arrived;
}

// Columns are read by position. A NULL limit stays empty, meaning a series without one.
RepositoryResult<StoredSeries> read_series(database::Connection& connection, std::int64_t series_id) {
  auto row = connection.prepare(kSelectSeries);
  row.bind_int64(1, series_id);
  if (!row.step()) return Unexpected(RepositoryError::not_found("recurrence"));
  return StoredSeries{row.column_int64(0), row.column_optional_int64(1), row.column_int64(2)};
}

// Reads all rows up front, so the later updates don't run while a query over the same table is
// still open. One status that fails validation ends the call before anything is written.
RepositoryResult<std::vector<Occurrence>> read_occurrences(database::Connection& connection, std::int64_t series_id) {
  auto rows = connection.prepare(kSelectOccurrences);
  rows.bind_int64(1, series_id);
  std::vector<Occurrence> occurrences;
  while (rows.step()) {
    auto status = validate_appointment_status(rows.column_text(2));
    if (!status) return Unexpected(std::move(status).error());
    occurrences.push_back({rows.column_int64(0), rows.column_int64(1), *status, rows.column_int64(3)});
  }
  return occurrences;
}

// One call's change to a series, step by step.
class SeriesChange {
 public:
  // The connection and the input are held by reference and must outlive this object. Building it
  // refreshes the local zone, which has to happen before retime and recompute_dates convert times.
  // A missing or zero from_occurrence_index becomes 1, the first occurrence.
  SeriesChange(database::Connection& connection, std::int64_t series_id, const UpdateRecurrenceSeriesInput& input,
               StoredSeries stored, std::vector<Occurrence> occurrences, std::int64_t now)
      : connection_(connection),
        series_id_(series_id),
        input_(input),
        stored_(stored),
        occurrences_(std::move(occurrences)),
        now_(now),
        zone_(refresh_local_zone()),
        whole_series_(input.mode == "all"),
        from_(std::max<std::int64_t>(input.from_occurrence_index.value_or(1), 1)) {}

  // Cancels occurrences in scope that are scheduled, confirmed or arrived; the others keep their
  // status and aren't counted. The series row itself becomes 'cancelled' in both modes.
  void cancel() {
    for (const Occurrence& occurrence : occurrences_) {
      if (!in_scope(occurrence) || !is_ahead(occurrence.status)) continue;
      connection_.prepare(kCancelOccurrence).bind_all(now_, "Recurring series cancelled", occurrence.id).run();
      ++cancelled_;
    }
    connection_.prepare("UPDATE recurring_appointments SET series_status='cancelled',updated_at=?1 WHERE id=?2")
        .bind_all(now_, series_id_)
        .run();
  }

  // Moves every occurrence in scope interval × (index − base) weeks after the
  // anchor, at its local clock time; false when there is no anchor, and
  // nothing was re-timed.
  RepositoryResult<bool> retime() {
    // Weeks are counted from this occurrence. In a change from number 3 on with an interval of 2,
    // numbers 3, 4 and 5 land 0, 2 and 4 weeks after number 3's present start.
    const std::int64_t base = whole_series_ ? 1 : from_;
    // The anchor is found by index alone, whatever its status. A completed visit can therefore set
    // the clock time for the rest, though the loop won't move it.
    const auto anchor = std::find_if(occurrences_.begin(), occurrences_.end(),
                                     [&](const Occurrence& occurrence) { return occurrence.index == base; });
    if (anchor == occurrences_.end()) return false;
    // When only a new length was given, the stored interval is used, and the visits in scope are
    // still laid out afresh from the anchor.
    const std::int64_t interval = input_.interval_weeks ? *input_.interval_weeks : stored_.interval_weeks;
    // A stored duration of 60 minutes becomes 3,600,000 ms. The multiplication is checked because
    // the value comes from the database at 64 bits.
    auto length = checked_multiply(stored_.duration_minutes, kMillisecondsPerMinute);
    if (!length) return Unexpected(std::move(length).error());
    for (const Occurrence& occurrence : occurrences_) {
      if (!in_scope(occurrence) || !is_ahead(occurrence.status)) continue;
      auto weeks = checked_multiply(interval, occurrence.index - base);
      if (!weeks) return Unexpected(std::move(weeks).error());
      // Reads the anchor's start from the copy in memory, so it stays the same even after the
      // anchor's own row has been rewritten.
      auto starts_at = same_local_time_weeks_later(anchor->starts_at, *weeks);
      if (!starts_at) return Unexpected(std::move(starts_at).error());
      if (!*starts_at) continue;  // beyond any instant: left where it is
      // The end follows from the series' duration, not from the visit's old end: a visit that had
      // been stretched to 90 minutes in a 60-minute series goes back to 60.
      auto ends_at = checked_add(**starts_at, *length);
      if (!ends_at) return Unexpected(std::move(ends_at).error());
      auto date = utc_date_text(**starts_at);
      if (!date) return Unexpected(std::move(date).error());
      connection_.prepare(kRetimeOccurrence).bind_all(**starts_at, *ends_at, *date, now_, occurrence.id).run();
      ++rescheduled_;
    }
    // Reached whenever an anchor exists, even if no visit was moved, so the new interval is kept
    // in that case too.
    connection_.prepare("UPDATE recurring_appointments SET interval_count=?1,updated_at=?2 WHERE id=?3")
        .bind_all(interval, now_, series_id_)
        .run();
    return true;
  }

  // Stores the series' length; unless cancelling, the occurrences beyond it
  // that are only scheduled or confirmed are cancelled.
  void limit(std::int64_t occurrence_limit, bool cancel_beyond) {
    // The limit is stored even when the series is being cancelled; only the cancelling of visits
    // beyond it depends on the flag.
    connection_.prepare("UPDATE recurring_appointments SET occurrence_limit=?1,updated_at=?2 WHERE id=?3")
        .bind_all(occurrence_limit, now_, series_id_)
        .run();
    if (!cancel_beyond) return;
    // Compares each index with the limit directly, without regard to the scope. With visits 1 to 6
    // and a limit of 4, numbers 5 and 6 are cancelled if they are scheduled or confirmed. An
    // arrived visit stays, although cancel() would have taken it.
    for (const Occurrence& occurrence : occurrences_) {
      const bool waiting =
          occurrence.status == AppointmentStatus::Scheduled || occurrence.status == AppointmentStatus::Confirmed;
      if (occurrence.index <= occurrence_limit || !waiting) continue;
      connection_.prepare(kCancelOccurrence).bind_all(now_, "Beyond the new series length", occurrence.id).run();
      ++cancelled_;
    }
  }

  // The series' dates as they stand now, written in this computer's zone: the
  // first occurrence's date and time, and the end date of the last live one,
  // never before the first date. A series with no live occurrence keeps them.
  RepositoryResult<void> recompute_dates() {
    // The text is built once and reused. Its first column is the start of the lowest-numbered
    // occurrence in any status, and its second the latest start among live ones. It reads the
    // database, not the copy in memory, so it sees the moves and cancellations already made.
    static const std::string first_and_last_live_start =
        "SELECT (SELECT starts_at FROM appointments WHERE recurring_appointment_id=?1 ORDER BY occurrence_index "
        "LIMIT 1),max(starts_at) FROM appointments WHERE recurring_appointment_id=?1 AND status IN (" +
        live_appointment_statuses_sql() + ")";
    auto starts = connection_.prepare(first_and_last_live_start);
    starts.bind_int64(1, series_id_);
    // An aggregate query returns a row even when nothing matches, so the NULL maximum is what
    // shows that no live occurrence is left.
    if (!starts.step() || starts.column_is_null(1)) return {};
    auto first_date = local_date_text(starts.column_int64(0));
    if (!first_date) return Unexpected(std::move(first_date).error());
    auto first_time = local_time_hhmm(starts.column_int64(0));
    if (!first_time) return Unexpected(std::move(first_time).error());
    auto last_date = local_date_text(starts.column_int64(1));
    if (!last_date) return Unexpected(std::move(last_date).error());
    // Zero-padded year-month-day text sorts in calendar order, so std::max on the strings picks
    // the later date. It matters when the first occurrence isn't live and the live ones start
    // before it.
    connection_
        .prepare(
            "UPDATE recurring_appointments SET first_local_date=?1,local_start_time=?2,timezone=?3,"
            "ends_on_local_date=?4,updated_at=?5 WHERE id=?6")
        .bind_all(*first_date, *first_time, zone_, std::max(*last_date, *first_date), now_, series_id_)
        .run();
    return {};
  }

  [[nodiscard]] std::uint32_t cancelled() const { return cancelled_; }
  [[nodiscard]] std::uint32_t rescheduled() const { return rescheduled_; }

 private:
  // Mode "all" takes every occurrence; otherwise the starting one is included.
  [[nodiscard]] bool in_scope(const Occurrence& occurrence) const { return whole_series_ || occurrence.index >= from_; }

  database::Connection& connection_;
  std::int64_t series_id_;
  const UpdateRecurrenceSeriesInput& input_;
  StoredSeries stored_;
  // The change methods loop over this copy and don't update it.
  std::vector<Occurrence> occurrences_;
  // Shared by every row this change writes, so their updated_at values match.
  std::int64_t now_;
  std::string zone_;  // the computer's, which the re-timing and the dates follow
  bool whole_series_;
  std::int64_t from_;
  std::uint32_t cancelled_ = 0;
  std::uint32_t rescheduled_ = 0;
};

// Runs the steps in a fixed order: cancel or re-time, then apply the length, then recompute the
// dates, then read the rule back. Each step relies on the rows the earlier ones wrote.
RepositoryResult<Json> update_series(database::Connection& connection, std::int64_t series_id,
                                     const UpdateRecurrenceSeriesInput& input) {
  auto stored = read_series(connection, series_id);
  if (!stored) return Unexpected(std::move(stored).error());
  auto occurrences = read_occurrences(connection, series_id);
  if (!occurrences) return Unexpected(std::move(occurrences).error());
  const bool cancel = input.cancel.value_or(false);
  // Copied out first because stored is handed over to the SeriesChange on the next line.
  const std::optional<std::int64_t> stored_limit = stored->occurrence_limit;
  SeriesChange change(connection, series_id, input, std::move(*stored), std::move(*occurrences), now_unix_ms());

  if (cancel) change.cancel();
  if (input.interval_weeks)
    if (auto valid = check_series_interval(*input.interval_weeks); !valid) return Unexpected(std::move(valid).error());
  if (input.occurrence_count)
    if (auto valid = check_series_length(*input.occurrence_count); !valid) return Unexpected(std::move(valid).error());

  bool retimed = false;
  // A cancelled series is never re-timed. A call with neither an interval nor a count leaves the
  // starts alone.
  if (!cancel && (input.interval_weeks || input.occurrence_count)) {
    auto moved = change.retime();
    if (!moved) return Unexpected(std::move(moved).error());
    retimed = *moved;
  }
  // Without a new count the stored limit is applied again, which also cancels waiting visits
  // beyond it. A series with neither keeps having no limit. When cancelling, the limit is stored
  // but no further visits are cancelled, so none is counted twice.
  if (input.occurrence_count || stored_limit)
    change.limit(input.occurrence_count ? *input.occurrence_count : *stored_limit, !cancel);
  // Has to follow limit(): when a series of 6 is cut to 4, the end date should come from the
  // visits still live, not from number 5 or 6.
  if (!cancel && (retimed || input.occurrence_count))
    if (auto dated = change.recompute_dates(); !dated) return Unexpected(std::move(dated).error());

  // Comes after all the updates, so the rule in the answer carries the new interval, length and
  // dates.
  auto rule = finish_series_change(connection, series_id, "recurrence.updated", "Recurring series updated");
  if (!rule) return Unexpected(std::move(rule).error());
  const std::string message = cancel ? "The recurring series was cancelled."
                                     : fmt::format("Updated the series: {} visits rescheduled.", change.rescheduled());
  Json result = Json::object();
  result["cancelled"] = change.cancelled();
  result["message"] = message;
  result["rescheduled"] = change.rescheduled();
  result["rule"] = std::move(*rule);
  return result;
}

}  // namespace

// The mode is checked before the transaction opens. SeriesChange compares it with "all" alone and
// treats anything else as "this_and_future", so it depends on this check.
RepositoryResult<Json> handle_update_recurrence_series(const RepositoryContext& context,
                                                       const OperationArguments& arguments) {
  auto input = arguments.record<UpdateRecurrenceSeriesInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  if (input->mode != "this_and_future" && input->mode != "all")
    return Unexpected(
        RepositoryError::validation("Choose whether to change this and future visits or the entire series."));
  return write_record_in_transaction(context.database_file, "recurring_appointments", input->series_id,
                                     [&](database::Connection& connection, std::int64_t series_id) {
                                       return update_series(connection, series_id, *input);
                                     });
}

}  // namespace tolvane::repository
