#include "host/plugins/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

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

// The toolkit sizes the side panel of its own dialog to the panel's first entry alone
// ("Computer"), so a longer one, such as the home folder's name, is cut: at its start in a
// right-to-left dialog ("Home" showed as "ome"). The panel is widened to its widest entry (and a
// scroll bar beside it), up to half of the room it shares with the folder, whenever its entries
// change.
void fitSidePanel(QFileDialog *dialog)
{
    auto *panel = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = panel ? qobject_cast<QSplitter *>(panel->parentWidget()) : nullptr;
    if (!splitter || !panel->model() || splitter->count() != 2)
        return; // the desktop's own dialog, or a toolkit laid out otherwise
    const auto fit = [panel, splitter] {
        int widest = 0;
        for (int row = 0; row < panel->model()->rowCount(); ++row)
            widest = std::max(widest, panel->sizeHintForIndex(panel->model()->index(row, 0)).width());
        const int wanted = widest + 2 * panel->frameWidth() + panel->verticalScrollBar()->sizeHint().width();
        QList<int> sizes = splitter->sizes();
        const int at = splitter->indexOf(panel);
        const int total = sizes.at(0) + sizes.at(1);
        const int width = std::min(wanted, total / 2);
        if (total <= 0 || sizes.at(at) >= width)
            return;
        sizes[1 - at] = total - width;
        sizes[at] = width;
        splitter->setSizes(sizes);
    };
    fit();
    QAbstractItemModel *entries = panel->model();
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(entries, change, panel, fit);
    QObject::connect(entries, &QAbstractItemModel::dataChanged, panel, fit);
    QObject::connect(entries, &QAbstractItemModel::modelReset, panel, fit);
}

// The folder's size, type and date columns keep the toolkit's first widths, which cut their
// texts ("MP…eo"); each loaded folder widens them to what they show.
void fitFolderColumns(QFileDialog *dialog)
{
    auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *folder = files ? qobject_cast<QFileSystemModel *>(files->model()) : nullptr;
    if (!folder)
        return;
    const auto fit = [files] {
        for (int column = 1; column < files->header()->count(); ++column)
            files->resizeColumnToContents(column);
    };
    QObject::connect(folder, &QFileSystemModel::directoryLoaded, files, fit);
    fit();
}

// Where no window manager runs, nothing gives the keyboard back to the window under a closed
// dialog: until it is clicked, keys go nowhere. The window is activated again, with the focus on
// the control that had it when the dialog opened, if that still shows and takes it.
void returnKeyboardOnClose(QFileDialog *dialog)
{
    const QPointer<QWidget> window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QPointer<QWidget> opener = QApplication::focusWidget();
    QObject::connect(dialog, &QDialog::finished, dialog, [window, opener] {
        if (!window || !window->isVisible())
            return;
        if (opener && opener->window() == window && opener->isVisible() && opener->isEnabled())
            opener->setFocus(Qt::OtherFocusReason);
        window->activateWindow();
    });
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
    // Room for the folder's columns and the long list of video types, within the program's window.
    const QSize wanted = dialog->sizeHint().expandedTo(QSize(900, 600));
    const QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    dialog->resize(over ? wanted.boundedTo(over->size() - QSize(48, 48)).expandedTo(dialog->minimumSizeHint()) : wanted);
    returnKeyboardOnClose(dialog);
    dialog->open();
    fitSidePanel(dialog);
    fitFolderColumns(dialog);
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
