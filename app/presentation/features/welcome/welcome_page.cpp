#include "presentation/features/welcome/welcome_page.h"

#include "l10n/app_localizations.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/navigator.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {
namespace {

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

    QSize sizeHint() const override { return m_image.size().scaled(kColumnWidth, 10000, Qt::KeepAspectRatio); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        // Kept at the bottom of its space, next to the text under it.
        const QRectF target(QPointF((width() - fitted.width()) / 2.0, height() - fitted.height()), fitted);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath rounded;
        rounded.addRoundedRect(target, 16, 16);
        painter.setClipPath(rounded);
        painter.fillRect(target, Qt::black);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

QLabel *centredText(const QString &text, AppTheme::TextRole role, const QString &colour, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(role));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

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
    items->addWidget(new FittedPicture(QStringLiteral(":/assets/images/demo.png")), 1);
    items->addSpacing(32);
    items->addWidget(centredText(texts.welcomeTitle(), AppTheme::TextRole::HeadlineSmall, QStringLiteral("white"),
                                 QStringLiteral("welcomeTitle")));
    items->addSpacing(12);
    items->addWidget(centredText(texts.welcomeSubtitle(), AppTheme::TextRole::BodyLarge, QStringLiteral("#9E9E9E"),
                                 QStringLiteral("welcomeSubtitle")));
    items->addSpacing(32);
    m_start->setObjectName(QStringLiteral("welcomeStartButton"));
    m_start->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
    m_start->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; padding: 14px; border-radius: 12px; }"));
    m_start->setCursor(Qt::PointingHandCursor);
    items->addWidget(m_start);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(24, 32, 24, 32);
    page->addStretch();
    page->addWidget(column, 1);
    page->addStretch();

    connect(m_start, &QPushButton::clicked, this, &WelcomePage::goToLogin);
}

void WelcomePage::goToLogin()
{
    if (m_leaving)
        return;
    m_leaving = true;
    if (Navigator *navigator = Navigator::of(this))
        navigator->replaceNamed(routes::kLogin);
}

} // namespace quillet
