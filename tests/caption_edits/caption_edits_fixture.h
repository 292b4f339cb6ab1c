#pragma once

#include "support/held_workers.h"
#include "video_editor/editor_fixture.h"

#include <mutex>
#include <thread>

namespace quillet::test {

// The project's key at the service.
inline constexpr char kKey[] = "trk-edits";

// A project's captions at a service that keeps what the editor sends it (when it is reachable),
// an editor opened on it as the screen opens one, and the captions as words.
class CaptionEditsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        m_service.setHandler("GET", std::string(kStatusPrefix) + kKey, [this](const RecordedRequest &) {
            std::lock_guard lock(m_projectMutex);
            ++m_statusRequests;
            if (m_answersEndless)
                return endlessAnswer();
            if (m_statusFailing) {
                FakeReply failed = FakeReply::json(500, Json{{"message", "status failed"}});
                failed.delay = m_statusDelay;
                return failed;
            }
            Json data = m_project;
            if (m_captionsWithheld) {
                for (const char *list : {"captionsSentenced", "generatedCaptionSentenced", "generatedCaption"})
                    data.erase(list);
            }
            data["trackingKey"] = kKey;
            data["id"] = "req-1";
            data["status"] = "completed";
            FakeReply reply = FakeReply::json(200, Json{{"success", true}, {"data", std::move(data)}});
            reply.delay = m_statusDelay;
            return reply;
        });
        m_service.setHandler("POST", kSaveStatePath, [this](const RecordedRequest &request) {
            const Json body = request.json();
            std::unique_lock lock(m_projectMutex);
            m_sent.push_back(body);
            if (!m_reachable)
                return FakeReply::json(503, Json{{"message", "unavailable"}});
            // A slow save takes the list only when it answers, after saves that came in meanwhile,
            // unless it is taken first and only its answer is slow.
            const auto delay = std::exchange(m_nextSaveDelay, std::chrono::milliseconds(0));
            const bool takenFirst = std::exchange(m_nextSaveTakenFirst, false);
            if (delay.count() > 0 && !takenFirst) {
                lock.unlock();
                std::this_thread::sleep_for(delay);
                lock.lock();
            }
            if (body.contains("correctedSentences"))
                m_project["captionsSentenced"] = body["correctedSentences"];
            if (body.contains("translatedCaption")) {
                m_project["translatedCaption"] = body["translatedCaption"];
                m_project["translatedLanguage"] = body["translatedLanguage"];
            }
            if (m_answersEndless)
                return endlessAnswer(); // taken, but the answer breaks off
            FakeReply saved = FakeReply::json(200, Json{{"success", true}, {"message", "Caption state saved"}});
            if (takenFirst)
                saved.delay = delay;
            return saved;
        });
        // A translation is kept by the service as soon as it is made; its answer may come later.
        m_service.setHandler("POST", kTranslatePath, [this](const RecordedRequest &request) {
            const Json body = request.json();
            std::lock_guard lock(m_projectMutex);
            m_project["translatedCaption"] = m_translation;
            m_project["translatedLanguage"] = body["targetLanguage"];
            FakeReply reply = FakeReply::json(200, Json{{"success", true},
                                                        {"data", {{"trackingKey", kKey},
                                                                  {"translatedLanguage", body["targetLanguage"]},
                                                                  {"translatedCaption", m_translation}}}});
            reply.delay = m_translationDelay;
            return reply;
        });
    }

    static constexpr char kTranslatePath[] = "/api/v2/video-caption/translate-srt";

    // What the service holds for the project (its status answer's data).
    void setProject(Json data)
    {
        std::lock_guard lock(m_projectMutex);
        m_project = std::move(data);
    }
    void setReachable(bool reachable)
    {
        std::lock_guard lock(m_projectMutex);
        m_reachable = reachable;
    }
    void delayStatus(std::chrono::milliseconds delay)
    {
        std::lock_guard lock(m_projectMutex);
        m_statusDelay = delay;
    }
    // Answers that never end (the client gives up at its bound).
    void setAnswersEndless(bool endless)
    {
        std::lock_guard lock(m_projectMutex);
        m_answersEndless = endless;
    }
    // Status answers without any caption list, as before the service has made them.
    void withholdCaptions(bool withheld)
    {
        std::lock_guard lock(m_projectMutex);
        m_captionsWithheld = withheld;
    }
    void setStatusFailing(bool failing)
    {
        std::lock_guard lock(m_projectMutex);
        m_statusFailing = failing;
    }
    int statusRequests()
    {
        std::lock_guard lock(m_projectMutex);
        return m_statusRequests;
    }
    void delayNextSave(std::chrono::milliseconds delay, bool takenFirst = false)
    {
        std::lock_guard lock(m_projectMutex);
        m_nextSaveDelay = delay;
        m_nextSaveTakenFirst = takenFirst;
    }
    // What the service's translation gives (sentence objects) and how late it answers.
    void translateInto(Json sentences, std::chrono::milliseconds delay = {})
    {
        std::lock_guard lock(m_projectMutex);
        m_translation = std::move(sentences);
        m_translationDelay = delay;
    }
    Json project()
    {
        std::lock_guard lock(m_projectMutex);
        return m_project;
    }
    std::vector<Json> sent()
    {
        std::lock_guard lock(m_projectMutex);
        return m_sent;
    }

    std::unique_ptr<VideoEditorPageState> open()
    {
        return std::make_unique<VideoEditorPageState>(keyed(QString::fromLatin1(kKey)), services());
    }
    // Opens as the screen does: the stored state, then the fetch.
    std::unique_ptr<VideoEditorPageState> reopen()
    {
        auto state = open();
        state->loadEditorState();
        awaitTask(state->initializeCaptions());
        return state;
    }
    // Opens as the screen does, with the stored list decoded only after the fetch has ended.
    std::unique_ptr<VideoEditorPageState> reopenFetchingFirst()
    {
        auto state = open();
        const QString loaded = QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully");
        const qsizetype before = output().count(loaded);
        const bool stored = !storedStates(QString::fromLatin1(kKey)).empty();
        {
            HeldWorkers held;
            state->loadEditorState(true);
            awaitTask(state->initializeCaptions());
        }
        if (stored) {
            EXPECT_TRUE(waitUntil([&] { return output().count(loaded) > before; }));
        }
        return state;
    }
    // Closes the editor once its sends are done.
    void close(std::unique_ptr<VideoEditorPageState> &state)
    {
        ASSERT_TRUE(waitUntil(state->captionSendsIdle()));
        state.reset();
    }

    void forgetStoredState()
    {
        for (const VideoEditorStateModel &record : storedStates(QString::fromLatin1(kKey)))
            m_database.box<VideoEditorStateModel>().remove(record.id);
    }

    // The stored record's captions; none without a record.
    QList<CaptionSegment> storedCaptions()
    {
        const std::vector<VideoEditorStateModel> records = storedStates(QString::fromLatin1(kKey));
        return records.empty() ? QList<CaptionSegment>() : StoredEditorState::decodeSegments(records.front().captionSegmentsJson);
    }
    // The captions' texts, hidden ones in brackets.
    static QStringList shown(const VideoEditorPageState &state)
    {
        QStringList out;
        const QList<CaptionSegment> &captions = state.captionSegments();
        for (qsizetype at = 0; at < captions.size(); ++at)
            out << (state.isHidden(int(at)) ? QStringLiteral("[%1]").arg(captions.at(at).text()) : captions.at(at).text());
        return out;
    }
    // Where captions leave time order: none starts before the one before it or ends before it starts.
    static std::string timeOrderFaults(const QList<CaptionSegment> &captions)
    {
        std::string faults;
        for (qsizetype at = 0; at < captions.size(); ++at) {
            const CaptionSegment &caption = captions.at(at);
            if (!(caption.start() <= caption.end()) || (at > 0 && !(captions.at(at - 1).start() <= caption.start())))
                faults += QStringLiteral("%1 (%2-%3) ").arg(caption.text()).arg(caption.start()).arg(caption.end()).toStdString();
        }
        return faults;
    }
    // The words of captions, in order.
    static QStringList wordsIn(const QList<CaptionSegment> &captions)
    {
        QStringList out;
        for (const CaptionSegment &caption : captions) {
            for (const TimedCaptionWord &word : caption.shownWords())
                out << word.text;
        }
        return out;
    }

private:
    static FakeReply endlessAnswer()
    {
        FakeReply reply;
        reply.body = std::string(64 * 1024, ' ');
        reply.endless = true;
        return reply;
    }

    std::mutex m_projectMutex;
    Json m_project = Json::object();
    bool m_reachable = true;
    bool m_statusFailing = false;
    bool m_captionsWithheld = false;
    bool m_answersEndless = false;
    int m_statusRequests = 0;
    std::chrono::milliseconds m_statusDelay{0};
    std::chrono::milliseconds m_nextSaveDelay{0};
    bool m_nextSaveTakenFirst = false;
    Json m_translation = Json::array();
    std::chrono::milliseconds m_translationDelay{0};
    std::vector<Json> m_sent;
};

} // namespace quillet::test
