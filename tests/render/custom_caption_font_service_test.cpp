/*
 * Tests the service that lets a user pick a ttf or otf file, copies it into application support
 * under a generated family name and registers it for captions. A scripted FileDialogs plugin gives
 * the user's choice and answers on a later event-loop turn. Each fixture test points
 * StandardDirectories at a fresh temporary root, so the copies land there. The tests check the
 * naming rules, that a loaded font draws exactly like its source font, and that cancelling or a
 * bad file leaves no copy and no new entry in the loaded list.
 */
#include "core/errors/app_exception.h"
#include "core/services/render/custom_caption_font_service.h"
#include "core/utils/clock.h"
#include "core/utils/standard_directories.h"
#include "platform/file_dialogs.h"
#include "platform/plugin_registry.h"
#include "presentation/theme/app_fonts.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Answers the open dialog with a fixed path (or nothing), as a person picking a file would.
class ScriptedFileDialogs : public platform::FileDialogs
{
public:
    explicit ScriptedFileDialogs(std::optional<QString> answer) : m_answer(std::move(answer)) {}

    // Records the extensions the service asked for, then answers through a zero-delay timer, so
    // the answer comes from the event loop after openFile returns, as a real dialog's would.
    void openFile(const QString &, const QStringList &extensions, Answer answer) override
    {
        askedExtensions = extensions;
        QTimer::singleShot(0, [answer, path = m_answer] { answer(path); });
    }
    // Saving is declined at once with no path.
    void saveFile(const QString &, const QString &, const QStringList &, Answer answer) override { answer(std::nullopt); }

    // Public, so a test can check which extensions the dialog was given.
    QStringList askedExtensions;

private:
    std::optional<QString> m_answer;
};

