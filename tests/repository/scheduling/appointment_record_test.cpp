/*
 * Checks how a stored appointment is read back as a record and written as JSON: which fields
 * appear, how instants and blank texts are treated, and in what order keys and service lines come.
 * Rows are inserted directly into a migrated database, loaded by row key or public id, and
 * compared with literal JSON in which placeholders stand for the generated ids. The same record is
 * also followed into the audit log, where its keys have a different order. The last test ties the
 * status words, the SQL list of live statuses and the matching predicate together, so that they
 * cannot drift apart.
 */
#include "repository/scheduling/appointment_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "repository/core/answer_json.h"
#include "repository/fixtures/appointment_rows.h"
#include "repository/fixtures/migrated_database.h"
#include "repository/scheduling/appointment_words.h"
#include "support/json_keys.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

using testing::AppointmentLineRow;
using testing::AppointmentRow;
using testing::kVisitEndsAt;
using testing::kVisitStartsAt;

constexpr std::int64_t kMinute = 60'000;

// `text` with each placeholder replaced by its value.
std::string with_ids(std::string text, const std::vector<std::pair<std::string, std::string>>& ids) {
  // The search resumes behind the id just put in, so an id that contained its own placeholder
  // would not be replaced again and again. Placeholders must not be empty, and pairs apply in
  // order, so a later one also sees ids inserted earlier.
  for (const auto& [placeholder, id] : ids)
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + id.size()))
      text.replace(at, placeholder.size(), id);
  return text;
}

// Each test gets its own database with one client and one pet. The constructor's inserts need the
// connection, and the pet needs the client's key, so the order of the members below matters.
class AppointmentRecordTest : public ::testing::Test {
 protected:
  AppointmentRecordTest()
      : connection_(database_.connect()),
        client_(testing::insert_client_row(connection_)),
        pet_(testing::insert_pet_row(connection_, client_)) {}

  // Client and pet are overwritten whatever the caller set, so every visit belongs to the
  // fixture's pair and a test names only the fields it is about.
  std::int64_t insert_visit(AppointmentRow row = {}) {
    row.client_id = client_;
    row.pet_id = pet_;
    return testing::insert_appointment_row(connection_, row);
  }

  // A completed visit of a series with a groomer, a check-in and two lines,
  // every stamp set; its public ids by placeholder.
  std::int64_t insert_full_visit() {
    const auto groomer = testing::insert_staff_row(connection_);
    const auto series = testing::insert_series_row(connection_, {.client_id = client_, .pet_id = pet_});
    const auto bath = testing::insert_service_row(connection_, "Bath");
    // With a start at 09:00 the stamps become 08:55:00.250 for check-in, 09:50 for the end of the
    // groom, 09:55 for ready, 10:00 for completion and 11:00 for the expected pickup. The blanks
    // before the notes are there to show that text with content is not trimmed.
    const auto visit = insert_visit({.groomer_id = groomer,
                                     .series_id = series,
                                     .occurrence_index = 1,
                                     .status = "completed",
                                     .internal_notes = "  Nervous around dryers",
                                     .cancellation_reason = "Rebooked by phone",
                                     .expected_pickup_at = kVisitStartsAt + 120 * kMinute,
                                     .checked_in_at = kVisitStartsAt - 5 * kMinute + 250,
                                     .groom_started_at = kVisitStartsAt,
                                     .groom_completed_at = kVisitStartsAt + 50 * kMinute,
                                     .ready_for_pickup_at = kVisitStartsAt + 55 * kMinute,
                                     .completed_at = kVisitEndsAt,
                                     .updated_at = kVisitEndsAt});
    // Fills all six check-in texts, since each of them becomes a key of its own in the answer.
    testing::insert_check_in_row(connection_, {.appointment_id = visit,
                                               .requested_changes = "Shorter ears",
                                               .current_coat_condition = "Dry",
                                               .matting_level = "light",
                                               .skin_observations = "Hot spot on left hip",
                                               .behavior_at_check_in = "Calm",
                                               .updated_instructions = "Use hypoallergenic shampoo"});
    // Sets an adjusted price and a reason; original price, quantity and duration keep the row
    // defaults of 4500, 1 and 60. The fixed key makes the line's id "10" in the expected JSON.
    testing::insert_appointment_line_row(connection_, {.id = 10,
                                                       .appointment_id = visit,
                                                       .service_id = bath,
                                                       .adjusted_unit_price_minor = 4000,
                                                       .adjustment_reason = "Loyalty"});
    // Has no service and no adjustment reason, so those two keys must be missing from this line,
    // while the adjusted price appears although it equals the original.
    testing::insert_appointment_line_row(connection_, {.id = 11,
                                                       .appointment_id = visit,
                                                       .service_name = "Bandana",
                                                       .quantity = 2,
                                                       .duration_minutes = 5,
                                                       .original_unit_price_minor = 300,
                                                       .adjusted_unit_price_minor = 300,
                                                       .taxable = false,
                                                       .sort_order = 1});
    // VISIT must stay first, because a test takes the visit's public id from the front of this
    // list.
    ids_ = {{"VISIT", public_id("appointments", visit)},
            {"CLIENT", public_id("clients", client_)},
            {"PET", public_id("pets", pet_)},
            {"GROOMER", public_id("staff", groomer)},
            {"SERIES", public_id("recurring_appointments", series)},
            {"SERVICE", public_id("services", bath)}};
    return visit;
  }

