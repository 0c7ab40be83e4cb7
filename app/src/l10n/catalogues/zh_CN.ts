<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name></name>
    <message id="en">
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message id="ja">
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message id="ru">
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message id="zh_CN">
        <source>Simplified Chinese</source>
        <translation>中文简体</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="add">
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="chooseFile">
        <source>Choose a file</source>
        <translation>选择文件</translation>
    </message>
    <message id="chooseFileOpen">
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message id="parentFolder">
        <source>Up one folder</source>
        <translation>上一级文件夹</translation>
    </message>
    <message id="emptyFolder">
        <source>This folder is empty</source>
        <translation>此文件夹为空</translation>
    </message>
    <message id="fileName">
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message id="submit">
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message id="autoScrollOn">
        <source>Follow new entries</source>
        <translation>跟随新条目</translation>
    </message>
    <message id="autoScrollOff">
        <source>Stop following new entries</source>
        <translation>停止跟随新条目</translation>
    </message>
    <message id="closeAllConnections">
        <source>Close all connections</source>
        <translation>断开全部连接</translation>
    </message>
    <message id="addWidget">
        <source>Add card</source>
        <translation>添加卡片</translation>
    </message>
    <message id="editWidgets">
        <source>Edit cards</source>
        <translation>编辑卡片</translation>
    </message>
    <message id="saveWidgets">
        <source>Save cards</source>
        <translation>保存卡片</translation>
    </message>
    <message id="close">
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="information">
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message id="locateNode">
        <source>Show the selected node</source>
        <translation>定位当前节点</translation>
    </message>
    <message id="unfold">
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message id="fold">
        <source>Collapse</source>
        <translation>收起</translation>
    </message>
    <message id="findPrevious">
        <source>Previous match</source>
        <translation>上一个匹配</translation>
    </message>
    <message id="findNext">
        <source>Next match</source>
        <translation>下一个匹配</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>区分大小写</translation>
    </message>
    <message id="useRegex">
        <source>Regular expression</source>
        <translation>正则表达式</translation>
    </message>
    <message id="closeConnection">
        <source>Close connection</source>
        <translation>断开连接</translation>
    </message>
    <message id="chooseGroup">
        <source>Choose group</source>
        <translation>选择分组</translation>
    </message>
    <message id="navigation">
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message id="dismiss">
        <source>Dismiss</source>
        <translation>关闭</translation>
    </message>
    <message id="windowPin">
        <source>Keep on top</source>
        <translation>窗口置顶</translation>
    </message>
    <message id="windowMinimize">
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message id="windowMaximize">
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message id="windowRestore">
        <source>Restore down</source>
        <translation>向下还原</translation>
    </message>
    <message id="windowClose">
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="showPassword">
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
    <message id="hidePassword">
        <source>Hide password</source>
        <translation>隐藏密码</translation>
    </message>
    <message id="showLabels">
        <source>Show labels</source>
        <translation>显示标签</translation>
    </message>
    <message id="hideLabels">
        <source>Hide labels</source>
        <translation>隐藏标签</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="agree">
        <source>Agree</source>
        <translation>同意</translation>
    </message>
    <message id="exit">
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message id="go">
        <source>Go</source>
        <translation>前往</translation>
    </message>
    <message id="reset">
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message id="preview">
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message id="more">
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message id="other">
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message id="optional">
        <source>Optional</source>
        <translation>可选</translation>
    </message>
    <message id="none">
        <source>none</source>
        <translation>无</translation>
    </message>
    <message id="value">
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message id="key">
        <source>Key</source>
        <translation>键</translation>
    </message>
    <message id="name">
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message id="tip">
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message id="defaultText">
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message id="custom">
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message id="auto">
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message id="selectAll">
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message id="noData">
        <source>No data</source>
        <translation>暂无数据</translation>
    </message>
    <message id="noInfo">
        <source>No info</source>
        <translation>暂无信息</translation>
    </message>
    <message id="copySuccess">
        <source>Copy success</source>
        <translation>复制成功</translation>
    </message>
    <message id="exportSuccess">
        <source>Export Success</source>
        <translation>导出成功</translation>
    </message>
    <message id="resetTip">
        <source>Make sure to reset</source>
        <translation>确定要重置吗？</translation>
    </message>
    <message id="resetPageChangesTip">
        <source>The current page has changes. Are you sure you want to reset?</source>
        <translation>当前页面有更改，确定要重置吗？</translation>
    </message>
    <message id="doYouWantToPass">
        <source>Do you want to pass</source>
        <translation>是否允许通过？</translation>
    </message>
    <message id="externalLink">
        <source>External link</source>
        <translation>外部链接</translation>
    </message>
    <message id="start">
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="show">
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message id="update">
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>仪表盘</translation>
    </message>
    <message id="proxies">
        <source>Proxies</source>
        <translation>代理</translation>
    </message>
    <message id="profiles">
        <source>Profiles</source>
        <translation>配置</translation>
    </message>
    <message id="tools">
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message id="logs">
        <source>Logs</source>
        <translation>日志</translation>
    </message>
    <message id="requests">
        <source>Requests</source>
        <translation>请求</translation>
    </message>
    <message id="connections">
        <source>Connections</source>
        <translation>连接</translation>
    </message>
    <message id="resources">
        <source>Resources</source>
        <translation>资源</translation>
    </message>
    <message id="account">
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message id="requestsDesc">
        <source>View recently request records</source>
        <translation>查看最近的请求记录</translation>
    </message>
    <message id="connectionsDesc">
        <source>View current connections data</source>
        <translation>查看当前连接数据</translation>
    </message>
    <message id="resourcesDesc">
        <source>External resource related info</source>
        <translation>外部资源相关信息</translation>
    </message>
    <message id="logsDesc">
        <source>Log capture records</source>
        <translation>日志捕获记录</translation>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message id="connecting">
        <source>Connecting...</source>
        <translation>连接中...</translation>
    </message>
    <message id="disconnected">
        <source>Disconnected</source>
        <translation>已断开</translation>
    </message>
    <message id="suspended">
        <source>Suspended...</source>
        <translation>挂起中...</translation>
    </message>
    <message id="coreStatus">
        <source>Core status</source>
        <translation>内核状态</translation>
    </message>
    <message id="networkSpeed">
        <source>Network speed</source>
        <translation>网络速度</translation>
    </message>
    <message id="networkDetection">
        <source>Network detection</source>
        <translation>网络检测</translation>
    </message>
    <message id="detectionTip">
        <source>Relying on third-party api is for reference only</source>
        <translation>依赖第三方接口，仅供参考</translation>
    </message>
    <message id="trafficUsage">
        <source>Traffic usage</source>
        <translation>流量统计</translation>
    </message>
    <message id="memoryInfo">
        <source>Memory info</source>
        <translation>内存信息</translation>
    </message>
    <message id="outboundMode">
        <source>Outbound mode</source>
        <translation>出站模式</translation>
    </message>
    <message id="rule">
        <source>Rule</source>
        <translation>规则</translation>
    </message>
    <message id="global">
        <source>Global</source>
        <translation>全局</translation>
    </message>
    <message id="direct">
        <source>Direct</source>
        <translation>直连</translation>
    </message>
    <message id="forceRestartCoreTip">
        <source>Are you sure you want to force restart the core?</source>
        <translation>确定要强制重启内核吗？</translation>
    </message>
    <message id="restartCoreTip">
        <source>Are you sure you want to restart the core?</source>
        <translation>确定要重启内核吗？</translation>
    </message>
    <message id="noNetwork">
        <source>No network</source>
        <translation>无网络</translation>
    </message>
    <message id="intranetIP">
        <source>Intranet IP</source>
        <translation>内网 IP</translation>
    </message>
    <message id="upload">
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message id="download">
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message id="delayTest">
        <source>Delay Test</source>
        <translation>延迟测试</translation>
    </message>
    <message id="notSelectedTip">
        <source>The current proxy group cannot be selected.</source>
        <translation>当前代理组无法选择。</translation>
    </message>
    <message id="proxiesEmpty">
        <source>Proxies is empty</source>
        <translation>代理为空</translation>
    </message>
    <message id="proxyGroupEmpty">
        <source>Proxy group is empty</source>
        <translation>代理组为空</translation>
    </message>
    <message id="providers">
        <source>Providers</source>
        <translation>提供者</translation>
    </message>
    <message id="ruleProviders">
        <source>Rule providers</source>
        <translation>规则提供者</translation>
    </message>
    <message id="proxyProviders">
        <source>Proxy providers</source>
        <translation>代理集</translation>
    </message>
    <message id="iconStyle">
        <source>Icon style</source>
        <translation>图标样式</translation>
    </message>
    <message id="layout">
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message id="size">
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message id="sort">
        <source>Sort</source>
        <translation>排序</translation>
    </message>
    <message id="style">
        <source>Style</source>
        <translation>风格</translation>
    </message>
    <message id="onlyIcon">
        <source>Icon</source>
        <translation>仅图标</translation>
    </message>
    <message id="delay">
        <source>Delay</source>
        <translation>延迟</translation>
    </message>
    <message id="standard">
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message id="loose">
        <source>Loose</source>
        <translation>宽松</translation>
    </message>
    <message id="tight">
        <source>Tight</source>
        <translation>紧凑</translation>
    </message>
    <message id="tab">
        <source>Tab</source>
        <translation>标签页</translation>
    </message>
    <message id="list">
        <source>List</source>
        <translation>列表</translation>
    </message>
    <message id="expand">
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message id="shrink">
        <source>Shrink</source>
        <translation>紧缩</translation>
    </message>
    <message id="min">
        <source>Min</source>
        <translation>最小</translation>
    </message>
    <message id="connection">
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message id="request">
        <source>Request</source>
        <translation>请求</translation>
    </message>
    <message id="host">
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message id="destination">
        <source>Destination</source>
        <translation>目标地址</translation>
    </message>
    <message id="destinationGeoIP">
        <source>Destination GeoIP</source>
        <translation>目标 GeoIP</translation>
    </message>
    <message id="destinationIPASN">
        <source>Destination IPASN</source>
        <translation>目标 IP ASN</translation>
    </message>
    <message id="source">
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message id="process">
        <source>Process</source>
        <translation>进程</translation>
    </message>
    <message id="networkType">
        <source>Network type</source>
        <translation>网络类型</translation>
    </message>
    <message id="proxyChains">
        <source>Proxy chains</source>
        <translation>代理链</translation>
    </message>
    <message id="remoteDestination">
        <source>Remote destination</source>
        <translation>远程目标</translation>
    </message>
    <message id="specialProxy">
        <source>Special proxy</source>
        <translation>特殊代理</translation>
    </message>
    <message id="specialRules">
        <source>special rules</source>
        <translation>特殊规则</translation>
    </message>
    <message id="creationTime">
        <source>Creation time</source>
        <translation>创建时间</translation>
    </message>
    <message id="exportLogs">
        <source>Export logs</source>
        <translation>导出日志</translation>
    </message>
    <message id="addProfile">
        <source>Add Profile</source>
        <translation>添加配置</translation>
    </message>
    <message id="createProfile">
        <source>Create Profile</source>
        <translation>创建配置</translation>
    </message>
    <message id="profile">
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message id="profilesSort">
        <source>Profiles sort</source>
        <translation>配置排序</translation>
    </message>
    <message id="url">
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message id="urlDesc">
        <source>Obtain profile through URL</source>
        <translation>通过 URL 获取配置</translation>
    </message>
    <message id="file">
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message id="fileDesc">
        <source>Directly upload profile</source>
        <translation>直接上传配置</translation>
    </message>
    <message id="qrcode">
        <source>QR code</source>
        <translation>二维码</translation>
    </message>
    <message id="qrcodeDesc">
        <source>Scan QR code to obtain profile</source>
        <translation>扫描二维码获取配置</translation>
    </message>
    <message id="importFromURL">
        <source>Import from URL</source>
        <translation>从URL导入</translation>
    </message>
    <message id="autoUpdate">
        <source>Auto update</source>
        <translation>自动更新</translation>
    </message>
    <message id="autoUpdateInterval">
        <source>Auto update interval (minutes)</source>
        <translation>自动更新间隔（分钟）</translation>
    </message>
    <message id="profileHasUpdate">
        <source>The profile has been modified. Do you want to disable auto update?</source>
        <translation>配置已被修改，是否关闭自动更新？</translation>
    </message>
    <message id="fileIsUpdate">
        <source>The file has been modified. Do you want to save the changes?</source>
        <translation>文件已被修改，是否保存更改？</translation>
    </message>
    <message id="hasCacheChange">
        <source>Do you want to cache the changes?</source>
        <translation>是否缓存更改？</translation>
    </message>
    <message id="profileAutoUpdateIntervalInvalidValidationDesc">
        <source>Please input a valid interval time format</source>
        <translation>请输入有效的间隔时间格式</translation>
    </message>
    <message id="profileAutoUpdateIntervalNullValidationDesc">
        <source>Please enter the auto update interval time</source>
        <translation>请输入自动更新间隔时间</translation>
    </message>
    <message id="profileNameNullValidationDesc">
        <source>Please input the profile name</source>
        <translation>请输入配置名称</translation>
    </message>
    <message id="profileUrlInvalidValidationDesc">
        <source>Please input a valid profile URL</source>
        <translation>请输入有效的配置 URL</translation>
    </message>
    <message id="profileLegacyKeys">
        <source>The profile uses old key names (%1) that are no longer read; its nodes, groups or rules under them are left out.</source>
        <extracomment>%1: the old key names, separated by commas</extracomment>
        <translation>该配置使用了不再读取的旧键名（%1），其下的节点、分组或规则已被忽略。</translation>
    </message>
    <message id="profileTooLargeToList">
        <source>The profile “%1” is too large for the core to list its proxies in time, so it was not applied.</source>
        <extracomment>%1: the profile's name</extracomment>
        <translation>配置“%1”过大，核心未能及时列出其代理，因此未被应用。</translation>
    </message>
    <message id="profileUrlNullValidationDesc">
        <source>Please input the profile URL</source>
        <translation>请输入配置 URL</translation>
    </message>
    <message id="copyLink">
        <source>Copy link</source>
        <translation>复制链接</translation>
    </message>
    <message id="exportFile">
        <source>Export file</source>
        <translation>导出文件</translation>
    </message>
    <message id="nullProfileDesc">
        <source>No profile, Please add a profile</source>
        <translation>暂无配置，请添加配置</translation>
    </message>
    <message id="pleaseUploadValidQrcode">
        <source>Please upload a valid QR code</source>
        <translation>请上传有效的二维码</translation>
    </message>
    <message id="infiniteTime">
        <source>Long term effective</source>
        <translation>长期有效</translation>
    </message>
    <message id="override">
        <source>Override</source>
        <translation>覆写</translation>
    </message>
    <message id="overrideMode">
        <source>Override mode</source>
        <translation>覆写模式</translation>
    </message>
    <message id="overrideScript">
        <source>Override script</source>
        <translation>覆写脚本</translation>
    </message>
    <message id="overwriteTypeCustom">
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message id="overwriteTypeCustomDesc">
        <source>Custom mode, fully customize proxy groups and rules</source>
        <translation>自定义模式，完全自定义代理组和规则</translation>
    </message>
    <message id="standardModeDesc">
        <source>Standard mode, override basic configuration, provide simple rule addition capability</source>
        <translation>标准模式，覆写基础配置，提供简单的规则添加能力</translation>
    </message>
    <message id="scriptModeDesc">
        <source>Script mode, use external extension scripts, provide one-click override configuration capability</source>
        <translation>脚本模式，使用外部扩展脚本，提供一键覆写配置的能力</translation>
    </message>
    <message id="script">
        <source>Script</source>
        <translation>脚本</translation>
    </message>
    <message id="pleaseEnterScriptName">
        <source>Please enter a script name</source>
        <translation>请输入脚本名称</translation>
    </message>
    <message id="saveChanges">
        <source>Do you want to save the changes?</source>
        <translation>是否保存更改？</translation>
    </message>
    <message id="addedRules">
        <source>Added rules</source>
        <translation>附加规则</translation>
    </message>
    <message id="controlGlobalAddedRules">
        <source>Control global added rules</source>
        <translation>管理全局附加规则</translation>
    </message>
    <message id="editGlobalRules">
        <source>Edit global rules</source>
        <translation>编辑全局规则</translation>
    </message>
    <message id="goToConfigureScript">
        <source>Go to configure script</source>
        <translation>前往配置脚本</translation>
    </message>
    <message id="configDataDetected">
        <source>Data detected in configuration</source>
        <translation>检测到配置中的数据</translation>
    </message>
    <message id="confirmOverwriteTip">
        <source>Existing data will be overwritten after confirmation</source>
        <translation>确认后将覆盖现有数据</translation>
    </message>
    <message id="quickFill">
        <source>Quick fill</source>
        <translation>快速填充</translation>
    </message>
    <message id="proxyGroup">
        <source>Proxy group</source>
        <translation>代理组</translation>
    </message>
    <message id="addProxies">
        <source>Add proxies</source>
        <translation>添加代理</translation>
    </message>
    <message id="addProxyGroup">
        <source>Add proxy group</source>
        <translation>添加代理组</translation>
    </message>
    <message id="addProxyProviders">
        <source>Add proxy providers</source>
        <translation>添加代理集</translation>
    </message>
    <message id="editProxy">
        <source>Edit proxy</source>
        <translation>编辑代理</translation>
    </message>
    <message id="editProxyGroup">
        <source>Edit proxy group</source>
        <translation>编辑代理组</translation>
    </message>
    <message id="includeAllProxies">
        <source>Include all proxies</source>
        <translation>包含所有代理</translation>
    </message>
    <message id="includeAllProxiesTip">
        <source>Import all proxies not containing proxy groups, additional proxy groups can be added below</source>
        <translation>导入所有不含代理组的代理，可在下方额外添加代理组</translation>
    </message>
    <message id="includeAllProxyProviders">
        <source>Include all proxy providers</source>
        <translation>包含所有代理集</translation>
    </message>
    <message id="includeAllProxyProvidersTip">
        <source>When enabled, it will override the imported proxy providers</source>
        <translation>启用后将覆盖已导入的代理集</translation>
    </message>
    <message id="excludeProxyFilter">
        <source>Exclude proxy filter</source>
        <translation>排除代理过滤</translation>
    </message>
    <message id="excludeType">
        <source>Exclude type</source>
        <translation>排除类型</translation>
    </message>
    <message id="expectedStatus">
        <source>Expected status</source>
        <translation>期望状态</translation>
    </message>
    <message id="hideFromList">
        <source>Hide from list</source>
        <translation>在列表中隐藏</translation>
    </message>
    <message id="icon">
        <source>Icon</source>
        <translation>图片</translation>
    </message>
    <message id="iconRecords">
        <source>Icon records</source>
        <translation>图标记录</translation>
    </message>
    <message id="iconUrl">
        <source>Icon URL</source>
        <translation>图标 URL</translation>
    </message>
    <message id="noRecords">
        <source>No records</source>
        <translation>暂无记录</translation>
    </message>
    <message id="maxFailedTimes">
        <source>Max failed times</source>
        <translation>最大失败次数</translation>
    </message>
    <message id="proxyFilter">
        <source>Proxy filter</source>
        <translation>代理过滤</translation>
    </message>
    <message id="proxyType">
        <source>Proxy type</source>
        <translation>代理类型</translation>
    </message>
    <message id="selectProxies">
        <source>Select proxies</source>
        <translation>选择代理</translation>
    </message>
    <message id="selectProxyProviders">
        <source>Select proxy providers</source>
        <translation>选择代理集</translation>
    </message>
    <message id="testInterval">
        <source>Test interval</source>
        <translation>测试间隔</translation>
    </message>
    <message id="testWhenUsed">
        <source>Test when used</source>
        <translation>使用时测试</translation>
    </message>
    <message id="disableUDP">
        <source>Disable UDP</source>
        <translation>禁用 UDP</translation>
    </message>
    <message id="general">
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message id="confirmDeleteProxyGroup">
        <source>Are you sure you want to delete the current proxy group?</source>
        <translation>确定要删除当前代理组吗？</translation>
    </message>
    <message id="confirmExitWindow">
        <source>Are you sure you want to exit the current window?</source>
        <translation>确定要退出当前窗口吗？</translation>
    </message>
    <message id="dataChangedSave">
        <source>Data changes detected, do you want to save?</source>
        <translation>检测到数据变更，是否保存？</translation>
    </message>
    <message id="proxyDetectedAbnormal">
        <source>Detected selected proxies are abnormal</source>
        <translation>检测到所选代理异常</translation>
    </message>
    <message id="proxyGroupDetectedAbnormal">
        <source>Detected current proxy group is abnormal</source>
        <translation>检测到当前代理组异常</translation>
    </message>
    <message id="proxyProviderDetectedAbnormal">
        <source>Detected selected proxy providers are abnormal</source>
        <translation>检测到所选代理集异常</translation>
    </message>
    <message id="proxyGroupNameDuplicate">
        <source>Proxy group name is duplicate</source>
        <translation>代理组名称重复</translation>
    </message>
    <message id="proxyGroupNameEmpty">
        <source>Proxy group name cannot be empty</source>
        <translation>代理组名称不能为空</translation>
    </message>
    <message id="inputProxyGroupName">
        <source>Input proxy group name</source>
        <translation>输入代理组名称</translation>
    </message>
    <message id="proxyProvidersEmpty">
        <source>Proxy providers is empty</source>
        <translation>代理集为空</translation>
    </message>
    <message id="proxyProvidersNotEmpty">
        <source>Proxy providers cannot be empty</source>
        <translation>代理集不能为空</translation>
    </message>
    <message id="action">
        <source>Action</source>
        <translation>动作</translation>
    </message>
    <message id="addRule">
        <source>Add rule</source>
        <translation>添加规则</translation>
    </message>
    <message id="editRule">
        <source>Edit rule</source>
        <translation>编辑规则</translation>
    </message>
    <message id="ruleName">
        <source>Rule name</source>
        <translation>规则名称</translation>
    </message>
    <message id="ruleTarget">
        <source>Rule target</source>
        <translation>规则目标</translation>
    </message>
    <message id="ruleSet">
        <source>Rule set</source>
        <translation>规则集</translation>
    </message>
    <message id="selectRuleSet">
        <source>Please select rule set</source>
        <translation>请选择规则集</translation>
    </message>
    <message id="subRule">
        <source>Sub rule</source>
        <translation>子规则</translation>
    </message>
    <message id="subRuleEmpty">
        <source>Sub rule is empty</source>
        <translation>子规则为空</translation>
    </message>
    <message id="subRuleNotEmpty">
        <source>Sub rule cannot be empty</source>
        <translation>子规则不能为空</translation>
    </message>
    <message id="selectSubRule">
        <source>Please select sub rule</source>
        <translation>请选择子规则</translation>
    </message>
    <message id="splitStrategy">
        <source>Split strategy</source>
        <translation>分流策略</translation>
    </message>
    <message id="splitStrategyNotEmpty">
        <source>Split strategy cannot be empty</source>
        <translation>分流策略不能为空</translation>
    </message>
    <message id="selectSplitStrategy">
        <source>Please select split strategy</source>
        <translation>请选择分流策略</translation>
    </message>
    <message id="basicInfo">
        <source>Basic info</source>
        <translation>基本信息</translation>
    </message>
    <message id="basicStrategy">
        <source>Basic strategy</source>
        <translation>基本策略</translation>
    </message>
    <message id="additionalParameters">
        <source>Additional parameters</source>
        <translation>附加参数</translation>
    </message>
    <message id="matchSourceIp">
        <source>Match source IP</source>
        <translation>匹配源 IP</translation>
    </message>
    <message id="noResolve">
        <source>No resolve IP</source>
        <translation>不解析 IP</translation>
    </message>
    <message id="noResolveHostname">
        <source>No resolve hostname</source>
        <translation>不解析主机名</translation>
    </message>
    <message id="sourceIp">
        <source>Source IP</source>
        <translation>源 IP</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message id="contentNotEmpty">
        <source>Content cannot be empty</source>
        <translation>内容不能为空</translation>
    </message>
    <message id="inputRuleContent">
        <source>Input rule content</source>
        <translation>输入规则内容</translation>
    </message>
    <message id="ruleEmpty">
        <source>Rule is empty</source>
        <translation>规则为空</translation>
    </message>
    <message id="ruleActionDomainDesc">
        <source>Match full domain</source>
        <translation>匹配完整域名</translation>
    </message>
    <message id="ruleActionDomainSuffixDesc">
        <source>Match domain suffix</source>
        <translation>匹配域名后缀</translation>
    </message>
    <message id="ruleActionDomainKeywordDesc">
        <source>Match domain keyword</source>
        <translation>匹配域名关键字</translation>
    </message>
    <message id="ruleActionDomainRegexDesc">
        <source>Wildcard match, only supports * and ? wildcards</source>
        <translation>通配符匹配，仅支持 * 和 ? 通配符</translation>
    </message>
    <message id="ruleActionGeositeDesc">
        <source>Match domains within Geosite</source>
        <translation>匹配 Geosite 内的域名</translation>
    </message>
    <message id="ruleActionIpCidrDesc">
        <source>Match IP address range</source>
        <translation>匹配 IP 地址范围</translation>
    </message>
    <message id="ruleActionIpCidr6Desc">
        <source>Match IP address range, IP-CIDR6 is just an alias</source>
        <translation>匹配 IP 地址范围，IP-CIDR6 只是别名</translation>
    </message>
    <message id="ruleActionIpSuffixDesc">
        <source>Match IP suffix range</source>
        <translation>匹配 IP 后缀范围</translation>
    </message>
    <message id="ruleActionIpAsnDesc">
        <source>Match IP's ASN</source>
        <translation>匹配 IP 所属 ASN</translation>
    </message>
    <message id="ruleActionGeoipDesc">
        <source>Match IP's country code</source>
        <translation>匹配 IP 所属国家代码</translation>
    </message>
    <message id="ruleActionSrcGeoipDesc">
        <source>Match source IP's country code</source>
        <translation>匹配源 IP 所属国家代码</translation>
    </message>
    <message id="ruleActionSrcIpAsnDesc">
        <source>Match source IP's ASN</source>
        <translation>匹配源 IP 所属 ASN</translation>
    </message>
    <message id="ruleActionSrcIpCidrDesc">
        <source>Match source IP address range</source>
        <translation>匹配源 IP 地址范围</translation>
    </message>
    <message id="ruleActionSrcIpSuffixDesc">
        <source>Match source IP suffix range</source>
        <translation>匹配源 IP 后缀范围</translation>
    </message>
    <message id="ruleActionDstPortDesc">
        <source>Match request target port range</source>
        <translation>匹配请求目标端口范围</translation>
    </message>
    <message id="ruleActionSrcPortDesc">
        <source>Match request source port range</source>
        <translation>匹配请求来源端口范围</translation>
    </message>
    <message id="ruleActionInPortDesc">
        <source>Match inbound port</source>
        <translation>匹配入站端口</translation>
    </message>
    <message id="ruleActionInTypeDesc">
        <source>Match inbound type</source>
        <translation>匹配入站类型</translation>
    </message>
    <message id="ruleActionInUserDesc">
        <source>Match inbound username, supports multiple usernames separated by /</source>
        <translation>匹配入站用户名，支持多个用户名，以 / 分隔</translation>
    </message>
    <message id="ruleActionInNameDesc">
        <source>Match inbound name</source>
        <translation>匹配入站名称</translation>
    </message>
    <message id="ruleActionProcessPathDesc">
        <source>Match using full process path</source>
        <translation>使用进程完整路径匹配</translation>
    </message>
    <message id="ruleActionProcessPathRegexDesc">
        <source>Match using process path regex</source>
        <translation>使用进程路径正则表达式匹配</translation>
    </message>
    <message id="ruleActionProcessNameDesc">
        <source>Match using process name, matches package name on Android</source>
        <translation>使用进程名称匹配，在 Android 上匹配包名</translation>
    </message>
    <message id="ruleActionProcessNameRegexDesc">
        <source>Match using process name regex, matches package name on Android</source>
        <translation>使用进程名称正则表达式匹配，在 Android 上匹配包名</translation>
    </message>
    <message id="ruleActionUidDesc">
        <source>Match Linux USER ID</source>
        <translation>匹配 Linux 用户 ID</translation>
    </message>
    <message id="ruleActionNetworkDesc">
        <source>Match TCP or UDP</source>
        <translation>匹配 TCP 或 UDP</translation>
    </message>
    <message id="ruleActionDscpDesc">
        <source>Match DSCP mark (tproxy udp inbound only)</source>
        <translation>匹配 DSCP 标记（仅限 tproxy UDP 入站）</translation>
    </message>
    <message id="ruleActionRuleSetDesc">
        <source>Reference rule set, requires rule-providers configuration</source>
        <translation>引用规则集，需要配置 rule-providers</translation>
    </message>
    <message id="ruleActionAndDesc">
        <source>Logical rule AND</source>
        <translation>逻辑规则 AND</translation>
    </message>
    <message id="ruleActionOrDesc">
        <source>Logical rule OR</source>
        <translation>逻辑规则 OR</translation>
    </message>
    <message id="ruleActionNotDesc">
        <source>Logical rule NOT</source>
        <translation>逻辑规则 NOT</translation>
    </message>
    <message id="ruleActionSubRuleDesc">
        <source>Match to sub-rule, pay attention to the use of parentheses</source>
        <translation>匹配子规则，注意括号的使用</translation>
    </message>
    <message id="ruleActionMatchDesc">
        <source>Match all requests, no conditions needed</source>
        <translation>匹配所有请求，无需条件</translation>
    </message>
    <message id="hostedHome">
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message id="hostedDesktopOverview">
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message id="hostedDesktopOverviewDesc">
        <source>Connection, proxy strategy, and live network status</source>
        <translation>连接、代理策略与实时网络状态</translation>
    </message>
    <message id="hostedDesktopWorkspace">
        <source>Workspace</source>
        <translation>工作台</translation>
    </message>
    <message id="hostedDesktopNodesDesc">
        <source>Choose a route and test its latency</source>
        <translation>选择线路并测试延迟</translation>
    </message>
    <message id="hostedDesktopStoreDesc">
        <source>Choose the plan that suits you</source>
        <translation>选择适合您的套餐</translation>
    </message>
    <message id="hostedDesktopAccountDesc">
        <source>Manage your plan, balance, and orders</source>
        <translation>管理套餐、余额与订单</translation>
    </message>
    <message id="hostedDesktopInviteDesc">
        <source>Manage invite codes, commissions, and invite history</source>
        <translation>管理邀请码、佣金与邀请记录</translation>
    </message>
    <message id="hostedDesktopSupport">
        <source>Support</source>
        <translation>帮助与支持</translation>
    </message>
    <message id="hostedDesktopSupportDesc">
        <source>Chat, tickets, and official information</source>
        <translation>在线客服、工单与官方信息</translation>
    </message>
    <message id="hostedDesktopPreferencesDesc">
        <source>Appearance, network, and app behavior</source>
        <translation>外观、网络与应用行为</translation>
    </message>
    <message id="hostedDesktopOpenWebsiteHint">
        <source>The website will open in your default browser.</source>
        <translation>网站将在默认浏览器中打开。</translation>
    </message>
    <message id="hostedOfficialWebsite">
        <source>Website</source>
        <translation>官方网站</translation>
    </message>
    <message id="hostedOnlineStore">
        <source>Online store</source>
        <translation>在线商店</translation>
    </message>
    <message id="hostedNoticeCenter">
        <source>Announcements</source>
        <translation>公告</translation>
    </message>
    <message id="hostedPreferences">
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message id="hostedPreferencesDesc">
        <source>Language | Theme</source>
        <translation>语言 | 主题</translation>
    </message>
    <message id="hostedBasicSettings">
        <source>Basic settings</source>
        <translation>基础设置</translation>
    </message>
    <message id="hostedBasicSettingsDesc">
        <source>TUN | Port | IPv6 | LAN | Latency</source>
        <translation>TUN | 端口 | IPv6 | 局域网 | 延迟</translation>
    </message>
    <message id="hostedSupportSubtitle">
        <source>Our support team is always ready to help</source>
        <translation>我们的客服团队随时为您提供帮助</translation>
    </message>
    <message id="hostedAccountCenter">
        <source>Account center</source>
        <translation>账户中心</translation>
    </message>
    <message id="hostedTicketSupport">
        <source>Ticket support</source>
        <translation>工单支持</translation>
    </message>
    <message id="hostedCustomerService">
        <source>Customer service</source>
        <translation>在线客服</translation>
    </message>
    <message id="hostedInviteFriends">
        <source>Invite friends</source>
        <translation>邀请好友</translation>
    </message>
    <message id="hostedDesktopConnectionMode">
        <source>Connection mode</source>
        <translation>连接模式</translation>
    </message>
    <message id="hostedDesktopConnectionStatus">
        <source>Connection status</source>
        <translation>连接状态</translation>
    </message>
    <message id="hostedDesktopCurrentRoute">
        <source>Current proxy route</source>
        <translation>当前代理线路</translation>
    </message>
    <message id="hostedDesktopGlobalMode">
        <source>Global mode</source>
        <translation>全局模式</translation>
    </message>
    <message id="hostedDesktopGlobalModeHint">
        <source>Proxy all traffic</source>
        <translation>代理全部流量</translation>
    </message>
    <message id="hostedDesktopSmartRouting">
        <source>Smart split</source>
        <translation>智能分流</translation>
    </message>
    <message id="hostedDesktopSmartRoutingHint">
        <source>Proxy international traffic only</source>
        <translation>仅代理境外流量</translation>
    </message>
    <message id="hostedGlobalMode">
        <source>Global mode</source>
        <translation>全局模式</translation>
    </message>
    <message id="hostedRuleModeHint">
        <source>Route by rules (recommended)</source>
        <translation>按规则分流（推荐）</translation>
    </message>
    <message id="hostedDesktopRealtimeNetwork">
        <source>Live network</source>
        <translation>实时网络</translation>
    </message>
    <message id="hostedDesktopUpload">
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message id="hostedDesktopDownload">
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message id="hostedTapToConnect">
        <source>Click the button to connect</source>
        <translation>点击按钮即可连接</translation>
    </message>
    <message id="hostedConnectionVerified">
        <source>Connected. Device traffic is now protected</source>
        <translation>已连接，设备流量已受保护</translation>
    </message>
    <message id="hostedCoreUnavailable">
        <source>Proxy core is not ready</source>
        <translation>代理内核尚未就绪</translation>
    </message>
    <message id="hostedCoreRetryHint">
        <source>Click Connect to retry. If the problem persists, restart the app.</source>
        <translation>请点击“连接”重试。如问题持续，请重启应用。</translation>
    </message>
    <message id="hostedPlanQuerying">
        <source>Checking your plan. Please wait.</source>
        <translation>正在查询您的套餐，请稍候。</translation>
    </message>
    <message id="hostedWaitForNodesBeforeConnect">
        <source>Please wait until nodes are ready before connecting</source>
        <translation>请等待节点就绪后再连接</translation>
    </message>
    <message id="hostedServiceUnavailable">
        <source>Service unavailable. Check your account.</source>
        <translation>服务不可用，请检查您的账户。</translation>
    </message>
    <message id="hostedConnectionNodeUnavailable">
        <source>The selected node is unavailable. Choose another node and try again</source>
        <translation>所选节点不可用，请更换节点后重试</translation>
    </message>
    <message id="hostedConnectionSystemProxyUnavailable">
        <source>The system proxy did not take over device traffic. Check proxy permissions and try again</source>
        <translation>系统代理未能接管设备流量，请检查代理权限后重试</translation>
    </message>
    <message id="hostedConnectionTrafficUnavailable">
        <source>Device traffic did not pass through the proxy. Check the capture settings and try again</source>
        <translation>设备流量未经过代理，请检查接管设置后重试</translation>
    </message>
    <message id="hostedConnectionTunUnavailable">
        <source>TUN did not take over device traffic. Check permissions and try again</source>
        <translation>虚拟网卡未能接管设备流量，请检查权限后重试</translation>
    </message>
    <message id="hostedDesktopRoutes">
        <source>Routes</source>
        <translation>线路</translation>
    </message>
    <message id="hostedNodeList">
        <source>Node list</source>
        <translation>节点列表</translation>
    </message>
    <message id="hostedNoAvailableNodes">
        <source>No available nodes</source>
        <translation>暂无可用节点</translation>
    </message>
    <message id="hostedNodeConnectFailed">
        <source>Connection failed. Please try again later</source>
        <translation>连接失败，请稍后重试</translation>
    </message>
    <message id="hostedNodeFetchFailed">
        <source>Failed to get nodes. Open the node list to refresh</source>
        <translation>获取节点失败，请打开节点列表刷新</translation>
    </message>
    <message id="hostedNodeRefreshFailed">
        <source>Refresh failed. The last working nodes are still in use</source>
        <translation>刷新失败，仍在使用上次可用的节点</translation>
    </message>
    <message id="hostedOperationSuccess">
        <source>Operation successful</source>
        <translation>操作成功</translation>
    </message>
    <message id="hostedSignIn">
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message id="hostedSignInNow">
        <source>Sign in now</source>
        <translation>立即登录</translation>
    </message>
    <message id="hostedSignUp">
        <source>Create account</source>
        <translation>注册账户</translation>
    </message>
    <message id="hostedHaveAccount">
        <source>Already have an account?</source>
        <translation>已有账户？</translation>
    </message>
    <message id="hostedCreateAccountHint">
        <source>Enter your details to create an account</source>
        <translation>填写信息以创建账户</translation>
    </message>
    <message id="hostedEmail">
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message id="hostedEmailVerificationCode">
        <source>Email verification code</source>
        <translation>邮箱验证码</translation>
    </message>
    <message id="hostedSendCode">
        <source>Send code</source>
        <translation>发送验证码</translation>
    </message>
    <message id="hostedCodeSent">
        <source>Verification code sent</source>
        <translation>验证码已发送</translation>
    </message>
    <message id="hostedConfirmPassword">
        <source>Confirm password</source>
        <translation>确认密码</translation>
    </message>
    <message id="hostedPasswordAtLeast8">
        <source>at least 8 characters</source>
        <translation>至少 8 位</translation>
    </message>
    <message id="hostedPasswordTooShort">
        <source>Password must be at least 8 characters</source>
        <translation>密码至少需要 8 位</translation>
    </message>
    <message id="hostedPasswordsDoNotMatch">
        <source>Passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message id="hostedResetPassword">
        <source>Reset password</source>
        <translation>重置密码</translation>
    </message>
    <message id="hostedPasswordResetDone">
        <source>Password reset. Sign in with your new password.</source>
        <translation>密码已重置，请使用新密码登录。</translation>
    </message>
    <message id="hostedRecaptchaRequired">
        <source>This site requires a browser verification. Complete registration or password reset in the web account center.</source>
        <translation>该站点需要浏览器人机验证，请前往网页版账户中心完成注册或重置密码。</translation>
    </message>
    <message id="hostedInvitationCode">
        <source>Invitation code (optional)</source>
        <translation>邀请码（选填）</translation>
    </message>
    <message id="hostedRetry">
        <source>Try again</source>
        <translation>重试</translation>
    </message>
    <message id="hostedDesktopLoginAccount">
        <source>Signed-in account</source>
        <translation>当前登录账户</translation>
    </message>
    <message id="hostedDesktopOrdersAccount">
        <source>Orders &amp; account</source>
        <translation>订单与账户</translation>
    </message>
    <message id="hostedDesktopOrderRecords">
        <source>Order history</source>
        <translation>订单记录</translation>
    </message>
    <message id="hostedDesktopPurchaseRenew">
        <source>Buy / renew</source>
        <translation>购买 / 续费</translation>
    </message>
    <message id="hostedDesktopPlanTraffic">
        <source>Plan &amp; traffic</source>
        <translation>套餐与流量</translation>
    </message>
    <message id="hostedDesktopAccountBalance">
        <source>Account balance</source>
        <translation>账户余额</translation>
    </message>
    <message id="hostedOrders">
        <source>My orders</source>
        <translation>我的订单</translation>
    </message>
    <message id="hostedNoSubscription">
        <source>No active subscription</source>
        <translation>暂无有效订阅</translation>
    </message>
    <message id="hostedLogout">
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message id="hostedStoreEmpty">
        <source>No plans are currently available</source>
        <translation>暂无可购买的套餐</translation>
    </message>
    <message id="hostedPlanSoldOut">
        <source>Sold out</source>
        <translation>已售罄</translation>
    </message>
    <message id="hostedPlanMonth">
        <source>Monthly</source>
        <translation>月付</translation>
    </message>
    <message id="hostedPlanQuarter">
        <source>Quarterly</source>
        <translation>季付</translation>
    </message>
    <message id="hostedPlanHalfYear">
        <source>Half-year</source>
        <translation>半年付</translation>
    </message>
    <message id="hostedPlanYear">
        <source>Yearly</source>
        <translation>年付</translation>
    </message>
    <message id="hostedPlanTwoYears">
        <source>Two years</source>
        <translation>两年付</translation>
    </message>
    <message id="hostedPlanThreeYears">
        <source>Three years</source>
        <translation>三年付</translation>
    </message>
    <message id="hostedPlanOneTime">
        <source>One-time</source>
        <translation>一次性</translation>
    </message>
    <message id="hostedInviteOverview">
        <source>Overview</source>
        <translation>概览</translation>
    </message>
    <message id="hostedMyInvites">
        <source>My invites</source>
        <translation>我的邀请</translation>
    </message>
    <message id="hostedInvitedUsers">
        <source>Invited users</source>
        <translation>已邀请用户</translation>
    </message>
    <message id="hostedInviteCode">
        <source>Invitation code</source>
        <translation>邀请码</translation>
    </message>
    <message id="hostedInviteCodeHint">
        <source>Click to select · Double-click to copy</source>
        <translation>单击切换选中 · 双击复制</translation>
    </message>
    <message id="hostedGenerateInviteCode">
        <source>Generate new invitation code</source>
        <translation>生成新的邀请码</translation>
    </message>
    <message id="hostedInviteLink">
        <source>Invitation link</source>
        <translation>邀请链接</translation>
    </message>
    <message id="hostedCopyInviteLink">
        <source>Copy invitation link</source>
        <translation>复制邀请链接</translation>
    </message>
    <message id="hostedInviteLinkCopied">
        <source>Invitation link copied</source>
        <translation>邀请链接已复制</translation>
    </message>
    <message id="hostedCommissionActions">
        <source>Commission</source>
        <translation>佣金</translation>
    </message>
    <message id="hostedCommissionRate">
        <source>Commission rate</source>
        <translation>佣金比例</translation>
    </message>
    <message id="hostedCommissionRecords">
        <source>Records</source>
        <translation>记录</translation>
    </message>
    <message id="hostedNoCommissionRecords">
        <source>No commission records</source>
        <translation>暂无佣金记录</translation>
    </message>
    <message id="hostedCurrentBalance">
        <source>Current balance</source>
        <translation>当前余额</translation>
    </message>
    <message id="hostedAvailableCommission">
        <source>Available commission</source>
        <translation>可用佣金</translation>
    </message>
    <message id="hostedPendingCommission">
        <source>Pending commission</source>
        <translation>待确认佣金</translation>
    </message>
    <message id="hostedTotalCommission">
        <source>Total commission</source>
        <translation>累计佣金</translation>
    </message>
    <message id="hostedCommissionTransfer">
        <source>Transfer commission</source>
        <translation>划转佣金</translation>
    </message>
    <message id="hostedCommissionTransferHint">
        <source>Transfer commission to your balance for plan purchases</source>
        <translation>将佣金划转至余额，用于购买套餐</translation>
    </message>
    <message id="hostedTransferAmount">
        <source>Transfer amount</source>
        <translation>划转金额</translation>
    </message>
    <message id="hostedTransferNow">
        <source>Transfer now</source>
        <translation>立即划转</translation>
    </message>
    <message id="hostedConfirmTransfer">
        <source>Confirm transfer</source>
        <translation>确认划转</translation>
    </message>
    <message id="hostedCommissionWithdraw">
        <source>Withdraw commission</source>
        <translation>提现佣金</translation>
    </message>
    <message id="hostedCommissionWithdrawHint">
        <source>Withdraw commission to a third-party account</source>
        <translation>将佣金提现至第三方账户</translation>
    </message>
    <message id="hostedWithdrawMethod">
        <source>Withdrawal method</source>
        <translation>提现方式</translation>
    </message>
    <message id="hostedNoWithdrawMethods">
        <source>No withdrawal methods are configured</source>
        <translation>暂未配置提现方式</translation>
    </message>
    <message id="hostedWithdrawAccount">
        <source>Withdrawal account</source>
        <translation>提现账户</translation>
    </message>
    <message id="hostedWithdrawAccountRequired">
        <source>Enter a withdrawal account</source>
        <translation>请输入提现账户</translation>
    </message>
    <message id="hostedAmountInvalid">
        <source>Enter a valid amount</source>
        <translation>请输入有效的金额</translation>
    </message>
    <message id="hostedApplyWithdraw">
        <source>Apply for withdrawal</source>
        <translation>申请提现</translation>
    </message>
    <message id="hostedConfirmWithdraw">
        <source>Confirm withdrawal</source>
        <translation>确认提现</translation>
    </message>
    <message id="hostedNewTicket">
        <source>Submit new ticket</source>
        <translation>提交新工单</translation>
    </message>
    <message id="hostedSubmitNewTicket">
        <source>Submit new ticket</source>
        <translation>提交新工单</translation>
    </message>
    <message id="hostedSubmitTicket">
        <source>Submit ticket</source>
        <translation>提交工单</translation>
    </message>
    <message id="hostedNoTickets">
        <source>No tickets</source>
        <translation>暂无工单</translation>
    </message>
    <message id="hostedNoTicketsHint">
        <source>Need help? Submit a ticket below</source>
        <translation>需要帮助？请在下方提交工单</translation>
    </message>
    <message id="hostedTicketQuestion">
        <source>Briefly describe your issue</source>
        <translation>简要描述您的问题</translation>
    </message>
    <message id="hostedTicketDescription">
        <source>Describe your issue in detail...</source>
        <translation>请详细描述您的问题...</translation>
    </message>
    <message id="hostedTicketFieldsRequired">
        <source>Enter a subject and detailed description</source>
        <translation>请输入主题和详细描述</translation>
    </message>
    <message id="hostedTicketPriority">
        <source>Priority</source>
        <translation>优先级</translation>
    </message>
    <message id="hostedTicketPriorityNormal">
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message id="hostedTicketPriorityUrgent">
        <source>Urgent</source>
        <translation>紧急</translation>
    </message>
    <message id="hostedTicketPriorityVeryUrgent">
        <source>Very urgent</source>
        <translation>非常紧急</translation>
    </message>
    <message id="hostedTicketSubmitted">
        <source>Ticket submitted</source>
        <translation>工单已提交</translation>
    </message>
    <message id="hostedTicketOpen">
        <source>In progress</source>
        <translation>处理中</translation>
    </message>
    <message id="hostedTicketReplied">
        <source>Replied</source>
        <translation>已回复</translation>
    </message>
    <message id="hostedTicketClosed">
        <source>Closed</source>
        <translation>已关闭</translation>
    </message>
    <message id="hostedNoNotices">
        <source>No announcements</source>
        <translation>暂无公告</translation>
    </message>
    <message id="hostedNoNoticesHint">
        <source>No announcements have been published yet</source>
        <translation>暂时还没有发布公告</translation>
    </message>
    <message id="hostedNoticeDetails">
        <source>Announcement details</source>
        <translation>公告详情</translation>
    </message>
    <message id="hostedPublishedAt">
        <source>Published</source>
        <translation>发布时间</translation>
    </message>
    <message id="hostedCurrentVersion">
        <source>Current version</source>
        <translation>当前版本</translation>
    </message>
    <message id="hostedLatestVersion">
        <source>Latest version</source>
        <translation>最新版本</translation>
    </message>
    <message id="hostedUpdateCheckUnavailable">
        <source>Unable to check for updates right now. Please try again later.</source>
        <translation>暂时无法检查更新，请稍后重试。</translation>
    </message>
    <message id="hostedEmbeddedLoadFailed">
        <source>Unable to load this page. Check your connection and try again.</source>
        <translation>页面加载失败，请检查网络连接后重试。</translation>
    </message>
    <message id="hostedEmbeddedOnlyHttps">
        <source>For your security, only secure HTTPS pages can be opened here</source>
        <translation>为了您的安全，此处仅可打开安全的 HTTPS 页面</translation>
    </message>
    <message id="hostedWebViewHttpsOnly">
        <source>Only secure HTTPS pages are supported</source>
        <translation>仅支持安全的 HTTPS 页面</translation>
    </message>
    <message id="hostedEmbeddedUnsupported">
        <source>Embedded web pages are not supported on this platform</source>
        <translation>当前平台不支持内嵌网页</translation>
    </message>
    <message id="hostedLegacyWindowsWebViewUnsupported">
        <source>This Windows version does not support in-app web pages. VPN and other client features remain available.</source>
        <translation>当前 Windows 版本不支持应用内网页，VPN 等其他客户端功能仍可正常使用。</translation>
    </message>
    <message id="hostedWebView2RuntimeMissing">
        <source>Microsoft Edge WebView2 Runtime is missing. Install or repair it, then try again.</source>
        <translation>缺少 Microsoft Edge WebView2 运行时，请安装或修复后重试。</translation>
    </message>
    <message id="hostedOpenInDefaultBrowser">
        <source>Open in default browser</source>
        <translation>在默认浏览器中打开</translation>
    </message>
    <message id="hostedLandingProxy">
        <source>Landing proxy</source>
        <translation>落地代理</translation>
    </message>
    <message id="hostedLandingProxyDesc">
        <source>Chained proxy · custom SOCKS/HTTP exit</source>
        <translation>链式代理 · 自定义出口 socks/http</translation>
    </message>
    <message id="hostedAddLandingProxy">
        <source>Add landing proxy</source>
        <translation>添加落地代理</translation>
    </message>
    <message id="hostedEditLandingProxy">
        <source>Edit landing proxy</source>
        <translation>编辑落地代理</translation>
    </message>
    <message id="hostedLandingProxyEmpty">
        <source>No landing proxy yet</source>
        <translation>暂无落地代理</translation>
    </message>
    <message id="hostedLandingProxyEmptyDesc">
        <source>Add a SOCKS/HTTP exit below</source>
        <translation>请在下方添加 SOCKS/HTTP 出口</translation>
    </message>
    <message id="hostedLandingProxyEnabled">
        <source>Enable landing proxy</source>
        <translation>启用落地代理</translation>
    </message>
    <message id="hostedLandingProxyEnabledDesc">
        <source>Route airport traffic through the selected landing proxy</source>
        <translation>让机场流量经由所选落地代理转发</translation>
    </message>
    <message id="hostedLandingProxyServer">
        <source>Server address</source>
        <translation>服务器地址</translation>
    </message>
    <message id="hostedLandingProxyInvalidServer">
        <source>Enter a valid server address</source>
        <translation>请输入有效的服务器地址</translation>
    </message>
    <message id="hostedLandingProxyInvalidPort">
        <source>Port must be between 1 and 65535</source>
        <translation>端口必须在 1 到 65535 之间</translation>
    </message>
    <message id="hostedLandingProxyUsernameOptional">
        <source>Username (optional)</source>
        <translation>用户名（选填）</translation>
    </message>
    <message id="hostedLandingProxyPasswordOptional">
        <source>Password (optional)</source>
        <translation>密码（选填）</translation>
    </message>
    <message id="hostedLandingProxyUdp">
        <source>Enable UDP</source>
        <translation>启用 UDP</translation>
    </message>
    <message id="hostedLandingProxyUdpTip">
        <source>SOCKS5 only. Both the airport node and landing server must support UDP.</source>
        <translation>仅支持 SOCKS5，机场节点和落地服务器都必须支持 UDP。</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeTitle">
        <source>Entry node type restrictions</source>
        <translation>入口节点类型限制</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeDesc">
        <source>The landing proxy dials through an airport node as its entry. Use VMess, Shadowsocks, Trojan, or VLESS (ws/tcp). Do not use Hysteria2, TUIC, WireGuard, Reality, or ShadowTLS; these UDP or TLS-camouflage protocols do not support chained dialing and may leave the device offline.</source>
        <translation>落地代理以机场节点作为入口进行拨号。请使用 VMess、Shadowsocks、Trojan 或 VLESS（ws/tcp），不要使用 Hysteria2、TUIC、WireGuard、Reality 或 ShadowTLS；这些 UDP 或 TLS 伪装协议不支持链式拨号，可能导致设备断网。</translation>
    </message>
    <message id="hostedLandingProxySaved">
        <source>Landing proxy saved and applied</source>
        <translation>落地代理已保存并生效</translation>
    </message>
    <message id="hostedLandingProxyRemoveConfirm">
        <source>Remove the landing proxy and restore the original subscription routing?</source>
        <translation>确定移除落地代理并恢复原始订阅路由吗？</translation>
    </message>
    <message id="hostedLandingProxyRemoved">
        <source>Landing proxy removed</source>
        <translation>落地代理已移除</translation>
    </message>
    <message id="hostedDesktopProxyPortDesc">
        <source>HTTP/SOCKS local mixed proxy port</source>
        <translation>HTTP/SOCKS 本地混合代理端口</translation>
    </message>
    <message id="hostedProxyPortUpdateFailed">
        <source>Unable to switch the proxy port. The previous port remains active.</source>
        <translation>代理端口切换失败，原端口仍在使用。</translation>
    </message>
    <message id="hostedDebugCleared">
        <source>Debug logs cleared</source>
        <translation>调试日志已清除</translation>
    </message>
    <message id="hostedActive">
        <source>Active</source>
        <translation>生效中</translation>
    </message>
    <message id="hostedBasedOnVarnel">
        <source>Lumeri is based on a modified Varnel</source>
        <translation>Lumeri基于Varnel修改版本</translation>
    </message>
    <message id="hostedClearDebug">
        <source>Clear debug...</source>
        <translation>清除调试日志...</translation>
    </message>
    <message id="hostedDesktopAdminPending">
        <source>Waiting for administrator approval</source>
        <translation>等待管理员审核</translation>
    </message>
    <message id="hostedDesktopCaptureMethod">
        <source>Traffic capture</source>
        <translation>流量接管</translation>
    </message>
    <message id="hostedDesktopCurrentPlan">
        <source>Current plan</source>
        <translation>当前套餐</translation>
    </message>
    <message id="hostedDesktopGlobalHint">
        <source>Send all traffic through the global proxy</source>
        <translation>所有流量均通过全局代理</translation>
    </message>
    <message id="hostedDesktopProxyStrategy">
        <source>Proxy strategy</source>
        <translation>代理策略</translation>
    </message>
    <message id="hostedDesktopRuleHint">
        <source>Route intelligently by rule</source>
        <translation>按规则智能分流</translation>
    </message>
    <message id="hostedDesktopSelectCapture">
        <source>Choose a traffic capture method</source>
        <translation>选择流量接管方式</translation>
    </message>
    <message id="hostedDesktopTunActive">
        <source>TUN mode is active</source>
        <translation>虚拟网卡模式已启用</translation>
    </message>
    <message id="hostedDesktopTunMode">
        <source>TUN mode</source>
        <translation>虚拟网卡模式</translation>
    </message>
    <message id="hostedExpiresAt">
        <source>Expires</source>
        <translation>到期时间</translation>
    </message>
    <message id="hostedExportDebug">
        <source>Export debug...</source>
        <translation>导出调试日志...</translation>
    </message>
    <message id="hostedLandingProxyIntro">
        <source>When enabled, the main proxy traffic in rule mode uses the selected airport node first and then the landing server. Disabling it restores the original subscription config.</source>
        <translation>启用后，规则模式下的主代理流量会先经过所选机场节点，再转发至落地服务器。关闭后将恢复原始订阅配置。</translation>
    </message>
    <message id="hostedLandingProxyProtocol">
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message id="hostedNotices">
        <source>Notices</source>
        <translation>公告</translation>
    </message>
    <message id="hostedPackageTraffic">
        <source>Plan traffic</source>
        <translation>套餐流量</translation>
    </message>
    <message id="hostedPlanBuy">
        <source>Subscribe now</source>
        <translation>立即订阅</translation>
    </message>
    <message id="hostedPlanUnlimited">
        <source>Unlimited</source>
        <translation>不限</translation>
    </message>
    <message id="hostedRemaining">
        <source>Remaining</source>
        <translation>剩余</translation>
    </message>
    <message id="hostedSyncSubscription">
        <source>Sync subscription</source>
        <translation>同步订阅</translation>
    </message>
    <message id="hostedThanksVarnel">
        <source>Thanks to Varnel</source>
        <translation>鸣谢 Varnel</translation>
    </message>
    <message id="application">
        <source>Application</source>
        <translation>应用</translation>
    </message>
    <message id="applicationDesc">
        <source>Modify application related settings</source>
        <translation>修改应用相关设置</translation>
    </message>
    <message id="basicConfig">
        <source>Basic configuration</source>
        <translation>基本配置</translation>
    </message>
    <message id="basicConfigDesc">
        <source>Modify the basic configuration globally</source>
        <translation>全局修改基本配置</translation>
    </message>
    <message id="advancedConfig">
        <source>Advanced configuration</source>
        <translation>高级配置</translation>
    </message>
    <message id="advancedConfigDesc">
        <source>Provide diverse configuration options</source>
        <translation>提供多样化的配置选项</translation>
    </message>
    <message id="autoLaunch">
        <source>Auto launch</source>
        <translation>开机自启</translation>
    </message>
    <message id="autoLaunchDesc">
        <source>Auto launch with the system</source>
        <translation>跟随系统启动</translation>
    </message>
    <message id="silentLaunch">
        <source>SilentLaunch</source>
        <translation>静默启动</translation>
    </message>
    <message id="silentLaunchDesc">
        <source>Start in the background</source>
        <translation>在后台启动</translation>
    </message>
    <message id="minimizeOnExit">
        <source>Minimize on exit</source>
        <translation>退出时最小化</translation>
    </message>
    <message id="minimizeOnExitDesc">
        <source>Modify the default system exit event</source>
        <translation>修改系统默认的退出事件</translation>
    </message>
    <message id="autoCheckUpdate">
        <source>Auto check updates</source>
        <translation>自动检查更新</translation>
    </message>
    <message id="autoCheckUpdateDesc">
        <source>Auto check for updates when the app starts</source>
        <translation>应用启动时自动检查更新</translation>
    </message>
    <message id="autoRun">
        <source>AutoRun</source>
        <translation>自动运行</translation>
    </message>
    <message id="autoRunDesc">
        <source>Auto run when the application is opened</source>
        <translation>打开应用时自动运行</translation>
    </message>
    <message id="tabAnimation">
        <source>Tab animation</source>
        <translation>选项卡动画</translation>
    </message>
    <message id="tabAnimationDesc">
        <source>Effective only in mobile view</source>
        <translation>仅在移动视图中生效</translation>
    </message>
    <message id="autoCloseConnections">
        <source>Auto close connections</source>
        <translation>自动关闭连接</translation>
    </message>
    <message id="autoCloseConnectionsDesc">
        <source>Auto close connections after change node</source>
        <translation>切换节点后自动关闭连接</translation>
    </message>
    <message id="onlyStatisticsProxy">
        <source>Only statistics proxy</source>
        <translation>仅统计代理</translation>
    </message>
    <message id="onlyStatisticsProxyDesc">
        <source>When turned on, only statistics proxy traffic</source>
        <translation>开启后，仅统计代理流量</translation>
    </message>
    <message id="logcat">
        <source>Logcat</source>
        <translation>日志捕获</translation>
    </message>
    <message id="logcatDesc">
        <source>Disabling will hide the log entry</source>
        <translation>禁用后将隐藏日志入口</translation>
    </message>
    <message id="copyEnvVar">
        <source>Copying environment variables</source>
        <translation>复制环境变量</translation>
    </message>
    <message id="network">
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message id="networkDesc">
        <source>Modify network-related settings</source>
        <translation>修改网络相关设置</translation>
    </message>
    <message id="systemProxy">
        <source>System proxy</source>
        <translation>系统代理</translation>
    </message>
    <message id="systemProxyDesc">
        <source>Attach HTTP proxy to VpnService</source>
        <translation>为 VpnService 附加 HTTP 代理</translation>
    </message>
    <message id="systemProxyPartlyRestored">
        <source>Some of your earlier system proxy settings could not be read; those were reset to their defaults.</source>
        <translation>部分原有的系统代理设置无法读取，已恢复为默认值。</translation>
    </message>
    <message id="systemProxySwitchedOff">
        <source>Your earlier system proxy settings could not be read, so the system proxy was switched off.</source>
        <translation>原有的系统代理设置无法读取，已关闭系统代理。</translation>
    </message>
    <message id="tun">
        <source>TUN</source>
        <translation>虚拟网卡</translation>
    </message>
    <message id="tunDesc">
        <source>only effective in administrator mode</source>
        <translation>仅在管理员模式下生效</translation>
    </message>
    <message id="vpnEnableDesc">
        <source>Auto routes all system traffic through VpnService</source>
        <translation>通过 VpnService 自动路由系统所有流量</translation>
    </message>
    <message id="stackMode">
        <source>Stack mode</source>
        <translation>栈模式</translation>
    </message>
    <message id="allowLan">
        <source>AllowLan</source>
        <translation>允许局域网连接</translation>
    </message>
    <message id="allowLanDesc">
        <source>Allow access proxy through the LAN</source>
        <translation>允许通过局域网访问代理</translation>
    </message>
    <message id="bypassDomain">
        <source>Bypass domain</source>
        <translation>绕过域名</translation>
    </message>
    <message id="bypassDomainDesc">
        <source>Only takes effect when the system proxy is enabled</source>
        <translation>仅在系统代理启用时生效</translation>
    </message>
    <message id="mixedPort">
        <source>Mixed Port</source>
        <translation>混合端口</translation>
    </message>
    <message id="socksPort">
        <source>Socks Port</source>
        <translation>SOCKS 端口</translation>
    </message>
    <message id="redirPort">
        <source>Redir Port</source>
        <translation>Redir 端口</translation>
    </message>
    <message id="tproxyPort">
        <source>Tproxy Port</source>
        <translation>TProxy 端口</translation>
    </message>
    <message id="port">
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message id="proxyPort">
        <source>ProxyPort</source>
        <translation>代理端口</translation>
    </message>
    <message id="portConflictTip">
        <source>Please enter a different port</source>
        <translation>请输入其他端口</translation>
    </message>
    <message id="ipv6Desc">
        <source>When turned on it will be able to receive IPv6 traffic</source>
        <translation>开启后将可以接收 IPv6 流量</translation>
    </message>
    <message id="unifiedDelay">
        <source>Unified delay</source>
        <translation>统一延迟</translation>
    </message>
    <message id="unifiedDelayDesc">
        <source>Remove extra delays such as handshaking</source>
        <translation>去除握手等额外延迟</translation>
    </message>
    <message id="tcpConcurrent">
        <source>TCP concurrent</source>
        <translation>TCP 并发</translation>
    </message>
    <message id="tcpConcurrentDesc">
        <source>Enabling it will allow TCP concurrency</source>
        <translation>开启后将允许 TCP 并发</translation>
    </message>
    <message id="findProcessMode">
        <source>Find process</source>
        <translation>查找进程</translation>
    </message>
    <message id="findProcessModeDesc">
        <source>There is a certain performance loss after opening</source>
        <translation>开启后会有一定的性能损耗</translation>
    </message>
    <message id="externalController">
        <source>ExternalController</source>
        <translation>外部控制器</translation>
    </message>
    <message id="externalControllerDesc">
        <source>Once enabled, the Clash kernel can be controlled on port 9090</source>
        <translation>开启后，可通过 9090 端口控制 Clash 内核</translation>
    </message>
    <message id="userAgent">
        <source>User-Agent</source>
        <translation>用户代理</translation>
    </message>
    <message id="keepAliveIntervalDesc">
        <source>Tcp keep alive interval</source>
        <translation>TCP 保活间隔</translation>
    </message>
    <message id="interval">
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message id="seconds">
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message id="testUrl">
        <source>Test url</source>
        <translation>测试 URL</translation>
    </message>
    <message id="logLevel">
        <source>LogLevel</source>
        <translation>日志等级</translation>
    </message>
    <message id="geodataLoader">
        <source>Geo Low Memory Mode</source>
        <translation>Geo 低内存模式</translation>
    </message>
    <message id="geodataLoaderDesc">
        <source>Enabling will use the Geo low memory loader</source>
        <translation>开启后将使用 Geo 低内存加载器</translation>
    </message>
    <message id="system">
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message id="dnsDesc">
        <source>Update DNS related settings</source>
        <translation>更新 DNS 相关设置</translation>
    </message>
    <message id="dnsMode">
        <source>DNS mode</source>
        <translation>DNS 模式</translation>
    </message>
    <message id="status">
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message id="statusDesc">
        <source>System DNS will be used when turned off</source>
        <translation>关闭后将使用系统 DNS</translation>
    </message>
    <message id="appendSystemDns">
        <source>Append System DNS</source>
        <translation>追加系统 DNS</translation>
    </message>
    <message id="appendSystemDnsTip">
        <source>Forcefully append system DNS to the configuration</source>
        <translation>强制将系统 DNS 追加到配置中</translation>
    </message>
    <message id="defaultNameserver">
        <source>Default nameserver</source>
        <translation>默认域名服务器</translation>
    </message>
    <message id="defaultNameserverDesc">
        <source>For resolving DNS server</source>
        <translation>用于解析 DNS 服务器</translation>
    </message>
    <message id="nameserver">
        <source>Nameserver</source>
        <translation>域名服务器</translation>
    </message>
    <message id="nameserverDesc">
        <source>For resolving domain</source>
        <translation>用于解析域名</translation>
    </message>
    <message id="nameserverPolicy">
        <source>Nameserver policy</source>
        <translation>域名服务器策略</translation>
    </message>
    <message id="nameserverPolicyDesc">
        <source>Specify the corresponding nameserver policy</source>
        <translation>指定对应的域名服务器策略</translation>
    </message>
    <message id="proxyNameserver">
        <source>Proxy nameserver</source>
        <translation>代理域名服务器</translation>
    </message>
    <message id="proxyNameserverDesc">
        <source>Domain for resolving proxy nodes</source>
        <translation>用于解析代理节点的域名</translation>
    </message>
    <message id="fakeipFilter">
        <source>Fakeip filter</source>
        <translation>Fakeip 过滤</translation>
    </message>
    <message id="fakeipRange">
        <source>Fakeip range</source>
        <translation>Fakeip 范围</translation>
    </message>
    <message id="fallback">
        <source>Fallback</source>
        <translation>Fallback</translation>
    </message>
    <message id="fallbackDesc">
        <source>Generally use offshore DNS</source>
        <translation>一般使用境外 DNS</translation>
    </message>
    <message id="fallbackFilter">
        <source>Fallback filter</source>
        <translation>Fallback 过滤</translation>
    </message>
    <message id="useHosts">
        <source>Use hosts</source>
        <translation>使用 hosts</translation>
    </message>
    <message id="useSystemHosts">
        <source>Use system hosts</source>
        <translation>使用系统 hosts</translation>
    </message>
    <message id="hostsDesc">
        <source>Add Hosts</source>
        <translation>添加 hosts</translation>
    </message>
    <message id="respectRules">
        <source>Respect rules</source>
        <translation>遵循规则</translation>
    </message>
    <message id="respectRulesDesc">
        <source>DNS connections follow the routing rules, proxy-server-nameserver needs to be configured</source>
        <translation>DNS 连接遵循路由规则，需要配置 proxy-server-nameserver</translation>
    </message>
    <message id="preferH3Desc">
        <source>Prioritize the use of DOH's http/3</source>
        <translation>优先使用 DOH 的 http/3</translation>
    </message>
    <message id="overrideDns">
        <source>Override Dns</source>
        <translation>覆写 DNS</translation>
    </message>
    <message id="overrideDnsDesc">
        <source>Turning it on will override the DNS options in the profile</source>
        <translation>开启后将覆写配置中的 DNS 选项</translation>
    </message>
    <message id="listen">
        <source>Listen</source>
        <translation>监听</translation>
    </message>
    <message id="ipcidr">
        <source>Ipcidr</source>
        <translation>IP 段</translation>
    </message>
    <message id="domain">
        <source>Domain</source>
        <translation>域名</translation>
    </message>
    <message id="geoipCode">
        <source>Geoip code</source>
        <translation>GeoIP 代码</translation>
    </message>
    <message id="onDemand">
        <source>On Demand</source>
        <translation>按需运行</translation>
    </message>
    <message id="onDemandDesc">
        <source>Configure the program running state for specific scenarios</source>
        <translation>配置程序特定场景运行状态</translation>
    </message>
    <message id="excludeSsids">
        <source>Exclude SSIDs</source>
        <translation>排除SSIDs</translation>
    </message>
    <message id="excludeSsidsDesc">
        <source>When connected to an excluded SSID Wi-Fi, the app running state will be automatically switched.</source>
        <translation>连接到被排除SSID的WIFI时，将会自动切换应用运行状态</translation>
    </message>
    <message id="addSsid">
        <source>Add SSID</source>
        <translation>添加 SSID</translation>
    </message>
    <message id="editSsid">
        <source>Edit SSID</source>
        <translation>编辑 SSID</translation>
    </message>
    <message id="ssidsEmpty">
        <source>SSIDs is empty</source>
        <translation>SSIDs为空</translation>
    </message>
    <message id="prerequisites">
        <source>Prerequisites</source>
        <translation>前置条件</translation>
    </message>
    <message id="geoAutoUpdate">
        <source>Auto Update</source>
        <translation>自动更新</translation>
    </message>
    <message id="geoAutoUpdateInterval">
        <source>Auto Update Interval</source>
        <translation>自动更新间隔</translation>
    </message>
    <message id="geoAutoUpdateIntervalTip">
        <source>Auto update interval must be greater than 0</source>
        <translation>自动更新间隔必须大于 0</translation>
    </message>
    <message id="geoOptions">
        <source>Geo Options</source>
        <translation>Geo 选项</translation>
    </message>
    <message id="geoResources">
        <source>Geo Resources</source>
        <translation>Geo 资源</translation>
    </message>
    <message id="hours">
        <source>hours</source>
        <translation>小时</translation>
    </message>
    <message id="theme">
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message id="themeDesc">
        <source>Set dark mode,adjust the color</source>
        <translation>设置深色模式，调整色彩</translation>
    </message>
    <message id="themeColor">
        <source>Theme color</source>
        <translation>主题色</translation>
    </message>
    <message id="themeMode">
        <source>Theme mode</source>
        <translation>主题模式</translation>
    </message>
    <message id="light">
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message id="dark">
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message id="colorSchemes">
        <source>Color schemes</source>
        <translation>配色方案</translation>
    </message>
    <message id="palette">
        <source>Palette</source>
        <translation>调色板</translation>
    </message>
    <message id="pureBlackMode">
        <source>Pure black mode</source>
        <translation>纯黑模式</translation>
    </message>
    <message id="textScale">
        <source>Text Scaling</source>
        <translation>文本缩放</translation>
    </message>
    <message id="hue">
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message id="chroma">
        <source>Chroma</source>
        <translation>色度</translation>
    </message>
    <message id="tonalSpotScheme">
        <source>TonalSpot</source>
        <translation>色调点缀</translation>
    </message>
    <message id="fidelityScheme">
        <source>Fidelity</source>
        <translation>高保真</translation>
    </message>
    <message id="monochromeScheme">
        <source>Monochrome</source>
        <translation>单色</translation>
    </message>
    <message id="neutralScheme">
        <source>Neutral</source>
        <translation>中性</translation>
    </message>
    <message id="vibrantScheme">
        <source>Vibrant</source>
        <translation>鲜艳</translation>
    </message>
    <message id="expressiveScheme">
        <source>Expressive</source>
        <translation>富有表现力</translation>
    </message>
    <message id="contentScheme">
        <source>Content</source>
        <translation>内容主题</translation>
    </message>
    <message id="rainbowScheme">
        <source>Rainbow</source>
        <translation>彩虹</translation>
    </message>
    <message id="fruitSaladScheme">
        <source>FruitSalad</source>
        <translation>水果沙拉</translation>
    </message>
    <message id="hotkeyManagement">
        <source>Hotkey Management</source>
        <translation>快捷键管理</translation>
    </message>
    <message id="hotkeyManagementDesc">
        <source>Use keyboard to control applications</source>
        <translation>使用键盘控制应用</translation>
    </message>
    <message id="hotkeyConflict">
        <source>Hotkey conflict</source>
        <translation>快捷键冲突</translation>
    </message>
    <message id="inputCorrectHotkey">
        <source>Please enter the correct hotkey</source>
        <translation>请输入正确的快捷键</translation>
    </message>
    <message id="pressKeyboard">
        <source>Please press the keyboard.</source>
        <translation>请按下按键。</translation>
    </message>
    <message id="hotKeysUnavailable">
        <source>Global hotkeys are not available in this session (Wayland). They are kept and work when you sign in with an X11 session.</source>
        <translation>当前会话（Wayland）不支持全局快捷键。设置会保留，在 X11 会话中登录后生效。</translation>
    </message>
    <message id="noHotKey">
        <source>No HotKey</source>
        <translation>无快捷键</translation>
    </message>
    <message id="action_start">
        <source>Start/Stop</source>
        <translation>启动/停止</translation>
    </message>
    <message id="action_view">
        <source>Show/Hide</source>
        <translation>显示/隐藏</translation>
    </message>
    <message id="action_mode">
        <source>Switch mode</source>
        <translation>切换模式</translation>
    </message>
    <message id="action_proxy">
        <source>System proxy</source>
        <translation>系统代理</translation>
    </message>
    <message id="action_tun">
        <source>TUN</source>
        <translation>虚拟网卡</translation>
    </message>
    <message id="backup">
        <source>Backup</source>
        <translation>备份</translation>
    </message>
    <message id="backupAndRestore">
        <source>Backup and Restore</source>
        <translation>备份与恢复</translation>
    </message>
    <message id="backupAndRestoreDesc">
        <source>Sync data via WebDAV or files</source>
        <translation>通过 WebDAV 或文件同步数据</translation>
    </message>
    <message id="backupSuccess">
        <source>Backup success</source>
        <translation>备份成功</translation>
    </message>
    <message id="restore">
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message id="restoreAllData">
        <source>Restore all data</source>
        <translation>恢复所有数据</translation>
    </message>
    <message id="restoreException">
        <source>Recovery exception</source>
        <translation>恢复异常</translation>
    </message>
    <message id="restoreFromFileDesc">
        <source>Restore data via file</source>
        <translation>通过文件恢复数据</translation>
    </message>
    <message id="restoreFromWebDAVDesc">
        <source>Restore data via WebDAV</source>
        <translation>通过 WebDAV 恢复数据</translation>
    </message>
    <message id="restoreOnlyConfig">
        <source>Restore configuration files only</source>
        <translation>仅恢复配置文件</translation>
    </message>
    <message id="restoreStrategy">
        <source>Restore strategy</source>
        <translation>恢复策略</translation>
    </message>
    <message id="restoreStrategy_compatible">
        <source>Compatible</source>
        <translation>兼容</translation>
    </message>
    <message id="restoreStrategy_override">
        <source>Override</source>
        <translation>覆盖</translation>
    </message>
    <message id="restoreSuccess">
        <source>Restore success</source>
        <translation>恢复成功</translation>
    </message>
    <message id="webDAVConfiguration">
        <source>WebDAV configuration</source>
        <translation>WebDAV 配置</translation>
    </message>
    <message id="address">
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message id="addressHelp">
        <source>WebDAV server address</source>
        <translation>WebDAV 服务器地址</translation>
    </message>
    <message id="addressTip">
        <source>Please enter a valid WebDAV address</source>
        <translation>请输入有效的 WebDAV 地址</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message id="bind">
        <source>Bind</source>
        <translation>绑定</translation>
    </message>
    <message id="pleaseBindWebDAV">
        <source>Please bind WebDAV</source>
        <translation>请绑定 WebDAV</translation>
    </message>
    <message id="connectivity">
        <source>Connectivity：</source>
        <translation>连通性：</translation>
    </message>
    <message id="local">
        <source>Local</source>
        <translation>本地</translation>
    </message>
    <message id="localBackupDesc">
        <source>Backup local data to local</source>
        <translation>将本地数据备份到本地</translation>
    </message>
    <message id="remote">
        <source>Remote</source>
        <translation>远程</translation>
    </message>
    <message id="remoteBackupDesc">
        <source>Backup local data to WebDAV</source>
        <translation>将本地数据备份到 WebDAV</translation>
    </message>
    <message id="invalidBackupFile">
        <source>Invalid backup file</source>
        <translation>无效的备份文件</translation>
    </message>
    <message id="about">
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message id="core">
        <source>Core</source>
        <translation>内核</translation>
    </message>
    <message id="project">
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message id="otherContributors">
        <source>Other contributors</source>
        <translation>其他贡献者</translation>
    </message>
    <message id="desc">
        <source>A desktop proxy client for Clash-format profiles: simple to use, open source and free of ads.</source>
        <translation>一款支持 Clash 格式配置的桌面代理客户端：简单易用，开源且无广告。</translation>
    </message>
    <message id="disclaimer">
        <source>Disclaimer</source>
        <translation>免责声明</translation>
    </message>
    <message id="disclaimerDesc">
        <source>This software is provided for non-commercial use only, such as study and research. Commercial use of it is prohibited, and no commercial activity is connected with it.</source>
        <translation>本软件仅供学习与研究等非商业用途使用，禁止用于商业用途，且与任何商业活动无关。</translation>
    </message>
    <message id="checkUpdate">
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
    <message id="checkUpdateError">
        <source>The current application is already the latest version</source>
        <translation>当前应用已是最新版本</translation>
    </message>
    <message id="discoverNewVersion">
        <source>Discover the new version</source>
        <translation>发现新版本</translation>
    </message>
    <message id="goDownload">
        <source>Go to download</source>
        <translation>前往下载</translation>
    </message>
    <message id="noLongerRemind">
        <source>Don't remind again</source>
        <translation>不再提醒</translation>
    </message>
    <message id="developerModeEnableTip">
        <source>Developer mode is enabled.</source>
        <translation>开发者模式已启用。</translation>
    </message>
    <message id="developerMode">
        <source>Developer mode</source>
        <translation>开发者模式</translation>
    </message>
    <message id="clearData">
        <source>Clear Data</source>
        <translation>清除数据</translation>
    </message>
    <message id="confirmClearAllData">
        <source>Are you sure you want to clear all data?</source>
        <translation>确定要清除所有数据吗？</translation>
    </message>
    <message id="crashTest">
        <source>Crash test</source>
        <translation>崩溃测试</translation>
    </message>
    <message id="confirmForceCrashCore">
        <source>Are you sure you want to force crash the core?</source>
        <translation>确定要强制使内核崩溃吗？</translation>
    </message>
    <message id="logsTest">
        <source>Logs test</source>
        <translation>日志测试</translation>
    </message>
    <message id="messageTest">
        <source>Message test</source>
        <translation>消息测试</translation>
    </message>
    <message id="messageTestTip">
        <source>This is a message.</source>
        <translation>这是一条消息。</translation>
    </message>
    <message id="pruneCache">
        <source>Prune cache</source>
        <translation>清理缓存</translation>
    </message>
    <message id="loopback">
        <source>Loopback unlock tool</source>
        <translation>回环解锁工具</translation>
    </message>
    <message id="loopbackDesc">
        <source>Used for UWP loopback unlocking</source>
        <translation>用于 UWP 回环解锁</translation>
    </message>
    <message id="cacheCorrupt">
        <source>The cache is corrupt. Do you want to clear it?</source>
        <translation>缓存已损坏，是否清除？</translation>
    </message>
    <message id="copy">
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message id="cut">
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message id="paste">
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message id="undo">
        <source>undo</source>
        <translation>撤销</translation>
    </message>
    <message id="redo">
        <source>redo</source>
        <translation>重做</translation>
    </message>
    <message id="import">
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message id="importFile">
        <source>Import from file</source>
        <translation>从文件导入</translation>
    </message>
    <message id="importUrl">
        <source>Import from URL</source>
        <translation>通过URL导入</translation>
    </message>
    <message id="externalFetch">
        <source>External fetch</source>
        <translation>外部获取</translation>
    </message>
    <message id="unnamed">
        <source>Unnamed</source>
        <translation>未命名</translation>
    </message>
    <message id="networkException">
        <source>Network exception, please check your connection and try again</source>
        <translation>网络异常，请检查连接后重试</translation>
    </message>
    <message id="unknownNetworkError">
        <source>Unknown network error</source>
        <translation>未知网络错误</translation>
    </message>
    <message id="justNow">
        <source>Just now</source>
        <translation>刚刚</translation>
    </message>
    <message id="accessControl">
        <source>AccessControl</source>
        <translation>访问控制</translation>
    </message>
    <message id="accessControlAllowDesc">
        <source>Only allow selected app to enter VPN</source>
        <translation>仅允许所选应用进入 VPN</translation>
    </message>
    <message id="accessControlDesc">
        <source>Configure application access proxy</source>
        <translation>配置应用访问代理</translation>
    </message>
    <message id="accessControlNotAllowDesc">
        <source>The selected application will be excluded from VPN</source>
        <translation>所选应用将被排除在 VPN 之外</translation>
    </message>
    <message id="accessControlSettings">
        <source>Access Control Settings</source>
        <translation>访问控制设置</translation>
    </message>
    <message id="allowBypass">
        <source>Allow applications to bypass VPN</source>
        <translation>允许应用绕过 VPN</translation>
    </message>
    <message id="allowBypassDesc">
        <source>Some apps can bypass VPN when turned on</source>
        <translation>开启后部分应用可绕过 VPN</translation>
    </message>
    <message id="app">
        <source>App</source>
        <translation>应用</translation>
    </message>
    <message id="appAccessControl">
        <source>App access control</source>
        <translation>应用访问控制</translation>
    </message>
    <message id="authorized">
        <source>Authorized</source>
        <translation>已授权</translation>
    </message>
    <message id="autoSetSystemDns">
        <source>Auto set system DNS</source>
        <translation>自动设置系统 DNS</translation>
    </message>
    <message id="batteryOptimizationDesc">
        <source>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</source>
        <translation>为保证后台运行，请关闭本应用的电池优化。点击前往设置。</translation>
    </message>
    <message id="batteryOptimizationStatusTip">
        <source>Affected by the system, this status may not always be accurate.</source>
        <translation>受系统影响，该状态可能并不总是准确。</translation>
    </message>
    <message id="blacklistMode">
        <source>Blacklist mode</source>
        <translation>黑名单模式</translation>
    </message>
    <message id="cancelSelectAll">
        <source>Cancel select all</source>
        <translation>取消全选</translation>
    </message>
    <message id="clipboardExport">
        <source>Export clipboard</source>
        <translation>导出到剪贴板</translation>
    </message>
    <message id="clipboardImport">
        <source>Clipboard import</source>
        <translation>从剪贴板导入</translation>
    </message>
    <message id="color">
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message id="columns">
        <source>Columns</source>
        <translation>列数</translation>
    </message>
    <message id="compatible">
        <source>Compatibility mode</source>
        <translation>兼容模式</translation>
    </message>
    <message id="country">
        <source>Country</source>
        <translation>国家</translation>
    </message>
    <message id="crashlytics">
        <source>Crash Analysis</source>
        <translation>崩溃分析</translation>
    </message>
    <message id="crashlyticsTip">
        <source>When enabled, automatically uploads crash logs without sensitive information when the app crashes</source>
        <translation>开启后，应用崩溃时将自动上传不含敏感信息的崩溃日志</translation>
    </message>
    <message id="create">
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message id="dataCollectionContent">
        <source>This app uses Firebase Crashlytics to collect crash information to improve app stability.
