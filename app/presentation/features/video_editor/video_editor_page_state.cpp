#include "presentation/features/video_editor/video_editor_page_state.h"

#include "core/errors/error_code.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/video_local_storage.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "domain/repositories/caption_repository.h"
#include "domain/repositories/project_repository.h"
#include "domain/repositories/video_repository.h"
#include "data/services/style_preset_service.h"
#include "presentation/app/application_repositories.h"
#include "presentation/features/video_editor/state/saved_caption_merge.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool isPresentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

void logLine(const QString &text)
{
    Log::line(text);
}

void logSaved(const QString &key, const Result<void> &saved)
{
    if (saved.isError())
        logLine(QStringLiteral("[VideoEditor._saveEditorState] Error saving editor state: ") + saved.failure().message());
    else
        logLine(QStringLiteral("[VideoEditor._saveEditorState] Saved editor state for video: ") + key);
}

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
{
    m_captionRepository = m_services.captionRepository
        ? m_services.captionRepository
        : ApplicationRepositories::captions(m_services.projects);
    m_videoRepository = m_services.videoRepository
        ? m_services.videoRepository
        : ApplicationRepositories::videos(m_services.projects);
    m_stylePresetService = m_services.stylePresetService ? m_services.stylePresetService
                                                         : std::make_shared<StylePresetService>();

    connect(&m_playback, &EditorPlayback::videoStateChanged, this, &VideoEditorPageState::videoStateChanged);
    connect(&m_playback, &EditorPlayback::playingChanged, this, &VideoEditorPageState::playingChanged);
    connect(&m_playback, &EditorPlayback::durationChanged, this, &VideoEditorPageState::durationChanged);
    connect(&m_playback, &EditorPlayback::followDue, this, &VideoEditorPageState::scrollToActiveSegment);

    if (m_services.startWork)
        start();
}

VideoEditorPageState::~VideoEditorPageState()
{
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
    loadEditorState(true);
    initializeCaptions();
    initializeStylePresets();
}

// ---------------------------------------------------------------------------------------------
// State key and persistence

QString VideoEditorPageState::videoIdentifier(const QString &text)
{
    return StoredEditorState::videoIdentifier(text);
}

QString VideoEditorPageState::videoIdentifierForState() const
{
    return StoredEditorState::keyFor(m_inputs.trackingKey, m_inputs.videoUrl, QString::fromLatin1(kUnknownVideoKey));
}

void VideoEditorPageState::saveEditorState()
{
    // The stored captions are always the original language's: while the translation is shown,
    // its original copy is written, so a reopened editor never mistakes a translation for edits
    // of the original.
    m_saver.save({videoIdentifierForState(), {m_style, m_document.wordsPerSegment()}, m_document.hidden().order(),
                  m_document.segmentsToStore()});
}

void VideoEditorPageState::restoreHidden(const QString &text, const QString &errorPrefix)
{
    try {
        StoredEditorState::decodeHidden(text, m_document.hidden());
    } catch (const std::exception &) {
        logLine(errorPrefix + currentErrorText());
    }
}

void VideoEditorPageState::loadEditorState(bool decodeSegmentsOffThread)
{
    const QString key = videoIdentifierForState();
    const Result<std::optional<VideoEditorStateModel>> found = m_stored.find(key);
    if (found.isError()) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error loading editor state: ") + found.failure().message());
        return;
    }
    const std::optional<VideoEditorStateModel> &stored = found.data();
    if (!stored) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] No saved state found for video: ") + key);
        return;
    }

    const StoredEditorState::Values values = StoredEditorState::fromRecord(
        *stored, {kDefaultFontSize, QString::fromLatin1(kDefaultFontFamily), kDefaultVerticalPosition, kDefaultWordsPerSegment});
    m_style = values.style;
    m_document.setWordsPerSegment(values.wordsPerSegment);
    clearActiveMemo();
    emit styleChanged();
    emit wordsPerSegmentChanged(m_document.wordsPerSegment());

    restoreHidden(stored->hiddenSegmentIndicesJson,
                  QStringLiteral("[VideoEditor._loadEditorState] Error parsing hidden segment indices: "));
    emit hiddenChanged();

    if (decodeSegmentsOffThread) {
        restoreSegmentsOffThread(stored->captionSegmentsJson);
        return;
    }
    try {
        restoreSegments(StoredEditorState::decodeSegments(stored->captionSegmentsJson), stored->captionSegmentsJson);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + currentErrorText());
    }
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully"));
}

