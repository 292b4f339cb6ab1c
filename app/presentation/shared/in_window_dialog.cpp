#include "presentation/shared/in_window_dialog.h"

#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

InWindowDialog::InWindowDialog(QWidget *host, const QString &title, const QString &message, int maxWidth)
    : WindowOverlay(host)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
    , m_maxWidth(maxWidth)
{
    setObjectName(QStringLiteral("inWindowDialog"));
    panel()->setStyleSheet(QStringLiteral("#overlayPanel { background: %1; border-radius: %2px; }").arg(AppTheme::css(AppTheme::Color::Dialog)).arg(AppTheme::kDialogRadius));
    m_body = new QVBoxLayout(panel());
    m_body->setContentsMargins(24, 24, 24, 16);
    m_body->setSpacing(12);
    for (QLabel *label : {m_title, m_message}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setVisible(!label->text().isEmpty());
        m_body->addWidget(label);
    }
    m_title->setFont(AppTheme::font(AppTheme::TextRole::TitleLarge));
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_body->addLayout(m_buttons);
    // The panel follows its content: a text, font or style set after opening changes its height.
    panel()->installEventFilter(this);
}

InWindowDialog *InWindowDialog::open(QWidget *host, const QString &title, const QString &message, int maxWidth)
{
    auto *dialog = new InWindowDialog(host, title, message, maxWidth);
    dialog->showOverlay();
    return dialog;
}

void InWindowDialog::addContent(QWidget *content)
{
    m_body->insertWidget(m_body->count() - 1, content);
    // Shown now, not on the layout's later pass, so that the panel is sized with it.
    if (!content->testAttribute(Qt::WA_WState_ExplicitShowHide))
        content->show();
    placePanel();
}

QPushButton *InWindowDialog::addButton(const QString &text, const QVariant &result, bool filled)
{
    auto *button = new QPushButton(text);
    button->setFlat(!filled);
    connect(button, &QPushButton::clicked, this, [this, result] { close(result); });
    m_buttons->addWidget(button);
    // Shown now, not on the layout's later pass: a hidden button takes no room, and the panel
    // sized without its row leaves the message too little height.
    button->show();
    placePanel();
    return button;
}

bool InWindowDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The layout has just measured its content again (a text, font or style changed).
    if (watched == panel() && event->type() == QEvent::LayoutRequest)
        placePanel();
    return WindowOverlay::eventFilter(watched, event);
}

void InWindowDialog::placePanel()
{
    const int width = qMin(m_maxWidth, this->width() - 48);
    const int wanted = panel()->heightForWidth(width);
    const int height = qMin(wanted > 0 ? wanted : panel()->sizeHint().height(), this->height() - 48);
    panel()->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

} // namespace quillet
