#pragma once

#include "config/password_vault.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace mirvel {
namespace test {

// A keyring in memory: there or not, holding a password or not, answering
// or failing as a test sets it.
struct FakeVault : PasswordVault {
    bool there = true;
    std::optional<std::string> held;
    // Said by every question while set: locked, refused.
    std::string failure;
    int writes = 0;

    bool available() override { return there; }
    Found read() override {
        if (!there)
            return {std::nullopt, "kein Schlüsselbund erreichbar"};
        if (!failure.empty())
            return {std::nullopt, failure};
        return {held, {}};
    }
    void write(const std::string& password) override {
        if (!failure.empty())
            throw std::runtime_error(failure);
        held = password;
        ++writes;
    }
    void erase() override {
        if (!failure.empty())
            throw std::runtime_error(failure);
        held.reset();
        ++writes;
    }
};

} // namespace test
} // namespace mirvel
