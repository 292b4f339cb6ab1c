/*
 * Collects every place a project's video might be read from and chooses one of them. candidates
 * gathers the given places, the application's copies and the download cache files in a fixed
 * order, with duplicates removed. pick then takes the first existing local file, or else the first
 * network address.
 */
#include "core/services/video_source_resolver.h"

#include "core/services/video_local_storage.h"
#include "core/utils/file_paths.h"
#include "core/utils/network_address.h"

#include <QFileInfo>

namespace quillet {
namespace {

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

QStringList VideoSourceResolver::candidates(const Known &known)
{
    QStringList collected;
    const auto add = [&collected](const std::optional<QString> &candidate) {
        if (!candidate)
            return;
        const QString path = withoutFileScheme(*candidate);
        if (!path.isEmpty() && !collected.contains(path))
            collected.append(path);
    };
    for (const QString &place : known.places)
        add(place);
    // An identifier from the service names a file only when it is one; an empty one would name
    // the copy of every project without a key.
    if (known.identifier && !known.identifier->isEmpty())
        add(VideoLocalStorage::copyById(*known.identifier));
    // A local place that is missing falls back to the application's copy of that path; network
    // addresses are left to the next loop.
    for (const QString &place : known.places) {
        const QString path = withoutFileScheme(place);
        if (!path.isEmpty() && !isNetworkAddress(path) && !isFile(path))
            add(VideoLocalStorage::copyOfPath(path));
    }
    // Cache files are listed whether or not they exist yet; pick ignores them until they are
    // files.
    for (const QString &place : known.places) {
        if (isNetworkAddress(place))
            add(VideoLocalStorage::cacheFileFor(place));
    }
    return collected;
}

std::optional<QString> VideoSourceResolver::pick(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (!isNetworkAddress(candidate) && isFile(candidate))
            return candidate;
    }
    for (const QString &candidate : candidates) {
        if (isNetworkAddress(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace quillet
