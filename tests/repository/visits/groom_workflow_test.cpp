/*
 * Drives a visit through startGroom, completeGroom and markReadyForPickup and checks the answers,
 * the stored rows, the audit log and the pickup message. A test seeds a visit in a chosen status
 * and passes its public id to operations called by name, so what one call stores is what the next
 * one starts from. Marking a pet ready needs an in_progress visit whose grooming record is
 * completed. Where the clock is set by hand, times are checked as exact offsets from kBookNow.
 */
#include "repository/visits/groom_workflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/visit_desk.h"
#include "support/json_keys.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

using testing::AppointmentLineRow;
using testing::kBookNow;
using tolvane::testing::keys_of;

// Shortens calls whose one argument is the visit's public id: `run` gives the answer, `refused`
// the text of the refusal.
class GroomWorkflowTest : public testing::VisitDesk {
 protected:
  // A checked-in visit of a bath (4,500) and two nail trims at 1,200, expected at 7,000.
  std::string checked_in_visit() const {
    // The lines add up to 4,500 + 2 x 1,200 = 6,900, so a price of 7,000 can only have come from
    // the appointment.
    return visit_in("checked_in",
                    {{.service_id = bath_row_, .service_name = "Bath"},
                     {.service_name = "Nail trim", .quantity = 2, .adjusted_unit_price_minor = 1200}},
                    7000);
  }
  Json run(std::string_view operation, const std::string& visit) const { return call(operation, Json::array({visit})); }
  std::string refused(std::string_view operation, const std::string& visit) const {
    return refusal(operation, Json::array({visit}));
  }
  // A column name cannot be a bound parameter, so it is spliced into the SQL: pass fixed names
  // only. A NULL column reads as 'none'.
  std::string stamp(const std::string& visit, std::string_view column) const {
    return text("SELECT coalesce(" + std::string(column) + ",'none') FROM appointments WHERE public_id=?1", visit);
  }
};

