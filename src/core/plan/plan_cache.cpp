#include "plan/plan_cache.h"

#include "files/own_files.h"
#include "files/user_folders.h"

#include <charconv>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvel {

namespace {

constexpr std::string_view kHeader = "mirvel plan cache 2\n";
// Before plans were kept with their owner.
constexpr std::string_view kOwnerlessHeader = "mirvel plan cache 1\n";
// The longest owner line read back.
constexpr std::size_t kOwnerLimit = 4096;
// A plan is at most the fetch's body limit; the rest is the header.
constexpr std::size_t kCacheFileLimit = (64u << 20) + kOwnerLimit + 64;

// A line of decimal digits at the front of `bytes`, which then starts
// after it.
template <class Number> std::optional<Number> numberLine(std::string_view& bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 20)
        return std::nullopt;
    for (std::size_t i = 0; i < end; ++i)
        if (bytes[i] < '0' || bytes[i] > '9')
            return std::nullopt;
    Number value{};
    const auto [rest, error] = std::from_chars(bytes.data(), bytes.data() + end, value);
    if (error != std::errc() || rest != bytes.data() + end)
        return std::nullopt;
    bytes.remove_prefix(end + 1);
    return value;
}

std::string cacheHeader(const CachedPlan& plan) {
    return std::string(kHeader) + std::to_string(static_cast<long long>(plan.fetchedAt)) + '\n' +
           plan.owner + '\n' + std::to_string(plan.document.size()) + '\n';
}

// A line of printable characters without blanks (a percent-encoded
// request) at the front of `bytes`, which then starts after it.
std::optional<std::string> ownerLine(std::string_view& bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos || end > kOwnerLimit)
        return std::nullopt;
    for (std::size_t i = 0; i < end; ++i)
        if (bytes[i] <= ' ' || bytes[i] > '~')
            return std::nullopt;
    std::string owner(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    return owner;
}

void setAside(const char* suffix) {
    const auto path = planCachePath();
    std::rename(path.c_str(), (path.string() + suffix).c_str());
}

std::filesystem::path showingMarkPath() {
    return planCachePath().string() + ".showing";
}

} // namespace

std::filesystem::path planCachePath() {
    return userCacheFolder() / "mirvel" / "plan.cache";
}

std::string encodePlanCache(const CachedPlan& plan) {
    return cacheHeader(plan) + plan.document;
}

std::optional<CachedPlan> decodePlanCache(std::string_view bytes) {
    const bool ownerless = bytes.starts_with(kOwnerlessHeader);
    if (!ownerless && !bytes.starts_with(kHeader))
        return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    const auto fetchedAt = numberLine<long long>(bytes);
    const auto owner = ownerless ? std::optional<std::string>("") : ownerLine(bytes);
    const auto size = numberLine<unsigned long long>(bytes);
    if (!fetchedAt || !owner || !size || *size != bytes.size())
        return std::nullopt;
    return CachedPlan{std::string(bytes), static_cast<std::time_t>(*fetchedAt), *owner};
}

bool storePlanCache(const CachedPlan& plan) {
    return writeOwnFile(planCachePath(), cacheHeader(plan), plan.document);
}

std::optional<CachedPlan> loadPlanCache(bool* damaged) {
    const auto bytes = readOwnFile(planCachePath(), kCacheFileLimit);
    auto plan = bytes && !bytes->empty() ? decodePlanCache(*bytes) : std::nullopt;
    const bool bad = !plan && (!bytes || !bytes->empty());
    if (bad)
        setAside(".damaged");
    if (damaged)
        *damaged = bad;
    return plan;
}

void markKeptPlanShowing() {
    writeOwnFile(showingMarkPath(), {}, {});
}

void clearKeptPlanShowing() {
    ::unlink(showingMarkPath().c_str());
}

bool keptPlanEndedAStart() {
    struct stat st {};
    if (::lstat(showingMarkPath().c_str(), &st) != 0)
        return false;
    clearKeptPlanShowing();
    setAside(".crashed");
    return true;
}

} // namespace mirvel
