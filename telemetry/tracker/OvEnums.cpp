/*
 * Maps the tracker's enum values to the text sent on the wire by using each value as an index into
 * a fixed table. A value outside its table throws through OV_THROW, with a message that names the
 * value and a function tag that is mostly "toString".
 */
#include "telemetry/tracker/OvEnums.h"

#include "telemetry/tracker/OvEventKind.h"
#include "telemetry/tracker/OvException.h"

namespace orvan {
namespace telemetry {

namespace {
template <size_t N>
std::string Pick(const char* const (&table)[N], int value, const std::string& unknown, const char* function) {
  // N comes from the table's declared size, so adding an entry widens the accepted range with no
  // other change; negative values are rejected too.
  if (value < 0 || value >= static_cast<int>(N)) OV_THROW(function, unknown);
  return table[value];
}
// Bracketed("Unknown currency", 11) gives "Unknown currency [11]!".
std::string Bracketed(const char* text, int value) { return std::string(text) + " [" + std::to_string(value) + "]!"; }
}  // namespace

std::string EventKindText(int kind) {
  // An entry's position is its value, so inserting or reordering entries changes the text that
  // every later value sends.
  static const char* const kTexts[] = {"Activity", "PaLaunchPal", "Login",  "Click",   "View",
                                       "Cashier",  "Share",       "Task",   "File",    "Order",
                                       "Payment",  "Uninstall",   "Update", "Crashed", "AppOpenNotification"};
  return Pick(kTexts, kind, "Unknown Event [" + std::to_string(kind) + "]!", "toString");
}

std::string EditionText(int v) {
  static const char* const t[] = {"china", "overseas"};
  return Pick(t, v, Bracketed("Unknown edition", v), "toString");
}

std::string UserTypeText(int v) {
  static const char* const t[] = {"unknown", "mobilephone", "email", "weixin",      "qq",     "deviceid",
                                  "baidu",   "huawei",      "apple", "orvanuserid", "google", "facebook"};
  return Pick(t, v, Bracketed("Unknown user type", v), "userType");
}

std::string TaskResultText(int v) {
  // Unknown is a regular entry at index 3; only 4 and above, or negatives, throw.
  static const char* const t[] = {"Success", "Cancelled", "Fail", "Unknown"};
  return Pick(t, v, Bracketed("Unknown task result", v), "toString");
}

std::string ClickTypeText(int v) {
  static const char* const t[] = {"Button", "Banner", "Tutorial", "File", "Others"};
  return Pick(t, v, Bracketed("Unknown ClickType", v), "toString");
}

std::string IoTypeText(int v) {
  static const char* const t[] = {"Input", "Output"};
  // This message omits the value, unlike the others.
  return Pick(t, v, "the io type is invalid", "toString");
}

std::string CurrencyText(int v) {
  static const char* const t[] = {"CNY", "USD", "EUR", "HKD", "TWD", "MOP", "SGD", "JPY", "KRW", "INR", "GBP"};
  // Example: 1 gives "USD", while 11 is past the last entry and throws.
  return Pick(t, v, Bracketed("Unknown currency", v), "toString");
}

std::string PaidPlatformText(int v) {
  static const char* const t[] = {"Alipay",    "WeChatPay", "PayPal",   "Tenpay", "CIECC",
                                  "GooglePay", "HuaweiPay", "AppleIAP", "Paddle", "ChinaUnionPay"};
  return Pick(t, v, Bracketed("Unknown paid platform", v), "toString");
}

std::string IapTypeText(int v) {
  static const char* const t[] = {"Consumable", "NonConsumable", "AutoRenewable", "NonRenewable"};
  return Pick(t, v, Bracketed("Unknown ovIapType", v), "toString");
}

std::string UpdateOpText(int v) {
  static const char* const t[] = {"UpdateCheck", "DownloadStart", "DownloadEnd", "UpgrateStart", "UpgrateEnd"};
  return Pick(t, v, Bracketed("Unknown OvUpdateOp", v), "toString");
}

std::string UpdateResultText(int v) {
  // Six entries, so only 0 through 5 convert; any other value throws.
  static const char* const t[] = {"Success", "Cancelled", "Timeout", "Fail", "Latest", "Updateable"};
  return Pick(t, v, Bracketed("Unknown OvUpdateResult", v), "toString");
}

}  // namespace telemetry
}  // namespace orvan
