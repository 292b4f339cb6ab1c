#include "presentation/features/home/home_page.h"

#include "core/errors/error_code.h"
#include "core/services/auth_token_manager.h"
#include "core/services/media/video_thumbnail_generator.h"
#include "core/utils/clock.h"
#include "core/utils/file_paths.h"
#include "core/utils/log.h"
#include "core/utils/standard_directories.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/user_repository.h"
#include "data/repositories/video_repository_impl.h"
#include "l10n/app_localizations.h"
#include "presentation/app/navigator.h"
#include "presentation/features/home/caption_previews.h"
#include "presentation/features/home/project_card.h"
#include "presentation/features/home/project_formatting.h"
#include "presentation/features/home/project_grid.h"
#include "presentation/features/home/thumbnail_view.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_theme.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

#include <algorithm>

namespace quillet {
namespace {

constexpr int kToolbarHeight = 52;
constexpr int kEmptyButtonMaxWidth = 360;
constexpr std::chrono::milliseconds kDeleteMessageDuration{2000};

HomePageServices withDefaults(HomePageServices services)
{
    if (!services.projects)
        services.projects = ProjectRepositoryImpl::shared();
    return services;
}

const AppLocalizations &textsFor(const QWidget *widget)
{
    const AppLocalizations *texts = AppLocalizations::of(widget);
    return texts ? *texts : lookupAppLocalizations(QStringLiteral("fa"));
}

// An arrow out of a tray, drawn in the button's text colour.
QIcon uploadIcon()
{
    QPixmap pixmap(QSize(40, 40));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(20, 27), QPointF(20, 8));
    painter.drawLine(QPointF(12, 15), QPointF(20, 7));
    painter.drawLine(QPointF(28, 15), QPointF(20, 7));
    painter.drawPolyline(QPolygonF({QPointF(8, 24), QPointF(8, 32), QPointF(32, 32), QPointF(32, 24)}));
    return QIcon(pixmap);
}

// The picture drawn in white wherever it is not transparent.
QPixmap whitePicture(const QString &path, const QSize &size, qreal ratio)
{
    QImage image(path);
    if (image.isNull())
        return {};
    image = image.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), Qt::white);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The toolbar, with its hairline at the bottom.
class Toolbar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(AppTheme::kDialogBackground));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 20));
    }
};

} // namespace

// The white create button; while a video is being picked it shows a spinner and "Preparing..."
// and is disabled.
class HomePage::CreateButton : public QPushButton
{
public:
    CreateButton(bool large, QWidget *parent = nullptr)
        : QPushButton(parent), m_label(new QLabel(this)), m_icon(new QLabel(this)), m_spinner(new SpinnerWidget(this, Qt::black, large ? 22 : 16))
    {
        setObjectName(large ? QStringLiteral("emptyCreateButton") : QStringLiteral("toolbarCreateButton"));
        setCursor(Qt::PointingHandCursor);
        const int radius = large ? 14 : 10;
        setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; border-radius: %1px; }"
                                     "QPushButton:hover { background: #E8E8E8; }"
                                     "QPushButton:disabled { background: rgba(255, 255, 255, 190); }"
                                     "QLabel { color: black; background: transparent; }")
                          .arg(radius));
        QFont font = AppTheme::font(large ? AppTheme::TextRole::TitleMedium : AppTheme::TextRole::LabelLarge);
        font.setWeight(QFont::DemiBold);
        m_label->setFont(font);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(large ? 24 : 16, 0, large ? 24 : 16, 0);
        row->setSpacing(10);
        row->addStretch();
        if (large) {
            m_icon->setPixmap(uploadIcon().pixmap(QSize(24, 24), devicePixelRatioF()));
            row->addWidget(m_icon);
        } else {
            m_icon->hide();
        }
        row->addWidget(m_spinner);
        row->addWidget(m_label);
        row->addStretch();
        m_large = large;
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setTexts(const QString &idle, const QString &busy)
    {
        m_idle = idle;
        m_busy = busy;
        setBusy(m_isBusy);
    }

    void setBusy(bool busy)
    {
        m_isBusy = busy;
        setEnabled(!busy);
        m_spinner->setVisible(busy);
        m_icon->setVisible(m_large && !busy);
        m_label->setText(busy ? m_busy : m_idle);
        updateGeometry();
    }

    QString labelText() const { return m_label->text(); }

    QSize sizeHint() const override
    {
        const int width = layout()->sizeHint().width();
        return {m_large ? std::clamp(width, 300, kEmptyButtonMaxWidth) : width, m_large ? 64 : 36};
    }

