#include "secret_service_vault.h"

#include "files/user_folders.h"

#include <filesystem>
#include <libsecret/secret.h>
#include <memory>
#include <stdexcept>

namespace mirvel {

namespace {

// One password of ours, found by this attribute; the label is what the
// keyring's own program shows.
const SecretSchema kSchema = {"org.mirvel.Password",
                              SECRET_SCHEMA_NONE,
                              {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};
constexpr const char* kAttribute = "setting";
constexpr const char* kSetting = "access/pwd";
constexpr const char* kLabel = "Mirvel: Passwort für den Vertretungsplan";

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

std::string textOf(const Error& error) {
    return error && error->message ? error->message : "unbekannter Fehler";
}

// GLib would start a bus of its own where none is named; a program in the
// tray must not.
bool sessionBusNamed() {
    if (!environment("DBUS_SESSION_BUS_ADDRESS").empty())
        return true;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    std::error_code ec;
    return !runtime.empty() && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

} // namespace

bool SecretServiceVault::available() {
    if (!available_) {
        available_ = false;
        if (sessionBusNamed()) {
            GError* raw = nullptr;
            // Opening a session is a real question to the keyring: one that
            // is not there, and cannot be started, says so at once.
            SecretService* service =
                secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
            Error error(raw);
            // A keyring without a default collection (started by the bus,
            // never set up by a desktop session) could only take the
            // password after asking for a new keyring's password in a
            // dialog of its own: the sealed file is kept instead.
            if (service && !error) {
                raw = nullptr;
                SecretCollection* collection = secret_collection_for_alias_sync(
                    service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw);
                error.reset(raw);
                available_ = collection != nullptr && !error;
                if (collection)
                    g_object_unref(collection);
            }
            if (service)
                g_object_unref(service);
        }
    }
    return *available_;
}

PasswordVault::Found SecretServiceVault::read() {
    if (!available())
        return {std::nullopt, "kein Schlüsselbund erreichbar"};
    GError* raw = nullptr;
    gchar* password =
        secret_password_lookup_sync(&kSchema, nullptr, &raw, kAttribute, kSetting, nullptr);
    const Error error(raw);
    if (error)
        return {std::nullopt, textOf(error)};
    if (!password)
        return {};
    Found found{std::string(password), {}};
    secret_password_free(password);
    return found;
}

void SecretServiceVault::write(const std::string& password) {
    GError* raw = nullptr;
    const bool stored =
        secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, kLabel, password.c_str(),
                                   nullptr, &raw, kAttribute, kSetting, nullptr);
    const Error error(raw);
    if (!stored || error)
        throw std::runtime_error("Das Passwort kann nicht im Schlüsselbund gespeichert werden (" +
                                 textOf(error) + ")");
}

void SecretServiceVault::erase() {
    GError* raw = nullptr;
    secret_password_clear_sync(&kSchema, nullptr, &raw, kAttribute, kSetting, nullptr);
    const Error error(raw);
    if (error)
        throw std::runtime_error("Das Passwort kann nicht aus dem Schlüsselbund entfernt werden (" +
                                 textOf(error) + ")");
}

} // namespace mirvel
