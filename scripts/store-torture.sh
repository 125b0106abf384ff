#!/usr/bin/env bash
# The progress store under torture: kill -9 at random moments of a battle on a
# real file, damaged and hostile files (with kills during their repair), a
# filesystem that runs out of space (where one can be mounted), and a bounded
# run of random byte mutations. Prints the kills, the corrupt files and the
# values that went backwards or were lost; exits 1 if any of those is not zero.
#
# Not part of the test run: it takes a few minutes. The store's tests carry
# short forms of each part.
#
#   scripts/store-torture.sh [KILLS] [MUTATIONS]     (defaults: 200 and 200)
#   EMBERSTAFF=path/to/emberstaff scripts/store-torture.sh
#
# Needs python3 (its sqlite3 module reads the files). Builds the release game
# when EMBERSTAFF is not given.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
KILLS="${1:-200}"
MUTATIONS="${2:-200}"
EXE="${EMBERSTAFF:-$ROOT/build/release/emberstaff}"
if [ ! -x "$EXE" ]; then
    echo "building the release game..." >&2
    (cd "$ROOT" && cmake --preset release >/dev/null && cmake --build --preset release -j 3 --target emberstaff >/dev/null) || exit 1
fi
command -v python3 >/dev/null || { echo "store-torture: python3 is needed to read the files" >&2; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/store-torture.XXXXXX")"
TINY="$WORK/tiny"
cleanup() {
    mountpoint -q "$TINY" 2>/dev/null && umount "$TINY"
    rm -rf "$WORK"
}
trap cleanup EXIT

# Prints "integrity lvl currentExp Score" of a store file, read-only.
peek() {
    python3 - "$1" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
    ok = db.execute("PRAGMA integrity_check").fetchone()[0]
    v = dict(db.execute("SELECT key, value FROM progress WHERE key IN ('lvl','currentExp','Score')").fetchall())
    print(ok.replace(" ", "_"), v.get("lvl", 0), v.get("currentExp", 0.0) or 0.0, v.get("Score", 0.0) or 0.0)
except Exception as e:
    print("unreadable", 0, 0, 0)
PY
}

# Random milliseconds in [0, $1).
ms() { echo $((RANDOM * 32768 + RANDOM)) | awk -v n="$1" '{ printf "%.3f", ($1 % n) / 1000 }'; }

# "a b" -> 1 when the progress (level, then experience) a is below b.
behind() { awk -v l1="$1" -v e1="$2" -v l2="$3" -v e2="$4" 'BEGIN { print (l1 < l2 || (l1 == l2 && e1 < e2)) ? 1 : 0 }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? 1 : 0 }'; }

bad=0

# ---- 1. kill -9 at random moments of a battle --------------------------------------------
mkdir -p "$WORK/kill"
F="$WORK/kill/progress.sqlite"
kills=0 corrupt=0 backwards=0
plvl=0 pexp=0 pscore=0
for ((i = 1; i <= KILLS; i++)); do
    "$EXE" sim --store "$F" --seconds 1000000 --seed "$i" >/dev/null 2>"$WORK/kill/err" &
    pid=$!
    sleep "$(ms 700)"
    kill -9 "$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid" 2>/dev/null
    grep -q "moved it aside\|cannot be read\|could not be" "$WORK/kill/err" && corrupt=$((corrupt + 1))
    [ -e "$F" ] || continue
    read -r ok lvl exp score < <(peek "$F")
    [ "$ok" = ok ] || { corrupt=$((corrupt + 1)); echo "kill $i: file not sound ($ok)" >&2; }
    if [ "$(behind "$lvl" "$exp" "$plvl" "$pexp")" = 1 ] || [ "$(below "$score" "$pscore")" = 1 ]; then
        backwards=$((backwards + 1))
        echo "kill $i: went back from level $plvl exp $pexp score $pscore to $lvl $exp $score" >&2
    fi
    plvl=$lvl pexp=$exp pscore=$score
done
echo "kills during battles: $kills, corrupt files: $corrupt, values that went backwards: $backwards (level $plvl)"
bad=$((bad + corrupt + backwards))

# ---- 2. damaged and hostile files, and kills while they are repaired ----------------------
GOOD="$WORK/good.sqlite"
cp "$F" "$GOOD"
"$EXE" sim --store "$GOOD" --seconds 60 >/dev/null 2>&1
read -r _ glvl gexp _ < <(peek "$GOOD")
damage() {  # damage KIND FILE
    python3 - "$1" "$2" <<'PY'
import sqlite3, sys
kind, path = sys.argv[1], sys.argv[2]
def poke(at, data):
    b = bytearray(open(path, "rb").read()); b[at:at + len(data)] = data; open(path, "wb").write(bytes(b))
def sql(q):
    db = sqlite3.connect(path); db.execute("PRAGMA ignore_check_constraints = ON"); db.executescript(q); db.commit(); db.close()
def rewrite(a, z):
    b = open(path, "rb").read(); i = b.find(a); open(path, "wb").write(b[:i] + z + b[i + len(a):])
{
 "magic": lambda: poke(0, b"\0" * 16),
 "page-size": lambda: poke(16, b"\x00\x03"),
 "format-versions": lambda: poke(18, b"\x07\x07"),
 "schema-format": lambda: poke(44, b"\0\0\0\x09"),
 "text-encoding": lambda: poke(56, b"\0\0\0\x07"),
 "user-version-flip": lambda: poke(63, b"\x03"),
 "application-id-flip": lambda: poke(71, b"\x73"),
 "create-text": lambda: rewrite(b"CREATE TABLE progress", b"CREATE TABLX progress"),
 "table-page-type": lambda: poke(4096, b"\x07"),
 "cell-count": lambda: poke(4099, b"\xff\xff"),
 "nan-experience": lambda: sql("UPDATE progress SET value = NULL WHERE key = 'currentExp'"),
 "infinite-score": lambda: sql("UPDATE progress SET value = 9e999 WHERE key = 'Score'"),
 "float-level": lambda: sql("UPDATE progress SET kind = 'float', value = 12.5 WHERE key = 'FeatureReset3d'"),
 "huge-integer": lambda: sql("UPDATE progress SET value = 4294967296 WHERE key = 'lvlpoints'"),
 "text-in-int": lambda: sql("UPDATE progress SET value = 'many' WHERE key = 'Guided'"),
 "million-rows": lambda: sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) INSERT INTO progress SELECT 'junk' || i, 'int', i FROM n"),
 "50-MiB-key": lambda: sql("INSERT INTO progress VALUES (CAST(zeroblob(52428800) AS TEXT) || 'x', 'int', 1)"),
 "garbage": lambda: open(path, "wb").write(bytes((i * 7919) % 251 for i in range(20000))),
 "orphaned-journal": lambda: (open(path + "-wal", "wb").write(b"journal bytes"), __import__("os").remove(path)),
}[kind]()
PY
}
KINDS="magic page-size format-versions schema-format text-encoding user-version-flip application-id-flip create-text table-page-type cell-count nan-experience infinite-score float-level huge-integer text-in-int million-rows 50-MiB-key garbage orphaned-journal"
cases=0 lost=0 stuck=0 rkills=0
mkdir -p "$WORK/damaged"
for kind in $KINDS; do
    for killed in no yes; do
        D="$WORK/damaged/$kind-$killed"
        mkdir -p "$D"
        cp "$GOOD" "$D/progress.sqlite"
        damage "$kind" "$D/progress.sqlite"
        cases=$((cases + 1))
        if [ "$killed" = yes ]; then
            # Die somewhere in the repair: the next start must still find the salvage or the old file.
            "$EXE" sim --store "$D/progress.sqlite" --seconds 1 >/dev/null 2>&1 &
            pid=$!
            sleep "$(ms 60)"
            kill -9 "$pid" 2>/dev/null && rkills=$((rkills + 1))
            wait "$pid" 2>/dev/null
        fi
        "$EXE" sim --store "$D/progress.sqlite" --seconds 1 >/dev/null 2>"$D/err1"
        code=$?
        "$EXE" sim --store "$D/progress.sqlite" --seconds 1 >/dev/null 2>"$D/err2"
        code2=$?
        if [ "$code" != 0 ] || [ "$code2" != 0 ] || [ -s "$D/err2" ]; then
            stuck=$((stuck + 1))
            echo "$kind (killed: $killed): exit $code then $code2: $(head -c 300 "$D/err1") / $(head -c 300 "$D/err2")" >&2
        fi
        read -r ok lvl exp _ < <(peek "$D/progress.sqlite")
        case "$kind" in garbage|orphaned-journal) continue ;; esac
        # A NaN experience starts from its default (0) by rule: there only the level counts.
        [ "$kind" = nan-experience ] && exp=$gexp
        if [ "$ok" != ok ] || [ "$(behind "$lvl" "$exp" "$glvl" "$gexp")" = 1 ]; then
            lost=$((lost + 1))
            echo "$kind (killed: $killed): level $glvl exp $gexp became $lvl $exp ($ok)" >&2
        fi
    done
