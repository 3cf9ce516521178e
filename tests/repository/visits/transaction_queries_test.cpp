/*
 * Exercises the three transaction lookups by method name and JSON arguments, against sales
 * inserted straight into the database. The sale helper writes a row and hands back its public id,
 * listed reduces a page to its totals, and refusal yields the sentence of a rejected call. Because
 * each sale in the listing test has its own total, a list of totals shows both which sales matched
 * and in what order.
 */
#include "repository/visits/transaction_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"

namespace tolvane::repository {
namespace {

using testing::kVisitEndsAt;

class TransactionQueriesTest : public testing::VisitDesk {
 protected:
  // A sale of `total`, of its own visit of the shop's pet unless it has none.
  std::string sale(std::int64_t total, const std::string& status, std::optional<std::int64_t> completed_at,
                   bool with_visit = true, std::int64_t created_at = kVisitEndsAt) const {
    auto connection = connect();
    std::optional<std::int64_t> visit;
    // The pet is attached to the visit, not to the sale, so a sale without a visit has no pet to
    // be filtered by.
    if (with_visit) visit = testing::insert_appointment_row(connection, {.client_id = client_row_, .pet_id = pet_row_});
    const std::int64_t key = testing::insert_transaction(
        connection, {.appointment_id = visit,
                     .client_id = client_row_,
                     .status = status,
                     .total_minor = total,
                     .completed_at = completed_at,
                     .voided_at = status == "voided" ? std::optional<std::int64_t>(1) : std::nullopt,
                     .void_reason = status == "voided" ? "Mistake" : "",
                     .created_at = created_at});
    return testing::public_id_of(connection, "transactions", key);
  }
  // The totals of the listed page, in order.
  std::vector<std::int64_t> listed(const Json& options) const {
    std::vector<std::int64_t> totals;
    // The options are the single element of the argument array; nullptr arrives as JSON null and
    // means no filters.
    const Json page = call("listTransactions", Json::array({options}));
    for (const Json& item : page.at("items")) totals.push_back(item.at("totalCents"));
    return totals;
  }
};

TEST_F(TransactionQueriesTest, TransactionsAreListedNewestFirstWithTheirFilters) {
  sale(100, "completed", kVisitEndsAt);
  sale(200, "completed", kVisitEndsAt + 1);
  sale(300, "open", std::nullopt, true, kVisitEndsAt + 2);  // no completion: its creation time counts
  sale(400, "voided", kVisitEndsAt - 5);
  sale(500, "completed", kVisitEndsAt + 1, false);  // equal time: the higher key first

  // The sort times relative to kVisitEndsAt are +2 for 300, +1 for 500 and 200, 0 for 100 and -5
  // for 400; the voided sale keeps its completion time as its place.
  EXPECT_EQ(listed(nullptr), (std::vector<std::int64_t>{300, 500, 200, 100, 400}));
  EXPECT_EQ(listed({{"statuses", Json::array({"draft", "voided"})}}), (std::vector<std::int64_t>{300, 400}));
  // An empty status list matches nothing, unlike leaving the filter out.
  EXPECT_EQ(listed({{"statuses", Json::array()}}), std::vector<std::int64_t>{});
  EXPECT_EQ(listed({{"petId", pet_}}), (std::vector<std::int64_t>{300, 200, 100, 400}));
  // The lower bound is included and the upper one excluded: in this one-millisecond window the
  // sale at +0 is listed and the one at +1 is not.
  EXPECT_EQ(listed({{"completedFrom", "2025-03-03T10:00:00Z"}, {"completedBefore", "2025-03-03T10:00:00.001Z"}}),
            (std::vector<std::int64_t>{100}));
  EXPECT_EQ(listed({{"pageSize", 2}, {"page", 2}}), (std::vector<std::int64_t>{200, 100}));

  // A page size of 0 is raised to 1, so five sales make five pages.
  const Json page = call("listTransactions", Json::array({{{"pageSize", 0}}}));
  EXPECT_EQ(page.at("pageSize"), 1);
  EXPECT_EQ(page.at("total"), 5);
  EXPECT_EQ(page.at("totalPages"), 5);
  EXPECT_EQ(refusal("listTransactions", Json::array({{{"statuses", Json::array({"Draft"})}}})),
            "Choose a valid transaction status.");
  EXPECT_EQ(refusal("listTransactions", Json::array({{{"clientId", testing::kUnknownId}}})),
            "That client no longer exists.");
  EXPECT_EQ(refusal("listTransactions", Json::array({{{"completedFrom", "yesterday"}}})),
            "Enter a valid date and time.");
}

TEST_F(TransactionQueriesTest, OneTransactionIsFoundByItsIdOrItsVisitsLiveSale) {
  const std::string open_sale = sale(300, "open", std::nullopt);
  const Json found = call("getTransaction", Json::array({open_sale}));
  EXPECT_EQ(found.at("status"), "draft");
  EXPECT_EQ(call("getTransaction", Json::array({testing::kUnknownId})), Json());

  // The visit's id is read back from the answer because the helper returns just the sale's id.
  const std::string visit = found.at("appointmentId");
  EXPECT_EQ(call("getTransactionForAppointment", Json::array({visit})).at("id"), open_sale);
  // There is no WHERE clause because this test has made a single sale. Once it is voided the visit
  // has no live sale, which answers null, whereas an unknown visit is refused.
  execute("UPDATE transactions SET status='voided',voided_at=1,void_reason='Mistake'");
  EXPECT_EQ(call("getTransactionForAppointment", Json::array({visit})), Json());
  EXPECT_EQ(refusal("getTransactionForAppointment", Json::array({testing::kUnknownId})),
            "That appointment no longer exists.");
}

}  // namespace
}  // namespace tolvane::repository