The collected data includes device information and crash details, but does not contain personal sensitive data.
You can disable this feature in settings.</source>
        <translation>本应用使用 Firebase Crashlytics 收集崩溃信息，以提升应用稳定性。
收集的数据包括设备信息和崩溃详情，但不包含个人敏感数据。
您可以在设置中关闭此功能。</translation>
    </message>
    <message id="dataCollectionTip">
        <source>Data Collection Notice</source>
        <translation>数据收集说明</translation>
    </message>
    <message id="dnsHijacking">
        <source>DNS hijacking</source>
        <translation>DNS 劫持</translation>
    </message>
    <message id="entries">
        <source> entries</source>
        <translation> 个条目</translation>
    </message>
    <message id="exclude">
        <source>Hidden from recent tasks</source>
        <translation>从最近任务中隐藏</translation>
    </message>
    <message id="excludeDesc">
        <source>When the app is in the background, the app is hidden from the recent task</source>
        <translation>应用在后台时，从最近任务中隐藏</translation>
    </message>
    <message id="fontFamily">
        <source>FontFamily</source>
        <translation>字体</translation>
    </message>
    <message id="ignoreBatteryOptimization">
        <source>Ignore Battery Optimization</source>
        <translation>忽略电池优化</translation>
    </message>
    <message id="init">
        <source>Init</source>
        <translation>初始化</translation>
    </message>
    <message id="intelligentSelected">
        <source>Intelligent selection</source>
        <translation>智能选择</translation>
    </message>
    <message id="internet">
        <source>Internet</source>
        <translation>互联网</translation>
    </message>
    <message id="ipv6InboundDesc">
        <source>Allow IPv6 inbound</source>
        <translation>允许 IPv6 入站</translation>
    </message>
    <message id="loadTest">
        <source>Load test</source>
        <translation>加载测试</translation>
    </message>
    <message id="loading">
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message id="locationPermission">
        <source>Location Permission</source>
        <translation>位置权限</translation>
    </message>
    <message id="locationPermissionDeniedMessage">
        <source>Location permission was denied, so the current Wi-Fi name cannot be obtained. Please open location permission manually in system settings.</source>
        <translation>位置权限被拒绝，无法获取当前 Wi-Fi 名称。请在系统设置中手动开启位置权限。</translation>
    </message>
    <message id="locationPermissionDesc">
        <source>According to system requirements, obtaining the Wi-Fi name requires you to grant location permission.</source>
        <translation>根据系统要求，获取Wi-Fi名称需要您授予位置权限。</translation>
    </message>
    <message id="locationPermissionRequired">
        <source>Location Permission Required</source>
        <translation>需要位置权限</translation>
    </message>
    <message id="log">
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message id="mode">
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message id="noNetworkApp">
        <source>No network APP</source>
        <translation>无网络应用</translation>
    </message>
    <message id="pleaseInputAdminPassword">
        <source>Please enter the admin password</source>
        <translation>请输入管理员密码</translation>
    </message>
    <message id="rename">
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message id="restart">
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message id="routeAddress">
        <source>Route address</source>
        <translation>路由地址</translation>
    </message>
    <message id="routeAddressDesc">
        <source>Config listen route address</source>
        <translation>配置监听路由地址</translation>
    </message>
    <message id="routeMode">
        <source>Route mode</source>
        <translation>路由模式</translation>
    </message>
    <message id="routeMode_bypassPrivate">
        <source>Bypass private route address</source>
        <translation>绕过私有路由地址</translation>
    </message>
    <message id="routeMode_config">
        <source>Use config</source>
        <translation>使用配置</translation>
    </message>
    <message id="selected">
        <source>Selected</source>
        <translation>已选择</translation>
    </message>
    <message id="speedStatistics">
        <source>Speed statistics</source>
        <translation>网速统计</translation>
    </message>
    <message id="startVpn">
        <source>Starting VPN...</source>
        <translation>正在启动 VPN...</translation>
    </message>
    <message id="stopVpn">
        <source>Stopping VPN...</source>
        <translation>正在停止 VPN...</translation>
    </message>
    <message id="systemApp">
        <source>System APP</source>
        <translation>系统应用</translation>
    </message>
    <message id="tapToAuthorize">
        <source>Click to authorize</source>
        <translation>点击授权</translation>
    </message>
    <message id="time">
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message id="timeout">
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message id="toggle">
        <source>Toggle</source>
        <translation>切换</translation>
    </message>
    <message id="turnOff">
        <source>Turn Off</source>
        <translation>关闭</translation>
    </message>
    <message id="turnOn">
        <source>Turn On</source>
        <translation>开启</translation>
    </message>
    <message id="unknown">
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message id="view">
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message id="vpnConfigChangeDetected">
        <source>VPN configuration change detected</source>
        <translation>检测到 VPN 配置更改</translation>
    </message>
    <message id="vpnTip">
        <source>Changes take effect after restarting the VPN</source>
        <translation>重启 VPN 后更改生效</translation>
    </message>
    <message id="whitelistMode">
        <source>Whitelist mode</source>
        <translation>白名单模式</translation>
    </message>
    <message id="daysAgo" numerus="yes">
        <source>%n days ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n 天前</numerusform>
        </translation>
    </message>
    <message id="deleteMultipTip">
        <source>Are you sure you want to delete the selected %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>确定删除选中的%1吗？</translation>
    </message>
    <message id="deleteTip">
        <source>Are you sure you want to delete the current %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>确定删除当前%1吗？</translation>
    </message>
    <message id="details">
        <source>%1 details</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1详情</translation>
    </message>
    <message id="emptyTip">
        <source>%1 cannot be empty</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1不能为空</translation>
    </message>
    <message id="entriesCount">
        <source>%1 entries</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 个条目</translation>
    </message>
    <message id="existsTip">
        <source>Current %1 already exists</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1当前已存在</translation>
    </message>
    <message id="geoSkipped">
        <source>%1 skipped</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 已跳过</translation>
    </message>
    <message id="geoUpdated">
        <source>%1 updated</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 已更新</translation>
    </message>
    <message id="geoUpdating">
        <source>Updating %1...</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>正在更新 %1...</translation>
    </message>
    <message id="hostedCommissionRecordCount">
        <source>%1 records</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>共 %1 条记录</translation>
    </message>
    <message id="hostedPeopleCount">
        <source>%1 people</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 人</translation>
    </message>
    <message id="hostedPlanCapacityLeft">
        <source>Only %1 left</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>仅剩 %1 份</translation>
    </message>
    <message id="hostedPlanDevices">
        <source>%1 devices</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 台设备</translation>
    </message>
    <message id="hostedPlanSpeed">
        <source>%1 Mbps</source>
        <extracomment>%1: the speed in Mbps</extracomment>
        <translation>%1 Mbps</translation>
    </message>
    <message id="hostedPlanTraffic">
        <source>%1 GB traffic</source>
        <extracomment>%1: the traffic in GB</extracomment>
        <translation>%1 GB 流量</translation>
    </message>
    <message id="hostedProxyPortInUse">
        <source>Port %1 is already in use. Choose another port.</source>
        <extracomment>%1: a port number</extracomment>
        <translation>端口 %1 已被其他程序占用，请更换后重试。</translation>
    </message>
    <message id="hostedUseAccountProfile">
        <source>The profile “%1” is in use instead of your account's subscription. Switch to your account's subscription?</source>
        <extracomment>%1: the label of the profile in use</extracomment>
        <translation>当前使用的是配置“%1”，而不是您账户的订阅。要切换到账户订阅吗？</translation>
    </message>
    <message id="hoursAgo" numerus="yes">
        <source>%n hours ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n 小时前</numerusform>
        </translation>
    </message>
    <message id="hoursCount">
        <source>%1 hours</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 小时</translation>
    </message>
    <message id="invalidPolicy">
        <source>%1 is an invalid policy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 是一个无效的策略</translation>
    </message>
    <message id="invalidProxy">
        <source>%1 is an invalid proxy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 是一个无效的代理</translation>
    </message>
    <message id="invalidProxyProvider">
        <source>%1 is an invalid proxy provider</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 是一个无效的代理集</translation>
    </message>
    <message id="invalidSubRule">
        <source>%1 is an invalid SUB_RULE</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 是一个无效的SUB_RULE</translation>
    </message>
    <message id="locationPermissionGuide">
        <source>1. Open System Settings &gt; Privacy &amp; Security
