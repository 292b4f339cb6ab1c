#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillet {

// The saved editor state of one video, keyed by videoIdentifier. Colours are 32-bit ARGB values.
struct VideoEditorStateModel
{
    // Absent dates are now, the same instant for both.
    VideoEditorStateModel(QString videoIdentifier, qint64 textColor, qint64 backgroundColor, double fontSize,
                          QString fontFamily, double verticalPosition, qint64 wordsPerSegment,
                          QString hiddenSegmentIndicesJson, QString captionSegmentsJson,
                          std::optional<QDateTime> createdAt = std::nullopt,
                          std::optional<QDateTime> updatedAt = std::nullopt,
                          std::optional<qint64> activeWordColor = std::nullopt);

    qint64 id = 0;
    QString videoIdentifier;
    qint64 textColor = 0;
    qint64 backgroundColor = 0;
    double fontSize = 0;
    QString fontFamily;
    double verticalPosition = 0;
    qint64 wordsPerSegment = 0;
    QString hiddenSegmentIndicesJson;
    QString captionSegmentsJson;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<qint64> activeWordColor;
};

} // namespace quillet
