// The typed records handed to the tracking operations. Strings are UTF-8.
// Optional numbers are pointers owned by the caller: absent when null.
#pragma once

#include <cstdint>
#include <string>

#include "telemetry/tracker/OvEnums.h"

namespace orvan {
namespace telemetry {

struct OvEventTask {
  std::string aname;
  std::string name;  // required
  std::string reason;
  const float* elapsed = nullptr;
  const OvTaskResult::Value* result = nullptr;
};

struct OvEventClick {
  std::string aname;
  std::string name;  // required
  // Held as an int with Button (0) as default, so a click that names no type reports as a button.
  int clickType = OvClickType::Button;
  std::string title;
  std::string module;
  std::string position;
  const int* tabIndex = nullptr;
  std::string tabName;
  const int* bannerIndex = nullptr;
  std::string bannerName;
};

struct OvEventView {
  std::string aname;
  std::string name;  // required
  std::string title;
  std::string position;
};

struct OvEventCashier {
  std::string cashierName;  // required
  std::string cashierTitle;
  std::string subitem;
};

struct OvEventShare {
  std::string aname;
  std::string channel;
  std::string position;
  std::string sharedName;
  const OvTaskResult::Value* result = nullptr;
};

struct OvEventFile {
  std::string aname;  // required
  std::string name;
  const OvIoType::Value* io = nullptr;
  std::string ext;
  const float* size = nullptr;
  const int* duration = nullptr;
  const float* fps = nullptr;
  const float* bps = nullptr;
  const int* width = nullptr;
  const int* height = nullptr;
  const int* depth = nullptr;
  const OvTaskResult::Value* result = nullptr;
};

// Two amount pairs are kept: originalAmount and paidAmount carry the must-be-above-zero rule,
// while the cur amounts have no stated bound and default to 0.
struct OvEventOrder {
  std::string orderId;
  std::string subitem;
  std::string sku;
  std::string suitId;                           // required
  const OvCurrency::Value* currency = nullptr;  // required
  float originalAmount = 0;                     // must be above 0
  std::string voucherId;
  float paidAmount = 0;  // must be above 0
  std::string cashierName;
  std::string cashierTitle;
  const int* campaignCode = nullptr;
  float curOriginalAmount = 0;
  float curPaidAmount = 0;
};

// trackPayment adds paidAmount to the ov_consumption profile total and counts one more payment in
// ov_paid_count, whatever the result.
struct OvEventPayment {
  std::string orderId;  // required
  std::string subitem;
  std::string sku;
  const OvCurrency::Value* currency = nullptr;
  float originalAmount = 0;
  const int* campaignCode = nullptr;
  std::string voucherId;
  std::string usedVoucherId;
  float paidAmount = 0;
  std::string suitId;
  std::string cashierName;
  std::string cashierTitle;
  const OvPaidPlatform::Value* paidPlatform = nullptr;
  // trackPayment reads the result directly: Success also sets the stored VIP level to 1 and saves
  // the identity.
  const OvTaskResult::Value* result = nullptr;  // required: Success or Fail
  const ovIapType::Value* iapType = nullptr;
  float curOriginalAmount = 0;
  float curPaidAmount = 0;
};

struct OvEventUpdate {
  // Stored by value, so an update record always carries an operation, UpdateCheck unless set.
  OvUpdateOp::Value operation = OvUpdateOp::UpdateCheck;
  const OvUpdateResult::Value* result = nullptr;
  const float* elapsed = nullptr;
};

// Handed to trackAppOpenNotification by pointer rather than by reference.
struct OvAppOpenNotification {
  std::string msgTitle;  // required
  std::string msgContent;
  std::string linkUrl;
  std::string planId;  // required
  std::string audienceId;
  std::string planStrategyId;
  std::string planType;  // required
  std::string strategyUnitId;
};

// trackLogin uses userId to choose its path: empty means an anonymous login event; otherwise the
// record's vipLevel is stored and, if no user was signed in, this id becomes the tracked identity.
struct OvUser {
  std::string userId;
  std::string userName;
  // Converted with UserTypeText at the start of trackLogin, so a value outside 0 to 11 raises
  // before anything is tracked.
  int userType = OvUserType::Unknown;
  std::string nickname;
  std::string portrait;
  std::string mobilePhone;
  std::string email;
  std::string weixin;
  std::string qq;
  std::string did;
  int64_t created = 0;    // seconds
  int64_t lastLogin = 0;  // seconds
  std::string lastIp;
  int vipLevel = 0;
  int64_t vipEndDate = 0;  // seconds
};

}  // namespace telemetry
}  // namespace orvan
