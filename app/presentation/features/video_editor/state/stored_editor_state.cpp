/*
 * Converts the editor's values to and from a stored record and writes records through the project
 * repository. fromRecord checks each value read from a record, and toRecord stamps a new record
 * with the current time. save encodes the hidden order and, unless knownEncoding finds the list
 * already encoded, the caption list. It then hands the record to the repository with a step that
 * keeps earlier stored captions when none are in hand. The remembered list and its text are shared
 * by save, rememberEncoded and knownEncoding, and each save replaces them, so saving the unchanged
 * list again skips encoding.
 */
#include "presentation/features/video_editor/state/stored_editor_state.h"

#include "core/errors/error_code.h"
#include "core/utils/caption_layout.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/text_utils.h"
#include "domain/repositories/project_repository.h"
#include "presentation/features/video_editor/state/caption_document.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// QRgb is unsigned 32-bit, and widening through quint32 avoids sign extension, so a colour whose
// top bit is set is stored as a positive number.
qint64 storedColor(QRgb color)
{
    return qint64(quint32(color));
}

// Keeps only the low 32 bits, so any integer from a record written elsewhere still gives some
// colour instead of failing.
QRgb colorOf(qint64 stored)
{
    return QRgb(quint32(stored));
}

} // namespace

StoredEditorState::StoredEditorState(std::shared_ptr<ProjectRepository> projects) : m_projects(std::move(projects)) {}

QString StoredEditorState::videoIdentifier(const QString &text)
{
    return text::md5Hex(text);
}

QString StoredEditorState::keyFor(const std::optional<QString> &trackingKey, const std::optional<QString> &videoUrl,
                                  const QString &unknownKey)
{
    if (text::isPresent(trackingKey))
        return *trackingKey;
    if (text::isPresent(videoUrl))
        return videoIdentifier(*videoUrl);
    return unknownKey;
}

StoredEditorState::Values StoredEditorState::fromRecord(const VideoEditorStateModel &record, const Fallback &fallback)
{
    Values values;
    values.style.textColor = colorOf(record.textColor);
    values.style.backgroundColor = colorOf(record.backgroundColor);
    values.style.activeWordColor =
        record.activeWordColor ? std::optional<QRgb>(colorOf(*record.activeWordColor)) : std::nullopt;
    // A non-finite size takes the fallback; any finite size, however large or small, goes through
    // CaptionLayout::clampFontSize.
    values.style.fontSize = std::isfinite(record.fontSize) ? CaptionLayout::clampFontSize(record.fontSize) : fallback.fontSize;
    const QString &family = record.fontFamily;
    // An empty family and the two names checked here take the fallback family; any other name is
    // kept as stored.
    values.style.fontFamily = family.isEmpty() || family == QLatin1String("IRANSans") || family == QLatin1String("Estedad")
        ? fallback.fontFamily
        : family;
    // The style controls work in 0..1; a record from elsewhere may hold anything.
    values.style.verticalPosition = std::isfinite(record.verticalPosition)
        ? std::clamp(record.verticalPosition, 0.0, 1.0)
        : fallback.verticalPosition;
    // Counts below 1 take the fallback, and larger counts are capped before narrowing, so
    // 5000000000 becomes 2147483647 instead of wrapping.
    values.wordsPerSegment = record.wordsPerSegment < 1
        ? fallback.wordsPerSegment
        : int(std::min<qint64>(record.wordsPerSegment, std::numeric_limits<int>::max()));
    return values;
}

VideoEditorStateModel StoredEditorState::toRecord(const QString &key, const Values &values, QString hiddenJson,
                                                  QString segmentsJson)
{
    const CaptionStyle &style = values.style;
    // One reading of the clock serves both timestamps, so the two are exactly equal.
    const QDateTime now = Clock::now();
    return VideoEditorStateModel(key, storedColor(style.textColor), storedColor(style.backgroundColor), style.fontSize,
                                 style.fontFamily, style.verticalPosition, values.wordsPerSegment,
                                 std::move(hiddenJson), std::move(segmentsJson), now, now,
                                 style.activeWordColor ? std::optional<qint64>(storedColor(*style.activeWordColor))
                                                       : std::nullopt);
}

QString StoredEditorState::captionsToStore(const QString &inHand, bool noneInHand, const std::optional<QString> &stored)
{
    // None to hand: none yet, a failed fetch, a translation without its original.
    if (noneInHand && stored) {
        // The stored text is kept only when nothing is in hand and it decodes to a non-empty list;
        // an empty or unreadable stored list yields inHand, which then replaces it.
        try {
            if (!decodeSegments(*stored).isEmpty())
                return *stored;
        } catch (const std::exception &) {
            // an unreadable stored list is not worth keeping
        }
    }
    return inHand;
}

