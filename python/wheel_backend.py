"""Builds the zymwlan wheel with the standard library alone: no package
index, no setuptools.  A PEP 517 backend (pyproject.toml names it), and a
command:

    python3 python/wheel_backend.py OUTDIR     prints the wheel's path

The wheel is pure Python (py3-none-any) and reproducible: sorted entries,
fixed times (SOURCE_DATE_EPOCH, else 1980-01-01).
"""
import base64
import hashlib
import os
import re
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "zymwlan"
SUMMARY = ("The Wi-Fi Direct functions of the ZYM wireless adapter, and a pytest plugin "
           "for its test kit")


def version():
    text = open(os.path.join(HERE, NAME, "__init__.py"), encoding="utf-8").read()
    return re.search(r'^__version__ = "([^"]+)"', text, re.M).group(1)


def package_files():
    folder = os.path.join(HERE, NAME)
    return sorted(f"{NAME}/{f}" for f in os.listdir(folder)
                  if f.endswith(".py") or f == "py.typed")


def dist_info(ver):
    """The .dist-info files: name -> text."""
    return {
        "METADATA": (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {ver}\n"
                     f"Summary: {SUMMARY}\nRequires-Python: >=3.8\n"),
        "WHEEL": ("Wheel-Version: 1.0\nGenerator: zymwlan wheel_backend\n"
                  "Root-Is-Purelib: true\nTag: py3-none-any\n"),
        "entry_points.txt": "[pytest11]\nzymwlan = zymwlan.pytest_plugin\n",
    }


def record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}\n"


def zip_time():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    return time.gmtime(max(epoch, 315532800))[:6]


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    ver = version()
    info = f"{NAME}-{ver}.dist-info"
    filename = f"{NAME}-{ver}-py3-none-any.whl"
    entries = [(f, open(os.path.join(HERE, f), "rb").read()) for f in package_files()]
    entries += [(f"{info}/{name}", text.encode()) for name, text in dist_info(ver).items()]
    record = "".join(record_line(name, data) for name, data in entries) + f"{info}/RECORD,,\n"
    entries.append((f"{info}/RECORD", record.encode()))
    os.makedirs(wheel_directory, exist_ok=True)
    stamp = zip_time()
    with zipfile.ZipFile(os.path.join(wheel_directory, filename), "w",
                         zipfile.ZIP_DEFLATED) as wheel:
        for name, data in entries:
            entry = zipfile.ZipInfo(name, stamp)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return filename


def get_requires_for_build_wheel(config_settings=None):
    return []


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: wheel_backend.py OUTDIR")
    print(os.path.join(sys.argv[1], build_wheel(sys.argv[1])))
