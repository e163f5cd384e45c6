#pragma once

#include <optional>
#include <string>

namespace mirvel {

// Where the desktop keeps its users' secrets (a keyring): the password goes
// there, and the configuration file only says so.
class PasswordVault {
public:
    virtual ~PasswordVault() = default;

    // Whether a keyring answers; where none does, the password is sealed
    // into the configuration file instead.
    virtual bool available() = 0;

    struct Found {
        // Nothing where the keyring holds no password of ours.
        std::optional<std::string> password;
        // Why it could not be asked (locked, refused, gone); empty when it
        // answered.
        std::string error;
    };
    virtual Found read() = 0;
    // Both throw with the reason where the keyring refuses.
    virtual void write(const std::string& password) = 0;
    virtual void erase() = 0;
};

} // namespace mirvel
