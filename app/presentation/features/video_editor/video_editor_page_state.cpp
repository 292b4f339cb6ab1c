#include "presentation/features/video_editor/video_editor_page_state.h"

#include "core/constants/caption_languages.h"
#include "core/errors/app_exception.h"
#include "core/errors/error_code.h"
#include "core/services/database_service.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/style_preset_service.h"
#include "core/services/video_local_storage.h"
#include "core/utils/caption_layout.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/caption_srt_utils.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "store_model.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QtConcurrent>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillet {

namespace {

QString errorText(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppException *>(&error))
        return app->toString();
    return QString::fromUtf8(error.what());
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool hasItems(const std::optional<Json> &list)
{
    return list && !list->is_null() && !list->empty();
}

bool isPresentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

QList<CaptionSegment> decodeSegments(const QString &text)
{
    const Json list = json::parse(text);
    json::requireArray(list, "caption segments");
    QList<CaptionSegment> segments;
    segments.reserve(qsizetype(list.size()));
    for (const Json &item : list)
        segments.append(CaptionSegment::fromJson(item));
    return segments;
}

QString encodeSegments(const QList<CaptionSegment> &segments)
{
    Json list = Json::array();
    for (const CaptionSegment &segment : segments)
        list.push_back(segment.toJson());
    return json::dumpString(list);
}

// The words of captions as they stand; a caption without word times (a cleared one has none)
// contributes its text spread over its span.
QList<TimedCaptionWord> wordsOf(const QList<CaptionSegment> &segments)
{
    QList<TimedCaptionWord> words;
    for (const CaptionSegment &segment : segments)
        words += segment.words().isEmpty() ? segment.withEditedText(segment.text()).words() : segment.words();
    return words;
}

// Whether a saved caption holds the same words as a fresh one: its edges lie nearer to the
// fresh caption's first and last word than to their neighbours, so laying it over the fresh one
// neither repeats a neighbour's word nor loses one of its own. words is the fresh captions'
// words in order; [first, last] the fresh caption's range in it.
bool holdsSameWords(const CaptionSegment &saved, const QList<TimedCaptionWord> &words, qsizetype first,
                    qsizetype last)
{
    const auto nearest = [&](double edge, qsizetype at, double TimedCaptionWord::*field) {
        const double distance = std::abs(edge - words.at(at).*field);
        if (!(distance < 0.1))
            return false;
        for (qsizetype other : {at - 1, at + 1}) {
            if (other >= 0 && other < words.size() && !(distance < std::abs(edge - words.at(other).*field)))
                return false;
        }
        return true;
    };
    return nearest(saved.start(), first, &TimedCaptionWord::start) && nearest(saved.end(), last, &TimedCaptionWord::end);
}

void logLine(const QString &text)
{
    Log::line(text);
}

} // namespace

