/*
 * Checks how stored transaction rows become Transaction records and then JSON. Rows go in through
 * the insert helpers, load_transaction gathers the sale with its lines and payments, and the
 * record is written out either in field order or with sorted keys. Further cases cover the
 * translation of statuses, the kind and quantity of a line, and which error or empty result a
 * missing row or an unprintable time gives. Rows are inserted out of their expected order on
 * purpose where ordering is tested, so insertion order alone can't satisfy the check.
 */
#include "repository/visits/transaction_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "repository/fixtures/migrated_database.h"
#include "support/json_keys.h"
#include "repository/fixtures/visit_rows.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

using testing::insert_payment;
using testing::insert_transaction;
using testing::insert_transaction_item;

constexpr std::int64_t kSaleMorning = testing::kVisitStartsAt;  // 2025-03-03T09:00:00Z
constexpr std::int64_t kHourMs = 3'600'000;
// Milliseconds since 1970 for the start of the year 10000, the first moment whose year needs five
// digits.
constexpr std::int64_t kYear10000 = 253'402'300'800'000;

class TransactionRecordTest : public ::testing::Test {
 protected:
  // Each row needs the key of the one before it: the pet belongs to the client, and the
  // appointment names both.
  TransactionRecordTest()
      : connection_(database_.connect()),
        client_(testing::insert_client_row(connection_)),
        pet_(testing::insert_pet_row(connection_, client_)),
        appointment_(testing::insert_appointment_row(connection_, {.client_id = client_, .pet_id = pet_})) {}

  std::string public_id(std::string_view table, std::int64_t key) {
    return testing::public_id_of(connection_, table, key);
  }

  // A transaction of the client without an appointment, left open.
  std::int64_t open_transaction() { return insert_transaction(connection_, {.client_id = client_, .status = "open"}); }

  // The result has two layers: an error, or an optional that is empty when no such row exists.
  // EXPECT is used because ASSERT can't return from a function with a value, so after a failure
  // the caller goes on with an empty Transaction. The error text is built just when the first
  // check fails, so error() isn't called on a success.
  Transaction loaded(std::int64_t transaction) {
    auto result = load_transaction(connection_, transaction);
    EXPECT_TRUE(result) << repository_error_display(result.error());
    EXPECT_TRUE(result && *result) << "transaction " << transaction << " did not load";
    return result && *result ? **result : Transaction{};
  }

  // Members are initialised in the order declared here, so the database must stay above the
  // connection opened from it, and the connection above the keys inserted through it. Destruction
  // runs the other way and closes the connection first.
  testing::MigratedDatabase database_;
  database::Connection connection_;
  std::int64_t client_ = 0;
  std::int64_t pet_ = 0;
  std::int64_t appointment_ = 0;
};

