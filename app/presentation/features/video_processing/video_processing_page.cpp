/*
 * Builds the video processing screen and drives its upload. Preview box, title field, connection
 * notice, error notice and upload button sit in a centred, scrolling column, and the upload
 * overlay, offline banner and close button float above it. State lives in a few members (preview
 * loading, processing, connected, error message, progress). Every change to that state ends in
 * refresh(), which maps it onto visibility and enabled state, lays out the floating widgets and
 * emits stateChanged. Two coroutines run against the page: initVideoPreview persists the picked
 * video and starts a muted looping player, and onConfirmUploadPressed runs a CaptionUploadJob
 * whose callbacks feed progress, the kept path and the switch to the editor. Both hold a QPointer
 * to the page and stop touching it once it is gone.
 */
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
#include "presentation/features/video_processing/notice_box.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/keyboard_hold.h"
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

// Caps the column's width. The offline banner, the preview's widest size and the overlay note's
// width are derived from it too.
constexpr int kColumnWidth = 520;
constexpr int kColumnBottomMargin = 32;
constexpr int kPreviewMaxWidth = 480;
constexpr int kPreviewMinHeight = 220;
// The preview may use at most this share of the page height, but never less than
// kPreviewMinHeight.
constexpr double kPreviewMaxHeightShare = 0.42;

// The screen's texts wrap and sit on the boxes' own fills.
PlainLabel screenText(const QString &text, AppTheme::TextRole role, AppTheme::Color colour, const QString &name)
{
    PlainLabel label(text, role);
    // Every screen text is built through this chain, so all of them wrap and leave the fill of the
    // box they sit in visible.
    label.colour(colour).clearBackground().wrapped().named(name);
    return label;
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

VideoProcessingServices withDefaults(VideoProcessingServices services)
{
    // Only services left unset are filled. Projects come first because the default video and
    // caption repositories are built from it.
    if (!services.projects)
        services.projects = ApplicationRepositories::projects();
    if (!services.videoRepository)
        services.videoRepository = ApplicationRepositories::videos(services.projects);
    if (!services.captionRepository)
        services.captionRepository = ApplicationRepositories::captions(services.projects);
    if (!services.reachability)
        services.reachability = NetworkReachability::system();
    if (!services.editorFactory) {
        services.editorFactory = [](const QString &videoUrl, const QString &trackingKey) -> QWidget * {
            // The default editor receives only the video path and the tracking key; the Navigator
            // takes ownership of it in place of this page.
            return new VideoEditorPage(VideoEditorInputs{std::nullopt, videoUrl, std::nullopt, trackingKey});
        };
    }
    return services;
}

// The form's framed notices: a fill and an outline in two strengths of one colour.
AppTheme::BoxLook framedIn(AppTheme::Color tint, int fillAlpha, int outlineAlpha)
{
    // For example, the info notice uses alpha 30 for the fill and 90 for the outline, and the
    // error notice 35 and 120.
    return {AppTheme::rgba(tint, fillAlpha), AppTheme::kDialogRadius, AppTheme::rgba(tint, outlineAlpha)};
}

// Closes both notices in the languages whose users may need the hint to use a VPN.
void addVpnHint(const AppLocalizations &texts, NoticeBox *notice, AppTheme::Color colour, const QString &name)
{
    // A language with an empty hint text gets no extra row, so the notice ends with its own texts.
    if (!texts.processingVpnHint().isEmpty())
        notice->addText(screenText(texts.processingVpnHint(), AppTheme::TextRole::BodySmall, colour, name).build());
}

// What the preview shows until the player plays: a spinner over two lines of text.
QWidget *waitingView(const AppLocalizations &texts, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("processingPreviewPlaceholder"));
    auto *items = new QVBoxLayout(view);
    items->addStretch();
    // Created without a parent; adding it to the layout places it in the view.
    items->addWidget(new SpinnerWidget(nullptr, AppTheme::color(AppTheme::Color::Text), 32), 0, Qt::AlignCenter);
    items->addSpacing(12);
    items->addWidget(screenText(texts.processingPreviewPreparing(), AppTheme::TextRole::BodyMedium,
                                AppTheme::Color::Text, QStringLiteral("processingPreparing"))
                         .centred()
                         .build());
    items->addWidget(screenText(texts.processingPreviewWait(), AppTheme::TextRole::BodySmall,
                                AppTheme::Color::QuietText, QStringLiteral("processingWait"))
                         .centred()
                         .build());
    items->addStretch();
    return view;
}

} // namespace

