// Paging of the repository's lists and searches.
//
//   const PageWindow window = page_window(request);            // LIMIT ?n OFFSET ?n+1
//   const std::int64_t total = connection.query_int64("SELECT count(*) FROM ...");
//   ... bind window.limit and window.offset as the row query's last two parameters ...
//   return page_json(normalize_page_request(std::move(items), request, total));
//
// {"items":[...],"page":1,"pageSize":50,"total":0,"totalPages":0}
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::uint32_t kDefaultPageSize = 50;
inline constexpr std::uint32_t kSmallestPageSize = 1;
inline constexpr std::uint32_t kLargestPageSize = 200;

// The paging values as sent (JSON `page` and `pageSize`); absent means default.
struct PageRequest {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
};

// The query window of a request: LIMIT and OFFSET of the row query.
struct PageWindow {
  std::int64_t limit = kDefaultPageSize;
  std::int64_t offset = 0;
};

// One page of items, with the normalised page and page size.
template <typename Item>
struct Page {
  std::vector<Item> items;
  std::uint32_t page = 1;
  std::uint32_t page_size = kDefaultPageSize;
  std::uint64_t total = 0;
  std::uint64_t total_pages = 0;
};

// The page size: 50 when absent, clamped to 1..200.
[[nodiscard]] std::uint32_t normalized_page_size(const PageRequest& request);
// The 1-based page: 1 when absent or 0; no upper bound.
[[nodiscard]] std::uint32_t normalized_page(const PageRequest& request);
[[nodiscard]] PageWindow page_window(const PageRequest& request);
// Pages of `page_size` rows needed for `total` rows (0 for no rows).
[[nodiscard]] std::uint64_t total_pages(std::uint64_t total, std::uint32_t page_size);

// The page of `items` loaded for `request` out of `total` matching rows. A
// negative total (a count that cannot be negative, read as signed) counts as 0.
template <typename Item>
[[nodiscard]] Page<Item> normalize_page_request(std::vector<Item> items, const PageRequest& request,
                                                std::int64_t total) {
  Page<Item> page;
  page.items = std::move(items);
  page.page = normalized_page(request);
  page.page_size = normalized_page_size(request);
  page.total = total < 0 ? 0 : static_cast<std::uint64_t>(total);
  page.total_pages = total_pages(page.total, page.page_size);
  return page;
}

// The page as JSON with the keys items, page, pageSize, total, totalPages. Each
// item becomes JSON through its own to_json (or is JSON already).
template <typename Item>
[[nodiscard]] Json page_json(const Page<Item>& page) {
  Json items = Json::array();
  for (const Item& item : page.items) items.push_back(Json(item));
  Json json = Json::object();
  json["items"] = std::move(items);
  json["page"] = page.page;
  json["pageSize"] = page.page_size;
  json["total"] = page.total;
  json["totalPages"] = page.total_pages;
  return json;
}

}  // namespace tolvane::repository
