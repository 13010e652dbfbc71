"""A plain Wine prefix with the game in it, as a test or a fake home needs one: drive C: and a
user.reg, no Wine. The native program's tests, the demo and the measurements make their prefixes
with it."""

from pathlib import Path

from user_reg import sz, write_user_reg

# The game's files before the update.
OLD_EXECUTABLE = b"the executable at version 1.03"
OLD_VOICE = b"the voice before"
# An executable as large as the game's, and smaller than the new one, which a write in place
# copies in many pieces.
OLD_LARGE_EXECUTABLE = (b"Olvan 1.03\n" * 80000)[:812032]


def make_plain_prefix(path: Path, folder: str = r"C:\Games\Olvan", game: bool = True,
                      below: str = "Games/Olvan") -> Path:
    """A plain prefix at path, drive C: and a user.reg, with the game installed in drive_c/below
    (the registry naming it as folder), or only Wine's own key where not game. Returns the
    prefix."""
    (path / "dosdevices").mkdir(parents=True)
    (path / "drive_c" / below).mkdir(parents=True)
    (path / "dosdevices/c:").symlink_to("../drive_c")
    write_user_reg(path, sz(folder) if game else None)
    (path / "drive_c" / below / "OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
    return path


def patched(prefix: Path, below: str = "Games/Olvan") -> bool:
    """Whether the executable of a plain prefix's game is no longer the one installed."""
    return (prefix / "drive_c" / below / "OLVAN.EXE").read_bytes() != OLD_EXECUTABLE
