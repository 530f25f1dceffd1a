#pragma once

#include <functional>
#include <memory>

// The system's requests to end the program (on POSIX SIGTERM, as at log-out, SIGINT
// and SIGHUP) turned into a call on the event loop's thread, so that the program
// ends as after a close: its files are deleted and it exits normally.
namespace platform {

class QuitSignals {
public:
    // `onQuit` runs on the thread that made the object, from its event loop, once
    // for each request that arrives. Only one object may exist at a time.
    explicit QuitSignals(std::function<void()> onQuit);
    ~QuitSignals();  // the signals do what they did before again
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the requests could not be caught (they then end the program as
    // before, without its clean-up).
    bool watching() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
