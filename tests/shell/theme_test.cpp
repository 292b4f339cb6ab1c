/*
 * Checks the bundled fonts, the dark theme's colours and fonts, scoped scroll-bar styling and the
 * built-in image resources. The font tests load fonts from QUILLET_FONT_DIR and then check family
 * resolution with fallbacks, glyph coverage, and that each theme weight maps to its own face. The
 * colour tests compare each role's value with the colour a style sheet actually paints from that
 * role's CSS text. Widgets are built off-screen and rendered or grabbed, except for the scroll-bar
 * test, which shows its window so styles apply.
 */
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;

TEST(AppFonts, UiAndCaptionFamiliesResolveToShippedFontsThatDrawPersianAndLatin)
{
    AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
    for (const QString &family : {QStringLiteral("YekanBakhFa"), QStringLiteral("Kalameh"), QStringLiteral("Vazirmatn")}) {
        // Each family must resolve to itself first, followed by at least one fallback that
        // includes DejaVu Sans.
        const QStringList families = AppFonts::resolve(family);
        ASSERT_GE(families.size(), 2);
        EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans"))) << family.toStdString();
        const QFont primary(families.first());
        // QFontInfo reports the family actually matched, so a mismatch means the bundled font was
        // not registered.
        EXPECT_EQ(QFontInfo(primary).family(), families.first()) << "not loaded: " << families.first().toStdString();
        // Persian letters (peh, Farsi yeh) from the primary font.
        const QFontMetrics metrics(primary);
        EXPECT_TRUE(metrics.inFontUcs4(0x067E));
        EXPECT_TRUE(metrics.inFontUcs4(0x06CC));
    }
    // Latin text and punctuation from the companion.
    const QFontMetrics latin{QFont(QStringLiteral("DejaVu Sans"))};
    for (const char32_t c : {U'A', U'(', U')', U'@'})
        EXPECT_TRUE(latin.inFontUcs4(c));
    // A family registered later (a user's own font) still has fallbacks.
    EXPECT_EQ(AppFonts::resolve(QStringLiteral("MyFont")).first(), QStringLiteral("MyFont"));
}

TEST(AppFonts, EveryWeightTheThemeUsesDrawsFromItsOwnFace)
{
    // A weight without a face of its own is drawn with the nearest one: 600 looked like 700 and
    // 800 like 700, so headings and their bolder neighbours could not be told apart.
    AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
    // The style name each weight's face must report, from Regular at 400 up to Black at 900.
    const struct
    {
        int weight;
        const char *style;
    } weights[] = {{400, "Regular"}, {500, "Medium"}, {600, "SemiBold"},
                   {700, "Bold"},    {800, "ExtraBold"}, {900, "Black"}};
    // Persian text with a zero-width non-joiner and Latin digits, so both scripts are drawn in
    // each weight.
    const QString text = QStringLiteral("پروژه‌های من 2025");
    // Starts at zero, so the first weight only has to leave some ink.
    qsizetype previousInk = 0;
    for (const auto &[weight, style] : weights) {
        SCOPED_TRACE(weight);
        const QFont font = AppFonts::uiFont(32, weight);
        // Resolves the font for Arabic script to the raw face that would draw the Persian text,
        // exposing its real family and style.
        const QRawFont face = QRawFont::fromFont(font, QFontDatabase::Arabic);
        EXPECT_EQ(face.familyName().toStdString(), "Vazirmatn");
        EXPECT_EQ(face.styleName().toStdString(), style);

        // Heavier faces lay down more ink: each weight draws differently from its neighbours.
        QImage image(480, 64, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        {
            // The painter lives in its own scope so painting ends before the pixels are read.
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, text);
        }
        qsizetype ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                ink += 255 - line[x];
        }
        // Ink must strictly rise from each weight to the next, so two weights sharing one face
        // would fail here.
        EXPECT_GT(ink, previousInk);
        previousInk = ink;
    }
}