private:
    QLabel *m_label;
    QLabel *m_icon;
    SpinnerWidget *m_spinner;
    QString m_idle;
    QString m_busy;
    bool m_isBusy = false;
    bool m_large = false;
};

HomePage::HomePage(HomePageServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(withDefaults(std::move(services)))
    , m_thumbnailImages(std::make_shared<ThumbnailImages>())
    , m_captionPreviews(new CaptionPreviews(m_services.projects, this))
{
    setObjectName(QStringLiteral("homePage"));
    connect(m_captionPreviews, &CaptionPreviews::changed, this, [this](const QString &trackingKey) {
        for (ProjectCard *card : cards()) {
            if (card->values().trackingKey == trackingKey)
                card->refreshPreview();
        }
    });
    HttpClient &client = m_services.client ? *m_services.client : HttpClient::instance();
    m_videoRepository = std::make_shared<VideoRepositoryImpl>(client);
    m_userRepository = std::make_shared<UserRepository>(client);
    m_tokenManager = std::make_shared<AuthTokenManager>();
    if (!m_services.processingPage)
        m_services.processingPage = makeVideoProcessingPage;
    if (!m_services.editorPage)
        m_services.editorPage = makeVideoEditorPage;

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *toolbar = new Toolbar;
    toolbar->setObjectName(QStringLiteral("projectsToolbar"));
    toolbar->setFixedHeight(kToolbarHeight);
    buildToolbar(toolbar);
    column->addWidget(toolbar);

    m_body = new QStackedWidget;
    m_loadingView = new QWidget;
    m_loadingView->setObjectName(QStringLiteral("projectsLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addWidget(new SpinnerWidget, 0, Qt::AlignCenter);
    m_gridArea = new QScrollArea;
    m_gridArea->setObjectName(QStringLiteral("projectsGrid"));
    m_gridArea->setFrameShape(QFrame::NoFrame);
    m_gridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }")
                              + AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::Grid));
    m_grid = new ProjectGrid(m_gridArea, [this](QWidget *parent) { return makeCard(parent); },
                             [this](ProjectCard *card, int index) { bindCard(card, index); });
    m_emptyView = buildEmptyState();
    m_body->addWidget(m_loadingView);
    m_body->addWidget(m_gridArea);
    m_body->addWidget(m_emptyView);
    column->addWidget(m_body, 1);
    updateCreateButtons();
    showBody();

    // "Resumed": the application becomes active again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            loadProjects();
            fetchUserProfile();
        }
    });
    loadProjects();
    fetchUserProfile();
}

HomePage::~HomePage() = default;

ProjectRepository &HomePage::repository() const
{
    return *m_services.projects;
}

void HomePage::buildToolbar(QWidget *toolbar)
{
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(20, 0, 16, 0);
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("projectsTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont font = AppTheme::font(AppTheme::TextRole::TitleMedium);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(title);
    row->addStretch();
    auto *create = new CreateButton(false);
    connect(create, &QPushButton::clicked, this, &HomePage::onCreateCaptionPressed);
    row->addWidget(create);
    m_createButtons << create;
}

QWidget *HomePage::buildEmptyState()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("projectsEmpty"));
    auto *outer = new QVBoxLayout(view);
    outer->addStretch();
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    auto *create = new CreateButton(true);
    connect(create, &QPushButton::clicked, this, &HomePage::onCreateCaptionPressed);
    m_createButtons << create;
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("emptyPicture"));
    picture->setFixedSize(120, 120);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(whitePicture(QStringLiteral(":/assets/images/up.png"), QSize(120, 120), devicePixelRatioF()));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("emptyTitle"));
    QFont titleFont = AppTheme::font(AppTheme::TextRole::TitleLarge);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto *line = new QLabel;
    line->setObjectName(QStringLiteral("emptyLine"));
    line->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    line->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 150);"));
    for (QLabel *label : {title, line}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    outer->addLayout(column);
    outer->addStretch();
    return view;
}

void HomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Texts follow the frame the page is shown in.
    const AppLocalizations &texts = textsFor(this);
    findChild<QLabel *>(QStringLiteral("projectsTitle"))->setText(texts.projectsTitle());
    findChild<QLabel *>(QStringLiteral("emptyTitle"))->setText(texts.projectsEmptyTitle());
    findChild<QLabel *>(QStringLiteral("emptyLine"))
        ->setText(texts.projectsEmptyLine1() + QLatin1Char('\n') + texts.projectsEmptyLine2());
    updateCreateButtons();
    if (!m_didInitDependencies) {
        if (!m_userProfile && !m_isLoadingProfile)
            fetchUserProfile();
        m_didInitDependencies = true;
        // Cards bound before the page had its frame carry the frame's texts now.
        m_grid->setCount(int(m_projects.size()));
    }
}

void HomePage::updateCreateButtons()
{
    const AppLocalizations &texts = textsFor(this);
    for (CreateButton *button : std::as_const(m_createButtons)) {
        button->setTexts(texts.projectsCreateSubtitle(), texts.projectsPreparing());
        button->setBusy(m_isPickingVideo);
    }
}

void HomePage::showBody()
{
    if (m_isLoading)
        m_body->setCurrentWidget(m_loadingView);
    else if (!m_projects.empty())
        m_body->setCurrentWidget(m_gridArea);
    else
        m_body->setCurrentWidget(m_emptyView);
}

// ---- Loading ----

QCoro::Task<> HomePage::loadProjects()
{
    QPointer<HomePage> self(this);
    const std::shared_ptr<ProjectRepository> projects = m_services.projects;
    m_isLoading = true;
    showBody();
    // Read and checked on a worker; only the repairs are written here, through the store's one
    // writing connection.
    const Result<std::vector<StoredProject>> read = co_await projects->readVideoProjects();
    std::optional<QString> error;
    std::vector<MediaModel> records;
    if (read.isError()) {
        error = read.failure().message();
    } else {
        if (!self)
            co_return;
        QSet<qint64> gone;
        const Result<std::vector<MediaModel>> checked = checkLoadedProjects(read.data(), gone);
        if (checked.isError()) {
            error = checked.failure().message();
        } else {
            records = checked.data();
            error = co_await regenerateMissingThumbnails(records, gone);
            if (!self)
                co_return;
            std::erase_if(records, [&](const MediaModel &record) { return gone.contains(record.id); });
        }
    }
    if (error) {
        Log::line(QStringLiteral("Error loading projects: ") + *error);
        if (!self)
            co_return;
        m_projects.clear();
    } else {
        // Previews follow captions edited since the last load.
        m_captionPreviews->markOutdated();
        m_projects = std::move(records);
    }
    m_isLoading = false;
    m_grid->setCount(int(m_projects.size()));
    showBody();
    emit projectsLoaded();
}

Result<std::vector<MediaModel>> HomePage::checkLoadedProjects(const std::vector<StoredProject> &found, QSet<qint64> &gone)
{
    ProjectRepository &projects = repository();
    QStringList lines{QStringLiteral("[HomePage._loadProjects] Loaded %1 video medias from database").arg(found.size())};
    std::vector<MediaModel> records;
    records.reserve(found.size());
    for (const StoredProject &project : found) {
        MediaModel record = project.record;
        if (project.resolvedPath && *project.resolvedPath != record.filePath) {
            // Written onto the record as stored now: the editor may have changed it, or the
            // user removed it, while this load was reading.
            const Result<StoredProjectUpdate> repair = projects.repairVideoPath(record.id, record.filePath, *project.resolvedPath);
            if (repair.isError())
                return repair.failure();
            if (!repair.data().record) {
                gone.insert(record.id);
                continue;
            }
            if (repair.data().written)
                lines << QStringLiteral("[HomePage._loadProjects] Repaired media %1 path -> %2").arg(record.id).arg(*project.resolvedPath);
            record = *repair.data().record;
        }
        if (!record.filePath || record.filePath->isEmpty()) {
            lines << QStringLiteral("[HomePage._loadProjects] Warning: media %1 has no file path").arg(record.id);
            records.push_back(std::move(record));
            continue;
        }
        // The worker looked at the file, unless a newer path was stored meanwhile.
        const QString path = withoutFileScheme(*record.filePath);
        std::optional<qint64> size = project.checkedSize;
        if (path != project.checkedPath) {
            const QFileInfo file(path);
            size = file.isFile() ? std::optional<qint64>(file.size()) : std::nullopt;
        }
        if (size)
            lines << QStringLiteral("[HomePage._loadProjects] Media %1 file exists (%2 bytes): %3")
                         .arg(record.id).arg(*size).arg(*record.filePath);
        else
            lines << QStringLiteral("[HomePage._loadProjects] Media %1 file does not exist: %2")
                         .arg(record.id).arg(*record.filePath);
        records.push_back(std::move(record));
    }
    Log::block(lines);
    return Success<std::vector<MediaModel>>{std::move(records)};
}

