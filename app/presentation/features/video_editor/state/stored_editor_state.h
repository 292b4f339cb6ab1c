#pragma once

#include "core/errors/result.h"
#include "core/models/caption_segment.h"
#include "core/models/caption_style.h"
#include "domain/models/video_editor_state_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quillet {

class HiddenCaptions;
class ProjectRepository;

// The editor's values as the store keeps them, one record per video: the record's key, the
// conversion both ways with the rules a record written elsewhere needs, and its reading and
// writing.
class StoredEditorState
{
public:
    // The values a record restores.
    struct Values
    {
        CaptionStyle style;
        int wordsPerSegment = 0;
    };
    // What an unusable stored value is replaced by.
    struct Fallback
    {
        double fontSize;
        QString fontFamily;
        double verticalPosition;
        int wordsPerSegment;
    };
    struct DecodedSegments
    {
        QList<CaptionSegment> segments;
        std::optional<QString> error;
    };

    explicit StoredEditorState(std::shared_ptr<ProjectRepository> projects);

    // The record's key: the tracking key, else the digest of the video's path, else unknownKey.
    static QString keyFor(const std::optional<QString> &trackingKey, const std::optional<QString> &videoUrl,
                          const QString &unknownKey);
    static QString videoIdentifier(const QString &text); // MD5 hex of the UTF-8 bytes

    static Values fromRecord(const VideoEditorStateModel &record, const Fallback &fallback);
    // A new record; the store keeps the id and creation time of one stored before.
    static VideoEditorStateModel toRecord(const QString &key, const Values &values, QString hiddenJson,
                                          QString segmentsJson);
    // No captions in hand never wipe captions stored earlier: the user cannot delete captions.
    static QString captionsToStore(const QString &inHand, bool noneInHand, const std::optional<QString> &stored);

    // Reads a stored hidden list into hidden; an unreadable text leaves it as it was, a bad
    // element keeps the ones before it. Throws JsonFormatError.
    static void decodeHidden(const QString &text, HiddenCaptions &hidden);
    static QString encodeHidden(const QList<int> &order);
    static QList<CaptionSegment> decodeSegments(const QString &text); // throws JsonFormatError
    static QString encodeSegments(const QList<CaptionSegment> &segments);
    // Thousands of captions take long enough to decode to stall the opening screen.
    static QCoro::Task<DecodedSegments> decodeSegmentsOffThread(QString text);

    Result<std::optional<VideoEditorStateModel>> find(const QString &key) const;
    Result<void> save(const QString &key, const Values &values, const QList<int> &hiddenOrder,
                      const QList<CaptionSegment> &segments);
    // With the list already encoded as segmentsJson (elsewhere: the text is remembered here).
    Result<void> save(const QString &key, const Values &values, const QList<int> &hiddenOrder,
                      const QList<CaptionSegment> &segments, QString segmentsJson);
    // The list restored from text: a save of the same list reuses the text.
    void rememberEncoded(const QList<CaptionSegment> &segments, const QString &text);
    // The text of the list last encoded or restored when segments is that list; none otherwise.
    std::optional<QString> knownEncoding(const QList<CaptionSegment> &segments) const;

private:

    std::shared_ptr<ProjectRepository> m_projects;
    // The stored caption list as last encoded: a copy shares the list's data, so any change to
    // the list gives it new data and the text is encoded again.
    QList<CaptionSegment> m_encodedSegments;
    QString m_encodedSegmentsJson = QStringLiteral("[]");
};

} // namespace quillet
