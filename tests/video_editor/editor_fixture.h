#pragma once

#include "repositories/repository_fixture.h"

#include "data/datasources/store_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "data/services/style_preset_service.h"
#include "presentation/features/video_editor/video_editor_page_state.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <mutex>

namespace quillet::test {

// One timed word for building the service's caption shapes.
struct W
{
    const char *text;
    double start;
    double end;
};

// The network and store fixture plus helpers for opening editors against the fake service.
class EditorTest : public RepositoryTest
{
protected:
    static constexpr char kStatusPrefix[] = "/api/v2/video-caption/status/";
    static constexpr char kSaveStatePath[] = "/api/v2/video-caption/save-state";

    // The editor's tests delay answers on purpose to watch its loading states; a busy machine
    // must not turn those delays into the network fixture's short time-outs.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        m_client.transport().setDefaultOptions(
            RequestOptions{std::chrono::seconds(10), std::chrono::seconds(10), std::chrono::seconds(10)});
    }

    VideoEditorServices services()
    {
        VideoEditorServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(m_database);
        services.captionRepository = std::make_shared<CaptionRepositoryImpl>(m_client, services.projects);
        services.videoRepository = std::make_shared<VideoRepositoryImpl>(m_client, services.projects);
        services.stylePresetService = std::make_shared<StylePresetService>(m_client);
        services.playerSettings.audioOutput = QStringLiteral("null");
        services.startWork = false;
        // Changes stored at once, so that a step can read the store right after one; the
        // delayed store has tests of its own.
        services.saveDelay = std::chrono::milliseconds(0);
        return services;
    }

    static VideoEditorInputs keyed(const QString &key, std::optional<QString> video = std::nullopt)
    {
        VideoEditorInputs inputs;
        inputs.trackingKey = key;
        inputs.videoUrl = std::move(video);
        return inputs;
    }

    static Json word(const W &w) { return Json{{"text", w.text}, {"start", w.start}, {"end", w.end}}; }
    static Json words(std::initializer_list<W> list)
    {
        Json out = Json::array();
        for (const W &w : list)
            out.push_back(word(w));
        return out;
    }
    // A long talk: count words w0, w1, ..., a third of a second each.
    static QList<TimedCaptionWord> talk(int count)
    {
        QList<TimedCaptionWord> spoken;
        spoken.reserve(count);
        for (int i = 0; i < count; ++i)
            spoken.append({QStringLiteral("w%1").arg(i), i / 3.0, (i + 1) / 3.0});
        return spoken;
    }
    static Json wordList(const QList<TimedCaptionWord> &spoken)
    {
        Json list = Json::array();
        for (const TimedCaptionWord &one : spoken)
            list.push_back(one.toJson());
        return list;
    }
    // One sentence of the given words.
    static Json sentence(std::initializer_list<W> list)
    {
        Json ws = words(list);
        return Json{{"start", ws.front()["start"]}, {"end", ws.back()["end"]}, {"words", ws}};
    }

    void answerStatus(const QString &key, Json data, std::chrono::milliseconds delay = {})
    {
        if (!data.contains("trackingKey"))
            data["trackingKey"] = key.toStdString();
        if (!data.contains("id"))
            data["id"] = "req-1";
        if (!data.contains("status"))
            data["status"] = "completed";
        FakeReply reply = FakeReply::json(200, Json{{"success", true}, {"data", std::move(data)}});
        reply.delay = delay;
        m_service.setReply("GET", kStatusPrefix + key.toStdString(), reply);
    }

    // Records every caption-state body the service receives; the first answers after delay.
    void recordSaves(std::chrono::milliseconds firstDelay = {})
    {
        m_service.setHandler("POST", kSaveStatePath, [this, firstDelay](const RecordedRequest &request) {
            FakeReply reply = FakeReply::json(200, Json{{"success", true}, {"message", "Caption state saved"}});
            std::lock_guard lock(m_savesMutex);
            if (m_saves.empty())
                reply.delay = firstDelay;
            m_saves.push_back(request.json());
            return reply;
        });
    }
    std::vector<Json> saves()
    {
        std::lock_guard lock(m_savesMutex);
        return m_saves;
    }

    // Runs the event loop until pred holds or the time runs out.
    template <class Pred>
    bool waitUntil(Pred pred, int ms = kPatienceMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!pred()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    std::vector<VideoEditorStateModel> storedStates(const QString &key)
    {
        return m_database.box<VideoEditorStateModel>().query(VideoEditorStateModel_::videoIdentifier.equals(key)).find();
    }

    VideoEditorStateModel storeState(const QString &key, const QString &segmentsJson = QStringLiteral("[]"),
                                     const QString &hiddenJson = QStringLiteral("[]"))
    {
        VideoEditorStateModel record(key, 0xFFFFFFFF, 0x99000000, 60, QStringLiteral("Kalameh"), 0.5, 3, hiddenJson,
                                     segmentsJson);
        m_database.box<VideoEditorStateModel>().put(record);
        return record;
    }

    static QStringList texts(const QList<CaptionSegment> &segments)
    {
        QStringList out;
        for (const CaptionSegment &segment : segments)
            out << segment.text();
        return out;
    }

    std::mutex m_savesMutex;
    std::vector<Json> m_saves;
};

} // namespace quillet::test
