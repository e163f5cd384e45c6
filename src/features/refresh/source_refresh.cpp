/*
 * Runs one fetch of the plan on a background thread and turns it into a Result. The caller's
 * thread picks the source and hands over the access values, the plan before and the context. The
 * work then fetches, compares and finishes in that order, because the finish step may read the
 * changes just found. Exceptions from fetching or finishing end inside the work, so a failure
 * still reaches `done` as a Result.
 */
#include "refresh/source_refresh.h"

#include "reading/contained_rows.h"

namespace mirvel {

SourceRefresh::SourceRefresh(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {}

PlanSource& SourceRefresh::sourceFor(const AccessSettings& access) {
    // The kind of source changed with the settings; the one under way keeps
    // its source to its end.
    const std::optional<SourceKind> kind = sourceKindOf(access.source);
    const bool unreadable = !access.passwordProblem.empty();
    // The running work holds a reference to *source_, so replacing it then would leave that
    // reference dangling. When idle, the same kind with a password newly unreadable (false to
    // true) still gets a new source.
    if (!source_ || ((kind != kind_ || unreadable != passwordUnreadable_) && !work_.running())) {
        source_ = planSourceFor(access);
        kind_ = kind;
        passwordUnreadable_ = unreadable;
    }
    return *source_;
}

std::string SourceRefresh::ownerOf(const AccessSettings& access) const {
    // Asks a temporary source, so source_ stays untouched even while a refresh runs.
    return planSourceFor(access)->owner(access);
}

bool SourceRefresh::start(const AccessSettings& access, std::shared_ptr<const Plan> before,
                          bool beforeUnread, SourceContext context, Finish finish, Done done) {
    PlanSource& source = sourceFor(access);
    context.fetch = fetch_;
    context.cancelled = &work_.ending();
    return work_.start<Result>(
        [&source, access, before = std::move(before), beforeUnread, context,
         finish = std::move(finish)]() -> Result {
            Result result;
            // Set before the fetch, so a failed one also says whose plan was asked for.
            result.owner = source.owner(access);
            try {
                result.outcome = source.fetchPlan(access, context);
            } catch (const std::exception& error) {
                result.outcome.failure = error.what();
            }
            const std::optional<Plan>& plan = result.outcome.plan;
            if (before && plan && plan->rowsRead) {
                if (beforeUnread) {
                    // Without rows from the old page, `changes` stays empty and nothing is marked
                    // as new.
                    if (const auto rows = readPlanRowsContained(readablePage(*before),
                                                                kRowsTimeLimit, context.cancelled))
                        result.changes = comparePlans(*rows, plan->rows);
                } else if (before->rowsRead) {
                    result.changes = comparePlans(before->rows, plan->rows);
                }
            }
            if (plan && finish) {
                try {
                    finish(result);
                } catch (const std::exception&) {
                    // Made again on the window's thread, where a failure is
                    // told.
                    result.document.reset();
                }
            }
            return result;
        },
        std::move(done));
}

} // namespace mirvel
