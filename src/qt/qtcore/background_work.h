#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

namespace mirvel {

// Work off the window's thread: a slow or dead server, or a page made to
// hold a reader up, must never hold up the tray, the menu or the end of the
// program. What the work brings comes back on the thread that owns this
// object, through the event loop. One piece of work at a time.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWork(QObject* parent = nullptr);
    // Work under way is told to end (ending()), waited for, and what it
    // brings is never delivered.
    ~BackgroundWork() override;

    // From the start of a piece of work until what it brought was handed on.
    bool running() const { return running_; }
    // Set while this object goes: work that looks at it ends early.
    const std::atomic<bool>& ending() const { return ending_; }

    // Runs `work` unless work runs already (then nothing happens and the
    // answer is false), then `done` with its result.
    template <class Result>
    bool start(std::function<Result()> work, std::function<void(Result)> done) {
        if (running_)
            return false;
        running_ = true;
        thread_.start([this, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work());
            QMetaObject::invokeMethod(
                this,
                [this, result, done = std::move(done)] {
                    running_ = false;
                    done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
        return true;
    }

private:
    bool running_ = false;
    std::atomic<bool> ending_ = false;
    QThreadPool thread_;
};

} // namespace mirvel
