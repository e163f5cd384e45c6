#pragma once

#include "config/password_vault.h"

#include <optional>

namespace mirvel {

// The desktop's keyring through the Secret Service (GNOME Keyring, KWallet,
// KeePassXC), found on the session bus. Without a session bus, or where no
// keyring answers on it, it is not available; it never starts a bus.
class SecretServiceVault : public PasswordVault {
public:
    bool available() override;
    Found read() override;
    void write(const std::string& password) override;
    void erase() override;

private:
    // Asked once: a keyring that did not answer is not waited for again.
    std::optional<bool> available_;
};

} // namespace mirvel
