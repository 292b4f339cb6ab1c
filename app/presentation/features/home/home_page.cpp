/*
 * Builds the projects screen and wires it to ProjectsPageState, VideoPickFlow and ProjectGrid. The
 * constructor fills in missing services, connects the state's signals to a stacked body that shows
 * a loading spinner, the grid or an empty view, and starts a load. The grid asks makeCard for card
 * widgets and bindCard to fill a card from projects() at an index. Opening a card puts its open
 * key into m_openingProjects, which every card checks to show its loader; the page then waits the
 * open delay, pushes the editor and reloads when it returns. Deleting asks for confirmation in an
 * in-window dialog before ProjectsPageState removes the project, and a snack bar reports the
 * outcome.
 */
#include "presentation/features/home/home_page.h"

#include "core/services/auth_token_manager.h"
#include "core/utils/clock.h"
#include "core/utils/file_paths.h"
#include "core/utils/log.h"
#include "core/utils/owned_delay.h"
#include "l10n/app_localizations.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/home/project_card.h"
#include "presentation/features/home/project_formatting.h"
#include "presentation/features/home/project_grid.h"
#include "presentation/features/home/state/caption_previews.h"
#include "presentation/features/home/state/projects_page_state.h"
#include "presentation/features/home/state/user_profile_fetch.h"
#include "presentation/features/home/state/video_pick_flow.h"
#include "presentation/features/home/thumbnail_view.h"
#include "presentation/shared/focus_keeping_switch.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_theme.h"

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

#include <algorithm>

namespace quillet {
namespace {

constexpr int kToolbarHeight = 52;
// Upper bound of the large create button's width in sizeHint; the lower bound there is 300.
constexpr int kEmptyButtonMaxWidth = 360;
// How long the snack bar after a delete stays up.
constexpr std::chrono::milliseconds kDeleteMessageDuration{2000};

// Fills each null repository with the application's own. The video repository is made after the
// project store so that it receives that store, whether the caller set it or it was just
// defaulted.
HomePageServices withDefaults(HomePageServices services)
{
    if (!services.projects)
        services.projects = ApplicationRepositories::projects();
    if (!services.videoRepository)
        services.videoRepository = ApplicationRepositories::videos(services.projects);
    if (!services.userRepository)
        services.userRepository = ApplicationRepositories::users();
    if (!services.tokens)
        services.tokens = ApplicationRepositories::tokens();
    return services;
}

// Uses the widget's localizations when it has any and otherwise those looked up for "fa", so
// callers always get a reference.
const AppLocalizations &textsFor(const QWidget *widget)
{
    const AppLocalizations *texts = AppLocalizations::of(widget);
    return texts ? *texts : lookupAppLocalizations(QStringLiteral("fa"));
}

// Names the projects that open together: cards of the same video and title show one loader. Made
// only when asked, as it holds the whole picture's text.
QString openKeyOf(const ProjectCardValues &values)
{
    return ProjectFormatting::openKey(values.thumbnailSource, values.title);
}

// An arrow out of a tray, drawn in the button's text colour.
QIcon uploadIcon()
{
    QPixmap pixmap(QSize(40, 40));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::TextOnLight), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(20, 27), QPointF(20, 8));
    painter.drawLine(QPointF(12, 15), QPointF(20, 7));
    painter.drawLine(QPointF(28, 15), QPointF(20, 7));
    painter.drawPolyline(QPolygonF({QPointF(8, 24), QPointF(8, 32), QPointF(32, 32), QPointF(32, 24)}));
    return QIcon(pixmap);
}

// The picture drawn in white wherever it is not transparent.
QPixmap whitePicture(const QString &path, const QSize &size, qreal ratio)
{
    // Returns a null pixmap when the path can't be read as an image, so the label then shows
    // nothing.
    QImage image(path);
    if (image.isNull())
        return {};
    // Scaled in device pixels: a 120x120 size at ratio 2 fits the image in 240x240, keeping its
    // aspect. Premultiplied ARGB is needed for the SourceIn composition below.
    image = image.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn keeps each pixel's alpha and takes the fill's colour, so only the non-transparent
    // shape turns the theme's Text colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), AppTheme::color(AppTheme::Color::Text));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, a 240-pixel image paints at 120 logical pixels.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The toolbar, with its hairline at the bottom.
class Toolbar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills with the Dialog colour, then draws a 1-pixel line along the last row, at y = height -
    // 1.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::color(AppTheme::Color::Dialog));
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::color(AppTheme::Color::Text, 20));
    }
};

} // namespace

