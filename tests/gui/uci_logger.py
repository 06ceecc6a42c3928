#!/usr/bin/env python3
# Stands between a chess interface and quorvex-uci, passing every line on
# unchanged and writing both directions, in the order they passed, to a log of
# its own in $QUORVEX_GUI_LOG_DIR: "> " for what the interface sent, "< " for
# what the engine answered. tests/gui/record.sh registers it as the engine.
import os
import subprocess
import sys
import threading
import time

engine = os.environ["QUORVEX_GUI_ENGINE"]
folder = os.environ["QUORVEX_GUI_LOG_DIR"]
name = "%d-%d.log" % (time.time_ns(), os.getpid())
log = open(os.path.join(folder, name), "wb", buffering=0)
lock = threading.Lock()
child = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)


def record(mark, line):
    with lock:
        text = line if line.endswith(b"\n") else line + b"\n"
        log.write(mark + text)


# The end of the interface's side, also when it talks through a terminal
# whose far end has closed (PyChess does), ends the engine's input.
def interfaceToEngine():
    try:
        for line in sys.stdin.buffer:
            record(b"> ", line)
            child.stdin.write(line)
            child.stdin.flush()
    except OSError:
        pass
    try:
        child.stdin.close()
    except OSError:
        pass


threading.Thread(target=interfaceToEngine, daemon=True).start()
for line in child.stdout:
    record(b"< ", line)
    try:
        sys.stdout.buffer.write(line)
        sys.stdout.buffer.flush()
    except OSError:
        break
child.wait()
record(b"# ", b"engine exited with status %d" % child.returncode)
