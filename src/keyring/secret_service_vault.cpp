#include "secret_service_vault.h"

#include "files/user_folders.h"

#include <dlfcn.h>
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
constexpr const char* kUnreachable = "kein Schlüsselbund erreichbar";

// The Secret Service library, with GIO and what it brings, is loaded the
// first time the keyring is asked: most starts never ask it, and a program
// in the tray should not carry it for nothing.
struct SecretLibrary {
    SecretService* (*serviceGet)(SecretServiceFlags, GCancellable*, GError**) = nullptr;
    SecretCollection* (*collectionForAlias)(SecretService*, const gchar*, SecretCollectionFlags,
                                            GCancellable*, GError**) = nullptr;
    gchar* (*lookup)(const SecretSchema*, GCancellable*, GError**, ...) = nullptr;
    gboolean (*store)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*,
                      GError**, ...) = nullptr;
    gboolean (*clear)(const SecretSchema*, GCancellable*, GError**, ...) = nullptr;
    void (*passwordFree)(gchar*) = nullptr;
    void (*objectUnref)(gpointer) = nullptr;
    void (*errorFree)(GError*) = nullptr;
    bool loaded = false;
};

template <class F> bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once and never unloaded (GLib's types cannot be); nothing where
// the library is not installed.
const SecretLibrary& secretLibrary() {
    static const SecretLibrary loaded = [] {
        SecretLibrary l;
        void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return l;
        l.loaded = resolve(library, "secret_service_get_sync", l.serviceGet) &&
                   resolve(library, "secret_collection_for_alias_sync", l.collectionForAlias) &&
                   resolve(library, "secret_password_lookup_sync", l.lookup) &&
                   resolve(library, "secret_password_store_sync", l.store) &&
                   resolve(library, "secret_password_clear_sync", l.clear) &&
                   resolve(library, "secret_password_free", l.passwordFree) &&
                   resolve(library, "g_object_unref", l.objectUnref) &&
                   resolve(library, "g_error_free", l.errorFree);
        return l;
    }();
    return loaded;
}

struct ErrorFree {
    void operator()(GError* error) const { secretLibrary().errorFree(error); }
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
        const SecretLibrary& secret = secretLibrary();
        if (sessionBusNamed() && secret.loaded) {
            GError* raw = nullptr;
            // Opening a session is a real question to the keyring: one that
            // is not there, and cannot be started, says so at once.
            SecretService* service = secret.serviceGet(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
            Error error(raw);
            // A keyring without a default collection (started by the bus,
            // never set up by a desktop session) could only take the
            // password after asking for a new keyring's password in a
            // dialog of its own: the sealed file is kept instead.
            if (service && !error) {
                raw = nullptr;
                SecretCollection* collection = secret.collectionForAlias(
                    service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw);
                error.reset(raw);
                available_ = collection != nullptr && !error;
                if (collection)
                    secret.objectUnref(collection);
            }
            if (service)
                secret.objectUnref(service);
        }
    }
    return *available_;
}

PasswordVault::Found SecretServiceVault::read() {
    if (!available())
        return {std::nullopt, kUnreachable};
    const SecretLibrary& secret = secretLibrary();
    GError* raw = nullptr;
    gchar* password = secret.lookup(&kSchema, nullptr, &raw, kAttribute, kSetting, nullptr);
    const Error error(raw);
    if (error)
        return {std::nullopt, textOf(error)};
    if (!password)
        return {};
    Found found{std::string(password), {}};
    secret.passwordFree(password);
    return found;
}

void SecretServiceVault::write(const std::string& password) {
    if (!available())
        throw std::runtime_error("Das Passwort kann nicht im Schlüsselbund gespeichert werden (" +
                                 std::string(kUnreachable) + ")");
    const SecretLibrary& secret = secretLibrary();
    GError* raw = nullptr;
    const bool stored = secret.store(&kSchema, SECRET_COLLECTION_DEFAULT, kLabel, password.c_str(),
                                     nullptr, &raw, kAttribute, kSetting, nullptr);
    const Error error(raw);
    if (!stored || error)
        throw std::runtime_error("Das Passwort kann nicht im Schlüsselbund gespeichert werden (" +
                                 textOf(error) + ")");
}

void SecretServiceVault::erase() {
    if (!available())
        throw std::runtime_error("Das Passwort kann nicht aus dem Schlüsselbund entfernt werden (" +
                                 std::string(kUnreachable) + ")");
    const SecretLibrary& secret = secretLibrary();
    GError* raw = nullptr;
    secret.clear(&kSchema, nullptr, &raw, kAttribute, kSetting, nullptr);
    const Error error(raw);
    if (error)
        throw std::runtime_error("Das Passwort kann nicht aus dem Schlüsselbund entfernt werden (" +
                                 textOf(error) + ")");
}

} // namespace mirvel
