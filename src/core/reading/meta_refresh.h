#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Where a page's <meta http-equiv="refresh" content="8; URL=subst_002.htm">
// sends the browser next, as written (relative or whole); nothing where the
// page's head names no page. Only the head is read, at most its first 64 KB.
std::optional<std::string> metaRefreshTarget(std::string_view page);

} // namespace mirvel
