/*
 * Drives appointment status changes through the transitionAppointment operation and reads the
 * results back from the returned visit and straight from the database. Each test stores visits
 * with visit_in, which skips the state machine, then calls move for accepted requests or
 * refused_move for the refusal sentence. The stamp, history and audit queries then show what was
 * written. A stored visit begins with one history row, so the expected row counts are that one
 * plus the accepted moves. Some tests also set the test clock, which keeps its last value until it
 * is set again, so the order of those calls decides the expected times.
 */
#include "repository/scheduling/appointment_status_machine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "repository/fixtures/appointment_book.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using testing::kUnknownId;

// The moves the shop may make, and no others.
const std::set<std::pair<std::string, std::string>> kAllowedMoves = {
    {"scheduled", "confirmed"},
    {"scheduled", "arrived"},
    {"scheduled", "checked_in"},
    {"scheduled", "cancelled"},
    {"scheduled", "no_show"},
    {"confirmed", "arrived"},
    {"confirmed", "checked_in"},
    {"confirmed", "cancelled"},
    {"confirmed", "no_show"},
    {"arrived", "checked_in"},
    {"arrived", "cancelled"},
    {"arrived", "no_show"},
    {"checked_in", "in_progress"},
    {"checked_in", "cancelled"},
    {"in_progress", "ready_for_pickup"},
    {"in_progress", "cancelled"},
    {"ready_for_pickup", "in_progress"},
    {"ready_for_pickup", "completed"},
};

// Turns a stored status word into the form used in refusal sentences, so "ready_for_pickup"
// becomes "ready for pickup". The parameter is a copy, so the caller keeps the underscored word
// for its requests.
std::string in_words(std::string word) {
  for (char& c : word)
    if (c == '_') c = ' ';
  return word;
}

// Puts the operation calls and the row queries side by side, so a test can compare what the caller
// is told with what the tables hold.
class StatusMachineTest : public testing::AppointmentBook {
 protected:
  // A visit stored in `status` (with the stamps its status needs); its public id.
  std::string visit_in(const std::string& status) {
    auto connection = connect();
    return testing::public_id_of(
        connection, "appointments",
        testing::insert_appointment_row(
            connection, {.client_id = client_row_,
                         .pet_id = pet_row_,
                         .status = status,
                         .completed_at = status == "completed" ? std::optional<std::int64_t>(1) : std::nullopt}));
  }

  // Runs the operation where success is expected and returns the visit as the caller sees it;
  // refused_move is the counterpart that returns the user-facing sentence.
  Json move(const std::string& id, const Json& input) {
    return call("transitionAppointment", Json::array({id, input}));
  }
  std::string refused_move(const std::string& id, const Json& input) {
    return refusal("transitionAppointment", Json::array({id, input}));
  }

  // A NULL stamp reads as -1, which keeps "never stamped" apart from a real time such as 1 or 5.
  // The column name is joined into the SQL because a bound parameter can stand only for a value,
  // not for an identifier.
  std::int64_t stamp(const std::string& id, std::string_view column) {
    return number("SELECT coalesce(" + std::string(column) + ",-1) FROM appointments WHERE public_id=?1", id);
  }
  std::int64_t history_rows(const std::string& id) {
    return number(
        "SELECT count(*) FROM appointment_status_history WHERE appointment_id=(SELECT id FROM appointments WHERE "
        "public_id=?1)",
        id);
  }
  // Packs the latest history row into one string, previous>new|reason|time, so a single comparison
  // covers all four values. Ordering by id rather than by changed_at keeps the answer definite
  // when two moves share a clock reading.
  std::string newest_history(const std::string& id) {
    return text(
        "SELECT coalesce(previous_status,'')||'>'||new_status||'|'||reason||'|'||changed_at FROM "
        "appointment_status_history WHERE appointment_id=(SELECT id FROM appointments WHERE public_id=?1) ORDER BY id "
        "DESC LIMIT 1",
        id);
  }
};

