#include "presentation/features/video_editor/state/caption_send_queue.h"

#include <algorithm>
#include <utility>

namespace quillet {

void CaptionSendQueue::push(CaptionSend send, std::shared_ptr<CaptionRepository> repository)
{
    auto waiting = std::find_if(m_sends->waiting.begin(), m_sends->waiting.end(), [&](const CaptionSend &queued) {
        return queued.original == send.original && queued.trackingKey == send.trackingKey;
    });
    if (waiting != m_sends->waiting.end())
        *waiting = std::move(send);
    else
        m_sends->waiting.push_back(std::move(send));
    if (!m_sends->running)
        run(m_sends, std::move(repository));
}

void CaptionSendQueue::dropWaitingTranslations()
{
    std::erase_if(m_sends->waiting, [](const CaptionSend &queued) { return !queued.original; });
}

std::function<bool()> CaptionSendQueue::idleProbe() const
{
    return [sends = m_sends] { return !sends->running && sends->waiting.empty(); };
}

QCoro::Task<> CaptionSendQueue::run(std::shared_ptr<Sends> sends, std::shared_ptr<CaptionRepository> repository)
{
    // Touches only the shared sends and the repository, never the queue's owner.
    sends->running = true;
    while (!sends->waiting.empty()) {
        CaptionSend send = std::move(sends->waiting.front());
        sends->waiting.pop_front();
        CaptionStateChanges changes;
        if (send.original) {
            changes.correctedSentences = std::move(send.sentences);
        } else {
            changes.translatedCaption = std::move(send.sentences);
            changes.translatedLanguage = send.translatedLanguage;
        }
        co_await repository->saveCaptionState(send.trackingKey, std::move(changes)); // the outcome is not shown
    }
    sends->running = false;
}

} // namespace quillet
