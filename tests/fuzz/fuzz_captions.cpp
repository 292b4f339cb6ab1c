// The service's caption lists on arbitrary bytes: segmentation and the subtitle writer.
#include "core/models/caption_segment.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/caption_srt_utils.h"
#include "core/utils/json.h"

#include <cstdint>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte, read as signed, gives the words per segment, so buildSegments sees every
    // value from -128 to 127, zero and negatives included.
    const int wordsPerSegment = static_cast<int8_t>(data[0]);
    Json value;
    try {
        // The rest of the input is the JSON; a format error ends the run, since only parsed values
        // go further.
        value = json::parse(QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1)));
    } catch (const JsonFormatError &) {
        return 0;
    }
    // Each parsed value is read both as sentenced captions and as word captions, and each list
    // takes the whole path to subtitles and back.
    for (const bool sentenced : {true, false}) {
        try {
            const QList<TimedCaptionWord> words = sentenced ? CaptionSegmentation::wordsFromSentenced(value)
                                                            : CaptionSegmentation::wordsFromWordCaptions(value);
            const QList<CaptionSegment> segments = CaptionSegmentation::buildSegments(words, wordsPerSegment);
            (void)CaptionSrtUtils::buildSrtFromSegments(segments);
            (void)json::dump(CaptionSrtUtils::segmentsToSentencedCaptions(segments));
            // Each segment written as JSON must read back; only a format error is caught, so any
            // other exception escapes to the fuzzer as a fault.
            for (const CaptionSegment &segment : segments)
                (void)CaptionSegment::fromJson(segment.toJson());
        } catch (const JsonFormatError &) {
        }
    }
    // The raw value is also read directly as a single segment.
    try {
        (void)CaptionSegment::fromJson(value);
    } catch (const JsonFormatError &) {
    }
    return 0;
}
