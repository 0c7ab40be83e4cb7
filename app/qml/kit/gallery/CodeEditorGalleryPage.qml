import QtQuick
import Lumeri.Kit

// The code editor on a profile (YAML, title editable, a change pending so that save is on) with
// its search panel open; with script set, a JavaScript overwrite script with its menu open.
PageStack {
    id: stack
    property bool script: false
    property bool searching: !script
    initialPage: Item {}

    readonly property string yaml: [
        "# Written by hand",
        "mixed-port: 7890",
        "allow-lan: false",
        "mode: rule",
        "log-level: info",
        "dns:",
        "  enable: true",
        "  nameserver:",
        "    - 223.5.5.5",
        "    - https://dns.example.com/dns-query",
        "proxies:",
        "  - name: \"Hong Kong 01\"",
        "    type: ss",
        "    server: hk1.example.com",
        "    port: 8388",
        "    cipher: chacha20-ietf-poly1305",
        "    password: &pw secret",
        "  - {name: Tokyo 02, type: trojan, server: jp2.example.com, port: 443, udp: true}",
        "proxy-groups:",
        "  - name: Proxy",
        "    type: select",
        "    proxies: [Hong Kong 01, Tokyo 02, DIRECT]",
        "rules:",
        "  - DOMAIN-SUFFIX,example.org,Proxy",
        "  - GEOIP,LAN,DIRECT,no-resolve",
        "  - MATCH,Proxy",
        "script-notes: |",
        "  kept as written: 1, true",
        "  # not a comment"
    ].join("\n")

    readonly property string javaScript: [
        "// Adds a rule in front of the others.",
        "const main = (config, profileName) => {",
        "  const rules = config.rules ?? []",
        "  rules.unshift(`DOMAIN-SUFFIX,${profileName}.example.com,DIRECT`)",
        "  if (/^test/i.test(profileName)) {",
        "    console.log(\"profile\", profileName, rules.length)",
        "  }",
        "  /* The groups stay as they are. */",
        "  return { ...config, rules, \"mixed-port\": 7890 + 0x10 }",
        "}"
    ].join("\n")

    Component {
        id: page
        EditorPage {}
    }

    Component.onCompleted: {
        const properties = script
            ? {title: "Add rules", content: javaScript, languages: ["javascript"],
               titleEditable: true, supportRemoteDownload: true, saveCallback: () => {}}
            : {title: "Home", content: yaml, languages: ["yaml"], titleEditable: true,
               supportRemoteDownload: true, saveCallback: () => {}}
        Navigator.push(stack.currentPage, page, properties)
        Qt.callLater(() => {
            const editor = stack.currentPage
            if (!editor)
                return
            if (stack.searching) {
                editor.editor.select(0, 0)
                editor.search.pattern = "example"
                editor.openSearch()
            } else {
                editor.editor.cursorPosition = editor.editor.length
                editor.editor.insert(editor.editor.length, "\n")
            }
        })
    }
}