void VideoEditorPageState::restoreSegments(QList<CaptionSegment> segments, const QString &storedJson)
{
    const qsizetype count = segments.size();
    replaceSegments(std::move(segments));
    m_stored.rememberEncoded(m_document.segments(), storedJson); // the stored text already says this list
    m_document.followOriginal(); // the store holds the original's captions
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Restored %1 caption segments").arg(count));
}

QCoro::Task<> VideoEditorPageState::restoreSegmentsOffThread(QString storedJson)
{
    QPointer<VideoEditorPageState> self(this);
    const quint64 generation = m_document.generation();
    const int storedWordsPerSegment = m_document.wordsPerSegment();
    QCoro::Task<StoredEditorState::DecodedSegments> decoding = StoredEditorState::decodeSegmentsOffThread(storedJson);
    StoredEditorState::DecodedSegments decoded = co_await std::move(decoding);
    if (!self)
        co_return;
    if (decoded.error) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + *decoded.error);
    } else if (m_document.generation() == generation // captions set meanwhile (a fetch) are newer
               || (m_document.showingOriginal() && m_document.segments().isEmpty())) { // unless there are none
        restoreSegments(std::move(decoded.segments), storedJson);
        // A words-per-segment pick made while the list decoded had nothing to regroup yet.
        if (m_document.wordsPerSegment() != storedWordsPerSegment) {
            regroupKeepingHiddenWords();
            saveEditorState();
        }
    } else if (!m_document.showingOriginal() && m_document.originalSegments().isEmpty()) {
        // The translation shows without its original: the stored list is that original.
        m_document.keepOriginalAside(std::move(decoded.segments));
        m_document.regroupKeptOriginal();
    }
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully"));
}

std::optional<QList<CaptionSegment>> VideoEditorPageState::savedCaptions(const VideoEditorStateModel &stored)
{
    try {
        return StoredEditorState::decodeSegments(stored.captionSegmentsJson);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error merging caption segments: ") + currentErrorText());
        return std::nullopt;
    }
}

std::optional<VideoEditorStateModel> VideoEditorPageState::storedStateForMerge() const
{
    const Result<std::optional<VideoEditorStateModel>> found = m_stored.find(videoIdentifierForState());
    if (!found.isError())
        return found.data();
    logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error loading saved state for merge: ")
            + found.failure().message());
    return std::nullopt;
}

void VideoEditorPageState::keepFetchedOriginalAside()
{
    const QList<CaptionSegment> fresh =
        CaptionSegmentation::buildSegments(m_document.originalSourceWords(), m_document.wordsPerSegment());
    if (fresh.isEmpty())
        return;
    const std::optional<VideoEditorStateModel> stored = storedStateForMerge();
    const std::optional<QList<CaptionSegment>> saved = stored ? savedCaptions(*stored) : std::nullopt;
    m_document.keepOriginalAside(saved ? SavedCaptionMerge::apply(fresh, *saved, m_document.wordsPerSegment()).segments
                                       : fresh);
}

