#pragma once

#include "net/fetch.h"

#include <QObject>

namespace mirvel {

// After each refresh: whether the version file names a newer release than
// this one, unless the user switched the check off (prefs/Update=0). Silent:
// whatever fails, the next refresh tries again.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(FetchFunction fetch, QObject* parent = nullptr);

    void check();

signals:
    void newerReleaseFound();

private:
    FetchFunction fetch_;
};

} // namespace mirvel
