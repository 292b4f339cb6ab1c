#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace quillet {

// One row of the side bar: a tinted icon and a one-line label in a rounded row that shows
// whether its page is selected. The whole row is a button.
class SidebarItem : public QAbstractButton
{
    Q_OBJECT
public:
    SidebarItem(const QString &iconAsset, const QString &label, bool isRtl, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_iconAsset;
    QString m_label;
    bool m_selected = false;
    qreal m_backgroundOpacity = 0; // the white drawn now: it moves over 200 ms after a change
    QVariantAnimation m_background;
};

} // namespace quillet
