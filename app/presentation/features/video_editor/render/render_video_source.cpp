/*
 * Turns what the editor knows about its video into a local file the render can read. candidates
 * gathers the editor's copy, the given address, the player's file and the project's stored path,
 * and the resolver picks one. A local pick is returned as it is. A network pick goes through
 * getOrDownloadVideo, which reuses the cache file when it exists and otherwise calls download.
 * download streams into a temporary file beside the cache file, checks how the transfer ended and
 * that the file reads as a whole video, and only then renames it into place.
 */
#include "presentation/features/video_editor/render/render_video_source.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_code.h"
#include "core/services/http/bounded_exchange.h"
#include "core/services/http/bounded_network_access_manager.h"
#include "core/services/http/http_connection_pool.h"
#include "core/services/http/secret_masking.h"
#include "core/services/media/whole_video_check.h"
#include "core/services/video_local_storage.h"
#include "core/services/video_source_resolver.h"
#include "core/utils/file_paths.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "core/utils/private_files.h"
#include "domain/repositories/project_repository.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>

#include <QCoroNetworkReply>

#include <memory>

namespace quillet {
namespace {

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// An address as the log shows it: no query, no user info.
QString shown(const QString &address)
{
    // A local path is shown unchanged.
    return isNetworkAddress(address) ? secrets::addressWithoutSecrets(QUrl(address)) : address;
}

} // namespace

std::optional<QString> RenderVideoSource::lookupStoredVideoPath(ProjectRepository &projects, const QString &trackingKey)
{
    // A closed repository or an empty key gives no stored path without querying. A failed query is
    // logged and treated the same way, so this never throws.
    if (!projects.isOpen() || trackingKey.isEmpty())
        return std::nullopt;
    const Result<std::optional<QString>> stored = projects.storedVideoPath(trackingKey);
    if (stored.isError()) {
        Log::line(QStringLiteral("[VideoRender] Failed to look up stored video path: ") + stored.failure().message());
        return std::nullopt;
    }
    return stored.data();
}

QStringList RenderVideoSource::candidates(const Known &known, ProjectRepository &projects)
{
    VideoSourceResolver::Known resolving{{}, known.trackingKey};
    // Places are appended as the editor's copy, the given address, the player's file, and then the
    // stored path; absent ones are skipped. The resolver then decides the order in which they are
    // tried.
    for (const std::optional<QString> &place : {known.localVideoPath, known.videoUrl, known.controllerPath}) {
        if (place)
            resolving.places.append(*place);
    }
    if (known.trackingKey) {
        if (const std::optional<QString> stored = lookupStoredVideoPath(projects, *known.trackingKey))
            resolving.places.append(*stored);
    }
    return VideoSourceResolver::candidates(resolving);
}

QCoro::Task<QString> RenderVideoSource::resolve(Known known, std::shared_ptr<ProjectRepository> projects,
                                                DownloadProgress onProgress)
{
    const QStringList collected = candidates(known, *projects);
    // When no candidate can be picked, the error lists every candidate in its shown form, so the
    // message carries no query or user info.
    if (const std::optional<QString> picked = VideoSourceResolver::pick(collected)) {
        if (!isNetworkAddress(*picked)) {
            Log::line(QStringLiteral("[VideoRender] Using local video path: ") + *picked);
            co_return *picked;
        }
        const QString path = co_await getOrDownloadVideo(*picked, onProgress);
        co_return path;
    }
    QStringList listed;
    for (const QString &candidate : collected)
        listed << shown(candidate);
    throw FileException(QStringLiteral("Local video file does not exist. Tried: ") + listed.join(QStringLiteral(", ")));
}

QCoro::Task<QString> RenderVideoSource::getOrDownloadVideo(std::optional<QString> argument, DownloadProgress onProgress,
                                                           DownloadLimits limits)
{
    if (!argument)
        throw VideoException(QStringLiteral("Video URL is null"));
    const QString value = *argument;
    if (isNetworkAddress(value)) {
        // The cache file name comes from the address. An existing file is reused without
        // downloading, which holds because download only puts a file there after all its checks
        // pass.
        const QString target = VideoLocalStorage::cacheFileFor(value);
        if (isFile(target))
            co_return target;
        try {
            // The folder must exist first, because the temporary file is created beside the
            // target.
            if (!PrivateFiles::makeOwnFolder(QFileInfo(target).absolutePath()))
                throw FileException(QStringLiteral("Cannot create ") + QFileInfo(target).absolutePath());
            co_await download(value, target, onProgress, limits);
        } catch (const std::exception &) {
            throw VideoException(QStringLiteral("Failed to download video: ") + currentErrorText());
        }
        co_return target;
    }
    // A value that changes under withoutFileScheme is logged as a converted file URL before its
    // existence is checked.
    const QString path = withoutFileScheme(value);
    if (path != value)
        Log::line(QStringLiteral("[VideoRender] Converted file:// URL: ") + value + QStringLiteral(" -> ") + path);
    if (isFile(path)) {
        Log::line(QStringLiteral("[VideoRender] Local file exists: ") + path);
        co_return path;
    }
    Log::line(QStringLiteral("[VideoRender] Local file does not exist: ") + path);
    throw FileException(QStringLiteral("Local video file does not exist: ") + path);
}

QCoro::Task<void> RenderVideoSource::download(QString address, QString target, DownloadProgress onProgress,
                                              DownloadLimits limits)
{
    // A plain client: the service's interceptors (tokens, logging) have no business here.
    BoundedNetworkAccessManager manager(HttpConnectionPool::shared());
    QNetworkRequest request = BoundedExchange::prepared(QNetworkRequest(QUrl(address)));
    // Videos are often served from another host than the address given (storage, CDN), but a
    // redirect never takes an https download to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The bytes go to a temporary file next to the cache file and become the cache file only once
    // the whole answer has arrived and reads as a whole video, so a broken download never passes
    // for a cached video.
    QTemporaryFile file(target + QStringLiteral(".XXXXXX.part"));
    // If the temporary file cannot be opened, this throws before any request is sent.
    if (!file.open())
        throw FileException(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + file.errorString());
    // The reply is owned here and deleted when the coroutine ends, including when it ends by
    // throwing.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Streamed to the file as it comes: nothing but Qt's small read-ahead is held in memory.
    QString writeError;
    // A short write records the file's error and returns false, which reports the failed write to
    // the exchange.
    BoundedExchange *exchange = BoundedExchange::watch(reply.get(), limits.requestOptions(), false,
                                                       [&file, &writeError](QByteArrayView piece) {
        if (file.write(piece.data(), piece.size()) == piece.size())
            return true;
        writeError = file.errorString();
        return false;
    });
    // Progress is reported only when the total size is known. For example, 5 MB of 20 MB gives
    // 0.25. The reply is the connection's context, so the connection ends with the reply.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [onProgress](qint64 bytes, qint64 total) {
        if (total > 0 && onProgress)
            onProgress(static_cast<double>(bytes) / static_cast<double>(total));
    });
    // The wait has no deadline of its own; the stall and size limits come from the options given
    // to the exchange.
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    const BoundedExchange::Outcome outcome = exchange->finish();

    // A failed write is checked first, so a transfer stopped by a write error reports the file's
    // error rather than a network one.
    if (!writeError.isEmpty())
        throw FileException(writeError);
    // A failed transfer is told in the reply's own words, which name the cut or the refusal.
    if (outcome.ending == BoundedExchange::Ending::Failed)
        throw VideoException(reply->errorString().replace(address, shown(address)));
    if (!outcome.answered())
        throw VideoException(outcome.text);
    if (file.size() == 0)
        throw VideoException(QStringLiteral("Empty response"));
    // The file is flushed before the check, so the checker, which opens it by name, reads every
    // byte written.
    if (!file.flush())
        throw FileException(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + file.errorString());
    const QString written = file.fileName();
    const bool whole = co_await WholeVideoCheck::check(written);
    if (!whole)
        throw VideoException(QStringLiteral("The downloaded file is not a whole video"));
    if (!file.rename(target))
        throw FileException(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + file.errorString());
    // After the rename, auto-removal is turned off; otherwise the temporary file's destructor
    // would delete the file now at the cache path.
    file.setAutoRemove(false);
}

} // namespace quillet