TEST_F(TransactionRecordTest, ACheckoutLoadsWithItsOrderedLinesAndPaymentsInFieldOrderAndSortedForAnswers) {
  // The amounts agree with each other: 6000 - 500 + 440 + 1000 = 6940. The tip has no line of its
  // own, so the four lines below add up to 5940.
  const std::int64_t transaction = insert_transaction(connection_, {.appointment_id = appointment_,
                                                                    .client_id = client_,
                                                                    .subtotal_minor = 6000,
                                                                    .discount_minor = 500,
                                                                    .tax_minor = 440,
                                                                    .tip_minor = 1000,
                                                                    .total_minor = 6940,
                                                                    .completed_at = kSaleMorning + 2 * kHourMs,
                                                                    .updated_at = kSaleMorning + 2 * kHourMs});
  // Lines by sort order, equal sort orders by key.
  const std::int64_t groom = insert_transaction_item(connection_, {.transaction_id = transaction,
                                                                   .description = "Full groom",
                                                                   .adjusted_unit_price_minor = 5000,
                                                                   .taxable = true,
                                                                   .line_total_minor = 5000,
                                                                   .sort_order = 1});
  // The stored item type is "adjustment" for both tax and discount; the reason after "tolvane:" is
  // what tells them apart in the answer.
  const std::int64_t tax = insert_transaction_item(connection_, {.transaction_id = transaction,
                                                                 .item_type = "adjustment",
                                                                 .description = "Sales tax",
                                                                 .adjusted_unit_price_minor = 440,
                                                                 .adjustment_reason = "tolvane:tax",
                                                                 .line_total_minor = 440,
                                                                 .sort_order = 2});
  // Inserted third but sorted first. The answer must show the adjusted price of 1000, not the
  // original 1200, and "Price match" is an ordinary reason without the prefix, so the line stays a
  // service.
  const std::int64_t nails = insert_transaction_item(connection_, {.transaction_id = transaction,
                                                                   .description = "Nail trim",
                                                                   .original_unit_price_minor = 1200,
                                                                   .adjusted_unit_price_minor = 1000,
                                                                   .adjustment_reason = "Price match",
                                                                   .taxable = true,
                                                                   .line_total_minor = 1000,
                                                                   .sort_order = 0});
  // Shares sort order 1 with the groom line and was inserted later, so it follows that line and
  // comes before the tax.
  const std::int64_t discount = insert_transaction_item(connection_, {.transaction_id = transaction,
                                                                      .item_type = "adjustment",
                                                                      .description = "Loyalty",
                                                                      .adjusted_unit_price_minor = -500,
                                                                      .adjustment_reason = "tolvane:discount",
                                                                      .line_total_minor = -500,
                                                                      .sort_order = 1});
  // Payments by paid_at, equal times by key; a blank reference is no reference.
  const std::int64_t cash = insert_payment(connection_, {.transaction_id = transaction,
                                                         .amount_minor = 3000,
                                                         .provider_reference = "   ",
                                                         .paid_at = kSaleMorning + 2 * kHourMs});
  // Paid an hour before the cash although inserted after it, so it must be listed first. The
  // spaces around its reference are kept as stored.
  const std::int64_t card = insert_payment(connection_, {.transaction_id = transaction,
                                                         .method = "credit_card",
                                                         .amount_minor = 3940,
                                                         .provider_reference = " auth 7781 ",
                                                         .paid_at = kSaleMorning + kHourMs});
  // Paid at the same time as the cash, so its higher key puts it last. A voided payment is still
  // listed, with its void time but without the reason. The extra 250 milliseconds show how
  // fractions are written.
  const std::int64_t voided = insert_payment(connection_, {.transaction_id = transaction,
                                                           .method = "other",
                                                           .status = "voided",
                                                           .paid_at = kSaleMorning + 2 * kHourMs,
                                                           .voided_at = kSaleMorning + 3 * kHourMs + 250,
                                                           .void_reason = "Entered twice"});

  const std::string id = public_id("transactions", transaction);
  // Builds the expected JSON of one line. Lines are identified by their row key written as a
  // string, unlike transactions and payments, which carry public ids. With a quantity of 1 the
  // total equals the unit price, so one argument serves both.
  const auto item = [&](std::int64_t key, const char* kind, const char* description, std::int64_t unit_price,
                        bool taxable) {
    return Json{{"id", std::to_string(key)},  {"transactionId", id}, {"kind", kind},
                {"description", description}, {"quantity", 1},       {"unitPriceCents", unit_price},
                {"totalCents", unit_price},   {"taxable", taxable}};
  };
  const Json cash_json = {{"id", public_id("payments", cash)},
                          {"transactionId", id},
                          {"method", "cash"},
                          {"amountCents", 3000},
                          {"receivedAt", "2025-03-03T11:00:00Z"}};
  const Json card_json = {{"id", public_id("payments", card)}, {"transactionId", id},
                          {"method", "credit_card"},           {"amountCents", 3940},
                          {"reference", " auth 7781 "},        {"receivedAt", "2025-03-03T10:00:00Z"}};
  // The amount of 100 isn't set above; it is the insert helper's default. In the void time, 250
  // milliseconds appear as .25 because the trailing zero is dropped.
  const Json voided_json = {{"id", public_id("payments", voided)},
                            {"transactionId", id},
                            {"method", "other"},
                            {"amountCents", 100},
                            {"receivedAt", "2025-03-03T11:00:00Z"},
                            {"voidedAt", "2025-03-03T12:00:00.25Z"}};
  // The order of the keys matters here, since the first comparison below is made on the dumped
  // text.
  const Json expected = {
      {"id", id},
      {"appointmentId", public_id("appointments", appointment_)},
      {"clientId", public_id("clients", client_)},
      {"petId", public_id("pets", pet_)},
      {"status", "completed"},
      {"subtotalCents", 6000},
      {"discountCents", 500},
      {"taxCents", 440},
      {"tipCents", 1000},
      {"totalCents", 6940},
      {"items",
       Json::array({item(nails, "service", "Nail trim", 1000, true), item(groom, "service", "Full groom", 5000, true),
                    item(discount, "discount", "Loyalty", -500, false), item(tax, "tax", "Sales tax", 440, false)})},
      {"payments", Json::array({card_json, cash_json, voided_json})},
      {"completedAt", "2025-03-03T11:00:00Z"},
      {"createdAt", "2025-03-03T10:00:00Z"},
      {"updatedAt", "2025-03-03T11:00:00Z"},
  };
  const Transaction record = loaded(transaction);
  // Comparing text rather than values also checks the field order, which an equality that ignores
  // key order would miss.
  EXPECT_EQ(transaction_record_json(record).dump(), expected.dump());

  // The answer form holds the same data with its keys in alphabetical order, at the top level and
  // inside each line and payment.
  const Json answer = serialize_transaction_fields(record);
  EXPECT_EQ(keys_of(answer),
            (std::vector<std::string>{"appointmentId", "clientId", "completedAt", "createdAt", "discountCents", "id",
                                      "items", "payments", "petId", "status", "subtotalCents", "taxCents", "tipCents",
                                      "totalCents", "updatedAt"}));
  EXPECT_EQ(keys_of(answer["items"][0]), (std::vector<std::string>{"description", "id", "kind", "quantity", "taxable",
                                                                   "totalCents", "transactionId", "unitPriceCents"}));
  // The card payment is first and has a reference but no void time; the voided one at index 2 is
  // the reverse. Fields without a value are left out, not written as null.
  EXPECT_EQ(keys_of(answer["payments"][0]),
            (std::vector<std::string>{"amountCents", "id", "method", "receivedAt", "reference", "transactionId"}));
  EXPECT_EQ(keys_of(answer["payments"][2]),
            (std::vector<std::string>{"amountCents", "id", "method", "receivedAt", "transactionId", "voidedAt"}));
  // nlohmann::json keeps object keys sorted, so parsing both texts into it compares the content
  // whatever order the keys were written in.
  EXPECT_EQ(nlohmann::json::parse(answer.dump()), nlohmann::json::parse(expected.dump()));
  // Converting a record to Json directly must give the sorted form, not the field order of
  // transaction_record_json.
  EXPECT_EQ(Json(record).dump(), answer.dump());
}

