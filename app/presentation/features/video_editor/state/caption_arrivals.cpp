/*
 * Coordinates how caption lists reach the editor's document: the stored record read at open, the
 * caption service's answers, and the user's edits and picks. m_storedList tracks whether the
 * stored list is Unread, Decoding on a worker, or InHand. An answer from the service waits in
 * m_waitingAnswer until the stored list is in hand, and is then laid over the kept original. The
 * counters m_originalChanges and m_translations, and the answer tickets, are compared before and
 * after each await so that anything that changed meanwhile wins. finishNow completes a pending
 * decode and a waiting answer synchronously.
 */
#include "presentation/features/video_editor/state/caption_arrivals.h"

#include "core/constants/caption_languages.h"
#include "core/errors/error_code.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/log.h"
#include "core/utils/text_utils.h"
#include "core/utils/worker_task.h"
#include "presentation/features/video_editor/state/stored_editor_state.h"

#include <QPointer>
#include <QScopeGuard>

#include <utility>

namespace quillet {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

const QString kLoadPrefix = QStringLiteral("[VideoEditor._loadEditorState] ");
const QString kLoaded = kLoadPrefix + QStringLiteral("Editor state loaded successfully");
const QString kListError = kLoadPrefix + QStringLiteral("Error parsing caption segments: ");

// The stored list decoded on this thread; a list that cannot be read is logged, and json is
// cleared so that nothing unreadable is stored again.
QList<CaptionSegment> decodeHere(QString &json)
{
    try {
        return StoredEditorState::decodeSegments(json);
    } catch (const std::exception &) {
        Log::line(kListError + currentErrorText());
        json.clear();
        return {};
    }
}

// A laid answer, or why it could not be read.
struct LaidOrError
{
    std::optional<CaptionLayOver> laid;
    QString error;
};

// Turns an exception from CaptionLayOver::of into a value, so that it can come back from a worker
// and be logged in layWaitingAnswer.
LaidOrError layOver(const CaptionRequestData &data, const QList<CaptionSegment> &kept, int wordsPerSegment)
{
    try {
        return {CaptionLayOver::of(data, kept, wordsPerSegment), {}};
    } catch (const std::exception &) {
        return {std::nullopt, currentErrorText()};
    }
}

} // namespace

CaptionArrivals::CaptionArrivals(StoredEditorState &stored, QString storedKey, std::optional<QString> trackingKey,
                                 QObject *parent)
    : QObject(parent)
    , m_stored(stored)
    , m_storedKey(std::move(storedKey))
    , m_trackingKey(std::move(trackingKey))
{
}

CaptionArrivals::~CaptionArrivals() = default;

