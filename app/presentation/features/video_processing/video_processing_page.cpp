#include "presentation/features/video_processing/video_processing_page.h"

#include "core/errors/error_code.h"
#include "core/services/video_local_storage.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "domain/repositories/caption_repository.h"
#include "domain/repositories/project_repository.h"
#include "domain/repositories/video_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_processing/caption_upload_job.h"
#include "presentation/features/video_processing/network_reachability.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/keyboard_hold.h"
#include "presentation/shared/line_icons.h"
#include "presentation/shared/plain_label.h"
#include "presentation/shared/progress_ring.h"
#include "presentation/shared/shared_movie_picture.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/shared/video_view.h"
#include "presentation/theme/app_theme.h"

#include <QCalendar>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr int kColumnWidth = 520;
constexpr int kColumnBottomMargin = 32;
constexpr int kPreviewMaxWidth = 480;
constexpr int kPreviewMinHeight = 220;
constexpr double kPreviewMaxHeightShare = 0.42;

// The screen's texts wrap and sit on the boxes' own fills.
QLabel *textLabel(const QString &text, AppTheme::TextRole role, AppTheme::Color colour, const QString &name)
{
    return PlainLabel(text, role).colour(colour).clearBackground().wrapped().named(name).build();
}

// The layer over the screen while the upload runs. It holds the keyboard meanwhile, so that
// nothing typed reaches the form beneath.
class UploadOverlay : public QWidget
{
public:
    explicit UploadOverlay(QWidget *parent) : QWidget(parent) {}

private:
    KeyboardHold m_keyboardHold{this};
};

void logPreview(const QString &text)
{
    Log::line(QStringLiteral("[VideoProcessing._initVideoPreview] ") + text);
}

} // namespace

