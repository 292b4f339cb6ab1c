#pragma once

#include <QFrame>
#include <QTimer>

#include <chrono>

namespace quillet {

// A short notice floating near the foot of the window that removes itself after a while. A new
// notice of the same kind replaces the one shown.
class FootNotice : public QFrame
{
    Q_OBJECT
public:
    void dismiss();

signals:
    void dismissed();

protected:
    FootNotice(QWidget *host, const QString &kind, std::chrono::milliseconds duration, int bottomMargin);

    void showNotice();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer m_timer;
    int m_bottomMargin;
};

} // namespace quillet
