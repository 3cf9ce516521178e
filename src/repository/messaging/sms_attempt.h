#pragma once
// The message-log row of one text sent through a provider. The row is
// written before the provider is asked, with the status 'sending', and
// completed as 'sent' or 'failed' with its audit row ("message.sent" or
// "message.failed") once the provider has answered. So a text that left this
// computer always has its row: should the completion fail, or the program
// stop while the provider is busy, the row stays 'sending' rather than vanish.
//
//   auto attempt = begin_sms_attempt(connection, recipient, details, provider.name());  // in a write transaction
//   auto outcome = provider.send(request);                  // no connection held meanwhile
//   auto stored = outcome ? record_sent_sms(database_path, *attempt, *outcome)
//                         : record_failed_sms(database_path, *attempt, provider.name(), sentence);

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/messaging/message_log.h"
#include "repository/messaging/sms_provider.h"
#include "repository/messaging/sms_recipient.h"

namespace tolvane::repository {

// What the text is about, besides its recipient.
struct SmsDetails {
  std::optional<std::string> pet_id;  // public ids, looked up again here
  std::optional<std::string> appointment_id;
  std::string message_type;
  std::string body;  // trimmed
};

struct SmsAttempt {
  std::optional<std::string> recipient_label;
  Message message;  // as written, status 'sending'
};

// Writes the 'sending' row (channel 'sms', subject '') on `connection`, inside
// the caller's write transaction, which also resolved `recipient`. An unknown
// pet or appointment id is NotFound, and nothing is written.
[[nodiscard]] RepositoryResult<SmsAttempt> begin_sms_attempt(database::Connection& connection,
                                                             const SmsRecipient& recipient, const SmsDetails& details,
                                                             std::string_view provider_name);

// The row is found again by its public id, in a write pass and transaction of
// its own; when the live shop no longer has it (a restore replaced the shop
// while the provider worked), nothing is written and the answer is
// InvalidState kRestoreInProgressSentence.

// Completes the row as 'sent' (with sent_at) by `delivery`'s provider.
[[nodiscard]] RepositoryResult<Message> record_sent_sms(const std::filesystem::path& database_path,
                                                        const SmsAttempt& attempt, const SmsDelivery& delivery);

// Completes the row as 'failed' by `provider_name`, with `sentence` as its failure message.
[[nodiscard]] RepositoryResult<Message> record_failed_sms(const std::filesystem::path& database_path,
                                                          const SmsAttempt& attempt, std::string_view provider_name,
                                                          std::string_view sentence);

}  // namespace tolvane::repository
