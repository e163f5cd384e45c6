#pragma once

#include "config/settings.h"
#include "net/fetch.h"
#include "qtcore/background_fetch.h"

#include <QObject>

namespace mirvel {

// After each refresh: whether the version file names a newer release than
// this one, unless the user switched the check off (prefs/Update=0). Silent:
// whatever fails, the next refresh tries again.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker(FetchFunction fetch, const SettingsStore& settings, QObject* parent = nullptr);

    // Asks for the version file; what it says comes when the answer does.
    void check();
    bool checking() const { return fetch_.running(); }

signals:
    void newerReleaseFound();

private:
    const SettingsStore& settings_;
    BackgroundFetch fetch_;
};

} // namespace mirvel
