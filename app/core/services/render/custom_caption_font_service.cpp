#include "core/services/render/custom_caption_font_service.h"

#include "core/errors/app_exception.h"
#include "core/utils/clock.h"
#include "core/utils/standard_directories.h"
#include "platform/file_dialogs.h"
#include "platform/plugin_registry.h"
#include "presentation/theme/app_fonts.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace quillet {
namespace {

const QString kCopyDirectoryName = QStringLiteral("custom_caption_fonts");

// Process-wide, touched only on the event loop.
QSet<QString> &loadedFamilies()
{
    static QSet<QString> families;
    return families;
}

QList<CustomCaptionFont> &loadedFonts()
{
    static QList<CustomCaptionFont> fonts;
    return fonts;
}

QString baseNameOf(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

QFuture<std::optional<QString>> pickFontFile()
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> picked = promise->future();
    promise->start();
    auto dialogs = platform::PluginRegistry::instance().get<platform::FileDialogs>();
    if (!dialogs) {
        promise->addResult(std::nullopt);
        promise->finish();
        return picked;
    }
    dialogs->openFile(QString(), {QStringLiteral("ttf"), QStringLiteral("otf")},
                      [promise](std::optional<QString> path) {
                          promise->addResult(std::move(path));
                          promise->finish();
                      });
    return picked;
}

// File work runs on the pool and hands its error back as text: exceptions do not cross
// QtConcurrent unchanged.
struct FileRead
{
    QByteArray bytes;
    QString error;
};

FileRead readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString())};
    return {file.readAll(), {}};
}

QString writeCopy(const QString &path, const QByteArray &bytes)
{
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory))
        return QStringLiteral("Cannot create %1").arg(directory);
    QSaveFile file(path); // written whole and synced to disk, or not at all
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace

QString CustomCaptionFontService::familyNameFor(const QString &fileName, qint64 epochMs)
{
    static const QRegularExpression kNotAllowed(QStringLiteral("[^A-Za-z0-9_-]"));
    static const QRegularExpression kUnderscoreRun(QStringLiteral("_{2,}"));
    QString sanitised = baseNameOf(fileName);
    sanitised.replace(kNotAllowed, QStringLiteral("_"));
    sanitised.replace(kUnderscoreRun, QStringLiteral("_"));
    return QStringLiteral("Custom_") + sanitised + QLatin1Char('_') + QString::number(epochMs);
}

QString CustomCaptionFontService::displayNameFor(const QString &fileName)
{
    const QString base = baseNameOf(fileName);
    return base.isEmpty() ? QStringLiteral("Custom") : base;
}

QList<CustomCaptionFont> CustomCaptionFontService::loaded()
{
    return loadedFonts();
}

void CustomCaptionFontService::registerFamily(const QString &familyName, const QByteArray &bytes)
{
    if (loadedFamilies().contains(familyName))
        return;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw FileException(QStringLiteral("Could not load font file"));
    AppFonts::addRuntimeFamily(familyName, families.first());
    loadedFamilies().insert(familyName);
}

QCoro::Task<std::optional<CustomCaptionFont>> CustomCaptionFontService::pickAndLoad()
{
    QFuture<std::optional<QString>> picking = pickFontFile();
    const std::optional<QString> path = co_await picking;
    if (!path || path->isEmpty())
        co_return std::nullopt;

    const QString picked = *path;
    QFuture<FileRead> reading = QtConcurrent::run(readFile, picked);
    const FileRead read = co_await reading;
    if (!read.error.isEmpty())
        throw FileException(read.error);
    const QByteArray &bytes = read.bytes;
    if (bytes.isEmpty())
        throw FileException(QStringLiteral("Could not read font file"));

    const QString fileName = QFileInfo(picked).fileName();
    const QString familyName = familyNameFor(fileName, Clock::nowMsSinceEpoch());
    registerFamily(familyName, bytes);

    const QString suffix = QFileInfo(fileName).suffix();
    const QString copyPath = QDir(StandardDirectories::applicationSupport())
                                 .filePath(kCopyDirectoryName + QLatin1Char('/') + familyName +
                                           (suffix.isEmpty() ? QStringLiteral(".ttf") : QLatin1Char('.') + suffix));
    QFuture<QString> writing = QtConcurrent::run(writeCopy, copyPath, bytes);
    const QString writeError = co_await writing;
    if (!writeError.isEmpty())
        throw FileException(writeError);

    const CustomCaptionFont font{familyName, displayNameFor(fileName)};
    loadedFonts().append(font);
    co_return font;
}

} // namespace quillet
