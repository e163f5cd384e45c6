#pragma once

#include "files/ini_file.h"
#include "net/fetch.h"
#include "support/temp_dir.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace mirvel::test {

// A whole answer with this text.
inline FetchResult answered(std::string text) {
    return {std::move(text), FetchFailure::None, 200, {}};
}

// Answers every fetch with `answer` and records what was asked for.
struct FakeFetch {
    struct Call {
        std::string url;
        FetchLimits limits;
        std::string user = {};
    };
    FetchResult answer;
    std::vector<Call> calls;

    FetchFunction function() {
        return [this](const FetchRequest& request, const FetchLimits& limits, const FetchScope&) {
            calls.push_back({request.url, limits, request.user});
            return answer;
        };
    }
};

// A fresh configuration folder and a plan service that is never contacted.
struct FeatureEnvironment {
    TempDir dir;
    ScopedEnv appData{"APPDATA", dir.path().string()};
    ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    ScopedEnv password{"MIRVEL_DEFAULT_PASSWORD", "z"};
    ScopedEnv service{"MIRVEL_PLAN_SERVICE", "http://plan.test"};
    ScopedEnv version{"MIRVEL_VERSION_URL", "http://plan.test/version.txt"};

    void store(const std::string& ini) const {
        std::ofstream(dir / "mirvel.ini", std::ios::binary) << ini;
    }
    std::optional<std::string> stored(const char* section, const char* key) const {
        return IniFile(dir / "mirvel.ini").read(section, key);
    }
};

} // namespace mirvel::test
