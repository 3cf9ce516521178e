// What the page sends to create and change staff members, and the checks a
// member's fields must pass before anything is written.
//
//   auto input = arguments.record<StaffWriteInput>(0);
//   if (auto checked = validate_staff_input(staff_fields(*input), StaffInputUse::creating); !checked)
//     return Unexpected(checked.error());  // "First name is required." ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "repository/core/decode.h"
#include "repository/core/repository_error.h"

namespace tolvane::repository {

inline constexpr std::string_view kDefaultStaffColor = "#64748B";

// createStaff's member. `canTakeAppointments` is read and not stored: the flag
// always follows from the role.
struct StaffWriteInput {
  std::string first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> display_name;
  std::string role;  // "owner_admin", "receptionist", "groomer"
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> color;
  std::optional<bool> can_take_appointments;
};

// updateStaff's changes: absent keeps the current value.
struct StaffUpdateInput {
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> display_name;
  std::optional<std::string> role;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> color;
  std::optional<bool> can_take_appointments;
};

// Both inputs have the same keys, in the same order.
template <typename R>
constexpr auto staff_input_layout(std::string_view name) {
  return record_layout<R>(name, field("firstName", &R::first_name), field("lastName", &R::last_name),
                          field("displayName", &R::display_name), field("role", &R::role), field("phone", &R::phone),
                          field("email", &R::email), field("color", &R::color),
                          field("canTakeAppointments", &R::can_take_appointments));
}

template <>
struct InputRecord<StaffWriteInput> {
  static constexpr auto layout = staff_input_layout<StaffWriteInput>("StaffWriteInput");
};

template <>
struct InputRecord<StaffUpdateInput> {
  static constexpr auto layout = staff_input_layout<StaffUpdateInput>("StaffUpdateInput");
};

// The checked fields of either input; an absent first name or role is the empty text.
struct StaffFields {
  std::string_view first_name;
  std::string_view role;
  const std::optional<std::string>& phone;
  const std::optional<std::string>& email;
  const std::optional<std::string>& color;
};

[[nodiscard]] StaffFields staff_fields(const StaffWriteInput& input);
[[nodiscard]] StaffFields staff_fields(const StaffUpdateInput& input);

enum class StaffInputUse { creating, updating };

// In this order, the first failure winning: the first name (required when
// creating, or when a non-empty one is given), the role (when not empty, its
// trimmed text must be a role code), the e-mail, the phone (7 digits at least
// when it holds any) and the colour.
[[nodiscard]] RepositoryResult<void> validate_staff_input(const StaffFields& fields, StaffInputUse use);

// True for the three role codes, compared exactly.
[[nodiscard]] bool is_staff_role(std::string_view role);

// "#" and 3 to 8 hexadecimal digits, with nothing around them.
[[nodiscard]] bool is_staff_color(std::string_view color);

}  // namespace tolvane::repository
