/*
 * Exercises CaptionPainter, which computes a CaptionGeometry for a frame size, lays the caption
 * out as a CaptionParagraph and paints it through a QPainter. Helpers build a Persian caption with
 * one-second word timings and a style in the test font. They paint into a transparent image and
 * measure the painter's ink by alpha. The tests check that sizes scale with frame height, with 48
 * px at a 1920-high frame, and where the box sits for vertical positions 0, 0.5 and 1. They also
 * cover how the two width rules differ, when a shadow appears, that the active word lands on the
 * right, that shaping uses the loaded font, and that degenerate input draws nothing.
 */
#include "core/utils/caption_layout.h"
#include "core/utils/caption_painter.h"
#include "support/test_fonts.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Opaque white, the default text colour; the highlight test counts only pixels exactly equal to
// this or kRed, so antialiased edges are left out.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
// Opaque dark box colour; its full alpha lets box pixels pass the 128 threshold given to
// inkBounds, so the measured ink is the box.
constexpr QRgb kOpaqueBox = 0xFF202020;

// "I want to speak Persian 123" with a ZWNJ inside the verb and Persian digits.
const QString kPersianCaption = QString::fromUtf8("من می\u200cخواهم فارسی صحبت کنم ۱۲۳");

// Splits the caption at spaces and gives word i the span [i, i+1] seconds, e.g. the third word
// runs from 2 to 3; activeWord is the index painted in kRed.
CaptionContent persianContent(std::optional<int> activeWord = std::nullopt)
{
    const QStringList pieces = kPersianCaption.split(QLatin1Char(' '));
    QList<TimedCaptionWord> words;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        words.append({pieces.at(i), double(i), double(i + 1)});
    return {kPersianCaption, words, activeWord};
}

// Every test uses size 48 in the test family with kRed for the active word; v is the vertical
// position, where 0 is the top, 0.5 the centre and 1 the bottom, as the first test checks.
CaptionStyle style(QRgb background, double v = 0.5, QRgb text = kWhite)
{
    return {.fontFamily = test::persianTestFamily(),
            .fontSize = 48,
            .textColor = text,
            .backgroundColor = background,
            .activeWordColor = kRed,
            .verticalPosition = v};
}

QImage paintFrame(const CaptionPainter &painter, QSize size, const CaptionContent &content)
{
    // A fully transparent premultiplied image means any pixel with nonzero alpha came from the
    // painter.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size), content);
    return image;
}

// Bounds of the pixels whose alpha passes the test.
QRect inkBounds(const QImage &image, int minAlpha = 1)
{
    // An empty QRect united with a pixel becomes that pixel, so bounds grows from nothing; if no
    // pixel qualifies, a null rectangle is returned.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        // Both ARGB32 formats store one QRgb per pixel, and alpha is stored as is, so
        // premultiplication does not affect the alpha tests.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) >= minAlpha)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int maxAlpha(const QImage &image)
{
    int result = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            result = std::max(result, qAlpha(line[x]));
    }
    return result;
}

// Alpha-weighted mean pixel position; an image without ink returns the origin instead of dividing
// by zero.
QPointF alphaCentroid(const QImage &image)
{
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double a = qAlpha(line[x]);
            sum += a;
            sx += a * x;
            sy += a * y;
        }
    }
    return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF();
}

// Each edge is checked on its own, so a box of the right size but shifted still fails.
void expectNear(const QRectF &actual, const QRectF &expected, double tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

} // namespace