// Walks the full square of statuses, so a move added to or dropped from the code without the same
// change in kAllowedMoves fails here. Completed, cancelled and no_show never stand first in the
// table, which makes them final.
TEST_F(StatusMachineTest, EveryPairOfStatusesIsAllowedOrRefusedAsTheTableSays) {
  for (AppointmentStatus from : kAppointmentStatuses) {
    for (AppointmentStatus to : kAppointmentStatuses) {
      // Asking for the status already stored is not a move and has its own rules, tested further
      // down.
      if (from == to) continue;
      const std::string from_word(appointment_status_word(from));
      const std::string to_word(appointment_status_word(to));
      // The predicate and the operation are held to the same expectation, so they cannot drift
      // apart unnoticed.
      const bool allowed = kAllowedMoves.contains({from_word, to_word});
      EXPECT_EQ(is_allowed_status_move(from, to), allowed) << from_word << " > " << to_word;

      // Through the operation, from a stored visit; a cancellation always brings its reason.
      const std::string id = visit_in(from_word);
      const Json input = {{"status", to_word}, {"reason", "Owner called"}};
      if (allowed) {
        EXPECT_EQ(move(id, input).at("status"), to_word);
        EXPECT_EQ(history_rows(id), 2);
      } else {
        // For example, checked_in to no_show gives "An appointment cannot move from checked in to
        // no show." The history count of 1 then shows that the refusal wrote no row.
        EXPECT_EQ(refused_move(id, input),
                  "An appointment cannot move from " + in_words(from_word) + " to " + in_words(to_word) + ".");
        EXPECT_EQ(history_rows(id), 1);
      }
    }
  }
}

// Sends one visit back from ready_for_pickup to in_progress and forward again. The second entry
// into each status must leave its first stamp alone, while updated_at follows the latest move.
TEST_F(StatusMachineTest, FirstStampsStayWhileCancellationsStampAndKeepTheirReason) {
  const std::string id = visit_in("checked_in");
  execute("UPDATE appointments SET checked_in_at=5 WHERE public_id=?1", id);  // stamped by check-in earlier
  // The four times lie a minute apart, so a wrong stamp also reveals which move wrote it.
  const std::int64_t t1 = testing::kBookNow + 60'000, t2 = t1 + 60'000, t3 = t2 + 60'000, t4 = t3 + 60'000;
  set_now_unix_ms_for_testing(t1);
  move(id, {{"status", "in_progress"}});
  set_now_unix_ms_for_testing(t2);
  move(id, {{"status", "ready_for_pickup"}, {"reason", "  Dried  "}});
  EXPECT_EQ(newest_history(id), "in_progress>ready_for_pickup|Dried|" + std::to_string(t2));
  set_now_unix_ms_for_testing(t3);
  move(id, {{"status", "in_progress"}, {"reason", "Missed a spot"}});
  set_now_unix_ms_for_testing(t4);
  const Json done = move(id, {{"status", "ready_for_pickup"}});
  EXPECT_EQ(stamp(id, "checked_in_at"), 5);
  EXPECT_EQ(stamp(id, "groom_started_at"), t1);
  EXPECT_EQ(stamp(id, "ready_for_pickup_at"), t2);
  EXPECT_EQ(stamp(id, "updated_at"), t4);
  // The second ready move ran at t4, yet readyAt shows t2: two minutes after the 08:00:00Z at
  // which the booking clock starts.
  EXPECT_EQ(done.at("readyAt"), "2025-03-01T08:02:00Z");
  // One row from storing the visit plus four moves makes five.
  EXPECT_EQ(history_rows(id), 5);
  // A move without a reason stores an empty one, hence nothing between the two bars.
  EXPECT_EQ(newest_history(id), "in_progress>ready_for_pickup||" + std::to_string(t4));

  const std::string cancelled = visit_in("arrived");
  const Json after = move(cancelled, {{"status", "cancelled"}, {"reason", "  Pet is unwell \n"}});
  EXPECT_EQ(after.at("cancellationReason"), "Pet is unwell");
  EXPECT_EQ(stamp(cancelled, "cancelled_at"), t4);
  EXPECT_EQ(newest_history(cancelled), "arrived>cancelled|Pet is unwell|" + std::to_string(t4));

  // The reason of a no-show goes to the history row only; a cancellation_reason already on the
  // visit is not overwritten.
  const std::string missed = visit_in("confirmed");
  execute("UPDATE appointments SET cancellation_reason='Earlier note' WHERE public_id=?1", missed);
  EXPECT_EQ(move(missed, {{"status", "no_show"}, {"reason", "No answer"}}).at("cancellationReason"), "Earlier note");
  EXPECT_EQ(stamp(missed, "no_show_at"), t4);
  EXPECT_EQ(newest_history(missed), "confirmed>no_show|No answer|" + std::to_string(t4));

  const std::string arrived = visit_in("scheduled");
  move(arrived, {{"status", "arrived"}});
  EXPECT_EQ(stamp(arrived, "arrived_at"), t4);
}

