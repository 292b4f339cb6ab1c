#pragma once

#include "core/errors/failure.h"

#include <utility>
#include <variant>

namespace quillet {

// The outcome of a repository call: Success with its data, or Error with a Failure.
// Operations that produce no value use Result<void>, whose Success holds no data.
template<class T>
struct Success
{
    T data;
};

template<>
struct Success<void>
{
};

struct Error
{
    Failure failure;
};

template<class T>
class Result
{
public:
    Result(Success<T> success) : m_value(std::move(success)) {}
    Result(Error error) : m_value(std::move(error)) {}
    Result(const Failure &failure) : m_value(Error{failure}) {}

    bool isSuccess() const { return std::holds_alternative<Success<T>>(m_value); }
    bool isError() const { return !isSuccess(); }

    template<class U = T>
        requires(!std::is_void_v<U>)
    const U &data() const { return std::get<Success<T>>(m_value).data; }
    // Moves the value out, for one too large to copy.
    template<class U = T>
        requires(!std::is_void_v<U>)
    U takeData() { return std::move(std::get<Success<T>>(m_value).data); }

    const Failure &failure() const { return std::get<Error>(m_value).failure; }

private:
    std::variant<Success<T>, Error> m_value;
};

} // namespace quillet
