/*
 * Wraps nlohmann's ordered JSON in strict, typed readers that throw JsonFormatError. parse checks
 * the raw bytes for nesting depth before the library sees them, and rewraps the library's
 * exceptions. The opt* readers go through member, which requires an object and treats a missing
 * key and a null value alike as absent.
 */
#include "core/utils/json.h"

#include <cmath>
#include <limits>
#include <string>

namespace quillet::json {
namespace {

[[noreturn]] void wrongType(std::string_view what, std::string_view expected, const Json &value)
{
    throw JsonFormatError(std::string(what) + ": expected " + std::string(expected) + ", got "
                          + value.type_name());
}

const Json *member(const Json &object, std::string_view key)
{
    // Because the object is checked first, every opt* reader throws when handed a non-object, and
    // the key serves as the name in the message.
    requireObject(object, key);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

} // namespace

namespace {

// Deeper nesting than this is refused before parsing: copying or comparing a value recurses once
// per level, so a small hostile answer could otherwise exhaust the stack.
constexpr int kMaxDepth = 256;

// Counts brackets outside strings only. Backslash escapes are tracked so that an escaped quote
// does not end a string. Closers are not matched against openers; only the running count matters.
bool nestsTooDeep(const QByteArray &text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Example: 257 opening brackets in a row return true at the 257th, without reading
            // further.
            if (++depth > kMaxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::optional<std::int64_t> wholeNumber(double value)
{
    // -2^63 is exact as a double; 2^63 is the first value past the range.
    constexpr double kLimit = 9223372036854775808.0;
    // The negated range test also rejects NaN, since every comparison with NaN is false. trunc
    // rejects fractions, so 3.5 gives nothing and 3.0 gives 3.
    if (!(value >= -kLimit && value < kLimit) || value != std::trunc(value))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

Json parse(const QByteArray &text)
{
    if (nestsTooDeep(text))
        throw JsonFormatError("Invalid JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    try {
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::exception &error) {
        // Parse errors, and numbers out of a double's range (1e400).
        throw JsonFormatError(std::string("Invalid JSON: ") + error.what());
    }
}

Json parse(const QString &text)
{
    return parse(text.toUtf8());
}

QByteArray dump(const Json &value)
{
    // Invalid UTF-8 in a string is replaced rather than thrown: output must never fail.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString dumpString(const Json &value)
{
    return QString::fromUtf8(dump(value));
}

const Json &requireObject(const Json &value, std::string_view what)
{
    if (!value.is_object())
        wrongType(what, "an object", value);
    return value;
}

const Json &requireArray(const Json &value, std::string_view what)
{
    if (!value.is_array())
        wrongType(what, "an array", value);
    return value;
}

bool isAbsent(const Json &object, std::string_view key)
{
    return member(object, key) == nullptr;
}

QString toString(const Json &value, std::string_view what)
{
    if (!value.is_string())
        wrongType(what, "a string", value);
    return QString::fromStdString(value.get_ref<const std::string &>());
}

double toDouble(const Json &value, std::string_view what)
{
    if (!value.is_number())
        wrongType(what, "a number", value);
    // is_number is true for integer and unsigned values as well as floats. Integers beyond 2^53
    // lose precision in the conversion.
    return value.get<double>();
}

std::optional<QString> optString(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    return toString(*value, key);
}

std::optional<double> optDouble(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    return toDouble(*value, key);
}

std::optional<std::int64_t> optInt(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    // An unsigned value above int64's maximum fails this test and is not a float, so it ends in
    // wrongType.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return value->get<std::int64_t>();
    } else if (value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    // A whole number written as floating point (3.0) still counts as an integer; one outside the
    // integer range (1e19) or not a number does not.
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (const std::optional<std::int64_t> whole = wholeNumber(d))
            return whole;
    }
    // Reached for strings, booleans, arrays, objects, unsigned values too large for int64,
    // fractional floats and floats out of range. wrongType never returns.
    wrongType(key, "an integer", *value);
}

std::optional<bool> optBool(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "a boolean", *value);
    return value->get<bool>();
}

const Json *optArray(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    // A present value of another type throws; only an absent or null member gives nullptr.
    if (value && !value->is_array())
        wrongType(key, "an array", *value);
    return value;
}

const Json *optObject(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (value && !value->is_object())
        wrongType(key, "an object", *value);
    return value;
}

// A present value of the wrong type still throws; only an absent or null member takes the
// fallback.
QString stringOr(const Json &object, std::string_view key, const QString &fallback)
{
    return optString(object, key).value_or(fallback);
}

double doubleOr(const Json &object, std::string_view key, double fallback)
{
    return optDouble(object, key).value_or(fallback);
}

bool boolOr(const Json &object, std::string_view key, bool fallback)
{
    return optBool(object, key).value_or(fallback);
}

} // namespace quillet::json
