/*
 * Builds the saved editor state of one video from its style values, caption JSON and optional
 * dates. Strings are moved in and numbers copied. Dates left out are filled from a single clock
 * reading. The id is not a parameter, so it keeps its member default of 0.
 */
#include "domain/models/video_editor_state_model.h"

#include "core/utils/clock.h"

namespace quillet {

VideoEditorStateModel::VideoEditorStateModel(QString videoIdentifier, qint64 textColor, qint64 backgroundColor,
                                             double fontSize, QString fontFamily, double verticalPosition,
                                             qint64 wordsPerSegment, QString hiddenSegmentIndicesJson,
                                             QString captionSegmentsJson, std::optional<QDateTime> createdAt,
                                             std::optional<QDateTime> updatedAt,
                                             std::optional<qint64> activeWordColor)
    : videoIdentifier(std::move(videoIdentifier)), textColor(textColor), backgroundColor(backgroundColor),
      fontSize(fontSize), fontFamily(std::move(fontFamily)), verticalPosition(verticalPosition),
      wordsPerSegment(wordsPerSegment), hiddenSegmentIndicesJson(std::move(hiddenSegmentIndicesJson)),
      captionSegmentsJson(std::move(captionSegmentsJson)), activeWordColor(activeWordColor)
{
    // A single clock reading serves both dates, so a state given neither date gets equal createdAt
    // and updatedAt. A date that is passed is kept unchanged.
    const QDateTime now = Clock::now();
    this->createdAt = createdAt.value_or(now);
    this->updatedAt = updatedAt.value_or(now);
}

} // namespace quillet
