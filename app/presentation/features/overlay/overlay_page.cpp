/*
 * Builds the overlay screen as one right-to-left column: a top bar with a back button and title, a
 * painted preview, an error panel, two progress rows, an output message and the buttons. Each
 * button forwards its click to the view model's pick, render or cancel call. The view model's
 * changed signal drives refresh, which re-reads the whole state and sets visibility, progress,
 * texts and which buttons are enabled. The preview reads the same view model by reference while
 * painting, so refresh only asks it to repaint. The builder helpers fill the member pointers that
 * refresh uses, so they must run before the first refresh.
 */
#include "presentation/features/overlay/overlay_page.h"

#include "presentation/app/navigator.h"
#include "presentation/features/overlay/overlay_texts.h"
#include "presentation/features/overlay/overlay_view_model.h"
#include "presentation/shared/line_icons.h"
#include "presentation/shared/plain_label.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {
namespace {

// Formats a fraction in 0..1 as a percentage with one decimal. For example, 0.4567 becomes
// "45.7%".
QString percent(double fraction)
{
    return QString::number(fraction * 100.0, 'f', 1) + QLatin1Char('%');
}

// The preview: the video's shape as an empty box with the overlay's time, or a hint while no
// video is loaded. The video itself is not shown.
class OverlayPreview : public QWidget
{
public:
    explicit OverlayPreview(const OverlayViewModel &viewModel) : m_viewModel(viewModel)
    {
        setObjectName(QStringLiteral("overlayPreview"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumHeight(160);
    }

protected:
    // Paints a rounded backdrop, then either the empty hint or a frame box in the video's shape,
    // with a time badge at its bottom and a faint ring at its top corner.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setLayoutDirection(layoutDirection()); // a painter starts left to right whatever the widget
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(panel, AppTheme::color(AppTheme::Color::Scrim));
        if (!m_viewModel.hasLoadedVideo()) {
            painter.setPen(AppTheme::color(AppTheme::Color::QuietText));
            painter.setFont(AppTheme::font(AppTheme::TextRole::BodyLarge));
            painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                             overlay_texts::kEmptyPreview);
            return;
        }
        // Fetched only after hasLoadedVideo, so a player exists here.
        const double ratio = m_viewModel.player()->aspectRatio();
        const QSizeF area = QSizeF(size()).shrunkBy(QMarginsF(16, 16, 16, 16));
        // A ratio of zero or less falls back to a 16:9 box. For a ratio of 0.5625 in a 400x300
        // widget, the area is 368x268 and the 56.25x100 box scales to about 150.75x268, centred at
        // x≈124.6 and y=16.
        QSizeF box(ratio > 0 ? ratio * 100 : 16, ratio > 0 ? 100 : 9);
        box.scale(area, Qt::KeepAspectRatio);
        const QRectF frame(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
        painter.fillRect(frame, AppTheme::color(AppTheme::Color::Card));

        const QString badge = overlay_texts::kPreviewBadge + QString::number(m_viewModel.previewTime(), 'f', 2)
                              + QLatin1Char('s');
        painter.setFont(AppTheme::font(AppTheme::TextRole::LabelMedium));
        const QFontMetrics metrics(painter.font());
        // Pads the text by 24 horizontally and 12 vertically.
        const QSizeF badgeSize(metrics.horizontalAdvance(badge) + 24, metrics.height() + 12);
        // Centred horizontally on the frame, with its bottom 12 pixels above the frame's bottom.
        const QRectF badgeRect(QPointF(frame.center().x() - badgeSize.width() / 2, frame.bottom() - badgeSize.height() - 12),
                               badgeSize);
        QPainterPath badgePath;
        badgePath.addRoundedRect(badgeRect, 8, 8);
        painter.fillPath(badgePath, AppTheme::color(AppTheme::Color::Scrim, 160));
        painter.setPen(AppTheme::color(AppTheme::Color::Text));
        painter.drawText(badgeRect, Qt::AlignCenter, badge);

        // The preview's own progress, which stands at 0.
        const QRectF ring(frame.right() - 36, frame.top() + 12, 24, 24);
        // Only a faint outline is drawn, with no arc, since the preview progress is always 0.
        painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text, 60), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
    }

private:
    // A reference, not ownership: the view model must outlive this widget.
    const OverlayViewModel &m_viewModel;
};

// Returns a row holding a thin bar and a label, and hands both back through the reference
// parameters. The label is named after the row with "Text" appended.
QWidget *progressRow(QProgressBar *&bar, QLabel *&text, const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    bar = new QProgressBar;
    // A range of 1000 gives tenths of a percent. refresh multiplies the fraction by 1000, so
    // 0.4567 sets the bar to 456.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(AppTheme::css(AppTheme::Color::DarkLine), AppTheme::css(AppTheme::Color::Text)));
    text = PlainLabel({}, AppTheme::TextRole::BodyMedium).colour(AppTheme::Color::Text).wrapped().named(name + QStringLiteral("Text")).build();
    layout->addWidget(bar);
    layout->addWidget(text);
    return row;
}

// A message the user may select, to copy a path or an error.
QLabel *selectableMessage(AppTheme::Color colour, const QString &name)
{
    QLabel *label = PlainLabel({}, AppTheme::TextRole::BodyMedium).colour(colour).wrapped().named(name).build();
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The view model is made as this page's child, so it goes when the page goes. The buttons are
// created here because styleButtons and the button layout need them.
OverlayPage::OverlayPage(std::shared_ptr<VideoRepository> videoRepository, AppVideoController::Settings playerSettings,
                         QWidget *parent)
    : QWidget(parent)
    , m_viewModel(new OverlayViewModel(std::move(videoRepository), std::move(playerSettings), this))
    , m_pick(new QPushButton(overlay_texts::kPickVideo))
    , m_render(new QPushButton(overlay_texts::kRenderOverlay))
    , m_cancel(new QPushButton(overlay_texts::kCancel))
{
    setObjectName(QStringLiteral("overlayPage"));
    // The whole page is right to left whatever the application's direction. This is why the back
    // arrow points right.
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#overlayPage { background: %1; }").arg(AppTheme::css(AppTheme::Color::Scaffold)));

    QLayout *topBar = buildTopBar();
    // Needs m_viewModel, which the initialiser list already made.
    m_preview = new OverlayPreview(*m_viewModel);
    m_errorPanel = buildErrorPanel();
    m_renderRow = progressRow(m_renderBar, m_renderText, QStringLiteral("overlayRenderProgress"));
    m_compositeRow = progressRow(m_compositeBar, m_compositeText, QStringLiteral("overlayCompositeProgress"));
    m_output = selectableMessage(AppTheme::Color::SuccessText, QStringLiteral("overlayOutput"));
    styleButtons();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_pick);
    buttons->addWidget(m_render);

    // The parts join the page in this order, which is the order of the Tab key.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(14);
    column->addLayout(topBar);
    column->addWidget(m_preview, 1);
    column->addWidget(m_errorPanel);
    column->addWidget(m_renderRow);
    column->addWidget(m_compositeRow);
    column->addWidget(m_output);
    column->addLayout(buttons);
    column->addWidget(m_cancel);

    // The view model is the context object, so these connections are dropped if it is destroyed
    // before the buttons.
    connect(m_pick, &QPushButton::clicked, m_viewModel, [this] { m_viewModel->pickVideo(); });
    connect(m_render, &QPushButton::clicked, m_viewModel, [this] { m_viewModel->startOfflineRender(); });
    connect(m_cancel, &QPushButton::clicked, m_viewModel, [this] { m_viewModel->cancelRendering(); });
    // Every state change of the view model re-runs refresh.
    connect(m_viewModel, &OverlayViewModel::changed, this, &OverlayPage::refresh);
    // Sets the initial visibility, so the error panel, progress rows and output start hidden when
    // the model is idle.
    refresh();
}

QLayout *OverlayPage::buildTopBar()
{
    auto *back = new QPushButton(QStringLiteral("\u2192")); // right to left: back points right
    back->setObjectName(QStringLiteral("overlayBack"));
    back->setFont(AppTheme::font(AppTheme::TextRole::TitleLarge));
    back->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px 8px; }")
                            .arg(AppTheme::css(AppTheme::Color::Text)));
    back->setCursor(Qt::PointingHandCursor);
    // If no navigator is found above the page, the click does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *topBar = new QHBoxLayout;
    topBar->addWidget(back);
    topBar->addWidget(PlainLabel(overlay_texts::kTitle, AppTheme::TextRole::TitleLarge)
                          .colour(AppTheme::Color::Text)
                          .wrapped()
                          .named(QStringLiteral("overlayTitle"))
                          .build(),
                      1);
    return topBar;
}

