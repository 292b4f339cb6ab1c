/*
 * Builds the caption editor screen's widgets and wires them to a VideoEditorPageState that it
 * creates as its own child. The constructor creates the state with its work held back, builds the
 * toolbar, the preview, the bottom section and the inspector column, and connects playback and
 * loading signals to the clock labels, the play icon and the timeline stack. It then lets
 * EditorSheets, EditorTranslation and EditorRender attach to the finished page, and only after
 * that starts the state's work if the caller asked for it. The translate and save buttons and the
 * timeline's edit request call std::function hooks that those attachers set later; while a hook is
 * unset, its click does nothing. The texts and the back icon are applied again whenever the page
 * changes parent, shows, or changes layout direction.
 */
#include "presentation/features/video_editor/video_editor_page.h"

#include "l10n/app_localizations.h"
#include "presentation/app/navigator.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/shared/line_icons.h"
#include "presentation/features/video_editor/editor_sheets.h"
#include "presentation/features/video_editor/render/editor_render.h"
#include "presentation/features/video_editor/translation/editor_translation.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillet {

namespace {

// A one-pixel divider: a horizontal line fixes only its height, so its layout stretches it across,
// and a vertical line fixes only its width; the colour comes from the theme's Divider.
QFrame *thinLine(QWidget *parent, Qt::Orientation orientation)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("editorDivider"));
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::css(AppTheme::Color::Divider)));
    return line;
}

// A flat, borderless tool button showing one line icon at iconSize, with the icon also drawn at
// that size; the style sheet clears the background and sets the theme's text colour for any label.
QToolButton *iconButton(QWidget *parent, LineIcons::Kind kind, int iconSize, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(LineIcons::icon(kind, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                              .arg(AppTheme::css(AppTheme::Color::Text)));
    return button;
}

} // namespace

VideoEditorPage::VideoEditorPage(VideoEditorInputs inputs, VideoEditorServices services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoEditorPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(AppTheme::kScaffoldBackground));
    setPalette(palette);

    // Copied before inputs is moved into the state below, because the preview still needs the
    // thumbnail after the move.
    const std::optional<QString> thumbnail = inputs.thumbnail;
    // Built before anything starts, so that every view below sees the first state changes.
    VideoEditorServices deferred = services;
    // Only the copy handed to the state has startWork cleared; the caller's own services.startWork
    // is checked at the end of this constructor, once every view is connected and the attachers
    // have run.
    deferred.startWork = false;
    m_state = new VideoEditorPageState(std::move(inputs), std::move(deferred), this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildToolbar fills m_back, m_title and m_toolbarSave, which applyTexts reads further down,
    // so it has to run before that call.
    column->addWidget(buildToolbar());

    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *main = new QVBoxLayout();
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    // The preview gets stretch 1, so it takes all the height the bottom section leaves over.
    m_preview = new VideoPreview(m_state, thumbnail, this);
    main->addWidget(m_preview, 1);
    main->addWidget(buildBottomSection());
    row->addLayout(main, 1);

    // The inspector's edge line stands between it and the main column in either direction.
    row->addWidget(thinLine(this, Qt::Vertical));
    m_inspector = new QWidget(this);
    m_inspector->setObjectName(QStringLiteral("styleInspectorPanel"));
    // Fixed at kInspectorWidth (280); setStyleInspector later adds its content to the layout
    // created just below.
    m_inspector->setFixedWidth(kInspectorWidth);
    auto *inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_inspector);
    column->addLayout(row, 1);

    EditorPlayback &playback = m_state->playback();
    // Playback only reports changes, so the play icon, duration and position are also brought up
    // to date once by the calls after these connections.
    connect(&playback, &EditorPlayback::playingChanged, this, &VideoEditorPage::refreshPlayButton);
    connect(&playback, &EditorPlayback::durationChanged, this, [this](double seconds) {
        m_durationLabel->setText(EditorPlayback::formatTime(seconds));
    });
    connect(playback.displayPositionNotifier(), &PositionNotifier::changed, this, [this](double seconds) {
        m_positionLabel->setText(EditorPlayback::formatTime(seconds));
    });
    // m_timeline and m_timelineStack already exist at this point because buildBottomSection ran
    // above; connecting to m_timeline any earlier would use a null pointer.
    connect(m_state, &VideoEditorPageState::loadingCaptionsChanged, this, &VideoEditorPage::refreshTimeline);
    connect(m_timeline, &CaptionTimeline::editRequested, this, &VideoEditorPage::openCaptionEditSheet);
    // Brings the skeleton/timeline choice and the play icon in line with the state as it is now,
    // before any change signal has come.
    refreshTimeline();
    refreshPlayButton();
    applyTexts();
    // The attachers run last, on a fully built page, so they can fill the inspector and
    // words-per-segment places and set the translate, save and caption-edit hooks.
    EditorSheets::install(this);
    EditorTranslation::attach(this);
    EditorRender::attach(this);

    // The state's work starts only now, so every connection made above sees its first state
    // changes.
    if (services.startWork)
        m_state->start();
}

