#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// Where a project's video is read from: the one rule of the editor's player and of a render.
// A local file always beats the network, and a file the project names beats a copy of it.
class VideoSourceResolver
{
public:
    // What is known of a video.
    struct Known
    {
        QStringList places;                // local paths or http(s) addresses, the most trusted first
        std::optional<QString> identifier; // the project's tracking key, naming the application's copy
    };

    // The candidates in the order they are tried, none empty, none twice, "file://" removed: the
    // places as given; the application's copy named by the identifier and the copies named by the
    // path of a local place that is missing (VideoLocalStorage), each only when it is there; the download cache file
    // of each address, there or not, since a download goes there. Throws FileException when the
    // videos directory cannot be made.
    static QStringList candidates(const Known &known);
    // The first candidate that is a local file; else the first address, to be played or fetched;
    // else none.
    static std::optional<QString> pick(const QStringList &candidates);
    static std::optional<QString> resolve(const Known &known) { return pick(candidates(known)); }
};

} // namespace quillet
