// getReports over a small shop whose every figure is worked out by hand below,
// with rows on both edges of the window [from, to).

#include "repository/reports/business_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "repository/fixtures/appointment_rows.h"
#include "repository/fixtures/shop_database.h"
#include "repository/fixtures/visit_rows.h"

namespace tolvane::repository::testing {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDay = 24 * kHourMs;
constexpr std::int64_t kFrom = 1'740'787'200'000;  // 2025-03-01T00:00:00Z
constexpr std::int64_t kTo = kFrom + 31 * kDay;    // 2025-04-01T00:00:00Z
constexpr const char* kMarch = R"([{"from": "2025-03-01T00:00:00Z", "to": "2025-04-01T00:00:00Z"}])";

class BusinessReportTest : public ShopDatabase {
 protected:
  std::int64_t client(database::Connection& connection, const char* name, std::int64_t created_at,
                      const char* status = "active") {
    connection
        .prepare(
            "INSERT INTO clients (first_name,last_name,account_status,archived_at,created_at) "
            "VALUES (?1,'Moss',?2,CASE WHEN ?2='archived' THEN 1 END,?3)")
        .bind_all(name, status, created_at)
        .run();
    return connection.last_insert_rowid();
  }

  std::int64_t visit(database::Connection& connection, std::int64_t client_id, std::optional<std::int64_t> groomer,
                     std::int64_t starts_at, const char* status) {
    const std::int64_t pet = insert_pet_row(connection, client_id);
    return insert_appointment_row(
        connection,
        {.client_id = client_id,
         .pet_id = pet,
         .groomer_id = groomer,
         .starts_at = starts_at,
         .ends_at = starts_at + kHourMs,
         .status = status,
         .completed_at = std::string_view(status) == "completed" ? std::optional(starts_at + kHourMs) : std::nullopt});
  }

  std::int64_t sale(database::Connection& connection, TransactionRow row) {
    if (!row.completed_at) row.completed_at = row.created_at;
    return insert_transaction(connection, row);
  }

  void service_line(database::Connection& connection, std::int64_t sale_id, std::optional<std::int64_t> service,
                    const char* description, std::int64_t total, std::int64_t quantity_milli = 1000) {
    connection
        .prepare(
            "INSERT INTO transaction_items (transaction_id,service_id,item_type,description,quantity_milli,"
            "original_unit_price_minor,adjusted_unit_price_minor,line_total_minor) "
            "VALUES (?1,?2,'service',?3,?4,?5,?5,?5)")
        .bind_all(sale_id, service, description, quantity_milli, total)
        .run();
  }

  // The shop of the figures below.
  void SetUp() override {
    ShopDatabase::SetUp();
    auto db = connect();
    const auto gina = insert_staff_row(db, "Gina");
    const auto hal = insert_staff_row(db, "Hal");
    gina_ = public_id_of(db, "staff", gina);
    hal_ = public_id_of(db, "staff", hal);
    const auto bath = insert_service_row(db, "Bath");
    const auto nails = insert_service_row(db, "Nails");
    bath_ = public_id_of(db, "services", bath);
    nails_ = public_id_of(db, "services", nails);

    const auto ada = client(db, "Ada", kFrom - 1);                   // returning: a sale before and one inside
    const auto bo = client(db, "Bo", kFrom);                         // new, on the edge
    const auto cy = client(db, "Cy", kFrom + 2 * kDay, "archived");  // new though archived
    const auto di = client(db, "Di", kTo);                           // last sale 366 days back: inactive
    const auto ed = client(db, "Ed", kTo);                           // last sale 364 days back: still active

    // Appointments starting in the window: 4 completed, 1 cancelled, 1 no-show; one more starts at `to`.
    const auto a1 = visit(db, ada, gina, kFrom, "completed");
    const auto a2 = visit(db, bo, gina, kFrom + 10 * kDay, "completed");
    const auto a3 = visit(db, bo, hal, kTo - 2 * kHourMs, "completed");
    const auto a4 = visit(db, ada, std::nullopt, kFrom + 5 * kDay, "completed");
    visit(db, bo, gina, kFrom + 6 * kDay, "cancelled");
    visit(db, bo, gina, kFrom + 7 * kDay, "no_show");
    visit(db, bo, gina, kTo, "scheduled");

    // In the window: t1 (at `from`), t2, t5 (just before `to`), t10.
    const auto t1 = sale(db, {.appointment_id = a1,
                              .client_id = ada,
                              .subtotal_minor = 4000,
                              .tax_minor = 200,
                              .tip_minor = 500,
                              .total_minor = 4700,
                              .completed_at = kFrom});
    service_line(db, t1, bath, "Bath", 4000);
    const auto t2 = sale(db, {.appointment_id = a2,
                              .client_id = bo,
                              .subtotal_minor = 3000,
                              .discount_minor = 300,
                              .tax_minor = 100,
                              .total_minor = 2800,
                              .completed_at = kFrom + 10 * kDay});
    service_line(db, t2, bath, "Bath", 2000, 1500);   // counts 1
    service_line(db, t2, nails, "Nails", 1000, 999);  // counts 0
    insert_transaction_item(
        db, {.transaction_id = t2, .item_type = "miscellaneous", .description = "Bandana", .line_total_minor = 700});
    const auto t5 = sale(db, {.client_id = cy, .subtotal_minor = 1001, .total_minor = 1001, .completed_at = kTo - 1});
    service_line(db, t5, std::nullopt, "Walk-in trim", 1001);
    sale(db, {.client_id = ada, .completed_at = kFrom + 20 * kDay});

    // Outside the window, or not completed.
    const auto t3 = sale(db, {.appointment_id = a3,
                              .client_id = bo,
                              .subtotal_minor = 6000,
                              .tip_minor = 700,
                              .total_minor = 6700,
                              .completed_at = kTo});  // its appointment still counts for Hal
    service_line(db, t3, bath, "Bath", 6000);
    const auto t9 = sale(db, {.appointment_id = a4,
                              .client_id = ada,
                              .subtotal_minor = 1500,
                              .total_minor = 1500,
                              .completed_at = kTo + kDay});
    service_line(db, t9, bath, "Bath", 1500);
    sale(db, {.client_id = ada, .total_minor = 1000, .completed_at = kFrom - 30 * kDay});
    sale(db, {.client_id = di, .total_minor = 900, .completed_at = kTo - 366 * kDay});
    sale(db, {.client_id = ed, .total_minor = 800, .completed_at = kTo - 364 * kDay});
    const auto voided = sale(
        db,
        {.client_id = bo, .status = "voided", .total_minor = 5000, .voided_at = kFrom, .void_reason = "Rang twice"});
    service_line(db, voided, bath, "Bath", 5000);
    insert_transaction(db, {.client_id = bo, .status = "open", .total_minor = 4000, .created_at = kFrom});
  }

