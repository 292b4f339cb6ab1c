#include "core/services/render/custom_caption_font_service.h"

#include "core/errors/app_exception.h"
#include "core/utils/caption_font_families.h"
#include "core/utils/clock.h"
#include "core/utils/private_files.h"
#include "core/utils/standard_directories.h"
#include "platform/file_dialogs.h"
#include "platform/plugin_registry.h"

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

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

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
    if (!PrivateFiles::makeOwnFolder(directory))
        return QStringLiteral("Cannot create %1").arg(directory);
    QSaveFile file(path); // written whole and synced to disk, or not at all
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}


quint16 read16(const QByteArray &bytes, qsizetype at)
{
    return static_cast<quint16>((static_cast<uchar>(bytes[at]) << 8) | static_cast<uchar>(bytes[at + 1]));
}

quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return (quint32(read16(bytes, at)) << 16) | read16(bytes, at + 2);
}

void put16(QByteArray &bytes, qsizetype at, quint16 value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xff);
}

void put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    put16(bytes, at, static_cast<quint16>(value >> 16));
    put16(bytes, at + 2, static_cast<quint16>(value & 0xffff));
}

// Where a font file keeps its naming table.
struct NameTableAt
{
    qsizetype entry;   // its record in the table directory
    qsizetype table;   // the table itself
    quint16 recordCount;
    qsizetype strings; // the texts the records point into
};

// The naming table of a single TrueType or OpenType font, if the data is one and the table lies
// within it.
std::optional<NameTableAt> findNameTable(const QByteArray &bytes)
{
    if (bytes.size() < 12)
        return std::nullopt;
    const quint32 version = read32(bytes, 0);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return std::nullopt;
    const quint16 tableCount = read16(bytes, 4);
    if (bytes.size() < 12 + 16 * qsizetype(tableCount))
        return std::nullopt;
    qsizetype nameEntry = -1;
    for (quint16 i = 0; i < tableCount; ++i) {
        if (read32(bytes, 12 + 16 * i) == 0x6E616D65 /* name */)
            nameEntry = 12 + 16 * i;
    }
    if (nameEntry < 0)
        return std::nullopt;
    const qsizetype tableAt = read32(bytes, nameEntry + 8);
    const qsizetype tableSize = read32(bytes, nameEntry + 12);
    if (tableAt < 0 || tableSize < 6 || tableAt + tableSize > bytes.size())
        return std::nullopt;
    const quint16 recordCount = read16(bytes, tableAt + 2);
    if (6 + 12 * qsizetype(recordCount) > tableSize)
        return std::nullopt;
    return NameTableAt{nameEntry, tableAt, recordCount, tableAt + read16(bytes, tableAt + 4)};
}

struct FontName
{
    quint16 platform, encoding, language, id;
    QByteArray text;
};

// The names of the table other than those that name the family: family, unique id, full name,
// PostScript name and the typographic and WWS families.
std::vector<FontName> namesBesidesFamily(const QByteArray &bytes, const NameTableAt &at)
{
    const QSet<quint16> family{1, 3, 4, 6, 16, 17, 21, 22};
    std::vector<FontName> names;
    for (quint16 i = 0; i < at.recordCount; ++i) {
        const qsizetype record = at.table + 6 + 12 * qsizetype(i);
        const FontName name{read16(bytes, record), read16(bytes, record + 2), read16(bytes, record + 4),
                            read16(bytes, record + 6), {}};
        const qsizetype textAt = at.strings + read16(bytes, record + 10);
        const qsizetype length = read16(bytes, record + 8);
        if (family.contains(name.id) || textAt + length > bytes.size())
            continue;
        names.push_back(name);
        names.back().text = bytes.mid(textAt, length);
    }
    return names;
}

// The family's own names (family, unique id, full name, PostScript name), for Macintosh and Windows.
void addFamilyNames(std::vector<FontName> &names, const QString &family)
{
    const QByteArray ascii = family.toLatin1(); // the family name is made of [A-Za-z0-9_-]
    QByteArray utf16;
    for (const QChar c : family) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xff));
    }
    for (const quint16 id : {1, 3, 4, 6}) {
        names.push_back({1, 0, 0, id, ascii});
        names.push_back({3, 1, 0x409, id, utf16});
    }
}

// A naming table of the names, in the order a font's records must have.
QByteArray nameTable(std::vector<FontName> names)
{
    std::sort(names.begin(), names.end(), [](const FontName &a, const FontName &b) {
        return std::tie(a.platform, a.encoding, a.language, a.id) < std::tie(b.platform, b.encoding, b.language, b.id);
    });
    QByteArray table(6 + 12 * qsizetype(names.size()), '\0');
    put16(table, 2, static_cast<quint16>(names.size()));
    put16(table, 4, static_cast<quint16>(table.size()));
    QByteArray strings;
    for (size_t i = 0; i < names.size(); ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        put16(table, record, names[i].platform);
        put16(table, record + 2, names[i].encoding);
        put16(table, record + 4, names[i].language);
        put16(table, record + 6, names[i].id);
        put16(table, record + 8, static_cast<quint16>(names[i].text.size()));
        put16(table, record + 10, static_cast<quint16>(strings.size()));
        strings += names[i].text;
    }
    table += strings;
    return table;
}

// The font with table as its naming table. The new table goes at the end, four-byte aligned;
// its directory entry points there.
QByteArray withNameTable(const QByteArray &bytes, qsizetype entry, const QByteArray &table)
{
    QByteArray result = bytes;
    while (result.size() % 4)
        result.append('\0');
    const qsizetype newAt = result.size();
    QByteArray padded = table;
    while (padded.size() % 4)
        padded.append('\0');
    quint32 checksum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4)
        checksum += read32(padded, at);
    result += padded;
    put32(result, entry + 4, checksum);
    put32(result, entry + 8, static_cast<quint32>(newAt));
    put32(result, entry + 12, static_cast<quint32>(table.size()));
    return result;
}

// The font file with its names replaced by family, so that the face it holds is the only face of
// that family: a file whose own family is already known (a shipped face, a system font, another
// weight loaded earlier) would otherwise let the font database draw that family with another
// face. Names of every other kind are kept. Data that is not a single TrueType or OpenType font
// is returned unchanged.
QByteArray withUniqueFamily(const QByteArray &bytes, const QString &family)
{
    const std::optional<NameTableAt> at = findNameTable(bytes);
    if (!at)
        return bytes;
    std::vector<FontName> names = namesBesidesFamily(bytes, *at);
    addFamilyNames(names, family);
    const QByteArray table = nameTable(std::move(names));
    if (table.size() > 0xffff)
        return bytes;
    return withNameTable(bytes, at->entry, table);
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
    const int id = QFontDatabase::addApplicationFontFromData(withUniqueFamily(bytes, familyName));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw FileException(QStringLiteral("Could not load font file"));
    CaptionFontFamilies::addRuntimeFamily(familyName, families.first());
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
