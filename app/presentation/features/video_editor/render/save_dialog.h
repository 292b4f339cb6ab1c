#pragma once

#include "presentation/features/video_editor/render/save_estimate.h"
#include "presentation/shared/window_overlay.h"

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillet {

// The question before a save: the confirmation with its time estimate, or, for a video longer
// than five minutes, the warning that points to the web application. It covers the window and
// only its buttons close it.
class SaveDialog : public WindowOverlay
{
    Q_OBJECT
public:
    enum class Kind { Confirmation, TooLong };
    // What the dialog closes with.
    enum Choice { Confirm = 1, VisitWebApp = 2, Cancel = 3 };

    // Logs the estimate and opens the dialog it calls for. onConfirm runs once the dialog has
    // closed through its confirming button ("Okay, let's go" or "Save Anyway").
    static SaveDialog *show(QWidget *host, const SaveEstimate &estimate, std::function<void()> onConfirm);

    Kind kind() const { return m_kind; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *button(Choice choice) const;

    // The host name of the web application's address, as the warning names it.
    static QString webAppHost();

protected:
    void placePanel() override;
    void paintEvent(QPaintEvent *event) override;

private:
    SaveDialog(QWidget *host, Kind kind, int estimatedMinutes);
    QPushButton *addButton(const QString &text, Choice choice, bool filled);

    Kind m_kind;
    QLabel *m_title;
    QLabel *m_message;
    QVBoxLayout *m_column;
    QList<QPair<Choice, QPushButton *>> m_buttons;
};

} // namespace quillet
