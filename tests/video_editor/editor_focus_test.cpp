// Where the keyboard rests in the editor: it opens with the keyboard on itself, so that Enter
// closes it only once the user has put the keyboard on Back.
#include "editor_fixture.h"

#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "support/await_task.h"
#include "support/layer_keyboard.h"
#include "support/page_host.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace quillet::test {
namespace {

class EditorFocusTest : public EditorTest
{
protected:
    // A projects page whose button, clicked, opens an editor on three captions, as a project's
    // card does: the focus leaves the page the editor covers. Each key is a project of its own.
    VideoEditorPage *openByClick(PageHost &host, const QString &key)
    {
        answerStatus(key, Json{{"generatedCaption", words({{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4},
                                                             {"e", 4, 5}, {"f", 5, 6}, {"g", 6, 7}})}});
        auto *projects = new QWidget;
        auto *open = new QPushButton(QStringLiteral("Open"), projects);
        (new QVBoxLayout(projects))->addWidget(open);
        Navigator *navigator = host.open(projects, QStringLiteral("/projects"));
        QApplication::setActiveWindow(host.frame());
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.frame()));
        VideoEditorPage *editor = nullptr;
        QObject::connect(open, &QPushButton::clicked, navigator, [&] {
            editor = new VideoEditorPage(keyed(key), services());
            navigator->push(editor, QStringLiteral("/editor"));
        });
        QTest::mouseClick(open, Qt::LeftButton);
        EXPECT_NE(editor, nullptr);
        awaitTask(editor->state()->initializeCaptions());
        QTest::qWait(0); // laid out in the frame
        return editor;
    }
};

TEST_F(EditorFocusTest, EnterClosesTheEditorOnlyOnceTheUserPutTheKeyboardOnBack)
{
    // From where the editor put the keyboard, the first Tab reaches its first control.
    const auto tabToBack = [](VideoEditorPage *editor) {
        pressInWindow(editor->window(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), editor->backButton());
    };
    const auto clickHide = [](VideoEditorPage *editor) {
        CaptionTimeline *timeline = editor->timeline();
        ASSERT_EQ(timeline->highlightedIndex(), 0);
        QTest::mouseClick(timeline, Qt::LeftButton, {}, timeline->visibilityButtonRect(0).center().toPoint());
        ASSERT_TRUE(editor->state()->isHidden(0));
    };
    struct Case
    {
        const char *name;
        std::function<void(VideoEditorPage *)> meanwhile;
        bool enterCloses;
    };
    const Case cases[] = {
        {"just opened", [](VideoEditorPage *) {}, false},
        {"a click on a card's hide button", clickHide, false},
        {"Tab to Back", tabToBack, true},
        {"Tab to Back, then a click on a card's hide button",
         [&](VideoEditorPage *editor) {
             tabToBack(editor);
             clickHide(editor);
         },
         false},
    };
    int project = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageHost host;
        VideoEditorPage *editor = openByClick(host, QStringLiteral("k%1").arg(project++));
        ASSERT_EQ(host.currentRoute(), QStringLiteral("/editor"));
        c.meanwhile(editor);
        pressInWindow(host.frame(), Qt::Key_Return);
        EXPECT_EQ(host.currentRoute(), c.enterCloses ? QStringLiteral("/projects") : QStringLiteral("/editor"));
    }
}

} // namespace
} // namespace quillet::test