VideoEditorPage::~VideoEditorPage()
{
    // The state stops before Qt takes the children apart; the views hold it by QPointer, so
    // whichever goes first, none of them reaches a state that is gone.
    m_state->dispose();
    // Hidden before its children go: a layer of the page's that holds the keyboard gives the
    // focus back as it goes, and must not give it to the page, whose own focus is cleared by now.
    hide();
}

// A fixed-height bar of kToolbarHeight (48): a row with Back, the title, a stretch and the save
// button, stacked above a horizontal divider inside that same height.
QWidget *VideoEditorPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorToolbar"));
    auto *outer = new QVBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *layout = new QHBoxLayout();
    layout->setContentsMargins(8, 0, 12, 0);
    layout->setSpacing(8);
    m_back = iconButton(bar, LineIcons::Kind::Back, 20, QStringLiteral("editorBackButton"));
    connect(m_back, &QToolButton::clicked, this, &VideoEditorPage::goBack);
    layout->addWidget(m_back);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    m_title->setFont(AppFonts::uiFont(14, QFont::DemiBold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));
    layout->addWidget(m_title);
    layout->addStretch(1);
    m_toolbarSave = new QPushButton(bar);
    m_toolbarSave->setObjectName(QStringLiteral("editorToolbarSaveButton"));
    m_toolbarSave->setIcon(LineIcons::icon(LineIcons::Kind::Download, 16, AppTheme::color(AppTheme::Color::Dialog)));
    m_toolbarSave->setFont(AppFonts::uiFont(13, QFont::Medium));
    m_toolbarSave->setCursor(Qt::PointingHandCursor);
    m_toolbarSave->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 14px; min-height: 22px; }"));
    // The top bar's save button runs the same m_saveAction hook as the bottom Save button.
    connect(m_toolbarSave, &QPushButton::clicked, this, [this] {
        if (m_saveAction)
            m_saveAction();
    });
    layout->addWidget(m_toolbarSave);
    outer->addLayout(layout, 1);
    outer->addWidget(thinLine(bar, Qt::Horizontal));
    bar->setFixedHeight(kToolbarHeight);
    return bar;
}

// The bottom section, from top to bottom: a divider, the control bar, a stack of the timeline and
// its loading skeleton, and the bottom navigation, with 8-pixel gaps.
QWidget *VideoEditorPage::buildBottomSection()
{
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("editorBottomSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(thinLine(section, Qt::Horizontal));
    layout->addSpacing(8);
    layout->addWidget(buildControlBar());
    layout->addSpacing(8);
    m_timelineStack = new QStackedWidget(section);
    m_timeline = new CaptionTimeline(m_state, m_timelineStack);
    m_skeleton = new TimelineSkeleton(m_timelineStack);
    m_timelineStack->addWidget(m_timeline);
    m_timelineStack->addWidget(m_skeleton);
    // The stack is fixed to the height the timeline has when it is built, so switching to the
    // skeleton never changes the section's height.
    m_timelineStack->setFixedHeight(m_timeline->height());
    layout->addWidget(m_timelineStack);
    layout->addWidget(buildBottomNavigation());
    layout->addSpacing(8);
    return section;
}

// The control bar: from right to left, the words-per-segment place, a stretch, the two-line clock
// and the 48 by 48 play button.
QWidget *VideoEditorPage::buildControlBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorControlBar"));
    // Right to left in both languages: words per segment at the right, play at the left.
    bar->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(0);
    m_wordsPerSegmentPlace = new QWidget(bar);
    m_wordsPerSegmentPlace->setObjectName(QStringLiteral("wordsPerSegmentPlace"));
    auto *placeLayout = new QHBoxLayout(m_wordsPerSegmentPlace);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wordsPerSegmentPlace);
    layout->addStretch(1);

    auto *clock = new QWidget(bar);
    clock->setObjectName(QStringLiteral("editorClock"));
    auto *clockLayout = new QVBoxLayout(clock);
    clockLayout->setContentsMargins(0, 0, 0, 0);
    clockLayout->setSpacing(0);
    // Both labels start at formatTime(0); they are updated only by the position and duration
    // signals connected in the constructor.
    m_positionLabel = new QLabel(EditorPlayback::formatTime(0), clock);
    m_positionLabel->setObjectName(QStringLiteral("editorPositionLabel"));
    m_positionLabel->setFont(AppFonts::uiFont(13, QFont::DemiBold));
    m_positionLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));
    m_durationLabel = new QLabel(EditorPlayback::formatTime(0), clock);
    m_durationLabel->setObjectName(QStringLiteral("editorDurationLabel"));
    m_durationLabel->setFont(AppFonts::uiFont(13));
    m_durationLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::FaintText)));
    for (QLabel *label : {m_positionLabel, m_durationLabel}) {
        // Set back to left to right so that the digits of a time are never mirrored inside the
        // right-to-left bar.
        label->setLayoutDirection(Qt::LeftToRight);
        label->setAlignment(Qt::AlignCenter);
        clockLayout->addWidget(label);
    }
    layout->addWidget(clock);
    layout->addSpacing(16);
    m_play = iconButton(bar, LineIcons::Kind::Play, 42, QStringLiteral("editorPlayButton"));
    m_play->setFixedSize(48, 48);
    // Only toggles playback; the icon changes through playingChanged and refreshPlayButton, not
    // here.
    connect(m_play, &QToolButton::clicked, this, [this] { m_state->playback().togglePlayPause(); });
    layout->addWidget(m_play);
    return bar;
}

