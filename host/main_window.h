#pragma once

#include <QMainWindow>

namespace quillet::host {

// The application's window. Its central widget is the engine view that App fills; the window
// keeps its own frame when that view is set.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    QWidget *engineView() const { return m_engineView; }

private:
    QWidget *m_engineView;
};

} // namespace quillet::host
