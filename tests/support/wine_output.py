#!/usr/bin/env python3
"""A Windows program's output as the program wrote it, without Wine's own lines.

    wine_output.py COMMAND [ARGUMENTS...]

Runs COMMAND (a Windows program under scripts/wine-run or wine) with its
output going to files, since Wine's own processes outlive the program by
seconds and would hold a pipe open until they end.  Then writes the
program's standard output, and after it its standard error without the lines
that Wine prints of its own (`without_wine_lines`), and exits with the
program's exit code.  Tests that match what a Windows program prints run it
through here; the CLI tests import `without_wine_lines`."""
import re
import subprocess
import sys
import tempfile

# "wine: ...", "wine client error:2bc: sendmsg: ...", "0024:fixme:ntdll:...",
# "0024:err:...", "0024:warn:..."
WINE_LINE = re.compile(r"^(wine: |wine client error|[0-9a-f]{4}:(fixme|err|warn):)")


def without_wine_lines(text):
    """text without the lines that Wine writes of its own."""
    return "".join(l for l in text.splitlines(True) if not WINE_LINE.match(l))


def main(command):
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run(command, stdout=out, stderr=err).returncode
        out.seek(0)
        err.seek(0)
        sys.stdout.buffer.write(out.read())
        sys.stdout.flush()
        text = err.read().decode("utf-8", "surrogateescape")
        sys.stderr.buffer.write(without_wine_lines(text).encode("utf-8", "surrogateescape"))
    return code if code >= 0 else 128 - code  # killed by a signal: as a shell reports it


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.split("\n\n")[1])
    sys.exit(main(sys.argv[1:]))