VideoProcessingPage::VideoProcessingPage(const AppLocalizations &texts, QString videoPath,
                                         VideoProcessingServices services, QWidget *parent)
    : QWidget(parent), m_texts(texts), m_videoPath(std::move(videoPath)), m_services(std::move(services))
{
    if (!m_services.projects)
        m_services.projects = ApplicationRepositories::projects();
    if (!m_services.videoRepository)
        m_services.videoRepository = ApplicationRepositories::videos(m_services.projects);
    if (!m_services.captionRepository)
        m_services.captionRepository = ApplicationRepositories::captions(m_services.projects);
    if (!m_services.reachability)
        m_services.reachability = NetworkReachability::system();
    if (!m_services.editorFactory) {
        m_services.editorFactory = [](const QString &videoUrl, const QString &trackingKey) -> QWidget * {
            return new VideoEditorPage(VideoEditorInputs{std::nullopt, videoUrl, std::nullopt, trackingKey});
        };
    }

    setObjectName(QStringLiteral("videoProcessingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#videoProcessingPage { background: %1; }").arg(AppTheme::css(AppTheme::Color::Dialog)));
    const bool persian = texts.languageCode() == QStringLiteral("fa");
    setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);

    // The preview: a waiting view until the player plays, then the video, darkened while uploading.
    m_previewBox = new QWidget;
    m_previewBox->setObjectName(QStringLiteral("processingPreview"));
    m_previewBox->setAttribute(Qt::WA_StyledBackground);
    m_previewBox->setStyleSheet(QStringLiteral("#processingPreview { background: %1; border-radius: %2px; }")
                                    .arg(AppTheme::css(AppTheme::Color::Scrim))
                                    .arg(AppTheme::kSheetRadius));
    m_placeholder = new QWidget(m_previewBox);
    m_placeholder->setObjectName(QStringLiteral("processingPreviewPlaceholder"));
    auto *waiting = new QVBoxLayout(m_placeholder);
    waiting->addStretch();
    waiting->addWidget(new SpinnerWidget(nullptr, AppTheme::color(AppTheme::Color::Text), 32), 0, Qt::AlignCenter);
    waiting->addSpacing(12);
    auto *preparing = textLabel(texts.processingPreviewPreparing(), AppTheme::TextRole::BodyMedium,
                                AppTheme::Color::Text, QStringLiteral("processingPreparing"));
    preparing->setAlignment(Qt::AlignCenter);
    auto *wait = textLabel(texts.processingPreviewWait(), AppTheme::TextRole::BodySmall, AppTheme::Color::QuietText,
                           QStringLiteral("processingWait"));
    wait->setAlignment(Qt::AlignCenter);
    waiting->addWidget(preparing);
    waiting->addWidget(wait);
    waiting->addStretch();
    auto *view = new VideoView(m_previewBox);
    view->setCornerRadius(AppTheme::kSheetRadius);
    view->hide();
    m_videoView = view;
    m_dimmer = new QWidget(m_previewBox);
    m_dimmer->setAttribute(Qt::WA_StyledBackground);
    m_dimmer->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                .arg(AppTheme::css(AppTheme::Color::Scrim, 178))
                                .arg(AppTheme::kSheetRadius));
    m_dimmer->hide();

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("processingTitleField"));
    m_title->setPlaceholderText(texts.processingTitleHint());
    m_title->setFont(AppTheme::font(AppTheme::TextRole::BodyLarge));
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                          "border-radius: %4px; padding: 12px; }")
                               .arg(AppTheme::css(AppTheme::Color::Surface), AppTheme::css(AppTheme::Color::Text),
                                    AppTheme::css(AppTheme::Color::DarkLine))
                                   .arg(AppTheme::kDialogRadius)
                               + AppTheme::fieldFocusRule());

    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("processingInfoBox"));
    info->setAttribute(Qt::WA_StyledBackground);
    info->setStyleSheet(QStringLiteral("#processingInfoBox { background: %1; "
                                       "border: 1px solid %2; border-radius: %3px; }")
                            .arg(AppTheme::css(AppTheme::Color::Info, 30), AppTheme::css(AppTheme::Color::Info, 90))
                            .arg(AppTheme::kDialogRadius));
    auto *infoLayout = new QHBoxLayout(info);
    auto *infoIcon = new QLabel;
    infoIcon->setPixmap(LineIcons::pixmap(LineIcons::Kind::Info, 22, AppTheme::color(AppTheme::Color::InfoIcon),
                                          devicePixelRatioF()));
    auto *infoTexts = new QVBoxLayout;
    infoTexts->addWidget(textLabel(texts.processingKeepConnectionTitle(), AppTheme::TextRole::TitleSmall,
                                   AppTheme::Color::Text, QStringLiteral("processingInfoTitle")));
    infoTexts->addWidget(textLabel(texts.processingKeepConnectionText(), AppTheme::TextRole::BodySmall,
                                   AppTheme::Color::InfoText, QStringLiteral("processingInfoText")));
    if (!texts.processingVpnHint().isEmpty())
        infoTexts->addWidget(textLabel(texts.processingVpnHint(), AppTheme::TextRole::BodySmall,
                                       AppTheme::Color::InfoText, QStringLiteral("processingInfoVpn")));
    infoLayout->addWidget(infoIcon, 0, Qt::AlignTop);
    infoLayout->addLayout(infoTexts, 1);

    m_errorBox = new QWidget;
    m_errorBox->setObjectName(QStringLiteral("processingErrorBox"));
    m_errorBox->setAttribute(Qt::WA_StyledBackground);
    m_errorBox->setStyleSheet(QStringLiteral("#processingErrorBox { background: %1; "
                                             "border: 1px solid %2; border-radius: %3px; }")
                                  .arg(AppTheme::css(AppTheme::Color::Error, 35), AppTheme::css(AppTheme::Color::Error, 120))
                                  .arg(AppTheme::kDialogRadius));
    auto *errorLayout = new QHBoxLayout(m_errorBox);
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(LineIcons::pixmap(LineIcons::Kind::Error, 22, AppTheme::color(AppTheme::Color::ErrorText),
                                           devicePixelRatioF()));
    auto *errorTexts = new QVBoxLayout;
    m_errorText = textLabel({}, AppTheme::TextRole::BodyMedium, AppTheme::Color::ErrorText,
                            QStringLiteral("processingErrorText"));
    errorTexts->addWidget(m_errorText);
    if (!texts.processingVpnHint().isEmpty())
        errorTexts->addWidget(textLabel(texts.processingVpnHint(), AppTheme::TextRole::BodySmall,
                                        AppTheme::Color::ErrorHintText, QStringLiteral("processingErrorVpn")));
    errorLayout->addWidget(errorIcon, 0, Qt::AlignTop);
    errorLayout->addLayout(errorTexts, 1);

    m_upload = new QPushButton(texts.processingUploadButton());
    m_upload->setObjectName(QStringLiteral("processingUploadButton"));
    m_upload->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
    m_upload->setCursor(Qt::PointingHandCursor);
    m_upload->setStyleSheet(AppTheme::lightButtonSheet()
                            + QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
                                  .arg(AppTheme::css(AppTheme::Color::DisabledFill),
                                       AppTheme::css(AppTheme::Color::DisabledTextDim)));
    connect(m_upload, &QPushButton::clicked, this, [this] { onConfirmUploadPressed(); });

    auto *column = new QWidget;
    column->setMaximumWidth(kColumnWidth);
    auto *items = new QVBoxLayout(column);
    m_columnItems = items;
    items->setContentsMargins(0, 56, 0, kColumnBottomMargin);
    items->setSpacing(14);
    items->addWidget(m_previewBox, 0, Qt::AlignHCenter);
    items->addSpacing(8);
    items->addWidget(textLabel(texts.processingTitleLabel(), AppTheme::TextRole::TitleSmall, AppTheme::Color::Text,
                               QStringLiteral("processingTitleLabel")));
    items->addWidget(m_title);
    items->addWidget(info);
    items->addWidget(m_errorBox);
    items->addWidget(m_upload);
    items->addStretch();

    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(24, 0, 24, 0);
    centring->addStretch();
    centring->addWidget(column, 1);
    centring->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("processingScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(content);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // Over the column: the upload overlay, the offline banner and, on top, the close button.
    m_processingOverlay = new UploadOverlay(this);
    m_processingOverlay->setObjectName(QStringLiteral("processingOverlay"));
    m_processingOverlay->setAttribute(Qt::WA_StyledBackground);
    m_processingOverlay->setStyleSheet(QStringLiteral("#processingOverlay { background: %1; }")
                                               .arg(AppTheme::css(AppTheme::Color::Scrim, 217)));
    auto *overlayItems = new QVBoxLayout(m_processingOverlay);
    overlayItems->addStretch();
    // One animation serves the whole process and keeps its place between screens.
    auto *animation = new SharedMoviePicture(QStringLiteral(":/assets/gifs/upload.gif"), 120);
    animation->setObjectName(QStringLiteral("processingAnimation"));
    overlayItems->addWidget(animation, 0, Qt::AlignCenter);
    overlayItems->addSpacing(16);
    auto *generating = textLabel(texts.processingGeneratingTitle(), AppTheme::TextRole::TitleLarge,
                                 AppTheme::Color::Text, QStringLiteral("processingGeneratingTitle"));
    generating->setAlignment(Qt::AlignCenter);
    overlayItems->addWidget(generating);
    overlayItems->addSpacing(20);
    m_ring = new ProgressRing(56);
    m_ring->setObjectName(QStringLiteral("processingProgressRing"));
    overlayItems->addWidget(m_ring, 0, Qt::AlignCenter);
    overlayItems->addSpacing(20);
    auto *note = textLabel(texts.processingGeneratingNote(), AppTheme::TextRole::BodyMedium, AppTheme::Color::NoteText,
                           QStringLiteral("processingGeneratingNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setFixedWidth(kColumnWidth - 40);
    note->setMinimumHeight(note->heightForWidth(kColumnWidth - 40)); // the overlay is not laid out by height
    overlayItems->addWidget(note, 0, Qt::AlignHCenter);
    overlayItems->addStretch();

    m_offlineBanner = new QWidget(this);
    m_offlineBanner->setObjectName(QStringLiteral("processingOfflineBanner"));
    m_offlineBanner->setAttribute(Qt::WA_StyledBackground);
    m_offlineBanner->setStyleSheet(QStringLiteral("#processingOfflineBanner { background: %1; border-radius: %2px; }")
                                       .arg(AppTheme::css(AppTheme::Color::OfflineBanner))
                                       .arg(AppTheme::kDialogRadius));
    auto *bannerLayout = new QHBoxLayout(m_offlineBanner);
    auto *bannerIcon = new QLabel;
    bannerIcon->setPixmap(LineIcons::pixmap(LineIcons::Kind::NoNetwork, 22, AppTheme::color(AppTheme::Color::Text),
                                            devicePixelRatioF()));
    bannerLayout->addWidget(bannerIcon, 0, Qt::AlignTop);
    bannerLayout->addWidget(textLabel(texts.processingOfflineBanner(), AppTheme::TextRole::BodyMedium,
                                      AppTheme::Color::Text, QStringLiteral("processingOfflineText")),
                            1);

    m_close = new CloseButton(CloseButton::Look::LargeDisc, QStringLiteral("processingCloseButton"), this);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });

    refresh();
    initConnectivity();
    initVideoPreview();
}

