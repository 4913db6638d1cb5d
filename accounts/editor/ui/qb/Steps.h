#pragma once
// Steps of one piece of work that run one after another: each gets `next`
// and calls it once its operation has ended and its boxes have shown; a step
// that does not call it ends the work there.
#include <QList>

#include <functional>
#include <memory>
#include <utility>

namespace qb {

class Steps {
public:
    using Next = std::function<void()>;
    using Step = std::function<void(const Next& next)>;

    Steps& then(Step step) {
        steps_->append(std::move(step));
        return *this;
    }
    // Runs the steps; `done` after the last one went on.
    void run(Next done = {}) { Run(steps_, 0, std::move(done)); }

private:
    static void Run(const std::shared_ptr<QList<Step>>& steps, qsizetype at, Next done) {
        if (at >= steps->size()) {
            if (done)
                done();
            return;
        }
        (*steps)[at]([steps, at, done = std::move(done)] { Run(steps, at + 1, done); });
    }
    std::shared_ptr<QList<Step>> steps_ = std::make_shared<QList<Step>>();
};

} // namespace qb
