# Runs the installed Orca with two changes for a test on its own buses and X server:
# its debug log is flushed after every line, so that the test can wait for what Orca says,
# and it neither refuses to start nor hides when the user runs another Orca elsewhere.
import runpy
import sys

from orca import debug

_println = debug.println


def println(level, text="", timestamp=False):
    _println(level, text, timestamp)
    if debug.debugFile:
        debug.debugFile.flush()


debug.println = println
main = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
main.__globals__["otherOrcas"] = lambda: []
main.__globals__["setProcessName"] = lambda name: False
sys.argv[0] = "orca"
sys.exit(main())
