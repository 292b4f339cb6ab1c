/*
 * Builds the dimming layer that covers the editor during a render, with a card centred on it.
 * setState maps each RenderState to one Panel by a fixed priority, shows only that panel's pieces,
 * fills in their texts and places the card again. Between calls the overlay keeps only the panel
 * it last showed. placeCard sizes the card from the overlay's size, which follows the parent's
 * through an event filter. The backdrop fades in through a QVariantAnimation once shown, and on an
 * outcome panel the Close button takes the focus and emits closeRequested.
 */
#include "presentation/features/video_editor/render/rendering_overlay.h"

#include "presentation/features/video_editor/editor_texts.h"
#include "presentation/features/video_editor/render/animated_gif.h"
#include "presentation/features/video_editor/render/render_progress_bar.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace quillet {
namespace {

constexpr int kIconSize = 56;

// The outcome icons, drawn so that they never depend on a font's symbols.
QPixmap outcomeIcon(bool success, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels and then given the ratio, so the 56 logical pixels stay
    // sharp on dense screens (112 px at 2×).
    QPixmap pixmap(QSize(kIconSize, kIconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = AppTheme::color(success ? AppTheme::Color::Success : AppTheme::Color::Error);
    painter.setPen(QPen(colour, 4));
    painter.setBrush(Qt::NoBrush);
    // The circle is inset by 2 px, so the outer half of the 4-px pen stays inside the 56-px
    // pixmap.
    painter.drawEllipse(QRectF(2, 2, kIconSize - 4, kIconSize - 4));
    QPen mark(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    if (success) {
        QPainterPath tick;
        // The tick's points are fractions of the size. At 56 px it runs from (15.7, 29.1) down to
        // (24.6, 38.1) and up to (40.3, 20.2).
        tick.moveTo(kIconSize * 0.28, kIconSize * 0.52);
        tick.lineTo(kIconSize * 0.44, kIconSize * 0.68);
        tick.lineTo(kIconSize * 0.72, kIconSize * 0.36);
        painter.drawPath(tick);
    } else {
        // The error mark is an exclamation sign on x = 28: a stroke from y 14.6 to 32.5, and a
        // point at 41.4 that the 5-px round cap draws as a dot.
        painter.drawLine(QPointF(kIconSize / 2.0, kIconSize * 0.26), QPointF(kIconSize / 2.0, kIconSize * 0.58));
        painter.drawPoint(QPointF(kIconSize / 2.0, kIconSize * 0.74));
    }
    return pixmap;
}

} // namespace

RenderingOverlay::RenderingOverlay(QWidget *parent)
    : QWidget(parent)
    , m_card(new QFrame(this))
    , m_icon(new QLabel)
    , m_title(new QLabel)
    , m_message(new QLabel)
    , m_messageArea(new QScrollArea)
    , m_animation(new AnimatedGif)
    , m_stage(new QLabel)
    , m_bar(new RenderProgressBar)
    , m_note(new QLabel)
    , m_close(new QPushButton)
    , m_backdropFade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("renderingOverlay"));
    // Mouse events that reach the overlay are not passed on to the editor beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    m_card->setObjectName(QStringLiteral("renderingCard"));
    // The arguments fill %1 with the divider, %2 with the surface and %3 with the text colour. The
    // scroll area and its inner widget are made transparent so the card shows through.
    m_card->setStyleSheet(QStringLiteral("#renderingCard { background: %2; border-radius: 20px;"
                                         " border: 1px solid %1; }"
                                         "#renderingCard QLabel { background: transparent; border: none; color: %3; }"
                                         "#renderingMessageArea, #renderingMessageArea > QWidget > QWidget"
                                         " { background: transparent; border: none; }")
                              .arg(AppTheme::css(AppTheme::Color::Divider), AppTheme::css(AppTheme::Color::Surface),
                                   AppTheme::css(AppTheme::Color::Text))
                          + AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::SlimVertical,
                                                     QStringLiteral("#renderingMessageArea")));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(16);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_animation, 0, Qt::AlignHCenter);
    for (QLabel *label : {m_title, m_message, m_stage, m_note}) {
        label->setTextFormat(Qt::PlainText); // an error's text comes from outside
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    m_title->setFont(AppTheme::font(AppTheme::TextRole::TitleLarge));
    m_message->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    m_note->setFont(AppTheme::font(AppTheme::TextRole::BodySmall));
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::MutedText)));
    column->addWidget(m_title);
    // A failed render may bring the tool's whole output: it scrolls inside the card.
    m_messageArea->setObjectName(QStringLiteral("renderingMessageArea"));
    m_messageArea->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no horizontal bar, the message wraps to the card's width and
    // scrolls only vertically.
    m_messageArea->setWidgetResizable(true);
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->setWidget(m_message);
    column->addWidget(m_messageArea);
    column->addWidget(m_stage);
    column->addWidget(m_bar);
    column->addWidget(m_note);
    m_close->setMinimumHeight(44);
    m_close->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, &RenderingOverlay::closeRequested);

    // The layer's colour changes over 200 ms, from clear when the overlay appears, so the editor
    // dims rather than blinks out.
    m_backdropFade->setDuration(kBackdropFadeMs);
    // m_backdrop is still fully clear at this point, so the fade starts from transparent.
    m_backdropFade->setStartValue(m_backdrop);
    m_backdropFade->setEndValue(kBackdropColour);
    connect(m_backdropFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &colour) {
        m_backdrop = colour.value<QColor>();
        update();
    });

    // The texts come from the parent, so the overlay follows the editor's language and its reading
    // direction.
    const AppLocalizations &texts = editorTexts(parent);
    setLayoutDirection(LanguageDirection::of(texts.languageCode()));
    m_title->setText(texts.renderErrorTitle());
    m_close->setText(texts.renderCloseButton());
    m_note->setText(texts.renderCompositingNote());

    // The filter tracks the parent's resizes, so the overlay keeps covering it.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    // An empty state selects the Preparing panel, so every piece has a defined visibility before
    // the first real state arrives.
    setState(RenderState{});
    raise();
}

