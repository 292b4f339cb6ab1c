#pragma once

#include "core/models/caption_segment.h"
#include "core/utils/caption_segmentation.h"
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
    // The words of every caption in order.
    QList<TimedCaptionWord> words() const;
};

// A caption the user took up (to edit it), to be found again after its version changed. A caption
// stands for its words, never for its span: an edit spreads its words over the span.
struct CaptionMark
{
    bool inOriginal = true;
    int index = -1;
    quint64 places = 0; // its version's places when it was marked
    QList<TimedCaptionWord> words;
};

// Captions put in time order without touching their words: none starts before the one before it
// or ends before it starts (words of a service may share times across a caption's edge, and an
// edit spreads its words over its own caption's span).
bool keepInTimeOrder(QList<CaptionSegment> &captions); // true when a time changed

// The editor's captions and the user's choices over them.
//
// The user's choices (text edits, hidden captions, words per segment, the version shown) are
// kept apart from the lists that arrive (the stored list, the service's sources, a translation)
// and laid over each one as it is taken. When an arrival is taken, and what waited for it, is
// decided by its owner (CaptionArrivals). The original and the translation are each kept once, as the user sees them,
// with their own hidden captions; the store keeps the original's. Every list it holds is in time
// order. It changes only when told and tells nobody: its owner announces each change.
class CaptionDocument
{
public:
    // ---- the shown version ----
    const QList<CaptionSegment> &segments() const { return shown().segments; }
    const HiddenCaptions &hidden() const { return shown().hidden; }
    // Bumped whenever the shown list is replaced or one of its captions changes.
    quint64 generation() const { return m_generation; }
    void toggleHidden(int index); // taken as it comes, without a bounds test

    // ---- one caption, followed through what arrives ----
    CaptionMark mark(int index) const; // the caption at index of the shown version
    // Where the marked caption stands now in its version. While the version's captions keep their
    // places (edits, and an answer laid over the original, which keeps every kept caption in its
    // place), at its index; once they were rebuilt (a regrouping, a list or translation taken
    // anew), the caption that says exactly its words. None when no caption does, or its version
    // shows none (the original withdrawn).
    std::optional<int> find(const CaptionMark &mark) const;
    bool edit(const CaptionMark &mark, const QString &text); // false when find() finds none

    // ---- grouping ----
    int wordsPerSegment() const { return m_wordsPerSegment; }
    // The user's pick: both versions in hand are regrouped, their hidden words staying hidden.
    // False when n is not a count.
    bool pickWordsPerSegment(int wordsPerSegment);
    // The stored grouping, restored before any list is in hand.
    void restoreWordsPerSegment(int wordsPerSegment) { m_wordsPerSegment = wordsPerSegment; }

    // ---- the original ----
    const QList<CaptionSegment> &originalSegments() const { return original().segments; }
    const HiddenCaptions &originalHidden() const { return m_original.hidden; }
    // The original as the store keeps it: also while the service holds none, since the user's
    // document outlives an empty answer.
    const QList<CaptionSegment> &keptOriginalSegments() const { return m_original.segments; }
    // The stored hidden captions; they name captions of the stored list, which may still be on
    // its way.
    void restoreOriginalHidden(HiddenCaptions hidden) { m_original.hidden = std::move(hidden); }
    // The stored list arrives, grouped by storedWordsPerSegment. It is regrouped by the words per
    // segment of now when they differ or a pick was made while it was on its way (the pick
    // regroups every caption, even to the same count); hidden indices that name none of its
    // captions are dropped. True when it is no longer the list as stored (regrouped or put in
    // time order).
    bool takeStoredOriginal(QList<CaptionSegment> segments, int storedWordsPerSegment, bool pickedMeanwhile);
    // The service's original, laid over the kept one elsewhere (see CaptionLayOver).
    void takeLaidOriginal(QList<CaptionSegment> segments);
    // The service holds no captions: none show, while the kept list and its hidden captions stay
    // for the store and the next answer.
    void withdrawOriginal();

    // ---- the translation ----
    bool showingOriginal() const { return m_showingOriginal; }
    bool hasTranslation() const { return m_hasTranslation; }
    const std::optional<QString> &translatedLanguage() const { return m_translatedLanguage; }
    const std::optional<QString> &translatedLanguageCode() const { return m_translatedLanguageCode; }
    bool isTranslating() const { return m_isTranslating; }
    bool setTranslating(bool translating); // false when unchanged
    // A translation's words become its captions, grouped by the words per segment; a word is
    // hidden when it is said while a hidden caption of the original is. False when it holds no
    // words: nothing changes.
    bool takeTranslation(const QList<TimedCaptionWord> &words, std::optional<QString> language,
                         std::optional<QString> languageCode);
    // The translation's words hidden anew by the original's hidden captions, as when it was
    // taken (the user's own choices of its hidden captions are replaced).
    void hideTranslationByOriginal();
    bool showTranslation(); // false when there is none to show
    void showOriginal();
    // One version as one send to the service; nothing changes.
    CaptionSend sendOf(bool original, const QString &trackingKey) const;

private:
    const CaptionList &original() const;
    const CaptionList &version(bool original) const { return original ? this->original() : m_translation; }
    const CaptionList &shown() const { return version(m_showingOriginal); }
    quint64 placesOf(bool original) const { return original ? m_originalPlaces : m_translationPlaces; }
    void changed() { ++m_generation; }

    CaptionList m_original;
    CaptionList m_translation;
    quint64 m_generation = 0;
    // Bumped whenever a version's captions are rebuilt, so that an index may name another caption.
    quint64 m_originalPlaces = 0;
    quint64 m_translationPlaces = 0;
    int m_wordsPerSegment = CaptionSegmentation::kDefaultWordsPerSegment;
    bool m_originalWithdrawn = false;
    bool m_showingOriginal = true;
    bool m_hasTranslation = false;
    std::optional<QString> m_translatedLanguage;
    std::optional<QString> m_translatedLanguageCode;
    bool m_isTranslating = false;
};

} // namespace quillet
