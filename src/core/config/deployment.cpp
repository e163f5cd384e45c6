/*
 * Pairs each deployment value with a variable name and a built-in text and chooses between them
 * anew at every call, keeping no result. An empty lookup site is answered by a second call for the
 * plan service, which goes no deeper.
 */
#include "config/deployment.h"

#include "deployment_defaults.h"

#include <cstdlib>

namespace mirvel {

namespace {

struct Setting {
    const char* variable;
    const char* builtIn;
};

Setting settingOf(Deployment which) {
    switch (which) {
    case Deployment::PlanService:
        return {"MIRVEL_PLAN_SERVICE", MIRVEL_BUILTIN_PLAN_SERVICE};
    case Deployment::LookupSite:
        return {"MIRVEL_LOOKUP_SITE", MIRVEL_BUILTIN_LOOKUP_SITE};
    case Deployment::VersionUrl:
        return {"MIRVEL_VERSION_URL", MIRVEL_BUILTIN_VERSION_URL};
    case Deployment::DownloadUrl:
        return {"MIRVEL_DOWNLOAD_URL", MIRVEL_BUILTIN_DOWNLOAD_URL};
    case Deployment::DefaultPassword:
        return {"MIRVEL_DEFAULT_PASSWORD", MIRVEL_BUILTIN_DEFAULT_PASSWORD};
    case Deployment::Author:
        return {"MIRVEL_AUTHOR", MIRVEL_BUILTIN_AUTHOR};
    case Deployment::AuthorMail:
        return {"MIRVEL_AUTHOR_MAIL", MIRVEL_BUILTIN_AUTHOR_MAIL};
    }
    // Reached only by a value outside the enumeration; getenv and the string below need real C
    // strings, not null pointers.
    return {"", ""};
}

} // namespace

std::string deploymentSetting(Deployment which) {
    Setting s = settingOf(which);
    const char* value = std::getenv(s.variable);
    // A variable set to the empty text counts as unset, so it cannot blank out a built-in value.
    std::string result = value && *value ? value : s.builtIn;
    // The lookup page lives on the plan service's host unless told otherwise.
    if (result.empty() && which == Deployment::LookupSite)
        return deploymentSetting(Deployment::PlanService);
    return result;
}

} // namespace mirvel
