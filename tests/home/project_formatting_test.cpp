/*
 * Checks the home page's formatting helpers, the three-dot loader's animation maths, and the
 * thumbnail and card widgets, mostly as tables of cases run in a loop that streams each case's
 * input into its failure message. The anonymous-namespace helpers build the shared inputs: an
 * English localization, a bare video record, and caption JSON in the string form captionPreview
 * reads. The widget tests paint through grab(), which starts thumbnail decoding. Because decoding
 * finishes asynchronously, they then poll with QTest::qWaitFor, bounded by kPatienceMs.
 */
#include "presentation/features/home/project_card.h"
#include "presentation/features/home/project_formatting.h"
#include "presentation/features/home/three_dot_loader.h"
#include "presentation/features/home/thumbnail_view.h"

#include "core/utils/json.h"
#include "l10n/app_localizations.h"
#include "presentation/theme/app_theme.h"
#include "support/patience.h"
#include "support/sample_projects.h"
#include "support/text_ends.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using Kind = ProjectFormatting::ThumbnailKind;
using quillet::test::kPatienceMs;

namespace {

// English is the default locale for the formatDate and title checks; the Persian one is looked up
// only where a case gives a Persian expectation.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QStringLiteral("en"));
}

// The record's four trailing optional arguments are left as nullopt, so each test starts from an
// empty record and sets only the fields it checks.
MediaModel video()
{
    return MediaModel(QStringLiteral("clip"), QStringLiteral("video"), std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt);
}

// Every caption entry gets the same 0 to 1 span, so the cases differ only in their text.
Json sentence(const QString &text)
{
    return Json{{"start", 0.0}, {"end", 1.0}, {"text", text.toStdString()}};
}

// captionPreview takes serialized JSON text rather than a Json value, so the case lists are dumped
// to a string first.
QString sentences(const Json &list)
{
    return json::dumpString(list);
}

} // namespace

TEST(ProjectFormatting, ColumnsFollowTheWidthWithinOneToEight)
{
    // The expectations fit the width divided by 220, rounded down and held within 1 to 8. For
    // example, 1000 / 220 is about 4.5 and gives 4, 219.9 gives 0 and is raised to 1, and 9000
    // gives 40 and is capped at 8.
    const std::vector<std::pair<double, int>> cases{
        {0, 1}, {150, 1}, {219.9, 1}, {220, 1}, {440, 2}, {1000, 4}, {1760, 8}, {2000, 8}, {9000, 8}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(ProjectFormatting::columnCount(width), columns) << width;
}

TEST(ProjectFormatting, DatesReadAsDaysAgoForAWeekThenAsLatinDigitDates)
{
    // A fixed now keeps the results independent of the real clock.
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0));
    struct Case
    {
        QDateTime date;
        QString en;
        QString fa;
    };
    // Days are counted in elapsed 24-hour spans, not calendar days: 23 hours back crosses midnight
    // yet still reads Today, while 30 hours back reads Yesterday. From 7 days on, the date is
    // printed as yyyy/MM/dd with Latin digits, even in Persian.
    const std::vector<Case> cases{
        {now, QStringLiteral("Today"), QStringLiteral("امروز")},
        {now.addSecs(-23 * 3600), QStringLiteral("Today"), {}},
        {now.addSecs(-30 * 3600), QStringLiteral("Yesterday"), QStringLiteral("دیروز")},
        {now.addDays(-6), QStringLiteral("6 days ago"), QStringLiteral("6 روز پیش")},
        {now.addDays(-7), QStringLiteral("2026/03/13"), QStringLiteral("2026/03/13")},
        {now.addDays(-400), QStringLiteral("2025/02/13"), {}},
        // A date in the future (a clock set back) is not "-1 days ago".
        {now.addDays(3), QStringLiteral("Today"), QStringLiteral("امروز")},
    };
    const AppLocalizations &fa = lookupAppLocalizations(QStringLiteral("fa"));
    for (const Case &c : cases) {
        EXPECT_EQ(ProjectFormatting::formatDate(c.date, now, english()), c.en) << c.date.toString().toStdString();
        // An empty Persian expectation means the case checks English only.
        if (!c.fa.isEmpty()) {
            EXPECT_EQ(ProjectFormatting::formatDate(c.date, now, fa), c.fa) << c.date.toString().toStdString();
        }
    }
}

