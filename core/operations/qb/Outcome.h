#pragma once
// What an operation gives back: done with its value, refused with the
// reason the window shows, failed with the database's error, or cancelled
// (stopped before it ended, at the window's request). Operations
// run off the GUI thread and show nothing; the window shows the outcome.
#include "ado/Ado.h"
#include "qb/CurrentError.h"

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

template <class T = Nothing> class Outcome {
public:
    using Value = T;

    static Outcome Done(T value = T()) { return Outcome(std::in_place_index<0>, std::move(value)); }
    static Outcome Refused(QString reason) {
        return Outcome(std::in_place_index<1>, Refusal{std::move(reason)});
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
    const QString& reason() const { return std::get<1>(state_).text; }
    const DbFailure& failure() const { return std::get<2>(state_); }

private:
    struct Refusal {
        QString text;
    };
    struct Cancellation {};
    template <size_t I, class A>
    Outcome(std::in_place_index_t<I> at, A&& a) : state_(at, std::forward<A>(a)) {}
    std::variant<T, Refusal, DbFailure, Cancellation> state_;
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
} // namespace qb
