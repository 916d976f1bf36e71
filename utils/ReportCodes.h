// Every report the installer's components send, in one place: the code of
// each report (code, value, text) of ReportCallback, and a name for every
// value a component chooses itself. Values that carry a number from
// elsewhere (a progress fraction, a curl code, an HRESULT, a number the
// package printed) are passed through and described here as such.
#pragma once

#include <cstdint>

// The downloaders' reports (1001-1006).
enum DownloadCode : int32_t {
  DL_CODE_START = 1001,       // a run has begun; value DL_START_VALUE, empty text
  DL_CODE_PROGRESS = 1002,    // value: the fraction done, above 0 and at most 1
  DL_CODE_SUCCESS = 1003,     // the package is in place; value DL_SUCCESS_VALUE, "LibCurl" or "URLDownloadToFile"
  DL_CODE_FAIL = 1004,        // final failure; value: one of DL_FAIL_..., a curl code or an HRESULT (below)
  DL_CODE_RETRY = 1005,       // the owner calls Start() again on the same object; value as for 1004
  DL_CODE_MD5_NOTICE = 1006,  // a notice about the digest check; value 0 or a failing part's value (as for 1004)
};

// Values of DL_CODE_START and DL_CODE_SUCCESS.
constexpr double DL_START_VALUE = 1.0;    // every 1001
constexpr double DL_SUCCESS_VALUE = 0.0;  // every 1003

// Values of DL_CODE_FAIL and DL_CODE_RETRY the downloaders choose. Besides
// these, a value from 1 to 99 is the curl code of the last failed transfer
// (passed through), and a value of DownloadType 2 below zero other than the
// ones here is the HRESULT of the system URL service (passed through, as a
// signed 32-bit number).
constexpr double DL_FAIL_WITHOUT_CODE =
    0.0;  // no transfer code: the digest did not match, or DownloadType 3 found no address and length
constexpr double DL_FAIL_PART_UNDONE = -1.0;  // a part of DownloadType 3 never ran
constexpr double DL_FAIL_RANGE_FILE = -2.0;   // DownloadType 3's range file could not be made, written or placed
constexpr double DL_FAIL_NO_THREAD = -995.0;  // the downloader's worker thread could not start
constexpr double DL_FAIL_PART_FILE = -996.0;  // the single connection's part file could not be opened
constexpr double DL_FAIL_NO_HANDLE = -997.0;  // libcurl gave no transfer handle
constexpr double DL_FAIL_NO_LENGTH = -998.0;  // the header requests found no length of at least 1 MiB

// The package refusals (1004, after a complete download): the signature
// checks' verdicts, numbered apart from the transfer values above.
enum TrustVerdict : int32_t {
  TRUST_OK = 0,                       // accepted: never sent
  DL_FAIL_NOT_SIGNED = 7001,          // no Authenticode signature at all
  DL_FAIL_SIGNATURE_BROKEN = 7002,    // signed, but the file or the signature was changed
  DL_FAIL_UNTRUSTED_CHAIN = 7003,     // the signer's chain does not end in a trusted root, or is incomplete
  DL_FAIL_WRONG_PUBLISHER = 7004,     // a valid signature by a publisher the build does not pin
  DL_FAIL_PACKAGE_UNREADABLE = 7005,  // the package could not be opened
};

// The runners' reports: the install run (2001-2004), the facts the setup
// package prints (3000-3009), the uninstall run (5001-5005).
namespace InstallCodes {

constexpr int32_t IST_CODE_START = 2001;     // value 0, empty text
constexpr int32_t IST_CODE_PROGRESS = 2002;  // value: the package's "Progress=" number (0 at the start)
constexpr int32_t INSTALL_SUCCESS = 2003;    // value IST_SUCCESS_STATE or IST_SUCCESS_NO_STATE
constexpr int32_t IST_CODE_FAIL = 2004;      // value: one of IST_FAIL_...

constexpr double IST_SUCCESS_STATE = 0.0;       // the package printed "State=Success"
constexpr double IST_SUCCESS_NO_STATE = 1.0;    // the package ended without a decisive line
constexpr double IST_FAIL_STATE = 0.0;          // the package printed "State=Fail" (text "安装包安装失败")
constexpr double IST_FAIL_ERROR_LINE = 1000.0;  // the package printed "Error=" (text: its value)
constexpr double IST_FAIL_LAUNCH = 2.0;         // the package could not be started
constexpr double IST_FAIL_NO_THREAD = 3.0;      // the runner's worker thread could not start

constexpr int32_t IST_INFO_INST_PATH = 3000;               // value 0, text: "InstPath="
constexpr int32_t IST_INFO_EXE_PATH = 3001;                // value 0, text: "ExePath=" or "StartExe="
constexpr int32_t IST_INFO_UNINST_EXE = 3002;              // value 0, text: "UninstExePath=" or "UninstExe="
constexpr int32_t IST_INFO_UNINST_EP = 3003;               // value 0, text: "UninstEp="
constexpr int32_t IST_INFO_START_URL = 3004;               // value 0, text: "StartUrl="
constexpr int32_t IST_INFO_STARTUP_STYLE = 3005;           // value: one of STARTUP_...
constexpr int32_t IST_INFO_TOP_SHOW_DETENTION = 3007;      // value: the number printed, as unsigned 32-bit
constexpr int32_t IST_INFO_FINISH_CLOSE_DETENTION = 3008;  // value: the number printed, as unsigned 32-bit
constexpr int32_t IST_INFO_MESSAGE = 3009;                 // value 0, text: "Message="

constexpr double STARTUP_NONE = 0.0;  // "NonStartup" or anything unknown: the product is not started
constexpr double STARTUP_AUTO = 1.0;  // "AutoStartup": started when the finished page shows
constexpr double STARTUP_USER = 2.0;  // "UserStartup": started by the finished page's button

// Never sent: the uninstall run starts with 5002 at 0. The controller still
// accepts it and logs its name, as it always has.
constexpr int32_t UNIST_CODE_START = 5001;
constexpr int32_t UNIST_CODE_PROGRESS = 5002;  // value: the uninstaller's "Progress=" number (0 at the start)
constexpr int32_t UNIST_CODE_SUCCESS = 5003;   // value UNIST_SUCCESS_STATE or UNIST_SUCCESS_NO_STATE
constexpr int32_t UNIST_CODE_FAIL = 5004;      // value: one of UNIST_FAIL_...
constexpr int32_t UNIST_CODE_ERROR = 5005;  // value UNIST_ERROR_VALUE; "State=Fail" ("安装包卸载失败") or "Error="

constexpr double UNIST_SUCCESS_STATE = 0.0;     // the uninstaller printed "State=Success"
constexpr double UNIST_SUCCESS_NO_STATE = 1.0;  // the uninstaller ended without a decisive line
constexpr double UNIST_FAIL_MISSING = 1.0;      // no uninstaller file ("可执行卸载文件不存在")
constexpr double UNIST_FAIL_LAUNCH = 2.0;       // the uninstaller could not be started
constexpr double UNIST_FAIL_NO_THREAD = 3.0;    // the runner's worker thread could not start
constexpr double UNIST_ERROR_VALUE = 0.0;       // every 5005

}  // namespace InstallCodes