VideoProcessingPage::VideoProcessingPage(const AppLocalizations &texts, QString videoPath,
                                         VideoProcessingServices services, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_videoPath(std::move(videoPath))
    , m_services(withDefaults(std::move(services)))
{
    AppTheme::styleBox(this, QStringLiteral("videoProcessingPage"), {AppTheme::rgba(AppTheme::Color::Dialog)});
    // Persian turns the whole screen right to left; every other language code keeps left to right.
    setLayoutDirection(texts.languageCode() == QStringLiteral("fa") ? Qt::RightToLeft : Qt::LeftToRight);

    // The builders run before buildColumn, which places the widgets they create. buildTitleField
    // must also precede buildUploadButton, which connects the field's Enter key.
    buildPreview();
    buildTitleField();
    QWidget *connectionNotice = buildConnectionNotice();
    buildErrorNotice();
    buildUploadButton();
    placeInScrollArea(buildColumn(connectionNotice));
    // Over the column: the upload overlay, the offline banner and, on top, the close button.
    buildUploadOverlay();
    buildOfflineBanner();
    buildCloseButton();

    // Gives every widget a consistent first state before reachability and the preview report
    // anything.
    refresh();
    initConnectivity();
    // The returned task is not awaited. The coroutine runs until its first suspension and resumes
    // later, checking the page pointer after each await.
    initVideoPreview();
}

void VideoProcessingPage::buildPreview()
{
    // A waiting view until the player plays, then the video, darkened while uploading.
    m_previewBox = new QWidget;
    AppTheme::styleBox(m_previewBox, QStringLiteral("processingPreview"),
                       {AppTheme::rgba(AppTheme::Color::Scrim), AppTheme::kSheetRadius});
    // Placeholder, video view and dimmer are stacked children of the box in creation order, so the
    // dimmer lies on top. fitPreview gives all three the box's full rect.
    m_placeholder = waitingView(m_texts, m_previewBox);
    auto *view = new VideoView(m_previewBox);
    view->setCornerRadius(AppTheme::kSheetRadius);
    view->hide();
    m_videoView = view;
    m_dimmer = new QWidget(m_previewBox);
    // A more opaque scrim than the box's own fill, shown only while an upload runs.
    AppTheme::styleBox(m_dimmer, QStringLiteral("processingPreviewDimmer"),
                       {AppTheme::rgba(AppTheme::Color::Scrim, 178), AppTheme::kSheetRadius});
    m_dimmer->hide();
}

void VideoProcessingPage::buildTitleField()
{
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("processingTitleField"));
    m_title->setPlaceholderText(m_texts.processingTitleHint());
    m_title->setFont(AppTheme::font(AppTheme::TextRole::BodyLarge));
    // The focus rule is appended after the base rule so it can restyle the field when focused.
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                          "border-radius: %4px; padding: 12px; }")
                               .arg(AppTheme::css(AppTheme::Color::Surface), AppTheme::css(AppTheme::Color::Text),
                                    AppTheme::css(AppTheme::Color::DarkLine))
                               .arg(AppTheme::kDialogRadius)
                           + AppTheme::fieldFocusRule());
}

QWidget *VideoProcessingPage::buildConnectionNotice()
{
    auto *notice = new NoticeBox(QStringLiteral("processingInfoBox"), framedIn(AppTheme::Color::Info, 30, 90),
                                 LineIcons::Kind::Info, AppTheme::Color::InfoIcon, this);
    notice->addText(screenText(m_texts.processingKeepConnectionTitle(), AppTheme::TextRole::TitleSmall,
                               AppTheme::Color::Text, QStringLiteral("processingInfoTitle"))
                        .build());
    notice->addText(screenText(m_texts.processingKeepConnectionText(), AppTheme::TextRole::BodySmall,
                               AppTheme::Color::InfoText, QStringLiteral("processingInfoText"))
                        .build());
    addVpnHint(m_texts, notice, AppTheme::Color::InfoText, QStringLiteral("processingInfoVpn"));
    return notice;
}

