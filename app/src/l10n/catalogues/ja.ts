<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name></name>
    <message id="en">
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message id="ja">
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message id="ru">
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message id="zh_CN">
        <source>Simplified Chinese</source>
        <translation>簡体字中国語</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message id="add">
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>取り除く</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="chooseFile">
        <source>Choose a file</source>
        <translation>ファイルを選択</translation>
    </message>
    <message id="chooseFileOpen">
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message id="parentFolder">
        <source>Up one folder</source>
        <translation>上のフォルダへ</translation>
    </message>
    <message id="emptyFolder">
        <source>This folder is empty</source>
        <translation>このフォルダは空です</translation>
    </message>
    <message id="fileName">
        <source>File name</source>
        <translation>ファイル名</translation>
    </message>
    <message id="submit">
        <source>Submit</source>
        <translation>送信</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message id="autoScrollOn">
        <source>Follow new entries</source>
        <translation>新しい項目を追う</translation>
    </message>
    <message id="autoScrollOff">
        <source>Stop following new entries</source>
        <translation>新しい項目を追わない</translation>
    </message>
    <message id="closeAllConnections">
        <source>Close all connections</source>
        <translation>すべての接続を閉じる</translation>
    </message>
    <message id="addWidget">
        <source>Add card</source>
        <translation>カードを追加</translation>
    </message>
    <message id="editWidgets">
        <source>Edit cards</source>
        <translation>カードを編集</translation>
    </message>
    <message id="saveWidgets">
        <source>Save cards</source>
        <translation>カードを保存</translation>
    </message>
    <message id="close">
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message id="information">
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message id="locateNode">
        <source>Show the selected node</source>
        <translation>選択中のノードを表示</translation>
    </message>
    <message id="unfold">
        <source>Expand</source>
        <translation>展開</translation>
    </message>
    <message id="fold">
        <source>Collapse</source>
        <translation>折りたたむ</translation>
    </message>
    <message id="findPrevious">
        <source>Previous match</source>
        <translation>前の一致</translation>
    </message>
    <message id="findNext">
        <source>Next match</source>
        <translation>次の一致</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>大文字と小文字を区別</translation>
    </message>
    <message id="useRegex">
        <source>Regular expression</source>
        <translation>正規表現</translation>
    </message>
    <message id="closeConnection">
        <source>Close connection</source>
        <translation>接続を閉じる</translation>
    </message>
    <message id="chooseGroup">
        <source>Choose group</source>
        <translation>グループを選択</translation>
    </message>
    <message id="navigation">
        <source>Navigation</source>
        <translation>ナビゲーション</translation>
    </message>
    <message id="dismiss">
        <source>Dismiss</source>
        <translation>閉じる</translation>
    </message>
    <message id="windowPin">
        <source>Keep on top</source>
        <translation>常に手前に表示</translation>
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
        <translation>元のサイズに戻す</translation>
    </message>
    <message id="windowClose">
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message id="showPassword">
        <source>Show password</source>
        <translation>パスワードを表示</translation>
    </message>
    <message id="hidePassword">
        <source>Hide password</source>
        <translation>パスワードを隠す</translation>
    </message>
    <message id="showLabels">
        <source>Show labels</source>
        <translation>ラベルを表示</translation>
    </message>
    <message id="hideLabels">
        <source>Hide labels</source>
        <translation>ラベルを隠す</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message id="agree">
        <source>Agree</source>
        <translation>同意する</translation>
    </message>
    <message id="exit">
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message id="go">
        <source>Go</source>
        <translation>移動</translation>
    </message>
    <message id="reset">
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message id="preview">
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message id="more">
        <source>More</source>
        <translation>その他</translation>
    </message>
    <message id="other">
        <source>Other</source>
        <translation>その他</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message id="optional">
        <source>Optional</source>
        <translation>任意</translation>
    </message>
    <message id="none">
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message id="value">
        <source>Value</source>
        <translation>値</translation>
    </message>
    <message id="key">
        <source>Key</source>
        <translation>キー</translation>
    </message>
    <message id="name">
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message id="tip">
        <source>Tip</source>
        <translation>ヒント</translation>
    </message>
    <message id="defaultText">
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message id="custom">
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message id="auto">
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message id="selectAll">
        <source>Select all</source>
        <translation>すべて選択</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message id="noData">
        <source>No data</source>
        <translation>データがありません</translation>
    </message>
    <message id="noInfo">
        <source>No info</source>
        <translation>情報がありません</translation>
    </message>
    <message id="copySuccess">
        <source>Copy success</source>
        <translation>コピーしました</translation>
    </message>
    <message id="exportSuccess">
        <source>Export Success</source>
        <translation>エクスポートしました</translation>
    </message>
    <message id="resetTip">
        <source>Make sure to reset</source>
        <translation>リセットしてもよろしいですか？</translation>
    </message>
    <message id="resetPageChangesTip">
        <source>The current page has changes. Are you sure you want to reset?</source>
        <translation>このページには変更があります。リセットしてもよろしいですか？</translation>
    </message>
    <message id="doYouWantToPass">
        <source>Do you want to pass</source>
        <translation>許可しますか？</translation>
    </message>
    <message id="externalLink">
        <source>External link</source>
        <translation>外部リンク</translation>
    </message>
    <message id="start">
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="show">
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>同期</translation>
    </message>
    <message id="update">
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>ダッシュボード</translation>
    </message>
    <message id="proxies">
        <source>Proxies</source>
        <translation>プロキシ</translation>
    </message>
    <message id="profiles">
        <source>Profiles</source>
        <translation>プロファイル</translation>
    </message>
    <message id="tools">
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message id="logs">
        <source>Logs</source>
        <translation>ログ</translation>
    </message>
    <message id="requests">
        <source>Requests</source>
        <translation>リクエスト</translation>
    </message>
    <message id="connections">
        <source>Connections</source>
        <translation>接続</translation>
    </message>
    <message id="resources">
        <source>Resources</source>
        <translation>リソース</translation>
    </message>
    <message id="account">
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message id="requestsDesc">
        <source>View recently request records</source>
        <translation>最近のリクエスト記録を表示</translation>
    </message>
    <message id="connectionsDesc">
        <source>View current connections data</source>
        <translation>現在の接続データを表示</translation>
    </message>
    <message id="resourcesDesc">
        <source>External resource related info</source>
        <translation>外部リソースの関連情報</translation>
    </message>
    <message id="logsDesc">
        <source>Log capture records</source>
        <translation>ログの取得記録</translation>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>接続済み</translation>
    </message>
    <message id="connecting">
        <source>Connecting...</source>
        <translation>接続中...</translation>
    </message>
    <message id="disconnected">
        <source>Disconnected</source>
        <translation>切断済み</translation>
    </message>
    <message id="suspended">
        <source>Suspended...</source>
        <translation>一時停止中...</translation>
    </message>
    <message id="coreStatus">
        <source>Core status</source>
        <translation>コアの状態</translation>
    </message>
    <message id="networkSpeed">
        <source>Network speed</source>
        <translation>ネットワーク速度</translation>
    </message>
    <message id="networkDetection">
        <source>Network detection</source>
        <translation>ネットワーク検出</translation>
    </message>
    <message id="detectionTip">
        <source>Relying on third-party api is for reference only</source>
        <translation>サードパーティ API に依存するため、参考値です</translation>
    </message>
    <message id="trafficUsage">
        <source>Traffic usage</source>
        <translation>通信量</translation>
    </message>
    <message id="memoryInfo">
        <source>Memory info</source>
        <translation>メモリ情報</translation>
    </message>
    <message id="outboundMode">
        <source>Outbound mode</source>
        <translation>アウトバウンドモード</translation>
    </message>
    <message id="rule">
        <source>Rule</source>
        <translation>ルール</translation>
    </message>
    <message id="global">
        <source>Global</source>
        <translation>グローバル</translation>
    </message>
    <message id="direct">
        <source>Direct</source>
        <translation>ダイレクト</translation>
    </message>
    <message id="forceRestartCoreTip">
        <source>Are you sure you want to force restart the core?</source>
        <translation>コアを強制的に再起動してもよろしいですか？</translation>
    </message>
    <message id="restartCoreTip">
        <source>Are you sure you want to restart the core?</source>
        <translation>コアを再起動してもよろしいですか？</translation>
    </message>
    <message id="noNetwork">
        <source>No network</source>
        <translation>ネットワークなし</translation>
    </message>
    <message id="intranetIP">
        <source>Intranet IP</source>
        <translation>イントラネット IP</translation>
    </message>
    <message id="upload">
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message id="download">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="delayTest">
        <source>Delay Test</source>
        <translation>遅延テスト</translation>
    </message>
    <message id="notSelectedTip">
        <source>The current proxy group cannot be selected.</source>
        <translation>このプロキシグループは選択できません。</translation>
    </message>
    <message id="proxiesEmpty">
        <source>Proxies is empty</source>
        <translation>プロキシがありません</translation>
    </message>
    <message id="proxyGroupEmpty">
        <source>Proxy group is empty</source>
        <translation>プロキシグループが空です</translation>
    </message>
    <message id="providers">
        <source>Providers</source>
        <translation>プロバイダー</translation>
    </message>
    <message id="ruleProviders">
        <source>Rule providers</source>
        <translation>ルールプロバイダー</translation>
    </message>
    <message id="proxyProviders">
        <source>Proxy providers</source>
        <translation>プロキシプロバイダー</translation>
    </message>
    <message id="iconStyle">
        <source>Icon style</source>
        <translation>アイコンスタイル</translation>
    </message>
    <message id="layout">
        <source>Layout</source>
        <translation>レイアウト</translation>
    </message>
    <message id="size">
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message id="sort">
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message id="style">
        <source>Style</source>
        <translation>スタイル</translation>
    </message>
    <message id="onlyIcon">
        <source>Icon</source>
        <translation>アイコンのみ</translation>
    </message>
    <message id="delay">
        <source>Delay</source>
        <translation>遅延</translation>
    </message>
    <message id="standard">
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message id="loose">
        <source>Loose</source>
        <translation>ゆったり</translation>
    </message>
    <message id="tight">
        <source>Tight</source>
        <translation>コンパクト</translation>
    </message>
    <message id="tab">
        <source>Tab</source>
        <translation>タブ</translation>
    </message>
    <message id="list">
        <source>List</source>
        <translation>リスト</translation>
    </message>
    <message id="expand">
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message id="shrink">
        <source>Shrink</source>
        <translation>縮小</translation>
    </message>
    <message id="min">
        <source>Min</source>
        <translation>最小</translation>
    </message>
    <message id="connection">
        <source>Connection</source>
        <translation>接続</translation>
    </message>
    <message id="request">
        <source>Request</source>
        <translation>リクエスト</translation>
    </message>
    <message id="host">
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message id="destination">
        <source>Destination</source>
        <translation>宛先</translation>
    </message>
    <message id="destinationGeoIP">
        <source>Destination GeoIP</source>
        <translation>宛先 GeoIP</translation>
    </message>
    <message id="destinationIPASN">
        <source>Destination IPASN</source>
        <translation>宛先 IP ASN</translation>
    </message>
    <message id="source">
        <source>Source</source>
        <translation>送信元</translation>
    </message>
    <message id="process">
        <source>Process</source>
        <translation>プロセス</translation>
    </message>
    <message id="networkType">
        <source>Network type</source>
        <translation>ネットワーク種別</translation>
    </message>
    <message id="proxyChains">
        <source>Proxy chains</source>
        <translation>プロキシチェーン</translation>
    </message>
    <message id="remoteDestination">
        <source>Remote destination</source>
        <translation>リモート宛先</translation>
    </message>
    <message id="specialProxy">
        <source>Special proxy</source>
        <translation>特殊プロキシ</translation>
    </message>
    <message id="specialRules">
        <source>special rules</source>
        <translation>特殊ルール</translation>
    </message>
    <message id="creationTime">
        <source>Creation time</source>
        <translation>作成日時</translation>
    </message>
    <message id="exportLogs">
        <source>Export logs</source>
        <translation>ログをエクスポート</translation>
    </message>
    <message id="addProfile">
        <source>Add Profile</source>
        <translation>プロファイルを追加</translation>
    </message>
    <message id="createProfile">
        <source>Create Profile</source>
        <translation>Create Profile</translation>
    </message>
    <message id="profile">
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message id="profilesSort">
        <source>Profiles sort</source>
        <translation>プロファイルの並べ替え</translation>
    </message>
    <message id="url">
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message id="urlDesc">
        <source>Obtain profile through URL</source>
        <translation>URL からプロファイルを取得</translation>
    </message>
    <message id="file">
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message id="fileDesc">
        <source>Directly upload profile</source>
        <translation>プロファイルを直接アップロード</translation>
    </message>
    <message id="qrcode">
        <source>QR code</source>
        <translation>QR コード</translation>
    </message>
    <message id="qrcodeDesc">
        <source>Scan QR code to obtain profile</source>
        <translation>QR コードをスキャンしてプロファイルを取得</translation>
    </message>
    <message id="importFromURL">
        <source>Import from URL</source>
        <translation>URLからインポート</translation>
    </message>
    <message id="autoUpdate">
        <source>Auto update</source>
        <translation>自動更新</translation>
    </message>
    <message id="autoUpdateInterval">
        <source>Auto update interval (minutes)</source>
        <translation>自動更新の間隔（分）</translation>
    </message>
    <message id="profileHasUpdate">
        <source>The profile has been modified. Do you want to disable auto update?</source>
        <translation>プロファイルが変更されました。自動更新を無効にしますか？</translation>
    </message>
    <message id="fileIsUpdate">
        <source>The file has been modified. Do you want to save the changes?</source>
        <translation>ファイルが変更されました。変更を保存しますか？</translation>
    </message>
    <message id="hasCacheChange">
        <source>Do you want to cache the changes?</source>
        <translation>変更をキャッシュしますか？</translation>
    </message>
    <message id="profileAutoUpdateIntervalInvalidValidationDesc">
        <source>Please input a valid interval time format</source>
        <translation>有効な間隔を入力してください</translation>
    </message>
    <message id="profileAutoUpdateIntervalNullValidationDesc">
        <source>Please enter the auto update interval time</source>
        <translation>自動更新の間隔を入力してください</translation>
    </message>
    <message id="profileNameNullValidationDesc">
        <source>Please input the profile name</source>
        <translation>プロファイル名を入力してください</translation>
    </message>
    <message id="profileUrlInvalidValidationDesc">
        <source>Please input a valid profile URL</source>
        <translation>有効なプロファイル URL を入力してください</translation>
    </message>
    <message id="profileLegacyKeys">
        <source>The profile uses old key names (%1) that are no longer read; its nodes, groups or rules under them are left out.</source>
        <extracomment>%1: the old key names, separated by commas</extracomment>
        <translation>このプロファイルは読み込まれなくなった古いキー名（%1）を使用しています。その下のノード、グループ、ルールは除外されます。</translation>
    </message>
    <message id="profileTooLargeToList">
        <source>The profile “%1” is too large for the core to list its proxies in time, so it was not applied.</source>
        <extracomment>%1: the profile's name</extracomment>
        <translation>プロファイル「%1」は大きすぎるため、コアが時間内にプロキシを一覧できず、適用されませんでした。</translation>
    </message>
    <message id="profileUrlNullValidationDesc">
        <source>Please input the profile URL</source>
        <translation>プロファイル URL を入力してください</translation>
    </message>
    <message id="copyLink">
        <source>Copy link</source>
        <translation>リンクをコピー</translation>
    </message>
    <message id="exportFile">
        <source>Export file</source>
        <translation>ファイルをエクスポート</translation>
    </message>
    <message id="nullProfileDesc">
        <source>No profile, Please add a profile</source>
        <translation>プロファイルがありません。追加してください</translation>
    </message>
    <message id="pleaseUploadValidQrcode">
        <source>Please upload a valid QR code</source>
        <translation>有効な QR コードをアップロードしてください</translation>
    </message>
    <message id="infiniteTime">
        <source>Long term effective</source>
        <translation>無期限</translation>
    </message>
    <message id="override">
        <source>Override</source>
        <translation>上書き</translation>
    </message>
    <message id="overrideMode">
        <source>Override mode</source>
        <translation>上書きモード</translation>
    </message>
    <message id="overrideScript">
        <source>Override script</source>
        <translation>上書きスクリプト</translation>
    </message>
    <message id="overwriteTypeCustom">
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message id="overwriteTypeCustomDesc">
        <source>Custom mode, fully customize proxy groups and rules</source>
        <translation>カスタムモード：プロキシグループとルールを自由に設定できます</translation>
    </message>
    <message id="standardModeDesc">
        <source>Standard mode, override basic configuration, provide simple rule addition capability</source>
        <translation>標準モード：基本設定を上書きし、簡単にルールを追加できます</translation>
    </message>
    <message id="scriptModeDesc">
        <source>Script mode, use external extension scripts, provide one-click override configuration capability</source>
        <translation>スクリプトモード：外部の拡張スクリプトで設定をワンクリックで上書きできます</translation>
    </message>
    <message id="script">
        <source>Script</source>
        <translation>スクリプト</translation>
    </message>
    <message id="pleaseEnterScriptName">
        <source>Please enter a script name</source>
        <translation>スクリプト名を入力してください</translation>
    </message>
    <message id="saveChanges">
        <source>Do you want to save the changes?</source>
        <translation>変更を保存しますか？</translation>
    </message>
    <message id="addedRules">
        <source>Added rules</source>
        <translation>追加ルール</translation>
    </message>
    <message id="controlGlobalAddedRules">
        <source>Control global added rules</source>
        <translation>グローバル追加ルールを管理</translation>
    </message>
    <message id="editGlobalRules">
        <source>Edit global rules</source>
        <translation>グローバルルールを編集</translation>
    </message>
    <message id="goToConfigureScript">
        <source>Go to configure script</source>
        <translation>スクリプトを設定する</translation>
    </message>
    <message id="configDataDetected">
        <source>Data detected in configuration</source>
        <translation>設定内にデータが見つかりました</translation>
    </message>
    <message id="confirmOverwriteTip">
        <source>Existing data will be overwritten after confirmation</source>
        <translation>確認すると既存のデータは上書きされます</translation>
    </message>
    <message id="quickFill">
        <source>Quick fill</source>
        <translation>クイック入力</translation>
    </message>
    <message id="proxyGroup">
        <source>Proxy group</source>
        <translation>プロキシグループ</translation>
    </message>
    <message id="addProxies">
        <source>Add proxies</source>
        <translation>プロキシを追加</translation>
    </message>
    <message id="addProxyGroup">
        <source>Add proxy group</source>
        <translation>プロキシグループを追加</translation>
    </message>
    <message id="addProxyProviders">
        <source>Add proxy providers</source>
        <translation>プロキシプロバイダーを追加</translation>
    </message>
    <message id="editProxy">
        <source>Edit proxy</source>
        <translation>プロキシを編集</translation>
    </message>
    <message id="editProxyGroup">
        <source>Edit proxy group</source>
        <translation>プロキシグループを編集</translation>
    </message>
    <message id="includeAllProxies">
        <source>Include all proxies</source>
        <translation>すべてのプロキシを含める</translation>
    </message>
    <message id="includeAllProxiesTip">
        <source>Import all proxies not containing proxy groups, additional proxy groups can be added below</source>
        <translation>プロキシグループ以外のすべてのプロキシを取り込みます。プロキシグループは下で追加できます</translation>
    </message>
    <message id="includeAllProxyProviders">
        <source>Include all proxy providers</source>
        <translation>すべてのプロキシプロバイダーを含める</translation>
    </message>
    <message id="includeAllProxyProvidersTip">
        <source>When enabled, it will override the imported proxy providers</source>
        <translation>有効にすると、取り込んだプロキシプロバイダーを上書きします</translation>
    </message>
    <message id="excludeProxyFilter">
        <source>Exclude proxy filter</source>
        <translation>除外プロキシフィルター</translation>
    </message>
    <message id="excludeType">
        <source>Exclude type</source>
        <translation>除外タイプ</translation>
    </message>
    <message id="expectedStatus">
        <source>Expected status</source>
        <translation>期待するステータス</translation>
    </message>
    <message id="hideFromList">
        <source>Hide from list</source>
        <translation>リストに表示しない</translation>
    </message>
    <message id="icon">
        <source>Icon</source>
        <translation>アイコン</translation>
    </message>
    <message id="iconRecords">
        <source>Icon records</source>
        <translation>アイコン履歴</translation>
    </message>
    <message id="iconUrl">
        <source>Icon URL</source>
        <translation>アイコン URL</translation>
    </message>
    <message id="noRecords">
        <source>No records</source>
        <translation>記録がありません</translation>
    </message>
    <message id="maxFailedTimes">
        <source>Max failed times</source>
        <translation>最大失敗回数</translation>
    </message>
    <message id="proxyFilter">
        <source>Proxy filter</source>
        <translation>プロキシフィルター</translation>
    </message>
    <message id="proxyType">
        <source>Proxy type</source>
        <translation>プロキシタイプ</translation>
    </message>
    <message id="selectProxies">
        <source>Select proxies</source>
        <translation>プロキシを選択</translation>
    </message>
    <message id="selectProxyProviders">
        <source>Select proxy providers</source>
        <translation>プロキシプロバイダーを選択</translation>
    </message>
    <message id="testInterval">
        <source>Test interval</source>
        <translation>テスト間隔</translation>
    </message>
    <message id="testWhenUsed">
        <source>Test when used</source>
        <translation>使用時にテスト</translation>
    </message>
    <message id="disableUDP">
        <source>Disable UDP</source>
        <translation>UDP を無効化</translation>
    </message>
    <message id="general">
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message id="confirmDeleteProxyGroup">
        <source>Are you sure you want to delete the current proxy group?</source>
        <translation>このプロキシグループを削除してもよろしいですか？</translation>
    </message>
    <message id="confirmExitWindow">
        <source>Are you sure you want to exit the current window?</source>
        <translation>このウィンドウを閉じてもよろしいですか？</translation>
    </message>
    <message id="dataChangedSave">
        <source>Data changes detected, do you want to save?</source>
        <translation>データが変更されています。保存しますか？</translation>
    </message>
    <message id="proxyDetectedAbnormal">
        <source>Detected selected proxies are abnormal</source>
        <translation>選択したプロキシに異常が見つかりました</translation>
    </message>
    <message id="proxyGroupDetectedAbnormal">
        <source>Detected current proxy group is abnormal</source>
        <translation>このプロキシグループに異常が見つかりました</translation>
    </message>
    <message id="proxyProviderDetectedAbnormal">
        <source>Detected selected proxy providers are abnormal</source>
        <translation>選択したプロキシプロバイダーに異常が見つかりました</translation>
    </message>
    <message id="proxyGroupNameDuplicate">
        <source>Proxy group name is duplicate</source>
        <translation>プロキシグループ名が重複しています</translation>
    </message>
    <message id="proxyGroupNameEmpty">
        <source>Proxy group name cannot be empty</source>
        <translation>プロキシグループ名は空欄にできません</translation>
    </message>
    <message id="inputProxyGroupName">
        <source>Input proxy group name</source>
        <translation>プロキシグループ名を入力</translation>
    </message>
    <message id="proxyProvidersEmpty">
        <source>Proxy providers is empty</source>
        <translation>プロキシプロバイダーがありません</translation>
    </message>
    <message id="proxyProvidersNotEmpty">
        <source>Proxy providers cannot be empty</source>
        <translation>プロキシプロバイダーは空欄にできません</translation>
    </message>
    <message id="action">
        <source>Action</source>
        <translation>アクション</translation>
    </message>
    <message id="addRule">
        <source>Add rule</source>
        <translation>ルールを追加</translation>
    </message>
    <message id="editRule">
        <source>Edit rule</source>
        <translation>ルールを編集</translation>
    </message>
    <message id="ruleName">
        <source>Rule name</source>
        <translation>ルール名</translation>
    </message>
    <message id="ruleTarget">
        <source>Rule target</source>
        <translation>ルールの対象</translation>
    </message>
    <message id="ruleSet">
        <source>Rule set</source>
        <translation>ルールセット</translation>
    </message>
    <message id="selectRuleSet">
        <source>Please select rule set</source>
        <translation>ルールセットを選択してください</translation>
    </message>
    <message id="subRule">
        <source>Sub rule</source>
        <translation>サブルール</translation>
    </message>
    <message id="subRuleEmpty">
        <source>Sub rule is empty</source>
        <translation>サブルールがありません</translation>
    </message>
    <message id="subRuleNotEmpty">
        <source>Sub rule cannot be empty</source>
        <translation>サブルールは空欄にできません</translation>
    </message>
    <message id="selectSubRule">
        <source>Please select sub rule</source>
        <translation>サブルールを選択してください</translation>
    </message>
    <message id="splitStrategy">
        <source>Split strategy</source>
        <translation>分流ポリシー</translation>
    </message>
    <message id="splitStrategyNotEmpty">
        <source>Split strategy cannot be empty</source>
        <translation>分流ポリシーは空欄にできません</translation>
    </message>
    <message id="selectSplitStrategy">
        <source>Please select split strategy</source>
        <translation>分流ポリシーを選択してください</translation>
    </message>
    <message id="basicInfo">
        <source>Basic info</source>
        <translation>基本情報</translation>
    </message>
    <message id="basicStrategy">
        <source>Basic strategy</source>
        <translation>基本ポリシー</translation>
    </message>
    <message id="additionalParameters">
        <source>Additional parameters</source>
        <translation>追加パラメーター</translation>
    </message>
    <message id="matchSourceIp">
        <source>Match source IP</source>
        <translation>送信元 IP を照合</translation>
    </message>
    <message id="noResolve">
        <source>No resolve IP</source>
        <translation>IP を解決しない</translation>
    </message>
    <message id="noResolveHostname">
        <source>No resolve hostname</source>
        <translation>ホスト名を解決しない</translation>
    </message>
    <message id="sourceIp">
        <source>Source IP</source>
        <translation>送信元 IP</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message id="contentNotEmpty">
        <source>Content cannot be empty</source>
        <translation>内容は空欄にできません</translation>
    </message>
    <message id="inputRuleContent">
        <source>Input rule content</source>
        <translation>ルールの内容を入力</translation>
    </message>
    <message id="ruleEmpty">
        <source>Rule is empty</source>
        <translation>ルールがありません</translation>
    </message>
    <message id="ruleActionDomainDesc">
        <source>Match full domain</source>
        <translation>ドメイン全体に一致</translation>
    </message>
    <message id="ruleActionDomainSuffixDesc">
        <source>Match domain suffix</source>
        <translation>ドメインのサフィックスに一致</translation>
    </message>
    <message id="ruleActionDomainKeywordDesc">
        <source>Match domain keyword</source>
        <translation>ドメインのキーワードに一致</translation>
    </message>
    <message id="ruleActionDomainRegexDesc">
        <source>Wildcard match, only supports * and ? wildcards</source>
        <translation>ワイルドカードで照合（* と ? のみ使用可能）</translation>
    </message>
    <message id="ruleActionGeositeDesc">
        <source>Match domains within Geosite</source>
        <translation>Match domains within Geosite</translation>
    </message>
    <message id="ruleActionIpCidrDesc">
        <source>Match IP address range</source>
        <translation>IP アドレス範囲に一致</translation>
    </message>
    <message id="ruleActionIpCidr6Desc">
        <source>Match IP address range, IP-CIDR6 is just an alias</source>
        <translation>IP アドレス範囲に一致（IP-CIDR6 は別名です）</translation>
    </message>
    <message id="ruleActionIpSuffixDesc">
        <source>Match IP suffix range</source>
        <translation>IP サフィックス範囲に一致</translation>
    </message>
    <message id="ruleActionIpAsnDesc">
        <source>Match IP's ASN</source>
        <translation>IP の ASN に一致</translation>
    </message>
    <message id="ruleActionGeoipDesc">
        <source>Match IP's country code</source>
        <translation>IP の国コードに一致</translation>
    </message>
    <message id="ruleActionSrcGeoipDesc">
        <source>Match source IP's country code</source>
        <translation>送信元 IP の国コードに一致</translation>
    </message>
    <message id="ruleActionSrcIpAsnDesc">
        <source>Match source IP's ASN</source>
        <translation>送信元 IP の ASN に一致</translation>
    </message>
    <message id="ruleActionSrcIpCidrDesc">
        <source>Match source IP address range</source>
        <translation>送信元 IP アドレス範囲に一致</translation>
    </message>
    <message id="ruleActionSrcIpSuffixDesc">
        <source>Match source IP suffix range</source>
        <translation>送信元 IP サフィックス範囲に一致</translation>
    </message>
    <message id="ruleActionDstPortDesc">
        <source>Match request target port range</source>
        <translation>リクエストの宛先ポート範囲に一致</translation>
    </message>
    <message id="ruleActionSrcPortDesc">
        <source>Match request source port range</source>
        <translation>リクエストの送信元ポート範囲に一致</translation>
    </message>
    <message id="ruleActionInPortDesc">
        <source>Match inbound port</source>
        <translation>インバウンドポートに一致</translation>
    </message>
    <message id="ruleActionInTypeDesc">
        <source>Match inbound type</source>
        <translation>インバウンドの種類に一致</translation>
    </message>
    <message id="ruleActionInUserDesc">
        <source>Match inbound username, supports multiple usernames separated by /</source>
        <translation>インバウンドのユーザー名に一致（複数指定は / で区切ります）</translation>
    </message>
    <message id="ruleActionInNameDesc">
        <source>Match inbound name</source>
        <translation>インバウンド名に一致</translation>
    </message>
    <message id="ruleActionProcessPathDesc">
        <source>Match using full process path</source>
        <translation>プロセスのフルパスで照合</translation>
    </message>
    <message id="ruleActionProcessPathRegexDesc">
        <source>Match using process path regex</source>
        <translation>プロセスパスの正規表現で照合</translation>
    </message>
    <message id="ruleActionProcessNameDesc">
        <source>Match using process name, matches package name on Android</source>
        <translation>プロセス名で照合（Android ではパッケージ名に一致）</translation>
    </message>
    <message id="ruleActionProcessNameRegexDesc">
        <source>Match using process name regex, matches package name on Android</source>
        <translation>プロセス名の正規表現で照合（Android ではパッケージ名に一致）</translation>
    </message>
    <message id="ruleActionUidDesc">
        <source>Match Linux USER ID</source>
        <translation>Linux のユーザー ID に一致</translation>
    </message>
    <message id="ruleActionNetworkDesc">
        <source>Match TCP or UDP</source>
        <translation>TCP または UDP に一致</translation>
    </message>
    <message id="ruleActionDscpDesc">
        <source>Match DSCP mark (tproxy udp inbound only)</source>
        <translation>DSCP マークに一致（tproxy の UDP インバウンドのみ）</translation>
    </message>
    <message id="ruleActionRuleSetDesc">
        <source>Reference rule set, requires rule-providers configuration</source>
        <translation>ルールセットを参照（rule-providers の設定が必要）</translation>
    </message>
    <message id="ruleActionAndDesc">
        <source>Logical rule AND</source>
        <translation>論理ルール AND</translation>
    </message>
    <message id="ruleActionOrDesc">
        <source>Logical rule OR</source>
        <translation>論理ルール OR</translation>
    </message>
    <message id="ruleActionNotDesc">
        <source>Logical rule NOT</source>
        <translation>論理ルール NOT</translation>
    </message>
    <message id="ruleActionSubRuleDesc">
        <source>Match to sub-rule, pay attention to the use of parentheses</source>
        <translation>サブルールに一致（括弧の使い方に注意してください）</translation>
    </message>
    <message id="ruleActionMatchDesc">
        <source>Match all requests, no conditions needed</source>
        <translation>すべてのリクエストに一致（条件不要）</translation>
    </message>
    <message id="hostedHome">
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
    <message id="hostedDesktopOverview">
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
    <message id="hostedDesktopOverviewDesc">
        <source>Connection, proxy strategy, and live network status</source>
        <translation>接続、プロキシ戦略、リアルタイムのネットワーク状況</translation>
    </message>
    <message id="hostedDesktopWorkspace">
        <source>Workspace</source>
        <translation>ワークスペース</translation>
    </message>
    <message id="hostedDesktopNodesDesc">
        <source>Choose a route and test its latency</source>
        <translation>ルートを選んで遅延をテストします</translation>
    </message>
    <message id="hostedDesktopStoreDesc">
        <source>Choose the plan that suits you</source>
        <translation>ぴったりのプランを選びましょう</translation>
    </message>
    <message id="hostedDesktopAccountDesc">
        <source>Manage your plan, balance, and orders</source>
        <translation>プラン、残高、注文を管理</translation>
    </message>
    <message id="hostedDesktopInviteDesc">
        <source>Manage invite codes, commissions, and invite history</source>
        <translation>招待コード、コミッション、招待履歴を管理</translation>
    </message>
    <message id="hostedDesktopSupport">
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message id="hostedDesktopSupportDesc">
        <source>Chat, tickets, and official information</source>
        <translation>チャット、チケット、公式情報</translation>
    </message>
    <message id="hostedDesktopPreferencesDesc">
        <source>Appearance, network, and app behavior</source>
        <translation>外観、ネットワーク、アプリの動作</translation>
    </message>
    <message id="hostedDesktopOpenWebsiteHint">
        <source>The website will open in your default browser.</source>
        <translation>ウェブサイトは既定のブラウザーで開きます。</translation>
    </message>
    <message id="hostedOfficialWebsite">
        <source>Website</source>
        <translation>公式サイト</translation>
    </message>
    <message id="hostedOnlineStore">
        <source>Online store</source>
        <translation>オンラインストア</translation>
    </message>
    <message id="hostedNoticeCenter">
        <source>Announcements</source>
        <translation>お知らせ</translation>
    </message>
    <message id="hostedPreferences">
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message id="hostedPreferencesDesc">
        <source>Language | Theme</source>
        <translation>言語 | テーマ</translation>
    </message>
    <message id="hostedBasicSettings">
        <source>Basic settings</source>
        <translation>基本設定</translation>
    </message>
    <message id="hostedBasicSettingsDesc">
        <source>TUN | Port | IPv6 | LAN | Latency</source>
        <translation>TUN | ポート | IPv6 | LAN | 遅延</translation>
    </message>
    <message id="hostedSupportSubtitle">
        <source>Our support team is always ready to help</source>
        <translation>サポートチームがいつでもお手伝いします</translation>
    </message>
    <message id="hostedAccountCenter">
        <source>Account center</source>
        <translation>アカウントセンター</translation>
    </message>
    <message id="hostedTicketSupport">
        <source>Ticket support</source>
        <translation>チケットサポート</translation>
    </message>
    <message id="hostedCustomerService">
        <source>Customer service</source>
        <translation>カスタマーサービス</translation>
    </message>
    <message id="hostedInviteFriends">
        <source>Invite friends</source>
        <translation>友だちを招待</translation>
    </message>
    <message id="hostedDesktopConnectionMode">
        <source>Connection mode</source>
        <translation>接続モード</translation>
    </message>
    <message id="hostedDesktopConnectionStatus">
        <source>Connection status</source>
        <translation>接続状態</translation>
    </message>
    <message id="hostedDesktopCurrentRoute">
        <source>Current proxy route</source>
        <translation>現在のプロキシルート</translation>
    </message>
    <message id="hostedDesktopGlobalMode">
        <source>Global mode</source>
        <translation>グローバルモード</translation>
    </message>
    <message id="hostedDesktopGlobalModeHint">
        <source>Proxy all traffic</source>
        <translation>すべての通信をプロキシ経由にします</translation>
    </message>
    <message id="hostedDesktopSmartRouting">
        <source>Smart split</source>
        <translation>スマート分流</translation>
    </message>
    <message id="hostedDesktopSmartRoutingHint">
        <source>Proxy international traffic only</source>
        <translation>海外向けの通信のみプロキシ経由にします</translation>
    </message>
    <message id="hostedGlobalMode">
        <source>Global mode</source>
        <translation>グローバルモード</translation>
    </message>
    <message id="hostedRuleModeHint">
        <source>Route by rules (recommended)</source>
        <translation>ルールに従って振り分け（推奨）</translation>
    </message>
    <message id="hostedDesktopRealtimeNetwork">
        <source>Live network</source>
        <translation>リアルタイムネットワーク</translation>
    </message>
    <message id="hostedDesktopUpload">
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message id="hostedDesktopDownload">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="hostedTapToConnect">
        <source>Click the button to connect</source>
        <translation>ボタンをクリックして接続</translation>
    </message>
    <message id="hostedConnectionVerified">
        <source>Connected. Device traffic is now protected</source>
        <translation>接続しました。デバイスの通信は保護されています</translation>
    </message>
    <message id="hostedCoreUnavailable">
        <source>Proxy core is not ready</source>
        <translation>プロキシコアの準備ができていません</translation>
    </message>
    <message id="hostedCoreRetryHint">
        <source>Click Connect to retry. If the problem persists, restart the app.</source>
        <translation>「接続」をクリックして再試行してください。問題が続く場合はアプリを再起動してください。</translation>
    </message>
    <message id="hostedPlanQuerying">
        <source>Checking your plan. Please wait.</source>
        <translation>プランを確認しています。しばらくお待ちください。</translation>
    </message>
    <message id="hostedWaitForNodesBeforeConnect">
        <source>Please wait until nodes are ready before connecting</source>
        <translation>ノードの準備ができるまでお待ちください</translation>
    </message>
    <message id="hostedServiceUnavailable">
        <source>Service unavailable. Check your account.</source>
        <translation>サービスを利用できません。アカウントを確認してください。</translation>
    </message>
    <message id="hostedConnectionNodeUnavailable">
        <source>The selected node is unavailable. Choose another node and try again</source>
        <translation>選択したノードは利用できません。別のノードを選んで再試行してください</translation>
    </message>
    <message id="hostedConnectionSystemProxyUnavailable">
        <source>The system proxy did not take over device traffic. Check proxy permissions and try again</source>
        <translation>システムプロキシがデバイスの通信を引き継げませんでした。プロキシの権限を確認して再試行してください</translation>
    </message>
    <message id="hostedConnectionTrafficUnavailable">
        <source>Device traffic did not pass through the proxy. Check the capture settings and try again</source>
        <translation>デバイスの通信がプロキシを経由していません。キャプチャ設定を確認して再試行してください</translation>
    </message>
    <message id="hostedConnectionTunUnavailable">
        <source>TUN did not take over device traffic. Check permissions and try again</source>
        <translation>TUN がデバイスの通信を引き継げませんでした。権限を確認して再試行してください</translation>
    </message>
    <message id="hostedDesktopRoutes">
        <source>Routes</source>
        <translation>ルート</translation>
    </message>
    <message id="hostedNodeList">
        <source>Node list</source>
        <translation>ノード一覧</translation>
    </message>
    <message id="hostedNoAvailableNodes">
        <source>No available nodes</source>
        <translation>利用できるノードがありません</translation>
    </message>
    <message id="hostedNodeConnectFailed">
        <source>Connection failed. Please try again later</source>
        <translation>接続に失敗しました。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedNodeFetchFailed">
        <source>Failed to get nodes. Open the node list to refresh</source>
        <translation>ノードを取得できませんでした。ノード一覧を開いて更新してください</translation>
    </message>
    <message id="hostedNodeRefreshFailed">
        <source>Refresh failed. The last working nodes are still in use</source>
        <translation>更新に失敗しました。前回利用できたノードを引き続き使用します</translation>
    </message>
    <message id="hostedOperationSuccess">
        <source>Operation successful</source>
        <translation>操作が完了しました</translation>
    </message>
    <message id="hostedSignIn">
        <source>Sign in</source>
        <translation>ログイン</translation>
    </message>
    <message id="hostedSignInNow">
        <source>Sign in now</source>
        <translation>今すぐログイン</translation>
    </message>
    <message id="hostedSignUp">
        <source>Create account</source>
        <translation>アカウント作成</translation>
    </message>
    <message id="hostedHaveAccount">
        <source>Already have an account?</source>
        <translation>すでにアカウントをお持ちですか？</translation>
    </message>
    <message id="hostedCreateAccountHint">
        <source>Enter your details to create an account</source>
        <translation>アカウントを作成するには情報を入力してください</translation>
    </message>
    <message id="hostedEmail">
        <source>Email</source>
        <translation>メールアドレス</translation>
    </message>
    <message id="hostedEmailVerificationCode">
        <source>Email verification code</source>
        <translation>メール認証コード</translation>
    </message>
    <message id="hostedSendCode">
        <source>Send code</source>
        <translation>コードを送信</translation>
    </message>
    <message id="hostedCodeSent">
        <source>Verification code sent</source>
        <translation>認証コードを送信しました</translation>
    </message>
    <message id="hostedConfirmPassword">
        <source>Confirm password</source>
        <translation>パスワード（確認）</translation>
    </message>
    <message id="hostedPasswordAtLeast8">
        <source>at least 8 characters</source>
        <translation>8文字以上</translation>
    </message>
    <message id="hostedPasswordTooShort">
        <source>Password must be at least 8 characters</source>
        <translation>パスワードは8文字以上にしてください</translation>
    </message>
    <message id="hostedPasswordsDoNotMatch">
        <source>Passwords do not match</source>
        <translation>パスワードが一致しません</translation>
    </message>
    <message id="hostedResetPassword">
        <source>Reset password</source>
        <translation>パスワードをリセット</translation>
    </message>
    <message id="hostedPasswordResetDone">
        <source>Password reset. Sign in with your new password.</source>
        <translation>パスワードをリセットしました。新しいパスワードでログインしてください。</translation>
    </message>
    <message id="hostedRecaptchaRequired">
        <source>This site requires a browser verification. Complete registration or password reset in the web account center.</source>
        <translation>このサイトではブラウザーでの認証が必要です。登録やパスワードのリセットはウェブのアカウントセンターで行ってください。</translation>
    </message>
    <message id="hostedInvitationCode">
        <source>Invitation code (optional)</source>
        <translation>招待コード（任意）</translation>
    </message>
    <message id="hostedRetry">
        <source>Try again</source>
        <translation>再試行</translation>
    </message>
    <message id="hostedDesktopLoginAccount">
        <source>Signed-in account</source>
        <translation>ログイン中のアカウント</translation>
    </message>
    <message id="hostedDesktopOrdersAccount">
        <source>Orders &amp; account</source>
        <translation>注文とアカウント</translation>
    </message>
    <message id="hostedDesktopOrderRecords">
        <source>Order history</source>
        <translation>注文履歴</translation>
    </message>
    <message id="hostedDesktopPurchaseRenew">
        <source>Buy / renew</source>
        <translation>購入 / 更新</translation>
    </message>
    <message id="hostedDesktopPlanTraffic">
        <source>Plan &amp; traffic</source>
        <translation>プランと通信量</translation>
    </message>
    <message id="hostedDesktopAccountBalance">
        <source>Account balance</source>
        <translation>アカウント残高</translation>
    </message>
    <message id="hostedOrders">
        <source>My orders</source>
        <translation>注文一覧</translation>
    </message>
    <message id="hostedNoSubscription">
        <source>No active subscription</source>
        <translation>有効なサブスクリプションがありません</translation>
    </message>
    <message id="hostedLogout">
        <source>Sign out</source>
        <translation>ログアウト</translation>
    </message>
    <message id="hostedStoreEmpty">
        <source>No plans are currently available</source>
        <translation>現在購入できるプランはありません</translation>
    </message>
    <message id="hostedPlanSoldOut">
        <source>Sold out</source>
        <translation>売り切れ</translation>
    </message>
    <message id="hostedPlanMonth">
        <source>Monthly</source>
        <translation>1か月</translation>
    </message>
    <message id="hostedPlanQuarter">
        <source>Quarterly</source>
        <translation>3か月</translation>
    </message>
    <message id="hostedPlanHalfYear">
        <source>Half-year</source>
        <translation>6か月</translation>
    </message>
    <message id="hostedPlanYear">
        <source>Yearly</source>
        <translation>1年</translation>
    </message>
    <message id="hostedPlanTwoYears">
        <source>Two years</source>
        <translation>2年</translation>
    </message>
    <message id="hostedPlanThreeYears">
        <source>Three years</source>
        <translation>3年</translation>
    </message>
    <message id="hostedPlanOneTime">
        <source>One-time</source>
        <translation>買い切り</translation>
    </message>
    <message id="hostedInviteOverview">
        <source>Overview</source>
        <translation>概要</translation>
    </message>
    <message id="hostedMyInvites">
        <source>My invites</source>
        <translation>招待一覧</translation>
    </message>
    <message id="hostedInvitedUsers">
        <source>Invited users</source>
        <translation>招待したユーザー</translation>
    </message>
    <message id="hostedInviteCode">
        <source>Invitation code</source>
        <translation>招待コード</translation>
    </message>
    <message id="hostedInviteCodeHint">
        <source>Click to select · Double-click to copy</source>
        <translation>クリックで選択・ダブルクリックでコピー</translation>
    </message>
    <message id="hostedGenerateInviteCode">
        <source>Generate new invitation code</source>
        <translation>新しい招待コードを発行</translation>
    </message>
    <message id="hostedInviteLink">
        <source>Invitation link</source>
        <translation>招待リンク</translation>
    </message>
    <message id="hostedCopyInviteLink">
        <source>Copy invitation link</source>
        <translation>招待リンクをコピー</translation>
    </message>
    <message id="hostedInviteLinkCopied">
        <source>Invitation link copied</source>
        <translation>招待リンクをコピーしました</translation>
    </message>
    <message id="hostedCommissionActions">
        <source>Commission</source>
        <translation>コミッション</translation>
    </message>
    <message id="hostedCommissionRate">
        <source>Commission rate</source>
        <translation>コミッション率</translation>
    </message>
    <message id="hostedCommissionRecords">
        <source>Records</source>
        <translation>履歴</translation>
    </message>
    <message id="hostedNoCommissionRecords">
        <source>No commission records</source>
        <translation>コミッションの履歴はありません</translation>
    </message>
    <message id="hostedCurrentBalance">
        <source>Current balance</source>
        <translation>現在の残高</translation>
    </message>
    <message id="hostedAvailableCommission">
        <source>Available commission</source>
        <translation>利用可能なコミッション</translation>
    </message>
    <message id="hostedPendingCommission">
        <source>Pending commission</source>
        <translation>確定待ちのコミッション</translation>
    </message>
    <message id="hostedTotalCommission">
        <source>Total commission</source>
        <translation>累計コミッション</translation>
    </message>
    <message id="hostedCommissionTransfer">
        <source>Transfer commission</source>
        <translation>コミッションを振替</translation>
    </message>
    <message id="hostedCommissionTransferHint">
        <source>Transfer commission to your balance for plan purchases</source>
        <translation>コミッションを残高に振り替えてプランの購入に使えます</translation>
    </message>
    <message id="hostedTransferAmount">
        <source>Transfer amount</source>
        <translation>振替金額</translation>
    </message>
    <message id="hostedTransferNow">
        <source>Transfer now</source>
        <translation>今すぐ振替</translation>
    </message>
    <message id="hostedConfirmTransfer">
        <source>Confirm transfer</source>
        <translation>振替を確定</translation>
    </message>
    <message id="hostedCommissionWithdraw">
        <source>Withdraw commission</source>
        <translation>コミッションを出金</translation>
    </message>
    <message id="hostedCommissionWithdrawHint">
        <source>Withdraw commission to a third-party account</source>
        <translation>コミッションを外部のアカウントへ出金します</translation>
    </message>
    <message id="hostedWithdrawMethod">
        <source>Withdrawal method</source>
        <translation>出金方法</translation>
    </message>
    <message id="hostedNoWithdrawMethods">
        <source>No withdrawal methods are configured</source>
        <translation>出金方法が設定されていません</translation>
    </message>
    <message id="hostedWithdrawAccount">
        <source>Withdrawal account</source>
        <translation>出金先アカウント</translation>
    </message>
    <message id="hostedWithdrawAccountRequired">
        <source>Enter a withdrawal account</source>
        <translation>出金先アカウントを入力してください</translation>
    </message>
    <message id="hostedAmountInvalid">
        <source>Enter a valid amount</source>
        <translation>有効な金額を入力してください</translation>
    </message>
    <message id="hostedApplyWithdraw">
        <source>Apply for withdrawal</source>
        <translation>出金を申請</translation>
    </message>
    <message id="hostedConfirmWithdraw">
        <source>Confirm withdrawal</source>
        <translation>出金を確定</translation>
    </message>
    <message id="hostedNewTicket">
        <source>Submit new ticket</source>
        <translation>新しいチケットを送信</translation>
    </message>
    <message id="hostedSubmitNewTicket">
        <source>Submit new ticket</source>
        <translation>新しいチケットを送信</translation>
    </message>
    <message id="hostedSubmitTicket">
        <source>Submit ticket</source>
        <translation>チケットを送信</translation>
    </message>
    <message id="hostedNoTickets">
        <source>No tickets</source>
        <translation>チケットはありません</translation>
    </message>
    <message id="hostedNoTicketsHint">
        <source>Need help? Submit a ticket below</source>
        <translation>お困りですか？下からチケットを送信してください</translation>
    </message>
    <message id="hostedTicketQuestion">
        <source>Briefly describe your issue</source>
        <translation>問題を簡単に説明してください</translation>
    </message>
    <message id="hostedTicketDescription">
        <source>Describe your issue in detail...</source>
        <translation>問題を詳しく説明してください...</translation>
    </message>
    <message id="hostedTicketFieldsRequired">
        <source>Enter a subject and detailed description</source>
        <translation>件名と詳しい説明を入力してください</translation>
    </message>
    <message id="hostedTicketPriority">
        <source>Priority</source>
        <translation>優先度</translation>
    </message>
    <message id="hostedTicketPriorityNormal">
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message id="hostedTicketPriorityUrgent">
        <source>Urgent</source>
        <translation>緊急</translation>
    </message>
    <message id="hostedTicketPriorityVeryUrgent">
        <source>Very urgent</source>
        <translation>至急</translation>
    </message>
    <message id="hostedTicketSubmitted">
        <source>Ticket submitted</source>
        <translation>チケットを送信しました</translation>
    </message>
    <message id="hostedTicketOpen">
        <source>In progress</source>
        <translation>対応中</translation>
    </message>
    <message id="hostedTicketReplied">
        <source>Replied</source>
        <translation>返信済み</translation>
    </message>
    <message id="hostedTicketClosed">
        <source>Closed</source>
        <translation>完了</translation>
    </message>
    <message id="hostedNoNotices">
        <source>No announcements</source>
        <translation>お知らせはありません</translation>
    </message>
    <message id="hostedNoNoticesHint">
        <source>No announcements have been published yet</source>
        <translation>まだお知らせは公開されていません</translation>
    </message>
    <message id="hostedNoticeDetails">
        <source>Announcement details</source>
        <translation>お知らせの詳細</translation>
    </message>
    <message id="hostedPublishedAt">
        <source>Published</source>
        <translation>公開日</translation>
    </message>
    <message id="hostedCurrentVersion">
        <source>Current version</source>
        <translation>現在のバージョン</translation>
    </message>
    <message id="hostedLatestVersion">
        <source>Latest version</source>
        <translation>最新バージョン</translation>
    </message>
    <message id="hostedUpdateCheckUnavailable">
        <source>Unable to check for updates right now. Please try again later.</source>
        <translation>現在アップデートを確認できません。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedEmbeddedLoadFailed">
        <source>Unable to load this page. Check your connection and try again.</source>
        <translation>このページを読み込めません。接続を確認して再試行してください。</translation>
    </message>
    <message id="hostedEmbeddedOnlyHttps">
        <source>For your security, only secure HTTPS pages can be opened here</source>
        <translation>安全のため、ここでは HTTPS の安全なページのみ開けます</translation>
    </message>
    <message id="hostedWebViewHttpsOnly">
        <source>Only secure HTTPS pages are supported</source>
        <translation>安全な HTTPS ページのみ対応しています</translation>
    </message>
    <message id="hostedEmbeddedUnsupported">
        <source>Embedded web pages are not supported on this platform</source>
        <translation>このプラットフォームでは埋め込みウェブページを利用できません</translation>
    </message>
    <message id="hostedLegacyWindowsWebViewUnsupported">
        <source>This Windows version does not support in-app web pages. VPN and other client features remain available.</source>
        <translation>この Windows のバージョンではアプリ内ウェブページを利用できません。VPN などのその他の機能は引き続き利用できます。</translation>
    </message>
    <message id="hostedWebView2RuntimeMissing">
        <source>Microsoft Edge WebView2 Runtime is missing. Install or repair it, then try again.</source>
        <translation>Microsoft Edge WebView2 ランタイムが見つかりません。インストールまたは修復してから再試行してください。</translation>
    </message>
    <message id="hostedOpenInDefaultBrowser">
        <source>Open in default browser</source>
        <translation>既定のブラウザーで開く</translation>
    </message>
    <message id="hostedLandingProxy">
        <source>Landing proxy</source>
        <translation>ランディングプロキシ</translation>
    </message>
    <message id="hostedLandingProxyDesc">
        <source>Chained proxy · custom SOCKS/HTTP exit</source>
        <translation>チェーンプロキシ · SOCKS/HTTP 出口を指定</translation>
    </message>
    <message id="hostedAddLandingProxy">
        <source>Add landing proxy</source>
        <translation>ランディングプロキシを追加</translation>
    </message>
    <message id="hostedEditLandingProxy">
        <source>Edit landing proxy</source>
        <translation>ランディングプロキシを編集</translation>
    </message>
    <message id="hostedLandingProxyEmpty">
        <source>No landing proxy yet</source>
        <translation>ランディングプロキシはまだありません</translation>
    </message>
    <message id="hostedLandingProxyEmptyDesc">
        <source>Add a SOCKS/HTTP exit below</source>
        <translation>下から SOCKS/HTTP の出口を追加してください</translation>
    </message>
    <message id="hostedLandingProxyEnabled">
        <source>Enable landing proxy</source>
        <translation>ランディングプロキシを有効にする</translation>
    </message>
    <message id="hostedLandingProxyEnabledDesc">
        <source>Route airport traffic through the selected landing proxy</source>
        <translation>サブスクリプションノードの通信を選択したランディングプロキシ経由にします</translation>
    </message>
    <message id="hostedLandingProxyServer">
        <source>Server address</source>
        <translation>サーバーアドレス</translation>
    </message>
    <message id="hostedLandingProxyInvalidServer">
        <source>Enter a valid server address</source>
        <translation>有効なサーバーアドレスを入力してください</translation>
    </message>
    <message id="hostedLandingProxyInvalidPort">
        <source>Port must be between 1 and 65535</source>
        <translation>ポートは 1〜65535 の範囲で指定してください</translation>
    </message>
    <message id="hostedLandingProxyUsernameOptional">
        <source>Username (optional)</source>
        <translation>ユーザー名（任意）</translation>
    </message>
    <message id="hostedLandingProxyPasswordOptional">
        <source>Password (optional)</source>
        <translation>パスワード（任意）</translation>
    </message>
    <message id="hostedLandingProxyUdp">
        <source>Enable UDP</source>
        <translation>UDP を有効にする</translation>
    </message>
    <message id="hostedLandingProxyUdpTip">
        <source>SOCKS5 only. Both the airport node and landing server must support UDP.</source>
        <translation>SOCKS5 のみ対応。サブスクリプションノードとランディングサーバーの両方が UDP に対応している必要があります。</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeTitle">
        <source>Entry node type restrictions</source>
        <translation>入口ノードの種類の制限</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeDesc">
        <source>The landing proxy dials through an airport node as its entry. Use VMess, Shadowsocks, Trojan, or VLESS (ws/tcp). Do not use Hysteria2, TUIC, WireGuard, Reality, or ShadowTLS; these UDP or TLS-camouflage protocols do not support chained dialing and may leave the device offline.</source>
        <translation>ランディングプロキシはサブスクリプションノードを入口として接続します。VMess、Shadowsocks、Trojan、VLESS（ws/tcp）を使用してください。Hysteria2、TUIC、WireGuard、Reality、ShadowTLS は使用しないでください。これらの UDP や TLS 偽装プロトコルはチェーン接続に対応しておらず、デバイスがオフラインになるおそれがあります。</translation>
    </message>
    <message id="hostedLandingProxySaved">
        <source>Landing proxy saved and applied</source>
        <translation>ランディングプロキシを保存して適用しました</translation>
    </message>
    <message id="hostedLandingProxyRemoveConfirm">
        <source>Remove the landing proxy and restore the original subscription routing?</source>
        <translation>ランディングプロキシを削除して、元のサブスクリプションのルーティングに戻しますか？</translation>
    </message>
    <message id="hostedLandingProxyRemoved">
        <source>Landing proxy removed</source>
        <translation>ランディングプロキシを削除しました</translation>
    </message>
    <message id="hostedDesktopProxyPortDesc">
        <source>HTTP/SOCKS local mixed proxy port</source>
        <translation>HTTP/SOCKS ローカル混合プロキシポート</translation>
    </message>
    <message id="hostedProxyPortUpdateFailed">
        <source>Unable to switch the proxy port. The previous port remains active.</source>
        <translation>プロキシポートを切り替えられませんでした。以前のポートが引き続き有効です。</translation>
    </message>
    <message id="hostedDebugCleared">
        <source>Debug logs cleared</source>
        <translation>デバッグログを消去しました</translation>
    </message>
    <message id="hostedActive">
        <source>Active</source>
        <translation>有効</translation>
    </message>
    <message id="hostedBasedOnVarnel">
        <source>Lumeri is based on a modified Varnel</source>
        <translation>Lumeri は Varnel の改変版です</translation>
    </message>
    <message id="hostedClearDebug">
        <source>Clear debug...</source>
        <translation>デバッグログを消去...</translation>
    </message>
    <message id="hostedDesktopAdminPending">
        <source>Waiting for administrator approval</source>
        <translation>管理者の承認待ち</translation>
    </message>
    <message id="hostedDesktopCaptureMethod">
        <source>Traffic capture</source>
        <translation>通信のキャプチャ</translation>
    </message>
    <message id="hostedDesktopCurrentPlan">
        <source>Current plan</source>
        <translation>現在のプラン</translation>
    </message>
    <message id="hostedDesktopGlobalHint">
        <source>Send all traffic through the global proxy</source>
        <translation>すべての通信をグローバルプロキシ経由で送信します</translation>
    </message>
    <message id="hostedDesktopProxyStrategy">
        <source>Proxy strategy</source>
        <translation>プロキシ戦略</translation>
    </message>
    <message id="hostedDesktopRuleHint">
        <source>Route intelligently by rule</source>
        <translation>ルールに従ってスマートに振り分けます</translation>
    </message>
    <message id="hostedDesktopSelectCapture">
        <source>Choose a traffic capture method</source>
        <translation>通信のキャプチャ方法を選択</translation>
    </message>
    <message id="hostedDesktopTunActive">
        <source>TUN mode is active</source>
        <translation>TUN モードが有効です</translation>
    </message>
    <message id="hostedDesktopTunMode">
        <source>TUN mode</source>
        <translation>TUN モード</translation>
    </message>
    <message id="hostedExpiresAt">
        <source>Expires</source>
        <translation>有効期限</translation>
    </message>
    <message id="hostedExportDebug">
        <source>Export debug...</source>
        <translation>デバッグログをエクスポート...</translation>
    </message>
    <message id="hostedLandingProxyIntro">
        <source>When enabled, the main proxy traffic in rule mode uses the selected airport node first and then the landing server. Disabling it restores the original subscription config.</source>
        <translation>有効にすると、ルールモードのメインのプロキシ通信は、選択したサブスクリプションノードを経由してからランディングサーバーへ送られます。無効にすると元のサブスクリプション設定に戻ります。</translation>
    </message>
    <message id="hostedLandingProxyProtocol">
        <source>Protocol</source>
        <translation>プロトコル</translation>
    </message>
    <message id="hostedNotices">
        <source>Notices</source>
        <translation>お知らせ</translation>
    </message>
    <message id="hostedPackageTraffic">
        <source>Plan traffic</source>
        <translation>プランの通信量</translation>
    </message>
    <message id="hostedPlanBuy">
        <source>Subscribe now</source>
        <translation>今すぐ購入</translation>
    </message>
    <message id="hostedPlanUnlimited">
        <source>Unlimited</source>
        <translation>無制限</translation>
    </message>
    <message id="hostedRemaining">
        <source>Remaining</source>
        <translation>残り</translation>
    </message>
    <message id="hostedSyncSubscription">
        <source>Sync subscription</source>
        <translation>サブスクリプションを同期</translation>
    </message>
    <message id="hostedThanksVarnel">
        <source>Thanks to Varnel</source>
        <translation>Varnel に感謝</translation>
    </message>
    <message id="application">
        <source>Application</source>
        <translation>アプリケーション</translation>
    </message>
    <message id="applicationDesc">
        <source>Modify application related settings</source>
        <translation>アプリケーション関連の設定を変更</translation>
    </message>
    <message id="basicConfig">
        <source>Basic configuration</source>
        <translation>基本設定</translation>
    </message>
    <message id="basicConfigDesc">
        <source>Modify the basic configuration globally</source>
        <translation>基本設定を全体に対して変更</translation>
    </message>
    <message id="advancedConfig">
        <source>Advanced configuration</source>
        <translation>詳細設定</translation>
    </message>
    <message id="advancedConfigDesc">
        <source>Provide diverse configuration options</source>
        <translation>多彩な設定項目を提供</translation>
    </message>
    <message id="autoLaunch">
        <source>Auto launch</source>
        <translation>自動起動</translation>
    </message>
    <message id="autoLaunchDesc">
        <source>Auto launch with the system</source>
        <translation>システムと一緒に起動する</translation>
    </message>
    <message id="silentLaunch">
        <source>SilentLaunch</source>
        <translation>サイレント起動</translation>
    </message>
    <message id="silentLaunchDesc">
        <source>Start in the background</source>
        <translation>バックグラウンドで起動</translation>
    </message>
    <message id="minimizeOnExit">
        <source>Minimize on exit</source>
        <translation>終了時に最小化</translation>
    </message>
    <message id="minimizeOnExitDesc">
        <source>Modify the default system exit event</source>
        <translation>システムの既定の終了動作を変更</translation>
    </message>
    <message id="autoCheckUpdate">
        <source>Auto check updates</source>
        <translation>アップデートを自動確認</translation>
    </message>
    <message id="autoCheckUpdateDesc">
        <source>Auto check for updates when the app starts</source>
        <translation>アプリ起動時にアップデートを自動で確認</translation>
    </message>
    <message id="autoRun">
        <source>AutoRun</source>
        <translation>自動実行</translation>
    </message>
    <message id="autoRunDesc">
        <source>Auto run when the application is opened</source>
        <translation>アプリを開いたときに自動で実行</translation>
    </message>
    <message id="tabAnimation">
        <source>Tab animation</source>
        <translation>タブアニメーション</translation>
    </message>
    <message id="tabAnimationDesc">
        <source>Effective only in mobile view</source>
        <translation>モバイル表示でのみ有効</translation>
    </message>
    <message id="autoCloseConnections">
        <source>Auto close connections</source>
        <translation>接続を自動で切断</translation>
    </message>
    <message id="autoCloseConnectionsDesc">
        <source>Auto close connections after change node</source>
        <translation>ノード変更後に接続を自動で切断</translation>
    </message>
    <message id="onlyStatisticsProxy">
        <source>Only statistics proxy</source>
        <translation>プロキシのみ集計</translation>
    </message>
    <message id="onlyStatisticsProxyDesc">
        <source>When turned on, only statistics proxy traffic</source>
        <translation>有効にすると、プロキシ経由の通信のみを集計します</translation>
    </message>
    <message id="logcat">
        <source>Logcat</source>
        <translation>ログキャプチャ</translation>
    </message>
    <message id="logcatDesc">
        <source>Disabling will hide the log entry</source>
        <translation>無効にするとログの項目を非表示にします</translation>
    </message>
    <message id="copyEnvVar">
        <source>Copying environment variables</source>
        <translation>環境変数をコピー</translation>
    </message>
    <message id="network">
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message id="networkDesc">
        <source>Modify network-related settings</source>
        <translation>ネットワーク関連の設定を変更</translation>
    </message>
    <message id="systemProxy">
        <source>System proxy</source>
        <translation>システムプロキシ</translation>
    </message>
    <message id="systemProxyDesc">
        <source>Attach HTTP proxy to VpnService</source>
        <translation>VpnService に HTTP プロキシを設定</translation>
    </message>
    <message id="systemProxyPartlyRestored">
        <source>Some of your earlier system proxy settings could not be read; those were reset to their defaults.</source>
        <translation>以前のシステムプロキシ設定の一部を読み取れなかったため、その項目は既定値に戻しました。</translation>
    </message>
    <message id="systemProxySwitchedOff">
        <source>Your earlier system proxy settings could not be read, so the system proxy was switched off.</source>
        <translation>以前のシステムプロキシ設定を読み取れなかったため、システムプロキシをオフにしました。</translation>
    </message>
    <message id="tun">
        <source>TUN</source>
        <translation>TUN</translation>
    </message>
    <message id="tunDesc">
        <source>only effective in administrator mode</source>
        <translation>管理者モードでのみ有効</translation>
    </message>
    <message id="vpnEnableDesc">
        <source>Auto routes all system traffic through VpnService</source>
        <translation>VpnService を通じてシステムのすべての通信を自動でルーティング</translation>
    </message>
    <message id="stackMode">
        <source>Stack mode</source>
        <translation>スタックモード</translation>
    </message>
    <message id="allowLan">
        <source>AllowLan</source>
        <translation>LAN からの接続を許可</translation>
    </message>
    <message id="allowLanDesc">
        <source>Allow access proxy through the LAN</source>
        <translation>LAN 経由でのプロキシへのアクセスを許可</translation>
    </message>
    <message id="bypassDomain">
        <source>Bypass domain</source>
        <translation>除外ドメイン</translation>
    </message>
    <message id="bypassDomainDesc">
        <source>Only takes effect when the system proxy is enabled</source>
        <translation>システムプロキシが有効なときのみ有効</translation>
    </message>
    <message id="mixedPort">
        <source>Mixed Port</source>
        <translation>混合ポート</translation>
    </message>
    <message id="socksPort">
        <source>Socks Port</source>
        <translation>SOCKS ポート</translation>
    </message>
    <message id="redirPort">
        <source>Redir Port</source>
        <translation>Redir ポート</translation>
    </message>
    <message id="tproxyPort">
        <source>Tproxy Port</source>
        <translation>TProxy ポート</translation>
    </message>
    <message id="port">
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message id="proxyPort">
        <source>ProxyPort</source>
        <translation>プロキシポート</translation>
    </message>
    <message id="portConflictTip">
        <source>Please enter a different port</source>
        <translation>別のポートを入力してください</translation>
    </message>
    <message id="ipv6Desc">
        <source>When turned on it will be able to receive IPv6 traffic</source>
        <translation>有効にすると IPv6 の通信を受け付けます</translation>
    </message>
    <message id="unifiedDelay">
        <source>Unified delay</source>
        <translation>統一遅延</translation>
    </message>
    <message id="unifiedDelayDesc">
        <source>Remove extra delays such as handshaking</source>
        <translation>ハンドシェイクなどの余分な遅延を除外</translation>
    </message>
    <message id="tcpConcurrent">
        <source>TCP concurrent</source>
        <translation>TCP 同時接続</translation>
    </message>
    <message id="tcpConcurrentDesc">
        <source>Enabling it will allow TCP concurrency</source>
        <translation>有効にすると TCP の同時接続を許可します</translation>
    </message>
    <message id="findProcessMode">
        <source>Find process</source>
        <translation>プロセス検出</translation>
    </message>
    <message id="findProcessModeDesc">
        <source>There is a certain performance loss after opening</source>
        <translation>有効にすると多少パフォーマンスが低下します</translation>
    </message>
    <message id="externalController">
        <source>ExternalController</source>
        <translation>外部コントローラー</translation>
    </message>
    <message id="externalControllerDesc">
        <source>Once enabled, the Clash kernel can be controlled on port 9090</source>
        <translation>有効にすると、ポート 9090 で Clash カーネルを操作できます</translation>
    </message>
    <message id="userAgent">
        <source>User-Agent</source>
        <translation>ユーザーエージェント</translation>
    </message>
    <message id="keepAliveIntervalDesc">
        <source>Tcp keep alive interval</source>
        <translation>TCP キープアライブの間隔</translation>
    </message>
    <message id="interval">
        <source>Interval</source>
        <translation>間隔</translation>
    </message>
    <message id="seconds">
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message id="testUrl">
        <source>Test url</source>
        <translation>テスト URL</translation>
    </message>
    <message id="logLevel">
        <source>LogLevel</source>
        <translation>ログレベル</translation>
    </message>
    <message id="geodataLoader">
        <source>Geo Low Memory Mode</source>
        <translation>Geo 省メモリモード</translation>
    </message>
    <message id="geodataLoaderDesc">
        <source>Enabling will use the Geo low memory loader</source>
        <translation>有効にすると Geo の省メモリローダーを使用します</translation>
    </message>
    <message id="system">
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message id="dnsDesc">
        <source>Update DNS related settings</source>
        <translation>DNS 関連の設定を変更</translation>
    </message>
    <message id="dnsMode">
        <source>DNS mode</source>
        <translation>DNS モード</translation>
    </message>
    <message id="status">
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message id="statusDesc">
        <source>System DNS will be used when turned off</source>
        <translation>無効にするとシステムの DNS を使用します</translation>
    </message>
    <message id="appendSystemDns">
        <source>Append System DNS</source>
        <translation>システム DNS を追加</translation>
    </message>
    <message id="appendSystemDnsTip">
        <source>Forcefully append system DNS to the configuration</source>
        <translation>システム DNS を設定に強制的に追加します</translation>
    </message>
    <message id="defaultNameserver">
        <source>Default nameserver</source>
        <translation>デフォルトネームサーバー</translation>
    </message>
    <message id="defaultNameserverDesc">
        <source>For resolving DNS server</source>
        <translation>DNS サーバーの名前解決に使用</translation>
    </message>
    <message id="nameserver">
        <source>Nameserver</source>
        <translation>ネームサーバー</translation>
    </message>
    <message id="nameserverDesc">
        <source>For resolving domain</source>
        <translation>ドメインの名前解決に使用</translation>
    </message>
    <message id="nameserverPolicy">
        <source>Nameserver policy</source>
        <translation>ネームサーバーポリシー</translation>
    </message>
    <message id="nameserverPolicyDesc">
        <source>Specify the corresponding nameserver policy</source>
        <translation>対応するネームサーバーのポリシーを指定</translation>
    </message>
    <message id="proxyNameserver">
        <source>Proxy nameserver</source>
        <translation>プロキシ用ネームサーバー</translation>
    </message>
    <message id="proxyNameserverDesc">
        <source>Domain for resolving proxy nodes</source>
        <translation>プロキシノードのドメイン解決に使用</translation>
    </message>
    <message id="fakeipFilter">
        <source>Fakeip filter</source>
        <translation>Fake-IP フィルター</translation>
    </message>
    <message id="fakeipRange">
        <source>Fakeip range</source>
        <translation>Fake-IP 範囲</translation>
    </message>
    <message id="fallback">
        <source>Fallback</source>
        <translation>フォールバック</translation>
    </message>
    <message id="fallbackDesc">
        <source>Generally use offshore DNS</source>
        <translation>通常は海外の DNS を使用</translation>
    </message>
    <message id="fallbackFilter">
        <source>Fallback filter</source>
        <translation>フォールバックフィルター</translation>
    </message>
    <message id="useHosts">
        <source>Use hosts</source>
        <translation>hosts を使用</translation>
    </message>
    <message id="useSystemHosts">
        <source>Use system hosts</source>
        <translation>システムの hosts を使用</translation>
    </message>
    <message id="hostsDesc">
        <source>Add Hosts</source>
        <translation>hosts を追加</translation>
    </message>
    <message id="respectRules">
        <source>Respect rules</source>
        <translation>ルールに従う</translation>
    </message>
    <message id="respectRulesDesc">
        <source>DNS connections follow the routing rules, proxy-server-nameserver needs to be configured</source>
        <translation>DNS 接続はルーティングルールに従います。proxy-server-nameserver の設定が必要です</translation>
    </message>
    <message id="preferH3Desc">
        <source>Prioritize the use of DOH's http/3</source>
        <translation>DoH の HTTP/3 を優先して使用</translation>
    </message>
    <message id="overrideDns">
        <source>Override Dns</source>
        <translation>DNS を上書き</translation>
    </message>
    <message id="overrideDnsDesc">
        <source>Turning it on will override the DNS options in the profile</source>
        <translation>有効にするとプロファイルの DNS 設定を上書きします</translation>
    </message>
    <message id="listen">
        <source>Listen</source>
        <translation>リッスン</translation>
    </message>
    <message id="ipcidr">
        <source>Ipcidr</source>
        <translation>IP CIDR</translation>
    </message>
    <message id="domain">
        <source>Domain</source>
        <translation>ドメイン</translation>
    </message>
    <message id="geoipCode">
        <source>Geoip code</source>
        <translation>GeoIP コード</translation>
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
        <translation>SSID を追加</translation>
    </message>
    <message id="editSsid">
        <source>Edit SSID</source>
        <translation>SSID を編集</translation>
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
        <translation>自動更新</translation>
    </message>
    <message id="geoAutoUpdateInterval">
        <source>Auto Update Interval</source>
        <translation>自動更新の間隔</translation>
    </message>
    <message id="geoAutoUpdateIntervalTip">
        <source>Auto update interval must be greater than 0</source>
        <translation>自動更新の間隔は 0 より大きくしてください</translation>
    </message>
    <message id="geoOptions">
        <source>Geo Options</source>
        <translation>Geo オプション</translation>
    </message>
    <message id="geoResources">
        <source>Geo Resources</source>
        <translation>Geo リソース</translation>
    </message>
    <message id="hours">
        <source>hours</source>
        <translation>時間</translation>
    </message>
    <message id="theme">
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message id="themeDesc">
        <source>Set dark mode,adjust the color</source>
        <translation>ダークモードの設定や色の調整</translation>
    </message>
    <message id="themeColor">
        <source>Theme color</source>
        <translation>テーマカラー</translation>
    </message>
    <message id="themeMode">
        <source>Theme mode</source>
        <translation>テーマモード</translation>
    </message>
    <message id="light">
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message id="dark">
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message id="colorSchemes">
        <source>Color schemes</source>
        <translation>配色</translation>
    </message>
    <message id="palette">
        <source>Palette</source>
        <translation>パレット</translation>
    </message>
    <message id="pureBlackMode">
        <source>Pure black mode</source>
        <translation>純黒モード</translation>
    </message>
    <message id="textScale">
        <source>Text Scaling</source>
        <translation>文字の拡大縮小</translation>
    </message>
    <message id="hue">
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message id="chroma">
        <source>Chroma</source>
        <translation>彩度</translation>
    </message>
    <message id="tonalSpotScheme">
        <source>TonalSpot</source>
        <translation>トーナルスポット</translation>
    </message>
    <message id="fidelityScheme">
        <source>Fidelity</source>
        <translation>フィデリティ</translation>
    </message>
    <message id="monochromeScheme">
        <source>Monochrome</source>
        <translation>モノクローム</translation>
    </message>
    <message id="neutralScheme">
        <source>Neutral</source>
        <translation>ニュートラル</translation>
    </message>
    <message id="vibrantScheme">
        <source>Vibrant</source>
        <translation>ビビッド</translation>
    </message>
    <message id="expressiveScheme">
        <source>Expressive</source>
        <translation>エクスプレッシブ</translation>
    </message>
    <message id="contentScheme">
        <source>Content</source>
        <translation>コンテンツテーマ</translation>
    </message>
    <message id="rainbowScheme">
        <source>Rainbow</source>
        <translation>レインボー</translation>
    </message>
    <message id="fruitSaladScheme">
        <source>FruitSalad</source>
        <translation>フルーツサラダ</translation>
    </message>
    <message id="hotkeyManagement">
        <source>Hotkey Management</source>
        <translation>ホットキー管理</translation>
    </message>
    <message id="hotkeyManagementDesc">
        <source>Use keyboard to control applications</source>
        <translation>キーボードでアプリを操作</translation>
    </message>
    <message id="hotkeyConflict">
        <source>Hotkey conflict</source>
        <translation>ホットキーが競合しています</translation>
    </message>
    <message id="inputCorrectHotkey">
        <source>Please enter the correct hotkey</source>
        <translation>正しいホットキーを入力してください</translation>
    </message>
    <message id="pressKeyboard">
        <source>Please press the keyboard.</source>
        <translation>キーを押してください。</translation>
    </message>
    <message id="hotKeysUnavailable">
        <source>Global hotkeys are not available in this session (Wayland). They are kept and work when you sign in with an X11 session.</source>
        <translation>このセッション（Wayland）ではグローバルホットキーを使用できません。設定は保存され、X11 セッションでログインすると有効になります。</translation>
    </message>
    <message id="noHotKey">
        <source>No HotKey</source>
        <translation>ホットキーなし</translation>
    </message>
    <message id="action_start">
        <source>Start/Stop</source>
        <translation>開始/停止</translation>
    </message>
    <message id="action_view">
        <source>Show/Hide</source>
        <translation>表示/非表示</translation>
    </message>
    <message id="action_mode">
        <source>Switch mode</source>
        <translation>モード切り替え</translation>
    </message>
    <message id="action_proxy">
        <source>System proxy</source>
        <translation>システムプロキシ</translation>
    </message>
    <message id="action_tun">
        <source>TUN</source>
        <translation>TUN</translation>
    </message>
    <message id="backup">
        <source>Backup</source>
        <translation>バックアップ</translation>
    </message>
    <message id="backupAndRestore">
        <source>Backup and Restore</source>
        <translation>バックアップと復元</translation>
    </message>
    <message id="backupAndRestoreDesc">
        <source>Sync data via WebDAV or files</source>
        <translation>WebDAV またはファイルでデータを同期</translation>
    </message>
    <message id="backupSuccess">
        <source>Backup success</source>
        <translation>バックアップしました</translation>
    </message>
    <message id="restore">
        <source>Restore</source>
        <translation>復元</translation>
    </message>
    <message id="restoreAllData">
        <source>Restore all data</source>
        <translation>すべてのデータを復元</translation>
    </message>
    <message id="restoreException">
        <source>Recovery exception</source>
        <translation>復元に失敗しました</translation>
    </message>
    <message id="restoreFromFileDesc">
        <source>Restore data via file</source>
        <translation>ファイルからデータを復元</translation>
    </message>
    <message id="restoreFromWebDAVDesc">
        <source>Restore data via WebDAV</source>
        <translation>WebDAV からデータを復元</translation>
    </message>
    <message id="restoreOnlyConfig">
        <source>Restore configuration files only</source>
        <translation>設定ファイルのみ復元</translation>
    </message>
    <message id="restoreStrategy">
        <source>Restore strategy</source>
        <translation>復元方法</translation>
    </message>
    <message id="restoreStrategy_compatible">
        <source>Compatible</source>
        <translation>互換</translation>
    </message>
    <message id="restoreStrategy_override">
        <source>Override</source>
        <translation>上書き</translation>
    </message>
    <message id="restoreSuccess">
        <source>Restore success</source>
        <translation>復元しました</translation>
    </message>
    <message id="webDAVConfiguration">
        <source>WebDAV configuration</source>
        <translation>WebDAV の設定</translation>
    </message>
    <message id="address">
        <source>Address</source>
        <translation>アドレス</translation>
    </message>
    <message id="addressHelp">
        <source>WebDAV server address</source>
        <translation>WebDAV サーバーのアドレス</translation>
    </message>
    <message id="addressTip">
        <source>Please enter a valid WebDAV address</source>
        <translation>有効な WebDAV アドレスを入力してください</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message id="bind">
        <source>Bind</source>
        <translation>連携</translation>
    </message>
    <message id="pleaseBindWebDAV">
        <source>Please bind WebDAV</source>
        <translation>WebDAV を連携してください</translation>
    </message>
    <message id="connectivity">
        <source>Connectivity：</source>
        <translation>接続性：</translation>
    </message>
    <message id="local">
        <source>Local</source>
        <translation>ローカル</translation>
    </message>
    <message id="localBackupDesc">
        <source>Backup local data to local</source>
        <translation>データをローカルにバックアップ</translation>
    </message>
    <message id="remote">
        <source>Remote</source>
        <translation>リモート</translation>
    </message>
    <message id="remoteBackupDesc">
        <source>Backup local data to WebDAV</source>
        <translation>データを WebDAV にバックアップ</translation>
    </message>
    <message id="invalidBackupFile">
        <source>Invalid backup file</source>
        <translation>無効なバックアップファイルです</translation>
    </message>
    <message id="about">
        <source>About</source>
        <translation>このアプリについて</translation>
    </message>
    <message id="core">
        <source>Core</source>
        <translation>コア</translation>
    </message>
    <message id="project">
        <source>Project</source>
        <translation>プロジェクト</translation>
    </message>
    <message id="otherContributors">
        <source>Other contributors</source>
        <translation>その他の貢献者</translation>
    </message>
    <message id="desc">
        <source>A desktop proxy client for Clash-format profiles: simple to use, open source and free of ads.</source>
        <translation>Clash 形式のプロファイルに対応したデスクトップ用プロキシクライアント。使いやすく、オープンソースで広告もありません。</translation>
    </message>
    <message id="disclaimer">
        <source>Disclaimer</source>
        <translation>免責事項</translation>
    </message>
    <message id="disclaimerDesc">
        <source>This software is provided for non-commercial use only, such as study and research. Commercial use of it is prohibited, and no commercial activity is connected with it.</source>
        <translation>本ソフトウェアは学習や研究などの非営利目的でのみ提供されています。商用利用は禁止されており、本ソフトウェアはいかなる営利活動とも関係がありません。</translation>
    </message>
    <message id="checkUpdate">
        <source>Check for updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message id="checkUpdateError">
        <source>The current application is already the latest version</source>
        <translation>お使いのアプリはすでに最新バージョンです</translation>
    </message>
    <message id="discoverNewVersion">
        <source>Discover the new version</source>
        <translation>新しいバージョンがあります</translation>
    </message>
    <message id="goDownload">
        <source>Go to download</source>
        <translation>ダウンロードへ</translation>
    </message>
    <message id="noLongerRemind">
        <source>Don't remind again</source>
        <translation>今後表示しない</translation>
    </message>
    <message id="developerModeEnableTip">
        <source>Developer mode is enabled.</source>
        <translation>開発者モードが有効になりました。</translation>
    </message>
    <message id="developerMode">
        <source>Developer mode</source>
        <translation>開発者モード</translation>
    </message>
    <message id="clearData">
        <source>Clear Data</source>
        <translation>データを消去</translation>
    </message>
    <message id="confirmClearAllData">
        <source>Are you sure you want to clear all data?</source>
        <translation>すべてのデータを消去してもよろしいですか？</translation>
    </message>
    <message id="crashTest">
        <source>Crash test</source>
        <translation>クラッシュテスト</translation>
    </message>
    <message id="confirmForceCrashCore">
        <source>Are you sure you want to force crash the core?</source>
        <translation>コアを強制的にクラッシュさせてもよろしいですか？</translation>
    </message>
    <message id="logsTest">
        <source>Logs test</source>
        <translation>ログテスト</translation>
    </message>
    <message id="messageTest">
        <source>Message test</source>
        <translation>メッセージテスト</translation>
    </message>
    <message id="messageTestTip">
        <source>This is a message.</source>
        <translation>これはメッセージです。</translation>
    </message>
    <message id="pruneCache">
        <source>Prune cache</source>
        <translation>キャッシュを整理</translation>
    </message>
    <message id="loopback">
        <source>Loopback unlock tool</source>
        <translation>ループバック解除ツール</translation>
    </message>
    <message id="loopbackDesc">
        <source>Used for UWP loopback unlocking</source>
        <translation>UWP アプリのループバック制限の解除に使用</translation>
    </message>
    <message id="cacheCorrupt">
        <source>The cache is corrupt. Do you want to clear it?</source>
        <translation>キャッシュが破損しています。消去しますか？</translation>
    </message>
    <message id="copy">
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message id="cut">
        <source>Cut</source>
        <translation>切り取り</translation>
    </message>
    <message id="paste">
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message id="undo">
        <source>undo</source>
        <translation>元に戻す</translation>
    </message>
    <message id="redo">
        <source>redo</source>
        <translation>やり直す</translation>
    </message>
    <message id="import">
        <source>Import</source>
        <translation>インポート</translation>
    </message>
    <message id="importFile">
        <source>Import from file</source>
        <translation>ファイルからインポート</translation>
    </message>
    <message id="importUrl">
        <source>Import from URL</source>
        <translation>URLからインポート</translation>
    </message>
    <message id="externalFetch">
        <source>External fetch</source>
        <translation>外部から取得</translation>
    </message>
    <message id="unnamed">
        <source>Unnamed</source>
        <translation>名称未設定</translation>
    </message>
    <message id="networkException">
        <source>Network exception, please check your connection and try again</source>
        <translation>ネットワークエラーです。接続を確認して再試行してください</translation>
    </message>
    <message id="unknownNetworkError">
        <source>Unknown network error</source>
        <translation>不明なネットワークエラー</translation>
    </message>
    <message id="justNow">
        <source>Just now</source>
        <translation>たった今</translation>
    </message>
    <message id="accessControl">
        <source>AccessControl</source>
        <translation>アクセス制御</translation>
    </message>
    <message id="accessControlAllowDesc">
        <source>Only allow selected app to enter VPN</source>
        <translation>選択したアプリのみ VPN を経由させます</translation>
    </message>
    <message id="accessControlDesc">
        <source>Configure application access proxy</source>
        <translation>アプリのプロキシ利用を設定</translation>
    </message>
    <message id="accessControlNotAllowDesc">
        <source>The selected application will be excluded from VPN</source>
        <translation>選択したアプリは VPN から除外されます</translation>
    </message>
    <message id="accessControlSettings">
        <source>Access Control Settings</source>
        <translation>アクセス制御の設定</translation>
    </message>
    <message id="allowBypass">
        <source>Allow applications to bypass VPN</source>
        <translation>アプリによる VPN の迂回を許可</translation>
    </message>
    <message id="allowBypassDesc">
        <source>Some apps can bypass VPN when turned on</source>
        <translation>有効にすると一部のアプリは VPN を迂回できます</translation>
    </message>
    <message id="app">
        <source>App</source>
        <translation>アプリ</translation>
    </message>
    <message id="appAccessControl">
        <source>App access control</source>
        <translation>アプリのアクセス制御</translation>
    </message>
    <message id="authorized">
        <source>Authorized</source>
        <translation>許可済み</translation>
    </message>
    <message id="autoSetSystemDns">
        <source>Auto set system DNS</source>
        <translation>システム DNS を自動設定</translation>
    </message>
    <message id="batteryOptimizationDesc">
        <source>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</source>
        <translation>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</translation>
    </message>
    <message id="batteryOptimizationStatusTip">
        <source>Affected by the system, this status may not always be accurate.</source>
        <translation>システムの影響により、この状態は常に正確とは限りません。</translation>
    </message>
    <message id="blacklistMode">
        <source>Blacklist mode</source>
        <translation>ブラックリストモード</translation>
    </message>
    <message id="cancelSelectAll">
        <source>Cancel select all</source>
        <translation>すべての選択を解除</translation>
    </message>
    <message id="clipboardExport">
        <source>Export clipboard</source>
        <translation>クリップボードにエクスポート</translation>
    </message>
    <message id="clipboardImport">
        <source>Clipboard import</source>
        <translation>クリップボードからインポート</translation>
    </message>
    <message id="color">
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message id="columns">
        <source>Columns</source>
        <translation>列数</translation>
    </message>
    <message id="compatible">
        <source>Compatibility mode</source>
        <translation>互換モード</translation>
    </message>
    <message id="country">
        <source>Country</source>
        <translation>国</translation>
    </message>
    <message id="crashlytics">
        <source>Crash Analysis</source>
        <translation>クラッシュ解析</translation>
    </message>
    <message id="crashlyticsTip">
        <source>When enabled, automatically uploads crash logs without sensitive information when the app crashes</source>
        <translation>有効にすると、アプリがクラッシュしたときに機密情報を含まないクラッシュログを自動でアップロードします</translation>
    </message>
    <message id="create">
        <source>Create</source>
        <translation>作成</translation>
    </message>
    <message id="dataCollectionContent">
        <source>This app uses Firebase Crashlytics to collect crash information to improve app stability.
