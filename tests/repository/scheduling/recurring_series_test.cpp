#include "repository/scheduling/recurring_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"
#include "support/json_keys.h"

namespace tolvane::repository {
namespace {

using testing::kOverlapSentence;
using tolvane::testing::keys_of;

using testing::kUnknownId;

class RecurringSeriesTest : public testing::AppointmentBook {
 protected:
  // The template: Friday 28 February, 09:00 to 10:15, a bath and two nail
  // trims at a reduced price, with a note.
  void SetUp() override {
    AppointmentBook::SetUp();
    template_ = book({{"startsAt", at("09:00", "2025-02-28")},
                      {"notes", "Likes the blue towel"},
                      {"services", Json::array({{{"serviceId", bath_}},
                                                {{"serviceId", nails_},
                                                 {"quantity", 2},
                                                 {"priceOverrideCents", 1000},
                                                 {"adjustmentReason", "Puppy price"}}})}})
                    .at("id")
                    .get<std::string>();
  }

  // Occurrences every 2 weeks from Monday 3 March at 09:00, 3 of them, `changes` laid over that.
  Json series_input(const Json& changes) const {
    return changed({{"templateAppointmentId", template_},
                    {"firstStartsAt", at("09:00")},
                    {"intervalWeeks", 2},
                    {"occurrenceCount", 3}},
                   changes);
  }
  Json create(const Json& changes = Json::object()) {
    return call("createRecurrence", Json::array({series_input(changes)}));
  }
  std::string create_refused(const Json& changes) {
    return refusal("createRecurrence", Json::array({series_input(changes)}));
  }

  Json update(const std::string& series, const Json& changes) {
    return call("updateRecurrenceSeries", Json::array({changed({{"seriesId", series}, {"mode", "all"}}, changes)}));
  }

  // "index:status@start" of each occurrence, in index order.
  std::vector<std::string> occurrences() {
    auto connection = connect();
    auto select = connection.prepare(
        "SELECT occurrence_index||':'||status||'@'||strftime('%Y-%m-%dT%H:%M',starts_at/1000,'unixepoch')||"
        "'+'||((ends_at-starts_at)/60000) FROM appointments WHERE recurring_appointment_id IS NOT NULL "
        "ORDER BY occurrence_index");
    std::vector<std::string> rows;
    while (select.step()) rows.push_back(select.column_text(0));
    return rows;
  }

  void set_status(int index, const std::string& status) {
    execute("UPDATE appointments SET status='" + status +
            "',completed_at=1 WHERE occurrence_index=" + std::to_string(index));
  }

  std::string series_column(std::string_view column) {
    return text("SELECT coalesce(" + std::string(column) + ",'none') FROM recurring_appointments");
  }

