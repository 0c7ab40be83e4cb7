"""Opens a sealed diagnostics export the way the support team's tool does, independently of the
client: X25519 with the private key and "epk", HKDF-SHA256 over the salt and the context label,
AES-256-GCM with the label as associated data. Arguments: private key (hex), label; the export
on standard input; the plaintext on standard output, exit 1 when it does not open."""
import base64
import json
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF


def unb64(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def main():
    private = X25519PrivateKey.from_private_bytes(bytes.fromhex(sys.argv[1]))
    label = sys.argv[2].encode("ascii")
    sealed = json.load(sys.stdin)
    if (sealed["format"], sealed["v"], sealed["alg"]) != (
            "quillon.diagnostics", 1, "X25519-HKDF-SHA256-A256GCM"):
        sys.exit(2)
    shared = private.exchange(X25519PublicKey.from_public_bytes(unb64(sealed["epk"])))
    key = HKDF(algorithm=hashes.SHA256(), length=32, salt=unb64(sealed["salt"]),
               info=label).derive(shared)
    try:
        plain = AESGCM(key).decrypt(unb64(sealed["nonce"]),
                                    unb64(sealed["ciphertext"]) + unb64(sealed["tag"]), label)
    except InvalidTag:
        sys.exit(1)
    sys.stdout.buffer.write(plain)


if __name__ == "__main__":
    main()
