#include "qtcore/background_work.h"

namespace mirvel {

BackgroundWork::BackgroundWork(QObject* parent) : QObject(parent) {
    thread_.setMaxThreadCount(1);
    // Work comes minutes apart: a thread waiting for the next would hold
    // what its stack touched meanwhile.
    thread_.setExpiryTimeout(0);
}

BackgroundWork::~BackgroundWork() {
    ending_ = true;
    thread_.waitForDone();
}

} // namespace mirvel
