// The whole application end to end: the real Quillet program, as its entry point assembles it,
// under a private X server, against the fake service, in a temporary home folder with the real
// credential store. The program loads the driver library (driver/), which clicks and types in it
// as a person would; this test answers the driver's questions, prints each step's time and checks
// what the program left behind.
#include "fake_service/fake_caption_service.h"
#include "build_settings.h"
#include "core/services/auth_token_manager.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/video_messages.h"
#include "support/await_task.h"
#include "support/media_clips.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

// Texts in failure messages as text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace quillet;
using namespace quillet::test;

namespace {

const QString kTitle = QStringLiteral("Trip to the sea");
const std::string kPhone = "09123456789";

// What one start of the program reported.
struct ProgramRun
{
    int exitCode = -1;
    QMap<QString, QString> facts;
    QStringList steps;
    QString output; // everything else it printed, for a failure's message
};

class WholeApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (m_xvfbRun.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(m_home.isValid() && m_media.isValid());
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("tmp")));
        ASSERT_TRUE(m_service.start());
        // The session's credential store outlives this test: a sign-in left by an earlier run
        // would skip the welcome screen.
        AuthTokenManager tokens;
        ASSERT_EQ(tokens.serviceName(), QStringLiteral("Quillet"));
        awaitTask(tokens.clearTokens());
    }

    // Seconds of a portrait test picture with a voice-like sound: a low tone with its overtones in
    // syllables of a quarter second, and pauses between phrases.
    QString speechClip(int seconds) const
    {
        const QString path = m_media.filePath(QStringLiteral("holiday-%1s.mp4").arg(seconds));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=540x960:rate=30"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"),
                      QStringLiteral("aevalsrc='0.3*(sin(2*PI*140*t)+0.5*sin(2*PI*280*t)+0.25*sin(2*PI*420*t))"
                                     "*pow(abs(sin(2*PI*2*t)),2)*gt(sin(2*PI*0.3*t),-0.7)':s=44100"),
                      QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                      QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), path});
        return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0 ? path : QString();
    }

    QString output() const { return m_media.filePath(QStringLiteral("saved.mp4")); }

    static QString binDir() { return qEnvironmentVariable("QUILLET_BIN_DIR", QCoreApplication::applicationDirPath()); }

    // Starts the program for one of the driver's runs and serves it until it ends; home is the
    // test's home folder unless another is given, extra adds to the program's environment.
    ProgramRun launch(const QString &which, const QString &home = {}, const QMap<QString, QString> &extra = {})
    {
        const QString binDir = WholeApplication::binDir();
        const QDir homeDir(home.isEmpty() ? m_home.path() : home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), homeDir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), homeDir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), homeDir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("TMPDIR"), homeDir.filePath(QStringLiteral("tmp")));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUILLET_API_BASE_URL"), QString::fromStdString(m_service.baseUrl()));
        env.insert(QStringLiteral("QUILLET_DEV_DRIVER"), QDir(binDir).filePath(QStringLiteral("libquillet_whole_app_driver.so")));
        env.insert(QStringLiteral("QUILLET_E2E_RUN"), which);
        env.insert(QStringLiteral("QUILLET_E2E_CLIP"), m_clip);
        env.insert(QStringLiteral("QUILLET_E2E_OUTPUT"), output());
        // In the sanitizer build: work still suspended when the program quits (a screen waiting
        // on a timer) is never freed, and the leak check at exit would fail the run for it.
        QStringList asan{env.value(QStringLiteral("ASAN_OPTIONS"))};
        asan.removeAll(QString());
        env.insert(QStringLiteral("ASAN_OPTIONS"), (asan << QStringLiteral("detect_leaks=0")).join(QLatin1Char(':')));

        QProcess program;
        program.setProcessEnvironment(env);
        // Searching for a free display from a number of this process's own keeps two tests that
        // start X servers at once from taking the same one.
        const QString firstDisplay = QString::number(100 + QCoreApplication::applicationPid() % 800);
        program.start(m_xvfbRun, {QStringLiteral("-a"), QStringLiteral("-n"), firstDisplay, QStringLiteral("-s"),
                                  QStringLiteral("-screen 0 1600x1000x24"), QDir(binDir).filePath(QStringLiteral("Quillet"))});
        EXPECT_TRUE(program.waitForStarted(10000));
        ProgramRun run;
        QElapsedTimer clock;
        clock.start();
        // The driver says it started within a minute; the whole run ends within ten.
        const auto overdue = [&] {
            return clock.elapsed() > 600000 || (clock.elapsed() > 60000 && !run.facts.contains(QStringLiteral("driver")));
        };
        while (program.state() != QProcess::NotRunning && !overdue()) {
            program.waitForReadyRead(100);
            while (program.canReadLine())
                take(QString::fromUtf8(program.readLine()).trimmed(), which, program, run);
        }
        if (program.state() != QProcess::NotRunning) {
            ADD_FAILURE() << "the program did not end: " << run.output.right(6000).toStdString();
            program.terminate(); // lets xvfb-run stop its X server
            if (!program.waitForFinished(10000))
                program.kill();
            program.waitForFinished(10000);
        }
        while (program.canReadLine())
            take(QString::fromUtf8(program.readLine()).trimmed(), which, program, run);
        run.output += QString::fromUtf8(program.readAllStandardError());
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        return run;
    }

    // One line of the program's output: a driver's report or question, or anything else.
    void take(const QString &line, const QString &which, QProcess &program, ProgramRun &run)
    {
        if (!line.startsWith(QStringLiteral("@@ "))) {
            run.output += line + QLatin1Char('\n');
            return;
        }
        const QString report = line.mid(3);
        const QString kind = report.section(QLatin1Char(' '), 0, 0);
        const QString name = report.section(QLatin1Char(' '), 1, 1);
        const QString value = report.section(QLatin1Char(' '), 2);
        if (kind == QStringLiteral("step")) {
            std::cout << "[ " << which.toStdString() << " ] " << name.toStdString() << ": " << value.toStdString()
                      << " ms" << std::endl;
            run.steps << name;
        } else if (kind == QStringLiteral("fact")) {
            std::cout << "[ " << which.toStdString() << " ] " << name.toStdString() << " = " << value.toStdString()
                      << std::endl;
            run.facts.insert(name, value);
        } else if (report == QStringLiteral("ask code ") + QString::fromStdString(kPhone)) {
            program.write((m_service.lastCode(kPhone).value_or("none") + "\n").c_str());
        } else if (report == QStringLiteral("ask stop-service")) {
            m_service.stop(); // the network goes away just before the upload
            program.write("ok\n");
        } else {
            ADD_FAILURE() << "unexpected report: " << line.toStdString();
        }
    }

    static void expectCompleted(const ProgramRun &run, const QString &which)
    {
        EXPECT_EQ(run.facts.value(QStringLiteral("fail")), QString()) << run.output.right(6000).toStdString();
        EXPECT_EQ(run.facts.value(QStringLiteral("done")), which);
        EXPECT_EQ(run.exitCode, 0) << run.output.right(6000).toStdString();
    }

    QStringList filesNamed(const QString &pattern) const
    {
        QStringList found;
        QDirIterator it(m_home.path(), {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QString m_xvfbRun;
    QTemporaryDir m_home;
    QTemporaryDir m_media;
    FakeCaptionService m_service;
    QString m_clip;
};

} // namespace

TEST_F(WholeApplication, FromSignInToTheSavedVideoThenARestartAndAnUploadWithoutNetwork)
{
    m_clip = speechClip(20);
    ASSERT_FALSE(m_clip.isEmpty());
    // First start: sign in, create a project, edit, translate, save and render.
    const ProgramRun first = launch(QStringLiteral("first"));
    expectCompleted(first, QStringLiteral("first"));
    EXPECT_EQ(first.steps, (QStringList{"splash", "welcome", "phone-sign-in", "code", "projects-empty", "create-and-pick",
                                        "upload-to-editor", "edit-hide-style", "translate", "back-to-original",
                                        "save-and-render", "projects-with-one-card"}));
    // The ring moved forward through extraction and upload to the end, never back.
    QList<double> progress;
    for (const QString &p : first.facts.value(QStringLiteral("progress")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        progress << p.toDouble();
    ASSERT_GE(progress.size(), 3) << first.facts.value(QStringLiteral("progress")).toStdString();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0.4 && p < 0.9; }));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    // The service's captions for 20 s of audio, edited, translated, then the original again.
    // (the fake service says its word list over and over, two words a second)
    const QStringList said = QStringLiteral("Hello and welcome to Quillet these captions come from the local test service")
                                 .split(QLatin1Char(' '));
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << said.at(i % said.size());
    EXPECT_EQ(first.facts.value(QStringLiteral("captions")).split(QStringLiteral(" | ")).join(QLatin1Char(' ')),
              expected.join(QLatin1Char(' ')));
    EXPECT_TRUE(first.facts.value(QStringLiteral("edited")).startsWith(QStringLiteral("Howdy and welcome")));
    EXPECT_TRUE(first.facts.value(QStringLiteral("translated")).contains(QStringLiteral("(English)")));
    // The saved video: the clip's length, its sound, and the caption as the painter draws it.
    const std::optional<Json> saved = MediaClips::probe(output());
    ASSERT_TRUE(saved);
    EXPECT_NEAR(QString::fromStdString((*saved)["format"].value("duration", std::string("0"))).toDouble(), 20.0, 0.1);
    int audioStreams = 0;
    for (const Json &stream : (*saved)["streams"])
        audioStreams += stream.value("codec_type", std::string()) == "audio";
    EXPECT_EQ(audioStreams, 1);
    const double parity = first.facts.value(QStringLiteral("parity"), QStringLiteral("-1")).toDouble();
    EXPECT_GE(parity, 0.0);
    EXPECT_LT(parity, 3.0);
    // The projects page: one card with the typed title, its picture, size, duration and the
    // service's captions as its preview.
    EXPECT_EQ(first.facts.value(QStringLiteral("card-title")), kTitle);
    EXPECT_EQ(first.facts.value(QStringLiteral("card-thumbnail")), QStringLiteral("picture"));
    const QStringList info = first.facts.value(QStringLiteral("card-info")).split(QStringLiteral("  \u00B7  "));
    ASSERT_EQ(info.size(), 3);
    EXPECT_TRUE(info.at(0).endsWith(QStringLiteral("MB"))) << info.at(0).toStdString();
    EXPECT_EQ(info.at(1), QStringLiteral("00:20"));
    EXPECT_TRUE(first.facts.value(QStringLiteral("card-preview")).startsWith(QStringLiteral("Hello and welcome to Quillet")));

    // Started again on the same home folder: still signed in, the edits restored.
    const ProgramRun again = launch(QStringLiteral("again"));
    expectCompleted(again, QStringLiteral("again"));
    EXPECT_EQ(again.facts.value(QStringLiteral("card-title")), kTitle);
    EXPECT_EQ(again.facts.value(QStringLiteral("edited")), first.facts.value(QStringLiteral("edited")));
    EXPECT_EQ(again.facts.value(QStringLiteral("hidden")), QStringLiteral("1"));
    EXPECT_EQ(again.facts.value(QStringLiteral("colours")), QStringLiteral("ffffeb3b ff000000"));

    // A third start loses the network at the upload: the screen says so and keeps everything.
    const ProgramRun offline = launch(QStringLiteral("offline"));
    expectCompleted(offline, QStringLiteral("offline"));
    EXPECT_EQ(offline.facts.value(QStringLiteral("offline-message")), video_messages::kAudioUploadFailed);
    EXPECT_EQ(offline.facts.value(QStringLiteral("title-kept")), kTitle);
    EXPECT_EQ(offline.facts.value(QStringLiteral("copy-kept")), QStringLiteral("yes"));
    EXPECT_EQ(offline.facts.value(QStringLiteral("upload-enabled")), QStringLiteral("yes"));
}

