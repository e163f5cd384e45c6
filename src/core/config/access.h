#pragma once

#include <string>

namespace mirvel {

// What a plan source is asked with, as the user stored it: nothing filled
// in, nothing made up. A source that has fallbacks for empty values puts
// them in itself.
struct AccessSettings {
    std::string school;
    std::string user;
    std::string password;
    std::string schoolClass;
    // The server as typed in the options; empty: none set.
    std::string server;

    bool operator==(const AccessSettings&) const = default;
};

} // namespace mirvel
