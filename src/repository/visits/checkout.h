// Checkout (completeCheckout): closes an appointment that is ready for pickup.
// It prices the appointment's service lines at the shop's default tax rate,
// adds the desk's charges, discounts and tip (checkout_totals.h), checks that
// the payments add up exactly to the amount due, and in one transaction
// stores the completed transaction with its receipt number, item lines,
// discount rows, tax line and payments, completes the appointment and writes
// the audit row "checkout.completed".
//
//   auto sale = complete_checkout(database_path, input);
//   return Json(*sale);  // the Transaction, keys sorted by their bytes
//
// Receipt numbers are "TV-", the completion time in epoch milliseconds, "-",
// and the transaction's key padded with zeros to six digits:
// "TV-1741003200000-000042". A sale whose amount due is 0 needs no payment.
#pragma once

#include <cstdint>
#include <filesystem>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/visits/checkout_input.h"
#include "repository/visits/transaction_record.h"
#include "util/json.h"

namespace tolvane::repository {

// The rate of the shop's active default tax rate in basis points, or 0 when there is none.
[[nodiscard]] RepositoryResult<std::int64_t> default_tax_rate_basis_points(database::Connection& connection);

// Unit price × quantity summed over the appointment's service lines, and over its taxable ones.
[[nodiscard]] RepositoryResult<std::int64_t> appointment_services_subtotal(database::Connection& connection,
                                                                           std::int64_t appointment_key);
[[nodiscard]] RepositoryResult<std::int64_t> appointment_taxable_subtotal(database::Connection& connection,
                                                                          std::int64_t appointment_key);

// Gives the transaction `transaction_key` its receipt number for the time `at`.
void assign_receipt_number(database::Connection& connection, std::int64_t transaction_key, std::int64_t at);

[[nodiscard]] RepositoryResult<Transaction> complete_checkout(const std::filesystem::path& database_path,
                                                              const CompleteCheckoutInput& input);

// The audit row of a checkout, with the transaction in field order as its after-image.
[[nodiscard]] RepositoryResult<void> audit_checkout_completed(database::Connection& connection,
                                                              std::int64_t transaction_key,
                                                              std::string_view transaction_public_id,
                                                              const Transaction& transaction);

// completeCheckout (0: CompleteCheckoutInput) → the stored Transaction.
[[nodiscard]] RepositoryResult<Json> handle_complete_checkout(const RepositoryContext& context,
                                                              const OperationArguments& arguments);

}  // namespace tolvane::repository
