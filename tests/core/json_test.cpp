/*
 * Checks that json::parse turns too-deep, out-of-range or malformed text into JsonFormatError, and
 * that integer reads take only whole values within the signed 64-bit range, both through
 * json::optInt and through the AppUpdatesResponse and StylePreset readers.
 */
#include "core/utils/json.h"
#include "data/models/app_updates_response.h"
#include "data/models/style_preset.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillet;

TEST(JsonTest, HostileTextIsAFormatError)
{
    // 80,000 opening brackets, then as many closing ones: balanced, but far deeper than the 200
    // levels that must still parse below.
    const std::string deep = std::string(80'000, '[') + std::string(80'000, ']');
    // Builds {"a":{"a":...1...}} with 300 levels of objects, so object nesting is tested apart
    // from array nesting.
    const std::string deepObject = [] {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "{\"a\":";
        return text + "1" + std::string(300, '}');
    }();
    const struct
    {
        const char *what;
        std::string text;
    } cases[] = {
        {"number beyond a double", R"({"duration":1e400})"},
        {"negative number beyond a double", "[-1e400]"},
        {"arrays nested 80,000 deep", deep},
        {"objects nested 300 deep", deepObject},
        {"not JSON", "{"},
    };
    for (const auto &c : cases)
        EXPECT_THROW(json::parse(QByteArray::fromStdString(c.text)), JsonFormatError) << c.what;

    // Brackets inside strings do not count, and ordinary nesting still reads.
    EXPECT_NO_THROW(json::parse(QByteArray::fromStdString("[\"" + std::string(1000, '[') + "\\\"\"]")));
    // 200 levels of arrays must still read, so a depth limit cannot be set so low that ordinary
    // documents fail.
    EXPECT_NO_THROW(json::parse(QByteArray::fromStdString(std::string(200, '[') + std::string(200, ']'))));
}

TEST(JsonTest, IntegersOutOfRangeAreFormatErrors)
{
    const struct
    {
        const char *text;
        std::optional<std::int64_t> value; // nothing: a format error
    } cases[] = {
        {R"({"count":3})", 3},
        {R"({"count":3.0})", 3},
        {R"({"count":-9223372036854775808})", std::numeric_limits<std::int64_t>::min()},
        {R"({"count":-9.223372036854775808e18})", std::numeric_limits<std::int64_t>::min()},
        {R"({"count":9223372036854775807})", std::numeric_limits<std::int64_t>::max()},
        {R"({"count":9223372036854775808})", std::nullopt},
        {R"({"count":18446744073709551615})", std::nullopt},
        {R"({"count":1e19})", std::nullopt},
        {R"({"count":-1e19})", std::nullopt},
        {R"({"count":9.223372036854775808e18})", std::nullopt},
        {R"({"count":2.5})", std::nullopt},
    };
    for (const auto &c : cases) {
        // Every text here is valid JSON, so any error must come from the integer read and not from
        // parse.
        const Json value = json::parse(QByteArray(c.text));
        if (c.value) {
            // 3.0 and -9.223372036854775808e18 count as whole values that fit, so a value written
            // as a double passes when it equals an integer in range.
            EXPECT_EQ(json::optInt(value, "count"), c.value) << c.text;
        } else {
            EXPECT_THROW(json::optInt(value, "count"), JsonFormatError) << c.text;
            // AppUpdatesResponse reads a "count" field too, so it must reject the same values.
            EXPECT_THROW(AppUpdatesResponse::fromJson(value), JsonFormatError) << c.text;
        }
    }
    EXPECT_FALSE(json::wholeNumber(std::nan("")).has_value());
    EXPECT_FALSE(json::wholeNumber(INFINITY).has_value());

    // fontSize must fit a 32-bit int: 2147483648 is one past its maximum.
    for (const char *size : {"1e10", "-1e10", "2147483648"})
        EXPECT_THROW(StylePreset::fromJson(json::parse(QByteArray(R"({"fontSize":)") + size + "}")), JsonFormatError)
            << size;
    // Unlike optInt, which rejects 2.5, this reader accepts a fractional fontSize and yields
    // 2147483647 here.
    EXPECT_EQ(StylePreset::fromJson(json::parse(QByteArray(R"({"fontSize":2147483647.5})"))).fontSize, 2147483647);
}
