#!/usr/bin/env python3
"""Pictures for the README: the confirmation and the completion box as the real Windows program
draws them under Wine, with a Japanese font (the 32-bit image where this host runs 32-bit code,
else the 64-bit build, as in the tests); and the native program's own dialogs as GTK draws them on
a desktop, the choice among several copies and the help where none is found.

    take_pictures.py --build build/native --out docs
"""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

# The Wine bed of the end-to-end tests, and what they share.
sys.path[:0] = [str(Path(__file__).resolve().parents[1]), str(Path(__file__).resolve().parents[2] / "shared")]
from desktop_bed import Desktop  # noqa: E402
from homes import three_launchers  # noqa: E402
from support import SetUpError  # noqa: E402
from wine_bed import WinePrefix, missing_for_wine, wine_kind  # noqa: E402


def native_pictures(build: Path, out: Path):
    """The choice among three copies, and the help where none is found, as GTK draws them."""
    desktop = Desktop(build / "pictures-native", build)
    try:
        with tempfile.TemporaryDirectory(prefix="olvan-") as folder:
            for name, make in (("choice.png", three_launchers), ("not-found.png", lambda home: None)):
                home = Path(folder) / name.split(".")[0] / "プレイヤー"
                home.mkdir(parents=True)
                make(home)
                desktop.launch(home)
                window = desktop.wait_window("^Olvan update")
                desktop.picture(window, out / name)
                print("wrote", out / name)
                desktop.kill()
                desktop.wait_ended()
    finally:
        desktop.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True, help="the native build folder")
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    kind = wine_kind()
    if missing_for_wine(kind):
        print("take_pictures: missing " + ", ".join(missing_for_wine(kind)))
        return 1
    print("take_pictures: " + kind.describe(args.build))
    args.out.mkdir(parents=True, exist_ok=True)
    names = {0: "confirmation.png", 1: "finished.png"}
    prefix = WinePrefix(args.build.resolve() / "pictures", args.build.resolve(), kind)

    def picture(index, window):
        if index in names:
            subprocess.run(["import", "-window", window, str(args.out / names[index])], env=prefix.env, check=True)
            print("wrote", args.out / names[index])

    try:
        prefix.start()
        prefix.install()
        prefix.hand_over(prefix.drive_c)
        boxes, _ = prefix.run_image(prefix.windows / "olvan-update.exe", [], [], on_box=picture)
    except SetUpError as error:
        print(f"take_pictures: {error}")
        return 1
    finally:
        prefix.stop()
    native_pictures(args.build.resolve(), args.out)
    return 0 if len(boxes) == 2 else 1


if __name__ == "__main__":
    sys.exit(main())
