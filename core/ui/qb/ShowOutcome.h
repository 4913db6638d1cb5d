#pragma once
// The one call a window shows an outcome with: a failure in the error box, a
// refusal in its own box, a cancellation not at all, and the parts of a done
// outcome that failed, each where the window's order puts it among the
// window's own steps. The boxes are those the window showed by hand before.
// Also the error box itself, for a failure a window meets on its own thread.
#include "qb/Dialogs.h"
#include "qb/Outcome.h"

#include <concepts>
#include <exception>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace qb {

// The one error box for an operation's failure, with the provider errors that
// belong to it; the failure becomes the current error.
void ShowDBError(const DbFailure& failure);
// The same for a failure caught on this thread, with the provider errors of
// the connection that failed last on this thread.
void ShowDBError(const std::exception& error);

// Runs a call on this thread: true when it ran, false after a failure, shown
// in the error box.
bool CallShowingError(const std::function<void()>& call);

// The box of a web permissions database that could not be opened.
void ShowWebDBOpenError(int32_t number, const QString& description);

// Each failure in the error box, in the order they happened.
template <class Part> void ShowFailures(const PartFailures<Part>& failures) {
    for (const typename PartFailures<Part>::Entry& entry : failures)
        ShowDBError(entry.failure);
}
template <class Field> void ShowRefusal(const FieldRefusal<Field>& refusal) {
    MsgBox(refusal.text, refusal.style, refusal.title);
}

// Shows what keeps a window from using an outcome, the one way: a failure in
// the error box (or `showFailure`'s, for a window whose box differs), a
// refusal in its own box, a cancellation not at all. True when the outcome is
// not done: the caller goes no further. The failed parts of a done outcome
// are the caller's to show where the window shows those parts.
template <class T, class ShowFailure = void (*)(const DbFailure&)>
bool ShowIfNotDone(const Outcome<T>& outcome, ShowFailure showFailure = &ShowDBError) {
    if (outcome.isFailed())
        showFailure(outcome.failure());
    else if (outcome.isRefused())
        ShowRefusal(outcome.refusal());
    return !outcome.isDone();
}

// Every failed part, in the order they happened.
struct EveryFailedPart {};

// One step of the order a window takes a done outcome in: a part, whose
// failure is shown when it failed; a part that ends the window's steps when
// it failed (`StopAt`); a part whose failure is shown, else a step of the
// window's own is taken (`FailedOr`); a part whose failure the window shows
// in a box of its own (`ShownIn`, `StopAt` with a box); every failed part; or a step of the
// window's own (one that returns false ends the window's steps).
template <class T> class ShowStep {
public:
    using Part = typename Outcome<T>::Part;

    template <class Given>
    requires outcome_detail::Names<Part, Given> ShowStep(Given part)
        : failureOf_([part](const PartFailures<Part>& failed) { return failed.of(part); }) {}
    ShowStep(EveryFailedPart) : every_(true) {}
    template <class Step>
    requires std::invocable<Step&, const T&> ShowStep(Step step)
        : step_([step](const T& value) mutable { return Goes(step, value); }) {}
    template <class Step>
    requires(std::invocable<Step&> && !std::invocable<Step&, const T&>) ShowStep(Step step)
        : step_([step](const T&) mutable { return Goes(step); }) {}

    // Takes the step; false when the window goes no further.
    bool take(const Outcome<T>& outcome) const {
        if (every_) {
            ShowFailures(outcome.failedParts());
            return true;
        }
        if (!failureOf_)
            return step_(outcome.value());
        if (const DbFailure* failure = failureOf_(outcome.failedParts())) {
            if (box_)
                box_(*failure);
            else
                ShowDBError(*failure);
            return !stops_;
        }
        return !step_ || step_(outcome.value());
    }

    ShowStep stopping() && {
        stops_ = true;
        return std::move(*this);
    }
    template <class Step> ShowStep otherwise(Step step) && {
        step_ = ShowStep(std::move(step)).step_;
        return std::move(*this);
    }
    ShowStep shownIn(std::function<void(const DbFailure&)> box) && {
        box_ = std::move(box);
        return std::move(*this);
    }

private:
    // A step that returns nothing lets the window go on.
    template <class Step, class... Value> static bool Goes(Step& step, const Value&... value) {
        if constexpr (std::is_same_v<std::invoke_result_t<Step&, const Value&...>, bool>)
            return step(value...);
        else {
            step(value...);
            return true;
        }
    }

    std::function<const DbFailure*(const PartFailures<Part>&)> failureOf_; // a named part's
    bool stops_ = false;
    bool every_ = false;
    std::function<bool(const T&)> step_;
    std::function<void(const DbFailure&)> box_;
};