done
echo "damaged and hostile files: $cases, kills during repair: $rkills, progress lost: $lost, stuck (not saving afterwards): $stuck"
bad=$((bad + lost + stuck))

# The repair itself is over in a few milliseconds: kill in the first 40 ms of many starts.
rkills=0 rlost=0
D="$WORK/repair"
mkdir -p "$D"
for ((i = 1; i <= KILLS; i++)); do
    rm -f "$D/"*
    cp "$GOOD" "$D/progress.sqlite"
    if ((i % 2)); then damage magic "$D/progress.sqlite"; else damage huge-integer "$D/progress.sqlite"; fi
    "$EXE" sim --store "$D/progress.sqlite" --seconds 1 >/dev/null 2>&1 &
    pid=$!
    sleep "$(ms 40)"
    kill -9 "$pid" 2>/dev/null && rkills=$((rkills + 1))
    wait "$pid" 2>/dev/null
    "$EXE" sim --store "$D/progress.sqlite" --seconds 0 >/dev/null 2>&1
    read -r ok lvl exp _ < <(peek "$D/progress.sqlite")
    if [ "$ok" != ok ] || [ "$(behind "$lvl" "$exp" "$glvl" "$gexp")" = 1 ]; then
        rlost=$((rlost + 1))
        echo "repair kill $i: level $glvl exp $gexp became $lvl $exp ($ok)" >&2
    fi
