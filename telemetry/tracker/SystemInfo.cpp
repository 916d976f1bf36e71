/*
 * Gathers the Windows facts the tracker reports. The kernel version is read through
 * RtlGetNtVersionNumbers, found at run time in ntdll, and turned into a short label. Bitness, user
 * locale, screen size and a user-agent text come from system calls. GetOsNameAndVersion joins the
 * version query, the bitness test and the server R2 metric into one label, and BuildUserAgent
 * builds on it.
 */
#include "telemetry/tracker/SystemInfo.h"

#include <windows.h>

namespace orvan {
namespace telemetry {

OsVersion QueryOsVersion() {
  OsVersion v;
  typedef void(WINAPI * RtlGetNtVersionNumbersFn)(DWORD*, DWORD*, DWORD*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Any lookup failure leaves known false, which OsVersionText reports as XP-.
  if (!ntdll) return v;
  auto fn = reinterpret_cast<RtlGetNtVersionNumbersFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
  if (!fn) return v;
  DWORD major = 0, minor = 0, build = 0;
  fn(&major, &minor, &build);
  v.known = true;
  v.major = major;
  v.minor = minor;
  // Only the low 16 bits of the build are kept; that is the number compared with 22000 below.
  v.build = build & 0xFFFF;
  return v;
}

std::string OsVersionText(const OsVersion& v, bool is64, bool serverR2) {
  if (!v.known || v.major <= 4) return "XP-";
  if (v.major == 5) {
    if (v.minor == 0) return "2K";
    if (v.minor == 1) return "XP";
    if (v.minor == 2) return is64 ? "XP64" : (serverR2 ? "Server 2003 R2" : "Server 2003");
    return "XP+";
  }
  if (v.major == 6) {
    switch (v.minor) {
      case 0:
        return is64 ? "Vista64" : "Vista";
      case 1:
        return is64 ? "7" : "7-32";
      case 2:
        return is64 ? "8" : "8-32";
      case 3:
        return "8.1";
      default:
        return "8.1+";
    }
  }
  if (v.major == 10) {
    // Build 19045 gives 10 and build 22631 gives 11.
    if (v.minor == 0) return v.build < 22000 ? "10" : "11";
    return "11+";
  }
  // Any other major falls back to the raw numbers; for example major 7, minor 1, build 100 gives
  // 7.1.100.
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
}

void GetOsNameAndVersion(std::string& name, std::string& version) {
  name = "Windows";
  version = OsVersionText(QueryOsVersion(), Is64BitSystem(), GetSystemMetrics(SM_SERVERR2) != 0);
}

bool Is64BitSystem() {
  typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
  HMODULE kernel = GetModuleHandleW(L"kernel32");
  if (kernel) {
    auto fn = reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    BOOL wow = FALSE;
    // The IsWow64Process answer is used whenever that call exists and succeeds; the native
    // architecture is only consulted otherwise.
    if (fn && fn(GetCurrentProcess(), &wow)) return wow != FALSE;
  }
  SYSTEM_INFO info;
  GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool GetSystemLocale(std::string& language, std::string& country, std::string& locale) {
  char lang[16] = {0}, ctry[16] = {0};
  // Both ISO codes must be read; on failure the outputs are left untouched and false is returned.
  if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, lang, sizeof lang) ||
      !GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, ctry, sizeof ctry))
    return false;
  language = lang;
  country = ctry;
  // Language en and country US give en_US.
  locale = language + "_" + country;
  return true;
}

std::string BuildUserAgent() {
  std::string name, version;
  GetOsNameAndVersion(name, version);
  // A 64-bit Windows 10 gives Mozilla/5.0(Windows 10; Win64;).
  return "Mozilla/5.0(" + name + " " + version + "; Win" + (Is64BitSystem() ? "64;)" : "32;)");
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace telemetry
}  // namespace orvan
