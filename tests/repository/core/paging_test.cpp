/*
 * Checks the arithmetic behind paged lists without a database. An optional page and size are
 * normalised, turned into a limit and offset, and combined with a row total into a Page that is
 * written as JSON. The window and the echoed values must agree on the same normalised numbers.
 */
#include "repository/core/paging.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::repository {
namespace {

struct WindowCase {
  PageRequest request;
  std::uint32_t page;
  std::uint32_t page_size;
  std::int64_t offset;
};

// The offset is (page - 1) * size, so page 3 at size 20 starts at 40. The last case multiplies
// 4'294'967'294 by 200, which needs 64 bits.
TEST(PagingTest, NormalisesTheRequestIntoAWindow) {
  const std::vector<WindowCase> cases = {
      {{}, 1, 50, 0},
      {{0, std::nullopt}, 1, 50, 0},
      {{std::nullopt, 0}, 1, 1, 0},
      {{std::nullopt, 1000}, 1, 200, 0},
      {{std::nullopt, 200}, 1, 200, 0},
      {{3, 20}, 3, 20, 40},
      {{2, std::nullopt}, 2, 50, 50},
      {{4'294'967'295U, 200}, 4'294'967'295U, 200, std::int64_t{200} * 4'294'967'294},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalized_page(c.request), c.page);
    EXPECT_EQ(normalized_page_size(c.request), c.page_size);
    const PageWindow window = page_window(c.request);
    EXPECT_EQ(window.limit, c.page_size);
    EXPECT_EQ(window.offset, c.offset);
  }
}

// A partly filled page counts as a page: 200 rows at 50 make 4, and one more row makes 5.
TEST(PagingTest, CountsPagesOfTheNormalisedSize) {
  EXPECT_EQ(total_pages(0, 50), 0U);
  EXPECT_EQ(total_pages(1, 50), 1U);
  EXPECT_EQ(total_pages(200, 50), 4U);
  EXPECT_EQ(total_pages(201, 50), 5U);
  EXPECT_EQ(total_pages(201, 1), 201U);
}

TEST(PagingTest, PageEchoesTheNormalisedValuesAndTheTrueTotal) {
  const Page<std::string> empty = normalize_page_request<std::string>({}, {7, 0}, 0);
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.page, 7U);
  EXPECT_EQ(empty.page_size, 1U);
  EXPECT_EQ(empty.total, 0U);
  EXPECT_EQ(empty.total_pages, 0U);

  // Past the last page: no items, the total unchanged.
  const Page<std::string> beyond = normalize_page_request<std::string>({}, {9, std::nullopt}, 201);
  EXPECT_EQ(beyond.total, 201U);
  EXPECT_EQ(beyond.total_pages, 5U);

  // A negative total becomes 0 instead of wrapping to a huge unsigned number.
  EXPECT_EQ(normalize_page_request<std::string>({}, {}, -3).total, 0U);
}

TEST(PagingTest, JsonKeepsItsKeysInOrder) {
  const Page<std::string> page = normalize_page_request<std::string>({"a", "b"}, {2, 2}, 5);
  EXPECT_EQ(page_json(page).dump(), R"({"items":["a","b"],"page":2,"pageSize":2,"total":5,"totalPages":3})");
  EXPECT_EQ(page_json(normalize_page_request<Json>({}, {}, 0)).dump(),
            R"({"items":[],"page":1,"pageSize":50,"total":0,"totalPages":0})");
}

}  // namespace
}  // namespace tolvane::repository
