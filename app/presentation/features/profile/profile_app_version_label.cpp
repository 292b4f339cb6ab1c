/*
 * Shows a centred line with the localized app version on a dark backdrop. The widget stays hidden
 * until the version has been read, and while hidden it reports empty text.
 */
#include "presentation/features/profile/profile_app_version_label.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/app_version.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillet {

ProfileAppVersionLabel::ProfileAppVersionLabel(const QString &languageCode, QWidget *parent)
    : QWidget(parent)
    , m_languageCode(languageCode)
    , m_label(AppFonts::mixedUiText({}, AppFonts::uiFont(13), Qt::AlignCenter, LanguageDirection::of(languageCode)))
{
    setObjectName(QStringLiteral("profileAppVersionLabel"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
    setPalette(black);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(AppTheme::Color::FaintText)));
    m_label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_label);
    // Hidden until the version arrives, so no empty strip appears.
    hide();
    loadAppVersion();
}

QString ProfileAppVersionLabel::text() const
{
    // Empty while hidden, even if the label already holds text.
    return isHidden() ? QString() : m_label->text();
}

void ProfileAppVersionLabel::loadAppVersion()
{
    // The callback builds the line in the language given at construction and only then shows the
    // widget.
    AppVersion::readLater(this, [this](const QString &version) {
        m_label->setText(lookupAppLocalizations(m_languageCode).appVersionLine(version));
        show();
    });
}

} // namespace quillet