VideoProcessingPage::~VideoProcessingPage()
{
    // A running extraction ends with its cancellation; a running upload or caption request
    // finishes on its own and finds this screen gone.
    if (m_uploadJob)
        m_uploadJob->cancel();
    if (m_videoController)
        m_videoController->dispose();
}

void VideoProcessingPage::initConnectivity()
{
    setConnectedFrom(m_services.reachability->currentTypes());
    connect(m_services.reachability.get(), &NetworkReachability::typesChanged, this,
            &VideoProcessingPage::setConnectedFrom);
}

void VideoProcessingPage::setConnectedFrom(const QStringList &types)
{
    m_isConnected = NetworkReachability::isConnected(types);
    refresh();
}

QCoro::Task<> VideoProcessingPage::initVideoPreview()
{
    QPointer<VideoProcessingPage> self(this);
    const QString picked = m_videoPath;
    const VideoPlayerSettings playerSettings = m_services.playerSettings;
    logPreview(QStringLiteral("Starting video preview initialization"));
    logPreview(QStringLiteral("Video path: ") + picked);
    try {
        const std::optional<QString> persisted = co_await VideoLocalStorage::ensurePersisted(picked);
        if (!self)
            co_return;
        m_persistedVideoPath = persisted.value_or(picked);
        const QString path = *m_persistedVideoPath;
        const QFileInfo file(path);
        if (!file.isFile()) {
            logPreview(QStringLiteral("ERROR: Video file does not exist at path: ") + path);
            m_isPreviewLoading = false;
            refresh();
            co_return;
        }
        logPreview(QStringLiteral("File size: %1 bytes").arg(file.size()));
        std::unique_ptr<AppVideoController> player = AppVideoController::file(path, playerSettings);
        try {
            co_await player->initialize();
        } catch (...) {
            // Recorded by the player; logged below with its state.
        }
        if (!self)
            co_return; // the player made for a closed screen is released with this frame
        co_await player->setLooping();
        logPreview(QStringLiteral("Duration: %1 ms, size: %2x%3, hasError: %4")
                       .arg(player->duration().count())
                       .arg(player->size().width())
                       .arg(player->size().height())
                       .arg(player->hasError() ? QStringLiteral("true") : QStringLiteral("false")));
        if (player->hasError())
            logPreview(QStringLiteral("ERROR: ") + player->errorDescription().value_or(QString()));
        co_await player->setVolume(0);
        co_await player->play();
        if (!self) {
            logPreview(QStringLiteral("Screen closed; releasing the player"));
            co_return;
        }
        m_videoController = std::move(player);
        // The box follows the video's shape as soon as the player knows it.
        connect(m_videoController.get(), &AppVideoController::changed, this, &VideoProcessingPage::fitPreview);
        static_cast<VideoView *>(m_videoView)->setPlayer(m_videoController.get());
        m_isPreviewLoading = false;
        refresh();
        logPreview(QStringLiteral("Video preview initialization complete"));
    } catch (...) {
        logPreview(QStringLiteral("ERROR initializing video: ") + currentErrorText());
        Log::line(QStringLiteral("Video path: ") + picked);
        if (self) {
            m_isPreviewLoading = false;
            refresh();
        }
    }
}

