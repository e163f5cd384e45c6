/*
 * Keeps the last plan on disk as a text header, the page and a binary model of its rows, and reads
 * it back. Storing and encoding build the same three pieces; loading reads the file up to a size
 * limit, decodes it, and renames it away when it does not decode. The header line picks one of
 * three layouts, and two of them carry no model, so their plan comes back with rowsKept false. A
 * mark file beside the cache outlives a start that ended while the kept plan was showing;
 * keptPlanEndedAStart has to run before this start sets its own mark, or it would take that one
 * for the last start's.
 */
#include "plan/plan_cache.h"

#include "files/own_files.h"
#include "files/user_folders.h"
#include "plan/plan_codec.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvel {

namespace {

constexpr std::string_view kHeader = "mirvel plan cache 3\n";
// Before plans were kept with their rows.
constexpr std::string_view kPageHeader = "mirvel plan cache 2\n";
// Before plans were kept with their owner.
constexpr std::string_view kOwnerlessHeader = "mirvel plan cache 1\n";
// The longest owner line read back.
constexpr std::size_t kOwnerLimit = 4096;
// A page is at most the fetch's body limit; its rows take at most as much
// again, and the rest is the header.
constexpr std::size_t kCacheFileLimit = (128u << 20) + kOwnerLimit + 64;

// A line of decimal digits at the front of `bytes`, which then starts
// after it.
template <class Number> std::optional<Number> numberLine(std::string_view& bytes) {
    const std::size_t end = bytes.find('\n');
    // Twenty digits are enough for the largest 64-bit number, 18446744073709551615; from_chars
    // below still refuses a value too large for Number.
    if (end == std::string_view::npos || end == 0 || end > 20)
        return std::nullopt;
    // from_chars alone would take a leading minus for a signed Number, so signs are refused here.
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

// What the plan says beside its page.
std::string modelBytes(const Plan& plan) {
    // The three single bytes come last, so that modelOf can find them by counting back from the
    // end.
    std::string out;
    encodePlanRows(out, plan.rows);
    out += char(plan.rowsRead);
    out += char(plan.pageCharset);
    out += char(plan.localPeer);
    return out;
}

std::optional<Plan> modelOf(std::string_view bytes, std::string_view page) {
    // The min keeps the length from wrapping below zero for fewer than three bytes; such input is
    // then refused before anything is decoded.
    PlanDecoder in(bytes.substr(0, bytes.size() - std::min<std::size_t>(bytes.size(), 3)));
    Plan plan;
    if (bytes.size() < 3 || !in.planRows(plan.rows) || !in.done())
        return std::nullopt;
    const std::string_view flags = bytes.substr(bytes.size() - 3);
    const auto charset = static_cast<unsigned char>(flags[1]);
    if (flags[0] > 1 || flags[2] > 1 || charset > static_cast<unsigned char>(Charset::Western))
        return std::nullopt;
    plan.rowsRead = flags[0] == 1;
    plan.pageCharset = static_cast<Charset>(charset);
    plan.localPeer = flags[2] == 1;
    plan.page = page;
    return plan;
}

// A plan without its rows is kept as its page alone, as older builds did.
std::string cacheHeader(const CachedPlan& plan, std::size_t modelSize) {
    // Five lines with rows, four without: the model's size is left out together with the model. An
    // owner with a blank in it would be written but not read back, as ownerLine refuses it.
    std::string header = std::string(plan.rowsKept ? kHeader : kPageHeader) +
                         std::to_string(static_cast<long long>(plan.fetchedAt)) + '\n' +
                         plan.owner + '\n' + std::to_string(plan.plan.page.size()) + '\n';
    if (plan.rowsKept)
        header += std::to_string(modelSize) + '\n';
    return header;
}

std::string modelOf(const CachedPlan& plan) {
    return plan.rowsKept ? modelBytes(plan.plan) : std::string();
}

// A line of printable characters without blanks (a percent-encoded
// request) at the front of `bytes`, which then starts after it.
std::optional<std::string> ownerLine(std::string_view& bytes) {
    // Unlike a number line, the line may be empty: that is how a plan without an owner is written.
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

// Renaming within the folder replaces an earlier file with the same suffix, so at most one of each
// kind is kept. A failed rename is ignored.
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
    const std::string model = modelOf(plan);
    return cacheHeader(plan, model.size()) + plan.plan.page + model;
}

std::optional<CachedPlan> decodePlanCache(std::string_view bytes) {
    const bool ownerless = bytes.starts_with(kOwnerlessHeader);
    const bool pageAlone = ownerless || bytes.starts_with(kPageHeader);
    if (!pageAlone && !bytes.starts_with(kHeader))
        return std::nullopt;
    // All three header lines are 20 bytes long, so one length fits whichever matched. A new header
    // has to keep that length or be removed by its own.
    bytes.remove_prefix(kHeader.size());
    const auto fetchedAt = numberLine<long long>(bytes);
    // An ownerless file has no such line, so nothing may be taken off here. Each of these reads
    // starts where the one before stopped, so they must stay in the file's order.
    const auto owner = ownerless ? std::optional<std::string>("") : ownerLine(bytes);
    const auto pageSize = numberLine<unsigned long long>(bytes);
    if (!fetchedAt || !owner || !pageSize)
        return std::nullopt;
    CachedPlan cached;
    cached.fetchedAt = static_cast<std::time_t>(*fetchedAt);
    cached.owner = *owner;
    if (pageAlone) {
        if (*pageSize != bytes.size())
            return std::nullopt;
        cached.plan.page = bytes;
        // Storing this plan again writes it as a page alone, with an owner line even if it came
        // from an ownerless file.
        cached.rowsKept = false;
        return cached;
    }
    const auto modelSize = numberLine<unsigned long long>(bytes);
    // The page's size is checked first, so that the subtraction cannot wrap. With 130 bytes left
    // and a page of 100, the model must be exactly 30.
    if (!modelSize || *pageSize > bytes.size() || *modelSize != bytes.size() - *pageSize)
        return std::nullopt;
    auto plan = modelOf(bytes.substr(*pageSize), bytes.substr(0, *pageSize));
    if (!plan)
        return std::nullopt;
    cached.plan = std::move(*plan);
    return cached;
}

bool storePlanCache(const CachedPlan& plan) {
    const std::string model = modelOf(plan);
    return writeOwnFile(planCachePath(), {cacheHeader(plan, model.size()), plan.plan.page, model});
}

std::optional<CachedPlan> loadPlanCache(bool* damaged) {
    const auto bytes = readOwnFile(planCachePath(), kCacheFileLimit);
    auto plan = bytes && !bytes->empty() ? decodePlanCache(*bytes) : std::nullopt;
    // Empty bytes count as no cache and leave the file alone; a read that gives no bytes at all
    // counts as damaged, like bytes that do not decode.
    const bool bad = !plan && (!bytes || !bytes->empty());
    if (bad)
        setAside(".damaged");
    if (damaged)
        *damaged = bad;
    return plan;
}

void markKeptPlanShowing() {
    writeOwnFile(showingMarkPath(), {});
}

void clearKeptPlanShowing() {
    ::unlink(showingMarkPath().c_str());
}

bool keptPlanEndedAStart() {
    // lstat looks at the entry itself, so a link left under that name counts as a mark even if it
    // leads nowhere.
    struct stat st {};
    if (::lstat(showingMarkPath().c_str(), &st) != 0)
        return false;
    // Without this the next start would find the same mark and set aside a plan that did no harm.
    clearKeptPlanShowing();
    setAside(".crashed");
    return true;
}

} // namespace mirvel
