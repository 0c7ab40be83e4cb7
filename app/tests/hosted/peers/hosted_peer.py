#!/usr/bin/python3
"""Independent peers of the hosted control plane, written from the wire formats alone and
sharing no code with the client: a gateway that checks sealed, signed calls and answers them
(correctly or tampered on request), a Zovik sealer, a host-list sealer and an object-storage
server. Run by the client's tests with Debian's python3-cryptography and python3-nacl.

  hosted_peer.py cases --site-key K --zovik-key M --kid ID
      prints the tables of sealed and tampered messages as one JSON object
  hosted_peer.py serve --site-key K --zovik-key M --kid ID --cert C --key K [--api-base URL]
      serves the gateway and object storage over HTTPS on 127.0.0.1 and prints the port
"""

import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from nacl.bindings import (
    crypto_aead_xchacha20poly1305_ietf_decrypt,
    crypto_aead_xchacha20poly1305_ietf_encrypt,
)

# Deployment constants shared with the client.
GATEWAY_LABEL = b"orlest-gw-v1\x00"
HOSTS_LABEL = "hosts"
ZOVIK_FORMAT = "zovik-envelope1"
ZOVIK_INFO = b"zovik-envelope1|v1|A256GCM"
ZOVIK_ALG = "A256GCM-HKDF-SHA256"
ALG = "xchacha20poly1305-ietf"


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def b64u(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def unb64u(text):
    if not re.fullmatch(r"[A-Za-z0-9_-]+", text) or len(text) % 4 == 1:
        raise ValueError("base64url")
    data = base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))
    if b64u(data) != text:
        raise ValueError("base64url")
    return data


def gateway_key(site_key):
    return hashlib.sha256(GATEWAY_LABEL + site_key.encode()).digest()


def envelope_object(key, plaintext, aad, nonce=None):
    nonce = nonce if nonce is not None else os.urandom(24)
    ct = crypto_aead_xchacha20poly1305_ietf_encrypt(plaintext, aad.encode(), nonce, key)
    return {"v": 1, "alg": ALG, "nonce": b64u(nonce), "aad": aad, "ct": b64u(ct)}


def seal(key, plaintext, aad):
    return b64u(compact(envelope_object(key, plaintext, aad)).encode())


def open_envelope(key, text, aad):
    envelope = json.loads(unb64u(text).decode())
    if set(envelope) != {"v", "alg", "nonce", "aad", "ct"} or envelope["v"] != 1:
        raise ValueError("envelope")
    if envelope["alg"] != ALG or envelope["aad"] != aad:
        raise ValueError("envelope")
    return crypto_aead_xchacha20poly1305_ietf_decrypt(
        unb64u(envelope["ct"]), aad.encode(), unb64u(envelope["nonce"]), key)


def signature(key, body, path, ts, nonce):
    canonical = "POST\n%s\n%s\n%s\n%s" % (path, ts, nonce, hashlib.sha256(body).hexdigest())
    return hmac.new(key, canonical.encode(), hashlib.sha256).hexdigest()


def zovik_object(master, kid, plaintext, salt_size=16, nonce_size=12, seal_kid=None):
    salt = os.urandom(salt_size)
    nonce = os.urandom(nonce_size)
    key = HKDF(algorithm=hashes.SHA256(), length=32, salt=salt, info=ZOVIK_INFO).derive(master)
    aad = "%s|1|%s|%s" % (ZOVIK_FORMAT, ZOVIK_ALG, seal_kid or kid)
    sealed = AESGCM(key).encrypt(nonce, plaintext, aad.encode())
    return {"format": ZOVIK_FORMAT, "v": 1, "alg": ZOVIK_ALG, "kid": seal_kid or kid,
            "salt": b64u(salt), "nonce": b64u(nonce), "ciphertext": b64u(sealed[:-16]),
            "tag": b64u(sealed[-16:])}