void VideoEditorPageState::mergeSavedCaptionEdits()
{
    if (m_document.segments().isEmpty() || !m_document.showingOriginal())
        return;
    const std::optional<VideoEditorStateModel> stored = storedStateForMerge();
    if (!stored)
        return;
    const std::optional<QList<CaptionSegment>> saved = savedCaptions(*stored);
    if (!saved)
        return;
    SavedCaptionMerge merge = SavedCaptionMerge::apply(m_document.segments(), *saved, m_document.wordsPerSegment());
    if (merge.replaced)
        m_document.replaceSegments(std::move(merge.segments)); // announced after the hidden set
    restoreHidden(stored->hiddenSegmentIndicesJson,
                  QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error parsing hidden segment indices: "));
    clearActiveMemo();
    emit hiddenChanged();
    if (merge.replaced) {
        announceSegments();
        logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Merged saved caption edits with fetched segments"));
    }
}

// ---------------------------------------------------------------------------------------------
// Style

void VideoEditorPageState::onStylingChanged(QRgb textColor, QRgb backgroundColor, std::optional<QRgb> activeWordColor,
                                            double fontSize, const QString &fontFamily)
{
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
    m_customFonts.append(font);
    m_style.fontFamily = font.familyName;
    clearActiveMemo();
    emit customFontsChanged();
    emit styleChanged();
    saveEditorState();
}

QCoro::Task<> VideoEditorPageState::initializeStylePresets()
{
    QPointer<VideoEditorPageState> self(this);
    const std::shared_ptr<StylePresetService> service = m_stylePresetService;
    if (!service)
        co_return;
    m_isLoadingStylePresets = true;
    try {
        QList<StylePreset> presets = co_await service->getStylePresets();
        if (!self)
            co_return;
        m_stylePresets = std::move(presets);
        m_isLoadingStylePresets = false;
        logLine(QStringLiteral("[VideoEditor._initializeStylePresets] Loaded %1 style presets").arg(m_stylePresets.size()));
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeStylePresets] Error loading style presets: ") + currentErrorText());
        if (self)
            m_isLoadingStylePresets = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Captions

void VideoEditorPageState::clearActiveMemo()
{
    m_activeCaption.forget();
}

void VideoEditorPageState::replaceSegments(QList<CaptionSegment> segments)
{
    m_document.replaceSegments(std::move(segments));
    announceSegments();
}

void VideoEditorPageState::announceSegments()
{
    clearActiveMemo();
    emit segmentsChanged();
}

void VideoEditorPageState::setLoadingCaptions(bool loading)
{
    if (m_isLoadingCaptions == loading)
        return;
    m_isLoadingCaptions = loading;
    emit loadingCaptionsChanged(loading);
}

std::optional<QString> VideoEditorPageState::effectiveTrackingKey() const
{
    if (isPresentText(m_serverTrackingKey))
        return m_serverTrackingKey;
    if (isPresentText(m_inputs.trackingKey))
        return m_inputs.trackingKey;
    return std::nullopt;
}

QCoro::Task<> VideoEditorPageState::initializeCaptions()
{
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
    QPointer<VideoEditorPageState> self(this);
    const std::optional<QString> key = trackingKey ? trackingKey : m_inputs.trackingKey;
    if (!key) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] No tracking key, skipping caption fetch"));
        co_return;
    }
    setLoadingCaptions(true);
    const std::shared_ptr<CaptionRepository> repository = m_captionRepository;
    const quint64 translationsChosenBefore = m_translationsChosen;
    try {
        const Result<CaptionRequestData> result = co_await repository->getCaptionStatusByTrackingKey(*key);
        if (!self)
            co_return;
        if (result.isError()) {
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] Failed to fetch caption status: ") + result.failure().message());
            setLoadingCaptions(false);
            co_return;
        }
        const CaptionRequestData &data = result.data();
        m_serverTrackingKey = data.trackingKey.isEmpty() ? *key : data.trackingKey;
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption status: id=%1, status=%2, trackingKey=%3, "
                               "captionsSentenced=%4, generatedCaptionSentenced=%5, generatedCaption=%6, translatedCaption=%7")
                    .arg(data.id, data.status, *m_serverTrackingKey, boolText(hasCaptionItems(data.captionsSentenced)),
                         boolText(hasCaptionItems(data.generatedCaptionSentenced)),
                         boolText(hasCaptionItems(data.generatedCaption)), boolText(hasCaptionItems(data.translatedCaption))));

        if (!m_document.takeSources(data)) {
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] No captions available yet, status: ") + data.status);
            setLoadingCaptions(false);
            replaceSegments({});
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared - no captions available"));
            co_return;
        }

        if (m_document.showingOriginal()) {
            if (!regroup(true))
                setLoadingCaptions(false); // a source without usable words keeps the segments as they are
            mergeSavedCaptionEdits();
            m_document.followOriginal();
        } else {
            // The user's translation, made while the captions loaded, stays on screen.
            keepFetchedOriginalAside();
            setLoadingCaptions(false);
        }
        // A translation the user chose after the fetch began is newer than the service's.
        if (m_translationsChosen == translationsChosenBefore)
            applyTranslationFromCaptionData(data);
        saveEditorState();
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Error fetching captions: ") + currentErrorText());
        if (self) {
            setLoadingCaptions(false);
            replaceSegments({});
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared due to error"));
        }
    }
}

QList<TimedCaptionWord> VideoEditorPageState::collectTimedWordsForActiveSource() const
{
    return m_document.sourceWords();
}

bool VideoEditorPageState::regroup(bool fromSource)
{
    if (!m_document.regroup(fromSource))
        return false;
    announceSegments();
    setLoadingCaptions(false);
    return true;
}

