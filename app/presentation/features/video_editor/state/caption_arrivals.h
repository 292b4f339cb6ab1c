#pragma once

#include "domain/models/video_editor_state_model.h"
#include "domain/repositories/caption_repository.h"
#include "presentation/features/video_editor/state/caption_document.h"
#include "presentation/features/video_editor/state/caption_lay_over.h"
#include "presentation/features/video_editor/state/caption_send_queue.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class StoredEditorState;

// The editor's captions as they arrive: the stored list (decoded on a worker, taken at once when
// the editor closes), the service's status answers, translations asked for and arrived, and the
// user's choices made before a list is in hand. It owns the CaptionDocument and alone decides
// when each arrival may be applied to it: an answer waits for the stored list, and whatever
// waited is checked against what the user did meanwhile when it is applied, not only when it
// came; so the order of arrivals never changes what the user gets. An edited version leaves for
// the service through the project's send queue.
class CaptionArrivals : public QObject
{
    Q_OBJECT
public:
    // storedKey names the editor's stored record; trackingKey is the project's key as the editor
    // was opened with it.
    CaptionArrivals(StoredEditorState &stored, QString storedKey, std::optional<QString> trackingKey,
                    QObject *parent = nullptr);
    ~CaptionArrivals() override;

    const CaptionDocument &document() const { return m_document; }

    // ---- the stored record ----
    // Its grouping and hidden captions are taken at once; its list is decoded on a worker
    // (offThread) or here.
    void takeStoredRecord(const VideoEditorStateModel &record, int wordsPerSegment, bool offThread);
    void noStoredRecord(); // none is stored: no list comes
    // False while the stored list decodes: a store now would hold a grouping and hidden captions
    // of a list not regrouped yet. The store is asked for (storeDue) once the list is in hand.
    bool mayStoreNow();
    // The editor closes: a list still decoding and an answer still being laid are taken now,
    // without a word to anyone. True when the store must hear of it.
    bool finishNow();

    // ---- the service ----
    QCoro::Task<> fetch(std::shared_ptr<CaptionRepository> repository, QString trackingKey);
    const std::optional<QString> &serverTrackingKey() const { return m_serverTrackingKey; }
    std::optional<QString> effectiveTrackingKey() const; // the service's, else the one opened with
    bool isLoading() const { return m_isLoading; }

    // ---- the user's choices ----
    // Wherever the marked caption stands now; false when it no longer exists (CaptionDocument::find).
    bool edit(const CaptionMark &mark, const QString &text);
    void toggleHidden(int index);
    bool pick(int wordsPerSegment); // false when not a count
    bool showTranslation();         // false when there is none
    void showOriginal();
    // A translation asked for: edits of the one shown now, still waiting to be sent, would put
    // the old language back at the service.
    bool setTranslating(bool translating); // false when unchanged
    // A translation arrived; false when it holds no words, which is a failure: nothing changes.
    bool takeTranslation(const TranslateSrtData &data, const QString &languageCode);

    // ---- sends ----
    // A version (the original, or the translation) to the service; false without a tracking key.
    bool send(bool original, std::shared_ptr<CaptionRepository> repository);
    std::function<bool()> sendsIdle() const { return m_sends.idleProbe(); }

signals:
    void captionsReplaced(); // the shown list and its hidden captions
    void captionEdited();
    void hiddenChanged();
    void wordsPerSegmentChanged(int wordsPerSegment);
    void translationChanged();
    void loadingChanged(bool loading);
    void storeDue();

private:
    enum class StoredList { NotRead, Decoding, InHand };
    struct Decoding
    {
        QString json;
        int wordsPerSegment = 0;
    };
    // A status answer waiting for the stored list or being laid, with the number of
    // translations asked for or taken when its fetch began.
    struct WaitingAnswer
    {
        std::shared_ptr<const CaptionRequestData> data; // shared with a worker laying it
        quint64 translationsBefore = 0;
        quint64 ticket = 0;
    };

    void restoreHidden(const QString &json, const QString &errorPrefix);
    QCoro::Task<> decodeOnWorker(QString json, int storedWordsPerSegment);
    // The stored list in hand (none on an error); true when the store must hear of it.
    bool takeStoredList(QList<CaptionSegment> segments, const QString &json, int storedWordsPerSegment);
    void readStoredListForFetch();
    // Lays the waiting answer, on a worker when it is large; laid again while the user changes
    // the original meanwhile.
    QCoro::Task<> layWaitingAnswer();
    // Applies a laid answer now; true when the store must hear of it.
    bool apply(const CaptionLayOver &laid, quint64 translationsBefore);
    void withdrawOriginal(const QString &why);
    void setLoading(bool loading);
    void translationsChanged(); // a translation asked for or taken

    StoredEditorState &m_stored;
    QString m_storedKey;
    std::optional<QString> m_trackingKey;
    CaptionDocument m_document;
    StoredList m_storedList = StoredList::NotRead;
    std::optional<Decoding> m_decoding;
    bool m_storeWaits = false;
    std::optional<WaitingAnswer> m_waitingAnswer;
    quint64 m_lastTicket = 0;
    quint64 m_translations = 0;
    std::optional<QString> m_serverTrackingKey;
    bool m_isLoading = false;
    CaptionSendQueue m_sends;
};

} // namespace quillet
