#pragma once

#include <variant>

namespace tolvane::util {

// The kind queries every error type over a std::variant of kinds shares.
// `Derived` provides `variant()`; the queries are instantiated only where
// they are used, so the derived type is complete by then.
template <typename Derived>
class VariantAccess {
 public:
  template <typename Kind>
  [[nodiscard]] bool is() const noexcept {
    return std::holds_alternative<Kind>(self().variant());
  }
  template <typename Kind>
  [[nodiscard]] const Kind* get_if() const noexcept {
    return std::get_if<Kind>(&self().variant());
  }

 private:
  [[nodiscard]] const Derived& self() const noexcept { return static_cast<const Derived&>(*this); }
};

}  // namespace tolvane::util
