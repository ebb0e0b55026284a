"""The wheel, built offline, installed alone in a fresh virtual environment,
runs the example tests through the plugin's entry point."""
import os
import shutil
import subprocess
import sys

import pytest

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(*command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    base = tmp_path_factory.mktemp("wheel")
    wheel = run(sys.executable, os.path.join(PYTHON_DIR, "wheel_backend.py"),
                str(base / "dist")).strip()
    # Debian's pytest comes from the system; the wheel is the only install.
    run(sys.executable, "-m", "venv", "--system-site-packages", str(base / "venv"))
    python = str(base / "venv" / "bin" / "python")
    run(python, "-m", "pip", "install", "--no-index", "--no-deps", "-q", wheel)
    return base, python


def test_wheel_runs_the_example_in_a_fresh_venv(venv):
    base, python = venv
    work = base / "user"
    shutil.copytree(os.path.join(PYTHON_DIR, "examples"), work)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "ZYMSIM_SCENARIO")}
    where = run(python, "-c", "import zymwlan; print(zymwlan.__file__)", cwd=work, env=env)
    assert where.startswith(str(base / "venv"))
    output = run(python, "-m", "pytest", "-q", "-p", "no:cacheprovider", cwd=work, env=env)
    assert " passed" in output and "failed" not in output and "error" not in output


def test_wheel_holds_the_type_marker(venv):
    base, python = venv
    listing = run(python, "-m", "pip", "show", "-f", "zymwlan")
    assert "zymwlan/py.typed" in listing and "entry_points.txt" in listing
