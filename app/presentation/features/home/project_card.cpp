#include "presentation/features/home/project_card.h"

#include "presentation/features/home/three_dot_loader.h"
#include "presentation/shared/elided_text.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractButton>

#include <algorithm>
#include <map>
#include <tuple>

namespace quillet {
namespace {

constexpr int kPadding = 10;
// The card's outline: the thumbnail sits on black like the page around it, and without an edge
// a portrait picture, which fills the thumbnail's height, seems to rise above its row.
constexpr int kBorder = 1;
const QColor kBorderColour(255, 255, 255, 20);
constexpr int kLineGap = 4;
constexpr int kDeleteSize = 28;
constexpr int kDeleteMargin = 6;

QFont titleFont()
{
    QFont font = AppTheme::font(AppTheme::TextRole::TitleSmall);
    font.setWeight(QFont::Bold);
    return font;
}

QFont infoFont()
{
    return AppTheme::font(AppTheme::TextRole::BodySmall);
}

QFont previewFont()
{
    QFont font = AppTheme::font(AppTheme::TextRole::LabelSmall);
    font.setWeight(QFont::Normal);
    return font;
}

// A white bin on a translucent black circle, painted: a grid holds hundreds of these, and a
// style sheet per button would cost more than the rest of the card.
class DeleteButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawPixmap(0, 0, face(underMouse(), devicePixelRatioF()));
    }

private:
    // The whole button, drawn once per look and pixel ratio: every card in view paints one.
    static QPixmap face(bool hovered, qreal ratio);
};

QPixmap DeleteButton::face(bool hovered, qreal ratio)
{
    static QHash<QPair<bool, qreal>, QPixmap> faces;
    const auto key = qMakePair(hovered, ratio);
    if (const auto found = faces.constFind(key); found != faces.constEnd())
        return *found;
    QPixmap pixmap(QSize(kDeleteSize, kDeleteSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::color(AppTheme::Color::Scrim, hovered ? 190 : 140));
    painter.drawEllipse(QRectF(0, 0, kDeleteSize, kDeleteSize));
    // The bin, drawn on a 32 x 32 grid and scaled to 16.
    const double offset = (kDeleteSize - 16) / 2.0;
    painter.translate(offset, offset);
    painter.scale(0.5, 0.5);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(7, 9), QPointF(25, 9));
    painter.drawLine(QPointF(13, 9), QPointF(14, 6));
    painter.drawLine(QPointF(14, 6), QPointF(18, 6));
    painter.drawLine(QPointF(18, 6), QPointF(19, 9));
    QPainterPath bin;
    bin.moveTo(9.5, 11);
    bin.lineTo(11, 26);
    bin.lineTo(21, 26);
    bin.lineTo(22.5, 11);
    painter.drawPath(bin);
    painter.drawLine(QPointF(14, 14), QPointF(14.5, 22));
    painter.drawLine(QPointF(18, 14), QPointF(17.5, 22));
    painter.end();
    faces.insert(key, pixmap);
    return pixmap;
}

} // namespace

ProjectCard::ProjectCard(PreviewSource preview, std::shared_ptr<ThumbnailImages> images, QWidget *parent)
    : QWidget(parent)
    , m_preview(std::move(preview))
    , m_thumbnail(new ThumbnailView(std::move(images), this))
    , m_delete(new DeleteButton(this))
{
    setObjectName(QStringLiteral("projectCard"));
    setCursor(Qt::PointingHandCursor);
    // Opened from the keyboard too; a click opens it without taking the keyboard's focus.
    setFocusPolicy(Qt::TabFocus);
    m_thumbnail->setTopCornerRadius(kCornerRadius - kBorder);
    m_thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_delete->setObjectName(QStringLiteral("deleteProjectButton"));
    m_delete->setFixedSize(kDeleteSize, kDeleteSize);
    m_delete->setCursor(Qt::PointingHandCursor);
    connect(m_delete, &QAbstractButton::clicked, this, &ProjectCard::deleteRequested);
}

void ProjectCard::setValues(ProjectCardValues values)
{
    m_pressed = false;
    // A reload binds every card in view again, mostly to the project it shows: what is drawn
    // already stays, and only the preview is asked again (captions may have been edited).
    if (values != m_values) {
        m_values = std::move(values);
        m_thumbnail->setObjectName(QStringLiteral("thumb_%1").arg(m_values.id));
        m_thumbnail->setSource(m_values.thumbnailSource, m_values.aspectRatio);
        m_delete->setToolTip(m_values.deleteTooltip);
        m_delete->setAccessibleName(m_values.deleteTooltip);
        m_previewText.clear();
        m_rendered.invalidate();
        update();
    }
    askPreview();
    placeChildren();
    // Decoded now, while the card may still be in the row past the edge of the view.
    m_thumbnail->startLoading();
}

