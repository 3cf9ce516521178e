/*
 * Settles which server settings are accepted, how they are trimmed and when they count as
 * complete. The values are later joined with commas into one client argument or quoted into a
 * PowerShell command, and many of the refused texts would change the meaning there. Validation
 * lets empty values through so that a setting can be cleared, whereas being configured demands an
 * ID server and a key.
 */
#include "service/remote_support_server_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::service {
namespace {

using namespace std::string_literals;

TEST(RemoteSupportServerSettingsTest, AServerIsAHostNameOrAddressWithAnOptionalPort) {
  // An IPv6 address may stand bare or in brackets, but takes a port only with brackets, because
  // its own colons would make the port ambiguous.
  for (const std::string accepted :
       {"support.example.com", "support.example.com:21116", "localhost", "hbbs-1.example", "203.0.113.5",
        "203.0.113.5:21116", "2001:db8::1", "[2001:db8::1]", "[2001:db8::1]:21116", "xn--bcher-kva.example"})
    EXPECT_TRUE(is_server_address(accepted)) << accepted;

  // The entries are std::string with the s suffix because a plain C string would end at the NUL:
  // "support.example.com\0,key=AAAA" would then be tested as the accepted host name alone. The
  // port cases mark the limits: 0 and 65536 lie just outside 1 to 65535.
  for (const std::string& refused :
       {""s,
        "x,key=AAAA"s,                               // a second --config piece
        "support.example.com key=AAAA"s,             // white space
        "support.example.com\n"s,                    // a control character
        "support.example.com\0,key=AAAA"s,           // a NUL that would end the text early
        "203.0.113.5\0,key=AAAA"s,                   //   also for an address
        "::1\0,key=AAAA"s,                           //
        "it's.example.com"s,                         // a quote
        "x\xE2\x80\x98;calc;\xE2\x80\x99.example"s,  // U+2018 and U+2019, quotes to PowerShell
        "\"x\".example"s,                            //
        "-File.example.com"s,                        // would read as a parameter
        "example-.com"s,
        "a..b"s,
        ".example.com"s,
        "example.com."s,
        std::string(64, 'a') + ".example"s,  // a label longer than 63
        "999.1.1.1"s,
        "12345"s,  // digits that are no address
        "support.example.com:0"s,
        "support.example.com:65536"s,
        "support.example.com:"s,
        ":21116"s,
        "support.example.com:21116:1"s,
        "[2001:db8::1]21116"s,
        "[2001:db8::1"s,
        "[support.example.com]"s,
        "support.example.com/path"s,
        "user@support.example.com"s})
    EXPECT_FALSE(is_server_address(refused)) << refused;
}

// Padding may be left out, as in the six characters of QUJDRA, but when present it must fit: QUI=
// and QQ== fill a group of four, while QUJDR= and QQ=== do not. The URL variant of the alphabet,
// with its hyphen, is refused.
TEST(RemoteSupportServerSettingsTest, AKeyIsBase64WithItsPaddingOnlyAtTheEnd) {
  for (const char* accepted :
       {"OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw=", "QUJD", "QUI=", "QQ==", "a/b+c", "QUJDRA"})
    EXPECT_TRUE(is_base64_key(accepted)) << accepted;
  for (const char* refused : {"", "=", "QQ===", "QUJDR=", "QU=I", "QUJD,host=evil.example", "QUJD relay=x", "QUJD'",
                              "QUJD\xE2\x80\x9B", "-QUJD", "QUJD\t", "QU-JD"})
    EXPECT_FALSE(is_base64_key(refused)) << refused;
}

TEST(RemoteSupportServerSettingsTest, ValidationNamesTheFirstRefusedSettingAndLetsEmptyOnesClear) {
  EXPECT_TRUE(validate_server_config({"", "", ""}));
  EXPECT_TRUE(validate_server_config({"support.example.com", "", "QUJD"}));

  struct Case {
    ServerConfig config;
    const char* sentence;
  };
  // In the first case all three values are bad and only the ID server is named; in the second the
  // relay is the first bad one. The order checked is therefore ID server, relay, key.
  const Case cases[] = {
      {{"x,key=QUJD", "relay example", "QUJD,"},
       "Enter the ID server as a host name or IP address, with an optional :port."},
      {{"support.example.com", "relay.example.com,key=QUJD", ""},
       "Enter the relay server as a host name or IP address, with an optional :port."},
      {{"support.example.com", "", "QUJD,host=evil.example"},
       "Enter the server key exactly as the support server shows it."},
  };
  for (const auto& [config, sentence] : cases) {
    auto valid = validate_server_config(config);
    ASSERT_FALSE(valid) << config.id_server;
    EXPECT_EQ(valid.error().user_sentence(), sentence);
  }
}

TEST(RemoteSupportServerSettingsTest, TrimsEachValueAndCountsAsConfiguredWithAnIdServerAndAKey) {
  // The key starts with U+00A0, so trimming has to know Unicode white space and not just the ASCII
  // kind.
  const ServerConfig trimmed = trimmed_server_config({" \tsupport.example.com\n", "  ", "\u00A0QUJD "});
  EXPECT_EQ(trimmed.id_server, "support.example.com");
  EXPECT_EQ(trimmed.relay_server, "");
  EXPECT_EQ(trimmed.server_key, "QUJD");

  // The relay is optional. The blank values below are passed untrimmed, so the function must
  // itself treat white space as empty.
  EXPECT_TRUE(remote_support_server_configured({"support.example.com", "", "QUJD"}));
  EXPECT_FALSE(remote_support_server_configured({"support.example.com", "relay.example.com", "  "}));
  EXPECT_FALSE(remote_support_server_configured({" ", "relay.example.com", "QUJD"}));
}

}  // namespace
}  // namespace tolvane::service
