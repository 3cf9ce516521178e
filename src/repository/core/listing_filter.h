// The WHERE clause of a list: one fixed condition per filter the page gave,
// each with its value bound, joined by AND. Only the conditions are text of
// ours; every value the page sent is a bound parameter.
//
//   ListingFilter filter;
//   if (client_key) filter.add("client_id=?", *client_key);
//   auto select = connection.prepare("SELECT id FROM t WHERE " + filter.where_or_true() + " LIMIT ?");
//   const int next = filter.bind(select);
//   select.bind(next, limit);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "database/sqlite.h"

namespace tolvane::repository {

class ListingFilter {
 public:
  // A condition with one "?" for `value`.
  void add(std::string_view condition, std::variant<std::int64_t, std::string> value) {
    add_fixed(condition);
    values_.push_back(std::move(value));
  }
  // A condition with one "?" for each of `values`, in their order.
  void add_values(std::string_view condition, std::vector<std::variant<std::int64_t, std::string>> values) {
    add_fixed(condition);
    for (auto& value : values) values_.push_back(std::move(value));
  }
  // A condition without parameters.
  void add_fixed(std::string_view condition) {
    if (!where_.empty()) where_ += " AND ";
    where_ += condition;
  }
  [[nodiscard]] const std::string& where() const { return where_; }
  [[nodiscard]] bool empty() const { return where_.empty(); }
  // The conditions, or "1" when there are none.
  [[nodiscard]] std::string where_or_true() const { return where_.empty() ? std::string("1") : where_; }

  // Binds the filter's values as ?1, ?2 ... and answers the next parameter number.
  int bind(database::Statement& statement) const {
    int index = 0;
    for (const auto& value : values_) std::visit([&](const auto& bound) { statement.bind(++index, bound); }, value);
    return index + 1;
  }

 private:
  std::string where_;
  std::vector<std::variant<std::int64_t, std::string>> values_;
};

}  // namespace tolvane::repository
