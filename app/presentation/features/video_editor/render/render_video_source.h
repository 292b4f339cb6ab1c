#pragma once

#include "core/services/http/http_request.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class ProjectRepository;

// A video download may be slow, never stalled nor endless: it fails when less than
// receiveProgressBytes came within receiveTimeout, and when it grows past sizeLimit, far above
// any real video, before the disk fills up. It has no overall deadline: a long video on a slow
// line takes as long as it takes.
struct VideoDownloadLimits
{
    std::chrono::milliseconds receiveTimeout{600000};
    qint64 receiveProgressBytes = 1 << 20;
    qint64 sizeLimit = qint64(16) << 30;

    RequestOptions requestOptions() const
    {
        return {receiveTimeout, receiveTimeout, receiveTimeout, sizeLimit, std::chrono::milliseconds(0), 0,
                receiveProgressBytes};
    }
};

// Finds the local file a render reads, by the editor's rule (VideoSourceResolver) over all the
// render knows: the editor's copy, its given path, the player's file and the stored project path
// (looked up in the projects handed in); a remote video is downloaded once into the video cache.
class RenderVideoSource
{
public:
    // What the editor knows about its video.
    struct Known
    {
        std::optional<QString> localVideoPath;  // found or made when the editor opened
        std::optional<QString> videoUrl;        // the path or address the editor was opened with
        std::optional<QString> trackingKey;
        std::optional<QString> controllerPath;  // what the player plays, when it is initialised
    };
    using DownloadProgress = std::function<void(double fraction)>;

    using DownloadLimits = VideoDownloadLimits;

    // The candidates in the order they are tried (VideoSourceResolver::candidates).
    static QStringList candidates(const Known &known, ProjectRepository &projects);
    // The first candidate that is a local file, else the first address downloaded. Throws
    // FileException naming every candidate when there is neither.
    static QCoro::Task<QString> resolve(Known known, std::shared_ptr<ProjectRepository> projects,
                                        DownloadProgress onProgress);

    // A path as it is (a missing file throws FileException), or an http(s) address from the
    // cache, downloaded first when not there yet (VideoException on failure).
    static QCoro::Task<QString> getOrDownloadVideo(std::optional<QString> argument, DownloadProgress onProgress,
                                                   DownloadLimits limits = {});

    // The stored project's or caption request's video path for a tracking key; never throws.
    static std::optional<QString> lookupStoredVideoPath(ProjectRepository &projects, const QString &trackingKey);

private:
    static QCoro::Task<void> download(QString address, QString target, DownloadProgress onProgress,
                                      DownloadLimits limits);
};

} // namespace quillet
