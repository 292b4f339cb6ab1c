#pragma once

#include "presentation/theme/app_theme.h"

#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace quillet {

// Makes a label that shows its text as given, never read as rich text (some texts come from the
// service), in a text role of the theme:
//     PlainLabel(texts.title(), AppTheme::TextRole::TitleLarge).colour(AppTheme::Color::Text).wrapped().build()
// A colour goes into the label's own style sheet, so that no style sheet around it recolours it.
class PlainLabel
{
public:
    PlainLabel(const QString &text, AppTheme::TextRole role);
    // For the few texts sized outside the text roles.
    PlainLabel(const QString &text, const QFont &font);

    PlainLabel &colour(AppTheme::Color role) { return colour(AppTheme::rgba(role)); }
    PlainLabel &colour(QRgb rgba);
    // The style sheet also clears the background, for labels inside a styled box.
    PlainLabel &clearBackground();
    PlainLabel &wrapped();
    PlainLabel &centred();
    PlainLabel &named(const QString &objectName);

    QLabel *build(QWidget *parent = nullptr) const;

private:
    QString m_text;
    QFont m_font;
    std::optional<QRgb> m_colour;
    bool m_clearBackground = false;
    bool m_wrapped = false;
    bool m_centred = false;
    QString m_objectName;
};

} // namespace quillet
