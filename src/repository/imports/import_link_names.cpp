/*
 * Splits text into words and rejoins them with single spaces, then folds the result into the key
 * names are compared by.
 */
#include "repository/imports/import_link_names.h"

#include "util/search_fold.h"
#include "util/white_space.h"

namespace tolvane::repository {

std::string single_spaced(std::string_view text) {
  std::string spaced;
  for (const std::string_view word : white_space_words(text)) {
    if (!spaced.empty()) spaced += ' ';
    spaced += word;
  }
  return spaced;
}

std::string import_name_key(std::string_view text) { return fold_for_search(single_spaced(text)); }

std::string listed_names(const std::vector<std::string>& names) {
  std::string listed;
  for (std::size_t at = 0; at < names.size(); ++at) {
    // With three names, at 1 adds ", " and at 2, the last, adds ", and "; an empty list gives an
    // empty string.
    if (at > 0) listed += names.size() == 2 ? " and " : (at + 1 == names.size() ? ", and " : ", ");
    listed += names[at];
  }
  return listed;
}

}  // namespace tolvane::repository
