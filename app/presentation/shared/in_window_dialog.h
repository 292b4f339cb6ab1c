#pragma once

#include "presentation/shared/window_overlay.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace quillet {

// A centred dialog inside the window: an optional title, a message or any content, and a row of
// buttons, each closing the dialog with its own result.
class InWindowDialog : public WindowOverlay
{
    Q_OBJECT
public:
    static InWindowDialog *open(QWidget *host, const QString &title, const QString &message, int maxWidth = 420);

    // Content below the title, in place of (or after) the message.
    void addContent(QWidget *content);
    QPushButton *addButton(const QString &text, const QVariant &result, bool filled = true);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void placePanel() override;

private:
    InWindowDialog(QWidget *host, const QString &title, const QString &message, int maxWidth);

    QBoxLayout *m_body;
    QBoxLayout *m_buttons;
    QLabel *m_title;
    QLabel *m_message;
    int m_maxWidth;
};

} // namespace quillet