QWidget *OverlayPage::buildErrorPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("overlayErrorPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#overlayErrorPanel { background: %1; "
                                        "border: 1px solid %2; border-radius: %3px; }")
                             .arg(AppTheme::css(AppTheme::Color::Error, 40), AppTheme::css(AppTheme::Color::Error))
                             .arg(AppTheme::kDialogRadius));
    auto *errorLayout = new QHBoxLayout(panel);
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(LineIcons::pixmap(LineIcons::Kind::Error, 20, AppTheme::color(AppTheme::Color::ErrorText),
                                           devicePixelRatioF()));
    // Sets m_errorText as a side effect; refresh writes to it.
    m_errorText = selectableMessage(AppTheme::Color::ErrorText, QStringLiteral("overlayError"));
    errorLayout->addWidget(errorIcon, 0, Qt::AlignTop);
    errorLayout->addWidget(m_errorText, 1);
    return panel;
}

// Pick and Render share one look; Cancel stops a run and looks destructive.
void OverlayPage::styleButtons()
{
    const QString buttonStyle = QStringLiteral(
        "QPushButton { background: %1; color: %2; padding: 12px; border-radius: %3px; }"
        "QPushButton:disabled { background: %4; color: %5; }")
        .arg(AppTheme::css(AppTheme::Color::Text), AppTheme::css(AppTheme::Color::TextOnLight))
        .arg(AppTheme::kCardRadius)
        .arg(AppTheme::css(AppTheme::Color::DisabledFill), AppTheme::css(AppTheme::Color::DisabledText));
    m_pick->setObjectName(QStringLiteral("overlayPickButton"));
    m_render->setObjectName(QStringLiteral("overlayRenderButton"));
    m_cancel->setObjectName(QStringLiteral("overlayCancelButton"));
    for (QPushButton *button : {m_pick, m_render, m_cancel}) {
        button->setFont(AppTheme::font(AppTheme::TextRole::TitleSmall));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(buttonStyle);
    }
    // Replaces the shared style the loop just gave Cancel, so it alone uses the destructive
    // colours.
    m_cancel->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; padding: 12px; border-radius: %3px; }"
        "QPushButton:disabled { background: %4; color: %5; }")
        .arg(AppTheme::css(AppTheme::Color::Destructive), AppTheme::css(AppTheme::Color::Text))
        .arg(AppTheme::kCardRadius)
        .arg(AppTheme::css(AppTheme::Color::DestructiveDisabled), AppTheme::css(AppTheme::Color::DestructiveDisabledText)));
}

