/*
 * Holds the editor's logic: the caption style and custom fonts, playback, the stored editor state
 * and the captions, while CaptionArrivals owns the caption document with its fetch, edits, hidden
 * set, words per segment and translation. The constructor fills in any missing services with the
 * application's defaults and then relays the arrivals' signals as this object's own, clearing the
 * active-caption memo first wherever the caption list or the hidden set changed. Most changes from
 * the user call saveEditorState, which asks the arrivals for a store; their storeDue signal then
 * runs writeEditorState, which hands a snapshot to the delayed saver. start() launches the video,
 * stored-state, caption and style-preset loading; dispose() finishes pending work, flushes the
 * saver, and releases playback and any running render only once.
 */
#include "presentation/features/video_editor/video_editor_page_state.h"

#include "core/errors/error_code.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/video_source_resolver.h"
#include "core/utils/log.h"
#include "core/utils/text_utils.h"
#include "core/utils/network_address.h"
#include "domain/repositories/caption_repository.h"
#include "domain/repositories/project_repository.h"
#include "domain/repositories/video_repository.h"
#include "data/services/style_preset_service.h"
#include "presentation/app/application_repositories.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {

namespace {

// A thin wrapper over Log::line, used for every log line in this file.
void logLine(const QString &text)
{
    Log::line(text);
}

// The saver calls this after each write: a failure logs its message, and a success logs the video
// key.
void logSaved(const QString &key, const Result<void> &saved)
{
    if (saved.isError())
        logLine(QStringLiteral("[VideoEditor._saveEditorState] Error saving editor state: ") + saved.failure().message());
    else
        logLine(QStringLiteral("[VideoEditor._saveEditorState] Saved editor state for video: ") + key);
}

// Fills in only a missing projects repository, so that the stored state and the default caption
// and video repositories below all work over the same one.
VideoEditorServices withDefaultProjects(VideoEditorServices services)
{
    if (!services.projects)
        services.projects = ApplicationRepositories::projects();
    return services;
}

} // namespace

