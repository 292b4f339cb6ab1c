/*
 * Turns a stored project's media record into what a card shows: date phrases, sizes, mm:ss
 * durations, titles, aspect ratios, thumbnail kinds and the grid's column count. The caption
 * preview first cuts the sentenced JSON text down to its first few list elements with a scan that
 * knows about strings. Only then does it parse, build each sentence from its words and trim the
 * whole to a character budget, marking a cut with "...". The helpers in the anonymous namespace
 * serve only these static methods.
 */
#include "presentation/features/home/project_formatting.h"

#include "core/utils/file_paths.h"
#include "core/utils/json.h"
#include "core/utils/network_address.h"
#include "l10n/app_localizations.h"

#include <build_settings.h>

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr double kBytesPerMegabyte = 1048576.0;

QString megabytes(qint64 bytes)
{
    // QString::number ignores the locale, so the point is always a dot: 5242880 bytes reads
    // "5.0MB".
    return QString::number(double(bytes) / kBytesPerMegabyte, 'f', 1) + QStringLiteral("MB");
}

QString twoDigits(qint64 value)
{
    // Zero-padded to at least two digits: 5 gives "05" and 123 stays "123", which is how duration
    // leaves minutes uncapped.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The first count UTF-16 units of text, one fewer when the cut would split a surrogate pair.
QString leftWhole(const QString &text, qsizetype count)
{
    // Example: "ab" followed by one surrogate pair, with count 3, would end after the high
    // surrogate, so count drops to 2 and the pair stays whole.
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate())
        --count;
    return text.left(count);
}

QString sentenceText(const Json &sentence)
{
    // A sentence with a non-empty "words" list is rebuilt from its words' texts, dropping blank
    // words and joining the rest with single spaces; otherwise its own "text" is used.
    // requireObject throws when a word is not an object.
    if (const Json *words = json::optArray(sentence, "words"); words && !words->empty()) {
        QStringList pieces;
        for (const Json &word : *words) {
            const QString text = json::stringOr(json::requireObject(word, "caption word"), "text");
            if (!isBlank(text))
                pieces << text;
        }
        return pieces.join(QLatin1Char(' '));
    }
    return json::stringOr(sentence, "text");
}

// The list up to the end of its count-th element, closed again; the whole text when it holds no
// more (or is no list). A preview reads only the first sentences of what may be an hour's
// transcript.
QString leadingElements(const QString &json, int count)
{
    // Only text whose first non-blank character is '[' is cut; anything else goes to the parser
    // unchanged, and the caller decides whether it is a list.
    const qsizetype start = json.indexOf(QLatin1Char('['));
    if (start < 0 || !json.left(start).trimmed().isEmpty())
        return json;
    int depth = 0;
    int elements = 0;
    bool inString = false;
    bool escaped = false;
    // Characters inside strings, including escaped quotes, are skipped, so brackets or commas in
    // caption text do not count. A comma at depth 1 ends a top-level element: with count 2,
    // "[a,b,c]" is cut at its second comma into "[a,b]".
    for (qsizetype i = start; i < json.size(); ++i) {
        const char16_t c = json.at(i).unicode();
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"')
            inString = true;
        else if (c == u'[' || c == u'{')
            ++depth;
        else if (c == u']' || c == u'}')
            --depth;
        else if (c == u',' && depth == 1 && ++elements == count)
            return json.left(i) + QLatin1Char(']');
    }
    return json;
}

} // namespace

int ProjectFormatting::columnCount(double availableWidth)
{
    // Example: 700 pixels gives 3.18, floored to 3 columns; 100 pixels gives 0, raised to 1; 3000
    // gives 13, lowered to 8.
    const double columns = std::floor(availableWidth / kColumnWidth);
    return int(std::clamp(columns, 1.0, double(kMaxColumns)));
}

QString ProjectFormatting::formatDate(const QDateTime &date, const QDateTime &now, const AppLocalizations &texts)
{
    // A clock set back, or a record from another device, must not read "-1 days ago".
    const qint64 days = std::max<qint64>(0, date.msecsTo(now) / kMsPerDay);
    // Days are whole 24-hour spans, not calendar days: a date 23 hours ago reads as today even
    // when it falls on the previous calendar day.
    if (days == 0)
        return texts.projectsToday();
    if (days == 1)
        return texts.projectsYesterday();
    if (days < 7)
        return QString::number(days) + texts.projectsDaysAgoSuffix();
    // From seven days on, the date is shown in local time through the C locale, so its digits stay
    // Latin.
    return QLocale::c().toString(date.toLocalTime().date(), QStringLiteral("yyyy/MM/dd"));
}

