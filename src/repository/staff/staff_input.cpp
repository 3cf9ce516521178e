/*
 * Turns a create or an update input into one set of borrowed fields, so that a single checker
 * serves both, and runs the checks in a fixed order until one fails. Nothing here changes the
 * input; create_staff and update_staff trim the values when they store them.
 */
#include "repository/staff/staff_input.h"

#include <algorithm>
#include <array>

#include "repository/clients/phones.h"
#include "repository/core/validators.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::array<std::string_view, 3> kStaffRoles = {"owner_admin", "receptionist", "groomer"};

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// The result holds views and references into `input`, so it must not outlive it.
StaffFields staff_fields(const StaffWriteInput& input) {
  return {input.first_name, input.role, input.phone, input.email, input.color};
}

StaffFields staff_fields(const StaffUpdateInput& input) {
  return {input.first_name ? std::string_view(*input.first_name) : std::string_view(),
          input.role ? std::string_view(*input.role) : std::string_view(), input.phone, input.email, input.color};
}

bool is_staff_role(std::string_view role) {
  return std::find(kStaffRoles.begin(), kStaffRoles.end(), role) != kStaffRoles.end();
}

bool is_staff_color(std::string_view color) {
  // The size is tested first, so front() is not reached on an empty text. "#fff" (4) and "#64748B"
  // (7) pass; "#ff" (3) is too short.
  return color.size() >= 4 && color.size() <= 9 && color.front() == '#' &&
         std::all_of(color.begin() + 1, color.end(), is_hex_digit);
}

RepositoryResult<void> validate_staff_input(const StaffFields& fields, StaffInputUse use) {
  if (use == StaffInputUse::creating || !fields.first_name.empty()) {
    if (auto checked = required_text(fields.first_name, "First name"); !checked) return checked;
  }
  // An empty role passes here, also when creating; replace_staff_role refuses it later.
  if (!fields.role.empty() && !is_staff_role(trim_white_space(fields.role)))
    return Unexpected(RepositoryError::validation("Choose a valid staff role."));
  if (fields.email) {
    if (auto checked = validate_email(*fields.email); !checked) return checked;
  }
  if (fields.phone) {
    if (auto checked = validate_phone(*fields.phone, PhoneRequirement::optional); !checked) return checked;
  }
  if (fields.color && !is_staff_color(*fields.color))
    return Unexpected(RepositoryError::validation("Choose a valid staff color."));
  return {};
}

}  // namespace tolvane::repository
