/*
 * Checks the colour helpers the style sheets rely on: RGB to HSV and back, opacity to alpha,
 * relative luminance, and parsing and formatting of hex codes. Each test runs a table of inputs
 * through one function and compares the results with known values. A change in rounding or in the
 * accepted input therefore shows up as a named failing case.
 */
#include "presentation/features/video_editor/style/caption_color_presets.h"
#include "presentation/features/video_editor/style/hex_color.h"
#include "presentation/features/video_editor/style/hsv_color.h"

#include <gtest/gtest.h>

using namespace quillet;

// The 39 text and background presets must all come back bit for bit after fromRgb and toRgb, with
// each preset's own alpha passed back in.
TEST(HsvColor, EveryPresetSurvivesTheRoundTripExactly)
{
    QList<QRgb> presets = CaptionColorPresets::textColors();
    presets << CaptionColorPresets::backgroundColors();
    ASSERT_EQ(presets.size(), 39);
    for (const QRgb preset : presets) {
        const HsvColor hsv = HsvColor::fromRgb(preset);
        EXPECT_EQ(hsv.toRgb(qAlpha(preset)), preset) << std::hex << preset;
    }
}

TEST(HsvColor, ConvertsAsTheUsualModelAndGivesGreysHueZero)
{
    struct Case
    {
        QRgb rgb;
        double hue, saturation, value;
    } cases[] = {
        {0xFFFF0000, 0, 1, 1},           {0xFF00FF00, 120, 1, 1},    {0xFF0000FF, 240, 1, 1},
        {0xFFFF00FF, 300, 1, 1},         {0xFFFF8800, 32, 1, 1},     {0xFF808080, 0, 0, 128 / 255.0},
        {0xFFFFFFFF, 0, 0, 1},           {0xFF000000, 0, 0, 0},      {0xFFFF0080, 329.88235294, 1, 1},
    };
    // Hue is in degrees from 0 to 360, and saturation and value run from 0 to 1. For 0xFFFF8800
    // the hue is 60 times 0x88/255, which is 32. For 0xFFFF0080 it is 360 minus 60 times 128/255,
    // about 329.882. Greys, white and black get hue 0.
    for (const Case &c : cases) {
        const HsvColor hsv = HsvColor::fromRgb(c.rgb);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-6) << std::hex << c.rgb;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-9) << std::hex << c.rgb;
        EXPECT_NEAR(hsv.value, c.value, 1e-9) << std::hex << c.rgb;
    }
    // Hue 360 is red again, and a grey keeps whatever hue it is given.
    EXPECT_EQ((HsvColor{360, 1, 1}.toRgb()), 0xFFFF0000u);
    // With saturation 0 the hue has no effect: value 0.5 gives 127.5 per channel, rounded to 0x80.
    EXPECT_EQ((HsvColor{200, 0, 0.5}.toRgb()), 0xFF808080u);
    // The alpha argument becomes the top byte; without it the result is opaque, as the two lines
    // above show.
    EXPECT_EQ((HsvColor{0, 1, 1}.toRgb(0x80)), 0x80FF0000u);
}

TEST(HsvColor, OpacityBecomesAlphaRoundedToTheNearestStep)
{
    // Alpha is the opacity times 255, rounded, after clamping to the range 0 to 1. So 0.3 gives
    // 76.5, rounded to 77; 0.5 gives 128; 1.4 gives 255; and -1 gives 0.
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.3, 77}, {0.5, 128}, {0.6, 153}, {1.0, 255}, {1.4, 255}, {-1, 0}};
    for (const auto &[opacity, alpha] : cases)
        EXPECT_EQ(alphaFromOpacity(opacity), alpha) << opacity;
}

TEST(HsvColor, LuminanceSplitsLightFromDarkColours)
{
    // 0.5 is the split point here: white and yellow fall above it, while mid grey and pure red
    // fall below.
    EXPECT_GT(relativeLuminance(0xFFFFFFFF), 0.5);
    EXPECT_GT(relativeLuminance(0xFFFFEB3B), 0.5);
    EXPECT_LT(relativeLuminance(0xFF757575), 0.5); // mid grey is darker than it looks in gamma space
    EXPECT_LT(relativeLuminance(0xFFFF0000), 0.5);
    EXPECT_DOUBLE_EQ(relativeLuminance(0x00FFFFFF), 1.0); // opacity ignored
}

TEST(HexColor, ParsesOnlyExactlySixOrEightDigits)
{
    struct Case
    {
        const char *text;
        bool withAlpha;
        std::optional<QRgb> color;
    } cases[] = {
        {"ff8800", false, 0xFFFF8800},      {"#FF8800", false, 0xFFFF8800},   {"  #ff8800 ", false, 0xFFFF8800},
        {"##ff88#00", false, 0xFFFF8800},   {"80FF0000", true, 0x80FF0000},   {"#00000000", true, 0x00000000},
        {"ff8800", true, std::nullopt},     {"80FF0000", false, std::nullopt}, {"GG0000", false, std::nullopt},
        {"+FF000", false, std::nullopt},    {"0x1234", false, std::nullopt},   {"FF 000", false, std::nullopt},
        {"-fffff", false, std::nullopt},    {"", false, std::nullopt},         {"FF880", false, std::nullopt},
        {"0xFF8800", true, std::nullopt},   {"١٢٣٤٥٦", false, std::nullopt},
    };
    // A code is accepted with exactly six digits, or eight in alpha mode, once whitespace and
    // every '#' are removed, even a '#' between digits. A code is rejected for the wrong length
    // for its mode, non-hex letters, signs, a 0x prefix, inner spaces, an empty string, or
    // Arabic-Indic digits.
    for (const Case &c : cases)
        EXPECT_EQ(HexColor::parse(QString::fromUtf8(c.text), c.withAlpha), c.color) << c.text << " " << c.withAlpha;
}

TEST(HexColor, FormatsUpperCaseZeroPaddedWithOrWithoutAlpha)
{
    // Eight digits put alpha first, while six digits drop alpha entirely, as 0x80FF0000 shows;
    // digits gives the same text without the '#'.
    EXPECT_EQ(HexColor::format(0x99000000, true), QStringLiteral("#99000000"));
    EXPECT_EQ(HexColor::format(0xFFFFFFFF, false), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(HexColor::format(0x80FF0000, false), QStringLiteral("#FF0000"));
    EXPECT_EQ(HexColor::format(0x00000000, true), QStringLiteral("#00000000"));
    EXPECT_EQ(HexColor::digits(0x0A0B0C0D, true), QStringLiteral("0A0B0C0D"));
}