void ProjectCard::refreshPreview()
{
    askPreview();
}

void ProjectCard::askPreview()
{
    const std::optional<QStringList> preview = m_preview ? m_preview(m_values.trackingKey) : std::nullopt;
    const QString text = preview ? preview->join(QLatin1Char(' ')) : QString();
    if (text == m_previewText)
        return;
    m_previewText = text;
    m_rendered.invalidate();
    placeChildren();
    update();
}

int ProjectCard::textAreaHeight() const
{
    int height = kPadding + QFontMetrics(titleFont()).height() + kLineGap + QFontMetrics(infoFont()).height() + kPadding;
    if (!m_previewText.isEmpty())
        height += kLineGap + QFontMetrics(previewFont()).height();
    return height;
}

void ProjectCard::placeChildren()
{
    m_thumbnail->setGeometry(kBorder, kBorder, width() - 2 * kBorder, std::max(0, height() - textAreaHeight() - kBorder));
    const int x = isRightToLeft() ? kDeleteMargin : width() - kDeleteMargin - kDeleteSize;
    m_delete->move(x, kDeleteMargin);
    m_delete->raise();
    if (m_loader) {
        m_loader->setGeometry(rect());
        m_loader->raise();
    }
}

void ProjectCard::setOpening(bool opening)
{
    if (opening == isOpening())
        return;
    // The project is on its way into the editor: deleting it now would pull the project from
    // under the editor that opens next.
    m_delete->setEnabled(!opening);
    if (opening) {
        m_loader = new ThreeDotLoader(this);
        m_loader->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeChildren();
        m_loader->show();
    } else {
        delete m_loader;
    }
}

void ProjectCard::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QSize textSize(width(), textAreaHeight());
    QPainter painter(this);
    painter.drawPixmap(0, 0, background(size(), ratio));
    m_rendered.paint(painter, {0, height() - textSize.height()}, textSize, ratio, [this](QPainter &text) { render(text); });
}

QPixmap ProjectCard::background(const QSize &size, qreal ratio)
{
    // The same for every card of a grid: drawn once per size, not once per project scrolled into
    // view (an antialiased outline the size of a card costs as much as its text).
    static std::map<std::tuple<int, int, qreal>, QPixmap> backgrounds;
    const auto key = std::make_tuple(size.width(), size.height(), ratio);
    if (const auto found = backgrounds.find(key); found != backgrounds.end())
        return found->second;
    if (backgrounds.size() >= 8) // the window was resized a few times
        backgrounds.clear();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kBorderColour, kBorder));
    painter.setBrush(QColor(AppTheme::kDialogBackground));
    const double inset = kBorder / 2.0;
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset), kCornerRadius,
                            kCornerRadius);
    painter.end();
    backgrounds.emplace(key, pixmap);
    return pixmap;
}

void ProjectCard::render(QPainter &painter) const
{
    // The text lines, drawn once per project and size: shaping three lines of text on every
    // paint would cost each scroll step a little for every card in view.
    painter.setRenderHint(QPainter::Antialiasing);

    // Lines start at the interface's start edge and read in their own direction, so that a
    // Latin title on a Persian card ends in its ellipsis on the right.
    const Qt::Alignment startEdge = Qt::AlignVCenter | LanguageDirection::startEdge(layoutDirection());
    const int textWidth = width() - 2 * kPadding;
    int y = kPadding;
    const auto line = [&](const QString &text, const QFont &font, QColor colour) {
        painter.setFont(font);
        painter.setPen(colour);
        const QFontMetrics metrics(font);
        ElidedText::draw(painter, QRectF(kPadding, y, textWidth, metrics.height()), text, startEdge, layoutDirection());
        y += metrics.height() + kLineGap;
    };
    line(m_values.title, titleFont(), AppTheme::color(AppTheme::Color::Text));
    // Each piece isolated, so that a Persian date beside Latin numbers keeps its own order.
    const QString separator = QString::fromUtf8(kSeparator);
    QStringList pieces = m_values.infoLine.split(separator);
    for (QString &piece : pieces)
        piece = QChar(0x2068) + piece + QChar(0x2069);
    line(pieces.join(separator), infoFont(), AppTheme::color(AppTheme::Color::Text, 150));
    if (!m_previewText.isEmpty())
        line(m_previewText, previewFont(), AppTheme::color(AppTheme::Color::Text, 105));
}

void ProjectCard::resizeEvent(QResizeEvent *)
{
    m_rendered.invalidate();
    placeChildren();
}

void ProjectCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_rendered.invalidate();
        placeChildren();
    }
    QWidget::changeEvent(event);
}

void ProjectCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ProjectCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && !isOpening())
        emit tapped();
}

void ProjectCard::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (!event->isAutoRepeat() && !isOpening())
            emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillet
