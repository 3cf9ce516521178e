#include "repository/scheduling/rescheduling.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "repository/fixtures/appointment_book.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using testing::kOverlapSentence;

class ReschedulingTest : public testing::AppointmentBook {
 protected:
  Json reschedule(const std::string& id, const Json& changes) {
    return call("rescheduleAppointment", Json::array({id, changes}));
  }
  std::string refused(const std::string& id, const Json& changes) {
    return refusal("rescheduleAppointment", Json::array({id, changes}));
  }
  std::string id_of(const Json& visit) { return visit.at("id").get<std::string>(); }
};

TEST_F(ReschedulingTest, AMoveKeepsTheLengthAndStatusAndIsAudited) {
  const std::string id = id_of(book({{"durationMinutes", 90}}));
  execute("UPDATE appointments SET status='in_progress' WHERE public_id=?1", id);
  set_now_unix_ms_for_testing(testing::kBookNow + 1000);
  const Json moved = reschedule(id, {{"startsAt", "2025-03-04T16:00:00+02:00"}});
  EXPECT_EQ(moved.at("startsAt"), "2025-03-04T14:00:00Z");
  EXPECT_EQ(moved.at("endsAt"), "2025-03-04T15:30:00Z");
  EXPECT_EQ(moved.at("status"), "in_progress");
  EXPECT_EQ(moved.at("updatedAt"), "2025-03-01T08:00:01Z");
  EXPECT_EQ(text("SELECT action||'|'||summary FROM audit_log ORDER BY id DESC LIMIT 1"),
            "appointment.rescheduled|Appointment rescheduled");
  EXPECT_EQ(Json::parse(text("SELECT after_json FROM audit_log ORDER BY id DESC LIMIT 1")).at("startsAt"),
            "2025-03-04T14:00:00Z");

  // The stored calendar date is the UTC date of the new start.
  reschedule(id, {{"startsAt", "2025-03-05T23:30:00Z"}});
  EXPECT_EQ(text("SELECT scheduled_date_local FROM appointments WHERE public_id=?1", id), "2025-03-05");
  reschedule(id, {{"startsAt", "2025-03-06T00:30:00Z"}, {"durationMinutes", 1440}});
  EXPECT_EQ(text("SELECT scheduled_date_local FROM appointments WHERE public_id=?1", id), "2025-03-06");
  EXPECT_EQ(number("SELECT (ends_at-starts_at)/60000 FROM appointments WHERE public_id=?1", id), 1440);
}

TEST_F(ReschedulingTest, AMoveToTheSlotTheVisitHoldsWritesNothing) {
  const Json visit = book({{"durationMinutes", 30}});
  const std::string id = id_of(visit);
  const std::string groomer = visit.at("groomerId").get<std::string>();
  const std::string stamp = text("SELECT updated_at FROM appointments WHERE public_id=?1", id);
  const auto audited = [&] { return number("SELECT count(*) FROM audit_log WHERE action='appointment.rescheduled'"); };
  set_now_unix_ms_for_testing(testing::kBookNow + 1000);
  const Json same = reschedule(id, {{"startsAt", at("09:00")}, {"groomerId", groomer}, {"durationMinutes", 30}});
  EXPECT_EQ(same.at("startsAt"), at("09:00"));
  EXPECT_EQ(reschedule(id, {{"durationMinutes", 30}}).at("updatedAt"), same.at("updatedAt"));
  EXPECT_EQ(text("SELECT updated_at FROM appointments WHERE public_id=?1", id), stamp);
  EXPECT_EQ(audited(), 0);
  // A change of length alone is still a move.
  EXPECT_EQ(reschedule(id, {{"durationMinutes", 45}}).at("endsAt"), at("09:45"));
  EXPECT_EQ(audited(), 1);
}