TEST_F(GroomWorkflowTest, AGroomGoesFromCheckInToReadyForPickupWithItsRecordAndNotice) {
  const std::string visit = checked_in_visit();
  const std::string photo = stored_photo();
  execute("UPDATE clients SET primary_phone='(555) 010-0123'");
  call("saveGroomingDraft", Json::array({visit, {{"haircutStyle", "Teddy"}}}));

  const Json started = run("startGroom", visit);
  EXPECT_EQ(started.at("status"), "in_progress");
  EXPECT_EQ(started.at("groomStartedAt"), testing::kBookNowText);
  // A minute later, a second start that stamped the time again would show.
  set_now_unix_ms_for_testing(kBookNow + 60'000);
  EXPECT_EQ(run("startGroom", visit).at("groomStartedAt"), testing::kBookNowText);  // the first start stays
  // Starting twice is accepted but records a single status change.
  EXPECT_EQ(count("SELECT count(*) FROM appointment_status_history WHERE new_status='in_progress'"), 1);

  set_now_unix_ms_for_testing(kBookNow + 3'600'000);
  const Json record = call("completeGroom", Json::array({visit, {{"afterPhotoIds", Json::array({photo})}}}));
  EXPECT_EQ(record.at("haircutStyle"), "Teddy");
  EXPECT_EQ(record.at("afterPhotoIds"), Json::array({photo}));
  EXPECT_EQ(record.at("priceCents"), 7000);  // the appointment's expected price, not the lines' 6,900
  // The clock is an hour past kBookNow by now, yet performedAt keeps the earlier time; the hour
  // shows in groom_completed_at below.
  EXPECT_EQ(record.at("performedAt"), testing::kBookNowText);
  // A snapshot price is the whole line, quantity included: 2 x 1,200 = 2,400. The inner ORDER BY
  // fixes the order of the joined text.
  EXPECT_EQ(text("SELECT group_concat(service_name_snapshot||':'||price_minor, ' ') FROM (SELECT * FROM "
                 "grooming_record_services ORDER BY service_name_snapshot)"),
            "Bath:4500 Nail trim:2400");
  // Completing the record does not move the visit on; that is left to markReadyForPickup.
  EXPECT_EQ(status_of(visit), "in_progress");
  EXPECT_EQ(stamp(visit, "groom_completed_at"), std::to_string(kBookNow + 3'600'000));
  // Once completed, the record is no draft any more: reading gives null and saving is refused.
  EXPECT_EQ(run("getGroomingDraft", visit), Json());
  EXPECT_EQ(refusal("saveGroomingDraft", Json::array({visit, {{"blade", "#7"}}})),
            "That grooming draft no longer exists.");

  // Completing again takes the snapshot afresh, without duplicates.
  call("completeGroom", Json::array({visit, nullptr}));
  EXPECT_EQ(count("SELECT count(*) FROM grooming_record_services"), 2);

  const Json ready = run("markReadyForPickup", visit);
  EXPECT_EQ(ready.at("status"), "ready_for_pickup");
  // The clock still stands one hour past kBookNow.
  EXPECT_EQ(ready.at("readyAt"), "2025-03-01T09:00:00Z");
  const Json messages = call("listMessages", Json::array({{{"appointmentId", visit}}}));
  ASSERT_EQ(messages.at("items").size(), 1u);
  const Json& notice = messages.at("items").at(0);
  EXPECT_EQ(notice.at("body"), "Rex is ready for pickup.");
  EXPECT_EQ(notice.at("status"), "draft");
  EXPECT_EQ(notice.at("channel"), "test");
  EXPECT_EQ(notice.at("provider"), "test");
  EXPECT_EQ(notice.at("messageType"), "ready_for_pickup");
  EXPECT_EQ(notice.at("recipient"), "(555) 010-0123");

  // Both completions are audited, the repeated one too, while starting the groom and saving the
  // draft leave no row.
  EXPECT_EQ(audit_rows(), (std::vector<std::string>{"groom.completed|grooming_record|Groom completed",
                                                    "groom.completed|grooming_record|Groom completed",
                                                    "appointment.ready_for_pickup|appointment|Pet ready for pickup"}));
  EXPECT_EQ(last_audit_after().at("status"), "ready_for_pickup");
  const Json groom_audit =
      Json::parse(text("SELECT after_json FROM audit_log WHERE action='groom.completed' ORDER BY id DESC LIMIT 1"));
  // The audit keeps the record's own field order instead of sorted keys, and texts never filled
  // in, such as the blade, have no key.
  EXPECT_EQ(keys_of(groom_audit),
            (std::vector<std::string>{"id", "appointmentId", "petId", "groomerId", "performedAt", "serviceSummary",
                                      "priceCents", "haircutStyle", "beforePhotoIds", "afterPhotoIds"}));
  // Unlike the two steps before it, this one cannot be repeated, so a second notice is not
  // written.
  EXPECT_EQ(refused("markReadyForPickup", visit), "Start and complete the groom before marking the pet ready.");
}

TEST_F(GroomWorkflowTest, CompletingWithoutADraftCreatesAndCompletesTheRecordAtOnce) {
  const std::string visit = visit_in("in_progress", {}, 0);
  const Json record = call("completeGroom", Json::array({visit}));
  EXPECT_EQ(record.at("serviceSummary"), "");
  // Without a draft to supply an earlier time, both columns take the moment of completion.
  EXPECT_EQ(text("SELECT groomed_at||'='||completed_at FROM grooming_records"),
            std::to_string(kBookNow) + "=" + std::to_string(kBookNow));
}

TEST_F(GroomWorkflowTest, TheNoticeGoesToTheContactTheClientPrefers) {
  struct Contact {
    std::string method;
    std::string email;
    std::string expected_recipient;  // empty: no notice
  };
  // A client who prefers email but has no address gets no notice, even with a phone on file.
  // "text" and "none" both use the phone, whose leading space is kept.
  const std::vector<Contact> contacts = {
      {"email", "ada@example.com", "ada@example.com"},
      {"email", "", ""},
      {"text", "ada@example.com", " (555) 010-0123"},
      {"none", "", " (555) 010-0123"},
  };
  for (const Contact& contact : contacts) {
    SCOPED_TRACE(contact.method + " " + contact.email);
    // The checks below read the whole table, so the previous round's notice has to go first.
    execute("DELETE FROM messages");
    auto connection = connect();
    connection
        .prepare("UPDATE clients SET preferred_contact_method=?1,email=?2,primary_phone=' (555) 010-0123' WHERE id=?3")
        .bind_all(contact.method, contact.email, client_row_)
        .run();
    const std::string visit = visit_in("in_progress");
    call("completeGroom", Json::array({visit}));
    // The pet becomes ready whether or not there is anyone to notify.
    EXPECT_EQ(run("markReadyForPickup", visit).at("status"), "ready_for_pickup");
    if (contact.expected_recipient.empty())
      EXPECT_EQ(count("SELECT count(*) FROM messages"), 0);
    else
      EXPECT_EQ(text("SELECT recipient FROM messages"), contact.expected_recipient);
  }
}

TEST_F(GroomWorkflowTest, EachStepRefusesTheWrongStatusAndLeavesItAsItWas) {
  const std::string ready = visit_in("ready_for_pickup");
  const std::string checked_in = visit_in("checked_in");
  const std::string grooming = visit_in("in_progress");
  EXPECT_EQ(refused("startGroom", ready), "Check the pet in before starting the groom.");
  EXPECT_EQ(refused("startGroom", visit_in("scheduled")), "Check the pet in before starting the groom.");
  EXPECT_EQ(refused("completeGroom", checked_in), "Start the groom before completing it.");
  EXPECT_EQ(refused("markReadyForPickup", checked_in), "Start and complete the groom before marking the pet ready.");
  // The status is right here, but no completed record exists, hence a message of its own.
  EXPECT_EQ(refused("markReadyForPickup", grooming), "Complete the grooming record before marking the pet ready.");
  // The visit may be completed, so this call fails on the photo alone.
  EXPECT_EQ(refusal("completeGroom", Json::array({grooming, {{"afterPhotoIds", Json::array({testing::kUnknownId})}}})),
            "That attachment no longer exists.");
  EXPECT_EQ(refused("startGroom", testing::kUnknownId), "That appointment no longer exists.");
  EXPECT_EQ(status_of(ready), "ready_for_pickup");
  EXPECT_EQ(status_of(checked_in), "checked_in");
  EXPECT_EQ(status_of(grooming), "in_progress");
  // Zero records also proves that the completion refused over its photo did not leave a half-made
  // record behind.
  EXPECT_EQ(count("SELECT count(*) FROM grooming_records"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM messages"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
}

}  // namespace
}  // namespace tolvane::repository