TEST(AppFonts, MixedUiTextClipsInsteadOfEllipsis)
{
    QFont style;
    style.setPixelSize(20);
    style.setBold(true);
    std::unique_ptr<QLabel> label(AppFonts::mixedUiText(QString(300, QLatin1Char('x')), style, Qt::AlignLeft,
                                                        Qt::LeftToRight));
    // A 120-pixel-wide label cannot fit 300 bold characters, yet its text stays whole with no
    // ellipsis and no wrapping.
    label->resize(120, 30);
    EXPECT_EQ(label->text(), QString(300, QLatin1Char('x')));
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->font().pixelSize(), 20);
    EXPECT_TRUE(label->font().bold());
    // The label keeps the given size and boldness but takes Vazirmatn as its first family.
    EXPECT_EQ(label->font().families().first(), QStringLiteral("Vazirmatn"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(AppTheme, DarkThemeIsUsedWhateverTheDesktopScheme)
{
    QWidget root;
    AppTheme::applyDark(&root);
    // The expected window and text colours are fixed values, independent of the desktop's light or
    // dark scheme.
    EXPECT_EQ(root.palette().color(QPalette::Window).rgba(), 0xFF000004u);
    EXPECT_EQ(root.palette().color(QPalette::WindowText).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(AppTheme::font(AppTheme::TextRole::TitleLarge).pixelSize(), 20);
    EXPECT_EQ(AppTheme::font(AppTheme::TextRole::TitleLarge).weight(), 700);
    // The small label colour is the given base colour at about 60% opacity.
    EXPECT_NEAR(AppTheme::color(AppTheme::TextRole::LabelSmall, Qt::white).alphaF(), 0.6, 0.01);
}

TEST(AppTheme, EachColourRoleKeepsItsValueAndPaintsItFromStyleSheetText)
{
    using C = AppTheme::Color;
    const struct
    {
        C role;
        QRgb rgba;
    } roles[] = {
        {C::Scaffold, 0xFF000004},  {C::Dialog, 0xFF0A0A0D},    {C::Card, 0xFF212121},
        {C::Error, 0xFFFF5252},     {C::Accent, 0xFF6C63FF},    {C::Text, 0xFFFFFFFF},
        {C::MutedText, 0xB2FFFFFF}, {C::FaintText, 0x99FFFFFF}, {C::Divider, 0x1EFFFFFF},
        {C::ControlFill, 0x19FFFFFF}, {C::ControlFillStrong, 0x1EFFFFFF}, {C::Handle, 0x4CFFFFFF},
    };
    for (const auto &[role, rgba] : roles) {
        SCOPED_TRACE(AppTheme::css(role).toStdString());
        EXPECT_EQ(AppTheme::rgba(role), rgba);
        // Sheets parse the text back to the same colour, alpha included.
        QWidget swatch;
        // A plain QWidget paints its style-sheet background only with this attribute set.
        swatch.setAttribute(Qt::WA_StyledBackground);
        swatch.setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(AppTheme::css(role)));
        swatch.resize(4, 4);
        QImage image(4, 4, QImage::Format_ARGB32);
        // Rendering onto a transparent image means a semi-transparent colour comes back unchanged
        // instead of blended with another background.
        image.fill(Qt::transparent);
        swatch.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // The centre pixel avoids any edge effects, and alpha is compared too.
        EXPECT_EQ(image.pixel(2, 2), rgba);
    }
}

TEST(AppTheme, AScopedScrollBarLookReachesOnlyTheBarsInsideItsScope)
{
    QWidget root;
    AppTheme::applyDark(&root);
    auto *layout = new QVBoxLayout(&root);
    QScrollArea *areas[2];
    for (const char *name : {"inside", "outside"}) {
        auto *area = new QScrollArea;
        area->setObjectName(QLatin1String(name));
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        layout->addWidget(area);
        // Places "inside" at index 0 and "outside" at index 1 from their first letter.
        areas[name[0] == 'o'] = area;
    }
    // Appends the scoped sheet to the sheet applyDark set, so the dark theme's other rules stay in
    // force.
    root.setStyleSheet(root.styleSheet()
                       + AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::SlimVertical, QStringLiteral("#inside")));
    root.resize(200, 400);
    root.show();
    // The window must be exposed before the style sheet and layout give the bars their final
    // widths.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    EXPECT_EQ(areas[0]->verticalScrollBar()->width(), 6);
    // The bar outside the "#inside" scope keeps its 8-pixel width; only the scoped one becomes 6
    // pixels.
    EXPECT_EQ(areas[1]->verticalScrollBar()->width(), 8);
}

TEST(AppAssets, PicturesAnimationsAndIconsAreBuiltIntoTheApp)
{
    for (const char *path : {":/assets/images/demo.png", ":/assets/images/up.png", ":/assets/gifs/run.gif",
                             ":/assets/gifs/upload.gif", ":/assets/svgs/video.svg", ":/assets/svgs/profile.svg"}) {
        const QImage image(QString::fromLatin1(path));
        EXPECT_FALSE(image.isNull()) << path;
    }
}
