#!/usr/bin/env bash
# Round trip of FET's example schools: every .fet of Debian's fet-data is imported (or refused, with its
# reason), checked, and generated until every session is placed or the time limit is reached. Prints one
# row per school and a summary at the end.
#
#   benchmarks/fet_corpus.sh [--max-seconds S] [--cli build/sestavan-cli] [--examples DIR] [--jobs N]
#
# Needs Debian's fet-data (install it with: apt-get install fet-data). Each school runs with a time
# limit of its own, so no school can hang the table.
set -uo pipefail
max_seconds=60
cli=build/sestavan-cli
examples=/usr/share/doc/fet-data/examples
while [ $# -gt 0 ]; do
  case "$1" in
    --max-seconds) max_seconds="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    --examples) examples="$2"; shift 2 ;;
    *) echo "uso: $0 [--max-seconds S] [--cli SESTAVAN-CLI] [--examples DIR]" >&2; exit 2 ;;
  esac
done
if [ ! -d "$examples" ]; then
  echo "No están los ejemplos de FET en $examples: install fet-data (apt-get install fet-data)." >&2
  exit 2
fi
cli=$(realpath "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'school\timport\texact\tapprox\tomitted\tunmapped\tcheck\tsessions\tplaced\tseconds\n'
find "$examples" -name '*.fet' -print0 | sort -z | while IFS= read -r -d '' fet; do
  name=${fet#"$examples"/}
  rm -f "$work"/*
  timeout 120 "$cli" importar --desde fet "$fet" -o "$work/s.DAT" --informe "$work/informe.txt" \
    > "$work/import.out" 2> "$work/import.err"
  rc=$?
  if [ $rc -eq 2 ] || [ ! -f "$work/s.DAT" ]; then
    reason=$(tr '\n' ' ' < "$work/import.err" | sed 's/^sestavan-cli importar: //' | cut -c1-100)
    [ $rc -eq 124 ] && reason="sin terminar en 120 s"
    printf '%s\trefused: %s\t\t\t\t\t\t\t\t\n' "$name" "$reason"
    continue
  fi
  read -r exact approx omitted < <(awk '/^Total/ {print $2, $3, $4}' "$work/informe.txt")
  unmapped=$(awk -F'[()]' '/^Actividades que no se han podido pasar/ {print $2}' "$work/informe.txt")
  timeout 120 "$cli" check "$work/s.DAT" > "$work/check.out" 2>/dev/null
  crc=$?
  if [ $crc -eq 0 ]; then check=clean; else check="$(awk -F'\t' '$3 >= 0' "$work/check.out" | wc -l) faults"; fi
  sessions=""; placed=""; seconds=""
  if [ $crc -eq 0 ]; then
    timeout $((max_seconds * 3 + 60)) "$cli" generate "$work/s.DAT" -o "$work/s.R01" --until-placed \
      --max-seconds "$max_seconds" --threads 1 --json > "$work/gen.json" 2>/dev/null
    read -r sessions placed seconds < <(python3 -c '
import json,sys
try:
    d=json.loads(open(sys.argv[1]).read().strip().splitlines()[-1])
    print(d.get("realSessions",""), d.get("placed",""), d.get("seconds",""))
except Exception:
    print("- - -")' "$work/gen.json")
  fi
  printf '%s\timported\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$exact" "$approx" "$omitted" "${unmapped:-0}" \
    "$check" "$sessions" "$placed" "$seconds"
done | tee "$work/table.tsv"

python3 - "$work/table.tsv" "$max_seconds" <<'PY'
import sys, statistics
rows = [l.rstrip('\n').split('\t') for l in open(sys.argv[1]) if l.strip()]
total = len(rows)
imported = [r for r in rows if r[1] == 'imported']
clean = [r for r in imported if r[6] == 'clean']
complete = [r for r in clean if r[7] and r[7] == r[8]]
times = [float(r[9]) for r in complete if r[9] not in ('', '-')]
print()
print(f"schools: {total}; imported: {len(imported)}; refused: {total - len(imported)}; "
      f"check clean: {len(clean)}; complete within {sys.argv[2]} s: {len(complete)}; "
      f"median seconds of the complete ones: {statistics.median(times) if times else '-'}")
PY
