/*
 * Checks CaptionLayout's pure helpers: the design scale and font clamp, metrics proportional to
 * font size, and the text shadow rule. It also checks the coloured word runs of a caption and the
 * vertical placement of the caption box.
 */
#include "core/utils/caption_layout.h"
#include "core/utils/caption_paragraph.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace quillet;

TEST(CaptionLayoutTest, DesignScaleAndFontSizeClamp)
{
    const struct
    {
        double width, height, scale;
    } scales[] = {{1080, 1920, 1.0}, {720, 1280, 1280.0 / 1920.0}, {540, 0, 0.5}, {1920, 1080, 0.5625}, {0, 0, 0.0}};
    for (const auto &c : scales)
        EXPECT_DOUBLE_EQ(CaptionLayout::designScale(c.width, c.height), c.scale) << c.width << "x" << c.height;

    // Font sizes are clamped into the range 40 to 250.
    EXPECT_EQ(CaptionLayout::clampFontSize(30), 40);
    EXPECT_EQ(CaptionLayout::clampFontSize(300), 250);
    EXPECT_EQ(CaptionLayout::clampFontSize(60), 60);
}

TEST(CaptionLayoutTest, MetricsGrowWithFontSize)
{
    const struct
    {
        double fontSize, paddingH, paddingV, radius, margin;
    } cases[] = {{48, 32, 20, 24, 40}, {96, 64, 40, 48, 80}, {18.75, 12.5, 7.8125, 9.375, 15.625}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fontSize);
        EXPECT_DOUBLE_EQ(CaptionLayout::scaledPaddingH(c.fontSize), c.paddingH);
        EXPECT_DOUBLE_EQ(CaptionLayout::scaledPaddingV(c.fontSize), c.paddingV);
        EXPECT_DOUBLE_EQ(CaptionLayout::scaledBorderRadius(c.fontSize), c.radius);
        EXPECT_DOUBLE_EQ(CaptionLayout::scaledMarginFromEdge(c.fontSize), c.margin);
    }
}

TEST(CaptionLayoutTest, ShadowOnlyOverAFullyTransparentBackground)
{
    // A shadow appears only when the background's alpha is zero. Its blur is an eighth of the font
    // size: 6 at 48 and 12 at 96.
    const QList<CaptionTextShadow> shadows = CaptionLayout::textShadows(0x00FFFFFF, 48);
    ASSERT_EQ(shadows.size(), 1);
    EXPECT_EQ(shadows.first().color, 0x88000000u);
    EXPECT_EQ(shadows.first().offset, QPointF(2, 2));
    EXPECT_DOUBLE_EQ(shadows.first().blurRadius, 6);
    EXPECT_DOUBLE_EQ(CaptionLayout::textShadows(0x00000000, 96).first().blurRadius, 12);
    EXPECT_TRUE(CaptionLayout::textShadows(0x01FFFFFF, 48).isEmpty());
    EXPECT_TRUE(CaptionLayout::textShadows(0xFF000000, 48).isEmpty());
}

TEST(CaptionLayoutTest, TextRunsHighlightOneWord)
{
    const QList<TimedCaptionWord> words = {{"a", 0, 1}, {"bb", 1, 2}, {"c", 2, 3}};
    QTextCharFormat base;
    base.setForeground(QColor(Qt::white));
    const QRgb red = 0xFFFF0000;

    auto describe = [](const QList<CaptionTextRun> &runs) {
        QStringList parts;
        for (const CaptionTextRun &run : runs)
            parts.append(run.text + QLatin1Char('=') + run.format.foreground().color().name());
        return parts.join(QLatin1Char('|'));
    };
    // Words become runs joined by single-space runs, and only the run at the index takes the
    // colour. An index past the words or a missing colour leaves every run in the base colour. A
    // missing index or an empty word list gives the text whole.
    const struct
    {
        const char *name;
        std::optional<QRgb> color;
        std::optional<int> index;
        QString text;
        const char *expected;
    } cases[] = {
        {"active word in its colour", red, 1, "a bb c", "a=#ffffff| =#ffffff|bb=#ff0000| =#ffffff|c=#ffffff"},
        {"index past the words", red, 7, "a bb c", "a=#ffffff| =#ffffff|bb=#ffffff| =#ffffff|c=#ffffff"},
        {"no colour keeps the base colour", std::nullopt, 0, "a bb c", "a=#ffffff| =#ffffff|bb=#ffffff| =#ffffff|c=#ffffff"},
        {"no index shows the text whole", red, std::nullopt, "different text", "different text=#ffffff"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(CaptionLayout::captionTextSpan(c.color, c.index, base, c.text, words)), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(describe(CaptionLayout::captionTextSpan(red, 0, base, "text", {})), QStringLiteral("text=#ffffff"));

    // The paragraph form takes the active style whole and ends up with the same text.
    QTextCharFormat active;
    active.setForeground(QColor(Qt::red));
    CaptionParagraph paragraph(QStringLiteral("DejaVu Sans"), 20);
    // The paragraph text is built from the words, not from the string passed beside them.
    CaptionLayout::addCaptionText(paragraph, active, 2, base, "ignored", words);
    EXPECT_EQ(paragraph.text(), QStringLiteral("a bb c"));
}

TEST(CaptionLayoutTest, Placement)
{
    const double height = 1920, box = 100, margin = 40;
    // top turns the returned centre into the box's top edge.
    auto top = [&](double v) { return CaptionLayout::boxCenterY(height, box, margin, v) - box / 2; };
    EXPECT_DOUBLE_EQ(top(0.0), 40);                          // keeps M from the top
    EXPECT_DOUBLE_EQ(top(1.0) + box, height - 40);            // and from the bottom
    EXPECT_DOUBLE_EQ(top(0.5) + box / 2, height / 2);         // centred, no margin
    // Since 1920 - 120 = 1800, the expected tops at 0.25 and 0.75 are 470 and 1350.
    EXPECT_DOUBLE_EQ(top(0.25), (height - (box + 20)) * 0.25 + 20);
    EXPECT_DOUBLE_EQ(top(0.75), (height - (box + 20)) * 0.75);
}
