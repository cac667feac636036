"""An independent reader and writer of sealed templates, for the crypt tests.

usage: sealed_check.py open FILE PASSWORD OUT    decrypt FILE into OUT
       sealed_check.py seal IN PASSWORD OUT ITERATIONS
"""
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

MAGIC = b"\x89VQS"
HEADER = 38


def key(password, salt, iterations):
    kdf = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=salt, iterations=iterations)
    return kdf.derive(password)


def open_sealed(data, password):
    if data[:4] != MAGIC or data[4] != 1 or data[5] != 1:
        raise SystemExit("not a sealed stream of version 1")
    iterations = int.from_bytes(data[6:10], "big")
    salt, nonce = data[10:26], data[26:38]
    return AESGCM(key(password, salt, iterations)).decrypt(nonce, data[HEADER:], data[:HEADER])


def seal(plain, password, iterations):
    salt, nonce = os.urandom(16), os.urandom(12)
    header = MAGIC + bytes([1, 1]) + iterations.to_bytes(4, "big") + salt + nonce
    return header + AESGCM(key(password, salt, iterations)).encrypt(nonce, plain, header)


def main():
    command, source, password, out = sys.argv[1:5]
    with open(source, "rb") as f:
        data = f.read()
    password = os.fsencode(password)
    result = open_sealed(data, password) if command == "open" else seal(data, password, int(sys.argv[5]))
    with open(out, "wb") as f:
        f.write(result)


main()
