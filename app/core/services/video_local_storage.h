#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

// The application's own copies of project videos, in "videos" under the documents directory.
// A copy is named by the identifier it was made for (the tracking key) or else by the MD5 of the
// source path, plus the source file's extension. Missing files give none, never an error.
class VideoLocalStorage
{
public:
    VideoLocalStorage() = delete;

    // The path of the application's copy of sourcePath, making it when needed (off the UI
    // thread). A path already inside the videos directory is returned as it is, or none when no
    // file is there. Throws FileException when the copy fails; a failed copy leaves no file.
    static QCoro::Task<std::optional<QString>> ensurePersisted(QString sourcePath,
                                                               std::optional<QString> id = std::nullopt);

    // The copy whose file name starts with identifier followed by ".", or none.
    static std::optional<QString> copyById(const QString &identifier);
    // The copy that ensurePersisted would have made of path when named by the path, when it is
    // there. Throws FileException when the videos directory cannot be made.
    static std::optional<QString> copyOfPath(const QString &path);

    // The first existing file among: the stored path, the copy found by identifier, and the copy
    // that ensurePersisted would have made of the stored path. Web addresses are never candidates.
    // Worked out on the calling thread: for workers that resolve many paths.
    static std::optional<QString> resolvedPath(const std::optional<QString> &storedPath,
                                               const std::optional<QString> &identifier);

    // Where a video fetched from address is kept: "video_cache/<md5 of the address>.mp4" in the
    // documents directory.
    static QString cacheFileFor(const QString &address);

private:
    static QString videosDirectory();
    static void removeLeftoverPartials(const QString &directory);
    static QString normalizePath(const QString &path);
    static QString extension(const QString &path);
    static std::optional<QString> persist(const QString &sourcePath, const std::optional<QString> &id);
    static bool isUsableName(const std::optional<QString> &id);
};

} // namespace quillet
