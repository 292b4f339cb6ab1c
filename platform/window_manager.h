#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace quillet::platform {

// The application's main window, as App shapes it at start-up. Calls take effect at once; the
// window counts as ready to be shown as soon as the plug-in exists.
class WindowManager
{
public:
    static constexpr char kPluginName[] = "window_manager";
    virtual ~WindowManager() = default;

    virtual void ensureInitialized() = 0;
    virtual bool isReadyToShow() const = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;

    virtual QRect bounds() const = 0;
    virtual void setSize(QSize size) = 0; // keeps the position
    virtual void setPosition(QPoint topLeft) = 0;
    virtual void setMinimumSize(QSize size, qreal devicePixelRatio) = 0;
    virtual void setBackgroundColor(quint32 argb) = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual void setTitleBarStyle(bool normal, bool windowButtonsVisible) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void show(bool inactive) = 0;
    virtual void focus() = 0;
};

} // namespace quillet::platform
