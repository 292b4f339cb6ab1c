#include "presentation/features/video_editor/editor_sheets.h"

#include "core/services/render/custom_caption_font_service.h"
#include "core/utils/log.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_control.h"
#include "presentation/features/video_editor/style/full_style_bottom_sheet.h"
#include "presentation/features/video_editor/video_editor_page.h"

#include <QEvent>

#include <exception>

namespace quillet {

namespace {

constexpr int kSectionIntervalMs = 16;
// The sections wait for the page's first picture, or this long when it is not painted.
constexpr int kSectionsWaitForPaintMs = 200;

} // namespace

EditorSheets::EditorSheets(VideoEditorPage *page)
    : QObject(page)
    , m_page(page)
    , m_state(page->state())
{
    setObjectName(QStringLiteral("editorSheets"));
    page->installEventFilter(this);
    page->setCaptionEditOpener([this](int index) { showCaptionEditBottomSheet(index); });
    // A section a frame: built while the editor opens, they share its turns with the video's
    // first frame and the captions' arrival rather than stacking up before them.
    connect(&m_sectionTimer, &QTimer::timeout, this, &EditorSheets::buildNextInspectorSection);
}

EditorSheets *EditorSheets::install(VideoEditorPage *page)
{
    auto *sheets = new EditorSheets(page);
    if (const AppLocalizations *texts = AppLocalizations::of(page))
        sheets->buildSoon(*texts);
    return sheets;
}

bool EditorSheets::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && m_sectionsWaitForPaint && event->type() == QEvent::Paint) {
        // Started once the first picture is done, so the first section does not add its turn
        // to the one that draws the whole window.
        m_sectionsWaitForPaint = false;
        QTimer::singleShot(0, this, [this] {
            if (!isComplete())
                m_sectionTimer.start(kSectionIntervalMs);
        });
    }
    if (watched == m_page && !m_texts) {
        if (event->type() == QEvent::ParentChange) {
            if (const AppLocalizations *texts = AppLocalizations::of(m_page))
                buildSoon(*texts);
        } else if (event->type() == QEvent::Polish) {
            // Just before the page is first shown and laid out: what is built now is laid out
            // and shown with it, instead of laying the whole page out again in a later turn.
            // Outside any application frame the editor speaks Persian, as its own texts do.
            const AppLocalizations *texts = AppLocalizations::of(m_page);
            build(texts ? *texts : lookupAppLocalizations(QStringLiteral("fa")));
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditorSheets::buildSoon(const AppLocalizations &texts)
{
    // Placed in a frame before it is shown: built in the next turn, unless the page is shown
    // first.
    if (m_buildQueued)
        return;
    m_buildQueued = true;
    QTimer::singleShot(0, this, [this, texts = &texts] { build(*texts); });
}

void EditorSheets::build(const AppLocalizations &texts)
{
    if (m_texts || !m_state)
        return;
    m_texts = &texts;
    VideoEditorPageState *state = m_state;

    m_control = new WordsPerSegmentControl(texts);
    m_page->setWordsPerSegmentControl(m_control);
    connect(state, &VideoEditorPageState::wordsPerSegmentChanged, this, &EditorSheets::refreshWordsPerSegment);
    connect(state, &VideoEditorPageState::segmentsChanged, this, &EditorSheets::refreshWordsPerSegment);
    refreshWordsPerSegment();

    m_styleSheet = new FullStyleBottomSheet(texts, nullptr, FullStyleBottomSheet::Building::InSteps);
    m_styleSheet->setOnStylingChanged([state = m_state](QRgb text, QRgb background, std::optional<QRgb> activeWord,
                                                       double size, const QString &family) {
        if (state)
            state->onStylingChanged(text, background, activeWord, size, family);
    });
    m_styleSheet->setOnVerticalPositionChanged([state = m_state](double position) {
        if (state)
            state->onVerticalPositionChanged(position);
    });
    m_styleSheet->setOnUploadCustomFont([this] { uploadCustomFont(); });
    m_page->setStyleInspector(m_styleSheet);
    connect(state, &VideoEditorPageState::styleChanged, this, &EditorSheets::refreshStyle);
    connect(state, &VideoEditorPageState::customFontsChanged, this, &EditorSheets::refreshStyle);
    refreshStyle();
    m_sectionsWaitForPaint = true;
    m_sectionTimer.start(kSectionsWaitForPaintMs);
}

void EditorSheets::buildNextInspectorSection()
{
    m_sectionsWaitForPaint = false;
    m_sectionTimer.setInterval(kSectionIntervalMs);
    if (m_styleSheet->buildNextSection())
        return;
    m_sectionTimer.stop();
    // The sections came after the control; the keyboard still reaches the control after the
    // inspector, as when both are built at once.
    QWidget::setTabOrder(m_styleSheet->lastTabStop(), m_control);
}

bool EditorSheets::isComplete() const
{
    return m_control && m_styleSheet && m_styleSheet->isComplete();
}

void EditorSheets::refreshStyle()
{
    if (!m_state || !m_styleSheet)
        return;
    m_styleSheet->setInputs(m_state->style(), m_state->customFonts());
}

void EditorSheets::refreshWordsPerSegment()
{
    if (!m_state || !m_control)
        return;
    m_control->setInputs(
        m_state->wordsPerSegment(),
        [state = m_state](int n) {
            if (state)
                state->updateWordsPerSegment(n);
        },
        m_state->captionSegments());
}

QCoro::Task<> EditorSheets::uploadCustomFont()
{
    if (m_uploading || !m_texts)
        co_return;
    m_uploading = true;
    QPointer<EditorSheets> self(this);
    const QString failedMessage = m_texts->styleFontLoadFailed();
    std::optional<CustomCaptionFont> font;
    bool failed = false;
    try {
        font = co_await CustomCaptionFontService::pickAndLoad();
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self || !m_state)
        co_return;
    m_uploading = false;
    if (failed) {
        m_page->showSnackBar(failedMessage);
        co_return;
    }
    if (font)
        m_state->addCustomFont(*font);
}

void EditorSheets::showCaptionEditBottomSheet(int index)
{
    if (!m_state || !m_texts || index < 0 || index >= m_state->captionSegments().size())
        return;
    // The edit belongs to this caption, wherever what arrives while the sheet is open puts it.
    const CaptionMark mark = m_state->markCaption(index);
    CaptionEditBottomSheet::open(
        m_page, *m_texts, m_state->captionSegments().at(index), index, m_state->wordsPerSegment(),
        [state = m_state, page = QPointer<VideoEditorPage>(m_page), mark,
         notApplied = m_texts->captionEditNotApplied()](int segmentIndex, const QString &text) {
            if (!state || state->updateMarkedCaption(mark, text))
                return;
            Log::line(QStringLiteral("[VideoEditor._showCaptionEditBottomSheet] Edit of caption %1 dropped: "
                                     "the caption no longer exists")
                          .arg(segmentIndex));
            if (page)
                page->showSnackBar(notApplied);
        });
}

} // namespace quillet
