#pragma once

#include "presentation/theme/app_theme.h"

#include <QFrame>
#include <QMargins>
#include <QTimer>

#include <chrono>

class QLabel;

namespace quillet {

// A short notice floating near the foot of the window that removes itself after a while. A new
// notice of the same kind replaces the one shown.
class FootNotice : public QFrame
{
    Q_OBJECT
public:
    void dismiss();
    QString message() const;

protected:
    // What sets one kind of notice apart. The kind is also its object name.
    struct Look
    {
        QString kind;
        AppTheme::Color fill;
        int radius;
        QMargins padding;
        int bottomMargin; // from the window's foot
        bool wrapsMessage;
    };

    // The notice with its message in a row; a kind may add to the row.
    FootNotice(QWidget *host, const Look &look, const QString &message, std::chrono::milliseconds duration);

    void showNotice();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer m_timer;
    int m_bottomMargin;
    QLabel *m_message;
};

} // namespace quillet
