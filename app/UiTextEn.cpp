// The English window texts. They must fit the 96-DPI layout of the skins
// (the layout scales with the DPI, the texts with it).
#include "app/UiText.h"

namespace App {

namespace {
// Lookups go by id through a linear search, so the order of the entries does not matter. An id
// missing here makes UiText show the id itself on screen. The progress formats are printf-style:
// %% prints one percent sign, so 42 gives "Installing: 42%, please wait...". progressStart
// contains no format specifier. "\r\n" splits a prompt over two lines.
const UiTextEntry kTexts[] = {
    // main window
    {L"mainTitle", L"Sonavex"},
    {L"installNow", L"Install now"},
    {L"agree", L"I agree to"},
    {L"licence", L"the License Agreement"},
    {L"customInstall", L"Customize"},
    {L"installFolder", L"Folder:"},
    {L"changeFolder", L"Browse"},
    {L"otherOptions", L"Options:"},
    {L"desktopShortcut", L"Desktop shortcut"},
    {L"quickLaunch", L"Quick Launch"},
    {L"progressStart", L"Installing: 0%, please wait..."},
    {L"progressFormat", L"Installing: %d%%, please wait..."},
    {L"progressFormatLong", L"Installing: %d%%, almost there..."},
    {L"installDone", L"Done"},
    {L"startProduct", L"Start Sonavex"},
    {L"chooseFolder", L"Choose a folder"},
    // names of the picture-only controls for screen readers
    {L"back", L"Back"},
    {L"minimize", L"Minimize"},
    {L"close", L"Close"},
    {L"agreeFirst", L"Please accept the licence first"},
    {L"installProgress", L"Installation progress"},
    // prompts
    {L"promptTitle", L"Message"},
    {L"notice", L"Notice"},
    {L"message", L"Message"},
    {L"exitQuestion", L"Quit the setup?"},
    {L"yes", L"Yes"},
    {L"no", L"No"},
    {L"networkRetry", L"The network is poor. Please try again later."},
    {L"later", L"Later"},
    {L"retry", L"Retry"},
    {L"installedQuestion", L"Sonavex is already installed. Update it now?"},
    {L"openProduct", L"Open it"},
    {L"installLatest", L"Update"},
    {L"productRunning", L"Sonavex is running.\r\nPlease quit it, then install again."},
    {L"invalidPath", L"Invalid folder"},
    {L"lowDisk", L"Less than 1 GB is free on this drive.\r\nPlease choose another folder."},
    {L"poorNetwork", L"The network is poor.\r\nPlease install when it is stable."},
    {L"installFailed", L"Installation failed"},
    {L"skinLoadFailed", L"Could not load the window resources"},
    // proxy credentials prompt
    {L"proxyAuthTitle", L"Proxy sign-in"},
    {L"proxyAuthText", L"The proxy server asks for a user name and password."},
    {L"proxyAuthUser", L"User"},
    {L"proxyAuthPassword", L"Password"},
    {L"proxyAuthOk", L"OK"},
    {L"proxyAuthCancel", L"Cancel"},
};
}  // namespace

// The count comes from sizeof, so adding an entry needs no other change. The array is static, so
// the returned pointers stay valid for the whole process.
UiTextTable EnglishTexts() { return {kTexts, sizeof kTexts / sizeof kTexts[0]}; }

}  // namespace App
