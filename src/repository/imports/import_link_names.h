// How the import compares a name a file writes (a pet, a groomer, a service)
// with the stored ones, and how its sentences list the records a name fits.
//
//   single_spaced("  Jordan   LEE ") == "Jordan LEE"
//   import_name_key("  Élise   O’DOYLE ") == "elise o'doyle"
//   listed_names({"Ann Lee", "Bo Lee", "Cy Lee"}) == "Ann Lee, Bo Lee, and Cy Lee"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::repository {

// The words of `text` joined by one space.
[[nodiscard]] std::string single_spaced(std::string_view text);

// single_spaced(text), folded as the shop's search folds it
// (util/search_fold.h): two names with the same key differ only in letter
// case, accents, the kind of apostrophe or dash, and white space, which
// another program's file does not keep as Tolvane does.
[[nodiscard]] std::string import_name_key(std::string_view text);

// "Ann Lee", "Ann Lee and Bo Lee", "Ann Lee, Bo Lee, and Cy Lee".
[[nodiscard]] std::string listed_names(const std::vector<std::string>& names);

}  // namespace tolvane::repository
