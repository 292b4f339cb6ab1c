#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace quillet::test {

// The screen tour's window: an application frame in one language (texts, direction, dark
// theme), 1280 x 800, offscreen. A page put into it fills it; save() writes what a person would
// see to <build>/screens/<name>-<language>.png.
class TourFrame
{
public:
    explicit TourFrame(const QString &languageCode);
    ~TourFrame();

    QWidget *frame() const { return m_frame.get(); }
    QString language() const { return m_language; }

    // Shows page as the frame's only content (the frame takes ownership) and lets it lay out.
    void show(QWidget *page);
    // Lets pending events, timers and paints run for the given time, then grabs the frame. Every
    // readable text in it must stand out from what is painted behind it (a test failure when not).
    // Returns false (and the test should fail) when nothing could be saved.
    bool save(const QString &name, int settleMs = 50) const;

    // The folder the pictures go to.
    static QString screensDir();

private:
    QString m_language;
    std::unique_ptr<QWidget> m_frame;
    QPointer<QWidget> m_page;
};

// Both interface languages, Persian first.
inline const QStringList kTourLanguages{QStringLiteral("fa"), QStringLiteral("en")};

} // namespace quillet::test
