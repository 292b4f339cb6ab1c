#pragma once

#include "core/models/caption_segment.h"
#include "core/services/render/custom_caption_font.h"
#include "core/services/video/app_video_controller.h"
#include "core/utils/caption_painter.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/json.h"
#include "domain/models/video_editor_state_model.h"
#include "domain/repositories/caption_repository.h"
#include "presentation/features/video_editor/position_notifier.h"
#include "presentation/features/video_editor/state/active_caption_lookup.h"
#include "presentation/features/video_editor/state/caption_arrivals.h"
#include "presentation/features/video_editor/state/editor_playback.h"
#include "presentation/features/video_editor/state/editor_state_saver.h"
#include "presentation/features/video_editor/state/stored_editor_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class OverlayDirectCompositor;
class ProjectRepository;
class StylePresetService;
class VideoRepository;

// What opens the editor: all optional texts.
struct VideoEditorInputs
{
    std::optional<QString> thumbnail;        // an http(s) address or base64 image text
    std::optional<QString> videoUrl;         // a local path or an http(s) address
    std::optional<QString> captionRequestId; // only logged
    std::optional<QString> trackingKey;      // the project's key at the captioning service
};

// What the editor works with. Empty members are filled with the application's own services
// (the shared HTTP client and the application's projects); tests hand in their own.
struct VideoEditorServices
{
    std::shared_ptr<CaptionRepository> captionRepository;
    std::shared_ptr<VideoRepository> videoRepository;
    std::shared_ptr<StylePresetService> stylePresetService;
    std::shared_ptr<ProjectRepository> projects;
    VideoPlayerSettings playerSettings;
    std::chrono::milliseconds positionPollInterval{8};
    std::chrono::milliseconds displayInterval{33};
    std::chrono::milliseconds autoScrollInterval{500};
    // Changes are stored at most this long after they were made (zero: at once), so a dragged
    // slider or a run of edits writes a few times, not once per step.
    std::chrono::milliseconds saveDelay{250};
    // False: nothing starts on its own (no player, fetch or presets); tests call the steps.
    bool startWork = true;
};

// The caption editor's state and logic, apart from any widget.
//
// The editor screen (VideoEditorPage) and every piece plugged into it read and change the
// editor only through this object; none keeps a copy of its own beyond the value it edits.
// Every change ends with saveEditorState(), which stores the project's VideoEditorStateModel
// within services.saveDelay, and at once when the editor closes.
//
// How the pieces plugged into the editor use it:
// - Style (the side inspector and its sheets): read style() (text, background and active-word
//   colours as ARGB, size on the 1080 x 1920 canvas, family, vertical position 0..1) and
//   customFonts(); report changes with onStylingChanged(...) and onVerticalPositionChanged(v);
//   a loaded font file is announced with addCustomFont(font). Each call repaints at once;
//   listen to styleChanged() to refresh the shown values.
// - Words per segment: read wordsPerSegment() and captionSegments(); report a choice with
//   updateWordsPerSegment(n) (n of 0 or less is ignored). Listen to wordsPerSegmentChanged().
// - Caption text: the screen's edit buttons call the opener installed on the page
//   (VideoEditorPage::setCaptionEditOpener); the sheet reads captionSegments()[index], marks it
//   (markCaption) and confirms with updateMarkedCaption(mark, text), which edits that caption
//   wherever the captions that arrived meanwhile put it, saves and sends the edit to the service,
//   and is false when the caption no longer exists. Hiding is toggleSegmentVisibility(index); read hiddenSegmentIndices(). Each
//   version (original, translation) has its own hidden captions; a pick never changes which
//   words are hidden.
// - Translation: read showingOriginal(), hasTranslation(), translatedLanguage(),
//   translatedLanguageCode(), isTranslating(), originalSegments() and effectiveTrackingKey().
//   A request runs with setTranslating(true/false) around CaptionRepository::translateSrt
//   (captionRepository()); a result is taken with applyTranslationResult(data, code), false when
//   it holds no words (a failure); the chooser switches with switchToTranslatedCaptions() /
//   switchToOriginalCaptions().
//   translationChanged() tells every change of these.
// - Playback: views hold playback() (EditorPlayback) themselves: they play, pause and seek
//   through it, read its position notifiers and state, and attach the timeline's scroller.
//   findActiveSegmentIndex(t) tells which caption shows at t.
// - Render: inputs().videoUrl and localVideoPath() (the local copy found at start),
//   playback().controller() (null until created; pause it before rendering), captionSegments(),
//   hiddenSegmentIndices() (as a set: hiddenSegmentSet()), style() and playback().duration().
//   While a render runs, hand its compositor to setRenderCompositor() and call
//   setRendering(true/false); closing the editor cancels that compositor only while rendering.
//   videoRepository() and projects() are the editor's video and project repositories.
class VideoEditorPageState : public QObject
{
    Q_OBJECT
public:
    static constexpr QRgb kDefaultTextColor = CaptionStyle::kDefaultTextColor;
    static constexpr QRgb kDefaultBackgroundColor = CaptionStyle::kDefaultBackgroundColor;
    static constexpr double kDefaultFontSize = CaptionStyle::kDefaultFontSize;
    static constexpr const auto &kDefaultFontFamily = CaptionStyle::kDefaultFontFamily;
    static constexpr double kDefaultVerticalPosition = CaptionStyle::kDefaultVerticalPosition;
    static constexpr int kDefaultWordsPerSegment = CaptionSegmentation::kDefaultWordsPerSegment;
    static constexpr char kUnknownVideoKey[] = "unknown_video";

