/*
 * Manages the session's autostart entry, whose presence as a file is the whole state: `exists`
 * looks for it, `write` creates or replaces it, `remove` deletes it.
 */
#include "autostart.h"

#include "files/desktop_entry.h"
#include "files/file_bytes.h"
#include "files/user_folders.h"

#include <QStandardPaths>
#include <stdexcept>

namespace mirvel {

std::filesystem::path Autostart::entryPath() {
    return userConfigFolder() / "autostart" / "mirvel.desktop";
}

bool Autostart::exists() {
    // With the error code an unreadable folder counts as no entry instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(entryPath(), ec);
}

void Autostart::write(const std::string& executable) {
    try {
        std::filesystem::create_directories(entryPath().parent_path());
        const QString command = QStandardPaths::findExecutable(QStringLiteral("mirvel"));
        std::error_code ec;
        // Compares the files themselves, not the path texts, so a link on the PATH to this
        // executable also counts. A failed comparison counts as not on the PATH.
        const bool onPath = !command.isEmpty() &&
                            std::filesystem::equivalent(command.toStdString(), executable, ec) &&
                            !ec;
        writeFileBytes(entryPath(), autostartEntry(executable, onPath));
    } catch (const std::exception&) {
        // Replaces the detailed cause, from a folder that cannot be made for instance, with the
        // one message meant for the user.
        throw std::runtime_error("Fehler beim Setzen der Daten für 'Mirvel'");
    }
}

void Autostart::remove() {
    std::error_code ec;
    std::filesystem::remove(entryPath(), ec);
}

} // namespace mirvel
