#include "host/plugins/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace quillet::host {
namespace {

QString nameFilter(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

// Where the user keeps videos, whatever folder the program was started from.
QString startFolder()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return !videos.isEmpty() && QDir(videos).exists() ? videos : QDir::homePath();
}

void run(QFileDialog *dialog, const platform::FileDialogs::Answer &answer)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Exactly one answer: a chosen file, or nothing when the dialog closes without one.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer, answered](const QString &path) {
        *answered = true;
        answer(path);
    });
    QObject::connect(dialog, &QObject::destroyed, [answer, answered] {
        if (!*answered)
            answer(std::nullopt);
    });
    dialog->open();
}

} // namespace

void QtFileDialogs::openFile(const QString &title, const QStringList &extensions, Answer answer)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), title, startFolder(), nameFilter(extensions));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    run(dialog, answer);
}

void QtFileDialogs::saveFile(const QString &title, const QString &suggestedName, const QStringList &extensions,
                             Answer answer)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), title, startFolder(), nameFilter(extensions));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(suggestedName);
    if (!extensions.isEmpty())
        dialog->setDefaultSuffix(extensions.first());
    run(dialog, answer);
}

} // namespace quillet::host