QString VideoProcessingPage::currentVideoPath() const
{
    return m_persistedVideoPath.value_or(m_videoPath);
}

QString VideoProcessingPage::titleForUpload() const
{
    const QString typed = m_title->text().trimmed();
    return typed.isEmpty() ? defaultTitle(m_texts, Clock::now().date()) : typed;
}

void VideoProcessingPage::setProgress(double value)
{
    // One run's progress never steps back.
    m_progress = std::max(m_progress, std::clamp(value, 0.0, 1.0));
    refresh();
}

void VideoProcessingPage::failWith(const QString &message)
{
    m_isProcessing = false;
    m_errorMessage = message;
    refresh();
}

QCoro::Task<> VideoProcessingPage::onConfirmUploadPressed()
{
    if (!m_isConnected) {
        m_errorMessage = m_texts.processingConnectToInternet();
        refresh();
        co_return;
    }
    if (m_isProcessing)
        co_return;
    QPointer<VideoProcessingPage> self(this);
    m_isProcessing = true;
    m_progress = 0;
    m_errorMessage.reset();
    refresh();

    const auto job = std::make_shared<CaptionUploadJob>(m_services.videoRepository, m_services.captionRepository,
                                                        m_services.projects);
    m_uploadJob = job;
    const QString errorWord = m_texts.processingErrorWord();
    // The job reads and reports only while this screen exists: closing it cancels the job.
    CaptionUploadJob::Source source{[self] { return self ? self->currentVideoPath() : QString(); },
                                    [self] { return self ? self->titleForUpload() : QString(); }};
    CaptionUploadJob::Listener listener{[self](double value) {
                                            if (self)
                                                self->setProgress(value);
                                        },
                                        [self](const QString &kept) {
                                            if (self)
                                                self->m_persistedVideoPath = kept;
                                        },
                                        // Inside the job, so that a failure to open the editor is reported.
                                        [self](const QString &videoPath, const QString &trackingKey) {
                                            if (!self)
                                                return;
                                            self->m_isProcessing = false;
                                            self->refresh();
                                            if (Navigator *navigator = Navigator::of(self))
                                                navigator->replace(self->m_services.editorFactory(videoPath, trackingKey));
                                        }};
    const CaptionUploadResult result = co_await job->run(std::move(source), std::move(listener));
    if (!self)
        co_return;
    switch (result.outcome) {
    case CaptionUploadResult::Outcome::Accepted: // the editor has taken this screen's place
        break;
    case CaptionUploadResult::Outcome::Refused:
        failWith(result.message);
        break;
    case CaptionUploadResult::Outcome::Failed:
        failWith(errorWord + QStringLiteral(": ") + result.message);
        break;
    case CaptionUploadResult::Outcome::Cancelled:
        break;
    }
}

