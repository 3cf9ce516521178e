// getReports over four years of a generated shop, each figure checked against
// the same figure worked out a second way: every stored row read back plainly
// and summed in loops here, for windows of a day to the whole book. The shop
// mixes what the report must tell apart: sales completed at the window's
// edges, appointments whose sale was completed days later, or never, or
// voided; sales without an appointment or without service lines; lines
// without a service, one service under two descriptions, part quantities;
// archived clients, and groomers with no name row in the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "repository/core/time.h"
#include "repository/fixtures/appointment_rows.h"
#include "repository/fixtures/shop_database.h"
#include "repository/fixtures/visit_rows.h"

namespace tolvane::repository::testing {
namespace {

// SetUp fills a database with clients, appointments, sales and item lines drawn from one seeded
// Dice. The test then sends getReports a list of windows and compares each answer with worked_out,
// which reads the same rows back and sums them without grouping or date filters in SQL. The
// figures go by different times: revenue, services and served clients by the sale's completion,
// groomers by the appointment's completion, outcomes by its start. All draws share one state, so
// adding, dropping or moving one changes the rows built after it.
constexpr std::int64_t kHourLength = 3'600'000;
constexpr std::int64_t kDayLength = 24 * kHourLength;
constexpr std::int64_t kBookStart = 1'672'531'200'000;  // 2023-01-01T00:00:00Z
// Offsets below this stay a little inside four calendar years, because 2024 has 366 days: the last
// start day, offset 1459, is 2026-12-30.
constexpr std::int64_t kBookDays = 4 * 365;

// A small deterministic generator, so that every run builds the same shop.
class Dice {
 public:
  // Returns a value from 0 to bound - 1; bound must be positive, since it is the divisor. The
  // state is unsigned, so its overflow wraps by definition. The shift drops the low 33 bits, which
  // repeat in short cycles in a generator of this kind, and leaves a 31-bit number that fits the
  // signed result.
  std::int64_t below(std::int64_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

 private:
  std::uint64_t state_ = 58;
};

// Writes both the range sent in the request and the range expected back, so the echoed texts can
// be compared as they stand.
std::string rfc3339(std::int64_t unix_ms) { return *format_rfc3339_ms(unix_ms); }

class BusinessReportYearsTest : public ShopDatabase {
 protected:
  void SetUp() override {
    ShopDatabase::SetUp();
    auto db = connect();
    Dice dice;
    std::vector<std::int64_t> groomers;
    for (const char* name : {"Gina", "Hal", "Ivy"}) groomers.push_back(insert_staff_row(db, name));
    std::vector<std::int64_t> services;
    for (const char* name : {"Bath", "Full Groom", "Nails"}) services.push_back(insert_service_row(db, name));

    std::vector<std::int64_t> clients;
    for (int n = 0; n < 40; ++n) {
      // Archives clients 3, 10, 17, 24, 31 and 38. They get appointments and sales like the
      // others, so the report has to count them as new or served yet leave them out of returning
      // and inactive.
      const bool archived = n % 7 == 3;
      db.prepare(
            "INSERT INTO clients (first_name,last_name,account_status,archived_at,created_at) "
            "VALUES ('C' || ?1,'Moss',?2,CASE WHEN ?2='archived' THEN 1 END,?3)")
          .bind_all(n, archived ? "archived" : "active", kBookStart + dice.below(kBookDays) * kDayLength)
          .run();
      clients.push_back(db.last_insert_rowid());
    }

    // Gives a sale 0 to 3 service lines, so some completed sales bring revenue but no service row.
    // One sale in three, on average, also gets a bandana, which must not reach the service figures
    // because its item type is miscellaneous.
    const auto add_lines = [&](std::int64_t sale) {
      for (std::int64_t line = dice.below(4); line > 0; --line) {
        const std::int64_t pick = dice.below(5);
        // Pick 3 sells Bath under a second description; pick 4 a line with no service.
        const std::optional<std::int64_t> service = pick < 3    ? std::optional(services[pick])
                                                    : pick == 3 ? std::optional(services[0])
                                                                : std::nullopt;
        const char* description = pick == 0   ? "Bath"
                                  : pick == 1 ? "Full Groom"
                                  : pick == 2 ? "Nails"
                                  : pick == 3 ? "Bath (large dog)"
                                              : "Walk-in trim";
        // The four values are 500, 1,000, 1,500 and 2,000 milli. Cut to whole units they count 0,
        // 1, 1 and 2, which shows whether the report truncates line by line.
        const std::int64_t quantity = 500 + dice.below(4) * 500;  // 500 to 2,000 milli
        const std::int64_t total = 500 + dice.below(8000);
        db.prepare(
              "INSERT INTO transaction_items (transaction_id,service_id,item_type,description,quantity_milli,"
              "original_unit_price_minor,adjusted_unit_price_minor,line_total_minor) "
              "VALUES (?1,?2,'service',?3,?4,?5,?5,?5)")
            .bind_all(sale, service, description, quantity, total)
            .run();
      }
      if (dice.below(3) == 0) {
        insert_transaction_item(
            db,
            {.transaction_id = sale, .item_type = "miscellaneous", .description = "Bandana", .line_total_minor = 700});
      }
    };
    const auto add_sale = [&](std::optional<std::int64_t> appointment, std::int64_t client, std::int64_t at,
                              const char* status) {
      // The total is subtotal plus tip only; discount and tax are drawn on their own and do not
      // enter it. The report should add up each stored column, so a total derived from the other
      // columns would not match.
      const std::int64_t subtotal = 1000 + dice.below(9000);
      const std::int64_t tip = dice.below(3) == 0 ? 0 : dice.below(2000);
      const bool completed = std::string_view(status) == "completed";
      // A refunded sale keeps a completion time and differs from a completed one by its status
      // alone, so a report that filtered on the time without the status would count it. A voided
      // sale has only its voiding time, and an open one has neither.
      const std::int64_t sale = insert_transaction(
          db, {.appointment_id = appointment,
               .client_id = client,
               .status = status,
               .subtotal_minor = subtotal,
               .discount_minor = dice.below(500),
               .tax_minor = dice.below(800),
               .tip_minor = tip,
               .total_minor = subtotal + tip,
               .completed_at = completed || std::string_view(status) == "refunded" ? std::optional(at) : std::nullopt,
               .voided_at = std::string_view(status) == "voided" ? std::optional(at) : std::nullopt,
               .void_reason = std::string_view(status) == "voided" ? "Rang twice" : "",
               .created_at = at});
      add_lines(sale);
    };

    for (int n = 0; n < 400; ++n) {
      const std::int64_t client = clients[dice.below(static_cast<std::int64_t>(clients.size()))];
      const std::int64_t pet = insert_pet_row(db, client);
      // Whole hours, so that many rows fall exactly on a window's edge.
      const std::int64_t starts_at = kBookStart + dice.below(kBookDays * 24) * kHourLength;
      // Rolls 0 to 6 complete the appointment, and 7, 8 and 9 make it cancelled, a no-show or
      // still scheduled. Only completed ones go on to a sale.
      const std::int64_t roll = dice.below(10);
      const char* status = roll < 7 ? "completed" : roll == 7 ? "cancelled" : roll == 8 ? "no_show" : "scheduled";
      const bool completed = roll < 7;
      const std::int64_t groomer_pick = dice.below(4);
      const std::int64_t appointment = insert_appointment_row(
          db, {.client_id = client,
               .pet_id = pet,
               .groomer_id = groomer_pick < 3 ? std::optional(groomers[groomer_pick]) : std::nullopt,
               .starts_at = starts_at,
               .ends_at = starts_at + kHourLength,
               .status = status,
               .completed_at = completed ? std::optional(starts_at + kHourLength) : std::nullopt});
      if (!completed) continue;
      // Paid at completion, up to four months later (across a window's edge), never, or voided and paid again.
      const std::int64_t payment = dice.below(8);
      if (payment == 0) continue;
      // Only payments 1 and 4 are delayed, by 0 to 119 days; the others fall on the appointment's
      // completion, one hour after its start.
      const std::int64_t paid_at =
          starts_at + kHourLength + (payment == 1 || payment == 4 ? dice.below(120) * kDayLength : 0);
      // The appointment then holds two sales, of which only the completed one may count, so the
      // groomer must not be credited twice.
      if (payment == 2) add_sale(appointment, client, paid_at, "voided");
      add_sale(appointment, client, paid_at, payment == 3 ? "refunded" : "completed");
    }
    // These sales have no appointment, so they add to revenue, services and clients but to no
    // groomer, not even the unassigned row.
    for (int n = 0; n < 80; ++n) {
      const std::int64_t client = clients[dice.below(static_cast<std::int64_t>(clients.size()))];
      add_sale(std::nullopt, client, kBookStart + dice.below(kBookDays * 24) * kHourLength,
               dice.below(6) == 0 ? "open" : "completed");
    }
  }

