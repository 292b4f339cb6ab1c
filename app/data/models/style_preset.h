#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

namespace quillet {

// A caption style offered by the service; colours are CSS-style texts.
struct StylePreset
{
    QString id;
    QString activeWordColor = QStringLiteral("rgba(255, 255, 255, 1)");
    QString backgroundColor = QStringLiteral("rgba(0, 0, 0, 0.7)");
    QString color = QStringLiteral("rgba(255, 255, 255, 1)");
    QString fontFamily = QStringLiteral("Open Sans");
    int fontSize = 24;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;

    static StylePreset fromJson(const Json &value);
    friend bool operator==(const StylePreset &, const StylePreset &) = default;
};

} // namespace quillet
