#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target path and working folder, one a line, as Explorer
would follow them. Usage: lnk-target.py FILE.lnk [ANSI_CODE_PAGE]

The path is the link information's local base path: in UTF-16 when the shortcut holds it so,
else in the code page of the Windows that wrote it (cp932 on a Japanese one)."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, IS_UNICODE = 0x1, 0x2, 0x4, 0x8, 0x10, 0x80


def c_string(data, at, encoding, width):
    end = at
    while data[end:end + width] != b"\0" * width:
        end += width
    return data[at:end].decode(encoding)


def main():
    data = open(sys.argv[1], "rb").read()
    code_page = sys.argv[2] if len(sys.argv) > 2 else "cp932"
    if data[:4] != b"L\0\0\0":
        sys.exit("not a shortcut: " + sys.argv[1])
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & HAS_LINK_INFO:
        sys.exit("the shortcut holds no path")
    info = at
    size, header_size, _, _, base_offset = struct.unpack_from("<5I", data, info)
    if header_size >= 0x24:
        target = c_string(data, info + struct.unpack_from("<I", data, info + 0x1C)[0], "utf-16-le", 2)
    else:
        target = c_string(data, info + base_offset, code_page, 1)
    at = info + size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at + 2:at + 2 + count * width]
            strings[flag] = raw.decode("utf-16-le" if width == 2 else code_page)
            at += 2 + count * width
    print(target)
    print(strings.get(HAS_WORKING_DIR, ""))


main()
