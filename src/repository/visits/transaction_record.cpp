/*
 * Reads transactions with their items and payments and writes them as JSON. load_transaction
 * gathers one record row by row and load_next_transaction gathers many with key-list queries; both
 * use the same row converters, so a record comes out alike either way. The converters address
 * columns by number, which ties them to the order of the select lists. On the way out, one
 * member-writing template serves both a tree and a text writer, while a second set of serializers
 * builds the same members by hand. Stored statuses become shown words during reading.
 */
#include "repository/visits/transaction_record.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"

namespace tolvane::repository {
namespace {

// Column 13 is the row id the bulk loader files by.
constexpr std::string_view kHeaderColumns =
    "SELECT t.public_id,a.public_id,c.public_id,p.public_id,t.status,t.subtotal_minor,t.discount_minor,"
    "t.tax_minor,t.tip_minor,t.total_minor,t.completed_at,t.created_at,t.updated_at,t.id,t.receipt_number "
    "FROM transactions t JOIN clients c ON c.id=t.client_id LEFT JOIN appointments a ON a.id=t.appointment_id "
    "LEFT JOIN pets p ON p.id=a.pet_id ";
// header_from_row reads by position too, so a new column belongs after receipt_number at 14;
// inserting one earlier shifts this key and the indexes after it.
constexpr int kHeaderKeyColumn = 13;

// The clients join is an inner one, so a transaction whose client row is gone is found by neither
// query; a missing appointment or pet only leaves NULLs.
const std::string kSelectHeader = std::string(kHeaderColumns) + "WHERE t.id=?1";
const std::string kSelectHeaders = std::string(kHeaderColumns) + "WHERE t.id IN " + std::string(kKeyListSet);

// Ties in sort_order fall back to id, the same order as in kSelectItemsOfTransactions. The two
// must stay equal, or the single and the bulk loader would list items differently.
constexpr std::string_view kSelectItemKeys =
    "SELECT id FROM transaction_items WHERE transaction_id=?1 ORDER BY sort_order,id";

constexpr std::string_view kSelectPaymentKeys = "SELECT id FROM payments WHERE transaction_id=?1 ORDER BY paid_at,id";

// Columns 7 and 8 are the item's key and its transaction's row id.
constexpr int kItemOwnerColumn = 8;
constexpr std::string_view kItemColumns =
    "SELECT t.public_id,i.description,i.quantity_milli,i.adjusted_unit_price_minor,i.line_total_minor,"
    "i.adjustment_reason,i.taxable,i.id,i.transaction_id FROM transaction_items i "
    "JOIN transactions t ON t.id=i.transaction_id ";

const std::string kSelectItem = std::string(kItemColumns) + "WHERE i.id=?1";
// No ordering by transaction is needed: rows are filed by kItemOwnerColumn, and the rows of one
// transaction already follow each other in the right sequence.
const std::string kSelectItemsOfTransactions =
    std::string(kItemColumns) + "WHERE i.transaction_id IN " + std::string(kKeyListSet) + " ORDER BY i.sort_order,i.id";

// Column 7 is the payment's transaction row id.
constexpr int kPaymentOwnerColumn = 7;
constexpr std::string_view kPaymentColumns =
    "SELECT p.public_id,t.public_id,p.method,p.amount_minor,p.provider_reference,p.paid_at,p.voided_at,"
    "p.transaction_id FROM payments p JOIN transactions t ON t.id=p.transaction_id ";

const std::string kSelectPayment = std::string(kPaymentColumns) + "WHERE p.id=?1";
const std::string kSelectPaymentsOfTransactions =
    std::string(kPaymentColumns) + "WHERE p.transaction_id IN " + std::string(kKeyListSet) + " ORDER BY p.paid_at,p.id";

// Lines that are not services carry their kind in the adjustment reason as
// "tolvane:<kind>"; a service line's reason is free text, often empty.
std::string item_kind(std::string_view adjustment_reason) {
  // "tolvane:tip" gives "tip" and a bare "tolvane:" gives an empty kind. The prefix must match in
  // case and stand at the very start, so "late fee" or an empty reason gives "service".
  constexpr std::string_view kKindPrefix = "tolvane:";
  if (adjustment_reason.starts_with(kKindPrefix)) return std::string(adjustment_reason.substr(kKindPrefix.size()));
  return "service";
}

// Whole units of a quantity in thousandths, truncated; 1 when they do not fit.
std::uint32_t whole_units(std::int64_t quantity_milli) {
  // 2500 thousandths give 2 and 999 give 0. A quantity of -1000 gives -1, which an unsigned number
  // cannot hold, so it is shown as 1.
  const auto units = checked_integer<std::uint32_t>(quantity_milli / 1000);
  return units ? *units : 1;
}

// The id is the item's row id as decimal text, unlike transactions and payments, which show a
// public_id. The total is the stored line total and is not recomputed: a quantity of 2500 shows as
// 2, so quantity times unit price need not equal it.
TransactionItem item_from_row(const database::Statement& row) {
  return TransactionItem{
      .id = std::to_string(row.column_int64(7)),
      .transaction_id = row.column_text(0),
      .kind = item_kind(row.column_text(5)),
      .description = row.column_text(1),
      .quantity = whole_units(row.column_int64(2)),
      .unit_price_cents = row.column_int64(3),
      .total_cents = row.column_int64(4),
      .taxable = row.column_int64(6) != 0,
  };
}

// Times are formatted first because that can fail, and the record is built only once both have
// succeeded. paid_at is read as a required value, while voided_at may be NULL and then stays
// absent.
RepositoryResult<Payment> payment_from_row(const database::Statement& row) {
  auto received_at = format_rfc3339_ms(row.column_int64(5));
  if (!received_at) return Unexpected(std::move(received_at).error());
  auto voided_at = format_optional_rfc3339_ms(row.column_optional_int64(6));
  if (!voided_at) return Unexpected(std::move(voided_at).error());
  return Payment{
      .id = row.column_text(0),
      .transaction_id = row.column_text(1),
      .method = row.column_text(2),
      .amount_cents = row.column_int64(3),
      .reference = non_blank(row.column_text(4)),
      .received_at = std::move(*received_at),
      .voided_at = std::move(*voided_at),
  };
}

// The record of a row of kHeaderColumns, without its items and payments.
RepositoryResult<Transaction> header_from_row(const database::Statement& row) {
  auto completed_at = format_optional_rfc3339_ms(row.column_optional_int64(10));
  if (!completed_at) return Unexpected(std::move(completed_at).error());
  auto created_at = format_rfc3339_ms(row.column_int64(11));
  if (!created_at) return Unexpected(std::move(created_at).error());
  auto updated_at = format_rfc3339_ms(row.column_int64(12));
  if (!updated_at) return Unexpected(std::move(updated_at).error());
  // Designated initializers must follow the struct's order, not the column order, so check each
  // index against kHeaderColumns: receipt_number is column 14 though it is set second. Amounts are
  // taken as stored, and items and payments start empty for the loaders to fill.
  return Transaction{
      .id = row.column_text(0),
      .receipt_number = non_blank(row.column_text(14)),
      .appointment_id = row.column_optional_text(1),
      .client_id = row.column_text(2),
      .pet_id = row.column_optional_text(3),
      .status = std::string(shown_transaction_status(row.column_text(4))),
      .subtotal_cents = row.column_int64(5),
      .discount_cents = row.column_int64(6),
      .tax_cents = row.column_int64(7),
      .tip_cents = row.column_int64(8),
      .total_cents = row.column_int64(9),
      .items = {},
      .payments = {},
      .completed_at = std::move(*completed_at),
      .created_at = std::move(*created_at),
      .updated_at = std::move(*updated_at),
  };
}

}  // namespace

// Only "open" is renamed. Any other word passes through unchanged, and the returned view then
// refers to the caller's text, which has to outlive it.
std::string_view shown_transaction_status(std::string_view stored) { return stored == "open" ? "draft" : stored; }

// Stricter than the way out: an unknown word gives none, and so does "open", which is a stored
// word and not a shown one. The result views constants, not the argument, so it stays valid after
// the argument is gone.
std::optional<std::string_view> stored_transaction_status(std::string_view shown) {
  static constexpr std::array<std::string_view, 3> kShownAsStored = {"completed", "voided", "refunded"};
  if (shown == "draft") return "open";
  for (const std::string_view word : kShownAsStored)
    if (shown == word) return word;
  return std::nullopt;
}

// Has the same keys as write_item_answer_members; a member added to one has to be added to the
// other, or the two forms drift apart.
Json serialize_transaction_item(const TransactionItem& item) {
  Json json = Json::object();
  json["id"] = item.id;
  json["transactionId"] = item.transaction_id;
  json["kind"] = item.kind;
  json["description"] = item.description;
  json["quantity"] = item.quantity;
  json["unitPriceCents"] = item.unit_price_cents;
  json["totalCents"] = item.total_cents;
  json["taxable"] = item.taxable;
  return json;
}

Json serialize_payment(const Payment& payment) {
  Json json = Json::object();
  json["id"] = payment.id;
  json["transactionId"] = payment.transaction_id;
  json["method"] = payment.method;
  json["amountCents"] = payment.amount_cents;
  // An absent reference or void time leaves its key out instead of writing null, so readers test
  // for the key.
  if (payment.reference) json["reference"] = *payment.reference;
  json["receivedAt"] = payment.received_at;
  if (payment.voided_at) json["voidedAt"] = *payment.voided_at;
  return json;
}

// Builds the record by direct assignment, without the writer template. Absent optional members are
// left out, but items and payments are written as arrays even when empty.
Json transaction_record_json(const Transaction& transaction) {
  Json items = Json::array();
  for (const TransactionItem& item : transaction.items) items.push_back(serialize_transaction_item(item));
  Json payments = Json::array();
  for (const Payment& payment : transaction.payments) payments.push_back(serialize_payment(payment));

  Json json = Json::object();
  json["id"] = transaction.id;
  if (transaction.receipt_number) json["receiptNumber"] = *transaction.receipt_number;
  if (transaction.appointment_id) json["appointmentId"] = *transaction.appointment_id;
  json["clientId"] = transaction.client_id;
  if (transaction.pet_id) json["petId"] = *transaction.pet_id;
  json["status"] = transaction.status;
  json["subtotalCents"] = transaction.subtotal_cents;
  json["discountCents"] = transaction.discount_cents;
  json["taxCents"] = transaction.tax_cents;
  json["tipCents"] = transaction.tip_cents;
  json["totalCents"] = transaction.total_cents;
  json["items"] = std::move(items);
  json["payments"] = std::move(payments);
  if (transaction.completed_at) json["completedAt"] = *transaction.completed_at;
  json["createdAt"] = transaction.created_at;
  json["updatedAt"] = transaction.updated_at;
  return json;
}

namespace {

// The members of serialize_transaction_item and serialize_payment in the byte order of their keys.
template <typename Out>
void write_item_answer_members(Out& out, const TransactionItem& item) {
  // The sequence is kept by hand, so a new member has to go in its sorted place: "totalCents"
  // comes before "transactionId" because o sorts before r.
  out.member("description", item.description);
  out.member("id", item.id);
  out.member("kind", item.kind);
  out.member("quantity", item.quantity);
  out.member("taxable", item.taxable);
  out.member("totalCents", item.total_cents);
  out.member("transactionId", item.transaction_id);
  out.member("unitPriceCents", item.unit_price_cents);
}

template <typename Out>
void write_payment_answer_members(Out& out, const Payment& payment) {
  out.member("amountCents", payment.amount_cents);
  out.member("id", payment.id);
  out.member("method", payment.method);
  out.member("receivedAt", payment.received_at);
  out.member_if_present("reference", payment.reference);
  out.member("transactionId", payment.transaction_id);
  out.member_if_present("voidedAt", payment.voided_at);
}

}  // namespace

// The members of transaction_record_json in the byte order of their keys.
template <typename Out>
void write_transaction_answer_members(Out& out, const Transaction& transaction) {
  // Both writers run this one sequence, so the tree and the text carry the same members. Skipping
  // an absent optional member leaves the others in order.
  out.member_if_present("appointmentId", transaction.appointment_id);
  out.member("clientId", transaction.client_id);
  out.member_if_present("completedAt", transaction.completed_at);
  out.member("createdAt", transaction.created_at);
  out.member("discountCents", transaction.discount_cents);
  out.member("id", transaction.id);
  out.array_member("items", transaction.items, write_item_answer_members<Out>);
  out.array_member("payments", transaction.payments, write_payment_answer_members<Out>);
  out.member_if_present("petId", transaction.pet_id);
  out.member_if_present("receiptNumber", transaction.receipt_number);
  out.member("status", transaction.status);
  out.member("subtotalCents", transaction.subtotal_cents);
  out.member("taxCents", transaction.tax_cents);
  out.member("tipCents", transaction.tip_cents);
  out.member("totalCents", transaction.total_cents);
  out.member("updatedAt", transaction.updated_at);
}

// The template's body is in this source file, so other files can only link to the instantiations
// made here; a further writer type needs its own line.
template void write_transaction_answer_members(JsonTreeWriter&, const Transaction&);
template void write_transaction_answer_members(JsonTextWriter&, const Transaction&);

Json serialize_transaction_fields(const Transaction& transaction) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_transaction_answer_members(out, transaction); });
}