2. Choose Location Services
3. Find and check %1 in the right list

After completing the setup, return to the app and use it normally. Thank you for your cooperation.</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>1. 打开 系统设置 &gt; 隐私与安全性
2. 选择 定位服务
3. 在右侧列表中找到并勾选 %1

完成设置后，返回应用即可正常使用。感谢您的配合。</translation>
    </message>
    <message id="minutesAgo" numerus="yes">
        <source>%n minutes ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n 分钟前</numerusform>
        </translation>
    </message>
    <message id="monthsAgo" numerus="yes">
        <source>%n months ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n 个月前</numerusform>
        </translation>
    </message>
    <message id="nullTip">
        <source>No %1 yet</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>暂无%1</translation>
    </message>
    <message id="numberTip">
        <source>%1 must be a number</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1必须为数字</translation>
    </message>
    <message id="portTip">
        <source>%1 must be between 1024 and 49151</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 必须在 1024 到 49151 之间</translation>
    </message>
    <message id="secondsCount">
        <source>%1 seconds</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 秒</translation>
    </message>
    <message id="selectedCountTitle">
        <source>%1 items have been selected</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>已选择 %1 项</translation>
    </message>
    <message id="urlTip">
        <source>%1 must be a url</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1必须为URL</translation>
    </message>
    <message id="yearsAgo" numerus="yes">
        <source>%n years ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n 年前</numerusform>
        </translation>
    </message>
    <message id="hostedTrafficResetsPeriodically">
        <source>Traffic resets automatically each cycle</source>
        <translation>流量周期自动重置</translation>
    </message>
    <message id="hostedTrafficResetsInDays">
        <source>Traffic resets in %1 days</source>
        <extracomment>%1: the days until the reset</extracomment>
        <translation>流量在 %1 日后重置</translation>
    </message>
    <message id="hostedAccountSuspended">
        <source>This account has been suspended</source>
        <translation>该账户已被停止使用</translation>
    </message>
    <message id="hostedPlanExpired">
        <source>Plan expired</source>
        <translation>套餐已到期</translation>
    </message>
    <message id="hostedPlanDepleted">
        <source>Plan traffic used up</source>
        <translation>套餐流量已用尽</translation>
    </message>
    <message id="hostedLater">
        <source>Later</source>
        <translation>稍后</translation>
    </message>
    <message id="hostedAccountUnavailable">
        <source>Account unavailable</source>
        <translation>账户不可用</translation>
    </message>
    <message id="hostedGotIt">
        <source>Got it</source>
        <translation>知道了</translation>
    </message>
    <message id="hostedNoActivePlan">
        <source>No active plan</source>
        <translation>暂无有效套餐</translation>
    </message>
    <message id="hostedNoActivePlanMessage">
        <source>This account has no active plan. Buy a plan before connecting.</source>
        <translation>当前账号没有有效套餐，请先购买套餐后再连接。</translation>
    </message>
    <message id="hostedPlanExpiredMessage">
        <source>Your plan has expired. Renew it to continue.</source>
        <translation>当前套餐已到期，请续费后继续使用。</translation>
    </message>
    <message id="hostedPlanDepletedMessage">
        <source>Your plan's traffic is used up. Buy or renew a plan to continue.</source>
        <translation>当前套餐流量已用尽，请购买或续费套餐后继续使用。</translation>
    </message>
    <message id="hostedPlanUnavailable">
        <source>Plan unavailable</source>
        <translation>套餐暂不可用</translation>
    </message>
    <message id="hostedPlanUnavailableMessage">
        <source>Your plan is unavailable right now. Buy or renew a plan and try again.</source>
        <translation>当前套餐暂不可用，请购买或续费套餐后重试。</translation>
    </message>
    <message id="hostedTrafficResetPack">
        <source>Traffic reset pack</source>
        <translation>流量重置包</translation>
    </message>
    <message id="hostedTrafficReset">
        <source>Traffic reset</source>
        <translation>流量重置</translation>
    </message>
    <message id="hostedPaymentConfirmedActivating">
        <source>Payment confirmed. Your plan is being activated</source>
        <translation>支付已确认，套餐正在开通中</translation>
    </message>
    <message id="hostedOrderCancelled">
        <source>Order cancelled</source>
        <translation>订单已取消</translation>
    </message>
    <message id="hostedOrderOffset">
        <source>The order was offset by a new order</source>
        <translation>订单已被新订单折抵</translation>
    </message>
    <message id="hostedPaymentNotDetected">
        <source>No payment detected yet. Complete the payment and try again</source>
        <translation>暂未检测到支付结果，请完成支付后重试</translation>
    </message>
    <message id="hostedPlanNumber">
        <source>Plan #%1</source>
        <extracomment>%1: the plan's number</extracomment>
        <translation>套餐 #%1</translation>
    </message>
    <message id="hostedOrderPending">
        <source>Pending payment</source>
        <translation>待支付</translation>
    </message>
    <message id="hostedOrderActivating">
        <source>Activating</source>
        <translation>开通中</translation>
    </message>
    <message id="hostedOrderStatusCancelled">
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message id="hostedOrderCompleted">
        <source>Completed</source>
        <translation>已完成</translation>
    </message>
    <message id="hostedOrderStatusOffset">
        <source>Offset</source>
        <translation>已折抵</translation>
    </message>
    <message id="hostedOrderUnknownStatus">
        <source>Unknown status</source>
        <translation>未知状态</translation>
    </message>
    <message id="hostedErrorCopiedSendToSupport">
        <source>Error details copied. Please send them to support</source>
        <translation>错误信息已复制，请发送给客服</translation>
    </message>
    <message id="hostedConsentRequired">
        <source>Please read and accept the data collection notice first</source>
        <translation>请先阅读并同意数据收集告知</translation>
    </message>
    <message id="hostedRestoringSession">
        <source>Restoring your last sign-in…</source>
        <translation>正在恢复上次登录状态…</translation>
    </message>
    <message id="hostedSignOutTitle">
        <source>Sign out</source>
        <translation>确认退出</translation>
    </message>
    <message id="hostedSignOutQuestion">
        <source>Sign out of this account?</source>
        <translation>确定要退出当前账号吗？</translation>
    </message>
    <message id="hostedSignOutCleanupFailed">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system's VPN settings</source>
        <translation>已退出登录，但 VPN 或系统代理清理未完成，请检查系统 VPN 状态</translation>
    </message>
    <message id="hostedSignOutCleanupFailedDesktop">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system settings</source>
        <translation>已退出登录，但 VPN 或系统代理清理未完成，请检查系统状态</translation>
    </message>
    <message id="hostedErrMissingCredential">
        <source>Signed in, but the service returned no sign-in credential. Please try again later.</source>
        <translation>登录成功，但服务端未返回登录凭证，请稍后重试。</translation>
    </message>
    <message id="hostedErrRecordFormat">
        <source>The service returned data in the wrong format. Please try again later.</source>
        <translation>服务端返回的数据格式不正确，请稍后重试。</translation>
    </message>
    <message id="hostedErrNoInAppOrders">
        <source>This service does not support ordering in the app.</source>
        <translation>当前服务端不支持应用内下单。</translation>
    </message>
    <message id="hostedErrInvalidRenewal">
        <source>The service returned an invalid renewal credential. Please sign in again and retry.</source>
        <translation>服务端返回的更新凭证无效，请重新登录后重试。</translation>
    </message>
    <message id="hostedErrOrderMissing">
        <source>The order failed: the service returned no order details.</source>
        <translation>下单失败，服务端未返回订单信息。</translation>
    </message>
    <message id="hostedErrInvalidSignInLink">
        <source>The service returned an invalid sign-in link. Please try again later.</source>
        <translation>服务端返回的登录链接无效，请稍后重试。</translation>
    </message>
    <message id="hostedErrAbnormalAnswer">
        <source>The service gave an unexpected answer. Please try again later.</source>
        <translation>服务响应异常，请稍后重试。</translation>
    </message>
    <message id="hostedErrUnexpectedShape">
        <source>The service returned data in an invalid format. Please try again later.</source>
        <translation>服务端返回的数据格式无效，请稍后重试。</translation>
    </message>
    <message id="hostedErrRequestFailed">
        <source>The service request failed. Please try again later.</source>
        <translation>服务请求失败，请稍后重试。</translation>
    </message>
    <message id="hostedErrNotRegistered">
        <source>Account not registered</source>
        <translation>账号未注册</translation>
    </message>
    <message id="hostedErrWrongPassword">
        <source>Wrong password</source>
        <translation>密码错误</translation>
    </message>
    <message id="hostedErrWrongCredentials">
        <source>Wrong e-mail or password</source>
        <translation>邮箱或密码错误</translation>
    </message>
    <message id="hostedErrUnavailable">
        <source>The service is temporarily unavailable. Please try again later.</source>
        <translation>服务端暂时不可用，请稍后重试。</translation>
    </message>
    <message id="hostedErrBadSubmission">
        <source>The submitted information is incorrect. Please check it and try again.</source>
        <translation>提交的信息有误，请检查后重试。</translation>
    </message>
    <message id="hostedErrNoEndpoint">
        <source>The requested service interface does not exist. Please try again later.</source>
        <translation>请求的服务接口不存在，请稍后重试。</translation>
    </message>
    <message id="hostedErrTimeout">
        <source>The service did not answer in time. Check your network and try again.</source>
        <translation>服务响应超时，请检查网络后重试。</translation>
    </message>
    <message id="hostedErrAllRoutesDown">
        <source>Neither the service nor the built-in network is available. Please try again later</source>
        <translation>服务端和内置网络不可用，请稍后重试</translation>
    </message>
    <message id="hostedErrGatewaysFailed">
        <source>Gateway polling failed. Please try again later</source>
        <translation>网关轮询失败，请稍后重试</translation>
    </message>
    <message id="hostedErrCannotConnect">
        <source>Unable to reach the service. Check your network and try again.</source>
        <translation>无法连接服务，请检查网络后重试。</translation>
    </message>
    <message id="hostedErrStateChanged">
        <source>The request's state has changed. Please refresh and try again.</source>
        <translation>请求状态已发生变化，请刷新后重试。</translation>
    </message>
    <message id="hostedErrTooManyRequests">
        <source>Too many requests. Please try again later.</source>
        <translation>请求过于频繁，请稍后重试。</translation>
    </message>
    <message id="hostedErrServerError">
        <source>The service returned an error. Please try again later.</source>
        <translation>服务端返回错误，请稍后重试。</translation>
    </message>
    <message id="hostedErrCertificate">
        <source>The server's security certificate could not be verified. Please try again later.</source>
        <translation>服务器安全证书验证失败，请稍后重试。</translation>
    </message>
    <message id="hostedErrCancelled">
        <source>The request was cancelled. Please try again.</source>
        <translation>请求已取消，请重试。</translation>
    </message>
    <message id="hostedErrInvalidAddress">
        <source>The service address is invalid. Please try again later.</source>
        <translation>服务地址无效，请稍后重试。</translation>
    </message>
    <message id="hostedConsentVpnData">
        <source>VPN service data</source>
        <translation>VPN 服务数据</translation>
    </message>
    <message id="hostedConsentLocalOnly">
        <source>Local only</source>
        <translation>仅本地</translation>
    </message>
    <message id="hostedConsentVpnBrowsing">
        <source>Browsing history, visited domains and DNS queries</source>
        <translation>浏览记录、访问的域名与 DNS 查询内容</translation>
    </message>
    <message id="hostedConsentVpnLogs">
        <source>Connection logs and connection time</source>
        <translation>连接日志与连接时长</translation>
    </message>
    <message id="hostedConsentVpnTraffic">
        <source>Upload and download statistics and usage</source>
        <translation>上下行流量统计与用量</translation>
    </message>
    <message id="hostedConsentVpnNodes">
        <source>Node list, delay test results and the selected node</source>
        <translation>节点列表、测速结果与当前所选节点</translation>
    </message>
    <message id="hostedConsentVpnNote">
        <source>This data stays on your device. The service does not receive, record or upload any of it.</source>
        <translation>以上数据保存在您的设备本地，服务端不接收、不记录，也不会上传这些内容。</translation>
    </message>
    <message id="hostedConsentCodeService">
        <source>Site code service</source>
        <translation>识别码服务</translation>
    </message>
    <message id="hostedConsentCodeModeOnly">
        <source>Site code mode only</source>
        <translation>仅识别码模式</translation>
    </message>
    <message id="hostedConsentCodeUid">
        <source>Site code and device UID</source>
        <translation>识别码与设备 UID</translation>
    </message>
    <message id="hostedConsentCodeSite">
        <source>Site name and API address for the code</source>
        <translation>识别码对应的站点名称与接口地址</translation>
    </message>
    <message id="hostedConsentCodeApp">
        <source>App version, language preference, system platform and version</source>
        <translation>应用版本、语言偏好、系统平台与版本</translation>
    </message>
    <message id="hostedConsentCodeIp">
        <source>The IP address used when connecting to the server</source>
        <translation>连接服务器时产生的 IP 地址</translation>
    </message>
    <message id="hostedConsentCodeNote">
        <source>Used to check that the code is valid, count the online devices for one code and find your site; never used to analyse your identity or browsing.</source>
        <translation>用于校验识别码是否有效、统计同一识别码下的在线设备数量，并为您匹配对应站点信息；不用作身份或上网行为分析。</translation>
    </message>
    <message id="hostedConsentAccount">
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message id="hostedConsentAfterSignIn">
        <source>Only after you sign in</source>
        <translation>仅登录账号后</translation>
    </message>
    <message id="hostedConsentAccountCredentials">
        <source>E-mail, password, e-mail verification code, invitation code</source>
        <translation>邮箱、密码、邮箱验证码、邀请码</translation>
    </message>
    <message id="hostedConsentAccountToken">
        <source>Account token (used for syncing after sign-in)</source>
        <translation>账号令牌（登录后用于同步）</translation>
    </message>
    <message id="hostedConsentAccountNodes">
        <source>Node configuration (returned by the site's API)</source>
        <translation>节点配置（由站点接口返回）</translation>
    </message>
    <message id="hostedConsentAccountNote">
        <source>Used for registration and sign-in, authentication, fetching node configuration and checking for updates. Passwords are encrypted in transit.</source>
        <translation>用于账号注册登录、身份验证、节点配置获取以及版本更新检查。密码在传输过程中经过加密处理。</translation>
    </message>
    <message id="hostedConsentChat">
        <source>Online support</source>
        <translation>在线客服</translation>
    </message>
    <message id="hostedConsentWhenOpened">
        <source>Only when you open it</source>
        <translation>主动打开后</translation>
    </message>
    <message id="hostedConsentChatAccount">
        <source>Account e-mail and plan status for the support chat</source>
        <translation>客服会话所需的账号邮箱与套餐状态</translation>
    </message>
    <message id="hostedConsentChatClient">
        <source>Client brand and version</source>
        <translation>客户端品牌与版本信息</translation>
    </message>
    <message id="hostedConsentChatNote">
        <source>Used only when you open online support and send a message; without opening it, no support request is made.</source>
        <translation>仅在您主动打开在线客服并发送会话时使用，不打开客服不会产生客服请求。</translation>
    </message>
    <message id="hostedConsentIntro">
        <source>To provide your account, notifications and the VPN service, this app collects the information below. Necessary data is uploaded only after you explicitly agree.</source>
        <translation>为提供账号、推送与 VPN 服务，本应用会收集以下信息。只有在您明确同意后，我们才会上传必要数据。</translation>
    </message>
    <message id="hostedConsentPromise">
        <source>Our promise</source>
        <translation>我们的承诺</translation>
    </message>
    <message id="hostedConsentPromiseText">
        <source>This app contains no third-party analytics, crash reporting or advertising SDK, collects no advertising identifiers such as IDFA or IDFV, and never sells, rents or shares personal data unrelated to this service. You can withdraw your consent on this page at any time.</source>
        <translation>本应用不包含第三方分析、崩溃统计或广告 SDK，不收集 IDFA / IDFV 等广告标识符，不会出售、出租或与第三方共享与本服务无关的个人数据。您可以随时在本页撤回同意。</translation>
    </message>
    <message id="hostedConsentAccepted">
        <source>Agreed, continue</source>
        <translation>已同意并继续</translation>
    </message>
    <message id="hostedConsentAccept">
        <source>Agree and continue</source>
        <translation>同意并继续</translation>
    </message>
    <message id="hostedConsentRevoke">
        <source>Withdraw consent</source>
        <translation>撤回同意</translation>
    </message>
    <message id="errorOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>操作失败，请稍后重试</translation>
    </message>
    <message id="errorCannotReachServer">
        <source>Unable to reach the server. Check your network and try again</source>
        <translation>无法连接服务器，请检查网络后重试</translation>
    </message>
    <message id="errorRequestTimedOut">
        <source>The network request timed out. Check your network and try again</source>
        <translation>网络请求超时，请检查网络后重试</translation>
    </message>
    <message id="errorSessionExpired">
        <source>Your sign-in has expired. Please sign in again</source>
        <translation>登录状态已失效，请重新登录</translation>
    </message>
    <message id="errorVpnStartFailed">
        <source>VPN mode failed to start. Check system permissions or close other VPNs and try again</source>
        <translation>VPN模式启动失败，请检查系统权限或关闭其他VPN后重试</translation>
    </message>
    <message id="errorSystemProxyStartFailed">
        <source>The system proxy failed to start. Check the proxy settings and try again</source>
        <translation>系统代理启动失败，请检查代理设置后重试</translation>
    </message>
    <message id="errorCoreNotReady">
        <source>The proxy core is not ready yet. Please try again later</source>
        <translation>代理核心暂时未准备完成，请稍后重试</translation>
    </message>
    <message id="errorCoreOperationFailed">
        <source>The proxy core operation failed. Please try again later</source>
        <translation>代理核心操作失败，请稍后重试</translation>
    </message>
    <message id="errorSystemProxyStillOn">
        <source>The system proxy is not off yet. Please try disconnecting again later</source>
        <translation>系统代理尚未关闭，请稍后重试断开</translation>
    </message>
    <message id="errorLocalProxyStillRunning">
        <source>The local proxy has not stopped yet. Please try disconnecting again later</source>
        <translation>本地代理尚未停止，请稍后重试断开</translation>
    </message>
    <message id="hostedErrNoSubscriptionInfo">
        <source>This account has no usable subscription. Please buy or renew a plan.</source>
        <translation>当前账号没有可用的订阅信息，请购买或续费套餐。</translation>
    </message>
    <message id="hostedErrBadSubscribeUrl">
        <source>The service returned an invalid subscription address. Please try again later.</source>
        <translation>服务端返回的订阅地址无效，请稍后重试。</translation>
    </message>
    <message id="hostedOpen">
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message id="fatalRuntimeError">
        <source>Runtime error</source>
        <translation>运行错误</translation>
    </message>
    <message id="fatalClientCrashed">
        <source>The client ran into an error and was kept from closing.</source>
        <translation>客户端遇到错误，已阻止程序直接退出。</translation>
    </message>
    <message id="fatalLogUnwritable">
        <source>The diagnostic log cannot be written right now. Please note the error ID below.</source>
        <translation>诊断日志暂时无法写入，请记录下方错误编号。</translation>
    </message>
    <message id="fatalAdvice">
        <source>Please close and reopen the client. If the problem persists, send the diagnostic log to support.</source>
        <translation>请先关闭并重新打开客户端；如果问题仍然存在，请将诊断日志发送给客服。</translation>
    </message>
    <message id="fatalErrorTextUnreadable">
        <source>The error's text cannot be read</source>
        <translation>无法读取异常内容</translation>
    </message>
    <message id="fatalCallStackUnreadable">
        <source>The call stack cannot be read</source>
        <translation>无法读取调用记录</translation>
    </message>
    <message id="hostedGatewayUnsupportedMethod">
        <source>Unsupported request method.</source>
        <translation>不支持的请求方法。</translation>
    </message>
    <message id="hostedGatewayInvalidPath">
        <source>Invalid request path.</source>
        <translation>请求路径无效。</translation>
    </message>
    <message id="hostedGatewayInvalidRequestData">
        <source>Invalid request data format.</source>
        <translation>请求数据格式无效。</translation>
    </message>
    <message id="hostedGatewayInvalidAddress">
        <source>Invalid service address.</source>
        <translation>服务地址无效。</translation>
    </message>
    <message id="hostedGatewayUnreachable">
        <source>Unable to reach the service.</source>
        <translation>无法连接服务。</translation>
    </message>
    <message id="hostedGatewayRequestFailed">
        <source>The service request failed.</source>
        <translation>服务请求失败。</translation>
    </message>
    <message id="hostedGatewayInvalidResponse">
        <source>Invalid service response.</source>
        <translation>服务响应无效。</translation>
    </message>
    <message id="hostedGatewayRedirectRefused">
        <source>The service redirect was refused.</source>
        <translation>服务重定向被拒绝。</translation>
    </message>
    <message id="hostedGatewayResponseTooLarge">
        <source>The service response is too large.</source>
        <translation>服务响应过大。</translation>
    </message>
    <message id="hostedGatewayNotEncrypted">
        <source>The service response is not encrypted data.</source>
        <translation>服务响应不是加密数据。</translation>
    </message>
    <message id="hostedGatewayBadFormat">
        <source>Invalid service response format.</source>
        <translation>服务响应格式无效。</translation>
    </message>
    <message id="hostedGatewayVerificationFailed">
        <source>The service response could not be verified.</source>
        <translation>服务响应验证失败。</translation>
    </message>
    <message id="hostedGatewayBadSignature">
        <source>Invalid service response signature.</source>
        <translation>服务响应签名无效。</translation>
    </message>
    <message id="hostedGatewayBadBusinessResponse">
        <source>Invalid service business response.</source>
        <translation>服务业务响应无效。</translation>
    </message>
    <message id="hostedLoginDiagnostics">
        <source>Sign-in failure diagnostics</source>
        <translation>登录失败诊断</translation>
    </message>
    <message id="hostedLoginDiagReference">
        <source>Reference: %1</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>编号：%1</translation>
    </message>
    <message id="hostedLoginDiagErrorType">
        <source>Error type: %1</source>
        <extracomment>%1: the error's type name</extracomment>
        <translation>错误类型：%1</translation>
    </message>
    <message id="hostedLoginDiagHttpStatus">
        <source>HTTP status: %1</source>
        <extracomment>%1: the HTTP status code</extracomment>
        <translation>HTTP 状态：%1</translation>
    </message>
    <message id="hostedLoginDiagHint">
        <source>Message: %1</source>
        <extracomment>%1: the message shown to the user</extracomment>
        <translation>提示：%1</translation>
    </message>
    <message id="hostedLoginFailed">
        <source>Sign-in failed</source>
        <translation>登录失败</translation>
    </message>
    <message id="hostedOrlestCodeRequired">
        <source>Please enter the site code.</source>
        <translation>请输入站点识别码。</translation>
    </message>
    <message id="hostedOrlestNotConfigured">
        <source>The client's configuration is not ready yet. Please reopen the app.</source>
        <translation>客户端配置尚未准备好，请重新打开应用。</translation>
    </message>
    <message id="hostedOrlestUnknownCode">
        <source>The site code is invalid or has expired.</source>
        <translation>识别码无效或已失效。</translation>
    </message>
    <message id="hostedOrlestUnavailable">
        <source>The site code service is temporarily unavailable. Please try again later.</source>
        <translation>识别码服务暂时不可用，请稍后重试。</translation>
    </message>
    <message id="hostedOrlestConsentRequired">
        <source>Please read and accept the data collection notice first.</source>
        <translation>请先阅读并同意数据收集告知。</translation>
    </message>
    <message id="hostedOrlestBadUrl">
        <source>Invalid URL configuration.</source>
        <translation>URL 配置无效。</translation>
    </message>
    <message id="hostedOrlestHttpsRequired">
        <source>The site address must use HTTPS.</source>
        <translation>站点地址必须使用 HTTPS。</translation>
    </message>
    <message id="hostedOrlestNoApi">
        <source>The site has no usable API address.</source>
        <translation>站点没有可用 API 地址。</translation>
    </message>
    <message id="hostedOrlestBadChatId">
        <source>Invalid support site ID.</source>
        <translation>客服站点 ID 无效。</translation>
    </message>
    <message id="hostedOrlestConfigTooLarge">
        <source>The site code service configuration is too large.</source>
        <translation>识别码服务配置过大。</translation>
    </message>
    <message id="hostedOrlestConfigNotJson">
        <source>The site code service configuration is not valid JSON.</source>
        <translation>识别码服务配置不是有效 JSON。</translation>
    </message>
    <message id="hostedOrlestConfigBadFormat">
        <source>Invalid site code service configuration format.</source>
        <translation>识别码服务配置格式无效。</translation>
    </message>
    <message id="hostedOrlestConfigBadVersion">
        <source>Unsupported site code service configuration version.</source>
        <translation>不支持的识别码服务配置版本。</translation>
    </message>
    <message id="hostedOrlestConfigNoSites">
        <source>The site code service configuration has no usable sites.</source>
        <translation>识别码服务配置没有可用站点。</translation>
    </message>
    <message id="hostedOrlestBadSiteId">
        <source>Invalid site ID.</source>
        <translation>站点标识无效。</translation>
    </message>
    <message id="hostedOrlestBadMapping">
        <source>Invalid site code mapping.</source>
        <translation>识别码映射无效。</translation>
    </message>
    <message id="hostedOrlestNoServiceAddress">
        <source>No site code service address is configured.</source>
        <translation>未配置识别码服务地址。</translation>
    </message>
    <message id="hostedHandlingFee">
        <source>• Fee %1</source>
        <extracomment>%1: the fee with its currency</extracomment>
        <translation>• 手续费 %1</translation>
    </message>
    <message id="hostedNoHandlingFee">
        <source>• No fee</source>
        <translation>• 无手续费</translation>
    </message>
    <message id="hostedPurchaseConfirm">
        <source>Confirm purchase</source>
        <translation>购买确认</translation>
    </message>
    <message id="hostedPurchaseReplacesPlan">
        <source>Buying this plan replaces your current plan, which will no longer be valid. Continue?</source>
        <translation>继续购买会覆盖当前套餐并使当前套餐作废，确认购买吗？</translation>
    </message>
    <message id="hostedOk">
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message id="hostedOrderActivatingTryLater">
        <source>An order is already being activated. Please try again later</source>
        <translation>已有订单正在开通，请稍后再试</translation>
    </message>
    <message id="hostedUnfinishedOrder">
        <source>Unfinished order</source>
        <translation>存在未完成订单</translation>
    </message>
    <message id="hostedUnfinishedOrderMessage">
        <source>Your previous unpaid order must be cancelled before buying. Continue?</source>
        <translation>购买前需要先取消上一笔待支付订单，是否继续？</translation>
    </message>
    <message id="hostedCancelOldOrder">
        <source>Cancel old order</source>
        <translation>取消旧订单</translation>
    </message>
    <message id="hostedPlan">
        <source>Plan</source>
        <translation>套餐</translation>
    </message>
    <message id="hostedOrderPaidActivated">
        <source>Order paid and activated</source>
        <translation>订单已支付并开通</translation>
    </message>
    <message id="hostedSignInToSeeOrders">
        <source>Please sign in to see your orders</source>
        <translation>请先登录后查看订单</translation>
    </message>
    <message id="hostedDesktopAppearance">
        <source>Appearance</source>
        <translation>外观</translation>
    </message>
    <message id="hostedDesktopMaintenance">
        <source>Maintenance</source>
        <translation>维护</translation>
    </message>
    <message id="hostedDesktopUpToDate">
        <source>Up to date</source>
        <translation>已是最新</translation>
    </message>
    <message id="hostedDesktopExportTitle">
        <source>Export diagnostics</source>
        <translation>导出诊断信息</translation>
    </message>
    <message id="hostedDesktopExportSubtitle">
        <source>No passwords or tokens; includes connection, TUN, and DNS diagnostics</source>
        <translation>不包含密码和令牌；包含连接、TUN、DNS 诊断信息</translation>
    </message>
    <message id="hostedDesktopClearTitle">
        <source>Clear diagnostic logs</source>
        <translation>清除诊断日志</translation>
    </message>
    <message id="hostedDesktopClearSubtitle">
        <source>Delete diagnostic records saved on this device</source>
        <translation>删除本机保存的诊断记录</translation>
    </message>
    <message id="hostedConsentTitle">
        <source>Data collection notice and consent</source>
        <translation>数据收集告知与同意</translation>
    </message>
    <message id="hostedBackToIdentifier">
        <source>Back to the site code</source>
        <translation>返回识别码</translation>
    </message>
    <message id="hostedSavedAccounts">
        <source>Saved accounts (click to fill in and sign in)</source>
        <translation>已保存账号（点按自动填充并登录）</translation>
    </message>
    <message id="hostedDeleteSavedAccount">
        <source>Delete saved account</source>
        <translation>删除已保存账号</translation>
    </message>
    <message id="hostedOnlineService">
        <source>Online service</source>
        <translation>在线服务</translation>
    </message>
    <message id="hostedClose">
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="hostedSendErrorToSupport">
        <source>Copy the error details and send them to support (%1)</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>请复制错误信息并发送给客服（%1）</translation>
    </message>
    <message id="hostedCopyErrorDetails">
        <source>Copy error details</source>
        <translation>复制错误信息</translation>
    </message>
    <message id="hostedSearchOrders">
        <source>Search order number or plan name...</source>
        <translation>搜索订单号、套餐名称...</translation>
    </message>
    <message id="hostedOrdersLoadFailed">
        <source>Orders failed to load</source>
        <translation>订单加载失败</translation>
    </message>
    <message id="hostedNoOrders">
        <source>No orders</source>
        <translation>暂无订单</translation>
    </message>
    <message id="hostedNoMatchingOrders">
        <source>No matching orders</source>
        <translation>未找到相关订单</translation>
    </message>
    <message id="hostedNoOrdersYet">
        <source>You have no orders yet</source>
        <translation>还没有订单记录</translation>
    </message>
    <message id="hostedTryAnotherOrderSearch">
        <source>Try another order number or plan name</source>
        <translation>请尝试其他订单号或套餐名称</translation>
    </message>
    <message id="hostedOrderRecordCount">
        <source>%1 records</source>
        <extracomment>%1: the number of orders shown</extracomment>
        <translation>共 %1 条记录</translation>
    </message>
    <message id="hostedCopyOrderNumberHint">
        <source>Click to copy the order number</source>
        <translation>点击复制订单号</translation>
    </message>
    <message id="hostedOrderNumber">
        <source>Order number</source>
        <translation>订单号</translation>
    </message>
    <message id="hostedOrderPeriod">
        <source>Period</source>
        <translation>周期</translation>
    </message>
    <message id="hostedOrderAmount">
        <source>Amount</source>
        <translation>金额</translation>
    </message>
    <message id="hostedOrderCreatedAt">
        <source>Created</source>
        <translation>创建时间</translation>
    </message>
    <message id="hostedOrderStatus">
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message id="hostedPlaceOrder">
        <source>Place order</source>
        <translation>下单</translation>
    </message>
    <message id="hostedReload">
        <source>Reload</source>
        <translation>重新加载</translation>
    </message>
    <message id="hostedSelectedPlan">
        <source>Selected: %1</source>
        <extracomment>%1: the plan's name</extracomment>
        <translation>已选择 %1</translation>
    </message>
    <message id="hostedChoosePaymentMethod">
        <source>Choose a payment method</source>
        <translation>选择支付方式</translation>
    </message>
    <message id="hostedNoPaymentMethods">
        <source>The service has no payment methods configured yet</source>
        <translation>服务端暂未配置可用支付方式</translation>
    </message>
    <message id="hostedPay">
        <source>Pay</source>
        <translation>付款</translation>
    </message>
    <message id="hostedOpenedInBrowser">
        <source>Opened in your browser</source>
        <translation>已在浏览器中打开</translation>
    </message>
    <message id="hostedOpenedInBrowserHint">
        <source>The page has opened in your default browser (%1). Please continue there.</source>
        <extracomment>%1: the page's host</extracomment>
        <translation>页面已在系统默认浏览器中打开（%1），请在浏览器中继续。</translation>
    </message>
    <message id="hostedSiteCodeConnect">
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message id="hostedSiteCodeWithPanel">
        <source>Works with your panel</source>
        <translation>配合面板使用</translation>
    </message>
    <message id="hostedSiteCode">
        <source>Site code</source>
        <translation>站点识别码</translation>
    </message>
    <message id="hostedWhatIsSiteCode">
        <source>What is a site code?</source>
        <translation>什么是站点识别码？</translation>
    </message>
    <message id="hostedNext">
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message id="hostedConsentAgree">
        <source>I have read and accept the data collection notice</source>
        <translation>我已阅读并同意数据收集告知</translation>
    </message>
    <message id="hostedProxyToolNoServers">
        <source>This app is only a proxy tool and provides no proxy servers.</source>
        <translation>本应用只是代理工具，不提供任何代理服务器。</translation>
    </message>
    <message id="hostedProxyToolContactProvider">
        <source>If the service is unavailable or you have questions about it, please contact your provider.</source>
        <translation>如果服务不可用或服务相关问题，请与您的服务商联系。</translation>
    </message>
    <message id="hostedSiteCodeExplained">
        <source>A site code leads you to your site's sign-in page. Ask your provider for it.</source>
        <translation>识别码是进入相应站点登陆页的标识，请联系您的服务商获取。</translation>
    </message>
    <message id="hostedConfirmOrder">
        <source>Confirm order</source>
        <translation>确认订单</translation>
    </message>
    <message id="hostedPaymentMethod">
        <source>Payment method</source>
        <translation>支付方式</translation>
    </message>
    <message id="hostedOrderTotal">
        <source>Order amount</source>
        <translation>订单金额</translation>
    </message>
    <message id="hostedPaymentFee">
        <source>Payment fee</source>
        <translation>支付手续费</translation>
    </message>
    <message id="hostedPaymentPageOpened">
        <source>Payment page opened</source>
        <translation>已打开支付页面</translation>
    </message>
    <message id="hostedGoToPay">
        <source>Pay %1</source>
        <extracomment>%1: the amount to pay with its currency</extracomment>
        <translation>前往支付 %1</translation>
    </message>
    <message id="hostedPaymentDone">
        <source>I have paid</source>
        <translation>已支付完成</translation>
    </message>
    <message id="hostedPayLater">
        <source>Not now</source>
        <translation>暂不支付</translation>
    </message>
    <message id="hostedBalanceForPlans">
        <source>Can be used to buy or renew plans</source>
        <translation>可用于购买或续费套餐</translation>
    </message>
    <message id="hostedThisConnection">
        <source>This session %1</source>
        <extracomment>%1: the run time of the connection</extracomment>
        <translation>本次连接 %1</translation>
    </message>
    <message id="hostedStartupFailed">
        <source>The client failed to start</source>
        <translation>客户端启动失败</translation>
    </message>
    <message id="hostedStartupFailedDetail">
        <source>The client hit an error while starting and the details have been saved. Please reopen the client; if the problem persists, send the diagnostic log to support.</source>
        <translation>客户端启动时遇到错误，错误详情已保存。请重新打开客户端；如果问题仍然存在，请将诊断日志发送给客服。</translation>
    </message>
    <message id="hostedErrorMessage">
        <source>Error message</source>
        <translation>错误信息</translation>
    </message>
    <message id="hostedErrorId">
        <source>Error ID</source>
        <translation>错误编号</translation>
    </message>
    <message id="hostedDiagnosticLogTitle">
        <source>Diagnostic log</source>
        <translation>诊断日志</translation>
    </message>
    <message id="hostedCallStack">
        <source>Call stack</source>
        <translation>调用记录</translation>
    </message>
    <message id="hostedErrorDetailsCopied">
        <source>Error details copied</source>
        <translation>错误信息已复制</translation>
    </message>
    <message id="hostedAllTrafficGlobal">
        <source>All traffic goes through the global proxy</source>
        <translation>所有流量通过全局代理</translation>
    </message>
    <message id="hostedAlreadyLatest">
        <source>You already have the latest version</source>
        <translation>当前应用已经是最新版本了</translation>
    </message>
    <message id="hostedAboutNoServers">
        <source>%1 is only a proxy tool and provides no proxy servers.</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>%1 只是一个代理工具，不提供任何代理服务器。</translation>
    </message>
    <message id="hostedAboutContactProvider">
        <source>If a server is unavailable or you have questions about it, please contact your server provider</source>
        <translation>如果服务器不可用或服务器相关问题，请与你的服务器提供商联系</translation>
    </message>
    <message id="hostedFeedback">
        <source>Feedback and suggestions</source>
        <translation>问题反馈和提议</translation>
    </message>
    <message id="hostedShareApp">
        <source>Share %1</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>分享%1</translation>
    </message>
    <message id="hostedPageError">
        <source>This page ran into an error. Please reopen the client.</source>
        <translation>当前页面遇到错误，请重新打开客户端。</translation>
    </message>
    <message id="hostedPageErrorSaved">
        <source>The error details have been saved to the diagnostic log.</source>
        <translation>错误详情已保存到诊断日志。</translation>
    </message>
    <message id="hostedErrOssPollingFailed">
        <source>Polling the hosted addresses failed. Please try again later</source>
        <translation>托管地址轮询失败，请稍后重试</translation>
    </message>
    <message id="hostedOfflineUsingLocalNodes">
        <source>The service cannot be reached right now. Using the nodes on this device</source>
        <translation>服务端暂时无法通信，已继续使用本地节点</translation>
    </message>
    <message id="hostedSomeServicesUnavailable">
        <source>Some services are temporarily unavailable. Please try again later</source>
        <translation>部分服务暂时不可用，请稍后重试</translation>
    </message>
    <message id="clientInitFailed">
        <source>The client failed to initialise. Please restart the app</source>
        <translation>客户端初始化失败，请重新启动应用</translation>
    </message>
    <message id="hostedSiteUnreachable">
        <source>The site cannot be reached right now. Please try again later</source>
        <translation>站点暂时无法连接，请稍后重试</translation>
    </message>
    <message id="hostedUpdateChangelog">
        <source>What's new:</source>
        <translation>更新内容：</translation>
    </message>
    <message id="hostedDelayTimeout">
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message id="hostedDelayOnline">
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message id="hostedPreparingConnection">
        <source>Preparing the connection</source>
        <translation>正在准备连接</translation>
    </message>
    <message id="hostedFetchingNodes">
        <source>Fetching nodes</source>
        <translation>正在获取节点</translation>
    </message>
    <message id="hostedConnectedTime">
        <source>Connected for</source>
        <translation>累计连接时间</translation>
    </message>
    <message id="hostedConnectButtonHint">
        <source>Click the button on the right to connect securely</source>
        <translation>点击右侧按钮建立安全连接</translation>
    </message>
    <message id="hostedNodeListHint">
        <source>Delay is tested on entry; nodes refresh only on request</source>
        <translation>进入页面自动测速，刷新时才从服务端拉取节点</translation>
    </message>
    <message id="hostedAvailableNodes">
        <source>Available nodes</source>
        <translation>可用节点</translation>
    </message>
    <message id="hostedSmartStrategies">
        <source>Smart strategies</source>
        <translation>智能策略</translation>
    </message>
    <message id="hostedSupportChatDesc">
        <source>Open the preloaded Crisp chat and its history</source>
        <translation>打开已预加载的 Crisp 客服与聊天记录</translation>
    </message>
    <message id="hostedSupportTicketsDesc">
        <source>Submit an issue and follow the replies</source>
        <translation>提交问题并跟踪客服回复</translation>
    </message>
    <message id="hostedSupportNoticesDesc">
        <source>Read the latest announcements from the service</source>
        <translation>查看服务端发布的最新公告</translation>
    </message>
    <message id="hostedSupportWebsiteDesc">
        <source>Visit the official website in your default browser</source>
        <translation>使用系统默认浏览器访问官方网站</translation>
    </message>
    <message id="hostedNoExpiry">
        <source>No expiry</source>
        <translation>长期有效</translation>
    </message>
    <message id="hostedNoPlanPurchased">
        <source>No plan purchased</source>
        <translation>未购买套餐</translation>
    </message>
    <message id="hostedPlanStatusNormal">
        <source>Active</source>
        <translation>正常</translation>
    </message>
    <message id="hostedPlanStatusRenew">
        <source>Renewal needed</source>
        <translation>需续费</translation>
    </message>
    <message id="hostedTrafficUsed">
        <source>Used %1</source>
        <extracomment>%1: the traffic used, such as 1.5GB</extracomment>
        <translation>已用 %1</translation>
    </message>
    <message id="hostedTrafficLeft">
        <source>Remaining %1</source>
        <extracomment>%1: the traffic left, such as 98.5GB</extracomment>
        <translation>剩余 %1</translation>
    </message>
    <message id="hostedTrafficTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic, such as 100GB</extracomment>
        <translation>总流量 %1</translation>
    </message>
    <message id="hostedTrafficOfTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic after what was used, such as 100GB</extracomment>
        <translation>共计 %1</translation>
    </message>
    <message id="hostedExpiresOn">
        <source>Expires %1</source>
        <extracomment>%1: the expiry date, or the text for no expiry</extracomment>
        <translation>到期 %1</translation>
    </message>
    <message id="hostedRenewPlan">
        <source>Renew plan</source>
        <translation>续费套餐</translation>
    </message>
    <message id="hostedBuyPlan">
        <source>Buy a plan</source>
        <translation>购买套餐</translation>
    </message>
    <message id="hostedAccountNormal">
        <source>Account in good standing</source>
        <translation>账户状态正常</translation>
    </message>
    <message id="hostedAccountNeedsAction">
        <source>Account needs attention</source>
        <translation>账户需要处理</translation>
    </message>
    <message id="hostedErrorNumber">
        <source>Error ID: %1</source>
        <extracomment>%1: the error's identifier</extracomment>
        <translation>错误编号：%1</translation>
    </message>
    <message id="hostedDiagnosticLog">
        <source>Diagnostic log: %1</source>
        <extracomment>%1: the log file's path</extracomment>
        <translation>诊断日志：%1</translation>
    </message>
    <message id="hostedPlanDeviceLimit">
        <source>Up to %1 devices at once</source>
        <extracomment>%1: the number of devices</extracomment>
        <translation>限%1台设备同时使用</translation>
    </message>
    <message id="hostedPlanNoDeviceLimit">
        <source>No limit on online devices</source>
        <translation>不限制设备在线数</translation>
    </message>
    <message id="hostedPlanNoSpeedLimit">
        <source>High-speed network without speed limits</source>
        <translation>不限速高速网络</translation>
    </message>
    <message id="hostedSelect">
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message id="hostedOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>操作失败，请稍后重试</translation>
    </message>
    <message id="hostedPaymentConfirmedOpening">
        <source>Payment confirmed. Activating your plan</source>
        <translation>支付已确认，正在开通套餐</translation>
    </message>
    <message id="hostedPaymentAppFailed">
        <source>Unable to open the payment app. The payment details have been copied</source>
        <translation>无法打开支付应用，支付内容已复制</translation>
    </message>
    <message id="hostedPaymentNoAddress">
        <source>The checkout returned no usable payment address</source>
        <translation>收银台未返回可用支付地址</translation>
    </message>
    <message id="hostedChatLoadFailedOpenBrowser">
        <source>The built-in chat cannot be loaded right now. Open customer service in your default browser?</source>
        <translation>内置客服暂时无法加载，是否使用系统默认浏览器打开在线客服？</translation>
    </message>
    <message id="hostedOpenBrowser">
        <source>Open browser</source>
        <translation>打开浏览器</translation>
    </message>
    <message id="hostedFeedbackNotConfigured">
        <source>No feedback channel is configured yet</source>
        <translation>暂未配置反馈入口</translation>
    </message>
    <message id="hostedLinkCopied">
        <source>Link copied</source>
        <translation>链接已复制</translation>
    </message>
    <message id="hostedServiceUnreachable">
        <source>Service unreachable</source>
        <translation>无法连接服务</translation>
    </message>
    <message id="hostedPlanStatusUnreachable">
        <source>Unreachable</source>
        <translation>无法连接</translation>
    </message>
    <message id="hostedAccountUnreachable">
        <source>The service cannot be reached; showing what was last known</source>
        <translation>无法连接服务，显示的是最近一次的信息</translation>
    </message>
    <message id="hostedStoreUnreachable">
        <source>The service cannot be reached right now. Plans will show once it can.</source>
        <translation>暂时无法连接服务，恢复连接后将显示套餐。</translation>
    </message>
    <message id="hostedChatNotConfigured">
        <source>Customer service chat is not set up for this service</source>
        <translation>当前服务尚未配置在线客服</translation>
    </message>
    <message id="hostedTunHelperNeedsAdmin">
        <source>Global mode needs the TUN helper, and installing it needs administrator rights. Connect again and allow the request, or use Smart split.</source>
        <translation>全局模式需要虚拟网卡助手，安装它需要管理员权限。请重新连接并允许授权请求，或改用智能分流。</translation>
    </message>
    <message id="replaceFileTitle">
        <source>Replace file?</source>
        <translation>替换文件？</translation>
    </message>
    <message id="replaceFileMessage">
        <source>“%1” already exists. Replacing it overwrites its content.</source>
        <extracomment>%1: the name of a file</extracomment>
        <translation>“%1”已存在。替换将覆盖其内容。</translation>
    </message>
    <message id="replace">
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message id="errorDiskFull">
        <source>Not saved: the disk is full. Free some space and try again</source>
        <translation>未保存：磁盘已满。请释放一些空间后重试</translation>
    </message>
    <message id="errorReadOnlyStorage">
        <source>Not saved: the data folder is read-only</source>
        <translation>未保存：数据文件夹为只读</translation>
    </message>
    <message id="errorStoragePermission">
        <source>Not saved: the client is not allowed to write to its data folder</source>
        <translation>未保存：没有写入数据文件夹的权限</translation>
    </message>
    <message id="errorStorageIo">
        <source>Not saved: the disk could not be written to</source>
        <translation>未保存：无法写入磁盘</translation>
    </message>
    <message id="errorDataDamaged">
        <source>The client's data file is damaged and could not be read</source>
        <translation>数据文件已损坏，无法读取</translation>
    </message>
    <message id="settingsNotSaved">
        <source>%1. Your settings change is kept and saved again with your next change</source>
        <extracomment>%1: why the change was not saved, itself a text of this catalogue</extracomment>
        <translation>%1。设置更改已保留，将在下次更改时再次保存</translation>
    </message>
    <message id="damagedFileKept">
        <source>A copy of the damaged file was kept at %1</source>
        <extracomment>%1: the path of a file</extracomment>
        <translation>已在 %1 保留损坏文件的副本</translation>
    </message>
    <message id="tunNeedsAdminRefused">
        <source>TUN was turned off: it needs administrator rights, which were refused or could not be asked for.</source>
        <translation>虚拟网卡已关闭：它需要管理员权限，但权限被拒绝或无法请求。</translation>
    </message>
    <message id="hostedGlobalNeedsAdminRefused">
        <source>Global mode was turned off: it needs administrator rights, which were refused or could not be asked for. Smart split works without them.</source>
        <translation>全局模式已关闭：它需要管理员权限，但权限被拒绝或无法请求。智能分流无需管理员权限即可使用。</translation>
    </message>
    <message id="hostedOrdersUnreachable">
        <source>The service cannot be reached right now. Your orders will show once it can.</source>
        <translation>暂时无法连接服务，连接恢复后将显示您的订单。</translation>
    </message>
    <message id="hostedDesktopClient">
        <source>DESKTOP CLIENT</source>
        <translation>桌面客户端</translation>
    </message>
    <message id="byteUnit">
        <source>B</source>
        <translation>B</translation>
    </message>
    <message id="kilobyteUnit">
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message id="megabyteUnit">
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message id="gigabyteUnit">
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message id="terabyteUnit">
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message id="perSecond">
        <source>%1/s</source>
        <extracomment>%1: an amount of data with its unit, such as 1.5KB</extracomment>
        <translation>%1/秒</translation>
    </message>
    <message id="noProxies">
        <source>No proxies</source>
        <translation>暂无代理</translation>
    </message>
    <message id="damagedDataStartedEmpty">
        <source>The client started without the profiles, scripts and rules it held</source>
        <translation>客户端已在没有原有配置、脚本和规则的情况下启动</translation>
    </message>
    <message id="errorStartBrandUnreadable">
        <source>The client cannot start: its brand file is missing or cannot be read</source>
        <translation>客户端无法启动：品牌文件不存在或无法读取</translation>
    </message>
    <message id="errorStartBrandInvalid">
        <source>The client cannot start: its brand file is not valid</source>
        <translation>客户端无法启动：品牌文件内容无效</translation>
    </message>
    <message id="errorStartNoHome">
        <source>The client cannot start: there is no home folder to keep its data in</source>
        <translation>客户端无法启动：没有可用于保存数据的主文件夹</translation>
    </message>
    <message id="errorStartDataFolderUnusable">
        <source>The client cannot start: its data folder belongs to another user or is not a folder</source>
        <translation>客户端无法启动：数据文件夹属于其他用户，或不是文件夹</translation>
    </message>
    <message id="errorStartDiskFull">
        <source>The client cannot start: the disk is full. Free some space and start it again</source>
        <translation>客户端无法启动：磁盘已满。请释放空间后重新启动</translation>
    </message>
    <message id="errorStartReadOnly">
        <source>The client cannot start: its data folder is read-only</source>
        <translation>客户端无法启动：数据文件夹为只读</translation>
    </message>
    <message id="errorStartNoPermission">
        <source>The client cannot start: it is not allowed to write to its data folder</source>
        <translation>客户端无法启动：没有写入数据文件夹的权限</translation>
    </message>
    <message id="errorStartDiskFailing">
        <source>The client cannot start: its data folder could not be read or written</source>
        <translation>客户端无法启动：无法读写数据文件夹</translation>
    </message>
    <message id="profileTooLarge">
        <source>The profile is too large: it is over %1 MB</source>
        <extracomment>%1: the largest size a profile may have, in megabytes</extracomment>
        <translation>配置过大：超过 %1 MB</translation>
    </message>
    <message id="colorRose">
        <source>Rose</source>
        <translation>玫瑰红</translation>
    </message>
    <message id="colorPink">
        <source>Pink</source>
        <translation>粉色</translation>
    </message>
    <message id="colorPurple">
        <source>Purple</source>
        <translation>紫色</translation>
    </message>
    <message id="colorIndigo">
        <source>Indigo</source>
        <translation>靛蓝</translation>
    </message>
    <message id="colorBlue">
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message id="colorCyan">
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message id="colorEmerald">
        <source>Emerald</source>
        <translation>翠绿</translation>
    </message>
    <message id="colorGreen">
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message id="colorOrange">
        <source>Orange</source>
        <translation>橙色</translation>
    </message>
    <message id="colorRed">
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message id="colorNeutral">
        <source>Neutral</source>
        <translation>中性灰</translation>
    </message>
    <message id="colorYellow">
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message id="profileUnreadable">
        <source>This profile's file cannot be read: it is damaged or incomplete. Update it or add it again</source>
        <translation>无法读取此配置的文件：文件已损坏或不完整。请更新或重新添加</translation>
    </message>
    <message id="storedRulesUnreadable">
        <source>Some stored rules cannot be read and are left out of the list; the other rules are shown</source>
        <translation>部分已保存的规则无法读取，已从列表中略去；其余规则照常显示</translation>
    </message>
    <message id="secretKeyLost">
        <source>Your stored profiles and passwords cannot be decrypted: the key that protects them is no longer in the system keyring. Nothing was deleted; they can be read again once the key is back</source>
        <translation>无法解密已保存的配置和密码：保护它们的密钥已不在系统密钥环中。没有删除任何内容；密钥恢复后即可再次读取</translation>
    </message>
    <message id="storedProfilesUnreadable">
        <source>Some stored profiles cannot be read and are left out of the list; they are kept, and the other profiles are shown</source>
        <translation>部分已保存的配置无法读取，已从列表中略去；它们仍被保留，其余配置照常显示</translation>
    </message>
    <message id="storedScriptsUnreadable">
        <source>Some stored scripts cannot be read and are left out of the list; they are kept, and the other scripts are shown</source>
        <translation>部分已保存的脚本无法读取，已从列表中略去；它们仍被保留，其余脚本照常显示</translation>
    </message>
    <message id="storedProxyGroupsUnreadable">
        <source>Some stored proxy groups cannot be read and are left out of the list; they are kept, and the other groups are shown</source>
        <translation>部分已保存的代理组无法读取，已从列表中略去；它们仍被保留，其余代理组照常显示</translation>
    </message>
    <message id="scriptUnreadable">
        <source>This script's file cannot be read: it is damaged or not text. It is not opened, so that nothing overwrites it</source>
        <translation>无法读取此脚本的文件：文件已损坏或不是文本。为避免被覆盖，未将其打开</translation>
    </message>
</context>
</TS>
