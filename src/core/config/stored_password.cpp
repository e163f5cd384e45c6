/*
 * Decides whether a password lives in the keyring or sealed in the configuration file. Writing
 * prefers a keyring that answers and leaves only a marker in the file; reading follows the stored
 * text, so a sealed value still opens after a keyring appears. Read failures come back as a
 * problem text beside an empty password.
 */
#include "config/stored_password.h"

#include "config/password.h"

namespace mirvel {

namespace {

constexpr const char* kRetype = "; bitte in den Optionen neu eingeben";

} // namespace

StoredPassword readStoredPassword(std::string_view stored, PasswordVault* vault) {
    if (stored == kKeyringMarker) {
        if (!vault)
            return {{},
                    std::string("Das Passwort liegt im Schlüsselbund, der nicht "
                                "erreichbar ist") +
                        kRetype};
        PasswordVault::Found found = vault->read();
        // The error comes first because a keyring that could not be asked does not show that the
        // password is missing.
        if (!found.error.empty())
            return {{},
                    "Das Passwort kann nicht aus dem Schlüsselbund gelesen werden (" + found.error +
                        ")" + kRetype};
        if (!found.password)
            return {{}, std::string("Das Passwort fehlt im Schlüsselbund") + kRetype};
        return {std::move(*found.password), {}};
    }
    std::optional<std::string> opened = revealPassword(stored);
    if (!opened)
        return {{},
                std::string("Das gespeicherte Passwort lässt sich hier nicht öffnen "
                            "(die Schlüsseldatei fehlt oder gehört zu einem anderen "
                            "Rechner)") +
                    kRetype};
    return {std::move(*opened), {}};
}

std::string storedValueOf(const std::string& password, PasswordVault* vault) {
    if (password.empty()) {
        // Without this, the keyring's copy would outlive the emptied entry in the file.
        if (vault && vault->available())
            vault->erase();
        return {};
    }
    if (vault && vault->available()) {
        // A refusal throws here, so the marker is not returned for a password the keyring did not
        // take.
        vault->write(password);
        return std::string(kKeyringMarker);
    }
    return protectPassword(password);
}

} // namespace mirvel
