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

// The parts and fields of an operation that names none: its failures name
// no part, its refusal no field.
enum class NoPart {};
enum class NoField {};

namespace outcome_detail {
// An operation's own enum only.
template <class Enum, class Given>
concept Names = std::is_same_v<Given, Enum>;
} // namespace outcome_detail

// Why an operation did not do its work, as the window shows it: the text in a
// box of the given style and title (the program's title when empty), and the
// field the window puts the focus on (the operation's `Field` enum; none: 0).
template <class Field> struct FieldRefusal {
    FieldRefusal() = default;
    FieldRefusal(QString text, int style = vbExclamation, QString title = {})
        : text(std::move(text)), style(style), title(std::move(title)) {}
    template <class Given>
    requires outcome_detail::Names<Field, Given> FieldRefusal(QString text, int style,
                                                              QString title, Given field)
        : text(std::move(text)), style(style), title(std::move(title)), field(field) {}
    // A refusal that names no field is any operation's.
    template <class Other>
    requires(std::is_same_v<Other, NoField> && !std::is_same_v<Field, NoField>)
        FieldRefusal(const FieldRefusal<Other>& plain)
        : text(plain.text), style(plain.style), title(plain.title) {}

    QString text;
    int style = vbExclamation;
    QString title;
    Field field{};
};

// The failures of an outcome made of several parts, each read or written on
// its own so that one failing does not stop the others: in the order they
// happened, each with the part it belongs to (the operation's `Part` enum;
// 0 when it names none). Asking with another operation's enum does not compile.
template <class Part> class PartFailures {
public:
    struct Entry {
        Part part{};
        DbFailure failure;
    };

    void add(DbFailure failure) { entries_.append({Part{}, std::move(failure)}); }
    template <class Given>
    requires outcome_detail::Names<Part, Given>
    void add(DbFailure failure, Given part) { entries_.append({part, std::move(failure)}); }
    void append(const PartFailures& more) { entries_.append(more.entries_); }
    // Failures that name no part join as such.
    template <class Other>
    requires(std::is_same_v<Other, NoPart> &&
             !std::is_same_v<Part, NoPart>) void append(const PartFailures<Other>& more) {
        for (const typename PartFailures<Other>::Entry& entry : more)
            add(entry.failure);
    }

    bool empty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    const DbFailure& first() const { return entries_.first().failure; }
    // The failure of `part`, or null when that part did not fail.
    template <class Given>
    requires outcome_detail::Names<Part, Given>
    const DbFailure* of(Given part) const {
        for (const Entry& entry : entries_)
            if (entry.part == part)
                return &entry.failure;
        return nullptr;
    }
    template <class Given>
    requires outcome_detail::Names<Part, Given>
    bool has(Given part) const { return of(part) != nullptr; }
    typename QList<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename QList<Entry>::const_iterator end() const { return entries_.end(); }

private:
    QList<Entry> entries_;
};

namespace outcome_detail {
template <class T>
concept NamesParts = requires {
    typename T::Part;
};
template <class T>
concept NamesFields = requires {
    typename T::Field;
};
template <class T> struct PartOf { using type = typename T::Part; };
template <class T> struct FieldOf { using type = typename T::Field; };
} // namespace outcome_detail

// A value with the parts and fields its outcome names, for a type that
// cannot name them itself (nothing, a number, a list):
// `Outcome<WithParts<int, FirmPart>>`, read as the value it holds.
template <class T, class P, class F = NoField> struct WithParts {
    using Part = P;
    using Field = F;
    WithParts(T value = T()) : value(std::move(value)) {}
    operator const T&() const { return value; }
    T value;
};

// An outcome's parts and refusal fields are those its value type names
// (`using Part = ...; using Field = ...;`), else none.
template <class T = Nothing> class Outcome {
public:
    using Value = T;
    using Part =
        typename std::conditional_t<outcome_detail::NamesParts<T>, outcome_detail::PartOf<T>,
                                    std::type_identity<NoPart>>::type;
    using Field =
        typename std::conditional_t<outcome_detail::NamesFields<T>, outcome_detail::FieldOf<T>,
                                    std::type_identity<NoField>>::type;
    using Failures = PartFailures<Part>;
    using Refusal = FieldRefusal<Field>;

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
    static Outcome Refused(QString reason) { return Refused(Refusal(std::move(reason))); }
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