// The real program under an X server, walked through its screens in each language by the
// driver: every stop is saved as <build>/screens/real-<state>-<language>.png, and every text a
// person must read there stands out from what is painted behind it.
// What the keys did on the tour: Down on the position slider moved the caption down, the ring
// stood out on the chosen colour tab's accent fill and round the chosen swatch, Enter in the
// processing screen's title started the upload, and the saved video's panel closed by Enter
// without a Tab.
void expectKeyboardHabits(const ProgramRun &run)
{
    const QStringList position = run.facts.value(QStringLiteral("position-keys")).split(QLatin1Char(' '));
    ASSERT_EQ(position.size(), 2) << "no move of the position slider by keys";
    EXPECT_GT(position[1].chopped(1).toInt(), position[0].chopped(1).toInt()) << "Down moved the caption up";
    EXPECT_GE(run.facts.value(QStringLiteral("ring-contrast-chosen-tab"), QStringLiteral("0")).toDouble(), 3.0)
        << "the ring on the chosen colour tab";
    EXPECT_GE(run.facts.value(QStringLiteral("ring-contrast-chosen-swatch"), QStringLiteral("0")).toDouble(), 3.0)
        << "the ring on the chosen background swatch";
    EXPECT_EQ(run.facts.value(QStringLiteral("processing-enter")), QStringLiteral("uploading"));
}

