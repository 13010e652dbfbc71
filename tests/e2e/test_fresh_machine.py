"""The README's first command on a new machine: a minimal Debian 12 tree (debootstrap
--variant=minbase bookworm, made once by scripts/debian-tree and kept in the build folder), copied
afresh, this repository put in it as a clone holds it, and scripts/demo run there as root in a
chroot, with no standard input: it must install what the build needs, build the native program and
patch its sample. The build there has none of the tests' own packages, and says which tests it
leaves out."""

import os
import shutil
import subprocess

from support import REPOSITORY, cannot_run

# The executable's stamp, which the sample's executable carries once the demo has patched it.
PATCHED = "written 2000-10-13 08:11:50"


def repository_files() -> list:
    """The files that a clone of the repository holds, as they stand in this one."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=REPOSITORY, capture_output=True, check=True).stdout
    return [name for name in listed.decode().split("\0") if name and (REPOSITORY / name).exists()]


def test_the_demo_runs_on_a_new_machine(build, tmp_path):
    if os.geteuid() != 0 or not shutil.which("debootstrap"):
        cannot_run("making a Debian tree and entering it needs root and debootstrap")
    pristine = build / "debian" / "bookworm-minbase"
    made = subprocess.run([str(REPOSITORY / "scripts/debian-tree"), "bookworm", str(pristine)],
                          capture_output=True, text=True, timeout=1800)
    if made.returncode != 0:
        cannot_run(f"debootstrap of bookworm failed: {made.stderr[-2000:]}")
    machine = tmp_path / "machine"
    subprocess.run(["cp", "-a", str(pristine), str(machine)], check=True)
    shutil.copy("/etc/resolv.conf", machine / "etc/resolv.conf")
    clone = machine / "root/olvan-update"
    for name in repository_files():
        (clone / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(REPOSITORY / name, clone / name, follow_symlinks=False)
    subprocess.run(["mount", "-t", "proc", "proc", str(machine / "proc")], check=True)
    try:
        def inside(command: str) -> subprocess.CompletedProcess:
            return subprocess.run(["chroot", str(machine), "/usr/bin/env", "-i", "HOME=/root",
                                   "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "bash", "-c",
                                   f"cd /root/olvan-update && {command}"],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=2400)

        demo = inside("scripts/demo")
        said = demo.stdout + demo.stderr
        if demo.returncode != 0 and "Temporary failure resolving" in said:
            cannot_run("apt cannot reach the Debian mirror from the tree")
        assert demo.returncode == 0, said[-4000:]
        assert "install-deps: installing" in said, "the new machine had everything already"
        before, after = demo.stdout.split("\nAfter:\n")
        assert PATCHED not in before and "Games/Olvan/OLVAN.EXE" in after, demo.stdout
        assert any(PATCHED in line for line in after.splitlines() if "OLVAN.EXE" in line), demo.stdout

        configured = inside("cmake --preset native")
        assert configured.returncode == 0, configured.stdout[-2000:] + configured.stderr[-2000:]
        assert "no GoogleTest (libgtest-dev), so no unit tests" in configured.stdout + configured.stderr, \
            configured.stdout[-3000:]
    finally:
        subprocess.run(["umount", "-l", str(machine / "proc")], capture_output=True)
        shutil.rmtree(machine, ignore_errors=True)