// The white create button; while a video is being picked it shows a spinner and "Preparing..."
// and is disabled.
class HomePage::CreateButton : public QPushButton
{
public:
    // The large flag picks the empty view's variant: radius 14, TitleMedium, 24-pixel side
    // margins, the upload icon and a 22 spinner. The toolbar variant has radius 10, LabelLarge,
    // 16-pixel margins, no icon and a 16 spinner.
    CreateButton(bool large, QWidget *parent = nullptr)
        : QPushButton(parent), m_label(new QLabel(this)), m_icon(new QLabel(this)), m_spinner(new SpinnerWidget(this, AppTheme::color(AppTheme::Color::TextOnLight), large ? 22 : 16))
    {
        setObjectName(large ? QStringLiteral("emptyCreateButton") : QStringLiteral("toolbarCreateButton"));
        setCursor(Qt::PointingHandCursor);
        const int radius = large ? 14 : 10;
        using Color = AppTheme::Color;
        // One sheet styles the button and its labels. A disabled (busy) button gets a different
        // Text-based fill, and the labels draw in TextOnLight over the Text-coloured background.
        setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                     "QPushButton:hover { background: %3; }"
                                     "QPushButton:disabled { background: %4; }"
                                     "QLabel { color: %5; background: transparent; }")
                          .arg(AppTheme::css(Color::Text))
                          .arg(radius)
                          .arg(AppTheme::css(Color::LightFillHover), AppTheme::css(Color::Text, 190),
                               AppTheme::css(Color::TextOnLight)));
        QFont font = AppTheme::font(large ? AppTheme::TextRole::TitleMedium : AppTheme::TextRole::LabelLarge);
        font.setWeight(QFont::DemiBold);
        m_label->setFont(font);
        m_label->setTextFormat(Qt::PlainText);
        // The labels let mouse events through, so a press anywhere on the button reaches
        // QPushButton.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(large ? 24 : 16, 0, large ? 24 : 16, 0);
        row->setSpacing(10);
        // The stretches at both ends centre the icon, spinner and label as one group.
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
        // With a fixed policy the layout uses sizeHint as is, so the updateGeometry call in
        // setBusy resizes the button to its new text.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Reapplies the current busy state so the label shows the matching text at once.
    void setTexts(const QString &idle, const QString &busy)
    {
        m_idle = idle;
        m_busy = busy;
        setBusy(m_isBusy);
    }

    void setBusy(bool busy)
    {
        m_isBusy = busy;
        // Off while its video is picked, the button has the keyboard again when the dialog closes.
        m_switch.setEnabled(!busy);
        m_spinner->setVisible(busy);
        // The icon shows only on the large button and only while idle; the spinner takes its place
        // while busy.
        m_icon->setVisible(m_large && !busy);
        m_label->setText(busy ? m_busy : m_idle);
        // The label's width changed, so the layout is asked for a new sizeHint.
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        // On the large button the layout's width is clamped to 300..360, so a 420 hint becomes 360
        // and a 250 hint becomes 300; the toolbar button keeps its layout width. Heights are fixed
        // at 64 and 36.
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
    FocusKeepingSwitch m_switch{this};
};

