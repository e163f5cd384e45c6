#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Where the plan comes from ([access] source).
enum class SourceKind {
    // The plan service (the default).
    Service,
    // The pages a school's timetable program exports to its website.
    Page,
    // WebUntis, with the school's name and a login.
    WebUntis,
    // Indiware mobil's XML files under the school number.
    Indiware,
};

// The kind a stored value names: empty for the default; nothing for a value
// that names none.
std::optional<SourceKind> sourceKindOf(std::string_view stored);
// The value stored for a kind.
std::string_view sourceKeyOf(SourceKind kind);

// A field of the access values that the options mend where it is at fault.
enum class AccessField { Server, Password };

// What a plan source is asked with, as the user stored it: nothing filled
// in, nothing made up. A source that has fallbacks for empty values puts
// them in itself.
struct AccessSettings {
    // As stored; sourceKindOf reads it.
    std::string source;
    std::string school;
    std::string user;
    std::string password;
    std::string schoolClass;
    // The server as typed in the options; empty: none set.
    std::string server;
    // Why the stored password cannot be read; then `password` is empty, and
    // no source may send anything in its place.
    std::string passwordProblem = {};

    bool operator==(const AccessSettings&) const = default;
};

// The server value as stored for the source the access values name: the
// plan service's address (serviceAddress), or the pages' addresses
// (pageAddresses) parted by a blank. Nothing when it is none; then
// serverError says why.
std::optional<std::string> serverToStore(const AccessSettings& access);
std::string serverError(const AccessSettings& access);

} // namespace mirvel
