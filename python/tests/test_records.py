"""The ctypes records beside the C compiler's layout of the headers."""
import ctypes
import os
import re
import shutil
import subprocess

import pytest

import zymwlan
from zymwlan import _records

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
C_NAMES = {"HandleInfoRecord": "ZymWlanHandleInfoRecord", "VendorIeRecord": "ZymWlanVendorIe",
           "SimRule": "ZymSimRule", "SimVendorIe": "ZymSimVendorIe"}


def c_name(record):
    if record.__name__.startswith("Decode"):
        return "Zym" + record.__name__
    return C_NAMES.get(record.__name__, "ZymWlan" + record.__name__)


@pytest.fixture(scope="module")
def c_layout(tmp_path_factory):
    compiler = shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        pytest.skip("no C compiler")
    lines = []
    for record in _records.LAYOUTS:
        name = c_name(record)
        lines.append(f'printf("{name} sizeof %zu\\n", sizeof({name}));')
        for field, *_ in record._fields_:
            lines.append(f'printf("{name} {field} %zu\\n", offsetof({name}, {field}));')
    source = tmp_path_factory.mktemp("layout") / "layout.c"
    source.write_text('#include <stdio.h>\n#include "zymwlanapi.h"\n#include "zymsim.h"\n'
                      '#include "zymdecode.h"\n'
                      "int main(void) {\n" + "\n".join(lines) + "\nreturn 0; }\n")
    program = source.with_suffix("")
    subprocess.run([compiler, "-I", f"{ROOT}/include", "-I", f"{ROOT}/sim/include", str(source),
                    "-o", str(program)], check=True)
    output = subprocess.run([str(program)], check=True, capture_output=True, text=True).stdout
    return {tuple(line.split()[:2]): int(line.split()[2]) for line in output.splitlines()}


@pytest.mark.parametrize("record", list(_records.LAYOUTS), ids=lambda r: r.__name__)
def test_every_field_where_the_compiler_puts_it(c_layout, record):
    name = c_name(record)
    assert ctypes.sizeof(record) == c_layout[(name, "sizeof")]
    for field, *_ in record._fields_:
        assert getattr(record, field).offset == c_layout[(name, field)], field


def test_version_is_the_headers():
    header = open(os.path.join(ROOT, "include", "zymwlanapi.h")).read()
    assert zymwlan.__version__ == re.search(r'ZYMWLAN_VERSION_STRING "([^"]+)"', header).group(1)


def test_status_names_are_the_headers():
    header = open(os.path.join(ROOT, "include", "zymwlanapi.h")).read()
    for name, value in re.findall(r"^\s+(ZymWlan\w+) = (\d+),", header, re.M):
        if not name.startswith("ZymWlanAc"):
            assert zymwlan.status_name(int(value)) == name
    assert zymwlan.status_name(2) == zymwlan.status_name(99) == "ZymWlanUnknownStatus"


def test_a_wrong_layout_fails_the_import_check(monkeypatch):
    monkeypatch.setitem(_records.LAYOUTS, _records.IeFilter, (12, 12, {}))
    with pytest.raises(ImportError, match="IeFilter"):
        _records.check_layouts()
