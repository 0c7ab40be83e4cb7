#pragma once

// The rewrite of a hosted subscription with the IP pool and the server replacement: every proxy
// that either applies to becomes a hidden fallback group of the same name over copies of it
// (the replacement server, then each candidate address, then the untouched original), the
// copies keeping the original host for TLS and HTTP.

#include "hosted/subscription/ip_pool.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace app {

// The rewritten YAML text, or the text itself when nothing changed. FormatError "Subscription
// root must be a YAML map." for another root; YAML reading errors pass on.
QString rewriteHostedSubscriptionYaml(const QString& text, const HostedIpPoolManifest& manifest,
                                      bool excludeShadowsocks,
                                      const std::optional<QMap<QString, QString>>& serverReplace);

struct HostedIpPoolRewriteInputs {
    // The pool service whose manifest and switch apply; the process-wide one when null.
    HostedIpPoolService* service = nullptr;
    // The resolved hosted configuration (remote flag and server replacement); hostedConfig()'s
    // when empty.
    std::function<HostedResolvedConfig()> runtime;
};

// The bytes to store: the input itself whenever nothing changed. With strict, a failed rewrite
// or an enabled pool without a manifest is an error instead.
QCoro::Task<QByteArray> applyHostedIpPoolToSubscription(
    QByteArray bytes, bool excludeShadowsocks, bool strict, bool refresh,
    HostedIpPoolManifestPtr manifest = nullptr,
    std::optional<std::function<QCoro::Task<HostedIpPoolManifestPtr>()>> manifestFuture = {},
    HostedIpPoolRewriteInputs inputs = {});

} // namespace app
