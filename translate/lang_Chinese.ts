<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version%1</source>
        <translation>版本%1</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Install Now</source>
        <translation>现在安装</translation>
    </message>
    <message>
        <source> available</source>
        <translation> 可用</translation>
    </message>
    <message>
        <source> Download successful</source>
        <translation> 下载成功</translation>
    </message>
    <message>
        <source>Already Updated.</source>
        <translation>已更新。</translation>
    </message>
    <message>
        <source>Help center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>隐私政策</translation>
    </message>
</context>
<context>
    <name>DlgChooseUpdate</name>
    <message>
        <source>Dialog</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Next time</source>
        <translation>下次再说</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>立即升级</translation>
    </message>
    <message>
        <source>New version detected</source>
        <translation>检测到新版本</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>Software Update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>Software Update Available</source>
        <translation>软件更新可用</translation>
    </message>
    <message>
        <source>Install Later</source>
        <translation>稍后安装</translation>
    </message>
    <message>
        <source>Download Now</source>
        <translation>立即下载</translation>
    </message>
    <message>
        <source>New version available: %1</source>
        <translation>新版本可用：%1</translation>
    </message>
</context>
<context>
    <name>UpdateManager</name>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>The current version is the latest</source>
        <translation>当前已是最新版本</translation>
    </message>
    <message>
        <source>Invalid response format</source>
        <translation>无效的响应格式</translation>
    </message>
    <message>
        <source>Could not save update file</source>
        <translation>无法保存更新文件</translation>
    </message>
    <message>
        <source>The update package is damaged</source>
        <translation>更新包已损坏</translation>
    </message>
    <message>
        <source>The update package is too large</source>
        <translation>更新包过大</translation>
    </message>
    <message>
        <source>Could not install update</source>
        <translation>无法安装更新</translation>
    </message>
</context>
</TS>
