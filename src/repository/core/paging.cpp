/*
 * Turns a request's optional page and page size into bounded numbers, and derives the query window
 * and the page count from them.
 */
#include "repository/core/paging.h"

#include <algorithm>

namespace tolvane::repository {

std::uint32_t normalized_page_size(const PageRequest& request) {
  return std::clamp(request.page_size.value_or(kDefaultPageSize), kSmallestPageSize, kLargestPageSize);
}

std::uint32_t normalized_page(const PageRequest& request) { return std::max(request.page.value_or(1), 1U); }

PageWindow page_window(const PageRequest& request) {
  const std::int64_t size = normalized_page_size(request);
  // Page 3 at size 50 gives offset 100; the 64-bit product cannot overflow.
  return {size, size * (static_cast<std::int64_t>(normalized_page(request)) - 1)};
}

std::uint64_t total_pages(std::uint64_t total, std::uint32_t page_size) {
  return total / page_size + (total % page_size != 0 ? 1 : 0);
}

}  // namespace tolvane::repository
