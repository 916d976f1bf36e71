#include "app/RunMode.h"

namespace App {

namespace {
bool g_unattended = false;
}  // namespace

void SetUnattendedRun(bool unattended) { g_unattended = unattended; }
bool IsUnattendedRun() { return g_unattended; }

}  // namespace App