// The key the service returned comes before the one given at construction; a key that
// text::isPresent rejects counts as absent.
std::optional<QString> CaptionArrivals::effectiveTrackingKey() const
{
    if (text::isPresent(m_serverTrackingKey))
        return m_serverTrackingKey;
    if (text::isPresent(m_trackingKey))
        return m_trackingKey;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The stored record

void CaptionArrivals::noStoredRecord()
{
    // With nothing stored, the empty stored list counts as already in hand, so answers need not
    // wait for it.
    m_storedList = StoredList::InHand;
}

std::optional<VideoEditorStateModel> CaptionArrivals::readStoredRecord()
{
    const Result<std::optional<VideoEditorStateModel>> found = m_stored.find(m_storedKey);
    if (found.isError()) {
        Log::line(kLoadPrefix + QStringLiteral("Error loading editor state: ") + found.failure().message());
        noStoredRecord();
        return std::nullopt;
    }
    // A read that succeeds but finds no record also ends as InHand; the empty optional is still
    // returned.
    if (!found.data()) {
        Log::line(kLoadPrefix + QStringLiteral("No saved state found for video: ") + m_storedKey);
        noStoredRecord();
    }
    return found.data();
}

void CaptionArrivals::restoreHidden(const QString &json)
{
    // decodeHidden fills a copy of the current hidden set, and that copy is restored even if
    // decoding throws.
    HiddenCaptions hidden = m_document.originalHidden();
    try {
        StoredEditorState::decodeHidden(json, hidden);
    } catch (const std::exception &) {
        Log::line(kLoadPrefix + QStringLiteral("Error parsing hidden segment indices: ") + currentErrorText());
    }
    m_document.restoreOriginalHidden(std::move(hidden));
}

void CaptionArrivals::takeStoredRecord(const VideoEditorStateModel &record, int wordsPerSegment, bool offThread)
{
    // The grouping and hidden captions are restored and announced before the list, so they are in
    // place when the list arrives, whether now or after a worker decode.
    m_document.restoreWordsPerSegment(wordsPerSegment);
    emit wordsPerSegmentChanged(wordsPerSegment);
    restoreHidden(record.hiddenSegmentIndicesJson);
    emit hiddenChanged();
    if (offThread) {
        m_storedList = StoredList::Decoding;
        // The json and grouping are kept so that finishNow can decode them on this thread if the
        // editor closes before the worker finishes.
        m_decoding = Decoding{record.captionSegmentsJson, wordsPerSegment};
        decodeOnWorker(record.captionSegmentsJson, wordsPerSegment);
        return;
    }
    QString json = record.captionSegmentsJson;
    QList<CaptionSegment> segments = decodeHere(json);
    // A store is requested only when taking the list changed it or a store was deferred.
    if (takeStoredList(std::move(segments), json, wordsPerSegment))
        requestStore();
    Log::line(kLoaded);
}

QCoro::Task<> CaptionArrivals::decodeOnWorker(QString json, int storedWordsPerSegment)
{
    QPointer<CaptionArrivals> self(this);
    QCoro::Task<StoredEditorState::DecodedSegments> decoding = StoredEditorState::decodeSegmentsOffThread(json);
    StoredEditorState::DecodedSegments decoded = co_await std::move(decoding);
    if (!self || m_storedList != StoredList::Decoding)
        co_return; // gone, or taken at once as the editor closed
    if (decoded.error)
        Log::line(kListError + *decoded.error);
    // A failed decode takes an empty list with an empty json, so the unreadable text is never
    // remembered as this list's encoding.
    const bool store = takeStoredList(decoded.error ? QList<CaptionSegment>() : std::move(decoded.segments),
                                      decoded.error ? QString() : json, storedWordsPerSegment);
    if (store)
        requestStore();
    // An answer that arrived during decoding was parked; it is laid now that the list is in hand.
    if (m_waitingAnswer) {
        co_await layWaitingAnswer();
        if (!self)
            co_return;
    }
    Log::line(kLoaded);
}

bool CaptionArrivals::takeStoredList(QList<CaptionSegment> segments, const QString &json, int storedWordsPerSegment)
{
    // The count is read before the move, for the log line and the remember check.
    const qsizetype count = segments.size();
    m_storedList = StoredList::InHand;
    m_decoding.reset();
    // m_pickAwaitsOriginal is used up here: a pick made before the list arrived regroups it, and
    // the flag is reset for any later load.
    const bool changed = m_document.takeStoredOriginal(std::move(segments), storedWordsPerSegment,
                                                       std::exchange(m_pickAwaitsOriginal, false));
    originalTaken();
    if (!changed && count > 0)
        m_stored.rememberEncoded(m_document.keptOriginalSegments(), json); // the stored text already says this list
    Log::line(kLoadPrefix + QStringLiteral("Restored %1 caption segments").arg(count));
    emit captionsReplaced();
    // A store deferred during decoding is reported here once and then cleared.
    return std::exchange(m_storeWaits, false) || changed;
}

void CaptionArrivals::originalTaken()
{
    // Bumping this counter makes a lay-over in progress in layWaitingAnswer start again over the
    // new original.
    ++m_originalChanges;
    // The original's hidden captions, kept pending while a translation arrived before the
    // original, are now applied to that translation.
    if (std::exchange(m_translationAwaitsOriginal, false))
        m_document.hideTranslationByOriginal();
}

void CaptionArrivals::requestStore()
{
    // During a worker decode the store is only flagged; takeStoredList or finishNow later reports
    // it.
    if (m_storedList == StoredList::Decoding)
        m_storeWaits = true;
    else
        emit storeDue();
}

// Redoes a decode still on the worker here, then lays any waiting answer on this thread. Setting
// InHand makes the worker's later result stop at its Decoding check, and clearing m_waitingAnswer
// makes the ticket check end layWaitingAnswer's loop. Returns whether a store is due, and does not
// emit storeDue itself.
bool CaptionArrivals::finishNow()
{
    bool store = false;
    if (m_storedList == StoredList::Decoding && m_decoding) {
        const Decoding decoding = std::move(*m_decoding);
        QString json = decoding.json;
        QList<CaptionSegment> segments = decodeHere(json);
        store = takeStoredList(std::move(segments), json, decoding.wordsPerSegment);
    }
    if (m_waitingAnswer && m_storedList == StoredList::InHand) {
        const WaitingAnswer answer = std::move(*m_waitingAnswer);
        m_waitingAnswer.reset();
        const LaidOrError result = layOver(*answer.data, m_document.keptOriginalSegments(), m_document.wordsPerSegment());
        // A failed lay-over here is dropped without withdrawing the original.
        store = (result.laid ? apply(*result.laid, answer.translationsBefore) : false) || store;
    }
    return std::exchange(m_storeWaits, false) || store;
}

// ---------------------------------------------------------------------------------------------
// The service

void CaptionArrivals::setLoading(bool loading)
{
    // The signal is emitted only on a real change.
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit loadingChanged(loading);
}

void CaptionArrivals::withdrawOriginal(const QString &why)
{
    setLoading(false);
    m_document.withdrawOriginal();
    Log::line(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared ") + why);
}

QCoro::Task<> CaptionArrivals::fetch(std::shared_ptr<CaptionRepository> repository, QString trackingKey)
{
    QPointer<CaptionArrivals> self(this);
    setLoading(true);
    // A snapshot of the translation counter; apply compares it so that a translation the user
    // asked for during the fetch is not overwritten.
    const quint64 translationsBefore = m_translations;
    std::optional<Result<CaptionRequestData>> answer;
    try {
        // A thrown error leaves answer empty and withdraws the original below, while an error
        // Result only stops loading and keeps the captions.
        answer = co_await repository->getCaptionStatusByTrackingKey(trackingKey);
    } catch (const std::exception &) {
        Log::line(QStringLiteral("[VideoEditor._fetchCaptions] Error fetching captions: ") + currentErrorText());
    }
    // The object may have been destroyed during the await; members are not touched then.
    if (!self)
        co_return;
    if (!answer) {
        withdrawOriginal(QStringLiteral("due to error"));
        emit captionsReplaced();
        co_return;
    }
    if (answer->isError()) {
        Log::line(QStringLiteral("[VideoEditor._fetchCaptions] Failed to fetch caption status: ") + answer->failure().message());
        setLoading(false);
        co_return;
    }
    auto data = std::make_shared<CaptionRequestData>(answer->takeData());
    // An empty key in the answer keeps the key the request used.
    m_serverTrackingKey = data->trackingKey.isEmpty() ? trackingKey : data->trackingKey;
    Log::line(QStringLiteral("[VideoEditor._fetchCaptions] Caption status: id=%1, status=%2, trackingKey=%3, "
                             "captionsSentenced=%4, generatedCaptionSentenced=%5, generatedCaption=%6, translatedCaption=%7")
                  .arg(data->id, data->status, *m_serverTrackingKey, flag(hasCaptionItems(data->captionsSentenced)),
                       flag(hasCaptionItems(data->generatedCaptionSentenced)), flag(hasCaptionItems(data->generatedCaption)),
                       flag(hasCaptionItems(data->translatedCaption))));
    if (m_storedList == StoredList::Unread) {
        // Opened without its stored state: the stored captions are taken now, in the grouping
        // of now, for the answer to be laid over them.
        if (const std::optional<VideoEditorStateModel> stored = readStoredRecord())
            takeStoredRecord(*stored, m_document.wordsPerSegment(), false);
    }
    // The newest answer is the one laid; it waits for the stored list.
    m_waitingAnswer = WaitingAnswer{std::move(data), translationsBefore, ++m_lastTicket};
    // The newer ticket makes any earlier loop still awaiting a worker end when it resumes. While
    // the list is Decoding, decodeOnWorker lays the answer instead.
    if (m_storedList == StoredList::InHand)
        co_await layWaitingAnswer();
}

QCoro::Task<> CaptionArrivals::layWaitingAnswer()
{
    QPointer<CaptionArrivals> self(this);
    while (m_waitingAnswer) {
        std::shared_ptr<const CaptionRequestData> data = m_waitingAnswer->data;
        // However this round ends, its hold on the answer goes to a worker, so that the answer's
        // words are never freed here.
        const auto release = qScopeGuard([&data] { releaseOnWorker(std::move(data)); });
        // The ticket and the change count are snapshots, checked after the lay-over because it may
        // have crossed an await.
        const quint64 ticket = m_waitingAnswer->ticket;
        const quint64 originalChanges = m_originalChanges;
        const QList<CaptionSegment> kept = m_document.keptOriginalSegments(); // shares the list's data
        const int wordsPerSegment = m_document.wordsPerSegment();
        LaidOrError result;
        if (CaptionLayOver::isLarge(*data, kept)) {
            // On the answer pool: a lay-over the screen waits for never queues behind the
            // global pool's jobs.
            QCoro::Task<LaidOrError> laying =
                onWorker([data, kept, wordsPerSegment] { return layOver(*data, kept, wordsPerSegment); });
            result = co_await std::move(laying);
            if (!self)
                co_return;
        } else {
            result = layOver(*data, kept, wordsPerSegment);
        }
        if (!m_waitingAnswer || m_waitingAnswer->ticket != ticket)
            co_return; // taken as the editor closed, or a newer answer is laid instead
        if (m_originalChanges != originalChanges)
            continue; // the user changed the original meanwhile: laid over it as it is now
        const quint64 translationsBefore = m_waitingAnswer->translationsBefore;
        m_waitingAnswer.reset();
        bool store = false;
        if (result.laid) {
            // apply settles loading and the translation; a failed lay-over withdraws the original
            // instead.
            store = apply(*result.laid, translationsBefore);
        } else {
            Log::line(QStringLiteral("[VideoEditor._fetchCaptions] Error fetching captions: ") + result.error);
            withdrawOriginal(QStringLiteral("due to error"));
        }
        // The signal is emitted whether the lay-over succeeded or failed; a store follows only
        // when apply asks for one.
        emit captionsReplaced();
        if (store)
            requestStore();
    }
}

bool CaptionArrivals::apply(const CaptionLayOver &laid, quint64 translationsBefore)
{
    // An answer with no caption sources clears the original and asks for no store.
    if (!laid.hasSources) {
        Log::line(QStringLiteral("[VideoEditor._fetchCaptions] No captions available yet"));
        withdrawOriginal(QStringLiteral("- no captions available"));
        return false;
    }
    if (laid.original) {
        m_document.takeLaidOriginal(*laid.original);
        // The laid original already uses the current grouping, so a pending pick need not regroup
        // it.
        m_pickAwaitsOriginal = false; // laid by the words per segment of now
        originalTaken();
        if (laid.merged)
            Log::line(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Merged saved caption edits with fetched segments"));
    }
    // The service's translation is taken only when the user has none and asked for none since
    // the fetch began: what the user did meanwhile wins.
    if (translationsBefore == m_translations && !m_document.hasTranslation() && !laid.translationWords.isEmpty()) {
        // Only a named translated language yields a code; otherwise none is passed on.
        const std::optional<QString> code =
            laid.translatedLanguage ? CaptionLanguages::codeForName(*laid.translatedLanguage) : std::nullopt;
        if (takeTranslationWords(laid.translationWords, laid.translatedLanguage, code))
            emit translationChanged();
    }
    // Every answer with sources ends loading and asks for a store, even when neither the original
    // nor the translation changed.
    setLoading(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The user's choices

bool CaptionArrivals::edit(const CaptionMark &mark, const QString &text)
{
    // Only a real edit counts; an edit in the original also makes a lay-over in progress restart
    // over the edited list.
    if (!m_document.edit(mark, text))
        return false;
    if (mark.inOriginal)
        ++m_originalChanges;
    emit captionEdited();
    return true;
}

void CaptionArrivals::toggleHidden(int index)
{
    // Hiding captions while the translation shows means the user chose the translation's hidden
    // set, so the original's arrival does not overwrite it.
    if (!m_document.showingOriginal())
        m_translationAwaitsOriginal = false; // the user chose the translation's hidden captions
    m_document.toggleHidden(index);
    emit hiddenChanged();
}

bool CaptionArrivals::pick(int wordsPerSegment)
{
    // A pick the document rejects changes nothing and emits nothing.
    if (!m_document.pickWordsPerSegment(wordsPerSegment))
        return false;
    ++m_originalChanges;
    // An original not in hand yet is grouped by the pick when it arrives, whatever grouping it
    // was stored with; its hidden captions wait for it as named.
    if (m_document.keptOriginalSegments().isEmpty())
        m_pickAwaitsOriginal = true;
    emit wordsPerSegmentChanged(wordsPerSegment);
    emit captionsReplaced();
    return true;
}

bool CaptionArrivals::showTranslation()
{
    if (!m_document.showTranslation())
        return false;
    emit translationChanged();
    emit captionsReplaced();
    return true;
}

void CaptionArrivals::showOriginal()
{
    m_document.showOriginal();
    emit translationChanged();
    emit captionsReplaced();
}

void CaptionArrivals::translationsChanged()
{
    // Bumping the counter makes a fetch in flight skip the service's translation; translation
    // sends still waiting for this key are dropped from the queue.
    ++m_translations;
    if (const std::optional<QString> key = effectiveTrackingKey())
        CaptionSendQueue::dropWaitingTranslations(*key);
}

bool CaptionArrivals::setTranslating(bool translating)
{
    if (!m_document.setTranslating(translating))
        return false;
    // Only the start of translating counts as a new translation request.
    if (translating)
        translationsChanged();
    emit translationChanged();
    return true;
}

bool CaptionArrivals::takeTranslation(const TranslateSrtData &data, const QString &languageCode)
{
    QList<TimedCaptionWord> words;
    try {
        // A translatedCaption that is not an array yields no words and changes nothing.
        if (data.translatedCaption.is_array())
            words = CaptionSegmentation::wordsFromSentenced(data.translatedCaption);
    } catch (const std::exception &) {
        Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Error reading caption words: ")
                  + currentErrorText());
    }
    if (words.isEmpty())
        return false; // no translation: the version shown stays
    // The counter is bumped before taking the words, so a fetch in flight cannot replace this
    // translation.
    translationsChanged();
    takeTranslationWords(words, data.translatedLanguage, languageCode);
    m_document.showTranslation();
    emit translationChanged();
    emit captionsReplaced();
    requestStore();
    return true;
}

bool CaptionArrivals::takeTranslationWords(const QList<TimedCaptionWord> &words, std::optional<QString> language,
                                           std::optional<QString> languageCode)
{
    if (!m_document.takeTranslation(words, std::move(language), std::move(languageCode)))
        return false;
    // Before the original is in hand its hidden captions name nothing yet: they hide the
    // translation's words again when it arrives.
    m_translationAwaitsOriginal = m_document.keptOriginalSegments().isEmpty() && !m_document.originalHidden().isEmpty();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sends

bool CaptionArrivals::send(bool original, std::shared_ptr<CaptionRepository> repository)
{
    // Without a tracking key nothing is queued and false is returned.
    const std::optional<QString> key = effectiveTrackingKey();
    if (!key)
        return false;
    m_sends.push(m_document.sendOf(original, *key), std::move(repository));
    return true;
}

} // namespace quillet
