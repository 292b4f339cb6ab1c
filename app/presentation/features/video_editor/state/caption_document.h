#pragma once

#include "core/models/caption_segment.h"
#include "core/utils/json.h"
#include "domain/repositories/caption_request_data.h"
#include "presentation/features/video_editor/state/caption_send_queue.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quillet {

// Whether a caption list from the service holds anything.
bool hasCaptionItems(const std::optional<Json> &list);

// The hidden captions by index, in the order they were hidden.
class HiddenCaptions
{
public:
    const QList<int> &order() const { return m_order; }
    const QSet<int> &set() const { return m_set; }
    bool contains(int index) const { return m_set.contains(index); }
    void clear();
    void add(int index); // a repeat is ignored
    void toggle(int index);
    // Hides the captions of after that hold a word hidden in before; both group the same words.
    // False (and unchanged) when they do not.
    bool regroup(const QList<CaptionSegment> &before, const QList<CaptionSegment> &after);

private:
    QList<int> m_order;
    QSet<int> m_set;
};

// The editor's captions: the shown list and its generation, the hidden ones, the grouping, the
// service's sources and the original and translated versions. It changes only when told and
// tells nobody: its owner announces each change.
class CaptionDocument
{
public:
    static constexpr int kDefaultWordsPerSegment = 3;

    // ---- the shown captions ----
    const QList<CaptionSegment> &segments() const { return m_segments; }
    quint64 generation() const { return m_generation; }
    void replaceSegments(QList<CaptionSegment> segments); // a new generation
    bool editSegment(int index, const QString &text);   // false when index is out of range
    HiddenCaptions &hidden() { return m_hidden; }
    const HiddenCaptions &hidden() const { return m_hidden; }

    // ---- grouping ----
    int wordsPerSegment() const { return m_wordsPerSegment; }
    void setWordsPerSegment(int wordsPerSegment) { m_wordsPerSegment = wordsPerSegment; }
    // Regroups the shown version, from its source or from its words as edited; false (and
    // logged) when it has no words. Throws JsonFormatError.
    bool regroup(bool fromSource);
    // The original kept aside while the translation shows is regrouped too: it is what the store
    // holds next to the words per segment.
    void regroupKeptOriginal();

    // ---- sources ----
    // Takes the service's caption lists, sentenced ones first; false when it sent none.
    bool takeSources(const CaptionRequestData &data);
    QList<TimedCaptionWord> sourceWords() const; // of the version shown
    QList<TimedCaptionWord> originalSourceWords() const;

    // ---- original and translation ----
    bool showingOriginal() const { return m_showingOriginal; }
    const QList<CaptionSegment> &originalSegments() const { return m_originalSegments; }
    // The captions the store keeps: always the original language's.
    const QList<CaptionSegment> &segmentsToStore() const
    {
        return m_showingOriginal ? m_segments : m_originalSegments;
    }
    // While the original shows, its kept copy follows the shown captions.
    void followOriginal();
    // The original kept aside while the translation shows.
    void keepOriginalAside(QList<CaptionSegment> segments) { m_originalSegments = std::move(segments); }
    // The shown captions become the original copy when the original shows and none was kept.
    void keepShownCaptionsAsOriginal();
    const std::optional<Json> &translatedCaptions() const { return m_translatedCaptions; }
    const std::optional<QString> &translatedLanguage() const { return m_translatedLanguage; }
    const std::optional<QString> &translatedLanguageCode() const { return m_translatedLanguageCode; }
    bool isTranslating() const { return m_isTranslating; }
    bool setTranslating(bool translating); // false when unchanged
    // Takes the translation the service holds; false when it holds none.
    bool takeTranslation(const CaptionRequestData &data);
    void takeTranslation(const TranslateSrtData &data, const QString &languageCode); // and shows it
    bool showTranslation(); // false when there is none to show
    void showOriginal() { m_showingOriginal = true; }
    // The shown version as one send to the service, taken now: the version's kept copy is the
    // same snapshot, so switching versions while a send waits cannot mix them.
    CaptionSend snapshotForSend(const QString &trackingKey);

private:
    QList<CaptionSegment> m_segments;
    quint64 m_generation = 0;
    HiddenCaptions m_hidden;
    int m_wordsPerSegment = kDefaultWordsPerSegment;
    std::optional<Json> m_wordCaptions;
    std::optional<Json> m_sentencedCaptions;
    std::optional<Json> m_translatedCaptions;
    QList<CaptionSegment> m_originalSegments;
    std::optional<QString> m_translatedLanguage;
    std::optional<QString> m_translatedLanguageCode;
    bool m_showingOriginal = true;
    bool m_isTranslating = false;
};

} // namespace quillet
