#pragma once
// The members of one JSON object given by the calls of JsonTextWriter
// (json_text_writer.h), so that one function template writes a record either
// as a tree of values or straight into text:
//
//   template <typename Out> void write_address_members(Out& out, const Address& address);
//   Json json = JsonTreeWriter::object([&](JsonTreeWriter& out) { write_address_members(out, address); });

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "util/json.h"

namespace tolvane {

class JsonTreeWriter {
 public:
  // A new object whose members `write_members(writer)` gives.
  template <typename WriteMembers>
  static Json object(WriteMembers&& write_members) {
    Json built = Json::object();
    JsonTreeWriter writer(built);
    write_members(writer);
    return built;
  }

  template <typename T>
  void member(std::string_view name, const T& member_value) {
    object_[std::string(name)] = member_value;
  }
  template <typename T>
  void member(std::string_view name, const std::optional<T>& member_value) {  // null when absent
    if (member_value)
      member(name, *member_value);
    else
      object_[std::string(name)] = nullptr;
  }
  template <typename T>
  void member_if_present(std::string_view name, const std::optional<T>& member_value) {
    if (member_value) member(name, *member_value);
  }
  template <typename WriteMembers>
  void object_member(std::string_view name, WriteMembers&& write_members) {
    object_[std::string(name)] = object(write_members);
  }
  template <typename Items, typename WriteMembers>
  void array_member(std::string_view name, const Items& items, WriteMembers&& write_members) {
    Json list = Json::array();
    for (const auto& item : items)
      list.push_back(object([&](JsonTreeWriter& element) { write_members(element, item); }));
    object_[std::string(name)] = std::move(list);
  }

 private:
  explicit JsonTreeWriter(Json& object) : object_(object) {}
  Json& object_;
};

}  // namespace tolvane
