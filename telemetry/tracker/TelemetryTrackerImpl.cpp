/*
 * Implements the tracker over the process-wide analytics core. init checks the configuration,
 * resolves the files, loads and settles the identity, starts the core and registers super
 * properties; tracking relies on it having run. Each track call builds the event's properties,
 * merges in the context properties for its kind and hands the result to the core, then usually
 * reports a pending count to the FlushScheduler before asking it to flush. Profile updates go
 * through a fixed key table that picks set-once, set or increment. The destructor saves the
 * identity, closes the scheduler and shuts the core down only if this tracker started it.
 */
#include "telemetry/tracker/TelemetryTrackerImpl.h"

#include <chrono>
#include <map>

#include "telemetry/core/Sdk.h"
#include "telemetry/tracker/EventProperties.h"
#include "telemetry/tracker/OvException.h"
#include "telemetry/tracker/SystemInfo.h"
#include "utils/TextConvert.h"

#ifndef QV_COLLECT_URL
// Used by init when the configured server URL is empty; a build can define QV_COLLECT_URL to
// replace it.
#define QV_COLLECT_URL "http://127.0.0.1:18274/collect?project=pc"
#endif

namespace orvan {
namespace telemetry {

using telemetry_core::PropertiesNode;
using telemetry_core::Sdk;

namespace {

// Sent unchanged as $ios_install_source, both on the activity event and as a set-once profile
// property.
const char kInstallSource[] = "android_id=123##imei=1234##mac=123";

// Wall-clock milliseconds since the Unix epoch, which ProfileUserPropertyDateTime splits into
// seconds and a millisecond part.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Only copies the configuration and creates the context and scheduler; no file, core or logger is
// touched until init.
TelemetryTrackerImpl::TelemetryTrackerImpl(const TrackerConfig& config)
    : serverUrl_(config.serverUrl),
      appName_(config.appName),
      appVersion_(config.appVersion),
      appStore_(config.appStore),
      dlAppId_(config.dlAppId),
      dlAppVersion_(config.dlAppVersion),
      edition_(config.edition),
      context_(new TrackerContext),
      configuredLogPath_(config.logPath),
      flush_(std::make_shared<FlushScheduler>()) {}

void TelemetryTrackerImpl::init() {
  // These checks and EditionText raise before any file or the core is touched, so such a failure
  // leaves filesResolved_ and ownsCore_ false.
  if (appName_.empty()) OV_THROW("init", "appName is empty");
  if (appVersion_.empty()) OV_THROW("init", "appVersion is empty");
  if (appStore_.empty()) OV_THROW("init", "appStore is empty");
  std::string edition = EditionText(edition_);

  context_->ResolveFiles(appName_, configuredLogPath_);
  // From here on the destructor saves the identity, even if a later step of init raises.
  filesResolved_ = true;
  // The default is applied before SettleIdentity, which receives the URL.
  if (serverUrl_.empty()) serverUrl_ = QV_COLLECT_URL;
  context_->LoadIdentity();
  context_->SettleIdentity(serverUrl_);

  logger_.reset(new NativeTrackLogger);
  logger_->Open(context_->logPath);

  // The core starts under the user id when signed in with a non-empty id, otherwise under the
  // distinct id.
  bool signedIn = context_->isLoggedIn && !context_->userId.empty();
  const std::string& id = signedIn ? context_->userId : context_->distinctId;
  // Checked before Init so that ownsCore_ becomes true only when this tracker created the core;
  // the destructor shuts down only such a core.
  bool hadCore = Sdk::Instance() != nullptr;
  // Undelivered records are staged in a file of their own beside the identity file.
  std::string staging = Utils::ToNarrow(StagingFile(), 65001);
  // A failed Init raises here, leaving ownsCore_ false.
  if (!Sdk::Init(staging, serverUrl_, id, signedIn)) OV_THROW("init", "telemetry_core::Sdk::Init is failed");
  ownsCore_ = !hadCore;

  std::string osName, osVersion;
  GetOsNameAndVersion(osName, osVersion);
  PropertiesNode super;
  super.SetString("ov_app_id", appName_);
  super.SetString("$app_version", appVersion_);
  super.SetString("$app_id", appName_);
  super.SetString("ov_app_store", appStore_);
  super.SetString("ov_edition", edition);
  // The download app fields are registered only when configured, and ov_user_id only when a user
  // id was loaded.
  if (!dlAppId_.empty()) super.SetString("ov_dlapp_id", dlAppId_);
  if (!dlAppVersion_.empty()) super.SetString("ov_dlapp_version", dlAppVersion_);
  super.SetString("ov_app_platform", "Windows");
  super.SetString("ov_track_type", "Client");
  super.SetString("ov_sdk_version", "3.3.8");
  super.SetString("ov_sdk", "WindowsCPP");
  super.SetString("$os", osName);
  super.SetString("$os_version", osVersion);
  super.SetNumber("$screen_height", ScreenHeight());
  super.SetNumber("$screen_width", ScreenWidth());
  if (!context_->userId.empty()) super.SetString("ov_user_id", context_->userId);
  Sdk::RegisterSuperProperties(super);
  // The locale properties are registered apart from the others so setLocale can replace them
  // later.
  RegisterLocale();

  // Reached only when every step before it succeeded.
  context_->SaveAppInfo(appName_, appVersion_, appStore_);
}

TelemetryTrackerImpl::~TelemetryTrackerImpl() {
  if (filesResolved_) context_->SaveIdentity();
  // Shuts the detached flush jobs out and waits for those running, so none
  // of them touches the core after it is gone.
  flush_->Close();
  // The core shutdown runs inside the scheduler's flush lock, after Close, and only for a core
  // this tracker started.
  if (ownsCore_) flush_->WithFlushLock([] { Sdk::Shutdown(); });
  context_.reset();
  // The logger is created partway through init, so it is null when init raised before that point.
  if (logger_) logger_->Close();
  logger_.reset();
}

std::wstring TelemetryTrackerImpl::StagingFile() const {
  // Empty while the context knows no data directory; otherwise the context derives the name from
  // appName_.
  return context_->dataDirectory.empty() ? std::wstring() : context_->StagingFile(appName_);
}

void TelemetryTrackerImpl::RegisterLocale() {
  std::string language, country, locale;
  const std::string& given = context_->locale;
  // The stored locale splits at its first underscore: zh_CN gives language zh and country CN, zh
  // gives an empty country, and _CN gives an empty language.
  size_t split = given.find('_');
  if (!given.empty()) {
    language = given.substr(0, split);
    country = split == std::string::npos ? std::string() : given.substr(split + 1);
    locale = given;
  }
  // An empty or language-less stored locale falls back to the system locale; if that read fails,
  // the three properties are registered as empty strings.
  if (language.empty()) {
    language.clear(), country.clear(), locale.clear();
    GetSystemLocale(language, country, locale);
  }
  PropertiesNode p;
  p.SetString("ov_l10n_locale", locale);
  p.SetString("ov_l10n_language", language);
  p.SetString("ov_l10n_country", country);
  Sdk::RegisterSuperProperties(p);
}

void TelemetryTrackerImpl::setLocale(const std::string& locale) {
  // Re-registers the locale super properties at once, replacing the values registered before.
  context_->locale = locale;
  RegisterLocale();
}

std::string TelemetryTrackerImpl::getPrimaryDistinctId() { return context_->primaryDistinctId; }

void TelemetryTrackerImpl::Stage(const char* event, int kind, PropertiesNode& properties,
                                 const OvContextProperties& context) {
  // The context properties chosen for this kind are written into the event's own properties before
  // it goes to the core.
  context.CopyInto(kind, properties);
  Sdk::Track(event, properties);
}

void TelemetryTrackerImpl::trackTask(const OvEventTask& e, const OvContextProperties& c) {
  PropertiesNode p = TaskProperties(e);
  Stage("OvEventTask", OvEvent::Task, p, c);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackClick(const OvEventClick& e, const OvContextProperties& c) {
  PropertiesNode p = ClickProperties(e);
  Stage("OvEventClick", OvEvent::Click, p, c);
  flush_->AddPending(1);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackView(const OvEventView& e, const OvContextProperties& c) {
  PropertiesNode p = ViewProperties(e);
  Stage("OvEventView", OvEvent::View, p, c);
  flush_->AddPending(1);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackCashier(const OvEventCashier& e, const OvContextProperties& c) {
  PropertiesNode p = CashierProperties(e);
  Stage("OvEventCashier", OvEvent::Cashier, p, c);
  flush_->AddPending(1);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackShare(const OvEventShare& e, const OvContextProperties& c) {
  PropertiesNode p = ShareProperties(e);
  Stage("OvEventShare", OvEvent::Share, p, c);
  flush_->AddPending(1);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackFile(const OvEventFile& e, const OvContextProperties& c) {
  PropertiesNode p = FileProperties(e);
  Stage("OvEventFile", OvEvent::File, p, c);
  flush_->AddPending(1);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackOrder(const OvEventOrder& e, const OvContextProperties& c) {
  PropertiesNode p = OrderProperties(e);
  Stage("OvEventOrder", OvEvent::Order, p, c);
  flush_->AddPending(1);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackPayment(const OvEventPayment& e, const OvContextProperties& c) {
  PropertiesNode p = PaymentProperties(e);
  Stage("OvEventPayment", OvEvent::Payment, p, c);
  int64_t now = NowMs();
  // The paid count and consumption are increments, so a payment of 12.5 adds 1 and 12.5; the first
  // paid date is set once and the last paid date each time. These run whatever the result.
  ProfileUserPropertyNumber("ov_paid_count", 1, true);
  ProfileUserPropertyNumber("ov_consumption", e.paidAmount, false);
  ProfileUserPropertyDateTime("ov_first_paid_date", now);
  ProfileUserPropertyDateTime("ov_last_paid_date", now);
  flush_->AddPending(4);
  // Only a successful payment raises the stored VIP level to 1 and saves the identity at once.
  if (*e.result == OvTaskResult::Success) {
    context_->userVipLevel = 1;
    context_->SaveIdentity();
  }
  flush_->RequestFlush(true);
}

void TelemetryTrackerImpl::trackUninstall(const std::string& reason, const OvContextProperties& c) {
  PropertiesNode p = UninstallProperties(reason);
  Stage("OvEventUninstall", OvEvent::Uninstall, p, c);
  flush_->RequestFlush(true);
}

void TelemetryTrackerImpl::trackCrash(const std::string& reason) {
  PropertiesNode p = CrashProperties(reason);
  // Crashes go straight to the core, with no context properties merged in.
  Sdk::Track("AppCrashed", p);
  flush_->RequestFlush(true);
}

void TelemetryTrackerImpl::trackUpdate(const OvEventUpdate& e, const OvContextProperties& c) {
  PropertiesNode p = UpdateProperties(e);
  Stage("OvEventUpdate", OvEvent::Update, p, c);
  flush_->RequestFlush(true);
}

void TelemetryTrackerImpl::trackAppOpenNotification(const OvAppOpenNotification* n, const OvContextProperties& c) {
  PropertiesNode p = NotificationProperties(n);
  Stage("AppOpenNotification", OvEvent::AppOpenNotification, p, c);
  flush_->RequestFlush(false);
}

void TelemetryTrackerImpl::trackActivity(const OvContextProperties& c) {
  std::string osName, osVersion;
  GetOsNameAndVersion(osName, osVersion);
  PropertiesNode p;
  c.CopyInto(OvEvent::Activity, p);
  p.SetString("ov_app_store", appStore_);
  p.SetString("ov_app_id", appName_);
  p.SetString("$app_id", appName_);
  p.SetString("$app_version", appVersion_);
  // The activity event is sent through TrackWithInstallSource rather than Track.
  p.SetString("$ios_install_source", kInstallSource);
  p.SetString("$user_agent", BuildUserAgent());
  p.SetBool("$is_first_time", true);
  p.SetString("$os", osName);
  p.SetString("$os_version", osVersion);
  Sdk::TrackWithInstallSource("OvEventActivity", p);

  int64_t now = NowMs();
  // First visit times are set once and the last visit date is set, so repeated activity keeps the
  // first values and moves the last.
  ProfileUserPropertyDateTime("$first_visit_time", now);
  ProfileUserPropertyDateTime("ov_first_visit_date", now);
  ProfileUserPropertyDateTime("ov_last_visit_date", now);
  ProfileUserPropertyString("ov_os", osName);
  ProfileUserPropertyString("ov_os_version", osVersion);
  ProfileUserPropertyString("ov_app_store", appStore_);
  ProfileUserPropertyString("ov_app_platform", "Windows");
  ProfileUserPropertyString("ov_last_app_id", appName_);
  ProfileUserPropertyString("ov_last_app_version", appVersion_);
  ProfileUserPropertyString("$ios_install_source", kInstallSource);
  flush_->AddPending(9);
  flush_->RequestFlush(true);
}

void TelemetryTrackerImpl::trackLaunch(const OvContextProperties& c) {
  PropertiesNode p;
  c.CopyInto(OvEvent::PaLaunchPal, p);
  Sdk::Track("OvEventLaunch", p);
  // Visit dates are profiled on launch only when a user id is stored.
  if (!context_->userId.empty()) {
    int64_t now = NowMs();
    ProfileUserPropertyDateTime("$first_visit_time", now);
    ProfileUserPropertyDateTime("ov_first_visit_date", now);
    ProfileUserPropertyDateTime("ov_last_visit_date", now);
    flush_->AddPending(4);
  }
  flush_->RequestFlush(true);
}

void TelemetryTrackerImpl::trackLogin(const OvUser& user, bool success, const std::string& reason,
                                      const OvContextProperties& c) {
  // Converted first, so an unknown user type raises before any event is staged.
  std::string type = UserTypeText(user.userType);
  PropertiesNode p;
  if (!user.userId.empty()) {
    p.SetString("ov_user_id", user.userId);
    p.SetString("ov_login_id", user.userId);
  }
  p.SetString("ov_type", type);
  p.SetString("ov_result", success ? "Success" : "Fail");
  if (!reason.empty()) p.SetString("ov_reason", reason);
  // Without a user id the login event is staged and flushed with no identity change.
  if (user.userId.empty()) {
    Stage("OvEventLogin", OvEvent::Login, p, c);
    flush_->RequestFlush(true);
    return;
  }
  p.SetBool("$is_first_time", true);
  Stage("OvEventLogin", OvEvent::Login, p, c);
  {
    // The context lock covers the identity change and its save.
    std::lock_guard<std::mutex> guard(context_->lock);
    context_->userVipLevel = user.vipLevel;
    // Signup and the identity switch happen only when no user is signed in yet; an already
    // signed-in user keeps its id, and only the VIP level from the record is stored.
    if (!context_->isLoggedIn || context_->userId.empty()) {
      Sdk::TrackSignup(user.userId);
      context_->isLoggedIn = true;
      context_->userId = user.userId;
      context_->distinctId = user.userId;
      Sdk::SetIdentity(context_->distinctId, true);
      PropertiesNode super;
      super.SetString("ov_user_id", user.userId);
      Sdk::RegisterSuperProperties(super);
    }
    context_->SaveIdentity();
  }
  flush_->RequestFlush(true);
}

TelemetryTrackerImpl::ProfileOp TelemetryTrackerImpl::ProfileOperation(const std::string& key) {
  // Built once, on the first call; keys map to set-once, increment or set, and a key appearing in
  // none of the lists is not supported.
  static const std::map<std::string, ProfileOp> kOps = [] {
    std::map<std::string, ProfileOp> ops;
    for (const char* k : {"$first_visit_time", "ov_first_visit_date", "$ios_install_source", "ov_first_paid_date"})
      ops[k] = SetOnce;
    for (const char* k : {"ov_visit_count", "ov_paid_count", "ov_consumption"}) ops[k] = Increment;
    for (const char* k : {"ov_label",
                          "ov_os",
                          "ov_os_version",
                          "ov_manufacturer",
                          "ov_model",
                          "ov_app_store",
                          "ov_app_platform",
                          "ov_last_app_id",
                          "ov_last_app_version",
                          "ov_carrier",
                          "ov_last_visit_date",
                          "aurora_pushid",
                          "ov_user_id",
                          "ov_user_name",
                          "ov_user_type",
                          "ov_user_nickname",
                          "ov_user_portrait",
                          "ov_user_mobilephone",
                          "ov_user_email",
                          "ov_user_weixin",
                          "ov_user_qq",
                          "ov_user_did",
                          "ov_user_created",
                          "ov_user_last_login",
                          "ov_user_last_ip",
                          "ov_user_vip_level",
                          "ov_user_vip_enddate",
                          "idfa",
                          "imei",
                          "android_id",
                          "oaid",
                          "ov_ip",
                          "ov_country_code",
                          "ov_country",
                          "ov_province",
                          "ov_city",
                          "ov_last_paid_date"})
      ops[k] = Set;
    return ops;
  }();
  auto it = kOps.find(key);
  // A key outside the table, such as ov_visit_date, raises instead of reaching the core.
  if (it == kOps.end()) OV_THROW("ProfileUserProperty", "Not supported user property [" + key + "]!");
  return it->second;
}

void TelemetryTrackerImpl::ProfileUserPropertyString(const std::string& key, const std::string& value) {
  switch (ProfileOperation(key)) {
    case SetOnce:
      Sdk::ProfileSetOnce(key, value);
      break;
    case Set:
      Sdk::ProfileSet(key, value);
      break;
    case Append:
      Sdk::ProfileAppend(key, value);
      break;
    case Increment:
      // A string value cannot be added to a total, so increment keys raise.
      OV_THROW("ProfileUserPropertyString",
               "user property [" + key + "] is string type value, it cannot be accumulated!");
  }
}

void TelemetryTrackerImpl::ProfileUserPropertyNumber(const std::string& key, double value, bool isInteger) {
  PropertiesNode p;
  // The integer form truncates toward zero: 3.9 is sent as 3.
  if (isInteger)
    p.SetNumber(key, static_cast<int>(value));
  else
    p.SetNumber(key, value);
  switch (ProfileOperation(key)) {
    case SetOnce:
      Sdk::ProfileSetOnce(p);
      break;
    case Set:
      Sdk::ProfileSet(p);
      break;
    case Increment:
      Sdk::ProfileIncrement(p);
      break;
    case Append:
      OV_THROW("ProfileUserPropertyNumber",
               "user property [" + key + "] is number value, it cannot be append to list!");
  }
}

void TelemetryTrackerImpl::ProfileUserPropertyDateTime(const std::string& key, int64_t milliseconds) {
  int64_t seconds, millis;
  // Values up to 157789439999 are taken as seconds with no millisecond part, larger ones as
  // milliseconds, so 1700000000123 becomes 1700000000 seconds and 123 milliseconds.
  if (milliseconds <= 157789439999LL) {
    seconds = milliseconds;
    millis = 0;
  } else {
    seconds = milliseconds / 1000;
    millis = milliseconds % 1000;
  }
  PropertiesNode p;
  p.SetDateTime(key, seconds, static_cast<int>(millis));
  switch (ProfileOperation(key)) {
    case SetOnce:
      Sdk::ProfileSetOnce(p);
      break;
    case Set:
      Sdk::ProfileSet(p);
      break;
    case Increment:
      // Date values are only set or set once; increment keys raise here.
      OV_THROW("ProfileUserPropertyDateTime",
               "user property [" + key + "] is boolean value, it cannot be accumulative!");
    case Append:
      OV_THROW("ProfileUserPropertyDateTime",
               "user property [" + key + "] is boolean value, it cannot be append to list!");
  }
}

}  // namespace telemetry
}  // namespace orvan