    VideoEditorPageState(VideoEditorInputs inputs, VideoEditorServices services, QObject *parent = nullptr);
    ~VideoEditorPageState() override;

    // Starts the screen's work in the fixed order: video, stored state, captions, presets.
    // Called by the constructor unless services.startWork is false.
    void start();

    const VideoEditorInputs &inputs() const { return m_inputs; }

    // ---- state key and persistence ----
    QString videoIdentifierForState() const;
    static QString videoIdentifier(const QString &text); // MD5 hex of the UTF-8 bytes
    // Stored now, or as soon as CaptionArrivals lets it be.
    void saveEditorState();
    bool isSavePending() const { return m_saver.isPending(); }
    // With decodeSegmentsOffThread the stored caption list is decoded on a worker and taken when
    // ready; everything else is restored at once. When each caption arrival is applied is
    // decided by CaptionArrivals.
    void loadEditorState(bool decodeSegmentsOffThread = false);

    // ---- style ----
    const CaptionStyle &style() const { return m_style; }
    void onStylingChanged(QRgb textColor, QRgb backgroundColor, std::optional<QRgb> activeWordColor,
                          double fontSize, const QString &fontFamily);
    void onVerticalPositionChanged(double verticalPosition);
    const QList<CustomCaptionFont> &customFonts() const { return m_customFonts; }
    void addCustomFont(const CustomCaptionFont &font);
    // Fetches the service's style presets, so that their cache is fresh; no view shows them.
    QCoro::Task<> initializeStylePresets();

    // ---- captions ----
    const QList<CaptionSegment> &captionSegments() const { return document().segments(); }
    // Bumped whenever the segment list is replaced or one of its segments changes: a segment is
    // "the same" as an earlier one when both its index and this generation are equal.
    quint64 segmentsGeneration() const { return document().generation(); }
    // The shown version's hidden captions; each version has its own.
    const QList<int> &hiddenSegmentIndices() const { return document().hidden().order(); }
    QSet<int> hiddenSegmentSet() const { return document().hidden().set(); }
    bool isHidden(int index) const { return document().hidden().contains(index); }
    bool isLoadingCaptions() const { return m_arrivals.isLoading(); }
    int wordsPerSegment() const { return document().wordsPerSegment(); }
    const std::optional<QString> &serverTrackingKey() const { return m_arrivals.serverTrackingKey(); }
    std::optional<QString> effectiveTrackingKey() const { return m_arrivals.effectiveTrackingKey(); }