  std::string public_id(std::string_view table, std::int64_t row_id) {
    return testing::public_id_of(connection_, table, row_id);
  }

  // Unwraps both layers of the loader's answer: the outer one fails on an error, the inner one is
  // empty when there is no such row. After a failure it answers a default record, so the test goes
  // on and reports its own mismatches as well.
  Appointment load(std::int64_t row_id) {
    auto appointment = load_appointment(connection_, row_id);
    // The message is built only when the check fails, so error() is not called on a successful
    // result.
    EXPECT_TRUE(appointment) << repository_error_display(appointment.error());
    EXPECT_TRUE(appointment && *appointment) << "no appointment " << row_id;
    return appointment && *appointment ? **appointment : Appointment{};
  }

  // Declared before the connection so that it is built first and destroyed last; the connection
  // must not outlive its database.
  testing::MigratedDatabase database_;
  database::Connection connection_;
  std::int64_t client_;
  std::int64_t pet_;
  // Filled by insert_full_visit and empty until then.
  std::vector<std::pair<std::string, std::string>> ids_;
};

TEST_F(AppointmentRecordTest, AFullVisitAnswersEveryFieldWithKeysSortedByTheirBytes) {
  const auto visit = insert_full_visit();
  // Compares the dumped text, not parsed JSON, so key order counts. Sorting by bytes puts capitals
  // before small letters: checkInSkinObservations comes before checkedInAt, and groomStartedAt
  // before groomerId. The 250 milliseconds of the check-in are written as .25, and whole seconds
  // have no fraction.
  EXPECT_EQ(
      Json(load(visit)).dump(),
      with_ids(R"({"cancellationReason":"Rebooked by phone","checkInBehavior":"Calm","checkInCoatCondition":"Dry",)"
               R"("checkInInstructions":"Use hypoallergenic shampoo","checkInMatting":"light",)"
               R"("checkInSkinObservations":"Hot spot on left hip","checkedInAt":"2025-03-03T08:55:00.25Z",)"
               R"("clientId":"CLIENT","completedAt":"2025-03-03T10:00:00Z","createdAt":"2025-03-01T08:00:00Z",)"
               R"("endsAt":"2025-03-03T10:00:00Z","expectedPickupAt":"2025-03-03T11:00:00Z",)"
               R"("groomCompletedAt":"2025-03-03T09:50:00Z","groomStartedAt":"2025-03-03T09:00:00Z",)"
               R"("groomerId":"GROOMER","id":"VISIT","notes":"  Nervous around dryers","petId":"PET",)"
               R"("readyAt":"2025-03-03T09:55:00Z","recurrenceSeriesId":"SERIES","requestedChanges":"Shorter ears",)"
               R"("services":[{"adjustedPriceCents":4000,"adjustmentReason":"Loyalty","appointmentId":"VISIT",)"
               R"("durationMinutes":60,"id":"10","originalPriceCents":4500,"quantity":1,"serviceId":"SERVICE",)"
               R"("serviceName":"Bath","taxable":true},{"adjustedPriceCents":300,"appointmentId":"VISIT",)"
               R"("durationMinutes":5,"id":"11","originalPriceCents":300,"quantity":2,"serviceName":"Bandana",)"
               R"("taxable":false}],"source":"recurring","startsAt":"2025-03-03T09:00:00Z","status":"completed",)"
               R"("updatedAt":"2025-03-03T10:00:00Z"})",
               ids_));

  // Both ways of loading must give the same record, so one literal is enough for the two.
  auto by_public_id = load_appointment_by_public_id(connection_, ids_.front().second);
  ASSERT_TRUE(by_public_id && *by_public_id);
  EXPECT_EQ(Json(**by_public_id), Json(load(visit)));
}