VideoEditorPageState::VideoEditorPageState(VideoEditorInputs inputs, VideoEditorServices services, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_services(std::move(services))
    , m_playback({m_services.playerSettings, m_services.positionPollInterval, m_services.displayInterval,
                  m_services.autoScrollInterval})
{
    if (!m_services.database)
        m_services.database = &DatabaseService::instance();
    m_captionRepository = m_services.captionRepository
        ? m_services.captionRepository
        : std::make_shared<CaptionRepositoryImpl>(HttpClient::instance(), *m_services.database);
    m_videoRepository = m_services.videoRepository
        ? m_services.videoRepository
        : std::make_shared<VideoRepositoryImpl>(HttpClient::instance(), *m_services.database);
    m_stylePresetService = m_services.stylePresetService ? m_services.stylePresetService
                                                         : std::make_shared<StylePresetService>();

    m_style.textColor = kDefaultTextColor;
    m_style.backgroundColor = kDefaultBackgroundColor;
    m_style.activeWordColor = std::nullopt;
    m_style.fontSize = kDefaultFontSize;
    m_style.fontFamily = QString::fromLatin1(kDefaultFontFamily);
    m_style.verticalPosition = kDefaultVerticalPosition;

    connect(&m_playback, &EditorPlayback::videoStateChanged, this, &VideoEditorPageState::videoStateChanged);
    connect(&m_playback, &EditorPlayback::playingChanged, this, &VideoEditorPageState::playingChanged);
    connect(&m_playback, &EditorPlayback::durationChanged, this, &VideoEditorPageState::durationChanged);
    connect(&m_playback, &EditorPlayback::followDue, this, &VideoEditorPageState::scrollToActiveSegment);
    m_styleSaveTimer.setSingleShot(true);
    m_styleSaveTimer.setInterval(m_services.styleSaveDelay);
    connect(&m_styleSaveTimer, &QTimer::timeout, this, &VideoEditorPageState::saveEditorState);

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

DatabaseService &VideoEditorPageState::database() const
{
    return *m_services.database;
}

// ---------------------------------------------------------------------------------------------
// State key and persistence

QString VideoEditorPageState::videoIdentifier(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString VideoEditorPageState::videoIdentifierForState() const
{
    if (isPresentText(m_inputs.trackingKey))
        return *m_inputs.trackingKey;
    if (isPresentText(m_inputs.videoUrl))
        return videoIdentifier(*m_inputs.videoUrl);
    return QString::fromLatin1(kUnknownVideoKey);
}

std::optional<VideoEditorStateModel> VideoEditorPageState::findStoredState(const QString &key) const
{
    return database()
        .box<VideoEditorStateModel>()
        .query(VideoEditorStateModel_::videoIdentifier.equals(key))
        .findFirst();
}

void VideoEditorPageState::saveEditorState()
{
    m_styleSaveTimer.stop(); // this save holds the latest style
    const QString key = videoIdentifierForState();
    try {
        // The stored captions are always the original language's: while the translation is
        // shown, its original copy is written, so a reopened editor never mistakes a
        // translation for edits of the original.
        const QList<CaptionSegment> &segments = m_showingOriginal ? m_captionSegments : m_originalSegments;
        Json hidden = Json::array();
        for (int index : m_hiddenOrder)
            hidden.push_back(index);
        const QString hiddenJson = json::dumpString(hidden);
        if (segments.constData() != m_encodedSegments.constData() || segments.size() != m_encodedSegments.size()) {
            m_encodedSegmentsJson = encodeSegments(segments);
            m_encodedSegments = segments;
        }
        QString segmentsJson = m_encodedSegmentsJson;

        Box<VideoEditorStateModel> box = database().box<VideoEditorStateModel>();
        const std::optional<VideoEditorStateModel> existing =
            box.query(VideoEditorStateModel_::videoIdentifier.equals(key)).findFirst();
        // No captions to hand (none yet, a failed fetch, a translation without its original)
        // never wipes captions stored earlier: the user cannot delete captions.
        if (segments.isEmpty() && existing) {
            try {
                if (!decodeSegments(existing->captionSegmentsJson).isEmpty())
                    segmentsJson = existing->captionSegmentsJson;
            } catch (const std::exception &) {
                // an unreadable stored list is not worth keeping
            }
        }

        const QDateTime now = Clock::now();
        VideoEditorStateModel record(key, qint64(quint32(m_style.textColor)), qint64(quint32(m_style.backgroundColor)),
                                     m_style.fontSize, m_style.fontFamily, m_style.verticalPosition,
                                     m_wordsPerSegment, hiddenJson, segmentsJson,
                                     existing ? existing->createdAt : now, now,
                                     m_style.activeWordColor ? std::optional<qint64>(qint64(quint32(*m_style.activeWordColor)))
                                                             : std::nullopt);
        record.id = existing ? existing->id : 0;
        box.put(record);
        logLine(QStringLiteral("[VideoEditor._saveEditorState] Saved editor state for video: ") + key);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[VideoEditor._saveEditorState] Error saving editor state: ") + errorText(error));
    }
}

bool VideoEditorPageState::restoreHidden(const QString &text, const QString &errorPrefix)
{
    try {
        const Json list = json::parse(text);
        json::requireArray(list, "hidden segment indices");
        m_hiddenOrder.clear();
        m_hidden.clear();
        for (const Json &item : list) {
            if (!item.is_number_integer())
                throw JsonFormatError("hidden segment index is not an integer: " + item.dump());
            const auto value = item.get<std::int64_t>();
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                throw JsonFormatError("hidden segment index out of range: " + item.dump());
            const int index = int(value);
            if (!m_hidden.contains(index)) {
                m_hidden.insert(index);
                m_hiddenOrder.append(index);
            }
        }
        return true;
    } catch (const std::exception &error) {
        logLine(errorPrefix + errorText(error));
        return false;
    }
}

void VideoEditorPageState::loadEditorState(bool decodeSegmentsOffThread)
{
    const QString key = videoIdentifierForState();
    try {
        const std::optional<VideoEditorStateModel> stored = findStoredState(key);
        if (!stored) {
            logLine(QStringLiteral("[VideoEditor._loadEditorState] No saved state found for video: ") + key);
            return;
        }

        m_style.textColor = QRgb(quint32(stored->textColor));
        m_style.backgroundColor = QRgb(quint32(stored->backgroundColor));
        m_style.activeWordColor = stored->activeWordColor ? std::optional<QRgb>(QRgb(quint32(*stored->activeWordColor)))
                                                          : std::nullopt;
        m_style.fontSize = std::isfinite(stored->fontSize) ? CaptionLayout::clampFontSize(stored->fontSize)
                                                           : kDefaultFontSize;
        const QString family = stored->fontFamily;
        m_style.fontFamily = family.isEmpty() || family == QLatin1String("IRANSans") || family == QLatin1String("Estedad")
            ? QString::fromLatin1(kDefaultFontFamily)
            : family;
        // The style controls work in 0..1; a record from elsewhere may hold anything.
        m_style.verticalPosition = std::isfinite(stored->verticalPosition)
            ? std::clamp(stored->verticalPosition, 0.0, 1.0)
            : kDefaultVerticalPosition;
        m_wordsPerSegment = stored->wordsPerSegment < 1
            ? kDefaultWordsPerSegment
            : int(std::min<qint64>(stored->wordsPerSegment, std::numeric_limits<int>::max()));
        clearActiveMemo();
        emit styleChanged();
        emit wordsPerSegmentChanged(m_wordsPerSegment);

        restoreHidden(stored->hiddenSegmentIndicesJson,
                      QStringLiteral("[VideoEditor._loadEditorState] Error parsing hidden segment indices: "));
        emit hiddenChanged();

        if (decodeSegmentsOffThread) {
            restoreSegmentsOffThread(stored->captionSegmentsJson);
            return;
        }
        try {
            restoreSegments(decodeSegments(stored->captionSegmentsJson), stored->captionSegmentsJson);
        } catch (const std::exception &error) {
            logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + errorText(error));
        }
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully"));
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error loading editor state: ") + errorText(error));
    }
}

void VideoEditorPageState::restoreSegments(QList<CaptionSegment> segments, const QString &storedJson)
{
    const qsizetype count = segments.size();
    replaceSegments(std::move(segments));
    m_encodedSegments = m_captionSegments; // the stored text already says this list
    m_encodedSegmentsJson = storedJson;
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Restored %1 caption segments").arg(count));
}

QCoro::Task<> VideoEditorPageState::restoreSegmentsOffThread(QString storedJson)
{
    // Thousands of captions take long enough to decode to stall the opening screen.
    QPointer<VideoEditorPageState> self(this);
    const quint64 generation = m_segmentsGeneration;
    struct Decoded
    {
        QList<CaptionSegment> segments;
        std::optional<QString> error;
    };
    QFuture<Decoded> decoding = QtConcurrent::run([storedJson] {
        try {
            return Decoded{decodeSegments(storedJson), std::nullopt};
        } catch (const std::exception &error) {
            return Decoded{{}, errorText(error)};
        }
    });
    Decoded decoded = co_await std::move(decoding);
    if (!self)
        co_return;
    if (decoded.error)
        logLine(QStringLiteral("[VideoEditor._loadEditorState] Error parsing caption segments: ") + *decoded.error);
    else if (m_segmentsGeneration == generation) // captions set meanwhile (a fetch) are newer
        restoreSegments(std::move(decoded.segments), storedJson);
    logLine(QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully"));
}

void VideoEditorPageState::mergeSavedCaptionEdits()
{
    if (m_captionSegments.isEmpty() || !m_showingOriginal)
        return;
    std::optional<VideoEditorStateModel> stored;
    try {
        stored = findStoredState(videoIdentifierForState());
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error loading saved state for merge: ")
                + errorText(error));
        return;
    }
    if (!stored)
        return;

    bool replaced = false;
    bool failed = false;
    try {
        const QList<CaptionSegment> saved = decodeSegments(stored->captionSegmentsJson);
        QList<TimedCaptionWord> freshWords;
        QList<qsizetype> firstWord;
        for (const CaptionSegment &fresh : std::as_const(m_captionSegments)) {
            firstWord.append(freshWords.size());
            freshWords += fresh.words();
        }
        const qsizetype common = std::min(saved.size(), m_captionSegments.size());
        for (qsizetype i = 0; i < common; ++i) {
            const CaptionSegment &fresh = m_captionSegments.at(i);
            const CaptionSegment &kept = saved.at(i);
            // A saved caption of another grouping (the words per segment changed since it was
            // stored) would show some words twice or not at all: it keeps the fresh caption.
            const qsizetype first = firstWord.at(i);
            if (fresh.words().isEmpty() || !holdsSameWords(kept, freshWords, first, first + fresh.words().size() - 1))
                continue;
            if (fresh.text() == kept.text())
                continue;
            QList<TimedCaptionWord> words =
                kept.words().isEmpty() ? fresh.withEditedText(kept.text()).words() : kept.words();
            m_captionSegments[i] = CaptionSegment(kept.text(), fresh.start(), fresh.end(), std::move(words));
            replaced = true;
        }
    } catch (const std::exception &error) {
        failed = true;
        logLine(QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error merging caption segments: ") + errorText(error));
    }
    if (!failed) {
        restoreHidden(stored->hiddenSegmentIndicesJson,
                      QStringLiteral("[VideoEditor._mergeSavedCaptionEdits] Error parsing hidden segment indices: "));
        clearActiveMemo();
        emit hiddenChanged();
    }
    if (replaced) {
        ++m_segmentsGeneration;
        clearActiveMemo();
        emit segmentsChanged();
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
    scheduleStyleSave();
}

void VideoEditorPageState::onVerticalPositionChanged(double verticalPosition)
{
    m_style.verticalPosition = verticalPosition;
    emit styleChanged();
    scheduleStyleSave();
}

void VideoEditorPageState::scheduleStyleSave()
{
    // Not restarted by later changes: a long drag is still stored every delay.
    if (m_services.styleSaveDelay.count() <= 0)
        saveEditorState();
    else if (!m_styleSaveTimer.isActive())
        m_styleSaveTimer.start();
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
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[VideoEditor._initializeStylePresets] Error loading style presets: ") + errorText(error));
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
    m_captionSegments = std::move(segments);
    ++m_segmentsGeneration;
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
        if (m_inputs.videoUrl && !m_inputs.videoUrl->startsWith(QLatin1String("http"))) {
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
                    .arg(data.id, data.status, *m_serverTrackingKey, boolText(hasItems(data.captionsSentenced)),
                         boolText(hasItems(data.generatedCaptionSentenced)), boolText(hasItems(data.generatedCaption)),
                         boolText(hasItems(data.translatedCaption))));

        if (hasItems(data.captionsSentenced)) {
            m_sentencedCaptions = data.captionsSentenced;
            m_wordCaptions.reset();
        } else if (hasItems(data.generatedCaptionSentenced)) {
            m_sentencedCaptions = data.generatedCaptionSentenced;
            m_wordCaptions.reset();
        } else if (hasItems(data.generatedCaption)) {
            m_wordCaptions = data.generatedCaption;
            m_sentencedCaptions.reset();
        } else {
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] No captions available yet, status: ") + data.status);
            setLoadingCaptions(false);
            replaceSegments({});
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared - no captions available"));
            co_return;
        }

        if (!regroup(true))
            setLoadingCaptions(false); // a source without usable words keeps the segments as they are
        mergeSavedCaptionEdits();
        if (m_showingOriginal)
            m_originalSegments = m_captionSegments;
        applyTranslationFromCaptionData(data);
        saveEditorState();
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[VideoEditor._fetchCaptions] Error fetching captions: ") + errorText(error));
        if (self) {
            setLoadingCaptions(false);
            replaceSegments({});
            logLine(QStringLiteral("[VideoEditor._fetchCaptions] Caption segments cleared due to error"));
        }
    }
}

QList<TimedCaptionWord> VideoEditorPageState::collectTimedWordsForActiveSource() const
{
    const std::optional<Json> &sentences =
        !m_showingOriginal && hasItems(m_translatedCaptions) ? m_translatedCaptions : m_sentencedCaptions;
    if (hasItems(sentences))
        return CaptionSegmentation::wordsFromSentenced(*sentences);
    if (m_showingOriginal && hasItems(m_wordCaptions))
        return CaptionSegmentation::wordsFromWordCaptions(*m_wordCaptions);
    return {};
}

QList<TimedCaptionWord> VideoEditorPageState::wordsAsEdited() const
{
    // The translation's source follows its edits; the original's edits live in its captions.
    if (m_showingOriginal && !m_captionSegments.isEmpty())
        return wordsOf(m_captionSegments);
    return collectTimedWordsForActiveSource();
}

bool VideoEditorPageState::regroup(bool fromSource)
{
    const QList<TimedCaptionWord> words = fromSource ? collectTimedWordsForActiveSource() : wordsAsEdited();
    if (words.isEmpty()) {
        logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] No caption words available"));
        return false;
    }
    const int perSegment = m_wordsPerSegment > 0 ? m_wordsPerSegment : kDefaultWordsPerSegment;
    QList<CaptionSegment> segments = CaptionSegmentation::buildSegments(words, perSegment);
    logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Created %1 segments from %2 words (%3 per segment, original=%4)")
                .arg(segments.size())
                .arg(words.size())
                .arg(perSegment)
                .arg(boolText(m_showingOriginal)));
    replaceSegments(std::move(segments));
    setLoadingCaptions(false);
    return true;
}

