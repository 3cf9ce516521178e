#pragma once
// A page for the shell's tests, held the way the build embeds the real one:
// one brotli stream per request path, in a table sorted by key.
//
//   const CompressedPage page({{"/index.html", "<!doctype html>..."}});
//   create_page_view(page.table(), invoke, Automation::off);

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.h"

namespace tolvane::app {

class CompressedPage {
 public:
  CompressedPage(std::initializer_list<std::pair<std::string_view, std::string_view>> files) {
    for (const auto& [key, text] : files) {
      std::vector<std::uint8_t> bytes(BrotliEncoderMaxCompressedSize(text.size()));
      std::size_t size = bytes.size();
      BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                            reinterpret_cast<const std::uint8_t*>(text.data()), &size, bytes.data());
      bytes.resize(size);
      streams_.push_back(std::move(bytes));
      table_.push_back({key, streams_.back().data(), size});
    }
    std::sort(table_.begin(), table_.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  }

  std::span<const assets::EmbeddedAsset> table() const { return table_; }

 private:
  std::list<std::vector<std::uint8_t>> streams_;  // a list, so the table's pointers stay put
  std::vector<assets::EmbeddedAsset> table_;
};

}  // namespace tolvane::app