TEST_F(WholeApplication, RealWindowTourInBothLanguages)
{
    m_clip = speechClip(6);
    ASSERT_FALSE(m_clip.isEmpty());
    const QString screens = QDir(binDir()).absoluteFilePath(QStringLiteral("../screens"));
    ASSERT_TRUE(QDir().mkpath(screens));
    const QStringList states{"update", "welcome", "sign-in-terms", "code", "projects-empty", "processing-portrait",
                             "processing-upload", "editor-playing", "style-sheet", "color-picker", "words-per-segment",
                             "caption-edit", "translation-chooser", "translation-row-end", "focus-rings-editor",
                             "save-confirmation", "rendering", "render-success", "projects-after-render",
                             "projects-delete", "settings", "settings-help", "settings-logout", "focus-rings"};
    // By keyboard: each field focused by Tab, the ring on "I need help", and Tab on the saved video's panel.
    const QStringList keyboardStates{"focus-sign-in", "focus-processing-title", "focus-settings-help",
                                     "focus-render-success", "style-position-keys", "focus-chosen-tab",
                                     "focus-chosen-swatch"};
    for (const QString language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        QTemporaryDir home;
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("tmp")));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config/Quillet")));
        QFile settings(home.filePath(QStringLiteral("config/Quillet/Quillet.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(("[General]\napp_language=" + language + "\n").toUtf8());
        settings.close();
        AuthTokenManager tokens; // signed out, as a new user
        awaitTask(tokens.clearTokens());
        const Json notice{{"platform", build_settings::kUpdatePlatform},
                          {"marketPlaceName", AuthRepository::registrationSource().toStdString()}, {"minimumVersion", "0"},
                          {"maximumVersion", "999"}, {"forceUpdate", false},
                          {"title", language == QStringLiteral("fa") ? "نسخهٔ تازه آماده است" : "A new version is ready"},
                          {"message", language == QStringLiteral("fa") ? "با نسخهٔ تازه زیرنویس‌ها سریع‌تر ساخته می‌شوند."
                                                                      : "Captions are made faster in the new version."},
                          {"androidUpdateUrl", "https://example.org/quillet"}};
        m_service.enqueue("GET", "/api/v2/app-updates",
                          FakeReply::json(200, Json{{"success", true},
                                                    {"data", {{"updates", Json::array({notice})}, {"count", 1}}}}));

        const ProgramRun run = launch(QStringLiteral("tour"), home.path(),
                                      {{QStringLiteral("QUILLET_E2E_LANGUAGE"), language},
                                       {QStringLiteral("QUILLET_E2E_SCREENS"), screens}});
        expectCompleted(run, QStringLiteral("tour"));
        // The information sheets: the terms on the sign-in screen, and in English the privacy policy.
        for (const QString &state : language == QStringLiteral("en") ? states + QStringList{"info-sheet"} : states)
            EXPECT_TRUE(run.facts.contains(QStringLiteral("shot-") + state)) << "no picture of " << state.toStdString();
        for (const QString &state : keyboardStates)
            EXPECT_TRUE(run.facts.contains(QStringLiteral("shot-") + state)) << "no picture of " << state.toStdString();
        // The editor after a stray Enter (still open, the ring on Back), and after a regrouping
        // while paused (the strip at the play position).
        for (const QString state : {QStringLiteral("editor-stray-enter"), QStringLiteral("editor-regrouped")})
            EXPECT_TRUE(run.facts.contains(QStringLiteral("shot-") + state)) << "no picture of " << state.toStdString();
        // Tab stops on every control of each screen walked round (a "no-control-" fact names any
        // other stop): the number field, "Continue" and the terms; the title, the upload and the
        // close button; the side bar's two entries, "I need help" and the menu's rows; "Close".
        const bool english = language == QStringLiteral("en");
        for (const auto &[screen, stops] : {std::pair{"sign-in", 3}, std::pair{"processing", 3},
                                            std::pair{"settings", english ? 6 : 4}, std::pair{"render-success", 1}})
            EXPECT_EQ(run.facts.value(QStringLiteral("tab-stops-") + QLatin1String(screen)).toInt(), stops) << screen;
        // After the render, the projects page at rest leaves the program asleep.
        EXPECT_LE(run.facts.value(QStringLiteral("rest-wake-ups"), QStringLiteral("99")).toDouble(), 5.0);
        for (auto it = run.facts.cbegin(); it != run.facts.cend(); ++it) {
            if (it.key().startsWith(QStringLiteral("faint-")))
                ADD_FAILURE() << "too faint to read on " << it.key().mid(6).toStdString() << "-" << language.toStdString()
                              << ": " << it.value().toStdString();
            if (it.key().startsWith(QStringLiteral("no-control-")))
                ADD_FAILURE() << "Tab stops on what is no control on " << it.key().mid(11).toStdString() << "-"
                              << language.toStdString() << ": " << it.value().toStdString();
            if (it.key().startsWith(QStringLiteral("stock-")))
                ADD_FAILURE() << "stock desktop icons on " << it.key().mid(6).toStdString() << "-" << language.toStdString()
                              << ": " << it.value().toStdString();
        }
        // The program's own open dialog (the toolkit's, under the theme): its button labels clear
        // of their icons, and its side panel's entries whole.
        EXPECT_TRUE(run.facts.contains(QStringLiteral("shot-file-dialog"))) << "no picture of the file dialog";
        EXPECT_EQ(run.facts.value(QStringLiteral("file-dialog-buttons"), QStringLiteral("not checked")), QString());
        EXPECT_EQ(run.facts.value(QStringLiteral("file-dialog-side"), QStringLiteral("not checked")), QString());
        // The settings menu's chevron points to the end edge of its row.
        EXPECT_EQ(run.facts.value(QStringLiteral("chevron-tip")),
                  language == QStringLiteral("fa") ? QStringLiteral("left") : QStringLiteral("right"));
        expectKeyboardHabits(run);
    }
}