void VideoEditorPageState::applyWordsPerSegmentToCaptions()
{
    try {
        if (regroup(false))
            m_document.followOriginal();
    } catch (const std::exception &) {
        // A source the service sent in a shape we cannot read leaves the captions as they are.
        logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Error reading caption words: ")
                + currentErrorText());
    }
}

void VideoEditorPageState::applyTranslationFromCaptionData(const CaptionRequestData &data)
{
    if (!m_document.takeTranslation(data))
        return;
    emit translationChanged();
    if (!m_document.showingOriginal())
        applyWordsPerSegmentToCaptions();
}

void VideoEditorPageState::updateCaptionSegment(int index, const QString &text)
{
    if (!m_document.editSegment(index, text))
        return;
    announceSegments();
    m_document.followOriginal();
    saveEditorState();
    syncCaptionEditsToServer();
}

void VideoEditorPageState::syncCaptionEditsToServer()
{
    const std::optional<QString> key = effectiveTrackingKey();
    if (!key)
        return;
    CaptionSend send = m_document.snapshotForSend(*key);
    if (!send.original)
        emit translationChanged();
    m_sends.push(std::move(send), m_captionRepository);
}

void VideoEditorPageState::toggleSegmentVisibility(int index)
{
    m_document.hidden().toggle(index);
    clearActiveMemo();
    emit hiddenChanged();
    saveEditorState();
}

void VideoEditorPageState::updateWordsPerSegment(int wordsPerSegment)
{
    if (wordsPerSegment <= 0)
        return;
    m_document.setWordsPerSegment(wordsPerSegment);
    emit wordsPerSegmentChanged(wordsPerSegment);
    m_document.regroupKeptOriginal();
    regroupKeepingHiddenWords();
    saveEditorState();
}