namespace outcome_detail {
template <class Given> struct PartStep {
    Given part;
    bool stops;
};
template <class Given, class Step> struct PartOrStep {
    Given part;
    Step step;
};
template <class Given> struct PartInBox {
    Given part;
    std::function<void(const DbFailure&)> box;
    bool stops = false;
};
} // namespace outcome_detail

// The failure of `part`, when it failed; then the window goes no further.
template <class Given> outcome_detail::PartStep<Given> StopAt(Given part) {
    return {part, true};
}
// The failure of `part`, when it failed; else the window's `step`.
template <class Given, class Step>
outcome_detail::PartOrStep<Given, Step> FailedOr(Given part, Step step) {
    return {part, std::move(step)};
}

// The failure of `part`, when it failed, in the window's own `box`.
template <class Given, class Box> outcome_detail::PartInBox<Given> ShownIn(Given part, Box box) {
    return {part, std::move(box)};
}
// The same, then the window goes no further.
template <class Given, class Box> outcome_detail::PartInBox<Given> StopAt(Given part, Box box) {
    return {part, std::move(box), true};
}

// The steps as the window writes them: parts, `StopAt`, `FailedOr`,
// `ShownIn`, `EveryFailedPart` and its own.
template <class T> class ShowOrder {
public:
    template <class Given>
    requires std::constructible_from<ShowStep<T>, Given> ShowOrder(Given given)
        : step_(std::move(given)) {}
    template <class Given>
    ShowOrder(outcome_detail::PartStep<Given> at) : step_(ShowStep<T>(at.part).stopping()) {}
    template <class Given, class Step>
    ShowOrder(outcome_detail::PartOrStep<Given, Step> at)
        : step_(ShowStep<T>(at.part).otherwise(std::move(at.step))) {}
    template <class Given>
    ShowOrder(outcome_detail::PartInBox<Given> at)
        : step_(at.stops ? ShowStep<T>(at.part).shownIn(std::move(at.box)).stopping()
                         : ShowStep<T>(at.part).shownIn(std::move(at.box))) {}

    const ShowStep<T>& step() const { return step_; }

private:
    ShowStep<T> step_;
};

template <class T> using ShowOrderList = std::initializer_list<std::type_identity_t<ShowOrder<T>>>;

// Shows the whole outcome: a failure in the error box (or `showFailure`'s,
// for a window whose box differs), a refusal in its box, a cancellation not
// at all; of a done outcome, `order`'s steps one after the other, each named
// part's failure where it stands, or with no order every failed part in the
// order they happened. True when the window goes no further: the outcome is
// not done, a `StopAt` part failed, or a step of the window's own returned false.
template <class T, class ShowFailure>
requires std::invocable<ShowFailure&, const DbFailure&>
bool Show(const Outcome<T>& outcome, ShowFailure showFailure, ShowOrderList<T> order = {}) {
    if (ShowIfNotDone(outcome, showFailure))
        return true;
    if (order.size() == 0) {
        ShowFailures(outcome.failedParts());
        return false;
    }
    for (const ShowOrder<T>& step : order)
        if (!step.step().take(outcome))
            return true;
    return false;
}
template <class T> bool Show(const Outcome<T>& outcome, ShowOrderList<T> order = {}) {
    return Show(outcome, static_cast<void (*)(const DbFailure&)>(&ShowDBError), order);
}

// A failure in a box of the window's own text; it becomes the current
// error, as in the error box.
inline void ShowFailureText(const DbFailure& failure, const QString& text, int style = vbOKOnly) {
    setCurrentError(failure.error());
    MsgBox(text, style);
}

// The error box of each audit record that was not written.
inline void ShowAuditFailures(const Outcome<Nothing>& written) {
    Show(written);
}

} // namespace qb