QCoro::Task<std::optional<QString>> HomePage::regenerateMissingThumbnails(std::vector<MediaModel> &records, QSet<qint64> &gone)
{
    QPointer<HomePage> self(this);
    const std::shared_ptr<ProjectRepository> projects = m_services.projects;
    for (MediaModel &record : records) {
        if (gone.contains(record.id) || (record.thumbnailBase64 && !record.thumbnailBase64->isEmpty()))
            continue;
        QString failure;
        try {
            if (!record.filePath || record.filePath->isEmpty()) {
                Log::line(QStringLiteral("[HomePage] Skipping thumbnail for media %1: no file path").arg(record.id));
                continue;
            }
            const QString path = withoutFileScheme(*record.filePath);
            if (!QFileInfo(path).isFile()) {
                Log::line(QStringLiteral("[HomePage] Skipping thumbnail for media %1: file not found: %2").arg(record.id).arg(path));
                continue;
            }
            const QString thumbnail = co_await VideoThumbnailGenerator::generateThumbnail(path);
            if (!self)
                co_return std::nullopt;
            // The record may have been removed or changed while ffmpeg ran: only the thumbnail
            // is written, and only onto a record that still exists.
            const Result<StoredProjectUpdate> stored = projects->storeThumbnail(record.id, thumbnail);
            if (stored.isError()) {
                failure = stored.failure().message();
            } else if (!stored.data().record) {
                gone.insert(record.id);
                Log::line(QStringLiteral("[HomePage] Media %1 was removed while its thumbnail was made").arg(record.id));
                continue;
            } else {
                record = *stored.data().record;
                Log::line(QStringLiteral("[HomePage] Generated thumbnail for media %1 (%2 characters)").arg(record.id).arg(thumbnail.size()));
                const auto shown = std::find_if(m_projects.begin(), m_projects.end(),
                                                [&](const MediaModel &project) { return project.id == record.id; });
                if (shown != m_projects.end()) {
                    *shown = record;
                    m_grid->rebind(int(shown - m_projects.begin()));
                }
                emit thumbnailStored(record.id);
                continue;
            }
        } catch (...) {
            failure = currentErrorText();
        }
        Log::line(QStringLiteral("[HomePage] Failed to generate thumbnail for media %1: %2").arg(record.id).arg(failure));
        // An overlapping load (the window became active again) may have stored one meanwhile.
        if (!self)
            co_return std::nullopt;
        const Result<std::optional<MediaModel>> current = projects->findProject(record.id);
        if (current.isError())
            co_return current.failure().message();
        if (current.data() && current.data()->thumbnailBase64 && !current.data()->thumbnailBase64->isEmpty())
            record = *current.data();
    }
    co_return std::nullopt;
}

std::optional<QStringList> HomePage::getCaptionPreview(const QString &trackingKey)
{
    return m_captionPreviews->preview(trackingKey);
}

bool HomePage::isReadingPreviews() const
{
    return m_captionPreviews->isReading();
}

// ---- Grid ----

QList<ProjectCard *> HomePage::cards() const
{
    return m_grid->cards();
}