// Conversion hook that Json finds by argument type, which is what makes Json(transaction) work in
// the query handlers. It goes through the tree writer, not transaction_record_json.
void to_json(Json& json, const Transaction& transaction) { json = serialize_transaction_fields(transaction); }

RepositoryResult<TransactionItem> load_transaction_item(database::Connection& connection, std::int64_t item_key) {
  return returning_repository_errors([&]() -> RepositoryResult<TransactionItem> {
    auto select = connection.prepare(kSelectItem);
    select.bind_int64(1, item_key);
    // A caller passes a key it expects to exist, so no row is an error here and not an empty
    // answer; the wrapper turns the throw into an error result.
    if (!select.step()) throw_missing_row();
    return item_from_row(select);
  });
}

RepositoryResult<Payment> load_payment(database::Connection& connection, std::int64_t payment_key) {
  return returning_repository_errors([&]() -> RepositoryResult<Payment> {
    auto select = connection.prepare(kSelectPayment);
    select.bind_int64(1, payment_key);
    if (!select.step()) throw_missing_row();
    return payment_from_row(select);
  });
}

RepositoryResult<std::optional<Transaction>> load_transaction(database::Connection& connection,
                                                              std::int64_t transaction_key) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<Transaction>> {
    auto header = connection.prepare(kSelectHeader);
    header.bind_int64(1, transaction_key);
    // Only the header may be missing without an error. Past this point, an item or payment that
    // cannot be loaded fails the whole transaction.
    if (!header.step()) return std::optional<Transaction>();
    auto transaction = header_from_row(header);
    if (!transaction) return Unexpected(std::move(transaction).error());
    // The keys are collected in list order and each item is then loaded by its own query, so the
    // cost grows with the number of lines; load_next_transaction suits many records better.
    for (const std::int64_t item_key : select_row_ids(connection, kSelectItemKeys, transaction_key)) {
      auto item = load_transaction_item(connection, item_key);
      if (!item) return Unexpected(std::move(item).error());
      transaction->items.push_back(std::move(*item));
    }
    for (const std::int64_t payment_key : select_row_ids(connection, kSelectPaymentKeys, transaction_key)) {
      auto payment = load_payment(connection, payment_key);
      if (!payment) return Unexpected(std::move(payment).error());
      transaction->payments.push_back(std::move(*payment));
    }
    return std::optional<Transaction>(std::move(*transaction));
  });
}

