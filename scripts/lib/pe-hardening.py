#!/usr/bin/env python3
"""Reads the PE headers of Windows programs and fails unless each is built
for ASLR (a dynamic base, with base relocations left in to move it by, and
high-entropy addresses) and DEP (NX compatible).
    pe-hardening.py PROGRAM.exe..."""
import struct
import sys

RELOCS_STRIPPED = 0x0001
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
PE32_PLUS = 0x20B
BASE_RELOCATION_DIRECTORY = 5


def missing(path):
    """What the program at path lacks, as a list of words."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        return ["a PE header (no MZ signature)"]
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return ["a PE header (no PE signature)"]
    characteristics = struct.unpack_from("<H", data, pe + 22)[0]
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != PE32_PLUS:
        return ["a 64-bit optional header"]
    dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
    directories = struct.unpack_from("<I", data, optional + 108)[0]
    relocations = 0
    if directories > BASE_RELOCATION_DIRECTORY:
        relocations = struct.unpack_from("<II", data, optional + 112 + 8 * BASE_RELOCATION_DIRECTORY)[1]
    lacks = [name for flag, name in ((DYNAMIC_BASE, "DYNAMIC_BASE"), (HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA"),
                                     (NX_COMPAT, "NX_COMPAT")) if not dll_characteristics & flag]
    if characteristics & RELOCS_STRIPPED or relocations == 0:
        lacks.append("base relocations")
    return lacks


failed = False
for program in sys.argv[1:]:
    lacks = missing(program)
    if lacks:
        print(f"{program}: lacks {', '.join(lacks)}")
        failed = True
    else:
        print(f"{program}: DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT, base relocations")
sys.exit(1 if failed else 0)