TEST(ProjectFormatting, SizeComesFromTheRecordThenTheFileThenZero)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("v.mp4"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Writes 1,572,864 bytes, exactly 1.5 MiB, so a size taken from the file reads 1.5MB.
    out.write(QByteArray(3 * 1048576 / 2, 'x'));
    out.close();

    struct Case
    {
        std::optional<qint64> size;
        std::optional<QString> path;
        QString expected;
    };
    // A positive recorded size wins and is shown in MiB with one decimal: 12897485 / 1048576 is
    // about 12.30, and even 1 byte prints 0.0MB. A zero, absent or negative size falls back to the
    // file's size. With no readable file the result is 0MB, with no decimal.
    const std::vector<Case> cases{
        {12897485, std::nullopt, QStringLiteral("12.3MB")},
        {1048576, file, QStringLiteral("1.0MB")},
        {1, std::nullopt, QStringLiteral("0.0MB")},
        {0, file, QStringLiteral("1.5MB")},
        {std::nullopt, file, QStringLiteral("1.5MB")},
        {0, dir.filePath(QStringLiteral("missing.mp4")), QStringLiteral("0MB")},
        {-5, QString(), QStringLiteral("0MB")},
        {std::nullopt, std::nullopt, QStringLiteral("0MB")},
    };
    for (const Case &c : cases) {
        MediaModel media = video();
        media.size = c.size;
        media.filePath = c.path;
        EXPECT_EQ(ProjectFormatting::fileSize(media), c.expected) << c.size.value_or(-1);
    }
}

TEST(ProjectFormatting, DurationIsMinutesAndSecondsWithUncappedMinutes)
{
    // Milliseconds are truncated to whole seconds and shown as mm:ss. For example, 65999 ms is 65
    // s and reads 01:05, while 7527000 ms is 7527 s, or 125 minutes and 27 seconds, so minutes may
    // run past two digits. Absent and negative durations read 00:00.
    const std::vector<std::pair<std::optional<qint64>, QString>> cases{
        {std::nullopt, QStringLiteral("00:00")}, {0, QStringLiteral("00:00")},  {-1000, QStringLiteral("00:00")},
        {999, QStringLiteral("00:00")},          {65000, QStringLiteral("01:05")}, {65999, QStringLiteral("01:05")},
        {7527000, QStringLiteral("125:27")},
    };
    for (const auto &[ms, text] : cases) {
        MediaModel media = video();
        media.duration = ms;
        EXPECT_EQ(ProjectFormatting::duration(media), text) << ms.value_or(-1);
    }
}

TEST(ProjectFormatting, ThumbnailSourcesAreClassifiedByPrefixLengthAndAlphabet)
{
    const QString base64of100 = QString(100, QLatin1Char('A'));
    const QString base64of101 = QString(101, QLatin1Char('A'));
    // Network needs an http or https scheme in any letter case with something after it. Base64
    // needs more than 100 characters, all from the Base64 alphabet, with '=' padding allowed.
    // Everything else, including empty input and file URLs, counts as File.
    const std::vector<std::pair<QString, Kind>> cases{
        {QStringLiteral("https://host/p.png"), Kind::Network},
        {QStringLiteral("http://host/p.png"), Kind::Network},
        {QStringLiteral("HTTPS://Host/p.png"), Kind::Network}, // the scheme in any case
        {QStringLiteral("http://"), Kind::File},                // no host: not an address
        {QStringLiteral("file://") + base64of101, Kind::File},
        {QStringLiteral("/home/u/thumb.jpg"), Kind::File},
        {base64of100, Kind::File}, // valid Base64 but short: a path
        {base64of101, Kind::Base64},
        {base64of101 + QStringLiteral("=="), Kind::Base64},
        {base64of101 + QStringLiteral("-"), Kind::File}, // a character outside the alphabet
        {base64of101 + QStringLiteral("\n"), Kind::File},
        {QString(), Kind::File},
    };
    for (const auto &[source, kind] : cases)
        EXPECT_EQ(ProjectFormatting::classifyThumbnail(source), kind) << source.left(20).toStdString();
    EXPECT_EQ(ProjectFormatting::thumbnailFilePath(QStringLiteral("file:///a/b.jpg")), QStringLiteral("/a/b.jpg"));

    MediaModel media = video();
    // video() sets no thumbnail, and an empty one is treated the same way; both give the
    // placeholder URL.
    EXPECT_EQ(ProjectFormatting::thumbnailSource(media), ProjectFormatting::placeholderImageUrl());
    media.thumbnailBase64 = QString();
    EXPECT_EQ(ProjectFormatting::thumbnailSource(media), ProjectFormatting::placeholderImageUrl());
    media.thumbnailBase64 = base64of101;
    EXPECT_EQ(ProjectFormatting::thumbnailSource(media), base64of101);
}

