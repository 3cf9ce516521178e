// How the shop reads a phone number typed into a free-text field: the client
// form, a client's phone list, staff, the shop profile, veterinarians, imports,
// search and the recipient of a text message all use these rules. Punctuation
// (spaces, dots, dashes, brackets) is ignored; only the digits and their
// positions count, the decimal digits of every script ("５５５", "٥٥٥") read as
// the ASCII digits 0-9 (util/decimal_digits.h). Pure functions, callable from
// any thread.
//
//   phone_digits("1-555-010-0123")            -> "15550100123"   (search keys, digit twins)
//   normalize_phone("1-555-010-0123")         -> "5550100123"    (a client's phone list)
//   format_phone_e164("5550100123")           -> "+15550100123"  (texting)
//   format_phone_display("5550100123")        -> "(555) 010-0123"
//   validate_phone("555-0101", PhoneRequirement::required)  -> ok (7 digits)
//
// A number followed by an extension ("555 010 0123 ext 45") cannot be texted:
// its extension digits would become part of the number dialled. Such a text
// has no E.164 form, and textable_phone refuses it with its own sentence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

enum class PhoneRequirement { optional, required };

// The digits of `text` in order, as ASCII digits; other characters are
// dropped. May be empty.
[[nodiscard]] std::string phone_digits(std::string_view text);

// The digits, less the leading 1 of an eleven-digit string that starts with 1.
[[nodiscard]] std::string normalize_phone(std::string_view text);

// True when digits follow an extension marker that itself follows a digit:
// an ASCII letter ("ext", "x"), "#", "," or ";" (dial pauses), as in
// "555 010 0123 ext 45" or "555-010-0123,45". Text after the number without
// digits ("555 010 0123 (home)") is no extension.
[[nodiscard]] bool phone_has_extension(std::string_view text);

// "+" and the digits of the trimmed text: when it starts with "+", for 7 to 15
// digits; otherwise "+1" and 10 digits, or "+" and 11 to 15 digits. None for
// any other count and for a text with an extension.
[[nodiscard]] std::optional<std::string> format_phone_e164(std::string_view text);

// "(555) 010-0123" when the normalised digits are exactly ten and the text has
// no extension; otherwise the trimmed text as typed (empty for a blank text).
[[nodiscard]] std::string format_phone_display(std::string_view text);

// Validation "Enter a phone number with at least 7 digits." when the text holds
// 1 to 6 digits, or no digit at all while `requirement` is required. A text
// without any digit ("", "n/a") is a blank number.
[[nodiscard]] RepositoryResult<void> validate_phone(std::string_view text, PhoneRequirement requirement);

// validate_phone for a number sent to replace `stored` (none when the record is
// new). A text equal to the stored one, surrounding spaces aside, is not checked
// again: an update that leaves a number alone is never refused for it, whatever
// rule it was stored under.
[[nodiscard]] RepositoryResult<void> validate_phone_change(std::string_view text,
                                                           std::optional<std::string_view> stored,
                                                           PhoneRequirement requirement);

// The normalised phone of a number that text messages can reach. Validation
// "Enter the phone number without an extension; text messages cannot reach
// one." for a number with an extension; "Enter a phone number with at least 10
// digits." when the normalised digits have no E.164 form (so a "+" typed before
// eight digits does not make them textable).
[[nodiscard]] RepositoryResult<std::string> textable_phone(std::string_view text);

}  // namespace tolvane::repository
