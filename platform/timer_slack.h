#pragma once

#include <memory>

// While one of these lives, the calling thread's sleeps and polls end as close to
// their deadline as the system allows; the thread's previous setting comes back
// when it is destroyed. Used around a key hold, whose end must be on time.
namespace platform {

class TightTimerSlack {
public:
    TightTimerSlack();
    ~TightTimerSlack();
    TightTimerSlack(const TightTimerSlack&) = delete;
    TightTimerSlack& operator=(const TightTimerSlack&) = delete;

private:
    struct Saved;  // what the backend restores; defined by it
    std::unique_ptr<Saved> saved_;
};

}  // namespace platform