  // The report of [from, to) worked out from the stored rows, in the answer's JSON form.
  Json worked_out(std::int64_t from, std::int64_t to) {
    auto db = connect();
    struct Sale {
      std::int64_t id, client, subtotal, discount, tax, tip, total, completed_at;
      std::optional<std::int64_t> appointment;
    };
    // Read for all time, not just the window: a groomer's sale may be completed after the window
    // ends, and the returning and inactive clients depend on first and last sales outside it.
    std::vector<Sale> sales;  // completed only
    auto read_sales = db.prepare(
        "SELECT id,client_id,subtotal_minor,discount_minor,tax_minor,tip_minor,total_minor,completed_at,appointment_id "
        "FROM transactions WHERE status='completed'");
    while (read_sales.step()) {
      sales.push_back({read_sales.column_int64(0), read_sales.column_int64(1), read_sales.column_int64(2),
                       read_sales.column_int64(3), read_sales.column_int64(4), read_sales.column_int64(5),
                       read_sales.column_int64(6), read_sales.column_int64(7), read_sales.column_optional_int64(8)});
    }
    struct Line {
      std::int64_t sale;
      std::optional<std::int64_t> service;
      std::string description;
      std::int64_t quantity_milli, total;
    };
    std::vector<Line> lines;
    auto read_lines = db.prepare(
        "SELECT transaction_id,service_id,description,quantity_milli,line_total_minor FROM transaction_items "
        "WHERE item_type='service'");
    while (read_lines.step()) {
      lines.push_back({read_lines.column_int64(0), read_lines.column_optional_int64(1), read_lines.column_text(2),
                       read_lines.column_int64(3), read_lines.column_int64(4)});
    }
    // Half-open: a time equal to `from` is inside and one equal to `to` is outside, so adjoining
    // windows never count a row twice.
    const auto in_window = [&](std::int64_t at) { return at >= from && at < to; };
    // Sums a sale's service lines whatever the sale's date, since the groomer figures choose by
    // the appointment's completion. A sale without such lines gives 0.
    const auto service_of = [&](std::int64_t sale) {
      std::int64_t sum = 0;
      for (const Line& line : lines) sum += line.sale == sale ? line.total : 0;
      return sum;
    };
    const auto text_of = [&](const std::string& sql, std::int64_t id) {
      auto select = db.prepare(sql);
      select.bind_int64(1, id);
      EXPECT_TRUE(select.step());
      return select.column_text(0);
    };

    Json revenue;
    std::int64_t count = 0, subtotal = 0, discount = 0, tax = 0, tip = 0, total = 0;
    for (const Sale& sale : sales) {
      if (!in_window(sale.completed_at)) continue;
      ++count, subtotal += sale.subtotal, discount += sale.discount, tax += sale.tax, tip += sale.tip,
          total += sale.total;
    }
    // Integer division drops the fraction, so 1,001 cents over 4 sales gives 250. A window without
    // sales gives 0 instead of dividing by zero.
    revenue = {{"transactionCount", count},
               {"subtotalCents", subtotal},
               {"discountCents", discount},
               {"taxCents", tax},
               {"tipCents", tip},
               {"totalCents", total},
               {"averageTicketCents", count == 0 ? 0 : total / count}};

    // Keyed by the groomer's row id, with an empty key for appointments that have none. The first
    // count is of appointment and completed sale pairs, so an appointment never paid, or only
    // refunded, adds nothing here though it still counts among the completed outcomes.
    std::map<std::optional<std::int64_t>, std::array<std::int64_t, 3>> by_groomer;  // pairs, service, tips
    auto appointments = db.prepare("SELECT id,groomer_id,completed_at FROM appointments WHERE status='completed'");
    while (appointments.step()) {
      if (!in_window(appointments.column_int64(2))) continue;
      for (const Sale& sale : sales) {
        // An empty appointment id compares unequal to any number, so sales without an appointment
        // are skipped here too.
        if (sale.appointment != appointments.column_int64(0)) continue;
        // A new key starts with three zeros. It is only made once a pair is found, so the count
        // that divides the average below is at least 1.
        auto& row = by_groomer[appointments.column_optional_int64(1)];
        row[0] += 1, row[1] += service_of(sale.id), row[2] += sale.tip;
      }
    }
    // The answer's objects keep their keys in order: the id, when there is one, comes first.
    Json groomers = Json::array();
    for (const auto& [groomer, row] : by_groomer) {
      Json entry = Json::object();
      if (groomer) entry["groomerId"] = text_of("SELECT public_id FROM staff WHERE id=?1", *groomer);
      entry["groomerName"] =
          groomer ? text_of("SELECT display_name FROM staff WHERE id=?1", *groomer) : std::string("Unassigned");
      entry["appointments"] = row[0];
      entry["serviceRevenueCents"] = row[1];
      entry["tipsCents"] = row[2];
      entry["averageTicketCents"] = (row[1] + row[2]) / row[0];
      groomers.push_back(entry);
    }

    // Keyed by service and description together, so Bath and Bath (large dog) stay two rows
    // although both are later shown under the service's own name.
    std::map<std::pair<std::optional<std::int64_t>, std::string>, std::array<std::int64_t, 2>> by_service;
    std::map<std::int64_t, std::int64_t> completed_at_of;
    for (const Sale& sale : sales) completed_at_of[sale.id] = sale.completed_at;
    for (const Line& line : lines) {
      // The map holds completed sales only, so a line not found here belongs to an open, voided or
      // refunded sale.
      const auto sold = completed_at_of.find(line.sale);
      if (sold == completed_at_of.end() || !in_window(sold->second)) continue;
      auto& row = by_service[{line.service, line.description}];
      // Each line is cut to whole units before it is added: two lines of 1,500 milli count 2, not
      // the 3 that cutting their sum would give.
      row[0] += line.quantity_milli / 1000, row[1] += line.total;
    }
    Json services = Json::array();
    for (const auto& [key, row] : by_service) {
      Json entry = Json::object();
      if (key.first) entry["serviceId"] = text_of("SELECT public_id FROM services WHERE id=?1", *key.first);
      entry["serviceName"] = key.first ? text_of("SELECT name FROM services WHERE id=?1", *key.first) : key.second;
      entry["quantity"] = row[0];
      entry["revenueCents"] = row[1];
      // A row made up of 500-milli lines has revenue but quantity 0, and its average price is then
      // 0.
      entry["averagePriceCents"] = row[0] == 0 ? 0 : row[1] / row[0];
      services.push_back(entry);
    }

    std::int64_t new_clients = 0, returning = 0, inactive = 0;
    std::set<std::int64_t> served;
    for (const Sale& sale : sales) {
      if (in_window(sale.completed_at)) served.insert(sale.client);
    }
    auto read_clients = db.prepare("SELECT id,account_status,created_at FROM clients");
    while (read_clients.step()) {
      const std::int64_t id = read_clients.column_int64(0);
      const bool active = read_clients.column_text(1) == "active";
      new_clients += in_window(read_clients.column_int64(2)) ? 1 : 0;
      std::optional<std::int64_t> first, last;
      // Looks at all the client's completed sales, also those after `to`, so a client who buys
      // again later is not inactive. A client with no completed sale leaves both empty and is
      // neither returning nor inactive.
      for (const Sale& sale : sales) {
        if (sale.client != id) continue;
        first = std::min(first.value_or(sale.completed_at), sale.completed_at);
        last = std::max(last.value_or(sale.completed_at), sale.completed_at);
      }
      returning += active && served.contains(id) && first && *first < from ? 1 : 0;
      // The comparison is strict: a last sale exactly 365 days before `to` still counts as active.
      inactive += active && last && *last < to - 365 * kDayLength ? 1 : 0;
    }
    const auto served_count = static_cast<std::int64_t>(served.size());
    Json customers = {{"newClients", new_clients},
                      {"returningClients", returning},
                      {"inactiveClients", inactive},
                      {"clientsServed", served_count},
                      {"averageVisitsPerClient",
                       served_count == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(served_count)}};

    // Goes by the start, unlike the groomers: an appointment starting one hour before `to` is
    // completed exactly at `to`, so it counts here but not for its groomer. Scheduled ones raise
    // only the total, which is the divisor of both rates.
    std::int64_t booked = 0, completed = 0, cancelled = 0, no_show = 0;
    auto read_appointments = db.prepare("SELECT status,starts_at FROM appointments");
    while (read_appointments.step()) {
      if (!in_window(read_appointments.column_int64(1))) continue;
      const std::string status = read_appointments.column_text(0);
      ++booked, completed += status == "completed", cancelled += status == "cancelled", no_show += status == "no_show";
    }
    const auto rate = [&](std::int64_t part) {
      return booked == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(booked);
    };
    Json outcomes = {{"total", booked},
                     {"completed", completed},
                     {"cancelled", cancelled},
                     {"noShow", no_show},
                     {"cancellationRate", rate(cancelled)},
                     {"noShowRate", rate(no_show)}};

    return {{"range", {{"from", rfc3339(from)}, {"to", rfc3339(to)}}},
            {"revenue", revenue},
            {"groomers", groomers},
            {"services", services},
            {"customers", customers},
            {"appointments", outcomes}};
  }
};

// The rows of `list` in a fixed order: the answer orders them by revenue alone.
Json in_fixed_order(Json list) {
  // Any order would do as long as both sides use the same one; the dumped text takes in every
  // field, so rows that tie on it are identical.
  std::sort(list.begin(), list.end(), [](const Json& left, const Json& right) { return left.dump() < right.dump(); });
  return list;
}

TEST_F(BusinessReportYearsTest, EveryFigureOfEveryWindowMatchesTheStoredRowsSummedASecondWay) {
  struct Window {
    const char* label;
    std::int64_t from;
    std::int64_t to;
    // When true, the test also demands more than 20 sales and all four groomer rows, so that a
    // match between two nearly empty reports cannot pass for a real check.
    bool holds_sales = true;
  };
  // Edges on stored completions: a sale completed at `from` is inside, one at `to` outside.
  const auto completion = [&](int position) {
    auto db = connect();
    auto select = db.prepare(
        "SELECT completed_at FROM transactions WHERE status='completed' ORDER BY completed_at LIMIT 1 OFFSET ?1");
    select.bind_int64(1, position);
    EXPECT_TRUE(select.step());
    return select.column_int64(0);
  };
  const Window windows[] = {
      {"a day", kBookStart + 400 * kDayLength, kBookStart + 401 * kDayLength, false},
      {"a month", kBookStart + 700 * kDayLength, kBookStart + 731 * kDayLength, false},
      {"a year", kBookStart + 365 * kDayLength, kBookStart + 730 * kDayLength},
      {"three years", kBookStart + 200 * kDayLength, kBookStart + 1295 * kDayLength},
      {"the whole book", kBookStart - kDayLength, kBookStart + (kBookDays + 30) * kDayLength},
      {"between two sales' completions", completion(40), completion(140)},
      // Fewer sales before the window than clients served in it.
      {"from the sixth sale on", completion(5), kBookStart + (kBookDays + 30) * kDayLength},
      {"before the shop", kBookStart - 400 * kDayLength, kBookStart - 300 * kDayLength, false},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.label);
    const Json range = {{"from", rfc3339(window.from)}, {"to", rfc3339(window.to)}};
    Json report = succeed("getReports", Json::array({range}).dump());
    Json expected = worked_out(window.from, window.to);
    if (window.holds_sales) {
      EXPECT_GT(expected.at("revenue").at("transactionCount"), 20);
      EXPECT_GT(expected.at("groomers").size(), 3u);  // the three groomers and the unassigned
    }

    // The order by revenue has to be checked before the sorting below destroys it. Rows of equal
    // revenue may come in either order, and lists of fewer than two rows pass.
    for (const auto& [list, money] : {std::pair{"groomers", "serviceRevenueCents"}, {"services", "revenueCents"}}) {
      const Json& answered = report.at(list);
      for (std::size_t row = 1; row < answered.size(); ++row) {
        EXPECT_GE(answered[row - 1].at(money), answered[row].at(money)) << list << " are not ordered by revenue";
      }
      report[list] = in_fixed_order(report.at(list));
      expected[list] = in_fixed_order(expected.at(list));
    }
    EXPECT_EQ(report, expected);
  }
}

}  // namespace
}  // namespace tolvane::repository::testing
