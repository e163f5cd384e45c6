/*
 * Answers as a keyring that is never reachable: reading gives a reason instead of a password,
 * writing throws, and erasing does nothing.
 */
#include "secret_service_vault.h"

#include <stdexcept>

namespace mirvel {

bool SecretServiceVault::available() {
    return false;
}

PasswordVault::Found SecretServiceVault::read() {
    return {std::nullopt, "kein Schlüsselbund erreichbar"};
}

void SecretServiceVault::write(const std::string&) {
    throw std::runtime_error("Kein Schlüsselbund erreichbar");
}

void SecretServiceVault::erase() {}

} // namespace mirvel