ProjectCardValues HomePage::cardValues(const MediaModel &project) const
{
    const AppLocalizations &texts = textsFor(this);
    ProjectCardValues values;
    values.id = project.id;
    values.title = ProjectFormatting::title(project, texts);
    const QString date = project.createdAt.isValid() ? ProjectFormatting::formatDate(project.createdAt, Clock::now(), texts)
                                                     : texts.projectsUnknownDate();
    const QString separator = QString::fromUtf8(ProjectCard::kSeparator);
    values.infoLine = ProjectFormatting::fileSize(project) + separator + ProjectFormatting::duration(project) + separator + date;
    values.thumbnailSource = ProjectFormatting::thumbnailSource(project);
    values.aspectRatio = ProjectFormatting::aspectRatio(project);
    values.openKey = ProjectFormatting::openKey(values.thumbnailSource, values.title);
    values.deleteTooltip = texts.projectsDeleteTooltip();
    values.filePath = project.filePath.value_or(QString());
    values.trackingKey = project.trackingKey.value_or(QString());
    return values;
}

ProjectCard *HomePage::makeCard(QWidget *parent)
{
    QPointer<HomePage> self(this);
    auto *card = new ProjectCard([self](const QString &trackingKey) -> std::optional<QStringList> {
        return self ? self->getCaptionPreview(trackingKey) : std::nullopt;
    }, m_thumbnailImages, parent);
    // The card shows another project after each scroll: what it opens or deletes is read when
    // it is clicked.
    connect(card, &ProjectCard::tapped, this, [this, card] {
        const ProjectCardValues v = card->values();
        if (!m_openingProjects.contains(v.openKey))
            navigateToVideoEditor(v.filePath, v.openKey, v.thumbnailSource, v.title, v.trackingKey);
    });
    connect(card, &ProjectCard::deleteRequested, this, [this, card] {
        onDeletePressed(card->values().id, card->values().filePath);
    });
    return card;
}

void HomePage::bindCard(ProjectCard *card, int index)
{
    card->setValues(cardValues(m_projects.at(size_t(index))));
    card->setOpening(m_openingProjects.contains(card->values().openKey));
}

void HomePage::updateOpeningCards()
{
    for (ProjectCard *card : cards())
        card->setOpening(m_openingProjects.contains(card->values().openKey));
}

// ---- Profile ----

QCoro::Task<> HomePage::fetchUserProfile(bool force)
{
    if (m_isLoadingProfile && !force)
        co_return;
    QPointer<HomePage> self(this);
    // Held by the task, so a page closed mid-request leaves them alive until it ends.
    const auto tokens = m_tokenManager;
    const auto users = m_userRepository;
    m_isLoadingProfile = true;
    ++m_profileRequestsRunning;
    try {
        const bool signedIn = co_await tokens->isAuthenticated();
        if (!self)
            co_return;
        if (!signedIn) {
            m_userProfile.reset();
            m_isLoadingProfile = false;
            --m_profileRequestsRunning;
            emit profileFetchFinished();
            co_return;
        }
        UserProfile profile = co_await users->getUserProfile();
        if (!self)
            co_return;
        m_userProfile = std::move(profile);
        m_isLoadingProfile = false;
    } catch (...) {
        Log::line(QStringLiteral("Error fetching user profile: ") + currentErrorText());
        if (!self)
            co_return;
        m_isLoadingProfile = false;
    }
    --m_profileRequestsRunning;
    emit profileFetchFinished();
}

void HomePage::refreshProjects()
{
    loadProjects();
    fetchUserProfile();
}

void HomePage::refreshProfile()
{
    fetchUserProfile(true);
}

// ---- Create ----

void HomePage::onCreateCaptionPressed()
{
    if (!m_isPickingVideo)
        pickVideoFromDevice();
}

QCoro::Task<> HomePage::pickVideoFromDevice()
{
    QPointer<HomePage> self(this);
    const auto videos = m_videoRepository;
    m_isPickingVideo = true;
    updateCreateButtons();
    try {
        const Result<QString> picked = co_await videos->pickVideo();
        if (!self)
            co_return;
        if (!picked.isSuccess()) {
            m_isPickingVideo = false;
            updateCreateButtons();
            co_return;
        }
        Navigator *navigator = Navigator::of(this);
        if (!navigator)
            throw std::runtime_error("The projects screen is not inside a navigator");
        QWidget *processing = m_services.processingPage(textsFor(this), picked.data());
        co_await navigator->push(processing);
        if (!self)
            co_return;
        m_isPickingVideo = false;
        updateCreateButtons();
        loadProjects();
    } catch (...) {
        Log::line(QStringLiteral("[HomePage._pickVideoFromDevice] Error: ") + currentErrorText());
        if (!self)
            co_return;
        m_isPickingVideo = false;
        updateCreateButtons();
        SnackBar::show(this, textsFor(this).videoSelectionFailed());
    }
}

