<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name></name>
    <message id="en">
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message id="ja">
        <source>Japanese</source>
        <translation>Японский</translation>
    </message>
    <message id="ru">
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message id="zh_CN">
        <source>Simplified Chinese</source>
        <translation>Упрощенный китайский</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message id="add">
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message id="chooseFile">
        <source>Choose a file</source>
        <translation>Выбор файла</translation>
    </message>
    <message id="chooseFileOpen">
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message id="parentFolder">
        <source>Up one folder</source>
        <translation>На папку выше</translation>
    </message>
    <message id="emptyFolder">
        <source>This folder is empty</source>
        <translation>Эта папка пуста</translation>
    </message>
    <message id="fileName">
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
    <message id="submit">
        <source>Submit</source>
        <translation>Отправить</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>Подтвердить</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message id="autoScrollOn">
        <source>Follow new entries</source>
        <translation>Следить за новыми записями</translation>
    </message>
    <message id="autoScrollOff">
        <source>Stop following new entries</source>
        <translation>Не следить за новыми записями</translation>
    </message>
    <message id="closeAllConnections">
        <source>Close all connections</source>
        <translation>Закрыть все соединения</translation>
    </message>
    <message id="addWidget">
        <source>Add card</source>
        <translation>Добавить карточку</translation>
    </message>
    <message id="editWidgets">
        <source>Edit cards</source>
        <translation>Изменить карточки</translation>
    </message>
    <message id="saveWidgets">
        <source>Save cards</source>
        <translation>Сохранить карточки</translation>
    </message>
    <message id="close">
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="information">
        <source>Information</source>
        <translation>Сведения</translation>
    </message>
    <message id="locateNode">
        <source>Show the selected node</source>
        <translation>Показать выбранный узел</translation>
    </message>
    <message id="unfold">
        <source>Expand</source>
        <translation>Развернуть</translation>
    </message>
    <message id="fold">
        <source>Collapse</source>
        <translation>Свернуть</translation>
    </message>
    <message id="findPrevious">
        <source>Previous match</source>
        <translation>Предыдущее совпадение</translation>
    </message>
    <message id="findNext">
        <source>Next match</source>
        <translation>Следующее совпадение</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Учитывать регистр</translation>
    </message>
    <message id="useRegex">
        <source>Regular expression</source>
        <translation>Регулярное выражение</translation>
    </message>
    <message id="closeConnection">
        <source>Close connection</source>
        <translation>Закрыть соединение</translation>
    </message>
    <message id="chooseGroup">
        <source>Choose group</source>
        <translation>Выбрать группу</translation>
    </message>
    <message id="navigation">
        <source>Navigation</source>
        <translation>Навигация</translation>
    </message>
    <message id="dismiss">
        <source>Dismiss</source>
        <translation>Закрыть</translation>
    </message>
    <message id="windowPin">
        <source>Keep on top</source>
        <translation>Поверх других окон</translation>
    </message>
    <message id="windowMinimize">
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message id="windowMaximize">
        <source>Maximize</source>
        <translation>Развернуть</translation>
    </message>
    <message id="windowRestore">
        <source>Restore down</source>
        <translation>Восстановить размер</translation>
    </message>
    <message id="windowClose">
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="showPassword">
        <source>Show password</source>
        <translation>Показать пароль</translation>
    </message>
    <message id="hidePassword">
        <source>Hide password</source>
        <translation>Скрыть пароль</translation>
    </message>
    <message id="showLabels">
        <source>Show labels</source>
        <translation>Показать подписи</translation>
    </message>
    <message id="hideLabels">
        <source>Hide labels</source>
        <translation>Скрыть подписи</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message id="agree">
        <source>Agree</source>
        <translation>Принять</translation>
    </message>
    <message id="exit">
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message id="go">
        <source>Go</source>
        <translation>Перейти</translation>
    </message>
    <message id="reset">
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message id="preview">
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message id="more">
        <source>More</source>
        <translation>Ещё</translation>
    </message>
    <message id="other">
        <source>Other</source>
        <translation>Другое</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message id="optional">
        <source>Optional</source>
        <translation>Необязательно</translation>
    </message>
    <message id="none">
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message id="value">
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message id="key">
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message id="name">
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message id="tip">
        <source>Tip</source>
        <translation>Подсказка</translation>
    </message>
    <message id="defaultText">
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message id="custom">
        <source>Custom</source>
        <translation>Пользовательский</translation>
    </message>
    <message id="auto">
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message id="selectAll">
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message id="noData">
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message id="noInfo">
        <source>No info</source>
        <translation>Нет сведений</translation>
    </message>
    <message id="copySuccess">
        <source>Copy success</source>
        <translation>Скопировано</translation>
    </message>
    <message id="exportSuccess">
        <source>Export Success</source>
        <translation>Экспорт выполнен</translation>
    </message>
    <message id="resetTip">
        <source>Make sure to reset</source>
        <translation>Подтвердите сброс</translation>
    </message>
    <message id="resetPageChangesTip">
        <source>The current page has changes. Are you sure you want to reset?</source>
        <translation>На этой странице есть изменения. Вы уверены, что хотите их сбросить?</translation>
    </message>
    <message id="doYouWantToPass">
        <source>Do you want to pass</source>
        <translation>Разрешить?</translation>
    </message>
    <message id="externalLink">
        <source>External link</source>
        <translation>Внешняя ссылка</translation>
    </message>
    <message id="start">
        <source>Start</source>
        <translation>Запустить</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message id="show">
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>Синхронизировать</translation>
    </message>
    <message id="update">
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>Панель</translation>
    </message>
    <message id="proxies">
        <source>Proxies</source>
        <translation>Прокси</translation>
    </message>
    <message id="profiles">
        <source>Profiles</source>
        <translation>Профили</translation>
    </message>
    <message id="tools">
        <source>Tools</source>
        <translation>Сервис</translation>
    </message>
    <message id="logs">
        <source>Logs</source>
        <translation>Журнал</translation>
    </message>
    <message id="requests">
        <source>Requests</source>
        <translation>Запросы</translation>
    </message>
    <message id="connections">
        <source>Connections</source>
        <translation>Соединения</translation>
    </message>
    <message id="resources">
        <source>Resources</source>
        <translation>Ресурсы</translation>
    </message>
    <message id="account">
        <source>Account</source>
        <translation>Аккаунт</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message id="requestsDesc">
        <source>View recently request records</source>
        <translation>Просмотр недавних запросов</translation>
    </message>
    <message id="connectionsDesc">
        <source>View current connections data</source>
        <translation>Просмотр текущих соединений</translation>
    </message>
    <message id="resourcesDesc">
        <source>External resource related info</source>
        <translation>Сведения о внешних ресурсах</translation>
    </message>
    <message id="logsDesc">
        <source>Log capture records</source>
        <translation>Записи журнала</translation>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message id="connecting">
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message id="disconnected">
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message id="suspended">
        <source>Suspended...</source>
        <translation>Приостановлено...</translation>
    </message>
    <message id="coreStatus">
        <source>Core status</source>
        <translation>Состояние ядра</translation>
    </message>
    <message id="networkSpeed">
        <source>Network speed</source>
        <translation>Скорость сети</translation>
    </message>
    <message id="networkDetection">
        <source>Network detection</source>
        <translation>Проверка сети</translation>
    </message>
    <message id="detectionTip">
        <source>Relying on third-party api is for reference only</source>
        <translation>Данные получены от стороннего API и носят справочный характер</translation>
    </message>
    <message id="trafficUsage">
        <source>Traffic usage</source>
        <translation>Расход трафика</translation>
    </message>
    <message id="memoryInfo">
        <source>Memory info</source>
        <translation>Память</translation>
    </message>
    <message id="outboundMode">
        <source>Outbound mode</source>
        <translation>Режим трафика</translation>
    </message>
    <message id="rule">
        <source>Rule</source>
        <translation>Правила</translation>
    </message>
    <message id="global">
        <source>Global</source>
        <translation>Глобальный</translation>
    </message>
    <message id="direct">
        <source>Direct</source>
        <translation>Напрямую</translation>
    </message>
    <message id="forceRestartCoreTip">
        <source>Are you sure you want to force restart the core?</source>
        <translation>Вы уверены, что хотите принудительно перезапустить ядро?</translation>
    </message>
    <message id="restartCoreTip">
        <source>Are you sure you want to restart the core?</source>
        <translation>Вы уверены, что хотите перезапустить ядро?</translation>
    </message>
    <message id="noNetwork">
        <source>No network</source>
        <translation>Нет сети</translation>
    </message>
    <message id="intranetIP">
        <source>Intranet IP</source>
        <translation>Локальный IP</translation>
    </message>
    <message id="upload">
        <source>Upload</source>
        <translation>Загрузка</translation>
    </message>
    <message id="download">
        <source>Download</source>
        <translation>Скачивание</translation>
    </message>
    <message id="delayTest">
        <source>Delay Test</source>
        <translation>Проверка задержки</translation>
    </message>
    <message id="notSelectedTip">
        <source>The current proxy group cannot be selected.</source>
        <translation>Эту группу прокси нельзя выбрать.</translation>
    </message>
    <message id="proxiesEmpty">
        <source>Proxies is empty</source>
        <translation>Список прокси пуст</translation>
    </message>
    <message id="proxyGroupEmpty">
        <source>Proxy group is empty</source>
        <translation>Группа прокси пуста</translation>
    </message>
    <message id="providers">
        <source>Providers</source>
        <translation>Провайдеры</translation>
    </message>
    <message id="ruleProviders">
        <source>Rule providers</source>
        <translation>Провайдеры правил</translation>
    </message>
    <message id="proxyProviders">
        <source>Proxy providers</source>
        <translation>Провайдеры прокси</translation>
    </message>
    <message id="iconStyle">
        <source>Icon style</source>
        <translation>Стиль значков</translation>
    </message>
    <message id="layout">
        <source>Layout</source>
        <translation>Макет</translation>
    </message>
    <message id="size">
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message id="sort">
        <source>Sort</source>
        <translation>Сортировка</translation>
    </message>
    <message id="style">
        <source>Style</source>
        <translation>Стиль</translation>
    </message>
    <message id="onlyIcon">
        <source>Icon</source>
        <translation>Только иконка</translation>
    </message>
    <message id="delay">
        <source>Delay</source>
        <translation>Задержка</translation>
    </message>
    <message id="standard">
        <source>Standard</source>
        <translation>Стандартный</translation>
    </message>
    <message id="loose">
        <source>Loose</source>
        <translation>Свободный</translation>
    </message>
    <message id="tight">
        <source>Tight</source>
        <translation>Плотный</translation>
    </message>
    <message id="tab">
        <source>Tab</source>
        <translation>Вкладки</translation>
    </message>
    <message id="list">
        <source>List</source>
        <translation>Список</translation>
    </message>
    <message id="expand">
        <source>Standard</source>
        <translation>Стандартный</translation>
    </message>
    <message id="shrink">
        <source>Shrink</source>
        <translation>Компактный</translation>
    </message>
    <message id="min">
        <source>Min</source>
        <translation>Минимальный</translation>
    </message>
    <message id="connection">
        <source>Connection</source>
        <translation>Соединение</translation>
    </message>
    <message id="request">
        <source>Request</source>
        <translation>Запрос</translation>
    </message>
    <message id="host">
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message id="destination">
        <source>Destination</source>
        <translation>Назначение</translation>
    </message>
    <message id="destinationGeoIP">
        <source>Destination GeoIP</source>
        <translation>GeoIP назначения</translation>
    </message>
    <message id="destinationIPASN">
        <source>Destination IPASN</source>
        <translation>ASN IP назначения</translation>
    </message>
    <message id="source">
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message id="process">
        <source>Process</source>
        <translation>Процесс</translation>
    </message>
    <message id="networkType">
        <source>Network type</source>
        <translation>Тип сети</translation>
    </message>
    <message id="proxyChains">
        <source>Proxy chains</source>
        <translation>Цепочка прокси</translation>
    </message>
    <message id="remoteDestination">
        <source>Remote destination</source>
        <translation>Удалённый адрес</translation>
    </message>
    <message id="specialProxy">
        <source>Special proxy</source>
        <translation>Особый прокси</translation>
    </message>
    <message id="specialRules">
        <source>special rules</source>
        <translation>особые правила</translation>
    </message>
    <message id="creationTime">
        <source>Creation time</source>
        <translation>Время создания</translation>
    </message>
    <message id="exportLogs">
        <source>Export logs</source>
        <translation>Экспорт журнала</translation>
    </message>
    <message id="addProfile">
        <source>Add Profile</source>
        <translation>Добавить профиль</translation>
    </message>
    <message id="createProfile">
        <source>Create Profile</source>
        <translation>Create Profile</translation>
    </message>
    <message id="profile">
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message id="profilesSort">
        <source>Profiles sort</source>
        <translation>Сортировка профилей</translation>
    </message>
    <message id="url">
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message id="urlDesc">
        <source>Obtain profile through URL</source>
        <translation>Получить профиль по URL</translation>
    </message>
    <message id="file">
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message id="fileDesc">
        <source>Directly upload profile</source>
        <translation>Загрузить профиль из файла</translation>
    </message>
    <message id="qrcode">
        <source>QR code</source>
        <translation>QR-код</translation>
    </message>
    <message id="qrcodeDesc">
        <source>Scan QR code to obtain profile</source>
        <translation>Отсканируйте QR-код, чтобы получить профиль</translation>
    </message>
    <message id="importFromURL">
        <source>Import from URL</source>
        <translation>Импорт из URL</translation>
    </message>
    <message id="autoUpdate">
        <source>Auto update</source>
        <translation>Автообновление</translation>
    </message>
    <message id="autoUpdateInterval">
        <source>Auto update interval (minutes)</source>
        <translation>Интервал автообновления (мин)</translation>
    </message>
    <message id="profileHasUpdate">
        <source>The profile has been modified. Do you want to disable auto update?</source>
        <translation>Профиль был изменён. Отключить автообновление?</translation>
    </message>
    <message id="fileIsUpdate">
        <source>The file has been modified. Do you want to save the changes?</source>
        <translation>Файл был изменён. Сохранить изменения?</translation>
    </message>
    <message id="hasCacheChange">
        <source>Do you want to cache the changes?</source>
        <translation>Сохранить изменения в кэше?</translation>
    </message>
    <message id="profileAutoUpdateIntervalInvalidValidationDesc">
        <source>Please input a valid interval time format</source>
        <translation>Введите корректный интервал</translation>
    </message>
    <message id="profileAutoUpdateIntervalNullValidationDesc">
        <source>Please enter the auto update interval time</source>
        <translation>Введите интервал автообновления</translation>
    </message>
    <message id="profileNameNullValidationDesc">
        <source>Please input the profile name</source>
        <translation>Введите название профиля</translation>
    </message>
    <message id="profileUrlInvalidValidationDesc">
        <source>Please input a valid profile URL</source>
        <translation>Введите корректный URL профиля</translation>
    </message>
    <message id="profileLegacyKeys">
        <source>The profile uses old key names (%1) that are no longer read; its nodes, groups or rules under them are left out.</source>
        <extracomment>%1: the old key names, separated by commas</extracomment>
        <translation>Профиль использует старые имена ключей (%1), которые больше не читаются; узлы, группы или правила под ними пропущены.</translation>
    </message>
    <message id="profileTooLargeToList">
        <source>The profile “%1” is too large for the core to list its proxies in time, so it was not applied.</source>
        <extracomment>%1: the profile's name</extracomment>
        <translation>Профиль «%1» слишком велик: ядро не успело перечислить его прокси, поэтому он не применён.</translation>
    </message>
    <message id="profileUrlNullValidationDesc">
        <source>Please input the profile URL</source>
        <translation>Введите URL профиля</translation>
    </message>
    <message id="copyLink">
        <source>Copy link</source>
        <translation>Копировать ссылку</translation>
    </message>
    <message id="exportFile">
        <source>Export file</source>
        <translation>Экспорт в файл</translation>
    </message>
    <message id="nullProfileDesc">
        <source>No profile, Please add a profile</source>
        <translation>Профилей нет. Добавьте профиль</translation>
    </message>
    <message id="pleaseUploadValidQrcode">
        <source>Please upload a valid QR code</source>
        <translation>Загрузите корректный QR-код</translation>
    </message>
    <message id="infiniteTime">
        <source>Long term effective</source>
        <translation>Бессрочно</translation>
    </message>
    <message id="override">
        <source>Override</source>
        <translation>Переопределить</translation>
    </message>
    <message id="overrideMode">
        <source>Override mode</source>
        <translation>Режим переопределения</translation>
    </message>
    <message id="overrideScript">
        <source>Override script</source>
        <translation>Скрипт переопределения</translation>
    </message>
    <message id="overwriteTypeCustom">
        <source>Custom</source>
        <translation>Пользовательский</translation>
    </message>
    <message id="overwriteTypeCustomDesc">
        <source>Custom mode, fully customize proxy groups and rules</source>
        <translation>Пользовательский режим: группы прокси и правила настраиваются полностью</translation>
    </message>
    <message id="standardModeDesc">
        <source>Standard mode, override basic configuration, provide simple rule addition capability</source>
        <translation>Стандартный режим: переопределяет базовую конфигурацию и позволяет просто добавлять правила</translation>
    </message>
    <message id="scriptModeDesc">
        <source>Script mode, use external extension scripts, provide one-click override configuration capability</source>
        <translation>Режим скрипта: внешние скрипты расширения переопределяют конфигурацию в один клик</translation>
    </message>
    <message id="script">
        <source>Script</source>
        <translation>Скрипт</translation>
    </message>
    <message id="pleaseEnterScriptName">
        <source>Please enter a script name</source>
        <translation>Введите название скрипта</translation>
    </message>
    <message id="saveChanges">
        <source>Do you want to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message id="addedRules">
        <source>Added rules</source>
        <translation>Добавленные правила</translation>
    </message>
    <message id="controlGlobalAddedRules">
        <source>Control global added rules</source>
        <translation>Управление глобальными добавленными правилами</translation>
    </message>
    <message id="editGlobalRules">
        <source>Edit global rules</source>
        <translation>Изменить глобальные правила</translation>
    </message>
    <message id="goToConfigureScript">
        <source>Go to configure script</source>
        <translation>Перейти к настройке скрипта</translation>
    </message>
    <message id="configDataDetected">
        <source>Data detected in configuration</source>
        <translation>В конфигурации обнаружены данные</translation>
    </message>
    <message id="confirmOverwriteTip">
        <source>Existing data will be overwritten after confirmation</source>
        <translation>После подтверждения существующие данные будут перезаписаны</translation>
    </message>
    <message id="quickFill">
        <source>Quick fill</source>
        <translation>Быстрое заполнение</translation>
    </message>
    <message id="proxyGroup">
        <source>Proxy group</source>
        <translation>Группа прокси</translation>
    </message>
    <message id="addProxies">
        <source>Add proxies</source>
        <translation>Добавить прокси</translation>
    </message>
    <message id="addProxyGroup">
        <source>Add proxy group</source>
        <translation>Добавить группу прокси</translation>
    </message>
    <message id="addProxyProviders">
        <source>Add proxy providers</source>
        <translation>Добавить провайдеры прокси</translation>
    </message>
    <message id="editProxy">
        <source>Edit proxy</source>
        <translation>Изменить прокси</translation>
    </message>
    <message id="editProxyGroup">
        <source>Edit proxy group</source>
        <translation>Изменить группу прокси</translation>
    </message>
    <message id="includeAllProxies">
        <source>Include all proxies</source>
        <translation>Включить все прокси</translation>
    </message>
    <message id="includeAllProxiesTip">
        <source>Import all proxies not containing proxy groups, additional proxy groups can be added below</source>
        <translation>Импортируются все прокси, кроме групп прокси; группы можно добавить ниже</translation>
    </message>
    <message id="includeAllProxyProviders">
        <source>Include all proxy providers</source>
        <translation>Включить всех провайдеров прокси</translation>
    </message>
    <message id="includeAllProxyProvidersTip">
        <source>When enabled, it will override the imported proxy providers</source>
        <translation>Если включено, заменяет импортированных провайдеров прокси</translation>
    </message>
    <message id="excludeProxyFilter">
        <source>Exclude proxy filter</source>
        <translation>Фильтр исключения прокси</translation>
    </message>
    <message id="excludeType">
        <source>Exclude type</source>
        <translation>Исключаемые типы</translation>
    </message>
    <message id="expectedStatus">
        <source>Expected status</source>
        <translation>Ожидаемый статус</translation>
    </message>
    <message id="hideFromList">
        <source>Hide from list</source>
        <translation>Скрыть из списка</translation>
    </message>
    <message id="icon">
        <source>Icon</source>
        <translation>Иконка</translation>
    </message>
    <message id="iconRecords">
        <source>Icon records</source>
        <translation>Сохранённые иконки</translation>
    </message>
    <message id="iconUrl">
        <source>Icon URL</source>
        <translation>URL иконки</translation>
    </message>
    <message id="noRecords">
        <source>No records</source>
        <translation>Записей нет</translation>
    </message>
    <message id="maxFailedTimes">
        <source>Max failed times</source>
        <translation>Макс. число неудач</translation>
    </message>
    <message id="proxyFilter">
        <source>Proxy filter</source>
        <translation>Фильтр прокси</translation>
    </message>
    <message id="proxyType">
        <source>Proxy type</source>
        <translation>Тип прокси</translation>
    </message>
    <message id="selectProxies">
        <source>Select proxies</source>
        <translation>Выбрать прокси</translation>
    </message>
    <message id="selectProxyProviders">
        <source>Select proxy providers</source>
        <translation>Выбрать провайдеров прокси</translation>
    </message>
    <message id="testInterval">
        <source>Test interval</source>
        <translation>Интервал проверки</translation>
    </message>
    <message id="testWhenUsed">
        <source>Test when used</source>
        <translation>Проверять при использовании</translation>
    </message>
    <message id="disableUDP">
        <source>Disable UDP</source>
        <translation>Отключить UDP</translation>
    </message>
    <message id="general">
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message id="confirmDeleteProxyGroup">
        <source>Are you sure you want to delete the current proxy group?</source>
        <translation>Вы уверены, что хотите удалить эту группу прокси?</translation>
    </message>
    <message id="confirmExitWindow">
        <source>Are you sure you want to exit the current window?</source>
        <translation>Вы уверены, что хотите закрыть это окно?</translation>
    </message>
    <message id="dataChangedSave">
        <source>Data changes detected, do you want to save?</source>
        <translation>Данные изменены. Сохранить?</translation>
    </message>
    <message id="proxyDetectedAbnormal">
        <source>Detected selected proxies are abnormal</source>
        <translation>В выбранных прокси обнаружены ошибки</translation>
    </message>
    <message id="proxyGroupDetectedAbnormal">
        <source>Detected current proxy group is abnormal</source>
        <translation>В этой группе прокси обнаружены ошибки</translation>
    </message>
    <message id="proxyProviderDetectedAbnormal">
        <source>Detected selected proxy providers are abnormal</source>
        <translation>У выбранных провайдеров прокси обнаружены ошибки</translation>
    </message>
    <message id="proxyGroupNameDuplicate">
        <source>Proxy group name is duplicate</source>
        <translation>Группа прокси с таким названием уже есть</translation>
    </message>
    <message id="proxyGroupNameEmpty">
        <source>Proxy group name cannot be empty</source>
        <translation>Название группы прокси не может быть пустым</translation>
    </message>
    <message id="inputProxyGroupName">
        <source>Input proxy group name</source>
        <translation>Введите название группы прокси</translation>
    </message>
    <message id="proxyProvidersEmpty">
        <source>Proxy providers is empty</source>
        <translation>Провайдеров прокси нет</translation>
    </message>
    <message id="proxyProvidersNotEmpty">
        <source>Proxy providers cannot be empty</source>
        <translation>Список провайдеров прокси не может быть пустым</translation>
    </message>
    <message id="action">
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message id="addRule">
        <source>Add rule</source>
        <translation>Добавить правило</translation>
    </message>
    <message id="editRule">
        <source>Edit rule</source>
        <translation>Изменить правило</translation>
    </message>
    <message id="ruleName">
        <source>Rule name</source>
        <translation>Название правила</translation>
    </message>
    <message id="ruleTarget">
        <source>Rule target</source>
        <translation>Цель правила</translation>
    </message>
    <message id="ruleSet">
        <source>Rule set</source>
        <translation>Набор правил</translation>
    </message>
    <message id="selectRuleSet">
        <source>Please select rule set</source>
        <translation>Выберите набор правил</translation>
    </message>
    <message id="subRule">
        <source>Sub rule</source>
        <translation>Подправило</translation>
    </message>
    <message id="subRuleEmpty">
        <source>Sub rule is empty</source>
        <translation>Подправил нет</translation>
    </message>
    <message id="subRuleNotEmpty">
        <source>Sub rule cannot be empty</source>
        <translation>Подправило не может быть пустым</translation>
    </message>
    <message id="selectSubRule">
        <source>Please select sub rule</source>
        <translation>Выберите подправило</translation>
    </message>
    <message id="splitStrategy">
        <source>Split strategy</source>
        <translation>Стратегия маршрутизации</translation>
    </message>
    <message id="splitStrategyNotEmpty">
        <source>Split strategy cannot be empty</source>
        <translation>Стратегия маршрутизации не может быть пустой</translation>
    </message>
    <message id="selectSplitStrategy">
        <source>Please select split strategy</source>
        <translation>Выберите стратегию маршрутизации</translation>
    </message>
    <message id="basicInfo">
        <source>Basic info</source>
        <translation>Основные сведения</translation>
    </message>
    <message id="basicStrategy">
        <source>Basic strategy</source>
        <translation>Основная стратегия</translation>
    </message>
    <message id="additionalParameters">
        <source>Additional parameters</source>
        <translation>Дополнительные параметры</translation>
    </message>
    <message id="matchSourceIp">
        <source>Match source IP</source>
        <translation>Сопоставлять IP источника</translation>
    </message>
    <message id="noResolve">
        <source>No resolve IP</source>
        <translation>Не разрешать IP</translation>
    </message>
    <message id="noResolveHostname">
        <source>No resolve hostname</source>
        <translation>Не разрешать имя хоста</translation>
    </message>
    <message id="sourceIp">
        <source>Source IP</source>
        <translation>IP источника</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>Содержание</translation>
    </message>
    <message id="contentNotEmpty">
        <source>Content cannot be empty</source>
        <translation>Содержание не может быть пустым</translation>
    </message>
    <message id="inputRuleContent">
        <source>Input rule content</source>
        <translation>Введите содержание правила</translation>
    </message>
    <message id="ruleEmpty">
        <source>Rule is empty</source>
        <translation>Правил нет</translation>
    </message>
    <message id="ruleActionDomainDesc">
        <source>Match full domain</source>
        <translation>Точное совпадение домена</translation>
    </message>
    <message id="ruleActionDomainSuffixDesc">
        <source>Match domain suffix</source>
        <translation>Совпадение по суффиксу домена</translation>
    </message>
    <message id="ruleActionDomainKeywordDesc">
        <source>Match domain keyword</source>
        <translation>Совпадение по ключевому слову домена</translation>
    </message>
    <message id="ruleActionDomainRegexDesc">
        <source>Wildcard match, only supports * and ? wildcards</source>
        <translation>Совпадение по шаблону, поддерживаются только символы * и ?</translation>
    </message>
    <message id="ruleActionGeositeDesc">
        <source>Match domains within Geosite</source>
        <translation>Совпадение с доменами из Geosite</translation>
    </message>
    <message id="ruleActionIpCidrDesc">
        <source>Match IP address range</source>
        <translation>Совпадение с диапазоном IP-адресов</translation>
    </message>
    <message id="ruleActionIpCidr6Desc">
        <source>Match IP address range, IP-CIDR6 is just an alias</source>
        <translation>Совпадение с диапазоном IP-адресов, IP-CIDR6 — лишь псевдоним</translation>
    </message>
    <message id="ruleActionIpSuffixDesc">
        <source>Match IP suffix range</source>
        <translation>Совпадение с диапазоном суффиксов IP</translation>
    </message>
    <message id="ruleActionIpAsnDesc">
        <source>Match IP's ASN</source>
        <translation>Совпадение по ASN IP-адреса</translation>
    </message>
    <message id="ruleActionGeoipDesc">
        <source>Match IP's country code</source>
        <translation>Совпадение по коду страны IP-адреса</translation>
    </message>
    <message id="ruleActionSrcGeoipDesc">
        <source>Match source IP's country code</source>
        <translation>Совпадение по коду страны IP источника</translation>
    </message>
    <message id="ruleActionSrcIpAsnDesc">
        <source>Match source IP's ASN</source>
        <translation>Совпадение по ASN IP источника</translation>
    </message>
    <message id="ruleActionSrcIpCidrDesc">
        <source>Match source IP address range</source>
        <translation>Совпадение с диапазоном IP-адресов источника</translation>
    </message>
    <message id="ruleActionSrcIpSuffixDesc">
        <source>Match source IP suffix range</source>
        <translation>Совпадение с диапазоном суффиксов IP источника</translation>
    </message>
    <message id="ruleActionDstPortDesc">
        <source>Match request target port range</source>
        <translation>Совпадение с диапазоном портов назначения запроса</translation>
    </message>
    <message id="ruleActionSrcPortDesc">
        <source>Match request source port range</source>
        <translation>Совпадение с диапазоном портов источника запроса</translation>
    </message>
    <message id="ruleActionInPortDesc">
        <source>Match inbound port</source>
        <translation>Совпадение по входящему порту</translation>
    </message>
    <message id="ruleActionInTypeDesc">
        <source>Match inbound type</source>
        <translation>Совпадение по типу входящего подключения</translation>
    </message>
    <message id="ruleActionInUserDesc">
        <source>Match inbound username, supports multiple usernames separated by /</source>
        <translation>Совпадение по имени пользователя входящего подключения, несколько имён разделяются /</translation>
    </message>
    <message id="ruleActionInNameDesc">
        <source>Match inbound name</source>
        <translation>Совпадение по имени входящего подключения</translation>
    </message>
    <message id="ruleActionProcessPathDesc">
        <source>Match using full process path</source>
        <translation>Совпадение по полному пути процесса</translation>
    </message>
    <message id="ruleActionProcessPathRegexDesc">
        <source>Match using process path regex</source>
        <translation>Совпадение по регулярному выражению пути процесса</translation>
    </message>
    <message id="ruleActionProcessNameDesc">
        <source>Match using process name, matches package name on Android</source>
        <translation>Совпадение по имени процесса, на Android — по имени пакета</translation>
    </message>
    <message id="ruleActionProcessNameRegexDesc">
        <source>Match using process name regex, matches package name on Android</source>
        <translation>Совпадение по регулярному выражению имени процесса, на Android — по имени пакета</translation>
    </message>
    <message id="ruleActionUidDesc">
        <source>Match Linux USER ID</source>
        <translation>Совпадение по USER ID в Linux</translation>
    </message>
    <message id="ruleActionNetworkDesc">
        <source>Match TCP or UDP</source>
        <translation>Совпадение по TCP или UDP</translation>
    </message>
    <message id="ruleActionDscpDesc">
        <source>Match DSCP mark (tproxy udp inbound only)</source>
        <translation>Совпадение по метке DSCP (только входящий UDP через tproxy)</translation>
    </message>
    <message id="ruleActionRuleSetDesc">
        <source>Reference rule set, requires rule-providers configuration</source>
        <translation>Ссылка на набор правил, требуется настройка rule-providers</translation>
    </message>
    <message id="ruleActionAndDesc">
        <source>Logical rule AND</source>
        <translation>Логическое правило AND</translation>
    </message>
    <message id="ruleActionOrDesc">
        <source>Logical rule OR</source>
        <translation>Логическое правило OR</translation>
    </message>
    <message id="ruleActionNotDesc">
        <source>Logical rule NOT</source>
        <translation>Логическое правило NOT</translation>
    </message>
    <message id="ruleActionSubRuleDesc">
        <source>Match to sub-rule, pay attention to the use of parentheses</source>
        <translation>Переход к подправилу, следите за расстановкой скобок</translation>
    </message>
    <message id="ruleActionMatchDesc">
        <source>Match all requests, no conditions needed</source>
        <translation>Совпадение со всеми запросами без условий</translation>
    </message>
    <message id="hostedHome">
        <source>Home</source>
        <translation>Главная</translation>
    </message>
    <message id="hostedDesktopOverview">
        <source>Home</source>
        <translation>Главная</translation>
    </message>
    <message id="hostedDesktopOverviewDesc">
        <source>Connection, proxy strategy, and live network status</source>
        <translation>Подключение, стратегия прокси и состояние сети в реальном времени</translation>
    </message>
    <message id="hostedDesktopWorkspace">
        <source>Workspace</source>
        <translation>Рабочая область</translation>
    </message>
    <message id="hostedDesktopNodesDesc">
        <source>Choose a route and test its latency</source>
        <translation>Выберите маршрут и проверьте его задержку</translation>
    </message>
    <message id="hostedDesktopStoreDesc">
        <source>Choose the plan that suits you</source>
        <translation>Выберите подходящий тариф</translation>
    </message>
    <message id="hostedDesktopAccountDesc">
        <source>Manage your plan, balance, and orders</source>
        <translation>Управление тарифом, балансом и заказами</translation>
    </message>
    <message id="hostedDesktopInviteDesc">
        <source>Manage invite codes, commissions, and invite history</source>
        <translation>Управление кодами приглашения, комиссией и историей приглашений</translation>
    </message>
    <message id="hostedDesktopSupport">
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
    <message id="hostedDesktopSupportDesc">
        <source>Chat, tickets, and official information</source>
        <translation>Чат, обращения и официальная информация</translation>
    </message>
    <message id="hostedDesktopPreferencesDesc">
        <source>Appearance, network, and app behavior</source>
        <translation>Оформление, сеть и поведение приложения</translation>
    </message>
    <message id="hostedDesktopOpenWebsiteHint">
        <source>The website will open in your default browser.</source>
        <translation>Сайт откроется в браузере по умолчанию.</translation>
    </message>
    <message id="hostedOfficialWebsite">
        <source>Website</source>
        <translation>Сайт</translation>
    </message>
    <message id="hostedOnlineStore">
        <source>Online store</source>
        <translation>Магазин</translation>
    </message>
    <message id="hostedNoticeCenter">
        <source>Announcements</source>
        <translation>Объявления</translation>
    </message>
    <message id="hostedPreferences">
        <source>Preferences</source>
        <translation>Предпочтения</translation>
    </message>
    <message id="hostedPreferencesDesc">
        <source>Language | Theme</source>
        <translation>Язык | Тема</translation>
    </message>
    <message id="hostedBasicSettings">
        <source>Basic settings</source>
        <translation>Основные настройки</translation>
    </message>
    <message id="hostedBasicSettingsDesc">
        <source>TUN | Port | IPv6 | LAN | Latency</source>
        <translation>TUN | Порт | IPv6 | LAN | Задержка</translation>
    </message>
    <message id="hostedSupportSubtitle">
        <source>Our support team is always ready to help</source>
        <translation>Наша служба поддержки всегда готова помочь</translation>
    </message>
    <message id="hostedAccountCenter">
        <source>Account center</source>
        <translation>Личный кабинет</translation>
    </message>
    <message id="hostedTicketSupport">
        <source>Ticket support</source>
        <translation>Обращения в поддержку</translation>
    </message>
    <message id="hostedCustomerService">
        <source>Customer service</source>
        <translation>Служба поддержки</translation>
    </message>
    <message id="hostedInviteFriends">
        <source>Invite friends</source>
        <translation>Приглашения</translation>
    </message>
    <message id="hostedDesktopConnectionMode">
        <source>Connection mode</source>
        <translation>Режим подключения</translation>
    </message>
    <message id="hostedDesktopConnectionStatus">
        <source>Connection status</source>
        <translation>Состояние подключения</translation>
    </message>
    <message id="hostedDesktopCurrentRoute">
        <source>Current proxy route</source>
        <translation>Текущий маршрут прокси</translation>
    </message>
    <message id="hostedDesktopGlobalMode">
        <source>Global mode</source>
        <translation>Глобальный</translation>
    </message>
    <message id="hostedDesktopGlobalModeHint">
        <source>Proxy all traffic</source>
        <translation>Весь трафик идёт через прокси</translation>
    </message>
    <message id="hostedDesktopSmartRouting">
        <source>Smart split</source>
        <translation>Умный режим</translation>
    </message>
    <message id="hostedDesktopSmartRoutingHint">
        <source>Proxy international traffic only</source>
        <translation>Через прокси идёт только зарубежный трафик</translation>
    </message>
    <message id="hostedGlobalMode">
        <source>Global mode</source>
        <translation>Глобальный режим</translation>
    </message>
    <message id="hostedRuleModeHint">
        <source>Route by rules (recommended)</source>
        <translation>Маршрутизация по правилам (рекомендуется)</translation>
    </message>
    <message id="hostedDesktopRealtimeNetwork">
        <source>Live network</source>
        <translation>Сеть в реальном времени</translation>
    </message>
    <message id="hostedDesktopUpload">
        <source>Upload</source>
        <translation>Отправка</translation>
    </message>
    <message id="hostedDesktopDownload">
        <source>Download</source>
        <translation>Загрузка</translation>
    </message>
    <message id="hostedTapToConnect">
        <source>Click the button to connect</source>
        <translation>Нажмите кнопку, чтобы подключиться</translation>
    </message>
    <message id="hostedConnectionVerified">
        <source>Connected. Device traffic is now protected</source>
        <translation>Подключено. Трафик устройства теперь защищён</translation>
    </message>
    <message id="hostedCoreUnavailable">
        <source>Proxy core is not ready</source>
        <translation>Ядро прокси не готово</translation>
    </message>
    <message id="hostedCoreRetryHint">
        <source>Click Connect to retry. If the problem persists, restart the app.</source>
        <translation>Нажмите «Подключить», чтобы повторить попытку. Если проблема не исчезнет, перезапустите приложение.</translation>
    </message>
    <message id="hostedPlanQuerying">
        <source>Checking your plan. Please wait.</source>
        <translation>Проверяем ваш тариф. Подождите.</translation>
    </message>
    <message id="hostedWaitForNodesBeforeConnect">
        <source>Please wait until nodes are ready before connecting</source>
        <translation>Дождитесь готовности узлов перед подключением</translation>
    </message>
    <message id="hostedServiceUnavailable">
        <source>Service unavailable. Check your account.</source>
        <translation>Сервис недоступен. Проверьте свой аккаунт.</translation>
    </message>
    <message id="hostedConnectionNodeUnavailable">
        <source>The selected node is unavailable. Choose another node and try again</source>
        <translation>Выбранный узел недоступен. Выберите другой узел и повторите попытку</translation>
    </message>
    <message id="hostedConnectionSystemProxyUnavailable">
        <source>The system proxy did not take over device traffic. Check proxy permissions and try again</source>
        <translation>Системный прокси не перехватил трафик устройства. Проверьте разрешения прокси и повторите попытку</translation>
    </message>
    <message id="hostedConnectionTrafficUnavailable">
        <source>Device traffic did not pass through the proxy. Check the capture settings and try again</source>
        <translation>Трафик устройства не прошёл через прокси. Проверьте настройки перехвата и повторите попытку</translation>
    </message>
    <message id="hostedConnectionTunUnavailable">
        <source>TUN did not take over device traffic. Check permissions and try again</source>
        <translation>TUN не перехватил трафик устройства. Проверьте разрешения и повторите попытку</translation>
    </message>
    <message id="hostedDesktopRoutes">
        <source>Routes</source>
        <translation>Маршруты</translation>
    </message>
    <message id="hostedNodeList">
        <source>Node list</source>
        <translation>Список узлов</translation>
    </message>
    <message id="hostedNoAvailableNodes">
        <source>No available nodes</source>
        <translation>Нет доступных узлов</translation>
    </message>
    <message id="hostedNodeConnectFailed">
        <source>Connection failed. Please try again later</source>
        <translation>Не удалось подключиться. Повторите попытку позже</translation>
    </message>
    <message id="hostedNodeFetchFailed">
        <source>Failed to get nodes. Open the node list to refresh</source>
        <translation>Не удалось получить узлы. Откройте список узлов, чтобы обновить его</translation>
    </message>
    <message id="hostedNodeRefreshFailed">
        <source>Refresh failed. The last working nodes are still in use</source>
        <translation>Не удалось обновить. Используются последние рабочие узлы</translation>
    </message>
    <message id="hostedOperationSuccess">
        <source>Operation successful</source>
        <translation>Операция выполнена</translation>
    </message>
    <message id="hostedSignIn">
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message id="hostedSignInNow">
        <source>Sign in now</source>
        <translation>Войти сейчас</translation>
    </message>
    <message id="hostedSignUp">
        <source>Create account</source>
        <translation>Создать аккаунт</translation>
    </message>
    <message id="hostedHaveAccount">
        <source>Already have an account?</source>
        <translation>Уже есть аккаунт?</translation>
    </message>
    <message id="hostedCreateAccountHint">
        <source>Enter your details to create an account</source>
        <translation>Заполните данные, чтобы создать аккаунт</translation>
    </message>
    <message id="hostedEmail">
        <source>Email</source>
        <translation>Эл. почта</translation>
    </message>
    <message id="hostedEmailVerificationCode">
        <source>Email verification code</source>
        <translation>Код подтверждения из письма</translation>
    </message>
    <message id="hostedSendCode">
        <source>Send code</source>
        <translation>Отправить код</translation>
    </message>
    <message id="hostedCodeSent">
        <source>Verification code sent</source>
        <translation>Код подтверждения отправлен</translation>
    </message>
    <message id="hostedConfirmPassword">
        <source>Confirm password</source>
        <translation>Подтвердите пароль</translation>
    </message>
    <message id="hostedPasswordAtLeast8">
        <source>at least 8 characters</source>
        <translation>не менее 8 символов</translation>
    </message>
    <message id="hostedPasswordTooShort">
        <source>Password must be at least 8 characters</source>
        <translation>Пароль должен содержать не менее 8 символов</translation>
    </message>
    <message id="hostedPasswordsDoNotMatch">
        <source>Passwords do not match</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message id="hostedResetPassword">
        <source>Reset password</source>
        <translation>Сбросить пароль</translation>
    </message>
    <message id="hostedPasswordResetDone">
        <source>Password reset. Sign in with your new password.</source>
        <translation>Пароль сброшен. Войдите с новым паролем.</translation>
    </message>
    <message id="hostedRecaptchaRequired">
        <source>This site requires a browser verification. Complete registration or password reset in the web account center.</source>
        <translation>Этот сайт требует проверки в браузере. Завершите регистрацию или сброс пароля в личном кабинете на сайте.</translation>
    </message>
    <message id="hostedInvitationCode">
        <source>Invitation code (optional)</source>
        <translation>Код приглашения (необязательно)</translation>
    </message>
    <message id="hostedRetry">
        <source>Try again</source>
        <translation>Повторить</translation>
    </message>
    <message id="hostedDesktopLoginAccount">
        <source>Signed-in account</source>
        <translation>Текущий аккаунт</translation>
    </message>
    <message id="hostedDesktopOrdersAccount">
        <source>Orders &amp; account</source>
        <translation>Заказы и аккаунт</translation>
    </message>
    <message id="hostedDesktopOrderRecords">
        <source>Order history</source>
        <translation>История заказов</translation>
    </message>
    <message id="hostedDesktopPurchaseRenew">
        <source>Buy / renew</source>
        <translation>Купить / продлить</translation>
    </message>
    <message id="hostedDesktopPlanTraffic">
        <source>Plan &amp; traffic</source>
        <translation>Тариф и трафик</translation>
    </message>
    <message id="hostedDesktopAccountBalance">
        <source>Account balance</source>
        <translation>Баланс аккаунта</translation>
    </message>
    <message id="hostedOrders">
        <source>My orders</source>
        <translation>Мои заказы</translation>
    </message>
    <message id="hostedNoSubscription">
        <source>No active subscription</source>
        <translation>Нет активной подписки</translation>
    </message>
    <message id="hostedLogout">
        <source>Sign out</source>
        <translation>Выйти</translation>
    </message>
    <message id="hostedStoreEmpty">
        <source>No plans are currently available</source>
        <translation>Сейчас нет доступных тарифов</translation>
    </message>
    <message id="hostedPlanSoldOut">
        <source>Sold out</source>
        <translation>Нет в наличии</translation>
    </message>
    <message id="hostedPlanMonth">
        <source>Monthly</source>
        <translation>Месяц</translation>
    </message>
    <message id="hostedPlanQuarter">
        <source>Quarterly</source>
        <translation>Квартал</translation>
    </message>
    <message id="hostedPlanHalfYear">
        <source>Half-year</source>
        <translation>Полгода</translation>
    </message>
    <message id="hostedPlanYear">
        <source>Yearly</source>
        <translation>Год</translation>
    </message>
    <message id="hostedPlanTwoYears">
        <source>Two years</source>
        <translation>Два года</translation>
    </message>
    <message id="hostedPlanThreeYears">
        <source>Three years</source>
        <translation>Три года</translation>
    </message>
    <message id="hostedPlanOneTime">
        <source>One-time</source>
        <translation>Разовая оплата</translation>
    </message>
    <message id="hostedInviteOverview">
        <source>Overview</source>
        <translation>Обзор</translation>
    </message>
    <message id="hostedMyInvites">
        <source>My invites</source>
        <translation>Мои приглашения</translation>
    </message>
    <message id="hostedInvitedUsers">
        <source>Invited users</source>
        <translation>Приглашённые пользователи</translation>
    </message>
    <message id="hostedInviteCode">
        <source>Invitation code</source>
        <translation>Код приглашения</translation>
    </message>
    <message id="hostedInviteCodeHint">
        <source>Click to select · Double-click to copy</source>
        <translation>Нажмите для выбора · Дважды для копирования</translation>
    </message>
    <message id="hostedGenerateInviteCode">
        <source>Generate new invitation code</source>
        <translation>Создать новый код приглашения</translation>
    </message>
    <message id="hostedInviteLink">
        <source>Invitation link</source>
        <translation>Ссылка-приглашение</translation>
    </message>
    <message id="hostedCopyInviteLink">
        <source>Copy invitation link</source>
        <translation>Копировать ссылку-приглашение</translation>
    </message>
    <message id="hostedInviteLinkCopied">
        <source>Invitation link copied</source>
        <translation>Ссылка-приглашение скопирована</translation>
    </message>
    <message id="hostedCommissionActions">
        <source>Commission</source>
        <translation>Комиссия</translation>
    </message>
    <message id="hostedCommissionRate">
        <source>Commission rate</source>
        <translation>Ставка комиссии</translation>
    </message>
    <message id="hostedCommissionRecords">
        <source>Records</source>
        <translation>История</translation>
    </message>
    <message id="hostedNoCommissionRecords">
        <source>No commission records</source>
        <translation>Начислений комиссии пока нет</translation>
    </message>
    <message id="hostedCurrentBalance">
        <source>Current balance</source>
        <translation>Текущий баланс</translation>
    </message>
    <message id="hostedAvailableCommission">
        <source>Available commission</source>
        <translation>Доступная комиссия</translation>
    </message>
    <message id="hostedPendingCommission">
        <source>Pending commission</source>
        <translation>Комиссия в ожидании</translation>
    </message>
    <message id="hostedTotalCommission">
        <source>Total commission</source>
        <translation>Всего комиссии</translation>
    </message>
    <message id="hostedCommissionTransfer">
        <source>Transfer commission</source>
        <translation>Перевести комиссию</translation>
    </message>
    <message id="hostedCommissionTransferHint">
        <source>Transfer commission to your balance for plan purchases</source>
        <translation>Переведите комиссию на баланс, чтобы оплачивать тарифы</translation>
    </message>
    <message id="hostedTransferAmount">
        <source>Transfer amount</source>
        <translation>Сумма перевода</translation>
    </message>
    <message id="hostedTransferNow">
        <source>Transfer now</source>
        <translation>Перевести</translation>
    </message>
    <message id="hostedConfirmTransfer">
        <source>Confirm transfer</source>
        <translation>Подтвердить перевод</translation>
    </message>
    <message id="hostedCommissionWithdraw">
        <source>Withdraw commission</source>
        <translation>Вывести комиссию</translation>
    </message>
    <message id="hostedCommissionWithdrawHint">
        <source>Withdraw commission to a third-party account</source>
        <translation>Вывод комиссии на сторонний счёт</translation>
    </message>
    <message id="hostedWithdrawMethod">
        <source>Withdrawal method</source>
        <translation>Способ вывода</translation>
    </message>
    <message id="hostedNoWithdrawMethods">
        <source>No withdrawal methods are configured</source>
        <translation>Способы вывода не настроены</translation>
    </message>
    <message id="hostedWithdrawAccount">
        <source>Withdrawal account</source>
        <translation>Счёт для вывода</translation>
    </message>
    <message id="hostedWithdrawAccountRequired">
        <source>Enter a withdrawal account</source>
        <translation>Укажите счёт для вывода</translation>
    </message>
    <message id="hostedAmountInvalid">
        <source>Enter a valid amount</source>
        <translation>Введите корректную сумму</translation>
    </message>
    <message id="hostedApplyWithdraw">
        <source>Apply for withdrawal</source>
        <translation>Подать заявку на вывод</translation>
    </message>
    <message id="hostedConfirmWithdraw">
        <source>Confirm withdrawal</source>
        <translation>Подтвердить вывод</translation>
    </message>
    <message id="hostedNewTicket">
        <source>Submit new ticket</source>
        <translation>Создать обращение</translation>
    </message>
    <message id="hostedSubmitNewTicket">
        <source>Submit new ticket</source>
        <translation>Создать обращение</translation>
    </message>
    <message id="hostedSubmitTicket">
        <source>Submit ticket</source>
        <translation>Отправить обращение</translation>
    </message>
    <message id="hostedNoTickets">
        <source>No tickets</source>
        <translation>Обращений нет</translation>
    </message>
    <message id="hostedNoTicketsHint">
        <source>Need help? Submit a ticket below</source>
        <translation>Нужна помощь? Создайте обращение ниже</translation>
    </message>
    <message id="hostedTicketQuestion">
        <source>Briefly describe your issue</source>
        <translation>Кратко опишите проблему</translation>
    </message>
    <message id="hostedTicketDescription">
        <source>Describe your issue in detail...</source>
        <translation>Подробно опишите проблему...</translation>
    </message>
    <message id="hostedTicketFieldsRequired">
        <source>Enter a subject and detailed description</source>
        <translation>Укажите тему и подробное описание</translation>
    </message>
    <message id="hostedTicketPriority">
        <source>Priority</source>
        <translation>Приоритет</translation>
    </message>
    <message id="hostedTicketPriorityNormal">
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message id="hostedTicketPriorityUrgent">
        <source>Urgent</source>
        <translation>Срочный</translation>
    </message>
    <message id="hostedTicketPriorityVeryUrgent">
        <source>Very urgent</source>
        <translation>Очень срочный</translation>
    </message>
    <message id="hostedTicketSubmitted">
        <source>Ticket submitted</source>
        <translation>Обращение отправлено</translation>
    </message>
    <message id="hostedTicketOpen">
        <source>In progress</source>
        <translation>В работе</translation>
    </message>
    <message id="hostedTicketReplied">
        <source>Replied</source>
        <translation>Есть ответ</translation>
    </message>
    <message id="hostedTicketClosed">
        <source>Closed</source>
        <translation>Закрыто</translation>
    </message>
    <message id="hostedNoNotices">
        <source>No announcements</source>
        <translation>Объявлений нет</translation>
    </message>
    <message id="hostedNoNoticesHint">
        <source>No announcements have been published yet</source>
        <translation>Объявления пока не публиковались</translation>
    </message>
    <message id="hostedNoticeDetails">
        <source>Announcement details</source>
        <translation>Подробности объявления</translation>
    </message>
    <message id="hostedPublishedAt">
        <source>Published</source>
        <translation>Опубликовано</translation>
    </message>
    <message id="hostedCurrentVersion">
        <source>Current version</source>
        <translation>Текущая версия</translation>
    </message>
    <message id="hostedLatestVersion">
        <source>Latest version</source>
        <translation>Последняя версия</translation>
    </message>
    <message id="hostedUpdateCheckUnavailable">
        <source>Unable to check for updates right now. Please try again later.</source>
        <translation>Сейчас не удаётся проверить обновления. Повторите попытку позже.</translation>
    </message>
    <message id="hostedEmbeddedLoadFailed">
        <source>Unable to load this page. Check your connection and try again.</source>
        <translation>Не удалось загрузить страницу. Проверьте подключение и повторите попытку.</translation>
    </message>
    <message id="hostedEmbeddedOnlyHttps">
        <source>For your security, only secure HTTPS pages can be opened here</source>
        <translation>В целях безопасности здесь открываются только защищённые страницы HTTPS</translation>
    </message>
    <message id="hostedWebViewHttpsOnly">
        <source>Only secure HTTPS pages are supported</source>
        <translation>Поддерживаются только защищённые страницы HTTPS</translation>
    </message>
    <message id="hostedEmbeddedUnsupported">
        <source>Embedded web pages are not supported on this platform</source>
        <translation>Встроенные веб-страницы на этой платформе не поддерживаются</translation>
    </message>
    <message id="hostedLegacyWindowsWebViewUnsupported">
        <source>This Windows version does not support in-app web pages. VPN and other client features remain available.</source>
        <translation>Эта версия Windows не поддерживает веб-страницы внутри приложения. VPN и другие функции клиента по-прежнему доступны.</translation>
    </message>
    <message id="hostedWebView2RuntimeMissing">
        <source>Microsoft Edge WebView2 Runtime is missing. Install or repair it, then try again.</source>
        <translation>Не найдена среда Microsoft Edge WebView2 Runtime. Установите или восстановите её и повторите попытку.</translation>
    </message>
    <message id="hostedOpenInDefaultBrowser">
        <source>Open in default browser</source>
        <translation>Открыть в браузере по умолчанию</translation>
    </message>
    <message id="hostedLandingProxy">
        <source>Landing proxy</source>
        <translation>Выходной прокси</translation>
    </message>
    <message id="hostedLandingProxyDesc">
        <source>Chained proxy · custom SOCKS/HTTP exit</source>
        <translation>Цепочка прокси · свой выход SOCKS/HTTP</translation>
    </message>
    <message id="hostedAddLandingProxy">
        <source>Add landing proxy</source>
        <translation>Добавить выходной прокси</translation>
    </message>
    <message id="hostedEditLandingProxy">
        <source>Edit landing proxy</source>
        <translation>Изменить выходной прокси</translation>
    </message>
    <message id="hostedLandingProxyEmpty">
        <source>No landing proxy yet</source>
        <translation>Выходного прокси пока нет</translation>
    </message>
    <message id="hostedLandingProxyEmptyDesc">
        <source>Add a SOCKS/HTTP exit below</source>
        <translation>Добавьте выход SOCKS/HTTP ниже</translation>
    </message>
    <message id="hostedLandingProxyEnabled">
        <source>Enable landing proxy</source>
        <translation>Включить выходной прокси</translation>
    </message>
    <message id="hostedLandingProxyEnabledDesc">
        <source>Route airport traffic through the selected landing proxy</source>
        <translation>Направлять трафик узлов подписки через выбранный выходной прокси</translation>
    </message>
    <message id="hostedLandingProxyServer">
        <source>Server address</source>
        <translation>Адрес сервера</translation>
    </message>
    <message id="hostedLandingProxyInvalidServer">
        <source>Enter a valid server address</source>
        <translation>Введите корректный адрес сервера</translation>
    </message>
    <message id="hostedLandingProxyInvalidPort">
        <source>Port must be between 1 and 65535</source>
        <translation>Порт должен быть от 1 до 65535</translation>
    </message>
    <message id="hostedLandingProxyUsernameOptional">
        <source>Username (optional)</source>
        <translation>Имя пользователя (необязательно)</translation>
    </message>
    <message id="hostedLandingProxyPasswordOptional">
        <source>Password (optional)</source>
        <translation>Пароль (необязательно)</translation>
    </message>
    <message id="hostedLandingProxyUdp">
        <source>Enable UDP</source>
        <translation>Включить UDP</translation>
    </message>
    <message id="hostedLandingProxyUdpTip">
        <source>SOCKS5 only. Both the airport node and landing server must support UDP.</source>
        <translation>Только SOCKS5. UDP должны поддерживать и узел подписки, и выходной сервер.</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeTitle">
        <source>Entry node type restrictions</source>
        <translation>Ограничения типа входного узла</translation>
    </message>
    <message id="hostedLandingProxyTypeNoticeDesc">
        <source>The landing proxy dials through an airport node as its entry. Use VMess, Shadowsocks, Trojan, or VLESS (ws/tcp). Do not use Hysteria2, TUIC, WireGuard, Reality, or ShadowTLS; these UDP or TLS-camouflage protocols do not support chained dialing and may leave the device offline.</source>
        <translation>Выходной прокси подключается через узел подписки как через входной. Используйте VMess, Shadowsocks, Trojan или VLESS (ws/tcp). Не используйте Hysteria2, TUIC, WireGuard, Reality или ShadowTLS: эти протоколы на UDP или с маскировкой под TLS не поддерживают цепочки и могут оставить устройство без сети.</translation>
    </message>
    <message id="hostedLandingProxySaved">
        <source>Landing proxy saved and applied</source>
        <translation>Выходной прокси сохранён и применён</translation>
    </message>
    <message id="hostedLandingProxyRemoveConfirm">
        <source>Remove the landing proxy and restore the original subscription routing?</source>
        <translation>Удалить выходной прокси и вернуть исходную маршрутизацию подписки?</translation>
    </message>
    <message id="hostedLandingProxyRemoved">
        <source>Landing proxy removed</source>
        <translation>Выходной прокси удалён</translation>
    </message>
    <message id="hostedDesktopProxyPortDesc">
        <source>HTTP/SOCKS local mixed proxy port</source>
        <translation>Локальный смешанный порт прокси HTTP/SOCKS</translation>
    </message>
    <message id="hostedProxyPortUpdateFailed">
        <source>Unable to switch the proxy port. The previous port remains active.</source>
        <translation>Не удалось сменить порт прокси. Продолжает действовать прежний порт.</translation>
    </message>
    <message id="hostedDebugCleared">
        <source>Debug logs cleared</source>
        <translation>Журнал отладки очищен</translation>
    </message>
    <message id="hostedActive">
        <source>Active</source>
        <translation>Активна</translation>
    </message>
    <message id="hostedBasedOnVarnel">
        <source>Lumeri is based on a modified Varnel</source>
        <translation>Lumeri основан на модифицированном Varnel</translation>
    </message>
    <message id="hostedClearDebug">
        <source>Clear debug...</source>
        <translation>Очистить журнал отладки...</translation>
    </message>
    <message id="hostedDesktopAdminPending">
        <source>Waiting for administrator approval</source>
        <translation>Ожидается одобрение администратора</translation>
    </message>
    <message id="hostedDesktopCaptureMethod">
        <source>Traffic capture</source>
        <translation>Перехват трафика</translation>
    </message>
    <message id="hostedDesktopCurrentPlan">
        <source>Current plan</source>
        <translation>Текущий тариф</translation>
    </message>
    <message id="hostedDesktopGlobalHint">
        <source>Send all traffic through the global proxy</source>
        <translation>Весь трафик идёт через глобальный прокси</translation>
    </message>
    <message id="hostedDesktopProxyStrategy">
        <source>Proxy strategy</source>
        <translation>Стратегия прокси</translation>
    </message>
    <message id="hostedDesktopRuleHint">
        <source>Route intelligently by rule</source>
        <translation>Умная маршрутизация по правилам</translation>
    </message>
    <message id="hostedDesktopSelectCapture">
        <source>Choose a traffic capture method</source>
        <translation>Выберите способ перехвата трафика</translation>
    </message>
    <message id="hostedDesktopTunActive">
        <source>TUN mode is active</source>
        <translation>Режим TUN включён</translation>
    </message>
    <message id="hostedDesktopTunMode">
        <source>TUN mode</source>
        <translation>Режим TUN</translation>
    </message>
    <message id="hostedExpiresAt">
        <source>Expires</source>
        <translation>Действует до</translation>
    </message>
    <message id="hostedExportDebug">
        <source>Export debug...</source>
        <translation>Экспорт журнала отладки...</translation>
    </message>
    <message id="hostedLandingProxyIntro">
        <source>When enabled, the main proxy traffic in rule mode uses the selected airport node first and then the landing server. Disabling it restores the original subscription config.</source>
        <translation>Если включено, основной трафик прокси в режиме правил сначала идёт через выбранный узел подписки, а затем через выходной сервер. Отключение возвращает исходную конфигурацию подписки.</translation>
    </message>
    <message id="hostedLandingProxyProtocol">
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message id="hostedNotices">
        <source>Notices</source>
        <translation>Объявления</translation>
    </message>
    <message id="hostedPackageTraffic">
        <source>Plan traffic</source>
        <translation>Трафик тарифа</translation>
    </message>
    <message id="hostedPlanBuy">
        <source>Subscribe now</source>
        <translation>Оформить подписку</translation>
    </message>
    <message id="hostedPlanUnlimited">
        <source>Unlimited</source>
        <translation>Без ограничений</translation>
    </message>
    <message id="hostedRemaining">
        <source>Remaining</source>
        <translation>Осталось</translation>
    </message>
    <message id="hostedSyncSubscription">
        <source>Sync subscription</source>
        <translation>Синхронизировать подписку</translation>
    </message>
    <message id="hostedThanksVarnel">
        <source>Thanks to Varnel</source>
        <translation>Благодарность Varnel</translation>
    </message>
    <message id="application">
        <source>Application</source>
        <translation>Приложение</translation>
    </message>
    <message id="applicationDesc">
        <source>Modify application related settings</source>
        <translation>Изменение настроек приложения</translation>
    </message>
    <message id="basicConfig">
        <source>Basic configuration</source>
        <translation>Основная конфигурация</translation>
    </message>
    <message id="basicConfigDesc">
        <source>Modify the basic configuration globally</source>
        <translation>Глобальное изменение основной конфигурации</translation>
    </message>
    <message id="advancedConfig">
        <source>Advanced configuration</source>
        <translation>Расширенная конфигурация</translation>
    </message>
    <message id="advancedConfigDesc">
        <source>Provide diverse configuration options</source>
        <translation>Разнообразные параметры конфигурации</translation>
    </message>
    <message id="autoLaunch">
        <source>Auto launch</source>
        <translation>Автозапуск</translation>
    </message>
    <message id="autoLaunchDesc">
        <source>Auto launch with the system</source>
        <translation>Запускать вместе с системой</translation>
    </message>
    <message id="silentLaunch">
        <source>SilentLaunch</source>
        <translation>Тихий запуск</translation>
    </message>
    <message id="silentLaunchDesc">
        <source>Start in the background</source>
        <translation>Запускать в фоновом режиме</translation>
    </message>
    <message id="minimizeOnExit">
        <source>Minimize on exit</source>
        <translation>Сворачивать при выходе</translation>
    </message>
    <message id="minimizeOnExitDesc">
        <source>Modify the default system exit event</source>
        <translation>Изменить стандартное действие при выходе</translation>
    </message>
    <message id="autoCheckUpdate">
        <source>Auto check updates</source>
        <translation>Автопроверка обновлений</translation>
    </message>
    <message id="autoCheckUpdateDesc">
        <source>Auto check for updates when the app starts</source>
        <translation>Автоматически проверять обновления при запуске приложения</translation>
    </message>
    <message id="autoRun">
        <source>AutoRun</source>
        <translation>Автоподключение</translation>
    </message>
    <message id="autoRunDesc">
        <source>Auto run when the application is opened</source>
        <translation>Автоматически подключаться при открытии приложения</translation>
    </message>
    <message id="tabAnimation">
        <source>Tab animation</source>
        <translation>Анимация вкладок</translation>
    </message>
    <message id="tabAnimationDesc">
        <source>Effective only in mobile view</source>
        <translation>Действует только в мобильном виде</translation>
    </message>
    <message id="autoCloseConnections">
        <source>Auto close connections</source>
        <translation>Автозакрытие соединений</translation>
    </message>
    <message id="autoCloseConnectionsDesc">
        <source>Auto close connections after change node</source>
        <translation>Автоматически закрывать соединения после смены узла</translation>
    </message>
    <message id="onlyStatisticsProxy">
        <source>Only statistics proxy</source>
        <translation>Учитывать только прокси</translation>
    </message>
    <message id="onlyStatisticsProxyDesc">
        <source>When turned on, only statistics proxy traffic</source>
        <translation>Если включено, учитывается только трафик через прокси</translation>
    </message>
    <message id="logcat">
        <source>Logcat</source>
        <translation>Logcat</translation>
    </message>
    <message id="logcatDesc">
        <source>Disabling will hide the log entry</source>
        <translation>При отключении раздел журнала скрывается</translation>
    </message>
    <message id="copyEnvVar">
        <source>Copying environment variables</source>
        <translation>Копирование переменных окружения</translation>
    </message>
    <message id="network">
        <source>Network</source>
        <translation>Сеть</translation>
    </message>
    <message id="networkDesc">
        <source>Modify network-related settings</source>
        <translation>Изменение сетевых настроек</translation>
    </message>
    <message id="systemProxy">
        <source>System proxy</source>
        <translation>Системный прокси</translation>
    </message>
    <message id="systemProxyDesc">
        <source>Attach HTTP proxy to VpnService</source>
        <translation>Добавить HTTP-прокси к VpnService</translation>
    </message>
    <message id="systemProxyPartlyRestored">
        <source>Some of your earlier system proxy settings could not be read; those were reset to their defaults.</source>
        <translation>Часть прежних настроек системного прокси не удалось прочитать; они сброшены к значениям по умолчанию.</translation>
    </message>
    <message id="systemProxySwitchedOff">
        <source>Your earlier system proxy settings could not be read, so the system proxy was switched off.</source>
        <translation>Прежние настройки системного прокси не удалось прочитать, поэтому системный прокси отключён.</translation>
    </message>
    <message id="tun">
        <source>TUN</source>
        <translation>TUN</translation>
    </message>
    <message id="tunDesc">
        <source>only effective in administrator mode</source>
        <translation>работает только в режиме администратора</translation>
    </message>
    <message id="vpnEnableDesc">
        <source>Auto routes all system traffic through VpnService</source>
        <translation>Автоматически направлять весь системный трафик через VpnService</translation>
    </message>
    <message id="stackMode">
        <source>Stack mode</source>
        <translation>Режим стека</translation>
    </message>
    <message id="allowLan">
        <source>AllowLan</source>
        <translation>Доступ из LAN</translation>
    </message>
    <message id="allowLanDesc">
        <source>Allow access proxy through the LAN</source>
        <translation>Разрешить доступ к прокси из локальной сети</translation>
    </message>
    <message id="bypassDomain">
        <source>Bypass domain</source>
        <translation>Домены в обход прокси</translation>
    </message>
    <message id="bypassDomainDesc">
        <source>Only takes effect when the system proxy is enabled</source>
        <translation>Действует только при включённом системном прокси</translation>
    </message>
    <message id="mixedPort">
        <source>Mixed Port</source>
        <translation>Смешанный порт</translation>
    </message>
    <message id="socksPort">
        <source>Socks Port</source>
        <translation>Порт SOCKS</translation>
    </message>
    <message id="redirPort">
        <source>Redir Port</source>
        <translation>Порт Redir</translation>
    </message>
    <message id="tproxyPort">
        <source>Tproxy Port</source>
        <translation>Порт TProxy</translation>
    </message>
    <message id="port">
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message id="proxyPort">
        <source>ProxyPort</source>
        <translation>Порт прокси</translation>
    </message>
    <message id="portConflictTip">
        <source>Please enter a different port</source>
        <translation>Введите другой порт</translation>
    </message>
    <message id="ipv6Desc">
        <source>When turned on it will be able to receive IPv6 traffic</source>
        <translation>Если включено, принимается трафик IPv6</translation>
    </message>
    <message id="unifiedDelay">
        <source>Unified delay</source>
        <translation>Единая задержка</translation>
    </message>
    <message id="unifiedDelayDesc">
        <source>Remove extra delays such as handshaking</source>
        <translation>Не учитывать дополнительные задержки, например на рукопожатие</translation>
    </message>
    <message id="tcpConcurrent">
        <source>TCP concurrent</source>
        <translation>Параллельный TCP</translation>
    </message>
    <message id="tcpConcurrentDesc">
        <source>Enabling it will allow TCP concurrency</source>
        <translation>Если включено, разрешает параллельные TCP-подключения</translation>
    </message>
    <message id="findProcessMode">
        <source>Find process</source>
        <translation>Поиск процесса</translation>
    </message>
    <message id="findProcessModeDesc">
        <source>There is a certain performance loss after opening</source>
        <translation>При включении возможна некоторая потеря производительности</translation>
    </message>
    <message id="externalController">
        <source>ExternalController</source>
        <translation>Внешний контроллер</translation>
    </message>
    <message id="externalControllerDesc">
        <source>Once enabled, the Clash kernel can be controlled on port 9090</source>
        <translation>Если включено, ядром Clash можно управлять через порт 9090</translation>
    </message>
    <message id="userAgent">
        <source>User-Agent</source>
        <translation>User-Agent</translation>
    </message>
    <message id="keepAliveIntervalDesc">
        <source>Tcp keep alive interval</source>
        <translation>Интервал TCP keep-alive</translation>
    </message>
    <message id="interval">
        <source>Interval</source>
        <translation>Интервал</translation>
    </message>
    <message id="seconds">
        <source>Seconds</source>
        <translation>Секунды</translation>
    </message>
    <message id="testUrl">
        <source>Test url</source>
        <translation>URL проверки</translation>
    </message>
    <message id="logLevel">
        <source>LogLevel</source>
        <translation>Уровень журнала</translation>
    </message>
    <message id="geodataLoader">
        <source>Geo Low Memory Mode</source>
        <translation>Экономный режим Geo</translation>
    </message>
    <message id="geodataLoaderDesc">
        <source>Enabling will use the Geo low memory loader</source>
        <translation>Если включено, используется экономный загрузчик Geo</translation>
    </message>
    <message id="system">
        <source>System</source>
        <translation>Система</translation>
    </message>
    <message id="dnsDesc">
        <source>Update DNS related settings</source>
        <translation>Изменение настроек DNS</translation>
    </message>
    <message id="dnsMode">
        <source>DNS mode</source>
        <translation>Режим DNS</translation>
    </message>
    <message id="status">
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message id="statusDesc">
        <source>System DNS will be used when turned off</source>
        <translation>Если выключено, используется системный DNS</translation>
    </message>
    <message id="appendSystemDns">
        <source>Append System DNS</source>
        <translation>Добавить системный DNS</translation>
    </message>
    <message id="appendSystemDnsTip">
        <source>Forcefully append system DNS to the configuration</source>
        <translation>Принудительно добавлять системный DNS в конфигурацию</translation>
    </message>
    <message id="defaultNameserver">
        <source>Default nameserver</source>
        <translation>DNS-сервер по умолчанию</translation>
    </message>
    <message id="defaultNameserverDesc">
        <source>For resolving DNS server</source>
        <translation>Для разрешения адресов DNS-серверов</translation>
    </message>
    <message id="nameserver">
        <source>Nameserver</source>
        <translation>DNS-сервер</translation>
    </message>
    <message id="nameserverDesc">
        <source>For resolving domain</source>
        <translation>Для разрешения доменов</translation>
    </message>
    <message id="nameserverPolicy">
        <source>Nameserver policy</source>
        <translation>Политика DNS-серверов</translation>
    </message>
    <message id="nameserverPolicyDesc">
        <source>Specify the corresponding nameserver policy</source>
        <translation>Задайте соответствующую политику DNS-серверов</translation>
    </message>
    <message id="proxyNameserver">
        <source>Proxy nameserver</source>
        <translation>DNS-сервер для прокси</translation>
    </message>
    <message id="proxyNameserverDesc">
        <source>Domain for resolving proxy nodes</source>
        <translation>Для разрешения доменов узлов прокси</translation>
    </message>
    <message id="fakeipFilter">
        <source>Fakeip filter</source>
        <translation>Фильтр Fake-IP</translation>
    </message>
    <message id="fakeipRange">
        <source>Fakeip range</source>
        <translation>Диапазон Fake-IP</translation>
    </message>
    <message id="fallback">
        <source>Fallback</source>
        <translation>Резервный DNS</translation>
    </message>
    <message id="fallbackDesc">
        <source>Generally use offshore DNS</source>
        <translation>Обычно используется зарубежный DNS</translation>
    </message>
    <message id="fallbackFilter">
        <source>Fallback filter</source>
        <translation>Фильтр резервного DNS</translation>
    </message>
    <message id="useHosts">
        <source>Use hosts</source>
        <translation>Использовать hosts</translation>
    </message>
    <message id="useSystemHosts">
        <source>Use system hosts</source>
        <translation>Использовать системный hosts</translation>
    </message>
    <message id="hostsDesc">
        <source>Add Hosts</source>
        <translation>Добавить hosts</translation>
    </message>
    <message id="respectRules">
        <source>Respect rules</source>
        <translation>Соблюдать правила</translation>
    </message>
    <message id="respectRulesDesc">
        <source>DNS connections follow the routing rules, proxy-server-nameserver needs to be configured</source>
        <translation>DNS-соединения следуют правилам маршрутизации, требуется настроить proxy-server-nameserver</translation>
    </message>
    <message id="preferH3Desc">
        <source>Prioritize the use of DOH's http/3</source>
        <translation>Предпочитать HTTP/3 для DoH</translation>
    </message>
    <message id="overrideDns">
        <source>Override Dns</source>
        <translation>Переопределить DNS</translation>
    </message>
    <message id="overrideDnsDesc">
        <source>Turning it on will override the DNS options in the profile</source>
        <translation>Если включено, настройки DNS профиля будут переопределены</translation>
    </message>
    <message id="listen">
        <source>Listen</source>
        <translation>Прослушивание</translation>
    </message>
    <message id="ipcidr">
        <source>Ipcidr</source>
        <translation>IP CIDR</translation>
    </message>
    <message id="domain">
        <source>Domain</source>
        <translation>Домен</translation>
    </message>
    <message id="geoipCode">
        <source>Geoip code</source>
        <translation>Код GeoIP</translation>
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
        <translation>Добавить SSID</translation>
    </message>
    <message id="editSsid">
        <source>Edit SSID</source>
        <translation>Изменить SSID</translation>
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
        <translation>Автообновление</translation>
    </message>
    <message id="geoAutoUpdateInterval">
        <source>Auto Update Interval</source>
        <translation>Интервал автообновления</translation>
    </message>
    <message id="geoAutoUpdateIntervalTip">
        <source>Auto update interval must be greater than 0</source>
        <translation>Интервал автообновления должен быть больше 0</translation>
    </message>
    <message id="geoOptions">
        <source>Geo Options</source>
        <translation>Параметры Geo</translation>
    </message>
    <message id="geoResources">
        <source>Geo Resources</source>
        <translation>Ресурсы Geo</translation>
    </message>
    <message id="hours">
        <source>hours</source>
        <translation>часов</translation>
    </message>
    <message id="theme">
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message id="themeDesc">
        <source>Set dark mode,adjust the color</source>
        <translation>Тёмный режим и настройка цветов</translation>
    </message>
    <message id="themeColor">
        <source>Theme color</source>
        <translation>Цвет темы</translation>
    </message>
    <message id="themeMode">
        <source>Theme mode</source>
        <translation>Режим темы</translation>
    </message>
    <message id="light">
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message id="dark">
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message id="colorSchemes">
        <source>Color schemes</source>
        <translation>Цветовые схемы</translation>
    </message>
    <message id="palette">
        <source>Palette</source>
        <translation>Палитра</translation>
    </message>
    <message id="pureBlackMode">
        <source>Pure black mode</source>
        <translation>Чисто-чёрный режим</translation>
    </message>
    <message id="textScale">
        <source>Text Scaling</source>
        <translation>Масштаб текста</translation>
    </message>
    <message id="hue">
        <source>Hue</source>
        <translation>Оттенок</translation>
    </message>
    <message id="chroma">
        <source>Chroma</source>
        <translation>Насыщенность</translation>
    </message>
    <message id="tonalSpotScheme">
        <source>TonalSpot</source>
        <translation>Тональный акцент</translation>
    </message>
    <message id="fidelityScheme">
        <source>Fidelity</source>
        <translation>Точная передача</translation>
    </message>
    <message id="monochromeScheme">
        <source>Monochrome</source>
        <translation>Монохромная</translation>
    </message>
    <message id="neutralScheme">
        <source>Neutral</source>
        <translation>Нейтральная</translation>
    </message>
    <message id="vibrantScheme">
        <source>Vibrant</source>
        <translation>Яркая</translation>
    </message>
    <message id="expressiveScheme">
        <source>Expressive</source>
        <translation>Выразительная</translation>
    </message>
    <message id="contentScheme">
        <source>Content</source>
        <translation>Контентная тема</translation>
    </message>
    <message id="rainbowScheme">
        <source>Rainbow</source>
        <translation>Радужная</translation>
    </message>
    <message id="fruitSaladScheme">
        <source>FruitSalad</source>
        <translation>Фруктовый салат</translation>
    </message>
    <message id="hotkeyManagement">
        <source>Hotkey Management</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message id="hotkeyManagementDesc">
        <source>Use keyboard to control applications</source>
        <translation>Управление приложением с клавиатуры</translation>
    </message>
    <message id="hotkeyConflict">
        <source>Hotkey conflict</source>
        <translation>Конфликт горячих клавиш</translation>
    </message>
    <message id="inputCorrectHotkey">
        <source>Please enter the correct hotkey</source>
        <translation>Введите правильное сочетание клавиш</translation>
    </message>
    <message id="pressKeyboard">
        <source>Please press the keyboard.</source>
        <translation>Нажмите клавиши.</translation>
    </message>
    <message id="hotKeysUnavailable">
        <source>Global hotkeys are not available in this session (Wayland). They are kept and work when you sign in with an X11 session.</source>
        <translation>В этом сеансе (Wayland) глобальные сочетания клавиш недоступны. Они сохраняются и работают в сеансе X11.</translation>
    </message>
    <message id="noHotKey">
        <source>No HotKey</source>
        <translation>Нет сочетания</translation>
    </message>
    <message id="action_start">
        <source>Start/Stop</source>
        <translation>Запуск/остановка</translation>
    </message>
    <message id="action_view">
        <source>Show/Hide</source>
        <translation>Показать/скрыть</translation>
    </message>
    <message id="action_mode">
        <source>Switch mode</source>
        <translation>Сменить режим</translation>
    </message>
    <message id="action_proxy">
        <source>System proxy</source>
        <translation>Системный прокси</translation>
    </message>
    <message id="action_tun">
        <source>TUN</source>
        <translation>TUN</translation>
    </message>
    <message id="backup">
        <source>Backup</source>
        <translation>Резервное копирование</translation>
    </message>
    <message id="backupAndRestore">
        <source>Backup and Restore</source>
        <translation>Резервное копирование и восстановление</translation>
    </message>
    <message id="backupAndRestoreDesc">
        <source>Sync data via WebDAV or files</source>
        <translation>Синхронизация данных через WebDAV или файлы</translation>
    </message>
    <message id="backupSuccess">
        <source>Backup success</source>
        <translation>Резервная копия создана</translation>
    </message>
    <message id="restore">
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message id="restoreAllData">
        <source>Restore all data</source>
        <translation>Восстановить все данные</translation>
    </message>
    <message id="restoreException">
        <source>Recovery exception</source>
        <translation>Ошибка восстановления</translation>
    </message>
    <message id="restoreFromFileDesc">
        <source>Restore data via file</source>
        <translation>Восстановить данные из файла</translation>
    </message>
    <message id="restoreFromWebDAVDesc">
        <source>Restore data via WebDAV</source>
        <translation>Восстановить данные из WebDAV</translation>
    </message>
    <message id="restoreOnlyConfig">
        <source>Restore configuration files only</source>
        <translation>Восстановить только файлы конфигурации</translation>
    </message>
    <message id="restoreStrategy">
        <source>Restore strategy</source>
        <translation>Способ восстановления</translation>
    </message>
    <message id="restoreStrategy_compatible">
        <source>Compatible</source>
        <translation>Совместимый</translation>
    </message>
    <message id="restoreStrategy_override">
        <source>Override</source>
        <translation>Перезаписать</translation>
    </message>
    <message id="restoreSuccess">
        <source>Restore success</source>
        <translation>Восстановление завершено</translation>
    </message>
    <message id="webDAVConfiguration">
        <source>WebDAV configuration</source>
        <translation>Настройка WebDAV</translation>
    </message>
    <message id="address">
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message id="addressHelp">
        <source>WebDAV server address</source>
        <translation>Адрес сервера WebDAV</translation>
    </message>
    <message id="addressTip">
        <source>Please enter a valid WebDAV address</source>
        <translation>Введите корректный адрес WebDAV</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message id="bind">
        <source>Bind</source>
        <translation>Привязать</translation>
    </message>
    <message id="pleaseBindWebDAV">
        <source>Please bind WebDAV</source>
        <translation>Привяжите WebDAV</translation>
    </message>
    <message id="connectivity">
        <source>Connectivity：</source>
        <translation>Связь：</translation>
    </message>
    <message id="local">
        <source>Local</source>
        <translation>Локально</translation>
    </message>
    <message id="localBackupDesc">
        <source>Backup local data to local</source>
        <translation>Сохранить резервную копию данных на этом устройстве</translation>
    </message>
    <message id="remote">
        <source>Remote</source>
        <translation>Удалённо</translation>
    </message>
    <message id="remoteBackupDesc">
        <source>Backup local data to WebDAV</source>
        <translation>Сохранить резервную копию данных в WebDAV</translation>
    </message>
    <message id="invalidBackupFile">
        <source>Invalid backup file</source>
        <translation>Недопустимый файл резервной копии</translation>
    </message>
    <message id="about">
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message id="core">
        <source>Core</source>
        <translation>Ядро</translation>
    </message>
    <message id="project">
        <source>Project</source>
        <translation>Проект</translation>
    </message>
    <message id="otherContributors">
        <source>Other contributors</source>
        <translation>Другие участники</translation>
    </message>
    <message id="desc">
        <source>A desktop proxy client for Clash-format profiles: simple to use, open source and free of ads.</source>
        <translation>Настольный прокси-клиент для профилей в формате Clash: простой, с открытым исходным кодом и без рекламы.</translation>
    </message>
    <message id="disclaimer">
        <source>Disclaimer</source>
        <translation>Отказ от ответственности</translation>
    </message>
    <message id="disclaimerDesc">
        <source>This software is provided for non-commercial use only, such as study and research. Commercial use of it is prohibited, and no commercial activity is connected with it.</source>
        <translation>Эта программа предназначена только для некоммерческого использования, например для обучения и исследований. Коммерческое использование запрещено, и программа не связана ни с какой коммерческой деятельностью.</translation>
    </message>
    <message id="checkUpdate">
        <source>Check for updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message id="checkUpdateError">
        <source>The current application is already the latest version</source>
        <translation>У вас уже установлена последняя версия</translation>
    </message>
    <message id="discoverNewVersion">
        <source>Discover the new version</source>
        <translation>Доступна новая версия</translation>
    </message>
    <message id="goDownload">
        <source>Go to download</source>
        <translation>Перейти к загрузке</translation>
    </message>
    <message id="noLongerRemind">
        <source>Don't remind again</source>
        <translation>Больше не напоминать</translation>
    </message>
    <message id="developerModeEnableTip">
        <source>Developer mode is enabled.</source>
        <translation>Режим разработчика включён.</translation>
    </message>
    <message id="developerMode">
        <source>Developer mode</source>
        <translation>Режим разработчика</translation>
    </message>
    <message id="clearData">
        <source>Clear Data</source>
        <translation>Очистить данные</translation>
    </message>
    <message id="confirmClearAllData">
        <source>Are you sure you want to clear all data?</source>
        <translation>Вы уверены, что хотите удалить все данные?</translation>
    </message>
    <message id="crashTest">
        <source>Crash test</source>
        <translation>Тест сбоя</translation>
    </message>
    <message id="confirmForceCrashCore">
        <source>Are you sure you want to force crash the core?</source>
        <translation>Вы уверены, что хотите принудительно вызвать сбой ядра?</translation>
    </message>
    <message id="logsTest">
        <source>Logs test</source>
        <translation>Тест журнала</translation>
    </message>
    <message id="messageTest">
        <source>Message test</source>
        <translation>Тест сообщений</translation>
    </message>
    <message id="messageTestTip">
        <source>This is a message.</source>
        <translation>Это тестовое сообщение.</translation>
    </message>
    <message id="pruneCache">
        <source>Prune cache</source>
        <translation>Очистить кэш</translation>
    </message>
    <message id="loopback">
        <source>Loopback unlock tool</source>
        <translation>Снятие ограничения loopback</translation>
    </message>
    <message id="loopbackDesc">
        <source>Used for UWP loopback unlocking</source>
        <translation>Снимает ограничение loopback для приложений UWP</translation>
    </message>
    <message id="cacheCorrupt">
        <source>The cache is corrupt. Do you want to clear it?</source>
        <translation>Кэш повреждён. Очистить его?</translation>
    </message>
    <message id="copy">
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message id="cut">
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message id="paste">
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message id="undo">
        <source>undo</source>
        <translation>отменить</translation>
    </message>
    <message id="redo">
        <source>redo</source>
        <translation>повторить</translation>
    </message>
    <message id="import">
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message id="importFile">
        <source>Import from file</source>
        <translation>Импорт из файла</translation>
    </message>
    <message id="importUrl">
        <source>Import from URL</source>
        <translation>Импорт по URL</translation>
    </message>
    <message id="externalFetch">
        <source>External fetch</source>
        <translation>Внешняя загрузка</translation>
    </message>
    <message id="unnamed">
        <source>Unnamed</source>
        <translation>Без названия</translation>
    </message>
    <message id="networkException">
        <source>Network exception, please check your connection and try again</source>
        <translation>Ошибка сети. Проверьте подключение и повторите попытку</translation>
    </message>
    <message id="unknownNetworkError">
        <source>Unknown network error</source>
        <translation>Неизвестная ошибка сети</translation>
    </message>
    <message id="justNow">
        <source>Just now</source>
        <translation>Только что</translation>
    </message>
    <message id="accessControl">
        <source>AccessControl</source>
        <translation>Контроль доступа</translation>
    </message>
    <message id="accessControlAllowDesc">
        <source>Only allow selected app to enter VPN</source>
        <translation>Только выбранные приложения используют VPN</translation>
    </message>
    <message id="accessControlDesc">
        <source>Configure application access proxy</source>
        <translation>Настройка доступа приложений к прокси</translation>
    </message>
    <message id="accessControlNotAllowDesc">
        <source>The selected application will be excluded from VPN</source>
        <translation>Выбранные приложения будут исключены из VPN</translation>
    </message>
    <message id="accessControlSettings">
        <source>Access Control Settings</source>
        <translation>Настройки контроля доступа</translation>
    </message>
    <message id="allowBypass">
        <source>Allow applications to bypass VPN</source>
        <translation>Разрешить приложениям обходить VPN</translation>
    </message>
    <message id="allowBypassDesc">
        <source>Some apps can bypass VPN when turned on</source>
        <translation>Если включено, некоторые приложения смогут обходить VPN</translation>
    </message>
    <message id="app">
        <source>App</source>
        <translation>Приложение</translation>
    </message>
    <message id="appAccessControl">
        <source>App access control</source>
        <translation>Контроль доступа приложений</translation>
    </message>
    <message id="authorized">
        <source>Authorized</source>
        <translation>Разрешено</translation>
    </message>
    <message id="autoSetSystemDns">
        <source>Auto set system DNS</source>
        <translation>Автоматически задавать системный DNS</translation>
    </message>
    <message id="batteryOptimizationDesc">
        <source>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</source>
        <translation>To ensure background operation, please disable battery optimization for this app. Tap to go to settings.</translation>
    </message>
    <message id="batteryOptimizationStatusTip">
        <source>Affected by the system, this status may not always be accurate.</source>
        <translation>Из-за особенностей системы это состояние не всегда точно.</translation>
    </message>
    <message id="blacklistMode">
        <source>Blacklist mode</source>
        <translation>Режим чёрного списка</translation>
    </message>
    <message id="cancelSelectAll">
        <source>Cancel select all</source>
        <translation>Снять выделение</translation>
    </message>
    <message id="clipboardExport">
        <source>Export clipboard</source>
        <translation>Экспорт в буфер обмена</translation>
    </message>
    <message id="clipboardImport">
        <source>Clipboard import</source>
        <translation>Импорт из буфера обмена</translation>
    </message>
    <message id="color">
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message id="columns">
        <source>Columns</source>
        <translation>Столбцы</translation>
    </message>
    <message id="compatible">
        <source>Compatibility mode</source>
        <translation>Режим совместимости</translation>
    </message>
    <message id="country">
        <source>Country</source>
        <translation>Страна</translation>
    </message>
    <message id="crashlytics">
        <source>Crash Analysis</source>
        <translation>Анализ сбоев</translation>
    </message>
    <message id="crashlyticsTip">
        <source>When enabled, automatically uploads crash logs without sensitive information when the app crashes</source>
        <translation>Если включено, при сбое приложения автоматически отправляется журнал сбоя без конфиденциальных данных</translation>
    </message>
    <message id="create">
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message id="dataCollectionContent">
        <source>This app uses Firebase Crashlytics to collect crash information to improve app stability.