// The queries take the whole key list: headers first, then all items, then all payments, joined in
// memory at the end. An error at any stage drops the entire result, so no transaction comes back
// with only part of its lists.
RepositoryResult<std::vector<Transaction>> load_next_transaction(database::Connection& connection,
                                                                 const std::vector<std::int64_t>& transaction_keys) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<Transaction>> {
    const std::span<const std::int64_t> keys(transaction_keys);
    auto transactions = read_by_key<Transaction>(connection, kSelectHeaders, keys, kHeaderKeyColumn, header_from_row);
    if (!transactions) return Unexpected(std::move(transactions).error());
    // Items and payments come in their list order across all transactions.
    auto items = read_lists_by_key<TransactionItem>(connection, kSelectItemsOfTransactions, keys, kItemOwnerColumn,
                                                    item_from_row);
    if (!items) return Unexpected(std::move(items).error());
    auto payments = read_lists_by_key<Payment>(connection, kSelectPaymentsOfTransactions, keys, kPaymentOwnerColumn,
                                               payment_from_row);
    if (!payments) return Unexpected(std::move(payments).error());
    attach_lists(*transactions, *items, &Transaction::items);
    attach_lists(*transactions, *payments, &Transaction::payments);
    // The header query has no ORDER BY, so its rows may arrive in any order; this last step
    // restores the order of the keys, after the lists have been attached.
    return in_key_order(keys, *transactions, "transaction");
  });
}

}  // namespace tolvane::repository