TEST_F(AppointmentRecordTest, TheAuditRowHoldsTheAnswerInFieldOrder) {
  const auto visit = insert_full_visit();
  const Appointment appointment = load(visit);
  {
    // The entry is written inside a transaction and committed before it is read. If the write
    // fails, ASSERT_TRUE leaves the test ahead of the commit.
    database::Transaction transaction(connection_);
    auto audited = write_appointment_audit_entry(connection_, "appointment.created", visit, appointment.id,
                                                 "Appointment booked", appointment);
    ASSERT_TRUE(audited) << repository_error_display(audited.error());
    transaction.commit();
  }
  // The columns are read by position below. The two IS NULL expressions answer 1, since the entry
  // was written without a staff member and a created appointment has no earlier state.
  auto row = connection_.prepare(
      "SELECT action,entity_type,entity_id,entity_public_id,summary,after_json,staff_id IS NULL,"
      "before_json IS NULL,metadata_json FROM audit_log");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.column_text(0), "appointment.created");
  EXPECT_EQ(row.column_text(1), "appointment");
  // The entry holds the row key as well as the public id, which the next line checks.
  EXPECT_EQ(row.column_int64(2), visit);
  EXPECT_EQ(row.column_text(3), appointment.id);
  EXPECT_EQ(row.column_text(4), "Appointment booked");
  EXPECT_EQ(row.column_int64(6), 1);
  EXPECT_EQ(row.column_int64(7), 1);
  EXPECT_EQ(row.column_text(8), "{}");

  const Json after = Json::parse(row.column_text(5));
  // The stored text has the record's field order while the answer's keys are sorted, so the keys
  // are sorted before the two are compared. This proves equal content; the lists below prove the
  // order.
  EXPECT_EQ(sorted_keys(after), Json(appointment));
  // The full visit sets every optional field, so this is the complete key list. A field that is
  // added or moved in the record has to be added or moved here too.
  EXPECT_EQ(keys_of(after), (std::vector<std::string>{"id",
                                                      "clientId",
                                                      "petId",
                                                      "groomerId",
                                                      "startsAt",
                                                      "endsAt",
                                                      "status",
                                                      "source",
                                                      "services",
                                                      "requestedChanges",
                                                      "checkInCoatCondition",
                                                      "checkInMatting",
                                                      "checkInSkinObservations",
                                                      "checkInBehavior",
                                                      "checkInInstructions",
                                                      "expectedPickupAt",
                                                      "checkedInAt",
                                                      "groomStartedAt",
                                                      "groomCompletedAt",
                                                      "readyAt",
                                                      "completedAt",
                                                      "cancellationReason",
                                                      "recurrenceSeriesId",
                                                      "notes",
                                                      "createdAt",
                                                      "updatedAt"}));
  // Uses the first line because it has both a service and an adjustment reason; the second lacks
  // those keys.
  EXPECT_EQ(keys_of(after.at("services").at(0)),
            (std::vector<std::string>{"id", "appointmentId", "serviceId", "serviceName", "quantity", "durationMinutes",
                                      "originalPriceCents", "adjustedPriceCents", "adjustmentReason", "taxable"}));
}

