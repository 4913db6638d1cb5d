#pragma once
#include <functional>
#include <memory>
#include <utility>

namespace qb {

// A saver's answer to the ordered save, given once when its work has ended:
// go on with the next section, or stop the save there (a refused commission
// edit, an error the save itself reports).
class SaveStep {
public:
    explicit SaveStep(std::function<void(bool goOn)> next)
        : next_(std::make_shared<std::function<void(bool)>>(std::move(next))) {}
    void goOn() const { answer(true); }
    void stop() const { answer(false); }

private:
    void answer(bool goOn) const {
        if (const std::function<void(bool)> next = std::exchange(*next_, {}))
            next(goOn);
    }
    std::shared_ptr<std::function<void(bool)>> next_;
};
using Saver = std::function<void(const SaveStep& step)>;

} // namespace qb
