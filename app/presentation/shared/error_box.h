#pragma once

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quillet {

// A framed error message with an error icon, hidden while there is no message. The message is
// shown as plain text, as it may come from the service.
class ErrorBox : public QFrame
{
    Q_OBJECT
public:
    explicit ErrorBox(QWidget *parent = nullptr);

    void setMessage(const std::optional<QString> &message);
    QString message() const;

    // Adds a refresh button at the end of the box that runs retry.
    QPushButton *addRetryButton(std::function<void()> retry);

private:
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace quillet
