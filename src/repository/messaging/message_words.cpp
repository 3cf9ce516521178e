/*
 * Holds the lists of accepted message types, channels and hand-recordable statuses, and tests
 * incoming words against them by exact comparison, so a stray space or capital letter makes a word
 * unknown.
 */
#include "repository/messaging/message_words.h"

#include <algorithm>
#include <array>

namespace tolvane::repository {
namespace {

constexpr std::array<std::string_view, 5> kMessageTypes = {"appointment_confirmation", "appointment_reminder",
                                                           "ready_for_pickup", "cancellation", "custom"};
constexpr std::array<std::string_view, 3> kChannels = {"sms", "email", "test"};
constexpr std::array<std::string_view, 5> kRecordableStatuses = {"sent", "draft", "queued", "failed", "cancelled"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

bool is_message_type(std::string_view word) { return one_of(kMessageTypes, word); }

RepositoryResult<void> check_message_words(std::string_view message_type, std::string_view channel) {
  // The type is tested before the channel, so when both are unknown the caller sees only the
  // message type sentence. Success is the empty result.
  if (!is_message_type(message_type)) return Unexpected(RepositoryError::validation("Choose a valid message type."));
  if (!one_of(kChannels, channel)) return Unexpected(RepositoryError::validation("Choose a valid message channel."));
  return {};
}

bool is_recordable_message_status(std::string_view word) { return one_of(kRecordableStatuses, word); }

}  // namespace tolvane::repository
