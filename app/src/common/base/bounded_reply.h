#pragma once

// The body of an HTTP reply held to a size bound. Left alone, Qt reads a reply's body from the
// connection as fast as the peer sends it and keeps every byte until it is read: a peer that
// never ends outgrows any bound a reader checks on what it has taken. A bounded read buffer makes
// Qt stop reading (TCP then slows the peer) while that much waits; the bound counts what was
// taken and what Qt still holds. Header-only: the script runner, which links nothing of the
// client, uses it for its fetches.

#include <QByteArray>
#include <QNetworkReply>
#include <QtGlobal>

namespace app {

// What Qt may read ahead of the reply's reader.
inline constexpr qint64 kReplyReadAheadBytes = 256 * 1024;

class BoundedReplyBody {
public:
    // Bounds the reply's read buffer at once: call it before the event loop runs the request.
    BoundedReplyBody(QNetworkReply& reply, qint64 bound)
        : m_reply(reply)
        , m_bound(bound) {
        reply.setReadBufferSize(kReplyReadAheadBytes);
    }

    // Everything the reply holds now, counted; nothing, with the reply aborted, once the body
    // passes its bound. Call it on each readyRead (the buffer frees room only when read) and
    // once after the reply finished.
    QByteArray take() {
        if (m_passed || !m_reply.isOpen()) {
            return {};
        }
        if (m_taken + m_reply.bytesAvailable() > m_bound) {
            m_passed = true;
            m_reply.abort();
            return {};
        }
        QByteArray bytes = m_reply.readAll();
        m_taken += bytes.size();
        return bytes;
    }

    // An announced length over the bound ends the reply before its body is read.
    void checkAnnounced() {
        const QVariant length = m_reply.header(QNetworkRequest::ContentLengthHeader);
        if (!m_passed && length.isValid() && length.toLongLong() > m_bound) {
            m_passed = true;
            m_reply.abort();
        }
    }

    qint64 taken() const { return m_taken; }
    qint64 bound() const { return m_bound; }
    // The body (announced or carried) passed the bound, and the reply was aborted for it.
    bool passed() const { return m_passed; }

private:
    QNetworkReply& m_reply;
    qint64 m_bound;
    qint64 m_taken = 0;
    bool m_passed = false;
};

} // namespace app
