/*
 * Builds the start-up error view: a centred column with the fixed title, the error's first line
 * when there is an error, and a Retry button that calls the given callback. The backdrop is
 * painted by hand.
 */
#include "presentation/app/init_error_widget.h"

#include "presentation/shared/elided_label.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace quillet {

InitErrorWidget::InitErrorWidget(std::optional<QString> error, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_retry(new QPushButton(QStringLiteral("Retry")))
{
    setObjectName(QStringLiteral("initErrorWidget"));
    // English only, whatever the interface language.
    setLayoutDirection(Qt::LeftToRight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    // The stretches before the title and after the button keep the content centred vertically.
    column->addStretch();

    auto *title = new QLabel(QStringLiteral("Could not start the app."));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, AppTheme::color(AppTheme::Color::Text));
    title->setPalette(titlePalette);
    column->addWidget(title);

    // With no error the label is never made, and errorLabel() returns nullptr.
    if (error) {
        m_errorLabel = new ElidedLabel(firstLine(*error), 2);
        m_errorLabel->setObjectName(QStringLiteral("error"));
        m_errorLabel->setFont(AppTheme::font(AppTheme::TextRole::BodySmall));
        QPalette palette = m_errorLabel->palette();
        palette.setColor(QPalette::WindowText, AppTheme::color(AppTheme::TextRole::BodySmall, AppTheme::color(AppTheme::Color::Text)));
        m_errorLabel->setPalette(palette);
        column->addWidget(m_errorLabel);
    }

    connect(m_retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        // An empty callback makes the button do nothing.
        if (onRetry)
            onRetry();
    });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch();
}

QString InitErrorWidget::firstLine(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Section 0 is the text before the first break of any kind: "disk full\r\nat step 3" gives
    // "disk full". Text without a break comes back whole.
    return text.section(lineBreak, 0, 0);
}

void InitErrorWidget::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::color(AppTheme::Color::Backdrop));
}

} // namespace quillet
