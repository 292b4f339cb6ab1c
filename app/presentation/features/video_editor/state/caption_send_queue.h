#pragma once

#include "core/models/caption_segment.h"
#include "domain/repositories/caption_repository.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillet {

// One version's caption list on its way to the service.
struct CaptionSend
{
    QString trackingKey;
    bool original = true;
    QList<CaptionSegment> captions; // turned into the service's sentences on a worker

    std::optional<QString> translatedLanguage;
};

// Sends caption lists to the service one at a time per project, whichever editor pushed them: an
// editor opened while a closed one's send of the same project is on its way queues behind it. A
// newer list of the same version replaces one still waiting, so an older list never reaches the
// service after a newer one. The sends outlive the queue's owner: a closed editor's last edits
// still arrive.
class CaptionSendQueue
{
public:
    void push(CaptionSend send, std::shared_ptr<CaptionRepository> repository);
    // A new translation replaces the service's: edits of the one before it still waiting, pushed
    // by any editor of the project, would put the old language back.
    static void dropWaitingTranslations(const QString &trackingKey);
    // True while no send of this queue's projects runs or waits; the probe outlives the queue, as
    // sends do.
    std::function<bool()> idleProbe() const;

private:
    // The projects this queue has sent for, shared with its probes.
    std::shared_ptr<QSet<QString>> m_projects = std::make_shared<QSet<QString>>();
};

} // namespace quillet
