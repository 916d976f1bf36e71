// Analytics values of every kind, set through the record's own setters:
// whatever goes in, the record written out must be valid JSON.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "telemetry/core/ObjectNode.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/JsonCheck.h"

using telemetry_core::utils::ObjectNode;

namespace {
// Reads operations until the input ends. Each one takes an op byte that picks a setter by op % 8,
// and a key of up to 40 bytes. Case 7 fills a child from the same input up to depth 4 and then
// returns, so the current level always ends there.
void Fill(ObjectNode& node, FuzzInput& in, int depth) {
  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    std::string key = in.Piece(40);
    switch (op % 8) {
      case 0: {
        double d;
        // Two Ints supply all 64 bits of the double. This lets NaN, infinities and subnormal
        // values reach SetNumber.
        uint64_t bits =
            static_cast<uint32_t>(in.Int()) | (static_cast<uint64_t>(static_cast<uint32_t>(in.Int())) << 32);
        std::memcpy(&d, &bits, sizeof d);
        node.SetNumber(key, d);
        break;
      }
      case 1:
        node.SetNumber(key, static_cast<int>(in.Int()));
        break;
      case 2:
        // The product is taken in 64 bits. Even (-2^31) * (-2^31) = 2^62 fits, so extreme values
        // are reached without overflow.
        node.SetInteger(key, static_cast<int64_t>(in.Int()) * in.Int());
        break;
      case 3:
        node.SetString(key, in.Piece(200));
        break;
      case 4:
        node.SetBool(key, in.Byte() & 1);
        break;
      case 5: {
        std::vector<std::string> list;
        for (int n = in.Byte() % 5; n > 0; --n) list.push_back(in.Piece(40));
        node.SetList(key, list);
        break;
      }
      case 6:
        // Both the first argument and the last come straight from the input, so out-of-range dates
        // are included.
        node.SetDateTime(key, static_cast<int64_t>(in.Int()) * in.Int(), in.Int());
        break;
      case 7:
        if (depth < 4) {
          ObjectNode child;
          Fill(child, in, depth + 1);
          node.SetObject(key, child);
        }
        return;
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  ObjectNode node;
  Fill(node, in, 0);
  const std::string json = node.ToJson();
  // On invalid output the JSON is printed before the abort, so the crash report shows the bad
  // text.
  if (!FuzzJson::IsValid(json)) {
    std::fprintf(stderr, "invalid JSON: %s\n", json.c_str());
    abort();
  }
  return 0;
}
