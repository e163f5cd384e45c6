#include "plan_service/service_source.h"

#include "net/service_address.h"
#include "plan/refresh_status.h"
#include "reading/contained_rows.h"
#include "service/plan_request.h"
#include "service/plan_text.h"
#include "text/encoding.h"

#include <QCryptographicHash>

namespace mirvel {

namespace {

// Tells a page that came back unchanged, whose rows need no reading again;
// Qt's hash spares every start the set-up of a cryptography library.
std::string digestOf(std::string_view bytes) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const QByteArray digest = hash.result();
    return std::string(digest.constData(), std::size_t(digest.size()));
}

} // namespace

std::string ServiceSource::owner(const AccessSettings& access) const {
    return planOwner(serviceAccess(access));
}

SourceOutcome ServiceSource::fetchPlan(const AccessSettings& stored, const SourceContext& context) {
    // The deployment's own service only where no server is stored at all.
    if (!serviceAddress(stored.server))
        return noAddressOutcome(stored.server);
    SourceOutcome outcome;
    const AccessValues access = serviceAccess(stored);
    const std::string service = planServiceOf(access);
    if (context.lookBehind)
        outcome.lookBehind.push_back(maskedPlanRequest(service, access));
    FetchResult fetched =
        context.fetch(planRequest(service, access), context.limits, FetchScope{context.cancelled});
    if (context.lookBehind)
        outcome.lookBehind.push_back(fetched.text);
    if (!fetched.ok()) {
        outcome.failure = failureReason(fetched);
        return outcome;
    }
    // A broken answer never takes the place of a plan; both markers with
    // nothing between them are the service's word that there is none.
    const PlanSection section = planSectionOf(fetched.text);
    if (section == PlanSection::Missing || section == PlanSection::Unfinished) {
        outcome.failure = section == PlanSection::Missing
                              ? "Antwort des Servers enthält keinen Plan"
                              : "Antwort des Servers abgebrochen";
        return outcome;
    }
    // The declaration stands in the page's head, which the cut drops.
    const Charset charset = declaredCharset(fetched.contentType, pageHead(fetched.text));
    std::string document = std::move(fetched.text);
    if (section == PlanSection::Empty)
        document = kEmptyPlanPage;
    else
        toPlanDocument(document);
    if (context.lookBehind)
        outcome.lookBehind.push_back(document);
    Plan plan;
    plan.page = std::move(document);
    plan.pageCharset = charset;
    plan.localPeer = fetched.localPeer;
    const std::string digest = digestOf(plan.page) + char(charset);
    if (digest != lastDigest_) {
        // A plan made to hold the reader up costs its rows, never the
        // program: the rows are read in a process of their own.
        const std::optional<PlanRows> rows =
            readPlanRowsContained(readablePage(plan), kRowsTimeLimit, context.cancelled);
        lastRowsRead_ = rows.has_value();
        lastRows_ = rows.value_or(PlanRows{});
        lastDigest_ = digest;
    }
    plan.rows = lastRows_;
    plan.rowsRead = lastRowsRead_;
    outcome.plan = std::move(plan);
    return outcome;
}

} // namespace mirvel
