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
            <translation>帮助中心</translation>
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
        <message>
            <source>New version available: %1</source>
            <translation>新版本可用：%1</translation>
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
            <source>&lt;span style='color:#FFFFFF;'&gt;Ostreva&lt;/span&gt;</source>
            <translation>&lt;span style='color:#FFFFFF;'&gt;Ostreva&lt;/span&gt;</translation>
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
    <context>
        <name>FileDownloader</name>
        <message>
            <source>Screenshot Failed</source>
            <translation>截图失败</translation>
        </message>
        <message>
            <source>Screenshot "</source>
            <translation>截图“</translation>
        </message>
        <message>
            <source>" successfully saved to desktop</source>
            <translation>”已成功保存到桌面</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>MainWindow</source>
            <translation>主窗口</translation>
        </message>
        <message>
            <source>Images</source>
            <translation>图片</translation>
        </message>
        <message>
            <source>Videos</source>
            <translation>视频</translation>
        </message>
        <message>
            <source>Audio</source>
            <translation>音频</translation>
        </message>
        <message>
            <source>Files</source>
            <translation>文件</translation>
        </message>
        <message>
            <source>Ostreva</source>
            <translation>Ostreva</translation>
        </message>
        <message>
            <source>MirrorControl disable</source>
            <translation>镜像控制不可用</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>连接</translation>
        </message>
        <message>
            <source>View</source>
            <translation>查看</translation>
        </message>
        <message>
            <source>Share Items</source>
            <translation>共享内容</translation>
        </message>
        <message>
            <source>Virtual Devices</source>
            <translation>虚拟设备</translation>
        </message>
        <message>
            <source>WhiteBoard</source>
            <translation>白板</translation>
        </message>
        <message>
            <source>&lt;span style='color: #FF4D4F;font-size:24px;text-align:center'&gt;Oh Snap!&lt;/span&gt;&lt;br&gt;&lt;br&gt;&lt;span style='color: rgba(60,60,67,0.6);font-size:16px;text-align:center'&gt;Wi-Fi unconnected.&lt;/span&gt;&lt;br&gt;&lt;span style='color: rgba(60,60,67,0.6);font-size:16px;text-align:center'&gt; Please check your Wi-Fi connection.&lt;/span&gt;</source>
            <translation>&lt;span style='color: #FF4D4F;font-size:24px;text-align:center'&gt;糟糕！&lt;/span&gt;&lt;br&gt;&lt;br&gt;&lt;span style='color: rgba(60,60,67,0.6);font-size:16px;text-align:center'&gt;Wi-Fi 未连接。&lt;/span&gt;&lt;br&gt;&lt;span style='color: rgba(60,60,67,0.6);font-size:16px;text-align:center'&gt; 请检查您的 Wi-Fi 连接。&lt;/span&gt;</translation>
        </message>
        <message>
            <source>Waiting...</source>
            <translation>等待中...</translation>
        </message>
        <message>
            <source>Waiting for permission to pass</source>
            <translation>正在等待对方允许</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Connect failed</source>
            <translation>连接失败</translation>
        </message>
        <message>
            <source>&lt;span&gt;Please check:&lt;/span&gt;&lt;br&gt;&lt;span&gt;1.If the IP or PIN code is correct;&lt;/span&gt;&lt;br&gt;&lt;span&gt;2.If your device is connected to the same  network with the&lt;/span&gt;&lt;br&gt;&lt;span&gt;receiver;&lt;/span&gt;&lt;br&gt;&lt;span&gt;3.If the isolation function of the router is disabled.&lt;/span&gt;</source>
            <translation>&lt;span&gt;请检查：&lt;/span&gt;&lt;br&gt;&lt;span&gt;1.IP 或 PIN 码是否正确；&lt;/span&gt;&lt;br&gt;&lt;span&gt;2.您的设备是否与&lt;/span&gt;&lt;br&gt;&lt;span&gt;接收端连接在同一网络；&lt;/span&gt;&lt;br&gt;&lt;span&gt;3.路由器的隔离功能是否已关闭。&lt;/span&gt;</translation>
        </message>
        <message>
            <source>Remote Camera</source>
            <translation>远程摄像头</translation>
        </message>
        <message>
            <source>Please select the camera you want to use</source>
            <translation>请选择要使用的摄像头</translation>
        </message>
        <message>
            <source>Currently in mirror control, unable to share files</source>
            <translation>正在进行镜像控制，无法分享文件</translation>
        </message>
        <message>
            <source>Remote device reject to receive files.</source>
            <translation>对方设备拒绝接收文件。</translation>
        </message>
        <message>
            <source>Selected too more,You can only select 9 files at most!</source>
            <translation>选择的文件过多，最多只能选择 9 个文件！</translation>
        </message>
        <message>
            <source>Selected too more,You can only select 1 files at most!</source>
            <translation>选择的文件过多，最多只能选择 1 个文件！</translation>
        </message>
        <message>
            <source>Mirror</source>
            <translation>投屏</translation>
        </message>
        <message>
            <source>We're sorry to inform that 'Mirror' and
