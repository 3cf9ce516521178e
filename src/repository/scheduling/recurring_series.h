// Recurring series: the same visit booked every few weeks. createRecurrence
// repeats a template appointment (its client, pet, groomer, length, lines and
// notes) at a weekly interval and books every occurrence at once through the
// booking core; updateRecurrenceSeries cancels a series or changes its
// interval or length, for the whole series or from one occurrence on.
//
// Occurrences are ordinary appointments linked to their series by its key and
// their index 1, 2, 3 ... A change to a series leaves alone the visits that
// have ended (completed, cancelled, no-show) and those under way (checked in,
// in progress, ready for pickup).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// createRecurrence's record (label "recurrence").
struct CreateRecurrenceInput {
  std::string template_appointment_id;
  std::string first_starts_at;            // RFC 3339, the start of occurrence 1
  std::uint32_t interval_weeks = 0;       // 1 to 52
  std::uint32_t occurrence_count = 0;     // 1 to 520
  std::optional<std::string> groomer_id;  // none: the template's groomer
  std::optional<bool> allow_overlap;
};

// updateRecurrenceSeries' record (label "series changes").
struct UpdateRecurrenceSeriesInput {
  std::string series_id;
  std::string mode;                                    // "this_and_future" or "all"
  std::optional<std::uint32_t> from_occurrence_index;  // this_and_future: from this index on; none or 0: 1
  std::optional<bool> cancel;
  std::optional<std::uint32_t> interval_weeks;    // 1 to 52
  std::optional<std::uint32_t> occurrence_count;  // 1 to 520
};

template <>
struct InputRecord<CreateRecurrenceInput> {
  static constexpr auto layout = record_layout<CreateRecurrenceInput>(
      "CreateRecurrenceInput", field("templateAppointmentId", &CreateRecurrenceInput::template_appointment_id),
      field("firstStartsAt", &CreateRecurrenceInput::first_starts_at),
      field("intervalWeeks", &CreateRecurrenceInput::interval_weeks),
      field("occurrenceCount", &CreateRecurrenceInput::occurrence_count),
      field("groomerId", &CreateRecurrenceInput::groomer_id),
      field("allowOverlap", &CreateRecurrenceInput::allow_overlap));
};

template <>
struct InputRecord<UpdateRecurrenceSeriesInput> {
  static constexpr auto layout = record_layout<UpdateRecurrenceSeriesInput>(
      "UpdateRecurrenceSeriesInput", field("seriesId", &UpdateRecurrenceSeriesInput::series_id),
      field("mode", &UpdateRecurrenceSeriesInput::mode),
      field("fromOccurrenceIndex", &UpdateRecurrenceSeriesInput::from_occurrence_index),
      field("cancel", &UpdateRecurrenceSeriesInput::cancel),
      field("intervalWeeks", &UpdateRecurrenceSeriesInput::interval_weeks),
      field("occurrenceCount", &UpdateRecurrenceSeriesInput::occurrence_count));
};

// Validation "Recurring interval must be between 1 and 52 weeks.".
[[nodiscard]] RepositoryResult<void> check_series_interval(std::uint32_t weeks);
// Validation "Choose between 1 and 520 future appointments.".
[[nodiscard]] RepositoryResult<void> check_series_length(std::uint32_t occurrences);

// The audit row of a series (entity type "recurring_appointment"), with the
// series' rule as it reads back after the change as the after-image; answers
// that rule as JSON. NotFound "recurrence" when the series is gone.
[[nodiscard]] RepositoryResult<Json> finish_series_change(database::Connection& connection, std::int64_t row_id,
                                                          std::string_view action, std::string_view summary);

// createRecurrence (0: CreateRecurrenceInput) → {"appointments": [...], "rule": RecurrenceRule}.
[[nodiscard]] RepositoryResult<Json> handle_create_recurrence(const RepositoryContext& context,
                                                              const OperationArguments& arguments);
// updateRecurrenceSeries (0: UpdateRecurrenceSeriesInput) →
// {"cancelled": n, "message": "...", "rescheduled": n, "rule": RecurrenceRule}.
[[nodiscard]] RepositoryResult<Json> handle_update_recurrence_series(const RepositoryContext& context,
                                                                     const OperationArguments& arguments);

}  // namespace tolvane::repository
