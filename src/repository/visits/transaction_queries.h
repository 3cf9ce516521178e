// Reading the shop's sales: listTransactions pages through transactions by
// client, pet, appointment, status and completion time, newest first;
// getTransaction answers one by its id and getTransactionForAppointment the
// live (not voided) one of an appointment, each null when there is none.
// None of them writes or opens a transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "repository/visits/transaction_record.h"
#include "util/json.h"

namespace tolvane::repository {

// listTransactions' options; every filter is off when absent.
struct TransactionListOptions {
  std::optional<std::string> client_id;
  std::optional<std::string> pet_id;  // through the transaction's appointment
  std::optional<std::string> appointment_id;
  std::optional<std::vector<std::string>> statuses;  // shown words; an empty list matches nothing
  std::optional<std::string> completed_from;         // RFC 3339; completed at or after it
  std::optional<std::string> completed_before;       // RFC 3339; completed before it
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
};

template <>
struct InputRecord<TransactionListOptions> {
  using R = TransactionListOptions;
  static constexpr auto layout =
      record_layout<R>("TransactionListOptions", field("clientId", &R::client_id), field("petId", &R::pet_id),
                       field("appointmentId", &R::appointment_id), field("statuses", &R::statuses),
                       field("completedFrom", &R::completed_from), field("completedBefore", &R::completed_before),
                       field("page", &R::page), field("pageSize", &R::page_size));
};

// The page of matching transactions by completion time (creation time while
// not completed), newest first, then the higher key.
[[nodiscard]] RepositoryResult<Page<Transaction>> list_transactions(const std::filesystem::path& database_path,
                                                                    const TransactionListOptions& options);

[[nodiscard]] RepositoryResult<std::optional<Transaction>> get_transaction(const std::filesystem::path& database_path,
                                                                           std::string_view transaction_public_id);

// The appointment's newest transaction that is not voided, or none; an unknown appointment is NotFound.
[[nodiscard]] RepositoryResult<std::optional<Transaction>> get_transaction_for_appointment(
    const std::filesystem::path& database_path, std::string_view appointment_public_id);

// listTransactions (0: TransactionListOptions, optional), getTransaction (0:
// transaction id) and getTransactionForAppointment (0: appointment id).
[[nodiscard]] RepositoryResult<Json> handle_list_transactions(const RepositoryContext& context,
                                                              const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_get_transaction(const RepositoryContext& context,
                                                            const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_get_transaction_for_appointment(const RepositoryContext& context,
                                                                            const OperationArguments& arguments);

}  // namespace tolvane::repository