// Each vertical position is painted at 1080x1920 and at 720x1280. The first frame has scale 1 and
// becomes the reference, so the second must be the same box times 2/3, e.g. font 48 becomes 32 and
// margin 40 becomes about 26.67.
TEST(CaptionPainterTest, BoxFollowsThePlacementRuleAtEveryFrameSize)
{
    const struct
    {
        QSize frame;
        double scale;
    } frames[] = {{{1080, 1920}, 1.0}, {{720, 1280}, 1280.0 / 1920.0}};

    for (double v : {0.0, 0.5, 1.0}) {
        // Reset for each v, so boxes are compared only across frame sizes, never across positions.
        std::optional<CaptionGeometry> reference;
        for (const auto &f : frames) {
            SCOPED_TRACE(QStringLiteral("v=%1 frame=%2x%3").arg(v).arg(f.frame.width()).arg(f.frame.height()).toStdString());
            const CaptionPainter painter(style(kOpaqueBox, v), CaptionWidthRule::WrapText);
            const std::optional<CaptionGeometry> g = painter.geometry(QSizeF(f.frame), persianContent(1));
            ASSERT_TRUE(g);
            EXPECT_DOUBLE_EQ(g->fontSize, 48 * f.scale);
            EXPECT_EQ(g->lineCount, 1);
            // The edge margin scales like the font: 40 at a 1920-high frame.
            const double margin = 40 * f.scale;
            EXPECT_DOUBLE_EQ(g->box.center().x(), f.frame.width() / 2.0);
            if (v == 0.0)
                EXPECT_NEAR(g->box.top(), margin, 1e-9);
            else if (v == 1.0)
                EXPECT_NEAR(g->box.bottom(), f.frame.height() - margin, 1e-9);
            else
                EXPECT_NEAR(g->box.center().y(), f.frame.height() / 2.0, 1e-9);

            // The box is the same caption, scaled.
            if (!reference)
                reference = g;
            EXPECT_NEAR(g->box.width(), reference->box.width() * f.scale, 1e-6);
            EXPECT_NEAR(g->box.height(), reference->box.height() * f.scale, 1e-6);

            // What lands in the image is that box: the rounded box's ink fills it.
            const QImage image = paintFrame(painter, f.frame, persianContent(1));
            // Alpha 128 ignores the antialiased fringe of the rounded corners, and the 1 px
            // tolerance absorbs rounding of the box edges to pixels.
            expectNear(QRectF(inkBounds(image, 128)), g->box, 1.0);
        }
    }
}

TEST(CaptionPainterTest, LandscapeFrameScalesByHeight)
{
    const CaptionPainter painter(style(kOpaqueBox, 1.0), CaptionWidthRule::WrapText);
    const std::optional<CaptionGeometry> g = painter.geometry(QSizeF(1920, 1080), persianContent());
    ASSERT_TRUE(g);
    // At 1920x1080 the scale is 1080/1920 = 0.5625, so 48 becomes 27, horizontal padding 18
    // implies a base of 32, and the 40 margin becomes 22.5 above the bottom edge.
    EXPECT_DOUBLE_EQ(g->fontSize, 27);
    EXPECT_DOUBLE_EQ(g->paddingH, 18);
    EXPECT_NEAR(g->box.bottom(), 1080 - 22.5, 1e-9);
}

TEST(CaptionPainterTest, FractionalFontSizeIsKept)
{
    // A 337.5 x 600 preview of size 60: text size 18.75, which QFont cannot hold as pixels.
    CaptionStyle s = style(kOpaqueBox);
    s.fontSize = 60;
    const CaptionPainter painter(s, CaptionWidthRule::LimitBox);
    // The scale is 600/1920 = 0.3125: size 60 gives 18.75, vertical padding 7.8125, and under
    // LimitBox the box is at most 0.85 x 337.5 = 286.875 wide.
    const std::optional<CaptionGeometry> g = painter.geometry(QSizeF(337.5, 600), persianContent());
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->fontSize, 18.75);
    EXPECT_DOUBLE_EQ(g->paddingV, 7.8125);
    EXPECT_LE(g->box.width(), 286.875 + 1e-9);

    CaptionParagraph paragraph = painter.paragraph(18.75, persianContent());
    paragraph.layout(1000);
    const QList<QGlyphRun> runs = paragraph.textLayout().glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    // The paragraph may shape at another pixel size and rescale; the raw font's pixel size times
    // paragraph.scale() must give back exactly 18.75.
    EXPECT_DOUBLE_EQ(runs.first().rawFont().pixelSize() * paragraph.scale(), 18.75);

    // Twice the size is twice as wide and high: the fraction is not rounded away.
    CaptionParagraph doubled = painter.paragraph(37.5, persianContent());
    doubled.layout(2000);
    EXPECT_NEAR(doubled.longestLine(), 2 * paragraph.longestLine(), 1e-6);
    EXPECT_NEAR(doubled.height(), 2 * paragraph.height(), 1e-6);
}

