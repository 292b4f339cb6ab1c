/*
 * Builds the blocking save question as a window overlay: the constructor fills a column with a
 * title, a message and buttons taken from the host's localized texts, and each button closes the
 * overlay with its Choice as the result. show() picks the Confirmation or TooLong kind from a
 * SaveEstimate and acts on the closed result afterwards: it runs the caller's callback for Confirm
 * or opens the web application for VisitWebApp, and does nothing more for Cancel. placePanel() and
 * paintEvent() centre the panel and darken the window beneath it.
 */
#include "presentation/features/video_editor/render/save_dialog.h"

#include "build_settings.h"
#include "core/utils/log.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "presentation/features/video_editor/editor_texts.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {
namespace {

// Upper bound on the panel width; placePanel() narrows it to the overlay width minus 48 on small
// windows.
constexpr int kColumnWidth = 420;

// Built from the build setting on each call, so the host named in the warning and the address that
// gets opened come from the same value.
QUrl webAppUrl()
{
    return QUrl(QString::fromUtf8(build_settings::kWebAppUrl));
}

// Opens the address only when a UrlOpener is registered and accepts it; otherwise choosing
// VisitWebApp just closes the dialog.
void openWebApp()
{
    const std::shared_ptr<platform::UrlOpener> opener = platform::PluginRegistry::instance().get<platform::UrlOpener>();
    const QUrl url = webAppUrl();
    if (opener && opener->canOpen(url))
        opener->open(url);
}

} // namespace

// Private, so every dialog comes from show(), which also connects the handling of its result.
SaveDialog::SaveDialog(QWidget *host, Kind kind, int estimatedMinutes)
    : WindowOverlay(host)
    , m_kind(kind)
    , m_title(new QLabel)
    , m_message(new QLabel)
{
    setObjectName(QStringLiteral("saveDialog"));
    setDismissible(false); // a tap outside or Escape never closes it
    const AppLocalizations &texts = editorTexts(host);
    // The labels follow the direction of the text language, not the host widget's direction.
    setLayoutDirection(LanguageDirection::of(texts.languageCode()));
    // Scoped to the overlay panel so the label colour reaches only this dialog's labels.
    panel()->setStyleSheet(QStringLiteral("#overlayPanel QLabel { color: %1; }").arg(AppTheme::css(AppTheme::Color::Text)));
    m_column = new QVBoxLayout(panel());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    for (QLabel *label : {m_title, m_message}) {
        // Plain text keeps localized strings from being read as rich-text markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        m_column->addWidget(label);
    }
    m_title->setFont(AppTheme::font(AppTheme::TextRole::HeadlineSmall));
    m_message->setFont(AppTheme::font(AppTheme::TextRole::BodyLarge));
    // Extra gap before the first button, added before any button so that all of them follow it.
    m_column->addSpacing(8);

    if (kind == Kind::Confirmation) {
        const QString estimation = texts.saveEstimate(estimatedMinutes);
        m_title->setText(texts.saveVideoTitle());
        m_message->setText(texts.saveVideoMessage(estimation));
        Log::line(QStringLiteral("[SaveDialog] estimatedMinutes: ") + QString::number(estimatedMinutes));
        Log::line(QStringLiteral("[SaveDialog] estimation: ") + estimation);
        Log::line(QStringLiteral("[SaveDialog] message: ") + m_message->text());
        // Buttons stack in call order, so the filled choice is always on top; in the TooLong kind,
        // Confirm still leads to onConfirm.
        addButton(texts.saveConfirmButton(), Confirm, true);
        addButton(texts.saveCancelButton(), Cancel, false);
    } else {
        m_title->setText(texts.videoTooLongTitle());
        m_message->setText(texts.videoTooLongMessage(webAppHost()));
        addButton(texts.visitWebAppButton(), VisitWebApp, true);
        addButton(texts.saveAnywayButton(), Confirm, false);
        addButton(texts.saveCancelButton(), Cancel, false);
    }
}

SaveDialog *SaveDialog::show(QWidget *host, const SaveEstimate &estimate, std::function<void()> onConfirm)
{
    Log::line(QStringLiteral("[VideoRender] Save confirmation dialog shown"));
    estimate.log();
    auto *dialog = new SaveDialog(host, estimate.tooLong ? Kind::TooLong : Kind::Confirmation, estimate.estimatedMinutes);
    // The host is the receiver context, so the handler lasts as long as the host rather than the
    // dialog; onConfirm is moved into the lambda.
    connect(dialog, &WindowOverlay::closed, host, [onConfirm = std::move(onConfirm)](const QVariant &result) {
        // Compared as ints because addButton() closes with int(choice); Cancel and any other
        // result fall through with no action.
        if (result == QVariant(int(Confirm))) {
            if (onConfirm)
                onConfirm();
        } else if (result == QVariant(int(VisitWebApp))) {
            openWebApp();
        }
    });
    dialog->showOverlay();
    return dialog;
}

QString SaveDialog::webAppHost()
{
    return webAppUrl().host();
}

QPushButton *SaveDialog::button(Choice choice) const
{
    // Linear search over the buttons this kind added; returns nullptr for a choice it does not
    // offer, e.g. VisitWebApp on a Confirmation dialog.
    for (const auto &[c, button] : m_buttons) {
        if (c == choice)
            return button;
    }
    return nullptr;
}

QPushButton *SaveDialog::addButton(const QString &text, Choice choice, bool filled)
{
    auto *button = new QPushButton(text);
    button->setFont(AppTheme::font(AppTheme::TextRole::LabelLarge));
    // Filled buttons keep the default look; the others are flat, with a translucent text-coloured
    // border.
    button->setFlat(!filled);
    button->setMinimumHeight(44);
    if (!filled)
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; color: %2; }")
                                  .arg(AppTheme::css(AppTheme::Color::Text, 102), AppTheme::css(AppTheme::Color::Text)));
    // With this as context, the connection ends with the dialog; each lambda captures its own
    // choice by value.
    connect(button, &QPushButton::clicked, this, [this, choice] { close(int(choice)); });
    m_column->addWidget(button);
    m_buttons.append({choice, button});
    return button;
}

void SaveDialog::placePanel()
{
    // Example: a 400-pixel-wide overlay gives min(420, 352) = 352, while a 1000-pixel one keeps
    // 420.
    const int width = qMin(kColumnWidth, this->width() - 48);
    // heightForWidth() answers zero or less when the layout does not trade height for width, and
    // the size hint is used then; the result is capped to leave 24 pixels above and below.
    const int height = qMin(panel()->heightForWidth(width) > 0 ? panel()->heightForWidth(width)
                                                              : panel()->sizeHint().height(),
                            this->height() - 48);
    // Centred both ways inside the overlay.
    panel()->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void SaveDialog::paintEvent(QPaintEvent *)
{
    // The barrier (black at 70 %) under the dialog's own cover (black at 90 %).
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::color(AppTheme::Color::Scrim, 179));
    painter.fillRect(rect(), AppTheme::color(AppTheme::Color::Scrim, 230));
}

} // namespace quillet