TEST_F(TransactionRecordTest, AnOpenTransactionWithoutAnAppointmentIsADraftWithoutAppointmentPetOrCompletion) {
  // The pet is reached through the appointment, so without one both ids are missing. Absent values
  // drop their keys, while empty lists of lines and payments stay as empty arrays.
  const Json answer = serialize_transaction_fields(loaded(open_transaction()));
  EXPECT_EQ(keys_of(answer),
            (std::vector<std::string>{"clientId", "createdAt", "discountCents", "id", "items", "payments", "status",
                                      "subtotalCents", "taxCents", "tipCents", "totalCents", "updatedAt"}));
  EXPECT_EQ(answer["status"], "draft");
  EXPECT_EQ(answer["items"], Json::array());
  EXPECT_EQ(answer["payments"], Json::array());
}

TEST_F(TransactionRecordTest, OnlyOpenIsShownDifferentlyAndOnlyTheFourShownWordsReadBack) {
  // Each pair is checked in both directions, so a status that is shown can be turned back into the
  // stored word for a query.
  const std::vector<std::pair<std::string, std::string>> stored_and_shown = {
      {"open", "draft"}, {"completed", "completed"}, {"voided", "voided"}, {"refunded", "refunded"}};
  for (const auto& [stored, shown] : stored_and_shown) {
    EXPECT_EQ(shown_transaction_status(stored), shown);
    EXPECT_EQ(stored_transaction_status(shown), std::optional<std::string_view>(stored)) << shown;
  }
  // Matching is exact, with no trimming or change of case. The stored word "open" is refused too,
  // because callers are expected to say "draft".
  for (const char* unknown : {"open", "DRAFT", " draft", "Completed", ""})
    EXPECT_EQ(stored_transaction_status(unknown), std::nullopt) << '"' << unknown << '"';

  // Goes through the whole load, to show that a voided sale's status reaches the record as well as
  // passing the translation function.
  const std::int64_t voided = insert_transaction(
      connection_, {.client_id = client_, .status = "voided", .voided_at = kSaleMorning, .void_reason = "Mistake"});
  EXPECT_EQ(loaded(voided).status, "voided");
}

