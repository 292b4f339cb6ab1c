#pragma once

#include "platform/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace quillet::host {

// The window manager over the main window's QWidget. Positioning and focus are honoured on X11;
// a Wayland compositor may ignore them.
class WidgetWindowManager : public platform::WindowManager
{
public:
    explicit WidgetWindowManager(QWidget *window);

    void ensureInitialized() override {}
    bool isReadyToShow() const override { return !m_window.isNull(); }

    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void unmaximize() override;
    bool isMinimized() const override;
    void restore() override;

    QRect bounds() const override;
    void setSize(QSize size) override;
    void setPosition(QPoint topLeft) override;
    void setMinimumSize(QSize size, qreal devicePixelRatio) override;
    void setBackgroundColor(quint32 argb) override;
    void setSkipTaskbar(bool skip) override;
    void setTitleBarStyle(bool normal, bool windowButtonsVisible) override;
    void setTitle(const QString &title) override;
    void show(bool inactive) override;
    void focus() override;

private:
    QWidget &window() const;

    QPointer<QWidget> m_window;
};

} // namespace quillet::host
