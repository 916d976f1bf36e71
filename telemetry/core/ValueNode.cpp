#include "telemetry/core/ValueNode.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "telemetry/core/ObjectNode.h"

namespace telemetry_core {
namespace utils {

ValueNode ValueNode::MakeNumber(double value) {
  ValueNode v;
  v.kind_ = Number;
  v.number_ = value;
  return v;
}

ValueNode ValueNode::MakeInteger(int64_t value) {
  ValueNode v;
  v.kind_ = Integer;
  v.integer_ = value;
  return v;
}

ValueNode ValueNode::MakeString(std::string value) {
  ValueNode v;
  v.kind_ = String;
  v.text_ = std::move(value);
  return v;
}

ValueNode ValueNode::MakeList(std::vector<std::string> value) {
  ValueNode v;
  v.kind_ = List;
  v.list_ = std::move(value);
  return v;
}

ValueNode ValueNode::MakeDateTime(int64_t seconds, int milliseconds) {
  ValueNode v;
  v.kind_ = DateTime;
  v.integer_ = seconds;
  v.millis_ = milliseconds;
  return v;
}

ValueNode ValueNode::MakeBool(bool value) {
  ValueNode v;
  v.kind_ = Boolean;
  v.boolean_ = value;
  return v;
}

ValueNode ValueNode::MakeObject(const ObjectNode& value) {
  ValueNode v;
  v.kind_ = Object;
  v.object_ = std::make_shared<ObjectNode>(value);
  return v;
}

namespace {
// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF
// included).
size_t Utf8SequenceAt(const std::string& text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  const unsigned char d = b(i + 1);
  if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
    return 0;
  return n;
}
}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Bytes that are not UTF-8 would make the whole batch unreadable to
      // the endpoint: each is written as the replacement character.
      const size_t n = Utf8SequenceAt(text, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
      } else {
        out.append(text, i, n);
        i += n - 1;
      }
      continue;
    }
    switch (c) {
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          // Any other control byte would make the record invalid JSON and the
          // endpoint would refuse its whole batch, again on every retry.
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(c >> 4) & 15];
          out += kHex[c & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

namespace {

// What a default-formatted output stream writes: six significant digits,
// the shorter of fixed and exponent form.
std::string FormatNumber(double value) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "%g", value);
  std::string out(text, n > 0 ? static_cast<size_t>(n) : 0);
  // A process locale with a decimal comma never reaches the wire.
  for (char& c : out)
    if (c == ',') c = '.';
  return out;
}

std::string FormatLocalTime(int64_t seconds, int millis) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  return buffer;
}

}  // namespace

void ValueNode::AppendJson(std::string& out) const {
  switch (kind_) {
    // JSON has no NaN or infinity.
    case Number:
      out += std::isfinite(number_) ? FormatNumber(number_) : "null";
      break;
    case Integer:
      out += std::to_string(integer_);
      break;
    case String:
      AppendJsonString(out, text_);
      break;
    case List:
      out += '[';
      for (size_t i = 0; i < list_.size(); ++i) {
        if (i) out += ',';
        AppendJsonString(out, list_[i]);
      }
      out += ']';
      break;
    case DateTime:
      out += '"';
      out += FormatLocalTime(integer_, millis_);
      out += '"';
      break;
    case Boolean:
      out += boolean_ ? "true" : "false";
      break;
    case Object:
      out += object_ ? object_->ToJson() : "{}";
      break;
  }
}

}  // namespace utils
}  // namespace telemetry_core
