#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;

TEST(AppFonts, UiAndCaptionFamiliesResolveToShippedFontsThatDrawPersianAndLatin)
{
    AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
    for (const QString &family : {QStringLiteral("YekanBakhFa"), QStringLiteral("Kalameh"), QStringLiteral("Vazirmatn")}) {
        const QStringList families = AppFonts::resolve(family);
        ASSERT_GE(families.size(), 2);
        EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans"))) << family.toStdString();
        const QFont primary(families.first());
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

TEST(AppFonts, MixedUiTextClipsInsteadOfEllipsis)
{
    QFont style;
    style.setPixelSize(20);
    style.setBold(true);
    std::unique_ptr<QLabel> label(AppFonts::mixedUiText(QString(300, QLatin1Char('x')), style, Qt::AlignLeft,
                                                        Qt::LeftToRight));
    label->resize(120, 30);
    EXPECT_EQ(label->text(), QString(300, QLatin1Char('x')));
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->font().pixelSize(), 20);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().families().first(), QStringLiteral("Noto Sans Arabic"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(AppTheme, DarkThemeIsUsedWhateverTheDesktopScheme)
{
    QWidget root;
    AppTheme::applyDark(&root);
    EXPECT_EQ(root.palette().color(QPalette::Window).rgba(), 0xFF000004u);
    EXPECT_EQ(root.palette().color(QPalette::WindowText).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(AppTheme::font(AppTheme::TextRole::TitleLarge).pixelSize(), 20);
    EXPECT_EQ(AppTheme::font(AppTheme::TextRole::TitleLarge).weight(), 700);
    EXPECT_NEAR(AppTheme::color(AppTheme::TextRole::LabelSmall, Qt::white).alphaF(), 0.6, 0.01);
}

TEST(AppAssets, PicturesAnimationsAndIconsAreBuiltIntoTheApp)
{
    for (const char *path : {":/assets/images/demo.png", ":/assets/images/up.png", ":/assets/gifs/run.gif",
                             ":/assets/gifs/upload.gif", ":/assets/svgs/video.svg", ":/assets/svgs/profile.svg"}) {
        const QImage image(QString::fromLatin1(path));
        EXPECT_FALSE(image.isNull()) << path;
    }
}
