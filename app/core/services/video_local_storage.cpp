#include "core/services/video_local_storage.h"

#include "core/errors/app_exception.h"
#include "core/utils/file_paths.h"
#include "core/utils/network_address.h"
#include "core/utils/private_files.h"
#include "core/utils/standard_directories.h"
#include "core/utils/text_utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include <unistd.h>

namespace quillet {
namespace {

// Partial copies start with this, so no identifier-based lookup can take one for a copy.
constexpr char kPartialPrefix[] = ".partial-";
constexpr qint64 kCopyChunkSize = 1 << 20;

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool qualifiesAsLocalPath(const std::optional<QString> &path)
{
    return path && !path->isEmpty() && !isNetworkAddress(*path);
}

// Copies to a temporary name next to destination and renames it into place only when complete.
void copyAtomically(const QString &sourcePath, const QString &destination)
{
    const QString partial = QFileInfo(destination).dir().filePath(
        QString::fromLatin1(kPartialPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QFile source(sourcePath);
    QFile target(partial);
    const auto fail = [&](const QString &reason) {
        target.close();
        QFile::remove(partial);
        throw FileException(QStringLiteral("Failed to copy video: ") + reason);
    };
    if (!source.open(QIODevice::ReadOnly))
        fail(source.errorString());
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(target.errorString());
    QByteArray chunk;
    while (!(chunk = source.read(kCopyChunkSize)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            fail(target.errorString());
    }
    if (source.error() != QFileDevice::NoError)
        fail(source.errorString());
    if (!target.flush())
        fail(target.errorString());
    // On disk before the rename, so that a crash never leaves a complete-looking name over
    // missing bytes.
    if (::fsync(target.handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    target.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(destination).toStdString(),
                            error);
    if (error)
        fail(QString::fromStdString(error.message()));
}

// What the worker hands back to the loop: the copy's path, or what it threw.
struct PersistOutcome
{
    std::optional<QString> path;
    std::exception_ptr error;
};

} // namespace

QString VideoLocalStorage::videosDirectory()
{
    const QString directory = StandardDirectories::documents() + QStringLiteral("/videos");
    if (!PrivateFiles::makeOwnFolder(directory))
        throw FileException(QStringLiteral("Cannot create the videos directory"));
    removeLeftoverPartials(directory);
    return directory;
}

void VideoLocalStorage::removeLeftoverPartials(const QString &directory)
{
    // Partial copies are only ever removed on first use in a run: before it, no copy of this run
    // can be under way, so every partial file there was left by a crash or a kill.
    static std::mutex mutex;
    static std::set<QString> cleaned;
    const std::lock_guard lock(mutex);
    if (!cleaned.insert(directory).second)
        return;
    const QStringList partials = QDir(directory).entryList({QString::fromLatin1(kPartialPrefix) + QLatin1Char('*')},
                                                           QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : partials)
        QFile::remove(QDir(directory).filePath(name));
}

QString VideoLocalStorage::normalizePath(const QString &path)
{
    return withoutFileScheme(path);
}

QString VideoLocalStorage::extension(const QString &path)
{
    // From the file name only: a dot in a folder name is not an extension.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return QStringLiteral(".mp4");
    return name.mid(dot).toLower();
}

QString VideoLocalStorage::cacheFileFor(const QString &address)
{
    return StandardDirectories::documents() + QStringLiteral("/video_cache/") + text::md5Hex(address) + QStringLiteral(".mp4");
}

bool VideoLocalStorage::isUsableName(const std::optional<QString> &id)
{
    // The identifier comes from the service: it names a file only when it cannot leave the folder.
    return id && !id->isEmpty() && !id->contains(QLatin1Char('/')) && !id->contains(QChar(0));
}

std::optional<QString> VideoLocalStorage::persist(const QString &sourcePath, const std::optional<QString> &id)
{
    const QString source = normalizePath(sourcePath);
    const QString directory = videosDirectory();
    if (QDir::cleanPath(source).startsWith(directory + QLatin1Char('/'))) {
        if (isFile(source))
            return source;
        return std::nullopt;
    }
    const bool byPath = !isUsableName(id);
    const QString name = byPath ? text::md5Hex(source) : *id;
    QString destination = directory + QLatin1Char('/') + name + extension(source);
    const QFileInfo existing(destination);
    const QFileInfo sourceFile(source);
    if (existing.isFile() && existing.size() >= 1) {
        // A copy named by the path belongs to whatever file was at that path then. A different
        // file there now (another size) gets a copy of its own; the old one may be another
        // project's video and is never overwritten.
        if (!byPath || !sourceFile.isFile() || sourceFile.size() == existing.size())
            return destination;
        destination = directory + QLatin1Char('/') + name + QLatin1Char('_') + QString::number(sourceFile.size())
                      + QLatin1Char('_') + QString::number(sourceFile.lastModified().toMSecsSinceEpoch())
                      + extension(source);
        const QFileInfo distinct(destination);
        if (distinct.isFile() && distinct.size() == sourceFile.size())
            return destination;
    }
    if (!isFile(source))
        return existing.isFile() ? std::optional<QString>(destination) : std::nullopt;
    copyAtomically(source, destination);
    return destination;
}

QCoro::Task<std::optional<QString>> VideoLocalStorage::ensurePersisted(QString sourcePath, std::optional<QString> id)
{
    // Videos can be gigabytes: copy on a worker and resume on the loop.
    const QFuture<PersistOutcome> copying = QtConcurrent::run([sourcePath, id]() -> PersistOutcome {
        try {
            return {persist(sourcePath, id), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    });
    co_await copying;
    const PersistOutcome outcome = copying.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.path;
}

std::optional<QString> VideoLocalStorage::copyById(const QString &identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    const QString directoryPath = StandardDirectories::documents() + QStringLiteral("/videos");
    const QDir directory(directoryPath);
    if (!directory.exists())
        return std::nullopt;
    // Compare names as plain text: a name filter would read "*", "?" or "[" in the identifier
    // as a pattern. Sorted so that the answer does not depend on the file system's order.
    const QString prefix = identifier + QLatin1Char('.');
    const QFileInfoList entries = directory.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(prefix) && !name.startsWith(QLatin1String(kPartialPrefix)))
            return entry.filePath();
    }
    return std::nullopt;
}

std::optional<QString> VideoLocalStorage::resolvedPath(const std::optional<QString> &storedPath,
                                                       const std::optional<QString> &identifier)
{
    // Tried in order, and each only when the one before it is missing: listing the videos
    // folder for the identifier is the dear step, and a stored path usually still exists.
    const bool storedQualifies = qualifiesAsLocalPath(storedPath);
    const QString stored = storedQualifies ? normalizePath(*storedPath) : QString();
    if (storedQualifies && isFile(stored))
        return stored;
    if (identifier && !identifier->isEmpty()) {
        const std::optional<QString> found = copyById(*identifier);
        if (qualifiesAsLocalPath(found) && isFile(normalizePath(*found)))
            return normalizePath(*found);
    }
    if (storedQualifies)
        return copyOfPath(stored);
    return std::nullopt;
}

std::optional<QString> VideoLocalStorage::copyOfPath(const QString &path)
{
    const QString source = normalizePath(path);
    const QString hashed = videosDirectory() + QLatin1Char('/') + text::md5Hex(source) + extension(source);
    if (isFile(hashed))
        return hashed;
    return std::nullopt;
}

} // namespace quillet