TEST(CaptionPainterTest, WidthRulesDifferOnlyForLongCaptions)
{
    const CaptionPainter render(style(kOpaqueBox), CaptionWidthRule::WrapText);
    const CaptionPainter preview(style(kOpaqueBox), CaptionWidthRule::LimitBox);
    const QSizeF frame(1080, 1920);

    const std::optional<CaptionGeometry> shortRender = render.geometry(frame, persianContent());
    const std::optional<CaptionGeometry> shortPreview = preview.geometry(frame, persianContent());
    ASSERT_TRUE(shortRender && shortPreview);
    EXPECT_EQ(shortRender->box, shortPreview->box);

    // Four copies of the caption joined by single spaces, with no word timings, so it is long
    // enough to need wrapping at 1080 wide.
    const CaptionContent longCaption{(kPersianCaption + QLatin1Char(' ')).repeated(4).trimmed(), {}, std::nullopt};
    const std::optional<CaptionGeometry> longRender = render.geometry(frame, longCaption);
    const std::optional<CaptionGeometry> longPreview = preview.geometry(frame, longCaption);
    ASSERT_TRUE(longRender && longPreview);
    EXPECT_GT(longRender->lineCount, 1);
    // WrapText limits the text to 0.85 x 1080 = 918 and adds padding outside it, while LimitBox
    // keeps the whole box within 918, so its text wraps at least as often.
    EXPECT_LE(longRender->box.width() - 2 * longRender->paddingH, 0.85 * 1080 + 1e-9);
    EXPECT_LE(longPreview->box.width(), 0.85 * 1080 + 1e-9);
    EXPECT_GE(longPreview->lineCount, longRender->lineCount);
}

TEST(CaptionPainterTest, ShadowOnlyOverATransparentBackground)
{
    // Text drawn fully transparent, so whatever ink remains is box or shadow.
    const QSize frame(1080, 1920);
    const CaptionContent content = persianContent();
    // A background of alpha 0 gets a shadow and one of alpha 1 does not, so the two frames differ
    // only by the shadow.
    const QImage shadowed = paintFrame(CaptionPainter(style(0x00000000, 0.5, 0x00FFFFFF), CaptionWidthRule::WrapText),
                                       frame, content);
    const QImage unshadowed = paintFrame(CaptionPainter(style(0x01000000, 0.5, 0x00FFFFFF), CaptionWidthRule::WrapText),
                                         frame, content);
    EXPECT_LE(maxAlpha(unshadowed), 1);
    const int shadowPeak = maxAlpha(shadowed);
    EXPECT_GT(shadowPeak, 40);
    // The shadow is translucent: its peak alpha is above 40 and at most 0x88, which is 136.
    EXPECT_LE(shadowPeak, 0x88);

    // The shadow sits 2 px right and down of the glyphs and is blurred beyond them.
    const QImage glyphs = paintFrame(CaptionPainter(style(0x00000000, 0.5, kWhite), CaptionWidthRule::WrapText),
                                     frame, content);
    const QImage glyphsOnly = paintFrame(CaptionPainter(style(0x01000000, 0.5, kWhite), CaptionWidthRule::WrapText),
                                         frame, content);
    // Centroids are alpha-weighted, so the blur spreads the ink but leaves its centre 2 px off,
    // within 0.6.
    const QPointF offset = alphaCentroid(shadowed) - alphaCentroid(glyphsOnly);
    EXPECT_NEAR(offset.x(), 2.0, 0.6);
    EXPECT_NEAR(offset.y(), 2.0, 0.6);
    const QRect glyphInk = inkBounds(glyphsOnly, 128);
    const QRect shadowInk = inkBounds(shadowed, 1);
    // The blur must widen the ink by more than 10 px in each dimension beyond the glyph ink at
    // alpha 128.
    EXPECT_GT(shadowInk.width(), glyphInk.width() + 10);
    EXPECT_GT(shadowInk.height(), glyphInk.height() + 10);
    EXPECT_GT(maxAlpha(glyphs), 250); // the text itself is drawn over its shadow
}