QString ProjectFormatting::fileSize(const MediaModel &media)
{
    if (media.size && *media.size > 0)
        return megabytes(*media.size);
    if (media.filePath && !media.filePath->isEmpty()) {
        const QFileInfo file(*media.filePath);
        if (file.isFile())
            return megabytes(file.size());
    }
    return QStringLiteral("0MB");
}

QString ProjectFormatting::duration(const MediaModel &media)
{
    if (!media.duration || *media.duration <= 0)
        return QStringLiteral("00:00");
    const qint64 ms = *media.duration;
    // Example: 754000 ms gives 12 minutes and 34 seconds, "12:34"; leftover milliseconds are
    // dropped, not rounded.
    return twoDigits(ms / 60000) + QLatin1Char(':') + twoDigits((ms % 60000) / 1000);
}

QString ProjectFormatting::placeholderImageUrl()
{
    return QString::fromUtf8(build_settings::kPlaceholderThumbnailUrl);
}

QString ProjectFormatting::thumbnailSource(const MediaModel &media)
{
    if (media.thumbnailBase64 && !media.thumbnailBase64->isEmpty())
        return *media.thumbnailBase64;
    return placeholderImageUrl();
}

ProjectFormatting::ThumbnailKind ProjectFormatting::classifyThumbnail(const QString &source)
{
    // Anchored at the very end: "$" alone would also accept a text ending in a line break.
    static const QRegularExpression base64Pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/=]+")));
    if (isNetworkAddress(source))
        return ThumbnailKind::Network;
    // Network addresses are checked first. A source that is shorter than 101 characters, or has
    // any character outside the base64 alphabet, is treated as a file path.
    if (source.startsWith(QLatin1String("file://")) || source.size() < 101 || !base64Pattern.match(source).hasMatch())
        return ThumbnailKind::File;
    return ThumbnailKind::Base64;
}

QString ProjectFormatting::thumbnailFilePath(const QString &source)
{
    return withoutFileScheme(source);
}

QString ProjectFormatting::title(const MediaModel &media, const AppLocalizations &texts)
{
    return media.title && !media.title->isEmpty() ? *media.title : texts.projectsUntitled();
}

std::optional<double> ProjectFormatting::aspectRatio(const MediaModel &media)
{
    if (media.width && media.height && *media.width >= 1 && *media.height >= 1)
        return double(*media.width) / double(*media.height);
    return std::nullopt;
}

QString ProjectFormatting::openKey(const QString &thumbnailSource, const QString &title)
{
    return thumbnailSource + QLatin1Char('-') + title;
}

std::optional<QStringList> ProjectFormatting::captionPreview(const QString &sentencedJson)
{
    // The cut text holds at most kPreviewSentences elements, so the cost of parsing does not grow
    // with the transcript.
    const Json sentences = json::parse(leadingElements(sentencedJson, kPreviewSentences));
    if (!sentences.is_array())
        throw JsonFormatError("caption preview: the captions are not a list");
    QStringList pieces;
    qsizetype used = 0;
    const size_t count = std::min<size_t>(sentences.size(), kPreviewSentences);
    // used counts each kept sentence's untrimmed length plus one for a separator. Example: with
    // 480 used, a 40-unit sentence would pass 500, so only its first 20 units are kept, with
    // "..."; had 15 or fewer been left, it would have been dropped.
    for (size_t i = 0; i < count && used < kPreviewBudget; ++i) {
        const QString text = sentenceText(json::requireObject(sentences[i], "caption sentence"));
        if (isBlank(text))
            continue;
        if (used + text.size() > kPreviewBudget) {
            const qsizetype left = kPreviewBudget - used;
            if (left > kPreviewMinCut)
                pieces << leftWhole(text, left) + QStringLiteral("...");
            break;
        }
        pieces << text.trimmed();
        used += text.size() + 1;
    }
    // An empty list, or one whose sentences are all blank, gives no preview.
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces;
}

} // namespace quillet
