/*
 * Converts one sentenced caption between JSON and its struct, reading and writing the same three
 * keys, so a sentence written out reads back equal.
 */
#include "data/models/caption_sentence.h"

#include "data/models/model_json.h"

namespace quillet {

CaptionSentence CaptionSentence::fromJson(const Json &value)
{
    json::requireObject(value, "caption sentence");
    CaptionSentence sentence;
    // A missing word list reads as empty, so writing that sentence back gives "words": [].
    sentence.words = model_json::optList<CaptionWord>(value, "words", &CaptionWord::fromJson).value_or(QList<CaptionWord>{});
    sentence.start = json::doubleOr(value, "start");
    sentence.end = json::doubleOr(value, "end");
    return sentence;
}

Json CaptionSentence::toJson() const
{
    Json value = Json::object();
    Json wordList = Json::array();
    for (const CaptionWord &word : words)
        wordList.push_back(word.toJson());
    value["words"] = std::move(wordList);
    value["start"] = start;
    value["end"] = end;
    return value;
}

} // namespace quillet