    QCoro::Task<> initializeCaptions();
    QCoro::Task<> fetchCaptions(std::optional<QString> trackingKey = std::nullopt);
    void updateCaptionSegment(int index, const QString &text); // of the shown version
    CaptionMark markCaption(int index) const { return document().mark(index); }
    // False when the marked caption no longer exists (CaptionDocument::find): nothing changes.
    bool updateMarkedCaption(const CaptionMark &mark, const QString &text);
    void toggleSegmentVisibility(int index);
    // True while no caption send runs or waits; the probe outlives the editor, as sends do.
    std::function<bool()> captionSendsIdle() const { return m_arrivals.sendsIdle(); }
    void updateWordsPerSegment(int wordsPerSegment);

    // ---- translation ----
    bool showingOriginal() const { return document().showingOriginal(); }
    bool hasTranslation() const { return document().hasTranslation(); }
    const std::optional<QString> &translatedLanguage() const { return document().translatedLanguage(); }
    const std::optional<QString> &translatedLanguageCode() const { return document().translatedLanguageCode(); }
    const QList<CaptionSegment> &originalSegments() const { return document().originalSegments(); }
    bool isTranslating() const { return document().isTranslating(); }
    void setTranslating(bool translating);
    // A finished translation becomes the shown version (grouped and saved); a word of it said
    // while a hidden caption of the original is starts hidden. False when it holds no words.
    bool applyTranslationResult(const TranslateSrtData &data, const QString &languageCode);
    void switchToTranslatedCaptions();
    void switchToOriginalCaptions();

    // ---- playback ----
    // Finds the video (VideoSourceResolver) and opens it in playback().
    QCoro::Task<> initializeVideo();
    EditorPlayback &playback() { return m_playback; }
    const std::optional<QString> &localVideoPath() const { return m_localVideoPath; }

    // The caption shown at t: its index, or none. Only a shown caption (isShownCaption: neither
    // hidden nor blank) is ever active.
    std::optional<int> findActiveSegmentIndex(double t);
    const CaptionSegment *findActiveSegment(double t);

    // ---- render ----
    std::shared_ptr<CaptionRepository> captionRepository() const { return m_captionRepository; }
    std::shared_ptr<VideoRepository> videoRepository() const { return m_videoRepository; }
    std::shared_ptr<ProjectRepository> projects() const { return m_services.projects; }
    void setRenderCompositor(std::shared_ptr<OverlayDirectCompositor> compositor);
    bool isRendering() const { return m_isRendering; }
    void setRendering(bool rendering) { m_isRendering = rendering; }

    // Releases timers, player and compositor now (also done by the destructor).
    void dispose();

signals:
    void styleChanged();
    void segmentsChanged();
    void hiddenChanged();
    void loadingCaptionsChanged(bool loading);
    void wordsPerSegmentChanged(int wordsPerSegment);
    void translationChanged();
    void customFontsChanged();

private:
    const CaptionDocument &document() const { return m_arrivals.document(); }
    void writeEditorState(); // when CaptionArrivals says the store is due
    void clearActiveMemo();
    void announceCaptions(); // after the shown list or its hidden captions changed
    QCoro::Task<> updateStoredVideoPath(QString path);
    // While playing, the timeline follows the caption under the play head.
    void scrollToActiveSegment(double t);
    // A list replaced puts other captions at the timeline's old place: it shows the caption at
    // the play position again, or the shown one nearest it.
    void scrollToPlayPosition();

    VideoEditorInputs m_inputs;
    VideoEditorServices m_services;
    std::shared_ptr<CaptionRepository> m_captionRepository;
    std::shared_ptr<VideoRepository> m_videoRepository;
    std::shared_ptr<StylePresetService> m_stylePresetService;

    // playback
    EditorPlayback m_playback;
    std::optional<QString> m_localVideoPath;

    // captions
    StoredEditorState m_stored;
    EditorStateSaver m_saver;
    CaptionArrivals m_arrivals;

    // style
    CaptionStyle m_style;
    QList<CustomCaptionFont> m_customFonts;

    ActiveCaptionLookup m_activeCaption;

    // render
    std::shared_ptr<OverlayDirectCompositor> m_compositor;
    bool m_isRendering = false;
    bool m_disposed = false;
};

} // namespace quillet