RenderingOverlay::Panel RenderingOverlay::panelFor(const RenderState &state)
{
    // The checks run in priority order: an error wins over success, and either outcome wins over
    // any stage flag. For example, a state with both isCompositing and renderError shows Error.
    if (state.renderError)
        return Panel::Error;
    if (state.renderSuccessMessage)
        return Panel::Success;
    if (state.isDownloadingVideo)
        return Panel::Downloading;
    if (state.isCompositing)
        return Panel::Compositing;
    if (state.isSaving)
        return Panel::Saving;
    return Panel::Preparing;
}

void RenderingOverlay::setState(const RenderState &state)
{
    const AppLocalizations &texts = editorTexts(parentWidget());
    // The previous panel is kept so that Close takes the focus only when an outcome panel first
    // appears, not on every repeated outcome state.
    const Panel previous = m_panel;
    m_panel = panelFor(state);
    const bool outcome = isOutcome(m_panel);
    m_icon->setVisible(outcome);
    m_close->setVisible(outcome);
    m_title->setVisible(m_panel == Panel::Error);
    m_messageArea->setVisible(outcome);
    m_animation->setVisible(m_panel == Panel::Compositing || m_panel == Panel::Saving);
    m_stage->setVisible(!outcome);
    // Saving shows the animation but no bar. Preparing shows a bar held at zero.
    m_bar->setVisible(m_panel == Panel::Downloading || m_panel == Panel::Compositing || m_panel == Panel::Preparing);
    m_note->setVisible(m_panel == Panel::Compositing);

    // Stages use BodyLarge unless a case below switches to TitleLarge.
    QFont stageFont = AppTheme::font(AppTheme::TextRole::BodyLarge);
    switch (m_panel) {
    case Panel::Error:
        m_icon->setPixmap(outcomeIcon(false, devicePixelRatioF()));
        m_message->setText(*state.renderError);
        break;
    case Panel::Success:
        m_icon->setPixmap(outcomeIcon(true, devicePixelRatioF()));
        m_message->setText(*state.renderSuccessMessage);
        break;
    case Panel::Downloading:
        m_stage->setText(texts.renderDownloading());
        m_bar->setValue(state.downloadProgress);
        break;
    case Panel::Compositing:
        stageFont = AppTheme::font(AppTheme::TextRole::TitleLarge);
        m_stage->setText(texts.renderCompositing());
        m_bar->setValue(state.compositeProgress);
        break;
    case Panel::Saving:
        stageFont = AppTheme::font(AppTheme::TextRole::TitleLarge);
        m_stage->setText(texts.renderSaving());
        break;
    case Panel::Preparing:
        m_stage->setText(texts.renderPreparing());
        m_bar->setValue(0.0);
        break;
    }
    m_stage->setFont(stageFont);
    placeCard();
    // A hidden overlay skips this; showEvent hands Close the focus once it appears.
    if (outcome && m_panel != previous && isVisible())
        giveCloseTheKeyboard();
}

