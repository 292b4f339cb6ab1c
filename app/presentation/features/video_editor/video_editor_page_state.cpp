#include "presentation/features/video_editor/video_editor_page_state.h"

#include "core/errors/error_code.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/video_source_resolver.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/log.h"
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
                                                         : ApplicationRepositories::stylePresets();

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
    if (m_storedList == StoredList::Decoding) {
        // Written once the stored list is in hand: a save now would store a grouping and hidden
        // captions that name a list not regrouped yet.
        m_saveWaitsForStoredList = true;
        return;
    }
    // The stored captions are always the original's, with its hidden captions, whichever version
    // shows: a reopened editor never mistakes a translation for edits of the original.
    m_saver.save({videoIdentifierForState(), {m_style, m_document.wordsPerSegment()}, m_document.originalHidden().order(),
                  m_document.originalSegments()});
}

void VideoEditorPageState::restoreHidden(const QString &text, const QString &errorPrefix)
{
    HiddenCaptions hidden = m_document.originalHidden();
    try {
        StoredEditorState::decodeHidden(text, hidden);
    } catch (const std::exception &) {
        logLine(errorPrefix + currentErrorText());
    }
    m_document.restoreOriginalHidden(std::move(hidden));
}

void VideoEditorPageState::loadEditorState(bool decodeSegmentsOffThread)
{
    m_storedList = StoredList::InHand; // unless a list is decoded below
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
    m_document.restoreWordsPerSegment(values.wordsPerSegment);
    clearActiveMemo();
    emit styleChanged();
    emit wordsPerSegmentChanged(m_document.wordsPerSegment());

    restoreHidden(stored->hiddenSegmentIndicesJson,
                  QStringLiteral("[VideoEditor._loadEditorState] Error parsing hidden segment indices: "));
    emit hiddenChanged();

    if (decodeSegmentsOffThread) {
        m_storedList = StoredList::Decoding;
        m_decodingJson = stored->captionSegmentsJson;
        m_decodingWordsPerSegment = values.wordsPerSegment;
        takeStoredListOffThread(stored->captionSegmentsJson, values.wordsPerSegment);
        return;
    }
    try {
        takeStoredList(StoredEditorState::decodeSegments(stored->captionSegmentsJson), stored->captionSegmentsJson,
                       values.wordsPerSegment);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + currentErrorText());
    }
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully"));
}

QCoro::Task<> VideoEditorPageState::takeStoredListOffThread(QString storedJson, int storedWordsPerSegment)
{
    QPointer<VideoEditorPageState> self(this);
    QCoro::Task<StoredEditorState::DecodedSegments> decoding = StoredEditorState::decodeSegmentsOffThread(storedJson);
    StoredEditorState::DecodedSegments decoded = co_await std::move(decoding);
    if (!self || m_storedList != StoredList::Decoding)
        co_return; // gone, or taken at once as the editor closed
    if (decoded.error) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + *decoded.error);
        takeStoredList({}, QString(), storedWordsPerSegment);
    } else {
        takeStoredList(std::move(decoded.segments), storedJson, storedWordsPerSegment);
    }
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully"));
}

void VideoEditorPageState::takeStoredListNow()
{
    if (m_storedList != StoredList::Decoding)
        return;
    const QSignalBlocker quiet(this); // the screen may be going: nothing is announced
    try {
        takeStoredList(StoredEditorState::decodeSegments(m_decodingJson), m_decodingJson, m_decodingWordsPerSegment);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + currentErrorText());
        takeStoredList({}, QString(), m_decodingWordsPerSegment);
    }
}

void VideoEditorPageState::takeStoredList(QList<CaptionSegment> segments, QString storedJson, int storedWordsPerSegment)
{
    const qsizetype count = segments.size();
    const bool regroup = storedWordsPerSegment != m_document.wordsPerSegment();
    m_storedList = StoredList::InHand;
    m_decodingJson.clear();
    m_document.takeStoredOriginal(std::move(segments), storedWordsPerSegment);
    if (!regroup && count > 0)
        m_stored.rememberEncoded(m_document.originalSegments(), storedJson); // the stored text already says this list
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Restored %1 caption segments").arg(count));
    bool save = std::exchange(m_saveWaitsForStoredList, false) || (regroup && count > 0);
    if (std::optional<WaitingFetch> waiting = std::exchange(m_waitingFetch, std::nullopt))
        save = applyFetched(waiting->data, waiting->takeTranslation) || save;
    announceCaptions();
    if (save)
        saveEditorState();
}

