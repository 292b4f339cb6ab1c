#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

namespace quillet {

class AppLocalizations;
class FullStyleBottomSheet;
class VideoEditorPage;
class VideoEditorPageState;
class WordsPerSegmentControl;

// Puts the style inspector, the words-per-segment control and the caption edit sheet into the
// places an editor screen leaves for them, and keeps them in step with the editor's state.
// They are built once the screen knows its language (when it is first shown or placed in an
// application frame): the control and the inspector's frame at once, the inspector's sections
// one per later turn of the event loop, so that none of them holds the page's first picture
// back for long. The object lives as long as the screen.
class EditorSheets : public QObject
{
    Q_OBJECT
public:
    static EditorSheets *install(VideoEditorPage *page);

    FullStyleBottomSheet *styleSheet() const { return m_styleSheet; }
    // Whether every piece, the inspector's last section included, is in place.
    bool isComplete() const;
    WordsPerSegmentControl *wordsPerSegmentControl() const { return m_control; }

    // The editor's side of "upload font": the loaded font becomes the caption family; a file
    // that cannot be loaded shows the font message. A second upload while one runs is ignored.
    QCoro::Task<> uploadCustomFont();
    // Opens the caption edit sheet for the caption at index. Its Apply reaches that caption
    // only while the captions are the ones it was opened on.
    void showCaptionEditBottomSheet(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EditorSheets(VideoEditorPage *page);
    void buildSoon(const AppLocalizations &texts);
    void build(const AppLocalizations &texts);
    void buildNextInspectorSection();
    void refreshStyle();
    void refreshWordsPerSegment();

    VideoEditorPage *m_page;
    QPointer<VideoEditorPageState> m_state;
    const AppLocalizations *m_texts = nullptr;
    bool m_buildQueued = false;
    FullStyleBottomSheet *m_styleSheet = nullptr;
    WordsPerSegmentControl *m_control = nullptr;
    QTimer m_sectionTimer;
    bool m_sectionsWaitForPaint = false;
    bool m_uploading = false;
};

} // namespace quillet
