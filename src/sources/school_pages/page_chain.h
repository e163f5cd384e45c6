#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The page the chain goes on with: the meta refresh's target, resolved
// against the page's address, where it stays on the first page's host, in
// its folder or below. Nothing at the chain's end.
std::optional<std::string> nextPageOf(std::string_view page, const std::string& address,
                                      const std::string& first);

} // namespace mirvel