// Repeating the stored status succeeds and returns the visit, but adds neither history nor audit
// rows.
TEST_F(StatusMachineTest, EachMoveIsAuditedOnceAndTheStoredStatusIsNoMove) {
  const std::string id = visit_in("scheduled");
  const Json checked_in = move(id, {{"status", "checked_in"}});
  EXPECT_EQ(text("SELECT action||'|'||summary FROM audit_log WHERE entity_public_id=?1", id),
            "appointment.checked_in|Appointment marked checked in");
  EXPECT_EQ(Json::parse(text("SELECT after_json FROM audit_log WHERE entity_public_id=?1", id)).at("status"),
            "checked_in");

  // Moving the clock on by a millisecond lets the comparison catch a repeat that restamps a time
  // shown in the answer.
  set_now_unix_ms_for_testing(testing::kBookNow + 1);
  EXPECT_EQ(move(id, {{"status", "checked_in"}, {"reason", "again"}}), checked_in);
  EXPECT_EQ(history_rows(id), 2);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 1);

  // The newest audit row is still the one from the first visit, so repeating no_show on this one
  // logged nothing.
  const std::string gone = visit_in("no_show");
  move(gone, {{"status", "no_show"}});
  EXPECT_EQ(text("SELECT action||'|'||summary FROM audit_log ORDER BY id DESC LIMIT 1"),
            "appointment.checked_in|Appointment marked checked in");

  // The reason is checked even when the visit is already cancelled, so a blank one is refused. A
  // valid second reason is accepted but does not replace the first.
  const std::string cancelled = visit_in("scheduled");
  move(cancelled, {{"status", "cancelled"}, {"reason", "First reason"}});
  EXPECT_EQ(refused_move(cancelled, {{"status", "cancelled"}, {"reason", "   "}}), "Enter a cancellation reason.");
  EXPECT_EQ(move(cancelled, {{"status", "cancelled"}, {"reason", "Second reason"}}).at("cancellationReason"),
            "First reason");
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='appointment.cancelled'"), 1);

  const std::string missed = visit_in("scheduled");
  move(missed, {{"status", "no_show"}});
  EXPECT_EQ(text("SELECT action||'|'||summary FROM audit_log ORDER BY id DESC LIMIT 1"),
            "appointment.no_show|Appointment marked no show");
}

// Pairs faults to pin the order of the checks: the status word first, then whether the visit
// exists, then whether the move is allowed, and then the cancellation reason.
TEST_F(StatusMachineTest, RequestsAreCheckedBeforeTheMove) {
  const std::string id = visit_in("scheduled");
  // The id is unknown as well, so getting the status sentence proves that the word is checked
  // before the lookup. Words must match exactly, without trimming or case folding.
  for (const char* word : {"Scheduled", " confirmed", "done", ""})
    EXPECT_EQ(refusal("transitionAppointment", Json::array({kUnknownId, {{"status", word}}})),
              "Choose a valid appointment status.")
        << word;
  EXPECT_EQ(refusal("transitionAppointment", Json::array({kUnknownId, {{"status", "confirmed"}}})),
            "That appointment no longer exists.");
  EXPECT_EQ(refused_move(id, {{"status", "cancelled"}}), "Enter a cancellation reason.");
  // The reason is missing here too, but the forbidden move is reported first.
  EXPECT_EQ(refused_move(visit_in("completed"), {{"status", "cancelled"}}),
            "An appointment cannot move from completed to cancelled.");
  // A missing second argument and an input object without a status are different failures with
  // different sentences.
  EXPECT_EQ(refusal("transitionAppointment", Json::array({id})), "The appointment status is required.");
  EXPECT_EQ(refusal("transitionAppointment", Json::array({id, {{"reason", "x"}}})),
            "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(history_rows(id), 1);
}

}  // namespace
}  // namespace tolvane::repository