TEST_F(AppointmentRecordTest, ABareVisitLeavesEveryOptionalKeyOut) {
  // Blank texts count as absent, and a check-in that recorded nothing still shows its matting.
  const auto bare = insert_visit({.internal_notes = " \t\n", .cancellation_reason = "   "});
  // A second visit with a check-in row whose only text is blank, to set it apart from the visit
  // that has no check-in row at all.
  const auto checked_in = insert_visit({.status = "checked_in"});
  testing::insert_check_in_row(connection_, {.appointment_id = checked_in, .requested_changes = "  "});

  // A visit without lines still has "services" as an empty array, and one without a check-in row
  // has no checkInMatting key.
  EXPECT_EQ(Json(load(bare)).dump(),
            with_ids(R"({"clientId":"CLIENT","createdAt":"2025-03-01T08:00:00Z","endsAt":"2025-03-03T10:00:00Z",)"
                     R"("id":"VISIT","petId":"PET","services":[],"source":"scheduled",)"
                     R"("startsAt":"2025-03-03T09:00:00Z","status":"scheduled","updatedAt":"2025-03-01T08:00:00Z"})",
                     {{"VISIT", public_id("appointments", bare)},
                      {"CLIENT", public_id("clients", client_)},
                      {"PET", public_id("pets", pet_)}}));

  const Json answer = Json(load(checked_in));
  // The matting level is a stored value of the check-in row and not an optional text, so "none" is
  // shown.
  EXPECT_EQ(answer.at("checkInMatting"), "none");
  for (const char* key : {"requestedChanges", "checkInCoatCondition", "checkInSkinObservations", "checkInBehavior",
                          "checkInInstructions"})
    EXPECT_FALSE(answer.contains(key)) << key;
}

// The first rule that fits decides: a walk-in stays a walk-in even within a series, then a series
// gives "recurring", then the booking source counts if it is "recurring" or "waitlist", and
// whatever is left becomes "scheduled".
TEST_F(AppointmentRecordTest, TheSourceIsDerivedFromKindBookingSourceAndSeries) {
  const auto series = testing::insert_series_row(connection_, {.client_id = client_, .pet_id = pet_});
  struct Case {
    const char* kind;
    const char* booking_source;
    bool in_series;
    const char* source;
  };
  // Pairs that differ in one value show which rule wins: a scheduled waitlist booking is
  // "recurring" inside a series and "waitlist" outside it.
  const Case cases[] = {
      {"walk_in", "staff", true, "walk_in"},        {"walk_in", "waitlist", false, "walk_in"},
      {"scheduled", "staff", true, "recurring"},    {"scheduled", "waitlist", true, "recurring"},
      {"scheduled", "waitlist", false, "waitlist"}, {"scheduled", "recurring", false, "recurring"},
      {"scheduled", "staff", false, "scheduled"},   {"scheduled", "rebook", false, "scheduled"},
      {"scheduled", "import", false, "scheduled"},  {"scheduled", "online_request", false, "scheduled"},
  };
  std::int64_t occurrence = 0;
  for (const Case& c : cases) {
    AppointmentRow row{.appointment_kind = c.kind, .booking_source = c.booking_source};
    if (c.in_series) {
      row.series_id = series;
      // The visits in the series are numbered 1, 2 and 3, so no two of them share an occurrence
      // index.
      row.occurrence_index = ++occurrence;
    }
    EXPECT_EQ(load(insert_visit(row)).source, c.source) << c.kind << " " << c.booking_source << " " << c.in_series;
  }
}