HomePage::HomePage(HomePageServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(withDefaults(std::move(services)))
    , m_thumbnailImages(std::make_shared<ThumbnailImages>())
{
    setObjectName(QStringLiteral("homePage"));
    // m_state and m_videoPick are children of the page, so Qt deletes them with it.
    m_state = new ProjectsPageState(m_services.projects, m_services.tokens, m_services.userRepository, this);
    m_videoPick = new VideoPickFlow(m_services.videoRepository,
                                    [this](QString path) { return openProcessingPage(std::move(path)); }, this);
    // A preview that changed redraws only the cards now bound to that tracking key; a key with no
    // card in the grid changes nothing on screen.
    connect(&m_state->previews(), &CaptionPreviews::changed, this, [this](const QString &trackingKey) {
        for (ProjectCard *card : cards()) {
            if (card->values().trackingKey == trackingKey)
                card->refreshPreview();
        }
    });
    connect(m_state, &ProjectsPageState::loadStarted, this, &HomePage::showBody);
    // The loaded signal resizes the grid before choosing the body.
    connect(m_state, &ProjectsPageState::loaded, this, &HomePage::showLoadedProjects);
    // A single changed project rebinds only its own card through the grid.
    connect(m_state, &ProjectsPageState::projectChanged, this, [this](int index) { m_grid->rebind(index); });
    connect(m_videoPick, &VideoPickFlow::pickingChanged, this, &HomePage::updateCreateButtons);
    // The list is loaded again each time the processing page closes.
    connect(m_videoPick, &VideoPickFlow::processingClosed, m_state, &ProjectsPageState::load);
    connect(m_videoPick, &VideoPickFlow::failed, this,
            [this] { SnackBar::show(this, textsFor(this).videoSelectionFailed()); });
    // The struct already holds the default factories, so these lines matter only when a caller set
    // an empty function.
    if (!m_services.processingPage)
        m_services.processingPage = makeVideoProcessingPage;
    if (!m_services.editorPage)
        m_services.editorPage = makeVideoEditorPage;

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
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
    m_gridArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
                                  .arg(AppTheme::css(AppTheme::Color::Backdrop))
                              + AppTheme::scrollBarSheet(AppTheme::ScrollBarLook::Grid));
    // The grid builds cards with makeCard and fills each one for a project index with bindCard.
    m_grid = new ProjectGrid(m_gridArea, [this](QWidget *parent) { return makeCard(parent); },
                             [this](ProjectCard *card, int index) { bindCard(card, index); });
    m_emptyView = buildEmptyState();
    m_body->addWidget(m_loadingView);
    m_body->addWidget(m_gridArea);
    m_body->addWidget(m_emptyView);
    column->addWidget(m_body, 1);
    // Sets the create buttons' texts and busy state before the first show.
    updateCreateButtons();
    // Chooses the body from whatever the state holds now; the load below switches it again as it
    // reports.
    showBody();

    // "Resumed": the application becomes active again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The list and profile reload each time the application becomes active again; other state
        // changes are ignored.
        if (state == Qt::ApplicationActive)
            refreshProjects();
    });
    // Starts loading the projects and fetching the profile; the connections above switch the body
    // as the load reports.
    refreshProjects();
}

HomePage::~HomePage() = default;

const std::vector<MediaModel> &HomePage::projects() const
{
    return m_state->projects();
}

bool HomePage::isLoading() const
{
    return m_state->isLoading();
}

bool HomePage::isPickingVideo() const
{
    return m_videoPick->isPicking();
}

const std::optional<UserProfile> &HomePage::userProfile() const
{
    return m_state->profile().profile();
}

bool HomePage::isLoadingProfile() const
{
    return m_state->profile().isLoading();
}

int HomePage::profileRequestsRunning() const
{
    return m_state->profile().requestsRunning();
}

void HomePage::buildToolbar(QWidget *toolbar)
{
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(20, 0, 16, 0);
    // The title's text is left empty here; showEvent sets it from the page's localizations.
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("projectsTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont font = AppTheme::font(AppTheme::TextRole::TitleMedium);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(AppTheme::Color::Text)));
    row->addWidget(title);
    row->addStretch();
    // The small variant; adding it to the row reparents it onto the toolbar.
    auto *create = new CreateButton(false);
    connect(create, &QPushButton::clicked, m_videoPick, &VideoPickFlow::start);
    row->addWidget(create);
    // Both create buttons start the same VideoPickFlow and are kept in m_createButtons, so
    // updateCreateButtons sets their texts and busy state together.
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
    connect(create, &QPushButton::clicked, m_videoPick, &VideoPickFlow::start);
    m_createButtons << create;
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("emptyPicture"));
    picture->setFixedSize(120, 120);
    picture->setAlignment(Qt::AlignCenter);
    // Coloured for this widget's device pixel ratio as it is when the view is built.
    picture->setPixmap(whitePicture(QStringLiteral(":/assets/images/up.png"), QSize(120, 120), devicePixelRatioF()));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("emptyTitle"));
    QFont titleFont = AppTheme::font(AppTheme::TextRole::TitleLarge);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));
    auto *line = new QLabel;
    line->setObjectName(QStringLiteral("emptyLine"));
    line->setFont(AppTheme::font(AppTheme::TextRole::BodyMedium));
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text, 150)));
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
    // findChild finds these labels by the object names set in buildToolbar and buildEmptyState;
    // renaming one there makes findChild return null here.
    findChild<QLabel *>(QStringLiteral("projectsTitle"))->setText(texts.projectsTitle());
    findChild<QLabel *>(QStringLiteral("emptyTitle"))->setText(texts.projectsEmptyTitle());
    // The empty view's two lines share one label, split by a newline.
    findChild<QLabel *>(QStringLiteral("emptyLine"))
        ->setText(texts.projectsEmptyLine1() + QLatin1Char('\n') + texts.projectsEmptyLine2());
    updateCreateButtons();
    // Only on the first show: the profile is fetched unless one is already held or on its way,
    // then the grid is set to the list's size again.
    if (!m_didInitDependencies) {
        if (!userProfile() && !isLoadingProfile())
            m_state->profile().fetch();
        m_didInitDependencies = true;
        // Cards bound before the page had its frame carry the frame's texts now.
        m_grid->setCount(int(projects().size()));
    }
}