  std::string gina_, hal_, bath_, nails_;
};

TEST_F(BusinessReportTest, FiguresOfTheWindowMatchTheOnesWorkedOutByHand) {
  const Json report = succeed("getReports", kMarch);

  EXPECT_EQ(report.at("range"), Json({{"from", "2025-03-01T00:00:00Z"}, {"to", "2025-04-01T00:00:00Z"}}));
  // t1 + t2 + t5 + t10; 8501 / 4 truncated.
  EXPECT_EQ(report.at("revenue"), Json({{"transactionCount", 4},
                                        {"subtotalCents", 8001},
                                        {"discountCents", 300},
                                        {"taxCents", 300},
                                        {"tipCents", 500},
                                        {"totalCents", 8501},
                                        {"averageTicketCents", 2125}}));
  // Gina: a1/t1 (4000 + tip 500) and a2/t2 (2000 + 1000, the bandana is no service): (7000 + 500) / 2.
  // Hal: a3 completed inside, its sale at `to`. Unassigned: a4, its sale a day after the window.
  EXPECT_EQ(report.at("groomers"), Json::parse(R"([
              {"groomerId": ")" + gina_ + R"(", "groomerName": "Gina", "appointments": 2,
               "serviceRevenueCents": 7000, "tipsCents": 500, "averageTicketCents": 3750},
              {"groomerId": ")" + hal_ + R"(", "groomerName": "Hal", "appointments": 1,
               "serviceRevenueCents": 6000, "tipsCents": 700, "averageTicketCents": 6700},
              {"groomerName": "Unassigned", "appointments": 1,
               "serviceRevenueCents": 1500, "tipsCents": 0, "averageTicketCents": 1500}])"));
  // Bath: 1 + 1 (1,500 milli counts 1); Nails: 999 milli counts 0; the walk-in line has no service.
  EXPECT_EQ(report.at("services"), Json::parse(R"([
              {"serviceId": ")" + bath_ + R"(", "serviceName": "Bath", "quantity": 2,
               "revenueCents": 6000, "averagePriceCents": 3000},
              {"serviceName": "Walk-in trim", "quantity": 1, "revenueCents": 1001, "averagePriceCents": 1001},
              {"serviceId": ")" + nails_ + R"(", "serviceName": "Nails", "quantity": 0,
               "revenueCents": 1000, "averagePriceCents": 0}])"));
  // New: Bo (at `from`) and archived Cy; returning: Ada; inactive: Di alone; served: Ada, Bo, Cy over 4 sales.
  EXPECT_EQ(report.at("customers"), Json({{"newClients", 2},
                                          {"returningClients", 1},
                                          {"inactiveClients", 1},
                                          {"clientsServed", 3},
                                          {"averageVisitsPerClient", 4.0 / 3.0}}));
  EXPECT_EQ(report.at("appointments"), Json({{"total", 6},
                                             {"completed", 4},
                                             {"cancelled", 1},
                                             {"noShow", 1},
                                             {"cancellationRate", 1.0 / 6.0},
                                             {"noShowRate", 1.0 / 6.0}}));
}

TEST_F(BusinessReportTest, AnEmptyWindowGivesZerosAndEmptyListsAndEchoesItsTextsAsSent) {
  const Json report = succeed("getReports", R"([["2020-01-01T02:00:00+02:00", "2020-02-01T00:00:00Z"]])");
  EXPECT_EQ(report.at("range").at("from"), "2020-01-01T02:00:00+02:00");
  EXPECT_EQ(report.at("revenue").at("transactionCount"), 0);
  EXPECT_EQ(report.at("revenue").at("averageTicketCents"), 0);
  EXPECT_EQ(report.at("groomers"), Json::array());
  EXPECT_EQ(report.at("services"), Json::array());
  EXPECT_EQ(report.at("customers").at("averageVisitsPerClient"), 0.0);
  EXPECT_EQ(report.at("appointments").at("cancellationRate"), 0.0);
  EXPECT_EQ(report.at("appointments").at("noShowRate"), 0.0);
  // Di's last sale lies more than 365 days before this end too: inactive whatever the start.
  EXPECT_EQ(report.at("customers").at("inactiveClients"), 0);
  EXPECT_EQ(succeed("getReports", R"([["2000-01-01T00:00:00Z", "2025-04-01T00:00:00Z"]])")
                .at("customers")
                .at("inactiveClients"),
            1);
}

TEST_F(BusinessReportTest, ABadWindowIsRefusedWithItsSentence) {
  constexpr const char* kEndBeforeStart = "Report end date must be after its start date.";
  constexpr const char* kUnreadable = "Tolvane could not understand that request. Please try again.";
  const struct {
    const char* arguments;
    RepositoryErrorKind kind;
    std::string sentence;
  } cases[] = {
      {R"([{"from": "2025-03-01T00:00:00Z", "to": "2025-03-01T00:00:00Z"}])", RepositoryErrorKind::Validation,
       kEndBeforeStart},
      {R"([{"from": "2025-03-02T00:00:00Z", "to": "2025-03-01T00:00:00Z"}])", RepositoryErrorKind::Validation,
       kEndBeforeStart},
      {"[]", RepositoryErrorKind::Validation, "The date range is required."},
      {"[null]", RepositoryErrorKind::Validation, "The date range is required."},
      {R"([{"from": "2025-03-01T00:00:00Z"}])", RepositoryErrorKind::Decode, kUnreadable},
      {R"([{"from": 1, "to": 2}])", RepositoryErrorKind::Decode, kUnreadable},
      {R"([["2025-03-01T00:00:00Z"]])", RepositoryErrorKind::Decode, kUnreadable},
      {R"(["2025-03-01T00:00:00Z"])", RepositoryErrorKind::Decode, kUnreadable},
      {R"([{"from": "March", "to": "2025-04-01T00:00:00Z"}])", RepositoryErrorKind::InvalidDateTime, ""},
  };
  for (const auto& [arguments, kind, sentence] : cases) {
    auto result = dispatch("getReports", arguments);
    ASSERT_FALSE(result) << arguments;
    EXPECT_EQ(result.error().kind(), kind) << arguments;
    if (!sentence.empty()) {
      EXPECT_EQ(repository_error_user_message(result.error()), sentence) << arguments;
    }
  }
}

// A report's cost must follow its window, not the shop's whole history: every
// lookup made once per row of an outer query goes through an index keyed by
// that row (a client's or a sale's own rows), and no query walks all the rows
// of one status. Nor does any query sort its window's rows to group them,
// which over years of sales costs more than reading them. Checked on the plans
// SQLite chooses for the report's statements.
TEST_F(BusinessReportTest, NoQueryWalksTheWholeHistoryOfAStatusOrSortsItsWindow) {
  auto db = connect();
  for (std::string_view sql : report_statements()) {
    auto plan = db.prepare("EXPLAIN QUERY PLAN " + std::string(sql));
    std::map<std::int64_t, std::string> steps;  // by id
    while (plan.step()) {
      const std::int64_t parent = plan.column_int64(1);
      const std::string detail = plan.column_text(3);
      const bool per_outer_row = steps.contains(parent) && steps.at(parent).starts_with("CORRELATED");
      if (per_outer_row && detail.starts_with("SEARCH")) {
        EXPECT_TRUE(detail.find("client_id=?") != std::string::npos ||
                    detail.find("transaction_id=?") != std::string::npos)
            << detail << "\n  in " << sql;
      }
      EXPECT_EQ(detail.find("(status=?)"), std::string::npos) << detail << "\n  in " << sql;
      EXPECT_FALSE(detail.starts_with("USE TEMP B-TREE")) << detail << "\n  in " << sql;
      steps.emplace(plan.column_int64(0), detail);
    }
  }
}

}  // namespace
}  // namespace tolvane::repository::testing
