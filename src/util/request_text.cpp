#include "util/request_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvane {
namespace {

// Builds the value as the reader walks the text; objects keep every member.
// Past `most_depth` levels it builds nothing more and only measures how deep
// the text goes, for the log.
class EveryMemberBuilder {
 public:
  EveryMemberBuilder(Json& root, std::size_t most_depth) : root_(root), most_depth_(most_depth) {}

  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(Json::number_integer_t value) { return place(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value); }
  bool string(Json::string_t& value) { return place(std::move(value)); }
  bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool key(Json::string_t& key) {
    key_ = std::move(key);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }
  // The last token may hold part of a secret; only the position is kept.
  bool parse_error(std::size_t position, const std::string&, const Json::exception&) {
    error_position_ = position;
    return false;
  }

  std::size_t error_position() const { return error_position_; }
  bool too_deep() const { return deepest_ > most_depth_; }
  std::size_t deepest() const { return deepest_; }

 private:
  // Puts `value` where the text has it and returns where it now lives. Only
  // the innermost open container grows, so the addresses of the open
  // containers on the stack stay valid.
  Json* put(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    auto& members = static_cast<Json::object_t::Container&>(*parent.get_ptr<Json::object_t*>());
    members.emplace_back(std::move(key_), std::move(value));
    return &members.back().second;
  }
  bool place(Json value) {
    if (!too_deep()) put(std::move(value));
    return true;
  }
  bool open(Json container) {
    ++depth_;
    deepest_ = std::max(deepest_, depth_);
    if (!too_deep()) open_.push_back(put(std::move(container)));
    return true;
  }
  bool close() {
    --depth_;
    if (!too_deep()) open_.pop_back();
    return true;
  }

  Json& root_;
  const std::size_t most_depth_;
  std::vector<Json*> open_;
  std::size_t depth_ = 0;
  std::size_t deepest_ = 0;
  Json::string_t key_;
  std::size_t error_position_ = 0;
};

}  // namespace

Expected<Json, UnreadableRequest> parse_request_text(std::string_view text, RequestLimits limits) {
  using Reason = UnreadableRequest::Reason;
  if (text.size() > limits.most_bytes)
    return Unexpected(UnreadableRequest{
        Reason::too_large,
        fmt::format("request text is {} bytes long; at most {} are read", text.size(), limits.most_bytes)});
  Json value;
  EveryMemberBuilder builder(value, limits.most_depth);
  const bool read = Json::sax_parse(text, &builder);
  if (builder.too_deep())
    return Unexpected(UnreadableRequest{
        Reason::too_deep,
        fmt::format("request text nests {} levels deep; at most {} are read", builder.deepest(), limits.most_depth)});
  if (!read)
    return Unexpected(UnreadableRequest{
        Reason::not_json, fmt::format("request text is not valid JSON (byte {})", builder.error_position())});
  return value;
}

}  // namespace tolvane
