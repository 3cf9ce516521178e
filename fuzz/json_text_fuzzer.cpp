// Stored texts as the answers written straight into JSON text carry them: any
// bytes a restored or imported shop may hold. Each piece of the input goes
// into the text writer as a key and as a value, and the text must be exactly
// what the JSON library writes for the same values; a piece that is not UTF-8
// must mark the text unfit, as the library refuses to write it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "util/json.h"
#include "util/json_text_writer.h"
#include "util/utf8.h"

namespace tolvane::fuzz {
namespace {

// The input cut at each unit separator byte (0x1f) into the pieces the writer gets.
std::vector<std::string_view> pieces(std::string_view input) {
  std::vector<std::string_view> found;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\x1f', start);
    found.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return found;
    start = end + 1;
  }
}

void check_json_text(std::string_view input) {
  JsonTextWriter out;
  Json expected = Json::array();
  bool all_utf8 = true;
  out.begin_array();
  for (const std::string_view piece : pieces(input)) {
    all_utf8 = all_utf8 && is_well_formed_utf8(piece);
    out.begin_object();
    out.member(piece, piece);
    out.end_object();
    out.value(piece.size());
    Json object = Json::object();
    object[std::string(piece)] = std::string(piece);
    expected.push_back(std::move(object));
    expected.push_back(piece.size());
  }
  out.end_array();
  require(out.well_formed() == all_utf8, "the text is fit exactly when every piece is UTF-8");
  if (!all_utf8) return;
  const std::string written = std::move(out).take();
  require(written == expected.dump(), "the writer writes what the library writes");
  require(Json::parse(written) == expected, "the text reads back as the values written");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::check_json_text(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
