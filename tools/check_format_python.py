#!/usr/bin/env python3
"""The Python route of tools/check-format.sh: decodes frames with the beacon's description as the
Kaitai Struct compiler wrote it in Python, on the Python runtime `kaitaistruct`, for
tools/check_format.js to compare with vantix-tlm.

  python3 check_format_python.py MODULE CLASS FIELD [FIELD ...] < FRAMES

MODULE is the compiled .py file and CLASS the parser class in it; FRAMES holds one frame a line,
its bytes in hexadecimal. The first line written is {"runtime": VERSION}, the runtime's version;
then one JSON line per frame: [bus_time, data_page, {FIELD: value}] with each FIELD that the
frame's channels object has (an enum as its number), or {"error": TEXT} when the description
cannot read the frame. Numbers are written so that they read back exactly (a double as repr
writes it).
"""

import enum
import importlib
import json
import os
import sys

import kaitaistruct


def load_class(module_path, class_name):
    # The compiled module is imported by its name from its own folder.
    folder, file_name = os.path.split(os.path.abspath(module_path))
    sys.path.insert(0, folder)
    module = importlib.import_module(os.path.splitext(file_name)[0])
    return getattr(module, class_name)


def decode(parser, hex_bytes, fields):
    frame = parser.from_bytes(bytes.fromhex(hex_bytes))
    values = {}
    for field in fields:
        # An instance is computed when it is read; a field another page has is not there.
        if hasattr(frame.channels, field):
            value = getattr(frame.channels, field)
            values[field] = value.value if isinstance(value, enum.Enum) else value
    return [frame.bus_time, frame.data_page, values]


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    parser = load_class(argv[1], argv[2])
    fields = argv[3:]
    lines = [json.dumps({"runtime": kaitaistruct.__version__})]
    for hex_bytes in sys.stdin:
        try:
            lines.append(json.dumps(decode(parser, hex_bytes.strip(), fields)))
        except Exception as error:  # the frame is reported, the others go on
            lines.append(json.dumps({"error": f"{type(error).__name__}: {error}"}))
    sys.stdout.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
