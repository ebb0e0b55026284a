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


DECODE = "from zymwlan import decode_peer_facts as d; print(d(b'', bytes.fromhex('1011000141')).name)"


def run_decode(cwd=None, **variables):
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(zymwlan.__file__)),
               **variables)
    for name, value in variables.items():
        if value is None:
            del env[name]
    return subprocess.run([sys.executable, "-c", DECODE], env=env, capture_output=True, text=True,
                          cwd=cwd)


def test_the_decoding_library_is_found_beside_the_main_one():
    result = run_decode(ZYMWLAN_DECODE_LIBRARY=None)
    assert (result.returncode, result.stdout) == (0, "A\n"), result.stderr
    folder, name = os.path.split(os.environ["ZYMWLAN_LIBRARY"])
    result = run_decode(cwd=os.path.dirname(folder), ZYMWLAN_DECODE_LIBRARY=None,
                        ZYMWLAN_LIBRARY=os.path.join(os.path.basename(folder), name))
    assert (result.returncode, result.stdout) == (0, "A\n"), result.stderr


def test_the_decoding_library_load_error_names_where_it_looked(tmp_path):
    result = run_decode(ZYMWLAN_DECODE_LIBRARY=str(tmp_path / "libnone.so"))
    assert "LibraryNotFoundError" in result.stderr and "ZYMWLAN_DECODE_LIBRARY" in result.stderr
    assert f"{tmp_path / 'libnone.so'} (no such file)" in result.stderr
    result = run_decode(ZYMWLAN_DECODE_LIBRARY=None, ZYMWLAN_LIBRARY=str(tmp_path / "libnone.so"))
    beside = os.path.join(os.path.dirname(zymwlan.__file__), "libzymdecode.so")
    assert f"{beside} (no such file)" in result.stderr
    assert "libzymdecode.so or libzymdecode.so.1 on LD_LIBRARY_PATH" in result.stderr
    impostor = os.path.join(os.path.dirname(os.environ["ZYMWLAN_LIBRARY"]), "libzymsim.so")
    result = run_decode(ZYMWLAN_DECODE_LIBRARY=os.path.dirname(impostor) + "/libzymsim.so")
    assert f"{impostor} (not the zymdecode library" in result.stderr
