#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace mirvel {

// A save or open dialog with the settings of the original components: the
// title, one filter, the suffix added to a name typed without one, and the
// name chosen last time, offered again.
struct FileDialog {
    enum class Kind { Save, Open };

    Kind kind = Kind::Save;
    QString title;
    QString filter;        // Qt form: "HTML-Dateien (*.html *.htm)"
    QString defaultSuffix; // without the dot
    QString initialPath;   // a folder, or a file whose folder is meant
    QString fileName;      // the last chosen name; empty at first

    // Shows the dialog; the chosen name (suffix added), or nothing when the
    // user cancelled. A save dialog does not ask before replacing a file.
    std::optional<QString> choose(QWidget* parent);

    // Where the dialog opens: the initial path's folder when it exists, else
    // the home folder.
    static QString startFolder(const QString& initialPath);
};

// Tests answer file dialogs through this hook instead of a window.
using FileDialogHook = std::function<std::optional<QString>(const FileDialog& dialog)>;
void setFileDialogHook(FileDialogHook hook);

} // namespace mirvel
