/*
 * Puts an empty engine view with a margin-free, gap-free vertical layout in the centre. The
 * geometry is read before setCentralWidget and restored after it, so the window keeps its frame.
 */
#include "host/main_window.h"

#include <QVBoxLayout>

namespace quillet::host {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_engineView(new QWidget(this))
{
    const QRect frame = geometry();
    m_engineView->setObjectName(QStringLiteral("engineView"));
    auto *layout = new QVBoxLayout(m_engineView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(m_engineView);
    setGeometry(frame);
}

} // namespace quillet::host