VideoEditorPageState::VideoEditorPageState(VideoEditorInputs inputs, VideoEditorServices services, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_services(withDefaultProjects(std::move(services)))
    , m_playback({m_services.playerSettings, m_services.positionPollInterval, m_services.displayInterval,
                  m_services.autoScrollInterval})
    , m_stored(m_services.projects)
    , m_saver(m_stored, m_services.saveDelay, logSaved)
    , m_arrivals(m_stored, videoIdentifierForState(), m_inputs.trackingKey)
{
    // For each of the three services, an injected one wins; otherwise the application default is
    // used, with captions and videos built over the projects repository resolved above.
    m_captionRepository = m_services.captionRepository
        ? m_services.captionRepository
        : ApplicationRepositories::captions(m_services.projects);
    m_videoRepository = m_services.videoRepository
        ? m_services.videoRepository
        : ApplicationRepositories::videos(m_services.projects);
    m_stylePresetService = m_services.stylePresetService ? m_services.stylePresetService
                                                         : ApplicationRepositories::stylePresets();

    // Playback asks for a timeline follow through followDue, with the time to follow.
    connect(&m_playback, &EditorPlayback::followDue, this, &VideoEditorPageState::scrollToActiveSegment);

    connect(&m_arrivals, &CaptionArrivals::captionsReplaced, this, &VideoEditorPageState::announceCaptions);
    // The memo remembers the last active-caption lookup; clearing it on an edit or a hidden change
    // makes the next lookup compute its answer again.
    connect(&m_arrivals, &CaptionArrivals::captionEdited, this, [this] {
        clearActiveMemo();
        emit segmentsChanged();
    });
    connect(&m_arrivals, &CaptionArrivals::hiddenChanged, this, [this] {
        clearActiveMemo();
        emit hiddenChanged();
    });
    connect(&m_arrivals, &CaptionArrivals::wordsPerSegmentChanged, this, &VideoEditorPageState::wordsPerSegmentChanged);
    connect(&m_arrivals, &CaptionArrivals::translationChanged, this, &VideoEditorPageState::translationChanged);
    connect(&m_arrivals, &CaptionArrivals::loadingChanged, this, &VideoEditorPageState::loadingCaptionsChanged);
    // Stores the arrivals ask for, including those set off by saveEditorState, all end in
    // writeEditorState.
    connect(&m_arrivals, &CaptionArrivals::storeDue, this, &VideoEditorPageState::writeEditorState);

    // The page passes startWork false and calls start() itself once its views are connected.
    if (m_services.startWork)
        start();
}

VideoEditorPageState::~VideoEditorPageState()
{
    // dispose() may already have run from the page's destructor; its first part runs again on
    // every call, but the release part runs only once.
    dispose();
}

void VideoEditorPageState::start()
{
    logLine(QStringLiteral("[VideoEditor.initState] Initializing VideoEditorPage"));
    logLine(QStringLiteral("[VideoEditor.initState] trackingKey: ") + m_inputs.trackingKey.value_or(QStringLiteral("null")));
    logLine(QStringLiteral("[VideoEditor.initState] captionRequestId: ")
            + m_inputs.captionRequestId.value_or(QStringLiteral("null")));
    logLine(QStringLiteral("[VideoEditor.initState] videoUrl: ") + m_inputs.videoUrl.value_or(QStringLiteral("null")));
    // Each runs up to its first wait; loading waits only for its caption list (decoded on a
    // worker), so the restored words per segment and style are in place before the fetched
    // captions are regrouped, and a fetch that ends first is not overwritten by the stored list.
    initializeVideo();
    // true: the stored caption list is decoded on a worker, so loading waits only on that list.
    loadEditorState(true);
    initializeCaptions();
    initializeStylePresets();
}

// ---------------------------------------------------------------------------------------------
// State key and persistence

QString VideoEditorPageState::videoIdentifier(const QString &text)
{
    // Forwards to StoredEditorState::videoIdentifier.
    return StoredEditorState::videoIdentifier(text);
}

QString VideoEditorPageState::videoIdentifierForState() const
{
    // The key is built from the tracking key and the video URL, with kUnknownVideoKey as the
    // fallback when neither gives one.
    return StoredEditorState::keyFor(m_inputs.trackingKey, m_inputs.videoUrl, QString::fromLatin1(kUnknownVideoKey));
}

void VideoEditorPageState::saveEditorState()
{
    // Does not write anything itself; the write happens in writeEditorState when the arrivals
    // signal storeDue.
    m_arrivals.requestStore();
}

// The snapshot holds the key, the style with the document's words per segment, the original's
// hidden order and the kept original segments; the saver decides when to write it, by its delay.
void VideoEditorPageState::writeEditorState()
{
    // The stored captions are always the original's, with its hidden captions, whichever version
    // shows: a reopened editor never mistakes a translation for edits of the original.
    m_saver.save({videoIdentifierForState(), {m_style, document().wordsPerSegment()}, document().originalHidden().order(),
                  document().keptOriginalSegments()});
}

void VideoEditorPageState::loadEditorState(bool decodeSegmentsOffThread)
{
    const std::optional<VideoEditorStateModel> stored = m_arrivals.readStoredRecord();
    // With no stored record, the style and captions keep their defaults.
    if (!stored)
        return;
    // The style first: a store due as the captions are taken holds it.
    const StoredEditorState::Values values = StoredEditorState::fromRecord(
        *stored, {kDefaultFontSize, QString::fromLatin1(kDefaultFontFamily), kDefaultVerticalPosition, kDefaultWordsPerSegment});
    m_style = values.style;
    clearActiveMemo();
    emit styleChanged();
    // Words per segment is passed on to the arrivals beside the record; they take the stored
    // captions, decoded on a worker when decodeSegmentsOffThread is true.
    m_arrivals.takeStoredRecord(*stored, values.wordsPerSegment, decodeSegmentsOffThread);
}

// ---------------------------------------------------------------------------------------------
// Style

void VideoEditorPageState::onStylingChanged(QRgb textColor, QRgb backgroundColor, std::optional<QRgb> activeWordColor,
                                            double fontSize, const QString &fontFamily)
{
    // Setting the five styling fields clears the active memo before announcing; a vertical
    // position change below announces and stores without clearing it.
    m_style.textColor = textColor;
    m_style.backgroundColor = backgroundColor;
    m_style.activeWordColor = activeWordColor;
    m_style.fontSize = fontSize;
    m_style.fontFamily = fontFamily;
    clearActiveMemo();
    emit styleChanged();
    saveEditorState();
}

void VideoEditorPageState::onVerticalPositionChanged(double verticalPosition)
{
    m_style.verticalPosition = verticalPosition;
    emit styleChanged();
    saveEditorState();
}

void VideoEditorPageState::addCustomFont(const CustomCaptionFont &font)
{
    // Appended with no check for duplicates, so adding the same font twice lists it twice; the new
    // family also becomes the caption font at once.
    m_customFonts.append(font);
    m_style.fontFamily = font.familyName;
    clearActiveMemo();
    emit customFontsChanged();
    emit styleChanged();
    saveEditorState();
}

QCoro::Task<> VideoEditorPageState::initializeStylePresets()
{
    // A copy of the pointer keeps the service alive while this coroutine waits; with no service
    // there is nothing to load.
    const std::shared_ptr<StylePresetService> service = m_stylePresetService;
    if (!service)
        co_return;
    try {
        // Only the number of presets is logged; an exception from the fetch is caught and logged,
        // so the task ends without throwing.
        const QList<StylePreset> presets = co_await service->getStylePresets();
        logLine(QStringLiteral("[VideoEditor._initializeStylePresets] Loaded %1 style presets").arg(presets.size()));
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeStylePresets] Error loading style presets: ") + currentErrorText());
    }
}

