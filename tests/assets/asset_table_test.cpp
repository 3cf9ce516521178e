/*
 * Checks the page embedded in the program and the rules for serving it. The first tests go through
 * the real table with serve_asset(), so they depend on the page that was built in; the last two
 * check the policy text and the content types without it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/asset_table.h"

namespace tolvane::assets {
namespace {

TEST(EmbeddedPage, EveryKeyIsServedWithTheTypeOfItsExtension) {
  const auto table = embedded_page_assets();
  // With an empty table the loop below would pass without checking anything.
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const EmbeddedAsset& a, const EmbeddedAsset& b) { return a.key < b.key; }));
  for (const auto& asset : table) {
    const auto answer = serve_asset(table, asset.key);
    ASSERT_TRUE(answer) << asset.key;
    EXPECT_FALSE(answer->body.empty()) << asset.key;
    EXPECT_EQ(answer->content_type, content_type_for(asset.key));
    // The policy belongs to documents, so scripts, styles and fonts must come without one.
    EXPECT_EQ(answer->content_security_policy.has_value(), asset.key.ends_with(".html")) << asset.key;
  }
}

TEST(EmbeddedPage, TheDocumentLoadsItsEntryModuleAndCarriesThePolicy) {
  const auto answer = serve_asset(embedded_page_assets(), "/index.html");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->content_type, "text/html");
  EXPECT_NE(answer->body.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(answer->body.find("type=\"module\""), std::string::npos);
  // The policy's script-src 'self' would stop an inline script from running, so one in the
  // document would be dead code.
  EXPECT_EQ(answer->body.find("<script>"), std::string::npos) << "no inline script";
  EXPECT_EQ(*answer->content_security_policy,
            "default-src 'self'; img-src 'self' asset: http://asset.localhost blob: data:; "
            "style-src 'self' 'unsafe-inline'; connect-src ipc: http://ipc.localhost; script-src 'self'");
}

TEST(EmbeddedPage, KeysMatchExactly) {
  // Lookup neither adds a default document, folds case nor resolves "..": a key has to equal the
  // table's byte for byte.
  for (const char* absent : {"/", "", "index.html", "/INDEX.HTML", "/index.html/", "/index.htm", "/assets/", "/../index.html"})
    EXPECT_FALSE(serve_asset(embedded_page_assets(), absent)) << absent;
}

TEST(ContentSecurityPolicy, TheBasePolicyIsUnchangedAndOnlyConnectSrcWidens) {
  const auto base = content_security_policy();
  // 149 is the length of the policy up to the end of its connect-src sources; the script-src part
  // adds 19, which makes 168.
  EXPECT_EQ(base.size(), 149 + std::string_view("; script-src 'self'").size());
  EXPECT_EQ(content_security_policy("'self'"),
            "default-src 'self'; img-src 'self' asset: http://asset.localhost blob: data:; "
            "style-src 'self' 'unsafe-inline'; connect-src ipc: http://ipc.localhost 'self'; script-src 'self'");
}

TEST(ContentTypes, ByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"}, {"/assets/index-1a2b3c4d.js", "text/javascript"},
      {"/assets/index-1a2b3c4d.css", "text/css"}, {"/assets/inter-latin-wght-normal-1a2b3c4d.woff2", "font/woff2"},
      {"/assets/unknown.bin", "application/octet-stream"}};
  for (const auto& [key, type] : cases) EXPECT_EQ(content_type_for(key), type) << key;
}

}  // namespace
}  // namespace tolvane::assets