void VideoEditorPageState::readStoredListForFetch()
{
    m_storedList = StoredList::InHand;
    const Result<std::optional<VideoEditorStateModel>> found = m_stored.find(videoIdentifierForState());
    if (found.isError()) {
        logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error loading saved state for merge: ")
                + found.failure().message());
        return;
    }
    const std::optional<VideoEditorStateModel> &stored = found.data();
    if (!stored)
        return;
    restoreHidden(stored->hiddenSegmentIndicesJson,
                  QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error parsing hidden segment indices: "));
    try {
        // Laid over the fetched captions as they were saved.
        m_document.takeStoredOriginal(StoredEditorState::decodeSegments(stored->captionSegmentsJson),
                                      m_document.wordsPerSegment());
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error merging caption segments: ") + currentErrorText());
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
    const std::shared_ptr<StylePresetService> service = m_stylePresetService;
    if (!service)
        co_return;
    try {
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
    clearActiveMemo();
    emit segmentsChanged();
    emit hiddenChanged();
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
    std::optional<Result<CaptionRequestData>> answer;
    try {
        answer = co_await repository->getCaptionStatusByTrackingKey(*key);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Error fetching captions: ") + currentErrorText());
    }
    if (!self)
        co_return;
    if (!answer) {
        setLoadingCaptions(false);
        m_document.clearOriginal();
        announceCaptions();
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared due to error"));
        co_return;
    }
    if (answer->isError()) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Failed to fetch caption status: ") + answer->failure().message());
        setLoadingCaptions(false);
        co_return;
    }
    const CaptionRequestData &data = answer->data();
    m_serverTrackingKey = data.trackingKey.isEmpty() ? *key : data.trackingKey;
    logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption status: id=%1, status=%2, trackingKey=%3, "
                           "captionsSentenced=%4, generatedCaptionSentenced=%5, generatedCaption=%6, translatedCaption=%7")
                .arg(data.id, data.status, *m_serverTrackingKey, boolText(hasCaptionItems(data.captionsSentenced)),
                     boolText(hasCaptionItems(data.generatedCaptionSentenced)),
                     boolText(hasCaptionItems(data.generatedCaption)), boolText(hasCaptionItems(data.translatedCaption))));

    // A translation the user chose after the fetch began is newer than the service's.
    const bool takeTranslation = m_translationsChosen == translationsChosenBefore;
    if (m_storedList == StoredList::NotRead)
        readStoredListForFetch();
    if (m_storedList == StoredList::Decoding) {
        m_waitingFetch = WaitingFetch{data, takeTranslation}; // laid over the stored list when it arrives
        co_return;
    }
    const bool save = applyFetched(data, takeTranslation);
    announceCaptions();
    if (save)
        saveEditorState();
}

bool VideoEditorPageState::applyFetched(const CaptionRequestData &data, bool takeTranslation)
{
    try {
        if (!m_document.takeSources(data)) {
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] No captions available yet, status: ") + data.status);
            setLoadingCaptions(false);
            m_document.clearOriginal();
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared - no captions available"));
            return false;
        }
        // A source without usable words keeps the captions as they are.
        const std::optional<CaptionDocument::Laid> laid = m_document.layFetchedOriginal();
        if (laid && laid->merged)
            logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Merged saved caption edits with fetched segments"));
        if (takeTranslation && m_document.takeTranslation(data))
            emit translationChanged();
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Error fetching captions: ") + currentErrorText());
        setLoadingCaptions(false);
        m_document.clearOriginal();
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared due to error"));
        return false;
    }
    setLoadingCaptions(false);
    return true;
}

void VideoEditorPageState::updateCaptionSegment(int index, const QString &text)
{
    if (!m_document.editSegment(index, text))
        return;
    clearActiveMemo();
    emit segmentsChanged();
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
    m_document.toggleHidden(index);
    clearActiveMemo();
    emit hiddenChanged();
    saveEditorState();
}

void VideoEditorPageState::updateWordsPerSegment(int wordsPerSegment)
{
    if (!m_document.pickWordsPerSegment(wordsPerSegment))
        return;
    emit wordsPerSegmentChanged(wordsPerSegment);
    announceCaptions();
    saveEditorState();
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
    try {
        m_document.takeTranslation(data, languageCode);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Error reading caption words: ")
                + currentErrorText());
    }
    emit translationChanged();
    announceCaptions();
    saveEditorState();
}

void VideoEditorPageState::switchToTranslatedCaptions()
{
    if (!m_document.showTranslation())
        return;
    emit translationChanged();
    announceCaptions();
    saveEditorState();
}

void VideoEditorPageState::switchToOriginalCaptions()
{
    m_document.showOriginal();
    emit translationChanged();
    announceCaptions();
    saveEditorState();
}

// ---------------------------------------------------------------------------------------------
// Playback

QCoro::Task<> VideoEditorPageState::initializeVideo()
{
    QPointer<VideoEditorPageState> self(this);
    const QString given = m_inputs.videoUrl.value_or(QString());
    const bool address = isNetworkAddress(given);
    std::optional<QString> found;
    try {
        found = VideoSourceResolver::resolve({{given}, m_inputs.trackingKey});
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor._initializeVideo] ERROR resolving local video: ") + currentErrorText());
        co_return;
    }
    QString path = found.value_or(given); // nothing found: the player reports the missing file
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

    QCoro::Task<> opening = m_playback.open(path, isNetworkAddress(path));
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
        m_playback.scrollToCard(*index, int(m_document.segments().size()));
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
    // A stored list still decoding is taken now, so that the choices waiting for it are stored.
    takeStoredListNow();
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
