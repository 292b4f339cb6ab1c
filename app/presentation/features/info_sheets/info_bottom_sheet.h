#pragma once

#include "presentation/shared/window_overlay.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

class QLayout;
class QPushButton;
class QVBoxLayout;

namespace quillet {

// One titled section of an information sheet.
struct InfoBottomSheetSection
{
    QString title;
    QString body;
};

// A centred dialog of titled text sections under a title with a close button, and an optional
// action button at the right edge that closes the dialog and then runs its action.
class InfoSheetDialog : public WindowOverlay
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;
    static constexpr int kMaxHeight = 560;

    static InfoSheetDialog *open(QWidget *context, const QList<InfoBottomSheetSection> &sections,
                                 const QString &title, const QString &actionLabel = {},
                                 std::function<void()> onAction = {});

    QPushButton *closeButton() const { return m_close; }
    QPushButton *actionButton() const { return m_action; } // nullptr without an action
    // The bottom inset of the sections' column.
    int sectionsBottomInset() const;

protected:
    void placePanel() override;

private:
    InfoSheetDialog(QWidget *context, const QList<InfoBottomSheetSection> &sections, const QString &title,
                    const QString &actionLabel, std::function<void()> onAction);

    QPushButton *m_close;
    QPushButton *m_action = nullptr;
    QVBoxLayout *m_sections;
    QWidget *m_column;
    QLayout *m_header;
};

// Shows the dialog over context's window and ends when it is closed.
QCoro::Task<> showInfoBottomSheet(QWidget *context, QList<InfoBottomSheetSection> sections, QString title,
                                  QString actionLabel = {}, std::function<void()> onAction = {});

} // namespace quillet
