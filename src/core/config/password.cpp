/*
 * Seals passwords with libsodium's secretbox and opens them again. Sealing uses the key file's key
 * or creates one, then packs marker, nonce and box into text; opening undoes these steps but never
 * creates a key, since a new one could not open an old value. Both derive the key through
 * mixedKey, so a change there makes the values already stored unreadable.
 */
#include "config/password.h"

#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "files/own_files.h"
#include "files/user_folders.h"

#include <array>
#include <fcntl.h>
#include <optional>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mirvel {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

void initSodium() {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("Die Verschlüsselung kann nicht gestartet werden");
}

// The first file with content wins. Where neither has any, the result is empty and the key rests
// on the secret alone. The bytes are used as read; trimming them would change the derived key.
std::string machineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        auto id = readFileBytes(path, kSmallFileLimit);
        if (id && !id->empty())
            return *id;
    }
    return {};
}

std::optional<Key> mixedKey(const std::string& secret) {
    // A secret of the wrong size is refused whole, which makes protectPassword replace the key
    // file.
    if (secret.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    std::string material = secret + machineId();
    Key key{};
    // Hashing brings the secret and an id of whatever length down to exactly the key's size.
    crypto_generichash(key.data(), key.size(),
                       reinterpret_cast<const unsigned char*>(material.data()), material.size(),
                       nullptr, 0);
    sodium_memzero(material.data(), material.size());
    return key;
}

std::optional<Key> existingKey() {
    const auto path = passwordKeyPath();
    // Only a key file of this user's own counts, never one behind a link;
    // one that others could read is closed to them first.
    auto secret = readOwnFile(path, kSmallFileLimit);
    if (!secret)
        return std::nullopt;
    struct stat st {};
    std::optional<Key> key;
    // lstat does not follow a link, so a link at this path fails the regular-file test.
    if (!secret->empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid()) {
        // The mask picks the rights of group and others: 0644 leaves 044 and is narrowed, 0600
        // leaves 0 and stays.
        if ((st.st_mode & 077) != 0)
            ::chmod(path.c_str(), 0600);
        key = mixedKey(*secret);
    }
    sodium_memzero(secret->data(), secret->size());
    return key;
}

Key createdKey() {
    const auto path = passwordKeyPath();
    std::string secret(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(secret.data(), secret.size());
    // The secret must be on disk before its key is used, or the sealed password could not be
    // opened later.
    if (!writeOwnFile(path, {secret})) {
        sodium_memzero(secret.data(), secret.size());
        throw unwritableFileError(path);
    }
    // The secret has the one size mixedKey accepts, so there is a key to take.
    Key key = *mixedKey(secret);
    sodium_memzero(secret.data(), secret.size());
    return key;
}

} // namespace

std::filesystem::path passwordKeyPath() {
    return userDataFolder() / "mirvel" / "password.key";
}

std::string protectPassword(std::string_view password) {
    if (password.empty())
        return {};
    initSodium();
    // A missing or damaged key file gets a fresh key; values sealed with the
    // old one no longer open, and their readers say so.
    auto existing = existingKey();
    Key key = existing ? *existing : createdKey();
    // The box holds a 24-byte nonce, a 16-byte tag and the sealed text: 48 bytes for a password of
    // 8.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   password.size());
    // A nonce must not repeat under the same key, so each sealing draws a new one; it is stored in
    // front because opening needs it.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                          box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    // The length includes the terminator that libsodium writes: 48 bytes need 64 characters and
    // one more.
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1); // the terminator
    return std::string(kProtectedMarker) + text;
}

std::optional<std::string> revealPassword(std::string_view stored) {
    if (!stored.starts_with(kProtectedMarker))
        return std::string(stored);
    stored.remove_prefix(kProtectedMarker.size());
    if (stored.empty() || sodium_init() < 0)
        return std::nullopt;
    // Base64 text decodes to fewer bytes than it has characters, so this is room enough.
    std::vector<unsigned char> box(stored.size());
    std::size_t len = 0;
    // With no end pointer given, leftover characters fail the decoding too. The length test keeps
    // the subtractions below from wrapping.
    if (sodium_base642bin(box.data(), box.size(), stored.data(), stored.size(), nullptr, &len,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    auto key = existingKey();
    if (!key)
        return std::nullopt;
    std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                        box.data() + crypto_secretbox_NONCEBYTES,
                                        len - crypto_secretbox_NONCEBYTES, box.data(), key->data());
    sodium_memzero(key->data(), key->size());
    // The tag did not match: the key is another one or the stored text was altered.
    if (rc != 0)
        return std::nullopt;
    return plain;
}

} // namespace mirvel
