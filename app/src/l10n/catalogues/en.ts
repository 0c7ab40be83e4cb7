<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="en">
        <source>English</source>
        <translation>English</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="ja">
        <source>Japanese</source>
        <translation>Japanese</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="ru">
        <source>Russian</source>
        <translation>Russian</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="zh_CN">
        <source>Simplified Chinese</source>
        <translation>Simplified Chinese</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="add">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="chooseFile">
        <source>Choose a file</source>
        <translation>Choose a file</translation>
    </message>
    <message id="chooseFileOpen">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="parentFolder">
        <source>Up one folder</source>
        <translation>Up one folder</translation>
    </message>
    <message id="emptyFolder">
        <source>This folder is empty</source>
        <translation>This folder is empty</translation>
    </message>
    <message id="fileName">
        <source>File name</source>
        <translation>File name</translation>
    </message>
    <message id="submit">
        <source>Submit</source>
        <translation>Submit</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="autoScrollOn">
        <source>Follow new entries</source>
        <translation>Follow new entries</translation>
    </message>
    <message id="autoScrollOff">
        <source>Stop following new entries</source>
        <translation>Stop following new entries</translation>
    </message>
    <message id="closeAllConnections">
        <source>Close all connections</source>
        <translation>Close all connections</translation>
    </message>
    <message id="addWidget">
        <source>Add card</source>
        <translation>Add card</translation>
    </message>
    <message id="editWidgets">
        <source>Edit cards</source>
        <translation>Edit cards</translation>
    </message>
    <message id="saveWidgets">
        <source>Save cards</source>
        <translation>Save cards</translation>
    </message>
    <message id="close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="information">
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message id="locateNode">
        <source>Show the selected node</source>
        <translation>Show the selected node</translation>
    </message>
    <message id="unfold">
        <source>Expand</source>
        <translation>Expand</translation>
    </message>
    <message id="fold">
        <source>Collapse</source>
        <translation>Collapse</translation>
    </message>
    <message id="findPrevious">
        <source>Previous match</source>
        <translation>Previous match</translation>
    </message>
    <message id="findNext">
        <source>Next match</source>
        <translation>Next match</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Match case</translation>
    </message>
    <message id="useRegex">
        <source>Regular expression</source>
        <translation>Regular expression</translation>
    </message>
    <message id="closeConnection">
        <source>Close connection</source>
        <translation>Close connection</translation>
    </message>
    <message id="chooseGroup">
        <source>Choose group</source>
        <translation>Choose group</translation>
    </message>
    <message id="navigation">
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message id="dismiss">
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message id="windowPin">
        <source>Keep on top</source>
        <translation>Keep on top</translation>
    </message>
    <message id="windowMinimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="windowMaximize">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="windowRestore">
        <source>Restore down</source>
        <translation>Restore down</translation>
    </message>
    <message id="windowClose">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="showPassword">
        <source>Show password</source>
        <translation>Show password</translation>
    </message>
    <message id="hidePassword">
        <source>Hide password</source>
        <translation>Hide password</translation>
    </message>
    <message id="showLabels">
        <source>Show labels</source>
        <translation>Show labels</translation>
    </message>
    <message id="hideLabels">
        <source>Hide labels</source>
        <translation>Hide labels</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="agree">
        <source>Agree</source>
        <translation>Agree</translation>
    </message>
    <message id="exit">
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message id="go">
        <source>Go</source>
        <translation>Go</translation>
    </message>
    <message id="reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="preview">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="more">
        <source>More</source>
        <translation>More</translation>
    </message>
    <message id="other">
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message id="optional">
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message id="none">
        <source>none</source>
        <translation>none</translation>
    </message>
    <message id="value">
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message id="key">
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message id="name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="tip">
        <source>Tip</source>
        <translation>Tip</translation>
    </message>
    <message id="defaultText">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="custom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="auto">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="selectAll">
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="noData">
        <source>No data</source>
        <translation>No data</translation>
    </message>
    <message id="noInfo">
        <source>No info</source>
        <translation>No info</translation>
    </message>
    <message id="copySuccess">
        <source>Copy success</source>
        <translation>Copy success</translation>
    </message>
    <message id="exportSuccess">
        <source>Export Success</source>
        <translation>Export Success</translation>
    </message>
    <message id="resetTip">
        <source>Make sure to reset</source>
        <translation>Make sure to reset</translation>
    </message>
    <message id="resetPageChangesTip">
        <source>The current page has changes. Are you sure you want to reset?</source>
        <translation>The current page has changes. Are you sure you want to reset?</translation>
    </message>
    <message id="doYouWantToPass">
        <source>Do you want to pass</source>
        <translation>Do you want to pass</translation>
    </message>
    <message id="externalLink">
        <source>External link</source>
        <translation>External link</translation>
    </message>
    <message id="start">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="show">
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message id="update">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>Dashboard</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="proxies">
        <source>Proxies</source>
        <translation>Proxies</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="profiles">
        <source>Profiles</source>
        <translation>Profiles</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="tools">
        <source>Tools</source>
        <translation>Tools</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="logs">
        <source>Logs</source>
        <translation>Logs</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="requests">
        <source>Requests</source>
        <translation>Requests</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="connections">
        <source>Connections</source>
        <translation>Connections</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="resources">
        <source>Resources</source>
        <translation>Resources</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="account">
        <source>Account</source>
        <translation>Account</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="requestsDesc">
        <source>View recently request records</source>
        <translation>View recently request records</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="connectionsDesc">
        <source>View current connections data</source>
        <translation>View current connections data</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="resourcesDesc">
        <source>External resource related info</source>
        <translation>External resource related info</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="logsDesc">
        <source>Log capture records</source>
        <translation>Log capture records</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message id="connecting">
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message id="disconnected">
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message id="suspended">
        <source>Suspended...</source>
        <translation>Suspended...</translation>
    </message>
    <message id="coreStatus">
        <source>Core status</source>
        <translation>Core status</translation>
    </message>
    <message id="networkSpeed">
        <source>Network speed</source>
        <translation>Network speed</translation>
    </message>
    <message id="networkDetection">
        <source>Network detection</source>
        <translation>Network detection</translation>
    </message>
    <message id="detectionTip">
        <source>Relying on third-party api is for reference only</source>
        <translation>Relying on third-party api is for reference only</translation>
    </message>
    <message id="trafficUsage">
        <source>Traffic usage</source>
        <translation>Traffic usage</translation>
    </message>
    <message id="memoryInfo">
        <source>Memory info</source>
        <translation>Memory info</translation>
    </message>
    <message id="outboundMode">
        <source>Outbound mode</source>
        <translation>Outbound mode</translation>
    </message>
    <message id="rule">
        <source>Rule</source>
        <translation>Rule</translation>
        <extra-reach>accessor name</extra-reach>
    </message>
    <message id="global">
        <source>Global</source>
        <translation>Global</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="direct">
        <source>Direct</source>
        <translation>Direct</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="forceRestartCoreTip">
        <source>Are you sure you want to force restart the core?</source>
        <translation>Are you sure you want to force restart the core?</translation>
    </message>
    <message id="restartCoreTip">
        <source>Are you sure you want to restart the core?</source>
        <translation>Are you sure you want to restart the core?</translation>
    </message>
    <message id="noNetwork">
        <source>No network</source>
        <translation>No network</translation>
    </message>
    <message id="intranetIP">
        <source>Intranet IP</source>
        <translation>Intranet IP</translation>
    </message>
    <message id="upload">
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message id="download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="delayTest">
        <source>Delay Test</source>
        <translation>Delay Test</translation>
    </message>
    <message id="notSelectedTip">
        <source>The current proxy group cannot be selected.</source>
        <translation>The current proxy group cannot be selected.</translation>
    </message>
    <message id="proxiesEmpty">
        <source>Proxies is empty</source>
        <translation>Proxies is empty</translation>
    </message>
    <message id="proxyGroupEmpty">
        <source>Proxy group is empty</source>
        <translation>Proxy group is empty</translation>
    </message>
    <message id="providers">
        <source>Providers</source>
        <translation>Providers</translation>
    </message>
    <message id="ruleProviders">
        <source>Rule providers</source>
        <translation>Rule providers</translation>
    </message>
    <message id="proxyProviders">
        <source>Proxy providers</source>
        <translation>Proxy providers</translation>
    </message>
    <message id="iconStyle">
        <source>Icon style</source>
        <translation>Icon style</translation>
    </message>
    <message id="layout">
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message id="size">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="sort">
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message id="style">
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message id="onlyIcon">
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message id="delay">
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
    <message id="standard">
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message id="loose">
        <source>Loose</source>
        <translation>Loose</translation>
    </message>
    <message id="tight">
        <source>Tight</source>
        <translation>Tight</translation>
    </message>
    <message id="tab">
        <source>Tab</source>
        <translation>Tab</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="list">
        <source>List</source>
        <translation>List</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="expand">
        <source>Standard</source>
        <translation>Standard</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="shrink">
        <source>Shrink</source>
        <translation>Shrink</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="min">
        <source>Min</source>
        <translation>Min</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="connection">
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message id="request">
        <source>Request</source>
        <translation>Request</translation>
    </message>
    <message id="host">
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message id="destination">
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message id="destinationGeoIP">
        <source>Destination GeoIP</source>
        <translation>Destination GeoIP</translation>
    </message>
    <message id="destinationIPASN">
        <source>Destination IPASN</source>
        <translation>Destination IPASN</translation>
    </message>
    <message id="source">
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message id="process">
        <source>Process</source>
        <translation>Process</translation>
    </message>
    <message id="networkType">
        <source>Network type</source>
        <translation>Network type</translation>
    </message>
    <message id="proxyChains">
        <source>Proxy chains</source>
        <translation>Proxy chains</translation>
    </message>
    <message id="remoteDestination">
        <source>Remote destination</source>
        <translation>Remote destination</translation>
    </message>
    <message id="specialProxy">
        <source>Special proxy</source>
        <translation>Special proxy</translation>
    </message>
    <message id="specialRules">
        <source>special rules</source>
        <translation>special rules</translation>
    </message>
    <message id="creationTime">
        <source>Creation time</source>
        <translation>Creation time</translation>
    </message>
    <message id="exportLogs">
        <source>Export logs</source>
        <translation>Export logs</translation>
    </message>
    <message id="addProfile">
        <source>Add Profile</source>
        <translation>Add Profile</translation>
    </message>
    <message id="createProfile">
        <source>Create Profile</source>
        <translation>Create Profile</translation>
    </message>
    <message id="profile">
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message id="profilesSort">
        <source>Profiles sort</source>
        <translation>Profiles sort</translation>
    </message>
    <message id="url">
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message id="urlDesc">
        <source>Obtain profile through URL</source>
        <translation>Obtain profile through URL</translation>
    </message>
    <message id="file">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="fileDesc">
        <source>Directly upload profile</source>
        <translation>Directly upload profile</translation>
    </message>
    <message id="qrcode">
        <source>QR code</source>
        <translation>QR code</translation>
    </message>
    <message id="qrcodeDesc">
        <source>Scan QR code to obtain profile</source>
        <translation>Scan QR code to obtain profile</translation>
    </message>
    <message id="importFromURL">
        <source>Import from URL</source>
        <translation>Import from URL</translation>
    </message>
    <message id="autoUpdate">
        <source>Auto update</source>
        <translation>Auto update</translation>
    </message>
    <message id="autoUpdateInterval">
        <source>Auto update interval (minutes)</source>
        <translation>Auto update interval (minutes)</translation>
    </message>
    <message id="profileHasUpdate">
        <source>The profile has been modified. Do you want to disable auto update?</source>
        <translation>The profile has been modified. Do you want to disable auto update?</translation>
    </message>
    <message id="fileIsUpdate">
        <source>The file has been modified. Do you want to save the changes?</source>
        <translation>The file has been modified. Do you want to save the changes?</translation>
    </message>
    <message id="hasCacheChange">
        <source>Do you want to cache the changes?</source>
        <translation>Do you want to cache the changes?</translation>
    </message>
    <message id="profileAutoUpdateIntervalInvalidValidationDesc">
        <source>Please input a valid interval time format</source>
        <translation>Please input a valid interval time format</translation>
    </message>
    <message id="profileAutoUpdateIntervalNullValidationDesc">
        <source>Please enter the auto update interval time</source>
        <translation>Please enter the auto update interval time</translation>
    </message>
    <message id="profileNameNullValidationDesc">
        <source>Please input the profile name</source>
        <translation>Please input the profile name</translation>
    </message>
    <message id="profileUrlInvalidValidationDesc">
        <source>Please input a valid profile URL</source>
        <translation>Please input a valid profile URL</translation>
    </message>
    <message id="profileLegacyKeys">
        <source>The profile uses old key names (%1) that are no longer read; its nodes, groups or rules under them are left out.</source>
        <extracomment>%1: the old key names, separated by commas</extracomment>
        <translation>The profile uses old key names (%1) that are no longer read; its nodes, groups or rules under them are left out.</translation>
        <extra-arg>text keys</extra-arg>
    </message>
    <message id="profileTooLargeToList">
        <source>The profile “%1” is too large for the core to list its proxies in time, so it was not applied.</source>
        <extracomment>%1: the profile's name</extracomment>
        <translation>The profile “%1” is too large for the core to list its proxies in time, so it was not applied.</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="profileUrlNullValidationDesc">
        <source>Please input the profile URL</source>
        <translation>Please input the profile URL</translation>
    </message>
    <message id="copyLink">
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
    <message id="exportFile">
        <source>Export file</source>
        <translation>Export file</translation>
    </message>
    <message id="nullProfileDesc">
        <source>No profile, Please add a profile</source>
        <translation>No profile, Please add a profile</translation>
    </message>
    <message id="pleaseUploadValidQrcode">
        <source>Please upload a valid QR code</source>
        <translation>Please upload a valid QR code</translation>
    </message>
    <message id="infiniteTime">
        <source>Long term effective</source>
        <translation>Long term effective</translation>
    </message>
    <message id="override">
        <source>Override</source>
        <translation>Override</translation>
    </message>
    <message id="overrideMode">
        <source>Override mode</source>
        <translation>Override mode</translation>
    </message>
    <message id="overrideScript">
        <source>Override script</source>
        <translation>Override script</translation>
    </message>
    <message id="overwriteTypeCustom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="overwriteTypeCustomDesc">
        <source>Custom mode, fully customize proxy groups and rules</source>
        <translation>Custom mode, fully customize proxy groups and rules</translation>
    </message>
    <message id="standardModeDesc">
        <source>Standard mode, override basic configuration, provide simple rule addition capability</source>
        <translation>Standard mode, override basic configuration, provide simple rule addition capability</translation>
    </message>
    <message id="scriptModeDesc">
        <source>Script mode, use external extension scripts, provide one-click override configuration capability</source>
        <translation>Script mode, use external extension scripts, provide one-click override configuration capability</translation>
    </message>
    <message id="script">
        <source>Script</source>
        <translation>Script</translation>
    </message>
    <message id="pleaseEnterScriptName">
        <source>Please enter a script name</source>
        <translation>Please enter a script name</translation>
    </message>
    <message id="saveChanges">
        <source>Do you want to save the changes?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message id="addedRules">
        <source>Added rules</source>
        <translation>Added rules</translation>
    </message>
    <message id="controlGlobalAddedRules">
        <source>Control global added rules</source>
        <translation>Control global added rules</translation>
    </message>
    <message id="editGlobalRules">
        <source>Edit global rules</source>
        <translation>Edit global rules</translation>
    </message>
    <message id="goToConfigureScript">
        <source>Go to configure script</source>
        <translation>Go to configure script</translation>
    </message>
    <message id="configDataDetected">
        <source>Data detected in configuration</source>
        <translation>Data detected in configuration</translation>
    </message>
    <message id="confirmOverwriteTip">
        <source>Existing data will be overwritten after confirmation</source>
        <translation>Existing data will be overwritten after confirmation</translation>
    </message>
    <message id="quickFill">
        <source>Quick fill</source>
        <translation>Quick fill</translation>
    </message>
    <message id="proxyGroup">
        <source>Proxy group</source>
        <translation>Proxy group</translation>
    </message>
    <message id="addProxies">
        <source>Add proxies</source>
        <translation>Add proxies</translation>
    </message>
    <message id="addProxyGroup">
        <source>Add proxy group</source>
        <translation>Add proxy group</translation>
    </message>
    <message id="addProxyProviders">
        <source>Add proxy providers</source>
        <translation>Add proxy providers</translation>
    </message>
    <message id="editProxy">
        <source>Edit proxy</source>
        <translation>Edit proxy</translation>
    </message>
    <message id="editProxyGroup">
        <source>Edit proxy group</source>
        <translation>Edit proxy group</translation>
    </message>
    <message id="includeAllProxies">
        <source>Include all proxies</source>
        <translation>Include all proxies</translation>
    </message>
    <message id="includeAllProxiesTip">
        <source>Import all proxies not containing proxy groups, additional proxy groups can be added below</source>
        <translation>Import all proxies not containing proxy groups, additional proxy groups can be added below</translation>
    </message>
    <message id="includeAllProxyProviders">
        <source>Include all proxy providers</source>
        <translation>Include all proxy providers</translation>
    </message>
    <message id="includeAllProxyProvidersTip">
        <source>When enabled, it will override the imported proxy providers</source>
        <translation>When enabled, it will override the imported proxy providers</translation>
    </message>
    <message id="excludeProxyFilter">
        <source>Exclude proxy filter</source>
        <translation>Exclude proxy filter</translation>
    </message>
    <message id="excludeType">
        <source>Exclude type</source>
        <translation>Exclude type</translation>
    </message>
    <message id="expectedStatus">
        <source>Expected status</source>
        <translation>Expected status</translation>
    </message>
    <message id="hideFromList">
        <source>Hide from list</source>
        <translation>Hide from list</translation>
    </message>
    <message id="icon">
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message id="iconRecords">
        <source>Icon records</source>
        <translation>Icon records</translation>
    </message>
    <message id="iconUrl">
        <source>Icon URL</source>
        <translation>Icon URL</translation>
    </message>
    <message id="noRecords">
        <source>No records</source>
        <translation>No records</translation>
    </message>
    <message id="maxFailedTimes">
        <source>Max failed times</source>
        <translation>Max failed times</translation>
    </message>
    <message id="proxyFilter">
        <source>Proxy filter</source>
        <translation>Proxy filter</translation>
    </message>
    <message id="proxyType">
        <source>Proxy type</source>
        <translation>Proxy type</translation>
    </message>
    <message id="selectProxies">
        <source>Select proxies</source>
        <translation>Select proxies</translation>
    </message>
    <message id="selectProxyProviders">
        <source>Select proxy providers</source>
        <translation>Select proxy providers</translation>
    </message>
    <message id="testInterval">
        <source>Test interval</source>
        <translation>Test interval</translation>
    </message>
    <message id="testWhenUsed">
        <source>Test when used</source>
        <translation>Test when used</translation>
    </message>
    <message id="disableUDP">
        <source>Disable UDP</source>
        <translation>Disable UDP</translation>
    </message>
    <message id="general">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="confirmDeleteProxyGroup">
        <source>Are you sure you want to delete the current proxy group?</source>
        <translation>Are you sure you want to delete the current proxy group?</translation>
    </message>
    <message id="confirmExitWindow">
        <source>Are you sure you want to exit the current window?</source>
        <translation>Are you sure you want to exit the current window?</translation>
    </message>
    <message id="dataChangedSave">
        <source>Data changes detected, do you want to save?</source>
        <translation>Data changes detected, do you want to save?</translation>
    </message>
    <message id="proxyDetectedAbnormal">
        <source>Detected selected proxies are abnormal</source>
        <translation>Detected selected proxies are abnormal</translation>
    </message>
    <message id="proxyGroupDetectedAbnormal">
        <source>Detected current proxy group is abnormal</source>
        <translation>Detected current proxy group is abnormal</translation>
    </message>
    <message id="proxyProviderDetectedAbnormal">
        <source>Detected selected proxy providers are abnormal</source>
        <translation>Detected selected proxy providers are abnormal</translation>
    </message>
    <message id="proxyGroupNameDuplicate">
        <source>Proxy group name is duplicate</source>
        <translation>Proxy group name is duplicate</translation>
    </message>
    <message id="proxyGroupNameEmpty">
        <source>Proxy group name cannot be empty</source>
        <translation>Proxy group name cannot be empty</translation>
    </message>
    <message id="inputProxyGroupName">
        <source>Input proxy group name</source>
        <translation>Input proxy group name</translation>
    </message>
    <message id="proxyProvidersEmpty">
        <source>Proxy providers is empty</source>
        <translation>Proxy providers is empty</translation>
    </message>
    <message id="proxyProvidersNotEmpty">
        <source>Proxy providers cannot be empty</source>
        <translation>Proxy providers cannot be empty</translation>
    </message>
    <message id="action">
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message id="addRule">
        <source>Add rule</source>
        <translation>Add rule</translation>
    </message>
    <message id="editRule">
        <source>Edit rule</source>
        <translation>Edit rule</translation>
    </message>
    <message id="ruleName">
        <source>Rule name</source>
        <translation>Rule name</translation>
    </message>
    <message id="ruleTarget">
        <source>Rule target</source>
        <translation>Rule target</translation>
    </message>
    <message id="ruleSet">
        <source>Rule set</source>
        <translation>Rule set</translation>
    </message>
    <message id="selectRuleSet">
        <source>Please select rule set</source>
        <translation>Please select rule set</translation>
    </message>
    <message id="subRule">
        <source>Sub rule</source>
        <translation>Sub rule</translation>
    </message>
    <message id="subRuleEmpty">
        <source>Sub rule is empty</source>
        <translation>Sub rule is empty</translation>
    </message>
    <message id="subRuleNotEmpty">
        <source>Sub rule cannot be empty</source>
        <translation>Sub rule cannot be empty</translation>
    </message>
    <message id="selectSubRule">
        <source>Please select sub rule</source>
        <translation>Please select sub rule</translation>
    </message>
    <message id="splitStrategy">
        <source>Split strategy</source>
        <translation>Split strategy</translation>
    </message>
    <message id="splitStrategyNotEmpty">
        <source>Split strategy cannot be empty</source>
        <translation>Split strategy cannot be empty</translation>
    </message>
    <message id="selectSplitStrategy">
        <source>Please select split strategy</source>
        <translation>Please select split strategy</translation>
    </message>
    <message id="basicInfo">
        <source>Basic info</source>
        <translation>Basic info</translation>
    </message>
    <message id="basicStrategy">
        <source>Basic strategy</source>
        <translation>Basic strategy</translation>
    </message>
    <message id="additionalParameters">
        <source>Additional parameters</source>
        <translation>Additional parameters</translation>
    </message>
    <message id="matchSourceIp">
        <source>Match source IP</source>
        <translation>Match source IP</translation>
    </message>
    <message id="noResolve">
        <source>No resolve IP</source>
        <translation>No resolve IP</translation>
    </message>
    <message id="noResolveHostname">
        <source>No resolve hostname</source>
        <translation>No resolve hostname</translation>
    </message>
    <message id="sourceIp">
        <source>Source IP</source>
        <translation>Source IP</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>Content</translation>
    </message>
    <message id="contentNotEmpty">
        <source>Content cannot be empty</source>
        <translation>Content cannot be empty</translation>
    </message>
    <message id="inputRuleContent">
        <source>Input rule content</source>
        <translation>Input rule content</translation>
    </message>
    <message id="ruleEmpty">
        <source>Rule is empty</source>
        <translation>Rule is empty</translation>
    </message>
    <message id="ruleActionDomainDesc">
        <source>Match full domain</source>
        <translation>Match full domain</translation>
    </message>
    <message id="ruleActionDomainSuffixDesc">
        <source>Match domain suffix</source>
        <translation>Match domain suffix</translation>
    </message>
    <message id="ruleActionDomainKeywordDesc">
        <source>Match domain keyword</source>
        <translation>Match domain keyword</translation>
    </message>
    <message id="ruleActionDomainRegexDesc">
        <source>Wildcard match, only supports * and ? wildcards</source>
        <translation>Wildcard match, only supports * and ? wildcards</translation>
    </message>
    <message id="ruleActionGeositeDesc">
        <source>Match domains within Geosite</source>
        <translation>Match domains within Geosite</translation>
    </message>
    <message id="ruleActionIpCidrDesc">
        <source>Match IP address range</source>
        <translation>Match IP address range</translation>
    </message>
    <message id="ruleActionIpCidr6Desc">
        <source>Match IP address range, IP-CIDR6 is just an alias</source>
        <translation>Match IP address range, IP-CIDR6 is just an alias</translation>
    </message>
    <message id="ruleActionIpSuffixDesc">
        <source>Match IP suffix range</source>
        <translation>Match IP suffix range</translation>
    </message>
    <message id="ruleActionIpAsnDesc">
        <source>Match IP's ASN</source>
        <translation>Match IP's ASN</translation>
    </message>
    <message id="ruleActionGeoipDesc">
        <source>Match IP's country code</source>
        <translation>Match IP's country code</translation>
    </message>
    <message id="ruleActionSrcGeoipDesc">
        <source>Match source IP's country code</source>
        <translation>Match source IP's country code</translation>
    </message>
    <message id="ruleActionSrcIpAsnDesc">
        <source>Match source IP's ASN</source>
        <translation>Match source IP's ASN</translation>
    </message>
    <message id="ruleActionSrcIpCidrDesc">
        <source>Match source IP address range</source>
        <translation>Match source IP address range</translation>
    </message>
    <message id="ruleActionSrcIpSuffixDesc">
        <source>Match source IP suffix range</source>
        <translation>Match source IP suffix range</translation>
    </message>
    <message id="ruleActionDstPortDesc">
        <source>Match request target port range</source>
        <translation>Match request target port range</translation>
    </message>
    <message id="ruleActionSrcPortDesc">
        <source>Match request source port range</source>
        <translation>Match request source port range</translation>
    </message>
    <message id="ruleActionInPortDesc">
        <source>Match inbound port</source>
        <translation>Match inbound port</translation>
    </message>
    <message id="ruleActionInTypeDesc">
        <source>Match inbound type</source>
        <translation>Match inbound type</translation>
    </message>
    <message id="ruleActionInUserDesc">
        <source>Match inbound username, supports multiple usernames separated by /</source>
        <translation>Match inbound username, supports multiple usernames separated by /</translation>
    </message>
    <message id="ruleActionInNameDesc">
        <source>Match inbound name</source>
        <translation>Match inbound name</translation>
    </message>
    <message id="ruleActionProcessPathDesc">
        <source>Match using full process path</source>
        <translation>Match using full process path</translation>
    </message>
    <message id="ruleActionProcessPathRegexDesc">
        <source>Match using process path regex</source>
        <translation>Match using process path regex</translation>
    </message>
    <message id="ruleActionProcessNameDesc">
        <source>Match using process name, matches package name on Android</source>
        <translation>Match using process name, matches package name on Android</translation>
    </message>
    <message id="ruleActionProcessNameRegexDesc">
        <source>Match using process name regex, matches package name on Android</source>
        <translation>Match using process name regex, matches package name on Android</translation>
    </message>
    <message id="ruleActionUidDesc">
        <source>Match Linux USER ID</source>
        <translation>Match Linux USER ID</translation>
    </message>
    <message id="ruleActionNetworkDesc">
        <source>Match TCP or UDP</source>
        <translation>Match TCP or UDP</translation>
    </message>
    <message id="ruleActionDscpDesc">
        <source>Match DSCP mark (tproxy udp inbound only)</source>
        <translation>Match DSCP mark (tproxy udp inbound only)</translation>
    </message>
    <message id="ruleActionRuleSetDesc">
        <source>Reference rule set, requires rule-providers configuration</source>
        <translation>Reference rule set, requires rule-providers configuration</translation>
    </message>
    <message id="ruleActionAndDesc">
        <source>Logical rule AND</source>
        <translation>Logical rule AND</translation>
    </message>
    <message id="ruleActionOrDesc">
        <source>Logical rule OR</source>
        <translation>Logical rule OR</translation>
    </message>
    <message id="ruleActionNotDesc">
        <source>Logical rule NOT</source>
        <translation>Logical rule NOT</translation>
    </message>
    <message id="ruleActionSubRuleDesc">
        <source>Match to sub-rule, pay attention to the use of parentheses</source>
        <translation>Match to sub-rule, pay attention to the use of parentheses</translation>
    </message>
    <message id="ruleActionMatchDesc">
        <source>Match all requests, no conditions needed</source>
        <translation>Match all requests, no conditions needed</translation>
    </message>
    <message id="hostedHome">
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="hostedDesktopOverview">
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="hostedDesktopOverviewDesc">
        <source>Connection, proxy strategy, and live network status</source>
        <translation>Connection, proxy strategy, and live network status</translation>
    </message>
    <message id="hostedDesktopWorkspace">
        <source>Workspace</source>
        <translation>Workspace</translation>
    </message>
    <message id="hostedDesktopNodesDesc">
        <source>Choose a route and test its latency</source>
        <translation>Choose a route and test its latency</translation>
    </message>
    <message id="hostedDesktopStoreDesc">
        <source>Choose the plan that suits you</source>
        <translation>Choose the plan that suits you</translation>
    </message>
    <message id="hostedDesktopAccountDesc">
        <source>Manage your plan, balance, and orders</source>
        <translation>Manage your plan, balance, and orders</translation>
    </message>
    <message id="hostedDesktopInviteDesc">
        <source>Manage invite codes, commissions, and invite history</source>
        <translation>Manage invite codes, commissions, and invite history</translation>
    </message>
    <message id="hostedDesktopSupport">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message id="hostedDesktopSupportDesc">
        <source>Chat, tickets, and official information</source>
        <translation>Chat, tickets, and official information</translation>
    </message>
    <message id="hostedDesktopPreferencesDesc">
        <source>Appearance, network, and app behavior</source>
        <translation>Appearance, network, and app behavior</translation>
    </message>
    <message id="hostedDesktopOpenWebsiteHint">
        <source>The website will open in your default browser.</source>
        <translation>The website will open in your default browser.</translation>
    </message>
    <message id="hostedOfficialWebsite">
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message id="hostedOnlineStore">
        <source>Online store</source>
        <translation>Online store</translation>
    </message>
    <message id="hostedNoticeCenter">
        <source>Announcements</source>
        <translation>Announcements</translation>
    </message>
    <message id="hostedPreferences">
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message id="hostedPreferencesDesc">
        <source>Language | Theme</source>
        <translation>Language | Theme</translation>
    </message>
    <message id="hostedBasicSettings">
        <source>Basic settings</source>
        <translation>Basic settings</translation>
    </message>
    <message id="hostedBasicSettingsDesc">
        <source>TUN | Port | IPv6 | LAN | Latency</source>
        <translation>TUN | Port | IPv6 | LAN | Latency</translation>
    </message>
    <message id="hostedSupportSubtitle">
        <source>Our support team is always ready to help</source>
        <translation>Our support team is always ready to help</translation>
    </message>
    <message id="hostedAccountCenter">
        <source>Account center</source>
        <translation>Account center</translation>
    </message>
    <message id="hostedTicketSupport">
        <source>Ticket support</source>
        <translation>Ticket support</translation>
    </message>
    <message id="hostedCustomerService">
        <source>Customer service</source>
        <translation>Customer service</translation>
    </message>
    <message id="hostedInviteFriends">
        <source>Invite friends</source>
        <translation>Invite friends</translation>
    </message>
    <message id="hostedDesktopConnectionMode">
        <source>Connection mode</source>
        <translation>Connection mode</translation>
    </message>
    <message id="hostedDesktopConnectionStatus">
        <source>Connection status</source>
        <translation>Connection status</translation>
    </message>
    <message id="hostedDesktopCurrentRoute">
        <source>Current proxy route</source>
        <translation>Current proxy route</translation>
    </message>
    <message id="hostedDesktopGlobalMode">
        <source>Global mode</source>
        <translation>Global mode</translation>
    </message>
    <message id="hostedDesktopGlobalModeHint">
        <source>Proxy all traffic</source>
        <translation>Proxy all traffic</translation>
    </message>
    <message id="hostedDesktopSmartRouting">
        <source>Smart split</source>
        <translation>Smart split</translation>
    </message>
    <message id="hostedDesktopSmartRoutingHint">
        <source>Proxy international traffic only</source>
        <translation>Proxy international traffic only</translation>
    </message>
    <message id="hostedGlobalMode">
        <source>Global mode</source>
        <translation>Global mode</translation>
    </message>
    <message id="hostedRuleModeHint">
        <source>Route by rules (recommended)</source>
        <translation>Route by rules (recommended)</translation>
    </message>
    <message id="hostedDesktopRealtimeNetwork">
        <source>Live network</source>
        <translation>Live network</translation>
    </message>
    <message id="hostedDesktopUpload">
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message id="hostedDesktopDownload">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="hostedTapToConnect">
        <source>Click the button to connect</source>
        <translation>Click the button to connect</translation>
    </message>
    <message id="hostedConnectionVerified">
        <source>Connected. Device traffic is now protected</source>
        <translation>Connected. Device traffic is now protected</translation>
    </message>
    <message id="hostedCoreUnavailable">
        <source>Proxy core is not ready</source>
        <translation>Proxy core is not ready</translation>
    </message>
    <message id="hostedCoreRetryHint">
        <source>Click Connect to retry. If the problem persists, restart the app.</source>
        <translation>Click Connect to retry. If the problem persists, restart the app.</translation>
    </message>
    <message id="hostedPlanQuerying">
        <source>Checking your plan. Please wait.</source>
        <translation>Checking your plan. Please wait.</translation>
    </message>
    <message id="hostedWaitForNodesBeforeConnect">
        <source>Please wait until nodes are ready before connecting</source>
        <translation>Please wait until nodes are ready before connecting</translation>
    </message>
    <message id="hostedServiceUnavailable">
        <source>Service unavailable. Check your account.</source>
        <translation>Service unavailable. Check your account.</translation>
    </message>
    <message id="hostedConnectionNodeUnavailable">
        <source>The selected node is unavailable. Choose another node and try again</source>
        <translation>The selected node is unavailable. Choose another node and try again</translation>
    </message>
    <message id="hostedConnectionSystemProxyUnavailable">
        <source>The system proxy did not take over device traffic. Check proxy permissions and try again</source>
        <translation>The system proxy did not take over device traffic. Check proxy permissions and try again</translation>
    </message>
    <message id="hostedConnectionTrafficUnavailable">
        <source>Device traffic did not pass through the proxy. Check the capture settings and try again</source>
        <translation>Device traffic did not pass through the proxy. Check the capture settings and try again</translation>
    </message>
    <message id="hostedConnectionTunUnavailable">
        <source>TUN did not take over device traffic. Check permissions and try again</source>
        <translation>TUN did not take over device traffic. Check permissions and try again</translation>
    </message>
    <message id="hostedDesktopRoutes">
        <source>Routes</source>
        <translation>Routes</translation>
    </message>
    <message id="hostedNodeList">
        <source>Node list</source>
        <translation>Node list</translation>
    </message>
    <message id="hostedNoAvailableNodes">
        <source>No available nodes</source>
        <translation>No available nodes</translation>
    </message>
    <message id="hostedNodeConnectFailed">
        <source>Connection failed. Please try again later</source>
        <translation>Connection failed. Please try again later</translation>
    </message>
    <message id="hostedNodeFetchFailed">
        <source>Failed to get nodes. Open the node list to refresh</source>
        <translation>Failed to get nodes. Open the node list to refresh</translation>
    </message>
    <message id="hostedNodeRefreshFailed">
        <source>Refresh failed. The last working nodes are still in use</source>
        <translation>Refresh failed. The last working nodes are still in use</translation>
    </message>
    <message id="hostedOperationSuccess">
        <source>Operation successful</source>
        <translation>Operation successful</translation>
    </message>
    <message id="hostedSignIn">
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message id="hostedSignInNow">
        <source>Sign in now</source>
        <translation>Sign in now</translation>
    </message>
    <message id="hostedSignUp">
        <source>Create account</source>
        <translation>Create account</translation>
    </message>
    <message id="hostedHaveAccount">
        <source>Already have an account?</source>
        <translation>Already have an account?</translation>
    </message>
    <message id="hostedCreateAccountHint">
        <source>Enter your details to create an account</source>
        <translation>Enter your details to create an account</translation>
    </message>
    <message id="hostedEmail">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="hostedEmailVerificationCode">
        <source>Email verification code</source>
        <translation>Email verification code</translation>
    </message>
    <message id="hostedSendCode">
        <source>Send code</source>
        <translation>Send code</translation>
    </message>
    <message id="hostedCodeSent">
        <source>Verification code sent</source>
        <translation>Verification code sent</translation>
    </message>
    <message id="hostedConfirmPassword">
        <source>Confirm password</source>
        <translation>Confirm password</translation>
    </message>
    <message id="hostedPasswordAtLeast8">
        <source>at least 8 characters</source>
        <translation>at least 8 characters</translation>
    </message>
    <message id="hostedPasswordTooShort">
        <source>Password must be at least 8 characters</source>
        <translation>Password must be at least 8 characters</translation>
    </message>
    <message id="hostedPasswordsDoNotMatch">
        <source>Passwords do not match</source>
        <translation>Passwords do not match</translation>
    </message>
    <message id="hostedResetPassword">
        <source>Reset password</source>
        <translation>Reset password</translation>
    </message>
    <message id="hostedPasswordResetDone">
        <source>Password reset. Sign in with your new password.</source>
        <translation>Password reset. Sign in with your new password.</translation>
    </message>
    <message id="hostedRecaptchaRequired">
        <source>This site requires a browser verification. Complete registration or password reset in the web account center.</source>
        <translation>This site requires a browser verification. Complete registration or password reset in the web account center.</translation>
    </message>
    <message id="hostedInvitationCode">
        <source>Invitation code (optional)</source>
        <translation>Invitation code (optional)</translation>
    </message>
    <message id="hostedRetry">
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="hostedDesktopLoginAccount">
        <source>Signed-in account</source>
        <translation>Signed-in account</translation>
    </message>
    <message id="hostedDesktopOrdersAccount">
        <source>Orders &amp; account</source>
        <translation>Orders &amp; account</translation>
    </message>
    <message id="hostedDesktopOrderRecords">
        <source>Order history</source>
        <translation>Order history</translation>
    </message>
    <message id="hostedDesktopPurchaseRenew">
        <source>Buy / renew</source>
        <translation>Buy / renew</translation>
    </message>
    <message id="hostedDesktopPlanTraffic">
        <source>Plan &amp; traffic</source>
        <translation>Plan &amp; traffic</translation>
    </message>
    <message id="hostedDesktopAccountBalance">
        <source>Account balance</source>
        <translation>Account balance</translation>
    </message>
    <message id="hostedOrders">
        <source>My orders</source>
        <translation>My orders</translation>
    </message>
    <message id="hostedNoSubscription">
        <source>No active subscription</source>
        <translation>No active subscription</translation>
    </message>
    <message id="hostedLogout">
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message id="hostedStoreEmpty">
        <source>No plans are currently available</source>
        <translation>No plans are currently available</translation>
    </message>
    <message id="hostedPlanSoldOut">
        <source>Sold out</source>
        <translation>Sold out</translation>
    </message>
    <message id="hostedPlanMonth">
        <source>Monthly</source>
        <translation>Monthly</translation>
    </message>
    <message id="hostedPlanQuarter">
        <source>Quarterly</source>
        <translation>Quarterly</translation>
    </message>
    <message id="hostedPlanHalfYear">
        <source>Half-year</source>
        <translation>Half-year</translation>
    </message>
    <message id="hostedPlanYear">
        <source>Yearly</source>
        <translation>Yearly</translation>
    </message>
    <message id="hostedPlanTwoYears">
        <source>Two years</source>
        <translation>Two years</translation>
    </message>
    <message id="hostedPlanThreeYears">
        <source>Three years</source>
        <translation>Three years</translation>
    </message>
    <message id="hostedPlanOneTime">
        <source>One-time</source>
        <translation>One-time</translation>
    </message>
    <message id="hostedInviteOverview">
        <source>Overview</source>
        <translation>Overview</translation>
    </message>
    <message id="hostedMyInvites">
        <source>My invites</source>
        <translation>My invites</translation>
    </message>
    <message id="hostedInvitedUsers">
        <source>Invited users</source>
        <translation>Invited users</translation>
    </message>
    <message id="hostedInviteCode">
        <source>Invitation code</source>
        <translation>Invitation code</translation>
    </message>
    <message id="hostedInviteCodeHint">
        <source>Click to select · Double-click to copy</source>
        <translation>Click to select · Double-click to copy</translation>
    </message>
    <message id="hostedGenerateInviteCode">
        <source>Generate new invitation code</source>
        <translation>Generate new invitation code</translation>
    </message>
    <message id="hostedInviteLink">
        <source>Invitation link</source>
        <translation>Invitation link</translation>
    </message>
    <message id="hostedCopyInviteLink">
        <source>Copy invitation link</source>
        <translation>Copy invitation link</translation>
    </message>
    <message id="hostedInviteLinkCopied">
        <source>Invitation link copied</source>
        <translation>Invitation link copied</translation>
    </message>
    <message id="hostedCommissionActions">
        <source>Commission</source>
        <translation>Commission</translation>
    </message>
    <message id="hostedCommissionRate">
        <source>Commission rate</source>
        <translation>Commission rate</translation>
    </message>
    <message id="hostedCommissionRecords">
        <source>Records</source>
        <translation>Records</translation>
    </message>
    <message id="hostedNoCommissionRecords">
        <source>No commission records</source>
        <translation>No commission records</translation>
    </message>
    <message id="hostedCurrentBalance">
        <source>Current balance</source>
        <translation>Current balance</translation>
    </message>
    <message id="hostedAvailableCommission">
        <source>Available commission</source>
        <translation>Available commission</translation>
    </message>
    <message id="hostedPendingCommission">
        <source>Pending commission</source>
        <translation>Pending commission</translation>
    </message>
    <message id="hostedTotalCommission">
        <source>Total commission</source>
        <translation>Total commission</translation>
    </message>
    <message id="hostedCommissionTransfer">
        <source>Transfer commission</source>
        <translation>Transfer commission</translation>
    </message>
    <message id="hostedCommissionTransferHint">
        <source>Transfer commission to your balance for plan purchases</source>
        <translation>Transfer commission to your balance for plan purchases</translation>
    </message>
    <message id="hostedTransferAmount">
        <source>Transfer amount</source>
        <translation>Transfer amount</translation>
    </message>
    <message id="hostedTransferNow">
        <source>Transfer now</source>
        <translation>Transfer now</translation>
    </message>
    <message id="hostedConfirmTransfer">
        <source>Confirm transfer</source>
        <translation>Confirm transfer</translation>
    </message>
    <message id="hostedCommissionWithdraw">
        <source>Withdraw commission</source>
        <translation>Withdraw commission</translation>
    </message>
    <message id="hostedCommissionWithdrawHint">
        <source>Withdraw commission to a third-party account</source>
        <translation>Withdraw commission to a third-party account</translation>
    </message>
    <message id="hostedWithdrawMethod">
        <source>Withdrawal method</source>
        <translation>Withdrawal method</translation>
    </message>
    <message id="hostedNoWithdrawMethods">
        <source>No withdrawal methods are configured</source>
        <translation>No withdrawal methods are configured</translation>
    </message>
    <message id="hostedWithdrawAccount">
        <source>Withdrawal account</source>
        <translation>Withdrawal account</translation>
    </message>
    <message id="hostedWithdrawAccountRequired">
        <source>Enter a withdrawal account</source>
        <translation>Enter a withdrawal account</translation>
    </message>
    <message id="hostedAmountInvalid">
        <source>Enter a valid amount</source>
        <translation>Enter a valid amount</translation>
    </message>
    <message id="hostedApplyWithdraw">
        <source>Apply for withdrawal</source>
        <translation>Apply for withdrawal</translation>
    </message>
    <message id="hostedConfirmWithdraw">
        <source>Confirm withdrawal</source>
        <translation>Confirm withdrawal</translation>
    </message>
    <message id="hostedNewTicket">
        <source>Submit new ticket</source>
        <translation>Submit new ticket</translation>
    </message>
    <message id="hostedSubmitNewTicket">
        <source>Submit new ticket</source>
        <translation>Submit new ticket</translation>
    </message>
    <message id="hostedSubmitTicket">
        <source>Submit ticket</source>
        <translation>Submit ticket</translation>
    </message>
    <message id="hostedNoTickets">
        <source>No tickets</source>
        <translation>No tickets</translation>
    </message>
    <message id="hostedNoTicketsHint">
        <source>Need help? Submit a ticket below</source>
        <translation>Need help? Submit a ticket below</translation>
    </message>
    <message id="hostedTicketQuestion">
        <source>Briefly describe your issue</source>
        <translation>Briefly describe your issue</translation>
    </message>
    <message id="hostedTicketDescription">
        <source>Describe your issue in detail...</source>
        <translation>Describe your issue in detail...</translation>
    </message>
    <message id="hostedTicketFieldsRequired">
        <source>Enter a subject and detailed description</source>
        <translation>Enter a subject and detailed description</translation>
    </message>
    <message id="hostedTicketPriority">
        <source>Priority</source>
        <translation>Priority</translation>
    </message>
    <message id="hostedTicketPriorityNormal">
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message id="hostedTicketPriorityUrgent">
        <source>Urgent</source>
        <translation>Urgent</translation>
    </message>
    <message id="hostedTicketPriorityVeryUrgent">
        <source>Very urgent</source>
        <translation>Very urgent</translation>
    </message>
    <message id="hostedTicketSubmitted">
        <source>Ticket submitted</source>
        <translation>Ticket submitted</translation>
    </message>
    <message id="hostedTicketOpen">
        <source>In progress</source>
        <translation>In progress</translation>
    </message>
    <message id="hostedTicketReplied">
        <source>Replied</source>
        <translation>Replied</translation>
    </message>
    <message id="hostedTicketClosed">
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
    <message id="hostedNoNotices">
        <source>No announcements</source>
        <translation>No announcements</translation>
    </message>
    <message id="hostedNoNoticesHint">
        <source>No announcements have been published yet</source>
        <translation>No announcements have been published yet</translation>
    </message>
    <message id="hostedNoticeDetails">
        <source>Announcement details</source>
        <translation>Announcement details</translation>
    </message>
    <message id="hostedPublishedAt">
        <source>Published</source>
        <translation>Published</translation>
    </message>
    <message id="hostedCurrentVersion">
        <source>Current version</source>
        <translation>Current version</translation>
    </message>
    <message id="hostedLatestVersion">
        <source>Latest version</source>
        <translation>Latest version</translation>
    </message>
    <message id="hostedUpdateCheckUnavailable">
        <source>Unable to check for updates right now. Please try again later.</source>
        <translation>Unable to check for updates right now. Please try again later.</translation>
    </message>
    <message id="hostedEmbeddedLoadFailed">
        <source>Unable to load this page. Check your connection and try again.</source>
        <translation>Unable to load this page. Check your connection and try again.</translation>
    </message>
    <message id="hostedEmbeddedOnlyHttps">
        <source>For your security, only secure HTTPS pages can be opened here</source>
        <translation>For your security, only secure HTTPS pages can be opened here</translation>
    </message>
    <message id="hostedWebViewHttpsOnly">
        <source>Only secure HTTPS pages are supported</source>
        <translation>Only secure HTTPS pages are supported</translation>
    </message>
    <message id="hostedEmbeddedUnsupported">
        <source>Embedded web pages are not supported on this platform</source>
        <translation>Embedded web pages are not supported on this platform</translation>
    </message>
    <message id="hostedLegacyWindowsWebViewUnsupported">
        <source>This Windows version does not support in-app web pages. VPN and other client features remain available.</source>
        <translation>This Windows version does not support in-app web pages. VPN and other client features remain available.</translation>
    </message>
    <message id="hostedWebView2RuntimeMissing">
        <source>Microsoft Edge WebView2 Runtime is missing. Install or repair it, then try again.</source>
        <translation>Microsoft Edge WebView2 Runtime is missing. Install or repair it, then try again.</translation>
    </message>
    <message id="hostedOpenInDefaultBrowser">
        <source>Open in default browser</source>
        <translation>Open in default browser</translation>
    </message>
    <message id="hostedLandingProxy">
        <source>Landing proxy</source>
        <translation>Landing proxy</translation>
    </message>
    <message id="hostedLandingProxyDesc">
        <source>Chained proxy · custom SOCKS/HTTP exit</source>
        <translation>Chained proxy · custom SOCKS/HTTP exit</translation>
    </message>
    <message id="hostedAddLandingProxy">
        <source>Add landing proxy</source>
        <translation>Add landing proxy</translation>
    </message>
    <message id="hostedEditLandingProxy">
        <source>Edit landing proxy</source>
        <translation>Edit landing proxy</translation>
    </message>
    <message id="hostedLandingProxyEmpty">
        <source>No landing proxy yet</source>
        <translation>No landing proxy yet</translation>
    </message>
    <message id="hostedLandingProxyEmptyDesc">
        <source>Add a SOCKS/HTTP exit below</source>
        <translation>Add a SOCKS/HTTP exit below</translation>
    </message>
    <message id="hostedLandingProxyEnabled">
        <source>Enable landing proxy</source>
        <translation>Enable landing proxy</translation>
    </message>
    <message id="hostedLandingProxyEnabledDesc">
        <source>Route airport traffic through the selected landing proxy</source>
        <translation>Route airport traffic through the selected landing proxy</translation>
    </message>
    <message id="hostedLandingProxyServer">
        <source>Server address</source>
        <translation>Server address</translation>
    </message>
    <message id="hostedLandingProxyInvalidServer">
        <source>Enter a valid server address</source>
        <translation>Enter a valid server address</translation>
    </message>
    <message id="hostedLandingProxyInvalidPort">
        <source>Port must be between 1 and 65535</source>
        <translation>Port must be between 1 and 65535</translation>
    </message>
    <message id="hostedLandingProxyUsernameOptional">
        <source>Username (optional)</source>
        <translation>Username (optional)</translation>
    </message>
    <message id="hostedLandingProxyPasswordOptional">
        <source>Password (optional)</source>
        <translation>Password (optional)</translation>
    </message>
    <message id="hostedLandingProxyUdp">
        <source>Enable UDP</source>
        <translation>Enable UDP</translation>
    </message>
    <message id="hostedLandingProxyUdpTip">
        <source>SOCKS5 only. Both the airport node and landing server must support UDP.</source>
        <translation>SOCKS5 only. Both the airport node and landing server must support UDP.</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeTitle">
        <source>Entry node type restrictions</source>
        <translation>Entry node type restrictions</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeDesc">
        <source>The landing proxy dials through an airport node as its entry. Use VMess, Shadowsocks, Trojan, or VLESS (ws/tcp). Do not use Hysteria2, TUIC, WireGuard, Reality, or ShadowTLS; these UDP or TLS-camouflage protocols do not support chained dialing and may leave the device offline.</source>
        <translation>The landing proxy dials through an airport node as its entry. Use VMess, Shadowsocks, Trojan, or VLESS (ws/tcp). Do not use Hysteria2, TUIC, WireGuard, Reality, or ShadowTLS; these UDP or TLS-camouflage protocols do not support chained dialing and may leave the device offline.</translation>
    </message>
    <message id="hostedLandingProxySaved">
        <source>Landing proxy saved and applied</source>
        <translation>Landing proxy saved and applied</translation>
    </message>
    <message id="hostedLandingProxyRemoveConfirm">
        <source>Remove the landing proxy and restore the original subscription routing?</source>
        <translation>Remove the landing proxy and restore the original subscription routing?</translation>
    </message>
    <message id="hostedLandingProxyRemoved">
        <source>Landing proxy removed</source>
        <translation>Landing proxy removed</translation>
    </message>
    <message id="hostedDesktopProxyPortDesc">
        <source>HTTP/SOCKS local mixed proxy port</source>
        <translation>HTTP/SOCKS local mixed proxy port</translation>
    </message>
    <message id="hostedProxyPortUpdateFailed">
        <source>Unable to switch the proxy port. The previous port remains active.</source>
        <translation>Unable to switch the proxy port. The previous port remains active.</translation>
    </message>
    <message id="hostedDebugCleared">
        <source>Debug logs cleared</source>
        <translation>Debug logs cleared</translation>
    </message>
    <message id="hostedActive">
        <source>Active</source>
        <translation>Active</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedBasedOnVarnel">
        <source>Lumeri is based on a modified Varnel</source>
        <translation>Lumeri is based on a modified Varnel</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedClearDebug">
        <source>Clear debug...</source>
        <translation>Clear debug...</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopAdminPending">
        <source>Waiting for administrator approval</source>
        <translation>Waiting for administrator approval</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopCaptureMethod">
        <source>Traffic capture</source>
        <translation>Traffic capture</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopCurrentPlan">
        <source>Current plan</source>
        <translation>Current plan</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopGlobalHint">
        <source>Send all traffic through the global proxy</source>
        <translation>Send all traffic through the global proxy</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopProxyStrategy">
        <source>Proxy strategy</source>
        <translation>Proxy strategy</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopRuleHint">
        <source>Route intelligently by rule</source>
        <translation>Route intelligently by rule</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopSelectCapture">
        <source>Choose a traffic capture method</source>
        <translation>Choose a traffic capture method</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopTunActive">
        <source>TUN mode is active</source>
        <translation>TUN mode is active</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedDesktopTunMode">
        <source>TUN mode</source>
        <translation>TUN mode</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedExpiresAt">
        <source>Expires</source>
        <translation>Expires</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedExportDebug">
        <source>Export debug...</source>
        <translation>Export debug...</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedLandingProxyIntro">
        <source>When enabled, the main proxy traffic in rule mode uses the selected airport node first and then the landing server. Disabling it restores the original subscription config.</source>
        <translation>When enabled, the main proxy traffic in rule mode uses the selected airport node first and then the landing server. Disabling it restores the original subscription config.</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedLandingProxyProtocol">
        <source>Protocol</source>
        <translation>Protocol</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedNotices">
        <source>Notices</source>
        <translation>Notices</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedPackageTraffic">
        <source>Plan traffic</source>
        <translation>Plan traffic</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedPlanBuy">
        <source>Subscribe now</source>
        <translation>Subscribe now</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedPlanUnlimited">
        <source>Unlimited</source>
        <translation>Unlimited</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedRemaining">
        <source>Remaining</source>
        <translation>Remaining</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedSyncSubscription">
        <source>Sync subscription</source>
        <translation>Sync subscription</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedThanksVarnel">
        <source>Thanks to Varnel</source>
        <translation>Thanks to Varnel</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="application">
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message id="applicationDesc">
        <source>Modify application related settings</source>
        <translation>Modify application related settings</translation>
    </message>
    <message id="basicConfig">
        <source>Basic configuration</source>
        <translation>Basic configuration</translation>
    </message>
    <message id="basicConfigDesc">
        <source>Modify the basic configuration globally</source>
        <translation>Modify the basic configuration globally</translation>
    </message>
    <message id="advancedConfig">
        <source>Advanced configuration</source>
        <translation>Advanced configuration</translation>
    </message>
    <message id="advancedConfigDesc">
        <source>Provide diverse configuration options</source>
        <translation>Provide diverse configuration options</translation>
    </message>
    <message id="autoLaunch">
        <source>Auto launch</source>
        <translation>Auto launch</translation>
    </message>
    <message id="autoLaunchDesc">
        <source>Auto launch with the system</source>
        <translation>Auto launch with the system</translation>
    </message>
    <message id="silentLaunch">
        <source>SilentLaunch</source>
        <translation>SilentLaunch</translation>
    </message>
    <message id="silentLaunchDesc">
        <source>Start in the background</source>
        <translation>Start in the background</translation>
    </message>
    <message id="minimizeOnExit">
        <source>Minimize on exit</source>
        <translation>Minimize on exit</translation>
    </message>
    <message id="minimizeOnExitDesc">
        <source>Modify the default system exit event</source>
        <translation>Modify the default system exit event</translation>
    </message>
    <message id="autoCheckUpdate">
        <source>Auto check updates</source>
        <translation>Auto check updates</translation>
    </message>
    <message id="autoCheckUpdateDesc">
        <source>Auto check for updates when the app starts</source>
        <translation>Auto check for updates when the app starts</translation>
    </message>
    <message id="autoRun">
        <source>AutoRun</source>
        <translation>AutoRun</translation>
    </message>
    <message id="autoRunDesc">
        <source>Auto run when the application is opened</source>
        <translation>Auto run when the application is opened</translation>
    </message>
    <message id="tabAnimation">
        <source>Tab animation</source>
        <translation>Tab animation</translation>
    </message>
    <message id="tabAnimationDesc">
        <source>Effective only in mobile view</source>
        <translation>Effective only in mobile view</translation>
    </message>
    <message id="autoCloseConnections">
        <source>Auto close connections</source>
        <translation>Auto close connections</translation>
    </message>
    <message id="autoCloseConnectionsDesc">
        <source>Auto close connections after change node</source>
        <translation>Auto close connections after change node</translation>
    </message>
    <message id="onlyStatisticsProxy">
        <source>Only statistics proxy</source>
        <translation>Only statistics proxy</translation>
    </message>
    <message id="onlyStatisticsProxyDesc">
        <source>When turned on, only statistics proxy traffic</source>
        <translation>When turned on, only statistics proxy traffic</translation>
    </message>
    <message id="logcat">
        <source>Logcat</source>
        <translation>Logcat</translation>
    </message>
    <message id="logcatDesc">
        <source>Disabling will hide the log entry</source>
        <translation>Disabling will hide the log entry</translation>
    </message>
    <message id="copyEnvVar">
        <source>Copying environment variables</source>
        <translation>Copying environment variables</translation>
    </message>
    <message id="network">
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message id="networkDesc">
        <source>Modify network-related settings</source>
        <translation>Modify network-related settings</translation>
    </message>
    <message id="systemProxy">
        <source>System proxy</source>
        <translation>System proxy</translation>
    </message>
    <message id="systemProxyDesc">
        <source>Attach HTTP proxy to VpnService</source>
        <translation>Attach HTTP proxy to VpnService</translation>
    </message>
    <message id="systemProxyPartlyRestored">
        <source>Some of your earlier system proxy settings could not be read; those were reset to their defaults.</source>
        <translation>Some of your earlier system proxy settings could not be read; those were reset to their defaults.</translation>
    </message>
    <message id="systemProxySwitchedOff">
        <source>Your earlier system proxy settings could not be read, so the system proxy was switched off.</source>
        <translation>Your earlier system proxy settings could not be read, so the system proxy was switched off.</translation>
    </message>
    <message id="tun">
        <source>TUN</source>
        <translation>TUN</translation>
    </message>
    <message id="tunDesc">
        <source>only effective in administrator mode</source>
        <translation>only effective in administrator mode</translation>
    </message>
    <message id="vpnEnableDesc">
        <source>Auto routes all system traffic through VpnService</source>
        <translation>Auto routes all system traffic through VpnService</translation>
    </message>
    <message id="stackMode">
        <source>Stack mode</source>
        <translation>Stack mode</translation>
    </message>
    <message id="allowLan">
        <source>AllowLan</source>
        <translation>AllowLan</translation>
    </message>
    <message id="allowLanDesc">
        <source>Allow access proxy through the LAN</source>
        <translation>Allow access proxy through the LAN</translation>
    </message>
    <message id="bypassDomain">
        <source>Bypass domain</source>
        <translation>Bypass domain</translation>
    </message>
    <message id="bypassDomainDesc">
        <source>Only takes effect when the system proxy is enabled</source>
        <translation>Only takes effect when the system proxy is enabled</translation>
    </message>
    <message id="mixedPort">
        <source>Mixed Port</source>
        <translation>Mixed Port</translation>
    </message>
    <message id="socksPort">
        <source>Socks Port</source>
        <translation>Socks Port</translation>
    </message>
    <message id="redirPort">
        <source>Redir Port</source>
        <translation>Redir Port</translation>
    </message>
    <message id="tproxyPort">
        <source>Tproxy Port</source>
        <translation>Tproxy Port</translation>
    </message>
    <message id="port">
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message id="proxyPort">
        <source>ProxyPort</source>
        <translation>ProxyPort</translation>
    </message>
    <message id="portConflictTip">
        <source>Please enter a different port</source>
        <translation>Please enter a different port</translation>
    </message>
    <message id="ipv6Desc">
        <source>When turned on it will be able to receive IPv6 traffic</source>
        <translation>When turned on it will be able to receive IPv6 traffic</translation>
    </message>
    <message id="unifiedDelay">
        <source>Unified delay</source>
        <translation>Unified delay</translation>
    </message>
    <message id="unifiedDelayDesc">
        <source>Remove extra delays such as handshaking</source>
        <translation>Remove extra delays such as handshaking</translation>
    </message>
    <message id="tcpConcurrent">
        <source>TCP concurrent</source>
        <translation>TCP concurrent</translation>
    </message>
    <message id="tcpConcurrentDesc">
        <source>Enabling it will allow TCP concurrency</source>
        <translation>Enabling it will allow TCP concurrency</translation>
    </message>
    <message id="findProcessMode">
        <source>Find process</source>
        <translation>Find process</translation>
    </message>
    <message id="findProcessModeDesc">
        <source>There is a certain performance loss after opening</source>
        <translation>There is a certain performance loss after opening</translation>
    </message>
    <message id="externalController">
        <source>ExternalController</source>
        <translation>ExternalController</translation>
    </message>
    <message id="externalControllerDesc">
        <source>Once enabled, the Clash kernel can be controlled on port 9090</source>
        <translation>Once enabled, the Clash kernel can be controlled on port 9090</translation>
    </message>
    <message id="userAgent">
        <source>User-Agent</source>
        <translation>User-Agent</translation>
    </message>
    <message id="keepAliveIntervalDesc">
        <source>Tcp keep alive interval</source>
        <translation>Tcp keep alive interval</translation>
    </message>
    <message id="interval">
        <source>Interval</source>
        <translation>Interval</translation>
    </message>
    <message id="seconds">
        <source>Seconds</source>
        <translation>Seconds</translation>
    </message>
    <message id="testUrl">
        <source>Test url</source>
        <translation>Test url</translation>
    </message>
    <message id="logLevel">
        <source>LogLevel</source>
        <translation>LogLevel</translation>
    </message>
    <message id="geodataLoader">
        <source>Geo Low Memory Mode</source>
        <translation>Geo Low Memory Mode</translation>
    </message>
    <message id="geodataLoaderDesc">
        <source>Enabling will use the Geo low memory loader</source>
        <translation>Enabling will use the Geo low memory loader</translation>
    </message>
    <message id="system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="dnsDesc">
        <source>Update DNS related settings</source>
        <translation>Update DNS related settings</translation>
    </message>
    <message id="dnsMode">
        <source>DNS mode</source>
        <translation>DNS mode</translation>
    </message>
    <message id="status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="statusDesc">
        <source>System DNS will be used when turned off</source>
        <translation>System DNS will be used when turned off</translation>
    </message>
    <message id="appendSystemDns">
        <source>Append System DNS</source>
        <translation>Append System DNS</translation>
    </message>
    <message id="appendSystemDnsTip">
        <source>Forcefully append system DNS to the configuration</source>
        <translation>Forcefully append system DNS to the configuration</translation>
    </message>
    <message id="defaultNameserver">
        <source>Default nameserver</source>
        <translation>Default nameserver</translation>
    </message>
    <message id="defaultNameserverDesc">
        <source>For resolving DNS server</source>
        <translation>For resolving DNS server</translation>
    </message>
    <message id="nameserver">
        <source>Nameserver</source>
        <translation>Nameserver</translation>
    </message>
    <message id="nameserverDesc">
        <source>For resolving domain</source>
        <translation>For resolving domain</translation>
    </message>
    <message id="nameserverPolicy">
        <source>Nameserver policy</source>
        <translation>Nameserver policy</translation>
    </message>
    <message id="nameserverPolicyDesc">
        <source>Specify the corresponding nameserver policy</source>
        <translation>Specify the corresponding nameserver policy</translation>
    </message>
    <message id="proxyNameserver">
        <source>Proxy nameserver</source>
        <translation>Proxy nameserver</translation>
    </message>
    <message id="proxyNameserverDesc">
        <source>Domain for resolving proxy nodes</source>
        <translation>Domain for resolving proxy nodes</translation>
    </message>
    <message id="fakeipFilter">
        <source>Fakeip filter</source>
        <translation>Fakeip filter</translation>
    </message>
    <message id="fakeipRange">
        <source>Fakeip range</source>
        <translation>Fakeip range</translation>
    </message>
    <message id="fallback">
        <source>Fallback</source>
        <translation>Fallback</translation>
    </message>
    <message id="fallbackDesc">
        <source>Generally use offshore DNS</source>
        <translation>Generally use offshore DNS</translation>
    </message>
    <message id="fallbackFilter">
        <source>Fallback filter</source>
        <translation>Fallback filter</translation>
    </message>
    <message id="useHosts">
        <source>Use hosts</source>
        <translation>Use hosts</translation>
    </message>
    <message id="useSystemHosts">
        <source>Use system hosts</source>
        <translation>Use system hosts</translation>
    </message>
    <message id="hostsDesc">
        <source>Add Hosts</source>
        <translation>Add Hosts</translation>
    </message>
    <message id="respectRules">
        <source>Respect rules</source>
        <translation>Respect rules</translation>
    </message>
    <message id="respectRulesDesc">
        <source>DNS connections follow the routing rules, proxy-server-nameserver needs to be configured</source>
        <translation>DNS connections follow the routing rules, proxy-server-nameserver needs to be configured</translation>
    </message>
    <message id="preferH3Desc">
        <source>Prioritize the use of DOH's http/3</source>
        <translation>Prioritize the use of DOH's http/3</translation>
    </message>
    <message id="overrideDns">
        <source>Override Dns</source>
        <translation>Override Dns</translation>
    </message>
    <message id="overrideDnsDesc">
        <source>Turning it on will override the DNS options in the profile</source>
        <translation>Turning it on will override the DNS options in the profile</translation>
    </message>
    <message id="listen">
        <source>Listen</source>
        <translation>Listen</translation>
    </message>
    <message id="ipcidr">
        <source>Ipcidr</source>
        <translation>Ipcidr</translation>
    </message>
    <message id="domain">
        <source>Domain</source>
        <translation>Domain</translation>
    </message>
    <message id="geoipCode">
        <source>Geoip code</source>
        <translation>Geoip code</translation>
    </message>
    <message id="onDemand">
        <source>On Demand</source>
        <translation>On Demand</translation>
    </message>
    <message id="onDemandDesc">
        <source>Configure the program running state for specific scenarios</source>
        <translation>Configure the program running state for specific scenarios</translation>
    </message>
    <message id="excludeSsids">
        <source>Exclude SSIDs</source>
        <translation>Exclude SSIDs</translation>
    </message>
    <message id="excludeSsidsDesc">
        <source>When connected to an excluded SSID Wi-Fi, the app running state will be automatically switched.</source>
        <translation>When connected to an excluded SSID Wi-Fi, the app running state will be automatically switched.</translation>
    </message>
    <message id="addSsid">
        <source>Add SSID</source>
        <translation>Add SSID</translation>
    </message>
    <message id="editSsid">
        <source>Edit SSID</source>
        <translation>Edit SSID</translation>
    </message>
    <message id="ssidsEmpty">
        <source>SSIDs is empty</source>
        <translation>SSIDs is empty</translation>
    </message>
    <message id="prerequisites">
        <source>Prerequisites</source>
        <translation>Prerequisites</translation>
    </message>
    <message id="geoAutoUpdate">
        <source>Auto Update</source>
        <translation>Auto Update</translation>
    </message>
    <message id="geoAutoUpdateInterval">
        <source>Auto Update Interval</source>
        <translation>Auto Update Interval</translation>
    </message>
    <message id="geoAutoUpdateIntervalTip">
        <source>Auto update interval must be greater than 0</source>
        <translation>Auto update interval must be greater than 0</translation>
    </message>
    <message id="geoOptions">
        <source>Geo Options</source>
        <translation>Geo Options</translation>
    </message>
    <message id="geoResources">
        <source>Geo Resources</source>
        <translation>Geo Resources</translation>
    </message>
    <message id="hours">
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message id="theme">
        <source>Theme</source>
        <translation>Theme</translation>
    </message>
    <message id="themeDesc">
        <source>Set dark mode,adjust the color</source>
        <translation>Set dark mode,adjust the color</translation>
    </message>
    <message id="themeColor">
        <source>Theme color</source>
        <translation>Theme color</translation>
    </message>
    <message id="themeMode">
        <source>Theme mode</source>
        <translation>Theme mode</translation>
    </message>
    <message id="light">
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message id="dark">
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message id="colorSchemes">
        <source>Color schemes</source>
        <translation>Color schemes</translation>
    </message>
    <message id="palette">
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message id="pureBlackMode">
        <source>Pure black mode</source>
        <translation>Pure black mode</translation>
    </message>
    <message id="textScale">
        <source>Text Scaling</source>
        <translation>Text Scaling</translation>
    </message>
    <message id="hue">
        <source>Hue</source>
        <translation>Hue</translation>
    </message>
    <message id="chroma">
        <source>Chroma</source>
        <translation>Chroma</translation>
    </message>
    <message id="tonalSpotScheme">
        <source>TonalSpot</source>
        <translation>TonalSpot</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="fidelityScheme">
        <source>Fidelity</source>
        <translation>Fidelity</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="monochromeScheme">
        <source>Monochrome</source>
        <translation>Monochrome</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="neutralScheme">
        <source>Neutral</source>
        <translation>Neutral</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="vibrantScheme">
        <source>Vibrant</source>
        <translation>Vibrant</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="expressiveScheme">
        <source>Expressive</source>
        <translation>Expressive</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="contentScheme">
        <source>Content</source>
        <translation>Content</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="rainbowScheme">
        <source>Rainbow</source>
        <translation>Rainbow</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="fruitSaladScheme">
        <source>FruitSalad</source>
        <translation>FruitSalad</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="hotkeyManagement">
        <source>Hotkey Management</source>
        <translation>Hotkey Management</translation>
    </message>
    <message id="hotkeyManagementDesc">
        <source>Use keyboard to control applications</source>
        <translation>Use keyboard to control applications</translation>
    </message>
    <message id="hotkeyConflict">
        <source>Hotkey conflict</source>
        <translation>Hotkey conflict</translation>
    </message>
    <message id="inputCorrectHotkey">
        <source>Please enter the correct hotkey</source>
        <translation>Please enter the correct hotkey</translation>
    </message>
    <message id="pressKeyboard">
        <source>Please press the keyboard.</source>
        <translation>Please press the keyboard.</translation>
    </message>
    <message id="hotKeysUnavailable">
        <source>Global hotkeys are not available in this session (Wayland). They are kept and work when you sign in with an X11 session.</source>
        <translation>Global hotkeys are not available in this session (Wayland). They are kept and work when you sign in with an X11 session.</translation>
    </message>
    <message id="noHotKey">
        <source>No HotKey</source>
        <translation>No HotKey</translation>
    </message>
    <message id="action_start">
        <source>Start/Stop</source>
        <translation>Start/Stop</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="action_view">
        <source>Show/Hide</source>
        <translation>Show/Hide</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="action_mode">
        <source>Switch mode</source>
        <translation>Switch mode</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="action_proxy">
        <source>System proxy</source>
        <translation>System proxy</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="action_tun">
        <source>TUN</source>
        <translation>TUN</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="backup">
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message id="backupAndRestore">
        <source>Backup and Restore</source>
        <translation>Backup and Restore</translation>
    </message>
    <message id="backupAndRestoreDesc">
        <source>Sync data via WebDAV or files</source>
        <translation>Sync data via WebDAV or files</translation>
    </message>
    <message id="backupSuccess">
        <source>Backup success</source>
        <translation>Backup success</translation>
    </message>
    <message id="restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="restoreAllData">
        <source>Restore all data</source>
        <translation>Restore all data</translation>
    </message>
    <message id="restoreException">
        <source>Recovery exception</source>
        <translation>Recovery exception</translation>
    </message>
    <message id="restoreFromFileDesc">
        <source>Restore data via file</source>
        <translation>Restore data via file</translation>
    </message>
    <message id="restoreFromWebDAVDesc">
        <source>Restore data via WebDAV</source>
        <translation>Restore data via WebDAV</translation>
    </message>
    <message id="restoreOnlyConfig">
        <source>Restore configuration files only</source>
        <translation>Restore configuration files only</translation>
    </message>
    <message id="restoreStrategy">
        <source>Restore strategy</source>
        <translation>Restore strategy</translation>
    </message>
    <message id="restoreStrategy_compatible">
        <source>Compatible</source>
        <translation>Compatible</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="restoreStrategy_override">
        <source>Override</source>
        <translation>Override</translation>
        <extra-reach>name</extra-reach>
    </message>
    <message id="restoreSuccess">
        <source>Restore success</source>
        <translation>Restore success</translation>
    </message>
    <message id="webDAVConfiguration">
        <source>WebDAV configuration</source>
        <translation>WebDAV configuration</translation>
    </message>
    <message id="address">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="addressHelp">
        <source>WebDAV server address</source>
        <translation>WebDAV server address</translation>
    </message>
    <message id="addressTip">
        <source>Please enter a valid WebDAV address</source>
        <translation>Please enter a valid WebDAV address</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="bind">
        <source>Bind</source>
        <translation>Bind</translation>
    </message>
    <message id="pleaseBindWebDAV">
        <source>Please bind WebDAV</source>
        <translation>Please bind WebDAV</translation>
    </message>
    <message id="connectivity">
        <source>Connectivity：</source>
        <translation>Connectivity：</translation>
    </message>
    <message id="local">
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message id="localBackupDesc">
        <source>Backup local data to local</source>
        <translation>Backup local data to local</translation>
    </message>
    <message id="remote">
        <source>Remote</source>
        <translation>Remote</translation>
    </message>
    <message id="remoteBackupDesc">
        <source>Backup local data to WebDAV</source>
        <translation>Backup local data to WebDAV</translation>
    </message>
    <message id="invalidBackupFile">
        <source>Invalid backup file</source>
        <translation>Invalid backup file</translation>
    </message>
    <message id="about">
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="core">
        <source>Core</source>
        <translation>Core</translation>
    </message>
    <message id="project">
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message id="otherContributors">
        <source>Other contributors</source>
        <translation>Other contributors</translation>
    </message>
    <message id="desc">
        <source>A desktop proxy client for Clash-format profiles: simple to use, open source and free of ads.</source>
        <translation>A desktop proxy client for Clash-format profiles: simple to use, open source and free of ads.</translation>
    </message>
    <message id="disclaimer">
        <source>Disclaimer</source>
        <translation>Disclaimer</translation>
    </message>
    <message id="disclaimerDesc">
        <source>This software is provided for non-commercial use only, such as study and research. Commercial use of it is prohibited, and no commercial activity is connected with it.</source>
        <translation>This software is provided for non-commercial use only, such as study and research. Commercial use of it is prohibited, and no commercial activity is connected with it.</translation>
    </message>
    <message id="checkUpdate">
        <source>Check for updates</source>
        <translation>Check for updates</translation>
    </message>
    <message id="checkUpdateError">
        <source>The current application is already the latest version</source>
        <translation>The current application is already the latest version</translation>
    </message>
    <message id="discoverNewVersion">
        <source>Discover the new version</source>
        <translation>Discover the new version</translation>
    </message>
    <message id="goDownload">
        <source>Go to download</source>
        <translation>Go to download</translation>
    </message>
    <message id="noLongerRemind">
        <source>Don't remind again</source>
        <translation>Don't remind again</translation>
    </message>
    <message id="developerModeEnableTip">
        <source>Developer mode is enabled.</source>
        <translation>Developer mode is enabled.</translation>
    </message>
    <message id="developerMode">
        <source>Developer mode</source>
        <translation>Developer mode</translation>
    </message>
    <message id="clearData">
        <source>Clear Data</source>
        <translation>Clear Data</translation>
    </message>
    <message id="confirmClearAllData">
        <source>Are you sure you want to clear all data?</source>
        <translation>Are you sure you want to clear all data?</translation>
    </message>
    <message id="crashTest">
        <source>Crash test</source>
        <translation>Crash test</translation>
    </message>
    <message id="confirmForceCrashCore">
        <source>Are you sure you want to force crash the core?</source>
        <translation>Are you sure you want to force crash the core?</translation>
    </message>
    <message id="logsTest">
        <source>Logs test</source>
        <translation>Logs test</translation>
    </message>
    <message id="messageTest">
        <source>Message test</source>
        <translation>Message test</translation>
    </message>
    <message id="messageTestTip">
        <source>This is a message.</source>
        <translation>This is a message.</translation>
    </message>
    <message id="pruneCache">
        <source>Prune cache</source>
        <translation>Prune cache</translation>
    </message>
    <message id="loopback">
        <source>Loopback unlock tool</source>
        <translation>Loopback unlock tool</translation>
    </message>
    <message id="loopbackDesc">
        <source>Used for UWP loopback unlocking</source>
        <translation>Used for UWP loopback unlocking</translation>
    </message>
    <message id="cacheCorrupt">
        <source>The cache is corrupt. Do you want to clear it?</source>
        <translation>The cache is corrupt. Do you want to clear it?</translation>
    </message>
    <message id="copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="cut">
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message id="paste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="undo">
        <source>undo</source>
        <translation>undo</translation>
    </message>
    <message id="redo">
        <source>redo</source>
        <translation>redo</translation>
    </message>
    <message id="import">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="importFile">
        <source>Import from file</source>
        <translation>Import from file</translation>
    </message>
    <message id="importUrl">
        <source>Import from URL</source>
        <translation>Import from URL</translation>
    </message>
    <message id="externalFetch">
        <source>External fetch</source>
        <translation>External fetch</translation>
    </message>
    <message id="unnamed">
        <source>Unnamed</source>
        <translation>Unnamed</translation>
    </message>
    <message id="networkException">
        <source>Network exception, please check your connection and try again</source>
        <translation>Network exception, please check your connection and try again</translation>
    </message>
    <message id="unknownNetworkError">
        <source>Unknown network error</source>
        <translation>Unknown network error</translation>
    </message>
    <message id="justNow">
        <source>Just now</source>
        <translation>Just now</translation>
    </message>
    <message id="accessControl">
        <source>AccessControl</source>
        <translation>AccessControl</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="accessControlAllowDesc">
        <source>Only allow selected app to enter VPN</source>
        <translation>Only allow selected app to enter VPN</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="accessControlDesc">
        <source>Configure application access proxy</source>
        <translation>Configure application access proxy</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="accessControlNotAllowDesc">
        <source>The selected application will be excluded from VPN</source>
        <translation>The selected application will be excluded from VPN</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="accessControlSettings">
        <source>Access Control Settings</source>
        <translation>Access Control Settings</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="allowBypass">
        <source>Allow applications to bypass VPN</source>
        <translation>Allow applications to bypass VPN</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="allowBypassDesc">
        <source>Some apps can bypass VPN when turned on</source>
        <translation>Some apps can bypass VPN when turned on</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="app">
        <source>App</source>
        <translation>App</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="appAccessControl">
        <source>App access control</source>
        <translation>App access control</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="authorized">
        <source>Authorized</source>
        <translation>Authorized</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="autoSetSystemDns">
        <source>Auto set system DNS</source>
        <translation>Auto set system DNS</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="batteryOptimizationDesc">
        <source>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</source>
        <translation>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="batteryOptimizationStatusTip">
        <source>Affected by the system, this status may not always be accurate.</source>
        <translation>Affected by the system, this status may not always be accurate.</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="blacklistMode">
        <source>Blacklist mode</source>
        <translation>Blacklist mode</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="cancelSelectAll">
        <source>Cancel select all</source>
        <translation>Cancel select all</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="clipboardExport">
        <source>Export clipboard</source>
        <translation>Export clipboard</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="clipboardImport">
        <source>Clipboard import</source>
        <translation>Clipboard import</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="color">
        <source>Color</source>
        <translation>Color</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="columns">
        <source>Columns</source>
        <translation>Columns</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="compatible">
        <source>Compatibility mode</source>
        <translation>Compatibility mode</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="country">
        <source>Country</source>
        <translation>Country</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="crashlytics">
        <source>Crash Analysis</source>
        <translation>Crash Analysis</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="crashlyticsTip">
        <source>When enabled, automatically uploads crash logs without sensitive information when the app crashes</source>
        <translation>When enabled, automatically uploads crash logs without sensitive information when the app crashes</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="create">
        <source>Create</source>
        <translation>Create</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="dataCollectionContent">
        <source>This app uses Firebase Crashlytics to collect crash information to improve app stability.