void VideoProcessingPage::buildErrorNotice()
{
    auto *notice = new NoticeBox(QStringLiteral("processingErrorBox"), framedIn(AppTheme::Color::Error, 35, 120),
                                 LineIcons::Kind::Error, AppTheme::Color::ErrorText, this);
    // Starts empty; refresh() writes the current message and shows or hides the whole box.
    m_errorText = screenText({}, AppTheme::TextRole::BodyMedium, AppTheme::Color::ErrorText,
                             QStringLiteral("processingErrorText"))
                      .build();
    notice->addText(m_errorText);
    addVpnHint(m_texts, notice, AppTheme::Color::ErrorHintText, QStringLiteral("processingErrorVpn"));
    m_errorBox = notice;
}

void VideoProcessingPage::buildUploadButton()
{
    // Has no parent until buildColumn adds it to the column.
    m_upload = new QPushButton(m_texts.processingUploadButton());
    m_upload->setObjectName(QStringLiteral("processingUploadButton"));
    m_upload->setFont(AppTheme::font(AppTheme::TextRole::TitleMedium));
    m_upload->setCursor(Qt::PointingHandCursor);
    m_upload->setStyleSheet(AppTheme::lightButtonSheet()
                            + QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
                                  .arg(AppTheme::css(AppTheme::Color::DisabledFill),
                                       AppTheme::css(AppTheme::Color::DisabledTextDim)));
    // The coroutine's task is discarded. It runs on its own, and its QPointer guard covers the
    // page closing meanwhile.
    connect(m_upload, &QPushButton::clicked, this, [this] { onConfirmUploadPressed(); });
    // Enter in the screen's one field presses the button, so it does nothing while the button
    // is disabled (the preview being prepared, an upload running).
    connect(m_title, &QLineEdit::returnPressed, m_upload, &QAbstractButton::click);
}

QWidget *VideoProcessingPage::buildColumn(QWidget *connectionNotice)
{
    auto *column = new QWidget;
    column->setMaximumWidth(kColumnWidth);
    // Kept as a member so layOverlays can change the bottom margin while the offline banner shows.
    m_columnItems = new QVBoxLayout(column);
    m_columnItems->setContentsMargins(0, 56, 0, kColumnBottomMargin);
    m_columnItems->setSpacing(14);
    // Items are added in on-screen order from top to bottom; the final stretch keeps them at the
    // top when the window is tall.
    m_columnItems->addWidget(m_previewBox, 0, Qt::AlignHCenter);
    m_columnItems->addSpacing(8);
    m_columnItems->addWidget(screenText(m_texts.processingTitleLabel(), AppTheme::TextRole::TitleSmall,
                                        AppTheme::Color::Text, QStringLiteral("processingTitleLabel"))
                                 .build());
    m_columnItems->addWidget(m_title);
    m_columnItems->addWidget(connectionNotice);
    m_columnItems->addWidget(m_errorBox);
    m_columnItems->addWidget(m_upload);
    m_columnItems->addStretch();
    return column;
}

void VideoProcessingPage::placeInScrollArea(QWidget *column)
{
    // The column centred, scrolling when the window is shorter than it.
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(24, 0, 24, 0);
    // Stretches on both sides centre the column, which cannot grow past kColumnWidth; 24 px keeps
    // it off the window edges.
    centring->addStretch();
    centring->addWidget(column, 1);
    centring->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("processingScroll"));
    // The content follows the viewport's width and, once taller than the window, scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(content);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
}