QString VideoProcessingPage::defaultTitle(const AppLocalizations &texts, QDate today)
{
    return texts.processingDefaultTitlePrefix() + todayDateString(texts.languageCode(), today);
}

QString VideoProcessingPage::todayDateString(const QString &languageCode, QDate today)
{
    const QCalendar calendar = languageCode == QStringLiteral("fa") ? QCalendar(QCalendar::System::Jalali) : QCalendar();
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(today);
    return QStringLiteral("%1/%2/%3")
        .arg(parts.year)
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'));
}

void VideoProcessingPage::refresh()
{
    const bool playing = m_videoController && m_videoController->isInitialized();
    m_placeholder->setVisible(!playing);
    m_videoView->setVisible(playing);
    m_dimmer->setVisible(m_isProcessing);
    m_errorBox->setVisible(m_errorMessage.has_value());
    m_errorText->setText(m_errorMessage.value_or(QString()));
    m_upload->setEnabled(!m_isPreviewLoading && !m_isProcessing);
    m_processingOverlay->setVisible(m_isProcessing);
    // The close button stays usable above the overlay; while the overlay holds the keyboard, the
    // button belongs to it, so that the keyboard reaches it there too.
    QWidget *closeHolder = m_isProcessing ? m_processingOverlay : this;
    if (m_close->parentWidget() != closeHolder) {
        m_close->setParent(closeHolder);
        m_close->show();
    }
    m_ring->setValue(m_progress);
    m_offlineBanner->setVisible(!m_isConnected);
    layOverlays();
    emit stateChanged();
}

void VideoProcessingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOverlays();
}

void VideoProcessingPage::fitPreview()
{
    // The preview keeps the video's shape within its limits; 16:9 until a player knows better.
    const double ratio = m_videoController && m_videoController->aspectRatio() > 0 ? m_videoController->aspectRatio()
                                                                                     : 16.0 / 9.0;
    const int widest = std::min(kPreviewMaxWidth, std::max(200, std::min(kColumnWidth, this->width() - 48)));
    const int maxHeight = std::max(kPreviewMinHeight, static_cast<int>(height() * kPreviewMaxHeightShare));
    const int boxHeight = std::clamp(static_cast<int>(std::lround(widest / ratio)), kPreviewMinHeight, maxHeight);
    // A tall video narrows the box instead of sitting between black bars.
    const int boxWidth = std::min(widest, static_cast<int>(std::lround(boxHeight * ratio)));
    m_previewBox->setFixedSize(boxWidth, boxHeight);
    for (QWidget *layer : {m_placeholder, m_videoView, m_dimmer})
        layer->setGeometry(m_previewBox->rect());
}

void VideoProcessingPage::layOverlays()
{
    fitPreview();
    m_processingOverlay->setGeometry(rect());
    const int bannerWidth = std::min(kColumnWidth, this->width() - 32);
    m_offlineBanner->setFixedWidth(bannerWidth);
    m_offlineBanner->adjustSize();
    m_offlineBanner->move((this->width() - bannerWidth) / 2, height() - m_offlineBanner->height() - 16);
    // The column scrolls clear of the banner, so that nothing under it is out of reach.
    const int bottom = m_isConnected ? kColumnBottomMargin : m_offlineBanner->height() + 16 + kColumnBottomMargin;
    m_columnItems->setContentsMargins(0, 56, 0, bottom);
    m_close->move(this->width() - m_close->width() - 16, 16); // the top right corner in both directions
    m_processingOverlay->raise();
    m_offlineBanner->raise();
    m_close->raise();
}

} // namespace quillet