The collected data includes device information and crash details, but does not contain personal sensitive data.
You can disable this feature in settings.</source>
        <translation>This app uses Firebase Crashlytics to collect crash information to improve app stability.
The collected data includes device information and crash details, but does not contain personal sensitive data.
You can disable this feature in settings.</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="dataCollectionTip">
        <source>Data Collection Notice</source>
        <translation>Data Collection Notice</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="dnsHijacking">
        <source>DNS hijacking</source>
        <translation>DNS hijacking</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="entries">
        <source> entries</source>
        <translation> entries</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="exclude">
        <source>Hidden from recent tasks</source>
        <translation>Hidden from recent tasks</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="excludeDesc">
        <source>When the app is in the background, the app is hidden from the recent task</source>
        <translation>When the app is in the background, the app is hidden from the recent task</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="fontFamily">
        <source>FontFamily</source>
        <translation>FontFamily</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="ignoreBatteryOptimization">
        <source>Ignore Battery Optimization</source>
        <translation>Ignore Battery Optimization</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="init">
        <source>Init</source>
        <translation>Init</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="intelligentSelected">
        <source>Intelligent selection</source>
        <translation>Intelligent selection</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="internet">
        <source>Internet</source>
        <translation>Internet</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="ipv6InboundDesc">
        <source>Allow IPv6 inbound</source>
        <translation>Allow IPv6 inbound</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="loadTest">
        <source>Load test</source>
        <translation>Load test</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="loading">
        <source>Loading...</source>
        <translation>Loading...</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="locationPermission">
        <source>Location Permission</source>
        <translation>Location Permission</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="locationPermissionDeniedMessage">
        <source>Location permission was denied, so the current Wi-Fi name cannot be obtained. Please open location permission manually in system settings.</source>
        <translation>Location permission was denied, so the current Wi-Fi name cannot be obtained. Please open location permission manually in system settings.</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="locationPermissionDesc">
        <source>According to system requirements, obtaining the Wi-Fi name requires you to grant location permission.</source>
        <translation>According to system requirements, obtaining the Wi-Fi name requires you to grant location permission.</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="locationPermissionRequired">
        <source>Location Permission Required</source>
        <translation>Location Permission Required</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="log">
        <source>Log</source>
        <translation>Log</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="mode">
        <source>Mode</source>
        <translation>Mode</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="noNetworkApp">
        <source>No network APP</source>
        <translation>No network APP</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="pleaseInputAdminPassword">
        <source>Please enter the admin password</source>
        <translation>Please enter the admin password</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="rename">
        <source>Rename</source>
        <translation>Rename</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="restart">
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message id="routeAddress">
        <source>Route address</source>
        <translation>Route address</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="routeAddressDesc">
        <source>Config listen route address</source>
        <translation>Config listen route address</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="routeMode">
        <source>Route mode</source>
        <translation>Route mode</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="routeMode_bypassPrivate">
        <source>Bypass private route address</source>
        <translation>Bypass private route address</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="routeMode_config">
        <source>Use config</source>
        <translation>Use config</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="selected">
        <source>Selected</source>
        <translation>Selected</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="speedStatistics">
        <source>Speed statistics</source>
        <translation>Speed statistics</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="startVpn">
        <source>Starting VPN...</source>
        <translation>Starting VPN...</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="stopVpn">
        <source>Stopping VPN...</source>
        <translation>Stopping VPN...</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="systemApp">
        <source>System APP</source>
        <translation>System APP</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="tapToAuthorize">
        <source>Click to authorize</source>
        <translation>Click to authorize</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="time">
        <source>Time</source>
        <translation>Time</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="timeout">
        <source>Timeout</source>
        <translation>Timeout</translation>
    </message>
    <message id="toggle">
        <source>Toggle</source>
        <translation>Toggle</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="turnOff">
        <source>Turn Off</source>
        <translation>Turn Off</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="turnOn">
        <source>Turn On</source>
        <translation>Turn On</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="unknown">
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message id="view">
        <source>View</source>
        <translation>View</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="vpnConfigChangeDetected">
        <source>VPN configuration change detected</source>
        <translation>VPN configuration change detected</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="vpnTip">
        <source>Changes take effect after restarting the VPN</source>
        <translation>Changes take effect after restarting the VPN</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="whitelistMode">
        <source>Whitelist mode</source>
        <translation>Whitelist mode</translation>
        <extra-reach>none</extra-reach>
    </message>
    <message id="daysAgo" numerus="yes">
        <source>%n days ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>1 day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message id="deleteMultipTip">
        <source>Are you sure you want to delete the selected %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Are you sure you want to delete the selected %1?</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="deleteTip">
        <source>Are you sure you want to delete the current %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Are you sure you want to delete the current %1?</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="details">
        <source>%1 details</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 details</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="emptyTip">
        <source>%1 cannot be empty</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 cannot be empty</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="entriesCount">
        <source>%1 entries</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 entries</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="existsTip">
        <source>Current %1 already exists</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Current %1 already exists</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="geoSkipped">
        <source>%1 skipped</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 skipped</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="geoUpdated">
        <source>%1 updated</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 updated</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="geoUpdating">
        <source>Updating %1...</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>Updating %1...</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="hostedCommissionRecordCount">
        <source>%1 records</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 records</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="hostedPeopleCount">
        <source>%1 people</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 people</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="hostedPlanCapacityLeft">
        <source>Only %1 left</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>Only %1 left</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="hostedPlanDevices">
        <source>%1 devices</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 devices</translation>
        <extra-arg>int count</extra-arg>
        <extra-reach>none</extra-reach>
    </message>
    <message id="hostedPlanSpeed">
        <source>%1 Mbps</source>
        <extracomment>%1: the speed in Mbps</extracomment>
        <translation>%1 Mbps</translation>
        <extra-arg>int speed</extra-arg>
    </message>
    <message id="hostedPlanTraffic">
        <source>%1 GB traffic</source>
        <extracomment>%1: the traffic in GB</extracomment>
        <translation>%1 GB traffic</translation>
        <extra-arg>int amount</extra-arg>
    </message>
    <message id="hostedProxyPortInUse">
        <source>Port %1 is already in use. Choose another port.</source>
        <extracomment>%1: a port number</extracomment>
        <translation>Port %1 is already in use. Choose another port.</translation>
        <extra-arg>int port</extra-arg>
    </message>
    <message id="hostedUseAccountProfile">
        <source>The profile “%1” is in use instead of your account's subscription. Switch to your account's subscription?</source>
        <extracomment>%1: the label of the profile in use</extracomment>
        <translation>The profile “%1” is in use instead of your account's subscription. Switch to your account's subscription?</translation>
        <extra-arg>text profile</extra-arg>
    </message>
    <message id="hoursAgo" numerus="yes">
        <source>%n hours ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>1 hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message id="hoursCount">
        <source>%1 hours</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 hours</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="invalidPolicy">
        <source>%1 is an invalid policy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 is an invalid policy</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="invalidProxy">
        <source>%1 is an invalid proxy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 is an invalid proxy</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="invalidProxyProvider">
        <source>%1 is an invalid proxy provider</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 is an invalid proxy provider</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="invalidSubRule">
        <source>%1 is an invalid SUB_RULE</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 is an invalid SUB_RULE</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="locationPermissionGuide">
        <source>1. Open System Settings &gt; Privacy &amp; Security