void VideoProcessingPage::buildUploadOverlay()
{
    // A child of the page outside any layout; layOverlays sets its geometry to the whole page.
    m_processingOverlay = new UploadOverlay(this);
    AppTheme::styleBox(m_processingOverlay, QStringLiteral("processingOverlay"),
                       {AppTheme::rgba(AppTheme::Color::Scrim, 217)});
    auto *items = new QVBoxLayout(m_processingOverlay);
    items->addStretch();
    // One animation serves the whole process and keeps its place between screens.
    auto *animation = new SharedMoviePicture(QStringLiteral(":/assets/gifs/upload.gif"), 120);
    animation->setObjectName(QStringLiteral("processingAnimation"));
    items->addWidget(animation, 0, Qt::AlignCenter);
    items->addSpacing(16);
    items->addWidget(screenText(m_texts.processingGeneratingTitle(), AppTheme::TextRole::TitleLarge,
                                AppTheme::Color::Text, QStringLiteral("processingGeneratingTitle"))
                         .centred()
                         .build());
    items->addSpacing(20);
    // Its value is set from m_progress on every refresh.
    m_ring = new ProgressRing(56);
    m_ring->setObjectName(QStringLiteral("processingProgressRing"));
    items->addWidget(m_ring, 0, Qt::AlignCenter);
    items->addSpacing(20);
    QLabel *note = screenText(m_texts.processingGeneratingNote(), AppTheme::TextRole::BodyMedium,
                              AppTheme::Color::NoteText, QStringLiteral("processingGeneratingNote"))
                       .centred()
                       .build();
    // A fixed width keeps the note narrower than the column instead of stretching across the whole
    // overlay.
    note->setFixedWidth(kColumnWidth - 40);
    note->setMinimumHeight(note->heightForWidth(kColumnWidth - 40)); // the overlay is not laid out by height
    items->addWidget(note, 0, Qt::AlignHCenter);
    items->addStretch();
}

void VideoProcessingPage::buildOfflineBanner()
{
    // Also unmanaged by a layout: layOverlays sizes it and pins it near the bottom edge.
    auto *banner = new NoticeBox(QStringLiteral("processingOfflineBanner"),
                                 {AppTheme::rgba(AppTheme::Color::OfflineBanner), AppTheme::kDialogRadius},
                                 LineIcons::Kind::NoNetwork, AppTheme::Color::Text, this);
    banner->addText(screenText(m_texts.processingOfflineBanner(), AppTheme::TextRole::BodyMedium,
                               AppTheme::Color::Text, QStringLiteral("processingOfflineText"))
                        .build());
    m_offlineBanner = banner;
}

void VideoProcessingPage::buildCloseButton()
{
    m_close = new CloseButton(CloseButton::Look::LargeDisc, QStringLiteral("processingCloseButton"), this);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Outside a Navigator the button does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
}

VideoProcessingPage::~VideoProcessingPage()
{
    // A running extraction ends with its cancellation; a running upload or caption request
    // finishes on its own and finds this screen gone.
    if (m_uploadJob)
        m_uploadJob->cancel();
    // The controller is disposed explicitly before the unique_ptr releases it.
    if (m_videoController)
        m_videoController->dispose();
}

