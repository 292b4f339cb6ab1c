#pragma once

#include "domain/models/media_model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

class AppLocalizations;

// The values a project card shows, worked out from a stored project. Numbers are written with
// Latin digits whatever the interface language.
class ProjectFormatting
{
public:
    ProjectFormatting() = delete;

    static constexpr int kColumnWidth = 220;
    static constexpr int kMaxColumns = 8;
    static constexpr int kPreviewSentences = 8;
    static constexpr int kPreviewBudget = 500;
    static constexpr int kPreviewMinCut = 15;

    // Grid columns for an available width: one per 220 pixels, between 1 and 8.
    static int columnCount(double availableWidth);

    // "Today", "Yesterday", "n days ago" or yyyy/MM/dd; a date after now counts as today.
    static QString formatDate(const QDateTime &date, const QDateTime &now, const AppLocalizations &texts);
    // The stored size, else the file's length, else 0, as "12.3MB".
    static QString fileSize(const MediaModel &media);
    // mm:ss with uncapped minutes; "00:00" without a positive duration.
    static QString duration(const MediaModel &media);

    // The stored thumbnail, or the placeholder image address when there is none.
    static QString thumbnailSource(const MediaModel &media);
    static QString placeholderImageUrl();

    enum class ThumbnailKind { Network, File, Base64 };
    static ThumbnailKind classifyThumbnail(const QString &source);
    // A file source's path, without a leading "file://".
    static QString thumbnailFilePath(const QString &source);

    static QString title(const MediaModel &media, const AppLocalizations &texts);
    // Width over height when both are known and at least 1.
    static std::optional<double> aspectRatio(const MediaModel &media);
    // What identifies a card while it opens: thumbnail source, "-", title.
    static QString openKey(const QString &thumbnailSource, const QString &title);

    // The pieces of a caption preview from sentenced captions (a JSON list of sentences), or none.
    // Throws JsonFormatError when the text is not JSON.
    static std::optional<QStringList> captionPreview(const QString &sentencedJson);
};

} // namespace quillet
