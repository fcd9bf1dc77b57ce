"""Runs a PlatformIO extra script outside PlatformIO, for readme_recipes.sh.

The script gets an `env` that knows the few construction variables a
post-build action uses, expands them in the action's command and runs it with
the shell at once (PlatformIO would run it after building the target).

    python3 platformio_env.py SCRIPT BUILD_DIR PROJECT_DIR OBJCOPY
"""
import re
import subprocess
import sys

script, build_dir, project_dir, objcopy = sys.argv[1:5]
variables = {
    "BUILD_DIR": build_dir,
    "PROGNAME": "firmware",
    "PROJECT_DIR": project_dir,
    "OBJCOPY": objcopy,
}


def expand(text):
    return re.sub(r"\$\{(\w+)\}|\$(\w+)", lambda m: variables[m.group(1) or m.group(2)], text)


class Environment:
    """The part of SCons' construction environment the script uses."""

    actions = 0

    def VerboseAction(self, command, message):  # noqa: N802 (SCons' name)
        print(expand(message))
        return command

    def AddPostAction(self, target, action):  # noqa: N802 (SCons' name)
        expand(target)  # a variable the script names must be one we know
        subprocess.run(expand(action), shell=True, check=True)
        Environment.actions += 1


with open(script, encoding="utf-8") as f:
    code = compile(f.read(), script, "exec")
exec(code, {"Import": lambda name: None, "env": Environment()})
if Environment.actions == 0:
    sys.exit("the script added no post-build action")
