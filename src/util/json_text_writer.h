#pragma once
// JSON text written straight into one string, value by value, byte for byte as
// Json::dump() writes the same values: no spaces, members in the order given,
// strings as UTF-8 escaping only quotes, backslashes and control characters.
// A long list of records is written this way rather than built as a tree of
// values first, then written out and taken apart again.
//
//   JsonTextWriter out;
//   out.begin_object();
//   out.member("id", pet.id);
//   out.member_if_present("birthday", pet.birthday);  // left out when absent
//   out.end_object();
//   if (!out.well_formed()) ...;                       // a string was not UTF-8
//   std::string text = std::move(out).take();
//
// JsonTreeWriter (json_tree_writer.h) has the same member calls, so one
// function template can write a record either way.

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace tolvane {

class JsonTextWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view key);
  // Room for `length` characters of text, so a long answer is not copied as it grows.
  void reserve(std::size_t length) { text_.reserve(length); }

  void value(std::string_view text);
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(const char* text) { value(std::string_view(text)); }
  template <typename Text>  // any other text that views as a string, such as an InstantText
  requires std::convertible_to<const Text&, std::string_view>
  void value(const Text& text) { value(std::string_view(text)); }
  void value(bool truth);
  void value(double number);
  void value(const Json& built);  // a value built as a tree, written by the library
  void null();
  template <std::integral Integer>  // bool takes value(bool), the exact match
  void value(Integer number) {
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    separate();
    text_.append(digits.data(), written.ptr);
    comma_due_ = true;
  }
  template <typename T>
  void value(const std::optional<T>& maybe) {  // null when absent
    if (maybe)
      value(*maybe);
    else
      null();
  }
  template <typename T>
  void value(const std::vector<T>& list) {
    begin_array();
    for (const T& element : list) value(element);
    end_array();
  }

  template <typename T>
  void member(std::string_view name, const T& member_value) {
    key(name);
    value(member_value);
  }
  template <typename T>
  void member_if_present(std::string_view name, const std::optional<T>& member_value) {
    if (member_value) member(name, *member_value);
  }
  // A nested object whose members `write_members(*this)` writes.
  template <typename WriteMembers>
  void object_member(std::string_view name, WriteMembers&& write_members) {
    key(name);
    begin_object();
    write_members(*this);
    end_object();
  }
  // A list of objects, one per item, whose members `write_members(*this, item)` writes.
  template <typename Items, typename WriteMembers>
  void array_member(std::string_view name, const Items& items, WriteMembers&& write_members) {
    key(name);
    begin_array();
    for (const auto& item : items) {
      begin_object();
      write_members(*this, item);
      end_object();
    }
    end_array();
  }

  // False once a string that is not well-formed UTF-8 was written (the text
  // holds U+FFFD in its place); such text must not be sent.
  [[nodiscard]] bool well_formed() const { return well_formed_; }
  [[nodiscard]] std::string take() && { return std::move(text_); }

 private:
  void separate();
  void open(char bracket);
  void close(char bracket);

  std::string text_;
  bool comma_due_ = false;  // a value was completed at this level
  bool well_formed_ = true;
};

}  // namespace tolvane
