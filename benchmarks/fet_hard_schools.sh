#!/usr/bin/env bash
# Side by side with fet-cl on FET schools: each .fet is imported (importar --desde fet), Sestavan completes
# it with generate --until-placed for every seed, and fet-cl solves the original once per seed. Per school:
# whether each completes, the median seconds to every lesson placed (ours from the command's start, FET's
# wall clock; a run that did not complete counts as slower than any that did, so the median is "-" when
# most runs did not), their ratio, and the median teacher gaps (FET's timetable is imported with --horario
# and counted by the same measure as ours). Each run's seconds also go to standard error.
#
# Sestavan runs on the threads it takes by default (one per core) unless --threads is given; fet-cl
# always runs on one.
#
#   benchmarks/fet_hard_schools.sh [--seconds S] [--seeds 1,2,3] [--threads N] [--cli build/sestavan-cli] ESCUELA.fet...
#
# The examples of Debian's fet-data are in /usr/share/doc/fet-data/examples (apt-get install fet fet-data).
# Without fet-cl only our side runs. Every run is cut at S seconds (300 unless given).
set -uo pipefail
seconds=300
seeds=1,2,3
threads=
cli=build/sestavan-cli
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    *) break ;;
  esac
done
cli=$(realpath "$cli")
havefet=yes
command -v fet-cl > /dev/null || havefet=no
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Runs that did not complete are written as inf: sorted after every time, a median that falls on one is "-".
median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) {print "-"; exit}
  m = (NR%2) ? v[(NR+1)/2] : ((v[NR/2] ~ /inf/ || v[NR/2+1] ~ /inf/) ? "inf" : (v[NR/2]+v[NR/2+1])/2)
  if (m ~ /inf/) print "-"; else printf "%g\n", m}'; }
field() { python3 -c 'import json,sys
try:
    d=json.loads(open(sys.argv[1]).read().strip().splitlines()[-1])
    for k in sys.argv[2].split("."): d=d[k]
    print(d)
except Exception: print("-")' "$1" "$2"; }
printf '| school | lessons | ours complete | FET complete | ours s | FET s | ratio | ours gaps | FET gaps |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for fet in "$@"; do
  name=$(basename "$fet" .fet)
  rm -rf "${work:?}"/*
  cp "$fet" "$work/$name.fet"
  if ! "$cli" importar --desde fet "$work/$name.fet" -o "$work/s.DAT" --informe "$work/i.txt" > /dev/null 2> "$work/import.err"; then
    printf '| %s | refused: %s | | | | | | | |\n' "$name" "$(head -c 80 "$work/import.err" | tr '\n|' '  ')"
    continue
  fi
  ours_done=0 fet_done=0 runs=0 lessons=-
  : > "$work/ours_s"; : > "$work/ours_g"; : > "$work/fet_s"; : > "$work/fet_g"
  for seed in ${seeds//,/ }; do
    runs=$((runs + 1))
    "$cli" generate "$work/s.DAT" --seed "$seed" --until-placed ${threads:+--threads "$threads"} --max-seconds "$seconds" --json \
      > "$work/gen.json" 2> /dev/null
    lessons=$(field "$work/gen.json" realSessions)
    if [ "$(field "$work/gen.json" completion.end)" = complete ]; then
      ours_done=$((ours_done + 1))
      field "$work/gen.json" completion.completeAt >> "$work/ours_s"
      field "$work/gen.json" teacherGaps >> "$work/ours_g"
    else
      echo inf >> "$work/ours_s"
    fi
    echo "# $name seed $seed: ours $(field "$work/gen.json" completion.end) $(field "$work/gen.json" completion.completeAt) s, $(field "$work/gen.json" completion.unplacedAfter) left" >&2
    [ $havefet = yes ] || continue
    rm -rf "$work/fet"
    t0=$(date +%s.%N)
    timeout $((seconds + 60)) fet-cl --inputfile="$work/$name.fet" --outputdir="$work/fet" \
      --timelimitseconds="$seconds" > "$work/fet.log" 2>&1
    t1=$(date +%s.%N)
    acts="$work/fet/timetables/$name/${name}_activities.xml"
    if grep -q "Simulation successful" "$work/fet.log" && [ -f "$acts" ]; then
      fet_done=$((fet_done + 1))
      printf '%.3f\n' "$(echo "$t1 - $t0" | bc -l)" >> "$work/fet_s"
      echo "# $name seed $seed: fet-cl complete $(tail -1 "$work/fet_s") s" >&2
      # FET's timetable in our measure: imported, then counted by a run that has nothing left to place.
      if "$cli" importar --desde fet "$work/$name.fet" -o "$work/f.DAT" --informe "$work/fi.txt" --horario "$acts" \
        > /dev/null 2>&1 && [ -f "$work/f.R01" ]; then
        "$cli" generate "$work/f.DAT" --mode PonerNoColocadas --solution "$work/f.R01" --json > "$work/fg.json" 2> /dev/null
        field "$work/fg.json" teacherGaps >> "$work/fet_g"
      fi
    else
      echo inf >> "$work/fet_s"
      echo "# $name seed $seed: fet-cl not complete" >&2
    fi
  done
  ours_s=$(median < "$work/ours_s"); fet_s=$(median < "$work/fet_s")
  ratio=-
  if [ "$ours_s" != - ] && [ "$fet_s" != - ]; then ratio=$(printf '%.2f' "$(echo "$ours_s / $fet_s" | bc -l)"); fi
  fet_col="$fet_done/$runs"; [ $havefet = yes ] || fet_col="(sin fet-cl)"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$lessons" "$ours_done/$runs" "$fet_col" \
    "$ours_s" "$fet_s" "$ratio" "$(median < "$work/ours_g")" "$(median < "$work/fet_g")"
done
