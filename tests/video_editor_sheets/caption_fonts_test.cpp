#include "core/utils/caption_painter.h"
#include "presentation/features/video_editor/style/caption_font_catalogue.h"
#include "presentation/theme/app_fonts.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// The Persian alphabet, the hamza forms and the Arabic kaf and yeh that pasted text often
// carries, the Persian digits and punctuation. A face missing any of them would draw that
// character from the Latin companion or as a box, in the middle of a word.
const QString kPersianCharacters = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی"
                                                  "آأإؤئءۀكي"
                                                  "۰۱۲۳۴۵۶۷۸۹"
                                                  "،؛؟");

} // namespace

TEST(CaptionFonts, EveryOfferedFontDrawsPersianWithAFaceOfItsOwn)
{
    AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
    const QList<CaptionFontEntry> offered = CaptionFontCatalogue::persianFonts() + CaptionFontCatalogue::englishFonts();
    ASSERT_EQ(offered.size(), 13);

    QSet<QString> faces;
    for (const CaptionFontEntry &entry : offered) {
        SCOPED_TRACE(entry.name.toStdString());
        const CaptionStyle style{.fontFamily = entry.name,
                                 .fontSize = 48.0,
                                 .textColor = 0xFFFFFFFF,
                                 .backgroundColor = 0xFF000000,
                                 .activeWordColor = std::nullopt,
                                 .verticalPosition = 0.5};
        // The painter the preview and the renderers share: whatever face it lays out with is
        // what both of them draw.
        const CaptionPainter painter(style, CaptionWidthRule::WrapText);
        CaptionParagraph paragraph = painter.paragraph(48, {kPersianCharacters, {}, std::nullopt});
        paragraph.layout(100000);
        const QList<QGlyphRun> runs = paragraph.textLayout().glyphRuns();
        ASSERT_FALSE(runs.isEmpty());

        // Names of faces reached through a substitution come back in lower case.
        const QRawFont face = runs.first().rawFont();
        const std::string faceName = face.familyName().toLower().toStdString();
        EXPECT_EQ(faceName, AppFonts::resolve(entry.name).first().toLower().toStdString())
            << "the shipped face is not loaded";
        for (const QGlyphRun &run : runs) {
            EXPECT_EQ(run.rawFont().familyName().toLower().toStdString(), faceName)
                << "a character fell back to another face";
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u);
        }
        for (const QChar c : kPersianCharacters)
            EXPECT_TRUE(face.supportsCharacter(c)) << "no glyph for U+" << std::hex << int(c.unicode());
        faces.insert(face.familyName().toLower());
    }
    EXPECT_EQ(faces.size(), offered.size()) << "two offered fonts draw with the same face";
}
