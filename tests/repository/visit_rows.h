/*
 * The helpers prepare an INSERT, bind the given values in column order and pass the statement with
 * its connection to inserted_row for the new key. Defaults in the row structs let a test name just
 * the fields it cares about. Parents go in before children: a record before its services and
 * photos, a transaction before its items and payments. Amounts and statuses are written as given,
 * with no sums or cross-checks, so a test that needs consistent rows sets each figure itself.
 */
#pragma once
// Rows of a visit's records written straight into a shop database with SQL:
// grooming records with their service snapshot and photo links, and
// transactions with their items and payments. The client, pet, appointment and
// staff rows they refer to come from appointment_rows.h; each helper takes
// their keys and answers the key of the row it wrote:
//
//   const auto record = insert_grooming_record(connection, {.appointment_id = visit, .pet_id = pet,
//                                                           .groomed_at = kVisitStartsAt,
//                                                           .completed_at = kVisitEndsAt});
//   insert_grooming_record_service(connection, record, "Bath");

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "appointment_rows.h"
#include "database/sqlite.h"

namespace tolvane::repository::testing {

// A `grooming_records` row; a draft unless `completed_at` is given.
struct GroomingRow {
  std::int64_t appointment_id = 0;
  std::int64_t pet_id = 0;
  std::optional<std::int64_t> groomer_id{};
  std::int64_t groomed_at = kVisitStartsAt;
  std::optional<std::int64_t> completed_at{};
  // Not worked out from the services: insert_grooming_record_service leaves this figure alone, so
  // a record with two services of 2500 still says 0 unless the test sets 5000.
  std::int64_t total_price_minor = 0;
  // Text left out goes in as an empty string; the optional fields are the ones that can be absent.
  std::string haircut_style{};
  std::string blade_information{};
  std::string guard_information{};
  std::string products_summary{};
  std::string shampoo{};
  std::string coat_condition{};
  std::string behavior{};
  std::string owner_request{};
  std::string grooming_notes{};
  std::string internal_notes{};
};

inline std::int64_t insert_grooming_record(database::Connection& connection, const GroomingRow& row) {
  // The values bound follow ?1 to ?16 by position and the column list has the same order, so a new
  // column goes into the list, the placeholders and bind_all at the same place.
  return inserted_row(
      connection
          .prepare("INSERT INTO grooming_records (appointment_id,pet_id,groomer_id,groomed_at,completed_at,"
                   "total_price_minor,haircut_style,blade_information,guard_information,products_summary,shampoo,"
                   "coat_condition,behavior,owner_request,grooming_notes,internal_notes) "
                   "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)")
          .bind_all(row.appointment_id, row.pet_id, row.groomer_id, row.groomed_at, row.completed_at,
                    row.total_price_minor, row.haircut_style, row.blade_information, row.guard_information,
                    row.products_summary, row.shampoo, row.coat_condition, row.behavior, row.owner_request,
                    row.grooming_notes, row.internal_notes),
      connection);
}

// One service of the record's snapshot.
inline std::int64_t insert_grooming_record_service(database::Connection& connection, std::int64_t record_id,
                                                   std::string_view service_name, std::int64_t price_minor = 0) {
  return inserted_row(connection
                          .prepare("INSERT INTO grooming_record_services (grooming_record_id,service_name_snapshot,"
                                   "price_minor) VALUES (?1,?2,?3)")
                          .bind_all(record_id, service_name, price_minor),
                      connection);
}

// A new stored attachment linked to the record under `role`; answers the attachment's key.
inline std::int64_t insert_grooming_attachment(database::Connection& connection, std::int64_t record_id,
                                               std::string_view role, std::int64_t sort_order = 0) {
  // The path is built from the largest key so far plus one: an empty table gives grooming/1.jpg,
  // and a largest key of 7 gives grooming/8.jpg. Without GROUP BY, max yields one row even for an
  // empty table, so the INSERT still writes a row there. Name, size and hash are the same for each
  // call; the path is what differs. No file is written.
  auto stored = connection.prepare(
      "INSERT INTO attachments (relative_path,original_filename,media_type,byte_size,sha256) "
      "SELECT 'grooming/' || (coalesce(max(id),0)+1) || '.jpg','photo.jpg','image/jpeg',1,printf('%064d',0) "
      "FROM attachments");
  // The attachment goes in first because the link row below needs its key.
  const std::int64_t attachment_id = inserted_row(stored, connection);
  connection
      .prepare(
          "INSERT INTO grooming_record_attachments (grooming_record_id,attachment_id,attachment_role,sort_order) "
          "VALUES (?1,?2,?3,?4)")
      .bind_all(record_id, attachment_id, role, sort_order)
      .run();
  return attachment_id;
}

// A `transactions` row, written when the visit ended unless the test says otherwise.
struct TransactionRow {
  std::optional<std::int64_t> appointment_id{};
  std::int64_t client_id = 0;
  // The sale's state is spread over independent fields: status stays completed and completed_at
  // stays empty until a test sets them, and a voided sale is given both status and voided_at.
  std::string status = "completed";
  // The amounts are not added up here; a sale of 1000 with 83 tax needs subtotal_minor 1000,
  // tax_minor 83 and total_minor 1083.
  std::int64_t subtotal_minor = 0;
  std::int64_t discount_minor = 0;
  std::int64_t tax_minor = 0;
  std::int64_t tip_minor = 0;
  std::int64_t total_minor = 0;
  std::optional<std::int64_t> completed_at{};
  std::optional<std::int64_t> voided_at{};
  std::string void_reason{};
  std::int64_t created_at = kVisitEndsAt;
  std::int64_t updated_at = kVisitEndsAt;
};

inline std::int64_t insert_transaction(database::Connection& connection, const TransactionRow& row) {
  return inserted_row(
      connection
          .prepare("INSERT INTO transactions (appointment_id,client_id,status,subtotal_minor,discount_minor,tax_minor,"
                   "tip_minor,total_minor,completed_at,voided_at,void_reason,created_at,updated_at) "
                   "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)")
          .bind_all(row.appointment_id, row.client_id, row.status, row.subtotal_minor, row.discount_minor,
                    row.tax_minor, row.tip_minor, row.total_minor, row.completed_at, row.voided_at, row.void_reason,
                    row.created_at, row.updated_at),
      connection);
}

// A line of a transaction, one unit of a Bath at no price by default; transaction_id has to name a
// transaction already written.
struct TransactionItemRow {
  std::int64_t transaction_id = 0;
  std::string item_type = "service";
  std::string description = "Bath";
  // Thousandths of a unit: two units at 700 are quantity_milli 2000 with a line_total_minor of
  // 1400, which the caller multiplies out.
  std::int64_t quantity_milli = 1000;
  std::int64_t original_unit_price_minor = 0;
  std::int64_t adjusted_unit_price_minor = 0;
  std::string adjustment_reason{};
  bool taxable = false;
  std::int64_t line_total_minor = 0;
  std::int64_t sort_order = 0;
};

inline std::int64_t insert_transaction_item(database::Connection& connection, const TransactionItemRow& row) {
  return inserted_row(
      connection
          .prepare("INSERT INTO transaction_items (transaction_id,item_type,description,quantity_milli,"
                   "original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,taxable,line_total_minor,"
                   "sort_order) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)")
          .bind_all(row.transaction_id, row.item_type, row.description, row.quantity_milli,
                    row.original_unit_price_minor, row.adjusted_unit_price_minor, row.adjustment_reason, row.taxable,
                    row.line_total_minor, row.sort_order),
      connection);
}

// A payment towards a transaction, completed cash by default. Writing one leaves the transaction's
// own amounts as they were.
struct PaymentRow {
  std::int64_t transaction_id = 0;
  std::string method = "cash";
  std::string status = "completed";
  std::int64_t amount_minor = 100;
  std::string provider_reference{};
  std::int64_t paid_at = kVisitEndsAt;
  // Independent of status, so a voided payment is given both.
  std::optional<std::int64_t> voided_at{};
  std::string void_reason{};
};

inline std::int64_t insert_payment(database::Connection& connection, const PaymentRow& row) {
  return inserted_row(
      connection
          .prepare(
              "INSERT INTO payments (transaction_id,method,status,amount_minor,provider_reference,paid_at,voided_at,"
              "void_reason) VALUES (?1,?2,?3,?4,?5,?6,?7,?8)")
          .bind_all(row.transaction_id, row.method, row.status, row.amount_minor, row.provider_reference, row.paid_at,
                    row.voided_at, row.void_reason),
      connection);
}

}  // namespace tolvane::repository::testing