2. Choose Location Services
3. Find and check %1 in the right list

After completing the setup, return to the app and use it normally. Thank you for your cooperation.</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>1. Open System Settings &gt; Privacy &amp; Security
2. Choose Location Services
3. Find and check %1 in the right list

After completing the setup, return to the app and use it normally. Thank you for your cooperation.</translation>
        <extra-arg>text name</extra-arg>
        <extra-reach>none</extra-reach>
    </message>
    <message id="minutesAgo" numerus="yes">
        <source>%n minutes ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>1 minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message id="monthsAgo" numerus="yes">
        <source>%n months ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>1 month ago</numerusform>
            <numerusform>%n months ago</numerusform>
        </translation>
    </message>
    <message id="nullTip">
        <source>No %1 yet</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>No %1 yet</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="numberTip">
        <source>%1 must be a number</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 must be a number</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="portTip">
        <source>%1 must be between 1024 and 49151</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 must be between 1024 and 49151</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="secondsCount">
        <source>%1 seconds</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 seconds</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="selectedCountTitle">
        <source>%1 items have been selected</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 items have been selected</translation>
        <extra-arg>int count</extra-arg>
        <extra-reach>none</extra-reach>
    </message>
    <message id="urlTip">
        <source>%1 must be a url</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 must be a url</translation>
        <extra-arg>text label</extra-arg>
    </message>
    <message id="yearsAgo" numerus="yes">
        <source>%n years ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>1 year ago</numerusform>
            <numerusform>%n years ago</numerusform>
        </translation>
    </message>
    <message id="hostedTrafficResetsPeriodically">
        <source>Traffic resets automatically each cycle</source>
        <translation>Traffic resets automatically each cycle</translation>
    </message>
    <message id="hostedTrafficResetsInDays">
        <source>Traffic resets in %1 days</source>
        <extracomment>%1: the days until the reset</extracomment>
        <translation>Traffic resets in %1 days</translation>
        <extra-arg>int days</extra-arg>
    </message>
    <message id="hostedAccountSuspended">
        <source>This account has been suspended</source>
        <translation>This account has been suspended</translation>
    </message>
    <message id="hostedPlanExpired">
        <source>Plan expired</source>
        <translation>Plan expired</translation>
    </message>
    <message id="hostedPlanDepleted">
        <source>Plan traffic used up</source>
        <translation>Plan traffic used up</translation>
    </message>
    <message id="hostedLater">
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message id="hostedAccountUnavailable">
        <source>Account unavailable</source>
        <translation>Account unavailable</translation>
    </message>
    <message id="hostedGotIt">
        <source>Got it</source>
        <translation>Got it</translation>
    </message>
    <message id="hostedNoActivePlan">
        <source>No active plan</source>
        <translation>No active plan</translation>
    </message>
    <message id="hostedNoActivePlanMessage">
        <source>This account has no active plan. Buy a plan before connecting.</source>
        <translation>This account has no active plan. Buy a plan before connecting.</translation>
    </message>
    <message id="hostedPlanExpiredMessage">
        <source>Your plan has expired. Renew it to continue.</source>
        <translation>Your plan has expired. Renew it to continue.</translation>
    </message>
    <message id="hostedPlanDepletedMessage">
        <source>Your plan's traffic is used up. Buy or renew a plan to continue.</source>
        <translation>Your plan's traffic is used up. Buy or renew a plan to continue.</translation>
    </message>
    <message id="hostedPlanUnavailable">
        <source>Plan unavailable</source>
        <translation>Plan unavailable</translation>
    </message>
    <message id="hostedPlanUnavailableMessage">
        <source>Your plan is unavailable right now. Buy or renew a plan and try again.</source>
        <translation>Your plan is unavailable right now. Buy or renew a plan and try again.</translation>
    </message>
    <message id="hostedTrafficResetPack">
        <source>Traffic reset pack</source>
        <translation>Traffic reset pack</translation>
    </message>
    <message id="hostedTrafficReset">
        <source>Traffic reset</source>
        <translation>Traffic reset</translation>
    </message>
    <message id="hostedPaymentConfirmedActivating">
        <source>Payment confirmed. Your plan is being activated</source>
        <translation>Payment confirmed. Your plan is being activated</translation>
    </message>
    <message id="hostedOrderCancelled">
        <source>Order cancelled</source>
        <translation>Order cancelled</translation>
    </message>
    <message id="hostedOrderOffset">
        <source>The order was offset by a new order</source>
        <translation>The order was offset by a new order</translation>
    </message>
    <message id="hostedPaymentNotDetected">
        <source>No payment detected yet. Complete the payment and try again</source>
        <translation>No payment detected yet. Complete the payment and try again</translation>
    </message>
    <message id="hostedPlanNumber">
        <source>Plan #%1</source>
        <extracomment>%1: the plan's number</extracomment>
        <translation>Plan #%1</translation>
        <extra-arg>text id</extra-arg>
    </message>
    <message id="hostedOrderPending">
        <source>Pending payment</source>
        <translation>Pending payment</translation>
    </message>
    <message id="hostedOrderActivating">
        <source>Activating</source>
        <translation>Activating</translation>
    </message>
    <message id="hostedOrderStatusCancelled">
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message id="hostedOrderCompleted">
        <source>Completed</source>
        <translation>Completed</translation>
    </message>
    <message id="hostedOrderStatusOffset">
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message id="hostedOrderUnknownStatus">
        <source>Unknown status</source>
        <translation>Unknown status</translation>
    </message>
    <message id="hostedErrorCopiedSendToSupport">
        <source>Error details copied. Please send them to support</source>
        <translation>Error details copied. Please send them to support</translation>
    </message>
    <message id="hostedConsentRequired">
        <source>Please read and accept the data collection notice first</source>
        <translation>Please read and accept the data collection notice first</translation>
    </message>
    <message id="hostedRestoringSession">
        <source>Restoring your last sign-in…</source>
        <translation>Restoring your last sign-in…</translation>
    </message>
    <message id="hostedSignOutTitle">
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message id="hostedSignOutQuestion">
        <source>Sign out of this account?</source>
        <translation>Sign out of this account?</translation>
    </message>
    <message id="hostedSignOutCleanupFailed">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system's VPN settings</source>
        <translation>Signed out, but the VPN or system proxy could not be cleared. Check your system's VPN settings</translation>
    </message>
    <message id="hostedSignOutCleanupFailedDesktop">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system settings</source>
        <translation>Signed out, but the VPN or system proxy could not be cleared. Check your system settings</translation>
    </message>
    <message id="hostedErrMissingCredential">
        <source>Signed in, but the service returned no sign-in credential. Please try again later.</source>
        <translation>Signed in, but the service returned no sign-in credential. Please try again later.</translation>
    </message>
    <message id="hostedErrRecordFormat">
        <source>The service returned data in the wrong format. Please try again later.</source>
        <translation>The service returned data in the wrong format. Please try again later.</translation>
    </message>
    <message id="hostedErrNoInAppOrders">
        <source>This service does not support ordering in the app.</source>
        <translation>This service does not support ordering in the app.</translation>
    </message>
    <message id="hostedErrInvalidRenewal">
        <source>The service returned an invalid renewal credential. Please sign in again and retry.</source>
        <translation>The service returned an invalid renewal credential. Please sign in again and retry.</translation>
    </message>
    <message id="hostedErrOrderMissing">
        <source>The order failed: the service returned no order details.</source>
        <translation>The order failed: the service returned no order details.</translation>
    </message>
    <message id="hostedErrInvalidSignInLink">
        <source>The service returned an invalid sign-in link. Please try again later.</source>
        <translation>The service returned an invalid sign-in link. Please try again later.</translation>
    </message>
    <message id="hostedErrAbnormalAnswer">
        <source>The service gave an unexpected answer. Please try again later.</source>
        <translation>The service gave an unexpected answer. Please try again later.</translation>
    </message>
    <message id="hostedErrUnexpectedShape">
        <source>The service returned data in an invalid format. Please try again later.</source>
        <translation>The service returned data in an invalid format. Please try again later.</translation>
    </message>
    <message id="hostedErrRequestFailed">
        <source>The service request failed. Please try again later.</source>
        <translation>The service request failed. Please try again later.</translation>
    </message>
    <message id="hostedErrNotRegistered">
        <source>Account not registered</source>
        <translation>Account not registered</translation>
    </message>
    <message id="hostedErrWrongPassword">
        <source>Wrong password</source>
        <translation>Wrong password</translation>
    </message>
    <message id="hostedErrWrongCredentials">
        <source>Wrong e-mail or password</source>
        <translation>Wrong e-mail or password</translation>
    </message>
    <message id="hostedErrUnavailable">
        <source>The service is temporarily unavailable. Please try again later.</source>
        <translation>The service is temporarily unavailable. Please try again later.</translation>
    </message>
    <message id="hostedErrBadSubmission">
        <source>The submitted information is incorrect. Please check it and try again.</source>
        <translation>The submitted information is incorrect. Please check it and try again.</translation>
    </message>
    <message id="hostedErrNoEndpoint">
        <source>The requested service interface does not exist. Please try again later.</source>
        <translation>The requested service interface does not exist. Please try again later.</translation>
    </message>
    <message id="hostedErrTimeout">
        <source>The service did not answer in time. Check your network and try again.</source>
        <translation>The service did not answer in time. Check your network and try again.</translation>
    </message>
    <message id="hostedErrAllRoutesDown">
        <source>Neither the service nor the built-in network is available. Please try again later</source>
        <translation>Neither the service nor the built-in network is available. Please try again later</translation>
    </message>
    <message id="hostedErrGatewaysFailed">
        <source>Gateway polling failed. Please try again later</source>
        <translation>Gateway polling failed. Please try again later</translation>
    </message>
    <message id="hostedErrCannotConnect">
        <source>Unable to reach the service. Check your network and try again.</source>
        <translation>Unable to reach the service. Check your network and try again.</translation>
    </message>
    <message id="hostedErrStateChanged">
        <source>The request's state has changed. Please refresh and try again.</source>
        <translation>The request's state has changed. Please refresh and try again.</translation>
    </message>
    <message id="hostedErrTooManyRequests">
        <source>Too many requests. Please try again later.</source>
        <translation>Too many requests. Please try again later.</translation>
    </message>
    <message id="hostedErrServerError">
        <source>The service returned an error. Please try again later.</source>
        <translation>The service returned an error. Please try again later.</translation>
    </message>
    <message id="hostedErrCertificate">
        <source>The server's security certificate could not be verified. Please try again later.</source>
        <translation>The server's security certificate could not be verified. Please try again later.</translation>
    </message>
    <message id="hostedErrCancelled">
        <source>The request was cancelled. Please try again.</source>
        <translation>The request was cancelled. Please try again.</translation>
    </message>
    <message id="hostedErrInvalidAddress">
        <source>The service address is invalid. Please try again later.</source>
        <translation>The service address is invalid. Please try again later.</translation>
    </message>
    <message id="hostedConsentVpnData">
        <source>VPN service data</source>
        <translation>VPN service data</translation>
    </message>
    <message id="hostedConsentLocalOnly">
        <source>Local only</source>
        <translation>Local only</translation>
    </message>
    <message id="hostedConsentVpnBrowsing">
        <source>Browsing history, visited domains and DNS queries</source>
        <translation>Browsing history, visited domains and DNS queries</translation>
    </message>
    <message id="hostedConsentVpnLogs">
        <source>Connection logs and connection time</source>
        <translation>Connection logs and connection time</translation>
    </message>
    <message id="hostedConsentVpnTraffic">
        <source>Upload and download statistics and usage</source>
        <translation>Upload and download statistics and usage</translation>
    </message>
    <message id="hostedConsentVpnNodes">
        <source>Node list, delay test results and the selected node</source>
        <translation>Node list, delay test results and the selected node</translation>
    </message>
    <message id="hostedConsentVpnNote">
        <source>This data stays on your device. The service does not receive, record or upload any of it.</source>
        <translation>This data stays on your device. The service does not receive, record or upload any of it.</translation>
    </message>
    <message id="hostedConsentCodeService">
        <source>Site code service</source>
        <translation>Site code service</translation>
    </message>
    <message id="hostedConsentCodeModeOnly">
        <source>Site code mode only</source>
        <translation>Site code mode only</translation>
    </message>
    <message id="hostedConsentCodeUid">
        <source>Site code and device UID</source>
        <translation>Site code and device UID</translation>
    </message>
    <message id="hostedConsentCodeSite">
        <source>Site name and API address for the code</source>
        <translation>Site name and API address for the code</translation>
    </message>
    <message id="hostedConsentCodeApp">
        <source>App version, language preference, system platform and version</source>
        <translation>App version, language preference, system platform and version</translation>
    </message>
    <message id="hostedConsentCodeIp">
        <source>The IP address used when connecting to the server</source>
        <translation>The IP address used when connecting to the server</translation>
    </message>
    <message id="hostedConsentCodeNote">
        <source>Used to check that the code is valid, count the online devices for one code and find your site; never used to analyse your identity or browsing.</source>
        <translation>Used to check that the code is valid, count the online devices for one code and find your site; never used to analyse your identity or browsing.</translation>
    </message>
    <message id="hostedConsentAccount">
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message id="hostedConsentAfterSignIn">
        <source>Only after you sign in</source>
        <translation>Only after you sign in</translation>
    </message>
    <message id="hostedConsentAccountCredentials">
        <source>E-mail, password, e-mail verification code, invitation code</source>
        <translation>E-mail, password, e-mail verification code, invitation code</translation>
    </message>
    <message id="hostedConsentAccountToken">
        <source>Account token (used for syncing after sign-in)</source>
        <translation>Account token (used for syncing after sign-in)</translation>
    </message>
    <message id="hostedConsentAccountNodes">
        <source>Node configuration (returned by the site's API)</source>
        <translation>Node configuration (returned by the site's API)</translation>
    </message>
    <message id="hostedConsentAccountNote">
        <source>Used for registration and sign-in, authentication, fetching node configuration and checking for updates. Passwords are encrypted in transit.</source>
        <translation>Used for registration and sign-in, authentication, fetching node configuration and checking for updates. Passwords are encrypted in transit.</translation>
    </message>
    <message id="hostedConsentChat">
        <source>Online support</source>
        <translation>Online support</translation>
    </message>
    <message id="hostedConsentWhenOpened">
        <source>Only when you open it</source>
        <translation>Only when you open it</translation>
    </message>
    <message id="hostedConsentChatAccount">
        <source>Account e-mail and plan status for the support chat</source>
        <translation>Account e-mail and plan status for the support chat</translation>
    </message>
    <message id="hostedConsentChatClient">
        <source>Client brand and version</source>
        <translation>Client brand and version</translation>
    </message>
    <message id="hostedConsentChatNote">
        <source>Used only when you open online support and send a message; without opening it, no support request is made.</source>
        <translation>Used only when you open online support and send a message; without opening it, no support request is made.</translation>
    </message>
    <message id="hostedConsentIntro">
        <source>To provide your account, notifications and the VPN service, this app collects the information below. Necessary data is uploaded only after you explicitly agree.</source>
        <translation>To provide your account, notifications and the VPN service, this app collects the information below. Necessary data is uploaded only after you explicitly agree.</translation>
    </message>
    <message id="hostedConsentPromise">
        <source>Our promise</source>
        <translation>Our promise</translation>
    </message>
    <message id="hostedConsentPromiseText">
        <source>This app contains no third-party analytics, crash reporting or advertising SDK, collects no advertising identifiers such as IDFA or IDFV, and never sells, rents or shares personal data unrelated to this service. You can withdraw your consent on this page at any time.</source>
        <translation>This app contains no third-party analytics, crash reporting or advertising SDK, collects no advertising identifiers such as IDFA or IDFV, and never sells, rents or shares personal data unrelated to this service. You can withdraw your consent on this page at any time.</translation>
    </message>
    <message id="hostedConsentAccepted">
        <source>Agreed, continue</source>
        <translation>Agreed, continue</translation>
    </message>
    <message id="hostedConsentAccept">
        <source>Agree and continue</source>
        <translation>Agree and continue</translation>
    </message>
    <message id="hostedConsentRevoke">
        <source>Withdraw consent</source>
        <translation>Withdraw consent</translation>
    </message>
    <message id="errorOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>Operation failed. Please try again later</translation>
    </message>
    <message id="errorCannotReachServer">
        <source>Unable to reach the server. Check your network and try again</source>
        <translation>Unable to reach the server. Check your network and try again</translation>
    </message>
    <message id="errorRequestTimedOut">
        <source>The network request timed out. Check your network and try again</source>
        <translation>The network request timed out. Check your network and try again</translation>
    </message>
    <message id="errorSessionExpired">
        <source>Your sign-in has expired. Please sign in again</source>
        <translation>Your sign-in has expired. Please sign in again</translation>
    </message>
    <message id="errorVpnStartFailed">
        <source>VPN mode failed to start. Check system permissions or close other VPNs and try again</source>
        <translation>VPN mode failed to start. Check system permissions or close other VPNs and try again</translation>
    </message>
    <message id="errorSystemProxyStartFailed">
        <source>The system proxy failed to start. Check the proxy settings and try again</source>
        <translation>The system proxy failed to start. Check the proxy settings and try again</translation>
    </message>
    <message id="errorCoreNotReady">
        <source>The proxy core is not ready yet. Please try again later</source>
        <translation>The proxy core is not ready yet. Please try again later</translation>
    </message>
    <message id="errorCoreOperationFailed">
        <source>The proxy core operation failed. Please try again later</source>
        <translation>The proxy core operation failed. Please try again later</translation>
    </message>
    <message id="errorSystemProxyStillOn">
        <source>The system proxy is not off yet. Please try disconnecting again later</source>
        <translation>The system proxy is not off yet. Please try disconnecting again later</translation>
    </message>
    <message id="errorLocalProxyStillRunning">
        <source>The local proxy has not stopped yet. Please try disconnecting again later</source>
        <translation>The local proxy has not stopped yet. Please try disconnecting again later</translation>
    </message>
    <message id="hostedErrNoSubscriptionInfo">
        <source>This account has no usable subscription. Please buy or renew a plan.</source>
        <translation>This account has no usable subscription. Please buy or renew a plan.</translation>
    </message>
    <message id="hostedErrBadSubscribeUrl">
        <source>The service returned an invalid subscription address. Please try again later.</source>
        <translation>The service returned an invalid subscription address. Please try again later.</translation>
    </message>
    <message id="hostedOpen">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="fatalRuntimeError">
        <source>Runtime error</source>
        <translation>Runtime error</translation>
    </message>
    <message id="fatalClientCrashed">
        <source>The client ran into an error and was kept from closing.</source>
        <translation>The client ran into an error and was kept from closing.</translation>
    </message>
    <message id="fatalLogUnwritable">
        <source>The diagnostic log cannot be written right now. Please note the error ID below.</source>
        <translation>The diagnostic log cannot be written right now. Please note the error ID below.</translation>
    </message>
    <message id="fatalAdvice">
        <source>Please close and reopen the client. If the problem persists, send the diagnostic log to support.</source>
        <translation>Please close and reopen the client. If the problem persists, send the diagnostic log to support.</translation>
    </message>
    <message id="fatalErrorTextUnreadable">
        <source>The error's text cannot be read</source>
        <translation>The error's text cannot be read</translation>
    </message>
    <message id="fatalCallStackUnreadable">
        <source>The call stack cannot be read</source>
        <translation>The call stack cannot be read</translation>
    </message>
    <message id="hostedGatewayUnsupportedMethod">
        <source>Unsupported request method.</source>
        <translation>Unsupported request method.</translation>
    </message>
    <message id="hostedGatewayInvalidPath">
        <source>Invalid request path.</source>
        <translation>Invalid request path.</translation>
    </message>
    <message id="hostedGatewayInvalidRequestData">
        <source>Invalid request data format.</source>
        <translation>Invalid request data format.</translation>
    </message>
    <message id="hostedGatewayInvalidAddress">
        <source>Invalid service address.</source>
        <translation>Invalid service address.</translation>
    </message>
    <message id="hostedGatewayUnreachable">
        <source>Unable to reach the service.</source>
        <translation>Unable to reach the service.</translation>
    </message>
    <message id="hostedGatewayRequestFailed">
        <source>The service request failed.</source>
        <translation>The service request failed.</translation>
    </message>
    <message id="hostedGatewayInvalidResponse">
        <source>Invalid service response.</source>
        <translation>Invalid service response.</translation>
    </message>
    <message id="hostedGatewayRedirectRefused">
        <source>The service redirect was refused.</source>
        <translation>The service redirect was refused.</translation>
    </message>
    <message id="hostedGatewayResponseTooLarge">
        <source>The service response is too large.</source>
        <translation>The service response is too large.</translation>
    </message>
    <message id="hostedGatewayNotEncrypted">
        <source>The service response is not encrypted data.</source>
        <translation>The service response is not encrypted data.</translation>
    </message>
    <message id="hostedGatewayBadFormat">
        <source>Invalid service response format.</source>
        <translation>Invalid service response format.</translation>
    </message>
    <message id="hostedGatewayVerificationFailed">
        <source>The service response could not be verified.</source>
        <translation>The service response could not be verified.</translation>
    </message>
    <message id="hostedGatewayBadSignature">
        <source>Invalid service response signature.</source>
        <translation>Invalid service response signature.</translation>
    </message>
    <message id="hostedGatewayBadBusinessResponse">
        <source>Invalid service business response.</source>
        <translation>Invalid service business response.</translation>
    </message>
    <message id="hostedLoginDiagnostics">
        <source>Sign-in failure diagnostics</source>
        <translation>Sign-in failure diagnostics</translation>
    </message>
    <message id="hostedLoginDiagReference">
        <source>Reference: %1</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>Reference: %1</translation>
        <extra-arg>text reference</extra-arg>
    </message>
    <message id="hostedLoginDiagErrorType">
        <source>Error type: %1</source>
        <extracomment>%1: the error's type name</extracomment>
        <translation>Error type: %1</translation>
        <extra-arg>text type</extra-arg>
    </message>
    <message id="hostedLoginDiagHttpStatus">
        <source>HTTP status: %1</source>
        <extracomment>%1: the HTTP status code</extracomment>
        <translation>HTTP status: %1</translation>
        <extra-arg>text status</extra-arg>
    </message>
    <message id="hostedLoginDiagHint">
        <source>Message: %1</source>
        <extracomment>%1: the message shown to the user</extracomment>
        <translation>Message: %1</translation>
        <extra-arg>text message</extra-arg>
    </message>
    <message id="hostedLoginFailed">
        <source>Sign-in failed</source>
        <translation>Sign-in failed</translation>
    </message>
    <message id="hostedOrlestCodeRequired">
        <source>Please enter the site code.</source>
        <translation>Please enter the site code.</translation>
    </message>
    <message id="hostedOrlestNotConfigured">
        <source>The client's configuration is not ready yet. Please reopen the app.</source>
        <translation>The client's configuration is not ready yet. Please reopen the app.</translation>
    </message>
    <message id="hostedOrlestUnknownCode">
        <source>The site code is invalid or has expired.</source>
        <translation>The site code is invalid or has expired.</translation>
    </message>
    <message id="hostedOrlestUnavailable">
        <source>The site code service is temporarily unavailable. Please try again later.</source>
        <translation>The site code service is temporarily unavailable. Please try again later.</translation>
    </message>
    <message id="hostedOrlestConsentRequired">
        <source>Please read and accept the data collection notice first.</source>
        <translation>Please read and accept the data collection notice first.</translation>
    </message>
    <message id="hostedOrlestBadUrl">
        <source>Invalid URL configuration.</source>
        <translation>Invalid URL configuration.</translation>
    </message>
    <message id="hostedOrlestHttpsRequired">
        <source>The site address must use HTTPS.</source>
        <translation>The site address must use HTTPS.</translation>
    </message>
    <message id="hostedOrlestNoApi">
        <source>The site has no usable API address.</source>
        <translation>The site has no usable API address.</translation>
    </message>
    <message id="hostedOrlestBadChatId">
        <source>Invalid support site ID.</source>
        <translation>Invalid support site ID.</translation>
    </message>
    <message id="hostedOrlestConfigTooLarge">
        <source>The site code service configuration is too large.</source>
        <translation>The site code service configuration is too large.</translation>
    </message>
    <message id="hostedOrlestConfigNotJson">
        <source>The site code service configuration is not valid JSON.</source>
        <translation>The site code service configuration is not valid JSON.</translation>
    </message>
    <message id="hostedOrlestConfigBadFormat">
        <source>Invalid site code service configuration format.</source>
        <translation>Invalid site code service configuration format.</translation>
    </message>
    <message id="hostedOrlestConfigBadVersion">
        <source>Unsupported site code service configuration version.</source>
        <translation>Unsupported site code service configuration version.</translation>
    </message>
    <message id="hostedOrlestConfigNoSites">
        <source>The site code service configuration has no usable sites.</source>
        <translation>The site code service configuration has no usable sites.</translation>
    </message>
    <message id="hostedOrlestBadSiteId">
        <source>Invalid site ID.</source>
        <translation>Invalid site ID.</translation>
    </message>
    <message id="hostedOrlestBadMapping">
        <source>Invalid site code mapping.</source>
        <translation>Invalid site code mapping.</translation>
    </message>
    <message id="hostedOrlestNoServiceAddress">
        <source>No site code service address is configured.</source>
        <translation>No site code service address is configured.</translation>
    </message>
    <message id="hostedHandlingFee">
        <source>• Fee %1</source>
        <extracomment>%1: the fee with its currency</extracomment>
        <translation>• Fee %1</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="hostedNoHandlingFee">
        <source>• No fee</source>
        <translation>• No fee</translation>
    </message>
    <message id="hostedPurchaseConfirm">
        <source>Confirm purchase</source>
        <translation>Confirm purchase</translation>
    </message>
    <message id="hostedPurchaseReplacesPlan">
        <source>Buying this plan replaces your current plan, which will no longer be valid. Continue?</source>
        <translation>Buying this plan replaces your current plan, which will no longer be valid. Continue?</translation>
    </message>
    <message id="hostedOk">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="hostedOrderActivatingTryLater">
        <source>An order is already being activated. Please try again later</source>
        <translation>An order is already being activated. Please try again later</translation>
    </message>
    <message id="hostedUnfinishedOrder">
        <source>Unfinished order</source>
        <translation>Unfinished order</translation>
    </message>
    <message id="hostedUnfinishedOrderMessage">
        <source>Your previous unpaid order must be cancelled before buying. Continue?</source>
        <translation>Your previous unpaid order must be cancelled before buying. Continue?</translation>
    </message>
    <message id="hostedCancelOldOrder">
        <source>Cancel old order</source>
        <translation>Cancel old order</translation>
    </message>
    <message id="hostedPlan">
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message id="hostedOrderPaidActivated">
        <source>Order paid and activated</source>
        <translation>Order paid and activated</translation>
    </message>
    <message id="hostedSignInToSeeOrders">
        <source>Please sign in to see your orders</source>
        <translation>Please sign in to see your orders</translation>
    </message>
    <message id="hostedDesktopAppearance">
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message id="hostedDesktopMaintenance">
        <source>Maintenance</source>
        <translation>Maintenance</translation>
    </message>
    <message id="hostedDesktopUpToDate">
        <source>Up to date</source>
        <translation>Up to date</translation>
    </message>
    <message id="hostedDesktopExportTitle">
        <source>Export diagnostics</source>
        <translation>Export diagnostics</translation>
    </message>
    <message id="hostedDesktopExportSubtitle">
        <source>No passwords or tokens; includes connection, TUN, and DNS diagnostics</source>
        <translation>No passwords or tokens; includes connection, TUN, and DNS diagnostics</translation>
    </message>
    <message id="hostedDesktopClearTitle">
        <source>Clear diagnostic logs</source>
        <translation>Clear diagnostic logs</translation>
    </message>
    <message id="hostedDesktopClearSubtitle">
        <source>Delete diagnostic records saved on this device</source>
        <translation>Delete diagnostic records saved on this device</translation>
    </message>
    <message id="hostedConsentTitle">
        <source>Data collection notice and consent</source>
        <translation>Data collection notice and consent</translation>
    </message>
    <message id="hostedBackToIdentifier">
        <source>Back to the site code</source>
        <translation>Back to the site code</translation>
    </message>
    <message id="hostedSavedAccounts">
        <source>Saved accounts (click to fill in and sign in)</source>
        <translation>Saved accounts (click to fill in and sign in)</translation>
    </message>
    <message id="hostedDeleteSavedAccount">
        <source>Delete saved account</source>
        <translation>Delete saved account</translation>
    </message>
    <message id="hostedOnlineService">
        <source>Online service</source>
        <translation>Online service</translation>
    </message>
    <message id="hostedClose">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="hostedSendErrorToSupport">
        <source>Copy the error details and send them to support (%1)</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>Copy the error details and send them to support (%1)</translation>
        <extra-arg>text reference</extra-arg>
    </message>
    <message id="hostedCopyErrorDetails">
        <source>Copy error details</source>
        <translation>Copy error details</translation>
    </message>
    <message id="hostedSearchOrders">
        <source>Search order number or plan name...</source>
        <translation>Search order number or plan name...</translation>
    </message>
    <message id="hostedOrdersLoadFailed">
        <source>Orders failed to load</source>
        <translation>Orders failed to load</translation>
    </message>
    <message id="hostedNoOrders">
        <source>No orders</source>
        <translation>No orders</translation>
    </message>
    <message id="hostedNoMatchingOrders">
        <source>No matching orders</source>
        <translation>No matching orders</translation>
    </message>
    <message id="hostedNoOrdersYet">
        <source>You have no orders yet</source>
        <translation>You have no orders yet</translation>
    </message>
    <message id="hostedTryAnotherOrderSearch">
        <source>Try another order number or plan name</source>
        <translation>Try another order number or plan name</translation>
    </message>
    <message id="hostedOrderRecordCount">
        <source>%1 records</source>
        <extracomment>%1: the number of orders shown</extracomment>
        <translation>%1 records</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="hostedCopyOrderNumberHint">
        <source>Click to copy the order number</source>
        <translation>Click to copy the order number</translation>
    </message>
    <message id="hostedOrderNumber">
        <source>Order number</source>
        <translation>Order number</translation>
    </message>
    <message id="hostedOrderPeriod">
        <source>Period</source>
        <translation>Period</translation>
    </message>
    <message id="hostedOrderAmount">
        <source>Amount</source>
        <translation>Amount</translation>
    </message>
    <message id="hostedOrderCreatedAt">
        <source>Created</source>
        <translation>Created</translation>
    </message>
    <message id="hostedOrderStatus">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="hostedPlaceOrder">
        <source>Place order</source>
        <translation>Place order</translation>
    </message>
    <message id="hostedReload">
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message id="hostedSelectedPlan">
        <source>Selected: %1</source>
        <extracomment>%1: the plan's name</extracomment>
        <translation>Selected: %1</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="hostedChoosePaymentMethod">
        <source>Choose a payment method</source>
        <translation>Choose a payment method</translation>
    </message>
    <message id="hostedNoPaymentMethods">
        <source>The service has no payment methods configured yet</source>
        <translation>The service has no payment methods configured yet</translation>
    </message>
    <message id="hostedPay">
        <source>Pay</source>
        <translation>Pay</translation>
    </message>
    <message id="hostedOpenedInBrowser">
        <source>Opened in your browser</source>
        <translation>Opened in your browser</translation>
    </message>
    <message id="hostedOpenedInBrowserHint">
        <source>The page has opened in your default browser (%1). Please continue there.</source>
        <extracomment>%1: the page's host</extracomment>
        <translation>The page has opened in your default browser (%1). Please continue there.</translation>
        <extra-arg>text host</extra-arg>
    </message>
    <message id="hostedSiteCodeConnect">
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message id="hostedSiteCodeWithPanel">
        <source>Works with your panel</source>
        <translation>Works with your panel</translation>
    </message>
    <message id="hostedSiteCode">
        <source>Site code</source>
        <translation>Site code</translation>
    </message>
    <message id="hostedWhatIsSiteCode">
        <source>What is a site code?</source>
        <translation>What is a site code?</translation>
    </message>
    <message id="hostedNext">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="hostedConsentAgree">
        <source>I have read and accept the data collection notice</source>
        <translation>I have read and accept the data collection notice</translation>
    </message>
    <message id="hostedProxyToolNoServers">
        <source>This app is only a proxy tool and provides no proxy servers.</source>
        <translation>This app is only a proxy tool and provides no proxy servers.</translation>
    </message>
    <message id="hostedProxyToolContactProvider">
        <source>If the service is unavailable or you have questions about it, please contact your provider.</source>
        <translation>If the service is unavailable or you have questions about it, please contact your provider.</translation>
    </message>
    <message id="hostedSiteCodeExplained">
        <source>A site code leads you to your site's sign-in page. Ask your provider for it.</source>
        <translation>A site code leads you to your site's sign-in page. Ask your provider for it.</translation>
    </message>
    <message id="hostedConfirmOrder">
        <source>Confirm order</source>
        <translation>Confirm order</translation>
    </message>
    <message id="hostedPaymentMethod">
        <source>Payment method</source>
        <translation>Payment method</translation>
    </message>
    <message id="hostedOrderTotal">
        <source>Order amount</source>
        <translation>Order amount</translation>
    </message>
    <message id="hostedPaymentFee">
        <source>Payment fee</source>
        <translation>Payment fee</translation>
    </message>
    <message id="hostedPaymentPageOpened">
        <source>Payment page opened</source>
        <translation>Payment page opened</translation>
    </message>
    <message id="hostedGoToPay">
        <source>Pay %1</source>
        <extracomment>%1: the amount to pay with its currency</extracomment>
        <translation>Pay %1</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="hostedPaymentDone">
        <source>I have paid</source>
        <translation>I have paid</translation>
    </message>
    <message id="hostedPayLater">
        <source>Not now</source>
        <translation>Not now</translation>
    </message>
    <message id="hostedBalanceForPlans">
        <source>Can be used to buy or renew plans</source>
        <translation>Can be used to buy or renew plans</translation>
    </message>
    <message id="hostedThisConnection">
        <source>This session %1</source>
        <extracomment>%1: the run time of the connection</extracomment>
        <translation>This session %1</translation>
        <extra-arg>text time</extra-arg>
    </message>
    <message id="hostedStartupFailed">
        <source>The client failed to start</source>
        <translation>The client failed to start</translation>
    </message>
    <message id="hostedStartupFailedDetail">
        <source>The client hit an error while starting and the details have been saved. Please reopen the client; if the problem persists, send the diagnostic log to support.</source>
        <translation>The client hit an error while starting and the details have been saved. Please reopen the client; if the problem persists, send the diagnostic log to support.</translation>
    </message>
    <message id="hostedErrorMessage">
        <source>Error message</source>
        <translation>Error message</translation>
    </message>
    <message id="hostedErrorId">
        <source>Error ID</source>
        <translation>Error ID</translation>
    </message>
    <message id="hostedDiagnosticLogTitle">
        <source>Diagnostic log</source>
        <translation>Diagnostic log</translation>
    </message>
    <message id="hostedCallStack">
        <source>Call stack</source>
        <translation>Call stack</translation>
    </message>
    <message id="hostedErrorDetailsCopied">
        <source>Error details copied</source>
        <translation>Error details copied</translation>
    </message>
    <message id="hostedAllTrafficGlobal">
        <source>All traffic goes through the global proxy</source>
        <translation>All traffic goes through the global proxy</translation>
    </message>
    <message id="hostedAlreadyLatest">
        <source>You already have the latest version</source>
        <translation>You already have the latest version</translation>
    </message>
    <message id="hostedAboutNoServers">
        <source>%1 is only a proxy tool and provides no proxy servers.</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>%1 is only a proxy tool and provides no proxy servers.</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="hostedAboutContactProvider">
        <source>If a server is unavailable or you have questions about it, please contact your server provider</source>
        <translation>If a server is unavailable or you have questions about it, please contact your server provider</translation>
    </message>
    <message id="hostedFeedback">
        <source>Feedback and suggestions</source>
        <translation>Feedback and suggestions</translation>
    </message>
    <message id="hostedShareApp">
        <source>Share %1</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>Share %1</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="hostedPageError">
        <source>This page ran into an error. Please reopen the client.</source>
        <translation>This page ran into an error. Please reopen the client.</translation>
    </message>
    <message id="hostedPageErrorSaved">
        <source>The error details have been saved to the diagnostic log.</source>
        <translation>The error details have been saved to the diagnostic log.</translation>
    </message>
    <message id="hostedErrOssPollingFailed">
        <source>Polling the hosted addresses failed. Please try again later</source>
        <translation>Polling the hosted addresses failed. Please try again later</translation>
    </message>
    <message id="hostedOfflineUsingLocalNodes">
        <source>The service cannot be reached right now. Using the nodes on this device</source>
        <translation>The service cannot be reached right now. Using the nodes on this device</translation>
    </message>
    <message id="hostedSomeServicesUnavailable">
        <source>Some services are temporarily unavailable. Please try again later</source>
        <translation>Some services are temporarily unavailable. Please try again later</translation>
    </message>
    <message id="clientInitFailed">
        <source>The client failed to initialise. Please restart the app</source>
        <translation>The client failed to initialise. Please restart the app</translation>
    </message>
    <message id="hostedSiteUnreachable">
        <source>The site cannot be reached right now. Please try again later</source>
        <translation>The site cannot be reached right now. Please try again later</translation>
    </message>
    <message id="hostedUpdateChangelog">
        <source>What's new:</source>
        <translation>What's new:</translation>
    </message>
    <message id="hostedDelayTimeout">
        <source>Timeout</source>
        <translation>Timeout</translation>
    </message>
    <message id="hostedDelayOnline">
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message id="hostedPreparingConnection">
        <source>Preparing the connection</source>
        <translation>Preparing the connection</translation>
    </message>
    <message id="hostedFetchingNodes">
        <source>Fetching nodes</source>
        <translation>Fetching nodes</translation>
    </message>
    <message id="hostedConnectedTime">
        <source>Connected for</source>
        <translation>Connected for</translation>
    </message>
    <message id="hostedConnectButtonHint">
        <source>Click the button on the right to connect securely</source>
        <translation>Click the button on the right to connect securely</translation>
    </message>
    <message id="hostedNodeListHint">
        <source>Delay is tested on entry; nodes refresh only on request</source>
        <translation>Delay is tested on entry; nodes refresh only on request</translation>
    </message>
    <message id="hostedAvailableNodes">
        <source>Available nodes</source>
        <translation>Available nodes</translation>
    </message>
    <message id="hostedSmartStrategies">
        <source>Smart strategies</source>
        <translation>Smart strategies</translation>
    </message>
    <message id="hostedSupportChatDesc">
        <source>Open the preloaded Crisp chat and its history</source>
        <translation>Open the preloaded Crisp chat and its history</translation>
    </message>
    <message id="hostedSupportTicketsDesc">
        <source>Submit an issue and follow the replies</source>
        <translation>Submit an issue and follow the replies</translation>
    </message>
    <message id="hostedSupportNoticesDesc">
        <source>Read the latest announcements from the service</source>
        <translation>Read the latest announcements from the service</translation>
    </message>
    <message id="hostedSupportWebsiteDesc">
        <source>Visit the official website in your default browser</source>
        <translation>Visit the official website in your default browser</translation>
    </message>
    <message id="hostedNoExpiry">
        <source>No expiry</source>
        <translation>No expiry</translation>
    </message>
    <message id="hostedNoPlanPurchased">
        <source>No plan purchased</source>
        <translation>No plan purchased</translation>
    </message>
    <message id="hostedPlanStatusNormal">
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message id="hostedPlanStatusRenew">
        <source>Renewal needed</source>
        <translation>Renewal needed</translation>
    </message>
    <message id="hostedTrafficUsed">
        <source>Used %1</source>
        <extracomment>%1: the traffic used, such as 1.5GB</extracomment>
        <translation>Used %1</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="hostedTrafficLeft">
        <source>Remaining %1</source>
        <extracomment>%1: the traffic left, such as 98.5GB</extracomment>
        <translation>Remaining %1</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="hostedTrafficTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic, such as 100GB</extracomment>
        <translation>Total %1</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="hostedTrafficOfTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic after what was used, such as 100GB</extracomment>
        <translation>Total %1</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="hostedExpiresOn">
        <source>Expires %1</source>
        <extracomment>%1: the expiry date, or the text for no expiry</extracomment>
        <translation>Expires %1</translation>
        <extra-arg>text date</extra-arg>
    </message>
    <message id="hostedRenewPlan">
        <source>Renew plan</source>
        <translation>Renew plan</translation>
    </message>
    <message id="hostedBuyPlan">
        <source>Buy a plan</source>
        <translation>Buy a plan</translation>
    </message>
    <message id="hostedAccountNormal">
        <source>Account in good standing</source>
        <translation>Account in good standing</translation>
    </message>
    <message id="hostedAccountNeedsAction">
        <source>Account needs attention</source>
        <translation>Account needs attention</translation>
    </message>
    <message id="hostedErrorNumber">
        <source>Error ID: %1</source>
        <extracomment>%1: the error's identifier</extracomment>
        <translation>Error ID: %1</translation>
        <extra-arg>text id</extra-arg>
    </message>
    <message id="hostedDiagnosticLog">
        <source>Diagnostic log: %1</source>
        <extracomment>%1: the log file's path</extracomment>
        <translation>Diagnostic log: %1</translation>
        <extra-arg>text path</extra-arg>
    </message>
    <message id="hostedPlanDeviceLimit">
        <source>Up to %1 devices at once</source>
        <extracomment>%1: the number of devices</extracomment>
        <translation>Up to %1 devices at once</translation>
        <extra-arg>int count</extra-arg>
    </message>
    <message id="hostedPlanNoDeviceLimit">
        <source>No limit on online devices</source>
        <translation>No limit on online devices</translation>
    </message>
    <message id="hostedPlanNoSpeedLimit">
        <source>High-speed network without speed limits</source>
        <translation>High-speed network without speed limits</translation>
    </message>
    <message id="hostedSelect">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="hostedOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>Operation failed. Please try again later</translation>
    </message>
    <message id="hostedPaymentConfirmedOpening">
        <source>Payment confirmed. Activating your plan</source>
        <translation>Payment confirmed. Activating your plan</translation>
    </message>
    <message id="hostedPaymentAppFailed">
        <source>Unable to open the payment app. The payment details have been copied</source>
        <translation>Unable to open the payment app. The payment details have been copied</translation>
    </message>
    <message id="hostedPaymentNoAddress">
        <source>The checkout returned no usable payment address</source>
        <translation>The checkout returned no usable payment address</translation>
    </message>
    <message id="hostedChatLoadFailedOpenBrowser">
        <source>The built-in chat cannot be loaded right now. Open customer service in your default browser?</source>
        <translation>The built-in chat cannot be loaded right now. Open customer service in your default browser?</translation>
    </message>
    <message id="hostedOpenBrowser">
        <source>Open browser</source>
        <translation>Open browser</translation>
    </message>
    <message id="hostedFeedbackNotConfigured">
        <source>No feedback channel is configured yet</source>
        <translation>No feedback channel is configured yet</translation>
    </message>
    <message id="hostedLinkCopied">
        <source>Link copied</source>
        <translation>Link copied</translation>
    </message>
    <message id="hostedServiceUnreachable">
        <source>Service unreachable</source>
        <translation>Service unreachable</translation>
    </message>
    <message id="hostedPlanStatusUnreachable">
        <source>Unreachable</source>
        <translation>Unreachable</translation>
    </message>
    <message id="hostedAccountUnreachable">
        <source>The service cannot be reached; showing what was last known</source>
        <translation>The service cannot be reached; showing what was last known</translation>
    </message>
    <message id="hostedStoreUnreachable">
        <source>The service cannot be reached right now. Plans will show once it can.</source>
        <translation>The service cannot be reached right now. Plans will show once it can.</translation>
    </message>
    <message id="hostedChatNotConfigured">
        <source>Customer service chat is not set up for this service</source>
        <translation>Customer service chat is not set up for this service</translation>
    </message>
    <message id="hostedTunHelperNeedsAdmin">
        <source>Global mode needs the TUN helper, and installing it needs administrator rights. Connect again and allow the request, or use Smart split.</source>
        <translation>Global mode needs the TUN helper, and installing it needs administrator rights. Connect again and allow the request, or use Smart split.</translation>
    </message>
    <message id="replaceFileTitle">
        <source>Replace file?</source>
        <translation>Replace file?</translation>
    </message>
    <message id="replaceFileMessage">
        <source>“%1” already exists. Replacing it overwrites its content.</source>
        <extracomment>%1: the name of a file</extracomment>
        <translation>“%1” already exists. Replacing it overwrites its content.</translation>
        <extra-arg>text name</extra-arg>
    </message>
    <message id="replace">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="errorDiskFull">
        <source>Not saved: the disk is full. Free some space and try again</source>
        <translation>Not saved: the disk is full. Free some space and try again</translation>
    </message>
    <message id="errorReadOnlyStorage">
        <source>Not saved: the data folder is read-only</source>
        <translation>Not saved: the data folder is read-only</translation>
    </message>
    <message id="errorStoragePermission">
        <source>Not saved: the client is not allowed to write to its data folder</source>
        <translation>Not saved: the client is not allowed to write to its data folder</translation>
    </message>
    <message id="errorStorageIo">
        <source>Not saved: the disk could not be written to</source>
        <translation>Not saved: the disk could not be written to</translation>
    </message>
    <message id="errorDataDamaged">
        <source>The client's data file is damaged and could not be read</source>
        <translation>The client's data file is damaged and could not be read</translation>
    </message>
    <message id="settingsNotSaved">
        <source>%1. Your settings change is kept and saved again with your next change</source>
        <extracomment>%1: why the change was not saved, itself a text of this catalogue</extracomment>
        <translation>%1. Your settings change is kept and saved again with your next change</translation>
        <extra-arg>text reason</extra-arg>
    </message>
    <message id="damagedFileKept">
        <source>A copy of the damaged file was kept at %1</source>
        <extracomment>%1: the path of a file</extracomment>
        <translation>A copy of the damaged file was kept at %1</translation>
        <extra-arg>text path</extra-arg>
    </message>
    <message id="tunNeedsAdminRefused">
        <source>TUN was turned off: it needs administrator rights, which were refused or could not be asked for.</source>
        <translation>TUN was turned off: it needs administrator rights, which were refused or could not be asked for.</translation>
    </message>
    <message id="hostedGlobalNeedsAdminRefused">
        <source>Global mode was turned off: it needs administrator rights, which were refused or could not be asked for. Smart split works without them.</source>
        <translation>Global mode was turned off: it needs administrator rights, which were refused or could not be asked for. Smart split works without them.</translation>
    </message>
    <message id="hostedOrdersUnreachable">
        <source>The service cannot be reached right now. Your orders will show once it can.</source>
        <translation>The service cannot be reached right now. Your orders will show once it can.</translation>
    </message>
    <message id="hostedDesktopClient">
        <source>DESKTOP CLIENT</source>
        <translation>DESKTOP CLIENT</translation>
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
        <translation>%1/s</translation>
        <extra-arg>text amount</extra-arg>
    </message>
    <message id="noProxies">
        <source>No proxies</source>
        <translation>No proxies</translation>
    </message>
    <message id="damagedDataStartedEmpty">
        <source>The client started without the profiles, scripts and rules it held</source>
        <translation>The client started without the profiles, scripts and rules it held</translation>
    </message>
    <message id="errorStartBrandUnreadable">
        <source>The client cannot start: its brand file is missing or cannot be read</source>
        <translation>The client cannot start: its brand file is missing or cannot be read</translation>
    </message>
    <message id="errorStartBrandInvalid">
        <source>The client cannot start: its brand file is not valid</source>
        <translation>The client cannot start: its brand file is not valid</translation>
    </message>
    <message id="errorStartNoHome">
        <source>The client cannot start: there is no home folder to keep its data in</source>
        <translation>The client cannot start: there is no home folder to keep its data in</translation>
    </message>
    <message id="errorStartDataFolderUnusable">
        <source>The client cannot start: its data folder belongs to another user or is not a folder</source>
        <translation>The client cannot start: its data folder belongs to another user or is not a folder</translation>
    </message>
    <message id="errorStartDiskFull">
        <source>The client cannot start: the disk is full. Free some space and start it again</source>
        <translation>The client cannot start: the disk is full. Free some space and start it again</translation>
    </message>
    <message id="errorStartReadOnly">
        <source>The client cannot start: its data folder is read-only</source>
        <translation>The client cannot start: its data folder is read-only</translation>
    </message>
    <message id="errorStartNoPermission">
        <source>The client cannot start: it is not allowed to write to its data folder</source>
        <translation>The client cannot start: it is not allowed to write to its data folder</translation>
    </message>
    <message id="errorStartDiskFailing">
        <source>The client cannot start: its data folder could not be read or written</source>
        <translation>The client cannot start: its data folder could not be read or written</translation>
    </message>
    <message id="profileTooLarge">
        <source>The profile is too large: it is over %1 MB</source>
        <extracomment>%1: the largest size a profile may have, in megabytes</extracomment>
        <translation>The profile is too large: it is over %1 MB</translation>
        <extra-arg>text size</extra-arg>
    </message>
    <message id="colorRose">
        <source>Rose</source>
        <translation>Rose</translation>
    </message>
    <message id="colorPink">
        <source>Pink</source>
        <translation>Pink</translation>
    </message>
    <message id="colorPurple">
        <source>Purple</source>
        <translation>Purple</translation>
    </message>
    <message id="colorIndigo">
        <source>Indigo</source>
        <translation>Indigo</translation>
    </message>
    <message id="colorBlue">
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message id="colorCyan">
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message id="colorEmerald">
        <source>Emerald</source>
        <translation>Emerald</translation>
    </message>
    <message id="colorGreen">
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message id="colorOrange">
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message id="colorRed">
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message id="colorNeutral">
        <source>Neutral</source>
        <translation>Neutral</translation>
    </message>
    <message id="colorYellow">
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message id="profileUnreadable">
        <source>This profile's file cannot be read: it is damaged or incomplete. Update it or add it again</source>
        <translation>This profile's file cannot be read: it is damaged or incomplete. Update it or add it again</translation>
    </message>
    <message id="storedRulesUnreadable">
        <source>Some stored rules cannot be read and are left out of the list; the other rules are shown</source>
        <translation>Some stored rules cannot be read and are left out of the list; the other rules are shown</translation>
    </message>
    <message id="secretKeyLost">
        <source>Your stored profiles and passwords cannot be decrypted: the key that protects them is no longer in the system keyring. Nothing was deleted; they can be read again once the key is back</source>
        <translation>Your stored profiles and passwords cannot be decrypted: the key that protects them is no longer in the system keyring. Nothing was deleted; they can be read again once the key is back</translation>
    </message>
    <message id="storedProfilesUnreadable">
        <source>Some stored profiles cannot be read and are left out of the list; they are kept, and the other profiles are shown</source>
        <translation>Some stored profiles cannot be read and are left out of the list; they are kept, and the other profiles are shown</translation>
    </message>
    <message id="storedScriptsUnreadable">
        <source>Some stored scripts cannot be read and are left out of the list; they are kept, and the other scripts are shown</source>
        <translation>Some stored scripts cannot be read and are left out of the list; they are kept, and the other scripts are shown</translation>
    </message>
    <message id="storedProxyGroupsUnreadable">
        <source>Some stored proxy groups cannot be read and are left out of the list; they are kept, and the other groups are shown</source>
        <translation>Some stored proxy groups cannot be read and are left out of the list; they are kept, and the other groups are shown</translation>
    </message>
    <message id="scriptUnreadable">
        <source>This script's file cannot be read: it is damaged or not text. It is not opened, so that nothing overwrites it</source>
        <translation>This script's file cannot be read: it is damaged or not text. It is not opened, so that nothing overwrites it</translation>
    </message>
</context>
</TS>
