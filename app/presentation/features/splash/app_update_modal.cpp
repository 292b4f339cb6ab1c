/*
 * Offers an update as a full-window overlay. Its panel is a single column with an icon, an
 * optional title, the message, and buttons chosen by the update. forceUpdate controls dismissal
 * twice: it removes the "Later" button and makes closeEvent refuse to close. The update button
 * appears only when updateLink() finds a link, and clicking it runs launchUpdate(), which hands
 * the link to the platform's URL opener and leaves the overlay up. placePanel() centres the column
 * inside the overlay with a margin on each side.
 */
#include "presentation/features/splash/app_update_modal.h"

#include "core/errors/error_code.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "l10n/app_localizations.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "presentation/shared/plain_label.h"
#include "presentation/theme/app_theme.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include <cmath>

#include <stdexcept>

namespace quillet {
namespace {

// This is the column's widest extent. On narrow windows, placePanel() shrinks it further.
constexpr int kColumnWidth = 420;

// A large update sign: a circular arrow around a downward arrow.
class UpdateIcon : public QWidget
{
public:
    UpdateIcon()
    {
        setObjectName(QStringLiteral("updateIcon"));
        setFixedSize(88, 88);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(AppTheme::color(AppTheme::Color::Text), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // An 8-pixel inset inside the 88 square leaves a 72-pixel ring, with room for the 6-pixel
        // pen and the arrowhead.
        const QRectF ring = QRectF(rect()).adjusted(8, 8, -8, -8);
        // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arc starts at 100 degrees and sweeps 300, leaving a 60-degree gap near the top.
        painter.drawArc(ring, 100 * 16, 300 * 16);
        // Arrow head at the ring's open end (top, pointing clockwise).
        const QPointF end(ring.center().x() + ring.width() / 2 * std::cos(qDegreesToRadians(100.0)),
                          ring.center().y() - ring.height() / 2 * std::sin(qDegreesToRadians(100.0)));
        painter.drawLine(end, end + QPointF(-12, -8));
        painter.drawLine(end, end + QPointF(-10, 12));
        // The download arrow inside.
        const QPointF c = ring.center();
        // The vertical stem runs from 16 pixels above the centre to 14 below. The two slanted
        // strokes meet at 15 below to form the head.
        painter.drawLine(c + QPointF(0, -16), c + QPointF(0, 14));
        painter.drawLine(c + QPointF(-11, 4), c + QPointF(0, 15));
        painter.drawLine(c + QPointF(11, 4), c + QPointF(0, 15));
    }
};

} // namespace

AppUpdateModal::AppUpdateModal(QWidget *host, const AppUpdate &update, const AppLocalizations &texts)
    : WindowOverlay(host)
    , m_update(update)
{
    setObjectName(QStringLiteral("appUpdateModal"));
    // A forced update can never be dismissed. This flag is what closeEvent checks.
    setDismissible(!update.forceUpdate);

    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new UpdateIcon, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    // A missing or empty title leaves no gap above the message.
    if (update.title && !update.title->isEmpty()) {
        column->addWidget(PlainLabel(*update.title, AppTheme::TextRole::HeadlineSmall) // the service's text
                              .colour(AppTheme::Color::Text)
                              .wrapped()
                              .centred()
                              .named(QStringLiteral("updateTitle"))
                              .build());
        column->addSpacing(12);
    }
    column->addWidget(PlainLabel(update.message, AppTheme::TextRole::BodyLarge)
                          .colour(AppTheme::rgba(AppTheme::Color::Text, 204))
                          .wrapped()
                          .centred()
                          .named(QStringLiteral("updateMessage"))
                          .build());
    // Without a link for any platform there is no update button, so a forced update with no link
    // leaves only the message.
    if (!updateLink().isEmpty()) {
        column->addSpacing(32);
        m_updateButton = new QPushButton(texts.updateNow());
        m_updateButton->setObjectName(QStringLiteral("updateNowButton"));
        m_updateButton->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
        m_updateButton->setStyleSheet(AppTheme::lightButtonSheet());
        m_updateButton->setCursor(Qt::PointingHandCursor);
        column->addWidget(m_updateButton);
        QPointer<AppUpdateModal> self(this);
        // The QPointer guard means a click that arrives after the overlay is deleted does nothing.
        connect(m_updateButton, &QPushButton::clicked, this, [self] {
            if (self)
                self->launchUpdate();
        });
    }
    if (!update.forceUpdate) {
        column->addSpacing(12);
        m_laterButton = new QPushButton(texts.updateLater());
        m_laterButton->setObjectName(QStringLiteral("updateLaterButton"));
        m_laterButton->setFlat(true);
        m_laterButton->setFont(AppTheme::font(AppTheme::TextRole::TitleSmall));
        m_laterButton->setCursor(Qt::PointingHandCursor);
        column->addWidget(m_laterButton, 0, Qt::AlignHCenter);
        connect(m_laterButton, &QPushButton::clicked, this, [this] { close(); });
    }
}

AppUpdateModal *AppUpdateModal::open(QWidget *host, const AppUpdate &update, const AppLocalizations &texts)
{
    auto *modal = new AppUpdateModal(host, update, texts);
    modal->showOverlay();
    return modal;
}

QString AppUpdateModal::updateLink() const
{
    // The iOS link wins whenever it is present. The Android link is used only when it is absent,
    // and an empty string means there is none.
    return m_update.iosUpdateUrl ? *m_update.iosUpdateUrl : m_update.androidUpdateUrl.value_or(QString());
}

QCoro::Task<> AppUpdateModal::launchUpdate()
{
    // This flag ignores a second click while a launch is already running.
    if (m_launching)
        co_return;
    const QString link = updateLink();
    if (link.isEmpty()) {
        Log::line(QStringLiteral("No update URL available for current platform"));
        co_return;
    }
    m_launching = true;
    try {
        const QUrl url(link);
        // Only web links go to the desktop's opener: the link comes from the service, and
        // any other scheme could start an arbitrary handler.
        if (isNetworkAddress(url)) {
            // A missing opener throws, so it is logged by the same handler as any other failure.
            const auto opener = platform::PluginRegistry::instance().get<platform::UrlOpener>();
            if (!opener)
                throw std::runtime_error("no URL opener");
            if (!opener->open(url))
                Log::line(QStringLiteral("Cannot launch URL: ") + link);
        } else {
            Log::line(QStringLiteral("Cannot launch URL: ") + link);
        }
    } catch (...) {
        Log::line(QStringLiteral("Error launching update URL: ") + ErrorCode::fromCurrentException().toString());
    }
    // The flag is cleared after every path, including failures, so the button can be tried again.
    m_launching = false;
    co_return;
}

void AppUpdateModal::placePanel()
{
    // The 48 leaves 24 pixels on each side. For example, a 400-wide overlay gives min(420, 352),
    // so the column is 352 wide.
    const int width = qMin(kColumnWidth, this->width() - 48);
    // The height comes from heightForWidth when the panel supports it, and from its size hint
    // otherwise. It is capped the same way, 48 less than the overlay's height.
    const int height = qMin(panel()->heightForWidth(width) > 0 ? panel()->heightForWidth(width)
                                                              : panel()->sizeHint().height(),
                            this->height() - 48);
    // Integer halving of the leftover space centres the panel in both directions.
    panel()->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void AppUpdateModal::paintEvent(QPaintEvent *)
{
    // The whole overlay is covered with the dialog colour, so nothing behind it shows.
    QPainter(this).fillRect(rect(), AppTheme::color(AppTheme::Color::Dialog));
}

void AppUpdateModal::closeEvent(QCloseEvent *event)
{
    // A forced update stays; an optional one closes as if dismissed.
    event->ignore();
    // The incoming event is always refused. Only a dismissible overlay then closes itself through
    // close(), and a forced one stays open.
    if (isDismissible())
        close();
}

} // namespace quillet
