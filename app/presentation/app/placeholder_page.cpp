/*
 * Builds a centred column of plain-text labels: the purpose as a large title, the detail when it
 * is not empty, then the route name. The backdrop colour is painted by hand.
 */
#include "presentation/app/placeholder_page.h"

#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillet {

PlaceholderPage::PlaceholderPage(const QString &routeName, const QString &purpose, const QString &detail,
                                 QWidget *parent)
    : QWidget(parent)
    , m_routeName(routeName)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto addLine = [&](const QString &text, AppTheme::TextRole role, const QString &name) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        // Plain text, so a purpose or route containing markup is shown as written.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(AppTheme::font(role));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppTheme::color(role, AppTheme::color(AppTheme::Color::Text)));
        label->setPalette(palette);
        layout->addWidget(label);
    };
    addLine(purpose, AppTheme::TextRole::TitleLarge, QStringLiteral("purpose"));
    if (!detail.isEmpty())
        addLine(detail, AppTheme::TextRole::BodyLarge, QStringLiteral("detail"));
    addLine(routeName, AppTheme::TextRole::LabelMedium, QStringLiteral("route"));
    // The labels are named purpose, detail and route, so this finds the route label; it keeps
    // left-to-right even under a right-to-left interface.
    findChild<QLabel *>(QStringLiteral("route"))->setLayoutDirection(Qt::LeftToRight); // a path reads left to right
    layout->addStretch();
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::color(AppTheme::Color::Backdrop));
}

} // namespace quillet