TEST(ProjectFormatting, CardValuesFallBackWhenTheRecordLacksThem)
{
    MediaModel media = video();
    media.title = QString();
    // An empty title is replaced by the localized fallback.
    EXPECT_EQ(ProjectFormatting::title(media, english()), QStringLiteral("Untitled Project"));
    // There is no aspect ratio while the dimensions are unset, and none when the height is zero.
    EXPECT_FALSE(ProjectFormatting::aspectRatio(media));
    media.width = 1920;
    media.height = 1080;
    EXPECT_DOUBLE_EQ(*ProjectFormatting::aspectRatio(media), 1920.0 / 1080.0);
    media.height = 0;
    EXPECT_FALSE(ProjectFormatting::aspectRatio(media));
}

TEST(ProjectFormatting, CaptionPreviewTakesEightSentencesWithinFiveHundredCharacters)
{
    // Each kept piece costs its length plus one from a 500-character budget. With 10 characters
    // left the next sentence is dropped; with 19 left it is cut and given "...".
    const QString a600(600, QLatin1Char('a'));
    const QString a489(489, QLatin1Char('b')); // 489 + 1 leaves 10
    const QString a480(480, QLatin1Char('c')); // 480 + 1 leaves 19
    // A character outside the Basic Multilingual Plane, stored as two UTF-16 units.
    const QString emoji = QStringLiteral("\U0001F600");
    // Lands the cut between the halves of a surrogate pair: 483 + 1 used, 16 left.
    QString emojiCut = QString(15, QLatin1Char('x')) + emoji + QStringLiteral("tail");
    // Nine short sentences, to show the cap of eight pieces.
    Json nine = Json::array();
    for (int i = 1; i <= 9; ++i)
        nine.push_back(sentence(QStringLiteral("s%1").arg(i)));

    struct Case
    {
        const char *name;
        Json captions;
        std::optional<QStringList> expected;
    };
    // Input with no non-blank text gives nullopt rather than an empty list. Within an entry,
    // non-blank word texts joined by single spaces replace the entry's own text, and an empty
    // words array falls back to that text. In the emoji case, 484 of 500 units are used and 16
    // remain; the 16th would split the surrogate pair, so the cut stops after the 15 x characters.
    const std::vector<Case> cases{
        {"empty list", Json::array(), std::nullopt},
        {"whitespace only", Json::array({sentence(QStringLiteral("   ")), sentence(QStringLiteral("\n"))}), std::nullopt},
        {"one long sentence is cut at 500", Json::array({sentence(a600)}), QStringList{a600.left(500) + QStringLiteral("...")}},
        {"ten characters left: dropped", Json::array({sentence(a489), sentence(QStringLiteral("does not fit in ten"))}),
         QStringList{a489}},
        {"nineteen left: cut", Json::array({sentence(a480), sentence(QString(30, QLatin1Char('d')))}),
         QStringList{a480, QString(19, QLatin1Char('d')) + QStringLiteral("...")}},
        {"more than eight", nine,
         QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s4"),
                     QStringLiteral("s5"), QStringLiteral("s6"), QStringLiteral("s7"), QStringLiteral("s8")}},
        {"trimmed pieces", Json::array({sentence(QStringLiteral("  hello  ")), sentence(QStringLiteral("world"))}),
         QStringList{QStringLiteral("hello"), QStringLiteral("world")}},
        {"words win over text",
         Json::array({Json{{"text", "ignored"},
                           {"words", Json::array({Json{{"text", "one"}}, Json{{"text", "  "}}, Json::object(),
                                                  Json{{"text", "two"}}})}}}),
         QStringList{QStringLiteral("one two")}},
        {"empty words use the text", Json::array({Json{{"text", "own"}, {"words", Json::array()}}}),
         QStringList{QStringLiteral("own")}},
        {"punctuation inside texts of a longer list",
         [] {
             Json list = Json::array();
             // Brackets, quotes, backslashes and braces inside the texts must survive parsing, and
             // the ten entries also show that the cap of eight holds on longer lists.
             for (int i = 1; i <= 10; ++i)
                 list.push_back(sentence(QStringLiteral("s%1 ],[ \"q\\\\\" {y}").arg(i)));
             return list;
         }(),
         [] {
             QStringList pieces;
             for (int i = 1; i <= 8; ++i)
                 pieces << QStringLiteral("s%1 ],[ \"q\\\\\" {y}").arg(i);
             return pieces;
         }()},
        {"emoji at the cut", Json::array({sentence(QString(483, QLatin1Char('e'))), sentence(emojiCut)}),
         QStringList{QString(483, QLatin1Char('e')), QString(15, QLatin1Char('x')) + QStringLiteral("...")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProjectFormatting::captionPreview(sentences(c.captions)), c.expected) << c.name;

    // Malformed JSON and valid JSON that is not an array both throw JsonFormatError rather than
    // returning nullopt.
    EXPECT_THROW(ProjectFormatting::captionPreview(QStringLiteral("[{\"text\": ")), JsonFormatError);
    EXPECT_THROW(ProjectFormatting::captionPreview(QStringLiteral("{\"text\": \"x\"}")), JsonFormatError);
}

TEST(ThreeDotLoader, DotsPulseInTurn)
{
    // At phase 0 the first dot sits at its rest values, 0.6 scale and 0.4 opacity; at phase 0.5
    // both reach 1.0.
    const auto first = ThreeDotLoader::dotAt(0, 0.0);
    EXPECT_DOUBLE_EQ(first.scale, 0.6);
    EXPECT_DOUBLE_EQ(first.opacity, 0.4);
    const auto peak = ThreeDotLoader::dotAt(0, 0.5);
    EXPECT_DOUBLE_EQ(peak.scale, 1.0);
    EXPECT_DOUBLE_EQ(peak.opacity, 1.0);
    // The third dot is 0.4 ahead: at v = 0.1 it peaks.
    EXPECT_DOUBLE_EQ(ThreeDotLoader::dotAt(2, 0.1).scale, 1.0);
    // Dot 1 is 0.2 ahead, so at 0.8 its phase is 1.0, which wraps to 0 and the rest scale.
    EXPECT_NEAR(ThreeDotLoader::dotAt(1, 0.8).scale, 0.6, 1e-9); // wraps around
}

TEST(ThumbnailView, PictureIsFittedAtTheProjectsAspectRatio)
{
    // In a 200 x 100 area, a 160 x 90 picture scaled to the full height of 100 is 177.78 wide, so
    // centring puts its left edge at 100 - 88.89 = 11.11.
    const QRectF area(0, 0, 200, 100);
    // A 16:9 picture in a 2:1 area: full height, centred.
    EXPECT_EQ(ThumbnailView::pictureRect(area, QSize(160, 90), std::nullopt),
              QRectF(100 - 88.888888888888886, 0, 177.77777777777777, 100));
    // A portrait project: its box is 50 x 100, the picture fills the box's width.
    const QRectF portrait = ThumbnailView::pictureRect(area, QSize(90, 160), 0.5);
    // A 0.5 ratio in that area gives a 50 x 100 box centred at x = 100. The 90 x 160 picture
    // scaled to width 50 is about 88.9 high, which fits within the box.
    EXPECT_NEAR(portrait.width(), 50, 1e-9);
    EXPECT_NEAR(portrait.center().x(), 100, 1e-9);
    EXPECT_LE(portrait.height(), 100);
}

TEST(ThumbnailView, APictureArrivingForAnEarlierSourceIsNotShown)
{
    // A card scrolled out of view is given another project before its picture is decoded.
    ThumbnailView view(std::make_shared<ThumbnailImages>());
    view.resize(160, 90);
    // Only the picture for the second source may emit stateChanged, so the count must end at 1
    // even if the first source's decode completes later.
    int changes = 0;
    QObject::connect(&view, &ThumbnailView::stateChanged, [&] { ++changes; });
    view.setSource(test::SampleProjects::thumbnail(1, QSize(320, 180)), std::nullopt);
    view.grab(); // painted: decoding starts
    view.setSource(test::SampleProjects::thumbnail(2, QSize(320, 180)), 16.0 / 9);
    // Replacing the source drops back to Pending at once, before the new picture is decoded.
    EXPECT_EQ(view.state(), ThumbnailView::State::Pending);
    view.grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.state() == ThumbnailView::State::Picture; }, kPatienceMs));
    QTest::qWait(100); // a short window in which the first, outdated picture may arrive: it changes nothing
    EXPECT_EQ(changes, 1);

    // The same source again keeps the picture; a source that does not decode shows the placeholder.
    view.setSource(view.source(), 16.0 / 9);
    EXPECT_EQ(view.state(), ThumbnailView::State::Picture);
    // 120 'D' characters classify as Base64 by length and alphabet, but they do not decode to an
    // image.
    view.setSource(QString(120, QLatin1Char('D')), std::nullopt);
    view.grab();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.state() == ThumbnailView::State::Placeholder; }, kPatienceMs));
}

