#pragma once

// The built-in fallback route: HTTPS requests of the hosted layer through one Shadowsocks
// server, each attempt over its own one-shot CONNECT proxy and HTTP client, within one overall
// deadline, with the cooling of failed server candidates and the read race against the direct
// route.

#include "hosted/transport/hosted_http.h"
#include "hosted/transport/transport_errors.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>

namespace app {

// The Shadowsocks server of the built-in route. The password is a deployment setting (brand or
// remote configuration), never part of the code.
struct HostedBuiltinProxyEndpoint {
    QString host;
    int port = 0;
    QString password;
    bool operator==(const HostedBuiltinProxyEndpoint&) const = default;
};

// A one-shot signal with which a caller stops a race early.
class HostedRaceCancellation {
public:
    HostedRaceCancellation();
    void cancel();
    bool isCancelled() const;
    void onCancel(std::function<void()> callback);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The route that won a race: the direct request, or the built-in route through one server.
struct HostedDirectSelectedRoute {
    bool operator==(const HostedDirectSelectedRoute&) const = default;
};
struct HostedBuiltinSelectedRoute {
    QString server;
    bool operator==(const HostedBuiltinSelectedRoute&) const = default;
};
using HostedSelectedRoute = std::variant<HostedDirectSelectedRoute, HostedBuiltinSelectedRoute>;

struct HostedRacedResponse {
    HostedHttpResponse response;
    HostedSelectedRoute route;
};

using HostedResponseValidator =
    std::function<QCoro::Task<HostedFallbackResponseDecision>(const HostedHttpResponse&)>;
// Starts the race's direct request with the byte limit and the race's body gate.
using HostedDirectStarter = std::function<HostedCancelableRequest(
    qint64 maximumBytes, std::shared_ptr<HostedResponseBodyGate> bodyGate)>;

class BuiltinSsHostedRequestFallback
    : public std::enable_shared_from_this<BuiltinSsHostedRequestFallback> {
public:
    // The server candidates for a configured host; this system's answer is the host alone.
    using CandidateResolver = std::function<QCoro::Task<QStringList>(const QString& host)>;

    static constexpr std::chrono::milliseconds kConnectTimeout{8000};
    static constexpr std::chrono::milliseconds kCandidateTimeout{12000};
    static constexpr std::chrono::milliseconds kOverallTimeout{45000};
    static constexpr std::chrono::milliseconds kFailureCooling{120000};

    static std::shared_ptr<BuiltinSsHostedRequestFallback>
    create(HostedBuiltinProxyEndpoint endpoint, HostedTransportTime time = {},
           CandidateResolver resolver = {});

    // One request over the built-in route; a body read completely against the limit.
    QCoro::Task<HostedHttpResponse>
    requestUri(QUrl url, HostedHttpOptions options, std::optional<QByteArray> data = std::nullopt,
               HostedResponseSizeLimit responseSizeLimit = HostedResponseSizeLimit::controlPlane,
               HostedResponseValidator responseValidator = {});

    // Races the direct request against the built-in route; GET and HEAD only.
    QCoro::Task<HostedRacedResponse>
    raceReadUri(QUrl url, HostedDirectStarter directStarter, HostedHttpOptions options,
                HostedResponseValidator validator,
                std::optional<HostedRaceCancellation> cancellation = std::nullopt,
                HostedResponseSizeLimit responseSizeLimit = HostedResponseSizeLimit::controlPlane);

    // Cancels the requests in flight; later requests fail with stage connect.
    QCoro::Task<void> close();
    bool isClosed() const { return m_closed; }

    const HostedBuiltinProxyEndpoint& endpoint() const { return m_endpoint; }

    // The rules of the candidates and the time budget, open for their tests.
    QStringList sanitizeServerCandidates(const QStringList& candidates,
                                         bool includeCooling = false) const;
    void recordCandidateFailure(const QString& candidate) const;
    void recordCandidateSuccess(const QString& candidate) const;
    std::chrono::milliseconds remaining(std::chrono::milliseconds deadline,
                                        std::chrono::milliseconds cap) const;
    std::chrono::milliseconds fairCandidateTimeout(std::chrono::milliseconds deadline,
                                                   int candidatesLeft) const;
    static void validateFallbackUri(const QUrl& url);
    // The stage a failed race attempt counts for; none for a cancellation.
    static std::optional<HostedFallbackErrorStage> raceFailureStage(std::exception_ptr error);

private:
    friend QCoro::Task<void> closeHostedFallbacks();
    struct RaceState;

    BuiltinSsHostedRequestFallback(HostedBuiltinProxyEndpoint endpoint, HostedTransportTime time,
                                   CandidateResolver resolver);
    QCoro::Task<QStringList> resolveCandidates(bool includeCooling,
                                               std::chrono::milliseconds deadline);
    QCoro::Task<HostedHttpResponse>
    requestConfiguredCandidate(QString candidate, QUrl url, HostedCancelToken token,
                               std::optional<QByteArray> data, qint64 maximumBytes,
                               HostedHttpOptions options, std::chrono::milliseconds timeLimit,
                               std::shared_ptr<HostedResponseBodyGate> bodyGate);
    QCoro::Task<HostedHttpResponse>
    requestCandidate(QString candidate, QUrl url, std::shared_ptr<HostedResponseBodyGate> bodyGate,
                     HostedCancelToken token, std::optional<QByteArray> data, qint64 maximumBytes,
                     HostedHttpOptions options, std::chrono::milliseconds timeLimit);
    QCoro::Task<HostedRacedResponse> runRace(QUrl url, HostedDirectStarter directStarter,
                                             HostedHttpOptions options,
                                             HostedResponseValidator validator,
                                             std::optional<HostedRaceCancellation> cancellation,
                                             HostedResponseSizeLimit responseSizeLimit);
    QCoro::Task<void> observe(std::shared_ptr<RaceState> race, size_t index);
    void trackRequest(const HostedCancelToken& token);
    void untrackRequest(const HostedCancelToken& token);
    QString candidateKey(const QString& candidate) const;

    CandidateResolver m_resolver;
    HostedBuiltinProxyEndpoint m_endpoint;
    HostedTransportTime m_time;
    std::vector<HostedCancelToken> m_liveTokens;
    bool m_closed = false;
};

// Closes every fallback with requests in flight and waits for all.
QCoro::Task<void> closeHostedFallbacks();

// The route from a configuration's built-in proxy settings: none when disabled.
struct HostedBuiltinProxyRecord {
    bool enabled = false;
    QString host;
    int port = 0;
    QString password;
};
std::shared_ptr<BuiltinSsHostedRequestFallback>
createHostedRequestFallback(const HostedBuiltinProxyRecord& record, HostedTransportTime time = {});
// Which record decides: the remote configuration's once it is loaded, else the brand's.
const HostedBuiltinProxyRecord&
selectHostedBuiltinProxyRecord(bool remoteLoaded, const HostedBuiltinProxyRecord& remote,
                               const HostedBuiltinProxyRecord& brand);

} // namespace app
