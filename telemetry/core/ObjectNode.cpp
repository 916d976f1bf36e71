/*
 * Builds a keyed set of typed values and serialises it as a JSON object. Each setter wraps its
 * value in a ValueNode and stores it under its key through Put. MergeFrom, Find and Remove work on
 * the same entries_. ToJson writes the entries in the order in which entries_ iterates them.
 */
#include "telemetry/core/ObjectNode.h"

#include <cstdio>

#include "telemetry/core/Validation.h"

namespace telemetry_core {
namespace utils {

void ObjectNode::SetNumber(const std::string& key, double value) { Put(key, ValueNode::MakeNumber(value)); }

// An int is stored as an integer, unlike a double, which is stored as a number.
void ObjectNode::SetNumber(const std::string& key, int value) { Put(key, ValueNode::MakeInteger(value)); }

void ObjectNode::SetInteger(const std::string& key, int64_t value) { Put(key, ValueNode::MakeInteger(value)); }

void ObjectNode::SetString(const std::string& key, const std::string& value) {
  // A string longer than 8192 bytes, or one that is not valid UTF-8, is logged and dropped. Put is
  // not called, so any earlier value under the key is unaffected.
  if (value.size() > 8192) {
    std::fprintf(stderr, "String property '%s' is too long, value: %s\n", key.c_str(), value.c_str());
    return;
  }
  if (!IsValidUtf8(value)) {
    std::fprintf(stderr, "String property '%s' is not valid UTF-8 string, value: %s\n", key.c_str(), value.c_str());
    return;
  }
  Put(key, ValueNode::MakeString(value));
}

void ObjectNode::SetBool(const std::string& key, bool value) { Put(key, ValueNode::MakeBool(value)); }

void ObjectNode::SetList(const std::string& key, const std::vector<std::string>& value) {
  Put(key, ValueNode::MakeList(value));
}

void ObjectNode::SetDateTime(const std::string& key, int64_t seconds, int milliseconds) {
  Put(key, ValueNode::MakeDateTime(seconds, milliseconds));
}

void ObjectNode::SetObject(const std::string& key, const ObjectNode& node) { Put(key, ValueNode::MakeObject(node)); }

void ObjectNode::MergeFrom(const ObjectNode& other) {
  // Keys present in both keep the value from other.
  for (const auto& entry : other.entries_) entries_[entry.first] = entry.second;
}

const ValueNode* ObjectNode::Find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

bool ObjectNode::Remove(const std::string& key) { return entries_.erase(key) > 0; }

// With no entries the result is "{}".
std::string ObjectNode::ToJson() const {
  std::string out = "{";
  bool first = true;
  for (const auto& entry : entries_) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, entry.first);
    out += ':';
    entry.second.AppendJson(out);
  }
  out += '}';
  return out;
}

}  // namespace utils
}  // namespace telemetry_core
