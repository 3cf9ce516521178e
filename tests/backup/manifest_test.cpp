/*
 * Pins the JSON text of a backup manifest and of a restoration settings snapshot, and how strictly
 * each is read back. The manifest tests serialise one sample manifest, reshape or damage the
 * result, and compare what the parser gives with the struct or with a piece of the error text.
 * Changes that a parsed document can hold go through Json; the others, such as a repeated key or
 * trailing text, are spliced or written as raw strings. The checksum line is checked on its own,
 * against a hash computed in the test.
 */
#include "backup/manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_keys.h"
#include "util/json.h"
#include "util/sha256.h"

namespace tolvane::backup {
namespace {

// Fields not set here keep their defaults, and some of those still reach the JSON, such as the
// sqlite_application_id checked below. The lists of missing and changed attachments stay empty, so
// their keys are left out and the document has eleven keys.
BackupManifest sample_manifest() {
  BackupManifest manifest;
  manifest.archive_id = "0123456789abcdef0123456789abcdef";
  manifest.created_at_unix_ms = 1'718'000'000'000;
  manifest.schema_version = 5;
  manifest.kind = BackupKind::pre_import;
  manifest.files = {
      {"database/tolvane.sqlite3", BackupFileRole::database, 4096, std::string(64, 'a')},
      {"metadata/restoration-settings.json", BackupFileRole::restoration_settings, 10, std::string(64, 'b')}};
  return manifest;
}

// The sample manifest's JSON with `edit` applied to its parsed document.
template <typename Edit>
std::string edited(Edit edit) {
  // Parsed afresh on each call, so one case's edit can't leak into the next.
  Json document = Json::parse(*serialize_backup_manifest_json(sample_manifest()));
  edit(document);
  return document.dump();
}

TEST(BackupManifestJson, IsPrettyWithKeysInOrderAndNoTrailingNewline) {
  const std::string json = *serialize_backup_manifest_json(sample_manifest());
  EXPECT_TRUE(json.starts_with("{\n  \"format\": \"tolvane-backup\",\n  \"format_version\": 1,\n  \"archive_id\""));
  EXPECT_NE(json.back(), '\n');
  // This comparison relies on Json keeping keys in the order it read them. A sorted map would put
  // application_version first and fail even for correct text.
  EXPECT_EQ(tolvane::testing::keys_of(Json::parse(json)),
            (std::vector<std::string>{"format", "format_version", "archive_id", "created_at_unix_ms",
                                      "application_version", "schema_version", "sqlite_application_id",
                                      "database_filename", "attachment_layout_version", "kind", "files"}));
  EXPECT_NE(json.find("\"sqlite_application_id\": 1414483030"), std::string::npos);
  EXPECT_NE(json.find("\"kind\": \"pre_import\""), std::string::npos);
  EXPECT_EQ(*parse_backup_manifest(json), sample_manifest());
}

// A case with a null failure must decode to exactly the sample manifest, not merely decode. The
// other cases must fail with the ManifestJson kind, whether the fault is in the syntax, a type, a
// range or a missing field.
TEST(BackupManifestJson, DecodesByTheStrictRules) {
  const BackupManifest expected = sample_manifest();
  struct Case {
    const char* what;
    std::string json;
    const char* failure;  // a piece of the ManifestJson text, or nullptr when it decodes
  };
  // The range cases sit right at the edge: 4294967296 is 2^32, one more than a u32 can hold, and
  // -1 is one below its lowest value. The nesting case closes all 129 of its brackets, so depth is
  // the reason for its refusal and not an early end of text.
  const Case cases[] = {
      {"extra key", edited([](Json& d) {
         d["comment"] = {{"nested", true}};
       }),
       nullptr},
      {"keys in another order", edited([](Json& d) {
         const auto keys = tolvane::testing::keys_of(d);
         Json reversed = Json::object();
         for (auto key = keys.rbegin(); key != keys.rend(); ++key) reversed[*key] = d[*key];
         d = reversed;
       }),
       nullptr},
      {"kind as a unit-variant map", edited([](Json& d) {
         d["kind"] = {{"pre_import", nullptr}};
       }),
       nullptr},
      {"the positional form", edited([](Json& d) {
         Json files = Json::array();
         // The file records become arrays as well, so the positional form is tried at both levels.
         // The order path, role, size_bytes, sha256 is part of the format here, since no key is
         // left to tell the values apart.
         for (const auto& file : d["files"])
           files.push_back(Json::array({file["path"], file["role"], file["size_bytes"], file["sha256"]}));
         Json array = Json::array();
         // Position comes from the order in which the serialiser wrote the keys. Moving a key
         // there changes what this array means to the decoder.
         for (auto& [key, value] : d.items()) array.push_back(key == "files" ? files : value);
         d = array;
       }),
       nullptr},
      {"no kind", edited([](Json& d) { d.erase("kind"); }), "missing field `kind`"},
      {"capitalised kind", edited([](Json& d) { d["kind"] = "Manual"; }),
       "unknown variant `Manual`, expected one of `manual`, `automatic`, `pre_import`, `pre_migration`, `pre_restore`"},
      {"unknown role", edited([](Json& d) { d["files"][0]["role"] = "photo"; }), "unknown variant `photo`"},
      {"fractional version", edited([](Json& d) { d["format_version"] = 1.5; }), "invalid type: floating point"},
      {"negative unsigned", edited([](Json& d) { d["format_version"] = -1; }),
       "invalid value: integer `-1`, expected u32"},
      {"version beyond 32 bits", edited([](Json& d) { d["attachment_layout_version"] = 4294967296LL; }),
       "expected u32"},
      {"size as text", edited([](Json& d) { d["files"][0]["size_bytes"] = "4096"; }), "invalid type: string"},
      {"short array", "[\"tolvane-backup\", 1]", "invalid length 2"},
      {"long file array", edited([](Json& d) {
         // A file record has four fields, and these first four values have the right types, so it
         // is the fifth that gets refused.
         d["files"][0] = Json::array({"a", "database", 1, "b", "extra"});
       }),
       "trailing elements"},
      {"repeated key", "{\"format\": \"x\", \"format\": \"y\"}", "duplicate field `format`"},
      {"trailing text", *serialize_backup_manifest_json(expected) + " x", "trailing characters at line"},
      {"two documents", *serialize_backup_manifest_json(expected) + "{}", "trailing characters"},
      {"deep nesting", std::string(129, '[') + std::string(129, ']'), "recursion limit exceeded"},
      {"text that is not UTF-8", "{\"format\": \"\xff\"}", "invalid unicode code point"},
      {"lone surrogate", "{\"format\": \"\\ud800\"}", "unexpected end of hex escape"},
      {"empty input", "", "EOF while parsing a value at line 1 column 1"},
  };
  for (const auto& [what, json, failure] : cases) {
    auto decoded = parse_backup_manifest(json);
    if (failure == nullptr) {
      ASSERT_TRUE(decoded) << what << ": " << decoded.error().technical_text();
      EXPECT_EQ(*decoded, expected) << what;
      continue;
    }
    // An ASSERT ends the test at once, so error() isn't read from a result that holds a manifest.
    ASSERT_FALSE(decoded) << what;
    EXPECT_EQ(decoded.error().kind, BackupErrorKind::ManifestJson) << what;
    // Only a piece of the text is looked for, because the message may also carry a prefix and a
    // position.
    EXPECT_NE(decoded.error().technical_text().find(failure), std::string::npos)
        << what << ": " << decoded.error().technical_text().substr(0, 300);
  }
}

TEST(BackupManifestJson, NamesMissingAndChangedAttachmentsOnlyWhenThereAreAnyAndReadsThemStrictly) {
  BackupManifest changed_only = sample_manifest();
  changed_only.changed_attachments = {"pet/3/edited.jpg"};
  const std::string changed_json = *serialize_backup_manifest_json(changed_only);
  EXPECT_EQ(tolvane::testing::keys_of(Json::parse(changed_json)).back(), "changed_attachments");
  EXPECT_EQ(*parse_backup_manifest(changed_json), changed_only);

  BackupManifest lacking = sample_manifest();
  lacking.missing_attachments = {"pet/1/front.jpg", "pet/2/scan.pdf"};
  const std::string json = *serialize_backup_manifest_json(lacking);
  EXPECT_EQ(tolvane::testing::keys_of(Json::parse(json)).back(), "missing_attachments");
  EXPECT_EQ(*parse_backup_manifest(json), lacking);

  Json positional = Json::array();
  const Json document = Json::parse(json);
  // The files are swapped for an empty array, which is why the expected manifest clears its own.
  // The result has twelve elements: the eleven fixed keys and then missing_attachments.
  for (const auto& [key, value] : document.items()) positional.push_back(key == "files" ? Json::array() : value);
  BackupManifest positional_expected = lacking;
  positional_expected.files.clear();
  EXPECT_EQ(*parse_backup_manifest(positional.dump()), positional_expected) << "twelve elements";
  // Dropping the last element leaves the eleven fixed ones, and the absent list must then read as
  // empty. The array stays at this length for the refusal cases below.
  positional.erase(positional.size() - 1);
  positional_expected.missing_attachments.clear();
  EXPECT_EQ(*parse_backup_manifest(positional.dump()), positional_expected) << "eleven elements, as before";

  // Cuts the text at the missing_attachments key, which is the last one, and so drops the closing
  // brace too before adding its own. The value is pasted in raw, so it can also bring in further
  // keys, as two of the cases do.
  const auto with_missing = [&](const std::string& value) {
    return json.substr(0, json.rfind("\"missing_attachments\"")) + "\"missing_attachments\": " + value + "}";
  };
  const std::pair<std::string, const char*> refused[] = {
      {with_missing("[1]"), "invalid type: integer `1`, expected a string"},
      {with_missing("\"pet/1/front.jpg\""), "invalid type: string \"pet/1/front.jpg\", expected a sequence"},
      {with_missing("[], \"missing_attachments\": []"), "duplicate field `missing_attachments`"},
      {with_missing("[], \"changed_attachments\": [2]"), "invalid type: integer `2`, expected a string"},
      {[&] {
         // Eleven elements and three more make fourteen, one beyond the thirteen that the fixed
         // keys and the two optional lists allow.
         Json longer = positional;
         longer.push_back(Json::array());
         longer.push_back(Json::array());
         longer.push_back(Json::array());
         return longer.dump();
       }(),
       "trailing elements in struct BackupManifest: expected 13 elements"},
  };
  for (const auto& [text, failure] : refused) {
    auto decoded = parse_backup_manifest(text);
    ASSERT_FALSE(decoded) << text;
    EXPECT_NE(decoded.error().technical_text().find(failure), std::string::npos) << decoded.error().technical_text();
  }
}

TEST(BackupManifestJson, ErrorsNameTheirLineAndColumn) {
  auto decoded = parse_backup_manifest("{\n  \"format\": tru\n}");
  ASSERT_FALSE(decoded);
  // Column 13 is the t of tru, counted from one: two spaces, eight characters of quoted key, the
  // colon and a space come before it.
  EXPECT_EQ(decoded.error().technical_text(), "backup manifest is not valid JSON: expected value at line 2 column 13");
}

TEST(ManifestChecksumLine, IsEightyBytes) {
  const std::string line = manifest_checksum_line("{}");
  // 64 hex digits, two spaces, the 13 characters of manifest.json and the newline make 80.
  EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(line, sha256_hex_of_bytes("{}") + "  manifest.json\n");
}

TEST(RestorationSettingsJson, RoundTripsAndIgnoresExtraKeys) {
  RestorationSettingsSnapshot snapshot;
  snapshot.shop = {std::string(32, 'c'), "Suds & Tails", "America/Chicago", "USD", true};
  // The value is itself JSON text with its own quotes, so the round trip also shows that they are
  // escaped and come back unchanged.
  snapshot.settings = {{"backups.schedule", "application", "\"daily\"", false}};
  const std::string json = *serialize_restoration_settings_json(snapshot);
  EXPECT_EQ(*parse_restoration_settings(json), snapshot);

  Json document = Json::parse(json);
  document["later_addition"] = 1;
  EXPECT_EQ(*parse_restoration_settings(document.dump()), snapshot);
  // The extra key is still present, but it was accepted just above, so the failure comes from the
  // missing settings alone.
  document.erase("settings");
  auto missing = parse_restoration_settings(document.dump());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().technical_text().find("missing field `settings`"), std::string::npos);
}

}  // namespace
}  // namespace tolvane::backup