TEST_F(AppointmentRecordTest, LinesComeBySortOrderThenKeyAndAreIdentifiedByTheirKeyAsText) {
  const auto visit = insert_visit();
  const auto nails = testing::insert_service_row(connection_, "Nails");
  // Key 42 is stored before key 7 with the same sort order, so neither insertion order nor text
  // order, where "42" comes before "7", would give the expected result.
  testing::insert_appointment_line_row(
      connection_,
      {.id = 42, .appointment_id = visit, .service_name = "Deshedding", .adjustment_reason = " \t", .sort_order = 1});
  testing::insert_appointment_line_row(
      connection_, {.id = 7, .appointment_id = visit, .service_id = nails, .service_name = "Nails", .sort_order = 1});
  // Has the highest key but the lowest sort order, so it must come first.
  testing::insert_appointment_line_row(connection_, {.id = 50, .appointment_id = visit, .sort_order = 0});

  std::vector<std::string> order;
  for (const AppointmentService& line : load(visit).services) order.push_back(line.id);
  EXPECT_EQ(order, (std::vector<std::string>{"50", "7", "42"}));

  auto line = load_appointment_service(connection_, 42);
  ASSERT_TRUE(line && *line);
  // The blank adjustment reason and the missing service leave no keys behind, and the line names
  // its appointment by public id although it was loaded by its own key.
  EXPECT_EQ(Json(**line).dump(), R"({"adjustedPriceCents":4500,"appointmentId":")" + public_id("appointments", visit) +
                                     R"(","durationMinutes":60,"id":"42","originalPriceCents":4500,"quantity":1,)"
                                     R"("serviceName":"Deshedding","taxable":true})");

  auto missing = load_appointment_service(connection_, 43);
  // A missing line is not an error: the call succeeds and the value inside is empty.
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
}

TEST_F(AppointmentRecordTest, SingleLoadersAnswerNoneAndListLoadersNotFoundForAMissingAppointment) {
  const auto first = insert_visit();
  const auto second = insert_visit({.starts_at = kVisitEndsAt, .ends_at = kVisitEndsAt + 30 * kMinute});
  const std::string second_id = public_id("appointments", second);

  // The database holds two visits, so a key 100 above the second one does not exist.
  auto by_key = load_appointment(connection_, second + 100);
  ASSERT_TRUE(by_key);
  EXPECT_FALSE(*by_key);
  // A well-formed unknown id, an empty one, one short of its first character and one with a
  // leading blank: ids match as a whole, without trimming.
  for (const std::string& unknown : {std::string("0123456789abcdef0123456789abcdef"), std::string(),
                                     second_id.substr(1), std::string(" ") + second_id}) {
    auto by_public_id = load_appointment_by_public_id(connection_, unknown);
    ASSERT_TRUE(by_public_id);
    EXPECT_FALSE(*by_public_id) << unknown;
  }

  // Asks for the later visit first, so the answer must follow the order of the request and not
  // that of keys or starts.
  const std::vector<std::int64_t> keys{second, first};
  auto listed = load_appointments_by_ids(connection_, keys);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 2U);
  EXPECT_EQ(listed->at(0).id, second_id);
  EXPECT_EQ(listed->at(1).starts_at, "2025-03-03T09:00:00Z");

  const std::vector<std::string> public_ids{second_id, public_id("appointments", first)};
  auto listed_by_public_id = load_appointments_by_public_ids(connection_, public_ids);
  ASSERT_TRUE(listed_by_public_id);
  // Requests by key and by public id in the same order give equal lists.
  EXPECT_EQ(Json(*listed_by_public_id), Json(*listed));

  // The gap sits between two existing keys. One missing entry fails the whole list, so a caller
  // does not get a shorter list without noticing.
  const std::vector<std::int64_t> with_gap{first, second + 100, second};
  auto gap = load_appointments_by_ids(connection_, with_gap);
  ASSERT_FALSE(gap);
  EXPECT_EQ(repository_error_user_message(gap.error()), "That appointment no longer exists.");
  const std::vector<std::string> with_unknown{second_id, second_id.substr(1)};
  auto unknown = load_appointments_by_public_ids(connection_, with_unknown);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(repository_error_user_message(unknown.error()), "That appointment no longer exists.");
}