'Mirror control' cannot be turned on at
the same time.</source>
            <translation>很抱歉，“投屏”和
“投屏控制”不能
同时开启。</translation>
        </message>
        <message>
            <source>Mirror disable</source>
            <translation>对方拒绝投屏</translation>
        </message>
        <message>
            <source>Virtual display creation failed</source>
            <translation>虚拟显示创建失败</translation>
        </message>
        <message>
            <source>Invite to share the screen</source>
            <translation>邀请共享屏幕</translation>
        </message>
        <message>
            <source>&lt;span&gt;Moderator is inviting you to share&lt;br&gt; your screen.&lt;/span&gt;</source>
            <translation>&lt;span&gt;主持人邀请您共享&lt;br&gt;您的屏幕。&lt;/span&gt;</translation>
        </message>
        <message>
            <source>Refuse</source>
            <translation>拒绝</translation>
        </message>
        <message>
            <source>Accept</source>
            <translation>接受</translation>
        </message>
        <message>
            <source>About</source>
            <translation>关于</translation>
        </message>
        <message>
            <source>Device name</source>
            <translation>设备名</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>语言</translation>
        </message>
        <message>
            <source>Invitation</source>
            <translation>邀请</translation>
        </message>
        <message>
            <source>Get Logs</source>
            <translation>获取日志</translation>
        </message>
        <message>
            <source>Virtual Audio Cable</source>
            <translation>虚拟音频线</translation>
        </message>
        <message>
            <source>English</source>
            <translation>English</translation>
        </message>
        <message>
            <source>Auto-accept</source>
            <translation>自动接受</translation>
        </message>
        <message>
            <source>Notify me</source>
            <translation>通知我</translation>
        </message>
        <message>
            <source>Prompt</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Modifying the language requires a system restart to take effect.</source>
            <translation>修改语言需要重启程序才能生效。</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>是</translation>
        </message>
        <message>
            <source>No</source>
            <translation>否</translation>
        </message>
        <message>
            <source>The log folder could not be opened. The logs are in:
%1</source>
            <translation>无法打开日志文件夹。日志位于：
%1</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
    </context>
    <context>
        <name>NetWorkManager</name>
        <message>
            <source>Wired Connection</source>
            <translation>有线连接</translation>
        </message>
    </context>
    <context>
        <name>videoControlWidget</name>
        <message>
            <source>Share Video</source>
            <translation>共享视频</translation>
        </message>
        <message>
            <source>Namenamenamename.mov</source>
            <translation>Namenamenamename.mov</translation>
        </message>
    </context>
    <context>
        <name>YUVOpenGLWidget</name>
        <message>
            <source>Cannot previewed</source>
            <translation>无法预览</translation>
        </message>
        <message>
            <source>Please switch on BroadRere on the main device</source>
            <translation>请在主设备上打开 BroadRere</translation>
        </message>
        <message>
            <source>%1</source>
            <translation>%1</translation>
        </message>
    </context>
    <context>
        <name>ConnectDeviceWidget</name>
        <message>
            <source>Connect to device</source>
            <translation>连接设备</translation>
        </message>
        <message>
            <source>Incorrect information,please try again</source>
            <translation>信息有误，请重试</translation>
        </message>
        <message>
            <source>Or</source>
            <translation>或</translation>
        </message>
        <message>
            <source>Available devices</source>
            <translation>可用设备</translation>
        </message>
        <message>
            <source>My devices</source>
            <translation>我的设备</translation>
        </message>
        <message>
            <source>Make sure you are connected to the same network as the</source>
            <translation>请确保您与</translation>
        </message>
        <message>
            <source>receiver:</source>
            <translation>接收端连接在同一网络：</translation>
        </message>
        <message>
            <source>Current network:</source>
            <translation>当前网络：</translation>
        </message>
        <message>
            <source>&lt;table&gt;&lt;tr&gt;&lt;td width='20'&gt;&lt;img src='%1' width='16' height='16'&gt;&lt;/td&gt;&lt;td&gt;&lt;span style='color: black;font-size:14px'&gt;Make sure you are connected to the same network as the &lt;br&gt; receiver:&lt;/span&gt;&lt;span style='color: blue;font-size:14px'&gt;Current network:%2&lt;/span&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
            <translation>&lt;table&gt;&lt;tr&gt;&lt;td width='20'&gt;&lt;img src='%1' width='16' height='16'&gt;&lt;/td&gt;&lt;td&gt;&lt;span style='color: black;font-size:14px'&gt;请确保您与 &lt;br&gt; 接收端连接在同一网络：&lt;/span&gt;&lt;span style='color: blue;font-size:14px'&gt;当前网络：%2&lt;/span&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
        </message>
        <message>
            <source>Device Remark</source>
            <translation>设备备注</translation>
        </message>
        <message>
            <source>Connecting</source>
            <translation>正在连接</translation>
        </message>
        <message>
            <source>It may take few seconds.</source>
            <translation>可能需要几秒钟。</translation>
        </message>
    </context>
    <context>
        <name>MirrorControlWindow</name>
        <message>
            <source>Mirror control</source>
            <translation>镜像控制</translation>
        </message>
    </context>
</TS>
