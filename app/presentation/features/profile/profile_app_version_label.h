#pragma once

#include <QWidget>

class QLabel;

namespace quillet {

// The side bar's strip with the application version while the settings page is selected; it
// takes no space until the version has been read.
class ProfileAppVersionLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileAppVersionLabel(const QString &languageCode, QWidget *parent = nullptr);

    QString text() const;

private:
    void loadAppVersion();

    QString m_languageCode;
    QLabel *m_label;
};

} // namespace quillet