TEST(CaptionPainterTest, HighlightedFirstWordLandsOnTheRight)
{
    // Word 0 is first in logical order; in right-to-left Persian its left edge must lie right of
    // 540 = 1080 / 2, with white text further left.
    const CaptionPainter painter(style(0x00000000), CaptionWidthRule::WrapText);
    const QImage image = paintFrame(painter, QSize(1080, 1920), persianContent(0));
    // redRight staying -1 marks that no pixel was exactly kRed; the other starts let the first
    // match set the minimum.
    int redLeft = 1080, redRight = -1, whiteLeft = 1080;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == kRed) {
                redLeft = std::min(redLeft, x);
                redRight = std::max(redRight, x);
            } else if (line[x] == kWhite) {
                whiteLeft = std::min(whiteLeft, x);
            }
        }
    }
    ASSERT_GE(redRight, 0) << "the active word was not drawn in its colour";
    EXPECT_GT(redLeft, 540);
    EXPECT_LT(whiteLeft, redLeft);
}

TEST(CaptionPainterTest, EveryGlyphIsShapedInTheLoadedFont)
{
    const CaptionPainter painter(style(kOpaqueBox), CaptionWidthRule::WrapText);
    CaptionParagraph paragraph = painter.paragraph(48, persianContent(2));
    paragraph.layout(0.85 * 1080);
    const QTextLayout &layout = paragraph.textLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun &run : runs) {
        EXPECT_EQ(run.rawFont().familyName(), test::persianTestFamily());
        // Glyph index 0 is the font's missing-glyph slot, so every nonzero index means the
        // character was found in the font.
        for (quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << "unshaped glyph in " << run.rawFont().familyName().toStdString();
    }
    // Right to left: the first logical character lies right of the last.
    const QTextLine line = layout.lineAt(0);
    // The x of logical position 0 being greater than the x at the text's end means the line runs
    // right to left.
    EXPECT_GT(line.cursorToX(0), line.cursorToX(int(paragraph.text().size())));

    // Contextual forms: BEH alone and BEH starting a word use different glyphs.
    auto firstGlyph = [&](const QString &text) {
        CaptionParagraph p = painter.paragraph(48, {text, {}, std::nullopt});
        p.layout(1000);
        const QList<QGlyphRun> r = p.textLayout().glyphRuns(0, 1);
        return r.isEmpty() || r.first().glyphIndexes().isEmpty() ? 0u : r.first().glyphIndexes().first();
    };
    const quint32 isolated = firstGlyph(QString::fromUtf8("ب"));
    const quint32 initial = firstGlyph(QString::fromUtf8("بد"));
    EXPECT_NE(isolated, 0u);
    EXPECT_NE(initial, 0u);
    // The isolated and initial forms get different glyphs only if the shaper joins the letters
    // within a word.
    EXPECT_NE(isolated, initial);
}

TEST(CaptionPainterTest, NothingToDraw)
{
    // A zero width or height, blank or empty text and font size 0 each give no geometry, and
    // painting empty text or size 0 leaves every pixel transparent.
    const CaptionPainter painter(style(kOpaqueBox), CaptionWidthRule::WrapText);
    EXPECT_FALSE(painter.geometry(QSizeF(0, 0), persianContent()));
    EXPECT_FALSE(painter.geometry(QSizeF(1080, 0), persianContent()));
    EXPECT_FALSE(painter.geometry(QSizeF(1080, 1920), {QStringLiteral("  "), {}, std::nullopt}));
    EXPECT_EQ(maxAlpha(paintFrame(painter, QSize(1080, 1920), {QString(), {}, std::nullopt})), 0);

    CaptionStyle zeroSize = style(kOpaqueBox);
    zeroSize.fontSize = 0;
    EXPECT_FALSE(CaptionPainter(zeroSize, CaptionWidthRule::WrapText).geometry(QSizeF(1080, 1920), persianContent()));
    EXPECT_EQ(maxAlpha(paintFrame(CaptionPainter(zeroSize, CaptionWidthRule::WrapText), QSize(64, 64), persianContent())), 0);
}