The collected data includes device information and crash details, but does not contain personal sensitive data.
You can disable this feature in settings.</source>
        <translation>このアプリは Firebase Crashlytics を使用してクラッシュ情報を収集し、アプリの安定性を向上させています。
収集するデータにはデバイス情報とクラッシュの詳細が含まれますが、個人を特定できる機密データは含まれません。
この機能は設定で無効にできます。</translation>
    </message>
    <message id="dataCollectionTip">
        <source>Data Collection Notice</source>
        <translation>データ収集に関するお知らせ</translation>
    </message>
    <message id="dnsHijacking">
        <source>DNS hijacking</source>
        <translation>DNS ハイジャック</translation>
    </message>
    <message id="entries">
        <source> entries</source>
        <translation> 件</translation>
    </message>
    <message id="exclude">
        <source>Hidden from recent tasks</source>
        <translation>最近のタスクに表示しない</translation>
    </message>
    <message id="excludeDesc">
        <source>When the app is in the background, the app is hidden from the recent task</source>
        <translation>アプリがバックグラウンドにあるとき、最近のタスクに表示しません</translation>
    </message>
    <message id="fontFamily">
        <source>FontFamily</source>
        <translation>フォント</translation>
    </message>
    <message id="ignoreBatteryOptimization">
        <source>Ignore Battery Optimization</source>
        <translation>Ignore Battery Optimization</translation>
    </message>
    <message id="init">
        <source>Init</source>
        <translation>初期化</translation>
    </message>
    <message id="intelligentSelected">
        <source>Intelligent selection</source>
        <translation>インテリジェント選択</translation>
    </message>
    <message id="internet">
        <source>Internet</source>
        <translation>インターネット</translation>
    </message>
    <message id="ipv6InboundDesc">
        <source>Allow IPv6 inbound</source>
        <translation>IPv6 のインバウンドを許可</translation>
    </message>
    <message id="loadTest">
        <source>Load test</source>
        <translation>読み込みテスト</translation>
    </message>
    <message id="loading">
        <source>Loading...</source>
        <translation>読み込み中...</translation>
    </message>
    <message id="locationPermission">
        <source>Location Permission</source>
        <translation>Location Permission</translation>
    </message>
    <message id="locationPermissionDeniedMessage">
        <source>Location permission was denied, so the current Wi-Fi name cannot be obtained. Please open location permission manually in system settings.</source>
        <translation>位置情報の権限が拒否されたため、現在の Wi-Fi 名を取得できません。システム設定で位置情報の権限を手動で許可してください。</translation>
    </message>
    <message id="locationPermissionDesc">
        <source>According to system requirements, obtaining the Wi-Fi name requires you to grant location permission.</source>
        <translation>According to system requirements, obtaining the Wi-Fi name requires you to grant location permission.</translation>
    </message>
    <message id="locationPermissionRequired">
        <source>Location Permission Required</source>
        <translation>Location Permission Required</translation>
    </message>
    <message id="log">
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message id="mode">
        <source>Mode</source>
        <translation>モード</translation>
    </message>
    <message id="noNetworkApp">
        <source>No network APP</source>
        <translation>ネットワークを使わないアプリ</translation>
    </message>
    <message id="pleaseInputAdminPassword">
        <source>Please enter the admin password</source>
        <translation>管理者パスワードを入力してください</translation>
    </message>
    <message id="rename">
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message id="restart">
        <source>Restart</source>
        <translation>再起動</translation>
    </message>
    <message id="routeAddress">
        <source>Route address</source>
        <translation>ルートアドレス</translation>
    </message>
    <message id="routeAddressDesc">
        <source>Config listen route address</source>
        <translation>リッスンするルートアドレスを設定</translation>
    </message>
    <message id="routeMode">
        <source>Route mode</source>
        <translation>ルートモード</translation>
    </message>
    <message id="routeMode_bypassPrivate">
        <source>Bypass private route address</source>
        <translation>プライベートアドレスへのルートを迂回</translation>
    </message>
    <message id="routeMode_config">
        <source>Use config</source>
        <translation>設定に従う</translation>
    </message>
    <message id="selected">
        <source>Selected</source>
        <translation>選択済み</translation>
    </message>
    <message id="speedStatistics">
        <source>Speed statistics</source>
        <translation>速度の統計</translation>
    </message>
    <message id="startVpn">
        <source>Starting VPN...</source>
        <translation>VPN を開始しています...</translation>
    </message>
    <message id="stopVpn">
        <source>Stopping VPN...</source>
        <translation>VPN を停止しています...</translation>
    </message>
    <message id="systemApp">
        <source>System APP</source>
        <translation>システムアプリ</translation>
    </message>
    <message id="tapToAuthorize">
        <source>Click to authorize</source>
        <translation>クリックして許可</translation>
    </message>
    <message id="time">
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message id="timeout">
        <source>Timeout</source>
        <translation>タイムアウト</translation>
    </message>
    <message id="toggle">
        <source>Toggle</source>
        <translation>切り替え</translation>
    </message>
    <message id="turnOff">
        <source>Turn Off</source>
        <translation>オフにする</translation>
    </message>
    <message id="turnOn">
        <source>Turn On</source>
        <translation>オンにする</translation>
    </message>
    <message id="unknown">
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message id="view">
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message id="vpnConfigChangeDetected">
        <source>VPN configuration change detected</source>
        <translation>VPN の設定変更を検出しました</translation>
    </message>
    <message id="vpnTip">
        <source>Changes take effect after restarting the VPN</source>
        <translation>変更は VPN の再起動後に反映されます</translation>
    </message>
    <message id="whitelistMode">
        <source>Whitelist mode</source>
        <translation>ホワイトリストモード</translation>
    </message>
    <message id="daysAgo" numerus="yes">
        <source>%n days ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n日前</numerusform>
        </translation>
    </message>
    <message id="deleteMultipTip">
        <source>Are you sure you want to delete the selected %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>選択された%1を削除してもよろしいですか？</translation>
    </message>
    <message id="deleteTip">
        <source>Are you sure you want to delete the current %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>現在の%1を削除してもよろしいですか？</translation>
    </message>
    <message id="details">
        <source>%1 details</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1詳細</translation>
    </message>
    <message id="emptyTip">
        <source>%1 cannot be empty</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1は空欄にできません</translation>
    </message>
    <message id="entriesCount">
        <source>%1 entries</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 エントリ</translation>
    </message>
    <message id="existsTip">
        <source>Current %1 already exists</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>現在の%1は既に存在しています</translation>
    </message>
    <message id="geoSkipped">
        <source>%1 skipped</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 スキップ済み</translation>
    </message>
    <message id="geoUpdated">
        <source>%1 updated</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 更新済み</translation>
    </message>
    <message id="geoUpdating">
        <source>Updating %1...</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1を更新中...</translation>
    </message>
    <message id="hostedCommissionRecordCount">
        <source>%1 records</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>全 %1 件</translation>
    </message>
    <message id="hostedPeopleCount">
        <source>%1 people</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 人</translation>
    </message>
    <message id="hostedPlanCapacityLeft">
        <source>Only %1 left</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>残り %1 枠</translation>
    </message>
    <message id="hostedPlanDevices">
        <source>%1 devices</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 台</translation>
    </message>
    <message id="hostedPlanSpeed">
        <source>%1 Mbps</source>
        <extracomment>%1: the speed in Mbps</extracomment>
        <translation>%1 Mbps</translation>
    </message>
    <message id="hostedPlanTraffic">
        <source>%1 GB traffic</source>
        <extracomment>%1: the traffic in GB</extracomment>
        <translation>%1 GB 通信量</translation>
    </message>
    <message id="hostedProxyPortInUse">
        <source>Port %1 is already in use. Choose another port.</source>
        <extracomment>%1: a port number</extracomment>
        <translation>ポート %1 は既に使用されています。別のポートを選択してください。</translation>
    </message>
    <message id="hostedUseAccountProfile">
        <source>The profile “%1” is in use instead of your account's subscription. Switch to your account's subscription?</source>
        <extracomment>%1: the label of the profile in use</extracomment>
        <translation>アカウントのサブスクリプションではなく、プロファイル「%1」が使用中です。アカウントのサブスクリプションに切り替えますか？</translation>
    </message>
    <message id="hoursAgo" numerus="yes">
        <source>%n hours ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n時間前</numerusform>
        </translation>
    </message>
    <message id="hoursCount">
        <source>%1 hours</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 時間</translation>
    </message>
    <message id="invalidPolicy">
        <source>%1 is an invalid policy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 は無効なポリシーです</translation>
    </message>
    <message id="invalidProxy">
        <source>%1 is an invalid proxy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 は無効なプロキシです</translation>
    </message>
    <message id="invalidProxyProvider">
        <source>%1 is an invalid proxy provider</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 は無効なプロキシプロバイダーです</translation>
    </message>
    <message id="invalidSubRule">
        <source>%1 is an invalid SUB_RULE</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 は無効なSUB_RULEです</translation>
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
    </message>
    <message id="minutesAgo" numerus="yes">
        <source>%n minutes ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n分前</numerusform>
        </translation>
    </message>
    <message id="monthsAgo" numerus="yes">
        <source>%n months ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%nヶ月前</numerusform>
        </translation>
    </message>
    <message id="nullTip">
        <source>No %1 yet</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>まだ%1はありません</translation>
    </message>
    <message id="numberTip">
        <source>%1 must be a number</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1は数字でなければなりません</translation>
    </message>
    <message id="portTip">
        <source>%1 must be between 1024 and 49151</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 は 1024 から 49151 の間でなければなりません</translation>
    </message>
    <message id="secondsCount">
        <source>%1 seconds</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 秒</translation>
    </message>
    <message id="selectedCountTitle">
        <source>%1 items have been selected</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 項目が選択されています</translation>
    </message>
    <message id="urlTip">
        <source>%1 must be a url</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1はURLである必要があります</translation>
    </message>
    <message id="yearsAgo" numerus="yes">
        <source>%n years ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n年前</numerusform>
        </translation>
    </message>
    <message id="hostedTrafficResetsPeriodically">
        <source>Traffic resets automatically each cycle</source>
        <translation>トラフィックは周期ごとに自動でリセットされます</translation>
    </message>
    <message id="hostedTrafficResetsInDays">
        <source>Traffic resets in %1 days</source>
        <extracomment>%1: the days until the reset</extracomment>
        <translation>トラフィックは %1 日後にリセットされます</translation>
    </message>
    <message id="hostedAccountSuspended">
        <source>This account has been suspended</source>
        <translation>このアカウントは利用停止されています</translation>
    </message>
    <message id="hostedPlanExpired">
        <source>Plan expired</source>
        <translation>プランの期限が切れました</translation>
    </message>
    <message id="hostedPlanDepleted">
        <source>Plan traffic used up</source>
        <translation>プランのトラフィックを使い切りました</translation>
    </message>
    <message id="hostedLater">
        <source>Later</source>
        <translation>後で</translation>
    </message>
    <message id="hostedAccountUnavailable">
        <source>Account unavailable</source>
        <translation>アカウントを利用できません</translation>
    </message>
    <message id="hostedGotIt">
        <source>Got it</source>
        <translation>了解</translation>
    </message>
    <message id="hostedNoActivePlan">
        <source>No active plan</source>
        <translation>有効なプランがありません</translation>
    </message>
    <message id="hostedNoActivePlanMessage">
        <source>This account has no active plan. Buy a plan before connecting.</source>
        <translation>このアカウントには有効なプランがありません。接続する前にプランを購入してください。</translation>
    </message>
    <message id="hostedPlanExpiredMessage">
        <source>Your plan has expired. Renew it to continue.</source>
        <translation>プランの期限が切れました。引き続き利用するには更新してください。</translation>
    </message>
    <message id="hostedPlanDepletedMessage">
        <source>Your plan's traffic is used up. Buy or renew a plan to continue.</source>
        <translation>プランのトラフィックを使い切りました。引き続き利用するにはプランを購入または更新してください。</translation>
    </message>
    <message id="hostedPlanUnavailable">
        <source>Plan unavailable</source>
        <translation>プランを利用できません</translation>
    </message>
    <message id="hostedPlanUnavailableMessage">
        <source>Your plan is unavailable right now. Buy or renew a plan and try again.</source>
        <translation>現在プランを利用できません。プランを購入または更新してから再試行してください。</translation>
    </message>
    <message id="hostedTrafficResetPack">
        <source>Traffic reset pack</source>
        <translation>トラフィックリセットパック</translation>
    </message>
    <message id="hostedTrafficReset">
        <source>Traffic reset</source>
        <translation>トラフィックリセット</translation>
    </message>
    <message id="hostedPaymentConfirmedActivating">
        <source>Payment confirmed. Your plan is being activated</source>
        <translation>支払いを確認しました。プランを有効化しています</translation>
    </message>
    <message id="hostedOrderCancelled">
        <source>Order cancelled</source>
        <translation>注文はキャンセルされました</translation>
    </message>
    <message id="hostedOrderOffset">
        <source>The order was offset by a new order</source>
        <translation>注文は新しい注文で相殺されました</translation>
    </message>
    <message id="hostedPaymentNotDetected">
        <source>No payment detected yet. Complete the payment and try again</source>
        <translation>支払いがまだ確認できません。支払いを完了してから再試行してください</translation>
    </message>
    <message id="hostedPlanNumber">
        <source>Plan #%1</source>
        <extracomment>%1: the plan's number</extracomment>
        <translation>プラン #%1</translation>
    </message>
    <message id="hostedOrderPending">
        <source>Pending payment</source>
        <translation>支払い待ち</translation>
    </message>
    <message id="hostedOrderActivating">
        <source>Activating</source>
        <translation>有効化中</translation>
    </message>
    <message id="hostedOrderStatusCancelled">
        <source>Cancelled</source>
        <translation>キャンセル済み</translation>
    </message>
    <message id="hostedOrderCompleted">
        <source>Completed</source>
        <translation>完了</translation>
    </message>
    <message id="hostedOrderStatusOffset">
        <source>Offset</source>
        <translation>相殺済み</translation>
    </message>
    <message id="hostedOrderUnknownStatus">
        <source>Unknown status</source>
        <translation>不明な状態</translation>
    </message>
    <message id="hostedErrorCopiedSendToSupport">
        <source>Error details copied. Please send them to support</source>
        <translation>エラー情報をコピーしました。サポートに送信してください</translation>
    </message>
    <message id="hostedConsentRequired">
        <source>Please read and accept the data collection notice first</source>
        <translation>先にデータ収集に関するお知らせを読み、同意してください</translation>
    </message>
    <message id="hostedRestoringSession">
        <source>Restoring your last sign-in…</source>
        <translation>前回のログイン状態を復元しています…</translation>
    </message>
    <message id="hostedSignOutTitle">
        <source>Sign out</source>
        <translation>ログアウト</translation>
    </message>
    <message id="hostedSignOutQuestion">
        <source>Sign out of this account?</source>
        <translation>このアカウントからログアウトしますか？</translation>
    </message>
    <message id="hostedSignOutCleanupFailed">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system's VPN settings</source>
        <translation>ログアウトしましたが、VPN またはシステムプロキシを解除できませんでした。システムの VPN 設定を確認してください</translation>
    </message>
    <message id="hostedSignOutCleanupFailedDesktop">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system settings</source>
        <translation>ログアウトしましたが、VPN またはシステムプロキシを解除できませんでした。システム設定を確認してください</translation>
    </message>
    <message id="hostedErrMissingCredential">
        <source>Signed in, but the service returned no sign-in credential. Please try again later.</source>
        <translation>ログインしましたが、サーバーからログイン資格情報が返されませんでした。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrRecordFormat">
        <source>The service returned data in the wrong format. Please try again later.</source>
        <translation>サーバーから返されたデータの形式が正しくありません。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrNoInAppOrders">
        <source>This service does not support ordering in the app.</source>
        <translation>このサービスはアプリ内での注文に対応していません。</translation>
    </message>
    <message id="hostedErrInvalidRenewal">
        <source>The service returned an invalid renewal credential. Please sign in again and retry.</source>
        <translation>サーバーから返された更新用の資格情報が無効です。再度ログインしてから再試行してください。</translation>
    </message>
    <message id="hostedErrOrderMissing">
        <source>The order failed: the service returned no order details.</source>
        <translation>注文に失敗しました。サーバーから注文情報が返されませんでした。</translation>
    </message>
    <message id="hostedErrInvalidSignInLink">
        <source>The service returned an invalid sign-in link. Please try again later.</source>
        <translation>サーバーから返されたログインリンクが無効です。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrAbnormalAnswer">
        <source>The service gave an unexpected answer. Please try again later.</source>
        <translation>サービスの応答が異常です。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrUnexpectedShape">
        <source>The service returned data in an invalid format. Please try again later.</source>
        <translation>サーバーから返されたデータの形式が無効です。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrRequestFailed">
        <source>The service request failed. Please try again later.</source>
        <translation>サービスへのリクエストに失敗しました。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrNotRegistered">
        <source>Account not registered</source>
        <translation>アカウントが登録されていません</translation>
    </message>
    <message id="hostedErrWrongPassword">
        <source>Wrong password</source>
        <translation>パスワードが間違っています</translation>
    </message>
    <message id="hostedErrWrongCredentials">
        <source>Wrong e-mail or password</source>
        <translation>メールアドレスまたはパスワードが間違っています</translation>
    </message>
    <message id="hostedErrUnavailable">
        <source>The service is temporarily unavailable. Please try again later.</source>
        <translation>サービスは一時的に利用できません。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrBadSubmission">
        <source>The submitted information is incorrect. Please check it and try again.</source>
        <translation>送信した情報に誤りがあります。確認してから再試行してください。</translation>
    </message>
    <message id="hostedErrNoEndpoint">
        <source>The requested service interface does not exist. Please try again later.</source>
        <translation>要求されたサービスのインターフェースが存在しません。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrTimeout">
        <source>The service did not answer in time. Check your network and try again.</source>
        <translation>サービスの応答がタイムアウトしました。ネットワークを確認してから再試行してください。</translation>
    </message>
    <message id="hostedErrAllRoutesDown">
        <source>Neither the service nor the built-in network is available. Please try again later</source>
        <translation>サーバーと内蔵ネットワークのどちらも利用できません。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedErrGatewaysFailed">
        <source>Gateway polling failed. Please try again later</source>
        <translation>ゲートウェイのポーリングに失敗しました。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedErrCannotConnect">
        <source>Unable to reach the service. Check your network and try again.</source>
        <translation>サービスに接続できません。ネットワークを確認してから再試行してください。</translation>
    </message>
    <message id="hostedErrStateChanged">
        <source>The request's state has changed. Please refresh and try again.</source>
        <translation>リクエストの状態が変わりました。更新してから再試行してください。</translation>
    </message>
    <message id="hostedErrTooManyRequests">
        <source>Too many requests. Please try again later.</source>
        <translation>リクエストが多すぎます。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrServerError">
        <source>The service returned an error. Please try again later.</source>
        <translation>サーバーからエラーが返されました。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrCertificate">
        <source>The server's security certificate could not be verified. Please try again later.</source>
        <translation>サーバーのセキュリティ証明書を検証できませんでした。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedErrCancelled">
        <source>The request was cancelled. Please try again.</source>
        <translation>リクエストはキャンセルされました。再試行してください。</translation>
    </message>
    <message id="hostedErrInvalidAddress">
        <source>The service address is invalid. Please try again later.</source>
        <translation>サービスのアドレスが無効です。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedConsentVpnData">
        <source>VPN service data</source>
        <translation>VPN サービスのデータ</translation>
    </message>
    <message id="hostedConsentLocalOnly">
        <source>Local only</source>
        <translation>端末内のみ</translation>
    </message>
    <message id="hostedConsentVpnBrowsing">
        <source>Browsing history, visited domains and DNS queries</source>
        <translation>閲覧履歴、アクセスしたドメインと DNS クエリ</translation>
    </message>
    <message id="hostedConsentVpnLogs">
        <source>Connection logs and connection time</source>
        <translation>接続ログと接続時間</translation>
    </message>
    <message id="hostedConsentVpnTraffic">
        <source>Upload and download statistics and usage</source>
        <translation>アップロード・ダウンロードの統計と使用量</translation>
    </message>
    <message id="hostedConsentVpnNodes">
        <source>Node list, delay test results and the selected node</source>
        <translation>ノード一覧、遅延テストの結果と選択中のノード</translation>
    </message>
    <message id="hostedConsentVpnNote">
        <source>This data stays on your device. The service does not receive, record or upload any of it.</source>
        <translation>これらのデータは端末内に保存され、サーバーが受信・記録・アップロードすることはありません。</translation>
    </message>
    <message id="hostedConsentCodeService">
        <source>Site code service</source>
        <translation>識別コードサービス</translation>
    </message>
    <message id="hostedConsentCodeModeOnly">
        <source>Site code mode only</source>
        <translation>識別コードモードのみ</translation>
    </message>
    <message id="hostedConsentCodeUid">
        <source>Site code and device UID</source>
        <translation>識別コードと端末 UID</translation>
    </message>
    <message id="hostedConsentCodeSite">
        <source>Site name and API address for the code</source>
        <translation>識別コードに対応するサイト名と API アドレス</translation>
    </message>
    <message id="hostedConsentCodeApp">
        <source>App version, language preference, system platform and version</source>
        <translation>アプリのバージョン、言語設定、システムのプラットフォームとバージョン</translation>
    </message>
    <message id="hostedConsentCodeIp">
        <source>The IP address used when connecting to the server</source>
        <translation>サーバー接続時の IP アドレス</translation>
    </message>
    <message id="hostedConsentCodeNote">
        <source>Used to check that the code is valid, count the online devices for one code and find your site; never used to analyse your identity or browsing.</source>
        <translation>識別コードの有効性の確認、同じコードのオンライン端末数の集計、対応サイトの照合に使用します。本人や閲覧行動の分析には使用しません。</translation>
    </message>
    <message id="hostedConsentAccount">
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message id="hostedConsentAfterSignIn">
        <source>Only after you sign in</source>
        <translation>ログイン後のみ</translation>
    </message>
    <message id="hostedConsentAccountCredentials">
        <source>E-mail, password, e-mail verification code, invitation code</source>
        <translation>メールアドレス、パスワード、メール認証コード、招待コード</translation>
    </message>
    <message id="hostedConsentAccountToken">
        <source>Account token (used for syncing after sign-in)</source>
        <translation>アカウントトークン（ログイン後の同期に使用）</translation>
    </message>
    <message id="hostedConsentAccountNodes">
        <source>Node configuration (returned by the site's API)</source>
        <translation>ノード設定（サイトの API から取得）</translation>
    </message>
    <message id="hostedConsentAccountNote">
        <source>Used for registration and sign-in, authentication, fetching node configuration and checking for updates. Passwords are encrypted in transit.</source>
        <translation>アカウントの登録とログイン、認証、ノード設定の取得、アップデートの確認に使用します。パスワードは転送時に暗号化されます。</translation>
    </message>
    <message id="hostedConsentChat">
        <source>Online support</source>
        <translation>オンラインサポート</translation>
    </message>
    <message id="hostedConsentWhenOpened">
        <source>Only when you open it</source>
        <translation>開いたときのみ</translation>
    </message>
    <message id="hostedConsentChatAccount">
        <source>Account e-mail and plan status for the support chat</source>
        <translation>サポートの会話に必要なアカウントのメールアドレスとプランの状態</translation>
    </message>
    <message id="hostedConsentChatClient">
        <source>Client brand and version</source>
        <translation>クライアントのブランドとバージョン</translation>
    </message>
    <message id="hostedConsentChatNote">
        <source>Used only when you open online support and send a message; without opening it, no support request is made.</source>
        <translation>オンラインサポートを開いてメッセージを送信したときにのみ使用します。開かなければサポートへのリクエストは発生しません。</translation>
    </message>
    <message id="hostedConsentIntro">
        <source>To provide your account, notifications and the VPN service, this app collects the information below. Necessary data is uploaded only after you explicitly agree.</source>
        <translation>アカウント、通知、VPN サービスを提供するため、本アプリは以下の情報を収集します。明示的に同意いただいた後にのみ、必要なデータをアップロードします。</translation>
    </message>
    <message id="hostedConsentPromise">
        <source>Our promise</source>
        <translation>私たちの約束</translation>
    </message>
    <message id="hostedConsentPromiseText">
        <source>This app contains no third-party analytics, crash reporting or advertising SDK, collects no advertising identifiers such as IDFA or IDFV, and never sells, rents or shares personal data unrelated to this service. You can withdraw your consent on this page at any time.</source>
        <translation>本アプリにはサードパーティの分析、クラッシュ統計、広告 SDK は含まれず、IDFA / IDFV などの広告識別子を収集せず、本サービスに関係のない個人データを販売・貸与・第三者と共有することはありません。この画面でいつでも同意を撤回できます。</translation>
    </message>
    <message id="hostedConsentAccepted">
        <source>Agreed, continue</source>
        <translation>同意済み・続行</translation>
    </message>
    <message id="hostedConsentAccept">
        <source>Agree and continue</source>
        <translation>同意して続行</translation>
    </message>
    <message id="hostedConsentRevoke">
        <source>Withdraw consent</source>
        <translation>同意を撤回</translation>
    </message>
    <message id="errorOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>操作に失敗しました。しばらくしてから再試行してください</translation>
    </message>
    <message id="errorCannotReachServer">
        <source>Unable to reach the server. Check your network and try again</source>
        <translation>サーバーに接続できません。ネットワークを確認してから再試行してください</translation>
    </message>
    <message id="errorRequestTimedOut">
        <source>The network request timed out. Check your network and try again</source>
        <translation>ネットワークリクエストがタイムアウトしました。ネットワークを確認してから再試行してください</translation>
    </message>
    <message id="errorSessionExpired">
        <source>Your sign-in has expired. Please sign in again</source>
        <translation>ログイン状態の有効期限が切れました。再度ログインしてください</translation>
    </message>
    <message id="errorVpnStartFailed">
        <source>VPN mode failed to start. Check system permissions or close other VPNs and try again</source>
        <translation>VPN モードを開始できませんでした。システムの権限を確認するか、他の VPN を閉じてから再試行してください</translation>
    </message>
    <message id="errorSystemProxyStartFailed">
        <source>The system proxy failed to start. Check the proxy settings and try again</source>
        <translation>システムプロキシを開始できませんでした。プロキシ設定を確認してから再試行してください</translation>
    </message>
    <message id="errorCoreNotReady">
        <source>The proxy core is not ready yet. Please try again later</source>
        <translation>プロキシコアの準備がまだできていません。しばらくしてから再試行してください</translation>
    </message>
    <message id="errorCoreOperationFailed">
        <source>The proxy core operation failed. Please try again later</source>
        <translation>プロキシコアの操作に失敗しました。しばらくしてから再試行してください</translation>
    </message>
    <message id="errorSystemProxyStillOn">
        <source>The system proxy is not off yet. Please try disconnecting again later</source>
        <translation>システムプロキシがまだオフになっていません。しばらくしてから再度切断してください</translation>
    </message>
    <message id="errorLocalProxyStillRunning">
        <source>The local proxy has not stopped yet. Please try disconnecting again later</source>
        <translation>ローカルプロキシがまだ停止していません。しばらくしてから再度切断してください</translation>
    </message>
    <message id="hostedErrNoSubscriptionInfo">
        <source>This account has no usable subscription. Please buy or renew a plan.</source>
        <translation>このアカウントには利用可能なサブスクリプション情報がありません。プランを購入または更新してください。</translation>
    </message>
    <message id="hostedErrBadSubscribeUrl">
        <source>The service returned an invalid subscription address. Please try again later.</source>
        <translation>サーバーから返されたサブスクリプションのアドレスが無効です。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedOpen">
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message id="fatalRuntimeError">
        <source>Runtime error</source>
        <translation>実行エラー</translation>
    </message>
    <message id="fatalClientCrashed">
        <source>The client ran into an error and was kept from closing.</source>
        <translation>クライアントでエラーが発生しましたが、終了は防がれました。</translation>
    </message>
    <message id="fatalLogUnwritable">
        <source>The diagnostic log cannot be written right now. Please note the error ID below.</source>
        <translation>現在、診断ログを書き込めません。下のエラー番号を控えてください。</translation>
    </message>
    <message id="fatalAdvice">
        <source>Please close and reopen the client. If the problem persists, send the diagnostic log to support.</source>
        <translation>クライアントを閉じて開き直してください。問題が続く場合は、診断ログをサポートに送信してください。</translation>
    </message>
    <message id="fatalErrorTextUnreadable">
        <source>The error's text cannot be read</source>
        <translation>エラー内容を読み取れません</translation>
    </message>
    <message id="fatalCallStackUnreadable">
        <source>The call stack cannot be read</source>
        <translation>呼び出し履歴を読み取れません</translation>
    </message>
    <message id="hostedGatewayUnsupportedMethod">
        <source>Unsupported request method.</source>
        <translation>サポートされていないリクエストメソッドです。</translation>
    </message>
    <message id="hostedGatewayInvalidPath">
        <source>Invalid request path.</source>
        <translation>リクエストのパスが無効です。</translation>
    </message>
    <message id="hostedGatewayInvalidRequestData">
        <source>Invalid request data format.</source>
        <translation>リクエストデータの形式が無効です。</translation>
    </message>
    <message id="hostedGatewayInvalidAddress">
        <source>Invalid service address.</source>
        <translation>サービスのアドレスが無効です。</translation>
    </message>
    <message id="hostedGatewayUnreachable">
        <source>Unable to reach the service.</source>
        <translation>サービスに接続できません。</translation>
    </message>
    <message id="hostedGatewayRequestFailed">
        <source>The service request failed.</source>
        <translation>サービスへのリクエストに失敗しました。</translation>
    </message>
    <message id="hostedGatewayInvalidResponse">
        <source>Invalid service response.</source>
        <translation>サービスの応答が無効です。</translation>
    </message>
    <message id="hostedGatewayRedirectRefused">
        <source>The service redirect was refused.</source>
        <translation>サービスのリダイレクトは拒否されました。</translation>
    </message>
    <message id="hostedGatewayResponseTooLarge">
        <source>The service response is too large.</source>
        <translation>サービスの応答が大きすぎます。</translation>
    </message>
    <message id="hostedGatewayNotEncrypted">
        <source>The service response is not encrypted data.</source>
        <translation>サービスの応答は暗号化データではありません。</translation>
    </message>
    <message id="hostedGatewayBadFormat">
        <source>Invalid service response format.</source>
        <translation>サービスの応答形式が無効です。</translation>
    </message>
    <message id="hostedGatewayVerificationFailed">
        <source>The service response could not be verified.</source>
        <translation>サービスの応答を検証できませんでした。</translation>
    </message>
    <message id="hostedGatewayBadSignature">
        <source>Invalid service response signature.</source>
        <translation>サービスの応答の署名が無効です。</translation>
    </message>
    <message id="hostedGatewayBadBusinessResponse">
        <source>Invalid service business response.</source>
        <translation>サービスの業務応答が無効です。</translation>
    </message>
    <message id="hostedLoginDiagnostics">
        <source>Sign-in failure diagnostics</source>
        <translation>ログイン失敗の診断</translation>
    </message>
    <message id="hostedLoginDiagReference">
        <source>Reference: %1</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>番号：%1</translation>
    </message>
    <message id="hostedLoginDiagErrorType">
        <source>Error type: %1</source>
        <extracomment>%1: the error's type name</extracomment>
        <translation>エラーの種類：%1</translation>
    </message>
    <message id="hostedLoginDiagHttpStatus">
        <source>HTTP status: %1</source>
        <extracomment>%1: the HTTP status code</extracomment>
        <translation>HTTP ステータス：%1</translation>
    </message>
    <message id="hostedLoginDiagHint">
        <source>Message: %1</source>
        <extracomment>%1: the message shown to the user</extracomment>
        <translation>メッセージ：%1</translation>
    </message>
    <message id="hostedLoginFailed">
        <source>Sign-in failed</source>
        <translation>ログインに失敗しました</translation>
    </message>
    <message id="hostedOrlestCodeRequired">
        <source>Please enter the site code.</source>
        <translation>サイト識別コードを入力してください。</translation>
    </message>
    <message id="hostedOrlestNotConfigured">
        <source>The client's configuration is not ready yet. Please reopen the app.</source>
        <translation>クライアントの設定がまだ準備できていません。アプリを開き直してください。</translation>
    </message>
    <message id="hostedOrlestUnknownCode">
        <source>The site code is invalid or has expired.</source>
        <translation>識別コードが無効か、期限切れです。</translation>
    </message>
    <message id="hostedOrlestUnavailable">
        <source>The site code service is temporarily unavailable. Please try again later.</source>
        <translation>識別コードサービスは一時的に利用できません。しばらくしてから再試行してください。</translation>
    </message>
    <message id="hostedOrlestConsentRequired">
        <source>Please read and accept the data collection notice first.</source>
        <translation>先にデータ収集に関するお知らせを読み、同意してください。</translation>
    </message>
    <message id="hostedOrlestBadUrl">
        <source>Invalid URL configuration.</source>
        <translation>URL の設定が無効です。</translation>
    </message>
    <message id="hostedOrlestHttpsRequired">
        <source>The site address must use HTTPS.</source>
        <translation>サイトのアドレスには HTTPS を使用する必要があります。</translation>
    </message>
    <message id="hostedOrlestNoApi">
        <source>The site has no usable API address.</source>
        <translation>サイトに利用可能な API アドレスがありません。</translation>
    </message>
    <message id="hostedOrlestBadChatId">
        <source>Invalid support site ID.</source>
        <translation>サポートサイトの ID が無効です。</translation>
    </message>
    <message id="hostedOrlestConfigTooLarge">
        <source>The site code service configuration is too large.</source>
        <translation>識別コードサービスの設定が大きすぎます。</translation>
    </message>
    <message id="hostedOrlestConfigNotJson">
        <source>The site code service configuration is not valid JSON.</source>
        <translation>識別コードサービスの設定が有効な JSON ではありません。</translation>
    </message>
    <message id="hostedOrlestConfigBadFormat">
        <source>Invalid site code service configuration format.</source>
        <translation>識別コードサービスの設定形式が無効です。</translation>
    </message>
    <message id="hostedOrlestConfigBadVersion">
        <source>Unsupported site code service configuration version.</source>
        <translation>サポートされていない識別コードサービスの設定バージョンです。</translation>
    </message>
    <message id="hostedOrlestConfigNoSites">
        <source>The site code service configuration has no usable sites.</source>
        <translation>識別コードサービスの設定に利用可能なサイトがありません。</translation>
    </message>
    <message id="hostedOrlestBadSiteId">
        <source>Invalid site ID.</source>
        <translation>サイト ID が無効です。</translation>
    </message>
    <message id="hostedOrlestBadMapping">
        <source>Invalid site code mapping.</source>
        <translation>識別コードの対応付けが無効です。</translation>
    </message>
    <message id="hostedOrlestNoServiceAddress">
        <source>No site code service address is configured.</source>
        <translation>識別コードサービスのアドレスが設定されていません。</translation>
    </message>
    <message id="hostedHandlingFee">
        <source>• Fee %1</source>
        <extracomment>%1: the fee with its currency</extracomment>
        <translation>• 手数料 %1</translation>
    </message>
    <message id="hostedNoHandlingFee">
        <source>• No fee</source>
        <translation>• 手数料なし</translation>
    </message>
    <message id="hostedPurchaseConfirm">
        <source>Confirm purchase</source>
        <translation>購入の確認</translation>
    </message>
    <message id="hostedPurchaseReplacesPlan">
        <source>Buying this plan replaces your current plan, which will no longer be valid. Continue?</source>
        <translation>購入すると現在のプランは置き換えられ、無効になります。購入しますか？</translation>
    </message>
    <message id="hostedOk">
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message id="hostedOrderActivatingTryLater">
        <source>An order is already being activated. Please try again later</source>
        <translation>有効化中の注文があります。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedUnfinishedOrder">
        <source>Unfinished order</source>
        <translation>未完了の注文</translation>
    </message>
    <message id="hostedUnfinishedOrderMessage">
        <source>Your previous unpaid order must be cancelled before buying. Continue?</source>
        <translation>購入する前に、未払いの前回の注文をキャンセルする必要があります。続けますか？</translation>
    </message>
    <message id="hostedCancelOldOrder">
        <source>Cancel old order</source>
        <translation>古い注文をキャンセル</translation>
    </message>
    <message id="hostedPlan">
        <source>Plan</source>
        <translation>プラン</translation>
    </message>
    <message id="hostedOrderPaidActivated">
        <source>Order paid and activated</source>
        <translation>注文の支払いが完了し、有効になりました</translation>
    </message>
    <message id="hostedSignInToSeeOrders">
        <source>Please sign in to see your orders</source>
        <translation>注文を確認するにはログインしてください</translation>
    </message>
    <message id="hostedDesktopAppearance">
        <source>Appearance</source>
        <translation>外観</translation>
    </message>
    <message id="hostedDesktopMaintenance">
        <source>Maintenance</source>
        <translation>メンテナンス</translation>
    </message>
    <message id="hostedDesktopUpToDate">
        <source>Up to date</source>
        <translation>最新です</translation>
    </message>
    <message id="hostedDesktopExportTitle">
        <source>Export diagnostics</source>
        <translation>診断情報をエクスポート</translation>
    </message>
    <message id="hostedDesktopExportSubtitle">
        <source>No passwords or tokens; includes connection, TUN, and DNS diagnostics</source>
        <translation>パスワードやトークンは含まず、接続・TUN・DNS 診断を含みます</translation>
    </message>
    <message id="hostedDesktopClearTitle">
        <source>Clear diagnostic logs</source>
        <translation>診断ログを消去</translation>
    </message>
    <message id="hostedDesktopClearSubtitle">
        <source>Delete diagnostic records saved on this device</source>
        <translation>このデバイスに保存された診断記録を削除します</translation>
    </message>
    <message id="hostedConsentTitle">
        <source>Data collection notice and consent</source>
        <translation>データ収集に関するお知らせと同意</translation>
    </message>
    <message id="hostedBackToIdentifier">
        <source>Back to the site code</source>
        <translation>識別コードに戻る</translation>
    </message>
    <message id="hostedSavedAccounts">
        <source>Saved accounts (click to fill in and sign in)</source>
        <translation>保存済みアカウント（クリックで入力してログイン）</translation>
    </message>
    <message id="hostedDeleteSavedAccount">
        <source>Delete saved account</source>
        <translation>保存済みアカウントを削除</translation>
    </message>
    <message id="hostedOnlineService">
        <source>Online service</source>
        <translation>オンラインサポート</translation>
    </message>
    <message id="hostedClose">
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message id="hostedSendErrorToSupport">
        <source>Copy the error details and send them to support (%1)</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>エラー情報をコピーしてサポートに送信してください（%1）</translation>
    </message>
    <message id="hostedCopyErrorDetails">
        <source>Copy error details</source>
        <translation>エラー情報をコピー</translation>
    </message>
    <message id="hostedSearchOrders">
        <source>Search order number or plan name...</source>
        <translation>注文番号・プラン名で検索...</translation>
    </message>
    <message id="hostedOrdersLoadFailed">
        <source>Orders failed to load</source>
        <translation>注文を読み込めませんでした</translation>
    </message>
    <message id="hostedNoOrders">
        <source>No orders</source>
        <translation>注文はありません</translation>
    </message>
    <message id="hostedNoMatchingOrders">
        <source>No matching orders</source>
        <translation>該当する注文はありません</translation>
    </message>
    <message id="hostedNoOrdersYet">
        <source>You have no orders yet</source>
        <translation>まだ注文はありません</translation>
    </message>
    <message id="hostedTryAnotherOrderSearch">
        <source>Try another order number or plan name</source>
        <translation>別の注文番号またはプラン名をお試しください</translation>
    </message>
    <message id="hostedOrderRecordCount">
        <source>%1 records</source>
        <extracomment>%1: the number of orders shown</extracomment>
        <translation>%1 件</translation>
    </message>
    <message id="hostedCopyOrderNumberHint">
        <source>Click to copy the order number</source>
        <translation>クリックで注文番号をコピー</translation>
    </message>
    <message id="hostedOrderNumber">
        <source>Order number</source>
        <translation>注文番号</translation>
    </message>
    <message id="hostedOrderPeriod">
        <source>Period</source>
        <translation>期間</translation>
    </message>
    <message id="hostedOrderAmount">
        <source>Amount</source>
        <translation>金額</translation>
    </message>
    <message id="hostedOrderCreatedAt">
        <source>Created</source>
        <translation>作成日時</translation>
    </message>
    <message id="hostedOrderStatus">
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message id="hostedPlaceOrder">
        <source>Place order</source>
        <translation>注文</translation>
    </message>
    <message id="hostedReload">
        <source>Reload</source>
        <translation>再読み込み</translation>
    </message>
    <message id="hostedSelectedPlan">
        <source>Selected: %1</source>
        <extracomment>%1: the plan's name</extracomment>
        <translation>選択中：%1</translation>
    </message>
    <message id="hostedChoosePaymentMethod">
        <source>Choose a payment method</source>
        <translation>支払い方法を選択</translation>
    </message>
    <message id="hostedNoPaymentMethods">
        <source>The service has no payment methods configured yet</source>
        <translation>サービスに利用可能な支払い方法がまだ設定されていません</translation>
    </message>
    <message id="hostedPay">
        <source>Pay</source>
        <translation>支払う</translation>
    </message>
    <message id="hostedOpenedInBrowser">
        <source>Opened in your browser</source>
        <translation>ブラウザーで開きました</translation>
    </message>
    <message id="hostedOpenedInBrowserHint">
        <source>The page has opened in your default browser (%1). Please continue there.</source>
        <extracomment>%1: the page's host</extracomment>
        <translation>ページを既定のブラウザーで開きました（%1）。ブラウザーで続行してください。</translation>
    </message>
    <message id="hostedSiteCodeConnect">
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message id="hostedSiteCodeWithPanel">
        <source>Works with your panel</source>
        <translation>パネルと連携して利用</translation>
    </message>
    <message id="hostedSiteCode">
        <source>Site code</source>
        <translation>サイト識別コード</translation>
    </message>
    <message id="hostedWhatIsSiteCode">
        <source>What is a site code?</source>
        <translation>サイト識別コードとは？</translation>
    </message>
    <message id="hostedNext">
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message id="hostedConsentAgree">
        <source>I have read and accept the data collection notice</source>
        <translation>データ収集に関するお知らせを読み、同意します</translation>
    </message>
    <message id="hostedProxyToolNoServers">
        <source>This app is only a proxy tool and provides no proxy servers.</source>
        <translation>本アプリはプロキシツールであり、プロキシサーバーは提供しません。</translation>
    </message>
    <message id="hostedProxyToolContactProvider">
        <source>If the service is unavailable or you have questions about it, please contact your provider.</source>
        <translation>サービスが利用できない場合やサービスに関するご質問は、ご利用のプロバイダーにお問い合わせください。</translation>
    </message>
    <message id="hostedSiteCodeExplained">
        <source>A site code leads you to your site's sign-in page. Ask your provider for it.</source>
        <translation>識別コードは、該当サイトのログインページに入るためのものです。ご利用のプロバイダーから入手してください。</translation>
    </message>
    <message id="hostedConfirmOrder">
        <source>Confirm order</source>
        <translation>注文の確認</translation>
    </message>
    <message id="hostedPaymentMethod">
        <source>Payment method</source>
        <translation>支払い方法</translation>
    </message>
    <message id="hostedOrderTotal">
        <source>Order amount</source>
        <translation>注文金額</translation>
    </message>
    <message id="hostedPaymentFee">
        <source>Payment fee</source>
        <translation>支払い手数料</translation>
    </message>
    <message id="hostedPaymentPageOpened">
        <source>Payment page opened</source>
        <translation>支払いページを開きました</translation>
    </message>
    <message id="hostedGoToPay">
        <source>Pay %1</source>
        <extracomment>%1: the amount to pay with its currency</extracomment>
        <translation>%1 を支払う</translation>
    </message>
    <message id="hostedPaymentDone">
        <source>I have paid</source>
        <translation>支払いが完了しました</translation>
    </message>
    <message id="hostedPayLater">
        <source>Not now</source>
        <translation>今は支払わない</translation>
    </message>
    <message id="hostedBalanceForPlans">
        <source>Can be used to buy or renew plans</source>
        <translation>プランの購入や更新に使えます</translation>
    </message>
    <message id="hostedThisConnection">
        <source>This session %1</source>
        <extracomment>%1: the run time of the connection</extracomment>
        <translation>今回の接続 %1</translation>
    </message>
    <message id="hostedStartupFailed">
        <source>The client failed to start</source>
        <translation>クライアントの起動に失敗しました</translation>
    </message>
    <message id="hostedStartupFailedDetail">
        <source>The client hit an error while starting and the details have been saved. Please reopen the client; if the problem persists, send the diagnostic log to support.</source>
        <translation>クライアントの起動中にエラーが発生し、詳細を保存しました。クライアントを開き直してください。問題が続く場合は、診断ログをサポートに送信してください。</translation>
    </message>
    <message id="hostedErrorMessage">
        <source>Error message</source>
        <translation>エラーメッセージ</translation>
    </message>
    <message id="hostedErrorId">
        <source>Error ID</source>
        <translation>エラー番号</translation>
    </message>
    <message id="hostedDiagnosticLogTitle">
        <source>Diagnostic log</source>
        <translation>診断ログ</translation>
    </message>
    <message id="hostedCallStack">
        <source>Call stack</source>
        <translation>呼び出し履歴</translation>
    </message>
    <message id="hostedErrorDetailsCopied">
        <source>Error details copied</source>
        <translation>エラー情報をコピーしました</translation>
    </message>
    <message id="hostedAllTrafficGlobal">
        <source>All traffic goes through the global proxy</source>
        <translation>すべてのトラフィックがグローバルプロキシを経由します</translation>
    </message>
    <message id="hostedAlreadyLatest">
        <source>You already have the latest version</source>
        <translation>すでに最新バージョンです</translation>
    </message>
    <message id="hostedAboutNoServers">
        <source>%1 is only a proxy tool and provides no proxy servers.</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>%1 はプロキシツールであり、プロキシサーバーは提供しません。</translation>
    </message>
    <message id="hostedAboutContactProvider">
        <source>If a server is unavailable or you have questions about it, please contact your server provider</source>
        <translation>サーバーが利用できない場合やサーバーに関するご質問は、サーバーの提供元にお問い合わせください</translation>
    </message>
    <message id="hostedFeedback">
        <source>Feedback and suggestions</source>
        <translation>フィードバックと提案</translation>
    </message>
    <message id="hostedShareApp">
        <source>Share %1</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>%1 を共有</translation>
    </message>
    <message id="hostedPageError">
        <source>This page ran into an error. Please reopen the client.</source>
        <translation>このページでエラーが発生しました。クライアントを開き直してください。</translation>
    </message>
    <message id="hostedPageErrorSaved">
        <source>The error details have been saved to the diagnostic log.</source>
        <translation>エラーの詳細は診断ログに保存されました。</translation>
    </message>
    <message id="hostedErrOssPollingFailed">
        <source>Polling the hosted addresses failed. Please try again later</source>
        <translation>ホストアドレスのポーリングに失敗しました。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedOfflineUsingLocalNodes">
        <source>The service cannot be reached right now. Using the nodes on this device</source>
        <translation>現在サーバーと通信できません。端末内のノードを引き続き使用します</translation>
    </message>
    <message id="hostedSomeServicesUnavailable">
        <source>Some services are temporarily unavailable. Please try again later</source>
        <translation>一部のサービスが一時的に利用できません。しばらくしてから再試行してください</translation>
    </message>
    <message id="clientInitFailed">
        <source>The client failed to initialise. Please restart the app</source>
        <translation>クライアントの初期化に失敗しました。アプリを再起動してください</translation>
    </message>
    <message id="hostedSiteUnreachable">
        <source>The site cannot be reached right now. Please try again later</source>
        <translation>現在サイトに接続できません。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedUpdateChangelog">
        <source>What's new:</source>
        <translation>更新内容：</translation>
    </message>
    <message id="hostedDelayTimeout">
        <source>Timeout</source>
        <translation>タイムアウト</translation>
    </message>
    <message id="hostedDelayOnline">
        <source>Online</source>
        <translation>オンライン</translation>
    </message>
    <message id="hostedPreparingConnection">
        <source>Preparing the connection</source>
        <translation>接続を準備しています</translation>
    </message>
    <message id="hostedFetchingNodes">
        <source>Fetching nodes</source>
        <translation>ノードを取得しています</translation>
    </message>
    <message id="hostedConnectedTime">
        <source>Connected for</source>
        <translation>接続時間</translation>
    </message>
    <message id="hostedConnectButtonHint">
        <source>Click the button on the right to connect securely</source>
        <translation>右側のボタンを押して安全に接続します</translation>
    </message>
    <message id="hostedNodeListHint">
        <source>Delay is tested on entry; nodes refresh only on request</source>
        <translation>表示時に遅延を測定し、ノードは更新時にのみ取得します</translation>
    </message>
    <message id="hostedAvailableNodes">
        <source>Available nodes</source>
        <translation>利用可能なノード</translation>
    </message>
    <message id="hostedSmartStrategies">
        <source>Smart strategies</source>
        <translation>スマート戦略</translation>
    </message>
    <message id="hostedSupportChatDesc">
        <source>Open the preloaded Crisp chat and its history</source>
        <translation>読み込み済みの Crisp チャットと履歴を開きます</translation>
    </message>
    <message id="hostedSupportTicketsDesc">
        <source>Submit an issue and follow the replies</source>
        <translation>問題を送信し、サポートの返信を確認します</translation>
    </message>
    <message id="hostedSupportNoticesDesc">
        <source>Read the latest announcements from the service</source>
        <translation>サービスの最新のお知らせを確認します</translation>
    </message>
    <message id="hostedSupportWebsiteDesc">
        <source>Visit the official website in your default browser</source>
        <translation>既定のブラウザーで公式サイトを開きます</translation>
    </message>
    <message id="hostedNoExpiry">
        <source>No expiry</source>
        <translation>無期限</translation>
    </message>
    <message id="hostedNoPlanPurchased">
        <source>No plan purchased</source>
        <translation>プラン未購入</translation>
    </message>
    <message id="hostedPlanStatusNormal">
        <source>Active</source>
        <translation>有効</translation>
    </message>
    <message id="hostedPlanStatusRenew">
        <source>Renewal needed</source>
        <translation>更新が必要</translation>
    </message>
    <message id="hostedTrafficUsed">
        <source>Used %1</source>
        <extracomment>%1: the traffic used, such as 1.5GB</extracomment>
        <translation>使用済み %1</translation>
    </message>
    <message id="hostedTrafficLeft">
        <source>Remaining %1</source>
        <extracomment>%1: the traffic left, such as 98.5GB</extracomment>
        <translation>残り %1</translation>
    </message>
    <message id="hostedTrafficTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic, such as 100GB</extracomment>
        <translation>合計 %1</translation>
    </message>
    <message id="hostedTrafficOfTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic after what was used, such as 100GB</extracomment>
        <translation>合計 %1</translation>
    </message>
    <message id="hostedExpiresOn">
        <source>Expires %1</source>
        <extracomment>%1: the expiry date, or the text for no expiry</extracomment>
        <translation>期限 %1</translation>
    </message>
    <message id="hostedRenewPlan">
        <source>Renew plan</source>
        <translation>プランを更新</translation>
    </message>
    <message id="hostedBuyPlan">
        <source>Buy a plan</source>
        <translation>プランを購入</translation>
    </message>
    <message id="hostedAccountNormal">
        <source>Account in good standing</source>
        <translation>アカウントは正常です</translation>
    </message>
    <message id="hostedAccountNeedsAction">
        <source>Account needs attention</source>
        <translation>アカウントの対応が必要です</translation>
    </message>
    <message id="hostedErrorNumber">
        <source>Error ID: %1</source>
        <extracomment>%1: the error's identifier</extracomment>
        <translation>エラー番号：%1</translation>
    </message>
    <message id="hostedDiagnosticLog">
        <source>Diagnostic log: %1</source>
        <extracomment>%1: the log file's path</extracomment>
        <translation>診断ログ：%1</translation>
    </message>
    <message id="hostedPlanDeviceLimit">
        <source>Up to %1 devices at once</source>
        <extracomment>%1: the number of devices</extracomment>
        <translation>同時に %1 台まで利用可能</translation>
    </message>
    <message id="hostedPlanNoDeviceLimit">
        <source>No limit on online devices</source>
        <translation>オンライン端末数の制限なし</translation>
    </message>
    <message id="hostedPlanNoSpeedLimit">
        <source>High-speed network without speed limits</source>
        <translation>速度制限のない高速ネットワーク</translation>
    </message>
    <message id="hostedSelect">
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message id="hostedOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>操作に失敗しました。しばらくしてから再試行してください</translation>
    </message>
    <message id="hostedPaymentConfirmedOpening">
        <source>Payment confirmed. Activating your plan</source>
        <translation>支払いを確認しました。プランを有効化しています</translation>
    </message>
    <message id="hostedPaymentAppFailed">
        <source>Unable to open the payment app. The payment details have been copied</source>
        <translation>支払いアプリを開けませんでした。支払い内容をコピーしました</translation>
    </message>
    <message id="hostedPaymentNoAddress">
        <source>The checkout returned no usable payment address</source>
        <translation>決済ページから利用可能な支払い先が返されませんでした</translation>
    </message>
    <message id="hostedChatLoadFailedOpenBrowser">
        <source>The built-in chat cannot be loaded right now. Open customer service in your default browser?</source>
        <translation>内蔵チャットを読み込めません。既定のブラウザーでカスタマーサービスを開きますか？</translation>
    </message>
    <message id="hostedOpenBrowser">
        <source>Open browser</source>
        <translation>ブラウザーを開く</translation>
    </message>
    <message id="hostedFeedbackNotConfigured">
        <source>No feedback channel is configured yet</source>
        <translation>フィードバック窓口はまだ設定されていません</translation>
    </message>
    <message id="hostedLinkCopied">
        <source>Link copied</source>
        <translation>リンクをコピーしました</translation>
    </message>
    <message id="hostedServiceUnreachable">
        <source>Service unreachable</source>
        <translation>サービスに接続できません</translation>
    </message>
    <message id="hostedPlanStatusUnreachable">
        <source>Unreachable</source>
        <translation>接続不可</translation>
    </message>
    <message id="hostedAccountUnreachable">
        <source>The service cannot be reached; showing what was last known</source>
        <translation>サービスに接続できません。最後に確認した内容を表示しています</translation>
    </message>
    <message id="hostedStoreUnreachable">
        <source>The service cannot be reached right now. Plans will show once it can.</source>
        <translation>現在サービスに接続できません。接続できるとプランが表示されます。</translation>
    </message>
    <message id="hostedChatNotConfigured">
        <source>Customer service chat is not set up for this service</source>
        <translation>このサービスではカスタマーサービスのチャットが設定されていません</translation>
    </message>
    <message id="hostedTunHelperNeedsAdmin">
        <source>Global mode needs the TUN helper, and installing it needs administrator rights. Connect again and allow the request, or use Smart split.</source>
        <translation>グローバルモードには TUN ヘルパーが必要で、そのインストールには管理者権限が必要です。もう一度接続して要求を許可するか、スマート分流をご利用ください。</translation>
    </message>
    <message id="replaceFileTitle">
        <source>Replace file?</source>
        <translation>ファイルを置き換えますか？</translation>
    </message>
    <message id="replaceFileMessage">
        <source>“%1” already exists. Replacing it overwrites its content.</source>
        <extracomment>%1: the name of a file</extracomment>
        <translation>「%1」は既に存在します。置き換えると内容が上書きされます。</translation>
    </message>
    <message id="replace">
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message id="errorDiskFull">
        <source>Not saved: the disk is full. Free some space and try again</source>
        <translation>保存されませんでした：ディスクの空き容量がありません。空き容量を確保してからもう一度お試しください</translation>
    </message>
    <message id="errorReadOnlyStorage">
        <source>Not saved: the data folder is read-only</source>
        <translation>保存されませんでした：データフォルダーは読み取り専用です</translation>
    </message>
    <message id="errorStoragePermission">
        <source>Not saved: the client is not allowed to write to its data folder</source>
        <translation>保存されませんでした：データフォルダーへの書き込みが許可されていません</translation>
    </message>
    <message id="errorStorageIo">
        <source>Not saved: the disk could not be written to</source>
        <translation>保存されませんでした：ディスクに書き込めませんでした</translation>
    </message>
    <message id="errorDataDamaged">
        <source>The client's data file is damaged and could not be read</source>
        <translation>データファイルが破損しているため読み取れませんでした</translation>
    </message>
    <message id="settingsNotSaved">
        <source>%1. Your settings change is kept and saved again with your next change</source>
        <extracomment>%1: why the change was not saved, itself a text of this catalogue</extracomment>
        <translation>%1。設定の変更は保持され、次に変更したときに再度保存されます</translation>
    </message>
    <message id="damagedFileKept">
        <source>A copy of the damaged file was kept at %1</source>
        <extracomment>%1: the path of a file</extracomment>
        <translation>破損したファイルのコピーを %1 に保存しました</translation>
    </message>
    <message id="tunNeedsAdminRefused">
        <source>TUN was turned off: it needs administrator rights, which were refused or could not be asked for.</source>
        <translation>TUN をオフにしました。管理者権限が必要ですが、拒否されたか要求できませんでした。</translation>
    </message>
    <message id="hostedGlobalNeedsAdminRefused">
        <source>Global mode was turned off: it needs administrator rights, which were refused or could not be asked for. Smart split works without them.</source>
        <translation>グローバルモードをオフにしました。管理者権限が必要ですが、拒否されたか要求できませんでした。スマート分流は管理者権限なしで使えます。</translation>
    </message>
    <message id="hostedOrdersUnreachable">
        <source>The service cannot be reached right now. Your orders will show once it can.</source>
        <translation>現在サービスに接続できません。接続できるようになると注文が表示されます。</translation>
    </message>
    <message id="hostedDesktopClient">
        <source>DESKTOP CLIENT</source>
        <translation>デスクトップ版</translation>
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
        <translation>プロキシなし</translation>
    </message>
    <message id="damagedDataStartedEmpty">
        <source>The client started without the profiles, scripts and rules it held</source>
        <translation>クライアントは保存されていたプロファイル、スクリプト、ルールなしで起動しました</translation>
    </message>
    <message id="errorStartBrandUnreadable">
        <source>The client cannot start: its brand file is missing or cannot be read</source>
        <translation>クライアントを起動できません: ブランドファイルが見つからないか、読み込めません</translation>
    </message>
    <message id="errorStartBrandInvalid">
        <source>The client cannot start: its brand file is not valid</source>
        <translation>クライアントを起動できません: ブランドファイルの内容が正しくありません</translation>
    </message>
    <message id="errorStartNoHome">
        <source>The client cannot start: there is no home folder to keep its data in</source>
        <translation>クライアントを起動できません: データを保存するホームフォルダーがありません</translation>
    </message>
    <message id="errorStartDataFolderUnusable">
        <source>The client cannot start: its data folder belongs to another user or is not a folder</source>
        <translation>クライアントを起動できません: データフォルダーが別のユーザーのものか、フォルダーではありません</translation>
    </message>
    <message id="errorStartDiskFull">
        <source>The client cannot start: the disk is full. Free some space and start it again</source>
        <translation>クライアントを起動できません: ディスクがいっぱいです。空き容量を確保してから起動し直してください</translation>
    </message>
    <message id="errorStartReadOnly">
        <source>The client cannot start: its data folder is read-only</source>
        <translation>クライアントを起動できません: データフォルダーが読み取り専用です</translation>
    </message>
    <message id="errorStartNoPermission">
        <source>The client cannot start: it is not allowed to write to its data folder</source>
        <translation>クライアントを起動できません: データフォルダーへの書き込みが許可されていません</translation>
    </message>
    <message id="errorStartDiskFailing">
        <source>The client cannot start: its data folder could not be read or written</source>
        <translation>クライアントを起動できません: データフォルダーの読み書きができませんでした</translation>
    </message>
    <message id="profileTooLarge">
        <source>The profile is too large: it is over %1 MB</source>
        <extracomment>%1: the largest size a profile may have, in megabytes</extracomment>
        <translation>プロファイルが大きすぎます: %1 MB を超えています</translation>
    </message>
    <message id="colorRose">
        <source>Rose</source>
        <translation>ローズ</translation>
    </message>
    <message id="colorPink">
        <source>Pink</source>
        <translation>ピンク</translation>
    </message>
    <message id="colorPurple">
        <source>Purple</source>
        <translation>パープル</translation>
    </message>
    <message id="colorIndigo">
        <source>Indigo</source>
        <translation>インディゴ</translation>
    </message>
    <message id="colorBlue">
        <source>Blue</source>
        <translation>ブルー</translation>
    </message>
    <message id="colorCyan">
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message id="colorEmerald">
        <source>Emerald</source>
        <translation>エメラルド</translation>
    </message>
    <message id="colorGreen">
        <source>Green</source>
        <translation>グリーン</translation>
    </message>
    <message id="colorOrange">
        <source>Orange</source>
        <translation>オレンジ</translation>
    </message>
    <message id="colorRed">
        <source>Red</source>
        <translation>レッド</translation>
    </message>
    <message id="colorNeutral">
        <source>Neutral</source>
        <translation>ニュートラル</translation>
    </message>
    <message id="colorYellow">
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message id="profileUnreadable">
        <source>This profile's file cannot be read: it is damaged or incomplete. Update it or add it again</source>
        <translation>このプロファイルのファイルを読み込めません。破損しているか不完全です。更新するか、もう一度追加してください</translation>
    </message>
    <message id="storedRulesUnreadable">
        <source>Some stored rules cannot be read and are left out of the list; the other rules are shown</source>
        <translation>保存されている一部のルールを読み込めないため、一覧から除外しました。その他のルールは表示されています</translation>
    </message>
    <message id="secretKeyLost">
        <source>Your stored profiles and passwords cannot be decrypted: the key that protects them is no longer in the system keyring. Nothing was deleted; they can be read again once the key is back</source>
        <translation>保存されているプロファイルとパスワードを復号できません。それらを保護する鍵がシステムのキーリングにありません。何も削除されていません。鍵が戻れば再び読み込めます</translation>
    </message>
    <message id="storedProfilesUnreadable">
        <source>Some stored profiles cannot be read and are left out of the list; they are kept, and the other profiles are shown</source>
        <translation>保存されている一部のプロファイルを読み込めないため、一覧から除外しました。それらは保持されており、その他のプロファイルは表示されています</translation>
    </message>
    <message id="storedScriptsUnreadable">
        <source>Some stored scripts cannot be read and are left out of the list; they are kept, and the other scripts are shown</source>
        <translation>保存されている一部のスクリプトを読み込めないため、一覧から除外しました。それらは保持されており、その他のスクリプトは表示されています</translation>
    </message>
    <message id="storedProxyGroupsUnreadable">
        <source>Some stored proxy groups cannot be read and are left out of the list; they are kept, and the other groups are shown</source>
        <translation>保存されている一部のプロキシグループを読み込めないため、一覧から除外しました。それらは保持されており、その他のグループは表示されています</translation>
    </message>
    <message id="scriptUnreadable">
        <source>This script's file cannot be read: it is damaged or not text. It is not opened, so that nothing overwrites it</source>
        <translation>このスクリプトのファイルを読み込めません。破損しているか、テキストではありません。上書きされないよう、開かずにおきます</translation>
    </message>
</context>
</TS>
