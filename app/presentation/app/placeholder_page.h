#pragma once

#include <QWidget>

namespace quillet {

// Stands for a screen that is not built yet: says which route it is and what the screen is for.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString &routeName, const QString &purpose, const QString &detail = {},
                    QWidget *parent = nullptr);

    QString routeName() const { return m_routeName; }
    QString detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_routeName;
    QString m_detail;
};

} // namespace quillet