bool RenderingOverlay::isOutcome(Panel panel)
{
    return panel == Panel::Error || panel == Panel::Success;
}

void RenderingOverlay::giveCloseTheKeyboard()
{
    // Close is the outcome panel's one action: Enter presses it at once, as the caption edit
    // sheet's first field takes the keys as it opens.
    m_close->setFocus(Qt::OtherFocusReason);
}

void RenderingOverlay::placeCard()
{
    // The card is at most 420 px wide, with 24 px kept clear on each side. For example, a
    // 400-px-wide overlay gives a 352-px card. A width of zero or less leaves the card where it
    // is.
    const int width = qMin(kCardMaxWidth, this->width() - 48);
    if (width <= 0)
        return;
    const int available = this->height() - 48;
    if (m_messageArea->isVisibleTo(this)) {
        // The message area is as tall as its text, less whatever would push the card past the window.
        const QMargins margins = m_card->layout()->contentsMargins();
        // The message area first gets its text's full height at the card's inner width, so the
        // card's full height can be measured.
        m_messageArea->setFixedHeight(m_message->heightForWidth(width - margins.left() - margins.right()));
        m_card->layout()->activate();
        // Any overflow is taken off the message area, but it never goes below three lines. For
        // example, 600 px available and a 750-px card cut a 500-px area to 350.
        const int overflow = m_card->heightForWidth(width) - available;
        if (overflow > 0)
            m_messageArea->setFixedHeight(std::max(m_message->fontMetrics().lineSpacing() * 3,
                                                   m_messageArea->height() - overflow));
    }
    m_card->layout()->activate();
    const int heightForWidth = m_card->heightForWidth(width);
    // heightForWidth gives a non-positive value when the layout has no height-for-width, so the
    // size hint is used instead. Either way the height is capped at what is available.
    const int height = qMin(heightForWidth > 0 ? heightForWidth : m_card->sizeHint().height(), available);
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool RenderingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base result is returned, so the parent's resize event still reaches the parent.
    return QWidget::eventFilter(watched, event);
}

void RenderingOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_backdrop);
}

void RenderingOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The fade runs only when it is stopped and the colour is not yet at full strength, so showing
    // the overlay again after the fade does not replay it.
    if (m_backdropFade->state() == QAbstractAnimation::Stopped && m_backdrop != kBackdropColour)
        m_backdropFade->start();
    // After the keyboard hold has taken the focus into the layer; a window coming back from
    // being minimised keeps the focus where it was.
    if (!event->spontaneous() && isOutcome(m_panel))
        giveCloseTheKeyboard();
}

void RenderingOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize changes both the available width and height, so the card is placed again.
    placeCard();
}

} // namespace quillet