TEST_F(AppointmentRecordTest, AnInstantPastTheYear9999CannotBeWritten) {
  // Midnight UTC on 1 January 10000, the first instant whose year needs five digits.
  constexpr std::int64_t kYear10000 = 253'402'300'800'000;
  // Storing such an instant works; the failure comes on loading, when it has to be written as
  // text. One row has it in a required field and the other in an optional stamp.
  const auto late_end = insert_visit({.ends_at = kYear10000});
  const auto late_stamp = insert_visit({.ready_for_pickup_at = kYear10000});
  for (const auto row_id : {late_end, late_stamp}) {
    // Calls the loader directly, because the fixture's load() would report the expected error as a
    // test failure.
    auto loaded = load_appointment(connection_, row_id);
    ASSERT_FALSE(loaded) << row_id;
    EXPECT_EQ(loaded.error().kind(), RepositoryErrorKind::InvalidDateTime);
  }
}

TEST_F(AppointmentRecordTest, StatusWordsAreMatchedExactlyAndSixAreLive) {
  // Each word is turned into a status and back, so the two directions must agree.
  for (const char* accepted : {"scheduled", "confirmed", "arrived", "checked_in", "in_progress", "ready_for_pickup",
                               "completed", "cancelled", "no_show"}) {
    auto status = validate_appointment_status(accepted);
    ASSERT_TRUE(status) << accepted;
    EXPECT_EQ(appointment_status_word(*status), accepted);
  }
  // Wrong case, outer blanks, spaces in place of underscores and empty text are all refused;
  // nothing is normalised first.
  for (const char* refused : {"Scheduled", " scheduled", "scheduled ", "", "ready for pickup", "NO_SHOW", "done"}) {
    auto status = validate_appointment_status(refused);
    ASSERT_FALSE(status) << refused;
    EXPECT_EQ(repository_error_user_message(status.error()), "Choose a valid appointment status.");
  }

  // One stored appointment per status: the SQL list and the predicate pick the same six.
  std::int64_t hour = 0;
  for (const AppointmentStatus status : kAppointmentStatuses) {
    // Starts are an hour apart and visits last 30 minutes: the first at 09:00, the second at
    // 10:00. Ordering by start therefore gives the statuses in the order of kAppointmentStatuses.
    const std::int64_t starts_at = kVisitStartsAt + hour++ * 60 * kMinute;
    insert_visit({.starts_at = starts_at,
                  .ends_at = starts_at + 30 * kMinute,
                  .status = std::string(appointment_status_word(status)),
                  .completed_at = status == AppointmentStatus::Completed ? std::optional(starts_at) : std::nullopt});
  }
  // The helper supplies just the list, so the parentheses have to be added around it.
  auto live = connection_.prepare("SELECT status FROM appointments WHERE status IN (" +
                                  live_appointment_statuses_sql() + ") ORDER BY starts_at");
  std::vector<std::string> selected;
  while (live.step()) selected.push_back(live.column_text(0));
  EXPECT_EQ(selected, (std::vector<std::string>{"scheduled", "confirmed", "arrived", "checked_in", "in_progress",
                                                "ready_for_pickup"}));
  std::vector<std::string> predicated;
  for (const AppointmentStatus status : kAppointmentStatuses)
    if (is_live_appointment_status(status)) predicated.emplace_back(appointment_status_word(status));
  // A status made live in only one of the two places makes the lists differ here.
  EXPECT_EQ(predicated, selected);
}

}  // namespace
}  // namespace tolvane::repository
