// The save estimate and the dialog it opens.
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "render/render_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

// A shown parent widget in a given language that lives for its scope. Dialogs opened on it take
// its direction, as the right-to-left check in the last test shows.
struct Frame
{
    explicit Frame(const QString &language)
    {
        AppLocalizations::setFrameLanguage(&widget, language);
        widget.resize(1280, 800);
        widget.show();
    }
    QWidget widget;
};

} // namespace

TEST(SaveEstimate, minutesDialogAndMessageByDuration)
{
    struct Case
    {
        double editorSeconds;
        std::optional<std::chrono::milliseconds> player;
        int minutes;
        bool tooLong;
        const char *english; // the confirmation's message, empty for the too-long dialog
    };
    // The minutes fit ceil(1.5 × seconds / 60), with at least 1 and at most 999. For example, 100
    // s gives 150 s, 2.5 minutes, rounded up to 3. For 300 s it is 450 s and 8 minutes. 300.5 s is
    // past the five-minute limit and so too long. 100000 s would be 2500 minutes, capped at 999.
    const Case cases[] = {
        {0.0, std::nullopt, 1, false, "To save this video, please keep the app open and wait about 1 minute."},
        {30.0, std::nullopt, 1, false, "To save this video, please keep the app open and wait about 1 minute."},
        {40.0, std::nullopt, 1, false, "To save this video, please keep the app open and wait about 1 minute."},
        {100.0, std::nullopt, 3, false, "To save this video, please keep the app open and wait about 3 minutes."},
        {300.0, std::nullopt, 8, false, "To save this video, please keep the app open and wait about 8 minutes."},
        {300.5, std::nullopt, 8, true, ""},
        // The editor does not know the duration yet: the player's whole seconds count.
        {0.0, 100'900ms, 3, false, "To save this video, please keep the app open and wait about 3 minutes."},
        {0.0, 300'999ms, 8, false, "To save this video, please keep the app open and wait about 8 minutes."},
        {100000.0, std::nullopt, 999, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.editorSeconds);
        const SaveEstimate estimate = SaveEstimate::forDuration(c.editorSeconds, c.player);
        EXPECT_EQ(estimate.estimatedMinutes, c.minutes);
        EXPECT_EQ(estimate.tooLong, c.tooLong);

        // Each case opens its dialog on a fresh parent.
        Frame frame(QStringLiteral("en"));
        test::CapturedLog log;
        SaveDialog *dialog = SaveDialog::show(&frame.widget, estimate, [] {});
        EXPECT_EQ(dialog->kind(), c.tooLong ? SaveDialog::Kind::TooLong : SaveDialog::Kind::Confirmation);
        if (!c.tooLong) {
            EXPECT_EQ(dialog->messageLabel()->text(), QString::fromUtf8(c.english));
            EXPECT_TRUE(log.contains(QStringLiteral("[SaveDialog] estimatedMinutes: %1").arg(c.minutes)));
        } else {
            // No estimate, but the web application's host.
            EXPECT_FALSE(dialog->messageLabel()->text().contains(QStringLiteral("minute")));
            // The too-long dialog gives no minutes and ends with webAppHost() instead.
            EXPECT_TRUE(dialog->messageLabel()->text().endsWith(SaveDialog::webAppHost()));
        }
        EXPECT_TRUE(log.contains(QStringLiteral("[VideoRender] Is too long (>5min): ") +
                                 (c.tooLong ? QStringLiteral("true") : QStringLiteral("false"))));
        dialog->close();

        if (!c.tooLong) {
            // The Persian estimate: its own text for one minute, Western digits otherwise.
            Frame persian(QStringLiteral("fa"));
            SaveDialog *fa = SaveDialog::show(&persian.widget, estimate, [] {});
            // One minute has its own text with a Persian digit. Larger counts go through
            // QString::number and so come out in Western digits.
            const QString minutes = c.minutes == 1 ? QStringLiteral("حدود ۱ دقیقه")
                                                   : QStringLiteral("حدود ") + QString::number(c.minutes)
                                                         + QStringLiteral(" دقیقه");
            EXPECT_EQ(fa->messageLabel()->text(),
                      QStringLiteral("برای ذخیره این ویدیو، لطفاً اپلیکیشن را باز نگه دارید و ") + minutes + QStringLiteral(" صبر کنید."));
            fa->close();
        }
    }
}

TEST(SaveEstimate, logsTheDurationAndEstimateAsNumbers)
{
    test::CapturedLog log;
    // 45 s gives 67.5 s, which is 1.125 minutes, rounded up to 2. The three log lines are expected
    // in exactly this order.
    SaveEstimate::forDuration(45.0, std::nullopt).log();
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("[VideoRender] Video duration: 45.0s"),
                                        QStringLiteral("[VideoRender] Estimated time: 67.5s (2 minutes)"),
                                        QStringLiteral("[VideoRender] Is too long (>5min): false")}));
}

TEST(SaveDialog, onlyTheConfirmingButtonsStartTheSaveAndNothingElseClosesIt)
{
    struct Case
    {
        double seconds;
        SaveDialog::Choice press;
        bool starts;
    };
    // At 60 s the dialog is a confirmation and at 400 s it is the too-long dialog. Both have
    // Confirm and Cancel, and only Confirm starts the save. VisitWebApp, which the too-long dialog
    // also has, closes the dialog without starting it.
    for (const Case &c : {Case{60, SaveDialog::Confirm, true}, Case{60, SaveDialog::Cancel, false},
                          Case{400, SaveDialog::Confirm, true}, Case{400, SaveDialog::Cancel, false},
                          Case{400, SaveDialog::VisitWebApp, false}}) {
        SCOPED_TRACE(c.seconds);
        SCOPED_TRACE(int(c.press));
        Frame frame(QStringLiteral("fa"));
        int started = 0;
        // A QPointer shows whether the dialog is deleted after it closes.
        QPointer<SaveDialog> dialog = SaveDialog::show(&frame.widget, SaveEstimate::forDuration(c.seconds, {}),
                                                       [&started] { ++started; });
        // A click outside and Escape leave it open.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isClosed());
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);

        ASSERT_TRUE(dialog->button(c.press));
        QTest::mouseClick(dialog->button(c.press), Qt::LeftButton);
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_EQ(started, c.starts ? 1 : 0);
        // Running the pending deferred deletions is what lets the QPointer become null once the
        // dialog is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}
