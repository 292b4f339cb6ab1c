#include "core/utils/private_files.h"

#include "core/errors/app_exception.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

bool isFolder(const QByteArray &path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Takes every right of other accounts away from an existing file or folder; the owner's stay.
void narrow(const QByteArray &path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) == 0 && (status.st_mode & 077) != 0)
        ::chmod(path.constData(), status.st_mode & 0700);
}

// Opened without following a link and checked on what was opened, so the answer is about the
// folder itself and not about whatever a link points to.
bool isAccountFolder(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status {};
    const bool ours = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
                      && (status.st_mode & 0777) == PrivateFiles::kFolderMode;
    ::close(descriptor);
    return ours;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool PrivateFiles::makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (isFolder(QFile::encodeName(absolute)))
        return true;
    // The missing tail, made from the nearest existing parent down, each folder with our mode
    // from the start (QDir::mkpath would make them open to everyone and leave a moment to enter).
    QStringList missing;
    QString existing = absolute;
    while (!isFolder(QFile::encodeName(existing))) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            existing = QStringLiteral("/");
            break;
        }
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    QString current = existing == QStringLiteral("/") ? QString() : existing;
    for (const QString &name : missing) {
        current += QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(current);
        if (::mkdir(encoded.constData(), kFolderMode) != 0 && !(errno == EEXIST && isFolder(encoded)))
            return false;
    }
    return true;
}

bool PrivateFiles::makeOwnFolder(const QString &path)
{
    if (!makeFolder(path))
        return false;
    narrow(QFile::encodeName(path));
    return true;
}

bool PrivateFiles::createNewFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_EXCL refuses any existing name, a symbolic link included, so nothing placed there
    // beforehand can redirect what we write.
    const int descriptor = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (descriptor < 0) {
        if (errno == EEXIST)
            return false;
        throw FileException(QStringLiteral("Cannot create %1: %2").arg(path, systemError()));
    }
    ::close(descriptor);
    return true;
}

void PrivateFiles::restrictFile(const QString &path)
{
    narrow(QFile::encodeName(path));
}

QString PrivateFiles::accountFolderIn(const QString &sharedParent, const QString &name)
{
    const QString preferred = sharedParent + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::geteuid());
    const QByteArray encoded = QFile::encodeName(preferred);
    if ((::mkdir(encoded.constData(), kFolderMode) == 0 || errno == EEXIST) && isAccountFolder(encoded))
        return preferred;

    // Someone else's folder, a link, a file or a folder left open to others: none is used.
    static QMutex freshMutex;
    static QString fresh;
    QMutexLocker lock(&freshMutex);
    if (!fresh.isEmpty() && fresh.startsWith(preferred + QLatin1Char('-')) && isAccountFolder(QFile::encodeName(fresh)))
        return fresh;
    QByteArray pattern = encoded + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw FileException(QStringLiteral("Cannot make a private folder in %1: %2").arg(sharedParent, systemError()));
    fresh = QFile::decodeName(pattern);
    return fresh;
}

} // namespace quillet
