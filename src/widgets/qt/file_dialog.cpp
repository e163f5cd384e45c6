#include "qt/file_dialog.h"

#include "files/desktop_entry.h"
#include "qtcore/text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace mirvel {

namespace {
FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}
} // namespace

QString FileDialog::startFolder(const QString& initialPath) {
    // Without a folder of its own the dialog would open in the "Computer"
    // view, and a bare name typed there lands in the root folder.
    if (initialPath.isEmpty())
        return QDir::homePath();
    // A bare name has no folder of its own: it is taken from home.
    const QFileInfo initial(QDir::home().absoluteFilePath(initialPath));
    const QString folder = initial.isDir() ? initial.absoluteFilePath() : initial.absolutePath();
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void setFileDialogHook(FileDialogHook h) {
    hook() = std::move(h);
}

std::optional<QString> FileDialog::choose(QWidget* parent) {
    std::optional<QString> chosen;
    if (hook()) {
        chosen = hook()(*this);
    } else {
        QFileDialog dialog(parent, title);
        dialog.setAcceptMode(kind == Kind::Save ? QFileDialog::AcceptSave
                                                : QFileDialog::AcceptOpen);
        // A file to open need not exist yet either (a theme still to write).
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.setDirectory(startFolder(initialPath));
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    // Native dialogs do not all honour the default suffix.
    fileName = fromBytes(withDefaultSuffix(toBytes(*chosen), toBytes(defaultSuffix)));
    return fileName;
}

} // namespace mirvel
