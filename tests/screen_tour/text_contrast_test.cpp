#include "support/text_contrast.h"

#include "presentation/theme/app_fonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quillet;
using namespace quillet::test;

// The measure the tour relies on: a short anti-aliased text on a plain fill reads as the text's
// own contrast, not as the contrast of the blended pixels at its edges.
TEST(TextContrast, ReadsTheTextColourAgainstTheFillBehindIt)
{
    struct Case
    {
        QRgb text;
        QRgb fill;
        bool readable;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 0xFF000000, true},  // white on black
        {0xFF000000, 0xFFFFFFFF, true},  // a white button's black text
        {0xFF000000, 0xFF1C1C1F, false}, // black on the dark card
        {0xFF8A8A8A, 0xFF0A0A0D, true},  // grey on the page
        {0xFF3A3A3A, 0xFF0A0A0D, false}, // dark grey on the page
    };
    for (const Case &c : cases) {
        QImage image(240, 48, QImage::Format_RGB32);
        image.fill(c.fill);
        QPainter painter(&image);
        painter.setFont(AppFonts::uiFont(13));
        painter.setPen(QColor::fromRgba(c.text));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Cancel  بستن"));
        painter.end();
        const double expected = contrastRatio(c.text, c.fill);
        const double measured = paintedTextContrast(image, image.rect());
        EXPECT_NEAR(measured, expected, expected * 0.15) << std::hex << c.text << " on " << c.fill;
        EXPECT_EQ(measured >= 3.0, c.readable) << std::hex << c.text << " on " << c.fill;
    }
    EXPECT_NEAR(contrastRatio(0xFFFFFFFF, 0xFF000000), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(0xFF777777, 0xFFFFFFFF), 4.48, 0.01);
}
