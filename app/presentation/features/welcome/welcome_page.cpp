/*
 * Builds the welcome screen as a centred column at most 440 px wide. The column holds a picture
 * that takes the spare height, a title, a subtitle and a start button, with stretches on both
 * sides keeping it in the middle of the page. Clicking the button calls goToLogin, which asks the
 * Navigator found for this widget to replace the screen with the login route, and does so only on
 * the first click.
 */
#include "presentation/features/welcome/welcome_page.h"

#include "l10n/app_localizations.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/navigator.h"
#include "presentation/shared/plain_label.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {
namespace {

// Also the width that FittedPicture's size hint scales its image to.
constexpr int kColumnWidth = 440;

// A picture scaled to fit the space it is given, never cropped, on black with rounded corners.
class FittedPicture : public QWidget
{
public:
    explicit FittedPicture(const QString &resource) : m_image(resource)
    {
        setObjectName(QStringLiteral("welcomePicture"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumHeight(80);
    }

    // Example: a 1000×500 image hints 440×220; the 10000 height limit only takes over for images
    // about 23 times taller than they are wide.
    QSize sizeHint() const override { return m_image.size().scaled(kColumnWidth, 10000, Qt::KeepAspectRatio); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An image that failed to load draws nothing, so the page background shows through.
        if (m_image.isNull())
            return;
        // Example: a 1000×500 image in a 440×400 widget is drawn at 440×220, from y 180 down to y
        // 400.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        // Kept at the bottom of its space, next to the text under it.
        const QRectF target(QPointF((width() - fitted.width()) / 2.0, height() - fitted.height()), fitted);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath rounded;
        rounded.addRoundedRect(target, AppTheme::kSheetRadius, AppTheme::kSheetRadius);
        // The clip rounds the corners of both the scrim fill and the image, and the fill shows
        // behind any transparent parts of the image.
        painter.setClipPath(rounded);
        painter.fillRect(target, AppTheme::color(AppTheme::Color::Scrim));
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

WelcomePage::WelcomePage(const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_start(new QPushButton(texts.welcomeStartButton()))
{
    setObjectName(QStringLiteral("welcomePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#welcomePage { background: %1; }").arg(AppTheme::css(AppTheme::Color::Dialog)));

    auto *column = new QWidget;
    column->setMaximumWidth(kColumnWidth);
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    // Stretch factor 1 gives the picture all the spare height in the column, and its 80 px minimum
    // keeps it from collapsing on short windows.
    items->addWidget(new FittedPicture(QStringLiteral(":/assets/images/demo.png")), 1);
    items->addSpacing(32);
    items->addWidget(PlainLabel(texts.welcomeTitle(), AppTheme::TextRole::HeadlineSmall)
                         .colour(AppTheme::Color::Text)
                         .wrapped()
                         .centred()
                         .named(QStringLiteral("welcomeTitle"))
                         .build());
    items->addSpacing(12);
    items->addWidget(PlainLabel(texts.welcomeSubtitle(), AppTheme::TextRole::BodyLarge)
                         .colour(AppTheme::Color::QuietText)
                         .wrapped()
                         .centred()
                         .named(QStringLiteral("welcomeSubtitle"))
                         .build());
    items->addSpacing(32);
    m_start->setObjectName(QStringLiteral("welcomeStartButton"));
    m_start->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
    m_start->setStyleSheet(AppTheme::lightButtonSheet());
    m_start->setCursor(Qt::PointingHandCursor);
    items->addWidget(m_start);

    // Equal stretches on both sides, with the column at stretch 1 and its maximum width set, keep
    // the column centred however wide the page is.
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(24, 32, 24, 32);
    page->addStretch();
    page->addWidget(column, 1);
    page->addStretch();

    connect(m_start, &QPushButton::clicked, this, &WelcomePage::goToLogin);
}

void WelcomePage::goToLogin()
{
    // The flag is set before the navigator is asked, so a second click while the replacement runs
    // returns here. It also stays set when no Navigator is found.
    if (m_leaving)
        return;
    m_leaving = true;
    if (Navigator *navigator = Navigator::of(this))
        navigator->replaceNamed(routes::kLogin);
}

} // namespace quillet
