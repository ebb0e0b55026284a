"""The in-tree tests: the package from python/, the library of the linux build."""
import os

pytest_plugins = ["pytester", "zymwlan.pytest_plugin"]

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILT = os.path.join(ROOT, "build", "linux", "lib", "libzymwlanapi.so")
if not os.environ.get("ZYMWLAN_LIBRARY") and os.path.exists(BUILT):
    os.environ["ZYMWLAN_LIBRARY"] = BUILT
if os.environ.get("ZYMWLAN_LIBRARY"):  # tests change the working folder
    os.environ["ZYMWLAN_LIBRARY"] = os.path.abspath(os.environ["ZYMWLAN_LIBRARY"])
if os.environ.get("ZYMWLAN_DECODE_LIBRARY"):
    os.environ["ZYMWLAN_DECODE_LIBRARY"] = os.path.abspath(os.environ["ZYMWLAN_DECODE_LIBRARY"])