done
echo "kills in the first 40 ms of starting on a damaged file: $rkills, salvage lost: $rlost"
bad=$((bad + rlost))

# ---- 3. a filesystem that runs out of space ---------------------------------------------
mkdir -p "$TINY"
if mount -t tmpfs -o size=1m tmpfs "$TINY" 2>/dev/null; then
    cp "$GOOD" "$TINY/progress.sqlite"
    "$EXE" sim --json --store "$TINY/progress.sqlite" --seconds 1000000 >"$WORK/low.out" 2>"$WORK/low.err" &
    pid=$!
    sleep 0.5
    dd if=/dev/zero of="$TINY/filler" bs=4k 2>/dev/null  # until the disk is full
    sleep 3
    told=$(grep -c "disk is full" "$WORK/low.err")
    rm -f "$TINY/filler"
    sleep 4
    kill -TERM "$pid"
    wait "$pid"
    code=$?
    resumed=$(grep -c "saving works again" "$WORK/low.err")
    read -r ok lvl exp _ < <(peek "$TINY/progress.sqlite")
    slvl=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["battle"]["level"], round(d["battle"]["currentExp"], 2))' "$WORK/low.out" 2>/dev/null)
    flvl=$(awk -v l="$lvl" -v e="$exp" 'BEGIN { printf "%d %.2f", l, e }')
    sum=$(echo "$slvl" | awk '{ printf "%d %.2f", $1, $2 }')
    echo "low space (1 MiB tmpfs filled): told $told time(s), saving resumed: $resumed, exit $code, last values saved: $([ "$flvl" = "$sum" ] && echo yes || echo "no ($flvl vs $sum)")"
    { [ "$told" = 1 ] && [ "$resumed" = 1 ] && [ "$code" = 143 ] && [ "$flvl" = "$sum" ] && [ "$ok" = ok ]; } || bad=$((bad + 1))
    umount "$TINY"
else
    echo "low space: skipped (cannot mount a tmpfs here; the store's tests inject a full disk below SQLite)"
fi

# ---- 4. random mutations of a real file --------------------------------------------------
crashes=0 mstuck=0
mkdir -p "$WORK/mut"
for ((i = 1; i <= MUTATIONS; i++)); do
    M="$WORK/mut/progress.sqlite"
    rm -f "$WORK/mut/"*
    cp "$GOOD" "$M"
    python3 - "$M" "$i" <<'PY'
import random, sys
path, seed = sys.argv[1], int(sys.argv[2])
r = random.Random(seed)
b = bytearray(open(path, "rb").read())
for _ in range(r.randint(1, 8)):
    at = r.randrange(100) if r.random() < 0.4 else r.randrange(len(b))
    b[at] ^= 1 << r.randrange(8)
open(path, "wb").write(bytes(b))
PY
    "$EXE" sim --store "$M" --seconds 0.5 >/dev/null 2>"$WORK/mut.err1"
    code=$?
    [ "$code" -ge 128 ] && { crashes=$((crashes + 1)); echo "mutation $i: exit $code" >&2; }
    "$EXE" sim --store "$M" --seconds 0.5 >/dev/null 2>"$WORK/mut.err2"
    code2=$?
    if [ "$code2" != 0 ] || [ -s "$WORK/mut.err2" ]; then
        mstuck=$((mstuck + 1))
        echo "mutation $i: second run exit $code2: $(head -c 300 "$WORK/mut.err2")" >&2
    fi
done
echo "mutations: $MUTATIONS, crashes: $crashes, stuck (not saving afterwards): $mstuck"
bad=$((bad + crashes + mstuck))

[ "$bad" = 0 ] && echo "store torture: all clear" || echo "store torture: $bad problem(s)"
[ "$bad" = 0 ]