// Two buttons, Translate and Save, each set to Expanding with stretch 1, so together they split
// the bar's width evenly.
QWidget *VideoEditorPage::buildBottomNavigation()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorBottomNavigation"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 4, 16, 0);
    layout->setSpacing(0);
    const auto make = [&](LineIcons::Kind kind, const QString &name) {
        QToolButton *button = iconButton(bar, kind, 28, name);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(AppFonts::uiFont(12, QFont::Medium));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(button, 1);
        return button;
    };
    m_translate = make(LineIcons::Kind::Translate, QStringLiteral("editorTranslateButton"));
    m_save = make(LineIcons::Kind::Download, QStringLiteral("editorSaveButton"));
    connect(m_translate, &QToolButton::clicked, this, [this] {
        if (m_translateAction)
            m_translateAction();
    });
    connect(m_save, &QToolButton::clicked, this, [this] {
        if (m_saveAction)
            m_saveAction();
    });
    return bar;
}

bool VideoEditorPage::event(QEvent *event)
{
    // The base class handles the event first, so the new parent or direction is already in effect
    // by the time applyTexts reads it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show
        || event->type() == QEvent::LayoutDirectionChange)
        applyTexts();
    // m_keyboardPlaced makes the focus go to the page only on its first show; later shows leave
    // the focus where it is.
    if (event->type() == QEvent::Show && !m_keyboardPlaced) {
        m_keyboardPlaced = true;
        // The editor opens with the keyboard on itself, where Enter presses nothing and Tab
        // goes on to its controls: left to fall on its first control, Back, a stray Enter
        // would close it.
        setFocus(Qt::OtherFocusReason);
    }
    return handled;
}

// Takes the texts from AppLocalizations::of(this) and falls back to the "fa" table when that
// returns null.
void VideoEditorPage::applyTexts()
{
    // The texts follow the frame the page is shown in; outside any frame they are Persian.
    const AppLocalizations *texts = AppLocalizations::of(this);
    const AppLocalizations &table = texts ? *texts : lookupAppLocalizations(QStringLiteral("fa"));
    m_title->setText(table.editorTitle());
    m_back->setToolTip(table.editorBackTooltip());
    m_toolbarSave->setText(table.editorSave());
    m_translate->setText(table.editorTranslate());
    m_save->setText(table.editorSave());
    // For example, a table whose languageCode is "fa" lays out the Translate and Save labels right
    // to left, and any other code lays them out left to right, whatever direction the page itself
    // has.
    const Qt::LayoutDirection labels = table.languageCode() == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight;
    m_translate->setLayoutDirection(labels);
    m_save->setLayoutDirection(labels);
    // The back arrow follows the page's own layout direction, not the language of the text table.
    m_back->setIcon(LineIcons::backIcon(layoutDirection(), 20));
}

void VideoEditorPage::refreshPlayButton()
{
    m_play->setIcon(LineIcons::icon(m_state->playback().isPlaying() ? LineIcons::Kind::Pause : LineIcons::Kind::Play, 42));
}

void VideoEditorPage::refreshTimeline()
{
    // Returns without doing anything while the stack has not been built yet.
    if (!m_timelineStack)
        return;
    // The casts give both branches of the conditional the same type, QWidget *.
    m_timelineStack->setCurrentWidget(m_state->isLoadingCaptions() ? static_cast<QWidget *>(m_skeleton)
                                                                    : static_cast<QWidget *>(m_timeline));
}

bool VideoEditorPage::isTimelineSkeletonShown() const
{
    return m_timelineStack && m_timelineStack->currentWidget() == m_skeleton;
}

void VideoEditorPage::setStyleInspector(QWidget *content)
{
    m_inspector->layout()->addWidget(content);
}

void VideoEditorPage::setWordsPerSegmentControl(QWidget *control)
{
    m_wordsPerSegmentPlace->layout()->addWidget(control);
}

// Calls the hook only when one is set and the index falls inside the current segment list; with 3
// segments, index 3 or -1 does nothing.
void VideoEditorPage::openCaptionEditSheet(int index)
{
    if (m_captionEditOpener && index >= 0 && index < m_state->captionSegments().size())
        m_captionEditOpener(index);
}

void VideoEditorPage::showSnackBar(const QString &message)
{
    SnackBar::show(this, message);
}

QAbstractButton *VideoEditorPage::backButton() const
{
    return m_back;
}

QAbstractButton *VideoEditorPage::translateButton() const
{
    return m_translate;
}

QAbstractButton *VideoEditorPage::saveButton() const
{
    return m_save;
}

QAbstractButton *VideoEditorPage::playButton() const
{
    return m_play;
}

void VideoEditorPage::goBack()
{
    // When no Navigator can be found for this page, Back does nothing.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

} // namespace quillet