void VideoEditorPageState::applyWordsPerSegmentToCaptions()
{
    try {
        if (regroup(false) && m_showingOriginal)
            m_originalSegments = m_captionSegments;
    } catch (const std::exception &error) {
        // A source the service sent in a shape we cannot read leaves the captions as they are.
        logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Error reading caption words: ")
                + errorText(error));
    }
}

void VideoEditorPageState::applyTranslationFromCaptionData(const CaptionRequestData &data)
{
    if (!hasItems(data.translatedCaption))
        return;
    m_translatedCaptions = data.translatedCaption;
    m_translatedLanguage = data.translatedLanguage;
    if (data.translatedLanguage)
        m_translatedLanguageCode = CaptionLanguages::codeForName(*data.translatedLanguage);
    emit translationChanged();
    if (!m_showingOriginal)
        applyWordsPerSegmentToCaptions();
}

void VideoEditorPageState::updateCaptionSegment(int index, const QString &text)
{
    if (index < 0 || index >= m_captionSegments.size())
        return;
    m_captionSegments[index] = m_captionSegments.at(index).withEditedText(text);
    ++m_segmentsGeneration;
    clearActiveMemo();
    emit segmentsChanged();
    if (m_showingOriginal)
        m_originalSegments = m_captionSegments;
    saveEditorState();
    syncCaptionEditsToServer();
}

