<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
