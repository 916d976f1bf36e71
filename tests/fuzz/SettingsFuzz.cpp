// The command line and the settings values: switch maps, number prefixes,
// the route choice and the address template.
#include <cstdlib>
#include <vector>

#include "app/SettingsParse.h"
#include "tests/fuzz/FuzzInput.h"

using namespace SettingsParse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  std::vector<std::wstring> tokens;
  for (int n = in.Byte() % 12; n > 0 && !in.Empty(); --n) tokens.push_back(in.WidePiece(300));
  auto switches = BuildSwitchMap(tokens);
  if (switches.size() > tokens.size()) abort();

  std::wstring value = in.WidePiece(300);
  ParseIntPrefix(value);
  double d = 0;
  ParseDoublePrefix(value, &d);
  std::wstring version = in.WidePiece(64);
  std::wstring route = ChooseRoute(version, in.Byte() & 1);
  std::wstring address = in.WidePiece(600);
  std::wstring result = ApplyRouteTemplate(address, version, in.Byte() & 1);
  // The template only ever replaces its placeholder: the address cannot grow
  // beyond one route per placeholder.
  if (result.size() > address.size() * (route.size() + 64) + 64) abort();
  return 0;
}