class CustomCaptionFontServiceTest : public ::testing::Test
{
protected:
    // Sends the service's applicationSupport path, and so its font copies, into this test's
    // temporary root, which is deleted with the fixture.
    void SetUp() override { StandardDirectories::setRoot(m_root.path()); }
    void TearDown() override
    {
        // Clears the root and unregisters the scripted dialogs, so no test inherits another test's
        // answer.
        StandardDirectories::setRoot({});
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName));
    }

    // Registers a new scripted dialog as the FileDialogs plugin for each pick. The returned
    // pointer lets a test read askedExtensions afterwards.
    std::shared_ptr<ScriptedFileDialogs> answerWith(std::optional<QString> path)
    {
        auto dialogs = std::make_shared<ScriptedFileDialogs>(std::move(path));
        platform::PluginRegistry::instance().add<platform::FileDialogs>(dialogs);
        return dialogs;
    }

    // A file the user could pick, named as given, holding bytes.
    QString pickable(const QString &name, const QByteArray &bytes)
    {
        // Picked files live in their own temporary directory, apart from the copies, so the copy
        // checks see only what the service wrote.
        const QString path = QDir(m_picks.path()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Reads a test font from the directory named by QUILLET_FONT_DIR. An unreadable file gives
    // empty bytes, and callers assert against that before they use the bytes.
    static QByteArray fontBytes(const QString &fileName)
    {
        QFile file(QDir(qEnvironmentVariable("QUILLET_FONT_DIR")).filePath(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The directory where the service is expected to keep its copies of picked fonts.
    QDir copies() const
    {
        return QDir(QDir(StandardDirectories::applicationSupport()).filePath(QStringLiteral("custom_caption_fonts")));
    }

    QTemporaryDir m_root;
    QTemporaryDir m_picks;
};

// Draws text in black at 48 px, centred on a white 400 by 120 image, so two families compare equal
// only if they produce identical glyphs.
QImage drawn(const QString &family, const QString &text)
{
    QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

} // namespace

// As the cases show, each run of characters other than ASCII letters, digits, '-' and '_' becomes
// one '_'. Thus "My Font (Bold)" becomes My_Font_Bold_ and the Persian name becomes a single '_'.
// The family is 'Custom_' plus that text plus '_' plus the milliseconds. The display name keeps
// the base name, or reads 'Custom' when the base name is empty.
TEST(CustomCaptionFontNames, followTheFileName)
{
    const struct
    {
        const char *file;
        const char *family;
        const char *display;
    } cases[] = {
        {"My Font (Bold).otf", "Custom_My_Font_Bold__1700000000000", "My Font (Bold)"},
        {"\u0641\u0648\u0646\u062a.ttf", "Custom___1700000000000", "\u0641\u0648\u0646\u062a"},
        {".ttf", "Custom__1700000000000", "Custom"},
        {"a-b_c.d.ttf", "Custom_a-b_c_d_1700000000000", "a-b_c.d"},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromUtf8(c.file);
        EXPECT_EQ(CustomCaptionFontService::familyNameFor(file, 1700000000000), QString::fromUtf8(c.family)) << c.file;
        EXPECT_EQ(CustomCaptionFontService::displayNameFor(file), QString::fromUtf8(c.display)) << c.file;
    }
}

TEST_F(CustomCaptionFontServiceTest, loadsAFontThatCaptionsThenDrawByItsNewFamily)
{
    const QByteArray bytes = fontBytes(QStringLiteral("NotoKufiArabic-Regular.ttf"));
    ASSERT_FALSE(bytes.isEmpty());
    const auto dialogs = answerWith(pickable(QStringLiteral("My Font (Bold).otf"), bytes));
    // Fixes the clock so the timestamp in the family name is known in advance: 1700000000123 ms.
    const ScopedClock clock([] { return QDateTime::fromMSecsSinceEpoch(1700000000123); });

    const std::optional<CustomCaptionFont> font = test::awaitTask(CustomCaptionFontService::pickAndLoad());

    ASSERT_TRUE(font.has_value());
    // The dialog must be offered exactly ttf and otf, in that order.
    EXPECT_EQ(dialogs->askedExtensions, (QStringList{QStringLiteral("ttf"), QStringLiteral("otf")}));
    EXPECT_EQ(font->familyName, QStringLiteral("Custom_My_Font_Bold__1700000000123"));
    EXPECT_EQ(font->displayName, QStringLiteral("My Font (Bold)"));
    EXPECT_TRUE(CustomCaptionFontService::loaded().contains(*font));

    // The copy is named after the new family, keeps the picked file's extension and must hold the
    // picked bytes unchanged.
    QFile copy(copies().filePath(font->familyName + QStringLiteral(".otf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);

    // The stored name resolves to the loaded font (registered under that very name), for AppFonts
    // and for a bare QFont alike.
    EXPECT_EQ(AppFonts::resolve(font->familyName).first(), font->familyName);
    const QString persian = QString::fromUtf8("\u0633\u0644\u0627\u0645");
    // The new family must match its source font pixel for pixel and differ from another Arabic
    // font, which shows it did not fall back to some other face.
    EXPECT_EQ(drawn(font->familyName, persian), drawn(QStringLiteral("Noto Kufi Arabic"), persian));
    EXPECT_NE(drawn(font->familyName, persian), drawn(QStringLiteral("Noto Naskh Arabic"), persian));
}

TEST_F(CustomCaptionFontServiceTest, aFaceOfAFamilyAlreadyLoadedDrawsAsItself)
{
    // The bundled regular face of this family is loaded; the file picked is its bold face.
    AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
    const QByteArray bold = fontBytes(QStringLiteral("NotoSansArabic-Bold.ttf"));
    ASSERT_FALSE(bold.isEmpty());
    // The picked file shares its family with a face that is already loaded, so registering it
    // under a new name must not merge it into the regular face.
    answerWith(pickable(QStringLiteral("NotoSansArabic-Bold.ttf"), bold));
    const std::optional<CustomCaptionFont> font = test::awaitTask(CustomCaptionFontService::pickAndLoad());
    ASSERT_TRUE(font.has_value());
    const QString family = font->familyName;

    const QString persian = QString::fromUtf8("\u0633\u0644\u0627\u0645 \u062f\u0646\u06cc\u0627");
    QImage regular = drawn(QStringLiteral("Noto Sans Arabic"), persian);
    // The reference image asks the loaded family for bold weight.
    QImage boldFace(400, 120, QImage::Format_ARGB32_Premultiplied);
    {
        boldFace.fill(Qt::white);
        QPainter painter(&boldFace);
        QFont font(QStringLiteral("Noto Sans Arabic"));
        font.setPixelSize(48);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(boldFace.rect(), Qt::AlignCenter, persian);
    }
    // Regular and bold must differ, or the next check could pass without the bold glyphs being
    // used.
    ASSERT_NE(regular, boldFace);
    // No weight is set here, yet the new family draws as bold, so the name reaches exactly the
    // picked face.
    EXPECT_EQ(drawn(family, persian), boldFace);
    EXPECT_EQ(AppFonts::resolve(family).first(), family);
}

TEST_F(CustomCaptionFontServiceTest, cancellingOrAFaultyFileLeavesNothingBehind)
{
    // The loaded list is static and persists across the tests in this program, so the test
    // compares against this count rather than zero.
    const qsizetype before = CustomCaptionFontService::loaded().size();

    // A cancelled dialog gives an empty optional rather than an exception.
    answerWith(std::nullopt);
    EXPECT_FALSE(test::awaitTask(CustomCaptionFontService::pickAndLoad()).has_value());

    // An empty file fails at reading, and a text file renamed to .ttf fails at loading, each with
    // its own FileException message.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } faults[] = {
        {"empty.ttf", QByteArray(), "Could not read font file"},
        {"not a font.ttf", QByteArrayLiteral("plain text, renamed"), "Could not load font file"},
    };
    for (const auto &fault : faults) {
        answerWith(pickable(QString::fromLatin1(fault.name), fault.bytes));
        try {
            // awaitTask rethrows the service's exception here, so reaching the next line means the
            // file was accepted.
            test::awaitTask(CustomCaptionFontService::pickAndLoad());
            ADD_FAILURE() << fault.name << " loaded";
        } catch (const FileException &error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(fault.message));
        }
    }
    // Neither the cancel nor either fault may add to the loaded list or leave a file in the copies
    // directory.
    EXPECT_EQ(CustomCaptionFontService::loaded().size(), before);
    EXPECT_TRUE(copies().entryList(QDir::Files).isEmpty());
}
