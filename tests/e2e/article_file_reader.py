#!/usr/bin/env python3
"""Reads an article file with an independent YAML reader and prints what it holds as JSON:
{"frontmatter": {...}, "body": "...", "body_sha256": "..."}. Exits non-zero when the file does not split."""
import hashlib
import json
import sys

import yaml


def main(path):
    with open(path, "rb") as handle:
        text = handle.read().decode("utf-8")
    lines = text.split("\n")
    if lines[0] != "---":
        sys.exit("no opening fence")
    try:
        closing = lines.index("---", 1)
    except ValueError:
        sys.exit("no closing fence")
    block = "\n".join(lines[1:closing]) + "\n"
    rest = "\n".join(lines[closing + 1:])
    if not rest.startswith("\n"):
        sys.exit("no empty line after the closing fence")
    values = yaml.safe_load(block)
    body = rest[1:]
    digest = hashlib.sha256(body.encode("utf-8")).hexdigest()
    json.dump({"frontmatter": values, "body": body, "body_sha256": digest}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