void VideoEditorPageState::syncCaptionEditsToServer()
{
    const std::optional<QString> key = effectiveTrackingKey();
    if (!key)
        return;
    // The list sent and the local copy are the same snapshot, taken now: switching versions
    // while a send waits cannot put one version's text into the other.
    CaptionSend send{*key, m_showingOriginal, CaptionSrtUtils::segmentsToSentencedCaptions(m_captionSegments),
                     m_translatedLanguage};
    if (send.original) {
        m_originalSegments = m_captionSegments;
    } else {
        m_translatedCaptions = send.sentences;
        emit translationChanged();
    }
    // One send at a time; a newer list of the same version replaces one still waiting, so an
    // older list never reaches the service after a newer one.
    auto waiting = std::find_if(m_sends->waiting.begin(), m_sends->waiting.end(), [&](const CaptionSend &queued) {
        return queued.original == send.original && queued.trackingKey == send.trackingKey;
    });
    if (waiting != m_sends->waiting.end())
        *waiting = std::move(send);
    else
        m_sends->waiting.push_back(std::move(send));
    if (!m_sends->running)
        runCaptionSends(m_sends, m_captionRepository);
}

QCoro::Task<> VideoEditorPageState::runCaptionSends(std::shared_ptr<SendQueue> queue,
                                                    std::shared_ptr<CaptionRepository> repository)
{
    // Touches only the queue and the repository: a closed editor's last edits still arrive.
    queue->running = true;
    while (!queue->waiting.empty()) {
        CaptionSend send = std::move(queue->waiting.front());
        queue->waiting.pop_front();
        CaptionStateChanges changes;
        if (send.original) {
            changes.correctedSentences = std::move(send.sentences);
        } else {
            changes.translatedCaption = std::move(send.sentences);
            changes.translatedLanguage = send.translatedLanguage;
        }
        co_await repository->saveCaptionState(send.trackingKey, std::move(changes)); // the outcome is not shown
    }
    queue->running = false;
}

