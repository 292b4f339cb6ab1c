#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace quillet {

class SidebarItem;

// The main navigation's side bar: the product name, one item per page and a footer at the
// bottom. A hairline runs along its inner edge, the one next to the pages.
class DesktopSidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;

    DesktopSidebar(const QString &homeLabel, const QString &settingsLabel, bool isRtl, QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    // Replaces the footer (none: no footer); the side bar owns it from here on.
    void setFooter(std::unique_ptr<QWidget> footer);
    QWidget *footer() const { return m_footer; }

    SidebarItem *item(int index) const { return index == 0 ? m_homeItem : m_settingsItem; }
    QWidget *hairline() const { return m_hairline; }

signals:
    void tabSelected(int index);

private:
    SidebarItem *m_homeItem;
    SidebarItem *m_settingsItem;
    QWidget *m_hairline;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_footer;
};

} // namespace quillet