void HomePage::updateCreateButtons()
{
    const AppLocalizations &texts = textsFor(this);
    for (CreateButton *button : std::as_const(m_createButtons)) {
        button->setTexts(texts.projectsCreateSubtitle(), texts.projectsPreparing());
        button->setBusy(isPickingVideo());
    }
}

void HomePage::showBody()
{
    // Loading takes priority: a reload shows the spinner even while projects are held. After it, a
    // non-empty list shows the grid and an empty one the empty view.
    if (isLoading())
        m_body->setCurrentWidget(m_loadingView);
    else if (!projects().empty())
        m_body->setCurrentWidget(m_gridArea);
    else
        m_body->setCurrentWidget(m_emptyView);
}

void HomePage::showLoadedProjects()
{
    // The grid's count follows the new list first, then the body is chosen and listeners learn
    // that the load ended.
    m_grid->setCount(int(projects().size()));
    showBody();
    emit projectsLoaded();
}

std::optional<QStringList> HomePage::getCaptionPreview(const QString &trackingKey)
{
    return m_state->previews().preview(trackingKey);
}

bool HomePage::isReadingPreviews() const
{
    return m_state->previews().isReading();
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
    // A project without a valid creation time shows the unknown-date text instead of a date
    // formatted against the current time.
    const QString date = project.createdAt.isValid() ? ProjectFormatting::formatDate(project.createdAt, Clock::now(), texts)
                                                     : texts.projectsUnknownDate();
    const QString separator = QString::fromUtf8(ProjectCard::kSeparator);
    values.infoLine = ProjectFormatting::fileSize(project) + separator + ProjectFormatting::duration(project) + separator + date;
    values.thumbnailSource = ProjectFormatting::thumbnailSource(project);
    values.aspectRatio = ProjectFormatting::aspectRatio(project);
    values.deleteTooltip = texts.projectsDeleteTooltip();
    // A missing path or tracking key becomes an empty string; an empty path is logged as a warning
    // when the project is opened.
    values.filePath = project.filePath.value_or(QString());
    values.trackingKey = project.trackingKey.value_or(QString());
    return values;
}

ProjectCard *HomePage::makeCard(QWidget *parent)
{
    // The preview callback stays in the card; the QPointer makes it answer nullopt once the page
    // is gone.
    QPointer<HomePage> self(this);
    auto *card = new ProjectCard([self](const QString &trackingKey) -> std::optional<QStringList> {
        return self ? self->getCaptionPreview(trackingKey) : std::nullopt;
    }, m_thumbnailImages, parent);
    // The card shows another project after each scroll: what it opens or deletes is read when
    // it is clicked.
    connect(card, &ProjectCard::tapped, this, [this, card] {
        const ProjectCardValues v = card->values();
        const QString openKey = openKeyOf(v);
        // Further taps are ignored while the project is opening; cards with the same open key
        // count as the same project.
        if (!m_openingProjects.contains(openKey))
            navigateToVideoEditor(v.filePath, openKey, v.thumbnailSource, v.title, v.trackingKey);
    });
    connect(card, &ProjectCard::deleteRequested, this, [this, card] {
        // Values are read at click time, for the same reason as with tapped.
        onDeletePressed(card->values().id, card->values().filePath);
    });
    return card;
}

