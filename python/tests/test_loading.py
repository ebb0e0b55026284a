"""Where the library is looked for, and the error that names those places."""
import os
import subprocess
import sys

import zymwlan


def test_the_load_error_names_where_it_looked(tmp_path):
    code = "import zymwlan; zymwlan.Adapter()"
    env = dict(os.environ, ZYMWLAN_LIBRARY=str(tmp_path / "libnone.so"),
               PYTHONPATH=os.path.dirname(os.path.dirname(zymwlan.__file__)))
    result = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True)
    assert "LibraryNotFoundError" in result.stderr
    assert f"{tmp_path / 'libnone.so'} (no such file)" in result.stderr
    del env["ZYMWLAN_LIBRARY"]
    result = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True)
    beside = os.path.join(os.path.dirname(zymwlan.__file__), "libzymwlanapi.so")
    assert f"{beside} (no such file)" in result.stderr
    assert "on LD_LIBRARY_PATH" in result.stderr


def test_a_library_without_the_exports_is_named(tmp_path):
    impostor = os.path.join(os.path.dirname(os.environ["ZYMWLAN_LIBRARY"]), "libzymsim.so")
    env = dict(os.environ, ZYMWLAN_LIBRARY=impostor,
               PYTHONPATH=os.path.dirname(os.path.dirname(zymwlan.__file__)))
    result = subprocess.run([sys.executable, "-c", "import zymwlan; zymwlan.Adapter()"],
                            env=env, capture_output=True, text=True)
    assert f"{impostor} (not the zymwlanapi library" in result.stderr