void StoredEditorState::decodeHidden(const QString &text, HiddenCaptions &hidden)
{
    const Json list = json::parse(text);
    json::requireArray(list, "hidden segment indices");
    // Cleared only after parse and requireArray have passed, since either may throw.
    hidden.clear();
    for (const Json &item : list) {
        // A float such as 1.0 or a string is refused, and the range check stops 3000000000 from
        // narrowing to a negative index.
        if (!item.is_number_integer())
            throw JsonFormatError("hidden segment index is not an integer: " + item.dump());
        const auto value = item.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw JsonFormatError("hidden segment index out of range: " + item.dump());
        hidden.add(int(value));
    }
}

QString StoredEditorState::encodeHidden(const QList<int> &order)
{
    Json hidden = Json::array();
    // Indices are written in the order given, so the stored order matches hiddenOrder.
    for (int index : order)
        hidden.push_back(index);
    return json::dumpString(hidden);
}

QList<CaptionSegment> StoredEditorState::decodeSegments(const QString &text)
{
    const Json list = json::parse(text);
    json::requireArray(list, "caption segments");
    QList<CaptionSegment> segments;
    segments.reserve(qsizetype(list.size()));
    // If fromJson throws on an element, the partly built list is dropped with the exception.
    for (const Json &item : list)
        segments.append(CaptionSegment::fromJson(item));
    return segments;
}

QCoro::Task<StoredEditorState::DecodedSegments> StoredEditorState::decodeSegmentsOffThread(QString text)
{
    // The text is captured by value, so the worker holds its own copy. A failure comes back as an
    // empty list with the error's text rather than escaping the worker, so the awaiting caller
    // always gets a DecodedSegments.
    QFuture<DecodedSegments> decoding = QtConcurrent::run([text] {
        try {
            return DecodedSegments{decodeSegments(text), std::nullopt};
        } catch (const std::exception &) {
            return DecodedSegments{{}, currentErrorText()};
        }
    });
    co_return co_await std::move(decoding);
}

QString StoredEditorState::encodeSegments(const QList<CaptionSegment> &segments)
{
    Json list = Json::array();
    for (const CaptionSegment &segment : segments)
        list.push_back(segment.toJson());
    return json::dumpString(list);
}

std::optional<QString> StoredEditorState::knownEncoding(const QList<CaptionSegment> &segments) const
{
    // This compares identity, not equality: a list matches only if it shares the remembered data
    // block and size, so no segment is compared. An edited list has detached onto new data and
    // misses. An equal list built separately also misses and is encoded again.
    if (segments.constData() != m_encodedSegments.constData() || segments.size() != m_encodedSegments.size())
        return std::nullopt;
    return m_encodedSegmentsJson;
}

void StoredEditorState::rememberEncoded(const QList<CaptionSegment> &segments, const QString &text)
{
    // Holding this copy keeps the data block alive, so its address cannot be reused by an
    // unrelated list and give a false match.
    m_encodedSegments = segments;
    m_encodedSegmentsJson = text;
}

Result<std::optional<VideoEditorStateModel>> StoredEditorState::find(const QString &key) const
{
    return m_projects->findEditorState(key);
}

Result<void> StoredEditorState::save(const QString &key, const Values &values, const QList<int> &hiddenOrder,
                                     const QList<CaptionSegment> &segments)
{
    std::optional<QString> known = knownEncoding(segments);
    // Reuses the remembered text, or else encodes the list here on the calling thread.
    return save(key, values, hiddenOrder, segments, known ? std::move(*known) : encodeSegments(segments));
}

Result<void> StoredEditorState::save(const QString &key, const Values &values, const QList<int> &hiddenOrder,
                                     const QList<CaptionSegment> &segments, QString segmentsJson)
{
    // This is remembered before the write, so even after a failed write the next save of this list
    // skips encoding.
    rememberEncoded(segments, segmentsJson);
    // The flag is captured by the callback because the callback sees only the two records, not the
    // list.
    const bool noneInHand = segments.isEmpty();
    return m_projects->saveEditorState(
        toRecord(key, values, encodeHidden(hiddenOrder), std::move(segmentsJson)),
        [noneInHand](const VideoEditorStateModel &stored, VideoEditorStateModel &saved) {
            // Given the stored record and the record being saved, it keeps the stored caption text
            // where captionsToStore prefers it.
            saved.captionSegmentsJson = captionsToStore(saved.captionSegmentsJson, noneInHand, stored.captionSegmentsJson);
        });
}

} // namespace quillet
