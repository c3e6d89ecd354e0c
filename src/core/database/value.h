#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// One column value of a column-value set: absent (the column is not written), or present.
// For a nullable column T is std::optional<X>, so "present and NULL" differs from "absent".
template <typename T> class Value
{
public:
    Value() = default;

    template <typename U,
        typename = std::enable_if_t<
            std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Value>>>
    Value(U &&value)
        : m_value(std::in_place, std::forward<U>(value))
    { }

    static Value absent() { return Value(); }

    bool present() const { return m_value.has_value(); }
    const T &get() const { return *m_value; }

    bool operator==(const Value &) const = default;

private:
    std::optional<T> m_value;
};
