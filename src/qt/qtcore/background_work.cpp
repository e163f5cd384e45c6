/*
 * Destruction sets the flag before waiting, so work that polls it stops early.
 */
#include "qtcore/background_work.h"

namespace mirvel {

BackgroundWork::BackgroundWork(QObject* parent) : QObject(parent) {
    thread_.setMaxThreadCount(1);
}

BackgroundWork::~BackgroundWork() {
    ending_ = true;
    thread_.waitForDone();
}

} // namespace mirvel
