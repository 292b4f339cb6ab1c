/*
 * Runs VideoPickFlow against real project and video repositories built on the fixture's database
 * and client. The fixture's scripted dialogs answer each pick, and an opener coroutine records the
 * path and, in one case, throws. Each case counts the processingClosed and failed signals and
 * checks that a second start while picking opens no further dialog. It also checks that a failure
 * is logged, then runs a cancelled pick to show the flow accepts the next one.
 */
#include "repositories/repository_fixture.h"

#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "presentation/features/home/state/video_pick_flow.h"
#include "support/patience.h"

#include <QTest>

#include <stdexcept>

using namespace quillet;
using namespace quillet::test;

namespace {

using VideoPickFlowTest = RepositoryTest;

// What the flow reports for each way a pick can end, with the real file dialog plumbing and a
// processing screen that the case opens, or fails to open.
TEST_F(VideoPickFlowTest, EachEndOfAPickIsReportedOnceAndLetsTheNextPickStart)
{
    const QString video = writeFile(QStringLiteral("picked.mp4"), "video");
    struct Case
    {
        const char *name;
        std::optional<QString> answer;
        bool openingFails;
        int closed;
        int failed;
        QStringList opened;
    };
    const std::vector<Case> cases{
        {"cancelled", std::nullopt, false, 0, 0, {}},
        {"processed", video, false, 1, 0, {video}},
        {"the processing screen cannot open", video, true, 0, 1, {video}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList opened;
        // Copied so the opener coroutine captures a plain bool rather than the loop's case.
        const bool openingFails = c.openingFails;
        const auto projects = std::make_shared<ProjectRepositoryImpl>(m_database);
        VideoPickFlow flow(std::make_shared<VideoRepositoryImpl>(m_client, projects),
                           [&opened, openingFails](QString path) -> QCoro::Task<> {
                               opened << path;
                               if (openingFails)
                                   throw std::runtime_error("no navigator here");
                               co_return;
                           });
        int closed = 0;
        int failed = 0;
        QObject::connect(&flow, &VideoPickFlow::processingClosed, [&] { ++closed; });
        QObject::connect(&flow, &VideoPickFlow::failed, [&] { ++failed; });
        // Dialog calls and log output build up across cases, so each case measures from marks
        // taken before its pick.
        const size_t dialogsBefore = m_dialogs->calls.size();
        const qsizetype logMark = output().size();

        m_dialogs->answerWith(c.answer);
        flow.start();
        EXPECT_TRUE(flow.isPicking());
        flow.start(); // while picking: no second dialog
        ASSERT_TRUE(QTest::qWaitFor([&] { return !flow.isPicking(); }, kPatienceMs));

        EXPECT_EQ(m_dialogs->calls.size(), dialogsBefore + 1);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(failed, c.failed);
        // The error line must appear in this case's output only when opening the processing screen
        // failed.
        EXPECT_EQ(output().mid(logMark).contains(QStringLiteral("[HomePage._pickVideoFromDevice] Error: no navigator here")),
                  c.failed == 1);

        // The flow is free again: a next pick, cancelled, asks for a video and ends.
        m_dialogs->answerWith(std::nullopt);
        flow.start();
        EXPECT_TRUE(flow.isPicking());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !flow.isPicking(); }, kPatienceMs));
        // Exactly one more dialog is shown, and the signal counts stay where the first pick left
        // them.
        EXPECT_EQ(m_dialogs->calls.size(), dialogsBefore + 2);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(failed, c.failed);
    }
}

} // namespace
