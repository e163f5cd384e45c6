#pragma once

#include <string>

namespace mirvel {

// Values that whoever deploys the program chooses: built in at configure time
// (CMake cache variables of the same names), overridden by environment
// variables of the same names at run time.
enum class Deployment {
    PlanService,     // MIRVEL_PLAN_SERVICE: scheme, host and optional port
    LookupSite,      // MIRVEL_LOOKUP_SITE: host of the school lookup page
    VersionUrl,      // MIRVEL_VERSION_URL
    DownloadUrl,     // MIRVEL_DOWNLOAD_URL
    DefaultPassword, // MIRVEL_DEFAULT_PASSWORD: used when none is stored
    Author,          // MIRVEL_AUTHOR
    AuthorMail,      // MIRVEL_AUTHOR_MAIL
};

std::string deploymentSetting(Deployment which);

} // namespace mirvel
