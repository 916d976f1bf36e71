// The wire form of values and objects, and the core's input checks.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "telemetry/core/PropertiesNode.h"
#include "telemetry/core/TrackId.h"
#include "telemetry/core/Validation.h"

using telemetry_core::PropertiesNode;
using telemetry_core::utils::ObjectNode;

// The expected order follows byte values: '$' (0x24) < 'Z' (0x5A) < '_' (0x5F) < 'o'. Setting
// ov_name again as a bool replaces both the value and its type.
TEST(ObjectNodeJson, KeysInByteOrderWithoutWhiteSpace) {
  ObjectNode node;
  node.SetString("ov_name", "x");
  node.SetBool("_flag", false);
  node.SetNumber("$count", 3);
  node.SetString("Zeta", "z");
  node.SetBool("ov_name", true);  // replaces
  EXPECT_EQ(node.ToJson(), "{\"$count\":3,\"Zeta\":\"z\",\"_flag\":false,\"ov_name\":true}");
}

// The expected texts follow printf's %g rules: six significant digits, and exponent form when the
// exponent is below -4 or at least 6. So 1234567 becomes 1.23457e+06, 999999.5 rounds up to 1e+06,
// 0.0001 stays fixed and 0.00001234 switches to the exponent form.
TEST(ObjectNodeJson, NumbersAndIntegers) {
  struct Case {
    double value;
    const char* json;
  } cases[] = {{0.1, "0.1"},
               {12.5, "12.5"},
               {1234567.0, "1.23457e+06"},
               {-3.0, "-3"},
               {1e-7, "1e-07"},
               {0.0, "0"},
               {-0.0, "-0"},
               {100000.0, "100000"},
               {999999.4, "999999"},
               {999999.5, "1e+06"},
               {123456.75, "123457"},
               {0.0001, "0.0001"},
               {0.00001234, "1.234e-05"},
               {2.5e300, "2.5e+300"},
               {1.0 / 3.0, "0.333333"}};
  for (const auto& c : cases) {
    ObjectNode node;
    node.SetNumber("n", c.value);
    EXPECT_EQ(node.ToJson(), std::string("{\"n\":") + c.json + "}") << c.value;
  }
  ObjectNode node;
  node.SetNumber("i", 42);
  // SetInteger keeps all 13 digits, where the six-digit number form would round this value to an
  // exponent.
  node.SetInteger("big", 1700000000005LL);
  EXPECT_EQ(node.ToJson(), "{\"big\":1700000000005,\"i\":42}");
}

TEST(ObjectNodeJson, StringEscapesListsAndNesting) {
  ObjectNode inner;
  inner.SetString("k", "v");
  PropertiesNode props;
  // Tab, quote, backslash, newline and carriage return each become a two-character escape.
  props.SetString("s", "a\tb\"c\\d\ne\rf");
  props.SetList("l", {"x", "y\"z"});
  props.SetObject("o", inner);  // properties never nest
  // "o" is missing from the output: a PropertiesNode drops the nested object it was given.
  EXPECT_EQ(props.ToJson(), "{\"l\":[\"x\",\"y\\\"z\"],\"s\":\"a\\tb\\\"c\\\\d\\ne\\rf\"}");
  ObjectNode outer;
  outer.SetObject("o", inner);
  EXPECT_EQ(outer.ToJson(), "{\"o\":{\"k\":\"v\"}}");

  // List items are not checked like SetString values: a stray control byte
  // must still leave valid JSON, or the endpoint refuses the whole batch.
  ObjectNode raw;
  raw.SetList("l", {std::string("a\x01\x1f\x7f", 4), std::string(1, '\0')});
  EXPECT_EQ(raw.ToJson(), std::string("{\"l\":[\"a\\u0001\\u001f\x7f\",\"\\u0000\"]}"));
}

TEST(ObjectNodeJson, StaysValidJsonForAnyInput) {
  // JSON has no NaN or infinity; bytes that are not UTF-8 (which list items
  // and keys are not checked for) become the replacement character, and keys
  // are escaped like values.
  ObjectNode node;
  // NaN and negative infinity are both written as null.
  node.SetNumber("nan", std::nan(""));
  node.SetNumber("inf", -HUGE_VAL);
  // A complete multibyte sequence is kept as it is. Each byte of an invalid or truncated sequence,
  // and of an encoded surrogate, becomes one U+FFFD: two for the second item and three for the
  // third.
  node.SetList("l", {"ok \xe4\xb8\xad", "bad \xff\xc3", "\xed\xa0\x80"});
  // The key's quote, backslash and 0x01 are escaped just as a value's would be.
  node.SetBool("k\"\\\x01", true);
  EXPECT_EQ(node.ToJson(),
            "{\"inf\":null,\"k\\\"\\\\\\u0001\":true,"
            "\"l\":[\"ok \xe4\xb8\xad\",\"bad "
            "\xef\xbf\xbd\xef\xbf\xbd\",\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"],\"nan\":null}");
}

