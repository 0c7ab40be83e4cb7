"""Signs IP-pool manifests the way the service publishes them, independently of the client.

Reads one JSON request on standard input:
  {"seed": <64 hex digits>, "key_id": ..., "manifest": <object or text>, "pad": bool}
and writes {"public_key": ..., "envelope": <text>} to standard output.
"""
import base64
import json
import sys

import nacl.signing


def b64(data, pad=False):
    text = base64.urlsafe_b64encode(data).decode("ascii")
    return text if pad else text.rstrip("=")


def main():
    request = json.load(sys.stdin)
    key = nacl.signing.SigningKey(bytes.fromhex(request["seed"]))
    manifest = request["manifest"]
    payload = (manifest if isinstance(manifest, str) else json.dumps(manifest)).encode("utf-8")
    signature = key.sign(payload).signature
    envelope = {
        "schema": 1,
        "algorithm": "Ed25519",
        "key_id": request["key_id"],
        "payload": b64(payload, request.get("pad", False)),
        "signature": b64(signature),
    }
    json.dump({"public_key": b64(bytes(key.verify_key)), "envelope": json.dumps(envelope)},
              sys.stdout)


if __name__ == "__main__":
    main()
