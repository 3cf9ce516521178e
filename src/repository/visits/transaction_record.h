// The transaction: the money record of one checkout, with its item lines (the
// appointment's services, extra charges, discounts, the tax line) and the
// payments that settled it.
//
//   auto transaction = load_transaction(connection, row_id);
//   if (!transaction) return Unexpected(transaction.error());
//   return *transaction ? serialize_transaction_fields(**transaction) : Json();  // keys sorted by name
//
// The audit row of a checkout keeps the record's field order instead:
//   insert_audit_log_entry(connection, {...}, transaction_record_json(transaction));
//
// The loaders run on the caller's connection, inside the caller's transaction
// when there is one, and change nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

// The word the page sees for a stored transaction status: "open" is shown as
// "draft"; "completed", "voided" and "refunded" (and any other word) unchanged.
[[nodiscard]] std::string_view shown_transaction_status(std::string_view stored);
// The stored word for a shown one; none unless `shown` is exactly "draft",
// "completed", "voided" or "refunded".
[[nodiscard]] std::optional<std::string_view> stored_transaction_status(std::string_view shown);

struct TransactionItem {
  std::string id;              // the item's integer key in decimal: items have no public id
  std::string transaction_id;  // public id of the transaction
  std::string kind;            // "service", or the word after "tolvane:" in the adjustment reason
  std::string description;
  std::uint32_t quantity = 1;  // whole units of `quantity_milli`
  std::int64_t unit_price_cents = 0;
  std::int64_t total_cents = 0;
  bool taxable = false;
};

struct Payment {
  std::string id;              // public id
  std::string transaction_id;  // public id of the transaction
  std::string method;
  std::int64_t amount_cents = 0;
  std::optional<std::string> reference;  // the provider reference; none when blank
  std::string received_at;               // RFC 3339 of `paid_at`
  std::optional<std::string> voided_at;
};

struct Transaction {
  std::string id;                             // public id
  std::optional<std::string> receipt_number;  // "TV-…" once checked out; none on a draft
  std::optional<std::string> appointment_id;
  std::string client_id;
  std::optional<std::string> pet_id;  // the appointment's pet; none without an appointment
  std::string status;                 // the shown word
  std::int64_t subtotal_cents = 0;
  std::int64_t discount_cents = 0;
  std::int64_t tax_cents = 0;
  std::int64_t tip_cents = 0;
  std::int64_t total_cents = 0;
  std::vector<TransactionItem> items;  // by sort order, then key
  std::vector<Payment> payments;       // by paid_at, then key
  std::optional<std::string> completed_at;
  std::string created_at;
  std::string updated_at;
};

// One item in field order: {"id","transactionId","kind","description",
// "quantity","unitPriceCents","totalCents","taxable"}.
[[nodiscard]] Json serialize_transaction_item(const TransactionItem& item);
// One payment in field order: {"id","transactionId","method","amountCents",
// "reference"?,"receivedAt","voidedAt"?}.
[[nodiscard]] Json serialize_payment(const Payment& payment);
// The record in field order, absent options left out: {"id","receiptNumber"?,"appointmentId"?,
// "clientId","petId"?,"status","subtotalCents","discountCents","taxCents",
// "tipCents","totalCents","items","payments","completedAt"?,"createdAt",
// "updatedAt"}. The audit after-image of a checkout.
[[nodiscard]] Json transaction_record_json(const Transaction& transaction);
// The answer form: the same members with the keys of every object, the items
// and payments included, sorted by their bytes.
[[nodiscard]] Json serialize_transaction_fields(const Transaction& transaction);
void to_json(Json& json, const Transaction& transaction);
// The members of the answer form, keys sorted; `out` is a JsonTreeWriter or a
// JsonTextWriter (long lists are written straight into text).
template <typename Out>
void write_transaction_answer_members(Out& out, const Transaction& transaction);

// The transaction with row id `transaction_key` with its items and payments,
// or none. An item or payment that vanishes while it is read is Sqlite; a
// stored time that cannot be written is InvalidDateTime.
[[nodiscard]] RepositoryResult<std::optional<Transaction>> load_transaction(database::Connection& connection,
                                                                            std::int64_t transaction_key);
// The item with row id `item_key`; Sqlite when there is none.
[[nodiscard]] RepositoryResult<TransactionItem> load_transaction_item(database::Connection& connection,
                                                                      std::int64_t item_key);
// The payment with row id `payment_key`; Sqlite when there is none.
[[nodiscard]] RepositoryResult<Payment> load_payment(database::Connection& connection, std::int64_t payment_key);

// The transactions of `transaction_keys` (distinct keys), in that order, read
// together: one statement each for the transactions, their items and their
// payments, the same records load_transaction gives one at a time. A key
// without a row is NotFound "transaction"; the first failure ends the load.
[[nodiscard]] RepositoryResult<std::vector<Transaction>> load_next_transaction(
    database::Connection& connection, const std::vector<std::int64_t>& transaction_keys);

}  // namespace tolvane::repository
