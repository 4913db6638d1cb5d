#pragma once
// What an operation gives back: done with its value, refused with the
// reason the window shows, failed with the database's error, or cancelled
// (stopped before it ended, at the window's request). Operations
// run off the GUI thread and show nothing; the window shows the outcome.
#include "ado/Ado.h"
#include "qb/CurrentError.h"
#include "qb/Dialogs.h"

#include <QList>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace qb {

// A failure as the one error box shows it: the error and the provider
// errors that belong to it.
struct DbFailure {
    int32_t number = 0;
    QString description;
    QString source;
    QList<ado::Error> errors;

    // With the provider errors of `failing` when they belong to the error,
    // else those of the connection that failed last on this thread.
    static DbFailure Of(const std::exception& error);
    static DbFailure Of(const std::exception& error, const ado::Connection& failing);
    RuntimeError error() const { return RuntimeError(number, description, source); }
};

struct Nothing {};

// Why an operation did not do its work, as the window shows it: the text in a
// box of the given style and title (the program's title when empty), and the
// field the window puts the focus on (the operation's own enum; 0: none).
struct Refusal {
    QString text;
    int style = vbExclamation;
    QString title;
    int field = 0;
};

// The failures of an outcome made of several parts, each read or written on
// its own so that one failing does not stop the others: in the order they
// happened, each with the part it belongs to (the operation's own enum; 0
// when it names none).
class Failures {
public:
    struct Entry {
        int part = 0;
        DbFailure failure;
    };

    template <class Part = int> void add(DbFailure failure, Part part = Part()) {
        entries_.append({static_cast<int>(part), std::move(failure)});
    }
    void append(const Failures& more) { entries_.append(more.entries_); }

    bool empty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    const DbFailure& first() const { return entries_.first().failure; }
    // The failure of `part`, or null when that part did not fail.
    template <class Part> const DbFailure* of(Part part) const {
        for (const Entry& entry : entries_)
            if (entry.part == static_cast<int>(part))
                return &entry.failure;
        return nullptr;
    }
    template <class Part> bool has(Part part) const { return of(part) != nullptr; }
    QList<Entry>::const_iterator begin() const { return entries_.begin(); }
    QList<Entry>::const_iterator end() const { return entries_.end(); }

private:
    QList<Entry> entries_;
};

template <class T = Nothing> class Outcome {
public:
    using Value = T;

    static Outcome Done(T value = T()) { return Outcome(std::in_place_index<0>, std::move(value)); }
    // Done, though some of its parts failed: the value holds what was read or
    // written, `failed` what was not.
    static Outcome Done(T value, Failures failed) {
        Outcome outcome = Done(std::move(value));
        outcome.failedParts_ = std::move(failed);
        return outcome;
    }
    static Outcome Refused(Refusal refusal) {
        Outcome outcome(std::in_place_index<1>, Refusing{});
        outcome.refusal_ = std::move(refusal);
        return outcome;
    }
    static Outcome Refused(QString reason) {
        Refusal refusal;
        refusal.text = std::move(reason);
        return Refused(std::move(refusal));
    }
    static Outcome Failed(DbFailure failure) {
        return Outcome(std::in_place_index<2>, std::move(failure));
    }
    static Outcome Cancelled() { return Outcome(std::in_place_index<3>, Cancellation{}); }

    bool isDone() const { return state_.index() == 0; }
    bool isRefused() const { return state_.index() == 1; }
    bool isFailed() const { return state_.index() == 2; }
    bool isCancelled() const { return state_.index() == 3; }

    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    const Refusal& refusal() const {
        std::get<1>(state_); // throws as value() does on another outcome
        return refusal_;
    }
    const QString& reason() const { return refusal().text; }
    const DbFailure& failure() const { return std::get<2>(state_); }
    // The parts of a done outcome that failed (empty when all went through).
    const Failures& failedParts() const { return failedParts_; }

private:
    struct Refusing {};
    struct Cancellation {};
    template <size_t I, class A>
    Outcome(std::in_place_index_t<I> at, A&& a) : state_(at, std::forward<A>(a)) {}
    std::variant<T, Refusing, DbFailure, Cancellation> state_;
    Refusal refusal_;
    Failures failedParts_;
};

template <class T> struct IsOutcome : std::false_type {};
template <class T> struct IsOutcome<Outcome<T>> : std::true_type {};

// What an operation that throws something other than an exception of the
// library reports: Visual Basic's own number and text for it.
DbFailure UnexpectedFailure();

// Runs `body` (returning an Outcome); what it throws becomes a failure, with
// the provider errors of the connection that failed last on this thread.
template <class Body> auto Attempt(Body&& body) -> std::invoke_result_t<Body> {
    using Result = std::invoke_result_t<Body>;
    static_assert(IsOutcome<Result>::value, "an operation's body returns an Outcome");
    try {
        return body();
    } catch (const std::exception& error) {
        return Result::Failed(DbFailure::Of(error));
    } catch (...) {
        return Result::Failed(UnexpectedFailure());
    }
}

} // namespace qb

namespace qb {
// The one error box for an operation's failure.
void ShowDBError(const DbFailure& failure);
// Each failure in the error box, in the order they happened.
void ShowFailures(const Failures& failures);
void ShowRefusal(const Refusal& refusal);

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
} // namespace qb
