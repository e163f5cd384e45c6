#pragma once

#include "net/fetch.h"
#include "plan/plan_changes.h"
#include "plan_source.h"
#include "qtcore/background_work.h"

#include <QObject>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirvel {

// One refresh of the plan: the source the access values name brings their
// plan off the window's thread, and it is compared there with the plan
// before it. One at a time.
class SourceRefresh : public QObject {
    Q_OBJECT
public:
    struct Result {
        SourceOutcome outcome;
        // What the new plan has that the one before did not; empty where
        // either plan's rows could not be read.
        PlanChanges changes;
        // Whose plan it is.
        std::string owner;
        // The document that shows the new plan, where `finish` made one.
        std::shared_ptr<const std::string> document;
    };
    using Done = std::function<void(Result)>;
    // What follows the comparison of a plan that came, on the same thread.
    using Finish = std::function<void(Result&)>;

    explicit SourceRefresh(FetchFunction fetch, QObject* parent = nullptr);

    // Whose plan the access values ask for.
    std::string ownerOf(const AccessSettings& access) const;
    bool running() const { return work_.running(); }
    // Brings the plan unless a refresh runs already (false then). The rows
    // of a plan before that has only its page (`beforeUnread`) are read
    // first; a plan that came is finished there too.
    bool start(const AccessSettings& access, std::shared_ptr<const Plan> before, bool beforeUnread,
               SourceContext context, Finish finish, Done done);

private:
    PlanSource& sourceFor(const AccessSettings& access);

    FetchFunction fetch_;
    std::unique_ptr<PlanSource> source_;
    std::optional<SourceKind> kind_;
    bool passwordUnreadable_ = false;
    // Gone first: the work uses the rest.
    BackgroundWork work_;
};

} // namespace mirvel
