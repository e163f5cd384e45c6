/*
 * Walks the chain of pages from each stored address and merges their rows into one table, which is
 * cut down to the stored class at the end. Pages are fetched one after another, because the next
 * address stands in the page just read. The first page that fails ends the refresh with a reason,
 * and the rows read before it are dropped, so a partial plan is not passed off as a whole one.
 */
#include "school_pages/school_pages_source.h"

#include "net/service_address.h"
#include "plan/class_filter.h"
#include "plan/refresh_status.h"
#include "reading/contained_rows.h"
#include "school_pages/page_chain.h"
#include "service/plan_request.h"
#include "text/encoding.h"

#include <algorithm>
#include <set>

namespace mirvel {

namespace {

// The page's rows under the plan's columns: the same names the same
// column, new names after them.
void mergeInto(PlanRows& plan, PlanRows page) {
    // For each column of the page, its index in the plan. With "Klasse", "Std.", "Raum" in the
    // plan, a page with "Klasse", "Raum", "Text" gets 0, 2, 3, and "Text" becomes the plan's
    // fourth column.
    std::vector<std::size_t> place(page.columns.size());
    for (std::size_t i = 0; i < page.columns.size(); ++i) {
        const auto known = std::find(plan.columns.begin(), plan.columns.end(), page.columns[i]);
        // A column without a name cannot be matched by it, so it keeps its position where the plan
        // has one there.
        const bool unnamed = page.columns[i].empty() && i < plan.columns.size();
        if (known != plan.columns.end() && !page.columns[i].empty())
            place[i] = std::size_t(known - plan.columns.begin());
        else if (unnamed)
            place[i] = i;
        else {
            place[i] = plan.columns.size();
            plan.columns.push_back(page.columns[i]);
        }
    }
    for (PlanRow& row : page.rows) {
        // A row may have more cells than its page has columns; the surplus cells keep their index,
        // so the room must suffice for both counts.
        std::vector<PlanCell> cells(std::max(plan.columns.size(), row.cells.size()));
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            cells[i < place.size() ? place[i] : i] = std::move(row.cells[i]);
        row.cells = std::move(cells);
        // Places in one page's text mean nothing beside another's.
        row.tagEnd = std::string::npos;
        plan.rows.push_back(std::move(row));
    }
    // Rows of earlier pages are filled up with empty cells for the columns this page added.
    for (PlanRow& row : plan.rows)
        row.cells.resize(std::max(row.cells.size(), plan.columns.size()));
    // Pages of one chain may repeat their head lines and messages; equal ones are kept once.
    for (std::string& line : page.head)
        if (std::find(plan.head.begin(), plan.head.end(), line) == plan.head.end())
            plan.head.push_back(std::move(line));
    for (PlanMessage& message : page.messages)
        if (std::find(plan.messages.begin(), plan.messages.end(), message) == plan.messages.end())
            plan.messages.push_back(std::move(message));
}

} // namespace

// An invalid server value counts as no addresses here, so there is an owner even then; fetchPlan
// is what reports it.
std::string SchoolPagesSource::owner(const AccessSettings& access) const {
    const auto addresses = pageAddresses(access.server);
    std::string urls;
    for (const std::string& address : addresses.value_or(std::vector<std::string>{}))
        urls += (urls.empty() ? "" : " ") + address;
    return "page?urls=" + percentEncode(urls) + "&user=" + percentEncode(access.user) +
           "&class=" + percentEncode(access.schoolClass);
}

SourceOutcome SchoolPagesSource::fetchPlan(const AccessSettings& access,
                                           const SourceContext& context) {
    const auto addresses = pageAddresses(access.server);
    if (!addresses)
        return noAddressOutcome(access.server);
    SourceOutcome outcome;
    // No value above means an invalid address, an empty list that none is stored. Both are mended
    // in the options.
    if (addresses->empty()) {
        outcome.failure = "Keine Adresse der Planseiten in den Optionen";
        outcome.serverFault = true;
        return outcome;
    }
    if (context.lookBehind) {
        std::string asked = "Planseiten:";
        for (const std::string& address : *addresses)
            asked += " " + address;
        if (!access.user.empty())
            asked += " (Anmeldung als " + access.user + ", Passwort " +
                     std::string(access.password.size(), '*') + ")";
        outcome.lookBehind.push_back(asked);
    }
    PlanRows plan;
    for (const std::string& first : *addresses) {
        // Fresh for each first address. A chain that leads from a to b and back to a ends after
        // two pages, as the second insert of a fails.
        std::set<std::string> seen;
        std::optional<std::string> address = first;
        for (int pages = 0; address && pages < kMostPages && seen.insert(*address).second;
             ++pages) {
            FetchRequest request(*address);
            request.user = access.user;
            request.password = access.password;
            const FetchResult fetched =
                context.fetch(request, context.limits, FetchScope{context.cancelled});
            // Noted before the checks, so that a failed answer can be looked at too.
            if (context.lookBehind)
                outcome.lookBehind.push_back(*address + "\n" + fetched.text);
            // Comes before the general failure, to tell a missing login from a refused one.
            if (fetched.status == 401) {
                outcome.failure = access.user.empty()
                                      ? "Die Planseiten verlangen eine Anmeldung (Username "
                                        "und Passwort in den Optionen)"
                                      : "Anmeldung abgelehnt: Username oder Passwort falsch";
                return outcome;
            }
            if (!fetched.ok()) {
                outcome.failure = failureReason(fetched) + " (" + *address + ")";
                return outcome;
            }
            // Rows and next address are both read from the UTF-8 text.
            const std::string page =
                asUtf8(fetched.text, declaredCharset(fetched.contentType, fetched.text));
            std::optional<PlanRows> rows =
                readPlanRowsContained(page, kRowsTimeLimit, context.cancelled);
            if (!rows) {
                outcome.failure =
                    "Die Planseite ist zu groß oder zu tief verschachtelt (" + *address + ")";
                return outcome;
            }
            mergeInto(plan, std::move(*rows));
            // Measured against the first address, not the last page, so the bounds stay the same
            // along the chain.
            address = nextPageOf(page, *address, first);
        }
    }
    Plan result;
    // The plan is set even if no row is left for the class: that is an empty plan, not a failure.
    result.rows = filteredPlan(std::move(plan), ClassFilter(access.schoolClass));
    outcome.plan = std::move(result);
    return outcome;
}

} // namespace mirvel
