// The Chinese window texts (the installer's original wording).
#include "app/UiText.h"

namespace App {

namespace {
// Holds the same ids as the English table, so switching language changes only the texts. A lookup
// scans the entries in order and the first matching id wins. The progress formats take the
// percentage through %d, and %% prints a literal percent sign. "\r\n" breaks a prompt into two
// lines.
const UiTextEntry kTexts[] = {
    // main window
    {L"mainTitle", L"Sonavex"},
    {L"installNow", L"立即安装"},
    {L"agree", L"已同意"},
    {L"licence", L"《用户许可协议》"},
    {L"customInstall", L"自定义安装"},
    {L"installFolder", L"安装路径："},
    {L"changeFolder", L"修改"},
    {L"otherOptions", L"其他选项："},
    {L"desktopShortcut", L"创建桌面快捷方式"},
    {L"quickLaunch", L"添加到快速启动栏"},
    {L"progressStart", L"正在安装中:0%，请稍候..."},
    {L"progressFormat", L"正在安装中:%d%%，请稍候..."},
    {L"progressFormatLong", L"正在安装中:%d%%，请耐心等待..."},
    {L"installDone", L"安装完成"},
    {L"startProduct", L"立即体验"},
    {L"chooseFolder", L"选择一个文件夹"},
    // names of the picture-only controls for screen readers
    {L"back", L"返回"},
    {L"minimize", L"最小化"},
    {L"close", L"关闭"},
    {L"agreeFirst", L"请先同意用户协议"},
    {L"installProgress", L"安装进度"},
    // prompts
    {L"promptTitle", L"消息框"},
    {L"notice", L"温馨提示"},
    {L"message", L"消息"},
    {L"exitQuestion", L"您确定要退出安装吗？"},
    {L"yes", L"是"},
    {L"no", L"否"},
    {L"networkRetry", L"当前网络环境较差，请在网络通畅时进行重试"},
    {L"later", L"稍后再试"},
    {L"retry", L"重新安装"},
    {L"installedQuestion", L"检测到计算机中已存在此软件，是否为您更新为最新版本？"},
    {L"openProduct", L"打开软件"},
    {L"installLatest", L"安装最新版本"},
    {L"productRunning", L"安装程序检测到Sonavex\r\n正在运行，请退出程序后再安装"},
    {L"invalidPath", L"无效路径"},
    {L"lowDisk", L"当前磁盘剩余空间低于1GB，请修改安装路径"},
    {L"poorNetwork", L"当前网络环境较差，请在网络通畅时进行安装"},
    {L"installFailed", L"安装失败"},
    {L"skinLoadFailed", L"加载资源文件失败"},
    // proxy credentials prompt
    {L"proxyAuthTitle", L"代理服务器验证"},
    {L"proxyAuthText", L"代理服务器需要验证，请输入用户名和密码"},
    {L"proxyAuthUser", L"用户名"},
    {L"proxyAuthPassword", L"密码"},
    {L"proxyAuthOk", L"确定"},
    {L"proxyAuthCancel", L"取消"},
};
}  // namespace

// The entry count is derived from the array size, and the static array outlives every lookup.
UiTextTable ChineseTexts() { return {kTexts, sizeof kTexts / sizeof kTexts[0]}; }

}  // namespace App