void VideoEditorPageState::toggleSegmentVisibility(int index)
{
    if (m_hidden.remove(index)) {
        m_hiddenOrder.removeOne(index);
    } else {
        m_hidden.insert(index);
        m_hiddenOrder.append(index);
    }
    clearActiveMemo();
    emit hiddenChanged();
    saveEditorState();
}

void VideoEditorPageState::updateWordsPerSegment(int wordsPerSegment)
{
    if (wordsPerSegment <= 0)
        return;
    m_wordsPerSegment = wordsPerSegment;
    emit wordsPerSegmentChanged(wordsPerSegment);
    // The original kept aside while the translation shows is regrouped too: it is what the
    // store holds next to this value.
    if (!m_showingOriginal) {
        const QList<TimedCaptionWord> original = wordsOf(m_originalSegments);
        if (!original.isEmpty())
            m_originalSegments = CaptionSegmentation::buildSegments(original, wordsPerSegment);
    }
    applyWordsPerSegmentToCaptions();
    saveEditorState();
}

// ---------------------------------------------------------------------------------------------
// Translation

void VideoEditorPageState::setTranslating(bool translating)
{
    if (m_isTranslating == translating)
        return;
    m_isTranslating = translating;
    emit translationChanged();
}

void VideoEditorPageState::applyTranslationResult(const TranslateSrtData &data, const QString &languageCode)
{
    m_translatedCaptions = data.translatedCaption;
    m_translatedLanguage = data.translatedLanguage;
    m_translatedLanguageCode = languageCode;
    m_showingOriginal = false;
    clearActiveMemo();
    emit translationChanged();
    applyWordsPerSegmentToCaptions();
    saveEditorState();
}

