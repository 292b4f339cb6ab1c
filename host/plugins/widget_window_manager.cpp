#include "host/plugins/widget_window_manager.h"

#include <QColor>
#include <QPalette>

#include <stdexcept>

namespace quillet::host {

WidgetWindowManager::WidgetWindowManager(QWidget *window)
    : m_window(window)
{
}

QWidget &WidgetWindowManager::window() const
{
    if (!m_window)
        throw std::runtime_error("The main window is gone");
    return *m_window;
}

bool WidgetWindowManager::isFullScreen() const { return window().isFullScreen(); }

void WidgetWindowManager::setFullScreen(bool fullScreen)
{
    QWidget &w = window();
    w.setWindowState(fullScreen ? (w.windowState() | Qt::WindowFullScreen) : (w.windowState() & ~Qt::WindowFullScreen));
}

bool WidgetWindowManager::isMaximized() const { return window().isMaximized(); }

void WidgetWindowManager::unmaximize()
{
    QWidget &w = window();
    w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
}

bool WidgetWindowManager::isMinimized() const { return window().isMinimized(); }

void WidgetWindowManager::restore()
{
    QWidget &w = window();
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
}

QRect WidgetWindowManager::bounds() const { return window().frameGeometry(); }

void WidgetWindowManager::setSize(QSize size) { window().resize(size); }

void WidgetWindowManager::setPosition(QPoint topLeft) { window().move(topLeft); }

void WidgetWindowManager::setMinimumSize(QSize size, qreal devicePixelRatio)
{
    // Qt sizes are already logical pixels; the ratio matters only to platforms that want device pixels.
    Q_UNUSED(devicePixelRatio);
    window().setMinimumSize(size);
}

void WidgetWindowManager::setBackgroundColor(quint32 argb)
{
    // A see-through window needs a compositor and would show the desktop wherever a page leaves a
    // pixel unpainted; every page paints its own black background, so the colour goes to the
    // palette without turning on translucency.
    QWidget &w = window();
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(argb));
    w.setPalette(palette);
}

void WidgetWindowManager::setSkipTaskbar(bool skip)
{
    QWidget &w = window();
    const bool visible = w.isVisible();
    w.setWindowFlag(Qt::Tool, skip);
    if (visible)
        w.show();
}

void WidgetWindowManager::setTitleBarStyle(bool normal, bool windowButtonsVisible)
{
    QWidget &w = window();
    const bool visible = w.isVisible();
    w.setWindowFlag(Qt::FramelessWindowHint, !normal);
    w.setWindowFlag(Qt::WindowMinMaxButtonsHint, windowButtonsVisible);
    w.setWindowFlag(Qt::WindowCloseButtonHint, windowButtonsVisible);
    if (visible)
        w.show();
}

void WidgetWindowManager::setTitle(const QString &title) { window().setWindowTitle(title); }

void WidgetWindowManager::show(bool inactive)
{
    QWidget &w = window();
    w.setAttribute(Qt::WA_ShowWithoutActivating, inactive);
    w.show();
}

void WidgetWindowManager::focus()
{
    QWidget &w = window();
    w.raise();
    w.activateWindow();
}

} // namespace quillet::host
