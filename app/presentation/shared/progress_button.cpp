/*
 * Swaps a push button's text for a centred spinner while loading, and keeps the label to restore
 * afterwards.
 */
#include "presentation/shared/progress_button.h"

#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_theme.h"

namespace quillet {

ProgressButton::ProgressButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_label(text)
    , m_spinner(new SpinnerWidget(this, AppTheme::color(AppTheme::Color::Text), 20))
{
    setFixedHeight(42);
    setCursor(Qt::PointingHandCursor);
    m_spinner->hide();
}

void ProgressButton::setLoading(bool loading)
{
    m_loading = loading;
    // Clearing the text leaves only the spinner showing; m_label brings the text back when loading
    // ends.
    setText(loading ? QString() : m_label);
    m_spinner->setVisible(loading);
}

void ProgressButton::setLabelText(const QString &text)
{
    m_label = text;
    if (!m_loading)
        setText(text);
}

void ProgressButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Centred again on every resize, since the spinner is a child placed by hand rather than by a
    // layout.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

} // namespace quillet