TEST_F(TransactionRecordTest, ItemKindsComeFromTheReasonPrefixAndQuantitiesAreWholeUnits) {
  struct Case {
    const char* reason;
    std::int64_t quantity_milli;
    const char* kind;
    std::uint32_t quantity;
  };
  // Whatever follows "tolvane:" becomes the kind without being checked against a list, so "coupon"
  // passes and a bare prefix gives an empty kind. Without the exact lowercase prefix and its colon
  // the line is a service. Quantities are stored in thousandths and the remainder is dropped: 1500
  // gives 1 and 999 gives 0. 4,294,967,295,999 still gives 4,294,967,295, the largest 32-bit
  // value; one thousandth more gives 4,294,967,296, which doesn't fit and falls back to 1.
  const std::vector<Case> cases = {
      {"", 1000, "service", 1},
      {"Price match with the shop down the road", 3000, "service", 3},
      {"tolvane:misc", 1500, "misc", 1},
      {"tolvane:tax", 999, "tax", 0},
      {"tolvane:", 1000, "", 1},
      {"tolvane", 2000, "service", 2},
      {"Tolvane:misc", 1000, "service", 1},
      {"tolvane:coupon", 4'294'967'295'999, "coupon", 4'294'967'295U},
      {"tolvane:adjustment", 4'294'967'296'000, "adjustment", 1},
  };
  const std::int64_t transaction = open_transaction();
  // The index doubles as the sort order, so the loaded lines come back in step with the table.
  for (std::size_t index = 0; index < cases.size(); ++index)
    insert_transaction_item(connection_, {.transaction_id = transaction,
                                          .quantity_milli = cases[index].quantity_milli,
                                          .adjustment_reason = cases[index].reason,
                                          .sort_order = static_cast<std::int64_t>(index)});

  const Transaction record = loaded(transaction);
  // This must stop the test on a mismatch, since the loop below indexes the lines by position in
  // the table.
  ASSERT_EQ(record.items.size(), cases.size());
  for (std::size_t index = 0; index < cases.size(); ++index) {
    EXPECT_EQ(record.items[index].kind, cases[index].kind) << '"' << cases[index].reason << '"';
    EXPECT_EQ(record.items[index].quantity, cases[index].quantity) << cases[index].quantity_milli;
  }
}

TEST_F(TransactionRecordTest, MissingRowsAreNoneNotFoundOrSqliteByWhoAsks) {
  const std::int64_t first = open_transaction();
  const std::int64_t second = open_transaction();

  // A single missing transaction is not an error: the load succeeds and holds an empty optional.
  // No row has the key 9999, as this test inserts just two.
  auto absent = load_transaction(connection_, 9999);
  ASSERT_TRUE(absent) << repository_error_display(absent.error());
  EXPECT_FALSE(*absent);

  // The keys are given newest first, so a loader that sorted by key would return them the wrong
  // way round.
  auto in_given_order = load_next_transaction(connection_, {second, first});
  ASSERT_TRUE(in_given_order) << repository_error_display(in_given_order.error());
  ASSERT_EQ(in_given_order->size(), 2U);
  EXPECT_EQ((*in_given_order)[0].id, public_id("transactions", second));
  EXPECT_EQ((*in_given_order)[1].id, public_id("transactions", first));

  // The missing key stands between two good ones: the whole call fails, rather than skipping it or
  // returning the part already loaded.
  auto vanished = load_next_transaction(connection_, {first, 9999, second});
  ASSERT_FALSE(vanished);
  // get_if yields null when the error is of another kind, so the pointer is asserted before its
  // entity is read.
  const auto* not_found = vanished.error().get_if<RepositoryError::NotFound>();
  ASSERT_NE(not_found, nullptr) << repository_error_display(vanished.error());
  EXPECT_EQ(not_found->entity, "transaction");

  // A line or payment is only asked for after it was listed: its absence is a database fault.
  auto item = load_transaction_item(connection_, 9999);
  ASSERT_FALSE(item);
  EXPECT_TRUE(item.error().is<RepositoryError::Sqlite>()) << repository_error_display(item.error());
  auto payment = load_payment(connection_, 9999);
  ASSERT_FALSE(payment);
  EXPECT_TRUE(payment.error().is<RepositoryError::Sqlite>()) << repository_error_display(payment.error());
}

TEST_F(TransactionRecordTest, AStoredTimeBeyondTheFormatterIsAnInvalidDateTime) {
  // Each of the three sales has the late time in a different place: its update time, the paid time
  // of its payment, and its completion time.
  const std::int64_t late_update =
      insert_transaction(connection_, {.client_id = client_, .status = "open", .updated_at = kYear10000});
  const std::int64_t late_payment = open_transaction();
  insert_payment(connection_, {.transaction_id = late_payment, .paid_at = kYear10000});
  const std::int64_t late_completion =
      insert_transaction(connection_, {.client_id = client_, .status = "refunded", .completed_at = kYear10000});

  // One time that can't be written fails the whole load, even when it belongs to a payment and the
  // sale's own times are fine. The record is not returned with the field blank.
  for (const std::int64_t transaction : {late_update, late_payment, late_completion}) {
    auto result = load_transaction(connection_, transaction);
    ASSERT_FALSE(result) << "transaction " << transaction;
    EXPECT_TRUE(result.error().is<RepositoryError::InvalidDateTime>()) << repository_error_display(result.error());
  }
}

}  // namespace
}  // namespace tolvane::repository