The collected data includes device information and crash details, but does not contain personal sensitive data.
You can disable this feature in settings.</source>
        <translation>Это приложение использует Firebase Crashlytics для сбора сведений о сбоях, чтобы повысить стабильность.
Собираемые данные включают сведения об устройстве и подробности сбоев, но не содержат личных конфиденциальных данных.
Эту функцию можно отключить в настройках.</translation>
    </message>
    <message id="dataCollectionTip">
        <source>Data Collection Notice</source>
        <translation>Уведомление о сборе данных</translation>
    </message>
    <message id="dnsHijacking">
        <source>DNS hijacking</source>
        <translation>Перехват DNS</translation>
    </message>
    <message id="entries">
        <source> entries</source>
        <translation> записей</translation>
    </message>
    <message id="exclude">
        <source>Hidden from recent tasks</source>
        <translation>Скрывать из недавних задач</translation>
    </message>
    <message id="excludeDesc">
        <source>When the app is in the background, the app is hidden from the recent task</source>
        <translation>Когда приложение работает в фоне, оно скрыто из списка недавних задач</translation>
    </message>
    <message id="fontFamily">
        <source>FontFamily</source>
        <translation>Шрифт</translation>
    </message>
    <message id="ignoreBatteryOptimization">
        <source>Ignore Battery Optimization</source>
        <translation>Ignore Battery Optimization</translation>
    </message>
    <message id="init">
        <source>Init</source>
        <translation>Инициализация</translation>
    </message>
    <message id="intelligentSelected">
        <source>Intelligent selection</source>
        <translation>Умный выбор</translation>
    </message>
    <message id="internet">
        <source>Internet</source>
        <translation>Интернет</translation>
    </message>
    <message id="ipv6InboundDesc">
        <source>Allow IPv6 inbound</source>
        <translation>Разрешить входящие подключения по IPv6</translation>
    </message>
    <message id="loadTest">
        <source>Load test</source>
        <translation>Тест загрузки</translation>
    </message>
    <message id="loading">
        <source>Loading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message id="locationPermission">
        <source>Location Permission</source>
        <translation>Location Permission</translation>
    </message>
    <message id="locationPermissionDeniedMessage">
        <source>Location permission was denied, so the current Wi-Fi name cannot be obtained. Please open location permission manually in system settings.</source>
        <translation>Доступ к геолокации запрещён, поэтому имя текущей сети Wi-Fi получить нельзя. Разрешите доступ к геолокации вручную в настройках системы.</translation>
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
        <translation>Журнал</translation>
    </message>
    <message id="mode">
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message id="noNetworkApp">
        <source>No network APP</source>
        <translation>Приложения без доступа к сети</translation>
    </message>
    <message id="pleaseInputAdminPassword">
        <source>Please enter the admin password</source>
        <translation>Введите пароль администратора</translation>
    </message>
    <message id="rename">
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message id="restart">
        <source>Restart</source>
        <translation>Перезапустить</translation>
    </message>
    <message id="routeAddress">
        <source>Route address</source>
        <translation>Адреса маршрутов</translation>
    </message>
    <message id="routeAddressDesc">
        <source>Config listen route address</source>
        <translation>Настройка прослушиваемых адресов маршрутов</translation>
    </message>
    <message id="routeMode">
        <source>Route mode</source>
        <translation>Режим маршрутизации</translation>
    </message>
    <message id="routeMode_bypassPrivate">
        <source>Bypass private route address</source>
        <translation>Обходить частные адреса</translation>
    </message>
    <message id="routeMode_config">
        <source>Use config</source>
        <translation>Использовать конфигурацию</translation>
    </message>
    <message id="selected">
        <source>Selected</source>
        <translation>Выбрано</translation>
    </message>
    <message id="speedStatistics">
        <source>Speed statistics</source>
        <translation>Статистика скорости</translation>
    </message>
    <message id="startVpn">
        <source>Starting VPN...</source>
        <translation>Запуск VPN...</translation>
    </message>
    <message id="stopVpn">
        <source>Stopping VPN...</source>
        <translation>Остановка VPN...</translation>
    </message>
    <message id="systemApp">
        <source>System APP</source>
        <translation>Системные приложения</translation>
    </message>
    <message id="tapToAuthorize">
        <source>Click to authorize</source>
        <translation>Нажмите, чтобы разрешить</translation>
    </message>
    <message id="time">
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message id="timeout">
        <source>Timeout</source>
        <translation>Тайм-аут</translation>
    </message>
    <message id="toggle">
        <source>Toggle</source>
        <translation>Переключить</translation>
    </message>
    <message id="turnOff">
        <source>Turn Off</source>
        <translation>Выключить</translation>
    </message>
    <message id="turnOn">
        <source>Turn On</source>
        <translation>Включить</translation>
    </message>
    <message id="unknown">
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message id="view">
        <source>View</source>
        <translation>Просмотр</translation>
    </message>
    <message id="vpnConfigChangeDetected">
        <source>VPN configuration change detected</source>
        <translation>Обнаружено изменение конфигурации VPN</translation>
    </message>
    <message id="vpnTip">
        <source>Changes take effect after restarting the VPN</source>
        <translation>Изменения вступят в силу после перезапуска VPN</translation>
    </message>
    <message id="whitelistMode">
        <source>Whitelist mode</source>
        <translation>Режим белого списка</translation>
    </message>
    <message id="daysAgo" numerus="yes">
        <source>%n days ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n день назад</numerusform>
            <numerusform>%n дня назад</numerusform>
            <numerusform>%n дней назад</numerusform>
        </translation>
    </message>
    <message id="deleteMultipTip">
        <source>Are you sure you want to delete the selected %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Вы уверены, что хотите удалить выбранные %1?</translation>
    </message>
    <message id="deleteTip">
        <source>Are you sure you want to delete the current %1?</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Вы уверены, что хотите удалить текущий %1?</translation>
    </message>
    <message id="details">
        <source>%1 details</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Детали %1</translation>
    </message>
    <message id="emptyTip">
        <source>%1 cannot be empty</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 не может быть пустым</translation>
    </message>
    <message id="entriesCount">
        <source>%1 entries</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 записей</translation>
    </message>
    <message id="existsTip">
        <source>Current %1 already exists</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>Текущий %1 уже существует</translation>
    </message>
    <message id="geoSkipped">
        <source>%1 skipped</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 пропущено</translation>
    </message>
    <message id="geoUpdated">
        <source>%1 updated</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 обновлено</translation>
    </message>
    <message id="geoUpdating">
        <source>Updating %1...</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>Обновление %1...</translation>
    </message>
    <message id="hostedCommissionRecordCount">
        <source>%1 records</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>Всего записей: %1</translation>
    </message>
    <message id="hostedPeopleCount">
        <source>%1 people</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 чел.</translation>
    </message>
    <message id="hostedPlanCapacityLeft">
        <source>Only %1 left</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>Осталось: %1</translation>
    </message>
    <message id="hostedPlanDevices">
        <source>%1 devices</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>Устройств: %1</translation>
    </message>
    <message id="hostedPlanSpeed">
        <source>%1 Mbps</source>
        <extracomment>%1: the speed in Mbps</extracomment>
        <translation>%1 Мбит/с</translation>
    </message>
    <message id="hostedPlanTraffic">
        <source>%1 GB traffic</source>
        <extracomment>%1: the traffic in GB</extracomment>
        <translation>%1 ГБ трафика</translation>
    </message>
    <message id="hostedProxyPortInUse">
        <source>Port %1 is already in use. Choose another port.</source>
        <extracomment>%1: a port number</extracomment>
        <translation>Порт %1 уже используется. Выберите другой порт.</translation>
    </message>
    <message id="hostedUseAccountProfile">
        <source>The profile “%1” is in use instead of your account's subscription. Switch to your account's subscription?</source>
        <extracomment>%1: the label of the profile in use</extracomment>
        <translation>Сейчас используется профиль «%1», а не подписка вашей учётной записи. Переключиться на подписку учётной записи?</translation>
    </message>
    <message id="hoursAgo" numerus="yes">
        <source>%n hours ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n час назад</numerusform>
            <numerusform>%n часа назад</numerusform>
            <numerusform>%n часов назад</numerusform>
        </translation>
    </message>
    <message id="hoursCount">
        <source>%1 hours</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 часов</translation>
    </message>
    <message id="invalidPolicy">
        <source>%1 is an invalid policy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 является недопустимой политикой</translation>
    </message>
    <message id="invalidProxy">
        <source>%1 is an invalid proxy</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 является недопустимым прокси</translation>
    </message>
    <message id="invalidProxyProvider">
        <source>%1 is an invalid proxy provider</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 является недопустимым провайдером прокси</translation>
    </message>
    <message id="invalidSubRule">
        <source>%1 is an invalid SUB_RULE</source>
        <extracomment>%1: a name from the data</extracomment>
        <translation>%1 является недопустимым подправилом</translation>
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
            <numerusform>%n минута назад</numerusform>
            <numerusform>%n минуты назад</numerusform>
            <numerusform>%n минут назад</numerusform>
        </translation>
    </message>
    <message id="monthsAgo" numerus="yes">
        <source>%n months ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n месяц назад</numerusform>
            <numerusform>%n месяца назад</numerusform>
            <numerusform>%n месяцев назад</numerusform>
        </translation>
    </message>
    <message id="nullTip">
        <source>No %1 yet</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 пока отсутствуют</translation>
    </message>
    <message id="numberTip">
        <source>%1 must be a number</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 должно быть числом</translation>
    </message>
    <message id="portTip">
        <source>%1 must be between 1024 and 49151</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 должен быть числом от 1024 до 49151</translation>
    </message>
    <message id="secondsCount">
        <source>%1 seconds</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>%1 секунд</translation>
    </message>
    <message id="selectedCountTitle">
        <source>%1 items have been selected</source>
        <extracomment>%1: a whole number</extracomment>
        <translation>Выбрано %1 элементов</translation>
    </message>
    <message id="urlTip">
        <source>%1 must be a url</source>
        <extracomment>%1: the name of a field or kind of item, itself a text of this catalogue</extracomment>
        <translation>%1 должен быть URL</translation>
    </message>
    <message id="yearsAgo" numerus="yes">
        <source>%n years ago</source>
        <extracomment>%n: a whole number</extracomment>
        <translation>
            <numerusform>%n год назад</numerusform>
            <numerusform>%n года назад</numerusform>
            <numerusform>%n лет назад</numerusform>
        </translation>
    </message>
    <message id="hostedTrafficResetsPeriodically">
        <source>Traffic resets automatically each cycle</source>
        <translation>Трафик обновляется автоматически каждый период</translation>
    </message>
    <message id="hostedTrafficResetsInDays">
        <source>Traffic resets in %1 days</source>
        <extracomment>%1: the days until the reset</extracomment>
        <translation>Трафик обновится через %1 дн.</translation>
    </message>
    <message id="hostedAccountSuspended">
        <source>This account has been suspended</source>
        <translation>Этот аккаунт заблокирован</translation>
    </message>
    <message id="hostedPlanExpired">
        <source>Plan expired</source>
        <translation>Срок тарифа истёк</translation>
    </message>
    <message id="hostedPlanDepleted">
        <source>Plan traffic used up</source>
        <translation>Трафик тарифа исчерпан</translation>
    </message>
    <message id="hostedLater">
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message id="hostedAccountUnavailable">
        <source>Account unavailable</source>
        <translation>Аккаунт недоступен</translation>
    </message>
    <message id="hostedGotIt">
        <source>Got it</source>
        <translation>Понятно</translation>
    </message>
    <message id="hostedNoActivePlan">
        <source>No active plan</source>
        <translation>Нет активного тарифа</translation>
    </message>
    <message id="hostedNoActivePlanMessage">
        <source>This account has no active plan. Buy a plan before connecting.</source>
        <translation>У этого аккаунта нет активного тарифа. Купите тариф, чтобы подключиться.</translation>
    </message>
    <message id="hostedPlanExpiredMessage">
        <source>Your plan has expired. Renew it to continue.</source>
        <translation>Срок тарифа истёк. Продлите его, чтобы продолжить.</translation>
    </message>
    <message id="hostedPlanDepletedMessage">
        <source>Your plan's traffic is used up. Buy or renew a plan to continue.</source>
        <translation>Трафик тарифа исчерпан. Купите или продлите тариф, чтобы продолжить.</translation>
    </message>
    <message id="hostedPlanUnavailable">
        <source>Plan unavailable</source>
        <translation>Тариф недоступен</translation>
    </message>
    <message id="hostedPlanUnavailableMessage">
        <source>Your plan is unavailable right now. Buy or renew a plan and try again.</source>
        <translation>Тариф сейчас недоступен. Купите или продлите тариф и повторите попытку.</translation>
    </message>
    <message id="hostedTrafficResetPack">
        <source>Traffic reset pack</source>
        <translation>Пакет сброса трафика</translation>
    </message>
    <message id="hostedTrafficReset">
        <source>Traffic reset</source>
        <translation>Сброс трафика</translation>
    </message>
    <message id="hostedPaymentConfirmedActivating">
        <source>Payment confirmed. Your plan is being activated</source>
        <translation>Оплата подтверждена. Тариф подключается</translation>
    </message>
    <message id="hostedOrderCancelled">
        <source>Order cancelled</source>
        <translation>Заказ отменён</translation>
    </message>
    <message id="hostedOrderOffset">
        <source>The order was offset by a new order</source>
        <translation>Заказ зачтён в счёт нового заказа</translation>
    </message>
    <message id="hostedPaymentNotDetected">
        <source>No payment detected yet. Complete the payment and try again</source>
        <translation>Оплата пока не обнаружена. Завершите оплату и повторите попытку</translation>
    </message>
    <message id="hostedPlanNumber">
        <source>Plan #%1</source>
        <extracomment>%1: the plan's number</extracomment>
        <translation>Тариф №%1</translation>
    </message>
    <message id="hostedOrderPending">
        <source>Pending payment</source>
        <translation>Ожидает оплаты</translation>
    </message>
    <message id="hostedOrderActivating">
        <source>Activating</source>
        <translation>Подключается</translation>
    </message>
    <message id="hostedOrderStatusCancelled">
        <source>Cancelled</source>
        <translation>Отменён</translation>
    </message>
    <message id="hostedOrderCompleted">
        <source>Completed</source>
        <translation>Выполнен</translation>
    </message>
    <message id="hostedOrderStatusOffset">
        <source>Offset</source>
        <translation>Зачтён</translation>
    </message>
    <message id="hostedOrderUnknownStatus">
        <source>Unknown status</source>
        <translation>Неизвестный статус</translation>
    </message>
    <message id="hostedErrorCopiedSendToSupport">
        <source>Error details copied. Please send them to support</source>
        <translation>Сведения об ошибке скопированы. Отправьте их в поддержку</translation>
    </message>
    <message id="hostedConsentRequired">
        <source>Please read and accept the data collection notice first</source>
        <translation>Сначала прочитайте уведомление о сборе данных и примите его</translation>
    </message>
    <message id="hostedRestoringSession">
        <source>Restoring your last sign-in…</source>
        <translation>Восстановление последнего входа…</translation>
    </message>
    <message id="hostedSignOutTitle">
        <source>Sign out</source>
        <translation>Выход</translation>
    </message>
    <message id="hostedSignOutQuestion">
        <source>Sign out of this account?</source>
        <translation>Выйти из этого аккаунта?</translation>
    </message>
    <message id="hostedSignOutCleanupFailed">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system's VPN settings</source>
        <translation>Вы вышли, но VPN или системный прокси не удалось отключить. Проверьте настройки VPN системы</translation>
    </message>
    <message id="hostedSignOutCleanupFailedDesktop">
        <source>Signed out, but the VPN or system proxy could not be cleared. Check your system settings</source>
        <translation>Вы вышли, но VPN или системный прокси не удалось отключить. Проверьте настройки системы</translation>
    </message>
    <message id="hostedErrMissingCredential">
        <source>Signed in, but the service returned no sign-in credential. Please try again later.</source>
        <translation>Вход выполнен, но сервис не вернул данные для входа. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrRecordFormat">
        <source>The service returned data in the wrong format. Please try again later.</source>
        <translation>Сервис вернул данные в неверном формате. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrNoInAppOrders">
        <source>This service does not support ordering in the app.</source>
        <translation>Этот сервис не поддерживает заказы в приложении.</translation>
    </message>
    <message id="hostedErrInvalidRenewal">
        <source>The service returned an invalid renewal credential. Please sign in again and retry.</source>
        <translation>Сервис вернул недействительные данные для продления. Войдите снова и повторите попытку.</translation>
    </message>
    <message id="hostedErrOrderMissing">
        <source>The order failed: the service returned no order details.</source>
        <translation>Не удалось оформить заказ: сервис не вернул данные заказа.</translation>
    </message>
    <message id="hostedErrInvalidSignInLink">
        <source>The service returned an invalid sign-in link. Please try again later.</source>
        <translation>Сервис вернул недействительную ссылку для входа. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrAbnormalAnswer">
        <source>The service gave an unexpected answer. Please try again later.</source>
        <translation>Сервис ответил неожиданно. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrUnexpectedShape">
        <source>The service returned data in an invalid format. Please try again later.</source>
        <translation>Сервис вернул данные в недопустимом формате. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrRequestFailed">
        <source>The service request failed. Please try again later.</source>
        <translation>Запрос к сервису не выполнен. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrNotRegistered">
        <source>Account not registered</source>
        <translation>Аккаунт не зарегистрирован</translation>
    </message>
    <message id="hostedErrWrongPassword">
        <source>Wrong password</source>
        <translation>Неверный пароль</translation>
    </message>
    <message id="hostedErrWrongCredentials">
        <source>Wrong e-mail or password</source>
        <translation>Неверный e-mail или пароль</translation>
    </message>
    <message id="hostedErrUnavailable">
        <source>The service is temporarily unavailable. Please try again later.</source>
        <translation>Сервис временно недоступен. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrBadSubmission">
        <source>The submitted information is incorrect. Please check it and try again.</source>
        <translation>Отправленные данные неверны. Проверьте их и повторите попытку.</translation>
    </message>
    <message id="hostedErrNoEndpoint">
        <source>The requested service interface does not exist. Please try again later.</source>
        <translation>Запрошенный интерфейс сервиса не существует. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrTimeout">
        <source>The service did not answer in time. Check your network and try again.</source>
        <translation>Сервис не ответил вовремя. Проверьте сеть и повторите попытку.</translation>
    </message>
    <message id="hostedErrAllRoutesDown">
        <source>Neither the service nor the built-in network is available. Please try again later</source>
        <translation>Недоступны ни сервис, ни встроенная сеть. Повторите попытку позже</translation>
    </message>
    <message id="hostedErrGatewaysFailed">
        <source>Gateway polling failed. Please try again later</source>
        <translation>Не удалось опросить шлюзы. Повторите попытку позже</translation>
    </message>
    <message id="hostedErrCannotConnect">
        <source>Unable to reach the service. Check your network and try again.</source>
        <translation>Не удаётся связаться с сервисом. Проверьте сеть и повторите попытку.</translation>
    </message>
    <message id="hostedErrStateChanged">
        <source>The request's state has changed. Please refresh and try again.</source>
        <translation>Состояние запроса изменилось. Обновите и повторите попытку.</translation>
    </message>
    <message id="hostedErrTooManyRequests">
        <source>Too many requests. Please try again later.</source>
        <translation>Слишком много запросов. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrServerError">
        <source>The service returned an error. Please try again later.</source>
        <translation>Сервис вернул ошибку. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrCertificate">
        <source>The server's security certificate could not be verified. Please try again later.</source>
        <translation>Не удалось проверить сертификат безопасности сервера. Повторите попытку позже.</translation>
    </message>
    <message id="hostedErrCancelled">
        <source>The request was cancelled. Please try again.</source>
        <translation>Запрос отменён. Повторите попытку.</translation>
    </message>
    <message id="hostedErrInvalidAddress">
        <source>The service address is invalid. Please try again later.</source>
        <translation>Недействительный адрес сервиса. Повторите попытку позже.</translation>
    </message>
    <message id="hostedConsentVpnData">
        <source>VPN service data</source>
        <translation>Данные VPN-сервиса</translation>
    </message>
    <message id="hostedConsentLocalOnly">
        <source>Local only</source>
        <translation>Только на устройстве</translation>
    </message>
    <message id="hostedConsentVpnBrowsing">
        <source>Browsing history, visited domains and DNS queries</source>
        <translation>История просмотров, посещённые домены и DNS-запросы</translation>
    </message>
    <message id="hostedConsentVpnLogs">
        <source>Connection logs and connection time</source>
        <translation>Журналы и длительность подключений</translation>
    </message>
    <message id="hostedConsentVpnTraffic">
        <source>Upload and download statistics and usage</source>
        <translation>Статистика и объём входящего и исходящего трафика</translation>
    </message>
    <message id="hostedConsentVpnNodes">
        <source>Node list, delay test results and the selected node</source>
        <translation>Список узлов, результаты проверки задержки и выбранный узел</translation>
    </message>
    <message id="hostedConsentVpnNote">
        <source>This data stays on your device. The service does not receive, record or upload any of it.</source>
        <translation>Эти данные хранятся на вашем устройстве; сервис их не получает, не записывает и не выгружает.</translation>
    </message>
    <message id="hostedConsentCodeService">
        <source>Site code service</source>
        <translation>Сервис кодов сайта</translation>
    </message>
    <message id="hostedConsentCodeModeOnly">
        <source>Site code mode only</source>
        <translation>Только в режиме кода сайта</translation>
    </message>
    <message id="hostedConsentCodeUid">
        <source>Site code and device UID</source>
        <translation>Код сайта и UID устройства</translation>
    </message>
    <message id="hostedConsentCodeSite">
        <source>Site name and API address for the code</source>
        <translation>Название сайта и адрес API для кода</translation>
    </message>
    <message id="hostedConsentCodeApp">
        <source>App version, language preference, system platform and version</source>
        <translation>Версия приложения, язык, платформа и версия системы</translation>
    </message>
    <message id="hostedConsentCodeIp">
        <source>The IP address used when connecting to the server</source>
        <translation>IP-адрес при подключении к серверу</translation>
    </message>
    <message id="hostedConsentCodeNote">
        <source>Used to check that the code is valid, count the online devices for one code and find your site; never used to analyse your identity or browsing.</source>
        <translation>Используется, чтобы проверить код, посчитать устройства в сети с одним кодом и найти ваш сайт; не используется для анализа личности или действий в сети.</translation>
    </message>
    <message id="hostedConsentAccount">
        <source>Account</source>
        <translation>Аккаунт</translation>
    </message>
    <message id="hostedConsentAfterSignIn">
        <source>Only after you sign in</source>
        <translation>Только после входа</translation>
    </message>
    <message id="hostedConsentAccountCredentials">
        <source>E-mail, password, e-mail verification code, invitation code</source>
        <translation>E-mail, пароль, код подтверждения, код приглашения</translation>
    </message>
    <message id="hostedConsentAccountToken">
        <source>Account token (used for syncing after sign-in)</source>
        <translation>Токен аккаунта (для синхронизации после входа)</translation>
    </message>
    <message id="hostedConsentAccountNodes">
        <source>Node configuration (returned by the site's API)</source>
        <translation>Настройки узлов (от API сайта)</translation>
    </message>
    <message id="hostedConsentAccountNote">
        <source>Used for registration and sign-in, authentication, fetching node configuration and checking for updates. Passwords are encrypted in transit.</source>
        <translation>Используется для регистрации и входа, проверки подлинности, получения настроек узлов и проверки обновлений. Пароль шифруется при передаче.</translation>
    </message>
    <message id="hostedConsentChat">
        <source>Online support</source>
        <translation>Онлайн-поддержка</translation>
    </message>
    <message id="hostedConsentWhenOpened">
        <source>Only when you open it</source>
        <translation>Только когда вы её открываете</translation>
    </message>
    <message id="hostedConsentChatAccount">
        <source>Account e-mail and plan status for the support chat</source>
        <translation>E-mail аккаунта и статус тарифа для чата поддержки</translation>
    </message>
    <message id="hostedConsentChatClient">
        <source>Client brand and version</source>
        <translation>Бренд и версия клиента</translation>
    </message>
    <message id="hostedConsentChatNote">
        <source>Used only when you open online support and send a message; without opening it, no support request is made.</source>
        <translation>Используется, только когда вы открываете поддержку и отправляете сообщение; без этого запросов в поддержку нет.</translation>
    </message>
    <message id="hostedConsentIntro">
        <source>To provide your account, notifications and the VPN service, this app collects the information below. Necessary data is uploaded only after you explicitly agree.</source>
        <translation>Чтобы обеспечить работу аккаунта, уведомлений и VPN, приложение собирает сведения ниже. Необходимые данные выгружаются только после вашего явного согласия.</translation>
    </message>
    <message id="hostedConsentPromise">
        <source>Our promise</source>
        <translation>Наше обещание</translation>
    </message>
    <message id="hostedConsentPromiseText">
        <source>This app contains no third-party analytics, crash reporting or advertising SDK, collects no advertising identifiers such as IDFA or IDFV, and never sells, rents or shares personal data unrelated to this service. You can withdraw your consent on this page at any time.</source>
        <translation>В приложении нет сторонней аналитики, сбора сбоев или рекламных SDK; оно не собирает рекламные идентификаторы вроде IDFA / IDFV и не продаёт, не сдаёт в аренду и не передаёт третьим лицам личные данные, не связанные с сервисом. Согласие можно отозвать на этой странице в любой момент.</translation>
    </message>
    <message id="hostedConsentAccepted">
        <source>Agreed, continue</source>
        <translation>Согласие дано, продолжить</translation>
    </message>
    <message id="hostedConsentAccept">
        <source>Agree and continue</source>
        <translation>Согласиться и продолжить</translation>
    </message>
    <message id="hostedConsentRevoke">
        <source>Withdraw consent</source>
        <translation>Отозвать согласие</translation>
    </message>
    <message id="errorOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>Не удалось выполнить операцию. Повторите попытку позже</translation>
    </message>
    <message id="errorCannotReachServer">
        <source>Unable to reach the server. Check your network and try again</source>
        <translation>Не удаётся связаться с сервером. Проверьте сеть и повторите попытку</translation>
    </message>
    <message id="errorRequestTimedOut">
        <source>The network request timed out. Check your network and try again</source>
        <translation>Время ожидания сетевого запроса истекло. Проверьте сеть и повторите попытку</translation>
    </message>
    <message id="errorSessionExpired">
        <source>Your sign-in has expired. Please sign in again</source>
        <translation>Срок входа истёк. Войдите снова</translation>
    </message>
    <message id="errorVpnStartFailed">
        <source>VPN mode failed to start. Check system permissions or close other VPNs and try again</source>
        <translation>Не удалось включить режим VPN. Проверьте системные разрешения или закройте другие VPN и повторите попытку</translation>
    </message>
    <message id="errorSystemProxyStartFailed">
        <source>The system proxy failed to start. Check the proxy settings and try again</source>
        <translation>Не удалось включить системный прокси. Проверьте настройки прокси и повторите попытку</translation>
    </message>
    <message id="errorCoreNotReady">
        <source>The proxy core is not ready yet. Please try again later</source>
        <translation>Прокси-ядро ещё не готово. Повторите попытку позже</translation>
    </message>
    <message id="errorCoreOperationFailed">
        <source>The proxy core operation failed. Please try again later</source>
        <translation>Операция прокси-ядра не удалась. Повторите попытку позже</translation>
    </message>
    <message id="errorSystemProxyStillOn">
        <source>The system proxy is not off yet. Please try disconnecting again later</source>
        <translation>Системный прокси ещё не выключен. Повторите отключение позже</translation>
    </message>
    <message id="errorLocalProxyStillRunning">
        <source>The local proxy has not stopped yet. Please try disconnecting again later</source>
        <translation>Локальный прокси ещё не остановлен. Повторите отключение позже</translation>
    </message>
    <message id="hostedErrNoSubscriptionInfo">
        <source>This account has no usable subscription. Please buy or renew a plan.</source>
        <translation>У этого аккаунта нет доступной подписки. Купите или продлите тариф.</translation>
    </message>
    <message id="hostedErrBadSubscribeUrl">
        <source>The service returned an invalid subscription address. Please try again later.</source>
        <translation>Сервис вернул недействительный адрес подписки. Повторите попытку позже.</translation>
    </message>
    <message id="hostedOpen">
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message id="fatalRuntimeError">
        <source>Runtime error</source>
        <translation>Ошибка выполнения</translation>
    </message>
    <message id="fatalClientCrashed">
        <source>The client ran into an error and was kept from closing.</source>
        <translation>В клиенте произошла ошибка; его закрытие предотвращено.</translation>
    </message>
    <message id="fatalLogUnwritable">
        <source>The diagnostic log cannot be written right now. Please note the error ID below.</source>
        <translation>Журнал диагностики сейчас не записывается. Запишите номер ошибки ниже.</translation>
    </message>
    <message id="fatalAdvice">
        <source>Please close and reopen the client. If the problem persists, send the diagnostic log to support.</source>
        <translation>Закройте и снова откройте клиент. Если проблема не исчезнет, отправьте журнал диагностики в поддержку.</translation>
    </message>
    <message id="fatalErrorTextUnreadable">
        <source>The error's text cannot be read</source>
        <translation>Не удаётся прочитать текст ошибки</translation>
    </message>
    <message id="fatalCallStackUnreadable">
        <source>The call stack cannot be read</source>
        <translation>Не удаётся прочитать стек вызовов</translation>
    </message>
    <message id="hostedGatewayUnsupportedMethod">
        <source>Unsupported request method.</source>
        <translation>Неподдерживаемый метод запроса.</translation>
    </message>
    <message id="hostedGatewayInvalidPath">
        <source>Invalid request path.</source>
        <translation>Недопустимый путь запроса.</translation>
    </message>
    <message id="hostedGatewayInvalidRequestData">
        <source>Invalid request data format.</source>
        <translation>Недопустимый формат данных запроса.</translation>
    </message>
    <message id="hostedGatewayInvalidAddress">
        <source>Invalid service address.</source>
        <translation>Недопустимый адрес сервиса.</translation>
    </message>
    <message id="hostedGatewayUnreachable">
        <source>Unable to reach the service.</source>
        <translation>Не удаётся связаться с сервисом.</translation>
    </message>
    <message id="hostedGatewayRequestFailed">
        <source>The service request failed.</source>
        <translation>Запрос к сервису не выполнен.</translation>
    </message>
    <message id="hostedGatewayInvalidResponse">
        <source>Invalid service response.</source>
        <translation>Недопустимый ответ сервиса.</translation>
    </message>
    <message id="hostedGatewayRedirectRefused">
        <source>The service redirect was refused.</source>
        <translation>Перенаправление сервиса отклонено.</translation>
    </message>
    <message id="hostedGatewayResponseTooLarge">
        <source>The service response is too large.</source>
        <translation>Ответ сервиса слишком большой.</translation>
    </message>
    <message id="hostedGatewayNotEncrypted">
        <source>The service response is not encrypted data.</source>
        <translation>Ответ сервиса не зашифрован.</translation>
    </message>
    <message id="hostedGatewayBadFormat">
        <source>Invalid service response format.</source>
        <translation>Недопустимый формат ответа сервиса.</translation>
    </message>
    <message id="hostedGatewayVerificationFailed">
        <source>The service response could not be verified.</source>
        <translation>Не удалось проверить ответ сервиса.</translation>
    </message>
    <message id="hostedGatewayBadSignature">
        <source>Invalid service response signature.</source>
        <translation>Недопустимая подпись ответа сервиса.</translation>
    </message>
    <message id="hostedGatewayBadBusinessResponse">
        <source>Invalid service business response.</source>
        <translation>Недопустимый прикладной ответ сервиса.</translation>
    </message>
    <message id="hostedLoginDiagnostics">
        <source>Sign-in failure diagnostics</source>
        <translation>Диагностика ошибки входа</translation>
    </message>
    <message id="hostedLoginDiagReference">
        <source>Reference: %1</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>Номер: %1</translation>
    </message>
    <message id="hostedLoginDiagErrorType">
        <source>Error type: %1</source>
        <extracomment>%1: the error's type name</extracomment>
        <translation>Тип ошибки: %1</translation>
    </message>
    <message id="hostedLoginDiagHttpStatus">
        <source>HTTP status: %1</source>
        <extracomment>%1: the HTTP status code</extracomment>
        <translation>Статус HTTP: %1</translation>
    </message>
    <message id="hostedLoginDiagHint">
        <source>Message: %1</source>
        <extracomment>%1: the message shown to the user</extracomment>
        <translation>Сообщение: %1</translation>
    </message>
    <message id="hostedLoginFailed">
        <source>Sign-in failed</source>
        <translation>Не удалось войти</translation>
    </message>
    <message id="hostedOrlestCodeRequired">
        <source>Please enter the site code.</source>
        <translation>Введите код сайта.</translation>
    </message>
    <message id="hostedOrlestNotConfigured">
        <source>The client's configuration is not ready yet. Please reopen the app.</source>
        <translation>Настройки клиента ещё не готовы. Откройте приложение заново.</translation>
    </message>
    <message id="hostedOrlestUnknownCode">
        <source>The site code is invalid or has expired.</source>
        <translation>Код сайта недействителен или устарел.</translation>
    </message>
    <message id="hostedOrlestUnavailable">
        <source>The site code service is temporarily unavailable. Please try again later.</source>
        <translation>Сервис кодов сайта временно недоступен. Повторите попытку позже.</translation>
    </message>
    <message id="hostedOrlestConsentRequired">
        <source>Please read and accept the data collection notice first.</source>
        <translation>Сначала прочитайте уведомление о сборе данных и примите его.</translation>
    </message>
    <message id="hostedOrlestBadUrl">
        <source>Invalid URL configuration.</source>
        <translation>Недопустимая настройка URL.</translation>
    </message>
    <message id="hostedOrlestHttpsRequired">
        <source>The site address must use HTTPS.</source>
        <translation>Адрес сайта должен использовать HTTPS.</translation>
    </message>
    <message id="hostedOrlestNoApi">
        <source>The site has no usable API address.</source>
        <translation>У сайта нет доступного адреса API.</translation>
    </message>
    <message id="hostedOrlestBadChatId">
        <source>Invalid support site ID.</source>
        <translation>Недопустимый ID сайта поддержки.</translation>
    </message>
    <message id="hostedOrlestConfigTooLarge">
        <source>The site code service configuration is too large.</source>
        <translation>Настройки сервиса кодов слишком большие.</translation>
    </message>
    <message id="hostedOrlestConfigNotJson">
        <source>The site code service configuration is not valid JSON.</source>
        <translation>Настройки сервиса кодов — недопустимый JSON.</translation>
    </message>
    <message id="hostedOrlestConfigBadFormat">
        <source>Invalid site code service configuration format.</source>
        <translation>Недопустимый формат настроек сервиса кодов.</translation>
    </message>
    <message id="hostedOrlestConfigBadVersion">
        <source>Unsupported site code service configuration version.</source>
        <translation>Неподдерживаемая версия настроек сервиса кодов.</translation>
    </message>
    <message id="hostedOrlestConfigNoSites">
        <source>The site code service configuration has no usable sites.</source>
        <translation>В настройках сервиса кодов нет доступных сайтов.</translation>
    </message>
    <message id="hostedOrlestBadSiteId">
        <source>Invalid site ID.</source>
        <translation>Недопустимый ID сайта.</translation>
    </message>
    <message id="hostedOrlestBadMapping">
        <source>Invalid site code mapping.</source>
        <translation>Недопустимое сопоставление кодов.</translation>
    </message>
    <message id="hostedOrlestNoServiceAddress">
        <source>No site code service address is configured.</source>
        <translation>Адрес сервиса кодов не настроен.</translation>
    </message>
    <message id="hostedHandlingFee">
        <source>• Fee %1</source>
        <extracomment>%1: the fee with its currency</extracomment>
        <translation>• Комиссия %1</translation>
    </message>
    <message id="hostedNoHandlingFee">
        <source>• No fee</source>
        <translation>• Без комиссии</translation>
    </message>
    <message id="hostedPurchaseConfirm">
        <source>Confirm purchase</source>
        <translation>Подтверждение покупки</translation>
    </message>
    <message id="hostedPurchaseReplacesPlan">
        <source>Buying this plan replaces your current plan, which will no longer be valid. Continue?</source>
        <translation>Покупка заменит текущий тариф, и он перестанет действовать. Продолжить?</translation>
    </message>
    <message id="hostedOk">
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message id="hostedOrderActivatingTryLater">
        <source>An order is already being activated. Please try again later</source>
        <translation>Заказ уже подключается. Повторите попытку позже</translation>
    </message>
    <message id="hostedUnfinishedOrder">
        <source>Unfinished order</source>
        <translation>Незавершённый заказ</translation>
    </message>
    <message id="hostedUnfinishedOrderMessage">
        <source>Your previous unpaid order must be cancelled before buying. Continue?</source>
        <translation>Перед покупкой нужно отменить предыдущий неоплаченный заказ. Продолжить?</translation>
    </message>
    <message id="hostedCancelOldOrder">
        <source>Cancel old order</source>
        <translation>Отменить старый заказ</translation>
    </message>
    <message id="hostedPlan">
        <source>Plan</source>
        <translation>Тариф</translation>
    </message>
    <message id="hostedOrderPaidActivated">
        <source>Order paid and activated</source>
        <translation>Заказ оплачен и подключён</translation>
    </message>
    <message id="hostedSignInToSeeOrders">
        <source>Please sign in to see your orders</source>
        <translation>Войдите, чтобы увидеть заказы</translation>
    </message>
    <message id="hostedDesktopAppearance">
        <source>Appearance</source>
        <translation>Внешний вид</translation>
    </message>
    <message id="hostedDesktopMaintenance">
        <source>Maintenance</source>
        <translation>Обслуживание</translation>
    </message>
    <message id="hostedDesktopUpToDate">
        <source>Up to date</source>
        <translation>Актуально</translation>
    </message>
    <message id="hostedDesktopExportTitle">
        <source>Export diagnostics</source>
        <translation>Экспорт диагностики</translation>
    </message>
    <message id="hostedDesktopExportSubtitle">
        <source>No passwords or tokens; includes connection, TUN, and DNS diagnostics</source>
        <translation>Без паролей и токенов; содержит диагностику соединения, TUN и DNS</translation>
    </message>
    <message id="hostedDesktopClearTitle">
        <source>Clear diagnostic logs</source>
        <translation>Очистить журналы диагностики</translation>
    </message>
    <message id="hostedDesktopClearSubtitle">
        <source>Delete diagnostic records saved on this device</source>
        <translation>Удалить сохранённые на устройстве записи диагностики</translation>
    </message>
    <message id="hostedConsentTitle">
        <source>Data collection notice and consent</source>
        <translation>Уведомление о сборе данных и согласие</translation>
    </message>
    <message id="hostedBackToIdentifier">
        <source>Back to the site code</source>
        <translation>Назад к коду сайта</translation>
    </message>
    <message id="hostedSavedAccounts">
        <source>Saved accounts (click to fill in and sign in)</source>
        <translation>Сохранённые аккаунты (нажмите, чтобы войти)</translation>
    </message>
    <message id="hostedDeleteSavedAccount">
        <source>Delete saved account</source>
        <translation>Удалить сохранённый аккаунт</translation>
    </message>
    <message id="hostedOnlineService">
        <source>Online service</source>
        <translation>Онлайн-поддержка</translation>
    </message>
    <message id="hostedClose">
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="hostedSendErrorToSupport">
        <source>Copy the error details and send them to support (%1)</source>
        <extracomment>%1: the failure's reference number</extracomment>
        <translation>Скопируйте сведения об ошибке и отправьте их в поддержку (%1)</translation>
    </message>
    <message id="hostedCopyErrorDetails">
        <source>Copy error details</source>
        <translation>Скопировать сведения об ошибке</translation>
    </message>
    <message id="hostedSearchOrders">
        <source>Search order number or plan name...</source>
        <translation>Поиск по номеру заказа или тарифу...</translation>
    </message>
    <message id="hostedOrdersLoadFailed">
        <source>Orders failed to load</source>
        <translation>Не удалось загрузить заказы</translation>
    </message>
    <message id="hostedNoOrders">
        <source>No orders</source>
        <translation>Заказов нет</translation>
    </message>
    <message id="hostedNoMatchingOrders">
        <source>No matching orders</source>
        <translation>Подходящих заказов нет</translation>
    </message>
    <message id="hostedNoOrdersYet">
        <source>You have no orders yet</source>
        <translation>У вас пока нет заказов</translation>
    </message>
    <message id="hostedTryAnotherOrderSearch">
        <source>Try another order number or plan name</source>
        <translation>Попробуйте другой номер заказа или название тарифа</translation>
    </message>
    <message id="hostedOrderRecordCount">
        <source>%1 records</source>
        <extracomment>%1: the number of orders shown</extracomment>
        <translation>Записей: %1</translation>
    </message>
    <message id="hostedCopyOrderNumberHint">
        <source>Click to copy the order number</source>
        <translation>Нажмите, чтобы скопировать номер заказа</translation>
    </message>
    <message id="hostedOrderNumber">
        <source>Order number</source>
        <translation>Номер заказа</translation>
    </message>
    <message id="hostedOrderPeriod">
        <source>Period</source>
        <translation>Период</translation>
    </message>
    <message id="hostedOrderAmount">
        <source>Amount</source>
        <translation>Сумма</translation>
    </message>
    <message id="hostedOrderCreatedAt">
        <source>Created</source>
        <translation>Создан</translation>
    </message>
    <message id="hostedOrderStatus">
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message id="hostedPlaceOrder">
        <source>Place order</source>
        <translation>Оформление заказа</translation>
    </message>
    <message id="hostedReload">
        <source>Reload</source>
        <translation>Обновить</translation>
    </message>
    <message id="hostedSelectedPlan">
        <source>Selected: %1</source>
        <extracomment>%1: the plan's name</extracomment>
        <translation>Выбран: %1</translation>
    </message>
    <message id="hostedChoosePaymentMethod">
        <source>Choose a payment method</source>
        <translation>Выберите способ оплаты</translation>
    </message>
    <message id="hostedNoPaymentMethods">
        <source>The service has no payment methods configured yet</source>
        <translation>У сервиса пока не настроены способы оплаты</translation>
    </message>
    <message id="hostedPay">
        <source>Pay</source>
        <translation>Оплатить</translation>
    </message>
    <message id="hostedOpenedInBrowser">
        <source>Opened in your browser</source>
        <translation>Открыто в браузере</translation>
    </message>
    <message id="hostedOpenedInBrowserHint">
        <source>The page has opened in your default browser (%1). Please continue there.</source>
        <extracomment>%1: the page's host</extracomment>
        <translation>Страница открыта в браузере по умолчанию (%1). Продолжите там.</translation>
    </message>
    <message id="hostedSiteCodeConnect">
        <source>Connect</source>
        <translation>Подключение</translation>
    </message>
    <message id="hostedSiteCodeWithPanel">
        <source>Works with your panel</source>
        <translation>Работает с вашей панелью</translation>
    </message>
    <message id="hostedSiteCode">
        <source>Site code</source>
        <translation>Код сайта</translation>
    </message>
    <message id="hostedWhatIsSiteCode">
        <source>What is a site code?</source>
        <translation>Что такое код сайта?</translation>
    </message>
    <message id="hostedNext">
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message id="hostedConsentAgree">
        <source>I have read and accept the data collection notice</source>
        <translation>Я прочитал(а) уведомление о сборе данных и согласен(на)</translation>
    </message>
    <message id="hostedProxyToolNoServers">
        <source>This app is only a proxy tool and provides no proxy servers.</source>
        <translation>Это приложение — только прокси-инструмент и не предоставляет прокси-серверов.</translation>
    </message>
    <message id="hostedProxyToolContactProvider">
        <source>If the service is unavailable or you have questions about it, please contact your provider.</source>
        <translation>Если сервис недоступен или у вас есть вопросы о нём, обратитесь к своему поставщику.</translation>
    </message>
    <message id="hostedSiteCodeExplained">
        <source>A site code leads you to your site's sign-in page. Ask your provider for it.</source>
        <translation>Код сайта открывает страницу входа вашего сайта. Получите его у своего поставщика.</translation>
    </message>
    <message id="hostedConfirmOrder">
        <source>Confirm order</source>
        <translation>Подтверждение заказа</translation>
    </message>
    <message id="hostedPaymentMethod">
        <source>Payment method</source>
        <translation>Способ оплаты</translation>
    </message>
    <message id="hostedOrderTotal">
        <source>Order amount</source>
        <translation>Сумма заказа</translation>
    </message>
    <message id="hostedPaymentFee">
        <source>Payment fee</source>
        <translation>Комиссия за оплату</translation>
    </message>
    <message id="hostedPaymentPageOpened">
        <source>Payment page opened</source>
        <translation>Страница оплаты открыта</translation>
    </message>
    <message id="hostedGoToPay">
        <source>Pay %1</source>
        <extracomment>%1: the amount to pay with its currency</extracomment>
        <translation>Оплатить %1</translation>
    </message>
    <message id="hostedPaymentDone">
        <source>I have paid</source>
        <translation>Я оплатил(а)</translation>
    </message>
    <message id="hostedPayLater">
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message id="hostedBalanceForPlans">
        <source>Can be used to buy or renew plans</source>
        <translation>Можно потратить на покупку или продление тарифа</translation>
    </message>
    <message id="hostedThisConnection">
        <source>This session %1</source>
        <extracomment>%1: the run time of the connection</extracomment>
        <translation>Этот сеанс %1</translation>
    </message>
    <message id="hostedStartupFailed">
        <source>The client failed to start</source>
        <translation>Не удалось запустить клиент</translation>
    </message>
    <message id="hostedStartupFailedDetail">
        <source>The client hit an error while starting and the details have been saved. Please reopen the client; if the problem persists, send the diagnostic log to support.</source>
        <translation>При запуске клиента произошла ошибка, подробности сохранены. Откройте клиент заново; если проблема не исчезнет, отправьте журнал диагностики в поддержку.</translation>
    </message>
    <message id="hostedErrorMessage">
        <source>Error message</source>
        <translation>Сообщение об ошибке</translation>
    </message>
    <message id="hostedErrorId">
        <source>Error ID</source>
        <translation>Номер ошибки</translation>
    </message>
    <message id="hostedDiagnosticLogTitle">
        <source>Diagnostic log</source>
        <translation>Журнал диагностики</translation>
    </message>
    <message id="hostedCallStack">
        <source>Call stack</source>
        <translation>Стек вызовов</translation>
    </message>
    <message id="hostedErrorDetailsCopied">
        <source>Error details copied</source>
        <translation>Сведения об ошибке скопированы</translation>
    </message>
    <message id="hostedAllTrafficGlobal">
        <source>All traffic goes through the global proxy</source>
        <translation>Весь трафик идёт через глобальный прокси</translation>
    </message>
    <message id="hostedAlreadyLatest">
        <source>You already have the latest version</source>
        <translation>У вас уже последняя версия</translation>
    </message>
    <message id="hostedAboutNoServers">
        <source>%1 is only a proxy tool and provides no proxy servers.</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>%1 — только прокси-инструмент и не предоставляет прокси-серверов.</translation>
    </message>
    <message id="hostedAboutContactProvider">
        <source>If a server is unavailable or you have questions about it, please contact your server provider</source>
        <translation>Если сервер недоступен или у вас есть вопросы о нём, обратитесь к поставщику сервера</translation>
    </message>
    <message id="hostedFeedback">
        <source>Feedback and suggestions</source>
        <translation>Отзывы и предложения</translation>
    </message>
    <message id="hostedShareApp">
        <source>Share %1</source>
        <extracomment>%1: the application's name</extracomment>
        <translation>Поделиться %1</translation>
    </message>
    <message id="hostedPageError">
        <source>This page ran into an error. Please reopen the client.</source>
        <translation>На этой странице произошла ошибка. Откройте клиент заново.</translation>
    </message>
    <message id="hostedPageErrorSaved">
        <source>The error details have been saved to the diagnostic log.</source>
        <translation>Подробности ошибки сохранены в журнале диагностики.</translation>
    </message>
    <message id="hostedErrOssPollingFailed">
        <source>Polling the hosted addresses failed. Please try again later</source>
        <translation>Не удалось опросить адреса сервиса. Повторите попытку позже</translation>
    </message>
    <message id="hostedOfflineUsingLocalNodes">
        <source>The service cannot be reached right now. Using the nodes on this device</source>
        <translation>Сервис сейчас недоступен. Используются узлы с этого устройства</translation>
    </message>
    <message id="hostedSomeServicesUnavailable">
        <source>Some services are temporarily unavailable. Please try again later</source>
        <translation>Некоторые службы временно недоступны. Повторите попытку позже</translation>
    </message>
    <message id="clientInitFailed">
        <source>The client failed to initialise. Please restart the app</source>
        <translation>Не удалось инициализировать клиент. Перезапустите приложение</translation>
    </message>
    <message id="hostedSiteUnreachable">
        <source>The site cannot be reached right now. Please try again later</source>
        <translation>Сайт сейчас недоступен. Повторите попытку позже</translation>
    </message>
    <message id="hostedUpdateChangelog">
        <source>What's new:</source>
        <translation>Что нового:</translation>
    </message>
    <message id="hostedDelayTimeout">
        <source>Timeout</source>
        <translation>Тайм-аут</translation>
    </message>
    <message id="hostedDelayOnline">
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message id="hostedPreparingConnection">
        <source>Preparing the connection</source>
        <translation>Подготовка подключения</translation>
    </message>
    <message id="hostedFetchingNodes">
        <source>Fetching nodes</source>
        <translation>Получение узлов</translation>
    </message>
    <message id="hostedConnectedTime">
        <source>Connected for</source>
        <translation>Подключено</translation>
    </message>
    <message id="hostedConnectButtonHint">
        <source>Click the button on the right to connect securely</source>
        <translation>Нажмите кнопку справа, чтобы подключиться</translation>
    </message>
    <message id="hostedNodeListHint">
        <source>Delay is tested on entry; nodes refresh only on request</source>
        <translation>Задержка проверяется при открытии; узлы обновляются только по запросу</translation>
    </message>
    <message id="hostedAvailableNodes">
        <source>Available nodes</source>
        <translation>Доступные узлы</translation>
    </message>
    <message id="hostedSmartStrategies">
        <source>Smart strategies</source>
        <translation>Умные стратегии</translation>
    </message>
    <message id="hostedSupportChatDesc">
        <source>Open the preloaded Crisp chat and its history</source>
        <translation>Открыть чат Crisp и историю переписки</translation>
    </message>
    <message id="hostedSupportTicketsDesc">
        <source>Submit an issue and follow the replies</source>
        <translation>Отправить вопрос и следить за ответами</translation>
    </message>
    <message id="hostedSupportNoticesDesc">
        <source>Read the latest announcements from the service</source>
        <translation>Последние объявления сервиса</translation>
    </message>
    <message id="hostedSupportWebsiteDesc">
        <source>Visit the official website in your default browser</source>
        <translation>Открыть официальный сайт в браузере по умолчанию</translation>
    </message>
    <message id="hostedNoExpiry">
        <source>No expiry</source>
        <translation>Бессрочно</translation>
    </message>
    <message id="hostedNoPlanPurchased">
        <source>No plan purchased</source>
        <translation>Тариф не приобретён</translation>
    </message>
    <message id="hostedPlanStatusNormal">
        <source>Active</source>
        <translation>Активен</translation>
    </message>
    <message id="hostedPlanStatusRenew">
        <source>Renewal needed</source>
        <translation>Нужно продление</translation>
    </message>
    <message id="hostedTrafficUsed">
        <source>Used %1</source>
        <extracomment>%1: the traffic used, such as 1.5GB</extracomment>
        <translation>Использовано %1</translation>
    </message>
    <message id="hostedTrafficLeft">
        <source>Remaining %1</source>
        <extracomment>%1: the traffic left, such as 98.5GB</extracomment>
        <translation>Осталось %1</translation>
    </message>
    <message id="hostedTrafficTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic, such as 100GB</extracomment>
        <translation>Всего %1</translation>
    </message>
    <message id="hostedTrafficOfTotal">
        <source>Total %1</source>
        <extracomment>%1: the plan's traffic after what was used, such as 100GB</extracomment>
        <translation>Всего %1</translation>
    </message>
    <message id="hostedExpiresOn">
        <source>Expires %1</source>
        <extracomment>%1: the expiry date, or the text for no expiry</extracomment>
        <translation>Срок: %1</translation>
    </message>
    <message id="hostedRenewPlan">
        <source>Renew plan</source>
        <translation>Продлить тариф</translation>
    </message>
    <message id="hostedBuyPlan">
        <source>Buy a plan</source>
        <translation>Купить тариф</translation>
    </message>
    <message id="hostedAccountNormal">
        <source>Account in good standing</source>
        <translation>Аккаунт в порядке</translation>
    </message>
    <message id="hostedAccountNeedsAction">
        <source>Account needs attention</source>
        <translation>Аккаунт требует внимания</translation>
    </message>
    <message id="hostedErrorNumber">
        <source>Error ID: %1</source>
        <extracomment>%1: the error's identifier</extracomment>
        <translation>Номер ошибки: %1</translation>
    </message>
    <message id="hostedDiagnosticLog">
        <source>Diagnostic log: %1</source>
        <extracomment>%1: the log file's path</extracomment>
        <translation>Журнал диагностики: %1</translation>
    </message>
    <message id="hostedPlanDeviceLimit">
        <source>Up to %1 devices at once</source>
        <extracomment>%1: the number of devices</extracomment>
        <translation>До %1 устройств одновременно</translation>
    </message>
    <message id="hostedPlanNoDeviceLimit">
        <source>No limit on online devices</source>
        <translation>Без ограничения числа устройств</translation>
    </message>
    <message id="hostedPlanNoSpeedLimit">
        <source>High-speed network without speed limits</source>
        <translation>Высокая скорость без ограничений</translation>
    </message>
    <message id="hostedSelect">
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message id="hostedOperationFailed">
        <source>Operation failed. Please try again later</source>
        <translation>Не удалось выполнить операцию. Повторите попытку позже</translation>
    </message>
    <message id="hostedPaymentConfirmedOpening">
        <source>Payment confirmed. Activating your plan</source>
        <translation>Оплата подтверждена. Подключаем тариф</translation>
    </message>
    <message id="hostedPaymentAppFailed">
        <source>Unable to open the payment app. The payment details have been copied</source>
        <translation>Не удалось открыть приложение оплаты. Данные платежа скопированы</translation>
    </message>
    <message id="hostedPaymentNoAddress">
        <source>The checkout returned no usable payment address</source>
        <translation>Касса не вернула адрес для оплаты</translation>
    </message>
    <message id="hostedChatLoadFailedOpenBrowser">
        <source>The built-in chat cannot be loaded right now. Open customer service in your default browser?</source>
        <translation>Встроенный чат сейчас не загружается. Открыть поддержку в браузере по умолчанию?</translation>
    </message>
    <message id="hostedOpenBrowser">
        <source>Open browser</source>
        <translation>Открыть браузер</translation>
    </message>
    <message id="hostedFeedbackNotConfigured">
        <source>No feedback channel is configured yet</source>
        <translation>Канал обратной связи пока не настроен</translation>
    </message>
    <message id="hostedLinkCopied">
        <source>Link copied</source>
        <translation>Ссылка скопирована</translation>
    </message>
    <message id="hostedServiceUnreachable">
        <source>Service unreachable</source>
        <translation>Сервис недоступен</translation>
    </message>
    <message id="hostedPlanStatusUnreachable">
        <source>Unreachable</source>
        <translation>Нет связи</translation>
    </message>
    <message id="hostedAccountUnreachable">
        <source>The service cannot be reached; showing what was last known</source>
        <translation>Сервис недоступен; показаны последние известные данные</translation>
    </message>
    <message id="hostedStoreUnreachable">
        <source>The service cannot be reached right now. Plans will show once it can.</source>
        <translation>Сервис сейчас недоступен. Тарифы появятся, когда связь восстановится.</translation>
    </message>
    <message id="hostedChatNotConfigured">
        <source>Customer service chat is not set up for this service</source>
        <translation>Чат поддержки для этого сервиса не настроен</translation>
    </message>
    <message id="hostedTunHelperNeedsAdmin">
        <source>Global mode needs the TUN helper, and installing it needs administrator rights. Connect again and allow the request, or use Smart split.</source>
        <translation>Глобальному режиму нужен помощник TUN, а для его установки нужны права администратора. Подключитесь снова и разрешите запрос или выберите умное разделение.</translation>
    </message>
    <message id="replaceFileTitle">
        <source>Replace file?</source>
        <translation>Заменить файл?</translation>
    </message>
    <message id="replaceFileMessage">
        <source>“%1” already exists. Replacing it overwrites its content.</source>
        <extracomment>%1: the name of a file</extracomment>
        <translation>«%1» уже существует. При замене его содержимое будет перезаписано.</translation>
    </message>
    <message id="replace">
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message id="errorDiskFull">
        <source>Not saved: the disk is full. Free some space and try again</source>
        <translation>Не сохранено: диск заполнен. Освободите место и повторите попытку</translation>
    </message>
    <message id="errorReadOnlyStorage">
        <source>Not saved: the data folder is read-only</source>
        <translation>Не сохранено: папка данных доступна только для чтения</translation>
    </message>
    <message id="errorStoragePermission">
        <source>Not saved: the client is not allowed to write to its data folder</source>
        <translation>Не сохранено: нет разрешения на запись в папку данных</translation>
    </message>
    <message id="errorStorageIo">
        <source>Not saved: the disk could not be written to</source>
        <translation>Не сохранено: не удалось записать данные на диск</translation>
    </message>
    <message id="errorDataDamaged">
        <source>The client's data file is damaged and could not be read</source>
        <translation>Файл данных повреждён и не может быть прочитан</translation>
    </message>
    <message id="settingsNotSaved">
        <source>%1. Your settings change is kept and saved again with your next change</source>
        <extracomment>%1: why the change was not saved, itself a text of this catalogue</extracomment>
        <translation>%1. Изменение настроек сохранено в памяти и будет записано при следующем изменении</translation>
    </message>
    <message id="damagedFileKept">
        <source>A copy of the damaged file was kept at %1</source>
        <extracomment>%1: the path of a file</extracomment>
        <translation>Копия повреждённого файла сохранена: %1</translation>
    </message>
    <message id="tunNeedsAdminRefused">
        <source>TUN was turned off: it needs administrator rights, which were refused or could not be asked for.</source>
        <translation>TUN выключен: для него нужны права администратора, но в них отказано или их не удалось запросить.</translation>
    </message>
    <message id="hostedGlobalNeedsAdminRefused">
        <source>Global mode was turned off: it needs administrator rights, which were refused or could not be asked for. Smart split works without them.</source>
        <translation>Глобальный режим выключен: для него нужны права администратора, но в них отказано или их не удалось запросить. «Умный режим» работает и без них.</translation>
    </message>
    <message id="hostedOrdersUnreachable">
        <source>The service cannot be reached right now. Your orders will show once it can.</source>
        <translation>Сервис сейчас недоступен. Заказы появятся, как только он станет доступен.</translation>
    </message>
    <message id="hostedDesktopClient">
        <source>DESKTOP CLIENT</source>
        <translation>ДЕСКТОП-КЛИЕНТ</translation>
    </message>
    <message id="byteUnit">
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message id="kilobyteUnit">
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message id="megabyteUnit">
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message id="gigabyteUnit">
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message id="terabyteUnit">
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
    <message id="perSecond">
        <source>%1/s</source>
        <extracomment>%1: an amount of data with its unit, such as 1.5KB</extracomment>
        <translation>%1/с</translation>
    </message>
    <message id="noProxies">
        <source>No proxies</source>
        <translation>Нет прокси</translation>
    </message>
    <message id="damagedDataStartedEmpty">
        <source>The client started without the profiles, scripts and rules it held</source>
        <translation>Клиент запущен без сохранённых профилей, скриптов и правил</translation>
    </message>
    <message id="errorStartBrandUnreadable">
        <source>The client cannot start: its brand file is missing or cannot be read</source>
        <translation>Клиент не может запуститься: файл бренда отсутствует или не читается</translation>
    </message>
    <message id="errorStartBrandInvalid">
        <source>The client cannot start: its brand file is not valid</source>
        <translation>Клиент не может запуститься: файл бренда содержит ошибки</translation>
    </message>
    <message id="errorStartNoHome">
        <source>The client cannot start: there is no home folder to keep its data in</source>
        <translation>Клиент не может запуститься: нет домашней папки для хранения его данных</translation>
    </message>
    <message id="errorStartDataFolderUnusable">
        <source>The client cannot start: its data folder belongs to another user or is not a folder</source>
        <translation>Клиент не может запуститься: папка данных принадлежит другому пользователю или не является папкой</translation>
    </message>
    <message id="errorStartDiskFull">
        <source>The client cannot start: the disk is full. Free some space and start it again</source>
        <translation>Клиент не может запуститься: диск заполнен. Освободите место и запустите его снова</translation>
    </message>
    <message id="errorStartReadOnly">
        <source>The client cannot start: its data folder is read-only</source>
        <translation>Клиент не может запуститься: папка данных доступна только для чтения</translation>
    </message>
    <message id="errorStartNoPermission">
        <source>The client cannot start: it is not allowed to write to its data folder</source>
        <translation>Клиент не может запуститься: нет разрешения на запись в папку данных</translation>
    </message>
    <message id="errorStartDiskFailing">
        <source>The client cannot start: its data folder could not be read or written</source>
        <translation>Клиент не может запуститься: не удалось прочитать или записать папку данных</translation>
    </message>
    <message id="profileTooLarge">
        <source>The profile is too large: it is over %1 MB</source>
        <extracomment>%1: the largest size a profile may have, in megabytes</extracomment>
        <translation>Профиль слишком большой: больше %1 МБ</translation>
    </message>
    <message id="colorRose">
        <source>Rose</source>
        <translation>Малиновый</translation>
    </message>
    <message id="colorPink">
        <source>Pink</source>
        <translation>Розовый</translation>
    </message>
    <message id="colorPurple">
        <source>Purple</source>
        <translation>Фиолетовый</translation>
    </message>
    <message id="colorIndigo">
        <source>Indigo</source>
        <translation>Индиго</translation>
    </message>
    <message id="colorBlue">
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message id="colorCyan">
        <source>Cyan</source>
        <translation>Бирюзовый</translation>
    </message>
    <message id="colorEmerald">
        <source>Emerald</source>
        <translation>Изумрудный</translation>
    </message>
    <message id="colorGreen">
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message id="colorOrange">
        <source>Orange</source>
        <translation>Оранжевый</translation>
    </message>
    <message id="colorRed">
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message id="colorNeutral">
        <source>Neutral</source>
        <translation>Нейтральный</translation>
    </message>
    <message id="colorYellow">
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message id="profileUnreadable">
        <source>This profile's file cannot be read: it is damaged or incomplete. Update it or add it again</source>
        <translation>Файл этого профиля не удаётся прочитать: он повреждён или неполон. Обновите профиль или добавьте его заново</translation>
    </message>
    <message id="storedRulesUnreadable">
        <source>Some stored rules cannot be read and are left out of the list; the other rules are shown</source>
        <translation>Некоторые сохранённые правила не удаётся прочитать, они не показаны в списке; остальные правила показаны</translation>
    </message>
    <message id="secretKeyLost">
        <source>Your stored profiles and passwords cannot be decrypted: the key that protects them is no longer in the system keyring. Nothing was deleted; they can be read again once the key is back</source>
        <translation>Сохранённые профили и пароли не удаётся расшифровать: ключа, который их защищает, больше нет в системной связке ключей. Ничего не удалено; их снова можно будет прочитать, когда ключ вернётся</translation>
    </message>
    <message id="storedProfilesUnreadable">
        <source>Some stored profiles cannot be read and are left out of the list; they are kept, and the other profiles are shown</source>
        <translation>Некоторые сохранённые профили не удаётся прочитать, они не показаны в списке; они сохранены, остальные профили показаны</translation>
    </message>
    <message id="storedScriptsUnreadable">
        <source>Some stored scripts cannot be read and are left out of the list; they are kept, and the other scripts are shown</source>
        <translation>Некоторые сохранённые скрипты не удаётся прочитать, они не показаны в списке; они сохранены, остальные скрипты показаны</translation>
    </message>
    <message id="storedProxyGroupsUnreadable">
        <source>Some stored proxy groups cannot be read and are left out of the list; they are kept, and the other groups are shown</source>
        <translation>Некоторые сохранённые группы прокси не удаётся прочитать, они не показаны в списке; они сохранены, остальные группы показаны</translation>
    </message>
    <message id="scriptUnreadable">
        <source>This script's file cannot be read: it is damaged or not text. It is not opened, so that nothing overwrites it</source>
        <translation>Файл этого скрипта не удаётся прочитать: он повреждён или не является текстом. Он не открыт, чтобы ничто его не перезаписало</translation>
    </message>
</context>
</TS>
