#pragma once

#include "core/models/caption_segment.h"
#include "core/utils/log.h"
#include "support/test_fonts.h"

#include <QString>
#include <QStringList>

namespace quillet::test {

// A caption whose words share its span evenly.
inline CaptionSegment caption(const QString &text, double start, double end)
{
    return CaptionSegment(text, start, end, TimedCaptionWord::spreadEvenly(text.split(QLatin1Char(' ')), start, end));
}

// Captures log output for the life of the scope.
class CapturedLog
{
public:
    CapturedLog()
    {
        Log::setSink([this](const QByteArray &bytes) { m_text += QString::fromUtf8(bytes); });
    }
    ~CapturedLog() { Log::setSink({}); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    const QString &text() const { return m_text; }
    // True when a line ends with fragment (the render log puts time and platform before it).
    bool contains(const QString &fragment) const
    {
        return m_text.contains(fragment + QLatin1Char('\n'));
    }
    QStringList lines() const { return m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    QString m_text;
};

} // namespace quillet::test
