#pragma once

#include "data/models/app_update.h"
#include "presentation/shared/window_overlay.h"

#include <QCoroTask>

class QPushButton;

namespace quillet {

class AppLocalizations;

// Offers an update over the whole window. An optional update closes with "Later", a click
// outside its column or Escape; a forced one cannot be closed at all.
class AppUpdateModal : public WindowOverlay
{
    Q_OBJECT
public:
    // Shows the dialog over host's window.
    static AppUpdateModal *open(QWidget *host, const AppUpdate &update, const AppLocalizations &texts);

    const AppUpdate &update() const { return m_update; }
    // The link the update button opens: the first link, or the second when the first is absent.
    QString updateLink() const;

    QPushButton *updateButton() const { return m_updateButton; }
    QPushButton *laterButton() const { return m_laterButton; }

    // Opens the update link with the desktop's URL opener (web links only); the dialog stays.
    QCoro::Task<> launchUpdate();

protected:
    void placePanel() override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    AppUpdateModal(QWidget *host, const AppUpdate &update, const AppLocalizations &texts);

    AppUpdate m_update;
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_laterButton = nullptr;
    bool m_launching = false;
};

} // namespace quillet
