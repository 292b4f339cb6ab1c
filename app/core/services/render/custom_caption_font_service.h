#pragma once

#include "core/services/render/custom_caption_font.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quillet {

// Loads a TrueType or OpenType file that the user picks as a caption font: registers it under a
// new family name that the preview and the renderer both draw with, and keeps a copy of the file
// in "custom_caption_fonts". Families live until the program ends and are not reloaded next run.
class CustomCaptionFontService
{
public:
    // None when the user picks no file. Throws FileException when the file is empty, unreadable
    // or not a font, or when the copy cannot be written.
    static QCoro::Task<std::optional<CustomCaptionFont>> pickAndLoad();
    // Every font loaded so far, in loading order.
    static QList<CustomCaptionFont> loaded();

    // "Custom_" + the file's base name with anything but A-Z, a-z, 0-9, "_" and "-" turned into
    // "_" (runs of "_" collapsed) + "_" + epochMs.
    static QString familyNameFor(const QString &fileName, qint64 epochMs);
    // The base name as picked, or "Custom" when it is empty.
    static QString displayNameFor(const QString &fileName);

private:
    static void registerFamily(const QString &familyName, const QByteArray &bytes);
};

} // namespace quillet