def flip_last(text):
    """Changes the encoded bytes, not only the unused bits of the last character."""
    data = bytearray(unb64u(text))
    data[len(data) // 2] ^= 0x01
    return b64u(bytes(data))


def remote_config(domains):
    platform = {"version": "1.2.3", "url": "https://download.example.com/client", "force": False}
    return {
        "config_version": 1, "panel_type": "v2board", "domains": domains,
        "contact": {"website": "https://www.example.com",
                    "crisp_website_id": "01234567-89ab-cdef-0123-456789abcdef"},
        "builtinProxy": {"enabled": False},
        "node_visibility": {"show_ss_nodes": False},
        "update": {"min_version": "", "changelog": "", "latest": {
            "android": platform, "windows": platform, "macos": platform}},
    }


# ---- tables of cases


def envelope_cases(site_key):
    key = gateway_key(site_key)
    other = gateway_key(site_key + "-other")
    aad = "POST\n/newapi/abc\n1700000000\nnonce"
    cases = []

    def add(name, envelope, error=None, plaintext=None, maximum=2097152):
        case = {"name": name, "envelope": envelope, "aad": aad, "maximumBytes": maximum}
        if error:
            case["error"] = error
        else:
            case["plaintext"] = b64u(plaintext) if plaintext else ""
        cases.append(case)

    def wrap(obj):
        return b64u(compact(obj).encode())

    good = envelope_object(key, b'{"hello":"world"}', aad)
    add("valid", wrap(good), plaintext=b'{"hello":"world"}')
    add("empty plaintext (16-byte ct)", seal(key, b"", aad), plaintext=b"")
    add("members in another order", wrap(dict(reversed(list(good.items())))),
        plaintext=b'{"hello":"world"}')
    add("sixth member", wrap(dict(good, extra=1)), "Invalid encrypted envelope.")
    add("v as the string 1", wrap(dict(good, v="1")), "Invalid encrypted envelope.")
    add("v is 2", wrap(dict(good, v=2)), "Invalid encrypted envelope.")
    add("other algorithm", wrap(dict(good, alg="aes-256-gcm")), "Invalid encrypted envelope.")
    add("other associated data", wrap(dict(good, aad=aad + "x")), "Invalid encrypted envelope.")
    add("ct missing", wrap({k: v for k, v in good.items() if k != "ct"}),
        "Invalid encrypted envelope.")
    add("ct a number", wrap(dict(good, ct=5)), "Invalid encrypted envelope.")
    add("nonce of 23 bytes", wrap(dict(good, nonce=b64u(os.urandom(23)))),
        "Invalid encrypted envelope.")
    add("ct of 15 bytes", wrap(dict(good, ct=b64u(os.urandom(15)))),
        "Invalid encrypted envelope.")
    add("nonce with padding", wrap(dict(good, nonce=good["nonce"] + "=")),
        "Invalid base64 payload.")
    add("text with padding", wrap(good) + "=", "Invalid base64 payload.")
    add("text of length 5", "abcde", "Invalid base64 payload.")
    add("last character with spare bits", "QR", "Invalid base64 payload.")
    add("standard alphabet", wrap(good).replace("-", "+").replace("_", "/") + "+/",
        "Invalid base64 payload.")
    add("not JSON", b64u(b"hello world"), "Invalid encrypted envelope.")
    add("a JSON list", b64u(b"[1,2,3,4,5]"), "Invalid encrypted envelope.")
    add("malformed UTF-8", b64u(b'{"v":1,"alg":"\xff"}'), "Invalid encrypted envelope.")
    add("ciphertext changed", wrap(dict(good, ct=flip_last(good["ct"]))),
        "Unable to decrypt payload.")
    add("sealed with another key", wrap(envelope_object(other, b"{}", aad)),
        "Unable to decrypt payload.")
    add("empty text", "", "Invalid encrypted envelope.")
    add("limit 0", wrap(good), "Invalid encrypted envelope.", maximum=0)
    add("text above the limit", wrap(good), "Invalid encrypted envelope.", maximum=64)
    return cases


def zovik_cases(master, kid):
    cases = []
    config = compact(remote_config(["https://api.example.com"])).encode()

    def add(name, text, ok):
        cases.append({"name": name, "envelope": text, "ok": ok})

    def dump(obj):
        return compact(obj)

    good = zovik_object(master, kid, config)
    add("valid", dump(good), True)
    add("valid, members reordered", dump(dict(reversed(list(good.items())))), True)
    add("v written 1.0", dump(good).replace('"v":1,', '"v":1.0,'), True)
    add("ninth member", dump(dict(good, extra="x")), False)
    add("tag missing", dump({k: v for k, v in good.items() if k != "tag"}), False)
    add("kid in another case", dump(zovik_object(master, kid, config, seal_kid=kid.upper())),
        False)
    add("salt of 12 bytes", dump(zovik_object(master, kid, config, salt_size=12)), False)
    add("nonce of 16 bytes", dump(zovik_object(master, kid, config, nonce_size=16)), False)
    add("v as the string 1", dump(dict(good, v="1")), False)
    add("v is 2", dump(dict(good, v=2)), False)
    add("other format", dump(dict(good, format="zovik-envelope2")), False)
    add("other algorithm", dump(dict(good, alg="A128GCM-HKDF-SHA256")), False)
    add("member with padding", dump(dict(good, salt=good["salt"] + "=")), False)
    add("tag changed", dump(dict(good, tag=flip_last(good["tag"]))), False)
    add("ciphertext changed", dump(dict(good, ciphertext=flip_last(good["ciphertext"]))), False)
    add("other master key", dump(zovik_object(os.urandom(32), kid, config)), False)
    add("plaintext a list", dump(zovik_object(master, kid, b"[1,2]")), False)
    add("plaintext null", dump(zovik_object(master, kid, b"null")), False)
    add("plaintext malformed UTF-8", dump(zovik_object(master, kid, b'{"a":"\xff"}')), False)
    add("empty ciphertext", dump(dict(zovik_object(master, kid, b""))), False)
    exact = b'{"a":"' + b"x" * (65536 - 8) + b'"}'
    assert len(exact) == 65536
    add("plaintext of 65536 bytes", dump(zovik_object(master, kid, exact)), True)
    add("ciphertext of 65537 bytes", dump(zovik_object(master, kid, exact[:-2] + b'x"}')), False)
    add("a JSON list", "[]", False)
    add("not JSON", "zovik", False)
    add("text above 131072 bytes", dump(dict(good, pad="p" * 131072)), False)
    return cases


def manifest_cases(site_key, master, kid):
    key = gateway_key(site_key)
    cases = []

    def add(name, body, site_key_set, zovik_required, expect, urls=None, version=None):
        case = {"name": name, "body": body, "siteKey": site_key_set,
                "zovikRequired": zovik_required, "expect": expect}
        if urls is not None:
            case["urls"] = urls
        if version is not None:
            case["version"] = version
        cases.append(case)

    api = ["https://api.example.com", "https://api2.example.com"]
    config = compact(remote_config(api))
    url_list = compact(["https://api.example.com", "  https://api2.example.com  "])
    legacy = compact({"status": "1", "url": api, "Version": "v1.2.3-beta.1"})

    # In clear, on a site that seals nothing.
    add("url list", url_list, False, False, "usable", api)
    add("url list with a number", compact(["https://api.example.com", 5]), False, False, "none")
    add("url list with a blank", compact(["https://api.example.com", "  "]), False, False, "none")
    add("empty url list", "[]", False, False, "none")
    add("legacy, status as text", legacy, False, False, "usable", api, "v1.2.3-beta.1")
    add("legacy, two versions", compact({"status": 1, "url": api, "Version": "1.0.0",
                                         "version": "2.0.0"}), False, False, "usable", api, "")
    add("legacy, status a boolean", compact({"status": True, "url": api}), False, False,
        "unusable")
    add("legacy, only unsafe urls", compact({"status": 1, "url": ["http://api.example.com"]}),
        False, False, "unusable")
    add("remote configuration", config, False, False, "usable", api, "1.2.3")
    bad_update = remote_config(api)
    bad_update["update"]["latest"]["windows"]["version"] = "not a version"
    add("remote configuration, bad update", compact(bad_update), False, False, "none")
    add("not JSON", "<html></html>", False, False, "none")
    add("a number", "5", False, False, "none")
    add("a number the decoder cannot hold", "[1e99999]", False, False, "none")
    add("an overflowing number on a keyed site", "1e99999", True, False, "none")
    add("body of 65537 bytes", compact({"status": 1, "url": api, "pad": "p" * 65537})[:65537],
        False, False, "none")
    padded = {"status": 1, "url": api, "pad": ""}
    padded["pad"] = "p" * (65537 - len(compact(padded)))
    add("valid legacy of 65537 bytes", compact(padded), False, False, "none")

    # A site that requires the Zovik envelope and has no gateway key.
    add("zovik: remote configuration", compact(zovik_object(master, kid, config.encode())),
        False, True, "usable", api)
    # The envelope itself holds only objects: a list inside does not open.
    add("zovik: url list", compact(zovik_object(master, kid, url_list.encode())), False, True,
        "error")
    add("zovik: legacy", compact(zovik_object(master, kid, legacy.encode())), False, True, "none")
    add("zovik: in clear", config, False, True, "error")
    add("zovik: tampered", compact(dict(zovik_object(master, kid, config.encode()),
                                        tag=b64u(os.urandom(16)))), False, True, "error")

    # A site with a gateway key: the host list sealed with it.
    sealed_list = seal(key, url_list.encode(), HOSTS_LABEL)
    add("hosts: sealed url list", sealed_list, True, False, "usable", api)
    add("hosts: as a JSON string", compact(sealed_list), True, False, "usable", api)
    add("hosts: envelope object in clear",
        compact(envelope_object(key, config.encode(), HOSTS_LABEL)), True, False, "usable", api)
    add("hosts: sealed legacy under a Zovik site", seal(key, legacy.encode(), HOSTS_LABEL), True,
        True, "usable", api)
    add("hosts: other label", seal(key, url_list.encode(), "hostz"), True, False, "none")
    add("hosts: tampered", flip_last(sealed_list), True, False, "none")
    add("hosts: another site's key", seal(gateway_key("another"), url_list.encode(),
                                          HOSTS_LABEL), True, False, "none")
    # A body not sealed with the site key is judged as a clear payload; demanding a seal is
    # the Zovik requirement's business.
    add("hosts: clear manifest", config, True, False, "usable", api)
    add("hosts: clear url list", url_list, True, False, "usable", api)
    add("hosts: clear manifest under a Zovik site", config, True, True, "error")
    add("hosts: zovik configuration", compact(zovik_object(master, kid, config.encode())), True,
        True, "usable", api)
    return cases


# ---- the servers


class PeerState:
    def __init__(self, args):
        self.key = gateway_key(args.site_key)
        self.master = unb64u(args.zovik_key)
        self.kid = args.kid
        self.lock = threading.Lock()
        self.gateway_calls = 0
        self.oss_hits = {}
        self.api_base = args.api_base
        self.stop = threading.Event()


def reply_body(state, wire_path, result, ts, status_ts=None, nonce=None, mutate=None,
               payload_aad=None, sig_text=None, raw_payload=None):
    nonce = nonce if nonce is not None else b64u(os.urandom(16))
    rts = status_ts if status_ts is not None else ts
    aad = payload_aad or "POST\n%s\n%s\n%s" % (wire_path, rts, nonce)
    payload = raw_payload if raw_payload is not None else seal(
        state.key, compact(result).encode(), aad)
    head = {"v": 1, "ts": rts, "nonce": nonce, "payload": payload}
    if mutate:
        mutate(head)
    unsigned = compact(head).encode()
    sig = sig_text or signature(state.key, unsigned, wire_path, str(head.get("ts")), nonce)
    return unsigned[:-1] + (',"sig":"%s"}' % sig).encode()


def gateway_case(state, name, wire_path, ts):
    """(status, body bytes, extra headers) of a named reply."""
    ok = {"ok": True, "data": {"case": name}}
    its = int(ts)
    body = lambda **kw: reply_body(state, wire_path, kw.pop("result", ok), ts, **kw)
    if name == "redirect":
        return 302, b"moved", {"Location": "https://127.0.0.1:1/elsewhere"}
    if name == "html-200":
        return 200, b"<html><body>hello</body></html>", {}
    if name == "html-500":
        return 500, b"<html><body>oops</body></html>", {}
    if name == "not-found":
        return 404, b"not found", {}
    if name == "method-not-allowed":
        return 405, b"", {}
    if name == "json-list":
        return 200, b"[1,2,3]", {}
    if name == "sixth-member":
        return 200, body(mutate=lambda h: h.update(extra=1)), {}
    if name == "v-string":
        return 200, body(mutate=lambda h: h.update(v="1")), {}
    if name == "ts-real":
        return 200, body(mutate=lambda h: h.update(ts=1.5)), {}
    if name == "ts-integer":
        return 200, body(status_ts=its), {}
    if name == "ts-at-skew":
        return 200, body(status_ts=str(its - 300)), {}
    if name == "ts-beyond-skew":
        return 200, body(status_ts=str(its + 301)), {}
    if name == "ts-17-digits":
        return 200, body(status_ts="1" * 17), {}
    if name == "nonce-short":
        return 200, body(nonce="A" * 15), {}
    if name == "nonce-17-bytes":
        return 200, body(nonce=b64u(os.urandom(17))), {}
    if name == "sig-63":
        return 200, body(sig_text="a" * 63), {}
    if name == "sig-upper":
        signed = body()
        cut = signed.rindex(b'"sig":"') + 7
        return 200, signed[:cut] + signed[cut:cut + 64].upper() + signed[cut + 64:], {}
    if name == "sig-wrong":
        return 200, body(sig_text="0" * 64), {}
    if name == "sig-first":
        signed = json.loads(body())
        reordered = {"sig": signed["sig"]}
        reordered.update({k: v for k, v in signed.items() if k != "sig"})
        return 200, compact(reordered).encode(), {}
    if name == "space-before-brace":
        return 200, body()[:-1] + b" }", {}
    if name == "space-after-brace":
        return 200, body() + b" \r\n\t", {}
    if name == "payload-other-aad":
        return 200, body(payload_aad="POST\n/newapi/other\n%s\nx" % ts), {}
    if name == "payload-changed":
        nonce = b64u(os.urandom(16))
        good = seal(state.key, compact(ok).encode(), "POST\n%s\n%s\n%s" % (wire_path, ts, nonce))
        env = json.loads(unb64u(good))
        env["ct"] = flip_last(env["ct"])
        return 200, body(nonce=nonce, raw_payload=b64u(compact(env).encode())), {}
    if name == "business-list":
        return 200, body(result=[1]), {}
    if name == "business-no-ok":
        return 200, body(result={"data": 1}), {}
    if name == "business-ok-text":
        return 200, body(result={"ok": "true", "data": 1}), {}
    if name == "business-failure":
        return 200, body(result={"ok": False, "code": "BALANCE", "message": "  余额不足  "}), {}
    if name == "business-failure-empty":
        return 200, body(result={"ok": False, "code": "X", "message": " "}), {}
    if name == "auth-invalid":
        return 200, body(result={"ok": False, "code": "AUTH_INVALID", "message": "登录已失效"}), {}
    if name == "auth-business":
        return 200, body(result={"ok": False, "code": "AUTH_BUSINESS_ERROR", "message": "x"}), {}
    if name == "forbidden":
        return 403, body(result={"ok": False, "code": "OTHER", "message": "禁止"}), {}
    if name == "server-error-failure":
        return 500, body(result={"ok": False, "code": "OTHER", "message": "稍后再试"}), {}
    if name == "ok-422":
        return 422, body(), {}
    if name == "ok-no-data":
        return 200, body(result={"ok": True}), {}
    if name == "large":
        return 200, body(result={"ok": True, "data": "x" * 2000}), {}
    return None


class PeerHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, content_type="application/json", headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def refuse(self, why):
        self.send(400, compact({"error": why}).encode())

    def do_POST(self):
        state = self.server.state
        match = re.fullmatch(r"(?:/[A-Za-z0-9/_-]*)?(/newapi/([A-Za-z0-9_-]{64}))", self.path)
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        if not match:
            return self.send(404, b"not found", "text/plain")
        wire_path = match.group(1)
        try:
            request = json.loads(raw)
            ts, nonce = request["ts"], request["nonce"]
            assert list(request) == ["v", "ts", "nonce", "payload"] and request["v"] == 1
            assert self.headers["content-type"] == "application/json"
            assert self.headers["accept"] == "application/json"
            assert self.headers["X-Orlest-Encrypted"] == "1"
            assert self.headers["X-Orlest-Timestamp"] == ts
            assert self.headers["X-Orlest-Nonce"] == nonce
            assert len(unb64u(nonce)) == 16
            expected = signature(state.key, raw, wire_path, ts, nonce)
            assert hmac.compare_digest(expected, self.headers["X-Orlest-Signature"])
            plain = open_envelope(state.key, request["payload"],
                                  "POST\n%s\n%s\n%s" % (wire_path, ts, nonce))
            logical = json.loads(plain)
        except Exception as error:  # noqa: BLE001 - any fault is the client's
            return self.refuse("rejected request: %r" % (error,))
        with state.lock:
            state.gateway_calls += 1
        path = logical.get("_path", "")
        if path.startswith("case/"):
            answer = gateway_case(state, path[5:], wire_path, ts)
            if answer is None:
                return self.refuse("unknown case")
            status, body, headers = answer
            return self.send(status, body, headers=headers)
        if path == "cut":
            self.close_connection = True
            self.connection.shutdown(2)
            return None
        if path == "guest/comm/config":
            result = {"ok": True, "data": {"is_email_verify": 0, "app_url": "https://x.example"}}
        else:
            result = {"ok": True, "data": {
                "request": logical,
                "authorization": self.headers.get("Authorization"),
                "path": self.path,
                "calls": state.gateway_calls}}
        self.send(200, reply_body(state, wire_path, result, ts))

    def do_GET(self):
        state = self.server.state
        path, _, query = self.path.partition("?")
        with state.lock:
            state.oss_hits[path] = state.oss_hits.get(path, 0) + 1
        if path == "/hits":
            with state.lock:
                return self.send(200, compact({"gateway": state.gateway_calls,
                                               "oss": state.oss_hits}).encode())
        if path == "/oss/hang":
            state.stop.wait(30)
            return None
        if path == "/api/v1/guest/comm/config":
            return self.send(200, compact({"data": {"is_invite_force": 0}}).encode())
        if path.startswith("/oss/"):
            if "client=windows" not in query or "__nocache=" not in query:
                return self.send(400, b"missing query", "text/plain")
            body = self.server.manifests.get(path[5:])
            if body is None:
                return self.send(404, b"none", "text/plain")
            content_type, text = body
            return self.send(200, text.encode(), content_type)
        return self.send(404, b"none", "text/plain")


def build_manifests(state, port):
    base = state.api_base.replace("self", "https://localhost:%d" % port) if state.api_base else ""
    api = [base] if base else ["https://api.example.com"]
    config = compact(remote_config(api)).encode()
    sealed = seal(state.key, config, HOSTS_LABEL)
    directory = compact({"schema_version": 1,
                         "services": {"svc": {"api_domains": api, "display_name": "Peer"}},
                         "codes": {"peer-code": "svc"}}).encode()
    tampered = flip_last(sealed)
    return {
        "valid": ("application/json", sealed),
        "tampered": ("application/json", tampered),
        "zovik": ("text/plain; charset=utf-8",
                  compact(zovik_object(state.master, state.kid, config))),
        "clear": ("application/json", config.decode()),
        "html": ("text/html", "<html></html>"),
        "large": ("application/json", sealed + "A" * 131072),
        # The Orlest edition's service directory, sealed and in clear.
        "orlest": ("application/json",
                   compact(zovik_object(state.master, state.kid, directory))),
        "orlest-clear": ("application/json", directory.decode()),
    }


def serve(args):
    state = PeerState(args)
    server = ThreadingHTTPServer(("127.0.0.1", 0), PeerHandler)
    server.daemon_threads = True
    server.state = state
    server.manifests = build_manifests(state, server.server_address[1])
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends when the test closes our standard input.
    sys.stdin.read()
    state.stop.set()
    server.shutdown()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["cases", "serve"])
    parser.add_argument("--site-key", required=True)
    parser.add_argument("--zovik-key", required=True)
    parser.add_argument("--kid", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--api-base")
    args = parser.parse_args()
    if args.command == "cases":
        master = unb64u(args.zovik_key)
        print(compact({"envelope": envelope_cases(args.site_key),
                       "zovik": zovik_cases(master, args.kid),
                       "manifest": manifest_cases(args.site_key, master, args.kid)}))
    else:
        serve(args)


if __name__ == "__main__":
    main()