// Rebuilds every visible state from the model, with no diff against the previous call, so it is
// correct to call at any time.
void OverlayPage::refresh()
{
    const OverlayViewModel &model = *m_viewModel;
    m_preview->update();
    m_errorPanel->setVisible(model.errorMessage().has_value());
    // The text is set even when hidden, which clears an old message once the error is gone.
    m_errorText->setText(model.errorMessage().value_or(QString()));
    m_renderRow->setVisible(model.isRendering());
    // The cast truncates. A progress of 0.9999 shows 999, not 1000.
    m_renderBar->setValue(static_cast<int>(model.frameProgress() * 1000));
    m_renderText->setText(overlay_texts::kRenderingFrames + percent(model.frameProgress()));
    m_compositeRow->setVisible(model.isCompositing());
    m_compositeBar->setValue(static_cast<int>(model.compositingProgress() * 1000));
    m_compositeText->setText(overlay_texts::kCompositing + percent(model.compositingProgress()));
    // The saved path is shown only between runs. A new run hides it even though the old path is
    // still held.
    const bool showOutput = model.outputPath().has_value() && !model.isBusy();
    m_output->setVisible(showOutput);
    m_output->setText(showOutput ? overlay_texts::kOutputSaved + QLatin1Char('\n') + *model.outputPath() : QString());
    m_pick->setEnabled(!model.isBusy());
    // Rendering needs a selected video as well as an idle model.
    m_render->setEnabled(!model.isBusy() && model.selectedVideoPath().has_value());
    // Cancel is usable only while rendering or compositing.
    m_cancel->setEnabled(model.isBusy());
}

} // namespace quillet