void VideoEditorPageState::regroupKeepingHiddenWords()
{
    const QList<CaptionSegment> before = m_document.segments();
    applyWordsPerSegmentToCaptions();
    // Hidden captions are stored by position: the positions follow the words the user hid.
    if (m_document.hidden().regroup(before, m_document.segments())) {
        clearActiveMemo();
        emit hiddenChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Translation

void VideoEditorPageState::setTranslating(bool translating)
{
    if (m_document.setTranslating(translating))
        emit translationChanged();
}

void VideoEditorPageState::applyTranslationResult(const TranslateSrtData &data, const QString &languageCode)
{
    ++m_translationsChosen;
    m_sends.dropWaitingTranslations();
    m_document.takeTranslation(data, languageCode);
    clearActiveMemo();
    emit translationChanged();
    applyWordsPerSegmentToCaptions();
    saveEditorState();
}

void VideoEditorPageState::switchToTranslatedCaptions()
{
    if (!m_document.showTranslation())
        return;
    clearActiveMemo();
    emit translationChanged();
    applyWordsPerSegmentToCaptions();
    saveEditorState();
}

void VideoEditorPageState::keepShownCaptionsAsOriginal()
{
    m_document.keepShownCaptionsAsOriginal();
}

void VideoEditorPageState::switchToOriginalCaptions()
{
    m_document.showOriginal();
    clearActiveMemo();
    emit translationChanged();
    if (m_document.originalSegments().isEmpty()) {
        try {
            // With no original to rebuild, the translation must not stay on screen as the original;
            // nor is the empty list stored: the store still holds the original (it may be decoding).
            if (!regroup(true)) {
                replaceSegments({});
                return;
            }
        } catch (const std::exception &) {
            logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Error reading caption words: ")
                    + currentErrorText());
        }
    } else {
        replaceSegments(m_document.originalSegments());
    }
    saveEditorState();
}

// ---------------------------------------------------------------------------------------------
// Playback

QCoro::Task<> VideoEditorPageState::initializeVideo()
{
    QPointer<VideoEditorPageState> self(this);
    QString path = m_inputs.videoUrl.value_or(QString());
    const bool address = isNetworkAddress(path);
    // An empty key names no copy: a copy called ".mp4" would be shared by every such project.
    const std::optional<QString> identifier =
        isPresentText(m_inputs.trackingKey) ? m_inputs.trackingKey : std::nullopt;

    if (!address) {
        try {
            // Arguments are built before the co_await: temporaries inside an awaited call are
            // not safe with every compiler.
            std::optional<QString> storedPath;
            if (!path.isEmpty())
                storedPath = path;
            QCoro::Task<std::optional<QString>> resolving = VideoLocalStorage::resolvePath(storedPath, identifier);
            const std::optional<QString> found = co_await std::move(resolving);
            if (!self)
                co_return;
            if (found) {
                m_localVideoPath = *found;
                const bool moved = *found != path;
                path = *found;
                if (moved) {
                    co_await updateStoredVideoPath(path);
                    if (!self)
                        co_return;
                }
                logLine(QStringLiteral("[VideoEditor._initializeVideo] Resolved local video path: ") + path);
            } else {
                QCoro::Task<std::optional<QString>> persisting = VideoLocalStorage::ensurePersisted(path, identifier);
                const std::optional<QString> persisted = co_await std::move(persisting);
                if (!self)
                    co_return;
                if (persisted) {
                    m_localVideoPath = *persisted;
                    path = *persisted;
                    co_await updateStoredVideoPath(path);
                    if (!self)
                        co_return;
                    logLine(QStringLiteral("[VideoEditor._initializeVideo] Persisted video path: ") + path);
                }
            }
        } catch (const std::exception &) {
            logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR resolving local video: ") + currentErrorText());
            co_return;
        }
        const QFileInfo file(path);
        if (file.exists())
            logLine(QStringLiteral("[VideoEditor._initializeVideo] Local file exists, size: %1 bytes").arg(file.size()));
        else
            logLine(QStringLiteral("[VideoEditor._initializeVideo] WARNING: Local file does not exist!"));
    } else {
        const QString cached = VideoLocalStorage::cacheFileFor(path);
        const QFileInfo file(cached);
        if (file.exists() && file.isFile()) {
            logLine(QStringLiteral("[VideoEditor._initializeVideo] Using cached video: %1 (%2 bytes)").arg(cached).arg(file.size()));
            path = cached;
        } else {
            logLine(QStringLiteral("[VideoEditor._initializeVideo] No cached file found, using network URL"));
        }
    }

    const bool playAddress = address && isNetworkAddress(path);
    QCoro::Task<> opening = m_playback.open(path, playAddress);
    co_await std::move(opening);
}

QCoro::Task<> VideoEditorPageState::updateStoredVideoPath(QString path)
{
    if (!isPresentText(m_inputs.trackingKey) || !m_services.projects->isOpen())
        co_return;
    const Result<void> updated = m_services.projects->updateVideoPath(*m_inputs.trackingKey, path);
    if (updated.isError())
        logLine(QStringLiteral("[VideoEditor] Failed to update stored video path: ") + updated.failure().message());
}

void VideoEditorPageState::pollPosition()
{
    m_playback.pollPosition();
}

void VideoEditorPageState::copyDisplayPosition()
{
    m_playback.copyDisplayPosition();
}

std::optional<int> VideoEditorPageState::findActiveSegmentIndex(double t)
{
    return m_activeCaption.lookup(m_document.segments(), m_document.generation(), m_document.hidden().set(), t);
}

const CaptionSegment *VideoEditorPageState::findActiveSegment(double t)
{
    const std::optional<int> index = findActiveSegmentIndex(t);
    return index ? &captionSegments().at(*index) : nullptr;
}

void VideoEditorPageState::scrollToActiveSegment(double t)
{
    if (!m_playback.timelineScroller())
        return;
    if (const std::optional<int> index = findActiveSegmentIndex(t))
        scrollToSegmentIndex(*index);
}

double VideoEditorPageState::scrollTargetFor(int index, double viewportWidth)
{
    return EditorPlayback::scrollTargetFor(index, viewportWidth);
}

void VideoEditorPageState::scrollToSegmentIndex(int index)
{
    m_playback.scrollToCard(index, int(m_document.segments().size()));
}

QCoro::Task<> VideoEditorPageState::seekToTime(double t)
{
    return m_playback.seekTo(t);
}

QCoro::Task<> VideoEditorPageState::togglePlayPause()
{
    return m_playback.togglePlayPause();
}

QString VideoEditorPageState::formatTime(double secondsValue)
{
    return EditorPlayback::formatTime(secondsValue);
}

// ---------------------------------------------------------------------------------------------
// Render and release

void VideoEditorPageState::setRenderCompositor(std::shared_ptr<OverlayDirectCompositor> compositor)
{
    m_compositor = std::move(compositor);
}

void VideoEditorPageState::setRendering(bool rendering)
{
    if (m_isRendering == rendering)
        return;
    m_isRendering = rendering;
    emit renderingChanged(rendering);
}

void VideoEditorPageState::dispose()
{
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