  std::string template_;
};

TEST_F(RecurringSeriesTest, ASeriesBooksEveryOccurrenceFromTheTemplate) {
  const Json created = create();
  EXPECT_EQ(keys_of(created), (std::vector<std::string>{"appointments", "rule"}));
  const Json& rule = created.at("rule");
  const std::string series = rule.at("id").get<std::string>();
  EXPECT_EQ(rule, Json({{"active", true},
                        {"clientId", client_},
                        {"endsOn", "2025-03-31"},
                        {"groomerId", groomer_},
                        {"id", series},
                        {"intervalWeeks", 2},
                        {"occurrenceCount", 3},
                        {"petId", pet_},
                        {"startsOn", "2025-03-03"}}));
  EXPECT_EQ(occurrences(),
            (std::vector<std::string>{"1:scheduled@2025-03-03T09:00+75", "2:scheduled@2025-03-17T09:00+75",
                                      "3:scheduled@2025-03-31T09:00+75"}));
  const Json& first = created.at("appointments").at(0);
  EXPECT_EQ(created.at("appointments").size(), 3u);
  EXPECT_EQ(first.at("source"), "recurring");
  EXPECT_EQ(first.at("recurrenceSeriesId"), series);
  EXPECT_EQ(first.at("notes"), "Likes the blue towel");
  EXPECT_EQ(first.at("services").at(0).at("adjustmentReason"), "Copied from previous appointment");
  EXPECT_EQ(first.at("services").at(1).at("adjustedPriceCents"), 1000);
  EXPECT_EQ(first.at("services").at(1).at("adjustmentReason"), "Puppy price");
  EXPECT_EQ(series_column("local_start_time||'|'||timezone||'|'||duration_minutes||'|'||default_notes"),
            "09:00|UTC|75|Likes the blue towel");
  EXPECT_EQ(text("SELECT group_concat(sort_order||':'||price_override_minor||':'||duration_override_minutes||':'||"
                 "notes,',') FROM recurring_appointment_services"),
            "0:4500:60:Copied from previous appointment,1:1000:15:Puppy price");
  EXPECT_EQ(text("SELECT group_concat(action,',') FROM (SELECT action FROM audit_log ORDER BY id)"),
            "appointment.created,appointment.created,appointment.created,appointment.created,recurrence.created");
  EXPECT_EQ(text("SELECT summary||'|'||entity_type FROM audit_log WHERE action='recurrence.created'"),
            "Recurring appointment series created|recurring_appointment");
}

TEST_F(RecurringSeriesTest, LimitsComeFirstAndARefusedOccurrenceLeavesNoSeriesBehind) {
  const std::string receptionist = add_staff({.display_name = "Rae", .roles = {"receptionist"}});
  const std::string interval_sentence = "Recurring interval must be between 1 and 52 weeks.";
  const std::string length_sentence = "Choose between 1 and 520 future appointments.";
  const struct {
    Json changes;
    std::string sentence;
  } cases[] = {
      {{{"intervalWeeks", 0}, {"templateAppointmentId", kUnknownId}}, interval_sentence},
      {{{"intervalWeeks", 53}, {"occurrenceCount", 0}}, interval_sentence},
      {{{"occurrenceCount", 0}, {"templateAppointmentId", kUnknownId}}, length_sentence},
      {{{"occurrenceCount", 521}}, length_sentence},
      {{{"templateAppointmentId", kUnknownId}}, "That appointment no longer exists."},
      {{{"groomerId", kUnknownId}}, "That staff no longer exists."},
      {{{"firstStartsAt", "next Monday"}}, "Enter a valid date and time."},
      {{{"firstStartsAt", "1969-12-01T09:00:00Z"}}, "Enter a valid date and time."},
      {{{"groomerId", receptionist}}, "Choose an active staff member who can take appointments."},
      // The template itself still holds its slot: occurrence 1, or 2 after 1 was booked.
      {{{"firstStartsAt", at("09:30", "2025-02-28")}}, std::string(kOverlapSentence)},
      {{{"firstStartsAt", at("09:30", "2025-02-14")}}, std::string(kOverlapSentence)},
  };
  for (const auto& [changes, sentence] : cases) EXPECT_EQ(create_refused(changes), sentence) << changes.dump();
  EXPECT_EQ(count("SELECT count(*) FROM recurring_appointments"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM recurring_appointment_services"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 1);

  EXPECT_EQ(create({{"firstStartsAt", at("09:30", "2025-02-14")}, {"allowOverlap", true}}).at("appointments").size(),
            3u);
}

TEST_F(RecurringSeriesTest, TheTemplatesLinesAndGroomerCarryOver) {
  const std::string cal = add_staff({.display_name = "Cal"});
  EXPECT_EQ(create({{"groomerId", cal}, {"intervalWeeks", 52}, {"occurrenceCount", 1}}).at("rule").at("groomerId"),
            cal);
  EXPECT_EQ(text("SELECT group_concat(DISTINCT s.display_name) FROM appointments a JOIN staff s ON s.id=a.groomer_id "
                 "WHERE a.recurring_appointment_id IS NOT NULL"),
            "Cal");

  // A template with the same service twice: the series lists it once, each occurrence keeps both lines.
  const std::string doubled = book({{"startsAt", at("12:00", "2025-02-28")},
                                    {"groomerId", nullptr},
                                    {"services", Json::array({{{"serviceId", nails_}}, {{"serviceId", nails_}}})}})
                                  .at("id")
                                  .get<std::string>();
  const Json series = create({{"templateAppointmentId", doubled}, {"firstStartsAt", at("12:00", "2025-03-04")}});
  EXPECT_FALSE(series.at("rule").contains("groomerId"));
  EXPECT_EQ(series.at("appointments").at(2).at("services").size(), 2u);
  EXPECT_EQ(number("SELECT count(*) FROM recurring_appointment_services WHERE recurring_appointment_id=(SELECT id "
                   "FROM recurring_appointments WHERE public_id=?1)",
                   series.at("rule").at("id").get<std::string>()),
            1);

  // Lines without a menu service are not repeated; a template with nothing else cannot be.
  execute(
      "UPDATE appointment_services SET service_id=NULL WHERE appointment_id=(SELECT id FROM appointments WHERE "
      "public_id=?1)",
      doubled);
  EXPECT_EQ(create_refused({{"templateAppointmentId", doubled}, {"firstStartsAt", at("12:00", "2026-03-04")}}),
            "Choose at least one service.");
}

TEST_F(RecurringSeriesTest, CancellingFromAnOccurrenceOnLeavesEndedAndUnderWayVisits) {
  const std::string series = create({{"occurrenceCount", 6}}).at("rule").at("id").get<std::string>();
  set_status(3, "completed");
  set_status(4, "in_progress");
  set_status(5, "arrived");
  EXPECT_EQ(refusal("updateRecurrenceSeries", Json::array({{{"seriesId", series}, {"mode", "All"}}})),
            "Choose whether to change this and future visits or the entire series.");
  EXPECT_EQ(refusal("updateRecurrenceSeries",
                    Json::array({{{"seriesId", series}, {"mode", "all"}, {"cancel", true}, {"intervalWeeks", 53}}})),
            "Recurring interval must be between 1 and 52 weeks.");
  EXPECT_EQ(occurrences()[0], "1:scheduled@2025-03-03T09:00+75");

  const Json result = update(series, {{"mode", "this_and_future"}, {"fromOccurrenceIndex", 3}, {"cancel", true}});
  EXPECT_EQ(keys_of(result), (std::vector<std::string>{"cancelled", "message", "rescheduled", "rule"}));
  EXPECT_EQ(result.at("cancelled"), 2);  // 5 (arrived) and 6
  EXPECT_EQ(result.at("rescheduled"), 0);
  EXPECT_EQ(result.at("message"), "The recurring series was cancelled.");
  EXPECT_EQ(result.at("rule").at("active"), false);
  EXPECT_EQ(occurrences(),
            (std::vector<std::string>{"1:scheduled@2025-03-03T09:00+75", "2:scheduled@2025-03-17T09:00+75",
                                      "3:completed@2025-03-31T09:00+75", "4:in_progress@2025-04-14T09:00+75",
                                      "5:cancelled@2025-04-28T09:00+75", "6:cancelled@2025-05-12T09:00+75"}));
  EXPECT_EQ(text("SELECT group_concat(DISTINCT cancellation_reason) FROM appointments WHERE status='cancelled'"),
            "Recurring series cancelled");
  EXPECT_EQ(count("SELECT count(*) FROM appointment_status_history WHERE new_status='cancelled'"), 2);
  EXPECT_EQ(text("SELECT action||'|'||summary FROM audit_log ORDER BY id DESC LIMIT 1"),
            "recurrence.updated|Recurring series updated");
}

TEST_F(RecurringSeriesTest, ANewIntervalRetimesFromTheAnchorAndMovesTheEndDate) {
  const std::string series = create({{"occurrenceCount", 4}}).at("rule").at("id").get<std::string>();
  execute("UPDATE appointments SET ends_at=ends_at+600000 WHERE occurrence_index=1");  // its own length changed
  set_status(2, "checked_in");
  set_status(3, "arrived");

  const Json result = update(series, {{"intervalWeeks", 4}, {"fromOccurrenceIndex", 3}});  // "all": from is ignored
  EXPECT_EQ(result.at("rescheduled"), 3);  // 1 (the anchor), 3 and 4; 2 is under way
  EXPECT_EQ(result.at("message"), "Updated the series: 3 visits rescheduled.");
  EXPECT_EQ(occurrences(),
            (std::vector<std::string>{"1:scheduled@2025-03-03T09:00+75", "2:checked_in@2025-03-17T09:00+75",
                                      "3:arrived@2025-04-28T09:00+75", "4:scheduled@2025-05-26T09:00+75"}));
  EXPECT_EQ(result.at("rule").at("intervalWeeks"), 4);
  EXPECT_EQ(result.at("rule").at("endsOn"), "2025-05-26");

  // From an index no occurrence carries nothing is re-timed and the interval stays.
  const Json untouched =
      update(series, {{"mode", "this_and_future"}, {"fromOccurrenceIndex", 9}, {"intervalWeeks", 1}});
  EXPECT_EQ(untouched.at("rescheduled"), 0);
  EXPECT_EQ(untouched.at("rule").at("intervalWeeks"), 4);

  const Json from_three =
      update(series, {{"mode", "this_and_future"}, {"fromOccurrenceIndex", 3}, {"intervalWeeks", 1}});
  EXPECT_EQ(from_three.at("rescheduled"), 2);
  EXPECT_EQ(occurrences()[3], "4:scheduled@2025-05-05T09:00+75");
  EXPECT_EQ(from_three.at("rule").at("endsOn"), "2025-05-05");
}

TEST_F(RecurringSeriesTest, ShorteningCancelsWaitingVisitsBeyondTheNewLength) {
  const std::string series =
      create({{"occurrenceCount", 10}, {"intervalWeeks", 1}}).at("rule").at("id").get<std::string>();
  set_status(8, "arrived");
  set_status(9, "confirmed");
  const Json result = update(series, {{"occurrenceCount", 6}, {"fromOccurrenceIndex", 0}});
  EXPECT_EQ(result.at("rescheduled"), 10);
  EXPECT_EQ(result.at("cancelled"), 3);  // 7, 9 and 10; the arrived 8 stays
  EXPECT_EQ(result.at("rule").at("occurrenceCount"), 6);
  EXPECT_EQ(result.at("rule").at("endsOn"), "2025-04-21");  // the arrived occurrence 8 is the last live one
  EXPECT_EQ(text("SELECT group_concat(occurrence_index) FROM (SELECT occurrence_index FROM appointments WHERE "
                 "cancellation_reason='Beyond the new series length' ORDER BY occurrence_index)"),
            "7,9,10");

  const Json longer = update(series, {{"occurrenceCount", 12}});
  EXPECT_EQ(longer.at("cancelled"), 0);
  EXPECT_EQ(longer.at("rule").at("occurrenceCount"), 12);
  EXPECT_EQ(count("SELECT count(*) FROM appointments WHERE recurring_appointment_id IS NOT NULL"), 10);
}

}  // namespace
}  // namespace tolvane::repository