TEST(ObjectNodeJson, DateTimeIsLocalTimeWithMilliseconds) {
  std::time_t t = 1700000000;
  std::tm local{};
#ifdef _WIN32
  // localtime_s takes its arguments in the opposite order to localtime_r. Both fill local so the
  // expected text uses the machine's own time zone.
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char expected[64];
  // Milliseconds are padded to three digits, so 5 prints as ".005".
  std::snprintf(expected, sizeof expected, "{\"d\":\"%04d-%02d-%02d %02d:%02d:%02d.005\"}", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  ObjectNode node;
  node.SetDateTime("d", 1700000000, 5);
  EXPECT_EQ(node.ToJson(), expected);
}

// The limit is 8192 bytes. Single-byte controls such as 0x01 and 0x7F are refused, yet tab, CR and
// LF are kept. Overlong forms, surrogates, truncated sequences and code points above U+10FFFF are
// all refused.
TEST(SetString, LengthAndUtf8Rules) {
  struct Case {
    std::string value;
    bool kept;
    const char* message;
  } cases[] = {
      {std::string(8192, 'a'), true, ""},
      {std::string(8193, 'a'), false, "String property 'k' is too long, value: "},
      {"\x7F", false, "is not valid UTF-8 string"},
      {"a\x01", false, "is not valid UTF-8 string"},
      {"\xC0\x80", false, "is not valid UTF-8 string"},
      {"\xED\xA0\x80", false, "is not valid UTF-8 string"},
      {"\xE4\xB8\xAD", true, ""},           // U+4E2D
      {"\xF0\x9F\x98\x80", true, ""},       // U+1F600
      {"\xE4\xB8", false, "is not valid"},  // cut short
      {"\xF4\x90\x80\x80", false, "is not valid"},
      {"tab\there\r\n", true, ""},
  };
  for (const auto& c : cases) {
    PropertiesNode node;
    testing::internal::CaptureStderr();
    node.SetString("k", c.value);
    std::string err = testing::internal::GetCapturedStderr();
    // Only the size is printed on failure, because the value itself may not be printable.
    EXPECT_EQ(node.Find("k") != nullptr, c.kept) << c.value.size();
    if (!c.kept) {
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      // A refusal message ends in a newline; a kept value prints nothing.
      EXPECT_EQ(err.back(), '\n');
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST(Validation, NamesAndIds) {
  struct Case {
    std::string name;
    bool ok;
  } names[] = {{"OvEventTask", true},
               {"$SignUp", true},
               {"_x9", true},
               {"9abc", false},
               {"ov-name", false},
               {std::string(100, 'a'), true},
               {std::string(101, 'a'), false},
               {"", false}};
  // A name starts with a letter, '$' or '_', may not contain '-', and is at most 100 characters;
  // an empty name fails.
  for (const auto& c : names) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(telemetry_core::CheckName("Event Name", c.name), c.ok) << c.name;
    std::string err = testing::internal::GetCapturedStderr();
    if (c.ok) {
      EXPECT_EQ(err, "");
    }
  }
  testing::internal::CaptureStderr();
  telemetry_core::CheckName("Event Name", "a-b");
  // CheckName's messages have no trailing newline, unlike CheckId's below.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "The Event Name need to be a valid variable name.");
  testing::internal::CaptureStderr();
  telemetry_core::CheckName("Property Key", "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "The Property Key is empty or too long, max length is 100");

  testing::internal::CaptureStderr();
  // 255 characters pass and 256 fail. Both CheckId messages land in one capture, each followed by
  // a newline.
  EXPECT_TRUE(telemetry_core::CheckId("Distinct ID", std::string(255, 'x')));
  EXPECT_FALSE(telemetry_core::CheckId("Distinct ID", std::string(256, 'x')));
  EXPECT_FALSE(telemetry_core::CheckId("Original ID", ""));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The Distinct ID is too long, max length is 255.\nThe Original ID is empty.\n");
}

TEST(TrackId, DigitComposition) {
  // 98 % 99 + 100 = 198 -> "98"; 5 % 999 + 1000 = 1005 -> "005"; time ...0042 -> "0042".
  EXPECT_EQ(telemetry_core::ComposeTrackId(98, 5, 1700000000042LL), 980050042);
  // Every part is zero: 0 % 99, 0 % 999 and the last four digits of 10000.
  EXPECT_EQ(telemetry_core::ComposeTrackId(0, 0, 10000), 0);
  EXPECT_EQ(telemetry_core::ComposeTrackId(99, 999, 9999), 9999);  // wraps to 00, 000
  telemetry_core::SeedTrackId(1);
  for (int i = 0; i < 1000; ++i) {
    int64_t id = telemetry_core::NewTrackId();
    EXPECT_GE(id, 0);
    // The largest parts are 98 (from % 99), 998 (from % 999) and 9999, which join to 989989999.
    EXPECT_LE(id, 989989999);
  }
}