// ---- Open ----

QCoro::Task<> HomePage::navigateToVideoEditor(QString filePath, QString openKey, QString thumbnail, QString title,
                                              QString trackingKey)
{
    QPointer<HomePage> self(this);
    Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Opening editor: path=%1, trackingKey=%2, title=%3")
                  .arg(filePath, trackingKey, title));
    if (filePath.isEmpty()) {
        Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Warning: the project has no video path"));
    } else {
        QTimer::singleShot(0, [filePath] {
            const QFileInfo file(withoutFileScheme(filePath));
            Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Video file exists: %1, size: %2 bytes")
                          .arg(file.isFile() ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(file.isFile() ? file.size() : 0));
        });
    }
    m_openingProjects.insert(openKey);
    updateOpeningCards();
    co_await QCoro::sleepFor(m_services.openDelay);
    if (!self)
        co_return;
    m_openingProjects.remove(openKey);
    updateOpeningCards();
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Error: no navigator"));
        co_return;
    }
    // Made before the await: g++ 12 destroys temporaries of a co_await expression twice.
    const VideoEditorArguments arguments{thumbnail, filePath, trackingKey};
    QWidget *editor = m_services.editorPage(arguments);
    co_await navigator->push(editor);
    if (!self)
        co_return;
    loadProjects();
    fetchUserProfile(true);
}

// ---- Delete ----

QCoro::Task<bool> HomePage::showDeleteConfirmationDialog()
{
    const AppLocalizations &texts = textsFor(this);
    InWindowDialog *dialog = InWindowDialog::open(this, texts.deleteMediaTitle(), texts.deleteMediaContent());
    dialog->setObjectName(QStringLiteral("deleteMediaDialog"));
    dialog->setLayoutDirection(layoutDirection());
    // Leading: the right edge in Persian (a plain AlignRight would be mirrored to the left).
    const Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    dialog->titleLabel()->setAlignment(alignment);
    dialog->messageLabel()->setAlignment(alignment);
    dialog->titleLabel()->setStyleSheet(QStringLiteral("color: white;"));
    dialog->messageLabel()->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 200);"));
    QPushButton *cancel = dialog->addButton(texts.deleteMediaCancel(), false, false);
    cancel->setObjectName(QStringLiteral("deleteCancelButton"));
    QPushButton *confirm = dialog->addButton(texts.deleteMediaConfirm(), true, false);
    confirm->setObjectName(QStringLiteral("deleteConfirmButton"));
    confirm->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppTheme::kError).name()));
    const QVariant answer = co_await dialog->result();
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<> HomePage::onDeletePressed(qint64 id, QString filePath)
{
    QPointer<HomePage> self(this);
    const bool confirmed = co_await showDeleteConfirmationDialog();
    if (!self || !confirmed)
        co_return;
    co_await deleteMedia(id, filePath);
}

QCoro::Task<> HomePage::deleteMedia(qint64 id, QString filePath)
{
    const Result<ProjectDeletion> deleted = repository().deleteProject(id, filePath);
    if (deleted.isError()) {
        Log::line(QStringLiteral("Error deleting media: ") + deleted.failure().message());
        SnackBar::show(this, textsFor(this).errorDeletingMedia(), kDeleteMessageDuration);
        co_return;
    }
    if (deleted.data().deletedFile)
        Log::line(QStringLiteral("Deleted local video file: ") + *deleted.data().deletedFile);
    if (deleted.data().fileError)
        Log::line(QStringLiteral("Error deleting local video file: ") + *deleted.data().fileError);
    loadProjects();
    SnackBar::show(this, textsFor(this).mediaDeletedSuccessfully(), kDeleteMessageDuration);
}

} // namespace quillet