void VideoProcessingPage::initConnectivity()
{
    // The current state is applied at once, and later changes arrive through the signal.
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
    // The coroutine can resume after the page is destroyed, so each resume checks this pointer
    // before touching a member.
    QPointer<VideoProcessingPage> self(this);
    // Copied into the frame so the logging and the player setup do not read members after the page
    // may be gone.
    const QString picked = m_videoPath;
    const VideoPlayerSettings playerSettings = m_services.playerSettings;
    logPreview(QStringLiteral("Starting video preview initialization"));
    logPreview(QStringLiteral("Video path: ") + picked);
    try {
        // Without a persisted copy the picked path is used as it is.
        const std::optional<QString> persisted = co_await VideoLocalStorage::ensurePersisted(picked);
        if (!self)
            co_return;
        m_persistedVideoPath = persisted.value_or(picked);
        const QString path = *m_persistedVideoPath;
        const QFileInfo file(path);
        // A missing file ends loading without a player, so the upload button becomes usable while
        // the preview keeps its placeholder.
        if (!file.isFile()) {
            logPreview(QStringLiteral("ERROR: Video file does not exist at path: ") + path);
            m_isPreviewLoading = false;
            refresh();
            co_return;
        }
        logPreview(QStringLiteral("File size: %1 bytes").arg(file.size()));
        std::unique_ptr<AppVideoController> player = AppVideoController::file(path, playerSettings);
        try {
            // Errors from initialize are not rethrown; the player's hasError and errorDescription
            // report them below, and setup continues.
            co_await player->initialize();
        } catch (...) {
            // Recorded by the player; logged below with its state.
        }
        if (!self)
            co_return; // the player made for a closed screen is released with this frame
        // Looping, muting and playing are awaited in this order before the player is handed to the
        // page.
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
        // Only a player for a living page is moved into the member. In the early returns the local
        // unique_ptr releases it.
        m_videoController = std::move(player);
        // The box follows the video's shape as soon as the player knows it.
        connect(m_videoController.get(), &AppVideoController::changed, this, &VideoProcessingPage::fitPreview);
        static_cast<VideoView *>(m_videoView)->setPlayer(m_videoController.get());
        // Loading ends before refresh(), so the same pass swaps the placeholder for the video and
        // enables the button.
        m_isPreviewLoading = false;
        refresh();
        logPreview(QStringLiteral("Video preview initialization complete"));
    } catch (...) {
        // Any failure in the steps above ends here. Loading still ends when the page exists, so
        // the button does not stay disabled.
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
    // Before the preview has persisted the video, or if it never could, the picked path is used.
    return m_persistedVideoPath.value_or(m_videoPath);
}

QString VideoProcessingPage::titleForUpload() const
{
    const QString typed = m_title->text().trimmed();
    // A blank or whitespace-only title is replaced by the default title built from today's date.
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
    // Ends processing and shows the message in the error notice through refresh().
    m_isProcessing = false;
    m_errorMessage = message;
    refresh();
}

QCoro::Task<> VideoProcessingPage::onConfirmUploadPressed()
{
    // Offline, a press only shows the connect message and starts nothing.
    if (!m_isConnected) {
        m_errorMessage = m_texts.processingConnectToInternet();
        refresh();
        co_return;
    }
    // A second press during an upload is ignored; the button is disabled then as well.
    if (m_isProcessing)
        co_return;
    QPointer<VideoProcessingPage> self(this);
    m_isProcessing = true;
    // Reset here because setProgress never lets the value fall.
    m_progress = 0;
    m_errorMessage.reset();
    refresh();

    // A fresh job for each press; m_uploadJob keeps the latest one for the destructor to cancel.
    const auto job = std::make_shared<CaptionUploadJob>(m_services.videoRepository, m_services.captionRepository,
                                                        m_services.projects);
    m_uploadJob = job;
    // Read before any await, while the page still exists.
    const QString errorWord = m_texts.processingErrorWord();
    // The job reads and reports only while this screen exists: closing it cancels the job.
    CaptionUploadJob::Source source{[self] { return self ? self->currentVideoPath() : QString(); },
                                    [self] { return self ? self->titleForUpload() : QString(); }};
    // Each callback checks the page pointer first, so a job outliving the page changes nothing.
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
                                            // Processing ends before the switch, so the overlay
                                            // and dimmer are gone when the editor takes over.
                                            self->m_isProcessing = false;
                                            self->refresh();
                                            if (Navigator *navigator = Navigator::of(self))
                                                navigator->replace(self->m_services.editorFactory(videoPath, trackingKey));
                                        }};
    const CaptionUploadResult result = co_await job->run(std::move(source), std::move(listener));
    // The page can be gone by now, for example after the editor has replaced it.
    if (!self)
        co_return;
    switch (result.outcome) {
    case CaptionUploadResult::Outcome::Accepted: // the editor has taken this screen's place
        break;
    case CaptionUploadResult::Outcome::Refused:
        // Refused shows the service's message as it came.
        failWith(result.message);
        break;
    case CaptionUploadResult::Outcome::Failed:
        // Failed puts the localized error word, a colon and a space before the exception's text.
        failWith(errorWord + QStringLiteral(": ") + result.message);
        break;
    // cancel() is called in this file only from the destructor, so a Cancelled result finds the
    // page gone and needs nothing done.
    case CaptionUploadResult::Outcome::Cancelled:
        break;
    }
}

QString VideoProcessingPage::defaultTitle(const AppLocalizations &texts, QDate today)
{
    // The localized prefix is followed by the date in the calendar of the text's language.
    return texts.processingDefaultTitlePrefix() + todayDateString(texts.languageCode(), today);
}

QString VideoProcessingPage::todayDateString(const QString &languageCode, QDate today)
{
    // Persian uses the Jalali calendar, and every other language Qt's default calendar.
    const QCalendar calendar = languageCode == QStringLiteral("fa") ? QCalendar(QCalendar::System::Jalali) : QCalendar();
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(today);
    // Month and day are padded to two digits, for example 3 and 5 become "03" and "05"; the year
    // is not padded.
    return QStringLiteral("%1/%2/%3")
        .arg(parts.year)
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'));
}

