// The native column of the cases the page's demo repository and the native
// repository share (tests/shared_cases/repository_cases.json); the page's
// Vitest suite runs the demo column of the same table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "repository/core/time.h"
#include "repository/fixtures/visit_desk.h"
#include "repository/visits/checkout_totals.h"

namespace tolvane::repository {
namespace {

Json shared_group(std::string_view table) {
  std::ifstream file(TOLVANE_SHARED_CASES_FILE);
  std::stringstream text;
  text << file.rdbuf();
  return Json::parse(text.str()).at(table);
}

Json shared_cases(std::string_view table) { return shared_group(table).at("cases"); }

const Json& native(const Json& test) { return test.at("expected").at("native"); }

class SharedCasesTest : public testing::VisitDesk {};

TEST_F(SharedCasesTest, TaxRounding) {
  for (const Json& test : shared_cases("taxRounding")) {
    SCOPED_TRACE(test.dump());
    const auto tax = sales_tax_cents(test.at("amountCents"), test.at("rateBasisPoints"));
    ASSERT_TRUE(tax) << repository_error_display(tax.error());
    EXPECT_EQ(*tax, native(test).get<std::int64_t>());
  }
}

TEST_F(SharedCasesTest, CheckoutTotals) {
  for (const Json& test : shared_cases("checkoutTotals")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    set_tax_rate(test.at("taxRateBasisPoints"));
    std::vector<testing::AppointmentLineRow> lines;
    for (const Json& line : test.at("serviceLines"))
      lines.push_back({.quantity = line.at("quantity"),
                       .original_unit_price_minor = line.at("priceCents"),
                       .adjusted_unit_price_minor = line.at("priceCents"),
                       .taxable = line.at("taxable")});
    const std::string visit = visit_in("ready_for_pickup", lines);
    const Json sale = call(
        "completeCheckout",
        Json::array(
            {{{"appointmentId", visit},
              {"charges", test.at("charges")},
              {"tipCents", test.at("tipCents")},
              {"payments", Json::array({{{"method", "cash"}, {"amountCents", native(test).at("totalCents")}}})}}}));
    Json totals = Json::object();
    for (const char* key : {"subtotalCents", "discountCents", "taxCents", "tipCents", "totalCents"})
      totals[key] = sale.value(key, Json());
    EXPECT_EQ(totals, native(test));
  }
}

TEST_F(SharedCasesTest, Overlaps) {
  const std::string other_groomer = add_staff({.display_name = "Otto"});
  for (const Json& test : shared_cases("overlaps")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    execute("DELETE FROM appointment_status_history");
    execute("DELETE FROM appointments");
    const Json& existing = test.at("existing");
    const std::string status = existing.at("status");
    std::string visit;
    {
      auto connection = connect();
      const std::int64_t row = testing::insert_appointment_row(
          connection,
          {.client_id = client_row_,
           .pet_id = pet_row_,
           .groomer_id = existing.at("sameGroomer").get<bool>() ? groomer_row_ : key_of("staff", other_groomer),
           .starts_at = *parse_rfc3339_ms(existing.at("startsAt").get<std::string>()),
           .ends_at = *parse_rfc3339_ms(existing.at("endsAt").get<std::string>()),
           .status = status,
           .completed_at = status == "completed" ? std::optional<std::int64_t>(1) : std::nullopt});
      visit = testing::public_id_of(connection, "appointments", row);
    }
    const Json& candidate = test.at("candidate");
    const Json conflicts = call("findAppointmentConflicts",
                                Json::array({groomer_, candidate.at("startsAt"), candidate.at("endsAt"),
                                             candidate.at("leaveOutExisting").get<bool>() ? Json(visit) : Json()}));
    EXPECT_EQ(conflicts.empty() ? "free" : "conflict", native(test).get<std::string>());
  }
}

// A block of the case's holder: "groomer" (Gina), "otherGroomer" or "shop".
class SharedBlocksTest : public SharedCasesTest {
 protected:
  Json create_block(const Json& block, std::string_view title) {
    const std::string holder = block.at("holder");
    Json staff;
    if (holder == "groomer") staff = groomer_;
    if (holder == "otherGroomer") {
      if (other_groomer_.empty()) other_groomer_ = add_staff({.display_name = "Otto"});
      staff = other_groomer_;
    }
    return call("createScheduleBlock", Json::array({{{"staffId", staff},
                                                     {"blockType", block.at("blockType")},
                                                     {"title", title},
                                                     {"startsAt", block.at("startsAt")},
                                                     {"endsAt", block.at("endsAt")}}}));
  }
  std::string other_groomer_;
};

TEST_F(SharedBlocksTest, BlockListing) {
  const Json listing = shared_group("blockListing");
  for (const Json& block : listing.at("blocks")) create_block(block, block.at("title").get<std::string>());
  for (const Json& test : listing.at("cases")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    const Json& staff = test.at("staff");
    Json arguments = Json::array({test.at("from"), test.at("to")});
    if (staff == "groomer") arguments.push_back(groomer_);
    if (staff == "otherGroomer") arguments.push_back(other_groomer_);
    Json titles = Json::array();
    for (const Json& block : call("listScheduleBlocks", arguments)) titles.push_back(block.at("title"));
    EXPECT_EQ(titles, native(test));
  }
}

TEST_F(SharedBlocksTest, BlockBookings) {
  for (const Json& test : shared_cases("blockBookings")) {
    SCOPED_TRACE(test.at("name").get<std::string>());
    const std::string block = create_block(test.at("block"), "Case").at("id");
    const Json& candidate = test.at("candidate");
    const std::int64_t minutes = (*parse_rfc3339_ms(candidate.at("endsAt").get<std::string>()) -
                                  *parse_rfc3339_ms(candidate.at("startsAt").get<std::string>())) /
                                 60'000;
    auto booked =
        dispatch_repository_operation(context_, "bookAppointment",
                                      Json::array({booking({{"startsAt", candidate.at("startsAt")},
                                                            {"durationMinutes", minutes},
                                                            {"allowOverlap", candidate.at("allowOverlap")}})}));
    std::string outcome = "booked";
    if (!booked) {
      const std::string sentence = repository_error_user_message(booked.error());
      outcome = sentence == testing::kOverlapSentence ? "refused" : sentence;
    } else {  // a cancelled visit holds no slot for the next case
      call("transitionAppointment", Json::array({booked->at("id"), {{"status", "cancelled"}, {"reason", "Case"}}}));
    }
    call("deleteScheduleBlock", Json::array({block}));
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

TEST_F(SharedCasesTest, StatusMoves) {
  for (const Json& test : shared_cases("statusMoves")) {
    const std::string from = test.at("from");
    const std::string to = test.at("to");
    SCOPED_TRACE(from + " to " + to);
    const std::string visit = visit_in(from);
    auto moved = dispatch_repository_operation(context_, "transitionAppointment",
                                               Json::array({visit, {{"status", to}, {"reason", "Shared case"}}}));
    std::string outcome;
    if (moved) {
      outcome = moved->at("status") == to ? "allowed" : "answered " + moved->at("status").get<std::string>();
    } else {
      const std::string sentence = repository_error_user_message(moved.error());
      std::string words = "An appointment cannot move from " + from + " to " + to + ".";
      for (char& c : words)
        if (c == '_') c = ' ';
      outcome = sentence == words ? "refused" : sentence;
    }
    EXPECT_EQ(outcome, native(test).get<std::string>());
  }
}

}  // namespace
}  // namespace tolvane::repository
