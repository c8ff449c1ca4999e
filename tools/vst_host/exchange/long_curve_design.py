#!/usr/bin/env python3
"""Writes an update file holding the built-in design with long curves.

The first master controls that presets keep (those with a preset slot),
buttons left out, become curve generators ("LFO" mode), each with one shape
of the given number of segments, a zig-zag. The plug-in loads the update at its next start, so its
state, presets and editor feed carry those curves.

   long_curve_design.py TABLE.cpp UPDATES_FOLDER [CURVES [SEGMENTS]]

TABLE.cpp is the built-in design's generated chunk table
(build/generated/core/HEXFILETOLOAD_HASH.cpp); CURVES defaults to 10,
SEGMENTS to 1025.
"""
import base64
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

UPDATE_NAME = "VELQ Variz Vostane_UPDATE_150.txt"
MODE_LFO = "1"
# Display kinds (PN) of the buttons: switches and triggers stay as they are.
BUTTON_KINDS = ("2", "3")


def read_design(table_path):
    text = open(table_path, encoding="utf-8").read()
    chunks = re.findall(r'"([A-Za-z0-9+/=]*)"', text.split("{", 1)[1])
    data = base64.b64decode("".join(chunks))
    if data[:4] != b"VC2!":
        sys.exit("not a binary XML document: " + table_path)
    (length,) = struct.unpack("<I", data[4:8])
    return ET.fromstring(data[8:8 + length])


def zig_zag(segments):
    shape = ET.Element("SH0", {"nos": str(segments), "ST": "0", "SP": "1", "LI": "0"})
    for k in range(segments):
        x1, x2 = k / segments, (k + 1) / segments
        y1, y2 = (0.0, 1.0) if k % 2 == 0 else (1.0, 0.0)
        ET.SubElement(shape, "S" + str(k), {
            "a": repr(x1 * 64.0), "b": str(int(y1 * 100000)),
            "e": repr(x2 * 64.0), "f": str(int(y2 * 100000))})
    return shape


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    table, updates = sys.argv[1], sys.argv[2]
    curves = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    segments = int(sys.argv[4]) if len(sys.argv) > 4 else 1025
    root = read_design(table)
    changed = 0
    for element in root.iter():
        if changed == curves:
            break
        if element.get("L") != "1" or element.get("GJ", "-1") == "-1" or element.get("PN") in BUTTON_KINDS:
            continue
        element.set("O", MODE_LFO)
        for old in element.findall("all_shapes"):
            element.remove(old)
        shapes = ET.SubElement(element, "all_shapes", {"HS": "1"})
        shapes.append(zig_zag(segments))
        changed += 1
    if changed < curves:
        sys.exit("the design has only %d master controls with a preset slot that are no buttons" % changed)
    body = b'<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(root, encoding="utf-8")
    wrapped = b"VC2!" + struct.pack("<I", len(body)) + body + b"\0"
    os.makedirs(updates, exist_ok=True)
    with open(os.path.join(updates, UPDATE_NAME), "w", encoding="ascii") as out:
        out.write(base64.b64encode(wrapped).decode("ascii"))


if __name__ == "__main__":
    main()
