#!/usr/bin/env python3
"""The scenario format against its schema and its loader.

Every good document (the built-in scenario, the examples of docs/scenario.md,
the example and test scenario files) must pass the JSON Schema and load.
Every document of bad_scenarios.json must be refused by the loader with a
message that starts with its JSON path, and by the schema too unless the
fault is one that a schema cannot see (marked "schema": false).  The complete
example of docs/scenario.md must use every key the schema knows, so that the
schema cannot name a key that the loader would refuse.

  check_scenarios.py ZYMWLAN-TOOL SOURCE-DIR
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

import jsonschema

tool, source = sys.argv[1], pathlib.Path(sys.argv[2])
schema = json.loads((source / "docs/scenario.schema.json").read_text())
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []


def load(document):
    """The loader's verdict: None when it loads, else its message."""
    with tempfile.NamedTemporaryFile("w", suffix=".json") as f:
        json.dump(document, f)
        f.flush()
        run = subprocess.run([tool, "scenario", "--check", f.name, "--json"],
                             capture_output=True, text=True)
    result = json.loads(run.stdout)
    if result["valid"] != (run.returncode == 0):
        failures.append(f"zymwlan scenario --check exit {run.returncode} for {result}")
    return None if result["valid"] else result["error"]


def schema_errors(document):
    return [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
            for e in validator.iter_errors(document)]


def without_comments(text):
    return re.sub(r"\s*//[^\n]*", "", text)


def markdown_examples():
    text = (source / "docs/scenario.md").read_text()
    for lang, body in re.findall(r"```(jsonc?)\n(.*?)```", text, re.S):
        yield lang, json.loads(without_comments(body))


good = [("built-in", json.loads(subprocess.run([tool, "scenario"], capture_output=True,
                                              text=True, check=True).stdout))]
good += [(f"docs/scenario.md {lang} example", doc) for lang, doc in markdown_examples()]
for path in ["examples/app_test/scenario.json", "tests/testkit/one_peer.json"]:
    good.append((path, json.loads((source / path).read_text())))

for name, document in good:
    for error in schema_errors(document):
        failures.append(f"{name}: schema: {error}")
    error = load(document)
    if error:
        failures.append(f"{name}: loader: {error}")


def all_keys(node, keys):
    """Every object key in a document, or every property name in a schema."""
    if isinstance(node, dict):
        for key, value in node.items():
            keys.add(key)
            all_keys(value, keys)
    elif isinstance(node, list):
        for value in node:
            all_keys(value, keys)
    return keys


def schema_properties(node, names):
    if isinstance(node, dict):
        names.update(node.get("properties", {}))
        for value in node.values():
            schema_properties(value, names)
    elif isinstance(node, list):
        for value in node:
            schema_properties(value, names)
    return names


complete = [doc for lang, doc in markdown_examples() if lang == "jsonc"]
if len(complete) != 1:
    failures.append("docs/scenario.md: expected one complete (jsonc) example")
else:
    missing = schema_properties(schema, set()) - all_keys(complete[0], set())
    if missing:
        failures.append(f"docs/scenario.md complete example leaves out {sorted(missing)}")

bad = json.loads((source / "tests/scenario/bad_scenarios.json").read_text())
for case in bad:
    what, document, path = case["what"], case["document"], case["path"]
    error = load(document)
    if error is None:
        failures.append(f"bad document '{what}': loaded")
    elif not error.startswith(path + ":"):
        failures.append(f"bad document '{what}': refused as \"{error}\", expected path {path}")
    if case.get("schema", True) and not schema_errors(document):
        failures.append(f"bad document '{what}': the schema accepts it")

for failure in failures:
    print(failure)
print(f"check_scenarios: {len(good)} documents valid, {len(bad)} bad documents refused"
      if not failures else f"check_scenarios: {len(failures)} failures")
sys.exit(1 if failures else 0)
