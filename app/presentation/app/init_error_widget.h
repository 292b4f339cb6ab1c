#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace quillet {

class ElidedLabel;

// Shown in place of the splash screen when start-up fails: a fixed English message, the first
// line of the error and a button that runs start-up again.
class InitErrorWidget : public QWidget
{
    Q_OBJECT
public:
    InitErrorWidget(std::optional<QString> error, std::function<void()> onRetry, QWidget *parent = nullptr);

    static QString firstLine(const QString &text);

    QPushButton *retryButton() const { return m_retry; }
    ElidedLabel *errorLabel() const { return m_errorLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_retry;
    ElidedLabel *m_errorLabel = nullptr;
};

} // namespace quillet