// ---------------------------------------------------------------------------------------------
// Captions

void VideoEditorPageState::clearActiveMemo()
{
    m_activeCaption.forget();
}

void VideoEditorPageState::announceCaptions()
{
    // After the whole list is replaced, both the segments and the hidden set are announced, then
    // the timeline scrolls to the card nearest the play position.
    clearActiveMemo();
    emit segmentsChanged();
    emit hiddenChanged();
    scrollToPlayPosition();
}

QCoro::Task<> VideoEditorPageState::initializeCaptions()
{
    // Without a tracking key nothing is fetched; the three warnings are logged only when the URL
    // is a local path, not a network address.
    if (!m_inputs.trackingKey) {
        if (m_inputs.videoUrl && !isNetworkAddress(*m_inputs.videoUrl)) {
            logLine(QStringLiteral("[VideoEditor._initializeCaptions] WARNING: trackingKey not provided and videoUrl is local file: ")
                    + *m_inputs.videoUrl);
            logLine(QStringLiteral("[VideoEditor._initializeCaptions] WARNING: captions cannot be fetched without a tracking key"));
            logLine(QStringLiteral("[VideoEditor._initializeCaptions] WARNING: only the captions saved on this device are shown"));
        }
        logLine(QStringLiteral("[VideoEditor._initializeCaptions] No trackingKey or captionRequestId available, skipping caption fetch"));
        co_return;
    }
    co_await fetchCaptions(*m_inputs.trackingKey);
}

QCoro::Task<> VideoEditorPageState::fetchCaptions(std::optional<QString> trackingKey)
{
    // A key passed in wins over the inputs' tracking key; with neither, nothing is fetched.
    const std::optional<QString> key = trackingKey ? trackingKey : m_inputs.trackingKey;
    if (!key) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] No tracking key, skipping caption fetch"));
        co_return;
    }
    co_await m_arrivals.fetch(m_captionRepository, *key);
}

void VideoEditorPageState::updateCaptionSegment(int index, const QString &text)
{
    // The result is dropped; an edit that the arrivals refuse changes and stores nothing.
    updateMarkedCaption(markCaption(index), text);
}

bool VideoEditorPageState::updateMarkedCaption(const CaptionMark &mark, const QString &text)
{
    // A refused edit returns false before anything is stored or sent.
    if (!m_arrivals.edit(mark, text))
        return false;
    saveEditorState();
    // The edit is sent through the caption repository, with mark.inOriginal passed along.
    m_arrivals.send(mark.inOriginal, m_captionRepository);
    return true;
}

void VideoEditorPageState::toggleSegmentVisibility(int index)
{
    // Stored after every toggle, with no check for a change.
    m_arrivals.toggleHidden(index);
    saveEditorState();
}

void VideoEditorPageState::updateWordsPerSegment(int wordsPerSegment)
{
    // Stored only when pick reports a change, so choosing the current count again writes nothing.
    if (m_arrivals.pick(wordsPerSegment))
        saveEditorState();
}

// ---------------------------------------------------------------------------------------------
// Translation

void VideoEditorPageState::setTranslating(bool translating)
{
    m_arrivals.setTranslating(translating);
}

bool VideoEditorPageState::applyTranslationResult(const TranslateSrtData &data, const QString &languageCode)
{
    // Taking a translation stores nothing by itself; switching to it afterwards does.
    return m_arrivals.takeTranslation(data, languageCode);
}

void VideoEditorPageState::switchToTranslatedCaptions()
{
    // Stored only when showTranslation succeeds, whereas switching to the original below always
    // stores.
    if (m_arrivals.showTranslation())
        saveEditorState();
}

void VideoEditorPageState::switchToOriginalCaptions()
{
    m_arrivals.showOriginal();
    saveEditorState();
}

// ---------------------------------------------------------------------------------------------
// Playback

