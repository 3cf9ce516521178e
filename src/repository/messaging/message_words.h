#pragma once
// The words of the message log, stored and sent exactly as written here and
// compared exactly (case-sensitive): "SMS" is no channel, "Custom" no type.
//
//   if (!is_message_type(input.message_type))
//     return Unexpected(RepositoryError::validation("Choose a valid message type."));

#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

// appointment_confirmation, appointment_reminder, ready_for_pickup, cancellation, custom.
[[nodiscard]] bool is_message_type(std::string_view word);

// Validation "Choose a valid message type." / "Choose a valid message channel."
// unless both words are known (channels: sms, email, test).
[[nodiscard]] RepositoryResult<void> check_message_words(std::string_view message_type, std::string_view channel);

// The statuses a message may be logged with by hand: sent, draft, queued,
// failed, cancelled. "sending" belongs to a text on its way out and is only
// ever written by the sending itself.
[[nodiscard]] bool is_recordable_message_status(std::string_view word);

}  // namespace tolvane::repository
