#!/usr/bin/env python3
"""The one writer of Wine registry files on the Python side: the current user's hive of a prefix,
user.reg, as Wine writes it, with the game's value DataDir of HKCU\\Software\\Brenmo\\Olvan. The
native program's tests, the demo and the measurements make their prefixes' hives with it.

    user_reg.py PREFIX FOLDER     writes PREFIX/user.reg whose DataDir is the string FOLDER
"""

import dataclasses
import sys
from pathlib import Path
from typing import Optional, Union


@dataclasses.dataclass
class Value:
    """A registry value: kind is REG_SZ or REG_EXPAND_SZ (data a str), REG_BINARY (bytes) or
    REG_DWORD (an int)."""
    kind: str
    data: Union[str, bytes, int]


def sz(text: str) -> Value:
    return Value("REG_SZ", text)


def wine_string(text: str) -> str:
    """A string between the quotes of a Wine registry file, escaped as Wine escapes it: a
    character past ASCII as \\x and its UTF-16 unit, with four digits where a hex digit follows."""
    out = []
    for i, c in enumerate(text):
        if ord(c) > 127:
            following = text[i + 1] if i + 1 < len(text) else ""
            out.append(f"\\x{ord(c):04x}" if following and following in "0123456789abcdefABCDEF"
                       else f"\\x{ord(c):x}")
        elif c in '\\"':
            out.append("\\" + c)
        else:
            out.append(c)
    return "".join(out)


def data_text(value: Value) -> str:
    """The data of a value line, after its '='."""
    if value.kind == "REG_SZ":
        return '"' + wine_string(value.data) + '"'
    if value.kind == "REG_EXPAND_SZ":
        return 'str(2):"' + wine_string(value.data) + '"'
    if value.kind == "REG_DWORD":
        return f"dword:{value.data:08x}"
    return "hex:" + ",".join(f"{b:02x}" for b in value.data)


def write_user_reg(prefix: Path, value: Optional[Value]):
    """Writes prefix/user.reg: a hive with a key of Wine's own and, unless value is None, the game's
    key holding DataDir."""
    lines = ["WINE REGISTRY Version 2", ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000", "",
             "#arch=win32", "", "[Software\\\\Wine] 1700000000", '"Version"="win7"', ""]
    if value is not None:
        lines += ["[Software\\\\Brenmo\\\\Olvan] 1700000000", "#time=1da0000000000",
                  f'"DataDir"={data_text(value)}', ""]
    (prefix / "user.reg").write_text("\n".join(lines), encoding="ascii")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: user_reg.py PREFIX FOLDER")
    write_user_reg(Path(sys.argv[1]), sz(sys.argv[2]))
