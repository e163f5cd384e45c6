#pragma once

#include "config/password_vault.h"

#include <string>
#include <string_view>

namespace mirvel {

// What the configuration file holds in place of a password kept in the
// keyring.
inline constexpr std::string_view kKeyringMarker = "{mirvel-keyring}";

// The password the stored value stands for: from the keyring where the
// marker says so, opened where it is sealed, else as stored (an older file's
// plain password). One that cannot be read has an empty password and says
// why in `problem` (without a full stop); nothing may then be sent in its
// place.
struct StoredPassword {
    std::string password;
    std::string problem;
};
StoredPassword readStoredPassword(std::string_view stored, PasswordVault* vault);

// What the configuration file stores for a password: the marker where a
// keyring took it, the sealed value where none answers, the empty text for
// none (which also takes ours out of the keyring). Throws where the keyring
// or the key file refuses.
std::string storedValueOf(const std::string& password, PasswordVault* vault);

} // namespace mirvel
