/*
 * Turns the groomer's name in a visit row into a staff id, a sentence saying why the visit has
 * none, or a refusal. The staff list is read afresh for each name that is not blank, and names are
 * compared by their import_name_key. Only active staff can be matched or make a name ambiguous;
 * inactive ones just change the sentence. A name nobody fits does not refuse the row, but one that
 * fits several does.
 */
#include "repository/imports/import_groomer_matching.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "repository/imports/import_link_names.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

struct StaffName {
  std::int64_t id = 0;
  std::string full_name;
  std::string display_name;
  bool active = false;
};

std::vector<StaffName> staff_names(database::Connection& connection) {
  std::vector<StaffName> staff;
  auto query = connection.prepare(
      "SELECT id,trim(first_name||' '||last_name),display_name,status='active' FROM staff ORDER BY id");
  while (query.step())
    staff.push_back({query.column_int64(0), query.column_text(1), query.column_text(2), query.column_int64(3) != 0});
  return staff;
}

bool has_full_or_display_name(const StaffName& member, std::string_view key) {
  return import_name_key(member.full_name) == key || import_name_key(member.display_name) == key;
}

// Only the full name is split into words; a display name has to match as a whole.
bool has_name_word(const StaffName& member, std::string_view key) {
  for (const std::string_view word : white_space_words(member.full_name))
    if (lower_case(word) == key) return true;
  return false;
}

// "Lee Park (shown as Lee)"; the full name alone when it is what the schedule shows.
std::string described(const StaffName& member) {
  if (import_name_key(member.display_name) == import_name_key(member.full_name)) return member.full_name;
  return fmt::format("{} (shown as {})", member.full_name, member.display_name);
}

RepositoryError several_groomers(std::string_view name, const std::vector<const StaffName*>& members) {
  std::vector<std::string> names;
  for (const StaffName* member : members) names.push_back(described(*member));
  return RepositoryError::validation(
      fmt::format("The groomer \u201c{}\u201d names more than one staff member: {}. Write the groomer's full name or "
                  "display name.",
                  name, listed_names(names)));
}

}  // namespace

RepositoryResult<ImportGroomer> match_import_groomer(database::Connection& connection,
                                                     std::optional<std::string_view> name) {
  // A missing name and a blank one both give an empty key, and so no groomer and no sentence. Past
  // this check `name` has a value, so reading *name below is valid.
  const std::string key = import_name_key(name.value_or(""));
  if (key.empty()) return ImportGroomer{};
  const std::vector<StaffName> staff = staff_names(connection);
  // A whole name is said on purpose; a shared word only when no one has it as a whole name.
  for (const auto fits : {has_full_or_display_name, has_name_word}) {
    // For "Lee" with active "Lee Park" and "Lee Wong", the first pass finds nobody and the second
    // finds two, which is refused. If Lee Park is shown as "Lee", the first pass finds just that
    // one and the second never runs.
    std::vector<const StaffName*> active;
    for (const StaffName& member : staff)
      if (member.active && fits(member, key)) active.push_back(&member);
    if (active.size() == 1) return ImportGroomer{active.front()->id, std::nullopt};
    if (active.size() > 1) return Unexpected(several_groomers(*name, active));
  }
  // Any active member who fits has already led to a return above, so a match here can only be
  // inactive.
  const bool inactive = std::any_of(staff.begin(), staff.end(), [&](const StaffName& member) {
    return has_full_or_display_name(member, key) || has_name_word(member, key);
  });
  if (inactive)
    return ImportGroomer{
        std::nullopt,
        fmt::format("The groomer \u201c{}\u201d is an inactive staff member, so the visit is saved with no groomer.",
                    *name)};
  return ImportGroomer{
      std::nullopt,
      fmt::format("The groomer \u201c{}\u201d is not on the staff, so the visit is saved with no groomer.", *name)};
}

}  // namespace tolvane::repository