TEST_F(ReschedulingTest, EndedVisitsStayAndTheNewSlotIsChecked) {
  const std::string id = id_of(book());
  const std::string other = id_of(book({{"startsAt", at("11:00")}}));
  for (const int minutes : {0, 1441})
    EXPECT_EQ(refused(id, {{"startsAt", at("14:00")}, {"durationMinutes", minutes}}),
              "Appointment duration must be between 1 and 1,440 minutes.");
  EXPECT_EQ(refused(id, {{"startsAt", "1969-12-31T23:00:00Z"}}), "Enter a valid date and time.");
  EXPECT_EQ(reschedule(id, {{"startsAt", at("09:15")}}).at("startsAt"), at("09:15"));  // over its own old slot
  EXPECT_EQ(refused(id, {{"startsAt", at("10:30")}}), kOverlapSentence);
  EXPECT_EQ(reschedule(id, {{"startsAt", at("10:30")}, {"allowOverlap", true}}).at("startsAt"), at("10:30"));

  const std::string retired = add_staff({.display_name = "Old", .status = "inactive"});
  EXPECT_EQ(refused(id, {{"startsAt", at("14:00")}, {"groomerId", retired}}),
            "Choose an active staff member who can take appointments.");
  execute("UPDATE staff SET status='inactive',deactivated_at=1 WHERE public_id=?1", groomer_);
  EXPECT_EQ(reschedule(id, {{"startsAt", at("16:00")}}).at("groomerId"), groomer_);  // kept, unchecked

  const std::string unassigned = id_of(book({{"groomerId", nullptr}, {"startsAt", at("11:00")}}));
  EXPECT_EQ(reschedule(unassigned, {{"startsAt", at("11:30")}}).at("startsAt"), at("11:30"));

  execute("UPDATE appointments SET status='no_show',no_show_at=1 WHERE public_id=?1", other);
  EXPECT_EQ(refused(other, {{"startsAt", "not a time"}}),
            "Completed, cancelled, and no-show appointments cannot be rescheduled.");
  EXPECT_EQ(refused(testing::kUnknownId, {{"startsAt", at("14:00")}}), "That appointment no longer exists.");
  EXPECT_EQ(refusal("rescheduleAppointment", Json::array({id})), "The schedule changes is required.");
}

TEST_F(ReschedulingTest, AMoveWithoutAStartKeepsTheStoredInstant) {
  const std::string cal = add_staff({.display_name = "Cal"});
  const std::string id = id_of(book({{"durationMinutes", 60}}));
  const std::int64_t stored = number("SELECT starts_at FROM appointments WHERE public_id=?1", id);
  const auto slot = [&] {
    return text(
        "SELECT a.starts_at||'|'||a.ends_at||'|'||s.display_name FROM appointments a JOIN staff s ON "
        "s.id=a.groomer_id WHERE a.public_id=?1",
        id);
  };
  reschedule(id, {{"groomerId", cal}});
  EXPECT_EQ(slot(), fmt::format("{}|{}|Cal", stored, stored + 60 * 60'000));
  reschedule(id, {{"startsAt", nullptr}, {"durationMinutes", 45}});
  EXPECT_EQ(slot(), fmt::format("{}|{}|Cal", stored, stored + 45 * 60'000));
  EXPECT_EQ(text("SELECT action FROM audit_log ORDER BY id DESC LIMIT 1"), "appointment.rescheduled");
}

TEST_F(ReschedulingTest, LinesThatWereWithTheOldGroomerMoveToTheNewOne) {
  const std::string cal = add_staff({.display_name = "Cal"});
  const std::string dee = add_staff({.display_name = "Dee"});
  const std::string id = id_of(book({{"services", Json::array({{{"serviceId", bath_}}, {{"serviceId", nails_}}})}}));
  // The nails were handed to Dee; the bath stays with the appointment's groomer.
  execute(
      "UPDATE appointment_services SET assigned_groomer_id=(SELECT id FROM staff WHERE public_id=?1) WHERE "
      "service_name_snapshot='Nails'",
      dee);
  const auto line_groomers = [&] {
    return text(
        "SELECT group_concat(coalesce(s.display_name,'none'),',') FROM (SELECT l.assigned_groomer_id AS g FROM "
        "appointment_services l ORDER BY l.sort_order) JOIN staff s ON s.id=g");
  };
  reschedule(id, {{"startsAt", at("13:00")}, {"groomerId", cal}});
  EXPECT_EQ(line_groomers(), "Cal,Dee");
  reschedule(id, {{"startsAt", at("14:00")}});  // the same groomer: nothing to move
  EXPECT_EQ(line_groomers(), "Cal,Dee");

  const std::string unassigned = id_of(book({{"groomerId", nullptr}, {"startsAt", at("16:00")}}));
  reschedule(unassigned, {{"startsAt", at("16:00")}, {"groomerId", groomer_}});
  EXPECT_EQ(number("SELECT count(*) FROM appointment_services l JOIN appointments a ON a.id=l.appointment_id "
                   "WHERE a.public_id=?1 AND l.assigned_groomer_id=a.groomer_id",
                   unassigned),
            1);
}

}  // namespace
}  // namespace tolvane::repository
