<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CustomMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CustomTitleBar</name>
    <message>
        <source>&lt;span style=&apos;color:#FFFFFF;&apos;&gt;Ostreva&lt;/span&gt;</source>
        <translation>&lt;span style=&apos;color:#FFFFFF;&apos;&gt;Ostreva&lt;/span&gt;</translation>
    </message>
</context>
<context>
    <name>SearchLineEdit</name>
    <message>
        <source>Session ID or IP</source>
        <translation>投屏码 或 IP 地址</translation>
    </message>
</context>
<context>
    <name>inputDialog</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device name cannot be empty</source>
        <translation>设备名称不能为空</translation>
    </message>
    <message>
        <source>Session ID for </source>
        <translation>投屏码，设备：</translation>
    </message>
</context>
<context>
    <name>renameDialog</name>
    <message>
        <source>Dialog</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>按下按钮</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>设备名</translation>
    </message>
    <message>
        <source>Up to 16 characters</source>
        <translation>最多 16 个字符</translation>
    </message>
</context>
<context>
    <name>ConnectedWidget</name>
    <message>
        <source>Source:Share full screen</source>
        <translation>来源：共享全屏</translation>
    </message>
    <message>
        <source>Source:Enable extend screen</source>
        <translation>来源：启用扩展屏幕</translation>
    </message>
    <message>
        <source>You are connected</source>
        <translation>您已连接</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>投屏</translation>
    </message>
    <message>
        <source>Mirror control</source>
        <translation>投屏控制</translation>
    </message>
    <message>
        <source>To mirror, enable screen recording for Ostreva in System Settings.
Then you need to restart Ostreva.</source>
        <translation>如需投屏，请在系统设置中为 Ostreva 开启屏幕录制权限。
然后需要重新启动 Ostreva。</translation>
    </message>
    <message>
        <source>Share full screen</source>
        <translation>共享全屏</translation>
    </message>
    <message>
        <source>Enable extend screen</source>
        <translation>启用扩展屏幕</translation>
    </message>
    <message>
        <source>Waiting for permission to pass</source>
        <translation>正在等待对方允许</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MirrorInfoWidget</name>
    <message>
        <source>Mirror</source>
        <translation>投屏</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Invite to share the screen</source>
        <translation>邀请共享屏幕</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
</context>
</TS>
