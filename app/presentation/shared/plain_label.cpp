/*
 * Collects a label's text, font and options through chained setters that each return the builder.
 * build then makes one plain-text QLabel from them.
 */
#include "presentation/shared/plain_label.h"

#include <QLabel>
#include <QStringList>

namespace quillet {

PlainLabel::PlainLabel(const QString &text, AppTheme::TextRole role)
    : PlainLabel(text, AppTheme::font(role))
{
}

PlainLabel::PlainLabel(const QString &text, const QFont &font)
    : m_text(text)
    , m_font(font)
{
}

PlainLabel &PlainLabel::colour(QRgb rgba)
{
    m_colour = rgba;
    return *this;
}

PlainLabel &PlainLabel::clearBackground()
{
    m_clearBackground = true;
    return *this;
}

PlainLabel &PlainLabel::wrapped()
{
    m_wrapped = true;
    return *this;
}

PlainLabel &PlainLabel::centred()
{
    m_centred = true;
    return *this;
}

PlainLabel &PlainLabel::named(const QString &objectName)
{
    m_objectName = objectName;
    return *this;
}

QLabel *PlainLabel::build(QWidget *parent) const
{
    auto *label = new QLabel(parent);
    label->setObjectName(m_objectName);
    // Plain text format makes any markup in a service text show as characters.
    label->setTextFormat(Qt::PlainText);
    label->setText(m_text);
    label->setWordWrap(m_wrapped);
    if (m_centred)
        label->setAlignment(Qt::AlignCenter);
    label->setFont(m_font);
    // Only the options that were asked for go into the style sheet, and no sheet is set when none
    // were. With both options, the sheet reads as the colour rule, a space, then the transparent
    // background.
    QStringList sheet;
    if (m_colour)
        sheet << QStringLiteral("color: %1;").arg(AppTheme::css(*m_colour));
    if (m_clearBackground)
        sheet << QStringLiteral("background: transparent;");
    if (!sheet.isEmpty())
        label->setStyleSheet(sheet.join(u' '));
    return label;
}

} // namespace quillet
