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
    bool isEmpty() const { return m_order.isEmpty(); }
    void clear();
    void add(int index); // a repeat is ignored
    void toggle(int index);

    friend bool operator==(const HiddenCaptions &a, const HiddenCaptions &b) { return a.m_order == b.m_order; }

private:
    QList<int> m_order;
    QSet<int> m_set;
};

// One version's captions as the user sees them: the list and the captions hidden in it. A
// caption is hidden as a whole, so every word of it is hidden or none is.
struct CaptionList
{
    QList<CaptionSegment> segments;
    HiddenCaptions hidden;

    // The words grouped anew, wordsPerSegment to a caption, without changing which words are
    // hidden: a run of hidden words is grouped by itself, and a caption the user emptied stays
    // where it is (it tells a later opening that the service's words there were edited away).
    // Hidden indices that name no caption name nothing and are dropped.
    CaptionList regrouped(int wordsPerSegment) const;
    // Words grouped wordsPerSegment to a caption; a run of words marked hidden is grouped by itself
    // and its captions are hidden.
    static CaptionList grouped(const QList<TimedCaptionWord> &words, const QList<bool> &hiddenWords, int wordsPerSegment);
};

// The editor's captions and the user's choices over them.
//
// The user's choices (text edits, hidden captions, words per segment, the version shown) are
// kept apart from the lists that arrive (the stored list, the service's sources, a translation),
// and every arrival goes through this class, which lays the choices over it; so the order in
// which the lists arrive does not change what the user gets. The original and the translation
// are each kept as the user sees them, with their own hidden captions; the store keeps the
// original's. It changes only when told and tells nobody: its owner announces each change.
class CaptionDocument
{
public:
    static constexpr int kDefaultWordsPerSegment = 3;

    // ---- the shown version ----
    const QList<CaptionSegment> &segments() const { return shown().segments; }
    const HiddenCaptions &hidden() const { return shown().hidden; }
    // Bumped whenever the shown list is replaced or one of its captions changes.
    quint64 generation() const { return m_generation; }
    bool editSegment(int index, const QString &text); // false when index is out of range
    void toggleHidden(int index);                      // taken as it comes, without a bounds test

    // ---- grouping ----
    int wordsPerSegment() const { return m_wordsPerSegment; }
    // The user's pick: both versions in hand are regrouped, their hidden words staying hidden.
    // False when n is not a count or already the grouping.
    bool pickWordsPerSegment(int wordsPerSegment);
    // The stored grouping, restored before any list is in hand.
    void restoreWordsPerSegment(int wordsPerSegment) { m_wordsPerSegment = wordsPerSegment; }

    // ---- the original ----
    const QList<CaptionSegment> &originalSegments() const { return m_original.segments; }
    const HiddenCaptions &originalHidden() const { return m_original.hidden; }
    // The stored hidden captions; they name captions of the stored list, which may still be on
    // its way.
    void restoreOriginalHidden(HiddenCaptions hidden) { m_original.hidden = std::move(hidden); }
    // The stored list arrives, grouped as it was stored; a pick made since regroups it.
    void takeStoredOriginal(QList<CaptionSegment> segments, int storedWordsPerSegment);
    // Takes the service's caption lists, sentenced ones first; false when it sent none.
    bool takeSources(const CaptionRequestData &data);
    // The service's original grouped by the words per segment, with the captions in hand (the
    // user's document) laid over it. False when the sources hold no words: nothing changes.
    // Throws JsonFormatError for a source in a shape that cannot be read.
    struct Laid
    {
        bool merged = false; // the captions in hand changed the fetched ones
    };
    std::optional<Laid> layFetchedOriginal();
    void clearOriginal(); // the service holds no captions: its hidden ones stay named

    // ---- the translation ----
    bool showingOriginal() const { return m_showingOriginal; }
    const std::optional<Json> &translatedCaptions() const { return m_translatedCaptions; }
    const std::optional<QString> &translatedLanguage() const { return m_translatedLanguage; }
    const std::optional<QString> &translatedLanguageCode() const { return m_translatedLanguageCode; }
    bool isTranslating() const { return m_isTranslating; }
    bool setTranslating(bool translating); // false when unchanged
    // Takes the translation the service holds; false when it holds none.
    bool takeTranslation(const CaptionRequestData &data);
    void takeTranslation(const TranslateSrtData &data, const QString &languageCode); // and shows it
    bool showTranslation(); // false when there is none to show
    void showOriginal();
    // The shown version as one send to the service, taken now; the translation's source follows
    // its edits, so a later translation built from it keeps them.
    CaptionSend snapshotForSend(const QString &trackingKey);

private:
    const CaptionList &shown() const { return m_showingOriginal ? m_original : m_translation; }
    QList<TimedCaptionWord> originalSourceWords() const;
    // The translation's captions built anew from its source; a word is hidden when it is said
    // while a hidden caption of the original is.
    void buildTranslation();
    void changed() { ++m_generation; }

    CaptionList m_original;
    CaptionList m_translation;
    quint64 m_generation = 0;
    int m_wordsPerSegment = kDefaultWordsPerSegment;
    bool m_showingOriginal = true;
    std::optional<Json> m_wordCaptions;
    std::optional<Json> m_sentencedCaptions;
    std::optional<Json> m_translatedCaptions;
    std::optional<QString> m_translatedLanguage;
    std::optional<QString> m_translatedLanguageCode;
    bool m_isTranslating = false;
};

} // namespace quillet