void VideoEditorPageState::switchToTranslatedCaptions()
{
    if (!hasItems(m_translatedCaptions))
        return;
    m_showingOriginal = false;
    clearActiveMemo();
    emit translationChanged();
    applyWordsPerSegmentToCaptions();
    saveEditorState();
}

void VideoEditorPageState::keepShownCaptionsAsOriginal()
{
    if (m_showingOriginal && m_originalSegments.isEmpty())
        m_originalSegments = m_captionSegments;
}

void VideoEditorPageState::switchToOriginalCaptions()
{
    m_showingOriginal = true;
    clearActiveMemo();
    emit translationChanged();
    if (m_originalSegments.isEmpty()) {
        try {
            regroup(true);
        } catch (const std::exception &error) {
            logLine(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Error reading caption words: ")
                    + errorText(error));
        }
    } else {
        replaceSegments(m_originalSegments);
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
    if (!isPresentText(m_inputs.trackingKey) || !database().isOpen())
        co_return;
    const QString key = *m_inputs.trackingKey;
    try {
        Box<MediaModel> media = database().box<MediaModel>();
        for (MediaModel record : media.query(MediaModel_::trackingKey.equals(key)).find()) {
            if (record.filePath == path)
                continue;
            record.filePath = path;
            record.updatedAt = Clock::now();
            media.put(record);
        }
        Box<CaptionRequestModel> requests = database().box<CaptionRequestModel>();
        for (CaptionRequestModel record : requests.query(CaptionRequestModel_::trackingKey.equals(key)).find()) {
            if (record.localVideoFilePath == path)
                continue;
            record.localVideoFilePath = path;
            record.localUpdatedAt = Clock::now();
            requests.put(record);
        }
    } catch (const std::exception &) {
        logLine(QStringLiteral("[VideoEditor] Failed to update stored video path: ") + currentErrorText());
    }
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
    return m_activeCaption.lookup(m_captionSegments, m_segmentsGeneration, m_hidden, t);
}

const CaptionSegment *VideoEditorPageState::findActiveSegment(double t)
{
    const std::optional<int> index = findActiveSegmentIndex(t);
    return index ? &m_captionSegments.at(*index) : nullptr;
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
    m_playback.scrollToCard(index, int(m_captionSegments.size()));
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
    if (m_disposed)
        return;
    // A style change still waiting is stored before anything is released.
    if (m_styleSaveTimer.isActive())
        saveEditorState();
    m_disposed = true;
    m_playback.dispose();
    // Only a render still running is the editor's own FFmpeg work; a finished one leaves other
    // screens' FFmpeg work alone.
    if (m_compositor && m_isRendering)
        m_compositor->cancel();
}

} // namespace quillet
