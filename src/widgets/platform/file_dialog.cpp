/*
 * Asks for one path, through an installed hook or else a QFileDialog, and returns nothing on
 * cancel or an empty choice.
 */
#include "platform/file_dialog.h"

#include "core/desktop_entry.h"
#include "platform/text.h"

#include <QFileDialog>
#include <QFileInfo>

namespace mirvel {

namespace {
// Empty until set; choose() then shows the real dialog.
FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}
} // namespace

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
        dialog.setFileMode(kind == Kind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // An existing file is accepted without a question from the dialog.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        const QFileInfo initial(initialPath);
        // A directory opens itself, any other path its parent: /a/b.txt opens /a.
        dialog.setDirectory(initial.isDir() ? initial.absoluteFilePath() : initial.absolutePath());
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    // Native dialogs do not all honour the default suffix.
    fileName = fromBytes(withDefaultSuffix(toBytes(*chosen), toBytes(defaultSuffix)));
    // The result stays in fileName, so the next call preselects it; a cancelled dialog leaves the
    // earlier name.
    return fileName;
}

} // namespace mirvel
