#include "presentation/features/video_editor/state/caption_send_queue.h"

#include "core/utils/caption_srt_utils.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QHash>
#include <QtConcurrent>

#include <algorithm>
#include <deque>
#include <utility>

namespace quillet {

namespace {

struct WaitingSend
{
    CaptionSend send;
    std::shared_ptr<CaptionRepository> repository; // the pushing editor's
};

// One project's sends, alive while one of them runs.
struct ProjectSends
{
    QString trackingKey;
    std::deque<WaitingSend> waiting;
};

// The projects with a send running, shared by every queue. Queues and sends live on the UI thread
// only, so nothing here locks. The running send holds its project's entry alive; the weak
// reference leaves nothing behind once it ends.
QHash<QString, std::weak_ptr<ProjectSends>> &sendsUnderWay()
{
    static QHash<QString, std::weak_ptr<ProjectSends>> underWay;
    return underWay;
}

std::shared_ptr<ProjectSends> sendsOf(const QString &trackingKey)
{
    return sendsUnderWay().value(trackingKey).lock();
}

// Thousands of captions take long enough to turn into sentences to stall the window: a worker does it.
CaptionStateChanges changesOf(CaptionSend send)
{
    Json sentences = CaptionSrtUtils::segmentsToSentencedCaptions(send.captions);
    CaptionStateChanges changes;
    if (send.original) {
        changes.correctedSentences = std::move(sentences);
    } else {
        changes.translatedCaption = std::move(sentences);
        changes.translatedLanguage = std::move(send.translatedLanguage);
    }
    return changes;
}

// Touches only the project's sends, never a queue or its owner.
QCoro::Task<> run(std::shared_ptr<ProjectSends> sends)
{
    while (!sends->waiting.empty()) {
        WaitingSend next = std::move(sends->waiting.front());
        sends->waiting.pop_front();
        const QString trackingKey = next.send.trackingKey;
        QFuture<CaptionStateChanges> building = QtConcurrent::run([send = std::move(next.send)]() mutable {
            return changesOf(std::move(send));
        });
        CaptionStateChanges changes = co_await std::move(building);
        // The outcome is not shown.
        co_await next.repository->saveCaptionState(trackingKey, std::move(changes));
    }
    sendsUnderWay().remove(sends->trackingKey);
}

} // namespace

void CaptionSendQueue::push(CaptionSend send, std::shared_ptr<CaptionRepository> repository)
{
    m_projects->insert(send.trackingKey);
    if (std::shared_ptr<ProjectSends> sends = sendsOf(send.trackingKey)) {
        auto waiting = std::find_if(sends->waiting.begin(), sends->waiting.end(), [&](const WaitingSend &queued) {
            return queued.send.original == send.original;
        });
        if (waiting != sends->waiting.end())
            *waiting = {std::move(send), std::move(repository)};
        else
            sends->waiting.push_back({std::move(send), std::move(repository)});
        return;
    }
    auto sends = std::make_shared<ProjectSends>(ProjectSends{send.trackingKey, {}});
    sends->waiting.push_back({std::move(send), std::move(repository)});
    sendsUnderWay().insert(sends->trackingKey, sends);
    run(std::move(sends));
}

void CaptionSendQueue::dropWaitingTranslations(const QString &trackingKey)
{
    if (std::shared_ptr<ProjectSends> sends = sendsOf(trackingKey))
        std::erase_if(sends->waiting, [](const WaitingSend &queued) { return !queued.send.original; });
}

std::function<bool()> CaptionSendQueue::idleProbe() const
{
    return [projects = m_projects] {
        return std::none_of(projects->cbegin(), projects->cend(),
                            [](const QString &trackingKey) { return sendsOf(trackingKey) != nullptr; });
    };
}

} // namespace quillet