void VideoProcessingPage::refresh()
{
    // The video shows only once a controller exists and is initialized; until then the placeholder
    // stays.
    const bool playing = m_videoController && m_videoController->isInitialized();
    m_placeholder->setVisible(!playing);
    m_videoView->setVisible(playing);
    m_dimmer->setVisible(m_isProcessing);
    m_errorBox->setVisible(m_errorMessage.has_value());
    m_errorText->setText(m_errorMessage.value_or(QString()));
    // The button stays disabled until the preview attempt ends, whether it succeeded or failed.
    m_upload->setEnabled(!m_isPreviewLoading && !m_isProcessing);
    m_processingOverlay->setVisible(m_isProcessing);
    // The close button stays usable above the overlay; while the overlay holds the keyboard, the
    // button belongs to it, so that the keyboard reaches it there too.
    QWidget *closeHolder = m_isProcessing ? m_processingOverlay : this;
    // Reparenting only when the holder changes; setParent hides the widget, so it must be shown
    // again afterwards.
    if (m_close->parentWidget() != closeHolder) {
        m_close->setParent(closeHolder);
        m_close->show();
    }
    m_ring->setValue(m_progress);
    m_offlineBanner->setVisible(!m_isConnected);
    // Runs on every refresh, because the banner's visibility changes the column's bottom margin.
    layOverlays();
    // Emitted on every refresh, whatever changed.
    emit stateChanged();
}

void VideoProcessingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlays are not in a layout, so each resize places them again.
    layOverlays();
}

void VideoProcessingPage::fitPreview()
{
    // The preview keeps the video's shape within its limits; 16:9 until a player knows better.
    const double ratio = m_videoController && m_videoController->aspectRatio() > 0 ? m_videoController->aspectRatio()
                                                                                     : 16.0 / 9.0;
    // For a page 800 px wide, min(520, 752) = 520, then max(200, 520) = 520, and the cap gives
    // 480. Below 248 px of page width the 200 floor holds.
    const int widest = std::min(kPreviewMaxWidth, std::max(200, std::min(kColumnWidth, this->width() - 48)));
    const int maxHeight = std::max(kPreviewMinHeight, static_cast<int>(height() * kPreviewMaxHeightShare));
    // For a page 900 px tall, maxHeight = max(220, 378) = 378. At 16:9, 480 / 1.778 gives 270,
    // within 220..378, and the width stays 480. At 9:16, 853 is clamped to 378, and the width
    // becomes min(480, 213) = 213.
    const int boxHeight = std::clamp(static_cast<int>(std::lround(widest / ratio)), kPreviewMinHeight, maxHeight);
    // A tall video narrows the box instead of sitting between black bars.
    const int boxWidth = std::min(widest, static_cast<int>(std::lround(boxHeight * ratio)));
    m_previewBox->setFixedSize(boxWidth, boxHeight);
    // All three layers always cover the whole box, so they switch in place without moving.
    for (QWidget *layer : {m_placeholder, m_videoView, m_dimmer})
        layer->setGeometry(m_previewBox->rect());
}

void VideoProcessingPage::layOverlays()
{
    // The preview is sized again here, since both its width and height depend on the page's size.
    fitPreview();
    m_processingOverlay->setGeometry(rect());
    const int bannerWidth = std::min(kColumnWidth, this->width() - 32);
    m_offlineBanner->setFixedWidth(bannerWidth);
    m_offlineBanner->adjustSize();
    // Centred horizontally, 16 px above the bottom edge.
    m_offlineBanner->move((this->width() - bannerWidth) / 2, height() - m_offlineBanner->height() - 16);
    // The column scrolls clear of the banner, so that nothing under it is out of reach.
    const int bottom = m_isConnected ? kColumnBottomMargin : m_offlineBanner->height() + 16 + kColumnBottomMargin;
    m_columnItems->setContentsMargins(0, 56, 0, bottom);
    m_close->move(this->width() - m_close->width() - 16, 16); // the top right corner in both directions
    // Raised in this order so the close button ends on top, with the banner above the overlay.
    m_processingOverlay->raise();
    m_offlineBanner->raise();
    m_close->raise();
}

} // namespace quillet
