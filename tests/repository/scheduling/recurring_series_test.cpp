/*
 * Tests creating a recurring series from a template visit and later cancelling, re-timing or
 * changing the length of it. createRecurrence copies the template's lines, notes and groomer into
 * one visit per occurrence, and updateRecurrenceSeries then changes those visits according to
 * their index and status. The tests read the stored rows as well as the answers, since the series
 * row and its visits have to agree. Dates depend on the process's time zone: the fixture holds it
 * at UTC, and the daylight-saving tests replace it for the length of a case.
 */
#include "repository/scheduling/recurring_series.h"

#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <string>
#include <vector>

#include "repository/fixtures/appointment_book.h"
#include "support/json_keys.h"
#include "support/scoped_time_zone.h"

namespace tolvane::repository {
namespace {

using testing::kOverlapSentence;
using tolvane::testing::keys_of;
using tolvane::testing::ScopedTimeZone;

using testing::kUnknownId;

class RecurringSeriesTest : public testing::AppointmentBook {
 protected:
  // The template: Friday 28 February, 09:00 to 10:15, a bath and two nail
  // trims at a reduced price, with a note.
  void SetUp() override {
    AppointmentBook::SetUp();
    // The visit lasts 75 minutes, 60 for the bath and 15 for the nails line; the quantity of two
    // does not lengthen it. The bath has no reason of its own, which the copies have to make up
    // for.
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
    // The changes go on top, so a test can replace a single field, even with an invalid value, and
    // leave the rest valid.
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

  // Mode "all" is the default here; changes that name "this_and_future" replace it.
  Json update(const std::string& series, const Json& changes) {
    return call("updateRecurrenceSeries", Json::array({changed({{"seriesId", series}, {"mode", "all"}}, changes)}));
  }

  // "index:status@start" of each occurrence, in index order.
  std::vector<std::string> occurrences() {
    auto connection = connect();
    // Each entry ends in "+" and the visit's length in minutes, as in
    // "1:scheduled@2025-03-03T09:00+75". Times are formatted in UTC by the database, and the query
    // does not filter by series, so it suits tests that hold just one.
    auto select = connection.prepare(
        "SELECT occurrence_index||':'||status||'@'||strftime('%Y-%m-%dT%H:%M',starts_at/1000,'unixepoch')||"
        "'+'||((ends_at-starts_at)/60000) FROM appointments WHERE recurring_appointment_id IS NOT NULL "
        "ORDER BY occurrence_index");
    std::vector<std::string> rows;
    while (select.step()) rows.push_back(select.column_text(0));
    return rows;
  }

  // Writes the status straight to the row, without going through the status calls and without a
  // history row. It matches by index alone, so a second series in the database would be changed as
  // well.
  void set_status(int index, const std::string& status) {
    execute("UPDATE appointments SET status='" + status +
            "',completed_at=1 WHERE occurrence_index=" + std::to_string(index));
  }

  // Takes any SQL expression over the series row, including several columns joined together, and
  // gives "none" when the result is null.
  std::string series_column(std::string_view column) {
    return text("SELECT coalesce(" + std::string(column) + ",'none') FROM recurring_appointments");
  }

  // The series' first date and time, zone and end date as its row holds them: "09:00|UTC|2025-03-03|2025-03-31".
  std::string series_row(const std::string& series) {
    return text(
        "SELECT local_start_time||'|'||timezone||'|'||first_local_date||'|'||ends_on_local_date FROM "
        "recurring_appointments WHERE public_id=?1",
        series);
  }

  // The stored start of each occurrence of the series as this computer's clock reads it, with its offset from
  // UTC: "2025-11-03T09:00-0500".
  std::vector<std::string> local_starts(const std::string& series) {
    auto connection = connect();
    auto select = connection.prepare(
        "SELECT starts_at FROM appointments WHERE recurring_appointment_id=(SELECT id FROM recurring_appointments "
        "WHERE public_id=?1) ORDER BY occurrence_index");
    select.bind_text(1, series);
    std::vector<std::string> starts;
    while (select.step()) {
      // The column holds milliseconds, while time_t counts seconds.
      const time_t seconds = select.column_int64(0) / 1000;
      struct tm local {};
      // Converts with the zone in force at the time of the call, so a ScopedTimeZone in the test
      // decides how the same stored instant reads.
      localtime_r(&seconds, &local);
      // The text takes 21 characters and its terminator, which fits in 32.
      std::array<char, 32> reading{};
      strftime(reading.data(), reading.size(), "%Y-%m-%dT%H:%M%z", &local);
      starts.emplace_back(reading.data());
    }
    return starts;
  }

  // The expectations above are in UTC, whatever zone the computer running the tests is in.
  ScopedTimeZone utc_{"UTC"};
  std::string template_;
};

TEST_F(RecurringSeriesTest, ASeriesBooksEveryOccurrenceFromTheTemplate) {
  const Json created = create();
  EXPECT_EQ(keys_of(created), (std::vector<std::string>{"appointments", "rule"}));
  const Json& rule = created.at("rule");
  const std::string series = rule.at("id").get<std::string>();
  // The end date is that of the last occurrence: 3 March plus two steps of two weeks is 31 March.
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
  // The template's bath line had no reason, so the copies carry this standard one, while the nails
  // line keeps "Puppy price".
  EXPECT_EQ(first.at("services").at(0).at("adjustmentReason"), "Copied from previous appointment");
  EXPECT_EQ(first.at("services").at(1).at("adjustedPriceCents"), 1000);
  EXPECT_EQ(first.at("services").at(1).at("adjustmentReason"), "Puppy price");
  EXPECT_EQ(series_column("local_start_time||'|'||timezone||'|'||duration_minutes||'|'||default_notes"),
            "09:00|UTC|75|Likes the blue towel");
  // The series keeps its own list of services with price, minutes and reason. The bath's 4,500 is
  // stored as an override too, although it was booked at the menu price.
  EXPECT_EQ(text("SELECT group_concat(sort_order||':'||price_override_minor||':'||duration_override_minutes||':'||"
                 "notes,',') FROM recurring_appointment_services"),
            "0:4500:60:Copied from previous appointment,1:1000:15:Puppy price");
  // The first creation is the template, the next three are the occurrences, and the series' own
  // row comes last. The inner query sorts by id so that the actions are joined in the order they
  // were written.
  EXPECT_EQ(text("SELECT group_concat(action,',') FROM (SELECT action FROM audit_log ORDER BY id)"),
            "appointment.created,appointment.created,appointment.created,appointment.created,recurrence.created");
  EXPECT_EQ(text("SELECT summary||'|'||entity_type FROM audit_log WHERE action='recurrence.created'"),
            "Recurring appointment series created|recurring_appointment");
}

TEST_F(RecurringSeriesTest, LimitsComeFirstAndARefusedOccurrenceLeavesNoSeriesBehind) {
  const std::string receptionist = add_staff({.display_name = "Rae", .roles = {"receptionist"}});
  const std::string interval_sentence = "Recurring interval must be between 1 and 52 weeks.";
  const std::string length_sentence = "Choose between 1 and 520 future appointments.";
  // Cases with two faults show the order of the checks: the interval before the count, and both
  // before the template is looked up. The last two collide with the template's own slot on 28
  // February from 09:00 to 10:15. Starting on 14 February, the first occurrence is free and the
  // second, two weeks later, is refused.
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
  // In the last case one occurrence had already been accepted, so these counts show that a refusal
  // part way through takes everything back. The one visit and the one audit row left are the
  // template's.
  EXPECT_EQ(count("SELECT count(*) FROM recurring_appointments"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM recurring_appointment_services"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 1);

  // The same start that was refused above is booked in full once overlaps are allowed.
  EXPECT_EQ(create({{"firstStartsAt", at("09:30", "2025-02-14")}, {"allowOverlap", true}}).at("appointments").size(),
            3u);
}

TEST_F(RecurringSeriesTest, TheTemplatesLinesAndGroomerCarryOver) {
  const std::string cal = add_staff({.display_name = "Cal"});
  // A groomer in the request replaces the template's for the rule and for the visits. 52 weeks and
  // a single occurrence are both still within the limits.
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
  // Occurrence 3 has ended and 4 is under way, so both must survive the cancellation; an arrived
  // visit still counts as waiting and is cancelled.
  set_status(3, "completed");
  set_status(4, "in_progress");
  set_status(5, "arrived");
  // The mode is case-sensitive, so "All" is refused.
  EXPECT_EQ(refusal("updateRecurrenceSeries", Json::array({{{"seriesId", series}, {"mode", "All"}}})),
            "Choose whether to change this and future visits or the entire series.");
  // The interval is checked even when the request also cancels, and the check that follows shows
  // the first visit still scheduled.
  EXPECT_EQ(refusal("updateRecurrenceSeries",
                    Json::array({{{"seriesId", series}, {"mode", "all"}, {"cancel", true}, {"intervalWeeks", 53}}})),
            "Recurring interval must be between 1 and 52 weeks.");
  EXPECT_EQ(occurrences()[0], "1:scheduled@2025-03-03T09:00+75");

  // Occurrences 1 and 2 lie before the starting index and stay scheduled, although the rule as a
  // whole becomes inactive.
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
  // One history row for each visit the call cancelled. The statuses set by the test itself wrote
  // none.
  EXPECT_EQ(count("SELECT count(*) FROM appointment_status_history WHERE new_status='cancelled'"), 2);
  EXPECT_EQ(text("SELECT action||'|'||summary FROM audit_log ORDER BY id DESC LIMIT 1"),
            "recurrence.updated|Recurring series updated");
}

TEST_F(RecurringSeriesTest, ANewIntervalRetimesFromTheAnchorAndMovesTheEndDate) {
  // At two weeks the four visits start out on 3, 17 and 31 March and 14 April.
  const std::string series = create({{"occurrenceCount", 4}}).at("rule").at("id").get<std::string>();
  execute("UPDATE appointments SET ends_at=ends_at+600000 WHERE occurrence_index=1");  // its own length changed
  // Checked in counts as under way, so occurrence 2 keeps its time; the arrived occurrence 3 may
  // still be moved.
  set_status(2, "checked_in");
  set_status(3, "arrived");

  const Json result = update(series, {{"intervalWeeks", 4}, {"fromOccurrenceIndex", 3}});  // "all": from is ignored
  EXPECT_EQ(result.at("rescheduled"), 3);  // 1 (the anchor), 3 and 4; 2 is under way
  EXPECT_EQ(result.at("message"), "Updated the series: 3 visits rescheduled.");
  // Dates are counted from the first occurrence by index: number 3 is two steps of four weeks
  // after 3 March, 28 April, and number 4 is three steps, 26 May. Occurrence 2 stays put but still
  // takes up its step. Occurrence 1 is back at 75 minutes, so re-timing also restores the series'
  // length.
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
  // Two statuses beyond the new length of six: an arrived visit stays, and a confirmed one is
  // cancelled like a scheduled one.
  set_status(8, "arrived");
  set_status(9, "confirmed");
  const Json result = update(series, {{"occurrenceCount", 6}, {"fromOccurrenceIndex", 0}});
  // No new interval is given, yet all ten visits count as rescheduled, including the three that
  // the shorter length cancels.
  EXPECT_EQ(result.at("rescheduled"), 10);
  EXPECT_EQ(result.at("cancelled"), 3);  // 7, 9 and 10; the arrived 8 stays
  EXPECT_EQ(result.at("rule").at("occurrenceCount"), 6);
  // Occurrence 8 is seven weeks after 3 March, which is 21 April. The end date follows the last
  // visit still standing, even one beyond the new length.
  EXPECT_EQ(result.at("rule").at("endsOn"), "2025-04-21");  // the arrived occurrence 8 is the last live one
  EXPECT_EQ(text("SELECT group_concat(occurrence_index) FROM (SELECT occurrence_index FROM appointments WHERE "
                 "cancellation_reason='Beyond the new series length' ORDER BY occurrence_index)"),
            "7,9,10");

  // A longer length is recorded on the rule, but no visits are added and the cancelled ones do not
  // return: the ten rows from the creation are still all there are.
  const Json longer = update(series, {{"occurrenceCount", 12}});
  EXPECT_EQ(longer.at("cancelled"), 0);
  EXPECT_EQ(longer.at("rule").at("occurrenceCount"), 12);
  EXPECT_EQ(count("SELECT count(*) FROM appointments WHERE recurring_appointment_id IS NOT NULL"), 10);
}

// A series keeps its local clock time on the local calendar across the changes to and from daylight-saving
// time, in the north and in the south; a time the change skips is taken an hour later on that day, and a time it
// repeats is taken the first time round. The series row records the zone.
TEST_F(RecurringSeriesTest, OccurrencesKeepTheirLocalClockTimeAcrossDaylightSavingChanges) {
  // In the New York case at 02:30, clocks jump from 2:00 to 3:00 on 9 March, so that visit starts
  // at 3:30, and the one on 16 March is back at 2:30. A shifted time therefore does not carry over
  // to later visits. On 2 November 1:30 happens twice, and the offset -0400 marks the first. The
  // row text has the format of series_row and keeps the intended clock time, not the shifted one.
  const struct {
    std::string zone;
    std::string first_starts_at;
    int occurrences;
    std::vector<std::string> local_starts;
    std::string row;
  } cases[] = {
      {"America/New_York",
       "2025-10-20T09:00:00-04:00",
       3,
       {"2025-10-20T09:00-0400", "2025-10-27T09:00-0400", "2025-11-03T09:00-0500"},
       "09:00|America/New_York|2025-10-20|2025-11-03"},
      {"America/New_York",
       "2025-03-02T09:00:00-05:00",
       2,
       {"2025-03-02T09:00-0500", "2025-03-09T09:00-0400"},
       "09:00|America/New_York|2025-03-02|2025-03-09"},
      {"America/New_York",
       "2025-03-02T02:30:00-05:00",
       3,
       {"2025-03-02T02:30-0500", "2025-03-09T03:30-0400", "2025-03-16T02:30-0400"},
       "02:30|America/New_York|2025-03-02|2025-03-16"},
      {"America/New_York",
       "2025-10-26T01:30:00-04:00",
       2,
       {"2025-10-26T01:30-0400", "2025-11-02T01:30-0400"},
       "01:30|America/New_York|2025-10-26|2025-11-02"},
      // Booked at the second 1:30 AM of the night the clock goes back: the first visit keeps that instant.
      {"America/New_York",
       "2025-11-02T01:30:00-05:00",
       2,
       {"2025-11-02T01:30-0500", "2025-11-09T01:30-0500"},
       "01:30|America/New_York|2025-11-02|2025-11-09"},
      {"Australia/Sydney",
       "2025-03-31T09:00:00+11:00",
       2,
       {"2025-03-31T09:00+1100", "2025-04-07T09:00+1000"},
       "09:00|Australia/Sydney|2025-03-31|2025-04-07"},
      {"Australia/Sydney",
       "2025-09-29T09:00:00+10:00",
       2,
       {"2025-09-29T09:00+1000", "2025-10-06T09:00+1100"},
       "09:00|Australia/Sydney|2025-09-29|2025-10-06"},
      {"Australia/Sydney",
       "2025-09-28T02:30:00+10:00",
       2,
       {"2025-09-28T02:30+1000", "2025-10-05T03:30+1100"},
       "02:30|Australia/Sydney|2025-09-28|2025-10-05"},
      {"Australia/Sydney",
       "2025-03-30T02:30:00+11:00",
       2,
       {"2025-03-30T02:30+1100", "2025-04-06T02:30+1100"},
       "02:30|Australia/Sydney|2025-03-30|2025-04-06"},
  };
  for (const auto& [zone, first_starts_at, occurrences, expected_starts, row] : cases) {
    // Has to be in place before the series is created and stay until its starts are read, since
    // both use the computer's zone. It ends with the pass, so the next case begins from the
    // fixture's UTC again.
    const ScopedTimeZone computer(zone);
    // Series from earlier cases stay in the book and can collide. The visit of 2 November at 1:30
    // with offset -0400 lasts 75 minutes and runs 15 minutes into the next case's visit at 1:30
    // with offset -0500.
    const Json rule = create({{"firstStartsAt", first_starts_at},
                              {"intervalWeeks", 1},
                              {"occurrenceCount", occurrences},
                              {"allowOverlap", true}})
                          .at("rule");
    const std::string series = rule.at("id").get<std::string>();
    EXPECT_EQ(local_starts(series), expected_starts) << zone << " " << first_starts_at;
    EXPECT_EQ(series_row(series), row) << zone << " " << first_starts_at;
    // The end date is the local date of the last start, which is the first ten characters of the
    // expected text.
    EXPECT_EQ(rule.at("endsOn"), expected_starts.back().substr(0, 10)) << zone << " " << first_starts_at;
  }
}

TEST_F(RecurringSeriesTest, RetimingKeepsTheAnchorsLocalClockTimeAcrossDaylightSavingChanges) {
  // Cases with a mode start from occurrence 2, which then serves as the anchor: 23 February plus
  // two weeks is 9 March, where 02:30 is skipped and becomes 3:30. The first date in the row
  // remains that of occurrence 1, since re-timing from a later visit does not move the start of
  // the series.
  const struct {
    std::string zone;
    std::string first_starts_at;
    Json changes;
    std::vector<std::string> local_starts;
    std::string row;
  } cases[] = {
      {"America/New_York",
       "2025-10-06T09:00:00-04:00",
       {{"intervalWeeks", 3}},
       {"2025-10-06T09:00-0400", "2025-10-27T09:00-0400", "2025-11-17T09:00-0500"},
       "09:00|America/New_York|2025-10-06|2025-11-17"},
      {"America/New_York",
       "2025-02-16T02:30:00-05:00",
       {{"mode", "this_and_future"}, {"fromOccurrenceIndex", 2}, {"intervalWeeks", 2}},
       {"2025-02-16T02:30-0500", "2025-02-23T02:30-0500", "2025-03-09T03:30-0400"},
       "02:30|America/New_York|2025-02-16|2025-03-09"},
      // Anchored at the second 1:30 AM of the night the clock goes back: the anchor stays where it is.
      {"America/New_York",
       "2025-11-02T01:30:00-05:00",
       {{"intervalWeeks", 2}},
       {"2025-11-02T01:30-0500", "2025-11-16T01:30-0500", "2025-11-30T01:30-0500"},
       "01:30|America/New_York|2025-11-02|2025-11-30"},
      {"Australia/Sydney",
       "2025-03-17T09:00:00+11:00",
       {{"intervalWeeks", 2}},
       {"2025-03-17T09:00+1100", "2025-03-31T09:00+1100", "2025-04-14T09:00+1000"},
       "09:00|Australia/Sydney|2025-03-17|2025-04-14"},
      {"Australia/Sydney",
       "2025-09-15T09:00:00+10:00",
       {{"mode", "this_and_future"}, {"fromOccurrenceIndex", 2}, {"intervalWeeks", 2}},
       {"2025-09-15T09:00+1000", "2025-09-22T09:00+1000", "2025-10-06T09:00+1100"},
       "09:00|Australia/Sydney|2025-09-15|2025-10-06"},
  };
  for (const auto& [zone, first_starts_at, changes, expected_starts, row] : cases) {
    const ScopedTimeZone computer(zone);
    // Made weekly with the default three occurrences, so the changed interval is what moves the
    // later visits.
    const std::string series =
        create({{"firstStartsAt", first_starts_at}, {"intervalWeeks", 1}, {"allowOverlap", true}})
            .at("rule")
            .at("id")
            .get<std::string>();
    // Re-timing the entire series counts all three visits with the anchor among them; from
    // occurrence 2 on it counts two.
    EXPECT_EQ(update(series, changes).at("rescheduled"), changes.contains("mode") ? 2 : 3) << zone;
    EXPECT_EQ(local_starts(series), expected_starts) << zone << " " << changes.dump();
    EXPECT_EQ(series_row(series), row) << zone << " " << changes.dump();
  }
}

// A series stored before zones were recorded was spaced in UTC and says so; re-timed, it is laid out on this
// computer's calendar from its anchor, and its row then describes it in this computer's zone.
TEST_F(RecurringSeriesTest, RetimingASeriesSpacedInUtcDescribesItInTheComputersZone) {
  // Created while the fixture's UTC is in force. 13:00 UTC is 9:00 in New York in October and 8:00
  // once the clocks have gone back.
  const std::string series =
      create({{"firstStartsAt", "2025-10-20T13:00:00Z"}, {"intervalWeeks", 1}}).at("rule").at("id").get<std::string>();
  EXPECT_EQ(series_row(series), "13:00|UTC|2025-10-20|2025-11-03");

  const ScopedTimeZone computer("America/New_York");
  EXPECT_EQ(local_starts(series)[2], "2025-11-03T08:00-0500");  // UTC spacing: an hour early after the change
  // The interval is the one the series already has. Naming it is enough to lay the visits out
  // again, now on New York's calendar.
  update(series, {{"intervalWeeks", 1}});
  // The first two starts keep their instants; the third moves one hour later, from 13:00 to 14:00
  // UTC, to read 9:00 again.
  EXPECT_EQ(local_starts(series),
            (std::vector<std::string>{"2025-10-20T09:00-0400", "2025-10-27T09:00-0400", "2025-11-03T09:00-0500"}));
  EXPECT_EQ(series_row(series), "09:00|America/New_York|2025-10-20|2025-11-03");
}

}  // namespace
}  // namespace tolvane::repository