QCoro::Task<> VideoEditorPageState::initializeVideo()
{
    // Checked after each wait: if the state is destroyed while the path update runs, the coroutine
    // ends without touching members.
    QPointer<VideoEditorPageState> self(this);
    const QString given = m_inputs.videoUrl.value_or(QString());
    const bool address = isNetworkAddress(given);
    std::optional<QString> found;
    try {
        // An exception from the resolver is logged and ends the coroutine, so the player is never
        // opened.
        found = VideoSourceResolver::resolve({{given}, m_inputs.trackingKey});
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR resolving local video: ") + currentErrorText());
        co_return;
    }
    QString path = found.value_or(given); // nothing found: the player reports the missing file
    // For example, given "/old/a.mp4" and found "/new/a.mp4": the local path is kept, the stored
    // path is changed to the new one, and the player opens it. Given a network URL and found a
    // local copy, the local copy plays but the stored address stays.
    if (found && !isNetworkAddress(*found)) {
        m_localVideoPath = *found;
        logLine(QStringLiteral("[VideoEditor._initializeVideo] Resolved local video path: %1 (%2 bytes)")
                    .arg(path)
                    .arg(QFileInfo(path).size()));
        // The project's own path follows its moved video; an address stays the project's.
        if (!address && path != given) {
            co_await updateStoredVideoPath(path);
            if (!self)
                co_return;
        }
    } else if (found) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] No local copy found, using network URL"));
    } else {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] WARNING: Local file does not exist!"));
    }

    // No member is used after this wait, so no self check follows it.
    QCoro::Task<> opening = m_playback.open(path, isNetworkAddress(path));
    co_await std::move(opening);
}

QCoro::Task<> VideoEditorPageState::updateStoredVideoPath(QString path)
{
    // Skipped when the tracking key is not present or the projects repository is not open; a
    // failed update is only logged.
    if (!text::isPresent(m_inputs.trackingKey) || !m_services.projects->isOpen())
        co_return;
    const Result<void> updated = m_services.projects->updateVideoPath(*m_inputs.trackingKey, path);
    if (updated.isError())
        logLine(QStringLiteral("[VideoEditor] Failed to update stored video path: ") + updated.failure().message());
}

std::optional<int> VideoEditorPageState::findActiveSegmentIndex(double t)
{
    // The memo is checked against the segments, the document's generation, the hidden set and the
    // time.
    return m_activeCaption.lookup(document().segments(), document().generation(), document().hidden().set(), t);
}

const CaptionSegment *VideoEditorPageState::findActiveSegment(double t)
{
    const std::optional<int> index = findActiveSegmentIndex(t);
    // A pointer into the caption list; it is null when no caption is active at t.
    return index ? &captionSegments().at(*index) : nullptr;
}

void VideoEditorPageState::scrollToActiveSegment(double t)
{
    // With no timeline scroller attached, nothing scrolls.
    if (!m_playback.timelineScroller())
        return;
    if (const std::optional<int> index = findActiveSegmentIndex(t))
        m_playback.scrollToCard(*index, int(document().segments().size()));
}

void VideoEditorPageState::scrollToPlayPosition()
{
    if (!m_playback.timelineScroller())
        return;
    const double t = m_playback.positionNotifier()->value();
    // Uses ActiveCaptionLookup::findNearest directly, not the memo, and skips hidden captions;
    // with nothing found, nothing scrolls.
    if (const std::optional<int> index = ActiveCaptionLookup::findNearest(document().segments(), document().hidden().set(), t))
        m_playback.scrollToCard(*index, int(document().segments().size()));
}

// ---------------------------------------------------------------------------------------------
// Render and release

void VideoEditorPageState::setRenderCompositor(std::shared_ptr<OverlayDirectCompositor> compositor)
{
    m_compositor = std::move(compositor);
}

void VideoEditorPageState::dispose()
{
    // A stored list still decoding, and an answer waiting for it, are taken now, so that the
    // choices waiting for them are stored; the screen may be going, so nothing is announced.
    {
        // Both blockers last only for this block, so the signals of this object and of the
        // arrivals are quiet only while finishNow runs and the write it may cause is made.
        const QSignalBlocker quiet(this);
        const QSignalBlocker quietArrivals(&m_arrivals);
        if (m_arrivals.finishNow())
            writeEditorState();
    }
    // A change still waiting is stored before anything is released (or made after it was).
    m_saver.flush();
    if (m_disposed)
        return;
    m_disposed = true;
    m_playback.dispose();
    // Only a render still running is the editor's own FFmpeg work; a finished one leaves other
    // screens' FFmpeg work alone.
    if (m_compositor && m_isRendering)
        m_compositor->cancel();
}

} // namespace quillet
