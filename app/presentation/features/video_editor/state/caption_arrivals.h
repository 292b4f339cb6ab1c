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
// came; so the order of arrivals never changes what the user gets. It also decides when the
// editor's state may be stored (storeDue). An edited version leaves for the service through the
// project's send queue.
//
// Its states (where the stored list is) and moves; "any" is every state, which it keeps:
//
//   state     | what arrives                        | what happens                                        | next
//   ----------+-------------------------------------+-----------------------------------------------------+---------
//   Unread    | the stored record, to decode apart  | its grouping and hidden captions taken; its list    | Decoding
//             |                                     | decodes on a worker                                 |
//   Unread    | the stored record, to decode here   | taken whole                                         | InHand
//   Unread    | no record (none, or the store fails)| no stored list comes                                | InHand
//   Unread    | a status answer                     | the stored record read and taken here, in the       | InHand
//             |                                     | grouping of now; then the answer as in InHand       |
//   Decoding  | a status answer                     | waits; a newer one takes its place                  | Decoding
//   Decoding  | a store asked for                   | put off                                             | Decoding
//   Decoding  | the decoded list                    | taken; storeDue if a store was put off or the list  | InHand
//             |                                     | regrouped; then the answer waiting, as in InHand    |
//   Decoding  | the editor closing                  | the list decoded here, silently; then as in InHand  | InHand
//   InHand    | a status answer                     | laid over the kept original (on a worker when       | InHand
//             |                                     | large), laid again while the user changes the       |
//             |                                     | original meanwhile; a newer answer takes its place  |
//   InHand    | a store asked for                   | storeDue at once                                    | InHand
//   InHand    | the editor closing                  | an answer waiting is laid here, silently            | InHand
//   any       | a pick, no original in hand         | the original that arrives is regrouped by it        |
//   any       | a translation, no original in hand  | the original's hidden captions hide its words again |
//             |                                     | when the original arrives, unless the user chose    |
//             |                                     | the translation's hidden captions first             |
//   any       | the service's translation in an     | taken only when the user has none and asked for     |
//             | answer                              | none since the fetch began                          |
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
    // The stored record, read here and only here; none when none is stored or it cannot be read
    // (logged), and then no stored list comes. A record read is taken with takeStoredRecord.
    std::optional<VideoEditorStateModel> readStoredRecord();
    // Its grouping and hidden captions are taken at once; its list is decoded on a worker
    // (offThread) or here.
    void takeStoredRecord(const VideoEditorStateModel &record, int wordsPerSegment, bool offThread);
    // A change to store: storeDue now, or once the stored list is in hand (a store while it
    // decodes would hold a grouping and hidden captions of a list not regrouped yet).
    void requestStore();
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
    enum class StoredList { Unread, Decoding, InHand };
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

    void noStoredRecord();
    void restoreHidden(const QString &json);
    QCoro::Task<> decodeOnWorker(QString json, int storedWordsPerSegment);
    // The stored list in hand (none on an error); true when the store must hear of it.
    bool takeStoredList(QList<CaptionSegment> segments, const QString &json, int storedWordsPerSegment);
    // An original taken (stored or laid): what waited for one is laid over it.
    void originalTaken();
    // A translation's words taken into the document; false when it holds none.
    bool takeTranslationWords(const QList<TimedCaptionWord> &words, std::optional<QString> language,
                              std::optional<QString> languageCode);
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
    StoredList m_storedList = StoredList::Unread;
    std::optional<Decoding> m_decoding;
    bool m_storeWaits = false; // a store asked for while the stored list decodes
    std::optional<WaitingAnswer> m_waitingAnswer;
    quint64 m_lastTicket = 0;
    quint64 m_translations = 0;
    // Bumped whenever the kept original changes (though not when its hidden captions do: a
    // lay-over keeps every kept caption in its place); an answer laid meanwhile is laid again.
    quint64 m_originalChanges = 0;
    bool m_pickAwaitsOriginal = false;        // a pick made while no original was in hand
    bool m_translationAwaitsOriginal = false; // a translation taken before the original's hidden captions named any
    std::optional<QString> m_serverTrackingKey;
    bool m_isLoading = false;
    CaptionSendQueue m_sends;
};

} // namespace quillet