TEST(ProjectCard, ACutTitleOrPreviewEndsInTheEllipsisWhereItsOwnWordsRunTo)
{
    // Latin words on a Persian card still read left to right and end on the right; Persian
    // words on an English card end on the left.
    const QString latin = QStringLiteral("THESE CAPTIONS COME FROM THE SERVICE AND GO ON AND ON AND ON");
    const QString persian = QStringLiteral("کالا طلا کالا طلا کالا طلا کالا طلا کالا طلا کالا طلا کالا طلا");
    struct Case
    {
        Qt::LayoutDirection screen;
        QString text;
        test::TextEnd ellipsis;
    };
    for (const Case &c : {Case{Qt::RightToLeft, latin, test::TextEnd::Right},
                          Case{Qt::LeftToRight, latin, test::TextEnd::Right},
                          Case{Qt::RightToLeft, persian, test::TextEnd::Left},
                          Case{Qt::LeftToRight, persian, test::TextEnd::Left}}) {
        SCOPED_TRACE(c.text.left(4).toStdString() + (c.screen == Qt::RightToLeft ? " on a right-to-left card" : ""));
        QWidget frame;
        AppTheme::applyDark(&frame);
        frame.setLayoutDirection(c.screen);
        // The preview lookup ignores its argument and returns the case's text as the only preview
        // line, so the title and the preview carry the same words.
        auto *card = new ProjectCard([&](const QString &) { return std::optional<QStringList>(QStringList{c.text}); },
                                     std::make_shared<ThumbnailImages>(), &frame);
        card->setGeometry(0, 0, 220, 240);
        frame.show();
        ProjectCardValues values;
        values.title = c.text;
        values.infoLine = QStringLiteral("1 MB");
        card->setValues(values);

        const QImage picture = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Text is looked for only below the thumbnail.
        const int textTop = card->thumbnail()->geometry().bottom() + 2;
        // Clear of the outline and its rounded corners.
        const QRect textArea(4, textTop, card->width() - 8, card->height() - textTop - 8);
        // Three rows of drawn text are expected; the first is the title and the last is the
        // preview, and each must fit on one line for the ellipsis checks.
        const QList<QRect> lines = test::inkLines(picture, textArea);
        ASSERT_EQ(lines.size(), 3) << "title, information and preview";
        // Each row is widened by a pixel on every side, so ink at its edges is included when the
        // ellipsis end is read.
        EXPECT_STREQ(test::toString(test::ellipsisEnd(picture, lines.first().adjusted(-1, -1, 1, 1))),
                     test::toString(c.ellipsis))
            << "title";
        EXPECT_STREQ(test::toString(test::ellipsisEnd(picture, lines.last().adjusted(-1, -1, 1, 1))),
                     test::toString(c.ellipsis))
            << "preview";
    }
}
