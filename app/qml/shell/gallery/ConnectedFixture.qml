import Lumeri.Shell

// A signed-in account with nodes, connected for an hour.
HomeConnection {
    live: false
    hostedMode: true
    sessionInitialised: true
    canUseService: true
    hasProfiles: true
    hasGroup: true
    groupName: "Proxy"
    groupHasProxies: true
    selectedName: "🇭🇰 Hong Kong 01"
    started: true
    initialised: true
    coreStatus: "connected"
    runTime: 3723000
}
