#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace quillet {

// JSON throughout the application: keeps key order and writes 2.0 as 2.0.
using Json = nlohmann::ordered_json;

// A JSON value of another type than the reader expects, or text that is not JSON.
class JsonFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Strict reading of object members: an absent member and null are both "absent"; a member of
// another type is a JsonFormatError. Integers are accepted where floating point is read.
namespace json {

Json parse(const QByteArray &text);          // throws JsonFormatError
Json parse(const QString &text);
QByteArray dump(const Json &value);          // compact UTF-8
QString dumpString(const Json &value);

const Json &requireObject(const Json &value, std::string_view what);
const Json &requireArray(const Json &value, std::string_view what);

bool isAbsent(const Json &object, std::string_view key);
std::optional<QString> optString(const Json &object, std::string_view key);
std::optional<double> optDouble(const Json &object, std::string_view key);
std::optional<std::int64_t> optInt(const Json &object, std::string_view key);
std::optional<bool> optBool(const Json &object, std::string_view key);
const Json *optArray(const Json &object, std::string_view key);   // nullptr when absent
const Json *optObject(const Json &object, std::string_view key);  // nullptr when absent

QString stringOr(const Json &object, std::string_view key, const QString &fallback = {});
double doubleOr(const Json &object, std::string_view key, double fallback = 0.0);
bool boolOr(const Json &object, std::string_view key, bool fallback = false);

// A value itself (an array element, a whole answer) read strictly.
QString toString(const Json &value, std::string_view what);
// The integer a double holds exactly; nothing when it has a fraction, is out of range or is NaN.
std::optional<std::int64_t> wholeNumber(double value);
double toDouble(const Json &value, std::string_view what);

inline Json fromString(const QString &text) { return Json(text.toStdString()); }

} // namespace json
} // namespace quillet
