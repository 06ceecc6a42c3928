"""An engine that plays like the one it wraps until its third move
("bestmove X" over UCI, "move X" over xboard), which it replaces by an
illegal move ("illegal") or by dying ("crash"), or before which it refuses
the move it was last sent ("refuse", over xboard: its board is no longer the
game's). With "no960" it hides the UCI_Chess960 option it offers and plays
on unspoilt. For the referee's tests (referee_match.sh, referee_chess960.sh):

    python3 spoiler.py FAULT ENGINE
"""

import re, subprocess, sys, threading
fault, engine = sys.argv[1], sys.argv[2]
child = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
sent = []
def forward():
    for line in sys.stdin:
        if re.fullmatch(r"[a-h][1-8][a-h][1-8][nbrq]?", line.strip()):
            sent.append(line.strip())
        child.stdin.write(line)
        child.stdin.flush()
    child.stdin.close()
threading.Thread(target=forward, daemon=True).start()
moves = 0
for line in child.stdout:
    if fault == "no960" and line.startswith("option name UCI_Chess960 "):
        continue
    word = line.split(" ")[0]
    if word in ("bestmove", "move"):
        moves += 1
        if moves == 3:
            if fault == "crash":
                child.kill()
                sys.exit(1)
            if fault == "refuse":
                sys.stdout.write("Illegal move: %s\n" % sent[-1])
            else:
                line = word + " a1a1\n"
    sys.stdout.write(line)
    sys.stdout.flush()