void HomePage::bindCard(ProjectCard *card, int index)
{
    // The index must lie within projects(), or at() throws. The opening state is set on every bind
    // because a reused card may now show a project that is opening, or no longer show one.
    card->setValues(cardValues(projects().at(size_t(index))));
    card->setOpening(isOpening(card));
}

bool HomePage::isOpening(const ProjectCard *card) const
{
    // Skips building the open key, which holds the whole thumbnail text, when nothing is opening.
    return !m_openingProjects.isEmpty() && m_openingProjects.contains(openKeyOf(card->values()));
}

void HomePage::updateOpeningCards()
{
    for (ProjectCard *card : cards())
        card->setOpening(isOpening(card));
}

// ---- Refresh ----

void HomePage::refreshProjects()
{
    m_state->load();
    m_state->profile().fetch();
}

void HomePage::refreshProfile()
{
    m_state->profile().fetch(true);
}

// ---- Create ----

QCoro::Task<> HomePage::openProcessingPage(QString videoPath)
{
    // Throws when no Navigator encloses the page, which ends the returned task with that
    // exception.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        throw std::runtime_error("The projects screen is not inside a navigator");
    QWidget *processing = m_services.processingPage(textsFor(this), videoPath);
    co_await navigator->push(processing);
}

// ---- Open ----

QCoro::Task<> HomePage::navigateToVideoEditor(QString filePath, QString openKey, QString thumbnail, QString title,
                                              QString trackingKey)
{
    // self tells whether the page was destroyed while the editor was open; the check after the
    // push relies on it.
    QPointer<HomePage> self(this);
    Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Opening editor: path=%1, trackingKey=%2, title=%3")
                  .arg(filePath, trackingKey, title));
    if (filePath.isEmpty()) {
        Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Warning: the project has no video path"));
    } else {
        // The file check runs from the event loop after this step, so reading the disk doesn't
        // delay marking the card as opening. filePath is captured by value for that later call.
        QTimer::singleShot(0, [filePath] {
            const QFileInfo file(withoutFileScheme(filePath));
            Log::line(QStringLiteral("[HomePage._navigateToVideoEditor] Video file exists: %1, size: %2 bytes")
                          .arg(file.isFile() ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(file.isFile() ? file.size() : 0));
        });
    }
    // Marking the key first puts the loader on every card of this project and blocks repeat taps
    // for the whole delay.
    m_openingProjects.insert(openKey);
    updateOpeningCards();
    const bool stillShown = co_await OwnedDelay(this, m_services.openDelay);
    // When the delay reports false, the task stops without touching the page's members.
    if (!stillShown)
        co_return;
    // The loaders go away before the editor is pushed.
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
    // Once the editor is done the list and profile reload, unless the page was destroyed
    // meanwhile.
    m_state->load();
    m_state->profile().fetch(true);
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
    dialog->titleLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));
    dialog->messageLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text, 200)));
    QPushButton *cancel = dialog->addButton(texts.deleteMediaCancel(), false, false);
    cancel->setObjectName(QStringLiteral("deleteCancelButton"));
    QPushButton *confirm = dialog->addButton(texts.deleteMediaConfirm(), true, false);
    confirm->setObjectName(QStringLiteral("deleteConfirmButton"));
    confirm->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Error)));
    const QVariant answer = co_await dialog->result();
    // An invalid answer counts as no, as does any answer that converts to false.
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<> HomePage::onDeletePressed(qint64 id, QString filePath)
{
    QPointer<HomePage> self(this);
    const bool confirmed = co_await showDeleteConfirmationDialog();
    // The page may be gone by the time the dialog answers; self guards the deletion and the snack
    // bar.
    if (!self || !confirmed)
        co_return;
    const bool deleted = m_state->deleteProject(id, filePath);
    const AppLocalizations &texts = textsFor(this);
    // The message follows deleteProject's result and stays up for kDeleteMessageDuration, two
    // seconds.
    SnackBar::show(this, deleted ? texts.mediaDeletedSuccessfully() : texts.errorDeletingMedia(), kDeleteMessageDuration);
}

} // namespace quillet
